/*
 * Checks how a wanted record turns crimes into points and points into a level, and how decay,
 * suspension and evasion take them away, then checks the roadblocks and stingers laid ahead of a
 * driving player. The wanted tests use either a bare cWanted, brought up to date by hand with
 * Settle, or the placed player's own record, which RunFrames moves on with the world. The trap
 * tests seat the player in a car on a road, place a trap and read the outcome back from the
 * process lists with Gather. They run on a road of two hand-written nodes and again on the sample
 * city's streets.
 */
#include "engine/peds/Wanted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/RoadTraps.h"
#include "engine/vehicles/Car.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Stinger.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"
#include "tests/engine/world/ModelEntityFixture.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/sampledata/PakSources.h"

namespace {

// World lengths are fixed point with 4096 to the unit, so U(2.5) is 10240. The cast cuts toward
// zero, so a value that is no multiple of 1/4096 comes out a fraction of a step short.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }
// Where a point found on a long link lands.
constexpr int32_t kNear = U(0.5);

class WantedTest : public cEntityWorldTest {
protected:
    // The base fixture comes first because the player is placed in the world it sets up. The
    // vehicle records have to be loaded before a test calls cCar::Create, which is why they belong
    // here and not in the tests that need cars.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        mPlayer = &PlacePlayer(0, mStart);
        mPlayer->SetAlive();
        // Vehicles are built only for models with a record.
        mVehicleRecords.emplace(std::vector<vehicle_record_bytes::sRecordFields>(103));
    }

    // The collision world is unset first, since a test may have installed one that lives on its
    // own stack. The vehicle records go last, so they are still loaded while the base fixture
    // takes the world down.
    void TearDown() override {
        SetCollisionWorld(nullptr);
        StaticAINodes().Clear();
        cEntityWorldTest::TearDown();
        mVehicleRecords.reset();
    }

    std::optional<vehicle_record_bytes::cLoadedVehicleRecords> mVehicleRecords;

    // The record that belongs to the placed player, so RunFrame updates it. A cWanted built inside
    // a test is not tied to the world's frames and stands still until Settle or Update is called
    // on it.
    cWanted& Wanted() { return mPlayer->Wanted(); }

    // The level follows the points at the next update; a sighting first
    // keeps the points from decaying on the way.
    static void Settle(cWanted& wanted) {
        // The order matters: the update both decays points and derives the level, so marking the
        // record seen afterwards would let a decay frame change the numbers a test compares.
        wanted.MarkSeen(false);
        wanted.Update();
    }

    // Runs whole frames of the world, the player's process among them.
    static void RunFrames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) RunFrame();
    }

    // The centre of the sector at the origin.
    const sFixedVector mStart{U(25.0), U(25.0), 0};
    cPlayer* mPlayer = nullptr;
};

// --- crimes ---

