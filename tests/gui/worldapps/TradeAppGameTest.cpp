// The dealer's trade screen in the game on the sample data, opened by the
// dealer-trade script command and played by a finger through the shell's
// touches: a goods dropped from the dealer's grid onto the player's buys a
// unit, the other way sells one, a refusal shows its line and changes
// nothing, the grids show the rows again after each drop, the count
// follows the dragged goods, and the quit button ends the deal.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/pda/Pda.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/DraggableButtonBox.h"
#include "gui/worldapps/TradeApp.h"
#include "script/runtime/TradeCommands.h"
#include "tests/gui/minigames/MiniGameHands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cTradeApp;

constexpr uint32_t kSeed = 55;
constexpr int32_t kDealer = 1017;
// The player carries one goods, the dealer sells another.
constexpr uint32_t kCarried = 1102;
constexpr uint16_t kCarriedUnits = 3;
constexpr uint32_t kOffered = 1106;
constexpr uint16_t kOfferedUnits = 4;
constexpr uint16_t kOfferPrice = 5;
constexpr int32_t kMoney = 100;

std::u16string Text(const uint16_t* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char16_t>(*text));
    return out;
}

std::u16string Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

class TradeAppGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        mGame.RunFrames(30);
        ASSERT_TRUE(GiveGoods(static_cast<int32_t>(kCarried), kCarriedUnits, 20));
        ResetDealerStock();
        ASSERT_TRUE(AddDealerOffer(static_cast<int32_t>(kOffered), kOfferedUnits, kOfferPrice));
        SetMoney(kMoney);
    }

    static void SetMoney(int32_t money) {
        cPlayer* player = PlayerTable().Get(0);
        ASSERT_NE(player, nullptr);
        player->SubtractMoney(player->Cash());
        player->AddMoney(money);
    }
    static int32_t Money() { return PlayerTable().Get(0)->Cash(); }

    cTradeApp* Open() {
        StartDealerTrade(mGame.Callback(), kDealer, 1, 0, 0, 0);
        if (!mGame.RunUntilApp(cTradeApp::kAppId, 120)) return nullptr;
        return dynamic_cast<cTradeApp*>(Pda().GetCurrentApp());
    }

    cMiniGameHarness mGame;
};

TEST_F(TradeAppGameTest, TheGridsShowTheDealersStockAndTheCarriedGoodsWithTheirLabels) {
    cTradeApp* app = Open();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(TradeMgr().IsDealActive());
    const Gui::cDraggableButtonBox* dealer = app->Grids().Grid(cTradeApp::kDealerGrid);
    const Gui::cDraggableButtonBox* player = app->Grids().Grid(cTradeApp::kPlayerGrid);
    ASSERT_NE(dealer, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(dealer->UsedCount(), 1);
    EXPECT_EQ(player->UsedCount(), 1);
    EXPECT_NE(app->Grids().ItemOf(cTradeApp::kDealerGrid, kOffered), nullptr);
    EXPECT_EQ(app->Grids().ItemOf(cTradeApp::kDealerGrid, kCarried), nullptr);
    EXPECT_NE(app->Grids().ItemOf(cTradeApp::kPlayerGrid, kCarried), nullptr);
    // Each cell: its units and price, and the goods' name; shown once the
    // grids have spread open.
    EXPECT_EQ(Text(app->Grids().CellText(cTradeApp::kDealerGrid, kOffered)), u"4 x $5");
    EXPECT_EQ(Text(app->Grids().CellText(cTradeApp::kPlayerGrid, kCarried)),
              Wide(std::to_string(kCarriedUnits) + " x $" + std::to_string(cTradeApp::PlayerPrice(kCarried))));
    const Gui::cBaseDraggableButton* offered = app->Grids().ItemOf(cTradeApp::kDealerGrid, kOffered);
    ASSERT_NE(offered, nullptr);
    EXPECT_NE(offered->TextSprite(), nullptr) << "the goods' name on the item";
    EXPECT_TRUE(dealer->FirstLabel(0)->visible != 0);
    EXPECT_TRUE(player->FirstLabel(0)->visible != 0);
    // Over the grids: the dealer's name, his own goods' title and his money.
    EXPECT_EQ(Text(app->Grids().Title(cTradeApp::kDealerGrid)), Text(cTextTable::GetEntry(GetMainTextTable(), kDealer)));
    EXPECT_EQ(Text(app->Grids().Title(cTradeApp::kPlayerGrid)), u"Your goods");
    EXPECT_EQ(Text(app->Grids().MoneyText()), u"$100");
    for (const uint8_t id : {app->Grids().TitleWindow(cTradeApp::kDealerGrid),
                             app->Grids().TitleWindow(cTradeApp::kPlayerGrid), app->Grids().MoneyWindow()}) {
        EXPECT_NE(id != 0 ? app->GetChildById(id) : nullptr, nullptr) << int{id};
    }
}

// Each goods is drawn with its own picture in its cell: the middle of an
// item's picture is the picture's colour, and the two goods' differ.
TEST_F(TradeAppGameTest, EachItemShowsItsGoodsPictureInItsCell) {
    struct sCase {
        cTradeApp::eGrid grid;
        uint32_t goods;
        std::array<uint8_t, 3> colour;  // the middle of the goods' picture
    };
    constexpr std::array<sCase, 2> kCases{{
        {cTradeApp::kDealerGrid, kOffered, {0xF0, 0xF0, 0xF0}},
        {cTradeApp::kPlayerGrid, kCarried, {0xF0, 0xC8, 0x28}},
    }};
    cTradeApp* app = Open();
    ASSERT_NE(app, nullptr);
    for (int32_t frame = 0; frame < 120 && !app->Grids().IsIdle(); ++frame) mGame.RunFrames(1);
    ASSERT_TRUE(app->Grids().IsIdle());
    mGame.DrawFrames(2);
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.goods);
        const Gui::cBaseDraggableButton* item = app->Grids().ItemOf(c.grid, c.goods);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->GetSprite(), nullptr) << "the goods' picture";
        const Gui::sWndPoint at = item->GetAbsolutePosition();
        const auto pixel = mGame.PixelAt(at.x + Gui::cGoodsGrids::kPictureX, at.y + Gui::cGoodsGrids::kPictureY);
        for (size_t i = 0; i < c.colour.size(); ++i) {
            EXPECT_NEAR(pixel[i], c.colour[i], 12) << "channel " << i;
        }
    }
}

