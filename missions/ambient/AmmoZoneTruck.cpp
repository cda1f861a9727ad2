/*
 * Runs the ammunition truck as a chain of states that wake on timers and events. Start loads the
 * model, CreateTruck puts truck and driver on the road, and WatchTruck, the hub, rebuilds the
 * event subscriptions from the current flags. Damage leads to flight and then Bail; the player
 * boarding leads to UpdateDelivery, the walk, the cut and the loot, with ReTryVanCutting looping
 * after a failed cut. Old callbacks are cleared on the way from state to state, so a stale wake-up
 * does not disturb the next one. ForceCleanup ends the event and frees the handler for another
 * truck.
 */
#include "missions/ambient/AmmoZoneTruck.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/core/GameStats.h"
#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/TruckDelivery.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/WorldProbes.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kAhead = 5 * kUnit;
constexpr int32_t kSpline = 0;
constexpr int32_t kNoDriver = -1;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kUnlimited = -1;
constexpr int32_t kDriverLaterSkill = 1820;
constexpr int32_t kDriverLaterBurst = 10;
constexpr int32_t kDriverDamage = 40;
constexpr int32_t kTruckMode = 2;
constexpr uint32_t kWanderFlags = 33;
constexpr uint32_t kFleeFlags = 0x20006021u;
constexpr int32_t kWanderSpeed = 6;
constexpr int32_t kFleeSpeed = 120;
constexpr int32_t kFleeingCategory = 0;
constexpr int32_t kBailedCategory = 2;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBlipFleeing = 0;
constexpr int32_t kBlipRoaming = 2;
constexpr uint8_t kBlipFleeingStyle = 1;
constexpr int32_t kDeliveryFrames = 30;
constexpr int32_t kBehindTruck = 5 * kUnit;
constexpr int32_t kBesideTruck = 5 * kUnit / 2;
constexpr uint32_t kWalkBehindFlags = 0x20000000u;
constexpr int32_t kWalkFrames = 70;
constexpr int32_t kFxFrames = 5;
constexpr int32_t kCutParam = 1;
constexpr int32_t kSparkCount = 5;
constexpr int32_t kSparkSpread = 2;
constexpr int32_t kSparkSpeedLow = 204;
constexpr int32_t kSparkSpeedEnd = 327;
constexpr int32_t kRestoreBlend = 15;
constexpr int32_t kCrateRaise = 6 * kUnit;
constexpr int32_t kCrateMass = kUnit / 10;
constexpr int32_t kCrateCollision = 1;
constexpr int32_t kCratePushBack = 30;
constexpr int32_t kCratePushUp = 5 * kUnit;
constexpr int32_t kCratePushLever = 10;
constexpr int32_t kCratePushRaise = 2 * kUnit;
constexpr int32_t kGoodiesFrames = 20;
constexpr int32_t kGoodiesRolls = 25;
constexpr int32_t kShrapnelCount = 8;
constexpr int32_t kStandBehind = 5 * kUnit + kUnit / 2;
constexpr int32_t kStandTolerance = kUnit;
constexpr int32_t kStandNear = 4 * kUnit;
constexpr int32_t kStandMarkerRadius = 3 * kUnit;
constexpr int32_t kStandMarkerKind = 2;
constexpr int32_t kStandMarkerColour = 7;
constexpr int32_t kLookAgainFrames = 30;
constexpr int32_t kReCutFrames = 10;
constexpr int32_t kFacingTolerance = 60;
constexpr int32_t kFacingWrap = 300;

// Touch x in 4.12 screen pixels: 75 to 196 pixels.
constexpr int32_t kTouchLow = 307200;
constexpr int32_t kTouchHigh = 802816;
// The clamped range is 802816 - 307200 = 495616, and 495616 / 121 is exactly 4096, so the full
// touch width becomes one unit before kTouchScale widens it to three.
constexpr int32_t kTouchStep = 121;
constexpr int32_t kTouchScale = 3;
constexpr int32_t kTouchBias = 7987;

