// The script side of the HUD texts: objectives by text id and their lower
// band while the player's input is locked, help texts by id with their
// callbacks and acceptance, the tutorial helps, the justification a
// mini-game's help moves the layout to, and the per-frame update that
// drives the layout, paused or not.

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/EventHandler.h"
#include "engine/peds/Player.h"
#include "gui/hud/HudTexts.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/gui/hud/HudTextFixture.h"

namespace {

using hud_text_test::Text;

// Keeps the index of every event it is sent, in order of arrival, so a case can check which help's
// callback ran and that it ran just once.
class cHelpReceiver final : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { events.push_back(index); }
    // The handle is built on a weak proxy, so holding it does not own the receiver. The index is
    // what tells one help's callback from another's in the recorded events.
    sCallbackHandle Handle(uint32_t index) { return sCallbackHandle(WeakProxy(), index); }
    std::vector<uint32_t> events;
};

// No time passes in these cases except through HudFrames, so what is checked straight after a call
// is what the call itself did, before any update.
class HudTextCommandsTest : public HudTextTest {
protected:
    // The screen shown (none unless a case shows one) and the PDA's
    // tutorial.
    cScreenDouble mScreen;
    // Lives in the fixture object, which gtest makes anew for each case, so a tutorial number set
    // in one does not reach the next.
    cPdaSettingsDouble mSettings;

    // The base fixture goes first: LoadTexts writes into the archive that it makes.
    void SetUp() override {
        HudTextTest::SetUp();
        // Ids 218 to 220 run against the tutorial kinds: kind 1 shows 220 and kind 3 shows 218.
        // The highest id here is 901, so 4000 serves as one that is not in the table.
        LoadTexts({{218, u"tutorial three"},
                   {219, u"tutorial two"},
                   {220, u"tutorial one"},
                   {259, u"pick the lock"},
                   {300, u"go to the docks"},
                   {878, u"open the container"},
                   {889, u"open the map"},
                   {901, u"time is up"}});
        HUDText::Init();
        // The arming is set back both here and in TearDown, so a case starts unarmed whatever ran
        // before it.
        SetHelpAcceptArmed(false);
    }
    // A failed ASSERT leaves a case at once and skips the lines that would undo its changes. The
    // arming and the input lock are therefore undone here, while the base fixture still stands.
    void TearDown() override {
        SetHelpAcceptArmed(false);
        mPlayer->SetInputLocked(false);
        HudTextTest::TearDown();
    }
    static void HudFrames(int32_t frames, bool paused = false) {
        for (int32_t i = 0; i < frames; ++i) UpdateHudText(paused);
    }
};

TEST_F(HudTextCommandsTest, ATutorialHelpShowsItsTextAndIconForItsFramesWithItsSound) {
    // Something has to be waiting before the first tutorial help is given. If that help did not
    // empty the box, the count below would be 2 and not 1.
    ShowHelpTextWithCallback(901, 0, false, false);
    struct sCase {
        int32_t kind;
        const char16_t* text;
        int32_t icon;
    };
    // The icons do not follow the order of the kinds: kind 2 has 84 and kind 3 has 83.
    const sCase cases[] = {{1, u"tutorial one", 82}, {2, u"tutorial two", 84}, {3, u"tutorial three", 83}};
    for (const sCase& c : cases) {
        // The counter runs on from pass to pass, so the checks compare with its value just before
        // the call.
        const uint32_t sounds = SoundEffectCount();
        HUDText::ShowTutorialHelp(c.kind);
        EXPECT_EQ(SoundEffectCount(), sounds + 1);
        EXPECT_EQ(LastSoundEffect().soundId, 486);
        EXPECT_EQ(LastSoundEffect().volume, 127);
        Gui::cHelpText_DynamicHudElement& help = TheHelpText();
        ASSERT_EQ(help.QueuedCount(), 1) << "what was queued went first";
        // No update has run since the call, so the entry is still in the queue and can be read
        // there with its full 150 frames.
        const auto* entry = help.PeekNext();
        EXPECT_EQ(Text(entry->text.get()), c.text);
        EXPECT_EQ(entry->font, 0);
        EXPECT_EQ(entry->timer, 150);
        EXPECT_EQ(entry->params.icon, c.icon);
        EXPECT_EQ(entry->params.iconLeft, 1);
        EXPECT_EQ(entry->noGlobalAlpha, 1);
        help.ClearAll();
    }
    const uint32_t sounds = SoundEffectCount();
    HUDText::ShowTutorialHelp(0);
    EXPECT_EQ(SoundEffectCount(), sounds) << "kind 0 does nothing";
}

