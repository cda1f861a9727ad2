// The player's task in a vehicle driven by a scripted pad: the exit, the
// drive-by sides and their window, the vehicles without drive-bys, the
// hold-still under locked controls, the second axis and the paramedic's
// arrest on a hard impact.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/PlayerInVehicle.h"
#include "engine/ai/PlayerVehicleFeats.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/PlayerVehicleState.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/HudRequestDoubles.h"
#include "tests/engine/peds/PlayerInputDoubles.h"

namespace {

class cTestVehicle : public cVehicle {
public:
    cTestVehicle() : cVehicle(4, 0, 47) {
        SetAlive();
        SetEnabled(true);
    }
    void Render(const cBaseCam&) override {}
};

// A sub-task that only waits, until told to finish; it notes its deletion.
class cWaitTask : public tTaggedTask<kTaskTypeOther, 240> {
public:
    explicit cWaitTask(bool& deleted) : tTaggedTask(kTaskOptionsCommon), mDeleted(deleted) {}
    void Process(sTaskContext&, sTaskResult& result) override {
        if (finish) result.remove = 1;
    }
    void OnDelete() override { mDeleted = true; }
    bool finish = false;

private:
    bool& mDeleted;
};

constexpr int32_t kExit = cPlayerInVehicle::kActionExit;
constexpr int32_t kFire = cPlayerInVehicle::kActionFire;
constexpr int32_t kDriveBy = cPlayerInVehicle::kActionDriveBy;
constexpr int32_t kAim = cPlayerInVehicle::kActionAim;
// The second axis's step down.
constexpr int32_t kStepDown = 33;

class PlayerInVehicleTest : public cEntityWorldTest {
protected:
    // The scripted pad and the controller answer the input.
    cPadInputDouble mPads;
    cSeamRegistration<iPadInput> mPadSeam{mPads};
    cControllerInputDouble mController;
    cSeamRegistration<iControllerInput> mControllerSeam{mController};

    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mVehicle = new cTestVehicle();
        mVehicle->SetPosition({Units(2), Units(2), 0});
        mVehicle->SetDriveBy(true);
        mVehicle->SetOpenTop(false);
        mPlayer->SetVehicle(mVehicle, false);
        mTask = new cPlayerInVehicle(cPlayerInVehicle::kSideLeft, mVehicle, 0);
        ASSERT_NE(mTask, nullptr);
    }

    void TearDown() override {
        iAITask::DeleteChain(mTask);
        mPlayer->SetVehicle(nullptr, false);
        DestroyPlayers();
        mVehicle->Delete(false);
        ProcessLists().FlushDeferredDeletes();
        cEntityWorldTest::TearDown();
    }

    sTaskContext Context() {
        sTaskContext context;
        context.ped = mPlayer;
        context.vehicle = mPlayer->GetVehicle();
        context.task = mTask;
        context.root = mTask;
        return context;
    }

    // One frame of the scripted pad (edges from the last frame's actions),
    // then the task's step; the frame's record stays for the test.
    sTaskResult Frame(std::initializer_list<int32_t> held = {}) {
        mPads.HoldActions(0, held);
        mOut = sProcessContext(3);
        sTaskContext context = Context();
        sTaskResult result;
        result.record = &mOut;
        mTask->Process(context, result);
        return result;
    }

    cWaitTask* GiveWaitTask(bool& deleted) {
        auto* wait = new cWaitTask(deleted);
        sTaskContext context = Context();
        mTask->SetSubTask(context, wait);
        return wait;
    }

    bool SubTaskIs(const sTaskTypeTag& tag) const {
        return mTask->SubTask() != nullptr && mTask->SubTask()->IsType(&tag);
    }

    // Closes the player's side-change window.
    void CloseSideWindow() {
        mPlayer->SetVehicleAimAllowed(true);
        mPlayer->SetVehicleAimAllowed(false);
    }

    cPlayer* mPlayer = nullptr;
    cTestVehicle* mVehicle = nullptr;
    cPlayerInVehicle* mTask = nullptr;
    sProcessContext mOut{3};
    cRecordingHudScreen mHudScreen;
    cSeamRegistration<iHudScreen> mHudScreenRegistration{mHudScreen};
};

