/*
 * Carries out script commands by checking the handle's entity pointer and passing the call on to
 * the engine object behind it. The state that handles share lives in the entity: a count of script
 * references, and the world-owned mark that decides what happens when the count runs out. Copying,
 * assigning, resetting and deleting all come down to changing those two in a fixed order, with the
 * mark settled before the last reference goes. A delayed removal parks a reference in a private
 * event handler until a frame timer fires, then ends in the same Delete as an immediate one.
 */
#include "script/runtime/EntityHandle.h"

#include <utility>
#include <vector>

#include "engine/ai/FadeEntity.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/EntityTriggers.h"
#include "engine/foundation/EventHandler.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/SimpleMover.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcessBase.h"

// --- handle life ---

Entity::Entity(const Entity& other) : mEntity(other.mEntity) {
    // The world-owned mark is left as it is, so copying a handle does not change what will happen
    // to the entity at the end.
    if (mEntity) mEntity->AddScriptRef();
}

// Setting the mark here also overrides an earlier Delete (0) made through another handle: wrapping
// the pointer again while references remain means the entity stays in the world after the last one
// goes.
Entity::Entity(cEntity* entity) : mEntity(entity) {
    if (!mEntity) return;
    mEntity->AddScriptRef();
    mEntity->SetWorldOwned(true);
}

// Assigning a handle to itself is harmless: with one reference the count goes from 1 to 2 and back
// to 1, never touching zero.
Entity& Entity::operator=(const Entity& other) {
    Assign(other);
    return *this;
}

// The only path that uses ReleaseScriptRef, which tells the subscribers; code that must let go
// silently has to empty the handle before it is destroyed.
Entity::~Entity() {
    if (mEntity) mEntity->ReleaseScriptRef();
}

// The test is what separates this from AssignFromEngine, where null empties the handle.
void Entity::Assign(const Entity& source) {
    if (source.mEntity) AssignFromEngine(source.mEntity);
}

void Entity::AssignFromEngine(cEntity* entity) {
    // The new reference comes first: the old entity may be the same one.
    // Only a destroyed handle tells of the release; one that moves on lets
    // go quietly, as a reset one does.
    if (entity) entity->AddScriptRef();
    // The handle already points at the new entity when the old one is dropped, so it never refers
    // to an object that the drop may destroy.
    cEntity* old = mEntity;
    mEntity = entity;
    if (old) old->DropScriptRef();
}

// The count is read and the mark set before the drop, because the drop decides between handing
// back and destroying. With two handles, the first Reset answers false and leaves the mark alone;
// the second finds a count of 1, sets the mark and answers true, even if a Delete (0) had cleared
// it in between.
bool Entity::Reset() {
    if (!mEntity) return false;
    const bool last = mEntity->ScriptRefs() == 1;
    if (last) mEntity->SetWorldOwned(true);
    DropQuietly();
    return last;
}

// The pointer is cleared first, so the handle is already empty if the drop destroys the entity.
void Entity::DropQuietly() {
    cEntity* old = mEntity;
    mEntity = nullptr;
    if (old) old->DropScriptRef();
}

// --- queries ---

