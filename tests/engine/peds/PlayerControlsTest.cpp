// The player's input side: pad words for the scripts, the control step,
// camera modes and the tracked sector, vehicle input with grid steering,
// the aim through the cone and the lock, and the lock-on marker; and what
// the player does with the vehicle it sits in.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/ai/Idle.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/PlayerInVehicle.h"
#include "engine/ai/PlayerInVehicleHotwire.h"
#include "engine/ai/PlayerOnFoot.h"
#include "engine/core/EventDispatcher.h"
#include "engine/peds/ControlSettings.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/VehicleBomb.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/PropManager.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/HudRequestDoubles.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/peds/PlayerInputDoubles.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tools/sampledata/PedSpriteWriter.h"

namespace {

// Record 0 of a closed vehicle, record 1 of an open one, for stand-ins that
// show either.
constexpr int32_t kClosedModel = 0;
constexpr int32_t kOpenModel = 1;
// The position in the list is the model index: flags 0 go to record 0, which kClosedModel names,
// and the open flag to record 1, which kOpenModel names. Reordering the list would swap what the
// two constants mean.
std::vector<vehicle_record_bytes::sRecordFields> OpenAndClosedRecords() {
    return vehicle_record_bytes::cLoadedVehicleRecords::WithFlags({0, vehicle_record_bytes::kOpenVehicleFlag});
}

class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// Takes the blows without falling.
class cPunchBag : public cTestPed {
public:
    // The base handler is not called, so a blow changes nothing but the count. The same ped can
    // stand through several cases, as long as each sets the count back to 0.
    void OnDamaged(const sDamageInfo&) override { ++blows; }
    int32_t blows = 0;
};

// The default type id 47 lies outside the classes 41 to 43, for which the hot-wiring game does not
// start; a case that wants one of those passes its own id.
class cTestVehicle : public cVehicle {
public:
    explicit cTestVehicle(int32_t typeId = 47) : cVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
};

// A camera that stays where it is put: at position, looking along heading
// and down at pitch.
class cPlacedCam : public cBaseCam {
public:
    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    // The matrix is built after position, pitch and heading are stored, so that it matches them.
    // Changing one of the fields without building it again would leave the camera looking the old
    // way.
    void Place(const sFixedVector& position, uint16_t pitch, uint16_t heading = 0) {
        mPosition = position;
        mPitch = pitch;
        mHeading = heading;
        BuildViewMatrix();
    }
};

// In units of 65536 to the turn this is 49152, or 270 degrees, which is the same direction as 90
// degrees below level.
constexpr uint16_t kLookStraightDown = 0xC000;
// Turns degrees into units of 65536 to the full turn, cutting the fraction off towards zero: 45
// gives 8192, 0.5 gives 91 and -10 gives -1820. Negative headings stay negative, and values past
// half a turn are not wrapped.
constexpr int32_t kAngle(double degrees) { return static_cast<int32_t>(degrees * 65536.0 / 360.0); }

// The tilt-steering switch of the settings screen, as the test sets it.
class cTiltSetting final : public iControlSettings {
public:
    bool IsTiltSteeringOn() override { return tiltSteering; }
    bool tiltSteering = false;
};

// The three button helpers are public because a test body belongs to a class derived from this
// one, and C++ does not let it form a pointer such as &PlayerControlsTest::PressButtons to a
// protected member of its base. The table of pad cases relies on such pointers.
class PlayerControlsTest : public cEntityWorldTest {
public:
    // The pad's actions as an update leaves them: just pressed (and so
    // held), held since an earlier frame, or just released.
    void PressButtons(int32_t action) { mPads.PressAction(0, action); }
    void HoldButtons(int32_t action) { mPads.HoldAction(0, action); }
    void ReleaseButtons(int32_t action) { mPads.ReleaseAction(0, action); }

protected:
    // The scripted pad and the controller answer the input.
    cPadInputDouble mPads;
    // Each double is declared ahead of its registration. Members are built in that order and
    // destroyed in reverse, so the registration ends while the double it refers to still exists.
    // Keep the pairs in this order when adding another.
    cSeamRegistration<iPadInput> mPadSeam{mPads};
    cControllerInputDouble mController;
    cSeamRegistration<iControllerInput> mControllerSeam{mController};

    // The base fixture comes first, since the cameras, tasks, handler and player made here live on
    // top of the world it sets up. A derived fixture has to call this before it touches mPlayer.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreateCameraPool();
        AITaskPool().Init();
        ResetPad();
        // Made on the fixture's fresh pools; the handler's proxy comes from
        // them.
        mHandler = std::make_unique<cRecordingHandler>();
        mPlayer = CreatePlayer(0);
        // A failed ASSERT leaves SetUp at once, before the pointer is used, and gtest then skips
        // the test body, so the cases may use mPlayer without checking it.
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->SetPosition(mStart);
    }

    // Taken down from the top: the owned entities, then the players, then the handler, whose proxy
    // must go back while the pools of the base fixture still exist. Because the entities go before
    // the players, many cases first take the player out of his vehicle or drop his lock.
    void TearDown() override {
        for (cEntity* entity : mOwned) delete entity;
        DestroyPlayers();
        mHandler.reset();
        cEntityWorldTest::TearDown();
    }

    // No action held or changed, no tilt steering.
    void ResetPad() {
        // The controller double is not touched: a case that sets its tilt or type has to set them
        // again for the next one.
        mPads.ClearActions(0);
        mTilt.tiltSteering = false;
    }

    // Asking for the listener creates it when there is none. A test about a player without a
    // listener must therefore stay away from this helper and from Subscribe, which goes through
    // it.
    cPlayerListener& Listener() { return *AsPlayerListener(&mPlayer->GetOrCreateListener()); }
    // The handler hears word under the callback index word.
    void Subscribe(uint8_t word) { ASSERT_TRUE(SubscribeEvent(Listener().PlayerEvent(word), mHandler->Handle(word))); }
    // The words the listener posted this frame, in delivery order.
    std::vector<uint32_t> PostedWords(const cPlayer::sTouchGestures& gestures = {}) {
        // Words from an earlier call are dropped first. Posting only queues the events; the
        // handler hears them in the dispatch that follows, so the copy returned holds what this
        // dispatch delivered.
        mHandler->calls.clear();
        mPlayer->PostPadEvents(gestures);
        DispatchEvents();
        return mHandler->calls;
    }

    // Takes over the entity and hands the same pointer back in its own type, so that it can be
    // used where it is made. The entity lives until TearDown deletes it; a test must not delete it
    // itself.
    template <typename T>
    T* Own(T* entity) {
        mOwned.push_back(entity);
        return entity;
    }
    // Each call makes a new vehicle at mStart, turned before the player is put in it. Earlier
    // vehicles stay in mOwned until TearDown, so a loop over cases starts with untouched alarm,
    // owner and drive-off state each time. The default category 1 is one that grid steering acts
    // on.
    cTestVehicle* EnterVehicle(int32_t heading, uint16_t category = 1) {
        cTestVehicle* vehicle = Own(new cTestVehicle);
        vehicle->SetVehicleCategory(category);
        vehicle->SetPosition(mStart);
        vehicle->SetHeading(heading);
        mPlayer->SetVehicle(vehicle, false);
        return vehicle;
    }

    // The camera goes to the player's camera manager and is not entered in mOwned, so the fixture
    // does not delete it. Callers use the returned pointer for comparing with the manager's
    // current camera.
    cPlacedCam* PlaceCamera(const sFixedVector& at, uint16_t pitch, uint16_t heading = 0) {
        auto* camera = new cPlacedCam;
        camera->Place(at, pitch, heading);
        mPlayer->CamManager().SetCamera(nullptr, camera, 0, true);
        return camera;
    }

    // The centre of the sector at the origin.
    const sFixedVector mStart{Units(25.0), Units(25.0), 0};
    cPlayer* mPlayer = nullptr;
    std::unique_ptr<cRecordingHandler> mHandler;
    std::vector<cEntity*> mOwned;
    // No screen shown and no automatic mini-games, unless a case says so.
    cScreenDouble mScreen;
    cPdaSettingsDouble mSettings;
    cRecordingHudOverlay mHudOverlay;
    cSeamRegistration<iHudOverlay> mHudOverlayRegistration{mHudOverlay};
    cRecordingHudScreen mHudScreen;
    cSeamRegistration<iHudScreen> mHudScreenRegistration{mHudScreen};
    cTiltSetting mTilt;
    cSeamRegistration<iControlSettings> mTiltRegistration{mTilt};
};

// --- pad and controls ---

TEST_F(PlayerControlsTest, WithControlsDisabledThePadWordsStillPostButTheTasksAreNotToldOfAction4) {
    // A press counts as just pressed and posts two words for the same action, triggered and then
    // pressed. Both are subscribed so that the expected list shows their order as well as their
    // presence.
    Subscribe(kPlayerEventActionTriggered + 4);
    Subscribe(kPlayerEventActionPressed + 4);
    PressButtons(4);

    // The press is made once and stays on the scripted pad for both rounds, so the difference
    // between them comes from the controls switch alone.
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        mPlayer->SetControlsEnabled(enabled, 0, false);
        EXPECT_EQ(mSettings.controlsEnabled.back(), enabled);
        EXPECT_EQ(PostedWords(), (std::vector<uint32_t>{kPlayerEventActionTriggered + 4, kPlayerEventActionPressed + 4}));

        // A fresh context in each round: a 1 in action4 cannot be left over from the enabled one.
        // The fromPlayer mark is expected either way, so losing control does not make the step
        // skip the context altogether.
        sProcessContext context(3);
        mPlayer->ProcessControls(context, kFixedOne);
        EXPECT_EQ(context.action4, enabled ? 1 : 0);
        EXPECT_EQ(context.fromPlayer, 1);
    }
}

TEST_F(PlayerControlsTest, ControlsEnabledClearsFlag16AndSilentLeavesThePdaAlone) {
    mPlayer->SetControlsEnabled(false, 7, true);
    EXPECT_FALSE(mPlayer->IsControlsEnabled());
    EXPECT_EQ(mPlayer->ControlFlag2(), 7);
    EXPECT_TRUE(mSettings.controlsEnabled.empty()) << "silent";

    // Expecting exactly one entry, true, also proves that the silent call above was not recorded
    // late: a delayed false would stand in front of it.
    mPlayer->SetControlsEnabled(true, 0, false);
    EXPECT_FALSE(mPlayer->HasFlag(cPlayer::kFlagControls16));
    EXPECT_EQ(mSettings.controlsEnabled, std::vector<bool>{true});
}

TEST_F(PlayerControlsTest, ThePlayerAsksThePadsAboutItsOwnPadIndex) {
    cPadInputDouble pads;
    // This registration takes the place of the fixture's pads for the test. It is declared after
    // the double and so ends before it.
    cSeamRegistration<iPadInput> seam(pads);
    // Action 7 is held on one pad and just pressed on the other. With different states, reading
    // the wrong pad gives the wrong answer to both questions below.
    pads.Pad(0).held.set(7);
    pads.Pad(1).justPressed.set(7);

    const cPadActions layout = mPlayer->GetControlLayout();
    EXPECT_EQ(layout.Pad(), mPlayer->PadIndex());
    EXPECT_TRUE(layout.IsHeld(7));
    EXPECT_FALSE(layout.IsJustPressed(7)) << "pad 1's press is not this player's";

    mPlayer->SetupControlMap(1);
    mPlayer->ResetControlLayout(2);
    EXPECT_EQ(pads.Pad(0).scheme, 1);
    EXPECT_EQ(pads.Pad(0).resetMode, 2);
    EXPECT_EQ(pads.Pad(1).scheme, -1) << "the other pad's map is left alone";
}

