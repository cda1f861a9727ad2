// Racers: three laps of four checkpoints finish on the fourth of the third
// lap with the lap shown never past 3; the player's and the last
// checkpoints use the tight radius; places with and without distance,
// retired and finished racers; a sixth racer refused; a race without
// checkpoints tracks nothing; the HUD's x on odd screens. The computer
// racers: the grid pushes and grid damage, rubber-banding of a lone leader
// (held at 60 mph, let go by the reference or a racer coming up behind),
// the radar blip, removal after the race went, stuck recovery, a course
// without nodes and one whose nodes all lie in one node area. The finish
// prop at the race's last checkpoint and a computer racer made with its car
// and driver, from prop definitions, ped types and vehicle models of the
// test's own.

#include "script/library/NpcRacer.h"
#include "script/library/Racer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/HudCounters.h"
#include "engine/foundation/Seam.h"
#include "engine/foundation/Trace.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/PedInfo.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/EntityPools.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WorldProbes.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

// A wheeled vehicle that needs no model data and can stand at a chosen point, for tests that want
// a car without loading a vehicle model.
class cRaceCar : public cWheeledVehicle {
public:
    explicit cRaceCar(const sFixedVector& at) : cWheeledVehicle(4, 0, 45) {
        SetAlive();
        // The tests create these cars with new and never delete them: the flag hands the car to
        // the world's lists. A second owner that also deleted it would free it twice.
        SetWorldOwned(true);
        Seats().SetCount(2);
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

// The player's view: a camera standing at a point and looking along a
// heading, level.
class cViewCam : public cBaseCam {
public:
    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    // The matrix is built last because it comes from the position and angles written above it.
    // Changing a field afterwards without building again would leave the view pointing the old
    // way.
    void Look(const sFixedVector& from, uint16_t heading) {
        mPosition = from;
        mPitch = 0;
        mRoll = 0;
        mHeading = heading;
        BuildViewMatrix();
    }
};

// The controller's ears: what each racer and the race told it.
class cRaceListener : public cScriptProcess<cRaceListener, 10u> {
public:
    // The counters add up over every racer passed in here, so one change of place by three racers
    // gives three. The tests run at least one frame between causing an event and reading its
    // counter.
    void Listen(cRacer& racer) {
        SubscribeEvent(racer.onCheckpoint, MakeCallback(MVK_SCRIPT_FN(cRaceListener::Checkpoint)));
        SubscribeEvent(racer.onFinished, MakeCallback(MVK_SCRIPT_FN(cRaceListener::Finished)));
        SubscribeEvent(racer.onRetired, MakeCallback(MVK_SCRIPT_FN(cRaceListener::Retired)));
        SubscribeEvent(racer.onChangedPlaces, MakeCallback(MVK_SCRIPT_FN(cRaceListener::Changed)));
    }
    void ListenRace(sRace& race) {
        SubscribeEvent(race.onGridDamage, MakeCallback(MVK_SCRIPT_FN(cRaceListener::GridDamage)));
    }
    void Checkpoint() { ++checkpoints; }
    void Finished() { ++finishes; }
    void Retired() { ++retirements; }
    void Changed() { ++changes; }
    void GridDamage() { ++gridDamage; }

    int checkpoints = 0;
    int finishes = 0;
    int retirements = 0;
    int changes = 0;
    int gridDamage = 0;
};

// A process without a record, or with a record that has no state name, gives an empty string. A
// std::string must not be made from a null pointer, so a comparison with a state name simply fails
// instead.
std::string StateOf(const cScriptProcessBase& process) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr ? record->state : "";
}

// The definition index the finish prop is expected to carry. LoadFinishProp sizes its table from
// it, so the two stay in step.
constexpr int32_t kFinishPropDefinition = 137;
constexpr int32_t kDriverType = 20;
constexpr int32_t kRaceModel = 12;

// Owns the race, its racers and its listener through unique_ptr, while peds and cars are plain
// pointers that belong to the world. A handle in mHolds for each ped and car added by the helpers
// keeps those pointers usable until TearDown drops it.
class RacerTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        mListener = std::make_unique<cRaceListener>();
    }
    void TearDown() override {
        // The order matters: first the scripts that refer to the race, then the race, then the
        // links between cars and peds, then the handles, and last the world. Slots of mNpcs that
        // were not filled are null, and resetting them does nothing.
        for (auto& npc : mNpcs) npc.reset();
        mRacers.clear();
        mListener.reset();
        mRace.reset();
        // The world's lists delete the peds and cars; the test's own handles
        // kept them alive until now.
        for (cRaceCar* car : mCars) car->Seats().ReleaseAll();
        // Seats and peds point at each other, so both sides are undone: the seats above, the ped's
        // vehicle here. This has to come before the handles are reset, since the plain pointers
        // are used for it.
        for (cLibraryPed* ped : mPeds) {
            ped->SetVehicle(nullptr, false);
            ped->AbortTasks();
        }
        for (Entity& hold : mHolds) hold.Reset();
        cLibraryWorldTest::TearDown();
        // Given back once the world's lists let go of what was made of them.
        mProps.reset();
        mModels.reset();
        PedInfo().Drop();
    }

    // Prop definitions 0 to the finish prop's, each a unit box: the
    // smallest table that holds the finish prop's definition.
    void LoadFinishProp() {
        // Indexes start at 0, so reaching index 137 takes 138 definitions. A failed ASSERT leaves
        // this helper but not the test that called it, which then runs on without the prop.
        mProps.emplace(kFinishPropDefinition + 1);
        ASSERT_TRUE(mProps->loaded);
    }
    // The computer drivers' ped type and a resident land model for their
    // cars.
    void LoadDriversAndCars() {
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(ped_info_bytes::PedInfoFile({{1, 5}, {10, 3}, {kDriverType, 45}}, 0), &reason))
            << reason;
        mModels.emplace();
        ASSERT_TRUE(mModels->IsStarted());
        ASSERT_TRUE(mModels->MakeResident(kRaceModel));
    }

    // The returned reference is to the ped itself, so it stays good when the vectors grow. Several
    // tests use mPeds.back() for the driver of the computer racer they added last; adding another
    // ped in between would change whom they move or kill.
    cLibraryPed& AddPed(const sFixedVector& at) {
        mPeds.push_back(new cLibraryPed(at));
        mHolds.emplace_back(mPeds.back());
        return *mPeds.back();
    }
    // The race keeps the racer's address, so racers are held through unique_ptr: a vector of plain
    // racers would move them as it grows. A refused join is recorded as a failure, but the racer
    // is still returned.
    cRacer& AddRacer(const Ped& ped) {
        mRacers.push_back(std::make_unique<cRacer>());
        EXPECT_TRUE(mRacers.back()->Join(*mRace, ped));
        return *mRacers.back();
    }
    // A computer racer whose driver sits in a car at the point.
    cNpcRacer& AddNpc(const sFixedVector& at) {
        cLibraryPed& driver = AddPed(at);
        mCars.push_back(new cRaceCar(at));
        mHolds.emplace_back(mCars.back());
        cRaceCar& car = *mCars.back();
        // The driver is seated before Join, which is handed the ped and not the car, although
        // CarOf later reads the car from npc.vehicle.
        car.Seats().Occupy(&driver, 0);
        car.WarpIntoSeat(driver, 0, 0);
        // Takes the first empty slot, so a slot a test has reset is used again. With five racers
        // present the new driver and car are already in the world when the failure is recorded,
        // and the caller gets the racer in slot 0.
        for (auto& npc : mNpcs) {
            if (npc) continue;
            npc = std::make_unique<cNpcRacer>();
            EXPECT_TRUE(npc->Join(*mRace, Ped(&driver), 0, false));
            return *npc;
        }
        ADD_FAILURE() << "five computer racers at most";
        return *mNpcs[0];
    }
    // The lists are moved into the fixture because the race holds plain pointers into them. They
    // must outlive the race and must not change size while it uses them. mRace has to exist when
    // this is called.
    void Course(std::vector<sFixedVector> checkpoints, std::vector<sFixedVector> nodes, int32_t laps) {
        mCheckpoints = std::move(checkpoints);
        mNodes = std::move(nodes);
        mRace->laps = laps;
        ApplyCourse();
    }
    // The stored course on the race (a fresh race keeps it).
    void ApplyCourse() {
        // An empty list is given as a null pointer with a count of 0, so a race without
        // checkpoints or nodes looks the same however the vector was made.
        mRace->checkpoints = mCheckpoints.empty() ? nullptr : mCheckpoints.data();
        mRace->checkpointCount = static_cast<int32_t>(mCheckpoints.size());
        mRace->nodes = mNodes.empty() ? nullptr : mNodes.data();
        mRace->nodeCount = static_cast<int32_t>(mNodes.size());
    }
    // The cast is unchecked: it holds for racers from AddNpc, whose car is a cRaceCar, and not for
    // those from Create, which makes its own car. Once the racer has let its vehicle go there is
    // no entity to refer to.
    static cRaceCar& CarOf(cNpcRacer& npc) { return static_cast<cRaceCar&>(*npc.vehicle.GetEntity()); }

    std::unique_ptr<sRace> mRace = std::make_unique<sRace>();
    std::vector<sFixedVector> mCheckpoints;
    std::vector<sFixedVector> mNodes;
    std::vector<std::unique_ptr<cRacer>> mRacers;
    std::array<std::unique_ptr<cNpcRacer>, 5> mNpcs;
    std::unique_ptr<cRaceListener> mListener;
    std::vector<cLibraryPed*> mPeds;
    std::vector<cRaceCar*> mCars;
    std::vector<Entity> mHolds;
    // Optional because few tests need them: prop and model data are loaded by the two Load helpers
    // and are simply empty elsewhere.
    std::optional<proptest::cScopedPropData> mProps;
    std::optional<cVehicleModelRig> mModels;
};

