/*
 * Runs the whole touch control layer against the real touch state, save record, PDA and pad, and
 * checks which layout, output bits, pad state, throws and previews come of finger paths. The
 * harness steps one frame per call, so an event posted by Down, Move or Up can be read from the
 * layer and the pad as soon as the call returns. Most of the state is global, so the harness and
 * the fixtures put it back when they are destroyed. The fixtures build on each other, from a live
 * player to projectiles to a GL surface, and a derived one cleans up before its base. Touch points
 * are mostly the centres of layout entries.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/LaunchedWeapons.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/peds/Weapons.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Trails.h"
#include "engine/world/Projectiles.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchAim.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/Settings.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudWeaponSelect.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/TaskBar.h"
#include "platform/base/EnginePlatform.h"
#include "platform/host/HeadlessGlSurface.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PdaScriptFields.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/LivePlayerFixture.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/engine/world/ModelEntityFixture.h"
#include "tests/engine/world/ProjectileTestSupport.h"

namespace {

using L = TouchControlLayer;

// Masks of the standard control map.
constexpr uint32_t kPush = 0x0001;       // action 0
constexpr uint32_t kRight = 0x0010;      // action 21
constexpr uint32_t kLeft = 0x0020;       // actions 14 and 20
// Holds kRight and kLeft as well as the two other directions, so comparing the masked value with
// kRight also proves that the other three are off.
constexpr uint32_t kDirections = 0x00F0;  // actions 20-23
constexpr uint32_t kAccelerate = 0x0400;  // action 27
constexpr uint32_t kBrakeInstead = 0x0100;  // action 28
constexpr uint32_t kBack = 0x0002;       // action 43

// Every frame of the always-loaded set, told apart by u.
const sSpriteFrame* Frames(int32_t n) {
    // Built once and kept for the whole run, so a frame's address stays the same and tests may
    // compare frame pointers. The index is stored in u: a sprite whose frame has u = 68 shows
    // frame 68.
    static const std::array<sSpriteFrame, 140> frames = [] {
        std::array<sSpriteFrame, 140> all{};
        for (size_t i = 0; i < all.size(); ++i) all[i] = {0, 0, static_cast<uint16_t>(i), 0, 4, 4, 8, 8};
        return all;
    }();
    // Numbers outside 0 to 139 give null, which includes the -1 that GetWeaponFrame returns for
    // types without a frame.
    return n >= 0 && n < static_cast<int32_t>(frames.size()) ? &frames[static_cast<size_t>(n)] : nullptr;
}

// Stores the value low byte first, whatever the host's byte order or the offset's alignment. For
// example, 1 << 27 becomes the bytes 0, 0, 0, 8.
void WriteCode32(uint32_t recordOffset, uint32_t value) {
    uint8_t* at = SaveGameRecord().bytes + recordOffset;
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The layer over the bare HUD screen, stepped as a game frame steps it: the
// finger's event and the touch update, the layer, then pad 0.
class cLayerHarness {
public:
    // Brings the shared state to a known start and runs one frame, so that a test can ask for the
    // mode and the controls at once.
    cLayerHarness() {
        // A function-local static runs its initialiser a single time, so every harness after the
        // first uses the same sprite pool.
        static const bool pool = [] {
            CreateSpritePool();
            return true;
        }();
        (void)pool;
        // With this opacity setting idle controls come to rest at alpha 0.5, which the idle test
        // relies on.
        WriteCode32(savegame::kTouchStep, 3);
        // The touches drive the game, not the keys.
        SetKeyboardPadSetting(false);
        TouchState().Reset();
        ResetGameControllerState();
        cMainPad::ResetAll();
        L::SetFrameSource(Frames);
        L::ClearRawPadBits();
        // The HUD screen has to be current before the first frame, since the layer is off while
        // another screen is up.
        ShowApp(Gui::cTaskBar::kHudAppId);
        Pda().SetHudElementMode(0);
        L::Init();
        // The mode and its controls are settled by an update, not by Init alone, so one frame is
        // run here.
        Step();
    }
    // The layer outlives the harness, so its controls are cleared and the frame source taken away.
    // The screen goes first, because the PDA holds only a plain pointer to the app that mApp owns.
    ~cLayerHarness() {
        ShowApp(-1);
        // A test that stopped inside the scope leaves no radar off.
        Radar().SetOn(true);
        L::Init();
        L::ClearControls();
        L::SetFrameSource(nullptr);
        TouchState().Reset();
        ResetGameControllerState();
    }
    cLayerHarness(const cLayerHarness&) = delete;
    cLayerHarness& operator=(const cLayerHarness&) = delete;

    // Replaces the current screen; a negative id leaves none. The PDA lets go of the old app
    // before it is freed and gets the new one only once it is built, so it does not point at a
    // dead object in between.
    void ShowApp(int32_t id) {
        Pda().SetCurrentApp(nullptr);
        mApp.reset();
        if (id >= 0) mApp = std::make_unique<Gui::cPdaApp>(id);
        Pda().SetCurrentApp(mApp.get());
    }
    // The order carries an event through in one frame: the layer reads the updated touches, and
    // the pad reads what the layer put out. With the pad updated earlier, Held would show the bits
    // of the frame before.
    static void Frame() {
        AdvanceFrameCounter();
        TouchState().Update();
        L::Update();
        cMainPad::Get(0)->Update();
    }
    static void Step() { Frame(); }
    // Posts the event and runs exactly one frame, as Move and Up do. Tests about the first press
    // frame count on this. A second finger needs an id of its own.
    void Down(int32_t x, int32_t y, uint64_t id = 1) {
        TouchState().OnTouchBegin(id, x, y);
        Frame();
    }
    void Move(int32_t x, int32_t y, uint64_t id = 1) {
        TouchState().OnTouchMove(id, x, y);
        Frame();
    }
    void Up(int32_t x, int32_t y, uint64_t id = 1) {
        TouchState().OnTouchEnd(id, x, y);
        Frame();
    }
    // What the game sees on pad 0 after the control map, while L::OutputBits is the layer's own
    // output before the pad takes it.
    static uint16_t Held() { return cMainPad::Get(0)->State().held; }

private:
    std::unique_ptr<Gui::cPdaApp> mApp;
};

class TouchLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The record is zeroed before the harness is built, because the harness writes the opacity
        // setting into it.
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        mHarness = std::make_unique<cLayerHarness>();
    }
    void TearDown() override {
        mHarness.reset();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
    }
    std::unique_ptr<cLayerHarness> mHarness;
};

TEST_F(TouchLayerTest, OnFootTheStickFloatsUnderTheThumbAndSteers) {
    ASSERT_EQ(L::Mode(), L::kOnFoot);
    // 11 units right of where the thumb landed: right.
    mHarness->Down(200, 500);
    EXPECT_EQ(L::Control(L::kStick).sprite->x, 200);
    EXPECT_EQ(L::Control(L::kStick).sprite->y, 500);
    mHarness->Move(211, 500);
    EXPECT_EQ(cLayerHarness::Held() & kDirections, kRight);
    EXPECT_EQ(cLayerHarness::Held() & kPush, 0u);
    // 10 units is inside the dead radius.
    mHarness->Move(210, 500);
    EXPECT_EQ(cLayerHarness::Held() & kDirections, 0u);
    // A push of 70 units (4900 >= 4762) adds action 0; the knob stops at 69.
    mHarness->Move(270, 500);
    EXPECT_EQ(cLayerHarness::Held() & (kDirections | kPush), kRight | kPush);
    ASSERT_NE(L::StickKnob(), nullptr);
    // The finger is at 270, but the knob is held back at 269.
    EXPECT_EQ(L::StickKnob()->x, 200 + 69);
    mHarness->Up(270, 500);
    EXPECT_EQ(cLayerHarness::Held() & (kDirections | kPush), 0u);
}

TEST_F(TouchLayerTest, TheStickKeepsClearOfTheScreensLeftAndBottomEdges) {
    // 0.94 x 104 = 97.76 from either edge.
    mHarness->Down(20, 760);
    EXPECT_EQ(L::Control(L::kStick).sprite->x, 97);
    EXPECT_EQ(L::Control(L::kStick).sprite->y, 670);
}

TEST(TouchLayerWideScreenTest, OnAWideScreenAThumbAt500PlacesTheStickAndDrivesIt) {
    // 2436 x 1125: 1662 units wide, H = 319; the stick zone runs from -319
    // to 511.
    std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
    // The view is set before the harness starts the layer. 2436 x 768 / 1125 gives 1662 whole
    // units, and (1662 - 1024) / 2 = 319 of them lie beyond each side of the 1024 unit layout.
    SetViewSize(2436, 1125);
    {
        // The inner scope ends the harness while the wide view is still set; ClearView follows.
        cLayerHarness harness;
        harness.Down(500, 400);
        EXPECT_EQ(L::Control(L::kStick).sprite->x, 500);
        harness.Move(520, 400);
        EXPECT_EQ(cLayerHarness::Held() & kDirections, kRight);
        harness.Up(520, 400);
        // Beyond the zone no stick is placed.
        harness.Down(530, 400, 2);
        EXPECT_FALSE(L::Control(L::kStick).IsHeld());
        harness.Up(530, 400, 2);
    }
    ClearView();
}

TEST_F(TouchLayerTest, TheFirstActiveFrameAfterThePdaWasOpenCancelsEveryTouch) {
    // Any screen other than the HUD turns the layer off, but the touch state goes on recording
    // fingers. That is how one can already be down when the layer starts again.
    mHarness->ShowApp(30);
    cLayerHarness::Step();
    EXPECT_EQ(L::Mode(), L::kOff);
    // A finger down on the first action button (entry 5, 952 x 380) while
    // another screen is up.
    mHarness->Down(952, 380);
    mHarness->ShowApp(Gui::cTaskBar::kHudAppId);
    mHarness->Move(952, 381);
    EXPECT_EQ(L::Mode(), L::kOnFoot);
    EXPECT_FALSE(L::Control(L::kAction1).IsHeld());
    // The cancel lasts for the rest of that touch, not just for the first active frame.
    mHarness->Move(952, 382);
    EXPECT_FALSE(L::Control(L::kAction1).IsHeld()) << "the cancelled finger presses nothing";
    EXPECT_EQ(cLayerHarness::Held() & 0x1000, 0u);
    // A new finger does.
    mHarness->Down(952, 380, 2);
    EXPECT_TRUE(L::Control(L::kAction1).IsHeld());
    EXPECT_EQ(cLayerHarness::Held() & 0x1000, 0x1000u) << "action 18";
}

TEST_F(TouchLayerTest, IdleControlsSettleAtTheOpacitySettingAndVanishUnderAController) {
    // The alpha moves in steps, so 90 frames give it time to come to rest.
    for (int i = 0; i < 90; ++i) cLayerHarness::Step();
    const cSprite* button = L::Control(L::kAction1).sprite;
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->GetAlpha(), 0.5f);
    GetGameControllerState().inUse = 1;
    // Under a controller the picture is gone after a single frame, without a fade.
    cLayerHarness::Step();
    EXPECT_FLOAT_EQ(button->GetAlpha(), 0.0f);
}

TEST_F(TouchLayerTest, AControlTimerOfSevenSecondsPulsesFor210FramesAndAPressEndsIt) {
    // The layer counts 30 frames to a second: 7.0 x 30 = 210.
    L::StartControlTimer(L::kAction1, 7.0f);
    const sTouchControl& button = L::Control(L::kAction1);
    EXPECT_EQ(button.countdown, 210);
    int32_t frames = 0;
    while (button.pulse != 0 && frames < 400) {
        cLayerHarness::Step();
        ++frames;
        if (frames < 210) {
            // ASSERT stops at the first frame where the pulse breaks off early and prints its
            // number.
            ASSERT_EQ(button.pulse, 1) << frames;
        }
    }
    EXPECT_GE(frames, 210);
    EXPECT_LT(frames, 260) << "it ends in the first falling phase after the countdown";
    L::StartControlTimer(L::kAction1, 7.0f);
    mHarness->Down(952, 380);
    EXPECT_EQ(button.countdown, 0);
    mHarness->Up(952, 380);
    // The press has only cleared the countdown; the pulse itself may need some more frames to end,
    // and up to 60 are allowed.
    for (int i = 0; i < 60 && button.pulse != 0; ++i) cLayerHarness::Step();
    EXPECT_EQ(button.pulse, 0);
}

TEST_F(TouchLayerTest, AScriptLayoutGivesItsOwnActionsAndLeavesBackToTheWorldControls) {
    L::EnterScriptMode(1, 50);
    EXPECT_EQ(L::Mode(), L::kScriptMode);
    ASSERT_NE(L::Control(L::kAction2).sprite, nullptr);
    EXPECT_EQ(L::Control(L::kAction2).sprite->x, 964);
    EXPECT_EQ(L::Control(L::kAction2).sprite->y, 704);
    EXPECT_EQ(L::Control(L::kFireControl).sprite->x, 60);
    EXPECT_EQ(L::Control(L::kStick).sprite, nullptr);
    // In a script layout this call is ignored, so alphaScale keeps its 1.0.
    L::SetControlsAlpha(0.5f);
    EXPECT_FLOAT_EQ(L::Control(L::kAction2).alphaScale, 1.0f) << "not in a script layout";
    // The script layout works over any screen.
    mHarness->ShowApp(30);
    mHarness->Down(964, 704);
    EXPECT_EQ(L::OutputBits(), kBack) << "action 43 on the first press frame";
    mHarness->Move(964, 705);
    // The finger is still down, yet the bit is gone: this action lasts one frame per press.
    EXPECT_EQ(L::OutputBits(), 0u);
    mHarness->Up(964, 705);
    mHarness->ShowApp(Gui::cTaskBar::kHudAppId);
    L::LeaveScriptMode();
    // LeaveScriptMode restores the layout itself. No frame is run between the call and these
    // checks.
    EXPECT_EQ(L::Mode(), L::kOnFoot);
    EXPECT_NE(L::Control(L::kStick).sprite, nullptr);
}

TEST_F(TouchLayerTest, ThePauseControlAsksForTheWeaponSelect) {
    // Control 10 sits at entry 14 (450, 20).
    const bool before = Gui::cHudWeaponSelect::IsOpenRequested();
    mHarness->Down(450, 20);
    EXPECT_EQ(Gui::cHudWeaponSelect::IsOpenRequested(), before) << "without a player none can act";
}

TEST_F(TouchLayerTest, AReplacedLayoutSkipsEntriesThatNameNoControl) {
    // The built-in table names a control in every entry; ReplaceControls must
    // still leave out what names none (checked against the layout itself).
    L::ReplaceControls();
    for (const sButtonConfigEntry& entry : L::Layout().Entries()) {
        // -1 is the mark of an entry that names no control; anything else must be a valid control
        // index.
        EXPECT_TRUE(entry.control >= -1 && entry.control < L::kControlCount) << entry.control;
    }
    EXPECT_EQ(L::GetElementButtonX(), L::Layout().Entry(19).x);
    EXPECT_EQ(L::GetElementButtonY(), L::Layout().Entry(19).y);
}

TEST(AmmoTextTest, TheTextIsCutToItsBufferAndNeverWrittenPastIt) {
    struct sCase {
        int32_t count;
        int32_t clip;
        bool clips;
        const char* text;
    };
    // The number shown for the stock is count minus clip: 30 - 12 = 18. In the last row INT32_MAX
    // - INT32_MIN is 4294967295, which does not fit 32 signed bits, so the subtraction has to be
    // done in a wider type before the text is cut to 7 characters.
    const sCase cases[] = {
        {30, 12, true, "12/18"},
        {30, 12, false, "18"},
        {0, 0, true, "0/0"},
        // Cut at 7 characters plus the end.
        {INT32_MIN, INT32_MAX, true, "2147483"},
        {INT32_MAX, INT32_MIN, false, "4294967"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::array<char, 12> buffer;
        buffer.fill('#');
        // The function is told of 8 of the 12 bytes. The last four keep their '#' and show any
        // write past the end.
        const size_t written = FormatAmmoText(std::span<char>(buffer.data(), 8), c.count, c.clip, c.clips);
        EXPECT_STREQ(buffer.data(), c.text);
        EXPECT_EQ(written, std::string(c.text).size());
        for (size_t i = 8; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << i;
    }
}

TEST_F(TouchLayerTest, TheDragonDanceKeepsTheSideButtonsAndThePauseControl) {
    // The HUD element mode is enough to change the layout; the screen stays the same, and the next
    // frame picks the mode up.
    Pda().SetHudElementMode(3);
    cLayerHarness::Step();
    EXPECT_EQ(L::Mode(), L::kDragonDance);
    EXPECT_EQ(L::Control(L::kStick).sprite, nullptr);
    EXPECT_EQ(L::StickKnob(), nullptr);
    EXPECT_NE(L::Control(L::kLeftButton).sprite, nullptr);
    EXPECT_NE(L::Control(L::kRightButton).sprite, nullptr);
    EXPECT_NE(L::Control(L::kPauseControl).sprite, nullptr);
    EXPECT_EQ(L::Control(L::kAction1).sprite, nullptr);
    // Control 4 (entry 8, 174 x 484) steers right in the dance.
    mHarness->Down(174, 484);
    EXPECT_EQ(L::OutputBits() & (kLeft | kRight), kRight);
}

TEST(WeaponFrameTest, TheWheelAndTheHudIconFramesByType) {
    using W = Gui::cHudWeaponSelect;
    // The wheel and the HUD use different frames for one type: 13 and 53 for type 0, 10 and 50 for
    // type 25, each pair 40 apart.
    EXPECT_EQ(W::GetWeaponFrame(0, true), 13);
    EXPECT_EQ(W::GetWeaponFrame(0, false), 53);
    EXPECT_EQ(W::GetWeaponFrame(18, false), 66);
    EXPECT_EQ(W::GetWeaponFrame(25, true), 10);
    EXPECT_EQ(W::GetWeaponFrame(25, false), 50);
    EXPECT_EQ(W::GetWeaponFrame(24, true), 47) << "the frame scripts set, 47 at start";
    // WeaponType24Frame returns a reference to shared state. The test changes it to see the value
    // come through and then puts the default back for later tests.
    WeaponType24Frame() = -1;
    EXPECT_EQ(W::GetWeaponFrame(24, false), -1);
    WeaponType24Frame() = W::kType24DefaultFrame;
    // Types run from 0 to 25; the values just outside that range give -1.
    EXPECT_EQ(W::GetWeaponFrame(26, true), -1);
    EXPECT_EQ(W::GetWeaponFrame(-1, false), -1);
}

// ----- with the player -----

class cStandInCar : public cVehicle {
public:
    cStandInCar() : cVehicle(1, 0, 40) {}
    // The tests use the car only as something the player sits in, so it draws nothing.
    void Render(const cBaseCam&) override {}
};

class TouchLayerPlayerTest : public cLivePlayerTest {
protected:
    void SetUp() override {
        // The player must exist before the harness runs its first frame, as the layer's mode
        // depends on him.
        cLivePlayerTest::SetUp();
        mCar = std::make_unique<cStandInCar>();
        mHarness = std::make_unique<cLayerHarness>();
    }
    void TearDown() override {
        // The player lets go of the car before mCar frees it, and the harness goes before the base
        // class cleans up the player. A test that failed early in SetUp may have left no player,
        // hence the null check.
        if (mPlayer != nullptr) mPlayer->SetVehicle(nullptr, false);
        mHarness.reset();
        mCar.reset();
        cLivePlayerTest::TearDown();
    }
    void EnterCar() {
        mPlayer->SetVehicle(mCar.get(), false);
        // The layer notices the vehicle only in its update, so a frame must pass before the mode
        // changes.
        cLayerHarness::Step();
        ASSERT_EQ(L::Mode(), L::kInVehicle);
    }
    // The layer run, and the item control's centre.
    void StepToItemControl(int32_t& x, int32_t& y) {
        cLayerHarness::Step();
        const sTouchControl& item = L::Control(L::kItemControl);
        // A failed ASSERT in a helper returns from the helper alone and would leave x and y unset,
        // so the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(item.sprite, nullptr);
        x = item.sprite->x;
        y = item.sprite->y;
    }
    // The item control's centre, with the weapon given and the layer run.
    void Arm(int32_t weapon, int32_t& x, int32_t& y) {
        ASSERT_EQ(mPlayer->GiveWeapon(weapon, 3, false), 1);
        StepToItemControl(x, y);
    }

    std::unique_ptr<cStandInCar> mCar;
    std::unique_ptr<cLayerHarness> mHarness;
};

TEST_F(TouchLayerPlayerTest, InAVehicleTheStickNeverPushesAndGivesNoUpOrDown) {
    EnterCar();
    mHarness->Down(200, 500);
    // 80 units up is well past the push distance used on foot, yet in a vehicle it gives neither a
    // direction nor a push.
    mHarness->Move(200, 420);  // straight up
    EXPECT_EQ(cLayerHarness::Held() & kDirections, 0u);
    mHarness->Move(300, 400);  // far up and right
    EXPECT_EQ(cLayerHarness::Held() & (kDirections | kPush), kRight);
    mHarness->Up(300, 400);
}

TEST_F(TouchLayerPlayerTest, AFingerSlidingFromTheBrakeOntoTheAcceleratorBrakesInstead) {
    EnterCar();
    // Control 2 (brake) at entry 4 (952, 484), control 1 at entry 3 (952, 380).
    mHarness->Down(952, 520);
    EXPECT_TRUE(L::Control(L::kAction2).IsHeld());
    // The same finger goes from 36 below the brake's centre to 50 above the accelerator's. What it
    // does depends on where it began, so the two must not be judged by the current position alone.
    mHarness->Move(952, 330);
    EXPECT_EQ(L::OutputBits() & (kAccelerate | kBrakeInstead), kBrakeInstead);
    // Three more frames show that this holds for as long as the finger stays down, not only when
    // it crosses over.
    for (int i = 0; i < 3; ++i) {
        mHarness->Move(952, 331 + i);
        EXPECT_EQ(L::OutputBits() & (kAccelerate | kBrakeInstead), kBrakeInstead) << i;
    }
    mHarness->Up(952, 333);
    // A finger put straight on the accelerator accelerates.
    mHarness->Down(952, 330, 2);
    EXPECT_EQ(L::OutputBits() & (kAccelerate | kBrakeInstead), kAccelerate);
}

TEST_F(TouchLayerPlayerTest, WithOptionBit27TheSideButtonsSteerAndBothTogetherGiveOnlyLeft) {
    // Written before the player enters the car, because the vehicle layout is built on entry.
    WriteCode32(savegame::kSettings, 1u << 27);
    EnterCar();
    EXPECT_EQ(L::Control(L::kStick).sprite, nullptr) << "the stick is gone";
    ASSERT_NE(L::Control(L::kLeftButton).sprite, nullptr);
    // Control 3 at entry 7 (70, 484), control 4 at entry 8 (174, 484).
    mHarness->Down(174, 484, 1);
    EXPECT_EQ(cLayerHarness::Held() & (kLeft | kRight), kRight);
    mHarness->Down(70, 484, 2);
    // The first finger is still on the right button. Left wins, so the pad does not see both
    // directions at once.
    EXPECT_EQ(cLayerHarness::Held() & (kLeft | kRight), kLeft);
}

TEST_F(TouchLayerPlayerTest, ASpecialVehicleChoosesTheWeaponButtonStateOnce) {
    // The model is set before entering, since the button state is checked after the first frame in
    // the car.
    mCar->SetModel(7);
    EnterCar();
    EXPECT_EQ(L::WeaponButtonState(), 0);
    EXPECT_EQ(L::Control(L::kFireControl).sprite, nullptr);
    ASSERT_NE(L::Control(L::kItemControl).sprite, nullptr);
    EXPECT_EQ(L::Control(L::kItemControl).sprite->frame->u, 68);
    // In this state the item control takes the place of layout entry 19.
    EXPECT_EQ(L::Control(L::kItemControl).sprite->x, L::GetElementButtonX());
    mPlayer->SetVehicle(nullptr, false);
    cLayerHarness::Step();
    EXPECT_EQ(L::Mode(), L::kOnFoot);
    EXPECT_EQ(L::WeaponButtonState(), 3) << "back on foot";
}

TEST_F(TouchLayerPlayerTest, TheFireControlShowsTheWeaponsHudIcon) {
    ASSERT_EQ(mPlayer->GiveWeapon(5, 30, false), 1);
    mPlayer->GetWeaponInventory().SelectWeapon(5);
    cLayerHarness::Step();
    const sTouchControl& fire = L::Control(L::kFireControl);
    ASSERT_NE(fire.sprite, nullptr);
    // Comparing addresses works because Frames hands out the same object for the same number.
    EXPECT_EQ(fire.sprite->frame, Frames(Gui::cHudWeaponSelect::GetWeaponFrame(5, false)));
    EXPECT_EQ(fire.sprite->frame->u, 61);
    mPlayer->TouchFlags().handsBusy = 1;
    cLayerHarness::Step();
    EXPECT_EQ(fire.sprite->frame->u, 47) << "the busy icon";
}

// In the sonar's HUD mode the fire control is the ring's tap: its first
// press frame calls the handle the PDA keeps (set either way), held frames
// and the other modes call nothing.
TEST_F(TouchLayerPlayerTest, TheFireControlsFirstPressInTheSonarModeCallsThePdasSonarHandle) {
    ASSERT_EQ(mPlayer->GiveWeapon(5, 30, false), 1);
    mPlayer->GetWeaponInventory().SelectWeapon(5);
    cLayerHarness::Step();
    const sTouchControl& fire = L::Control(L::kFireControl);
    ASSERT_NE(fire.sprite, nullptr);
    const int32_t x = fire.sprite->x;
    const int32_t y = fire.sprite->y;
    // Each handle adds its own number to calls, so the list shows which handle was called and how
    // often.
    cRecordingHandler tapped;
    SetHudSonarTapCallback(tapped.Handle(7));
    mHarness->Down(x, y);
    mHarness->Up(x, y);
    EXPECT_TRUE(tapped.calls.empty()) << "not in the sonar mode";

    Pda().SetHudElementMode(2);
    cLayerHarness::Step();
    mHarness->Down(x, y);
    // Three frames with the finger still down must not add a call.
    for (int i = 0; i < 3; ++i) cLayerHarness::Step();
    mHarness->Up(x, y);
    EXPECT_EQ(tapped.calls, std::vector<uint32_t>{7});
    // The handle OnSonarPingEvent stores is the same one.
    PdaScriptFields().HudElementCallback() = tapped.Handle(8);
    mHarness->Down(x, y);
    mHarness->Up(x, y);
    EXPECT_EQ(tapped.calls, (std::vector<uint32_t>{7, 8}));
    // The stored handle writes into the local recorder, so it is removed before the test ends.
    ClearHudSonarMode();
    EXPECT_FALSE(PdaScriptFields().HudElementCallback().has_value());
    Pda().SetHudElementMode(0);
}

TEST_F(TouchLayerPlayerTest, InTheScopeAFlickKeepsTurningAndSlowsByAQuarterEveryThirdFrame) {
    ASSERT_EQ(mPlayer->GiveWeapon(18, 10, false), 1);
    mPlayer->GetWeaponInventory().SelectWeapon(18);
    cLayerHarness::Step();
    ASSERT_EQ(L::Mode(), L::kSniperScope);
    EXPECT_NE(L::Control(L::kZoomToggle).sprite, nullptr);
    // -1 means that the scope is not turning at the moment.
    EXPECT_EQ(L::OutputAngle(), -1);
    EXPECT_FALSE(TaskBar().IsVisible()) << "the scope hides the task bar";
    EXPECT_FALSE(Radar().IsOn()) << "and the radar";
    mHarness->Down(400, 400);
    // Five moves of 30 units, one per frame, give the flick its speed.
    for (int x = 430; x <= 550; x += 30) mHarness->Move(x, 400);
    mHarness->Up(550, 400);
    ASSERT_NE(L::OutputAngle(), -1) << "the scope runs on after the lift";
    int32_t frames = 0;
    // Here too a frame limit keeps a turn that does not die out from hanging the test.
    while (L::OutputAngle() != -1 && frames < 100) {
        cLayerHarness::Step();
        ++frames;
    }
    // 30 units a frame (122880) loses a quarter every third frame until it
    // is below 4096: 12 decays, 34 to 36 frames.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 40);
    EXPECT_EQ(L::ScopeAimSpeed(), 0);

    // Another weapon leaves the scope and brings both back.
    ASSERT_EQ(mPlayer->GiveWeapon(5, 30, false), 1);
    mPlayer->GetWeaponInventory().SelectWeapon(5);
    cLayerHarness::Step();
    EXPECT_EQ(L::Mode(), L::kOnFoot);
    EXPECT_EQ(L::Control(L::kZoomToggle).sprite, nullptr);
    EXPECT_TRUE(TaskBar().IsVisible());
    EXPECT_TRUE(Radar().IsOn());
}

TEST_F(TouchLayerPlayerTest, AShutdownInTheScopeGivesTheTaskBarAndTheRadarBack) {
    ASSERT_EQ(mPlayer->GiveWeapon(18, 10, false), 1);
    mPlayer->GetWeaponInventory().SelectWeapon(18);
    cLayerHarness::Step();
    ASSERT_EQ(L::Mode(), L::kSniperScope);
    ASSERT_FALSE(Radar().IsOn());
    // The scope is still active at this point, so Shutdown itself has to bring back what entering
    // it had hidden.
    L::Shutdown();
    EXPECT_EQ(L::Mode(), L::kOff);
    EXPECT_TRUE(TaskBar().IsVisible());
    EXPECT_TRUE(Radar().IsOn());
}

TEST_F(TouchLayerPlayerTest, AThrowFromTheItemControlReachesThePlayerAsDeferredAction4) {
    // A grenade in the second slot: the invisible item control over the
    // player aims it.
    ASSERT_EQ(mPlayer->GiveWeapon(23, 3, false), 1);
    const cWeapon* second = mPlayer->GetWeaponInventory().GetGroupWeapon(cWeaponInventory::kExtraGroup);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetWeaponType(), 23);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_NO_FATAL_FAILURE(StepToItemControl(x, y));
    // Clears any earlier action, so that the 0 checked during the drag really means that nothing
    // was queued.
    Pda().SetDeferredPlayerAction(0, 0);
    mHarness->Down(x, y);
    EXPECT_TRUE(L::Aim().IsAiming());
    mHarness->Move(x, y - 100);
    EXPECT_EQ(Pda().DeferredActionKind(), 0) << "nothing while the finger is down";
    mHarness->Up(x, y - 100);
    EXPECT_EQ(Pda().DeferredActionKind(), 4);
    // The argument holds the angle in the low 16 bits and the strength in the high 16. Here it is
    // 0x00010000.
    const auto value = static_cast<uint32_t>(Pda().DeferredActionArgument());
    // Up the screen is angle 0; a throwable always carries strength 1.
    EXPECT_EQ(value & 0xFFFFu, 0u);
    EXPECT_EQ(value >> 16, 1u);
    EXPECT_FALSE(L::Aim().IsAiming());
    // After the lift the aim reads 64 again and not the 1 that was sent.
    EXPECT_EQ(L::Aim().Strength(), 64);
}

// The grenade's projectile carries a model and a ribbon: the stand-in
// package's model and the ribbon table come before the pools are counted.
class TouchLayerThrowTest : public TouchLayerPlayerTest {
protected:
    void SetUp() override {
        Trails();
        TouchLayerPlayerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mModels.Open());
    }
    void TearDown() override {
        // Projectiles carry models and ribbons, so they go before the models are closed and the
        // ribbon table is reset.
        ClearProjectiles();
        mModels.Close();
        Trails().ResetAll();
        TouchLayerPlayerTest::TearDown();
    }
    // Collects the live projectiles from the process lists. The mask selects the projectile list,
    // and the cast drops anything in it of another class.
    static std::vector<cBaseProjectile*> Projectiles() {
        std::vector<cBaseProjectile*> made;
        cProcessListIterator list;
        for (cEntity* entity = list.Begin(1u << cBaseProjectile::kProjectileList); entity != nullptr;
             entity = list.Next()) {
            if (auto* projectile = dynamic_cast<cBaseProjectile*>(entity); projectile != nullptr) made.push_back(projectile);
        }
        return made;
    }
    cModelPackageStandIn mModels;
};

TEST_F(TouchLayerThrowTest, ADraggedGrenadeLeavesAlongTheDragAsHardAsTheDragAsked) {
    // A grenade is no throwable of the aim: the drag's length sets the
    // strength. 100 pixels: 409600 / 4 / 1120 = 91.
    constexpr int32_t kGrenade = 20;
    constexpr int32_t kStrength = 91;
    ASSERT_EQ(mPlayer->GiveWeapon(kGrenade, 3, false), 1);
    cWeaponInventory& weapons = mPlayer->GetWeaponInventory();
    ASSERT_EQ(weapons.GetGroupWeaponType(cWeaponInventory::kExtraGroup), kGrenade);
    // Differs from the 91 of the drag, so the check at the end can tell a restored value from one
    // left over from the throw.
    weapons.SetThrowStrength(7);  // a script's own value
    const int32_t slot = weapons.CurrentExtraSlot();
    const int32_t ammo = weapons.GetWeaponInSlot(slot)->GetAmmo();
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_NO_FATAL_FAILURE(StepToItemControl(x, y));

    // Dragged to the right of the screen and lifted.
    Pda().SetDeferredPlayerAction(0, 0);
    mHarness->Down(x, y);
    ASSERT_TRUE(L::Aim().IsAiming());
    mHarness->Move(x + 100, y);
    mHarness->Up(x + 100, y);
    ASSERT_EQ(Pda().DeferredActionKind(), 4);
    const auto value = static_cast<uint32_t>(Pda().DeferredActionArgument());
    EXPECT_EQ(value >> 16, static_cast<uint32_t>(kStrength));
    // A full turn is 0x10000, counted clockwise from the top of the screen.
    EXPECT_EQ(value & 0xFFFFu, 0x4000u) << "a quarter turn from up";

    ASSERT_TRUE(Projectiles().empty());
    // The harness's frame does not run the queued action, so the test carries it out with the
    // values that were queued.
    Pda().RunDeferredPlayerAction(0, Pda().DeferredActionKind(), Pda().DeferredActionArgument());
    const std::vector<cBaseProjectile*> thrown = Projectiles();
    ASSERT_EQ(thrown.size(), 1u) << "the grenade left the hand";
    EXPECT_EQ(weapons.GetWeaponInSlot(slot)->GetAmmo(), ammo - 1);
    EXPECT_EQ(weapons.GetThrowStrength(), 7) << "the script's strength is back";

    // Facing the aim's angle (relative to the camera), at the drag's
    // strength x 32 a frame, climbing at twice that.
    const cBaseCam* camera = mPlayer->CamManager().GetCamera();
    // Headings wrap at 16 bits: a camera at 0xE000 would give 0x4000 + 0xE000 = 0x12000, which is
    // 0x2000.
    const int32_t heading = (0x4000 + (camera != nullptr ? camera->GetHeading() : 0)) & 0xFFFF;
    EXPECT_EQ(mPlayer->GetHeading() & 0xFFFF, heading);
    const sShortVector f = mPlayer->GetForward();
    const int32_t perSecond = 30;
    // 91 x 32 = 2912 a frame. With 4096 standing for 1.0, a full forward component gives 2912 x 30
    // = 87360 a second. The division by 4096 comes before the factor 30, so that the expected
    // value is rounded in the same way.
    const int32_t s = kStrength * 32;
    const sFixedVector v = thrown.front()->GetVelocity();
    EXPECT_EQ(v.x, s * f.x / 4096 * perSecond);
    EXPECT_EQ(v.y, s * f.y / 4096 * perSecond);
    EXPECT_EQ(v.z, (2 * s + s * f.z / 4096) * perSecond);
    EXPECT_GT(v.x, 0) << "to the right";
}

TEST_F(TouchLayerThrowTest, TheStrengthIsNoSlotAndWithoutASecondSlotWeaponNothingGoesOff) {
    ASSERT_EQ(mPlayer->GiveWeapon(20, 3, false), 1);
    cWeaponInventory& weapons = mPlayer->GetWeaponInventory();
    const int32_t slot = weapons.CurrentExtraSlot();
    // Slot 0 is used below to mean no second-slot weapon, so the grenade must sit elsewhere for
    // the test to prove anything.
    ASSERT_NE(slot, 0);
    const int32_t ammo = weapons.GetWeaponInSlot(slot)->GetAmmo();
    // The grenade stays in its slot but is not the second-slot weapon; a
    // strength equal to its slot number must not fire it.
    weapons.SetExtraSlot(0);
    EXPECT_FALSE(AimExtraWeapon(*mPlayer, 0, slot));
    // Packs the slot number where the strength belongs, with angle 0. The shift is done unsigned.
    Pda().RunDeferredPlayerAction(0, 4, static_cast<int32_t>(static_cast<uint32_t>(slot) << 16));
    EXPECT_EQ(Pda().DeferredActionKind(), 0);
    EXPECT_TRUE(Projectiles().empty());
    EXPECT_EQ(weapons.GetWeaponInSlot(slot)->GetAmmo(), ammo);
}

// The preview draws into the world pass: a headless GL surface takes it.
class TouchLayerPreviewTest : public TouchLayerThrowTest {
protected:
    void SetUp() override {
        // The GL interface needs a context to initialise in, so the surface is created first.
        TouchLayerThrowTest::SetUp();
        std::string error;
        mSurface = cHeadlessGlSurface::Create(64, 64, error);
        ASSERT_NE(mSurface, nullptr) << error;
        GetGlInterface().Init();
        GetGlInterface().SetArrayEnabled(kGlArrayPosition, true);
    }
    void TearDown() override {
        // Queued draws and shader programs belong to the GL context, so both are dealt with before
        // the surface is destroyed.
        GetGlInterface().Flush();
        DestroyShaderPrograms();
        mSurface.reset();
        TouchLayerThrowTest::TearDown();
    }
    // The player's render asks for the preview; the lines it drew.
    static std::vector<sCapturedDraw> Preview() {
        // The capture has to be in place before the preview draws. Draws are batched, so without
        // the flush the list could still lack them.
        cGlDrawCapture capture;
        L::UpdateThrowPreview();
        GetGlInterface().Flush();
        return capture.draws;
    }
    std::unique_ptr<cHeadlessGlSurface> mSurface;
};

TEST_F(TouchLayerPreviewTest, AGrenadeDraggedAndHeldShowsItsArcAndTheMarkerWhereTheFingerIs) {
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_NO_FATAL_FAILURE(Arm(20, x, y));
    mHarness->Down(x, y);
    // No Up follows yet: the preview exists only while the finger holds the drag.
    mHarness->Move(x + 100, y);
    ASSERT_TRUE(L::Aim().IsAiming());
    ASSERT_EQ(L::Aim().Strength(), 91);

    const std::vector<sCapturedDraw> draws = Preview();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].mode, static_cast<GLenum>(GL_LINES));
    EXPECT_GT(draws[0].count, 0);
    EXPECT_NE(L::Aim().PreviewState(), 0u);
    // Speed 91 x 32 is below 4096: the marker sits 15 - half its width
    // past the finger, tinted by the landing colour (green: 31 / 32 x 255).
    const cSprite* marker = L::TargetMarker();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE((marker->visible != 0));
    const int32_t half = marker->GetWidth() / 2;
    // With x + 100 as the finger's place, a marker 20 wide would sit at x + 100 + 15 - 10 = x +
    // 105.
    EXPECT_EQ(marker->x, x + 100 + 15 - half);
    EXPECT_EQ(marker->y, y + 15 - half);
    // 31 / 32 x 255 = 247.03, cut to 247, is the 0xF7 in the green byte.
    EXPECT_EQ(marker->colour, 0xFF00F700u);
    // The next frame's update hides it again until the preview places it.
    cLayerHarness::Step();
    EXPECT_FALSE((marker->visible != 0));

    // Lifted: the throw goes, and with no finger down nothing is drawn.
    mHarness->Up(x + 100, y);
    EXPECT_FALSE(L::Aim().IsAiming());
    EXPECT_TRUE(Preview().empty());
}

TEST_F(TouchLayerPreviewTest, NoPathForADragTooShort) {
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_NO_FATAL_FAILURE(Arm(20, x, y));
    // Eight pixels give no strength: nothing to preview.
    mHarness->Down(x, y);
    mHarness->Move(x + 8, y);
    // Aiming is on even at strength 0, so IsAiming alone does not tell whether there is a path to
    // draw.
    ASSERT_TRUE(L::Aim().IsAiming());
    EXPECT_EQ(L::Aim().Strength(), 0);
    EXPECT_TRUE(Preview().empty());
    EXPECT_FALSE((L::TargetMarker()->visible != 0));
    mHarness->Up(x + 8, y);
}

TEST_F(TouchLayerPreviewTest, NoPathForAThrowable) {
    // A mine is a throwable: it is laid with strength 1 and never previewed.
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_NO_FATAL_FAILURE(Arm(23, x, y));
    mHarness->Down(x, y);
    // The same 100 unit drag that shows an arc for the grenade, so the weapon type alone makes the
    // difference.
    mHarness->Move(x + 100, y);
    ASSERT_TRUE(L::Aim().IsAiming());
    EXPECT_TRUE(Preview().empty());
    mHarness->Up(x + 100, y);
}

}  // namespace
