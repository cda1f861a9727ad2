#pragma once
// The player's record of hot-wired vehicles: one bit per vehicle model
// hot-wired, and per marker kind (the vehicle's alarm kind, 0-3) how often,
// up to 15. The hot-wiring screen reads the count to choose how hard the
// next one is; the save record keeps it.

#include <array>
#include <cstdint>
#include <span>

class cVehicle;

struct sHotWireRecord {
    static constexpr int32_t kModelWords = 4;
    static constexpr int32_t kKinds = 4;
    static constexpr uint8_t kMaxCount = 15;

    // Bit n of the 128: model n.
    std::array<uint32_t, kModelWords> models{};
    std::array<uint8_t, kKinds> counts{};
};
static_assert(sizeof(sHotWireRecord) == 20);

// The vehicle's model (unmapped) and one more of its marker kind, unless
// that count is at kMaxCount.
void RecordHotwire(sHotWireRecord& record, const cVehicle& vehicle);
// 0 for a kind outside 0-3.
uint8_t GetHotwireCount(const sHotWireRecord& record, int32_t kind);
bool HasHotwiredModel(const sHotWireRecord& record, int32_t model);
void ClearHotwireRecord(sHotWireRecord& record);
// From and to a whole save record: the 16 bytes of model bits and the four
// counts as one little-endian word. A span shorter than the save record is
// left alone.
void LoadHotwireRecord(sHotWireRecord& record, std::span<const uint8_t> saveRecord);
void SaveHotwireRecord(const sHotWireRecord& record, std::span<uint8_t> saveRecord);
