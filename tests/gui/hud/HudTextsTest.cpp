// The objective and help texts: the box's state machine over its queue,
// in-place follow-ups, untimed entries, kept entries, help texts to the
// front and refreshed, dismissal with and without a callback, the box's
// pieces and placement; and the layout over them: stacking, mode changes
// and taps.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/PromptText.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/DynamicHudElement.h"
#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HelpTextBox.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/ObjectiveText.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "platform/base/EnginePlatform.h"
#include "tests/gui/hud/HudTextFixture.h"

namespace {

using Gui::cHelpText_DynamicHudElement;
using Gui::cObjectiveText;
using Gui::HELP_TEXT_PARAMS;
using hud_text_test::Text;
using hud_text_test::Units;

// The objective text with its openings counted.
class cCountingObjective final : public cObjectiveText {
public:
    // Both counters rise before the call goes on to the base class, so the box behaves as usual
    // while a test can tell a text swapped in place (no new opening) from a box that shut and
    // opened again.
    int32_t shows = 0;
    int32_t hides = 0;

protected:
    void ShowText(const uint32_t& params) override {
        ++shows;
        cObjectiveText::ShowText(params);
    }
    // Counted apart from ShowText, so that a close which is not followed by another opening still
    // shows up.
    void HideText() override {
        ++hides;
        cObjectiveText::HideText();
    }
};

// Runs an element by hand, without a layout: nothing suspends it, places it or makes its sprites,
// so a test that needs those calls Place or CreateSprites itself.
template <typename Element>
void Step(Element& element, int32_t frames = 1, bool paused = false) {
    for (int32_t i = 0; i < frames; ++i) {
        int32_t width = 0;
        int32_t height = 0;
        // The size outputs start at 0 in each frame and are dropped afterwards; a test that cares
        // about the size asks the element for its height instead.
        element.Process(width, height, 0, paused);
    }
}

// Frames until the element is in the state; false when 200 frames pass.
template <typename Element>
bool StepUntil(Element& element, int32_t state) {
    // The state is read before each step, so an element already in the wanted state is not moved
    // on by a frame. That matters to tests which then count frames, such as three frames for a
    // timer of 3.
    for (int32_t i = 0; i < 200; ++i) {
        if (element.State() == state) return true;
        Step(element);
    }
    // Catches a state reached by the 200th step itself, which the loop has no turn left to look
    // at.
    return element.State() == state;
}

// Builds a queue entry directly, for tests that set the text's height themselves. A timer of 0
// makes the entry untimed, and the duration starts equal to the timer; later only the timer has to
// move.
template <typename Entry>
std::unique_ptr<Entry> MakeEntry(const std::u16string& text, int32_t height, int32_t timer) {
    auto entry = std::make_unique<Entry>();
    // CopyHudText gives the entry its own text, so the buffer Units returns may go at the end of
    // this statement.
    entry->text = Gui::CopyHudText(Units(text).data());
    entry->height = height;
    entry->timer = timer;
    entry->duration = timer;
    return entry;
}
using tObjectiveEntry = Gui::HudTextEntry<uint32_t>;
using tHelpEntry = Gui::HudTextEntry<HELP_TEXT_PARAMS>;

// A callback that reports itself as set and counts its calls. Tests hold it in a shared pointer,
// so they can still read the count after handing it to a help text's parameters.
class cCountingCallBack final : public cPersistentCallBack_Base {
public:
    void Call() override { ++calls; }
    bool IsSet() const override { return true; }
    int32_t calls = 0;
};

using ObjectiveTextTest = HudTextTest;

// With a timer of 3, "first" is on screen for the frames the loop steps, and the third step
// already brings "second" in. The state and height are checked in each of those frames, because a
// box that closed and reopened between the two would leave kShowing or change its height on the
// way.
TEST_F(ObjectiveTextTest, TwoEntriesOfOneHeightFollowEachOtherWithoutTheBoxClosing) {
    cCountingObjective objective;
    objective.Append(MakeEntry<tObjectiveEntry>(u"first", 20, 3));
    objective.Append(MakeEntry<tObjectiveEntry>(u"second", 20, 3));
    ASSERT_TRUE(StepUntil(objective, cObjectiveText::kShowing));
    EXPECT_EQ(Text(objective.Current()->text.get()), u"first");
    EXPECT_FLOAT_EQ(objective.BoxHeight(), 26.0f) << "the text's height and 6";
    EXPECT_EQ(objective.shows, 1);
    for (int32_t frame = 0; frame < 3; ++frame) {
        Step(objective);
        EXPECT_EQ(objective.State(), cObjectiveText::kShowing) << frame;
        EXPECT_FLOAT_EQ(objective.BoxHeight(), 26.0f) << frame;
    }
    EXPECT_EQ(Text(objective.Current()->text.get()), u"second");
    EXPECT_EQ(objective.shows, 1) << "no second opening";
    EXPECT_EQ(objective.hides, 0);
    // The last one closes the box.
    ASSERT_TRUE(StepUntil(objective, cObjectiveText::kShut));
    // By the time the box is shut the entry must be released too; a Current() left behind would
    // make the next Append wait behind a text that is over.
    EXPECT_EQ(objective.Current(), nullptr);
    EXPECT_EQ(objective.hides, 1);
}

// A timer of 0 means no time limit, not time already up. The way out is Remove, which sets the
// timer to 1 so that the entry then runs out and closes like a timed one.
TEST_F(ObjectiveTextTest, AnUntimedEntryStaysUntilItIsFlagged) {
    cObjectiveText objective;
    objective.Append(MakeEntry<tObjectiveEntry>(u"stay", 20, 0));
    ASSERT_TRUE(StepUntil(objective, cObjectiveText::kShowing));
    // Far more frames than any timer in these objective tests, so a timer that counted below 0 or
    // was taken as expired would show.
    Step(objective, 1000);
    EXPECT_EQ(objective.State(), cObjectiveText::kShowing);
    ASSERT_NE(objective.Current(), nullptr);
    EXPECT_EQ(objective.Current()->timer, 0);
    objective.Remove(Units(u"stay").data());
    EXPECT_EQ(objective.Current()->timer, 1) << "the shown one is flagged, not deleted";
    ASSERT_TRUE(StepUntil(objective, cObjectiveText::kShut));
    EXPECT_EQ(objective.Current(), nullptr);

    // A paused frame keeps a timed entry's time.
    objective.Append(MakeEntry<tObjectiveEntry>(u"timed", 20, 10));
    ASSERT_TRUE(StepUntil(objective, cObjectiveText::kShowing));
    // Read once the box is showing and compared with itself later, so the test does not depend on
    // whether the opening frames used up some of the 10.
    const int32_t left = objective.Current()->timer;
    // Unpaused, these five frames would take time off the entry; the paused flag is the one thing
    // that differs from the other steps.
    Step(objective, 5, true);
    EXPECT_EQ(objective.Current()->timer, left);
}

// Keep protects an entry from one ClearAll and is spent by it. The first call therefore leaves the
// shown "kept" and the waiting "queued kept", and the second, with no new Keep, takes both.
TEST_F(ObjectiveTextTest, ClearAllSparesAKeptEntryOnce) {
    cObjectiveText objective;
    objective.Append(MakeEntry<tObjectiveEntry>(u"kept", 20, 0));
    objective.Append(MakeEntry<tObjectiveEntry>(u"queued", 20, 0));
    objective.Append(MakeEntry<tObjectiveEntry>(u"queued kept", 20, 0));
    ASSERT_TRUE(StepUntil(objective, cObjectiveText::kShowing));
    // Keep finds its entry by text, both on the one shown and on one still in the queue, so both
    // places are covered.
    objective.Keep(Units(u"kept").data());
    objective.Keep(Units(u"queued kept").data());
    objective.ClearAll();
    ASSERT_NE(objective.Current(), nullptr);
    EXPECT_EQ(objective.Current()->timer, 0) << "still on screen";
    EXPECT_EQ(objective.Current()->keep, 0);
    // Of the two waiting entries "queued" is dropped and "queued kept" stays, which leaves 1. The
    // shown entry is not part of this count.
    EXPECT_EQ(objective.QueuedCount(), 1);
    EXPECT_FALSE(objective.Contains(Units(u"queued").data()));
    // Some frames between the two calls show that the first ClearAll left no delayed close behind.
    Step(objective, 5);
    EXPECT_EQ(objective.State(), cObjectiveText::kShowing);
    objective.ClearAll();
    // The shown entry is flagged to run out rather than deleted on the spot, so the box can close
    // over its text; the waiting ones have nothing on screen and go at once.
    EXPECT_EQ(objective.Current()->timer, 1);
    EXPECT_EQ(objective.QueuedCount(), 0);
    ASSERT_TRUE(StepUntil(objective, cObjectiveText::kShut));
    EXPECT_EQ(objective.Current(), nullptr);
}

// Two separate rules meet here. The box at 300 leaves the text at the given x of 200, while those
// at 395 and 396 move it to 300. On the 2048 wide view a text below 400 also rises by 40: 396 + 5
// = 401 becomes 361, while 395 + 5 = 400 stays. On the 1024 wide view 401 stays 401.
TEST_F(ObjectiveTextTest, ATextLowOnTheScreenIsIndentedAndOnAWideScreenLifted) {
    struct sCase {
        uint32_t width;
        int32_t boxY;
        int32_t x;
        int32_t y;
    };
    // Box height 26, text height 20: the text stands 5 below the box's top.
    const sCase cases[] = {
        {1024, 300, 200, 305}, {1024, 396, 300, 401}, {2048, 395, 300, 400}, {2048, 396, 300, 361},
    };
    for (const sCase& c : cases) {
        // The view is set before the element is made and stepped, so whatever it reads from the
        // screen size belongs to this case.
        SetViewSize(c.width, 768);
        cObjectiveText objective;
        objective.Append(MakeEntry<tObjectiveEntry>(u"placed", 20, 0));
        ASSERT_TRUE(StepUntil(objective, cObjectiveText::kShowing));
        ASSERT_NE(objective.TextSprite(), nullptr);
        objective.Place(200, c.boxY, 811, 26);
        EXPECT_EQ(objective.TextSprite()->x, c.x) << c.width << " " << c.boxY;
        EXPECT_EQ(objective.TextSprite()->y, c.y) << c.width << " " << c.boxY;
    }
    // The view size is shared by the whole test program, so it is put back for the tests that
    // follow.
    SetViewSize(kScreenWidth, kScreenHeight);
}

class HelpTextTest : public HudTextTest {
protected:
    // Lets tests pass plain literals. The units exist only for the length of the call, so AddHelp
    // has to take its own copy of the text. The default parameters carry no callback.
    void AddHelp(cHelpText_DynamicHudElement& help, const std::u16string& text, int32_t duration, bool toFront,
                 bool replace, HELP_TEXT_PARAMS params = {}) {
        help.AddHelp(Units(text).data(), duration, toFront, replace, params);
    }
};

// Putting a help to the front does not cut the shown one off. That one gets a timer of 1 and
// closes in the normal way, and then the new one is taken ahead of the rest of the queue.
TEST_F(HelpTextTest, AHelpToTheFrontTakesOverFromTheOneShown) {
    cHelpText_DynamicHudElement help;
    help.CreateSprites();
    AddHelp(help, u"first", 0, false, false);
    ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShowing));
    AddHelp(help, u"urgent", 0, true, false);
    EXPECT_EQ(help.Current()->timer, 1) << "the shown one is flagged";
    // Enough frames for the old text to close and the new one to take its place; which state the
    // box has reached by then is left open.
    Step(help, 100);
    ASSERT_NE(help.Current(), nullptr);
    EXPECT_EQ(Text(help.Current()->text.get()), u"urgent");
    EXPECT_FALSE(help.Contains(Units(u"first").data()));
}

