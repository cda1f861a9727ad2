// The police vans in the game on the sample data, started by their script
// command and played by real touches through the mini-games' harness: the
// foam sprayed round the outline side by side, the guides, the detonators
// sliding in and dragged home, the pass, the blinkers, the phone's larger
// touch areas and the hiss stopped when the game closes early.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/audio/AudioBaseOAL.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/ExplodingPoliceVansApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/Wnd.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HelpText.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cExplodingPoliceVansApp;
using Gui::sPointF;
using App = cExplodingPoliceVansApp;

constexpr uint32_t kSeed = 175;
constexpr int32_t kAppId = App::kAppId;
constexpr int32_t kVoiceCount = 15;

bool IsSoundPlaying(int32_t sound) {
    for (int32_t voice = 0; voice < kVoiceCount; ++voice) {
        if (AudioEngine().IsVoicePlaying(sound, voice)) return true;
    }
    return false;
}

sPointF Along(sPointF from, sPointF to, float distance) {
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    return {from.x + (to.x - from.x) * distance / length, from.y + (to.y - from.y) * distance / length};
}

sPointF Plus(sPointF a, sPointF b) { return {a.x + b.x, a.y + b.y}; }
sPointF Minus(sPointF a, sPointF b) { return {a.x - b.x, a.y - b.y}; }

// The colour the sample set gives frame i.
std::array<uint8_t, 4> FrameColour(int32_t i) {
    return {static_cast<uint8_t>(20 + 8 * i), static_cast<uint8_t>(250 - 8 * i), static_cast<uint8_t>(53 * i % 200 + 40),
            255};
}

bool NearColour(const std::array<uint8_t, 4>& a, const std::array<uint8_t, 4>& b) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 2) return false;
    }
    return true;
}

bool Visible(const Gui::cWnd* window) {
    const cSprite* sprite = Gui::WindowSprite(window);
    return sprite != nullptr && sprite->visible != 0;
}

class ExplodingPoliceVansGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        mWasPhone = IsPhoneIdiom() != 0;
        SetDeviceIdiom(eHostIdiom::Pad);
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    }
    void TearDown() override { SetDeviceIdiom(mWasPhone ? eHostIdiom::Phone : eHostIdiom::Pad); }

    // The game started as a mission starts it, with the mission's texts
    // loaded; the slide in is over when it returns.
    App* Open() {
        if (!LoadMissionText("VANS")) return nullptr;
        const bool started = mGame.StartGame(
            [](const ScriptPlayer& p, const sCallbackHandle& h) { return p.StartPoliceVanGame(h, 0); });
        if (!started || !mGame.RunUntilApp(kAppId, 60)) return nullptr;
        mGame.RunFrames(20);
        mApp = dynamic_cast<App*>(Pda().GetCurrentApp());
        return mApp;
    }

    // The finger, down at from unless it is down already, moved by the
    // vector in steps of at most 8 pixels (a frame each), then held still
    // for two frames and lifted unless kept.
    void Drag(sPointF from, sPointF by, bool keep = false) {
        if (!mDown) {
            mFinger = from;
            mGame.TouchDown(X(mFinger), Y(mFinger));
            mGame.RunFrames(1);
            mDown = true;
        }
        const sPointF start = mFinger;
        const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(std::hypot(by.x, by.y) / 8.0f)));
        for (int32_t i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            mFinger = {start.x + f * by.x, start.y + f * by.y};
            mGame.TouchMove(X(mFinger), Y(mFinger));
            mGame.RunFrames(1);
        }
        mGame.RunFrames(2);
        if (!keep) Lift();
    }
    void Lift() {
        if (!mDown) return;
        mGame.TouchUp(X(mFinger), Y(mFinger));
        mGame.RunFrames(2);
        mDown = false;
    }
    static int32_t X(sPointF p) { return static_cast<int32_t>(std::lround(p.x)); }
    static int32_t Y(sPointF p) { return static_cast<int32_t>(std::lround(p.y)); }

    // Where the current side's slider holds the can now.
    sPointF SliderPoint() const {
        const App::sSideRow& row = App::kSides[static_cast<size_t>(mApp->CurrentSide())];
        return Along(row.from, row.to, mApp->Foam(mApp->CurrentSide()).Highest());
    }

    // All four sides in one stroke: along each side a little past its
    // corner, a pause there while the next side takes the can, and the
    // bottom stopped 5 short of its end.
    void SprayAllSides() {
        mFinger = SliderPoint();
        for (int32_t side = mApp->CurrentSide(); side < App::kSideCount; ++side) {
            const App::sSideRow& row = App::kSides[static_cast<size_t>(side)];
            const float length = std::hypot(row.to.x - row.from.x, row.to.y - row.from.y);
            const float reach = side == App::kSideCount - 1 ? length - 5.0f : length + 3.0f;
            const sPointF target = Along(row.from, row.to, reach);
            Drag(mFinger, Minus(target, SliderPoint()), true);
        }
        Lift();
    }

    // Frames until the detonator has slid in; false past the limit.
    bool RunUntilArrived(int32_t i, int32_t limit) {
        for (int32_t f = 0; f < limit && mApp->Detonator(i).DetonatorState() != App::cDetonator::kReady; ++f) {
            mGame.RunFrames(1);
        }
        return mApp->Detonator(i).DetonatorState() == App::cDetonator::kReady;
    }

    // The detonator from a point on it at rest to 3 past its line's end, a
    // frame per step of at most 8 pixels; true when its sound plays once
    // the game has moved on to its next phase.
    bool PushHome(int32_t i) {
        const App::sDetonatorRow& row = App::kDetonators[static_cast<size_t>(i)];
        const int32_t phase = mApp->Phase();
        const float length = std::hypot(row.end.x - row.rest.x, row.end.y - row.rest.y);
        const sPointF from = Plus(row.rest, {20.0f, 20.0f});
        const sPointF by = Minus(Along(row.rest, row.end, length + 3.0f), row.rest);
        const int32_t steps = static_cast<int32_t>(std::ceil(std::hypot(by.x, by.y) / 8.0f));
        bool heard = false;
        mGame.TouchDown(X(from), Y(from));
        for (int32_t step = 0; step <= steps + 2; ++step) {
            if (step > 0 && step <= steps) {
                const float f = static_cast<float>(step) / static_cast<float>(steps);
                mGame.TouchMove(X({from.x + f * by.x, from.y + f * by.y}), Y({from.x + f * by.x, from.y + f * by.y}));
            }
            mGame.RunFrames(1);
            if (mApp->Phase() != phase) break;
        }
        // The sample may still be on its way from the bank.
        for (int32_t f = 0; f < 15 && !heard && mApp->Phase() != phase; ++f) {
            heard = IsSoundPlaying(App::kDetonatorSound);
            if (!heard) mGame.RunFrames(1);
        }
        mGame.TouchUp(X(from), Y(from));
        mGame.RunFrames(2);
        return heard;
    }

    cMiniGameHarness mGame;
    App* mApp = nullptr;
    sPointF mFinger;
    bool mDown = false;
    bool mWasPhone = false;
};

