// The radar's icons as the app that starts it holds them: the marks and
// their removal, the radar-off setting's fade and edge arrows, icon taps on
// the map, and the flash modes' timing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ListenerHeap.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/PlayerListener.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapApp.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/SpriteWindow.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/StillCam.h"

namespace {

using Gui::cRadar;

constexpr int32_t U(double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); }

// The progress record's map-mark list in the save's script section: a count
// byte at 1954, the 32-bit words after it.
constexpr uint32_t kMarkCountByte = 1954;

void SetSettingBit(uint32_t bit, bool on) {
    uint8_t* settings = SaveGameRecord().bytes + savegame::kSettings;
    uint32_t word = 0;
    for (int32_t i = 0; i < 4; ++i) word |= uint32_t{settings[i]} << (8 * i);
    word = on ? (word | bit) : (word & ~bit);
    for (int32_t i = 0; i < 4; ++i) settings[i] = static_cast<uint8_t>(word >> (8 * i));
}

void ClearMarks() {
    while (cProgressRecord::GetMapEntryCount() > 0) cProgressRecord::RemoveMapEntryAt(0);
}

class RadarIconTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        TouchPlayerWorld();
        cSystemPoolsTest::SetUp();
        CreatePositionPool();
        CreateSpritePool();
        ResetPositionList();
        ClearMarks();
        SetSettingBit(savegame::kSettingRadarHidden, false);
        SetFrameCounter(100);
        TouchState().Reset();
        Pda().SetSmallScreenMode(false);
        Pda().SetInputEnabled(true);
        Gui::cPdaApp& hud = Open(Gui::cPda::kHudAppId);
        // The HUD starts its radar; each test starts it in its own mode. The
        // windows the HUD has by then, its own and its radar's, are not the
        // test's.
        Radar().ShutdownFromPDA();
        for (int32_t i = 0; i < hud.Capacity(); ++i) {
            if (const Gui::cWnd* window = hud.ChildAt(i)) mHudWindows.push_back(window);
        }
    }

    void TearDown() override {
        Radar().ShutdownFromPDA();
        DestroyPlayers();
        Radar().SetCentre({0, 0, 0});
        Radar().SetFlashMode(0, 20);
        Radar().SetFade(1.0f);
        Pda().SetMapHintState(0);
        Open(0);
        ClearMarks();
        SetSettingBit(savegame::kSettingRadarHidden, false);
        TouchState().Reset();
        cSystemPoolsTest::TearDown();
    }

    // A sprite window of the HUD that the test's own radar start made.
    const Gui::cSpriteWindow* TestSpriteWindow(const Gui::cPdaApp& hud, int32_t i) const {
        const Gui::cWnd* window = hud.ChildAt(i);
        if (std::find(mHudWindows.begin(), mHudWindows.end(), window) != mHudWindows.end()) return nullptr;
        return dynamic_cast<const Gui::cSpriteWindow*>(window);
    }

    std::vector<const Gui::cWnd*> mHudWindows;

    static Gui::cPdaApp& Open(int32_t app) {
        Pda().LoadApp(app);
        Pda().CreateAppNow();
        return *Pda().GetCurrentApp();
    }

    static void Start(int32_t mode, bool taps = false) {
        Radar().StartupFromPDA(Pda().GetCurrentApp(), mode, taps);
        Radar().SetCentre({0, 0, 0});
    }

    // A tap of its own, not the next of a series.
    static void Tap(int32_t x, int32_t y) {
        for (int32_t i = 0; i < 60; ++i) {
            AdvanceFrameCounter();
            TouchState().Update();
        }
        TouchState().OnTouchBegin(1, x, y);
        AdvanceFrameCounter();
        TouchState().Update();
        TouchState().OnTouchEnd(1, x, y);
        AdvanceFrameCounter();
        TouchState().Update();
    }
};

