// The animated text lines and the mission titler stepped frame by frame over
// the HUD text layer: plain and formatted lines, the start off the left edge
// on 4:3 and wider screens, lines with growing delays arriving one after
// another with their sounds, replacing and cleaning up a line; the title
// waiting for a fade, never shown for the car yard, and taken away by a
// fade-out within its 150 frames of watching.

#include "script/library/AnimatedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/TextTable.h"
#include "platform/base/EnginePlatform.h"
#include "script/library/MissionTitler.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/gui/hud/HudTextFixture.h"

namespace {

using hud_text_test::Text;

// Text numbers that SetUp loads: 500 takes no number, 501 takes one and 502 takes five. 839 is the
// title the titler refuses even while a mission runs.
constexpr uint16_t kPlainLine = 500;
constexpr uint16_t kNumberLine = 501;
constexpr uint16_t kTimeLine = 502;
constexpr uint16_t kStoryTitle = 945;
constexpr uint16_t kCarYardTitle = 839;
constexpr int32_t kFont = 1;

// Gives the script texts a heap of their own and starts each test with a fresh dispatcher and the
// script frame counter at 0, so that delays can be checked to the exact frame. Time moves only
// through Frame and Frames.
class AnimatedTextTest : public HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        // The title's font.
        for (int32_t font = 3; font <= 5; ++font) ASSERT_TRUE(LoadFont(font, "font.bin", 0, 0, 0));
        // The heap is made before it is handed to the script texts, and HUDText::Init comes after
        // both the heap and the text table are in place.
        mHeap.MakeHeap(std::span<std::byte>(mHeapMemory.data(), mHeapMemory.size()));
        SetScriptTextHeap(&mHeap);
        LoadTexts({{kPlainLine, u"BONUS"},
                   {kNumberLine, std::u16string(u"KILLS ") + char16_t(kTextNumberArgument)},
                   {kTimeLine, std::u16string(u"TIME ") + char16_t(kTextNumberArgument) + u":" +
                                   char16_t(kTextNumberArgument) + char16_t(kTextNumberArgument) + u"." +
                                   char16_t(kTextNumberArgument) + char16_t(kTextNumberArgument)},
                   {kCarYardTitle, u"CAR YARD"},
                   {kStoryTitle, u"FIRST STORY"}});
        HUDText::Init();
        ResetDispatcher();
        SetScriptFrameCounter(0);
        // Both faders start clear, because a title waits for as long as the screen is black or
        // fading.
        for (int32_t which = 0; which < 2; ++which) mPlayer->ScreenFade(which).SetLevel(0);
    }
    void TearDown() override {
        ReleaseDispatcher();
        ClearFrameCounters();
        // The texts are dropped while their heap still stands. The heap is detached last, once the
        // script texts no longer point at it.
        HUDText::ResetAll();
        HudTextTest::TearDown();
        RestoreScriptTextHeap();
        mHeap.Detach();
    }

    void SetMissionRunning(bool running) { mMissions.running = running; }

    // One game frame: the faders step, then the scripts' waits.
    void Frame() {
        // The faders step before the waits are served, so a titler check that comes due in this
        // frame sees this frame's fade.
        mPlayer->ScreenFade(0).Step();
        mPlayer->ScreenFade(1).Step();
        // The counter moves before the dispatch, so a wait of 15 frames ends within the fifteenth
        // Frame, not the one after.
        AdvanceScriptFrameCounter();
        DispatchEvents();
    }
    void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Frame();
    }

    // The width a line is measured with: at the large scale of its creation.
    static int32_t LargeWidth(uint16_t textId, int32_t number) {
        // SetTextScale returns the scale it replaces. It is put back below, since the tests also
        // check that the scale is 1 after a line was made.
        const float old = SetTextScale(1.5f);
        const std::array<int32_t, 1> values{number};
        // A formatted line has to be measured with its number filled in, as the digits are part of
        // its width.
        const int32_t width = number == cAnimatedText::kPlainText ? GetTextWidth(kFont, textId)
                                                                  : GetFormattedTextWidth(kFont, textId, values);
        SetTextScale(old);
        return width;
    }
    static uint32_t FreeTexts() { return HUDText::List(HUDText::kFreeTexts).Count(); }

    // Declared before the manager, so the bytes are destroyed after it.
    alignas(32) std::array<std::byte, 32768> mHeapMemory{};
    cMemoryManager mHeap;
    cMissionStateDouble mMissions;
};

