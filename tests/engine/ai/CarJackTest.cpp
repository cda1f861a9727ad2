// The car-jacking pair: the jacker placed at the door with its pull, the
// victim taken out of its seat and left standing beside the vehicle, the
// kinds of vehicle, the mirrored right side, a jacker already seated, a
// pulled-out player's camera, and a vehicle that drives off in the middle.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ai/Animation.h"
#include "engine/ai/CarJack.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/EventDispatcher.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/VehicleClasses.h"
#include "tests/engine/ai/ExitCarWorld.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"

namespace {

using exit_world::cExitPed;
using exit_world::Units;

// The speed at which the pair gives up: 15.0 per frame.
constexpr int32_t kDriveAwaySpeed = 15 * 4096;

// Steps a master and a slave task by hand, one frame at a time, with no task holder between.
// MakeJack builds and links the pair, StepMaster and StepSlave run one frame of one side, and
// RunPair and RunToPull run many. The fixture owns both tasks: a pointer is null before MakeJack,
// once its task has ended, and after DeleteTasks, so the tests read a null pointer as "ended" and
// then look at the saved result.
class CarJackTest : public exit_world::cExitWorldTest {
protected:
    // The tasks go first because deleting them still touches the peds: an ending master lets its
    // jacker go, and a slave broken off halfway sends its victim the notice of leaving. The base
    // class clears the world last.
    void TearDown() override {
        DeleteTasks();
        masterRecord.reset();
        slaveRecord.reset();
        for (cVehicle* vehicle : mVehicles) {
            // The player is taken out of a car of this test before the base class tears the world
            // down; a player on foot or in some other vehicle is left alone.
            if (cPlayer* player = PlayerTable().Get(0); player != nullptr && player->GetVehicle() == vehicle) {
                vehicle->LeaveVehicle(*player, false, true);
            }
        }
        cExitWorldTest::TearDown();
    }

    // The pair as the enter-vehicle task builds it.
    void MakeJack(cPed& jacker, cEntity* vehicle, uint32_t seat, bool jackerSeated = false, bool fightBack = false) {
        // The pointers are overwritten without deleting an earlier pair, so a test that loops over
        // cases has to end or delete the old pair before it calls this again.
        master = new cJackMaster(&jacker, vehicle, seat);
        ASSERT_NE(master, nullptr);
        slave = new cJackSlave(master, jackerSeated, fightBack, &jacker);
        ASSERT_NE(slave, nullptr);
        master->LinkSlave(slave);
        mJacker = &jacker;
    }

