// The sinking car through the mini-games' harness: the script's starter on
// foot, the player's own starter in a sinking vehicle, the rising water,
// the taps on the glass, the tank's hatch wheel, drowning, the bubbles and
// shards, and the water window read back from the pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/GameStats.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/world/CollisionWorld.h"
#include "gui/minigames/SinkingCarApp.h"
#include "gui/pda/Pda.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/world/ExplosionTestSupport.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cSinkingCarApp;
using Gui::cSinkingCarHatch;
using Gui::cSinkingCarWindow;

constexpr uint32_t kSeed = 175;
// Sample models by the window type in their flags word.
constexpr int32_t kWindowType1Car = 1;
constexpr int32_t kWindowType6Car = 9;
constexpr int32_t kTank = 26;
// The game sees a posted touch in the second frame after it.
constexpr int32_t kSeen = 2;
// A point well inside window type 0's and 1's areas at rest, and one far
// outside any.
constexpr int32_t kGlassX = 270;
constexpr int32_t kGlassY = 575;
constexpr int32_t kBesideX = 900;
constexpr int32_t kBesideY = 150;
constexpr int32_t kFrameLimit = 600;

// The ground as it is, but under water: a splash is refused over dry
// ground.
class cWetWorld final : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t options) override {
        sContact ground = cCollisionWorld::GetGroundAt(position, options);
        ground.inWater = 1;
        ground.surface = sContact::kSurfaceWater;
        return ground;
    }
};

class SinkingCarGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
    }
    // A test stopped half way may leave its sea installed.
    void TearDown() override { SetCollisionWorld(nullptr); }

    static cPlayer& Player() { return *PlayerTable().Current(); }
    static cSinkingCarApp* App() { return dynamic_cast<cSinkingCarApp*>(Pda().GetCurrentApp()); }

    // The script's starter, the player on foot.
    cSinkingCarApp* OpenByScript() {
        if (!mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot)) return nullptr;
        const bool started = mGame.StartGame(
            [](const ScriptPlayer& player, const sCallbackHandle& handle) { return player.StartSinkingCarGame(handle); });
        if (!started || !mGame.RunUntilApp(cSinkingCarApp::kAppId, 90)) return nullptr;
        return App();
    }

    // A vehicle of the sample model with the player at its wheel.
    cVehicle* Drive(int32_t model) {
        if (!mModel.Request(model)) return nullptr;
        ResourceManager().Flush();
        mVehicle = creation::CreateVehicle(mModel, 0, -1, 0);
        if (!mVehicle.IsValid() || !GetScriptPlayer(0).WarpIntoVehicle(mVehicle, 0, 0)) return nullptr;
        return dynamic_cast<cVehicle*>(mVehicle.GetEntity());
    }

    // The task the player's own update gives when the vehicle he drives
    // sinks: any state, no callback, one-shot, parameter 1 set.
    cSinkingCarApp* SinkWith(int32_t model) {
        if (Drive(model) == nullptr) return nullptr;
        auto* task = new cGenericPlayerMiniGameTask(cSinkingCarApp::kAppId, cGenericPlayerMiniGameTask::kAnyState, {},
                                                    true, {1, 0, 0, 0});
        if (!Player().GiveTask(task, cTaskManager::kPrimarySlot, false)) {
            delete task;
            return nullptr;
        }
        if (!mGame.RunUntilApp(cSinkingCarApp::kAppId, 90)) return nullptr;
        return App();
    }

    // Every sound asked for since the count was `from`.
    static std::vector<int32_t> SoundsSince(uint32_t from) {
        std::vector<int32_t> sounds;
        for (uint32_t n = from + 1; n <= SoundEffectCount(); ++n) {
            if (const sSoundEffectRequest* request = SoundEffectRequestAt(n)) sounds.push_back(request->soundId);
        }
        return sounds;
    }
    static bool Heard(const std::vector<int32_t>& sounds, int32_t id) {
        return std::find(sounds.begin(), sounds.end(), id) != sounds.end();
    }

    // A tap on the glass; the sounds of the frames it took.
    std::vector<int32_t> TapAt(int32_t x, int32_t y) {
        const uint32_t before = SoundEffectCount();
        mGame.Tap(x, y);
        mGame.RunFrames(kSeen);
        return SoundsSince(before);
    }

    // Taps on the glass, each after the shake has passed, until the game
    // moves on from playing; returns in the frame of the last crack.
    void SmashWindow(const cSinkingCarApp& app) {
        for (int32_t tap = 0; tap < 10 && app.GameState() == cSinkingCarApp::kPlaying; ++tap) {
            mGame.Tap(kGlassX, kGlassY);
            mGame.RunFrames(1);
            if (app.GameState() == cSinkingCarApp::kPlaying) mGame.RunFrames(cSinkingCarWindow::kShakeFrames);
        }
    }

    // Frames until the app leaves the state; the frames it took.
    int32_t RunWhileState(const cSinkingCarApp& app, int32_t state) {
        int32_t frames = 0;
        while (app.GameState() == state && frames < kFrameLimit) {
            mGame.RunFrames(1);
            ++frames;
        }
        return frames;
    }

    void RunUntilHud() {
        for (int32_t frame = 0; frame < 120 && (Pda().GetCurrentAppId() != Gui::cPda::kHudAppId || Pda().IsAppSwitching());
             ++frame) {
            mGame.RunFrames(1);
        }
    }

    cMiniGameHarness mGame;
    ModelRequest mModel;
    ::Vehicle mVehicle;
};

