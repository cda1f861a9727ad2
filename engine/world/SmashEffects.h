#pragma once
// What a smashed prop leaves behind depends only on the smash kind of its
// class. Four handlers are asked in turn, the push handler (toppling
// furniture, paper, wood and water), the hot-dog handler (stands, slats,
// blasts, splats and sparks), the pump handler (hydrants, bins, petrol
// pumps and glass) and the furniture handler (wood in the furniture's
// colours); the first that knows the kind makes the effect. A kind none
// knows leaves the prop smashable.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cDynamicProp;
class cEntity;

struct sSmashRecord {
    sFixedVector position{};
    int32_t smashKind = 0;
    // Normalised when longer than 0.0098.
    sFixedVector direction{};
    // Cleared when no handler knows the kind, and by kind 17.
    uint8_t handled = 1;
    // The class is a fixed one (knock-loose threshold -4096); still set
    // after the handlers, it fixes the prop in place.
    uint8_t fixedClass = 0;
    // Set by a handler to wreck the prop.
    uint8_t fixProp = 0;
};

// What one handler is asked with: the prop, its record, the smash's amount
// (the speed figure or the damage left over), the smasher (may be null) and
// whether a weapon hit smashed it.
struct sSmash {
    cDynamicProp& prop;
    sSmashRecord& record;
    int32_t amount;
    cEntity* smasher;
    bool weaponHit;
};

// The PDA app during which a petrol pump does not go up.
inline constexpr int32_t kPumpSafeAppId = 61;

// Each is true when it knows the record's kind; then it has made the effect.
bool PushSmashHandler(const sSmash& smash);
bool HotDogSmashHandler(const sSmash& smash);
bool PumpSmashHandler(const sSmash& smash);
bool FurnitureSmashHandler(const sSmash& smash);

// The four in turn; true when one knew the kind. A kind none knows clears
// the record's handled byte.
bool RunSmashHandlers(cDynamicProp& prop, sSmashRecord& record, int32_t amount, cEntity* smasher, bool weaponHit);
