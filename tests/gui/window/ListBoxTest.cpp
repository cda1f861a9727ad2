// The list box stepped frame by frame: scrolling to its bounds, flicks, the
// pad, the automatic scroll, rows going, and row texts that exist only
// inside the visibility window.
#include "gui/window/ListBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/Pool.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "gui/controls/GameControllerState.h"
#include "gui/pda/TaskBar.h"
#include "tests/engine/renderer/GridFontTest.h"
#include "tests/engine/renderer/SpriteSetTestSupport.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using namespace window_test;
using Gui::cListBox;
using Gui::cListBoxItem;
using Gui::GuiEvent;

// The box is 5 rows of 42 pixels, so 210 pixels high. A list of n rows therefore has 210 - 42n
// pixels of free space: 0 for 5 rows, -630 for 20 rows. The bounds checked below follow from this.
constexpr int32_t kListX = 100;
constexpr int32_t kListY = 100;
constexpr int32_t kRowHeight = 42;
constexpr int32_t kVisibleRows = 5;
constexpr int32_t kListHeight = kRowHeight * kVisibleRows;
constexpr uint16_t kTexture = 10;
constexpr int32_t kUpArrowFrame = 21;
constexpr int32_t kDownArrowFrame = 22;

// Forty frames as the PDA set holds them, the arrows among them.
std::vector<uint8_t> PdaSetBytes() {
    // Both arrow frame numbers, 21 and 22, have to stay below this count of 40, since CreateArrows
    // picks them from this set.
    std::vector<sSpriteFileFrame> frames;
    for (uint16_t i = 0; i < 40; ++i) frames.push_back({0, 0, i, 0, 4, 4, 15, 15});
    return SpriteSetFileBytes(40, frames);
}

// The callbacks are plain function pointers and can carry no test state, so they write to this
// global log. SetUp empties it, or calls from an earlier test would show up in the next one.
struct sHandlerLog {
    std::vector<std::pair<uint32_t, uint32_t>> calls;  // (slot, event code)
};
sHandlerLog gHandlers;

// Slot 0 stands for the click handler and slot 1 for the press handler, so the log tells which of
// a row's two callbacks ran as well as the event code it was given.
void OnRowClick(GuiEvent* event) { gHandlers.calls.emplace_back(0, event->code); }
void OnRowPress(GuiEvent* event) { gHandlers.calls.emplace_back(1, event->code); }

