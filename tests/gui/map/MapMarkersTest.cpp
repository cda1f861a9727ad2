// The map's waypoint (tap and controller), the icon snap and selection, the
// player's markers with their menu (the 21st refused, the half-opacity add
// option, removal on the destination, colour steps, the ring's halves) and
// the marker words themselves.

#include <array>
#include <initializer_list>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/MapPosition.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/AINodes.h"
#include "gui/controls/Pads.h"
#include "gui/window/MessageBox.h"
#include "gui/window/SpriteWindow.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/gui/map/DealerSitesDouble.h"
#include "tests/gui/map/MapAppFixture.h"

namespace {

using Gui::cMapApp;
using Gui::cRadar;

// The view's upper left corner in map pixels. With it the view centre (240, 160) is map pixel
// (1240, 960), which is the world point (-440, 120).
constexpr int32_t kOriginX = 1000;
constexpr int32_t kOriginY = 800;

// The marker menu ring's frame as the map's set has it: 96 x 96 around its
// middle (atlas frames store the last column and row).
constexpr sSpriteFrame kRingFrame{0, 0, 0, 0, 48, 48, 95, 95};

// The world point under a view pixel, from the map's scale: 2.5 units a
// pixel, the city's corner at (-3540, 2520).
sFixedVector WorldAt(int32_t originX, int32_t originY, int32_t vx, int32_t vy) {
    // Pixel rows run down while world y runs up, hence the subtraction below. With the origin
    // (1000, 800), view pixel (300, 200) gives x = 2.5 * 1300 - 3540 = -290 and y = 2520 - 2.5 *
    // 1000 = 20.
    const double x = 2.5 * (vx + originX) - 3540.0;
    const double y = 2520.0 - 2.5 * (vy + originY);
    // A pixel is 2.5 * 4096 = 10240 fixed-point steps, a whole number, so the casts lose nothing
    // and tests can compare positions exactly.
    return {static_cast<int32_t>(x * 4096.0), static_cast<int32_t>(y * 4096.0), 0};
}

uint32_t Word(uint32_t n) { return cProgressRecord::GetMapEntry(n); }
// The raw four bits, with no limit to the colour table, so a test sees what is really stored.
// MarkerColour differs: it turns a stored 9 into 0.
uint32_t ColourBits(uint32_t word) { return (word >> 26) & 0xF; }

// The helpers here drive the map through touch and pad input frame by frame, and a test calls the
// map's own methods where it needs a single step. Markers, route and road nodes are shared state,
// which is why both SetUp and TearDown clear markers and route.
class MapMarkersTest : public cMapAppTest {
protected:
    void SetUp() override {
        cMapAppTest::SetUp();
        PlacePlayer(0, {0, 0, 0});
        while (cProgressRecord::GetMapEntryCount() != 0) cProgressRecord::RemoveMapEntryAt(0);
        Radar().Route().ClearTargets();
        Radar().Route().Clear();
        // Starts with no waypoint icon on the map, so a test that finds one has put it there
        // itself.
        Radar().SetDestinationOnMap(false);
    }

    void TearDown() override {
        // A road left by one test would otherwise still steer the routes of the next.
        StaticAINodes().Clear();
        while (cProgressRecord::GetMapEntryCount() != 0) cProgressRecord::RemoveMapEntryAt(0);
        // A refused marker leaves its message box up, and the box belongs to the task bar rather
        // than to the map.
        if (Gui::cMessageBox* box = Pda().GetTaskBar().MessageBox()) box->Remove();
        Radar().Route().ClearTargets();
        Radar().Route().Clear();
        cMapAppTest::TearDown();
    }

