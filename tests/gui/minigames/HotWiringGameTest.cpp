// Hot-wiring in the game on the sample data, through the mini-games'
// harness: the player sits in a car made with hot-wire level 1, 2 or 3 and
// his own hot-wire task opens the screen; fingers and the pad play it, the
// task takes the outcome, and the screen's pictures are read back.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/PlayerInVehicleHotwire.h"
#include "engine/ai/TaskManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/vehicles/HotWireRecord.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/GameControllerState.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/Wnd.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cHotWiringApp;

constexpr uint32_t kSeed = 167;
constexpr int32_t kAppId = cHotWiringApp::kAppId;
constexpr float kPi = 3.14159265f;
using tRgb = std::array<uint8_t, 3>;
// The sample pictures' colours (tools/sample/pak/textures/hot-wire*.txt).
constexpr tRgb kBackdrop{51, 170, 102};
constexpr tRgb kFillH{0xE0, 0x10, 0x10};
constexpr tRgb kBackH{0x10, 0x10, 0xE0};
constexpr tRgb kFillV{0xE0, 0xE0, 0x10};
constexpr tRgb kBackV{0x10, 0xE0, 0xE0};

bool Near(const std::array<uint8_t, 4>& pixel, const tRgb& colour) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(static_cast<int32_t>(pixel[i]) - static_cast<int32_t>(colour[i])) > 6) return false;
    }
    return true;
}

std::string Rgb(const std::array<uint8_t, 4>& pixel) {
    return std::to_string(pixel[0]) + "," + std::to_string(pixel[1]) + "," + std::to_string(pixel[2]);
}

class HotWiringGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
        mGame.Controllers();
        GetGameControllerState().inUse = 0;
        SetHotwireSkipCheck(false);
    }
    void TearDown() override { SetHotwireSkipCheck(false); }

    cPlayer& Player() const { return *PlayerTable().Current(); }
    cVehicle& Car() const { return *mGame.Vehicle(); }

    // The car made a locked one of the level, the player's count of that
    // level set, and the player's own hot-wire task given; the screen is
    // running when it returns (null when it did not come).
    cHotWiringApp* Open(int32_t level, uint8_t count, bool waitForSlide = true) {
        cVehicle& car = Car();
        car.SetEngineRunning(false);
        car.SetAlarmKind(static_cast<uint32_t>(level));
        car.Mark();
        car.SetDamageFlash(0);
        sHotWireRecord& record = Player().GetHotWireRecord();
        ClearHotwireRecord(record);
        record.counts[static_cast<size_t>(level)] = count;
        auto* task = new cPlayerInVehicleHotwire(car.GetModelIndex(false));
        if (!Player().GiveTask(task, cTaskManager::kPrimarySlot, true)) {
            delete task;
            return nullptr;
        }
        if (waitForSlide) {
            if (!mGame.RunUntilApp(kAppId, 90)) return nullptr;
        } else {
            for (int32_t i = 0; i < 60 && Pda().GetCurrentAppId() != kAppId; ++i) mGame.RunFrames(1);
        }
        mApp = dynamic_cast<cHotWiringApp*>(Pda().GetCurrentApp());
        return mApp;
    }

    // One frame, noting each sound the API was asked for that frame (the
    // last of the frame when there were several).
    void Frame() {
        const uint32_t before = SoundEffectCount();
        mGame.RunFrames(1);
        if (SoundEffectCount() != before) mSounds.push_back(LastSoundEffect().soundId);
        ++mFrames;
    }
    void Frames(int32_t n) {
        for (int32_t i = 0; i < n; ++i) Frame();
    }
    bool Heard(int32_t sound) const {
        for (const int32_t s : mSounds) {
            if (s == sound) return true;
        }
        return false;
    }

    // A finger from one point to another in steps of at most 6 pixels, one
    // frame each, lifted unless kept.
    void Drag(Gui::sPointF from, Gui::sPointF to, bool lift = true) {
        const float length = std::hypot(to.x - from.x, to.y - from.y);
        const int32_t steps = std::max(1, static_cast<int32_t>(std::ceil(length / 6.0f)));
        mGame.TouchDown(static_cast<int32_t>(from.x), static_cast<int32_t>(from.y));
        Frame();
        for (int32_t i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            mGame.TouchMove(static_cast<int32_t>(std::lround(from.x + f * (to.x - from.x))),
                            static_cast<int32_t>(std::lround(from.y + f * (to.y - from.y))));
            Frame();
        }
        Frame();
        if (lift) {
            mGame.TouchUp(static_cast<int32_t>(to.x), static_cast<int32_t>(to.y));
            Frame();
        }
    }

    // A finger round the centre: turns full turns, anticlockwise on the
    // screen when negative, in steps of 0.25 radians, then lifted. It stops
    // early once done() says so.
    template <class tDone>
    void Circle(Gui::sPointF centre, float radius, float turns, tDone done) {
        const float sweep = turns * 2.0f * kPi;
        const int32_t steps = static_cast<int32_t>(std::ceil(std::fabs(sweep) / 0.25f));
        const auto at = [&](float angle) {
            return std::array<int32_t, 2>{static_cast<int32_t>(std::lround(centre.x + radius * std::cos(angle))),
                                          static_cast<int32_t>(std::lround(centre.y + radius * std::sin(angle)))};
        };
        auto p = at(0.0f);
        mGame.TouchDown(p[0], p[1]);
        Frame();
        for (int32_t i = 1; i <= steps && !done(); ++i) {
            p = at(sweep * static_cast<float>(i) / static_cast<float>(steps));
            mGame.TouchMove(p[0], p[1]);
            Frame();
        }
        for (int32_t i = 0; i < 2 && !done(); ++i) Frame();
        mGame.TouchUp(p[0], p[1]);
        Frame();
    }

    // A controller button pressed for one frame; the finger drives the
    // screen again afterwards.
    void PressPad(int32_t button) {
        sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
        pad.buttons[static_cast<size_t>(button)] = 1.0f;
        Frame();
        pad.buttons[static_cast<size_t>(button)] = 0.0f;
        Frame();
        GetGameControllerState().inUse = 0;
    }

    // Gives up through the close button and waits until the player is
    // seated in a car again.
    void GiveUp(int32_t level) {
        static constexpr std::array<std::array<int32_t, 2>, 3> kCloseButtons{{{704, 488}, {403, 726}, {670, 392}}};
        const auto& at = kCloseButtons[static_cast<size_t>(level - 1)];
        mGame.Tap(at[0], at[1]);
        RunUntilClosed();
        Frames(60);
        if (Player().GetVehicle() == nullptr) {
            ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
        }
    }

    // Frames until the task has let go of the screen.
    void RunUntilClosed() {
        for (int32_t i = 0; i < 120 && Pda().GetCurrentAppId() == kAppId; ++i) Frame();
        mApp = nullptr;
    }

    // The easy level played to its end: the pad slides the screwdriver
    // home, then the three twists of the key.
    void PlayEasyLevel(const cHotWiringApp& app) {
        PressPad(kControllerA);
        Frames(31);
        const Gui::sPointF ignition{840.0f, 590.0f};
        Circle(ignition, 60.0f, -1.1f, [&app] { return app.GameState() != cHotWiringApp::kEasyFirstTwist; });
        Circle(ignition, 60.0f, 1.1f, [&app] { return app.GameState() != cHotWiringApp::kEasyTwistBack; });
        Circle(ignition, 60.0f, -1.1f, [&app] { return app.GameState() != cHotWiringApp::kEasyLastTwist; });
        RunUntilClosed();
    }

    // The player on foot beside the car walks to it and gets in, as his
    // enter control starts it; true once he sits in it.
    bool EnterCarOnFoot() {
        cPlayer& player = Player();
        const ScriptPlayer& script = GetScriptPlayer(0);
        const sFixedVector at = Car().GetPosition();
        if (player.GetVehicle() != nullptr) script.WarpOutOfVehicleTo({at.x + 4 * kFixedOne, at.y, at.z}, 1, 0);
        Frames(10);
        auto* entry = new cGetInVehiclePlayer(&player, 1);
        if (!player.GiveTask(entry, cTaskManager::kPrimarySlot, true)) {
            delete entry;
            return false;
        }
        for (int32_t i = 0; i < 300 && player.GetVehicle() != &Car(); ++i) Frame();
        return player.GetVehicle() == &Car();
    }

    cMiniGameHarness mGame;
    cHotWiringApp* mApp = nullptr;
    std::vector<int32_t> mSounds;
    int32_t mFrames = 0;
};

