// KEN_A05's buy-in earned as a player earns it when the story has paid him
// too little by its offer: dealing on the tips the dealer network mails
// him. Each tip is read on the mail screen and followed: a buy-low tip's
// dealer sells the goods below the market, and he sells them straight back
// at the market's price; a sell-high tip's dealer pays over the market, so
// he buys the goods first where a market sells them and takes them there.
// He buys no more than the buy-in still needs: each unit is a drag of its
// own on the trade screen. A deal can draw the police, and a wanted man
// gets no deal and does not shake them off by waiting: he gives himself
// up, pays the fine and deals on from the station. The police patrol only
// where a population zone sends them, which the land round most of the
// dealers' squares is not: from there he first walks to the nearest road
// they patrol. The dealers hold three tips at the most, and a sell-high
// tip stays until its day has passed even when he has dealt on it: while
// they hold three no mail comes, and he deals again on a tip the map still
// shows. The earning takes
// longer than one test may, so it is played in three, each from the save
// the one before left in the build tree (the game's own save path): the
// first tip that pays; the next tip that pays; and from there the tips
// until he holds the buy-in, and KEN_A05's marker walked into. CTest runs
// each only after the one before has passed. The drives to the dealers
// and to the tipped market stand in for themselves; nothing is made in the
// world and no money is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/core/TradeMgr.h"
#include "engine/core/Zones.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationMix.h"
#include "gui/hud/HelpTextBox.h"
#include "gui/hud/HudTexts.h"
#include "gui/worldapps/TradeApp.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/StockMarket.h"
#include "missions/ken_a/kena05.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr uint16_t kTipSubject = 1485;
// The saves the first and second parts leave for the next, in the build
// tree.
constexpr const char* kEarningsSave = MVK_KENA05_EARNINGS_SAVE;
constexpr const char* kMoreEarningsSave = MVK_KENA05_MORE_EARNINGS_SAVE;
// A tip mail comes every 2.7 to 5.7 game minutes of 1800 frames, when the
// draw makes one: he waits out two of those.
constexpr int32_t kTipMailFrames = 12 * 1800;
// What he means to hold over the buy-in, for the fine of an arrest on the
// way.
constexpr int32_t kBuyInMargin = 200;
// The police come for a wanted man within this; the arrest, the fade and
// the station take the rest.
constexpr int32_t kGiveUpFrames = 15000;
// They come only where the population zone he stands in gives them a share
// of it: on the land no zone covers, as round most of the dealers' squares,
// nobody patrols and a wanted man there waits for ever. He walks to the
// nearest road of the ground they patrol, this far inside its edge, within
// the frames.
constexpr int32_t kPatrolInside = 20 * kUnit;
constexpr int32_t kPatrolWalkFrames = 6000;
constexpr int32_t kIntroFrames = 3000;
// What the missions before KEN_A05 pay.
constexpr int32_t kStoryPaid = 1150;

// What a tip mail tells the player, and the map's marker shows: the goods,
// the dealer's site, and whether the dealer there sells them low or buys
// them high.
struct sTip {
    uint32_t goods = 0;
    int32_t site = 0;
    bool sellHigh = false;
    int32_t price = 0;
};

int32_t Money() { return GetScriptPlayer(0).GetMoney(); }

bool TipMailUnread() {
    for (uint32_t n = 0; n < cProgressRecord::GetEmailCount(); ++n) {
        const sEmail mail = cProgressRecord::GetEmail(n);
        if (mail.second == kTipSubject && (mail.flags & kEmailUnread) != 0) return true;
    }
    return false;
}

sTip TipOf(const sDealerTip& tip) { return sTip{tip.goodsNameId, TipSite(tip), tip.active != 0, tip.price}; }

// The newest tip that came by mail.
std::optional<sTip> NewestMailedTip() {
    for (uint32_t n = GetDealerTipCount(); n-- > 0;) {
        const sDealerTip tip = cProgressRecord::GetDealerTip(n);
        if (tip.mails == 0 || TipSite(tip) < 0) continue;
        return TipOf(tip);
    }
    return std::nullopt;
}

// Whether the point lies kPatrolInside within a zone that sends the
// police.
bool IsPatrolled(const sFixedVector& point) {
    const cPopulationZones& zones = PopulationZones();
    const eZonePeriod period = CurrentZonePeriod();
    // A zone's cells run from the one past its minimum to its maximum.
    constexpr int64_t kCell = int64_t{kZoneCellUnits} * kUnit;
    for (int32_t zone = 0; zone < zones.Count(); ++zone) {
        if (zones.GetRecord(zone, period).Weight(kPoliceCategory) == 0) continue;
        const sZoneRecord& record = zones.Record(zone);
        const auto inside = [](int32_t at, int16_t minimum, int16_t maximum) {
            return at >= (minimum + 1) * kCell + kPatrolInside && at <= (maximum + 1) * kCell - kPatrolInside;
        };
        if (inside(point.x, record.minX, record.maxX) && inside(point.y, record.minY, record.maxY)) return true;
    }
    return false;
}