// lastRoll is the highest roll the row covers, inclusive, so rows must stay in ascending order.
// The first row takes rolls 0 to 11, 12 chances of 25; the next takes 12 to 15.
struct sGoodiesRow {
    int32_t lastRoll;
    sAmmoTruckGoodies goodies;
};
constexpr std::array<sGoodiesRow, 8> kGoodies{{
    {11, {10, 150}},
    {15, {12, 20}},
    {19, {15, 150}},
    {20, {19, 5}},
    {21, {9, 85}},
    {22, {18, 200}},
    {23, {17, 100}},
    {24, {7, 85}},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// Plain multiplication without a fixed-point shift: a whole-number scale keeps the result in 4.12,
// while a 4.12 scale leaves a product the caller must divide by kUnit.
sFixedVector Scaled(const sShortVector& v, int32_t scale) {
    return {v.x * scale, v.y * scale, v.z * scale};
}

}  // namespace

// The first row whose lastRoll reaches the roll wins: 13 passes over 11, stops at 15 and gives
// kind 12 with amount 20. A roll above 24 falls back to the last row.
sAmmoTruckGoodies AmmoTruckGoodiesForRoll(int32_t roll) {
    for (const sGoodiesRow& row : kGoodies) {
        if (roll <= row.lastRoll) return row.goodies;
    }
    return kGoodies.back().goodies;
}

// A touch in the middle, 555008, gives 247808 / 121 = 2048, times 3 is 6144, less 7987 is -1843,
// about 0.45 units to the negative side. The division comes first and keeps the numbers small.
int32_t AmmoTruckSparkOffset(int32_t touchX) {
    const int32_t x = std::clamp(touchX, kTouchLow, kTouchHigh);
    return (x - kTouchLow) / kTouchStep * kTouchScale - kTouchBias;
}

cAmmoZoneTruck::~cAmmoZoneTruck() {
    mDeliveryMarker.Clear();
    mBlip.Clear();
    mCrate.Reset();
    mGoodsPickup.Reset();
    mModel.Release();
    mTruck.Reset();
}

void cAmmoZoneTruck::Start() {
    // Set before the model is in, so the handler counts this truck as active while it is still
    // loading.
    mActive = 1;
    mPlayerInTruck = 0;
    mModel.Request(kTruckModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::CreateTruck)));
    // -1 means no countdown is running: WatchTruck then watches the plain distance, and
    // CleanupTest drops the truck instead of keeping it.
    mOffScreenCountdown = -1;
}

bool cAmmoZoneTruck::PlayerSitsInTruck() const {
    // Validity is tested first so that an empty truck handle is never compared with the player's
    // own vehicle handle.
    return mTruck.IsValid() && Player().GetVehicle().Equals(mTruck);
}

void cAmmoZoneTruck::OnTrucksDisabled() {
    if (mActive == 0 || PlayerSitsInTruck()) return;
    ClearCallbacks();
    CleanupTest();
}

void cAmmoZoneTruck::CreateTruck() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    sFixedVector position{};
    int32_t heading = 0;
    // The search starts 5 units ahead of the player and is repeated from his new position every
    // kRetryFrames until a place is found.
    if (!FindVehicleSpawnPoint(player.GetOffsetPosition({0, kAhead, 0}), player.GetHeading(), position, heading,
                               kPlayer, kSpline)) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::CreateTruck)));
        return;
    }
    if (mModel.IsLoaded()) mTruck.Assign(creation::CreateVehicle(mModel, kPlayer, kNoDriver, 0));
    if (!mTruck.IsValid()) {
        // With the countdown still at -1 the clean-up test always drops, so a failed creation ends
        // the event and releases the model.
        SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::Cleanup));
        return;
    }
    mTruck.SetPosition(position);
    mTruck.SetHeading(heading);
    mTruck.SetMoverBit0Inverse(1);
    mTruck.SetMode(kTruckMode);
    if (!mDriver.Create(kDriverType, mTruck, kDriverSeat)) {
        SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::Cleanup));
        return;
    }
    mDriver.Arm(kDriverWeapon, kUnlimited, kDriverLaterSkill, kDriverLaterBurst, kDriverDamage);
    // The truck does the driving; without this his routine would take him
    // out whenever it stands or to a bench or a door near by, and his
    // leaving it would read as a bail: he would come at the player with
    // his gun unprovoked.
    mDriver.GetPed().SetStaysSeated(true);
    // Locked until Bail opens them, so that the player's way into the truck leads through driving
    // the driver out.
    mTruck.SetDoorsLocked(true);
    mTruck.DriveWander(true, kWanderFlags, kUnit);
    mTruck.SetDriveSpeed(kWanderSpeed);
    // Both flags may be left over from an earlier truck. SetBlip reads mFleeing and WatchTruck
    // reads mBailed, so they are cleared before either call.
    mFleeing = 0;
    mBailed = 0;
    SetBlip(true);
    WatchTruck();
}

