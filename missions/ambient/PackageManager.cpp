#include "missions/ambient/PackageManager.h"

#include <array>
#include <cstddef>

#include "engine/core/ProgressRecord.h"

namespace {

constexpr int32_t kUnit = 4096;

constexpr sFixedVector Hundredths(int32_t x, int32_t y, int32_t z) {
    return {x * kUnit / 100, y * kUnit / 100, z * kUnit / 100};
}

// The places the city's map gives are in place; the others lie on a grid
// over the city until the hidden packages bring their own.
constexpr std::array<sFixedVector, cPackageManager::kPackageCount> BuildPackagePoints() {
    std::array<sFixedVector, cPackageManager::kPackageCount> points{};
    for (int32_t n = 0; n < cPackageManager::kPackageCount; ++n) {
        points[static_cast<size_t>(n)] = {(-1800 + (n % 10) * 360) * kUnit, (-1800 + (n / 10) * 360) * kUnit,
                                          4 * kUnit};
    }
    points[0] = Hundredths(11501, 179573, 300);
    points[1] = Hundredths(39944, 185952, 500);
    points[2] = Hundredths(-58719, 138238, 400);
    points[24] = Hundredths(36061, 33926, 800);
    points[54] = Hundredths(-207008, 132002, 570);
    points[99] = Hundredths(-207370, 103709, 800);
    return points;
}

constexpr std::array<sFixedVector, cPackageManager::kPackageCount> kPackagePoints = BuildPackagePoints();

}  // namespace

const sFixedVector& cPackageManager::PackagePoint(int32_t n) {
    if (n < 0 || n >= kPackageCount) n = 0;
    return kPackagePoints[static_cast<size_t>(n)];
}

void cPackageManager::BeginWorld() {
    mTriggers.Setup(kPackagePoints, kTriggerRadius, kPackageCount);
    mCurrent = kNoPackage;
    // Rebuilt from the record's bits, which are all that is saved.
    mCollected = 0;
    for (int32_t n = 0; n < kPackageCount; ++n) {
        if (!cProgressRecord::GetPackageBit(static_cast<uint32_t>(n))) continue;
        ++mCollected;
        mTriggers.Remove(static_cast<uint8_t>(n));
    }
    SetState(MVK_SCRIPT_FN(cPackageManager::WaitUntilUnlocked));
}

void cPackageManager::ResetForNewGame() {
    for (int32_t n = 0; n < kPackageCount; ++n) {
        cProgressRecord::SetPackageBit(static_cast<uint32_t>(n), false);
        mTriggers.Restore(static_cast<uint8_t>(n));
    }
    mCollected = 0;
}

void cPackageManager::WaitUntilUnlocked() {}
