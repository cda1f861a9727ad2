// The super AI ped: the set-up's defaults, the way out of Idle toward a
// mission target, holding position, the dive rules (and a finished dive
// turning the next state into Attack alone), the car's bail health, leaving
// the car near a target on foot, restocking, and the death that fires the
// owner's handle once after the record was emptied, also when the owner
// destroys the actor from it. Every state keeps to the 13 callback entries.

#include "script/library/SuperAIPed.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ai/Animation.h"
#include "engine/ai/Kill.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"

namespace {

constexpr int32_t kCivilian = 1;
constexpr int32_t kGang = 20;
// Positions and ranges count 4096 to a unit, so U(3) is 12288. The attack range limits further
// down, 53248 and 69632, are 13 and 17 units.
constexpr int32_t U(int32_t units) { return units * 4096; }

// A bare target: alive, of the civilian type and put where the test wants it. It draws nothing and
// does not act by itself.
class cTargetPed : public cPed {
public:
    explicit cTargetPed(const sFixedVector& at) : cPed(0, 0) {
        SetAlive();
        SetPedType(kCivilian, 0);
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

class cActorCar : public cWheeledVehicle {
public:
    explicit cActorCar(const sFixedVector& at) : cWheeledVehicle(4, 0, 45) {
        SetAlive();
        SetWorldOwned(true);
        // Two seats, so a test can put a driver into seat 0 and still leave one free.
        Seats().SetCount(2);
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

// An owner that learns of its actor's death and may destroy the actor then.
class cActorOwner : public cScriptProcess<cActorOwner, 2> {
public:
    // Needs a living actor, as it writes straight into the actor's record. Tests call it after the
    // actor was created and again for each new owner.
    void Arm() { actor->actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cActorOwner::ActorDead)); }
    void ActorDead() {
        ++deaths;
        // Noted at the moment of the call, before the actor may go, so that a test can tell
        // afterwards whether the record had been emptied by then.
        pedStillHeld = actor != nullptr && actor->actor.ped.IsValid();
        // Destroys the actor from inside its own callback, so the actor must not touch its members
        // after firing the handle.
        if (destroyOnDeath) actor.reset();
    }

    // Exists from the start but has no ped until Create or CreateInVehicle is called on it.
    std::unique_ptr<cSuperAIPed> actor = std::make_unique<cSuperAIPed>();
    bool destroyOnDeath = false;
    bool pedStillHeld = false;
    int deaths = 0;
};

// The names in subscription order. Tests compare whole lists to show that nothing was added,
// dropped or renewed in another order.
std::vector<std::string> Callbacks(const cSuperAIPed& actor) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < actor.CallbackCount(); ++i) names.emplace_back(actor.CallbackName(i));
    return names;
}

// The dive the actor's ped runs on its second task layer.
bool Diving(const cPed& ped) {
    // Looks for an animation task of whatever kind on the second layer, so it means a dive only
    // where the test has started no other animation there.
    return ped.GetActiveTaskList()->FindTask(cTaskManager::kSecondarySlot, sTaskQuery(&cAnimation::kTypeTag), true);
}

// A kill task: the ped shoots at its target.
bool Shooting(const cPed& ped) {
    return ped.GetActiveTaskList()->FindTask(cTaskManager::kPrimarySlot, sTaskQuery(&cKill::kTypeTag), true);
}

// Tells what the actor is waiting for, not which state it is in: "Goto" here means that a trigger
// leading to Goto is subscribed. The tests therefore recognise a state by the triggers it sets up,
// such as "Backoff" for Goto. The name is given without its class, and the match is exact.
bool Armed(const cSuperAIPed& actor, const std::string& name) {
    const std::vector<std::string> names = Callbacks(actor);
    for (const std::string& armed : names) {
        if (armed == "cSuperAIPed::" + name) return true;
    }
    return false;
}

class SuperAIPedTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        CreateCollectivePool();
        std::string reason;
        // The types used below must be known before a ped of them is created, so the table is
        // built before the player and the actors.
        ASSERT_TRUE(PedInfo().Build(ped_info_bytes::PedInfoFile({{kCivilian, 5}, {10, 3}, {kGang, 45}}, 0), &reason)) << reason;
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->SetPosition({0, 0, 0});
        mTrace = std::make_unique<cTraceCapture>();
    }
    void TearDown() override {
        // SetUp may stop at one of its assertions before the capture exists, and TearDown still
        // runs then.
        if (mTrace) {
            EXPECT_FALSE(mTrace->Contains("refused")) << "no state asked for more than 13 callbacks:\n"
                                                      << mTrace->Lines();
        }
        mTrace.reset();
        // The owner goes first and takes the actor along, while the targets its handles may name
        // still exist. The lists are cleared next, and the flush after that carries out the
        // deletions put off until then. The ped table is dropped last, when the peds are gone.
        mOwner.reset();
        mTargets.clear();
        ProcessLists().ClearProcessLists();
        ProcessLists().FlushDeferredDeletes();
        PedInfo().Drop();
        cPedWorldTest::TearDown();
    }

    cSuperAIPed& MakeActor(const sFixedVector& at = {}) {
        // Replaces the owner of an earlier round and destroys its actor, so a reference from a
        // previous call must not be used any more.
        mOwner = std::make_unique<cActorOwner>();
        EXPECT_TRUE(mOwner->actor->Create(kGang, at, 90, 0));
        CheckCallbacks();
        return *mOwner->actor;
    }
    // Valid only while the record holds a ped. After the actor's death there is nothing to refer
    // to.
    cPed& ActorPed() { return *static_cast<cPed*>(mOwner->actor->actor.ped.GetEntity()); }
    cTargetPed& MakeTarget(const sFixedVector& at) {
        // Held through pointers, so a reference handed out earlier stays good when the vector
        // grows.
        mTargets.push_back(std::make_unique<cTargetPed>(at));
        return *mTargets.back();
    }
    static void SetTarget(cSuperAIPed& actor, cEntity& target) { actor.actor.target.AssignFromEngine(&target); }

    // Script time only: the world's processes stay still, so every change
    // comes from the actor's own timers and the entities the test moves.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The counter moves before the events go out, so a single frame already runs whatever
            // falls due at the new count.
            AdvanceScriptFrameCounter();
            DispatchEvents();
            // The owner may have destroyed its actor during the dispatch, so both pointers are
            // looked at anew in each frame.
            if (mOwner && mOwner->actor) CheckCallbacks();
        }
    }
    void CheckCallbacks() const { EXPECT_LE(mOwner->actor->CallbackCount(), 13u); }

    cPlayer* mPlayer = nullptr;
    std::unique_ptr<cActorOwner> mOwner;
    std::vector<std::unique_ptr<cTargetPed>> mTargets;
    std::unique_ptr<cTraceCapture> mTrace;
};