    // One straight road east-west through the point, the player on it: the
    // route to the point is direct and ends exactly there, so the waypoint
    // icon stands where the player put it.
    static void RoadThrough(const sFixedVector& point) {
        // One unit is 4096 fixed-point steps, so an eighth is 512; -290 units become -2320. Within
        // the city x stays below 3540 * 8 = 28320, and with the 4000 added below that is 32320,
        // which still fits the nodes' 16 bits.
        const int32_t x = point.x / 512;  // road files count eighths of a unit
        const int32_t y = point.y / 512;
        // Two nodes that link to each other, 4000 eighths or 500 units to either side of the
        // point.
        const std::vector<ai_file_bytes::sNode> road{
            {.x = static_cast<int16_t>(x - 4000), .y = static_cast<int16_t>(y), .links = {1}},
            {.x = static_cast<int16_t>(x + 4000), .y = static_cast<int16_t>(y), .links = {0}}};
        // A failed assertion leaves only this helper. Callers that must not go on without the road
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(road, 0), "ai.bin"));
        // 300 units west of the point, which is still on the road as that reaches 500 units each
        // way.
        PlacePlayer(0, {point.x - U(300.0), point.y, 0});
    }

    cMapApp& OpenAt(int32_t ox, int32_t oy) {
        cMapApp& map = OpenRunningMap();
        Radar().SetViewOrigin(ox, oy);
        // The origin was just changed, so one frame runs before the caller reads any icon's
        // position.
        Step(map);
        return map;
    }

    // A frame with the radar's pass, which places the icons.
    static void Step(cMapApp& map, int32_t frames = 1) {
        for (int32_t i = 0; i < frames; ++i) {
            Frame(map);
            Radar().Draw(1);
        }
    }

    // A tap that completes in this frame; the touch state wants a quiet
    // spell before a new first tap.
    static void Tap(cMapApp& map, int32_t x, int32_t y) {
        // Touch and release then fall in separate frames, so a tap takes 22 frames in all. An
        // animation or a move that was under way before it has had that long to run on.
        for (int32_t i = 0; i < 20; ++i) Step(map);
        TouchState().OnTouchBegin(1, x, y);
        Step(map);
        TouchState().OnTouchEnd(1, x, y);
        Step(map);
    }

    // The controller's action released (or pressed) for one frame.
    static void PadAction(cMapApp& map, int32_t action, bool press) {
        cMainPad* pad = cMainPad::Get(0);
        ASSERT_NE(pad, nullptr);
        // The buttons come from the pad's control map, so the tests name actions and hold for
        // whatever buttons the map assigns.
        const uint16_t mask = pad->ControlMap().Mask(action);
        // An action without a button would press nothing, and a test that expects nothing to
        // happen would then pass for the wrong reason.
        ASSERT_NE(mask, 0);
        sPadState& state = pad->State();
        if (press) {
            state.justPressed = mask;
            state.activeHeld = mask;
        } else {
            state.justReleased = mask;
            state.activeHeld = 0;
        }
        Step(map);
        // Cleared by hand after the one frame; otherwise the following steps could see the same
        // press or release again.
        state.justPressed = 0;
        state.justReleased = 0;
        state.activeHeld = 0;
    }

    // Several actions pressed together for one frame.
    static void PadActions(cMapApp& map, std::initializer_list<int32_t> actions) {
        cMainPad* pad = cMainPad::Get(0);
        ASSERT_NE(pad, nullptr);
        uint16_t mask = 0;
        // One combined mask, so that both actions reach the map in the same frame. Two calls of
        // PadAction would give them one after the other.
        for (const int32_t action : actions) mask = static_cast<uint16_t>(mask | pad->ControlMap().Mask(action));
        sPadState& state = pad->State();
        state.justPressed = mask;
        state.activeHeld = mask;
        Step(map);
        state.justPressed = 0;
        state.activeHeld = 0;
    }

    static cSprite* RingSprite(cMapApp& map) {
        // The cast also yields null for a missing child, so the one test below covers both no
        // window and a window of another kind.
        auto* ring = dynamic_cast<Gui::cSpriteWindow*>(map.GetChildById(map.MenuRingId()));
        return ring != nullptr ? ring->GetSprite() : nullptr;
    }

    // The waypoint placed at the view centre, recentred and snapped to.
    static void SelectWaypointAtCentre(cMapApp& map) {
        // The road has to be there before the waypoint is placed, because the route to it is found
        // on these nodes.
        RoadThrough(WorldAt(Radar().ViewOriginX(), Radar().ViewOriginY(), 240, 160));
        map.PlaceWaypoint(240, 160);
        // Twenty frames outlast the fifteen of the recentring, so the snap that follows it has
        // selected the icon by now.
        Step(map, 20);
        ASSERT_EQ(map.SelectedIcon(), Radar().GetDestinationIconSprite());
    }

    static void GiveRingAFrame(cMapApp& map) {
        auto* ring = dynamic_cast<Gui::cSpriteWindow*>(map.GetChildById(map.MenuRingId()));
        ASSERT_NE(ring, nullptr);
        // The ring needs a real extent of 96 x 96 for the tests on its halves and its cover, and a
        // sprite whose scale the growth can be read from.
        ring->SetSprite(SpriteManager().CreateSprite(&kRingFrame, nullptr, nullptr, nullptr, 0, 0, 1,
                                                     kSpriteStyleNormal, nullptr, nullptr));
        ring->RePlaceSprite();
    }

    // The menu texts as plain sprites: the test has no text tables, and a
    // text that cannot be laid out leaves the sprite as it is.
    static void GiveMenuTextsSprites(cMapApp& map) {
        for (uint8_t id : {map.MenuText1Id(), map.MenuText2Id()}) {
            auto* text = dynamic_cast<Gui::cSpriteWindow*>(map.GetChildById(id));
            ASSERT_NE(text, nullptr);
            cSprite* sprite = SpriteManager().CreateSprite(&kRingFrame, nullptr, nullptr, nullptr, 0, 0, 1,
                                                           kSpriteStyleNormal, nullptr, nullptr);
            ASSERT_NE(sprite, nullptr);
            // Starts invisible, so any opacity a test reads later was set by the menu.
            sprite->alpha = 0.0f;
            text->SetSprite(sprite);
        }
    }

    static float Alpha(cMapApp& map, uint8_t id) {
        auto* window = dynamic_cast<Gui::cSpriteWindow*>(map.GetChildById(id));
        // -1 stands for no window or no sprite. No opacity has that value, so a missing sprite
        // cannot pass for a faded-out text.
        return window != nullptr && window->GetSprite() != nullptr ? window->GetSprite()->alpha : -1.0f;
    }
};