TEST_F(HudTextCommandsTest, HelpByIdGoesIntoTheBoxAndItsTapCallsTheGiverBack) {
    EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
    ShowHelpTextWithCallback(4000, 30, true, true);
    EXPECT_EQ(GetCurrentHelpText(), kNoHelpText) << "a text not loaded shows nothing";
    cHelpReceiver receiver;
    ShowHelpTextWithCallback(878, 0, true, true, 0, 0, receiver.Handle(5));
    EXPECT_EQ(GetCurrentHelpText(), 878);
    // Forty updates give the box time to open; a help just given is still queued and not yet
    // showing.
    HudFrames(40);
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    ASSERT_TRUE(help.IsShowing());
    help.Dismiss();
    // Checked before another update, so the callback must have run inside Dismiss itself.
    EXPECT_EQ(receiver.events, std::vector<uint32_t>{5});
    HudFrames(5);
    EXPECT_EQ(GetCurrentHelpText(), 878) << "the giver takes it away";
    ClearHelp();
    // The id goes at once, with no update between the clear and the question.
    EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
    EXPECT_TRUE(receiver.events.size() == 1) << "clearing runs no callback";

    // The timer starts again on a restart.
    ShowHelpTextWithCallback(901, 60, false, false);
    // Sixty updates are run for a help of 60 frames, and it is still the current one. The check
    // asks just for a timer below 60, so it does not depend on the frame on which the counting
    // began.
    HudFrames(60);
    ASSERT_NE(help.Current(), nullptr);
    EXPECT_LT(help.Current()->timer, 60);
    RestartCurrentHelp();
    EXPECT_EQ(help.Current()->timer, 60);
    ClearAllHelp();
    EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
}

TEST_F(HudTextCommandsTest, TheHelpShownByIdIsKnownWhileOthersAreGivenAfterIt) {
    ShowHelpTextWithCallback(878, 0, true, true);
    HudFrames(40);
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    ASSERT_TRUE(help.IsShowing());
    // Another help queues behind the one shown: the shown one still answers.
    ShowHelpTextWithCallback(901, 0, false, false);
    // 901 was given last, but the answer follows the help on screen and not the latest call.
    EXPECT_EQ(GetCurrentHelpText(), 878);
    // So a caller that puts its help up again only while it is not shown
    // leaves the queue alone.
    if (GetCurrentHelpText() != 878) ShowHelpTextWithCallback(878, 0, true, true);
    // The one entry is 901. Had the guard above failed, giving 878 again would have disturbed the
    // queue.
    EXPECT_EQ(help.QueuedCount(), 1);
    // Clears the shown help and leaves the queue, so the id passes to 901 even before the box has
    // changed over.
    ClearHelp();
    EXPECT_EQ(GetCurrentHelpText(), 901) << "the shown one finishes: the queued one is next";
    HudFrames(40);
    ASSERT_TRUE(help.IsShowing());
    EXPECT_EQ(Text(help.Current()->text.get()), u"time is up");
    EXPECT_EQ(GetCurrentHelpText(), 901);
    // A help given as text, not by id, has no id.
    ClearAllHelp();
    // Lets the cleared box run through its closing before the next help is given.
    HudFrames(80);
    HUDText::DisplayHelp(hud_text_test::Units(u"free text").data(), 0, false, false, nullptr, 0, 0);
    EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
}

