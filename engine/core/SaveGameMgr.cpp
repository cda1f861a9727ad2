#include "engine/core/SaveGameMgr.h"
