// The pursuit and pretend-cop car units and their forces, on a world with
// real vehicle models and a cross of roads through the player: creation
// with officers, officers in range holding a stalled car, the 240-frame
// stuck timer, the player taking a car, the take-down (an owner may let go
// of the unit when told), the forces' counts, their accuracy,
// fire-interval and weapon setters, the stand-down at a point or a respray
// shop, and a pursuit car that has no live target.

#include "script/library/PursuitCars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ai/RejoinNetwork.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Garages.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/CollisionWorld.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionCommandAnswers.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptReports.h"
#include "tests/engine/core/GarageFileBytes.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/vehicles/WheeledTestRecord.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

// kModel is the vehicle model the units drive, kOfficerType the ped type of their officers. That
// both are 12 has no meaning, so one can change without the other. kModel must stay the record
// that SetUp makes resident and fills with handling and door points.
constexpr int32_t kModel = 12;
constexpr int32_t kOfficerType = 12;
constexpr int32_t kEnemyType = 20;

// A process without a record, or one whose state has no name, reads as an empty string, not as
// null. RunUntilState compares the result with a std::string, which a null pointer would break.
const char* StateOf(const cScriptProcessBase& process) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr ? record->state : "";
}

// The cast is unchecked: it relies on the unit's vehicle handle holding a vehicle. The tests
// dereference the result, so they first have RunUntilCar confirm that there is a car.
cVehicle* CarOf(const cPForceCarBase& unit) { return static_cast<cVehicle*>(unit.vehicle.GetEntity()); }
// The result can be null for a cop that has no ped at the moment; the check of both forces' range
// setters tests for that before it reads the ped.
cPed* PedOf(const cPretendCop& cop) { return static_cast<cPed*>(cop.ped.GetEntity()); }

// The mission that owns a unit and counts the take-downs it is told of.
class cUnitOwner : public cScriptProcess<cUnitOwner, 10u> {
public:
    // The count goes up before the unit is let go. The reset destroys the very unit whose
    // broadcast is calling this method, so the unit's own handler must not use its members after
    // telling the owner. A second call would find letGo's pointer already empty, and resetting
    // that does nothing.
    void TakenDown() {
        ++takeDowns;
        if (letGo != nullptr) letGo->reset();
    }
    int32_t takeDowns = 0;
    // The unit the owner lets go of when it is told.
    std::unique_ptr<cPretendCopCar>* letGo = nullptr;
};