namespace {

// Bits of the damage-immunity word.
constexpr uint16_t kProofBullets = 1u << 0;
constexpr uint16_t kProofHeavy = 1u << 1;
constexpr uint16_t kProofNoCollision = 1u << 2;
constexpr uint16_t kProofFire = 1u << 3;
// This bit and the next are written together by SetDamagedBy, so that at most one of them is set
// through it.
constexpr uint16_t kProofFromOthers = 1u << 4;
constexpr uint16_t kProofFromPlayer = 1u << 5;
constexpr uint16_t kProofThroughVehicles = 1u << 6;
constexpr uint16_t kProofUntargetable = 1u << 8;
constexpr uint16_t kProofVehicles = 1u << 10;
constexpr uint16_t kProofTazer = 1u << 11;
constexpr uint16_t kProofMelee = 1u << 13;
constexpr uint16_t kProofShotsPass = 1u << 14;
constexpr uint16_t kProofAimExempt = 1u << 15;

// Script angles are whole degrees; the engine's are 16 bits.
constexpr int32_t kUnitsPerDegree = 182;
// The cast wraps larger angles into the signed range: 90 gives 16380, and 270 gives 49140, which
// becomes -16396, the same direction. A whole turn of 360 gives 65520, 16 units short of 65536, so
// the conversion is slightly coarse.
int16_t DegreesToAngle(int32_t degrees) { return static_cast<int16_t>(degrees * kUnitsPerDegree); }

// The products are summed in 64 bits and shifted once at the end, so there is a single rounding,
// unlike the three in GetOffsetPosition.
int32_t Dot(const sShortVector& axis, int64_t x, int64_t y, int64_t z) {
    return static_cast<int32_t>((axis.x * x + axis.y * y + axis.z * z) >> kFixedShift);
}

// Through ClearProofFlags, which the classes may extend.
void SetProof(cEntity& entity, uint16_t bit, bool on) {
    if (on) {
        entity.SetProofFlags(bit);
    } else {
        entity.ClearProofFlags(bit);
    }
}

// The heading that turns the entity's forward axis towards target, in 2D.
int32_t HeadingTowards(const sFixedVector& from, const sFixedVector& target) {
    // The height is ignored. With d as the vector from the entity to the target, this is minus
    // FixedAtan2(-d.x, d.y), the same form SetPosition applies to the forward axis, so the two
    // must keep the same signs.
    const int32_t dx = from.x - target.x;
    const int32_t dy = target.y - from.y;
    return -FixedAtan2(dx, dy);
}

// The cast answers null both for a null entity and for one that is no mover, so callers need only
// one test.
cSimpleMover* AsMover(cEntity* entity) { return dynamic_cast<cSimpleMover*>(entity); }

}  // namespace

sFixedVector Entity::GetPosition() const { return mEntity ? mEntity->GetPosition() : sFixedVector{}; }

sFixedVector Entity::GetOffsetPosition(const sFixedVector& offset) const {
    if (!mEntity) return {};
    const sShortVector side = mEntity->GetRight();
    const sShortVector forward = mEntity->GetForward();
    const sShortVector up = mEntity->GetUp();
    const sFixedVector& p = mEntity->GetPosition();
    // Each product is shifted on its own.
    auto along = [&](int16_t s, int16_t f, int16_t u) {
        // The shift rounds down, so each product can lose a fraction of a unit and the sum can
        // fall up to a few units below the exact value. Going through WorldToLocal and back may
        // therefore not return exactly the same point.
        const int64_t sum = ((int64_t{s} * offset.x) >> kFixedShift) + ((int64_t{f} * offset.y) >> kFixedShift) +
                            ((int64_t{u} * offset.z) >> kFixedShift);
        return static_cast<int32_t>(sum);
    };
    return {p.x + along(side.x, forward.x, up.x), p.y + along(side.y, forward.y, up.y),
            p.z + along(side.z, forward.z, up.z)};
}

// The axes are at right angles and of unit length, so projecting the difference on each of them
// undoes the rotation. The differences are widened to 64 bits before subtracting, so points far
// apart do not overflow.
sFixedVector Entity::WorldToLocal(const sFixedVector& point) const {
    if (!mEntity) return {};
    const sFixedVector& p = mEntity->GetPosition();
    const int64_t dx = int64_t{point.x} - p.x;
    const int64_t dy = int64_t{point.y} - p.y;
    const int64_t dz = int64_t{point.z} - p.z;
    return {Dot(mEntity->GetRight(), dx, dy, dz), Dot(mEntity->GetForward(), dx, dy, dz),
            Dot(mEntity->GetUp(), dx, dy, dz)};
}

