#pragma once
// KEN_B02's closing cut-scene: the player walked out through the door of
// the destination at its cue 0.
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace kenb02 {

class cOutro : public cScriptSequence<cOutro, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_KEN_B02_Outro.seq";
    static constexpr int32_t kAudio = 28;
    static constexpr uint16_t kHeadingText = 1330;
    static constexpr int32_t kPlayedEnd = 27;
    static constexpr int32_t kSkippedEnd = 28;

    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    // --- states and events ---
    void Begin();
    void PlayerWalkOut();
    void SequenceEnd();
    void Finished();

    cDoorHandler doorHandler;
    int32_t slot = -1;
    cHeldCallbackHandle finish{*this};
    // Whether cue 0 came: without it the player is still behind the door.
    bool walkedOut = false;
};

}  // namespace kenb02
