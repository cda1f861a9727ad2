#include "engine/peds/CoverLine.h"

namespace {

// Set by static start-up.
int32_t gStepScale = 6144;

// A line this much (2 units) longer than the base offset has room for steps.
constexpr int64_t kLineReserve = 8192;

}  // namespace

int32_t CoverLineStepScale() { return gStepScale; }

void PrepareCoverLine(sCoverLine& line, const sFixedVector& a, const sFixedVector& d, const sFixedVector& w,
                      const sFixedVector& p, const sFixedVector& q, uint8_t flags, bool closeFlag, uint8_t passed) {
    line.passed = passed;
    line.step = a;
    line.normal = {-d.y, d.x, 0};

    sFixedVector unitW{};
    NormaliseVector(unitW, w);
    // The dot product stays unshifted (8.24) so that k comes out in 4.12:
    // half a unit along A, reached by going along w.
    const int64_t along = DotProduct(a, unitW);
    // A step perpendicular to w is never reached along it: no offset along w.
    const int64_t k = along != 0 ? ((int64_t{2048} << 32) / along) >> 8 : 0;
    auto basePart = [k](int32_t pc, int32_t wc, int32_t ac) {
        return static_cast<int32_t>(pc + ((k * wc) >> 12) + ((int64_t{2048} * ac) >> 12));
    };
    line.base = {basePart(p.x, unitW.x, a.x), basePart(p.y, unitW.y, a.y), basePart(p.z, unitW.z, a.z)};

    const sFixedVector span{q.x - p.x, q.y - p.y, q.z - p.z};
    const int64_t s = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DotProduct(span, span)))) - kLineReserve;
    if (s < 0) {
        line.mask = closeFlag ? 0xFE : 0xFF;
        return;
    }
    const int64_t n = (s / 2) / gStepScale;
    // Steps past the 32 bits of the mask leave every low bit clear, as the
    // widest shift would.
    const uint32_t fits = n >= 32 ? 0u : 0xFFFFFFFFu << n;
    line.mask = static_cast<uint8_t>(fits | flags | 0xF0u);
}

sFixedVector CoverLinePoint(const sCoverLine& line, int32_t i) {
    auto component = [i](int32_t basec, int32_t stepc) {
        return static_cast<int32_t>(basec + ((int64_t{gStepScale} * (static_cast<int64_t>(stepc) * i)) >> 12));
    };
    return {component(line.base.x, line.step.x), component(line.base.y, line.step.y),
            component(line.base.z, line.step.z)};
}