TEST_F(SinkingCarGameTest, TheWaterRises9AFrameAndTheWarningPlaysOnceAtTheFirstLevelAbove3850) {
    cSinkingCarApp* app = OpenByScript();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Variant(), 0) << "on foot";
    EXPECT_FALSE(app->IsEject()) << "the script's starter";
    ASSERT_EQ(app->GameState(), cSinkingCarApp::kPlaying);
    int32_t warnings = 0;
    int32_t warnedAt = 0;
    while (app->GameState() == cSinkingCarApp::kPlaying) {
        const int32_t before = app->WaterLevel();
        const uint32_t sounds = SoundEffectCount();
        mGame.RunFrames(1);
        ASSERT_EQ(app->WaterLevel(), before + cSinkingCarApp::kWaterRise);
        for (int32_t id : SoundsSince(sounds)) {
            if (id != cSinkingCarApp::kWarningSound) continue;
            ++warnings;
            warnedAt = app->WaterLevel();
        }
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(warnedAt, 428 * 9) << "the 428th frame";
    EXPECT_EQ(app->WaterLevel(), 456 * 9) << "drowned in the 456th frame";
    EXPECT_EQ(app->GameState(), cSinkingCarApp::kDrowned);
}

TEST_F(SinkingCarGameTest, IdleThePlayerDrownsOnceAndTheTaskWaitsForItsScript) {
    cSinkingCarApp* app = OpenByScript();
    ASSERT_NE(app, nullptr);
    const uint32_t drownedBefore = GameStats().DamageKind14KillsOrEscapes();
    RunWhileState(*app, cSinkingCarApp::kPlaying);
    ASSERT_EQ(app->GameState(), cSinkingCarApp::kDrowned);
    EXPECT_EQ(app->WaterLevel(), 4104);
    EXPECT_TRUE(Player().ScreenFade(0).IsActive()) << "the fade starts with the drowning";
    EXPECT_FALSE(app->Window()->IsBreathing());
    for (int32_t frame = 1; frame <= cSinkingCarApp::kEndFrames; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_GT(Player().GetHealth(), 0);
        EXPECT_TRUE(mGame.Calls().empty());
        mGame.RunFrames(1);
    }
    EXPECT_EQ(Player().GetHealth(), 0) << "5 frames after the fade started";
    EXPECT_TRUE(app->IsFinished());
    EXPECT_FALSE(app->EndsTaskOnClose());
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(GameStats().DamageKind14KillsOrEscapes(), drownedBefore + 1);
    ASSERT_NE(mGame.Task(), nullptr);
    EXPECT_EQ(mGame.Task()->Result(), cGenericPlayerMiniGameTask::kResultPass) << "no result written: the preset pass";

    // The HUD comes back while the task stays; the death that follows is
    // the player's own business.
    for (int32_t frame = 0; frame < 60 && Pda().GetCurrentAppId() != Gui::cPda::kHudAppId; ++frame) {
        mGame.RunFrames(1);
    }
    ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(GameStats().DamageKind14KillsOrEscapes(), drownedBefore + 1) << "killed once";
    EXPECT_NE(mGame.Task(), nullptr) << "the task waits for its script";
}

