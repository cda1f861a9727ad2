#pragma once
// The probe's view of cut-scene sequences: every loaded sequence with its
// armed events as waits, and the injectors that make them fire through
// SequenceUpdateAll's own input (a tap, a hold, or the frames to the end).

#include <cstdint>
#include <string>

class iScriptWaitKind;
class cScriptProbe;
struct sScriptWait;

const iScriptWaitKind& SequenceEventWaitKind();

// One line per loaded sequence: owner, slot, file, current and end frame
// and the armed event ids; then the loads the full table refused.
std::string DescribeLoadedSequences();

// The injectors of the sequence kind, by how the wait is reached; each
// answers the frames to run, negative when the wait cannot fire.
int32_t InjectSequenceTap(const sScriptWait& wait);
int32_t InjectSequenceHold(const sScriptWait& wait);
// Picks by the event: 29 a hold, 28 a tap, any other the frames to its
// frame or the end.
int32_t InjectSequenceEvent(const sScriptWait& wait);
