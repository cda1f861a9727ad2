#pragma once
// JAO_B04's small helpers: the search of a dead leader's body through the
// body-searching mini-game, a mission pickup that lives in the world only
// while the player is near its spot, and the train yard's area that is
// cleared of the world's own peds' leftovers when the player comes near.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace jaob04 {

// World units (4.12) from a decimal, rounded to the nearest unit.
constexpr int32_t Units(double value) {
    return static_cast<int32_t>(value * kFixedOne + (value < 0 ? -0.5 : 0.5));
}
constexpr sFixedVector At(double x, double y, double z = 0.0) { return {Units(x), Units(y), Units(z)}; }

// The sword's weapon type and the inventory slot it sits in.
inline constexpr int32_t kSwordWeapon = 3;
inline constexpr int32_t kSwordSlot = 1;
inline constexpr int32_t kSwordPickupKind = 5;

// Whether the player's slot 1 holds the sword.
bool PlayerHasSword();
// A sword left where the ped stands, for a player who no longer has one.
void LeaveSwordAt(const Ped& ped);
// A ped that is not there or dead, or is at the range or farther from the
// player, counts as clear of the search.
bool IsClearOfPlayer(const Ped& ped, int32_t range);
int32_t DistanceBetween(const sFixedVector& a, const sFixedVector& b);
// Killed by the player with the sword in his hand.
bool KilledBySword(const Ped& victim);

class cBodySearch : public cScriptProcess<cBodySearch, 10u> {
public:
    static constexpr int32_t kObjective = 1343;

    cBodySearch() = default;
    cBodySearch(const cBodySearch&) = delete;
    cBodySearch& operator=(const cBodySearch&) = delete;

    Ped body;
    Marker bodyMarker;
    int32_t searchMode = 0;
    int32_t searchParameter = 0;
    cHeldCallbackHandle successReport{*this};

    void State_FindBody();
    void Callback_NearBody();
    void Callback_FoundID();
    void State_Success();
};

class cPickup : public cScriptProcess<cPickup, 10u> {
public:
    static constexpr int32_t kRange = 75 * kFixedOne;
    // Set by the mission's ending paths: Cleanup then removes at once
    // instead of waiting for the player to walk away.
    static uint8_t sForceCleanup;

    cPickup() = default;
    cPickup(const cPickup&) = delete;
    cPickup& operator=(const cPickup&) = delete;

    Pickup pickup;
    int32_t kind = 0;
    sFixedVector position{};
    int32_t heading = 0;
    int32_t amount = 0;

    void Setup(int32_t newKind, const sFixedVector& at, int32_t newHeading, int32_t newAmount);
    void Activate();
    void OutOfRange();
    void Cleanup();
    void RemovePickup();
};

class cPickupGen : public cScriptProcess<cPickupGen, 10u> {
public:
    static constexpr int32_t kRange = 50 * kFixedOne;

    cPickupGen() = default;
    cPickupGen(const cPickupGen&) = delete;
    cPickupGen& operator=(const cPickupGen&) = delete;

    Area area;

    void Arm();
    void ClearArea();
};

}  // namespace jaob04