TEST_F(MapMarkersTest, ATapPlacesTheWaypointClearsTargetAndListIconAndRecentresOnIt) {
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    Gui::cGpsRoute& route = Radar().Route();
    // A current target and a list icon are set up first, so that the tap has something to clear.
    ASSERT_TRUE(route.AddTarget({U(100), U(100), 0}, 77, 7, {0, 0, 0}));
    route.SetCurrentTarget(0);
    map.TopMap().ReplaceCurrentIcon(Radar().GetIconFrame(5), {0, 0, 0}, 9);
    ASSERT_NE(map.TopMap().CurrentIcon(), nullptr);
    const sFixedVector expected = WorldAt(kOriginX, kOriginY, 300, 200);
    ASSERT_NO_FATAL_FAILURE(RoadThrough(expected));
    Step(map);
    // Counted after the set-up, so that only the tap's own sound shows in the difference.
    const uint32_t sounds = SoundEffectCount();

    Tap(map, 300, 200);
    EXPECT_EQ(route.Destination().position.x, expected.x);
    EXPECT_EQ(route.Destination().position.y, expected.y);
    EXPECT_TRUE(route.IsDestinationMarked());
    EXPECT_TRUE(Radar().IsDestinationOnMap());
    EXPECT_EQ(route.CurrentTarget(), Gui::cGpsRoute::kNoTarget);
    EXPECT_EQ(map.TopMap().CurrentIcon(), nullptr) << "the list's icon goes";
    EXPECT_EQ(SoundEffectCount(), sounds + 1);
    EXPECT_EQ(LastSoundEffect().soundId, 413);
    EXPECT_EQ(LastSoundEffect().volume, 127);
    ASSERT_NE(map.RecentreFrame(), 0u);

    // Fifteen frames of travel bring the waypoint under the view centre.
    sFixedVector pixel{};
    // Read as the view origin that centres the point. By the scale in WorldAt that is 1300 - 240 =
    // 1060 across and 1000 - 160 = 840 down, so the view has 60 and 40 pixels to travel.
    Radar().WorldToMapPixel(expected, pixel);
    Step(map, 14);
    EXPECT_NE(Radar().ViewOriginX(), pixel.x >> 12) << "still on its way";
    Step(map, 4);
    EXPECT_EQ(map.RecentreFrame(), 0u);
    // The snap may move it by the pixel the icon's rounding took.
    EXPECT_NEAR(Radar().ViewOriginX(), pixel.x >> 12, 1);
    EXPECT_NEAR(Radar().ViewOriginY(), pixel.y >> 12, 1);

    // The snap then selects the waypoint and opens nothing by itself.
    EXPECT_EQ(map.SelectedIcon(), Radar().GetDestinationIconSprite());
    // Far longer than the menu needs to open, so a menu triggered by the snap would show.
    Step(map, 30);
    EXPECT_FALSE(map.IsMarkerMenuOpen());
    EXPECT_EQ(map.MenuAnimation(), 0);
    // A tap on it does.
    const cSprite* waypoint = Radar().GetDestinationIconSprite();
    // Aims at the sprite's own screen position, as the recentring has moved the icon away from
    // (300, 200).
    Tap(map, waypoint->x, waypoint->y);
    EXPECT_TRUE(map.IsMarkerMenuOpen());
    EXPECT_EQ(route.Destination().position.x, expected.x) << "the tap on the icon placed no new waypoint";
}

TEST_F(MapMarkersTest, TheControllersSelectPlacesTheWaypointAtTheViewCentre) {
    GetGameControllerState().inUse = 1;
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    const sFixedVector expected = WorldAt(Radar().ViewOriginX(), Radar().ViewOriginY(), 240, 160);
    // The release, not the press, is what places the waypoint. The press is left to opening the
    // menu over a selected icon.
    PadAction(map, 42, false);
    const Gui::cGpsRoute& route = Radar().Route();
    EXPECT_EQ(route.Destination().position.x, expected.x);
    EXPECT_EQ(route.Destination().position.y, expected.y);
    EXPECT_TRUE(route.IsDestinationMarked());

    // Locked (the GPS tutorial), the select places nothing.
    map.mWaypointLocked = 1;
    // Moves the view by 200 pixels, or 500 units. Without this a waypoint placed in spite of the
    // lock would land on the old spot and go unnoticed.
    Radar().SetViewOrigin(kOriginX + 200, kOriginY);
    Step(map);
    PadAction(map, 42, false);
    EXPECT_EQ(route.Destination().position.x, expected.x);
}