TEST_F(TradeAppGameTest, DroppingTheDealersGoodsOnThePlayersGridBuysAUnitAndTheGridsFillAgain) {
    cTradeApp* app = Open();
    ASSERT_NE(app, nullptr);
    const cMiniGameHands hands = mGame.Hands();
    ASSERT_EQ(hands.TradeOne(true, kOffered), cTradeApp::eTrade::kDone);
    EXPECT_EQ(TradeMgr().GetCarried(kOffered), 1);
    EXPECT_EQ(cTradeApp::DealerUnits(kOffered), kOfferedUnits - 1);
    EXPECT_EQ(Money(), kMoney - kOfferPrice);
    EXPECT_EQ(Text(app->Grids().MoneyText()), Wide("$" + std::to_string(kMoney - kOfferPrice)));
    EXPECT_EQ(app->RefusalText(), nullptr);
    // The bought goods now has a cell of its own beside the carried one; the
    // dealer's cell stays while he has units left, back in its place.
    EXPECT_EQ(app->Grids().Grid(cTradeApp::kPlayerGrid)->UsedCount(), 2);
    const Gui::cBaseDraggableButton* left = app->Grids().ItemOf(cTradeApp::kDealerGrid, kOffered);
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->IsDragging());
    EXPECT_TRUE(app->Grids().Grid(cTradeApp::kDealerGrid)->IsIdle());
    EXPECT_EQ(Text(app->Grids().CellText(cTradeApp::kDealerGrid, kOffered)), u"3 x $5");
    EXPECT_EQ(Text(app->Grids().CellText(cTradeApp::kPlayerGrid, kOffered)).substr(0, 4), u"1 x ");

    // The rest bought one drop each; the dealer's empty row leaves his grid.
    ASSERT_TRUE(hands.TradeBuy(kOffered, kOfferedUnits - 1));
    EXPECT_EQ(TradeMgr().GetCarried(kOffered), kOfferedUnits);
    EXPECT_EQ(Money(), kMoney - kOfferedUnits * kOfferPrice);
    EXPECT_EQ(app->Grids().Grid(cTradeApp::kDealerGrid)->UsedCount(), 0);
    EXPECT_EQ(hands.TradeOne(true, kOffered), cTradeApp::eTrade::kNoDeal);
}

TEST_F(TradeAppGameTest, DroppingTheCarriedGoodsOnTheDealersGridSellsAUnitAtHisPrice) {
    cTradeApp* app = Open();
    ASSERT_NE(app, nullptr);
    const uint16_t price = cTradeApp::PlayerPrice(kCarried);
    ASSERT_GT(price, 0);
    const cMiniGameHands hands = mGame.Hands();
    ASSERT_EQ(hands.TradeOne(false, kCarried), cTradeApp::eTrade::kDone);
    EXPECT_EQ(TradeMgr().GetCarried(kCarried), kCarriedUnits - 1);
    EXPECT_EQ(Money(), kMoney + price);
    ASSERT_TRUE(hands.TradeSell(kCarried, kCarriedUnits - 1));
    EXPECT_EQ(TradeMgr().GetCarried(kCarried), 0);
    EXPECT_EQ(Money(), kMoney + kCarriedUnits * price);
    EXPECT_EQ(app->Grids().ItemOf(cTradeApp::kPlayerGrid, kCarried), nullptr);
}

