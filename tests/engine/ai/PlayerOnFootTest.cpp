// The player's task on foot driven by a scripted pad: entering a vehicle,
// the control lock, the idle animation, the target lock, the sniper view
// and buying at a vendor.

#include <gtest/gtest.h>

#include <vector>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/Animation.h"
#include "engine/ai/Idle.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/PlayerAsSniper.h"
#include "engine/ai/PlayerOnFoot.h"
#include "engine/ai/UseAttractor.h"
#include "engine/peds/Player.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/peds/TrafficAwareness.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/ScriptRequestDoubles.h"
#include "tests/engine/peds/PlayerInputDoubles.h"

namespace {

// A ped that records the damage handed to it instead of suffering it, so a blow can be counted
// without changing its life state. It does not start out alive: a test that needs a living target
// must call SetAlive itself, and one that needs a fallen ped simply leaves that out.
class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
    // The blows land here instead of in the ped's damage handling.
    void OnDamaged(const sDamageInfo& damage) override {
        ++hits;
        last = damage;
    }
    int32_t hits = 0;
    // Holds the latest blow only, so its fields mean something only after hits has been checked.
    sDamageInfo last{};
};

// Owns one player and one on-foot task and drives them frame by frame. Frame sets the held
// actions, steps the task and leaves the control record in mOut; the tests then read that record,
// the task's sub-task and the player's state. Nothing else in the world is stepped, so whatever
// another system would supply, such as the sensor cone's target, the move state or the ground
// flag, is set by hand before the frame that needs it.
class PlayerOnFootTest : public cEntityWorldTest {
protected:
    // The scripted pad and the controller answer the input.
    cPadInputDouble mPads;
    // Declared after the double it refers to. Members are destroyed in reverse order, so the
    // registration is gone before its double is.
    cSeamRegistration<iPadInput> mPadSeam{mPads};
    cControllerInputDouble mController;
    cSeamRegistration<iControllerInput> mControllerSeam{mController};

    // The base world comes first and the pool is initialised before a task is made. The player
    // stands at (2, 2), and the tests place things relative to that: a target at (2, 6) is 4 units
    // along +y.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->SetPosition({Units(2), Units(2), 0});
        mTask = new cPlayerOnFoot();
        ASSERT_NE(mTask, nullptr);
    }

    // Takes things down in the reverse order of SetUp. A test that swaps the task deletes the old
    // chain and stores a new one straight away, so exactly one live chain is left to delete here.
    void TearDown() override {
        iAITask::DeleteChain(mTask);
        DestroyPlayers();
        cEntityWorldTest::TearDown();
    }

    // Its state lasts across frames and across the cases of one test, which is why the price test
    // puts actionPressed and armed back by hand.
    cHelpBoxDouble mHelpBox;

    // One frame of the scripted pad: the actions held this frame (the edges
    // follow from the last frame's), then the task's step. The frame's
    // control record stays for the test to read.
    void Frame(std::initializer_list<int32_t> held = {}) {
        // The pad must advance before the task steps. A press is an action held now but not in the
        // previous call, so passing the same list twice gives one press followed by a hold.
        mPads.HoldActions(0, held);
        // A new record for each frame keeps an earlier request from lingering. A field that reads
        // 0 afterwards was not asked for in this frame.
        mOut = sProcessContext(3);
        sTaskContext context;
        context.ped = mPlayer;
        context.task = mTask;
        context.root = mTask;
        sTaskResult result;
        result.record = &mOut;
        mTask->Process(context, result);
        // The on-foot task is the root here and must outlast whatever its sub-tasks do, so this is
        // checked on every frame of every test.
        EXPECT_EQ(result.finished, 0);
        EXPECT_EQ(result.remove, 0);
    }

    // False when there is no sub-task as well as when there is one of another kind, so callers
    // need no null check of their own.
    bool SubTaskIs(const sTaskTypeTag& tag) const {
        return mTask->SubTask() != nullptr && mTask->SubTask()->IsType(&tag);
    }

    // Entry attempts started over the frames: each frame that ends with an
    // entry sub-task it did not begin with.
    int32_t EntriesOver(int32_t frames, std::initializer_list<int32_t> held) {
        int32_t started = 0;
        for (int32_t i = 0; i < frames; ++i) {
            // Taken before the step so that an attempt living on over several frames counts once.
            // A press frame that begins an entry gives 1, and later frames that carry the same
            // entry, or none, add 0.
            const iAITask* before = mTask->SubTask();
            Frame(held);
            if (SubTaskIs(cGetInVehiclePlayer::kTypeTag) && mTask->SubTask() != before) ++started;
        }
        return started;
    }

    cPlayer* mPlayer = nullptr;
    cPlayerOnFoot* mTask = nullptr;
    sProcessContext mOut{3};
};

