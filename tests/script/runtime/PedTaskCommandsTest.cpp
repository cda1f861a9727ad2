// The ped commands that give tasks: the task each builds with its control
// word and arguments, the layer it goes to, the seat choice of entering a
// vehicle, the drive-by rule, and that a handle without a ped, a refused
// task or a task heap without room leaves nothing behind.

#include "script/runtime/PedHandle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/ai/AIDriveBy.h"
#include "engine/ai/AITaskPool.h"
#include "engine/ai/Animation.h"
#include "engine/ai/Crouch.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/FindCover.h"
#include "engine/ai/FleeOnFoot.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/Kill.h"
#include "engine/ai/LookAround.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/PaparazziTask.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderPath.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/CoverLine.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/peds/PedWorldTestSupport.h"

namespace {

// Base control word that the expectations below start from: 0x41B has bits 0, 1, 3, 4 and 10 set.
// A command's own flags are OR-ed on top, so flag 1 << 29 gives 0x2000041B, while flags 1 << 3 and
// 1 << 4 leave the word as it is because those bits are in it already.
constexpr uint32_t kControl = 0x41B;
// The three task layers of a ped, short names for the manager's slots. A command has to land in
// the right one, so many tests look at the slot they expect filled and also at the ones that must
// stay empty.
constexpr int32_t kPrimary = cTaskManager::kPrimarySlot;
constexpr int32_t kSecondary = cTaskManager::kSecondarySlot;
constexpr int32_t kOverride = cTaskManager::kOverrideSlot;

// Smallest ped the tests can create: drawing does nothing, and it can live on the stack. Handles
// and tasks refer to it by address, which is why many tests put their handles in an inner block
// that ends before the ped and its car are taken apart.
class cScriptPed : public cPed {
public:
    // The default position is the world origin, which lies in the sector the Wander tests fill
    // with a node. Passing alive as false skips SetAlive() and gives the dead ped that AbortTasks
    // must refuse.
    explicit cScriptPed(const sFixedVector& at = {}, bool alive = true) : cPed(0, 0) {
        if (alive) SetAlive();
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
    // Dereferences the ped's task list without a check, so it is for peds whose list exists. Tests
    // use it to work on the holder directly, past the script handle: to abort, to plant a task, or
    // to make it refuse tasks.
    cTaskManager& Tasks() { return *GetTaskList(); }
};

// Left in the world when the last hold of its riders goes.
class cScriptCar : public cWheeledVehicle {
public:
    // Seats count from 0, the driver's, so the default of four gives seats 0 to 3 and makes 4 the
    // first one out of range. Tests pass 2 where they want a car that is quickly full.
    explicit cScriptCar(int32_t seats = 4) : cWheeledVehicle(4, 0, 45) {
        SetAlive();
        SetWorldOwned(true);
        Seats().SetCount(seats);
    }
    void Render(const cBaseCam&) override {}
};

// Fixture for the command tests. The helpers read a ped's task slots right after a command, with
// no game update in between, so what they see is the task as the command built it.
class PedTaskCommandsTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        // Groups come from this pool, and the drive-by test creates one to show that a grouped ped
        // is treated differently.
        CreateCollectivePool();
    }

    // Seats a ped at once, without an entry task. Occupy() enters the ped in the car's seat table
    // and WarpIntoSeat() puts the ped itself there; both sides have to agree, since commands ask
    // the ped for its vehicle and the car for its free seats.
    static void SitIn(cVehicle& car, cPed& ped, int32_t seat) {
        car.Seats().Occupy(&ped, seat);
        car.WarpIntoSeat(ped, seat, 0);
    }
    // Undoes SitIn() from both sides: the car forgets its occupants, then the listed peds forget
    // the car. Call it while car and peds are still alive, and name each ped that was seated,
    // because ReleaseAll() is not relied on to clear the ped's own vehicle.
    static void Unseat(cVehicle& car, std::initializer_list<cPed*> peds) {
        car.Seats().ReleaseAll();
        for (cPed* ped : peds) ped->SetVehicle(nullptr, false);
    }

    // A pending root wins over the running one. A task just given is pending until the manager
    // next runs, so after two commands in a row this returns the second one's task. Null means the
    // slot has neither.
    static const iAITask* Root(const cPed& ped, int32_t slot) {
        const cTaskManager& tasks = *ped.GetActiveTaskList();
        const iAITask* pending = tasks.PendingRoot(slot);
        return pending != nullptr ? pending : tasks.RunningRoot(slot);
    }
    // The first task of the class in the slot's chain, whatever the holder
    // wrapped round it.
    template <typename T>
    static const T* Find(const cPed& ped, int32_t slot) {
        // Goes from the root down through SubTask() and returns the outermost match. For a walk,
        // the root is a harness and the straight-line walk hangs below it, so both can be found
        // from the same slot. Null if no task in the chain has the class.
        for (const iAITask* task = Root(ped, slot); task != nullptr; task = task->SubTask()) {
            if (const auto* found = dynamic_cast<const T*>(task)) return found;
        }
        return nullptr;
    }
    static bool SlotEmpty(const cPed& ped, int32_t slot) { return Root(ped, slot) == nullptr; }

    // Bytes in use in the shared task heap. Tests read it before and after a command: equal values
    // mean that whatever the command allocated was given back, which an empty slot alone would not
    // show.
    static int32_t UsedTaskBytes() { return AITaskPool().UsedBytes(); }
};

// --- entering and attacking vehicles ---

TEST_F(PedTaskCommandsTest, EnteringTheOccupiedOwnSeatBuildsNothing) {
    cScriptCar car;
    cScriptPed ped;
    SitIn(car, ped, 1);
    {
        // The handles sit in their own block so that they let go of ped and car before Unseat()
        // and the destructors run.
        const Ped handle(&ped);
        const Vehicle vehicle(&car);
        const int32_t used = UsedTaskBytes();
        // The ped is in seat 1 already, so asking for 1 is met at once. The choosing values -1 and
        // -2 are also satisfied by the seat it has: all three answer true, yet no entry task
        // appears and the heap does not grow.
        for (const int32_t seat : {1, -1, -2}) {
            SCOPED_TRACE(seat);
            EXPECT_TRUE(handle.EnterVehicle(vehicle, seat, false, false, 0, 0));
            EXPECT_EQ(UsedTaskBytes(), used) << "no task was built";
            EXPECT_EQ(Find<cNewGetInVehicle>(ped, kPrimary), nullptr);
        }
        // Another seat of the same vehicle is an entry of its own.
        ASSERT_TRUE(handle.EnterVehicle(vehicle, 2, false, false, 0, 0));
        const auto* entry = Find<cNewGetInVehicle>(ped, kPrimary);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Seat(), 2);
    }
    Unseat(car, {&ped});
}

