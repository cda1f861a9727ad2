/*
 * Checks where a window's text sprite ends up when the window, its container or the sprite itself
 * moves, and when a script module that was asked to stop is unloaded around a window's callbacks.
 * The text tests nest a window in a container in an app, over the sprite pool, the printing-text
 * pool and the 2D heap, and compare screen positions worked out by hand. The reap tests raise one
 * event at a time on a lone window whose handler notes whether the module is still loaded and then
 * asks for its stop. Both fixtures work on process-wide state, so each cleans up before the next
 * test.
 */
#include "gui/window/Wnd.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"
#include "tests/engine/renderer/GridFontTest.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cContainerWnd;
using Gui::cWnd;
using Gui::sWndPoint;

// Texts of the grid font (font 7: no drop shadow, font 3: one); a line is
// kLineHeight high and the text block as wide as the width it was given.
class WndTextTest : public GridFontTest {
protected:
    // The window keeps the pointer: the text outlives it.
    static inline const font_test::tText kTextUnits = u"AB";
    static inline const uint16_t* const kText = font_test::Units(kTextUnits);

    static constexpr int32_t kPlainFont = 7;
    static constexpr int32_t kShadowFont = 3;
    static constexpr int32_t kBoxWidth = 60;

    void SetUp() override {
        GridFontTest::SetUp();
        // An ASSERT in the base class's SetUp returns only from that function, so a failure there
        // has to be looked for here before anything is built on it.
        if (HasFatalFailure()) return;
        CreateSpritePool();
        CreatePrintingTextPool();
        Init2DHeap(k2DHeapSize);
        // An app at (0, 0) holding a container at (100, 50) holding a
        // window at (10, 20), 100 x 40.
        mApp = std::unique_ptr<cContainerWnd>(new cContainerWnd(1, nullptr, 0, 0, 1024, 768, 4, true));
        ASSERT_TRUE(mApp->Init());
        mContainer = new cContainerWnd(2, mApp.get(), 100, 50, 300, 300, 4, true);
        ASSERT_TRUE(mContainer->Init());
        // The parent owns the child from here on: mContainer and mWindow are plain pointers for
        // the tests to use, and resetting mApp takes them all down.
        mApp->AddOwnedChild(mContainer);
        mWindow = new cWnd(3, mContainer, 10, 20, 100, 40, true);
        mContainer->AddOwnedChild(mWindow);
    }

    void TearDown() override {
        // The windows go first: their sprites and GUI heap blocks are counted just below, and the
        // 2D heap is shut down only after them.
        mApp.reset();
        // Every text sprite went with its window.
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
        Shutdown2DHeap();
        GridFontTest::TearDown();
    }

    static sWndPoint SpriteAt(const cWnd& window) {
        const cSprite* sprite = window.TextSprite();
        return sprite != nullptr ? sWndPoint{sprite->x, sprite->y} : sWndPoint{-1, -1};
    }

    // Built with the fixture object, before SetUp runs, so the heap level it remembers is the one
    // from before the windows were made.
    cWindowTestScope mScope;
    std::unique_ptr<cContainerWnd> mApp;
    cContainerWnd* mContainer = nullptr;
    cWnd* mWindow = nullptr;
};

TEST_F(WndTextTest, AWindowSitsAtTheSumOfItsParentsAndItsTextMovesWithThem) {
    EXPECT_EQ(mWindow->GetAbsolutePosition(), (sWndPoint{110, 70}));
    EXPECT_EQ(mWindow->ScreenToLocal({115, 72}), (sWndPoint{5, 2}));
    mWindow->SetText(kText, kPlainFont, 1, kBoxWidth, 2, 0);
    // Centred: 110 + 100 / 2 - 60 / 2 and 70 + 40 / 2 - 10 / 2.
    EXPECT_EQ(SpriteAt(*mWindow), (sWndPoint{130, 85}));

    mContainer->SetPosition(200, 80);
    EXPECT_EQ(mWindow->GetAbsolutePosition(), (sWndPoint{210, 100}));
    EXPECT_EQ(SpriteAt(*mWindow), (sWndPoint{230, 115}));
}

