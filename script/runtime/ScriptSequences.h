#pragma once
// The script sequences (cut-scenes), whose data lies in the resource heap.

#include <cstdint>

// Rewrites the sequences' pointers into the resource heap after a
// compaction.
void FixupScriptSequences();

// The first of the running-world updates of a frame. No sequence plays yet;
// the calls are counted.
void UpdateSequences();
uint32_t SequenceUpdateCount();
