/*
 * Keeps the district's parked cars, pickups, props and tankers matched to where the player is and
 * to what has been destroyed. Records hold the lasting data, and slots hold handles to the
 * entities that exist at the moment. Cars go through a cycle of refresh, sort and keep-nearest,
 * where each step relies on the one before. Pickups and props are streamed by a fixed distance
 * instead, each with the slot of its own index. The tankers run on callbacks: damage to the first
 * of a pair blows it up and, some frames later, the second.
 */
#include "missions/jao/JaoA04Streaming.h"

#include <cmath>
#include <utility>

#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoa04 {

namespace {

constexpr int32_t kDriverType = 1;
constexpr int32_t kParkedDamagePercent = 200;
constexpr int32_t kParkedControlBits = 1;
constexpr int32_t kTankerDamagePercent = 10;
// The kinds of force a parked tanker does not take.
constexpr uint32_t kParkedTankerForces = 31;
// Props the player's target choice ranks as it ranks any entity.
constexpr int32_t kOrdinaryTarget = 2;

// Tested with a greater-than sign, so 409599 still counts as near and 409600 is the first distance
// at which an entity is taken out. Creation and removal share this one limit.
constexpr int32_t kStreamReach = 409599;
constexpr int32_t kContainerReach = 204799;
constexpr int32_t kEmptyContainerClass = 80;
constexpr int32_t kBarrelClass = 21;
constexpr int32_t kBarrelPropClass = 13;
constexpr int32_t kOtherPropClass = 8;
constexpr int32_t kOtherPropHealth = 1;

constexpr sFixedVector kSecondPairFirst{-6696755, 4972871, 0};
constexpr int32_t kSecondPairFirstHeading = 330;
constexpr sFixedVector kSecondPairSecond{-6672138, 4938014, 0};
constexpr int32_t kSecondPairSecondHeading = 195;
constexpr int32_t kBoomKind = 6;
constexpr int32_t kBoomSize = 4096;
// In the first chain the second tanker blows 10 frames after the first, and the player's extra
// proofs end 15 frames after that, 25 in all.
constexpr int32_t kChainFrames = 10;
constexpr int32_t kUnproofFrames = 15;

constexpr std::array<sFixedVector, cJaoA04Tanker::kFirstFires> kFirstFireLine{{
    {-6725959, 4598128, 0}, {-6735626, 4605050, 0}, {-6748528, 4603166, 0}, {-6755164, 4595875, 0},
    {-6759833, 4585840, 0}, {-6767452, 4580966, 0}, {-6776750, 4588544, 0}, {-6788341, 4594237, 0},
    {-6799237, 4587929, 0}, {-6807265, 4579614, 0},
}};
constexpr std::array<sFixedVector, cJaoA04Tanker::kSecondFires> kSecondFireLine{{
    {-6695321, 4990853, 0}, {-6705971, 4986101, 0}, {-6712524, 4976230, 0}, {-6709207, 4965335, 0},
    {-6699868, 4956078, 0}, {-6687703, 4952104, 0}, {-6688522, 4941783, 0}, {-6692003, 4931665, 0},
    {-6685777, 4923555, 0},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

int32_t FromPlayer(const sFixedVector& at) { return Distance(Player().GetPosition(), at); }

// The proofs the player carries through the fight, and the fire and
// explosion proofs the first chain adds for its length.
void SetPlayerProofs(bool blasts) {
    if (Player().IsValid()) Player().SetProofs(false, false, blasts, false, false, true, false, false, false);
}

// Health is set to 0 outright, so the tanker's end does not depend on how much the explosion hurts
// it; parked tankers have their damage percent set to 10.
void Blow(const Vehicle& tanker) {
    if (!tanker.IsValid()) return;
    creation::TriggerExplosion(tanker.GetPosition(), kBoomKind, kBoomSize, false, 0);
    tanker.SetHealth(0);
}

template <size_t N>
void LightLine(std::array<Fire, N>& fires, const std::array<sFixedVector, N>& line) {
    // Advances only when a fire was created, so the valid handles are packed at the front. If the
    // third of ten points fails, fires[2] holds the fourth point's fire and fires[9] keeps its old
    // value.
    size_t next = 0;
    for (const sFixedVector& point : line) {
        Fire fire = creation::CreateFire(point, 1);
        if (!fire.IsValid()) continue;
        fire.SetMoverBit0Inverse(1);
        fires[next++] = fire;
    }
}

}  // namespace

void ParkTanker(const Vehicle& tanker, const sFixedVector& at, int32_t heading) {
    if (!tanker.IsValid()) return;
    tanker.SetPosition(at, 1, 0);
    tanker.SetHeading(heading);
    ApplyTankerParking(tanker);
}

void ApplyTankerParking(const Vehicle& tanker) {
    if (!tanker.IsValid()) return;
    tanker.SetDamagePercent(kTankerDamagePercent);
    tanker.SetDoorsLocked(true);
    tanker.SetTargetable(false);
    tanker.SetMoverBit0Inverse(1);
    tanker.BlockForces(kParkedTankerForces);
}

// --- the parked cars ---------------------------------------------------------------

bool cCarMonitor::AddCar(int32_t model, const sFixedVector& position, int32_t heading, int32_t health,
                         int32_t colour) {
    // A full table returns false and changes nothing, so callers can tell that no record was
    // added.
    if (recordCount >= kRecords) return false;
    sCarRecord& record = records[recordCount++];
    record.model.Request(model);
    record.colour = colour;
    record.position = position;
    record.heading = heading;
    record.distance = kUnmeasured;
    record.health = health;
    // -1 means that the record has no car in the world. Any other value is an index into slots,
    // and no two records may share one.
    record.liveSlot = -1;
    return true;
}

// The hint only ever moves down here. It tells ChooseSlot where to start looking and does not
// promise that the slot is free.
void cCarMonitor::FreeSlot(int32_t slot) {
    if (slot < lowestFreeSlot) lowestFreeSlot = slot;
}

// Brings each record up to date with its car and drops the records whose cars are lost. It must
// run before KeepNearestCars, which deletes far cars without saving them: the health, position and
// heading stored here are what a later car is rebuilt from.
void cCarMonitor::RefreshCars() {
    const sFixedVector player = Player().GetPosition();
    int32_t n = 0;
    while (n < recordCount) {
        sCarRecord& record = records[static_cast<size_t>(n)];
        if (record.liveSlot < 0) {
            record.distance = Distance(player, record.position);
            ++n;
            continue;
        }
        Vehicle& car = slots[static_cast<size_t>(record.liveSlot)];
        if (Up(car)) {
            record.health = car.GetHealth();
            record.position = car.GetPosition();
            record.heading = car.GetHeading();
            record.distance = Distance(player, record.position);
            ++n;
            continue;
        }
        // Lost for good: the record goes, the last one takes its place.
        if (car.IsValid()) car.Reset();
        // The slot number has to be read before the last record is moved over this one.
        FreeSlot(record.liveSlot);
        --recordCount;
        // n stays where it is, so the record moved in gets its own check. With five records and
        // the one at 1 lost, record 4 moves to 1 and is looked at next. When the lost record is
        // itself the last, there is nothing to move.
        if (n != recordCount) record = std::move(records[recordCount]);
        records[recordCount].model.Release();
        records[recordCount].liveSlot = -1;
        --liveCount;
    }
}

void cCarMonitor::SortByDistance() { SortRange(0, recordCount - 1); }

// A quicksort about the middle record; equal distances keep no order.
void cCarMonitor::SortRange(int32_t first, int32_t last) {
    if (first >= last) return;
    // The distance is copied because the swaps may move the middle record. For distances 30, 10,
    // 20 the pivot is 10; one swap gives 10, 30, 20, and the right part is then sorted to 20, 30.
    // Empty and single ranges return above, so a table without records is fine.
    const int32_t pivot = records[static_cast<size_t>(first + (last - first) / 2)].distance;
    int32_t i = first;
    int32_t j = last;
    while (i <= j) {
        while (records[static_cast<size_t>(i)].distance < pivot) ++i;
        while (records[static_cast<size_t>(j)].distance > pivot) --j;
        if (i <= j) {
            // Whole records are swapped, liveSlot included, so each keeps its car and the slots
            // need no reordering.
            std::swap(records[static_cast<size_t>(i)], records[static_cast<size_t>(j)]);
            ++i;
            --j;
        }
    }
    SortRange(first, j);
    SortRange(i, last);
}

// Searches from the hint upwards, then the slots below it, testing each handle. With the hint at 0
// and slots 0 to 2 taken, it steps past them and returns 3. -1 means that every slot is in use.
int32_t cCarMonitor::ChooseSlot() const {
    for (int32_t slot = lowestFreeSlot; slot < kSlots; ++slot) {
        if (!slots[static_cast<size_t>(slot)].IsValid()) return slot;
    }
    for (int32_t slot = 0; slot < lowestFreeSlot && slot < kSlots; ++slot) {
        if (!slots[static_cast<size_t>(slot)].IsValid()) return slot;
    }
    return -1;
}

// Expects the records sorted by distance. The first pass removes the cars of records ranked beyond
// the first kSlots, which frees the slots the second pass needs for nearer records.
void cCarMonitor::KeepNearestCars() {
    for (int32_t n = kSlots; n < recordCount; ++n) {
        sCarRecord& record = records[static_cast<size_t>(n)];
        if (record.liveSlot < 0) continue;
        slots[static_cast<size_t>(record.liveSlot)].Delete(0);
        slots[static_cast<size_t>(record.liveSlot)].Reset();
        FreeSlot(record.liveSlot);
        record.liveSlot = -1;
        --liveCount;
    }
    // Runs over all records and stops when the slots are full. If a creation fails, a record
    // further back may therefore get the place; the next call takes it away again if the record
    // still ranks beyond kSlots.
    for (int32_t n = 0; n < recordCount && liveCount <= kSlots - 1; ++n) {
        sCarRecord& record = records[static_cast<size_t>(n)];
        if (record.liveSlot >= 0) continue;
        const int32_t slot = ChooseSlot();
        if (slot < 0) break;
        Vehicle& car = slots[static_cast<size_t>(slot)];
        car.Assign(creation::CreateVehicle(record.model, 0, kDriverType, 0));
        // A failed creation leaves the record without a car until the next step.
        if (!car.IsValid()) continue;
        car.SetPosition(record.position, 1, 0);
        car.SetHeading(record.heading);
        car.SetMoverBit0Inverse(1);
        car.SetHealth(record.health);
        car.SetDamagePercent(kParkedDamagePercent);
        car.SetControlBits(kParkedControlBits);
        car.SetTargetable(false);
        car.SetNoDamageEvent(true);
        if (record.colour != kOwnColour) car.SetColour(record.colour);
        // Linked and counted only after the car exists, so liveCount always grows together with a
        // filled slot.
        record.liveSlot = slot;
        ++liveCount;
    }
}

// Gives up the handles without deleting the cars, and leaves the records and counts alone, so it
// belongs at the end of the monitor's work and not inside the streaming cycle.
void cCarMonitor::ReleaseCars() {
    for (Vehicle& car : slots) car.Reset();
}

// --- pickups and props -------------------------------------------------------------

void cObjectMonitor::UpdateObjects() {
    if (!Player().IsValid()) return;
    StreamPickups();
    StreamProps();
    NoteTakenPickups();
    NoteDestroyedProps();
}

void cObjectMonitor::StreamPickups() {
    for (int32_t n = 0; n < pickupCount && n < kPickups; ++n) {
        sPickupRecord& record = pickups[static_cast<size_t>(n)];
        Pickup& slot = pickupSlots[static_cast<size_t>(n)];
        const int32_t distance = FromPlayer(record.position);
        const bool inContainer = record.type != 1 && record.type != 2;
        // State 0 is a pickup not yet taken. State 1 is taken, and for a container type it means
        // that the emptied container still has to be placed; state 2 means that it has been.
        if (record.state == 0) {
            if (distance > kStreamReach) {
                if (slot.IsValid()) slot.Remove();
            } else if (!slot.IsValid()) {
                slot = creation::CreatePickup(record.type, record.position, record.quantity, -1, 0);
                if (!slot.IsValid()) continue;
                slot.SetMoverBit0Inverse(1);
                if (inContainer) {
                    slot.CreateContainer(record.heading);
                    slot.SetTargetable(false);
                }
            }
            continue;
        }
        if (!inContainer) continue;
        if (distance > kContainerReach) {
            // Going out of range resets the state, so the empty container is placed again when the
            // player comes back.
            record.state = 1;
        } else if (record.state == 1) {
            // The emptied container, left in the world.
            DynamicProp empty = creation::CreateDynamicProp(kEmptyContainerClass, 0);
            if (empty.IsValid()) {
                empty.SetPosition(record.position);
                empty.SetHeading(record.heading);
                empty.Reset();
            }
            record.state = 2;
        }
    }
}

void cObjectMonitor::StreamProps() {
    for (int32_t n = 0; n < propCount && n < kProps; ++n) {
        sPropRecord& record = props[static_cast<size_t>(n)];
        DynamicProp& slot = propSlots[static_cast<size_t>(n)];
        // A pushed prop is measured where it was pushed to.
        const sFixedVector at = slot.IsValid() ? slot.GetPosition() : record.position;
        if (FromPlayer(at) > kStreamReach) {
            if (!slot.IsValid()) continue;
            // Only a living prop passes its place on to the record, so a pushed prop returns where
            // it was left.
            if (slot.IsAlive()) {
                record.position = slot.GetPosition();
                record.heading = slot.GetHeading();
            }
            slot.Delete(0);
            continue;
        }
        // A prop that is already there is left alone, and one noted as destroyed is not created
        // again.
        if (slot.IsValid() || record.active == 0) continue;
        slot = creation::CreateDynamicProp(record.propClass, 0);
        if (!slot.IsValid()) continue;
        slot.SetPosition(record.position);
        slot.SetHeading(record.heading);
        slot.SetDamagedBy(1);
        slot.SetMoverBit0Inverse(1);
        if (record.propClass == kBarrelClass) {
            slot.SetPropClass(kBarrelPropClass);
            slot.SetTargetable(false);
        } else {
            slot.SetPropClass(kOtherPropClass);
            slot.SetHealth(kOtherPropHealth);
            slot.SetTargetable(true);
            slot.SetTargetPriority(kOrdinaryTarget);
        }
    }
}

// Resetting the slot after the state is set makes sure that a pickup is counted off only once.
void cObjectMonitor::NoteTakenPickups() {
    for (int32_t n = 0; n < pickupCount && n < kPickups; ++n) {
        Pickup& slot = pickupSlots[static_cast<size_t>(n)];
        if (!slot.IsValid() || !slot.IsCollected()) continue;
        pickups[static_cast<size_t>(n)].state = 1;
        slot.Reset();
        --pickupsRemaining;
    }
}

void cObjectMonitor::NoteDestroyedProps() {
    for (int32_t n = 0; n < propCount && n < kProps; ++n) {
        DynamicProp& slot = propSlots[static_cast<size_t>(n)];
        sPropRecord& record = props[static_cast<size_t>(n)];
        if (!slot.IsValid() || slot.IsAlive() || record.active == 0) continue;
        record.active = 0;
        slot.Delete(0);
        --propsRemaining;
    }
}

void cObjectMonitor::ReleasePickups() {
    for (Pickup& slot : pickupSlots) slot.Reset();
}

// --- the tankers -------------------------------------------------------------------

void cJaoA04Tanker::AttemptToCreateTankers() {
    ClearCallbacks();
    const sCallbackHandle again = MakeCallback(MVK_SCRIPT_FN(cJaoA04Tanker::AttemptToCreateTankers));
    if (!secondPair[0].IsValid()) {
        secondPair[0].Assign(creation::CreateVehicle(model, 0, kDriverType, 0));
        if (!secondPair[0].IsValid()) {
            WaitFrames(1, again);
            return;
        }
        ParkTanker(secondPair[0], kSecondPairFirst, kSecondPairFirstHeading);
    }
    if (!secondPair[1].IsValid()) {
        secondPair[1].Assign(creation::CreateVehicle(model, 0, kDriverType, 0));
        if (!secondPair[1].IsValid()) {
            WaitFrames(1, again);
            return;
        }
        ParkTanker(secondPair[1], kSecondPairSecond, kSecondPairSecondHeading);
    }
    SetState(MVK_SCRIPT_FN(cJaoA04Tanker::State_Monitor));
}

// Only the first tanker of each pair is watched; the second is blown up by the chain.
void cJaoA04Tanker::State_Monitor() {
    if (firstPair[0].IsValid()) firstPair[0].OnDamaged(MakeCallback(MVK_SCRIPT_FN(cJaoA04Tanker::EventOne)));
    if (secondPair[0].IsValid()) secondPair[0].OnDamaged(MakeCallback(MVK_SCRIPT_FN(cJaoA04Tanker::EventTwo)));
}

void cJaoA04Tanker::EventOne() {
    // The proofs must be on before Blow sets off the first explosion, and mProofed tells
    // StopTankers that they still have to be taken off.
    SetPlayerProofs(true);
    mProofed = 1;
    Blow(firstPair[0]);
    WaitFrames(kChainFrames, MakeCallback(MVK_SCRIPT_FN(cJaoA04Tanker::Callback_BoomOne)));
}

void cJaoA04Tanker::Callback_BoomOne() {
    Blow(firstPair[1]);
    LightLine(firstFires, kFirstFireLine);
    WaitFrames(kUnproofFrames, MakeCallback(MVK_SCRIPT_FN(cJaoA04Tanker::Callback_UnProof)));
}

void cJaoA04Tanker::Callback_UnProof() {
    SetPlayerProofs(false);
    mProofed = 0;
}

void cJaoA04Tanker::EventTwo() {
    Blow(secondPair[0]);
    WaitFrames(kChainFrames, MakeCallback(MVK_SCRIPT_FN(cJaoA04Tanker::Callback_BoomTwo)));
}

void cJaoA04Tanker::Callback_BoomTwo() {
    Blow(secondPair[1]);
    LightLine(secondFires, kSecondFireLine);
}

// A stop in the middle of the first chain must not leave the player proof.
void cJaoA04Tanker::StopTankers() {
    // Called directly because ClearCallbacks drops the waiting callback that would otherwise have
    // done it.
    if (mProofed != 0) Callback_UnProof();
    ClearCallbacks();
    for (Vehicle& tanker : firstPair) tanker.Reset();
    for (Vehicle& tanker : secondPair) tanker.Reset();
    for (Fire& fire : firstFires) fire.Reset();
    for (Fire& fire : secondFires) fire.Reset();
}

}  // namespace jaoa04