// Runs a list against a packaged PDA sprite set and feeds it events by calling its handlers
// directly. The root only owns the list here: nothing dispatches its slots or updates it, so a
// test controls exactly which event comes before which frame.
class ListBoxTest : public SpriteSetPackageTest {
protected:
    void SetUp() override {
        SetUpPackage({kTexture}, {kTexture});
        // A fatal failure in SetUpPackage only leaves that function, so it has to be asked for
        // here before the package is used.
        if (HasFatalFailure()) return;
        WriteArchive({{Gui::cTaskBar::kPdaSetName, PdaSetBytes()}});
        // The load is only requested here and is completed by the flush on the next line. The
        // archive must already be written, and the set must be in before MakeList creates arrows
        // from it.
        TaskBar().LoadPdaSprites(true);
        mPackage->Flush();
        ASSERT_TRUE(TaskBar().IsPdaSpriteSetLoaded());
        CreateSpritePool();
        mRoot.reset(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 8, true));
        ASSERT_TRUE(mRoot->Init());
        GetGameControllerState().inUse = 0;
        gHandlers = {};
    }
    void TearDown() override {
        // The root goes first because it owns the list, and with it the rows, arrows and
        // highlight. The sprite and heap counts below only balance after that, and the sprite set
        // is released once no window uses it.
        mRoot.reset();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "every row, arrow and highlight sprite went";
        mScope.ExpectGuiHeapBack();
        GetGameControllerState().inUse = 0;
        TaskBar().LoadPdaSprites(false);
        SpriteSetPackageTest::TearDown();
    }

    // Adds a list with the given number of rows to the root, which owns it; the reference stays
    // good until the list is removed or the root goes. The arrows are made after the rows, so a
    // list filled to its capacity shows that they take none of the row places.
    cListBox& MakeList(int32_t rows, uint8_t capacity = 150) {
        auto* list = new cListBox(90, mRoot.get(), kListX, kListY, 300, kListHeight, kVisibleRows, kRowHeight,
                                  capacity, nullptr, 0, 0, 0);
        EXPECT_NE(mRoot->AddOwnedChild(list), 0);
        EXPECT_TRUE(list->Init());
        for (int32_t i = 0; i < rows; ++i) EXPECT_NE(AddRow(*list), nullptr);
        list->CreateArrows(kUpArrowFrame, kDownArrowFrame);
        return *list;
    }
    // Every row gets a click handler and no press handler. The result is null when the list is
    // full, which is why MakeList checks each row itself.
    static cListBoxItem* AddRow(cListBox& list) {
        return list.AddItem(nullptr, &OnRowClick, Gui::kGuiEventClick, 1, 7, 200, kRowHeight, 0);
    }

    // One game frame of the list on its own.
    static void Frame(cListBox& list, int32_t frames = 1) {
        // The frame counter and the touch state move on before the list updates, so the list sees
        // this frame's touches. Events are not dispatched here.
        for (int32_t i = 0; i < frames; ++i) {
            AdvanceFrameCounter();
            TouchState().Update();
            list.Update();
        }
    }
    // Frames until the list stands still (at most limit).
    static void Settle(cListBox& list, int32_t limit = 300) {
        for (int32_t i = 0; i < limit; ++i) {
            Frame(list);
            if (list.Momentum().VelocityY() == 0 && list.ScrollDelta() == 0) return;
        }
        ADD_FAILURE() << "the list never came to rest";
    }
    static bool Shown(const Gui::cWnd* window) { return window != nullptr && window->IsVisible(); }

    // A touch down at local y and a drag by dy in one frame.
    static void Drag(cListBox& list, int32_t localY, int32_t dy) {
        GuiEvent begin(Gui::kGuiEventTouchBegin, &list);
        begin.begin = {50, static_cast<int16_t>(localY)};
        list.OnTouchBegin(begin);
        GuiEvent drag(Gui::kGuiEventDrag, &list);
        drag.drag = {150, static_cast<int16_t>(kListY + localY), 150, static_cast<int16_t>(kListY + localY + dy),
                     0, 0, 0};
        list.OnDrag(drag);
    }
    static void EndDrag(cListBox& list) {
        GuiEvent end(Gui::kGuiEventDragEnd, &list);
        list.OnDragEnd(end);
    }

    cWindowTestScope mScope;
    std::unique_ptr<Gui::cContainerWnd> mRoot;
};

TEST_F(ListBoxTest, AListWhoseRowsFitNeverScrollsAndShowsNoArrows) {
    // Five rows fill the 210 pixels exactly, which makes the free space 0: the largest list that
    // still must not scroll.
    cListBox& list = MakeList(kVisibleRows);
    ASSERT_NE(list.UpArrow(), nullptr);
    ASSERT_NE(list.DownArrow(), nullptr);
    // A drag, a momentum and a direct ScrollTo are tried one after the other, as each is a
    // separate way to move the offset. Sixty frames give any leftover movement time to show.
    Drag(list, 100, -30);
    EndDrag(list);
    list.Momentum().SetVelocityValue(0, -40 * 4096);
    list.ScrollTo(-200);
    Frame(list, 60);
    EXPECT_EQ(list.ScrollOffset(), 0);
    EXPECT_EQ(list.GetItem(0)->Y(), 0) << "the rows stay where they were laid out";
    EXPECT_FALSE(Shown(list.UpArrow()));
    EXPECT_FALSE(Shown(list.DownArrow()));
}