TEST_F(MapMarkersTest, TheTwentyFirstMarkerIsRefusedAndTheFullMenuGreysItsAddOption) {
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    ASSERT_NO_FATAL_FAILURE(GiveMenuTextsSprites(map));
    ASSERT_NO_FATAL_FAILURE(SelectWaypointAtCentre(map));

    // With room: the add option opens at full opacity, the colour option at half.
    const cSprite* waypoint = map.SelectedIcon();
    Tap(map, waypoint->x, waypoint->y);
    // Growth and fade run through frames 0 to 3 each, so eight steps see both to their end.
    Step(map, 8);
    EXPECT_EQ(map.MenuAnimation(), 0);
    EXPECT_EQ(Alpha(map, map.MenuText1Id()), 1.0f);
    EXPECT_EQ(Alpha(map, map.MenuText2Id()), 0.5f);
    PadAction(map, 1, true);  // the recentre action closes it
    Step(map, 8);
    EXPECT_FALSE(map.IsMarkerMenuOpen());
    EXPECT_EQ(map.MenuAnimation(), 0);

    // The markers fill all twenty places. They lie at x 0 to 190 on the line y 0, well away from
    // the waypoint near (-440, 120), which must be the icon selected next.
    for (int32_t i = 0; i < 20; ++i) ASSERT_TRUE(cProgressRecord::AddMapEntry(1, {U(10 * i), 0, 0}));
    ASSERT_NO_FATAL_FAILURE(SelectWaypointAtCentre(map));
    Tap(map, map.SelectedIcon()->x, map.SelectedIcon()->y);
    Step(map, 8);
    EXPECT_EQ(Alpha(map, map.MenuText1Id()), 0.5f) << "no room for a 21st marker";

    cSprite* before = map.SelectedIcon();
    // Called directly, past the greyed option: the limit has to hold in AddMarker itself, not just
    // in the menu. Refusal leaves the count and the selection alone and shows a message box.
    map.AddMarker();
    EXPECT_EQ(cProgressRecord::GetMapEntryCount(), 20u);
    EXPECT_TRUE(Pda().IsMessageBoxShown());
    EXPECT_EQ(map.SelectedIcon(), before);
}

TEST_F(MapMarkersTest, AddingAndRemovingAMarkerOnTheDestinationSwapsItWithTheWaypoint) {
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    ASSERT_NO_FATAL_FAILURE(GiveMenuTextsSprites(map));
    ASSERT_NO_FATAL_FAILURE(SelectWaypointAtCentre(map));
    // The marker stands where the selected icon does.
    const sFixedVector at = cMapApp::ViewToWorld(map.SelectedIcon()->x, map.SelectedIcon()->y);

    map.AddMarker();
    ASSERT_EQ(cProgressRecord::GetMapEntryCount(), 1u);
    EXPECT_EQ(map.SelectedIcon(), Radar().GetMarkIconSprite(0));
    EXPECT_EQ(map.SelectedIcon()->colour, 0xFF0000FFu);
    EXPECT_FALSE(Radar().IsDestinationOnMap());
    EXPECT_FALSE(Radar().Route().IsDestinationMarked());
    // Stored in whole units.
    const sFixedVector stored = UnpackMapPosition(Word(0));
    // The shift rounds down for negative values too, as packing does: -440.5 becomes -441, not
    // -440.
    EXPECT_EQ(stored.x, (at.x >> 12) * 4096);
    EXPECT_EQ(stored.y, (at.y >> 12) * 4096);
    EXPECT_EQ(ColourBits(Word(0)), 0u);

    map.RemoveMarker();
    EXPECT_EQ(cProgressRecord::GetMapEntryCount(), 0u);
    EXPECT_TRUE(Radar().IsDestinationOnMap()) << "the waypoint icon is back";
    EXPECT_EQ(map.SelectedIcon(), Radar().GetDestinationIconSprite());
    // With the marker gone the colour option has nothing to act on and returns to half opacity.
    EXPECT_EQ(Alpha(map, map.MenuText2Id()), 0.5f);
}

TEST_F(MapMarkersTest, AMarkerAwayFromTheDestinationLeavesTheWaypointIconHidden) {
    const sFixedVector away = WorldAt(kOriginX, kOriginY, 240, 160);
    ASSERT_TRUE(cProgressRecord::AddMapEntry(2, away));
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    Gui::sGpsDestination destination = Radar().Route().Destination();
    // 40 units east is 16 pixels: far enough that the marker no longer stands on the destination.
    // That is what decides whether removing it brings the waypoint icon back.
    destination.position = {away.x + U(40), away.y, 0};
    Radar().Route().SetDestination(destination);
    Radar().SetDestinationOnMap(false);
    map.SnapToNearestIcon();
    ASSERT_EQ(map.SelectedIcon(), Radar().GetMarkIconSprite(0));
    map.RemoveMarker();
    EXPECT_EQ(cProgressRecord::GetMapEntryCount(), 0u);
    EXPECT_FALSE(Radar().IsDestinationOnMap());
}

