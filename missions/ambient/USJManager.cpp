/*
 * Runs one billboard jump at a time as a loop of script states. Scan polls the trigger points
 * until the player nears one, OnNear builds its props, and Watch waits for him to leave or smash
 * the billboard while WatchCamera polls for a take-off. A smash runs through OnSmashed, Freeze and
 * Reward, then returns to Watch, or to Scan by way of Leave. mCurrent and mLastSmashed together
 * decide which props are built and which jump a smash counts for. Scan, Watch and the smash states
 * clear the callbacks on entry, so each must set up again whatever it still needs.
 */
#include "missions/ambient/USJManager.h"

#include <cstddef>

#include "engine/core/AreaPrimitive.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudTextBoxes.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
// The product comes first to keep the half unit: 3 / 2 in integers would already be 1.
constexpr int32_t kAreaLift = 3 * kUnit / 2;
constexpr int32_t kAreaRadius = 6 * kUnit;
constexpr int32_t kAreaOffset = 6 * kUnit;
constexpr int32_t kAreaHalfSide = 2 * kUnit;
constexpr int32_t kSmashVolume = 127;
constexpr int32_t kSmashRange = 50;

struct sJumpRow {
    int32_t bx;
    int32_t by;
    int32_t bz;
    int32_t heading;
    int32_t tx;
    int32_t ty;
    int32_t tz;
};

// Hundredths of a unit. Rows 0, 1, 2 and 29 are the city map's; the others
// are this city's own, each ramp written on the sample city's plan as
// "jump-<n>" with its billboard 30 units on, the way heading 90 faces.
// clang-format off
constexpr std::array<sJumpRow, cUSJManager::kJumpCount> kRows{{
    {-88131, -51173, 250, 90, -81893, -50922, 0},  // 0
    {7850, 70000, 0, 180, 7803, 68043, 0},  // 1
    {96500, -33000, 0, -120, 91085, -32560, 0},  // 2
    {177000, -36000, 200, 90, 180000, -36000, 0},  // 3
    {207000, -6000, 200, 90, 210000, -6000, 0},  // 4
    {159000, 54000, 200, 90, 162000, 54000, 0},  // 5
    {-17030, 22254, 200, 90, -14030, 22254, 0},  // 6
    {3697, 13765, 200, 90, 6697, 13765, 0},  // 7
    {-149336, 99732, 200, 90, -146336, 99732, 0},  // 8
    {-195981, -119444, 200, 90, -192981, -119444, 0},  // 9
    {-135125, -95730, 200, 90, -132125, -95730, 0},  // 10
    {-28579, -82575, 200, 90, -25579, -82575, 0},  // 11
    {-17016, 164391, 200, 90, -14016, 164391, 0},  // 12
    {-198754, 119779, 200, 90, -195754, 119779, 0},  // 13
    {-119048, 91433, 200, 90, -116048, 91433, 0},  // 14
    {-130704, -37449, 200, 90, -127704, -37449, 0},  // 15
    {-121031, 27827, 200, 90, -118031, 27827, 0},  // 16
    {-189622, 14480, 200, 90, -186622, 14480, 0},  // 17
    {-18048, 48611, 200, 90, -15048, 48611, 0},  // 18
    {-111715, -87482, 200, 90, -108715, -87482, 0},  // 19
    {-84634, -88253, 200, 90, -81634, -88253, 0},  // 20
    {-114009, -159404, 200, 90, -111009, -159404, 0},  // 21
    {90220, -27597, 200, 90, 93220, -27597, 0},  // 22
    {-8530, 71487, 200, 90, -5530, 71487, 0},  // 23
    {-156509, 118723, 200, 90, -153509, 118723, 0},  // 24
    {-139521, 33047, 200, 90, -136521, 33047, 0},  // 25
    {-181009, 122479, 200, 90, -178009, 122479, 0},  // 26
    {-31490, 146463, 200, 90, -28490, 146463, 0},  // 27
    {-53549, 44573, 200, 90, -50549, 44573, 0},  // 28
    {-41857, 123147, 1000, 90, -41879, 123141, 1000},  // 29
}};
// clang-format on

