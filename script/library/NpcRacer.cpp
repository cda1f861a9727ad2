/*
 * Takes one computer racer from the grid to the finish, steering its car from driving node to
 * driving node. GRID waits for the start, and DRIVE is entered again for each node reached, change
 * of places, change of speed and recovery. Each entry works the speed out afresh and arms the
 * triggers for the next event, while targetNode, heldBack, spreading and keepOrder carry what must
 * last between entries. Rubber banding holds the car back when it leads by too much, and spreading
 * slows it when it is too close to the car ahead. The race can go away before the racer does, so
 * the states and several handlers test the pointer first.
 */
#include "script/library/NpcRacer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "engine/foundation/Trace.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/WorldProbes.h"

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kSpreadSlack = 10 * kUnit;
constexpr int32_t kDriveHeight = 10 * kUnit;
constexpr uint32_t kDriveFlagBits = 0x20000021u;
constexpr int32_t kDriveTargetSpeed = 163840;
constexpr int32_t kDriveValue = 4096;
constexpr int32_t kInsideTolerance = 4096;
constexpr int32_t kGridDamageMargin = 10;
// The damage type that only re-arms the grid threshold.
constexpr int32_t kGridBumpDamage = 8;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kHeldBackBlip = 9;
constexpr int32_t kRacingBlip = 5;
constexpr int32_t kWanderStyle = 33;
constexpr int32_t kWanderDriveSpeed = 6;

int32_t Jitter(int32_t spread) {
    if (spread == 0) return 0;
    int32_t low = -spread;
    int32_t high = spread;
    return RandomIntSorted(low, high);
}

int32_t Scale(int32_t speed, int32_t factor) { return static_cast<int32_t>((int64_t{speed} * factor) >> 12); }

// Height is left out. The sums are 64-bit because a gap of only 16 units is 65536, whose square no
// longer fits 32 bits.
int64_t PlanDistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

bool Within(const Entity& a, const Entity& b, int32_t distance) {
    return PlanDistanceSquared(a.GetPosition(), b.GetPosition()) <= int64_t{distance} * distance;
}

bool SamePoint(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

double Length(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

cNpcRacer::~cNpcRacer() { blip.Clear(); }

bool cNpcRacer::Create(sRace& race, int32_t pedType, int32_t pedOptions, int32_t vehicleModel, bool show) {
    // Tested before anything is made, so a full race leaves nothing to undo. Further down, a
    // failed car gives back the model, and a failed driver gives back the car and the model.
    if (race.racerCount >= sRace::kMaxRacers) {
        Trace("cNpcRacer::Create: the race is full");
        return false;
    }
    model.Request(vehicleModel);
    Vehicle car = creation::CreateVehicle(model, 0, pedType, pedOptions);
    if (!car.IsValid()) {
        model.Release();
        return false;
    }
    Ped driver = creation::CreatePedInVehicle(pedType, car, 0, 0, pedOptions);
    if (!driver.IsValid()) {
        car.Delete(0);
        model.Release();
        return false;
    }
    car.SetDoorsLocked(true);
    car.SetDamagedBy(1);
    driver.SetDamagedBy(1);
    driver.SetAltAnimations(true);
    driver.SetCashDrop(0);
    vehicle = car;
    if (!Join(race, driver, vehicleModel, show)) return false;
    racer.PlaceOnGrid(true);
    return true;
}

bool cNpcRacer::Join(sRace& race, const Ped& ped, int32_t vehicleModel, bool show) {
    // A refusal leaves the members below as they were. The car is not taken from the caller: GRID
    // reads it from the ped through CheckCar, so the ped must already sit in one or he is retired
    // there.
    if (!racer.Join(race, ped)) return false;
    model.Request(vehicleModel);
    showBlip = show ? 1 : 0;
    blipMode2 = 0;
    heldBack = 0;
    spreading = 0;
    keepOrder = 0;
    recoverWhenStuck = 1;
    interpolateRecovery = 0;
    spreadEnabled = 1;
    avoidanceMarginEnabled = 1;
    driving = 0;
    targetNode = 0;
    SetState(MVK_SCRIPT_FN(cNpcRacer::GRID));
    return true;
}

void cNpcRacer::Remove(bool deleteEntities) {
    ClearCallbacks();
    blip.Clear();
    // Taken before racer.Reset, which lets the racer's ped go; the delete or release below still
    // needs it.
    Ped ped = racer.ped;
    // A race that went first leaves the racer holding its ped and HUD
    // pieces: they go all the same.
    if (racer.InRace() || racer.ped.IsValid()) racer.Reset();
    if (deleteEntities) {
        ped.Delete(0);
        vehicle.Delete(0);
    } else {
        ped.Reset();
        // The wander order has to be given while the handle still refers to the car, so Reset
        // comes last.
        vehicle.SetDriveSpeed(kWanderDriveSpeed);
        vehicle.DriveWander(true, kWanderStyle, kUnit);
        vehicle.Reset();
    }
    model.Release();
    showBlip = 0;
    heldBack = 0;
    spreading = 0;
    keepOrder = 0;
    driving = 0;
    targetNode = 0;
    spreadDistance = 0;
    nodeArea.Release();
    recoverWhenStuck = 1;
    interpolateRecovery = 0;
    spreadEnabled = 1;
    avoidanceMarginEnabled = 1;
}

void cNpcRacer::OnEnterState() {
    const Ped& ped = racer.ped;
    // These two watches serve every state, so GRID, DRIVE and SUSPEND arm only their own. A racer
    // already retired does not listen for it again.
    if (ped.IsAlive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cNpcRacer::GLOBAL_PedDead)));
    if (racer.retired == 0) SubscribeEvent(racer.onRetired, MakeCallback(MVK_SCRIPT_FN(cNpcRacer::GLOBAL_Retires)));
}

