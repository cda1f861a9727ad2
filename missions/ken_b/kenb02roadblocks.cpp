/*
 * Builds the mission's road blocks around the player and takes them apart as he leaves. A
 * generator walks a fixed table with handedOut and gives each entry to one of three squads, which
 * waits until the player is near, builds its cars and gunmen, arms them and counts the losses. A
 * squad becomes free through its Cleanup, whether it is beaten or the player drives off, and the
 * generator polls for that to pass on the next entry. Only a beaten squad fires its owner handle.
 * The barrier runs apart, with a near test and an optional far test.
 */
#include "missions/ken_b/kenb02roadblocks.h"

#include <utility>

#include "engine/core/RandomInt.h"
#include "missions/ken_b/kenb02.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace kenb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kGunmanType = 18;
// The temporary ped whose axes the road block is laid out in.
constexpr int32_t kReferenceType = 1;
constexpr int32_t kGunmanWeapon = 8;
constexpr int32_t kUnlimited = -1;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kShownDisplay = 2;
constexpr int32_t kRiderDisplay = 3;
constexpr int32_t kBlockMarkerKind = 4;
constexpr int32_t kBlockMarkerDisplay = 1;
constexpr sFixedVector kRiderOffset{0, -2 * kFixedOne, 7 * kFixedOne / 4};
// The player's target choice takes the squad first, and only the player's
// hits hurt it; its cars take three quarters of each hit.
constexpr int32_t kFirstTarget = 0;
constexpr int32_t kDamagedByPlayerOnly = 1;
constexpr int32_t kCarDamagePercent = 75;
constexpr int32_t kSideX = 6 * kFixedOne;

// The order of the rows matters: SelectBlockType picks type and model from the index, so moving a
// row also changes what is built there.
const std::array<sRoadBlockEntry, 4> kRoadBlocks{{
    {Point(-1378.27, 397.68, 0.0), 315},
    {Point(-1441.97, 315.13, 0.0), 90},
    {Point(-1410.32, 290.59, 0.0), 315},
    {Point(-1500.51, 160.16, 0.0), 225},
}};

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

int32_t Between(int32_t low, int32_t high) { return RandomIntSorted(low, high); }

// The remainder keeps the sign of its left side: -90 stays -90 and needs the added 360 to become
// 270, while 315 + 90 = 405 simply becomes 45.
int32_t WrapDegrees(int32_t degrees) {
    degrees %= 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

// The two cars of types 0 and 2: one on each side of the road.
struct sTwoCars {
    sFixedVector first;
    int32_t firstTurn;
    sFixedVector second;
    int32_t secondTurn;
};
// The x ranges, 3 to 6 and -6 to -3, keep the two cars at least 6 units apart across the road. The
// turns are added to the block's heading: the first car stands nearly square to it, the second at
// a slant.
sTwoCars DrawTwoCars() {
    sTwoCars cars{};
    cars.first = {Between(3 * kFixedOne, 6 * kFixedOne), Between(0, 2 * kFixedOne), 0};
    cars.firstTurn = RandomInt(80, 100);
    cars.second = {Between(-6 * kFixedOne, -3 * kFixedOne), Between(0, 2 * kFixedOne), 0};
    cars.secondTurn = RandomInt(30, 50);
    return cars;
}
sFixedVector GunmanOffset(int32_t x) { return {x, Between(4 * kFixedOne, 9 * kFixedOne), 0}; }

}  // namespace

// --- cBigRoadBlock ----------------------------------------------------------

void cBigRoadBlock::Start(const sFixedVector& point, int32_t degrees, int32_t farRelease) {
    position = point;
    heading = degrees;
    farReleaseFlag = farRelease;
    area.SetCentreRadius(position, kAreaRadius);
    area.SetNodesOff(true);
    Player().OnNearPoint(position, kBuildRange, MakeCallback(MVK_SCRIPT_FN(cBigRoadBlock::State_Setup)));
}

void cBigRoadBlock::State_Setup() {
    ClearCallbacks();
    barrier = creation::CreateDynamicProp(kPropClass, kFirstPlayer);
    barrier.SetPosition(position);
    barrier.SetHeading(heading);
    barrier.SetProofs(true, true, true, true, true, true, false, false, false);
    // The barrier is made within 80 units and let go beyond 100, so the far test does not hold at
    // the moment it is set. Without the flag it stays until Cleanup is called.
    if (farReleaseFlag != 0) {
        Player().OnFarFromPoint(position, kReleaseRange, MakeCallback(MVK_SCRIPT_FN(cBigRoadBlock::Cleanup)));
    }
}