// Runs the seat choice as a table, with a new car, new riders and a new ped for each row so that
// no seat or task carries over. The expected seat is read back from the entry task that the
// command built.
TEST_F(PedTaskCommandsTest, EnterVehicleChoosesTheSeatForMinusOneAndMinusTwo) {
    struct sCase {
        const char* name;
        int32_t seatCount;
        std::vector<int32_t> taken;
        int32_t seat;
        int32_t expected;  // cSeats::kNoSeat: refused
    };
    // With two seats and the driver's taken, -1 falls through from seat 0 to seat 1. With seats 0
    // and 1 taken, -2 gives seat 2 in a car of four but finds nothing in a car of two, and the
    // command is refused. An explicit number skips the search, so seat 2 is accepted although
    // somebody sits there.
    const std::vector<sCase> cases = {
        {"driver first takes a free driver's seat", 4, {}, -1, 0},
        {"driver first with the driver there takes a passenger seat", 2, {0}, -1, 1},
        {"any seat takes the first free one", 4, {0, 1}, -2, 2},
        {"any seat with none free", 2, {0, 1}, -2, cSeats::kNoSeat},
        {"a seat asked for is taken as it is, occupied or not", 4, {2}, 2, 2},
        {"the driver's seat asked for", 4, {}, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cScriptCar car(c.seatCount);
        // Riders are held by pointer so that their addresses stay put while the vector grows; the
        // car's seats refer to them.
        std::vector<std::unique_ptr<cScriptPed>> riders;
        for (const int32_t seat : c.taken) {
            riders.push_back(std::make_unique<cScriptPed>());
            SitIn(car, *riders.back(), seat);
        }
        cScriptPed ped;
        {
            const Ped handle(&ped);
            const int32_t used = UsedTaskBytes();
            const bool taken = handle.EnterVehicle(Vehicle(&car), c.seat, false, false, 0, 0);
            const auto* entry = Find<cNewGetInVehicle>(ped, kPrimary);
            if (c.expected == cSeats::kNoSeat) {
                EXPECT_FALSE(taken);
                EXPECT_EQ(entry, nullptr);
                // A refused choice must cost nothing: the answer is false, no entry is in the slot
                // and the heap is at its earlier level.
                EXPECT_EQ(UsedTaskBytes(), used);
            } else {
                EXPECT_TRUE(taken);
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->Seat(), c.expected);
                EXPECT_EQ(entry->Vehicle(), &car);
            }
            // The entry task points at the car, so it is dropped before the car's seats are
            // emptied and both objects are destroyed.
            ped.Tasks().AbortAll();
        }
        car.Seats().ReleaseAll();
        for (auto& rider : riders) rider->SetVehicle(nullptr, false);
    }
}

// Follows the options of an entry into the task. Force becomes bit 29 and run bit 30 of the
// control word, so both together give 0x6000041B. The last two arguments do not touch the word;
// they arrive as separate settings of the task.
TEST_F(PedTaskCommandsTest, EnterVehicleCarriesTheControlWordAndItsOptions) {
    cScriptCar car;
    cScriptPed ped;
    const Ped handle(&ped);
    const Vehicle vehicle(&car);
    // (force, run, control word)
    const std::vector<std::tuple<bool, bool, uint32_t>> cases = {
        {false, false, kControl},
        {true, false, kControl | 1u << 29},
        {false, true, kControl | 1u << 30},
        {true, true, kControl | 3u << 29},
    };
    for (const auto& [force, run, control] : cases) {
        // Repeats the command on the same ped without clearing the slot; the newer entry is the
        // one found, so the pointer is fetched again in each round.
        ASSERT_TRUE(handle.EnterVehicle(vehicle, 1, force, run, 1, 0));
        const auto* entry = Find<cNewGetInVehicle>(ped, kPrimary);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Options(), control);
    }
    // Door check 0 and ignored occupant 1 differ on purpose: if the two arguments were swapped on
    // the way, both expectations below would fail.
    ASSERT_TRUE(handle.EnterVehicle(vehicle, 1, false, false, 0, 1));
    const auto* entry = Find<cNewGetInVehicle>(ped, kPrimary);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->ChecksDoor(), 0);
    EXPECT_EQ(entry->IgnoresOccupant(), 1);
    EXPECT_EQ(entry->ApproachesOnly(), 0);
    EXPECT_EQ(entry->PlayerVehicleOnly(), 0);
}

// The car has seats 0 to 3, so 4 is just past the end and -3 just below the two choosing values.
// Entry and attack both refuse them before anything reaches the heap or the slot.
TEST_F(PedTaskCommandsTest, SeatsOutsideTheirRangeChangeNothing) {
    cScriptCar car;
    cScriptPed ped;
    cScriptPed driver;
    SitIn(car, driver, 0);
    {
        const Ped handle(&ped);
        const Ped other(&driver);
        const Vehicle vehicle(&car);
        const int32_t used = UsedTaskBytes();
        for (const int32_t seat : {4, 5, -3, 100, -100}) {
            SCOPED_TRACE(seat);
            EXPECT_FALSE(handle.EnterVehicle(vehicle, seat, false, false, 0, 0));
            EXPECT_FALSE(handle.AttackVehicle(vehicle, seat, 0));
        }
        // -1 and -2 choose a seat only for an entry.
        EXPECT_FALSE(handle.AttackVehicle(vehicle, -1, 0));
        EXPECT_FALSE(handle.AttackVehicle(vehicle, -2, 0));
        EXPECT_EQ(UsedTaskBytes(), used);
        EXPECT_TRUE(SlotEmpty(ped, kPrimary));
        // The seat for this command comes from the other ped's vehicle. A ped on foot has none, so
        // the seated driver gets no task.
        EXPECT_FALSE(other.AttackVehicleOfPed(handle, 0)) << "the other ped is on foot";
        EXPECT_TRUE(SlotEmpty(driver, kPrimary));
    }
    Unseat(car, {&driver});
}

