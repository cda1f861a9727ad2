// The routines the tasks share: which default driving task a vehicle's
// driver gets, which vehicle a ped's search finds, emptying a seat through a
// leave-vehicle sub-task, the wander speed on a road, the vault, the
// player-nearby test, the detail requests, the driver made for a vehicle,
// the script wander option and the weapon attack test.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/ai/Animation.h"
#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/HeliEnforcerWanderRoads.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/ai/WanderRoads.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// Type and model are separate inputs. The police car and the civilian car in the tests below both
// use type 47 and differ in model, 18 against 12, so it is the model that turns a wandering car
// into a patrol.
constexpr int32_t kCarTypeId = 47;
constexpr int32_t kBoatTypeId = 41;
constexpr int32_t kHeliTypeId = 44;
constexpr int32_t kCivilianModel = 12;
constexpr int32_t kPoliceModel = 18;

// A ped the tests can build on the stack. It is alive from the start, but nothing here enables it
// or puts it on screen. The detail request test needs that, because it first measures a ped in
// neither state and then sets both.
class cRoutinePed : public cPed {
public:
    cRoutinePed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// Unlike the test ped, this vehicle is enabled as well as alive once built. The model is left to
// the test, since the choice of driving task and the search filter both depend on it.
class cRoutineVehicle : public cVehicle {
public:
    explicit cRoutineVehicle(int32_t typeId) : cVehicle(4, 0, typeId) {
        SetAlive();
        SetEnabled(true);
    }
    void Render(const cBaseCam&) override {}
};

// Short form for a reference into the static node set, the one WanderSpeedByPhaseAndRoad fills
// from bytes. In the other tests these references are compared as plain values, with no nodes
// loaded by the test itself.
constexpr AINodeRef Static(uint32_t index) { return MakeNodeRef(kNodeSourceStatic, index); }

class TaskRoutinesTest : public cPedWorldTest {
protected:
    // The static nodes are shared state that outlives a test, so nodes loaded by one test must not
    // reach the next. Deferred deletes are flushed before the base fixture tears down, so that
    // entities still queued for deletion go first.
    void TearDown() override {
        StaticAINodes().Clear();
        ProcessLists().FlushDeferredDeletes();
        cPedWorldTest::TearDown();
    }
    // The vehicle is made on the heap and belongs to the caller, which ends it with Delete(true).
    // The stack vehicles of the other tests must not be passed to Delete.
    static cRoutineVehicle* MakeVehicle(int32_t typeId, int32_t model, const sFixedVector& at) {
        auto* vehicle = new cRoutineVehicle(typeId);
        vehicle->SetModel(model);
        vehicle->SetPosition(at);
        return vehicle;
    }
    // Null is allowed for any of the three. Vehicle tests pass no ped, search tests pass no
    // vehicle and no task. Fields not set here keep the defaults of sTaskContext.
    static sTaskContext ContextOf(cPed* ped, cEntity* vehicle, iAITask* task) {
        sTaskContext context;
        context.ped = ped;
        context.vehicle = vehicle;
        context.task = task;
        return context;
    }
};

// The factory hands over a task that the test owns, so each one is freed with DeleteChain before
// the variable is reused. The same car object goes through several physics states, which makes the
// order of the blocks matter.
TEST_F(TaskRoutinesTest, DefaultDrivingTaskByKindAndForceCivilian) {
    cRoutineVehicle car(kCarTypeId);
    car.SetModel(kCivilianModel);
    iAITask* task = CreateDefaultDrivingTask(car, kTaskOptionsCommon, false);
    ASSERT_NE(dynamic_cast<cWanderRoads*>(task), nullptr);
    EXPECT_EQ(task->Options(), kTaskOptionsCommon);
    iAITask::DeleteChain(task);

    // Awake in full physics: the physics wanderer.
    car.SetSimplePhysics(false);
    // The car stays awake for the rest of the test. When simple physics is switched back on
    // further down, the road wanderer returns, which shows that being awake is not enough by
    // itself to get the physics wanderer.
    car.SetAwake(true);
    task = CreateDefaultDrivingTask(car, kTaskOptionsCommon, false);
    EXPECT_NE(dynamic_cast<cWanderRoadsUnderPhysics*>(task), nullptr);
    iAITask::DeleteChain(task);
    // On a route it always takes 1051; the road wanderer takes the route.
    sWanderRoute route{.options = 0x41F, .from = Static(0), .to = Static(1), .lane = 1, .speedClass = 2, .distance = 9};
    task = CreateDefaultDrivingTaskOnRoute(car, route, false);
    ASSERT_NE(dynamic_cast<cWanderRoadsUnderPhysics*>(task), nullptr);
    // The route asks for 0x41F, which is 1055, while the physics wanderer ends up with 1051. The
    // two values differ in a single bit, so this check tells the fixed options apart from the
    // route's own.
    EXPECT_EQ(task->Options(), kRouteWanderOptions);
    iAITask::DeleteChain(task);
    car.SetSimplePhysics(true);
    task = CreateDefaultDrivingTaskOnRoute(car, route, false);
    auto* wanderer = dynamic_cast<cWanderRoads*>(task);
    ASSERT_NE(wanderer, nullptr);
    // With simple physics the route's options come through unchanged. Lane 1, speedClass 2 and
    // distance 9 are all different, so a mix-up between these fields would show in the checks that
    // follow.
    EXPECT_EQ(wanderer->Options(), 0x41Fu);
    EXPECT_EQ(wanderer->From(), Static(0));
    EXPECT_EQ(wanderer->To(), Static(1));
    EXPECT_EQ(wanderer->Lane(), 1);
    EXPECT_EQ(wanderer->LaneCount(), 2);
    EXPECT_EQ(wanderer->Distance(), 9);
    iAITask::DeleteChain(task);

    // A police car patrols with 1595 and orders its officers out; with
    // forceCivilian it wanders.
    cRoutineVehicle police(kCarTypeId);
    police.SetModel(kPoliceModel);
    task = CreateDefaultDrivingTask(police, kTaskOptionsCommon, false);
    auto* patrol = dynamic_cast<cEnforcerWanderRoads*>(task);
    ASSERT_NE(patrol, nullptr);
    // The caller passed kTaskOptionsCommon, but a patrol takes the police options instead. A
    // civilian wanderer keeps what it was given, as the first block shows.
    EXPECT_EQ(patrol->Options(), kPoliceDrivingOptions);
    EXPECT_EQ(patrol->State(), cEnforcerWanderRoads::kStateCruise);
    EXPECT_NE(patrol->SubTask(), nullptr) << "the cruise starts at once";
    EXPECT_EQ(patrol->OrderOut(), 1);
    iAITask::DeleteChain(task);
    police.SetPretendCop(2);
    // The model is still the police one, so the car still patrols. The pretend-cop value changes
    // just the order: OrderOut falls from 1 to 0. Whether a car patrols and whether its officers
    // get out are thus decided separately.
    task = CreateDefaultDrivingTask(police, kTaskOptionsCommon, false);
    ASSERT_NE(dynamic_cast<cEnforcerWanderRoads*>(task), nullptr);
    EXPECT_EQ(static_cast<cEnforcerWanderRoads*>(task)->OrderOut(), 0);
    iAITask::DeleteChain(task);
    // The pretend-cop value is still 2 and the model is still 18 here, so the last argument alone
    // overrules the police model.
    task = CreateDefaultDrivingTask(police, kTaskOptionsCommon, true);
    EXPECT_NE(dynamic_cast<cWanderRoads*>(task), nullptr);
    iAITask::DeleteChain(task);

    // The police helicopter and boat chase the vehicle's player.
    cRoutineVehicle heli(kHeliTypeId);
    heli.SetModel(3);
    task = CreateDefaultDrivingTask(heli, kTaskOptionsCommon, false);
    ASSERT_NE(dynamic_cast<cHeliEnforcerWanderRoads*>(task), nullptr);
    EXPECT_EQ(task->Options(), kPoliceDrivingOptions);
    // The target is compared with whatever GetPlayer returns for this helicopter. The test sets no
    // player on it, so the check is that both agree, not that somebody is being hunted.
    EXPECT_EQ(static_cast<cHeliEnforcerWanderRoads*>(task)->Target().entity.Get<cEntity>(), heli.GetPlayer());
    iAITask::DeleteChain(task);
    cRoutineVehicle boat(kBoatTypeId);
    boat.SetModel(37);
    task = CreateDefaultDrivingTask(boat, kTaskOptionsCommon, false);
    ASSERT_NE(dynamic_cast<cBoatEnforcerWanderRoads*>(task), nullptr);
    EXPECT_EQ(task->Options(), kPoliceDrivingOptions);
    iAITask::DeleteChain(task);
}

TEST_F(TaskRoutinesTest, PatrolsCruiseThroughARoadWanderer) {
    cRoutineVehicle police(kCarTypeId);
    police.SetModel(kPoliceModel);
    // 120 is a value the patrol does not choose. Reading back 6 after the first patrol's step
    // therefore proves that the step set the cruise speed and did not leave the old one.
    police.SetCruiseSpeed(120);
    // (patrol, the link its cruise starts on)
    // (The police helicopter hunts its target and the police boat chases
    // it rather than cruising.)
    police.SetAwake(false);
    // The route names just its two nodes and no options. The cruise is still expected to run with
    // kTaskOptionsCommon, the same as for the patrol built from the police options, so the
    // patrol's options are not handed down to its cruise.
    const sWanderRoute route{.from = Static(4), .to = Static(5)};
    // The two patrols use the two constructors: one takes options and has no link, so its cruise
    // starts from reference 0; the other takes a route and starts from node 4. Both are built on
    // the same car, and each is freed at the end of its own turn of the loop.
    const std::array<std::pair<iAITask*, AINodeRef>, 2> patrols{{
        {new cEnforcerWanderRoads(&police, kPoliceDrivingOptions, 1), 0},
        {new cEnforcerWanderRoads(&police, route, 1), Static(4)},
    }};
    for (const auto& [patrol, from] : patrols) {
        ASSERT_NE(patrol, nullptr);
        // The last patrol's rejoin woke the car; asleep it cruises
        // kinematically.
        police.SetAwake(false);
        // A fresh record and result for each patrol keep one patrol's requests out of the checks
        // of the next.
        sProcessContext record(3);
        sTaskResult result;
        result.record = &record;
        sTaskContext context = ContextOf(nullptr, &police, patrol);
        patrol->Process(context, result);
        const auto* cruise = dynamic_cast<const cWanderRoads*>(patrol->SubTask());
        ASSERT_NE(cruise, nullptr);
        EXPECT_EQ(cruise->From(), from);
        EXPECT_EQ(cruise->Options(), kTaskOptionsCommon);
        EXPECT_EQ(police.GetCruiseSpeed(), 6);
        EXPECT_EQ(result.remove, 0);
        // Without a vehicle (a foot officer) nothing runs yet.
        sTaskContext onFoot = ContextOf(nullptr, nullptr, patrol);
        // The result is reused from the step above, where remove was 0. The check is that a step
        // without ped and vehicle does not raise it: the patrol waits and does not end itself.
        patrol->Process(onFoot, result);
        EXPECT_EQ(result.remove, 0);
        iAITask::DeleteChain(patrol);
    }
}

TEST_F(TaskRoutinesTest, APoliceBoatWithNothingWantedEndsAtOnceInsteadOfCruising) {
    cRoutineVehicle boat(kBoatTypeId);
    boat.SetModel(37);
    boat.SetInWater(true);
    cPlayer& player = EnsurePlayer(0);
    // Level 0 is set explicitly, because the first case depends on a player who exists but is not
    // wanted.
    player.Wanted().SetLevel(0, false, false);
    // (target, outcome): a player who is not wanted lets the boat end as
    // done; without a target to chase it fails.
    const std::array<std::pair<cEntity*, uint8_t>, 2> cases{{{&player, 1}, {nullptr, 0}}};
    for (const auto& [target, outcome] : cases) {
        auto* chase = new cBoatEnforcerWanderRoads(target, kPoliceDrivingOptions);
        sProcessContext record(3);
        sTaskResult result;
        result.record = &record;
        sTaskContext context = ContextOf(nullptr, &boat, chase);
        chase->Process(context, result);
        // Both cases end in their first step with finished and remove set. The outcome is the one
        // field that tells them apart, 1 for nothing left to do and 0 for no target.
        EXPECT_EQ(result.finished, 1);
        EXPECT_EQ(result.remove, 1);
        EXPECT_EQ(result.outcome, outcome);
        EXPECT_EQ(chase->SubTask(), nullptr) << "no chase and no cruise is started";
        EXPECT_EQ(record.pursuit, 0);
        iAITask::DeleteChain(chase);
    }
}

// The vehicles stand in a row 1, 2, 4 and 8 units from the ped: helicopter, wet car, boat, dry
// car. Those that must be refused are nearer than those that may be taken, so a search that went
// by distance alone would return the wrong one.
TEST_F(TaskRoutinesTest, SearchSkipsCarsInWaterButNotBoatsAndNeverHelicopters) {
    cRoutinePed ped;
    ped.SetPosition({Units(4), Units(4), 0});
    const sTaskContext context = ContextOf(&ped, nullptr, nullptr);
    sEnterableFilter filter;
    filter.maxDistance = Units(50);

    cRoutineVehicle* heli = MakeVehicle(kHeliTypeId, 30, {Units(5), Units(4), 0});
    cRoutineVehicle* wetCar = MakeVehicle(kCarTypeId, kCivilianModel, {Units(6), Units(4), 0});
    wetCar->SetInWater(true);
    cRoutineVehicle* boat = MakeVehicle(kBoatTypeId, 20, {Units(8), Units(4), 0});
    boat->SetInWater(true);
    cRoutineVehicle* car = MakeVehicle(kCarTypeId, kCivilianModel, {Units(12), Units(4), 0});
    EXPECT_FALSE(IsEnterableVehicle(context, heli, filter));
    EXPECT_FALSE(IsEnterableVehicle(context, wetCar, filter));
    EXPECT_TRUE(IsEnterableVehicle(context, boat, filter));
    EXPECT_TRUE(IsEnterableVehicle(context, car, filter));
    EXPECT_FALSE(IsEnterableVehicle(context, nullptr, filter));

    sEnterableVehicle found;
    FindNearestEnterableVehicle(context, false, found, filter);
    EXPECT_EQ(found.vehicle, boat);
    EXPECT_EQ(found.seat, 0);
    // Multiplying two fixed-point distances doubles the fraction bits, so the product is shifted
    // down once. The boat is at x 8 and the ped at x 4: 4 units apart gives 16 in squared units.
    // The product is formed in 64 bits.
    EXPECT_EQ(found.squaredDistance, int64_t{Units(4)} * Units(4) >> kFixedShift);

    // Seatless searches pass over boats; with freeSeat, a taken seat 0 too.
    filter.seatless = true;
    // The boat at 4 units is now passed over and the car at 8 units wins, although it is twice as
    // far away.
    sEnterableVehicle seatless;
    FindNearestEnterableVehicle(context, true, seatless, filter);
    EXPECT_EQ(seatless.vehicle, car);
    // A virtual occupant counts as somebody in the seat even though no ped object exists. The dry
    // car was the last candidate, so after this the search has nothing to return.
    car->Seats().SetVirtual(0, true);
    sEnterableVehicle none;
    FindNearestEnterableVehicle(context, true, none, filter);
    EXPECT_EQ(none.vehicle, nullptr);
    // An empty result is recognised by the null vehicle together with this marker value in the
    // distance.
    EXPECT_EQ(none.squaredDistance, sEnterableVehicle::kNoVehicleFound);

    for (cVehicle* vehicle : {static_cast<cVehicle*>(heli), static_cast<cVehicle*>(wetCar),
                              static_cast<cVehicle*>(boat), static_cast<cVehicle*>(car)}) {
        vehicle->Delete(true);
    }
}

TEST_F(TaskRoutinesTest, TheCandidateTestRejectsByTheFilter) {
    cRoutinePed ped;
    ped.SetPosition({Units(4), Units(4), 0});
    const sTaskContext context = ContextOf(&ped, nullptr, nullptr);
    cRoutineVehicle car(kCarTypeId);
    car.SetModel(kCivilianModel);
    car.SetPosition({Units(8), Units(4), 0});
    sEnterableFilter filter;
    filter.maxDistance = Units(10);
    // The plain filter has to accept the car first. From here the test changes one condition at a
    // time and undoes it or allows it, so each refusal has a single cause. The car is 4 units
    // away: 10 lets it in, 3 does not.
    ASSERT_TRUE(IsEnterableVehicle(context, &car, filter));

    filter.maxDistance = Units(3);
    EXPECT_FALSE(IsEnterableVehicle(context, &car, filter)) << "too far";
    filter.maxDistance = Units(10);
    filter.models.Set(kCivilianModel, false);
    EXPECT_FALSE(IsEnterableVehicle(context, &car, filter)) << "model not asked for";
    filter.models = sVehicleModelMask::All();
    // One more than the car's own driver type is certain to mismatch. The filter is then set to
    // the matching type and stays so, which means the script and mark checks below run with the
    // driver condition met.
    filter.driverPedType = car.GetDriverPedType() + 1;
    EXPECT_FALSE(IsEnterableVehicle(context, &car, filter)) << "driver of another type";
    filter.driverPedType = car.GetDriverPedType();
    EXPECT_TRUE(IsEnterableVehicle(context, &car, filter));

    // The flag on the car and the permission in the filter are tested as a pair: flagged without
    // permission is refused, flagged with permission is accepted. The mark below follows the same
    // scheme.
    car.SetScriptCreated(true);
    EXPECT_FALSE(IsEnterableVehicle(context, &car, filter)) << "made by a script";
    filter.acceptScripted = true;
    EXPECT_TRUE(IsEnterableVehicle(context, &car, filter));
    car.SetScriptCreated(false);

    car.SetAlarmKind(1);
    car.Mark();
    EXPECT_FALSE(IsEnterableVehicle(context, &car, filter)) << "marked";
    filter.acceptMarked = true;
    EXPECT_TRUE(IsEnterableVehicle(context, &car, filter));
    car.Unmark();
}

TEST_F(TaskRoutinesTest, RunSeatExitOnAnEmptySeatIsDoneWithoutATaskAndHandsAnOccupantALeaveTask) {
    cRoutineVehicle car(kCarTypeId);
    car.SetModel(kCivilianModel);
    // Any task would serve as host. RunSeatExit hangs the exit task below the task in the context,
    // so the test reads its effect from the host's sub-task.
    auto* host = new cWanderRoads(kTaskOptionsCommon);
    ASSERT_NE(host, nullptr);
    sProcessContext record(3);
    sTaskResult result;
    result.record = &record;
    sTaskContext context = ContextOf(nullptr, &car, host);
    // True means the seat needs no more work. False means an occupant still has to leave and an
    // exit task has been started for it.
    EXPECT_TRUE(RunSeatExit(context, result, 1));
    EXPECT_EQ(host->SubTask(), nullptr);
    // A virtual occupant is made real first, and it is the one that leaves.
    car.Seats().SetVirtual(2, true);
    EXPECT_FALSE(RunSeatExit(context, result, 2));
    EXPECT_FALSE(car.Seats().IsVirtual(2));
    auto* made = dynamic_cast<cPed*>(car.Seats().GetOccupant(2));
    ASSERT_NE(made, nullptr);
    auto* madeExit = dynamic_cast<cExitCar*>(host->SubTask());
    ASSERT_NE(madeExit, nullptr);
    // The exit task takes the seat of the ped it is built for.
    EXPECT_EQ(madeExit->Seat(), 2u);
    // The order matters. The exit task goes while the ped it was built for still exists, then the
    // seat gives up its pointer, and only then is the ped deleted. It also leaves the host without
    // a sub-task for the second half.
    host->DeleteSubTasks();
    car.Seats().ClearSeat(2);
    made->Delete(true);

    // A seated occupant gets a leave-vehicle sub-task that waits first
    // (it is no police officer) and opens the doors.
    cRoutinePed occupant;
    car.Seats().Occupy(&occupant, 1);
    car.Seats().SetSeated(1, true);
    EXPECT_FALSE(RunSeatExit(context, result, 1));
    auto* exit = dynamic_cast<cExitCar*>(host->SubTask());
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->Seat(), 1u);
    EXPECT_EQ(exit->Vehicle(), &car);
    EXPECT_TRUE(exit->Delays());
    EXPECT_TRUE(exit->OperatesDoors());
    EXPECT_EQ(exit->Options(), kTaskOptionsCommon);
    // Freeing the host takes the exit task with it. This happens before the ped and the car, both
    // locals, go out of scope, so the task does not outlive what it refers to.
    iAITask::DeleteChain(host);
}

