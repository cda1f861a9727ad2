#pragma once
// KEN_A06's cover dressing: the props and parked cars an encounter is
// dressed with and that its good guy hides behind. Each carries a cover
// group; the managers tell the encounter which group's cover was lost (a
// prop damaged, a group of props destroyed, a car set on fire) through the
// handles it gives them, and leave the objects in the world once the fight
// is over.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena06 {

inline constexpr int32_t kNoCoverGroup = -1;

class cPropDressing : public cScriptProcess<cPropDressing, 10> {
public:
    // The prop class kinds 5 and 6 are given, which resets their health.
    static constexpr int32_t kCoverPropClass = 8;
    static constexpr int32_t kDamagedHealth = 49;
    static constexpr int32_t kFightHealth = 85;

    cPropDressing() = default;
    cPropDressing(const cPropDressing&) = delete;
    cPropDressing& operator=(const cPropDressing&) = delete;

    static bool IsCoverKind(int32_t kind) { return kind == 5 || kind == 6; }

    // Makes the prop at its place; damaged and destroyed are the manager's.
    void Create(const sCallbackHandle& damaged, const sCallbackHandle& destroyed);
    // Lets the prop go: it stays in the world.
    void Release();

    void OnEnterState() override;

    // --- states ---
    void Damaged();
    void Dead();

    DynamicProp prop;
    int32_t kind = 0;
    cHeldCallbackHandle destroyedHandle{*this};
    cHeldCallbackHandle damagedHandle{*this};
    sFixedVector position{};
    int32_t heading = 0;
    int32_t group = kNoCoverGroup;
    int32_t groupSize = 0;
    int32_t needed = 0;
    uint8_t damaged = 0;
    uint8_t destroyed = 0;
    uint8_t created = 0;
    uint8_t healthAtFight = 0;
    uint8_t reportsDamage = 0;
};

class cPropDressingManager : public cScriptProcess<cPropDressingManager, 20> {
public:
    static constexpr int32_t kMaxProps = 9;
    static constexpr int32_t kGroups = 10;

    cPropDressingManager() = default;
    cPropDressingManager(const cPropDressingManager&) = delete;
    cPropDressingManager& operator=(const cPropDressingManager&) = delete;

    // The next prop's data; false when all nine are used.
    bool AddProp(int32_t propKind, const sFixedVector& at, int32_t propHeading, int32_t coverGroup,
                 int32_t destructionsNeeded, bool resetAtFight, bool reportDamage);
    // Every prop made; damaged and destroyed are the encounter's.
    void CreateProps(const sCallbackHandle& damaged, const sCallbackHandle& destroyed);
    // The fight starts: cover props get their fight health.
    void StartFight();
    // The fight is over: every prop stays in the world, unwatched.
    void ReleaseAll();

    void OnEnterState() override;

    // --- states ---
    void PropDamaged();
    void PropDestroyed();

    std::array<cPropDressing, kMaxProps> props;
    std::array<int32_t, kGroups> groupSize{};
    cHeldCallbackHandle damagedHandle{*this};
    cHeldCallbackHandle destroyedHandle{*this};
    int32_t count = 0;
    int32_t lastGroup = kNoCoverGroup;
    uint8_t groupDestroyed = 0;

private:
    void HandOutHandles();
    int32_t Used() const { return count < 0 ? 0 : (count > kMaxProps ? kMaxProps : count); }
};

class cVehicleDressing : public cScriptProcess<cVehicleDressing, 10> {
public:
    cVehicleDressing() = default;
    cVehicleDressing(const cVehicleDressing&) = delete;
    cVehicleDressing& operator=(const cVehicleDressing&) = delete;

    // Parks the car; dead and onFire are the manager's.
    void Create(const sCallbackHandle& dead, const sCallbackHandle& fire);
    // Lets the car go: it stays in the world.
    void Release();

    void OnEnterState() override;

    // --- states ---
    void OnFire();
    void Dead();

    ModelRequest model;
    Vehicle vehicle;
    cHeldCallbackHandle deadHandle{*this};
    cHeldCallbackHandle onFireHandle{*this};
    sFixedVector position{};
    int32_t heading = 0;
    int32_t group = kNoCoverGroup;
    uint8_t dead = 0;
    uint8_t onFire = 0;
    uint8_t reportsFire = 0;
    uint8_t created = 0;
    uint8_t health80 = 0;
    uint8_t health30 = 0;
};

class cCarDressingManager : public cScriptProcess<cCarDressingManager, 10> {
public:
    static constexpr int32_t kMaxCars = 4;
    static constexpr int32_t kFirstFightHealth = 80;
    static constexpr int32_t kSecondFightHealth = 30;

    cCarDressingManager() = default;
    cCarDressingManager(const cCarDressingManager&) = delete;
    cCarDressingManager& operator=(const cCarDressingManager&) = delete;

    // The next car's data, its model request copied; false when all four
    // are used.
    bool AddCar(bool reportFire, const ModelRequest& request, const sFixedVector& at, int32_t carHeading,
                bool firstHealth, bool secondHealth, int32_t coverGroup);
    // Every car parked; fire is the encounter's, second stays unused here.
    void CreateCars(const sCallbackHandle& fire, const sCallbackHandle& second);
    // The fight starts: the cars flagged for it get their fight health.
    void StartFight();
    // The fight is over: every car stays in the world, unwatched.
    void ReleaseAll();

    void OnEnterState() override;

    // --- states ---
    void CarOnFire();

    std::array<cVehicleDressing, kMaxCars> cars;
    cHeldCallbackHandle onFireHandle{*this};
    cHeldCallbackHandle secondHandle{*this};
    int32_t count = 0;
    int32_t lastGroup = kNoCoverGroup;

private:
    void HandOut(cVehicleDressing& car);
    int32_t Used() const { return count < 0 ? 0 : (count > kMaxCars ? kMaxCars : count); }
};

}  // namespace kena06