TEST_F(SuperAIPedTest, CreateAppliesTheDefaultsAndIdles) {
    cSuperAIPed& actor = MakeActor({U(3), U(4), 0});
    EXPECT_EQ(actor.flags, cSuperAIPed::kDefaultFlags);
    // The plain number stands beside the constant so that a change to the constant does not pass
    // unnoticed.
    EXPECT_EQ(actor.flags, 0xaa2201u);
    EXPECT_EQ(actor.driveSpeed, 120);
    EXPECT_EQ(actor.driveMode, 16);
    // Drawn at random from 13 units up to but not including 17, so the test checks the limits and
    // not a value. The two health marks below are treated alike.
    EXPECT_GE(actor.attackRange, 53248);
    EXPECT_LT(actor.attackRange, 69632);
    EXPECT_GE(actor.fleeHealth, 30);
    EXPECT_LT(actor.fleeHealth, 50);
    EXPECT_GE(actor.bailHealth, 40);
    EXPECT_LT(actor.bailHealth, 50);
    EXPECT_EQ(ActorPed().GetPosition().x, U(3));
    EXPECT_EQ(ActorPed().GetPosition().y, U(4));
    EXPECT_TRUE(Armed(actor, "Idle_Update")) << "idling";
    EXPECT_TRUE(Armed(actor, "Dead"));
    EXPECT_TRUE(Armed(actor, "OnFire")) << "bit 9";
}

