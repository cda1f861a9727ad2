#include "script/runtime/ScriptPlayer.h"