bool Entity::IsAlive() const { return mEntity && mEntity->IsAlive(); }
bool Entity::IsOnScreen() const { return mEntity && mEntity->IsOnScreen(); }
bool Entity::IsInWater() const { return mEntity && mEntity->IsInWater(); }
bool Entity::IsStuck() const { return mEntity && mEntity->IsStuck(); }
bool Entity::WasDamaged() const { return mEntity && (mEntity->WorldFlags() & cEntity::kWorldRecentlyDamaged) != 0; }
bool Entity::IsAttached() const { return mEntity && mEntity->IsAttached(); }
bool Entity::GetFirstProof() const { return mEntity && (mEntity->ProofFlags() & kProofBullets) != 0; }
// The bit means the opposite of the answer, but an empty handle still answers false. Both
// SetTargetable and the untargetable argument of SetProofs write this bit.
bool Entity::IsTargetable() const { return mEntity && (mEntity->ProofFlags() & kProofUntargetable) == 0; }
int32_t Entity::GetLastDamageType() const { return mEntity ? mEntity->GetLastDamageType() : 0; }

// The handle returned is built from an engine pointer, so asking also takes a reference on the
// damager and marks it world-owned.
Entity Entity::GetLastDamager() const { return Entity(mEntity ? mEntity->GetLastDamagedBy() : nullptr); }

// --- events ---

bool Entity::OnDamaged(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeDamaged(handle); }
bool Entity::OnDeath(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeDeath(handle); }
bool Entity::OnVisible(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeVisible(handle); }
bool Entity::OnScriptReleased(const sCallbackHandle& handle) const {
    return mEntity && mEntity->SubscribeReleased(handle);
}
bool Entity::OnOffScreen(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeOffScreen(handle); }
bool Entity::OnStuck(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeStuck(handle); }
bool Entity::OnInWater(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeEnterWater(handle); }
bool Entity::OnLeftWater(const sCallbackHandle& handle) const {
    return mEntity && mEntity->SubscribeLeaveWater(handle);
}
bool Entity::OnBurnout(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeBurnout(handle); }
// The number selects the stunt's event word. The two near misses sit at opposite ends, 1 and 8, so
// the names cannot be used to work out the order.
bool Entity::OnNearMissA(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeStunt(1, handle); }
bool Entity::OnJumpA(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeStunt(2, handle); }
bool Entity::OnJumpB(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeStunt(3, handle); }
bool Entity::OnStuntA(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeStunt(4, handle); }
bool Entity::OnStuntB(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeStunt(5, handle); }
bool Entity::OnStuntC(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeStunt(6, handle); }
bool Entity::OnStuntD(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeStunt(7, handle); }
bool Entity::OnNearMissB(const sCallbackHandle& handle) const { return mEntity && mEntity->SubscribeStunt(8, handle); }
bool Entity::OnMarkedForRemoval(const sCallbackHandle& handle) const {
    return mEntity && mEntity->SubscribeMarkedForRemoval(handle);
}

// --- triggers ---

bool Entity::OnNearEntity(const Entity& other, int32_t distance, const sCallbackHandle& handle) const {
    return mEntity && other.mEntity &&
           mEntity->AddDistanceTrigger(*other.mEntity, distance, handle, sDistanceTrigger::kNear);
}

bool Entity::OnFarFromEntity(const Entity& other, int32_t distance, const sCallbackHandle& handle) const {
    return mEntity && other.mEntity &&
           mEntity->AddDistanceTrigger(*other.mEntity, distance, handle, sDistanceTrigger::kFar);
}

// Only x and y are passed on, so a point far above or below the entity counts as near.
bool Entity::OnNearPoint(const sFixedVector& point, int32_t distance, const sCallbackHandle& handle) const {
    return mEntity && mEntity->AddDistanceTrigger(point.x, point.y, distance, handle, sDistanceTrigger::kNear);
}

