// The map's GPS tutorial (the word the map reads and steps, its message)
// and the map's steps of PDA tutorial 4: the scroll distance of step 2 and
// the PDA button's blink of step 10.

#include <vector>

#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/DraggableButton.h"
#include "gui/window/ListBox.h"
#include "gui/window/MessageBox.h"
#include "gui/window/WidgetBar.h"
#include "script/runtime/PdaScriptCommands.h"
#include "tests/gui/map/MapAppFixture.h"
#include "tests/gui/pda/PdaWiring.h"

namespace {

using Gui::cMapApp;

Gui::cListBoxItem* RowWithId(const Gui::cListBox& list, int32_t id) {
    for (int32_t i = 0; i < list.ItemCount(); ++i) {
        Gui::cListBoxItem* row = list.GetItem(i);
        if (static_cast<int32_t>(static_cast<intptr_t>(row->UserValue())) == id) return row;
    }
    return nullptr;
}

class MapTutorialTest : public cMapAppTest {
protected:
    // The PDA these tests look into, put in place as the shell wires it.
    cPdaWiring mPdaWiring;

    void SetUp() override {
        cMapAppTest::SetUp();
        PlacePlayer(0, {0, 0, 0});
        Radar().Route().Clear();
    }

    void TearDown() override {
        if (Gui::cMessageBox* box = Pda().GetTaskBar().MessageBox()) box->Remove();
        // A test's icon on the PDA button lives in this test's sprite pool;
        // the task bar outlives it.
        if (Gui::cButton* button = Pda().GetTaskBar().PdaButton()) button->SetIcon(nullptr, 0, 0, false, 0);
        Pda().StartTutorial(3);
        Radar().Route().Clear();
        cProgressRecord::SetMapReplayValue(0);
        cMapAppTest::TearDown();
    }

    static Gui::cMessageBox& Box() {
        Gui::cMessageBox* box = Pda().GetTaskBar().MessageBox();
        EXPECT_NE(box, nullptr);
        return *box;
    }

    // The box's frames as the task bar steps it.
    static void StepBox(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            AdvanceFrameCounter();
            Box().Update();
            Gui::cMessageBox& box = Box();
            if (box.mShown != 0 && box.mResult != Gui::cMessageBox::kResultPending) box.Hide(false);
        }
    }

    static void Tap(cMapApp& map, int32_t x, int32_t y) {
        for (int32_t i = 0; i < 20; ++i) Frame(map);
        TouchState().OnTouchBegin(1, x, y);
        Frame(map);
        TouchState().OnTouchEnd(1, x, y);
        Frame(map);
    }
};

TEST_F(MapTutorialTest, AFirstVisitLimitsTheMapAndTapsPlaceNothingUntilAScriptRaisesTheWord) {
    SetMapTutorialStep(0);
    cMapApp& map = OpenRunningMap();
    EXPECT_EQ(Pda().MapHintState(), 1);
    EXPECT_EQ(map.mWaypointLocked, 1);
    EXPECT_FALSE(Pda().IsMessageBoxShown());
    const Gui::sGpsDestination before = Radar().Route().Destination();
    Tap(map, 300, 200);
    EXPECT_EQ(Radar().Route().Destination().position.x, before.position.x);
    EXPECT_FALSE(Radar().Route().IsDestinationMarked());

    // The next visit after the script's step shows the message.
    Open(Gui::cPda::kHudAppId);
    SetMapTutorialStep(3);
    cMapApp& again = OpenRunningMap();
    EXPECT_EQ(again.mWaypointLocked, 0);
    Tap(again, 300, 200);
    EXPECT_TRUE(Radar().Route().IsDestinationMarked()) << "the map is no longer locked";
}