TEST_F(AnimatedTextTest, ALineIsPlainForMinusOneAndFormattedWithAnyOtherNumber) {
    struct sCase {
        uint16_t textId;
        int32_t number;
        std::u16string shown;
    };
    const sCase cases[] = {{kPlainLine, -1, u"BONUS"}, {kNumberLine, 42, u"KILLS 42"}, {kNumberLine, 0, u"KILLS 0"}};
    for (const sCase& c : cases) {
        cAnimatedText line;
        // In order: a delay of 5 frames, the text, y 300, the number, style 2, sound 610 and the
        // font.
        line.Show(5, c.textId, 300, c.number, 2, 610, kFont);
        ASSERT_TRUE(line.Text().IsAlive()) << c.number;
        const cScriptText& text = *line.Text().Get();
        EXPECT_EQ(Text(text.GetString()), c.shown);
        EXPECT_EQ(text.Font(), kFont);
        EXPECT_EQ(text.Y(), 300);
        EXPECT_EQ(text.X(), line.X());
        const int32_t width = LargeWidth(c.textId, c.number);
        ASSERT_GT(width, 0);
        // 512 is the middle of the 1024 wide view. The half width is cut to a whole number: a
        // width of 101 gives 512 - 50 = 462.
        EXPECT_EQ(line.TargetX(), 512 - width / 2) << "the line ends centred";
        EXPECT_EQ(line.X(), -90 - width) << "off the left edge of a 4:3 screen";
        EXPECT_EQ(line.Phase(), cAnimatedText::kPhaseWaiting);
        EXPECT_EQ(line.Style(), 2);
        EXPECT_FLOAT_EQ(TextState().scale, 1.0f) << "the large scale only for the creation";
        EXPECT_EQ(FreeTexts(), 1U);
    }
    EXPECT_EQ(FreeTexts(), 0U) << "a line leaves with its process";
}

// A line of five numbers (a race time) measured and shown formatted, off
// the left edge, sliding in after its delay with the sound its colour
// names; the numbers not given show as 0.
TEST_F(AnimatedTextTest, AFormattedLineOfFiveNumbersSlidesInAfterItsDelay) {
    struct sCase {
        std::vector<int32_t> values;
        std::u16string shown;
    };
    const sCase cases[] = {{{1, 2, 3, 4, 5}, u"TIME 1:23.45"}, {{0, 3, 3}, u"TIME 0:33.00"}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.values.size());
        cAnimatedText line;
        // With a delay of 4, the line still waits after three frames. The slide begins in the
        // fourth, so it is under way after the two frames that follow.
        line.StartFormatted(4, kTimeLine, 150, c.values, 783, kFont);
        ASSERT_TRUE(line.Text().IsAlive());
        EXPECT_EQ(Text(line.Text().Get()->GetString()), c.shown);
        EXPECT_EQ(line.Y(), 150);
        const float old = SetTextScale(1.5f);
        // Missing numbers are measured as zeros because they are shown as zeros: {0, 3, 3} becomes
        // 0, 3, 3, 0, 0 and reads 0:33.00.
        std::array<int32_t, 5> padded{};
        std::copy(c.values.begin(), c.values.end(), padded.begin());
        const int32_t width = GetFormattedTextWidth(kFont, kTimeLine, padded);
        SetTextScale(old);
        EXPECT_EQ(line.TargetX(), 512 - width / 2);
        EXPECT_EQ(line.X(), -90 - width);
        EXPECT_FLOAT_EQ(TextState().scale, 1.0f);
        Frames(3);
        EXPECT_EQ(line.Phase(), cAnimatedText::kPhaseWaiting);
        Frames(2);
        EXPECT_EQ(line.Phase(), cAnimatedText::kPhaseSliding);
        EXPECT_EQ(LastSoundEffect().soundId, 783);
        Frames(60);
        EXPECT_EQ(line.Phase(), cAnimatedText::kPhaseInPlace);
        EXPECT_EQ(line.X(), line.TargetX());
    }
}