// --- pad events ---

TEST_F(PlayerControlsTest, PadWordsPostOnlyForSubscribedActionsInTheirState) {
    // Each action is subscribed in one state only. Pressing 43 would also post a pressed word and
    // pressing 26 a triggered one if somebody listened, so the table shows that the subscription
    // decides between them.
    Subscribe(kPlayerEventActionTriggered + 43);
    Subscribe(kPlayerEventActionPressed + 26);
    Subscribe(kPlayerEventActionReleased + 14);
    struct sCase {
        const char* name;
        void (PlayerControlsTest::*input)(int32_t action);
        int32_t action;
        std::vector<uint32_t> words;
    };
    // The held rows are empty even for subscribed actions: the pressed word belongs to the frame
    // of the press, not to the time the button stays down.
    const sCase cases[] = {
        {"pressed 43", &PlayerControlsTest::PressButtons, 43, {kPlayerEventActionTriggered + 43}},
        {"pressed 26", &PlayerControlsTest::PressButtons, 26, {kPlayerEventActionPressed + 26}},
        {"released 14", &PlayerControlsTest::ReleaseButtons, 14, {kPlayerEventActionReleased + 14}},
        {"held 43", &PlayerControlsTest::HoldButtons, 43, {}},
        {"held 26", &PlayerControlsTest::HoldButtons, 26, {}},
        {"unsubscribed 5", &PlayerControlsTest::PressButtons, 5, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Actions stay on the scripted pad until they are cleared, so without this the press of
        // one case would post again in the next.
        ResetPad();
        (this->*c.input)(c.action);
        EXPECT_EQ(PostedWords(), c.words);
    }
}

// The triggered word of action 19 is the exception to the pad rule: it is taken from the HUD's
// marker flag. The press stays in place for both checks, so raising the flag is the one thing that
// changes between them.
TEST_F(PlayerControlsTest, TheMarkerActionsTriggeredWordFollowsTheHudMarkerFlag) {
    Subscribe(kPlayerEventActionTriggered + 19);
    PressButtons(19);
    EXPECT_TRUE(PostedWords().empty()) << "the pad's own state does not count";
    mHudScreen.markerFlagUp = true;
    EXPECT_EQ(PostedWords(), std::vector<uint32_t>{kPlayerEventActionTriggered + 19});
}

TEST_F(PlayerControlsTest, OnlyTheFirstMatchingGestureWordPosts) {
    for (uint8_t word = kPlayerEventGesture; word < kPlayerEventGesture + kGestureEventCount; ++word) Subscribe(word);
    // A swipe code counts first and gives the gesture word plus code minus 1: code 4 gives +3 and
    // code 5 gives +4. Without a swipe, a touch that began gives +4, and failing that a first tap
    // gives +5. All words are subscribed, so a second one posted by mistake would show up in the
    // list.
    struct sCase {
        cPlayer::sTouchGestures gestures;
        std::vector<uint32_t> words;
    };
    // Swipe code, began, first tap.
    const sCase cases[] = {
        {{0, false, false}, {}},
        {{1, true, true}, {kPlayerEventGesture}},
        {{4, false, true}, {kPlayerEventGesture + 3}},
        {{5, true, true}, {kPlayerEventGesture + 4}},
        {{0, true, true}, {kPlayerEventGesture + 4}},
        {{0, false, true}, {kPlayerEventGesture + 5}},
    };
    for (const sCase& c : cases) {
        const cPlayer::sTouchGestures& g = c.gestures;
        EXPECT_EQ(PostedWords(g), c.words) << int{g.swipe} << " " << g.began << " " << g.firstTap;
    }
}

TEST_F(PlayerControlsTest, NoPadWordPostsWhileTheRespawnSequenceRunsOrWithoutAListener) {
    PressButtons(3);
    EXPECT_TRUE(PostedWords().empty());
    EXPECT_EQ(mPlayer->Listener(), nullptr) << "posting makes no listener";

    // Subscribing makes the listener that the first half had to do without. The press from above
    // still stands and would post its word now, which leaves the respawn sequence as the reason
    // for the silence.
    Subscribe(kPlayerEventActionTriggered + 3);
    StartWasted(0);
    ASSERT_TRUE(mPlayer->IsRespawnSequenceRunning());
    EXPECT_TRUE(PostedWords().empty());
}

// --- the control step ---

TEST_F(PlayerControlsTest, TheControlStepTurnsTheContextIntoPlayerState) {
    sProcessContext context(3);
    context.attackRequest = 1;
    context.movementLock[1] = 1;
    // Read before the step, because the step stamps the start of the aim with the current frame
    // number. The second step below must still show this value.
    const uint32_t frame = mPlayer->FrameCounter();
    mPlayer->ProcessControls(context, kFixedOne);
    EXPECT_TRUE(mPlayer->IsAimHeld());
    EXPECT_EQ(mPlayer->AimStartFrame(), frame);
    EXPECT_FALSE(mPlayer->HasFreeMovement());
    EXPECT_NE(mPlayer->PedFlags() & cPed::kFlagAiming, 0u);

    // Still held a frame later: the start stays.
    mPlayer->ProcessEveryFrame();
    // This context asks for the attack again but carries no movement lock. Free movement is thus
    // expected to come back by itself: it follows the context of the step and is not remembered.
    sProcessContext next(3);
    next.attackRequest = 1;
    mPlayer->ProcessControls(next, kFixedOne);
    EXPECT_EQ(mPlayer->AimStartFrame(), frame);
    EXPECT_TRUE(mPlayer->HasFreeMovement());

    // Without controls the ped does not aim.
    mPlayer->SetControlsEnabled(false, 0, true);
    sProcessContext disabled(3);
    disabled.attackRequest = 1;
    mPlayer->ProcessControls(disabled, kFixedOne);
    EXPECT_EQ(mPlayer->PedFlags() & cPed::kFlagAiming, 0u);
}

// The attack action on foot, through the player's own task and control
// step, pulls the trigger of the gun in hand.
TEST_F(PlayerControlsTest, TheAttackActionOnFootFiresTheGunInHand) {
    constexpr int32_t kPistol = 5;
    constexpr int32_t kAmmo = 30;
    ASSERT_EQ(mPlayer->GiveWeapon(kPistol, kAmmo, true), 1);
    cWeaponInventory& weapons = mPlayer->GetWeaponInventory();
    ASSERT_EQ(weapons.GetCurrentWeaponType(), kPistol);
    // Asks the inventory anew at each call, so the checks below see the count as it stands then
    // and not a copy from the start.
    const auto ammo = [&] { return weapons.GetAmmoInSlot(weapons.CurrentMainSlot()); };
    // One frame of the player: his tasks fill the context from the pad, his
    // control step applies it, the every-frame step takes the shot.
    const auto frame = [&](bool attack) {
        // The button is set as held, not as just pressed: the shot comes from the attack being
        // down in this frame. The other branch has to clear the pad, or the attack would stay down
        // in the frames that follow.
        if (attack) HoldButtons(cPlayerOnFoot::kActionAttack);
        else ResetPad();
        sProcessContext context(3);
        mPlayer->ProcessTasks(context);
        mPlayer->ProcessControls(context, kFixedOne);
        mPlayer->ProcessEveryFrame();
    };
    // Ten frames without the attack show that drawing the gun or running the steps costs no round.
    // The ten after the shot do the same for a trigger that might stay pulled: the count goes from
    // 30 to 29 and stays there.
    for (int32_t i = 0; i < 10; ++i) frame(false);
    EXPECT_EQ(ammo(), kAmmo) << "no attack, no shot";
    EXPECT_FALSE(mPlayer->IsAiming());

    frame(true);
    EXPECT_TRUE(mPlayer->IsAiming());
    EXPECT_EQ(ammo(), kAmmo - 1) << "the press fires";
    for (int32_t i = 0; i < 10; ++i) frame(false);
    EXPECT_EQ(ammo(), kAmmo - 1) << "let go, it stops";

    // Without controls the attack does nothing.
    mPlayer->SetControlsEnabled(false, 0, true);
    frame(true);
    EXPECT_FALSE(mPlayer->IsAiming());
    EXPECT_EQ(ammo(), kAmmo - 1);
}

// An attack asked for while running or sprinting on foot is the running
// blow the on-foot task plays next; at a walk, without the attack, in a
// vehicle or without controls it is none, and it lasts only its frame.
TEST_F(PlayerControlsTest, AnAttackOnTheRunIsTheRunningBlow) {
    struct sCase {
        const char* name;
        uint8_t speedIndex;
        bool attack;
        bool inVehicle;
        bool controls;
        uint8_t moveState;
    };
    // The first two rows set the limit: speed index 2 and 3 give the running blow, 1 does not.
    // Each of the last three takes one condition away from the first row, so a failure names the
    // condition that is no longer checked.
    const sCase cases[] = {
        {"running", 2, true, false, true, cPlayer::sOnFootState::kMoveRunningBlow},
        {"sprinting", 3, true, false, true, cPlayer::sOnFootState::kMoveRunningBlow},
        {"walking", 1, true, false, true, cPlayer::sOnFootState::kMoveStill},
        {"running, no attack", 2, false, false, true, cPlayer::sOnFootState::kMoveStill},
        {"in a vehicle", 2, true, true, true, cPlayer::sOnFootState::kMoveStill},
        {"without controls", 2, true, false, false, cPlayer::sOnFootState::kMoveStill},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mPlayer->SetControlsEnabled(c.controls, 0, true);
        if (c.inVehicle) EnterVehicle(0);
        mPlayer->SetSpeedIndex(c.speedIndex);
        sProcessContext context(3);
        context.attackRequest = c.attack ? 1 : 0;
        mPlayer->ProcessControls(context, kFixedOne);
        EXPECT_EQ(mPlayer->OnFootState().moveState, c.moveState);
        // An empty context, with the speed left as it was. The running blow must fall back to
        // standing still here, otherwise one press would start the move again in later frames.
        sProcessContext next(3);
        mPlayer->ProcessControls(next, kFixedOne);
        EXPECT_EQ(mPlayer->OnFootState().moveState, cPlayer::sOnFootState::kMoveStill) << "one frame's";
        // The next case may be one on foot, so the player leaves the vehicle before the loop goes
        // on.
        if (c.inVehicle) mPlayer->SetVehicle(nullptr, false);
    }
}

// The player's moves as the sample data draws them: each kick plays for as
// long as its animation has frames.
class PlayerMovesTest : public PlayerControlsTest {
protected:
    // The sample's text form is converted to the binary table in memory. ASSERT ends the set-up
    // when the conversion fails, so no case runs without frames, on whose number the length of a
    // kick depends.
    void SetUp() override {
        PlayerControlsTest::SetUp();
        std::ifstream in(std::string(MVK_SAMPLE_PAK_SOURCES) + "/peds/ped-sprites.txt", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<uint8_t> table;
        std::string error;
        ASSERT_TRUE(ConvertPedSpriteText(text, table, &error)) << error;
        PedSpriteAnimations().SetData(table);
    }
    void TearDown() override {
        // The animations are shared by the whole program and outlive the fixture. They are emptied
        // here so that tests run afterwards do not find this table in place.
        PedSpriteAnimations().Clear();
        PlayerControlsTest::TearDown();
    }
};

// The kicks as he plays them: the on-foot task starts the move, the control
// step takes its animation onto his body and pulls the trigger of the attack
// held through it, and the fist's blow lands as the move's word. An attack
// on the run is a punch as it is asked for, then the roundhouse.
TEST_F(PlayerMovesTest, APlayersLandedKicksPostTheWordsOfTheirMoves) {
    struct sCase {
        const char* name;
        int32_t firstAction;
        uint8_t speedIndex;
        std::vector<uint32_t> words;
    };
    const sCase cases[] = {
        {"flying kick", cPlayerOnFoot::kActionSpecial, 0, {kPlayerEventBodyContact413}},
        {"roundhouse", cPlayerOnFoot::kActionAttack, 2, {kPlayerEventBodyContact, kPlayerEventBodyContact407}},
    };
    // The player faces north and the victim stands 3.0 units north of him, straight ahead. Both
    // are made alive and enabled before the first frame.
    mPlayer->SetForward({0, kFixedOne, 0});
    mPlayer->SetAlive();
    mPlayer->SetEnabled(true);
    auto* victim = Own(new cPunchBag);
    victim->SetPosition({mStart.x, mStart.y + Units(3.0), 0});
    victim->SetAlive();
    victim->SetEnabled(true);
    for (const uint8_t word : {kPlayerEventBodyContact413, kPlayerEventBodyContact407, kPlayerEventBodyContact}) {
        Subscribe(word);
    }
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mPads.ClearActions(0);
        mHandler->calls.clear();
        victim->blows = 0;
        // The task is made by hand and not given to the player's task list. It is its own root in
        // the context below, and so nothing but this task fills the record of a frame.
        auto* task = new cPlayerOnFoot();
        // The steps depend on each other: the task writes its wishes into the record, the control
        // step turns them into a move and a trigger, the every-frame step carries out the blow,
        // and the dispatch brings the word to the handler. Another order would delay or lose the
        // word.
        const auto frame = [&](std::initializer_list<int32_t> held) {
            mPads.HoldActions(0, held);
            sProcessContext record(3);
            sTaskContext context;
            context.ped = mPlayer;
            context.task = task;
            context.root = task;
            sTaskResult result;
            result.record = &record;
            task->Process(context, result);
            mPlayer->ProcessControls(record, kFixedOne);
            mPlayer->ProcessEveryFrame();
            DispatchEvents();
        };
        // The speed index tells the two cases apart: 2 makes the first attack one on the run, 0
        // leaves the special action to start its kick from standing.
        mPlayer->SetSpeedIndex(c.speedIndex);
        frame({c.firstAction});
        // The loop ends as soon as the expected number of words is in, which keeps a further blow
        // out of the list. The limit of 60 frames makes a kick that never lands fail in the
        // comparison below instead of running forever.
        for (int32_t i = 0; i < 60 && mHandler->calls.size() < c.words.size(); ++i) {
            frame({cPlayerOnFoot::kActionAttack});
        }
        EXPECT_EQ(mHandler->calls, c.words);
        // One blow for each word: 1 for the flying kick, 2 for the punch and roundhouse. A word
        // without a hit, or a hit without its word, breaks the match.
        EXPECT_EQ(victim->blows, static_cast<int32_t>(c.words.size()));
        // The attack let go, the fist cools down, and the move is over.
        for (int32_t i = 0; i < 30; ++i) frame({});
        // The task list does not know this task, so the test frees it with its chain. The dispatch
        // afterwards delivers what is still queued before the next case clears the list.
        iAITask::DeleteChain(task);
        DispatchEvents();
    }
}

// Input can be suppressed in two ways, by the player's lock or by the context. Both rounds run the
// same steps, and in each just one of the two is set.
TEST_F(PlayerControlsTest, InputBecomingSuppressedCancelsThePostedEventsOnce) {
    Subscribe(kPlayerEventActionTriggered + 1);
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "suppressed by the context");
        mPlayer->SetInputLocked(locked);
        PressButtons(1);
        // Posted but not dispatched: the event has to be waiting in the queue when the control
        // step runs, since the test is about taking it back.
        mPlayer->PostPadEvents();
        ASSERT_EQ(PostedEventCount(), 1u);
        sProcessContext context(3);
        context.suppressInput = locked ? 0 : 1;
        mPlayer->ProcessControls(context, kFixedOne);
        EXPECT_TRUE(mPlayer->IsInputSuppressed());
        EXPECT_EQ(PostedEventCount(), 0u);

        // Staying suppressed cancels nothing more.
        mPlayer->PostPadEvents();
        sProcessContext again(3);
        // The same cause goes on, so this step sees no change from free to suppressed. The event
        // posted just before it stays queued: the cancelling belongs to the change and not to the
        // state.
        again.suppressInput = context.suppressInput;
        mPlayer->ProcessControls(again, kFixedOne);
        EXPECT_EQ(PostedEventCount(), 1u);
        // Empties the queue of the event left by the second step. Otherwise the next round would
        // start with one too many and its count of 1 would fail.
        DispatchEvents();

        // A step with neither cause brings the player back to free input, so that the next round
        // has a change to react to.
        mPlayer->SetInputLocked(false);
        sProcessContext unlocked(3);
        mPlayer->ProcessControls(unlocked, kFixedOne);
        EXPECT_FALSE(mPlayer->IsInputSuppressed());
    }
}