// An attack on a vehicle is the same task class as an entry, with other settings: door check and
// ignored occupant are fixed at 1, and the command's last argument decides whether the ped only
// walks up. The expectations run through both values of it, 1 and then 0.
TEST_F(PedTaskCommandsTest, AttackVehicleWalksUpWithDoorCheckAndOccupantIgnored) {
    cScriptCar car;
    cScriptPed victim;
    SitIn(car, victim, 2);
    cScriptPed ped;
    {
        const Ped handle(&ped);
        ASSERT_TRUE(handle.AttackVehicle(Vehicle(&car), 3, 1));
        const auto* entry = Find<cNewGetInVehicle>(ped, kPrimary);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Seat(), 3);
        EXPECT_EQ(entry->Options(), kControl);
        EXPECT_EQ(entry->ChecksDoor(), 1);
        EXPECT_EQ(entry->IgnoresOccupant(), 1);
        EXPECT_EQ(entry->ApproachesOnly(), 1);
        EXPECT_EQ(entry->PlayerVehicleOnly(), 0);

        // Vehicle and seat are both taken from the victim, here the car and seat 2. The entry is
        // looked up again afterwards, since the pointer from the first attack belongs to a task
        // that this one replaced.
        ASSERT_TRUE(handle.AttackVehicleOfPed(Ped(&victim), 0));
        entry = Find<cNewGetInVehicle>(ped, kPrimary);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Vehicle(), &car);
        EXPECT_EQ(entry->Seat(), 2) << "the other ped's seat";
        EXPECT_EQ(entry->ApproachesOnly(), 0);
    }
    Unseat(car, {&victim});
}

TEST_F(PedTaskCommandsTest, ExitVehicleOnlyFromAVehicle) {
    cScriptCar car;
    cScriptPed ped;
    {
        const Ped handle(&ped);
        EXPECT_FALSE(handle.ExitVehicle(false, false, 0)) << "on foot";
        EXPECT_TRUE(SlotEmpty(ped, kPrimary));
        SitIn(car, ped, 1);
        // (delay, fast, option, control word)
        const std::vector<std::tuple<bool, bool, int32_t, uint32_t>> cases = {
            {false, false, 0, kControl}, {true, false, 1, kControl}, {false, true, 0, 27u}};
        // A fast exit is expressed by leaving bit 10 out of the word: 0x41B less 0x400 is 0x1B, or
        // 27. Delay and door handling travel as settings of the task and leave the word alone. The
        // ped stays in seat 1 across the rows because no task is run here.
        for (const auto& [delay, fast, option, control] : cases) {
            ASSERT_TRUE(handle.ExitVehicle(delay, fast, option));
            const auto* exit = Find<cExitCar>(ped, kPrimary);
            ASSERT_NE(exit, nullptr);
            EXPECT_EQ(exit->Vehicle(), &car);
            // The task learns its ped when it runs; what it takes from the
            // ped at once is the seat it leaves.
            EXPECT_EQ(exit->Seat(), 1u);
            EXPECT_EQ(exit->Delays(), delay);
            EXPECT_EQ(exit->OperatesDoors(), option != 0);
            EXPECT_EQ(exit->Options(), control);
        }
    }
    Unseat(car, {&ped});
}

// --- drive-by ---

