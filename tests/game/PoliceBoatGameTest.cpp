// The police after a wanted player in a boat on the sample city's water: he
// boards the speedboat the world moors in the bay's inlet, and the boat
// with him aboard is put out on the old town's harbour among the docks'
// water blocks (the bay lies outside every population zone, so no police
// patrol it), at wanted level 2. The police come by water and only by
// water: the population puts out police launches on the harbour's links,
// each with its patrol aimed at him and its bow gun on its model, and they
// make for him. They come across the harbour by its water links, bump the
// docks' quays and bridges on the way without wrecking, and once near him
// their bow guns fire at him.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/GotoTargetInVehicleOnNetwork.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityCast.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/PoliceBoat.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/game/PlayerSeat.h"
#include "tests/game/FreeWorldTest.h"
#include "tests/game/ScriptedRun.h"

namespace {

constexpr int32_t kWantedLevel = 2;
// The bay's inlet, where the world moors a speedboat, and the bank beside
// it the player comes to it from.
constexpr sFixedVector kMooring{-772 * kFixedOne, static_cast<int32_t>(897.5 * kFixedOne), -6 * kFixedOne};
constexpr sFixedVector kBank{-700 * kFixedOne, static_cast<int32_t>(897.5 * kFixedOne), 2 * kFixedOne};
constexpr int64_t kMooredWithin = 20 * int64_t{kFixedOne};
constexpr int32_t kMooredBoatWithin = 400;
// The middle of the harbour's water block between the bridges of the
// docks, on the water's surface: the harbour's boat links cross the
// population's spawn circle round it on every side, and the docks' zone
// gives the police a share of the traffic.
constexpr sFixedVector kOnTheHarbour{-485 * kFixedOne, -420 * kFixedOne, static_cast<int32_t>(-2.5 * kFixedOne)};
constexpr int32_t kSettleFrames = 60;
// The vehicle job comes due once in 64 frames at the most and rests four
// jobs after a spawn that found no place: within five periods a launch is
// out.
constexpr int32_t kPursuitWithin = 5 * 64;
constexpr int32_t kWatchFrames = 1200;
// A launch that has come this much nearer than the first was when it was
// first seen has made for him.
constexpr int64_t kClosedBy = 10 * int64_t{kFixedOne};

const cBoatEnforcerWanderRoads* PatrolOf(cVehicle& vehicle) {
    const cTaskManager* tasks = vehicle.GetTaskManager();
    if (tasks == nullptr) return nullptr;
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        for (const iAITask* task = tasks->RunningRoot(slot); task != nullptr; task = task->SubTask()) {
            if (task->GetTypeTag() == &cBoatEnforcerWanderRoads::kTypeTag) {
                return static_cast<const cBoatEnforcerWanderRoads*>(task);
            }
        }
    }
    return nullptr;
}

// Under the surface of every water in the world: a point there is in water
// wherever the ground is water.
constexpr int32_t kBelowEveryWater = -50 * kFixedOne;

bool IsWaterLink(AINodeRef a, AINodeRef b) {
    const sAINode* from = ResolveNodeRef(a);
    const sAINode* to = ResolveNodeRef(b);
    return from != nullptr && to != nullptr && from->IsWater() && to->IsWater();
}

// How a launch goes by the network, when it does: the routes and the links
// it rejoins are all the water's. Counts the frames it routed.
void CheckWaterRoute(cVehicle& launch, int32_t frame, int32_t& routed) {
    const cTaskManager* tasks = launch.GetTaskManager();
    if (tasks == nullptr) return;
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        for (const iAITask* task = tasks->RunningRoot(slot); task != nullptr; task = task->SubTask()) {
            if (task->GetTypeTag() == cGotoTargetInVehicleOnNetwork::TypeTag()) {
                const auto* route = static_cast<const cGotoTargetInVehicleOnNetwork*>(task);
                ++routed;
                EXPECT_EQ(route->NodeKind(), cGotoTargetInVehicleOnNetwork::kNodeKindWater) << "frame " << frame;
                const uint8_t state = route->State();
                if (state == cGotoTargetInVehicleOnNetwork::kStateFollow ||
                    state == cGotoTargetInVehicleOnNetwork::kStateFinalApproach) {
                    AINodeRef a = kNoNodeRef;
                    AINodeRef b = kNoNodeRef;
                    uint32_t lane = 0;
                    int32_t t = 0;
                    route->Spline().GetState(a, b, lane, t);
                    EXPECT_TRUE(IsWaterLink(a, b)) << "a route over land, frame " << frame;
                }
            } else if (task->GetTypeTag() == cRejoinNetworkInVehicle::TypeTag()) {
                // The point it makes for to join a link lies on the water.
                const sAITarget& join = static_cast<const cRejoinNetworkInVehicle*>(task)->Target();
                if (join.IsValid()) {
                    const sFixedVector at = join.GetPosition();
                    EXPECT_TRUE(cBoat::IsPointInWater({at.x, at.y, kBelowEveryWater})) << "a road joined, frame " << frame;
                }
            }
        }
    }
}

