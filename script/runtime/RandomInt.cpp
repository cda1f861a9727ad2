#include "script/runtime/RandomInt.h"