// An entry follows the press, not the hold: a press starts one, 30 more held frames start none,
// and a release followed by a new press starts the second.
TEST_F(PlayerOnFootTest, AHeldEnterActionStartsOneAttemptUntilReleasedAndPressedAgain) {
    cTouchControlsDouble controls;
    cSeamRegistration<iTouchControls> seam(controls);
    EXPECT_EQ(EntriesOver(1, {cPlayerOnFoot::kActionEnter}), 1);
    // No vehicle in reach: the enter button is off.
    EXPECT_EQ(controls.shown[kTouchControlEnterVehicle], 0);
    // The attempt ends (there is no vehicle); holding on starts none.
    EXPECT_EQ(EntriesOver(30, {cPlayerOnFoot::kActionEnter}), 0);
    // By now the action has been held for 31 frames in a row (1 + 30), and the count must have
    // reached the threshold. A single frame without the action brings it back to 0.
    EXPECT_GE(mTask->EnterHoldCount(), cPlayerOnFoot::kEnterHoldFrames);
    EXPECT_EQ(EntriesOver(1, {}), 0);
    EXPECT_EQ(mTask->EnterHoldCount(), 0);
    EXPECT_EQ(EntriesOver(1, {cPlayerOnFoot::kActionEnter}), 1);
}

// The request is made once and then withheld until a sub-task has run and ended. Asking every
// frame would show up as a nonzero cameraRequest on the second frame.
TEST_F(PlayerOnFootTest, TheOnFootViewIsAskedForOnceAndAgainAfterASubTaskFinished) {
    Frame();
    EXPECT_EQ(mOut.cameraRequest, cPlayerOnFoot::kOnFootViewMode);
    Frame();
    EXPECT_EQ(mOut.cameraRequest, 0);
    Frame({cPlayerOnFoot::kActionEnter});
    ASSERT_TRUE(SubTaskIs(cGetInVehiclePlayer::kTypeTag));
    // The attempt finishes (no vehicle) and asks for the view itself; the
    // next frame without a sub-task asks again.
    Frame({cPlayerOnFoot::kActionEnter});
    EXPECT_EQ(mTask->SubTask(), nullptr);
    // The action stays held on purpose: a hold starts no new entry, so this frame runs without a
    // sub-task and the request can be seen.
    Frame({cPlayerOnFoot::kActionEnter});
    EXPECT_EQ(mOut.cameraRequest, cPlayerOnFoot::kOnFootViewMode);
}

// The lock ends the running entry but remembers it. The player need not press again, because the
// pending flag stands in for the press once the controls are back.
TEST_F(PlayerOnFootTest, AControlLockAbortsTheEntryAndANewOneStartsWhenControlsReturn) {
    ASSERT_EQ(EntriesOver(1, {cPlayerOnFoot::kActionEnter}), 1);
    mPlayer->SetControlsEnabled(false, 0, true);
    Frame({});
    EXPECT_EQ(mTask->SubTask(), nullptr);
    EXPECT_TRUE(mTask->IsReEnterPending());
    // Still locked, so the pending entry has to wait instead of being retried on every frame.
    Frame({});
    EXPECT_EQ(mTask->SubTask(), nullptr);
    mPlayer->SetControlsEnabled(true, 0, true);
    // The action is no longer held: the pending attempt starts by itself.
    EXPECT_EQ(EntriesOver(1, {}), 1);
    // Starting the new attempt uses up the flag, so one lock leads to one retry.
    EXPECT_FALSE(mTask->IsReEnterPending());
}

TEST_F(PlayerOnFootTest, TheIdleAnimationStartsAfter150QuietFramesAndStopsWhenAnActionIsHeld) {
    // Each action gets a full run of its own, since each of them must both end a running idle
    // animation and keep a new one from starting.
    for (const int32_t action : {cPlayerOnFoot::kActionSprint, cPlayerOnFoot::kActionJump,
                                 cPlayerOnFoot::kActionAttack, 36, 38, 39, 40, 41}) {
        SCOPED_TRACE(action);
        // A new task starts the quiet count from 0, and clearing the pad drops the action still
        // held at the end of the previous round. Without both, the 150 frames below would not be
        // exact.
        iAITask::DeleteChain(mTask);
        mTask = new cPlayerOnFoot();
        mPads.ClearActions(0);
        // Pins the boundary: after 150 quiet frames there is still no sub-task, and the 151st
        // starts the animation.
        for (int32_t i = 0; i < 150; ++i) Frame();
        EXPECT_EQ(mTask->SubTask(), nullptr);
        Frame();
        ASSERT_TRUE(SubTaskIs(cIdle::kTypeTag));
        Frame();
        EXPECT_TRUE(SubTaskIs(cIdle::kTypeTag));
        Frame({action});
        EXPECT_EQ(mTask->SubTask(), nullptr);
        // Released, the count starts again from 0.
        Frame();
        while (mTask->SubTask() != nullptr) Frame();
        // 200 frames are more than the 150 that would suffice without input. The loop stops as
        // soon as an idle animation appears, so it is still there for the check below to catch.
        for (int32_t i = 0; i < 200 && !SubTaskIs(cIdle::kTypeTag); ++i) Frame({action});
        EXPECT_EQ(mTask->SubTask(), nullptr) << "never idles while held";
    }
}