TEST_F(SuperAIPedTest, ACreationWithoutAPedAnswersFalseAndStartsNoState) {
    // Uses up the ped pool so that the creation below has nothing to take. The elements are
    // remembered because they must be handed back at the end of the test.
    std::vector<void*> taken;
    while (void* element = AllocEntity(kPedPool, 16)) taken.push_back(element);
    mOwner = std::make_unique<cActorOwner>();
    EXPECT_FALSE(mOwner->actor->Create(kGang, {}, 0, 0));
    EXPECT_FALSE(mOwner->actor->actor.ped.IsValid());
    EXPECT_EQ(mOwner->actor->CallbackCount(), 0u);
    EXPECT_EQ(mOwner->actor->flags, 0u) << "no set-up either";
    for (void* element : taken) FreeEntityElement(kPedPool, element);
}

TEST_F(SuperAIPedTest, ACreationInACarDrivesAndResetFreezesOrRestartsTheActor) {
    mOwner = std::make_unique<cActorOwner>();
    cSuperAIPed& actor = *mOwner->actor;
    cActorCar car({U(2), 0, 0});
    {
        const Vehicle handle(&car);
        ASSERT_TRUE(actor.CreateInVehicle(kGang, handle, 0, 0));
    }
    EXPECT_EQ(actor.flags, cSuperAIPed::kDefaultFlags);
    EXPECT_EQ(ActorPed().GetVehicle(), &car);
    EXPECT_TRUE(Armed(actor, "ReverseCar")) << "driving";
    EXPECT_TRUE(Armed(actor, "CheckBail"));

    // Frozen: only the death is still heard.
    actor.Reset(true);
    // Compares the whole list, so one forgotten subscription would fail, not just a missing Dead.
    EXPECT_EQ(Callbacks(actor), std::vector<std::string>{"cSuperAIPed::Dead"});
    EXPECT_EQ(actor.actor.enemyTypeCount, 0);
    // Twice the 19 frames within which an idle actor takes up a target, so a timer still running
    // would have shown itself.
    Frames(40);
    EXPECT_EQ(Callbacks(actor), std::vector<std::string>{"cSuperAIPed::Dead"}) << "nothing until a new state";

    // Thawed in its car it drives again; on foot it idles.
    actor.actor.vehicle.Reset();
    // Just the record's handle was cleared and the ped still sits in the car, so the reset has to
    // find the car through the ped.
    actor.Reset(false);
    EXPECT_EQ(actor.actor.vehicle.GetEntity(), &car) << "it takes the car it sits in";
    EXPECT_TRUE(Armed(actor, "ReverseCar"));
    // Getting out takes three steps, as the link is kept in three places: the car's seats, the
    // ped's own vehicle and the actor's record. One left over would make the next reset drive
    // again or leave a stale link.
    car.Seats().ReleaseAll();
    ActorPed().SetVehicle(nullptr, false);
    actor.actor.vehicle.Reset();
    actor.Reset(false);
    EXPECT_TRUE(Armed(actor, "Idle_Update"));

    // Dead: thawing runs the death.
    mOwner->Arm();
    ActorPed().Kill();
    // No frame runs between the kill and the two resets, so the death is not heard through the
    // usual callback. Freezing leaves it untold, and the thawing has to find it out.
    actor.Reset(true);
    EXPECT_EQ(actor.CallbackCount(), 0u) << "a dead ped's death is not subscribed again";
    actor.Reset(false);
    EXPECT_EQ(mOwner->deaths, 1);
    EXPECT_FALSE(actor.actor.ped.IsValid());
    // The car is a local and would be gone before TearDown, so the actor that may refer to it is
    // destroyed first.
    mOwner.reset();
}

