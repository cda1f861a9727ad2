#pragma once
// The runs of a package run: five of them per job. For each the manager
// puts the package on the street with the ped who hands it over, spawns the
// four rival crews, points the player at the package and then at the
// delivery point, answers a crew taking or delivering the package or its
// carrier dying, and plays the delivery scene, in which a courier walks out
// of a door, signs for the package, pays and walks back in. It counts the
// player's deliveries and tells the job through five handles.
// Every place of a run comes from a fixed table per variant and run, so the
// tables are plain data that tests read directly.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/odd_jobs/PackageRunBuddy.h"
#include "missions/odd_jobs/PackageRunTeam.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace packagerun {

inline constexpr int32_t kDaroradarActivity = 31;
inline constexpr int32_t kOtherActivity = 32;
inline constexpr int32_t kRunCount = 5;
inline constexpr int32_t kTeamCount = 4;
inline constexpr int32_t kTeamCarModels[kTeamCount] = {73, 77, 79, 74};

// What a van needs at a run's start, and what a delivery pays.
inline constexpr int32_t kSoundVanHealth = 80;
inline constexpr int32_t kDeliveryPay = 20;
inline constexpr int32_t kDeliveryTimeOutFrames = 18000;
inline constexpr int32_t kNearObjective = 40 * kUnit;
inline constexpr int32_t kDeliveryReach = 5 * kUnit;
inline constexpr int32_t kPackageKind = 17;
inline constexpr int32_t kGiverModel = 1;
inline constexpr int32_t kCourierModel = 1;

// Texts of the job's table the runs show.
enum eRunText : uint16_t {
    kTextRouteToPackage = 1329,
    kTextRouteToDelivery = 1330,
    kTextCollect = 1334,
    kTextDeliver = 1335,
    kTextCollectAgain = 1336,
    kTextDeliverAgain = 1337,
    kTextDelivered = 1338,
    kTextBackToVan = 1339,
    kTextRivalHasIt = 1350,
    kTextRivalDelivered = 1351,
    kTextTimedOut = 1355,
    kTextCollectNextRun = 1356,
    kTextRespray = 1358,
};

// The stages of a run.
enum eStage : int32_t { kStageNone = 0, kStageCollect = 1, kStageDeliver = 2, kStageRival = 3 };
// What a respray leads to.
enum eRespray : int32_t { kResprayTimeOut = 0, kResprayRivalDelivery = 1, kResprayRestart = 2 };

struct sTeamStart {
    sFixedVector spawn;
    int32_t heading;
    sFixedVector firstTarget;
};

// One run of one variant: positions 4.12, headings degrees.
struct sRunPlaces {
    sFixedVector pickup;
    sFixedVector giver;
    int32_t giverHeading;
    sFixedVector delivery;
    std::array<sTeamStart, kTeamCount> teams;
    sFixedVector door;
    int32_t doorHeading;
    int32_t doorWidth;
    int32_t doorHeight;
    sFixedVector courierStart;
    int32_t courierHeading;
    sFixedVector courierStop;
};

// The run's places: activity 31's table for 31, the other districts' for
// any other id; a run outside 0..4 reads run 4.
const sRunPlaces& RunPlaces(int32_t activity, int32_t run);

// The wanted level the nth carrier killed in a job raises the player to
// from the level he has (the level he has when it raises nothing).
int32_t WantedAfterKill(int32_t kills, int32_t wanted);

// The package: a pick-up on the street and the ped who stands by it.
class cPackage : public cScriptProcess<cPackage, 10> {
public:
    cPackage() = default;
    cPackage(const cPackage&) = delete;
    cPackage& operator=(const cPackage&) = delete;
    ~cPackage() override = default;

    void Collected();
    // The owner told of the collection, a frame after it.
    void Handover();
    // A new pick-up of the package's kind at the point, watched.
    void DropAt(const sFixedVector& position);
    // The giver walks off and is let go of.
    void ReleaseGiver();

    Pickup pickup;
    Ped giver;
    cHeldCallbackHandle owner{*this};
    // Collected, and the owner not told yet: an owner whose handle a state
    // change killed meanwhile hears of it when it hands a new one.
    uint8_t taken = 0;
};

class cOddjobManager : public cScriptProcess<cOddjobManager, 10> {
public:
    cOddjobManager() = default;
    cOddjobManager(const cOddjobManager&) = delete;
    cOddjobManager& operator=(const cOddjobManager&) = delete;
    ~cOddjobManager() override = default;

    void OnEnterState() override;

    // --- states ---
    void State_InitRun();
    void State_CollectPackage();
    void State_DeliverPackage();
    void State_EnterVan();
    void State_AttackRival();
    void State_ShowDelivery();
    void State_Finished();
    // --- callbacks ---
    void Run();
    void EnterVan();
    void ExitVan();
    void RivalCollection();
    void PlayerCollection();
    void RivalKilled();
    void RivalDelivery();
    void DeliveryTimeOut();
    void HandleRespray();
    void WaitForRespray();
    void PlayerDelivery();
    void GoToCourier();
    void SignForDelivery();
    void ReturnToHome();
    void EnterHome();
    void NextRun();
    void NoMorePackages();
    void Reset();

    void SetObjectiveMarker(int32_t kind);
    bool IsNearObjective() const;
    void RetargetTeams();
    void ResetTeams();
    void PromptRespray();
    void PlacePackage();

    int32_t activity = 0;
    cPackage package;
    sFixedVector deliveryPoint{};
    Ped courier;
    DynamicProp door;
    Vehicle van;
    cAIBuddy partner;
    Marker objectiveMarker;
    int32_t stage = kStageNone;
    uint8_t newRun = 0;
    uint8_t retook = 0;
    std::array<cAITeam, kTeamCount> teams;
    std::array<ModelRequest, kTeamCount> teamCarModels;
    int32_t holder = -1;
    int32_t kills = 0;
    int32_t delivered = 0;
    int32_t run = 0;
    int32_t resprayAction = kResprayTimeOut;
    cHeldCallbackHandle jobHideTimer{*this};
    cHeldCallbackHandle jobShowTimer{*this};
    cHeldCallbackHandle jobUpdateStats{*this};
    cHeldCallbackHandle jobPass{*this};
    cHeldCallbackHandle jobFailDeliver{*this};

private:
    const sRunPlaces& Places() const { return RunPlaces(activity, run); }
    bool PlayerInVan() const;
    // (0, 0, 0) stands for none.
    bool HasDeliveryPoint() const { return deliveryPoint.x != 0 || deliveryPoint.y != 0 || deliveryPoint.z != 0; }
    // The objective marker and the GPS route gone.
    void ClearObjectiveMarker();
    // The pick-up removed, the giver let go of, the package deaf.
    void RemovePackage();
    void ArmTimeOutAndRespray();
    // The package's owner handle to the player's collection, told at once
    // of a collection it missed.
    void WatchPlayerCollection();
    void GiveCollectionHandles();
    void HuntTarget(cAITeam& team, const Ped& target);
    void StopPartner();
};

}  // namespace packagerun