TEST_F(ListBoxTest, ScrollingStopsExactlyAtTheFreeSpaceAndAtTheTopAndTheMomentumEndsThere) {
    cListBox& list = MakeList(20);
    // 210 - 840 = -630. Offsets run from 0 at the top down to this negative value at the bottom,
    // so "further down" means smaller.
    const int32_t freeSpace = kListHeight - 20 * kRowHeight;
    ASSERT_EQ(list.GetFreeSpace(), freeSpace);
    Frame(list, 30);
    EXPECT_FALSE(Shown(list.UpArrow())) << "at the top only the down arrow shows";
    EXPECT_TRUE(Shown(list.DownArrow()));

    struct sCase {
        const char* name;
        int32_t velocity;
        int32_t bound;
    };
    // Both cases use the same list, and the second starts where the first ended, so their order
    // matters. Velocities are in 1/4096 pixel a frame: 120 * 4096 is 120 pixels. As 630 is no
    // multiple of 120, an unclamped step would overshoot the bound.
    for (const sCase& c : {sCase{"to the bottom", -120 * 4096, freeSpace}, sCase{"back to the top", 120 * 4096, 0}}) {
        SCOPED_TRACE(c.name);
        list.Momentum().SetVelocityValue(0, c.velocity);
        int32_t frames = 0;
        // The bounds are checked on every frame, since an overshoot that is corrected a frame
        // later would not show in the final offset. The limit of 200 keeps a list that never
        // arrives from hanging the test.
        while (list.ScrollOffset() != c.bound && frames < 200) {
            Frame(list);
            ++frames;
            EXPECT_LE(list.ScrollOffset(), 0);
            EXPECT_GE(list.ScrollOffset(), freeSpace);
        }
        EXPECT_EQ(list.ScrollOffset(), c.bound);
        // Three more frames show that the list does not bounce off or creep past the bound once it
        // has reached it.
        Frame(list, 3);
        EXPECT_EQ(list.Momentum().VelocityY(), 0) << "the momentum ends at the bound";
        EXPECT_EQ(list.ScrollOffset(), c.bound);
        EXPECT_EQ(list.GetItem(0)->Y(), c.bound) << "row 0 moved with the offset";
    }
    list.ScrollTo(-10000);
    EXPECT_EQ(list.ScrollOffset(), freeSpace) << "ScrollTo goes no further than the free space";
    Frame(list, 30);
    EXPECT_TRUE(Shown(list.UpArrow())) << "at the bottom only the up arrow shows";
    EXPECT_FALSE(Shown(list.DownArrow()));
}

TEST_F(ListBoxTest, AddItemOnAFullListAnswersNullAndChangesNothing) {
    // Capacity and row count are both 3, so the very next row is one too many. The child count and
    // the content height are taken first to show that the refused row leaves nothing behind.
    cListBox& list = MakeList(3, 3);
    const uint8_t children = list.UsedCount();
    const int32_t height = list.ContentHeight();
    EXPECT_EQ(AddRow(list), nullptr);
    EXPECT_EQ(list.ItemCount(), 3);
    EXPECT_EQ(list.UsedCount(), children);
    EXPECT_EQ(list.ContentHeight(), height);
    EXPECT_NE(list.UpArrow(), nullptr) << "a full list still has its arrows";
}

