// Peds and the player getting into a car with door parts and door points:
// the seats the task holds and refuses, the walk to the door and what makes
// it start over, the player's reach, the stick cancelling the player's
// entry, the direct entry of a ped touching the vehicle, and the drive-off
// form's hand-over.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/ai/CarJack.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/PlayerOnFoot.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/TrafficAwareness.h"
#include "engine/peds/Wanted.h"
#include "engine/vehicles/Bike.h"
#include "engine/vehicles/Seats.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/ai/ExitCarWorld.h"
#include "tests/engine/peds/PlayerInputDoubles.h"

namespace {

using namespace exit_world;

// A walk that has arrived: it ends succeeded at its first step.
class cArrivedWalk : public tTaggedTask<kTaskTypeOther, 99> {
public:
    cArrivedWalk() : tTaggedTask(kTaskOptionsCommon) {}
    void Process(sTaskContext&, sTaskResult& result) override {
        result.finished = 1;
        result.outcome = 1;
        result.remove = 1;
    }
};

class NewGetInVehicleTest : public cExitWorldTest {
protected:
    // The scripted pad answers the input.
    cPadInputDouble mPads;
    cSeamRegistration<iPadInput> mPadSeam{mPads};

    void SetUp() override {
        cExitWorldTest::SetUp();
        SetFrameCounter(1000);
    }
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        cExitWorldTest::TearDown();
    }
    template <class T>
    T& Keep(T* task) {
        EXPECT_NE(task, nullptr);
        mTasks.push_back(task);
        return *task;
    }
    cNewGetInVehicle& Given(cVehicle& car, cPed& ped, int32_t seat, uint8_t checkDoor = 0, uint8_t ignoreOccupant = 0) {
        return Keep(new cNewGetInVehicle(&car, &ped, seat, checkDoor, ignoreOccupant, 0, 0, kTaskOptionsCommon));
    }
    bool Walking(const iAITask& task) const {
        return task.SubTask() != nullptr && task.SubTask()->IsType(&cTargetHarness::kTypeTag);
    }
    cPadInputDouble::sPad& Pad() { return mPads.Pad(0); }
    // The rig's model gives no height; the search wants one.
    cFlammableCar& MakeCar(int32_t model = kCarModel) {
        cFlammableCar& car = cExitWorldTest::MakeCar(model);
        car.SetHalfExtents({Units(1), Units(2.5), Units(0.75)});
        return car;
    }
    // The first step chooses the vehicle and its route, the second starts
    // the walk.
    void StartWalking(cNewGetInVehicle& task, cPed& ped) {
        Step(task, ped);
        Step(task, ped);
        ASSERT_TRUE(Walking(task));
    }

    // The walk under way arrives at its next step.
    static void Arrive(cNewGetInVehicle& task) {
        auto* harness = dynamic_cast<cTargetHarness*>(task.SubTask());
        ASSERT_NE(harness, nullptr);
        iAITask::DeleteChain(harness->ReleaseSubTask());
        harness->AttachSubTask(new cArrivedWalk);
    }
    // Steps (the occupant's tasks too, when given) until the task leaves
    // the state or ends.
    sTaskResult StepWhile(cNewGetInVehicle& task, cPed& ped, int32_t state, cPed* occupant = nullptr,
                          int32_t frames = 400) {
        sTaskResult result{};
        for (int32_t i = 0; i < frames && task.State() == state && result.remove == 0; ++i) {
            result = Step(task, ped);
            if (occupant != nullptr) {
                sProcessContext record(3);
                occupant->GetTaskList()->Process(record);
            }
        }
        return result;
    }

    std::vector<iAITask*> mTasks;
};

// Beside door 0 of the car at the origin, on its seat-0 side, and beside
// door 1 on the other.
constexpr sFixedVector kBesideDoor0{Units(-4), Units(2), 0};
constexpr sFixedVector kBesideDoor1{Units(4), Units(2), 0};

TEST_F(NewGetInVehicleTest, ASeatOutsideZeroToThreeFailsAtTheFirstStepAndNoSeatIsTouched) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = MakePed();
    ped.SetPosition(kBesideDoor0);
    for (const int32_t seat : {5, 7, -1, -2, 100}) {
        SCOPED_TRACE(seat);
        cNewGetInVehicle& given = Given(car, ped, seat, 1, 1);
        auto& driveOff = Keep(new cNewGetInVehicle(&car, &ped, seat, 1, kTaskOptionsCommon));
        EXPECT_EQ(car.Seats().Flags(), 0) << "nothing held at construction";
        EXPECT_TRUE(Ended(Step(given, ped), 0));
        EXPECT_TRUE(Ended(Step(driveOff, ped), 0));
        EXPECT_EQ(given.SubTask(), nullptr);
        EXPECT_EQ(car.Seats().Flags(), 0);
        EXPECT_EQ(ped.GetVehicle(), nullptr);
    }
    // Seat 4 is any seat: the first free one is taken on the way.
    cNewGetInVehicle& any = Given(car, ped, cNewGetInVehicle::kAnySeat);
    EXPECT_EQ(Step(any, ped).remove, 0);
    EXPECT_EQ(any.State(), cNewGetInVehicle::kStateGotoDoor);
    EXPECT_EQ(any.RequestedSeat(), 0);
    EXPECT_EQ(car.Seats().GetAssigned(0), &ped);
}

