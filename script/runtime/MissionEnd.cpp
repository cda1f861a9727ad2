#include "script/runtime/MissionEnd.h"