// Much of what this fixture sets up is global: the random streams, the road nodes, the model
// records, the collision world and the garages. SetUp therefore builds on the base world, and
// TearDown undoes things in an order that keeps them alive for as long as entities and script
// processes may use them.
class PursuitCarsTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        // The rig has to exist before MakeResident and the writes to the model records below.
        models.emplace();
        // A fixed seed makes the random draws, such as an accuracy per car, come out the same on
        // each run, so a test that expects the draws to differ does not pass or fail by luck.
        SeedRandomStreams(0);
        LoadRoads();
        // Real handling on flat ground, so the cars' own physics stays sane.
        ASSERT_TRUE(models->MakeResident(kModel));
        const sWheeledRecord handling;
        // The units take on the handling of record 57.
        for (const int32_t record : {kModel, 57}) {
            handling.WriteHandlingTo(VehicleInfoManager().Record(record)->bytes.data());
        }
        // Where each seat's door leaves the car (x, y, z at byte 220 + 12
        // per seat): the officers climb out to these points.
        uint8_t* record = VehicleInfoManager().Record(kModel)->bytes.data();
        // Positions are fixed point with 4096 to the unit, so 6144 is 1.5 units, 2048 is half a
        // unit and -4096 is one unit back. Seats 0 and 2 open to negative x, seats 1 and 3 to
        // positive x.
        constexpr int32_t kDoors[4][2] = {{-6144, 2048}, {6144, 2048}, {-6144, -4096}, {6144, -4096}};
        for (uint32_t seat = 0; seat < 4; ++seat) {
            const int32_t point[3] = {kDoors[seat][0], kDoors[seat][1], 0};
            for (uint32_t axis = 0; axis < 3; ++axis) {
                const auto value = static_cast<uint32_t>(point[axis]);
                // Writes the value lowest byte first. Seat 1's y goes to byte 220 + 12 + 4 = 236:
                // 2048 is 0x800 and becomes 00 08 00 00. The cast to unsigned keeps the bit
                // pattern of negative values, so -6144 is stored as 00 E8 FF FF. The last byte
                // written is 267, for seat 3's z.
                for (uint32_t b = 0; b < 4; ++b) record[220 + 12 * seat + 4 * axis + b] = static_cast<uint8_t>(value >> (8 * b));
            }
        }
        // The world keeps the address of a fixture member, so TearDown has to clear it before the
        // fixture is destroyed.
        SetCollisionWorld(&mGround);
    }
    void TearDown() override {
        // The garage manager is a script process of this test's pools.
        ReleaseGarageManager();
        // The manager's garages are bound to the engine garages, so the engine's go after the
        // manager has been released.
        FreeGarages();
        // The cars given back to the traffic leave their road search behind.
        ClearRejoinCache();
        // The road nodes are global and would otherwise still be there for the next test in this
        // process.
        StaticAINodes().Clear();
        cLibraryWorldTest::TearDown();
        // Carries out the deletes that are still queued while the collision world and the model
        // rig exist. Both are taken away only after this, so moving the flush down would destroy
        // cars without their model data.
        ProcessLists().FlushDeferredDeletes();
        SetCollisionWorld(nullptr);
        models.reset();
    }

    // Engine garages standing at the points, for the garage manager to bind.
    static void LoadEngineGarages(const std::vector<sFixedVector>& points) {
        std::vector<garage_bytes::sEngineGarage> garages;
        for (const sFixedVector& point : points) garages.push_back({point, 0});
        // A failed ASSERT leaves only this helper, not the test that called it. The test would go
        // on without engine garages and fail later, where it expects its garages to be bound.
        ASSERT_TRUE(LoadGaragesFromBytes(garage_bytes::GarageFile(garages)));
    }

    // Two roads crossing at the origin, in links of 20 units, from -100 to
    // 100 along x and along y.
    static void LoadRoads() {
        std::vector<ai_file_bytes::sNode> nodes;
        const auto at = [](int32_t x, int32_t y, std::vector<uint16_t> links) {
            // The file stores node positions in eighths of a unit as 16-bit numbers: x = -100
            // becomes -800. The largest coordinate that fits is about 4095 units.
            return ai_file_bytes::sNode{.x = static_cast<int16_t>(x * 8), .y = static_cast<int16_t>(y * 8), .z = 0,
                                        .flags = 0, .links = std::move(links)};
        };
        // Nodes 0..10 along x (5 is the origin), 11..20 along y without it.
        for (uint16_t i = 0; i <= 10; ++i) {
            std::vector<uint16_t> links;
            // Links are written at both of their ends, so the road can be driven either way. Node
            // 0 links just to 1 and node 10 just to 9.
            if (i > 0) links.push_back(static_cast<uint16_t>(i - 1));
            if (i < 10) links.push_back(static_cast<uint16_t>(i + 1));
            // The node at the origin also joins the two inner ends of the y road, 15 at y = -20
            // and 16 at y = 20, which makes it the crossing with four links.
            if (i == 5) {
                links.push_back(15);
                links.push_back(16);
            }
            // A node's number is its place in the vector, and the links refer to that number. The
            // two loops must therefore append in order, the x road first.
            nodes.push_back(at(-100 + 20 * i, 0, links));
        }
        for (uint16_t j = 0; j < 10; ++j) {
            // The two formulas leave out y = 0, where node 5 already stands: j = 4 gives -20 and j
            // = 5 gives -80 + 100 = 20. The ends are -100 for j = 0 and 100 for j = 9.
            const int32_t y = j < 5 ? -100 + 20 * j : -80 + 20 * j;
            const uint16_t id = static_cast<uint16_t>(11 + j);
            std::vector<uint16_t> links;
            // Ids 15 and 16 lie on either side of the crossing and do not link to each other. Each
            // goes through node 5 instead, so this must match the links given to node 5 above.
            if (j == 4) {
                links = {14, 5};
            } else if (j == 5) {
                links = {5, 17};
            } else {
                if (j > 0) links.push_back(static_cast<uint16_t>(id - 1));
                if (j < 9) links.push_back(static_cast<uint16_t>(id + 1));
            }
            nodes.push_back(at(0, y, links));
        }
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
    }

    // The library world's frames run the attached entities (an officer
    // climbing out of his seat, one riding on the outside) as the game does.

    // Frames until the unit holds a car, at most limit.
    static bool RunUntilCar(const cPForceCarBase& unit, int32_t limit = 40) {
        // The handle is checked before each frame, so a unit that already has a car runs no frame
        // and the loop stops on the frame that brings one. The limit keeps a unit that makes no
        // car from hanging the test; the result then is false.
        for (int32_t frame = 0; frame < limit && !unit.vehicle.IsValid(); ++frame) RunFrame();
        return unit.vehicle.IsValid();
    }
    // Reaching the limit is not reported, so the caller has to assert the state afterwards. Taking
    // the name as std::string makes the comparison one of text and not of pointers.
    static void RunUntilState(const cScriptProcessBase& unit, const std::string& state, int32_t limit) {
        for (int32_t frame = 0; frame < limit && StateOf(unit) != state; ++frame) RunFrame();
    }
    void StartPretend(cPretendCopCar& unit, uint8_t outside = 0) {
        // The 2 is the police level that the tests read back through IsPretendCop, and the 30 is
        // the respawn delay in frames. With outside set to 1 the officer rides attached to the
        // car.
        unit.StartAutoCreate(kModel, kOfficerType, 2, 1, 30, outside);
    }

    // Optional, so that the rig can be built after the base world is set up and destroyed after
    // the last deferred deletes, not at the times the fixture itself is.
    std::optional<cVehicleModelRig> models;
    cFlatGround mGround;
    // The units look for the nearest respray shop through the mission
    // commands, which reach the garage manager as in the wired game.
    cMissionGaragesAnswers mGarages;
    // Must stay declared after mGarages: members are destroyed in reverse order, so the
    // registration ends before the object it was made with.
    cSeamRegistration<iMissionGarages> mGaragesWired{mGarages};
};

TEST_F(PursuitCarsTest, APretendCopCarComesOnTheRoadWithItsOfficerAndPoliceLevel) {
    cPretendCopCar unit;
    StartPretend(unit);
    ASSERT_TRUE(RunUntilCar(unit, 21)) << "made within 20 frames of the start";
    EXPECT_STREQ(StateOf(unit), "cPretendCopCar::State_Null");
    const cVehicle* car = CarOf(unit);
    EXPECT_EQ(car->IsPretendCop(), 2);
    EXPECT_EQ(car->GetCategory(), 0) << "held by the unit";
    // The x road runs along y = 0, so a y of exactly zero puts the car on that road.
    EXPECT_EQ(car->GetPosition().y, 0) << "on the road";
    ASSERT_TRUE(unit.secondCop.ped.IsValid());
    EXPECT_EQ(unit.secondCop.inRange, 1);
    EXPECT_TRUE(unit.secondCop.blip.IsValid());
    const cPed* officer = PedOf(unit.secondCop);
    EXPECT_EQ(officer->GetCategory(), 0);
    EXPECT_EQ(officer->GetVehicle(), car);
}

