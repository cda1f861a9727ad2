/*
 * Slides a gate prop between two positions, one step a frame, depending on where the player
 * stands. Init places the prop and arms entry callbacks on its areas; DoOpen and DoClose then
 * re-enter themselves through one-frame waits and hand over to each other when the player's
 * position calls for it. A finished close goes back to Init, which arms the areas again. SetMode
 * overrides this by holding or removing the gate, after dropping the pending callbacks.
 */
#include "script/library/Gate.h"

#include "script/runtime/AudioCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kFirstPlayer = 0;
constexpr sFixedVector kFrontOffset{0, 5 * kUnit, 0};
// 11.5 units behind the gate (47104 / 4096). With a half size of 10 the back area runs from 1.5 to
// 21.5 units behind it, while the front area, centred 5 units ahead, reaches 5 units back through
// the gate.
constexpr sFixedVector kBackOffset{0, -47104, 0};
constexpr sFixedVector kAreaHalfSizes{10 * kUnit, 10 * kUnit, kUnit};
// Just under 12, 12 and 1 units.
constexpr sFixedVector kWideHalfSizes{49150, 49150, kUnit};
constexpr int32_t kAreaTolerance = kUnit;
// Near enough to watch the gate move; farther away it jumps.
constexpr int32_t kAnimateDistance = 50 * kUnit;
constexpr int32_t kArrivedDistance = kUnit / 2;
constexpr int32_t kPathRadius = kUnit;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundRange = 600;

bool Farther(const sFixedVector& a, const sFixedVector& b, int32_t distance) {
    // Squared in 64 bits, since the square of a distance above 46340 (about 11 units) no longer
    // fits an int32_t.
    return DistanceSquared(a, b) > int64_t{distance} * distance;
}

const Ped& Player() { return GetScriptPlayer(kFirstPlayer); }

bool PlayerWithin(const sFixedVector& point, int32_t distance) {
    const Ped& player = Player();
    return player.IsValid() && IsWithinDistance(player.GetPosition(), point, distance);
}

}  // namespace

void cGate::Define(const sGateDefinition& definition) {
    propClass = definition.propClass;
    heading = definition.heading;
    closedPosition = definition.closed;
    openPosition = definition.open;
    step = definition.closingDirection;
    oneWay = definition.oneWay ? 1 : 0;
    manual = definition.manual ? 1 : 0;
    automatic = definition.manual ? 0 : 1;
    initialised = 0;
    mode = definition.manual ? kHeldClosed : kAutomatic;
    openState = kClosed;
    soundStage = 0;
}

void cGate::Init() {
    EnterState(MVK_SCRIPT_FN(cGate::Init).name);
    if (!prop.IsValid()) {
        Place();
        // A full prop pool: the gate stays unplaced and the next Init tries
        // again.
        if (!prop.IsValid()) return;
    }
    // Must be set before SetMode, which would otherwise take the gate for unplaced and delete the
    // prop again. SetMode calls back into Init for the automatic mode alone, so the two do not
    // loop.
    initialised = 1;
    if (mode != kAutomatic) {
        SetMode(mode);
        return;
    }
    // A manual gate stays as it is until a mission asks.
    if (manual != 0) return;
    const Ped& player = Player();
    if (oneWay != 0) {
        // A one-way gate still open near the player is shut first. DoClose comes back to Init when
        // it is done, and the back area is armed then.
        if (openState != kClosed && PlayerWithin(closedPosition, kAnimateDistance)) {
            DoClose();
            return;
        }
    } else if (PlayerIn(frontArea)) {
        // Entered at once; the state arms what it needs itself.
        DoOpen();
        return;
    } else {
        player.OnEnterLocationDeep(frontArea, MakeCallback(MVK_SCRIPT_FN(cGate::DoOpen)));
    }
    if (PlayerIn(backArea)) {
        DoOpen();
        return;
    }
    player.OnEnterLocationDeep(backArea, MakeCallback(MVK_SCRIPT_FN(cGate::DoOpen)));
}

void cGate::SetMode(int32_t newMode) {
    ClearCallbacks();
    mode = newMode;
    if (initialised == 0) {
        CleanUp();
        return;
    }
    switch (mode) {
        case kAutomatic:
            Init();
            break;
        case kHeldOpen:
            if (openState != kOpen && PlayerWithin(openPosition, kAnimateDistance)) {
                DoOpen();
            } else {
                // Also taken by a gate that is open already, which sets it exactly on the open
                // position.
                MoveProp(openPosition);
                openState = kOpen;
            }
            break;
        case kHeldClosed:
            if (openState != kClosed && PlayerWithin(closedPosition, kAnimateDistance)) {
                DoClose();
            } else {
                MoveProp(closedPosition);
                openState = kClosed;
            }
            break;
        case kRemoved:
            CleanUp();
            break;
        default:
            break;
    }
}

void cGate::Restart() {
    ClearCallbacks();
    if (mode == kHeldClosed && locked == 0) mode = kAutomatic;
    if (prop.IsValid()) Init();
}