TEST_F(ExplodingPoliceVansGameTest, TheFoamIsSprayedRoundTheOutlineSideBySideInOrder) {
    App* app = Open();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Phase(), App::kFoam);
    EXPECT_EQ(app->CurrentSide(), 0);
    EXPECT_EQ(GetCurrentHelpText(), App::kHelpSpray);
    ASSERT_NE(app->SpraySound(), App::kNoSound);
    EXPECT_TRUE(AudioEngine().IsVoicePlaying(App::kSpraySound, app->SpraySound()));
    // The can waits at B less its left-side offset; its puffs show at once.
    EXPECT_EQ(app->SprayCan().X(), 676);
    EXPECT_EQ(app->SprayCan().Y(), 324);
    EXPECT_EQ(app->SprayCan().HitRect(), (std::array<float, 4>{-5.0f, -5.0f, 80.0f, 80.0f}));
    EXPECT_TRUE(Visible(app->SprayCan().Puffs().GetWindow(0)));

    // Out of order: a stroke along the top, away from the can, sprays nothing.
    Drag(App::kCornerA, Minus(App::kCornerC, App::kCornerA));
    EXPECT_EQ(app->CurrentSide(), 0);
    for (int32_t side = 0; side < App::kSideCount; ++side) EXPECT_EQ(app->Foam(side).Highest(), 0.0f) << side;

    // The left side half way, then let go: the foam stays where it reached,
    // lower half shown and upper half not, and the side stays current.
    const float left = app->Foam(0).Length();
    Drag(App::kCornerB, Minus(Along(App::kCornerB, App::kCornerA, left / 2.0f), App::kCornerB));
    const float half = app->Foam(0).Highest();
    EXPECT_NEAR(half, left / 2.0f, 1.5f);
    EXPECT_EQ(app->CurrentSide(), 0);
    EXPECT_FALSE(app->SprayCan().IsHeld());
    // The guide runs along the line; neither point lies on its path.
    mGame.DrawFrames(1);
    EXPECT_TRUE(NearColour(mGame.PixelAt(706, 300), FrameColour(App::kSides[0].foamFrame)));
    EXPECT_FALSE(NearColour(mGame.PixelAt(678, 120), FrameColour(App::kSides[0].foamFrame)));

    // Taken again and dragged back down: the foam does not shrink and the
    // can does not move back.
    const int32_t canX = app->SprayCan().X();
    const int32_t canY = app->SprayCan().Y();
    Drag(SliderPoint(), {0.0f, 60.0f});
    EXPECT_EQ(app->Foam(0).Highest(), half);
    EXPECT_EQ(app->SprayCan().X(), canX);
    EXPECT_EQ(app->SprayCan().Y(), canY);

    // Five short of the end is not done for the left side (within 1.0 is);
    // for the bottom side it is (within 10.0).
    Drag(SliderPoint(), Minus(Along(App::kCornerB, App::kCornerA, left - 5.0f), SliderPoint()));
    EXPECT_GT(app->Foam(0).Highest(), left - 6.0f);
    EXPECT_EQ(app->CurrentSide(), 0);

    // The rest in one stroke: each side's end hands the can to the next
    // side, which takes it again under the finger.
    SprayAllSides();
    EXPECT_EQ(app->CurrentSide(), App::kSideCount);
    EXPECT_EQ(app->Phase(), App::kFirstDetonator);
    for (int32_t side = 0; side < App::kSideCount; ++side) {
        EXPECT_FALSE(Visible(app->Foam(side).Guide())) << "guide " << side;
    }
    EXPECT_EQ(GetCurrentHelpText(), App::kHelpDetonators);
    EXPECT_EQ(app->SpraySound(), App::kNoSound);
    EXPECT_FALSE(IsSoundPlaying(App::kSpraySound)) << "the hiss stops with the foam";
    EXPECT_FALSE(Visible(app->SprayCan().GetWindow(0)));
    EXPECT_FALSE(Visible(app->SprayCan().Puffs().GetWindow(0)));

    // Each strip shows whole, read back where no other picture lies.
    struct sProbe {
        int32_t side;
        int32_t x;
        int32_t y;
    };
    const sProbe probes[] = {{0, 680, 250}, {1, 850, 25}, {2, 955, 200}, {3, 800, 365}};
    mGame.DrawFrames(1);
    for (const sProbe& p : probes) {
        EXPECT_TRUE(NearColour(mGame.PixelAt(p.x, p.y), FrameColour(App::kSides[static_cast<size_t>(p.side)].foamFrame)))
            << "side " << p.side;
    }
}

