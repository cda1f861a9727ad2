/*
 * Declares the intro, the outro and the main process that owns both, along with the places, text
 * numbers and distances they work with. The main process starts a scene through Play and hands
 * over a callback, which the scene holds in done and fires when it has finished. Text numbers form
 * consecutive ranges that the cursors step through, so renumbering one constant can shift the end
 * of another range.
 */
#pragma once
// CRND_CH01, Selma: in the first encounter the player walks her to a place
// while she talks; in the second she attaches herself to him, and the
// encounter passes once he leaves her more than 40 units behind out of
// sight, or when she dies.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/random_chars/Escort.h"
#include "missions/random_chars/RandomCharFrame.h"
#include "script/library/SuperAIBuddy.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

// A forward declaration is enough for the pointer in cOutro; the destructor is defined where the
// full type is known.
class FadeOutAndFadeIn;

namespace rndch01 {

// Row 0 of the shared table: two encounters and progress byte 0.
inline constexpr const rndchar::sModule& kModule = rndchar::kModules[0];
inline constexpr int32_t kVariant = 11;

// Positions are fixed point with 4096 to the unit, so this is about x -148.6, y -443.7.
inline constexpr sFixedVector kDestination{-608583, -1817395, 0};
inline constexpr sFixedVector kExitPoint{-592855, -1900257, 0};
inline constexpr sFixedVector kOutroVehicleSpot{-611287, -1815060, 0};
inline constexpr int32_t kOutroVehicleHeading = 180;
inline constexpr sFixedVector kOutroPlayerSpot{-592158, -1818705, 0};
inline constexpr sFixedVector kOutroCharacterSpot{-588267, -1832796, 0};
// The player's walking goal in the second encounter's intro, at x 2.5, y -747.5.
inline constexpr sFixedVector kWalkOffPoint{10240, -3061760, 0};

inline constexpr uint16_t kIntroSubtitle1 = 1327;
inline constexpr uint16_t kOutroSubtitle = 1328;
inline constexpr uint16_t kIntroSubtitle2 = 1329;
inline constexpr uint16_t kTitle1 = 1330;
inline constexpr uint16_t kTakeText = 1331;
inline constexpr uint16_t kLeftBehindText = 1332;
inline constexpr uint16_t kRouteText = 1333;
inline constexpr uint16_t kTitle2 = 1334;
inline constexpr uint16_t kOnFootFirst = 1335;
// Also the exclusive end of the on-foot lines, which therefore run from 1335 to 1346.
inline constexpr uint16_t kGotAwayText = 1347;
inline constexpr uint16_t kInVehicleFirst = 1348;
// Also the exclusive end of the vehicle lines, just as the next constant ends the leaving lines.
inline constexpr uint16_t kLeavesVehicleFirst2 = 1357;
inline constexpr uint16_t kEntersVehicleFirst2 = 1360;
inline constexpr uint16_t kEntersVehicleLast2 = 1362;
inline constexpr uint16_t kTogetherFirst = 1363;
// The Last constants are inclusive, so this range holds eight lines.
inline constexpr uint16_t kTogetherLast = 1370;
inline constexpr uint16_t kLeavesVehicleFirst = 1371;
inline constexpr uint16_t kLeavesVehicleLast = 1373;
inline constexpr uint16_t kEntersVehicleFirst = 1374;
inline constexpr uint16_t kEntersVehicleLast = 1376;
inline constexpr uint16_t kDiedText = 1377;
inline constexpr uint16_t kLostText = 1378;

// Chatter: within 20 units (squared distance >> 12), lines over 130
// characters held longer.
inline constexpr int64_t kChatterDistance = 1638400;
// 5 units give exactly 102400, so this value with >= means farther than 5.
inline constexpr int64_t kFollowNear = 102401;
// 40 units on the same scale; she is lost beyond it.
inline constexpr int64_t kLostDistance = 6553600;
inline constexpr int32_t kLongLine = 130;
inline constexpr int32_t kLineFrames = 210;
inline constexpr int32_t kLongLineFrames = 300;
inline constexpr int32_t kLostWait = 150;

// Play sets all the state of a run, so it has to come before the other methods, which run as
// callbacks or states.
class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    void Play(const sCallbackHandle& doneHandle, const Ped& character, int32_t encounterNumber);
    void PlayerWalkOff();
    void SetStateToEndOfCutscene();
    void EndOfCutscene();

    cHeldCallbackHandle done{*this};
    Area area;
    Ped character;
    int32_t encounter = 0;
    // Holds the refused value until Play has loaded a sequence.
    int32_t slot = kRefusedSlot;
    int32_t subtitle = rndchar::kNoSubtitle;
};

// Has a fade in front of the scene: Play starts the fade, SceneIn_Setup places everybody, and
// SceneIn_Finished starts the sequence.
class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    // A copy would share mFade, and both destructors would delete it.
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    void Play(const sCallbackHandle& doneHandle, const Ped& character, int32_t encounterNumber);
    void SelmaWalkOff();
    void SceneIn_Setup();
    void SceneIn_Finished();
    void SetStateToEndOfCutscene();
    void EndOfCutscene();
    void SceneOut_Finished();

    cHeldCallbackHandle done{*this};
    // Set up by SceneIn_Setup and kept until EndOfCutscene releases it.
    Area area;
    Ped character;
    int32_t encounter = 0;
    int32_t slot = kRefusedSlot;
    int32_t subtitle = rndchar::kNoSubtitle;

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

class cRND_CH01 : public cScriptProcess<cRND_CH01, 10u> {
public:
    cRND_CH01() = default;
    cRND_CH01(const cRND_CH01&) = delete;
    cRND_CH01& operator=(const cRND_CH01&) = delete;

    cIntro intro;
    cOutro outro;
    // Counted from 0, while the section headings and scene names count from 1.
    int32_t encounter = 0;
    // Serves the second encounter alone, as the escort below serves the first.
    cSuperAIBuddy buddy;
    cEscort escort;
    Ped character;
    // Encounter 1: together, leaves, enters; encounter 2: on foot, in a
    // vehicle, leaves, enters.
    int32_t cursorA = 0;
    int32_t cursorB = 0;
    int32_t cursorC = 0;
    int32_t cursorD = 0;
    // The script frame from which the next line may be said. Vehicle lines move it forward as
    // well.
    int32_t nextChatter = 0;

    void Init();
    void OnEnterState() override;

    // --- states and handlers ---
    void DelayedStart();
    void DoMission();
    void Start_Mission_0();
    void Mission_0_Update();
    void Mission_0_ExitsVehicle();
    void Mission_0_EntersVehicle();
    void DoOutro_Mission_0();
    void Failed0();
    void Start_Mission_1();
    void Update_Mission_1();
    void Mission_1_ExitsVehicle();
    void Mission_1_EntersVehicle();
    void LOST();
    void PassedTimer();
    void SetStateToPassed();
    void Passed();
    void Failed();
    void WhenPlayerDead();
    void WhenPlayerBusted();

private:
    void CreateCharacter();
    // The flag is true after the outro and false on the failure paths.
    void ReleaseCharacter(bool flag);
    void WatchCharacterVehicle(bool firstEncounter);
    void Say(int32_t text, int32_t frames);
};

// The running module's main process, or null.
cRND_CH01* RunningMission();
void RegisterRndCh01Module();

}  // namespace rndch01