TEST_F(NewGetInVehicleTest, APlayerForbiddenToGetInFailsAtTheFirstStepUntilAllowedAgain) {
    cFlammableCar& car = MakeCar();
    cPlayer& player = EnsurePlayer(0);
    player.SetPosition(kBesideDoor0);
    player.ScriptSettings().canEnterVehicles = 0;
    cNewGetInVehicle& refused = Given(car, player, 0);
    EXPECT_TRUE(Ended(Step(refused, player), 0));
    EXPECT_EQ(refused.SubTask(), nullptr) << "no walk to the door";
    EXPECT_EQ(player.GetVehicle(), nullptr);
    player.ScriptSettings().canEnterVehicles = 1;
    cNewGetInVehicle& allowed = Given(car, player, 0);
    EXPECT_EQ(Step(allowed, player).remove, 0);
    EXPECT_EQ(allowed.State(), cNewGetInVehicle::kStateGotoDoor);
}

TEST_F(NewGetInVehicleTest, TheGivenFormHoldsAFreeSeatTheDriveOffFormHoldsNone) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = MakePed();
    ped.SetPosition(kBesideDoor0);
    cNewGetInVehicle& given = Given(car, ped, 2);
    EXPECT_TRUE(given.IsFixedVehicle());
    EXPECT_EQ(car.Seats().GetAssigned(2), &ped);
    EXPECT_FALSE(car.Seats().IsSeated(2));
    auto& driveOff = Keep(new cNewGetInVehicle(&car, &ped, 1, 1, kTaskOptionsCommon));
    EXPECT_EQ(driveOff.DrivesOff(), 1);
    EXPECT_EQ(driveOff.ChecksDoor(), 1);
    EXPECT_EQ(driveOff.IgnoresOccupant(), 1);
    EXPECT_EQ(car.Seats().GetAssigned(1), nullptr);
    // Deleting the task gives back what it held.
    iAITask::DeleteChain(&given);
    std::erase(mTasks, &given);
    EXPECT_EQ(car.Seats().GetAssigned(2), nullptr);
}

TEST_F(NewGetInVehicleTest, ThePlayerFindsVehiclesWithin10AndGivesUpBeyond20) {
    cFlammableCar& car = MakeCar();
    cPlayer& player = EnsurePlayer(0);
    player.SetPosition({Units(-9), 0, 0});
    EXPECT_TRUE(cNewGetInVehicle::FindVehicleToEnter(player, 1));
    player.SetPosition({Units(-11), 0, 0});
    EXPECT_FALSE(cNewGetInVehicle::FindVehicleToEnter(player, 1));

    player.SetPosition(kBesideDoor0);
    auto& task = Keep(new cGetInVehiclePlayer(&player, 1));
    EXPECT_EQ(task.Options(), cGetInVehiclePlayer::kOptions);
    EXPECT_EQ(Step(task, player).remove, 0);
    EXPECT_EQ(task.Vehicle(), &car);
    EXPECT_EQ(task.RequestedSeat(), 0) << "the player takes the wheel";
    StartWalking(task, player);
    EXPECT_EQ(mRecord->trackingMask, 10);

    // The car rolls off: 19 units away the player keeps walking, at 21 he
    // gives up and the on-foot view is asked for.
    car.SetPosition({Units(15), Units(2), 0});
    EXPECT_EQ(Step(task, player).remove, 0);
    car.SetPosition({Units(17), Units(2), 0});
    EXPECT_TRUE(Ended(Step(task, player), 1)) << "every ending of the player's counts as succeeded";
    EXPECT_EQ(mRecord->cameraRequest, 3);
    iAITask::DeleteChain(&task);
    std::erase(mTasks, static_cast<iAITask*>(&task));
    EXPECT_EQ(car.Seats().GetAssigned(0), nullptr) << "the seat held on the way is given back";
}

TEST_F(NewGetInVehicleTest, OnlyThePlayersSearchTakesAParkedCarWithItsMark) {
    cFlammableCar& car = MakeCar();
    cPlayer& player = EnsurePlayer(0);
    player.SetPosition(kBesideDoor0);
    cExitPed& ped = MakePed();
    ped.SetPosition(kBesideDoor0);
    ASSERT_TRUE(cNewGetInVehicle::FindVehicleToEnter(ped, 0));
    car.SetAlarmKind(1);
    car.Mark();
    EXPECT_TRUE(cNewGetInVehicle::FindVehicleToEnter(player, 1));
    EXPECT_FALSE(cNewGetInVehicle::FindVehicleToEnter(ped, 0));
    car.Unmark();
}

