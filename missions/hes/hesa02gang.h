#pragma once
// HES_A02's gang members, one process per slot of the main process's
// waves. A member waits for the player near its group's place, or walks
// out of the car-park door and spreads out, and then attacks, diving aside
// when a car comes at it. It ends when its ped dies (the ped is released:
// the wave's next pass counts the slot as killed) or when the main
// process's clean-up dismisses it.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace hesa02 {

// A point on the ground from world units, each rounded to the nearest raw
// unit.
constexpr sFixedVector Point(double x, double y) {
    constexpr auto units = [](double value) {
        return static_cast<int32_t>(value * kFixedOne + (value < 0 ? -0.5 : 0.5));
    };
    return {units(x), units(y), 0};
}

inline constexpr int32_t kGroupCarPark = 0;
inline constexpr int32_t kGroupRudovoVevo = 1;
inline constexpr int32_t kGroupGasStation = 2;

inline constexpr sFixedVector kRudovoVevoPoint = Point(249.17, 1479.96);
inline constexpr sFixedVector kGasStationPoint = Point(526.38, 1650.56);
inline constexpr sFixedVector kDoorSpawnPoint = Point(317.43, 1652.61);
inline constexpr int32_t kDoorSpawnHeading = 90;
inline constexpr sFixedVector kDoorExitPoint = Point(317.38, 1646.84);
inline constexpr std::array<sFixedVector, 3> kSpreadOutPoints{
    Point(297.57, 1648.84), Point(327.94, 1642.93), Point(310.24, 1647.69)};

class cGangPed : public cScriptProcess<cGangPed, 10u> {
public:
    static constexpr int32_t kPedType = 12;
    static constexpr int32_t kWeapon = 5;
    static constexpr int32_t kWeaponSkill = 5461;
    static constexpr int32_t kAccuracy = 35;
    static constexpr int32_t kBurstLength = 20;
    static constexpr int32_t kDamagePercent = 150;
    static constexpr int32_t kTriggerRadius = 20 * kFixedOne;
    static constexpr int32_t kDoorExitRadius = 3 * kFixedOne;
    // Whole units: at most this far from the spread-out point.
    static constexpr int32_t kSpreadOutReach = 3;
    // Whole units: closer than this to a seated player goes for his car.
    static constexpr int32_t kCarAttackRange = 7;
    static constexpr int32_t kSpreadOutPollFrames = 10;
    static constexpr int32_t kAttackFrames = 60;
    static constexpr uint32_t kOnFootAttackFlags = 0x3000000u;

    cGangPed() = default;
    cGangPed(const cGangPed&) = delete;
    cGangPed& operator=(const cGangPed&) = delete;

    uint8_t created = 0;
    uint8_t goOutside = 0;
    uint8_t waitForPlayer = 0;
    Marker blip;
    int32_t group = 0;
    int32_t heading = 0;
    int32_t slot = 0;
    Ped ped;
    sFixedVector spawnPosition{};

    // Makes the member and enters its first state; a ped the world could
    // not make leaves the slot without one (and without a state).
    void SetUpGangPed(int32_t slotIndex, const sFixedVector& position, int32_t headingDegrees, bool outside,
                      bool waitFor, int32_t groupIndex);
    // The clean-up's end: the member runs from the player, the world's.
    void DismissGangPed();
    void OnEnterState() override;

    // --- states ---
    void WaitForPlayer();
    void GetOutside();
    void SetStateSpreadOut();
    void SpreadOut();
    void SetStateAttackPlayer();
    void AttackPlayer();
    void WhenDead();
    // A callback: the current state goes on.
    void Dive();

private:
    // The group's trigger point (the car park's is never waited at).
    static const sFixedVector& TriggerPoint(int32_t groupIndex);
    void ChooseAttack();
};

}  // namespace hesa02
