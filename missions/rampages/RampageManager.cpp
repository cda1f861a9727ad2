/*
 * Keeps at most one rampage pickup in the world and turns its collection into a mission launch.
 * Setup looks once for the nearest spot, and from then on Search polls the proximity triggers
 * until the player comes near one. PlacePickup puts the pickup down and hands over to
 * WaitForPickup, which ends when the player collects it, goes too far away or another mission
 * starts. Collection leads through StartRampage, a fade and LaunchRampage to WaitRampageEnd, and
 * then back to Search. currentSpot, pickupPlaced and the pending callbacks are shared by these
 * states, so each change of state has to leave them consistent.
 */
#include "missions/rampages/RampageManager.h"

#include <array>

#include "engine/core/ProgressRecord.h"
#include "missions/main/MainScript.h"
#include "missions/rampages/RampageGames.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kFirstLookFrames = 60;
constexpr int32_t kSearchFrames = 3;
constexpr int32_t kWaitFrames = 2;
constexpr int32_t kRampageEndFrames = 30;
constexpr int32_t kResumeFrames = 90;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kLaunchWaitFrames = 2;
constexpr int32_t kPickupQuantity = 0x7fff;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

// A player being arrested or dying is walked and moved by his sequence: a
// spot he passes then is not his choice, and a rampage started from it
// would run over his respawn.
bool IsPlayerInPlay() { return IsPlayerUp() && !Player().IsWastedOrBusted(); }

// Columns are x, y and z in world units, then the heading given to the player at the start. The
// row number is the spot's identity: it picks the medal activity, the progress entry and the
// launch parameter, so rows must not be reordered.
constexpr std::array<sRampageSpot, cRampageManager::kSpotCount> kSpots{{
    {-226.62, 86.18, 0, 270},   {-86.09, 757.71, 0, 45},    {-2202.40, -1489.24, 0, 180},
    {-1543.10, -1754.02, 0, 315}, {-1846.79, -555.96, 0, 0}, {80.00, 1820.00, 0, 315},
    {-1814.91, 1656.10, 0, 0},  {-1343.11, 1542.79, 0, 45}, {-1610.75, 1359.43, 0, 315},
    {-1096.76, 877.76, 8.00, 0}, {-1331.41, 122.98, 0, 0},  {-604.36, 1285.31, 0, 90},
    {-1854.41, -271.48, 0, 0},  {-1620.03, 404.91, 0, 0},   {708.87, 63.44, 0, 0},
    {898.60, 346.90, 0, 225},   {-670.97, 1637.32, 0, 0},   {1018.05, -144.03, 0, 0},
    {765.95, -490.77, 0, 0},    {298.09, -1232.94, 0, 90},  {-73.18, -1308.42, 0, 180},
    {12.32, -652.90, 0, 0},     {-708.56, -452.27, 0, 0},   {-2120.00, 540.00, 8.00, 0},
    {568.41, -537.43, 0, 0},    {-2221.45, -847.50, 0, 0},  {-1536.93, 32.73, 0, 0},
    {-1307.25, -893.79, 0, 0},  {-463.45, 1272.02, 0, 90},  {-1007.27, -1106.44, 0, 0},
}};

// The cast cuts towards zero, so half is added away from zero to round to the nearest step:
// -226.62 gives -928235.52, which becomes -928236 and not -928235.
int32_t Fixed(double units) { return static_cast<int32_t>(units * 4096.0 + (units < 0 ? -0.5 : 0.5)); }

int64_t SpotDistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    // Widened before subtracting and squaring: 1000 units are 4096000 steps, whose square is far
    // beyond 32 bits. Squares order the same way as distances, so no root is needed.
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

const std::array<sRampageSpot, cRampageManager::kSpotCount>& cRampageManager::Spots() { return kSpots; }

sFixedVector cRampageManager::SpotPosition(int32_t spot) {
    const sRampageSpot& row = kSpots[static_cast<size_t>(spot)];
    return {Fixed(row.x), Fixed(row.y), Fixed(row.z)};
}

int32_t cRampageManager::PickupKindForLevel(int32_t level) {
    switch (level) {
        case 1: return 35;
        case 2: return 36;
        case 3: return 37;
        default: return 13;
    }
}

