#include "engine/vehicles/Bulldozer.h"

#include <array>

#include "engine/foundation/FixedMatrix.h"
#include "engine/renderer/ModelInstance.h"

namespace {

sFixedVector ToWorld(const sFixedMatrix& m, const sFixedVector& local) {
    std::array<sFixedVector, 1> out{};
    const std::array<sFixedVector, 1> in{local};
    TransformPoints(out, in, m);
    return out[0];
}

}  // namespace

int32_t cBulldozer::GetCollisionSpheres(std::span<sProbeSphere, kMaxCollisionSpheres> out) {
    int32_t count = cCar::GetCollisionSpheres(out);
    uint32_t blade = 0;
    if (!RenderModel().FindNode(kBladeNodeKind, blade)) return count;
    out[static_cast<size_t>(count++)] = {ToWorld(GetMatrix(), RenderModel().GetNodeMatrix(blade).t), kBladeRadius};
    return count;
}

int32_t cHauler::GetCollisionSpheres(std::span<sProbeSphere, kMaxCollisionSpheres> out) {
    int32_t count = cCar::GetCollisionSpheres(out);
    const int32_t back = -GetHalfExtents().y;
    for (const int32_t x : {0, -kBedSide, kBedSide}) {
        out[static_cast<size_t>(count++)] = {ToWorld(GetMatrix(), {x, back, kBedHeight}), kBedRadius};
    }
    return count;
}