cVehicle* MooredBoat() {
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(1u << cVehicle::kProcessList); entity != nullptr; entity = walk.Next()) {
        auto* vehicle = EntityCast<cVehicle>(entity);
        if (vehicle != nullptr && VehicleInfoManager().IsWaterModel(vehicle->GetModelIndex(false)) &&
            DistanceSquared(vehicle->GetPosition(), kMooring) < kMooredWithin * kMooredWithin) {
            return vehicle;
        }
    }
    return nullptr;
}

using PoliceBoatGameTest = FreeWorldTest;

TEST_F(PoliceBoatGameTest, AWantedPlayerInABoatOnTheHarbourIsPursuedByPoliceLaunches) {
    cScriptedRun& run = mRun;
    cPlayer* player = mPlayer;

    player->SetPosition(kBank);
    cVehicle* boat = nullptr;
    for (int32_t frame = 0; frame < kMooredBoatWithin && boat == nullptr; ++frame) {
        run.RunFrame();
        boat = MooredBoat();
    }
    ASSERT_NE(boat, nullptr) << "no boat moored in the inlet";
    ASSERT_TRUE(SeatPlayerIn(boat));
    cWeakRef kept;
    kept.Assign(boat);
    boat->SetPosition(kOnTheHarbour);
    for (int32_t frame = 0; frame < kSettleFrames; ++frame) run.RunFrame();
    ASSERT_EQ(kept.Get<cEntity>(), boat);
    ASSERT_EQ(player->GetVehicle(), boat);
    player->Wanted().SetLevel(kWantedLevel, false, false);

    int32_t pursued = -1;
    int32_t closedIn = -1;
    int64_t firstApart = 0;
    int32_t landPolice = 0;
    int32_t routed = 0;
    int32_t wrecked = 0;
    uint32_t bullets = 0;
    bool gunFound = false;
    for (int32_t frame = 1; frame <= kWatchFrames && (closedIn < 0 || bullets == 0); ++frame) {
        run.RunFrame();
        ASSERT_EQ(player->GetVehicle(), boat) << "frame " << frame;
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(1u << cVehicle::kProcessList); entity != nullptr; entity = walk.Next()) {
            auto* police = EntityCast<cVehicle>(entity);
            if (police == nullptr || police == boat || !police->IsPoliceModel()) continue;
            if (police->GetTypeId() != cPoliceBoat::kTypeId) {
                ++landPolice;
                continue;
            }
            if (!police->IsAlive()) {
                ++wrecked;
                continue;
            }
            CheckWaterRoute(*police, frame, routed);
            const cBoatEnforcerWanderRoads* patrol = PatrolOf(*police);
            if (patrol == nullptr || !patrol->IsTargeting(*player)) continue;
            bullets += static_cast<const cPoliceBoat*>(police)->BulletCount();
            const int64_t apart = DistanceSquared(police->GetPosition(), boat->GetPosition());
            if (pursued < 0) {
                pursued = frame;
                firstApart = apart;
                // The launch's model carries the bow gun it aims and fires.
                sFixedMatrix gun{};
                police->GetGunMatrix(gun, gunFound);
            }
            const int64_t reach = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(firstApart))) - kClosedBy;
            if (reach > 0 && apart < reach * reach) closedIn = frame;
        }
    }

    EXPECT_GT(pursued, 0) << "no police launch came out after him";
    EXPECT_LE(pursued, kPursuitWithin);
    EXPECT_TRUE(gunFound) << "the launch has no gun node";
    EXPECT_GT(closedIn, pursued) << "the launch did not make for him";
    EXPECT_EQ(landPolice, 0) << "police cars came for a player on the water";
    EXPECT_GT(routed, 0) << "no launch went by the network";
    EXPECT_EQ(wrecked, 0) << "a launch wrecked on the way";
    EXPECT_GT(bullets, 0u) << "no launch fired at him";
}

}  // namespace
