#include "script/runtime/ScriptSequences.h"

// No sequence holds resource-heap data yet.
void FixupScriptSequences() {}
