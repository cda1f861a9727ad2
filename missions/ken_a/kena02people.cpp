/*
 * Drives the mission's people and helpers as small state machines: a state gives an order, then
 * arms a trigger or a frame wait whose callback leads to the next state. OnEnterState arms the
 * hooks that must outlast a single state, such as death and damage. Handlers usually call
 * ClearCallbacks before SetState, so old hooks are gone when the next entry arms new ones. Where a
 * Create exists it must run first, as it makes the ped or prop and sets the flags those hooks
 * read. An emptied handle ends a process quietly, because its states test IsValid and return.
 */
#include "missions/ken_a/kena02people.h"

#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kBlipColour = 9;
constexpr int32_t kFollowDisplay = 2;
constexpr int32_t kDummyClassAfterCreate = 9;
constexpr int32_t kDummyBlipRange = 10240;
// How long a hit state lasts before ReturnToSpawn arms the dummy for the next hit.
constexpr int32_t kHitFrames = 2;
constexpr int32_t kShrapnelKind = 33;
constexpr int32_t kLookFrames = 5;
constexpr int32_t kPollFrames = 10;
// One less than 12288, three units of 4096. The polls wait while the distance is greater than
// this, so 12287 counts as arrived and 12288 does not.
constexpr int32_t kCoverRange = 12287;
constexpr int32_t kThugDamage = 180;
constexpr int32_t kThugSkill = 3641;
constexpr int32_t kLookOutSkill = 5461;
constexpr int32_t kLookOutAccuracy = 15;
constexpr int32_t kLookOutBurst = 2;
constexpr int32_t kFullAccuracy = 100;
constexpr int32_t kOwnerPalette = 66;
constexpr uint32_t kArmedAttack = 0x10000000;
constexpr uint32_t kCoverAttack = 0x10c00000;
constexpr uint32_t kFacingMove = 0x40000;
constexpr uint32_t kDumpsterWalk = 0x23000000;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundRange = 2000;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// IsValid comes first so that an empty handle is not asked whether it is alive.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The squares are summed in 64 bits, since one side of 65536 already overflows 32 bits when
// squared. The root is in the coordinates' own 4096ths: sides of 12288 and 16384 give 20480.
int64_t Distance3D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy + dz * dz)));
}

// Shared by both of the owner's show methods, so his full and small markers differ in scale alone.
Marker NewOwnerBlip(const Ped& ped) {
    Marker blip = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    ConfigureMarker(blip, kBlipColour, 0, kFixedOne, 0);
    return blip;
}

}  // namespace

// --- the wobble's arithmetic ------------------------------------------------

int32_t NextWobblePhase(int32_t phase) { return phase + 720 > 1439 ? 620 : phase + 1340; }

// Takes one step off a frame and then rests at 0. An amplitude that is not a multiple of the step
// dips below zero for one call before it settles.
int32_t NextWobbleAmplitude(int32_t amplitude) { return amplitude > 0 ? amplitude - kAmplitudeStep : 0; }

// Sorts the player into one of four quarters around the dummy by the signs of two dot products,
// against its front-left and front-right diagonals. 0 is the +y side, 1 the +x side, 2 the -y side
// and 3 the -x side. With the player straight along +x, dA is negative and dB positive, which
// gives 1. A zero counts as positive.
int32_t HitSideOf(int64_t dA, int64_t dB) {
    if (dA >= 0) return dB >= 0 ? 0 : 3;
    return dB >= 0 ? 1 : 2;
}

// --- cHealthMonitor -----------------------------------------------------------

void cHealthMonitor::RestoreHealth() {
    // Refills the health every frame, apart from the refill in SpawnDebris, so that damage between
    // two hits cannot add up and break the dummy.
    if (prop.IsValid()) prop.SetHealth(kDummyKeptHealth);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHealthMonitor::RestoreHealth)));
}

// --- cDummy -------------------------------------------------------------------

void cDummy::Create(const sFixedVector& position, int32_t degrees) {
    // Both copies are kept: debrisOrigin has its z overwritten by every burst, while propPosition
    // stays as the place to fall back on when the prop is gone.
    debrisOrigin = position;
    propPosition = position;
    heading = degrees;
    phase = 0;
    prop = creation::CreateDynamicProp(kDummyPropClass, kFirstPlayer);
    prop.SetPosition(position, 0, 0);
    prop.SetHeading(degrees);
    prop.SetPropClass(kDummyClassAfterCreate);
    prop.SetStateTopFlag(false);
    prop.SetHealth(kDummyKeptHealth);
    keepHealthy = true;
    // The monitor gets its own handle on the prop and runs as a separate process, so the dummy's
    // ClearCallbacks calls do not stop the refill. CleanUp has to stop it by itself.
    monitor.prop.Assign(prop);
    monitor.SetState(MVK_SCRIPT_FN(cHealthMonitor::RestoreHealth));
    SetState(MVK_SCRIPT_FN(cDummy::Waiting));
}

// Stops the dummy's own callbacks and the monitor before the prop is let go, so that neither goes
// on tilting or healing it. The prop handle may already be empty, but the marker is cleared in
// either case.
void cDummy::CleanUp() {
    ClearCallbacks();
    monitor.ClearCallbacks();
    monitor.prop.Reset();
    blip.Clear();
    if (!prop.IsValid()) return;
    if (prop.IsAlive()) prop.SetTargetable(false);
    prop.Reset();
}

void cDummy::ShowBlip() {
    // A second call keeps the marker that is already up, rather than making another and losing
    // hold of the first.
    if (!prop.IsValid() || blip.IsValid()) return;
    blip = CreateMarkerOnEntity(prop, kBlipKind, kBlipPulse);
    blip.SetRange(kDummyBlipRange);
}

void cDummy::OnEnterState() {
    // Damage comes from the prop but the melee moves come from the player, so the hooks sit on two
    // different objects. They are armed anew at each state entry, which is why ReturnToSpawn only
    // has to enter Waiting.
    if (prop.IsValid()) prop.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cDummy::Shot)));
    if (Player().IsValid()) {
        Player().OnPunch(MakeCallback(MVK_SCRIPT_FN(cDummy::Punched)));
        Player().OnRoundhouse(MakeCallback(MVK_SCRIPT_FN(cDummy::RoundHoused)));
        Player().OnFlyKick(MakeCallback(MVK_SCRIPT_FN(cDummy::Kicked)));
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDummy::UpdateWobbler)));
}

