// The tattoo parlour's game in the game on the sample data, started by its
// script command: strokes traced along the sample templates match and ink
// their layers, taps miss and raise the gauge, the grade hands the task its
// result; the series' clock and time-out, the controller's staggered
// guides and the milestones.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/GestureRecogniser.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/InputState.h"
#include "gui/frontend/Settings.h"
#include "gui/hud/HelpTextBox.h"
#include "gui/hud/HudTexts.h"
#include "gui/minigames/TattooingApp.h"
#include "gui/minigames/touch/TattooingGesture.h"
#include "gui/pda/Pda.h"
#include "gui/window/SpriteWindow.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cTattooDesign;
using Gui::cTattooingApp;
using Gui::cTattooingGesture;

constexpr uint32_t kSeed = 172;
// Where a traced template's box lies on the screen.
constexpr int32_t kTraceX = 300;
constexpr int32_t kTraceY = 200;

// The game's sounds: strokes matched and missed, a messy layer's end, the
// parlour's ambience and the machine while it inks.
constexpr int32_t kMissed = 569;
constexpr int32_t kMatched = 570;
constexpr int32_t kMessy = 614;
constexpr int32_t kAmbience = 808;
constexpr int32_t kMachine = 809;
constexpr std::array<int32_t, 5> kSounds{kMissed, kMatched, kMessy, kAmbience, kMachine};
constexpr std::array<int32_t, 3> kStrokeSounds{kMissed, kMatched, kMessy};
constexpr int32_t kVoiceCount = 15;

bool IsSoundPlaying(int32_t sound) {
    for (int32_t voice = 0; voice < kVoiceCount; ++voice) {
        if (AudioEngine().IsVoicePlaying(sound, voice)) return true;
    }
    return false;
}

// The sample templates of the kinds traced here, as "gestures.tpl" holds
// them (16 points in the 300 x 300 box).
const std::vector<std::array<int32_t, 2>> kS = {
    {297, 50}, {246, 14}, {165, 0},  {80, 8},    {21, 37},   {0, 79},    {29, 119},  {97, 144},
    {182, 151}, {258, 171}, {300, 208}, {295, 250}, {246, 284}, {165, 300}, {80, 291}, {21, 263}};
const std::vector<std::array<int32_t, 2>> kQ = {
    {240, 89},  {216, 36},  {158, 2},   {86, 0},    {25, 30},   {0, 81},    {16, 134},  {68, 170},
    {141, 177}, {205, 150}, {235, 100}, {239, 131}, {239, 188}, {239, 244}, {239, 300}, {300, 272}};

class TattooingAppGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        // A stroke's sound an earlier test's game played may still sound:
        // the null audio device plays in real time, however fast the frames
        // run, so the wait is on the clock.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::any_of(kStrokeSounds.begin(), kStrokeSounds.end(), IsSoundPlaying) &&
               std::chrono::steady_clock::now() < until) {
            mGame.RunFrames(1);
        }
    }

    // The game opened by its command; series when the third parameter is
    // set.
    cTattooingApp& Open(int32_t series) {
        EXPECT_TRUE(mGame.StartGame([series](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartTattooGame(h, 0, 0, series);
        }));
        EXPECT_TRUE(mGame.RunUntilApp(cTattooingApp::kAppId, 90));
        auto* app = dynamic_cast<cTattooingApp*>(Pda().GetCurrentApp());
        EXPECT_NE(app, nullptr);
        return *app;
    }

    // Frames one at a time, the game's sounds heard on any voice after
    // each noted.
    void Run(int32_t frames) {
        for (int32_t frame = 0; frame < frames; ++frame) {
            mGame.RunFrames(1);
            for (const int32_t sound : kSounds) {
                if (IsSoundPlaying(sound)) mHeard.insert(sound);
            }
        }
    }
    bool Heard(int32_t sound) const { return mHeard.contains(sound); }
    // The sample of a sound's first play loads behind it on the loader
    // thread, which may lag the frames: frames until it is heard, at most
    // the limit.
    bool RunUntilHeard(int32_t sound, int32_t limit = 120) {
        for (int32_t frame = 0; frame < limit && !Heard(sound); ++frame) Run(1);
        return Heard(sound);
    }

    // One stroke through the template's points, a frame at each.
    void Trace(const std::vector<std::array<int32_t, 2>>& points) {
        mGame.TouchDown(kTraceX + points[0][0], kTraceY + points[0][1]);
        Run(4);
        for (size_t i = 1; i < points.size(); ++i) {
            mGame.TouchMove(kTraceX + points[i][0], kTraceY + points[i][1]);
            Run(1);
        }
        mGame.TouchUp(kTraceX + points.back()[0], kTraceY + points.back()[1]);
        Run(3);
    }

    // A finger down and up on one spot, long enough to be recorded.
    void Press() {
        mGame.TouchDown(500, 400);
        Run(4);
        mGame.TouchUp(500, 400);
        Run(3);
    }

    // Frames until the current gesture waits for its finger.
    void RunToGesture(const cTattooingApp& app, int32_t limit = 80) {
        for (int32_t frame = 0; frame < limit; ++frame) {
            const cTattooDesign* design = app.CurrentDesign();
            if (design != nullptr && design->Phase() == 0) {
                for (int32_t place = 0; place < cTattooDesign::kPlaces; ++place) {
                    const cTattooingGesture* gesture = design->Gesture(design->CurrentLayer(), place);
                    if (gesture != nullptr && gesture->State() == cTattooingGesture::kWaiting) return;
                }
            }
            mGame.RunFrames(1);
        }
    }

    // Key 0, as the game's quit.
    void Quit() {
        mGame.KeyDown(Gui::cPdaApp::kBackKey);
        mGame.RunFrames(2);
        mGame.KeyUp(Gui::cPdaApp::kBackKey);
        mGame.RunFrames(1);
    }

    // Frames until the HUD is back; a failed game's task is kept for its
    // script, which lets it go here.
    void RunToHud() {
        for (int32_t frame = 0; frame < 120; ++frame) {
            if (Pda().GetCurrentAppId() == Gui::cPda::kHudAppId && !Pda().IsAppSwitching()) {
                if (mGame.Task() != nullptr) PlayerTable().Current()->GetTaskList()->AbortAll();
                mGame.RunFrames(2);
                return;
            }
            mGame.RunFrames(1);
        }
        ADD_FAILURE() << "the game did not close";
    }

    cMiniGameHarness mGame;
    std::set<int32_t> mHeard;
};

TEST_F(TattooingAppGameTest, ASingleTattooTracedAlongItsTemplatesGradesPerfectAndPasses) {
    cTattooingApp& app = Open(0);
    EXPECT_FALSE(app.IsSeries());
    cTattooDesign& design = *app.CurrentDesign();
    EXPECT_EQ(design.Tattoo(), 0u);
    EXPECT_EQ(design.Body(), 0u);
    EXPECT_EQ(design.GestureCount(), 3);

    EXPECT_TRUE(RunUntilHeard(kAmbience)) << "the parlour's ambience from the tattoo's set-up";
    EXPECT_FALSE(Heard(kMachine));

    const std::vector<std::array<int32_t, 2>>* strokes[] = {&kS, &kS, &kQ};
    for (int32_t layer = 0; layer < 3; ++layer) {
        SCOPED_TRACE(layer);
        RunToGesture(app);
        ASSERT_EQ(design.CurrentLayer(), layer);
        mHeard.clear();
        Trace(*strokes[layer]);
        EXPECT_EQ(design.MatchedCount(), layer + 1);
        EXPECT_EQ(design.Phase(), 1u) << "the layer inks";
        // The inking lasts 31 frames from the layer's end.
        Run(20);
        EXPECT_EQ(design.Phase(), 1u);
        EXPECT_TRUE(Heard(kMatched));
        EXPECT_FALSE(Heard(kMissed));
        EXPECT_TRUE(Heard(kMachine)) << "the machine runs while it inks";
        Run(12);
        EXPECT_NE(design.Phase(), 1u);
        EXPECT_FALSE(IsSoundPlaying(kMachine)) << "and stops with the inking";
        EXPECT_FALSE(Heard(kMessy)) << "no stroke of the layer was missed";
    }
    for (int32_t frame = 0; frame < 60 && app.ResultText() < 0; ++frame) mGame.RunFrames(1);
    EXPECT_EQ(app.ResultText(), 0) << "every stroke matched";
    EXPECT_TRUE(mGame.Calls().empty());
    mGame.RunFrames(98);
    EXPECT_TRUE(mGame.Calls().empty()) << "the grade shows for 100 frames";
    mGame.RunFrames(3);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls()[0].passed);
    EXPECT_EQ(GetTattooResult(), 1) << "one tattoo done";
    mGame.RunFrames(30);
    EXPECT_EQ(mGame.Calls().size(), 1u);
    RunToHud();
    EXPECT_EQ(GetTattooResult(), 0) << "read only while the game is up";
    EXPECT_FALSE(IsSoundPlaying(kAmbience)) << "the ambience goes with the tattoo";
}

