/*
 * Lays out the yard's map points and the processes that play it out there. cTrainyard holds the
 * boss by value, and the boss holds the guard, the gang and the backup team, so the whole site is
 * one object with one lifetime. Orders go down by direct calls such as Activate and Setup; news
 * comes back up through callbacks, with separate ones for the leader's death and his escape. The
 * roads and flee paths are fixed point lists, read by a route or variant number and a step
 * counter.
 */
#pragma once
// JAO_B04's first target site: the train yard, its leader and his gang of
// twelve, the getaway car that comes for him with an armed driver and
// takes him along a road out of the yard, the flight on foot when the car
// is lost, and the backup team of eight that fights from cover at his last
// stand. Once the leader is dead by the sword and nobody of his is near,
// the player searches the body.

#include <array>
#include <cstdint>

#include "missions/jao/JaoB04Leader.h"
#include "missions/jao/JaoB04Search.h"
#include "script/library/CoverManager.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob04 {

inline constexpr int32_t kGangPed = 19;
inline constexpr int32_t kGetawayCarModel = 16;
inline constexpr int32_t kGangCarModel = 0;
// Distances are fixed point, so 50 units must be written as 50 * kFixedOne; a bare 50 would be a
// tiny fraction of one unit. The goons and the guard's driver share this range, and changing it
// moves both IsClear tests.
inline constexpr int32_t kSearchRange = 50 * kFixedOne;

inline constexpr sFixedVector kTrainyardCentre = At(590.0, -1160.0);
inline constexpr sFixedVector kTrainyardGps = At(530.0, -1153.0);
// The entry boxes reach 10 units in x and 20 in y from their centres. The west one covers x 520 to
// 540 and y -1173 to -1133, which takes in the first meeting point at (534.4, -1150.1).
inline constexpr sFixedVector kWestEntryCentre = At(530.0, -1153.0);
inline constexpr sFixedVector kEastEntryCentre = At(670.0, -1140.0);
inline constexpr sFixedVector kEntryHalfSizes = At(10.0, 20.0);
inline constexpr sFixedVector kTrainLeaderStart = At(602.0, -1160.0);
inline constexpr sFixedVector kGeneratorCentre = At(630.0, -1130.0);
inline constexpr sFixedVector kGeneratorHalfSizes = At(30.0, 30.0);

// Spawn, heading and meeting point go together by index: 0 is the west side of the yard (x about
// 532), 1 the east side (x about 668). A reordering has to be made in all three arrays.
inline constexpr std::array<sFixedVector, 2> kCarSpawn{At(532.090, -1197.630), At(668.450, -1111.600)};
inline constexpr std::array<int32_t, 2> kCarSpawnHeading{0, 200};
inline constexpr std::array<sFixedVector, 2> kMeetingPoint{At(534.400, -1150.120), At(664.520, -1145.470)};
// The two first roads differ in length, 3 points against 9, so a step has to be checked against
// the list in use. They end within about 8 units of each other, near (511, -1035), which lets one
// second road follow either.
inline constexpr std::array<sFixedVector, 3> kFirstRoad0{At(526.230, -1097.930), At(504.350, -1076.300),
                                                         At(511.660, -1040.680)};
inline constexpr std::array<sFixedVector, 9> kFirstRoad1{
    At(667.670, -1161.110), At(680.990, -1169.230), At(691.490, -1147.990), At(692.670, -1099.400),
    At(674.470, -1072.240), At(602.120, -1068.050), At(562.650, -1073.170), At(513.180, -1067.200),
    At(511.860, -1033.300)};
inline constexpr std::array<sFixedVector, 11> kSecondRoad{
    At(492.660, -1023.830), At(452.900, -1026.700), At(400.240, -1023.200), At(391.240, -1008.460),
    At(390.520, -960.340),  At(372.490, -946.050),  At(372.400, -822.760),  At(373.770, -722.230),
    At(375.390, -685.420),  At(381.120, -675.050),  At(393.300, -673.300)};
// These paths hold 6, 2 and 5 points. A step that is in range for one can be past the end of
// another, so the count has to be asked for the same variant as the point.
inline constexpr std::array<sFixedVector, 6> kFleePoints3{At(662.610, -1097.680), At(517.130, -1063.020),
                                                          At(501.750, -1008.190), At(496.980, -987.910),
                                                          At(422.910, -987.110),  At(423.100, -958.230)};
