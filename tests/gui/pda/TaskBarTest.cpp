// The task bar: its app history on its own, and its mail notice, radar hot
// spot and back button in the game run through the shell's headless frame
// on the sample data, whose always-loaded set and fonts it draws from.
#include "gui/pda/TaskBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/map/Radar.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaTheme.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/window/Button.h"
#include "gui/window/MessageBox.h"
#include "gui/window/Wnd.h"
#include "gui/worldapps/EmailStore.h"
#include "gui/worldapps/WorldApps.h"
#include "tests/shell/ShellHarness.h"

namespace {

using Gui::cTaskBar;

constexpr int32_t kNewMailSound = 784;
// The bit of a sprite's blink field that TaskBarFrame reads; it ignores the others.
constexpr uint8_t kBlinkOn = 0x80;

// HistoryEntry counts back from the newest app, which is entry 0, so the loop runs downwards to
// list the oldest first. After pushes of 16, 0 and 34, entries 2, 1 and 0 give 16, 0, 34.
std::vector<int32_t> History(const cTaskBar& taskBar) {
    std::vector<int32_t> ids;
    for (int32_t i = taskBar.HistoryCount() - 1; i >= 0; --i) ids.push_back(taskBar.HistoryEntry(i));
    return ids;
}

void Push(cTaskBar& taskBar, const std::vector<int32_t>& ids) {
    for (int32_t id : ids) taskBar.PushAppHistory(id);
}

TEST(TaskBarHistoryTest, BackReturnsToTheAppBeforeAndOpeningAnAppInTheHistoryCutsItBack) {
    cTaskBar taskBar;
    Push(taskBar, {16, 0, 34});
    const uint32_t sounds = SoundEffectCount();
    // The pop removes two entries, the app being left (34) and the one returned (0), and leaves
    // 16. The returned app is taken out as well because the switch to it pushes it again.
    EXPECT_EQ(taskBar.PopAppHistory(), 0);
    EXPECT_EQ(SoundEffectCount(), sounds + 1);
    EXPECT_EQ(LastSoundEffect().soundId, 589);
    EXPECT_EQ(LastSoundEffect().volume, 127);
    EXPECT_EQ(History(taskBar), (std::vector<int32_t>{16}));
    // The switch back pushes the app again.
    taskBar.PushAppHistory(0);
    EXPECT_EQ(History(taskBar), (std::vector<int32_t>{16, 0}));
    // 16 is already in the list, so pushing it drops what lies above it instead of adding a second
    // 16.
    taskBar.PushAppHistory(16);
    EXPECT_EQ(History(taskBar), (std::vector<int32_t>{16}));
    // One entry is left, so index 1 is out of range and answers -1.
    EXPECT_EQ(taskBar.HistoryEntry(1), -1);

    Push(taskBar, {0, 30, 31, 28});
    // The list is 16, 0, 30, 31, 28 at this point; going to 30 cuts off 31 and 28.
    taskBar.PushAppHistory(30);
    EXPECT_EQ(History(taskBar), (std::vector<int32_t>{16, 0, 30}));
    taskBar.PushAppHistory(34);
    EXPECT_EQ(History(taskBar), (std::vector<int32_t>{16, 0, 30, 34})) << "the cut entries are gone for good";
}

TEST(TaskBarHistoryTest, ANewAppOnAFullHistoryPushesTheOldestOutAndAShortPopLandsOnTheHud) {
    cTaskBar taskBar;
    // Eleven apps go into ten places, so 16, the first one in, falls out.
    Push(taskBar, {16, 0, 26, 27, 28, 29, 30, 31, 32, 33, 34});
    EXPECT_EQ(History(taskBar), (std::vector<int32_t>{0, 26, 27, 28, 29, 30, 31, 32, 33, 34}));
    // A full history still cuts back to an app it holds.
    taskBar.PushAppHistory(26);
    // 26 stands second of ten, so the eight entries after it are cut and nothing is pushed out at
    // the front.
    EXPECT_EQ(History(taskBar), (std::vector<int32_t>{0, 26}));

    struct sCase {
        const char* name;
        std::vector<int32_t> ids;
    };
    // A pop needs two entries to find an app before the current one. With one or none it empties
    // the history and answers with the HUD, and it still plays its sound.
    for (const sCase& c : {sCase{"one entry", {34}}, sCase{"none", {}}}) {
        SCOPED_TRACE(c.name);
        cTaskBar shortOne;
        Push(shortOne, c.ids);
        const uint32_t sounds = SoundEffectCount();
        EXPECT_EQ(shortOne.PopAppHistory(), cTaskBar::kHudAppId);
        EXPECT_EQ(shortOne.HistoryCount(), 0);
        EXPECT_EQ(shortOne.HistoryEntry(0), -1);
        EXPECT_EQ(SoundEffectCount(), sounds + 1);
        // The switch to the HUD starts the history again.
        shortOne.PushAppHistory(16);
        EXPECT_EQ(History(shortOne), (std::vector<int32_t>{16}));
    }
}

TEST(TaskBarHistoryTest, TheWeaponSelectLockHoldsOnlyInReplayMode) {
    cTaskBar taskBar;
    // Setting the lock is not enough: both questions also depend on the replay mode, which is off
    // here.
    taskBar.SetWeaponSelectLock(true);
    EXPECT_FALSE(taskBar.IsWeaponSelectLockActive()) << "no replay runs";
    EXPECT_FALSE(taskBar.IsWeaponSelectLockWanted());
}

// A 16:9 screen 768 pixels high.
constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;

class TaskBarGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mShell.Start(kWidth, kHeight, error)) << error;
        // The start's HUD fades in over frames 0 to 10 and then runs.
        mShell.RunFrames(12);
        cTaskBar& taskBar = TaskBar();
        ASSERT_NE(taskBar.MailButton(), nullptr);
        ASSERT_NE(taskBar.RadarButton(), nullptr);
        ASSERT_NE(taskBar.ShortcutBar(), nullptr);
        ASSERT_NE(taskBar.GetSharedSpriteFrame(cTaskBar::kMailAlertIconFrame), nullptr);
        // Brings the mail notice to a known state whatever the first twelve frames did, so that
        // the tests count mails, frames and sounds from nothing.
        taskBar.RemoveMailIcon();
        taskBar.SetMailAlert(false);
    }

    // One frame of the task bar with the sprites' own step (their blinking)
    // as the draw of the mail icon's layer makes it; the rest of the game
    // stands still, so only the task bar's sounds are heard.
    struct sFrame {
        bool blinking;
        bool newMailSound;
    };
    // The order matters: Update can make, change or remove the icon, and the draw then steps its
    // blinking. The icon is therefore fetched last and may be null.
    sFrame TaskBarFrame() {
        const uint32_t sounds = SoundEffectCount();
        TaskBar().Update();
        SpriteManager().DrawLayer(1, 1.0f);
        const cSprite* icon = TaskBar().MailIcon();
        // The last sound stays readable after its frame, so it counts as new only when the number
        // of effects has changed during this call.
        return {icon != nullptr && (icon->blink & kBlinkOn) != 0,
                SoundEffectCount() != sounds && LastSoundEffect().soundId == kNewMailSound};
    }

    cShellHarness mShell;
};