TEST_F(RacerTest, ThreeLapsOfFourCheckpointsFinishOnTheFourthOfTheThirdLap) {
    Course({At(30, 0), At(30, 30), At(0, 30), At(0, 60)}, {}, 3);
    cLibraryPed& ped = AddPed(At(-50, -50));
    cRacer& racer = AddRacer(Ped(&ped));
    mListener->Listen(racer);
    racer.Track(true, true);
    RunFrames(2);
    EXPECT_EQ(racer.checkpoint, 0);
    EXPECT_TRUE(racer.nextMarker.IsValid());
    EXPECT_TRUE(racer.lookAheadMarker.IsValid());

    int32_t maxShown = 0;
    // Each passing is two frames at the checkpoint and two far away at (-50, -50), so that
    // standing at one point can't count for the next. Three laps of four make twelve passings; the
    // last raises the finish event instead of a checkpoint event, which leaves eleven.
    for (int32_t lap = 0; lap < 3; ++lap) {
        for (int32_t i = 0; i < 4; ++i) {
            ASSERT_EQ(racer.finished, 0) << "lap " << lap << " checkpoint " << i;
            // Nothing is marked beyond the race's last checkpoint.
            EXPECT_EQ(racer.lookAheadMarker.IsValid(), !(lap == 2 && i == 3));
            EXPECT_TRUE(racer.nextMarker.IsValid());
            ped.SetPosition(mCheckpoints[static_cast<size_t>(i)]);
            RunFrames(2);
            ped.SetPosition(At(-50, -50));
            RunFrames(2);
            maxShown = std::max(maxShown, racer.lapShown);
        }
    }
    EXPECT_EQ(racer.finished, 1);
    EXPECT_EQ(racer.lapsDone, 3);
    // lapsDone reaches 3 at the finish, but the number shown must not go on to a fourth lap.
    EXPECT_EQ(racer.lapShown, 3);
    EXPECT_LE(maxShown, 3);
    EXPECT_EQ(mListener->checkpoints, 11) << "the twelfth passing is the finish";
    EXPECT_EQ(mListener->finishes, 1);
    EXPECT_EQ(mRace->finishedCount, 1);
    EXPECT_FALSE(racer.nextMarker.IsValid());
    EXPECT_FALSE(racer.finishProp.IsValid());

    // A racer that has finished is settled: finishing again or retiring must raise no event and
    // leave the race's count of finished racers at 1.
    racer.Finish();
    racer.Retire(true);
    RunFrames(2);
    EXPECT_EQ(mListener->finishes, 1) << "once per racer";
    EXPECT_EQ(mListener->retirements, 0);
    EXPECT_EQ(mRace->finishedCount, 1);
}

