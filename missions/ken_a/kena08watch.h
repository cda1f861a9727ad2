#pragma once
// KEN_A08's three small watchers of the journey to the store: the ammo
// checker, which lets the mission on once the player holds a weapon of the
// slots it needs; the help-text manager, which follows him in and out of
// vehicles; and the forced camera, a fixed view of one street on the way,
// taken the first time he enters it and given back when he leaves.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

namespace kena08 {

class cMissionAmmoChecker : public cScriptProcess<cMissionAmmoChecker, 10> {
public:
    // The inventory slots that count as armed, in the order they are asked.
    static constexpr std::array<int32_t, 3> kSlots{2, 4, 3};
    static constexpr int32_t kPollFrames = 15;

    cMissionAmmoChecker() = default;
    cMissionAmmoChecker(const cMissionAmmoChecker&) = delete;
    cMissionAmmoChecker& operator=(const cMissionAmmoChecker&) = delete;

    static bool IsPlayerArmed();

    // --- states ---
    void CheckAmmo();
    void SetStateToCheckAmmo();

    cHeldCallbackHandle armed{*this};
};

class cHelpTextManager : public cScriptProcess<cHelpTextManager, 10> {
public:
    cHelpTextManager() = default;
    cHelpTextManager(const cHelpTextManager&) = delete;
    cHelpTextManager& operator=(const cHelpTextManager&) = delete;

    // --- states ---
    void PlayerNotInVehicle();
    void SetStateToPlayerInVehicle();
    void PlayerInVehicle();
    void SetStateToPlayerNotInVehicle();
};

class cForceCamera : public cScriptProcess<cForceCamera, 10> {
public:
    static constexpr sFixedVector kStreetCentre{-377241, -313631, 0};
    // Given as (-52265, 17899); a box's half-sizes are taken as absolute.
    static constexpr sFixedVector kStreetHalfSizes{52265, 17899, 0};
    static constexpr sFixedVector kCameraPoint{-255528, -311582, 110587};
    static constexpr sFixedVector kCameraLook{-256905, -311304, 106737};
    static constexpr int32_t kCameraBlend = 10;

    cForceCamera() = default;
    cForceCamera(const cForceCamera&) = delete;
    cForceCamera& operator=(const cForceCamera&) = delete;

    void Start();
    // The player's camera back when it is forced, and no trigger left: the
    // main process's way to end it from outside.
    void End();

    // --- states ---
    void SetStateToPlayerInArea();
    void PlayerInArea();
    void StopChecking();

    Area streetArea;
    uint8_t cameraForced = 0;
};

}  // namespace kena08
