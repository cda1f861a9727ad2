#pragma once
// Road driving on the sample city's own road nodes: the nodes encoded once
// from the plan, a car that the tests drive by hand (its drive step moves
// it straight at the leg's target by a fixed step, as a kinematic mover
// would), and the task heap checked after every test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AITarget.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/SampleCityNodes.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

// Moves straight at the leg's target by step (4.12) a call, turned along its
// way, and arrives within the target's radius (at least 1.0).
class cSteppingCar : public cVehicle {
public:
    explicit cSteppingCar(int32_t step) : cVehicle(4, 0, 47), mStep(step) { SetAlive(); }
    void Render(const cBaseCam&) override {}

    bool DriveTowardsTarget(sTaskContext&, sProcessContext&, cGotoTargetInVehicleStraightLine& task) override {
        ++drives;
        const sAITarget* target = task.GetMoveTarget();
        if (target == nullptr) return false;
        const sFixedVector goal = target->GetPosition(this, UpdatePhase());
        const sFixedVector& at = GetPosition();
        const int64_t dx = int64_t{goal.x} - at.x;
        const int64_t dy = int64_t{goal.y} - at.y;
        const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
        const int64_t radius = std::max<int64_t>(target->GetRadius(), kFixedOne);
        if (distance <= radius) return true;
        const int64_t move = std::min<int64_t>(mStep, distance);
        SetPosition({static_cast<int32_t>(at.x + dx * move / distance), static_cast<int32_t>(at.y + dy * move / distance),
                     at.z});
        SetHeading(FixedAtan2(static_cast<int32_t>(dx), static_cast<int32_t>(dy)));
        return false;
    }

    int32_t drives = 0;

private:
    int32_t mStep;
};

class RoadDrivingTest : public PedTaskTest {
protected:
    static constexpr int32_t Fixed(double v) { return static_cast<int32_t>(v * 4096.0); }

    static void SetUpTestSuite() { cSampleCityNodes::Encode(); }
    static void TearDownTestSuite() { cSampleCityNodes::Release(); }

    void SetUp() override {
        PedTaskTest::SetUp();
        SetFrameCounter(100);
        ClearRejoinCache();
    }
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        for (cVehicle* car : mCars) car->Delete(true);
        mCars.clear();
        // The cache holds the last vehicle planned for.
        ClearRejoinCache();
        StaticAINodes().Clear();
        PedTaskTest::TearDown();
    }

    // The nodes, and the city's sectors made resident so that the cars
    // driven there stay in the world.
    static void LoadCity() {
        ASSERT_NO_FATAL_FAILURE(cSampleCityNodes::Load());
        for (int32_t x = -1050; x <= -250; x += 25) {
            for (int32_t y = -870; y <= -90; y += 25) {
                const sSectorCell cell = WorldToSector(Fixed(x), Fixed(y));
                ASSERT_TRUE(SectorGrid().MakeResident(cell).loaded) << x << " " << y;
            }
        }
    }
    static void LoadNodes(const std::vector<ai_file_bytes::sNode>& nodes) {
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
    }
    // A node at whole units, linked to the given nodes.
    static ai_file_bytes::sNode At(double x, double y, std::vector<uint16_t> links) {
        return {.x = static_cast<int16_t>(x * 8), .y = static_cast<int16_t>(y * 8), .links = std::move(links)};
    }

    cSteppingCar& MakeCar(double x, double y, int32_t heading = 0, double step = 2.0) {
        auto* car = new cSteppingCar(Fixed(step));
        car->SetPosition({Fixed(x), Fixed(y), 0});
        car->SetHeading(heading);
        mCars.push_back(car);
        return *car;
    }

    template <class T>
    T& Own(T* task) {
        EXPECT_NE(task, nullptr);
        mTasks.push_back(task);
        return *task;
    }

    // One step of the task for the car, on the record given.
    static sTaskResult Step(iAITask& task, cVehicle& car, sProcessContext& record) {
        return StepVehicleTask(task, car, record);
    }
    static sTaskResult Step(iAITask& task, cVehicle& car) {
        sProcessContext record(2);
        return Step(task, car, record);
    }
    static void NextFrame() { SetFrameCounter(FrameCounter() + 1); }

    static bool Ended(const sTaskResult& result) { return result.finished != 0 && result.remove != 0; }

    // The land vehicle node nearest to a point, and whether there is one.
    static bool NearestRoadNode(double x, double y, AINodeRef& ref) {
        const AINodeData& network = StaticAINodes();
        int64_t best = INT64_MAX;
        for (int32_t i = 0; i < network.VehicleNodeCount(); ++i) {
            const sAINode& node = network.Node(static_cast<uint32_t>(i));
            if (node.IsWater() || node.LinkCount() == 0) continue;
            const sFixedVector p = GetNodePosition(node);
            const int64_t dx = p.x - int64_t{Fixed(x)};
            const int64_t dy = p.y - int64_t{Fixed(y)};
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                ref = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
            }
        }
        return best != INT64_MAX;
    }

    std::vector<iAITask*> mTasks;
    std::vector<cVehicle*> mCars;
};