bool Entity::OnFarFromPoint(const sFixedVector& point, int32_t distance, const sCallbackHandle& handle) const {
    return mEntity && mEntity->AddDistanceTrigger(point.x, point.y, distance, handle, sDistanceTrigger::kFar);
}

namespace {

constexpr uint8_t kAreaEnter = 1;
constexpr uint8_t kAreaLeave = 2;
constexpr uint8_t kAreaEnterDeep = 4;
constexpr uint8_t kAreaLeaveFar = 16;

// A location without a primitive answers false just as an empty handle does, and nothing is
// subscribed.
bool AddAreaTrigger(cEntity* entity, const Location& area, const sCallbackHandle& handle, uint8_t kind) {
    iPosition* primitive = area.GetPrimitive();
    return entity && primitive && entity->AddAreaTrigger(*primitive, handle, kind);
}

}  // namespace

bool Entity::OnEnterArea(const Location& area, const sCallbackHandle& handle) const {
    return AddAreaTrigger(mEntity, area, handle, kAreaEnter);
}
bool Entity::OnLeaveArea(const Location& area, const sCallbackHandle& handle) const {
    return AddAreaTrigger(mEntity, area, handle, kAreaLeave);
}
bool Entity::OnEnterLocationDeep(const Location& area, const sCallbackHandle& handle) const {
    return AddAreaTrigger(mEntity, area, handle, kAreaEnterDeep);
}
bool Entity::OnLeaveLocationFar(const Location& area, const sCallbackHandle& handle) const {
    return AddAreaTrigger(mEntity, area, handle, kAreaLeaveFar);
}

// --- commands ---

bool Entity::SetPosition(const sFixedVector& point, int32_t /*spare*/, int32_t upright) const {
    if (!mEntity) return false;
    mEntity->SetPosition(point);
    // The type test is what makes the static cast valid. It comes after the move, since the
    // vehicle has to be set down at its new place.
    if (IsVehicleTypeId(mEntity->GetTypeId())) static_cast<cVehicle*>(mEntity)->SetDownOnGround();
    if (upright != 0) {
        // A forward axis straight down has no heading of its own: the side
        // axis, a quarter turn off it, still has.
        sShortVector forward = mEntity->GetForward();
        if (forward.z == -kFixedOne) {
            const sShortVector side = mEntity->GetRight();
            // Turns the side axis a quarter turn: a side of (4096, 0) gives a forward of (0,
            // 4096).
            forward = {static_cast<int16_t>(-side.y), side.x, 0};
        }
        mEntity->SetHeadingLevel(-FixedAtan2(-forward.x, forward.y));
    }
    // This comes last and applies with or without upright, so a script that wants the entity
    // moving must set the velocity after the position.
    mEntity->StopMoving();
    return true;
}

bool Entity::SetRotation(int32_t x, int32_t y, int32_t z) const {
    if (!mEntity) return false;
    mEntity->SetRotation(DegreesToAngle(x), DegreesToAngle(y), DegreesToAngle(z));
    return true;
}

bool Entity::TurnToFaceEntity(const Entity& other) const {
    if (!mEntity || !other.mEntity) return false;
    mEntity->SetHeading(HeadingTowards(mEntity->GetPosition(), other.mEntity->GetPosition()));
    return true;
}

bool Entity::TurnToFacePoint(const sFixedVector& point) const {
    if (!mEntity) return false;
    mEntity->SetHeading(HeadingTowards(mEntity->GetPosition(), point));
    return true;
}

bool Entity::SetAttachmentHeading(int32_t degrees) const {
    if (!mEntity) return false;
    EntityAttachments().SetHeading(*mEntity, DegreesToAngle(degrees));
    return true;
}

// Only the two low bits of mode count, so 5 acts as 1.
bool Entity::AttachTo(const Entity& other, const sFixedVector& offset, int32_t mode) const {
    if (!mEntity || !other.mEntity) return false;
    // The entity's AttachTo stores the 2-bit mode first.
    mEntity->AttachTo(*other.mEntity, offset, static_cast<uint8_t>(mode & 3));
    return true;
}

