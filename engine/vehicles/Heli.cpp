#include "engine/vehicles/Heli.h"

cHeli::cHeli(int32_t model, uint8_t playerIndex) : cVehicle(model, kTypeId) {
    SetPlayerIndex(playerIndex);
    SetAlive();
}

cHeli::~cHeli() = default;

void cHeli::Process() { cVehicle::Process(); }
void cHeli::LateProcess() { cVehicle::LateProcess(); }
void cHeli::Remove() { cVehicle::Remove(); }
void cHeli::SetPlayerIndex(uint8_t index) { cVehicle::SetPlayerIndex(index); }
void cHeli::TakeDamage(const sDamageInfo& damage) { cVehicle::TakeDamage(damage); }
bool cHeli::CanBeDamagedBy(const sDamageInfo& damage) const { return cVehicle::CanBeDamagedBy(damage); }
void cHeli::StopMoving() { cVehicle::StopMoving(); }
void cHeli::UpdateRenderMatrices() { cVehicle::UpdateRenderMatrices(); }
void cHeli::OnContact(const sContact& contact) { cVehicle::OnContact(contact); }
void cHeli::ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category, cEntity* source) {
    cVehicle::ApplyForce(point, force, category, source);
}
void cHeli::ApplyControls(sProcessContext&) {}
bool cHeli::DriveTowardsTarget(sTaskContext&, sProcessContext&, cGotoTargetInVehicleStraightLine&) { return false; }
void cHeli::ApplyHandling(bool, int32_t) {}
bool cHeli::IsDrivable() const { return cVehicle::IsDrivable(); }
int32_t cHeli::CountOfPlayer(int32_t) { return 0; }
void cHeli::ResetCounts() {}
void cHeli::Explode() {}
void cHeli::CrashStep() {}
void cHeli::SeaStep() {}
void cHeli::DustStep() {}
void cHeli::DropDustEmitter(bool) {}
void cHeli::AvoidBuildings() {}
void cHeli::PushAt(const sFixedVector&, const sFixedVector&) {}