// The next marker and the one after it: 7 on the way, 11 at a lap's end, 5
// at the race's; the look-ahead is half size, and none is made past the
// race's last checkpoint.
TEST_F(RacerTest, MarkersShowTheLapsEndAndTheRacesEndByTheirType) {
    Course({At(30, 0), At(30, 30)}, {}, 2);
    cLibraryPed& ped = AddPed(At(-50, -50));
    cRacer& racer = AddRacer(Ped(&ped));
    racer.Track(true, true);
    // One row for each passing of two laps over two checkpoints. At the start the next point is
    // ordinary (7) and the one after ends the lap (11). At the third row the look-ahead is the
    // race's end (5), and in the last row 0 stands for no look-ahead marker.
    const struct {
        int32_t next;
        int32_t ahead;
    } steps[] = {{7, 11}, {11, 7}, {7, 5}, {5, 0}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_TRUE(racer.nextMarker.IsValid()) << i;
        EXPECT_EQ(racer.nextMarker.GetPrimitive()->MainColour(), steps[i].next) << i;
        EXPECT_EQ(racer.nextMarker.GetPrimitive()->Scale(), 4096) << i;
        EXPECT_EQ(racer.lookAheadMarker.IsValid(), steps[i].ahead != 0) << i;
        // The look-ahead marker's colour is one above its type, so a lap's end ahead reads 12 and
        // an ordinary point 8. Scales are in 4096ths: 4096 is full size and 2048 half.
        if (steps[i].ahead != 0) {
            // Its flag 1 shows the type's second shade.
            EXPECT_EQ(racer.lookAheadMarker.GetPrimitive()->MainColour(), steps[i].ahead + 1) << i;
            EXPECT_EQ(racer.lookAheadMarker.GetPrimitive()->Scale(), 2048) << i;
        }
        ped.SetPosition(mCheckpoints[i % 2]);
        RunFrames(2);
        ped.SetPosition(At(-50, -50));
        RunFrames(2);
    }
    EXPECT_EQ(racer.finished, 1);
}

// The finish prop stands at the race's last checkpoint while that is the
// next one: its definition, half a unit above the point, turned to the
// race's heading. Each way the race ends for the racer takes it out of the
// world: passing the checkpoint, retiring, the tracking switched off, the
// racer reset.
TEST_F(RacerTest, TheFinishPropStandsAtTheLastCheckpointUntilTheRaceEndsForTheRacer) {
    LoadFinishProp();
    // The second checkpoint lies at height 1, so that the prop's expected height of 1.5 shows both
    // the point's own height and the half unit added to it.
    Course({At(30, 0), At(30, 30, 1)}, {}, 1);
    mRace->finishPropHeading = 90;
    enum eEnd { kPassed, kRetired, kUntracked, kReset };
    // Each round joins a new racer to the same race. The four rounds fill indexes 0 to 3, which
    // stays within the five racers a race takes.
    for (const eEnd end : {kPassed, kRetired, kUntracked, kReset}) {
        SCOPED_TRACE(end);
        cLibraryPed& ped = AddPed(At(-50, -50));
        cRacer& racer = AddRacer(Ped(&ped));
        racer.Track(true, true);
        EXPECT_FALSE(racer.finishProp.IsValid()) << "none on the way";
        ped.SetPosition(mCheckpoints[0]);
        RunFrames(2);
        ped.SetPosition(At(-50, -50));
        RunFrames(2);
        ASSERT_EQ(racer.checkpoint, 1);
        ASSERT_TRUE(racer.finishProp.IsValid());
        const auto* prop = dynamic_cast<const cDynamicProp*>(racer.finishProp.GetEntity());
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->GetDefinitionIndex(), kFinishPropDefinition);
        EXPECT_EQ(prop->GetPosition().x, Units(30));
        EXPECT_EQ(prop->GetPosition().y, Units(30));
        EXPECT_EQ(prop->GetPosition().z, Units(1.5)) << "half a unit above the point";
        EXPECT_NEAR(racer.finishProp.GetHeading(), 90, 1);
        // The weak reference watches the prop without keeping it alive. The racer's handle alone
        // would not do: it is empty as soon as it is dropped, even if the prop were still standing
        // in the world.
        cWeakRef made;
        made.Assign(racer.finishProp.GetEntity());

        switch (end) {
            case kPassed:
                ped.SetPosition(mCheckpoints[1]);
                RunFrames(2);
                EXPECT_EQ(racer.finished, 1);
                break;
            case kRetired:
                racer.Retire(false);
                break;
            case kUntracked:
                racer.Track(false, false);
                break;
            case kReset:
                racer.Reset();
                break;
        }
        EXPECT_FALSE(racer.finishProp.IsValid());
        RunFrames(2);
        EXPECT_EQ(made.Get<cEntity>(), nullptr) << "deleted, not left standing";
    }
}