TEST_F(TaskBarGameTest, TheTaskBarIsTheAppOfId37InsideThePdaAndItsButtonsAreItsChildren) {
    Gui::cPda& pda = Pda();
    cTaskBar& taskBar = TaskBar();
    EXPECT_EQ(&taskBar, &pda.GetTaskBar());
    EXPECT_EQ(taskBar.AppId(), 37);
    EXPECT_EQ(taskBar.Capacity(), 64);
    EXPECT_EQ(taskBar.State(), Gui::cPdaApp::kInitialised) << "initialised like an app, never stepped as one";
    EXPECT_NE(pda.GetCurrentApp(), &taskBar);
    for (Gui::cWnd* child : std::vector<Gui::cWnd*>{taskBar.MailButton(), taskBar.RadarButton(), taskBar.PdaButton(),
                                                   taskBar.ShortcutBar()}) {
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->Parent(), &taskBar);
        // Each window has to be found under its own id, so the four ids must differ.
        EXPECT_EQ(taskBar.GetChildById(child->Id()), child);
    }

    // A request from one of its buttons counts as a task-bar shortcut.
    taskBar.SetShortcutFlag(false);
    // The second argument is the window the request comes from. The flag was cleared just before,
    // so it can only have been set by this call.
    pda.LoadApp(18, taskBar.MailButton());
    EXPECT_TRUE(taskBar.ShortcutFlag());
}

TEST_F(TaskBarGameTest, OneMailShowsTheIconAloneTwoShowTheirCountAndNoneRemovesBoth) {
    cTaskBar& taskBar = TaskBar();
    taskBar.AddUnreadMail(1);
    TaskBarFrame();
    ASSERT_NE(taskBar.MailIcon(), nullptr);
    EXPECT_EQ(taskBar.MailIcon()->frame, taskBar.GetSharedSpriteFrame(cTaskBar::kMailIconFrame));
    EXPECT_EQ(taskBar.MailButton()->GetSprite(), taskBar.MailIcon());
    EXPECT_EQ(taskBar.MailCountText(), nullptr);
    // The count on the text is 0 and not 1, because no number has been printed yet.
    EXPECT_EQ(taskBar.CountOnText(), 0);

    taskBar.AddUnreadMail(1);
    TaskBarFrame();
    EXPECT_EQ(taskBar.UnreadMail(), 2);
    ASSERT_NE(taskBar.MailCountText(), nullptr);
    EXPECT_EQ(taskBar.CountOnText(), 2);
    // The number starts at the button's right edge, with a gap of 2 pixels except on a phone.
    const Gui::sWndRect button = taskBar.MailButton()->GetAbsoluteRect();
    EXPECT_EQ(taskBar.MailCountText()->x, button.x + button.w + (IsPhoneDevice() ? 0 : 2));

    taskBar.AddUnreadMail(1);
    TaskBarFrame();
    EXPECT_EQ(taskBar.CountOnText(), 3) << "a new count is printed anew";

    // One call takes the count from 3 to 1, which removes the number and leaves the icon.
    taskBar.AddUnreadMail(-2);
    TaskBarFrame();
    EXPECT_EQ(taskBar.MailCountText(), nullptr);
    EXPECT_NE(taskBar.MailIcon(), nullptr);
    // At 0 the icon goes as well and the button is disabled.
    taskBar.AddUnreadMail(-1);
    TaskBarFrame();
    EXPECT_EQ(taskBar.UnreadMail(), 0);
    EXPECT_EQ(taskBar.MailIcon(), nullptr);
    EXPECT_EQ(taskBar.MailCountText(), nullptr);
    EXPECT_EQ(taskBar.MailButton()->Enabled(), 0u);
}