TEST_F(RadarIconTest, StartupMakesAnIconPerMarkAndRemovingTheFirstMovesTheOthersDown) {
    for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(cProgressRecord::AddMapEntry(0, {U(10.0 * i), 0, 0}));
    Start(cRadar::kModeHud);
    ASSERT_NE(Radar().GetPlayerArrowSprite(), nullptr);
    EXPECT_EQ(Radar().GetPlayerArrowSprite()->frame, Radar().GetIconFrame(cRadar::kIconPlayer));
    cSprite* first = Radar().GetMarkIconSprite(0);
    cSprite* second = Radar().GetMarkIconSprite(1);
    cSprite* third = Radar().GetMarkIconSprite(2);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(Radar().GetMarkIconSprite(3), nullptr);
    const uint8_t secondId = Radar().MarkIconId(1);
    const uint8_t thirdId = Radar().MarkIconId(2);

    EXPECT_EQ(Radar().RemoveMarkIcon(first), 0);
    EXPECT_EQ(Radar().MarkIconId(0), secondId);
    EXPECT_EQ(Radar().MarkIconId(1), thirdId);
    EXPECT_EQ(Radar().MarkIconId(2), 0);
    EXPECT_EQ(Radar().GetMarkIconSprite(0), second);
    EXPECT_EQ(Radar().GetMarkIconSprite(1), third);
    EXPECT_EQ(Pda().GetCurrentApp()->GetChildById(Radar().MarkIconId(2)), nullptr);
    EXPECT_EQ(Radar().RemoveMarkIcon(first), -1) << "gone already";
}

TEST_F(RadarIconTest, SavedMarksCountAtMostTwentyAndColoursPastThreeShowAsColourZero) {
    for (int32_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(cProgressRecord::AddMapEntry(static_cast<uint8_t>(i % 16), {U(i), U(-i), 0}));
    }
    // A save that claims more marks than there are slots.
    GetSaveScriptData()[kMarkCountByte] = 200;
    Start(cRadar::kModeHud);
    for (int32_t i = 0; i < 20; ++i) EXPECT_NE(Radar().GetMarkIconSprite(i), nullptr) << i;
    EXPECT_EQ(Radar().GetMarkIconSprite(20), nullptr);
    EXPECT_EQ(Radar().GetMarkIconSprite(0)->colour, 0xFF0000FFu);
    EXPECT_EQ(Radar().GetMarkIconSprite(3)->colour, 0xFF00FFFFu);
    // Save data may hold colours 4 to 15; the table has four: they show as 0.
    EXPECT_EQ(Radar().GetMarkIconSprite(4)->colour, 0xFF0000FFu) << "no tint read past index 3";
    EXPECT_EQ(Radar().GetMarkIconSprite(15)->colour, 0xFF0000FFu);

    // The palette row is the colour index, 0 for those past 3.
    Radar().Draw(1);
    EXPECT_EQ(Radar().GetMarkIconSprite(2)->style, 2);
    EXPECT_EQ(Radar().GetMarkIconSprite(15)->style, 0);
    EXPECT_EQ(Radar().GetMarkIconSprite(5)->style, 0);
    EXPECT_EQ(Radar().GetMarkIconSprite(5)->visible, 1) << "5 units away: on the radar";

    // While a taxi fare's destination is asked for, colours 1 to 4 take the
    // taxi's palette rows, colour 4 among them.
    Radar().Route().SetTaxiRequestOpen(true);
    Radar().Draw(1);
    const uint8_t taxiRows[] = {4, 2, 15, 1};
    for (int32_t colour = 1; colour <= 4; ++colour) {
        EXPECT_EQ(Radar().GetMarkIconSprite(colour)->style, taxiRows[colour - 1]) << colour;
    }
    EXPECT_EQ(Radar().GetMarkIconSprite(0)->style, 0);
    EXPECT_EQ(Radar().GetMarkIconSprite(5)->style, 0);
    Radar().Route().SetTaxiRequestOpen(false);
}

