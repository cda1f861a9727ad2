// The chase of a target entity: the approach positions around the target
// and the sectors that lead round to them, the takedowns and the waits with
// their chance by pursuit level, the takedown against a wall, and the tank's
// gun that leads its target and fires only when it points close enough.
#include "engine/ai/AggressiveDriving.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/AimTurret.h"
#include "engine/ai/Idle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Tank.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "engine/world/PhysicalIntegrator.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/vehicles/OverheadCam.h"
#include "tests/engine/vehicles/WorkVehicleTest.h"

namespace {

// Fixed-point lengths with 4096 to the unit: U(10) is 40960.
constexpr int32_t U(int32_t units) { return units * 4096; }
constexpr uint32_t kNoTakedowns = 0x21;
constexpr uint32_t kSideTakedowns = cAggressiveDriving::kOptionTakedowns;

// A car that leaves the steering to the test.
class cChaseCar : public cWheeledVehicle {
public:
    cChaseCar() : cWheeledVehicle(4, 0, cWheeledVehicle::kFirstTypeId) { SetAlive(); }
    void Render(const cBaseCam&) override {}
    // The override writes nothing to the context or the record, so a car changes place only when a
    // test moves it.
    bool DriveTowardsTarget(sTaskContext&, sProcessContext&, cGotoTargetInVehicleStraightLine&) override {
        return false;
    }
};

// One quarry stands at (100, 100) as the target, and tests place chasers around it and step tasks
// by hand, one Process call to a frame. The fixture owns the cars and tasks made through its
// helpers.
class AggressiveDrivingTest : public PedTaskTest {
protected:
    void SetUp() override {
        PedTaskTest::SetUp();
        // A fixed seed makes the drawn sides and the counted chances the same on each run.
        SeedRandomStreams(0);
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        // The quarry also sits in mCars and is deleted from there, so mQuarry is only a borrowed
        // pointer.
        mQuarry = &MakeCar({U(100), U(100), 0});
        mTarget.SetEntity(mQuarry);
    }
    // The order follows who points at whom: tasks hold the address of mTarget, and mTarget refers
    // to a car. Tasks therefore go first, then the target lets go, then the cars are deleted.
    void TearDown() override {
        for (cAggressiveDriving* task : mTasks) delete task;
        mTasks.clear();
        mTarget.Clear();
        for (cChaseCar* car : mCars) delete car;
        mCars.clear();
        DestroyPlayers();
        PedTaskTest::TearDown();
    }

    cChaseCar& MakeCar(const sFixedVector& at) {
        auto* car = new cChaseCar;
        car->SetPosition(at);
        mCars.push_back(car);
        return *car;
    }
    // The task borrows mTarget, so a later change to mTarget reaches a chase that is already
    // running. The fixture deletes what it makes here, so a task meant for a task holder must be
    // allocated separately or it would have two owners.
    cAggressiveDriving& Chase(uint32_t options) {
        auto* task = new cAggressiveDriving(&mTarget, options);
        EXPECT_NE(task, nullptr);
        mTasks.push_back(task);
        return *task;
    }
    // Runs one frame with the task as its own root, without a task holder.
    static sTaskResult Step(cAggressiveDriving& task, cVehicle* car, sProcessContext& record) {
        sTaskContext context;
        context.vehicle = car;
        context.task = &task;
        context.root = &task;
        sTaskResult result;
        result.record = &record;
        task.Process(context, result);
        return result;
    }
    // For tests that need only the task's state or the result flags. The record is local, so the
    // returned result's record pointer must not be followed.
    static sTaskResult Step(cAggressiveDriving& task, cVehicle* car) {
        sProcessContext record(2);
        return Step(task, car, record);
    }
    // The quarry in the target's frame: x to its right, y ahead, in units.
    sFixedVector AroundQuarry(int32_t x, int32_t y) const {
        // The direction vectors have length 4096, so a whole number of units times a component is
        // already a fixed-point distance. With right at {4096, 0, 0}, x = -5 moves the point by
        // -20480, five units to the left.
        const sFixedVector& at = mQuarry->GetPosition();
        const sShortVector right = mQuarry->GetRight();
        const sShortVector forward = mQuarry->GetForward();
        return {at.x + x * right.x + y * forward.x, at.y + x * right.y + y * forward.y, at.z};
    }
    // Ten units count as fast for the chase; the takedown table below uses five as its slow case.
    void MakeQuarryFast() { mQuarry->SetVelocity({0, U(10), 0}); }