TEST_F(NewGetInVehicleTest, AWalkerStartsOverWhenThePlayerTakesItsSeatOrTheDoorIsBlocked) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = MakePed();
    ped.SetPosition(kBesideDoor0);

    cNewGetInVehicle& task = Given(car, ped, 0);
    StartWalking(task, ped);
    cPlayer& player = EnsurePlayer(0);
    SitIn(car, player, 0);
    EXPECT_EQ(Step(task, ped).remove, 0);
    EXPECT_EQ(task.State(), cNewGetInVehicle::kStateFindVehicle);
    EXPECT_EQ(task.SubTask(), nullptr);
    car.LeaveVehicle(player, false, true);

    // Another ped that takes the seat on the way is no reason to turn back:
    // at the door it is pulled out.
    ped.SetPosition(kBesideDoor1);
    cNewGetInVehicle& walkOn = Given(car, ped, 1, 0, 0);
    StartWalking(walkOn, ped);
    EXPECT_EQ(walkOn.StepCode(), 2) << "through seat 1's own door";
    cExitPed& other = SeatedPed(car, 1);
    EXPECT_EQ(Step(walkOn, ped).remove, 0);
    EXPECT_TRUE(Walking(walkOn));
    Arrive(walkOn);
    Step(walkOn, ped);
    ASSERT_EQ(walkOn.State(), cNewGetInVehicle::kStateOpenDoor);
    StepWhile(walkOn, ped, cNewGetInVehicle::kStateOpenDoor);
    ASSERT_EQ(walkOn.State(), cNewGetInVehicle::kStateEnterSeat);
    Step(walkOn, ped);
    EXPECT_EQ(walkOn.State(), cNewGetInVehicle::kStateMonitorJack);
    ASSERT_NE(walkOn.SubTask(), nullptr);
    EXPECT_TRUE(walkOn.SubTask()->IsType(&cJackMaster::kTypeTag));
    EXPECT_TRUE(other.GetTaskList()->FindTask(cTaskManager::kOverrideSlot, &cJackSlave::kTypeTag, true));
    iAITask::DeleteChain(&walkOn);
    std::erase(mTasks, static_cast<iAITask*>(&walkOn));
    if (other.GetVehicle() != nullptr) car.LeaveVehicle(other, false, true);
    ped.SetPosition(kBesideDoor0);

    // A door checked on the way: something standing at the door point,
    // while a stranger who sat down meanwhile waits to be pulled out.
    cExitPed& stander = MakePed();
    cNewGetInVehicle& checked = Given(car, ped, 2, 1, 0);
    StartWalking(checked, ped);
    SeatedPed(car, 2);
    EXPECT_EQ(Step(checked, ped).remove, 0);
    EXPECT_TRUE(Walking(checked)) << "the door is clear";
    const sFixedVector door = car.GetDoorPoint(2);
    mWorld.entities.push_back({{door.x, door.y, cVehicle::kDoorPointHeight}, &stander});
    EXPECT_EQ(Step(checked, ped).remove, 0);
    EXPECT_EQ(checked.State(), cNewGetInVehicle::kStateFindVehicle);
    EXPECT_EQ(checked.SubTask(), nullptr);
}

// The player walking at a far door goes straight at the vehicle, which
// stops him against its body: having touched the vehicle (his contacts come
// to his walk) and been held up there a second on end, by the body or by a
// wall, he gets in where he stands. Brushing the body on the way to a door
// holds nobody. Other peds' walks do not ask for their contacts.
TEST_F(NewGetInVehicleTest, ThePlayerHeldUpAfterTouchingTheVehicleEntersDirectly) {
    constexpr int32_t kHeld = cNewGetInVehicle::kHeldFrames;
    struct sCase {
        const char* what;
        uint8_t wall;
        uint8_t vehicle;
        // Frames held, then free, then held again.
        int32_t held;
        int32_t free;
        int32_t heldAgain;
        bool entered;
    };
    const std::array<sCase, 5> cases{{
        {"walking on freely", 0, 0, 0, kHeld, 0, false},
        {"held by a wall", 1, 0, kHeld, 0, 0, true},
        {"pressed against the vehicle's body", 0, 1, kHeld, 0, 0, true},
        {"pressed a frame short of the hold", 0, 1, kHeld - 1, 0, 0, false},
        {"brushed twice, walking on between", 0, 1, kHeld - 1, 1, kHeld - 1, false},
    }};
    cFlammableCar& car = MakeCar();
    cPlayer& player = EnsurePlayer(0);
    Pad().direction = kNoPadDirection;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        player.SetPosition(kBesideDoor0);
        auto& task = Keep(new cGetInVehiclePlayer(&player, 1));
        StartWalking(task, player);
        ASSERT_TRUE(mRecord.has_value());
        EXPECT_NE(mRecord->taskByte & cTaskManager::kListenForContacts, 0) << "his walk asks for his contacts";

        cExitPed& bystander = MakePed();
        sContact contact{};
        uint8_t proceed = 1;
        task.OnCollision(bystander, contact, proceed);
        EXPECT_FALSE(task.IsNearDoor()) << "only this task's vehicle counts";
        task.OnCollision(car, contact, proceed);
        EXPECT_TRUE(task.IsNearDoor());

        bool ended = false;
        const auto frames = [&](int32_t count, bool held) {
            player.ContactSummary().hit = held ? c.wall : 0;
            player.ContactSummary().touchedVehicle = held ? c.vehicle : 0;
            for (int32_t frame = 0; frame < count && !ended; ++frame) ended = Ended(Step(task, player), 1);
        };
        frames(c.held, true);
        frames(c.free, false);
        frames(c.heldAgain, true);
        EXPECT_EQ(ended, c.entered);
        EXPECT_EQ(player.GetVehicle() == &car, c.entered);
        if (c.entered) {
            EXPECT_EQ(car.Seats().GetSeatOf(&player, true), 0);
        } else {
            EXPECT_TRUE(Walking(task));
        }
        iAITask::DeleteChain(&task);
        std::erase(mTasks, static_cast<iAITask*>(&task));
        if (player.GetVehicle() != nullptr) car.LeaveVehicle(player, false, true);
        player.ContactSummary() = {};
    }

    cExitPed& ped = MakePed();
    ped.SetPosition(kBesideDoor0);
    cNewGetInVehicle& walk = Given(car, ped, 0);
    StartWalking(walk, ped);
    EXPECT_EQ(mRecord->taskByte & cTaskManager::kListenForContacts, 0);
}