TEST_F(PlayerInVehicleTest, TheExitWaitsForTheSubTaskAndStartsOnTheFirstPressWithoutOne) {
    bool deleted = false;
    cWaitTask* wait = GiveWaitTask(deleted);
    Frame({kExit});
    EXPECT_EQ(mOut.enterExitPressed, 0);
    EXPECT_EQ(mTask->SubTask(), wait) << "the press while a sub-task runs does nothing";
    Frame({});
    wait->finish = true;
    Frame({});
    EXPECT_TRUE(deleted);
    EXPECT_EQ(mTask->SubTask(), nullptr);
    // Held since the sub-task's time: no press.
    Frame({kExit});
    ASSERT_TRUE(SubTaskIs(cExitCarPlayer::kTypeTag));
    EXPECT_EQ(mOut.enterExitPressed, 1);
}

// A request code the player's tasks leave with its flag (the roll-out's
// 12) is kept by the player's control step; while a higher slot holds the
// in-vehicle task back, the task hands the kept code on, and the control
// step keeps it through those frames.
TEST_F(PlayerInVehicleTest, TheControlStepKeepsAFlaggedRequestCodeThatTheSuspendedTaskHandsOn) {
    const struct {
        const char* name;
        uint8_t code;
        uint8_t flag;
        uint8_t kept;
    } cases[] = {
        {"the roll-out's request", 12, 1, 12},
        {"a code without its flag", 13, 0, 12},
        {"the roll's fire request", 14, 1, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sProcessContext record(3);
        record.requestCode = c.code;
        record.requestFlag = c.flag;
        mPlayer->ProcessControls(record, kFixedOne);
        EXPECT_EQ(mPlayer->StoredRequest(), c.kept);
    }
    for (int32_t frame = 0; frame < 3; ++frame) {
        mOut = sProcessContext(3);
        sTaskContext context = Context();
        context.suspendRequested = 1;
        sTaskResult result;
        result.record = &mOut;
        mTask->Process(context, result);
        EXPECT_EQ(mOut.requestCode, 14);
        EXPECT_EQ(mOut.requestFlag, 1);
        mPlayer->ProcessControls(mOut, kFixedOne);
        EXPECT_EQ(mPlayer->StoredRequest(), 14);
    }
}

TEST_F(PlayerInVehicleTest, WithoutVehicleActionsThePressIsIgnored) {
    mPlayer->ScriptSettings().vehicleActionsAllowed = 0;
    Frame({kExit});
    EXPECT_EQ(mOut.enterExitPressed, 0);
    EXPECT_EQ(mTask->SubTask(), nullptr) << "no leave task";
    mPlayer->ScriptSettings().vehicleActionsAllowed = 1;
    Frame({});
    Frame({kExit});
    EXPECT_EQ(mOut.enterExitPressed, 1);
    EXPECT_TRUE(SubTaskIs(cExitCarPlayer::kTypeTag));
}

TEST_F(PlayerInVehicleTest, TheTaskEndsOnceThePlayerIsOutWithoutALeaveTask) {
    mPlayer->SetVehicle(nullptr, false);
    const sTaskResult result = Frame({});
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.outcome, 1);
}

TEST_F(PlayerInVehicleTest, TheSideChangesOnlyOnASecondPressWithinTheWindowOrAPressWhileAttacking) {
    CloseSideWindow();
    Frame({kDriveBy});
    EXPECT_EQ(mTask->DriveBySide(), cPlayerInVehicle::kSideLeft) << "the first press only opens the window";
    EXPECT_TRUE(mPlayer->IsDriveBySideWindowOpen());
    Frame({});
    Frame({kDriveBy});
    EXPECT_EQ(mTask->DriveBySide(), cPlayerInVehicle::kSideRight) << "a closed vehicle skips ahead";
    EXPECT_EQ(mPlayer->DriveBySide(), cPlayerInVehicle::kSideRight);
    Frame({});
    Frame({kDriveBy});
    EXPECT_EQ(mTask->DriveBySide(), cPlayerInVehicle::kSideLeft) << "right wraps to the left";

    CloseSideWindow();
    Frame({});
    Frame({kDriveBy});
    EXPECT_EQ(mTask->DriveBySide(), cPlayerInVehicle::kSideLeft);
    CloseSideWindow();
    Frame({kFire});
    Frame({kFire, kDriveBy});
    EXPECT_EQ(mTask->DriveBySide(), cPlayerInVehicle::kSideRight) << "a press while attacking changes at once";

    // An open vehicle aims ahead from the left; a side of "ahead" falls back
    // to the left once the vehicle is closed.
    mVehicle->SetOpenTop(true);
    Frame({});
    Frame({kDriveBy});
    EXPECT_EQ(mTask->DriveBySide(), cPlayerInVehicle::kSideLeft);
    Frame({});
    Frame({kDriveBy});
    EXPECT_EQ(mTask->DriveBySide(), cPlayerInVehicle::kSideAhead);
    mVehicle->SetOpenTop(false);
    Frame({});
    EXPECT_EQ(mTask->DriveBySide(), cPlayerInVehicle::kSideLeft);
}