TEST_F(TaskRoutinesTest, WanderSpeedByPhaseAndRoad) {
    // Node 0 governs the link: two lanes; node 1 leads back (two-way), node
    // 2 does not (one-way from 0).
    StaticAINodes().Clear();
    // The link lists decide the direction of traffic. Nodes 0 and 1 name each other, so that road
    // is two-way. Node 0 names node 2, which names nobody, so that one is one-way. Node 3 has no
    // two-lane flag and governs the single-lane case.
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(
        ai_file_bytes::Encode(std::vector<ai_file_bytes::sNode>{
            {.flags = sAINode::kFlagTwoLanes, .links = {1, 2}}, {.x = 80, .flags = sAINode::kFlagTwoLanes, .links = {0}},
            {.y = 80, .flags = sAINode::kFlagTwoLanes, .links = {}}, {.x = 80, .y = 80, .links = {0}}}),
        "ai.bin"));
    // The first entity of the test takes phase 0, the next phase 1.
    cRoutineVehicle car(kCarTypeId);
    // Phases are handed out in order of construction, so an entity built before these two would
    // shift both speeds. The two asserts below guard that assumption.
    cRoutineVehicle next(kCarTypeId);
    ASSERT_EQ(car.UpdatePhase() & 0xF, 0);
    ASSERT_EQ(next.UpdatePhase() & 0xF, 1);
    const sTaskContext context = ContextOf(nullptr, &car, nullptr);
    const sAITarget none;
    EXPECT_EQ(GetWanderCruiseSpeed(context, none), 23862);
    // The phase gives neighbouring vehicles slightly different speeds: phase 1 is 102 above phase
    // 0. The table below uses the phase 0 car throughout, so its speeds can be read as multiples
    // of 23862.
    EXPECT_EQ(GetWanderCruiseSpeed(ContextOf(nullptr, &next, nullptr), none), 23964);

    // The expected speeds come from the base of 23862: a two-way road with two lanes doubles it to
    // 47724, and the in-lane target makes it two and a half times, 59655. Two lanes without a way
    // back, or a single lane, leave it as it is.
    struct sCase {
        const char* what;
        AINodeRef a;
        AINodeRef b;
        bool inLane;
        int32_t speed;
    };
    const std::array<sCase, 4> cases{{
        {"two-way with two lanes", Static(0), Static(1), false, 47724},
        {"one-way with two lanes", Static(0), Static(2), false, 23862},
        {"a single lane", Static(3), Static(0), false, 23862},
        {"two-way, road kind set", Static(0), Static(1), true, 59655},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t fraction = 0;
        sAITarget target;
        if (c.inLane) {
            target.SetOnLinkInLane(c.a, c.b, fraction, 1);
        } else {
            target.SetOnLink(c.a, c.b, fraction);
        }
        EXPECT_EQ(GetWanderCruiseSpeed(context, target), c.speed);
    }
}