// A computer racer made by the race: its car of the model with a driver of
// the ped type in seat 0, locked, on the racer's grid place and heading,
// joined under the next index and waiting on the grid. A full race makes
// neither.
TEST_F(RacerTest, AComputerRacerIsMadeWithItsCarAndDriverOnItsGridPlace) {
    LoadDriversAndCars();
    // The race takes plain pointers to these two lists, so they must last as long as it reads
    // them. They hold places for indexes 0 and 1 only, and the loop further down takes the
    // positions off the race before a racer with index 2 is made.
    const std::vector<sFixedVector> grid = {At(40, 10), At(40, 20)};
    const std::vector<int32_t> headings = {0, 180};
    mRace->gridPositions = grid.data();
    mRace->gridHeadings = headings.data();
    Course({At(80, 0)}, {At(80, 0), At(0, 80)}, 1);
    // The player joins first and takes index 0. The created racer therefore gets index 1, and with
    // it the second grid place, (40, 20), and the heading 180.
    cLibraryPed& player = AddPed(At(0, 0));
    AddRacer(Ped(&player));

    mNpcs[0] = std::make_unique<cNpcRacer>();
    cNpcRacer& npc = *mNpcs[0];
    ASSERT_TRUE(npc.Create(*mRace, kDriverType, 0, kRaceModel, false));
    ASSERT_TRUE(npc.vehicle.IsValid());
    ASSERT_TRUE(npc.racer.ped.IsAlive());
    const auto* car = static_cast<const cVehicle*>(npc.vehicle.GetEntity());
    EXPECT_EQ(car->GetModelIndex(false), kRaceModel);
    EXPECT_TRUE(car->IsScriptCreated());
    EXPECT_EQ(car->Seats().GetOccupant(0), npc.racer.ped.GetEntity()) << "the driver at the wheel";
    EXPECT_TRUE(npc.racer.ped.GetVehicle().Equals(npc.vehicle));
    EXPECT_TRUE(car->Seats().IsLocked());
    const auto* driver = static_cast<const cPed*>(npc.racer.ped.GetEntity());
    EXPECT_EQ(driver->GetMoneyClass(), 0) << "no cash drop";
    EXPECT_EQ(npc.racer.index, 1);
    EXPECT_EQ(mRace->Racer(1), &npc.racer);
    EXPECT_EQ(mRace->racerCount, 2);
    EXPECT_EQ(car->GetPosition().x, grid[1].x);
    EXPECT_EQ(car->GetPosition().y, grid[1].y);
    EXPECT_NEAR(npc.vehicle.GetHeading(), 180, 1);
    EXPECT_EQ(npc.model.GetIndex(), kRaceModel);
    EXPECT_EQ(StateOf(npc), "cNpcRacer::GRID");

    // Three more fill the race; a sixth makes no car and no driver.
    for (int32_t i = 1; i < 4; ++i) {
        mNpcs[static_cast<size_t>(i)] = std::make_unique<cNpcRacer>();
        // Off the grid: they wait where they were made.
        mRace->gridPositions = nullptr;
        ASSERT_TRUE(mNpcs[static_cast<size_t>(i)]->Create(*mRace, kDriverType, 0, kRaceModel, false)) << i;
    }
    ASSERT_EQ(mRace->racerCount, sRace::kMaxRacers);
    // Free slots are counted just before the refused Create. Equal counts afterwards show that it
    // took no car or ped slot and kept it, which an invalid vehicle handle alone would not prove.
    const uint16_t freeCars = EntityPool(kVehiclePool).FreeCount();
    const uint16_t freePeds = EntityPool(kPedPool).FreeCount();
    mNpcs[4] = std::make_unique<cNpcRacer>();
    EXPECT_FALSE(mNpcs[4]->Create(*mRace, kDriverType, 0, kRaceModel, false));
    EXPECT_FALSE(mNpcs[4]->vehicle.IsValid());
    EXPECT_EQ(EntityPool(kVehiclePool).FreeCount(), freeCars);
    EXPECT_EQ(EntityPool(kPedPool).FreeCount(), freePeds);

    cWeakRef madeCar;
    madeCar.Assign(npc.vehicle.GetEntity());
    cWeakRef madeDriver;
    madeDriver.Assign(npc.racer.ped.GetEntity());
    npc.Remove(true);
    RunFrames(2);
    EXPECT_EQ(madeCar.Get<cEntity>(), nullptr);
    EXPECT_EQ(madeDriver.Get<cEntity>(), nullptr);
    // Create's cars and peds are not in mCars, mPeds or mHolds, so TearDown doesn't unlink them;
    // they are removed here, before the models and ped types are dropped. Remove is also called on
    // the racer already removed and on the one that was refused, and has to accept both.
    for (auto& other : mNpcs) {
        if (other) other->Remove(true);
    }
    RunFrames(2);
}

TEST_F(RacerTest, ThePlayerAndEveryLapsLastCheckpointUseTheTightRadius) {
    Course({At(100, 0), At(100, 100)}, {}, 2);
    // The distances bracket the two radii: 12 is inside both, 17 is inside the wide one but
    // outside the tight one, and 22 is outside both. A computer racer passes at 17 at checkpoint 0
    // but not at checkpoint 1, the last of the lap; the player fails at 17 even at checkpoint 0.
    const struct {
        bool player;
        int32_t checkpoint;
        double distance;
        bool passed;
    } cases[] = {
        {false, 0, 17.0, true},  {false, 0, 22.0, false}, {false, 1, 17.0, false},
        {false, 1, 12.0, true},  {true, 0, 17.0, false},  {true, 0, 12.0, true},
    };
    for (const auto& c : cases) {
        mRace = std::make_unique<sRace>();
        mRace->laps = 2;
        ApplyCourse();
        const sFixedVector& point = mCheckpoints[static_cast<size_t>(c.checkpoint)];
        const sFixedVector at = {point.x + Units(c.distance), point.y, 0};
        Ped ped;
        if (c.player) {
            mPlayer->SetPosition(at);
            ped = Ped(mPlayer);
        } else {
            ped = Ped(&AddPed(at));
        }
        cRacer racer;
        ASSERT_TRUE(racer.Join(*mRace, ped));
        racer.checkpoint = c.checkpoint;
        racer.Track(true, false);
        RunFrames(2);
        // Passing the last checkpoint leads back to the first: (1 + 1) % 2 is 0. The race has two
        // laps so that this passing ends a lap and not the race.
        const int32_t expected = c.passed ? (c.checkpoint + 1) % 2 : c.checkpoint;
        EXPECT_EQ(racer.checkpoint, expected)
            << (c.player ? "player" : "computer") << " at checkpoint " << c.checkpoint << ", " << c.distance;
        // The racer is reset while its race still exists, and the player goes back to the origin
        // so that its place in one case has no effect on the next.
        racer.Reset();
        mPlayer->SetPosition({0, 0, 0});
    }
}

