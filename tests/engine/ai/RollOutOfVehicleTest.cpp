// Rolling out of a vehicle, or diving on foot: the roll's direction, leaving
// the seat with its knock (none from a boat), the vehicle that cannot be left
// (a door point too deep, a ped without a seat), the fire while rolling for
// peds and for the player, and the collision with the vehicle left.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/Animation.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/peds/Player.h"
#include "tests/engine/ai/ExitCarWorld.h"
#include "tests/engine/peds/PlayerInputDoubles.h"

namespace {

using namespace exit_world;

// A roll that lasts until the test ends it.
class cEndlessRoll : public tTaggedTask<kTaskTypeOther, 62> {
public:
    cEndlessRoll() : tTaggedTask(kTaskOptionsCommon) {}
    // The finish flag, the outcome and the removal are written on each call. While finishWith is
    // negative the outcome is forced to 0, as casting -1 to uint8_t would report 255.
    void Process(sTaskContext&, sTaskResult& result) override {
        result.finished = finishWith >= 0 ? 1 : 0;
        result.outcome = static_cast<uint8_t>(finishWith >= 0 ? finishWith : 0);
        result.remove = result.finished;
    }
    // Negative keeps the roll going. A test sets 1 or 0 to end it at the next step with that
    // outcome.
    int32_t finishWith = -1;
};

// Owns the roll tasks, which the tests step directly instead of giving them to a ped's task list.
// mPadSeam is declared after mPads, so it is built later and destroyed earlier: the registration
// does not outlive the pad double it refers to.
class RollOutOfVehicleTest : public cExitWorldTest {
protected:
    // A roll put in by HoldRoll is not listed in mTasks; it belongs to its parent and goes with
    // the parent's chain. The chains are deleted before the base fixture takes its world down.
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        cExitWorldTest::TearDown();
    }
    // The fire action (4) of the player's pad.
    void HoldFire() { mPads.Pad(0).held.set(4); }

    // The form with a given direction, a vector in 4.12 where 4096 is 1.0. The task joins mTasks,
    // so a test must not delete it itself.
    cRollOutOfVehicle& Make(const sFixedVector& direction, uint32_t options = kTaskOptionsCommon,
                            cEntity* aim = nullptr, bool fast = false) {
        auto* task = new cRollOutOfVehicle(direction, options, aim, fast);
        EXPECT_NE(task, nullptr);
        mTasks.push_back(task);
        return *task;
    }
    // The form for a seated ped: no direction is given, it stays 0 until the first step derives it
    // from the seat. A null vehicle leaves the task without an aim entity from the caller; the
    // vehicle to leave is found through the ped.
    cRollOutOfVehicle& MakeFromVehicle(cEntity* vehicle, bool fast = false) {
        auto* task = new cRollOutOfVehicle(1051, vehicle, fast);
        EXPECT_NE(task, nullptr);
        mTasks.push_back(task);
        return *task;
    }
    // The roll's animation swapped for one the test ends.
    cEndlessRoll& HoldRoll(cRollOutOfVehicle& task, cPed& ped) {
        // Step the task once before this, so that its own animation exists and the state is
        // already rolling. The old subtask is detached before it is deleted, which leaves the task
        // no pointer to freed memory.
        iAITask::DeleteChain(task.ReleaseSubTask());
        auto* roll = new cEndlessRoll;
        sTaskContext context;
        context.ped = &ped;
        task.SetSubTask(context, roll);
        return *roll;
    }

    std::vector<iAITask*> mTasks;
    cPadInputDouble mPads;
    cSeamRegistration<iPadInput> mPadSeam{mPads};
};

TEST_F(RollOutOfVehicleTest, APedOnFootRollsAtOnceInTheGivenDirection) {
    cExitPed& ped = MakePed();
    cRollOutOfVehicle& roll = Make({4096, 0, 0});
    // Checked before the first step, so the constructor already turns the vector into a heading. A
    // full turn is 65536 and +y is 0, which makes +x a quarter turn, 16384.
    EXPECT_EQ(roll.Direction(), 16384) << "along +x";
    const sTaskResult result = Step(roll, ped);
    EXPECT_EQ(result.finished, 0);
    // A ped without a vehicle has no seat to leave, so a single step both reaches the rolling
    // state and starts the animation.
    EXPECT_EQ(roll.State(), cRollOutOfVehicle::kStateRollingWithFire);
    EXPECT_EQ(mRecord->requestCode, 12);
    EXPECT_EQ(mRecord->requestFlag, 1);
    const auto* animation = dynamic_cast<const cAnimation*>(roll.SubTask());
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->Kind(), 11);
    EXPECT_EQ(animation->Heading(), 16384);
    EXPECT_EQ(animation->Strength(), 20);
    EXPECT_EQ(mRecord->targetFlags & sProcessContext::kTargetFlagNear, 0) << "no vehicle";

    cRollOutOfVehicle& quiet = Make({-4096, 0, 0}, kTaskOptionsCommon | cRollOutOfVehicle::kOptionNoFire);
    Step(quiet, ped);
    EXPECT_EQ(quiet.State(), cRollOutOfVehicle::kStateRolling);
    // The option takes away the fire state as well as the request: the same first step gave code
    // 12 above.
    EXPECT_EQ(mRecord->requestCode, 0) << "no fire, no request";
    EXPECT_EQ(quiet.Direction(), -16384) << "along -x";
}

