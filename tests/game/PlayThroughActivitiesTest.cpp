// The street's activities reached as a player reaches them: from a game
// with the missions before each passed (a save of the game's own stands
// for them), he walks onto the activity's stand facing the way it faces,
// is walked in through its door, plays its screen with his fingers and is
// walked back out to the street. Nothing here is made in the world: the
// stands are the world's starter's own.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/TouchLayer.h"
#include "gui/window/Button.h"
#include "gui/minigames/CarBombFittingApp.h"
#include "gui/minigames/DeedApp.h"
#include "gui/minigames/RifleConstructionApp.h"
#include "gui/minigames/ScratchCardApp.h"
#include "gui/minigames/TattooingApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "missions/hes/hesb04.h"
#include "missions/hes/hesc01b.h"
#include "missions/jao/JaoB05.h"
#include "missions/ken_a/kena01.h"
#include "missions/ken_a/kena06.h"
#include "missions/main/SafehouseHandler.h"
#include "missions/main/SafehouseManager.h"
#include "missions/rampages/ScratchCards.h"
#include "missions/rampages/ShootingRange.h"
#include "missions/rampages/TattooParlour.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;

// A foot activity's stand as the world's starter offers it: the point and
// the way (degrees, 0 north, a quarter turn east) a player faces on it.
struct sStand {
    sFixedVector at;
    int32_t heading;
};

// The scratch-card kiosk on the corner south of safehouse 0.
constexpr sStand kKiosk{{1589903, -236011, 0}, 180};

// The frames the walk in through a door and a screen's opening take.
constexpr int32_t kWalkInFrames = 300;
// The frames a screen takes to go and the walk back out.
constexpr int32_t kWalkOutFrames = 600;

class PlayThroughActivitiesTest : public ::testing::Test {
protected:
    // Put a few steps back from the stand, he walks onto it facing its way
    // until the activity takes him over; whether it did.
    bool WalkOntoStand(const sStand& stand) {
        constexpr double kStepsBack = 8.0;
        const double radians = stand.heading * std::numbers::pi / 180.0;
        const sFixedVector from{stand.at.x - static_cast<int32_t>(std::lround(kStepsBack * kUnit * std::sin(radians))),
                                stand.at.y - static_cast<int32_t>(std::lround(kStepsBack * kUnit * std::cos(radians))),
                                stand.at.z};
        mPlay.Player().SetPosition(from);
        mPlay.Frames(30);
        return mPlay.WalkUntil(stand.at, 600, [this] { return !mPlay.HasControl(); });
    }

    // A game saved with the mission and the missions before it passed, and
    // started from that save.
    bool StartWithPassed(uint32_t mission) {
        std::string error;
        if (mPlay.StartAfterMission(mission, error)) return true;
        ADD_FAILURE() << "no game from the save: " << error;
        return false;
    }

    cPlayThrough mPlay;
};

// --- the scratch-card kiosk ---------------------------------------------------

// Where the shop's parts are, in its layout: a tap that lands on nothing
// (the help box takes it), the middle of slot 0's card, the counter a card
// is dropped on, and a tap off the card.
constexpr float kNothingX = 1000.0f;
constexpr float kNothingY = 100.0f;
constexpr float kSlotZeroX = 186.0f;
constexpr float kSlotZeroY = 404.0f;
constexpr float kCounterX = 760.0f;
constexpr float kCounterY = 400.0f;
constexpr float kOffCardX = 100.0f;
constexpr float kOffCardY = 700.0f;

Gui::cScratchCardApp* Shop() { return dynamic_cast<Gui::cScratchCardApp*>(Pda().GetCurrentApp()); }