bool Entity::Detach() const {
    if (!mEntity) return false;
    mEntity->Detach();
    return true;
}

bool Entity::SetProofs(bool bullets, bool vehicles, bool heavy, bool fire, bool throughVehicles, bool untargetable,
                       bool melee, bool tazer, bool aimExempt) const {
    if (!mEntity) return false;
    // All nine bits are written on each call: an argument of false removes a proof given earlier,
    // including an untargetable mark from SetTargetable. Proofs missing from this list, such as
    // those of SetDamagedBy, SetCollisionMode and SetShotsPassThrough, keep their state.
    const std::pair<uint16_t, bool> flags[] = {
        {kProofBullets, bullets},        {kProofVehicles, vehicles},         {kProofHeavy, heavy},
        {kProofFire, fire},              {kProofThroughVehicles, throughVehicles}, {kProofUntargetable, untargetable},
        {kProofMelee, melee},            {kProofTazer, tazer},               {kProofAimExempt, aimExempt},
    };
    for (const auto& [bit, on] : flags) SetProof(*mEntity, bit, on);
    return true;
}

bool Entity::SetDamagedBy(int32_t mode) const {
    if (!mEntity) return false;
    // An out-of-range mode still answers true, because the answer only tells whether the handle
    // held an entity.
    if (mode < 0 || mode > 2) return true;
    SetProof(*mEntity, kProofFromOthers, mode == 1);
    SetProof(*mEntity, kProofFromPlayer, mode == 2);
    return true;
}

bool Entity::SetCollisionMode(int32_t mode) const {
    if (!mEntity) return false;
    if (mode < 0 || mode > 2) return true;
    // The bit and the engine mode work as a pair: mode 0 clears the bit and passes 1, mode 1 sets
    // the bit and passes 1, mode 2 sets the bit and passes 0. Changing one without the other mixes
    // the modes.
    SetProof(*mEntity, kProofNoCollision, mode != 0);
    mEntity->SetCollisionMode(mode == 2 ? 0 : 1);
    return true;
}

bool Entity::SetCollisionRadius(int32_t radius) const {
    if (!mEntity) return false;
    mEntity->SetRadius(radius);
    return true;
}

bool Entity::SetCollidesWhenAttached(bool flag) const {
    if (!mEntity) return false;
    mEntity->SetCollidableWhileAttached(flag);
    return true;
}

bool Entity::SetTargetable(bool flag) const {
    if (!mEntity) return false;
    SetProof(*mEntity, kProofUntargetable, !flag);
    return true;
}

bool Entity::SetShotsPassThrough(bool flag) const {
    if (!mEntity) return false;
    SetProof(*mEntity, kProofShotsPass, flag);
    return true;
}

bool Entity::SetSiren(bool flag) const {
    if (!mEntity) return false;
    // Only vehicles carry a siren.
    if (auto* vehicle = dynamic_cast<cVehicle*>(mEntity)) vehicle->SetSirenOn(flag);
    return true;
}

bool Entity::SetActive(bool flag) const {
    if (!mEntity) return false;
    mEntity->SetRatePinned(!flag);
    return true;
}

bool Entity::SetDeathSound(bool flag) const {
    if (!mEntity) return false;
    // An entity that is not a ped is left alone, yet the answer is still true.
    if (auto* ped = dynamic_cast<cPed*>(mEntity)) ped->Voice().soundAllowed = flag ? 1 : 0;
    return true;
}

bool Entity::SetTargetPriority(int32_t level) const {
    if (!mEntity) return false;
    // The cast keeps the low byte, so 256 becomes 0, the strongest priority, and -1 becomes 255.
    mEntity->SetCategory(static_cast<uint8_t>(level));
    return true;
}

bool Entity::SetVisible(bool flag) const {
    if (!mEntity) return false;
    mEntity->SetEnabled(flag);
    return true;
}

