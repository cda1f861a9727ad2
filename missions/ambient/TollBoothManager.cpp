/*
 * The manager looks at regular intervals which lane boxes hold the player, and switches those
 * lanes on and the others off. An active lane shows a marker at each of its two gates and moves
 * between Watch, which waits for the player to reach a gate, and EnteredEntry or EnteredExit,
 * which wait for him to leave it again. The lane's flags remember the gates passed and whether he
 * will pay, and their order decides between a paid toll, a dodged one and no toll. The manager
 * also keeps the current lane, which a lane sets at its entry and gives up at its exit or when it
 * is switched off.
 */
#include "missions/ambient/TollBoothManager.h"

#include <array>
#include <cstdint>

#include "engine/core/RandomInt.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace {

// Positions are in world units and headings in whole degrees; Setup turns them into fixed point.
// Lanes with orientation 0 or 1 run along x, those with 2 or 3 along y, and IsInLaneBox depends on
// that.
constexpr std::array<sTollLane, cTollBoothManager::kLaneCount> kLanes{{
    {-543.60, 265.98, -556.88, 265.91, -92, -92, 1},
    {-543.48, 274.26, -556.59, 274.15, -92, -92, 1},
    {-557.85, 246.16, -544.43, 246.22, 90, 90, 0},
    {-557.75, 254.11, -544.45, 254.26, 90, 90, 0},
    {334.41, 822.87, 334.29, 836.41, 0, 0, 2},
    {326.05, 836.71, 325.99, 823.34, 180, 180, 3},
}};

constexpr std::array<int32_t, 5> kExemptModels{18, 8, 6, 4, 34};

constexpr int32_t kMarkerKind = 5;
constexpr int32_t kEntryMarkerType = 9;
constexpr int32_t kExitMarkerType = 5;
constexpr int32_t kMarkerVariant = 2;
constexpr int32_t kLockedMarkerVariant = 3;
constexpr int32_t kMarkerLookBack = 10 * kFixedOne;

constexpr int32_t kObjectiveFrames = 210;
// Three pay sounds, 823 to 825, are followed by two dodge sounds, 826 and 827. The random ranges
// where they are played must match these counts.
constexpr int32_t kFirstPaySound = 823;
constexpr int32_t kFirstDodgeSound = 826;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundRange = 1000;

// The flash: 5 units ahead of the vehicle and 2 up, flung forward and a
// little up, once at four and once at eight times the base direction.
constexpr sFixedVector kFlashOffset{0, 5 * kFixedOne, 2 * kFixedOne};
constexpr sFixedVector kFlashDirection{0, kFixedOne, kFixedOne / 2};
constexpr int32_t kFlashNear = 4;
constexpr int32_t kFlashFar = 8;
constexpr int32_t kWhite = 255;

// The cast cuts towards zero, so half a step is added away from zero to round to the nearest:
// -543.60 gives -2226585.6, which becomes -2226586 and not -2226585.
int32_t Fixed(double units) { return static_cast<int32_t>(units * 4096.0 + (units < 0 ? -0.5 : 0.5)); }

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// What the lane's gates watch: the player's vehicle, or the player on foot.
Entity Mover() {
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) return vehicle;
    return Player();
}

bool PlayerDrives(Vehicle& vehicle) {
    int32_t seat = -1;
    // Seat 0 is the driver's; a player in another seat does not count as driving.
    return Player().GetVehicleAndSeat(vehicle, seat) && vehicle.IsValid() && seat == 0;
}

int64_t FlatDistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    // Worked in 64 bits because the squares outgrow 32: 13 units are 53248 steps, and their square
    // is about 2.8 thousand million. Height is ignored, and callers compare with a squared
    // distance to do without the root.
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

void PlayTollSound(int32_t sound) { PlaySoundAtPosition(sound, kSoundVolume, kSoundRange, Player().GetPosition(), false); }

}  // namespace

// ---- the lane ----

