#include "engine/renderer/PngDecoder.h"
