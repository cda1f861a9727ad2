#include "engine/renderer/ViewportManager.h"