TEST_F(PedTaskCommandsTest, SetDriveByStoresTheFlagAndGivesTheTaskByTheRule) {
    // A drive-by task is given when the command switches it on, the ped sits in a vehicle and is
    // in no group, and it is a passenger or a driver with leave to shoot. The rows break one
    // condition at a time. The permission flag is separate from this and follows the on argument
    // in each row.
    enum class eSeat { kOnFoot, kDriver, kPassenger, kPassengerOfReservedDriver };
    struct sCase {
        const char* name;
        eSeat seat;
        bool on;
        bool allowDriver;
        bool inGroup;
        bool given;
    };
    const std::vector<sCase> cases = {
        {"on foot", eSeat::kOnFoot, true, false, false, false},
        {"passenger", eSeat::kPassenger, true, false, false, true},
        {"passenger, off", eSeat::kPassenger, false, false, false, false},
        {"driver", eSeat::kDriver, true, false, false, false},
        {"driver allowed", eSeat::kDriver, true, true, false, true},
        {"driver allowed, off", eSeat::kDriver, false, true, false, false},
        {"reserved driver, on", eSeat::kPassengerOfReservedDriver, true, false, false, true},
        {"reserved driver, off", eSeat::kPassengerOfReservedDriver, false, false, false, false},
        {"in a group", eSeat::kPassenger, true, false, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cScriptCar car;
        cScriptPed ped;
        // Bit 0 stands for seat 0, so the driver's seat is reserved without a ped in it while the
        // tested ped sits in seat 1.
        if (c.seat == eSeat::kPassengerOfReservedDriver) car.Seats().SetVirtualSeats(0b0001);
        if (c.seat != eSeat::kOnFoot) SitIn(car, ped, c.seat == eSeat::kDriver ? 0 : 1);
        // Starts the flag at the opposite of what the command will ask for, so the check below can
        // pass only if SetDriveBy() wrote it.
        ped.SetDriveByAllowed(!c.on);
        std::unique_ptr<cCollective> group;
        if (c.inGroup) {
            group.reset(new cCollective);
            ASSERT_NE(group, nullptr);
            ASSERT_TRUE(group->AddMember(ped));
        }
        {
            const Ped handle(&ped);
            // The answer tells whether a task was given, not whether the flag changed. A passenger
            // switched off gets false here, although the flag has been cleared as asked.
            EXPECT_EQ(handle.SetDriveBy(c.on, c.allowDriver), c.given);
            EXPECT_EQ((ped.PedFlags() & cPed::kFlagDriveByAllowed) != 0, c.on) << "the flag is stored whatever follows";
            EXPECT_EQ(Find<cAIDriveBy>(ped, kPrimary) != nullptr, c.given);
            if (const auto* driveBy = Find<cAIDriveBy>(ped, kPrimary)) {
                EXPECT_EQ(driveBy->Options(), kControl);
            }
            ped.Tasks().AbortAll();
        }
        // The group goes first, while its member is still alive and seated, and only then are car
        // and ped separated.
        group.reset();
        Unseat(car, {&ped});
    }
}

// --- walking, attacking, fleeing ---

TEST_F(PedTaskCommandsTest, WalksAreHarnessesOwningTheTargetOfTheirStraightLineWalk) {
    cScriptPed ped;
    cScriptPed leader({Units(3.0), Units(4.0), 0});
    const Ped handle(&ped);
    const Entity target(&leader);
    // Fetches the harness in the primary slot and the walk directly below it. The walk is null
    // when there is no harness or when another task hangs there, so a single check of go covers
    // both before either is used.
    const auto walk = [&]() -> std::pair<const cTargetHarness*, const cGotoTargetOnFootStraightLine*> {
        const auto* harness = Find<cTargetHarness>(ped, kPrimary);
        const auto* go = harness ? dynamic_cast<const cGotoTargetOnFootStraightLine*>(harness->SubTask()) : nullptr;
        return {harness, go};
    };

    // The flag belongs to the walk: its word becomes 0x2000041B while the harness around it keeps
    // the plain 0x41B.
    ASSERT_TRUE(handle.GoToOnFoot({Units(1.0), Units(2.0), Units(0.5)}, 1u << 29));
    auto [harness, go] = walk();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(harness->Options(), kControl);
    EXPECT_EQ(go->Options(), kControl | 1u << 29);
    // The walk does not copy its target but points at the one inside the harness. The harness
    // therefore has to outlive the walk, and a change to its target is a change to where the walk
    // goes.
    EXPECT_EQ(go->GetMoveTarget(), &harness->Target());
    EXPECT_EQ(harness->Target().Kind(), sAITarget::kFlagPosition | sAITarget::kFlagZ);
    EXPECT_EQ(harness->Target().GetPosition().y, Units(2.0));

    ASSERT_TRUE(handle.GoToEntity(target, 0));
    std::tie(harness, go) = walk();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(harness->Target().entity.Get<cEntity>(), &leader);
    EXPECT_EQ(go->Options(), kControl);

    // The harness keeps bit 31 alone of the flags; the walk takes them all.
    const uint32_t flags = 1u << 31 | 1u << 30 | 1u << 4;
    ASSERT_TRUE(handle.GoToEntityOffset(target, {Units(1.0), 0, 0}, flags));
    std::tie(harness, go) = walk();
    ASSERT_NE(go, nullptr);
    // With flags 0xC0000010 the harness ends at 0x8000041B and the walk at 0xC000041B; bit 4 is in
    // the base word already and adds nothing to either.
    EXPECT_EQ(harness->Options(), kControl | 1u << 31);
    EXPECT_EQ(go->Options(), kControl | flags);
    EXPECT_EQ(harness->Target().entity.Get<cEntity>(), &leader);
    EXPECT_EQ(static_cast<int32_t>(harness->Target().a), Units(1.0)) << "the offset along the entity's side";
}

// Covers the commands aimed at another ped. A plain kill is a single task, a kill from a position
// carries a harnessed walk as its subtask, and fleeing is again a single task with its own
// distance.
TEST_F(PedTaskCommandsTest, KillFleeAndTheAimedWalk) {
    cScriptPed ped;
    cScriptPed enemy({Units(10.0), 0, 0});
    const Ped handle(&ped);
    const Entity target(&enemy);

    ASSERT_TRUE(handle.KillTarget(target, 1u << 20));
    const auto* kill = Find<cKill>(ped, kPrimary);
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->Target().entity.Get<cEntity>(), &enemy);
    EXPECT_EQ(kill->Options(), kControl | 1u << 20);
    EXPECT_EQ(kill->SubTask(), nullptr);

    ASSERT_TRUE(handle.KillTargetFromPosition(target, {Units(2.0), Units(3.0), 0}, 0));
    kill = Find<cKill>(ped, kPrimary);
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->Target().entity.Get<cEntity>(), &enemy);
    // 0xC00000 is bits 22 and 23. The command sets them itself, for the caller passed 0 as flags.
    EXPECT_EQ(kill->Options(), kControl | 0xC00000u) << "no bumps, no detours";
    const auto* harness = dynamic_cast<const cTargetHarness*>(kill->SubTask());
    ASSERT_NE(harness, nullptr);
    EXPECT_EQ(harness->Target().GetPosition().x, Units(2.0));
    const auto* go = dynamic_cast<const cGotoTargetOnFootStraightLine*>(harness->SubTask());
    ASSERT_NE(go, nullptr);
    // The approach walk takes the word of its kill task and adds bit 29: 0x41B, 0xC00000 and
    // 0x20000000 together make 0x20C0041B.
    EXPECT_EQ(go->Options(), 0x20C0041Bu);
    EXPECT_EQ(go->GetMoveTarget(), &harness->Target());

    ASSERT_TRUE(handle.FleeFrom(target, 1u << 30));
    const auto* flee = Find<cFleeOnFoot>(ped, kPrimary);
    ASSERT_NE(flee, nullptr);
    EXPECT_EQ(flee->Threat().entity.Get<cEntity>(), &enemy);
    // Distances are fixed point with 4096 to the unit: 100,000 times 4096 is 409,600,000, which
    // still fits a signed 32-bit value.
    EXPECT_EQ(flee->SafeDistance(), 409600000) << "100,000 units";
    EXPECT_EQ(flee->Options(), kControl | 1u << 30);
}

TEST_F(PedTaskCommandsTest, WanderNeedsTheSectorWithItsNodesAndPoliceCruise) {
    cScriptPed ped;
    cScriptPed officer;
    // The ped's type alone selects the task: the same Wander() call gives a civilian the path walk
    // and an officer the patrol task with a path walk below it.
    officer.SetPedType(cPed::kPoliceType);
    const Ped handle(&ped);
    const Ped police(&officer);
    EXPECT_FALSE(handle.Wander(0)) << "the sector holds no navigation nodes";
    EXPECT_TRUE(SlotEmpty(ped, kPrimary));

    sSector* sector = SectorGrid().Sector(WorldToSector(0, 0));
    ASSERT_NE(sector, nullptr);
    // One blank node with a count of 1 turns the refusal above into a success, so the command
    // looks at whether the sector has nodes and not at what they hold. The sector owns the array.
    sector->nodeEntries = std::make_unique<sAINode[]>(1);
    sector->nodeEntryCount = 1;
    ASSERT_TRUE(handle.Wander(1u << 29));
    const auto* path = Find<cWanderPath>(ped, kPrimary);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->PreviousX(), ped.GetPosition().x) << "it starts from where the ped stands";
    EXPECT_EQ(path->PreviousY(), ped.GetPosition().y);
    EXPECT_EQ(path->MayChat(), 1);
    EXPECT_EQ(path->Options(), kControl | 1u << 29);

    ASSERT_TRUE(police.Wander(0));
    const auto* patrol = Find<cEnforcerWanderRoads>(officer, kPrimary);
    ASSERT_NE(patrol, nullptr);
    EXPECT_NE(dynamic_cast<const cWanderPath*>(patrol->SubTask()), nullptr) << "the officer walks his beat";
    EXPECT_EQ(patrol->OrderOut(), 1);
    EXPECT_EQ(patrol->Options(), kControl);

    officer.SetPosition({Units(-100000.0), 0, 0});
    // Clears the patrol from the successful call. Otherwise the slot would still be filled and
    // could not show that the second call gave nothing.
    officer.Tasks().AbortAll();
    EXPECT_FALSE(police.Wander(0)) << "off the sector grid";
    EXPECT_TRUE(SlotEmpty(officer, kPrimary));
}