TEST_F(WantedTest, CrimesAddTheirPointsAndLiftThemToTheirFloors) {
    struct sCase {
        const char* name;
        int32_t kind;
        uint8_t multiplier;
        uint32_t points;
        int32_t level;
    };
    // Points are the crime's worth scaled by the multiplier in percent, then lifted to the kind's
    // floor if it has one. Kind 5 at 50 percent gives 10. Kind 25 at 20 percent still ends at 80,
    // so the floor is applied after the scaling and is not scaled itself. Kinds outside the table,
    // on either side, leave the record at 0.
    const sCase cases[] = {
        {"a shot ped", 3, 100, 5, 0},
        {"a shot officer: the first level's floor", 4, 100, 80, 1},
        {"a killed officer: the second level's floor", 6, 100, 210, 2},
        {"a sword at an officer", 8, 100, 210, 2},
        {"the high floor leaves a larger score alone", 26, 100, 6862, 6},
        {"a killed ped at half", 5, 50, 10, 0},
        {"a script crime is lifted to the first level", 25, 20, 80, 1},
        {"kind 27 is beyond the table", 27, 100, 0, 0},
        {"a negative kind", -1, 100, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, because points add up and a floor reached in one case would
        // hide the sum of the next.
        cWanted wanted(0);
        wanted.SetMultiplier(c.multiplier);
        wanted.ReportCrime(c.kind, mStart);
        EXPECT_EQ(wanted.Points(), c.points);
        EXPECT_EQ(wanted.GetLevel(), 0) << "the level follows at the update";
        Settle(wanted);
        EXPECT_EQ(wanted.GetLevel(), c.level);
    }
}

TEST_F(WantedTest, VehicleDamageAndRunningPedsDownCountOnlyWhileNotWanted) {
    // The same three kinds are reported to a record without a level and to one at level 2. The
    // first only has to gain something, the second has to keep its points to the last one.
    for (const int32_t kind : {16, 23, 24}) {
        SCOPED_TRACE(kind);
        cWanted clean(0);
        clean.ReportCrime(kind, mStart);
        EXPECT_GT(clean.Points(), 0u);

        cWanted wanted(0);
        wanted.SetLevel(2, false, false);
        const uint32_t before = wanted.Points();
        wanted.ReportCrime(kind, mStart);
        EXPECT_EQ(wanted.Points(), before);
    }
    // Kind 6 would lift an ordinary record to 210 points, so 0 here shows that the ignoring state
    // drops the crime before its floor is applied.
    cWanted ignoring(0);
    ignoring.SetState(cWanted::kStateIgnoring);
    ignoring.ReportCrime(6, mStart);
    EXPECT_EQ(ignoring.Points(), 0u) << "a record that ignores crimes";
}

// --- levels ---

TEST_F(WantedTest, LevelsFromScriptsAreClampedAndTheMaximumCutsAScoreBack) {
    cWanted wanted(0);
    // Level 9 is clamped to 7, the highest stored level, and not to the maximum in force. The
    // maximum bites only at the update in Settle, which brings level 7 with 9600 points down to
    // level 6 with 7200.
    wanted.SetLevel(9, false, false);
    EXPECT_EQ(wanted.GetRawLevel(), 7);
    EXPECT_EQ(wanted.Points(), 9600u);
    EXPECT_EQ(wanted.GetEffectiveLevel(), 6) << "level 7 always evades one level";
    Settle(wanted);
    EXPECT_EQ(wanted.GetLevel(), 6);
    EXPECT_EQ(wanted.Points(), 7200u) << "the maximum's margin below level 7";

    wanted.SetMaxLevel(9);
    EXPECT_EQ(wanted.Limit(), 6);
    // Lowering the maximum acts on the level at once, with no update in between. Points gained
    // later are cut at the next update: the crime of kind 26 is worth thousands, yet the record
    // settles at 830 points, still level 3.
    wanted.SetMaxLevel(3);
    EXPECT_EQ(wanted.GetLevel(), 3) << "a level above a new maximum is lowered to it";
    wanted.ReportCrime(26, mStart);
    Settle(wanted);
    EXPECT_EQ(wanted.GetLevel(), 3);
    EXPECT_EQ(wanted.Points(), 830u);

    // The second argument lets a call raise the level but not lower it, so the request for 2
    // leaves 6 in place. The raw level may stand above the maximum of 3 here because no update has
    // run since.
    wanted.SetLevel(6, true, false);
    wanted.SetLevel(2, true, false);
    EXPECT_EQ(wanted.GetRawLevel(), 6) << "only upwards";

    cWanted disabled(0);
    // With a maximum of 0 a level set by a script is gone after the update, and a crime that would
    // otherwise give 210 points adds none.
    disabled.SetMaxLevel(0);
    disabled.SetLevel(2, false, false);
    Settle(disabled);
    EXPECT_EQ(disabled.GetLevel(), 0) << "a maximum of 0 holds too";
    disabled.ReportCrime(6, mStart);
    EXPECT_EQ(disabled.Points(), 0u);
}

TEST_F(WantedTest, ALevelDroppedToZeroIsSuspendedUntilACrimeOrThreeHundredFrames) {
    cWanted& wanted = Wanted();
    wanted.SetLevel(2, false, false);
    RunFrame();
    // Dropping to 0 without the reset argument only hides the level. GetLevel reads 0 and the
    // police stand down, while the raw level keeps its 2 so that it can come back.
    wanted.SetLevel(0, false, false);
    EXPECT_EQ(wanted.GetLevel(), 0) << "reads 0 at once";
    EXPECT_EQ(wanted.GetRawLevel(), 2);
    EXPECT_TRUE(wanted.IsFlashing());
    EXPECT_FALSE(wanted.IsPoliceActive());

    // One frame short of the 300 that end a suspension, so the crime still finds a stored level to
    // restore. The frame after it shows that the level stays and is not hidden again.
    RunFrames(299);
    wanted.ReportCrime(1, mStart);
    EXPECT_EQ(wanted.GetLevel(), 2) << "a crime brings the stored level back";
    EXPECT_EQ(wanted.State(), cWanted::kStateActive);
    RunFrame();
    EXPECT_EQ(wanted.GetLevel(), 2);

    // A second suspension, this time without a crime. It starts its count anew: after 299 frames
    // the record is still suspended, and the 300th clears the stored level and the points.
    wanted.SetLevel(0, false, false);
    RunFrames(299);
    EXPECT_EQ(wanted.State(), cWanted::kStateSuspended);
    RunFrame();
    EXPECT_EQ(wanted.State(), cWanted::kStateActive);
    EXPECT_EQ(wanted.GetRawLevel(), 0);
    EXPECT_EQ(wanted.Points(), 0u);
    wanted.ReportCrime(3, mStart);
    EXPECT_EQ(wanted.Points(), 5u) << "a cleared record starts from nothing";

    wanted.SetLevel(3, false, false);
    // The third argument asks for a reset, which skips the suspension. The tests below use this
    // call to empty a shared record between their cases.
    wanted.SetLevel(0, false, true);
    EXPECT_EQ(wanted.State(), cWanted::kStateActive) << "a reset clears at once";
    EXPECT_EQ(wanted.GetRawLevel(), 0);
}

TEST_F(WantedTest, VehicleChangesEvadeLevelsAtTheirCost) {
    cWanted wanted(0);
    wanted.SetLevel(3, false, false);
    // Three changes pay level 3, two more level 2, one more level 1.
    const struct {
        int32_t changes;
        int32_t stars;
    } steps[] = {{2, 3}, {1, 2}, {1, 2}, {1, 1}, {1, 0}, {1, 0}};
    for (const auto& step : steps) {
        for (int32_t i = 0; i < step.changes; ++i) wanted.AddEvasionPoint();
        EXPECT_EQ(wanted.GetShownStars(), step.stars) << int{wanted.Evasion()};
    }
    EXPECT_EQ(wanted.Evasion(), 6) << "never more than every level costs";
    EXPECT_EQ(wanted.Points(), 551u) << "fully evaded: the bottom of the band";

    // From 6 points back to 5 the cheapest star is unpaid again, so the effective level is 1. The
    // raw level does not have to change for that, as evasion is kept apart from it.
    wanted.ReportCrime(1, mStart);
    EXPECT_EQ(wanted.Evasion(), 5) << "a crime while fully evaded takes a point back";
    EXPECT_EQ(wanted.GetEffectiveLevel(), 1);

    cWanted clean(0);
    clean.AddEvasionPoint();
    EXPECT_EQ(clean.Evasion(), 0) << "nothing to evade";
}

// --- decay ---

TEST_F(WantedTest, PointsDecayOnlyBelowTwoUnpaidLevelsWhileThePoliceLookAway) {
    struct sCase {
        const char* name;
        int32_t level;
        bool seen;
        bool decays;
    };
    const sCase cases[] = {
        {"one star, unseen", 1, false, true},
        {"one star, seen", 1, true, false},
        {"two stars", 2, false, false},
    };
    cWanted& wanted = Wanted();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the player's record. The reset wipes what the last one left, and the
        // frame run after the new level is set lets it settle before the points are noted.
        wanted.SetLevel(0, false, true);
        wanted.SetLevel(c.level, false, false);
        RunFrame();
        const uint32_t before = wanted.Points();
        // Decay falls on one frame in eight.
        for (int32_t frame = 0; frame < 8; ++frame) {
            // The sighting is renewed before every frame, because one sighting stays fresh for
            // only a few frames and the points would start to fall within the eight.
            if (c.seen) mPlayer->NoteCrimePosition(false);
            RunFrame();
        }
        EXPECT_EQ(wanted.Points() < before, c.decays);
    }
}