// Adding a text that is already showing changes that entry instead of queueing a second one. The
// timer and the parameters come from the new call, while the duration keeps the first value: a
// timer of 500 stands beside a duration of 300.
TEST_F(HelpTextTest, AddingTheShownTextRefreshesItsTimerIconCallbackAndIconSide) {
    cHelpText_DynamicHudElement help;
    help.CreateSprites();
    AddHelp(help, u"again", 300, false, false);
    ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShowing));
    // Lets some of the 300 frames pass, so that the 500 read later can only come from the second
    // call.
    Step(help, 50);
    HELP_TEXT_PARAMS params;
    params.icon = 82;
    params.iconLeft = 1;
    auto callback = std::make_shared<cCountingCallBack>();
    params.callback = callback;
    AddHelp(help, u"again", 500, false, false, params);
    EXPECT_EQ(help.QueuedCount(), 0) << "no second entry";
    const auto* current = help.Current();
    EXPECT_EQ(current->timer, 500);
    EXPECT_EQ(current->duration, 300);
    EXPECT_EQ(current->params.icon, 82);
    EXPECT_EQ(current->params.iconLeft, 1);
    EXPECT_EQ(current->params.callback, callback);
    // Replace keeps the shown text and clears the rest.
    AddHelp(help, u"other", 0, false, false);
    // "other" waits in the queue at this point. Replace empties the queue, yet the shown entry has
    // the same text, so it is refreshed to 200 rather than closed and shown again.
    AddHelp(help, u"again", 200, false, true);
    EXPECT_EQ(help.QueuedCount(), 0);
    EXPECT_EQ(help.Current()->timer, 200);
}

