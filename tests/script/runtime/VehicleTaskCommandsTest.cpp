// The vehicle commands that give tasks: which task each builds, with which
// target and control word, into which holder and slot; that nothing is built
// without a driver, for a vehicle nobody drives, or on an empty handle; and
// that a refused task goes back to the task heap before the command returns.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/AggressiveDriving.h"
#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/HeliHover.h"
#include "engine/ai/Idle.h"
#include "engine/ai/PaparazziTask.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoads.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

// Builds vehicles, peds and seats, calls the script-side Vehicle handle on them, and reads back
// the task that a holder received. The fixture owns the entities and takes them apart in TearDown,
// while HeapUsed compares the shared task pool with its level at the start, so a leaked task shows
// up as a difference. Pending digs the task under test out of a slot's chain, and DriveCases lists
// the drive commands with their expected targets so that several tests can run the same table.
// Which holder is read matters: a ped seated in seat 0 takes the tasks in its own list, while a
// virtual driver leaves them to the vehicle's. Distances, speeds and scales are fixed point with
// 12 fraction bits, so Fixed(0.5) is 2048.
constexpr int32_t Fixed(double v) { return static_cast<int32_t>(v * 4096.0); }
constexpr int32_t kCarTypeId = 47;
constexpr int32_t kHeliTypeId = 44;
constexpr int32_t kPedTypeId = 53;
constexpr int32_t kPlayerTypeId = 54;
constexpr uint32_t kCommon = kTaskOptionsCommon;
constexpr uint32_t kPersistent = kTaskOptionPersistent;

// Concrete vehicle with an empty Render. It starts alive because RestoreDefaultTask gives a killed
// vehicle an idle instead of a drive.
class cTaskVehicle : public cVehicle {
public:
    explicit cTaskVehicle(int32_t typeId) : cVehicle(4, 0, typeId) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// A ped, or a stand-in for a player by its type id.
class cSeatPed : public cPed {
public:
    explicit cSeatPed(int32_t typeId) : cPed(0, 0), mTypeId(typeId) { SetAlive(); }
    void Render(const cBaseCam&) override {}
    // The commands see a player or a plain ped purely through this override, so one class serves
    // both; OrderOccupantsOut passes over the player id.
    int32_t GetTypeId() const override { return mTypeId; }

private:
    int32_t mTypeId;
};

// The first task of the class in the slot's pending chain, whatever the
// holder wrapped around it.
template <typename T>
T* Pending(const cTaskManager& tasks, int32_t slot) {
    // Starts at the slot's pending root and goes down through SubTask, so a drive task is found
    // beneath its harness. The dynamic_cast also accepts derived classes: asking for
    // cTargetHarness finds a cTwoTargetHarness too. An empty slot gives null.
    for (iAITask* task = tasks.PendingRoot(slot); task != nullptr; task = task->SubTask()) {
        if (auto* found = dynamic_cast<T*>(task)) return found;
    }
    return nullptr;
}

class VehicleTaskCommandsTest : public cTaskHeapTest {
protected:
    // Ped and vehicle refer to each other, through SetVehicle on one side and the seat table on
    // the other. Tasks and both links are cleared while the two still exist; the objects go
    // afterwards, and the base fixture comes last because the tasks lived in its heap.
    void TearDown() override {
        for (cSeatPed* ped : mPeds) {
            ped->GetTaskList()->AbortAll();
            ped->SetVehicle(nullptr, false);
        }
        for (cTaskVehicle* vehicle : mVehicles) {
            vehicle->Tasks().AbortAll();
            vehicle->Seats().ReleaseAll();
        }
        for (cSeatPed* ped : mPeds) delete ped;
        for (cTaskVehicle* vehicle : mVehicles) vehicle->Delete(true);
        cTaskHeapTest::TearDown();
    }

    // The fixture owns the result and deletes it in TearDown, so a test must not delete it itself.
    // The position and the non-zero heading are fixed because the stop test reads them back from
    // the task.
    cTaskVehicle& MakeVehicle(int32_t typeId = kCarTypeId) {
        auto* vehicle = new cTaskVehicle(typeId);
        vehicle->SetPosition({Fixed(50), Fixed(60), Fixed(1)});
        vehicle->SetHeading(0x2000);
        mVehicles.push_back(vehicle);
        return *vehicle;
    }
    // The ped belongs to the fixture and sits in no vehicle, which makes it usable as a target;
    // Seat() adds the links to a vehicle.
    cSeatPed& MakePed(int32_t typeId = kPedTypeId) {
        auto* ped = new cSeatPed(typeId);
        mPeds.push_back(ped);
        return *ped;
    }
    // A real ped seated in the seat.
    cSeatPed& Seat(cVehicle& vehicle, int32_t seat, int32_t typeId = kPedTypeId) {
        cSeatPed& ped = MakePed(typeId);
        // Being a driver takes both directions: the ped must know its vehicle, and the seat must
        // name the ped and be marked as seated.
        ped.SetVehicle(&vehicle, false);
        vehicle.Seats().Occupy(&ped, seat);
        vehicle.Seats().SetSeated(seat, true);
        return ped;
    }
    // Seat 0 stands for a driver not made yet: driven, with no ped to task.
    static void SeatVirtualDriver(cVehicle& vehicle) { vehicle.Seats().SetVirtual(0, true); }

    // Bytes taken from the task pool since the fixture's baseline. Peds and vehicles do not count
    // here, as tests that have made both still expect 0. It is signed, so freeing more than was
    // taken would show as a negative number.
    int32_t HeapUsed() const { return static_cast<int32_t>(AITaskPool().UsedBytes()) - mUsedAtStart; }

