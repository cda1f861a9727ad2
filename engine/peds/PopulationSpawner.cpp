#include "engine/peds/PopulationSpawner.h"

#include <algorithm>
#include <array>

#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/Idle.h"
#include "engine/ai/WanderPath.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityCast.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/Zones.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/PopulationMix.h"
#include "engine/peds/RoadQuery.h"
#include "engine/peds/TrafficSpawner.h"
#include "engine/peds/TrafficVehicles.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/EntityPools.h"

namespace {

// The ped and vehicle sector lists.
constexpr uint32_t kClearedLists = 0x33;

// A dynamic prop goes only once it has been smashed or knocked loose.
class cClearVisitor : public cSectorEntityVisitor {
public:
    bool Visit(cEntity& entity) override {
        const auto* prop = EntityCast<cDynamicProp>(&entity);
        if (prop == nullptr || prop->IsSmashed() || prop->ContactsAsBody()) entity.Delete(false);
        return ++mVisited < kClearAroundPlayerLimit;
    }

private:
    int32_t mVisited = 0;
};

// A ped of the random population, from the "Ped" pool.
class cPopulationPed final : public cPed, public tPooledEntity<kPedPool> {
public:
    static constexpr uint8_t kPedList = 0;

    using tPooledEntity<kPedPool>::operator new;
    using tPooledEntity<kPedPool>::operator delete;

    cPopulationPed() : cPed(kPedList, 0) { SetAlive(); }
};
static_assert(sizeof(cPopulationPed) <= kEntityPoolUnits[kPedPool]);

// The highest roll (0..99) that gives each police model, by wanted level;
// a roll above all of them gives model 0, and at level 6 a roll above 70
// gives model 1.
struct sPoliceModelRolls {
    int32_t model3;
    int32_t model2;
};
constexpr std::array<sPoliceModelRolls, 4> kPoliceModelRolls = {{{20, -1}, {30, 40}, {40, 55}, {40, 60}}};
constexpr int32_t kFirstPoliceModelLevel = 3;
constexpr int32_t kTopLevelModel1Above = 70;

}  // namespace

int32_t PickPoliceModel(const sPopulationSpawner& spawner) {
    const cPlayer* player = spawner.Player();
    const int32_t level = player != nullptr ? player->Wanted().GetLevel() : 0;
    const int32_t row = level - kFirstPoliceModelLevel;
    if (row < 0 || row >= static_cast<int32_t>(kPoliceModelRolls.size())) return 0;
    const int32_t roll = Random16A(100);
    const sPoliceModelRolls& rolls = kPoliceModelRolls[static_cast<size_t>(row)];
    if (roll <= rolls.model3) return 3;
    if (roll <= rolls.model2) return 2;
    if (level == cWanted::kMaxLevel && roll > kTopLevelModel1Above) return 1;
    return 0;
}

// --- the spawner ---

sPopulationSpawner::sPopulationSpawner(int32_t player) : playerIndex(player & 3) {
    RegisterFrameSlot(pedJob, kPedJobPeriod);
    RegisterFrameSlot(vehicleJob, kVehicleJobPeriod);
}

sPopulationSpawner::~sPopulationSpawner() {
    spawnDoor.Assign(nullptr);
    UnregisterFrameSlot(pedJob);
    UnregisterFrameSlot(vehicleJob);
}

void sPopulationSpawner::Reset() {
    categoryPercents.fill({});
    policePercent = kFullPercent;
    trafficBackOff = 0;
    helicopterCooldown = 0;
    afterCooldown = 1;
    dropsMoney = 1;
    spawnDoor.Assign(nullptr);
}

void sPopulationSpawner::SetSpawnDoor(cEntity* door) { spawnDoor.Assign(door); }

cEntity* sPopulationSpawner::SpawnDoor() const { return spawnDoor.Get<cEntity>(); }

cPlayer* sPopulationSpawner::Player() const { return PlayerTable().Get(playerIndex); }