TEST_F(RadarIconTest, WithTheRadarOffTheHudIconsFadeOutAndTheEdgeArrowsComeIn) {
    SetSettingBit(savegame::kSettingRadarHidden, true);
    ASSERT_TRUE(cProgressRecord::AddMapEntry(1, {U(5.0), 0, 0}));
    Start(cRadar::kModeHud);
    Radar().SetFade(1.0f);
    EXPECT_EQ(Radar().Fade(), 0.0f);
    EXPECT_EQ(Radar().GetPlayerArrowSprite()->alpha, 0.0f);
    EXPECT_EQ(Radar().GetMarkIconSprite(0)->alpha, 0.0f);
    EXPECT_EQ(Radar().GetDestinationIconSprite()->alpha, 0.0f);
    EXPECT_EQ(Radar().Route().Alpha(), 0.0f);
    // The edge arrows: the other player's, north's and the destination's.
    const Gui::cPdaApp& app = *Pda().GetCurrentApp();
    int32_t edgeArrows = 0;
    for (int32_t i = 0; i < app.Capacity(); ++i) {
        const auto* window = TestSpriteWindow(app, i);
        if (window == nullptr || window->GetSprite() == nullptr) continue;
        if (window->GetSprite()->drawMode == kSpriteDrawUnlessPaused && window->GetSprite()->alpha == 1.0f) {
            ++edgeArrows;
        }
    }
    EXPECT_EQ(edgeArrows, 3);

    // North's edge arrow is taken to the edge-arrow layer by the frame: the
    // radar goes on with it only while the setting is on.
    Radar().Draw(1);
    int32_t onEdgeLayer = 0;
    for (int32_t i = 0; i < app.Capacity(); ++i) {
        const auto* window = TestSpriteWindow(app, i);
        if (window != nullptr && window->GetSprite() != nullptr &&
            window->GetSprite()->layer == cRadar::kEdgeArrowLayer) {
            ++onEdgeLayer;
        }
    }
    EXPECT_EQ(onEdgeLayer, 1);
    // The icon itself is hidden: not forced, and the radar is off.
    EXPECT_EQ(Radar().GetMarkIconSprite(0)->visible, 0);
}

TEST_F(RadarIconTest, WithTheRadarOffEdgeArrowsLeadToTheOtherPlayerAndNorth) {
    // Player 0 at the origin, his camera level and looking south; player 1
    // 100 units west and north 200 units away are out of its view.
    cPlayer& me = PlacePlayer(0, {0, 0, 0});
    PlacePlayer(1, {U(-100.0), 0, 0});
    PlayerTable().SetCurrentIndex(0);
    auto* camera = new cStillCam;
    ASSERT_NE(camera, nullptr);
    camera->PlaceAt({0, 0, U(2.0)}, 0x8000);
    me.CamManager().SetCamera(nullptr, camera, 0, true);
    ASSERT_EQ(GetPlayerCamera(0), camera);

    // The icons stay the app's windows after a shutdown: the radar-on pass
    // goes first.
    for (const bool radarOff : {false, true}) {
        SetSettingBit(savegame::kSettingRadarHidden, radarOff);
        Start(cRadar::kModeHud);
        Radar().Draw(1);
        // The edge arrows are the sprites of draw type 0 the radar made.
        std::vector<const cSprite*> shown;
        const Gui::cPdaApp& app = *Pda().GetCurrentApp();
        for (int32_t i = 0; i < app.Capacity(); ++i) {
            const auto* window = TestSpriteWindow(app, i);
            const cSprite* sprite = window != nullptr ? window->GetSprite() : nullptr;
            if (sprite != nullptr && sprite->drawMode == kSpriteDrawUnlessPaused && sprite->visible != 0) {
                shown.push_back(sprite);
            }
        }
        if (!radarOff) {
            EXPECT_TRUE(shown.empty()) << "with the radar on no edge arrow shows";
            Radar().ShutdownFromPDA();
            continue;
        }
        EXPECT_EQ(shown.size(), 2u) << "the other player's and north's";
        bool west = false;
        bool up = false;
        for (const cSprite* arrow : shown) {
            EXPECT_EQ(arrow->layer, cRadar::kEdgeArrowLayer);
            west = west || (arrow->x < 512 && std::abs(arrow->y - 384) <= 1);
            up = up || (arrow->y < 384 && std::abs(arrow->x - 512) <= 1);
        }
        EXPECT_TRUE(west) << "toward the other player, on the left";
        EXPECT_TRUE(up) << "toward north, at the top";
        EXPECT_EQ(Radar().GetPlayerArrowSprite()->visible, 1) << "the player arrow is forced";
        Radar().ShutdownFromPDA();
    }
    DestroyPlayers();
}