constexpr int32_t FromHundredths(int32_t h) {
    // Rounds to the nearest step, the same way on both sides of zero. With 4096 steps to the unit,
    // -17030 becomes -(69754930 / 100) = -697549, where plain truncation would give -697548.
    return h >= 0 ? (h * kUnit + 50) / 100 : -((-h * kUnit + 50) / 100);
}

// Runs at compile time, so a coordinate too large for the 32-bit product stops the build. A row
// missing from the table would be filled with zeros and put a jump at the origin.
constexpr std::array<sStuntJump, cUSJManager::kJumpCount> BuildJumps() {
    std::array<sStuntJump, cUSJManager::kJumpCount> jumps{};
    for (size_t n = 0; n < jumps.size(); ++n) {
        const sJumpRow& row = kRows[n];
        jumps[n] = {{FromHundredths(row.bx), FromHundredths(row.by), FromHundredths(row.bz)},
                    row.heading,
                    {FromHundredths(row.tx), FromHundredths(row.ty), FromHundredths(row.tz)}};
    }
    return jumps;
}

constexpr std::array<sStuntJump, cUSJManager::kJumpCount> kJumps = BuildJumps();

// Keeps the table's order, because OnNear takes a trigger point's id as the jump number.
constexpr std::array<sFixedVector, cUSJManager::kJumpCount> BuildPoints() {
    std::array<sFixedVector, cUSJManager::kJumpCount> points{};
    for (size_t n = 0; n < points.size(); ++n) points[n] = kJumps[n].billboard;
    return points;
}

constexpr std::array<sFixedVector, cUSJManager::kJumpCount> kBillboardPoints = BuildPoints();

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Needs 64 bits: at 4096 steps to the unit, 12 units is 49152, whose square of 2415919104 no
// longer fits an int32_t.
int64_t Squared(int64_t dx, int64_t dy) { return dx * dx + dy * dy; }

const uint16_t* CountText(int32_t count) {
    const std::array<int32_t, 1> values{count};
    return FormatText(cUSJManager::kCountText, values);
}

}  // namespace

// A number out of range gives jump 0, so the reference can be used in any case; the result does
// not show that the number was bad.
const sStuntJump& cUSJManager::Jump(int32_t jump) {
    if (jump < 0 || jump >= kJumpCount) jump = 0;
    return kJumps[static_cast<size_t>(jump)];
}

bool cUSJManager::IsJumpDone(int32_t jump) const {
    return jump >= 0 && jump < kJumpCount && mJumpDone[static_cast<size_t>(jump)] != 0;
}

// A number out of range is ignored, just as IsJumpDone answers false for one.
void cUSJManager::SetJumpDone(int32_t jump, bool done) {
    if (jump >= 0 && jump < kJumpCount) mJumpDone[static_cast<size_t>(jump)] = done ? 1 : 0;
}

int32_t cUSJManager::CountDone() const {
    int32_t count = 0;
    for (const uint8_t done : mJumpDone) count += done != 0 ? 1 : 0;
    return count;
}

// Leaves the done marks as they are, so jumps already counted are not rewarded again. Clearing
// mLastSmashed means no billboard is first built broken.
void cUSJManager::Start() {
    mTriggers.Setup(kBillboardPoints, kTriggerRadius, kJumpCount);
    mCurrent = kNoJump;
    mCameraLocked = 0;
    mLastSmashed = kNoneSmashed;
    SetState(MVK_SCRIPT_FN(cUSJManager::Scan));
}

// Measures on the ground plane only, so height makes no difference, and a player exactly at the
// radius counts as within.
bool cUSJManager::IsPlayerWithin(const sFixedVector& position, int32_t radius) const {
    const sFixedVector at = Player().GetPosition();
    return Squared(static_cast<int64_t>(at.x) - position.x, static_cast<int64_t>(at.y) - position.y) <=
           static_cast<int64_t>(radius) * radius;
}

