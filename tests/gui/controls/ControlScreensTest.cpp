/*
 * Drives the layout editor and the controller screen as plain objects, without the shell's frames.
 * A test opens a screen, feeds it presses, drags, releases, pad bits and times of its own
 * choosing, then reads back positions, sizes, modes and the saved layout. The input state, the
 * pads, the touch layer and the task bar's history are shared by the whole process, so the base
 * fixture resets them before each test. A layout meant for the editor has to be on disk before the
 * editor is built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/core/SaveGame.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/AdjustableHUDApp.h"
#include "gui/controls/ControlButtons.h"
#include "gui/controls/ControllerConfigApp.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchLayer.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "platform/base/EnginePlatform.h"
#include "tests/gui/controls/SpreadLayout.h"
#include "tests/platform/host/TestFolders.h"

namespace {

using Gui::cAdjustableHUDApp;
using Gui::cControllerConfigApp;
using Gui::SAdjustableButton;
using Gui::sControllerLabel;

// The on-foot buttons run from here to the last index, 10; button 0 belongs to the vehicle set.
constexpr int32_t kFootFirst = 6;

adjustable::tRecords Spread() { return SpreadAdjustableRecords(); }

sAdjustablePoint At(const Gui::SButton& button) {
    return {static_cast<float>(button.X()), static_cast<float>(button.Y())};
}

// Distance between the two centres, to be compared with a share of the summed half sizes.
float Apart(const Gui::SButton& a, const Gui::SButton& b) {
    return std::hypot(static_cast<float>(a.X() - b.X()), static_cast<float>(a.Y() - b.Y()));
}

// Advance has to follow the event and come before the screen's Update, which is where the key is
// answered.
void PressBackKey() {
    const sKeyEvent down{0, 0};
    InputState::OnEvent(kInputKeyDown, &down);
    InputState::Advance();
}

// Puts the shared state back to a known start on both sides of a test, so no test depends on the
// one that ran before it.
class ControlScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A function's static is initialised once, so the pool is created by the first test to get
        // here and shared by the later ones.
        static const bool pool = [] {
            CreateSpritePool();
            return true;
        }();
        (void)pool;
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        // The expected values below are worked out for this size; a test that needs another sets
        // it before opening its screen.
        SetViewSize(1024, 768);
        InputState::Reset();
        InputState::Advance();
        ResetGameControllerState();
        cMainPad::ResetAll();
        TouchControlLayer::ReloadLayout();
        while (TaskBar().HistoryCount() > 0) TaskBar().PopAppHistory();
    }
    void TearDown() override {
        InputState::Reset();
        ResetGameControllerState();
        cMainPad::ResetAll();
        ClearView();
        TouchControlLayer::ReloadLayout();
    }
    std::filesystem::path File() const { return mFolders.Documents() / adjustable::kFileName; }

    // As a member it is built before SetUp and destroyed after TearDown, so both run with the
    // test's folders in place.
    cTestFolders mFolders;
};

class LayoutEditorTest : public ControlScreenTest {
protected:
    // The file is written first because the editor takes its buttons from it when it is built. A
    // failed write returns from here before an editor is made.
    void Open(const adjustable::tRecords& records) {
        ASSERT_TRUE(WriteAdjustableConfig(records));
        mApp = std::make_unique<cAdjustableHUDApp>();
    }
    // The editor goes first, while the view and the pads are still set up.
    void TearDown() override {
        mApp.reset();
        ControlScreenTest::TearDown();
    }
    // A press and a release on the point at the time.
    void Tap(sAdjustablePoint at, double now) {
        mApp->Press(at);
        mApp->Release(at, now);
    }
    // Grabs the button at its centre, so the target is also the centre asked for. The clock moves
    // on 2 s for each drag, well past the 0.5 s in which two taps count as a pair.
    void DragButton(int32_t index, sAdjustablePoint to) {
        mApp->Press(At(mApp->Button(index)));
        mApp->Drag(to);
        mApp->Release(to, mNow += 2.0);
    }
    // Centres may come as near as 0.8 of the summed half sizes: two buttons with half size 50 must
    // stay at least 80 apart.
    void ExpectApartFromTheOthers(int32_t index) {
        const SAdjustableButton& moved = mApp->Button(index);
        for (int32_t other = 0; other < adjustable::kButtonCount; ++other) {
            const SAdjustableButton& button = mApp->Button(other);
            // The button itself would be at distance 0, and buttons without a common mode are not
            // shown together, so they may overlap.
            if (other == index || !button.SharesMode(moved.ModeMask())) continue;
            EXPECT_GE(Apart(moved, button), 0.8f * (moved.HalfSize() + button.HalfSize()))
                << index << " and " << other;
        }
    }

    std::unique_ptr<cAdjustableHUDApp> mApp;
    // Time in seconds handed to the editor; it only moves forward.
    double mNow = 100.0;
};

}  // namespace

TEST_F(LayoutEditorTest, TheButtonsStartFromTheSavedFileOrTheLayout) {
    // Built without Open, so there is no file yet and the places must come from the touch layer.
    mApp = std::make_unique<cAdjustableHUDApp>();
    std::array<int32_t, 11> x{};
    std::array<int32_t, 11> y{};
    TouchControlLayer::GetAdjustablePositions(x, y);
    for (int32_t i = 0; i < adjustable::kButtonCount; ++i) {
        EXPECT_EQ(mApp->Button(i).X(), x[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(mApp->Button(i).Y(), y[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(mApp->Button(i).GetSize(), 2);
    }
    EXPECT_EQ(mApp->Mode(), 1) << "on foot without a player";
    mApp.reset();
    Open(Spread());
    EXPECT_EQ(mApp->Records(), Spread());
}

TEST_F(LayoutEditorTest, AButtonDraggedOntoAnotherIsPushedOutAlongTheLineOfTheirCentres) {
    Open(Spread());
    // Button 6 dragged just left of button 7 (600, 400): out to the left.
    DragButton(kFootFirst, {590, 402});
    const SAdjustableButton& moved = mApp->Button(kFootFirst);
    const float reach = 0.8f * (moved.HalfSize() + mApp->Button(7).HalfSize());
    // On the line from 7's centre through the wanted point (-10, 2), at the
    // first step of 0.2 % of the width that clears it.
    const float dx = static_cast<float>(moved.X() - 600);
    const float dy = static_cast<float>(moved.Y() - 400);
    EXPECT_LT(dx, 0.0f);
    // The cross product of the offset with (-10, 2) is 0 on the line: (-80, 16) gives -160 + 160.
    // Positions are whole pixels, and one pixel in y alone changes it by 10, hence the tolerance.
    EXPECT_NEAR(dx * 2.0f - dy * -10.0f, 0.0f, 12.0f) << "off the line by under a pixel";
    const float apart = std::hypot(dx, dy);
    EXPECT_GE(apart, reach);
    // One step is 0.002 * 1024, about 2 pixels; the other 1.5 allow for rounding both coordinates.
    EXPECT_LE(apart, reach + 0.002f * 1024 + 1.5f);
    ExpectApartFromTheOthers(kFootFirst);
}

TEST_F(LayoutEditorTest, DraggedButtonsNeverOverlapAnotherByMoreThanAFifth) {
    Open(Spread());
    // A fixed seed gives the same drags on each run, so a failing round can be repeated.
    std::mt19937 random(56);
    for (int round = 0; round < 300; ++round) {
        const int32_t index = kFootFirst + static_cast<int32_t>(random() % 5);
        // Targets reach past the 1024 x 768 screen, so keeping inside the edges and pushing away
        // from other buttons are tried together.
        DragButton(index, {static_cast<float>(random() % 1100), static_cast<float>(random() % 820)});
        ExpectApartFromTheOthers(index);
        // Later rounds would start from the arrangement that already failed.
        if (HasFailure()) break;
    }
}

TEST_F(LayoutEditorTest, TheTopFifthAndTheBottomStripStayFree) {
    Open(Spread());
    // A button may stick out over a border by a fifth of its half size, the same share as for
    // overlaps. For the top left corner that gives x = reach and y = reach + 153.6.
    const float reach = 0.8f * mApp->Button(kFootFirst).HalfSize();
    DragButton(kFootFirst, {0, 0});
    EXPECT_NEAR(mApp->Button(kFootFirst).X(), reach, 1);
    EXPECT_NEAR(mApp->Button(kFootFirst).Y(), reach + 0.2f * 768, 1);
    DragButton(10, {5000, 5000});
    EXPECT_NEAR(mApp->Button(10).X(), 1024 - reach, 1);
    EXPECT_NEAR(mApp->Button(10).Y(), 768 - reach - 0.03f * 768, 1);
}

TEST_F(LayoutEditorTest, OnScreensWiderThan19To1ASideMarginOf4PercentStaysFree) {
    // About 2.17 to 1, against 1.33 to 1 in the other tests, where no side margin applies.
    SetViewSize(2436, 1125);
    adjustable::tRecords records = Spread();
    for (sAdjustableRecord& record : records) {
        // The spread is made for 1024 x 768 and is stretched to keep the buttons apart on the
        // larger screen: (600, 400) becomes about (1200, 586).
        record.x = record.x * 2;
        record.y = record.y * 1125 / 768;
    }
    Open(records);
    const float reach = 0.8f * mApp->Button(kFootFirst).HalfSize();
    DragButton(kFootFirst, {0, 600});
    EXPECT_NEAR(mApp->Button(kFootFirst).X(), reach + 0.04f * 2436, 1);
    DragButton(10, {2436, 700});
    EXPECT_NEAR(mApp->Button(10).X(), 2436 - reach - 0.04f * 2436, 1);
}

TEST_F(LayoutEditorTest, TwoTapsWithinHalfASecondGrowAButtonAndAThirdDoesNothing) {
    Open(Spread());
    const int32_t index = 8;
    // The place is read again for each tap, since a button that grows may be pushed away from its
    // neighbours.
    const auto tap = [&](double now) { Tap(At(mApp->Button(index)), now); };
    tap(10.0);
    EXPECT_EQ(mApp->Button(index).GetSize(), 2);
    tap(10.3);
    EXPECT_EQ(mApp->Button(index).GetSize(), 3);
    tap(10.6);
    EXPECT_EQ(mApp->Button(index).GetSize(), 3) << "within 0.5 s of the resize";
    // Too late to pair with the tap at 10.6, this one starts a new pair, which the tap at 11.4
    // completes.
    tap(11.2);
    EXPECT_EQ(mApp->Button(index).GetSize(), 3) << "0.6 s after the last tap";
    tap(11.4);
    EXPECT_EQ(mApp->Button(index).GetSize(), 4);
    tap(12.5);
    tap(12.7);
    EXPECT_EQ(mApp->Button(index).GetSize(), 5);
    tap(13.8);
    tap(14.0);
    EXPECT_EQ(mApp->Button(index).GetSize(), 0) << "after size 5 comes 0";
    ExpectApartFromTheOthers(index);
}

TEST_F(LayoutEditorTest, ResetChangesOnlyTheModeShown) {
    Open(Spread());
    DragButton(kFootFirst, {450, 250});
    // Kept to show that resetting the on-foot set leaves a vehicle button where it was.
    const sAdjustablePoint vehicleButton = At(mApp->Button(0));
    Tap(At(*mApp->ResetButton()), mNow += 2.0);
    std::array<int32_t, 11> x{};
    std::array<int32_t, 11> y{};
    TouchControlLayer::GetAdjustablePositions(x, y);
    for (int32_t i = kFootFirst; i < adjustable::kButtonCount; ++i) {
        EXPECT_EQ(mApp->Button(i).X(), x[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(mApp->Button(i).Y(), y[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(At(mApp->Button(0)).x, vehicleButton.x);
    EXPECT_EQ(At(mApp->Button(0)).y, vehicleButton.y);
    // The switch shows the vehicle set.
    Tap(At(*mApp->SwitchButton()), mNow += 2.0);
    EXPECT_EQ(mApp->Mode(), 2);
    EXPECT_FALSE(mApp->IsLeaving());
}

TEST_F(LayoutEditorTest, SaveWritesTheButtonsAndLeaves) {
    Open(Spread());
    // Leaving pops the history, so it needs entries to go back to.
    TaskBar().PushAppHistory(16);
    TaskBar().PushAppHistory(56);
    DragButton(kFootFirst, {450, 250});
    const adjustable::tRecords edited = mApp->Records();
    Tap(At(*mApp->SaveButton()), mNow += 2.0);
    EXPECT_TRUE(mApp->IsLeaving());
    adjustable::tRecords saved{};
    ASSERT_TRUE(ReadAdjustableConfig(saved));
    EXPECT_EQ(saved, edited);
    EXPECT_EQ(std::filesystem::file_size(File()), 132u);
}

TEST_F(LayoutEditorTest, TheBackKeyAndCancelLeaveWithoutSavingAndLeavingTwiceDoesNothingMore) {
    // Built without Open, so no layout file exists and finding one later would mean that leaving
    // had saved.
    mApp = std::make_unique<cAdjustableHUDApp>();
    // Two rounds of entries, so a second way back would still find something to pop and show in
    // the count.
    for (const int32_t id : {16, 56, 16, 56}) TaskBar().PushAppHistory(id);
    DragButton(kFootFirst, {450, 250});
    PressBackKey();
    mApp->Update();
    EXPECT_TRUE(mApp->IsLeaving());
    const int32_t afterLeaving = TaskBar().HistoryCount();
    EXPECT_LT(afterLeaving, 4) << "the history was popped";
    EXPECT_FALSE(std::filesystem::exists(File()));
    mApp->Leave();
    Tap(At(*mApp->CancelButton()), mNow += 2.0);
    EXPECT_EQ(TaskBar().HistoryCount(), afterLeaving) << "one way back only";
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(LayoutEditorTest, LeavingWithTheBackKeyAfterAResetShowsTheSavedArrangementAgain) {
    Open(Spread());
    // Read while the saved file is in force, before the reset replaces the places in the layer.
    std::array<int32_t, 11> savedX{};
    std::array<int32_t, 11> savedY{};
    TouchControlLayer::GetAdjustablePositions(savedX, savedY);
    // The reset reads the layout file into the layer; the back key leaves
    // without saving.
    Tap(At(*mApp->ResetButton()), mNow += 2.0);
    std::array<int32_t, 11> x{};
    std::array<int32_t, 11> y{};
    TouchControlLayer::GetAdjustablePositions(x, y);
    ASSERT_NE(x, savedX) << "the reset took the built-in places";
    PressBackKey();
    mApp->Update();
    ASSERT_TRUE(mApp->IsLeaving());
    TouchControlLayer::GetAdjustablePositions(x, y);
    for (size_t i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(x[i], savedX[i], 1) << i;
        EXPECT_NEAR(y[i], savedY[i], 1) << i;
    }
}

// ----- the controller screen -----

class ControllerScreenTest : public ControlScreenTest {
protected:
    void Open() { mApp = std::make_unique<cControllerConfigApp>(); }
    void TearDown() override {
        mApp.reset();
        ControlScreenTest::TearDown();
    }
    // Sets the stick and has the screen look at it once, as one frame would. Full deflection is
    // 4096, so 3000 is about 0.73.
    void Stick(int32_t x) {
        GetGameControllerState().leftStickX = x;
        mApp->HandlePad();
    }
    // The bits are cleared again after one look, or the next HandlePad would take them for a new
    // press.
    void PadPress(uint16_t bits) {
        cMainPad::Get(0)->State().justPressed = bits;
        mApp->HandlePad();
        cMainPad::Get(0)->State().justPressed = 0;
    }

    std::unique_ptr<cControllerConfigApp> mApp;
};

TEST_F(ControllerScreenTest, TheStickHeldRightChangesTheModeOnceUntilItComesBack) {
    Open();
    ASSERT_EQ(mApp->Mode(), 1u);
    Stick(3000);
    EXPECT_EQ(mApp->Mode(), 1u) << "a stick already held when the screen opens waits for the centre";
    Stick(0);
    for (int i = 0; i < 5; ++i) Stick(3000);
    EXPECT_EQ(mApp->Mode(), 2u);
    Stick(2100);
    Stick(3000);
    EXPECT_EQ(mApp->Mode(), 2u) << "not back inside 0.5";
    Stick(2000);
    Stick(3000);
    EXPECT_EQ(mApp->Mode(), 4u);
    Stick(0);
    Stick(-4096);
    EXPECT_EQ(mApp->Mode(), 2u);
    // The shoulder bits: 4 next, 5 previous.
    PadPress(1u << 4);
    EXPECT_EQ(mApp->Mode(), 4u);
    PadPress(1u << 4);
    EXPECT_EQ(mApp->Mode(), 1u);
    PadPress(1u << 5);
    EXPECT_EQ(mApp->Mode(), 4u);
    EXPECT_TRUE(mApp->IsPictureChanged());
}

TEST_F(ControllerScreenTest, ExactlyHalfwayTheStickNeitherTurnsNorDisarms) {
    Open();
    Stick(0);
    // 0.5 is not beyond 0.5 on either side: nothing changes and the latch
    // stays armed for the next push past it.
    for (const int32_t x : {2048, -2048}) {
        Stick(x);
        EXPECT_EQ(mApp->Mode(), 1u) << x;
    }
    Stick(2049);
    EXPECT_EQ(mApp->Mode(), 2u);
    // Coming back to exactly halfway is not inside, so the latch stays disarmed and the push to
    // -2049 is ignored.
    Stick(-2048);
    Stick(-2049);
    EXPECT_EQ(mApp->Mode(), 2u) << "disarmed until it comes back inside";
}

TEST_F(ControllerScreenTest, ExtendedControllersShowTheExtendedPicturesWithoutTheGenericOnlyLabel) {
    // Set before the screen is opened; the generic picture further down likewise needs a newly
    // built screen.
    GetGameControllerState().controllerType = 9;
    Open();
    EXPECT_STREQ(mApp->PictureName(), "ExtendedOnFoot.png");
    mApp->ChangeMode(true);
    EXPECT_STREQ(mApp->PictureName(), "ExtendedInVehicle.png");
    mApp->ChangeMode(true);
    EXPECT_STREQ(mApp->PictureName(), "ExtendedInMenu.png");
    mApp.reset();
    GetGameControllerState().controllerType = 0;
    Open();
    EXPECT_STREQ(mApp->PictureName(), "GenericOnFoot.png");

    // For a mode, the label that extended controllers leave out and the label that ends the list
    // for both kinds.
    struct sCase {
        uint32_t mode;
        uint32_t genericOnly;
        uint32_t last;
    };
    constexpr std::array<sCase, 3> kCases = {{{1, 1521, 1522}, {2, 1521, 1522}, {4, 1535, 1539}}};
    for (const sCase& c : kCases) {
        for (const int32_t type : {0, 4, 9, 10}) {
            std::array<sControllerLabel, 22> rows{};
            const size_t count = Gui::ControllerLabelRows(c.mode, type, rows);
            const bool extended = type == 9 || type == 10;
            // The array is larger than the list, so only the first count rows may be searched.
            const bool hasGeneric = std::any_of(rows.begin(), rows.begin() + static_cast<ptrdiff_t>(count),
                                                [&](const sControllerLabel& row) { return row.id == c.genericOnly; });
            EXPECT_EQ(hasGeneric, !extended) << c.mode << " type " << type;
            // With a count of 0 the index count - 1 below would wrap round, so the test stops
            // here.
            ASSERT_GT(count, 0u);
            EXPECT_EQ(rows[count - 1].id, c.last) << "the last row stays last";
        }
    }
}

TEST(ControllerLabelTest, LabelsBeyondTheScreenEdgesArePulledInsideWithAMarginOf075Percent) {
    struct sCase {
        sControllerLabel label;
        float width;
        float x;
        float y;
    };
    // A 1024-wide screen: the picture 729.6 square at x 147.2, y 19.2; the
    // margin 7.68; text 200 x 20.
    constexpr float kX = 147.2f;
    constexpr float kY = 19.2f;
    // 729.6 is 0.95 of a height of 768. Centring the square leaves 19.2 above it and (1024 -
    // 729.6) / 2 = 147.2 beside it.
    constexpr float kSide = 729.6f;
    // The number after the two fractions is the alignment: 0 starts the text at x, 1 centres it
    // there, 2 ends it there. The first row would start at 869.5 and end at 1069.5, past 1016.32,
    // so it is moved to 816.32.
    const std::array<sCase, 7> kCases = {{
        // Starts at 0.99: runs past the right edge, ends at the margin, 20 up.
        {{1509, 0.99f, 0.585f, 0, false}, 200, 1024 - 7.68f - 200, kY + kSide * 0.585f - 10 - 20},
        // 1507 and 1508 are not lifted.
        {{1507, 0.99f, 0.405f, 0, false}, 200, 1024 - 7.68f - 200, kY + kSide * 0.405f - 10},
        // Ends at 0.01: starts left of the margin, moved to it; 1514 lifted.
        {{1517, 0.01f, 0.555f, 2, false}, 200, 7.68f, kY + kSide * 0.555f - 10},
        {{1514, 0.01f, 0.2525f, 2, false}, 200, 7.68f, kY + kSide * 0.2525f - 10 - 20},
        // A short text that fits stays where its alignment puts it.
        {{1517, 0.01f, 0.555f, 2, false}, 50, kX + kSide * 0.01f - 50, kY + kSide * 0.555f - 10},
        {{1504, 0.385f, 0.93f, 1, false}, 200, kX + kSide * 0.385f - 100, kY + kSide * 0.93f - 10},
        // 1535 starts no further left than 0.315 of the side.
        {{1535, 0.425f, 0.29f, 1, true}, 300, kX + kSide * 0.315f, kY + kSide * 0.29f - 10},
    }};
    for (const sCase& c : kCases) {
        const sAdjustablePoint at = Gui::PlaceControllerLabel(c.label, kX, kY, kSide, c.width, 20.0f, 1024.0f);
        EXPECT_NEAR(at.x, c.x, 0.01f) << c.label.id;
        EXPECT_NEAR(at.y, c.y, 0.01f) << c.label.id;
        EXPECT_GE(at.x, 7.68f - 0.01f) << c.label.id;
        EXPECT_LE(at.x + c.width, 1024 - 7.68f + 0.01f) << c.label.id;
    }
}

TEST_F(ControllerScreenTest, TheBackKeyTheBackButtonAndPadBit1LeaveAndLeavingTwiceDoesNothingMore) {
    for (int way = 0; way < 3; ++way) {
        while (TaskBar().HistoryCount() > 0) TaskBar().PopAppHistory();
        // Each way out starts from the same four entries, so the counts can be compared.
        for (const int32_t id : {16, 57, 16, 57}) TaskBar().PushAppHistory(id);
        Open();
        if (way == 0) {
            PressBackKey();
            mApp->Update();
            // Moves the input on past the back key, so the screen opened in the next round does
            // not meet it.
            InputState::Advance();
        } else if (way == 1) {
            const sAdjustablePoint back{static_cast<float>(mApp->BackButton()->X()),
                                        static_cast<float>(mApp->BackButton()->Y())};
            mApp->Press(back);
            mApp->Release(back);
        } else {
            PadPress(1u << 1);
        }
        EXPECT_TRUE(mApp->IsLeaving()) << way;
        const int32_t afterLeaving = TaskBar().HistoryCount();
        EXPECT_LT(afterLeaving, 4) << way;
        mApp->Leave();
        // Once the screen is leaving, the pad's leave bit must not pop the history again.
        PadPress(1u << 1);
        EXPECT_EQ(TaskBar().HistoryCount(), afterLeaving) << way;
        mApp.reset();
    }
}

TEST_F(ControllerScreenTest, TheSwitchButtonGoesToTheNextModeAndAMissedReleaseDoesNothing) {
    Open();
    const sAdjustablePoint at{static_cast<float>(mApp->SwitchButton()->X()),
                              static_cast<float>(mApp->SwitchButton()->Y())};
    mApp->Press(at);
    mApp->Release(at);
    EXPECT_EQ(mApp->Mode(), 2u);
    mApp->Press(at);
    // 300 pixels below the button, so the release misses it and also uses up the press.
    mApp->Release({at.x, at.y + 300});
    EXPECT_EQ(mApp->Mode(), 2u);
    mApp->Release(at);
    EXPECT_EQ(mApp->Mode(), 2u) << "a release without its press";
}