// A text whose box is already closing can no longer be refreshed, since it would vanish with the
// box. The same words must then become a new entry, whether they were added to the back or to the
// front of the queue.
TEST_F(HelpTextTest, AHelpAddedAgainWhileItsBoxClosesIsShownAgainAfterTheClose) {
    for (const bool toFront : {false, true}) {
        cHelpText_DynamicHudElement help;
        help.CreateSprites();
        AddHelp(help, u"again", 5, false, false);
        // The 5 frames are over in this state but Current() still holds the old entry, which is
        // what a search by text alone would find.
        ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kClosingText)) << toFront;
        ASSERT_NE(help.Current(), nullptr);
        // Given again while its time is up and the box closes over it.
        AddHelp(help, u"again", 300, toFront, false);
        EXPECT_EQ(help.QueuedCount(), 1) << "an entry of its own, not the one closing";
        // Waiting for kShrinking first proves that the close went on to its end. Waiting for
        // kShowing alone would also pass if the box had jumped straight back open.
        ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShrinking)) << toFront;
        ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShowing)) << toFront;
        ASSERT_NE(help.Current(), nullptr);
        EXPECT_EQ(Text(help.Current()->text.get()), u"again");
        // The new entry starts at 300 and may lose some frames while the box opens; the old one,
        // with its 5, could not come near 250.
        EXPECT_GT(help.Current()->timer, 250) << "the new time, shown after the close";
        EXPECT_EQ(help.QueuedCount(), 0);
    }

    // While shown (not closing) it is still only refreshed.
    cHelpText_DynamicHudElement help;
    help.CreateSprites();
    AddHelp(help, u"shown", 0, false, false);
    ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShowing));
    AddHelp(help, u"shown", 40, false, false);
    EXPECT_EQ(help.QueuedCount(), 0);
    EXPECT_EQ(help.Current()->timer, 40);
}