bool Entity::SetFlagB(bool flag) const {
    if (!mEntity) return false;
    mEntity->SetScriptMark(cEntity::kScriptMarkB, flag);
    return true;
}

bool Entity::SetSecondFlagA(bool flag) const {
    if (!mEntity) return false;
    mEntity->SetScriptMark(cEntity::kScriptMarkSecondA, flag);
    return true;
}

bool Entity::SetFlagC(bool flag) const {
    if (!mEntity) return false;
    mEntity->SetScriptMark(kFlagCMark, flag);
    return true;
}

bool Entity::SetSolid(bool flag) const {
    if (!mEntity) return false;
    mEntity->SetCollidable(flag);
    return true;
}

bool Entity::SetUpdateFlag(bool flag) const {
    if (!mEntity) return false;
    mEntity->SetUpdateStopped(!flag);
    return true;
}

// This, SetActive and SetMoverBit0Inverse all drive the same pin, so the last call among them
// wins.
bool Entity::SetUpdateThinning(bool flag) const { return SetActive(flag); }

bool Entity::SetMoverBit0Inverse(int32_t value) const { return SetActive(value != 0); }

bool Entity::SetMoverBit12(bool flag) const {
    if (!mEntity) return false;
    mEntity->SetStateBit12(flag);
    return true;
}

bool Entity::Delete(int32_t fade) {
    cEntity* entity = mEntity;
    if (!entity) return false;
    if (fade == 0) {
        // Cleared before the drop, so that losing the last reference destroys the entity. While
        // other handles remain it lives on, and resetting the last of them would set the mark
        // again and keep it.
        entity->SetWorldOwned(false);
        DropQuietly();
        return true;
    }
    // Back to the world first: the fade, or the wreck's quick burn-out, then
    // takes it away. An entity the world had deleted already goes with its
    // last handle instead, a player at once.
    cWeakRef alive;
    // Taken before Reset, which may destroy the entity. The plain pointer may be used afterwards
    // only once this reference still finds its target.
    alive.Assign(entity);
    Reset();
    if (alive.Target() == nullptr) return true;
    const int32_t type = entity->GetTypeId();
    if (IsPedTypeId(type)) {
        const cTaskManager* tasks = entity->GetTaskList();
        bool fading = false;
        // Looks through all the task slots so that a ped already fading is not given a second
        // fade. A ped without a task list counts as not fading.
        for (int32_t slot = 0; tasks && slot < cTaskManager::kSlotCount; ++slot) {
            fading = fading || tasks->FindTask(slot, &cFadeEntity::kTypeTag, true);
        }
        if (!fading) {
            iAITask* task = new cFadeEntity();
            // A task that is refused still belongs to this code and must be freed here; an
            // accepted one must not be.
            if (task && !cPed::GiveTask(*entity, task, cTaskManager::kOverrideSlot, false)) delete task;
        }
    } else if (IsVehicleTypeId(type) && !entity->IsAlive()) {
        if (auto* vehicle = dynamic_cast<cVehicle*>(entity)) vehicle->SetFlagB(6, true);
    }
    return true;
}

namespace {

// The entities whose removal RemoveAfterFrames put off: each slot keeps the
// script's reference until its frame timer fires. Made on first use (a
// receiver needs the weak-proxy pool) and gone once no removal waits.
class cEntityRemovals final : public cEventHandler {
public:
    static cEntityRemovals& Get() {
        if (!sInstance) sInstance = new cEntityRemovals();
        return *sInstance;
    }
    static void Reset() {
        if (!sInstance) return;
        // Emptying the slots first means that destroying the vector releases nothing and sends no
        // released event. Slots already empty ignore the call.
        for (Entity& slot : sInstance->mSlots) slot.Delete(0);
        delete sInstance;
        sInstance = nullptr;
    }