TEST_F(SuperAIPedTest, AnIdleActorGoesForAMissionTargetWithin19Frames) {
    for (const bool fleeing : {false, true}) {
        SCOPED_TRACE(fleeing ? "fleeing" : "chasing");
        cSuperAIPed& actor = MakeActor();
        // On foot only, so the far target sends it on no car search.
        actor.flags &= ~cSuperAIPed::kUsesCars;
        if (fleeing) actor.flags |= cSuperAIPed::kFleeing;
        // 40 units is beyond the largest attack range of just under 17, so the actor has to close
        // in before it can fight.
        SetTarget(actor, MakeTarget({U(40), 0, 0}));
        int frames = 0;
        // Leaving Idle is seen by its update no longer being subscribed. The bound of 30 lies
        // above the limit of 19, so a late actor fails the check instead of hanging the test.
        while (Armed(actor, "Idle_Update") && frames < 30) {
            Frames(1);
            ++frames;
        }
        EXPECT_LE(frames, 19);
        if (fleeing) {
            EXPECT_FALSE(Armed(actor, "Attack")) << "fleeing, not closing in";
            EXPECT_FALSE(Armed(actor, "Backoff"));
            EXPECT_TRUE(Armed(actor, "Dead"));
        } else {
            EXPECT_TRUE(Armed(actor, "Attack")) << "Goto waits to come within range";
            EXPECT_TRUE(Armed(actor, "Backoff"));
        }
    }
}

TEST_F(SuperAIPedTest, AnUnfreeTargetOnFootMakesItWait15FramesAndIdle) {
    cSuperAIPed& actor = MakeActor();
    // Beyond the attack range and within the 20 units of the car search.
    cTargetPed& target = MakeTarget({U(19), 0, 0});
    SetTarget(actor, target);
    // A ped in the middle of a dive stands neither free on foot, nor in
    // water, nor in a car.
    Ped diver;
    diver.AssignFromEngine(&target);
    // The world's processes do not run in these tests, so the dive lasts until the test aborts it.
    ASSERT_TRUE(diver.Dive({4096, 0, 0}, 0, Entity()));
    ASSERT_FALSE(diver.IsFreeOnFoot());

    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
    // The common start's subscriptions and the 15-frame wait for Idle.
    const std::vector<std::string> waiting = Callbacks(actor);
    EXPECT_TRUE(Armed(actor, "Idle"));
    EXPECT_FALSE(Armed(actor, "Backoff"));
    EXPECT_FALSE(Armed(actor, "SeekNewPosition")) << "no attack";
    EXPECT_FALSE(Shooting(ActorPed()));
    // 14 frames must change nothing and the next one must end the wait, which pins the length at
    // exactly 15.
    Frames(14);
    EXPECT_EQ(Callbacks(actor), waiting) << "still waiting after 14 frames";
    Frames(1);
    // Idle ran, and with its target set it went on to Goto at once.
    EXPECT_TRUE(Armed(actor, "Backoff")) << "in Goto";
    EXPECT_FALSE(Shooting(ActorPed())) << "Goto walks toward such a target without shooting";

    // Once the target is free again, Goto closes in shooting.
    target.AbortTasks();
    ASSERT_TRUE(diver.IsFreeOnFoot());
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Goto));
    EXPECT_TRUE(Shooting(ActorPed()));
}

