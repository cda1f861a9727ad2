/*
 * Runs a timed or endless water jet tied to an owner prop. The constructor takes a fresh owner id
 * and emits a record into the shared WaterCannons store; from then on the object finds its record
 * by that id. Process counts the lifetime down and then emits again or resets the record, while
 * OnContact knocks peds down and pushes the props and vehicles the jet touches.
 */
#include "engine/renderer/FountainStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/ProcessLists.h"
#include "engine/renderer/CameraMath.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/world/Contact.h"
#include "engine/world/Physical.h"

namespace {

struct sFountainClassRegistration {
    sFountainClassRegistration() {
        RegisterProcessClass(cFountainStream::kTypeId, kObjectPool, cObject::kTypeId, "cFountainStream");
    }
};
// Constructing this namespace-scope constant is what registers the class; without it the
// registration code would not run.
const sFountainClassRegistration gFountainClassRegistration;

static_assert(sizeof(cFountainStream) <= kEntityPoolUnits[kObjectPool]);

constexpr uint16_t kFountainStreamFlag = 0x100;
constexpr int32_t kDamageKnockDown = 13;
constexpr int32_t kKnockDownReaction = 3;
constexpr int32_t kPedPush = 7 * kFixedOne;
// A jet whose |4 x direction y| stays below this counts as flat.
constexpr int32_t kFlatJetLimit = 7 * kFixedOne;
// A ped is slow while its speed is below the push it would get, so the jet
// never slows anyone down.
constexpr int32_t kSlowPedSpeed = kPedPush;
constexpr int32_t kPropPushScale = 4;
constexpr int32_t kVehiclePushScale = 8;

uint32_t gNextOwnerId = 1;

bool IsOwnerIdInUse(uint32_t id) {
    // Both places are searched: a record can outlast its fountain, and a fountain whose record is
    // gone still holds its id.
    if (WaterCannons().FindByOwner(id) != nullptr) return true;
    cProcessListIterator it;
    for (cEntity* entity = it.Begin(1u << cFountainStream::kProcessList); entity; entity = it.Next()) {
        const auto* fountain = dynamic_cast<const cFountainStream*>(entity);
        if (fountain && fountain->OwnerId() == id) return true;
    }
    return false;
}

// Ids count up, skipping the free and orphan markers and every id a live
// owner or a fading record still carries.
uint32_t NewOwnerId() {
    for (;;) {
        const uint32_t id = gNextOwnerId++;
        if (id == sWaterStream::kFree || id == sWaterStream::kOrphan) continue;
        if (!IsOwnerIdInUse(id)) return id;
    }
}

}  // namespace

void SetNextFountainOwnerId(uint32_t id) { gNextOwnerId = id; }

cFountainStream::cFountainStream(cEntity* ownerProp, const sFixedVector& position, const sShortVector& direction,
                                 int16_t lifetime, uint16_t flags, bool keepFlags, uint16_t colour)
    : cObject(kProcessList), mLifetime(lifetime), mDirection(direction), mOwnerId(0) {
    SetHealth(kFullHealth);
    SetPosition(position);
    mOwnerProp.Assign(ownerProp);
    mOwnerId = NewOwnerId();
    // The slot must be registered before Emit, which is handed it.
    SetSoundSlot(SoundManager().RegisterEntity(this, kSoundKind, -1));
    sWaterStream* stream = WaterCannons().Emit(mOwnerId, GetPosition(), JetVelocity(FrameCounter()), SoundSlot(), false);
    if (stream == nullptr) {
        Destroy();
        return;
    }
    // With flags 0x1 and a record flag of 0x4, keepFlags gives 0x101 and otherwise the result is
    // 0x105.
    stream->flags = static_cast<uint16_t>(keepFlags ? flags | kFountainStreamFlag
                                                    : flags | stream->flags | kFountainStreamFlag);
    stream->colour = colour;
    AddCollisionGroups(kCollisionGroups);
    AddCollisionFlags(kCollisionFlags);
    SetCollisionBox({kFixedOne, kFixedOne, 10 * kFixedOne});
}