    std::vector<cSeatPed*> mPeds;
    std::vector<cTaskVehicle*> mVehicles;
};

// --- driving ---

// One drive command as a script calls it: the target goes in through
// the handle of a target ped.
using DriveCall = std::function<bool(const Vehicle&, const Entity& target, bool fast, bool road)>;

// A single bit, 4096, that the tests can recognise in the drive task's control word.
constexpr uint32_t kScriptFlags = 1u << 12;
// kSpeed is 102400 and kValue is 8192. They differ so that two swapped arguments would fail the
// checks on the road route.
constexpr int32_t kSpeed = Fixed(25);
constexpr int32_t kValue = Fixed(2);

struct sDriveCase {
    const char* name;
    DriveCall drive;
    // True where the command must build a cTwoTargetHarness. The check function of such a case
    // downcasts to that class, so the flag and the check have to agree.
    bool twoTargets;
    // True where the first target is an entity. It selects cAggressiveDriving as the expected task
    // off the roads, and marks the case as one that needs a filled target handle.
    bool entityTarget;
    // The harness's targets as the command set them.
    std::function<void(const cTargetHarness&, const cEntity& target)> check;
};

const sFixedVector kPoint{Fixed(100), Fixed(-20), Fixed(3)};
// Differs from kPoint in x, y and z, so a harness with its two targets exchanged fails the
// comparison.
const sFixedVector kFacing{Fixed(110), Fixed(-25), Fixed(0)};

std::vector<sDriveCase> DriveCases() {
    return {
        {"to a position",
         [](const Vehicle& v, const Entity&, bool fast, bool road) {
             return v.DriveToPosition(kPoint, fast, road, kScriptFlags, kSpeed, kValue);
         },
         false, false,
         [](const cTargetHarness& h, const cEntity&) {
             // The Z flag is part of the expected kind: a plain position carries its height, 3 *
             // 4096 = 12288, in value.
             EXPECT_EQ(h.Target().Kind(), sAITarget::kFlagPosition | sAITarget::kFlagZ);
             EXPECT_EQ(static_cast<int32_t>(h.Target().a), kPoint.x);
             EXPECT_EQ(static_cast<int32_t>(h.Target().b), kPoint.y);
             EXPECT_EQ(h.Target().value, kPoint.z);
         }},
        {"to a point at a height",
         [](const Vehicle& v, const Entity&, bool fast, bool road) {
             return v.DriveToPositionAtHeight(kPoint, Fixed(9), fast, road, kScriptFlags, kSpeed, kValue);
         },
         false, false,
         [](const cTargetHarness& h, const cEntity&) {
             EXPECT_EQ(static_cast<int32_t>(h.Target().a), kPoint.x);
             // The expected value is 36864; taking the height from kPoint would give 12288.
             EXPECT_EQ(h.Target().value, Fixed(9)) << "the separate height, not the point's";
         }},
        {"to a position within a radius",
         [](const Vehicle& v, const Entity&, bool fast, bool road) {
             return v.DriveToPositionRadius(kPoint, Fixed(7), fast, road, kScriptFlags, kSpeed, kValue);
         },
         false, false,
         [](const cTargetHarness& h, const cEntity&) {
             // No Z flag here, unlike a plain position: the kind is compared whole, so the radius
             // comes in place of the height.
             EXPECT_EQ(h.Target().Kind(), sAITarget::kFlagPosition | sAITarget::kFlagRadius);
             EXPECT_EQ(static_cast<int32_t>(h.Target().b), kPoint.y);
             EXPECT_EQ(h.Target().GetRadius(), Fixed(7));
         }},
        {"to an entity",
         [](const Vehicle& v, const Entity& t, bool fast, bool road) {
             return v.DriveToEntity(t, fast, road, kScriptFlags, kSpeed, kValue);
         },
         false, true,
         [](const cTargetHarness& h, const cEntity& target) {
             EXPECT_EQ(h.Target().Kind(), sAITarget::kFlagEntity);
             EXPECT_EQ(h.Target().entity.Get<cEntity>(), &target);
         }},
        {"to an entity's offset",
         [](const Vehicle& v, const Entity& t, bool fast, bool road) {
             return v.DriveToEntityOffset(t, {Fixed(1), Fixed(-4), Fixed(0.5)}, fast, road, kScriptFlags, kSpeed,
                                          kValue);
         },
         false, true,
         [](const cTargetHarness& h, const cEntity& target) {
             // Entity and position flags together mean that the coordinates are an offset from the
             // entity, not a place in the world; here -4 becomes -16384 and 0.5 becomes 2048.
             EXPECT_EQ(h.Target().Kind(), sAITarget::kFlagEntity | sAITarget::kFlagPosition | sAITarget::kFlagZ);
             EXPECT_EQ(h.Target().entity.Get<cEntity>(), &target);
             EXPECT_EQ(static_cast<int32_t>(h.Target().b), Fixed(-4));
             EXPECT_EQ(h.Target().value, Fixed(0.5));
         }},
        {"to an entity within a range",
         [](const Vehicle& v, const Entity& t, bool fast, bool road) {
             return v.DriveToEntityRange(t, Fixed(12), fast, road, kScriptFlags, kSpeed, kValue);
         },
         false, true,
         [](const cTargetHarness& h, const cEntity& target) {
             EXPECT_EQ(h.Target().Kind(), sAITarget::kFlagEntity | sAITarget::kFlagRadius);
             EXPECT_EQ(h.Target().entity.Get<cEntity>(), &target);
             EXPECT_EQ(h.Target().GetRadius(), Fixed(12));
         }},
        {"to a position facing another",
         [](const Vehicle& v, const Entity&, bool fast, bool road) {
             return v.DriveToPositionFacing(kPoint, kFacing, fast, road, kScriptFlags, kSpeed, kValue);
         },
         true, false,
         [](const cTargetHarness& h, const cEntity&) {
             // The downcast rests on twoTargets being true for this case, for which the test
             // compares the type tag before it calls the check.
             const auto& two = static_cast<const cTwoTargetHarness&>(h);
             EXPECT_EQ(static_cast<int32_t>(two.Target().a), kPoint.x);
             EXPECT_EQ(static_cast<int32_t>(two.SecondTarget().a), kFacing.x);
             EXPECT_EQ(two.SecondTarget().value, kFacing.z);
         }},
        {"to a position facing an entity",
         [](const Vehicle& v, const Entity& t, bool fast, bool road) {
             return v.DriveToPositionFacingEntity(kPoint, t, fast, road, kScriptFlags, kSpeed, kValue);
         },
         true, false,
         [](const cTargetHarness& h, const cEntity& target) {
             const auto& two = static_cast<const cTwoTargetHarness&>(h);
             EXPECT_EQ(two.Target().Kind(), sAITarget::kFlagPosition | sAITarget::kFlagZ);
             EXPECT_EQ(two.SecondTarget().entity.Get<cEntity>(), &target);
         }},
    };
}

TEST_F(VehicleTaskCommandsTest, DriveCommandsGiveTheDriverAHarnessWithTheDriveTask) {
    cTaskVehicle& car = MakeVehicle();
    cSeatPed& driver = Seat(car, 0);
    cSeatPed& targetPed = MakePed();
    const Vehicle handle(&car);
    const Entity target(&targetPed);
    // Eight commands, each with two routes and two values of fast, make 32 calls on one driver.
    // Nothing is aborted in between, so each call must also replace the pending task of the one
    // before.
    for (const sDriveCase& c : DriveCases()) {
        for (const bool road : {false, true}) {
            for (const bool fast : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (road ? ", on the roads" : ", straight") +
                             (fast ? ", holding on" : ""));
                ASSERT_TRUE(c.drive(handle, target, fast, road));
                auto* found = Pending<cTargetHarness>(*driver.GetTaskList(), cTaskManager::kPrimarySlot);
                ASSERT_NE(found, nullptr);
                // Pending would accept the derived harness for the plain one, so the exact class
                // is compared by its tag.
                EXPECT_EQ(found->GetTypeTag(),
                          c.twoTargets ? &cTwoTargetHarness::kTypeTag : &cTargetHarness::kTypeTag);
                // With a real ped in seat 0 the task belongs to the ped's holder; a second one in
                // the vehicle's holder would mean two holders driving the same car.
                EXPECT_EQ(car.Tasks().PendingRoot(cTaskManager::kPrimarySlot), nullptr) << "not the vehicle's own";
                const cTargetHarness& harness = *found;
                // The common options go to the harness alone. The script's bits must not appear
                // here, and the check further down shows that the common ones are not added to the
                // drive task.
                EXPECT_EQ(harness.Options(), kCommon);
                c.check(harness, targetPed);

                // The script's bits are the drive task's whole control word.
                const uint32_t control = kScriptFlags | (fast ? kPersistent : 0u);
                iAITask* sub = harness.SubTask();
                ASSERT_NE(sub, nullptr);
                // Compared whole rather than by mask, so a bit added by the command fails as well
                // as one lost. Without fast the word is exactly 4096; with it, kPersistent is
                // added.
                EXPECT_EQ(sub->Options(), control);
                if (road) {
                    auto* route = dynamic_cast<cGotoTargetInVehicle*>(sub);
                    ASSERT_NE(route, nullptr);
                    // Compares addresses, not contents: the drive task points into the harness and
                    // holds no copy, so it depends on the harness staying its parent.
                    EXPECT_EQ(route->Target(), &harness.Target());
                    // On the road route the last two command arguments arrive as the straight-line
                    // distance and the waypoint radius scale, in that order.
                    EXPECT_EQ(route->StraightLineDistance(), kSpeed);
                    EXPECT_EQ(route->WaypointRadiusScale(), kValue);
                } else if (c.entityTarget) {
                    // Off the roads an entity is chased with cAggressiveDriving, which must also
                    // resolve the handle in the harness to the very ped that was passed.
                    auto* chase = dynamic_cast<cAggressiveDriving*>(sub);
                    ASSERT_NE(chase, nullptr);
                    EXPECT_EQ(chase->Target(), &harness.Target());
                    EXPECT_EQ(chase->TargetEntity(), &targetPed);
                } else {
                    auto* straight = dynamic_cast<cGotoTargetInVehicleStraightLine*>(sub);
                    ASSERT_NE(straight, nullptr);
                    EXPECT_EQ(straight->Target(), &harness.Target());
                }
            }
        }
    }
}

