#pragma once
// ZHO_C01's help for the roof fights: a high static camera over the roof
// that follows the player along one axis, a sheltered box on each roof in
// which the player is proof against bullets, vehicles and heavy hits, and
// a hint about locking the rockets on after every five rockets fired. The
// mission's table of its three roofs (camera ends, ammunition point, safe
// box) lives here beside them.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

namespace zhoc01 {

struct sSafeBox {
    sFixedVector corner1;
    sFixedVector corner2;
};

struct sRoof {
    sFixedVector cameraFrom;
    sFixedVector cameraTo;
    int32_t cameraTime;
    sFixedVector ammo;
    sSafeBox safeBox;
};

inline constexpr int32_t kRoofZ = 40960;
inline constexpr std::array<sRoof, 3> kRoofs{{
    {{-4641955, -7086243, 0},
     {-4734525, -7086243, kRoofZ},
     20,
     {-4772741, -7028940, kRoofZ},
     {{-4762132, -7013048, kRoofZ}, {-4741652, -6996664, kRoofZ}}},
    {{-4537589, -7003668, 0},
     {-4446945, -7003668, kRoofZ},
     20,
     {-4406517, -6984335, kRoofZ},
     {{-4412661, -7012433, kRoofZ}, {-4433141, -6996049, kRoofZ}}},
    {{-4670136, -6870548, 0},
     {-4670136, -6783836, kRoofZ},
     20,
     {-4611276, -6737674, kRoofZ},
     {{-4596039, -6748078, kRoofZ}, {-4579655, -6768558, kRoofZ}}},
}};

class cCameraManager : public cScriptProcess<cCameraManager, 10u> {
public:
    static constexpr int32_t kBackDistance = 9408;
    static constexpr int32_t kDivisor = 90492;
    static constexpr int32_t kCameraHeight = 232194;
    static constexpr int32_t kLookAtHeight = 98852;
    static constexpr int32_t kReaimFrames = 10;
    static constexpr int32_t kSightRange = 40;
    static constexpr int32_t kRoofSoundWord = 3000;

    cCameraManager() = default;
    cCameraManager(const cCameraManager&) = delete;
    cCameraManager& operator=(const cCameraManager&) = delete;

    int32_t to = 0;
    int32_t from = 0;
    int32_t backDistance = kBackDistance;
    int32_t divisor = kDivisor;
    int32_t cameraHeight = kCameraHeight;
    int32_t lookAtHeight = kLookAtHeight;
    int32_t cameraCoordinate = 0;
    int32_t lookAtCoordinate = 0;
    int32_t direction = 1;
    uint8_t active = 0;
    uint8_t xAxis = 0;
    int32_t firstTime = 0;

    // Sets the player up for the roof and starts the camera.
    void Start(const sFixedVector& fromPoint, const sFixedVector& toPoint, int32_t time);
    // The camera point along the watched axis: to + (from - to) x 4096 /
    // divisor, to itself for a divisor of 0.
    static int32_t CameraCoordinate(int32_t fromValue, int32_t toValue, int32_t divisorValue);

    // --- states and callbacks ---
    void InitialCam();
    void MidMissionCam();

private:
    void Update(int32_t time);
    void Compute();
};

class cPlayerSafeSpot : public cScriptProcess<cPlayerSafeSpot, 10u> {
public:
    cPlayerSafeSpot() = default;
    cPlayerSafeSpot(const cPlayerSafeSpot&) = delete;
    cPlayerSafeSpot& operator=(const cPlayerSafeSpot&) = delete;

    Area safeArea;
    const sSafeBox* box = nullptr;

    void Start(const sSafeBox& safeBox);

    // --- states ---
    void PlayerIsSafe();
    void PlayerNotSafe();
    void Set_PlayerIsSafe();
    void Set_PlayerNotSafe();

private:
    void BuildArea();
    void RebuildWhenGone();
};

class cRocketLockOnHelp : public cScriptProcess<cRocketLockOnHelp, 10u> {
public:
    static constexpr int32_t kRocketSlot = 6;
    static constexpr int32_t kRocketWeapon = 17;
    static constexpr int32_t kShotsPerHelp = 5;
    static constexpr int32_t kAfterShotFrames = 30;
    static constexpr int32_t kRetryFrames = 2;
    static constexpr int32_t kHelpFrames = 240;
    static constexpr uint16_t kHelpText = 1327;

    cRocketLockOnHelp() = default;
    cRocketLockOnHelp(const cRocketLockOnHelp&) = delete;
    cRocketLockOnHelp& operator=(const cRocketLockOnHelp&) = delete;

    int32_t shotCount = 0;

    void OnEnterState() override;

    // --- states and callbacks ---
    void CountWeapon();
    void CheckIfHelpNeeded();
    void Set_CheckIfHelpNeeded();
    void Begin();
};

}  // namespace zhoc01
