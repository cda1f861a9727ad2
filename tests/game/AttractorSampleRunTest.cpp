// The sample city's attractors in the game run on the sample data: the
// benches the builder wrote into the sector data from the plan draw the
// ambient peds that pass them, who stop at them through their own tasks.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/ai/TaskManager.h"
#include "engine/ai/UseAttractor.h"
#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Ped.h"
#include "tests/game/SampleGameSession.h"
#include "tools/sampledata/CityAttractors.h"

namespace {

constexpr uint32_t kAttractorListMask = 1u << cAttractor::kAttractorList;
// Half a minute of game, looked at every frame: a passer-by's daily
// routine may move him on a few frames after he sits down.
constexpr int32_t kFrames = 900;
constexpr int32_t kStep = 1;

// The ped at one of the placed benches, using it; null for none.
cPed* BenchUser(int32_t& benches) {
    benches = 0;
    cProcessListIterator it;
    for (cEntity* entity = it.Begin(kAttractorListMask); entity != nullptr; entity = it.Next()) {
        const auto* attractor = dynamic_cast<const cAttractor*>(entity);
        if (attractor == nullptr || attractor->GetType() != kCityBenchType) continue;
        ++benches;
        for (int32_t place = 0; place < cAttractor::kPlaceCount; ++place) {
            auto* user = dynamic_cast<cPed*>(attractor->User(place));
            if (user != nullptr && attractor->IsPlaceUsing(place) && !IsPlayerTypeId(user->GetTypeId())) return user;
        }
    }
    return nullptr;
}

TEST(AttractorSampleRunTest, AnAmbientPedStopsAtABenchOfTheCityThroughItsOwnUseTask) {
    cSampleGameSession session;
    std::string error;
    ASSERT_TRUE(session.Prepare(256, 192, error)) << error;
    ASSERT_TRUE(session.Start(error)) << error;
    int32_t benches = 0;
    cPed* user = nullptr;
    int32_t frame = 0;
    for (; frame < kFrames && user == nullptr; frame += kStep) {
        session.RunFrames(kStep);
        user = BenchUser(benches);
    }
    EXPECT_GE(benches, 1) << "the sectors round the start place the plan's benches";
    ASSERT_NE(user, nullptr) << "no ambient ped stopped at a bench within " << frame << " frames";
    iAITask* root = user->GetTaskList()->RunningRoot(cTaskManager::kPrimarySlot);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->FindInChain(&cUseAttractor::kTypeTag), nullptr) << "held at the bench by its use task";
}

}  // namespace
