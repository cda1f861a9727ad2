// The crane's control panel in the game on the sample data, opened and
// closed by the script commands: the lever by touch (the band that grabs
// it, one lever-left a push, lever-centre on every move in the middle),
// the magnet button with and without the script's handles, and the game
// controller's stick and first button.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/hud/HudOverlay.h"
#include "gui/minigames/MagneticCraneApp.h"
#include "gui/pda/Pda.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/PdaScriptCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cMagneticCraneApp;

constexpr uint32_t kSeed = 176;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;
// The harness's handle indices for the PDA's five crane handles.
constexpr uint32_t kLeft = 1;
constexpr uint32_t kCentre = 2;
constexpr uint32_t kRight = 3;
constexpr uint32_t kMagnetOn = 4;
constexpr uint32_t kMagnetOff = 5;
// Frames until the app's touch handlers have seen a touch posted now.
constexpr int32_t kSeen = 3;

class MagneticCraneAppGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    }
    void TearDown() override { ResetPdaScriptCommands(); }

    void SetLeverHandles() {
        SetCraneLeftCallback(mGame.Callback(kLeft));
        SetCraneCentreCallback(mGame.Callback(kCentre));
        SetCraneRightCallback(mGame.Callback(kRight));
    }
    void SetMagnetHandles() {
        SetCraneMagnetOnCallback(mGame.Callback(kMagnetOn));
        SetCraneMagnetOffCallback(mGame.Callback(kMagnetOff));
    }
    cMagneticCraneApp* Open() {
        OpenCraneApp();
        if (!mGame.RunUntilApp(cMagneticCraneApp::kAppId, 90)) return nullptr;
        mGame.ClearCalls();
        return dynamic_cast<cMagneticCraneApp*>(Pda().GetCurrentApp());
    }
    std::vector<uint32_t> Indices() const {
        std::vector<uint32_t> out;
        for (const cMiniGameHarness::sCall& call : mGame.Calls()) out.push_back(call.index);
        return out;
    }

    // A run of one index counted once.
    static std::vector<uint32_t> Runs(const std::vector<uint32_t>& indices) {
        std::vector<uint32_t> out;
        for (const uint32_t index : indices) {
            if (out.empty() || out.back() != index) out.push_back(index);
        }
        return out;
    }

    cMiniGameHarness mGame;
};