TEST_F(ListBoxTest, AFlickOf15PixelsAFrameOnAListThatScrollsPlaysSound863) {
    struct sCase {
        const char* name;
        int32_t rows;
        int32_t dy;
        bool heard;
    };
    // The sound needs a delta of at least 15 pixels in either direction, so 14 and 15 are tried
    // both ways. The last case has the speed but only 5 rows, and a list that cannot scroll stays
    // silent.
    const sCase cases[] = {
        {"15 down", 20, 15, true},    {"15 up", 20, -15, true},      {"14 down", 20, 14, false},
        {"14 up", 20, -14, false},    {"a list that fits", 5, 15, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cListBox& list = MakeList(c.rows);
        // The counter runs on across the cases, so only its difference tells whether this flick
        // played a sound.
        const uint32_t before = SoundEffectCount();
        Drag(list, 100, c.dy);
        EXPECT_EQ(list.ScrollDelta(), c.dy);
        EndDrag(list);
        EXPECT_EQ(SoundEffectCount() - before, c.heard ? 1u : 0u);
        if (c.heard) {
            EXPECT_EQ(LastSoundEffect().soundId, 863);
            EXPECT_EQ(LastSoundEffect().volume, 16);
        }
        EXPECT_EQ(list.ScrollDelta(), 0) << "the drag's delta goes to the momentum";
        // Each case makes its own list with the same id, so this one is taken out before the next
        // is added.
        mRoot->RemoveChild(&list);
    }
}

TEST_F(ListBoxTest, PadStepsKeepTheRepeatDelayAndStopAtBothEnds) {
    cListBox& list = MakeList(3);
    list.mHighlightOn = 1;
    // The pad's down code is the one directly after its up code.
    GuiEvent down(Gui::kGuiEventPadUp + 1, &list);
    GuiEvent up(Gui::kGuiEventPadUp, &list);
    cListBox::OnPadDown(&down);
    EXPECT_EQ(list.GetSelectedIndex(), 0) << "with no selection down selects row 0";
    cListBox::OnPadDown(&down);
    EXPECT_EQ(list.GetSelectedIndex(), 0) << "the repeat delay holds the next step";
    // The delay is 8 frames. The press refused after 7 of them must not start it anew, or the
    // press one frame later would be refused as well.
    Frame(list, 7);
    cListBox::OnPadDown(&down);
    EXPECT_EQ(list.GetSelectedIndex(), 0) << "7 frames are not enough";
    Frame(list);
    cListBox::OnPadDown(&down);
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    Frame(list, 8);
    cListBox::OnPadDown(&down);
    ASSERT_EQ(list.GetSelectedIndex(), 2);
    Frame(list, 8);
    cListBox::OnPadDown(&down);
    EXPECT_EQ(list.GetSelectedIndex(), 2) << "down on the last row does nothing";
    EXPECT_EQ(list.PadRepeat(), 0) << "and starts no delay";

    // No frame runs between the refused step down and this step up. It works at once only because
    // a step that goes nowhere starts no delay.
    cListBox::OnPadUp(&up);
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    cListBox::OnPadUp(&up);
    EXPECT_EQ(list.GetSelectedIndex(), 1) << "up keeps the delay too";
    Frame(list, 8);
    cListBox::OnPadUp(&up);
    ASSERT_EQ(list.GetSelectedIndex(), 0);
    Frame(list, 8);
    cListBox::OnPadUp(&up);
    EXPECT_EQ(list.GetSelectedIndex(), 0) << "up on row 0 does nothing";
    EXPECT_EQ(list.ScrollOffset(), 0);
}

TEST_F(ListBoxTest, PadAcceptCallsThePressHandlerElseTheClickHandlerWithACode12Event) {
    cListBox& list = MakeList(2);
    // Row 0 keeps only its click handler while row 1 now has both, so row 1 shows that the press
    // handler takes precedence and that the click handler is not called as well.
    list.GetItem(1)->SetCallback(Gui::kGuiEventPress, &OnRowPress);
    GuiEvent accept(Gui::kGuiEventPadAccept, &list);
    cListBox::OnPadAccept(&accept);
    EXPECT_TRUE(gHandlers.calls.empty()) << "nothing is selected";
    list.SelectIndex(0);
    cListBox::OnPadAccept(&accept);
    list.SelectIndex(1);
    cListBox::OnPadAccept(&accept);
    // With the lock set, the fourth accept must call nothing although row 1 is still selected. The
    // log therefore ends at two calls: one from row 0 and one from row 1.
    list.mPadActionLocked = 1;
    cListBox::OnPadAccept(&accept);
    using tCall = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(gHandlers.calls, (std::vector<tCall>{{0, 12}, {1, 12}}));
}

TEST_F(ListBoxTest, AfterMoreThan100IdleFramesABounceListMovesAPixelEverySixFramesUntilATouch) {
    cListBox& list = MakeList(20);
    list.mAutoScrollEnabled = 1;
    list.mBounceMode = 1;
    list.SelectIndex(2);
    // Exactly 100 idle frames are still too few. The selection survives them and is dropped only
    // when the scroll starts on the next frame.
    Frame(list, 100);
    EXPECT_FALSE(list.IsAutoScrolling());
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    Frame(list);
    EXPECT_TRUE(list.IsAutoScrolling()) << "the 101st idle frame starts it";
    EXPECT_EQ(list.GetSelectedIndex(), cListBox::kNoSelection);
    // The first frame after the start moves a pixel at once and the offset then holds for six
    // frames, so 18 frames give three steps and end at -3.
    std::vector<int32_t> offsets;
    for (int32_t i = 0; i < 18; ++i) {
        Frame(list);
        offsets.push_back(list.ScrollOffset());
    }
    EXPECT_EQ(offsets, (std::vector<int32_t>{-1, -1, -1, -1, -1, -1, -2, -2, -2, -2, -2, -2, -3, -3, -3, -3, -3, -3}));

    GuiEvent begin(Gui::kGuiEventTouchBegin, &list);
    begin.begin = {10, 10};
    list.OnTouchBegin(begin);
    EXPECT_FALSE(list.IsAutoScrolling());
    // Thirty frames are enough for five more steps had the scroll gone on, but too few for the
    // idle count to pass 100 and start it again.
    Frame(list, 30);
    EXPECT_EQ(list.ScrollOffset(), -3) << "a touch stops it";
}

// A pad step during the automatic scroll only stops it; the next step after
// the repeat delay moves the selection again.
TEST_F(ListBoxTest, APadStepStopsTheAutomaticScrollAndDoesNothingElse) {
    cListBox& list = MakeList(20);
    list.mHighlightOn = 1;
    list.mAutoScrollEnabled = 1;
    list.mBounceMode = 1;
    Frame(list, 101);
    ASSERT_TRUE(list.IsAutoScrolling());
    // At a pixel every six frames, eight frames are enough for the list to have left the top, so
    // standing still afterwards can be told from never having moved.
    Frame(list, 8);
    const int32_t offset = list.ScrollOffset();
    ASSERT_LT(offset, 0);
    GuiEvent down(Gui::kGuiEventPadUp + 1, &list);
    cListBox::OnPadDown(&down);
    EXPECT_FALSE(list.IsAutoScrolling());
    EXPECT_EQ(list.GetSelectedIndex(), cListBox::kNoSelection) << "the press selects nothing";
    EXPECT_EQ(list.PadRepeat(), cListBox::kPadRepeatFrames);
    // The press also puts the idle count back to 0. Without that the scroll would start again on
    // the next frame, and the 30 frames below would move the list.
    EXPECT_EQ(list.IdleFrames(), 0);
    Frame(list, 30);
    EXPECT_EQ(list.ScrollOffset(), offset) << "the list stands still";
    EXPECT_TRUE(list.mAutoScrollEnabled != 0) << "and drifts again once left alone";
}

TEST_F(ListBoxTest, IndexesAtOrBeyondTheRowCountDoNothingAndRemovingTheSelectedRowClearsTheSelection) {
    cListBox& list = MakeList(4);
    list.SelectIndex(1);
    // With 4 rows, 4 is the first index past the end. Removing and getting ignore such an index
    // and leave the selection alone, unlike SelectIndex further down, which clears it.
    for (int32_t index : {4, 5, 200, -1}) {
        SCOPED_TRACE(index);
        list.RemoveItem(index, false);
        EXPECT_EQ(list.ItemCount(), 4);
        EXPECT_EQ(list.GetItem(index), nullptr);
    }
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    list.SelectIndex(4);
    EXPECT_EQ(list.GetSelectedIndex(), cListBox::kNoSelection) << "selecting past the end clears the selection";
    EXPECT_EQ(list.GetSelectedItem(), nullptr);

    // The row is held by pointer because its index changes: removing row 0 turns index 3 into 2
    // and its y from 126 into 84. The selection has to follow the row and not the number.
    cListBoxItem* last = list.GetItem(3);
    list.SelectIndex(3);
    list.RemoveItem(0, false);
    EXPECT_EQ(list.GetSelectedItem(), last);
    EXPECT_EQ(list.GetSelectedIndex(), 2) << "the selected row keeps its selection under its new index";
    EXPECT_EQ(last->Y(), 2 * kRowHeight) << "the later rows move up a step";

    list.RemoveItem(2, false);
    EXPECT_EQ(list.GetSelectedIndex(), cListBox::kNoSelection);
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
    EXPECT_EQ(list.ItemCount(), 2);
}

TEST_F(ListBoxTest, AnAnimatedRemovalSlidesTheLaterRowsAwayAndThenUpAStep) {
    cListBox& list = MakeList(4);
    cListBoxItem* third = list.GetItem(2);
    static constexpr sSpriteFrame kMark = {0, 0, 0, 0, 0, 0, 8, 8};
    // The mark makes the slide visible. During the animation the row's own position stays put and
    // only the offsets of its sprites change, so the test reads them from this sprite.
    cSprite* mark = third->AddSprite(&kMark, 0, 0, 4, 4, 256);
    ASSERT_NE(mark, nullptr);
    list.RemoveItem(1, true);
    EXPECT_EQ(list.AnimState(), cListBox::kRemoval);
    EXPECT_EQ(third->Y(), 2 * kRowHeight) << "the rows move only at the end";
    Frame(list);
    // A counter starts at 3 and drops by 56 a frame, and the offset is -counter - 1024. After one
    // frame the counter is -53 and the offset -971; after 13 frames they are -725 and -299.
    EXPECT_EQ(mark->offsetX, -(3 - 56) - 1024) << "the later rows start far off to the left";
    // The row still lies at y 84 while its sprites are drawn 42 pixels higher. When the row itself
    // moves up at the end, the offset returns to 0 in the same step and nothing jumps on screen.
    EXPECT_EQ(mark->offsetY, -kRowHeight) << "a step up, where they end";
    int32_t frames = 1;
    while (list.AnimState() != cListBox::kIdle && frames < 40) {
        Frame(list);
        ++frames;
        if (list.AnimState() == cListBox::kRemoval && frames == 13) {
            EXPECT_EQ(mark->offsetX, -(3 - 56 * 13) - 1024) << "sliding in";
        }
    }
    EXPECT_EQ(mark->offsetX, 0);
    EXPECT_EQ(mark->offsetY, 0);
    EXPECT_EQ(list.AnimState(), cListBox::kIdle);
    // Thirteen steps give 3 - 728 = -725, still short of -768. The fourteenth gives -781 and
    // passes it, and the state reads idle one frame later.
    EXPECT_EQ(frames, 15) << "14 steps of 56 from 3 reach -768, idle the frame after";
    EXPECT_EQ(third->Y(), kRowHeight);
}

// A drag that leaves the list while the finger is still down turns into a
// flick; once the finger is lifted outside, the momentum it gave goes on.
TEST_F(ListBoxTest, ADragLeavingTheListFlicksButAFingerLiftedOutsideKeepsItsMomentum) {
    cListBox& list = MakeList(20);
    // This puts a real finger in the touch state, which the list's update reads by itself. Drag
    // only hands over the events, so both are needed to have a drag under way with a finger down.
    Press(7, 150, kListY + 100);
    Step();
    Drag(list, 100, -12);
    // The list ends at y 310 and the finger goes to 350. No drag event reports this: the list has
    // to find it out from the touch state in its next update.
    Move(7, 150, kListY + kListHeight + 40);
    Step();
    Frame(list);
    EXPECT_EQ(list.Momentum().VelocityY(), -12 * 4096) << "outside the list the drag became a flick";

    Lift(7, 150, kListY + kListHeight + 40);
    Step();
    EndDrag(list);
    ASSERT_EQ(TouchState().DownCount(), 0u);
    // The finger was last seen outside the list, but it is no longer down, so the update must not
    // treat this as another drag leaving the list and replace the velocity. Four frames at about
    // 20 pixels stay far from the bound at -630, so the offset can fall on each of them.
    list.Momentum().SetVelocityValue(0, -20 * 4096);
    int32_t last = list.ScrollOffset();
    for (int32_t i = 0; i < 4; ++i) {
        Frame(list);
        EXPECT_LT(list.ScrollOffset(), last) << "frame " << i;
        last = list.ScrollOffset();
    }
}

// A tall extra sprite widens the visibility window of its own row only.
TEST_F(ListBoxTest, OnlyTheRowWithATallExtraSpriteStaysShownFiveStepsOut) {
    cListBox& list = MakeList(20);
    static constexpr sSpriteFrame kTall = {0, 0, 0, 0, 0, 0, 8, 100};
    ASSERT_NE(list.GetItem(1)->AddSprite(&kTall, 0, 0, 0, 0, 256), nullptr);
    ASSERT_GT(list.GetItem(1)->TallestExtra(), kRowHeight);
    // Scrolling by 210 pixels puts row 1 at -168, row 2 at -126 and row 3 at -84. Row 3 lies
    // exactly on a plain row's margin of 84 and is still shown, so the limit is inclusive. No
    // frame is needed: ScrollTo applies the window itself.
    list.ScrollTo(-5 * kRowHeight);
    ASSERT_EQ(list.GetItem(1)->Y(), -4 * kRowHeight);
    ASSERT_EQ(list.GetItem(2)->Y(), -3 * kRowHeight);
    EXPECT_TRUE(list.GetItem(1)->IsVisible()) << "four steps up, inside its five-step margin";
    EXPECT_FALSE(list.GetItem(2)->IsVisible()) << "three steps up is beyond a plain row's two";
    EXPECT_EQ(list.GetItem(2)->Enabled(), 0u);
    EXPECT_TRUE(list.GetItem(3)->IsVisible()) << "two steps up is still inside";
}

// However the owner starts the slide, every row ends at home with its
// sprites on screen, and the arriving rows' pop never turns a scale
// negative (which would draw them mirrored).
TEST_F(ListBoxTest, TheIntroEndsWithEveryRowHomeAndItsSpritesAtTheirOwnScale) {
    static constexpr sSpriteFrame kMark = {0, 0, 0, 0, 0, 0, 8, 8};
    // The start value differs, yet the end state must be the same for each of them.
    for (int32_t start : {0, 8, 5}) {
        SCOPED_TRACE(start);
        cListBox& list = MakeList(4);
        std::vector<cSprite*> marks;
        for (int32_t i = 0; i < 4; ++i) marks.push_back(list.GetItem(i)->AddSprite(&kMark, 0, 0, 4, 4, 256));
        list.StartIntro(start);
        int32_t frames = 0;
        // Both extremes begin at 256, the scale the marks were added with. A slide that never
        // changed a scale would leave the largest at 256 and fail the check for the pop.
        int32_t smallest = 256;
        int32_t largest = 256;
        while (list.AnimState() == cListBox::kIntro && frames < 100) {
            Frame(list);
            ++frames;
            // The scales are sampled on every frame because the pop is over by the end, when the
            // marks must be back at 256.
            for (const cSprite* mark : marks) {
                smallest = std::min<int32_t>(smallest, mark->scaleX);
                largest = std::max<int32_t>(largest, mark->scaleX);
            }
        }
        EXPECT_EQ(list.AnimState(), cListBox::kIdle);
        EXPECT_GT(smallest, 0) << "no sprite is mirrored on its way in";
        EXPECT_GT(largest, 256) << "an arriving row pops up a little";
        for (int32_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list.GetItem(i)->X(), 0);
            EXPECT_EQ(marks[static_cast<size_t>(i)]->offsetX, 0) << "its sprites are back on screen";
            EXPECT_EQ(marks[static_cast<size_t>(i)]->scaleX, 256);
        }
        mRoot->RemoveChild(&list);
    }
}

