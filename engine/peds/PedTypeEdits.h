#pragma once
// The script edits of ped-type hostility: each changes the current ped type
// table, then the live kind sets of the nearby peds (those within 100.0
// units of a player, found through the sector lists) so that the change
// shows at once; later peds take it from the table. A ped near both players
// is handled twice, which changes nothing. A type or model outside the
// table is refused and logged (false, nothing changed).
//
// model arguments are one model or kAllModels (PedInfo.h).

#include <cstdint>
#include <functional>

#include "engine/peds/PedInfo.h"

inline constexpr int32_t kNearbyPedRadius = 100 * 4096;
// ResetTypeHostility touches at most this many peds around each player.
inline constexpr int32_t kHostilityResetPedsPerPlayer = 100;

// The kinds of typeB (modelB; -1 names none) become enemies of typeA
// (modelA). Nearby peds held by a script are left alone unless
// includePinned.
bool MakeTypeHostile(int32_t typeA, int32_t typeB, bool includePinned, int32_t modelA = kAllModels,
                     int32_t modelB = kAllModels);
// The kinds of typeB stop being enemies of typeA, for every model of both.
bool ClearTypeHostile(int32_t typeA, int32_t typeB, bool includePinned);
// The kinds of typeB (modelB) stop being friends of typeA (modelA).
bool ClearTypeFriendly(int32_t typeA, int32_t typeB, bool includePinned, int32_t modelA = kAllModels,
                       int32_t modelB = kAllModels);
// The type's hostile sets take their default values; nearby peds of the
// type copy theirs from the table again.
bool ResetTypeHostility(int32_t type, bool includePinned, int32_t model = kAllModels);

class cPed;
// Calls each(ped) on the peds of the type within kNearbyPedRadius of each
// player, so that a table edit shows on them at once; peds held by a script
// are left alone unless includePinned. A ped near both players is met twice.
void ForEachNearbyPedOfType(int32_t type, bool includePinned, const std::function<void(cPed&)>& each);
