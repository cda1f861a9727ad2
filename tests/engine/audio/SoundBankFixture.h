#pragma once
// Bank files for audio tests, built from the bank layout itself: u32 count,
// 12-byte index entries {offset, size, rate}, then each sample record (a
// 32-byte header whose +4 word is the whole record's size and +20 word its
// rate, then 8-bit PCM). A case bends one field to make a malformed bank.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/sampledata/ByteAppend.h"

// One sample of a fixture bank as the layout stores it; the fields that a
// malformed case bends are given apart from the PCM.
struct sFixtureSample {
    std::vector<uint8_t> pcm;
    uint32_t rate = 11025;
    // The header's size word; 0 means the honest 32 + PCM.
    uint32_t sizeWord = 0;
    // Index entry overrides; 0 means the record's true place.
    uint32_t entryOffset = 0;
    uint32_t entrySize = 0;
};

inline std::vector<uint8_t> Pcm(size_t length, uint8_t first) {
    std::vector<uint8_t> pcm(length);
    for (size_t i = 0; i < length; ++i) pcm[i] = static_cast<uint8_t>(first + i);
    return pcm;
}

// A bank file: u32 count, 12-byte entries {offset, size, rate}, then each
// record: 32-byte header (+4 size of the whole record, +20 rate) and PCM.
inline std::vector<uint8_t> BankBytes(const std::vector<sFixtureSample>& samples, uint32_t count = UINT32_MAX) {
    std::vector<uint8_t> out;
    AppendLittleEndian(out, count == UINT32_MAX ? samples.size() : count, 4);
    uint32_t at = static_cast<uint32_t>(4 + 12 * samples.size());
    for (const sFixtureSample& s : samples) {
        const auto size = static_cast<uint32_t>(32 + s.pcm.size());
        AppendLittleEndian(out, s.entryOffset != 0 ? s.entryOffset : at, 4);
        AppendLittleEndian(out, s.entrySize != 0 ? s.entrySize : size, 4);
        AppendLittleEndian(out, s.rate, 4);
        at += size;
    }
    for (const sFixtureSample& s : samples) {
        const size_t header = out.size();
        out.resize(header + 32, 0xEE);  // unread header bytes
        const uint32_t size = s.sizeWord != 0 ? s.sizeWord : static_cast<uint32_t>(32 + s.pcm.size());
        for (int i = 0; i < 4; ++i) out[header + 4 + i] = static_cast<uint8_t>(size >> (8 * i));
        for (int i = 0; i < 4; ++i) out[header + 20 + i] = static_cast<uint8_t>(s.rate >> (8 * i));
        out.insert(out.end(), s.pcm.begin(), s.pcm.end());
    }
    return out;
}