// The easy level end to end: the screwdriver slides in, the view zooms in
// over 30 frames, three twists start the car, and the task records it.
TEST_F(HotWiringGameTest, TheEasyLevelSlidesTwistsAndStartsTheCar) {
    cHotWiringApp* app = Open(cHotWiringApp::kEasy, 0);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Level(), cHotWiringApp::kEasy);
    EXPECT_EQ(app->TimerBar(), nullptr) << "the first car of a level is untimed";
    EXPECT_EQ(app->HelpText(), 1331);
    // Its help is entry 1331 - 1327 of the screen's own table.
    const uint16_t* help = cTextTable::GetEntry(GetAppTextTable(), 4);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help[0], u'S');
    EXPECT_EQ(Pda().ZoomRectangle(), (std::array<int32_t, 4>{0, 0, 1024, 768}));
    EXPECT_TRUE(Pda().IsZoomRectangleOn());

    // Dragged from the slot's start towards its end: it counts once the tip
    // is within 3 pixels of (752, 647).
    const cHotWiringApp* game = app;
    mGame.TouchDown(624, 720);
    Frame();
    for (int32_t i = 1; i <= 30 && game->GameState() == cHotWiringApp::kEasyScrewdriver; ++i) {
        mGame.TouchMove(624 + 5 * i, static_cast<int32_t>(std::lround(720.0f - 5.0f * 73.0f / 128.0f * i)));
        Frame();
    }
    ASSERT_EQ(app->GameState(), cHotWiringApp::kEasyViewMoving);
    EXPECT_GT(app->Screwdriver().GetValue(), 147.35f - 3.0f);
    EXPECT_TRUE(Heard(747));
    EXPECT_FALSE(Gui::WindowSprite(app->EasyWindow(cHotWiringApp::kScrewdriverWindow))->visible);
    EXPECT_TRUE(Gui::WindowSprite(app->EasyWindow(cHotWiringApp::kIgnitionGlowWindow))->visible);
    mGame.TouchUp(752, 647);

    // The view: 30 frames to scale 2 about (374, 218).
    int32_t frames = 0;
    while (app->GameState() == cHotWiringApp::kEasyViewMoving && frames < 40) {
        Frame();
        ++frames;
        if (frames < 30) {
            EXPECT_NEAR(app->View().shown.scale, 1.0f + static_cast<float>(frames) / 30.0f, 0.001f) << frames;
        }
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(Pda().ZoomRectangle(), (std::array<int32_t, 4>{187, 109, 699, 493}));
    ASSERT_EQ(app->GameState(), cHotWiringApp::kEasyFirstTwist);

    const Gui::sPointF ignition{840.0f, 590.0f};
    Circle(ignition, 60.0f, -1.1f, [game] { return game->GameState() != cHotWiringApp::kEasyFirstTwist; });
    ASSERT_EQ(app->GameState(), cHotWiringApp::kEasyTwistBack) << "one turn anticlockwise";
    Circle(ignition, 60.0f, 1.1f, [game] { return game->GameState() != cHotWiringApp::kEasyTwistBack; });
    ASSERT_EQ(app->GameState(), cHotWiringApp::kEasyLastTwist) << "one turn back clockwise";
    mSounds.clear();
    Circle(ignition, 60.0f, -1.1f, [game] { return game->GameState() != cHotWiringApp::kEasyLastTwist; });
    EXPECT_TRUE(Heard(cHotWiringApp::kSuccessSound));

    RunUntilClosed();
    EXPECT_EQ(GetHotwireCount(Player().GetHotWireRecord(), cHotWiringApp::kEasy), 1) << "the count goes up";
    EXPECT_FALSE(Car().IsMarked()) << "the car no longer needs hot-wiring";
    EXPECT_TRUE(Car().IsEngineRunning());
    EXPECT_EQ(Player().GetVehicle(), &Car()) << "the player stays in the car";
    const cBaseCam* camera = Player().CamManager().GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetType(), CAM_TYPE_IN_CAR) << "the camera follows the car again";
    // Its draw masks and zoom go with it.
    EXPECT_EQ(Pda().DrawPostMask(), 0u);
    EXPECT_EQ(Pda().CustomPassMask(), 0u);
    EXPECT_FALSE(Pda().IsZoomRectangleOn());
    Frames(30);
    EXPECT_NE(Pda().GetCurrentAppId(), kAppId) << "the game does not come back";
}