TEST_F(ExplodingPoliceVansGameTest, TheDetonatorsSlideInAndDraggedHomeEndTheGameWithOnePass) {
    App* app = Open();
    ASSERT_NE(app, nullptr);
    SprayAllSides();
    ASSERT_EQ(app->Phase(), App::kFirstDetonator);

    // Six pixels a frame from above the screen down to its rest; a drag on
    // it meanwhile is ignored.
    const App::cDetonator& first = app->Detonator(0);
    EXPECT_TRUE(Visible(first.GetWindow(0)));
    std::vector<int32_t> track;
    for (int32_t f = 0; f < 10; ++f) {
        mGame.RunFrames(1);
        track.push_back(first.Y());
    }
    Drag({static_cast<float>(first.X() + 20), static_cast<float>(first.Y() + 20)}, {-40.0f, 0.0f});
    EXPECT_EQ(first.DetonatorState(), App::cDetonator::kSlidingIn);
    EXPECT_EQ(first.X(), 726);
    for (size_t i = 1; i < track.size(); ++i) EXPECT_NEAR(track[i] - track[i - 1], 6, 1) << i;
    ASSERT_TRUE(RunUntilArrived(0, 40));
    EXPECT_EQ(first.X(), 726);
    EXPECT_EQ(first.Y(), 157);
    EXPECT_EQ(first.Value(), 0.0f);
    EXPECT_FALSE(first.IsHeld());
    EXPECT_EQ(first.HitRect(), (std::array<float, 4>{-5.0f, -5.0f, 140.0f, 140.0f}));
    EXPECT_TRUE(Visible(first.GetWindow(1))) << "its highlight shows once it has arrived";

    // Held, its glow shows and its highlight goes; let go, the other way.
    const sPointF grab = Plus(App::kDetonators[0].rest, {20.0f, 20.0f});
    mGame.TouchDown(X(grab), Y(grab));
    mGame.RunFrames(3);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_TRUE(Visible(first.Glow()));
    EXPECT_FALSE(Visible(first.GetWindow(1)));
    mGame.TouchUp(X(grab), Y(grab));
    mGame.RunFrames(3);
    EXPECT_FALSE(first.IsHeld());
    EXPECT_FALSE(Visible(first.Glow()));
    EXPECT_TRUE(Visible(first.GetWindow(1)));

    EXPECT_TRUE(PushHome(0)) << "its sound plays as it gets home";
    EXPECT_EQ(app->Phase(), App::kSecondDetonator);
    EXPECT_TRUE(Visible(first.GetWindow(2))) << "shown pushed home";
    EXPECT_FALSE(Visible(first.GetWindow(0)));
    mGame.DrawFrames(1);
    EXPECT_TRUE(NearColour(mGame.PixelAt(646 + 32, 166 + 32), FrameColour(App::kDetonators[0].frames[2])));
    EXPECT_TRUE(mGame.Calls().empty());

    ASSERT_TRUE(RunUntilArrived(1, 60));
    EXPECT_EQ(app->Detonator(1).Y(), 136);
    EXPECT_TRUE(PushHome(1));
    EXPECT_EQ(app->Phase(), App::kWon);
    EXPECT_TRUE(app->IsFinished());
    mGame.RunFrames(10);
    ASSERT_EQ(mGame.Calls().size(), 1u) << "a one-shot task hears the pass once";
    EXPECT_TRUE(mGame.Calls().front().passed);
}

// The current side's guide runs from the side's start towards its end at 5
// pixels a frame, and fades out while the can is held.
TEST_F(ExplodingPoliceVansGameTest, TheGuideRunsAlongTheCurrentSideAndFadesWhileTheCanIsHeld) {
    App* app = Open();
    ASSERT_NE(app, nullptr);
    const Gui::cWnd* guide = app->Foam(0).Guide();
    ASSERT_TRUE(Visible(guide));
    const cSprite* sprite = Gui::WindowSprite(guide);
    ASSERT_NE(sprite, nullptr);
    const float half = static_cast<float>(sprite->GetWidth() + 1) / 2.0f;
    const float length = app->Foam(0).Length();
    std::vector<float> run;
    for (int32_t f = 0; f < 8; ++f) {
        mGame.RunFrames(1);
        // Its centre, back along the line from B.
        const sPointF centre{static_cast<float>(guide->X()) + half, static_cast<float>(guide->Y()) + half};
        const sPointF ba = Minus(App::kCornerA, App::kCornerB);
        const sPointF bc = Minus(centre, App::kCornerB);
        const float along = (bc.x * ba.x + bc.y * ba.y) / length;
        const float across = (bc.x * ba.y - bc.y * ba.x) / length;
        EXPECT_NEAR(across, 0.0f, 1.5f) << "frame " << f;
        run.push_back(along);
    }
    for (size_t i = 1; i < run.size(); ++i) EXPECT_NEAR(run[i] - run[i - 1], 5.0f, 1.5f) << i;

    mGame.TouchDown(684, 348);
    mGame.RunFrames(7);
    EXPECT_TRUE(app->SprayCan().IsHeld());
    EXPECT_FLOAT_EQ(sprite->alpha, 0.0f) << "faded out under the finger";
    mGame.TouchUp(684, 348);
    mGame.RunFrames(8);
    EXPECT_FLOAT_EQ(sprite->alpha, 1.0f);
}

