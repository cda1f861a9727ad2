/*
 * Throws pairs of limbs off a ped and runs each until it disappears. AddLimbs picks the throw and
 * creates the limbs; Process then moves each one, calls Land when it reaches the ground, and
 * counts it down to deletion at a pace set by the state of the ped it came from. DrawEffect turns
 * the sprite by the same velocity that Process slows, which landing leaves in place.
 */
#include "engine/world/SegregatedLimb.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/GlInterface.h"
#include "engine/world/SmashedPropEmitters.h"

// Limbs live in a fixed-size pool element, so a member that makes the class too big stops the
// build here.
static_assert(sizeof(cSegregatedLimb) <= kEntityPoolUnits[kSegregatedLimbPool]);

namespace {

struct sLimbRegistration {
    sLimbRegistration() {
        RegisterProcessClass(cSegregatedLimb::kTypeId, kSegregatedLimbPool, 4, "cSegregatedLimb");
    }
};
const sLimbRegistration gLimbRegistration;

constexpr int32_t kArmFrame = 23;
constexpr int32_t kLegFrame = 22;
constexpr int32_t kArmLift = 4 * kFixedOne;
constexpr int32_t kLegLift = kFixedOne;
constexpr uint32_t kSpread = 20480;
constexpr int32_t kThrowUp = kFixedOne;
// Thrown (nearly) flat, a limb drops at once.
constexpr int32_t kMinRise = 409;
constexpr int16_t kDrop = -819;
constexpr int32_t kFlyingAbove = 1024;
constexpr int32_t kDrag = 3686;  // x 0.9
constexpr int16_t kFall = 819;
constexpr int32_t kLanded = 818;
constexpr int32_t kRestHeight = 819;
// The splat of blood where it lands, a little behind it.
constexpr uint16_t kSplatColour = 0x040D;
constexpr int16_t kSplatSize = 2048;
constexpr int64_t kSplatBackMinSquared = 0x28000;
constexpr int32_t kSplatRaise = 409;
constexpr int32_t kLimbAngle = 0x6000;
constexpr int32_t kMirrorTurn = 8192;
constexpr int32_t kLimbSize = 2457;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Clamps instead of wrapping, so a very fast throw or a long fall keeps its direction.
int16_t Short(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

cSegregatedLimb::cSegregatedLimb(cPed& ped, int32_t kind, const sFixedVector& position,
                                 const sFixedVector& velocity, bool mirrored)
    : cEntity(kParticleEmitterList, 0),
      mFrameIndex(kind == kArm ? kArmFrame : kLegFrame),
      mVelocity{Short(velocity.x), Short(velocity.y), Short(velocity.z)},
      mMirrored(mirrored ? 1 : 0) {
    mRenderable.SetOwner(this);
    SetPlayerIndex(ped.GetPlayerIndex());
    mOwner.Assign(&ped);
    SetPosition(position);
    SetAlive();
    // AddLimbs adds kThrowUp to half the given speed: -8000 becomes -4000 + 4096 = 96, which falls
    // in this band and is replaced by the drop speed.
    if (mVelocity.z > -kMinRise && mVelocity.z < kMinRise) mVelocity.z = kDrop;
}

cPed* cSegregatedLimb::Owner() const { return mOwner.Get<cPed>(); }

void cSegregatedLimb::Process() {
    cEntity::Process();
    if (!IsAlive() || IsDying()) return;

    // At this height or lower the limb no longer moves. The fall is applied before the step, so
    // the new speed already counts in this frame.
    if (GetPosition().z > kFlyingAbove) {
        mVelocity.x = static_cast<int16_t>(mVelocity.x * kDrag >> kFixedShift);
        mVelocity.y = static_cast<int16_t>(mVelocity.y * kDrag >> kFixedShift);
        mVelocity.z = Short(mVelocity.z - kFall);
        const sFixedVector& at = GetPosition();
        SetPosition({at.x + mVelocity.x, at.y + mVelocity.y, at.z + mVelocity.z});
    }
    // Land puts the limb at 819, one above this limit and below the flying height, so it lands
    // once and leaves a single splat.
    if (GetPosition().z <= kLanded) Land();

    const cPed* owner = Owner();
    // The countdown runs every frame while the ped lives or is gone. For a dead ped it runs only
    // while the dead timer is 1, and then on even frames, at half speed.
    bool counting = owner == nullptr || owner->IsAlive();
    // A limb by a body lying dead stays while the body does.
    if (!counting) counting = owner->GetDeadTimer() == 1 && (FrameCounter() & 1u) == 0;
    if (counting && mCountdown > 0) --mCountdown;
    // A limb still owned by a script stays at zero and goes on the first update after its release.
    if (mCountdown == 0 && !IsScriptOwned()) Delete(false);
}

void cSegregatedLimb::Land() {
    const sFixedVector& at = GetPosition();
    SetPosition({at.x, at.y, kRestHeight});
    sFixedVector back{-mVelocity.x, -mVelocity.y, 0};
    // Above about 405 (0.1 unit) the offset is cut or stretched to one unit; a slower limb keeps
    // its tiny offset as it is. The sum needs 64 bits, since two full 16-bit speeds squared reach
    // 2^31.
    if (int64_t{back.x} * back.x + int64_t{back.y} * back.y > kSplatBackMinSquared) NormaliseVector2D(back, back);
    const sFixedVector& rest = GetPosition();
    new cParticleEmitterSplat({rest.x + back.x, rest.y + back.y, rest.z + kSplatRaise}, this, kSplatColour,
                              kSplatSize);
}

void cSegregatedLimb::DrawEffect() {
    const int32_t b =
        FixedAtan2(-mVelocity.x, mVelocity.y) + kLimbAngle + (mMirrored ? kMirrorTurn : 0);
    const int32_t s = FixedSin(b);
    const int32_t c = FixedCos(b);
    // Both axes have no height, so the sprite lies flat, and the negative height below flips it
    // for the mirrored limb.
    const sFixedVector axes[2] = {{s, -c, 0}, {c, s, 0}};
    const int32_t height = mMirrored ? -kLimbSize : kLimbSize;
    DrawWorldBillboard(mFrameIndex, kWhite, axes, GetPosition(), kLimbSize / 2, height / 2, false);
}

bool AddLimbs(cPed& ped, int32_t which, const sFixedVector& position, const sFixedVector& velocity) {
    if (EntityPool(kSegregatedLimbPool).FreeCount() < 2) return false;
    const int32_t vx = velocity.x / 2;
    const int32_t vy = velocity.y / 2;
    const int32_t vz = velocity.z / 2 + kThrowUp;
    const struct {
        int32_t bit;
        int32_t kind;
        int32_t lift;
    } pairs[] = {{1, cSegregatedLimb::kArm, kArmLift}, {2, cSegregatedLimb::kLeg, kLegLift}};
    for (const auto& pair : pairs) {
        if ((which & pair.bit) == 0) continue;
        const sFixedVector from{position.x, position.y, position.z + pair.lift};
        for (const bool mirrored : {false, true}) {
            // The pair flies apart, one to either side of the throw.
            const auto spread = static_cast<int32_t>(Random64A(kSpread));
            const int32_t side = mirrored ? -1 : 1;
            // Adds the throw turned a quarter, scaled by the spread: a throw of (0, 1000) with
            // spread 4096 gives (1000, 1000) and, mirrored, (-1000, 1000). Each limb draws its own
            // spread, so a pair is rarely symmetric, and a throw with no horizontal speed does not
            // part at all.
            const sFixedVector throwTo{vx + side * static_cast<int32_t>(int64_t{vy} * spread / kFixedOne),
                                       vy - side * static_cast<int32_t>(int64_t{vx} * spread / kFixedOne), vz};
            // The pointer is not kept, as the limb deletes itself from Process.
            new cSegregatedLimb(ped, pair.kind, from, throwTo, mirrored);
        }
    }
    return true;
}