TEST_F(WantedTest, UnseenPointsFallByTimeDistanceAndABasePoint) {
    // Three stars with two paid leave one: 580 points, every decay.
    const struct {
        const char* name;
        int32_t seenFromX;
        uint32_t fall;
    } cases[] = {
        {"seen here long ago", U(25), 5 + 0 + 1},
        {"seen 1200 units away", U(1225), 5 + 6 + 1},
    };
    cWanted& wanted = Wanted();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wanted.SetLevel(0, false, true);
        wanted.SetLevel(3, false, false);
        // Three points pay the third star and two more the second. A sixth would pay the last one
        // and drop the points to 551, so the check below also shows that the reset cleared the
        // evasion of the previous case.
        for (int32_t i = 0; i < 5; ++i) wanted.AddEvasionPoint();
        ASSERT_EQ(wanted.Points(), 580u);
        // The sighting is noted where the player stands at that moment. Moving away for the call
        // and back afterwards puts the distance between the two without running a frame.
        mPlayer->SetPosition({c.seenFromX, mStart.y, 0});
        mPlayer->NoteCrimePosition(false);
        mPlayer->SetPosition(mStart);
        // Five frames while the sighting is fresh, then eight with one
        // decay frame among them.
        RunFrames(5);
        EXPECT_EQ(wanted.Points(), 580u);
        RunFrames(8);
        EXPECT_EQ(wanted.Points(), 580u - c.fall);
        // Both results stay above 551, the bottom of level 3's band, so the level holds. GetLevel
        // does not take off the stars already paid; GetShownStars does that.
        EXPECT_EQ(wanted.GetLevel(), 3);
    }
}

TEST_F(WantedTest, AOneStarLevelThatDecaysAwayIsSuspended) {
    cWanted& wanted = Wanted();
    wanted.ReportCrime(4, mStart);
    RunFrame();
    ASSERT_EQ(wanted.GetLevel(), 1);
    // 80 points fall one every eighth frame to the band's bottom.
    wanted.DropToBandBottom();
    EXPECT_EQ(wanted.Points(), 51u);
    // Twenty-four frames hold three decay frames. A single point lost at 51 leaves the band, and
    // the level is then hidden as if it had been dropped to 0, not cleared.
    RunFrames(8 * 3);
    EXPECT_EQ(wanted.GetLevel(), 0);
    EXPECT_EQ(wanted.State(), cWanted::kStateSuspended);
    EXPECT_EQ(wanted.GetRawLevel(), 1) << "stored behind the suspension";
}

TEST_F(WantedTest, GettingIntoAVehicleUnseenDropsOneUnpaidLevelToTheBottomOfItsBand) {
    cWanted& wanted = Wanted();
    auto* car = cCar::Create(1);
    const struct {
        const char* name;
        int32_t level;
        uint32_t flags;
        bool chased;
        uint32_t points;
    } cases[] = {
        {"one star", 1, 0, false, 51},
        {"a vehicle that is no theft", 1, cVehicle::kFlagNoWanted, false, 80},
        {"seen by a pursuer", 1, 0, true, 80},
        {"two stars", 2, 0, false, 365},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wanted.SetLevel(0, false, true);
        wanted.SetLevel(c.level, false, false);
        // The flags and the sighting have to be in place before the player gets in, because
        // OnEnterVehicle is where the points are dropped. Getting out at the end of the case
        // leaves the car free for the next one.
        car->SetFlagWord(c.flags);
        if (c.chased) mPlayer->NoteCrimePosition(true);
        mPlayer->OnEnterVehicle(*car);
        EXPECT_EQ(wanted.Points(), c.points);
        mPlayer->OnExitVehicle(*car, false);
    }
    car->Delete(true);
}