TEST_F(TaskRoutinesTest, GetOrCreateDriver) {
    cRoutineVehicle car(kCarTypeId);
    // An empty seat gives null. The function makes a ped out of a virtual driver, not out of
    // nothing.
    EXPECT_EQ(GetOrCreateDriver(car), nullptr);
    cRoutinePed driver;
    car.Seats().Occupy(&driver, 0);
    car.Seats().SetSeated(0, true);
    EXPECT_EQ(GetOrCreateDriver(car), &driver);
    // A virtual driver is made real.
    car.Seats().ClearSeat(0);
    car.Seats().SetVirtual(0, true);
    cPed* made = GetOrCreateDriver(car);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(car.Seats().IsVirtual(0));
    EXPECT_EQ(car.Seats().GetOccupant(0), made);
    // The seat is cleared before the ped is deleted, so the car is not left pointing at a ped that
    // is gone.
    car.Seats().ClearSeat(0);
    made->Delete(true);
}

TEST_F(TaskRoutinesTest, DetailRequestsByHowFullyTheEntityIsSimulated) {
    cRoutinePed ped;
    sProcessContext record(3);
    SetDetailRequestForPed(ped, record);
    EXPECT_EQ(record.detailRequest, 1);
    EXPECT_EQ(record.moverMode, 2);
    ped.SetEnabled(true);
    ped.SetOnScreen(true);
    // The same record is used again, so the new mode has to overwrite the 2 from the first call.
    // Enabled and on screen together bring it down to 1.
    SetDetailRequestForPed(ped, record);
    EXPECT_EQ(record.moverMode, 1);
    cRoutineVehicle car(kCarTypeId);
    sProcessContext vehicleRecord(3);
    // This car is enabled by its constructor but has not been put on screen, and it still gets
    // mode 2.
    SetDetailRequestForVehicle(car, vehicleRecord);
    EXPECT_EQ(vehicleRecord.detailRequest, 1);
    EXPECT_EQ(vehicleRecord.moverMode, 2);
}