TEST_F(SuperAIPedTest, EveryStateKeepsWithinItsThirteenCallbacks) {
    using tFn = sScriptFn<cSuperAIPed>;
    const tFn states[] = {
        MVK_SCRIPT_FN(cSuperAIPed::Idle),          MVK_SCRIPT_FN(cSuperAIPed::Attack),
        MVK_SCRIPT_FN(cSuperAIPed::Goto),          MVK_SCRIPT_FN(cSuperAIPed::SeekNewPosition),
        MVK_SCRIPT_FN(cSuperAIPed::Backoff),       MVK_SCRIPT_FN(cSuperAIPed::Flee),
        MVK_SCRIPT_FN(cSuperAIPed::FindTransport), MVK_SCRIPT_FN(cSuperAIPed::GetCar),
        MVK_SCRIPT_FN(cSuperAIPed::Drive),         MVK_SCRIPT_FN(cSuperAIPed::ReverseCar),
        MVK_SCRIPT_FN(cSuperAIPed::SwitchToFoot),  MVK_SCRIPT_FN(cSuperAIPed::OnFire),
    };
    for (const tFn& state : states) {
        // 3 and 8 units are within the smallest attack range of 13, and 30 is beyond the largest,
        // so each state is entered both near enough to fight and too far away.
        for (const int32_t distance : {3, 8, 30}) {
            SCOPED_TRACE(std::string(state.name) + " at " + std::to_string(distance) + " units");
            // A fresh actor for each of the 36 combinations of 12 states and 3 distances, so no
            // subscription or pending dive carries over.
            cSuperAIPed& actor = MakeActor();
            // Every bit that adds a subscription of its own.
            actor.flags |= cSuperAIPed::kHunter | cSuperAIPed::kRestocks | cSuperAIPed::kCarAttacker;
            actor.actor.enemyTypes[0] = kCivilian;
            actor.actor.enemyTypeCount = 1;
            SetTarget(actor, MakeTarget({U(distance), 0, 0}));
            actor.SetState(state);
            CheckCallbacks();
            // A dive under way adds its end to whatever state comes next.
            actor.DiveExplosion();
            CheckCallbacks();
            // The limit is checked after each of these frames too, which covers the states that
            // the first one leads on to.
            Frames(90);
        }
    }
}

TEST_F(SuperAIPedTest, HoldingPositionNeverMovesNorBacksOff) {
    cSuperAIPed& actor = MakeActor();
    actor.flags |= cSuperAIPed::kHoldsPosition;
    SetTarget(actor, MakeTarget({U(40), 0, 0}));
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Goto));
    EXPECT_FALSE(Armed(actor, "Backoff"));
    EXPECT_FALSE(Armed(actor, "CheckForCarUsage"));
    EXPECT_TRUE(Armed(actor, "Attack"));
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::SeekNewPosition));
    EXPECT_FALSE(Armed(actor, "DiveTargeted")) << "stood still, not side-stepping";
    // Looks after each frame, because a step back could begin and end again between two checks
    // further apart.
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        ASSERT_FALSE(Armed(actor, "BackOff2"));
    }
    EXPECT_EQ(ActorPed().GetPosition().x, 0);
}

TEST_F(SuperAIPedTest, NoDiveWhileThePlayerHoldsNoGun) {
    cSuperAIPed& actor = MakeActor();
    // Takes chance out of the test: with this flag the missing gun is what must prevent the dive.
    actor.flags |= cSuperAIPed::kAlwaysDivesWhenTargeted;
    SetTarget(actor, MakeTarget({U(2), 0, 0}));
    // It is the player's weapon that counts here, although the actor's target is another ped. The
    // assertion keeps the test from passing or failing on a changed starting weapon.
    ASSERT_LT(mPlayer->GetWeaponInventory().GetWeaponTypeInSlot(mPlayer->GetWeaponInventory().CurrentMainSlot()), 5);
    actor.DiveTargeted();
    EXPECT_EQ(actor.divePending, 0) << "it fights instead";
    EXPECT_TRUE(Armed(actor, "Goto") || Armed(actor, "SeekNewPosition")) << "in Attack";
}