// Types 0 to 2 centre the text vertically at 70 + 40 / 2 - 10 / 2 = 85, type 3 puts it at the top
// edge, 70, and type 4 at the bottom, 110 - 10 = 100. Types 0 and 2 give the same sprite position
// and differ only in how the lines are aligned.
TEST_F(WndTextTest, AnchorTypesPlaceTheTextAndAlignItsLines) {
    struct sCase {
        uint32_t anchorType;
        sWndPoint at;
        uint16_t alignment;
    };
    // The window spans (110, 70) to (210, 110); the text is 60 x 10.
    const sCase cases[] = {
        {0, {110, 85}, kTextAlignLeft},    {1, {130, 85}, kTextAlignCentre}, {2, {110, 85}, kTextAlignRight},
        {3, {130, 70}, kTextAlignCentre},  {4, {130, 100}, kTextAlignCentre},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.anchorType);
        // A known value left pending shows whether SetText hands it back or leaves 0 behind.
        TextState().pendingAlignment = kTextAlignRight;
        mWindow->SetText(kText, kPlainFont, c.anchorType, kBoxWidth, 4, 9);
        const cSprite* sprite = mWindow->TextSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(SpriteAt(*mWindow), c.at);
        EXPECT_EQ(sprite->ShownTextBlock()->Alignment(), c.alignment);
        EXPECT_EQ(sprite->layer, 4);
        EXPECT_EQ(sprite->style, 9);
        EXPECT_EQ(mWindow->AnchorType(), c.anchorType);
        // The top and bottom anchors hand the text layer its pending
        // alignment back.
        const bool restored = c.anchorType == 3 || c.anchorType == 4;
        EXPECT_EQ(TextState().pendingAlignment, restored ? kTextAlignRight : 0u);
    }
    TextState().pendingAlignment = 0;
}

TEST_F(WndTextTest, AMoveKeepsTheTextsDistanceFromItsAnchorAndReplacingPutsItBack) {
    mWindow->SetText(kText, kPlainFont, 1, kBoxWidth, 2, 0);
    // Something else moves the sprite 10 right and 5 down of its anchor.
    mWindow->TextSprite()->SetPosition(140, 90);
    // A move shifts the sprite by the window's own step, here 10 to the right, so its distance
    // from the anchor survives. RePlaceSprite works the place out anew: 120 + 100 / 2 - 60 / 2 =
    // 140 and 85, plus the text offset once one is set, which gives 143 and 81.
    mWindow->SetPosition(20, 20);
    EXPECT_EQ(SpriteAt(*mWindow), (sWndPoint{150, 90}));

    mWindow->RePlaceSprite();
    EXPECT_EQ(SpriteAt(*mWindow), (sWndPoint{140, 85}));
    mWindow->SetTextOffset(3, -4);
    EXPECT_EQ(SpriteAt(*mWindow), (sWndPoint{143, 81}));
    mWindow->TextSprite()->SetPosition(0, 0);
    mWindow->RePlaceSprite();
    EXPECT_EQ(SpriteAt(*mWindow), (sWndPoint{143, 81}));

    // Without a text sprite there is no offset to keep.
    mWindow->DestroyText();
    mWindow->SetTextOffset(7, 7);
    EXPECT_EQ(mWindow->TextOffset(), (sWndPoint{3, -4}));
}

TEST_F(WndTextTest, AWindowThatKeepsNoShadowDropsItsTextsShadow) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        std::unique_ptr<cWnd> window(new cWnd(4, nullptr, 0, 0, 100, 40, keep));
        window->SetText(kText, kShadowFont, 1, kBoxWidth, 2, 0);
        ASSERT_NE(window->TextSprite(), nullptr);
        EXPECT_EQ(window->TextSprite()->shadow != nullptr, keep);
        // Hiding the window hides its text; the text alone can be hidden too.
        window->SetVisible(false);
        EXPECT_EQ(window->TextSprite()->visible, 0);
        window->SetVisible(true);
        window->SetTextVisible(false);
        EXPECT_TRUE(window->IsVisible());
        EXPECT_EQ(window->TextSprite()->visible, 0);
    }
}