inline constexpr std::array<sFixedVector, 2> kFleePoints4{At(397.420, -1020.040), At(397.180, -959.620)};
inline constexpr std::array<sFixedVector, 5> kFleePoints5{At(376.440, -942.270), At(375.600, -837.260),
                                                          At(374.210, -725.170), At(375.520, -690.440),
                                                          At(385.910, -679.110)};
// Repeats the eighth point of kSecondRoad, index 7. If that road is moved, this copy has to be
// moved by hand.
inline constexpr sFixedVector kStuckTarget = At(373.770, -722.230);
inline constexpr std::array<sFixedVector, 4> kRetreatPoints{At(416.770, -684.680), At(471.670, -684.490),
                                                            At(471.360, -673.880), At(481.470, -673.540)};
// Lies beside the second road, between its eighth point (y -722) and its ninth (y -685).
inline constexpr sFixedVector kBackupArea = At(365.820, -703.970);

// One gang member of the yard or of the backup team: with a cover
// manager he fights from cover, else he faces the player until he sees
// him and then attacks.
class cTrainGoon : public cScriptProcess<cTrainGoon, 10u> {
public:
    cTrainGoon() = default;
    cTrainGoon(const cTrainGoon&) = delete;
    cTrainGoon& operator=(const cTrainGoon&) = delete;

    Ped ped;
    Marker marker;
    // Not owned. Null selects the behaviour without cover; when set, the manager has to outlive
    // the goon's use of it.
    cCoverManager* cover = nullptr;

    void Setup(const sFixedVector& at, int32_t heading, int32_t kind);
    // delete: the ped leaves the world; else it is let go.
    void Cleanup(bool remove);
    bool IsClear() const { return IsClearOfPlayer(ped, kSearchRange); }
    // Near ones get a big marker; far ones go.
    void Thin();
    void OnEnterState() override;

    void State_Active();
    void FacePlayer();
    void State_Attack();
    void Dead();
};

// Unlike the other groups here this is no script process: it has no states or waits of its own,
// and State_Active is an ordinary method that its owner has to call. The twelve members are
// processes in their own right.
class cTrainGang {
public:
    static constexpr int32_t kMembers = 12;

    std::array<cTrainGoon, kMembers> members;
    std::array<Vehicle, 2> cars;
    ModelRequest carModel;
    int32_t variant = 0;
    Area area;

    void State_Active();
    void ActivateAll();
    void Cleanup(bool remove);
    bool AllClear() const;
    void Thin();
};

class cTrainGuard : public cScriptProcess<cTrainGuard, 10u> {
public:
    // Neither special value may index the two-element tables above: -1 lies before their start and
    // 2 is one past their last index, 1.
    static constexpr int32_t kAbandonedVariant = -1;
    static constexpr int32_t kSecondRoadVariant = 2;

    cTrainGuard() = default;
    cTrainGuard(const cTrainGuard&) = delete;
    cTrainGuard& operator=(const cTrainGuard&) = delete;

    Vehicle car;
    Ped driver;
    Marker driverMarker;
    Ped passenger;
    Area area;
    int32_t variant = 0;
    int32_t step = 0;
    uint8_t halted = 0;
    uint8_t bailing = 0;
    uint8_t abandoned = 0;
    // Bound to this very guard when it is built. A copied guard would carry a report tied to the
    // wrong object, which is one reason why copying is deleted.
    cHeldCallbackHandle backupReport{*this};

    void OnEnterState() override;
    void SpawnCar(const ModelRequest& model);
    void HaltCar();
    void State_Ready();
    void HoldCar();
    void EnterCar();
    void State_DriveOne();
    void MonitorSpeed();
    void NextOne();
    void State_DriveTwo();
    void NextTwo();
    void CarHit();
    void CarJack();
    void AbandonRoute();
    void CompletedNodeRoute();
    void BailOut();
    void State_Bailed();
    void FleeUpdate();
    void MonitorSprint();
    void State_Backup();
    void DriverDied();
    void Cleanup(bool remove);
    bool IsClear() const { return IsClearOfPlayer(driver, kSearchRange); }
    void Thin();