// A refused buy shows the refusal's line, and the money, the units and the
// grids stay as they were.
TEST_F(TradeAppGameTest, ARefusedBuyShowsItsLineAndChangesNothing) {
    struct sCase {
        const char* name;
        int32_t money;
        bool full;  // the carried goods fill their places
        cTradeApp::eTrade answer;
        uint32_t text;
    };
    for (const sCase& c : {sCase{"too little money", kOfferPrice - 1, false, cTradeApp::eTrade::kNoMoney,
                                 cTradeApp::kNoMoneyText},
                           sCase{"no room left", kMoney, true, cTradeApp::eTrade::kNoRoom, cTradeApp::kNoRoomText}}) {
        SCOPED_TRACE(c.name);
        SetMoney(c.money);
        if (c.full) {
            const sTradeList& carried = TradeMgr().GetTradeListA();
            TradeMgr().AdjustCarried(kCarried, static_cast<uint16_t>(carried.capacity - carried.usedSpace), 20);
        }
        const uint16_t carriedBefore = TradeMgr().GetCarried(kCarried);
        cTradeApp* app = Open();
        ASSERT_NE(app, nullptr);
        ASSERT_EQ(mGame.Hands().TradeOne(true, kOffered), c.answer);
        EXPECT_EQ(Money(), c.money);
        EXPECT_EQ(TradeMgr().GetCarried(kOffered), 0);
        EXPECT_EQ(TradeMgr().GetCarried(kCarried), carriedBefore);
        EXPECT_EQ(cTradeApp::DealerUnits(kOffered), kOfferedUnits);
        ASSERT_NE(app->RefusalText(), nullptr);
        EXPECT_EQ(app->RefusalText(), cTextTable::GetEntry(GetMainTextTable(), c.text));
        EXPECT_EQ(app->Grids().Grid(cTradeApp::kPlayerGrid)->UsedCount(), 1);
        EXPECT_NE(app->Grids().ItemOf(cTradeApp::kDealerGrid, kOffered), nullptr);
        if (c.answer == cTradeApp::eTrade::kNoRoom) EXPECT_NE(app->Grids().Count().StampFrame(), 0u);
        // A trade that goes through takes the line away.
        ASSERT_EQ(mGame.Hands().TradeOne(false, kCarried), cTradeApp::eTrade::kDone);
        EXPECT_EQ(app->RefusalText(), nullptr);
        ASSERT_TRUE(mGame.Hands().CloseTrade());
        // The HUD back before the next deal opens.
        mGame.RunFrames(30);
        TradeMgr().RemoveCarried(kCarried, TradeMgr().GetCarried(kCarried));
        ASSERT_TRUE(GiveGoods(static_cast<int32_t>(kCarried), kCarriedUnits, 20));
    }
}

TEST_F(TradeAppGameTest, TheCountFollowsTheDraggedGoodsAndAGoodsLetGoOnItsOwnGridGoesHome) {
    cTradeApp* app = Open();
    ASSERT_NE(app, nullptr);
    const Gui::cDraggableButtonBox* dealer = app->Grids().Grid(cTradeApp::kDealerGrid);
    const Gui::cBaseDraggableButton* item = app->Grids().ItemOf(cTradeApp::kDealerGrid, kOffered);
    ASSERT_NE(item, nullptr);
    const Gui::sWndPoint home = item->Home();
    // Inside both the item and its grid.
    const Gui::sWndRect grid = dealer->GetAbsoluteRect();
    const int32_t x = grid.x + 20;
    const int32_t y = grid.y + 20;
    ASSERT_TRUE(item->GetAbsoluteRect().Contains(x, y));
    mGame.TouchDown(x, y);
    mGame.RunFrames(1);
    for (int32_t step = 1; step <= 5; ++step) {
        mGame.TouchMove(x + 10 * step, y + 6 * step);
        mGame.RunFrames(1);
    }
    // The finger held still a frame: the screen reads where it is after
    // the grids have moved their items.
    mGame.RunFrames(1);
    EXPECT_TRUE(item->IsDragging());
    ASSERT_TRUE(app->Grids().IsCountShown());
    EXPECT_EQ(app->Grids().Count().X(), (x + 50) * 4096);
    EXPECT_EQ(app->Grids().Count().Y(), (y + 30) * 4096);
    // One more place in use than now, of the carried goods' capacity.
    const sTradeList& carried = TradeMgr().GetTradeListA();
    EXPECT_EQ(Text(app->Grids().Count().CountString()),
              Wide(std::to_string(carried.usedSpace + 1) + "/" + std::to_string(carried.capacity)));
    mGame.TouchUp(x + 50, y + 30);
    mGame.RunFrames(3);
    EXPECT_FALSE(app->Grids().IsCountShown());
    EXPECT_FALSE(item->IsDragging());
    EXPECT_EQ(item->Home().x, home.x);
    EXPECT_EQ(item->Home().y, home.y);
    EXPECT_EQ(item->X(), home.x);
    EXPECT_EQ(item->Y(), home.y);
    EXPECT_EQ(cTradeApp::DealerUnits(kOffered), kOfferedUnits);
    EXPECT_EQ(Money(), kMoney);
}

TEST_F(TradeAppGameTest, TheQuitButtonClosesTheScreenAndEndsTheDeal) {
    ASSERT_NE(Open(), nullptr);
    mGame.ClearCalls();
    ASSERT_TRUE(mGame.Hands().CloseTrade());
    mGame.RunFrames(30);
    EXPECT_FALSE(TradeMgr().IsDealActive());
    EXPECT_EQ(mGame.Calls().size(), 1u);
}

}  // namespace