// Inked by the hands a play-through gives the player, from the screen's
// own state alone: every stroke matched, the game passed and the screen
// gone.
TEST_F(TattooingAppGameTest, TheHandsInkTheSingleTattooStrokeByStrokeAndTheScreenGoes) {
    cTattooingApp& app = Open(0);
    const cTattooDesign& design = *app.CurrentDesign();
    const cMiniGameHands hands(
        [this](cMiniGameHands::ePhase phase, float x, float y) {
            const auto ix = static_cast<int32_t>(x);
            const auto iy = static_cast<int32_t>(y);
            if (phase == cMiniGameHands::ePhase::kDown) {
                mGame.TouchDown(ix, iy);
            } else if (phase == cMiniGameHands::ePhase::kMove) {
                mGame.TouchMove(ix, iy);
            } else {
                mGame.TouchUp(ix, iy);
            }
        },
        [this](int32_t frames) { Run(frames); });
    ASSERT_TRUE(hands.InkTattoo()) << "matched " << static_cast<int32_t>(design.MatchedCount());
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls()[0].passed);
    RunToHud();
}

TEST_F(TattooingAppGameTest, TheHelpComesFromTheMissionTextsOfWhoeverOpensTheGame) {
    // The parlour's script loads its own texts before its series; the
    // recruiting mission, whose closing scene opens the single tattoo, has
    // its own loaded.
    const struct {
        int32_t series;
        const char* table;
        uint32_t entry;
        uint32_t otherEntry;
    } cases[] = {
        {1, "TATTOO", cTattooingApp::kSeriesHelpText, cTattooingApp::kSingleHelpText},
        {0, "KEN_A06", cTattooingApp::kSingleHelpText, cTattooingApp::kSeriesHelpText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(LoadMissionText(c.table));
        const uint16_t* help = cTextTable::GetEntry(GetMissionTextTable(), c.entry);
        ASSERT_NE(help, nullptr);
        ASSERT_NE(help[0], 0) << "the sample table writes the help";
        Open(c.series);
        mGame.RunFrames(2);
        EXPECT_TRUE(TheHelpText().Contains(help));
        const uint16_t* other = cTextTable::GetEntry(GetMissionTextTable(), c.otherEntry);
        if (other != nullptr && other[0] != 0) {
            EXPECT_FALSE(TheHelpText().Contains(other));
        }
        Quit();
        RunToHud();
        TheHelpText().ClearAll();
    }
    UnloadMissionText();
}

TEST_F(TattooingAppGameTest, EveryKindTheTattoosAskForHasItsTemplateInTheSampleFile) {
    Open(0);
    const cGestureRecogniser& recogniser = GestureRecogniser();
    ASSERT_TRUE(recogniser.HasTemplates()) << "loaded as the game starts";
    for (const cTattooDesign::sTattoo& tattoo : cTattooDesign::kTattoos) {
        for (const auto& layer : tattoo.kinds) {
            for (const uint8_t kind : layer) {
                if (kind == cTattooingGesture::kNoKind) continue;
                const char* name = cTattooingGesture::kKinds[kind].name;
                EXPECT_GE(recogniser.FindName(name), 0) << name;
            }
        }
    }
    Quit();
    RunToHud();
    EXPECT_FALSE(GestureRecogniser().HasTemplates()) << "unloaded as it closes";
}

TEST_F(TattooingAppGameTest, TheFingersTrailLiesOverTheGameWhileAStrokeIsDrawn) {
    cTattooingApp& app = Open(0);
    RunToGesture(app);
    const std::array<int32_t, 2> at{kTraceX + kS[3][0], kTraceY + kS[3][1]};
    mGame.DrawFrames(1);
    const std::array<uint8_t, 4> before = mGame.PixelAt(at[0], at[1]);
    mGame.TouchDown(kTraceX + kS[0][0], kTraceY + kS[0][1]);
    mGame.RunFrames(4);
    for (size_t i = 1; i < 6; ++i) {
        mGame.TouchMove(kTraceX + kS[i][0], kTraceY + kS[i][1]);
        if (i == 5) {
            mGame.DrawFrames(1);
        } else {
            mGame.RunFrames(1);
        }
    }
    const std::array<uint8_t, 4> during = mGame.PixelAt(at[0], at[1]);
    // The newest trail is a near-black grey, nearly opaque, whatever the
    // app shows under it.
    EXPECT_NE(during, before);
    EXPECT_LT(during[0], 40);
    EXPECT_NEAR(during[0], during[1], 4) << "grey, not the app's colour";
    EXPECT_NEAR(during[0], during[2], 4) << "grey, not the app's colour";
    mGame.TouchUp(kTraceX + kS[5][0], kTraceY + kS[5][1]);
    mGame.RunFrames(3);
    Quit();
    RunToHud();
}

TEST_F(TattooingAppGameTest, TapsMissRaiseTheGaugeAndTheMessyArtAndFail) {
    cTattooingApp& app = Open(0);
    cTattooDesign& design = *app.CurrentDesign();
    const Gui::cWnd* gauge = app.GetChildById(design.GaugeFillWindowId());
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->Y(), 244) << "an empty gauge";
    RunToGesture(app);
    mHeard.clear();
    Press();
    EXPECT_EQ(design.MatchedCount(), 0);
    // Three strokes make a step of 240 / (3 / 2): one miss fills it.
    EXPECT_EQ(gauge->Y(), 4) << "the gauge rose";
    EXPECT_FLOAT_EQ(design.MessyLimit(), 0.25f);
    EXPECT_EQ(design.Phase(), 1u);
    Run(28);
    EXPECT_TRUE(Heard(kMissed));
    EXPECT_FALSE(Heard(kMatched));
    EXPECT_FALSE(Heard(kMessy)) << "not before the inking ends";
    EXPECT_TRUE(RunUntilHeard(kMessy)) << "the missed layer's inking ends messy";
    const auto* messy = dynamic_cast<const Gui::cSpriteWindow*>(app.GetChildById(design.MessyArtWindowId(0)));
    ASSERT_NE(messy, nullptr);
    ASSERT_NE(messy->GetSprite(), nullptr);
    EXPECT_FLOAT_EQ(messy->GetSprite()->alpha, 0.25f) << "the messy art inked up to the limit";
    for (int32_t layer = 1; layer < 3; ++layer) {
        RunToGesture(app);
        Press();
        Run(32);
    }
    EXPECT_EQ(gauge->Y(), 4) << "a full gauge stays full";
    EXPECT_FLOAT_EQ(design.MessyLimit(), 0.25f) << "and lets no more mess through";
    for (int32_t frame = 0; frame < 60 && app.ResultText() < 0; ++frame) mGame.RunFrames(1);
    EXPECT_EQ(app.ResultText(), 4) << "none of three matched";
    mGame.RunFrames(101);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls()[0].failed);
    RunToHud();
}