// A man following the player into the car he sits in walks at the seat
// left, the far one from where he stands: his walk asks for his contacts,
// and held against the body there he gets in where he stands. Officers
// coming for the player, attackers and peds pulling someone out of the
// player's car walk as before, without them.
TEST_F(NewGetInVehicleTest, APedBoardingAFreePassengerSeatOfThePlayersCarIsHeldUpThereAndEntersDirectly) {
    struct sCase {
        const char* what;
        int32_t seat;
        uint8_t checkDoor;
        uint8_t approachOnly;
        uint8_t playerVehicleOnly;
        bool someoneSeated;
        bool listens;
    };
    const std::array<sCase, 6> cases{{
        {"a free passenger seat", 1, 0, 0, 0, false, true},
        {"an officer's approach to arrest him", 0, 1, 1, 1, false, false},
        {"an attacker's approach to his seat", 0, 1, 1, 0, false, false},
        {"the seat he sits in", 0, 0, 0, 0, false, false},
        {"a passenger seat someone sits in", 1, 0, 0, 0, true, false},
        {"a passenger seat reached by pulling him out of his", 1, 1, 0, 0, false, false},
    }};
    cFlammableCar& car = MakeCar();
    cPlayer& player = EnsurePlayer(0);
    SitIn(car, player, 0);
    player.SetVehicle(&car, false);
    ASSERT_TRUE(car.IsPlayersVehicle());
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cExitPed* seated = c.someoneSeated ? &SeatedPed(car, c.seat) : nullptr;
        cExitPed& ped = MakePed();
        ped.SetPosition(kBesideDoor0);
        auto& task = Keep(new cNewGetInVehicle(&car, &ped, c.seat, c.checkDoor, c.checkDoor, c.approachOnly,
                                               c.playerVehicleOnly, kTaskOptionsCommon));
        StartWalking(task, ped);
        ASSERT_TRUE(mRecord.has_value());
        EXPECT_EQ(mRecord->taskByte & cTaskManager::kListenForContacts, c.listens ? 1 : 0);
        if (c.listens) {
            sContact contact{};
            uint8_t proceed = 1;
            task.OnCollision(car, contact, proceed);
            ASSERT_TRUE(task.IsNearDoor());
            bool ended = false;
            ped.ContactSummary().touchedVehicle = 1;
            for (int32_t frame = 0; frame < cNewGetInVehicle::kHeldFrames + 1 && !ended; ++frame) {
                ended = Ended(Step(task, ped), 1);
            }
            EXPECT_TRUE(ended);
            EXPECT_EQ(ped.GetVehicle(), &car);
            EXPECT_EQ(car.Seats().GetSeatOf(&ped, true), c.seat);
            if (ped.GetVehicle() != nullptr) car.LeaveVehicle(ped, false, true);
        }
        iAITask::DeleteChain(&task);
        std::erase(mTasks, static_cast<iAITask*>(&task));
        if (seated != nullptr) car.LeaveVehicle(*seated, false, true);
        EXPECT_EQ(car.Seats().GetSeatOf(&player, true), 0) << "the player keeps his seat";
    }
    car.LeaveVehicle(player, false, true);
}

TEST_F(NewGetInVehicleTest, PushingTheStickAgainstThePlayersFacingCancelsTheEntry) {
    MakeCar();
    cPlayer& player = EnsurePlayer(0);
    player.SetPosition(kBesideDoor0);
    player.SetHeading(0);
    const sShortVector forward = player.GetForward();
    // The pad's directions: 0 up, clockwise; the camera looks along heading 0.
    struct sCase {
        const char* name;
        int16_t direction;
        bool walkFirst;
        bool cancelled;
        bool atDoor = false;
    };
    const int16_t ahead = static_cast<int16_t>(forward.y >= 0 ? 0 : 0x8000);
    const int16_t behind = static_cast<int16_t>(ahead ^ 0x8000);
    const sCase cases[] = {
        {"searching, stick behind", behind, false, true},
        {"searching, stick ahead", ahead, false, false},
        {"walking, stick behind", behind, true, true},
        {"walking, stick ahead", ahead, true, false},
        {"opening the door, stick behind", behind, true, true, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& task = Keep(new cGetInVehiclePlayer(&player, 1));
        Pad().direction = kNoPadDirection;
        if (c.walkFirst) StartWalking(task, player);
        if (c.atDoor) {
            Arrive(task);
            Step(task, player);
            ASSERT_EQ(task.State(), cNewGetInVehicle::kStateOpenDoor);
            Step(task, player);
            ASSERT_NE(task.SubTask(), nullptr) << "the door opens";
        }
        Pad().direction = c.direction;
        const sTaskResult result = Step(task, player);
        if (c.cancelled) {
            EXPECT_TRUE(Ended(result, 0));
            EXPECT_EQ(task.SubTask(), nullptr);
            EXPECT_EQ(mRecord->cameraRequest, 3);
        } else {
            EXPECT_EQ(result.remove, 0);
            if (!c.walkFirst) Step(task, player);
            EXPECT_TRUE(Walking(task));
        }
        iAITask::DeleteChain(&task);
        std::erase(mTasks, static_cast<iAITask*>(&task));
    }
}

TEST_F(NewGetInVehicleTest, APassengerSlidesOverAndTheDriveOffFormHandsTheDriverARoadWander) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = SeatedPed(car, 1);
    auto& task = Keep(new cNewGetInVehicle(&car, &ped, 0, 1, kTaskOptionsCommon));
    EXPECT_EQ(Step(task, ped).remove, 0);
    ASSERT_NE(task.EntryRoute(), nullptr);
    EXPECT_EQ(task.StepCode(), 1) << "seat 0 straight from the seat the ped sits in";
    const sTaskResult result = Step(task, ped);
    EXPECT_TRUE(Ended(result, 0)) << "seated: done, not succeeded";
    EXPECT_EQ(car.Seats().GetSeatOf(&ped, true), 0);
    EXPECT_FALSE(car.Seats().IsOccupied(1));
    EXPECT_EQ(ped.GetVehicle(), &car);
    EXPECT_TRUE(car.IsAwake());

    const cTaskManager& tasks = *ped.GetTaskList();
    ASSERT_TRUE(tasks.FindTask(cTaskManager::kOverrideSlot, &cTargetHarness::kTypeTag, true));
    EXPECT_TRUE(tasks.FindTask(cTaskManager::kOverrideSlot, &cWanderRoadsUnderPhysics::kTypeTag, true));

    // A driver told to drive off where it sits (an attack's reaction) is
    // handed the wander at once.
    cExitPed& driver = SeatedPed(MakeCar(), 0);
    auto* at = dynamic_cast<cVehicle*>(driver.GetVehicle());
    auto& reacting = Keep(new cNewGetInVehicle(at, &driver, 0, 1, kTaskOptionsCommon));
    Step(reacting, driver);
    EXPECT_TRUE(Ended(Step(reacting, driver), 1));
    EXPECT_TRUE(driver.GetTaskList()->FindTask(cTaskManager::kOverrideSlot, &cWanderRoadsUnderPhysics::kTypeTag, true));
    at->LeaveVehicle(driver, false, true);

    // Without the drive-off flag nothing is handed over.
    cExitPed& other = SeatedPed(car, 3);
    auto& plain = Keep(new cNewGetInVehicle(&car, &other, 2, 0, kTaskOptionsCommon));
    Step(plain, other);
    EXPECT_TRUE(Ended(Step(plain, other), 0));
    EXPECT_EQ(car.Seats().GetSeatOf(&other, true), 2);
    EXPECT_FALSE(other.GetTaskList()->FindTask(cTaskManager::kOverrideSlot, &cTargetHarness::kTypeTag, true));
}

