// Pedestrians on the sample city: after the game has run for a while the
// population's peds keep to the pavements of the city's plan and walk along
// them on their path wanderers.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>

#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderPath.h"
#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Ped.h"
#include "tests/game/SampleGameSession.h"

namespace {

constexpr uint32_t kPedList = 1u << 0;
constexpr int32_t kFrames = 600;
constexpr int32_t kWatchedFrames = 90;

const cWanderPath* WandererOf(cPed& ped) {
    iAITask* root = ped.GetTaskList()->RunningRoot(cTaskManager::kPrimarySlot);
    return root != nullptr ? dynamic_cast<const cWanderPath*>(root->FindInChain(&cWanderPath::kTypeTag)) : nullptr;
}

int64_t Distance2D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
}

// How far the point lies off the nearest pedestrian link of the network.
int64_t DistanceOffPath(const sFixedVector& at) {
    const AINodeData& network = StaticAINodes();
    int64_t best = INT64_MAX;
    for (int32_t i = network.VehicleNodeCount(); i < network.NodeCount(); ++i) {
        const AINodeRef a = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
        const sFixedVector pa = GetNodePosition2D(*ResolveNodeRef(a));
        for (uint32_t link = 0; link < GetLinkCount(a); ++link) {
            const sFixedVector pb = GetNodePosition2D(*ResolveNodeRef(GetLinkedNodeRef(a, link)));
            const int64_t dx = int64_t{pb.x} - pa.x;
            const int64_t dy = int64_t{pb.y} - pa.y;
            const int64_t length2 = dx * dx + dy * dy;
            const int64_t u =
                length2 > 0 ? std::clamp<int64_t>(((at.x - pa.x) * dx + (at.y - pa.y) * dy) * 4096 / length2, 0, 4096)
                            : 0;
            const sFixedVector foot{static_cast<int32_t>(pa.x + dx * u / 4096), static_cast<int32_t>(pa.y + dy * u / 4096),
                                    0};
            best = std::min(best, Distance2D(at, foot));
        }
    }
    return best;
}

TEST(WanderPathSampleRunTest, AfterSixHundredFramesThePedsKeepToThePavementsAndHaveWalkedAlongThem) {
    cSampleGameSession session;
    std::string error;
    ASSERT_TRUE(session.Prepare(256, 192, error)) << error;
    ASSERT_TRUE(session.Start(error)) << error;
    session.RunFrames(kFrames - kWatchedFrames);
    // Where the wandering peds stand a little before the end. A task may
    // move in the task heap meanwhile: the ped is what is compared.
    std::map<const cPed*, sFixedVector> before;
    cProcessListIterator it;
    for (cEntity* entity = it.Begin(kPedList); entity != nullptr; entity = it.Next()) {
        auto* ped = dynamic_cast<cPed*>(entity);
        if (ped == nullptr || IsPlayerTypeId(ped->GetTypeId())) continue;
        if (WandererOf(*ped) != nullptr) before[ped] = ped->GetPosition();
    }
    session.RunFrames(kWatchedFrames);

    int32_t wanderers = 0;
    int32_t walked = 0;
    for (cEntity* entity = it.Begin(kPedList); entity != nullptr; entity = it.Next()) {
        auto* ped = dynamic_cast<cPed*>(entity);
        if (ped == nullptr || IsPlayerTypeId(ped->GetTypeId()) || ped->GetVehicle() != nullptr) continue;
        const cWanderPath* wanderer = WandererOf(*ped);
        if (wanderer == nullptr) continue;
        ++wanderers;
        const sFixedVector& at = ped->GetPosition();
        SCOPED_TRACE(testing::Message() << "ped at (" << at.x / 4096.0 << ", " << at.y / 4096.0 << ") in mode "
                                        << int{wanderer->Mode()});
        // A wanderer that has joined the network walks within reach of its
        // links: each node's target lies within 0.75 of it either way.
        if (wanderer->Mode() == cWanderPath::kModeFollow) {
            EXPECT_LE(DistanceOffPath(at), 3 * kFixedOne);
        }
        const auto earlier = before.find(ped);
        if (earlier == before.end()) continue;
        if (Distance2D(earlier->second, at) > 2 * kFixedOne) ++walked;
    }
    EXPECT_GE(wanderers, 2);
    EXPECT_GE(walked, 1);
}

}  // namespace
