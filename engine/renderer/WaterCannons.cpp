#include "engine/renderer/WaterCannons.h"

void sWaterStream::Reset() {}
void sWaterStream::AddPoint(const sFixedVector&, const sShortVector&, uint16_t) {}
void sWaterStream::Update() {}
void sWaterStream::Draw() const {}
bool sWaterStream::GetPoint(int32_t, sFixedVector&) const { return false; }
void sWaterStream::DouseFires(bool) {}

sWaterStream* cWaterCannons::Emit(uint32_t, const sFixedVector&, const sShortVector&, uint16_t, bool) {
    return nullptr;
}
sWaterStream* cWaterCannons::FindByOwner(uint32_t) { return nullptr; }
void cWaterCannons::ClearSound(uint16_t) {}
void cWaterCannons::UpdateAll() {}
void cWaterCannons::DrawAll() const {}
void cWaterCannons::ResetAll() {}

cWaterCannons& WaterCannons() {
    static cWaterCannons cannons;
    return cannons;
}