// The marked destination of a shown route gets its edge arrow only while
// the route has nodes and no current target, on the HUD radar, with the
// radar switched off.
TEST_F(RadarIconTest, WithTheRadarOffTheEdgeArrowLeadsToTheMarkedDestinationOfAShownRoute) {
    // A road east from the origin; the player there, his camera level and
    // looking south, so the destination 300 units east is out of view.
    const std::vector<ai_file_bytes::sNode> road{
        {.x = 0, .y = 0, .links = {1}}, {.x = 150 * 8, .y = 0, .links = {0, 2}}, {.x = 300 * 8, .y = 0, .links = {1}}};
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(road, 0), "ai.bin"));
    cPlayer& me = PlacePlayer(0, {0, 0, 0});
    PlayerTable().SetCurrentIndex(0);
    auto* camera = new cStillCam;
    ASSERT_NE(camera, nullptr);
    camera->PlaceAt({0, 0, U(2.0)}, 0x8000);
    me.CamManager().SetCamera(nullptr, camera, 0, true);
    const sFixedVector destination{U(300.0), 0, 0};

    Gui::cGpsRoute& route = Radar().Route();
    const struct {
        bool radarOff, shown, marked, target;
        int32_t mode;
        bool arrow;
        const char* what;
    } cases[] = {
        {true, true, true, false, cRadar::kModeHud, true, "the marked destination"},
        {false, true, true, false, cRadar::kModeHud, false, "radar on"},
        {true, false, true, false, cRadar::kModeHud, false, "the route hidden"},
        {true, true, false, false, cRadar::kModeHud, false, "not marked"},
        {true, true, true, true, cRadar::kModeHud, false, "a current target"},
        {true, true, true, false, cRadar::kModeSonar, false, "the sonar radar"},
    };
    for (const auto& c : cases) {
        SetSettingBit(savegame::kSettingRadarHidden, c.radarOff);
        ASSERT_EQ(route.SetRoute(&me, {0, 0, 0}, destination, Gui::cGpsRoute::kModeNew), 1);
        ASSERT_GT(route.NodeCount(), 0u) << c.what;
        route.SetDestination({destination, 3, 0, -1});
        route.SetDestinationMarked(c.marked);
        route.ClearTargets();
        if (c.target) {
            ASSERT_TRUE(route.AddTarget(destination, 0, 3, {0, 0, 0}));
            route.SetCurrentTarget(0);
        }
        route.SetShown(c.shown ? 1 : 0);
        Start(c.mode);
        Radar().Draw(1);
        // The icons sit on the radar in the top-left corner and north's edge
        // arrow at the top: what shows at the right edge leads east.
        std::vector<const cSprite*> east;
        const Gui::cPdaApp& app = *Pda().GetCurrentApp();
        for (int32_t i = 0; i < app.Capacity(); ++i) {
            const auto* window = dynamic_cast<const Gui::cSpriteWindow*>(app.ChildAt(i));
            const cSprite* sprite = window != nullptr ? window->GetSprite() : nullptr;
            if (sprite != nullptr && sprite->visible != 0 && sprite->x > 512 && std::abs(sprite->y - 384) <= 1) {
                east.push_back(sprite);
            }
        }
        EXPECT_EQ(east.size(), c.arrow ? 1u : 0u) << c.what;
        for (const cSprite* arrow : east) EXPECT_EQ(arrow->layer, cRadar::kEdgeArrowLayer) << c.what;
        Radar().ShutdownFromPDA();
        Open(Gui::cPda::kHudAppId);
    }
    route.ClearTargets();
    route.Clear();
    StaticAINodes().Clear();
    DestroyPlayers();
}

TEST_F(RadarIconTest, OnThePdaMapTheRadarOffSettingChangesNothing) {
    SetSettingBit(savegame::kSettingRadarHidden, true);
    ASSERT_TRUE(cProgressRecord::AddMapEntry(1, {U(5.0), 0, 0}));
    Open(Gui::cMapApp::kAppId);
    Start(cRadar::kModePdaMap);
    Radar().SetFade(1.0f);
    EXPECT_EQ(Radar().Fade(), 1.0f);
    EXPECT_EQ(Radar().GetPlayerArrowSprite()->alpha, 1.0f);
    EXPECT_EQ(Radar().GetMarkIconSprite(0)->alpha, 1.0f);
    Radar().SetViewOrigin(1415 - 240, 1007 - 160);  // world (0, 0) in the middle
    Radar().Draw(1);
    EXPECT_EQ(Radar().GetMarkIconSprite(0)->visible, 1);
}

