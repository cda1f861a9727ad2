/*
 * Declares a three-encounter mission: its positions, time limits and text ids, an intro and an
 * outro sequence, and the main process that holds both by value. Each sequence's Play takes
 * callback handles from its caller along with the contact and the encounter number, and has held
 * members to keep the handles in. The sequences also have their own contact and encounter fields
 * beside the process's, so changing one of them does not change the others.
 */
#pragma once
// CRND_CH05: in the first two encounters the player takes the contact on
// foot or in his own car to a fixed point across the city before a
// game-clock deadline; in the third the contact jumps into the water in the
// intro while the player picks up keys, which passes at once and hands over
// a safehouse.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/random_chars/Escort.h"
#include "missions/random_chars/RandomCharFrame.h"
#include "script/library/ScriptClock.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

// A declaration is enough because only pointers to it are stored. The sequences' destructors are
// defined out of line for the same reason: deleting through an incomplete type would not run its
// destructor.
class FadeOutAndFadeIn;

namespace rndch05 {

// A reference to the fifth row of the shared table, not a copy. The index is positional, so a row
// inserted before it would give this module another one's data.
inline constexpr const rndchar::sModule& kModule = rndchar::kModules[4];
inline constexpr int32_t kVariant = 1;
inline constexpr int32_t kContactPalette = 62;
inline constexpr int32_t kContactHeading = 90;

inline constexpr sFixedVector kDestination{-6286868, -4127089, 0};
inline constexpr sFixedVector kJumpTarget{1422254, 4297441, -30720};
inline constexpr sFixedVector kKeysPoint{1384776, 4314726, 0};
inline constexpr int32_t kKeysHeading = 315;
inline constexpr sFixedVector kSceneCentre{-6298706, -4047032, 0};
// Read as half extents, the box runs in x from -6298706 - 37929 = -6336635 to -6260777. Both outro
// spots and the contact's walk target lie inside it, while kDestination lies just outside in y.
inline constexpr sFixedVector kSceneHalf{37929, 64614, 0};
inline constexpr sFixedVector kOutroPlayerSpot{-6291579, -4110008, 0};
inline constexpr sFixedVector kOutroContactSpot{-6266757, -4099850, 0};
inline constexpr sFixedVector kContactWalkTo{-6307963, -4010230, 0};
inline constexpr sFixedVector kSafehouse{3426632, 982958, 0};
// This is 60 * 4096. Its square is 60397977600, too large for 32 bits, so a comparison of squared
// distances needs 64-bit arithmetic.
inline constexpr int32_t kDeadContactRadius = 245760;

inline constexpr int32_t kTimeLimit = 16384;
// Three quarters of kTimeLimit: 16384 - 12288 leaves 4096. Change the two together to keep that
// share.
inline constexpr int32_t kWarningAfter = 12288;

inline constexpr uint16_t kIntroText1 = 1327;
inline constexpr uint16_t kOutroText1 = 1328;
inline constexpr uint16_t kIntroText2 = 1329;
inline constexpr uint16_t kOutroText2 = 1330;
inline constexpr uint16_t kIntroText3 = 1331;
inline constexpr uint16_t kStartText = 1332;
inline constexpr uint16_t kTakeText = 1333;
inline constexpr uint16_t kLeftBehindText = 1334;
inline constexpr uint16_t kWarningText = 1335;
inline constexpr uint16_t kDeadlineText = 1336;
inline constexpr uint16_t kRouteText = 1337;
inline constexpr uint16_t kDeadText = 1338;
inline constexpr uint16_t kTimeText = 1339;
inline constexpr uint16_t kLostText = 1340;

// Unscoped on purpose of use: the values convert to the plain int32_t of failReason without a
// cast.
enum eReason : int32_t { kNoReason = 0, kContactDead = 1, kOutOfTime = 2, kContactLost = 3 };

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    // A copy would share the raw mFade pointer, and its held handle is tied at construction to the
    // sequence that owns it.
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    void Play(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber);
    void ContactTurn();
    void ContactJump();
    void ContactScream();
    void ContactInWater();
    void VivirWalkToKeys();
    void VivirCrouch();
    void VivirStandUp();
    void SetStateToEndOfCutscene();
    void EndOfCutscene();
    void CutsceneSkipped();
    void SceneOut_Setup();
    void SceneOut_Finished();

    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;
    int32_t text = rndchar::kNoSubtitle;
    uint8_t skipped = 0;
    Ped contact;
    int32_t encounter = 0;

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    // Both handles have the same type, so swapping them still compiles: release comes first, then
    // done. The argument order also differs from cIntro::Play, which takes its handle first and
    // the encounter last.
    void Play(int32_t encounterNumber, const Ped& who, const sCallbackHandle& releaseHandle,
              const sCallbackHandle& doneHandle);
    void TurnOffCollision();
    void SceneIn_Setup();
    void SceneIn_Finished();
    void WalkPlayerToPosition();
    void SetStateToEndOfCutscene();
    void EndOfCutscene();
    void EndSkipped();
    void SceneOut_Setup();
    void SceneOut_Finished();

    cHeldCallbackHandle done{*this};
    cHeldCallbackHandle release{*this};
    int32_t slot = kRefusedSlot;
    int32_t text = rndchar::kNoSubtitle;
    uint8_t skipped = 0;
    Area scene;
    Ped contact;
    int32_t encounter = 0;

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

class cRND_CH05 : public cScriptProcess<cRND_CH05, 10u> {
public:
    cRND_CH05() = default;
    cRND_CH05(const cRND_CH05&) = delete;
    cRND_CH05& operator=(const cRND_CH05&) = delete;

    cIntro intro;
    cOutro outro;
    int32_t encounter = 0;
    cEscort escort;
    cScriptClock clock;
    bool timeOrRespray = false;
    int32_t failReason = kNoReason;
    Ped contact;

    void Init();

    // --- states and handlers ---
    void DelayedStart();
    void DoMission();
    void Start_Mission_0();
    void Start_Mission_1();
    void Start_Mission_2();
    void DoTimerText();
    void OnRespray();
    void OutOfTime();
    void Failed();
    void DoOutro();
    void ReleaseDude();
    void PassedTimer();
    void Passed();
    void SetStateToFailed();
    void SetStateToDoOutro();
    void SetStateToPassedTimer();
    void SetStateToPassed();

private:
    void StartEscort();
    void Cleanup();
};

// The running module's main process, or null.
cRND_CH05* RunningMission();
void RegisterRndCh05Module();

}  // namespace rndch05
