#pragma once
// The HUD overlay fixture with what the HUD's texts need besides: fonts 0
// to 2 (8 texels a glyph, 16 high) and a main text table whose entries are
// given by id, both written from their file layouts into a test bundle.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/HUDText.h"
#include "tests/engine/renderer/FontTestSupport.h"
#include "tests/gui/hud/HudOverlayFixture.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace hud_text_test {

inline void AppendUnit(std::vector<uint8_t>& out, uint16_t unit) {
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

// "DS_WQT", the entry count, then each entry as its length and its units;
// the ids not given are empty.
inline std::vector<uint8_t> WqtFile(const std::map<uint16_t, std::u16string>& entries) {
    const uint16_t count = entries.empty() ? 0 : static_cast<uint16_t>(entries.rbegin()->first + 1);
    std::vector<uint8_t> bytes = {'D', 'S', '_', 'W', 'Q', 'T'};
    AppendUnit(bytes, count);
    for (uint16_t id = 0; id < count; ++id) {
        const auto found = entries.find(id);
        const std::u16string text = found != entries.end() ? found->second : std::u16string();
        AppendUnit(bytes, static_cast<uint16_t>(text.size()));
        for (const char16_t unit : text) AppendUnit(bytes, static_cast<uint16_t>(unit));
    }
    return bytes;
}

// A zero-terminated game text.
inline std::vector<uint16_t> Units(const std::u16string& text) {
    std::vector<uint16_t> units(text.begin(), text.end());
    units.push_back(0);
    return units;
}

inline std::u16string Text(const uint16_t* text) {
    return text != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string(u"<null>");
}

}  // namespace hud_text_test

class HudTextTest : public HudOverlayTest {
protected:
    static constexpr uint16_t kGlyphAdvance = 8;
    static constexpr uint16_t kCellHeight = 16;

    void SetUp() override {
        HudOverlayTest::SetUp();
        mArchive = std::make_unique<font_test::cFontArchive>(std::vector<sArchiveFile>{
            {"font.bin", font_test::FontFile(96, kCellHeight, [](uint16_t) {
                 return font_test::sGlyph{kGlyphAdvance, 0, 0};
             })}});
        for (int32_t font = 0; font <= 2; ++font) ASSERT_TRUE(LoadFont(font, "font.bin", 0, 0, 0));
        MakeTextHeap();
    }

    void TearDown() override {
        HUDText::Shutdown();
        UnloadMainText();
        mArchive.reset();
        HudOverlayTest::TearDown();
    }

    void LoadTexts(const std::map<uint16_t, std::u16string>& entries) {
        WriteWholeFile(mArchive->Folders().Bundle() / "E_MAIN.wqt", hud_text_test::WqtFile(entries));
        ASSERT_TRUE(LoadMainText("E_MAIN.wqt"));
    }

    std::unique_ptr<font_test::cFontArchive> mArchive;
};