TEST_F(TaskBarGameTest, ANoticeBlinksForAHundredAndTwentyFramesEveryFiveHundredWithOneSound) {
    cTaskBar& taskBar = TaskBar();
    taskBar.AddUnreadMail(1);
    std::vector<int32_t> soundFrames;
    // Frames are counted from 1; the entry at index 0 is a filler, so that blinking[frame] belongs
    // to that frame.
    std::vector<bool> blinking(1, true);
    for (int32_t frame = 1; frame <= 640; ++frame) {
        const sFrame f = TaskBarFrame();
        blinking.push_back(f.blinking);
        if (f.newMailSound) soundFrames.push_back(frame);
    }
    // The single sound falls in frame 12. The second round of blinking, from frame 501 on, brings
    // none.
    EXPECT_EQ(soundFrames, (std::vector<int32_t>{12}));
    // The counter starts again at the frame that passes 500, so the second
    // round's 120 frames end at 621.
    for (int32_t frame : {1, 60, 120, 501, 621}) EXPECT_TRUE(blinking[static_cast<size_t>(frame)]) << frame;
    // In the first round the counter is 1 at frame 1 and reaches 120 at frame 120. At frame 501 it
    // is back at 0, so it reaches 120 one frame later in its round, at 621, and 622 is the first
    // frame at rest.
    for (int32_t frame : {121, 300, 500, 622, 640}) EXPECT_FALSE(blinking[static_cast<size_t>(frame)]) << frame;
    EXPECT_TRUE(taskBar.MailIcon()->visible != 0) << "a notice at rest stays shown";
}

TEST_F(TaskBarGameTest, AnAlertPlaysTheNewMailSoundFourTimesAndBlinksWithoutPause) {
    cTaskBar& taskBar = TaskBar();
    taskBar.AddUnreadMail(1);
    taskBar.SetMailAlert(true);
    // The alert changes the icon at once, with no frame run in between. The icon must exist by
    // then, which AddUnreadMail has seen to.
    EXPECT_EQ(taskBar.MailIcon()->frame, taskBar.GetSharedSpriteFrame(cTaskBar::kMailAlertIconFrame));
    int32_t sounds = 0;
    bool alwaysBlinking = true;
    // 900 frames are longer than a plain notice's round of 500, so a pause like the one from frame
    // 121 to 500 would be caught.
    for (int32_t frame = 1; frame <= 900; ++frame) {
        const sFrame f = TaskBarFrame();
        alwaysBlinking = alwaysBlinking && f.blinking;
        if (f.newMailSound) ++sounds;
    }
    EXPECT_EQ(sounds, 4);
    EXPECT_TRUE(alwaysBlinking);

    taskBar.SetMailAlert(false);
    EXPECT_EQ(taskBar.MailIcon()->frame, taskBar.GetSharedSpriteFrame(cTaskBar::kMailIconFrame));
    bool stopped = false;
    // Where in its round the notice stands when the alert ends is left open, so up to a whole
    // round of 500 frames is allowed for the first one without blinking.
    for (int32_t frame = 1; frame <= 500 && !stopped; ++frame) stopped = !TaskBarFrame().blinking;
    EXPECT_TRUE(stopped) << "back to a plain notice";
}