TEST_F(PedTaskCommandsTest, TakeCoverWithoutCoverBuildsNothing) {
    cScriptPed ped;
    cScriptPed enemy({Units(10.0), 0, 0});
    const Ped handle(&ped);
    const int32_t used = UsedTaskBytes();
    // With no cover in the world the answer is false for the modes used by scripts and for 7
    // alike, with or without the extra entity, and the heap stays level.
    for (const int32_t mode : {0, 1, 2, 7}) {
        EXPECT_FALSE(handle.TakeCover(Entity(&enemy), 0, mode, Entity()));
        EXPECT_FALSE(handle.TakeCover(Entity(&enemy), 0, mode, Entity(&enemy)));
    }
    EXPECT_EQ(UsedTaskBytes(), used);
    EXPECT_TRUE(SlotEmpty(ped, kPrimary));
}

// A wall between the ped and its enemy, eight units to the ped's north: too
// far for the short search, so only the scripts' long one finds it.
TEST_F(PedTaskCommandsTest, TakeCoverSearchesFarAndHarnessesALongRangeCoverTask) {
    // This test alone needs dynamic nodes. The slots are shared, so they are reset here and again
    // at the end; an entry left behind would name a wall that no longer exists.
    CreateDynamicNodesPool();
    ResetNodeSlots(DynamicNodeSlots());
    cScriptPed ped;
    cScriptPed enemy({Units(10.0), Units(8.0), 0});
    auto* wall = new cTestEntity(30);
    wall->SetAlive();
    cDynamicNodes* group = cDynamicNodes::Create(DynamicNodeSlots());
    ASSERT_NE(group, nullptr);
    // Ties the cover to the wall by making it the owner of the group's first slot, the same slot
    // that receives the cover node below.
    DynamicNodeSlots().slots[group->FirstSlot()].owner.Assign(wall);
    sCoverLine line{};
    const sFixedVector north{0, Units(1.0), 0};
    // The line runs along x = 4.5 from y = 7 to y = 20, between the ped at x = 0 and the enemy at
    // x = 10. Its nearest end is about 8.3 units from the ped: the root of 4.5 squared plus 7
    // squared.
    PrepareCoverLine(line, north, north, north, {Units(4.5), Units(7.0), 0}, {Units(4.5), Units(20.0), 0}, 0,
                     false, 0);
    const sCoverSide side = MakeCoverSide(line, Units(40.0), {Units(1.0), 0, 0});
    ASSERT_EQ(side.normal.x, -Units(1.0)) << "facing the ped";
    ASSERT_TRUE(SetCoverNode(group->FirstSlot(), side, side));
    sAITarget threat;
    threat.SetEntity(&enemy);
    // Confirms the setup first: the short search must miss this wall, or the success below would
    // say nothing about the long one.
    EXPECT_FALSE(cFindCover::HasCoverNear(threat, ped, nullptr, cFindCover::kModeNormal, false));
    threat.Clear();

    const Ped handle(&ped);
    ASSERT_TRUE(handle.TakeCover(Entity(&enemy), 1u << 20 | 1u << 19, 1, Entity()));
    const auto* cover = Find<cFindCover>(ped, kPrimary);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->IsLongRange());
    EXPECT_EQ(cover->Mode(), cFindCover::kModeFacing);
    // Of the two flags passed, bit 19 reaches the cover task and bit 20 does not, which makes the
    // word 0x8041B.
    EXPECT_EQ(cover->Options(), kControl | 1u << 19);
    ASSERT_NE(Find<cTargetHarness>(ped, kPrimary), nullptr);
    EXPECT_EQ(cover->Threat(), &Find<cTargetHarness>(ped, kPrimary)->Target());
    // Taken apart from the user down: first the task that found the cover, then the node group,
    // and the wall that owns its slot last.
    ped.GetTaskList()->AbortAll();
    delete group;
    delete wall;
    ResetNodeSlots(DynamicNodeSlots());
}

// --- standing, animations, dives ---

TEST_F(PedTaskCommandsTest, PhotosAndAnimationsGoToTheOverrideLayer) {
    cScriptPed ped;
    const Ped handle(&ped);
    ASSERT_TRUE(handle.TakePhotos());
    const auto* photos = dynamic_cast<const cPaparazziTask*>(Root(ped, kOverride));
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(photos->ShotsWanted(), 1);
    EXPECT_FALSE(photos->IsForVehicle());

    // Takes the override layer over from the photo task. Uneven numbers show the order: the
    // arguments 12, 34 arrive as 34 on the first channel and 12 on the second.
    ASSERT_TRUE(handle.PlayAnimation(12, 34, 0));
    const auto* animation = dynamic_cast<const cOneShotAnimationTask*>(Root(ped, kOverride));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->AnimA(), 34) << "the second animation plays on the first channel";
    EXPECT_EQ(animation->AnimB(), 12);
    EXPECT_EQ(animation->Options(), kControl);
    EXPECT_TRUE(SlotEmpty(ped, kPrimary));
    EXPECT_TRUE(SlotEmpty(ped, kSecondary));
}

TEST_F(PedTaskCommandsTest, AnAnimationPlaysUnderARunningAppTaskInsteadOfPreemptingIt) {
    cScriptPed ped;
    const Ped handle(&ped);
    auto* game = new cGenericPlayerMiniGameTask(60);
    // The manager owns the task from here on, so the test never deletes it. It stands in the
    // primary slot, and PlayAnimation() has to notice it there before choosing a layer.
    ASSERT_TRUE(ped.Tasks().SetTask(game, kPrimary, true));
    ASSERT_EQ(Root(ped, kPrimary), game);
    ASSERT_TRUE(handle.PlayAnimation(12, 34, 0));
    EXPECT_TRUE(SlotEmpty(ped, kOverride)) << "the app keeps its screen";
    // The animation is looked for among the queued subtasks, since no update has run that could
    // have started it.
    const auto* animation = dynamic_cast<const cOneShotAnimationTask*>(game->QueuedSubTask());
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->AnimA(), 34);
}