TEST_F(MapTutorialTest, TheGpsMessageShowsAFortyFrameBarAndItsEndStepsTheWordOnce) {
    const struct {
        int32_t word;
        int32_t after;
        uint8_t done;
    } cases[] = {{2, 3, 0}, {4, 5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        cProgressRecord::SetMapReplayValue(0);
        SetMapTutorialStep(c.word);
        OpenRunningMap();
        ASSERT_TRUE(Pda().IsMessageBoxShown());
        EXPECT_EQ(Box().Mode(), Gui::kMessageBoxProgress);
        EXPECT_EQ(Box().mDuration, 40u);
        StepBox(40);
        EXPECT_EQ(Pda().MapHintState(), c.word) << "the bar runs its forty frames";
        StepBox(60);
        EXPECT_EQ(Pda().MapHintState(), c.after);
        EXPECT_EQ(cProgressRecord::GetMapReplayValue(), c.done);
        Open(Gui::cPda::kHudAppId);
    }
}

TEST_F(MapTutorialTest, WordsWithoutAMessageShowNone) {
    for (int32_t word : {3, 5}) {
        SetMapTutorialStep(word);
        cMapApp& map = OpenRunningMap();
        EXPECT_FALSE(Pda().IsMessageBoxShown()) << word;
        EXPECT_EQ(map.mWaypointLocked, 0) << word;
        EXPECT_EQ(Pda().MapHintState(), word);
        Open(Gui::cPda::kHudAppId);
    }
}

TEST_F(MapTutorialTest, StepTwoWaitsForTwoHundredPixelsOfViewMovementMomentumIncluded) {
    SetMapTutorialStep(3);
    cMapApp& map = OpenRunningMap();
    Radar().SetViewOrigin(1000, 800);
    Pda().StartTutorial(4);
    Pda().SetTutorialStep(1);
    Frame(map);
    ASSERT_EQ(Pda().TutorialStep(), 2);
    EXPECT_EQ(map.mWaypointLocked, 1);
    EXPECT_EQ(map.mKeepView, 1);
    // The bar is off but for the locations tab the tutorial leads to.
    const Gui::cWidgetBar* bar = map.WidgetBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Enabled(), 0u);
    for (const uint32_t tab : {0u, 1u, 2u, 3u}) {
        ASSERT_NE(bar->Tab(tab), nullptr) << tab;
        EXPECT_EQ(bar->Tab(tab)->Enabled(), tab == 1 ? 1u : 0u) << tab;
    }

    // A drag of 60 pixels, then a flick: the coasting counts too.
    TouchState().OnTouchBegin(1, 300, 150);
    Frame(map);
    for (int32_t i = 1; i <= 6; ++i) {
        TouchState().OnTouchMove(1, 300 - 10 * i, 150);
        Frame(map);
    }
    TouchState().OnTouchEnd(1, 240, 150);
    Frame(map);
    for (int32_t i = 0; i < 60 && map.Momentum().Speed() > 0; ++i) Frame(map);
    EXPECT_GT(map.TutorialScrolled(), 60);
    EXPECT_LT(map.TutorialScrolled(), 200);
    EXPECT_EQ(Pda().TutorialStep(), 2);

    // Moves of the view by any means, summed frame to frame.
    int32_t x = Radar().ViewOriginX();
    while (map.TutorialScrolled() < 195) {
        x += 5;
        Radar().SetViewOrigin(x, 800);
        Frame(map);
        ASSERT_EQ(Pda().TutorialStep(), 2) << map.TutorialScrolled();
    }
    x += 10;
    Radar().SetViewOrigin(x, 800);
    Frame(map);
    EXPECT_EQ(Pda().TutorialStep(), 3);
    Frame(map);
    EXPECT_EQ(Pda().TutorialStep(), 4);
    EXPECT_EQ(map.mWaypointLocked, 0) << "step 3 lets the player place the waypoint";

    // Placing it moves the tutorial on.
    Tap(map, 300, 200);
    EXPECT_EQ(Pda().TutorialStep(), 5);
}

TEST_F(MapTutorialTest, TheTutorialWaitsForTheFullMapWord) {
    SetMapTutorialStep(5);
    cMapApp& map = OpenRunningMap();
    Pda().StartTutorial(4);
    Pda().SetTutorialStep(1);
    Frame(map);
    EXPECT_EQ(Pda().TutorialStep(), 1) << "word 5 is not the word tutorial 4 waits for";
    EXPECT_EQ(map.mWaypointLocked, 0);
}

TEST_F(MapTutorialTest, InStepTenThePdaButtonAlternatesPaletteRowsOneAndFourEveryThirtyOneFrames) {
    SetMapTutorialStep(3);
    cMapApp& map = OpenRunningMap();
    // The task bar's windows with an icon on the PDA button (the test has
    // no sprite sets to give it one).
    Gui::cTaskBar& taskBar = Pda().GetTaskBar();
    if (taskBar.PdaButton() == nullptr) taskBar.Init();
    Gui::cButton* button = taskBar.PdaButton();
    ASSERT_NE(button, nullptr);
    static constexpr sSpriteFrame kIcon{0, 0, 0, 0, 8, 8, 15, 15};
    if (button->GetIconSprite() == nullptr) button->SetIcon(&kIcon, 0, 0, true, Gui::cButton::kIconPaletteRow);
    ASSERT_NE(button->GetIconSprite(), nullptr);
    Pda().StartTutorial(4);
    Pda().SetTutorialStep(9);
    Frame(map);
    ASSERT_EQ(Pda().TutorialStep(), 10);
    ASSERT_NE(map.TutorialHighlight(), nullptr);

    std::vector<uint8_t> rows;
    for (int32_t i = 0; i < 93; ++i) {
        Frame(map);
        rows.push_back(button->GetIconSprite()->style);
    }
    int32_t ones = 0;
    int32_t fours = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(rows[i] == 1 || rows[i] == 4) << i;
        if (i + 31 < rows.size()) {
            EXPECT_EQ(rows[i], rows[i + 31]) << i;
        }
        if (i < 31) (rows[i] == 1 ? ones : fours) += 1;
    }
    // Row 1 for the frames before the fifteenth, row 4 for the rest of the 31.
    EXPECT_EQ(ones, 14);
    EXPECT_EQ(fours, 17);
}