// With no story mission before it, the kiosk south of safehouse 0 is open
// to a player just past the first mission: walked onto its stand facing
// its door, he is walked into the shop, whose screen opens; he drags the
// cheapest card onto the counter, scratches every place with one finger,
// taps off the card back to the shop and leaves it by its quit button.
// He is walked out, the visit ends and the card's price is off his cash
// (with whatever it won on).
TEST_F(PlayThroughActivitiesTest, AScratchCardKioskWalkedOntoSellsACardScratchedByTouch) {
    std::string error;
    const std::array<uint32_t, 1> before{kena01::kMissionId};
    ASSERT_TRUE(mPlay.StartAfterMissions(before, error)) << error;
    ScriptProbe().ClearMissionEnds();
    const int32_t cash = mPlay.Player().Cash();
    ASSERT_TRUE(WalkOntoStand(kKiosk)) << "the kiosk's stand took him in";
    ASSERT_TRUE(mPlay.Until(kWalkInFrames, [] { return IsScreenUp(Gui::cScratchCardApp::kAppId); }))
        << "the shop opens: " << StateOf(scratchcards::ScratchCardsModule().MainProcess());
    Gui::cScratchCardApp* shop = Shop();
    ASSERT_NE(shop, nullptr);
    mPlay.Frames(15);
    mPlay.LayoutTap(kNothingX, kNothingY);
    ASSERT_EQ(shop->SlotType(0), 0) << "this kiosk's first card is the cheapest";
    const int32_t price = Gui::cScratchCardApp::CardType(0).price;
    ASSERT_GE(cash, price);

    // The card onto the counter, a step a frame.
    constexpr int32_t kDragSteps = 8;
    mPlay.LayoutTouchDown(kSlotZeroX, kSlotZeroY);
    mPlay.Frame();
    for (int32_t step = 1; step <= kDragSteps; ++step) {
        const float f = static_cast<float>(step) / kDragSteps;
        mPlay.LayoutTouchMove(kSlotZeroX + f * (kCounterX - kSlotZeroX), kSlotZeroY + f * (kCounterY - kSlotZeroY));
        mPlay.Frame();
    }
    mPlay.LayoutTouchUp(kCounterX, kCounterY);
    ASSERT_TRUE(mPlay.Until(60, [shop] { return shop->GameState() == Gui::cScratchCardApp::kCard; }))
        << "bought: state " << shop->GameState();
    EXPECT_EQ(mPlay.Player().Cash(), cash - price);
    mPlay.LayoutTap(kNothingX, kNothingY);

    // One finger across the middle of every place, until the card says
    // what it won.
    const auto placeY = [shop](int32_t place) { return static_cast<float>(shop->PlaceY(place) + 32); };
    const auto placeX = [shop](int32_t place, int32_t dx) { return static_cast<float>(shop->PlaceX(place) + dx); };
    for (int32_t place = 0; place < Gui::cScratchCardApp::kPlaceCount && !shop->IsResultShown(); ++place) {
        mPlay.LayoutTouchDown(placeX(place, 8), placeY(place));
        mPlay.Frame();
        for (const int32_t dx : {16, 32, 47, 56}) {
            mPlay.LayoutTouchMove(placeX(place, dx), placeY(place));
            mPlay.Frame();
        }
        mPlay.LayoutTouchUp(placeX(place, 56), placeY(place));
        mPlay.Frames(3);
    }
    ASSERT_TRUE(mPlay.Until(120, [shop] { return shop->IsResultShown(); })) << "the card's result";
    const int32_t won = mPlay.Player().Cash() - (cash - price);
    EXPECT_GE(won, 0);
    mPlay.LayoutTap(kOffCardX, kOffCardY);
    ASSERT_TRUE(mPlay.Until(120, [shop] { return shop->GameState() == Gui::cScratchCardApp::kShop; }))
        << "back in the shop: state " << shop->GameState();
    mPlay.Frames(2);

    // Out by the quit button.
    const Gui::cButton* quit = shop->QuitButton();
    ASSERT_NE(quit, nullptr);
    mPlay.LayoutTap(static_cast<float>(quit->X() + 40), static_cast<float>(quit->Y() + 20));
    ASSERT_TRUE(mPlay.Until(kWalkOutFrames, [] { return !ScriptProbe().MissionEnds().empty(); }))
        << "the visit ended: " << StateOf(scratchcards::ScratchCardsModule().MainProcess());
    EXPECT_EQ(ScriptProbe().MissionEnds().front().kind, 5u);
    EXPECT_FALSE(IsScreenUp(Gui::cScratchCardApp::kAppId));
    EXPECT_TRUE(mPlay.Until(kWalkOutFrames, [this] { return mPlay.HasControl(); })) << "back in the street";
    EXPECT_EQ(mPlay.Player().Cash(), cash - price + won);
}

// --- the tattoo parlour ---------------------------------------------------------

// The parlour east of safehouse 0, open once KEN_A06 is done: its stand in
// front of its door, facing it.
constexpr sStand kParlour{{1651097, 10035, 0}, -90};
// The corner of the parlour's screen where its quit button stands.
constexpr float kTattooQuitX = 60.0f;
constexpr float kTattooQuitY = 30.0f;