    // The flee point of the variant at the step, and how many there are.
    static int32_t FleePointCount(int32_t variant);
    static sFixedVector FleePoint(int32_t variant, int32_t step);

private:
    // Validity is asked first and the && stops there, so an empty handle is never asked whether it
    // is alive. It counts as not alive, the same as a wreck.
    bool CarAlive() const { return car.IsValid() && car.IsAlive(); }
    bool PassengerAlive() const { return passenger.IsValid() && passenger.IsAlive(); }
    // The next step is passed in as a function, so one drive order serves both roads and the
    // caller decides what follows the arrival.
    void DriveTo(const sFixedVector& point, int32_t arrival, const sScriptFn<cTrainGuard>& next);
};

// Eight goons with the cover manager they can share. The goons keep only a raw pointer to a
// manager, so a team copied elsewhere would leave its goons pointing into the old one; copying is
// deleted.
class cTrainBackup : public cScriptProcess<cTrainBackup, 10u> {
public:
    static constexpr int32_t kMembers = 8;

    cTrainBackup() = default;
    cTrainBackup(const cTrainBackup&) = delete;
    cTrainBackup& operator=(const cTrainBackup&) = delete;

    std::array<cTrainGoon, kMembers> members;
    std::array<Vehicle, 2> cars;
    ModelRequest carModel;
    cCoverManager cover;

    void Setup(const ModelRequest& model);
    void Activate();
    void Cleanup(bool remove);
    bool AllClear() const;
};

// Adds the yard's own escape to the common site leader. Route and step together name his current
// target point, and EscapePoint is static, so a point can be looked up from the two numbers alone
// without touching his state.
class cTrainBoss : public cScriptProcessDerived<cTrainBoss, cSiteLeader> {
public:
    cTrainBoss();

    Area westEntry;
    Area eastEntry;
    cTrainGuard guard;
    cTrainGang gang;
    cTrainBackup backup;
    // Two requests, because the getaway car and the gang's cars use different models, 16 and 0.
    ModelRequest getawayCarModel;
    ModelRequest gangCarModel;
    int32_t step = 0;
    int32_t route = 0;

    void Activate(int32_t newVariant, const sCallbackHandle& killed, const sCallbackHandle& escaped);
    void OnEnterState() override;
    void State_Active();
    void WestEntry();
    void EastEntry();
    void Callback_Reminder();
    void Callback_WhenDamaged();
    void Alert();
    void State_FleeRoute();
    void FleeResume();
    void State_NextRoute();
    void LeftTrainyard();
    void Callback_Backup();
    void State_Backup();
    void BackupWait();
    void BackupRetreat();
    void State_Attack();
    void CheckEscape();
    void Callback_WhenDead();
    void Cleanup();
    static sFixedVector EscapePoint(int32_t route, int32_t step);
};

class cTrainyard : public cScriptProcess<cTrainyard, 10u> {
public:
    static constexpr int32_t kGpsLabel = 1330;
    static constexpr int32_t kGangNear = 1341;
    static constexpr int32_t kSearchMode = 1;

    cTrainyard();
    cTrainyard(const cTrainyard&) = delete;
    cTrainyard& operator=(const cTrainyard&) = delete;

    cTrainBoss leader;
    Marker siteMarker;
    int32_t targetsDone = 0;
    uint8_t targetAlive = 0;
    cBodySearch bodySearch;
    uint8_t firstSearch = 0;
    cPickupGen pickupGen;
    // Four separate handles, so that one report can be dropped or replaced while the others stay
    // in force. Each is bound to this object, so it must stay at one address; copying is deleted
    // for that reason.
    cHeldCallbackHandle nearReport{*this};
    cHeldCallbackHandle escapedReport{*this};
    cHeldCallbackHandle wrongKillReport{*this};
    cHeldCallbackHandle successReport{*this};

    void ShowTarget(bool on, bool firstRoute);
    void State_Monitor();
    void Callback_Near();
    void State_Activate();
    void EscapedBoss();
    void KilledBoss();
    void CheckSearch();
    void SearchActive();
};

}  // namespace jaob04
