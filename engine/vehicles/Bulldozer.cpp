/*
 * Appends extra spheres to the list the car base has filled, turning points in the vehicle's frame
 * into world positions and returning the enlarged count.
 */
#include "engine/vehicles/Bulldozer.h"

#include "engine/foundation/FixedMatrix.h"
#include "engine/renderer/ModelInstance.h"

int32_t cBulldozer::GetCollisionSpheres(std::span<sProbeSphere, kMaxCollisionSpheres> out) {
    int32_t count = cCar::GetCollisionSpheres(out);
    uint32_t blade = 0;
    if (!RenderModel().FindNode(kBladeNodeKind, blade)) return count;
    out[static_cast<size_t>(count++)] = {ToWorld(RenderModel().GetNodeMatrix(blade).t), kBladeRadius};
    return count;
}

int32_t cHauler::GetCollisionSpheres(std::span<sProbeSphere, kMaxCollisionSpheres> out) {
    int32_t count = cCar::GetCollisionSpheres(out);
    const int32_t back = -GetHalfExtents().y;
    for (const int32_t x : {0, -kBedSide, kBedSide}) {
        // The base's count is the first free slot, and must leave room for three.
        out[static_cast<size_t>(count++)] = {ToWorld({x, back, kBedHeight}), kBedRadius};
    }
    return count;
}
