#pragma once
// JAO_B06's way to the statue: three rocket men who lock on to the
// helicopter as it comes near and fire one rocket after ten beeps unless a
// hit breaks the lock, and fifteen bystanders who run from the helicopter
// and are taken away once far enough and out of sight.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoB06Points.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob06 {

class cAIRocket : public cScriptProcess<cAIRocket, 10u> {
public:
    static constexpr int32_t kSpawnReach = Fx(75.0);
    static constexpr int32_t kHurtRadius = Fx(35.0);
    static constexpr int32_t kHurtHealth = 130;
    static constexpr int32_t kLauncher = 17;
    static constexpr int32_t kLauncherSlot = 6;
    static constexpr int32_t kBeepSound = 536;
    static constexpr int32_t kBeeps = 10;
    static constexpr int32_t kReleaseFrames = 90;
    static constexpr uint32_t kFireFlags = 0x10000000;

    cAIRocket() = default;
    cAIRocket(const cAIRocket&) = delete;
    cAIRocket& operator=(const cAIRocket&) = delete;

    Ped rocketMan;
    sFixedVector point{};
    int32_t radius = 0;
    Marker marker;
    int32_t lockOn = 0;
    Vehicle helicopter;

    void Setup(const sFixedVector& at, int32_t triggerRadius, const Vehicle& heli);
    void OnEnterState() override;
    // The warning the player gets when this rocket man locks on.
    uint16_t LockOnText() const;
    // Frames to the next beep (or the shot) after the beep of the count.
    static int32_t BeepGap(int32_t count);

    void Spawn();
    void State_Monitor();
    void State_NearBy();
    void FacePlayer();
    void AcquireLock();
    void FireRocket();
    void HaltLockOn();
    void Cleanup();

private:
    bool IsLive() const { return rocketMan.IsValid() && rocketMan.IsAlive(); }
};

class cFleePed : public cScriptProcess<cFleePed, 10u> {
public:
    static constexpr int32_t kSpawnReach = Fx(75.0);
    static constexpr int32_t kFleeReach = Fx(50.0);
    static constexpr uint32_t kFleeFlags = 0x4000000;

    cFleePed() = default;
    cFleePed(const cFleePed&) = delete;
    cFleePed& operator=(const cFleePed&) = delete;

    Ped bystander;
    sFixedVector point{};
    Marker marker;
    Vehicle helicopter;

    void Setup(const sFixedVector& at, const Vehicle& heli);
    void OnEnterState() override;

    void Spawn();
    void State_Monitor();
    void State_NearBy();
    void Cleanup();
    void ForceDelete();

private:
    bool IsLive() const { return bystander.IsValid() && bystander.IsAlive(); }
};

class cRocketWave : public cScriptProcess<cRocketWave, 10u> {
public:
    struct sRocketPoint {
        sFixedVector point;
        int32_t radius;
    };
    static constexpr std::array<sRocketPoint, 3> kRocketPoints{{
        {At(-2135.47, -1557.03, 16.0), Fx(40.0)},
        {At(-2229.95, -1514.01, 0.0), Fx(46.0)},
        {At(-2169.19, -1407.95, 5.0), Fx(56.0)},
    }};
    static constexpr std::array<sFixedVector, 15> kBystanderPoints{
        At(-2110.29, -1560.18), At(-2126.0, -1584.9),   At(-2140.77, -1537.51), At(-2161.85, -1560.22),
        At(-2179.34, -1585.35), At(-2222.52, -1594.13), At(-2210.12, -1563.29), At(-2195.1, -1546.89),
        At(-2214.4, -1532.57),  At(-2214.39, -1503.33), At(-2217.35, -1472.81), At(-2187.73, -1479.96),
        At(-2170.41, -1449.64), At(-2202.31, -1455.9),  At(-2145.01, -1420.01)};

    cRocketWave() = default;
    cRocketWave(const cRocketWave&) = delete;
    cRocketWave& operator=(const cRocketWave&) = delete;

    std::array<cAIRocket, 3> rocketMen;
    std::array<cFleePed, 15> bystanders;

    void Setup(const Vehicle& heli);
    void Cleanup();
};

}  // namespace jaob06