// A car a script gives a hot-wiring level must be hot-wired: the player who
// walks up and gets in is given the screen by his own hot-wire task, and
// once he has hot-wired it the car needs it no more.
TEST_F(HotWiringGameTest, AScriptsHotWiringLevelOpensTheScreenOnARealEntryUntilItIsHotWired) {
    cVehicle& car = Car();
    car.SetEngineRunning(false);
    ASSERT_FALSE(car.NeedsHotwire());
    ASSERT_TRUE(Vehicle(&car).SetHotwireLevel(cHotWiringApp::kEasy));
    EXPECT_TRUE(car.NeedsHotwire());
    EXPECT_EQ(GetHotwireDifficulty(car), cHotWiringApp::kEasy);

    ASSERT_TRUE(EnterCarOnFoot());
    ASSERT_TRUE(mGame.RunUntilApp(kAppId, 90)) << "getting in opens the screen";
    auto* app = dynamic_cast<cHotWiringApp*>(Pda().GetCurrentApp());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Level(), cHotWiringApp::kEasy);
    PlayEasyLevel(*app);
    EXPECT_FALSE(car.NeedsHotwire()) << "hot-wired once is enough";
    EXPECT_TRUE(car.IsEngineRunning());

    // Out and in again: the car drives off at once.
    ASSERT_TRUE(EnterCarOnFoot());
    Frames(60);
    EXPECT_NE(Pda().GetCurrentAppId(), kAppId);
}

// A flick that stops short of the end: the screwdriver slides on by itself
// (damping 0.8 a frame) and counts once its tip reaches the slot.
TEST_F(HotWiringGameTest, WithAutomaticMiniGamesALockedCarItsDriverSitsInOpensTheHotWiringScreen) {
    cVehicle& car = Car();
    car.SetEngineRunning(false);
    car.SetAlarmKind(1);
    car.Mark();
    Pda().SetAutoMiniGame(true);
    const bool opened = mGame.RunUntilApp(kAppId, 90);
    Pda().SetAutoMiniGame(false);
    ASSERT_TRUE(opened) << "the player's own update starts the game";
    EXPECT_NE(dynamic_cast<cHotWiringApp*>(Pda().GetCurrentApp()), nullptr);
}

TEST_F(HotWiringGameTest, AFlickedScrewdriverSlidesOnIntoTheSlot) {
    cHotWiringApp* app = Open(cHotWiringApp::kEasy, 0);
    ASSERT_NE(app, nullptr);
    mGame.TouchDown(624, 720);
    Frame();
    mGame.TouchMove(659, 700);
    Frame();
    mGame.TouchMove(694, 680);
    Frame();
    mGame.TouchUp(694, 680);
    Frame();
    const float released = app->Screwdriver().GetValue();
    EXPECT_LT(released, 147.35f - 3.0f) << "short of the end when let go";
    for (int32_t i = 0; i < 10 && app->GameState() == cHotWiringApp::kEasyScrewdriver; ++i) Frame();
    EXPECT_EQ(app->GameState(), cHotWiringApp::kEasyViewMoving);
    EXPECT_GT(app->Screwdriver().GetValue(), released);
}