TEST_F(RacerTest, PlacesGoByLapCheckpointAndOnlyWithDistanceByTheWayLeft) {
    Course({At(100, 0), At(100, 100)}, {}, 3);
    // All three head for (100, 0): a has 90 units left, b 10 and c 50. By distance the order is b,
    // c, a, which moves every racer from its joining place and so gives three change events.
    cRacer& a = AddRacer(Ped(&AddPed(At(10, 0))));
    cRacer& b = AddRacer(Ped(&AddPed(At(90, 0))));
    cRacer& c = AddRacer(Ped(&AddPed(At(50, 0))));
    for (cRacer* racer : {&a, &b, &c}) mListener->Listen(*racer);
    c.announcePlaces = 1;

    UpdateRacePlaces(*mRace, false);
    EXPECT_EQ(mRace->order, (std::array<int32_t, 5>{0, 1, 2, 0, 0})) << "same lap and checkpoint keep their order";

    UpdateRacePlaces(*mRace, true);
    EXPECT_EQ(mRace->order[0], 1);
    EXPECT_EQ(mRace->order[1], 2);
    EXPECT_EQ(mRace->order[2], 0);
    EXPECT_EQ(b.place, 0);
    EXPECT_EQ(c.place, 1);
    EXPECT_EQ(a.place, 2);
    RunFrames(1);
    EXPECT_EQ(mListener->changes, 3);

    // Both changes go against distance. a still has 90 units left but is a lap up. c now has about
    // 112 units to go to (100, 100) and still beats b, which has 10 left to the earlier
    // checkpoint.
    a.lapsDone = 1;
    c.checkpoint = 1;
    UpdateRacePlaces(*mRace, true);
    EXPECT_EQ(a.place, 0) << "a lap more beats any checkpoint";
    EXPECT_EQ(c.place, 1) << "a checkpoint more beats any distance";
    EXPECT_EQ(b.place, 2);
}

TEST_F(RacerTest, ARetiredRacerSinksAndAFinishedOneIsNeverPassed) {
    Course({At(100, 0)}, {}, 2);
    cRacer& a = AddRacer(Ped(&AddPed(At(10, 0))));
    cRacer& b = AddRacer(Ped(&AddPed(At(20, 0))));
    cRacer& c = AddRacer(Ped(&AddPed(At(30, 0))));
    mListener->Listen(a);
    a.Retire(true);
    UpdateRacePlaces(*mRace, true);
    EXPECT_EQ(a.place, 2);
    EXPECT_FALSE(a.ped.IsValid()) << "dropped";
    RunFrames(1);
    EXPECT_EQ(mListener->retirements, 1);
    EXPECT_EQ(mRace->retiredCount, 1);

    // Before this c leads b, with 70 units left against 80. Finish puts b in first place itself,
    // without a call of UpdateRacePlaces, and c's five laps can't take that place back afterwards.
    b.Finish();
    EXPECT_EQ(b.place, 0);
    c.lapsDone = 5;
    UpdateRacePlaces(*mRace, true);
    EXPECT_EQ(b.place, 0) << "a finished racer keeps its place";
    EXPECT_EQ(c.place, 1);
    EXPECT_EQ(a.place, 2) << "a retired racer never moves up";
}

TEST_F(RacerTest, ASixthRacerIsRefusedAndADestroyedRacerLeavesAnEmptyEntry) {
    Course({At(100, 0)}, {}, 1);
    // Five racers fill indexes 0 to 4. The refused one must be left without a race pointer, or it
    // would act on a race that has no entry for it.
    for (int i = 0; i < 5; ++i) AddRacer(Ped(&AddPed(At(i, 0))));
    cRacer sixth;
    cTraceCapture trace;
    EXPECT_FALSE(sixth.Join(*mRace, Ped(&AddPed(At(9, 0)))));
    EXPECT_EQ(mRace->racerCount, 5);
    EXPECT_EQ(sixth.race, nullptr);
    EXPECT_TRUE(trace.Contains("sixth"));

    // The entry is set to null rather than the others moving up, so the remaining racers keep
    // their indexes. Code that walks the race's racers has to expect null entries.
    mRacers[1].reset();
    EXPECT_EQ(mRace->racers[1], nullptr);
    mRacers[3]->lapsDone = 1;
    UpdateRacePlaces(*mRace, true);
    EXPECT_EQ(mRace->order[0], 3);
    EXPECT_EQ(mRace->order[4], 1) << "the empty entry sinks";
}

TEST_F(RacerTest, ARaceWithoutCheckpointsTracksNothing) {
    Course({}, {}, 3);
    cLibraryPed& ped = AddPed(At(0, 0));
    cRacer& racer = AddRacer(Ped(&ped));
    cTraceCapture trace;
    // Three laps of no checkpoints must not count as a finished race, and the places are updated
    // with distance although there is no point to measure to. The trace capture is made first so
    // that it hears the complaint from Track.
    racer.Track(true, true);
    RunFrames(3);
    UpdateRacePlaces(*mRace, true);
    EXPECT_EQ(racer.checkpoint, 0);
    EXPECT_EQ(racer.finished, 0);
    EXPECT_FALSE(racer.nextMarker.IsValid());
    EXPECT_TRUE(trace.Contains("without checkpoints"));
}

// The HUD's counters as the race asks for one: any counter will do, the
// racer holds it.
class cHudCounterMaker final : public iHudCounters {
public:
    std::unique_ptr<iHudCounter> MakeCounter(int32_t, int32_t, int32_t, const uint16_t*, const int32_t*,
                                             const int32_t*, int32_t) override {
        return std::make_unique<iHudCounter>();
    }
};