// The player's move events say only that he made the move. This test ties the move to the dummy by
// asking whether he was the last to damage it.
bool cDummy::HitByPlayer() const {
    return prop.IsValid() && prop.WasDamaged() && prop.GetLastDamager().Equals(Player());
}

void cDummy::Hit(int32_t strength, int32_t debris) {
    StartWobble(strength);
    SpawnDebris(debris);
}

void cDummy::Shot() {
    // Melee damage can bring the dummy here too, so only damage type 1 gets the shot's wobble. Who
    // fired is not asked. The wait follows in either case, since without it the dummy would not
    // return to Waiting.
    if (prop.IsValid() && prop.GetLastDamageType() == 1) Hit(kShotWobble, 2);
    WaitFrames(kHitFrames, MakeCallback(MVK_SCRIPT_FN(cDummy::ReturnToSpawn)));
}

void cDummy::Punched() {
    if (HitByPlayer()) Hit(kPunchWobble, 1);
    WaitFrames(kHitFrames, MakeCallback(MVK_SCRIPT_FN(cDummy::ReturnToSpawn)));
}

void cDummy::RoundHoused() {
    if (HitByPlayer()) Hit(kRoundhouseWobble, 2);
    WaitFrames(kHitFrames, MakeCallback(MVK_SCRIPT_FN(cDummy::ReturnToSpawn)));
}

void cDummy::Kicked() {
    if (HitByPlayer()) Hit(kFlyKickWobble, 3);
    WaitFrames(kHitFrames, MakeCallback(MVK_SCRIPT_FN(cDummy::ReturnToSpawn)));
}

// Phase, amplitude and direction are left alone, so a swing in progress goes on dying down after
// the hooks are renewed.
void cDummy::ReturnToSpawn() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cDummy::Waiting));
}

// Empty on purpose: OnEnterState has armed the hit hooks and the wobble's next frame by the time
// the dummy rests here.
void cDummy::Waiting() {}

// Restarts the swing from phase 0 along the flat line between dummy and player. A new hit replaces
// the old swing and is not added to it.
void cDummy::StartWobble(int32_t strength) {
    const sFixedVector at = prop.IsValid() ? prop.GetPosition() : propPosition;
    const sFixedVector from = Player().GetPosition();
    const sFixedVector line{from.x - at.x, from.y - at.y, 0};
    NormaliseVector(direction, line);
    direction.z = 0;
    phase = 0;
    // The amplitude has to be positive, because NextWobbleAmplitude turns anything at or below
    // zero into 0 and a negative strength would die at once.
    amplitude = std::abs(strength);
    // The direction points from the dummy to the player, and its x and y become tilts about the
    // prop's axes. Their signs therefore depend on the side: both flip for sides 0 and 2, only x
    // for side 3, neither for side 1.
    const int32_t side = GetHitSide();
    if (side == 0 || side == 2) {
        direction.x = -direction.x;
        direction.y = -direction.y;
    } else if (side == 3) {
        direction.x = -direction.x;
    }
}

// Needs a valid prop, unlike StartWobble's own position lookup; Shot and HitByPlayer make sure of
// that before a hit gets this far.
int32_t cDummy::GetHitSide() const {
    const sFixedVector at = prop.GetPosition();
    const auto axis = [&](const sFixedVector& to) {
        sFixedVector out{0, 0, 0};
        NormaliseVector2D(out, {to.x - at.x, to.y - at.y, 0});
        return out;
    };
    // The offsets are five units left or right and five forward in the dummy's own space, so the
    // diagonals turn with its heading.
    const sFixedVector a = axis(prop.GetOffsetPosition({-20480, 20480, 0}));
    const sFixedVector b = axis(prop.GetOffsetPosition({20480, 20480, 0}));
    const sFixedVector c = axis(Player().GetPosition());
    // Only the signs of dA and dB are used, so it does no harm that dB is scaled back by 12 bits
    // and dA is not: the shift keeps a negative value negative.
    const int64_t dA = int64_t{c.x} * a.x + int64_t{c.y} * a.y;
    const int64_t dB = (int64_t{c.x} * b.x + int64_t{c.y} * b.y) >> 12;
    return HitSideOf(dA, dB);
}

void cDummy::UpdateWobbler() {
    // The phase is read before it is advanced, so the first frame after a hit has a sine of zero
    // and the dummy still stands upright.
    const int32_t s = FixedSin((phase * 12867) >> 12);
    const int32_t displacement = static_cast<int32_t>((int64_t{amplitude} * s) >> 12);
    // From 0 the phase goes to 1340, 620, 1960 and then between 620 and 1960. 0 + 720 is within
    // 1439, so 1340 is added; 1340 + 720 is 2060, over the limit, so it drops to 620.
    phase = NextWobblePhase(phase);
    amplitude = NextWobbleAmplitude(amplitude);
    // The tilt is figured in 20.12 degrees; the prop takes whole ones.
    if (prop.IsValid()) {
        const int64_t tiltX = (int64_t{displacement} * direction.x) >> 12;
        const int64_t tiltY = (int64_t{displacement} * direction.y) >> 12;
        // Division drops the fraction towards zero, so 6144, one and a half degrees, gives 1 and
        // -6144 gives -1. A right shift would give -2 and make the swing lopsided. Once the
        // amplitude is 0 this keeps writing the upright pose.
        prop.SetRotation(static_cast<int32_t>(tiltX / kFixedOne), static_cast<int32_t>(tiltY / kFixedOne), heading);
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDummy::UpdateWobbler)));
}