bool cNpcRacer::CheckCar() {
    // The car is read from the ped each time, so vehicle follows him if he has changed cars. A
    // dead ped or one on foot gives false, and both GRID and DRIVE then retire the racer. A
    // handling of 127 in the race leaves the car's handling untouched.
    const Ped& ped = racer.ped;
    if (!ped.IsAlive()) return false;
    const Vehicle car = ped.GetVehicle();
    if (!car.IsValid()) return false;
    vehicle = car;
    if (racer.race != nullptr && racer.race->handling != 127) vehicle.SetHandling(racer.race->handling);
    return true;
}

cRacer* cNpcRacer::Reference() const {
    const sRace* race = racer.race;
    if (race == nullptr) return nullptr;
    cRacer* reference = race->Racer(race->referenceRacerIndex);
    // The reference racer has no reference himself: null keeps him from being rubber-banded
    // against his own position.
    return reference == &racer ? nullptr : reference;
}

cRacer* cNpcRacer::LiveRacerBehind() const {
    // order lists racer indices by place, with 0 in the lead, so the search runs from the next
    // place to the back: in place 2 of 5 racers it looks at places 3 and 4. The reference is
    // passed over because the callers measure him separately, with distances of his own. The race
    // must be set.
    const sRace* race = racer.race;
    const cRacer* reference = Reference();
    for (int32_t p = racer.place + 1; p < std::min(race->racerCount, sRace::kMaxRacers); ++p) {
        cRacer* other = race->Racer(race->order[static_cast<size_t>(p)]);
        if (other != reference && other != &racer && IsLive(other)) return other;
    }
    return nullptr;
}

cRacer* cNpcRacer::LiveRacerAhead(int32_t fromPlace) const {
    const sRace* race = racer.race;
    const cRacer* reference = Reference();
    // fromPlace itself is not looked at, so a racer passing his own place gets the nearest live
    // one in front, or null when he leads.
    for (int32_t p = std::min(fromPlace, race->racerCount) - 1; p >= 0; --p) {
        cRacer* other = race->Racer(race->order[static_cast<size_t>(p)]);
        if (other != reference && other != &racer && IsLive(other)) return other;
    }
    return nullptr;
}

// ---- grid ----

