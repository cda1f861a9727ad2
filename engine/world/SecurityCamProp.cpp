/*
 * Passes hits on to the base prop, with the amount replaced on a copy for one weapon kind.
 */
#include "engine/world/SecurityCamProp.h"

void cDynamicPropSecurityCam::OnDamaged(const sDamageInfo& damage) {
    if (damage.weaponType != kKillingKind) {
        cDynamicProp::OnDamaged(damage);
        return;
    }
    sDamageInfo lethal = damage;
    lethal.amount = kKillingAmount;
    cDynamicProp::OnDamaged(lethal);
}
