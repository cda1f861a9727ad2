/*
 * Forwards script commands to a live fire, which GetFire looks up afresh on each call.
 */
#include "script/runtime/FireHandle.h"

#include "engine/world/Fire.h"

cFire* Fire::GetFire() const { return dynamic_cast<cFire*>(GetEntity()); }

bool Fire::SetBurnTime(int32_t frames) {
    cFire* fire = GetFire();
    if (fire == nullptr) return false;
    const auto lifetime = static_cast<int16_t>(frames);
    fire->SetLifetime(lifetime);
    // Tests the narrowed value, so 65536 frames become 0 and also end the fire. The deletion comes
    // after the last use of the pointer.
    if (lifetime == 0) Delete(0);
    return true;
}

bool Fire::SetUnquenchable(bool flag) const {
    cFire* fire = GetFire();
    if (fire == nullptr) return false;
    fire->SetUndousable(flag);
    return true;
}

bool Fire::ScaleSize(int32_t factor) const {
    cFire* fire = GetFire();
    if (fire == nullptr) return false;
    fire->Scale(factor);
    return true;
}

bool Fire::SetSize(int32_t size) const {
    cFire* fire = GetFire();
    if (fire == nullptr) return false;
    fire->SetSize(static_cast<int16_t>(size));
    return true;
}
