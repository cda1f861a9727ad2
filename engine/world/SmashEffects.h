#pragma once
// What a smashed prop leaves behind depends on the smash kind of its class:
// the smash effects' handlers are asked in turn with a record of the smash,
// and the first that knows the kind makes the effect. The handlers and
// their effects come later; until then none knows a kind, so every smash
// is left unhandled and the prop stays smashable.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cDynamicProp;

struct sSmashRecord {
    sFixedVector position{};
    int32_t smashKind = 0;
    // Normalised when longer than 0.0098.
    sFixedVector direction{};
    // Cleared when no handler knows the kind.
    uint8_t handled = 1;
    // The class is a fixed one (knock-loose threshold -4096); still set
    // after the handlers, it fixes the prop in place.
    uint8_t fixedClass = 0;
    // Set by a handler to wreck the prop.
    uint8_t fixProp = 0;
};

class cEntity;

// True when a handler knew the record's kind. amount and smasher are the
// smash's (the hot-dog stand's answer depends on them).
bool RunSmashHandlers(cDynamicProp& prop, sSmashRecord& record, int32_t amount, cEntity* smasher, bool weaponHit);