// --- takedowns ---

TEST_F(WantedTest, TakedownsPayStarsFromTheTopAndTheDisplayAsksForTheTopUnpaidStar) {
    cWanted& wanted = Wanted();
    EXPECT_EQ(wanted.GetTakedownsNeeded(), 0) << "not wanted";
    EXPECT_FALSE(wanted.IsLastStarLeft());
    struct sCase {
        int32_t level;
        int32_t takedowns;
        int32_t needed;
        bool lastStar;
    };
    // Star k costs k takedowns; star 7, never on screen, nothing.
    for (const sCase c : {sCase{1, 0, 1, true}, sCase{3, 0, 3, false}, sCase{3, 2, 3, false},
                          sCase{3, 3, 2, false}, sCase{3, 5, 1, true}, sCase{3, 6, 0, true},
                          sCase{5, 0, 5, false}, sCase{7, 0, 6, false}, sCase{7, 6, 5, false}}) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.takedowns);
        cWanted fresh(1);
        fresh.SetLevel(c.level, false, true);
        // Takedowns and vehicle changes feed the same counter, so AddEvasionPoint serves for both.
        // The last star counts as left even after it is paid, as the row with six takedowns shows.
        for (int32_t i = 0; i < c.takedowns; ++i) fresh.AddEvasionPoint();
        EXPECT_EQ(fresh.Evasion(), c.takedowns);
        EXPECT_EQ(fresh.GetTakedownsNeeded(), c.needed);
        EXPECT_EQ(fresh.IsLastStarLeft(), c.lastStar);
    }

    EXPECT_EQ(wanted.TakedownTimer(), 0);
    wanted.RestartTakedownTimer();
    EXPECT_EQ(wanted.TakedownTimer(), 90);
}

// --- the vehicles' damage curve ---

TEST(BoostSmallDamageTest, SmallAmountsRiseAlongTheCurveAndLargerOnesStay) {
    // The index is the damage going in: 1 becomes 7 and 10 becomes 17. The curve meets the plain
    // amount at 19, so there is no jump where the boost ends at 20, and 0 stays 0 so that no
    // damage is made from nothing.
    const int32_t boosted[] = {0, 7, 9, 11, 13, 14, 14, 15, 16, 16, 17, 17, 17, 18, 18, 18, 18, 19, 19, 19};
    for (int32_t amount = 0; amount < 20; ++amount) {
        EXPECT_EQ(BoostSmallDamage(amount), boosted[amount]) << amount;
    }
    EXPECT_EQ(BoostSmallDamage(20), 20);
    EXPECT_EQ(BoostSmallDamage(300), 300);
}

// --- road traps ---

// Whatever the traps put into the world.
struct sTrap {
    std::vector<cPed*> officers;
    std::vector<cVehicle*> cars;
    std::vector<cEntity*> stingers;
};

// Walks the process lists with all mask bits set and sorts by exact type. It takes every car it
// meets, the player's own included, so callers drop that one or look at the model. The type check
// on peds keeps the player and other derived peds out, and the ped type leaves only police.
sTrap Gather() {
    sTrap trap;
    cProcessListIterator it;
    for (cEntity* e = it.Begin(~0u); e != nullptr; e = it.Next()) {
        if (e->GetTypeId() == cCar::kTypeId) trap.cars.push_back(static_cast<cVehicle*>(e));
        if (e->GetTypeId() == cStinger::kTypeId) trap.stingers.push_back(e);
        auto* ped = dynamic_cast<cPed*>(e);
        if (ped != nullptr && e->GetTypeId() == cPed::kTypeId && ped->GetPedType() == cPed::kPoliceType) {
            trap.officers.push_back(ped);
        }
    }
    return trap;
}

// Ground that is water everywhere.
class cFloodedWorld : public cCollisionWorld {
public:
    // Keeps the asked x and y, puts the height at the water surface and sets both the flag and the
    // surface kind, so the point reads as water by either of them.
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact ground;
        ground.point = {position.x, position.y, kGroundWaterSurface};
        ground.inWater = 1;
        ground.surface = sContact::kSurfaceWater;
        return ground;
    }
};