// On the ignition: a finger held on its centre turns nothing, and the wrong
// way leaves the key where it is and brightens it back to full alpha.
TEST_F(HotWiringGameTest, TheKeyTurnsOnlyTheWayAsked) {
    cHotWiringApp* app = Open(cHotWiringApp::kEasy, 0);
    ASSERT_NE(app, nullptr);
    PressPad(kControllerA);  // the pad slides the screwdriver home
    ASSERT_EQ(app->GameState(), cHotWiringApp::kEasyViewMoving);
    Frames(31);
    ASSERT_EQ(app->GameState(), cHotWiringApp::kEasyFirstTwist);
    const cSprite* key = Gui::WindowSprite(app->EasyWindow(cHotWiringApp::kKeyFirstHalfWindow));
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->visible);

    mGame.TouchDown(840, 590);
    Frames(5);
    mGame.TouchMove(841, 590);
    Frames(3);
    mGame.TouchMove(840, 590);
    Frames(3);
    EXPECT_EQ(app->Winder().GetValue(), 0.0f) << "a finger on the centre has no direction";
    mGame.TouchUp(840, 590);
    Frame();

    // Anticlockwise with the finger kept down: taken, and the key dims to
    // 0.5; then clockwise: refused, the key stays and is bright again.
    const cHotWiringApp* game = app;
    const auto on = [](float angle) {
        return std::array<int32_t, 2>{static_cast<int32_t>(std::lround(840.0f + 60.0f * std::cos(angle))),
                                      static_cast<int32_t>(std::lround(590.0f + 60.0f * std::sin(angle)))};
    };
    mGame.TouchDown(on(0.0f)[0], on(0.0f)[1]);
    Frame();
    float angle = 0.0f;
    for (int32_t i = 0; i < 15; ++i) {
        angle -= 0.1f;
        mGame.TouchMove(on(angle)[0], on(angle)[1]);
        Frame();
    }
    Frame();
    const float turned = app->Winder().GetValue();
    EXPECT_NEAR(turned, angle, 0.05f);
    EXPECT_NEAR(key->alpha, 0.5f, 0.01f);
    EXPECT_EQ(key->rotation, Gui::RadiansToAngle16(turned));
    for (int32_t i = 0; i < 12; ++i) {
        angle += 0.1f;
        mGame.TouchMove(on(angle)[0], on(angle)[1]);
        Frame();
    }
    EXPECT_EQ(app->Winder().GetValue(), turned);
    EXPECT_EQ(key->rotation, Gui::RadiansToAngle16(turned));
    EXPECT_FLOAT_EQ(key->alpha, 1.0f);
    mGame.TouchUp(on(angle)[0], on(angle)[1]);
    Frame();
    EXPECT_EQ(game->GameState(), cHotWiringApp::kEasyFirstTwist);
}

// The close button before the game is decided: the quit byte, the alarm,
// the player out of the car and the engine off.
TEST_F(HotWiringGameTest, TheCloseButtonGivesUpAndPutsThePlayerOut) {
    cHotWiringApp* app = Open(cHotWiringApp::kEasy, 0);
    ASSERT_NE(app, nullptr);
    Frames(10);  // the close button fades in
    mGame.Tap(704, 488);
    Frame();
    for (int32_t i = 0; i < 5 && Car().GetDamageFlash() == 0; ++i) Frame();
    EXPECT_NE(Car().GetDamageFlash(), 0) << "the alarm goes off";
    EXPECT_TRUE(Car().HasHotwireFailed());
    for (int32_t i = 0; i < 200 && Player().GetVehicle() != nullptr; ++i) Frame();
    EXPECT_EQ(Player().GetVehicle(), nullptr) << "the player gets out";
    EXPECT_FALSE(Car().IsEngineRunning());
    EXPECT_EQ(GetHotwireCount(Player().GetHotWireRecord(), cHotWiringApp::kEasy), 0);
    RunUntilClosed();
    EXPECT_NE(Pda().GetCurrentAppId(), kAppId);
}

// Which games are timed, and how long they last.
TEST_F(HotWiringGameTest, OnlyALevelHotWiredBeforeIsTimedUnlessScriptsLiftTheLimit) {
    struct sCase {
        const char* name;
        int32_t level;
        uint8_t count;
        bool skip;
        int32_t total;  // 0: untimed
        int32_t layer;
    };
    const sCase cases[] = {
        {"easy, first", cHotWiringApp::kEasy, 0, false, 0, 0},
        {"easy, second", cHotWiringApp::kEasy, 1, false, 300, 5},
        {"easy, no time limit", cHotWiringApp::kEasy, 3, true, 0, 0},
        {"medium, second", cHotWiringApp::kMedium, 1, false, 450, 2},
        {"hard, full count", cHotWiringApp::kHard, 15, false, 450, 4},
        {"hard, first", cHotWiringApp::kHard, 0, false, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetHotwireSkipCheck(c.skip);
        cHotWiringApp* app = Open(c.level, c.count);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->Level(), c.level);
        EXPECT_EQ(app->HotWireCount(), c.count);
        if (c.total == 0) {
            EXPECT_EQ(app->TimerBar(), nullptr);
        } else {
            ASSERT_NE(app->TimerBar(), nullptr);
            EXPECT_EQ(app->TimerBar()->Total(), c.total);
            EXPECT_EQ(app->TimerBarLayer(), c.layer);
        }
        GiveUp(c.level);
        SetHotwireSkipCheck(false);
    }
}

