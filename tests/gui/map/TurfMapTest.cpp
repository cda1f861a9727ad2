// The trade statistics screen's turf map, driven by a host that does what
// the screen does with it: load at Init, build when the tab opens, then each
// update the animation step or the pulse and input steps, the sweeps at the
// tab switches, and DestroyChildren and Reset when the tab is left. Covers
// the turf selection by touch and pad, the double-tap zoom with the dealer
// dots, routing, the sweeps, and dealer tips that name no site.

#include "gui/map/TurfMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/ProgressSets.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/map/MapLists.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/window/SpriteWindow.h"
#include "gui/worldapps/WorldApps.h"
#include "tests/gui/map/DealerSitesDouble.h"
#include "tests/gui/map/MapAppFixture.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

using Gui::cTurfMap;

// The save record's script section: the tips (12 bytes each) and their count.
constexpr uint32_t kScript = 1144;
// Offsets count from kScript: tip 1 begins at 950 + 12 = 962 of the section, which is byte 2106 of
// the record.
constexpr uint32_t kTips = 950;
constexpr uint32_t kTipSize = 12;
constexpr uint32_t kTipCount = 1955;

// Gives a reference into the live save record, so a write here is at once what the turf map reads.
uint8_t& ScriptByte(uint32_t offset) { return SaveGameRecord().bytes[kScript + offset]; }

// A tip for the site; shown (byte 7 clear), buying when byte 4 is set.
void PutTip(uint32_t index, uint8_t site, bool byte4, uint16_t goods = 1100) {
    const uint32_t at = kTips + index * kTipSize;
    // Wiping the whole tip first removes what an earlier test left and keeps byte 7 clear, which
    // makes the tip a shown one.
    for (uint32_t i = 0; i < kTipSize; ++i) ScriptByte(at + i) = 0;
    // The goods number is stored low byte first: 1100 is 0x044C, so 0x4C and then 0x04.
    ScriptByte(at + 0) = static_cast<uint8_t>(goods);
    ScriptByte(at + 1) = static_cast<uint8_t>(goods >> 8);
    ScriptByte(at + 4) = byte4 ? 1 : 0;
    ScriptByte(at + 11) = site;
    // The count is raised to take in this index and never lowered: tip 1 followed by tip 0 leaves
    // it at 2. ClearProgress sets it back to 0.
    ScriptByte(kTipCount) = static_cast<uint8_t>(std::max<uint32_t>(ScriptByte(kTipCount), index + 1));
}

// The task bar's always-loaded set, from which the radar lends its icons,
// in an archive of its own: 129 solid frames, frame n at u = n, so that a
// sprite's frame tells which icon it shows.
class cAlwaysLoadedSet {
public:
    // Must stay below 256, as the constructor writes it as the lowest byte of the 32-bit count and
    // leaves the other three at 0.
    static constexpr uint16_t kFrames = 129;

    cAlwaysLoadedSet() : mFolders(std::make_unique<cTestFolders>()) {
        // The file: a 32-bit frame count, then 16-byte records (unused,
        // texture number, u, v, pivot x, y, width and height minus one).
        std::vector<uint8_t> bytes = {kFrames, 0, 0, 0};
        for (uint16_t n = 0; n < kFrames; ++n) {
            // Eight 16-bit values make one 16-byte record. The third is u and carries the frame's
            // number; the closing pair of 7s makes the frame 8 x 8.
            for (const uint16_t value : {uint16_t{0}, uint16_t{0}, n, uint16_t{0}, uint16_t{4}, uint16_t{4},
                                         uint16_t{7}, uint16_t{7}}) {
                bytes.push_back(static_cast<uint8_t>(value));
                bytes.push_back(static_cast<uint8_t>(value >> 8));
            }
        }
        const std::vector<sArchiveFile> files = {{Gui::cTaskBar::kAlwaysLoadedSetName, bytes}};
        std::string error;
        // The archive has to be on disk before RomArchive is initialised, and that before the task
        // bar loads its set from it.
        EXPECT_TRUE(WriteRomArchive(mFolders->Bundle(), files, &error)) << error;
        RomArchive().InitWithoutResourceManager();
        Pda().GetTaskBar().Init();
    }
    ~cAlwaysLoadedSet() {
        // The task bar gives up its set while the archive is still there. The folders go next, and
        // the archive is initialised again last, so that it does not go on with the removed
        // bundle.
        Pda().GetTaskBar().DeInit();
        mFolders.reset();
        RomArchive().InitWithoutResourceManager();
    }
    // A copy would run the destructor's changes to the shared task bar and archive twice.
    cAlwaysLoadedSet(const cAlwaysLoadedSet&) = delete;
    cAlwaysLoadedSet& operator=(const cAlwaysLoadedSet&) = delete;

