#include "engine/peds/PedDamage.h"

namespace {

constexpr int32_t kKnockOverKind = 20;
// A shock throws the victim away from it: the plain knock-down reaction,
// which, unlike the kick's, takes its side from the direction. The same
// reaction serves a victim the shock finds dead.
constexpr int32_t kImpactReaction = 1;

}  // namespace

sDamageInfo MakeImpactDamage(cEntity* attacker, const sFixedVector& direction) {
    sDamageInfo damage;
    damage.attacker = attacker;
    damage.amount = 0;
    damage.direction = direction;
    damage.damageKind = kKnockOverKind;
    damage.reaction = kImpactReaction;
    damage.deathReaction = kImpactReaction;
    damage.weaponType = sDamageInfo::kNoWeapon;
    return damage;
}