TEST_F(RadarIconTest, ATapSelectsAnIconOnlyWithinSixteenPixelsAndNeverThePlayerArrow) {
    ASSERT_TRUE(cProgressRecord::AddMapEntry(2, {0, 0, 0}));
    auto& map = dynamic_cast<Gui::cMapApp&>(Open(Gui::cMapApp::kAppId));
    Pda().SetMapHintState(3);
    Start(cRadar::kModePdaMap, true);
    Radar().SetViewOrigin(1415 - 240, 1007 - 160);
    cSprite* mark = Radar().GetMarkIconSprite(0);
    ASSERT_NE(mark, nullptr);
    Radar().PlaceIcon(mark, {0, 0, 0}, false, false);
    ASSERT_EQ(mark->visible, 1);
    const int32_t x = mark->x;
    const int32_t y = mark->y;

    // What the map does with a tapped icon: it routes to it under the icon's kind.
    Gui::cGpsRoute& route = Radar().Route();
    const auto chosen = [&route] { return route.Destination().iconId; };
    const auto forget = [&route] {
        Gui::sGpsDestination destination = route.Destination();
        destination.iconId = 0;
        route.SetDestination(destination);
    };
    const struct {
        int32_t dx, dy;
        bool selects;
    } cases[] = {{0, 0, true}, {15, -15, true}, {16, 0, false}, {0, -16, false}, {-16, 3, false}};
    for (const auto& c : cases) {
        forget();
        Tap(x + c.dx, y + c.dy);
        ASSERT_TRUE(TouchState().IsDownOnFirstTap());
        Radar().PlaceIcon(mark, {0, 0, 0}, false, false);
        EXPECT_EQ(chosen(), c.selects ? cRadar::kIconMark : 0) << c.dx << ", " << c.dy;
    }

    // The player arrow, tapped dead on.
    cSprite* arrow = Radar().GetPlayerArrowSprite();
    ASSERT_NE(arrow, nullptr);
    Radar().PlaceIcon(arrow, {0, 0, 0}, true, true);
    forget();
    Tap(arrow->x, arrow->y);
    Radar().PlaceIcon(arrow, {0, 0, 0}, true, true);
    EXPECT_EQ(chosen(), 0);

    // The waypoint's own icon, tapped dead on: it is where the route already
    // leads, so it is no choice.
    cSprite* waypoint = Radar().GetDestinationIconSprite();
    ASSERT_NE(waypoint, nullptr);
    Radar().PlaceIcon(waypoint, {U(20.0), U(20.0), 0}, true, true);
    ASSERT_EQ(waypoint->visible, 1);
    forget();
    Tap(waypoint->x, waypoint->y);
    Radar().PlaceIcon(waypoint, {U(20.0), U(20.0), 0}, true, true);
    EXPECT_EQ(chosen(), 0);

    // Before the map's tutorial has come far enough nothing is tapped.
    Pda().SetMapHintState(2);
    Tap(x, y);
    Radar().PlaceIcon(mark, {0, 0, 0}, false, false);
    EXPECT_EQ(chosen(), 0);
    EXPECT_EQ(map.SelectedIcon(), nullptr) << "a tap routes; it does not select";
}

// Frames at which the phase changed, over so many updates.
std::vector<int32_t> PhaseChanges(int32_t frames) {
    std::vector<int32_t> changes;
    uint8_t phase = Radar().FlashPhase();
    for (int32_t frame = 1; frame <= frames; ++frame) {
        Radar().UpdateFlash();
        if (Radar().FlashPhase() != phase) changes.push_back(frame);
        phase = Radar().FlashPhase();
    }
    return changes;
}