// Time running out: the car counts as hot-wired with its alarm going off,
// and the level's own success is skipped.
TEST_F(HotWiringGameTest, TimeRunningOutHotWiresTheCarWithTheAlarmOn) {
    cHotWiringApp* app = Open(cHotWiringApp::kEasy, 1);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->TimerBar(), nullptr);
    const int32_t left = app->TimerBar()->Total() - app->TimerBar()->Current();
    Frames(left - 1);
    EXPECT_FALSE(app->IsFinished());
    EXPECT_EQ(Car().GetDamageFlash(), 0);
    Frame();
    EXPECT_TRUE(app->IsHotWired());
    EXPECT_TRUE(app->IsFinished());
    EXPECT_FALSE(app->IsQuitRequested());
    EXPECT_NE(Car().GetDamageFlash(), 0) << "the alarm is forced";
    EXPECT_FALSE(Heard(cHotWiringApp::kSuccessSound));
    RunUntilClosed();
    EXPECT_EQ(GetHotwireCount(Player().GetHotWireRecord(), cHotWiringApp::kEasy), 2);
    EXPECT_EQ(Player().GetVehicle(), &Car());
    // The screen switched the engine off with the alarm; the task's pass
    // then starts it, as it does for every car that counts as hot-wired.
    EXPECT_TRUE(Car().IsEngineRunning());
}

// The car gone from under a timed game as its time runs out: nothing to
// sound or stop, and the camera given back is the one behind the player.
TEST_F(HotWiringGameTest, TimeRunningOutWithoutACarGivesTheCameraBehindThePlayer) {
    cHotWiringApp* app = Open(cHotWiringApp::kEasy, 1);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->TimerBar(), nullptr);
    app->TimerBar()->SetCurrent(static_cast<uint16_t>(app->TimerBar()->Total() - 1));
    const ScriptPlayer& player = GetScriptPlayer(0);
    ASSERT_TRUE(player.WarpOutOfVehicleTo(player.GetPosition(), 1, 0));
    ASSERT_EQ(Player().GetVehicle(), nullptr);
    Frame();
    EXPECT_TRUE(app->IsHotWired());
    EXPECT_EQ(Car().GetDamageFlash(), 0) << "no car of the player's to sound";
    RunUntilClosed();
    const cBaseCam* camera = Player().CamManager().GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetType(), CAM_TYPE_FOLLOW_PED);
}

// Warped out of the car while the screen comes in or is played: the screen
// goes, the HUD comes back and the player on foot has his controls again.
TEST_F(HotWiringGameTest, WarpedOutOfTheCarThePlayerGetsHisControlsBack) {
    const struct {
        const char* name;
        int32_t framesAfterTask;  // -1: once the screen runs
        uint8_t count;
    } cases[] = {
        {"as the task starts", 0, 0},
        {"as the screen is asked for", 1, 0},
        {"while it slides in", 5, 0},
        {"while it slides in, timed", 5, 1},
        {"mid-game", -1, 0},
        {"mid-game, timed", -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
        Frames(5);
        ASSERT_TRUE(Player().IsControlsEnabled());
        if (c.framesAfterTask < 0) {
            ASSERT_NE(Open(cHotWiringApp::kEasy, c.count), nullptr);
            Frames(10);
        } else {
            Car().SetEngineRunning(false);
            Car().SetAlarmKind(cHotWiringApp::kEasy);
            Car().Mark();
            ClearHotwireRecord(Player().GetHotWireRecord());
            Player().GetHotWireRecord().counts[cHotWiringApp::kEasy] = c.count;
            auto* task = new cPlayerInVehicleHotwire(Car().GetModelIndex(false));
            ASSERT_TRUE(Player().GiveTask(task, cTaskManager::kPrimarySlot, true));
            Frames(c.framesAfterTask);
        }
        const ScriptPlayer& script = GetScriptPlayer(0);
        const sFixedVector at = Car().GetPosition();
        ASSERT_TRUE(script.WarpOutOfVehicleTo({at.x + 4 * kFixedOne, at.y, at.z}, 1, 0));
        ASSERT_EQ(Player().GetVehicle(), nullptr);
        Frames(150);
        EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
        EXPECT_FALSE(Pda().IsAppSwitching());
        EXPECT_TRUE(Player().IsControlsEnabled());
        EXPECT_FALSE(Player().IsControlBlocked());
    }
}

// Opened for a player on foot: finished at once, not hot-wired, on the easy
// layout and untimed.
TEST_F(HotWiringGameTest, OnFootTheScreenIsFinishedAtOnce) {
    ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    ASSERT_TRUE(mGame.GiveTask(kAppId, 0, true));
    cHotWiringApp* app = nullptr;
    for (int32_t i = 0; i < 60 && app == nullptr; ++i) {
        Frame();
        app = dynamic_cast<cHotWiringApp*>(Pda().GetCurrentApp());
    }
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->IsFinished());
    EXPECT_FALSE(app->IsHotWired());
    EXPECT_FALSE(app->IsQuitRequested());
    EXPECT_EQ(app->Level(), cHotWiringApp::kEasy);
    EXPECT_EQ(app->TimerBar(), nullptr);
    RunUntilClosed();
    EXPECT_NE(Pda().GetCurrentAppId(), kAppId);
}