TEST_F(MapMarkersTest, ColoursWrapBothWaysAndASavedColourPastThreeStepsAsZero) {
    // A saved colour beyond 3 is first taken as 0 and then stepped, so 9 goes up to 1 and down to
    // 3. Stepping the raw value modulo 4 would give 10 % 4 = 2 instead.
    const struct {
        uint32_t saved;
        bool up;
        uint32_t next;
    } cases[] = {{0, true, 1}, {2, true, 3}, {3, true, 0}, {0, false, 3}, {1, false, 0},
                 {9, true, 1}, {9, false, 3}, {15, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saved << (c.up ? " up" : " down"));
        while (cProgressRecord::GetMapEntryCount() != 0) cProgressRecord::RemoveMapEntryAt(0);
        const sFixedVector at = WorldAt(kOriginX, kOriginY, 240, 160);
        ASSERT_TRUE(cProgressRecord::AddMapEntry(static_cast<uint8_t>(c.saved), at));
        // Bits 30 and 31 belong to others.
        cProgressRecord::SetMapEntry(0, Word(0) | 0xC0000000u);
        cMapApp& map = OpenAt(kOriginX, kOriginY);
        map.SnapToNearestIcon();
        ASSERT_EQ(map.SelectedIcon(), Radar().GetMarkIconSprite(0));
        map.CycleMarkerColour(c.up);
        EXPECT_EQ(ColourBits(Word(0)), c.next);
        EXPECT_EQ(Word(0) >> 30, 3u);
        EXPECT_EQ(UnpackMapPosition(Word(0)).x, (at.x >> 12) * 4096) << "the position stays";
        EXPECT_EQ(map.SelectedIcon()->colour, MarkerColourTint(c.next));
        Open(Gui::cPda::kHudAppId);
    }
}

TEST_F(MapMarkersTest, ATapOnTheRingsMiddleLineBelongsToNeitherHalf) {
    const sFixedVector at = WorldAt(kOriginX, kOriginY, 240, 160);
    ASSERT_TRUE(cProgressRecord::AddMapEntry(1, at));
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    GiveRingAFrame(map);
    // Brings the view back first, since an earlier tap may have moved it, so that the marker is
    // again at (240, 160) and the ring's halves lie where the taps below expect them.
    const auto openMenu = [&] {
        Radar().SetViewOrigin(kOriginX, kOriginY);
        // A tap that reached the view put a waypoint there: out of the way.
        Radar().SetDestinationOnMap(false);
        Step(map);
        map.SnapToNearestIcon();
        ASSERT_EQ(map.SelectedIcon(), Radar().GetMarkIconSprite(0));
        Tap(map, 240, 160);
        ASSERT_TRUE(map.IsMarkerMenuOpen());
        Step(map, 8);
        ASSERT_EQ(map.MenuAnimation(), 0);
    };
    // The ring (96 x 96 around the view centre) has its middle line at y 160.
    openMenu();
    // The line itself is excluded from both halves, so y 159 is the last row of the upper one and
    // y 161 the first of the lower one. The marker must come through unchanged, still colour 1.
    Tap(map, 240, 160);
    EXPECT_EQ(cProgressRecord::GetMapEntryCount(), 1u);
    EXPECT_EQ(ColourBits(Word(0)), 1u) << "neither removed nor recoloured";

    openMenu();
    Tap(map, 240, 161);
    EXPECT_EQ(ColourBits(Word(0)), 2u) << "the lower half: the next colour";
    EXPECT_TRUE(map.IsMarkerMenuOpen());

    // Recolouring leaves the menu open, so the next tap needs no openMenu; these frames only let
    // it settle.
    Step(map, 8);
    Tap(map, 240, 159);
    EXPECT_EQ(cProgressRecord::GetMapEntryCount(), 0u) << "the upper half: removed";
}

TEST_F(MapMarkersTest, TheControllerOpensTheMenuAndAddsRecoloursAndRemovesAMarker) {
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    ASSERT_NO_FATAL_FAILURE(GiveMenuTextsSprites(map));
    ASSERT_NO_FATAL_FAILURE(SelectWaypointAtCentre(map));
    // A copy, so that the comparison after the release would notice a waypoint placed anew.
    const sFixedVector destination = Radar().Route().Destination().position;

    // The select press opens the waypoint's menu; its release over the open
    // menu places no new waypoint.
    ASSERT_NO_FATAL_FAILURE(PadAction(map, 42, true));
    EXPECT_TRUE(map.IsMarkerMenuOpen());
    ASSERT_NO_FATAL_FAILURE(PadAction(map, 42, false));
    EXPECT_EQ(Radar().Route().Destination().position.x, destination.x);
    Step(map, 8);
    ASSERT_EQ(map.MenuAnimation(), 0);

    // Action 38 is the menu's first option and depends on the selection: over the waypoint it adds
    // a marker, and over the marker, further down, it removes it.
    ASSERT_NO_FATAL_FAILURE(PadAction(map, 38, true));
    ASSERT_EQ(cProgressRecord::GetMapEntryCount(), 1u);
    EXPECT_EQ(map.SelectedIcon(), Radar().GetMarkIconSprite(0));
    EXPECT_EQ(ColourBits(Word(0)), 0u);
    ASSERT_NO_FATAL_FAILURE(PadAction(map, 41, true));
    EXPECT_EQ(ColourBits(Word(0)), 1u) << "up";
    // From colour 1 the first press leads to 0 and the second wraps to 3.
    ASSERT_NO_FATAL_FAILURE(PadAction(map, 40, true));
    ASSERT_NO_FATAL_FAILURE(PadAction(map, 40, true));
    EXPECT_EQ(ColourBits(Word(0)), 3u) << "down past 0 wraps to 3";
    // Action 40 alone would step 3 down to 2. Pressed in the same frame, action 39 takes
    // precedence, so the colour stays.
    ASSERT_NO_FATAL_FAILURE(PadActions(map, {39, 40}));
    EXPECT_EQ(ColourBits(Word(0)), 3u) << "action 39 holds the colour";
    EXPECT_TRUE(map.IsMarkerMenuOpen());

    ASSERT_NO_FATAL_FAILURE(PadAction(map, 38, true));
    EXPECT_EQ(cProgressRecord::GetMapEntryCount(), 0u);
    EXPECT_EQ(map.SelectedIcon(), Radar().GetDestinationIconSprite());
    EXPECT_TRUE(Radar().IsDestinationOnMap()) << "the marker stood on the destination";

    // The recentre action closes the menu and only then lets the selection go.
    ASSERT_NO_FATAL_FAILURE(PadAction(map, 1, true));
    EXPECT_FALSE(map.IsMarkerMenuOpen());
    EXPECT_EQ(map.SelectedIcon(), nullptr);
}