// A straight two-lane road north through the sector at the origin and the
// one beyond, x = 25, and the player driving north on it at y = 10.
class RoadTrapTest : public WantedTest {
protected:
    void SetUp() override {
        WantedTest::SetUp();
        // A stinger draws a model of its own.
        ASSERT_NO_FATAL_FAILURE(mModels.Open());
        // The stinger's sector, north of the origin's.
        SectorGrid().MakeResident(WorldToSector(U(25), U(79)));
        // Node coordinates are in eighths of a unit, hence the factor 8. Only the first node lists
        // a link, so the road is held as a single link from south to north.
        const std::vector<ai_file_bytes::sNode> nodes = {
            {.x = 25 * 8, .y = 0, .z = 0, .flags = sAINode::kFlagTwoLanes, .links = {1}},
            {.x = 25 * 8, .y = 200 * 8, .z = 0, .flags = sAINode::kFlagTwoLanes, .links = {}},
        };
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
        // The entry is written by hand because the road context makes no pass in this fixture. Its
        // length of 200 units and its direction (0, 1) have to agree with the two nodes above.
        sRoadLinkList& links = mPlayer->RoadContext().List(cPlayerRoadContext::kVehicleList);
        links.entries[links.count++] = {MakeNodeRef(kNodeSourceStatic, 0), MakeNodeRef(kNodeSourceStatic, 1), U(200), 0,
                                        kFixedOne};
        mCar = cCar::Create(1);
        mCar->SetPosition({U(25), U(10), 0});
        mCar->SetHeading(0);
        mPlayer->SetPosition({U(25), U(10), 0});
        mPlayer->SetVehicle(mCar, false);
    }

    // The player leaves the car before either is destroyed. Players and process lists are emptied
    // while the model package is still open, and the base fixture comes last because its own
    // teardown expects to end the world.
    void TearDown() override {
        mPlayer->SetVehicle(nullptr, false);
        // The stingers give their model references back before the models go.
        DestroyPlayers();
        ProcessLists().ClearProcessLists();
        mModels.Close();
        WantedTest::TearDown();
    }

    cModelPackageStandIn mModels;
    cCar* mCar = nullptr;
};

TEST_F(RoadTrapTest, ARoadblockPutsAPoliceCarPerLaneAcrossTheRoadWithTwoOfficersBehindEach) {
    ASSERT_TRUE(PlaceRoadblock(*mPlayer));
    sTrap trap = Gather();
    // The player's car has the same type as the police cars and would make the count three.
    std::erase(trap.cars, mCar);
    // The road is crossed 20 units ahead, at y = 30 (as near as the link's
    // fraction steps get); the cars stand 8 units apart about its middle,
    // turned across it, the officers 2 units back and a unit to either side,
    // facing up the road.
    ASSERT_EQ(trap.cars.size(), 2u);
    ASSERT_EQ(trap.officers.size(), 4u);
    std::vector<int32_t> carXs;
    for (const cVehicle* car : trap.cars) {
        EXPECT_EQ(car->GetModelIndex(false), 18);
        EXPECT_EQ(car->GetDriverPedType(), cPed::kPoliceType);
        EXPECT_NEAR(car->GetPosition().y, U(30), kNear);
        // The sign is left open: a car may point east or west as long as it stands across the
        // road. A tolerance of 8 in 4096 allows for rounding in the heading.
        EXPECT_NEAR(std::abs(car->GetForward().x), kFixedOne, 8);
        carXs.push_back(car->GetPosition().x);
    }
    // The lists give the cars in no promised order, so the positions are sorted before they are
    // compared from west to east. The same goes for the officers.
    std::sort(carXs.begin(), carXs.end());
    EXPECT_NEAR(carXs[0], U(21), 256);
    EXPECT_NEAR(carXs[1], U(29), 256);
    std::vector<int32_t> officerXs;
    for (const cPed* officer : trap.officers) {
        EXPECT_NEAR(officer->GetPosition().y, U(28), kNear);
        EXPECT_NEAR(officer->GetForward().y, kFixedOne, 8);
        EXPECT_TRUE(officer->GetWeaponInventory().HasWeapon(5)) << "a pistol";
        officerXs.push_back(officer->GetPosition().x);
    }
    std::sort(officerXs.begin(), officerXs.end());
    const int32_t expected[] = {U(20), U(22), U(28), U(30)};
    for (size_t i = 0; i < officerXs.size(); ++i) EXPECT_NEAR(officerXs[i], expected[i], 256) << i;
}

TEST_F(RoadTrapTest, AStingerLiesAcrossTheRoadWithOneOfficerAtTheEdge) {
    // 69 units ahead of y = 10: the two 2.5-unit lanes each way put the edge
    // 5 units to the left of the road's middle.
    ASSERT_TRUE(PlaceStinger(*mPlayer));
    const sTrap trap = Gather();
    ASSERT_EQ(trap.officers.size(), 1u);
    EXPECT_NEAR(trap.officers[0]->GetPosition().x, U(20), kNear);
    EXPECT_NEAR(trap.officers[0]->GetPosition().y, U(79), kNear);
    ASSERT_EQ(trap.stingers.size(), 1u);
    const cEntity& stinger = *trap.stingers[0];
    // The stinger's middle lies 2.5 units in from the officer at the edge, half of its length of
    // 5, so it reaches from x = 20 to the middle of the road at 25.
    EXPECT_NEAR(stinger.GetPosition().x, U(22.5), kNear);
    EXPECT_NEAR(stinger.GetPosition().y, U(79), kNear);
    EXPECT_NEAR(stinger.GetForward().y, kFixedOne, 8) << "its long side across the road";
    EXPECT_EQ(stinger.GetPlayerIndex(), 0);
}

