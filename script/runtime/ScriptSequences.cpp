#include "script/runtime/ScriptSequences.h"

namespace {

uint32_t gSequenceUpdates = 0;

}  // namespace

// No sequence holds resource-heap data yet.
void FixupScriptSequences() {}

void UpdateSequences() { ++gSequenceUpdates; }

uint32_t SequenceUpdateCount() { return gSequenceUpdates; }