// The counter reads the race's lap count: it goes with the race, whichever
// goes first.
TEST_F(RacerTest, TheLapCounterGoesWithTheRace) {
    cHudCounterMaker counters;
    // Declared after the maker so that it is destroyed before it, and the HUD seam never refers to
    // a maker that is gone. Both lap counters have ended by then, one with its race and one
    // through Reset.
    const cSeamRegistration<iHudCounters> hud(counters);
    Course({At(100, 0)}, {}, 3);
    cRacer& racer = AddRacer(Ped(&AddPed(At(0, 0))));
    racer.CreateLapCounter();
    ASSERT_TRUE(racer.lapCounter.Exists());
    mRace.reset();
    EXPECT_FALSE(racer.lapCounter.Exists());
    EXPECT_EQ(racer.race, nullptr);
    RunFrames(1);

    mRace = std::make_unique<sRace>();
    ApplyCourse();
    cRacer& second = AddRacer(Ped(&AddPed(At(0, 0))));
    second.CreateLapCounter();
    second.Reset();
    EXPECT_FALSE(second.lapCounter.Exists());
}

TEST_F(RacerTest, TheHudXKeepsItsMarginOnWideAndHeadlessScreens) {
    // The width is scaled to a height of 768, and half of what exceeds 1024 is taken off the
    // margin of 20. For 1136 x 640 that is 1363, so 20 - 169 = -149. For 2200 x 1000 it is 1689,
    // so 20 - 332 + 70 = -242. A screen of 1 x 0 scales to 768 and gives 20 + 128 = 148.
    const struct {
        uint32_t width, height;
        int32_t x;
    } cases[] = {
        {1024, 768, 20},
        {1136, 640, 20 - (1363 - 1024) / 2},
        // 2.2 : 1 is wider than 1.9 : 1.
        {2200, 1000, 20 - (1689 - 1024) / 2 + 70},
        // A screen of no height counts as one pixel high.
        {1, 0, 20 - (768 - 1024) / 2},
    };
    for (const auto& c : cases) EXPECT_EQ(cRacer::HudX(c.width, c.height), c.x) << c.width << " x " << c.height;
}

TEST_F(RacerTest, TheGridPushesPoleAtAHundredSecondAtFiftyThirdAtAThird) {
    Course({At(100, 0)}, {At(0, 100), At(100, 100)}, 1);
    cNpcRacer& first = AddNpc(At(0, 0));
    cNpcRacer& second = AddNpc(At(10, 0));
    cNpcRacer& third = AddNpc(At(20, 0));
    RunFrames(1);
    // The start is posted and dispatched by hand instead of by running a frame, so the velocities
    // are read as the push set them, before any driving changes them. The frame before it lets the
    // racers settle on the grid.
    PostEvent(mRace->onRaceStart);
    // The push goes by grid index: the third car stands nearest the checkpoint and still gets the
    // smallest one. The divisions are whole-number ones, hence the wide tolerance when the third
    // is turned back into mph.
    DispatchEvents();
    // Whole units a second; the velocity is 4.12 units a second.
    const int32_t expected[] = {MphToSpeed(100), MphToSpeed(100) / 2, MphToSpeed(100) / 3};
    int32_t place = 0;
    for (cNpcRacer* npc : {&first, &second, &third}) {
        const sFixedVector velocity = CarOf(*npc).GetVelocity();
        const double speed = std::hypot(static_cast<double>(velocity.x), static_cast<double>(velocity.y)) / 4096.0;
        EXPECT_NEAR(speed, expected[place], 0.05) << "place " << place;
        EXPECT_EQ(npc->driving, 1);
        ++place;
    }
    EXPECT_NEAR(SpeedToMph(expected[2]), 33, 3) << "about a third, in whole engine speed steps";
}

TEST_F(RacerTest, GridDamageIsReportedOnceButBumpsOnlyRearmTheThreshold) {
    Course({At(100, 0)}, {At(0, 100)}, 1);
    mListener->ListenRace(*mRace);
    cNpcRacer& npc = AddNpc(At(0, 0));
    RunFrames(1);
    // The threshold lies 10 below the car's health. The two calls below come without a recorded
    // bump, so the first reports damage although the health has not dropped, and the second must
    // stay silent.
    EXPECT_EQ(npc.damageThreshold, CarOf(npc).GetHealth() - 10);
    npc.GRID_Damaged();
    npc.GRID_Damaged();
    RunFrames(1);
    EXPECT_EQ(mListener->gridDamage, 1);
}

TEST_F(RacerTest, ALoneLeaderFarAheadOfTheReferenceIsHeldBackUntilItComesNear) {
    Course({At(500, 0)}, {At(140, 0)}, 1);
    cNpcRacer& leader = AddNpc(At(60, 0));
    mPlayer->SetPosition(At(0, 0));
    cRacer& player = AddRacer(Ped(mPlayer));
    // The reference is whichever racer has this index; here it is 1, since the leader joined
    // first. The reference itself is 60 units behind and does not count as a racer close enough to
    // keep the leader free.
    mRace->referenceRacerIndex = player.index;
    leader.SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
    RunFrames(3);
    EXPECT_EQ(leader.heldBack, 1) << "60 units ahead, nobody behind within 85";

    // Holding and letting go use different distances: a leader already held stays held with a gap
    // of 30 and is let go at 15. One shared limit would make it switch back and forth around that
    // distance.
    mPlayer->SetPosition(At(30, 0));
    RunFrames(3);
    EXPECT_EQ(leader.heldBack, 1) << "30 units is not near enough";
    mPlayer->SetPosition(At(45, 0));
    RunFrames(3);
    EXPECT_EQ(leader.heldBack, 0) << "within 20 units it races again";
}