TEST_F(RoadTrapTest, NoTrapOffTheRoadOnWaterOrWhereAVehicleStands) {
    // Both traps have to refuse and leave nothing behind. The player's car and the parked ones are
    // model 1, so looking for model 18 tells police cars from those already there.
    const auto placesNothing = [&](const char* name) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PlaceRoadblock(*mPlayer));
        EXPECT_FALSE(PlaceStinger(*mPlayer));
        const sTrap trap = Gather();
        EXPECT_TRUE(trap.officers.empty());
        EXPECT_TRUE(trap.stingers.empty());
        EXPECT_TRUE(std::none_of(trap.cars.begin(), trap.cars.end(),
                                 [](const cVehicle* car) { return car->GetModelIndex(false) == 18; }));
    };

    cFloodedWorld flooded;
    SetCollisionWorld(&flooded);
    placesNothing("water");
    // Dry ground again for the cases below, which would otherwise be refused for the water and
    // prove nothing about vehicles or roads.
    SetCollisionWorld(nullptr);

    // Parked where each trap would go.
    cCar* parked[] = {cCar::Create(1), cCar::Create(1)};
    // One car stands a unit beside the road's middle on the roadblock's line at y = 30, the other
    // two units short of the stinger's line at y = 79. Both are deleted before the last case, so
    // that only the missing road can refuse there.
    parked[0]->SetPosition({U(26), U(30), 0});
    parked[1]->SetPosition({U(24), U(77), 0});
    for (cCar* car : parked) car->SetEnabled(true);
    placesNothing("a vehicle");
    for (cCar* car : parked) car->Delete(true);

    // Facing west, off the road.
    mCar->SetHeading(0xC000);
    placesNothing("no road ahead");
}

// The sample city's sectors and network round a street, and the player
// driving north along it, its road context listed as its passes list it.
class SampleCityRoadTrapTest : public WantedTest {
protected:
    // The city is built once for the suite.
    static void SetUpTestSuite() {
        // Everything is built in locals and moved to the statics only when all steps have worked.
        // The chain stops at the first step that fails, so the message is that step's. After a
        // failure sCity stays null and SetUp stops each test there.
        std::string plan, source, error;
        auto city = std::make_unique<cCityPlan>();
        auto world = std::make_unique<std::vector<uint8_t>>();
        auto nodes = std::make_unique<std::vector<uint8_t>>();
        const bool built = ReadTextFile(MVK_SAMPLE_PLAN, plan, &error) && ParseCityPlan(plan, *city, &error) &&
                           ReadTextFile(MVK_SAMPLE_WORLD_SOURCE, source, &error) &&
                           EncodeCityWorld(*city, BuildCityScene(*city), source, *world, &error) &&
                           EncodeCityAINodes(*city, *nodes, &error);
        ASSERT_TRUE(built) << error;
        sCity = std::move(city);
        sWorld = std::move(world);
        sNodes = std::move(nodes);
    }
    static void TearDownTestSuite() {
        sCity.reset();
        sWorld.reset();
        sNodes.reset();
    }

    void SetUp() override {
        WantedTest::SetUp();
        ASSERT_NE(sCity, nullptr);
        ASSERT_NO_FATAL_FAILURE(mModels.Open());
        // SetWorldData takes the buffer over, so each test hands it a copy and the suite's bytes
        // stay whole for the next one.
        auto image = std::make_unique<uint8_t[]>(sWorld->size());
        std::memcpy(image.get(), sWorld->data(), sWorld->size());
        ASSERT_TRUE(SectorGrid().SetWorldData(std::move(image), static_cast<uint32_t>(sWorld->size())));
        // The sectors' node blocks list nodes of the city's ai.bin.
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(*sNodes, "ai.bin"));
    }

    void TearDown() override {
        // The player may be missing if SetUp stopped early. Otherwise the order is as in
        // RoadTrapTest, with the sectors emptied before both the world data and the models they
        // rest on.
        if (mPlayer != nullptr) mPlayer->SetVehicle(nullptr, false);
        DestroyPlayers();
        ProcessLists().ClearProcessLists();
        // The sectors' data lies in the package's heap.
        SectorGrid().ResetSectors();
        SectorGrid().SetWorldData(nullptr, 0);
        mModels.Close();
        WantedTest::TearDown();
    }

    // Returns a reference, so it cannot use an ASSERT, which needs a void function. An unknown
    // name is recorded as a failure and the first street is returned to let the test go on.
    static const sCityStreet& Street(const char* name) {
        const auto& streets = sCity->Streets();
        const auto it =
            std::find_if(streets.begin(), streets.end(), [&](const sCityStreet& s) { return s.name == name; });
        if (it != streets.end()) return *it;
        ADD_FAILURE() << "no street " << name;
        return streets.front();
    }

    // The world point at plan x and at y from the old town's south edge.
    static sFixedVector World(double x, double y) {
        return {U(sCity->WorldX(x)), U(sCity->WorldY(sCity->Districts().front().area.minY + y)), 0};
    }

    // Streams in the sectors round at and two rows north of it, seats the
    // player in a car there facing north and lets its road context make both
    // its passes.
    void DriveNorthAt(const sFixedVector& at) {
        // Three columns by four rows are loaded. With 50-unit sectors, a car near the north edge
        // of its own has its stinger 69 units on, up to two rows ahead, hence the extra row.
        const sSectorCell home = WorldToSector(at.x, at.y);
        for (int32_t column = home.column - 1; column <= home.column + 1; ++column) {
            for (int32_t row = home.row - 1; row <= home.row + 2; ++row) {
                ASSERT_TRUE(SectorGrid().LoadSectorNow(column, row).loaded) << column << ", " << row;
            }
        }
        mCar = cCar::Create(1);
        mCar->SetPosition(at);
        mCar->SetHeading(0);
        mPlayer->SetPosition(at);
        mPlayer->SetHeading(0);
        mPlayer->SetVehicle(mCar, false);
        cPlayerRoadContext& context = mPlayer->RoadContext();
        context.Reset();
        for (int32_t pass = 0; pass < 2; ++pass) {
            // A pass is over when the phase changes. The frame counter is moved by hand because no
            // world frame runs here, and kPeriod bounds the wait so that a pass that never comes
            // fails the check below and does not hang.
            const uint8_t phase = context.Phase();
            for (int32_t frame = 0; frame < cPlayerRoadContext::kPeriod && context.Phase() == phase; ++frame) {
                SetFrameCounter(FrameCounter() + 1);
                context.Update(*mPlayer);
            }
            ASSERT_NE(context.Phase(), phase);
        }
        // An empty list would make both traps refuse, and the tests that expect no trap would then
        // pass for the wrong reason.
        ASSERT_GT(context.List(cPlayerRoadContext::kVehicleList).count, 0u);
    }

    static inline std::unique_ptr<cCityPlan> sCity;
    static inline std::unique_ptr<std::vector<uint8_t>> sWorld;
    static inline std::unique_ptr<std::vector<uint8_t>> sNodes;
    cModelPackageStandIn mModels;
    cCar* mCar = nullptr;
};