// The marker is rebuilt from nothing each time, with its look taken from mFleeing; a caller
// changing that flag must do so before calling.
void cAmmoZoneTruck::SetBlip(bool on) {
    mBlip.Clear();
    if (!on || !mTruck.IsValid()) return;
    mBlip = CreateMarkerOnEntity(mTruck, kBlipKind, 1);
    ConfigureMarker(mBlip, kBlipColour, mFleeing != 0 ? kBlipFleeing : kBlipRoaming, kFixedOne, 0);
    if (mFleeing != 0) mBlip.SetChevronFlag(kBlipFleeingStyle);
}

// Drops the subscriptions and arms those that fit the flags, so a state changes its flags first
// and calls this last. A state needing further events adds them after the call, since the clearing
// here would remove them.
void cAmmoZoneTruck::WatchTruck() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    const sCallbackHandle force = MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::ForceCleanup));
    const sCallbackHandle cleanup = MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::Cleanup));
    player.OnDeath(force);
    player.OnBusted(force);
    if (!mTruck.IsValid()) {
        // Removed by the world: nothing is left to watch.
        SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::ForceCleanup));
        return;
    }
    // One of two ways to lose the truck: before the flight a single distance event is enough,
    // afterwards the frame count gives the player time to catch up.
    if (mOffScreenCountdown == -1) {
        mTruck.OnFarFromEntity(player, kAwayDistance, cleanup);
    } else {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::OffScreenCountDown)));
    }
    // This cannot loop with CleanupTest, which drops a dead or sunken truck and does not call back
    // here.
    if (!mTruck.IsAlive() || mTruck.IsInWater()) {
        CleanupTest();
        return;
    }
    mTruck.OnDeath(cleanup);
    mTruck.OnInWater(cleanup);
    // While the driver holds the truck, damage and his exit matter; once he has bailed, the
    // player's boarding or leaving takes their place.
    if (mBailed == 0) {
        mTruck.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::Damaged)));
        mDriver.GetPed().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::Bail)));
        return;
    }
    if (mPlayerInTruck != 0) {
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::PlayerOutOfVehicle)));
    } else {
        player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::CheckForAmmuDel)));
    }
}

void cAmmoZoneTruck::CleanupTest() {
    ClearCallbacks();
    // The truck survives only with a countdown running, alive, out of the water and without the
    // player aboard.
    const bool drop = PlayerSitsInTruck() || mOffScreenCountdown == -1 || !mTruck.IsValid() || !mTruck.IsAlive() ||
                      mTruck.IsInWater();
    if (drop) {
        SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::ForceCleanup));
    } else {
        WatchTruck();
    }
}

void cAmmoZoneTruck::Cleanup() { CleanupTest(); }

void cAmmoZoneTruck::ForceCleanup() {
    ClearCallbacks();
    if (mActive != 0) {
        mTruck.Reset();
        // mPlayerInTruck is read here and again for the mission flag below, so it is zeroed only
        // after both. Clearing it earlier would leave the route or the busy state standing.
        if (mPlayerInTruck != 0) ClearGpsRoute(true);
        mModel.Release();
        // Undoes the order given in CreateTruck while the driver's handle is still held.
        if (mDriver.GetPed().IsValid()) mDriver.GetPed().SetStaysSeated(false);
        mDriver.Release();
        mGoodsPickup.Reset();
        mCrate.Reset();
        mBlip.Clear();
    }
    if (mPlayerInTruck != 0) SetMissionBusy(false);
    mPlayerInTruck = 0;
    mDeliveryMarker.Clear();
    mActive = 0;
}