TEST_F(TaskRoutinesTest, VaultNeedsAMovingFreePedAndAnEdgeOrRoomBehind) {
    cRoutinePed ped;
    ped.SetCollidable(true);
    auto* host = new cWanderRoads(kTaskOptionsCommon);
    ASSERT_NE(host, nullptr);
    sProcessContext record(3);
    sTaskResult result;
    result.record = &record;
    sTaskContext context = ContextOf(&ped, nullptr, host);
    // The edge is given first, so that the missing move request is what the first refusal rests
    // on. Each later condition is broken, checked and restored before the next.
    ped.SetOnVaultableEdge(true);
    EXPECT_FALSE(CanVault(context, result, true)) << "not asked to move";
    record.move = 1;
    EXPECT_TRUE(CanVault(context, result, true));
    ped.SetMayVault(false);
    EXPECT_FALSE(CanVault(context, result, true)) << "no permission";
    ped.SetMayVault(true);
    ped.SetInWater(true);
    EXPECT_FALSE(CanVault(context, result, true)) << "in water";
    ped.SetInWater(false);

    ASSERT_TRUE(StartVault(context));
    auto* vault = dynamic_cast<cAnimation*>(host->SubTask());
    ASSERT_NE(vault, nullptr);
    EXPECT_EQ(vault->Kind(), kVaultAnimationKind);
    // The vault animation now hangs below the host. Ped and record are as they were when the
    // answer was yes, so the running sub-task is what turns both forms of the question down.
    EXPECT_FALSE(CanVault(context, result, true)) << "a sub-task runs";
    EXPECT_FALSE(CanVault(context, result, false)) << "already vaulting";

    ped.SetOnVaultableEdge(false);
    EXPECT_FALSE(StartVault(context));
    iAITask::DeleteChain(host);
}