    // The icon a sprite shows; -1 for another frame.
    static int32_t IconOf(const cSprite* sprite) {
        const sSpriteFrame* frame = sprite != nullptr ? sprite->frame : nullptr;
        const sSpriteFrame* first = Pda().GetTaskBar().GetSharedSpriteFrame(0);
        // Frames outside the set are turned away before u is read. The host's own frames are
        // zeroed there and would otherwise pass for icon 0.
        if (frame == nullptr || first == nullptr || frame < first || frame >= first + kFrames) return -1;
        return frame->u;
    }

private:
    std::unique_ptr<cTestFolders> mFolders;
};

// World units to 20.12.
constexpr int32_t W(int32_t units) { return units * 4096; }

// The trade statistics screen's part in the map's life.
class cTurfHost {
public:
    cTurfHost() {
        // Solid 40 x 40 frames: the info panel has a rectangle to tap.
        for (sSpriteFrame& frame : mFrames) frame.width = frame.height = 40;
        mMap = new cTurfMap(nullptr);
        // Load hands over the host's own array, and sprites point straight into it, as the
        // comparison with Frame() in the dealer dot test shows. The array must therefore outlive
        // the map.
        if (mMap != nullptr && mMap->Init()) mMap->Load(mFrames);
    }
    // The map is deleted in the destructor's body, thus before the mFrames member its sprites
    // point to.
    ~cTurfHost() { delete mMap; }
    cTurfHost(const cTurfHost&) = delete;
    cTurfHost& operator=(const cTurfHost&) = delete;

    cTurfMap& Map() { return *mMap; }
    const sSpriteFrame* Frame(int32_t n) const { return &mFrames[static_cast<size_t>(n)]; }

    // The tab is left with the sweep just begun. A test that wants input has to run it to its end
    // first, as Open does with Settle.
    void OpenTab() {
        mMap->BuildScreen();
        mMap->SetFade(1.0f);
        mMap->SetAlpha(1.0f);
        mMap->SetAnimation(cTurfMap::kSweepIn);
    }
    void Update(bool widgetBarOpen = false) {
        // An update is either an animation step or a pulse and input step. The one that finishes
        // an animation also returns here, so input is first read in the update after it.
        if (mMap->Animation() != cTurfMap::kNoAnimation) {
            mMap->UpdateAnimation();
            return;
        }
        mMap->UpdatePulse();
        mMap->HandleInput(widgetBarOpen);
    }
    // Until no animation runs; answers the updates taken.
    int32_t Settle(int32_t limit = 100) {
        // The check comes before the step: with nothing running the answer is 0, and a zoom of 17
        // steps gives 17. The answer is -1 when the limit is used up, also if the very last step
        // ended the animation.
        for (int32_t n = 0; n < limit; ++n) {
            if (mMap->Animation() == cTurfMap::kNoAnimation) return n;
            mMap->UpdateAnimation();
        }
        return -1;
    }
    // The sweep works on the turfs and has to finish before the children are destroyed. Reset
    // comes last and leaves the map object itself alive, so OpenTab can be called on it again.
    void LeaveTab() {
        mMap->SetAnimation(cTurfMap::kSweepOut);
        Settle();
        mMap->DestroyChildren();
        mMap->Reset();
    }

private:
    std::array<sSpriteFrame, 24> mFrames{};
    cTurfMap* mMap = nullptr;
};

class TurfMapTest : public cMapAppTest {
protected:
    void SetUp() override {
        cMapAppTest::SetUp();
        // Gangs, dealer sites and tips live in shared progress data, so they are cleared before
        // each test as well as after it.
        ClearProgress();
        cTurfMap::SetDealerCycleIndex(0);
        // BuildScreen selects the turf nearest the player, so the player must stand somewhere
        // before Open. Tests that place him elsewhere do so before opening too.
        PlayerAt(W(1094), W(438));  // turf 5
    }
    void TearDown() override {
        // The map goes before the icon set, because its sprites may still point at the set's
        // frames.
        mHost.reset();
        mIcons.reset();
        ClearProgress();
        // A test can end zoomed in, and the zoom belongs to the shared PDA and not to the map
        // destroyed above.
        Pda().SetZoomFactor(1.0f);
        Pda().SetZoomLayers(0, Gui::cPdaApp::PackPoint(240, 160));
        cMapAppTest::TearDown();
    }
    static void ClearProgress() {
        for (uint32_t g = 0; g < 9; ++g) SetGangKnown(g, false);
        for (uint32_t s = 0; s < 81; ++s) cProgressRecord::SetDealerSite(s, 0);
        // A count of 0 is enough to hide the tips; their bytes stay and are wiped by PutTip when
        // the slot is used again.
        ScriptByte(kTipCount) = 0;
        cTurfMap::SetDealerCycleIndex(0);
    }
    static void PlayerAt(int32_t x, int32_t y) { PlacePlayer(0, {x, y, 0}); }
    // Adds to the gangs already known. Call it before Open, as the map's windows and its sweep are
    // made from what is known then.
    static void Know(std::initializer_list<uint32_t> gangs) {
        for (uint32_t g : gangs) SetGangKnown(g, true);
    }