// While an officer is in range, the unit waits in its respawn state with the old car. The two
// cases end that wait differently: by the officer's death, and by his distance from the chase.
TEST_F(PursuitCarsTest, OfficersInRangeHoldAStalledCarUntilTheyAreGone) {
    struct sCase {
        const char* name;
        eVehicleEvent event;
        bool byDeath;
    };
    for (const sCase c : {sCase{"too far, officer dies", kVehicleEventOutOfRange, true},
                          sCase{"arrest stop, the officer out of range", kVehicleEventArrestAttempt, false}}) {
        SCOPED_TRACE(c.name);
        cPretendCopCar unit;
        StartPretend(unit);
        ASSERT_TRUE(RunUntilCar(unit));
        // A weak reference, not a plain pointer: the old car may be deleted before the last
        // comparison and a new one could get its address. A reference to a deleted entity reads
        // null, so it cannot be mistaken for the new car.
        cWeakRef first;
        first.Assign(unit.vehicle.GetEntity());
        PostVehicleEvent(*CarOf(unit), c.event);
        // Longer than the 40 frames that suffice for a new car at the end of the test. A unit that
        // did not wait for its officer would have replaced the car by now.
        RunFrames(60);
        EXPECT_EQ(unit.vehicle.GetEntity(), first.Get<cEntity>()) << "the officer in range keeps the car";
        EXPECT_STREQ(StateOf(unit), "cPretendCopCar::State_Respawn");
        ASSERT_TRUE(unit.secondCop.ped.IsValid());
        cPed* officer = PedOf(unit.secondCop);
        if (c.byDeath) {
            officer->Kill();
        } else {
            // Out of the car and fighting on foot, he is still in range...
            EXPECT_EQ(officer->GetVehicle(), nullptr);
            EXPECT_FALSE(unit.secondCop.ped.IsAttached());
            EXPECT_STREQ(StateOf(unit.secondCop), "cPretendCop::State_AttackOnFoot");
            EXPECT_EQ(unit.secondCop.inRange, 1);
            // ...until his far trigger finds him beyond 80 units.
            officer->SetPosition(At(0.0, 100.0));
            RunFrames(6);
            EXPECT_NE(unit.secondCop.ped.GetEntity(), officer) << "given back once out of range";
        }
        // Has to cover the 30-frame respawn delay and the making of the new car.
        RunFrames(40);
        ASSERT_TRUE(unit.vehicle.IsValid());
        EXPECT_NE(unit.vehicle.GetEntity(), first.Get<cEntity>()) << "a new car once the officer is gone";
    }
}

TEST_F(PursuitCarsTest, AStuckCarWaits240FramesAndSendsItsOfficersOutOnThe241st) {
    cPretendCopCar unit;
    StartPretend(unit);
    ASSERT_TRUE(RunUntilCar(unit));
    cVehicle* car = CarOf(unit);
    car->SetStuck(true);
    // The stuck flag is noticed by the unit's own callbacks, which need a frame to run; stuckSince
    // is read only once the state confirms that the timer has started.
    RunUntilState(unit, "cPretendCopCar::State_Stuck", 5);
    ASSERT_STREQ(StateOf(unit), "cPretendCopCar::State_Stuck");
    const uint32_t since = unit.stuckSince;
    // The test runs in each frame's dispatch, before the counter moves on:
    // the dispatch that reads since + 240 still waits, the next goes.
    while (ScriptFrameCounter() <= since + 240) {
        // With since = 5 the loop's last frame dispatches at 245 and leaves the counter at 246.
        // The frame run after the loop is then the first whose dispatch reads more than 240 frames
        // since the start.
        RunFrame();
        // Set again after each frame so that nothing in the car's own processing can end the wait
        // early; a car that is no longer stuck goes back to the chase, as the second half shows.
        car->SetStuck(true);
    }
    EXPECT_STREQ(StateOf(unit), "cPretendCopCar::State_Stuck") << "240 frames still wait";
    RunFrame();
    EXPECT_STREQ(StateOf(unit), "cPretendCopCar::State_Respawn") << "frame 241 sends the officers out";
    // Out on foot beside it and in range, the officer keeps the stuck car.
    RunFrames(60);
    // The same car after 60 frames, twice the respawn delay, shows that the unit is held by its
    // officer and not merely slow to replace the car.
    EXPECT_EQ(unit.vehicle.GetEntity(), car);
    EXPECT_STREQ(StateOf(unit), "cPretendCopCar::State_Respawn");
    ASSERT_TRUE(unit.secondCop.ped.IsValid());
    EXPECT_EQ(PedOf(unit.secondCop)->GetVehicle(), nullptr);

    // Moving again before the end goes back to the chase.
    cPretendCopCar other;
    StartPretend(other);
    ASSERT_TRUE(RunUntilCar(other));
    CarOf(other)->SetStuck(true);
    RunFrames(3);
    ASSERT_STREQ(StateOf(other), "cPretendCopCar::State_Stuck");
    CarOf(other)->SetStuck(false);
    RunFrames(2);
    EXPECT_STREQ(StateOf(other), "cPretendCopCar::State_Null");
}

// The level drops within a few frames, from 2 to 0, while the replacement comes later. The old car
// must outlive both steps, since the player is sitting in it: the unit lets go of it without
// deleting it.
TEST_F(PursuitCarsTest, ThePlayerTakingACarDropsItsLevelAndGetsANewCarMade) {
    cPretendCopCar unit;
    StartPretend(unit);
    ASSERT_TRUE(RunUntilCar(unit));
    cWeakRef first;
    first.Assign(unit.vehicle.GetEntity());
    // The officer gets out of the way: the player takes his seat.
    ASSERT_TRUE(unit.secondCop.ped.IsValid());
    PedOf(unit.secondCop)->Kill();
    RunFrames(2);
    ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(unit.vehicle, -1, 0));
    RunFrames(3);
    ASSERT_NE(first.Get<cVehicle>(), nullptr);
    EXPECT_EQ(first.Get<cVehicle>()->IsPretendCop(), 0);
    RunFrames(40);
    ASSERT_TRUE(unit.vehicle.IsValid());
    EXPECT_NE(unit.vehicle.GetEntity(), first.Get<cEntity>()) << "a new car";
    ASSERT_NE(first.Get<cVehicle>(), nullptr) << "the old one left to the player";
    // The car's own byte: the killed officer still slumped in a seat keeps
    // his, and a vehicle reports the lower of its own and its driver's.
    EXPECT_EQ(first.Get<cVehicle>()->cEntity::GetCategory(), 2) << "given back to the world's rules";
}

