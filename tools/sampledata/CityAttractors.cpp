/*
 * Picks places in the city plan where pedestrians gather or pass, and packs such places into the
 * bytes of a sector's attractor block. CityAttractors asks one helper per kind of place and joins
 * the results, still in plan units; a helper that finds no place adds nothing.
 * EncodeAttractorBlock then moves positions to world units and writes every attractor it is given,
 * so sorting them by sector has to happen between the two calls. The helpers share no state and
 * read only the plan.
 */
#include "tools/sampledata/CityAttractors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "tools/sampledata/ByteAppend.h"

namespace {

constexpr double kFixedOne = 4096;
// The queue's head stands this far in front of the stall's counter.
constexpr double kQueueGap = 1.0;
// The park's spot lies on the south path this far in from the park's edge.
constexpr double kSpotInset = 6.0;

// Rounds to the nearest 1/4096, so 1.5 units give 6144. The scaled value has to fit an int32,
// which keeps units below 524288 either side of zero.
int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); }

double Ground(const cCityPlan& plan, double x, double y) { return plan.SurfaceAt(x, y).height; }

// Only the first block with stalls counts, and only its first stall, so a plan gets at most one of
// these queues.
std::optional<sCityAttractor> StallQueue(const cCityPlan& plan) {
    for (const sCityBlock& block : plan.Blocks()) {
        const std::vector<sPlanRect> stalls = plan.Stalls(block);
        if (stalls.empty()) continue;
        // Queued to the south, facing the counter.
        const sPlanRect& stall = stalls.front();
        const double x = stall.CentreX();
        const double y = stall.minY - kQueueGap;
        return sCityAttractor{kCityQueueType, x, y, Ground(plan, x, y), 0};
    }
    return std::nullopt;
}

// The pointer leads into the plan's own blocks, so it must not outlive the plan.
const sCityBlock* FirstPark(const cCityPlan& plan) {
    for (const sCityBlock& block : plan.Blocks()) {
        if (block.use == eBlockUse::kPark) return &block;
    }
    return nullptr;
}

sCityAttractor ParkSpot(const cCityPlan& plan, const sCityBlock& park) {
    // On the path that runs north from the park's south edge, facing in.
    const double x = park.land.CentreX();
    const double y = park.land.minY + kSpotInset;
    return {kCitySpotType, x, y, Ground(plan, x, y), 0};
}

// The first jet standing on the park's land sets the centre; a park without one gets its ring
// round the middle of the land.
sCityAttractor FountainRing(const cCityPlan& plan, const sCityBlock& park) {
    double x = park.land.CentreX();
    double y = park.land.CentreY();
    for (const sCityEffect& effect : plan.Effects()) {
        const sPlanRect& land = park.land;
        // The low edges count and the high ones do not, so a jet on an edge shared by two blocks
        // belongs to one of them.
        if (effect.kind == eCityEffect::kFountainJet && effect.x >= land.minX && effect.x < land.maxX &&
            effect.y >= land.minY && effect.y < land.maxY) {
            x = effect.x;
            y = effect.y;
            break;
        }
    }
    return {kCityRingType, x, y, Ground(plan, x, y), 0};
}

bool IsShop(const cCityPlan& plan, size_t block, size_t lot) {
    return std::any_of(plan.Shops().begin(), plan.Shops().end(),
                       [&](const sCityShop& shop) { return shop.block == block && shop.lot == lot; });
}

// Before the door where a respawn point would stand, facing the door.
sCityAttractor ShopQueue(const cCityPlan& plan, const sCityShop& shop) {
    const sCityRespawnPlace place = RespawnPlace(plan.Blocks()[shop.block].lots[shop.lot].area, shop.facing);
    // The half turn makes users face the door instead of away from it: 270 becomes 450, then 90.
    return {kCityShopQueueType, place.at.x, place.at.y, Ground(plan, place.at.x, place.at.y),
            static_cast<double>((place.degrees + 180) % 360)};
}

std::optional<sCityAttractor> BuildingDoor(const cCityPlan& plan) {
    if (plan.Starts().empty()) return std::nullopt;
    const sCityPoint& start = plan.Starts().front();
    std::optional<sCityAttractor> best;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t b = 0; b < plan.Blocks().size(); ++b) {
        const sCityBlock& block = plan.Blocks()[b];
        if (block.use != eBlockUse::kBuildings) continue;
        // The southern row's fronts give onto the street south of the block.
        for (int32_t i = 0; i < block.lotsAcross && i < static_cast<int32_t>(block.lots.size()); ++i) {
            const sCityLot& lot = block.lots[static_cast<size_t>(i)];
            // Shop lots are left out because each shop gets a queue of its own.
            if (lot.parking || lot.garageDoor || IsShop(plan, b, static_cast<size_t>(i))) continue;
            const double x = lot.area.CentreX();
            const double y = lot.area.minY;
            const double distance = std::hypot(x - start.x, y - start.y);
            // On a tie the earlier lot stays, which keeps the choice fixed by plan order.
            if (distance >= bestDistance) continue;
            bestDistance = distance;
            // The height is taken half a unit south of the front, off the lot, while the door
            // itself stays on the front line.
            best = sCityAttractor{kCityDoorType, x, y, Ground(plan, x, y - 0.5), 180};
        }
    }
    return best;
}

}  // namespace

std::vector<sCityAttractor> CityAttractors(const cCityPlan& plan) {
    std::vector<sCityAttractor> attractors;
    if (const std::optional<sCityAttractor> queue = StallQueue(plan)) attractors.push_back(*queue);
    if (const sCityBlock* park = FirstPark(plan)) {
        attractors.push_back(ParkSpot(plan, *park));
        attractors.push_back(FountainRing(plan, *park));
    }
    if (const std::optional<sCityAttractor> door = BuildingDoor(plan)) attractors.push_back(*door);
    for (const sCityShop& shop : plan.Shops()) attractors.push_back(ShopQueue(plan, shop));
    for (const sCityBench& bench : plan.Benches()) {
        attractors.push_back({kCityBenchType, bench.x, bench.y, Ground(plan, bench.x, bench.y),
                              static_cast<double>(bench.degrees)});
    }
    return attractors;
}

// No attractors still give a block, of just the four count bytes; three give 4 + 3 * 16 = 52.
std::vector<uint8_t> EncodeAttractorBlock(const cCityPlan& plan, std::span<const sCityAttractor> attractors) {
    std::vector<uint8_t> block;
    AppendLittleEndian(block, attractors.size(), 4);
    for (const sCityAttractor& a : attractors) {
        // The unsigned cast keeps the two's complement bits, so -1.5 units are stored as
        // 0xFFFFE800.
        AppendLittleEndian(block, static_cast<uint32_t>(Fixed(plan.WorldX(a.x))), 4);
        AppendLittleEndian(block, static_cast<uint32_t>(Fixed(plan.WorldY(a.y))), 4);
        AppendLittleEndian(block, static_cast<uint32_t>(Fixed(a.z)), 4);
        // Clockwise degrees to the 16-bit angle whose forward axis is
        // (sin, cos): east is a quarter turn.
        AppendLittleEndian(block, static_cast<uint16_t>(std::lround(a.degrees * 65536 / 360)), 2);
        block.push_back(a.type);
        // Fills the record to 16 bytes: 12 of position, 2 of heading, the type and this one.
        block.push_back(0);
    }
    return block;
}