// --- row texts and the sprite pool ---

class ListBoxTextTest : public GridFontTest {
protected:
    static inline const font_test::tText kTextUnits = u"AB";
    void SetUp() override {
        GridFontTest::SetUp();
        if (HasFatalFailure()) return;
        CreateSpritePool();
        CreatePrintingTextPool();
        Init2DHeap(k2DHeapSize);
        mRoot.reset(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 4, true));
        ASSERT_TRUE(mRoot->Init());
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the windows and their texts go before the 2D
        // heap, and the font goes last.
        mRoot.reset();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
        Shutdown2DHeap();
        GridFontTest::TearDown();
    }
    cWindowTestScope mScope;
    std::unique_ptr<Gui::cContainerWnd> mRoot;
};

TEST_F(ListBoxTextTest, RowsAddedToAHiddenListStayHiddenWithoutTextsUntilItShows) {
    auto* list = new cListBox(90, mRoot.get(), kListX, kListY, 300, kListHeight, kVisibleRows, kRowHeight, 8,
                              nullptr, 0, 0, 0);
    ASSERT_NE(mRoot->AddOwnedChild(list), 0);
    ASSERT_TRUE(list->Init());
    // The list is hidden before a row is added, so each row has to take its visibility from the
    // list's state at that moment.
    list->ShowItems(false, false);
    const uint16_t* text = font_test::Units(kTextUnits);
    for (int32_t i = 0; i < 3; ++i) ASSERT_NE(list->AddItem(text, nullptr, 0, 1, 7, 100, kRowHeight, 0), nullptr);
    EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "no row text while the list is hidden";
    for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(list->GetItem(i)->IsVisible()) << i;
    list->ShowItems(true, false);
    EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize - 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(list->GetItem(i)->IsVisible()) << i;
        EXPECT_NE(list->GetItem(i)->TextSprite(), nullptr) << i;
    }
}

