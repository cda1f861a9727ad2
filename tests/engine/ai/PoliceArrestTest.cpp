// The police arrest run by hand with fake physics (positions and speeds set
// by the test): the claim between officers, the walk up, the bust
// countdown with its stop manoeuvre, the hands-up pose given once, the
// attack while the player may not be arrested, giving up at the water, the
// pursuit's speed factor and ordering the officers out of the car.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ai/ArrestInCar.h"
#include "engine/ai/ArrestOnFoot.h"
#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/ai/BelowHolderWrappers.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// Steps the on-foot and in-car arrest tasks by hand, one call per frame, and checks their state,
// the player's arrester and the orders they give. The claim is kept on the player, so several
// arrests run in turn compete for it there. A typical arrest claims the player, reaches him on
// foot or through the car door, counts down, busts him and then holds him. Nobody really moves: a
// test sets an officer's position where a walk would have ended. The fixture owns the tasks and
// cars it hands out and takes them apart in a fixed order.
class cArrestCar : public cVehicle {
public:
    cArrestCar() : cVehicle(4, 0, 47) {
        SetAlive();
        SetEnabled(true);
    }
    void Render(const cBaseCam&) override {}
    void ApplyControls(sProcessContext&) override {}
};

class PoliceArrestTest : public PedTaskTest {
protected:
    void SetUp() override {
        PedTaskTest::SetUp();
        // The player outlives a single test, so health, claim, flags and respawn timer are put
        // back to known values here.
        mPlayer = &EnsurePlayer(0);
        mPlayer->SetPosition({0, 0, 0});
        mPlayer->SetHealth(cPed::kMaxHealth);
        mPlayer->SetBeingArrested(false, nullptr);
        mPlayer->SetPedFlags2(cPed::kFlag2MayFightBack | cPed::kFlag2PoliceMayFightBack);
        mPlayer->RespawnSequence().timer = sRespawnSequence::kIdle;
    }
    // Order matters. The arrest tasks go first, while the player and officers they refer to still
    // exist. The player and the peds are then unseated before the cars are deleted, so none keeps
    // a pointer to a freed car. Each car's own tasks, such as a stop manoeuvre, are aborted before
    // its delete.
    void TearDown() override {
        // The switch is not part of the fixture, so a test that turns it on would change the tests
        // after it.
        SetPoliceArrestAtAnyLevel(false);
        // A bust leaves the player out of play for the next test otherwise.
        mPlayer->RespawnSequence().timer = sRespawnSequence::kIdle;
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        mPlayer->SetBeingArrested(false, nullptr);
        mPlayer->SetVehicle(nullptr, false);
        mPlayer->GetTaskList()->AbortAll();
        for (cTaskPed* ped : mPeds) ped->SetVehicle(nullptr, false);
        for (cArrestCar* car : mCars) {
            car->GetTaskManager()->AbortAll();
            delete car;
        }
        mCars.clear();
        PedTaskTest::TearDown();
    }

    cTaskPed& Officer(const sFixedVector& at) {
        cTaskPed& officer = MakeOwnedPed();
        officer.SetPedType(cPed::kPoliceType);
        officer.SetPosition(at);
        return officer;
    }
    cArrestCar& Car(const sFixedVector& at) {
        auto* car = new cArrestCar;
        car->SetPosition(at);
        mCars.push_back(car);
        return *car;
    }
    static void Seat(cPed& ped, cArrestCar& car, int32_t seat) {
        // A seated ped is recorded on both sides: the car knows who is in the seat and that he has
        // sat down, and the ped knows his car. Setting only one side would leave the two
        // disagreeing.
        car.Seats().Occupy(&ped, seat);
        car.Seats().SetSeated(seat, true);
        ped.SetVehicle(&car, false);
    }
    sAITarget OnPlayer() const {
        sAITarget target;
        target.SetEntity(mPlayer);
        return target;
    }
    cArrestOnFoot& Arrest() {
        // The fixture keeps the pointer and deletes the task in TearDown(), so the reference stays
        // good for the whole test and the caller must not delete it.
        auto* task = new cArrestOnFoot(OnPlayer());
        mTasks.push_back(task);
        return *task;
    }
    static sTaskResult Run(iAITask& task, cPed& officer) {
        // Each step gets a new record that is dropped afterwards. Tests that check what the task
        // asked of the ped's movement or animation call StepTask() with a record of their own.
        sProcessContext record(3);
        return StepTask(task, &officer, record);
    }
    void Wanted(int32_t level) { mPlayer->Wanted().SetLevel(level, false, false); }