const sPopulationRecord& sPopulationSpawner::ZoneRecord(int32_t& zoneIndex) const {
    cPopulationZones& zones = PopulationZones();
    zoneIndex = zones.FindForPlayer(playerIndex);
    return zones.GetRecord(zoneIndex, CurrentZonePeriod());
}

namespace {

// Peds aimed for by the effective wanted level 3..9 (more police, fewer
// others), and for any other level.
constexpr std::array<int32_t, 7> kPedFactorByLevel = {15, 10, 4, 2, 2, 2, 2};
constexpr int32_t kFirstFactorLevel = 3;
constexpr int32_t kPedFactor = 20;
constexpr int32_t kVehicleFactor = 16;
constexpr int32_t kDensityScale = 7500;
constexpr int32_t kMaxPedTarget = 16;
constexpr int32_t kMaxVehicleTarget = 14;
// While the player's input is suppressed (a cut-scene).
constexpr int32_t kSuppressedTarget = 4;

// The job period from the player's speed: v = (30 >> shift) x ((K << 44) /
// (speed + D) >> 20) / target, then the first period whose floor v passes.
struct sJobRate {
    int64_t k;
    int64_t d;
};
constexpr sJobRate kPedRate = {145, 16200};
constexpr sJobRate kVehicleRate = {114, 24570};
struct sPeriodStep {
    int64_t above;
    uint8_t period;
};
constexpr std::array<sPeriodStep, 6> kPeriodSteps = {
    {{196608, 64}, {98304, 32}, {49152, 16}, {24576, 8}, {12288, 4}, {4096, 2}}};

int32_t PedFactor(int32_t effectiveLevel) {
    const int32_t row = effectiveLevel - kFirstFactorLevel;
    if (row < 0 || row >= static_cast<int32_t>(kPedFactorByLevel.size())) return kPedFactor;
    return kPedFactorByLevel[static_cast<size_t>(row)];
}

void CountPopulation(const cPlayer& player, sCategoryMix* peds, sCategoryMix* vehicles);

uint8_t JobPeriod(const sJobRate& rate, int64_t speed, uint8_t updateShift, int32_t target, uint8_t divisor) {
    const int64_t v = (30 >> updateShift) * (((rate.k << 44) / (speed + rate.d)) >> 20) / target;
    uint8_t period = 1;
    for (const sPeriodStep& step : kPeriodSteps) {
        if (v > step.above) {
            period = step.period;
            break;
        }
    }
    return divisor == 0 ? 0 : static_cast<uint8_t>(period / divisor);
}

// The slot keeps a usable period (never 0), so 0 compares as 1.
void FollowPeriod(sFrameSlotClient& slot, uint8_t period) {
    if (std::max<uint8_t>(period, 1) != slot.period) ChangeFrameSlotPeriod(slot, period);
}

}  // namespace

int32_t PedTarget(const sPopulationSpawner& spawner, const cPlayer& player, const sPopulationRecord& zone,
                  int32_t existing) {
    const int32_t most = player.IsInputSuppressed() ? kSuppressedTarget : kMaxPedTarget;
    const int32_t wanted =
        PedFactor(player.Wanted().GetEffectiveLevel()) * zone.pedDensity * spawner.pedDensityPercent / kDensityScale;
    return std::min({most, wanted, existing + EntityPool(kPedPool).FreeCount()});
}

int32_t VehicleTarget(const sPopulationSpawner& spawner, const cPlayer& player, const sPopulationRecord& zone,
                      int32_t existing) {
    const int32_t most = player.IsInputSuppressed() ? kSuppressedTarget : kMaxVehicleTarget;
    const int32_t wanted =
        kVehicleFactor * zone.vehicleDensity * spawner.vehicleDensityPercent / kDensityScale + spawner.extraVehicles;
    return std::min({most, wanted, existing + EntityPool(kVehiclePool).FreeCount()});
}

