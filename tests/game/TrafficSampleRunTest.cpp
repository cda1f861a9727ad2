// Traffic on the sample city: after the game has run for a while the
// population's vehicles stand on the streets of the city's plan and drive
// along them on their road wanderers, none inside another, and the camera
// sees some of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoads.h"
#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/AINodes.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/game/SampleGameSession.h"

namespace {

constexpr uint32_t kVehicleList = 1u << 4;
constexpr int32_t kFrames = 600;
constexpr int32_t kWatchedFrames = 60;

const cWanderRoads* WandererOf(cVehicle& vehicle) {
    iAITask* root = vehicle.Tasks().RunningRoot(cTaskManager::kPrimarySlot);
    return root != nullptr ? dynamic_cast<const cWanderRoads*>(root->FindInChain(&cWanderRoads::kTypeTag)) : nullptr;
}

int64_t Distance2D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
}

// How far the point lies off the nearest road link of the network, less
// that link's half width: 0 or less is on the carriageway.
int64_t DistanceOffRoad(const sFixedVector& at) {
    const AINodeData& network = StaticAINodes();
    int64_t best = INT64_MAX;
    for (int32_t i = 0; i < network.VehicleNodeCount(); ++i) {
        const AINodeRef a = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
        const sFixedVector pa = GetNodePosition2D(*ResolveNodeRef(a));
        sLinkInfo info{};
        if (!GetNodeLinkInfo(a, info)) continue;
        for (uint32_t link = 0; link < GetLinkCount(a); ++link) {
            const sFixedVector pb = GetNodePosition2D(*ResolveNodeRef(GetLinkedNodeRef(a, link)));
            const int64_t dx = int64_t{pb.x} - pa.x;
            const int64_t dy = int64_t{pb.y} - pa.y;
            const int64_t length2 = dx * dx + dy * dy;
            const int64_t u = length2 > 0 ? std::clamp<int64_t>(((at.x - pa.x) * dx + (at.y - pa.y) * dy) * 4096 / length2, 0, 4096) : 0;
            const sFixedVector foot{static_cast<int32_t>(pa.x + dx * u / 4096), static_cast<int32_t>(pa.y + dy * u / 4096), 0};
            best = std::min(best, Distance2D(at, foot) - int64_t{info.totalWidth} * kFixedOne / 2);
        }
    }
    return best;
}

// Within reach of a junction: a node of three or more links or with lights.
bool NearJunction(const sFixedVector& at) {
    const AINodeData& network = StaticAINodes();
    for (int32_t i = 0; i < network.VehicleNodeCount(); ++i) {
        const AINodeRef ref = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
        const sAINode& node = *ResolveNodeRef(ref);
        const bool junction = GetLinkCount(ref) >= 3 || (node.flags & sAINode::kFlagTrafficLight) != 0;
        if (junction && Distance2D(at, GetNodePosition2D(node)) < 24 * kFixedOne) return true;
    }
    return false;
}

TEST(TrafficSampleRunTest, AfterSixHundredFramesTheTrafficStandsOnTheStreetsAndHasDrivenAlongThem) {
    cSampleGameSession session;
    std::string error;
    ASSERT_TRUE(session.Prepare(256, 192, error)) << error;
    ASSERT_TRUE(session.Start(error)) << error;
    session.RunFrames(kFrames - kWatchedFrames);
    // The wanderers as they are a little before the end, by vehicle.
    std::map<const cVehicle*, std::pair<const cWanderRoads*, sFixedVector>> before;
    cProcessListIterator it;
    for (cEntity* entity = it.Begin(kVehicleList); entity != nullptr; entity = it.Next()) {
        auto* vehicle = dynamic_cast<cVehicle*>(entity);
        if (vehicle == nullptr) continue;
        if (const cWanderRoads* wanderer = WandererOf(*vehicle)) before[vehicle] = {wanderer, vehicle->GetPosition()};
    }
    session.RunFrames(kWatchedFrames);

    std::vector<const cVehicle*> wanderers;
    int32_t drove = 0;
    int32_t seen = 0;
    for (cEntity* entity = it.Begin(kVehicleList); entity != nullptr; entity = it.Next()) {
        auto* vehicle = dynamic_cast<cVehicle*>(entity);
        if (vehicle == nullptr) continue;
        const cWanderRoads* wanderer = WandererOf(*vehicle);
        if (wanderer == nullptr) continue;
        wanderers.push_back(vehicle);
        const sFixedVector& at = vehicle->GetPosition();
        SCOPED_TRACE(testing::Message() << "vehicle of model " << vehicle->GetModelIndex(false) << " at ("
                                        << at.x / 4096.0 << ", " << at.y / 4096.0 << ")");
        EXPECT_EQ(wanderer->Mode(), cWanderRoads::kModeDrive);
        EXPECT_LE(DistanceOffRoad(at), kFixedOne) << "on a street";
        EXPECT_FALSE(vehicle->IsAwake()) << "kinematic";
        seen += vehicle->IsOnScreen();
        const auto earlier = before.find(vehicle);
        if (earlier == before.end() || earlier->second.first != wanderer) continue;
        const int64_t moved = Distance2D(earlier->second.second, at);
        if (moved > 2 * kFixedOne) {
            ++drove;
        } else {
            // One that stands waits at a junction, for its lights or its
            // turn, or behind what stands in its way (the queue there).
            EXPECT_TRUE(NearJunction(at) || vehicle->IsWanderHeld()) << "stopped with nothing to wait for";
        }
    }
    // No two stand inside each other: a follower queues behind the one
    // ahead, and the city's streets give oncoming cars lanes apart (its
    // narrow streets run one way).
    for (size_t i = 0; i < wanderers.size(); ++i) {
        for (size_t j = i + 1; j < wanderers.size(); ++j) {
            const cVehicle& a = *wanderers[i];
            const cVehicle& b = *wanderers[j];
            EXPECT_GT(Distance2D(a.GetPosition(), b.GetPosition()), int64_t{a.GetHalfExtents().y} + b.GetHalfExtents().y)
                << "two vehicles one inside the other at (" << a.GetPosition().x / 4096.0 << ", "
                << a.GetPosition().y / 4096.0 << ")";
        }
    }
    EXPECT_GE(wanderers.size(), 2u);
    EXPECT_GE(drove, 1);
    EXPECT_GE(seen, 1) << "in the camera's view of the last frame";
}

}  // namespace