TEST_F(TattooingAppGameTest, KeyZeroEndsTheGameWithAFailAndNeverAQuit) {
    for (const int32_t series : {0, 1}) {
        SCOPED_TRACE(series);
        mGame.ClearCalls();
        Open(series);
        mGame.RunFrames(5);
        mGame.KeyDown(Gui::cPdaApp::kBackKey);
        mGame.RunFrames(2);
        mGame.KeyUp(Gui::cPdaApp::kBackKey);
        mGame.RunFrames(2);
        ASSERT_EQ(mGame.Calls().size(), 1u);
        EXPECT_TRUE(mGame.Calls()[0].failed);
        EXPECT_FALSE(mGame.Calls()[0].quit);
        RunToHud();
    }
}

TEST_F(TattooingAppGameTest, ASeriesClockWaitsForTheFirstTouchAndTimesOut) {
    cTattooingApp& app = Open(1);
    ASSERT_TRUE(app.IsSeries());
    cTattooDesign& design = *app.CurrentDesign();
    ASSERT_GT(design.TimeLimit(), 0);
    mGame.RunFrames(59);
    mGame.DrawFrames(1);
    EXPECT_EQ(design.Elapsed(), 0) << "no time before the first touch";
    EXPECT_GT(mGame.PixelAt(cTattooingApp::kClockX + 25, cTattooingApp::kClockY)[1], 200) << "a full clock";

    RunToGesture(app);
    mGame.TouchDown(500, 400);
    mGame.RunFrames(1);
    const int32_t half = design.TimeLimit() / 2;
    mGame.RunFrames(half - 2);
    mGame.DrawFrames(1);
    EXPECT_NEAR(design.Elapsed(), half, 2);
    // The fill shows only in the sector of time left: the left half.
    const std::array<uint8_t, 4> left = mGame.PixelAt(cTattooingApp::kClockX - 25, cTattooingApp::kClockY);
    const std::array<uint8_t, 4> right = mGame.PixelAt(cTattooingApp::kClockX + 25, cTattooingApp::kClockY);
    EXPECT_GT(left[1], 200) << "the fill, still green at half the time, left of the centre";
    EXPECT_LT(left[0], 60);
    EXPECT_LT(right[1], 100) << "nothing of it right of the centre";

    for (int32_t frame = 0; frame < design.TimeLimit() && app.ResultText() < 0; ++frame) mGame.RunFrames(1);
    EXPECT_EQ(app.ResultText(), cTattooingApp::kTimeOutText);
    mGame.TouchUp(500, 400);
    mGame.RunFrames(102);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls()[0].failed);
    RunToHud();
}