TEST_F(RollOutOfVehicleTest, LeavingACarKnocksThePedForTenAndABoatDoesNoDamage) {
    struct sCase {
        const char* what;
        bool boat;
        int32_t damage;
    };
    for (const sCase& c : {sCase{"car", false, 10}, sCase{"boat", true, 0}}) {
        SCOPED_TRACE(c.what);
        cVehicle& vehicle = c.boat ? static_cast<cVehicle&>(MakeBoat()) : MakeCar();
        cExitPed& ped = SeatedPed(vehicle, 1);
        // Read after seating and before the step, so the difference below is the knock of leaving
        // alone.
        const int32_t health = ped.GetHealth();
        cRollOutOfVehicle& roll = MakeFromVehicle(nullptr);
        const sTaskResult result = Step(roll, ped);
        EXPECT_EQ(result.finished, 0);
        EXPECT_EQ(ped.GetVehicle(), nullptr);
        EXPECT_FALSE(vehicle.Seats().IsSeatTaken(1));
        // The task was given a null vehicle, so this one can only have come from the ped's own
        // link.
        EXPECT_EQ(roll.Vehicle(), &vehicle);
        EXPECT_EQ(health - ped.GetHealth(), c.damage);
        EXPECT_EQ(ped.leftNotices, 1);
        // Seat 1 leaves to the right: +x, the vehicle heading 0.
        EXPECT_EQ(roll.Direction(), 16384);
        EXPECT_EQ(ped.GetPosition().x, vehicle.GetDoorPoint(1).x);
        // Body and roll differ by a quarter turn here: the ped faces +y like the vehicle while the
        // roll goes along +x.
        EXPECT_EQ(ped.GetForward().y, 4096) << "faces the vehicle's forward axis";
        EXPECT_NE(mRecord->targetFlags & sProcessContext::kTargetFlagNear, 0);
        ped.GetTaskList()->AbortAll();
    }
}

TEST_F(RollOutOfVehicleTest, AVehicleThatCannotBeLeftFailsAndThePedStays) {
    cFlammableCar& deep = MakeCar();
    // At -8.0 the car puts the door point under the limit of -7.5, so the task ends with outcome 0
    // in its first step, before the seat is given up.
    deep.SetPosition({0, 0, Units(-8.0)});
    cExitPed& sunk = SeatedPed(deep, 0);
    EXPECT_TRUE(Ended(Step(MakeFromVehicle(nullptr), sunk), 0)) << "door point below -7.5";
    EXPECT_EQ(sunk.GetVehicle(), &deep);
    EXPECT_TRUE(deep.Seats().IsSeatTaken(0));

    // No seat: linked to the vehicle, as a script may find a ped, but in
    // none of its seats.
    cFlammableCar& car = MakeCar();
    cExitPed& unseated = MakePed();
    unseated.SetVehicle(&car, false);
    const int32_t health = unseated.GetHealth();
    // The direction form is used on purpose: the link to a vehicle is enough to send the task
    // through leaving, and without a seat that fails. The health check below shows that the knock
    // is not dealt on this path.
    EXPECT_TRUE(Ended(Step(Make({4096, 0, 0}), unseated), 0));
    EXPECT_EQ(unseated.GetVehicle(), &car);
    EXPECT_EQ(unseated.GetHealth(), health);
    // No seat refers to this ped, so the link is undone by hand before the fixture tears the two
    // down.
    unseated.SetVehicle(nullptr, false);
}

