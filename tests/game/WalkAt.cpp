#include "tests/game/WalkAt.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"

namespace {

constexpr int32_t kTurn = 65536;
constexpr int32_t kEighthTurn = kTurn / 8;
// How often a walk looks whether it has made way, the least way that
// counts, and how long he stands and steps aside when it has not.
constexpr int32_t kWalkLookFrames = 12;
constexpr int32_t kLeastWay = kFixedOne / 4;
constexpr int32_t kAsideFrames = 15;
constexpr int32_t kStopFrames = 4;

int32_t Wrapped(int32_t angle) { return static_cast<int16_t>(static_cast<uint16_t>(angle)); }

bool Within(const sFixedVector& at, const sFixedVector& point, int32_t reach) {
    return std::abs(int64_t{at.x} - point.x) <= reach && std::abs(int64_t{at.y} - point.y) <= reach;
}

}  // namespace

sDirectionControls DirectionControlsFor(int32_t heading) {
    const cBaseCam* camera = GetPlayerCamera(0);
    const int32_t direction = Wrapped(heading - (camera != nullptr ? camera->GetHeading() : 0));
    const int32_t sector = ((direction + kTurn + kEighthTurn / 2) / kEighthTurn) % 8;
    return {.up = sector == 7 || sector == 0 || sector == 1,
            .right = sector >= 1 && sector <= 3,
            .down = sector >= 3 && sector <= 5,
            .left = sector >= 5 && sector <= 7};
}

int32_t HeadingBetween(const sFixedVector& from, const sFixedVector& to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    return static_cast<int32_t>(std::lround(std::atan2(dx, dy) * kTurn / (2.0 * std::numbers::pi)));
}

std::optional<int32_t> cWalkAt::Step(const sFixedVector& at, const sFixedVector& point) {
    const int32_t heading = HeadingBetween(at, point);
    if (mStopFrames > 0) {
        --mStopFrames;
        return std::nullopt;
    }
    if (mAsideFrames > 0) {
        --mAsideFrames;
        if (mAsideFrames == 0) mLastLook = at;
        return heading + ((mAsides & 1) != 0 ? kTurn / 4 : -kTurn / 4);
    }
    if (mFramesSinceLook == 0) mLastLook = at;
    if (++mFramesSinceLook >= kWalkLookFrames) {
        mFramesSinceLook = 0;
        if (Within(at, mLastLook, kLeastWay)) {
            // Stopped: the way ahead is blocked. He stands a moment (a
            // walker pressed against a wall hops at it for as long as he
            // pushes), then steps aside, so he finds the end of a wall.
            ++mAsides;
            mStopFrames = kStopFrames;
            mAsideFrames = kAsideFrames * (1 + mAsides / 2);
        }
    }
    return heading;
}