TEST_F(VehicleTaskCommandsTest, DriveCommandsWithoutADriverOrTargetBuildNothing) {
    cTaskVehicle& car = MakeVehicle();
    cSeatPed& targetPed = MakePed();
    const Vehicle handle(&car);
    const Entity target(&targetPed);
    const Entity noTarget;
    struct sSetup {
        const char* name;
        std::function<void()> prepare;
    };
    // The setups build on each other: the first leaves the car as made, the second adds the
    // virtual mark. A virtual driver makes the car count as driven, but there is no ped whose list
    // could take the harness.
    const std::vector<sSetup> setups{
        {"nobody in seat 0", [] {}},
        {"a driver not made yet", [&] { SeatVirtualDriver(car); }},
    };
    for (const sSetup& setup : setups) {
        setup.prepare();
        for (const sDriveCase& c : DriveCases()) {
            SCOPED_TRACE(std::string(setup.name) + ", " + c.name);
            EXPECT_FALSE(c.drive(handle, target, false, true));
            EXPECT_FALSE(c.drive(handle, target, true, false));
            EXPECT_EQ(HeapUsed(), 0);
            // The vehicle's own holder must stay empty too: these commands may not fall back on it
            // as wandering does for a virtual driver.
            EXPECT_FALSE(car.Tasks().HasAnyTask());
        }
        // Fleeing is not in the table of drive cases, so it is checked on its own, once for each
        // setup.
        EXPECT_FALSE(handle.FleeFromEntity(target, 0));
        EXPECT_EQ(HeapUsed(), 0);
    }

    // A driver, but an empty target handle.
    car.Seats().SetVirtual(0, false);
    cSeatPed& driver = Seat(car, 0);
    for (const sDriveCase& c : DriveCases()) {
        // Skips the four cases that ignore the target handle and would succeed. Facing an entity
        // has entityTarget false yet needs the handle, so it is let in by name; std::string makes
        // this a comparison of text and not of pointers.
        if (!c.entityTarget && c.name != std::string("to a position facing an entity")) continue;
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.drive(handle, noTarget, false, false));
    }
    EXPECT_FALSE(handle.FleeFromEntity(noTarget, 0));
    EXPECT_EQ(HeapUsed(), 0);
    EXPECT_FALSE(driver.GetTaskList()->HasAnyTask());
}