    cPlayer* mPlayer = nullptr;
    std::vector<iAITask*> mTasks;
    std::vector<cArrestCar*> mCars;
};

// Stands in for a step whose own work (the pull from the driver's seat)
// other tests cover: it succeeds at once.
class cDoneAtOnce : public tTaggedTask<kTaskTypeOther, 91> {
public:
    cDoneAtOnce() : tTaggedTask(kTaskOptionsCommon) {}
    void Process(sTaskContext&, sTaskResult& result) override {
        // A step that ends with these values takes the arrest on to its countdown, as the pull-out
        // test below relies on.
        result.finished = 1;
        result.outcome = 1;
        result.remove = 1;
    }
};

template <class T>
const T* SubTaskAs(const iAITask& task) {
    // Null covers both cases, no sub-task at all and one of another type, since a dynamic_cast of
    // a null pointer is null too.
    return dynamic_cast<const T*>(task.SubTask());
}

// The harness walk's fixed point, or null when the officer is not walking
// through a harness.
const sAITarget* HarnessTarget(const iAITask& task) {
    const auto* harness = SubTaskAs<cTargetHarness>(task);
    // The pointer leads into the harness itself, so it is good only while that sub-task lives. The
    // tests read the point before they step the arrest again.
    return harness != nullptr ? &harness->Target() : nullptr;
}

TEST_F(PoliceArrestTest, TheCloserOfTwoOfficersTakesTheClaimAndTheOtherHoldsAtTheApproachPoint) {
    Wanted(1);
    cArrestCar& car = Car({0, 0, 0});
    Seat(*mPlayer, car, 0);
    cTaskPed& near = Officer({Units(3), 0, 0});
    cTaskPed& far = Officer({Units(8), 0, 0});
    cArrestOnFoot& nearArrest = Arrest();
    cArrestOnFoot& farArrest = Arrest();

    // The nearer officer, 3 units away against 8, runs first and claims the player in his very
    // first step. The other one then finds a claim he cannot better.
    Run(nearArrest, near);
    EXPECT_EQ(mPlayer->GetArrester(), &near);
    EXPECT_EQ(nearArrest.ArrestState(), cArrestOnFoot::kStateReachInVehicle);
    Run(farArrest, far);
    EXPECT_EQ(mPlayer->GetArrester(), &near) << "the farther officer leaves the claim to the nearer";
    EXPECT_EQ(farArrest.ArrestState(), cArrestOnFoot::kStateApproach);

    // The nearer goes for the driver's door to pull the player out.
    Run(nearArrest, near);
    const auto* pull = SubTaskAs<cNewGetInVehicle>(nearArrest);
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(pull->Options(), 0x41Bu);

    // The farther notes the car, waits a frame, then walks to the
    // passenger's side and holds there.
    Run(farArrest, far);
    EXPECT_TRUE(farArrest.TargetWasInVehicle());
    EXPECT_EQ(farArrest.SubTask(), nullptr);
    Run(farArrest, far);
    const sAITarget* point = HarnessTarget(farArrest);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetRadius(), 2048);
    // Putting the officer on the point stands in for the walk; the next step finds him there and
    // changes to the hold.
    far.SetPosition(point->GetPosition());
    Run(farArrest, far);
    EXPECT_EQ(farArrest.ArrestState(), cArrestOnFoot::kStateHold);
    // This step needs a record the test can read, because the hold shows itself only as a stop
    // request and a speed index of 0.
    sProcessContext record(3);
    StepTask(farArrest, &far, record);
    EXPECT_EQ(record.stop, 1);
    EXPECT_EQ(record.highestSpeedIndex, 0) << "held where it stands";
    EXPECT_EQ(mPlayer->GetArrester(), &near);
}