TEST_F(PlayerInVehicleTest, TheAimFollowsTheSideAndTheFireRequestNeedsNoAim) {
    mPlayer->SetVehicleAimAllowed(false);
    mVehicle->SetHeading(0);
    const sShortVector right = mVehicle->GetRight();
    const sShortVector forward = mVehicle->GetForward();
    auto heading = [](int32_t x, int32_t y) { return static_cast<int16_t>(-FixedAtan2(-x, y)); };
    Frame({kFire});
    EXPECT_EQ(mOut.move, 1);
    EXPECT_EQ(mOut.moveHeading, heading(-right.x, -right.y));
    EXPECT_EQ(mOut.requestedHeading, mOut.moveHeading);
    EXPECT_EQ(mOut.highestSpeedIndex, 0);
    EXPECT_EQ(mOut.attackRequest, 1);
    EXPECT_EQ(mOut.firingVehicle.Get<cEntity>(), mVehicle);
    EXPECT_EQ(mOut.vehicleFireHeld, 1);
    EXPECT_EQ(mOut.driveBy, 1);

    mPlayer->SetVehicleAimAllowed(true);
    // The drive-by held with the aim, as on a pad whose one button drives
    // both.
    Frame({kFire, kDriveBy, kAim});
    EXPECT_EQ(mTask->DriveBySide(), cPlayerInVehicle::kSideAhead) << "free aim looks ahead";
    EXPECT_EQ(mOut.moveHeading, heading(forward.x, forward.y));
    EXPECT_EQ(mOut.lookBehind, 1);
    EXPECT_EQ(mOut.attackRequest, 0) << "the aim held with the fire asks for no attack";
}

TEST_F(PlayerInVehicleTest, AVehicleWithoutDriveBysIgnoresTheSideActionAndTheAim) {
    mVehicle->SetDriveBy(false);
    CloseSideWindow();
    const uint8_t stored = mPlayer->DriveBySide();
    Frame({kDriveBy});
    Frame({});
    Frame({kFire, kDriveBy});
    EXPECT_EQ(mTask->DriveBySide(), cPlayerInVehicle::kSideLeft);
    EXPECT_EQ(mPlayer->DriveBySide(), stored);
    EXPECT_FALSE(mPlayer->IsDriveBySideWindowOpen());
    EXPECT_EQ(mOut.move, 0);
    EXPECT_EQ(mOut.attackRequest, 0);
    EXPECT_EQ(mOut.firingVehicle.Get<cEntity>(), nullptr);
    EXPECT_EQ(mOut.vehicleFireHeld, 1) << "firing the vehicle's own weapon stays";
}

TEST_F(PlayerInVehicleTest, LockedControlsWithTheHoldByteKeepOnlyTheHoldStillTask) {
    bool deleted = false;
    GiveWaitTask(deleted);
    mPlayer->SetControlsEnabled(false, 0, true);
    mPlayer->SetHoldVehicle(true);
    // Moving, so that the stop does not end at once.
    mVehicle->SetVelocity({Units(2), 0, 0});
    Frame({});
    EXPECT_TRUE(deleted) << "any other sub-task is aborted";
    ASSERT_TRUE(SubTaskIs(cDirectVehicleControl::kTypeTag));
    const iAITask* hold = mTask->SubTask();
    auto* control = static_cast<const cDirectVehicleControl*>(hold);
    EXPECT_EQ(control->Mode(), cDirectVehicleControl::kModeStop);
    for (int32_t i = 0; i < 3; ++i) {
        Frame({kExit});
        EXPECT_EQ(mTask->SubTask(), hold) << "it stays, and the exit is not read";
    }
    EXPECT_EQ(mOut.directDrive[0], 1) << "the hold-still drives the vehicle";

    // Without the hold byte a locked vehicle coasts: the hold-still task
    // cannot be cancelled and is left as it is, any other goes.
    mPlayer->SetHoldVehicle(false);
    Frame({});
    EXPECT_EQ(mTask->SubTask(), hold);
    EXPECT_EQ(mOut.directDrive[0], 0);
    iAITask* released = mTask->ReleaseSubTask();
    iAITask::DeleteChain(released);
    deleted = false;
    GiveWaitTask(deleted);
    Frame({});
    EXPECT_TRUE(deleted);
    EXPECT_EQ(mTask->SubTask(), nullptr);
}