TEST_F(HudTextCommandsTest, ATutorialHelpWithoutTheMainTableLeavesTheHelpBoxAlone) {
    // Given as text, so it needs no table. The buffer ends with this statement, and the text read
    // back at the end of the case is therefore one that the entry keeps itself.
    HUDText::DisplayHelp(hud_text_test::Units(u"waiting").data(), 0, false, false, nullptr, 0, 0);
    UnloadMainText();
    const uint32_t sounds = SoundEffectCount();
    HUDText::ShowTutorialHelp(1);
    EXPECT_EQ(SoundEffectCount(), sounds);
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    ASSERT_EQ(help.QueuedCount(), 1) << "not emptied for a text that is not there";
    EXPECT_EQ(Text(help.PeekNext()->text.get()), u"waiting");
}

TEST_F(HudTextCommandsTest, TheHelpIsAcceptedWhenItsBoxIsDismissedWhileArmed) {
    ShowHelpTextWithCallback(878, 0, true, true);
    HudFrames(40);
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    ASSERT_TRUE(help.IsShowing());
    help.Dismiss();
    // Even an update after the dismissal does not count as acceptance while unarmed.
    HudFrames(1);
    EXPECT_FALSE(WasHelpAccepted()) << "not armed";
    // The next help has to start from an idle box, so that the second half differs from the first
    // in the arming alone.
    HudFrames(40);
    ASSERT_TRUE(help.IsIdle()) << "the dismissed help closed";
    SetHelpAcceptArmed(true);
    ShowHelpTextWithCallback(878, 0, true, true);
    HudFrames(40);
    ASSERT_TRUE(help.IsShowing());
    help.Dismiss();
    EXPECT_FALSE(WasHelpAccepted()) << "the update reports it";
    // The box's flag is handed over directly, without an update, which shows that this call and
    // not Dismiss sets the acceptance.
    NoteHelpDismissed(help.WasDismissed());
    EXPECT_TRUE(WasHelpAccepted());
    HudFrames(3);
    EXPECT_TRUE(WasHelpAccepted()) << "kept until the arming takes it";
    // Disarming takes back an acceptance already noted, so a caller has to read it before this.
    SetHelpAcceptArmed(false);
    EXPECT_FALSE(WasHelpAccepted());
}

// The container's prompt: a tap on it, or on the action button while it is
// up, is the action press of the one world step that follows.
TEST_F(HudTextCommandsTest, ATapOnThePromptIsTheActionPressOfOneFrame) {
    SetHelpPromptByte(1);
    EXPECT_FALSE(IsHelpPromptUp()) << "the byte alone, with no help to show it";
    // The byte is set but the box is empty, so the tap must be ignored; both conditions are
    // needed.
    NoteActionButtonTap();
    EXPECT_EQ(HelpActionPressedByte(), 0);
    ShowHelpTextWithCallback(878, 0, true, true);
    HudFrames(40);
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    ASSERT_TRUE(help.IsShowing());
    EXPECT_TRUE(IsHelpPromptUp());
    NoteActionButtonTap();
    EXPECT_EQ(HelpActionPressedByte(), 1) << "the action button";
    HudFrames(1);
    EXPECT_EQ(HelpActionPressedByte(), 0) << "spent after its frame";
    help.Dismiss();
    // Reporting a dismissal with the prompt up sets the same byte as the action button does.
    NoteHelpDismissed(help.WasDismissed());
    EXPECT_EQ(HelpActionPressedByte(), 1) << "a tap on the prompt";
    HudFrames(1);
    EXPECT_EQ(HelpActionPressedByte(), 0);
    // From here a help is given but the byte is 0, the reverse of the first check.
    SetHelpPromptByte(0);
    ShowHelpTextWithCallback(878, 0, true, true);
    NoteActionButtonTap();
    EXPECT_EQ(HelpActionPressedByte(), 0) << "no prompt, no tap on it";
}