TEST_F(TaskBarGameTest, MailAddedWhileTheButtonIsHiddenIsAppliedWhenItIsShown) {
    cTaskBar& taskBar = TaskBar();
    struct sCase {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and reach the task
        // bar through TaskBar().
        void (*show)(bool);
    };
    const std::vector<sCase> cases = {
        {"the mail button", [](bool on) { TaskBar().ShowMailButton(on); }},
        {"the whole task bar", [](bool on) { TaskBar().SetVisible(on); }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This clears the unread count along with the icon. The first case ends with 2 unread
        // mails, and the second expects 0 after its own mails have gone to the queue.
        taskBar.RemoveMailIcon();
        c.show(false);
        // While the button cannot be seen, mail is added to a queued change instead of the count:
        // after two calls the count is still 0 and the queue holds 2.
        taskBar.AddUnreadMail(1);
        taskBar.AddUnreadMail(1);
        EXPECT_EQ(taskBar.UnreadMail(), 0);
        EXPECT_EQ(taskBar.QueuedMailDelta(), 2);
        EXPECT_EQ(taskBar.MailIcon(), nullptr);
        EXPECT_FALSE(taskBar.MailButton()->IsVisible());

        c.show(true);
        // Showing the button moves the queue into the count, 0 + 2, and empties it. If it were not
        // emptied, hiding and showing again would count the same mails twice.
        EXPECT_EQ(taskBar.UnreadMail(), 2);
        EXPECT_EQ(taskBar.QueuedMailDelta(), 0);
        ASSERT_NE(taskBar.MailIcon(), nullptr);
        EXPECT_TRUE(taskBar.MailButton()->IsVisible());
        EXPECT_EQ(taskBar.MailButton()->Enabled(), 1u);
    }
}

TEST_F(TaskBarGameTest, TheMailButtonOpensTheEmailAppOnlyWithUnreadMail) {
    cTaskBar& taskBar = TaskBar();
    Gui::cButton& mail = *taskBar.MailButton();
    Gui::GuiEvent event(Gui::kGuiEventPress, &mail);
    event.touch = {0, 0, 0, 0};
    GetEmailStore().SetOpenedFromTaskBar(false);
    taskBar.SetShortcutFlag(false);
    // The handler is static and is called directly with a made-up event. A requested id of -1
    // means that no app was asked for.
    cTaskBar::OnMailButton(&event);
    EXPECT_EQ(Pda().RequestedAppId(), -1) << "no unread mail";
    EXPECT_FALSE(GetEmailStore().IsOpenedFromTaskBar());

    taskBar.AddUnreadMail(1);
    // A depth of 1 set beforehand lets the check below show that opening the mail this way takes
    // it back to 0.
    taskBar.PushBackDepth();
    cTaskBar::OnMailButton(&event);
    EXPECT_EQ(Pda().RequestedAppId(), 34);
    EXPECT_EQ(LastSoundEffect().soundId, 325);
    EXPECT_TRUE(taskBar.ShortcutFlag());
    EXPECT_TRUE(GetEmailStore().IsOpenedFromTaskBar());
    EXPECT_EQ(taskBar.BackDepth(), 0);
    // The store is reached through a global function and is not the fixture's own, so the mark is
    // taken off again.
    GetEmailStore().SetOpenedFromTaskBar(false);
}

TEST_F(TaskBarGameTest, OnlyATapInsideTheRadarsCircleOpensTheMap) {
    cTaskBar& taskBar = TaskBar();
    Gui::cButton& radar = *taskBar.RadarButton();
    const int32_t size = Radar().GetSize();
    EXPECT_EQ(radar.Width(), size);
    EXPECT_EQ(size, IsPhoneDevice() ? 150 : 118);
    // Tap coordinates count from the button's top left corner, which makes (size / 2, size / 2)
    // the centre of the radar.
    const auto tap = [&](int32_t x, int32_t y) {
        Gui::GuiEvent event(Gui::kGuiEventClick, &radar);
        event.touch = {x, y, 0, 0};
        cTaskBar::OnRadarButton(&event);
    };

    taskBar.SetShortcutFlag(false);
    const uint32_t sounds = SoundEffectCount();
    // The corners of the square, and the circle's edge itself.
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{
             {2, 2}, {size - 3, 2}, {2, size - 3}, {size - 3, size - 3}, {0, size / 2}}) {
        // With a size of 118 the centre is (59, 59) and the radius 59. A tap at (2, 2) is 57 off
        // both ways, about 81 from the centre, and so outside; (0, 59) is exactly 59 away, and the
        // edge does not count as inside.
        tap(x, y);
        EXPECT_EQ(Pda().RequestedAppId(), -1) << x << ", " << y;
    }
    // Inside the circle with the radar off or faded out.
    Radar().SetOn(false);
    // The centre is inside the circle, so here it is the state of the radar that refuses the tap.
    // Refused taps leave the shortcut flag and the sounds alone too.
    tap(size / 2, size / 2);
    Radar().SetOn(true);
    Radar().SetFade(0.0f);
    tap(size / 2, size / 2);
    Radar().SetFade(1.0f);
    EXPECT_EQ(Pda().RequestedAppId(), -1);
    EXPECT_FALSE(taskBar.ShortcutFlag());
    EXPECT_EQ(SoundEffectCount(), sounds);

    // 10 and 20 off the centre make a distance of about 22, inside the circle for either size of
    // radar.
    tap(size / 2 + 10, size / 2 - 20);
    EXPECT_EQ(Pda().RequestedAppId(), 18);
    EXPECT_TRUE(taskBar.ShortcutFlag());
    EXPECT_EQ(LastSoundEffect().soundId, 325);
    EXPECT_EQ(LastSoundEffect().volume, 127);
}

