// The map's taxi panel in destination-request mode: the fare and its cap,
// the money row, the help text of a first fare, the confirm ring's touch
// rules, confirming with and without the money, the pad's cancel tap and
// the one call back to the requesting script; and the clock a ride moves on.

#include <memory>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/EventHandler.h"
#include "engine/peds/AINodes.h"
#include "engine/renderer/TimeCycle.h"
#include "gui/controls/Pads.h"
#include "gui/map/TaxiDestinationPanel.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/pda/TaskBar.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/renderer/FontTestSupport.h"
#include "tests/engine/renderer/SpriteSetTestSupport.h"
#include "tests/gui/map/MapAppFixture.h"

namespace {

using Gui::cGpsRoute;
using Gui::cMapApp;
using Gui::cTaxiDestinationPanel;

constexpr int32_t kUnit = 4096;

// The requesting script: each call back, and whether the request was still
// open when it came.
class cTaxiScript final : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override {
        calls.push_back(index);
        openAtCall.push_back(Radar().Route().IsTaxiRequestOpen());
    }
    std::vector<uint32_t> calls;
    std::vector<bool> openAtCall;
};

class TaxiPanelTest : public cMapAppTest {
protected:
    static constexpr uint32_t kCallback = 11;

    // The map's sprite set with a 32 x 32 confirm ring standing on its
    // middle; the package has no texture table, so every frame is solid.
    static std::vector<uint8_t> GpsSpriteSet() {
        std::vector<sSpriteFileFrame> frames(36, sSpriteFileFrame{0, 0, 0, 0, 8, 8, 15, 15});
        frames[cTaxiDestinationPanel::kFrameRing] = {0, 0, 0, 0, 16, 16, 31, 31};
        return SpriteSetFileBytes(static_cast<int32_t>(frames.size()), frames);
    }

    void SetUp() override {
        mPackage = std::make_unique<cTestResourcePackage>(std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(56, 0)});
        ASSERT_TRUE(mPackage->IsOpen());
        font_test::WriteFontArchive(mPackage->Folders().Bundle(), {{"SS_GPS.bin", GpsSpriteSet()}});
        cMapAppTest::SetUp();
        mPlayer = &PlacePlayer(0, {0, 0, 0});
        PlayerTable().SetCurrentIndex(0);
        Route().Clear();
        Route().SetTaxiFare(0);
        TimeCycle().SetClock(10 * kUnit, false);
        mScript = std::make_unique<cTaxiScript>();
        Route().OpenTaxiRequest(sCallbackHandle(mScript->WeakProxy(), kCallback));
    }

    void TearDown() override {
        if (Route().IsTaxiRequestOpen()) Route().CompleteTaxiRequest();
        Route().SetTaxiFare(0);
        Route().Clear();
        StaticAINodes().Clear();
        cMainPad::Get(0)->State().tap = 0;
        Game().SetPaused(false, false);
        mScript.reset();
        cMapAppTest::TearDown();
        mPackage->DestroyResources();
        mPackage.reset();
        RomArchive().InitWithoutResourceManager();
    }

    static cGpsRoute& Route() { return Radar().Route(); }

    // The map open in taxi mode, its money row in place: the panel answers
    // input only once its build animation is over.
    cMapApp& OpenTaxiMap() {
        cMapApp& map = OpenRunningMap();
        EXPECT_NE(map.TaxiPanel(), nullptr);
        for (int32_t i = 0; i < 80 && map.TaxiPanel() != nullptr && map.TaxiPanel()->State() != 0; ++i) Frame(map);
        return map;
    }

    // A frame with the radar's pass, which places the icons.
    static void Step(cMapApp& map, int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            Frame(map);
            Radar().Draw(1);
        }
    }

    // A road along y 0 from the player (at the origin) to a point west of
    // him: the route to the point is direct and ends exactly there, so the
    // waypoint's icon stands where the player put it.
    static void RoadTo(const sFixedVector& point) {
        const auto x = static_cast<int16_t>(point.x / 512);  // road files count eighths of a unit
        const std::vector<ai_file_bytes::sNode> road{{.x = static_cast<int16_t>(x - 4000), .y = 0, .links = {1}},
                                                     {.x = 4000, .y = 0, .links = {0}}};
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(road, 0), "ai.bin"));
    }

    // The player's way to a destination: the view put so that the point
    // lies under its centre, a tap there places the waypoint, the view
    // recentres on it, the snap selects its icon and the selection shows the
    // fare part with its ring grown.
    cTaxiDestinationPanel& Choose(cMapApp& map, const sFixedVector& point) {
        RoadTo(point);
        // Map pixels: 0.4 a unit from the city's corner at (-3540, 2520).
        const int32_t px = (point.x / kUnit + 3540) * 2 / 5;
        const int32_t py = (2520 - point.y / kUnit) * 2 / 5;
        Radar().SetViewOrigin(px - 240, py - 160);
        EXPECT_EQ(cMapApp::ViewToWorld(240, 160).x, point.x) << "the view is put where the map can show it";
        Tap(map, 240, 160);
        EXPECT_EQ(Route().Destination().position.x, point.x);
        Step(map, 40);
        cTaxiDestinationPanel& panel = *map.TaxiPanel();
        EXPECT_EQ(map.SelectedIcon(), Radar().GetDestinationIconSprite());
        EXPECT_TRUE(panel.IsShown());
        EXPECT_EQ(panel.State(), 0);
        return panel;
    }

    // A tap that completes in this frame; the touch state wants a quiet
    // spell before a new first tap.
    static void Tap(cMapApp& map, int32_t x, int32_t y) {
        Step(map, 20);
        TouchState().OnTouchBegin(1, x, y);
        Step(map);
        TouchState().OnTouchEnd(1, x, y);
        Step(map);
    }

    static void Touch(cMapApp& map, int32_t x, int32_t y) {
        TouchState().OnTouchBegin(1, x, y);
        Step(map);
    }
    static void Move(cMapApp& map, int32_t x, int32_t y) {
        TouchState().OnTouchMove(1, x, y);
        Step(map);
    }
    static void Lift(cMapApp& map, int32_t x, int32_t y) {
        TouchState().OnTouchEnd(1, x, y);
        Step(map);
    }
    static void Settle(cMapApp& map) { Step(map, 40); }

    std::unique_ptr<cTestResourcePackage> mPackage;
    cPlayer* mPlayer = nullptr;
    std::unique_ptr<cTaxiScript> mScript;
};

