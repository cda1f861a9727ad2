#pragma once
// JAO_B05, the sniper contract: after the intro the clock stands at 12:00
// and the player must reach a hotel before 15:30, go up to its balcony over
// the fountain square, collect and assemble a sniper rifle and shoot the
// one marked ped among the crowd round the fountain. A missed shot (or the
// deadline) sends the mark running for his boat. After the kill the player
// leaves the balcony with the police after him, loses them and stays clean
// to pass. The mark, the crowd, the deadline, the cash and the help are in
// JaoB05Parts.h, the scenes in JaoB05Scenes.h.

#include <array>
#include <cstdint>

#include "missions/jao/JaoB05Parts.h"
#include "missions/jao/JaoB05Scenes.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob05 {

inline constexpr uint32_t kMissionId = 968;
inline constexpr int32_t kDescriptor = 77;

inline constexpr int32_t kCarModel = 21;
inline constexpr int32_t kBoatModel = 11;
// 12:00 on the game clock.
inline constexpr int32_t kStartTime = 49152;

inline constexpr sFixedVector kPlayerStart = At(-1399.95, -922.52);
inline constexpr sFixedVector kHotelEntrance = At(-1450.0, -1761.0);
inline constexpr int32_t kHotelMarkerHeading = 270;
inline constexpr int32_t kArrivalRadius = Fx(30.0);
inline constexpr int32_t kEntryRadius = Fx(6.0);
inline constexpr sFixedVector kTripSkipPoint = At(-1427.76, -1759.21);
inline constexpr int32_t kTripSkipHeading = 270;
inline constexpr sFixedVector kSnipingSpot = At(-1471.47, -1748.45, 11.0);
inline constexpr sFixedVector kFountainCentre = At(-1519.05, -1778.36);
inline constexpr sFixedVector kSquareClearCentre = At(-1471.12, -1781.26);
inline constexpr int32_t kSquareClearRadius = Fx(10.0);
inline constexpr sFixedVector kExitMarker = At(-1466.5, -1749.75, 11.0);
inline constexpr int32_t kExitMarkerHeading = 180;
inline constexpr sFixedVector kExitTrigger = At(-1466.51, -1748.68, 11.0);
inline constexpr int32_t kExitRadius = Fx(2.0);
inline constexpr sFixedVector kGetawayCarSpot = At(-1444.55, -1772.03);
inline constexpr int32_t kGetawayCarHeading = 20;
struct sSpawn {
    sFixedVector position;
    int32_t heading;
};
inline constexpr std::array<sSpawn, 3> kMarkSpawns{{{At(-1552.70, -1742.92), 180},
                                                    {At(-1553.89, -1812.22), 0},
                                                    {At(-1552.41, -1777.16), 90}}};

// Below 1.0 up the player is off the balcony.
inline constexpr int32_t kOffBalconyHeight = 4095;
inline constexpr int32_t kFacingLimit = 60;
inline constexpr int32_t kStayCleanFrames = 450;
inline constexpr int32_t kSnipingHelpFrames = 1350;
inline constexpr int32_t kSniperHelpDelay = 45;

inline constexpr int32_t kRifleType = 18;
inline constexpr int32_t kRifleSlot = 7;
inline constexpr int32_t kBorrowedSlot = 8;
inline constexpr int32_t kNoWeapon = 29;
inline constexpr int32_t kRifleCaseKind = 40;
inline constexpr int32_t kAlarmedWanted = 3;

inline constexpr uint16_t kStartText = 1328;
inline constexpr uint16_t kKilledText = 1329;
inline constexpr int32_t kRouteLabel = 1330;
inline constexpr uint16_t kDeadlineText = 1331;
inline constexpr uint16_t kEnterHotelText = 1332;
inline constexpr uint16_t kGetRifleText = 1333;
inline constexpr uint16_t kLeaveHotelText = 1335;
inline constexpr uint16_t kLoseWantedText = 1336;
inline constexpr uint16_t kStayCleanText = 1337;
inline constexpr uint32_t kLateText = 1342;
inline constexpr uint32_t kMissedText = 1343;
inline constexpr uint16_t kSnipingHelpText = 1344;

