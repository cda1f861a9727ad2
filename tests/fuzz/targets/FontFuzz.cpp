// A bitmap font file: loaded as each of the game's font files at start-up,
// then texts of every glyph code, icon and control code are measured, laid
// out and drawn in every font.

#include <string_view>
#include <vector>

#include "engine/core/Game.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzText.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr std::string_view kFiles[] = {"IPhone_Hel_20x20_lrg.bin", "IPhone_Osaka_25x25.bin", "Icons_font.bin",
                                       "Osaka_30x30.bin"};

// Texts of 64 glyph codes each, from the space up, with break marks, line
// breaks, colours and icons among them.
std::vector<std::vector<uint16_t>> EveryCode() {
    std::vector<std::vector<uint16_t>> texts;
    for (uint16_t first = kTextSpace; first < 0x240; first += 64) {
        std::vector<uint16_t>& text = texts.emplace_back();
        for (uint16_t code = first; code < first + 64; ++code) {
            text.push_back(code);
            if (code % 16 == 0) text.push_back(static_cast<uint16_t>(code | kTextBreakBefore));
            if (code % 50 == 0) text.push_back(kTextLineBreak);
        }
        text.push_back(static_cast<uint16_t>(kTextColourWhite + texts.size()));
        text.push_back(static_cast<uint16_t>(kTextFirstIcon + 4 * texts.size()));
        text.push_back(kTextEnd);
    }
    return texts;
}

void Run(tFuzzInput input) {
    static const std::vector<std::vector<uint16_t>> texts = EveryCode();
    const cFuzzGl gl;
    std::vector<sArchiveFile> files;
    for (const std::string_view file : kFiles) files.push_back({std::string(file), Bytes(input)});
    InstallArchive(files);
    {
        const cFuzzTrace trace;
        LoadGameFonts(Game().LanguageId());
        if (!GetFont(kIconFont).data) trace.ExpectNamed("Icons_font.bin", "LoadGameFonts");
    }
    for (const std::vector<uint16_t>& text : texts) ShowTextInEveryFont(text.data(), text.size());
    for (int32_t font = 0; font < kFontCount; ++font) UnloadFont(font);
}

bool Seeds(cFuzzSeeds& seeds) {
    for (const std::string_view file : kFiles) {
        std::vector<uint8_t> bytes;
        if (!seeds.ArchiveFile(file, bytes)) return false;
        seeds.Add("font", file, bytes);
    }
    return true;
}

const sFuzzTarget kTarget = {"font", "a bitmap font file (IPhone_Osaka_25x25.bin and the others)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
