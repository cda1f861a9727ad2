// Scroll momentum, the icon carousel and the replay row, stepped frame by
// frame on solid frames.
#include "gui/window/ScrollableButtonSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <memory>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/Pool.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/ScrollMomentum.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cDraggableButton;
using Gui::cScrollableButtonSet;
using Gui::cScrollableButtonSetReplay;
using Gui::GuiEvent;

// Solid frames: the icon list's frames 0 to 9 are the pictures, 2 the drag
// sprite, 6 the icon background and 8 the overlay, as in the icon set.
constexpr std::array<sSpriteFrame, 10> kFrames = [] {
    std::array<sSpriteFrame, 10> frames{};
    // With all offsets zero and one common size, sprite positions and scales in the tests come
    // from the layout alone.
    for (auto& frame : frames) frame = {0, 0, 0, 0, 0, 0, 96, 96};
    return frames;
}();

// --- the carousel ---

class ButtonSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateSpritePool();
        mRoot.reset(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 8, true));
        ASSERT_TRUE(mRoot->Init());
    }
    // The root owns the sets, so it has to go first: their sprites must be back in the pool, and
    // their memory back on the heap, before either is counted.
    void TearDown() override {
        mRoot.reset();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
    }

    // Builds a set owned by the root, so the returned reference is good until TearDown. Each
    // button carries its index as user value, which is how Clicked tells them apart. The set is
    // returned with its pop-in just started; tests that need a resting set call Settle first.
    cScrollableButtonSet& MakeCarousel(int32_t buttons) {
        auto* set = new cScrollableButtonSet(90, mRoot.get(), 10, nullptr);
        EXPECT_NE(mRoot->AddOwnedChild(set), 0);
        EXPECT_TRUE(set->Init());
        for (int32_t i = 0; i < buttons; ++i) {
            EXPECT_NE(set->AddButton(kFrames, i, &Clicked, nullptr, nullptr, static_cast<uintptr_t>(i), nullptr),
                      nullptr);
        }
        set->StartPopIn();
        return *set;
    }

    // Frames of the set until it stands still; false when it never does.
    static bool Settle(cScrollableButtonSet& set, int32_t limit = 400) {
        // Standing still takes three things at once: no velocity, no stretched band and no pop-in
        // under way. The limit turns a set that never rests into a failed assertion instead of a
        // hang.
        for (int32_t frame = 0; frame < limit; ++frame) {
            Frame(set);
            if (set.Momentum().VelocityX() == 0 && set.Overscroll() == 0 && !set.IsPopIn()) return true;
        }
        return false;
    }

    // Drives the set directly, without the root's update, so one call is exactly one step. The
    // frame counter and the touch state move on first, and the set then sees this frame's values.
    static void Frame(cScrollableButtonSet& set) {
        AdvanceFrameCounter();
        TouchState().Update();
        set.Update();
    }

    // Hands the click straight to the set, past the touch state and the dispatch; only x differs
    // between the callers.
    static void Tap(cScrollableButtonSet& set, int32_t x) {
        GuiEvent event(Gui::kGuiEventClick, &set);
        event.touch = {x, 150, 0, 0};
        set.OnClick(event);
    }

    static void Clicked(GuiEvent* event) { sClicks.push_back(static_cast<int32_t>(event->sender->UserValue())); }

    // Static because Clicked is a plain function without a fixture to write to. It outlives a
    // test, so a test that reads it clears it first.
    static inline std::vector<int32_t> sClicks;
    cWindowTestScope mScope;
    std::unique_ptr<Gui::cContainerWnd> mRoot;
};