// The nearest point of a road the police patrol, where their units drive
// up: the node of the roads' network nearest to from in a zone that sends
// them; none when no zone does.
std::optional<sFixedVector> NearestPatrolledRoad(const sFixedVector& from) {
    const AINodeData& nodes = StaticAINodes();
    std::optional<sFixedVector> nearest;
    int64_t nearestDistance = INT64_MAX;
    for (int32_t n = 0; n < nodes.VehicleNodeCount(); ++n) {
        const sAINode& node = nodes.Node(static_cast<uint32_t>(n));
        if (node.IsWater()) continue;
        const sFixedVector at = GetNodePosition(node);
        if (!IsPatrolled(at)) continue;
        const int64_t dx = (int64_t{at.x} - from.x) / kUnit;
        const int64_t dy = (int64_t{at.y} - from.y) / kUnit;
        if (dx * dx + dy * dy >= nearestDistance) continue;
        nearestDistance = dx * dx + dy * dy;
        nearest = at;
    }
    return nearest;
}

std::string Describe(const sTip& tip) {
    return std::string(tip.sellHigh ? "sell-high " : "buy-low ") + std::to_string(tip.goods) + " at site " +
           std::to_string(tip.site);
}

class PlayThroughDealingTest : public ::testing::Test {
protected:
    // The next tip mail, once it has come, read on the mail screen; what it
    // tipped. While the dealers hold three tips no mail comes until one
    // has run out, days on: then the next tip the map shows instead.
    std::optional<sTip> ReadNextTip() {
        if (GetDealerTipCount() >= progress::kMaxDealerTips) return NextShownTip();
        if (!mPlay.Until(kTipMailFrames, TipMailUnread)) return std::nullopt;
        const std::optional<sTip> tip = NewestMailedTip();
        if (!mPlay.ReadAllMail()) return std::nullopt;
        return tip;
    }

    // Of the tips the map shows, the newest first, another each time it is
    // asked; none when it shows none.
    std::optional<sTip> NextShownTip() {
        const uint32_t count = GetDealerTipCount();
        for (uint32_t tried = 0; tried < count; ++tried) {
            const sDealerTip tip = cProgressRecord::GetDealerTip(count - 1 - mShownTurn++ % count);
            if (TipSite(tip) >= 0) return TipOf(tip);
        }
        return std::nullopt;
    }

    // Wanted by the police a deal drew, he walks to the nearest road they
    // patrol, waits there for them to take him in and is back on foot at
    // the station, the fine paid; whether he is free again (at once when
    // nobody wants him).
    bool GiveUpToThePolice() {
        if (GetScriptPlayer(0).GetWantedLevel() < 2) return true;
        const int32_t before = Money();
        const std::optional<sFixedVector> patrolled = NearestPatrolledRoad(mPlay.PlayerPosition());
        if (!patrolled) return false;
        // A unit that comes for him on the way takes him there.
        mPlay.WalkUntil(*patrolled, kPatrolWalkFrames, [this, &patrolled] {
            return mPlay.IsNear(*patrolled, kUnit) || mPlay.Player().IsBeingArrested() ||
                   GetScriptPlayer(0).IsWastedOrBusted();
        });
        return mPlay.Until(kGiveUpFrames, [this, before] {
            const ScriptPlayer& player = GetScriptPlayer(0);
            return Money() < before && !player.IsWastedOrBusted() && player.GetWantedLevel() == 0 && mPlay.HasControl();
        });
    }

    // Units of the goods, at a profit of margin a unit, that still make up
    // the buy-in (with its margin); at least one.
    static int32_t UnitsForTheBuyIn(int32_t margin) {
        const int32_t missing = kena05::kBuyIn + kBuyInMargin - Money();
        if (margin <= 0 || missing <= 0) return 1;
        return (missing + margin - 1) / margin;
    }