void cDummy::SpawnDebris(int32_t count) {
    // The refill stands before the count test, so a hit that throws no debris still restores the
    // health.
    if (keepHealthy && prop.IsValid()) prop.SetHealth(kDummyKeptHealth);
    if (count == 0) return;
    int32_t low = 6144, high = 10240;
    // Sets a height from about 1.5 to 2.5 units in place of the stored z, whatever height the
    // dummy was created at; x and y remain its own.
    debrisOrigin.z = RandomIntSorted(low, high);
    int32_t sideLow = -3276, sideHigh = 3276;
    // Each piece's spread is up to about 0.8 of a unit to either side and, below, about 0.1 to 0.3
    // upwards.
    debrisSpread.x = RandomIntSorted(sideLow, sideHigh);
    debrisSpread.y = RandomIntSorted(sideLow, sideHigh);
    int32_t upLow = 409, upHigh = 1228;
    debrisSpread.z = RandomIntSorted(upLow, upHigh);
    creation::CreateShrapnel(debrisOrigin, debrisSpread, kShrapnelKind, count);
}

// --- cTeacher -----------------------------------------------------------------

void cTeacher::Create(cTeacher& teacher, int32_t value) {
    teacher.startFlag = value != 0;
    teacher.ling = creation::CreatePed(kLingType, kLingVariant, kFirstPlayer);
    const Ped& ling = teacher.ling;
    ling.SetPosition(kLingStart);
    ling.SetHeading(kLingStartHeading);
    ling.SetAltAnimations(false);
    ling.SetTargetable(false);
    ling.SetCashDrop(0);
    ling.SetDropsWeapon(false);
    ling.SetDamagedBy(1);
    ling.IdleFor(3, 0);
    // Both flags are set before SetState, because OnEnterState reads attacked to decide whether to
    // listen for damage.
    teacher.afterTraining = false;
    teacher.attacked = false;
    // With a value of 0 no state is entered here, so her death and damage hooks are not armed
    // until some later state change.
    if (value != 0) teacher.SetState(MVK_SCRIPT_FN(cTeacher::NoState));
}

// Being moved out of range of her training spot counts as an attack, even without damage. This way
// leads to her flight without setting attacked.
void cTeacher::WatchTraining() {
    if (!LingValid()) return;
    ling.OnFarFromPoint(kLingTrainingSpot, kNearRange, MakeCallback(MVK_SCRIPT_FN(cTeacher::AttackedDuringTraining)));
}

// The settings are applied to an existing marker as well, so calling this after ShowFollowBlip
// puts the display value back from 2 to 0.
void cTeacher::ShowBlip() {
    if (!blip.IsValid() && LingValid()) blip = CreateMarkerOnEntity(ling, kBlipKind, kBlipPulse);
    if (blip.IsValid()) ConfigureMarker(blip, kBlipColour, 0, kFixedOne, 0);
}

void cTeacher::ShowFollowBlip() {
    ShowBlip();
    if (!blip.IsValid()) return;
    ConfigureMarker(blip, kBlipColour, kFollowDisplay, kFixedOne, 0);
    blip.SetScale(kSmallBlipScale);
}

void cTeacher::OnEnterState() {
    if (!LingValid()) return;
    if (ling.IsAlive()) ling.OnDeath(MakeCallback(MVK_SCRIPT_FN(cTeacher::TeacherDead)));
    // After the first attack damage is no longer listened for, as her flight has been chosen and
    // another hit must not choose it again.
    if (!attacked) ling.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cTeacher::TeacherAttacked)));
}

void cTeacher::TeacherDead() {
    blip.Clear();
    deathHandle.Fire();
    // Tested after Fire, since the handler may already have let go of her.
    if (LingValid()) ling.Reset();
}

// Sets attacked before the state change so that the next entry does not arm the damage hook again.
// afterTraining then picks the way out: through the dojo door while training, or running from the
// player later.
void cTeacher::TeacherAttacked() {
    ClearCallbacks();
    attacked = true;
    if (afterTraining) {
        SetState(MVK_SCRIPT_FN(cTeacher::AttackedAfterTraining));
    } else {
        SetState(MVK_SCRIPT_FN(cTeacher::AttackedDuringTraining));
    }
}

void cTeacher::AttackedDuringTraining() {
    if (!LingValid()) return;
    ClearCallbacks();
    blip.Clear();
    ling.SetCollisionMode(1);
    // Proofed before she sets off, so that the blows that scared her cannot kill her on the way to
    // the door.
    ling.SetProofs(true, true, true, true, true, true, true, false, false);
    door.Create(kLingFlightDoor, kLingFlightDoorHeading);
    // The callback and the ped are handed over before StartWalkThrough, so the door process knows
    // whom to move and whom to tell. TeacherHasFled then passes the news on through fledHandle.
    door.finished = MakeCallback(MVK_SCRIPT_FN(cTeacher::TeacherHasFled));
    door.ped.Assign(ling);
    door.StartWalkThrough(cDoorHandler::kEnter, true);
}

void cTeacher::TeacherHasFled() { fledHandle.Fire(); }

// Ling is alive here, yet deathHandle fires as well as attackedAfterHandle: this process is about
// to let go of her, and whoever waits on her death must hear of it. The second validity test is
// needed because the first handler may have released her.
void cTeacher::AttackedAfterTraining() {
    if (!LingValid()) return;
    ClearCallbacks();
    attackedAfterHandle.Fire();
    if (!LingValid()) return;
    ling.SetProofs(true, true, true, true, true, true, true, false, false);
    ling.SetForceRun(true);
    // The order to flee comes before Reset, as the empty handle could not give it.
    ling.FleeFrom(Player(), 0);
    blip.Clear();
    deathHandle.Fire();
    ling.Reset();
}

// Walks waypoints 0 to 2. Each arrival raises the counter and returns here, and at 3 she stops and
// idles.
void cTeacher::TeacherGetToDumpster() {
    if (!LingValid()) return;
    if (waypointCounter > 2) {
        ClearCallbacks();
        ling.SetIdle(0, false);
        SetState(MVK_SCRIPT_FN(cTeacher::NoState));
        return;
    }
    ling.GoToOnFoot(kLingWaypoint[static_cast<size_t>(waypointCounter)], kDumpsterWalk);
    SetState(MVK_SCRIPT_FN(cTeacher::CheckDumpsterWaypoint));
}

void cTeacher::CheckDumpsterWaypoint() {
    if (!LingValid()) return;
    ling.OnNearPoint(kLingWaypoint[static_cast<size_t>(waypointCounter)], kNearRange,
                     MakeCallback(MVK_SCRIPT_FN(cTeacher::TeacherAtDumpsterWaypoint)));
}