sWaterStream* cFountainStream::Stream() const { return WaterCannons().FindByOwner(mOwnerId); }

sShortVector cFountainStream::JetVelocity(uint32_t frame) const {
    // l falls from frame to frame and wraps, staying within 0 to 256: frame 0 gives 0, frame 1
    // gives 124928 / 511 = 244. The pattern repeats every 64 frames, as 64 x 6144 is a multiple of
    // 0x20000.
    const int32_t l = static_cast<int32_t>(((0u - frame * 6144u) & 0x1FFFFu) / 511u);
    // A jet near the 16-bit limit saturates instead of turning round.
    auto pulse = [l](int16_t v) {
        return static_cast<int16_t>(std::clamp<int32_t>(v + v * l / kFixedOne, INT16_MIN, INT16_MAX));
    };
    return {pulse(mDirection.x), pulse(mDirection.y), pulse(mDirection.z)};
}

void cFountainStream::Process() {
    cObject::Process();
    if (mLifetime > 0) {
        const int16_t before = mLifetime;
        mLifetime = static_cast<int16_t>(mLifetime - 2);
        // Lifetime 5 goes to 3, then 1, and the third call destroys the object. A lifetime of zero
        // or less skips the countdown and does not run out.
        if (before < 3) {
            mLifetime = -1;
            Destroy();
            return;
        }
    }
    if (GetAttachMode() == kEmitAttachMode) {
        // The masked counter gives the same pulse as the full one would, because of the 64-frame
        // period.
        sWaterStream* stream =
            WaterCannons().Emit(mOwnerId, GetPosition(), JetVelocity(FrameCounter() & 63u), SoundSlot(), false);
        if (stream == nullptr) {
            Destroy();
            return;
        }
        stream->DouseFires(true);
    } else if (sWaterStream* stream = Stream()) {
        stream->Reset();
    }
}

void cFountainStream::OnContact(const sContact& contact) {
    cEntity* other = contact.other.Get<cEntity>();
    if (other == nullptr) return;
    const int32_t type = other->GetTypeId();
    if (auto* mover = dynamic_cast<cSimpleMover*>(other)) {
        // The contact uses the direction as given, without the pulse that JetVelocity adds.
        const sFixedVector direction{mDirection.x, mDirection.y, mDirection.z};
        if (IsPedTypeId(type)) {
            const sFixedVector& own = mover->GetVelocity();
            const bool flatJet = std::abs(4 * direction.y) < kFlatJetLimit;
            const bool slow = VectorLength(own) < kSlowPedSpeed;
            // For a fast ped or a steep jet, push is the ped's own velocity: the damage notice
            // still goes out, but the jet adds no speed.
            const sFixedVector push = flatJet && slow ? sFixedVector{kPedPush, kPedPush, own.z} : own;
            sDamageInfo notice;
            notice.attacker = this;
            notice.damageKind = kDamageKnockDown;
            notice.direction = push;
            notice.reaction = kKnockDownReaction;
            notice.deathReaction = kKnockDownReaction;
            notice.weaponType = sDamageInfo::kNoWeapon;
            if (other->CanBeDamagedBy(notice)) other->OnDamaged(notice);
            // push was copied before OnDamaged ran, so this sets the chosen velocity whatever the
            // damage reaction changed, and also when the damage was refused.
            mover->SetVelocity(push);
        } else if (auto* body = dynamic_cast<cPhysical*>(mover);
                   body != nullptr && (IsDynamicPropTypeId(type) || IsVehicleTypeId(type))) {
            // Vehicles get twice the force of props: a component of 100 becomes 800 against 400.
            const int32_t scale = IsVehicleTypeId(type) ? kVehiclePushScale : kPropPushScale;
            body->ApplyForce(GetPosition(), {direction.x * scale, direction.y * scale, direction.z * scale},
                             cPhysical::kForceOwn, this);
        }
    }
    cObject::OnContact(contact);
}