    // The context is built anew for each step, so context.vehicle follows the ped: it is the car
    // while the victim sits in it and null from the step after the pull. The record belongs to the
    // caller and can be read after the step.
    static sTaskResult StepWith(iAITask& task, cPed& ped, sProcessContext& record) {
        sTaskContext context;
        context.ped = &ped;
        context.vehicle = ped.GetVehicle();
        context.task = &task;
        context.root = &task;
        sTaskResult result;
        result.record = &record;
        task.Process(context, result);
        return result;
    }
    // One frame of the master; an ended master is deleted.
    sTaskResult StepMaster() {
        // Each step starts from a fresh record, so what a test reads in masterRecord was written
        // by the latest step alone.
        masterRecord.emplace(3);
        const sTaskResult result = StepWith(*master, *mJacker, *masterRecord);
        // The result is copied before the chain is deleted, as the task can't be asked for its
        // outcome afterwards. Setting the pointer to null is what stops the loops below and what
        // the tests check.
        if (result.remove != 0) {
            masterEnded = result;
            iAITask::DeleteChain(master);
            master = nullptr;
        }
        return result;
    }
    sTaskResult StepSlave(cPed& victim) {
        slaveRecord.emplace(3);
        const sTaskResult result = StepWith(*slave, victim, *slaveRecord);
        // The same ending as the master's. Deleting the slave leaves the master pointer alone; a
        // master whose victim failed still needs a step of its own to end.
        if (result.remove != 0) {
            slaveEnded = result;
            iAITask::DeleteChain(slave);
            slave = nullptr;
        }
        return result;
    }
    // Frames of both sides, master first, while either runs.
    void RunPair(cPed& victim, int32_t frames) {
        // Each side is checked just before its own step, because either can end while the other
        // runs on. The frame count is only a cap, so a caller that needs both ended must assert
        // that both pointers are null.
        for (int32_t i = 0; i < frames && (master != nullptr || slave != nullptr); ++i) {
            if (master != nullptr) StepMaster();
            if (slave != nullptr) StepSlave(victim);
        }
    }
    // The master up to its pull (its animation has no length here and would
    // end at its next step), then the victim up to the frame it is pulled
    // out (slave phase 11).
    void RunToPull(cPed& victim) {
        // Two steps are enough from the start, one to the placing phase and one to the pulling
        // phase; the third is slack. The phase is tested before each step, so the master is never
        // stepped past the start of its pull.
        for (int32_t i = 0; i < 3 && master != nullptr && master->Phase() != cJackMaster::kPhasePulling; ++i) {
            StepMaster();
        }
        // A failed assertion here returns from this helper but not from the test that called it.
        ASSERT_NE(master, nullptr);
        ASSERT_EQ(master->Phase(), cJackMaster::kPhasePulling);
        // The victim waits four frames and is taken out on the fifth, so ten is a cap with room to
        // spare. The master stands still meanwhile, which keeps masterRecord and its pull as they
        // were on the pulling frame.
        for (int32_t i = 0; i < 10 && slave != nullptr && slave->Phase() != cJackSlave::kPhasePulledOut; ++i) {
            StepSlave(victim);
        }
        ASSERT_NE(slave, nullptr);
        ASSERT_EQ(slave->Phase(), cJackSlave::kPhasePulledOut);
    }
    void DeleteTasks() {
        // The master can go first because deleting it clears the slave's link back to it. A second
        // call does nothing, as both pointers are null by then.
        if (master != nullptr) iAITask::DeleteChain(master);
        if (slave != nullptr) iAITask::DeleteChain(slave);
        master = nullptr;
        slave = nullptr;
    }
    // Made from the car's model with two seats set by hand, and added to mVehicles so that
    // TearDown finds it with the other vehicles.
    cBike& MakeBike() {
        cBike* bike = cBike::Create(kCarModel);
        EXPECT_NE(bike, nullptr);
        mVehicles.push_back(bike);
        bike->Seats().SetCount(2);
        bike->SetPosition({0, 0, 0});
        bike->SetHeading(0);
        return *bike;
    }
    // Turns a point in the entity's own axes into a world point. The matrix holds the local x, y
    // and z axes in m[0..2], m[3..5] and m[6..8], with 4096 as 1.0.
    static sFixedVector ToWorld(const cEntity& entity, const sFixedVector& local) {
        const sFixedMatrix& m = entity.GetMatrix();
        const auto axis = [&](int32_t c) {
            // The products are 64-bit because a local 128.0 is 524288, and 524288 * 4096 is
            // already 2^31. The sum is shifted once, so it is rounded once: 12288 (3.0) along an
            // axis of 4096 gives 12288 back.
            return static_cast<int32_t>(
                (int64_t{local.x} * m.m[c] + int64_t{local.y} * m.m[3 + c] + int64_t{local.z} * m.m[6 + c]) >> 12);
        };
        return {m.t.x + axis(0), m.t.y + axis(1), m.t.z + axis(2)};
    }
    // The other two components are zero, so the magnitude of the velocity is exactly the speed
    // given, which the tests at the limit depend on.
    static void SetSpeed(cVehicle& vehicle, int32_t speed) { vehicle.SetVelocity({0, speed, 0}); }