// A player who has passed KEN_A06 walks onto the stand in front of its
// parlour, facing its door, and is walked in; the tattooing screen opens
// on a series of tattoos against the clock. He leaves it by the quit
// button in its corner with nothing inked: he is walked back out, is paid
// nothing, and the visit ends.
TEST_F(PlayThroughActivitiesTest, TheTattooParlourWalkedOntoOpensItsSeriesAndIsLeftByItsQuitButton) {
    ASSERT_TRUE(StartWithPassed(kena06::kMissionId));
    ScriptProbe().ClearMissionEnds();
    const int32_t cash = mPlay.Player().Cash();
    ASSERT_TRUE(WalkOntoStand(kParlour)) << "the parlour's stand took him in";
    ASSERT_TRUE(mPlay.Until(kWalkInFrames, [] { return IsScreenUp(Gui::cTattooingApp::kAppId); }))
        << "the tattooing screen opens: " << StateOf(tattooparlour::TattooParlourModule().MainProcess());
    mPlay.Frames(15);

    // The first tap may go to the screen's help box.
    constexpr int32_t kTries = 4;
    for (int32_t tap = 0; tap < kTries && IsScreenUp(Gui::cTattooingApp::kAppId); ++tap) {
        mPlay.LayoutTap(kTattooQuitX, kTattooQuitY);
        mPlay.Until(30, [] { return !IsScreenUp(Gui::cTattooingApp::kAppId); });
    }
    EXPECT_FALSE(IsScreenUp(Gui::cTattooingApp::kAppId)) << "the quit button closed the screen";
    ASSERT_TRUE(mPlay.Until(kWalkOutFrames, [] { return !ScriptProbe().MissionEnds().empty(); }))
        << "the visit ended: " << StateOf(tattooparlour::TattooParlourModule().MainProcess());
    EXPECT_EQ(ScriptProbe().MissionEnds().front().kind, 5u);
    EXPECT_TRUE(mPlay.Until(kWalkOutFrames, [this] { return mPlay.HasControl(); })) << "back in the street";
    EXPECT_EQ(mPlay.Player().Cash(), cash) << "nothing inked, nothing paid";
}

// --- the shooting range -----------------------------------------------------------

// The range's door, on the street west of it, facing in.
constexpr sStand kRange{{4933100, -1433600, 0}, -90};
// The level whose round starts with the rifle put together, and the one
// the level select opens on.
constexpr int32_t kSniperLevel = 4;

shootingrange::cShootingRange* Range() {
    return static_cast<shootingrange::cShootingRange*>(shootingrange::ShootingRangeModule().MainProcess());
}

// A player who has passed JAO_B05 (which opens the range's sniper level)
// walks onto the stand at the range's door facing in; after the title the
// level select is up. A finger drawn right across it turns it back from
// the first level round to the sniper level, a tap on the accept control
// picks it, and the round starts with the rifle-assembly screen.
TEST_F(PlayThroughActivitiesTest, TheShootingRangesSniperLevelPickedOnItsMenuOpensTheRifleScreen) {
    ASSERT_TRUE(StartWithPassed(jaob05::kMissionId));
    ASSERT_TRUE(WalkOntoStand(kRange)) << "the range's stand took him in";
    const auto selectState = [] {
        return Range() != nullptr ? StateOf(&Range()->frontEnd.levelSelect) : std::string_view();
    };
    ASSERT_TRUE(mPlay.Until(kWalkOutFrames, [&] { return selectState() == "shootingrange::cLevelSelect::State_CheckInput"; }))
        << "the level select: " << StateOf(Range());
    shootingrange::cLevelSelect& select = Range()->frontEnd.levelSelect;
    ASSERT_EQ(select.level, 0);
    // A finger drawn to the right across the screen turns the page back.
    constexpr float kSwipeFromX = 300.0f;
    constexpr float kSwipeToX = 700.0f;
    constexpr float kSwipeY = 400.0f;
    constexpr int32_t kSwipeSteps = 10;
    mPlay.LayoutTouchDown(kSwipeFromX, kSwipeY);
    mPlay.Frame();
    for (int32_t step = 1; step <= kSwipeSteps; ++step) {
        mPlay.LayoutTouchMove(kSwipeFromX + (kSwipeToX - kSwipeFromX) * static_cast<float>(step) / kSwipeSteps, kSwipeY);
        mPlay.Frame();
    }
    mPlay.LayoutTouchUp(kSwipeToX, kSwipeY);
    ASSERT_TRUE(mPlay.Until(120, [&select] { return select.level == kSniperLevel && !select.menu.IsSliding(); }))
        << "turned to the sniper level: level " << select.level;
    EXPECT_EQ(select.levelStates[kSniperLevel], shootingrange::cLevelSelect::kOpen);
    mPlay.Frames(5);
    ASSERT_TRUE(mPlay.TapTouchControl(TouchControlLayer::kFireControl)) << "the accept control shows";
    ASSERT_TRUE(mPlay.Until(3000, [] { return IsScreenUp(Gui::cRifleConstructionApp::kAppId); }))
        << "the rifle's screen: " << StateOf(Range());
    EXPECT_EQ(Range()->level, kSniperLevel);
}