TEST_F(PursuitCarsTest, TakingThePoliceCarTellsTheOwnerAndTakesTheUnitDown) {
    // Declared before the unit and so destroyed after it, which keeps the owner there for as long
    // as the unit holds a callback to it.
    cUnitOwner owner;
    cPretendCopCar unit;
    unit.ownerHandle = owner.MakeCallback(MVK_SCRIPT_FN(cUnitOwner::TakenDown));
    StartPretend(unit);
    ASSERT_TRUE(RunUntilCar(unit));

    // The test builds the report itself, without having the player enter the car, so that both
    // values of scriptedPolice can be tried on the same vehicle. The broadcast reaches the unit
    // within the call: the count is checked with no frame in between.
    sVehicleTakenReport report;
    report.SetVehicle(unit.vehicle.GetEntity());
    report.scriptedPolice = 0;
    cScriptProcessBase::BroadcastVehicleTaken(report);
    EXPECT_EQ(owner.takeDowns, 0) << "a car without its level is no take-down";

    report.scriptedPolice = 1;
    cScriptProcessBase::BroadcastVehicleTaken(report);
    EXPECT_EQ(owner.takeDowns, 1);
    EXPECT_STREQ(StateOf(unit), "cPretendCopCar::State_TakeDown");
    cWeakRef first;
    first.Assign(unit.vehicle.GetEntity());
    // With the officer dead nothing keeps the unit waiting, so it can give up the car.
    PedOf(unit.secondCop)->Kill();
    RunFrames(8);
    EXPECT_STREQ(StateOf(unit), "cPretendCopCar::State_Dead");
    EXPECT_FALSE(unit.vehicle.IsValid());
    // The 30-frame respawn delay, then 25 frames for a new car, which takes up to 20 on this road.
    RunFrames(30 + 25);
    ASSERT_TRUE(unit.vehicle.IsValid()) << "made again after the respawn delay";
    EXPECT_NE(unit.vehicle.GetEntity(), first.Get<cEntity>());
}

TEST_F(PursuitCarsTest, TheOwnerMayLetGoOfTheUnitWhenToldOfTheTakeDown) {
    cUnitOwner owner;
    // Held by pointer so that the owner can destroy the unit in the middle of the unit's own
    // broadcast.
    auto unit = std::make_unique<cPretendCopCar>();
    unit->ownerHandle = owner.MakeCallback(MVK_SCRIPT_FN(cUnitOwner::TakenDown));
    StartPretend(*unit);
    ASSERT_TRUE(RunUntilCar(*unit));
    // Set once the unit has its car; from here on the first take-down told to the owner destroys
    // the unit.
    owner.letGo = &unit;
    sVehicleTakenReport report;
    report.SetVehicle(unit->vehicle.GetEntity());
    report.scriptedPolice = 1;
    cScriptProcessBase::BroadcastVehicleTaken(report);
    EXPECT_EQ(owner.takeDowns, 1);
    EXPECT_EQ(unit, nullptr);
    // Further frames give callbacks that outlived the unit a chance to run, which would show that
    // its destructor had left some registered.
    RunFrames(10);
}

TEST_F(PursuitCarsTest, AWreckIsGivenUpAndReplacedAfterTheRespawnDelay) {
    cPretendCopCar unit;
    StartPretend(unit);
    ASSERT_TRUE(RunUntilCar(unit));
    cWeakRef first;
    first.Assign(unit.vehicle.GetEntity());
    CarOf(unit)->Kill();
    RunFrames(2);
    EXPECT_STREQ(StateOf(unit), "cPretendCopCar::State_Dead");
    EXPECT_FALSE(unit.vehicle.IsValid());
    EXPECT_FALSE(unit.secondCop.ped.IsValid()) << "the officer went with it";
    // Together with the 2 frames above this makes 30 since the wreck, so the delay is just running
    // out and no car can be there yet. The 25 frames below then leave time to make one.
    RunFrames(28);
    EXPECT_FALSE(unit.vehicle.IsValid()) << "the 30-frame delay runs";
    RunFrames(25);
    EXPECT_TRUE(unit.vehicle.IsValid());
}

TEST_F(PursuitCarsTest, AnOfficerRidingOutsideIsAttachedAndNoRoofPropIsFitted) {
    cPretendCopCar unit;
    StartPretend(unit, 1);
    ASSERT_TRUE(RunUntilCar(unit));
    ASSERT_TRUE(unit.secondCop.ped.IsValid());
    EXPECT_TRUE(unit.secondCop.ped.IsAttached());
    EXPECT_FALSE(unit.roofProp.IsValid());
    EXPECT_EQ(unit.secondCop.inRange, 1);

    // Sent out, he comes off the car and fights on foot 10 frames later.
    PostVehicleEvent(*CarOf(unit), kVehicleEventArrestAttempt);
    RunFrames(3);
    EXPECT_FALSE(unit.secondCop.ped.IsAttached());
    // Added to the 3 frames above, this gives 15 since the event, enough for the 10 frames he
    // waits after coming off the car.
    RunFrames(12);
    EXPECT_STREQ(StateOf(unit.secondCop), "cPretendCop::State_AttackOnFoot");
}

