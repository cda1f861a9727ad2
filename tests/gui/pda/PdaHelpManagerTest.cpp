// The help pop-ups in the game run by the shell's headless frame on the
// sample data: the first visit's introduction, the registration rules, the
// panel's pieces, the tap that selects a marker and the pad's way through
// the topics.
#include "gui/pda/PdaHelpManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SaveGame.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/window/Button.h"
#include "tests/gui/pda/DesktopSession.h"

namespace {

using Gui::cPdaHelpManager;

// The save offset of the seen topics, rebased to index GetSaveCodeData(). A topic is one bit here:
// storing 0x02 marks topic 1, the desktop's own, as seen.
constexpr uint32_t kTopicWord = savegame::kHelpTopics - kSaveCodeOffset;

// Tests open the desktop, which brings the help manager, and then drive it in one of two ways:
// mShell.RunFrames runs the whole shell, Step only the touch state and the manager. Going back to
// the HUD ends the manager, so a pointer from Help() must not be kept over that.
class PdaHelpManagerTest : public cDesktopSession {
protected:
    void SetUp() override {
        cDesktopSession::SetUp();
        // No screen seen yet.
        for (uint32_t i = 0; i < 20; ++i) GetSaveCodeData()[kTopicWord + i] = 0;
        // The pad's topic index is static and outlives the manager, so it is reset before and
        // after each test; otherwise a test could begin on the topic the last one left.
        cPdaHelpManager::ResetPadNavigation();
    }
    void TearDown() override { cPdaHelpManager::ResetPadNavigation(); }

    cPdaHelpManager* Help() const { return Pda().HelpManager(); }

    // One step of the help manager alone, as the PDA's update runs it.
    void Step() {
        AdvanceFrameCounter();
        // The touch state goes first, so that the manager's Update sees the touches of this same
        // frame.
        TouchState().Update();
        Help()->Update();
    }
    void StepUntilIdle() {
        // The limit of 200 steps keeps a manager that never settles from hanging the run. Reaching
        // it is not reported here; the caller's next check has to notice.
        for (int32_t frame = 0; frame < 200 && Help()->State() != cPdaHelpManager::kIdle; ++frame) Step();
    }

    // Counts pieces 1 to kMiddlePieces and leaves out piece 0. A missing piece counts as hidden,
    // so a result of 0 means something only once the pieces are known to exist.
    int32_t ShownMiddlePieces() const {
        int32_t shown = 0;
        for (int32_t i = 1; i <= cPdaHelpManager::kMiddlePieces; ++i) {
            const cSprite* piece = Help()->Piece(i);
            if (piece != nullptr && piece->visible != 0) ++shown;
        }
        return shown;
    }