// Whoever set a callback decides what a dismissal means, so the box only reports it and stays
// until Remove. Without a callback the box flags the entry itself by setting its timer to 1 and
// reports the dismissal until the next Process.
TEST_F(HelpTextTest, DismissingCallsTheCallbackAndLeavesTheBoxOrFlagsItWithoutOne) {
    cHelpText_DynamicHudElement help;
    help.CreateSprites();
    HELP_TEXT_PARAMS params;
    auto callback = std::make_shared<cCountingCallBack>();
    params.callback = callback;
    AddHelp(help, u"asks", 0, false, false, params);
    ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShowing));
    help.Dismiss();
    EXPECT_EQ(callback->calls, 1);
    EXPECT_FALSE(help.WasDismissed());
    EXPECT_EQ(help.Current()->timer, 0);
    // Thirty frames would be plenty for a flagged entry to leave kShowing, so staying there shows
    // that the callback path set no timer.
    Step(help, 30);
    EXPECT_EQ(help.State(), cHelpText_DynamicHudElement::kShowing) << "the script removes it";
    help.Remove(Units(u"asks").data());
    ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShut));

    AddHelp(help, u"plain", 0, false, false);
    ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShowing));
    help.Dismiss();
    EXPECT_TRUE(help.WasDismissed());
    EXPECT_EQ(help.Current()->timer, 1);
    Step(help);
    EXPECT_FALSE(help.WasDismissed()) << "for one frame";
}