TEST_F(PursuitCarsTest, AForceStartsAtMostFourCarsAndCountZeroOnlyDisbands) {
    struct sCase {
        int32_t count;
        int32_t started;
    };
    // Zero and negative counts start no car, and 9 is cut down to the 4 cars a force has.
    for (const sCase c : {sCase{0, 0}, sCase{-3, 0}, sCase{2, 2}, sCase{9, 4}}) {
        SCOPED_TRACE(c.count);
        cPretendCopForce force;
        // Set beforehand so that the check after Start can see it cleared, even for a count of
        // zero.
        force.standDownAtPoint = 1;
        force.Start(kModel, kOfficerType, c.count, 2, 0, 180, 0);
        EXPECT_EQ(force.standDownAtPoint, 0) << "the start disbands first";
        RunFrames(25);
        int32_t made = 0;
        for (const cPretendCopCar& car : force.cars) made += car.vehicle.IsValid() ? 1 : 0;
        EXPECT_EQ(made, c.started);
        force.Disband();
        for (const cPretendCopCar& car : force.cars) {
            EXPECT_FALSE(car.vehicle.IsValid());
            // A unit without callbacks has nothing left that could make another car after the
            // disbanding.
            EXPECT_EQ(car.CallbackCount(), 0);
        }
    }
}

TEST_F(PursuitCarsTest, AccuracyAndFireIntervalRangesAreSharedPerCarAndTheWeaponByEveryOfficer) {
    cPretendCopForce force;
    force.Start(kModel, kOfficerType, 4, 2, 0, 180, 0);
    RunFrames(25);

    // A high end of -1 means no range: the low value goes to the officers as it is. The cops'
    // fields are set whether or not they have a ped, so the loop checks both in each car.
    force.SetAccuracyRange(40, -1);
    force.SetFireIntervalRange(7, -1);
    for (const cPretendCopCar& car : force.cars) {
        for (const cPretendCop* cop : {&car.driverCop, &car.secondCop}) {
            EXPECT_EQ(cop->accuracy, 40);
            EXPECT_EQ(cop->burstLength, 7);
        }
    }
    ASSERT_NE(PedOf(force.cars[0].secondCop), nullptr);
    EXPECT_EQ(PedOf(force.cars[0].secondCop)->GetHitChance(), 40) << "applied at once";

    bool differ = false;
    // One round could by chance draw the same value for all four cars; over eight rounds that is
    // next to impossible. The high end is excluded, so 10 to 90 gives 10 to 89. Car 0 is compared
    // with itself too, which adds nothing to differ.
    for (int round = 0; round < 8; ++round) {
        force.SetAccuracyRange(10, 90);
        force.SetFireIntervalRange(1, 50);
        for (const cPretendCopCar& car : force.cars) {
            EXPECT_EQ(car.driverCop.accuracy, car.secondCop.accuracy);
            EXPECT_EQ(car.driverCop.burstLength, car.secondCop.burstLength);
            EXPECT_GE(car.driverCop.accuracy, 10);
            EXPECT_LT(car.driverCop.accuracy, 90);
            differ = differ || car.driverCop.accuracy != force.cars[0].driverCop.accuracy;
        }
    }
    EXPECT_TRUE(differ) << "a draw per car";

    force.SetWeapon(5);
    for (const cPretendCopCar& car : force.cars) {
        EXPECT_EQ(car.driverCop.weapon, 5);
        EXPECT_EQ(car.secondCop.weapon, 5);
    }
    EXPECT_TRUE(force.cars[0].secondCop.ped.HasWeapon(5)) << "a live officer gets it";
}

TEST_F(PursuitCarsTest, TheForceStandsDownNearItsPointOrAResprayShopButNeverAtRadiusZero) {
    struct sCase {
        const char* name;
        int32_t radius;
        uint8_t atPoint;
        uint8_t atGarage;
        uint32_t garageKind;
        bool standsDown;
    };
    // A radius of 327680 is 80 units. The point is 50 units from the player and the garage about
    // 42, so both lie inside it, and what decides a case is its flags, the garage kind or the zero
    // radius. The zero-radius case sets both flags to show that the radius overrules them.
    const sCase cases[] = {
        {"point inside", 327680, 1, 0, 2, true},
        {"point inside, radius 0", 0, 1, 1, 2, false},
        {"point flag clear", 327680, 0, 0, 2, false},
        {"respray shop inside", 327680, 0, 1, 2, true},
        {"only a bomb shop inside", 327680, 0, 1, 1, false},
        // The player stands at the origin: no respray shop is no garage
        // there.
        {"no respray shop at all", 327680, 0, 1, 0, false},
    };
    LoadEngineGarages({At(30.0, 30.0)});
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager's garage is replaced for each case while the engine garage stays, so the new
        // one, at the same point, is bound again as index 0.
        GetGarageManager().ClearGarages();
        ASSERT_EQ(GetGarageManager().AddGarage(At(30.0, 30.0), c.garageKind), 0);
        ASSERT_EQ(GetGarageManager().Garage(0)->bound, 1);
        cPretendCopForce force;
        force.Start(kModel, kOfficerType, 1, 2, 0, 180, 0);
        // The stand-down fields are filled in after Start, since starting disbands first and
        // clears them.
        force.standDownRadius = c.radius;
        force.standDownAtPoint = c.atPoint;
        force.standDownAtGarage = c.atGarage;
        force.standDownPoint = At(50.0, 0.0);
        RunFrames(30);
        EXPECT_EQ(force.cars[0].vehicle.IsValid(), !c.standsDown);
        EXPECT_EQ(force.CallbackCount() == 0, c.standsDown) << "no polling after a stand-down";
    }
}