TEST_F(RollOutOfVehicleTest, APedFiresAtItsAimOrAheadWhileRolling) {
    cExitPed& ped = MakePed();
    cExitPed& target = MakePed();
    cFlammableCar& car = MakeCar();
    cExitPed& untargetable = MakePed();
    untargetable.SetProofFlags(1u << 8);
    struct sCase {
        const char* what;
        cEntity* aim;
        bool attacks;
    };
    // A ped needs no button. An aim that may be targeted gives an attack request; a null or
    // untargetable aim gives fire straight ahead instead, so exactly one of the two is set in each
    // row.
    const sCase cases[] = {
        {"a ped", &target, true},
        {"no aim", nullptr, false},
        {"a vehicle", &car, true},
        {"never targeted (proof bit 8)", &untargetable, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cRollOutOfVehicle& roll = Make({4096, 0, 0}, kTaskOptionsCommon, c.aim);
        Step(roll, ped);
        // The first step starts the real animation, the swap keeps the roll from ending by itself,
        // and the second step fills the record that is checked.
        HoldRoll(roll, ped);
        Step(roll, ped);
        EXPECT_EQ(mRecord->attackRequest, c.attacks ? 1 : 0);
        // The record points at the target object inside the task, not at the entity, so it is
        // valid no longer than the task.
        EXPECT_EQ(mRecord->aimTarget, c.attacks ? &roll.AimTarget() : nullptr);
        EXPECT_EQ(mRecord->fireAhead, c.attacks ? 0 : 1);
        EXPECT_EQ(mRecord->rolling, 1);
        EXPECT_EQ(mRecord->pedFlagRequest, 0);
        EXPECT_EQ(mRecord->pedFlagCompanion, 1);
        EXPECT_EQ(mRecord->requestCode, 12);
    }
}

TEST_F(RollOutOfVehicleTest, ThePlayerFiresOnlyWhileHoldingActionFourAndNeverAtHimself) {
    cPlayer& player = EnsurePlayer(0);
    cExitPed& target = MakePed();
    cFlammableCar& car = MakeCar();
    cExitPed& untargetable = MakePed();
    untargetable.SetProofFlags(1u << 8);
    struct sCase {
        const char* what;
        cEntity* aim;
        bool held;
        bool fast;
        uint8_t attack;
        uint8_t fireAhead;
        uint8_t requestCode;
    };
    // For the player the button decides first: not held means neither attack nor fire ahead. When
    // held, a valid aim attacks with code 14, or 13 if fast. Aiming at himself turns into fire
    // ahead with code 12, while a null or untargetable aim gives nothing, unlike for other peds.
    const sCase cases[] = {
        {"not held", &target, false, false, 0, 0, 12},
        {"held", &target, true, false, 1, 0, 14},
        {"held, fast", &target, true, true, 1, 0, 13},
        {"at himself", &player, true, false, 0, 1, 12},
        {"no aim", nullptr, true, false, 0, 0, 12},
        {"never targeted", &untargetable, true, false, 0, 0, 12},
        {"the vehicle left, fast", &car, true, true, 1, 0, 13},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The pad is shared by the cases, so a button held in one row would carry over into the
        // next without this reset.
        mPads.Pad(0) = {};
        if (c.held) HoldFire();
        cRollOutOfVehicle& roll = Make({4096, 0, 0}, kTaskOptionsCommon, c.aim, c.fast);
        Step(roll, player);
        HoldRoll(roll, player);
        Step(roll, player);
        EXPECT_EQ(mRecord->attackRequest, c.attack);
        EXPECT_EQ(mRecord->aimTarget, c.attack != 0 ? &roll.AimTarget() : nullptr);
        EXPECT_EQ(mRecord->fireAhead, c.fireAhead);
        EXPECT_EQ(mRecord->requestCode, c.requestCode);
        EXPECT_EQ(mRecord->rolling, 1);
    }
}

TEST_F(RollOutOfVehicleTest, TheRollEndsWithItsAnimation) {
    cExitPed& ped = MakePed();
    for (const int32_t outcome : {1, 0}) {
        SCOPED_TRACE(outcome);
        cRollOutOfVehicle& roll = Make({4096, 0, 0});
        Step(roll, ped);
        cEndlessRoll& animation = HoldRoll(roll, ped);
        // Outcome 1 ends the roll in the same step. Outcome 0 merely drops the animation: the roll
        // reports unfinished once more, and the following step, finding no subtask, ends it with
        // 1. Both ways the roll itself succeeds.
        animation.finishWith = outcome;
        const sTaskResult result = Step(roll, ped);
        EXPECT_EQ(roll.SubTask(), nullptr);
        // The step in which the animation ends still counts as rolling, so the flag is expected
        // for both outcomes.
        EXPECT_EQ(mRecord->rolling, 1);
        if (outcome == 1) {
            EXPECT_TRUE(Ended(result, 1));
        } else {
            EXPECT_EQ(result.finished, 0);
            EXPECT_TRUE(Ended(Step(roll, ped), 1)) << "nothing left to roll";
        }
    }
}

TEST_F(RollOutOfVehicleTest, TheVehicleFormAimsAtTheVehicleAndItsCollisionIsNotAnswered) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 0);
    cRollOutOfVehicle& roll = MakeFromVehicle(&car, true);
    EXPECT_EQ(roll.AimEntity(), &car);
    EXPECT_TRUE(roll.IsFast());
    EXPECT_EQ(roll.Direction(), 0);
    Step(roll, ped);
    // The mirror of seat 1, which leaves along +16384 from a vehicle heading 0.
    EXPECT_EQ(roll.Direction(), -16384) << "seat 0 leaves to the left";
    sContact contact;
    // Set to 1 beforehand, so the 0 below proves that the task wrote it. The car here is both the
    // aim and the vehicle left, so the check does not tell which of the two roles matters.
    uint8_t proceed = 1;
    roll.OnCollision(car, contact, proceed);
    EXPECT_EQ(proceed, 0);
    cExitPed& other = MakePed();
    // Reset, since the car's collision left it 0. A ped that has nothing to do with the roll must
    // leave it at 1.
    proceed = 1;
    roll.OnCollision(other, contact, proceed);
    EXPECT_EQ(proceed, 1);
    ped.GetTaskList()->AbortAll();
}

}  // namespace
