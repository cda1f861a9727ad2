// The widget bar stepped update by update: opening and the idle close, the
// tab reordering, touches while a list is open, the tab limit and the
// lists' clipping masks read back from a headless surface.
#include "gui/window/WidgetBar.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/SpriteWindow.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cWidgetBar;
using Gui::GuiEvent;

// Solid frames for every index the bar names.
constexpr std::array<sSpriteFrame, 40> kFrames = [] {
    // The table is filled at compile time. All 40 frames get the same 60 by 64 size, so whichever
    // index the bar picks has a real extent.
    std::array<sSpriteFrame, 40> frames{};
    for (auto& frame : frames) frame = {0, 0, 0, 0, 0, 0, 60, 64};
    return frames;
}();

// The close callback is a plain function without access to the fixture, so the count is global and
// SetUp resets it.
int32_t gCloseCalls = 0;
void OnBarClosed(GuiEvent* event) {
    EXPECT_EQ(event->code, 13u);
    ++gCloseCalls;
}

class WidgetBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateSpritePool();
        mRoot.reset(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 8, true));
        ASSERT_TRUE(mRoot->Init());
        gCloseCalls = 0;
        // The PDA is shared by all tests. Its input delay and draw mask are cleared before and
        // after each one, so a bar left opening or with a list open cannot affect the next test.
        Pda().SetInputDelay(0);
        Pda().SetDrawPostMask(0);
    }
    void TearDown() override {
        mRoot.reset();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
        Pda().SetInputDelay(0);
        Pda().SetDrawPostMask(0);
    }

    cWidgetBar& MakeBar(uint32_t tabs, uint32_t maxTabs = 4) {
        auto* bar = new cWidgetBar(90, mRoot.get(), 0, 0, maxTabs);
        // The root owns the bar, so the returned reference is valid only until TearDown resets
        // mRoot. The checks are EXPECT because ASSERT needs a function that returns void.
        EXPECT_NE(mRoot->AddOwnedChild(bar), 0);
        EXPECT_TRUE(bar->Init(kFrames));
        for (uint32_t i = 0; i < tabs; ++i) EXPECT_NE(bar->AddTab(&kFrames[0], &kFrames[1], true), nullptr);
        bar->SetCloseCallback(&OnBarClosed);
        return *bar;
    }
    static void Frame(cWidgetBar& bar, int32_t frames = 1) {
        // Only the bar is updated and no events go to the windows. A test that wants a click to
        // reach a tab has to call Step and DispatchSlots itself.
        for (int32_t i = 0; i < frames; ++i) {
            AdvanceFrameCounter();
            TouchState().Update();
            bar.Update();
        }
    }
    static int32_t RunAnimations(cWidgetBar& bar) {
        int32_t frames = 0;
        // Animations that follow one another without a pause are run as one: a tab change shrinks,
        // reorders, grows and fades the list in before Animation is 0 again. The limit of 200
        // keeps a stuck one from hanging the test.
        while (bar.Animation() != 0 && frames < 200) {
            Frame(bar);
            ++frames;
        }
        EXPECT_EQ(bar.Animation(), 0u);
        return frames;
    }
    static void Open(cWidgetBar& bar) {
        bar.StartOpen();
        RunAnimations(bar);
        ASSERT_EQ(bar.State(), cWidgetBar::kOpen);
    }
    static void AddRows(Gui::cListBox& list, int32_t rows) {
        // Each row is 42 pixels high, the figure that the position checks below multiply by the
        // number of rows.
        for (int32_t i = 0; i < rows; ++i) list.AddItem(nullptr, nullptr, 0, 1, 7, 100, 42, 0);
    }
    // The tab index at each place, front first.
    static std::vector<int32_t> Order(const cWidgetBar& bar) {
        // Tabs keep their index for good; only the place they stand at changes. Order {2, 0, 1, 3}
        // means that tab 2 is in front.
        std::vector<int32_t> order;
        for (uint32_t place = 0; place < bar.TabCount(); ++place) order.push_back(bar.TabAtPlace(place));
        return order;
    }
    static void Tap(int32_t x, int32_t y) {
        // The finger stays down after this, so the caller has to lift touch 7 before it can tap
        // again.
        Press(7, x, y);
        Step();
    }

    cWindowTestScope mScope;
    std::unique_ptr<Gui::cContainerWnd> mRoot;
};

