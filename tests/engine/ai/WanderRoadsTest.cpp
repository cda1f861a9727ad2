// Wandering the roads of the sample city: the kinematic wanderer's rejoin
// through the network's rejoin task and its clearance, its start delays,
// the stop for a highly wanted player, its speed steps and braking, the
// horn of a held vehicle; the physics wanderer's rejoin, its lead distance
// and its hand-over to the kinematic wanderer.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoads.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/PhysicalIntegrator.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/ai/RoadDrivingFixture.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/peds/SampleCityNodes.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr int32_t kCruise = 6 * 4096;

// Its straight-line drives (the rejoin's) step it at the target by 2.0 a
// frame.
class cWanderCar : public cSteppingCar {
public:
    cWanderCar() : cSteppingCar(2 * kFixedOne) {}
};

struct sRoadLink {
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    int32_t length = 0;
};

int64_t Length2D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
}

sFixedVector NodeAt(AINodeRef ref) { return GetNodePosition(*ResolveNodeRef(ref)); }

class WanderRoadsTest : public PedTaskTest {
protected:
    static void SetUpTestSuite() { cSampleCityNodes::Encode(); }
    static void TearDownTestSuite() { cSampleCityNodes::Release(); }

    void SetUp() override {
        PedTaskTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(cSampleCityNodes::Load());
        // Ambient vehicles only live in loaded sectors: those of the streets,
        // along the links between their nodes and a lane's width to either
        // side (a street can run along a sector edge), and where a car is
        // made before it is put on a street. An ambient vehicle that enters
        // an unloaded sector is removed at once, and would not count as a
        // mover.
        ASSERT_TRUE(SectorGrid().MakeResident(WorldToSector(0, 0)).loaded);
        const auto residentAround = [](int64_t x, int64_t y) {
            constexpr int64_t kSide = 8 * kFixedOne;
            for (const int64_t dx : {-kSide, kSide}) {
                for (const int64_t dy : {-kSide, kSide}) {
                    const sSectorCell cell = WorldToSector(static_cast<int32_t>(x + dx), static_cast<int32_t>(y + dy));
                    ASSERT_TRUE(SectorGrid().MakeResident(cell).loaded);
                }
            }
        };
        for (int32_t i = 0; i < StaticAINodes().VehicleNodeCount(); ++i) {
            const AINodeRef a = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
            const sFixedVector pa = GetNodePosition(*ResolveNodeRef(a));
            ASSERT_NO_FATAL_FAILURE(residentAround(pa.x, pa.y));
            for (uint32_t link = 0; link < GetLinkCount(a); ++link) {
                const sFixedVector pb = GetNodePosition(*ResolveNodeRef(GetLinkedNodeRef(a, link)));
                for (int64_t part = 1; part < 16; ++part) {
                    ASSERT_NO_FATAL_FAILURE(residentAround(pa.x + (int64_t{pb.x} - pa.x) * part / 16,
                                                           pa.y + (int64_t{pb.y} - pa.y) * part / 16));
                }
            }
        }
        SetFrameCounter(1000);
        SeedRandomStreams(0);
        mPlayer = &EnsurePlayer(0);
        mPlayer->SetPosition({0, 0, 0});
    }
    void TearDown() override {
        for (cWanderCar* car : mCars) {
            car->Tasks().AbortAll();
            delete car;
        }
        mCars.clear();
        mPlayer->Wanted().SetLevel(0, false, true);
        ClearRejoinCache();
        DestroyPlayers();
        StaticAINodes().Clear();
        PedTaskTest::TearDown();
    }

    cWanderCar& MakeCar(const sFixedVector& at = {0, 0, 0}) {
        auto* car = new cWanderCar;
        car->SetPosition(at);

        mCars.push_back(car);
        return *car;
    }

    // The longest link of the city's road network on a street of one lane
    // (a two-way street of two lanes doubles the cruise).
    static sRoadLink PlainStreet() {
        sRoadLink best;
        const AINodeData& network = StaticAINodes();
        for (int32_t i = 0; i < network.VehicleNodeCount(); ++i) {
            const AINodeRef a = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
            for (uint32_t link = 0; link < GetLinkCount(a); ++link) {
                const AINodeRef b = GetLinkedNodeRef(a, link);
                const sAINode* nb = ResolveNodeRef(b);
                sLinkInfo info{};
                if (nb == nullptr || nb->IsWater() || ResolveNodeRef(a)->IsWater() ||
                    NodeRefIndex(b) >= static_cast<uint32_t>(network.VehicleNodeCount()) ||
                    !GetNodeLinkInfo(a, info) || info.lanes > 1) {
                    continue;
                }
                const auto length = static_cast<int32_t>(Length2D(NodeAt(a), NodeAt(b)));
                if (length > best.length) best = {a, b, length};
            }
        }
        return best;
    }

