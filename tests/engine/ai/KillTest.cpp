// The attack task on peds run by hand: which state a target's place and
// the option bits lead to, pulling a seated target out, the reposition after
// a bump, the targetable bits, giving up out of range, the nudge off a near
// target and the walk while aiming.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/ai/FindCover.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Kill.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/StandStillAndFire.h"
#include "engine/ai/TargetHarness.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/SensorCone.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// A concrete car for these tests. Its empty Render and ApplyControls mean that it draws nothing
// and takes no controls, so a test decides its place, health and seats.
class cKillTestCar : public cVehicle {
public:
    cKillTestCar() : cVehicle(4, 0, 47) { SetAlive(); }
    void Render(const cBaseCam&) override {}
    void ApplyControls(sProcessContext&) override {}
};

// Adds cars, weapon-relative distances and a tracked world to the ped fixture. The tests step a
// cKill by hand, one Step for a frame, and mostly give it a fresh sProcessContext, so an aim
// target found in a record was set in that very frame.
class KillTest : public PedTaskTest {
protected:
    void TearDown() override {
        // The order matters: the peds let go of their vehicles first, because deleting a car that
        // a ped still points at would leave a dangling vehicle pointer. The base TearDown comes
        // last, since mPeds is still needed here.
        for (cTaskPed* ped : mPeds) ped->SetVehicle(nullptr, false);
        for (cKillTestCar* car : mCars) delete car;
        mCars.clear();
        PedTaskTest::TearDown();
    }

    // The default behaviour bit is the one an attacker that is not police needs to find on its
    // target. A ped made without a second argument can therefore be attacked at once; passing
    // other bits replaces that default.
    cTaskPed& MakePed(const sFixedVector& at, uint16_t behaviour = cPed::kFlag2MayFightBack) {
        cTaskPed& ped = MakeOwnedPed();
        ped.SetPosition(at);
        ped.SetPedFlags2(behaviour);
        return ped;
    }
    // Sets both sides of the link, the car's seat 0 and the ped's vehicle pointer. The car is
    // placed where the ped already stands, so seating a ped does not change whether it is in or
    // out of an attacker's range.
    void Seat(cTaskPed& ped) {
        auto* car = new cKillTestCar;
        car->SetPosition(ped.GetPosition());
        mCars.push_back(car);
        car->Seats().Occupy(&ped, 0);
        car->Seats().SetSeated(0, true);
        ped.SetVehicle(car, false);
    }
    static sAITarget On(cEntity& entity) {
        sAITarget target;
        target.SetEntity(&entity);
        return target;
    }
    // A distance the attacker's weapon does not reach.
    static int32_t Beyond(const cPed& ped) { return ped.GetWeaponRange() + Units(5); }
    // Half the range also lies inside the 0.8 of it that an approach aims for, so a target placed
    // here stays clear of both limits.
    static int32_t Within(const cPed& ped) { return ped.GetWeaponRange() / 2; }

    // The player's surroundings track the peds and vehicles shown around
    // the origin once Track runs.
    cPlayer& TrackedWorld() {
        // Makes the sectors resident at nine points, a 3 by 3 grid at -50, 0 and 50 units on both
        // axes, which surrounds both the origin and the player placed at (-40, -40).
        for (int32_t x = -50; x <= 50; x += 50) {
            for (int32_t y = -50; y <= 50; y += 50) SectorGrid().MakeResident(WorldToSector(Units(x), Units(y)));
        }
        cPlayer& player = EnsurePlayer(0);
        player.SetPosition({Units(-40), Units(-40), 0});
        return player;
    }
    // Call this after the peds and cars of a case have been enabled and placed, as the refresh is
    // what brings them into the player's trackers.
    static void Track(cPlayer& player) { player.RoadContext().Trackers().Refresh({0, 0, 0}); }
    // Unlike the car made by Seat, this one is enabled and has a chosen health. The fixture
    // deletes it only in TearDown, so a test that runs several cases has to disable it before the
    // next one.
    cKillTestCar& ShownCar(const sFixedVector& at, int32_t health) {
        auto* car = new cKillTestCar;
        mCars.push_back(car);
        car->SetEnabled(true);
        car->SetPosition(at);
        car->SetHealth(health);
        return *car;
    }

    // Owning pointers. Cars stay alive until TearDown even when the block that made them ends,
    // because peds seated in them live that long too.
    std::vector<cKillTestCar*> mCars;
};

// Gives null both when the task has no sub-task and when the sub-task is of another type, so a
// null check covers the two cases. The pointer is borrowed from the task's chain and goes stale
// once that sub-task is dropped.
template <class T>
const T* SubTaskAs(const iAITask& task) {
    return dynamic_cast<const T*>(task.SubTask());
}