void sPopulationSpawner::Update(bool forcePeds, bool forceVehicles) {
    cPlayer* player = Player();
    if (player == nullptr) return;
    if (helicopterCooldown != 0) --helicopterCooldown;

    int32_t zoneIndex = kNoZone;
    const sPopulationRecord& zone = ZoneRecord(zoneIndex);
    const cWanted& wanted = player->Wanted();

    sCategoryMix pedCounts;
    sCategoryMix vehicleCounts;
    CountPopulation(*player, &pedCounts, &vehicleCounts);
    const int32_t existingPeds = SumCounts(pedCounts);
    const int32_t pedTarget = PedTarget(*this, *player, zone, existingPeds);
    const int32_t existingVehicles = SumCounts(vehicleCounts);
    const int32_t vehicleTarget = VehicleTarget(*this, *player, zone, existingVehicles);

    const auto speed = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(player->GetVelocity()))));
    if (pedTarget > 0) FollowPeriod(pedJob, JobPeriod(kPedRate, speed, player->UpdateShift(), pedTarget, periodDivisor));
    if (vehicleTarget > 0) {
        FollowPeriod(vehicleJob, JobPeriod(kVehicleRate, speed, player->UpdateShift(), vehicleTarget, periodDivisor));
    }

    const bool vehicleDue = IsFrameSlotDue(vehicleJob);
    const bool pedDue = IsFrameSlotDue(pedJob);
    if (!vehicleDue && !forceVehicles) {
        if ((pedDue || forcePeds) && existingPeds < pedTarget) {
            SpawnRandomPed(*this, player->RoadContext(), player->GetPosition(), pedCounts, zone, pedTarget);
        }
        return;
    }

    sCategoryMix mix = sCategoryMix::FromRecord(zone);
    AdjustMixForWanted(*this, mix, vehicleCounts, vehicleTarget, true);
    ApplyPercentages(*this, mix, false);
    int32_t category = kPoliceCategory;
    if (wanted.GetLevel() < 2 || IsWantedRestrained(wanted) || mix.Count(kPoliceCategory) == 0) {
        category = PickCategory(mix);
        // A mix that holds nothing spawns nothing.
        if (category == kNoCategory) return;
    }
    if (existingVehicles < vehicleTarget) {
        SpawnTrafficVehicle(*this, player->RoadContext(), player->GetPosition(), category, zone, zoneIndex);
        return;
    }
    if (category != kPoliceCategory) return;
    // No room under the target: a police pursuit replaces civilian traffic.
    if (!RemoveLowestScoredVehicle(RandomVehicleList(), false, false)) return;
    SpawnTrafficVehicle(*this, player->RoadContext(), player->GetPosition(), kPoliceCategory, zone, zoneIndex);
}

// --- the population around a player ---

namespace {

constexpr uint32_t kPedLists = 1u << 0;
constexpr uint32_t kVehicleLists = (1u << 4) | (1u << 5);

// One walk over the sectors for whichever of the two mixes is asked for.
void CountPopulation(const cPlayer& player, sCategoryMix* peds, sCategoryMix* vehicles) {
    if (peds != nullptr) *peds = sCategoryMix{};
    if (vehicles != nullptr) *vehicles = sCategoryMix{};
    const uint32_t lists = (peds != nullptr ? kPedLists : 0u) | (vehicles != nullptr ? kVehicleLists : 0u);
    cSectorEntityIterator it;
    for (cEntity* entity = it.Begin(player.GetPosition(), kPopulationCountRadius, lists); entity != nullptr;
         entity = it.Next()) {
        if (const auto* ped = peds != nullptr ? EntityCast<cPed>(entity) : nullptr) {
            const int32_t category = ped->GetPedType();
            if (category >= 0 && category < kPopulationCategories) peds->AddCount(category, 1);
        } else if (const auto* vehicle = vehicles != nullptr ? EntityCast<cVehicle>(entity) : nullptr) {
            const int32_t category = vehicle->GetPopulationCategory();
            if (category < kPopulationCategories) vehicles->AddCount(category, 1);
        }
    }
}

}  // namespace