    // A place on a street whose rejoin spline, with the draws of seed,
    // runs straight on at its next join: a quarter along a long link,
    // facing along it.
    struct sStraightPlace {
        sFixedVector at{0, 0, 0};
        int32_t heading = 0;
        uint32_t seed = 0;
    };
    bool FindStraightPlace(sStraightPlace& out) {
        const AINodeData& network = StaticAINodes();
        cWanderCar& probeCar = MakeCar();
        for (int32_t i = 0; i < network.VehicleNodeCount(); ++i) {
            const AINodeRef a = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
            for (uint32_t link = 0; link < GetLinkCount(a); ++link) {
                const AINodeRef b = GetLinkedNodeRef(a, link);
                const sFixedVector pa = NodeAt(a);
                const sFixedVector pb = NodeAt(b);
                if (ResolveNodeRef(a)->IsWater() || Length2D(pa, pb) < 40 * kFixedOne) continue;
                const sFixedVector at{pa.x + (pb.x - pa.x) / 4, pa.y + (pb.y - pa.y) / 4, 0};
                const auto heading = static_cast<int32_t>(-FixedAtan2(-(pb.x - pa.x), pb.y - pa.y));
                probeCar.SetPosition(at);
                probeCar.SetHeading(heading);
                for (uint32_t seed = 1; seed < 8; ++seed) {
                    // The rejoin's plan, then the spline the wanderer
                    // rebuilds on the same link when it has rejoined.
                    SeedRandomStreams(seed);
                    ClearRejoinCache();
                    cAISpline scratch;
                    sAITarget target;
                    sProcessContext record(2);
                    cAISpline probe;
                    const bool straight = PlanRejoinTarget(probeCar, kTaskOptionsCommon, scratch, target, record) &&
                                          StartSplineOnRejoinLink(probe, probeCar, nullptr, kTaskOptionsCommon) >= 0 &&
                                          probe.IsNextJoinGentle();
                    ClearRejoinCache();
                    if (straight) {
                        out = {at, heading, seed};
                        probeCar.SetPosition({-4000 * kFixedOne, -4000 * kFixedOne, 0});
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // One frame later, one step of the task for the car.
    sTaskResult Step(iAITask& task, cVehicle& car, sProcessContext& record) {
        SetFrameCounter(FrameCounter() + 1);
        return StepVehicleTask(task, car, record);
    }
    sTaskResult Step(iAITask& task, cVehicle& car) {
        sProcessContext record(2);
        return Step(task, car, record);
    }

    // A seed whose first Random16A(range) gives value.
    static uint32_t SeedDrawing(uint32_t range, uint32_t value) {
        for (uint32_t seed = 1;; ++seed) {
            SeedRandomStreams(seed);
            if (Random16A(range) == value) {
                SeedRandomStreams(seed);
                return seed;
            }
        }
    }

    cPlayer* mPlayer = nullptr;
    std::vector<cWanderCar*> mCars;
};

TEST_F(WanderRoadsTest, TheFullFormPutsTheVehicleOnItsLinkAtCruiseSpeedAndDrivesAlongIt) {
    const sRoadLink road = PlainStreet();
    ASSERT_GT(road.length, 40 * kFixedOne);
    cWanderCar& car = MakeCar();
    cWanderRoads task(&car, road.a, road.b, 0, 6, road.length / 4);
    EXPECT_EQ(task.Mode(), cWanderRoads::kModeDrive);
    EXPECT_EQ(task.Speed(), kCruise);
    EXPECT_EQ(task.StartDelay(), 1);
    EXPECT_EQ(task.Options(), kTaskOptionsCommon);
    // On the link a quarter of the way, facing along it and moving at the
    // speed.
    const sFixedVector a = NodeAt(road.a);
    const sFixedVector b = NodeAt(road.b);
    const int64_t along = Length2D(a, car.GetPosition());
    EXPECT_NEAR(static_cast<double>(along), road.length / 4.0, 4.0 * kFixedOne);
    const sShortVector forward = car.GetForward();
    const int64_t dot = (int64_t{b.x - a.x} * forward.x + int64_t{b.y - a.y} * forward.y) / road.length;
    EXPECT_GT(dot, 4000) << "facing from a to b";
    EXPECT_NEAR(car.GetSpeed(), kCruise, 64);

    const sFixedVector start = car.GetPosition();
    sProcessContext record(2);
    for (int32_t frame = 0; frame < 30; ++frame) {
        record = sProcessContext(2);
        Step(task, car, record);
    }
    EXPECT_EQ(record.kinematic, 1);
    EXPECT_EQ(record.kinematicDriver, &task);
    EXPECT_EQ(record.physicsOff, 1) << "the body sleeps";
    // Thirty frames at about the cruise speed: six units or so further on.
    const int64_t moved = Length2D(start, car.GetPosition());
    EXPECT_GT(moved, 5 * kFixedOne);
    EXPECT_LT(moved, 8 * kFixedOne);
    EXPECT_FALSE(car.IsAwake());
}

// A car on the road rejoins where it stands: the spline is rebuilt at it
// and its point must be clear of every other mover by the vehicle's radius, its
// speed and 5.0.
TEST_F(WanderRoadsTest, ARejoinPointWithAnotherMoverWithinTheClearanceEndsTheWanderInsteadOfPlacingTheVehicle) {
    const sRoadLink road = PlainStreet();
    const sFixedVector a = NodeAt(road.a);
    const sFixedVector b = NodeAt(road.b);
    const sFixedVector middle{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
    const struct {
        const char* what;
        bool other;
        int32_t offset;  // from the rejoin point, 4.12
        uint8_t mode;
    } cases[] = {
        {"nobody near", false, 0, cWanderRoads::kModeRejoined},
        {"a mover on the point", true, 0, cWanderRoads::kModeEnded},
        {"a mover within 5.0 and the radius", true, 6 * kFixedOne, cWanderRoads::kModeEnded},
        {"a mover beyond the clearance", true, 9 * kFixedOne, cWanderRoads::kModeRejoined},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cWanderCar& car = MakeCar(middle);
        car.SetRadius(2 * kFixedOne);
        // Along the link, on its lanes.
        car.SetHeading(static_cast<int32_t>(-FixedAtan2(-(b.x - a.x), b.y - a.y)));
        // Where the rejoin puts it.
        cAISpline probe;
        ASSERT_GE(StartSplineOnRejoinLink(probe, car, nullptr, kTaskOptionsCommon), 0);
        sFixedVector point{};
        sFixedVector direction{};
        probe.GetPositionAndTangent(point, direction);
        cWanderCar* other = nullptr;
        if (c.other) {
            other = &MakeCar({point.x - direction.y * c.offset / kFixedOne, point.y + direction.x * c.offset / kFixedOne, 0});
        }
        cWanderRoads task(&car, kTaskOptionsCommon);
        ASSERT_EQ(task.Mode(), cWanderRoads::kModeRejoin);
        // The rejoin task finds the car on its link already and ends in a
        // few frames.
        sTaskResult result;
        for (int32_t frame = 0; frame < 10 && task.Mode() == cWanderRoads::kModeRejoin; ++frame) {
            result = Step(task, car);
        }
        EXPECT_EQ(task.Mode(), c.mode);
        EXPECT_EQ(result.remove, 0);
        const sFixedVector before = car.GetPosition();
        result = Step(task, car);
        if (c.mode == cWanderRoads::kModeEnded) {
            EXPECT_EQ(result.remove, 1);
            EXPECT_EQ(result.finished, 1);
            EXPECT_EQ(result.outcome, 0);
            EXPECT_EQ(car.GetPosition().x, before.x) << "not placed";
            EXPECT_EQ(car.GetPosition().y, before.y);
        } else {
            EXPECT_EQ(task.Mode(), cWanderRoads::kModeDrive);
            EXPECT_EQ(result.remove, 0);
        }
        if (other != nullptr) other->SetPosition({-4000 * kFixedOne, -4000 * kFixedOne, 0});
        car.SetPosition({-4100 * kFixedOne, -4100 * kFixedOne, 0});
    }
}

// Off the road the wanderer first hands the vehicle to the network's rejoin,
// with its physics awake, and then wanders kinematically from where that
// brought it.
TEST_F(WanderRoadsTest, AWandererOffTheRoadRejoinsThroughTheRejoinTaskThenWanders) {
    const sRoadLink road = PlainStreet();
    const sFixedVector a = NodeAt(road.a);
    const sFixedVector b = NodeAt(road.b);
    // 10 units to the side of the street's middle, facing along it.
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    const int64_t side = 10 * kFixedOne;
    const sFixedVector off{static_cast<int32_t>((a.x + b.x) / 2 - dy * side / road.length),
                           static_cast<int32_t>((a.y + b.y) / 2 + dx * side / road.length), 0};
    cWanderCar& car = MakeCar(off);
    car.SetHeading(static_cast<int32_t>(-FixedAtan2(static_cast<int32_t>(-dx), static_cast<int32_t>(dy))));
    cWanderRoads task(&car, kTaskOptionsCommon);
    bool rejoinSeen = false;
    for (int32_t frame = 0; frame < 100 && task.Mode() == cWanderRoads::kModeRejoin; ++frame) {
        Step(task, car);
        if (task.SubTask() != nullptr && task.SubTask()->IsType(&cRejoinNetworkInVehicle::kTypeTag)) {
            rejoinSeen = true;
            EXPECT_TRUE(car.IsAwake()) << "the rejoin drives under physics";
        }
    }
    EXPECT_TRUE(rejoinSeen);
    EXPECT_GT(car.drives, 0) << "it drove back to the road";
    ASSERT_EQ(task.Mode(), cWanderRoads::kModeRejoined);
    EXPECT_FALSE(car.IsAwake());

    // Back on the street: the kinematic drive takes it along.
    const auto toStreet = [&](const sFixedVector& at) {
        return std::abs(static_cast<double>((int64_t{at.x} - a.x) * dy - (int64_t{at.y} - a.y) * dx) / road.length);
    };
    EXPECT_LT(toStreet(car.GetPosition()), 5.0 * kFixedOne);
    const sFixedVector rejoined = car.GetPosition();
    sProcessContext record(2);
    for (int32_t frame = 0; frame < 60; ++frame) {
        record = sProcessContext(2);
        Step(task, car, record);
    }
    EXPECT_EQ(task.Mode(), cWanderRoads::kModeDrive);
    EXPECT_EQ(record.kinematicDriver, &task);
    EXPECT_GT(Length2D(rejoined, car.GetPosition()), 3 * kFixedOne);
}

// Far from every road the rejoin finds no link: the kinematic wanderer
// ends, the physics wanderer keeps asking for a rejoin.
TEST_F(WanderRoadsTest, WithNoRoadNearTheRejoinFails) {
    cWanderCar& car = MakeCar();
    car.SetPosition({9000 * kFixedOne, 9000 * kFixedOne, 0});  // past the 4000-unit box round every road
    cWanderRoads kinematic(&car, kTaskOptionsCommon);
    sTaskResult result;
    for (int32_t frame = 0; frame < 5 && result.remove == 0; ++frame) result = Step(kinematic, car);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 0);
    EXPECT_EQ(kinematic.Mode(), cWanderRoads::kModeEnded);

    cWanderRoadsUnderPhysics physics(&car, kTaskOptionsCommon);
    result = Step(physics, car);
    EXPECT_EQ(result.remove, 0);
    EXPECT_TRUE(physics.NeedsRejoin());
    EXPECT_EQ(physics.SubTask(), nullptr);
}

// A street that goes on only onto a switched-off road: a police or
// script-held vehicle drives on there, traffic does not.
TEST_F(WanderRoadsTest, OnlyAPoliceFlaggedWandererTakesASwitchedOffRoad) {
    // a (0, 0) - b (60, 0) - c (120, 0), both ways; c is switched off.
    std::vector<ai_file_bytes::sNode> nodes(3);
    nodes[0] = {.x = 0, .y = 0, .links = {1}};
    nodes[1] = {.x = 60 * 8, .y = 0, .links = {0, 2}};
    nodes[2] = {.x = 120 * 8, .y = 0, .flags = 1, .links = {1}};
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
    for (int32_t x = 0; x <= 120; x += 10) ASSERT_TRUE(SectorGrid().MakeResident(WorldToSector(x * kFixedOne, 0)).loaded);
    const AINodeRef a = MakeNodeRef(kNodeSourceStatic, 0);
    const AINodeRef b = MakeNodeRef(kNodeSourceStatic, 1);
    const AINodeRef c = MakeNodeRef(kNodeSourceStatic, 2);
    for (const bool police : {false, true}) {
        SCOPED_TRACE(police ? "script-held" : "traffic");
        cWanderCar& car = MakeCar();
        if (police) car.AddScriptRef();
        cWanderRoads task(&car, a, b, 0, 6, 50 * kFixedOne);
        bool reachedC = false;
        for (int32_t frame = 0; frame < 120; ++frame) {
            Step(task, car);
            reachedC = reachedC || NodeRefsEqual(task.Spline().Target(1).b, c) || NodeRefsEqual(task.Spline().Target(1).a, c);
        }
        EXPECT_EQ(reachedC, police);
        if (police) car.DropScriptRef();
        car.SetPosition({-4000 * kFixedOne, -4000 * kFixedOne, 0});
    }
}

TEST_F(WanderRoadsTest, AStoppedVehiclePullsAwayAfterTheDrawnDelayOrAfter255WhenTheDrawGivesZero) {
    const sRoadLink road = PlainStreet();
    for (uint32_t draw = 0; draw < 10; ++draw) {
        SCOPED_TRACE(draw);
        cWanderCar& car = MakeCar();
        cWanderRoads task(&car, road.a, road.b, 0, 6, road.length / 4);
        task.SetSpeed(0);
        task.SetStartDelay(0);
        SeedDrawing(10, draw);
        int32_t further = -1;
        for (int32_t frame = 0; frame < 300 && further < 0; ++frame) {
            Step(task, car);
            if (task.Speed() > 0) further = frame;
        }
        EXPECT_EQ(further, draw == 0 ? 255 : static_cast<int32_t>(draw) - 1);
        EXPECT_EQ(task.Speed(), cWanderRoads::kSpeedStep) << "and rises by one step";
        car.SetPosition({-4000 * kFixedOne, -4000 * kFixedOne, 0});
    }
    // After the full constructor the first stop ends without a draw.
    cWanderCar& car = MakeCar();
    cWanderRoads task(&car, road.a, road.b, 0, 6, road.length / 4);
    task.SetSpeed(0);
    Step(task, car);
    EXPECT_EQ(task.Speed(), cWanderRoads::kSpeedStep);
}

TEST_F(WanderRoadsTest, AtWantedLevelFourOnScreenVehiclesWithPhaseBelowFiveStop) {
    const sRoadLink road = PlainStreet();
    const struct {
        const char* what;
        int32_t level;
        bool onScreen;
        bool phaseStops;
    } cases[] = {
        {"level 4, on screen", 4, true, true},
        {"level 6, on screen", 6, true, true},
        {"level 3, on screen", 3, true, false},
        {"level 4, off screen", 4, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mPlayer->Wanted().SetLevel(c.level, false, true);
        ASSERT_EQ(mPlayer->Wanted().GetEffectiveLevel(), c.level);
        int32_t stopped = 0;
        std::array<bool, 16> phases{};
        for (int32_t i = 0; i < 24; ++i) {
            cWanderCar& car = MakeCar();
            car.SetOnScreen(c.onScreen);
            cWanderRoads task(&car, road.a, road.b, 0, 6, road.length / 4);
            sProcessContext record(2);
            for (int32_t frame = 0; frame < 30; ++frame) {
                record = sProcessContext(2);
                Step(task, car, record);
            }
            const uint32_t phase = car.UpdatePhase() & 0xF;
            phases[phase] = true;
            const bool expectStop = c.phaseStops && phase < 5;
            EXPECT_EQ(record.stop, expectStop ? 1 : 0) << "phase " << phase;
            EXPECT_EQ(task.Speed() == 0, expectStop) << "phase " << phase;
            stopped += task.Speed() == 0;
            car.SetPosition({-4000 * kFixedOne, -4000 * kFixedOne, 0});
        }
        EXPECT_GE(std::count(phases.begin(), phases.end(), true), 8) << "the cars spread over the phases";
        if (!c.phaseStops) {
            EXPECT_EQ(stopped, 0);
        }
    }
}

TEST_F(WanderRoadsTest, TheSpeedStepRisesByAtMost1230AndBrakesWithinTheDistance) {
    const struct {
        const char* what;
        int32_t f;
        int32_t e;
        int32_t h;
        int32_t speed;
        bool brakes;
    } cases[] = {
        {"pulling away", 0, kCruise, 0, 1230, false},
        {"the last bit up", kCruise - 500, kCruise, 0, kCruise, false},
        {"far from the stop: the ordinary step", kCruise, 0, 409600, kCruise - 1230, true},
        {"within a unit: at once", kCruise, 0, 4095, 0, true},
        {"at once, never below the target", 60000, kCruise, 4095, kCruise, true},
        // o = -(24576^2) / 40960 = -14745: gentle, the ordinary step.
        {"gently", kCruise, 0, 40960, kCruise - 1230, true},
        // o = -(24576^2) / 8192 = -73728: 73728 x 17 / 256 = 4896.
        {"hard", kCruise, 0, 8192, kCruise - 4896, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sProcessContext record(2);
        EXPECT_EQ(cWanderRoads::ApproachSpeed(c.f, c.e, c.h, record), c.speed);
        EXPECT_EQ(record.throttle, c.brakes ? -4096 : 0);
    }
    // From the faster stretch's speed down to the slower one's within the
    // braking distance the vehicle has at the start.
    int32_t f = 61440;
    const int32_t e = 24576;
    const int64_t available = cVehicle::GetBrakingDistance(f);
    int64_t travelled = 0;
    for (int32_t frame = 0; frame < 100 && f > e; ++frame) {
        sProcessContext record(2);
        f = cWanderRoads::ApproachSpeed(f, e, cVehicle::GetBrakingDistance(f), record);
        travelled += int64_t{f} * cWanderRoads::kDistanceNumerator / kFixedOne;
    }
    EXPECT_EQ(f, e);
    EXPECT_LE(travelled, available);
}

// Driving the city's streets for a while, through lights and junctions:
// the speed never rises by more than one step a frame.
TEST_F(WanderRoadsTest, OnTheCityStreetsTheSpeedNeverRisesByMoreThanOneStepAFrame) {
    const sRoadLink road = PlainStreet();
    cWanderCar& car = MakeCar();
    cWanderRoads task(&car, road.a, road.b, 0, 6, 0);
    task.SetSpeed(0);
    int32_t previous = 0;
    int32_t stops = 0;
    int32_t highest = 0;
    for (int32_t frame = 0; frame < 3000; ++frame) {
        Step(task, car);
        ASSERT_LE(task.Speed() - previous, cWanderRoads::kSpeedStep) << "frame " << frame;
        ASSERT_GE(task.Speed(), 0);
        if (previous > 0 && task.Speed() == 0) ++stops;
        highest = std::max(highest, task.Speed());
        previous = task.Speed();
    }
    EXPECT_GT(highest, 20000);
    EXPECT_GT(stops, 0) << "lights and junctions hold the vehicle now and then";
}

// A junction without lights holds the vehicle that comes up to it: 90
// frames, stopped while more than 50 are left, then it drives on across.
TEST_F(WanderRoadsTest, AnUnsignalledJunctionHoldsTheVehicleThenLetsItCross) {
    // The city's junctions without lights are where its streets end at
    // harbour road, which runs one way, so that they lead on two ways only:
    // with harbour road driven both ways they lead on three.
    std::string plan, error;
    cCityPlan city;
    std::vector<uint8_t> nodes;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, plan, &error)) << error;
    const size_t harbourRoad = plan.find("street harbour-road");
    ASSERT_NE(harbourRoad, std::string::npos);
    const size_t oneWay = plan.find(" oneway=south", harbourRoad);
    ASSERT_LT(oneWay, plan.find('\n', harbourRoad));
    plan.erase(oneWay, std::string_view(" oneway=south").size());
    ASSERT_TRUE(ParseCityPlan(plan, city, &error) && EncodeCityAINodes(city, nodes, &error)) << error;
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(nodes, "ai.bin"));

    sRoadLink into;
    const AINodeData& network = StaticAINodes();
    for (int32_t i = 0; i < network.VehicleNodeCount() && into.length == 0; ++i) {
        const AINodeRef junction = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
        const sAINode& node = *ResolveNodeRef(junction);
        if (node.IsWater() || GetLinkCount(junction) < 3 || (node.flags & sAINode::kFlagTrafficLight) != 0) continue;
        // A two-way street into it: the junction links back to where it
        // comes from.
        for (uint32_t link = 0; link < GetLinkCount(junction) && into.length == 0; ++link) {
            const AINodeRef from = GetLinkedNodeRef(junction, link);
            for (uint32_t back = 0; back < GetLinkCount(from); ++back) {
                if (!NodeRefsEqual(GetLinkedNodeRef(from, back), junction)) continue;
                const auto length = static_cast<int32_t>(Length2D(NodeAt(from), NodeAt(junction)));
                if (length > 30 * kFixedOne) into = {from, junction, length};
            }
        }
    }
    ASSERT_GT(into.length, 0) << "the city has a junction without lights";
    cWanderCar& car = MakeCar();
    cWanderRoads task(&car, into.a, into.b, 0, 6, into.length / 2);
    int32_t held = -1;
    int32_t stoppedFrames = 0;
    int32_t movedAfter = 0;
    for (int32_t frame = 0; frame < 600; ++frame) {
        Step(task, car);
        if (held < 0 && task.JunctionCountdown() == cWanderRoads::kJunctionHoldFrames) held = frame;
        if (held < 0) continue;
        if (task.Speed() == 0) ++stoppedFrames;
        if (frame - held > cWanderRoads::kJunctionHoldFrames && task.Speed() > 0) ++movedAfter;
        if (frame - held > 2 * cWanderRoads::kJunctionHoldFrames) break;
    }
    ASSERT_GE(held, 0) << "the vehicle came up to the junction";
    // Braking takes a few of the 40 stopping frames, the start delay adds
    // up to 8 after them.
    EXPECT_GE(stoppedFrames, 25);
    EXPECT_LE(stoppedFrames, 40 + 9);
    EXPECT_GT(movedAfter, 0) << "and then it crosses";
}

// A street that ends: the vehicle brakes to a stand before the end and
// stays there.
TEST_F(WanderRoadsTest, AtADeadEndTheVehicleStopsForGood) {
    sRoadLink into;
    const AINodeData& network = StaticAINodes();
    for (int32_t i = 0; i < network.VehicleNodeCount() && into.length == 0; ++i) {
        const AINodeRef end = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
        if (ResolveNodeRef(end)->IsWater() || GetLinkCount(end) != 1) continue;
        const AINodeRef from = GetLinkedNodeRef(end, 0);
        for (uint32_t link = 0; link < GetLinkCount(from); ++link) {
            if (!NodeRefsEqual(GetLinkedNodeRef(from, link), end)) continue;
            const auto length = static_cast<int32_t>(Length2D(NodeAt(from), NodeAt(end)));
            if (length > 20 * kFixedOne) into = {from, end, length};
        }
    }
    if (into.length == 0) GTEST_SKIP() << "the city's streets have no dead end";
    cWanderCar& car = MakeCar();
    cWanderRoads task(&car, into.a, into.b, 0, 6, into.length / 2);
    EXPECT_TRUE(task.IsDeadEnd());
    sProcessContext record(2);
    for (int32_t frame = 0; frame < 300; ++frame) {
        record = sProcessContext(2);
        Step(task, car, record);
    }
    EXPECT_EQ(task.Speed(), 0);
    EXPECT_EQ(record.stop, 1);
    EXPECT_LT(Length2D(car.GetPosition(), NodeAt(into.b)), into.length / 2) << "on towards the end first";
}

TEST_F(WanderRoadsTest, DrivingToThePlayerFirstGoesStraightForItThenWanders) {
    const sRoadLink road = PlainStreet();
    cWanderCar& car = MakeCar();
    cWanderRoads task(&car, road.a, road.b, 0, 6, road.length / 4, true);
    EXPECT_EQ(task.Mode(), cWanderRoads::kModeDriveToPlayer);
    Step(task, car);
    const auto* harness = dynamic_cast<const cTargetHarness*>(task.SubTask());
    ASSERT_NE(harness, nullptr);
    EXPECT_EQ(harness->Target().entity.Get<cEntity>(), mPlayer);
    EXPECT_EQ(harness->Target().GetRadius(), 3 * kFixedOne);
    EXPECT_NE(dynamic_cast<const cGotoTargetInVehicleStraightLine*>(harness->SubTask()), nullptr);
}

TEST_F(WanderRoadsTest, AHeldVehicleStartsItsHornCountdownAndLosesPatienceOnScreen) {
    const sRoadLink road = PlainStreet();
    cWanderCar& car = MakeCar();
    car.SetOnScreen(true);
    cWanderRoads task(&car, road.a, road.b, 0, 6, road.length / 4);
    car.SetAttractorsBlocked(true);
    Step(task, car);
    EXPECT_GE(task.HornCountdown(), 5);
    EXPECT_LE(task.HornCountdown(), 14);
    // It counts down once in 32 frames.
    const uint8_t start = task.HornCountdown();
    for (int32_t frame = 0; frame < 64; ++frame) Step(task, car);
    EXPECT_EQ(task.HornCountdown(), start - 2);
    EXPECT_LT(task.Speed(), kCruise);

    // Its last step with a draw below 25: the physics takes over at the
    // impatient cruise level and the wanderer ends.
    task.SetHornCountdown(1);
    SeedDrawing(100, 10);
    sTaskResult result;
    for (int32_t frame = 0; frame < 32 && result.remove == 0; ++frame) result = Step(task, car);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 0);
    EXPECT_TRUE(car.IsAwake());
    EXPECT_EQ(car.GetCruiseSpeed(), cVehicle::GetCruiseSpeedLevel(3));

    // Free again, the countdown is cleared.
    car.SetAttractorsBlocked(false);
    car.SetAwake(false);
    cWanderRoads free(&car, road.a, road.b, 0, 6, road.length / 4);
    free.SetHornCountdown(7);
    Step(free, car);
    EXPECT_EQ(free.HornCountdown(), 0);
}

// Traffic queues: the physics' obstacle scan of the resting vehicles holds a
// kinematic wanderer behind a car that stands in its lane, and lets it go
// when the car has gone.
TEST_F(WanderRoadsTest, AWandererStopsShortOfACarStandingAheadAndGoesOnWhenItHasGone) {
    const sRoadLink road = PlainStreet();
    ASSERT_GT(road.length, 60 * kFixedOne);
    const sFixedVector carSize{2 * kFixedOne, 4 * kFixedOne + 2458, 1 * kFixedOne + 2458};
    cWanderCar& car = MakeCar();
    cWanderCar& standing = MakeCar();
    for (cWanderCar* vehicle : {&car, &standing}) vehicle->SetCollisionBox(carSize);
    cWanderRoads task(&car, road.a, road.b, 0, 6, road.length / 4);
    // Fifteen units on along the street, facing the same way.
    const sFixedVector a = NodeAt(road.a);
    const sFixedVector b = NodeAt(road.b);
    const auto ahead = [&](int64_t units) {
        return sFixedVector{static_cast<int32_t>(car.GetPosition().x + (int64_t{b.x} - a.x) * units * kFixedOne / road.length),
                            static_cast<int32_t>(car.GetPosition().y + (int64_t{b.y} - a.y) * units * kFixedOne / road.length),
                            car.GetPosition().z};
    };
    standing.SetPosition(ahead(15));
    standing.SetHeading(car.GetHeading());
    cPhysicalIntegrator integrator;
    const auto frame = [&] {
        Step(task, car);
        integrator.Step();
    };
    int64_t nearest = INT64_MAX;
    int32_t stoppedFor = 0;
    for (int32_t i = 0; i < 150; ++i) {
        frame();
        nearest = std::min(nearest, Length2D(car.GetPosition(), standing.GetPosition()));
        stoppedFor = task.Speed() == 0 ? stoppedFor + 1 : 0;
    }
    // Stopped for good, short of the other car's tail and with no contact.
    EXPECT_GE(stoppedFor, 100);
    const int64_t gap = nearest - carSize.y;
    EXPECT_GT(gap, kFixedOne / 2);
    EXPECT_LT(gap, 5 * kFixedOne);
    EXPECT_TRUE(car.IsWanderHeld());
    EXPECT_FALSE(car.IsAwake());
    EXPECT_EQ(Length2D(car.GetPosition(), standing.GetPosition()), nearest) << "it never crept on";

    // The car ahead has gone: after its start delay the wanderer drives on.
    standing.SetPosition({-4000 * kFixedOne, -4000 * kFixedOne, 0});
    const sFixedVector stoppedAt = car.GetPosition();
    for (int32_t i = 0; i < 300 && task.Speed() < kCruise / 2; ++i) frame();
    EXPECT_FALSE(car.IsWanderHeld());
    EXPECT_GE(task.Speed(), kCruise / 2);
    EXPECT_GT(Length2D(stoppedAt, car.GetPosition()), 0);
}

TEST_F(WanderRoadsTest, ThePhysicsWanderersLeadGrowsWithSpeed) {
    const struct {
        int32_t speed;
        bool heli;
        int32_t lead;
    } cases[] = {
        {0, false, 10240},        {20479, false, 10240}, {20480, false, 10240}, {40000, false, 20000},
        {100000, false, 40960},   {0, true, 5120},       {10240, true, 5120},   {30000, true, 15000},
        {100000, true, 20480},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cWanderRoadsUnderPhysics::LeadDistance(c.speed, c.heli), c.lead) << c.speed << (c.heli ? " heli" : "");
    }
}

TEST_F(WanderRoadsTest, OnAStraightRoadThePhysicsWandererHandsTheVehicleToTheKinematicOne) {
    sStraightPlace place;
    ASSERT_TRUE(FindStraightPlace(place));
    cWanderCar& car = MakeCar(place.at);
    car.SetHeading(place.heading);
    car.SetSimplePhysics(false);
    car.SetAwake(true);
    SeedRandomStreams(place.seed);
    auto* task = new cWanderRoadsUnderPhysics(&car, kTaskOptionsCommon);
    ASSERT_TRUE(cPed::GiveTask(car, task, cTaskManager::kPrimarySlot, true));
    // First the rejoin, which finds the car on its road.
    iAITask* pending = nullptr;
    for (int32_t frame = 0; frame < 10 && pending == nullptr; ++frame) {
        SetFrameCounter(FrameCounter() + 1);
        sProcessContext record(2);
        car.Tasks().Process(record);
        pending = car.Tasks().PendingRoot(cTaskManager::kPrimarySlot);
        if (pending == nullptr) {
            EXPECT_NE(task->FindInChain(&cRejoinNetworkInVehicle::kTypeTag), nullptr);
        }
    }
    // Off screen, on a straight road and without a destination: asleep,
    // with a kinematic wanderer waiting in the primary slot.
    EXPECT_FALSE(car.IsAwake());
    ASSERT_NE(pending, nullptr);
    // The holder may wrap it in the idle routine. The kinematic drive goes
    // on from the physics wanderer's spline at the car's speed, with no
    // second rejoin.
    auto* kinematic = dynamic_cast<cWanderRoads*>(pending->FindInChain(&cWanderRoads::kTypeTag));
    ASSERT_NE(kinematic, nullptr);
    EXPECT_EQ(kinematic->Mode(), cWanderRoads::kModeDrive);
    EXPECT_EQ(kinematic->Speed(), car.GetSpeed());
    EXPECT_EQ(kinematic->StartDelay(), 0);
    AINodeRef a = 0;
    AINodeRef b = 0;
    AINodeRef handedA = 0;
    AINodeRef handedB = 0;
    uint32_t lane = 0;
    uint32_t handedLane = 0;
    int32_t t = 0;
    int32_t handedT = 0;
    task->Spline().GetState(a, b, lane, t);
    kinematic->Spline().GetState(handedA, handedB, handedLane, handedT);
    EXPECT_TRUE(NodeRefsEqual(a, handedA));
    EXPECT_TRUE(NodeRefsEqual(b, handedB));
    EXPECT_EQ(lane, handedLane);
    EXPECT_EQ(t, handedT);
    EXPECT_EQ(kinematic->Spline().Owner(), nullptr);

    // On screen it keeps driving under physics, towards a point ahead.
    cWanderCar& seen = MakeCar(place.at);
    seen.SetHeading(place.heading);
    seen.SetOnScreen(true);
    seen.SetAwake(true);
    SeedRandomStreams(place.seed);
    cWanderRoadsUnderPhysics watched(&seen, kTaskOptionsCommon);
    const cTargetHarness* harness = nullptr;
    for (int32_t frame = 0; frame < 10 && harness == nullptr; ++frame) {
        Step(watched, seen);
        ASSERT_NE(watched.SubTask(), nullptr);
        harness = dynamic_cast<const cTargetHarness*>(watched.SubTask());
    }
    ASSERT_NE(harness, nullptr);
    EXPECT_NE(dynamic_cast<const cGotoTargetInVehicleStraightLine*>(harness->SubTask()), nullptr);
    const int64_t ahead = Length2D(seen.GetPosition(), watched.LeadPoint());
    EXPECT_GT(ahead, 2 * kFixedOne);
    EXPECT_LT(ahead, 5 * kFixedOne);
    EXPECT_TRUE(seen.IsAwake());
}

}  // namespace