// Being within 120 units refills the count to 150. Beyond that it loses one a frame: 151 frames in
// a row take it from 150 to -1, and the next call hands the truck to CleanupTest.
void cAmmoZoneTruck::OffScreenCountDown() {
    if (mOffScreenCountdown == -1) {
        CleanupTest();
        return;
    }
    if (mTruck.IsValid() && IsWithinDistance(mTruck.GetPosition(), Player().GetPosition(), kAwayDistance)) {
        mOffScreenCountdown = kOffScreenFrames;
    } else {
        --mOffScreenCountdown;
    }
    // Only the count is re-armed: the truck's and the player's watches
    // stay as they are, so that an event posted this frame is not lost to
    // a fresh subscription.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::OffScreenCountDown)));
}

// The first hit only starts the flight, whatever health is left, and begins the countdown. From
// the next hit on, health of 119 or less makes the driver bail; above that the truck is just
// watched again.
void cAmmoZoneTruck::Damaged() {
    if (mFleeing == 0) {
        mFleeing = 1;
        mOffScreenCountdown = kOffScreenFrames;
        mTruck.DriveWander(true, kFleeFlags, kUnit);
        mTruck.SetDriveSpeed(kFleeSpeed);
        SetBlip(true);
        mTruck.SetScriptByte(kFleeingCategory);
    } else if (mTruck.GetHealth() <= kBailHealth) {
        SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::Bail));
        return;
    }
    WatchTruck();
}

// Reached from Damaged or from the driver's own exit event. mBailed has to be set before
// WatchTruck, which then listens for the player boarding instead of for more damage.
void cAmmoZoneTruck::Bail() {
    if (mDriver.GetPed().IsValid()) mDriver.GetPed().SetStaysSeated(false);
    mDriver.SetState(MVK_SCRIPT_FN(cLightWeightCombatant::Attack));
    mBailed = 1;
    mTruck.SetDoorsLocked(false);
    mTruck.SetScriptByte(kBailedCategory);
    WatchTruck();
}

void cAmmoZoneTruck::CheckForAmmuDel() {
    ClearCallbacks();
    // The event fires for whatever vehicle the player enters; any other than this truck just puts
    // the watch back.
    if (!PlayerSitsInTruck()) {
        WatchTruck();
        return;
    }
    mHelpCounter = 0;
    AnnounceTruckTaken();
    // Set before UpdateDelivery runs, because its WatchTruck call picks the exit watch by this
    // flag.
    mPlayerInTruck = 1;
    SetMissionBusy(true);
    SetBlip(false);
    SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::UpdateDelivery));
}

// Takes back what CheckForAmmuDel set up: route, busy state and hidden blip. WatchTruck's clearing
// also stops the delivery timer, and boarding again starts the delivery anew.
void cAmmoZoneTruck::PlayerOutOfVehicle() {
    mDeliveryMarker.Clear();
    if (mPlayerInTruck != 0) {
        ClearGpsRoute(true);
        SetMissionBusy(false);
        mPlayerInTruck = 0;
        SetBlip(true);
    }
    WatchTruck();
}

void cAmmoZoneTruck::UpdateDelivery() {
    // Comes first because it clears the callbacks: the near-point watch and the timer armed below
    // would be lost if it ran after them. This is also why both are armed anew on each round.
    WatchTruck();
    // Once the event has ended, no marker, route point or timer may be added to it.
    if (!IsActive()) return;
    TickTruckDeliveryHelp(mHelpCounter);
    // The refresh comes before OnNearPoint because nothing else in this class gives mDeliveryPoint
    // a value.
    RefreshTruckDeliveryMarker(mDeliveryMarker, mDeliveryPoint);
    Player().OnNearPoint(mDeliveryPoint, kTruckDeliveryRadius,
                         MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::GetIntoPosition)));
    UpdateSafehouseMarkers(true, 0);
    WaitFrames(kDeliveryFrames, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::UpdateDelivery)));
}