    static std::vector<uint16_t> Wide(const std::string& text) {
        // One unit per char, which suits plain ASCII only. The zero is added because LayoutText
        // gets a bare pointer and no length.
        std::vector<uint16_t> wide(text.begin(), text.end());
        wide.push_back(0);
        return wide;
    }
};

TEST_F(PdaHelpManagerTest, TheFirstVisitOpensTheIntroductionAfterThirtyFramesAndTheSecondDoesNot) {
    EXPECT_FALSE(Pda().HasHelpManager()) << "none on the HUD";
    ASSERT_NE(OpenDesktop(), nullptr);
    ASSERT_NE(Help(), nullptr) << "the way into the menus brings it";
    EXPECT_EQ(Help()->AppId(), 38);
    EXPECT_GT(Help()->SpriteSet().Count(), 8) << "SS_PdaHelp.bin";
    EXPECT_EQ(Help()->ScreenTopic(), 1);
    EXPECT_EQ(Help()->TopicCount(), 1);
    EXPECT_TRUE(cPdaHelpManager::IsTopicSeen(1)) << "the visit is written down at once";

    const Gui::cPdaApp* desktop = Pda().GetCurrentApp();
    uint32_t openedAt = 0;
    // The mode is read before each frame is run, so openedAt holds the first frame that shows the
    // list open. Zero means not yet, and after 120 frames the loop gives up.
    for (int32_t frame = 0; frame < 120 && openedAt == 0; ++frame) {
        if (Help()->Mode() == cPdaHelpManager::kModeOpen) openedAt = FrameCounter();
        if (openedAt == 0) mShell.RunFrames(1);
    }
    ASSERT_NE(openedAt, 0u);
    // Counted from the desktop's creation and not from the loop, so frames already spent in
    // OpenDesktop do not shift the 30.
    EXPECT_EQ(openedAt - desktop->CreationFrame(), 30u);
    EXPECT_NE(Help()->TextSprite(), nullptr) << "the introduction is laid out";

    Pda().LoadApp(16);
    ASSERT_TRUE(RunUntilApp(16));
    EXPECT_FALSE(Pda().HasHelpManager()) << "the way back to the HUD ends it";
    ASSERT_NE(OpenDesktop(), nullptr);
    ASSERT_NE(Help(), nullptr);
    EXPECT_FALSE(Help()->IsAutoOpen());
    mShell.RunFrames(60);
    EXPECT_EQ(Help()->Mode(), cPdaHelpManager::kModeNone);
}

TEST_F(PdaHelpManagerTest, RegistrationRefusesARepeatedTextANinthTopicAndTopicsOutsideTheWord) {
    ASSERT_NE(OpenDesktop(), nullptr);
    cPdaHelpManager& help = *Help();
    ASSERT_EQ(help.TopicCount(), 1);
    EXPECT_FALSE(help.AddHelp(1, 300, 100, 1560, 2)) << "the desktop's own text again";
    EXPECT_EQ(help.TopicCount(), 1) << "one marker";

    struct sCase {
        const char* name;
        int32_t topic;
        bool added;
    };
    const std::vector<sCase> cases = {
        {"above the word", 31, false},
        {"far above it", 40, false},
        {"below it", -1, false},
        {"none", 30, true},
        {"the last bit", 29, true},
    };
    // Each attempt gets a new text number, even after a refusal. A refused case is then down to
    // its topic and not to a repeated text.
    int32_t text = 1570;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = help.TopicCount();
        EXPECT_EQ(help.AddHelp(c.topic, 10, 10, text++, 0), c.added);
        EXPECT_EQ(help.TopicCount(), before + (c.added ? 1 : 0));
    }
    EXPECT_EQ(help.ScreenTopic(), 29) << "30 leaves the screen's topic as it was";
    while (help.TopicCount() < cPdaHelpManager::kTopicSlots) ASSERT_TRUE(help.AddHelp(30, 10, 10, text++, 0));
    EXPECT_FALSE(help.AddHelp(30, 10, 10, text++, 0)) << "a ninth is refused";
    EXPECT_EQ(help.TopicCount(), cPdaHelpManager::kTopicSlots);
    // Numbers 1570 to 1574 went to the cases, 1575 to 1579 filled the last five slots and 1580 was
    // refused. So text is now 1581, and slot 7 holds 1579.
    EXPECT_EQ(help.TopicText(7), text - 2);
}

TEST_F(PdaHelpManagerTest, ALongTextTakesAllTwelveMiddlePiecesAndOneLineNone) {
    ASSERT_NE(OpenDesktop(), nullptr);
    cPdaHelpManager& help = *Help();
    help.ShowHelpText(cPdaHelpManager::kFirstHelpText + 232, nullptr, 0, 0);
    EXPECT_EQ(help.Mode(), cPdaHelpManager::kModeDirect);
    ASSERT_NE(help.Piece(1), nullptr) << "the pieces come from the help set";

    std::string longText;
    for (int32_t i = 0; i < 200; ++i) longText += "Wwwww ";
    const std::vector<uint16_t> many = Wide(longText);
    help.LayoutText(many.data(), 0);
    EXPECT_EQ(ShownMiddlePieces(), 12);

    const std::vector<uint16_t> one = Wide("Hi");
    help.LayoutText(one.data(), 0);
    EXPECT_EQ(ShownMiddlePieces(), 0);

    struct sCase {
        int32_t height;
        int32_t pieces;
    };
    // The pairs fit height / 12 - 1, held between 0 and 12: 23 gives 0, 24 gives 1, 155 gives 11,
    // 156 gives 12, and 400 would give 32 but is cut to 12.
    for (const sCase& c : std::vector<sCase>{{0, 0}, {23, 0}, {24, 1}, {155, 11}, {156, 12}, {400, 12}}) {
        EXPECT_EQ(cPdaHelpManager::MiddlePieceCount(c.height), c.pieces) << c.height;
    }
}

TEST_F(PdaHelpManagerTest, ADirectTextKeepsItsTerminatorEvenWhenLonger) {
    ASSERT_NE(OpenDesktop(), nullptr);
    cPdaHelpManager& help = *Help();
    // The PDA table's last entry is 600 characters long.
    help.ShowHelpText(cPdaHelpManager::kFirstHelpText + 322, nullptr, 1, 0);
    const uint16_t* text = help.TextBuffer();
    // The count stops at the buffer's size, so a lost terminator gives 512 and fails the check
    // instead of reading on past the end.
    size_t length = 0;
    while (length < cPdaHelpManager::kTextBufferUnits && text[length] != 0) ++length;
    EXPECT_EQ(length, cPdaHelpManager::kTextBufferUnits - 1) << "511 characters and the terminator";
}