TEST_F(KillTest, APedWithFistsPullsASeatedTargetOutOfItsVehicleRatherThanFiring) {
    cTaskPed& attacker = MakePed({0, 0, 0});
    // The whole test rests on the new ped holding nothing beyond slot 1. Should the starting
    // weapon change, it stops here instead of failing further down for an unclear reason.
    ASSERT_LE(attacker.GetWeaponInventory().CurrentMainSlot(), 1);

    // In reach from the start: no shot, the door at once.
    {
        cTaskPed& victim = MakePed({Within(attacker), 0, 0});
        Seat(victim);
        cKill task(On(victim), kTaskOptionsCommon);
        sProcessContext record(3);
        const sTaskResult result = Step(task, &attacker, record);
        EXPECT_EQ(result.finished, 0);
        EXPECT_EQ(task.State(), cKill::kStateEnterVehicle);
        ASSERT_NE(SubTaskAs<cNewGetInVehicle>(task), nullptr);
        EXPECT_EQ(task.SubTask()->Options(), 0x2000041Bu);
        EXPECT_EQ(record.aimTarget, nullptr);
    }
    // Chasing a target on foot that then gets into a car: the approach is
    // dropped and the next frame goes for the door.
    {
        cTaskPed& victim = MakePed({Beyond(attacker), 0, 0});
        cKill task(On(victim), kTaskOptionsCommon);
        sProcessContext first(3);
        Step(task, &attacker, first);
        ASSERT_NE(SubTaskAs<cTargetHarness>(task), nullptr);
        EXPECT_EQ(task.State(), cKill::kStateApproach);
        // The car appears at the victim's place, still beyond weapon range. Going for the door
        // therefore does not wait for the target to come into reach.
        Seat(victim);
        sProcessContext second(3);
        Step(task, &attacker, second);
        EXPECT_EQ(task.State(), cKill::kStateEnterVehicle);
        // Dropping the old sub-task and building the new one take separate frames. The second
        // frame aborts the approach and only sets the state; the third creates the door task. In
        // the block above one frame is enough because there was nothing to abort.
        EXPECT_EQ(task.SubTask(), nullptr);
        sProcessContext third(3);
        Step(task, &attacker, third);
        EXPECT_NE(SubTaskAs<cNewGetInVehicle>(task), nullptr);
        EXPECT_EQ(third.aimTarget, nullptr);
    }
}

TEST_F(KillTest, ATargetRidingOnSomethingOtherThanAVehicleIsAttackedAsOnFoot) {
    cTaskPed& attacker = MakePed({0, 0, 0});
    cTaskPed& carrier = MakePed({Within(attacker), 0, 0});
    cTaskPed& victim = MakePed({Within(attacker), 0, 0});
    // The victim's vehicle pointer is set but refers to a ped. Checking only that the pointer is
    // not null would send the attacker to a door that does not exist, so the task has to look at
    // what kind of entity it is.
    victim.SetVehicle(&carrier, false);
    cKill task(On(victim), kTaskOptionsCommon);
    sProcessContext record(3);
    const sTaskResult result = Step(task, &attacker, record);
    EXPECT_EQ(result.finished, 0);
    EXPECT_EQ(task.State(), cKill::kStateCover) << "no door to go for";
    EXPECT_NE(SubTaskAs<cFindCover>(task), nullptr);
}

TEST_F(KillTest, TheFirstStateFollowsTheRangeAndTheChasingBits) {
    struct sCase {
        const char* name;
        uint32_t options;
        bool outOfRange;
        bool attached;
        uint32_t state;
    };
    constexpr uint32_t kNever = cKill::kOptionNeverChase;
    constexpr uint32_t kNoCover = cKill::kOptionNoCover;
    // Without the chasing bits, range alone decides between approach and cover. The never-chase
    // bit turns this round: in range the ped attacks at once even though cover is allowed, and out
    // of range it takes cover instead of approaching. Being attached outranks range, as the last
    // row is also out of range.
    const sCase cases[] = {
        {"out of range: the approach", 0, true, false, cKill::kStateApproach},
        {"in range: cover", 0, false, false, cKill::kStateCover},
        {"in range without cover: the attack", kNoCover, false, false, cKill::kStateAttack},
        {"never chasing, out of range: cover", kNever, true, false, cKill::kStateCover},
        {"never chasing without cover, out of range: the attack", kNever | kNoCover, true, false,
         cKill::kStateAttack},
        {"never chasing, in range: the attack", kNever, false, false, cKill::kStateAttack},
        {"attached: firing from where it is", 0, true, true, cKill::kStateAttached},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& attacker = MakePed({0, 0, 0});
        attacker.SetAttached(c.attached ? 1 : 0);
        cTaskPed& victim = MakePed({c.outOfRange ? Beyond(attacker) : Within(attacker), 0, 0});
        cKill task(On(victim), kTaskOptionsCommon | c.options);
        sProcessContext record(3);
        const sTaskResult result = Step(task, &attacker, record);
        EXPECT_EQ(result.finished, 0);
        EXPECT_EQ(task.State(), c.state);
        switch (c.state) {
        case cKill::kStateApproach: {
            const auto* harness = SubTaskAs<cTargetHarness>(task);
            ASSERT_NE(harness, nullptr);
            // The multiplication comes before the shift, and 3276 / 4096 is just under 0.8. A
            // range value of 40960 gives 32760, for example. Stopping short of the full range
            // leaves the ped some margin before a small move of the target puts it out of reach
            // again.
            EXPECT_EQ(harness->Target().GetRadius(), attacker.GetWeaponRange() * 3276 >> 12) << "0.8 of the range";
            const auto* walk = dynamic_cast<const cGotoTargetOnFootStraightLine*>(harness->SubTask());
            ASSERT_NE(walk, nullptr);
            EXPECT_FALSE(walk->IsDetourFirst());
            break;
        }
        case cKill::kStateCover:
            ASSERT_NE(SubTaskAs<cFindCover>(task), nullptr);
            // The cover task is handed the address of the attack task's own target and not a copy,
            // so it must not outlive the attack task.
            EXPECT_EQ(SubTaskAs<cFindCover>(task)->Threat(), &task.Target());
            EXPECT_TRUE(task.IsEngaged());
            break;
        case cKill::kStateAttack:
            ASSERT_NE(SubTaskAs<cStandStillAndFire>(task), nullptr);
            // The ordinary attack passes the task's options on unchanged, whereas firing while
            // attached adds the bits 0x10700000.
            EXPECT_EQ(task.SubTask()->Options(), kTaskOptionsCommon | c.options);
            EXPECT_TRUE(task.IsEngaged());
            break;
        case cKill::kStateAttached:
            ASSERT_NE(SubTaskAs<cStandStillAndFire>(task), nullptr);
            EXPECT_EQ(task.SubTask()->Options(), kTaskOptionsCommon | 0x10700000u);
            break;
        default:
            break;
        }
        attacker.SetAttached(0);
    }
}

