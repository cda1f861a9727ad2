#include "engine/peds/Ped.h"

#include "engine/core/EventDispatcher.h"
#include "engine/foundation/SlotFlags.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PedListener.h"

namespace {

tSlotFlags<kPedStaticSlots> gSlotFlags;

}  // namespace

bool cPed::SetPedType(int32_t type, int32_t model) {
    const cPedInfo& info = PedInfo();
    if (!info.IsLoaded()) {
        mPedType = type;
        mPedModel = model;
        ClearKindSet(mHostileKinds);
        ClearKindSet(mFriendlyKinds);
        return true;
    }
    const sPedInfoRecord* record = info.GetPedInfoRecord(type, model);
    if (record == nullptr) {
        Trace("SetPedType: ped type %d model %d refused", type, model);
        return false;
    }
    mPedType = type;
    mPedModel = model;
    mHostileKinds = record->hostile;
    mFriendlyKinds = record->friendly;
    return true;
}

// --- listener ---

cEntityListener* cPed::CreateListener() { return new cPedListener(); }

// Every listener a ped has was made by its CreateListener.
cPedListener* cPed::GetPedListener() const { return static_cast<cPedListener*>(Listener()); }

cPedListener& cPed::GetOrCreateListener() { return static_cast<cPedListener&>(GetListener()); }

bool cPed::SubscribePedEvent(uint8_t word, const sCallbackHandle& handle) {
    return SubscribeEvent(GetOrCreateListener().PedEvent(word), handle);
}

bool cPed::SubscribeFired(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventFired, handle); }

bool cPed::SubscribeOutOfAmmo(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventOutOfAmmo, handle); }

bool cPed::SubscribeEnteredVehicle(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventEnteredVehicle, handle);
}

bool cPed::SubscribeLeftVehicle(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventLeftVehicle, handle);
}

bool cPed::SubscribeKnockedDown(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventKnockedDown, handle);
}

bool cPed::SubscribeSawTarget(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventSawTarget, handle); }

bool cPed::SubscribeSetOnFire(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventSetOnFire, handle); }

bool cPed::SubscribeWord13(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventLockedOn, handle); }

bool cPed::SubscribeMoveFinished(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventMoveFinished, handle);
}

bool cPed::SubscribeCollisionThreat(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventCollisionThreat, handle);
}

bool cPed::SubscribeThreatened(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventThreatened, handle);
}

void cPed::PostPedEvent(uint8_t word) {
    if (cPedListener* listener = GetPedListener(); listener != nullptr && word < kPedEventCount) {
        ::PostEvent(listener->PedEvent(word));
    }
}

void PostKnockedDown(cPed& ped) { ped.PostPedEvent(kPedEventKnockedDown); }

void PostSawTarget(cPed& ped) { ped.PostPedEvent(kPedEventSawTarget); }

void PostThreatened(cPed& ped) { ped.PostPedEvent(kPedEventThreatened); }

// --- statics ---

void ResetPedStatics() { gSlotFlags.Reset(); }

bool PedSlotFlag(int32_t slot) { return gSlotFlags.Get(slot); }

void SetPedSlotFlag(int32_t slot, bool on) { gSlotFlags.Set(slot, on); }