TEST_F(MagneticCraneAppGameTest, OnlyATouchWithinTheLeversBandGrabsItAtAnyHeight) {
    cMagneticCraneApp* crane = Open();
    ASSERT_NE(crane, nullptr);
    ASSERT_NE(crane->LeverSprite(), nullptr) << "the sample set has the lever's frames";
    const int32_t left = crane->LeverSprite()->x;
    const int32_t width = crane->LeverSprite()->GetWidth();
    EXPECT_EQ(crane->Lever(), cMagneticCraneApp::kLeverRest);
    struct sCase {
        int32_t x;
        int32_t y;
        bool grabs;
    };
    // The band's first and last units, and the units just outside it.
    ASSERT_EQ(left + 30, 641);
    ASSERT_EQ(left + width + 40, 714);
    const sCase cases[] = {
        {640, 600, false}, {641, 600, true}, {641, 40, true}, {714, 760, true}, {715, 600, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        mGame.TouchDown(c.x, c.y);
        mGame.RunFrames(kSeen);
        EXPECT_EQ(crane->IsGrabbed(), c.grabs);
        mGame.TouchUp(c.x, c.y);
        // Long enough that the next touch is no double tap.
        mGame.RunFrames(20);
        EXPECT_FALSE(crane->IsGrabbed());
        EXPECT_EQ(crane->Lever(), cMagneticCraneApp::kLeverRest);
    }
}

TEST_F(MagneticCraneAppGameTest, ThePushedLeverFiresEachEndOncePerPushAndTheCentreOnEveryMove) {
    SetLeverHandles();
    cMagneticCraneApp* crane = Open();
    ASSERT_NE(crane, nullptr);
    ASSERT_NE(crane->LeverSprite(), nullptr);
    const int32_t start = 652;
    ASSERT_EQ(crane->LeverSprite()->x + 41, start);
    mGame.TouchDown(start, 600);
    mGame.RunFrames(kSeen);
    ASSERT_TRUE(crane->IsGrabbed());
    // Each step: where the finger moves to, the lever after it and the
    // handles fired meanwhile, a run of one handle counted once. A held
    // finger drags on every frame, so the centre fires on each of them
    // while the lever is in the middle, up to a unit short of either end.
    // The end-stop click sounds once each time an end is reached.
    struct sStep {
        int32_t x;
        int32_t lever;
        std::vector<uint32_t> fired;
        bool clicks;
    };
    const sStep steps[] = {
        {643, 602, {kCentre}, false},         // a unit short of the left end: still the middle
        {642, 601, {kCentre, kLeft}, true},   // into the left end
        {632, 591, {}, false},                // further: the same push
        {620, 591, {}, false},                // past full left: the lever stays
        {628, 599, {}, false},                // it moves again by what the finger comes back
        {644, 615, {kCentre}, false},         // the middle
        {649, 620, {kCentre}, false},         // and every move within it, up to a unit short
        {650, 621, {kCentre, kRight}, true},  // the right end
        {676, 621, {}, false},                // past full right
    };
    std::vector<uint32_t> all;
    for (const sStep& s : steps) {
        SCOPED_TRACE(testing::Message() << "to " << s.x);
        mGame.ClearCalls();
        const uint32_t sounds = SoundEffectCount();
        mGame.TouchMove(s.x, 600);
        mGame.RunFrames(kSeen);
        EXPECT_EQ(crane->Lever(), s.lever);
        EXPECT_EQ(SoundEffectCount(), sounds + (s.clicks ? 1 : 0));
        if (s.clicks) {
            EXPECT_EQ(LastSoundEffect().soundId, cMagneticCraneApp::kClickSound);
        }
        const std::vector<uint32_t> fired = Indices();
        all.insert(all.end(), fired.begin(), fired.end());
        EXPECT_EQ(Runs(fired), s.fired);
    }
    EXPECT_EQ(std::count(all.begin(), all.end(), kLeft), 1) << "once a push";
    EXPECT_EQ(std::count(all.begin(), all.end(), kRight), 1);

    mGame.ClearCalls();
    mGame.TouchUp(676, 600);
    mGame.RunFrames(kSeen);
    EXPECT_EQ(Runs(Indices()), std::vector<uint32_t>{kCentre}) << "lifting lets it spring back";
    EXPECT_EQ(crane->Lever(), cMagneticCraneApp::kLeverRest);
    EXPECT_FALSE(crane->IsGrabbed());

    // The next push left fires again (a finger still on its first point
    // does not drag).
    mGame.RunFrames(20);
    mGame.TouchDown(start, 600);
    mGame.RunFrames(kSeen);
    mGame.ClearCalls();
    mGame.TouchMove(640, 600);
    mGame.RunFrames(kSeen);
    EXPECT_EQ(Indices(), std::vector<uint32_t>{kLeft});
    mGame.TouchUp(640, 600);
    mGame.RunFrames(kSeen);
}

TEST_F(MagneticCraneAppGameTest, TheLeversFramesFollowItsPosition) {
    const struct {
        int32_t lever;
        int32_t frame;
    } rows[] = {{590, 12}, {598, 12}, {599, 11}, {607, 11}, {608, 13}, {611, 13},
                {614, 13}, {615, 14}, {623, 14}, {624, 15}, {632, 15}};
    for (const auto& row : rows) {
        EXPECT_EQ(cMagneticCraneApp::LeverFrame(row.lever), row.frame) << row.lever;
    }
}

TEST_F(MagneticCraneAppGameTest, TheMagnetButtonTogglesOnlyWithTheScriptsHandles) {
    cMagneticCraneApp* crane = Open();
    ASSERT_NE(crane, nullptr);
    ASSERT_NE(crane->LightSprite(), nullptr);
    ASSERT_NE(crane->ButtonSprite(), nullptr);
    mGame.Tap(900, 700);
    mGame.RunFrames(20);
    EXPECT_FALSE(crane->IsMagnetOn()) << "no handle: it only clicks";
    EXPECT_TRUE(mGame.Calls().empty());

    SetMagnetHandles();
    struct sPress {
        int32_t x;
        int32_t y;
        bool on;
        std::vector<uint32_t> fired;
    };
    const sPress presses[] = {
        {844, 640, true, {kMagnetOn}},
        {952, 748, false, {kMagnetOff}},
        {956, 700, false, {}},  // beside the button
        {840, 700, false, {}},
        {900, 636, false, {}},  // above it
        {900, 752, false, {}},
    };
    for (const sPress& p : presses) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        mGame.ClearCalls();
        mGame.Tap(p.x, p.y);
        mGame.RunFrames(20);
        EXPECT_EQ(crane->IsMagnetOn(), p.on);
        EXPECT_EQ(Indices(), p.fired);
        EXPECT_EQ(crane->LightSprite()->visible != 0, p.on);
        const int32_t frame = p.on ? cMagneticCraneApp::kButtonOnFrame : cMagneticCraneApp::kButtonOffFrame;
        EXPECT_EQ(crane->ButtonSprite()->frame, &crane->SpriteSet().Frames()[frame]);
        EXPECT_EQ(crane->HumVoice() != cMagneticCraneApp::kNoVoice, p.on) << "the hum plays while it is on";
    }
}