void cBigRoadBlock::Cleanup() {
    ClearCallbacks();
    if (area.IsValid()) area.SetNodesOff(false);
    barrier.Reset();
}

// --- cBlockSquad ------------------------------------------------------------

void cBlockSquad::Setup(const ModelRequest& source, const sFixedVector& point, int32_t degrees, int32_t blockType) {
    position = point;
    heading = degrees;
    type = blockType;
    // The new model's reference is taken before the old one goes.
    ModelRequest next;
    next.Request(source.GetIndex());
    model = std::move(next);
    // Taken from now on, though nothing is built yet: the generator's poll must not hand over a
    // second entry during the wait.
    free = 0;
    Player().OnNearPoint(position, kBuildRange, MakeCallback(MVK_SCRIPT_FN(cBlockSquad::Event_Create)));
}

void cBlockSquad::Event_Create() { SetState(MVK_SCRIPT_FN(cBlockSquad::State_AutoCreate)); }

void cBlockSquad::State_AutoCreate() {
    switch (type) {
        case kCarWithRider: CreateCarWithRider(); break;
        case kCarsWithRiders: CreateCarsWithRiders(); break;
        default: CreateCarsAndGunmen(); break;
    }
    // Set before the state change because OnEnterState does nothing while active is 0; it is the
    // entry into State_Attack that has to set the far test.
    active = 1;
    SetState(MVK_SCRIPT_FN(cBlockSquad::State_Attack));
}

void cBlockSquad::State_Attack() {}

// The offset becomes a world point through the reference ped, or the block's own point if that ped
// could not be made. A failed car comes back as an empty handle, which ArmSquad later leaves out
// of the counts.
Vehicle cBlockSquad::MakeCar(const Ped& reference, const sFixedVector& offset, int32_t turn) const {
    Vehicle car = creation::CreateVehicle(model, kFirstPlayer, kGunmanType, 0);
    if (!car.IsValid()) return car;
    car.SetPosition(reference.IsValid() ? reference.GetOffsetPosition(offset) : position, 0, 1);
    car.SetHeading(WrapDegrees(heading + turn));
    return car;
}

bool cBlockSquad::MakeGunman(cSimplePed& slot, const Ped& reference, const sFixedVector& offset) const {
    const sFixedVector point = reference.IsValid() ? reference.GetOffsetPosition(offset) : position;
    if (!slot.CreatePed(kGunmanType, point, heading)) return false;
    slot.ped.GiveWeapon(kGunmanWeapon, kUnlimited, false);
    return true;
}

void cBlockSquad::CreateCarsAndGunmen() {
    const SimpleMover target = GetPlayerTarget();
    Ped reference = creation::CreatePedDefault(kReferenceType, kFirstPlayer);
    reference.SetPosition(position);
    reference.SetHeading(heading);
    const sTwoCars draw = DrawTwoCars();
    cars[0] = MakeCar(reference, draw.first, draw.firstTurn);
    cars[1] = MakeCar(reference, draw.second, draw.secondTurn);
    constexpr std::array<int32_t, 3> kX{-kSideX, 0, kSideX};
    for (size_t i = 0; i < gunmen.size(); ++i) {
        cSimplePed& slot = gunmen[i];
        if (!MakeGunman(slot, reference, GunmanOffset(kX[i]))) continue;
        if (RandomInt(0, 3) != 0) MakeSharpshooter(slot.ped);
        slot.ped.ClearEnemies();
        AttackTarget(slot.ped, target, 1, 1);
        slot.ped.SetMoverBit0Inverse(1);
        slot.ped.TurnToFaceEntity(target);
    }
    reference.Delete(0);
    ArmSquad();
}

// This type fills only cars[0]. The other handle stays empty and uncounted, so carCount is 1 and
// the loss of that one car finishes the block.
void cBlockSquad::CreateCarWithRider() {
    const SimpleMover target = GetPlayerTarget();
    Ped reference = creation::CreatePedDefault(kReferenceType, kFirstPlayer);
    reference.SetPosition(position);
    reference.SetHeading(heading);
    const sFixedVector carAt{0, Between(0, 2 * kFixedOne), 0};
    cars[0] = MakeCar(reference, carAt, RandomInt(80, 100));
    constexpr std::array<int32_t, 3> kX{-kSideX, 0, kSideX};
    for (size_t i = 0; i < gunmen.size(); ++i) {
        cSimplePed& slot = gunmen[i];
        if (!MakeGunman(slot, reference, GunmanOffset(kX[i]))) continue;
        const bool middle = i == 1;
        if (!middle && RandomInt(0, 3) != 0) MakeSharpshooter(slot.ped);
        slot.ped.TurnToFaceEntity(target);
        // Mounting has to come before AttackTarget, which looks at whether the ped is attached: a
        // rider holds and shoots, a man on foot goes for the target. Without a car the middle man
        // simply fights on foot.
        if (middle && cars[0].IsValid()) {
            slot.MountOnVehicle(cars[0], kRiderOffset);
            ConfigureMarker(slot.blip, kBlipColour, kRiderDisplay, kFixedOne, 0);
        }
        AttackTarget(slot.ped, target, 1, 1);
        slot.ped.SetMoverBit0Inverse(1);
    }
    reference.Delete(0);
    ArmSquad();
}

