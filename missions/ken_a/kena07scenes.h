#pragma once
// KEN_A07's five cut-scene players: the intro at the contact's door, the
// look at the warehouse, the lock-in (a car of guards drives into the
// compound and the gate is shut, its cues handed on to the main process),
// the truck rolling into the garage, and the walk out of the garage. Each
// is embedded in the main process, which gives it its done handle (and the
// lock-in its eight cue handles) before entering Begin; each fires done
// once when its scene ends.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace kena07 {

inline constexpr int32_t kScenePlayedEnd = 27;
inline constexpr int32_t kSceneSkippedEnd = 28;
inline constexpr sFixedVector kContactDoor{-613785, 919961, 0};
inline constexpr int32_t kContactDoorHeading = 90;
inline constexpr sFixedVector kGaragePoint{-609853, 890634, 0};
inline constexpr sFixedVector kGarageWalkOut{-587735, 888832, 0};

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A07_Intro.seq";
    static constexpr int32_t kText = 1327;
    static constexpr int32_t kAudio = 29;
    // Behind the door, turned with it.
    static constexpr sFixedVector kStartOffset{0, -12288, 0};
    static constexpr int32_t kStartTurn = 368640;

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void SequenceWalkOut();
    void SequenceEnd();

    int32_t slot = -1;
    cHeldCallbackHandle done{*this};
    cDoorHandler door;
};

class cMidtro1 : public cScriptSequence<cMidtro1, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A07_Midtro1.seq";
    static constexpr int32_t kText = 1328;

    cMidtro1() = default;
    cMidtro1(const cMidtro1&) = delete;
    cMidtro1& operator=(const cMidtro1&) = delete;

    // --- states ---
    void Begin();
    void SequenceEnd();
    void Finish();

    int32_t slot = -1;
    cHeldCallbackHandle done{*this};
};

class cMidtro2 : public cScriptSequence<cMidtro2, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A07_Midtro2.seq";
    // The cue handles, by the scene's cue.
    enum eCue : uint8_t {
        kWarpPlayerToGate,
        kDriveThroughGate,
        kHandbrakeTurn,
        kPedsLeaveCar,
        kGetToPositions,
        kDriverStop,
        kCloseTheGate,
        kWarpPlayerBack,
        kCueCount,
    };

    cMidtro2() = default;
    cMidtro2(const cMidtro2&) = delete;
    cMidtro2& operator=(const cMidtro2&) = delete;

    // --- states ---
    void Begin();
    void CallWarpPlayerToGate();
    void CallDriveThoughGate();
    void CallDoHandbrakeTurn();
    void CallMakePedsLeaveCar();
    void CallGetToPositions();
    void CallMakeDriverStop();
    void CallCloseTheGate();
    void CallWarpPlayerBack();
    void SequenceEnd();
    void Finish();

    int32_t slot = -1;
    cHeldCallbackHandle done{*this};
    std::array<cHeldCallbackHandle, kCueCount> cues{
        cHeldCallbackHandle{*this}, cHeldCallbackHandle{*this}, cHeldCallbackHandle{*this},
        cHeldCallbackHandle{*this}, cHeldCallbackHandle{*this}, cHeldCallbackHandle{*this},
        cHeldCallbackHandle{*this}, cHeldCallbackHandle{*this}};
};

// Ends without giving control back: the slashing game follows at once.
class cOutroCamera : public cScriptSequence<cOutroCamera, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A07_OutroCamera.seq";

    cOutroCamera() = default;
    cOutroCamera(const cOutroCamera&) = delete;
    cOutroCamera& operator=(const cOutroCamera&) = delete;

    // --- states ---
    void Begin();
    void SequenceEnd();
    void Finish();

    int32_t slot = -1;
    cHeldCallbackHandle done{*this};
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A07_Outro.seq";

    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    // --- states ---
    void Begin();
    void CallPlayerWalkOut();
    void SequenceEnd();
    void Finish();

    int32_t slot = -1;
    cHeldCallbackHandle done{*this};
};

}  // namespace kena07