void cNpcRacer::GRID() {
    if (racer.race == nullptr) return;
    if (!CheckCar()) {
        racer.Retire(true);
        return;
    }
    SubscribeEvent(racer.race->onRaceStart, MakeCallback(MVK_SCRIPT_FN(cNpcRacer::GRID_RaceStarts)));
    if (!vehicle.IsAlive()) return;
    const int32_t health = vehicle.GetHealth();
    // The threshold sits 10 below the present health, or at 0 when there is no more than 10 left.
    damageThreshold = health > kGridDamageMargin ? health - kGridDamageMargin : 0;
    vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cNpcRacer::GRID_Dead)));
    vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cNpcRacer::GRID_Damaged)));
}

void cNpcRacer::GRID_Damaged() {
    const int32_t health = vehicle.GetHealth();
    // A light bump moves the threshold down with the health, so bumps do not add up: from 1000 the
    // threshold is 990, a bump to 995 makes it 985, and a second to 985 still passes. Any other
    // damage type, or a larger loss at one go, is reported, once for each racer.
    if (health >= damageThreshold && vehicle.GetLastDamageType() == kGridBumpDamage) {
        damageThreshold = health > kGridDamageMargin ? health - kGridDamageMargin : 0;
        return;
    }
    if (racer.damageReported != 0 || racer.race == nullptr) return;
    racer.damageReported = 1;
    PostEvent(racer.race->onGridDamage);
}

void cNpcRacer::GRID_RaceStarts() {
    // A speed in whole units a second along the unit forward vector gives
    // the velocity in 4.12 units a second.
    const int32_t push = MphToSpeed(100) / (racer.place + 1);
    // The push is divided by place + 1, so the leader gets all of it, the second half and the
    // third a third, and the field draws apart from the start.
    const sShortVector forward = vehicle.GetForwardVector();
    vehicle.SetVelocity({forward.x * push, forward.y * push, forward.z * push});
    SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
}

void cNpcRacer::GRID_Dead() { racer.Retire(true); }

// ---- driving ----

void cNpcRacer::DRIVE() {
    sRace* race = racer.race;
    if (race == nullptr) return;
    if (!CheckCar()) {
        racer.Retire(true);
        return;
    }
    if (!race->HasNodes()) {
        Trace("cNpcRacer::DRIVE: a race without driving nodes is not driven");
        return;
    }
    driving = 1;
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_CleanUp)));
    int32_t speed = race->defaultSpeed;
    uint32_t flags = static_cast<uint32_t>(race->defaultDriveFlags);

    // Every computer car is on the radar; showBlip and blipMode2 only
    // choose how it looks.
    if (!blip.IsValid()) blip = CreateMarkerOnEntity(vehicle, kBlipKind, 1);
    if (showBlip != 0) ConfigureMarker(blip, kHeldBackBlip, 0, kUnit, 0);
    if (blipMode2 != 0 && race->racerBlips == 0) ConfigureMarker(blip, kHeldBackBlip, 2, kUnit, 0);

    // Replaces the race's default speed and flags, but only when rubber banding is on and there is
    // a reference. It may also change heldBack, which the blip further down reads.
    ArmRubberBanding(speed, flags);

    targetNode = std::clamp(targetNode, 0, race->nodeCount - 1);
    // The area is made again only for a new node: most entries are for a
    // change of places or spreading on the way to the same one.
    const sFixedVector& node = race->nodes[targetNode];
    if (!nodeArea.IsValid() || !SamePoint(mNodeAreaCentre, node)) {
        nodeArea.SetCentreRadius3D(node, kNodeRadius);
        mNodeAreaCentre = node;
    }
    // The car can already stand in the area, after a recovery or where areas overlap, so the node
    // counts as reached here without waiting for the enter trigger.
    if (nodeArea.ContainsEntity(vehicle.GetEntity(), kInsideTolerance)) {
        if (racer.finished != 0) return;
        const uint32_t frame = ScriptFrameCounter();
        if (frame != mRoundFrame) {
            mRoundFrame = frame;
            mNodesThisFrame = 0;
        }
        AdvanceNode();
        // Entering DRIVE from DRIVE could go round for ever when all the areas hold the car. With
        // 3 nodes the third advance in one frame puts the next entry off to the following frame,
        // and a new frame number starts the count again.
        if (++mNodesThisFrame >= race->nodeCount) {
            WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_NextFrame)));
            return;
        }
        SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
        return;
    }

    if (keepOrder != 0) {
        // A spread switch changes only the speed: the drive order stands and spreadDistance keeps
        // its value, so the distance that set off the switch is not drawn again. The flag is used
        // up here.
        keepOrder = 0;
    } else {
        if (avoidanceMarginEnabled != 0) vehicle.SetAvoidanceMargin(race->avoidanceMargin);
        vehicle.DriveToPositionAtHeight(race->nodes[targetNode], kDriveHeight, false, false, flags | kDriveFlagBits,
                                        kDriveTargetSpeed, kDriveValue);
        int32_t low = race->spreadMin;
        int32_t high = race->spreadMax;
        spreadDistance = low == high ? low : RandomIntSorted(low, high);
    }

    vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_Dead)));
    vehicle.OnEnterArea(nodeArea, MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_HitCp)));
    if (recoverWhenStuck != 0) vehicle.OnStuck(MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_Stuck)));
    SubscribeEvent(racer.onChangedPlaces, MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_ChangesPlaces)));
    SubscribeEvent(racer.onFinished, MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_Finishes)));

    // ArmSpreading goes first because it clears spreading when nobody is left ahead, and
    // SpreadSpeed reads that. The minimum is applied last, since the factor can be multiplied in
    // several times.
    ArmSpreading();
    vehicle.SetDriveSpeed(std::max(SpreadSpeed(speed), race->minimumSpeed));

    racer.Track(true, false);
    if (race->racerBlips != 0) ConfigureMarker(blip, heldBack != 0 ? kHeldBackBlip : kRacingBlip, 0, kUnit, spreading);
}

