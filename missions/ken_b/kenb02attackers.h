#pragma once
// KEN_B02's attackers along Vevar's stage-one route: cars with a driver
// and a gunner, and gunmen on foot, each made from a fixed table as the
// player comes near its entry, four of each at a time, retired when the
// player leaves them behind.
//
//   atkCarGenerator.Start();   // nine cars, four at a time
//   atkPedGenerator.Start();   // 31 gunmen, four at a time
//   ...
//   atkCarGenerator.StopAll(); atkPedGenerator.StopAll();

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/ken_b/kenb02peds.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kenb02 {

// An entry of the attack tables: where it is made and its facing.
struct sAttackEntry {
    sFixedVector point;
    int32_t heading;
};

class cSimpleCarBase : public cScriptProcess<cSimpleCarBase, 10> {
public:
    cSimpleCarBase() = default;
    cSimpleCarBase(const cSimpleCarBase&) = delete;
    cSimpleCarBase& operator=(const cSimpleCarBase&) = delete;

    bool DriverAlive() const;
    bool GunnerAlive() const;
    // The crew's tasks stopped and the car roaming, unless the player
    // drives it.
    void LetCarWander();
    // Crew and car given back to the world.
    void Release();
    bool IsFree() const { return free != 0; }

    cSimplePed gunner;
    cSimplePed driver;
    Vehicle car;
    Marker blip;
    uint8_t free = 1;
    uint8_t bailing = 0;
};

class cAttackCar : public cScriptProcessDerived<cAttackCar, cSimpleCarBase> {
public:
    enum eKind : int32_t { kChaser = 0, kRocketCar = 1, kParked = 2, kLateChaser = 3 };
    static constexpr int32_t kCreateRange = 70 * kFixedOne;
    static constexpr int32_t kRetireRange = 90 * kFixedOne;
    static constexpr int32_t kCloseRange = 12 * kFixedOne;
    static constexpr int32_t kOpenRange = 24 * kFixedOne;
    static constexpr int32_t kRetryFrames = 5;
    static constexpr int32_t kBailFrames = 5;
    static constexpr int32_t kExplodeFrames = 60;
    static constexpr int32_t kRocketWeapon = 17;
    static constexpr int32_t kCloseWeapon = 14;
    static constexpr int32_t kGunWeapon = 8;

    cAttackCar() = default;
    cAttackCar(const cAttackCar&) = delete;
    cAttackCar& operator=(const cAttackCar&) = delete;

    // Given an entry: made once the player is near it.
    void Setup(const ModelRequest& source, const sFixedVector& point, int32_t degrees, int32_t carKind);
    bool CreateCarAndCrew();
    void OnEnterState() override;
    // Retired: the car roams and its crew are let go.
    void Cleanup();

    // --- states and events ---
    void Event_CreateCar();
    void State_AutoCreate();
    void State_Attack();
    void State_GunnerSetRocket();
    void State_GunnerSetMP5();
    void State_Bail();
    void State_PreExplode();
    void Event_Bail();
    void Event_PreExplode();
    void Event_Explode();
    void Event_GunnerSetRocket();
    void Event_GunnerSetMP5();

    sFixedVector spawnPoint{};
    int32_t heading = 0;
    int32_t kind = kChaser;
    uint8_t mountedGunner = 0;
    ModelRequest model;

private:
    // The attack states need the car; they retire it when it is gone.
    bool ArmRetire();
    void RearmGunner(int32_t weapon, const Entity& target) const;
    void SetupCrewForKind(const SimpleMover& target);
};

class cAtkCarGenerator : public cScriptProcess<cAtkCarGenerator, 10> {
public:
    static constexpr int32_t kPeriod = 5;
    // The share below which a drawn car is a rocket car.
    static constexpr int32_t kRocketShare = 30;

    cAtkCarGenerator() = default;
    cAtkCarGenerator(const cAtkCarGenerator&) = delete;
    cAtkCarGenerator& operator=(const cAtkCarGenerator&) = delete;

    void Start();
    void StopAll();
    // The kind of entry index and the model request it is made of; draw is
    // the RandomInt (0, 100) its choice takes, atStart for the first four.
    static int32_t SelectKind(int32_t index, int32_t draw, bool atStart, int32_t& modelIndex);
    static bool DrawsKind(int32_t index);
    static const std::array<sAttackEntry, 9>& Table();

    // --- states ---
    void Update();

    std::array<cAttackCar, 4> cars;
    int32_t handedOut = 0;
    // The second and the third are used.
    std::array<ModelRequest, 3> models;

private:
    void HandOut(cAttackCar& car, bool atStart);
};

class cAttackPed : public cScriptProcessDerived<cAttackPed, cSimplePedBase> {
public:
    enum eKind : int32_t { kRifleman = 0, kRocketman = 1 };
    static constexpr int32_t kCreateRange = 60 * kFixedOne;
    static constexpr int32_t kRetryFrames = 5;

    cAttackPed() = default;
    cAttackPed(const cAttackPed&) = delete;
    cAttackPed& operator=(const cAttackPed&) = delete;

    void Setup(const sFixedVector& point, int32_t degrees, int32_t pedKind);
    void OnEnterState() override;
    void Cleanup();

    // --- states and events ---
    void Event_CreatePed();
    void State_AutoCreate();
    void State_Attack();

    sFixedVector spawnPoint{};
    int32_t heading = 0;
    int32_t kind = kRifleman;
    cScnChecker checker;
};

class cAtkPedGenerator : public cScriptProcess<cAtkPedGenerator, 10> {
public:
    static constexpr int32_t kPeriod = 2;

    cAtkPedGenerator() = default;
    cAtkPedGenerator(const cAtkPedGenerator&) = delete;
    cAtkPedGenerator& operator=(const cAtkPedGenerator&) = delete;

    void Start();
    void StopAll();
    static int32_t KindOf(int32_t index);
    static const std::array<sAttackEntry, 31>& Table();

    // --- states ---
    void Update();

    std::array<cAttackPed, 4> gunmen;
    int32_t handedOut = 0;

private:
    void HandOut(cAttackPed& gunman);
};

}  // namespace kenb02