void cRampageManager::Setup() {
    currentSpot = -1;
    SetStarting(false);
    chosenSpot = 0;
    std::array<sFixedVector, kSpotCount> points{};
    // OnSpotNear uses a point's id as a row of kSpots, so the points go in in the table's order.
    for (int32_t spot = 0; spot < kSpotCount; ++spot) points[static_cast<size_t>(spot)] = SpotPosition(spot);
    triggers.Setup(points, kTriggerHalfSize, 0);
    ClearCallbacks();
    WaitFrames(kFirstLookFrames, MakeCallback(MVK_SCRIPT_FN(cRampageManager::FindNearestSpot)));
}

// The flag and the weapon wheel's block are changed together here, so neither can be left up
// without the other.
void cRampageManager::SetStarting(bool on) {
    rampageStarting = on;
    SetWeaponSelectBlocked(on);
}

void cRampageManager::ClearPickup() {
    marker.Clear();
    if (pickup.IsValid()) pickup.Remove();
    pickup.Reset();
}

void cRampageManager::FindNearestSpot() {
    const sFixedVector at = Player().GetPosition();
    Area around;
    around.SetCentreRadius(at, kNearestRadius);
    int32_t nearest = -1;
    int64_t best = 0;
    for (int32_t spot = 0; spot < kSpotCount; ++spot) {
        const sFixedVector position = SpotPosition(spot);
        if (!around.IsPointInside(position, 0)) continue;
        const int64_t distance = SpotDistanceSquared(at, position);
        // nearest < 0 lets the first candidate in whatever best holds, and the strict comparison
        // keeps the lower-numbered spot on a tie.
        if (nearest < 0 || distance < best) {
            nearest = spot;
            best = distance;
        }
    }
    // A spot the player stands on gets its pickup when he comes back: the
    // search waits for that.
    if (nearest < 0 || !PlacePickup(nearest, SpotPosition(nearest))) {
        SetState(MVK_SCRIPT_FN(cRampageManager::Search));
    }
}

bool cRampageManager::PlacePickup(int32_t spot, const sFixedVector& position) {
    // The old pickup goes before any test, so a false result leaves none in the world.
    pickupPlaced = false;
    ClearPickup();
    const sFixedVector at = Player().GetPosition();
    const int64_t dx = int64_t{at.x} - position.x;
    const int64_t dy = int64_t{at.y} - position.y;
    // A square on the ground, with height left out: both x and y have to be within reach for the
    // player to count as standing on the spot.
    if (dx <= kStandingReach && dx >= -kStandingReach && dy <= kStandingReach && dy >= -kStandingReach) return false;
    // Spot 0 uses activity 34 and spot 29 uses activity 63.
    const int32_t level = GetActivityMedalLevel(static_cast<uint32_t>(34 + spot));
    pickup = creation::CreateGenericPickup(position, PickupKindForLevel(level), kPickupQuantity, 0);
    if (!pickup.IsValid()) return false;
    currentSpot = spot;
    pickupPosition = position;
    pickupPlaced = true;
    // Drops the repeat that Search has armed; left pending, it would run over the new state and
    // reset currentSpot.
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cRampageManager::WaitForPickup));
    return true;
}

void cRampageManager::Search() {
    pickupPlaced = false;
    // Forgotten on each pass, so the spot just left can be chosen again.
    currentSpot = -1;
    if (IsMissionRunning()) {
        ClearCallbacks();
        triggers.SetEnterHandle(sCallbackHandle());
        SetState(MVK_SCRIPT_FN(cRampageManager::WaitMissionEnd));
        return;
    }
    // Armed before the triggers are updated: if that update reports a spot, PlacePickup can clear
    // this wait, which it could not do if the wait were armed afterwards.
    WaitFrames(kSearchFrames, MakeCallback(MVK_SCRIPT_FN(cRampageManager::Search)));
    triggers.SetEnterHandle(MakeCallback(MVK_SCRIPT_FN(cRampageManager::OnSpotNear)));
    triggers.Update();
}

void cRampageManager::OnSpotNear() {
    const ProximityTriggerList::sPoint* point = triggers.CurrentPoint();
    if (point == nullptr) return;
    const int32_t spot = point->id;
    if (spot == currentSpot || pickupPlaced || spot >= kSpotCount || !IsPlayerInPlay()) return;
    // The trigger keeps its height in steps of 16: a spot at 8.00 units is 32768, held as 2048 and
    // multiplied back here.
    PlacePickup(spot, {point->x, point->y, int32_t{point->z16} * 16});
}