TEST_F(ButtonSetTest, AFlingPastTheLastButtonRubberBandsToAtMost128PixelsAndEasesBack) {
    cScrollableButtonSet& set = MakeCarousel(10);
    const int32_t cell = set.CellWidth();
    ASSERT_EQ(cell, 128) << "104-pixel buttons 24 apart";
    set.SetCentreButton(1);
    ASSERT_TRUE(Settle(set));
    ASSERT_EQ(set.GetCentreIndex(), 1) << "button 1 follows the last one on the track";
    // The middle of the tenth cell: 9 * 128 + 64 = 1216, the furthest the offset may go.
    const int32_t limit = 10 * cell - 64;
    ASSERT_EQ(set.ScrollOffset().x, limit);

    // 200 pixels a frame, more than a whole cell, so the first step already overshoots the band's
    // limit.
    set.Momentum().SetVelocityValue(200 * 4096, 0);
    int32_t most = 0;
    int32_t frames = 0;
    for (; frames < 200; ++frames) {
        Frame(set);
        most = std::max(most, set.Overscroll());
        EXPECT_LE(set.ScrollOffset().x, limit) << "the offset is held at the end";
        // The first frame is exempt, so the loop can't end before the band has had a chance to
        // stretch.
        if (frames > 0 && set.Overscroll() == 0) break;
    }
    // Capped at 128 by the move, then the same frame's ease takes the
    // full-stretch step of 10.
    EXPECT_EQ(most, 118) << "the band stretches to its limit and no further";
    EXPECT_EQ(set.Overscroll(), 0) << "and eases back";
    EXPECT_GT(frames, 10) << "over several frames";
    EXPECT_EQ(set.ScrollOffset().x, limit);
    EXPECT_EQ(set.GetCentreIndex(), 1);
}

TEST_F(ButtonSetTest, ATapOnEitherEdgeScrollsAButtonOnAfterTenFramesAndAMiddleTapDoesNot) {
    struct sCase {
        const char* name;
        int32_t x;
        int32_t centreAfter;
    };
    // The middle zone reaches one cell of 128 either side of x = 240, both ends included: 112 and
    // 368 do nothing, 111 and 369 scroll by one button.
    const std::vector<sCase> cases = {
        {"left edge", 111, 4},
        {"just inside the middle", 112, 5},
        {"the middle", 240, 5},
        {"the right edge of the middle", 368, 5},
        {"right edge", 369, 6},
    };
    cScrollableButtonSet& set = MakeCarousel(10);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An edge tap leaves the set one button off, so each case goes back to button 5 before it
        // starts.
        set.SetCentreButton(5);
        ASSERT_TRUE(Settle(set));
        ASSERT_EQ(set.GetCentreIndex(), 5);
        Tap(set, c.x);
        // The scroll waits: nine frames pass without velocity and the tenth starts it. A middle
        // tap has to stay still on the tenth as well.
        for (int32_t frame = 0; frame < 9; ++frame) {
            Frame(set);
            EXPECT_EQ(set.Momentum().VelocityX(), 0) << "frame " << frame;
        }
        Frame(set);
        if (c.centreAfter == 5) {
            EXPECT_EQ(set.Momentum().VelocityX(), 0);
        } else {
            EXPECT_NE(set.Momentum().VelocityX(), 0);
        }
        ASSERT_TRUE(Settle(set));
        EXPECT_EQ(set.GetCentreIndex(), c.centreAfter);
        // Cell middles lie at 64, 192, 320 and so on, so a remainder of 64 means a button sits
        // exactly in the centre.
        EXPECT_EQ(set.ScrollOffset().x % set.CellWidth(), 64) << "it snaps to a button";
    }
}

TEST_F(ButtonSetTest, ACarouselWithoutButtonsUpdatesLaysOutAndTakesTouchesWithoutACentre) {
    cScrollableButtonSet& set = MakeCarousel(0);
    // With no buttons there is no cell to divide by and no centre to point at, so every entry
    // point below must cope with a width of 0 and a null centre.
    EXPECT_EQ(set.CellWidth(), 0);
    EXPECT_EQ(set.GetCentreButton(), nullptr);
    EXPECT_EQ(set.GetCentreIndex(), -1);
    set.SetCentreButton(3);
    set.Layout();
    Tap(set, 20);
    GuiEvent drag(Gui::kGuiEventDrag, &set);
    drag.drag = {300, 100, 200, 100, 0, 0, 100};
    GuiEvent begin(Gui::kGuiEventTouchBegin, &set);
    set.OnTouchBegin(begin);
    set.OnDrag(drag);
    set.OnDragEnd(drag);
    GuiEvent pad(Gui::kGuiEventPadAccept, &set);
    cScrollableButtonSet::OnPadAccept(&pad);
    cScrollableButtonSet::OnPadRight(&pad);
    // The tap at x = 20 was on the left edge, and its scroll would start on the tenth frame; 30
    // frames go well past that.
    for (int32_t frame = 0; frame < 30; ++frame) Frame(set);
    EXPECT_EQ(set.GetCentreButton(), nullptr);
    EXPECT_EQ(set.Overscroll(), 0);
}