void cUSJManager::Scan() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cUSJManager::Scan).name);
    // Set first: a jump come near enters its watch from the update below,
    // which kills this wait.
    WaitFrames(kScanFrames, MakeCallback(MVK_SCRIPT_FN(cUSJManager::Scan)));
    // The wait is already set, so scanning goes on by itself once the player is valid and alive
    // again.
    if (!Player().IsValid() || !Player().IsAlive()) return;
    mTriggers.SetEnterHandle(MakeCallback(MVK_SCRIPT_FN(cUSJManager::OnNear)));
    mTriggers.Update();
}

void cUSJManager::OnNear() {
    const ProximityTriggerList::sPoint* point = mTriggers.CurrentPoint();
    if (point == nullptr) return;
    const int32_t jump = point->id;
    // Handled: it fires again at a later scan while the player stays near.
    mTriggers.Restore(point->id);
    // Leave resets mCurrent, so the jump just left passes this test when the player comes back.
    if (jump == mCurrent || jump >= kJumpCount) return;
    BuildBillboard(jump, kJumps[static_cast<size_t>(jump)].billboard);
    SetState(MVK_SCRIPT_FN(cUSJManager::Watch));
}

// Can be called with nothing built, as happens when Watch finds no billboard and goes straight to
// Leave.
void cUSJManager::DeleteBuilt() {
    if (mCollision.IsValid()) mCollision.Delete(0);
    mCollision.Reset();
    if (mBuried.IsValid()) mBuried.Delete(0);
    mBuried.Reset();
    if (mBillboard.IsValid()) mBillboard.Delete(0);
    mBillboard.Reset();
}

// Replaces the billboard and its collision but not the buried prop, which stays until DeleteBuilt.
// OnSmashed also calls this, to swap an intact billboard for the broken one in place.
void cUSJManager::BuildBillboard(int32_t jump, const sFixedVector& position) {
    const int32_t heading = kJumps[static_cast<size_t>(jump)].heading;
    if (mCollision.IsValid()) mCollision.Delete(0);
    mCollision.Reset();
    if (mBillboard.IsValid()) mBillboard.Delete(0);
    mBillboard.Reset();
    // Only the latest smash is shown broken. After jump 4 and then jump 7 are smashed, jump 4 is
    // next built with the done billboard.
    const bool smashed = jump == mLastSmashed;
    if (smashed) {
        mBillboard = creation::CreateDynamicProp(kSmashedClass, 0);
    } else {
        mBillboard = creation::CreateDynamicProp(IsJumpDone(jump) ? kDoneBillboardClass : kBillboardClass, 0);
        if (!mBuried.IsValid()) {
            mBuried = creation::CreateDynamicProp(kSmashedClass, 0);
            mBuried.SetPosition({position.x, position.y, position.z - kBuriedDepth});
        }
    }
    mBillboard.SetPosition(position);
    mBillboard.SetHeading(heading);
    mBillboard.SetMass(0);
    mBillboard.SetProofs(true, true, true, true, true, true, true, true, true);
    // The collision takes the ordinary billboard class for the done and smashed kinds too.
    mCollision = creation::CreatePhysicalFromProp(position, heading, kBillboardClass, 0);
    if (smashed) {
        mBillboard.SetCollisionMode(1);
    } else {
        // Skipped for a smashed billboard: on a return to it mCurrent stays kNoJump, and during a
        // smash it keeps the jump being smashed.
        mCurrent = jump;
        BuildAreas(position);
    }
}

// Kept for the jump's life; the manager itself reads none of them.
void cUSJManager::BuildAreas(const sFixedVector& position) {
    const sFixedVector up{position.x, position.y, position.z + kAreaLift};
    mAreas[0].SetPrimitive(sAreaPrimitive::MakeCircle(up.x, up.y, kAreaRadius));
    // The boxes' centres lie six units to either side along y, whatever the jump's heading.
    mAreas[1].SetPrimitive(sAreaPrimitive::MakeBox({up.x, up.y - kAreaOffset, up.z}, kAreaHalfSide, kAreaHalfSide));
    mAreas[2].SetPrimitive(sAreaPrimitive::MakeBox({up.x, up.y + kAreaOffset, up.z}, kAreaHalfSide, kAreaHalfSide));
}