TEST_F(KillTest, APedThatNeverChasesKeepsFiringWhenTheTargetRunsOff) {
    cTaskPed& attacker = MakePed({0, 0, 0});
    cTaskPed& victim = MakePed({Within(attacker), 0, 0});
    cKill task(On(victim), kTaskOptionsCommon | cKill::kOptionNeverChase);
    for (int frame = 0; frame < 4; ++frame) {
        // Frames 0 and 1 run with the target at half the range and frames 2 and 3 with it at three
        // times the out-of-range distance. Frame 0 makes the choice of state, so the aim is
        // checked from frame 1 on.
        if (frame == 2) victim.SetPosition({Beyond(attacker) * 3, 0, 0});
        sProcessContext record(3);
        Step(task, &attacker, record);
        EXPECT_EQ(task.State(), cKill::kStateAttack) << frame;
        if (frame > 0) {
            EXPECT_EQ(record.aimTarget, &task.Target()) << frame;
        }
    }
    EXPECT_NE(SubTaskAs<cStandStillAndFire>(task), nullptr);
}

// The attack task run by the ped's holder points the control record at its
// own target. When a pending root replaces it, its last (aborted) step still
// sets that target and the holder then frees the task: the record must not
// keep a pointer into the freed task for the ped's controls to aim by.
TEST_F(KillTest, TheRecordLetsGoOfTheAimTargetOfAnAttackTaskFreedInItsStep) {
    cTaskPed& attacker = MakePed({0, 0, 0});
    cTaskPed& victim = MakePed({Within(attacker), 0, 0});
    cTaskManager& tasks = attacker.Tasks();
    // The manager takes the task over, so the test never deletes it. Once the replacement below
    // has been processed, this pointer must not be read any more.
    auto* first = new cKill(On(victim), kTaskOptionsCommon | cKill::kOptionNeverChase);
    ASSERT_TRUE(tasks.SetTask(first, cTaskManager::kPrimarySlot, false));
    for (int frame = 0; frame < 3; ++frame) {
        sProcessContext record(3);
        tasks.Process(record);
        if (frame > 0) {
            // While the attack goes on the record aims at its live target.
            ASSERT_EQ(tasks.GetActiveTask(), first) << frame;
            EXPECT_EQ(first->State(), cKill::kStateAttack) << frame;
            EXPECT_EQ(record.aimTarget, &first->Target()) << frame;
        }
    }

    auto* second = new cKill(On(victim), kTaskOptionsCommon | cKill::kOptionNeverChase);
    // The new root only waits at this point. The next Process gives the old attack its aborted
    // step and frees it, and the new one starts a frame later, which is why no root is running in
    // between.
    ASSERT_TRUE(tasks.SetTask(second, cTaskManager::kPrimarySlot, true));
    sProcessContext record(3);
    tasks.Process(record);
    EXPECT_EQ(tasks.RunningRoot(cTaskManager::kPrimarySlot), nullptr) << "the replaced attack's chain went";
    // Read as the ped's aim reads it.
    EXPECT_TRUE(record.aimTarget == nullptr || record.aimTarget->IsValid());
    EXPECT_EQ(record.aimTarget, nullptr);

    // The next frame the new attack takes over and aims again.
    for (int frame = 0; frame < 2; ++frame) {
        // The first of these two frames lets the waiting attack start, so its aim is checked on
        // the second.
        sProcessContext next(3);
        tasks.Process(next);
        if (frame > 0) {
            ASSERT_EQ(tasks.GetActiveTask(), second);
            EXPECT_EQ(next.aimTarget, &second->Target());
        }
    }
}

