#include "engine/world/SmashEffects.h"

bool RunSmashHandlers(cDynamicProp& /*prop*/, sSmashRecord& record, int32_t /*amount*/, cEntity* /*smasher*/,
                      bool /*weaponHit*/) {
    record.handled = 0;
    return false;
}