void cTeacher::TeacherAtDumpsterWaypoint() {
    ClearCallbacks();
    ++waypointCounter;
    SetState(MVK_SCRIPT_FN(cTeacher::TeacherGetToDumpster));
}

void cTeacher::CheckTeacherAtDumpster() {
    if (!LingValid()) return;
    ling.OnNearPoint(kDumpsterSpot, kNearRange, MakeCallback(MVK_SCRIPT_FN(cTeacher::TeacherAtDumpster)));
}

void cTeacher::TeacherAtDumpster() {
    ClearCallbacks();
    if (!LingValid()) return;
    ling.SetIdle(0, false);
    // The anchor has to be set before AlwaysLookAtPlayer starts, since that state walks her back
    // to it.
    anchor = kDumpsterSpot;
    SetState(MVK_SCRIPT_FN(cTeacher::AlwaysLookAtPlayer));
}

// The second leg shares the counter with the first and adds 3, so starting from 0 it covers
// entries 3 to 6. A counter left at 3 by the first leg would send her straight to entry 6.
void cTeacher::GoToNextWaypoint() {
    if (!LingValid()) return;
    ling.GoToOnFoot(kLingWaypoint[static_cast<size_t>(3 + waypointCounter)], 0);
    SetState(MVK_SCRIPT_FN(cTeacher::CheckTeacherArrived));
}

void cTeacher::CheckTeacherArrived() {
    if (!LingValid()) return;
    ling.OnNearPoint(kLingWaypoint[static_cast<size_t>(3 + waypointCounter)], kNearRange,
                     MakeCallback(MVK_SCRIPT_FN(cTeacher::TeacherArrived)));
}

void cTeacher::TeacherArrived() {
    ++waypointCounter;
    if (waypointCounter <= 3) {
        SetState(MVK_SCRIPT_FN(cTeacher::GoToNextWaypoint));
        return;
    }
    ClearCallbacks();
    if (!LingValid()) return;
    ling.AbortTasks();
    ling.SetHeading(kLingRestaurantHeading);
    // Uses the place where she really stopped, not the waypoint, so AlwaysLookAtPlayer sees no
    // distance to make up.
    anchor = ling.GetPosition();
    SetState(MVK_SCRIPT_FN(cTeacher::AlwaysLookAtPlayer));
}

void cTeacher::AlwaysLookAtPlayer() {
    if (LingValid() && Player().IsValid()) {
        // The distance is a whole number, so adding 1 makes a distance of exactly kNearRange count
        // as being in place. Anything further, such as after a shove, sends her back before she
        // faces the player again.
        if (Distance3D(ling.GetPosition(), anchor) < kNearRange + 1) {
            ling.SetIdle(0, false);
            ling.TurnToFaceEntity(Player());
        } else {
            ling.GoToOnFoot(anchor, 0);
        }
    }
    WaitFrames(kLookFrames, MakeCallback(MVK_SCRIPT_FN(cTeacher::AlwaysLookAtPlayer)));
}

void cTeacher::NoState() {}

// --- cForceCam ----------------------------------------------------------------

int32_t NextFov(int32_t fov, bool zoomIn) {
    // Moves one degree and holds at the limit, so leaving the zoom circle halfway simply turns the
    // zoom round from the current value.
    if (zoomIn) return fov > kNarrowFov ? fov - 1 : fov;
    return fov < kWideFov ? fov + 1 : fov;
}

void cForceCam::OnEnterState() {
    if (!trainingArea.IsValid()) return;
    // A new enter trigger fires at its first test for a player already
    // inside; armed on every state change, it would enter the camera anew
    // each frame and the leave trigger, made afresh each time, would never
    // see the player go. It waits for him only while he is outside.
    if (!trainingArea.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        Player().OnEnterArea(trainingArea, MakeCallback(MVK_SCRIPT_FN(cForceCam::PlayerEnteredArea)));
    }
    Player().OnLeaveArea(trainingArea, MakeCallback(MVK_SCRIPT_FN(cForceCam::PlayerLeftArea)));
}

void cForceCam::PlayerEnteredArea() {
    ClearCallbacks();
    // The camera and player positions are taken on the first entry only. Later entries reuse them,
    // so the view has the same offset wherever the game camera happens to be.
    if (!saved) {
        savedCamera = GetCameraPosition(GetPlayer(kFirstPlayer));
        savedPlayer = Player().GetPosition();
        saved = true;
    }
    Player().SetCameraSwitchEnabled(false);
    // The y offset is 0, which keeps the camera level with the player along that axis. Only x and
    // z come from the saved view.
    cameraOffset = {savedCamera.x - savedPlayer.x, 0, savedCamera.z - savedPlayer.z};
    lookAtOffset = kLookAtOffset;
    SetState(MVK_SCRIPT_FN(cForceCam::ForceCamera));
}

void cForceCam::ForceCamera() {
    // Entered again in a frame it already ran (the floor's enter event for
    // a player who stood on it when the camera was set): the view changes
    // by at most a degree a frame.
    const uint32_t frame = ScriptFrameCounter();
    if (!stepped || frame != steppedFrame) {
        const bool zoomIn = zoomEnabled && zoomCircle.ContainsEntity(Player().GetEntity(), kZoomTolerance);
        fov = NextFov(fov, zoomIn);
        stepped = true;
        steppedFrame = frame;
    }
    // Placed outside the frame guard: the camera may be set twice in one frame without harm, while
    // a second zoom step would show.
    const sFixedVector at = Player().GetPosition();
    SetStaticCamera(GetPlayer(kFirstPlayer), {at.x + cameraOffset.x, at.y + cameraOffset.y, at.z + cameraOffset.z},
                    {at.x + lookAtOffset.x, at.y + lookAtOffset.y, at.z + lookAtOffset.z}, 0, 0);
    SetCameraAngle(GetPlayer(kFirstPlayer), fov);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cForceCam::ForceCamera)));
}

void cForceCam::PlayerLeftArea() {
    // Ends the ForceCamera loop first; otherwise its next frame would take the camera back from
    // the game.
    ClearCallbacks();
    Player().SetCameraSwitchEnabled(true);
    RestoreGameCamera(GetPlayer(kFirstPlayer), 1, 0, 0, 1);
    SetState(MVK_SCRIPT_FN(cForceCam::NoState));
}

