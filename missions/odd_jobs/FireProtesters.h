#pragma once
// A protester of the fire-fighter's protest scene: a ped that keeps to its
// spot waving a placard or shouting, takes water hits from the truck's
// cannon until it gives up and runs off, and may turn hostile and throw
// something at the player once the protest as a whole has taken enough
// hits. It reports to its protest through three held handles: out (it
// fled), hit (water reached it) and killed (it died).
// Water is damage of type 13; any other damage only makes it flinch.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace firefigher {

enum eProtesterText : uint16_t {
    kTextProtesterBlip = 1354,
};

inline constexpr int32_t kWaterDamage = 13;
// Placard kinds: none, held one way, held the other way, dropped.
inline constexpr int32_t kPlacardNone = 0;
inline constexpr int32_t kPlacardRight = 1;
inline constexpr int32_t kPlacardLeft = 2;
inline constexpr int32_t kPlacardDropped = 3;
// The throwable's weapon slot.
inline constexpr int32_t kThrowableSlot = 8;

class cProtester : public cScriptProcess<cProtester, 10> {
public:
    cProtester() : outHandle(*this), hitHandle(*this), killedHandle(*this) {}
    cProtester(const cProtester&) = delete;
    cProtester& operator=(const cProtester&) = delete;
    ~cProtester() override = default;

    void SetUp(const sFixedVector& at, const sCallbackHandle& out, const sCallbackHandle& hit,
               const sCallbackHandle& killed, int32_t placardType, bool mayTurn, int32_t threshold);
    void Blip(bool show);
    // The protest's hit count reached the protester: true when it turned.
    bool TurnHostile(int32_t hitCount);
    void Flinch(bool shout);
    void Clear(bool deleteThem, bool withPlacard);

    // --- states ---
    void Update();
    void GoBack();
    void BeenDamaged();
    void OnDead();
    void OnFlee();
    void DropPlacard();

    Ped ped;
    sFixedVector home{};
    DynamicProp placard;
    cHeldCallbackHandle outHandle;
    cHeldCallbackHandle hitHandle;
    cHeldCallbackHandle killedHandle;
    Marker blip;
    Area leash;
    Area homeArea;
    int32_t placardKind = kPlacardNone;
    uint8_t mayTurnHostile = 0;
    uint8_t hostile = 0;
    int32_t hitsLeft = 0;
    int32_t hostileThreshold = 0;
    int32_t wasDamaged = 0;
    // Set when SetUp made the ped: a ped gone later was killed, one never
    // made ran off before it began.
    uint8_t pedMade = 0;

private:
    // The ped is gone or dead: killed when it ever was, out when it never
    // came. False while it lives.
    bool EndWhenGone();
    bool IsPedStanding() const;
};

}  // namespace firefigher
