// The safehouse screen in the game on the sample data, opened by the
// stash script command and played by a finger through the shell's
// touches: goods dropped from the stash's grid onto the carried goods'
// are taken out a unit a drop, the other way they are put in, a list
// without room refuses with its line and changes nothing, and the quit
// button ends the visit.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/TradeMgr.h"
#include "engine/renderer/TextTable.h"
#include "gui/pda/Pda.h"
#include "gui/window/DraggableButtonBox.h"
#include "gui/worldapps/SafehouseApp.h"
#include "script/runtime/TradeCommands.h"
#include "tests/gui/minigames/MiniGameHands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cSafehouseApp;

constexpr uint32_t kSeed = 52;
// The two goods start on opposite sides, so each direction of a drop has its own goods, and their
// different unit counts and prices keep a mix-up from passing unnoticed.
constexpr uint32_t kStashed = 1102;
constexpr uint16_t kStashedUnits = 5;
constexpr uint16_t kStashedPrice = 20;
constexpr uint32_t kCarried = 1106;
constexpr uint16_t kCarriedUnits = 2;
constexpr uint16_t kCarriedPrice = 5;

// A null text gives an empty string, so a missing title fails its comparison instead of being
// dereferenced.
std::u16string Text(const uint16_t* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char16_t>(*text));
    return out;
}

// One slot number serves both trade lists: the same lookup indexes list B here for the stash and
// list A in CarriedPrice. A negative slot means the goods has no entry and reads as zero, so it
// must be tested before the cast to size_t.
uint16_t Stored(uint32_t goods) {
    const int32_t slot = TradeMgr().FindGoodsSlot(goods);
    return slot < 0 ? 0 : TradeMgr().GetTradeListB().entries[static_cast<size_t>(slot)].units;
}

uint16_t CarriedPrice(uint32_t goods) {
    const int32_t slot = TradeMgr().FindGoodsSlot(goods);
    return slot < 0 ? 0 : TradeMgr().GetTradeListA().entries[static_cast<size_t>(slot)].averagePrice;
}

class SafehouseAppGameTest : public ::testing::Test {
protected:
    // The game has to be running with the player on foot before goods are handed out. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        mGame.RunFrames(30);
        AddStashedGoods(static_cast<int32_t>(kStashed), kStashedUnits, kStashedPrice);
        ASSERT_TRUE(GiveGoods(static_cast<int32_t>(kCarried), kCarriedUnits, kCarriedPrice));
    }

    // Waits up to 120 frames for the screen to become the current app. The result is null on a
    // timeout or when the current app has another type, so each test asserts on it before going
    // on.
    cSafehouseApp* Open() {
        OpenStashScreen(mGame.Callback(), 0, false);
        if (!mGame.RunUntilApp(cSafehouseApp::kAppId, 120)) return nullptr;
        return dynamic_cast<cSafehouseApp*>(Pda().GetCurrentApp());
    }

    cMiniGameHarness mGame;
};