// Whether a chase rams is the script's choice: a follow (bits 0 and 5)
// stays a follow, and only the ramming bit 4 asks for takedowns.
TEST_F(VehicleTaskCommandsTest, ChaseRamsOnlyWhenTheScriptAsks) {
    cTaskVehicle& car = MakeVehicle();
    cSeatPed& driver = Seat(car, 0);
    cSeatPed& quarry = MakePed();
    // The mask is 0x18. It takes in bit 3 as well, so a command that set that bit of its own
    // accord would fail.
    constexpr uint32_t kTakedowns = (1u << 3) | (1u << 4);
    const struct {
        uint32_t flags;
        uint32_t takedowns;
    } cases[] = {{0x21, 0}, {0x210, 1u << 4}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(Vehicle(&car).DriveToEntity(Entity(&quarry), false, false, c.flags, kSpeed, kValue));
        auto* chase = Pending<cAggressiveDriving>(*driver.GetTaskList(), cTaskManager::kPrimarySlot);
        ASSERT_NE(chase, nullptr);
        EXPECT_EQ(chase->Options() & kTakedowns, c.takedowns);
    }
}

// The drive task keeps a pointer to the target in the harness's block: a
// compaction that moves the harness takes the pointer along (a stale one
// would read freed heap).
TEST_F(VehicleTaskCommandsTest, DriveTasksFollowTheirHarnessThroughACompaction) {
    cTaskVehicle& car = MakeVehicle();
    cSeatPed& driver = Seat(car, 0);
    const Vehicle handle(&car);
    for (const bool road : {false, true}) {
        SCOPED_TRACE(road ? "on the roads" : "straight");
        // Clears the tasks of the previous pass so that both routes begin with an empty heap.
        driver.GetTaskList()->AbortAll();
        // Allocated before the harness, so that freeing it afterwards leaves a hole the compaction
        // can close by moving the harness.
        auto* gap = new cIdle();
        ASSERT_NE(gap, nullptr);
        ASSERT_TRUE(handle.DriveToPosition(kPoint, false, road, 0, kSpeed, kValue));
        // Kept as a bare address for the comparison below. After the compaction it must not be
        // dereferenced, since the block may have moved.
        const iAITask* before = driver.GetTaskList()->PendingRoot(cTaskManager::kPrimarySlot);
        delete gap;

        AITaskPool().CompactAndRelocate(0);
        // Fetched again through the holder, which shows that the holder's own pointer was
        // relocated along with the block.
        auto* harness = Pending<cTargetHarness>(*driver.GetTaskList(), cTaskManager::kPrimarySlot);
        ASSERT_NE(harness, nullptr);
        ASSERT_NE(harness, before) << "the compaction moved it";
        const iAITask* sub = harness->SubTask();
        // The route decides which class the sub-task has, so the cast follows the flag passed to
        // DriveToPosition.
        const sAITarget* target = road ? static_cast<const cGotoTargetInVehicle*>(sub)->Target()
                                       : static_cast<const cGotoTargetInVehicleStraightLine*>(sub)->Target();
        EXPECT_EQ(target, &harness->Target());
        // Reads through the relocated pointer as well, so the moved block must still hold its
        // contents: 100 * 4096 = 409600.
        EXPECT_EQ(static_cast<int32_t>(target->a), kPoint.x);
        EXPECT_TRUE(AITaskPool().CheckHeap());
    }
}

TEST_F(VehicleTaskCommandsTest, FleeingDriverRoamsUnderPhysicsAwayFromTheEntity) {
    cTaskVehicle& car = MakeVehicle();
    cSeatPed& driver = Seat(car, 0);
    cSeatPed& threat = MakePed();
    // The car must be asleep beforehand, or finding it awake afterwards would prove nothing about
    // the command.
    ASSERT_FALSE(car.IsAwake());
    ASSERT_TRUE(Vehicle(&car).FleeFromEntity(Entity(&threat), 1u << 5));
    EXPECT_TRUE(car.IsAwake());
    auto* harness = Pending<cTargetHarness>(*driver.GetTaskList(), cTaskManager::kPrimarySlot);
    ASSERT_NE(harness, nullptr);
    EXPECT_EQ(harness->Target().entity.Get<cEntity>(), &threat);
    auto* flee = Pending<cWanderRoadsUnderPhysics>(*driver.GetTaskList(), cTaskManager::kPrimarySlot);
    ASSERT_NE(flee, nullptr);
    // The destination is what tells fleeing from roaming: here it points at the harness's target,
    // the threat, while DriveWander leaves it null on the same class.
    EXPECT_EQ(flee->Destination(), &harness->Target());
    // FleeFromEntity has no fast argument and adds kPersistent itself. The script's bit 5 stays,
    // and the common options are not mixed in.
    EXPECT_EQ(flee->Options(), (1u << 5) | kPersistent);
}