TEST_F(KillTest, ABumpedPedRepositionsAtMostOncePer120Frames) {
    cTaskPed& attacker = MakePed({0, 0, 0});
    cTaskPed& victim = MakePed({Within(attacker), 0, 0});
    // Without cover the ped goes straight from its first frame to the attack, which is the state a
    // bump is meant to interrupt here.
    cKill task(On(victim), kTaskOptionsCommon | cKill::kOptionNoCover);
    sProcessContext start(3);
    Step(task, &attacker, start);
    ASSERT_EQ(task.State(), cKill::kStateAttack);

    attacker.SetBumped(true);
    sProcessContext bumped(3);
    // A bump costs one frame: this step aborts the attack and sets the state, and the harness with
    // the walk is built only in the following step.
    Step(task, &attacker, bumped);
    EXPECT_EQ(task.State(), cKill::kStateReposition);
    EXPECT_EQ(task.SubTask(), nullptr) << "the attack was aborted";
    // Cleared so that the steps of the walk itself do not run with a fresh bump.
    attacker.SetBumped(false);

    sProcessContext walk(3);
    Step(task, &attacker, walk);
    const auto* harness = SubTaskAs<cTargetHarness>(task);
    ASSERT_NE(harness, nullptr);
    EXPECT_EQ(harness->Target().GetRadius(), attacker.GetWeaponRange()) << "the whole range";
    const auto* go = dynamic_cast<const cGotoTargetOnFootStraightLine*>(harness->SubTask());
    ASSERT_NE(go, nullptr);
    // The reposition walks to a detour point first, which gets the ped off the spot where it was
    // bumped. The plain approach heads straight for its target.
    EXPECT_TRUE(go->IsDetourFirst());

    // The ped gets to its detour point and back into range: the reposition
    // ends and the timer starts.
    for (int frame = 0; frame < 8 && task.State() == cKill::kStateReposition; ++frame) {
        // Moves the ped by hand: onto the detour point while it is detouring, then back to the
        // origin, where the target is in range. The walk belongs to the task's chain, so it is
        // read only while the loop condition has just confirmed that the reposition is still on.
        attacker.SetPosition(go->IsDetouring() ? go->DetourTarget().GetPosition() : sFixedVector{});
        sProcessContext record(3);
        Step(task, &attacker, record);
    }
    ASSERT_EQ(task.State(), cKill::kStateApproach);
    EXPECT_EQ(task.RepositionTimer(), cKill::kRepositionFrames);

    int32_t frames = 0;
    // Counts bumped steps until the next reposition. With the 120 frames of the test's name, 119
    // of them are ignored and the 120th starts the walk. The limit of 200 ends the loop if the
    // timer never runs out.
    while (task.State() != cKill::kStateReposition && frames < 200) {
        attacker.SetBumped(true);
        sProcessContext record(3);
        Step(task, &attacker, record);
        ++frames;
    }
    EXPECT_EQ(frames, cKill::kRepositionFrames) << "bumps while the timer runs are ignored";

    // With bumps ignored the ped holds its ground.
    cKill steady(On(victim), kTaskOptionsCommon | cKill::kOptionNoCover | cKill::kOptionIgnoreBumps);
    // The first task showed that a new attack reacts to a bump on its second frame. Three bumped
    // frames without a change of state therefore come from the option and not from a timer that is
    // still running.
    for (int frame = 0; frame < 3; ++frame) {
        attacker.SetBumped(true);
        sProcessContext record(3);
        Step(steady, &attacker, record);
        EXPECT_EQ(steady.State(), cKill::kStateAttack);
    }
}

TEST_F(KillTest, APedInCoverChasesATargetThatLeavesRangeUnlessItTouchesIt) {
    for (const bool touching : {false, true}) {
        SCOPED_TRACE(touching);
        cTaskPed& attacker = MakePed({0, 0, 0});
        cTaskPed& victim = MakePed({Within(attacker), 0, 0});
        cKill task(On(victim), kTaskOptionsCommon);
        sProcessContext start(3);
        Step(task, &attacker, start);
        ASSERT_EQ(task.State(), cKill::kStateCover);

        // The target leaves range only after cover has been chosen, so the step below tests
        // leaving cover and not the first choice of state.
        victim.SetPosition({Beyond(attacker), 0, 0});
        // The contact is reported while the two peds are actually far apart. This separates the
        // two conditions and shows that touching the target wins over the distance to it.
        if (touching) {
            sContact contact;
            contact.other.Assign(&victim);
            attacker.OnContact(contact);
        }
        EXPECT_EQ(attacker.IsTouching(), touching);
        sProcessContext record(3);
        Step(task, &attacker, record);
        EXPECT_EQ(task.State(), touching ? cKill::kStateCover : cKill::kStateApproach);
        EXPECT_EQ(record.aimTarget, &task.Target()) << "the ped fires from cover";
    }
}