TEST_F(WidgetBarTest, OpeningBlocksThePdaInputAndPutsTheTabRowOnScreen) {
    cWidgetBar& bar = MakeBar(4);
    EXPECT_EQ(bar.Y(), cWidgetBar::kClosedY);
    bar.StartOpen();
    // Animation 5 is the opening. The loop steps it one update at a time so that the input delay
    // can be checked after each.
    while (bar.Animation() == 5) {
        Frame(bar);
        EXPECT_EQ(Pda().InputDelay(), 10u) << "no touch reaches the PDA while the bar opens";
        // Clearing the delay here proves that the next update sets it to 10 afresh, and that it is
        // not left over from the first.
        Pda().SetInputDelay(0);
    }
    EXPECT_EQ(bar.State(), cWidgetBar::kOpen);
    EXPECT_EQ(bar.Y(), 0);
    // With four tabs this is 168 - 128 = 40; each further tab moves the bar 32 pixels to the left.
    EXPECT_EQ(bar.X(), 168 - 32 * 4) << "the tab row is centred";
    EXPECT_EQ(bar.OpenButton().Enabled(), 0u);
    EXPECT_EQ(bar.Tab(0)->Enabled(), 1u) << "the open bar's tabs take touches";
}

TEST_F(WidgetBarTest, AnOpenBarClosesItself200UpdatesAfterTheLastTabActionUnlessKeptOpen) {
    cWidgetBar& bar = MakeBar(4);
    // Pressing the front tab would otherwise open its list, and the test needs a press that does
    // nothing but restart the idle count.
    bar.SetTabHasList(0, false);
    Open(bar);
    Frame(bar, 150);
    bar.OnTabPressed(bar.Tab(0));
    EXPECT_EQ(bar.Animation(), 0u) << "the front tab without a list only restarts the count";
    // The bar has now been open for at least 150 + 199 = 349 updates. It would have closed long
    // ago had the press not started the count again.
    Frame(bar, 199);
    EXPECT_EQ(bar.State(), cWidgetBar::kOpen);
    EXPECT_EQ(bar.Animation(), 0u);
    Frame(bar);
    EXPECT_EQ(bar.Animation(), 6u) << "the 200th idle update starts the close";
    RunAnimations(bar);
    EXPECT_EQ(bar.State(), cWidgetBar::kClosed);
    EXPECT_EQ(bar.Y(), cWidgetBar::kClosedY);

    Open(bar);
    bar.mKeepOpen = 1;
    // This is twice the idle limit, so only the keep-open flag can be holding the bar open.
    Frame(bar, 400);
    EXPECT_EQ(bar.State(), cWidgetBar::kOpen);
    EXPECT_EQ(bar.Animation(), 0u);
    bar.mKeepOpen = 0;
    Frame(bar, 200);
    EXPECT_EQ(bar.Animation(), 6u) << "the count goes on once keep-open is cleared";
}

TEST_F(WidgetBarTest, ChoosingTheThirdTabPutsItInFrontAndTheFrontTabAgainOpensItsListWithoutReordering) {
    cWidgetBar& bar = MakeBar(4);
    Open(bar);
    // The rows go in before the tab is pressed, because the bar opens the list with what it holds
    // at that moment.
    AddRows(bar.LeftList(), 3);
    bar.OnTabPressed(bar.Tab(2));
    EXPECT_EQ(bar.Animation(), 7u) << "the tabs before it shrink first";
    RunAnimations(bar);
    // Tab 2 moves to the front, tabs 0 and 1 each go back one place, and tab 3, which stood behind
    // it, stays where it was.
    EXPECT_EQ(Order(bar), (std::vector<int32_t>{2, 0, 1, 3}));
    for (uint32_t place = 0; place < 4; ++place) {
        const Gui::cDraggableButton* tab = bar.Tab(static_cast<uint32_t>(bar.TabAtPlace(place)));
        EXPECT_EQ(tab->X(), cWidgetBar::kTabX + cWidgetBar::kTabSpacing * static_cast<int32_t>(place)) << place;
        // A scale of 256 is full size, so none of the tabs is left shrunk by the reordering.
        EXPECT_EQ(tab->GetScale(), 256) << "every tab has grown back";
    }
    EXPECT_EQ(bar.State(), cWidgetBar::kLeftListOpen);
    EXPECT_EQ(bar.ListAlpha(), 1.0f);
    EXPECT_NE(Pda().DrawPostMask() & (1u << 2), 0u) << "the clipping masks run in pass 2";
    // State 2 marks the front tab whose list is open, state 1 another tab meanwhile. An idle bar
    // gives 0, which is what the owner's handler below waits for.
    EXPECT_EQ(bar.GetTabState(2), 2u);
    EXPECT_EQ(bar.GetTabState(0), 1u);

    ASSERT_TRUE(bar.CloseOpenList());
    RunAnimations(bar);
    EXPECT_EQ(bar.State(), cWidgetBar::kOpen);
    EXPECT_EQ(gCloseCalls, 1);
    EXPECT_EQ(bar.LeftList().ItemCount(), 0) << "a closed list is emptied";

    // The close emptied the list, so it needs new rows before it can be opened again.
    AddRows(bar.LeftList(), 2);
    bar.OnTabPressed(bar.Tab(2));
    // Tab 2 is already in front, so the animation starts with the fade, 1, and skips the
    // shrinking, 7.
    EXPECT_EQ(bar.Animation(), 1u) << "the front tab's list fades in at once";
    RunAnimations(bar);
    EXPECT_EQ(Order(bar), (std::vector<int32_t>{2, 0, 1, 3}));
    EXPECT_EQ(bar.State(), cWidgetBar::kLeftListOpen);
}