TEST_F(PlayerOnFootTest, TheStickKeepsTheIdleAnimationAway) {
    mController.inUse = true;
    mController.leftStickX = 2048;
    // Twice the quiet time, so a deflected stick must hold the count back rather than merely delay
    // it.
    for (int32_t i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(mTask->SubTask(), nullptr);
    mController.leftStickX = 0;
    // The count begins only once the stick is centred, so it takes the full 151 frames again.
    // Deflecting it afterwards ends the animation within one frame.
    for (int32_t i = 0; i < 151; ++i) Frame();
    ASSERT_TRUE(SubTaskIs(cIdle::kTypeTag));
    mController.leftStickX = 2048;
    Frame();
    EXPECT_EQ(mTask->SubTask(), nullptr);
}

// Sprint pressed on the same frame as the attack vetoes the lock and sets noLock in the record,
// even with a living target in the cone.
TEST_F(PlayerOnFootTest, AttackAndSprintPressedTogetherNeverStartALock) {
    cTestPed target;
    target.SetAlive();
    target.SetPosition({Units(2), Units(6), 0});
    mPlayer->GetPlayerSensorCone().SetTarget(&target);
    // Makes sure a target is there to be locked, so the missing lock below can only come from the
    // two buttons.
    ASSERT_TRUE(mPlayer->GetSensorCone().HasTarget());

    Frame({cPlayerOnFoot::kActionAttack, cPlayerOnFoot::kActionSprint});
    EXPECT_EQ(mOut.noLock, 1);
    EXPECT_EQ(mTask->LockState(), cPlayerOnFoot::kLockNone);
    EXPECT_EQ(mPlayer->GetLockOnTarget(), nullptr);

    // Attack alone, pressed on its own frame, locks on.
    Frame({});
    // Set again so that the lock below does not depend on what the earlier frames did to the cone.
    // The empty frame before it matters too: it releases the attack, which makes the next one a
    // new press.
    mPlayer->GetPlayerSensorCone().SetTarget(&target);
    Frame({cPlayerOnFoot::kActionAttack});
    EXPECT_EQ(mTask->LockState(), cPlayerOnFoot::kLockLiving);
    EXPECT_EQ(mOut.lockState, cPlayerOnFoot::kLockLiving);
    EXPECT_EQ(mPlayer->GetLockOnTarget(), &target);
    // Let go of the attack and the lock goes.
    Frame({});
    EXPECT_EQ(mTask->LockState(), cPlayerOnFoot::kLockNone);
    EXPECT_EQ(mPlayer->GetLockOnTarget(), nullptr);
}

// Two ways out of a lock. Losing the target with the attack still held turns the body to the last
// aim; letting go of the attack leaves the body as it was.
TEST_F(PlayerOnFootTest, ALockThatLosesItsTargetTurnsTheBodyLevelToTheLastAim) {
    struct sCase {
        const char* name;
        bool keepAttack;
        bool turns;
    };
    const sCase cases[] = {
        {"the target leaves the cone while the attack is held: released", true, true},
        {"the attack is let go: the lock just ends", false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        iAITask::DeleteChain(mTask);
        mTask = new cPlayerOnFoot();
        // Needed for each case, since the turning case leaves the body facing along x.
        mPlayer->SetForward({0, 4096, 0});
        cTestPed target;
        target.SetAlive();
        target.SetPosition({Units(2), Units(6), 0});
        mPlayer->GetPlayerSensorCone().SetTarget(&target);
        Frame({cPlayerOnFoot::kActionAttack});
        ASSERT_EQ(mTask->LockState(), cPlayerOnFoot::kLockLiving);

        // The last aim points along x and up.
        mPlayer->SetAimDirection({3900, 0, 1250});
        // The cone is emptied in both cases, so the attack button alone decides whether the body
        // turns.
        mPlayer->GetPlayerSensorCone().SetTarget(nullptr);
        ASSERT_FALSE(mPlayer->GetSensorCone().HasTarget());
        if (c.keepAttack) {
            Frame({cPlayerOnFoot::kActionAttack});
        } else {
            Frame({});
        }
        EXPECT_EQ(mTask->LockState(), cPlayerOnFoot::kLockNone);
        EXPECT_EQ(mPlayer->GetLockOnTarget(), nullptr);
        const sShortVector forward = mPlayer->GetForward();
        if (c.turns) {
            // The aim (3900, 0, 1250) has a length of about 4096. With z dropped, only 3900 along
            // x is left, and scaling that back to full length gives (4096, 0, 0); the tolerance of
            // 2 allows for fixed-point rounding.
            EXPECT_NEAR(forward.x, 4096, 2);
            EXPECT_EQ(forward.y, 0);
            EXPECT_EQ(forward.z, 0) << "the body stays upright";
            EXPECT_EQ(mPlayer->GetUp().z, 4096);
        } else {
            EXPECT_EQ(forward.x, 0);
            EXPECT_EQ(forward.y, 4096);
        }
    }
}

// A target that is not alive never becomes the player's lock target. The lock goes through a
// one-frame release state and is gone on the next frame, although the attack is still held.
TEST_F(PlayerOnFootTest, ALockByAttackOnATargetThatDiedIsReleasedTheNextFrame) {
    cTestPed target;
    target.SetPosition({Units(2), Units(6), 0});
    ASSERT_FALSE(target.IsAlive());
    mPlayer->GetPlayerSensorCone().SetTarget(&target);
    Frame({cPlayerOnFoot::kActionAttack});
    EXPECT_EQ(mTask->LockState(), cPlayerOnFoot::kLockReleaseNext);
    EXPECT_EQ(mPlayer->GetLockOnTarget(), nullptr);
    Frame({cPlayerOnFoot::kActionAttack});
    EXPECT_EQ(mTask->LockState(), cPlayerOnFoot::kLockNone);
}

// The cycle buttons and a tap of the target button, pressed while a lock
// holds, move the player's aim to another target once his aim step runs
// on the frame's record.
TEST_F(PlayerOnFootTest, TheCycleButtonsAndATargetTapSwitchTheTargetThroughThePlayersAim) {
    // A full turn is 65536, so a twelfth is 5461 after the integer division, just under 30
    // degrees.
    constexpr int32_t kThirtyDegrees = 65536 / 12;
    const sFixedVector at = mPlayer->GetPosition();
    // Puts a living ped 3 units from the player. Heading 0 is straight along +y and positive
    // headings lean towards +x, so the right one stands at about (1.5, 2.6) from him and the left
    // one mirrors it.
    auto place = [&](cTestPed& ped, int32_t heading) {
        ped.SetAlive();
        ped.SetPosition({at.x + 3 * FixedSin(heading), at.y + 3 * FixedCos(heading), 0});
    };
    cTestPed ahead;
    cTestPed right;
    cTestPed left;
    place(ahead, 0);
    place(right, kThirtyDegrees);
    place(left, -kThirtyDegrees);
    const int32_t attack = cPlayerOnFoot::kActionAttack;
    const int32_t target = cPlayerOnFoot::kActionTarget;
    struct sCase {
        const char* name;
        // The frame after the target button went down (the attack held
        // throughout): the target button still held, and the cycle button
        // pressed with it (-1 none).
        bool targetHeld;
        int32_t cycleButton;
        cTestPed* expected;
    };
    const sCase cases[] = {
        {"the second cycle button: the next to the right", true, cPlayerOnFoot::kActionCycleB, &right},
        {"the first cycle button: the next to the left", true, cPlayerOnFoot::kActionCycleA, &left},
        {"a tap of the target button: the cycle, right first", false, -1, &right},
        {"the target button held on: no switch", true, -1, &ahead},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        iAITask::DeleteChain(mTask);
        mTask = new cPlayerOnFoot();
        // The case before may have left another ped as the cone's target, so the heading and the
        // target are both put back.
        mPlayer->SetHeading(0);
        mPlayer->GetPlayerSensorCone().SetTarget(&ahead);
        // Releases the buttons held at the end of the previous case. Without this frame the attack
        // below would be a hold, not a press, and would not lock.
        Frame({});
        Frame({attack});
        ASSERT_EQ(mTask->LockState(), cPlayerOnFoot::kLockLiving);
        Frame({attack, target});
        // The target button went down one frame earlier. A tap means it is up again in this frame,
        // and that alone separates the third case, which switches, from the fourth, which does
        // not.
        if (c.cycleButton >= 0) Frame({attack, target, c.cycleButton});
        else if (c.targetHeld) Frame({attack, target});
        else Frame({attack});
        // Only an output slot for the call; the result is read from the sensor cone.
        cEntity* aimed = nullptr;
        mPlayer->UpdateAim(mOut, aimed);
        EXPECT_EQ(mPlayer->GetPlayerSensorCone().GetTarget(), c.expected);
    }
}

// Choosing the weapon is enough: no button is pressed and no quiet time is needed. Unlike a
// vehicle entry, this sub-task is not aborted by a control lock.
TEST_F(PlayerOnFootTest, TheSniperRifleStartsTheSniperViewAtOnce) {
    mPlayer->GetWeaponInventory().GiveWeapon(cPlayerOnFoot::kWeaponSniperRifle, 10);
    mPlayer->GetWeaponInventory().SelectWeapon(cPlayerOnFoot::kWeaponSniperRifle);
    ASSERT_EQ(GetPedWeaponType(*mPlayer), cPlayerOnFoot::kWeaponSniperRifle);
    Frame();
    EXPECT_TRUE(SubTaskIs(cPlayerAsSniper::kTypeTag));
    // The view survives a control lock.
    mPlayer->SetControlsEnabled(false, 0, true);
    Frame();
    EXPECT_TRUE(SubTaskIs(cPlayerAsSniper::kTypeTag));
}

// Covers the way back over two frames: the view ends and the follow camera returns in the frame
// after the weapon change, and the on-foot view request comes one frame later, when no sub-task is
// left.
TEST_F(PlayerOnFootTest, AnotherWeaponEndsTheSniperViewTheNextFrameWithTheFollowCameraBack) {
    // The scope is a model instance.
    CreateModelPool();
    mPlayer->CamManager().CreateDefaultCamera(mPlayer);
    // Reports the absence of a camera as a type, so a missing camera fails the comparison instead
    // of dereferencing null.
    const auto cameraType = [this] {
        const cBaseCam* camera = mPlayer->CamManager().GetCamera();
        return camera != nullptr ? camera->GetType() : CAM_TYPE_NONE;
    };
    mPlayer->GetWeaponInventory().GiveWeapon(cPlayerOnFoot::kWeaponSniperRifle, 10);
    mPlayer->GetWeaponInventory().SelectWeapon(cPlayerOnFoot::kWeaponSniperRifle);
    // This frame only creates the sub-task. Its own first step, which changes the camera, comes
    // with the next frame.
    Frame();
    ASSERT_TRUE(SubTaskIs(cPlayerAsSniper::kTypeTag));
    // The view's first step brings the scope up.
    Frame();
    EXPECT_EQ(cameraType(), CAM_TYPE_SNIPER);

    mPlayer->GetWeaponInventory().SelectWeapon(cWeaponInventory::kFist);
    Frame();
    EXPECT_EQ(mTask->SubTask(), nullptr);
    EXPECT_EQ(cameraType(), CAM_TYPE_FOLLOW_PED);
    Frame();
    EXPECT_EQ(mOut.cameraRequest, cPlayerOnFoot::kOnFootViewMode) << "the on-foot view is asked for again";
}

// Both conditions hold on the same first frame, the press and the rifle in hand, so this fixes
// which of the two the task looks at first.
TEST_F(PlayerOnFootTest, AnEntryComesBeforeTheSniperView) {
    mPlayer->GetWeaponInventory().GiveWeapon(cPlayerOnFoot::kWeaponSniperRifle, 10);
    mPlayer->GetWeaponInventory().SelectWeapon(cPlayerOnFoot::kWeaponSniperRifle);
    Frame({cPlayerOnFoot::kActionEnter});
    EXPECT_TRUE(SubTaskIs(cGetInVehiclePlayer::kTypeTag));
}

TEST_F(PlayerOnFootTest, AJumpPressedOnTheGroundDives) {
    // The flag is added to the ones already set, so the player's other states survive.
    mPlayer->SetPedFlags(mPlayer->PedFlags() | cPed::kFlagOnGround);
    Frame({cPlayerOnFoot::kActionJump});
    // An ASSERT and not an EXPECT, because the cast below is valid only for this kind of sub-task.
    ASSERT_TRUE(SubTaskIs(cAnimation::kTypeTag));
    const auto* dive = static_cast<const cAnimation*>(mTask->SubTask());
    EXPECT_EQ(dive->Kind(), 11);
    EXPECT_EQ(dive->Strength(), 30);
    EXPECT_EQ(mOut.jumpRequest, 1);
}

// Two separate reasons for no dive: first the second ground byte blocks a real press, then, with
// that byte cleared, the jump is merely held over from the frame before.
TEST_F(PlayerOnFootTest, TheSecondGroundByteOrAHeldJumpStartsNoDive) {
    mPlayer->SetPedFlags(mPlayer->PedFlags() | cPed::kFlagOnGround);
    mPlayer->OnFootState().secondGround = 1;
    Frame({cPlayerOnFoot::kActionJump});
    EXPECT_EQ(mTask->SubTask(), nullptr);
    mPlayer->OnFootState().secondGround = 0;
    Frame({cPlayerOnFoot::kActionJump});
    EXPECT_EQ(mTask->SubTask(), nullptr) << "held from the frame before";
}

// The speed limit is strict. In 4096ths, -0x2000 is exactly 2.0 downwards and does not count,
// while -0x2001, one step faster, does; without the fall check even 4.0 starts nothing.
TEST_F(PlayerOnFootTest, AFastFallStartsTheFallAnimation) {
    struct sCase {
        const char* name;
        bool fallCheck;
        int32_t vz;
        bool falls;
    } cases[] = {
        {"checked, faster than 2.0", true, -0x2001, true},
        {"checked, at 2.0", true, -0x2000, false},
        {"not checked", false, -0x4000, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        iAITask::DeleteChain(mTask);
        mTask = new cPlayerOnFoot();
        // Only the ground bit is cleared. All cases run off the ground, so the fall check and the
        // speed alone decide.
        mPlayer->SetPedFlags(mPlayer->PedFlags() & ~cPed::kFlagOnGround);
        mPlayer->OnFootState().fallCheck = c.fallCheck ? 1 : 0;
        mPlayer->SetVelocity({0, 0, c.vz});
        Frame();
        EXPECT_EQ(SubTaskIs(cAnimation::kTypeTag), c.falls);
        if (c.falls) {
            EXPECT_EQ(static_cast<const cAnimation*>(mTask->SubTask())->Kind(), 18);
        }
    }
}

// The two kicks: the special move is the flying kick, an attack on the run
// (the move state the control step leaves) the roundhouse; each plays its
// move on the player's body, 413 and 407 of his animation set, and an attack
// held through the kick stays the weapon's, so its blow lands as the kick.
TEST_F(PlayerOnFootTest, TheSpecialMoveIsTheFlyingKickAndARunningBlowTheRoundhouse) {
    constexpr int32_t kFlyingKick = 413;
    constexpr int32_t kRoundhouse = 407;
    constexpr int32_t kNoKick = -1;
    constexpr int32_t kBat = 2;
    constexpr int32_t kPistol = 5;
    struct sCase {
        const char* name;
        int32_t action;
        uint8_t moveState;
        int32_t weapon;
        // kNoKick stands for no sub-task at all, in which case move is not looked at.
        int32_t kind;
        int32_t move;
    };
    const sCase cases[] = {
        {"special move", cPlayerOnFoot::kActionSpecial, 0, cWeaponInventory::kFist, 20, kFlyingKick},
        {"running blow, fists", cPlayerOnFoot::kActionAttack, 2, cWeaponInventory::kFist, 19, kRoundhouse},
        {"running blow, bat", cPlayerOnFoot::kActionAttack, 2, kBat, 19, kRoundhouse},
        {"running blow, pistol", cPlayerOnFoot::kActionAttack, 2, kPistol, kNoKick, 0},
        {"standing attack", cPlayerOnFoot::kActionAttack, 0, cWeaponInventory::kFist, kNoKick, 0},
    };
    // The move numbers expected below hold for this animation set only, so another variant would
    // make every case meaningless.
    ASSERT_EQ(mPlayer->GetPedVariant(), 1) << "the player's moves are those of animation set 1";
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        iAITask::DeleteChain(mTask);
        mTask = new cPlayerOnFoot();
        mPads.ClearActions(0);
        cWeaponInventory& weapons = mPlayer->GetWeaponInventory();
        if (c.weapon != cWeaponInventory::kFist) weapons.GiveWeapon(c.weapon, -1);
        weapons.SelectWeapon(c.weapon);
        // Set by hand before the frame, since the control step that would leave it does not run
        // here. The running cases use 2 and the standing attack 0.
        mPlayer->OnFootState().moveState = c.moveState;
        Frame({c.action});
        if (c.kind == kNoKick) {
            EXPECT_EQ(mTask->SubTask(), nullptr);
            continue;
        }
        ASSERT_TRUE(SubTaskIs(cAnimation::kTypeTag));
        EXPECT_EQ(static_cast<const cAnimation*>(mTask->SubTask())->Kind(), c.kind);
        EXPECT_EQ(mOut.attackRequest, 0) << "the kick takes the frame's attack";
        // Back to 0 so that the attack in the next frame cannot count as another running blow.
        mPlayer->OnFootState().moveState = 0;
        // The frame before only created the kick. This one runs its first step, which puts the
        // move on the player's model, and shows that the attack reaches the weapon again.
        Frame({cPlayerOnFoot::kActionAttack});
        EXPECT_EQ(mPlayer->UpperModel().Animation(), c.move);
        EXPECT_EQ(mOut.attackRequest, 1) << "the attack held through the kick is the blow's";
    }
}

// The blows at the nearest ped: the player's road context tracks him among
// the peds near him, nearest of all.
class PlayerOnFootBlowTest : public PlayerOnFootTest {
protected:
    void SetUp() override {
        PlayerOnFootTest::SetUp();
        mPlayer->SetForward({0, 4096, 0});
        // The player goes in at distance 0, so he is the first candidate of each search for a
        // victim and has to be passed over.
        Trackers().peds.Offer(*mPlayer, 0);
    }
    void TearDown() override {
        // The trackers belong to the player's road context, so they must be emptied before the
        // base destroys the player.
        Trackers().Clear();
        PlayerOnFootTest::TearDown();
    }
    sTrafficTrackers& Trackers() { return mPlayer->RoadContext().Trackers(); }
    // A ped at x, y units from the player (y ahead), tracked.
    void Place(cTestPed& ped, int32_t x, int32_t y, bool alive) {
        if (alive) ped.SetAlive();
        const sFixedVector& at = mPlayer->GetPosition();
        ped.SetPosition({at.x + x, at.y + y, at.z});
        // Peds are ranked by |x| + |y|, not by straight distance: one at (1, 1.5) is offered at
        // 2.5.
        Trackers().peds.Offer(ped, std::abs(x) + std::abs(y));
    }
};

// A punch needs a living ped, in front, in reach, and bare hands. Each failing case breaks one of
// these conditions, and the attack request then stays in the record for the weapon.
TEST_F(PlayerOnFootBlowTest, AnUnarmedAttackPunchesTheNearestLivePedInFront) {
    struct sCase {
        const char* name;
        int32_t x, y;
        bool alive;
        bool armed;
        bool punches;
    };
    // The second and fourth cases are both offered at 2.5, yet only the second is hit, being about
    // 1.8 away in a straight line. The reach therefore does not follow from the distance offered
    // to the tracker.
    const sCase cases[] = {
        {"live, 1.0 ahead", 0, Units(1), true, false, true},
        {"live, 1.9 ahead and aside", Units(1), Units(1) + Units(1) / 2, true, false, true},
        {"live, 1.0 behind", 0, -Units(1), true, false, false},
        {"live, 2.5 ahead", 0, Units(2) + Units(1) / 2, true, false, false},
        {"fallen, 1.0 ahead", 0, Units(1), false, false, false},
        {"live, 1.0 ahead, a tazer in hand", 0, Units(1), true, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        iAITask::DeleteChain(mTask);
        mTask = new cPlayerOnFoot();
        mPads.ClearActions(0);
        mPlayer->GetWeaponInventory().SelectWeapon(cWeaponInventory::kFist);
        if (c.armed) {
            mPlayer->GetWeaponInventory().GiveWeapon(cWeaponInventory::kTazer, 10);
            mPlayer->GetWeaponInventory().SelectWeapon(cWeaponInventory::kTazer);
            ASSERT_NE(GetPedWeaponType(*mPlayer), cWeaponInventory::kFist);
        }
        cTestPed ped;
        Place(ped, c.x, c.y, c.alive);
        Frame({cPlayerOnFoot::kActionAttack});
        EXPECT_EQ(ped.hits, c.punches ? 1 : 0);
        EXPECT_EQ(SubTaskIs(cAnimation::kTypeTag), c.punches);
        if (c.punches) {
            const auto* punch = static_cast<const cAnimation*>(mTask->SubTask());
            EXPECT_EQ(punch->Kind(), 22);
            EXPECT_EQ(punch->Strength(), 0);
            EXPECT_EQ(mOut.attackRequest, 0) << "the punch takes the attack";
            EXPECT_EQ(ped.last.attacker, mPlayer);
            // The amount is 0, so the blow shows in the count of calls and not in lost health.
            EXPECT_EQ(ped.last.amount, 0);
            EXPECT_EQ(ped.last.damageKind, 20);
            EXPECT_EQ(ped.last.reaction, 7);
        } else {
            EXPECT_EQ(mOut.attackRequest, 1) << "the attack stays the weapon's";
        }
        // Done while the ped still exists, as it goes out of scope at the end of this round. The
        // player is then offered again, so the next case starts from the same tracker as the
        // first.
        Trackers().Clear();
        Trackers().peds.Offer(*mPlayer, 0);
    }
}

// The ped behind is at 0.5 and the one ahead at 1.5. Taking the nearest and then testing its
// direction would hit nobody; the search has to go on past the unsuitable one.
TEST_F(PlayerOnFootBlowTest, ThePunchPassesANearerPedBehindAndNeverTheLockTarget) {
    cTestPed behind;
    cTestPed ahead;
    Place(behind, 0, -Units(1) / 2, true);
    Place(ahead, 0, Units(1) + Units(1) / 2, true);
    EXPECT_TRUE(mPlayer->MeleeStrike());
    EXPECT_EQ(behind.hits, 0);
    EXPECT_EQ(ahead.hits, 1);
    mPlayer->SetLockOnTarget(&ahead);
    EXPECT_FALSE(mPlayer->MeleeStrike()) << "a held lock-on target leaves the blow to the weapon";
    EXPECT_EQ(ahead.hits, 1);
    // The locked ped lives on this test's stack and the player outlives it, so the pointer is
    // taken back before the ped goes.
    mPlayer->SetLockOnTarget(nullptr);
}

// The counterpart of the punch: the victim must be down rather than alive, and may lie behind the
// player. Reach still matters, and a dismembered ped is left alone.
TEST_F(PlayerOnFootBlowTest, TheKickFindsTheNearestFallenPedPastThePlayerHimself) {
    struct sCase {
        const char* name;
        int32_t y;
        bool alive;
        bool dismembered;
        bool kicks;
    };
    const sCase cases[] = {
        {"fallen, 1.0 away", Units(1), false, false, true},
        {"fallen, behind", -Units(1), false, false, true},
        {"fallen, 2.5 away", Units(2) + Units(1) / 2, false, false, false},
        {"fallen and dismembered", Units(1), false, true, false},
        {"standing", Units(1), true, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTestPed ped;
        Place(ped, 0, c.y, c.alive);
        if (c.dismembered) ped.SetPedFlags(ped.PedFlags() | cPed::kFlagDismembered);
        EXPECT_EQ(mPlayer->ApplyKick(), c.kicks);
        EXPECT_EQ(ped.hits, c.kicks ? 1 : 0);
        if (c.kicks) {
            EXPECT_EQ(ped.last.attacker, mPlayer);
            EXPECT_EQ(ped.last.damageKind, 20);
            EXPECT_EQ(ped.last.direction.y, ped.GetForward().y) << "along the fallen ped's own facing";
        }
        Trackers().Clear();
        Trackers().peds.Offer(*mPlayer, 0);
    }
}

// One offer: the kind of vendor, the cash in hand and the help text that must follow from the two.
struct sVendorCase {
    const char* name;
    int32_t type;
    int32_t cash;
    uint32_t text;
};

class PlayerOnFootVendorTest : public PlayerOnFootTest {
protected:
    // Places an attractor 2 units ahead of the player. The caller owns it and must delete it, as
    // otherwise it would still be in reach in the next case.
    cQueueAttractor* Vendor(int32_t type) {
        auto* vendor = new cQueueAttractor(1);
        vendor->SetType(type);
        vendor->SetPosition({Units(2), Units(4), 0});
        return vendor;
    }
};

// Cash equal to the price is enough. Kind 14 costs 5, so 5 shows text 214 and 4 shows 215; kind 17
// costs 3, so 3 shows 216 and 2 shows 217.
TEST_F(PlayerOnFootVendorTest, ThePriceDecidesBetweenTheTwoTexts) {
    const sVendorCase cases[] = {
        {"kind 14, cash 5", 14, 5, 214},
        {"kind 14, cash 4", 14, 4, 215},
        {"kind 17, cash 3", 17, 3, 216},
        {"kind 17, cash 2", 17, 2, 217},
    };
    for (const sVendorCase& c : cases) {
        SCOPED_TRACE(c.name);
        cQueueAttractor* vendor = Vendor(c.type);
        // Empties the purse first, so that the cash is exactly the case's amount whatever the
        // round before left.
        mPlayer->SubtractMoney(mPlayer->Cash());
        mPlayer->AddMoney(c.cash);
        ASSERT_FALSE(vendor->IsMarkedUsed());
        Frame();
        EXPECT_TRUE(vendor->IsMarkedUsed()) << "the vendor in reach is claimed";
        EXPECT_EQ(mTask->VendorKind(), c.type);
        EXPECT_EQ(mTask->VendorText(), c.text);
        EXPECT_EQ(mHelpBox.current, static_cast<int32_t>(c.text));
        // A tap on the help buys only when the cash covers the price.
        mHelpBox.actionPressed = 1;
        Frame();
        const bool canPay = c.text == 214 || c.text == 216;
        EXPECT_EQ(SubTaskIs(cUseAttractor::kTypeTag), canPay);
        if (canPay) {
            const auto* use = static_cast<const cUseAttractor*>(mTask->SubTask());
            EXPECT_EQ(use->Attractor(), vendor);
            EXPECT_EQ(use->Price(), c.type == 14 ? 5 : 3);
            EXPECT_EQ(use->HealthGain(), c.type == 14 ? 100 : 75);
            // The sub-task holds a pointer to the vendor, so it has to go before the vendor is
            // deleted below.
            mTask->DeleteSubTasks();
        }
        mHelpBox.actionPressed = 0;
        mHelpBox.armed = false;
        delete vendor;
        // With the vendor gone, one frame is enough for the task to drop the offer and take its
        // text off the screen.
        Frame();
        EXPECT_EQ(mTask->VendorKind(), cPlayerOnFoot::kNoVendor);
        EXPECT_EQ(mHelpBox.current, kNoHelpText);
    }
}

// A stall built with a ped depends on that ped's life, both when the player first comes into reach
// and while he is standing there with an offer open.
TEST_F(PlayerOnFootVendorTest, AStallThatLivesByItsVendorSellsOnlyWhileTheVendorLives) {
    for (const bool alive : {true, false}) {
        SCOPED_TRACE(alive ? "a living vendor" : "a dead vendor");
        cTestPed server;
        if (alive) server.SetAlive();
        auto* stall = new cQueueAttractor(&server, nullptr, 2);
        stall->SetType(cPlayerOnFoot::kVendorKindFood);
        stall->SetPosition({Units(2), Units(4), 0});
        mPlayer->AddMoney(100);
        Frame();
        EXPECT_EQ(mTask->VendorKind(), alive ? cPlayerOnFoot::kVendorKindFood : cPlayerOnFoot::kNoVendor);
        if (alive) {
            // The vendor dies while the player stands at the stall.
            server.Kill();
            Frame();
            EXPECT_EQ(mTask->VendorKind(), cPlayerOnFoot::kNoVendor);
            EXPECT_EQ(mHelpBox.current, kNoHelpText);
        }
        // Deleted before the round ends, because the ped it refers to goes out of scope there. The
        // frame after it lets the task settle before the next round.
        delete stall;
        Frame();
    }
}

TEST_F(PlayerOnFootVendorTest, WalkingAwayFromAVendorDisarmsTheOffer) {
    cQueueAttractor* vendor = Vendor(cPlayerOnFoot::kVendorKindFood);
    mPlayer->AddMoney(100);
    Frame();
    ASSERT_TRUE(mHelpBox.armed) << "the player can pay: the offer is armed";
    // Well out of reach of the stall at (2, 4). The vendor itself is unchanged, so distance alone
    // ends the offer.
    mPlayer->SetPosition({Units(20), Units(20), 0});
    Frame();
    EXPECT_EQ(mTask->VendorKind(), cPlayerOnFoot::kNoVendor);
    EXPECT_FALSE(mHelpBox.armed) << "a tap away from the stall buys nothing";
    EXPECT_EQ(mHelpBox.current, kNoHelpText);
    delete vendor;
}

// Same place as a real vendor and more than enough cash, so only the kind can keep the offer away.
TEST_F(PlayerOnFootVendorTest, OtherAttractorKindsChangeNothing) {
    cQueueAttractor* other = Vendor(9);
    mPlayer->AddMoney(100);
    Frame();
    EXPECT_EQ(mTask->VendorKind(), cPlayerOnFoot::kNoVendor);
    EXPECT_EQ(mHelpBox.current, kNoHelpText);
    delete other;
}

// The search takes the nearest attractor among those open to the player. At 1 unit against the
// vendor's 2, an open one hides the vendor even though it sells nothing, while a closed one is
// passed over.
TEST_F(PlayerOnFootVendorTest, ANearerAttractorTheSearchDoesNotTakeLeavesTheVendorInReach) {
    // Type 3 (a single spot) is closed to the player's search; type 0 is
    // open to it and, nearer, stands in front of the vendor.
    struct sCase {
        int32_t nearerType;
        int32_t vendorKind;
    } cases[] = {{3, cPlayerOnFoot::kVendorKindFood}, {0, cPlayerOnFoot::kNoVendor}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.nearerType);
        iAITask::DeleteChain(mTask);
        mTask = new cPlayerOnFoot();
        cQueueAttractor* vendor = Vendor(cPlayerOnFoot::kVendorKindFood);
        cQueueAttractor* nearer = Vendor(c.nearerType);
        nearer->SetPosition({Units(2), Units(3), 0});
        mPlayer->AddMoney(100);
        Frame();
        EXPECT_EQ(mTask->VendorKind(), c.vendorKind);
        delete nearer;
        delete vendor;
        // Run with both attractors gone, so neither is still in reach when the next case begins.
        Frame();
    }
}

}  // namespace