// The box is the text's height and 16 but at least 48, so a height of 8 still gives 48. It is
// filled by two pieces taking 32 and middle pieces of 16: 48 needs 1, 64 needs 2, and 336 would
// need 19 but stops at 15.
TEST_F(HelpTextTest, TheBoxHasAMiddlePieceALineAndNoMoreThanFifteen) {
    struct sCase {
        int32_t height;
        float box;
        int32_t middles;
    };
    const sCase cases[] = {{16, 48.0f, 1}, {8, 48.0f, 1}, {32, 48.0f, 1}, {48, 64.0f, 2}, {320, 336.0f, 15}};
    for (const sCase& c : cases) {
        cHelpText_DynamicHudElement help;
        help.CreateSprites();
        help.Append(MakeEntry<tHelpEntry>(u"lines", c.height, 0));
        // One step is enough for the box to take the entry and fix its target height; growing to
        // that height takes the further steps below.
        Step(help);
        EXPECT_FLOAT_EQ(help.TargetHeight(), c.box) << c.height;
        ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShowing)) << c.height;
        EXPECT_EQ(help.MiddlePiecesInUse(), c.middles) << c.height;
        EXPECT_FLOAT_EQ(help.BoxScale(), 1.0f);
        help.Place(213, 100, 599, static_cast<int32_t>(c.box));
        const cSprite* end = help.EndPiece();
        ASSERT_NE(end, nullptr);
        // The end piece follows the middle pieces in use, not the box height: for the text of 320
        // it stands at 100 + 32 + 240 = 372.
        EXPECT_EQ(end->y, 100 + 32 + 16 * c.middles) << c.height;
        // Pieces beyond the count must be hidden as well, or they would still be drawn below the
        // end piece.
        for (int32_t i = 0; i < cHelpText_DynamicHudElement::kMiddlePieces; ++i) {
            EXPECT_EQ(help.MiddlePiece(i)->visible, i < c.middles ? 1 : 0) << c.height << " " << i;
        }
    }
}

// The cap normally stands 16 below the given y. At 2048 by 768 (about 2.67 to 1) a y of 401 gives
// 417 - 40 = 377, while 400 is not lifted. At 1400 by 768 the ratio is about 1.82, below 1.9, so
// 401 keeps its 417.
TEST_F(HelpTextTest, OnAScreenWiderThan19To1ABoxFrom401UpIsLifted40) {
    struct sCase {
        uint32_t width;
        int32_t y;
        int32_t capY;
    };
    const sCase cases[] = {{2048, 400, 416}, {2048, 401, 377}, {1024, 401, 417}, {1400, 401, 417}};
    for (const sCase& c : cases) {
        SetViewSize(c.width, 768);
        cHelpText_DynamicHudElement help;
        help.CreateSprites();
        help.Append(MakeEntry<tHelpEntry>(u"wide", 16, 0));
        ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShowing));
        help.Place(213, c.y, 599, 48);
        ASSERT_NE(help.Cap(), nullptr);
        EXPECT_EQ(help.Cap()->y, c.capY) << c.width << " " << c.y;
    }
    SetViewSize(kScreenWidth, kScreenHeight);
}

TEST_F(HelpTextTest, TheIconSideAndTheScreenEdgeDecideWhereTheIconAndTextGo) {
    for (const uint8_t left : {uint8_t{0}, uint8_t{1}}) {
        cHelpText_DynamicHudElement help;
        help.CreateSprites();
        auto entry = MakeEntry<tHelpEntry>(u"icon", 16, 0);
        // Set before Append, because the entry is moved into the queue there and the test's
        // pointer is empty afterwards.
        entry->params.iconLeft = left;
        help.Append(std::move(entry));
        ASSERT_TRUE(StepUntil(help, cHelpText_DynamicHudElement::kShowing));
        // With the box at 50 the text starts at 62, or at 98 when the icon is on the left and
        // takes the room before it. The vertical place is the same for both: 100 + 17 = 117.
        help.Place(50, 100, 599, 48);
        ASSERT_NE(help.TextSprite(), nullptr);
        EXPECT_EQ(help.TextSprite()->x, left != 0 ? 98 : 62);
        EXPECT_EQ(help.TextSprite()->y, 100 + (48 - 16 + 2) / 2);
        EXPECT_EQ(help.Cap()->anchorFlags, 2049u) << "near the left edge";
        EXPECT_EQ(help.Icon()->anchorFlags, 2049u);
        // The box now ends at 400 + 599 = 999, near the right edge. At 213, tried last, it ends at
        // 812 and is near neither side. The same element is placed three times, so the flags must
        // be worked out anew each time.
        help.Place(400, 100, 599, 48);
        EXPECT_EQ(help.Cap()->anchorFlags, 2050u) << "past the right edge";
        help.Place(213, 100, 599, 48);
        EXPECT_EQ(help.Cap()->anchorFlags, 8u);
    }
}