TEST_F(PoliceArrestTest, ANearerOfficerTakesTheClaimOver) {
    Wanted(1);
    cArrestCar& car = Car({0, 0, 0});
    Seat(*mPlayer, car, 0);
    cTaskPed& far = Officer({Units(8), 0, 0});
    cTaskPed& near = Officer({Units(3), 0, 0});
    cArrestOnFoot& farArrest = Arrest();
    cArrestOnFoot& nearArrest = Arrest();
    // Same distances as in the test before but the other order: the officer at 8 units claims
    // first as nobody else has, and loses the claim as soon as the one at 3 units takes his step.
    Run(farArrest, far);
    EXPECT_EQ(mPlayer->GetArrester(), &far);
    Run(nearArrest, near);
    EXPECT_EQ(mPlayer->GetArrester(), &near);
    EXPECT_EQ(nearArrest.ArrestState(), cArrestOnFoot::kStateReachInVehicle);
}

// The on-foot arrest up to the bust: claimed, walked up, cuffed, counted.
class PoliceBustTest : public PoliceArrestTest {
protected:
    // An officer at the bust countdown on a player on foot.
    cArrestOnFoot& Countdown(cTaskPed& officer) {
        Wanted(1);
        // The tests that arrest a player on foot lower his health to 10 first; those with a player
        // in a car keep the full health from SetUp().
        mPlayer->SetHealth(10);
        cArrestOnFoot& arrest = Arrest();
        // The three steps of an arrest on foot: this one makes the claim, the second starts the
        // walk, and the third, with the officer moved onto the player, begins the countdown.
        Run(arrest, officer);
        EXPECT_EQ(arrest.ArrestState(), cArrestOnFoot::kStateReachOnFoot);
        EXPECT_EQ(mPlayer->GetArrester(), &officer);
        Run(arrest, officer);
        EXPECT_NE(SubTaskAs<cGotoTargetOnFootStraightLine>(arrest), nullptr);
        officer.SetPosition(mPlayer->GetPosition());
        cRecordingHandler knockedDown;
        // Subscribed before the step that does the cuffing, or the event would be missed. The
        // handler is local, so the events also have to be dispatched before this helper returns.
        EXPECT_TRUE(mPlayer->SubscribeKnockedDown(knockedDown.Handle(3)));
        Run(arrest, officer);
        EXPECT_EQ(arrest.ArrestState(), cArrestOnFoot::kStateCountdown);
        // The step that enters the countdown does not count yet; the full 20 are still to come.
        EXPECT_EQ(arrest.Countdown(), cArrestOnFoot::kCountdownFrames);
        DispatchEvents();
        EXPECT_EQ(knockedDown.calls, (std::vector<uint32_t>{3})) << "the cuffing struggle is heard as a knock-down";
        return arrest;
    }
};

