/*
 * Runs the onlookers and the rival gang as small processes that report upwards through handles. An
 * onlooker measures the player's distance frame by frame to appear, turn, warn and at last detect,
 * and the crowd manager passes the detection to its owner. A biker rides its loop while polling
 * where the player is and how healthy the bike is. Its death goes to the gang, which counts it,
 * then either speeds up the survivors or calls its owner and lets them go. The gang's Setup must
 * come before requiredDeaths is set and State_Running is entered.
 */
#include "missions/bik_b/bikb01people.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace bikb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kOnlookerType = 5;
constexpr int32_t kOnlookerDamagePercent = 10;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kRiderType = 5;
constexpr int32_t kBikerColour = 23;
constexpr int32_t kBikerMode = 3;
constexpr int32_t kBikerDamagePercent = 125;
constexpr int32_t kBikerCruiseMph = 60;
constexpr int32_t kBikerPalette = 53;
constexpr int32_t kBikerPropEffect = 11;
constexpr int32_t kBikerWeapon = 8;
constexpr int32_t kBikerWeaponBonus = 9100;
constexpr int32_t kBikerBurst = 20;
constexpr int32_t kBikerAccuracy = 40;
constexpr int32_t kBikerAIFlag = 13;
constexpr int32_t kTargetFirst = 0;
constexpr int32_t kTargetBehind = 1;
constexpr int32_t kDamagedByPlayerOnly = 1;
constexpr uint32_t kLoopFlags = 0x20000021;
constexpr int32_t kDriveRange = 40 * kFixedOne;
// Handed to SetDriveSpeed as it stands, unlike kBikerCruiseMph, which goes through MphToSpeed
// first; the two numbers are not in the same unit.
constexpr int32_t kWanderSpeed = 120;
constexpr int32_t kStartHeading = 90;

constexpr std::array<sFixedVector, 3> kGangStarts{Point(911.41, 250.10, 0.00), Point(907.20, 247.08, 0.00),
                                                  Point(903.87, 251.80, 0.00)};
// Row i belongs to the biker that starts at kGangStarts[i], so both tables must keep the same
// order. Each row is a closed round: after its last point the biker heads for the first again.
constexpr std::array<std::array<sFixedVector, cAIBiker::kLoopPoints>, 3> kLoops{{
    {Point(1063.45, 249.90, 0), Point(1069.66, 169.27, 0), Point(1069.67, 53.16, 0), Point(976.31, 49.45, 0),
     Point(970.24, -63.27, 0), Point(856.64, -69.63, 0), Point(849.99, 50.33, 0), Point(849.98, 243.09, 0),
     Point(948.65, 250.75, 0)},
    {Point(1060.33, 247.05, 0), Point(1066.98, 172.68, 0), Point(1067.55, 56.97, 0), Point(979.04, 52.21, 0),
     Point(967.77, -60.89, 0), Point(859.12, -67.55, 0), Point(852.17, 47.72, 0), Point(852.34, 239.94, 0),
     Point(950.89, 247.77, 0)},
    {Point(1058.74, 252.32, 0), Point(1072.11, 173.71, 0), Point(1071.87, 57.46, 0), Point(980.76, 48.08, 0),
     Point(972.18, -59.97, 0), Point(860.38, -71.79, 0), Point(848.32, 46.72, 0), Point(848.18, 238.81, 0),
     Point(946.48, 246.52, 0)},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// The handle is tested first, so an empty one is never asked whether it is alive.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// --- cAICrowd -----------------------------------------------------------------

void cAICrowd::OnEnterState() {
    if (IsUp(ped)) ArmPed();
}

void cAICrowd::ArmPed() {
    ped.OnCollisionThreat(MakeCallback(MVK_SCRIPT_FN(cAICrowd::Callback_Dive)));
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAICrowd::Callback_Dead)));
}

void cAICrowd::State_Monitor() {
    Watch();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAICrowd::State_Monitor)));
}

