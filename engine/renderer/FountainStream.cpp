#include "engine/renderer/FountainStream.h"