// The start is -90 less the text width less a margin. The view is width * 768 / height, and the
// margin is half of what it has beyond 1024. For 2436x1125 the view is 1662, the margin (1662 -
// 1024) / 2 = 319, and a text of 101 starts at -90 - 101 - 319 = -510.
TEST_F(AnimatedTextTest, TheStartLiesFurtherLeftOnWiderScreens) {
    struct sCase {
        uint32_t width, height;
        int32_t textWidth;
        int32_t startX;
    };
    const sCase cases[] = {
        {1024, 768, 100, -190},   // 4:3: no margin
        {2048, 1536, 100, -190},  // 4:3 at any size
        {1366, 768, 100, -361},   // view 1366: margin 171
        {2436, 1125, 101, -510},  // view 1662 (towards zero): margin 319
        {768, 1024, 100, 34},     // narrower than 4:3: the margin is negative
        {640, 0, 10, -245348},    // a height of 0 counts as 1: view 491520, margin 245248
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(cAnimatedText::StartX(c.textWidth, c.width, c.height), c.startX) << c.width << "x" << c.height;
    }

    // Show has to take the margin from the current view size: 171 here, as in the 1366x768 case
    // above. The size is put back at the end for whatever runs next.
    SetViewSize(1366, 768);
    cAnimatedText line;
    line.Show(1, kPlainLine, 200, -1, 0, 610, kFont);
    EXPECT_EQ(line.X(), -90 - (LargeWidth(kPlainLine, -1) + 171));
    EXPECT_EQ(line.Text().Get()->X(), line.X());
    SetViewSize(kScreenWidth, kScreenHeight);
}

TEST_F(AnimatedTextTest, LinesWithGrowingDelaysArriveOneAfterAnotherEachWithItsSound) {
    constexpr int32_t kLines = 5;
    std::array<std::unique_ptr<cAnimatedText>, kLines> lines;
    for (int32_t i = 0; i < kLines; ++i) {
        lines[i] = std::make_unique<cAnimatedText>();
        // Line i waits 10 * i frames, shows the number i and has sound 700 + i, so the five differ
        // in delay, width and sound.
        lines[i]->Show(10 * i, kNumberLine, 200 + 40 * i, i, 0, 700 + i, kFont);
    }
    std::array<int32_t, kLines> slideStart{};
    std::array<int32_t, kLines> arrival{};
    std::array<std::vector<int32_t>, kLines> path;
    for (int32_t frame = 1; frame <= 120; ++frame) {
        std::array<int32_t, kLines> before{};
        // The phases are noted before the frame, so that a change of phase can be pinned to the
        // very frame in which it happens.
        for (int32_t i = 0; i < kLines; ++i) before[i] = lines[i]->Phase();
        const uint32_t sounds = SoundEffectCount();
        Frame();
        for (int32_t i = 0; i < kLines; ++i) {
            const cAnimatedText& line = *lines[i];
            if (before[i] == cAnimatedText::kPhaseWaiting && line.Phase() == cAnimatedText::kPhaseSliding) {
                slideStart[i] = frame;
                // Compared with the count from before this frame, which shows that the sound comes
                // with the start of the slide and not later.
                EXPECT_GT(SoundEffectCount(), sounds) << "line " << i;
                EXPECT_EQ(LastSoundEffect().volume, 127);
                EXPECT_EQ(LastSoundEffect().priority, 3);
            }
            if (before[i] == cAnimatedText::kPhaseSliding && line.Phase() == cAnimatedText::kPhaseInPlace) {
                arrival[i] = frame;
            }
            // Only frames that end in the sliding phase are kept. The path therefore opens with
            // the frame in which the slide starts and leaves out the frame of arrival.
            if (line.Phase() == cAnimatedText::kPhaseSliding) path[i].push_back(line.Text().Get()->X());
        }
    }
    const std::array<int32_t, kLines> expectedStarts{1, 10, 20, 30, 40};
    EXPECT_EQ(slideStart, expectedStarts) << "a delay of 0 waits one frame";
    for (int32_t i = 0; i < kLines; ++i) {
        const cAnimatedText& line = *lines[i];
        ASSERT_GT(arrival[i], 0) << "line " << i << " arrived";
        if (i > 0) {
            EXPECT_GT(arrival[i], arrival[i - 1]) << "line " << i;
        }
        EXPECT_EQ(line.X(), line.TargetX());
        // The first frame of the slide puts the line at its start; each step
        // after is no longer than the one before.
        ASSERT_GE(path[i].size(), 3U);
        EXPECT_EQ(path[i][0], cAnimatedText::StartX(LargeWidth(kNumberLine, i), kScreenWidth, kScreenHeight));
        // Begins at 2 because two steps are compared, which takes three positions. Steps may
        // shrink but stay at least 2, so the slide cannot stall short of the centre.
        for (size_t step = 2; step < path[i].size(); ++step) {
            EXPECT_LE(path[i][step] - path[i][step - 1], path[i][step - 1] - path[i][step - 2]) << "line " << i;
            EXPECT_GE(path[i][step] - path[i][step - 1], 2);
        }
        // The line's own X is exactly the target on arrival, while the text on the HUD can rest up
        // to 2 to the right of it. With a target of 462, the text may stand at 462, 463 or 464.
        const int32_t shownX = line.Text().Get()->X();
        EXPECT_GE(shownX, line.TargetX());
        EXPECT_LE(shownX, line.TargetX() + 2) << "the last step may pass the centre by its 2";
    }
    // In place, a line stays put.
    std::array<int32_t, kLines> settled{};
    // Compared with where each text came to rest, not with the target, because of that possible
    // overshoot.
    for (int32_t i = 0; i < kLines; ++i) settled[i] = lines[i]->Text().Get()->X();
    const uint32_t sounds = SoundEffectCount();
    Frames(30);
    for (int32_t i = 0; i < kLines; ++i) EXPECT_EQ(lines[i]->Text().Get()->X(), settled[i]);
    EXPECT_EQ(SoundEffectCount(), sounds);
}

