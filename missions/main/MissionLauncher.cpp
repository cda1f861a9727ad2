#include "missions/main/MissionLauncher.h"