    // The slot's index travels in the callback and finds the entity again when the timer fires, so
    // slots are reused but never shifted. If 0 and 1 are waiting and 0 fires, the next removal
    // takes 0 while 1 stays put.
    void Schedule(const Entity& handle, int32_t frames) {
        uint32_t slot = 0;
        while (slot < mSlots.size() && mSlots[slot].IsValid()) ++slot;
        // Growing the vector copies the handles before destroying the old ones, so the counts rise
        // and fall back without reaching zero.
        if (slot == mSlots.size()) mSlots.emplace_back();
        mSlots[slot].Assign(handle);
        WaitFrames(frames, sCallbackHandle(WeakProxy(), slot));
    }

    void HandleEvent(uint32_t index) override {
        if (index < mSlots.size()) mSlots[index].Delete(0);
        // One slot still holding an entity keeps the object alive, since its timer has yet to
        // arrive.
        for (const Entity& slot : mSlots) {
            if (slot.IsValid()) return;
        }
        // Nothing touches the object after this: the dispatcher only lets go
        // of its handle.
        sInstance = nullptr;
        // The instance pointer is already null by now, so the next Get makes a fresh object
        // instead of answering this one.
        delete this;
    }

private:
    static inline cEntityRemovals* sInstance = nullptr;
    std::vector<Entity> mSlots;
};

}  // namespace

bool Entity::RemoveAfterFrames(int32_t frames) {
    if (!mEntity) return false;
    if (frames <= 0) return Delete(0);
    // The slot takes its reference before this handle drops its own. With a single handle the
    // count goes 1, 2, 1, so the entity is held throughout; the other order could destroy it at
    // once.
    cEntityRemovals::Get().Schedule(*this, frames);
    DropQuietly();
    return true;
}

void ResetEntityRemovals() { cEntityRemovals::Reset(); }

// --- simple movers ---

sFixedVector SimpleMover::GetVelocity() const {
    const cEntity* entity = GetEntity();
    return entity ? GetEntityVelocity(*entity) : sFixedVector{};
}

sShortVector SimpleMover::GetSideVector() const { return GetEntity() ? GetEntity()->GetRight() : sShortVector{}; }

sShortVector SimpleMover::GetForwardVector() const {
    return GetEntity() ? GetEntity()->GetForward() : sShortVector{};
}

int32_t SimpleMover::GetHeading() const {
    if (!GetEntity()) return 0;
    // The unsigned cast turns negative angles into the upper half of the circle: -16380 becomes
    // 49156, and dividing by 182 gives 270. The very top of the range, from 65520 up, answers 360
    // rather than 0.
    return static_cast<uint16_t>(GetEntity()->GetHeading()) / kUnitsPerDegree;
}

bool SimpleMover::SetHeading(int32_t degrees) const {
    if (!GetEntity()) return false;
    GetEntity()->SetHeading(DegreesToAngle(degrees));
    return true;
}

// The angle is in engine units, unlike the degrees of RotateAboutForwardAxis: 90 here is only
// about half a degree.
bool SimpleMover::RotateAboutSideAxis(int32_t angle) const {
    if (!GetEntity()) return false;
    GetEntity()->Pitch(static_cast<int16_t>(angle));
    return true;
}

bool SimpleMover::RotateAboutForwardAxis(int32_t degrees) const {
    if (!GetEntity()) return false;
    GetEntity()->Roll(DegreesToAngle(degrees));
    return true;
}

// Unlike the commands for vehicles or peds only, this answers false when the entity is of the
// wrong kind.
bool SimpleMover::SetVelocity(const sFixedVector& velocity) const {
    cSimpleMover* mover = AsMover(GetEntity());
    if (!mover) return false;
    mover->SetVelocity(velocity);
    return true;
}

bool SimpleMover::SetImmovable(bool flag) const {
    cSimpleMover* mover = AsMover(GetEntity());
    if (!mover) return false;
    // The mover is stopped for either value of the flag, so making it movable again also ends its
    // motion.
    mover->StopMoving();
    mover->SetImmovable(flag);
    return true;
}
