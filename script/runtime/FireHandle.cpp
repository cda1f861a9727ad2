#include "script/runtime/FireHandle.h"

#include "engine/world/Fire.h"

cFire* Fire::GetFire() const { return dynamic_cast<cFire*>(GetEntity()); }

void Fire::SetBurnTime(int32_t frames) {
    cFire* fire = GetFire();
    if (fire == nullptr) return;
    const auto lifetime = static_cast<int16_t>(frames);
    fire->SetLifetime(lifetime);
    if (lifetime != 0) return;
    // Out for good: no longer the world's, so it goes with the last handle.
    fire->SetWorldOwned(false);
    AssignFromEngine(nullptr);
}

void Fire::SetUnquenchable(bool flag) {
    if (cFire* fire = GetFire()) fire->SetUndousable(flag);
}

void Fire::ScaleSize(int32_t factor) {
    if (cFire* fire = GetFire()) fire->Scale(factor);
}

void Fire::SetSize(int32_t size) {
    if (cFire* fire = GetFire()) fire->SetSize(static_cast<int16_t>(size));
}
