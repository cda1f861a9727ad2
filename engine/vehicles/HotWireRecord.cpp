/*
 * Keeps a tally of hot-wired vehicles and carries it through the save. RecordHotwire adds to the
 * bits and counters that the two lookups read. Loading and saving mirror each other in offsets and
 * byte order, so a change to one needs the same change in the other.
 */
#include "engine/vehicles/HotWireRecord.h"

#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/vehicles/Vehicle.h"

namespace {

constexpr int32_t kBitsPerWord = 32;

// Guards the shifts and array indexes below: 0 to 127 pass, while a negative model would index
// before the array.
bool IsModelBit(int32_t model) { return model >= 0 && model < sHotWireRecord::kModelWords * kBitsPerWord; }

}  // namespace

void RecordHotwire(sHotWireRecord& record, const cVehicle& vehicle) {
    const int32_t model = vehicle.GetModelIndex(false);
    if (IsModelBit(model)) {
        // Model 37 sets bit 5 (37 % 32) of word 1 (37 / 32). Repeats leave the bit as it is and
        // show only in the counts.
        record.models[static_cast<size_t>(model / kBitsPerWord)] |= 1u << (model % kBitsPerWord);
    }
    // The alarm kind is two bits wide, so always a kind of the record.
    uint8_t& count = record.counts[vehicle.GetAlarmKind()];
    if (count < sHotWireRecord::kMaxCount) ++count;
}

uint8_t GetHotwireCount(const sHotWireRecord& record, int32_t kind) {
    return kind >= 0 && kind < sHotWireRecord::kKinds ? record.counts[static_cast<size_t>(kind)] : 0;
}

bool HasHotwiredModel(const sHotWireRecord& record, int32_t model) {
    return IsModelBit(model) && (record.models[static_cast<size_t>(model / kBitsPerWord)] >> (model % kBitsPerWord) & 1) != 0;
}

void ClearHotwireRecord(sHotWireRecord& record) { record = {}; }

void LoadHotwireRecord(sHotWireRecord& record, std::span<const uint8_t> saveRecord) {
    if (saveRecord.size() < kSaveRecordSize) return;
    for (int32_t word = 0; word < sHotWireRecord::kModelWords; ++word) {
        record.models[static_cast<size_t>(word)] = ReadLittleEndian32(saveRecord.data() + savegame::kHotWireModels + 4 * word);
    }
    const uint32_t counts = ReadLittleEndian32(saveRecord.data() + savegame::kHotWireCounters);
    for (int32_t kind = 0; kind < sHotWireRecord::kKinds; ++kind) {
        record.counts[static_cast<size_t>(kind)] = static_cast<uint8_t>(counts >> (8 * kind));
    }
}

void SaveHotwireRecord(const sHotWireRecord& record, std::span<uint8_t> saveRecord) {
    if (saveRecord.size() < kSaveRecordSize) return;
    for (int32_t word = 0; word < sHotWireRecord::kModelWords; ++word) {
        WriteLittleEndian32(saveRecord.data() + savegame::kHotWireModels + 4 * word, record.models[static_cast<size_t>(word)]);
    }
    uint32_t counts = 0;
    for (int32_t kind = 0; kind < sHotWireRecord::kKinds; ++kind) {
        // Widened to unsigned before the shift, so kind 3, moved up 24 bits, can't run into a sign
        // bit. Counts 2, 0, 1, 0 pack to 0x00010002.
        counts |= uint32_t{record.counts[static_cast<size_t>(kind)]} << (8 * kind);
    }
    WriteLittleEndian32(saveRecord.data() + savegame::kHotWireCounters, counts);
}
