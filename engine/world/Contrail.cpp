#include "engine/world/Contrail.h"

#include "engine/world/WaterEmitters.h"

cContrail::cContrail(const sFixedVector& position, const sFixedVector&) : cEntity(kParticleEmitterList, 0), mHeading(0) {
    SetPosition(position);
}
cContrail::~cContrail() = default;
void cContrail::Process() { cEntity::Process(); }
void cContrail::DrawEffect() {}
void cContrail::MakeEmitter() {}
cBoatWakeEmitter* cContrail::Emitter() const { return mEmitter.Get<cBoatWakeEmitter>(); }
cContrail* CreateContrail(const sFixedVector&, const sFixedVector&) { return nullptr; }