void cRampageManager::WaitForPickup() {
    // No other spot is listened for while a pickup is out, so passing one doesn't move it; the
    // player has to collect it or get beyond kLeaveDistance first.
    triggers.SetEnterHandle(sCallbackHandle());
    if (pickup.IsValid()) {
        Player().OnFarFromPoint(pickupPosition, kLeaveDistance, MakeCallback(MVK_SCRIPT_FN(cRampageManager::PickupLeft)));
        pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(cRampageManager::PickupCollected)));
    }
    WaitFrames(kWaitFrames, MakeCallback(MVK_SCRIPT_FN(cRampageManager::CheckMissionWhileWaiting)));
}

void cRampageManager::CheckMissionWhileWaiting() {
    // Polled every two frames, because a mission can start from elsewhere while the pickup lies
    // there; WaitMissionEnd then takes it away.
    if (IsMissionRunning()) {
        SetState(MVK_SCRIPT_FN(cRampageManager::WaitMissionEnd));
        return;
    }
    WaitFrames(kWaitFrames, MakeCallback(MVK_SCRIPT_FN(cRampageManager::CheckMissionWhileWaiting)));
}

void cRampageManager::PickupLeft() {
    pickupPlaced = false;
    ClearPickup();
    SetState(MVK_SCRIPT_FN(cRampageManager::Search));
}

void cRampageManager::PickupCollected() {
    // Copied because Search resets currentSpot to -1, while the launch still needs the number.
    chosenSpot = currentSpot;
    pickupPlaced = false;
    // Let go on the next state's entry, outside the pickup's own event.
    marker.Clear();
    if (!IsPlayerInPlay()) {
        SetState(MVK_SCRIPT_FN(cRampageManager::Search));
        return;
    }
    SetState(MVK_SCRIPT_FN(cRampageManager::StartRampage));
}

void cRampageManager::StartRampage() {
    triggers.SetEnterHandle(sCallbackHandle());
    const ScriptPlayer& player = Player();
    if (IsPlayerUp() && chosenSpot >= 0 && chosenSpot < kSpotCount) {
        player.SetHeading(kSpots[static_cast<size_t>(chosenSpot)].heading);
    }
    // Raised before the fade, so the weapon wheel is already blocked while the screen darkens.
    SetStarting(true);
    cProgressRecord::SetTurretSiteState(static_cast<uint32_t>(chosenSpot), 1);
    // Set ahead of StartMission, which is not reached until the fade's callback runs.
    SetLaunchParam(chosenSpot);
    marker.Clear();
    if (IsPlayerUp()) player.SetControlLock(0, 1);
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cRampageManager::LaunchRampage)), false, true);
}

void cRampageManager::LaunchRampage() {
    ClearPickup();
    StartMission(kRampageMission);
    // The two frames let the mission begin; WaitRampageEnd takes a mission that isn't running for
    // one that has finished.
    WaitFrames(kLaunchWaitFrames, MakeCallback(MVK_SCRIPT_FN(cRampageManager::WaitRampageEnd)));
}

void cRampageManager::WaitRampageEnd() {
    if (IsMissionRunning()) {
        WaitFrames(kRampageEndFrames, MakeCallback(MVK_SCRIPT_FN(cRampageManager::WaitRampageEnd)));
        return;
    }
    SetStarting(false);
    // The end is noticed up to 30 frames late because of the polling above, and another 90 pass
    // before spots are looked for again.
    WaitFrames(kResumeFrames, MakeCallback(MVK_SCRIPT_FN(cRampageManager::ResumeSearch)));
}

void cRampageManager::ResumeSearch() { SetState(MVK_SCRIPT_FN(cRampageManager::Search)); }

void cRampageManager::WaitMissionEnd() {
    triggers.SetEnterHandle(sCallbackHandle());
    pickupPlaced = false;
    // Repeated on each poll, but after the first pass the reference is empty and there is nothing
    // left to remove.
    ClearPickup();
    if (IsMissionRunning()) {
        WaitFrames(kWaitFrames, MakeCallback(MVK_SCRIPT_FN(cRampageManager::WaitMissionEnd)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cRampageManager::Search));
}