TEST_F(SafehouseAppGameTest, DropsMoveAUnitBetweenTheStashAndTheCarriedGoodsAtItsPrice) {
    cSafehouseApp* app = Open();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(TradeMgr().IsStorageOpen());
    EXPECT_NE(app->Grids().ItemOf(cSafehouseApp::kStashGrid, kStashed), nullptr);
    EXPECT_EQ(app->Grids().ItemOf(cSafehouseApp::kCarriedGrid, kStashed), nullptr);
    EXPECT_NE(app->Grids().ItemOf(cSafehouseApp::kCarriedGrid, kCarried), nullptr);
    // Each grid says whose goods it holds; the stash shows no money.
    EXPECT_EQ(Text(app->Grids().Title(cSafehouseApp::kStashGrid)), u"Safehouse");
    EXPECT_EQ(Text(app->Grids().Title(cSafehouseApp::kCarriedGrid)), u"Your goods");
    EXPECT_EQ(app->Grids().MoneyText(), nullptr);

    const cMiniGameHands hands = mGame.Hands();
    // The flag gives the direction: false takes a unit out of the stash, true puts a carried one
    // in.
    ASSERT_EQ(hands.StashOne(false, kStashed), cSafehouseApp::eMove::kDone);
    EXPECT_EQ(Stored(kStashed), kStashedUnits - 1);
    EXPECT_EQ(TradeMgr().GetCarried(kStashed), 1);
    // None of these goods was carried before, so the average price is simply the stash's 20.
    EXPECT_EQ(CarriedPrice(kStashed), kStashedPrice);
    // Both grids show the lists as they are now.
    EXPECT_NE(app->Grids().ItemOf(cSafehouseApp::kCarriedGrid, kStashed), nullptr);
    // Two cells: the goods carried from the start and the unit just taken.
    EXPECT_EQ(app->Grids().Grid(cSafehouseApp::kCarriedGrid)->UsedCount(), 2);

    // One of the five units is already out, so four more drops empty the stash's row and its item
    // leaves the grid.
    ASSERT_TRUE(hands.TakeFromStash(kStashed, kStashedUnits - 1));
    EXPECT_EQ(Stored(kStashed), 0);
    EXPECT_EQ(app->Grids().ItemOf(cSafehouseApp::kStashGrid, kStashed), nullptr);
    ASSERT_TRUE(hands.PutInStash(kCarried, kCarriedUnits));
    EXPECT_EQ(TradeMgr().GetCarried(kCarried), 0);
    EXPECT_EQ(Stored(kCarried), kCarriedUnits);
    EXPECT_NE(app->Grids().ItemOf(cSafehouseApp::kStashGrid, kCarried), nullptr);
    EXPECT_EQ(app->RefusalText(), nullptr);
}

TEST_F(SafehouseAppGameTest, AListWithoutRoomRefusesWithItsLineAndNothingMoves) {
    const sTradeList& carried = TradeMgr().GetTradeListA();
    // Tops the carried goods up to the list's capacity: with 2 of 50 places used, for example, 48
    // units are added. This comes before the screen opens, and the count to compare with is read
    // only afterwards, since the top-up changes it.
    TradeMgr().AdjustCarried(kCarried, static_cast<uint16_t>(carried.capacity - carried.usedSpace), kCarriedPrice);
    const uint16_t carriedBefore = TradeMgr().GetCarried(kCarried);
    cSafehouseApp* app = Open();
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(mGame.Hands().StashOne(false, kStashed), cSafehouseApp::eMove::kNoRoom);
    EXPECT_EQ(Stored(kStashed), kStashedUnits);
    EXPECT_EQ(TradeMgr().GetCarried(kStashed), 0);
    EXPECT_EQ(TradeMgr().GetCarried(kCarried), carriedBefore);
    // Compares pointers, not characters: the refusal has to be the text table's own entry.
    EXPECT_EQ(app->RefusalText(), cTextTable::GetEntry(GetMainTextTable(), cSafehouseApp::kNoRoomText));
    EXPECT_NE(app->Grids().Count().StampFrame(), 0u);
    EXPECT_NE(app->Grids().ItemOf(cSafehouseApp::kStashGrid, kStashed), nullptr);
    // Putting goods away makes room, and the line goes.
    ASSERT_EQ(mGame.Hands().StashOne(true, kCarried), cSafehouseApp::eMove::kDone);
    EXPECT_EQ(app->RefusalText(), nullptr);
    ASSERT_EQ(mGame.Hands().StashOne(false, kStashed), cSafehouseApp::eMove::kDone);
    EXPECT_EQ(TradeMgr().GetCarried(kStashed), 1);
}

TEST_F(SafehouseAppGameTest, TheQuitButtonEndsTheVisitAndFiresItsHandle) {
    ASSERT_NE(Open(), nullptr);
    // Clears what opening the screen may have recorded, so that the single call expected below
    // comes from the quitting.
    mGame.ClearCalls();
    ASSERT_TRUE(mGame.Hands().LeaveSafehouse());
    // The visit's end is checked after these frames, by which time the HUD must be the current app
    // again.
    mGame.RunFrames(30);
    EXPECT_FALSE(TradeMgr().IsStorageOpen());
    EXPECT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
}

}  // namespace