TEST_F(PdaHelpManagerTest, TheTapThatSelectsAMarkerDoesNotAlsoCloseItsPanel) {
    // A screen seen before: no introduction gets in the way.
    GetSaveCodeData()[kTopicWord] = 0x02;
    ASSERT_NE(OpenDesktop(), nullptr);
    cPdaHelpManager& help = *Help();
    ASSERT_FALSE(help.IsAutoOpen());
    ASSERT_NE(help.HelpButton(), nullptr);
    Gui::GuiEvent press(Gui::kGuiEventPress, help.HelpButton());
    cPdaHelpManager::OnHelpButton(&press);
    EXPECT_EQ(help.Mode(), cPdaHelpManager::kModeOpen);
    EXPECT_EQ(help.State(), cPdaHelpManager::kReveal);
    StepUntilIdle();
    ASSERT_NE(help.Marker(0), nullptr);
    EXPECT_TRUE(help.Marker(0)->IsVisible()) << "revealed";
    EXPECT_EQ(help.Marker(0)->Enabled(), 1u);

    // The finger goes down on the marker: the dispatch presses it in the
    // same frame as the touch state reports the touch.
    TouchState().OnTouchBegin(7, 200, 120);
    // Step is split up here, because the marker's press has to come after the touch state has
    // taken in the touch and before the manager's Update.
    AdvanceFrameCounter();
    TouchState().Update();
    ASSERT_NE(TouchState().GetFrameEvent(), 0);
    Gui::GuiEvent marker(Gui::kGuiEventPress, help.Marker(0));
    cPdaHelpManager::OnTopicMarker(&marker);
    EXPECT_EQ(help.SelectedTopic(), 0);
    // GetFrameEvent still reports the touch that selected the marker. Taken as a tap on the open
    // panel, it would lead to kPanelOut at once.
    help.Update();
    EXPECT_EQ(help.State(), cPdaHelpManager::kTopicIn) << "the panel opens and stays";
    TouchState().OnTouchEnd(7, 200, 120);
    StepUntilIdle();
    EXPECT_EQ(help.Mode(), cPdaHelpManager::kModeOpen);
    EXPECT_FLOAT_EQ(help.PanelOpacity(), 1.0f);
    EXPECT_TRUE(cPdaHelpManager::IsTextSeen(1560, 1)) << "the topic's text is marked read";

    // The next tap closes it.
    TouchState().OnTouchBegin(8, 600, 500);
    Step();
    EXPECT_EQ(help.State(), cPdaHelpManager::kPanelOut);
    TouchState().OnTouchEnd(8, 600, 500);
    Step();
}

TEST_F(PdaHelpManagerTest, ClosingWithThePadWhileTheListIsOpenReturnsThePadToTheFirstTopic) {
    GetSaveCodeData()[kTopicWord] = 0x02;
    ASSERT_NE(OpenDesktop(), nullptr);
    cPdaHelpManager& help = *Help();
    ASSERT_TRUE(help.AddHelp(30, 100, 100, 1561, 0));
    ASSERT_TRUE(help.AddHelp(30, 150, 100, 1562, 0));
    Gui::GuiEvent press(Gui::kGuiEventPress, help.HelpButton());
    cPdaHelpManager::OnHelpButton(&press);
    StepUntilIdle();
    ASSERT_EQ(help.Mode(), cPdaHelpManager::kModeOpen);

    cMainPad& pad = *cMainPad::Get(0);
    sPadState& state = pad.State();
    // "Next": the press acts in the frame after it.
    state.justPressed = 1u << 9;
    Step();
    EXPECT_EQ(cPdaHelpManager::PadTopicIndex(), 0);
    state.justPressed = 0;
    // The press of the step before acts now: index 0 becomes 1. justPressed was cleared first, so
    // one press moves one topic.
    Step();
    EXPECT_EQ(cPdaHelpManager::PadTopicIndex(), 1);
    EXPECT_EQ(help.SelectedTopic(), 1);
    StepUntilIdle();

    const uint16_t mask = pad.ControlMap().Mask(3);
    ASSERT_NE(mask, 0xFFFF) << "the help action has buttons";
    state.justPressed = mask;
    state.activeHeld = mask;
    Step();
    state.justPressed = 0;
    state.activeHeld = 0;
    // The pad stood on topic 1 when closing began, so the 0 comes from the reset.
    EXPECT_EQ(cPdaHelpManager::PadTopicIndex(), 0);
    EXPECT_EQ(help.State(), cPdaHelpManager::kClosing);
    StepUntilIdle();
    EXPECT_EQ(help.Mode(), cPdaHelpManager::kModeNone);
    EXPECT_TRUE(help.IsListClosed());
}

}  // namespace