void cAmmoZoneTruck::GetIntoPosition() {
    ClearCallbacks();
    // Out of the truck for the cut: the truck is no longer driven, and the
    // side activity ends here, so that a truck kept after the cut leaves
    // no mark behind to block the launch points.
    SetBlip(false);
    mTruck.SetImmovable(true);
    // Control stays taken through the walk and the cut; SpawnBox gives it back, or DoVanCutting
    // does when the game will not start.
    TakePlayerControl(1, 0);
    mDeliveryMarker.Clear();
    ClearGpsRoute(true);
    if (mPlayerInTruck != 0) SetMissionBusy(false);
    mPlayerInTruck = 0;
    const ScriptPlayer& player = Player();
    // He is set down 2.5 units to the side, clear of the body, and then walks to a point 5 units
    // behind the truck.
    player.WarpOutOfVehicleTo(mTruck.GetOffsetPosition({-kBesideTruck, 0, 0}), 1, 1);
    player.GoToOnFoot(mTruck.GetOffsetPosition({0, -kBehindTruck, 0}), kWalkBehindFlags);
    // The cut follows after 70 frames by the clock, whether or not he has arrived.
    WaitFrames(kWalkFrames, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::DoVanCutting)));
}

sFixedVector cAmmoZoneTruck::StandPoint() const { return mTruck.GetOffsetPosition({0, -kStandBehind, 0}); }

void cAmmoZoneTruck::DoVanCutting() {
    ClearCallbacks();
    mTruck.SetDoorsLocked(true);
    TakePlayerControl(1, 0);
    // GetIntoPosition has cleared the blip, so a valid one here is the stand marker of a repeated
    // cut.
    if (mBlip.IsValid()) {
        mTruck.SetImmovable(false);
        mBlip.Clear();
    }
    const ScriptPlayer& player = Player();
    player.TurnToFaceEntity(mTruck);
    // The cutting app raises its own mini-game flag as it opens.
    if (player.StartVanCuttingGame(MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::SpawnBox)), kCutParam)) {
        WaitFrames(kFxFrames, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::DoFX)));
        return;
    }
    // Refused (the player died or was taken on the way behind the truck):
    // no end would come; the control goes back and the truck is watched as
    // after a failed cut.
    RestorePlayerControl(kRestoreBlend, 1);
    SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::ReTryVanCutting));
}

// Repeats every 5 frames and clears no callbacks itself; SpawnBox's clearing ends it. Without a
// touch a round draws nothing but still arms the next.
void cAmmoZoneTruck::DoFX() {
    if (IsTouchActive() && mTruck.IsValid()) {
        const int32_t side = AmmoTruckSparkOffset(GetTouchPosition().x);
        const sFixedVector point = mTruck.GetOffsetPosition({side, -kBehindTruck, 0});
        int32_t low = kSparkSpeedLow;
        int32_t high = kSparkSpeedEnd;
        const int32_t speed = RandomIntSorted(low, high);
        // Back out of the cut towards the player: the truck's forward
        // vector reversed, at the drawn speed.
        const sFixedVector direction = Scaled(mTruck.GetForwardVector(), -speed);
        // Both factors are scaled: a forward part of 4096 at speed 300 gives -1228800, and
        // dividing by kUnit brings it back to -300.
        creation::CreateSparks(point, {direction.x / kUnit, direction.y / kUnit, direction.z / kUnit}, kSparkCount,
                     kSparkSpread);
    }
    WaitFrames(kFxFrames, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::DoFX)));
}

void cAmmoZoneTruck::SpawnBox() {
    const bool passed = IsMiniGamePassed();
    ClearCallbacks();
    // Given back before the result is judged, so a failed cut returns control as well.
    RestorePlayerControl(kRestoreBlend, 1);
    if (!passed || !mTruck.IsValid()) {
        SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::ReTryVanCutting));
        return;
    }
    sFixedVector at = mTruck.GetOffsetPosition({0, -kBehindTruck, 0});
    // The height is counted from the ground under the truck, 6 units up, replacing the height of
    // the point behind it.
    at.z = GetGroundHeight(mTruck.GetPosition()) + kCrateRaise;
    mCrate.Assign(creation::CreateDynamicProp(kCrateClass, kPlayer));
    if (mCrate.IsValid()) {
        mCrate.SetPosition(at);
        mCrate.SetMass(kCrateMass);
        mCrate.SetCollisionMode(kCrateCollision);
        const sShortVector forward = mTruck.GetForwardVector();
        const sFixedVector push{forward.x * -kCratePushBack, forward.y * -kCratePushBack, kCratePushUp};
        const sFixedVector lever = Scaled(forward, kCratePushLever);
        // The push is 30 units backwards and 5 up, applied 10 units forward of the crate and 2
        // above it, so off its centre.
        mCrate.ApplyImpulse({at.x + lever.x, at.y + lever.y, at.z + lever.z + kCratePushRaise}, push);
    }
    // Counted for the passed cut even if no crate could be made; SpawnGoodies then uses the point
    // behind the truck.
    GameStats().AddTruckRobbed();
    WaitFrames(kGoodiesFrames, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::SpawnGoodies)));
}