// The owner's tab handler as the screens have it: it reads the tab's state
// on the click and, with the bar idle, fills the list and opens the bar on
// its tab. The press before that click must leave the bar as it is.
struct sOwner {
    // The handler is a plain function and gets its bar from here. It also notes the state it saw
    // at each click, so the test can tell how often it ran and when.
    cWidgetBar* bar = nullptr;
    std::vector<uint32_t> states;
};
sOwner gOwner;
void OnOwnerTab(GuiEvent* event) {
    cWidgetBar& bar = *gOwner.bar;
    uint32_t tab = 0;
    while (tab < bar.TabCount() && bar.Tab(tab) != event->sender) ++tab;
    gOwner.states.push_back(bar.GetTabState(tab));
    // Any state but 0 means the bar is busy with a list, and then the handler must neither add
    // rows nor start another animation.
    if (bar.GetTabState(tab) != 0) return;
    // The rows are added before OnTabPressed, since the list shows what it holds when it opens.
    for (int32_t i = 0; i < 3; ++i) bar.LeftList().AddItem(nullptr, nullptr, 0, 1, 7, 100, 42, 0);
    bar.OnTabPressed(event->sender);
}

TEST_F(WidgetBarTest, ATappedTabReachesItsOwnersHandlerWithTheBarIdle) {
    cWidgetBar& bar = MakeBar(4);
    for (uint32_t i = 0; i < 4; ++i) bar.Tab(i)->SetCallback(Gui::kGuiEventClick, &OnOwnerTab);
    gOwner = {&bar, {}};
    Open(bar);
    // The position is taken after the bar has opened, because opening moves the bar and its tabs
    // with it. An offset of 30 lies well inside a 60 by 64 tab.
    const Gui::sWndPoint at = bar.Tab(2)->GetAbsolutePosition();
    Press(7, at.x + 30, at.y + 30);
    Step();
    // The bar is not updated between press and lift, so an animation can only have been started by
    // an event handler.
    DispatchSlots(*mRoot);
    EXPECT_EQ(bar.Animation(), 0u) << "the press alone starts nothing";
    Lift(7, at.x + 30, at.y + 30);
    Step();
    DispatchSlots(*mRoot);
    // The single entry also shows that press and lift together call the handler once.
    ASSERT_EQ(gOwner.states, (std::vector<uint32_t>{0})) << "the click found the bar idle";
    EXPECT_EQ(bar.Animation(), 7u);
    RunAnimations(bar);
    EXPECT_EQ(Order(bar), (std::vector<int32_t>{2, 0, 1, 3}));
    EXPECT_EQ(bar.State(), cWidgetBar::kLeftListOpen);
    EXPECT_EQ(bar.LeftList().ItemCount(), 3) << "with the rows its owner gave it";
}