    // Both tasks are owned here until they end or DeleteTasks runs.
    cJackMaster* master = nullptr;
    cJackSlave* slave = nullptr;
    // Not owned; StepMaster needs it because the master is stepped with the jacker as its ped,
    // while the victim is passed to StepSlave.
    cPed* mJacker = nullptr;
    std::optional<sProcessContext> masterRecord;
    std::optional<sProcessContext> slaveRecord;
    // The last result of a master that ended. It is not cleared by MakeJack, so it means something
    // only after the master pointer has been seen to be null.
    sTaskResult masterEnded;
    sTaskResult slaveEnded;
};

TEST_F(CarJackTest, TheDriverIsPulledOutAtTheDoorAndLeftStandingBesideIt) {
    auto& car = MakeCar();
    cExitPed& driver = SeatedPed(car, 0);
    cExitPed& jacker = MakePed();
    jacker.SetPosition({Units(-3), Units(2), 0});
    MakeJack(jacker, &car, 0);
    EXPECT_EQ(master->Phase(), cJackMaster::kPhaseStart);
    EXPECT_EQ(slave->Phase(), cJackSlave::kPhaseWaiting);
    EXPECT_EQ(slave->Seat(), cJackSlave::kNoSeat);

    // The master's first frame orders the victim out; the victim waits 4
    // frames in its seat first.
    EXPECT_EQ(StepMaster().finished, 0);
    EXPECT_EQ(master->Phase(), cJackMaster::kPhasePlace);
    // The slave has not been stepped yet: the master's own step moved it out of its waiting phase.
    EXPECT_EQ(slave->Phase(), cJackSlave::kPhaseGetOut);
    for (int32_t frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(StepSlave(driver).finished, 0);
        EXPECT_EQ(driver.GetVehicle(), &car) << frame;
    }
    EXPECT_EQ(slave->WaitFrames(), 4u);

    // The jacker is held at the door, 1.5 out of the door point, and pulls.
    StepMaster();
    EXPECT_EQ(master->Phase(), cJackMaster::kPhasePulling);
    EXPECT_TRUE(jacker.IsAttached());
    EXPECT_EQ(EntityAttachments().FindPartner(jacker), &car);
    const sFixedVector beside = car.GetDoorPointBeside(0);
    const int32_t scale = car.GetScaleFactor();
    const sFixedVector offset = EntityAttachments().GetOffset(jacker);
    // The offset is kept before scaling, so the door distance is divided by the car's scale
    // factor. A scale of 4096 leaves it as it is and 8192 would halve it.
    EXPECT_EQ(offset.x, static_cast<int32_t>(int64_t{beside.x} * 4096 / scale));
    EXPECT_EQ(offset.y, static_cast<int32_t>(int64_t{beside.y} * 4096 / scale));
    EXPECT_EQ(jacker.GetAttachMode(), 2);
    const auto* pull = dynamic_cast<const cOneShotAnimationTask*>(master->SubTask());
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(pull->AnimA(), 34);
    EXPECT_EQ(pull->AnimB(), 35);
    EXPECT_FALSE(pull->IsMirrored());
    EXPECT_EQ(masterRecord->highestSpeedIndex, 0) << "the jacker stands";
    EXPECT_EQ(masterRecord->headingActive, 1);
    EXPECT_EQ(masterRecord->requestedHeading, 0) << "along the car's forward axis";

    // The victim's fifth frame takes it out of the seat to the door point.
    const int32_t height = driver.GetPosition().z;
    // The height is read before this step because the pull takes only x and y from the door point;
    // the victim keeps its own z.
    StepSlave(driver);
    EXPECT_EQ(slave->Phase(), cJackSlave::kPhasePulledOut);
    EXPECT_EQ(slave->Seat(), 0u);
    EXPECT_EQ(slave->Vehicle(), &car);
    EXPECT_EQ(driver.GetVehicle(), nullptr);
    EXPECT_EQ(car.GetOccupant(0), nullptr);
    const sFixedVector door = ToWorld(car, car.GetDoorPoint(0));
    EXPECT_EQ(driver.GetPosition().x, door.x);
    EXPECT_EQ(driver.GetPosition().y, door.y);
    EXPECT_EQ(driver.GetPosition().z, height);
    EXPECT_TRUE(car.IsPartOpened(0)) << "the door of the seat";
    const auto* fall = dynamic_cast<const cAnimation*>(slave->SubTask());
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->Kind(), 8);
    EXPECT_EQ(driver.leftNotices, 0) << "told only once it is out for good";

    // Both tasks finish well before the cap or the two assertions that follow fail, so a pair that
    // hangs is not mistaken for one that succeeded.
    RunPair(driver, 400);
    ASSERT_EQ(master, nullptr);
    ASSERT_EQ(slave, nullptr);
    EXPECT_EQ(masterEnded.outcome, 1);
    EXPECT_EQ(slaveEnded.outcome, 1);
    EXPECT_FALSE(jacker.IsAttached()) << "let go when the master went";
    EXPECT_EQ(driver.GetVehicle(), nullptr);
    // The count was 0 on the pulled-out frame, so 1 here means the notice was sent once and not
    // repeated by the steps in between.
    EXPECT_EQ(driver.leftNotices, 1);
    EXPECT_TRUE(driver.IsAlive());
    EXPECT_TRUE(driver.IsEnabled());
}