// Distance is taken to the fixed post, not to the ped. The early returns work from the outside in,
// so kAppear must be the widest range, then kFace, then kClose.
void cAICrowd::Watch() {
    const int64_t distance = DistanceSquared(Player().GetPosition(), point);
    // Squared in 64 bits: a raw range above 46340, about 11.3 units, would overflow a signed
    // 32-bit square.
    const auto within = [&](int32_t range) { return distance < static_cast<int64_t>(range) * range; };
    if (present == 0) {
        if (within(kAppear)) SetPresent(true);
        return;
    }
    if (!within(kAppear)) {
        SetPresent(false);
        return;
    }
    // A dead ped, or one that could not be created, does nothing more until the player leaves
    // kAppear and SetPresent(false) clears the way for a new one.
    if (!IsUp(ped)) return;
    if (!within(kFace)) {
        ped.SetHeading(heading);
        return;
    }
    ped.TurnToFaceEntity(Player());
    // Stepping back out of kClose wipes the warning and the count, so the next approach starts
    // with a warning again.
    if (!within(kClose)) {
        warned = 0;
        closeCounter = 0;
        return;
    }
    const Vehicle vehicle = Player().GetVehicle();
    // Riding past fast enough neither warns nor counts. The count is not reset either, so slowing
    // down nearby carries on from where it stood.
    if (vehicle.IsValid() && vehicle.GetSpeed() >= kPassingSpeed) return;
    if (warned == 0) {
        warned = 1;
        warning.Fire();
        return;
    }
    // The frame that warns returns before this, so detection needs kCloseFrames further frames
    // this close.
    ++closeCounter;
    if (closeCounter >= kCloseFrames) SetState(MVK_SCRIPT_FN(cAICrowd::State_Detected));
}

void cAICrowd::SetPresent(bool on) {
    if (!on) {
        if (ped.IsValid()) ped.Delete(0);
        present = 0;
        return;
    }
    ped = creation::CreatePedDefault(kOnlookerType, kFirstPlayer);
    if (ped.IsValid()) {
        ped.SetPosition(point, 1);
        ped.SetHeading(heading);
        ped.SetCollisionMode(0);
        ped.SetDamageMultiplier(kOnlookerDamagePercent);
        ped.SetCashDrop(0);
    }
    // Set even when the creation failed, so Watch does not try again in every frame.
    present = 1;
    // The ped appears while State_Monitor is already running, after the state's own entry, so its
    // dive and death triggers are armed by hand.
    OnEnterState();
}

void cAICrowd::Callback_Dive() { SetState(MVK_SCRIPT_FN(cAICrowd::State_Dive)); }

void cAICrowd::State_Dive() {
    if (!IsUp(ped)) return;
    // Also stops the frame-by-frame Watch: until Callback_AtPoint returns to State_Monitor,
    // closeness is not judged, though a death is still reported.
    ClearCallbacks();
    const sShortVector side = ped.GetSideVector();
    const int32_t sign = RandomInt(0, 2) == 1 ? 1 : -1;
    const sFixedVector direction{sign * side.x, sign * side.y, sign * side.z};
    ped.Dive(direction, 0, Entity());
    ped.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cAICrowd::Callback_GetUp)));
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAICrowd::Callback_Dead)));
}

void cAICrowd::Callback_GetUp() {
    if (!IsUp(ped)) return;
    ClearCallbacks();
    // Armed again before the walk back, so that another threat on the way leads to a new dive.
    ArmPed();
    ped.GoToOnFoot(point, 0);
    ped.OnNearPoint(point, kWalkBack, MakeCallback(MVK_SCRIPT_FN(cAICrowd::Callback_AtPoint)));
}

void cAICrowd::Callback_AtPoint() {
    if (!IsUp(ped)) return;
    ClearCallbacks();
    ArmPed();
    ped.SetIdle(0, false);
    ped.SetHeading(heading);
    SetState(MVK_SCRIPT_FN(cAICrowd::State_Monitor));
}

// An onlooker's death counts as a detection and takes the same path to the owner.
void cAICrowd::Callback_Dead() { SetState(MVK_SCRIPT_FN(cAICrowd::State_Detected)); }

void cAICrowd::State_Detected() { detection.Fire(); }

// --- cCrowdManager ------------------------------------------------------------

void cCrowdManager::Place() {
    for (size_t i = 0; i < onlookers.size(); ++i) {
        // Matched to kOnlookers by index, so that table needs an entry for each onlooker.
        cAICrowd& onlooker = onlookers[i];
        onlooker.point = kOnlookers[i].point;
        onlooker.heading = kOnlookers[i].heading;
        // No ped is created here; Watch creates it once the player comes within kAppear.
        onlooker.present = 0;
        onlooker.warned = 0;
        onlooker.closeCounter = 0;
        onlooker.SetState(MVK_SCRIPT_FN(cAICrowd::State_Monitor));
        onlooker.warning = MakeCallback(MVK_SCRIPT_FN(cCrowdManager::State_Warning));
        onlooker.detection = MakeCallback(MVK_SCRIPT_FN(cCrowdManager::State_Detected));
    }
    active = 1;
}