// The wreck is found among the vehicles the player's surroundings track, as
// the game finds it, not handed to the task.
TEST_F(KillTest, APedInCoverStaysThereWhileABadlyDamagedVehicleIsNearIt) {
    struct sCase {
        const char* name;
        int32_t health;
        double distance;
        bool staysInCover;
    };
    // The distances lie on either side of the limit of 10 units, and the health values on either
    // side of the badly damaged threshold. A health of 0 stands for having no car at all, so it is
    // not a case of a destroyed one.
    const sCase cases[] = {
        {"a wreck beside the ped", 20, 6.0, true},
        {"a wreck just inside 10 units", 20, 9.9, true},
        {"a wreck beyond 10 units", 20, 10.5, false},
        {"a sound car beside the ped", 100, 6.0, false},
        {"no vehicle about", 0, 0, false},
    };
    cPlayer& player = TrackedWorld();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& attacker = MakePed({0, 0, 0});
        attacker.SetEnabled(true);
        cTaskPed& victim = MakePed({Within(attacker), 0, 0});
        // The car is placed on the negative y axis while the target moves along x, so the distance
        // from attacker to car is exactly the one in the table.
        cKillTestCar* car = c.health != 0 ? &ShownCar({0, -Units(c.distance), 0}, c.health) : nullptr;
        if (car != nullptr) {
            ASSERT_EQ(car->IsBadlyDamaged(), c.health < cVehicle::kBadlyDamagedHealth);
        }
        Track(player);

        cKill task(On(victim), kTaskOptionsCommon);
        sProcessContext start(3);
        Step(task, &attacker, start);
        ASSERT_EQ(task.State(), cKill::kStateCover);
        // The target goes out of range in each case. Without a wreck nearby that alone would start
        // the approach, so staying in cover can only come from the wreck.
        victim.SetPosition({Beyond(attacker), 0, 0});
        sProcessContext record(3);
        Step(task, &attacker, record);
        EXPECT_EQ(task.State(), c.staysInCover ? cKill::kStateCover : cKill::kStateApproach);

        // The ped leaves the world's lists before the next case.
        attacker.SetEnabled(false);
        if (car != nullptr) car->SetEnabled(false);
        // Empties the trackers, so that the wreck of one case cannot hold the ped in cover in a
        // later case that expects none.
        player.RoadContext().Trackers().Clear();
    }
    DestroyPlayers();
}

TEST_F(KillTest, AnAttackerGoesBackToCoverWhenItTouchesItsTargetOrAWreckIsNear) {
    struct sCase {
        const char* name;
        bool touching;
        bool wreck;
        uint32_t options;
        uint32_t state;
    };
    // The last row differs from the one above only in the never-chase bit, which shows that the
    // bit keeps the ped firing where it stands even with a wreck beside it.
    const sCase cases[] = {
        {"neither: it keeps firing", false, false, 0, cKill::kStateAttack},
        {"touching the target", true, false, 0, cKill::kStateCover},
        {"a wreck beside it", false, true, 0, cKill::kStateCover},
        {"a wreck beside it, but it may not chase", false, true, cKill::kOptionNeverChase, cKill::kStateAttack},
    };
    cPlayer& player = TrackedWorld();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& attacker = MakePed({0, 0, 0});
        attacker.SetEnabled(true);
        cTaskPed& victim = MakePed({Within(attacker), 0, 0});
        // At (4, 4) the wreck is about 5.7 units from the attacker, well inside the 10 units that
        // count as near.
        cKillTestCar* car = c.wreck ? &ShownCar({Units(4), Units(4), 0}, 20) : nullptr;
        Track(player);

        // No cover anywhere: the search fails and the ped attacks instead.
        cKill task(On(victim), kTaskOptionsCommon | c.options);
        // Runs until the firing sub-task exists, because the fallback from a failed search for
        // cover takes several steps. With the never-chase bit the ped attacks from its first
        // frame. The limit of 6 keeps a search that never fails from looping on; the asserts below
        // then report it.
        for (int frame = 0; frame < 6 && SubTaskAs<cStandStillAndFire>(task) == nullptr; ++frame) {
            sProcessContext record(3);
            Step(task, &attacker, record);
        }
        ASSERT_EQ(task.State(), cKill::kStateAttack);
        ASSERT_NE(SubTaskAs<cStandStillAndFire>(task), nullptr);

        if (c.touching) {
            sContact contact;
            contact.other.Assign(&victim);
            attacker.OnContact(contact);
        }
        sProcessContext record(3);
        Step(task, &attacker, record);
        EXPECT_EQ(task.State(), c.state);
        EXPECT_EQ(record.aimTarget, &task.Target()) << "it fires on the way";

        attacker.SetEnabled(false);
        if (car != nullptr) car->SetEnabled(false);
        player.RoadContext().Trackers().Clear();
    }
    DestroyPlayers();
}