TEST(TaxiFare, GrowsWithTheDistanceUpToOneHundred) {
    const struct {
        double units;
        int32_t fare;
    } cases[] = {
        {0, 0}, {34, 0}, {36, 1}, {1000, 28}, {1750, 50}, {3500, 100}, {3501, 100}, {8000, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Gui::TaxiFareForDistance(static_cast<uint32_t>(c.units * kUnit)), c.fare) << c.units;
    }
    EXPECT_EQ(Gui::TaxiFareForDistance(UINT32_MAX), 100) << "no distance overflows the fare";
}

TEST(TripClock, ARideMovesTheClockOnAnHourPerThousandUnits) {
    const struct {
        const char* what;
        int32_t start;
        sFixedVector destination;
        int32_t added;
        int32_t clock;
    } cases[] = {
        {"1000 units", 10 * kUnit, {1000 * kUnit, 0, 0}, kUnit, 11 * kUnit},
        {"2500 units diagonally", 10 * kUnit, {1500 * kUnit, 2000 * kUnit, 0}, 10240, 10 * kUnit + 10240},
        {"past midnight", 23 * kUnit, {3000 * kUnit, 0, 0}, 3 * kUnit, 2 * kUnit},
        {"height counts", 10 * kUnit, {0, 0, 1000 * kUnit}, kUnit, 11 * kUnit},
        // About 524288 units: 524 hours, of which the whole days drop out.
        {"days drop out", 10 * kUnit, {INT32_MAX, 0, 0}, 2147483 % (24 * kUnit), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimeCycle().SetClock(c.start, false);
        const int32_t added = AdvanceClockForTrip(c.destination, {0, 0, 0});
        EXPECT_EQ(added, c.added);
        const int32_t expected = c.clock >= 0 ? c.clock : (c.start + c.added) % (24 * kUnit);
        EXPECT_EQ(GetTimeOfDay(), expected);
    }
    EXPECT_EQ(TripDistance({INT32_MIN, INT32_MIN, 0}, {INT32_MAX, INT32_MAX, 0}), UINT32_MAX)
        << "a distance beyond 32 bits is held at the most";
}

TEST_F(TaxiPanelTest, TheMapOpensWithThePanelAndItsMoneyRowSlidesInAfterFiftyFrames) {
    mPlayer->AddMoney(75);
    cMapApp& map = OpenMap();
    cTaxiDestinationPanel* panel = map.TaxiPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(Pda().GetTaskBar().IsVisible()) << "the task bar is hidden";
    StartUntilBuilt(map);
    EXPECT_EQ(panel->State(), cTaxiDestinationPanel::kMoneyWaiting);
    EXPECT_EQ(panel->HelpFrame(), FrameCounter()) << "the panel's help shows at the build";
    ASSERT_NE(Pda().HelpManager(), nullptr);
    EXPECT_EQ(Pda().HelpManager()->DirectText(), cTaxiDestinationPanel::kBuildHelpText);
    const Gui::cWnd* icon = map.GetChildById(panel->MoneyIconId());
    const Gui::cWnd* label = map.GetChildById(panel->MoneyLabelId());
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(icon->Y(), -10);
    EXPECT_EQ(label->Y(), -9);
    int32_t frames = 0;
    while (panel->State() == cTaxiDestinationPanel::kMoneyWaiting && frames < 100) {
        panel->Update();
        ++frames;
    }
    EXPECT_EQ(frames, 52) << "shown once 50 frames have passed";
    while (panel->State() != 0 && frames < 100) {
        panel->Update();
        ++frames;
    }
    EXPECT_EQ(icon->Y(), 20);
    EXPECT_EQ(label->Y(), 21);
    EXPECT_EQ(map.GetChildById(panel->MoneyId())->Y(), 21);
    EXPECT_NE(map.GetChildById(panel->CloseButton().Id()), nullptr) << "the close button is the app's child";
}

TEST_F(TaxiPanelTest, APointMoreThan3500UnitsAwayCostsOneHundred) {
    cMapApp& map = OpenTaxiMap();
    map.UpdateTaxiFare({4000 * kUnit, 0, 0});
    EXPECT_EQ(Route().TaxiFare(), 100);
    map.UpdateTaxiFare({700 * kUnit, 0, 0});
    EXPECT_EQ(Route().TaxiFare(), 19) << "rounded down";
}

TEST_F(TaxiPanelTest, TheFirstFareHelpShowsOnlyForTheFirstFareOfADestination) {
    cMapApp& map = OpenTaxiMap();
    cTaxiDestinationPanel& panel = *map.TaxiPanel();
    for (int32_t i = 0; i < 160 && panel.HelpFrame() != 0; ++i) Frame(map);
    ASSERT_EQ(panel.HelpFrame(), 0u) << "the build's help closes after 150 frames";
    map.UpdateTaxiFare({1000 * kUnit, 0, 0});
    EXPECT_NE(panel.HelpFrame(), 0u);
    EXPECT_EQ(Pda().HelpManager()->DirectText(), cTaxiDestinationPanel::kFirstFareHelpText);
    // A touch after ten frames closes it early.
    for (int32_t i = 0; i < 10; ++i) Frame(map);
    Touch(map, 400, 60);
    EXPECT_EQ(panel.HelpFrame(), 0u);
    EXPECT_EQ(Pda().HelpManager()->State(), Gui::cPdaHelpManager::kClosing);
    Lift(map, 400, 60);
    Settle(map);

    map.UpdateTaxiFare({2000 * kUnit, 0, 0});
    EXPECT_EQ(panel.HelpFrame(), 0u) << "a fare is known: no help";
    EXPECT_EQ(Route().TaxiFare(), 57);
}

TEST_F(TaxiPanelTest, TheRingTakesATouchOnItAndLeavesOneJustAboveToTheMap) {
    mPlayer->AddMoney(1000);
    cMapApp& map = OpenTaxiMap();
    const sFixedVector chosen{-1000 * kUnit, 0, 0};
    cTaxiDestinationPanel& panel = Choose(map, chosen);
    const Gui::sWndRect ring = panel.RingRect();
    ASSERT_GT(ring.w, 2);
    ASSERT_GT(ring.h, 2);
    const int32_t x = ring.x + ring.w / 2;
    const int32_t y = ring.y + ring.h / 2;
    const int32_t ox = Radar().ViewOriginX();
    const int32_t oy = Radar().ViewOriginY();

    // Held and moved about on the ring: used, not confirmed, and the map
    // neither moves nor places a waypoint.
    Touch(map, x, y);
    EXPECT_TRUE(panel.IsTouchOnConfirm());
    EXPECT_TRUE(map.IsOnTaxiConfirmRing(x, y));
    Move(map, x + 6, y + 6);
    Move(map, x - 6, y - 6);
    Step(map, 5);
    EXPECT_TRUE(panel.IsTouchOnConfirm());
    EXPECT_EQ(map.StepTaxiPanelInput(), cTaxiDestinationPanel::kInputUsed);
    EXPECT_FALSE(panel.IsConfirmed());
    EXPECT_TRUE(Route().IsTaxiRequestOpen());
    EXPECT_EQ(Radar().ViewOriginX(), ox);
    EXPECT_EQ(Radar().ViewOriginY(), oy);
    EXPECT_EQ(map.SelectedIcon(), Radar().GetDestinationIconSprite()) << "the selection stays";
    EXPECT_TRUE(panel.IsShown());
    TouchState().OnTouchMove(1, x, ring.y);
    TouchState().Update();
    EXPECT_FALSE(panel.IsTouchOnConfirm()) << "the top edge is not on the ring";
    EXPECT_EQ(map.StepTaxiPanelInput(), cTaxiDestinationPanel::kInputLeft) << "just above reaches the map";
    TouchState().OnTouchMove(1, ring.x, y);
    TouchState().Update();
    EXPECT_FALSE(panel.IsTouchOnConfirm()) << "the left edge is not on the ring";
    // Lifted far from where it began: no tap.
    Lift(map, x, y - 60);
    Settle(map);
    EXPECT_FALSE(panel.IsConfirmed());
    EXPECT_TRUE(mScript->calls.empty());
    EXPECT_EQ(Route().Destination().position.x, chosen.x);

    // A tap just above the ring is the map's: it places a new waypoint,
    // whose recentre hides the fare part.
    ASSERT_TRUE(panel.IsShown());
    ASSERT_EQ(map.SelectedIcon(), Radar().GetDestinationIconSprite());
    Tap(map, x, ring.y);
    EXPECT_FALSE(panel.IsConfirmed());
    EXPECT_NE(Route().Destination().position.y, chosen.y) << "the waypoint moved to the tap";
    EXPECT_EQ(map.SelectedIcon(), nullptr);
    // Hidden, the ring takes nothing.
    Step(map, 8);
    EXPECT_FALSE(panel.IsShown());
    EXPECT_EQ(panel.State(), 0);
    Touch(map, x, y);
    EXPECT_FALSE(panel.IsTouchOnConfirm());
    Lift(map, x, y);
    EXPECT_FALSE(panel.IsConfirmed());
}

TEST_F(TaxiPanelTest, AConfirmWithoutTheMoneyDoesNothing) {
    mPlayer->AddMoney(56);
    cMapApp& map = OpenTaxiMap();
    const sFixedVector chosen{-2000 * kUnit, 0, 0};
    cTaxiDestinationPanel& panel = Choose(map, chosen);
    ASSERT_EQ(Route().TaxiFare(), 57);
    const Gui::sWndRect ring = panel.RingRect();
    const int32_t x = ring.x + ring.w / 2;
    const int32_t y = ring.y + ring.h / 2;
    Touch(map, x, y);
    Lift(map, x, y);
    ASSERT_TRUE(TouchState().IsDownOnFirstTap());
    EXPECT_EQ(map.StepTaxiPanelInput(), cTaxiDestinationPanel::kInputUsed) << "the tap was the ring's all the same";
    EXPECT_FALSE(panel.IsConfirmed());
    EXPECT_TRUE(Route().IsTaxiRequestOpen());
    EXPECT_TRUE(mScript->calls.empty());
    EXPECT_EQ(Pda().RequestedAppId(), -1) << "the map stays";
    EXPECT_EQ(TimeCycle().GetClock(), 10 * kUnit);
    EXPECT_EQ(Route().Destination().position.x, chosen.x) << "the tap placed no waypoint";
}

// The map's pad and touch steps both hand the panel its input in one frame:
// the ride is taken, paid for in time and reported once all the same.
TEST_F(TaxiPanelTest, AConfirmCallsTheScriptBackOnceGoesToTheHudAndMovesTheClockOn) {
    mPlayer->AddMoney(57);
    cMapApp& map = OpenTaxiMap();
    cTaxiDestinationPanel& panel = Choose(map, {-2000 * kUnit, 0, 0});
    Route().SetShown(1);
    const Gui::sWndRect ring = panel.RingRect();
    const int32_t x = ring.x + ring.w / 2;
    const int32_t y = ring.y + ring.h / 2;
    Touch(map, x, y);
    EXPECT_FALSE(panel.IsConfirmed()) << "a touch alone confirms nothing";
    Lift(map, x, y);
    EXPECT_TRUE(panel.IsConfirmed());
    EXPECT_EQ(mScript->calls, (std::vector<uint32_t>{kCallback}));
    EXPECT_EQ(mScript->openAtCall, (std::vector<bool>{true})) << "called back with the request still open";
    EXPECT_FALSE(Route().IsTaxiRequestOpen());
    EXPECT_EQ(Pda().RequestedAppId(), Gui::cPda::kHudAppId);
    EXPECT_EQ(TimeCycle().GetClock(), 12 * kUnit) << "2000 units: two hours";
    EXPECT_EQ(map.StepTaxiPanelInput(), cTaxiDestinationPanel::kInputUsed) << "the tap stays the ring's";
    EXPECT_EQ(TimeCycle().GetClock(), 12 * kUnit) << "one ride, one move of the clock";

    Open(Gui::cPda::kHudAppId);
    EXPECT_EQ(mScript->calls.size(), 1u) << "closing the map calls nobody again";
}

TEST_F(TaxiPanelTest, TheControllersConfirmTapConfirmsToo) {
    mPlayer->AddMoney(100);
    cMapApp& map = OpenTaxiMap();
    Choose(map, {-1000 * kUnit, 0, 0});
    // With the route shown, the pad step and the touch step both hand the
    // panel the frame's input.
    Route().SetShown(1);
    GetGameControllerState().inUse = 1;
    cMainPad::Get(0)->State().tap = cTaxiDestinationPanel::kPadConfirmBit;
    Step(map);
    cMainPad::Get(0)->State().tap = 0;
    EXPECT_TRUE(map.TaxiPanel()->IsConfirmed());
    EXPECT_EQ(mScript->calls.size(), 1u);
    EXPECT_EQ(TimeCycle().GetClock(), 11 * kUnit) << "one ride, one move of the clock";
}

TEST_F(TaxiPanelTest, ThePadsCancelTapLeavesAndTheScriptIsCalledBackWhenTheMapCloses) {
    cMapApp& map = OpenTaxiMap();
    cMainPad::Get(0)->State().tap = cTaxiDestinationPanel::kPadCancelBit;
    Frame(map);
    cMainPad::Get(0)->State().tap = 0;
    EXPECT_EQ(Pda().RequestedAppId(), Gui::cPda::kHudAppId);
    EXPECT_TRUE(mScript->calls.empty()) << "the request stays open until the map closes";
    EXPECT_TRUE(Route().IsTaxiRequestOpen());

    Pda().CreateAppNow();
    EXPECT_EQ(mScript->calls, (std::vector<uint32_t>{kCallback}));
    EXPECT_EQ(mScript->openAtCall, (std::vector<bool>{false})) << "closed first, then called back";
    EXPECT_FALSE(Route().IsTaxiRequestOpen());
    EXPECT_EQ(TimeCycle().GetClock(), 10 * kUnit) << "no ride, no time";
}

TEST_F(TaxiPanelTest, TheCloseButtonGoesBackToTheHud) {
    cMapApp& map = OpenTaxiMap();
    const cTaxiDestinationPanel& panel = *map.TaxiPanel();
    EXPECT_EQ(panel.CloseButton().PressSound(), cTaxiDestinationPanel::kCloseSound);
    EXPECT_EQ(panel.CloseButton().ClickSound(), Gui::cButton::kNoSound);
    Gui::GuiEvent event(Gui::kGuiEventPress, nullptr);
    ASSERT_NE(panel.CloseButton().GetCallback(Gui::kGuiEventPress), nullptr);
    panel.CloseButton().GetCallback(Gui::kGuiEventPress)(&event);
    EXPECT_EQ(Pda().RequestedAppId(), Gui::cPda::kHudAppId);
}

}  // namespace