TEST_F(RacerTest, AHeldBackLeaderDrivesAtSixtyAndARacerComingUpBehindReleasesIt) {
    Course({At(-140, 140)}, {At(140, 140)}, 1);
    cNpcRacer& leader = AddNpc(At(120, 0));
    mPlayer->SetPosition(At(20, 0));
    cRacer& player = AddRacer(Ped(mPlayer));
    cNpcRacer& chaser = AddNpc(At(0, 0));
    mRace->referenceRacerIndex = player.index;
    leader.SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
    EXPECT_EQ(CarOf(leader).GetCruiseSpeed(), MphToSpeed(105));
    RunFrames(3);
    ASSERT_EQ(leader.heldBack, 1) << "100 units ahead of the reference, the chaser 120 behind";
    EXPECT_EQ(CarOf(leader).GetCruiseSpeed(), MphToSpeed(60));

    // About 50 units (2.5 either way) behind the leader brings it back.
    CarOf(chaser).SetPosition(At(74, 0));
    // Driver and car keep separate positions, so both are moved. The chaser was added last, which
    // makes its driver mPeds.back(). The reference stays 100 units behind, so the release can come
    // from the chaser alone.
    mPeds.back()->SetPosition(At(74, 0));
    RunFrames(3);
    EXPECT_EQ(leader.heldBack, 0);
    EXPECT_EQ(CarOf(leader).GetCruiseSpeed(), MphToSpeed(105));
}

TEST_F(RacerTest, ARaceLetGoWhileItsCarsTriggersAreArmedLeavesThemHarmless) {
    Course({At(-140, 140)}, {At(140, 140)}, 1);
    cNpcRacer& leader = AddNpc(At(120, 0));
    mPlayer->SetPosition(At(20, 0));
    cRacer& player = AddRacer(Ped(mPlayer));
    mRace->referenceRacerIndex = player.index;
    leader.SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
    // The same layout holds the leader back within three frames in the test above. Here the race
    // goes after DRIVE has begun, and the triggers must then neither use it nor change heldBack.
    mRace.reset();
    RunFrames(3);
    EXPECT_EQ(leader.heldBack, 0);
    EXPECT_FALSE(leader.racer.InRace());
}

TEST_F(RacerTest, GridBumpsOfTypeEightRearmTheThresholdAndOtherDamageIsReported) {
    Course({At(100, 0)}, {At(0, 100)}, 1);
    mListener->ListenRace(*mRace);
    cNpcRacer& npc = AddNpc(At(0, 0));
    RunFrames(1);
    cRaceCar& car = CarOf(npc);
    const int32_t health = car.GetHealth();
    // With starting health H the threshold is H - 10. A type 8 bump down to H - 5 stays above it
    // and moves it to (H - 5) - 10 = H - 15, without a report. The later drop to H - 30 is below
    // that and is reported, although the last damage is still of type 8.
    car.SetHealth(health - 5);
    car.SetLastDamage(nullptr, 8);
    npc.GRID_Damaged();
    EXPECT_EQ(npc.damageThreshold, health - 15) << "re-armed below the new health";
    RunFrames(1);
    EXPECT_EQ(mListener->gridDamage, 0);

    // A bump that goes below the threshold is damage all the same.
    car.SetHealth(health - 30);
    npc.GRID_Damaged();
    RunFrames(1);
    EXPECT_EQ(mListener->gridDamage, 1);
}

TEST_F(RacerTest, EveryComputerCarIsOnTheRadarWhateverItsBlipSetting) {
    Course({At(500, 0)}, {At(0, 100)}, 1);
    cNpcRacer& npc = AddNpc(At(0, 0));
    EXPECT_EQ(npc.showBlip, 0);
    npc.SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
    EXPECT_TRUE(npc.blip.IsValid());
    npc.Remove(false);
    EXPECT_FALSE(npc.blip.IsValid());
}

// The controller may let its race go before its racers: removing one then
// still gives up its ped and car.
TEST_F(RacerTest, RemovingARacerWhoseRaceIsGoneLetsGoOfThePed) {
    Course({At(500, 0)}, {At(0, 100)}, 1);
    cNpcRacer& npc = AddNpc(At(0, 0));
    // After this the racer can't reach the race to sign off, so Remove has to clear its ped,
    // vehicle and index from what it holds itself.
    mRace.reset();
    EXPECT_FALSE(npc.racer.InRace());
    npc.Remove(false);
    EXPECT_FALSE(npc.racer.ped.IsValid());
    EXPECT_FALSE(npc.vehicle.IsValid());
    EXPECT_EQ(npc.racer.index, -1);
}

TEST_F(RacerTest, AStuckCarJumpsBackToThePreviousNode) {
    Course({At(500, 0)}, {At(0, 50), At(50, 50), At(100, 50)}, 1);
    cNpcRacer& npc = AddNpc(At(70, 40));
    // Driving to node 2 means the last node passed is node 1, at x = 50, so the car goes back
    // there from x = 70 and keeps node 2 as its target.
    npc.targetNode = 2;
    EXPECT_TRUE(npc.Recover(0));
    EXPECT_EQ(CarOf(npc).GetPosition().x, Units(50));
    EXPECT_EQ(npc.targetNode, 2) << "back on node 1, driving on to node 2 again";
    EXPECT_EQ(npc.driving, 1);

    npc.interpolateRecovery = 1;
    // Only the driver is moved; the car still stands at x = 50 from the first recovery. Landing
    // near 75, between node 1 at 50 and node 2 at 100, shows that the point is worked out from the
    // driver's position.
    mPeds.back()->SetPosition(At(75, 50));
    npc.targetNode = 2;
    EXPECT_TRUE(npc.Recover(0));
    EXPECT_NEAR(CarOf(npc).GetPosition().x, Units(75), Units(1));
    EXPECT_EQ(npc.targetNode, 2);

    // The player racing at the same checkpoint keeps the car where it is.
    cRacer& player = AddRacer(Ped(mPlayer));
    // The player is put on the computer racer's checkpoint, which is enough for the recovery to be
    // refused, so a car level with the player does not jump.
    player.checkpoint = npc.racer.checkpoint;
    EXPECT_FALSE(npc.Recover(0));
}

