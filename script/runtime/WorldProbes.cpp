#include "script/runtime/WorldProbes.h"

#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/CollisionWorld.h"

namespace {

constexpr int32_t kScreenCentreX = 512;
constexpr int32_t kScreenCentreY = 384;
// The probe's own options: meshes and boxes, water as its surface.
constexpr uint32_t kPlainProbe = 0;

}  // namespace

// A water cell whose water is the topmost surface: a bridge or a deck
// above the water is not in it, nor is the void beyond the map.
bool IsPointInWater(const sFixedVector& point) {
    const sContact ground = CollisionWorld().GetGroundAt(point, kPlainProbe);
    return ground.inWater != 0 && ground.surface == sContact::kSurfaceWater;
}

int32_t GetGroundHeight(const sFixedVector& point) { return CollisionWorld().GetGroundAt(point, kPlainProbe).point.z; }

bool WorldToScreen(const sFixedVector& point, int32_t& x, int32_t& y) {
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) {
        x = kScreenCentreX;
        y = kScreenCentreY;
        return false;
    }
    return player->CamManager().WorldToScreen(point, x, y);
}

bool IsPointVisible(const sFixedVector& point, int32_t radius, int32_t player) {
    const cBaseCam* camera = GetPlayerCamera(player);
    return camera != nullptr && camera->IsSphereInView(point, radius);
}