TEST_F(PoliceBustTest, TheClaimantCountsTwentyFramesAndBustsThenTheHandsUpPoseIsGivenOnce) {
    cTaskPed& officer = Officer({Units(4), 0, 0});
    cArrestOnFoot& arrest = Countdown(officer);
    // The loop runs frames 1 to 19, which takes the count from 20 to 1. The step after it is the
    // twentieth and makes the bust.
    for (uint32_t frame = 1; frame < cArrestOnFoot::kCountdownFrames; ++frame) Run(arrest, officer);
    EXPECT_EQ(arrest.Countdown(), 1u);
    EXPECT_FALSE(mPlayer->IsRespawnSequenceRunning());
    Run(arrest, officer);
    EXPECT_TRUE(mPlayer->IsRespawnSequenceRunning()) << "busted";
    EXPECT_EQ(arrest.ArrestState(), cArrestOnFoot::kStateApproach);

    // The claimant steps up beside the player and holds him.
    Run(arrest, officer);
    const sAITarget* point = HarnessTarget(arrest);
    ASSERT_NE(point, nullptr);
    // The holding point lies one unit from the player towards negative x, not on top of him.
    EXPECT_EQ(point->GetPosition().x, mPlayer->GetPosition().x - Units(1));
    officer.SetPosition(point->GetPosition());
    Run(arrest, officer);
    ASSERT_EQ(arrest.ArrestState(), cArrestOnFoot::kStateHold);

    const auto handsUp = [&]() -> const iAITask* {
        const cTaskManager& tasks = *mPlayer->GetTaskList();
        // A task that was just given waits as the pending root and becomes the running one later,
        // so the pending place is looked at first.
        const iAITask* root = tasks.PendingRoot(cTaskManager::kPrimarySlot);
        if (root == nullptr) root = tasks.RunningRoot(cTaskManager::kPrimarySlot);
        return root != nullptr && root->GetTypeTag() == &cOneShotAnimationTask::kTypeTag ? root : nullptr;
    };
    // Some other one-shot the player plays is no reason to leave the hands
    // down.
    auto* shrug = new cOneShotAnimationTask(5, 6, true);
    ASSERT_TRUE(mPlayer->GiveTask(shrug, cTaskManager::kPrimarySlot, true));
    Run(arrest, officer);
    const iAITask* first = handsUp();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<const cOneShotAnimationTask*>(first)->AnimA(), cArrestOnFoot::kHandsUpUpper);
    EXPECT_EQ(static_cast<const cOneShotAnimationTask*>(first)->AnimB(), cArrestOnFoot::kHandsUpLower);
    for (int32_t frame = 0; frame < 3; ++frame) {
        sProcessContext record(3);
        StepTask(arrest, &officer, record);
        // Comparing pointers shows that no new pose was given: a fresh task each frame would start
        // the animation over.
        EXPECT_EQ(handsUp(), first) << "the pose is not restarted, so it reaches its held end";
        EXPECT_EQ(record.channels[0].animation, officer.AnimId(110));
    }
}

TEST_F(PoliceBustTest, ACarTooFastToStopGetsNoStopManoeuvreAndTheOfficerTakesTheKnockInstead) {
    cTaskPed& officer = Officer({Units(4), 0, 0});
    cArrestOnFoot& arrest = Countdown(officer);
    // The player was cuffed on foot and is now put into a car on the same spot, so the running
    // countdown has a vehicle to deal with.
    cArrestCar& car = Car(mPlayer->GetPosition());
    Seat(*mPlayer, car, 0);
    const auto stopped = [&] {
        // Looks for the manoeuvre on the car itself, while StopOrderGiven() is what the arrest
        // remembers. Both are checked so that they cannot drift apart.
        return car.GetTaskManager()->FindTask(cTaskManager::kSecondarySlot, &cDirectVehicleControl::kTypeTag, true);
    };

    // The limit lies between the two speeds tried: at 15 units the car keeps going and the officer
    // is hurt, at 14 it is ordered to stop and its speed is 0 after the same step.
    car.SetVelocity({Units(15), 0, 0});
    Run(arrest, officer);
    EXPECT_FALSE(stopped());
    EXPECT_FALSE(arrest.StopOrderGiven());
    EXPECT_EQ(officer.GetLastDamageType(), 3);

    car.SetVelocity({Units(14), 0, 0});
    Run(arrest, officer);
    EXPECT_TRUE(stopped());
    EXPECT_TRUE(arrest.StopOrderGiven());
    EXPECT_EQ(car.GetVelocity().x, 0);
}