TEST_F(PlayerControlsTest, TheIdleResetClearsTheIdleChoice) {
    uint16_t animation = 0;
    mPlayer->SelectIdleAnim(animation, true, true);
    ASSERT_EQ(mPlayer->IdleChoice(), 1);
    // The step without the reset comes first: it shows that the control step by itself leaves the
    // choice at 1, so the 0 at the end is due to idleReset.
    sProcessContext keep(3);
    mPlayer->ProcessControls(keep, kFixedOne);
    EXPECT_EQ(mPlayer->IdleChoice(), 1);
    sProcessContext reset(3);
    reset.idleReset = 1;
    mPlayer->ProcessControls(reset, kFixedOne);
    EXPECT_EQ(mPlayer->IdleChoice(), 0);
}

// --- camera modes ---

TEST_F(PlayerControlsTest, CameraModesOutsideOneToThreeOrWhileSwitchingIsOffAreDropped) {
    cPlacedCam* placed = PlaceCamera(mStart, kLookStraightDown);
    // The values lie on both sides of the valid range 1 to 3, with its direct neighbours 0 and 4
    // among them. The pointer comparison shows that the placed camera was neither replaced nor
    // rebuilt.
    for (const int32_t mode : {0, 4, -1, 13}) {
        mPlayer->SetCameraMode(mode);
        EXPECT_EQ(mPlayer->CamManager().GetCamera(), placed) << mode;
    }
    // The default mode is a valid one and works in the next test, so here the switch is what holds
    // it back.
    mPlayer->SetCameraSwitch(0);
    mPlayer->SetCameraMode(cPlayer::kCameraModeDefault);
    EXPECT_EQ(mPlayer->CamManager().GetCamera(), placed);
    // Dropped, not queued: switching back on changes nothing by itself.
    mPlayer->SetCameraSwitch(1);
    sProcessContext context(3);
    mPlayer->ProcessControls(context, kFixedOne);
    EXPECT_EQ(mPlayer->CamManager().GetCamera(), placed);

    // On foot without a followed ped the follow modes find nothing.
    mPlayer->SetCameraMode(cPlayer::kCameraModeFollowVehicle);
    EXPECT_EQ(mPlayer->CamManager().GetCamera(), placed);
}

TEST_F(PlayerControlsTest, TheDefaultModeMakesTheFollowCameraOnceAndAVehicleIsFollowed) {
    PlaceCamera(mStart, kLookStraightDown);
    mPlayer->SetCameraMode(cPlayer::kCameraModeDefault);
    // Kept to be compared by address: a second camera of the same type would pass a check of the
    // type alone.
    const cBaseCam* follow = mPlayer->CamManager().GetCamera();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->GetType(), CAM_TYPE_FOLLOW_PED);
    // The camera reports the mode already: nothing is rebuilt.
    mPlayer->SetCameraMode(cPlayer::kCameraModeDefault);
    EXPECT_EQ(mPlayer->CamManager().GetCamera(), follow);

    EnterVehicle(0);
    sProcessContext context(3);
    // This time the mode is asked for through the context, the way a task does it, and not by a
    // direct call. The control step has to pass it on.
    context.cameraRequest = cPlayer::kCameraModeFollowVehicle;
    mPlayer->ProcessControls(context, kFixedOne);
    ASSERT_NE(mPlayer->CamManager().GetCamera(), nullptr);
    EXPECT_EQ(mPlayer->CamManager().GetCamera()->GetType(), CAM_TYPE_IN_CAR);
    mPlayer->SetVehicle(nullptr, false);
}

// --- the tracked sector ---

