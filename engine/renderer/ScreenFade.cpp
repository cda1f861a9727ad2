#include "engine/renderer/ScreenFade.h"