    // Builds a new host and runs the opening sweep to its end, so the next update takes input.
    // Progress, sites and icons must be in place before the call.
    cTurfHost& Open() {
        mHost = std::make_unique<cTurfHost>();
        mHost->OpenTab();
        mHost->Settle();
        return *mHost;
    }
    cTurfMap& Map() { return mHost->Map(); }

    // A touch at the turf's map point plus (dx, dy): begun in one update,
    // lifted in the next.
    void Tap(int32_t x, int32_t y) {
        // Without this a tap soon after another could be taken for the second half of a double
        // tap.
        TouchState().ResetGestures();
        TouchState().OnTouchBegin(1, x, y);
        Frame();
        TouchState().OnTouchEnd(1, x, y);
        Frame();
        // The lifted touch leaves its slot.
        Frame();
        Frame();
    }
    // The second touch follows without a gesture reset, which is what lets it count as a pair with
    // the first. It has no idle frames after the lift, so the caller sees the animation as it
    // starts.
    void DoubleTap(int32_t x, int32_t y) {
        Tap(x, y);
        TouchState().OnTouchBegin(1, x, y);
        Frame();
        TouchState().OnTouchEnd(1, x, y);
        Frame();
    }
    // The order matters: the frame counter moves on, the touches are brought up to it, and only
    // then does the map read them.
    void Frame() {
        AdvanceFrameCounter();
        TouchState().Update();
        mHost->Update();
    }
    void Press(int32_t action) {
        cMainPad* pad = cMainPad::Get(0);
        ASSERT_NE(pad, nullptr);
        // The buttons are taken from the pad's own control map, so the tests name actions and do
        // not depend on the assignment. An unassigned action fails here instead of pressing
        // something meaningless.
        const uint16_t mask = pad->ControlMap().Mask(action);
        ASSERT_NE(mask, cPadControlMap::kUnassigned) << action;
        pad->State().justPressed = mask;
        pad->State().activeHeld = mask;
        // One update sees the press, and it is cleared afterwards so that later updates do not
        // repeat it. A press made while an animation runs is lost, since Update then skips the
        // input.
        mHost->Update();
        pad->State().justPressed = 0;
        pad->State().activeHeld = 0;
    }
    // Turf positions are 20.12 map pixels; the shift drops the fraction, so a touch made from them
    // can lie up to a pixel short of the exact point.
    static int32_t MapX(const Gui::sTurf& t) { return t.mapX >> 12; }
    static int32_t MapY(const Gui::sTurf& t) { return t.mapY >> 12; }
    // Slots are found by their site, as the tests do not rely on the order in which the map lists
    // them. The answer is -1 when no slot has the site.
    int32_t SlotOfSite(int32_t site) const {
        for (int32_t i = 0; i < mHost->Map().SlotCount(); ++i) {
            if (mHost->Map().Slot(i).site == site) return i;
        }
        return -1;
    }
    cSprite* Sprite(uint8_t id) { return Map().SpriteOf(id); }
    bool Visible(uint8_t id) {
        // Id 0 stands for a window that was not made and is not looked up.
        const Gui::cWnd* w = id != 0 ? Map().GetChildById(id) : nullptr;
        return w != nullptr && w->IsVisible();
    }

    std::unique_ptr<cTurfHost> mHost;
    std::unique_ptr<cAlwaysLoadedSet> mIcons;
    // Lets a test choose where a dealer site lies, which GetDealerSitePosition then answers.
    cDealerSitesDouble mSites;
};