// --- a safehouse for sale -----------------------------------------------------------

// The first safehouse in the manager's list for sale at a price he can pay;
// -1 for none.
int32_t SafehouseHeCanBuy(int32_t cash) {
    const cSafehouseManager& safehouses = SafehouseManager();
    for (int32_t index = 0; index < safehouses.SafehouseCount(); ++index) {
        const sSafehouse* house = safehouses.Safehouse(index);
        if (house != nullptr && house->state == sSafehouse::kForSale && house->price <= cash) return index;
    }
    return -1;
}

// A line across the deed's signature box.
constexpr float kSignLeft = 660.0f;
constexpr float kSignRight = 860.0f;
constexpr float kSignY = 640.0f;

// A player who has played the story through has the cash for a safehouse
// for sale. Come to its door (the drive there stands in for itself), he
// walks onto the buy point in front of it; the sale's camera tour starts
// and the deed's screen opens; he signs it with a finger drawn across its
// signature box, the tour closes and the safehouse is his, its price off
// his cash.
TEST_F(PlayThroughActivitiesTest, ASafehouseForSaleIsBoughtBySigningItsDeedOnItsBuyPoint) {
    ASSERT_TRUE(StartWithPassed(hesc01::kPartTwoMissionId));
    const int32_t cash = mPlay.Player().Cash();
    ASSERT_TRUE(HasSafehouseManager());
    const int32_t index = SafehouseHeCanBuy(cash);
    ASSERT_GE(index, 0) << "no safehouse for sale at " << cash << " or less";
    SCOPED_TRACE("safehouse " + std::to_string(index));
    const sSafehouse& house = *SafehouseManager().Safehouse(index);
    const sFixedVector buy = cSafehouseHandler::BuyPoint(house);
    // Six steps out from the buy point, away from the door.
    constexpr int32_t kStepsOut = 6;
    const sFixedVector from{buy.x + (buy.x - house.doorPoint.x) * kStepsOut,
                            buy.y + (buy.y - house.doorPoint.y) * kStepsOut, buy.z};
    mPlay.Player().SetPosition(from);
    mPlay.Frames(60);
    ASSERT_TRUE(mPlay.WalkUntil(buy, 600, [] { return IsScreenUp(Gui::cDeedApp::kAppId); }))
        << "walking onto the buy point opens the deed";
    mPlay.Frames(30);

    // The signature, a finger drawn across the box and lifted.
    constexpr int32_t kStrokeSteps = 20;
    mPlay.LayoutTouchDown(kSignLeft, kSignY);
    mPlay.Frame();
    for (int32_t step = 1; step <= kStrokeSteps; ++step) {
        const float f = static_cast<float>(step) / kStrokeSteps;
        mPlay.LayoutTouchMove(kSignLeft + f * (kSignRight - kSignLeft), kSignY + 20.0f * f * (1.0f - f));
        mPlay.Frame();
    }
    mPlay.LayoutTouchUp(kSignRight, kSignY);
    ASSERT_TRUE(mPlay.Until(300, [] { return !IsScreenUp(Gui::cDeedApp::kAppId); })) << "the signed deed goes";
    EXPECT_TRUE(mPlay.Until(3000, [&house] { return house.state == sSafehouse::kOwned; })) << "bought";
    EXPECT_EQ(mPlay.Player().Cash(), cash - house.price);
    EXPECT_TRUE(mPlay.Until(900, [this] { return mPlay.HasControl(); })) << "his controls back";
}

// --- the bomb shop ---------------------------------------------------------------

// Safehouse 0's yard car (the plan's car generator parks it there for
// good).
constexpr int32_t kYardCarModel = 16;
constexpr sFixedVector kYardCar{365 * kUnit, 3 * kUnit, 0};
// The bomb shop's door on the street south of it, and a stretch of that
// street short of it, where the drive from the yard stands in for itself.
constexpr sFixedVector kBombShopDoor{-8875377, 4208312, 0};
constexpr sFixedVector kBombShopStreet{-8875377, 4126392, 0};
// The frames the shop takes to drive him in, shut its door and open its
// screen.
constexpr int32_t kServiceFrames = 900;