void cNpcRacer::ArmRubberBanding(int32_t& speed, uint32_t& flags) {
    // A free car gets triggers that slow it when its lead grows too long, a held-back one gets
    // triggers that release it when the others come near. The max and min keep the slowing
    // distance from falling below the resuming one, or the car would switch back and forth. With a
    // lead of 100 units, a resume distance of 60 and a jitter of 10, it slows somewhere from 90 to
    // 110 and resumes from 50 to 70.
    const sRace& race = *racer.race;
    cRacer* reference = Reference();
    if (race.rubberBanding == 0 || reference == nullptr) return;
    // A finished reference is no longer waited for.
    if (reference->finished != 0) heldBack = 0;
    const bool referenceAlive = reference->ped.IsAlive();
    cRacer* behind = LiveRacerBehind();
    if (heldBack == 0) {
        if (race.leadOverReference != 0 && referenceAlive && racer.place < reference->place) {
            const int32_t j = Jitter(race.referenceJitter);
            vehicle.OnFarFromEntity(reference->ped, std::max(race.resumeNearReference, race.leadOverReference + j),
                                    MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_ElasticSlow)));
        }
        if (race.leadOverBehind != 0 && behind != nullptr) {
            vehicle.OnFarFromEntity(behind->ped, race.leadOverBehind,
                                    MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_ElasticSlow)));
        }
    } else if (referenceAlive && reference->place < racer.place) {
        // The reference has gone past, so the hold ends at once: the speed chosen below is already
        // the normal one.
        heldBack = 0;
    } else {
        if (race.resumeNearReference != 0 && referenceAlive) {
            const int32_t j = Jitter(race.referenceJitter);
            vehicle.OnNearEntity(reference->ped,
                                 std::min(race.leadOverReference, std::max(0, j + race.resumeNearReference)),
                                 MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_ElasticFast)));
        }
        if (race.resumeNearBehind != 0 && behind != nullptr) {
            const int32_t k = Jitter(race.behindJitter);
            vehicle.OnNearEntity(behind->ped, std::min(race.leadOverBehind, std::max(0, k + race.resumeNearBehind)),
                                 MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_ElasticFast)));
        }
    }
    speed = heldBack != 0 ? race.slowSpeed : race.normalSpeed;
    flags = static_cast<uint32_t>(heldBack != 0 ? race.slowDriveFlags : race.normalDriveFlags);
}