TEST_F(TurfMapTest, BuildScreenSelectsTheNearestTurfEvenWhenItsGangIsUnknown) {
    Know({0, 6});
    PlayerAt(W(360) + 5, W(1710));  // turf 3, gang 5 unknown
    // The icon set must be loaded before the map is built, or the sprites would have no radar
    // icons to show.
    mIcons = std::make_unique<cAlwaysLoadedSet>();
    cTurfHost& host = Open();
    EXPECT_EQ(cAlwaysLoadedSet::IconOf(Sprite(host.Map().WindowId(cTurfMap::kArrow))), 108);
    EXPECT_EQ(cAlwaysLoadedSet::IconOf(Sprite(host.Map().Turf(3).iconWindow)), 35);
    EXPECT_EQ(host.Map().SelectedTurf(), 3);
    // Gang 0 holds turfs 0 and 8, gang 6 holds 1 and 2. The selected turf 3 is not counted, so
    // being selected does not make a turf known.
    EXPECT_EQ(host.Map().KnownTurfCount(), 4) << "turfs 0, 1, 2 and 8";
    EXPECT_NE(host.Map().WindowId(cTurfMap::kGangName), 0) << "its info is shown";
    EXPECT_EQ(host.Map().Turf(3).brightness, 0u) << "no disc lit by the sweep";
    EXPECT_EQ(host.Map().ArrowPoint(), cTurfMap::MapPixel({W(360) + 5, W(1710), 0}));
}

TEST_F(TurfMapTest, TouchesSelectKnownTurfsTheLowerIndexFirstAndTheSelectedOneStays) {
    Know({6, 2});  // turfs 1, 2 and 5
    Open();
    ASSERT_EQ(Map().SelectedTurf(), 5);
    // 27 pixels from turf 1 and from turf 2.
    Tap(102, 97);
    EXPECT_EQ(Map().SelectedTurf(), 1);
    // Touching the selected turf again leaves the pulse running on.
    for (int32_t i = 0; i < 3; ++i) mHost->Update();
    const uint32_t before = Map().Turf(1).brightness;
    Tap(MapX(Map().Turf(1)), MapY(Map().Turf(1)));
    EXPECT_EQ(Map().SelectedTurf(), 1);
    EXPECT_NE(Map().Turf(1).brightness, cTurfMap::kFullBrightness) << "the pulse was not restarted";
    EXPECT_NE(Map().Turf(1).brightness, before);
    // Far from every known turf: nothing.
    Tap(400, 300);
    EXPECT_EQ(Map().SelectedTurf(), 1);
}

TEST_F(TurfMapTest, PadActionsStepThroughKnownTurfsWithWrapAround) {
    Know({0, 2});  // turfs 0, 5 and 8
    PlayerAt(W(-1869), W(1154));
    Open();
    ASSERT_EQ(Map().SelectedTurf(), 0);
    // Turfs of unknown gangs are passed over: from 0 the step goes on through 11, 10 and 9 to 8.
    Press(40);
    EXPECT_EQ(Map().SelectedTurf(), 8) << "downward, 0 wrapping to 11";
    Press(41);
    EXPECT_EQ(Map().SelectedTurf(), 0) << "upward, 11 wrapping to 0";
    // The way up from 0 passes 1 to 4, whose gangs are unknown, and stops at 5.
    Press(41);
    EXPECT_EQ(Map().SelectedTurf(), 5);
}

TEST_F(TurfMapTest, WithFewerThanTwoKnownTurfsAllInputIsIgnored) {
    Know({2});  // turf 5 alone
    PlayerAt(W(-1869), W(1154));
    Open();
    // Turf 0 is selected by its nearness although its gang is unknown, so a tap on turf 5 would
    // show as a change if it were taken.
    ASSERT_EQ(Map().SelectedTurf(), 0);
    Tap(MapX(Map().Turf(5)), MapY(Map().Turf(5)));
    Press(41);
    Press(42);
    EXPECT_EQ(Map().SelectedTurf(), 0);
    EXPECT_FALSE(Map().IsZoomed());
}

TEST_F(TurfMapTest, InputWaitsWhileTheHelpPopUpAnimates) {
    Know({0, 2});
    PlayerAt(W(-1869), W(1154));
    // A menu screen brings the help manager.
    cMapAppTest::Open(Gui::cTradeStatsApp::kAppId);
    Gui::cPdaHelpManager* help = Pda().HelpManager();
    ASSERT_NE(help, nullptr);
    Open();
    ASSERT_EQ(Map().SelectedTurf(), 0);
    struct sCase {
        int32_t state;
        bool input;
    };
    // States 5 and 2 hold the input back, 3 and 0 let it through. With three known turfs an
    // accepted step always lands on another turf, so a changed selection proves that the press was
    // read.
    for (const sCase c : {sCase{5, false}, sCase{2, false}, sCase{3, true}, sCase{0, true}}) {
        SCOPED_TRACE(c.state);
        help->SetState(c.state);
        const int32_t before = Map().SelectedTurf();
        Press(41);
        EXPECT_EQ(Map().SelectedTurf() != before, c.input);
    }
    // The help manager belongs to the PDA, so its state is put back for what follows.
    help->SetState(0);
}