void CountPopulationAround(const cPlayer& player, bool peds, sCategoryMix& out) {
    CountPopulation(player, peds ? &out : nullptr, peds ? nullptr : &out);
}

// --- models and spawning ---

int32_t ModelForCategory(const sPopulationSpawner& spawner, int32_t category, const sPopulationRecord& zone) {
    switch (category) {
        case 0: case 3: case 5: case 7: case 8: case 11: case 12: case 15: case 18: case 19:
            return 1;
        case kCivilianCategory:
            // A zone naming a row other than 0 or 1 gives no civilian.
            return PopulationInfo().PickCivilianModel(zone.value);
        case kPoliceCategory:
            return PickPoliceModel(spawner);
        default:
            return 0;
    }
}

namespace {

constexpr int32_t kPedScreenRadius = kFixedOne;
constexpr int32_t kPedFreeSpaceRadius = kFixedOne;
// How far above the ground an off-road police ped is put.
constexpr int32_t kPedOffRoadDepth = kFixedOne;
constexpr uint8_t kWanderFlag = 1;

}  // namespace

void SpawnRandomPed(sPopulationSpawner& spawner, cPlayerRoadContext& roadContext, const sFixedVector& position,
                    const sCategoryMix& pedCounts, const sPopulationRecord& zone, int32_t target) {
    sCategoryMix mix = sCategoryMix::FromRecord(zone);
    AdjustMixForWanted(spawner, mix, pedCounts, target, false);
    ApplyPercentages(spawner, mix, true);
    const int32_t category = PickCategory(mix);
    if (category == kNoCategory) return;

    // Peds come out on the ped network's links.
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kPedNetwork);
    query.offScreen = 1;
    query.loadedSector = 1;
    query.screenRadius = kPedScreenRadius;
    sSpawnPoint point;
    sFixedVector reference = position;
    if (FindSpawnPointOnLinks(roadContext, kPedFreeSpaceRadius, position, point, query)) {
        // Facing along the link, towards node B.
        if (const sAINode* b = ResolveNodeRef(point.b)) reference = GetNodePosition(*b);
    } else {
        // Without a road point only the police chasing a wanted player come,
        // from off the network, facing the player.
        const cPlayer* player = spawner.Player();
        if (category != kPoliceCategory || player == nullptr || player->Wanted().GetLevel() < 2 ||
            !FindOffRoadSpawnPoint(position, query, *player, point.position, kPedOffRoadDepth)) {
            return;
        }
        reference = player->GetPosition();
        point.a = kNoNodeRef;
        point.b = kNoNodeRef;
    }

    cPed* ped = CreateRandomPed(spawner, category, zone);
    if (ped == nullptr) return;

    if (auto* door = EntityCast<cDoorAttractor>(spawner.SpawnDoor());
        door != nullptr && door->CountLeadingUsers() == 0) {
        // The ped comes out of the door: the door places it inside. It is
        // sent out, not in: the door places only a ped that comes out, and
        // one sent in would be left wherever it was made.
        if (UseDoor(*door, *ped, true)) {
            spawner.SetSpawnDoor(nullptr);
        } else {
            ped->Delete(true);
        }
        return;
    }

    ped->SetPosition(point.position);
    ped->SetHeading(-FixedAtan2(point.position.x - reference.x, reference.y - point.position.y));
    GivePedWanderTask(*ped, point.a, point.b, kWanderFlag);
}

void GivePedWanderTask(cPed& ped, AINodeRef nodeA, AINodeRef nodeB, uint8_t flag) {
    constexpr uint32_t kWanderKind = 1051;
    iAITask* task = nullptr;
    if (nodeA != kNoNodeRef && nodeB != kNoNodeRef) {
        if (ped.GetPedType() == kPoliceCategory) {
            task = new cEnforcerWanderRoads(nodeA, nodeB, 1);
        } else {
            task = new cWanderPath(nodeA, nodeB, kWanderKind, 1, flag);
        }
    } else {
        task = ped.MakeWanderTask();
    }
    if (task != nullptr && !ped.GiveTask(task, 0, true)) delete task;
}