// Entered from OnNear for a new billboard and from Reward after a smash, so it sets every handle
// afresh.
void cUSJManager::Watch() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cUSJManager::Watch).name);
    if (mVehicle.IsValid()) {
        mVehicle.SetProofs(false, false, false, false, false, false, false, false, false);
        mVehicle.Reset();
    }
    if (!mBillboard.IsValid()) {
        // Nothing was built: the jump cannot be watched.
        Leave();
        return;
    }
    const ScriptPlayer& player = Player();
    player.OnFarFromEntity(mBillboard, kLeaveDistance, MakeCallback(MVK_SCRIPT_FN(cUSJManager::Leave)));
    player.OnStuntJump(MakeCallback(MVK_SCRIPT_FN(cUSJManager::OnSmashed)));
    // Left out for the last smashed jump, whose prop was given mode 1 when it was built.
    if (mCurrent != kNoJump && mCurrent != mLastSmashed) mBillboard.SetCollisionMode(0);
    WaitFrames(kCameraFrames, MakeCallback(MVK_SCRIPT_FN(cUSJManager::WatchCamera)));
}

// Each test must hold for the stunt camera to start or to stay: enough speed, the camera close by
// on the ground plane, the vehicle clear of the ground, and no road node near.
bool cUSJManager::CameraMayStay(const Vehicle& vehicle) const {
    if (!vehicle.IsValid() || vehicle.GetSpeed() <= kMinSpeed) return false;
    const sFixedVector at = vehicle.GetPosition();
    const sFixedVector camera = GetCameraPosition(GetPlayer(0));
    if (Squared(static_cast<int64_t>(camera.x) - at.x, static_cast<int64_t>(camera.y) - at.y) >=
        static_cast<int64_t>(kCameraReach) * kCameraReach)
        return false;
    // The probe starts one unit above the vehicle's own position.
    const int32_t ground = GetGroundHeight({at.x, at.y, at.z + kUnit});
    if (at.z - ground <= kAirborneGap) return false;
    return !vehicle.IsNearRoadNode();
}

void cUSJManager::UnlockCamera() {
    SetPlayerInputLocked(GetPlayer(0), false, 0);
    RestoreGameCamera(GetPlayer(0), 1, 0, 0, 1);
    mCameraLocked = 0;
}

// Polls again by its own wait on every path, until a state that clears the callbacks ends it.
void cUSJManager::WatchCamera() {
    // The watch's leave and smash handles stay: this step only adds its own.
    const ScriptPlayer& player = Player();
    const Vehicle vehicle = player.GetVehicle();
    if (!CameraMayStay(vehicle)) {
        if (mCameraLocked != 0) UnlockCamera();
        WaitFrames(kCameraFrames, MakeCallback(MVK_SCRIPT_FN(cUSJManager::WatchCamera)));
        return;
    }
    // Back at a billboard already shown broken there is no current jump, so the camera is not
    // taken.
    if (mCurrent != kNoJump && mCameraLocked == 0) {
        const sStuntJump& jump = kJumps[static_cast<size_t>(mCurrent)];
        const sFixedVector at = vehicle.GetPosition();
        const sFixedVector move = vehicle.GetVelocity();
        const int64_t reach = kTakeOffReach + kTakeOffTolerance;
        const bool overTakeOff =
            Squared(static_cast<int64_t>(at.x) - jump.takeOff.x, static_cast<int64_t>(at.y) - jump.takeOff.y) <=
            reach * reach;
        const int64_t toX = static_cast<int64_t>(jump.billboard.x) - at.x;
        const int64_t toY = static_cast<int64_t>(jump.billboard.y) - at.y;
        const bool moving = Squared(move.x, move.y) > kMinMoveLength * kMinMoveLength;
        // The dot product is positive only when the vehicle heads towards the billboard. For jump
        // 4, at the take-off the billboard lies 30 units towards -x: moving at -20 gives 600 and
        // passes, moving at +20 gives -600 and fails.
        if (overTakeOff && moving && toX * move.x + toY * move.y > 0) {
            SetPlayerInputLocked(GetPlayer(0), true, 0);
            SetCameraTypeOnEntity(GetPlayer(0), kStuntCamera, vehicle, 0);
            mCameraLocked = 1;
            player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cUSJManager::RestoreCamera)));
            WaitFrames(kLockedCameraFrames, MakeCallback(MVK_SCRIPT_FN(cUSJManager::WatchCamera)));
            return;
        }
    }
    WaitFrames(kCameraFrames, MakeCallback(MVK_SCRIPT_FN(cUSJManager::WatchCamera)));
}