TEST_F(SuperAIPedTest, ASecondDiveTriggerDoesNothingAndTheDiveEndsInAttack) {
    cSuperAIPed& actor = MakeActor();
    actor.flags |= cSuperAIPed::kAlwaysDivesFromCars;
    SetTarget(actor, MakeTarget({U(40), 0, 0}));
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Goto));
    actor.DiveCollision();
    ASSERT_EQ(actor.divePending, 1);
    // Taken while the dive runs. Comparing against it shows that later triggers neither subscribe
    // anything nor restart the state.
    const std::vector<std::string> during = Callbacks(actor);
    actor.DiveCollision();
    actor.DiveExplosion();
    EXPECT_EQ(Callbacks(actor), during) << "a dive under way ignores further triggers";
    EXPECT_EQ(actor.divePending, 1);

    // A state begun while the dive still runs leaves the dive alone and
    // waits for its end.
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Goto));
    EXPECT_EQ(actor.divePending, 1);
    EXPECT_TRUE(Armed(actor, "AttackAfterDive"));
    EXPECT_TRUE(Armed(actor, "FindTransport") || Armed(actor, "Goto")) << "Goto's own set-up goes on";
    EXPECT_TRUE(Diving(ActorPed())) << "the dive was not cut short";
    CheckCallbacks();

    // The dive is over when a new state begins: that state becomes Attack,
    // and its own set-up does not follow.
    ActorPed().AbortTasks();
    // Aborting the task ends the dive but tells the actor nothing: divePending is still 1 here,
    // and the next state to begin finds the dive over and clears it.
    ASSERT_FALSE(Diving(ActorPed()));
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Goto));
    EXPECT_EQ(actor.divePending, 0);
    // Goto subscribes Backoff in its own set-up, so its absence shows that the set-up was left
    // early.
    EXPECT_FALSE(Armed(actor, "Backoff")) << "Goto stopped once Attack was entered";
    EXPECT_TRUE(Armed(actor, "SeekNewPosition") || Armed(actor, "Goto")) << "Attack's triggers";
    CheckCallbacks();
}

TEST_F(SuperAIPedTest, TheCarsBailHealthDecidesWhetherItIsKeptOrTaken) {
    cSuperAIPed& actor = MakeActor();
    cActorCar car({U(2), 0, 0});
    // Seating takes all of this: the seat is claimed, the ped is put into it, and the actor's
    // record is told of the car.
    car.Seats().Occupy(&ActorPed(), 0);
    car.WarpIntoSeat(ActorPed(), 0, 0);
    actor.actor.vehicle.AssignFromEngine(&car);
    // The mark is drawn at random between 40 and 49, so the test works relative to it. With 40, a
    // health of 40 keeps the car and 39 makes the actor get out.
    car.SetHealth(actor.bailHealth);
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Drive));
    actor.CheckBail();
    EXPECT_TRUE(actor.actor.vehicle.IsValid()) << "health at the bail mark keeps the car";
    EXPECT_TRUE(Armed(actor, "CheckBail"));
    car.SetHealth(actor.bailHealth - 1);
    actor.CheckBail();
    EXPECT_TRUE(Armed(actor, "OutOfCar")) << "below it the actor gets out";
    car.Seats().ReleaseAll();
    ActorPed().SetVehicle(nullptr, false);
    actor.actor.vehicle.Reset();

    // A wreck nearby is not taken.
    SetTarget(actor, MakeTarget({U(40), 0, 0}));
    // The car still has one point less than the mark, and it stands 2 units away. It is passed
    // over for its health, not for its distance.
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::FindTransport));
    EXPECT_FALSE(actor.actor.vehicle.IsValid());
    EXPECT_TRUE(Armed(actor, "Goto")) << "it tries again on foot in 5 frames";

    // The same car in good health is taken.
    car.SetHealth(actor.bailHealth);
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::FindTransport));
    EXPECT_EQ(actor.actor.vehicle.GetEntity(), &car);
    EXPECT_TRUE(Armed(actor, "Drive")) << "getting in";
    mOwner.reset();
}

TEST_F(SuperAIPedTest, ADriverLeavesItsCarNearATargetOnFootUnlessFollowingACar) {
    for (const bool targetInCar : {false, true}) {
        SCOPED_TRACE(targetInCar ? "target in a car" : "target on foot");
        cSuperAIPed& actor = MakeActor();
        cActorCar car({0, 0, 0});
        car.Seats().Occupy(&ActorPed(), 0);
        car.WarpIntoSeat(ActorPed(), 0, 0);
        actor.actor.vehicle.AssignFromEngine(&car);
        // 6 units, within the 10 at which a driver gets out, so the rounds differ only in whether
        // the target is followed in a car.
        cTargetPed& target = MakeTarget({U(6), 0, 0});
        cActorCar other({U(6), 0, 0});
        if (targetInCar) {
            other.Seats().Occupy(&target, 0);
            other.WarpIntoSeat(target, 0, 0);
            actor.followCarTarget = 1;
        }
        SetTarget(actor, target);
        actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Drive));
        EXPECT_EQ(Armed(actor, "OutOfCar"), !targetInCar) << "within 10 units it gets out";
        EXPECT_EQ(Armed(actor, "ReverseCar"), targetInCar) << "it drives on";
        // The actor goes before both cars. The target lives on until TearDown while the cars are
        // locals of this round, so it must be unseated and its vehicle cleared before they vanish.
        mOwner.reset();
        other.Seats().ReleaseAll();
        target.SetVehicle(nullptr, false);
        car.Seats().ReleaseAll();
    }
}