// The tutorial's row choice gives the bar back: it clears the lock byte that
// held the bar through the step and leaves the bar's stay-open flag alone.
TEST_F(MapTutorialTest, ChoosingTheTutorialsRowUnlocksTheBarAndKeepsItsStayOpenFlag) {
    const struct {
        int32_t tutorial;
        uint8_t step;
        int32_t word;
        uint8_t counter;
    } cases[] = {{4, 8, 3, 1}, {11, 7, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tutorial);
        SetMapTutorialStep(c.word);
        cMapApp& map = OpenRunningMap();
        Gui::cGpsRoute& route = Radar().Route();
        route.ClearTargets();
        ASSERT_TRUE(route.AddTarget({U(50.0), 0, 0}, 77, 7, {0, 0, 0}));
        Pda().StartTutorial(c.tutorial);
        Pda().SetTutorialStep(c.step);
        Gui::cWidgetBar* bar = map.WidgetBar();
        ASSERT_NE(bar, nullptr);
        map.FillLocationCategories();
        map.Update();
        bar->mBusy = 1;
        bar->mKeepOpen = 1;
        map.mTutorialCounter = 0;
        Gui::cListBoxItem* row = RowWithId(bar->LeftList(), 0);
        ASSERT_NE(row, nullptr);
        Gui::GuiEvent event(Gui::kGuiEventClick, row);
        event.touch = {40, 10, 0, 0};
        cMapApp::OnRowPress(&event);
        // The frame that applies the choice.
        map.Update();
        ASSERT_EQ(map.ListCurrent(), cMapApp::kListNone) << "the row was chosen";
        EXPECT_EQ(bar->mBusy, 0) << "the lock is off";
        EXPECT_EQ(bar->mKeepOpen, 1) << "the stay-open flag is the tutorial's own";
        EXPECT_EQ(map.mTutorialCounter, c.counter);
        route.ClearTargets();
        Open(Gui::cPda::kHudAppId);
    }
}

// The steps between the waypoint and the way back: the bar is handed to the
// player with its stay-open flag, locked for the row choice, and let go with
// the PDA button when the highlight comes.
TEST_F(MapTutorialTest, TheLaterStepsHandTheBarOverLockItForTheRowAndLetItGo) {
    SetMapTutorialStep(3);
    cMapApp& map = OpenRunningMap();
    Gui::cWidgetBar* bar = map.WidgetBar();
    ASSERT_NE(bar, nullptr);
    Pda().StartTutorial(4);
    Game().SetNoPdaOnSuspend(true);

    // Step 5 after the waypoint (step 3 left the counter at 1).
    bar->SetEnabled(0, false);
    Pda().SetTutorialStep(5);
    map.mTutorialCounter = 1;
    Frame(map);
    EXPECT_EQ(Pda().TutorialStep(), 5) << "waits for the bar to open";
    EXPECT_EQ(bar->Enabled(), 1u);
    EXPECT_EQ(bar->mKeepOpen, 1);
    EXPECT_EQ(map.mTutorialCounter, 0);

    // Step 7: the lock for the row choice.
    Pda().SetTutorialStep(7);
    map.mKeepView = 1;
    Frame(map);
    EXPECT_EQ(Pda().TutorialStep(), 8);
    EXPECT_EQ(bar->mBusy, 1);
    EXPECT_EQ(map.mWaypointLocked, 1);
    EXPECT_EQ(map.mKeepView, 0);
    EXPECT_FALSE(map.IsCentredOnDestination());
    Frame(map);
    EXPECT_EQ(Pda().TutorialStep(), 8) << "waits for the row";

    // Step 9: the highlight, and the bar may close again.
    Pda().SetTutorialStep(9);
    Frame(map);
    EXPECT_EQ(Pda().TutorialStep(), 10);
    EXPECT_EQ(bar->mKeepOpen, 0);
    EXPECT_EQ(map.mKeepView, 1);
    EXPECT_FALSE(Game().IsNoPdaOnSuspend());
    ASSERT_NE(map.TutorialHighlight(), nullptr);
    EXPECT_EQ(map.TutorialHighlight()->colour, 0xFF12CBCDu);
    EXPECT_EQ(map.TutorialHighlight()->style, 7);
}

}  // namespace