// A box of fixed size that records what the layout asks of it.
class cFixedElement final : public Gui::cDynamicHudElement {
public:
    // The size given here is what Process reports in each frame, and the layout stacks from it.
    // The vertical mode is the element's own wish, separate from the mode a test requests from the
    // layout.
    cFixedElement(int32_t width, int32_t height, int32_t vertical = 0) : mWidth(width), mHeight(height), mVertical(vertical) {}
    void CreateSprites() override { ++rebuilds; }
    void Process(int32_t& outWidth, int32_t& outHeight, int32_t, bool) override {
        outWidth = mWidth;
        outHeight = mHeight;
    }
    void Place(int32_t newX, int32_t newY, int32_t, int32_t) override {
        x = newX;
        y = newY;
    }
    // By default the element stays idle, so a mode change can settle at the next Update. With
    // closesSlowly it turns busy and stays so until the test sets idle, which holds the layout in
    // kChanging.
    void Suspend() override {
        ++suspends;
        if (closesSlowly) idle = false;
    }
    bool IsIdle() const override { return idle; }
    void Resume() override { ++resumes; }
    int32_t GetHorizontalMode() const override { return 0; }
    int32_t GetVerticalMode() const override { return mVertical; }
    int32_t GetDefaultX() const override { return 213; }
    // Taken off at the right-hand side in horizontal mode 2; mode 0 uses the default x as it is.
    int32_t GetMargin() const override { return 11; }
    bool IsShowing() const override { return showing; }
    void Dismiss() override { ++dismissals; }

    int32_t x = 0;
    int32_t y = 0;
    int32_t rebuilds = 0;
    int32_t suspends = 0;
    int32_t resumes = 0;
    int32_t dismissals = 0;
    bool idle = true;
    // A box that takes frames to close: idle again only when told.
    bool closesSlowly = false;
    bool showing = false;

private:
    int32_t mWidth;
    int32_t mHeight;
    int32_t mVertical;
};

using DynamicHudLayoutTest = HudTextTest;

// Modes 0 and 4 stack down from the start of 40. Mode 1 stacks from 8 in reverse order, the second
// box at 8 and the first at 8 + 50 = 58, and leaves the cursor at 8. Mode 2 ends at the bottom,
// 768 - 80 = 688, and mode 3 is centred, (768 - 80) / 2 = 344.
TEST_F(DynamicHudLayoutTest, StacksByTheVerticalModeAndEndsTheCursorThere) {
    struct sCase {
        int32_t vertical;
        int32_t firstY;
        int32_t secondY;
        int32_t lastY;
    };
    // Heights 30 and 50, stack 80.
    const sCase cases[] = {
        {0, 40, 70, 120}, {1, 58, 8, 8}, {2, 688, 718, 768}, {3, 344, 374, 424}, {4, 40, 70, 120},
    };
    for (const sCase& c : cases) {
        cFixedElement first(811, 30);
        cFixedElement second(599, 50);
        const std::array<Gui::cDynamicHudElement*, 2> elements{&first, &second};
        Gui::cDynamicHudLayout layout(elements, 40);
        layout.RequestMode(0, c.vertical);
        // The first Update asks the boxes to close and the second finds them idle and settles the
        // mode. The third, further down, places them with the new mode. For mode 0 nothing changes
        // and the extra frames do no harm.
        layout.Update(false);
        layout.Update(false);
        EXPECT_EQ(layout.VerticalMode(), c.vertical);
        layout.Update(false);
        EXPECT_EQ(first.y, c.firstY) << c.vertical;
        EXPECT_EQ(second.y, c.secondY) << c.vertical;
        EXPECT_EQ(layout.LastY(), c.lastY) << c.vertical;
        // The player's prompt text starts where the stack ends, so it has to follow the cursor in
        // every mode.
        EXPECT_EQ(PlayerPromptText().Top(), c.lastY);
        EXPECT_EQ(first.x, 213) << "the left margin of mode 0";
        EXPECT_EQ(first.rebuilds, 1) << "made once";
    }

    // With no texts the top placement ends at 8.
    cObjectiveText objective;
    cHelpText_DynamicHudElement help;
    const std::array<Gui::cDynamicHudElement*, 2> texts{&objective, &help};
    Gui::cDynamicHudLayout layout(texts, 40);
    layout.RequestMode(0, 1);
    for (int32_t i = 0; i < 3; ++i) layout.Update(false);
    EXPECT_EQ(layout.VerticalMode(), 1);
    EXPECT_EQ(layout.LastY(), 8);
}

