#include "engine/renderer/Model.h"