TEST_F(ListBoxTextTest, ARowsOwnTextScaleHoldsEachTimeItsTextIsMade) {
    auto* list = new cListBox(90, mRoot.get(), kListX, kListY, 300, kListHeight, kVisibleRows, kRowHeight, 8,
                              nullptr, 0, 0, 0);
    ASSERT_NE(mRoot->AddOwnedChild(list), 0);
    ASSERT_TRUE(list->Init());
    const uint16_t* text = font_test::Units(kTextUnits);
    cListBoxItem* plain = list->AddItem(text, nullptr, 0, 1, 7, 100, kRowHeight, 0);
    cListBoxItem* scaled = list->AddItem(text, nullptr, 0, 1, 7, 100, kRowHeight, 0);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(scaled, nullptr);
    // The row already has its text at this point. Hiding it drops that text and showing it makes a
    // new one, which is where the row's own scale is applied.
    scaled->SetRowTextScale(0.5f);
    // Measures the first glyph from the text block behind the row's sprite. The row must have its
    // text at that moment, since the sprite pointer is null while it is hidden.
    const auto glyphWidth = [](const cListBoxItem& row) {
        const auto* block = static_cast<const cTextBlock*>(row.TextSprite()->source);
        return block->glyphs.vertices[2].x - block->glyphs.vertices[0].x;
    };
    // Hidden and shown again, as a row that scrolls out and back.
    for (cListBoxItem* row : {plain, scaled}) {
        row->SetVisible(false);
        EXPECT_EQ(row->TextSprite(), nullptr);
        row->SetVisible(true);
        ASSERT_NE(row->TextSprite(), nullptr);
    }
    // The expected width is rounded to the nearest whole pixel: a plain width of 9 gives 4.5 + 0.5
    // = 5.
    EXPECT_EQ(glyphWidth(*scaled), static_cast<int32_t>(static_cast<float>(glyphWidth(*plain)) * 0.5f + 0.5f))
        << "half the width at half the scale";
    EXPECT_EQ(TextState().scale, 1.0f) << "the scale in force is put back";
    // A scale in force when the text is made does not reach a row with its own.
    SetTextScale(0.5f);
    // A row scale of exactly 1 counts as the row's own scale too. If it were taken for "none set",
    // the 0.5 in force would reach the text and halve its width.
    scaled->SetRowTextScale(1.0f);
    scaled->SetVisible(false);
    scaled->SetVisible(true);
    SetTextScale(1.0f);
    EXPECT_EQ(glyphWidth(*scaled), glyphWidth(*plain));
}