TEST_F(SuperAIPedTest, RunningDryRestocksOrFlees) {
    cSuperAIPed& actor = MakeActor();
    actor.flags |= cSuperAIPed::kRestocks;
    actor.actor.restockWeapon = 7;
    SetTarget(actor, MakeTarget({U(40), 0, 0}));
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Goto));
    EXPECT_TRUE(Armed(actor, "RestockAmmo"));
    // Called directly, so the test need not fire the weapon empty first.
    actor.RestockAmmo();
    const cWeaponInventory& weapons = ActorPed().GetWeaponInventory();
    bool found = false;
    // Searches all the slots, so the test does not depend on where the weapon is put.
    for (int32_t slot = 0; slot < cWeaponInventory::kSlotCount; ++slot) {
        if (weapons.GetWeaponTypeInSlot(slot) == 7) {
            found = true;
            EXPECT_EQ(weapons.GetAmmoInSlot(slot), 100);
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(Armed(actor, "Goto")) << "back in Attack: the target is beyond range";

    // Swaps one flag for the other and enters Goto again, because the choice between restocking
    // and fleeing is made when the state sets up its triggers.
    actor.flags = (actor.flags & ~cSuperAIPed::kRestocks) | cSuperAIPed::kFleesWhenDry;
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Goto));
    EXPECT_FALSE(Armed(actor, "RestockAmmo"));
    EXPECT_TRUE(Armed(actor, "Flee")) << "dry now means fleeing";
}

TEST_F(SuperAIPedTest, DeathFiresOnDeathOnceAfterTheRecordWasEmptied) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "owner destroys the actor" : "owner keeps it");
        cSuperAIPed& actor = MakeActor();
        mOwner->destroyOnDeath = destroy;
        // Each round has a new owner with a new actor, so the handle has to be set again.
        mOwner->Arm();
        SetTarget(actor, MakeTarget({U(40), 0, 0}));
        actor.SetBlip(true, 1);
        ASSERT_TRUE(actor.actor.blip.IsValid());
        ActorPed().Kill();
        Frames(2);
        EXPECT_EQ(mOwner->deaths, 1);
        EXPECT_FALSE(mOwner->pedStillHeld) << "the clean-up ran first";
        // In the other round the reference names a destroyed actor, so its fields are read only
        // when the owner kept it.
        if (!destroy) {
            EXPECT_FALSE(actor.actor.ped.IsValid());
            EXPECT_FALSE(actor.actor.target.IsValid());
            EXPECT_FALSE(actor.actor.vehicle.IsValid());
            EXPECT_FALSE(actor.actor.blip.IsValid());
            EXPECT_EQ(actor.actor.enemyTypeCount, 0);
            EXPECT_EQ(actor.CallbackCount(), 0u);
        } else {
            EXPECT_EQ(mOwner->actor, nullptr);
        }
        Frames(30);
        EXPECT_EQ(mOwner->deaths, 1);
        mOwner.reset();
    }
}

TEST_F(SuperAIPedTest, TheProbeListsOnDeathAsAWaitHeldByTheActor) {
    cSuperAIPed& actor = MakeActor();
    mOwner->Arm();
    bool listed = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*mOwner)) {
        // A wait may come without a callback name, and building a string from null is not allowed,
        // so that is tested first. The wait is listed under the owner it calls, while its holder
        // is the actor that keeps the handle.
        if (wait.holder == &actor && wait.callback != nullptr && std::string(wait.callback) == "cActorOwner::ActorDead") {
            listed = true;
        }
    }
    EXPECT_TRUE(listed);
}

}  // namespace
