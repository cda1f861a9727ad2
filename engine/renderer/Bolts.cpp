#include "engine/renderer/Bolts.h"

#include <algorithm>
#include <limits>

#include "engine/foundation/RandomStreams.h"

namespace {

cBolts gBolts;

constexpr uint8_t kLifeStep = 2;
constexpr int32_t kPointShift = 6;  // 4.12 to 1/64 units

// A 4.12 offset in 1/64 units; a bolt longer than the 16 bits reach is
// pinned at the edge rather than wrapped.
int16_t PointUnits(int64_t offset) {
    const int64_t units = offset >> kPointShift;
    return static_cast<int16_t>(std::clamp<int64_t>(units, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

}  // namespace

void cBolts::Reset() {
    for (sBolt& bolt : mBolts) bolt = {};
}

sBolt* cBolts::Start(uint32_t value, const sFixedVector& from, const sFixedVector& to) {
    sBolt* bolt = std::find_if(std::begin(mBolts), std::end(mBolts), [](const sBolt& b) { return b.life == 0; });
    if (bolt == std::end(mBolts)) return nullptr;

    bolt->value = value;
    bolt->start = from;
    const int64_t dx = int64_t{to.x} - from.x;
    const int64_t dy = int64_t{to.y} - from.y;
    const int64_t dz = int64_t{to.z} - from.z;
    const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(from, to))));
    // Each point strays by up to half a step either way on every axis.
    const int64_t reach = distance / sBolt::kPointCount / 2;
    const auto span = static_cast<uint32_t>(std::min<int64_t>(2 * reach + 1, std::numeric_limits<uint32_t>::max()));
    auto jitter = [&] { return int64_t{Random64B(span)} - reach; };
    // The points run one step from the start up to the end.
    for (int32_t i = 0; i < sBolt::kPointCount; ++i) {
        const int64_t step = i + 1;
        const int64_t x = dx * step / sBolt::kPointCount + jitter();
        const int64_t y = dy * step / sBolt::kPointCount + jitter();
        const int64_t z = dz * step / sBolt::kPointCount + jitter();
        bolt->points[i] = {PointUnits(x), PointUnits(y), PointUnits(z)};
    }
    bolt->life = kStartLife;
    return bolt;
}

void cBolts::Update() {
    for (sBolt& bolt : mBolts) {
        if (bolt.life == 0) continue;
        if (bolt.life > kLifeStep) {
            bolt.life = static_cast<uint8_t>(bolt.life - kLifeStep);
        } else {
            bolt = {};
        }
    }
}

cBolts& Bolts() { return gBolts; }