// A one-lane street that runs north and a two-lane street of the sample
// city: the traps laid ahead of a player driving north, 20 units short of
// plan y = 270 (the roadblock) and 69 short of y = 319 (the stinger).
struct sStreetCase {
    const char* street;
    int32_t lanes;
    // Half the road's width as the network gives it: its lanes each way at
    // the network's lane width of 3.75 units, in whole units.
    double halfRoad;
};
// One lane of 3.75 units is cut to 3, and two lanes, 7.5 units, to 7.
constexpr sStreetCase kStreets[] = {
    {"rope-walk", 1, 3.0},
    {"cathedral-ave", 2, 7.0},
};

TEST_F(SampleCityRoadTrapTest, ARoadblockPutsAPoliceCarPerLaneOfTheStreetWithTwoOfficersBehindEach) {
    for (const sStreetCase& c : kStreets) {
        SCOPED_TRACE(c.street);
        const sCityStreet& street = Street(c.street);
        ASSERT_EQ(street.lanesEachWay, c.lanes);
        const sFixedVector centre = World(street.centre, 270);
        // Half a lane right of the centre line is the middle of the northbound lane next to it.
        // The traps are still measured from the centre of the street.
        ASSERT_NO_FATAL_FAILURE(DriveNorthAt(World(street.centre + street.laneWidth / 2, 250)));

        ASSERT_TRUE(PlaceRoadblock(*mPlayer));
        sTrap trap = Gather();
        std::erase(trap.cars, mCar);
        ASSERT_EQ(trap.cars.size(), static_cast<size_t>(c.lanes));
        ASSERT_EQ(trap.officers.size(), static_cast<size_t>(2 * c.lanes));
        // Across the street, 8 units apart about its middle.
        std::vector<int32_t> carXs;
        for (const cVehicle* car : trap.cars) {
            EXPECT_EQ(car->GetModelIndex(false), 18);
            EXPECT_EQ(car->GetDriverPedType(), cPed::kPoliceType);
            EXPECT_NEAR(car->GetPosition().y, centre.y, U(1.0));
            EXPECT_NEAR(std::abs(car->GetForward().x), kFixedOne, 8);
            carXs.push_back(car->GetPosition().x);
        }
        std::sort(carXs.begin(), carXs.end());
        for (size_t i = 0; i < carXs.size(); ++i) {
            // A single car gets offset 0. Two cars get 0 - 4 = -4 and 8 - 4 = 4.
            const double offset = 8.0 * static_cast<double>(i) - 4.0 * (c.lanes - 1);
            EXPECT_NEAR(carXs[i], centre.x + U(offset), 256) << i;
        }
        // Two units back from each car, a unit to either side.
        for (const cPed* officer : trap.officers) {
            // An officer stands 1 unit from his own car and at least 7 from the next, so the
            // nearest car is the right one without knowing which officer belongs to which.
            const auto nearest = std::min_element(carXs.begin(), carXs.end(), [&](int32_t a, int32_t b) {
                return std::abs(a - officer->GetPosition().x) < std::abs(b - officer->GetPosition().x);
            });
            EXPECT_NEAR(std::abs(officer->GetPosition().x - *nearest), U(1.0), 256);
            EXPECT_NEAR(officer->GetPosition().y, trap.cars[0]->GetPosition().y - U(2.0), 256);
            EXPECT_NEAR(officer->GetForward().y, kFixedOne, 8);
        }

        // The next street's Gather would count these again. The player is taken out of the car
        // before it is deleted, and mCar is not used again until DriveNorthAt sets it.
        for (cPed* officer : trap.officers) officer->Delete(true);
        for (cVehicle* car : trap.cars) car->Delete(true);
        mPlayer->SetVehicle(nullptr, false);
        mCar->Delete(true);
    }
}