void cCrowdManager::Stop() {
    for (cAICrowd& onlooker : onlookers) {
        onlooker.ClearCallbacks();
        // Left to the world.
        if (onlooker.ped.IsValid()) onlooker.ped.Reset();
        onlooker.present = 0;
    }
    active = 0;
}

void cCrowdManager::State_Warning() {
    // One flag serves the whole crowd: if two onlookers warn within kWarningFrames, the text is
    // printed once, yet each has used up its own warning.
    if (warningShown != 0) return;
    ClearAllObjectives();
    PrintObjective(kTextWarning, kObjectiveFrames, true, true);
    warningShown = 1;
    WaitFrames(kWarningFrames, MakeCallback(MVK_SCRIPT_FN(cCrowdManager::ResetWarning)));
}

void cCrowdManager::ResetWarning() { warningShown = 0; }

void cCrowdManager::State_Detected() {
    ClearCallbacks();
    owner.Fire();
}

// --- cAIBiker -----------------------------------------------------------------

void cAIBiker::OnEnterState() {
    // Runs again at each waypoint, because Callback_AtWaypoint re-enters State_Active, and so
    // restarts the polls. After Release the rider handle is empty and nothing is armed.
    if (!rider.IsValid()) return;
    if (rider.IsAlive()) {
        CheckDriveBy();
        CheckFall();
    }
    // A rider who died while the gang was busy with another's death (the
    // same frame) is still reported, in the next dispatch.
    OnDeathOrDone(rider, MakeCallback(MVK_SCRIPT_FN(cAIBiker::Callback_WhenDead)));
}

// loop picks the row in kGangStarts and kLoops, so it must be 0 to 2. If the bike cannot be
// created there is no rider either, and State_Active returns at once.
void cAIBiker::Setup(const ModelRequest& model, int32_t loop) {
    route = loop;
    waypoint = 0;
    mayFall = 0;
    bike = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    if (!bike.IsValid()) return;
    bike.SetCollisionMode(0);
    bike.SetColour(kBikerColour);
    bike.SetPosition(kGangStarts[static_cast<size_t>(route)]);
    bike.SetHeading(kStartHeading);
    bike.SetMode(kBikerMode);
    bike.SetDamagePercent(kBikerDamagePercent);
    bike.SetScriptByte(kTargetBehind);
    rider = creation::CreatePedInVehicle(kRiderType, bike, 0, kFirstPlayer, 0);
    if (rider.IsValid()) {
        rider.SetCollisionMode(0);
        rider.SetPalettes(kBikerPalette, kBikerPalette);
        rider.SetCashDrop(0);
        rider.SetPropEffect(false, kBikerPropEffect);
        rider.SetDamageMultiplier(kBikerDamagePercent);
        rider.SetDamagedBy(kDamagedByPlayerOnly);
        rider.SetScriptByte(kTargetFirst);
        rider.GiveWeapon(kBikerWeapon, -1, false);
        rider.SetWeaponSkill(kBikerWeaponBonus);
        rider.SetBurstLength(kBikerBurst);
        rider.SetAccuracy(kBikerAccuracy);
        rider.SetDropsWeapon(true);
        rider.SetDriveBy(true, false);
        rider.SetAIFlag(kBikerAIFlag);
    }
    bike.SetDriveSpeed(MphToSpeed(kBikerCruiseMph));
    bike.SetBikeRiderFallsOff(false);
}

void cAIBiker::State_Active() {
    if (!bike.IsValid()) return;
    const sFixedVector& target = kLoops[static_cast<size_t>(route)][static_cast<size_t>(waypoint)];
    bike.DriveToPosition(target, false, false, kLoopFlags, kDriveRange, kFixedOne);
    bike.OnNearPoint(target, kWaypointReach, MakeCallback(MVK_SCRIPT_FN(cAIBiker::Callback_AtWaypoint)));
}

void cAIBiker::Callback_AtWaypoint() {
    // From the last index, kLoopPoints - 1, the count goes back to 0 and the round starts over.
    waypoint = waypoint + 1 >= kLoopPoints ? 0 : waypoint + 1;
    SetState(MVK_SCRIPT_FN(cAIBiker::State_Active));
}