TEST_F(PedTaskCommandsTest, IdlesStandStillAndCrouch) {
    cScriptPed ped;
    ped.SetHeading(16384);
    const int16_t heading = static_cast<int16_t>(ped.GetHeading());
    const Ped handle(&ped);
    // Looks the idle up anew at each use, because the commands below keep replacing it.
    const auto idle = [&] { return Find<cIdle>(ped, kPrimary); };

    // A gait other than 0 makes a stop visible: it survives the first SetIdle() and is set to 0 by
    // the second, which asks to stop now.
    ped.SetSpeedIndex(2);
    ASSERT_TRUE(handle.SetIdle(1u << 4, false));
    ASSERT_NE(idle(), nullptr);
    EXPECT_EQ(idle()->Options(), kControl | 1u << 4);
    EXPECT_EQ(idle()->Kind(), cIdle::kStandOnly);
    EXPECT_EQ(ped.GetSpeedIndex(), 2) << "the gait stays without stop now";
    ASSERT_TRUE(handle.SetIdle(0, true));
    EXPECT_EQ(ped.GetSpeedIndex(), 0);

    ASSERT_TRUE(handle.IdleFor(3, 90));
    ASSERT_NE(idle(), nullptr);
    EXPECT_EQ(idle()->Kind(), 3u);
    EXPECT_EQ(idle()->Duration(), 90u);

    ASSERT_TRUE(handle.StandStill(true));
    ASSERT_NE(idle(), nullptr);
    EXPECT_EQ(idle()->Kind(), 7u);
    // Standing still again uses the plain idle and leaves the heading free, unlike getting up from
    // a crouch further down, where the same kind of idle holds it.
    ASSERT_TRUE(handle.StandStill(false));
    ASSERT_NE(idle(), nullptr);
    EXPECT_EQ(idle()->Kind(), cIdle::kStandOnly);
    EXPECT_FALSE(idle()->HoldsHeading());

    // Crouching records the heading the ped has at that moment and adds bit 28 to the word.
    // Standing up passes the same heading on to an idle, so the ped does not turn when it rises.
    ASSERT_TRUE(handle.CrouchOrStand(true));
    const auto* crouch = Find<cCrouch>(ped, kPrimary);
    ASSERT_NE(crouch, nullptr);
    EXPECT_EQ(crouch->Heading(), heading);
    EXPECT_EQ(crouch->Options(), kControl | 1u << 28);
    ASSERT_TRUE(handle.CrouchOrStand(false));
    ASSERT_NE(idle(), nullptr);
    EXPECT_TRUE(idle()->HoldsHeading());
    EXPECT_EQ(idle()->Heading(), heading);
    EXPECT_EQ(idle()->Kind(), cIdle::kStandOnly);
}

// One command, two tasks: Dive() looks at whether the ped is in a vehicle and gives the secondary
// layer either the dive action or the roll-out. The test goes through both with the same ped and
// direction.
TEST_F(PedTaskCommandsTest, DiveInAVehicleRollsOutAndOnFootDives) {
    cScriptCar car;
    cScriptPed ped;
    cScriptPed aim({Units(5.0), 0, 0});
    {
        const Ped handle(&ped);
        const sFixedVector right{Units(1.0), 0, 0};

        ASSERT_TRUE(handle.Dive(right, 1u << 3, Entity()));
        const auto* dive = dynamic_cast<const cAnimation*>(Root(ped, kSecondary));
        ASSERT_NE(dive, nullptr) << "on foot the dive action";
        EXPECT_EQ(dive->Kind(), 11);
        EXPECT_EQ(dive->Strength(), 30);
        EXPECT_EQ(Find<cRollOutOfVehicle>(ped, kSecondary), nullptr);

        SitIn(car, ped, 1);
        // Removes the dive given on foot, so that the search for one after the next call tests
        // that call alone.
        ped.Tasks().AbortAll();
        ASSERT_TRUE(handle.Dive(right, 1u << 3, Entity(&aim)));
        const auto* roll = dynamic_cast<const cRollOutOfVehicle*>(Root(ped, kSecondary));
        ASSERT_NE(roll, nullptr) << "in a vehicle the roll-out, not the dive";
        EXPECT_EQ(Find<cAnimation>(ped, kSecondary), nullptr);
        EXPECT_EQ(roll->Options(), kControl | 1u << 3);
        EXPECT_EQ(roll->AimEntity(), &aim);
        // A full turn is 65536, so 16384 is a quarter of it. The direction (1, 0) is turned into
        // that heading for the roll-out.
        EXPECT_EQ(roll->Direction(), 16384) << "the heading that faces along x";
        EXPECT_FALSE(roll->IsFast());
        EXPECT_TRUE(SlotEmpty(ped, kPrimary));

        ASSERT_TRUE(handle.Dive(right, 0, Entity()));
        roll = dynamic_cast<const cRollOutOfVehicle*>(Root(ped, kSecondary));
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(roll->AimEntity(), nullptr) << "an empty handle aims at nothing";
    }
    Unseat(car, {&ped});
}

// Bit 30 of the flags selects the layer: clear gives the secondary, set the primary. It is not
// stripped afterwards and shows up in the task's own word as well. The outer arguments are the
// duration and the length of a phase.
TEST_F(PedTaskCommandsTest, LookAroundTakesTheLayerByBit30) {
    cScriptPed ped;
    const Ped handle(&ped);
    ASSERT_TRUE(handle.LookAround(120, 0, 9));
    const auto* look = dynamic_cast<const cLookAround*>(Root(ped, kSecondary));
    ASSERT_NE(look, nullptr) << "bit 30 clear: layer 1";
    EXPECT_TRUE(SlotEmpty(ped, kPrimary));
    EXPECT_EQ(look->Duration(), 120);
    EXPECT_EQ(look->PhaseLength(), 9);
    EXPECT_EQ(look->Options(), kControl);

    // Without this the look from the first half would still fill the secondary layer, and the
    // check that it is empty would fail.
    ped.Tasks().AbortAll();
    ASSERT_TRUE(handle.LookAround(60, 1u << 30, 0));
    look = Find<cLookAround>(ped, kPrimary);
    ASSERT_NE(look, nullptr) << "bit 30 set: layer 0";
    EXPECT_TRUE(SlotEmpty(ped, kSecondary));
    EXPECT_EQ(look->Options(), kControl | 1u << 30);
}

// --- the task holder ---