TEST_F(TurfMapTest, DealerDotsCarryTheirTintsAndZoomedInTheirIcons) {
    Know({2, 0});
    // Turf 5 holds sites 1 and 75; turf 0 holds 37.
    cProgressRecord::SetDealerSite(1, 1);
    // Site 1 is known but has no tip; 75 and 37 have a tip but are not known. This gives a plain,
    // a buying and a selling dealer, and shows that a tip alone is enough for a dot.
    mSites.Place(1, {W(1090), W(430), 0});
    mSites.Place(75, {W(1110), W(445), 0});
    mSites.Place(37, {W(-1860), W(1150), 0});
    PutTip(0, 75, true, 1100);
    PutTip(1, 37, false);
    mIcons = std::make_unique<cAlwaysLoadedSet>();
    // Without the set IconOf answers -1 for every sprite, and the checks below would fail for a
    // reason that has nothing to do with the map.
    ASSERT_TRUE(Pda().GetTaskBar().IsAlwaysLoadedSetLoaded());
    Open();
    const Gui::sTurfDealerSlot& plain = Map().Slot(SlotOfSite(1));
    const Gui::sTurfDealerSlot& buying = Map().Slot(SlotOfSite(75));
    const Gui::sTurfDealerSlot& selling = Map().Slot(SlotOfSite(37));
    ASSERT_NE(plain.dotWindow, 0);
    EXPECT_EQ(plain.goodsWindow, 0);
    EXPECT_EQ(Sprite(plain.dotWindow)->colour, cTurfMap::kPlainDealerTint);
    ASSERT_NE(buying.goodsWindow, 0);
    EXPECT_EQ(Sprite(buying.dotWindow)->colour, cTurfMap::kBuyTint);
    EXPECT_EQ(Sprite(buying.goodsWindow)->colour, cTurfMap::kBuyTint);
    EXPECT_EQ(cAlwaysLoadedSet::IconOf(Sprite(buying.goodsWindow)), 26);
    // The buy or sell icon exists from the start but stays hidden until the map is zoomed; before
    // that the dot's tint tells the two apart.
    EXPECT_FALSE(Visible(buying.goodsWindow));
    ASSERT_NE(selling.goodsWindow, 0);
    EXPECT_EQ(Sprite(selling.dotWindow)->colour, cTurfMap::kSellTint);
    EXPECT_EQ(cAlwaysLoadedSet::IconOf(Sprite(selling.goodsWindow)), 29);
    EXPECT_EQ(Map().Slot(SlotOfSite(38)).dotWindow, 0) << "an unknown site without a tip has no dot";

    // A double tap on turf 5 zooms in; the zoom ends after its 17th step.
    ASSERT_EQ(Map().SelectedTurf(), 5);
    DoubleTap(MapX(Map().Turf(5)), MapY(Map().Turf(5)));
    ASSERT_TRUE(Map().IsZoomed());
    ASSERT_EQ(Map().Animation(), cTurfMap::kZoomIn);
    // DoubleTap has used up none of the 17 steps: the update that reads the second lift starts the
    // zoom, and stepping begins with the update after it.
    for (int32_t i = 0; i < 16; ++i) mHost->Update();
    EXPECT_EQ(Map().Animation(), cTurfMap::kZoomIn);
    mHost->Update();
    EXPECT_EQ(Map().Animation(), cTurfMap::kNoAnimation);
    EXPECT_FLOAT_EQ(Pda().ZoomFactor(), 0.35f);
    // A dealer without a tip keeps a plain dot from the map's own frames, while those with a tip
    // change to radar icons.
    EXPECT_EQ(Sprite(plain.dotWindow)->frame, mHost->Frame(cTurfMap::kPlainDealerFrame));
    Gui::sDealerIcons icons;
    Gui::GetDealerIcons(75, icons);
    EXPECT_EQ(cAlwaysLoadedSet::IconOf(Sprite(buying.dotWindow)), icons.icon1);
    EXPECT_EQ(icons.icon1, 25) << "the tip's goods, text 1100";
    EXPECT_EQ(cAlwaysLoadedSet::IconOf(Sprite(buying.goodsWindow)), 26);
    // Zoomed in, the dot window shows the goods and loses its tint. The icon beside it, 4 pixels
    // to the right, now says whether the dealer buys.
    EXPECT_EQ(Sprite(buying.dotWindow)->colour, cTurfMap::kPlainDealerTint);
    EXPECT_TRUE(Visible(buying.goodsWindow));
    EXPECT_EQ(Sprite(buying.goodsWindow)->x, Sprite(buying.dotWindow)->x + 4);
    EXPECT_EQ(Map().SelectedDealer(), -1);
}