    cPlayer* mPlayer = nullptr;
    cChaseCar* mQuarry = nullptr;
    sAITarget mTarget;
    std::vector<cChaseCar*> mCars;
    std::vector<cAggressiveDriving*> mTasks;
};

TEST_F(AggressiveDrivingTest, TheChaseEndsFailedWithoutATargetOrAVehicle) {
    cChaseCar& car = MakeCar({U(90), U(90), 0});
    cAggressiveDriving& noVehicle = Chase(kSideTakedowns);
    // Without a vehicle the first step already ends the chase: finished with outcome 0 is a
    // failure.
    sTaskResult result = Step(noVehicle, nullptr);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.outcome, 0);
    EXPECT_EQ(result.remove, 1);

    cAggressiveDriving& lost = Chase(kSideTakedowns);
    // A step with the target in place goes on, so the failure after Clear can come only from the
    // lost target.
    EXPECT_EQ(Step(lost, &car).remove, 0);
    mQuarry->SetVelocity({0, 0, 0});
    mTarget.Clear();
    result = Step(lost, &car);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.outcome, 0);
    EXPECT_EQ(result.remove, 1);
}

TEST_F(AggressiveDrivingTest, WithoutTheTakedownBitsTheChasePointIsTheTargetAndNoTakedownIsTried) {
    MakeQuarryFast();
    cChaseCar& car = MakeCar(AroundQuarry(0, -7));
    cAggressiveDriving& task = Chase(kNoTakedowns);
    // The car starts seven units behind and is then put on the target itself, where a takedown
    // would be most likely. Many frames are run so that a chance draw would have time to show up.
    for (int32_t frame = 0; frame < 300; ++frame) {
        sProcessContext record(2);
        const sTaskResult result = Step(task, &car, record);
        ASSERT_EQ(result.remove, 0);
        EXPECT_EQ(record.drivingStyle, sProcessContext::kDrivingStyleAggressive);
        EXPECT_EQ(record.aggressiveDriving, 1);
        EXPECT_EQ(record.pedFlagRequest, 0);
        EXPECT_EQ(record.pedFlagCompanion, 1);
        EXPECT_EQ(record.taskByte & 1, 0) << "the manoeuvres never ran";
        EXPECT_EQ(task.Manoeuvre(), cAggressiveDriving::kFollow);
        EXPECT_EQ(task.Cooldown(), 0);
        // Sitting right at the target changes nothing either.
        car.SetPosition(mQuarry->GetPosition());
    }
    EXPECT_EQ(task.ChasePoint().Kind(), mTarget.Kind());
    // The chase point names the quarry as an entity instead of copying its position, so it moves
    // along with the quarry.
    EXPECT_EQ(task.ChasePoint().entity.Get<cEntity>(), mQuarry);
    const sFixedVector point = task.ChasePoint().GetPosition();
    EXPECT_EQ(point.x, mQuarry->GetPosition().x);
    EXPECT_EQ(point.y, mQuarry->GetPosition().y);
    const auto* leaf = dynamic_cast<const cGotoTargetInVehicleStraightLine*>(task.SubTask());
    ASSERT_NE(leaf, nullptr);
    // The steering leaf holds the address of the chase's own point, not of mTarget, so whatever
    // the chase writes there steers the leaf without passing it on.
    EXPECT_EQ(leaf->Target(), &task.ChasePoint());
}

// Sectors 1 and 2 are left and right, 3 and 4 the rear left and right, 5 and 6 the front left and
// right, and 7 ahead. Straight behind has no number of its own and falls to rear left. The last
// case, about 20 degrees ahead of the right side, still counts as right.
TEST_F(AggressiveDrivingTest, TheSectorIsWhereTheVehicleLiesAroundTheTarget) {
    const struct {
        const char* name;
        int32_t x;
        int32_t y;
        uint8_t sector;
    } cases[] = {
        {"right", 30, 0, 2},        {"left", -30, 0, 1},          {"ahead", 0, 30, 7},
        {"front right", 20, 20, 6}, {"front left", -20, 20, 5},   {"rear right", 20, -20, 4},
        {"rear left", -20, -20, 3}, {"straight behind", 0, -30, 3}, {"just off the right", 30, 11, 2},
    };
    for (const auto& c : cases) {
        cChaseCar& car = MakeCar(AroundQuarry(c.x, c.y));
        EXPECT_EQ(cAggressiveDriving::SectorAround(*mQuarry, car), c.sector) << c.name;
    }
}

