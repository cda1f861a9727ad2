#include "engine/world/CollisionWorld.h"

namespace {

cCollisionWorld& DefaultWorld() {
    static cCollisionWorld world;
    return world;
}

cCollisionWorld* gInstalledWorld = nullptr;

}  // namespace

bool cCollisionWorld::TestSegment(const sFixedVector&, const sFixedVector&, uint32_t) {
    return false;
}

cCollisionWorld& CollisionWorld() { return gInstalledWorld ? *gInstalledWorld : DefaultWorld(); }

void SetCollisionWorld(cCollisionWorld* world) { gInstalledWorld = world; }