TEST_F(PlayerInVehicleTest, NeutralControlsRestTheDriveAndTheBrakeSwitchAddsTheBrake) {
    mPlayer->SetControlsEnabled(false, 0, true);
    cPlayer::SetNeutralBrake(true);
    mOut = sProcessContext(3);
    mOut.throttle = kFixedOne;
    mOut.steering = -kFixedOne;
    mOut.secondAxis = kFixedOne;
    mPlayer->NeutralVehicleControls(mOut);
    cPlayer::SetNeutralBrake(false);
    EXPECT_EQ(mOut.throttle, 0);
    EXPECT_EQ(mOut.steering, 0);
    EXPECT_EQ(mOut.secondAxis, 0);
    EXPECT_EQ(mOut.brake, 1);
}

TEST_F(PlayerInVehicleTest, TheDriveComesFromThePadIntoTheFrameRecord) {
    Frame({26, 21});
    EXPECT_EQ(mOut.throttle, kFixedOne);
    EXPECT_EQ(mOut.steering, kFixedOne);
    EXPECT_EQ(mOut.steeringCompanion, 0);
    Frame({20});
    EXPECT_EQ(mOut.throttle, 0);
    EXPECT_EQ(mOut.steering, -kFixedOne);
    EXPECT_EQ(mOut.steeringCompanion, -kFixedOne) << "the companion while the throttle rests";
    EXPECT_EQ(mTask->SteerHoldCount(), 0);
    Frame({});
    Frame({});
    EXPECT_EQ(mTask->SteerHoldCount(), 2);
}