// --- the vehicle's own tasks ---

TEST_F(VehicleTaskCommandsTest, WanderingNeedsADrivenVehicleAndWakesItForPhysics) {
    cTaskVehicle& car = MakeVehicle();
    const Vehicle handle(&car);
    EXPECT_FALSE(handle.DriveWander(true, 0, Fixed(1)));
    EXPECT_FALSE(car.IsAwake()) << "nothing happens to a vehicle nobody drives";

    // A virtual driver is enough here, as the task goes into the vehicle's own holder and no ped
    // is needed to run it.
    SeatVirtualDriver(car);
    // The version without physics has to come first: it must leave the car asleep, and the physics
    // version below wakes it.
    ASSERT_TRUE(handle.DriveWander(false, 0, 0));
    auto* kinematic = Pending<cWanderRoads>(car.Tasks(), cTaskManager::kPrimarySlot);
    ASSERT_NE(kinematic, nullptr);
    EXPECT_EQ(kinematic->Options(), kCommon);
    EXPECT_FALSE(car.IsAwake());

    ASSERT_TRUE(handle.DriveWander(true, 1u << 17, Fixed(1.5)));
    auto* physics = Pending<cWanderRoadsUnderPhysics>(car.Tasks(), cTaskManager::kPrimarySlot);
    ASSERT_NE(physics, nullptr);
    // Under physics the script's flags are the complete options, here 131072, whereas the call
    // above with flags of 0 gave the common options. The lead scale of 1.5 arrives unchanged as
    // 6144.
    EXPECT_EQ(physics->Options(), 1u << 17);
    EXPECT_EQ(physics->LeadScale(), Fixed(1.5));
    EXPECT_EQ(physics->Destination(), nullptr);
    EXPECT_TRUE(car.IsAwake());
}

TEST_F(VehicleTaskCommandsTest, StopAndReverseStartFromTheVehicleAsItIs) {
    cTaskVehicle& car = MakeVehicle();
    cSeatPed& driver = Seat(car, 0);
    const Vehicle handle(&car);
    const cTaskManager& tasks = *driver.GetTaskList();

    // The reverse sits in the override slot and the stop below in the primary one, so the two can
    // be pending together in the driver's holder.
    ASSERT_TRUE(handle.Reverse(cDirectVehicleControl::kModeReverseLeft, 45));
    auto* reverse = Pending<cDirectVehicleControl>(tasks, cTaskManager::kOverrideSlot);
    ASSERT_NE(reverse, nullptr) << "the reverse goes over every other task";
    EXPECT_EQ(reverse->Mode(), cDirectVehicleControl::kModeReverseLeft);
    EXPECT_EQ(reverse->Frames(), 45u);
    EXPECT_EQ(reverse->Options(), kCommon);

    ASSERT_TRUE(handle.BringToStop(false));
    auto* stop = Pending<cDirectVehicleControl>(tasks, cTaskManager::kPrimarySlot);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->Mode(), cDirectVehicleControl::kModeStop);
    EXPECT_EQ(stop->Frames(), 0u);
    // The reference is the heading negated in 16 bits: 0x2000 gives 0xE000, and the sum wraps to
    // 0. With a heading of 0 a negated and a plain copy would look the same, which is why
    // MakeVehicle turns the car.
    EXPECT_EQ(static_cast<int16_t>(stop->ReferenceHeading() + car.GetHeading()), 0);
    // The stop point is where the car stood when the command was given, from MakeVehicle: 204800
    // and 245760.
    EXPECT_EQ(stop->StopPointX(), Fixed(50));
    EXPECT_EQ(stop->StopPointY(), Fixed(60));
    EXPECT_EQ(car.Tasks().PendingRoot(cTaskManager::kPrimarySlot), nullptr) << "the driver's holder drives";
}

TEST_F(VehicleTaskCommandsTest, DriverHolderBrakesTheVehicleToAStand) {
    cTaskVehicle& car = MakeVehicle();
    car.SetVelocity({0, Fixed(6), 0});
    cSeatPed& driver = Seat(car, 0);
    ASSERT_TRUE(Vehicle(&car).BringToStop(false));
    cTaskManager& holder = *driver.GetTaskList();

    sProcessContext moving(2);
    holder.Process(moving);
    // While the car rolls, the stop writes its braking into the context and stays in the holder.
    // The negative throttle works against the forward motion.
    EXPECT_EQ(moving.brake, 1);
    EXPECT_EQ(moving.stopAssist, 1);
    EXPECT_LT(moving.throttle, 0);
    EXPECT_TRUE(holder.HasAnyTask());

    // Speed zero is what ends the stop: the next Process finds the car standing and empties the
    // holder, with no frame count involved.
    car.SetVelocity({0, 0, 0});
    sProcessContext stood(2);
    holder.Process(stood);
    EXPECT_FALSE(holder.HasAnyTask());
}