// Leaves the watch running. The test is needed because WatchCamera may have unlocked the camera
// before the player gets out.
void cUSJManager::RestoreCamera() {
    if (mCameraLocked != 0) UnlockCamera();
}

// Clearing the callbacks stops the camera poll but leaves a locked camera locked; the poll
// restarted by Watch, or Leave, gives it back.
void cUSJManager::OnSmashed() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cUSJManager::OnSmashed).name);
    // A smashed billboard shown again for the last smashed jump has no
    // current jump of its own: the smash belongs to that jump.
    mSmashed = mCurrent != kNoJump ? mCurrent : mLastSmashed;
    if (mSmashed < 0 || mSmashed >= kJumpCount) {
        mSmashed = kNoJump;
        Leave();
        return;
    }
    // Must come before BuildBillboard below, which picks the smashed kind by comparing with it.
    mLastSmashed = mSmashed;
    const ScriptPlayer& player = Player();
    PlaySoundAtPosition(kSmashSound, kSmashVolume, kSmashRange, player.GetPosition(), false);
    // Read before the rebuild deletes this prop; the table's position stands in when the prop is
    // gone.
    const sFixedVector at = mBillboard.IsValid() ? mBillboard.GetPosition() : kJumps[static_cast<size_t>(mSmashed)].billboard;
    const Vehicle vehicle = player.GetVehicle();
    const sFixedVector direction = vehicle.IsValid() ? vehicle.GetVelocity() : player.GetVelocity();
    // No member keeps the panels, so DeleteBuilt does not touch them.
    Entity panels = creation::CreateSmashedBillboard(at, direction, kJumps[static_cast<size_t>(mSmashed)].heading);
    panels.Reset();
    // The smashed kind stands while the world freezes; the watch comes
    // back after the reward.
    BuildBillboard(mSmashed, at);
    WaitFrames(kSmashDelayFrames, MakeCallback(MVK_SCRIPT_FN(cUSJManager::Freeze)));
}

void cUSJManager::Freeze() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cUSJManager::Freeze).name);
    SetWorldFrozen(true, true, kFreezeFrames);
    // The wait is as long as the freeze, so the reward is due as it runs out.
    WaitFrames(kFreezeFrames, MakeCallback(MVK_SCRIPT_FN(cUSJManager::Reward)));
}

void cUSJManager::Reward() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cUSJManager::Reward).name);
    // Smashing a jump already done changes neither the count nor the help text.
    if (mSmashed != kNoJump && !IsJumpDone(mSmashed)) {
        // Counted before the jump is marked. With 4 done, the text for 4 is cleared and the text
        // for 5 shown; counting afterwards would make these 5 and 6.
        const int32_t count = CountDone();
        HudTextBoxes().ClearHelpText(CountText(count));
        SetJumpDone(mSmashed, true);
        if (HasContextHelp()) ContextHelp().ShowDynamicHelp(CountText(count + 1), kCountFrames, true);
    }
    mSmashed = kNoJump;
    if (mBillboard.IsValid() && IsPlayerWithin(mBillboard.GetPosition(), kLeaveDistance)) {
        SetState(MVK_SCRIPT_FN(cUSJManager::Watch));
        return;
    }
    Leave();
}

// The one way back to Scan once a jump is built. It frees the camera first, since the poll that
// would have done so has just been cleared.
void cUSJManager::Leave() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cUSJManager::Leave).name);
    if (mCameraLocked != 0) UnlockCamera();
    DeleteBuilt();
    if (mVehicle.IsValid()) mVehicle.Reset();
    // Without this OnNear would take the same jump for one already being watched and never build
    // it again.
    mCurrent = kNoJump;
    SetState(MVK_SCRIPT_FN(cUSJManager::Scan));
}