void cTollBoothHandler::Setup(cTollBoothManager& owner, int32_t id, const sTollLane& lane) {
    manager = &owner;
    laneId = id;
    entryPoint = {Fixed(lane.entryX), Fixed(lane.entryY), 0};
    exitPoint = {Fixed(lane.exitX), Fixed(lane.exitY), 0};
    entryHeading = lane.entryHeading * kFixedOne;
    exitHeading = lane.exitHeading * kFixedOne;
    orientation = lane.orientation;
    active = false;
    flags = 0;
    flashed = false;
}

bool cTollBoothHandler::IsExempt(const Vehicle& vehicle) {
    const int32_t model = vehicle.GetModelIndex();
    for (const int32_t exempt : kExemptModels) {
        if (model == exempt) return true;
    }
    return false;
}

void cTollBoothHandler::MakeMarker(Marker& marker, const sFixedVector& point, int32_t heading, int32_t type,
                                   int32_t variant) {
    marker = CreateMarkerAtPosition(point, kMarkerKind, 1);
    // The marker faces along the lane: from a point behind the gate on the
    // lane's heading towards the gate.
    sFixedVector along{};
    RotatePointAroundZ({0, kMarkerLookBack, 0}, heading, along);
    const sFixedVector behind{point.x + along.x, point.y + along.y, point.z + along.z};
    marker.SetHeading(GetHeadingBetweenPoints(behind, point));
    marker.SetRadius(kGateRadius);
    ConfigureMarker(marker, type, variant, kFixedOne, 0);
}

void cTollBoothHandler::Activate() {
    // Chosen at this moment alone: if the input lock changes later, the markers keep their look
    // until the lane is switched off and on again.
    const int32_t variant = IsPlayerInputLocked(GetPlayer(0)) ? kLockedMarkerVariant : kMarkerVariant;
    MakeMarker(entryMarker, entryPoint, entryHeading, kEntryMarkerType, variant);
    MakeMarker(exitMarker, exitPoint, exitHeading, kExitMarkerType, variant);
    active = true;
    SetState(MVK_SCRIPT_FN(cTollBoothHandler::Watch));
}

void cTollBoothHandler::Deactivate() {
    // Stops the gate watches first, so none can report on a lane that is off. Clearing flashed
    // below lets the next visit flash again.
    ClearCallbacks();
    entryMarker.Clear();
    exitMarker.Clear();
    active = false;
    flashed = false;
    flags = 0;
    ForgetCurrentLane();
}

void cTollBoothHandler::ForgetCurrentLane() {
    // The manager is still null when Init deactivates a lane for the first time, before its Setup.
    // A current lane that belongs to another handler is left alone.
    if (manager != nullptr && manager->CurrentLane() == laneId) manager->SetCurrentLane(-1);
}

bool cTollBoothHandler::WatchNear(const sFixedVector& point, void (cTollBoothHandler::*member)(),
                                  const sCallbackHandle& handle) {
    const Entity mover = Mover();
    // True means the gate's own state has already run and armed its watch, so the caller must stop
    // there; false means the event is armed and still to come.
    if (FlatDistanceSquared(mover.GetPosition(), point) < int64_t{kGateRadius} * kGateRadius) {
        (this->*member)();
        return true;
    }
    mover.OnNearPoint(point, kGateRadius, handle);
    return false;
}

bool cTollBoothHandler::WatchFar(const sFixedVector& point) {
    const Entity mover = Mover();
    // Mirror of WatchNear. For one position the two strict tests cannot both hold, so Watch and
    // the gate states do not send each other round in a circle.
    if (FlatDistanceSquared(mover.GetPosition(), point) > int64_t{kGateRadius} * kGateRadius) {
        SetState(MVK_SCRIPT_FN(cTollBoothHandler::Watch));
        return true;
    }
    mover.OnFarFromPoint(point, kGateRadius, MakeCallback(MVK_SCRIPT_FN(cTollBoothHandler::Watch)));
    return false;
}