TEST_F(PedTaskCommandsTest, ClearAbortAndRestoreTheDefaultTask) {
    cScriptPed ped;
    const Ped handle(&ped);
    // Puts one task in each layer: a walk in the primary, a look in the secondary and photos in
    // the override. It returns nothing because the ASSERT macros need a void function.
    const auto fill = [&] {
        ASSERT_TRUE(handle.GoToOnFoot({Units(1.0), 0, 0}, 0));
        ASSERT_TRUE(handle.LookAround(30, 0, 0));
        ASSERT_TRUE(handle.TakePhotos());
    };
    fill();
    // Clearing and aborting differ in what remains. Both empty the three layers, but AbortTasks()
    // then gives the ped its default idle in the primary one.
    EXPECT_TRUE(handle.ClearTasks());
    for (const int32_t slot : {kPrimary, kSecondary, kOverride}) EXPECT_TRUE(SlotEmpty(ped, slot));

    fill();
    EXPECT_TRUE(handle.AbortTasks());
    EXPECT_TRUE(SlotEmpty(ped, kSecondary));
    EXPECT_TRUE(SlotEmpty(ped, kOverride));
    const auto* idle = Find<cIdle>(ped, kPrimary);
    ASSERT_NE(idle, nullptr) << "a held ped on foot stands about";
    EXPECT_EQ(idle->Kind(), 4u);

    ASSERT_TRUE(handle.GoToOnFoot({Units(1.0), 0, 0}, 0));
    EXPECT_TRUE(handle.RestoreDefaultTask());
    EXPECT_NE(Find<cIdle>(ped, kPrimary), nullptr) << "the default replaced the walk";
    EXPECT_EQ(Find<cTargetHarness>(ped, kPrimary), nullptr);

    cScriptPed dead({}, false);
    const Ped body(&dead);
    // A dead ped does accept a task, so the refusal that follows comes from AbortTasks() itself
    // and leaves the look in place.
    ASSERT_TRUE(body.LookAround(30, 0, 0));
    EXPECT_FALSE(body.AbortTasks()) << "a dead ped keeps what it has";
    EXPECT_NE(Root(dead, kSecondary), nullptr);
    EXPECT_TRUE(SlotEmpty(dead, kPrimary));
}

// --- nothing behind ---

// Every task-giving command, on the handle of the ped, with the ped and the
// target it needs.
struct sCommand {
    const char* name;
    // True for commands that need the ped inside the car: leaving it, the drive-by and the
    // roll-out. The tests that want the command to succeed seat the ped first.
    bool seated;
    // Runs the command and passes on its answer. Commands that need no vehicle or target ignore
    // those parameters.
    std::function<bool(const Ped&, const Vehicle&, const Entity&)> call;
};

// The table shared by the tests below. Its commands must succeed with a free car, a target on foot
// and one navigation node. TakeCover() and AttackVehicleOfPed() would be refused in that setting
// for lack of cover and of a seated victim, so they are called separately. The lambdas capture
// point by value because they outlive this function.
std::vector<sCommand> Commands() {
    const sFixedVector point{4096, 8192, 0};
    return {
        {"EnterVehicle", false,
         [](const Ped& p, const Vehicle& v, const Entity&) { return p.EnterVehicle(v, -2, true, true, 1, 1); }},
        {"AttackVehicle", false,
         [](const Ped& p, const Vehicle& v, const Entity&) { return p.AttackVehicle(v, 1, 1); }},
        {"ExitVehicle", true, [](const Ped& p, const Vehicle&, const Entity&) { return p.ExitVehicle(true, true, 1); }},
        {"SetDriveBy", true, [](const Ped& p, const Vehicle&, const Entity&) { return p.SetDriveBy(true, true); }},
        {"GoToOnFoot", false, [point](const Ped& p, const Vehicle&, const Entity&) { return p.GoToOnFoot(point, 0); }},
        {"GoToEntity", false, [](const Ped& p, const Vehicle&, const Entity& e) { return p.GoToEntity(e, 0); }},
        {"GoToEntityOffset", false,
         [point](const Ped& p, const Vehicle&, const Entity& e) { return p.GoToEntityOffset(e, point, 1u << 31); }},
        {"KillTarget", false, [](const Ped& p, const Vehicle&, const Entity& e) { return p.KillTarget(e, 0); }},
        {"KillTargetFromPosition", false,
         [point](const Ped& p, const Vehicle&, const Entity& e) { return p.KillTargetFromPosition(e, point, 0); }},
        {"FleeFrom", false, [](const Ped& p, const Vehicle&, const Entity& e) { return p.FleeFrom(e, 0); }},
        {"Wander", false, [](const Ped& p, const Vehicle&, const Entity&) { return p.Wander(0); }},
        {"TakePhotos", false, [](const Ped& p, const Vehicle&, const Entity&) { return p.TakePhotos(); }},
        {"PlayAnimation", false, [](const Ped& p, const Vehicle&, const Entity&) { return p.PlayAnimation(1, 2, 3); }},
        {"SetIdle", false, [](const Ped& p, const Vehicle&, const Entity&) { return p.SetIdle(0, true); }},
        {"IdleFor", false, [](const Ped& p, const Vehicle&, const Entity&) { return p.IdleFor(2, 60); }},
        {"StandStill", false, [](const Ped& p, const Vehicle&, const Entity&) { return p.StandStill(true); }},
        {"Crouch", false, [](const Ped& p, const Vehicle&, const Entity&) { return p.CrouchOrStand(true); }},
        {"Stand", false, [](const Ped& p, const Vehicle&, const Entity&) { return p.CrouchOrStand(false); }},
        {"Dive on foot", false,
         [point](const Ped& p, const Vehicle&, const Entity& e) { return p.Dive(point, 0, e); }},
        {"Dive in a vehicle", true,
         [point](const Ped& p, const Vehicle&, const Entity& e) { return p.Dive(point, 0, e); }},
        {"LookAround", false, [](const Ped& p, const Vehicle&, const Entity&) { return p.LookAround(30, 0, 0); }},
        {"LookAround primary", false,
         [](const Ped& p, const Vehicle&, const Entity&) { return p.LookAround(30, 1u << 30, 0); }},
    };
}

// Adds the one thing the table needs beyond the base fixture. Without a node, Wander() would be
// refused for its own reasons and could not pass the check that a willing holder takes the task.
class PedTaskCommandsNothingBehindTest : public PedTaskCommandsTest {
protected:
    void SetUp() override {
        PedTaskCommandsTest::SetUp();
        // Wander needs the nodes of the sector the ped stands in.
        sSector* sector = SectorGrid().Sector(WorldToSector(0, 0));
        ASSERT_NE(sector, nullptr);
        sector->nodeEntries = std::make_unique<sAINode[]>(1);
        sector->nodeEntryCount = 1;
    }
};