TEST_F(ExplodingPoliceVansGameTest, TheBlinkersChangeEveryElevenFrames) {
    App* app = Open();
    ASSERT_NE(app, nullptr);
    for (int32_t i = 0; i < App::kBlinkerCount; ++i) {
        std::vector<int32_t> changes;
        bool shown = Visible(app->Blinker(i));
        for (int32_t f = 1; f <= 60; ++f) {
            mGame.RunFrames(1);
            if (Visible(app->Blinker(i)) == shown) continue;
            shown = !shown;
            changes.push_back(f);
        }
        ASSERT_GE(changes.size(), 4u) << "blinker " << i;
        for (size_t c = 1; c < changes.size(); ++c) EXPECT_EQ(changes[c] - changes[c - 1], 11) << "blinker " << i;
    }
}

// On a phone the touch areas are twice as large about their centres: a
// finger just outside the tablet's areas takes the can and the detonator.
TEST_F(ExplodingPoliceVansGameTest, OnAPhoneTheCanAndDetonatorsTakeAFingerFromTwiceAsFar) {
    SetDeviceIdiom(eHostIdiom::Phone);
    App* app = Open();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->SprayCan().HitRect(), (std::array<float, 4>{-47.5f, -47.5f, 122.5f, 122.5f}));
    // The can at (676, 324): its tablet area starts at x 671, the phone's at 628.
    mGame.TouchDown(640, 300);
    mGame.RunFrames(2);
    EXPECT_TRUE(app->SprayCan().IsHeld());
    mFinger = {640.0f, 300.0f};
    mDown = true;
    Lift();

    SprayAllSides();
    ASSERT_EQ(app->Phase(), App::kFirstDetonator);
    ASSERT_TRUE(RunUntilArrived(0, 60));
    const App::cDetonator& first = app->Detonator(0);
    EXPECT_EQ(first.HitRect(), (std::array<float, 4>{-77.5f, -77.5f, 212.5f, 212.5f}));
    // At rest (726, 157): the tablet area starts at x 721, the phone's at 648.
    mGame.TouchDown(660, 100);
    mGame.RunFrames(2);
    EXPECT_TRUE(first.IsHeld());
    mGame.TouchUp(660, 100);
    mGame.RunFrames(1);
}

// The hiss follows the can's hold; getting into a vehicle ends the on-foot
// game before the foam is done, and the looping hiss goes with it.
TEST_F(ExplodingPoliceVansGameTest, ClosingBeforeTheFoamIsDoneStopsTheHiss) {
    App* app = Open();
    ASSERT_NE(app, nullptr);
    const int32_t voice = app->SpraySound();
    ASSERT_NE(voice, App::kNoSound);
    // The hiss sounds while the can is held (128, the most a voice takes)
    // and is silent otherwise.
    Drag(App::kCornerB, {0.0f, -60.0f}, true);
    EXPECT_TRUE(app->SprayCan().IsHeld());
    EXPECT_TRUE(AudioEngine().IsVoicePlaying(App::kSpraySound, voice));
    EXPECT_EQ(AudioEngine().Voice(voice).volume, 127);
    Lift();
    EXPECT_EQ(AudioEngine().Voice(voice).volume, 0);

    ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
    for (int32_t i = 0; i < 90 && dynamic_cast<App*>(Pda().GetCurrentApp()) != nullptr; ++i) mGame.RunFrames(1);
    ASSERT_EQ(dynamic_cast<App*>(Pda().GetCurrentApp()), nullptr) << "the game closes with the task";
    EXPECT_EQ(mGame.Task(), nullptr);
    mGame.RunFrames(2);
    EXPECT_FALSE(IsSoundPlaying(App::kSpraySound));
}

}  // namespace