void cTollBoothHandler::Watch() {
    // Drops the watch on the other gate too, which may still be armed from the last time round.
    ClearCallbacks();
    // A gate the player already stands in is passed at once; its own watch
    // then takes over from this one.
    if (WatchNear(entryPoint, &cTollBoothHandler::EnteredEntry,
                  MakeCallback(MVK_SCRIPT_FN(cTollBoothHandler::EnteredEntry)))) {
        return;
    }
    if (WatchNear(exitPoint, &cTollBoothHandler::EnteredExit,
                  MakeCallback(MVK_SCRIPT_FN(cTollBoothHandler::EnteredExit)))) {
        return;
    }
    // Off the lane: a pass half made no longer counts.
    const sFixedVector middle{static_cast<int32_t>((int64_t{entryPoint.x} + exitPoint.x) / 2),
                              static_cast<int32_t>((int64_t{entryPoint.y} + exitPoint.y) / 2), 0};
    const int64_t laneLengthSquared = FlatDistanceSquared(entryPoint, exitPoint);
    // Four times the squared distance against the squared length is the same as distance against
    // half the length, without a root: with gates 13.28 units apart the limit is 6.64 from the
    // middle. Leaving a gate inwards keeps the flags, leaving it outwards clears them.
    if (FlatDistanceSquared(Mover().GetPosition(), middle) * 4 > laneLengthSquared) flags = 0;
}

void cTollBoothHandler::EnteredEntry() {
    ClearCallbacks();
    // Tells the direction of travel: with the exit already passed, the lane is being used the
    // wrong way.
    const bool exitFirst = (flags & kPassedExit) != 0;
    flags |= kPassedEntry;
    const Vehicle vehicle = Player().GetVehicle();
    if (!exitFirst) {
        if (vehicle.IsValid()) {
            // Money and speed are judged here, at the entry, and not again at the exit. With 5 in
            // hand and a low enough speed the driver will pay; with 4 he will not.
            if (manager != nullptr) manager->SetCurrentLane(laneId);
            // On foot nothing is charged, so only a driver will pay.
            if (Player().GetMoney() > 4 && vehicle.GetSpeed() < kPayingSpeed) flags |= kWillPay;
        }
    } else {
        // The wrong way counts as dodging unless the vehicle is exempt.
        if (!vehicle.IsValid() || !IsExempt(vehicle)) TollDodged();
        ForgetCurrentLane();
    }
    WatchFar(entryPoint);
}

void cTollBoothHandler::EnteredExit() {
    ClearCallbacks();
    flags |= kPassedExit;
    ForgetCurrentLane();
    Vehicle vehicle;
    if (PlayerDrives(vehicle)) {
        // The decision made at the entry is carried out here. Clearing the flags afterwards means
        // one pass is charged once.
        if ((flags & kWillPay) != 0 && !IsExempt(vehicle)) {
            PlayTollSound(kFirstPaySound + RandomInt(0, 3));
            const std::array<int32_t, 1> toll{kToll};
            PrintObjectiveFormatted(kPaidText, toll, PackObjective(kObjectiveFrames, true, true));
            Player().AddMoney(-kToll);
            flags = 0;
        } else if ((flags & kWillPay) == 0 && (flags & kPassedEntry) != 0 && !IsExempt(vehicle)) {
            TollDodged();
        }
    } else if ((flags & kWillPay) == 0) {
        // Taken back for a player who is not driving, so that walking on to the entry is not read
        // as a wrong-way pass.
        flags &= ~kPassedExit;
    }
    // Comes after the outcome is settled, because it may go back to Watch at once, and Watch can
    // clear the flags.
    WatchFar(exitPoint);
}