TEST_F(TurfMapTest, ATurfWithoutShownDealersShowsItsIconAndTheNoDealerNote) {
    Know({0, 2});
    PlayerAt(W(487), W(-1141));  // turf 8: sites 7 and 8, neither known
    Open();
    ASSERT_EQ(Map().SelectedTurf(), 8);
    // Action 42 zooms in on the selected turf just as the double tap does.
    Press(42);
    ASSERT_TRUE(Map().IsZoomed());
    mHost->Settle();
    const Gui::sTurf& turf = Map().Turf(8);
    // ZoomPoint takes and returns a packed point, x in the low 16 bits and y in the high 16. Asked
    // after the zoom has settled, it tells where the turf's centre now stands on the screen.
    const uint32_t c = Pda().ZoomPoint(Gui::cPdaApp::PackPoint(static_cast<int16_t>(MapX(turf)),
                                                                static_cast<int16_t>(MapY(turf))));
    const cSprite* icon = Sprite(turf.iconWindow);
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->alpha, 1.0f);
    EXPECT_EQ(icon->x, static_cast<int16_t>(c & 0xFFFF));
    EXPECT_EQ(icon->y, static_cast<int16_t>(c >> 16));
    EXPECT_TRUE(Visible(Map().WindowId(cTurfMap::kNoDealerNote)));
    EXPECT_TRUE(Visible(Map().WindowId(cTurfMap::kInfoPanel)));
    // The cycling actions have nothing to step through.
    Press(41);
    // With an empty dealer list a step must leave the selection at -1 and not produce an index.
    EXPECT_EQ(Map().SelectedDealer(), -1);
}

TEST_F(TurfMapTest, AFarTouchOrActionFortyThreeZoomsOut) {
    Know({0, 2});
    for (int32_t route = 0; route < 2; ++route) {
        SCOPED_TRACE(route == 0 ? "far touch" : "action 43");
        Open();
        Press(42);
        mHost->Settle();
        ASSERT_TRUE(Map().IsZoomed());
        const Gui::sTurf& turf = Map().Turf(Map().SelectedTurf());
        const uint32_t c = Pda().ZoomPoint(Gui::cPdaApp::PackPoint(static_cast<int16_t>(MapX(turf)),
                                                                    static_cast<int16_t>(MapY(turf))));
        // The halves are signed, so the cast to 16 bits is needed to keep a zoomed point left of
        // or above the screen negative.
        const int32_t cx = static_cast<int16_t>(c & 0xFFFF);
        const int32_t cy = static_cast<int16_t>(c >> 16);
        if (route == 0) {
            // The limit lies between 99 and 101 pixels from the zoomed centre. It is measured from
            // ZoomPoint's answer, not from the turf's place on the unzoomed map.
            Tap(cx + 99, cy);  // near enough: stays
            ASSERT_EQ(Map().Animation(), cTurfMap::kNoAnimation);
            Tap(cx + 101, cy);
        } else {
            Press(43);
        }
        EXPECT_EQ(Map().Animation(), cTurfMap::kZoomOut);
        EXPECT_TRUE(Map().IsZoomed()) << "until the zoom-out ends";
        mHost->Settle();
        EXPECT_FALSE(Map().IsZoomed());
        EXPECT_FLOAT_EQ(Pda().ZoomFactor(), 1.0f);
        // The second pass needs the zoom and the tab closed properly, as Open then replaces the
        // host.
        mHost->LeaveTab();
    }
}