// From 40 units behind and 40 to the left the car is too far off to settle on a side, so the draw
// between left and right is repeated. The loop checks that manoeuvre and sector agree whichever
// side comes up.
TEST_F(AggressiveDrivingTest, FarOffTheApproachIsDrawnAgainAndTheChasePointIsItsPositionBesideTheTarget) {
    cChaseCar& car = MakeCar(AroundQuarry(-40, -40));
    cAggressiveDriving& task = Chase(kSideTakedowns);
    for (int32_t frame = 0; frame < 20; ++frame) {
        sProcessContext record(2);
        Step(task, &car, record);
        const uint8_t manoeuvre = task.Manoeuvre();
        ASSERT_TRUE(manoeuvre == cAggressiveDriving::kLeft || manoeuvre == cAggressiveDriving::kRight);
        // A rear quarter: the side of the chosen manoeuvre's rear position.
        EXPECT_EQ(task.Sector(), manoeuvre == cAggressiveDriving::kLeft ? 3 : 4);
        // The timer counts frames spent close to the chase point, so at this distance it stays at
        // 0.
        EXPECT_EQ(task.CloseTimer(), 0);
        // Bit 0 marks that the manoeuvres ran; the test without takedowns expects it clear.
        EXPECT_EQ(record.taskByte & 1, 1);
    }
    // The chase point is placed before the sector moves on: the next frame
    // puts it at the rear quarter's position.
    const uint8_t sector = task.Sector();
    Step(task, &car);
    // The rear positions lie five units to the side and seven behind: sector 3 gives (-5, -7),
    // sector 4 gives (5, -7).
    const sFixedVector expected = AroundQuarry(sector == 3 ? -5 : 5, -7);
    const sFixedVector point = task.ChasePoint().GetPosition();
    EXPECT_EQ(point.x, expected.x);
    EXPECT_EQ(point.y, expected.y);
}