// Gas and brake held together ask for the burnout, with the controls on
// and also while a script holds him on the spot with them off (a mission
// waits on a burnout there); a scene's input lock takes it away, and off
// the controls give no throttle either way.
TEST_F(PlayerInVehicleTest, GasAndBrakeTogetherAskForTheBurnoutUnlessTheInputIsLocked) {
    struct sCase {
        const char* name;
        bool controls;
        bool inputLocked;
        std::initializer_list<int32_t> held;
        uint8_t launch;
        int32_t throttle;
    };
    const sCase cases[] = {
        {"controls on, both", true, false, {26, 27}, 1, 0},
        {"controls on, gas", true, false, {26}, 0, kFixedOne},
        {"controls off, both", false, false, {26, 27}, 1, 0},
        {"controls off, gas", false, false, {26}, 0, 0},
        {"input locked, both", false, true, {26, 27}, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mPlayer->SetControlsEnabled(c.controls, 0, true);
        mPlayer->SetInputLocked(c.inputLocked);
        Frame(c.held);
        EXPECT_EQ(mOut.launchRequest, c.launch);
        EXPECT_EQ(mOut.throttle, c.throttle);
        Frame({});
    }
    mPlayer->SetInputLocked(false);
    mPlayer->SetControlsEnabled(true, 0, true);
}

TEST_F(PlayerInVehicleTest, TheSecondAxisFollowsTheStickByModelWhileTheDriveByActionIsHeld) {
    mController.inUse = true;
    struct sCase {
        int32_t model;
        int32_t x;
        int32_t y;
        int32_t axis;
        uint8_t down;
        uint8_t up;
    };
    const sCase cases[] = {
        {6, -615, 0, 4096, 0, 0},   {6, 615, 0, -4096, 0, 0}, {6, 0, -615, 0, 1, 0}, {6, 614, 615, 0, 0, 1},
        {7, -615, 0, -4096, 0, 0},  {7, 615, 0, 4096, 0, 0},  {7, 0, 900, 0, 0, 0},  {37, -615, 0, 4096, 0, 0},
        {37, 615, 0, -4096, 0, 0},  {12, -615, 0, 0, 0, 0},   {6, -614, 0, 0, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.model * 100000 + c.x * 10 + c.y);
        mVehicle->SetModel(c.model);
        mController.leftStickX = c.x;
        mController.leftStickY = c.y;
        sProcessContext out(3);
        // The task's step alone; the pad's second axis comes after it.
        sTaskContext context = Context();
        sTaskResult result;
        result.record = &out;
        // Held since an earlier frame, with the step down (on a pad whose
        // one button drives both).
        mPads.ClearActions(0);
        mPads.Pad(0).held.set(kDriveBy).set(kStepDown);
        mTask->Process(context, result);
        // The step down's axis only where the table gave none.
        EXPECT_EQ(out.secondAxis, c.axis != 0 ? c.axis : -kFixedOne);
        EXPECT_EQ(out.stepDown, c.down);
        EXPECT_EQ(out.stepUp, c.up);
    }
    // Without action 30 the table does nothing.
    mVehicle->SetModel(6);
    mController.leftStickX = -4096;
    Frame({});
    EXPECT_EQ(mOut.secondAxis, 0);
}

TEST_F(PlayerInVehicleTest, TheHornFromItsActionOrATwinStickPushedDown) {
    Frame({cPlayerInVehicle::kActionHorn});
    EXPECT_EQ(mOut.hornRequest, 1);
    Frame({});
    EXPECT_EQ(mOut.hornRequest, 0);
    mController.inUse = true;
    mController.twinStickLayout = true;
    mController.leftStickY = 3605;
    Frame({});
    EXPECT_EQ(mOut.hornRequest, 1);
    mController.leftStickY = 3600;
    Frame({});
    EXPECT_EQ(mOut.hornRequest, 0);
    mController.leftStickY = 4096;
    mController.twinStickLayout = false;
    Frame({});
    EXPECT_EQ(mOut.hornRequest, 0) << "only the twin-stick layouts";
}

TEST_F(PlayerInVehicleTest, OnlyAnImpactAbove20IsAParamedicEventAndTheShownMonitorAsksForTheNearTarget) {
    sContact contact;
    uint8_t proceed = 1;
    contact.normalSpeed = -cPlayerInVehicle::kArrestImpact;
    mTask->OnCollision(*mVehicle, contact, proceed);
    EXPECT_EQ(mHudScreen.paramedicEvents, 0u) << "exactly 20.0 is not enough";
    contact.normalSpeed = cPlayerInVehicle::kArrestImpact + 1;
    mTask->OnCollision(*mVehicle, contact, proceed);
    EXPECT_EQ(mHudScreen.paramedicEvents, 1u);
    EXPECT_EQ(proceed, 1);

    for (const bool shown : {true, false}) {
        mHudScreen.paramedicShown = shown;
        Frame({});
        EXPECT_EQ((mOut.targetFlags & sProcessContext::kTargetFlagNear) != 0, shown) << shown;
    }
}

TEST_F(PlayerInVehicleTest, ThePlayersUpdateRunsTheFeatsAndStartsTheRecordAfreshForTheNextFrame) {
    sPlayerVehicleState& state = PlayerVehicleState();
    ReinitialisePlayerVehicleState(state, mVehicle);
    state.flagK = 1;
    state.present = 1;
    mPlayer->Process();
    const auto& entries = mPlayer->VehicleFeats().Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const sFeatEntry& e) { return e.type == 10 && e.complete == 1; }))
        << "the spin was recognised";
    EXPECT_EQ(state.flagK, 0);
    EXPECT_EQ(state.present, 0);
    EXPECT_EQ(state.vehicle.Get<cEntity>(), mVehicle);

    // On foot the record is about the player, and no feat runs.
    mPlayer->SetVehicle(nullptr, false);
    state.flagK = 1;
    mPlayer->Process();
    EXPECT_EQ(state.vehicle.Get<cEntity>(), mPlayer);
    EXPECT_EQ(state.flagK, 0);
    mPlayer->GetTaskList()->AbortAll();
}

}  // namespace