TEST_F(SinkingCarGameTest, TapsOnTheGlassCrackItUntilTheEscapeAndTheTaskEnds) {
    cSinkingCarApp* app = OpenByScript();
    ASSERT_NE(app, nullptr);
    const cSinkingCarWindow& window = *app->Window();
    const int32_t needed = window.CracksNeeded();
    EXPECT_GE(needed, 4);
    EXPECT_LE(needed, 7);

    // Beside the window: the miss sound, no crack.
    const std::vector<int32_t> sounds = TapAt(kBesideX, kBesideY);
    EXPECT_TRUE(Heard(sounds, cSinkingCarWindow::kMissSound));
    EXPECT_EQ(window.Cracks(), 0);
    mGame.RunFrames(cSinkingCarWindow::kShakeFrames);

    // Each counted tap is followed by one two frames later, while the
    // glass still shakes: ignored, silent.
    const std::vector<int32_t> tapSounds = {575, 576, 577, 578, 579, 580, cSinkingCarWindow::kMissSound};
    int32_t crack = 0;
    while (app->GameState() == cSinkingCarApp::kPlaying && crack < 8) {
        SCOPED_TRACE(crack);
        const uint32_t before = SoundEffectCount();
        mGame.Tap(kGlassX, kGlassY);
        mGame.RunFrames(1);
        ASSERT_EQ(window.Cracks(), crack + 1);
        ++crack;
        if (app->GameState() != cSinkingCarApp::kPlaying) {
            EXPECT_TRUE(Heard(SoundsSince(before), cSinkingCarWindow::kLastCrackSound));
            break;
        }
        mGame.Tap(kGlassX, kGlassY);
        mGame.RunFrames(1);
        EXPECT_EQ(window.Cracks(), crack);
        const std::vector<int32_t> sounds = SoundsSince(before);
        EXPECT_TRUE(Heard(sounds, cSinkingCarWindow::kCrackSounds[crack - 1]));
        EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(), [&](int32_t id) { return Heard(tapSounds, id); }), 1);
        mGame.RunFrames(cSinkingCarWindow::kShakeFrames);
    }
    EXPECT_EQ(crack, needed);
    ASSERT_EQ(app->GameState(), cSinkingCarApp::kGettingOut);

    // The 2-frame fade, then Finish in the 6th frame after it ended.
    const int32_t fadeFrames = RunWhileState(*app, cSinkingCarApp::kGettingOut);
    EXPECT_LE(fadeFrames, 3);
    EXPECT_EQ(app->GameState(), cSinkingCarApp::kOut);
    EXPECT_TRUE(LiveExplosions().empty()) << "no eject, no explosion";
    for (int32_t frame = 1; frame < 6; ++frame) {
        mGame.RunFrames(1);
        EXPECT_FALSE(app->IsFinished()) << frame;
    }
    mGame.RunFrames(1);
    EXPECT_TRUE(app->IsFinished());
    EXPECT_TRUE(app->EndsTaskOnClose());
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(mGame.Calls()[0].appId, cSinkingCarApp::kAppId);
    RunUntilHud();
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_EQ(mGame.Task(), nullptr) << "the task ended";
    EXPECT_EQ(mGame.Calls().size(), 1u);
    EXPECT_GT(Player().GetHealth(), 0);
}