void cNpcRacer::ArmSpreading() {
    // Switching on and off at different distances keeps the car from flickering between the two:
    // with a spreadDistance of 30 units it starts below 20 and stops beyond 40. The result is
    // copied to racer.spreading, where the cars behind read it for their own speed.
    const cRacer* ahead = spreadEnabled != 0 ? LiveRacerAhead(racer.place) : nullptr;
    if (ahead == nullptr) {
        spreading = 0;
        racer.spreading = 0;
        return;
    }
    if (spreading != 0) {
        vehicle.OnFarFromEntity(ahead->ped, spreadDistance + kSpreadSlack,
                                MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_SpreadOff)));
    } else {
        vehicle.OnNearEntity(ahead->ped, std::max(0, spreadDistance - kSpreadSlack),
                             MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_SpreadOn)));
    }
    racer.spreading = spreading;
}

// The chain starts at this racer: a car that is not spreading itself drives
// at its own speed (chosen where the rule leaves it open).
int32_t cNpcRacer::SpreadSpeed(int32_t speed) const {
    if (spreadEnabled == 0 || spreading == 0) return speed;
    const sRace& race = *racer.race;
    speed = Scale(speed, race.spreadSpeedFactor);
    const cRacer* reference = Reference();
    // One more factor for each spreading car ahead, up to the first that is not spreading. At
    // speed 40 and a factor of 3686 (0.9) the car alone drives at 35, and with one spreading car
    // in front of it at 31, so the cars further back in a bunch drop off more.
    for (int32_t p = racer.place - 1; p >= 0; --p) {
        const cRacer* other = race.Racer(race.order[static_cast<size_t>(p)]);
        if (other == reference || other == &racer || !IsLive(other)) continue;
        if (other->spreading == 0) break;
        speed = Scale(speed, race.spreadSpeedFactor);
    }
    return speed;
}

void cNpcRacer::DRIVE_CleanUp() { driving = 0; }

void cNpcRacer::DRIVE_ElasticSlow() {
    // The car's triggers outlive a race the controller let go.
    if (racer.race == nullptr) return;
    const cRacer* reference = Reference();
    // One far trigger is not enough to hold the car back. The live racer behind must be out of
    // reach too, and the reference must be both behind in place and out of reach; a missing one is
    // not counted.
    if (const cRacer* behind = LiveRacerBehind(); behind != nullptr) {
        if (Within(vehicle, behind->ped, racer.race->leadOverBehind)) return;
    }
    if (reference != nullptr) {
        if (reference->place < racer.place) return;
        if (Within(vehicle, reference->ped, racer.race->leadOverReference)) return;
    }
    heldBack = 1;
    SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
}

void cNpcRacer::DRIVE_ElasticFast() {
    heldBack = 0;
    SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
}

void cNpcRacer::DRIVE_SpreadOn() {
    spreading = 1;
    keepOrder = 1;
    SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
}

void cNpcRacer::DRIVE_SpreadOff() {
    spreading = 0;
    keepOrder = 1;
    SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
}

void cNpcRacer::AdvanceNode() {
    const int32_t count = racer.race != nullptr ? racer.race->nodeCount : 0;
    if (count <= 0) return;
    // The nodes form a loop: with 5 of them, 0 follows 4, and PreviousNode goes from 0 back to 4.
    targetNode = targetNode + 1 >= count ? 0 : targetNode + 1;
}

int32_t cNpcRacer::PreviousNode() const {
    const int32_t count = racer.race->nodeCount;
    return targetNode <= 0 ? count - 1 : targetNode - 1;
}

void cNpcRacer::DRIVE_HitCp() {
    // A finished racer is given no further node.
    if (racer.finished != 0) return;
    AdvanceNode();
    SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
}