// The timer bars read back at 150 of 300 frames: the 200-pixel fill shows
// its first 100 pixels, the back picture the rest; the hard level's
// upright bar likewise from its bottom.
TEST_F(HotWiringGameTest, TheTimerBarsShowTheTimeLeftFromTheirStart) {
    struct sProbe {
        int32_t x;
        int32_t y;
        tRgb colour;
    };
    struct sCase {
        const char* name;
        int32_t level;
        std::array<sProbe, 2> probes;
    };
    // Easy: back at (700, 720), fill at (714, 733). Hard: back at (980,
    // 390), fill at (984, 397) up to y 597.
    const sCase cases[] = {
        {"easy, left to right", cHotWiringApp::kEasy, {{{714 + 50, 740, kFillH}, {714 + 150, 740, kBackH}}}},
        {"hard, bottom to top", cHotWiringApp::kHard, {{{989, 597 - 50, kFillV}, {989, 597 - 150, kBackV}}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cHotWiringApp* app = Open(c.level, 1);
        ASSERT_NE(app, nullptr);
        ASSERT_NE(app->TimerBar(), nullptr);
        const uint16_t total = app->TimerBar()->Total();
        app->TimerBar()->SetTotal(300);
        app->TimerBar()->SetCurrent(149);
        mGame.SetDrawing(eDrawing::kDrawn);
        Frame();
        mGame.SetDrawing(eDrawing::kUndrawn);
        ASSERT_EQ(app->TimerBar()->Current(), 150);
        for (const sProbe& probe : c.probes) {
            const auto pixel = mGame.PixelAt(probe.x, probe.y);
            EXPECT_TRUE(Near(pixel, probe.colour)) << probe.x << ", " << probe.y << ": " << Rgb(pixel);
        }
        app->TimerBar()->SetTotal(total);
        GiveUp(c.level);
    }
}

// Picture 78 shows only inside the easy level's depth shape (667, 322),
// (615, 0), (1024, 370), (1024, -256) of the y-up space, moved by the slide:
// whose left edge crosses y 600 (down) at about x 642 + slide.
TEST_F(HotWiringGameTest, TheEasyBackdropShowsOnlyInsideItsShape) {
    mGame.SetDrawing(eDrawing::kDrawn);
    cHotWiringApp* app = Open(cHotWiringApp::kEasy, 0, false);
    ASSERT_NE(app, nullptr);
    // While it slides in from the right, then at rest.
    bool slidSeen = false;
    for (int32_t i = 0; i < 40; ++i) {
        Frame();
        const int32_t slide = app->SlideCurrent().x;
        if (slide + 680 > 1010) continue;
        const auto inside = mGame.PixelAt(slide + 680, 600);
        const auto outside = mGame.PixelAt(slide + 624, 600);
        EXPECT_TRUE(Near(inside, kBackdrop)) << "slide " << slide << ": " << Rgb(inside);
        EXPECT_FALSE(Near(outside, kBackdrop)) << "slide " << slide << ": " << Rgb(outside);
        if (slide > 0) slidSeen = true;
        if (slide == 0 && app->State() == Gui::cPdaApp::kRunning) break;
    }
    EXPECT_TRUE(slidSeen);
    ASSERT_EQ(app->SlideCurrent().x, 0);
    EXPECT_TRUE(Near(mGame.PixelAt(800, 600), kBackdrop));
    // Above the shape's top edge, inside the picture.
    EXPECT_FALSE(Near(mGame.PixelAt(700, 410), kBackdrop)) << Rgb(mGame.PixelAt(700, 410));
}

// The medium level end to end: four screws by three anticlockwise turns
// each, the cover, two wires (the second one starts the engine) and four
// clockwise turns of the key.
TEST_F(HotWiringGameTest, TheMediumLevelUnscrewsWiresAndTurnsTheKey) {
    cHotWiringApp* app = Open(cHotWiringApp::kMedium, 0);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->HelpText(), 1333);
    for (int32_t i = 0; i < 20 && app->GameState() != cHotWiringApp::kMediumUnscrewing; ++i) Frame();
    ASSERT_EQ(app->GameState(), cHotWiringApp::kMediumUnscrewing);

    // Clockwise only winds the screw back; the tip stays.
    const Gui::sPointF first{89.0f, 533.0f};
    Circle(first, 40.0f, -0.5f, [] { return false; });
    const float wound = app->Turn();
    const float tip = app->Winder().GetValue();
    EXPECT_LT(wound, -2.0f);
    Circle(first, 40.0f, 0.15f, [] { return false; });
    EXPECT_GT(app->Turn(), wound + 0.5f);
    EXPECT_EQ(app->Winder().GetValue(), tip);

    const cHotWiringApp* game = app;
    int32_t fourthAt = -1;
    for (int32_t screw = 0; screw < cHotWiringApp::kScrews; ++screw) {
        SCOPED_TRACE(screw);
        for (int32_t i = 0; i < 20 && app->GameState() != cHotWiringApp::kMediumUnscrewing; ++i) Frame();
        ASSERT_EQ(app->GameState(), cHotWiringApp::kMediumUnscrewing);
        const cHotWiringApp::sPart& part = app->Part(screw);
        const Gui::sPointF at{static_cast<float>(part.x >> 12), static_cast<float>(part.y >> 12)};
        mSounds.clear();
        Circle(at, 40.0f, -3.5f, [this, game, screw, &fourthAt] {
            const bool out = game->ScrewIndex() > screw;
            if (out && fourthAt < 0 && screw == cHotWiringApp::kScrews - 1) fourthAt = mFrames;
            return out;
        });
        EXPECT_EQ(app->ScrewIndex(), screw + 1);
        EXPECT_TRUE(Heard(642)) << "the screw drops with its clatter at once";
        EXPECT_NE(app->Part(screw).state, cHotWiringApp::sPart::kInPlace);
    }
    // The cover: 7 frames after the fourth screw, with the same clatter.
    ASSERT_GE(fourthAt, 0);
    mSounds.clear();
    const int32_t start = mFrames;
    while (app->Part(cHotWiringApp::kScrews).state == cHotWiringApp::sPart::kWaiting && mFrames - start < 20) Frame();
    EXPECT_EQ(mFrames - fourthAt, 7);
    EXPECT_EQ(app->Part(cHotWiringApp::kScrews).state, cHotWiringApp::sPart::kFalling);
    EXPECT_TRUE(Heard(642));

    // No wire until everything has fallen off the screen.
    while (app->GameState() != cHotWiringApp::kMediumWire1 && mFrames - start < 120) {
        EXPECT_TRUE(app->GameState() == cHotWiringApp::kMediumMoveOut ||
                    app->GameState() == cHotWiringApp::kMediumWait);
        Frame();
    }
    ASSERT_EQ(app->GameState(), cHotWiringApp::kMediumWire1);
    for (int32_t i = 0; i < cHotWiringApp::kParts; ++i) EXPECT_EQ(app->Part(i).state, cHotWiringApp::sPart::kGone);

    // Wire 1 from (114, 565), wire 2 from (95, 565), both to x 159; the
    // second one touching starts the engine.
    EXPECT_FALSE(Car().IsEngineRunning());
    Drag({120.0f, 580.0f}, {166.0f, 580.0f});
    ASSERT_EQ(app->GameState(), cHotWiringApp::kMediumWire2);
    EXPECT_EQ(app->WireGroup(0).X(), 159);
    mSounds.clear();
    Drag({100.0f, 580.0f}, {166.0f, 580.0f});
    ASSERT_EQ(app->GameState(), cHotWiringApp::kMediumSparks);
    EXPECT_TRUE(Car().IsEngineRunning());
    EXPECT_TRUE(Heard(cHotWiringApp::kSuccessSound));

    for (int32_t i = 0; i < 20 && app->GameState() != cHotWiringApp::kMediumKey; ++i) Frame();
    ASSERT_EQ(app->GameState(), cHotWiringApp::kMediumKey);
    const Gui::sPointF key = app->Ring().Centre();
    // Anticlockwise does nothing.
    Circle(key, 50.0f, -0.5f, [] { return false; });
    EXPECT_EQ(app->Winder().GetValue(), 0.0f);
    std::vector<int32_t> gauges;
    Circle(key, 50.0f, 4.3f, [game, &gauges] {
        int32_t shown = 0;
        for (int32_t g = 0; g < cHotWiringApp::kScrews; ++g) {
            const cSprite* sprite = Gui::WindowSprite(game->Gauge(g));
            if (sprite != nullptr && sprite->visible != 0) shown = g + 1;
        }
        if (gauges.empty() || gauges.back() != shown) gauges.push_back(shown);
        return game->GameState() != cHotWiringApp::kMediumKey;
    });
    EXPECT_EQ(gauges, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(app->IsLevelDone());
    RunUntilClosed();
    EXPECT_EQ(GetHotwireCount(Player().GetHotWireRecord(), cHotWiringApp::kMedium), 1);
    EXPECT_TRUE(Car().IsEngineRunning());
}

// The medium level's wires by the pad: buttons 8 and 9 held together
// connect them.
TEST_F(HotWiringGameTest, ThePadsTwoShouldersConnectTheWires) {
    cHotWiringApp* app = Open(cHotWiringApp::kMedium, 0);
    ASSERT_NE(app, nullptr);
    const cHotWiringApp* game = app;
    for (int32_t screw = 0; screw < cHotWiringApp::kScrews; ++screw) {
        for (int32_t i = 0; i < 20 && app->GameState() != cHotWiringApp::kMediumUnscrewing; ++i) Frame();
        const cHotWiringApp::sPart& part = app->Part(screw);
        Circle({static_cast<float>(part.x >> 12), static_cast<float>(part.y >> 12)}, 40.0f, -3.5f,
               [game, screw] { return game->ScrewIndex() > screw; });
    }
    for (int32_t i = 0; i < 120 && app->GameState() != cHotWiringApp::kMediumWire1; ++i) Frame();
    ASSERT_EQ(app->GameState(), cHotWiringApp::kMediumWire1);
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    pad.buttons[kControllerLeftShoulder] = 1.0f;
    Frames(3);
    EXPECT_EQ(app->GameState(), cHotWiringApp::kMediumWire1) << "one shoulder is not enough";
    pad.buttons[kControllerRightShoulder] = 1.0f;
    Frames(4);
    pad.buttons = {};
    EXPECT_EQ(app->GameState(), cHotWiringApp::kMediumSparks);
    EXPECT_TRUE(Car().IsEngineRunning());
}

// The hard level end to end: the pad pulls the cable, the code rolls in,
// and the wheels are stopped on its digits; a wrong first digit costs only
// a sound, a wrong later one clears the entry, and a held finger enters
// once.
TEST_F(HotWiringGameTest, TheHardLevelRevealsTheCodeAndTakesItWheelByWheel) {
    cHotWiringApp* app = Open(cHotWiringApp::kHard, 0);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->HelpText(), 1335);
    // The wheels roll while the cable is still in.
    const std::array<uint8_t, 4> before{app->WheelDigit(0), app->WheelDigit(1), app->WheelDigit(2),
                                        app->WheelDigit(3)};
    Frames(5);
    for (int32_t i = 0; i < cHotWiringApp::kWheels; ++i) EXPECT_NE(app->WheelDigit(i), before[static_cast<size_t>(i)]);

    PressPad(kControllerA);
    ASSERT_EQ(app->GameState(), cHotWiringApp::kHardReveal);
    EXPECT_TRUE(Heard(697));
    std::vector<int32_t> revealedAt;
    int32_t last = mFrames;
    while (app->GameState() == cHotWiringApp::kHardReveal && mFrames - last < 20) {
        const uint8_t revealed = app->Revealed();
        Frame();
        if (app->Revealed() != revealed || app->GameState() != cHotWiringApp::kHardReveal) {
            revealedAt.push_back(mFrames - last);
            last = mFrames;
        }
    }
    ASSERT_EQ(app->GameState(), cHotWiringApp::kHardEnter);
    ASSERT_EQ(revealedAt.size(), 4u);
    for (const int32_t gap : revealedAt) EXPECT_LE(gap, 10);

    const auto centre = [](int32_t wheel) { return std::array<int32_t, 2>{604 + 105 * wheel + 52, 547 + 52}; };
    // Frames until the wheel has just come onto a digit (the code's, or any
    // other that the next roll does not make the code's).
    const auto waitFor = [&](int32_t wheel, bool right) {
        for (int32_t i = 0; i < 200; ++i) {
            const uint8_t was = app->WheelDigit(wheel);
            Frame();
            const uint8_t now = app->WheelDigit(wheel);
            const uint8_t code = app->CodeDigit(wheel);
            if (now == was) continue;
            if (right && now == code) return true;
            if (!right && now != code && (now + 1) % 10 != code) return true;
        }
        return false;
    };
    const auto tap = [&](int32_t wheel) {
        const auto at = centre(wheel);
        mGame.TouchDown(at[0], at[1]);
        Frame();
        mGame.TouchUp(at[0], at[1]);
        Frame();
    };

    // Wrong on wheel 0: the sound only.
    ASSERT_TRUE(waitFor(0, false));
    mSounds.clear();
    tap(0);
    EXPECT_TRUE(Heard(569));
    EXPECT_EQ(app->GameState(), cHotWiringApp::kHardEnter);
    EXPECT_EQ(app->EntryIndex(), 0);
    Frames(2);

    // Right on wheel 0 with the finger kept down: entered once; wheel 1
    // waits until the finger has gone.
    ASSERT_TRUE(waitFor(0, true));
    mGame.TouchDown(centre(0)[0], centre(0)[1]);
    // A new finger is seen from the frame after it is posted.
    for (int32_t i = 0; i < 2 && app->GameState() == cHotWiringApp::kHardEnter; ++i) Frame();
    EXPECT_TRUE(app->IsWheelStopped(0));
    EXPECT_EQ(app->GameState(), cHotWiringApp::kHardRight);
    Frames(20);
    EXPECT_EQ(app->GameState(), cHotWiringApp::kHardRight) << "the finger still holds the wheel";
    EXPECT_EQ(app->EntryIndex(), 0);
    mGame.TouchUp(centre(0)[0], centre(0)[1]);
    Frames(2);
    EXPECT_EQ(app->GameState(), cHotWiringApp::kHardEnter);
    EXPECT_EQ(app->EntryIndex(), 1);
    EXPECT_TRUE(Gui::WindowSprite(app->ProgressWindow(0))->visible);

    // A tap on a wheel other than the active one does nothing.
    tap(3);
    EXPECT_EQ(app->EntryIndex(), 1);
    EXPECT_EQ(app->GameState(), cHotWiringApp::kHardEnter);

    // Wrong on wheel 1: the entry is cleared and wheel 0 rolls again.
    ASSERT_TRUE(waitFor(1, false));
    tap(1);
    Frames(2);
    EXPECT_EQ(app->GameState(), cHotWiringApp::kHardEnter);
    EXPECT_EQ(app->EntryIndex(), 0);
    EXPECT_FALSE(app->IsWheelStopped(0));
    EXPECT_FALSE(Gui::WindowSprite(app->ProgressWindow(0))->visible);

    // Now all four, left to right.
    mSounds.clear();
    for (int32_t wheel = 0; wheel < cHotWiringApp::kWheels; ++wheel) {
        SCOPED_TRACE(wheel);
        ASSERT_TRUE(waitFor(wheel, true));
        tap(wheel);
        Frames(2);
        EXPECT_TRUE(app->IsWheelStopped(wheel));
    }
    EXPECT_TRUE(Heard(cHotWiringApp::kSuccessSound));
    RunUntilClosed();
    EXPECT_EQ(GetHotwireCount(Player().GetHotWireRecord(), cHotWiringApp::kHard), 1);
    EXPECT_TRUE(Car().IsEngineRunning());
}

}  // namespace