// At the manoeuvre's own position beside a fast target: the takedown, or a
// wait when it is not tried; when its time is up a new approach.
TEST_F(AggressiveDrivingTest, BesideAFastTargetTheChaseTakesItDownAtTheChanceOrWaitsAndThenStartsAgain) {
    const struct {
        const char* name;
        uint8_t pretendCop;
        bool fast;
        bool takedown;
        // 0xFF stands for a new approach from either side, whose choice is a random draw and so
        // cannot be named in the table.
        uint8_t afterwards;
    } cases[] = {
        {"a level-1 police unit always rams from the side", 1, true, true, cAggressiveDriving::kBehind},
        {"level 4 never passes the chance", 4, true, false, 0xFF},
        {"a pretend level of 9 is level 6", 9, true, false, 0xFF},
        {"no police unit never passes it", 0, true, false, 0xFF},
        {"a slow target is only followed", 1, false, false, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The quarry is shared by the cases, so its speed is set anew each time, while the car and
        // the task are new.
        mQuarry->SetVelocity(c.fast ? sFixedVector{0, U(10), 0} : sFixedVector{0, U(5), 0});
        cChaseCar& car = MakeCar(AroundQuarry(0, -7));
        car.SetPretendCop(c.pretendCop);
        cAggressiveDriving& task = Chase(kSideTakedowns);
        Step(task, &car);
        const uint8_t side = task.Manoeuvre();
        ASSERT_TRUE(side == cAggressiveDriving::kLeft || side == cAggressiveDriving::kRight);
        // This relies on the side manoeuvres having the same numbers as the side sectors. Equality
        // means that the approach has passed its rear quarter and now heads for the place beside
        // the target.
        ASSERT_EQ(task.Sector(), side);
        // Putting the car on its chase point replaces the drive there, so the next step finds it
        // in position and has to choose between takedown and wait.
        car.SetPosition(task.ChasePoint().GetPosition());
        Step(task, &car);
        // A slow target leaves the chase in its approach with no cooldown running, so the timed
        // part below does not apply.
        if (!c.fast) {
            EXPECT_TRUE(task.Manoeuvre() == cAggressiveDriving::kLeft || task.Manoeuvre() == cAggressiveDriving::kRight);
            EXPECT_EQ(task.Cooldown(), 0);
            continue;
        }
        const uint8_t takedown =
            side == cAggressiveDriving::kLeft ? cAggressiveDriving::kLeftTakedown : cAggressiveDriving::kRightTakedown;
        EXPECT_EQ(task.Manoeuvre(), c.takedown ? takedown : cAggressiveDriving::kWaitAfterSide);
        const int32_t frames = c.takedown ? cAggressiveDriving::kTakedownFrames : cAggressiveDriving::kWaitFrames;
        // The exact count shows that the cooldown is set on this step and not yet counted down.
        EXPECT_EQ(task.Cooldown(), frames);
        if (!c.takedown) {
            // Waiting heads for the position across the target.
            const sFixedVector across = AroundQuarry(side == cAggressiveDriving::kLeft ? 5 : -5, 3);
            // After an approach on the left the wait aims five units to the right and three ahead,
            // so the car crosses over. The new point appears only after one more step.
            Step(task, &car);
            EXPECT_EQ(task.ChasePoint().GetPosition().x, across.x);
        }
        while (task.Cooldown() > 1) Step(task, &car);
        // The loop stops with one frame left, so the manoeuvre read here is still the old one and
        // the next step is the one that runs out the time.
        const uint8_t before = task.Manoeuvre();
        Step(task, &car);
        EXPECT_NE(task.Manoeuvre(), before) << "a new approach once the time is up";
        if (c.afterwards != 0xFF) {
            EXPECT_EQ(task.Manoeuvre(), c.afterwards);
        } else {
            EXPECT_TRUE(task.Manoeuvre() == cAggressiveDriving::kLeft || task.Manoeuvre() == cAggressiveDriving::kRight);
        }
    }
}

// A pretend level, when set, decides the pursuit level; otherwise the player's wanted level does,
// and both are cut off at 6. The chance needs a police unit as well: the last case has level 3 but
// an ordinary driver and never passes. The bands allow 30 either way around 900, 700 and 100
// passes in 1000.
TEST_F(AggressiveDrivingTest, ThePursuitLevelIsReadAsZeroToSixAndItsChanceShrinksWithIt) {
    const struct {
        const char* name;
        uint8_t pretendCop;
        int32_t policeDriver;
        int32_t wanted;
        int32_t level;
        int32_t passesOf1000Low;
        int32_t passesOf1000High;
    } cases[] = {
        {"no level", 0, 10, 0, 0, 0, 0},
        {"level 1", 1, 1, 0, 1, 870, 930},
        {"level 2", 2, 1, 0, 2, 670, 730},
        {"level 3", 3, 1, 0, 3, 70, 130},
        {"level 4", 4, 1, 0, 4, 0, 0},
        {"a pretend level of 9", 9, 1, 0, 6, 0, 0},
        {"a police driver at the wanted level", 0, 10, 3, 3, 70, 130},
        {"a wanted level of 7", 0, 10, 7, 6, 0, 0},
        {"no police unit", 0, 1, 3, 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cChaseCar& car = MakeCar({0, 0, 0});
        car.SetPretendCop(c.pretendCop);
        car.SetDefaultPeds(c.policeDriver, 0);
        // The player is shared, so each case overwrites the wanted level of the one before, and
        // the last level is cleared after the loop.
        mPlayer->Wanted().SetLevel(c.wanted, false, false);
        EXPECT_EQ(cAggressiveDriving::PursuitLevel(car, mPlayer), c.level);
        int32_t passes = 0;
        for (int32_t i = 0; i < 1000; ++i) {
            passes += cAggressiveDriving::PassesTakedownChance(car, mPlayer, cAggressiveDriving::kBehind) ? 1 : 0;
        }
        EXPECT_GE(passes, c.passesOf1000Low);
        EXPECT_LE(passes, c.passesOf1000High);
    }
    mPlayer->Wanted().SetLevel(0, false, false);
    cChaseCar& levelOne = MakeCar({0, 0, 0});
    levelOne.SetPretendCop(1);
    cChaseCar& levelTwo = MakeCar({0, 0, 0});
    levelTwo.SetPretendCop(2);
    // From the side a level-1 unit must pass each time, unlike from behind, where the table
    // expects about nine in ten.
    for (int32_t i = 0; i < 100; ++i) {
        ASSERT_TRUE(cAggressiveDriving::PassesTakedownChance(levelOne, mPlayer, cAggressiveDriving::kRight));
    }
    int32_t sidePasses = 0;
    for (int32_t i = 0; i < 100; ++i) {
        sidePasses += cAggressiveDriving::PassesTakedownChance(levelTwo, mPlayer, cAggressiveDriving::kLeft) ? 1 : 0;
    }
    // One refusal in a hundred is enough to show that level 2 still draws its chance from the
    // side.
    EXPECT_LT(sidePasses, 100) << "only level 1 takes the side takedown for granted";
}

// The first and third cases sit on either side of the speed limit, 91466 against 91465. The
// normals test the angle against a car driving along +y: {0, -3000, 2790} is about 43 degrees off
// head-on and still counts, {-3547, -2048, 0} is 60 degrees off and does not, and a floor has no
// part facing the car.
TEST_F(AggressiveDrivingTest, HittingAWallHeadOnFastTakesTheChaserDownAndAGlancingOrSlowHitDoesNot) {
    const struct {
        const char* name;
        int32_t speed;
        sShortVector normal;
        bool onScreen;
        bool takenDown;
    } cases[] = {
        {"head on", 91466, {0, -4096, 0}, true, true},
        {"head on, a little up the wall", 91466, {0, -3000, 2790}, true, true},
        {"just too slow", 91465, {0, -4096, 0}, true, false},
        {"glancing at 60 degrees", 120000, {-3547, -2048, 0}, true, false},
        {"a floor", 120000, {0, 0, 4096}, true, false},
        {"off screen: the takedown is refused", 120000, {0, -4096, 0}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cChaseCar& car = MakeCar(AroundQuarry(0, -30));
        car.SetPretendCop(1);
        // The ram state and the camera view are the same in each case, so the outcomes differ only
        // by speed, normal and the on-screen flag.
        car.StartRamState(0);
        car.SetOnScreen(c.onScreen);
        SeeFromAbove(*mPlayer, car.GetPosition());
        cAggressiveDriving& task = Chase(kSideTakedowns);
        // OnCollision receives no task context, so the chase must have had a step with its vehicle
        // first.
        Step(task, &car);
        car.SetVelocity({0, c.speed, 0});
        sContact contact;
        contact.normal = c.normal;
        uint8_t proceed = 1;
        cTraceCapture trace;
        // For a wall the chaser itself is passed as the entity; the ramming test passes the other
        // vehicle instead.
        task.OnCollision(car, contact, proceed);
        EXPECT_EQ(car.IsTakenDown(), c.takenDown);
        // The message is traced before the car accepts or refuses the takedown, so the off-screen
        // case prints it although the car is not taken down.
        EXPECT_EQ(trace.Contains("-=[ Takedown by static geometry ]=-"), c.takenDown || !c.onScreen);
    }
}

// The chase in the car's own task holder asks for the car's contacts, so a
// wall met in the physics' impact step reaches it; the car stops being
// heard once its holder runs a task that does not ask.
TEST_F(AggressiveDrivingTest, TheChaseListensForItsCarsContactsAndAWallHitInThePhysicsTakesItDown) {
    cChaseCar& car = MakeCar(AroundQuarry(0, -30));
    car.SetPretendCop(1);
    car.StartRamState(0);
    car.SetOnScreen(true);
    SeeFromAbove(*mPlayer, car.GetPosition());
    cTaskManager* tasks = car.GetTaskList();
    ASSERT_NE(tasks, nullptr);
    // Allocated directly and not through Chase, because the car's task holder takes this one and
    // the fixture must not delete it too.
    auto* chase = new cAggressiveDriving(&mTarget, kSideTakedowns);
    ASSERT_NE(chase, nullptr);
    ASSERT_TRUE(tasks->SetTask(chase, cTaskManager::kPrimarySlot, false));
    // Setting a task only leaves it pending. It asks for contacts when the holder first processes
    // it, so the answer changes after the next call.
    EXPECT_FALSE(tasks->ListensForContacts());
    sProcessContext record(2);
    tasks->Process(record);
    ASSERT_TRUE(tasks->ListensForContacts());

    car.SetAwake(true);
    // One unit of speed above the limit, so rounding in the impact step cannot decide the result.
    car.SetVelocity({0, cAggressiveDriving::kWallTakedownSpeed + 4096, 0});
    sContact wall;
    wall.point = car.GetPosition();
    // The wall is met two units ahead with its normal facing back at the car, a head-on hit.
    wall.point.y += 2 * 4096;
    wall.normal = {0, -4096, 0};
    cPhysicalIntegrator integrator;
    cTraceCapture trace;
    // The hit goes through the integrator and not straight to OnCollision, so the test fails if
    // the holder does not pass contacts on to its task.
    integrator.ResolveStaticImpact(car, wall, cPhysical::kForceStaticContact, true, false);
    EXPECT_TRUE(car.IsTakenDown());
    EXPECT_TRUE(trace.Contains("-=[ Takedown by static geometry ]=-"));

    auto* idle = new cIdle();
    ASSERT_NE(idle, nullptr);
    ASSERT_TRUE(tasks->SetTask(idle, cTaskManager::kPrimarySlot, false));
    // The chase gives way on the first frame; the idle runs alone after.
    for (int32_t frame = 0; frame < 2; ++frame) {
        sProcessContext next(2);
        tasks->Process(next);
    }
    EXPECT_FALSE(tasks->ListensForContacts());
    tasks->AbortAll();
}

TEST_F(AggressiveDrivingTest, RammingTheTargetMarksItAndAnotherRammedVehicleHandsOnItsRamState) {
    cChaseCar& police = MakeCar(AroundQuarry(0, -5));
    police.SetDefaultPeds(10, 0);
    police.SetPretendCop(2);
    mQuarry->SetDefaultPeds(cAggressiveDriving::kArrestableType, 0);
    cAggressiveDriving& task = Chase(kSideTakedowns);
    // This step tells the chase which car is its own; the collision calls below name only the
    // vehicle that was hit.
    Step(task, &police);
    sContact contact;
    uint8_t proceed = 1;
    task.OnCollision(*mQuarry, contact, proceed);
    // Hitting the quarry marks the target because its driver has the arrestable type set above.
    EXPECT_TRUE(task.IsTargetArrestable());

    cChaseCar& rammed = MakeCar(AroundQuarry(10, -5));
    rammed.StartRamState(1);
    // The police car has no ram state of its own yet, so the timer and the player index found
    // after the hit must come from the rammed car.
    EXPECT_EQ(police.GetRamTimer(), 0);
    task.OnCollision(rammed, contact, proceed);
    EXPECT_EQ(police.GetRamTimer(), rammed.GetRamTimer());
    EXPECT_EQ(police.GetRamPlayerIndex(), 1);
}

// A police car that has stayed close to its chase point for two frames on
// screen puts itself in the ram state for the wanted player it chases.
TEST_F(AggressiveDrivingTest, APoliceCarCloseOnScreenForTwoFramesStartsItsRamStateForThePlayer) {
    // The quarry becomes the player's car, and the target is then the player himself, so the chase
    // has to find its position and speed through the vehicle he sits in.
    mQuarry->Seats().Occupy(mPlayer, 0);
    mQuarry->Seats().SetSeated(0, true);
    mPlayer->SetVehicle(mQuarry, false);
    mPlayer->SetPosition(mQuarry->GetPosition());
    mPlayer->Wanted().SetLevel(2, false, false);
    mTarget.SetEntity(mPlayer);
    for (const bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen);
        cChaseCar& police = MakeCar(AroundQuarry(0, -7));
        police.SetDefaultPeds(10, 0);
        police.SetOnScreen(onScreen);
        cAggressiveDriving& task = Chase(kSideTakedowns);
        // Seven units behind is close enough to count. The first frame brings the timer to 1
        // without a ram state, the second brings it to 2 and starts it; off screen the timer stays
        // at 0 through both.
        Step(task, &police);
        EXPECT_EQ(task.CloseTimer(), onScreen ? 1 : 0);
        EXPECT_EQ(police.GetRamTimer(), 0);
        Step(task, &police);
        EXPECT_EQ(task.CloseTimer(), onScreen ? 2 : 0);
        EXPECT_EQ(police.GetRamTimer(), onScreen ? cVehicle::kRamFrames : 0);
        if (onScreen) {
            EXPECT_EQ(police.GetRamPlayerIndex(), 0);
        }
        // Far off the count starts again.
        police.SetPosition(AroundQuarry(0, -60));
        Step(task, &police);
        EXPECT_EQ(task.CloseTimer(), 0);
    }
    // The player leaves the car here because TearDown deletes the cars before the players, which
    // would leave him pointing at a freed one.
    mPlayer->SetVehicle(nullptr, false);
    mQuarry->Seats().SetSeated(0, false);
    mQuarry->Seats().Occupy(nullptr, 0);
}

// The chase keeps a pointer into its harness and its leaf one into the
// chase: a compaction that moves both blocks takes the pointers along (stale
// ones would read freed heap).
TEST_F(AggressiveDrivingTest, TheChaseAndItsLeafFollowTheirBlocksThroughACompaction) {
    cChaseCar& car = MakeCar(AroundQuarry(0, -7));
    // Allocated before the others so that deleting it later opens a hole in the pool, which gives
    // the compaction a reason to move the blocks behind it.
    auto* gap = new cIdle();
    ASSERT_NE(gap, nullptr);
    auto* harness = new cTargetHarness();
    ASSERT_NE(harness, nullptr);
    harness->Target().SetEntity(mQuarry);
    auto* chase = new cAggressiveDriving(&harness->Target(), kSideTakedowns);
    ASSERT_NE(chase, nullptr);
    harness->AttachSubTask(chase);
    // The leaf is made by a step, so one has to run before the compaction for its pointer to be
    // tested.
    Step(*chase, &car);
    ASSERT_NE(chase->SubTask(), nullptr);
    ASSERT_TRUE(car.Tasks().SetTask(harness, cTaskManager::kPrimarySlot, false));
    delete gap;

    // From here on harness and chase are old addresses and must not be followed; harness is used
    // only for comparison, and the live blocks are reached through the car's task holder.
    AITaskPool().CompactAndRelocate(0);
    auto* moved = dynamic_cast<cTargetHarness*>(car.Tasks().PendingRoot(cTaskManager::kPrimarySlot));
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(moved, harness) << "the compaction moved it";
    const auto* movedChase = dynamic_cast<const cAggressiveDriving*>(moved->SubTask());
    ASSERT_NE(movedChase, nullptr);
    // Both sides are read from moved blocks, so equality shows that the chase's pointer was
    // shifted along with the harness that contains the target.
    EXPECT_EQ(movedChase->Target(), &moved->Target());
    EXPECT_EQ(movedChase->TargetEntity(), mQuarry);
    const auto* leaf = dynamic_cast<const cGotoTargetInVehicleStraightLine*>(movedChase->SubTask());
    ASSERT_NE(leaf, nullptr);
    // The leaf's pointer leads into the chase, so it needs the same shift when the chase moves.
    EXPECT_EQ(leaf->Target(), &movedChase->ChasePoint());
    EXPECT_TRUE(AITaskPool().CheckHeap());
    car.Tasks().AbortAll();
}

// --- the tank's gun ---

class TankGunTest : public cWorkVehicleTest {
protected:
    // The tank faces +y; the target stands straight ahead of it.
    void SetUp() override {
        cWorkVehicleTest::SetUp();
        tank = Make<cTank>();
        ASSERT_NE(tank, nullptr);
        quarry = MakePed({at.x, at.y + Units(40), at.z});
        target.SetEntity(quarry);
    }
    void TearDown() override {
        // The target lets go of the ped before the base fixture tears down what it made.
        target.Clear();
        cWorkVehicleTest::TearDown();
    }
    // Runs the gun for one frame on a new record. aimedBefore set to 1 plays a frame in which the
    // turret was already aimed.
    sProcessContext Aim(bool fireAllowed, uint8_t aimedBefore = 0) {
        sProcessContext record(2);
        record.turretAimed = aimedBefore;
        sTaskContext context;
        context.vehicle = tank;
        AimTurret(context, record, target, fireAllowed, tank->GetPosition());
        return record;
    }

    cTank* tank = nullptr;
    cRecordingPed* quarry = nullptr;
    sAITarget target;
};

// Angles count 65536 to the turn, so 3641 is about 20 degrees and 546 about 3. Up to 545 off the
// gun fires without turning, from 546 to 3640 it turns and fires, and from 3641 it only turns. The
// limits are the same on both sides.
TEST_F(TankGunTest, TheTankFiresOnlyWithin3641OfItsLeadPointAndTurnsTowardsItFromATurnStepOff) {
    const struct {
        int32_t error;
        int32_t input;
        bool fires;
    } cases[] = {
        {0, 0, true},        {545, 0, true},         {-545, 0, true},       {546, 4096, true},
        {3640, 4096, true},  {3641, 4096, false},    {-3640, -4096, true},  {-3641, -4096, false},
        {16000, 4096, false}, {-16000, -4096, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Straight ahead the gun is off by minus its own heading.
        tank->SetTurretHeading(static_cast<uint16_t>(-c.error));
        const sProcessContext record = Aim(true);
        EXPECT_EQ(record.turretInput, c.input);
        EXPECT_EQ(record.vehicleFireHeld, c.fires ? 1 : 0);
        EXPECT_EQ(record.firePressed, c.fires ? 1 : 0);
        EXPECT_EQ(record.turretAimed, 1);
        EXPECT_EQ(Aim(false).vehicleFireHeld, 0) << "not without leave to fire";
    }
    // An error of 3000 would normally both turn and fire, so the missing input and shot can come
    // only from the mark set beforehand.
    tank->SetTurretHeading(static_cast<uint16_t>(-3000));
    const sProcessContext again = Aim(true, 1);
    EXPECT_EQ(again.turretInput, 0) << "aimed once this frame already";
    EXPECT_EQ(again.vehicleFireHeld, 0);
}

TEST_F(TankGunTest, TheGunLeadsAMovingTargetByTheShellsFlight) {
    // A target at rest needs no lead, so the point comes back unchanged.
    const sFixedVector still = TurretLeadPoint({0, Units(100), 0}, {0, 0, 0}, kTankShellSpeed);
    EXPECT_EQ(still.x, 0);
    EXPECT_EQ(still.y, Units(100));
    // A second's flight, refined twice: a little more than the second's run.
    const sFixedVector moving = TurretLeadPoint({0, Units(100), 0}, {Units(10), 0, 0}, kTankShellSpeed);
    // At 100 units the flight takes one second, which leads by 10. That point is about 100.5 units
    // away, so the refined lead is about 10.05, between the two limits.
    EXPECT_GT(moving.x, Units(10));
    EXPECT_LT(moving.x, Units(10.1));
    EXPECT_EQ(moving.y, Units(100));
    // Beyond three seconds' flight the target is not led at all.
    const sFixedVector far = TurretLeadPoint({0, Units(400), 0}, {Units(10), 0, 0}, kTankShellSpeed);
    // At 400 units the flight would take four seconds, over the limit, so x stays 0 despite the
    // target's speed.
    EXPECT_EQ(far.x, 0);

    // A target crossing fast to the right is aimed ahead of: the gun
    // pointing straight at it is a turn to the right off.
    quarry->SetVelocity({Units(60), 0, 0});
    tank->SetTurretHeading(0);
    const sProcessContext record = Aim(true);
    // At 40 units the target runs more than 20 units during the flight, which puts the lead point
    // over 30 degrees to the right: full turn, and too far off to fire.
    EXPECT_EQ(record.turretInput, 4096);
    EXPECT_EQ(record.vehicleFireHeld, 0);
}

TEST_F(TankGunTest, AChasingTankAimsAtATargetSeatedInAVehicle) {
    cTank* other = Make<cTank>({at.x, at.y + Units(40), at.z});
    ASSERT_NE(other, nullptr);
    other->Seats().Occupy(quarry, 0);
    other->Seats().SetSeated(0, true);
    quarry->SetVehicle(other, false);
    // The gun starts 8000 off, about 44 degrees, so a working aim must give a full turn to the
    // right.
    tank->SetTurretHeading(static_cast<uint16_t>(-8000));
    // No task holder takes this chase, so the test deletes it itself.
    auto* task = new cAggressiveDriving(&target, kNoTakedowns);
    ASSERT_NE(task, nullptr);
    sProcessContext record(2);
    sTaskContext context;
    context.vehicle = tank;
    sTaskResult result;
    result.record = &record;
    // AimTurret is not called directly here: the turret values in the record show that the chase
    // runs the gun itself, with the target's seat in another vehicle as the case under test.
    task->Process(context, result);
    EXPECT_EQ(record.turretInput, 4096);
    EXPECT_EQ(record.turretAimed, 1);
    delete task;
    // The ped and the seat are parted before the base fixture destroys them, so neither is left
    // pointing at the other.
    quarry->SetVehicle(nullptr, false);
    other->Seats().SetSeated(0, false);
    other->Seats().Occupy(nullptr, 0);
}

}  // namespace