void cForceCam::NoState() {}

// --- cDumpHelp ----------------------------------------------------------------

void cDumpHelp::StartHintTimer() { WaitFrames(kWaitFrames, MakeCallback(MVK_SCRIPT_FN(cDumpHelp::SetStateShowHelp))); }

void cDumpHelp::SetStateShowHelp() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearHelp();
    // The objective is scheduled only if the help was accepted. If it was refused, the chain ends
    // here.
    if (ContextHelp().ShowHelp(kHintText, true, kShownFrames, true)) {
        WaitFrames(kWaitFrames, MakeCallback(MVK_SCRIPT_FN(cDumpHelp::ShowGodText)));
    }
}

void cDumpHelp::ShowGodText() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearHelp();
    // The objective's frames are not given; the missions' usual 210 is.
    PrintObjective(kGodText, 210, true, true);
}

// --- cGroundThug --------------------------------------------------------------

void cGroundThug::Create(cGroundThug& g, const sFixedVector& spawn, int32_t degrees, const sFixedVector& lookOut,
                         const sFixedVector& cover, bool withPistol) {
    g.spawnPoint = spawn;
    g.heading = degrees;
    g.lookOutPoint = lookOut;
    g.coverPoint = cover;
    // armed decides how he is run: with a pistol he ignores both his own damage and the near area,
    // without one either of them stirs him. It must be set before SetState, as OnEnterState reads
    // it.
    g.armed = withPistol;
    g.thug = creation::CreatePedDefault(kThugType, kFirstPlayer);
    const Ped& thug = g.thug;
    thug.SetAltAnimations(true);
    thug.SetPosition(spawn);
    thug.SetHeading(degrees);
    thug.SetCollisionMode(0);
    thug.SetDamagedBy(1);
    thug.SetDamageMultiplier(kThugDamage);
    thug.SetCashDrop(0);
    thug.SetTargetable(false);
    g.nearArea.SetCentreSize(kGroundNearCentre, kGroundNearHalfSizes);
    if (withPistol) {
        thug.GiveWeapon(kPistol, kUnlimited, false);
        thug.SetWeaponSkill(kThugSkill);
    }
    g.SetState(MVK_SCRIPT_FN(cGroundThug::WaitForPlayer));
}

void cGroundThug::AddSmallBlip() {
    blip = CreateMarkerOnEntity(thug, kBlipKind, kBlipPulse);
    blip.SetScale(kSmallBlipScale);
    smallBlip = true;
}

// Also makes a full marker when there was none, so AddSmallBlip need not have come first.
void cGroundThug::SetFullBlip() {
    if (!thug.IsValid()) return;
    if (blip.IsValid()) {
        blip.SetScale(kFixedOne);
    } else {
        blip = CreateMarkerOnEntity(thug, kBlipKind, kBlipPulse);
    }
    smallBlip = false;
}

// Orders the attack while the handle is still held, then gives it up, so this process no longer
// steers him or hears of his death.
void cGroundThug::AttackAndRelease() {
    blip.Clear();
    if (!thug.IsValid()) return;
    thug.KillTarget(Player(), 0);
    thug.Reset();
}

void cGroundThug::OnEnterState() {
    if (!thug.IsValid()) return;
    thug.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGroundThug::ThugDied)));
    thug.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGroundThug::ThugDamaged)));
    // Once it has gone for the player, his being near is not news: a new
    // enter trigger would fire at once for a player inside and send it back
    // to its look-out point on every state change.
    const bool reacted = IsEntering(MVK_SCRIPT_FN(cGroundThug::GetOutOfCover)) ||
                         IsEntering(MVK_SCRIPT_FN(cGroundThug::AttackPlayer));
    if (!armed && !reacted) {
        Player().OnEnterArea(nearArea, MakeCallback(MVK_SCRIPT_FN(cGroundThug::PlayerCloseToGroundPeds)));
    }
}

void cGroundThug::ThugDied() {
    ClearCallbacks();
    blip.Clear();
    thug.Reset();
}

void cGroundThug::ThugDamaged() {
    // The armed thug is the ground cover manager's to run.
    if (armed) return;
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cGroundThug::AttackPlayer));
}

void cGroundThug::PlayerCloseToGroundPeds() {
    ClearCallbacks();
    if (!thug.IsValid()) return;
    thug.GoToOnFoot(lookOutPoint, 0);
    SetState(MVK_SCRIPT_FN(cGroundThug::GetOutOfCover));
}

void cGroundThug::GetOutOfCover() {
    if (!thug.IsValid()) return;
    // Checks the distance every 10 frames and attacks only on reaching the look-out point. A hit
    // on the way cuts this short through ThugDamaged.
    if (Distance3D(thug.GetPosition(), lookOutPoint) > kCoverRange) {
        WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cGroundThug::GetOutOfCover)));
        return;
    }
    ClearCallbacks();
    thug.TurnToFaceEntity(Player());
    thug.SetIdle(0, false);
    SetState(MVK_SCRIPT_FN(cGroundThug::AttackPlayer));
}

void cGroundThug::AttackPlayer() {
    if (thug.IsValid()) thug.KillTarget(Player(), armed ? kArmedAttack : 0);
}

void cGroundThug::WaitForPlayer() {
    if (thug.IsValid()) thug.SetIdle(0, false);
}

// Starts a loop: to the look-out point, wait 30 to 60 frames, back to cover, wait 30 to 120
// frames, and out again. One state gives the walking order and the next only watches for the
// arrival.
void cGroundThug::SetStateGetToLookoutPoint() {
    if (thug.IsValid()) thug.GoToOnFoot(lookOutPoint, 0);
    SetState(MVK_SCRIPT_FN(cGroundThug::GetToLookoutPoint));
}

void cGroundThug::GetToLookoutPoint() {
    if (thug.IsValid()) {
        thug.OnNearPoint(lookOutPoint, kNearRange, MakeCallback(MVK_SCRIPT_FN(cGroundThug::GotToLookoutPos)));
    }
}