TEST_F(HudTextCommandsTest, AMiniGamesHelpMovesTheLayoutByItsJustification) {
    struct sCase {
        int32_t horizontal;
        int32_t vertical;
        int32_t layoutHorizontal;
        int32_t layoutVertical;
    };
    // Horizontal values 1 to 3 pass unchanged and 4 becomes 0. Vertical values are mapped: 1 gives
    // 2, 2 gives 1, 3 gives 4 and 0 stays 0. The pair {4, 3} thus asks the layout for {0, 4}.
    const sCase cases[] = {{1, 1, 1, 2}, {3, 2, 3, 1}, {2, 3, 2, 4}, {4, 3, 0, 4}, {2, 0, 2, 0}};
    constexpr int32_t kMiniGame = 60;
    constexpr int32_t kMenu = 59;
    for (const sCase& c : cases) {
        // The app id of the shown screen decides whether the pair reaches the layout: 60 does, 59
        // does not.
        mScreen.appId = kMiniGame;
        // Drops the request of the pass before, so a pass that asked for nothing could not succeed
        // on old values.
        DynamicHudLayout().Restart();
        HUDText::DisplayHelp(hud_text_test::Units(u"aim").data(), 0, false, false, nullptr, c.horizontal,
                             c.vertical);
        EXPECT_EQ(DynamicHudLayout().RequestedHorizontalMode(), c.layoutHorizontal) << c.horizontal;
        EXPECT_EQ(DynamicHudLayout().RequestedVerticalMode(), c.layoutVertical) << c.vertical;
        TheHelpText().Reset();
    }
    // A help by id passes its justification pair on as the text form does.
    mScreen.appId = kMiniGame;
    DynamicHudLayout().Restart();
    ShowHelpTextWithCallback(878, 0, false, false, 3, 2);
    EXPECT_EQ(DynamicHudLayout().RequestedHorizontalMode(), 3);
    EXPECT_EQ(DynamicHudLayout().RequestedVerticalMode(), 1);
    TheHelpText().Reset();
    mScreen.appId = kMenu;
    DynamicHudLayout().Restart();
    HUDText::DisplayHelp(hud_text_test::Units(u"aim").data(), 0, false, false, nullptr, 3, 3);
    // The layout was restarted just before, and the pair {3, 3} has not moved it out of its
    // settled state.
    EXPECT_EQ(DynamicHudLayout().State(), Gui::cDynamicHudLayout::kSettled) << "not a mini-game";
}

TEST_F(HudTextCommandsTest, ObjectivesByIdStackAboveTheHelpAndGoToTheLowerBandWhileInputIsLocked) {
    PrintObjective(300, 0, false);
    Gui::cObjectiveText& objective = TheObjectiveText();
    ASSERT_EQ(objective.QueuedCount(), 1);
    EXPECT_EQ(Text(objective.PeekNext()->text.get()), u"go to the docks");
    EXPECT_EQ(objective.PeekNext()->font, 2);
    EXPECT_EQ(objective.PeekNext()->verticalMode, 0);
    EXPECT_GT(objective.PeekNext()->height, 0) << "measured when made";
    ShowHelpTextWithCallback(878, 0, false, false);
    // All sixty updates are paused ones, yet both texts come up.
    HudFrames(60, true);
    ASSERT_TRUE(objective.State() == Gui::cObjectiveText::kShowing) << "the layout runs while paused too";
    ASSERT_TRUE(TheHelpText().IsShowing());
    EXPECT_EQ(DynamicHudLayout().PlaceOf(0).y, 40);
    // The help starts exactly where the objective ends, with no gap, so its place depends on the
    // objective's measured height.
    EXPECT_EQ(DynamicHudLayout().PlaceOf(1).y, 40 + DynamicHudLayout().PlaceOf(0).height);

    // The lock has to be on before the objective is made: its modes are already in the queued
    // entry, with no update run.
    mPlayer->SetInputLocked(true);
    PrintObjective(300, 0, true);
    EXPECT_EQ(objective.QueuedCount(), 1);
    EXPECT_EQ(objective.Current()->timer, 1) << "the clear flags the shown one";
    EXPECT_EQ(objective.PeekNext()->horizontalMode, 3);
    EXPECT_EQ(objective.PeekNext()->verticalMode, 4);
    EXPECT_EQ(objective.PeekNext()->noGlobalAlpha, 1);
    mPlayer->SetInputLocked(false);

    ClearObjective();
    EXPECT_EQ(objective.QueuedCount(), 1) << "the shown one is flagged again, the queued one stays";
    // Drops both the shown and the queued objective, to reach the state in which nothing is shown.
    objective.Reset();
    PrintObjective(300, 0, false);
    ClearObjective();
    EXPECT_EQ(objective.QueuedCount(), 0) << "with none shown, the next queued goes";

    // During PDA tutorial 4 the tutorial's text stands in.
    mSettings.tutorial = 4;
    // Id 300 is still what is asked for; 889 is what goes into the queue.
    PrintObjective(300, 0, false);
    EXPECT_EQ(Text(objective.PeekNext()->text.get()), u"open the map");
}