TEST_F(KillTest, ABreakOffBitEndsTheAttackForAnotherEntityInTheSensorCone) {
    struct sCase {
        const char* name;
        bool breakOff;
        bool coneOnTarget;
        bool ends;
    };
    const sCase cases[] = {
        {"break off, another entity in the cone", true, false, true},
        {"break off, the target itself in the cone", true, true, false},
        {"no break off", false, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& attacker = MakePed({0, 0, 0});
        // The break-off bit sits on the attacker, unlike the fight-back bits, which are read from
        // the target.
        if (c.breakOff) attacker.SetPedFlags2(cPed::kFlag2Script8);
        cTaskPed& victim = MakePed({Within(attacker), 0, 0});
        cTaskPed& other = MakePed({0, Within(attacker), 0});
        auto* cone = dynamic_cast<cAISensorCone*>(&attacker.GetSensorCone());
        ASSERT_NE(cone, nullptr);
        // Fixes the cone's target by hand, so the outcome does not depend on which way the
        // attacker happens to face.
        cone->LockTarget(c.coneOnTarget ? &victim : &other);
        cKill task(On(victim), kTaskOptionsCommon);
        sProcessContext record(3);
        const sTaskResult result = Step(task, &attacker, record);
        EXPECT_EQ(result.finished, c.ends ? 1 : 0);
        if (c.ends) {
            // Breaking off counts as a success, while giving up out of range reports an outcome of
            // 0.
            EXPECT_EQ(result.outcome, 1);
        }
        cone->Unlock();
        cone->ClearTargets();
    }
}

TEST_F(KillTest, AnAttachedPedFiresInPlaceAndAttacksNormallyOnceLetGo) {
    cTaskPed& attacker = MakePed({0, 0, 0});
    attacker.SetAttached(1);
    cTaskPed& victim = MakePed({Within(attacker), 0, 0});
    cKill task(On(victim), kTaskOptionsCommon | cKill::kOptionNoCover);
    sProcessContext start(3);
    Step(task, &attacker, start);
    ASSERT_EQ(task.State(), cKill::kStateAttached);
    attacker.SetBumped(true);
    sProcessContext bumped(3);
    Step(task, &attacker, bumped);
    EXPECT_EQ(task.State(), cKill::kStateAttached) << "no reposition while attached";
    EXPECT_NE(task.SubTask(), nullptr);
    attacker.SetBumped(false);

    attacker.SetAttached(0);
    sProcessContext released(3);
    // Letting go takes two frames as well: this step only aborts the firing in place, and the next
    // one chooses a state afresh from range and options, as for a ped that was never attached.
    Step(task, &attacker, released);
    EXPECT_EQ(task.SubTask(), nullptr) << "the firing in place is aborted";
    sProcessContext next(3);
    Step(task, &attacker, next);
    EXPECT_EQ(task.State(), cKill::kStateAttack);
    ASSERT_NE(SubTaskAs<cStandStillAndFire>(task), nullptr);
    EXPECT_EQ(task.SubTask()->Options(), kTaskOptionsCommon | cKill::kOptionNoCover);
}

TEST_F(KillTest, PoliceNeedTheTargetsPoliceBitAndOthersItsOrdinaryBit) {
    struct sCase {
        const char* name;
        bool police;
        uint16_t bits;
        bool ends;
    };
    // The two bits do not stand in for each other. Police look only at bit 1 and other attackers
    // only at bit 0, so a target with just the wrong bit ends the attack as if it had none.
    const sCase cases[] = {
        {"an ordinary attacker, target with bit 0", false, cPed::kFlag2MayFightBack, false},
        {"an ordinary attacker, target with bit 1 only", false, cPed::kFlag2PoliceMayFightBack, true},
        {"police, target with bit 1", true, cPed::kFlag2PoliceMayFightBack, false},
        {"police, target with bit 0 only", true, cPed::kFlag2MayFightBack, true},
        {"police, target with neither", true, 0, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& attacker = MakePed({0, 0, 0});
        if (c.police) attacker.SetPedType(cPed::kPoliceType);
        cTaskPed& victim = MakePed({Within(attacker), 0, 0}, c.bits);
        cKill task(On(victim), kTaskOptionsCommon);
        sProcessContext record(3);
        const sTaskResult result = Step(task, &attacker, record);
        EXPECT_EQ(result.finished, c.ends ? 1 : 0);
        EXPECT_EQ(result.remove, c.ends ? 1 : 0);
        if (c.ends) {
            EXPECT_EQ(result.outcome, 0) << "not succeeded";
        }
    }
}

TEST_F(KillTest, TheTaskEndsByTheTargetsDeathTheAttackersDeathAndTheGiveUp) {
    cTaskPed& attacker = MakePed({0, 0, 0});
    {
        cTaskPed& victim = MakePed({Within(attacker), 0, 0});
        victim.Kill();
        cKill task(On(victim), kTaskOptionsCommon);
        sProcessContext record(3);
        const sTaskResult result = Step(task, &attacker, record);
        EXPECT_EQ(result.finished, 1);
        EXPECT_EQ(result.outcome, 1) << "a dead target is a success";
    }
    {
        cTaskPed& victim = MakePed({Within(attacker), 0, 0});
        cTaskPed& dead = MakePed({0, 0, 0});
        dead.Kill();
        cKill task(On(victim), kTaskOptionsCommon);
        sProcessContext record(3);
        // The target is alive and in reach, so the attacker's own death is the only thing left
        // that can end the task.
        const sTaskResult result = Step(task, &dead, record);
        EXPECT_EQ(result.finished, 1);
        EXPECT_EQ(result.outcome, 0);
    }
    // The give-up flag ends an attack that may not chase once the target is
    // out of reach; without it the ped takes cover.
    for (const uint8_t giveUp : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(giveUp);
        cTaskPed& victim = MakePed({Beyond(attacker), 0, 0});
        cKill task(On(victim), kTaskOptionsCommon | cKill::kOptionNeverChase, giveUp);
        sProcessContext record(3);
        const sTaskResult result = Step(task, &attacker, record);
        // The flag doubles as the expected result: 1 finishes the task on its first frame, and 0
        // leaves it running.
        EXPECT_EQ(result.finished, giveUp);
        if (giveUp != 0) {
            EXPECT_EQ(result.outcome, 0);
        } else {
            EXPECT_EQ(task.State(), cKill::kStateCover);
        }
    }
}

TEST_F(KillTest, AGroupMemberTakesOnTheGroupsTargetAndStopsForASeatedLeader) {
    // The pool has to exist before the group is created, since the group's storage comes from it.
    CreateCollectivePool();
    auto* group = new cCollective;
    ASSERT_NE(group, nullptr);
    group->SetIssuesTasks(false);
    cTaskPed& attacker = MakePed({0, 0, 0});
    cTaskPed& first = MakePed({Within(attacker), 0, 0});
    cTaskPed& second = MakePed({0, Within(attacker), 0});
    // The group already has its target when the attacker joins, so the task finds it as soon as
    // its own target turns out to be dead and carries on in the same step.
    group->AttackEntity(second, 0);
    ASSERT_TRUE(group->AddMember(attacker));

    first.Kill();
    cKill task(On(first), kTaskOptionsCommon);
    sProcessContext record(3);
    sTaskResult result = Step(task, &attacker, record);
    EXPECT_EQ(result.finished, 0);
    EXPECT_TRUE(task.IsTargeting(second)) << "the group's target replaces the dead one";

    // Once the group's target is dead too there is nobody left.
    second.Kill();
    sProcessContext after(3);
    result = Step(task, &attacker, after);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.outcome, 1);

    // With bit 31 a member stops once its leader sits in a vehicle.
    cTaskPed& leader = MakePed({Units(1), 0, 0});
    ASSERT_TRUE(group->AddMember(leader));
    ASSERT_TRUE(group->SetLeader(&leader));
    cTaskPed& third = MakePed({Within(attacker), 0, 0});
    // The pass without a seat has to come first, because Seat is not undone between the passes.
    // The third ped is alive and in range, so only the leader's seat can end the task.
    for (const bool seated : {false, true}) {
        SCOPED_TRACE(seated);
        if (seated) Seat(leader);
        cKill follow(On(third), kTaskOptionsCommon | cKill::kOptionStopForSeatedLeader);
        sProcessContext frame(3);
        result = Step(follow, &attacker, frame);
        EXPECT_EQ(result.finished, seated ? 1 : 0);
        if (seated) {
            EXPECT_EQ(result.outcome, 1);
        }
    }
    // The members outlive the group, as the fixture keeps them until TearDown, so they are
    // released before it is deleted.
    group->ReleaseAll();
    delete group;
}

TEST_F(KillTest, WithinTwoUnitsTheNudgeLeadsFromTheTargetToTheAttacker) {
    struct sCase {
        sFixedVector offset;  // the attacker from the target
        int16_t heading;
    };
    // The target is placed away from the origin, so a heading worked out from the attacker's
    // position instead of its offset from the target would come out wrong.
    const sFixedVector at{Units(3), Units(4), 0};
    // A full turn is 65536, with 0 towards positive y and growing towards positive x. East is
    // therefore a quarter turn, 16384, the diagonal half of that, 8192, and south is -32768, where
    // the 16-bit value wraps.
    for (const sCase c : {sCase{{Units(1.5), 0, 0}, 16384}, sCase{{-Units(1), 0, 0}, -16384},
                          sCase{{0, -Units(1.9), 0}, -32768}, sCase{{Units(1), Units(1), 0}, 8192},
                          sCase{{0, Units(1), 0}, 0}}) {
        cTaskPed& attacker = MakePed({at.x + c.offset.x, at.y + c.offset.y, 0});
        sAITarget target;
        target.SetPosition(at);
        cKill task(target, kTaskOptionsCommon);
        sTaskContext context;
        context.ped = &attacker;
        sProcessContext record(3);
        sTaskResult result;
        result.record = &record;
        // Called directly, without a Step, so the test fills in the ped and the record itself.
        // Besides answering the range question, the call writes the side step into the record.
        EXPECT_FALSE(task.IsOutOfRange(context, result));
        // The cast to 16 bits makes the difference wrap like the angle. For south, a result of
        // 32767 differs from -32768 by 65535, which becomes -1 and passes.
        EXPECT_LE(std::abs(static_cast<int16_t>(record.sideStepAngle - c.heading)), 1) << c.offset.x << "," << c.offset.y;
        // The movement reads a heading of 0 as no push at all.
        EXPECT_NE(record.sideStepAngle, 0);
    }
    cTaskPed& far = MakePed({at.x + Units(2.5), at.y, 0});
    sAITarget target;
    target.SetPosition(at);
    cKill task(target, kTaskOptionsCommon);
    sTaskContext context;
    context.ped = &far;
    sProcessContext record(3);
    sTaskResult result;
    result.record = &record;
    task.IsOutOfRange(context, result);
    EXPECT_EQ(record.sideStepAngle, 0) << "no nudge beyond 2.0";
}

TEST_F(KillTest, AnAttackerRightOnItsTargetIsEasedOffByItsOwnMovement) {
    cTaskPed& victim = MakePed({Units(5), 0, 0});
    cTaskPed& attacker = MakePed({Units(6), 0, 0});
    attacker.SetPedFlags(attacker.PedFlags() | cPed::kFlagOnGround);
    cKill task(On(victim), kTaskOptionsCommon);
    sProcessContext record(3);
    record.stop = 1;
    Step(task, &attacker, record);
    // The same record goes from the task to the ped's controls, since that is how the side step
    // reaches the movement. With the stop flag set, the ped is not also walking.
    attacker.ProcessControls(record, 4000);
    EXPECT_GT(attacker.GetVelocity().x, 0) << "away from the target, to the east";
    EXPECT_EQ(attacker.GetVelocity().y, 0);
}

TEST_F(KillTest, TheWalkWhileAimingHoldsAndFiresUntilItArrives) {
    cTaskPed& attacker = MakePed({0, 0, 0});
    cTaskPed& victim = MakePed({Beyond(attacker), 0, 0});
    sAITarget walkTo;
    walkTo.SetPosition({Units(3), Units(3), 0});
    // This constructor builds the harness and the walk itself, so state, options and sub-tasks can
    // be checked before any Step.
    cKill task(On(victim), 0x1000, walkTo);
    EXPECT_EQ(task.Options(), 0x1000u | 0xC00000u);
    EXPECT_EQ(task.State(), cKill::kStateHold);
    const auto* harness = SubTaskAs<cTargetHarness>(task);
    ASSERT_NE(harness, nullptr);
    const auto* walk = dynamic_cast<const cGotoTargetOnFootStraightLine*>(harness->SubTask());
    ASSERT_NE(walk, nullptr);
    // The walk gets the caller's 0x1000 together with 0x20C0041B. That value contains the 0xC00000
    // the task also added to its own options; the rest, 0x2000041B, equals the options of the door
    // task in the first test.
    EXPECT_EQ(walk->Options(), 0x1000u | 0x20C0041Bu);

    attacker.SetBumped(true);
    sProcessContext record(3);
    Step(task, &attacker, record);
    EXPECT_EQ(task.State(), cKill::kStateHold) << "neither range nor bumps move it on";
    EXPECT_EQ(record.aimTarget, &task.Target());
}

TEST_F(KillTest, AWalkWhileAimingWithoutRoomForTheWalkTakesCoverOrAttacks) {
    cTaskPed& attacker = MakePed({0, 0, 0});
    cTaskPed& victim = MakePed({Within(attacker), 0, 0});
    // Harnesses are created until new returns null, which leaves no room for the one the
    // constructor below needs. The attack tasks themselves are on the stack and still fit.
    std::vector<iAITask*> filler;
    while (iAITask* task = new cTargetHarness()) filler.push_back(task);
    sAITarget walkTo;
    walkTo.SetPosition({Units(3), 0, 0});
    for (const uint32_t noCover : {0u, cKill::kOptionNoCover}) {
        cKill task(On(victim), kTaskOptionsCommon | noCover, walkTo);
        EXPECT_EQ(task.SubTask(), nullptr);
        EXPECT_EQ(task.State(), noCover != 0 ? cKill::kStateAttack : cKill::kStateCover);
    }
    // Hands the slots back, as otherwise later tests could not create their sub-tasks.
    for (iAITask* task : filler) iAITask::DeleteChain(task);
}

TEST_F(KillTest, ResetGoesBackToTheApproachAndTheTargetIsKnown) {
    cTaskPed& attacker = MakePed({0, 0, 0});
    cTaskPed& victim = MakePed({Within(attacker), 0, 0});
    cKill task(On(victim), kTaskOptionsCommon | cKill::kOptionNoCover);
    sProcessContext record(3);
    Step(task, &attacker, record);
    ASSERT_EQ(task.State(), cKill::kStateAttack);
    sTaskContext context;
    // An empty context is enough, so the reset cannot count on having a ped. It changes the state
    // but keeps the target.
    task.Reset(context);
    EXPECT_EQ(task.State(), cKill::kStateApproach);
    EXPECT_TRUE(task.IsTargeting(victim));
    EXPECT_FALSE(task.IsTargeting(attacker));
    EXPECT_EQ(task.GetTypeTag()->type, 0);
}

}  // namespace