TEST_F(TurfMapTest, RoutesGoToTheSelectedDealerOrElseToTheTurf) {
    Know({0, 2});
    cProgressRecord::SetDealerSite(1, 1);
    cProgressRecord::SetDealerSite(75, 1);
    mSites.Place(1, {W(1090), W(430), 0});
    mSites.Place(75, {W(1110), W(445), 0});
    Open();
    // Pad accept routes only while zoomed.
    Radar().Route().SetDestinationMarked(false);
    // Sent before the zoom, so neither the route nor the app request may change.
    Gui::GuiEvent early(Gui::kGuiEventPadAccept, &Map());
    Map().FireEvent(early);
    EXPECT_FALSE(Radar().Route().IsDestinationMarked());
    EXPECT_NE(Pda().RequestedAppId(), 18);
    Press(42);
    mHost->Settle();
    // The pad selects the dealer, a tap on the info panel routes to it.
    Press(41);
    const int32_t slot = Map().SelectedDealer();
    ASSERT_GE(slot, 0);
    const cSprite* panel = Sprite(Map().WindowId(cTurfMap::kInfoPanel));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->visible);
    // The marks are cleared first, so that finding them set afterwards is the work of this one
    // tap.
    Radar().SetDestinationOnMap(false);
    Gui::cGpsRoute& route = Radar().Route();
    route.SetDestinationMarked(false);
    route.SetCentreMapOnRoute(false);
    const int32_t site = Map().Slot(slot).site;
    // The count is compared as well as the id, which shows that the tap plays exactly one sound.
    const uint32_t sounds = SoundEffectCount();
    Tap(panel->x + 1, panel->y - 1);
    EXPECT_EQ(route.RequestedEnd().x, GetDealerSitePosition(site).x) << "the route is searched to the dealer";
    EXPECT_EQ(route.RequestedEnd().y, GetDealerSitePosition(site).y);
    EXPECT_EQ(SoundEffectCount(), sounds + 1);
    EXPECT_EQ(LastSoundEffect().soundId, 413);
    EXPECT_EQ(LastSoundEffect().volume, 127);
    EXPECT_EQ(route.Destination().colour, 9);
    // A dealer's destination carries the site as its item and colour 9; a turf's carries -1 and
    // colour 11, as checked further down.
    EXPECT_EQ(route.Destination().itemId, site);
    EXPECT_EQ(route.Destination().position.x, GetDealerSitePosition(site).x);
    EXPECT_TRUE(route.IsDestinationMarked());
    EXPECT_TRUE(route.CentresMapOnRoute());
    EXPECT_TRUE(Radar().IsDestinationOnMap());
    EXPECT_EQ(Pda().RequestedAppId(), 18);

    // Pad accept with no dealer selected: the turf, colour 11, item -1.
    Map().ShowDealerInfo(0, -1);
    route.SetDestinationMarked(false);
    Gui::GuiEvent accept(Gui::kGuiEventPadAccept, &Map());
    Map().FireEvent(accept);
    EXPECT_EQ(route.Destination().colour, 11);
    EXPECT_EQ(route.Destination().itemId, -1);
    EXPECT_EQ(route.Destination().position.x, Map().Turf(5).worldX);
    EXPECT_EQ(route.RequestedEnd().y, Map().Turf(5).worldY);
    EXPECT_TRUE(route.IsDestinationMarked());
    EXPECT_EQ(LastSoundEffect().soundId, 413);
}

TEST_F(TurfMapTest, TheSweepsLightThenDarkenOneKnownTurfPerUpdate) {
    Know({6, 2});  // turfs 1, 2 and 5
    // The host is built by hand, because Open would run the sweep to its end before a step could
    // be counted.
    mHost = std::make_unique<cTurfHost>();
    mHost->OpenTab();
    const auto lit = [this] {
        int32_t n = 0;
        for (int32_t t : {1, 2, 5}) n += Map().Turf(t).brightness == cTurfMap::kFullBrightness ? 1 : 0;
        return n;
    };
    mHost->Update();  // turf 0 darkened first
    mHost->Update();  // turf 0 lit, on to turf 1
    EXPECT_EQ(lit(), 0);
    for (int32_t expected = 1; expected <= 3; ++expected) {
        // Turfs 1, 2 and 5 light in three updates in a row, so the unknown turfs 3 and 4 between
        // them cost no update.
        mHost->Update();
        EXPECT_EQ(lit(), expected);
    }
    EXPECT_EQ(Map().Animation(), cTurfMap::kNoAnimation);
    Map().SetAnimation(cTurfMap::kSweepOut);
    mHost->Update();
    mHost->Update();
    for (int32_t expected = 2; expected >= 0; --expected) {
        // The sweep out also needs two updates before the first of these turfs goes dark, then
        // takes one in each update until 3 have become 0.
        mHost->Update();
        EXPECT_EQ(lit(), expected);
    }
    EXPECT_EQ(Map().Animation(), cTurfMap::kNoAnimation);
}