TEST_F(VehicleTaskCommandsTest, HelicoptersIdleToStopAndReleaseStopsTheMotion) {
    cTaskVehicle& heli = MakeVehicle(kHeliTypeId);
    SeatVirtualDriver(heli);
    ASSERT_TRUE(Vehicle(&heli).BringToStop(false));
    // A helicopter gets an idle where a car gets cDirectVehicleControl, and the virtual driver
    // puts it in the vehicle's own holder.
    EXPECT_NE(Pending<cIdle>(heli.Tasks(), cTaskManager::kPrimarySlot), nullptr);

    cTaskVehicle& car = MakeVehicle();
    car.SetVelocity({Fixed(3), Fixed(6), 0});
    const Vehicle handle(&car);
    // The helicopter's idle stays pending, so the refusals below are measured against this level
    // and not against 0.
    const int32_t heliTasks = HeapUsed();
    // The result tells whether a task was given, not whether something happened: it is false here
    // although the velocity has been cleared.
    EXPECT_FALSE(handle.BringToStop(true)) << "nobody drives it: no idle";
    EXPECT_EQ(car.GetVelocity().y, 0) << "the motion stops all the same";
    EXPECT_FALSE(handle.BringToStop(false));
    EXPECT_FALSE(handle.Reverse(cDirectVehicleControl::kModeReverse, 30));
    EXPECT_EQ(HeapUsed(), heliTasks);

    SeatVirtualDriver(car);
    // Set again because the refused release already cleared it; without this the check on x would
    // pass before the command ran.
    car.SetVelocity({Fixed(3), Fixed(6), 0});
    ASSERT_TRUE(handle.BringToStop(true));
    EXPECT_EQ(car.GetVelocity().x, 0);
    EXPECT_NE(Pending<cIdle>(car.Tasks(), cTaskManager::kPrimarySlot), nullptr);
}

TEST_F(VehicleTaskCommandsTest, DeletedVehicleEndsTheDriversStop) {
    // Made directly and not through MakeVehicle, because the test deletes it and TearDown must not
    // do so a second time.
    auto* car = new cTaskVehicle(kCarTypeId);
    car->SetVelocity({0, Fixed(6), 0});
    cSeatPed& driver = Seat(*car, 0);
    ASSERT_TRUE(Vehicle(car).BringToStop(false));
    cTaskManager& holder = *driver.GetTaskList();
    sProcessContext first(2);
    // One step with the car present, so that the stop is under way when the car goes.
    holder.Process(first);
    ASSERT_TRUE(holder.HasAnyTask());

    car->Seats().ReleaseAll();
    car->Delete(true);
    driver.SetVehicle(nullptr, false);
    sProcessContext after(2);
    // The task has to notice by itself that its car is gone: it ends in this step and leaves the
    // direct drive output at zero.
    holder.Process(after);
    EXPECT_FALSE(holder.HasAnyTask());
    EXPECT_EQ(after.directDrive[0], 0);
}

TEST_F(VehicleTaskCommandsTest, DriverIdleReplacesEveryTaskOfTheHolder) {
    cTaskVehicle& car = MakeVehicle();
    cSeatPed& driver = Seat(car, 0);
    const Vehicle handle(&car);
    // Puts a task in the override slot first. An idle that merely replaced the primary slot would
    // leave this one, and the check below would fail.
    ASSERT_TRUE(handle.Reverse(cDirectVehicleControl::kModeReverse, 30));
    ASSERT_TRUE(handle.SetDriverIdle());
    const cTaskManager& tasks = *driver.GetTaskList();
    EXPECT_EQ(tasks.PendingRoot(cTaskManager::kOverrideSlot), nullptr);
    EXPECT_NE(Pending<cIdle>(tasks, cTaskManager::kPrimarySlot), nullptr);

    // Nobody drives: the tasks still go, but no idle comes.
    cTaskVehicle& parked = MakeVehicle();
    const Vehicle parkedHandle(&parked);
    // The holder takes over the new task, so the test does not delete it; SetDriverIdle clears it
    // from there even though it answers false.
    ASSERT_TRUE(parked.Tasks().SetTask(new cWanderRoads(kCommon), cTaskManager::kPrimarySlot, true));
    EXPECT_FALSE(parkedHandle.SetDriverIdle());
    EXPECT_FALSE(parked.Tasks().HasAnyTask());
}

TEST_F(VehicleTaskCommandsTest, RestoredDefaultTaskDrivesALiveVehicleAndIdlesAWreck) {
    cTaskVehicle& car = MakeVehicle();
    cSeatPed& driver = Seat(car, 0);
    const Vehicle handle(&car);
    // The expected cWanderRoads and the cruise speed of 6 hold for a car set to simple physics.
    car.SetSimplePhysics(true);
    // A script reference would mark the car as held by a script; the command must give the default
    // task regardless. The reference is dropped again at the end of the test.
    car.AddScriptRef();
    ASSERT_TRUE(handle.RestoreDefaultTask()) << "forced, as if no script held it";
    EXPECT_NE(Pending<cWanderRoads>(*driver.GetTaskList(), cTaskManager::kPrimarySlot), nullptr);
    EXPECT_EQ(car.GetCruiseSpeed(), 6);

    // Same car and driver, now a wreck: the second call must replace the pending wander with an
    // idle.
    car.Kill();
    ASSERT_TRUE(handle.RestoreDefaultTask());
    EXPECT_NE(Pending<cIdle>(*driver.GetTaskList(), cTaskManager::kPrimarySlot), nullptr);
    car.DropScriptRef();
}

TEST_F(VehicleTaskCommandsTest, HoverKeepsTheHeadingOnlyWhenGivenOne) {
    cTaskVehicle& heli = MakeVehicle(kHeliTypeId);
    const Vehicle handle(&heli);
    EXPECT_FALSE(handle.Hover(20, -1)) << "nobody flies it";
    SeatVirtualDriver(heli);

    struct sCase {
        int32_t height;
        int32_t degrees;
        int8_t storedHeight;
        bool holds;
        int16_t heading;
    };
    // The height is clamped to a signed byte, so 300 becomes 127 and -300 becomes -128. Degrees
    // are multiplied by 182 and kept in 16 bits: 90 gives 16380, 180 gives 32760, and 270 gives
    // 49140, which wraps to -16396. Degrees of -1 mean no heading, while 0 is a real one; both
    // store 0, so HoldsHeading alone tells them apart.
    const sCase cases[] = {
        {20, -1, 20, false, 0},
        {20, 90, 20, true, 16380},
        {-5, 0, -5, true, 0},
        {300, 180, 127, true, static_cast<int16_t>(180 * 182)},
        {-300, 270, -128, true, static_cast<int16_t>(270 * 182)},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << ", degrees " << c.degrees);
        ASSERT_TRUE(handle.Hover(c.height, c.degrees));
        auto* hover = Pending<cHeliHover>(heli.Tasks(), cTaskManager::kPrimarySlot);
        ASSERT_NE(hover, nullptr);
        EXPECT_EQ(hover->Options(), kCommon);
        EXPECT_EQ(hover->Height(), c.storedHeight);
        EXPECT_EQ(hover->HoldsHeading(), c.holds);
        EXPECT_EQ(hover->Heading(), c.heading);
    }

    cTaskVehicle& car = MakeVehicle();
    // The car is given a driver so that its type is the one reason left for the refusal.
    SeatVirtualDriver(car);
    EXPECT_FALSE(Vehicle(&car).Hover(20, 90)) << "helicopters only";
    EXPECT_FALSE(car.Tasks().HasAnyTask());
}