TEST_F(SampleCityRoadTrapTest, AStingerLiesAcrossTheStreetFromItsEdgeWithOneOfficerThere) {
    for (const sStreetCase& c : kStreets) {
        SCOPED_TRACE(c.street);
        const sCityStreet& street = Street(c.street);
        ASSERT_NO_FATAL_FAILURE(DriveNorthAt(World(street.centre + street.laneWidth / 2, 250)));

        ASSERT_TRUE(PlaceStinger(*mPlayer));
        const sTrap trap = Gather();
        // The edge lies to the player's left, 3 units from the centre on the one-lane street and 7
        // on the other. The stinger's middle is then 0.5 and 4.5 units left of the centre.
        const sFixedVector edge = World(street.centre - c.halfRoad, 319);
        ASSERT_EQ(trap.officers.size(), 1u);
        EXPECT_NEAR(trap.officers[0]->GetPosition().x, edge.x, U(0.5));
        EXPECT_NEAR(trap.officers[0]->GetPosition().y, edge.y, U(0.5));
        ASSERT_EQ(trap.stingers.size(), 1u);
        cEntity& stinger = *trap.stingers[0];
        EXPECT_NEAR(stinger.GetPosition().x, edge.x + U(2.5), U(0.5)) << "half its length in from the edge";
        EXPECT_NEAR(stinger.GetPosition().y, edge.y, U(0.5));
        EXPECT_NEAR(stinger.GetForward().y, kFixedOne, 8) << "its long side across the road";

        trap.officers[0]->Delete(true);
        stinger.Delete(true);
        mPlayer->SetVehicle(nullptr, false);
        mCar->Delete(true);
    }
}

TEST_F(SampleCityRoadTrapTest, NoTrapWhereAVehicleStandsOnTheStreet) {
    const sCityStreet& street = Street("cathedral-ave");
    ASSERT_NO_FATAL_FAILURE(DriveNorthAt(World(street.centre + street.laneWidth / 2, 250)));
    cCar* parked[] = {cCar::Create(1), cCar::Create(1)};
    // One car stands a unit past the roadblock's line at 270, the other two units short of the
    // stinger's at 319, and each is a unit off the centre line.
    parked[0]->SetPosition(World(street.centre + 1, 271));
    parked[1]->SetPosition(World(street.centre - 1, 317));
    for (cCar* car : parked) car->SetEnabled(true);
    EXPECT_FALSE(PlaceRoadblock(*mPlayer));
    EXPECT_FALSE(PlaceStinger(*mPlayer));
    const sTrap trap = Gather();
    EXPECT_TRUE(trap.officers.empty());
    EXPECT_TRUE(trap.stingers.empty());
    for (cCar* car : parked) car->Delete(true);
}

TEST_F(SampleCityRoadTrapTest, NoTrapOnTheHarbourWater) {
    // The longest straight run of the boat network northwards (links of
    // water nodes one above the other), and a vehicle on it 10 units past
    // its south end.
    const AINodeData& network = StaticAINodes();
    // Finds the nearest linked water node straight north: the same x and the smallest y above the
    // node's own. Returns null at the end of a run.
    const auto northOf = [&](const sAINode& node) -> const sAINode* {
        const sAINode* next = nullptr;
        for (uint32_t k = 0; k < node.LinkCount(); ++k) {
            const sAINode& other = network.Node(network.Link(node.firstLink + k));
            if (other.IsWater() && other.x == node.x && other.y > node.y && (next == nullptr || other.y < next->y)) {
                next = &other;
            }
        }
        return next;
    };
    const sAINode* south = nullptr;
    const sAINode* north = nullptr;
    for (int32_t i = 0; i < network.NodeCount(); ++i) {
        const sAINode& node = network.Node(static_cast<uint32_t>(i));
        if (!node.IsWater()) continue;
        const sAINode* end = &node;
        // The walk ends because y grows with each step. A node without a northern neighbour is its
        // own end and is passed over. South and north are set together, so testing north alone
        // covers both.
        for (const sAINode* next = northOf(node); next != nullptr; next = northOf(*next)) end = next;
        if (end != &node && (north == nullptr || end->y - node.y > north->y - south->y)) {
            south = &node;
            north = end;
        }
    }
    ASSERT_NE(north, nullptr);
    // The car starts 10 units up the run, so the traps would fall at 30 and 79 units, both within
    // 100.
    ASSERT_GT(GetNodePosition(*north).y - GetNodePosition(*south).y, U(100)) << "both traps fall on the run";
    const sFixedVector from = GetNodePosition(*south);
    ASSERT_NO_FATAL_FAILURE(DriveNorthAt({from.x, from.y + U(10), 0}));
    EXPECT_FALSE(PlaceRoadblock(*mPlayer));
    EXPECT_FALSE(PlaceStinger(*mPlayer));
    const sTrap trap = Gather();
    EXPECT_TRUE(trap.officers.empty());
    EXPECT_TRUE(trap.stingers.empty());
}

}  // namespace
