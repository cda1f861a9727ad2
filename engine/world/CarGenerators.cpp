#include "engine/world/CarGenerators.h"

#include "engine/core/Entity.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/TrafficVehicles.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"

namespace {

constexpr uint32_t kVehicleLists = (1u << 4) | (1u << 5);
// The sector iterator covers this around the place; a vehicle counts as
// standing there within 8.0 units horizontally.
constexpr int32_t kSearchRadius = 3 * kFixedOne;
constexpr int64_t kTakenDistanceSquared = int64_t{1} << 30;
constexpr int32_t kOnScreenRadius = 5 * kFixedOne;
// Records below this height are boats' places.
constexpr int32_t kWaterLevel = -5 * kFixedOne;
// Level 102 of the progress record lets the gated records through.
constexpr uint32_t kProgressLevel = 102;
constexpr uint32_t kChanceRolls = 4;
constexpr uint8_t kFullSpawnValue = 100;
constexpr uint8_t kSpawnValueStep = 25;
constexpr int32_t kPositionSpread = 819;
// The heading moves by -910 .. +909.
constexpr uint32_t kHeadingSpread = 1820;
constexpr int32_t kHeadingSpreadLow = 910;

bool IsPlaceTaken(const sFixedVector& position) {
    cSectorEntityIterator vehicles;
    for (cEntity* entity = vehicles.Begin(position, kSearchRadius, kVehicleLists); entity != nullptr;
         entity = vehicles.Next()) {
        const sFixedVector& at = entity->GetPosition();
        const int64_t dx = at.x - position.x;
        const int64_t dy = at.y - position.y;
        if (dx * dx + dy * dy < kTakenDistanceSquared) return true;
    }
    return false;
}

void Free(sCarGenSlot& slot) { slot = sCarGenSlot{}; }

// The vehicle of a slot whose place and model are ready; false when no
// vehicle could be made, so the slot tries again.
bool CreateSlotVehicle(const sCarGenSlot& slot) {
    cVehicle* vehicle = CreateVehicleMakingRoom(PlayerTable().CurrentIndex(), slot.model);
    if (vehicle == nullptr) return false;
    if (slot.colour != sCarGenRecord::kModelColour) vehicle->SetColour(slot.colour);
    vehicle->SetHeading(slot.heading);
    vehicle->SetPosition(slot.position);
    vehicle->RefreshModelState();
    vehicle->Mark();
    if (slot.keepParkedMark == 0) vehicle->SetAlarmKind(0);
    return true;
}

}  // namespace

sCarGenRecord sCarGenRecord::Read(const uint8_t* bytes) {
    sCarGenRecord record;
    record.position = {static_cast<int32_t>(ReadLittleEndian32(bytes)), static_cast<int32_t>(ReadLittleEndian32(bytes + 4)),
                       static_cast<int32_t>(ReadLittleEndian32(bytes + 8))};
    record.heading = static_cast<int16_t>(ReadLittleEndian16(bytes + 12));
    record.model = bytes[14];
    record.flags = bytes[15];
    record.colour = bytes[16];
    return record;
}

cCarGenBlock::cCarGenBlock(std::span<const uint8_t> block) {
    if (block.size() < 4) {
        // A block too short for its count is no list at all.
        mFits = block.empty();
        return;
    }
    const auto count = static_cast<int32_t>(ReadLittleEndian32(block.data()));
    if (count == 0) return;
    // A block whose records would run past its end is refused whole.
    if (count < 0 || static_cast<uint64_t>(count) > (block.size() - 4) / sCarGenRecord::kSize) {
        mFits = false;
        return;
    }
    mRecords = block.data() + 4;
    mCount = static_cast<uint32_t>(count);
}

uint32_t CarGenSlots::PendingCount() const {
    uint32_t count = 0;
    for (const sCarGenSlot& slot : mSlots) count += slot.inUse != 0 ? 1u : 0u;
    return count;
}

CarGenSlots& CarGenSlotTable() {
    static CarGenSlots slots;
    return slots;
}