TEST_F(ButtonSetTest, OneButtonIsAlwaysTheCentreOneAndThePadAcceptClicksIt) {
    cScrollableButtonSet& set = MakeCarousel(1);
    ASSERT_TRUE(Settle(set));
    EXPECT_EQ(set.GetCentreIndex(), 0);
    ASSERT_NE(set.GetCentreButton(), nullptr);
    // Clicks from earlier tests may still be in the static list.
    sClicks.clear();
    GuiEvent pad(Gui::kGuiEventPadAccept, &set);
    cScrollableButtonSet::OnPadAccept(&pad);
    EXPECT_EQ(sClicks, (std::vector<int32_t>{0}));
}

TEST_F(ButtonSetTest, ButtonsPopInOverEightFramesAndOutAfterTheWaitThenHide) {
    cScrollableButtonSet& set = MakeCarousel(10);
    // StartPopIn has run, but alpha rises only with updates, so it is still 0 here.
    EXPECT_EQ(set.ButtonAlpha(), 0.0f) << "built hidden";
    for (int32_t frame = 0; frame < 9; ++frame) Frame(set);
    EXPECT_FALSE(set.IsPopIn());
    EXPECT_EQ(set.ButtonAlpha(), 1.0f);
    EXPECT_TRUE(set.GetCentreButton()->IsVisible());

    set.StartPopOut(false);
    EXPECT_TRUE(set.IsLocked()) << "no touches while the buttons go";
    int32_t frames = 0;
    // The cap of 40 keeps a pop-out that never ends from hanging the test; the frame count below
    // would then fail.
    while (set.IsPopOut() && frames < 40) {
        Frame(set);
        ++frames;
    }
    EXPECT_FALSE(set.IsPopOut());
    EXPECT_TRUE(set.IsHidden());
    // Six frames of waiting for the request, then four steps of a third.
    EXPECT_EQ(frames, 10);
}

TEST_F(ButtonSetTest, OnlyTheFiveButtonsAroundTheCentreAreShownOnTheTrack) {
    cScrollableButtonSet& set = MakeCarousel(10);
    struct sCase {
        int32_t centre;
        std::vector<int32_t> shown;
    };
    // The track starts at button 2 and ends with 0 and 1, without wrapping round. Button 2
    // therefore has no neighbours on its left and button 1 none on its right, while 9 shows two on
    // either side.
    const std::vector<sCase> cases = {
        {2, {2, 3, 4}},
        {5, {3, 4, 5, 6, 7}},
        {9, {7, 8, 9, 0, 1}},
        {1, {9, 0, 1}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.centre);
        set.SetCentreButton(c.centre);
        ASSERT_TRUE(Settle(set));
        ASSERT_EQ(set.GetCentreIndex(), c.centre);
        std::vector<int32_t> shown;
        for (int32_t i = 0; i < 10; ++i) {
            if (set.Button(i)->IsVisible()) shown.push_back(i);
        }
        // The loop above collects in index order, but the cases are written in track order (7, 8,
        // 9, 0, 1), so they are sorted before comparing.
        std::vector<int32_t> expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        const cDraggableButton& centre = *set.Button(c.centre);
        EXPECT_EQ(centre.GetScale(), 256) << "the centre button is full size";
        EXPECT_EQ(centre.Enabled(), 1u) << "and the only one that takes taps";
    }
}

