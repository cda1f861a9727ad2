#include "engine/world/Object.h"

#include <algorithm>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/world/Fire.h"
#include "engine/world/Projectiles.h"

static_assert(sizeof(cObject) <= kEntityPoolUnits[kObjectPool]);

namespace {

struct sObjectClassRegistration {
    sObjectClassRegistration() {
        RegisterProcessClass(cObject::kTypeId, kObjectPool, cSimpleMover::kTypeId, "cObject");
    }
};
const sObjectClassRegistration gObjectClassRegistration;

// The damage kind that never takes health.
constexpr int32_t kDamageKindNoHealth = 4;

}  // namespace

// Objects live from the start; only fires and fountain streams can be hurt.
cObject::cObject(uint8_t listIndex) : cSimpleMover(listIndex, 0) { SetAlive(); }

void cObject::Process() {
    cEntity::Process();
    KeepInsideWorld();
}

void cObject::OnDamaged(const sDamageInfo& damage) {
    if (mHealth < 1) return;
    if (!CanBeDamagedBy(damage)) return;
    cEntity::OnDamaged(damage);
    if (damage.damageKind != kDamageKindNoHealth) {
        // Compared unsigned: a negative amount counts as a huge one.
        const auto amount = static_cast<uint32_t>(damage.amount);
        mHealth = amount > static_cast<uint32_t>(mHealth) ? int8_t{0}
                                                          : static_cast<int8_t>(mHealth - static_cast<int32_t>(amount));
    }
    if (mHealth != 0) return;
    Kill();
    if (mHealth == 0 && !IsScriptOwned()) Destroy();
}

int32_t cObject::ReduceHealth(int32_t amount) {
    // Nothing heals: a negative amount would push the health past 127.
    amount = std::max(amount, 0);
    if (amount < mHealth) {
        mHealth = static_cast<int8_t>(mHealth - amount);
        return 0;
    }
    const int32_t excess = amount - mHealth;
    mHealth = 0;
    Kill();
    return excess;
}

void cObject::Destroy() { Delete(false); }

void ResetWorldObjectStatics() {
    ResetFireCount();
    SetHalfStrengthGrenades(false);
}

