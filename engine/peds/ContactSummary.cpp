#include "engine/peds/ContactSummary.h"

namespace {

constexpr int16_t kFloorNormalZ = 818;  // 0.2
constexpr int32_t kHitRatio = -1228;  // -0.3
constexpr int32_t kVeryHardHitRatio = -2895;  // -0.707
constexpr int32_t kHardHitRatio = -3846;  // -0.939

}  // namespace

void ClearContactSummary(sContactSummary& summary) { summary = sContactSummary{}; }

void ClearContactHits(sContactSummary& summary) {
    summary.hardHit = 0;
    summary.hit = 0;
    summary.touchedVehicle = 0;
    summary.sideHit = 0;
    summary.standingOnEntity = 0;
    summary.veryHardHit = 0;
}

void RecordWallContact(sContactSummary& summary, const sShortVector& normal, int32_t impactRatio, bool sideHit) {
    if (normal.z > kFloorNormalZ) return;
    summary.wallNormal = normal;
    if (impactRatio >= kHitRatio) return;
    summary.hit = 1;
    if (sideHit) summary.sideHit = 1;
    if (impactRatio < kVeryHardHitRatio) {
        summary.veryHardHit = 1;
        if (impactRatio < kHardHitRatio) summary.hardHit = 1;
    }
}