TEST_F(RadarIconTest, FlashModeSixBlinksFourTimesFiveFramesApartThenRestsSixtyFrames) {
    Start(cRadar::kModeHud);
    Radar().SetFlashMode(6, 12);
    Radar().UpdateFlash();
    ASSERT_EQ(Radar().FlashMode(), 6);
    const std::vector<int32_t> changes = PhaseChanges(200);
    ASSERT_GE(changes.size(), 9u);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(changes[i] - changes[i - 1], 5) << i;
    EXPECT_EQ(changes[4] - changes[3], 60) << "the rest";
    for (size_t i = 5; i < 8; ++i) EXPECT_EQ(changes[i] - changes[i - 1], 5) << i;
    EXPECT_EQ(Radar().FlashPhase() == cRadar::kPhaseWhite || Radar().FlashPhase() == cRadar::kPhaseGrey, true);
}

// Turning steady blue posts the player's radar alert to its subscribers:
// once per switch into mode 1, not while it stays there nor for the blue of
// the blinking modes.
TEST_F(RadarIconTest, SwitchingIntoSteadyBlueTellsThePlayersListener) {
    MakeListenerHeap();
    ResetDispatcher();
    cPlayer& me = PlacePlayer(0, {0, 0, 0});
    PlayerTable().SetCurrentIndex(0);
    cRecordingHandler handler;
    ASSERT_TRUE(me.SubscribePlayerEvent(kPlayerEventRadar, handler.Handle(7)));
    Start(cRadar::kModeHud);
    auto run = [&](int32_t frames) {
        for (int32_t frame = 0; frame < frames; ++frame) {
            Radar().UpdateFlash();
            DispatchEvents();
        }
    };
    Radar().SetFlashMode(1, 12);
    run(30);
    ASSERT_EQ(Radar().FlashMode(), 1);
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{7})) << "once, however long it stays blue";
    Radar().SetFlashMode(3, 12);
    run(60);
    ASSERT_EQ(Radar().FlashMode(), 3);
    EXPECT_EQ(handler.calls.size(), 1u) << "blinking blue is no alert";
    Radar().SetFlashMode(1, 12);
    run(30);
    ASSERT_EQ(Radar().FlashMode(), 1);
    EXPECT_EQ(handler.calls.size(), 2u) << "from a blinking mode into steady blue";
    Radar().SetFlashMode(0, 12);
    run(5);
    DestroyPlayers();
    ReleaseDispatcher();
}

TEST_F(RadarIconTest, FlashModesToggleTheirPhasesEveryPeriodAndModeTwoGreysOnceThenStops) {
    Start(cRadar::kModeHud);
    const struct {
        int32_t mode;
        uint8_t a, b;
    } toggling[] = {{3, 0, 1}, {4, 0, 3}, {5, 1, 2}};
    for (const auto& t : toggling) {
        Radar().SetFlashMode(0, 12);
        PhaseChanges(40);
        Radar().SetFlashMode(t.mode, 12);
        Radar().UpdateFlash();
        ASSERT_EQ(Radar().FlashMode(), t.mode) << "taken at once from mode 0";
        std::vector<uint8_t> phases;
        for (int32_t frame = 0; frame < 48; ++frame) {
            Radar().UpdateFlash();
            phases.push_back(Radar().FlashPhase());
        }
        // From the first step on (after one period) only the mode's two phases.
        for (size_t i = 12; i < phases.size(); ++i) EXPECT_TRUE(phases[i] == t.a || phases[i] == t.b) << t.mode;
        const std::vector<int32_t> changes = PhaseChanges(48);
        ASSERT_GE(changes.size(), 2u) << t.mode;
        EXPECT_EQ(changes[1] - changes[0], 12) << t.mode;
    }

    Radar().SetFlashMode(0, 12);
    PhaseChanges(40);
    Radar().SetFlashMode(1, 12);
    Radar().UpdateFlash();  // the switch
    Radar().UpdateFlash();
    EXPECT_EQ(Radar().FlashPhase(), cRadar::kPhaseBlue) << "steady blue";
    Radar().SetFlashMode(2, 12);
    Radar().UpdateFlash();
    ASSERT_EQ(Radar().FlashMode(), 2);
    const std::vector<int32_t> changes = PhaseChanges(40);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(Radar().FlashMode(), 0) << "back to rest after two periods";
    EXPECT_EQ(Radar().FlashPhase(), cRadar::kPhaseWhite);
}

}  // namespace