TEST_F(PoliceArrestTest, AWantedLevelThreePlayerOnFootIsAttackedUntilTheArrestSwitchIsOn) {
    Wanted(3);
    mPlayer->SetHealth(10);
    cTaskPed& officer = Officer({Units(4), 0, 0});
    cArrestOnFoot& arrest = Arrest();
    for (int32_t frame = 0; frame < 3; ++frame) {
        const sTaskResult result = Run(arrest, officer);
        // The task stays alive while it attacks. It goes back to deciding each frame, which is how
        // it notices the switch in the very next step.
        EXPECT_EQ(result.remove, 0);
        EXPECT_EQ(arrest.ArrestState(), cArrestOnFoot::kStateDecide) << "attacking";
        EXPECT_FALSE(mPlayer->IsBeingArrested());
    }
    SetPoliceArrestAtAnyLevel(true);
    Run(arrest, officer);
    EXPECT_EQ(arrest.ArrestState(), cArrestOnFoot::kStateReachOnFoot);
    EXPECT_EQ(mPlayer->GetArrester(), &officer);
}

TEST_F(PoliceArrestTest, APlayerWhoDrivesIntoWaterIsLetGoAndTheClaimReleased) {
    Wanted(1);
    cArrestCar& car = Car({0, 0, 0});
    Seat(*mPlayer, car, 0);
    cTaskPed& officer = Officer({Units(40), 0, 0});
    // Created directly and not through Arrest(), because this test deletes the task itself; with
    // the fixture holding it too, it would be deleted twice.
    auto* arrest = new cArrestOnFoot(OnPlayer());
    Run(*arrest, officer);
    ASSERT_EQ(mPlayer->GetArrester(), &officer);
    car.SetInWater(true);
    const sTaskResult result = Run(*arrest, officer);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.remove, 1);
    // The claim is checked after the task is gone, so nothing of the arrest may still hold the
    // player by then.
    iAITask::DeleteChain(arrest);
    EXPECT_FALSE(mPlayer->IsBeingArrested());
    EXPECT_EQ(mPlayer->GetArrester(), nullptr);
}

TEST(PursuitSpeedFactor, GrowsWithTheTargetsSpeedWithinOneToFourTimes) {
    // Speeds and factors are fixed point with 4096 as 1.0, so this is a rated speed of 100. The
    // arguments are the target's speed, the car's own and the wanted level.
    const int32_t own = 100 * 4096;
    EXPECT_EQ(cArrestInCar::PursuitSpeedFactor(own, own, 0), 4096) << "level 0 against an equal car: no boost";
    const int32_t slower = cArrestInCar::PursuitSpeedFactor(60 * 4096, own, 1);
    const int32_t faster = cArrestInCar::PursuitSpeedFactor(140 * 4096, own, 1);
    EXPECT_LT(slower, faster);
    // The target is ten times as fast, yet the factor stops at 16384, which is 4.0.
    EXPECT_EQ(cArrestInCar::PursuitSpeedFactor(1000 * 4096, own, 6), 16384);
    // The second argument is the one that may be zero; the result is then a plain 1.0.
    EXPECT_EQ(cArrestInCar::PursuitSpeedFactor(own, 0, 3), 4096) << "a car without a rated speed";
    // A script's pretend-cop byte may hold any level: it is kept to 0-6.
    EXPECT_EQ(cArrestInCar::PursuitSpeedFactor(own, own, 9), cArrestInCar::PursuitSpeedFactor(own, own, 6));
    EXPECT_EQ(cArrestInCar::PursuitSpeedFactor(own, own, -3), cArrestInCar::PursuitSpeedFactor(own, own, 0));
}