TEST_F(MapMarkersTest, TheMenuGrowsAndFadesInThenFadesOutAndShrinksThreeFramesEach) {
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    // Without these sprites there would be no scale and no opacity to read.
    ASSERT_NO_FATAL_FAILURE(GiveRingAFrame(map));
    ASSERT_NO_FATAL_FAILURE(GiveMenuTextsSprites(map));
    ASSERT_NO_FATAL_FAILURE(SelectWaypointAtCentre(map));
    const cSprite* ring = RingSprite(map);
    ASSERT_NE(ring, nullptr);

    // The opening frame runs the growth's frame 0; the frames after it are
    // stepped here one by one.
    ASSERT_NO_FATAL_FAILURE(PadAction(map, 42, true));
    ASSERT_EQ(map.MenuAnimation(), 1);
    EXPECT_EQ(ring->scaleX, 0);
    // 4.12 scales of a third and two thirds; the sprite keeps 8.8.
    for (const int16_t scale : {1365 / 16, 2730 / 16}) {
        map.AnimateMarkerMenu();
        EXPECT_EQ(ring->scaleX, scale);
        EXPECT_EQ(map.MenuAnimation(), 1);
    }
    map.AnimateMarkerMenu();
    EXPECT_EQ(ring->scaleX, 256);
    EXPECT_EQ(map.MenuAnimation(), 4) << "grown: the texts fade in";
    // Both texts gain a third a frame, but the colour option stops at its half: at the third step
    // it would be 2/3 and is held at 0.5. The state returns to 0 in the same frame in which the
    // first text is full.
    const struct {
        float text1, text2;
        int32_t state;
    } fadeIn[] = {{0.0f, 0.0f, 4}, {1.0f / 3, 1.0f / 3, 4}, {2.0f / 3, 0.5f, 4}, {1.0f, 0.5f, 0}};
    for (const auto& f : fadeIn) {
        map.AnimateMarkerMenu();
        EXPECT_FLOAT_EQ(Alpha(map, map.MenuText1Id()), f.text1);
        EXPECT_FLOAT_EQ(Alpha(map, map.MenuText2Id()), f.text2);
        EXPECT_EQ(map.MenuAnimation(), f.state);
    }

    // The close, from the half-transparent colour option: its frame 0 runs
    // in the frame of the recentre action.
    ASSERT_NO_FATAL_FAILURE(PadAction(map, 1, true));
    // State 7 is the fade-out. Its frame 0 changes no opacity yet, so both texts still have their
    // open values.
    ASSERT_EQ(map.MenuAnimation(), 7);
    EXPECT_FLOAT_EQ(Alpha(map, map.MenuText1Id()), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(map, map.MenuText2Id()), 0.5f);
    // Each frame takes off a third from where the text stood when the close began. The second text
    // goes 0.5, 0.333 less a sixth as 0.167, and then stops at 0 instead of going negative.
    const struct {
        float text1, text2;
        int32_t state;
    } fadeOut[] = {{2.0f / 3, 0.5f - 0.5f / 3, 7}, {1.0f / 3, 0.5f - 1.0f / 3, 7}, {0.0f, 0.0f, 3}};
    for (const auto& f : fadeOut) {
        map.AnimateMarkerMenu();
        EXPECT_FLOAT_EQ(Alpha(map, map.MenuText1Id()), f.text1);
        // A tolerance instead of EXPECT_FLOAT_EQ, as subtracting thirds from a half leaves small
        // rounding errors in so small a value.
        EXPECT_NEAR(Alpha(map, map.MenuText2Id()), f.text2, 1e-6);
        EXPECT_EQ(map.MenuAnimation(), f.state);
    }
    // The growth in reverse. 2731 / 16 and 1366 / 16 drop their remainders to 170 and 85, the same
    // two steps as on the way up.
    for (const int16_t scale : {256, (4096 - 1365) / 16, (4096 - 2730) / 16}) {
        map.AnimateMarkerMenu();
        EXPECT_EQ(ring->scaleX, scale);
        EXPECT_EQ(map.MenuAnimation(), 3);
    }
    map.AnimateMarkerMenu();
    EXPECT_EQ(map.MenuAnimation(), 0);
    EXPECT_EQ(ring->scaleX, 0);
    // At scale 0 the ring is also hidden, so the closed menu is not merely a ring of no size.
    EXPECT_FALSE(map.GetChildById(map.MenuRingId())->IsVisible());
}