TEST_F(PlayerControlsTest, TheTrackedSectorFollowsTheCamerasViewWithin32UnitsOfThePlayer) {
    const sSectorCell home = WorldToSector(mStart.x, mStart.y);
    // A sector that the grid does not hold counts as outside the window, the same as one that is
    // there but not marked. The checks for windows let go therefore work whether or not the sector
    // is still loaded.
    auto inWindow = [](sSectorCell cell) {
        const sSector* sector = SectorGrid().Sector(cell);
        return sector != nullptr && sector->inWindow != 0;
    };
    struct sCase {
        const char* name;
        sFixedVector camera;
        uint16_t pitch;
        int32_t columns;  // from home
        int32_t rows;
    };
    // The player stands at 25.0, 25.0 in a sector that ends at 50.0. Held at 32.0 to the east the
    // point is at 57.0, one column on. Held at 32.0 to the west and south it is at -7.0 on both
    // axes, one column and one row back. The level view starts at 15.0 and reaches 40.0, still at
    // home.
    const sCase cases[] = {
        {"straight down over the player", {mStart.x, mStart.y, Units(100.0)}, kLookStraightDown, 0, 0},
        // Looking down 100.0 units east of the player: held at 32.0 east,
        // in the next sector.
        {"far east", {mStart.x + Units(100.0), mStart.y, Units(100.0)}, kLookStraightDown, 1, 0},
        {"far south-west", {mStart.x - Units(60.0), mStart.y - Units(40.0), Units(50.0)}, kLookStraightDown, -1, -1},
        // Level, looking north: 25.0 ahead stays in the sector.
        {"level north", {mStart.x, mStart.y - Units(10.0), Units(5.0)}, 0, 0, 0},
    };
    // One placement in the home sector, which every window here covers: a
    // rebuild of the prop queue, which only a change of sector asks for,
    // queues it.
    const proptest::cScopedPropData props(1);
    sSector& homeSector = SectorGrid().LoadSectorNow(home.column, home.row);
    const proptest::sPlacement placement{0, 0, 0, 0, mStart.x, mStart.y, 0};
    std::vector<uint8_t> table = proptest::PlacementTable({&placement, 1});
    // The sector block stores a bare pointer into this table, so the vector has to stay alive and
    // unchanged during the loop. The block is set back to null before the vector goes out of
    // scope.
    homeSector.blocks[kSectorBlockProps] = table.data();
    homeSector.blockLengths[kSectorBlockProps] = static_cast<uint32_t>(table.size());
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A rebuild with full placement off leaves the queue empty, and turning it on again queues
        // nothing by itself. From a pending count of 0, the 1 found later can only come from a
        // rebuild made by the sector update.
        PropManager().SetFullPlacement(false);
        PropManager().RebuildPropQueue();
        PropManager().SetFullPlacement(true);
        ASSERT_EQ(PropManager().PendingCount(), 0);
        // Whether a case changes the sector depends on where the one before it ended, so the
        // expected count is worked out from this value: from far east to far south-west is a
        // change and queues the placement, the same sector twice is none.
        const sSectorCell before = mPlayer->TrackedSector();
        PlaceCamera(c.camera, c.pitch);
        mPlayer->UpdateCameraSector();
        const sSectorCell expected = MakeSectorCell(home.column + c.columns, home.row + c.rows);
        EXPECT_EQ(mPlayer->TrackedSector(), expected);
        EXPECT_EQ(PlayerWindowCell(0), expected);
        // The window is the tracked sector and its eight neighbours, three columns by three rows.
        for (int32_t dc = -1; dc <= 1; ++dc) {
            for (int32_t dr = -1; dr <= 1; ++dr) {
                EXPECT_TRUE(inWindow(MakeSectorCell(expected.column + dc, expected.row + dr))) << dc << "," << dr;
            }
        }
        // The prop manager hears of a change only.
        EXPECT_EQ(PropManager().PendingCount(), before == expected ? 0 : 1);
    }
    homeSector.blocks[kSectorBlockProps] = nullptr;
    homeSector.blockLengths[kSectorBlockProps] = 0;
    // The old windows are let go: the far east one's east column lies
    // outside the last.
    EXPECT_FALSE(inWindow(MakeSectorCell(home.column + 2, home.row)));

    // Copied out first, because mPlayer points to a destroyed player after the next line. With him
    // gone even the middle of his window must be released.
    const sSectorCell last = mPlayer->TrackedSector();
    DestroyPlayers();
    EXPECT_FALSE(inWindow(last));
    EXPECT_EQ(PlayerWindowCell(0), sSectorCell{});
}

// --- vehicle input ---

TEST_F(PlayerControlsTest, ThrottleSteeringAndButtonsAsThePadGivesThem) {
    // At 45 degrees the vehicle is well away from each compass axis, so grid steering stays out
    // and the steering in the record is the pad's own.
    EnterVehicle(kAngle(45.0));
    struct sCase {
        const char* name;
        std::vector<int32_t> held;
        int32_t throttle;
        int32_t steer;
        uint16_t wheel;
        uint8_t right;
        uint8_t left;
        int32_t lookBack;
        int32_t vertical;
    };
    // The wheel angle is unsigned, with 65536 to the turn: 4096 is 22.5 degrees one way, and 61440
    // is 65536 - 4096, the same angle the other way. Throttle and brake together cancel out to 0,
    // while of the two steering buttons minus wins.
    const sCase cases[] = {
        {"nothing", {}, 0, 0, 0, 0, 0, 0, 0},
        {"throttle", {26}, kFixedOne, 0, 0, 0, 0, 0, 0},
        {"brake", {27}, -kFixedOne, 0, 0, 0, 0, 0, 0},
        {"both", {26, 27}, 0, 0, 0, 0, 0, 0, 0},
        {"steer minus", {20}, 0, -kFixedOne, 61440, 0, 0, 0, 0},
        {"steer plus", {21}, 0, kFixedOne, 4096, 0, 0, 0, 0},
        {"steer minus first", {20, 21}, 0, -kFixedOne, 61440, 0, 0, 0, 0},
        {"turn right", {23}, 0, 0, 0, 1, 0, -kFixedOne, 0},
        {"turn left", {22}, 0, 0, 0, 0, 1, kFixedOne, 0},
        {"down", {33}, 0, 0, 0, 0, 0, 0, -kFixedOne},
        {"up", {34}, 0, 0, 0, 0, 0, 0, kFixedOne},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPad();
        for (const int32_t action : c.held) HoldButtons(action);
        // A new record for each case, so a field that the reading fails to write cannot pass on
        // the value of the case before.
        sPlayerVehicleControl record;
        int32_t idle = 0;
        mPlayer->ReadVehicleInput(record, idle);
        EXPECT_EQ(record.throttle, c.throttle);
        EXPECT_EQ(record.steer, c.steer);
        EXPECT_EQ(record.wheelAngle, c.wheel);
        EXPECT_EQ(record.turnRight, c.right);
        EXPECT_EQ(record.turnLeft, c.left);
        EXPECT_EQ(record.lookBack, c.lookBack);
        EXPECT_EQ(record.vertical, c.vertical);
        // Gas and brake together ask for the burnout.
        const bool both = c.held == std::vector<int32_t>{26, 27};
        EXPECT_EQ(record.launch, both ? 1 : 0);
    }

    // The horn is checked with its button held, action 31 with a fresh press. Both are down in the
    // same reading to show that they do not get in each other's way.
    ResetPad();
    HoldButtons(28);
    PressButtons(31);
    sPlayerVehicleControl record;
    int32_t idle = 0;
    mPlayer->ReadVehicleInput(record, idle);
    EXPECT_EQ(record.horn, 1);
    EXPECT_EQ(record.action31, 1);
}