TEST_F(TaskBarGameTest, TheFirstScreenFromTheHudShowsNoBackButtonAndBackReopensTheAppBefore) {
    cTaskBar& taskBar = TaskBar();
    Gui::cPda& pda = Pda();
    ASSERT_EQ(pda.GetCurrentAppId(), cTaskBar::kHudAppId);
    pda.LoadApp(18);
    // The switch takes a number of frames that is not fixed here, so the loop waits until app 18
    // is current and the switch is over. The limit of 300 turns a switch that never ends into a
    // failed check below instead of an endless loop.
    for (int32_t frame = 0; frame < 300 && (pda.GetCurrentAppId() != 18 || pda.IsAppSwitching()); ++frame) {
        mShell.RunFrames(1);
    }
    ASSERT_EQ(pda.GetCurrentAppId(), 18);
    ASSERT_EQ(pda.PreviousAppId(), cTaskBar::kHudAppId);
    const std::vector<int32_t> history = History(taskBar);
    // The step back needs an app before the map, and history.size() - 2 would wrap around on a
    // shorter list.
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history.back(), 18);

    taskBar.ClearBackDepth();
    taskBar.PushBackDepth();
    // Asking for the button does not guarantee it: the depth and the app before are weighed as
    // well. The request is therefore made again after each change of depth.
    taskBar.SetBackButtonVisible(true);
    EXPECT_FALSE(taskBar.IsBackButtonShown()) << "depth 1 from the HUD";
    taskBar.PushBackDepth();
    taskBar.SetBackButtonVisible(true);
    EXPECT_TRUE(taskBar.IsBackButtonShown()) << "a screen deeper";
    taskBar.PopBackDepth();
    taskBar.SetBackButtonVisible(true);
    EXPECT_FALSE(taskBar.IsBackButtonShown());
    // The depth is 1 here, so the first pop reaches 0 and the second must leave it there instead
    // of going to -1. At 0 the button shows again, so among the depths tried it is 1 that hides
    // it.
    taskBar.PopBackDepth();
    taskBar.PopBackDepth();
    EXPECT_EQ(taskBar.BackDepth(), 0);
    taskBar.SetBackButtonVisible(true);
    EXPECT_TRUE(taskBar.IsBackButtonShown());

    // Back: the app before the map opens, and its switch puts it last again.
    const int32_t before = history[history.size() - 2];
    const uint32_t sounds = SoundEffectCount();
    Gui::GuiEvent event(Gui::kGuiEventClick, nullptr);
    event.touch = {0, 0, 0, 0};
    cTaskBar::OnBackButton(&event);
    EXPECT_GT(SoundEffectCount(), sounds);
    EXPECT_EQ(pda.GetNextAppId(), before);
    // The pop takes out the map and the app before it, and the switch has pushed that app again by
    // the time the handler returns. The result is the old list without its last entry: 16, 18
    // would become 16.
    std::vector<int32_t> expected(history.begin(), history.end() - 1);
    EXPECT_EQ(History(taskBar), expected);
}

TEST_F(TaskBarGameTest, ThePdaButtonLeadsHomeFromAnAppAndToTheDesktopFromTheHud) {
    cTaskBar& taskBar = TaskBar();
    Gui::cPda& pda = Pda();
    ASSERT_EQ(pda.GetCurrentAppId(), cTaskBar::kHudAppId);
    mShell.RunFrames(1);
    ASSERT_NE(taskBar.PdaButton(), nullptr);
    EXPECT_TRUE(taskBar.PdaButton()->IsVisible()) << "shown over the HUD";
    EXPECT_EQ(taskBar.PdaButton()->Width(), IsPhoneDevice() ? 80 : 50);

    struct sCase {
        const char* name;
        int32_t current;
        uint32_t code;
        bool laptop;
        bool safehouse;
        int32_t opened;  // -1: nothing
    };
    // A single press leads to 0, but from 0 itself to 16, and a double tap from app 18 goes
    // straight to 16. An open laptop turns 18's answer from 0 into 53 yet leaves the HUD's at 0.
    // In a safehouse the answer for 0 changes from 16 to 54, while 28 leads to 52.
    const std::vector<sCase> cases = {
        {"from the HUD", 16, Gui::kGuiEventPress, false, false, 0},
        {"from the desktop", 0, Gui::kGuiEventPress, false, false, 16},
        {"from an app", 18, Gui::kGuiEventPress, false, false, 0},
        {"from no app", -1, Gui::kGuiEventPress, false, false, 0},
        {"two taps from an app", 18, Gui::kGuiEventDoubleTapPress, false, false, 16},
        {"the locked app", 43, Gui::kGuiEventPress, false, false, -1},
        {"the laptop open", 18, Gui::kGuiEventPress, true, false, 53},
        {"the laptop open over the HUD", 16, Gui::kGuiEventPress, true, false, 0},
        {"in a safehouse, on the save screen", 28, Gui::kGuiEventPress, false, true, 52},
        {"in a safehouse elsewhere", 0, Gui::kGuiEventPress, false, true, 54},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::cSafehouseApp::SetLaptopMode(c.laptop);
        Gui::cSafehouseApp::SetSafehouseMode(c.safehouse);
        EXPECT_EQ(cTaskBar::PdaButtonTarget(c.current, c.code), c.opened);
    }
    // Both modes are static and outlast the loop. Left on, they would change the target of the
    // real button press below.
    Gui::cSafehouseApp::SetLaptopMode(false);
    Gui::cSafehouseApp::SetSafehouseMode(false);

    // From the HUD, silently: the desktop is asked for.
    const uint32_t sounds = SoundEffectCount();
    Gui::GuiEvent event(Gui::kGuiEventPress, taskBar.PdaButton());
    event.touch = {0, 0, 0, 0};
    cTaskBar::OnPdaButton(&event);
    EXPECT_EQ(pda.RequestedAppId(), 0);
    EXPECT_EQ(SoundEffectCount(), sounds);
    EXPECT_EQ(taskBar.PdaButton()->GetCallback(Gui::kGuiEventPress), &cTaskBar::OnPdaButton);

    // An app's own PDA-button handler reaches the back button's hold only
    // through the app's back handler; restoring puts both back.
    void (*const own)(Gui::GuiEvent*) = +[](Gui::GuiEvent*) {};
    Gui::cButton& back = *taskBar.BackButton();
    // This replaces the handler for the PDA button's press alone; the back button's hold still
    // calls OnPdaButton.
    taskBar.SetPdaButtonHandler(own);
    EXPECT_EQ(taskBar.PdaButton()->GetCallback(Gui::kGuiEventPress), own);
    EXPECT_EQ(back.GetCallback(Gui::kGuiEventHold), &cTaskBar::OnPdaButton);
    // Null picks the built-in OnBackButton for the click. The same call gives the hold the handler
    // the PDA button has at that moment, which is own, so the order of these two calls decides
    // what a hold does.
    taskBar.SetBackButtonHandler(nullptr);
    EXPECT_EQ(back.GetCallback(Gui::kGuiEventHold), own);
    EXPECT_EQ(back.GetCallback(Gui::kGuiEventClick), &cTaskBar::OnBackButton);
    taskBar.RestorePdaButtonHandler();
    EXPECT_EQ(taskBar.PdaButton()->GetCallback(Gui::kGuiEventPress), &cTaskBar::OnPdaButton);
    EXPECT_EQ(back.GetCallback(Gui::kGuiEventHold), &cTaskBar::OnPdaButton);
}


