#include "engine/core/CheatEntry.h"
