#include "script/runtime/WorldStartRequest.h"