TEST_F(TurfMapTest, TipsNamingNoSiteMatchNothingAndTheCycleIndexIsBroughtIntoTheList) {
    Know({0, 2});
    // The sites run from 0 to 80, so 81 is the first number past the end and 200 is far beyond it.
    // Used as an index, either would reach outside the site data.
    PutTip(0, 81, true);
    PutTip(1, 200, false);
    EXPECT_FALSE(cTurfMap::IsDealerShown(81));
    cProgressRecord::SetDealerSite(1, 1);
    cProgressRecord::SetDealerSite(75, 1);
    Open();
    // The slots come from the turfs' own sites, so bad tips neither add nor remove one.
    EXPECT_EQ(Map().SlotCount(), cTurfMap::kSlotCount);
    for (int32_t i = 0; i < Map().SlotCount(); ++i) {
        const Gui::sTurfDealerSlot& slot = Map().Slot(i);
        EXPECT_LT(slot.site, 81);
        EXPECT_LT(slot.turf, 12);
        EXPECT_EQ(slot.goodsWindow, 0) << "no tip names a site";
    }
    Press(42);
    mHost->Settle();
    // Two shown dealers; a kept index of 5 is 1 in their list, and the next
    // step wraps to the first.
    cTurfMap::SetDealerCycleIndex(5);
    Press(41);
    EXPECT_EQ(cTurfMap::DealerCycleIndex(), 0);
    EXPECT_EQ(Map().SelectedDealer(), SlotOfSite(1));
    cTurfMap::SetDealerCycleIndex(4);
    Press(40);
    EXPECT_EQ(cTurfMap::DealerCycleIndex(), 1) << "4 is 0 in the list, and the step back wraps";
    EXPECT_EQ(Map().SelectedDealer(), SlotOfSite(75));
}

}  // namespace

namespace {

TEST_F(TurfMapTest, LeavingTheTabUnzoomsAndDarkensAndTheNextVisitBuildsAfresh) {
    Know({0, 2});
    Open();
    Press(42);
    mHost->Settle();
    ASSERT_TRUE(Map().IsZoomed());
    ASSERT_EQ(Pda().ZoomMask(), 128u);
    // The tab is left while still zoomed in, with no zoom-out before it, so leaving must itself
    // undo the PDA's zoom.
    mHost->LeaveTab();
    EXPECT_FALSE(Map().IsZoomed());
    EXPECT_EQ(Pda().ZoomMask(), 0u);
    EXPECT_FLOAT_EQ(Pda().ZoomFactor(), 1.0f);
    for (int32_t t = 0; t < cTurfMap::kTurfCount; ++t) EXPECT_EQ(Map().Turf(t).brightness, 0u) << t;
    EXPECT_EQ(Map().UsedCount(), 0);
    // The same map object is opened again, unlike in Open, which would make a new one. This is
    // what shows that Reset left it ready to be built a second time.
    mHost->OpenTab();
    mHost->Settle();
    EXPECT_NE(Map().WindowId(cTurfMap::kTitle), 0);
    EXPECT_NE(Map().WindowId(cTurfMap::kGangName), 0);
    EXPECT_EQ(Map().Turf(5).brightness, cTurfMap::kFullBrightness);
}

// The turf-map pixel of a world point, floored after rounding to 1/4096.
TEST(TurfMapPixelTest, WorldPointsMapToWholePixelsRoundedDown) {
    struct sCase {
        int32_t x, y;  // world units
        int16_t px, py;
    };
    // A pixel is 14.75 units wide and 14 high, with world 0 at (170, 190) and y turned round. The
    // last case tells flooring from truncation: -3541 gives 170 - 240.07 = -70.07 and so -71, and
    // 2521 gives 190 - 180.07 = 9.93 and so 9.
    for (const sCase& c : {sCase{0, 0, 170, 190}, sCase{-3540, 2520, -70, 10}, sCase{3540, -2520, 410, 370},
                           sCase{-3541, 2521, -71, 9}}) {
        SCOPED_TRACE(c.x);
        const uint32_t packed = cTurfMap::MapPixel({c.x * 4096, c.y * 4096, 0});
        // Points left of the map have a negative x, which comes back only through the cast to a
        // signed 16-bit value.
        EXPECT_EQ(static_cast<int16_t>(packed & 0xFFFF), c.px);
        EXPECT_EQ(static_cast<int16_t>(packed >> 16), c.py);
    }
}

TEST(TurfMapGangTest, OnlyTheNineGangsHaveKnownBytes) {
    SetGangKnown(8, true);
    // Gang 8 is the last one; setting gang 9 must have no effect, and asking for it answers false.
    SetGangKnown(9, true);
    EXPECT_TRUE(IsGangKnown(8));
    EXPECT_FALSE(IsGangKnown(9));
    // This test has no fixture to clear the shared progress, so it takes its own mark away.
    SetGangKnown(8, false);
    EXPECT_FALSE(IsGangKnown(8));
}

}  // namespace