TEST_F(AnimatedTextTest, ShowingAgainReplacesTheLineAndItsSchedule) {
    cAnimatedText line;
    line.Show(3, kPlainLine, 100, -1, 0, 610, kFont);
    // The second call comes before the first delay of 3 has run out, so both the text and the
    // pending wait have to be replaced.
    line.Show(8, kNumberLine, 120, 7, 0, 611, kFont);
    EXPECT_EQ(FreeTexts(), 1U);
    EXPECT_EQ(Text(line.Text().Get()->GetString()), u"KILLS 7");
    const uint32_t sounds = SoundEffectCount();
    // Seven frames pass the third, where the first line would have sounded, and stop one short of
    // the new delay of 8.
    Frames(7);
    EXPECT_EQ(SoundEffectCount(), sounds) << "the first schedule died with the first line";
    EXPECT_EQ(line.Phase(), cAnimatedText::kPhaseWaiting);
    Frame();
    EXPECT_EQ(SoundEffectCount(), sounds + 1);
    EXPECT_EQ(LastSoundEffect().soundId, 611);
}

TEST_F(AnimatedTextTest, CleanupRemovesTheLineAndStopsTheAnimation) {
    // The delay is 1, so 0 cleans up a line that still waits, 1 a line whose slide has just begun,
    // and 4 a line three frames further on.
    for (const int32_t cleanupFrame : {0, 1, 4}) {
        cAnimatedText line;
        line.Show(1, kPlainLine, 100, -1, 0, 610, kFont);
        Frames(cleanupFrame);
        line.CleanupText();
        EXPECT_FALSE(line.Text().IsAlive());
        EXPECT_EQ(FreeTexts(), 0U);
        EXPECT_EQ(line.TextId(), 0);
        // X is read after the cleanup and has to stay the same for 20 frames, so a step left on
        // the schedule would show up here.
        const int32_t x = line.X();
        const uint32_t sounds = SoundEffectCount();
        Frames(20);
        EXPECT_EQ(line.X(), x) << "after frame " << cleanupFrame;
        EXPECT_EQ(SoundEffectCount(), sounds);
        EXPECT_EQ(FrameTimerCount(), 0U) << "no wait is left";
        line.CleanupText();  // twice is harmless
    }
}

// Adds player 0, whose fades the titler tests drive, to the text fixture.
class MissionTitlerTest : public AnimatedTextTest {
protected:
    static bool TitleShown() { return IsMissionTitleShown(); }
    PlayerIndexHandle Player0() const { return GetPlayer(0); }
};

TEST_F(MissionTitlerTest, TheTitleShowsAtOnceWhenTheScreenIsClear) {
    SetMissionRunning(true);
    cMissionTitler titler;
    titler.ScheduleTitle(kStoryTitle, 15);
    // The delay is 15: nothing shows after 14 frames, and the next one brings the title with the
    // titler's first check.
    Frames(14);
    EXPECT_FALSE(TitleShown());
    Frame();
    EXPECT_TRUE(TitleShown());
    EXPECT_EQ(HUDText::MissionNumber(), kStoryTitle);
    EXPECT_EQ(Text(HUDText::List(HUDText::kMissionTitle).First()->GetString()), u"FIRST STORY");
    EXPECT_EQ(titler.ChecksDone(), 1);
}

