// The map lists' texts read back from their glyphs: a row's distance text
// and the one scale every marker row is drawn at. The grid font stands in
// for font 1 (glyph g in the texture cell (16 (g % 8), 8 (g / 8)), codes 32
// up), so a laid-out text spells itself out in its quads' texture corners.

#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "gui/map/MapApp.h"
#include "gui/window/ListBox.h"
#include "gui/window/WidgetBar.h"
#include "tests/engine/renderer/GridFontTest.h"
#include "tests/engine/renderer/TextTableBytes.h"
#include "tests/gui/map/MapAppFixture.h"

namespace {

using Gui::cListBox;
using Gui::cListBoxItem;
using Gui::cMapApp;

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

const cTextBlock* Block(const cSprite* sprite) {
    return sprite != nullptr ? static_cast<const cTextBlock*>(sprite->source) : nullptr;
}

// The characters of a block laid out in the grid font, one per glyph quad.
std::string Spelled(const cTextBlock& block) {
    std::string out;
    for (uint16_t i = 0; i + 3 < block.glyphs.vertexCount; i += 4) {
        const sGlyphVertex& corner = block.glyphs.vertices[i];
        // 2048 = the 128-texel texture: 16 units a texel.
        const int32_t cellX = corner.u / 16 / 16;
        const int32_t cellY = corner.v / 16 / 8;
        out.push_back(static_cast<char>(32 + cellX + 8 * cellY));
    }
    return out;
}

// The drawn width of the block's first glyph.
int32_t FirstGlyphWidth(const cTextBlock& block) {
    if (block.glyphs.vertexCount < 4) return 0;
    return block.glyphs.vertices[2].x - block.glyphs.vertices[0].x;
}

class MapListTextTest : public GridFontTest {
protected:
    // PDA text 39 (a marker without a zone) is 50 glyphs: 150 pixels in
    // font 1, past the 105 that the marker rows shrink from.
    static inline const std::string kNoZone = std::string(50, 'W');
    static constexpr const char* kUnit = "YD";

    void SetUp() override {
        GridFontTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LoadFont(1, "grid.bin", kGridSlot, kLineHeight, 0));
        std::vector<std::string> pda(91, "p");
        pda[39] = kNoZone;
        pda[90] = kUnit;
        MakeTextHeap();
        // The font stays loaded; the archive now serves the PDA table too.
        font_test::WriteFontArchive(mPackage->Folders().Bundle(),
                                    {{"grid.bin", font_test::GridFontFile()}, {"E_PDA.wqt", TextTableBytes(pda)}});
        ASSERT_TRUE(LoadPdaSharedText("PDA"));
        TouchPlayerWorld();
        GetEmailStore();
        EnsurePlayerPools();
        PrepareMapWorld();
        PlacePlayer(0, {0, 0, 0});
        Pda().LoadApp(Gui::cPda::kHudAppId);
        Pda().CreateAppNow();
    }

    void TearDown() override {
        Pda().LoadApp(0);
        Pda().CreateAppNow();
        while (cProgressRecord::GetMapEntryCount() != 0) cProgressRecord::RemoveMapEntryAt(0);
        Radar().Route().ClearTargets();
        Radar().Route().Clear();
        GetGameControllerState() = {};
        Pda().SetMapHintState(0);
        Game().SetPaused(false, false);
        DestroyPlayers();
        Radar().SetFade(1.0f);
        UnloadPdaSharedText();
        GridFontTest::TearDown();
    }
};

TEST_F(MapListTextTest, ARowsDistanceTextReadsTheDistanceFollowedByPdaText90) {
    cMapApp& map = OpenRunningMapApp();
    ASSERT_TRUE(Radar().Route().AddTarget({U(1000.0), 0, 0}, 77, 7, {0, 0, 0}));
    map.FillLocationCategories();
    const cListBox& list = map.WidgetBar()->LeftList();
    ASSERT_GE(list.ItemCount(), 1);
    const cListBoxItem& row = *list.GetItem(0);
    const cSprite* distance = nullptr;
    for (int32_t i = 0; i < row.ExtraCount() && distance == nullptr; ++i) {
        if (row.ExtraIsText(i)) distance = row.Extra(i);
    }
    ASSERT_NE(Block(distance), nullptr);
    EXPECT_EQ(Spelled(*Block(distance)), std::string("1967") + kUnit);
}

TEST_F(MapListTextTest, WithAMarkerNameWiderThan105PixelsEveryMarkerRowIsDrawnSmaller) {
    // More markers than the list shows at once: the later rows make their
    // texts only as they scroll into view.
    constexpr int32_t kMarkers = 14;
    for (int32_t i = 0; i < kMarkers; ++i) {
        ASSERT_TRUE(cProgressRecord::AddMapEntry(static_cast<uint8_t>(i % 4), {U(-3000.0 + 100.0 * i), 0, 0}));
    }
    // The first glyph's width at the full scale.
    int32_t fullWidth = 0;
    {
        const std::u16string text(kNoZone.begin(), kNoZone.end());
        cSprite* sprite = SpriteManager().CreateTextSprite(reinterpret_cast<const uint16_t*>(text.c_str()), 1, 0, 0,
                                                           0, 0, 256, 0, nullptr, nullptr, 0);
        ASSERT_NE(Block(sprite), nullptr);
        fullWidth = FirstGlyphWidth(*Block(sprite));
        SpriteManager().DestroySprite(sprite, true);
    }
    ASSERT_GT(fullWidth, 0);

    cMapApp& map = OpenRunningMapApp();
    map.FillMarkerList();
    cListBox& list = map.WidgetBar()->LeftList();
    ASSERT_EQ(list.ItemCount(), kMarkers);
    // The bar opens on the list after the fill: the row texts are made now.
    list.ShowItems(true, false);
    std::vector<bool> seen(kMarkers, false);
    for (int32_t offset = 0; offset >= list.GetFreeSpace() - 32; offset -= 16) {
        list.ScrollTo(offset);
        for (int32_t i = 0; i < kMarkers; ++i) {
            const cTextBlock* block = Block(list.GetItem(i)->TextSprite());
            if (block == nullptr) continue;
            seen[static_cast<size_t>(i)] = true;
            EXPECT_EQ(Spelled(*block), kNoZone) << "row " << i;
            EXPECT_LT(FirstGlyphWidth(*block), fullWidth) << "row " << i << " at scroll " << offset;
        }
    }
    for (int32_t i = 0; i < kMarkers; ++i) EXPECT_TRUE(seen[static_cast<size_t>(i)]) << "row " << i << " shown";
    EXPECT_EQ(TextState().scale, 1.0f) << "the scale in force is put back";
}

}  // namespace
