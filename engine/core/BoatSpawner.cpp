/*
 * Tries to place a boat ahead of a player in the water and remembers it until it is gone or a
 * script owns it. UpdateBoatSpawner runs the cooldown, rules out places near roads and rolls a
 * point; SpawnAmbientBoat checks that point and makes the boat. Both work on the single record
 * from BoatSpawner, so the cooldown, the boat and the model choice are common to both players.
 * ResetBoatSpawner deletes the boat if it may and starts a fresh cooldown.
 */
#include "engine/core/BoatSpawner.h"

#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/RoadQuery.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/EntityPools.h"

namespace {

constexpr int32_t kRoadClearance = 175 * kFixedOne;
// A plain factor, not fixed point: times a fixed-point unit vector it gives 60.0.
constexpr int32_t kAheadDistance = 60;
constexpr int32_t kSideSpread = 40 * kFixedOne;  // r in [-20.0, 20.0)
constexpr int32_t kRetryFrames = 30;
constexpr int32_t kResetCooldown = 600;
constexpr int32_t kMinCooldown = 601;
constexpr uint32_t kCooldownSpread = 600;
// The world box a boat may be placed in.
constexpr int32_t kMaxAbsX = 2495 * kFixedOne;
constexpr int32_t kMinY = -2095 * kFixedOne;
constexpr int32_t kMaxY = 2295 * kFixedOne;
constexpr int32_t kProbeHeight = 5 * kFixedOne;
constexpr int32_t kWaterlineZ = -30720;  // -7.5

// The spawner's boat, forgotten when a script has taken it over.
cEntity* KeptBoat(sBoatSpawner& spawner) {
    auto* boat = spawner.boat.Get<cEntity>();
    if (boat != nullptr && boat->IsScriptOwned()) {
        spawner.boat.Assign(nullptr);
        return nullptr;
    }
    return boat;
}

// A road of either network listed around the player passes within the
// clearance of the position.
bool IsNearRoad(int32_t playerIndex, const sFixedVector& position) {
    const cPlayerRoadContext* context = GetPlayerRoadContext(playerIndex);
    // Without a context no road is known, so the position counts as clear.
    if (context == nullptr) return false;
    for (const uint32_t network : {sRoadQuery::kPedNetwork, sRoadQuery::kVehicleNetwork}) {
        sRoadQuery query;
        InitRoadQuery(query, network);
        sNearestLink link;
        if (FindNearestLinkInList(*context, position, link, kRoadClearance, query)) return true;
    }
    return false;
}

}  // namespace

sBoatSpawner& BoatSpawner() {
    static sBoatSpawner spawner;
    return spawner;
}

void UpdateBoatSpawner(int32_t playerIndex) {
    const cEntity* player = PlayerTable().Get(playerIndex);
    // The cooldown stands still for a player out of the water, as the step comes after this test.
    if (player == nullptr || !player->IsInWater()) return;

    sBoatSpawner& spawner = BoatSpawner();
    // A running cooldown lets an attempt happen only on its last frame.
    const int32_t before = spawner.cooldown;
    if (spawner.cooldown > 0) --spawner.cooldown;
    // The cooldown has already stepped, so it runs on while the boat lives. Even if KeptBoat lets
    // the boat go here, a new one waits for a later call.
    if (spawner.boat.Target() != nullptr) {
        KeptBoat(spawner);
        return;
    }
    // Cooldown 2 steps to 1 and stops here; the next call sees 1, steps to 0 and may try. With 0 a
    // call may try at once.
    if (before > 1) return;
    if (spawner.enabled == 0) return;

    const sFixedVector& position = player->GetPosition();
    if (IsNearRoad(playerIndex, position)) return;

    const sShortVector forward = player->GetForward();
    const sShortVector right = player->GetRight();
    const int32_t side = static_cast<int32_t>(Random64A(kSideSpread)) - kSideSpread / 2;
    const sFixedVector point{
        position.x + kAheadDistance * forward.x + static_cast<int32_t>((int64_t{side} * right.x) >> kFixedShift),
        position.y + kAheadDistance * forward.y + static_cast<int32_t>((int64_t{side} * right.y) >> kFixedShift),
        position.z + kAheadDistance * forward.z + static_cast<int32_t>((int64_t{side} * right.z) >> kFixedShift)};

    const auto heading = static_cast<int32_t>(FrameCounter() & 0xFFFFu);
    if (SpawnAmbientBoat(point, heading, playerIndex)) {
        spawner.cooldown = kMinCooldown + Random16A(kCooldownSpread);
    } else {
        spawner.cooldown = kRetryFrames;
    }
    KeptBoat(spawner);
}

// The refusals, a failed Create included, come before a boat exists, so none of them has a boat to
// clean up.
bool SpawnAmbientBoat(const sFixedVector& point, int32_t heading, int32_t playerIndex) {
    if (point.x < -kMaxAbsX || point.x > kMaxAbsX || point.y < kMinY || point.y > kMaxY) return false;
    if (EntityPool(kVehiclePool).FreeCount() == 0) return false;

    sBoatSpawner& spawner = BoatSpawner();
    const int32_t model = sBoatSpawner::kModels[spawner.modelCounter % sBoatSpawner::kModels.size()];
    // The request stays when the model is still streaming, so a later
    // attempt finds it loaded.
    VehicleInfoManager().RequestModel(model, true);
    if (!VehicleInfoManager().IsModelResident(model)) return false;
    if (!SectorGrid().IsSectorLoadedAt(point.x, point.y)) return false;

    // The point's own height serves the probe alone; the boat itself is set at kWaterlineZ.
    const sContact probe = CollisionWorld().GetGroundAt({point.x, point.y, point.z + kProbeHeight}, 0);
    if (probe.surface != sContact::kSurfaceWater) return false;

    auto* boat = cBoat::Create(model);
    if (boat == nullptr) return false;
    spawner.boat.Assign(boat);
    boat->SetAwake(true);
    boat->SetPosition({point.x, point.y, kWaterlineZ});
    boat->SetPlayerIndex(static_cast<uint8_t>(playerIndex));
    boat->SetHeading(heading);
    // The boat's seats come fresh with it; the model's information names
    // the driver it carries.
    if (const sVehicleModelInfo& info = VehicleInfoManager().ModelInfo(model); info.carriesDriver) {
        boat->CreateOccupant(0, info.seat0PedType, info.seat0PedVariant);
    }
    // The model changes just after a success, so failed attempts keep asking for the same one
    // until it has streamed in. Counter 0 picks 35, 1 picks 44.
    spawner.modelCounter = spawner.modelCounter == 0 ? 1 : 0;
    return true;
}

void ResetBoatSpawner() {
    sBoatSpawner& spawner = BoatSpawner();
    spawner.cooldown = kResetCooldown;
    // A boat already queued for deletion must not be queued again.
    if (auto* boat = spawner.boat.Get<cEntity>(); boat != nullptr && !boat->IsScriptOwned() && !boat->IsDying()) {
        boat->Delete(false);
    }
    // A script's boat is let go here without being deleted.
    spawner.boat.Assign(nullptr);
}