// Here the handle giving the order is empty while car and target are real. Besides the false
// answers, it checks that neither the bystander's primary slot nor the car's seat flags were
// touched.
TEST_F(PedTaskCommandsNothingBehindTest, AnEmptyHandleAnswersFalseAndTouchesNothing) {
    cScriptCar car;
    cScriptPed target;
    const Ped empty;
    const int32_t used = UsedTaskBytes();
    for (const sCommand& command : Commands()) {
        SCOPED_TRACE(command.name);
        EXPECT_FALSE(command.call(empty, Vehicle(&car), Entity(&target)));
    }
    EXPECT_FALSE(empty.AttackVehicleOfPed(Ped(&target), 0));
    EXPECT_FALSE(empty.TakeCover(Entity(&target), 0, 0, Entity()));
    EXPECT_FALSE(empty.ClearTasks());
    EXPECT_FALSE(empty.AbortTasks());
    EXPECT_FALSE(empty.RestoreDefaultTask());
    EXPECT_EQ(UsedTaskBytes(), used);
    EXPECT_TRUE(SlotEmpty(target, kPrimary));
    EXPECT_EQ(car.Seats().Flags(), 0);
}

// The reverse case: a real ped with empty handles for its targets. Dive() is absent because an
// empty aim is valid there and means that the ped aims at nothing.
TEST_F(PedTaskCommandsNothingBehindTest, EmptyTargetHandlesBuildNothing) {
    cScriptPed ped;
    const Ped handle(&ped);
    const Entity none;
    const int32_t used = UsedTaskBytes();
    EXPECT_FALSE(handle.EnterVehicle(Vehicle(), 0, false, false, 0, 0));
    EXPECT_FALSE(handle.AttackVehicle(Vehicle(), 0, 0));
    EXPECT_FALSE(handle.AttackVehicleOfPed(Ped(), 0));
    EXPECT_FALSE(handle.GoToEntity(none, 0));
    EXPECT_FALSE(handle.GoToEntityOffset(none, {}, 0));
    EXPECT_FALSE(handle.KillTarget(none, 0));
    EXPECT_FALSE(handle.KillTargetFromPosition(none, {}, 0));
    EXPECT_FALSE(handle.FleeFrom(none, 0));
    EXPECT_FALSE(handle.TakeCover(none, 0, 0, none));
    EXPECT_EQ(UsedTaskBytes(), used);
    for (const int32_t slot : {kPrimary, kSecondary, kOverride}) EXPECT_TRUE(SlotEmpty(ped, slot));
}

TEST_F(PedTaskCommandsNothingBehindTest, EveryRefusedTaskIsDeletedBeforeTheCommandReturns) {
    for (const sCommand& command : Commands()) {
        SCOPED_TRACE(command.name);
        cScriptCar car;
        cScriptPed target({Units(6.0), 0, 0});
        cScriptPed ped;
        if (command.seated) SitIn(car, ped, 1);
        {
            const Ped handle(&ped);
            // A ped fading out takes nothing but its fade.
            ped.Tasks().SetAcceptsAnyTask(false);
            // A marker for SetIdle(0, true), which would set the gait to 0. It may do so only
            // after the holder has taken its idle, so 2 must still be there after the refusal.
            ped.SetSpeedIndex(2);
            const int32_t used = UsedTaskBytes();
            EXPECT_FALSE(command.call(handle, Vehicle(&car), Entity(&target)));
            EXPECT_EQ(UsedTaskBytes(), used) << "the refused task went back to the task heap";
            for (const int32_t slot : {kPrimary, kSecondary, kOverride}) EXPECT_TRUE(SlotEmpty(ped, slot));
            EXPECT_EQ(ped.GetSpeedIndex(), 2) << "SetIdle stops the ped only with its idle taken";

            // The same command is taken once the holder takes tasks again.
            ped.Tasks().SetAcceptsAnyTask(true);
            // Proves that the refusal came from the holder: with the same ped, car and target the
            // command now succeeds, so its arguments were good all along.
            EXPECT_TRUE(command.call(handle, Vehicle(&car), Entity(&target)));
            ped.Tasks().AbortAll();
        }
        Unseat(car, {&ped});
    }
}

// The walks are chains (a harness and the walk below it): a task heap with
// room for only part of the chain gives back what the command took.
TEST_F(PedTaskCommandsNothingBehindTest, ATaskHeapTooFullForTheWholeChainKeepsNothing) {
    // The pool is shared, so its handler is kept and put back at the end. While it is off, a full
    // heap answers an allocation with null, which is what ends the loop that fills it.
    const cAITaskPool::RemovalHandler removal = AITaskPool().GetRemovalHandler();
    AITaskPool().SetRemovalHandler(nullptr);
    cScriptPed ped;
    cScriptPed target({Units(6.0), 0, 0});
    const Ped handle(&ped);
    const sFixedVector point{Units(1.0), 0, 0};
    const std::vector<std::pair<const char*, std::function<bool()>>> chains = {
        {"GoToOnFoot", [&] { return handle.GoToOnFoot(point, 0); }},
        {"GoToEntityOffset", [&] { return handle.GoToEntityOffset(Entity(&target), point, 0); }},
    };
    for (const auto& [name, call] : chains) {
        SCOPED_TRACE(name);
        // Small blocks fill the heap; they are not relocatable while held
        // here, so freeing them one by one opens room a block at a time.
        std::vector<iAITask*> fillers;
        while (iAITask* filler = new cIdle()) fillers.push_back(filler);
        // Counts the refusals on the way from a full heap to one with enough room for the whole
        // chain.
        int32_t refusals = 0;
        bool taken = false;
        // Tries the command, and after each refusal checks the heap and the slot, then frees one
        // small block and tries again. The room thus grows through the sizes where the harness
        // fits but the walk below it does not. If the blocks run out first, the loop ends with
        // taken still false and the check below it fails.
        while (true) {
            const int32_t used = UsedTaskBytes();
            taken = call();
            if (taken) break;
            ++refusals;
            EXPECT_EQ(UsedTaskBytes(), used) << "after " << refusals << " refusals";
            EXPECT_TRUE(SlotEmpty(ped, kPrimary));
            if (fillers.empty()) break;
            delete fillers.back();
            fillers.pop_back();
        }
        EXPECT_TRUE(taken);
        // The first refusal comes with the heap full. At least one more is needed after a block
        // was freed, or the case of a half-built chain would not have been reached.
        EXPECT_GE(refusals, 2) << "no room at all, then room for part of the chain";
        // Gives back the chain that was finally taken and then the remaining blocks, so the next
        // command again begins with a heap free of this round's tasks.
        ped.Tasks().AbortAll();
        for (iAITask* filler : fillers) delete filler;
    }
    AITaskPool().SetRemovalHandler(removal);
}

}  // namespace
