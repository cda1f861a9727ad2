#include "script/library/ScriptFunctions.h"

#include <array>

#include "engine/core/RandomInt.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PedHandle.h"

namespace {

// The chevron marker kind and its pulse.
constexpr int32_t kChevronKind = 5;
constexpr int32_t kChevronPulse = 1;
// One unit.
constexpr int32_t kMarkerSize = 4096;

// The figures of one weapon type; the pairs are RandomInt bounds, so the
// upper one is never drawn.
struct sWeaponStats {
    int32_t weaponType;
    int32_t skill;
    int32_t burstLow;
    int32_t burstHigh;
    int32_t accuracyLow;
    int32_t accuracyHigh;
};

constexpr std::array<sWeaponStats, 4> kWeaponStats{{
    {5, 1820, 18, 22, 38, 42},
    {8, 6370, 28, 32, 33, 37},
    {9, 8190, 48, 52, 38, 42},
    {13, 7280, 48, 52, 23, 27},
}};

}  // namespace

void CreateMarker3DAt(Marker& marker, const sFixedVector& position, int32_t heading, uint8_t chevron,
                      int32_t type, int32_t variant) {
    marker = CreateMarkerAtPosition(position, kChevronKind, kChevronPulse);
    // The arrow points back along the heading.
    marker.SetHeading(heading - 180);
    marker.SetChevronFlag(chevron);
    ConfigureMarker(marker, type, 0, kMarkerSize, variant);
}

bool SetPedWeaponStats(const Ped& ped, int32_t weaponType) {
    if (!ped.IsValid() || !ped.IsAlive()) return false;
    for (const sWeaponStats& stats : kWeaponStats) {
        if (stats.weaponType != weaponType) continue;
        ped.SetWeaponSkill(stats.skill);
        ped.SetBurstLength(RandomInt(stats.burstLow, stats.burstHigh));
        ped.SetAccuracy(RandomInt(stats.accuracyLow, stats.accuracyHigh));
        return true;
    }
    return false;
}