// The lowered start depends on three things at once: vertical mode 1, a current app in the PDA and
// a star really on screen. The level, the overlay and the app are therefore set up first, and a
// frame is run before the star is checked.
TEST_F(DynamicHudLayoutTest, ModeOneDuringAMiniGameStartsBelowAShownStar) {
    mPlayer->Wanted().SetLevel(2, false, true);
    HudOverlay::SetVisible(true);
    Gui::cPdaApp miniGame(62);
    Pda().SetCurrentApp(&miniGame);
    Frames(1);
    ASSERT_TRUE(HudOverlay::IsFirstStarShown());
    cFixedElement box(599, 30);
    const std::array<Gui::cDynamicHudElement*, 1> elements{&box};
    Gui::cDynamicHudLayout layout(elements, 40);
    layout.RequestMode(0, 1);
    for (int32_t i = 0; i < 3; ++i) layout.Update(false);
    EXPECT_EQ(box.y, 48) << "40 lower than the 8 of the plain top";
    // The PDA holds a plain pointer to the local app, so it is cleared while that app still
    // exists. The next Update puts the box back at 8 without a new mode request, so the offset is
    // worked out in each frame.
    Pda().SetCurrentApp(nullptr);
    layout.Update(false);
    EXPECT_EQ(box.y, 8);
}

// Asking for the modes already in use starts no change. A real change goes from requested to
// changing, where each box is suspended, and settles only when both are idle again; then they are
// resumed.
TEST_F(DynamicHudLayoutTest, AModeChangeWaitsForEveryBoxAndTheSameModesChangeNothing) {
    cFixedElement first(811, 30);
    cFixedElement second(599, 50);
    const std::array<Gui::cDynamicHudElement*, 2> elements{&first, &second};
    first.closesSlowly = second.closesSlowly = true;
    Gui::cDynamicHudLayout layout(elements, 40);
    layout.RequestMode(0, 0);
    EXPECT_EQ(layout.State(), Gui::cDynamicHudLayout::kSettled);
    layout.ResetMode();
    EXPECT_EQ(layout.State(), Gui::cDynamicHudLayout::kSettled);

    layout.RequestMode(3, 2);
    EXPECT_EQ(layout.State(), Gui::cDynamicHudLayout::kChangeRequested);
    layout.Update(false);
    EXPECT_EQ(layout.State(), Gui::cDynamicHudLayout::kChanging);
    EXPECT_EQ(first.suspends, 1);
    EXPECT_EQ(second.suspends, 1);
    // The result below is 2 and not the 3 asked for first, because the modes are taken over at the
    // moment of settling.
    layout.RequestMode(2, 2);  // while changing: only the target moves
    first.idle = true;
    layout.Update(false);
    EXPECT_EQ(layout.State(), Gui::cDynamicHudLayout::kChanging) << "the second box is still closing";
    second.idle = true;
    layout.Update(false);
    EXPECT_EQ(layout.State(), Gui::cDynamicHudLayout::kSettled);
    EXPECT_EQ(layout.HorizontalMode(), 2);
    EXPECT_EQ(layout.VerticalMode(), 2);
    EXPECT_EQ(first.resumes, 1);
    // Mode 2 aligns to the right: 1006 less the width of 811 and the margin of 11 gives x = 184.
    EXPECT_EQ(first.x, 1006 - 811 - 11);
}