TEST_F(MissionTitlerTest, NoTitleForTheCarYardOrWithoutAMission) {
    struct sCase {
        uint16_t title;
        bool running;
    };
    // Each case breaks one condition only: the car yard's title with a mission running, and an
    // ordinary title with none.
    for (const sCase c : {sCase{kCarYardTitle, true}, sCase{kStoryTitle, false}}) {
        SetMissionRunning(c.running);
        cMissionTitler titler;
        titler.SetTitle(c.title);
        titler.DoTitle();
        // 200 frames outlast the 150 of watching, so the count of checks has reached its limit
        // although no title ever came up.
        Frames(200);
        EXPECT_FALSE(TitleShown()) << c.title;
        EXPECT_EQ(titler.ChecksDone(), cMissionTitler::kChecks) << "it still watches";
    }
}

TEST_F(MissionTitlerTest, TheTitleWaitsWhileTheScreenFadesOrIsBlack) {
    SetMissionRunning(true);
    // Black first, then a fade in of 20 frames.
    FadeOutNow(Player0(), 0, false, true);
    // Even a fade-out of 0 frames gets one frame to step, so the screen is known to be black
    // before the titler is asked.
    Frame();
    ASSERT_TRUE(IsFadedOut(Player0(), true, false));
    cMissionTitler titler;
    titler.SetTitle(kStoryTitle);
    titler.DoTitle();
    Frames(10);
    EXPECT_FALSE(TitleShown()) << "not while black";
    FadeInNow(Player0(), 20, false, true);
    int32_t shownAt = -1;
    bool fadingBefore = true;
    // Runs up to 40 frames, twice the length of the fade, so a title that never comes ends the
    // loop and fails the check below instead of hanging.
    for (int32_t frame = 1; frame <= 40 && shownAt < 0; ++frame) {
        Frame();
        // Read after the frame, in the state the titler has just seen. Together with the state of
        // the frame before, it shows that the title is neither early nor a frame late.
        const bool fading = IsFading(Player0(), true, false) || IsFadedOut(Player0(), true, false);
        if (TitleShown()) {
            shownAt = frame;
            EXPECT_FALSE(fading);
            EXPECT_TRUE(fadingBefore) << "shown in the first frame after the fade ended";
        } else {
            EXPECT_TRUE(fading) << "frame " << frame << ": the screen was clear and no title";
        }
        fadingBefore = fading;
    }
    ASSERT_GT(shownAt, 0);
    // One frame of slack against the fade's 20.
    EXPECT_GE(shownAt, 19) << "not while fading";
}

TEST_F(MissionTitlerTest, AFadeOutWithin150FramesTakesTheTitleAway) {
    struct sCase {
        int32_t fadeAt;
        bool removed;
    };
    // The first three fades fall within the 150 frames of watching and take the title away. The
    // one at 160 comes after the watch has ended, so the title stays.
    const sCase cases[] = {{1, true}, {60, true}, {139, true}, {160, false}};
    for (const sCase& c : cases) {
        // The title left standing by one case, and the black screen, would spoil the next, so both
        // are cleared before each titler is made.
        ClearMissionTitle();
        for (int32_t which = 0; which < 2; ++which) mPlayer->ScreenFade(which).SetLevel(0);
        SetMissionRunning(true);
        cMissionTitler titler;
        titler.SetTitle(kStoryTitle);
        titler.DoTitle();
        // No frame has passed yet: on a clear screen DoTitle makes its first check, and shows the
        // title, within the call.
        ASSERT_TRUE(TitleShown());
        Frames(c.fadeAt);
        FadeOutNow(Player0(), 0, false, true);
        // Leaves the titler some frames to notice the black screen before the title is looked for.
        Frames(12);
        EXPECT_EQ(TitleShown(), !c.removed) << "fade-out at " << c.fadeAt;
        Frames(200);
        EXPECT_EQ(FrameTimerCount(), 0U) << "the titler stopped watching";
        // Only the case whose title stays is held to the full number of checks.
        if (!c.removed) {
            EXPECT_EQ(titler.ChecksDone(), cMissionTitler::kChecks);
        }
    }
}

}  // namespace
