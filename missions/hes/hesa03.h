#pragma once
// HES_A03, the tail: after the intro the player drives to a police station,
// from which a gang leader walks to his car and drives a fixed route to
// four meetings. The player follows him unseen (neither too near nor too
// far, his car unhurt, the next man untouched before his meeting), and
// after each meeting's scene kills the man the leader met before the car
// reaches its next stop. At the last meeting that man gets into the
// leader's car, both flee, and the player kills both. Launched without the
// buy-in paid, the mission shows its refusal scene and the shortfall, and
// ends at once.
//
// The gang members and their bodyguards, the leader's car, the street
// fight near the start and the three scenes are processes of their own
// that the main process embeds.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesa03parts.h"
#include "missions/hes/hesa03scenes.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesa03 {

inline constexpr uint32_t kMissionId = 983;
inline constexpr int32_t kDescriptor = 59;

inline constexpr sFixedVector kPoliceStation = At(-72.28, 1898.24);
inline constexpr sFixedVector kAmmoSpot = At(-130.05, 1650.98);
inline constexpr int32_t kLeaderCarModel = 81;
inline constexpr int32_t kFightCarModel = 82;
inline constexpr int32_t kGang = 12;
inline constexpr int32_t kBuyInGoods = 1106;
inline constexpr int32_t kBuyInCount = 2;

// The fail reasons, in the order the mission checks them.
enum eFailReason : int32_t {
    kNoReason = 0,
    kLeaderDead = 1,
    kLeaderSpottedPlayer = 2,
    kLeaderOutOfRange = 3,
    kDidntKillGangMember = 4,
    kReachPoliceStationFail = 5,
};

class cHES_A03 : public cScriptProcess<cHES_A03, 10u> {
public:
    static constexpr int32_t kStationRadius = 5 * kFixedOne;
    static constexpr int32_t kStationWarningFrames = 900;
    static constexpr int32_t kStationFailFrames = 210;
    // Distances in whole units.
    static constexpr int32_t kSpotted = 8;
    static constexpr int32_t kTooClose = 16;
    static constexpr int32_t kLeaderRange = 150;
    static constexpr int32_t kTargetRange = 60;
    static constexpr int32_t kOnScreen = 50;
    static constexpr int32_t kOutOfRangeChecks = 24;
    static constexpr int32_t kCheckFrames = 10;

    cHES_A03() = default;
    cHES_A03(const cHES_A03&) = delete;
    cHES_A03& operator=(const cHES_A03&) = delete;

    Area stationArea;
    Marker stationMarker;
    std::array<cMissionGangMember, kMemberCount> members;
    int32_t meetingIndex = 1;
    cMissionLeaderCar leaderCar;
    int32_t routeOutOfRange = 0;
    int32_t killOutOfRange = 0;
    int32_t targetOutOfRange = 0;
    cIntro intro;
    cMissionIncidentalEvent incidentalEvent;
    std::array<Vehicle, 3> meetingCars;
    std::array<ModelRequest, 5> models;
    Pickup ammo;
    Vehicle lastMeetingCar;
    uint8_t killPhase = 0;
    cMidtro midtro;
    int32_t deadCount = 0;
    cBuyInFailCutscene buyInScene;
    int32_t failReason = kNoReason;
    // The current meeting's man has had his order (his walk, or his seat).
    uint8_t headmanOrdered = 0;

    // The module's start routine.
    void StartMission();
    void OnEnterState() override;

    // The member the current meeting is with; null past the last.
    cMissionGangMember* MeetingMember();
    cMissionGangMember& Leader() { return members[0]; }
    // What the player lacks of the buy-in's goods.
    static int32_t BuyInShortfall();

    // --- states ---
    void StartIntro();
    void BeginMission();
    void ReachPoliceStation();
    void ReachedPoliceStation();
    void EndPoliceStationMidtro();
    void FollowTheLeader();
    void WaitUntilLeaderIsOnScreen();
    void ReachedHeadman();
    void KillGangMember();
    void ShortWait();
    void Passed();
    void Failed();
    void WaitBeforeLeaderOutOfRange();
    void WaitBeforeLeaderSpottedPlayer();
    void WaitBeforeLeaderDead();
    void WaitBeforeDidntKillGangMember();
    void WaitBeforeReachPoliceStationFail();

    // --- callbacks ---
    void SetStateToStartIntro();
    void SetStateToBeginMission();
    void SetStateToReachPoliceStation();
    void SetStateToReachedPoliceStation();
    void SetStateToEndPoliceStationMidtro();
    void SetStateToWaitUntilLeaderIsOnScreen();
    void SetStateToReachedHeadman();
    void SetStateToKillGangMember();
    void SetStateToWaitBeforeLeaderOutOfRange();
    void SetStateToWaitBeforeLeaderSpottedPlayer();
    void SetStateToWaitBeforeLeaderDead();
    void SetStateToWaitBeforeReachPoliceStationFail();
    void DisplayReachPoliceStationWarning();
    void OrderLeaderIntoCar();
    void OrderHeadmanToMove();
    void CheckLeaderDistanceOnHeadmanRoute();
    void CheckLeaderDistanceWhenKillingThem();
    void CheckHeadmanDistance();
    void GangMemberDead();
    void LeaderAtNextMeeting();
    void ShortWaitOver();
    void PlayerDeadOrBusted();
    void LeaderOutOfRange();
    void LeaderSpottedPlayer();
    void LeaderDead();
    void DidntKillGangMember();
    void ReachPoliceStationFail();
    void ShortWaitForCutsceneToEnd();
    void BuyInNotSuccessful();
    void BuyInNotSuccessfulEndMission();

private:
    void MakeMeetingCar(Vehicle& car, int32_t model, const sPlace& place, bool untargetable);
    void SetUpMeeting();
    void FailCleanup();
    void MissionCleanup();
};

// The module's row of the module table takes this module.
void RegisterHesA03Module();

}  // namespace hesa03