TEST_F(TaskBarGameTest, TheAboutBoxShowsTheBuildAfterItsTextOnlyInTheMenusWithNoButtonHeld) {
    cTaskBar& taskBar = TaskBar();
    Gui::cPda& pda = Pda();
    sPadState& pad = cMainPad::Get(0)->State();
    struct sCase {
        const char* name;
        bool menus;
        uint16_t held;
        bool shown;
    };
    // The case that shows the box stands last, because the box stays up and would spoil the checks
    // of any case after it.
    const std::vector<sCase> cases = {
        {"in the game", false, 0, false},
        {"a pad button held", true, 0x0100, false},
        {"in the menus", true, 0, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        pda.SetMemoryModel(c.menus ? Gui::cPda::kMenuModel : Gui::cPda::kGameModel);
        // The held buttons are saved and put back around the one call, so the bit set in the
        // second case reaches nothing else.
        const uint16_t held = pad.activeHeld;
        pad.activeHeld = c.held;
        Gui::GuiEvent event(Gui::kGuiEventClick, nullptr);
        event.touch = {0, 0, 0, 0};
        cTaskBar::About_OnClick(&event);
        pad.activeHeld = held;
        EXPECT_EQ(taskBar.IsMessageBoxShown(), c.shown);
    }
    pda.SetMemoryModel(Gui::cPda::kGameModel);

    std::u16string expected;
    // The entry may be null, in which case the table's part stays empty and the length check below
    // reports it. Both parts are copied one character at a time, because the table holds 16-bit
    // characters and the build string plain ones.
    const uint16_t* text = cTextTable::GetEntry(GetMainTextTable(), cTaskBar::kAboutBodyText);
    for (const uint16_t* p = text; p != nullptr && *p != 0; ++p) expected.push_back(static_cast<char16_t>(*p));
    for (const char* p = cTaskBar::kBuildString; *p != 0; ++p) expected.push_back(static_cast<char16_t>(*p));
    EXPECT_GT(expected.size(), std::char_traits<char>::length(cTaskBar::kBuildString)) << "the sample's about text";
    // The body keeps at most 63 characters, and the cut falls on the end of the build string:
    // after a text of 60 characters, three of the build would be left.
    if (expected.size() > 63) expected.resize(63);
    std::u16string body;
    for (const uint16_t* p = taskBar.AboutBody(); *p != 0; ++p) body.push_back(static_cast<char16_t>(*p));
    EXPECT_EQ(body, expected);
    EXPECT_EQ(taskBar.MessageBox()->mCloseOnAnyInput, 1);
}

TEST_F(TaskBarGameTest, TheSharedMessageBoxFadesOutOnceItHasItsAnswer) {
    cTaskBar& taskBar = TaskBar();
    Gui::cPda& pda = Pda();
    pda.SetMemoryModel(Gui::cPda::kMenuModel);
    cTaskBar::About_OnClick(nullptr);
    // The menu model is needed just to open the box; the frames that follow run under the game's
    // model again.
    pda.SetMemoryModel(Gui::cPda::kGameModel);
    ASSERT_TRUE(taskBar.IsMessageBoxShown());
    Gui::cMessageBox& box = *taskBar.MessageBox();
    // Thirty frames without an answer show that the box does not close by itself in that time.
    mShell.RunFrames(30);
    EXPECT_TRUE(taskBar.IsMessageBoxShown()) << "no answer yet";

    pda.SetInputDelay(0);
    Gui::GuiEvent press(Gui::kGuiEventClick, &box.CentreButton());
    press.touch = {0, 0, 0, 0};
    Gui::cMessageBox::Ok_OnClick(&press);
    // The box stays up for a while after its answer as it fades. The loop ends as soon as it is
    // gone and gives up after 120 frames, which the next check then reports.
    for (int32_t frame = 0; frame < 120 && taskBar.IsMessageBoxShown(); ++frame) mShell.RunFrames(1);
    EXPECT_FALSE(taskBar.IsMessageBoxShown());
    EXPECT_NE(box.mResult, Gui::cMessageBox::kResultPending);
}

TEST_F(TaskBarGameTest, OnAWideScreenTheBarHugsTheLeftEdgeAndTheBackButtonKeepsItsShape) {
    cTaskBar& taskBar = TaskBar();
    mShell.RunFrames(1);
    // 1366 * 768 / 768 is 1366, which is 342 more than the design width of 1024. Half of that lies
    // on each side, so the bar starts at -171.
    EXPECT_EQ(taskBar.X(), -((kWidth * 768 / kHeight - 1024) / 2));
    EXPECT_EQ(taskBar.PdaButton()->GetAbsolutePosition().x, taskBar.X());
    const Gui::sWndRect back = taskBar.BackButton()->GetAbsoluteRect();
    EXPECT_EQ(back.x, taskBar.X());
    EXPECT_EQ(back.w, 55);
    EXPECT_EQ(back.h, 38);
    EXPECT_EQ(taskBar.BackButton()->SpriteOffset().x, 18);
    EXPECT_EQ(taskBar.BackButton()->SpriteOffset().y, -6);
    // A sliding header takes the icon with it, by the sprite's own offset.
    taskBar.SetBackButtonIconOffset(Gui::cPdaApp::PackPoint(3, -40));
    ASSERT_NE(taskBar.BackButton()->GetIconSprite(), nullptr);
    EXPECT_EQ(taskBar.BackButton()->GetIconSprite()->offsetX, 3);
    // The offset is passed as one packed integer, and the negative half must keep its sign: -40
    // and not 65496.
    EXPECT_EQ(taskBar.BackButton()->GetIconSprite()->offsetY, -40);
    EXPECT_EQ(taskBar.BackButton()->SpriteOffset().y, -6) << "the button's own offset stays";

    Pda().SetSmallScreenMode(true);
    // The bar's place is looked at after a frame has run, here and after the mode is switched off
    // again.
    mShell.RunFrames(1);
    EXPECT_EQ(taskBar.X(), 0) << "the small screen keeps to the design area";
    Pda().SetSmallScreenMode(false);
    mShell.RunFrames(1);
    EXPECT_EQ(taskBar.X(), -((kWidth * 768 / kHeight - 1024) / 2));
}

// Key 0 is the hardware back key; a key-down event makes it just pressed
// at the next advance.
void PressBackKey() {
    // The event goes between two advances; this first one ends the step before it, so that the key
    // is new in the second.
    InputState::Advance();
    const sKeyEvent down{0, 0};
    InputState::OnEvent(kInputKeyDown, &down);
    InputState::Advance();
}

TEST_F(TaskBarGameTest, InSmallScreenModeItsOwnPdaButtonFollowsTheBackButtonAndATapOrTheBackKeyPressesIt) {
    cTaskBar& taskBar = TaskBar();
    Gui::cPda& pda = Pda();
    ASSERT_NE(taskBar.SmallPdaButton(), nullptr);
    Gui::cButton& small = *taskBar.SmallPdaButton();
    // With the depth at 0, no depth left over from the start can keep the back button hidden, and
    // the small button with it.
    taskBar.ClearBackDepth();
    taskBar.SetBackButtonVisible(true);
    taskBar.Update();
    EXPECT_EQ(small.Enabled(), 0u) << "outside small-screen mode";

    pda.SetSmallScreenMode(true);
    taskBar.Update();
    EXPECT_EQ(small.Enabled(), 1u);
    EXPECT_FALSE(taskBar.PdaButton()->IsVisible());
    EXPECT_EQ(small.GetAbsoluteRect().x, -82);
    EXPECT_EQ(small.GetAbsoluteRect().y, 130);
    taskBar.SetBackButtonVisible(false);
    taskBar.Update();
    EXPECT_EQ(small.Enabled(), 0u) << "it mirrors the back button";
    taskBar.SetBackButtonVisible(true);
    taskBar.Update();

    // A touch is moved into the small screen's area: (x - 272, y - 224).
    struct sCase {
        const char* name;
        int32_t x, y;
        bool opens;
    };
    // The button's left edge is at x -82 and it is 55 wide, so on the screen it covers 190 to 244.
    // A touch at 262 misses it, one at 245 is the first column outside, and 212 is inside. The
    // touch at y 374 becomes 150, which is 20 below the button's top at 130.
    const std::vector<sCase> cases = {
        {"outside the button", 272 - 10, 224 + 150, false},
        {"on its right edge", 272 - 82 + 55, 224 + 150, false},
        {"inside", 272 - 60, 224 + 150, true},
    };
    // Each touch gets an id of its own, 8, 9 and 10, so none can be taken for the one before.
    uint64_t id = 7;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // These two calls drop the app requested earlier. Without them a request from one case
        // would still stand in the next.
        pda.AdoptTransition(nullptr);
        pda.StartTransition(Gui::cPda::kNoTransition);
        ASSERT_EQ(pda.RequestedAppId(), -1);
        TouchState().OnTouchBegin(++id, c.x, c.y);
        // A touch counts as begun in the frame after its event.
        AdvanceFrameCounter();
        // The touch state is brought up to date after the frame counter and before the task bar,
        // which would otherwise look at it before the touch counts as begun.
        TouchState().Update();
        taskBar.Update();
        // The touch is ended and the state updated once more, so that no finger is still down when
        // the next case starts.
        TouchState().OnTouchEnd(id, c.x, c.y);
        TouchState().Update();
        EXPECT_EQ(pda.RequestedAppId(), c.opens ? 0 : -1) << "the HUD's PDA button leads to the desktop";
    }

    pda.AdoptTransition(nullptr);
    pda.StartTransition(Gui::cPda::kNoTransition);
    InputState::Reset();
    PressBackKey();
    taskBar.Update();
    EXPECT_EQ(pda.RequestedAppId(), 0) << "the back key presses it";
    // The input state is static and outlasts this fixture, so the pressed key is cleared before
    // the end.
    InputState::Reset();
    pda.SetSmallScreenMode(false);
}