TEST_F(PoliceArrestTest, AStoppedWantedDriverMakesThePoliceCarOrderItsOfficersOut) {
    Wanted(1);
    cArrestCar& getaway = Car({0, 0, 0});
    Seat(*mPlayer, getaway, 0);
    cArrestCar& police = Car({Units(5), 0, 0});
    police.SetModel(3);
    cTaskPed& driver = Officer(police.GetPosition());
    cTaskPed& passenger = Officer(police.GetPosition());
    cTaskPed& guard = Officer(police.GetPosition());
    // The guard differs from the passenger only by his seat and this setting, so it alone decides
    // that he gets no arrest order.
    guard.SetStaysSeated(true);
    Seat(driver, police, 0);
    Seat(passenger, police, 1);
    Seat(guard, police, 2);

    // The fixture takes the task over, as it does with those from Arrest().
    auto& pursuit = *new cArrestInCar(OnPlayer(), 1);
    mTasks.push_back(&pursuit);
    // Three steps make up this pursuit: the first starts the drive, the second finds the player
    // stopped within reach and changes phase, and the third hands out the arrests and ends the
    // task with outcome 0.
    Run(pursuit, driver);
    EXPECT_NE(SubTaskAs<cGotoTargetInVehicle>(pursuit), nullptr);
    EXPECT_EQ(pursuit.Target().GetRadius(), cArrestInCar::kStandOffInVehicle);
    Run(pursuit, driver);
    EXPECT_EQ(pursuit.Phase(), cArrestInCar::kPhaseOrderOut);
    const sTaskResult result = Run(pursuit, driver);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 0);
    const auto arrests = [](cTaskPed& ped) {
        return ped.Tasks().FindTask(cTaskManager::kPrimarySlot, &cArrestOnFoot::kTypeTag, true);
    };
    EXPECT_TRUE(arrests(driver));
    EXPECT_TRUE(arrests(passenger));
    EXPECT_FALSE(arrests(guard)) << "kept in its seat";
}

TEST_F(PoliceArrestTest, AStoppedWantedLevelOneDriverIsPulledOutByTheNearestOfficerAndBustedAfterTwentyFrames) {
    Wanted(1);
    cArrestCar& getaway = Car({0, 0, 0});
    Seat(*mPlayer, getaway, 0);
    cArrestCar& police = Car({Units(6), 0, 0});
    police.SetModel(3);
    cTaskPed& driver = Officer(police.GetPosition());
    cTaskPed& passenger = Officer(police.GetPosition());
    Seat(driver, police, 0);
    Seat(passenger, police, 1);

    // The car catches the stopped player and orders both officers out.
    auto& pursuit = *new cArrestInCar(OnPlayer(), 1);
    mTasks.push_back(&pursuit);
    for (int32_t frame = 0; frame < 3; ++frame) Run(pursuit, driver);
    for (cTaskPed* officer : {&driver, &passenger}) {
        // The arrest may sit inside holder tasks, so these are stepped through before its type is
        // compared.
        const iAITask* given = BelowHolderWrappers(officer->Tasks().PendingRoot(cTaskManager::kPrimarySlot));
        ASSERT_NE(given, nullptr);
        EXPECT_EQ(given->GetTypeTag(), &cArrestOnFoot::kTypeTag);
    }

    // Out of the car (the leaving itself is the exit task's) they stand at
    // their doors, the driver nearer the player, and run their arrests
    // (here by hand: the holder's own copies may move in the task heap).
    for (cTaskPed* officer : {&driver, &passenger}) {
        // Undoes both sides of Seat(). The seat is looked up while the officer is still in it, and
        // the orders he was given are dropped so that only the arrests stepped below act for him.
        police.Seats().Vacate(police.Seats().GetSeatOf(officer));
        officer->SetVehicle(nullptr, false);
        officer->Tasks().AbortAll();
    }
    cArrestOnFoot* nearArrest = &Arrest();
    cArrestOnFoot* farArrest = &Arrest();
    // The distances to the player at the origin are about 3.2 units for the driver and 7.1 for the
    // passenger, which settles who gets the claim.
    driver.SetPosition({Units(3), Units(1), 0});
    passenger.SetPosition({Units(7), -Units(1), 0});
    Run(*nearArrest, driver);
    Run(*farArrest, passenger);
    EXPECT_EQ(mPlayer->GetArrester(), &driver) << "the nearer officer takes the claim";
    EXPECT_EQ(farArrest->ArrestState(), cArrestOnFoot::kStateApproach);

    // He goes for the driver's door; once the player is out of the seat the
    // countdown starts at 20.
    Run(*nearArrest, driver);
    ASSERT_NE(SubTaskAs<cNewGetInVehicle>(*nearArrest), nullptr);
    nearArrest->DeleteSubTasks();
    // Outside a step there is no context to borrow, so one is filled by hand. The arrest has no
    // parent here and is both the task and its root.
    sTaskContext context;
    context.ped = &driver;
    context.task = nearArrest;
    context.root = nearArrest;
    nearArrest->SetSubTask(context, new cDoneAtOnce);
    Run(*nearArrest, driver);
    ASSERT_EQ(nearArrest->ArrestState(), cArrestOnFoot::kStateCountdown);
    EXPECT_EQ(nearArrest->Countdown(), cArrestOnFoot::kCountdownFrames);

    for (uint32_t frame = 1; frame < cArrestOnFoot::kCountdownFrames; ++frame) Run(*nearArrest, driver);
    EXPECT_TRUE(nearArrest->StopOrderGiven()) << "the stopped car is held while the countdown runs";
    EXPECT_FALSE(mPlayer->IsRespawnSequenceRunning());
    Run(*nearArrest, driver);
    EXPECT_TRUE(mPlayer->IsRespawnSequenceRunning()) << "busted on the twentieth frame";
}

