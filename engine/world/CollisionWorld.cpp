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

bool cCollisionWorld::SweepAgainstWorld(const sFixedVector&, const sFixedVector&, int32_t,
                                        uint32_t) {
    return false;
}

void cCollisionWorld::GetGroundAt(const sFixedVector&, uint32_t, sGroundProbe& out) {
    out.height = 0;
    out.surface = 0;
    out.entity.Assign(nullptr);
}

bool cCollisionWorld::FindNearestNode(const sFixedVector&, const sShortVector*, sRoadLinkQuery&) {
    return false;
}

cCollisionWorld& CollisionWorld() { return gInstalledWorld ? *gInstalledWorld : DefaultWorld(); }

void SetCollisionWorld(cCollisionWorld* world) { gInstalledWorld = world; }