// Decoration slots: 7 the left list's title, 8 to 12 its row frames, 13
// its top piece; 14 to 20 the same for the right list.
TEST_F(WidgetBarTest, AnOpenedListShowsItsTitleRowFramesAndTopPieceAndClosingHidesThem) {
    cWidgetBar& bar = MakeBar(4);
    Open(bar);
    const auto shown = [&](int32_t slot) {
        const Gui::cWnd* window = bar.Decoration(slot);
        // A slot without a window counts as hidden, so the checks need no null test of their own.
        return window != nullptr && window->IsVisible();
    };
    const auto alpha = [&](int32_t slot) {
        const auto* window = dynamic_cast<const Gui::cSpriteWindow*>(bar.Decoration(slot));
        // The value -1 can never equal a real alpha, so a missing slot or one that holds another
        // kind of window fails the check.
        return window != nullptr ? window->GetAlpha() : -1.0f;
    };
    AddRows(bar.LeftList(), 3);
    bar.OnTabPressed(bar.Tab(0));
    RunAnimations(bar);
    ASSERT_EQ(bar.State(), cWidgetBar::kLeftListOpen);
    struct sSlot {
        int32_t slot;
        bool shown;
    };
    // Three rows use three of the five frames: slots 8 to 10 are shown, 11 and 12 stay hidden. The
    // title and the top piece do not depend on the count.
    for (const sSlot& c : {sSlot{7, true}, sSlot{8, true}, sSlot{9, true}, sSlot{10, true}, sSlot{11, false},
                           sSlot{12, false}, sSlot{13, true}}) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(shown(c.slot), c.shown);
        if (c.shown) {
            EXPECT_EQ(alpha(c.slot), 1.0f) << "faded in with the list";
        }
    }
    // That is 273 - 126 = 147; with each further row the piece sits 42 pixels higher.
    EXPECT_EQ(bar.Decoration(13)->Y(), 273 - 42 * 3) << "the top piece sits over the third row";

    // A row of the left list is selected first, and then the right list opens beside it.
    bar.LeftList().SelectIndex(1);
    AddRows(bar.RightList(), 2);
    bar.ShowRightList();
    RunAnimations(bar);
    ASSERT_EQ(bar.State(), cWidgetBar::kRightListOpen);
    // Two rows this time: the title 14, the frames 15 and 16 and the top piece 20 are shown, while
    // frames 17 to 19 are left over.
    for (int32_t slot : {14, 15, 16, 20}) EXPECT_TRUE(shown(slot)) << slot;
    for (int32_t slot : {17, 18, 19}) EXPECT_FALSE(shown(slot)) << slot;

    bar.CloseAll();
    RunAnimations(bar);
    ASSERT_EQ(bar.State(), cWidgetBar::kOpen);
    // CloseAll takes both lists away, so all fourteen slots are checked, those of the left list as
    // well.
    for (int32_t slot = 7; slot <= 20; ++slot) EXPECT_FALSE(shown(slot)) << slot;
}

TEST_F(WidgetBarTest, ATouchOnTheTabRowLeavesAnOpenListOpenATouchElsewhereClosesIt) {
    cWidgetBar& bar = MakeBar(4);
    Open(bar);
    AddRows(bar.LeftList(), 3);
    bar.OnTabPressed(bar.Tab(0));
    RunAnimations(bar);
    ASSERT_EQ(bar.State(), cWidgetBar::kLeftListOpen);

    // A point 300 pixels below the bar's top lies on the tab row, where a touch must not count as
    // one outside the list.
    const int32_t rowY = bar.Y() + 300;
    Tap(bar.X() + 100, rowY);
    // Tap has already stepped the touches, so the bar alone is updated and sees the press while it
    // is new.
    bar.Update();
    EXPECT_EQ(bar.State(), cWidgetBar::kLeftListOpen);
    EXPECT_EQ(bar.Animation(), 0u);
    Lift(7, bar.X() + 100, rowY);
    // The lift is run through a few updates so that the next Tap is a new touch and not a
    // continuation of this one.
    Frame(bar, 3);

    Tap(bar.X() + 440, 20);
    bar.Update();
    EXPECT_EQ(bar.State(), cWidgetBar::kClosingLists);
    EXPECT_EQ(bar.Animation(), 2u);
    Lift(7, bar.X() + 440, 20);
    RunAnimations(bar);
    // The outside touch closes only the list. The bar itself stays open, and its close callback
    // has run once.
    EXPECT_EQ(bar.State(), cWidgetBar::kOpen);
    EXPECT_EQ(gCloseCalls, 1);
}