void cGroundThug::GotToLookoutPos() {
    ClearCallbacks();
    lookOutWait = RandomInt(30, 60);
    SetState(MVK_SCRIPT_FN(cGroundThug::LookoutForPlayer));
}

void cGroundThug::LookoutForPlayer() {
    WaitFrames(lookOutWait, MakeCallback(MVK_SCRIPT_FN(cGroundThug::SetStateGetToCoverPoint)));
}

void cGroundThug::SetStateGetToCoverPoint() {
    if (thug.IsValid()) thug.GoToOnFoot(coverPoint, 0);
    SetState(MVK_SCRIPT_FN(cGroundThug::GetToCoverPoint));
}

void cGroundThug::GetToCoverPoint() {
    if (thug.IsValid()) thug.OnNearPoint(coverPoint, kNearRange, MakeCallback(MVK_SCRIPT_FN(cGroundThug::GotToCover)));
}

void cGroundThug::GotToCover() {
    ClearCallbacks();
    if (thug.IsValid()) thug.SetIdle(0, false);
    coverWait = RandomInt(30, 120);
    SetState(MVK_SCRIPT_FN(cGroundThug::StayInCover));
}

void cGroundThug::StayInCover() {
    WaitFrames(coverWait, MakeCallback(MVK_SCRIPT_FN(cGroundThug::SetStateGetToLookoutPoint)));
}

// --- cLookOutPed --------------------------------------------------------------

void cLookOutPed::Create(cLookOutPed& l) {
    l.lookOut = creation::CreatePedDefault(kThugType, kFirstPlayer);
    const Ped& ped = l.lookOut;
    ped.SetPosition(kLookOutStart);
    ped.SetHeading(0);
    ped.SetDamagedBy(1);
    ped.SetDamageMultiplier(kThugDamage);
    ped.SetCashDrop(0);
    ped.GiveWeapon(kPistol, kUnlimited, false);
    ped.SetWeaponSkill(kLookOutSkill);
    ped.SetAccuracy(kLookOutAccuracy);
    ped.SetBurstLength(kLookOutBurst);
    ped.SetForceRun(true);
    l.reachedCorner = false;
    // watching keeps the damage, corner and trigger-area hooks armed; once it is false
    // OnEnterState arms only the death hook.
    l.watching = true;
    l.triggerArea.SetCentreSize(kLookOutTriggerCentre, kLookOutTriggerHalfSizes);
    l.blip = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    ped.GoToOnFoot(kLookOutCorner, 0);
    l.SetState(MVK_SCRIPT_FN(cLookOutPed::RunOffAfterCutscene));
}

void cLookOutPed::AttackAndRelease() {
    blip.Clear();
    if (!lookOut.IsValid()) return;
    lookOut.KillTarget(Player(), 0);
    lookOut.Reset();
}

void cLookOutPed::OnEnterState() {
    if (!lookOut.IsValid()) return;
    lookOut.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLookOutPed::WhenLookoutDead)));
    if (!watching) return;
    lookOut.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cLookOutPed::LookoutDamaged)));
    lookOut.OnNearPoint(kLookOutCorner, kNearRange, MakeCallback(MVK_SCRIPT_FN(cLookOutPed::LookoutReachedCorner)));
    // Like the camera's enter trigger, this is armed only for a player outside. One already inside
    // does not send him off at this entry.
    if (triggerArea.IsValid() && !triggerArea.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        Player().OnEnterArea(triggerArea, MakeCallback(MVK_SCRIPT_FN(cLookOutPed::PlayerInTriggerArea)));
    }
}

void cLookOutPed::RunOffAfterCutscene() {
    if (lookOut.IsValid()) {
        lookOut.OnNearPoint(kLookOutCorner, kNearRange, MakeCallback(MVK_SCRIPT_FN(cLookOutPed::TurnLookoutAround)));
    }
}

void cLookOutPed::TurnLookoutAround() {
    ClearCallbacks();
    if (!lookOut.IsValid()) return;
    reachedCorner = true;
    lookOut.SetHeading(0);
    lookOut.SetIdle(0, false);
    SetState(MVK_SCRIPT_FN(cLookOutPed::NoState));
}

void cLookOutPed::WhenLookoutDead() {
    ClearCallbacks();
    blip.Clear();
    lookOut.Reset();
}

void cLookOutPed::RunToCover() {
    ClearCallbacks();
    watching = false;
    if (lookOut.IsValid()) lookOut.GoToOnFoot(kLookOutCover, 0);
    SetState(MVK_SCRIPT_FN(cLookOutPed::GetToCoverPoint));
}

// He runs for cover only once he has both been hit and reached the corner, in either order. A hit
// on the way is remembered here and acted on in LookoutReachedCorner; a hit after the corner acts
// at once.
void cLookOutPed::LookoutDamaged() {
    damaged = true;
    if (reachedCorner) RunToCover();
}

void cLookOutPed::LookoutReachedCorner() {
    reachedCorner = true;
    if (damaged) RunToCover();
}

void cLookOutPed::PlayerInTriggerArea() {
    ClearCallbacks();
    // Not watching any more: its own hits and the corner no longer turn it.
    watching = false;
    if (lookOut.IsValid()) lookOut.GoToOnFoot(kLookOutCover, 0);
    SetState(MVK_SCRIPT_FN(cLookOutPed::GetToCoverPoint));
}

void cLookOutPed::GetToCoverPoint() {
    if (!lookOut.IsValid()) return;
    // Polled until he is close, and only then is he told to shoot, so the attack does not replace
    // the walk to cover.
    if (Distance3D(lookOut.GetPosition(), kLookOutCover) > kCoverRange) {
        WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cLookOutPed::GetToCoverPoint)));
        return;
    }
    ClearCallbacks();
    lookOut.TurnToFacePoint(kLookOutCorner);
    lookOut.KillTarget(Player(), kCoverAttack);
    SetState(MVK_SCRIPT_FN(cLookOutPed::NoState));
}

void cLookOutPed::NoState() {}

// --- cRoofThug ----------------------------------------------------------------