TEST_F(PursuitCarsTest, APursuitCarWithoutALiveTargetRetriesAndMakesNothing) {
    cPursuitCar unit;
    unit.StartAutoCreate(kModel, SimpleMover(), kOfficerType, kEnemyType, 0, 30, 0);
    RunFrames(60);
    EXPECT_FALSE(unit.vehicle.IsValid());
    EXPECT_STREQ(StateOf(unit), "cPursuitCar::State_AutoCreate");
    // A count of exactly one after 60 frames shows that a retry takes the place of the one before
    // it and that they do not pile up.
    EXPECT_EQ(unit.CallbackCount(), 1) << "the retry";
}

// The retry runs on every 5 frames: a target given once the unit has
// waited a while is chased from the next retry on, within 5 frames.
TEST_F(PursuitCarsTest, APursuitCarRetriesEveryFiveFramesUntilItHasALiveTarget) {
    cLibraryPed* dead = new cLibraryPed(At(0.0, 0.0));
    dead->Kill();
    cPursuitCar unit;
    unit.StartAutoCreate(kModel, SimpleMover(dead), kOfficerType, kEnemyType, 0, 30, 0);
    RunFrames(60);
    ASSERT_FALSE(unit.vehicle.IsValid()) << "a dead target gets no car";
    ASSERT_STREQ(StateOf(unit), "cPursuitCar::State_AutoCreate");
    // The target is given to the waiting unit directly, without another StartAutoCreate, so it is
    // the pending retry that has to find it.
    unit.target.Assign(SimpleMover(new cLibraryPed(At(0.0, 0.0))));
    int32_t frames = 0;
    // The limit of 20 ends the loop if the unit never reacts. A target given right after a retry
    // waits the full 5 frames, one given just before the next waits 1.
    while (!unit.vehicle.IsValid() && frames < 20) {
        RunFrame();
        ++frames;
    }
    EXPECT_TRUE(unit.vehicle.IsValid());
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 5) << "the next retry comes within 5 frames";
    EXPECT_STREQ(StateOf(unit), "cPursuitCar::State_Null");
}

TEST_F(PursuitCarsTest, APursuitCarComesBehindItsTargetAndStopsWhenTheTargetDies) {
    cLibraryPed* target = new cLibraryPed(At(0.0, 0.0));
    const SimpleMover hunted(target);
    cPursuitCar unit;
    unit.StartAutoCreate(kModel, hunted, kOfficerType, kEnemyType, 0, 30, 0);
    ASSERT_TRUE(RunUntilCar(unit));
    EXPECT_STREQ(StateOf(unit), "cPursuitCar::State_Null");
    const cVehicle* car = CarOf(unit);
    // The offset is in the target's own directions, so -25 * 4096 along y is 25 units behind it
    // whichever way it faces.
    const sFixedVector behind = hunted.GetOffsetPosition({0, -25 * 4096, 0});
    const int64_t dx = car->GetPosition().x - behind.x;
    const int64_t dy = car->GetPosition().y - behind.y;
    // Compares squared distances, which needs no root. It takes 64 bits: 100 units are 409600,
    // whose square is far beyond 32 bits. Height is left out.
    EXPECT_LE(dx * dx + dy * dy, int64_t{5 * 4096} * (5 * 4096)) << "within 5 units of the point behind";
    EXPECT_EQ(car->GetCategory(), 0);
    ASSERT_TRUE(unit.driverCop.ped.IsValid());
    EXPECT_EQ(PedOf(unit.driverCop)->GetVehicle(), car);

    target->Kill();
    RunFrames(2);
    EXPECT_FALSE(unit.target.IsValid()) << "cleaned up";
    EXPECT_FALSE(unit.vehicle.IsValid());
    EXPECT_EQ(unit.CallbackCount(), 0) << "idle until started again";
    // Twice the respawn delay of 30 frames: a dead target ends the pursuit, unlike a lost car,
    // which is replaced.
    RunFrames(60);
    EXPECT_FALSE(unit.vehicle.IsValid());
}

TEST_F(PursuitCarsTest, APursuitCarTakenByThePlayerIsReplacedOnlyOnceNoUnitIsNearTheTarget) {
    const SimpleMover hunted(new cLibraryPed(At(0.0, 0.0)));
    cPursuitCar unit;
    unit.StartAutoCreate(kModel, hunted, kOfficerType, kEnemyType, 0, 30, 0);
    ASSERT_TRUE(RunUntilCar(unit));
    cVehicle* first = CarOf(unit);
    ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(unit.vehicle, -1, 0));
    RunFrames(60);
    EXPECT_STREQ(StateOf(unit), "cPursuitCar::State_Respawn");
    // The officers, out on foot, fall: only the car itself is still near
    // the target.
    for (cPretendCop* cop : {&unit.driverCop, &unit.secondCop}) {
        // A cop may have no ped by now, so the handle is checked before the ped is killed.
        if (cop->ped.IsValid()) PedOf(*cop)->Kill();
    }
    RunFrames(20);
    EXPECT_TRUE(unit.driverCop.IsGone() && unit.secondCop.IsGone());
    EXPECT_EQ(unit.vehicle.GetEntity(), first) << "the car is within 70 units of the target";

    // Driven off beyond 70 units, nothing of the unit is near: a new car.
    first->SetPosition(At(0.0, 95.0));
    RunFrames(20);
    ASSERT_TRUE(unit.vehicle.IsValid());
    EXPECT_NE(unit.vehicle.GetEntity(), first);
}

