/*
 * Turns a boat's speed and steering into side sprays for the emitter held by a weak reference. A
 * call that finds no spray emitter there only creates and attaches one; feeding starts with a
 * later call. Feeding computes one overall strength, drops out early when the boat is slow or
 * moving backwards, then splits the strength between the two sides by steering. Release hands the
 * emitter its end condition and lets go of it.
 */
#include "engine/renderer/BoatSpray.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/CameraMath.h"
#include "engine/vehicles/Boat.h"
#include "engine/world/SprayEmitters.h"

namespace {

constexpr uint8_t kSprayAttachMode = 3;
constexpr int32_t kMaxHalfLength = 6 * kFixedOne;
constexpr int32_t kFullSpraySpeed = 25 * kFixedOne;
constexpr int32_t kSteerBoostFrom = kFixedOne / 2;
constexpr int32_t kMinStrength = 409;  // 0.1
constexpr int32_t kSpraySizeLimit = 2048;
constexpr int32_t kSideThreshold = 492;
constexpr int32_t kSideScale = 5734;  // 1.4

// (side - forward / 16) x size x 1.4
sFixedVector SideVelocity(const sShortVector& side, const sShortVector& forward, int32_t size) {
    // Subtracting a sixteenth of forward tilts the throw slightly backwards.
    auto component = [size](int32_t s, int32_t f) { return Mul12(Mul12(s - f / 16, size), kSideScale); };
    return {component(side.x, forward.x), component(side.y, forward.y), component(side.z, forward.z)};
}

}  // namespace

void UpdateBoatSpray(cWeakRef& emitterRef, cBoat& boat) {
    auto* emitter = dynamic_cast<cBoatSprayEmitter*>(emitterRef.Target());
    if (emitter == nullptr) {
        emitter = new cBoatSprayEmitter(boat);
        if (emitter == nullptr) return;
        emitter->AttachTo(boat, {0, 0, 0}, kSprayAttachMode);
        emitterRef.Assign(emitter);
        return;
    }

    const sFixedVector& velocity = boat.GetVelocity();
    const int32_t s = VectorLength(velocity);
    const int32_t a = std::min(boat.GetHalfExtents().y, kMaxHalfLength);
    const int32_t t = std::clamp(boat.GetSteering(), -kFixedOne, kFixedOne);

    int64_t k = (s > kFullSpraySpeed ? kFixedOne : s / 25) + (t > kSteerBoostFrom ? t : 0);
    if (k < kMinStrength) return;
    const sShortVector forward = boat.GetForward();
    // Only the sign is used, so the products stay unshifted in 64 bits.
    const int64_t along = int64_t{velocity.x} * forward.x + int64_t{velocity.y} * forward.y +
                          int64_t{velocity.z} * forward.z;
    if (along < 0) return;

    // The emission point slides back towards zero with speed: for a of 4.0, speed 25.0 gives 2.0,
    // and from 50.0 on it stays at 0.
    const int32_t reach = std::max(a - Mul12(a, s) / 50, 0);
    const sFixedVector emission{Mul12(forward.x, reach), Mul12(forward.y, reach), Mul12(forward.z, reach)};

    const uint32_t frame = FrameCounter();
    // Only multiples of 4 pass, so frame % 10 below runs through 0, 4, 8, 2, 6 and the fade
    // through 1.0, 0.84, 0.68, 0.92, 0.76.
    if (frame % 4 != 0) return;
    // The fade factor stays a 4.12 fraction, so k carries 24 fraction bits
    // from here: the side tests and sizes below read it at that scale.
    k = k * ((50 - 2 * static_cast<int64_t>(frame % 10)) << kFixedShift) / 50;
    const int64_t m = k & ~int64_t{0xFFF};
    // Both terms carry 24 fraction bits, so m - q and m + q give k x (1 - t) and k x (1 + t); at
    // full steering one side gets nothing and the other double.
    const int64_t q = t * (k >> kFixedShift);

    const sShortVector side = boat.GetRight();
    const sShortVector backSide{static_cast<int16_t>(-side.x), static_cast<int16_t>(-side.y),
                                static_cast<int16_t>(-side.z)};
    const struct {
        int64_t strength;
        const sShortVector& axis;
        bool left;
    } sprays[] = {{(m - q) >> kFixedShift, side, true}, {(m + q) >> kFixedShift, backSide, false}};
    for (const auto& spray : sprays) {
        if (spray.strength < kSideThreshold) continue;
        // With strength 1.0 the limit is reached at a of 4.0: 16384 x 4096 x 2 >> 16 is 2048.
        const int32_t size = static_cast<int32_t>(std::min<int64_t>(a * spray.strength * 2 >> 16, kSpraySizeLimit));
        EmitSideSpray(*emitter, boat, emission, SideVelocity(spray.axis, forward, size), size, spray.left);
    }
}

void ReleaseSprayEmitterRef(cWeakRef& emitterRef) {
    // Must come before the reference is emptied, which is the only way to the emitter here.
    SetDestroyWhenEmpty(dynamic_cast<cParticleEmitterBase*>(emitterRef.Target()));
    emitterRef.Assign(nullptr);
}