TEST_F(ButtonSetTest, AdjustedFramesSitHigherAndLargerWithTurnedReflectionsOnTheSameArc) {
    cScrollableButtonSet& plain = MakeCarousel(10);
    cScrollableButtonSet& adjusted = MakeCarousel(10);
    adjusted.SetAdjustedFrames(true);
    for (cScrollableButtonSet* set : {&plain, &adjusted}) set->SetCentreButton(5);
    // A second layout gives the same picture: the factors apply to the arc's
    // scale, not to the last layout's.
    adjusted.Layout();
    adjusted.Layout();
    // Scales are whole numbers, so a factor such as 0.8 or 1.1 may land up to one unit away from
    // the exact product.
    const auto near = [](int32_t actual, double expected) { return std::abs(actual - expected) <= 1.0; };
    // The centre button and one neighbour on each side, so that the factors are checked off the
    // centre too.
    for (int32_t index : {5, 6, 4}) {
        SCOPED_TRACE(index);
        const cDraggableButton& a = *adjusted.Button(index);
        const cDraggableButton& p = *plain.Button(index);
        EXPECT_EQ(a.X(), p.X()) << "the arc is the same";
        EXPECT_EQ(a.Y(), p.Y());
        const cSprite& image = *a.GetSprite();
        EXPECT_EQ(image.offsetX, 0);
        EXPECT_EQ(image.offsetY, 8);
        EXPECT_TRUE(near(image.scaleX, p.GetSprite()->scaleX * 0.8)) << image.scaleX;
        for (const auto& [mine, theirs] : {std::pair{a.GetIconSprite(), p.GetIconSprite()},
                                           std::pair{a.GetDragSprite(), p.GetDragSprite()},
                                           std::pair{a.GetOverlaySprite(), p.GetOverlaySprite()}}) {
            ASSERT_NE(mine, nullptr);
            EXPECT_TRUE(near(mine->scaleX, theirs->scaleX * 1.1)) << mine->scaleX;
        }
        // Unlike the sprites above, reflections are measured against the fixed 256 and not against
        // the plain set: 256 * 0.6875 = 176 and 256 * 0.859 is about 220, the same for all three
        // buttons.
        for (const auto& [reflection, scale] : {std::pair{a.GetIconReflection(), 0.6875},
                                                std::pair{a.GetImageReflection(), 0.859}}) {
            ASSERT_NE(reflection, nullptr);
            EXPECT_EQ(reflection->offsetY, 20);
            EXPECT_TRUE(near(reflection->scaleX, 256 * scale)) << reflection->scaleX;
            EXPECT_TRUE(near(reflection->scaleY, 256 * scale)) << reflection->scaleY;
            EXPECT_EQ(reflection->rotation, 32768) << "half a turn";
        }
    }
}

// --- the replay row ---

TEST_F(ButtonSetTest, TheReplayRowNeverScrollsBeforeItsFirstButtonOrPastItsLast) {
    auto* row = new cScrollableButtonSetReplay(91, mRoot.get(), 100);
    ASSERT_NE(mRoot->AddOwnedChild(row), 0);
    ASSERT_TRUE(row->Init());
    for (int32_t i = 0; i < 5; ++i) ASSERT_NE(row->AddButton(kFrames, i, &Clicked, nullptr, 0), nullptr);
    // Buttons stand 158 apart and the first one rests at offset 0, so the fifth rests at 632.
    const int32_t last = 158 * 4;
    // Both bounds are checked on every frame, not just at rest, so a brief overshoot fails too;
    // this row has no rubber band.
    const auto frames = [&](int32_t n) {
        for (int32_t frame = 0; frame < n; ++frame) {
            AdvanceFrameCounter();
            TouchState().Update();
            row->Update();
            EXPECT_GE(row->ScrollOffset(), 0);
            EXPECT_LE(row->ScrollOffset(), last);
        }
    };
    // A drag that pulls the row right, before its first button.
    GuiEvent begin(Gui::kGuiEventTouchBegin, row);
    row->OnTouchBegin(begin);
    // The finger travels from 0 to 360 in steps of 40, and the offset must hold at 0 during the
    // drag itself, before any update runs.
    for (int16_t x = 0; x < 400; x += 40) {
        GuiEvent drag(Gui::kGuiEventDrag, row);
        drag.drag = {0, 300, x, 300, 0, 0, x};
        row->OnDrag(drag);
        EXPECT_EQ(row->ScrollOffset(), 0);
    }
    frames(40);
    EXPECT_EQ(row->GetCentreIndex(), 0);

    // A hard fling to the right, and the pad pressing on at the end.
    row->Momentum().SetVelocityValue(4096 * 400, 0);
    frames(60);
    EXPECT_EQ(row->ScrollOffset(), last);
    EXPECT_EQ(row->GetCentreIndex(), 4);
    GuiEvent pad(Gui::kGuiEventPadUp + 3, row);
    cScrollableButtonSetReplay::OnPadRight(&pad);
    frames(60);
    EXPECT_EQ(row->ScrollOffset(), last);

    // Indices outside 0 to 4 are clamped to the nearest end, and the offset jumps there at once,
    // with no frames run in between.
    row->SetCentreButton(-3);
    EXPECT_EQ(row->ScrollOffset(), 0);
    row->SetCentreButton(12);
    EXPECT_EQ(row->ScrollOffset(), last);
}

}  // namespace