TEST_F(MagneticCraneAppGameTest, TheControllersStickFiresEveryFrameAndItsButtonTogglesWithoutHandles) {
    cMagneticCraneApp* crane = Open();
    ASSERT_NE(crane, nullptr);
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    mGame.RunFrames(2);

    // The button let go toggles the magnet though the script set no handle
    // (the pad sees the controller a frame late).
    pad.buttons[kControllerA] = 1.0f;
    mGame.RunFrames(2);
    EXPECT_FALSE(crane->IsMagnetOn()) << "on the release, not the press";
    pad.buttons[kControllerA] = 0.0f;
    mGame.RunFrames(2);
    EXPECT_TRUE(crane->IsMagnetOn());
    ASSERT_NE(crane->LightSprite(), nullptr);
    EXPECT_NE(crane->LightSprite()->visible, 0);

    SetLeverHandles();
    struct sHold {
        float stick;
        uint32_t fired;
        int32_t lever;
        bool grabbed;
    };
    const sHold holds[] = {
        {-1.0f, kLeft, cMagneticCraneApp::kLeverLeftEnd, true},
        {-0.5f, kCentre, cMagneticCraneApp::kLeverRest, false},
        {0.95f, kRight, cMagneticCraneApp::kLeverRightEnd, true},
    };
    for (const sHold& h : holds) {
        SCOPED_TRACE(h.stick);
        pad.axes[kControllerLeftX] = h.stick;
        mGame.RunFrames(1);
        mGame.ClearCalls();
        mGame.RunFrames(3);
        EXPECT_EQ(Indices(), std::vector<uint32_t>(3, h.fired)) << "every frame it is held";
        EXPECT_EQ(crane->Lever(), h.lever);
        EXPECT_EQ(crane->IsGrabbed(), h.grabbed);
    }
}

TEST_F(MagneticCraneAppGameTest, ClosingThePanelBringsTheHudBackAndClosesNothingElse) {
    cMagneticCraneApp* crane = Open();
    ASSERT_NE(crane, nullptr);
    EXPECT_FALSE(crane->IsFinished());
    EXPECT_FALSE(HudOverlay::IsVisible());
    CloseCraneApp();
    ASSERT_TRUE(mGame.RunUntilApp(kHudId, 90));
    EXPECT_TRUE(HudOverlay::IsVisible());
    CloseCraneApp();
    mGame.RunFrames(2);
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudId);
}

}  // namespace