void cRoofThug::Create(cRoofThug& r, const sFixedVector& spawn, int32_t degrees, const sFixedVector& attack,
                       const sFixedVector& cover, const Ped& ownerPed) {
    r.spawnPoint = spawn;
    r.heading = degrees;
    r.attackPoint = attack;
    r.coverPoint = cover;
    r.owner.Assign(ownerPed);
    r.thug = creation::CreatePedDefault(kThugType, kFirstPlayer);
    const Ped& thug = r.thug;
    thug.SetAltAnimations(true);
    thug.SetPosition(spawn);
    thug.SetHeading(degrees);
    thug.SetCollisionMode(0);
    thug.SetDamagedBy(1);
    thug.SetDamageMultiplier(kThugDamage);
    thug.SetCashDrop(0);
    thug.SetWeaponSkill(kThugSkill);
    thug.SetAccuracy(kFullAccuracy);
    thug.SetTargetable(false);
    thug.GiveWeapon(kBat, kUnlimited, false);
    r.roofArea.SetCentreSize(kRoofCentre, kRoofHalfSizes);
    // Ties his tasks to the roof area; AttackAndRelease has to undo this before it drops him.
    thug.SetTaskLocation(r.roofArea);
    r.SetState(MVK_SCRIPT_FN(cRoofThug::BeforeAttackingOwner));
}

// Ends the beating and starts the fight, trading the bat for a pistol. He must be made targetable
// before the state change, because the fight's states return at once for a thug who is not.
void cRoofThug::StartFighting() {
    ClearCallbacks();
    if (IsUp(thug)) {
        thug.ClearTasks();
        SetFullBlip();
        thug.RemoveAllWeapons();
        thug.GiveWeapon(kPistol, kUnlimited, false);
        thug.SetWeaponSkill(kThugSkill);
        thug.SetAccuracy(kFullAccuracy);
        thug.SetTargetable(true);
    }
    // Dropping the owner also stops the beating for good, as BeforeAttackingOwner and MakeOwnerCry
    // go no further without him.
    if (owner.IsValid()) owner.Reset();
    SetState(MVK_SCRIPT_FN(cRoofThug::SetStateGetToCoverPoint));
}

void cRoofThug::AddSmallBlip() {
    if (!IsUp(thug)) return;
    blip = CreateMarkerOnEntity(thug, kBlipKind, kBlipPulse);
    blip.SetScale(kSmallBlipScale);
    smallBlip = true;
}

void cRoofThug::SetFullBlip() {
    // Unlike the ground thug's version, this does nothing unless AddSmallBlip ran before it, so a
    // roof thug who was not marked stays unmarked.
    if (!thug.IsValid() || !smallBlip) return;
    if (blip.IsValid()) {
        blip.SetScale(kFixedOne);
    } else {
        blip = CreateMarkerOnEntity(thug, kBlipKind, kBlipPulse);
    }
    smallBlip = false;
}

void cRoofThug::AttackAndRelease() {
    blip.Clear();
    if (!thug.IsValid()) return;
    thug.SetTargetable(true);
    if (owner.IsValid()) owner.Reset();
    // The tie to the area comes off before the area is cleared, so he is not left bound to a place
    // that is gone and can follow the player off the roof.
    thug.ClearTaskLocation();
    roofArea.Clear();
    thug.KillTarget(Player(), 0);
    thug.Reset();
}

void cRoofThug::OnEnterState() {
    if (!thug.IsValid()) return;
    thug.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRoofThug::ThugDied)));
    thug.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cRoofThug::RoofThugAttacked)));
}

void cRoofThug::ThugDied() {
    ClearCallbacks();
    blip.Clear();
    if (thug.IsValid()) thug.Reset();
}

// Only notes the hit. The beating goes on until StartFighting is called.
void cRoofThug::RoofThugAttacked() { attacked = true; }

// Starts one round of the beating: a wait of 30 to 90 frames, the swing, the bat's sound 5 frames
// later, the cry 10 frames after that, then back here. The blows take no health from the owner;
// cOwnerPed kills him when its deadline passes.
void cRoofThug::BeforeAttackingOwner() {
    if (!thug.IsValid() || !owner.IsValid()) return;
    hitWait = RandomInt(30, 90);
    WaitFrames(hitWait, MakeCallback(MVK_SCRIPT_FN(cRoofThug::HitOwner)));
}

void cRoofThug::HitOwner() {
    if (thug.IsValid()) thug.PlayAnimation(274, 232, 0);
    WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cRoofThug::SetStateMakeBatHitNoise)));
}

void cRoofThug::SetStateMakeBatHitNoise() { SetState(MVK_SCRIPT_FN(cRoofThug::MakeBatHitNoise)); }

void cRoofThug::MakeBatHitNoise() {
    PlaySoundAtPosition(kBatSound, kSoundVolume, kSoundRange, spawnPoint, false);
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cRoofThug::SetStateMakeOwnerCry)));
}

void cRoofThug::SetStateMakeOwnerCry() { SetState(MVK_SCRIPT_FN(cRoofThug::MakeOwnerCry)); }

void cRoofThug::MakeOwnerCry() {
    if (thug.IsValid()) thug.ClearTasks();
    if (!owner.IsValid()) return;
    lastCry = RandomInt(0, 2) == 1 ? kCrySoundA : kCrySoundB;
    PlaySoundAtPosition(lastCry, kSoundVolume, kSoundRange, spawnPoint, false);
    SetState(MVK_SCRIPT_FN(cRoofThug::BeforeAttackingOwner));
}

// The fight's states go on only while the thug is up and fighting, not
// while it still beats the owner.
void cRoofThug::SetStateGetToCoverPoint() {
    if (!thug.IsValid() || !thug.IsTargetable()) return;
    // The fight goes between two points: cover for 30 to 120 frames, the attack point for 30 to
    // 120 frames, and back. He is ordered to attack from each point, so the walks are part of the
    // fight.
    thug.KillTargetFromPosition(Player(), coverPoint, 0);
    SetState(MVK_SCRIPT_FN(cRoofThug::GetToCoverPoint));
}

void cRoofThug::GetToCoverPoint() {
    if (!thug.IsValid() || !thug.IsTargetable()) return;
    thug.OnNearPoint(coverPoint, kNearRange, MakeCallback(MVK_SCRIPT_FN(cRoofThug::GotToCover)));
}

