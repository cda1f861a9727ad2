#pragma once
// A valid save slot file of this build, written from the save layout: the
// byte the game never writes, then the record whose header holds version
// 29, size 3504 and this build's text marks, with the player alive. The
// script section's package bits (from byte 56) hold package 7.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/SaveGame.h"
#include "tests/engine/foundation/RecordBytes.h"

inline void WriteValidSaveSlot(const std::filesystem::path& documents, int32_t slot) {
    constexpr uint32_t kScriptSection = 1144;
    std::vector<uint8_t> file(1 + kSaveRecordSize, 0);
    uint8_t* record = file.data() + 1;
    record_bytes::Put16(record, 0, 29);
    record_bytes::Put16(record, 2, 3504);
    record_bytes::Put16(record, 4, 1326);
    record_bytes::Put16(record, 6, 1486);
    record[244] = 127;
    record[kScriptSection + 56] = 0x80;
    std::ofstream out(documents / ("savegame" + std::to_string(slot)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}