TEST_F(RacerTest, AStuckCarIsMovedOnlyOutOfThePlayersView) {
    auto* camera = new cViewCam;
    ASSERT_NE(camera, nullptr);
    camera->Look({0, 0, Units(2)}, 0);
    mPlayer->CamManager().SetCamera(nullptr, camera, 0, true);
    // Checks the camera set-up first: if (0, 100) were not in view, the refusal below would prove
    // nothing.
    ASSERT_TRUE(IsPointVisible(At(0, 100), Units(1), 0)) << "the camera looks north";
    // Both nodes lie south, behind the camera, so the first refusal comes from the car's own place
    // in view and not from where it would land. With target 1 the car goes back to node 0, at y =
    // -130.
    Course({At(500, 0)}, {At(10, -130), At(10, -100)}, 1);
    cNpcRacer& npc = AddNpc(At(0, 100));
    npc.targetNode = 1;
    EXPECT_FALSE(npc.Recover(cNpcRacer::kRecoverRadius)) << "in view ahead";
    EXPECT_EQ(CarOf(npc).GetPosition().y, Units(100));

    CarOf(npc).SetPosition(At(0, -120));
    mPeds.back()->SetPosition(At(0, -120));
    npc.targetNode = 1;
    EXPECT_TRUE(npc.Recover(cNpcRacer::kRecoverRadius)) << "out of view behind";
    EXPECT_EQ(CarOf(npc).GetPosition().y, Units(-130));
}

TEST_F(RacerTest, RecoveryWithEveryPointTogetherStaysOnTheFirstNode) {
    const sFixedVector a = At(5, 5);
    // With both nodes at one point the stretch between them has no length, and a share of it can't
    // be found by dividing. The first node is the answer then. In the second call the point lies 5
    // units along a stretch of 10.
    EXPECT_EQ(cNpcRacer::RecoveryPoint(a, a, a).x, a.x);
    const sFixedVector mid = cNpcRacer::RecoveryPoint(At(5, 0), At(0, 0), At(10, 0));
    EXPECT_EQ(mid.x, Units(5));
}

TEST_F(RacerTest, CoursesWithoutNodesOrWithEveryNodeTogetherDoNotHang) {
    Course({At(500, 0)}, {}, 1);
    cTraceCapture trace;
    cNpcRacer& idle = AddNpc(At(0, 0));
    idle.SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
    RunFrames(2);
    EXPECT_TRUE(trace.Contains("without driving nodes"));
    EXPECT_EQ(idle.driving, 0);
    EXPECT_FALSE(idle.Recover(0));

    // The idle racer goes before its race is replaced, which also frees slot 0 for the next
    // AddNpc.
    mNpcs[0].reset();
    mRace = std::make_unique<sRace>();
    // The car stands at the origin with every node one unit away, so skipping nodes already
    // reached could go round for ever. The search has to stop, and leave a target from 0 to 3.
    Course({At(500, 0)}, {At(1, 0), At(0, 1), At(-1, 0), At(0, -1)}, 1);
    cNpcRacer& looping = AddNpc(At(0, 0));
    looping.SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
    RunFrames(5);
    EXPECT_EQ(looping.racer.retired, 0);
    EXPECT_GE(looping.targetNode, 0);
    EXPECT_LT(looping.targetNode, 4);
}

TEST_F(RacerTest, AKilledDriverRetiresItsRacer) {
    Course({At(500, 0)}, {At(0, 100)}, 1);
    cNpcRacer& npc = AddNpc(At(0, 0));
    mListener->Listen(npc.racer);
    npc.SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
    RunFrames(1);
    Ped(mPeds.back()).Kill(true);
    // The frames let the death be noticed and the retirement be delivered to the listener.
    RunFrames(3);
    EXPECT_EQ(npc.racer.retired, 1);
    EXPECT_EQ(mListener->retirements, 1);
    EXPECT_FALSE(npc.vehicle.IsValid()) << "its car was let go";
}

// The controller stops a computer racer: its car brakes, and a wrecked car
// still retires it.
TEST_F(RacerTest, ASuspendedRacerStopsAndRetiresWithItsWreckedCar) {
    Course({At(500, 0)}, {At(0, 100)}, 1);
    cNpcRacer& npc = AddNpc(At(0, 0));
    mListener->Listen(npc.racer);
    npc.SetState(MVK_SCRIPT_FN(cNpcRacer::DRIVE));
    RunFrames(1);
    npc.SetState(MVK_SCRIPT_FN(cNpcRacer::SUSPEND));
    // No frame has run since SetState, so the change of state itself clears the flag. The wreck
    // comes after it, which makes the SUSPEND state the one that has to notice it.
    EXPECT_EQ(npc.driving, 0) << "leaving DRIVE ran its clean-up";
    ASSERT_TRUE(CarOf(npc).Wreck());
    RunFrames(3);
    EXPECT_EQ(npc.racer.retired, 1);
    EXPECT_EQ(mListener->retirements, 1);
    EXPECT_EQ(mRace->retiredCount, 1);
}

TEST_F(RacerTest, TheProbeNamesTheRaceEventsWithTheirOwner) {
    Course({At(100, 0)}, {At(0, 100)}, 1);
    cRacer& racer = AddRacer(Ped(&AddPed(At(0, 0))));
    mListener->Listen(racer);
    AddNpc(At(10, 0));
    bool checkpoint = false;
    bool start = false;
    // Without an argument the list covers the waits of every process. The listened racer joined
    // first, hence racer 0 in the text; the computer racer's wait for the start is there because
    // AddNpc leaves it on the grid.
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.subject == "racer 0: checkpoint") checkpoint = true;
        if (wait.subject == "the race: start") start = true;
    }
    EXPECT_TRUE(checkpoint);
    EXPECT_TRUE(start) << "the computer racer waits on the grid for the start";
    // Looks at the holders the probe can't account for. A class with Racer in its name turning up
    // here would mean that it holds a handle the probe has no description for.
    for (const auto& holder : ScriptProbe().FindUnknownHolders()) {
        EXPECT_EQ(holder.className.find("Racer"), std::string::npos) << holder.className << " " << holder.count;
    }
}

}  // namespace