void cGate::DoOpen() {
    // Drops the other area's trigger and any wait left over, so that a single chain of frames
    // moves the gate.
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cGate::DoOpen).name);
    // The prop went from under the gate (deleted by the world): nothing
    // left to move.
    if (!prop.IsValid()) return;
    const sFixedVector at = prop.GetPosition();
    if (Farther(at, openPosition, kArrivedDistance)) {
        MoveProp(Sub(at, step));
        openState = kOpening;
    } else {
        openState = kOpen;
    }
    // A held-open gate stays open wherever the player is; a held-closed
    // one never opens for him.
    if (mode != kHeldOpen && !WantsOpen(mWideFront, mWideBack)) {
        soundStage = 0;
        DoClose();
        return;
    }
    // Goes on even when the gate is fully open: this check every frame is what notices the player
    // leaving.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cGate::DoOpen)));
    PlayMovementSounds();
}

void cGate::DoClose() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cGate::DoClose).name);
    // The prop went from under the gate (deleted by the world): nothing
    // left to move.
    if (!prop.IsValid()) return;
    const sFixedVector at = prop.GetPosition();
    // The sphere keeps half the full travel ahead of the prop. A gate that closes from x = 0 to x
    // = 8 units is tested at x = 4 before its first step.
    const sFixedVector halfTravel{(closedPosition.x - openPosition.x) / 2, (closedPosition.y - openPosition.y) / 2,
                                  (closedPosition.z - openPosition.z) / 2};
    mPath.SetPosition(Add(at, halfTravel));
    const bool reopen = mode == kHeldOpen || WantsOpen(frontArea, backArea);
    if (mPath.IsOccupied(sOccupiedKinds{false, true, false, false, true})) {
        if (reopen) {
            soundStage = 0;
            DoOpen();
            return;
        }
        // A blocked gate holds its place and looks again after 10 frames. This comes before the
        // arrival test, so even a gate at its closed position counts as closed only once the path
        // is free.
        WaitFrames(kBlockedRetryFrames, MakeCallback(MVK_SCRIPT_FN(cGate::DoClose)));
        return;
    }
    if (!Farther(at, closedPosition, kArrivedDistance)) {
        // Set before Init, which would send a one-way gate that is not closed straight back here.
        openState = kClosed;
        Init();
        return;
    }
    MoveProp(Add(at, step));
    openState = kClosing;
    if (reopen) {
        soundStage = 0;
        DoOpen();
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cGate::DoClose)));
    PlayMovementSounds();
}

void cGate::Place() {
    prop.Assign(creation::CreateDynamicProp(propClass, kFirstPlayer));
    if (!prop.IsValid()) return;
    prop.SetCollisionMode(0);
    prop.SetProofs(true, false, true, true, true, true, true, true, false);
    // Position and heading come first, because the area centres below are worked out from them.
    prop.SetPosition(closedPosition, 0, 0);
    prop.SetHeading(heading);
    prop.KeepActive();
    // The areas stand in the prop's own axes, where it stands shut.
    frontArea.SetCentreSize(prop.GetOffsetPosition(kFrontOffset), kAreaHalfSizes);
    backArea.SetCentreSize(prop.GetOffsetPosition(kBackOffset), kAreaHalfSizes);
    mWideFront.SetCentreSize(frontArea.GetCentre(), kWideHalfSizes);
    mWideBack.SetCentreSize(backArea.GetCentre(), kWideHalfSizes);
    mPath.MakeRound(closedPosition, kPathRadius, 0, true);
    initialised = 1;
}

void cGate::CleanUp() {
    if (prop.IsValid()) prop.Delete(0);
    frontArea.Clear();
    backArea.Clear();
    mWideFront.Clear();
    mWideBack.Clear();
    mPath.Clear();
    initialised = 0;
    openState = kClosed;
}

bool cGate::PlayerIn(const Area& area) const { return area.ContainsEntity(Player().GetEntity(), kAreaTolerance); }

bool cGate::WantsOpen(const Area& front, const Area& back) const {
    if (mode == kHeldClosed) return false;
    return (oneWay == 0 && PlayerIn(front)) || PlayerIn(back);
}

// Called on every frame of a movement, so soundStage limits each sound to one play: stage 0 plays
// the movement sound, stage 1 waits for the gate to settle, and stage 2 stays silent until a
// reversal sets it back to 0.
void cGate::PlayMovementSounds() {
    if (soundStage == 0) {
        PlaySoundAtPosition(kMoveSound, kSoundVolume, kSoundRange, closedPosition, false);
        soundStage = 1;
    } else if (soundStage == 1 && (openState == kOpen || openState == kClosed)) {
        PlaySoundAtPosition(kStopSound, kSoundVolume, kSoundRange, closedPosition, false);
        soundStage = 2;
    }
}

void cGate::MoveProp(const sFixedVector& to) const { prop.SetPosition(to, 0, 0); }
