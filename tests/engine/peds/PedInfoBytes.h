#pragma once
// "pedinfo.bin" as its layout stands, for fixtures: the u32 offset of the
// entry table at 4, the type table from 8 (a u16 first kind and a u16 model
// count for each of the 53 types), the 32-byte entries of the 53 kinds
// (here straight after the type table: u32 offsets of the hostile set, the
// friendly set and the response list, the u8 response count at 12, the
// type and model at 13 and 14, the preferred vehicles at 15 and 16, the
// weapons at 20 and 21), the kinds' 8-byte hostile and friendly sets after
// them, then the response lists of 3-byte items.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/engine/foundation/RecordBytes.h"

namespace ped_info_bytes {

inline constexpr size_t kKinds = 53;
inline constexpr size_t kTypeTableAt = 8;
inline constexpr size_t kEntriesAt = kTypeTableAt + kKinds * 4;
inline constexpr size_t kEntryBytes = 32;
inline constexpr size_t kSetsAt = kEntriesAt + kKinds * kEntryBytes;
inline constexpr size_t kResponsesAt = kSetsAt + kKinds * 16;

constexpr size_t EntryAt(int32_t kind) { return kEntriesAt + kEntryBytes * static_cast<size_t>(kind); }
constexpr size_t HostileAt(int32_t kind) { return kSetsAt + 16 * static_cast<size_t>(kind); }
constexpr size_t FriendlyAt(int32_t kind) { return HostileAt(kind) + 8; }

// A ped type and how many models it has; the kinds are numbered a model
// each over the types in the order given, and must come to kKinds.
struct sType {
    uint8_t type;
    uint8_t models;
};

// The file with responseBytes bytes after the sets: every kind's sets
// empty, its response list the first responses items there, no preferred
// vehicles and no weapons.
inline std::vector<uint8_t> PedInfoFile(std::initializer_list<sType> types, size_t responseBytes,
                                        uint8_t responses = 0) {
    using namespace record_bytes;
    std::vector<uint8_t> bytes(kResponsesAt + responseBytes, 0);
    Put32(bytes, 4, kEntriesAt);
    int32_t kind = 0;
    for (const sType& t : types) {
        Put16(bytes, kTypeTableAt + 4 * t.type, static_cast<uint16_t>(kind));
        Put16(bytes, kTypeTableAt + 4 * t.type + 2, t.models);
        for (uint8_t m = 0; m < t.models; ++m, ++kind) {
            const size_t entry = EntryAt(kind);
            Put32(bytes, entry, static_cast<uint32_t>(HostileAt(kind)));
            Put32(bytes, entry + 4, static_cast<uint32_t>(FriendlyAt(kind)));
            Put32(bytes, entry + 8, static_cast<uint32_t>(kResponsesAt));
            Put8(bytes, entry + 12, responses);
            Put8(bytes, entry + 13, t.type);
            Put8(bytes, entry + 14, m);
            for (const size_t none : {15, 16, 20, 21}) Put8(bytes, entry + none, 255);
        }
    }
    return bytes;
}

}  // namespace ped_info_bytes