void cBlockSquad::CreateCarsWithRiders() {
    const SimpleMover target = GetPlayerTarget();
    Ped reference = creation::CreatePedDefault(kReferenceType, kFirstPlayer);
    reference.SetPosition(position);
    reference.SetHeading(heading);
    const sTwoCars draw = DrawTwoCars();
    cars[0] = MakeCar(reference, draw.first, draw.firstTurn);
    cars[1] = MakeCar(reference, draw.second, draw.secondTurn);
    // Gunman i rides car i, and the third slot gets no ped. These x values only place the men at
    // creation; mounting then moves them onto the cars.
    constexpr std::array<int32_t, 2> kX{-kSideX, 0};
    for (size_t i = 0; i < kX.size(); ++i) {
        cSimplePed& slot = gunmen[i];
        if (!MakeGunman(slot, reference, GunmanOffset(kX[i]))) continue;
        MakeSharpshooter(slot.ped);
        slot.ped.SetMoverBit0Inverse(1);
        if (cars[i].IsValid() && IsUp(slot.ped)) {
            slot.MountOnVehicle(cars[i], kRiderOffset);
            ConfigureMarker(slot.blip, kBlipColour, kRiderDisplay, kFixedOne, 0);
            slot.ped.TurnToFaceEntity(target);
        }
        if (IsUp(slot.ped)) AttackTarget(slot.ped, target, 1, 1);
    }
    reference.Delete(0);
    ArmSquad();
}

// aliveCount takes men and cars together, carCount the cars alone: a complete type 0 block starts
// at 5 and 2. Whatever failed to appear is not counted, so the block does not wait for a death
// that cannot come.
void cBlockSquad::ArmSquad() {
    aliveCount = 0;
    carCount = 0;
    for (cSimplePed& slot : gunmen) {
        if (!IsUp(slot.ped)) continue;
        slot.ped.SetDropsWeapon(false);
        ConfigureMarker(slot.blip, kBlipColour, kShownDisplay, kFixedOne, 0);
        slot.owner = MakeCallback(MVK_SCRIPT_FN(cBlockSquad::Event_PedDead));
        slot.ped.SetTargetPriority(kFirstTarget);
        slot.ped.SetMoverBit0Inverse(1);
        slot.ped.SetDamagedBy(kDamagedByPlayerOnly);
        if (slot.ped.IsAttached()) {
            slot.ped.SetHealth(kMountedHealth);
            slot.ped.SetProofs(true, false, false, false, false, true, false, false, false);
            ConfigureMarker(slot.blip, kBlipColour, kRiderDisplay, kFixedOne, 0);
        }
        slot.Start();
        ++aliveCount;
    }
    for (size_t i = 0; i < cars.size(); ++i) {
        const Vehicle& car = cars[i];
        if (!IsUp(car)) continue;
        carBlips[i] = CreateMarkerOnEntity(car, kBlipKind, kBlipPulse);
        ConfigureMarker(carBlips[i], kBlipColour, kShownDisplay, kFixedOne, 0);
        car.SetTargetPriority(kFirstTarget);
        car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBlockSquad::Event_CarDead)));
        car.SetDoorsLocked(true);
        car.SetMoverBit0Inverse(1);
        car.SetDamagedBy(kDamagedByPlayerOnly);
        car.SetDamagePercent(kCarDamagePercent);
        ++aliveCount;
        ++carCount;
    }
    blockMarker.MakeAtPosition(kBlockMarkerKind, position);
    ConfigureMarker(blockMarker, kBlipColour, kBlockMarkerDisplay, kFixedOne, 0);
}