TEST_F(PursuitCarsTest, OnlyThePlayersHitTurnsAPursuitCarsOfficersOnHim) {
    const SimpleMover hunted(new cLibraryPed(At(0.0, 0.0)));
    cPursuitCar unit;
    unit.StartAutoCreate(kModel, hunted, kOfficerType, kEnemyType, 0, 30, 0);
    ASSERT_TRUE(RunUntilCar(unit));
    ASSERT_TRUE(unit.driverCop.ped.IsValid());
    cPed* driver = PedOf(unit.driverCop);
    // A copy of the set, so that later changes to the driver do not change what he is compared
    // with.
    const tKindSet before = driver->HostileKinds();
    tKindSet turned = before;
    SetTypeKindBits(turned, 13);
    const auto hit = [&](cEntity* attacker) {
        sDamageInfo damage;
        damage.attacker = attacker;
        damage.amount = 1;
        damage.damageKind = cVehicle::kDamageCollision;
        CarOf(unit)->OnDamaged(damage);
        // The hit is only recorded by OnDamaged as far as the unit is concerned; its reaction is
        // checked after a frame has let its callbacks run.
        RunFrame();
    };

    cLibraryPed* stranger = new cLibraryPed(At(40.0, 0.0));
    // The stranger hits first, while hitByPlayer is still clear, so a unit that reacted to
    // anyone's hit would be found out here.
    hit(stranger);
    EXPECT_EQ(unit.hitByPlayer, 0);
    EXPECT_EQ(driver->HostileKinds(), before) << "someone else's hit";
    hit(mPlayer);
    EXPECT_EQ(unit.hitByPlayer, 1);
    // Comparing the whole set shows that kind 13 was added and that the kinds he was hostile to
    // before are unchanged.
    EXPECT_EQ(driver->HostileKinds(), turned) << "set against ped type 13";
}

TEST_F(PursuitCarsTest, APursuitCarsWreckDeletesItsRoofProp) {
    // Prop definitions up to the roof prop's, 143.
    const proptest::cScopedPropData props(144);
    ASSERT_TRUE(props.loaded);
    const SimpleMover hunted(new cLibraryPed(At(0.0, 0.0)));
    cPursuitCar unit;
    // The 1 after the ped types asks for the roof prop; the other pursuit units here pass 0.
    unit.StartAutoCreate(kModel, hunted, kOfficerType, kEnemyType, 1, 30, 0);
    ASSERT_TRUE(RunUntilCar(unit));
    ASSERT_TRUE(unit.roofProp.IsValid()) << "a road car fits the prop it was asked for";
    EXPECT_TRUE(unit.roofProp.IsAttached());
    cWeakRef prop;
    // Taken before the wreck, because the unit's own handles are emptied when it gives up the car
    // and could no longer tell whether the entities exist.
    prop.Assign(unit.roofProp.GetEntity());
    cWeakRef car;
    car.Assign(unit.vehicle.GetEntity());
    CarOf(unit)->Kill();
    RunFrames(2);
    EXPECT_STREQ(StateOf(unit), "cPursuitCar::State_Dead");
    EXPECT_FALSE(unit.roofProp.IsValid());
    // Carries out deletes that are still queued, so that the weak reference reads null if the prop
    // was really deleted and not just detached.
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(prop.Get<cEntity>(), nullptr) << "deleted with the wreck";
    EXPECT_NE(car.Get<cVehicle>(), nullptr) << "the wreck itself is only given up";
}

TEST_F(PursuitCarsTest, APursuitForceStandsDownAndCleansUpEveryCar) {
    const SimpleMover hunted(new cLibraryPed(At(0.0, 0.0)));
    cPursuitForce force;
    force.Start(kModel, hunted, kOfficerType, kEnemyType, 9, 0, 30, 0);
    RunFrames(25);
    int32_t made = 0;
    for (const cPursuitCar& car : force.cars) made += car.vehicle.IsValid() ? 1 : 0;
    // One car is enough for the stand-down below to have something to clean up, so the test does
    // not depend on how many found a place in time.
    EXPECT_GE(made, 1);
    force.SetAccuracyRange(60, -1);
    force.SetFireIntervalRange(3, 9);
    for (const cPursuitCar& car : force.cars) {
        EXPECT_EQ(car.driverCop.accuracy, 60);
        EXPECT_EQ(car.secondCop.accuracy, 60);
        EXPECT_EQ(car.driverCop.burstLength, car.secondCop.burstLength);
        EXPECT_GE(car.driverCop.burstLength, 3);
        EXPECT_LT(car.driverCop.burstLength, 9);
    }

    // No radius is set here: the test relies on the one the force already has reaching the point
    // 10 units from the player.
    force.standDownAtPoint = 1;
    force.standDownPoint = At(10.0, 0.0);
    RunFrames(6);
    for (const cPursuitCar& car : force.cars) {
        EXPECT_FALSE(car.vehicle.IsValid());
        EXPECT_FALSE(car.target.IsValid());
    }
    EXPECT_EQ(force.CallbackCount(), 0);
}