void cAIBiker::CheckDriveBy() {
    if (!IsUp(bike)) return;
    const sShortVector forward = bike.GetForwardVector();
    const sFixedVector toPlayer = Sub(Player().GetPosition(), bike.GetPosition());
    // A negative sum has its high bits set, so bit 43 serves as the sign while the sum stays below
    // 2^43 in size. With forward 4096 along y and the player 40960 raw units behind, the sum is
    // -167772160 and the bit is 1; with the player as far ahead it is 0.
    const int64_t dot = static_cast<int64_t>(forward.x) * toPlayer.x + static_cast<int64_t>(forward.y) * toPlayer.y +
                        static_cast<int64_t>(forward.z) * toPlayer.z;
    // Bit 43 of the sum: the player is behind the bike.
    bike.SetBikeSide(((static_cast<uint64_t>(dot) >> 43) & 1u) != 0);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAIBiker::CheckDriveBy)));
}

void cAIBiker::CheckFall() {
    // mayFall makes this one-way: once the rider may fall, re-entering the state at the next
    // waypoint does not start the health poll again.
    if (!IsUp(bike) || mayFall != 0) return;
    if (bike.GetHealth() <= kFallHealth) {
        mayFall = 1;
        bike.SetBikeRiderFallsOff(true);
        return;
    }
    WaitFrames(kFallCheckFrames, MakeCallback(MVK_SCRIPT_FN(cAIBiker::CheckFall)));
}

// The owner is told first because Release empties the rider handle, which is also what stops a
// second report. The gang may re-enter this biker's state or release it during that call; Release
// then drops whatever was armed and skips empty handles.
void cAIBiker::Callback_WhenDead() {
    if (!rider.IsValid()) return;
    owner.Fire();
    Release();
}

void cAIBiker::SetBlip(bool on) {
    if (on) {
        if (rider.IsValid()) blip = CreateMarkerOnEntity(rider, kBlipKind, kBlipPulse);
        return;
    }
    if (blip.IsValid()) blip.Clear();
}

void cAIBiker::Release() {
    ClearCallbacks();
    SetBlip(false);
    if (bike.IsValid()) {
        // Only a living bike still driven by this very rider is sent wandering. This must come
        // before the rider handle is reset, as the comparison needs it.
        if (bike.IsAlive() && rider.IsValid() && bike.GetDriver(false).Equals(rider)) {
            bike.SetBikeRiderFallsOff(false);
            bike.SetDriveSpeed(kWanderSpeed);
            bike.DriveWander(true, kLoopFlags, kFixedOne);
        }
        bike.Reset();
    }
    if (rider.IsValid()) {
        // A rider who has lost the bike runs from the player; one still seated is left to the
        // wandering drive.
        if (!rider.GetVehicle().IsValid()) rider.FleeFrom(Player(), 0);
        rider.Reset();
    }
}

// --- cAIGang ------------------------------------------------------------------

void cAIGang::OnEnterState() {
    // Every rider not yet reported, a dead one included.
    for (cAIBiker& biker : bikers) {
        // Release empties the handles of riders already reported, so they are passed over here.
        if (biker.rider.IsValid()) biker.owner = MakeCallback(MVK_SCRIPT_FN(cAIGang::Callback_WhenDead));
    }
}

void cAIGang::Setup(const ModelRequest& model) {
    for (size_t i = 0; i < bikers.size(); ++i) bikers[i].Setup(model, static_cast<int32_t>(i));
    // With 0 the first death would already satisfy deathCount >= requiredDeaths, so the owner sets
    // the real number after this call.
    requiredDeaths = 0;
    deathCount = 0;
}

bool cAIGang::HasLiveRider() const {
    for (const cAIBiker& biker : bikers) {
        if (IsUp(biker.rider)) return true;
    }
    return false;
}

void cAIGang::State_Running() {
    for (cAIBiker& biker : bikers) biker.SetState(MVK_SCRIPT_FN(cAIBiker::State_Active));
}

void cAIGang::Callback_WhenDead() {
    ++deathCount;
    // With requiredDeaths at 3, the first two deaths speed up the survivors and the third calls
    // the owner and stops the gang.
    if (deathCount >= requiredDeaths) {
        owner.Fire();
        SetState(MVK_SCRIPT_FN(cAIGang::State_Stopped));
        return;
    }
    for (cAIBiker& biker : bikers) {
        if (IsUp(biker.rider) && biker.bike.IsValid()) biker.bike.SetDriveSpeed(MphToSpeed(kChaseMph));
    }
    // Entering the state again renews the owner handles of the riders left and sends each biker on
    // to its current waypoint, which is not reset.
    SetState(MVK_SCRIPT_FN(cAIGang::State_Running));
}

void cAIGang::State_Stopped() {
    // Survivors are let go as well: those still riding wander off, and those on foot flee.
    for (cAIBiker& biker : bikers) biker.Release();
}

}  // namespace bikb01