// --- creation ---

cPed* CreateRandomPed(const sPopulationSpawner& spawner, int32_t category, const sPopulationRecord& zone) {
    const int32_t model = ModelForCategory(spawner, category, zone);
    if (model < 0) return nullptr;
    cPed* ped = CreatePopulationPed(spawner, category, model);
    if (ped == nullptr || category != kCivilianCategory) return ped;
    // The zone's variant preference: 2 the plain look, 1 the other.
    if (zone.firstFlag == 2) ped->ChooseVariant(false);
    if (zone.firstFlag == 1) ped->ChooseVariant(true);
    return ped;
}


namespace {

// Room in the "Ped" pool and the random ped list, made by removing the
// lowest-scored random ped when either is full.
bool MakeRoomForPed() {
    if (EntityPool(kPedPool).FreeCount() != 0 && !RandomPedList().IsFull()) return true;
    return RemoveLowestScoredPed(RandomPedList(), false);
}

cPed* NewPed(int32_t playerIndex) {
    if (!MakeRoomForPed()) return nullptr;
    auto* ped = new cPopulationPed();
    if (ped == nullptr) return nullptr;
    ped->SetPlayerIndex(static_cast<uint8_t>(playerIndex));
    return ped;
}

}  // namespace

cPed* CreatePopulationPed(const sPopulationSpawner& spawner, int32_t type, int32_t model) {
    return CreatePopulationPed(spawner.playerIndex, type, model);
}

cPed* CreateZonePed(int32_t playerIndex, int32_t type) {
    int32_t model = 0;
    if (cPlayer* player = PlayerTable().Get(playerIndex)) {
        const sPopulationSpawner& spawner = player->Spawner();
        int32_t zone = 0;
        model = std::max(ModelForCategory(spawner, type, spawner.ZoneRecord(zone)), 0);
    }
    return CreatePopulationPed(playerIndex, type, model);
}

cPed* CreatePopulationPed(int32_t playerIndex, int32_t type, int32_t model) {
    cPed* ped = NewPed(playerIndex);
    if (ped == nullptr) return nullptr;
    if (!ped->SetPedType(type, model)) {
        delete ped;
        return nullptr;
    }
    ped->SetWorldOwned(true);
    return ped;
}

bool CanCreatePed() { return MakeRoomForPed(); }

void ClearAroundPlayer(int32_t playerIndex) {
    const sFixedVector* position = GetPlayerPosition(playerIndex);
    if (position == nullptr) return;
    // The player's own sector only: no reach beyond the point.
    cClearVisitor visitor;
    SectorGrid().VisitSectorEntities(*position, 0, kClearedLists, visitor);
}

namespace {

uint32_t gAttendantRequests = 0;

// The attendants' kind: a civilian of the stalls' own model, idling.
constexpr int32_t kAttendantType = 1;
constexpr int32_t kAttendantModel = 5;
constexpr uint16_t kAttendantIdleKind = 4;

}  // namespace

cPed* CreatePropAttendant(const sFixedVector& position, int32_t heading) {
    ++gAttendantRequests;
    // The attendants belong to player 0's world.
    const sPopulationSpawner* spawner = nullptr;
    if (cPlayer* player = PlayerTable().Get(0)) spawner = &player->Spawner();
    cPed* ped = spawner != nullptr ? CreatePopulationPed(*spawner, kAttendantType, kAttendantModel) : nullptr;
    if (ped == nullptr) return nullptr;
    ped->ChooseVariant(true);
    ped->SetPosition(position);
    ped->SetHeading(heading);
    auto* idle = new cIdle(kAttendantIdleKind, 0, static_cast<int16_t>(heading), false);
    if (idle != nullptr && !ped->GiveTask(idle, 0, true)) delete idle;
    return ped;
}

uint32_t PropAttendantRequestCount() { return gAttendantRequests; }
