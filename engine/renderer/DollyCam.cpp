#include "engine/renderer/DollyCam.h"