Gui::cCarBombFittingApp* Fitting() { return dynamic_cast<Gui::cCarBombFittingApp*>(Pda().GetCurrentApp()); }

// A finger on the fitting's pulsing hint.
void TapHint(cPlayThrough& play) {
    const cSprite* hint = Fitting() != nullptr ? Fitting()->Hint() : nullptr;
    if (hint == nullptr) return;
    play.LayoutTap(static_cast<float>(hint->x + hint->GetWidth() / 2), static_cast<float>(hint->y + hint->height / 2));
    play.Frames(10);
}

// Once HES_B04 has shown him the bomb shop it serves him. He takes the car
// parked in safehouse 0's yard and (the drive across the city standing in
// for itself) drives it in at the shop's door: the shop takes the car in,
// shuts its door and opens the fitting screen. He drags the bomb to its
// place, taps the pieces in and arms it; the shop charges him for it, the
// car is his to blow up, and he has it back.
TEST_F(PlayThroughActivitiesTest, TheBombShopFitsABombUnderTheCarDrivenIntoItAndFittedByTouch) {
    ASSERT_TRUE(StartWithPassed(hesb04::kMissionId));
    const int32_t cash = mPlay.Player().Cash();
    ASSERT_GE(cash, 500) << "the price of a bomb";
    cVehicle* car = mPlay.AwaitVehicle(kYardCarModel, kYardCar, 3 * kUnit, 300);
    ASSERT_NE(car, nullptr) << "the yard's car";
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 3 * kUnit, 600));
    ASSERT_TRUE(mPlay.GetIn(600));
    mPlay.PutVehicleAt(*car, kBombShopStreet, 0);
    mPlay.Frames(30);
    mPlay.DriveTo(kBombShopDoor, 2 * kUnit, 900);
    ASSERT_TRUE(mPlay.Until(kServiceFrames, [] { return IsScreenUp(Gui::cCarBombFittingApp::kAppId); }))
        << "the fitting screen opens";
    Gui::cCarBombFittingApp* fitting = Fitting();
    ASSERT_NE(fitting, nullptr);
    mPlay.Frames(30);

    // The bomb dragged onto its place, a few points a frame.
    const Gui::cInteractiveSpriteWindow* bomb = fitting->Bomb();
    ASSERT_NE(bomb, nullptr);
    const Gui::sWndPoint at = bomb->SpritePosition();
    const float fromX = static_cast<float>(at.x + 100);
    const float fromY = static_cast<float>(at.y + 80);
    const float toX = fromX + static_cast<float>(Gui::cCarBombFittingApp::kTargetX - at.x);
    const float toY = fromY + static_cast<float>(Gui::cCarBombFittingApp::kTargetY - at.y);
    constexpr int32_t kDragSteps = 40;
    mPlay.LayoutTouchDown(fromX, fromY);
    mPlay.Frame();
    for (int32_t step = 1; step <= kDragSteps; ++step) {
        const float f = static_cast<float>(step) / kDragSteps;
        mPlay.LayoutTouchMove(fromX + f * (toX - fromX), fromY + f * (toY - fromY));
        mPlay.Frame();
    }
    mPlay.LayoutTouchUp(toX, toY);
    ASSERT_TRUE(mPlay.Until(30, [fitting] { return fitting->Step() == Gui::cCarBombFittingApp::kFirstTap; }))
        << "the bomb in its place: step " << fitting->Step();

    // Four pieces and the arming tap, each on the hint where it pulses; a
    // tap that did nothing he makes again, as a player does.
    constexpr int32_t kTaps = 12;
    constexpr int32_t kHelpOpenFrames = 15;
    for (int32_t tap = 0; tap < kTaps && fitting->Step() < Gui::cCarBombFittingApp::kArmed; ++tap) {
        mPlay.Frames(kHelpOpenFrames);
        TapHint(mPlay);
    }
    ASSERT_GE(fitting->Step(), Gui::cCarBombFittingApp::kArmed) << "armed";
    ASSERT_TRUE(mPlay.Until(kServiceFrames, [] { return !IsScreenUp(Gui::cCarBombFittingApp::kAppId); }))
        << "the shop ends the screen";
    EXPECT_TRUE(mPlay.Until(kServiceFrames, [this] { return mPlay.HasControl(); })) << "his controls back";
    EXPECT_EQ(mPlay.Player().Cash(), cash - 500);
    EXPECT_EQ(GetScriptPlayer(0).GetDetonatorVehicle().GetEntity(), car) << "the bomb is under his car";
}

}  // namespace