TEST_F(TaskBarGameTest, OverTheHudTheBackKeyIsLeftToThePause) {
    cTaskBar& taskBar = TaskBar();
    Gui::cPda& pda = Pda();
    InputState::Reset();
    PressBackKey();
    // The same key press opened the desktop in small-screen mode; here, with the HUD up and the
    // mode off, it must ask for no app.
    taskBar.Update();
    EXPECT_EQ(pda.RequestedAppId(), -1);
    InputState::Reset();
}

TEST_F(TaskBarGameTest, TheBackGlowPulsesInTheThemesColourOnlyWhileTheBackButtonIsShownUnderATheme) {
    cTaskBar& taskBar = TaskBar();
    Gui::cPda& pda = Pda();
    // The glow is shown, hidden and started anew but stays the same sprite, so this pointer serves
    // for the whole test.
    cSprite* glow = taskBar.BackButton()->GetOverlaySprite();
    ASSERT_NE(glow, nullptr);
    taskBar.ClearBackDepth();
    taskBar.SetBackButtonVisible(true);
    ASSERT_EQ(pda.Theme(), nullptr);
    taskBar.Update();
    EXPECT_EQ(glow->visible, 0) << "no theme on the game side";
    EXPECT_EQ(glow->pulsing, 0);

    pda.CreateTheme(0);
    ASSERT_NE(pda.Theme(), nullptr);
    taskBar.Update();
    EXPECT_NE(glow->visible, 0);
    EXPECT_EQ(glow->pulsing, 1);
    EXPECT_FLOAT_EQ(glow->phase, 1.0f);
    EXPECT_EQ(glow->colour, pda.Theme()->ColourC());
    // A pulse starts at phase 1, so 2.5 stands for one under way: if Update started it again each
    // frame, the phase would be back at 1 and the glow would never get on.
    glow->phase = 2.5f;
    taskBar.Update();
    EXPECT_FLOAT_EQ(glow->phase, 2.5f) << "a running pulse goes on";

    taskBar.SetBackButtonVisible(false);
    taskBar.Update();
    EXPECT_EQ(glow->visible, 0);
    EXPECT_EQ(glow->pulsing, 0);
    // Hiding stops the pulse and clears its phase as well, where a running one was left untouched
    // above.
    EXPECT_FLOAT_EQ(glow->phase, 0.0f);
    pda.DestroyTheme();
}