// The whole-degree heading h (0..359 after adding 360 to a negative one)
// lies less than 60 from the wanted one.
bool FacesWithin(int32_t heading, int32_t wanted);

// A weapon taken from an inventory slot, to be given back.
struct sHeldWeapon {
    int32_t type = kNoWeapon;
    int32_t ammo = 0;
};

class cJAO_B05 : public cScriptProcess<cJAO_B05, 10u> {
public:
    static constexpr int32_t kNoReason = 0;
    static constexpr int32_t kLate = 1;
    static constexpr int32_t kMissed = 2;

    cJAO_B05();
    cJAO_B05(const cJAO_B05&) = delete;
    cJAO_B05& operator=(const cJAO_B05&) = delete;

    int32_t failReason = kNoReason;
    int32_t phase = 0;
    int32_t savedWantedLevel = 0;
    sHeldWeapon borrowed;
    // What the rifle's own slot held: the rifle takes that slot.
    sHeldWeapon rifleSlotWeapon;
    uint8_t weaponBorrowed = 0;
    uint8_t timedOut = 0;
    int32_t stayCleanDeadline = 0;
    cMoneyPickup money;
    cMarkPed mark;
    cCrowdHandler crowd;
    cSniperHelp sniperHelp;
    Pickup rifleCase;
    Marker marker;
    Vehicle getawayCar;
    ModelRequest carModel;
    ModelRequest boatModel;
    uint8_t markKilled = 0;
    cIntro intro;
    cKillTimer killTimer;
    cMidtroA balconyEntry;
    cMidtroB balconyExit;
    cSniperIntro sniperBriefing;

    void Setup();
    void OnEnterState() override;
    void Cleanup();
    // The trip-skip point goes to the record at most once, never to a full
    // one.
    static void RegisterTripSkipPoint();

    void RequestModels();
    void DoneLoadResources();
    void PlayIntro();
    void Event_SetTime();
    void Event_IntroDone();
    void State_Setup();
    void State_GotoHotel();
    void Update_GotoHotel();
    void Event_GotoHotelComplete();
    void Event_TripSkipStart();
    void Event_TripSkipFadeStart();
    void State_TripSkipActive();
    void Event_TripSkipDone();
    void Event_TripSkipFinished();
    void State_EnterHotel();
    void Update_EnterHotel();
    void Event_CheckHotelChevron();
    void State_WarpToBalconyStart();
    void Event_WarpToBalconyStartComplete();
    void State_WarpToHotelBalcony();
    void State_GetSniperRifle();
    void Update_GetSniperRifle();
    void Event_GetSniperRifleComplete();
    void State_AssembleSniperRifle();
    void Event_AssembleSniperRifleDone();
    void State_AssembleSniperRifleWait();
    void Event_AssembleSniperRifleWaited();
    void State_AssassinationIntro();
    void Event_AssasinationIntroComplete();
    void State_AssassinationStart();
    void Event_AssassinationStartFinal();
    void State_Assassination();
    void Update_Assassination();
    void Event_MarkDead();
    void Event_MarkEscaped();
    void State_AssassinationComplete();
    void Event_AssassinationCompleteDelay();
    void Event_AssassinationComplete();
    void State_CleanupAssassination();
    void Event_CleanupAssassinationDone();
    void State_LeaveHotel();
    void Event_CheckHotelChevronExit();
    void Update_LeaveHotel();
    void State_LevelHotelComplete();
    void Event_LeaveHotelComplete();
    void State_LoseWantedLevelFinal();
    void Event_LoseWantedLevelFinalChanged();
    void State_StayOutOfTrouble();
    void Update_StayOutOfTrouble();
    void State_LoseWantedLevel();
    void Event_LoseWantedLevelChanged();
    void Event_TimeOut();
    void Event_PlayerDead();
    void Event_PlayerBusted();
    void Failed();
    void Passed();

private:
    void Objective(uint16_t text) const;
    void ClearMarker();
    void MakeRifleCase();
    void GiveBackWeapon();
    // The next step once the screen is in view: at once, or after a
    // 15-frame fade-in.
    void AfterFadeIn(const sScriptFn<cJAO_B05>& next);
};

// The module's row of the module table takes this module.
void RegisterJaoB05Module();

}  // namespace jaob05