TEST_F(NewGetInVehicleTest, APedOpensTheDoorJacksTheDriverClimbsInAndIsSeated) {
    // A parked car's driver seat stands for a ped, who comes out only when
    // someone comes for the seat.
    cFlammableCar& car = MakeCar();
    car.SetDefaultPeds(1, 0);
    car.Seats().SetVirtualSeats(1);
    cExitPed& jacker = MakePed();
    jacker.SetPosition({Units(-2), Units(0.5), 0});
    cNewGetInVehicle& task = Given(car, jacker, 0, 1, 1);
    EXPECT_EQ(car.Seats().GetAssigned(0), nullptr) << "a taken seat is not held";
    StartWalking(task, jacker);
    EXPECT_EQ(task.StepCode(), 1) << "straight to the driver's door";
    Arrive(task);
    Step(task, jacker);
    EXPECT_EQ(task.State(), cNewGetInVehicle::kStateOpenDoor);
    EXPECT_TRUE(task.IsNearDoor()) << "at the door's exit point";

    Step(task, jacker);
    const auto* open = dynamic_cast<const cOneShotAnimationTask*>(task.SubTask());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->AnimA(), 6);
    EXPECT_FALSE(open->IsMirrored()) << "seat 0";
    EXPECT_TRUE(car.IsPartOpened(0));
    EXPECT_EQ(EntityAttachments().FindPartner(jacker), &car);
    StepWhile(task, jacker, cNewGetInVehicle::kStateOpenDoor);
    EXPECT_EQ(task.State(), cNewGetInVehicle::kStateEnterSeat);
    EXPECT_EQ(EntityAttachments().FindPartner(jacker), nullptr);

    Step(task, jacker);
    ASSERT_EQ(task.State(), cNewGetInVehicle::kStateMonitorJack);
    auto* driver = dynamic_cast<cPed*>(car.GetOccupant(0));
    ASSERT_NE(driver, nullptr) << "the driver it stood for came out";
    mPeds.push_back(driver);
    EXPECT_FALSE(car.Seats().IsVirtual(0));
    ASSERT_NE(task.SubTask(), nullptr);
    EXPECT_TRUE(task.SubTask()->IsType(&cJackMaster::kTypeTag));
    EXPECT_TRUE(driver->GetTaskList()->FindTask(cTaskManager::kOverrideSlot, &cJackSlave::kTypeTag, true));

    // The jack ends; the ped waits at the seat until the victim is out.
    for (int32_t i = 0; i < 400 && task.State() != cNewGetInVehicle::kStateClimbIn; ++i) {
        ASSERT_EQ(StepWhile(task, jacker, task.State(), driver, 1).remove, 0);
    }
    EXPECT_EQ(task.State(), cNewGetInVehicle::kStateClimbIn);
    EXPECT_EQ(driver->GetVehicle(), nullptr) << "pulled out";
    EXPECT_EQ(car.Seats().GetAssigned(0), &jacker);
    Step(task, jacker);
    const auto* climb = dynamic_cast<const cOneShotAnimationTask*>(task.SubTask());
    ASSERT_NE(climb, nullptr);
    EXPECT_EQ(climb->AnimA(), 12);
    EXPECT_TRUE(car.Seats().IsBusy(0));
    const sTaskResult result = StepWhile(task, jacker, cNewGetInVehicle::kStateClimbIn);
    EXPECT_TRUE(Ended(result, 0)) << "seated after the climb: done, not succeeded";
    EXPECT_EQ(jacker.GetVehicle(), &car);
    EXPECT_EQ(car.Seats().GetSeatOf(&jacker, true), 0);
    EXPECT_EQ(car.PartSwing(0).state, kHingeSwingingShut) << "the door is closed behind it";
}