void cAmmoZoneTruck::SpawnGoodies() {
    ClearCallbacks();
    const sAmmoTruckGoodies goodies = AmmoTruckGoodiesForRoll(RandomInt(0, kGoodiesRolls));
    // The position must be read before the crate is deleted on the next line, as shrapnel and
    // pickup both appear there.
    sFixedVector at = mCrate.IsValid() ? mCrate.GetPosition() : mTruck.GetOffsetPosition({0, -kBehindTruck, 0});
    mCrate.Delete(0);
    creation::CreateShrapnel(at, {kUnit, kUnit, kUnit}, kShrapnelKind, kShrapnelCount);
    if (mTruck.IsValid()) at.z = GetGroundHeight(mTruck.GetPosition());
    Pickup made = creation::CreatePickup(goodies.pickupKind, at, goodies.amount, 0, kPickupFrames);
    // The pickup is the world's from here on.
    made.Reset();
    CleanupTest();
}

// Offers another cut. With no marker up, it waits until the player has moved 4 units from the
// stand point, then marks it; with the marker up, his return leads to CheckForReCut. After a
// failed cut he is about half a unit from that point, so he has to step away first.
void cAmmoZoneTruck::ReTryVanCutting() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    if (!mTruck.IsValid()) {
        SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::ForceCleanup));
        return;
    }
    mTruck.OnFarFromEntity(player, kAwayDistance, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::Cleanup)));
    if (!mTruck.IsAlive()) {
        CleanupTest();
        return;
    }
    mTruck.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::Cleanup)));
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::ForceCleanup)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::ForceCleanup)));
    const sFixedVector stand = StandPoint();
    const sCallbackHandle recut = MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::CheckForReCut));
    if (mBlip.IsValid()) {
        // The extra unit of tolerance makes this 4 units, so a player already standing there is
        // checked directly without waiting for a near-point event.
        if (IsWithinDistance(player.GetPosition(), stand, kStandMarkerRadius + kStandTolerance)) {
            SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::CheckForReCut));
            return;
        }
        player.OnNearPoint(stand, kStandMarkerRadius, recut);
        return;
    }
    if (IsWithinDistance(player.GetPosition(), stand, kStandNear)) {
        WaitFrames(kLookAgainFrames, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::ReTryVanCutting)));
        return;
    }
    // mBlip is free for this use since the truck's own blip was cleared before the cut.
    mBlip = CreateMarkerAtPosition(stand, kStandMarkerKind, 0);
    mBlip.SetRadius(kStandMarkerRadius);
    ConfigureMarker(mBlip, kStandMarkerColour, 0, kFixedOne, 0);
    player.OnNearPoint(stand, kStandMarkerRadius, recut);
}

void cAmmoZoneTruck::CheckForReCut() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    // Headings wrap round, so a large difference can also mean nearly the same direction: 350
    // against 10 is 340 apart and passes as above 300, while 100 against 0 fails both tests.
    int32_t apart = player.GetHeading() - mTruck.GetHeading();
    if (apart < 0) apart = -apart;
    // Ped::IsParam855Clear stands for "on foot and free to act": a player
    // in a vehicle or in the middle of a task cannot start the cut.
    const bool facing = apart < kFacingTolerance || apart > kFacingWrap;
    if (!facing || player.GetVehicle().IsValid() || !player.HasControl()) {
        // With the marker up and the player still close, ReTryVanCutting comes straight back, so
        // his stance is tested about every 10 frames until he faces the truck or leaves.
        WaitFrames(kReCutFrames, MakeCallback(MVK_SCRIPT_FN(cAmmoZoneTruck::ReTryVanCutting)));
        return;
    }
    player.TurnToFaceEntity(mTruck);
    SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::DoVanCutting));
}
