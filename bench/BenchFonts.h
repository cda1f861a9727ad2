#pragma once
// Fonts 0 to lastFont for the text benchmarks: one font file of 96 fixed
// 8-unit glyphs in 16-unit cells, written into a temporary bundle of the
// given name and loaded through the game's archive, so text sprites are
// real. The screen is 1024 x 768.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/RomArchive.h"
#include "engine/renderer/Fonts.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HostFolders.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace bench_fonts {

inline void Put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The font file: glyph count, cell height, then per glyph its advance and
// its texel position.
inline std::vector<uint8_t> FontFile(uint16_t count, uint16_t cellHeight, uint16_t advance) {
    std::vector<uint8_t> bytes(4 + 6 * size_t{count});
    Put16(bytes, 0, count);
    Put16(bytes, 2, cellHeight);
    for (uint16_t g = 0; g < count; ++g) Put16(bytes, 4 + 6 * size_t{g}, advance);
    return bytes;
}

}  // namespace bench_fonts

inline bool LoadBenchFonts(std::string_view bundle, int32_t lastFont) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / bundle;
    std::filesystem::create_directories(folder);
    const std::vector<sArchiveFile> files = {{"font.bin", bench_fonts::FontFile(96, 16, 8)}};
    std::string error;
    if (!WriteRomArchive(folder, files, &error)) return false;
    SetBundleFolder(folder.string());
    RomArchive().InitWithoutResourceManager();
    for (int32_t font = 0; font <= lastFont; ++font) {
        if (!LoadFont(font, "font.bin", 0, 0, 0)) return false;
    }
    SetViewSize(1024, 768);
    return true;
}