TEST_F(CarJackTest, TheKindOfVehicleChoosesThePullTheFallAndTheDoor) {
    enum class eKind { kCar, kBoat, kBike };
    const struct {
        const char* name;
        eKind kind;
        int32_t pullA;
        int32_t pullB;
        uint16_t fall;
        bool doorOpened;
        bool facesRight;
        bool grabSound;
    } cases[] = {
        {"car", eKind::kCar, 34, 35, 8, true, false, false},
        {"boat", eKind::kBoat, 152, 153, 10, false, true, false},
        {"bike", eKind::kBike, 248, 274, 9, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cFakeVoicesScope sound;
        cVehicle* vehicle = c.kind == eKind::kCar ? static_cast<cVehicle*>(&MakeCar())
                            : c.kind == eKind::kBoat ? static_cast<cVehicle*>(&MakeBoat())
                                                     : &MakeBike();
        // 0x2000 is an eighth of a turn, 45 degrees, so the forward and right axes differ and
        // neither lies on a world axis. At heading 0 a swapped or dropped component could go
        // unnoticed.
        vehicle->SetHeading(0x2000);
        cExitPed& victim = SeatedPed(*vehicle, 0);
        cExitPed& jacker = MakePed();
        jacker.SetPosition({Units(-3), 0, 0});
        // Without a sound slot, finding no grab sound for the car and the boat would prove
        // nothing.
        ASSERT_NE(jacker.SoundSlot(), cSoundManager::kNoRecord);
        MakeJack(jacker, vehicle, 0);
        RunToPull(victim);
        ASSERT_NE(master, nullptr);

        const auto* pull = dynamic_cast<const cOneShotAnimationTask*>(master->SubTask());
        ASSERT_NE(pull, nullptr);
        EXPECT_EQ(pull->AnimA(), c.pullA);
        EXPECT_EQ(pull->AnimB(), c.pullB);
        // At a car's door the jacker faces the way the vehicle does; at a boat or a bike he faces
        // across it, along its right axis.
        const sShortVector axis = c.facesRight ? vehicle->GetRight() : vehicle->GetForward();
        EXPECT_NEAR(masterRecord->requestedHeading, static_cast<int16_t>(-FixedAtan2(-axis.x, axis.y)), 2);
        EXPECT_EQ(jacker.GetAttachMode(), c.kind == eKind::kBike ? 0 : 2);
        EXPECT_EQ(FindEntitySound(jacker.SoundSlot(), 115) != nullptr, c.grabSound);

        const auto* fall = dynamic_cast<const cAnimation*>(slave->SubTask());
        ASSERT_NE(fall, nullptr);
        EXPECT_EQ(fall->Kind(), c.fall);
        EXPECT_EQ(vehicle->IsPartOpened(0), c.doorOpened);
        EXPECT_EQ(victim.GetVehicle(), nullptr);
        if (c.kind == eKind::kBike) {
            // Pulled off backwards, where the bike stands.
            const sShortVector forward = vehicle->GetForward();
            // The same formula as for the pull, with both components of the forward axis negated,
            // which turns the heading by half a turn.
            EXPECT_NEAR(fall->Heading(), static_cast<int16_t>(-FixedAtan2(forward.x, -forward.y)), 16);
            EXPECT_EQ(victim.GetPosition().x, vehicle->GetPosition().x);
            EXPECT_EQ(victim.GetPosition().y, vehicle->GetPosition().y);
        }
        DeleteTasks();
    }
}

TEST_F(CarJackTest, TheRightSideMirrorsThePullAndTheFallGoesOutThatSide) {
    for (const uint32_t seat : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(seat);
        auto& car = MakeCar();
        cExitPed& victim = SeatedPed(car, static_cast<int32_t>(seat));
        cExitPed& jacker = MakePed();
        MakeJack(jacker, &car, seat);
        RunToPull(victim);
        // The low bit of the seat picks the side: 0 and 2 are on the left, 1 and 3 on the right.
        const bool right = (seat & 1) != 0;
        const auto* pull = dynamic_cast<const cOneShotAnimationTask*>(master->SubTask());
        ASSERT_NE(pull, nullptr);
        EXPECT_EQ(pull->IsMirrored(), right);
        EXPECT_EQ(masterRecord->mirror[0], right ? 1 : 0);
        EXPECT_EQ(masterRecord->mirror[1], right ? 1 : 0);
        // The vehicle's local x is positive to its right, so a jacker on the left must have an
        // offset of zero or less.
        EXPECT_EQ(EntityAttachments().GetOffset(jacker).x > 0, right);
        // The fall leads out of the seat's own side: right is heading
        // 16384 for a car facing +y.
        const auto* fall = dynamic_cast<const cAnimation*>(slave->SubTask());
        ASSERT_NE(fall, nullptr);
        EXPECT_NEAR(fall->Heading(), right ? 16384 : -16384, 16);
        DeleteTasks();
    }
}

TEST_F(CarJackTest, AJackerAlreadySeatedCompletesAtOnceAndTheVictimFinishesAlone) {
    auto& car = MakeCar();
    cExitPed& victim = SeatedPed(car, 0);
    cExitPed& jacker = SeatedPed(car, 1);
    // The seat given to the master is the jacker's own here, not the victim's in seat 0. The
    // victim is still pulled out at the end, so the slave does not depend on the two being equal.
    MakeJack(jacker, &car, 1, true);
    StepMaster();
    StepMaster();
    // The second step marks the master done and releases the slave, but the task is removed only
    // by the third, so the state between can still be checked here.
    EXPECT_EQ(master->Phase(), cJackMaster::kPhaseDone);
    EXPECT_TRUE(master->IsReleased());
    EXPECT_EQ(master->SubTask(), nullptr) << "no pull from inside";
    EXPECT_TRUE(slave->ContinuesAlone());
    StepMaster();
    ASSERT_EQ(master, nullptr);
    EXPECT_EQ(masterEnded.finished, 1);
    EXPECT_EQ(masterEnded.outcome, 1);

    // Alone, and with no drive-away check: the vehicle may move.
    SetSpeed(car, kDriveAwaySpeed * 2);
    // The master is already null, so this steps the slave alone.
    RunPair(victim, 400);
    ASSERT_EQ(slave, nullptr);
    EXPECT_EQ(slaveEnded.outcome, 1);
    EXPECT_EQ(victim.GetVehicle(), nullptr);
    EXPECT_EQ(victim.leftNotices, 1);
    EXPECT_EQ(jacker.GetVehicle(), &car);
}

TEST_F(CarJackTest, APulledOutPlayersCameraFollowsHimOnFoot) {
    auto& car = MakeCar();
    cPlayer& player = EnsurePlayer(0);
    SitIn(car, player, 0);
    // Given the player, the camera targets the car he sits in. The change to the player himself
    // further down therefore comes from the pull.
    player.CamManager().FollowTarget(&player, 0, false, 0, false, true);
    ASSERT_NE(player.CamManager().GetCamera(), nullptr);
    EXPECT_EQ(player.CamManager().GetCamera()->GetTarget(), &car) << "seated, the camera follows the car";
    cExitPed& jacker = MakePed();
    MakeJack(jacker, &car, 0);
    RunToPull(player);
    ASSERT_NE(player.CamManager().GetCamera(), nullptr);
    EXPECT_EQ(player.CamManager().GetCamera()->GetTarget(), &player);
    EXPECT_EQ(player.GetVehicle(), nullptr);
    DeleteTasks();
}

TEST_F(CarJackTest, AVehicleDrivingOffPutsThePulledVictimBackAndKnocksTheJackerDown) {
    // The limit is inclusive: 61439 lets the pull go on and 61440 breaks it off.
    for (const int32_t speed : {kDriveAwaySpeed - 1, kDriveAwaySpeed}) {
        SCOPED_TRACE(speed);
        auto& car = MakeCar();
        cExitPed& victim = SeatedPed(car, 0);
        cExitPed& jacker = MakePed();
        cRecordingHandler knockedDown;
        ASSERT_TRUE(jacker.SubscribeKnockedDown(knockedDown.Handle(7)));
        MakeJack(jacker, &car, 0);
        RunToPull(victim);
        ASSERT_EQ(victim.GetVehicle(), nullptr);
        SetSpeed(car, speed);
        // Only the slave is stepped after the speed changes. Its step alone seats the victim
        // again, knocks the jacker down and moves the master to its done phase.
        StepSlave(victim);
        // The knocked-down handler is checked after the events have been dispatched, so a listener
        // called late is not missed.
        DispatchEvents();
        if (speed < kDriveAwaySpeed) {
            ASSERT_NE(slave, nullptr) << "not fast enough to break off";
            EXPECT_EQ(victim.GetVehicle(), nullptr);
            EXPECT_TRUE(knockedDown.calls.empty());
            DeleteTasks();
            continue;
        }
        ASSERT_EQ(slave, nullptr);
        EXPECT_EQ(slaveEnded.outcome, 0);
        EXPECT_EQ(victim.GetVehicle(), &car) << "back in its seat";
        EXPECT_EQ(car.GetOccupant(0), &victim);
        EXPECT_TRUE(victim.IsAlive());
        EXPECT_EQ(jacker.GetLastDamageType(), kDamageVehicleHit) << "knocked down by the departing car";
        EXPECT_EQ(knockedDown.calls, (std::vector<uint32_t>{7})) << "and its listener hears it";
        ASSERT_NE(master, nullptr);
        EXPECT_EQ(master->Phase(), cJackMaster::kPhaseDone);
        // The master needs this step to notice that it is done and to report the failure.
        StepMaster();
        EXPECT_EQ(master, nullptr);
        EXPECT_EQ(masterEnded.outcome, 0) << "its victim went with the car";
        EXPECT_FALSE(jacker.IsAttached());
        // The victim is seated again, and this fixture's TearDown empties only the player's seat,
        // so the test takes the ped out itself.
        car.LeaveVehicle(victim, false, true);
    }
}

// The victim is still seated during the wait: nothing to put back, and no
// seat 4 to put it into (which would remove the ped).
TEST_F(CarJackTest, AVehicleDrivingOffDuringTheWaitLeavesTheVictimSeatedAndAlive) {
    const struct {
        const char* name;
        bool player;
    } cases[] = {{"ped", false}, {"player", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& car = MakeCar();
        // SeatedPed returns a ped already in the car, while the player is fetched on foot and has
        // to be seated by the next line.
        cPed& victim = c.player ? static_cast<cPed&>(EnsurePlayer(0)) : SeatedPed(car, 0);
        if (c.player) SitIn(car, victim, 0);
        cExitPed& jacker = MakePed();
        MakeJack(jacker, &car, 0);
        StepMaster();
        // One frame of the four-frame wait, so the vehicle drives off while the slave has not yet
        // recorded a seat.
        StepSlave(victim);
        ASSERT_NE(slave, nullptr);
        EXPECT_EQ(slave->Seat(), cJackSlave::kNoSeat);
        SetSpeed(car, kDriveAwaySpeed);
        StepSlave(victim);
        ASSERT_EQ(slave, nullptr);
        EXPECT_EQ(slaveEnded.outcome, 0);
        EXPECT_EQ(victim.GetVehicle(), &car);
        EXPECT_EQ(car.GetOccupant(0), &victim);
        EXPECT_TRUE(victim.IsAlive());
        EXPECT_FALSE(victim.IsDying()) << "not queued for removal";
        EXPECT_EQ(jacker.GetLastDamageType(), kDamageVehicleHit);
        DeleteTasks();
        car.LeaveVehicle(victim, false, true);
    }
}

// A victim linked to a vehicle that seats it nowhere has no seat, door or
// side to be pulled from.
TEST_F(CarJackTest, AVictimTheVehicleDoesNotSeatEndsTheSlaveFailed) {
    auto& car = MakeCar();
    cExitPed& victim = MakePed();
    // This sets the link on the ped's side; the car has no occupant entry for the victim.
    victim.SetVehicle(&car, false);
    cExitPed& jacker = MakePed();
    MakeJack(jacker, &car, 0);
    StepMaster();
    for (int32_t i = 0; i < 5 && slave != nullptr; ++i) StepSlave(victim);
    ASSERT_EQ(slave, nullptr);
    EXPECT_EQ(slaveEnded.outcome, 0);
    EXPECT_EQ(victim.GetVehicle(), &car);
    EXPECT_TRUE(victim.IsAlive());
    // The link was made by hand and is undone by hand, before the ped and the car are cleared
    // away.
    victim.SetVehicle(nullptr, false);
}

TEST_F(CarJackTest, WithoutAVehicleTheMasterGivesUp) {
    cExitPed& victim = MakePed();
    cExitPed& jacker = MakePed();
    MakeJack(jacker, nullptr, 0);
    StepMaster();
    // StepMaster uses the master without a null check, so the first step must leave it running; it
    // gives up on the second.
    StepMaster();
    ASSERT_EQ(master, nullptr);
    EXPECT_EQ(masterEnded.finished, 1);
    EXPECT_EQ(masterEnded.outcome, 0);
    // The victim on foot is no victim: its slave ends at its next step.
    StepSlave(victim);
    EXPECT_EQ(slave, nullptr);
    EXPECT_EQ(slaveEnded.outcome, 0);
}

TEST_F(CarJackTest, AVictimLeftHalfOutWhenThePairBreaksIsOutOfTheVehicleForGood) {
    auto& car = MakeCar();
    cExitPed& victim = SeatedPed(car, 0);
    cExitPed& jacker = MakePed();
    MakeJack(jacker, &car, 0);
    RunToPull(victim);
    // Turned off so that the check below shows the slave's deletion turning it on again.
    victim.SetEnabled(false);
    DeleteTasks();
    EXPECT_EQ(victim.leftNotices, 1);
    EXPECT_TRUE(victim.IsEnabled());
    EXPECT_FALSE(jacker.IsAttached());
}

// Whatever turned the victim's detail down, the pull and the finish bring
// it back.
TEST_F(CarJackTest, TheVictimIsKeptInFullDetailWhilePulledOutAndAtTheEnd) {
    auto& car = MakeCar();
    cExitPed& victim = SeatedPed(car, 0);
    cExitPed& jacker = MakePed();
    MakeJack(jacker, &car, 0);
    RunToPull(victim);
    victim.SetEnabled(false);
    StepSlave(victim);
    EXPECT_TRUE(victim.IsEnabled()) << "set again on the pulled-out frame";
    ASSERT_NE(slave, nullptr);

    bool lowered = false;
    // The victim is disabled once more, after the slave has left the pulled-out phase, since that
    // phase enables it by itself. Being enabled at the end then has to come from a later step.
    for (int32_t i = 0; i < 400 && slave != nullptr; ++i) {
        if (master != nullptr) StepMaster();
        if (slave == nullptr) break;
        if (!lowered && slave->Phase() != cJackSlave::kPhasePulledOut) {
            victim.SetEnabled(false);
            lowered = true;
        }
        StepSlave(victim);
    }
    // If the slave had ended without leaving that phase, nothing would have been lowered and the
    // last check would pass for the wrong reason.
    ASSERT_TRUE(lowered);
    ASSERT_EQ(slave, nullptr);
    EXPECT_EQ(slaveEnded.outcome, 1);
    EXPECT_TRUE(victim.IsEnabled()) << "set as the victim leaves the vehicle for good";
}

TEST_F(CarJackTest, TheMastersSlaveIsAJackSlaveOfIt) {
    cExitPed& jacker = MakePed();
    auto* made = new cJackMaster(&jacker, nullptr, 2);
    // A slave made this way has neither flag set and no jacker, unlike the one MakeJack builds
    // through the constructor.
    iSlaveTask* own = made->CreateSlave();
    auto* jackSlave = dynamic_cast<cJackSlave*>(own);
    ASSERT_NE(jackSlave, nullptr);
    EXPECT_EQ(jackSlave->Master(), made);
    EXPECT_FALSE(jackSlave->IsJackerSeated());
    EXPECT_FALSE(jackSlave->FightsBack());
    EXPECT_EQ(jackSlave->Jacker(), nullptr);
    EXPECT_EQ(made->GetTypeTag(), &cJackMaster::kTypeTag);
    EXPECT_EQ(jackSlave->GetTypeTag(), &cJackSlave::kTypeTag);
    EXPECT_EQ(cJackMaster::kTypeTag.type, kTaskTypeOther);
    EXPECT_TRUE(jackSlave->IsPairTask());
    // CreateSlave sets the slave's master but the master is linked to it here, before the master
    // is deleted.
    made->LinkSlave(jackSlave);
    // The master does not own its slave: deleting it clears the slave's pointer and leaves the
    // slave alive, so the slave is deleted separately.
    iAITask::DeleteChain(made);
    EXPECT_EQ(jackSlave->Master(), nullptr);
    iAITask::DeleteChain(jackSlave);
}

}  // namespace