void cRoofThug::GotToCover() {
    if (!thug.IsValid() || !thug.IsTargetable()) return;
    ClearCallbacks();
    thug.SetIdle(0, false);
    coverWait = RandomInt(30, 120);
    SetState(MVK_SCRIPT_FN(cRoofThug::StayInCover));
}

void cRoofThug::StayInCover() {
    WaitFrames(coverWait, MakeCallback(MVK_SCRIPT_FN(cRoofThug::SetStateGetToAttackPoint)));
}

void cRoofThug::SetStateGetToAttackPoint() {
    if (!thug.IsValid() || !thug.IsTargetable()) return;
    thug.KillTargetFromPosition(Player(), attackPoint, kFacingMove);
    SetState(MVK_SCRIPT_FN(cRoofThug::GetToAttackPoint));
}

void cRoofThug::GetToAttackPoint() {
    if (!thug.IsValid() || !thug.IsTargetable()) return;
    thug.OnNearPoint(attackPoint, kNearRange, MakeCallback(MVK_SCRIPT_FN(cRoofThug::GotToAttackPos)));
}

void cRoofThug::GotToAttackPos() {
    ClearCallbacks();
    attackWait = RandomInt(30, 120);
    SetState(MVK_SCRIPT_FN(cRoofThug::AttackPlayer));
}

void cRoofThug::AttackPlayer() {
    WaitFrames(attackWait, MakeCallback(MVK_SCRIPT_FN(cRoofThug::SetStateGetToCoverPoint)));
}

// --- cOwnerPed ----------------------------------------------------------------

void cOwnerPed::Create(cOwnerPed& o) {
    o.owner = creation::CreatePedDefault(kOwnerType, kFirstPlayer);
    const Ped& owner = o.owner;
    owner.SetAltAnimations(true);
    owner.SetPalettes(kOwnerPalette, kOwnerPalette);
    owner.SetPosition(kOwnerSpot);
    owner.SetHeading(kOwnerHeading);
    owner.SetIdle(0, false);
    owner.SetTargetable(false);
    owner.SetDamagedBy(1);
    o.warned = false;
    o.onRoof = false;
    // While leash is set, being moved from his spot counts as his death, so it must be cleared
    // before he is allowed to walk.
    o.leash = true;
    o.SetState(MVK_SCRIPT_FN(cOwnerPed::NoState));
}

void cOwnerPed::ShowBlip() {
    if (blip.IsValid()) {
        blip.SetScale(kFixedOne);
        return;
    }
    blip = NewOwnerBlip(owner);
}

void cOwnerPed::ShowSmallBlip() {
    blip = NewOwnerBlip(owner);
    blip.SetScale(kSmallBlipScale);
}

void cOwnerPed::OnEnterState() {
    if (!owner.IsValid()) return;
    if (leash) owner.OnFarFromPoint(kOwnerSpot, kNearRange, MakeCallback(MVK_SCRIPT_FN(cOwnerPed::WhenOwnerDead)));
    if (owner.IsAlive()) owner.OnDeath(MakeCallback(MVK_SCRIPT_FN(cOwnerPed::WhenOwnerDead)));
}

// Reached by his death or by the leash. In the second case he is still alive and is killed here,
// and as the callbacks are cleared first that death does not come back to this handler.
void cOwnerPed::WhenOwnerDead() {
    ClearCallbacks();
    blip.Clear();
    if (IsUp(owner)) owner.SetHealth(0);
    owner.Reset();
}

// Polls two deadlines every 10 frames, and both must be set before this state starts. With a
// deadline of 1450, a poll at frame 1450 does nothing and the one at 1460 acts.
void cOwnerPed::GettingKickedIn() {
    if (!owner.IsValid()) return;
    // Tested first, so a player who reaches the roof in time saves him even if a deadline has
    // passed since the last poll.
    if (onRoof) {
        ClearCallbacks();
        owner.SetDamagedBy(0);
        SetState(MVK_SCRIPT_FN(cOwnerPed::LookAtPlayer));
        return;
    }
    const int64_t now = ScriptFrameCounter();
    // The kill needs an earlier warning and is tested before it, so at least one poll lies between
    // the two even if both deadlines have passed.
    if (warned && now > killDeadline) {
        blip.Clear();
        owner.SetBleeding(false);
        owner.SetHealth(0);
        SetState(MVK_SCRIPT_FN(cOwnerPed::StopCheckingOwner));
        return;
    }
    if (!warned && now > warningDeadline) {
        owner.SetBleeding(true);
        // The text depends on the player's height at this moment, and since warned is set next it
        // is printed only once.
        PrintObjective(Player().GetPosition().z > kHighAbove ? kWarningHigh : kWarningLow, 210, true, true);
        warned = true;
    }
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cOwnerPed::GettingKickedIn)));
}

void cOwnerPed::StopCheckingOwner() { ClearCallbacks(); }

void cOwnerPed::LookAtPlayer() {
    if (owner.IsValid() && Player().IsValid()) owner.TurnToFaceEntity(Player());
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(cOwnerPed::LookAtPlayer)));
}

void cOwnerPed::NoState() {}

// --- cPromptTimer -------------------------------------------------------------

void cPromptTimer::WaitForTargetPrompt() {
    WaitFrames(kWaitFrames, MakeCallback(MVK_SCRIPT_FN(cPromptTimer::ShowTargetPrompt)));
}

void cPromptTimer::ShowTargetPrompt() {
    ClearCallbacks();
    ContextHelp().ShowHelp(kTargetText, true, kShownFrames, true);
    // The second prompt gets its own full wait, counted from when the first was shown.
    SetState(MVK_SCRIPT_FN(cPromptTimer::WaitForRoofPrompt));
}

void cPromptTimer::WaitForRoofPrompt() {
    WaitFrames(kWaitFrames, MakeCallback(MVK_SCRIPT_FN(cPromptTimer::ShowRoofPrompt)));
}

void cPromptTimer::ShowRoofPrompt() {
    // A player already above this height needs no hint, so the chain ends without the text.
    if (Player().GetPosition().z > kLowRoof) return;
    PrintObjective(kRoofText, 210, true, true);
    ClearCallbacks();
}

void cPromptTimer::End() {}

}  // namespace kena02