void cBlockSquad::OnEnterState() {
    if (active == 0) return;
    // Squads are built at 50 units and torn down at 90, so one that has just been built is not
    // dropped at once.
    Player().OnFarFromPoint(position, kTearDownRange, MakeCallback(MVK_SCRIPT_FN(cBlockSquad::Cleanup)));
    for (const Vehicle& car : cars) {
        if (IsUp(car)) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBlockSquad::Event_CarDead)));
    }
    for (cSimplePed& slot : gunmen) {
        if (IsUp(slot.ped)) slot.owner = MakeCallback(MVK_SCRIPT_FN(cBlockSquad::Event_PedDead));
    }
}

void cBlockSquad::Event_PedDead() {
    --aliveCount;
    if (aliveCount <= 0) SetState(MVK_SCRIPT_FN(cBlockSquad::Event_Dead));
}

void cBlockSquad::Event_CarDead() {
    --aliveCount;
    --carCount;
    // The event does not say which car died, so the loop looks for handles that are valid but
    // dead. Releasing empties them, and a later event passes over them.
    for (size_t i = 0; i < cars.size(); ++i) {
        if (cars[i].IsValid() && !cars[i].IsAlive()) ReleaseCar(i);
    }
    // The last car ends the block even with gunmen left: from 5 and 2, two lost cars give 3 and 0.
    // Three dead gunmen alone leave aliveCount at 2, and the block goes on.
    if (carCount < 1 || aliveCount <= 0) SetState(MVK_SCRIPT_FN(cBlockSquad::Event_Dead));
}

void cBlockSquad::Event_Dead() {
    ClearCallbacks();
    owner.Fire();
    Cleanup();
}

void cBlockSquad::ReleaseCar(size_t index) {
    cars[index].Reset();
    carBlips[index].Clear();
}

// Reached from a beaten squad, from the far test and from the generator, so it may also run on a
// squad that was never built. It does not fire owner, so a squad left behind is not counted as
// finished. The model reference is kept until the next Setup replaces it.
void cBlockSquad::Cleanup() {
    ClearCallbacks();
    for (cSimplePed& slot : gunmen) slot.Cleanup();
    for (size_t i = 0; i < cars.size(); ++i) ReleaseCar(i);
    blockMarker.Clear();
    active = 0;
    free = 1;
    aliveCount = 0;
    carCount = 0;
}

// --- cBlockGenerator --------------------------------------------------------

const std::array<sRoadBlockEntry, 4>& cBlockGenerator::Table() { return kRoadBlocks; }

// Index 4 also names type 1, though the table ends at 3.
int32_t cBlockGenerator::SelectBlockType(int32_t index, int32_t& modelIndex) {
    switch (index) {
        case 2:
        case 3: modelIndex = 2; return cBlockSquad::kCarsWithRiders;
        case 1:
        case 4: modelIndex = 2; return cBlockSquad::kCarWithRider;
        default: modelIndex = 0; return cBlockSquad::kCarsAndGunmen;
    }
}

// The caller must have checked that handedOut is inside the table, as the index is not tested
// here. It picks both row and type: 3 gives the last row, kCarsWithRiders and models[2].
void cBlockGenerator::HandOut(cBlockSquad& squad) {
    const sRoadBlockEntry& entry = Table()[static_cast<size_t>(handedOut)];
    int32_t modelIndex = 0;
    const int32_t blockType = SelectBlockType(handedOut, modelIndex);
    squad.Setup(models[static_cast<size_t>(modelIndex)], entry.position, entry.heading, blockType);
    squad.owner = MakeCallback(MVK_SCRIPT_FN(cBlockGenerator::Event_RoadBlockDead));
    ++handedOut;
}

// Entries are handed out only while the table has them.
void cBlockGenerator::Start() {
    // The squads are taken as free without asking IsFree. A first start hands out entries 0, 1 and
    // 2 and leaves 3 to Update. Neither Start nor Cleanup resets handedOut, so a later start goes
    // on from there.
    ClearCallbacks();
    for (cBlockSquad& squad : squads) {
        if (handedOut >= static_cast<int32_t>(Table().size())) break;
        HandOut(squad);
    }
    Update();
}

void cBlockGenerator::Update() {
    // Returning without a new wait ends the polling once the table is used up. Until then each
    // pass hands out one entry at most.
    if (handedOut >= static_cast<int32_t>(Table().size())) return;
    for (cBlockSquad& squad : squads) {
        if (squad.IsFree()) {
            HandOut(squad);
            break;
        }
    }
    WaitFrames(kPeriod, MakeCallback(MVK_SCRIPT_FN(cBlockGenerator::Update)));
}

void cBlockGenerator::Event_RoadBlockDead() { ++finished; }

void cBlockGenerator::Cleanup() {
    for (cBlockSquad& squad : squads) squad.Cleanup();
    ClearCallbacks();
}

}  // namespace kenb02
