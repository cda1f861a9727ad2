/*
 * Carries out the script's pickup commands by looking the pickup up afresh on each call, so that
 * an empty handle is answered with false or null instead of being followed. One piece of state is
 * shared by all handles: a reference to the pickup whose container holds the stash-opened
 * callback. Remove and Reset depend on the count of script references, which decides whether the
 * pickup still belongs to the script.
 */
#include "script/runtime/PickupHandle.h"

#include <optional>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/Pickups.h"

namespace {

constexpr int32_t kUnitsPerDegree = 182;

// The pickup whose container holds the game's one stash-opened callback;
// no reference is held while none does.
std::optional<cWeakRef>& StashPickup() {
    // Built on first use and never deleted, so no destructor runs for it at program exit.
    static auto* pickup = new std::optional<cWeakRef>();
    return *pickup;
}

}  // namespace

Pickup Pickup::PickupFromEntity(const Entity& entity) {
    Pickup handle;
    if (dynamic_cast<cBasePickup*>(entity.GetEntity()) != nullptr) handle.Assign(entity);
    return handle;
}

Pickup::Pickup(cBasePickup* pickup) : Entity(pickup) {}

cBasePickup* Pickup::GetPickup() const { return dynamic_cast<cBasePickup*>(GetEntity()); }

bool Pickup::IsCollected() const {
    // An empty handle answers false too, so false alone does not prove that the pickup is still
    // waiting.
    const cBasePickup* pickup = GetPickup();
    return pickup && pickup->GetState() != cBasePickup::kWaiting;
}

bool Pickup::OnCollected(const sCallbackHandle& handle) const {
    cBasePickup* pickup = GetPickup();
    return pickup && pickup->OnCollectedSubscribe(handle);
}

bool Pickup::OnStashOpened(const sCallbackHandle& handle) const {
    cBasePickup* pickup = GetPickup();
    if (pickup == nullptr || !pickup->IsInContainer()) return false;
    std::optional<cWeakRef>& previous = StashPickup();
    if (previous) {
        // The callback is taken off the previous pickup only if that one still exists and is
        // another; the same pickup simply has its callback overwritten below.
        if (auto* old = previous->Get<cBasePickup>(); old != nullptr && old != pickup) old->SetContainerCallback({});
    }
    previous.emplace().Assign(pickup);
    pickup->SetContainerCallback(handle);
    return true;
}

bool Pickup::CreateContainer(int32_t degrees) const {
    cBasePickup* pickup = GetPickup();
    // The product must fit 16 bits: 180 degrees give 32760, while 270 give 49140, which wraps to
    // -16396.
    return pickup && pickup->CreateContainer(static_cast<int16_t>(degrees * kUnitsPerDegree));
}

bool Pickup::SetDumpsterValue(int32_t value) const {
    cBasePickup* pickup = GetPickup();
    if (pickup == nullptr) return false;
    pickup->SetDumpsterValue(value);
    return true;
}

bool Pickup::Remove() {
    cBasePickup* pickup = GetPickup();
    if (pickup == nullptr) return false;
    // The pickup's own hold exists only beside this handle's reference:
    // with a single reference left it is the handle's, which Delete drops.
    if (pickup->GetState() == cBasePickup::kCollected && pickup->ScriptRefs() > 1) pickup->ReleaseScriptRef();
    return Delete(0);
}

bool Pickup::Reset() {
    cWeakRef pickup;
    // Taken before the base reset, after which this handle no longer leads to the pickup. The byte
    // is then updated from the references that other handles still hold.
    pickup.Assign(GetPickup());
    const bool last = Entity::Reset();
    if (auto* left = pickup.Get<cBasePickup>()) left->SetMadeByScript(left->ScriptRefs() != 0);
    pickup.Assign(nullptr);
    return last;
}

// Only the record is dropped; the callback in the container itself is not touched here.
void ResetStashCallback() { StashPickup().reset(); }