TEST_F(MapMarkersTest, AnIconUnderTheOpenMenuIsNoChoiceButOneBesideTheRingIs) {
    const sFixedVector at = WorldAt(kOriginX, kOriginY, 240, 160);
    ASSERT_TRUE(cProgressRecord::AddMapEntry(1, at));
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    ASSERT_NO_FATAL_FAILURE(GiveRingAFrame(map));
    map.SnapToNearestIcon();
    cSprite* marker = Radar().GetMarkIconSprite(0);
    ASSERT_EQ(map.SelectedIcon(), marker);
    Tap(map, marker->x, marker->y);
    ASSERT_TRUE(map.IsMarkerMenuOpen());
    Step(map, 8);
    Gui::cGpsRoute& route = Radar().Route();
    Gui::sGpsDestination destination = route.Destination();
    // 0 serves as the mark for "not chosen": a choice writes the icon's own number, 23, over it.
    destination.iconId = 0;
    route.SetDestination(destination);

    // The ring spans x 192..288 and y 112..208 around the view centre.
    const sSpriteFrame frame{23, 0, 0, 0, 4, 4, 7, 7};
    // The ring's edge counts as outside. (200, 120) lies within it and is refused, while (192,
    // 160) on the left edge and (240, 208) on the lower one are chosen.
    const struct {
        int32_t x, y;
        bool chosen;
    } cases[] = {{240, 160, false}, {200, 120, false}, {192, 160, true}, {240, 208, true}, {300, 160, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        cSprite* icon =
            SpriteManager().CreateSprite(&frame, nullptr, nullptr, nullptr, c.x, c.y, 1, 9, nullptr, nullptr);
        ASSERT_NE(icon, nullptr);
        destination.iconId = 0;
        route.SetDestination(destination);
        map.SelectIcon(icon, cMapApp::ViewToWorld(c.x, c.y));
        EXPECT_EQ(route.Destination().iconId, c.chosen ? 23 : 0);
        // The test made this sprite itself, so it also removes it, before the next case puts
        // another one up.
        SpriteManager().DestroySprite(icon, false);
    }
}

TEST_F(MapMarkersTest, OnlyTheDealerTutorialKeepsTheDestinationBlipWhenAWaypointIsPlaced) {
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    Gui::cGpsRoute& route = Radar().Route();
    for (const int32_t tutorial : {12, 3}) {
        SCOPED_TRACE(tutorial);
        Pda().StartTutorial(tutorial);
        // Created anew for each tutorial, so that both cases start with a blip that placing the
        // waypoint can delete.
        route.CreateDestinationBlip({U(50), U(50), 0}, 9, 21, true, 26, 11);
        ASSERT_NE(route.DestinationBlip(), nullptr);
        map.PlaceWaypoint(300, 200);
        EXPECT_EQ(route.DestinationBlip() != nullptr, tutorial == 12);
    }
    route.DeleteDestinationBlip();
}

TEST_F(MapMarkersTest, InTheMapTutorialIconsAreNotChosenAndTheMenuStaysShut) {
    const sFixedVector at = WorldAt(kOriginX, kOriginY, 240, 160);
    ASSERT_TRUE(cProgressRecord::AddMapEntry(1, at));
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    map.SnapToNearestIcon();
    cSprite* marker = Radar().GetMarkIconSprite(0);
    ASSERT_EQ(map.SelectedIcon(), marker);
    // Begun only after the marker has been selected, so the menu stays shut because of the
    // tutorial and not for want of an icon.
    Pda().StartTutorial(4);
    Pda().SetMapHintState(3);
    map.SelectIcon(marker, at);
    EXPECT_NE(Radar().Route().Destination().iconId, cRadar::kIconMark);
    // The touch handler still returns 1 here although no menu opens, so its result alone does not
    // tell whether the menu is up.
    EXPECT_EQ(map.HandleMarkerMenuTouch(), 1);
    EXPECT_FALSE(map.IsMarkerMenuOpen());

    // Outside it, the same icon routes there under its kind.
    Pda().StartTutorial(3);
    map.SelectIcon(marker, at);
    EXPECT_EQ(Radar().Route().Destination().iconId, cRadar::kIconMark);
    EXPECT_EQ(Radar().Route().Destination().position.x, at.x);
    // Choosing an icon sets a destination but does not mark it as a waypoint the player placed.
    EXPECT_FALSE(Radar().Route().IsDestinationMarked());
}

TEST_F(MapMarkersTest, ADealerGoodsIconNamesTheDealerWithinFiveUnitsOfIt) {
    cMapApp& map = OpenAt(kOriginX, kOriginY);
    constexpr int32_t kSite = 7;
    cDealerSitesDouble sites;
    sites.Place(kSite, {U(300.0), U(-20.0), 0});
    // The limit excludes 5 itself: 4.9 to either side names the dealer, 5.0 does not. Icon 23
    // stands right on the dealer and still names none, as its kind is not a goods icon.
    const struct {
        uint16_t icon;
        double dx;
        int32_t item;
    } cases[] = {{21, 4.9, kSite}, {27, -4.9, kSite}, {21, 5.0, -1}, {23, 0.0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.icon << " at " << c.dx);
        const sSpriteFrame frame{c.icon, 0, 0, 0, 4, 4, 7, 7};
        cSprite* icon = SpriteManager().CreateSprite(&frame, nullptr, nullptr, nullptr, 100, 100, 1, 9, nullptr,
                                                     nullptr);
        ASSERT_NE(icon, nullptr);
        Gui::sGpsDestination destination = Radar().Route().Destination();
        // Cleared for each case, so a dealer found by the case before cannot be mistaken for a
        // result of this one.
        destination.itemId = -1;
        Radar().Route().SetDestination(destination);
        map.SelectIcon(icon, {U(300.0 + c.dx), U(-20.0), 0});
        EXPECT_EQ(Radar().Route().Destination().itemId, c.item);
        EXPECT_EQ(Radar().Route().Destination().iconId, c.icon);
        EXPECT_EQ(Radar().Route().Destination().colour, 9) << "the icon's palette";
        SpriteManager().DestroySprite(icon, false);
    }

    // A dealer's icon, then another: the dealer is no longer the destination.
    for (const uint16_t kind : {uint16_t{21}, uint16_t{23}}) {
        const sSpriteFrame frame{kind, 0, 0, 0, 4, 4, 7, 7};
        cSprite* icon = SpriteManager().CreateSprite(&frame, nullptr, nullptr, nullptr, 100, 100, 1, 9, nullptr,
                                                     nullptr);
        ASSERT_NE(icon, nullptr);
        // Nothing is reset between these two choices, and both icons stand exactly on the dealer.
        // The second therefore has to clear the dealer by itself, because of its kind.
        map.SelectIcon(icon, {U(300.0), U(-20.0), 0});
        EXPECT_EQ(Radar().Route().Destination().itemId, kind == 21 ? kSite : -1) << kind;
        SpriteManager().DestroySprite(icon, false);
    }
}

TEST(MarkerWordTest, PositionsPackToWholeUnitsFromTheCitysCorner) {
    // Offsets count from (-3540, -2520) and are rounded down: 100.75 + 3540 = 3640.75 is stored as
    // 3640 and comes back as 100, and -3539.75 comes back as -3540. The largest, 7080, fits the 13
    // bits, which reach 8191.
    const struct {
        double x, y;
        uint32_t bitsX, bitsY;
        int32_t unitsX, unitsY;
    } cases[] = {
        {-3540.0, -2520.0, 0, 0, -3540, -2520},
        {-3539.75, 0.0, 0, 2520, -3540, 0},
        {100.75, 20.5, 3640, 2540, 100, 20},
        {3540.0, 2520.0, 7080, 5040, 3540, 2520},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        uint32_t word = 0x2C000000u;  // colour 11 and bit 29 kept
        PackMapPosition(word, {static_cast<int32_t>(c.x * 4096), static_cast<int32_t>(c.y * 4096), 0});
        EXPECT_EQ(word & 0x1FFFu, c.bitsX);
        EXPECT_EQ((word >> 13) & 0x1FFFu, c.bitsY);
        // Packing replaces the low 26 bits, 13 for each axis, and must leave the six above them as
        // they were.
        EXPECT_EQ(word & 0xFC000000u, 0x2C000000u);
        const sFixedVector back = UnpackMapPosition(word);
        EXPECT_EQ(back.x, c.unitsX * 4096);
        EXPECT_EQ(back.y, c.unitsY * 4096);
        // The word has no room for a height, so unpacking gives 0.
        EXPECT_EQ(back.z, 0);
    }
}

TEST(MarkerWordTest, ColoursAreFourAndTheBitsAroundThemAreKept) {
    EXPECT_EQ(MarkerColour(3u << 26), 3u);
    // A value past the table falls back to 0 and is not reduced to its low two bits, which would
    // make 9 a 1.
    EXPECT_EQ(MarkerColour(9u << 26), 0u) << "no colour past the table";
    EXPECT_EQ(MarkerColourTint(9), MarkerColourTint(0));
    const std::array<uint32_t, 4> tints{0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu};
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(MarkerColourTint(c), tints[c]);
    const uint32_t word = WithMarkerColour(0xFFFFFFFFu, 2);
    // Starting from all ones, any neighbouring bit that was cleared by mistake would show. Only
    // bits 26 to 29 change, which gives 0xCBFFFFFF.
    EXPECT_EQ(word, (0xFFFFFFFFu & ~(0xFu << 26)) | (2u << 26));
}

}  // namespace