void QueueSectorCarGens(CarGenSlots& slots, std::span<const uint8_t> block) {
    const cCarGenBlock records(block);
    if (!records.Fits()) {
        Trace("world.bin: a car generator list whose count does not fit its block of %zu bytes", block.size());
        return;
    }
    if (records.Count() == 0) return;
    const bool progressReached = GetActivityMedalLevel(kProgressLevel) != 0;
    for (uint32_t i = 0; i < records.Count(); ++i) {
        const sCarGenRecord record = records[i];
        if (!progressReached && (record.flags & sCarGenRecord::kFlagNeedsProgress) != 0) continue;
        if (IsPlaceTaken(record.position)) continue;
        QueueCarGen(slots, record);
    }
}

void QueueCarGen(CarGenSlots& slots, const sCarGenRecord& record) {
    sCarGenSlot* slot = nullptr;
    for (sCarGenSlot& candidate : slots.Slots()) {
        if (candidate.inUse == 0) {
            slot = &candidate;
            break;
        }
    }
    if (slot == nullptr) return;

    // The chance is a choice (stream A); the spreads are looks (stream C).
    const auto roll = static_cast<uint8_t>(Random64A(kChanceRolls));
    if (roll < record.ChanceThreshold()) return;

    cVehicleInfoManager& models = VehicleInfoManager();
    int32_t model = record.model;
    if ((record.flags & sCarGenRecord::kFlagRandomModel) != 0) {
        model = models.ChooseResidentModel(record.position.z < kWaterLevel ? cVehicleInfoManager::kKindWater
                                                                         : cVehicleInfoManager::kKindLand);
        if (model == cVehicleInfoManager::kNoModel) return;
        if ((models.ModelInfo(model).flags & sVehicleModelInfo::kFlagNotGenerated) != 0) return;
    } else if (!models.IsVehicleModel(model)) {
        // A model byte that names no vehicle would make a vehicle of no
        // model: the record is skipped.
        return;
    }

    sFixedVector position = record.position;
    if ((record.flags & sCarGenRecord::kFlagRandomPosition) != 0) {
        // Saturating: a record at the edge of the coordinate range must not
        // wrap to the far side of the world.
        if (Random16A(2) != 0) position.x = Saturate32(int64_t{position.x} - kPositionSpread);
        if (Random16A(2) != 0) position.y = Saturate32(int64_t{position.y} - kPositionSpread);
    }
    int32_t heading = record.heading;
    if ((record.flags & sCarGenRecord::kFlagRandomHeading) != 0) {
        heading += static_cast<int32_t>(Random16A(kHeadingSpread)) - kHeadingSpreadLow;
    }

    slot->position = position;
    slot->heading = static_cast<int16_t>(heading);
    slot->age = 0;
    slot->model = static_cast<uint8_t>(model);
    slot->inUse = 1;
    slot->keepParkedMark = (record.flags & sCarGenRecord::kFlagKeepParkedMark) != 0 ? 1 : 0;
    slot->spawnValue = static_cast<uint8_t>(kFullSpawnValue - kSpawnValueStep * roll);
    // Indices past the colour table keep the model's colour.
    slot->colour = record.colour > sCarGenRecord::kModelColour ? sCarGenRecord::kModelColour : record.colour;
}

void UpdateCarGens(CarGenSlots& slots) {
    cVehicleInfoManager& models = VehicleInfoManager();
    for (sCarGenSlot& slot : slots.Slots()) {
        if (slot.inUse == 0) continue;
        if (++slot.age >= CarGenSlots::kMaxAge) {
            Free(slot);
            continue;
        }
        if (!models.IsModelResident(slot.model)) {
            models.RequestModel(slot.model, false);
            continue;
        }
        if (SectorGrid().IsSwitchedOff(cSectorGrid::kSwitchCarGenerators, WorldToSector(slot.position.x, slot.position.y)) ||
            IsPlaceTaken(slot.position)) {
            Free(slot);
            continue;
        }
        if (slot.keepParkedMark != 0 && slot.spawnValue != kFullSpawnValue &&
            IsSphereOnScreen(slot.position, kOnScreenRadius)) {
            Free(slot);
            continue;
        }
        if (CreateSlotVehicle(slot)) Free(slot);
    }
}