TEST_F(PoliceArrestTest, ABustedPlayerIsOutOfPlayAndHisNewLifeStartsWithoutTheOldClaim) {
    Wanted(1);
    mPlayer->SetHealth(10);
    cTaskPed& claimant = Officer({Units(2), 0, 0});
    cArrestOnFoot& arrest = Arrest();
    Run(arrest, claimant);
    ASSERT_EQ(mPlayer->GetArrester(), &claimant);
    mPlayer->Bust();
    ASSERT_TRUE(mPlayer->IsRespawnSequenceRunning());
    EXPECT_TRUE(mPlayer->IsOutOfPlay());

    // While the arrest is being handled no other officer goes on with his.
    cTaskPed& late = Officer({Units(6), 0, 0});
    // The late officer is turned away in his first step with outcome 1, although he never held the
    // claim. The police car's pursuit below ends the same way, unlike the outcome 0 it gives after
    // ordering its officers out.
    const sTaskResult lateResult = Run(Arrest(), late);
    EXPECT_EQ(lateResult.remove, 1);
    EXPECT_EQ(lateResult.outcome, 1);
    cArrestCar& police = Car({Units(8), 0, 0});
    cTaskPed& driver = Officer(police.GetPosition());
    Seat(driver, police, 0);
    auto& pursuit = *new cArrestInCar(OnPlayer(), 1);
    mTasks.push_back(&pursuit);
    const sTaskResult pursuitResult = Run(pursuit, driver);
    EXPECT_EQ(pursuitResult.remove, 1);
    EXPECT_EQ(pursuitResult.outcome, 1);

    // The claimant still stands by the player when he is back: the old
    // claim must not keep a farther officer from the next arrest.
    mPlayer->RespawnAt({0, 0, 0}, true);
    EXPECT_FALSE(mPlayer->IsBeingArrested());
    EXPECT_EQ(mPlayer->GetArrester(), nullptr);
    // Ends the respawn sequence by hand; while it runs, the player counts as out of play and the
    // next arrest would be turned away like the late one.
    mPlayer->RespawnSequence().timer = sRespawnSequence::kIdle;
    Wanted(1);
    mPlayer->SetHealth(10);
    // He is 5 units away and the old claimant only 2, so a claim left over from before the respawn
    // would win on distance and this officer could not get it.
    cTaskPed& next = Officer({Units(5), 0, 0});
    cArrestOnFoot& nextArrest = Arrest();
    Run(nextArrest, next);
    EXPECT_EQ(mPlayer->GetArrester(), &next);
    EXPECT_EQ(nextArrest.ArrestState(), cArrestOnFoot::kStateReachOnFoot);
}

}  // namespace