// Both forces' range setters reach every live officer's ped at once: the
// accuracy is its hit chance and the fire interval its fire delay, one value
// for all with high -1, else one draw per car.
TEST_F(PursuitCarsTest, BothForcesRangeSettersReachTheLiveOfficersAtOnce) {
    struct sRange {
        int32_t accuracyLow, accuracyHigh, intervalLow, intervalHigh;
    };
    // Generic because the two forces hold different car types. It returns the number of live
    // officers checked, so the caller can tell a real pass from one where no ped was there to
    // compare.
    const auto check = [](const auto& cars, const sRange& r) {
        int32_t live = 0;
        for (const auto& car : cars) {
            EXPECT_EQ(car.driverCop.accuracy, car.secondCop.accuracy) << "shared per car";
            EXPECT_EQ(car.driverCop.burstLength, car.secondCop.burstLength) << "shared per car";
            for (const cPretendCop* cop : {&car.driverCop, &car.secondCop}) {
                if (r.accuracyHigh == -1) {
                    EXPECT_EQ(cop->accuracy, r.accuracyLow);
                } else {
                    EXPECT_GE(cop->accuracy, r.accuracyLow);
                    EXPECT_LT(cop->accuracy, r.accuracyHigh);
                }
                if (r.intervalHigh == -1) {
                    EXPECT_EQ(cop->burstLength, r.intervalLow);
                } else {
                    EXPECT_GE(cop->burstLength, r.intervalLow);
                    EXPECT_LT(cop->burstLength, r.intervalHigh);
                }
                const cPed* ped = PedOf(*cop);
                // The fields stored in the cop have been checked by now; only the comparison with
                // the ped needs a living officer.
                if (ped == nullptr || !cop->ped.IsAlive()) continue;
                ++live;
                EXPECT_EQ(ped->GetHitChance(), cop->accuracy);
                EXPECT_EQ(ped->GetFireDelay(), cop->burstLength);
            }
        }
        return live;
    };
    // First a fixed value, then a range, both on the same force, so the second must also replace
    // what the first left on the officers.
    const sRange ranges[] = {{40, -1, 7, -1}, {10, 90, 2, 30}};

    cPretendCopForce pretend;
    pretend.Start(kModel, kOfficerType, 4, 2, 0, 180, 0);
    RunFrames(25);
    for (const sRange& r : ranges) {
        SCOPED_TRACE(testing::Message() << "pretend " << r.accuracyLow << ", " << r.accuracyHigh);
        pretend.SetAccuracyRange(r.accuracyLow, r.accuracyHigh);
        pretend.SetFireIntervalRange(r.intervalLow, r.intervalHigh);
        EXPECT_GT(check(pretend.cars, r), 0);
    }

    const SimpleMover hunted(new cLibraryPed(At(0.0, 0.0)));
    cPursuitForce pursuit;
    pursuit.Start(kModel, hunted, kOfficerType, kEnemyType, 4, 0, 30, 0);
    RunFrames(25);
    for (const sRange& r : ranges) {
        SCOPED_TRACE(testing::Message() << "pursuit " << r.accuracyLow << ", " << r.accuracyHigh);
        pursuit.SetAccuracyRange(r.accuracyLow, r.accuracyHigh);
        pursuit.SetFireIntervalRange(r.intervalLow, r.intervalHigh);
        EXPECT_GT(check(pursuit.cars, r), 0);
    }
}

// Only garages that an engine garage serves count: a respray shop that
// none serves is no garage, however near.
TEST_F(PursuitCarsTest, TheNearestGarageCommandPicksAmongTheAskedKindsOnly) {
    LoadEngineGarages({At(1.0, 0.0), At(5.0, 0.0), At(-9.0, 0.0), At(30.0, 0.0)});
    GarageManager& garages = GetGarageManager();
    ASSERT_EQ(garages.AddGarage(At(1.0, 0.0), 0), 0);
    ASSERT_EQ(garages.AddGarage(At(5.0, 0.0), 1), 1);
    ASSERT_EQ(garages.AddGarage(At(-9.0, 0.0), 2), 2);
    ASSERT_EQ(garages.AddGarage(At(30.0, 0.0), 2), 3);
    // This garage stands exactly at the point searched from and is a respray shop, so it would win
    // each search for one if unbound garages counted.
    ASSERT_TRUE(garages.AddGarage({.state = 0, .kind = 2, .position = At(2.0, 0.0)}));
    for (int32_t i = 0; i < 4; ++i) ASSERT_EQ(garages.Garage(i)->bound, 1) << i;
    ASSERT_EQ(garages.Garage(4)->bound, 0);
    struct sCase {
        const char* name;
        bool respray;
        bool bombShop;
        int32_t garage;
    };
    // From the search point at x = 2 the bomb shop is 3 units away and the two respray shops 11
    // and 28. Asking for either still gives the one at 11, so kind comes before distance. Garage
    // 0, the nearest bound one at 1 unit, is of a kind no case asks for.
    const sCase cases[] = {
        {"respray shops", true, false, 2},
        {"bomb shops", false, true, 1},
        {"either: a respray shop wins over a nearer bomb shop", true, true, 2},
        {"neither: the origin, and false", false, false, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out with values that no case expects, so a search that leaves the result
        // untouched is noticed, above all where the origin must be written.
        sFixedVector found{1, 2, 3};
        EXPECT_EQ(FindNearestGarage(At(2.0, 0.0), c.respray, c.bombShop, found), c.garage >= 0);
        const sFixedVector expected = c.garage >= 0 ? garages.Garage(c.garage)->position : sFixedVector{};
        EXPECT_EQ(found.x, expected.x);
        EXPECT_EQ(found.y, expected.y);
        EXPECT_EQ(found.z, expected.z);
    }
}

TEST_F(PursuitCarsTest, TheProbeSeesWhatAChasingUnitAndItsOfficerWaitFor) {
    cPretendCopCar unit;
    StartPretend(unit);
    ASSERT_TRUE(RunUntilCar(unit));
    // Copies the names into strings, so the lists stay valid after the probe's own list is gone.
    const auto names = [](const cScriptProcessBase& process) {
        std::vector<std::string> callbacks;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) callbacks.emplace_back(wait.callback);
        return callbacks;
    };
    const std::vector<std::string> carWaits = names(unit);
    // Looks for these names among the waits without demanding that they be the only ones, so the
    // unit may gain other callbacks without breaking the test.
    for (const char* expected : {"cPretendCopCar::Update_Null", "cPretendCopCar::Event_Dead",
                                 "cPretendCopCar::Event_WaitForRespawn", "cPretendCopCar::Event_Stuck"}) {
        EXPECT_NE(std::find(carWaits.begin(), carWaits.end(), expected), carWaits.end()) << expected;
    }
    // The cop is a script process of its own, with waits listed apart from those of the car unit
    // that holds him.
    const std::vector<std::string> copWaits = names(unit.secondCop);
    EXPECT_NE(std::find(copWaits.begin(), copWaits.end(), "cPretendCop::Event_Dead"), copWaits.end());
}

}  // namespace