    // A site's dealer walked up to from the edge of his square, where he
    // comes out, and his offer's help tapped, which opens the trade screen.
    bool UpToTheDealer(int32_t site) {
        const sFixedVector at = DealerSitePoint(site);
        const cAmbDealerHandler* handler = AmbDealerHandler();
        if (handler == nullptr) return false;
        // The dealer comes out for a player in the square more than 20
        // units from him; four ways in, in case one is walled.
        for (const sFixedVector& off : {sFixedVector{0, -30 * kUnit, 0}, sFixedVector{0, 30 * kUnit, 0},
                                        sFixedVector{-30 * kUnit, 0, 0}, sFixedVector{30 * kUnit, 0, 0}}) {
            mPlay.Player().SetPosition({at.x + off.x, at.y + off.y, at.z});
            mPlay.Frames(30);
            const cAmbDealer& dealer = handler->Dealer();
            if (!dealer.IsActive() || dealer.Site() != site || !dealer.DealerPed().IsValid()) continue;
            const sFixedVector him = dealer.DealerPed().GetPosition();
            if (!mPlay.WalkUntil(him, 900, [] { return TheHelpText().IsShowing(); })) continue;
            if (!mPlay.TapHelpBox(60)) continue;
            if (mPlay.Until(300, [] { return IsScreenUp(Gui::cTradeApp::kAppId); })) return true;
        }
        return false;
    }

    // Units of the goods the dealer's row holds that his money and the
    // carried list's room allow.
    static int32_t Affordable(uint32_t goods) {
        const int32_t price = Gui::cTradeApp::DealerPrice(goods);
        if (price <= 0) return 0;
        const sTradeList& carried = TradeMgr().GetTradeListA();
        const uint32_t places =
            TradeMgr().GetGoods(static_cast<uint32_t>(TradeMgr().FindGoodsSlot(goods))).storageUnits;
        const int64_t room = places == 0 ? INT32_MAX : (int64_t{carried.capacity} - carried.usedSpace) / places;
        return static_cast<int32_t>(
            std::min<int64_t>({int64_t{Gui::cTradeApp::DealerUnits(goods)}, Money() / price, room}));
    }

    // A buy-low tip: at its dealer, all he sells of the goods that the
    // money runs to bought and sold back at the market's price. Whether the
    // deal went and paid.
    bool BuyLowAndSellBack(const sTip& tip) {
        if (!UpToTheDealer(tip.site)) {
            ADD_FAILURE() << "no deal at the dealer of the " << Describe(tip);
            return false;
        }
        const int32_t margin = Gui::cTradeApp::PlayerPrice(tip.goods) - Gui::cTradeApp::DealerPrice(tip.goods);
        const int32_t units = std::min(Affordable(tip.goods), UnitsForTheBuyIn(margin));
        const bool paying = units > 0 && margin > 0;
        const bool traded = !paying || (mPlay.TradeBuy(tip.goods, units) && mPlay.TradeSell(tip.goods, units));
        return mPlay.CloseTrade() && traded;
    }

    // The site of a dealer near a market that moves the goods, where he
    // sells them at about the market's price; -1 when no market does.
    static int32_t MarketSiteFor(uint32_t goods) {
        const cStockMarket* market = RunningStockMarket();
        if (market == nullptr) return -1;
        int32_t best = -1;
        int64_t bestDistance = INT64_MAX;
        for (const sStockMarketEvent& event : market->Events()) {
            if (event.firstCommodity != goods && event.secondCommodity != goods) continue;
            for (const sFixedVector& point : {event.firstPoint, event.secondPoint}) {
                if (point.x == 0 && point.y == 0) continue;
                for (int32_t site = 0; site < cAmbDealerHandler::kOwnCarSite; ++site) {
                    const sFixedVector at = DealerSitePoint(site);
                    const int64_t dx = (int64_t{at.x} - point.x) / kUnit;
                    const int64_t dy = (int64_t{at.y} - point.y) / kUnit;
                    const int64_t distance = dx * dx + dy * dy;
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = site;
                    }
                }
            }
        }
        return best;
    }

    // A sell-high tip: the goods bought where a market sells them, as many
    // as the money runs to, and sold to the tip's dealer. Whether it paid;
    // a tip no market near a dealer supplies, or that pays less than the
    // goods cost, is let go.
    bool BuyAndSellHigh(const sTip& tip) {
        const int32_t from = MarketSiteFor(tip.goods);
        if (from < 0 || from == tip.site) return false;
        if (!UpToTheDealer(from)) {
            ADD_FAILURE() << "no deal at site " << from << " for the " << Describe(tip);
            return false;
        }
        const int32_t cost = Gui::cTradeApp::DealerPrice(tip.goods);
        const int32_t units = std::min(Affordable(tip.goods), UnitsForTheBuyIn(tip.price - cost));
        const bool bought = units > 0 && mPlay.TradeBuy(tip.goods, units);
        if (!mPlay.CloseTrade() || !bought) return false;
        if (!GiveUpToThePolice()) {
            ADD_FAILURE() << "the police did not take him in after the buy for the " << Describe(tip);
            return false;
        }
        if (!UpToTheDealer(tip.site)) {
            ADD_FAILURE() << "no deal at the dealer of the " << Describe(tip);
            return false;
        }
        const int32_t price = Gui::cTradeApp::PlayerPrice(tip.goods);
        const bool sold = mPlay.TradeSell(tip.goods, units);
        EXPECT_GT(price, cost) << "the tipped dealer pays over the market for the " << Describe(tip);
        return mPlay.CloseTrade() && sold;
    }

    // The next tip read and followed; whether it was traded on.
    bool TradeOnTheNextTip() {
        const std::optional<sTip> tip = ReadNextTip();
        if (!tip) {
            ADD_FAILURE() << "no tip came by mail, nor does the map show one";
            return false;
        }
        const bool traded = tip->sellHigh ? BuyAndSellHigh(*tip) : BuyLowAndSellBack(*tip);
        EXPECT_TRUE(GiveUpToThePolice()) << "the police the deal on the " << Describe(*tip)
                                         << " drew did not take him in";
        return traded;
    }

    cPlayThrough mPlay;
    // How often he has taken a tip the map shows.
    uint32_t mShownTurn = 0;
};