void cTollBoothHandler::TollDodged() {
    PlayTollSound(kFirstDodgeSound + RandomInt(0, 2));
    const ScriptPlayer& player = Player();
    // Asked before the crime is reported, as the report itself may raise the level. A player
    // already wanted gets no text.
    if (player.GetWantedLevel() == 0) PrintObjective(kDodgedText, kObjectiveFrames, true, true);
    player.ReportCrime(kTollCrime);
    const Vehicle vehicle = player.GetVehicle();
    // The crime is reported for each dodge, but the flash comes once until the lane is switched
    // off, and not for a player on foot.
    if (flashed || !vehicle.IsValid()) return;
    const sFixedVector at = vehicle.GetOffsetPosition(kFlashOffset);
    sFixedVector direction{};
    // Turned by the lane's heading, so the flash follows the lane however the vehicle stands.
    RotatePointAroundZ(kFlashDirection, entryHeading, direction);
    for (const int32_t times : {kFlashNear, kFlashFar}) {
        creation::CreateParticleBurst(at, kWhite, kWhite, kWhite, kWhite, 0, 0,
                                      {direction.x * times, direction.y * times, direction.z * times});
    }
    flashed = true;
}

// ---- the manager ----

const std::array<sTollLane, cTollBoothManager::kLaneCount>& cTollBoothManager::Lanes() { return kLanes; }

bool cTollBoothManager::IsInLaneBox(const sFixedVector& entry, int32_t orientation, const sFixedVector& position) {
    const int64_t dx = int64_t{position.x} - entry.x;
    const int64_t dy = int64_t{position.y} - entry.y;
    // The box is centred on the entry gate, and its long side lies along the lane. The edges
    // themselves are outside, and height is not tested.
    const bool alongX = orientation == 0 || orientation == 1;
    const int32_t halfX = alongX ? kBoxLength : kBoxWidth;
    const int32_t halfY = alongX ? kBoxWidth : kBoxLength;
    return dx < halfX && dx > -halfX && dy < halfY && dy > -halfY;
}

void cTollBoothManager::Init() {
    enabled = true;
    currentLane = -1;
    helpShown = false;
    nearALane = false;
    for (int32_t lane = 0; lane < kLaneCount; ++lane) {
        cTollBoothHandler& handler = lanes[static_cast<size_t>(lane)];
        // Comes before Setup, which marks the lane as off but leaves markers and callbacks alone;
        // those of an earlier Init would otherwise stay behind.
        handler.Deactivate();
        handler.Setup(*this, lane, kLanes[static_cast<size_t>(lane)]);
    }
    SetState(MVK_SCRIPT_FN(cTollBoothManager::Update));
}

void cTollBoothManager::SetEnabled(bool on) {
    // Switching on just sets the flag, and the next Update finds the lanes. Off and straight on
    // again therefore rebuilds the nearby lanes with fresh flags and markers that suit the input
    // lock of that moment.
    enabled = on;
    if (!on) DeactivateAll();
}

void cTollBoothManager::DeactivateAll() {
    for (cTollBoothHandler& handler : lanes) {
        if (handler.IsActive()) handler.Deactivate();
    }
    currentLane = -1;
}

void cTollBoothManager::Update() {
    if (!enabled) {
        // Keeps polling while disabled, so enabling needs no new start.
        WaitFrames(kDisabledFrames, MakeCallback(MVK_SCRIPT_FN(cTollBoothManager::Update)));
        return;
    }
    nearALane = false;
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    // Looks at all the lanes without stopping at the first hit, so several can be active side by
    // side and those left behind are switched off.
    for (cTollBoothHandler& handler : lanes) {
        if (IsInLaneBox(handler.EntryPoint(), handler.Orientation(), at)) {
            if (!handler.IsActive()) handler.Activate();
            nearALane = true;
        } else if (handler.IsActive()) {
            handler.Deactivate();
        }
    }
    ShowHelpForTheDriver();
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cTollBoothManager::Update)));
}

void cTollBoothManager::ShowHelpForTheDriver() {
    if (!nearALane) {
        // Leaving the last box makes the help ready for the next visit.
        helpShown = false;
        return;
    }
    const ScriptPlayer& player = GetScriptPlayer(0);
    Vehicle vehicle;
    if (player.IsInWater() || !PlayerDrives(vehicle)) return;
    const int32_t category = vehicle.GetCategory();
    if (category == 2 || category == 3 || helpShown) return;
    if (!player.IsStateWordClear()) ContextHelp().ShowWantedHints();
    // Set whether or not the hints were shown, so the state word is looked at once a visit.
    helpShown = true;
}
