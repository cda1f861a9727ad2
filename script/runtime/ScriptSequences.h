#pragma once
// The script sequences, whose data lies in the resource heap.

// Rewrites the sequences' pointers into the resource heap after a
// compaction.
void FixupScriptSequences();