TEST_F(HudTextCommandsTest, TheHelpOnScreenIsReplacedOrDismissedAndOnlyDismissalRunsItsCallback) {
    cHelpReceiver handler;
    EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
    ClearHelp();  // nothing on screen: nothing happens
    // The count is kept across cases, so it is compared with this value and not with 0.
    const uint32_t restarts = HelpRestartCount();
    RestartCurrentHelp();
    EXPECT_EQ(HelpRestartCount(), restarts) << "nothing shown to restart";

    ShowHelpTextWithCallback(878, 100, true, true, 0, 0, handler.Handle(5));
    EXPECT_EQ(GetCurrentHelpText(), 878);
    EXPECT_EQ(LastHelpText().frames, 100);
    HudFrames(30);
    ASSERT_TRUE(TheHelpText().IsShowing());
    // Thirty updates have passed, and the timer must come back to the 100 it was given.
    RestartCurrentHelp();
    EXPECT_EQ(HelpRestartCount(), restarts + 1);
    EXPECT_EQ(TheHelpText().Current()->timer, 100);

    // Replaced: the first help's callback never runs; the tap on the new
    // one runs its own.
    ShowHelpTextWithCallback(259, 0, true, true, 0, 0, handler.Handle(7));
    // Given with both flags true, 259 takes over at once, where 901 with both flags false queued
    // behind the shown help in the case above.
    EXPECT_EQ(GetCurrentHelpText(), 259);
    HudFrames(60);
    ASSERT_TRUE(TheHelpText().IsShowing());
    TheHelpText().Dismiss();
    // A single 7: the tap reached the new help, and the replaced one left no 5 behind.
    EXPECT_EQ(handler.events, std::vector<uint32_t>{7});
    ClearHelp();
    EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
    ClearHelp();  // clearing runs no callback
    EXPECT_EQ(handler.events.size(), 1u);

    // Emptying the box runs nothing; an empty handle runs nothing either.
    ShowHelpTextWithCallback(878, 10, true, true, 0, 0, handler.Handle(9));
    ClearAllHelp();
    EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
    ShowHelpTextWithCallback(878, 10, true, true);
    ClearHelp();
    // Still the one event from before, so neither the emptied box nor the cleared help added a 9
    // or anything else.
    EXPECT_EQ(handler.events.size(), 1u);

    SetHelpPromptByte(1);
    // Written directly with no help on screen: the byte can be set and read without a prompt being
    // up.
    SetHelpActionPressedByte(1);
    EXPECT_EQ(HelpPromptByte(), 1);
    EXPECT_EQ(HelpActionPressedByte(), 1);
    SetHelpPromptByte(0);
    SetHelpActionPressedByte(0);
    EXPECT_EQ(HelpPromptByte(), 0);
}

}  // namespace