TEST_F(SinkingCarGameTest, ACountedTapThrowsAtMostEightShardsThatLiveAtMostSixFrames) {
    cSinkingCarApp* app = OpenByScript();
    ASSERT_NE(app, nullptr);
    const cSinkingCarWindow& window = *app->Window();
    mGame.Tap(kGlassX, kGlassY);
    int32_t frames = 0;
    for (; frames < kSeen + 1 && window.Cracks() == 0; ++frames) mGame.RunFrames(1);
    ASSERT_EQ(window.Cracks(), 1);
    EXPECT_EQ(window.LiveShards(), cSinkingCarWindow::kMaxShards);
    for (int32_t i = 0; i < cSinkingCarWindow::kMaxShards; ++i) {
        EXPECT_LE(window.ShardLife(i), cSinkingCarWindow::kShardLife);
    }
    mGame.RunFrames(cSinkingCarWindow::kShardLife);
    EXPECT_EQ(window.LiveShards(), 0);
}

TEST_F(SinkingCarGameTest, BubblesDriftTowardsTheMiddleAndDieBelowAFifthOfTheirSize) {
    cSinkingCarApp* app = OpenByScript();
    ASSERT_NE(app, nullptr);
    const Gui::cBubbleEmitter& emitter = *app->Emitter(0);
    int32_t slot = -1;
    for (int32_t frame = 0; frame < 40 && slot < 0; ++frame) {
        mGame.RunFrames(1);
        for (int32_t i = 0; i < emitter.BubbleCount(); ++i) {
            if (emitter.Bubble(i).IsAlive() && emitter.Bubble(i).Scale() == 4096) slot = i;
        }
    }
    ASSERT_GE(slot, 0) << "emitter A spawns every 15 frames";
    const Gui::cBubble& bubble = emitter.Bubble(slot);
    int32_t x = bubble.X();
    int32_t y = bubble.Y();
    int32_t frames = 0;
    while (bubble.IsAlive() && frames < 60) {
        mGame.RunFrames(1);
        ++frames;
        if (!bubble.IsAlive()) break;
        EXPECT_LT(std::abs(bubble.X() - 512 * 4096), std::abs(x - 512 * 4096) + 1);
        EXPECT_LT(std::abs(bubble.Y() - 384 * 4096), std::abs(y - 384 * 4096));
        x = bubble.X();
        y = bubble.Y();
        EXPECT_GE(bubble.Scale(), Gui::cBubble::kDeathScale);
    }
    // Shown for 31 frames after its spawn: 4096 x (3891 / 4096)^n falls
    // below 820 in the 32nd step.
    EXPECT_EQ(frames, 32);
}