void cNpcRacer::DRIVE_NextFrame() { SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE)); }

void cNpcRacer::DRIVE_ChangesPlaces() { SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE)); }

void cNpcRacer::DRIVE_Finishes() { ClearCallbacks(); }

void cNpcRacer::DRIVE_Dead() { racer.Retire(true); }

void cNpcRacer::DRIVE_Stuck() { Recover(kRecoverRadius); }

// ---- stuck recovery ----

sFixedVector cNpcRacer::RecoveryPoint(const sFixedVector& p, const sFixedVector& a, const sFixedVector& b) {
    // The share of the way from A to B is the distance to A over the sum of both distances: 30
    // units from A and 10 from B gives 0.75. It stays between 0 and 1, so the point lies on the
    // segment however far P is off to the side.
    const double toA = Length(p, a);
    const double sum = toA + Length(p, b);
    // P, A and B in one place: no way along the segment to measure.
    const double t = sum > 0.0 ? toA / sum : 0.0;
    const auto along = [t](int32_t from, int32_t to) {
        return static_cast<int32_t>(std::lround(from + (static_cast<double>(to) - from) * t));
    };
    return {along(a.x, b.x), along(a.y, b.y), along(a.z, b.z)};
}

bool cNpcRacer::MoveCar(const sFixedVector& point) {
    vehicle.SetPosition(point, 1);
    // The old rotation is cleared first, so that a car lying on its side or roof is set level
    // before it turns to the node.
    vehicle.SetRotation(0, 0, 0);
    vehicle.TurnToFacePoint(racer.race->nodes[targetNode]);
    return true;
}

bool cNpcRacer::Recover(int32_t radius) {
    sRace* race = racer.race;
    if (race == nullptr || !race->HasNodes()) return false;
    bool moved = false;
    const auto visible = [radius](const sFixedVector& point) {
        // A radius of 0 turns the visibility tests off, so the car may then be moved in plain
        // sight.
        return radius != 0 && IsPointVisible(point, radius, 0);
    };
    const cRacer* player = race->Racer(race->playerRacerIndex);
    // The car stays where it is while the player is at the same checkpoint, as he could be close
    // by.
    const bool playerHere = player != nullptr && player != &racer && player->checkpoint == racer.checkpoint;
    if (!playerHere && vehicle.IsValid() && !visible(vehicle.GetPosition())) {
        targetNode = std::clamp(targetNode, 0, race->nodeCount - 1);
        const int32_t previous = PreviousNode();
        const sFixedVector& a = race->nodes[previous];
        const sFixedVector& b = race->nodes[targetNode];
        if (interpolateRecovery != 0) {
            const sFixedVector point = RecoveryPoint(racer.ped.GetPosition(), a, b);
            if (!visible(point)) moved = MoveCar(point);
        } else if (!visible(a)) {
            // The car is moved before targetNode steps back, so it stands on the previous node
            // facing the one after it. DRIVE then finds it inside that node's area and goes on to
            // the next.
            moved = MoveCar(a);
            targetNode = previous;
        }
    }
    // Entered whether or not the car was moved: the new entry gives the drive order again and arms
    // the stuck watch again.
    SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
    return moved;
}

// ---- suspended and out ----

void cNpcRacer::SUSPEND() {
    // targetNode and heldBack are left alone, so a later DRIVE goes on towards the same node.
    vehicle.BringToStop(false);
    vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cNpcRacer::SUSPEND_Dead)));
    SubscribeEvent(racer.onFinished, MakeCallback(MVK_SCRIPT_FN(cNpcRacer::DRIVE_Finishes)));
}

void cNpcRacer::SUSPEND_Dead() { racer.Retire(true); }

void cNpcRacer::GLOBAL_PedDead() { racer.Retire(true); }

void cNpcRacer::GLOBAL_Retires() {
    // The car is let go without a Delete, and no new state is set, so clearing the callbacks ends
    // the driving logic here.
    blip.Clear();
    vehicle.Reset();
    ClearCallbacks();
}