TEST_F(VehicleTaskCommandsTest, PhotosGoOverEveryOtherTask) {
    cTaskVehicle& car = MakeVehicle();
    // Works with nobody in seat 0, unlike the driving commands: the task goes to the vehicle's own
    // holder. With a ped seated there it goes to the ped's, as the refusal test shows.
    ASSERT_TRUE(Vehicle(&car).TakePhotos());
    auto* photos = Pending<cPaparazziTask>(car.Tasks(), cTaskManager::kOverrideSlot);
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(photos->ShotsWanted(), 1);
    EXPECT_TRUE(photos->IsForVehicle());
}

// --- getting out ---

TEST_F(VehicleTaskCommandsTest, OccupantsGetOutInSeatOrderExceptPlayersAndVirtualSeats) {
    cTaskVehicle& car = MakeVehicle();
    const Vehicle handle(&car);
    cSeatPed& player = Seat(car, 0, kPlayerTypeId);
    // Passing over a player is no failure: the order answers true with no task built.
    EXPECT_TRUE(handle.OrderOccupantsOut(false, false)) << "only the player aboard";
    EXPECT_EQ(HeapUsed(), 0);
    EXPECT_FALSE(player.GetTaskList()->HasAnyTask());

    cSeatPed& first = Seat(car, 1);
    // A virtual seat between two real ones shows that the order steps over it and goes on, and
    // does not stop at the gap.
    car.Seats().SetVirtual(2, true);
    cSeatPed& last = Seat(car, 3);
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast" : "stopping first");
        ASSERT_TRUE(handle.OrderOccupantsOut(fast, fast));
        for (const auto& [ped, seat] : {std::pair<cSeatPed*, uint32_t>{&first, 1}, {&last, 3}}) {
            auto* exit = Pending<cExitCar>(*ped->GetTaskList(), cTaskManager::kPrimarySlot);
            ASSERT_NE(exit, nullptr);
            EXPECT_EQ(exit->Vehicle(), &car);
            // The exit keeps the seat it was built for; the ped comes from
            // the holder that runs it.
            EXPECT_EQ(exit->Seat(), seat);
            EXPECT_EQ(exit->Delays(), fast);
            EXPECT_TRUE(exit->OperatesDoors());
            // Compared whole: the fast exit has its own fixed options, and the other one the
            // common options.
            EXPECT_EQ(exit->Options(), fast ? 27u : kCommon);
        }
        // The player in seat 0 must still have no task after both rounds.
        EXPECT_FALSE(player.GetTaskList()->HasAnyTask());
    }

    // Seats past the vehicle's count are not asked.
    car.Seats().SetCount(0);
    // Clears the exit task left by the loop, so that a task found below could come only from the
    // new call. The ped still sits in seat 3, but a count of 0 leaves no seat to ask, and the
    // answer is true.
    last.GetTaskList()->AbortAll();
    EXPECT_TRUE(handle.OrderOccupantsOut(false, false));
    EXPECT_FALSE(last.GetTaskList()->HasAnyTask());
}

// --- refusals and empty handles ---

TEST_F(VehicleTaskCommandsTest, EveryRefusedTaskGoesBackToTheHeap) {
    cTaskVehicle& car = MakeVehicle();
    cSeatPed& driver = Seat(car, 0);
    cSeatPed& passenger = Seat(car, 1);
    cSeatPed& targetPed = MakePed();
    const Vehicle handle(&car);
    const Entity target(&targetPed);

    // A holder that takes only fade tasks refuses all of them.
    driver.GetTaskList()->SetAcceptsAnyTask(false);
    for (const sDriveCase& c : DriveCases()) {
        for (const bool road : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (road ? ", on the roads" : ""));
            EXPECT_FALSE(c.drive(handle, target, true, road));
            // Checked after each call, so a leak is reported with the command that caused it. The
            // harness owns its drive task, and both must be gone.
            EXPECT_EQ(HeapUsed(), 0);
        }
    }
    const std::vector<std::pair<const char*, std::function<bool()>>> vehicleTasks{
        {"flee", [&] { return handle.FleeFromEntity(target, 0); }},
        {"wander", [&] { return handle.DriveWander(false, 0, 0); }},
        {"wander under physics", [&] { return handle.DriveWander(true, 0, Fixed(1)); }},
        {"stop", [&] { return handle.BringToStop(false); }},
        {"release", [&] { return handle.BringToStop(true); }},
        {"reverse", [&] { return handle.Reverse(cDirectVehicleControl::kModeReverse, 30); }},
        {"idle", [&] { return handle.SetDriverIdle(); }},
        {"default task", [&] { return handle.RestoreDefaultTask(); }},
        {"photos", [&] { return handle.TakePhotos(); }},
    };
    for (const auto& [name, call] : vehicleTasks) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(call());
        EXPECT_EQ(HeapUsed(), 0);
    }
    EXPECT_FALSE(driver.GetTaskList()->HasAnyTask());

    // The helicopter's own holder refuses the hover and the stop's idle.
    cTaskVehicle& heli = MakeVehicle(kHeliTypeId);
    // With a virtual driver the vehicle's holder is the one asked, which is why the refusal is set
    // there this time.
    SeatVirtualDriver(heli);
    heli.Tasks().SetAcceptsAnyTask(false);
    EXPECT_FALSE(Vehicle(&heli).Hover(10, 90));
    EXPECT_FALSE(Vehicle(&heli).BringToStop(false));
    EXPECT_EQ(HeapUsed(), 0);

    // The first occupant that refuses ends the order.
    driver.GetTaskList()->SetAcceptsAnyTask(true);
    passenger.GetTaskList()->SetAcceptsAnyTask(false);
    cSeatPed& behind = Seat(car, 2);
    EXPECT_FALSE(handle.OrderOccupantsOut(true, false));
    EXPECT_NE(Pending<cExitCar>(*driver.GetTaskList(), cTaskManager::kPrimarySlot), nullptr)
        << "the driver before it keeps its task";
    EXPECT_FALSE(behind.GetTaskList()->HasAnyTask()) << "nobody after it is asked";
    driver.GetTaskList()->AbortAll();
    // With the driver's exit aborted the heap is back at its start level, so the exit refused by
    // the passenger was freed as well.
    EXPECT_EQ(HeapUsed(), 0);
}

