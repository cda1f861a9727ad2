#include "engine/ai/PlayerRespawnSequence.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameStats.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/renderer/TimeCycle.h"

namespace {

std::array<sRespawnPointList, 2> gRespawnPoints;

// Distances are compared on coordinates scaled by 410/4096, so that the
// squares of the map's distances stay within 32 bits.
constexpr int64_t kDistanceScale = 410;

int64_t ScaledDistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = ((int64_t{a.x} - b.x) * kDistanceScale) >> kFixedShift;
    const int64_t dy = ((int64_t{a.y} - b.y) * kDistanceScale) >> kFixedShift;
    const int64_t dz = ((int64_t{a.z} - b.z) * kDistanceScale) >> kFixedShift;
    return dx * dx + dy * dy + dz * dz;
}

// Step 2 shows the message this long; steps 5 and 6 wait this long.
constexpr int32_t kMessageTicks = 117;
constexpr int32_t kShortWaitTicks = 20;
constexpr int32_t kTickPerFrame = 2;

}  // namespace

void cPlayerRespawnSequence::Start(int32_t kind, int32_t padIndex) {
    if (IsRunning()) return;
    mStep = 0;
    mTimer = 0;
    mReplayReset = 0;
    mKind = kind;
    mPad = padIndex;
}

sRespawnPointList& RespawnPoints(eRespawnList list) { return gRespawnPoints[list == RESPAWN_HOSPITALS ? 0 : 1]; }

bool AddRespawnPoint(eRespawnList list, const sFixedVector& position, int16_t heading) {
    sRespawnPointList& points = RespawnPoints(list);
    if (points.count >= sRespawnPointList::kMaxPoints) return false;
    points.points[points.count++] = {position, heading};
    return true;
}

void ClearRespawnPoints() {
    for (sRespawnPointList& points : gRespawnPoints) points.count = 0;
}

void FindNearestRespawnPoint(eRespawnList list, const sFixedVector& position, sFixedVector& out, int16_t& heading) {
    const sRespawnPointList& points = RespawnPoints(list);
    out = position;
    heading = 0;
    int64_t best = INT64_MAX;
    for (uint32_t i = 0; i < points.count; ++i) {
        const int64_t distance = ScaledDistanceSquared(points.points[i].position, position);
        if (distance >= best) continue;
        best = distance;
        out = points.points[i].position;
        heading = points.points[i].heading;
    }
}

void cPlayerRespawnSequence::Respawn(cPlayer& player) {
    TimeCycle().AdvanceClock(kRespawnHours);
    ClearAroundPlayer(player.PadIndex());
    const bool busted = mKind == kKindBusted;
    const int32_t cost = busted ? kArrestCost : kHospitalCost;
    const auto paid = static_cast<uint32_t>(std::min(player.Cash(), cost));
    player.SubtractMoney(cost);
    if (busted) {
        GameStats().AddFeeFirstKind(paid);
    } else {
        GameStats().AddFeeSecondKind(paid);
    }
    sFixedVector position{};
    int16_t heading = 0;
    FindNearestRespawnPoint(busted ? RESPAWN_POLICE_STATIONS : RESPAWN_HOSPITALS, player.GetPosition(), position,
                            heading);
    // An arrest takes the weapons; a death leaves them.
    player.RespawnAt(position, !busted);
    player.SetCollidable(true);
    player.SetHeading(heading);
    player.RestoreControlAndCamera();
}

// The schedule of the steps and the respawn; what the other steps show
// belongs to the PDA, the cameras and the HUD, and joins with them.
bool cPlayerRespawnSequence::Update(cPlayer& player) {
    if (!IsRunning()) return false;
    mTimer += kTickPerFrame;
    switch (mStep) {
        case 2:
            if (mTimer <= kMessageTicks) return true;
            Advance();
            break;
        case 5:
            if (mTimer <= kShortWaitTicks) return true;
            if (mSkipToHud) {
                mStep = kLastStep;
                mTimer = 0;
            } else {
                Advance();
            }
            break;
        case kRespawnStep:
            Respawn(player);
            Advance();
            break;
        case 6:
            if (mTimer <= kShortWaitTicks) return true;
            Advance();
            break;
        case kLastStep:
            mTimer = -1;
            return false;
        default:
            Advance();
            break;
    }
    return true;
}

void UpdateInVehicleState(cPlayer&) {}

void UpdateCameraTarget(cPlayer&) {}