TEST_F(TattooingAppGameTest, WithAControllerTheGuidesOfALayerStandStaggered) {
    // Touch first, then a controller; series designs are drawn until one
    // has a layer of several strokes.
    const bool keyboardPad = IsKeyboardPadSettingOn();
    for (const bool controller : {false, true}) {
        SCOPED_TRACE(controller);
        if (controller) {
            // A controller's button press takes over from the touches.
            sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
            pad.buttons[kControllerA] = 1.0f;
            mGame.RunFrames(1);
            pad.buttons[kControllerA] = 0.0f;
            mGame.RunFrames(2);
        } else {
            // The keyboard's pad mode would count as a controller on the
            // HUD; a touch then hands control back to the touches.
            SetKeyboardPadSetting(false);
            mGame.Tap(1000, 700);
            mGame.RunFrames(2);
        }
        bool seen = false;
        for (int32_t attempt = 0; attempt < 12 && !seen; ++attempt) {
            cTattooingApp& app = Open(1);
            const cTattooDesign& design = *app.CurrentDesign();
            for (int32_t layer = 0; layer < cTattooDesign::kLayers; ++layer) {
                const cTattooingGesture* first = design.Gesture(layer, 0);
                if (first == nullptr) continue;
                EXPECT_EQ(first->GuideX(), 256);
                EXPECT_EQ(first->GuideY(), 128);
                for (int32_t place = 1; place < cTattooDesign::kPlaces; ++place) {
                    const cTattooingGesture* gesture = design.Gesture(layer, place);
                    if (gesture == nullptr) continue;
                    seen = true;
                    EXPECT_EQ(gesture->GuideX(), 256 + (controller ? 30 * place : 0)) << "place " << place;
                }
            }
            // Keys count as a controller in use: the touch case quits by its
            // button.
            if (controller) {
                Quit();
            } else {
                mGame.Tap(60, 30);
                mGame.RunFrames(2);
            }
            RunToHud();
        }
        EXPECT_TRUE(seen) << "no design with several strokes in a layer";
        SetKeyboardPadSetting(keyboardPad);
    }
}

TEST_F(TattooingAppGameTest, MilestonesShowOnlyBelowTheirMedalLevel) {
    cTattooingApp& app = Open(1);
    // Medal levels only rise: the cases go up through them.
    const struct {
        uint8_t medal;
        uint32_t done;
        int32_t text;
    } cases[] = {
        {0, 10, 125}, {0, 11, -1}, {1, 15, 124}, {1, 10, -1}, {2, 10, -1},
        {2, 15, -1},  {2, 20, 123}, {3, 20, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "medal " << int{c.medal} << ", " << c.done << " done");
        cProgressRecord::RaiseActivityLevel(cTattooingApp::kMilestoneActivity, c.medal);
        ASSERT_EQ(GetActivityMedalLevel(cTattooingApp::kMilestoneActivity), c.medal);
        app.SetTattoosDone(c.done);
        app.ShowMilestone();
        EXPECT_EQ(app.MilestoneText(), c.text);
        if (c.text >= 0) {
            EXPECT_NE(app.MilestoneTextWindowId(), 0);
        }
        app.ClearMilestone();
    }
    app.SetTattoosDone(0);
    Quit();
    RunToHud();
}

}  // namespace