TEST_F(WidgetBarTest, ATabBeyondMaxTabsIsRefused) {
    cWidgetBar& bar = MakeBar(2, 2);
    // The child count is taken beforehand to show that a refused tab leaves no window behind in
    // the bar.
    const uint8_t children = bar.UsedCount();
    EXPECT_EQ(bar.AddTab(&kFrames[0], nullptr, false), nullptr);
    EXPECT_EQ(bar.TabCount(), 2u);
    EXPECT_EQ(bar.UsedCount(), children);
    // Lookups past the last tab are allowed and give null for the tab and -1 for the place.
    EXPECT_EQ(bar.Tab(2), nullptr);
    EXPECT_EQ(bar.TabAtPlace(2), -1);

    auto* none = new cWidgetBar(91, mRoot.get(), 0, 0, 0);
    ASSERT_NE(mRoot->AddOwnedChild(none), 0);
    ASSERT_TRUE(none->Init(kFrames));
    EXPECT_EQ(none->AddTab(&kFrames[0], nullptr, true), nullptr) << "a bar of no tabs takes none";
}

// --- the clipping masks, read back ---

class WidgetBarMaskTest : public GlSurfaceTest {
protected:
    // The 64 x 64 surface shows design x 0..64 and y 40..104 (GL y is
    // 768 - design y).
    static constexpr int32_t kViewLeft = 0;
    // The view starts at y 40 so that the top edge of a five row list, at y 72, falls inside the
    // 64 pixels that can be read back.
    static constexpr int32_t kViewTop = 40;

    void SetUp() override {
        GlSurfaceTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the code
        // below would run without a surface.
        if (HasFatalFailure()) return;
        CreateSpritePool();
        mRoot.reset(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 4, true));
        ASSERT_TRUE(mRoot->Init());
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        // Design y runs down and GL y runs up, so y 40 to 104 becomes 728 at the top and 664 at
        // the bottom. One design unit is then one pixel.
        Iface().Ortho(kViewLeft, kViewLeft + kSize, 768 - kViewTop - kSize, 768 - kViewTop, -1.0f, 1.0f);
        Iface().MatrixMode(kGlModelView);
    }
    void TearDown() override {
        mRoot.reset();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
        Pda().SetDrawPostMask(0);
        Pda().SetInputDelay(0);
        // The base goes last, the reverse of SetUp, so the windows are destroyed while the surface
        // still exists.
        GlSurfaceTest::TearDown();
    }
    // The surface pixel of a design point.
    sRgba At(int32_t x, int32_t y) const { return Pixel(x - kViewLeft, kSize - 1 - (y - kViewTop)); }

    cWindowTestScope mScope;
    std::unique_ptr<Gui::cContainerWnd> mRoot;
};