// Room for the harness but none for its drive task: the harness goes back
// as well, and the command answers false.
TEST_F(VehicleTaskCommandsTest, HarnessWithoutRoomForItsDriveTaskGoesBackToTheHeap) {
    cTaskVehicle& car = MakeVehicle();
    cSeatPed& driver = Seat(car, 0);
    cSeatPed& targetPed = MakePed();
    const Vehicle handle(&car);
    const Entity target(&targetPed);
    // Nothing of the world is to be removed to make room.
    const cAITaskPool::RemovalHandler removal = AITaskPool().GetRemovalHandler();
    // With no handler a full pool simply makes new return null, which the filling loop needs in
    // order to end.
    AITaskPool().SetRemovalHandler(nullptr);
    std::vector<cTargetHarness*> filler;
    while (auto* block = new cTargetHarness) filler.push_back(block);
    ASSERT_FALSE(filler.empty());
    // Opens one hole of exactly a harness's size at the last block taken.
    delete filler.back();
    filler.pop_back();
    // Exactly one harness fits, and nothing beside it.
    auto* probe = new cTargetHarness;
    ASSERT_NE(probe, nullptr);
    // Tried while the probe fills the hole, this shows that no room is left for even the drive
    // task; without that the commands below could succeed.
    iAITask* extra = new cGotoTargetInVehicleStraightLine(nullptr, kCommon);
    EXPECT_EQ(extra, nullptr);
    // Deleting null does nothing; the line matters when the expectation above fails and the task
    // was built after all.
    delete extra;
    delete probe;

    // The level with the hole open. The calls below must return to it, whereas a harness left
    // behind would raise it.
    const int32_t full = HeapUsed();
    for (const bool road : {false, true}) {
        SCOPED_TRACE(road ? "on the roads" : "straight");
        // Both commands build the plain harness, which is what the hole was made for. It fits, its
        // drive task does not, and the hole has to be free again for the next call to take the
        // same path.
        EXPECT_FALSE(handle.DriveToPosition(kPoint, false, road, 0, kSpeed, kValue));
        EXPECT_FALSE(handle.DriveToEntity(target, false, road, 0, kSpeed, kValue));
        EXPECT_EQ(HeapUsed(), full);
    }
    EXPECT_FALSE(driver.GetTaskList()->HasAnyTask());
    for (cTargetHarness* block : filler) delete block;
    // The pool is shared beyond this test, so the handler goes back once the filler blocks are
    // freed.
    AITaskPool().SetRemovalHandler(removal);
}

TEST_F(VehicleTaskCommandsTest, EmptyHandleOrOneOnAPedBuildsNothing) {
    cSeatPed& ped = MakePed();
    const Entity target(&ped);
    const Vehicle empty;
    // A filled handle on an entity of the wrong kind: the commands must check the type and not
    // just whether something is there.
    const Vehicle onPed(&ped);
    for (const Vehicle* handle : {&empty, &onPed}) {
        SCOPED_TRACE(handle == &empty ? "empty handle" : "a ped's handle");
        for (const sDriveCase& c : DriveCases()) {
            SCOPED_TRACE(c.name);
            EXPECT_FALSE(c.drive(*handle, target, false, false));
            EXPECT_FALSE(c.drive(*handle, target, true, true));
        }
        EXPECT_FALSE(handle->DriveWander(true, 0, Fixed(1)));
        EXPECT_FALSE(handle->DriveWander(false, 0, 0));
        EXPECT_FALSE(handle->FleeFromEntity(target, 0));
        EXPECT_FALSE(handle->BringToStop(false));
        EXPECT_FALSE(handle->BringToStop(true));
        EXPECT_FALSE(handle->Reverse(cDirectVehicleControl::kModeReverse, 30));
        EXPECT_FALSE(handle->SetDriverIdle());
        EXPECT_FALSE(handle->RestoreDefaultTask());
        EXPECT_FALSE(handle->Hover(20, 90));
        EXPECT_FALSE(handle->TakePhotos());
        // False here, although a car with nobody to order out answers true: the result separates
        // having no vehicle from having nothing to do.
        EXPECT_FALSE(handle->OrderOccupantsOut(true, true));
    }
    EXPECT_EQ(HeapUsed(), 0);
    EXPECT_FALSE(ped.GetTaskList()->HasAnyTask());
}

}  // namespace