TEST_F(PlayerControlsTest, WithTiltSteeringTheTiltSteersAndOnlySchemes4And10KeepTheButtons) {
    EnterVehicle(kAngle(45.0));
    struct sCase {
        const char* name;
        uint8_t tiltSteering;
        int32_t scheme;
        int32_t tiltX;
        int32_t tiltY;
        int32_t held;
        int32_t steer;
        uint8_t right;
        uint8_t left;
    };
    // The threshold is 0.15 of kFixedOne, 0.15 x 4096 = 614.4, so a tilt of 614 does nothing and
    // 615 steers fully. Tilt y goes to the steering, tilt x to the turn flags. A held value of -1
    // stands for no button, and the last row shows that large tilts count for nothing when the
    // setting is off.
    const sCase cases[] = {
        {"tilt y forward", 1, 0, 0, 615, -1, kFixedOne, 0, 0},
        {"tilt y at 0.15 does not steer", 1, 0, 0, 614, -1, 0, 0, 0},
        {"tilt y back", 1, 0, 0, -615, -1, -kFixedOne, 0, 0},
        {"tilt x right", 1, 0, 615, 0, -1, 0, 1, 0},
        {"tilt x left", 1, 0, -615, 0, -1, 0, 0, 1},
        {"buttons ignored under tilt", 1, 0, 0, 0, 21, 0, 0, 0},
        {"scheme 4 keeps buttons", 1, 4, 0, 0, 21, kFixedOne, 0, 0},
        {"scheme 10 keeps buttons", 1, 10, 0, 0, 23, 0, 1, 0},
        {"tilt unread while tilt steering is off", 0, 0, 2000, 2000, -1, 0, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the buttons and the tilt switch; the switch, both tilts and the scheme are then
        // set by the case, so no row depends on the one before it.
        ResetPad();
        mTilt.tiltSteering = c.tiltSteering != 0;
        mController.tiltX = c.tiltX;
        mController.tiltY = c.tiltY;
        mController.type = c.scheme;
        if (c.held >= 0) HoldButtons(c.held);
        sPlayerVehicleControl record;
        int32_t idle = 0;
        mPlayer->ReadVehicleInput(record, idle);
        EXPECT_EQ(record.steer, c.steer);
        EXPECT_EQ(record.turnRight, c.right);
        EXPECT_EQ(record.turnLeft, c.left);
    }
}

TEST_F(PlayerControlsTest, FramesWithoutSteeringCountUpToAHundredAndTwentySeven) {
    EnterVehicle(kAngle(45.0));
    sPlayerVehicleControl record;
    // Starts close to the limit: three readings without steering go 126, 127, 127, so the count
    // stops there and does not wrap. One reading with a steering button down sends it back to 0.
    int32_t idle = 125;
    mPlayer->ReadVehicleInput(record, idle);
    EXPECT_EQ(idle, 126);
    mPlayer->ReadVehicleInput(record, idle);
    mPlayer->ReadVehicleInput(record, idle);
    EXPECT_EQ(idle, 127);
    HoldButtons(20);
    mPlayer->ReadVehicleInput(record, idle);
    EXPECT_EQ(idle, 0);
}

TEST_F(PlayerControlsTest, ClearingTheInputLeavesNoTiltWhileTiltSteeringIsOff) {
    for (const uint8_t tilt : {0, 1}) {
        mTilt.tiltSteering = tilt != 0;
        // Filled with values other than 0, so that a cleared field and a kept one can be told
        // apart. The record is new in each round, and noTilt cannot carry over from the first to
        // the second.
        sPlayerVehicleControl record;
        record.throttle = kFixedOne;
        record.vertical = -kFixedOne;
        record.steer = kFixedOne;
        mPlayer->ClearVehicleInput(record);
        EXPECT_EQ(record.throttle, 0);
        EXPECT_EQ(record.vertical, 0);
        EXPECT_EQ(record.steer, kFixedOne) << "the steering is kept";
        EXPECT_EQ(record.noTilt, tilt == 0 ? 1 : 0);
    }
}

// --- grid steering ---

TEST_F(PlayerControlsTest, GridSteeringPullsTowardsTheFirstCompassAxisWithin18Degrees) {
    struct sCase {
        const char* name;
        double heading;  // degrees, clockwise from north
        bool axis;       // an axis is taken
        int32_t sign;    // of the steering output
        bool snapped;
    };
    // The sign leads back to the axis: past it clockwise steers minus, short of it plus. At 80
    // east lies 10 degrees ahead, giving plus; at 100 it lies 10 behind, giving minus. 17 is
    // inside the 18 degrees and 19.5 is not. Taking an axis and being set onto it are separate: 1
    // degree only steers, half a degree is set straight.
    const sCase cases[] = {
        {"10 east of north", 10.0, true, -1, false},
        {"10 west of north", -10.0, true, 1, false},
        // Within 18 degrees of north, so north is taken before east is
        // looked at.
        {"17 east of north", 17.0, true, -1, false},
        {"80: east", 80.0, true, 1, false},
        {"100: east", 100.0, true, -1, false},
        {"190: south", 190.0, true, -1, false},
        {"260: west", 260.0, true, 1, false},
        {"45: no axis", 45.0, false, 0, false},
        {"19.5 east of north: no axis", 19.5, false, 0, false},
        {"1 east of north: not yet set onto it", 1.0, true, -1, false},
        // On the axis there is nothing left to steer.
        {"half a degree: set onto the axis", 0.5, true, 0, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTestVehicle* vehicle = EnterVehicle(kAngle(c.heading));
        sPlayerVehicleControl record;
        int32_t idle = 0;
        mPlayer->ReadVehicleInput(record, idle);
        EXPECT_EQ(record.autoSteer, c.axis ? 1 : 0);
        // Reduced to -1, 0 or 1, as the table fixes the direction and not the strength. The line
        // below bounds the strength at a quarter of full steering, and the next test covers how it
        // grows.
        EXPECT_EQ(record.steer > 0 ? 1 : (record.steer < 0 ? -1 : 0), c.sign) << record.steer;
        EXPECT_LE(std::abs(record.steer), kFixedOne / 4);
        // Read after the input step, which may have turned the vehicle. In the cases not set onto
        // an axis the forward vector must still be that of the starting angle, so steering alone
        // does not move the vehicle.
        const sShortVector forward = vehicle->GetForward();
        if (c.snapped) {
            EXPECT_EQ(forward.x, 0);
            EXPECT_EQ(forward.y, kFixedOne);
            EXPECT_EQ(vehicle->GetRight().x, kFixedOne);
            EXPECT_EQ(vehicle->GetUp().z, kFixedOne);
        } else {
            EXPECT_EQ(forward.x, static_cast<int16_t>(FixedSin(kAngle(c.heading))));
        }
        mPlayer->SetVehicle(nullptr, false);
    }
}

TEST_F(PlayerControlsTest, FurtherOffTheAxisTheGridSteeringPullsHarder) {
    // Starts at 0, so the first heading has to give a positive value too. The headings are west of
    // north, where the pull is positive, and they stay inside the 18 degrees; each one must pull
    // harder than the last.
    int32_t last = 0;
    for (const double heading : {2.0, 6.0, 12.0, 17.0}) {
        EnterVehicle(kAngle(-heading));
        sPlayerVehicleControl record;
        int32_t idle = 0;
        mPlayer->ReadVehicleInput(record, idle);
        EXPECT_GT(record.steer, last) << heading;
        last = record.steer;
        mPlayer->SetVehicle(nullptr, false);
    }
}

TEST_F(PlayerControlsTest, GridSteeringNeverActsWhileReversingSteeringOrSwitchedOff) {
    struct sCase {
        const char* name;
        int32_t held;
        uint16_t category;
        bool gridFlag;
        bool snapLocked;
        int32_t idle;
        bool acts;
        bool snaps;
    };
    // Both effects are listed because they can part: with the snap locked the steering still acts,
    // but the vehicle is not turned. Elsewhere they come and go together. The held column is -1
    // for no button.
    const sCase cases[] = {
        {"rolling", -1, 1, true, false, 0, true, true},
        {"throttle", 26, 1, true, false, 0, true, true},
        {"reversing", 27, 1, true, false, 0, false, false},
        {"steering", 21, 1, true, false, 0, false, false},
        {"boat", -1, 2, true, false, 0, false, false},
        {"category 3", -1, 3, true, false, 0, false, false},
        {"category 4", -1, 4, true, false, 0, false, false},
        {"flag off", -1, 1, false, false, 0, false, false},
        {"negative idle count", -1, 1, true, false, -10, false, false},
        {"snap locked", -1, 1, true, true, 0, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPad();
        // Half a degree off north is close enough to be set onto the axis, so both effects can be
        // seen. The sine of that angle is about 36 in units of 4096, so a forward x of exactly 0
        // means that the vehicle was turned.
        cTestVehicle* vehicle = EnterVehicle(kAngle(0.5), c.category);
        vehicle->SetSnapLocked(c.snapLocked);
        if (!c.gridFlag) mPlayer->SetGridSteering(false);
        if (c.held >= 0) HoldButtons(c.held);
        sPlayerVehicleControl record;
        int32_t idle = c.idle;
        mPlayer->ReadVehicleInput(record, idle);
        EXPECT_EQ(record.autoSteer, c.acts ? 1 : 0);
        EXPECT_EQ(vehicle->GetForward().x == 0, c.snaps);
        // The flag belongs to the player, who is shared by the cases, and has to be put back; the
        // snap lock belongs to a vehicle that is not used again.
        mPlayer->SetGridSteering(true);
        mPlayer->SetVehicle(nullptr, false);
    }
}

// --- aiming ---

class PlayerAimTest : public PlayerControlsTest {
protected:
    void SetUp() override {
        PlayerControlsTest::SetUp();
        // The target is in the list of owned entities, so it outlives the test body. It is alive
        // but neither placed nor locked yet; a case does that through Lock.
        mTarget = Own(new cTestPed);
        mTarget->SetAlive();
        // The player looks north.
        mPlayer->SetHeading(0);
    }
    // Puts the target straight into the cone, past the search for one. The cases can thus lock a
    // target that is dead or out of sight and see what the aim makes of it.
    void Lock(const sFixedVector& at, int32_t heading) {
        mTarget->SetPosition(at);
        mTarget->SetHeading(heading);
        mPlayer->GetPlayerSensorCone().SetTarget(mTarget);
    }
    cEntity* Aim(sProcessContext& context) {
        // Starts as null, so a null result also covers an update that writes nothing.
        cEntity* target = nullptr;
        mPlayer->UpdateAim(context, target);
        return target;
    }
    // A living ped 3.0 units from the player, heading degrees off north.
    cTestPed* Place(int32_t heading) {
        // The unit vector of the heading times 3 gives the place: 30 degrees is 1.5 units east and
        // about 2.6 north of the player. A negative heading puts the ped on the west side.
        auto* ped = Own(new cTestPed);
        ped->SetAlive();
        ped->SetPosition({mStart.x + 3 * FixedSin(heading), mStart.y + 3 * FixedCos(heading), 0});
        return ped;
    }

    cTestPed* mTarget = nullptr;
};

TEST_F(PlayerAimTest, ALockedTargetCloserThanATenthGivesItsForwardVectorAsTheAim) {
    EnterVehicle(0);
    // The offset of 200 and -100 is about 224 long, or 0.055 units, well under the tenth. The
    // target faces east, so an aim of exactly east comes from its heading; the line from player to
    // target would point south-east.
    Lock({mStart.x + 200, mStart.y - 100, 0}, kQuarterTurn);
    sProcessContext context(3);
    EXPECT_EQ(Aim(context), mTarget);
    const sShortVector aim = mPlayer->GetAimDirection();
    EXPECT_EQ(aim.x, kFixedOne);
    EXPECT_EQ(aim.y, 0);
    EXPECT_EQ(aim.z, 0);
    EXPECT_FALSE(mPlayer->IsAimTracking()) << "cleared in a vehicle";
}

TEST_F(PlayerAimTest, ALockedTargetFartherAwayIsAimedAtAndTrackedAQuarterOfTheWayEachFrame) {
    // 3.0 units east: inside the cone's sure radius whatever the angle.
    Lock({mStart.x + Units(3.0), mStart.y, 0}, 0);
    sProcessContext context(3);
    EXPECT_EQ(Aim(context), mTarget);
    EXPECT_TRUE(mPlayer->IsAimTracking());
    // From north to east: a quarter of the way is 22.5 degrees.
    const sShortVector first = mPlayer->GetAimDirection();
    // A tolerance of 2 allows for rounding in the angle and in the sine table. The result after
    // the further frames is compared exactly, since the aim has to arrive on the target and not
    // just come near it.
    EXPECT_NEAR(first.x, FixedSin(kQuarterTurn / 4), 2);
    EXPECT_NEAR(first.y, FixedCos(kQuarterTurn / 4), 2);

    for (int32_t frame = 0; frame < 40; ++frame) {
        sProcessContext next(3);
        Aim(next);
    }
    EXPECT_EQ(mPlayer->GetAimDirection().x, kFixedOne);
    EXPECT_EQ(mPlayer->GetAimDirection().y, 0);
}

TEST_F(PlayerAimTest, WithoutAValidTargetTheAimIsTheAngleOrTheForwardVector) {
    // Nothing is locked and no angle is given, so the player's own heading, north, is what
    // remains.
    sProcessContext plain(3);
    EXPECT_EQ(Aim(plain), nullptr);
    EXPECT_EQ(mPlayer->GetAimDirection().y, kFixedOne);

    // The flag says that the angle counts. Its east differs from the player's north, so the two
    // sources cannot be mistaken for each other.
    sProcessContext angled(3);
    angled.aimHeadingValid = 1;
    angled.aimHeading = static_cast<int16_t>(kQuarterTurn);
    EXPECT_EQ(Aim(angled), nullptr);
    EXPECT_EQ(mPlayer->GetAimDirection().x, kFixedOne);

    // Beyond the player's sight, 40.0 units by default, the lock is no
    // longer valid; a script's longer sight keeps it.
    Lock({mStart.x, mStart.y + Units(60.0), 0}, 0);
    sProcessContext far(3);
    EXPECT_EQ(Aim(far), nullptr);
    EXPECT_EQ(mPlayer->GetAimDirection().y, kFixedOne);
    // 80 units of sight cover the 60.0 to the target. The target is locked again because the aim
    // before may have let it go, and the result should depend on the sight range alone.
    mPlayer->SetSightRange(80);
    Lock({mStart.x, mStart.y + Units(60.0), 0}, 0);
    sProcessContext farSighted(3);
    EXPECT_EQ(Aim(farSighted), mTarget);
    mPlayer->ResetSightRange();

    // Without may-acquire the lock is not used.
    Lock({mStart.x, mStart.y + Units(3.0), 0}, 0);
    // The target stands 3.0 units ahead, well within sight and so valid otherwise. Forbidding the
    // aim is what turns the result to null.
    sProcessContext forbidden(3);
    forbidden.aimForbid = 1;
    EXPECT_EQ(Aim(forbidden), nullptr);
}

TEST_F(PlayerAimTest, TheConeRunsWithItsSwitchRequestsOnlyWhenThePlayerMayAct) {
    // Two more peds 3.0 units away, 30 degrees to either side of the aim.
    auto* right = Place(kAngle(30.0));
    auto* left = Place(-kAngle(30.0));
    struct sCase {
        const char* name;
        bool controls;
        uint8_t forbid;
        uint8_t cycle;
        uint8_t right;
        uint8_t left;
        // A dead target shows whether the cone checked what it holds.
        bool targetDead;
        cEntity* expected;
    };
    // With cycle and both switches set the target goes to the right-hand ped, so cycling overrides
    // the switches. With both switches and no cycle it ends on the left one. In the last two rows
    // a dead target stays in the cone although requests are set: the cone did not run at all.
    const sCase cases[] = {
        {"plain", true, 0, 0, 0, 0, true, nullptr},
        {"cycle wins", true, 0, 1, 1, 1, false, right},
        {"right", true, 0, 0, 1, 0, false, right},
        {"left", true, 0, 0, 0, 1, false, left},
        {"both switches, left last", true, 0, 0, 1, 1, false, left},
        {"forbidden", true, 1, 1, 1, 1, true, mTarget},
        {"no controls", false, 0, 1, 0, 0, true, mTarget},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mPlayer->SetControlsEnabled(c.controls, 0, true);
        // The target is shared by the cases, so it has to be brought back to life after a row that
        // killed it.
        if (c.targetDead) mTarget->Kill();
        else mTarget->SetAlive();
        Lock({mStart.x, mStart.y + Units(3.0), 0}, 0);
        sProcessContext context(3);
        context.aimForbid = c.forbid;
        context.cycleTarget = c.cycle;
        context.switchTargetRight = c.right;
        context.switchTargetLeft = c.left;
        // The returned target is ignored: the check below looks into the cone itself, which may
        // hold a target that the aim does not use.
        Aim(context);
        EXPECT_EQ(mPlayer->GetPlayerSensorCone().GetTarget(), c.expected);
    }
}

TEST_F(PlayerAimTest, AcquisitionRunsWhenAskedUnlessAModeOrTheVehicleKeepsItOff) {
    // 60 degrees off the aim: inside the cone on foot and from a closed
    // vehicle alike.
    cTestPed* candidate = Place(kAngle(60.0));
    struct sCase {
        const char* name;
        bool inVehicleAiming;
        uint8_t modeValid;
        uint8_t mode;
        uint8_t insist;
        uint8_t forbid;
        bool acquires;
    };
    // Modes 1 and 2 and aiming from a vehicle hold the search back; insisting lifts that for mode
    // 2 and for the vehicle, while mode 3 needs no insisting. Forbidding the aim is stronger than
    // insisting, as the last row shows.
    const sCase cases[] = {
        {"on foot", false, 0, 0, 0, 0, true},
        {"mode 3", false, 1, 3, 0, 0, true},
        {"mode 1", false, 1, 1, 0, 0, false},
        {"mode 2 insisted", false, 1, 2, 1, 0, true},
        {"aiming from a vehicle", true, 0, 0, 0, 0, false},
        {"aiming from a vehicle, insisted", true, 0, 0, 1, 0, true},
        {"forbidden", false, 0, 0, 1, 1, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inVehicleAiming) {
            EnterVehicle(0);
            mPlayer->SetVehicleAimAllowed(true);
        }
        // Lock and cone both start empty, so a target found afterwards was acquired by this very
        // update.
        mPlayer->SetLockOnTarget(nullptr);
        mPlayer->GetPlayerSensorCone().SetTarget(nullptr);
        sProcessContext context(3);
        context.acquire = 1;
        context.aimModeValid = c.modeValid;
        context.aimMode = c.mode;
        context.aimInsist = c.insist;
        context.aimForbid = c.forbid;
        Aim(context);
        EXPECT_EQ(mPlayer->GetLockOnTarget(), c.acquires ? candidate : nullptr);

        // The second half asks for nothing but insists. Insisting lifts an obstacle to a search
        // that was asked for; it does not start one.
        mPlayer->SetLockOnTarget(nullptr);
        sProcessContext unasked(3);
        unasked.aimInsist = 1;
        Aim(unasked);
        EXPECT_EQ(mPlayer->GetLockOnTarget(), nullptr) << "not asked";
        mPlayer->SetVehicleAimAllowed(false);
        mPlayer->SetVehicle(nullptr, false);
    }
}

TEST_F(PlayerAimTest, AimingFromAVehicleWithoutATargetLooksAlongTheVehicleOrItsSeat) {
    // Declared before the vehicle is used and kept to the end of the test, since the loop switches
    // the model between its closed and open record.
    const vehicle_record_bytes::cLoadedVehicleRecords records(OpenAndClosedRecords());
    cTestVehicle* vehicle = EnterVehicle(kQuarterTurn);
    mPlayer->SetVehicleAimAllowed(true);
    for (const bool open : {true, false}) {
        vehicle->SetModel(open ? kOpenModel : kClosedModel);
        sProcessContext context(3);
        Aim(context);
        // The seat looks ahead too until the seats carry their directions.
        EXPECT_EQ(mPlayer->GetAimDirection().x, kFixedOne) << open;
        EXPECT_EQ(mPlayer->GetAimDirection().y, 0) << open;
    }
    mPlayer->SetVehicle(nullptr, false);
}

TEST_F(PlayerAimTest, FiringInADirectionPutsTheAimAndExtraSlotBack) {
    mPlayer->SetHeading(kQuarterTurn);
    // Aim and slot are read before the shot and compared afterwards, so the test holds whatever
    // weapon or aim the player starts with. The shot goes south, across his heading, so that a
    // direction left behind would show.
    const sShortVector aim = mPlayer->GetAimDirection();
    const uint8_t slot = mPlayer->GetWeaponInventory().CurrentExtraSlot();
    mPlayer->FireWeaponInDirection({0, -kFixedOne, 0}, 9);
    EXPECT_EQ(mPlayer->GetAimDirection().x, aim.x);
    EXPECT_EQ(mPlayer->GetAimDirection().y, aim.y);
    EXPECT_EQ(mPlayer->GetWeaponInventory().CurrentExtraSlot(), slot);
}

// --- lock-on marker ---

TEST_F(PlayerControlsTest, TheLockOnMarkerIsColouredByHealthAndSizedByTheTarget) {
    auto* ped = Own(new cTestPed);
    ped->SetAlive();
    auto* vehicle = Own(new cTestVehicle);
    // Definition 0 is 1.5 units across; class 1 takes damage from
    // collisions, class 0 none.
    const proptest::sDefinition wide{0xFFFF, 0, 1, {proptest::Box(0, 0, 0, 1.5, 1, 1)}};
    const proptest::cScopedPropData props({&wide, 1}, proptest::DefaultClasses());
    auto* prop = Own(new cDynamicProp(-1, 0, cDynamicProp::kNoSoundKind, 0));
    prop->SetPropClass(1);
    prop->SetDefinitionIndex(0);
    // A local camera that is only passed to the call. It is not set at the player's camera manager
    // and needs no handing over.
    cPlacedCam camera;
    camera.Place({0, 0, Units(30.0)}, kLookStraightDown, 0);

    struct sCase {
        const char* name;
        cEntity* target;
        int32_t health;  // -1: as built
        int32_t size;
        int32_t z;
        uint16_t colour;
        int32_t offset;
        int32_t pieceSize;
    };
    // Green is health x 31 / 128 and red is 31 less green: 64 gives 15 and 16, 0 gives 0 and 31. A
    // vehicle's 20 is halved to 10, giving 2 and 29. The size limit is 1.5 units, 6144: the prop
    // at exactly that keeps the 2.4 unit offset, 9830, and the vehicle at 6145 gets 3.0, 12288.
    // Nearer the camera, at 10.5 up, the pieces double from 2048 to 4096.
    const sCase cases[] = {
        // 127 x 31 / 128 = 30: red 1, green 30.
        {"full ped", ped, 127, 0, 0, 1 | (30 << 5), 9830, 2048},
        {"dead ped", ped, 0, 0, 0, 31, 9830, 2048},
        {"half ped, high up", ped, 64, 0, Units(10.5), 16 | (15 << 5), 9830, 4096},
        // Vehicle health runs to 255 and counts half.
        {"vehicle", vehicle, 255, 0, 0, 1 | (30 << 5), 9830, 2048},
        {"large vehicle", vehicle, 20, 6145, 0, 29 | (2 << 5), 12288, 2048},
        {"prop", prop, 64, 6144, 0, 16 | (15 << 5), 9830, 2048},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.target->SetPosition({mStart.x, mStart.y + Units(5.0), c.z});
        // The targets are shared by the rows and differ in how they take health and size. A ped's
        // size is not set, and a prop's comes from its definition, so there the size column is
        // just checked against the data.
        if (c.target == ped) ped->SetHealth(c.health);
        if (c.target == vehicle) {
            vehicle->SetHealth(static_cast<uint8_t>(c.health));
            vehicle->SetRadius(c.size);
        }
        if (c.target == prop) {
            prop->SetHealth(static_cast<int8_t>(c.health));
            ASSERT_EQ(PropManager().GetDefinitionShapeSize(0).x, c.size);
        }
        mPlayer->SetLockOnTarget(c.target);
        cPlayer::sLockOnMarker marker;
        ASSERT_TRUE(mPlayer->GetLockOnMarker(camera, marker));
        EXPECT_EQ(marker.colour, c.colour);
        EXPECT_EQ(marker.pieceSize, c.pieceSize);
        // Heading 0: the pieces lie north, east, south and west of the target.
        const sFixedVector centre = c.target->GetPosition();
        const sFixedVector expected[] = {{centre.x, centre.y + c.offset, c.z},
                                         {centre.x + c.offset, centre.y, c.z},
                                         {centre.x, centre.y - c.offset, c.z},
                                         {centre.x - c.offset, centre.y, c.z}};
        for (int32_t piece = 0; piece < cPlayer::kPieceCount; ++piece) {
            EXPECT_NEAR(marker.pieces[piece].x, expected[piece].x, 1) << piece;
            EXPECT_NEAR(marker.pieces[piece].y, expected[piece].y, 1) << piece;
            EXPECT_EQ(marker.pieces[piece].z, expected[piece].z) << piece;
        }
    }

    prop->SetPropClass(0);
    prop->SetHealth(0);
    mPlayer->SetLockOnTarget(prop);
    cPlayer::sLockOnMarker marker;
    ASSERT_TRUE(mPlayer->GetLockOnMarker(camera, marker));
    EXPECT_EQ(marker.colour, 1 | (30 << 5)) << "unbreakable props count as whole";
    // TearDown deletes the owned entities before the players, so the lock is dropped while its
    // target still exists.
    mPlayer->SetLockOnTarget(nullptr);
}

TEST_F(PlayerControlsTest, TheLockOnMarkerTurnsWithTheCamera) {
    auto* ped = Own(new cTestPed);
    ped->SetAlive();
    ped->SetPosition(mStart);
    mPlayer->SetLockOnTarget(ped);
    cPlacedCam camera;
    // A quarter turn moves the pieces on by one place: the first, which lies north at heading 0,
    // is now expected 9830 to the east with its y unchanged.
    camera.Place({0, 0, Units(30.0)}, kLookStraightDown, static_cast<uint16_t>(kQuarterTurn));
    cPlayer::sLockOnMarker marker;
    ASSERT_TRUE(mPlayer->GetLockOnMarker(camera, marker));
    EXPECT_EQ(marker.rotation, kQuarterTurn);
    EXPECT_NEAR(marker.pieces[0].x, mStart.x + 9830, 1);
    EXPECT_NEAR(marker.pieces[0].y, mStart.y, 1);
    mPlayer->SetLockOnTarget(nullptr);
}

TEST_F(PlayerControlsTest, NoLockOnMarkerInAVehicleDuringRespawnWithTheSniperRifleOrForOtherKinds) {
    cPlacedCam camera;
    camera.Place({0, 0, Units(30.0)}, kLookStraightDown, 0);
    cPlayer::sLockOnMarker marker;
    EXPECT_FALSE(mPlayer->GetLockOnMarker(camera, marker)) << "no target";

    // An entity of kind 19 is neither ped, vehicle nor prop. It can be locked all the same, but no
    // marker is drawn for it.
    auto* other = Own(new cTestEntity(19));
    mPlayer->SetLockOnTarget(other);
    EXPECT_FALSE(mPlayer->GetLockOnMarker(camera, marker)) << "an object";

    auto* ped = Own(new cTestPed);
    ped->SetAlive();
    mPlayer->SetLockOnTarget(ped);
    // The marker has to be there before an obstacle is tried, and again after the rifle is put
    // away. Without these checks a later false might be due to an obstacle from before.
    ASSERT_TRUE(mPlayer->GetLockOnMarker(camera, marker));

    constexpr int32_t kSniperRifle = 18;
    // Given without being taken in hand, so the selection in the next line is a step of its own.
    // Owning the rifle is not the obstacle, having it selected is.
    ASSERT_EQ(mPlayer->GiveWeapon(kSniperRifle, 10, false), 1);
    mPlayer->GetWeaponInventory().SelectWeapon(kSniperRifle);
    EXPECT_FALSE(mPlayer->GetLockOnMarker(camera, marker)) << "sniper rifle";
    mPlayer->GetWeaponInventory().SelectWeapon(cWeaponInventory::kFist);
    ASSERT_TRUE(mPlayer->GetLockOnMarker(camera, marker));

    EnterVehicle(0);
    EXPECT_FALSE(mPlayer->GetLockOnMarker(camera, marker)) << "in a vehicle";
    mPlayer->SetVehicle(nullptr, false);

    // Comes last because the test does not end the respawn sequence again. The vehicle has been
    // left by then, so it cannot be the reason for the missing marker.
    StartBusted(0);
    EXPECT_FALSE(mPlayer->GetLockOnMarker(camera, marker)) << "respawn sequence";
    mPlayer->SetLockOnTarget(nullptr);
}

// --- the vehicle the player sits in ---

TEST_F(PlayerControlsTest, AnAlarmedVehicleIsACrimeWhileThePoliceSeeAPlayerWhoIsNotWanted) {
    cTestVehicle* vehicle = EnterVehicle(0);
    struct sCase {
        const char* name;
        uint8_t alarm;
        int32_t level;
        bool seen;
        uint8_t state;
        bool crime;
    };
    // The first row meets all conditions: alarm on, no wanted level, seen, and crimes counted.
    // Each of the others fails just one of them.
    const sCase cases[] = {
        {"alarm", 1, 0, true, cWanted::kStateActive, true},
        {"no alarm", 0, 0, true, cWanted::kStateActive, false},
        {"unseen", 1, 0, false, cWanted::kStateActive, false},
        {"already wanted", 1, 2, true, cWanted::kStateActive, false},
        {"crimes ignored", 1, 0, true, cWanted::kStateIgnoring, false},
    };
    cWanted& wanted = mPlayer->Wanted();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The alarm is read from the vehicle's damage flash, so this is the call that sounds or
        // silences it.
        vehicle->SetDamageFlash(c.alarm);
        // The wanted state is made active before the level is set, and the case's own state
        // follows last. The level is then set under the same state in each case, also after a case
        // that ignored crimes.
        wanted.SetState(cWanted::kStateActive);
        wanted.SetLevel(c.level, false, true);
        wanted.SetState(c.state);
        const uint32_t before = wanted.Points();
        // The crime falls on one frame in eight.
        for (int32_t frame = 0; frame < 8; ++frame) {
            // Repeated in each frame, before the steps that look for a crime, so that the player
            // counts as seen on whichever of the eight frames that happens.
            if (c.seen) mPlayer->NoteCrimePosition(false);
            mPlayer->ProcessEveryFrame();
            mPlayer->Process();
        }
        // One point, lifted to the first level's 80.
        EXPECT_EQ(wanted.Points(), c.crime ? 80u : before);
    }
    wanted.SetState(cWanted::kStateActive);
    mPlayer->SetVehicle(nullptr, false);
}

TEST_F(PlayerControlsTest, AVehicleThatNeedsHotWiringStartsTheMiniGameOrDrivesOffWhenForbidden) {
    constexpr int32_t kNoApp = -1;
    constexpr int32_t kOtherApp = 20;
    struct sCase {
        const char* name;
        int32_t typeId;
        bool autoMiniGame;
        uint16_t infoFlags;
        bool open;
        int32_t app;
        bool switching;
        bool game;
        bool drivesOff;
    };
    // There are three outcomes, not two: the game starts, the vehicle drives off, or neither
    // happens, as for class 42 and with automatic games off. No row has both. The lock kind sits
    // in the top three bits of the info flags, hence the shift by 13: kind 4 forbids the game,
    // kind 3 does not.
    const sCase cases[] = {
        {"no app shown", 47, true, 0, false, kNoApp, false, true, false},
        {"the HUD shown", 47, true, 0, false, iCurrentScreen::kHudAppId, false, true, false},
        {"classes 41 to 43 never", 42, true, 0, false, kNoApp, false, false, false},
        {"no automatic mini-games", 47, false, 0, false, kNoApp, false, false, false},
        {"a lock of kind 4", 47, true, 4u << 13, false, kNoApp, false, false, true},
        {"another lock kind", 47, true, 3u << 13, false, kNoApp, false, true, false},
        {"an open vehicle", 47, true, 0, true, kNoApp, false, false, true},
        {"another app shown", 47, true, 0, false, kOtherApp, false, false, true},
        {"an app switch", 47, true, 0, false, kNoApp, true, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* vehicle = Own(new cTestVehicle(c.typeId));
        vehicle->SetPosition(mStart);
        vehicle->SetHeading(kQuarterTurn);
        // Record 0 is loaded anew for each row with that row's flags, and lasts until the end of
        // the round. The lock kind and the open flag share one word, so they are combined before
        // the cast to 16 bits.
        const vehicle_record_bytes::cLoadedVehicleRecords records(vehicle_record_bytes::cLoadedVehicleRecords::WithFlags(
            {static_cast<uint16_t>(c.infoFlags | (c.open ? vehicle_record_bytes::kOpenVehicleFlag : 0))}));
        vehicle->SetModel(0);
        mPlayer->SetVehicle(vehicle, false);
        // Clears the tasks left from the round before, so that the task found after the step was
        // started by it.
        mPlayer->GetTaskList()->AbortAll();
        // A vehicle taken without a crime: the default task is the plain
        // one, not the hot-wire task, which would do the hot-wiring itself.
        vehicle->SetFlagWord(cVehicle::kFlagNoWanted);
        vehicle->SetAlarmKind(1);
        vehicle->Mark();
        // Mini-game switch, shown app and app switch belong to doubles shared by the rows, so each
        // round sets all three.
        mSettings.autoMiniGame = c.autoMiniGame;
        mScreen.appId = c.app;
        mScreen.switching = c.switching;

        mPlayer->Process();
        const iAITask* task = mPlayer->GetActiveTaskList()->GetActiveTask();
        const bool game = task != nullptr && task->IsType(&cGenericPlayerMiniGameTask::kTypeTag);
        EXPECT_EQ(game, c.game);
        EXPECT_EQ(vehicle->DriveOffs(), c.drivesOff ? 1u : 0u);
        if (game) {
            EXPECT_EQ(task->GetAppId(), cPlayerInVehicleHotwire::kHotwireAppId);
            // The vehicle still needs hot-wiring, so a second step meets the same conditions. It
            // must leave the running game alone and not start it afresh.
            mPlayer->Process();
            EXPECT_EQ(mPlayer->GetActiveTaskList()->GetActiveTask(), task) << "the game under way is kept";
        }
        if (c.drivesOff) {
            // Backwards: the vehicle faces west.
            EXPECT_EQ(vehicle->DriveOffDirection().x, -vehicle->GetForward().x);
            EXPECT_EQ(vehicle->DriveOffDirection().y, -vehicle->GetForward().y);
        }
        mPlayer->SetVehicle(nullptr, false);
        mPlayer->GetTaskList()->AbortAll();
    }
}

TEST_F(PlayerControlsTest, TheDefaultTaskInAVehicleThatNeedsHotWiringIsTheHotWireTask) {
    struct sCase {
        const char* name;
        uint32_t flags;
        uint32_t hotwireLevel;  // the alarm kind
        bool armed;             // the alarm armed: the vehicle marked
        bool hotwire;
        bool owned;
    };
    // The hot-wire task needs three things at once: an alarm level other than 0, the alarm armed,
    // and a taking that counts as theft. Rows two to four each lack one of them. Ownership follows
    // another rule: the vehicle becomes the player's unless it is marked as no theft.
    const sCase cases[] = {
        {"needs hot-wiring", 0, 1, true, true, true},
        {"needs it but is no theft", cVehicle::kFlagNoWanted, 2, true, false, false},
        {"an armed alarm of no level", 0, 0, true, false, true},
        {"a level with its alarm not armed", 0, 3, false, false, true},
        {"ready to drive", 0, 0, false, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new vehicle for each row, as an armed alarm or an owner from the row before would
        // change the result.
        cTestVehicle* vehicle = EnterVehicle(0);
        vehicle->SetModel(33);
        vehicle->SetFlagWord(c.flags);
        vehicle->SetAlarmKind(c.hotwireLevel);
        if (c.armed) vehicle->Mark();
        mPlayer->GetTaskList()->AbortAll();
        mPlayer->GiveDefaultTask(true, false);
        const iAITask* task = mPlayer->GetActiveTaskList()->GetActiveTask();
        ASSERT_NE(task, nullptr);
        if (c.hotwire) {
            ASSERT_TRUE(task->IsType(&cPlayerInVehicleHotwire::kTypeTag));
            // The cast is allowed because the ASSERT above has confirmed the type. The task must
            // carry the model index of the vehicle, 33.
            EXPECT_EQ(static_cast<const cPlayerInVehicleHotwire*>(task)->ModelIndex(), 33);
        } else {
            EXPECT_TRUE(task->IsType(&cPlayerInVehicle::kTypeTag));
        }
        EXPECT_EQ(vehicle->GetOwner(), c.owned ? mPlayer : nullptr);
        mPlayer->SetVehicle(nullptr, false);
        mPlayer->GetTaskList()->AbortAll();
    }
}

TEST_F(PlayerControlsTest, TheTaskResetGivesThePlayersOwnTaskUnlessThePlayerIsAtItAlready) {
    enum eGiven { kNothing, kOnFoot, kGetIn, kIdle, kHotwire, kInVehicle, kExitCar };
    struct sCase {
        const char* name;
        bool seated;
        eGiven primary;
        eGiven override;
        const sTaskTypeTag* expected;  // the primary slot's task afterwards
        bool kept;                     // the primary slot's task is the one it held
    };
    // A task is kept when it is the player's own for his situation or takes him into or out of a
    // vehicle; idling is replaced. On foot with an override, the idle task on top is the one
    // judged, so even the walking task below it is replaced by a new one.
    const sCase cases[] = {
        {"on foot, nothing", false, kNothing, kNothing, &cPlayerOnFoot::kTypeTag, false},
        {"on foot, walking already", false, kOnFoot, kNothing, &cPlayerOnFoot::kTypeTag, true},
        {"on foot, idling", false, kIdle, kNothing, &cPlayerOnFoot::kTypeTag, false},
        {"on foot, an override counts first", false, kOnFoot, kIdle, &cPlayerOnFoot::kTypeTag, false},
        {"on foot, walking into a vehicle", false, kGetIn, kNothing, &cGetInVehiclePlayer::kTypeTag, true},
        {"seated, nothing", true, kNothing, kNothing, &cPlayerInVehicleHotwire::kTypeTag, false},
        {"seated, hot-wiring already", true, kHotwire, kNothing, &cPlayerInVehicleHotwire::kTypeTag, true},
        {"seated, driving already", true, kInVehicle, kNothing, &cPlayerInVehicle::kTypeTag, true},
        {"seated, getting out", true, kExitCar, kNothing, &cExitCar::kTypeTag, true},
        {"seated, idling", true, kIdle, kNothing, &cPlayerInVehicleHotwire::kTypeTag, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTestVehicle* vehicle = nullptr;
        // The vehicle is set up to need hot-wiring, so the default task in the seat is the
        // hot-wire task. That sets it apart from the plain driving task, which is kept in its own
        // row.
        if (c.seated) {
            vehicle = EnterVehicle(0);
            vehicle->SetModel(33);
            vehicle->SetAlarmKind(1);
            vehicle->Mark();
        }
        mPlayer->GetTaskList()->AbortAll();
        // Tasks are made only when their row needs them, and those given go to the player's task
        // list. The two that take the vehicle appear in seated rows, where it is not null.
        auto make = [&](eGiven given) -> iAITask* {
            switch (given) {
                case kNothing: return nullptr;
                case kOnFoot: return new cPlayerOnFoot();
                case kGetIn: return new cGetInVehiclePlayer(mPlayer, 1);
                case kIdle: return new cIdle(0);
                case kHotwire: return new cPlayerInVehicleHotwire(33);
                case kInVehicle: return new cPlayerInVehicle(0, vehicle);
                case kExitCar: return new cExitCar(vehicle, mPlayer, false, kTaskOptionsCommon, true);
            }
            return nullptr;
        };
        // Null when the row gives no task. Later it is compared with the slot's task by address
        // and not read through, since the reset may have freed it.
        iAITask* held = make(c.primary);
        if (held != nullptr) {
            ASSERT_TRUE(mPlayer->GiveTask(held, cTaskManager::kPrimarySlot, false));
        }
        if (iAITask* over = make(c.override)) {
            ASSERT_TRUE(mPlayer->GiveTask(over, cTaskManager::kOverrideSlot, false));
        }

        mPlayer->ResetTask();
        const iAITask* task = mPlayer->GetActiveTaskList()->GetActiveTask();
        ASSERT_NE(task, nullptr);
        EXPECT_TRUE(task->IsType(c.expected));
        EXPECT_EQ(task == held, c.kept);
        // The vehicle is claimed when the default task is given, so the rows that keep their task
        // say nothing about the owner.
        if (c.seated && !c.kept) {
            EXPECT_EQ(vehicle->GetOwner(), mPlayer) << "the vehicle is claimed";
        }
        mPlayer->SetVehicle(nullptr, false);
        mPlayer->GetTaskList()->AbortAll();
    }
}

TEST_F(PlayerControlsTest, TheInVehicleTaskDrivesByThePadWhileThePlayerMayAct) {
    cTestVehicle* vehicle = EnterVehicle(0);
    mPlayer->GetTaskList()->AbortAll();
    mPlayer->GiveDefaultTask(true, false);
    const iAITask* task = mPlayer->GetActiveTaskList()->GetActiveTask();
    ASSERT_NE(task, nullptr);
    // The vehicle has no alarm set, so the plain driving task is expected here and not the
    // hot-wire task. The cast below relies on it.
    ASSERT_TRUE(task->IsType(&cPlayerInVehicle::kTypeTag));
    EXPECT_EQ(static_cast<const cPlayerInVehicle*>(task)->Vehicle(), vehicle);

    struct sCase {
        const char* name;
        bool controls;
        bool locked;
        int32_t throttle;
        int32_t vertical;
        int32_t steer;
    };
    // The steering of a locked step is left as it was; only the throttle
    // and vertical input are cleared. With the controls off the task reads
    // nothing and the vehicle coasts.
    const sCase cases[] = {
        {"may act", true, false, kFixedOne, 0, -kFixedOne},
        {"controls off", false, false, -kFixedOne, kFixedOne, kFixedOne},
        {"input locked", true, true, 0, 0, kFixedOne},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mPlayer->SetControlsEnabled(c.controls, 0, true);
        mPlayer->SetInputLocked(c.locked);
        // A reference to the player's own record, not a copy: the values written here are what the
        // step finds, and the checks below read what it left. They differ from what the pad would
        // give, so an untouched field can be told from a written one.
        sPlayerVehicleControl& record = mPlayer->GetVehicleControlState();
        record.throttle = -kFixedOne;
        record.vertical = kFixedOne;
        record.steer = kFixedOne;
        ResetPad();
        // The buttons are the same in all three rows. The vehicle points straight north, where
        // grid steering could act, but it keeps out while a steering button is held.
        HoldButtons(26);  // throttle
        HoldButtons(20);  // steer minus
        mPlayer->Process();
        EXPECT_EQ(record.throttle, c.throttle);
        EXPECT_EQ(record.vertical, c.vertical);
        EXPECT_EQ(record.steer, c.steer);
    }
    mPlayer->SetControlsEnabled(true, 0, true);
    mPlayer->SetInputLocked(false);
    mPlayer->SetVehicle(nullptr, false);
}

TEST_F(PlayerControlsTest, InAnOpenVehicleThePlayerMayAlwaysAim) {
    const vehicle_record_bytes::cLoadedVehicleRecords records(OpenAndClosedRecords());
    mPlayer->SetVehicleAimAllowed(false);
    for (const bool open : {false, true}) {
        auto* vehicle = Own(new cTestVehicle);
        vehicle->SetPosition(mStart);
        vehicle->SetModel(open ? kOpenModel : kClosedModel);
        // The vehicle is set first and the entering reported after it. Aiming was not allowed
        // before the loop, so a mode of 1 at this point comes from the vehicle being open.
        mPlayer->SetVehicle(vehicle, true);
        mPlayer->OnEnterVehicle(*vehicle);
        EXPECT_EQ(mPlayer->VehicleAimMode(), open ? 1u : 0u) << open;
        mPlayer->SetVehicleAimAllowed(true);
        EXPECT_EQ(mPlayer->VehicleAimMode(), 1u) << open;
        // Taking the permission back returns a closed vehicle to 0, while an open one stays at 1.
        // In an open vehicle the permission makes no difference.
        mPlayer->SetVehicleAimAllowed(false);
        EXPECT_EQ(mPlayer->VehicleAimMode(), open ? 1u : 0u) << open;
        mPlayer->SetVehicle(nullptr, false);
    }
}

TEST_F(PlayerControlsTest, TakingAVehicleWithAScriptedPoliceLevelIsNoTheft) {
    auto* vehicle = Own(new cTestVehicle);
    vehicle->SetPretendCop(2);
    const uint32_t notices = mHudScreen.theftNotices;
    // A wanted player buys evasion with each vehicle taken.
    mPlayer->Wanted().SetLevel(3, false, false);
    // The police level set by the script makes this no theft: no notice to the HUD and no evasion
    // gained. Just the frame of the taking is recorded.
    mPlayer->OnVehicleTaken(*vehicle);
    EXPECT_EQ(mHudScreen.theftNotices, notices);
    EXPECT_EQ(mPlayer->Wanted().Evasion(), 0);
    EXPECT_EQ(mPlayer->LastVehicleTakenFrame(), mPlayer->FrameCounter()) << "the frame is stamped all the same";
    vehicle->SetPretendCop(0);
    // The same vehicle once more with the level back at 0, so the notice and the evasion can only
    // depend on that value.
    mPlayer->OnVehicleTaken(*vehicle);
    EXPECT_EQ(mHudScreen.theftNotices, notices + 1);
    EXPECT_EQ(mPlayer->Wanted().Evasion(), 1);
    // The vehicles taken are the takedowns the HUD's takedown display
    // counts: three pay off the third star, and it asks for the second's two.
    EXPECT_EQ(mPlayer->Wanted().GetTakedownsNeeded(), 3);
    // With the one counted above these make three takings, enough for the third star, and the
    // number needed drops from 3 to 2. The first call, with the police level set, did not count
    // towards it.
    mPlayer->OnVehicleTaken(*vehicle);
    mPlayer->OnVehicleTaken(*vehicle);
    EXPECT_EQ(mPlayer->Wanted().GetTakedownsNeeded(), 2);
    mPlayer->Wanted().SetLevel(0, false, true);
}

TEST_F(PlayerControlsTest, AVehicleBombIsBoundToThePlayersVehicleAndSelected) {
    // The refusal must also leave the inventory alone, so slot 9 is checked as well as the result.
    EXPECT_FALSE(mPlayer->GiveVehicleBomb()) << "on foot there is nothing to arm";
    EXPECT_EQ(mPlayer->GetWeaponInventory().GetWeaponTypeInSlot(9), cWeaponInventory::kNoWeapon);

    cTestVehicle* vehicle = EnterVehicle(0);
    ASSERT_TRUE(mPlayer->GiveVehicleBomb());
    const cWeaponInventory& inventory = mPlayer->GetWeaponInventory();
    ASSERT_EQ(inventory.GetWeaponTypeInSlot(9), cWeaponInventory::kVehicleBomb);
    // The type check above makes this cast valid: slot 9 holds a vehicle bomb. It must remember
    // the vehicle the player sat in when it was given.
    EXPECT_EQ(static_cast<const cVehicleBomb*>(inventory.GetWeaponInSlot(9))->GetBombVehicle(), vehicle);
    EXPECT_EQ(inventory.CurrentExtraSlot(), 9);
    mPlayer->SetVehicle(nullptr, false);
}

// A new life starts with a clean record: the wanted level goes to 0 and is
// heard as changed, but no crime was reported.
TEST_F(PlayerControlsTest, ARespawnClearsTheWantedLevelWithoutReportingACrime) {
    mPlayer->Wanted().SetLevel(3, false, false);
    ASSERT_EQ(mPlayer->GetWantedLevel(), 3);
    // Delivers what setting the level to 3 has posted. Since the subscription follows this, a word
    // from the preparation cannot be taken for one of the respawn.
    DispatchEvents();
    Subscribe(kPlayerEventCrimeReported);
    mHandler->calls.clear();
    mPlayer->RespawnAt(mStart, true);
    DispatchEvents();
    EXPECT_EQ(mPlayer->GetWantedLevel(), 0);
    EXPECT_TRUE(mHandler->calls.empty()) << "no crime-reported word";
}

// --- what the player tells the HUD ---

TEST_F(PlayerControlsTest, TheHudHearsOfTheCurrentPlayersRespawnAndVehicleTheft) {
    // Hidden first, so that finding it visible shows the respawn itself brought it back.
    mHudOverlay.visible = false;
    mPlayer->RespawnAt(mStart, true);
    EXPECT_TRUE(mHudOverlay.visible);

    const uint32_t notices = mHudScreen.theftNotices;
    auto* vehicle = Own(new cTestVehicle);
    mPlayer->OnVehicleTaken(*vehicle);
    EXPECT_EQ(mHudScreen.theftNotices, notices + 1);

    // Not the current player: the HUD is not told.
    PlayerTable().SetCurrentIndex(1);
    mHudOverlay.visible = false;
    // The player acts as before but sits at index 0 while the current index is 1. The theft
    // notices keep the count from the first half, and the overlay, hidden again above, stays
    // hidden.
    mPlayer->OnVehicleTaken(*vehicle);
    mPlayer->RespawnAt(mStart, true);
    EXPECT_EQ(mHudScreen.theftNotices, notices + 1);
    EXPECT_FALSE(mHudOverlay.visible);
    // The player table is reached through a global function, so the current index is put back for
    // whatever runs next.
    PlayerTable().SetCurrentIndex(0);
}

}  // namespace