TEST_F(SinkingCarGameTest, BreathsComeFasterAsTheWaterRisesOnA64BitMillisecondClock) {
    mGame.SetDrawing(eDrawing::kDrawn);
    struct sCase {
        int32_t water;
        int64_t now;
        int64_t inGap;
        int64_t outGap;
    };
    const sCase cases[] = {
        {0, 1000, 2000, 600},
        {4055, 1000, 2000 - 1100 * 4055 / 4096, 600 - 200 * 4055 / 4096},
        // Past 2^32 ms the clock still counts on.
        {0, 5'000'000'000, 2000, 600},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.now);
        SCOPED_TRACE(c.water);
        cSinkingCarWindow window;
        int32_t water = c.water;
        window.Init({}, nullptr, &water, nullptr, 0);
        const uint32_t before = SoundEffectCount();
        window.PlayBreathSound(c.water, c.now);
        EXPECT_EQ(window.NextBreathMs(), c.now + c.inGap);
        window.PlayBreathSound(c.water, c.now + c.inGap);
        EXPECT_EQ(window.NextBreathMs(), c.now + c.inGap) << "not passed yet";
        window.PlayBreathSound(c.water, c.now + c.inGap + 1);
        EXPECT_EQ(window.NextBreathMs(), c.now + c.inGap + 1 + c.outGap);
        const std::vector<int32_t> sounds = SoundsSince(before);
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_TRUE(Heard({cSinkingCarWindow::kBreathsIn.begin(), cSinkingCarWindow::kBreathsIn.end()}, sounds[0]));
        EXPECT_TRUE(Heard({cSinkingCarWindow::kBreathsOut.begin(), cSinkingCarWindow::kBreathsOut.end()}, sounds[1]));
        window.SetBreathing(false);
        window.PlayBreathSound(c.water, c.now + 100'000);
        EXPECT_EQ(SoundsSince(before).size(), 2u) << "the drowned breathe no more";
        window.Release();
    }
}

TEST_F(SinkingCarGameTest, TheOwnStartersTaskOpensWithEjectAndTheEscapeBlowsAndThrowsThePlayerOut) {
    cSinkingCarApp* app = SinkWith(kWindowType1Car);
    ASSERT_NE(app, nullptr);
    cVehicle* vehicle = dynamic_cast<cVehicle*>(mVehicle.GetEntity());
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(app->Variant(), 1);
    EXPECT_TRUE(app->IsEject());
    ASSERT_NE(mGame.Task(), nullptr);
    EXPECT_EQ(mGame.Task()->Param(0), 1);

    SmashWindow(*app);
    ASSERT_EQ(app->GameState(), cSinkingCarApp::kGettingOut);
    // The vehicle has gone down into the sea.
    cWetWorld sea;
    SetCollisionWorld(&sea);
    while (app->GameState() == cSinkingCarApp::kGettingOut) {
        ASSERT_TRUE(LiveExplosions().empty());
        mGame.RunFrames(1);
    }
    ASSERT_EQ(app->GameState(), cSinkingCarApp::kOut);
    const std::vector<cBaseExplosion*> explosions = LiveExplosions();
    SetCollisionWorld(nullptr);
    ASSERT_EQ(explosions.size(), 1u) << "in the frame the fade ended";
    EXPECT_EQ(explosions[0]->Kind(), cSinkingCarApp::kExplosionKind);
    EXPECT_EQ(explosions[0]->GetPosition().x, vehicle->GetPosition().x);
    EXPECT_EQ(explosions[0]->GetPosition().y, vehicle->GetPosition().y);
    EXPECT_EQ(explosions[0]->GetPosition().z, cSinkingCarApp::kExplosionZ);

    for (int32_t frame = 1; frame < 21; ++frame) {
        mGame.RunFrames(1);
        ASSERT_EQ(Player().GetVehicle(), vehicle) << frame;
    }
    mGame.RunFrames(1);
    EXPECT_TRUE(app->IsFinished());
    EXPECT_EQ(Player().GetVehicle(), nullptr) << "out of the seat in the 21st frame";
    RunUntilHud();
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_EQ(mGame.Task(), nullptr);
}

TEST_F(SinkingCarGameTest, AWindowType6CarPlaysAsType0AndCanBeEscaped) {
    cSinkingCarApp* app = SinkWith(kWindowType6Car);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Variant(), 6);
    ASSERT_NE(app->Window(), nullptr);
    SmashWindow(*app);
    EXPECT_EQ(app->GameState(), cSinkingCarApp::kGettingOut);
    // Looked up each frame: the app goes once the task has seen it finish.
    bool finished = false;
    for (int32_t frame = 0; frame < 40 && !finished && App() != nullptr; ++frame) {
        mGame.RunFrames(1);
        finished = App() != nullptr && App()->IsFinished();
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(Player().GetVehicle(), nullptr);
}

class SinkingTankTest : public SinkingCarGameTest {
protected:
    static constexpr int32_t kRadius = 100;
    static constexpr int32_t kStep = 4096;

    cSinkingCarApp* OpenInTank() {
        if (Drive(kTank) == nullptr) return nullptr;
        if (!mGame.GiveTask(cSinkingCarApp::kAppId, cGenericPlayerMiniGameTask::kAnyState, true)) return nullptr;
        if (!mGame.RunUntilApp(cSinkingCarApp::kAppId, 90)) return nullptr;
        for (int32_t frame = 0; frame < 60 && App()->SlideCurrent().x != -63; ++frame) mGame.RunFrames(1);
        return App();
    }

    // The hub on the screen: the wheel slides in with the app, which stops
    // 63 pixels left of the screen's edge.
    static int32_t HubX() { return cSinkingCarHatch::kWheelX + App()->SlideCurrent().x; }
    static int32_t HubY() { return cSinkingCarHatch::kWheelY + App()->SlideCurrent().y; }

    // On the circle around the hub: 0 straight below it, a quarter turn to
    // its right.
    static void PointAt(int32_t angle, int32_t& x, int32_t& y) {
        const double radians = static_cast<double>(angle) * 2.0 * 3.14159265358979 / 65536.0;
        x = HubX() + static_cast<int32_t>(std::lround(kRadius * std::sin(radians)));
        y = HubY() + static_cast<int32_t>(std::lround(kRadius * std::cos(radians)));
    }

    // The finger goes down below the hub and moves a step a frame; lifted
    // at the end.
    void Circle(int32_t steps, int32_t step) {
        int32_t x = 0;
        int32_t y = 0;
        PointAt(0, x, y);
        mGame.TouchDown(x, y);
        mGame.RunFrames(kSeen);
        for (int32_t i = 1; i <= steps; ++i) {
            PointAt(i * step, x, y);
            mGame.TouchMove(x, y);
            mGame.RunFrames(1);
        }
        mGame.RunFrames(1);
        mGame.TouchUp(x, y);
        mGame.RunFrames(kSeen + 1);
    }
};

TEST_F(SinkingTankTest, ATouchTakesTheWheelOnlyWithin150PixelsOfItsHub) {
    struct sCase {
        int32_t dx;
        int32_t dy;
        bool grabbed;
    };
    // A unit either side of the edge: a distance counts in whole units.
    const sCase cases[] = {{0, 150, true}, {-106, 106, true}, {0, 151, false}, {107, 107, false}};
    cSinkingCarApp* app = OpenInTank();
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(app->Variant(), cSinkingCarApp::kTankVariant);
    ASSERT_NE(app->Hatch(), nullptr);
    EXPECT_EQ(app->Window(), nullptr);
    ASSERT_EQ(app->SlideCurrent().x, -63);
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        mGame.TouchDown(HubX() + c.dx, HubY() + c.dy);
        mGame.RunFrames(kSeen);
        EXPECT_EQ(app->IsTurning(), c.grabbed);
        mGame.TouchMove(HubX() + c.dx + 20, HubY() + c.dy);
        mGame.RunFrames(1);
        mGame.TouchUp(HubX() + c.dx + 20, HubY() + c.dy);
        mGame.RunFrames(kSeen + 1);
        EXPECT_FALSE(app->IsTurning()) << "lifting lets go";
    }
}

TEST_F(SinkingTankTest, BackwardsDoesNothingAndThreeForwardTurnsOpenTheHatch) {
    cSinkingCarApp* app = OpenInTank();
    ASSERT_NE(app, nullptr);
    const cSinkingCarHatch& hatch = *app->Hatch();
    const int16_t start = hatch.WheelAngle();
    Circle(20, -kStep);
    EXPECT_EQ(hatch.WheelAngle(), start) << "the wrong way";
    EXPECT_EQ(hatch.TurnCount(), 0);
    EXPECT_FALSE(hatch.IsOpen());
    const Gui::cSpriteWindow* hint = hatch.HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(hint->GetSprite()->visible, 0) << "the hint shows again after the finger is lifted";

    // Each turn crosses angle 0 once; the wheel started just past it.
    Circle(2 * 16 + 1, kStep);
    EXPECT_EQ(hatch.TurnCount(), -2);
    EXPECT_FALSE(hatch.IsOpen());
    Circle(16 + 1, kStep);
    EXPECT_TRUE(hatch.IsOpen());
    EXPECT_TRUE(app->GameState() == cSinkingCarApp::kGettingOut || app->GameState() == cSinkingCarApp::kOut);

    // The hatch's 20-frame fade, then the escape without eject.
    RunWhileState(*app, cSinkingCarApp::kGettingOut);
    EXPECT_EQ(app->GameState(), cSinkingCarApp::kOut);
    for (int32_t frame = 0; frame < 10 && !app->IsFinished(); ++frame) mGame.RunFrames(1);
    EXPECT_TRUE(app->IsFinished());
    EXPECT_TRUE(app->EndsTaskOnClose());
    RunUntilHud();
    EXPECT_EQ(mGame.Task(), nullptr);
    EXPECT_GT(Player().GetHealth(), 0);
}

TEST_F(SinkingCarGameTest, TheWindowAndTheWaterShowOnlyInsideTheWaterWindowAndWhitenOnTheWayOut) {
    mGame.SetDrawing(eDrawing::kDrawn);
    cSinkingCarApp* app = OpenByScript();
    ASSERT_NE(app, nullptr);
    // The slide and the water's texture settle first.
    for (int32_t frame = 0; frame < 60 && !(app->IsCameraSet() && app->SlideCurrent().x == 0); ++frame) {
        mGame.RunFrames(1);
    }
    ASSERT_TRUE(app->IsCameraSet()) << "the water's texture streams in";
    ASSERT_EQ(app->SlideCurrent().x, 0);
    mGame.RunFrames(1);
    // Picture 172 (type 0's window, drawn from (-40, 388)) is the door's
    // panel in one colour round a clear glass; the water one colour of its
    // own, seen through the glass where the taps land.
    const std::array<uint8_t, 4> window = mGame.PixelAt(100, 470);
    const std::array<uint8_t, 4> aboveWindow = mGame.PixelAt(100, 410);
    const std::array<uint8_t, 4> water = mGame.PixelAt(285, 640);
    const std::array<uint8_t, 4> besideWater = mGame.PixelAt(700, 620);
    EXPECT_EQ(window[0], 0x4A);
    EXPECT_EQ(window[1], 0x53);
    EXPECT_EQ(window[2], 0x60);
    EXPECT_NE(aboveWindow, window) << "the picture is cut at the window's top edge";
    EXPECT_NEAR(water[0], 20, 12);
    EXPECT_NEAR(water[1], 90, 12);
    EXPECT_NEAR(water[2], 200, 12);
    EXPECT_NE(besideWater, water) << "the water stays inside the window";

    // Closing: the fade level climbs by 15 to 255 in 17 frames.
    SmashWindow(*app);
    std::vector<int32_t> levels;
    // The app object may be gone and another in its place: it is looked
    // up each frame.
    for (int32_t frame = 0; frame < 60; ++frame) {
        mGame.RunFrames(1);
        const cSinkingCarApp* closing = App();
        if (closing == nullptr) break;
        if (levels.empty() || levels.back() != closing->FadeLevel()) levels.push_back(closing->FadeLevel());
    }
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back(), 255);
    EXPECT_LE(levels.size(), 18u) << "0, 15, ..., 255";
    for (size_t i = 1; i < levels.size(); ++i) EXPECT_EQ(levels[i] - levels[i - 1], 15);
}

TEST(SinkingCarWaterTexture, ReadAtByte340OnlyWithinTheList) {
    struct sCase {
        size_t size;
        uint16_t expected;
    };
    const sCase cases[] = {{342, 0x1234}, {400, 0x1234}, {341, cSinkingCarApp::kNoTexture}, {0, cSinkingCarApp::kNoTexture}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> list(c.size, 0);
        if (c.size >= 342) {
            list[340] = 0x34;
            list[341] = 0x12;
        }
        EXPECT_EQ(cSinkingCarApp::WaterTextureIdAt(list), c.expected);
    }
}

}  // namespace