// The theft's crime: an emergency model's, else the worse one when the
// police saw the player just now, else the plain one. Model 7 is no theft.
TEST_F(NewGetInVehicleTest, ThePlayerOpeningTheDoorOfACarWithAnOfficerAboardFailsAndIsReported) {
    mRig->MakeResident(7);
    struct sCase {
        const char* name;
        int32_t model;
        bool seen;
        bool reported;
        // From no points: 15 for the plain theft; the other two raise the
        // points to the first level's 80.
        uint32_t points;
    };
    const sCase cases[] = {
        {"plain theft", kCarModel, false, true, 15},
        {"seen by the police", kCarModel, true, true, 80},
        {"emergency model", kPoliceModel, false, true, 80},
        {"model 7", 7, true, false, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cFlammableCar& car = MakeCar(c.model);
        cExitPed& officer = SeatedPed(car, 1);
        officer.SetPedType(cVehicle::kPoliceOfficerType);
        cPlayer& player = EnsurePlayer(0);
        player.SetPosition({Units(-2), Units(0.5), 0});
        player.Wanted() = cWanted(0);
        if (c.seen) player.Wanted().MarkSeen(false);
        auto& task = Keep(new cGetInVehiclePlayer(&player, 1));
        StartWalking(task, player);
        Arrive(task);
        Step(task, player);
        ASSERT_EQ(task.State(), cNewGetInVehicle::kStateOpenDoor);
        Step(task, player);
        ASSERT_NE(task.SubTask(), nullptr) << "the door opens";
        const sTaskResult result = Step(task, player);
        EXPECT_EQ(result.remove, c.reported ? 1 : 0);
        EXPECT_EQ(player.Wanted().Points(), c.points);
        iAITask::DeleteChain(&task);
        std::erase(mTasks, static_cast<iAITask*>(&task));
        car.LeaveVehicle(officer, false, true);
        mWorld.entities.clear();
        car.SetPosition({Units(40), Units(40), 0});
    }
}

// Sitting down at the wheel of an emergency vehicle the police just saw the
// player near is a crime of its own, unless the vehicle is one to take
// freely.
TEST_F(NewGetInVehicleTest, ThePlayerSeatedInAnEmergencyVehicleUnderThePolicesEyesIsReported) {
    const struct {
        const char* name;
        int32_t model;
        bool seen;
        bool freeToTake;
        uint32_t points;
    } cases[] = {
        {"seen", kPoliceModel, true, false, 80},
        {"unseen", kPoliceModel, false, false, 0},
        {"free to take", kPoliceModel, true, true, 0},
        {"not an emergency model", kCarModel, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cFlammableCar& car = MakeCar(c.model);
        if (c.freeToTake) car.SetFlagWord(car.GetFlagWord() | cVehicle::kFlagNoWanted);
        cPlayer& player = EnsurePlayer(0);
        SitIn(car, player, 1);
        player.Wanted() = cWanted(0);
        if (c.seen) player.Wanted().MarkSeen(false);
        auto& task = Keep(new cNewGetInVehicle(&car, &player, 0, 0, kTaskOptionsCommon));
        Step(task, player);
        EXPECT_TRUE(Ended(Step(task, player), 0));
        ASSERT_EQ(car.Seats().GetSeatOf(&player, true), 0) << "slid over to the wheel";
        EXPECT_EQ(player.Wanted().Points(), c.points);
        car.LeaveVehicle(player, false, true);
        car.SetPosition({Units(40), Units(40), 0});
    }
}

TEST_F(NewGetInVehicleTest, AVehicleBeingRemovedEndsTheEntry) {
    cFlammableCar& car = MakeCar();
    cExitPed& ped = MakePed();
    ped.SetPosition(kBesideDoor0);
    cNewGetInVehicle& task = Given(car, ped, 0);
    StartWalking(task, ped);
    car.MarkDying();
    EXPECT_TRUE(Ended(Step(task, ped), 0));
}

// A ped on foot on its way tells the player's traffic tracker that the
// vehicle is what it is after (tested again at its next query); one still
// sitting in another vehicle does not.
TEST_F(NewGetInVehicleTest, APedOnFootTellsThePlayersTrafficTrackerItHeadsForTheVehicle) {
    cPlayer& player = EnsurePlayer(0);
    player.SetPosition({Units(-30), Units(-30), 0});
    cFlammableCar& car = MakeCar();
    cFlammableCar& other = MakeCar();
    other.SetPosition({Units(20), 0, 0});
    cExitPed& walker = MakePed();
    walker.SetPosition(kBesideDoor0);
    cExitPed& seated = SeatedPed(other, 0);
    const struct {
        const char* name;
        cPed* ped;
        bool told;
    } cases[] = {{"on foot", &walker, true}, {"in another vehicle", &seated, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.ped->SetEnabled(true);
        player.RoadContext().Trackers().Refresh({0, 0, 0});
        const sTrafficTracker* tracker = player.RoadContext().Trackers().peds.Find(*c.ped);
        ASSERT_NE(tracker, nullptr);
        ASSERT_EQ(tracker->obstacle.Get<cEntity>(), nullptr);
        cNewGetInVehicle& task = Given(car, *c.ped, 2);
        Step(task, *c.ped);
        EXPECT_EQ(tracker->obstacle.Get<cEntity>(), c.told ? &car : nullptr);
        if (c.told) {
            EXPECT_EQ(tracker->tested, 0);
        }
    }
    other.LeaveVehicle(seated, false, true);
}

TEST_F(NewGetInVehicleTest, ADoorTriedAtAPlayersCarIsRetriedFiveTimesAtMostThenOpened) {
    cFlammableCar& car = MakeCar();
    cPlayer& player = EnsurePlayer(0);
    SitIn(car, player, 0);
    player.SetVehicle(&car, false);
    ASSERT_TRUE(car.IsPlayersVehicle());
    cExitPed& officer = MakePed();
    officer.SetPosition({Units(-2), Units(0.5), 0});
    // The bust approach: the player's vehicle only, up to the seat.
    auto& task = Keep(new cNewGetInVehicle(&car, &officer, 0, 1, 1, 1, 1, kTaskOptionsCommon));
    StartWalking(task, officer);
    Arrive(task);
    Step(task, officer);
    ASSERT_EQ(task.State(), cNewGetInVehicle::kStateRetryDoor);
    int32_t tries = 0;
    for (int32_t i = 0; i < 3000 && task.State() != cNewGetInVehicle::kStateOpenDoor; ++i) {
        const sTaskResult result = Step(task, officer);
        ASSERT_EQ(result.remove, 0);
        if (task.State() == cNewGetInVehicle::kStateTryDoor && task.SubTask() != nullptr &&
            EntityAttachments().FindPartner(officer) == &car) {
            const auto* tryDoor = dynamic_cast<const cOneShotAnimationTask*>(task.SubTask());
            ASSERT_NE(tryDoor, nullptr);
            EXPECT_EQ(tryDoor->AnimA(), 10);
        }
        if (task.State() == cNewGetInVehicle::kStateRetryDoor) ++tries;
    }
    EXPECT_EQ(task.State(), cNewGetInVehicle::kStateOpenDoor);
    EXPECT_EQ(task.RetryCount(), cNewGetInVehicle::kMaxRetries);
    EXPECT_GE(tries, 5);
    car.LeaveVehicle(player, false, true);
}

// A bike tried by the bust approach keeps off its stand while the officer
// tries it, and may rest on it again once the try is over.
TEST_F(NewGetInVehicleTest, ABikeTriedByAnOfficerIsKeptOffItsStandDuringTheTry) {
    cBike* bike = cBike::Create(kCarModel);
    ASSERT_NE(bike, nullptr);
    mVehicles.push_back(bike);
    bike->Seats().SetCount(2);
    bike->SetPosition({0, 0, 0});
    bike->SetHeading(0);
    cPlayer& player = EnsurePlayer(0);
    SitIn(*bike, player, 0);
    player.SetVehicle(bike, false);
    ASSERT_TRUE(bike->IsPlayersVehicle());
    cExitPed& officer = MakePed();
    officer.SetPosition({Units(-2), Units(0.5), 0});
    auto& task = Keep(new cNewGetInVehicle(bike, &officer, 0, 1, 1, 1, 1, kTaskOptionsCommon));
    StartWalking(task, officer);
    Arrive(task);
    Step(task, officer);
    ASSERT_EQ(task.State(), cNewGetInVehicle::kStateRetryDoor);
    ASSERT_TRUE(bike->CanRest());
    Step(task, officer);
    ASSERT_EQ(task.State(), cNewGetInVehicle::kStateTryDoor);
    const auto* tryBike = dynamic_cast<const cOneShotAnimationTask*>(task.SubTask());
    ASSERT_NE(tryBike, nullptr);
    EXPECT_EQ(tryBike->AnimA(), 216);
    EXPECT_FALSE(bike->CanRest());
    StepWhile(task, officer, cNewGetInVehicle::kStateTryDoor);
    EXPECT_NE(task.State(), cNewGetInVehicle::kStateTryDoor);
    EXPECT_TRUE(bike->CanRest());

    // A try cut short by the task going away gives the stand back too.
    for (int32_t i = 0; i < 3000 && task.State() != cNewGetInVehicle::kStateTryDoor; ++i) {
        ASSERT_EQ(Step(task, officer).remove, 0);
    }
    ASSERT_EQ(task.State(), cNewGetInVehicle::kStateTryDoor);
    EXPECT_FALSE(bike->CanRest());
    iAITask::DeleteChain(&task);
    std::erase(mTasks, static_cast<iAITask*>(&task));
    EXPECT_TRUE(bike->CanRest());
    bike->LeaveVehicle(player, false, true);
}

// The whole road with fake controls: the player presses the enter action
// beside a parked car whose driver sits in it, walks to the door, pulls the
// driver out, climbs in and sits at the wheel; each frame runs the player's
// and the driver's own updates. The parameter makes the driver's seat one
// that stands for a ped, who comes out only when the player is at the door.
class EnterVehicleScenarioTest : public NewGetInVehicleTest, public testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        mDriver.Assign(nullptr);
        NewGetInVehicleTest::TearDown();
    }
    // One frame of the game for the player and the car's driver, with the
    // actions held this frame.
    void Frame(cPlayer& player, std::initializer_list<int32_t> held) {
        mPads.HoldActions(0, held);
        player.ProcessEveryFrame();
        player.Process();
        if (cPed* driver = mDriver.Get<cPed>()) {
            driver->ProcessEveryFrame();
            driver->Process();
        }
        // The world's motion step.
        if (player.GetVehicle() == nullptr && !player.IsAttached()) player.Integrate(kFixedOne);
        EntityAttachments().Update();
        AdvanceFrameCounter();
    }
    static cNewGetInVehicle* Entry(cPlayer& player) {
        for (iAITask* task = player.GetTaskList()->GetActiveTask(); task != nullptr; task = task->SubTask()) {
            if (task->IsType(&cGetInVehiclePlayer::kTypeTag)) return static_cast<cNewGetInVehicle*>(task);
        }
        return nullptr;
    }
    // A parked car with a ped at the wheel, or whose driver seat stands for
    // one.
    cFlammableCar& ParkedCarWithDriver() {
        cFlammableCar& car = MakeCar();
        if (GetParam()) {
            car.SetDefaultPeds(1, 0);
            car.Seats().SetVirtualSeats(1);
        } else {
            mDriver.Assign(&SeatedPed(car, 0));
        }
        return car;
    }
    static cPlayer& PlayerAt(const sFixedVector& at) {
        cPlayer& player = EnsurePlayer(0);
        player.SetPosition(at);
        player.SetHeading(0);
        player.SetPedFlags(player.PedFlags() | cPed::kFlagOnGround);
        return player;
    }
    void RunEntry(cFlammableCar& car, cPlayer& player, bool arriveAtOnce);
    void ExpectSeatedAndVictimOutside(cFlammableCar& car, cPlayer& player);

    cWeakRef mDriver;
    bool mMoved = false;
    bool mJacked = false;
};

// The player's run: the enter action beside the car, then frames until he
// sits in it. arriveAtOnce lets each walk to the door arrive at its first
// step, for the part of the road after the walk.
void EnterVehicleScenarioTest::RunEntry(cFlammableCar& car, cPlayer& player, bool arriveAtOnce) {
    Frame(player, {cPlayerOnFoot::kActionEnter});
    Frame(player, {});
    ASSERT_NE(Entry(player), nullptr) << "the enter action started the entry";

    const sFixedVector start = player.GetPosition();
    for (int32_t frame = 0; frame < 900 && player.GetVehicle() != &car; ++frame) {
        if (cNewGetInVehicle* entry = Entry(player); arriveAtOnce && entry != nullptr && entry->SubTask() != nullptr &&
                                                     entry->SubTask()->IsType(&cTargetHarness::kTypeTag) &&
                                                     entry->SubTask()->SubTask() != nullptr &&
                                                     !entry->SubTask()->SubTask()->IsType(&cArrivedWalk::kTypeTag)) {
            Arrive(*entry);
        }
        Frame(player, {});
        if (const cNewGetInVehicle* entry = Entry(player);
            entry != nullptr && entry->State() == cNewGetInVehicle::kStateMonitorJack) {
            mJacked = true;
        }
        if (mDriver.Get<cPed>() == nullptr) {
            auto* driver = dynamic_cast<cPed*>(car.GetOccupant(0));
            if (driver != nullptr && driver != &player) {
                mDriver.Assign(driver);
                mPeds.push_back(driver);
            }
        }
        const sFixedVector at = player.GetPosition();
        if (at.x != start.x || at.y != start.y) mMoved = true;
    }
}

void EnterVehicleScenarioTest::ExpectSeatedAndVictimOutside(cFlammableCar& car, cPlayer& player) {
    cPed* driver = mDriver.Get<cPed>();
    ASSERT_NE(driver, nullptr) << "a driver to jack";
    EXPECT_TRUE(mJacked) << "pulled out by the jack, not warped out";
    EXPECT_EQ(player.GetVehicle(), &car);
    EXPECT_EQ(car.Seats().GetSeatOf(&player, true), 0) << "at the wheel";
    EXPECT_EQ(driver->GetVehicle(), nullptr) << "the victim is outside";
    const std::array<sFixedVector, 1> local{car.GetDoorPoint(0)};
    std::array<sFixedVector, 1> door{};
    TransformPoints(door, local, car.GetMatrix());
    const sFixedVector& at = driver->GetPosition();
    const int64_t dx = int64_t{at.x} - door[0].x;
    const int64_t dy = int64_t{at.y} - door[0].y;
    EXPECT_LE(dx * dx + dy * dy, int64_t{Units(0.5)} * Units(0.5)) << "at the door point";
}

TEST_P(EnterVehicleScenarioTest, BesideTheDoorThePlayerPullsTheDriverOutAndSitsAtTheWheel) {
    cFlammableCar& car = ParkedCarWithDriver();
    cPlayer& player = PlayerAt({Units(-2), Units(0.5), 0});
    RunEntry(car, player, true);
    ExpectSeatedAndVictimOutside(car, player);
    car.LeaveVehicle(player, false, true);
}

TEST_P(EnterVehicleScenarioTest, ThePlayerWalksToAParkedCarPullsTheDriverOutAndSitsAtTheWheel) {
    cFlammableCar& car = ParkedCarWithDriver();
    cPlayer& player = PlayerAt({Units(-5), Units(1), 0});
    RunEntry(car, player, false);
    EXPECT_TRUE(mMoved) << "the player walked to the door";
    ExpectSeatedAndVictimOutside(car, player);
    car.LeaveVehicle(player, false, true);
}

INSTANTIATE_TEST_SUITE_P(Driver, EnterVehicleScenarioTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "SeatStandsForHim" : "SeatedPed";
                         });

}  // namespace