TEST_F(ListBoxTextTest, A150RowListHoldsTextSpritesOnlyInsideItsVisibilityWindowAndTheyFollowTheScroll) {
    auto* list = new cListBox(90, mRoot.get(), kListX, kListY, 300, kListHeight, kVisibleRows, kRowHeight, 150,
                              nullptr, 0, 0, 0);
    ASSERT_NE(mRoot->AddOwnedChild(list), 0);
    ASSERT_TRUE(list->Init());
    const uint16_t* text = font_test::Units(kTextUnits);
    for (int32_t i = 0; i < 150; ++i) {
        ASSERT_NE(list->AddItem(text, nullptr, 0, 1, 7, 100, kRowHeight, 0), nullptr) << i;
    }
    // Adding rows shows only rows 0 to 5, so 6 sprites are taken. The full window with its margins
    // applies from the first scroll on.
    EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize - (kVisibleRows + 1))
        << "rows 0 to visibleRows are made shown";

    // Two steps of margin above and below the list.
    const int32_t margin = 2 * kRowHeight;
    // Compares every row with the window computed here from its y, from -84 to 294 inclusive. That
    // span holds at most 10 rows, when one lies exactly on each edge, hence the limit on the
    // texts.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        int32_t texts = 0;
        for (int32_t i = 0; i < list->ItemCount(); ++i) {
            const cListBoxItem* row = list->GetItem(i);
            const bool inside = row->Y() >= -margin && row->Y() <= kListHeight + margin;
            EXPECT_EQ(row->TextSprite() != nullptr, inside) << "row " << i << " at " << row->Y();
            EXPECT_EQ(row->Enabled() != 0, inside) << "row " << i;
            if (row->TextSprite() != nullptr) {
                ++texts;
                const int32_t top = row->GetAbsolutePosition().y;
                EXPECT_GE(row->TextSprite()->y, top) << "the text sits on its row";
                EXPECT_LT(row->TextSprite()->y, top + kRowHeight);
            }
        }
        EXPECT_LE(texts, 10);
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize - texts) << "only those texts hold sprites";
    };
    // The offset does not change, yet the window is applied: rows 0 to 7 now have texts, where
    // adding them had shown only 0 to 5.
    list->ScrollTo(0);
    check("at the top");
    // The extra 5 pixels put the rows off the step grid: at offset -2945 the window holds rows 69
    // to 77, nine in all, with none on an edge.
    list->ScrollTo(-kRowHeight * 70 - 5);
    check("in the middle");
    list->ScrollTo(-100000);
    EXPECT_EQ(list->ScrollOffset(), list->GetFreeSpace());
    check("at the bottom");
    list->ShowItems(false, false);
    EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "a hidden list holds no row texts";
    const int32_t bottom = list->ScrollOffset();
    // The list keeps scrolling while hidden, here up from the bottom at 20 pixels a frame. Rows
    // enter the window on the way but must take no sprite until the list is shown.
    list->Momentum().SetVelocityValue(0, 20 * 4096);
    for (int32_t i = 0; i < 10; ++i) {
        AdvanceFrameCounter();
        list->Update();
    }
    EXPECT_GT(list->ScrollOffset(), bottom);
    EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "nor does its scrolling make any";
    list->ShowItems(true, false);
    check("shown again");
    // The list is put at the top first, so the strong upward momentum pushes against the bound at
    // 0. After 200 frames the rows with texts must still be exactly those in the window.
    list->ScrollTo(0);
    list->Momentum().SetVelocityValue(0, 60 * 4096);
    for (int32_t i = 0; i < 200; ++i) {
        AdvanceFrameCounter();
        list->Update();
    }
    check("after a fling back up");
}

}  // namespace
