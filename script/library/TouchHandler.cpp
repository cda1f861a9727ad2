#include "script/library/TouchHandler.h"

// The handler is all declaration; this unit keeps its class in the library
// with the other shared scripts.