// The game's own save, as a player saves it, written to the file.
void SaveTo(cPlayThrough& play, const char* path) {
    const std::vector<uint8_t> save = play.SaveGame();
    ASSERT_FALSE(save.empty()) << "the game could not be saved";
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
    ASSERT_TRUE(file.good());
}

// The game started from the save the part before left in the file.
void StartFrom(cPlayThrough& play, const char* path) {
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good()) << "no save from the part before (" << path << ")";
    const std::vector<uint8_t> save{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string error;
    ASSERT_TRUE(play.StartFromSave(save, error)) << error;
}

// From the game as the story stands when KEN_A05 is offered (1150 earned),
// the first tip that pays is dealt on, and the game is saved as a player
// saves it.
TEST_F(PlayThroughDealingTest, TheFirstTipThatPaysIsDealtOnAndTheGameIsSaved) {
    std::filesystem::remove(kEarningsSave);
    std::string error;
    ASSERT_TRUE(mPlay.StartBeforeMission(kena05::kMissionId, error)) << error;
    const int32_t start = Money();
    ASSERT_EQ(start, kStoryPaid) << "the story alone has not paid the buy-in";
    // A tip no dealer near a market can supply is let go for the next.
    for (int32_t tips = 0; tips < 3 && Money() <= start; ++tips) TradeOnTheNextTip();
    EXPECT_GT(Money(), start) << "the deal paid";
    SaveTo(mPlay, kEarningsSave);
}

// From that save the next tip that pays is dealt on, and the game is saved
// again.
TEST_F(PlayThroughDealingTest, FromThatSaveTheNextTipThatPaysIsDealtOnAndTheGameIsSavedAgain) {
    std::filesystem::remove(kMoreEarningsSave);
    ASSERT_NO_FATAL_FAILURE(StartFrom(mPlay, kEarningsSave));
    const int32_t start = Money();
    EXPECT_GT(start, kStoryPaid) << "what the first part earned came with the save";
    for (int32_t tips = 0; tips < 3 && Money() <= start && Money() < kena05::kBuyIn; ++tips) TradeOnTheNextTip();
    EXPECT_GT(Money(), start) << "the deal paid";
    SaveTo(mPlay, kMoreEarningsSave);
}

// From that save the tips that come next are dealt on until he holds the
// buy-in, and KEN_A05 walked into takes it and starts.
TEST_F(PlayThroughDealingTest, FromThereTheNextTipsPayTheBuyInAndKenA05Starts) {
    ASSERT_NO_FATAL_FAILURE(StartFrom(mPlay, kMoreEarningsSave));
    EXPECT_GT(Money(), kStoryPaid) << "what the parts before earned came with the save";
    for (int32_t tips = 0; tips < 3 && Money() < kena05::kBuyIn; ++tips) TradeOnTheNextTip();
    const int32_t cash = Money();
    ASSERT_GE(cash, kena05::kBuyIn) << "dealing earned the buy-in";

    const cMissionLauncher* point = mPlay.AwaitLaunchPoint(kena05::kMissionId, 300);
    ASSERT_NE(point, nullptr) << "KEN_A05 is offered";
    mPlay.WalkIntoLaunchPoint(*point);
    ASSERT_TRUE(mPlay.Until(900, [] {
        return MissionDirector().IsMissionRunning() && MissionDirector().ActiveRecord().missionId == kena05::kMissionId;
    })) << "KEN_A05 started at its marker";
    using kena05::kTextFindVan;
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] {
        return cPlayThrough::WasObjectiveShown(kTextFindVan) || cPlayThrough::IsObjectiveUp(kTextFindVan);
    })) << "its first objective up";
    EXPECT_EQ(Money(), cash - kena05::kBuyIn) << "the buy-in taken";
    EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "not refused";
}

}  // namespace