TEST_F(TaskBarGameTest, InTheGpsTutorialTheControllersButtonOrTheBackKeyOpensTheMap) {
    cTaskBar& taskBar = TaskBar();
    Gui::cPda& pda = Pda();
    sPadState& pad = cMainPad::Get(0)->State();
    // Set for the whole test and put back at its end, as the controller state is shared and not
    // the fixture's own.
    GetGameControllerState().inUse = 1;
    pda.StartTutorial(4);
    struct sCase {
        const char* name;
        uint16_t held;
        bool backKey;
        bool radarOn;
        bool opens;
    };
    // 0x0008 is bit 3, the button 3 of the third name. The row with the radar off holds that same
    // button, so it is the radar that keeps the map shut there.
    const std::vector<sCase> cases = {
        {"nothing pressed", 0, false, true, false},
        {"the radar off", 0x0008, false, false, false},
        {"button 3", 0x0008, false, true, true},
        {"the back key", 0, true, true, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        pda.AdoptTransition(nullptr);
        pda.StartTransition(Gui::cPda::kNoTransition);
        taskBar.SetShortcutFlag(false);
        // Cleared before the key is pressed, since a reset afterwards would wipe out the press.
        InputState::Reset();
        if (c.backKey) PressBackKey();
        Radar().SetOn(c.radarOn);
        const uint16_t held = pad.held;
        pad.held = c.held;
        // The held bits are swapped in for this one update and put back before the checks, so a
        // failed check cannot leave them set.
        taskBar.Update();
        pad.held = held;
        Radar().SetOn(true);
        EXPECT_EQ(pda.RequestedAppId(), c.opens ? 18 : -1);
        EXPECT_EQ(taskBar.ShortcutFlag(), c.opens);
        // In the other rows the last sound is whatever was played earlier, so it says nothing
        // about them.
        if (c.opens) {
            EXPECT_EQ(LastSoundEffect().soundId, 325);
        }
    }
    InputState::Reset();
    GetGameControllerState().inUse = 0;
    pda.StartTutorial(3);
}

}  // namespace
