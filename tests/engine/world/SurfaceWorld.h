#pragma once
// Ground of one surface kind everywhere, for the tests of what lands on
// water rather than on solid ground.

#include <cstdint>

#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"

class cSurfaceWorld : public cCollisionWorld {
public:
    explicit cSurfaceWorld(uint16_t kind = sContact::kSurfaceSolid) : surface(kind) {}
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact contact;
        contact.point = position;
        contact.surface = surface;
        return contact;
    }
    uint16_t surface;
};