TEST_F(WidgetBarMaskTest, ARowScrolledAboveTheLeftListsTopDrawsOnlyInsideTheListsRectangle) {
    auto* bar = new cWidgetBar(90, mRoot.get(), 0, 0, 1);
    ASSERT_NE(mRoot->AddOwnedChild(bar), 0);
    ASSERT_TRUE(bar->Init(kFrames));
    bar->AddTab(&kFrames[0], nullptr, true);
    // A new bar stands at its closed position. At (0, 0) the list's absolute rectangle equals its
    // place within the bar and falls into the view.
    bar->SetPosition(0, 0);
    Gui::cListBox& list = bar->LeftList();
    for (int32_t i = 0; i < 8; ++i) list.AddItem(nullptr, nullptr, 0, 1, 7, 100, 42, 0);
    bar->LayoutLeftList();
    const Gui::sWndRect rect = list.GetAbsoluteRect();
    // That is 282 - 210 = 72. Eight rows were added, so three do not fit and the list can scroll.
    ASSERT_EQ(rect.y, 282 - 42 * 5) << "five rows of the list show";
    ASSERT_EQ(rect.x, 22);
    // Scrolling by 21 moves the rows up by half a row. Row 0, level with the list's top at 72
    // before, now covers y 51 to 93, so the samples at 82, 68 and 62 all lie on it.
    list.ScrollTo(-21);
    const Gui::cListBoxItem* row = list.GetItem(0);
    ASSERT_LT(row->GetAbsolutePosition().y, rect.y) << "row 0 now reaches above the list";

    ClearTo(0.0f, 0.0f, 0.0f, 1.0f);
    // The masks must be drawn after the clear and before the row, because they limit only what is
    // drawn later.
    bar->DrawPost(2);
    // Row 0 drawn white where it stands, as its sprites would be.
    const Gui::sWndRect r = row->GetAbsoluteRect();
    const auto l = static_cast<int16_t>(r.x);
    const auto rr = static_cast<int16_t>(r.x + r.w);
    // The y values are flipped into GL's upward direction, so the row's top edge has the larger
    // value.
    const auto t = static_cast<int16_t>(768 - r.y);
    const auto b = static_cast<int16_t>(768 - (r.y + r.h));
    const cGlVtx2dPC quad[4] = {{l, t, 255, 255, 255, 255}, {rr, t, 255, 255, 255, 255},
                                {l, b, 255, 255, 255, 255}, {rr, b, 255, 255, 255, 255}};
    // No texture is bound, so the quad shows its plain white vertex colour.
    Iface().BindTexture(0, true);
    Iface().DrawQuadTEMP(quad, 5, 0);
    // The row had to be drawn with the depth state that the mask pass left behind. Only after that
    // is the state reset.
    Iface().SetDepthFunc(GL_ALWAYS);
    Iface().SetDepthTest(false);

    const sRgba white{255, 255, 255, 255};
    const sRgba black{0, 0, 0, 255};
    // The list's top is at 72. The sample at 82 is inside, 68 is 4 pixels above and still within
    // the mask's 6, and 62 is 10 above and cut off.
    EXPECT_TRUE(RgbaNear(At(60, rect.y + 10), white)) << "inside the list";
    EXPECT_TRUE(RgbaNear(At(60, rect.y - 4), white)) << "the mask reaches 6 pixels above the top";
    EXPECT_TRUE(RgbaNear(At(60, rect.y - 10), black)) << "above the mask the row does not draw";
    EXPECT_TRUE(RgbaNear(At(rect.x + 2, rect.y + 10), white));
    // The left edge at 22 has no such margin of 4 pixels: x 24 is drawn, x 18 is not.
    EXPECT_TRUE(RgbaNear(At(rect.x - 4, rect.y + 10), black));
}

}  // namespace

namespace {

// The lines under a list's rows, on the same surface: 2 pixels high from x
// 20, their colour's red, green and blue taken down by its alpha.
TEST_F(WidgetBarMaskTest, SeparatorsRunUnderEveryRowInTheirColourTimesItsAlpha) {
    // The list starts at y 40, the top of the view, and its rows are 20 high, so the first lines
    // fall within the 64 pixels shown.
    auto* list = new Gui::cListBox(92, mRoot.get(), 0, 40, 480, 60, 3, 20, 8, nullptr, 0, 0, 0);
    ASSERT_NE(mRoot->AddOwnedChild(list), 0);
    ASSERT_TRUE(list->Init());
    for (int32_t i = 0; i < 3; ++i) list->AddItem(nullptr, nullptr, 0, 1, 7, 100, 20, 0);
    ClearTo(0.0f, 0.0f, 0.0f, 1.0f);
    Iface().SetDepthTest(false);
    // With blending off the line's own colour and alpha land in the surface unchanged and can be
    // compared directly.
    Iface().SetBlend(false, false);
    // The top byte is the alpha, 128, and the lowest is red, 255. Red times alpha gives 255 * 128
    // / 255 = 128, which is the line colour expected below.
    list->DrawSeparators(0x800000FFu, 3);
    Iface().Flush();
    const sRgba line{128, 0, 0, 128};
    const sRgba black{0, 0, 0, 255};
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Each line starts 3 pixels below the end of its row, at y 63, 83 and 103.
        const int32_t y = 40 + 20 * (row + 1) + 3;
        // The view ends before y 104, and the third line would need 103 and 104. The loop
        // therefore stops there and reads only the first two.
        if (y + 1 >= kViewTop + kSize) break;
        EXPECT_TRUE(RgbaNear(At(30, y), line));
        EXPECT_TRUE(RgbaNear(At(30, y + 1), line));
        // The pixels just above and below must stay black, which fixes the line at exactly 2
        // pixels high.
        EXPECT_TRUE(RgbaNear(At(30, y - 1), black));
        EXPECT_TRUE(RgbaNear(At(30, y + 2), black));
        EXPECT_TRUE(RgbaNear(At(19, y), black)) << "the line starts at x 20";
    }
}

}  // namespace