// A script module whose stop the handlers ask for.
class cStoppableModule final : public cOverlay {
public:
    cStoppableModule() : cOverlay("stoppable") {}
    bool Start() override { return true; }
};

cStoppableModule gModule;
OverlayDescriptor gDescriptor{0, OverlayManager::kMissionSlot, 0, &gModule};
bool gLoadedInHandler = false;

// Reads the slot before asking for the stop, so the flag tells what the event did before the
// handler ran, not what the handler did.
void AskForStop(Gui::GuiEvent*) {
    gLoadedInHandler = GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot);
    GetOverlayManager().RequestStop(gDescriptor);
}

class WndReapTest : public cSystemPoolsTest {
protected:
    void TearDown() override {
        GetOverlayManager().ReapStopped();
        cSystemPoolsTest::TearDown();
    }
};

// A bracketed event reaps once before its callback and once after it, and each half of the loop
// body isolates one of the two. For drag and repeat the module must still be loaded both inside
// the handler and after it.
TEST_F(WndReapTest, StoppedModulesAreReapedAroundEveryCallbackButDragAndRepeat) {
    struct sCase {
        const char* name;
        uint32_t index;
        void (*raise)(cWnd&);
        bool bracketed;
    };
    const sCase cases[] = {
        {"click", Gui::kGuiEventClick, [](cWnd& w) { Gui::GuiEvent e(0, &w); w.OnClick(e); }, true},
        {"touch begin", Gui::kGuiEventTouchBegin,
         [](cWnd& w) { Gui::GuiEvent e(Gui::kGuiEventTouchBegin, &w); w.OnTouchBegin(e); }, true},
        {"swipe right", Gui::kGuiEventSwipeRight,
         [](cWnd& w) { Gui::GuiEvent e(Gui::kGuiEventSwipeRight, &w); w.OnSwipeRight(e); }, true},
        {"drop", Gui::kGuiEventDrop, [](cWnd& w) { w.OnDrop(&w, 0); }, true},
        {"pad accept", Gui::kGuiEventPadAccept,
         [](cWnd& w) { Gui::GuiEvent e(Gui::kGuiEventPadAccept, &w); w.FireEvent(e); }, true},
        {"drag", Gui::kGuiEventDrag, [](cWnd& w) { Gui::GuiEvent e(Gui::kGuiEventDrag, &w); w.OnDrag(e); }, false},
        {"repeat", Gui::kGuiEventRepeat,
         [](cWnd& w) { Gui::GuiEvent e(Gui::kGuiEventRepeat, &w); w.OnRepeat(e); }, false},
    };
    OverlayManager& manager = GetOverlayManager();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<cWnd> window(new cWnd(5, nullptr, 0, 0, 10, 10, true));
        window->SetCallback(c.index, &AskForStop);

        // A stop asked for before the event: gone before the handler runs.
        ASSERT_TRUE(manager.Start(gDescriptor));
        ASSERT_TRUE(manager.RequestStop(gDescriptor));
        c.raise(*window);
        EXPECT_EQ(gLoadedInHandler, !c.bracketed);
        // An event that does not reap leaves the module loaded with its stop pending; reaping here
        // lets the next Start begin with an empty slot.
        manager.ReapStopped();

        // A stop the handler asks for: gone as soon as the handler returns.
        ASSERT_TRUE(manager.Start(gDescriptor));
        c.raise(*window);
        EXPECT_TRUE(gLoadedInHandler);
        EXPECT_EQ(manager.IsSlotUsed(OverlayManager::kMissionSlot), !c.bracketed);
        manager.ReapStopped();
    }
}

}  // namespace