TEST_F(DynamicHudLayoutTest, ATapOnTheShownBoxDismissesItButNotWhilePaused) {
    cFixedElement box(599, 48);
    box.showing = true;
    const std::array<Gui::cDynamicHudElement*, 1> elements{&box};
    Gui::cDynamicHudLayout layout(elements, 40);
    // Places the box before the first tap, so there is an area to hit: x from 213 to 812 and y
    // from 40 to 88.
    layout.Update(false);
    ASSERT_EQ(box.y, 40);
    // A tap is a press and a release with one layout Update after each. The touch state is
    // advanced before the layout looks at it, so both the press and the release are seen in a
    // frame of their own.
    auto tap = [&](uint64_t id, int32_t x, int32_t y, bool paused) {
        TouchState().OnTouchBegin(id, x, y);
        TouchState().Update();
        layout.Update(paused);
        TouchState().OnTouchEnd(id, x, y);
        TouchState().Update();
        layout.Update(paused);
    };
    tap(1, 300, 60, true);
    EXPECT_EQ(box.dismissals, 0) << "paused";
    tap(2, 300, 20, false);
    EXPECT_EQ(box.dismissals, 0) << "above the box";
    tap(3, 300, 60, false);
    EXPECT_EQ(box.dismissals, 1);
    box.showing = false;
    tap(4, 300, 60, false);
    EXPECT_EQ(box.dismissals, 1) << "a box not showing takes no taps";
    // The touch state is shared too, so no finger may be left over for the next test.
    TouchState().Reset();
}

// Controller type 1 needs actions 13 and 38 held together. Types 4 and 10 take the left stick at
// -3700 with action 13 instead; -3603 is not far enough, and the stick without the button does
// nothing.
TEST_F(DynamicHudLayoutTest, AControllerTapsWithItsButtonsAndSetsThePlayersDeferredAction) {
    cFixedElement box(599, 48);
    box.showing = true;
    const std::array<Gui::cDynamicHudElement*, 1> elements{&box};
    Gui::cDynamicHudLayout layout(elements, 40);
    cMainPad& pad = *cMainPad::Get(0);
    // The masks that hold() asks for come from the control map, so a scheme has to be set up
    // before the first of them is read.
    pad.ControlMap().Setup(cPadControlMap::kStandardScheme);
    // Combines the masks into one value and writes it as held. An empty list gives 0 and so lets
    // go of everything.
    auto hold = [&](std::initializer_list<int32_t> actions) {
        uint16_t held = 0;
        for (const int32_t action : actions) held = static_cast<uint16_t>(held | pad.ControlMap().Mask(action));
        pad.State().activeHeld = held;
    };
    struct sCase {
        int32_t type;
        int32_t stickY;
        std::initializer_list<int32_t> held;
        bool taps;
    };
    const sCase cases[] = {
        {1, 0, {13, 38}, true},      {1, 0, {13}, false},         {4, -3700, {13}, true},
        {10, -3700, {13}, true},     {4, -3603, {13}, false},     {4, -3700, {}, false},
    };
    for (const sCase& c : cases) {
        ResetGameControllerState();
        GetGameControllerState().inUse = 1;
        GetGameControllerState().controllerType = c.type;
        GetGameControllerState().leftStickY = c.stickY;
        hold(c.held);
        // Cleared before each case, so an action found afterwards was set by this Update and not
        // by an earlier tap.
        Pda().SetDeferredPlayerAction(0, 0);
        // One box serves all the cases and its count keeps growing, so the difference is compared
        // rather than the total.
        const int32_t before = box.dismissals;
        layout.Update(false);
        EXPECT_EQ(box.dismissals - before, c.taps ? 1 : 0) << c.type << " " << c.stickY;
        if (c.taps) {
            EXPECT_EQ(Pda().DeferredActionKind(), 4) << c.type;
        }
    }
    // Without a controller in use the buttons tap nothing.
    ResetGameControllerState();
    // The same two actions that tapped in the first case; only inUse is missing after the reset.
    hold({13, 38});
    const int32_t before = box.dismissals;
    layout.Update(false);
    EXPECT_EQ(box.dismissals, before);
    hold({});
    Pda().SetDeferredPlayerAction(0, 0);
}

}  // namespace