TEST_F(TaskRoutinesTest, ThePlayerIsNearAVehicleWithinFifteenUnitsOnFoot) {
    cPlayer& player = EnsurePlayer(0);
    cRoutineVehicle car(kCarTypeId);
    car.SetPosition({Units(4), Units(4), 0});
    car.SetHeading(0);
    const cWanderRoads watching(kTaskOptionsCommon | kTaskOptionWatchPlayer);
    const cWanderRoads blind(kTaskOptionsCommon);
    struct sCase {
        const char* what;
        double y;
        bool near;
        bool alongside;
    };
    // With the car at y 4 and heading 0, the rows put the player 1.5, 6, 15 and 16 units away
    // along its length. The third row stands exactly on the limit, so a distance of 15 still
    // counts as near.
    const std::array<sCase, 4> cases{{
        {"alongside", 5.5, true, true},
        {"ahead", 10.0, true, false},
        {"behind, at 15.0", -11.0, true, false},
        {"too far", 20.0, false, false},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        player.SetPosition({Units(4), Units(c.y), 0});
        // Starting from the opposite of the expected answer forces the function to write the flag.
        // That includes the last row, where the player is not near and the flag still has to
        // become false.
        bool alongside = !c.alongside;
        EXPECT_EQ(IsPlayerNearVehicle(watching, car, alongside), c.near);
        EXPECT_EQ(alongside, c.alongside);
        EXPECT_FALSE(IsPlayerNearVehicle(blind, car, alongside)) << "without option bit 13";
    }
}

TEST_F(TaskRoutinesTest, TheScriptWanderRequestSetsOptionBit17AndStaysForTheWanderers) {
    cRoutineVehicle car(kCarTypeId);
    cWanderRoads task(kTaskOptionsCommon);
    SetScriptWanderOption(task, car);
    EXPECT_EQ(task.Options(), kTaskOptionsCommon);

    car.SetWanderHint(1);
    SetScriptWanderOption(task, car);
    EXPECT_EQ(task.Options(), kTaskOptionsCommon | kTaskOptionScriptWander);
    // Reading the request does not take it: the next road wanderer does.
    EXPECT_EQ(car.TakeWanderHint(), 1);

    // The request has been taken by now, so this call has to remove the bit it set before. The
    // function brings the option in line with the vehicle each time and does not merely add it.
    SetScriptWanderOption(task, car);
    EXPECT_EQ(task.Options(), kTaskOptionsCommon);
}

TEST_F(TaskRoutinesTest, AWeaponAttackNeedsAWeaponBeyondTheFistAndOptionBit22Clear) {
    constexpr int32_t kBat = 2;
    constexpr int32_t kPistol = 5;
    cRoutinePed ped;
    const cWanderRoads task(kTaskOptionsCommon);
    const cWanderRoads barred(kTaskOptionsCommon | kTaskOptionNoWeaponAttack);
    EXPECT_FALSE(CanDoWeaponAttack(task, ped)) << "only the fist";
    ASSERT_EQ(ped.GetWeaponInventory().GiveWeapon(kPistol, 0), 1);
    // Giving a pistol with no rounds succeeds, so the ped owns the weapon here. Owning it is not
    // enough; the 12 rounds given next are what change the answer.
    EXPECT_FALSE(CanDoWeaponAttack(task, ped)) << "a dry pistol";
    ASSERT_EQ(ped.GetWeaponInventory().GiveWeapon(kPistol, 12), 1);
    EXPECT_TRUE(CanDoWeaponAttack(task, ped));
    EXPECT_FALSE(CanDoWeaponAttack(barred, ped));

    // A second ped is used because the first now has a loaded pistol, which would hide what the
    // bat alone allows.
    cRoutinePed hitter;
    ASSERT_EQ(hitter.GetWeaponInventory().GiveWeapon(kBat, 0), 1);
    EXPECT_TRUE(CanDoWeaponAttack(task, hitter)) << "melee weapons never run dry";
    EXPECT_FALSE(CanDoWeaponAttack(barred, hitter));
}

}  // namespace
