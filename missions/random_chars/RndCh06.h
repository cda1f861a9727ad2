/*
 * Declares the depot encounter's layout and text ids, its intro and outro sequences, and the
 * process that joins them. The process keeps the contact, the bus and the bus model for the whole
 * encounter and passes the first two to the outro, which holds handles of its own. Both sequences
 * report back through the done handle given to Begin.
 */
#pragma once
// CRND_CH06: the contact is walked to the bus depot (an escort on foot with
// no time limit). As the player nears the depot a bus is stood there; on
// arrival the outro walks the contact to the bus and sets him on it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/random_chars/Escort.h"
#include "missions/random_chars/RandomCharFrame.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

// The outro stores only a pointer, so its destructor, which deletes the fade, has to be defined
// where the full class is included.
class FadeOutAndFadeIn;

namespace rndch06 {

// The sixth row of the shared table, by reference. Its name, text table, ped type and descriptor
// are all taken from here.
inline constexpr const rndchar::sModule& kModule = rndchar::kModules[5];
inline constexpr int32_t kBusModel = 40;

inline constexpr sFixedVector kContactPoint{2689802, -2050211, 0};
inline constexpr int32_t kContactHeading = -90;
inline constexpr sFixedVector kDepot{561152, -983040, 0};
inline constexpr int32_t kArrivalRadius = 7;
// This is 75 * 4096. The bus stand is about 22 units from the depot, so a player at the edge of
// the trigger is still at least 52 units from the bus as it is put out.
inline constexpr int32_t kBusTrigger = 307200;
inline constexpr sFixedVector kBusAreaCentre{515584, -1024020, 0};
// As half extents this gives x from 515584 - 32256 = 483328 to 547840. The bus stand and both
// marks lie inside, while kDepot, at x 561152, lies outside. The same box serves NearDepot and the
// outro's bookend.
inline constexpr sFixedVector kBusAreaHalf{32256, 61420, 0};
inline constexpr sFixedVector kBusStand{496722, -1047470, 0};
inline constexpr int32_t kBusHeading = 180;
inline constexpr int32_t kParkingHeading = 280;
inline constexpr sFixedVector kPlayerMark{531988, -994263, 0};
inline constexpr int32_t kPlayerMarkHeading = 230;
inline constexpr sFixedVector kContactMark{518267, -992666, 0};
inline constexpr int32_t kContactMarkHeading = 220;
inline constexpr sFixedVector kByTheBus{507003, -1046815, 0};
inline constexpr int32_t kCleanupRadius = 245760;

// The ids count from 1327 as they do for CRND_CH05, with other meanings. Init loads this module's
// text table, and an id is right only together with it.
inline constexpr uint16_t kIntroSubtitle = 1327;
inline constexpr uint16_t kOutroSubtitle = 1328;
inline constexpr uint16_t kRouteText = 1329;
inline constexpr uint16_t kTitle = 1330;
inline constexpr uint16_t kTakeText = 1331;
inline constexpr uint16_t kLeftBehindText = 1332;
inline constexpr uint16_t kDiedText = 1333;
inline constexpr uint16_t kLostText = 1334;

// Cleanup chooses the value and Failed turns it into a text, so a new reason needs a case in both.
enum eReason : int32_t { kNoReason = 0, kContactDied = 1, kContactLost = 2 };

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    void Begin(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber);
    void SetStateToEndOfCutscene();
    void EndOfCutscene();

    int32_t encounter = 0;
    Ped contact;
    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    void Begin(const sCallbackHandle& doneHandle, const Ped& who, const Vehicle& theBus);
    void CarryOnIntro();
    void GoToBus();
    void AttackBus();
    void SetStateToEndOfCutscene();
    void EndOfCutscene();
    void SkipCutscene();
    void OutroCleanup();

    Ped contact;
    Vehicle bus;
    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;
    // Tells the outro's two final steps which path they are on, and is cleared in each Begin.
    bool skipped = false;

private:
    // Expects a living contact and a valid bus; OutroCleanup checks both before the call.
    void SetContactOnTheBus();
    FadeOutAndFadeIn* mFade = nullptr;
    cCutsceneBookendHold mBookend;
};

class cRND_CH06 : public cScriptProcess<cRND_CH06, 10u> {
public:
    cRND_CH06() = default;
    cRND_CH06(const cRND_CH06&) = delete;
    cRND_CH06& operator=(const cRND_CH06&) = delete;

    cIntro intro;
    cOutro outro;
    int32_t encounter = 0;
    cEscort escort;
    Ped contact;
    Vehicle bus;
    // Held by the process because the bus is created long after the model was requested.
    ModelRequest busModel;
    Area busArea;
    int32_t failReason = kNoReason;
    // Records the attempt, not the result: it is true even when bus is invalid.
    bool busPlaced = false;

    void Init();

    // --- states and handlers ---
    void LaunchMission();
    void DelayedStart();
    void DoMission();
    void State_Mission();
    void NearDepot();
    void Outro();
    void Passed();
    void SetStateToMissionPassed();
    void MissionPassed();
    void Failed();

private:
    void Cleanup(bool passed);
};

// The running module's main process, or null.
cRND_CH06* RunningMission();
void RegisterRndCh06Module();

}  // namespace rndch06
