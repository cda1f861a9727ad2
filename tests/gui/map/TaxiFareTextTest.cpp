// The taxi panel's fare text as it is made: PDA text 0 with the fare, in
// the default colour with its shadow while the player can pay, in colour 1
// without a shadow when the fare is more than the player's money. The grid
// font stands in for font 1.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/EventHandler.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "gui/map/TaxiDestinationPanel.h"
#include "gui/window/SpriteWindow.h"
#include "tests/engine/renderer/GridFontTest.h"
#include "tests/engine/renderer/TextTableBytes.h"
#include "tests/gui/map/MapAppFixture.h"

namespace {

using Gui::cMapApp;
using Gui::cTaxiDestinationPanel;

// One whole unit in 20.12 fixed point; the cases give whole units and are scaled by it before they
// reach UpdateTaxiFare.
constexpr int32_t kUnit = 4096;
constexpr uint16_t kNumberMark = 0xFEFE;

// A live target for the taxi request's callback that drops the events it receives, so the request
// can be opened without a real script behind it.
class cIgnoringScript final : public cEventHandler {
public:
    void HandleEvent(uint32_t /*index*/) override {}
};

class TaxiFareTextTest : public GridFontTest {
protected:
    void SetUp() override {
        GridFontTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so its failure has
        // to be asked for here before the font is used.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LoadFont(1, "grid.bin", kGridSlot, kLineHeight, 0));
        std::vector<std::u16string> pda(101, u"p");
        pda[0] = std::u16string(1, static_cast<char16_t>(kNumberMark));
        pda[100] = u"FARE";
        MakeTextHeap();
        // The bundle is written with the font and the text table together, before
        // LoadPdaSharedText looks for the table.
        font_test::WriteFontArchive(mPackage->Folders().Bundle(),
                                    {{"grid.bin", font_test::GridFontFile()}, {"E_PDA.wqt", TextTableBytes(pda)}});
        ASSERT_TRUE(LoadPdaSharedText("PDA"));
        TouchPlayerWorld();
        GetEmailStore();
        EnsurePlayerPools();
        PrepareMapWorld();
        mPlayer = &PlacePlayer(0, {0, 0, 0});
        PlayerTable().SetCurrentIndex(0);
        Radar().Route().Clear();
        Radar().Route().SetTaxiFare(0);
        Pda().LoadApp(Gui::cPda::kHudAppId);
        Pda().CreateAppNow();
        // The callback handle takes just a weak proxy, so the script is kept in a member that
        // outlives SetUp.
        mScript = std::make_unique<cIgnoringScript>();
        Radar().Route().OpenTaxiRequest(sCallbackHandle(mScript->WeakProxy(), 1));
    }

    void TearDown() override {
        // The HUD app is replaced while the script, the players and the shared texts still exist;
        // they are released after it.
        Pda().LoadApp(0);
        Pda().CreateAppNow();
        mScript.reset();
        Radar().Route().SetTaxiFare(0);
        Radar().Route().Clear();
        GetGameControllerState() = {};
        Pda().SetMapHintState(0);
        Game().SetPaused(false, false);
        DestroyPlayers();
        Radar().SetFade(1.0f);
        UnloadPdaSharedText();
        GridFontTest::TearDown();
    }

    // The window is looked up by the panel's current id at each call. Null means no such child, or
    // one that is not a sprite window.
    static const cSprite* FareSprite(const cMapApp& map) {
        const auto* window = dynamic_cast<const Gui::cSpriteWindow*>(map.GetChildById(map.TaxiPanel()->FareId()));
        return window != nullptr ? window->GetSprite() : nullptr;
    }

    cPlayer* mPlayer = nullptr;
    std::unique_ptr<cIgnoringScript> mScript;
};

TEST_F(TaxiFareTextTest, AFareThePlayerCannotPayIsDrawnInColourOneWithoutItsShadow) {
    // The fares of 56 and 57 lie on either side of this sum, so the first two cases fix the limit:
    // a fare equal to the money can be paid.
    mPlayer->AddMoney(56);
    cMapApp& map = OpenRunningMapApp();
    ASSERT_NE(map.TaxiPanel(), nullptr);
    const struct {
        const char* what;
        double units;
        int32_t fare;
        uint8_t colour;
        bool shadow;
    } cases[] = {
        {"56 the player has", 1970, 56, 0, true},
        {"57 is one too many", 2000, 57, 1, false},
        {"the cap", 9000, 100, 1, false},
        {"back within the money", 36, 1, 0, true},
    };
    // All cases run on one map in this order, so the last one also shows that colour 0 and the
    // shadow come back after a fare that was too high.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        map.UpdateTaxiFare({static_cast<int32_t>(c.units * kUnit), 0, 0});
        EXPECT_EQ(Radar().Route().TaxiFare(), c.fare);
        const cSprite* fare = FareSprite(map);
        ASSERT_NE(fare, nullptr);
        // The source is cast to a text block below without a check of its own, so the kind must be
        // settled first.
        ASSERT_EQ(fare->sourceKind, kSpriteSourceTextBlock);
        const auto* block = static_cast<const cTextBlock*>(fare->source);
        EXPECT_EQ(block->topColour, c.colour);
        EXPECT_EQ(fare->shadow != nullptr, c.shadow);
        EXPECT_EQ(fare->layer, 5);
    }
    EXPECT_EQ(TextState().topColour, 0) << "the panel leaves the text state as it found it";
    // Whatever colour the PDA's texts were made in before, they are again.
    TextState().topColour = 7;
    TextState().bottomColour = 7;
    // A fare of 57 is again too high and needs colour 1, while the text state must return to the 7
    // set above and not simply to 0.
    map.UpdateTaxiFare({2000 * kUnit, 0, 0});
    EXPECT_EQ(static_cast<const cTextBlock*>(FareSprite(map)->source)->topColour, 1);
    EXPECT_EQ(TextState().topColour, 7);
    EXPECT_EQ(TextState().bottomColour, 7);
    // The text state is shared and outlives the test, so it is put back to 0.
    TextState().topColour = 0;
    TextState().bottomColour = 0;
}

}  // namespace
