#pragma once
// Three set-ups of the environment module that fill a place with people
// at something: eight paparazzi photographing one spot, up to four people
// shooting bottles on a range and up to nine golfers swinging. The people
// are let go (never deleted) when the player leaves; the range's bottles
// are deleted.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/ambient/CommonScriptProcess.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

inline constexpr int32_t kStreetPedType = 1;

class cFootPap : public cScriptProcess<cFootPap, 10> {
public:
    cFootPap() = default;
    cFootPap(const cFootPap&) = delete;
    cFootPap& operator=(const cFootPap&) = delete;

    void Place(const sFixedVector& position, const sFixedVector& facing);
    void Remove();

    // --- states ---
    // A photograph, and the next in 10 to 14 frames.
    void TakePhotos();
    void CleanUp();

    Ped ped;
    sFixedVector target{};

protected:
    // A living paparazzo's death is watched in every state.
    void OnEnterState() override;
};

class cZHO_B02_PAPS final : public cScriptProcessDerived<cZHO_B02_PAPS, cCommonScriptProcess> {
public:
    static constexpr sFixedVector kFacing{-4442480, -3807723, 0};
    static constexpr std::array<sFixedVector, 8> kPlaces{{{-4387266, -3922739, 0},
                                                          {-4390256, -3871047, 0},
                                                          {-4390666, -3862691, 0},
                                                          {-4383375, -3866460, 0},
                                                          {-4445143, -3917496, 0},
                                                          {-4488642, -3923517, 0},
                                                          {-4419256, -3939450, 0},
                                                          {-4472832, -3929374, 0}}};

    void Setup() override;
    void Teardown() override;

    std::array<cFootPap, 8> paps;
};

class cShooter : public cScriptProcess<cShooter, 10> {
public:
    static constexpr int32_t kWeapon = 5;
    static constexpr int32_t kRounds = 9999;
    static constexpr int32_t kBottleClass = 5;
    static constexpr uint32_t kShootBottleFlags = 0x10c00000u;
    static constexpr uint32_t kAttackPlayerFlags = 0x63000000u;

    cShooter() = default;
    cShooter(const cShooter&) = delete;
    cShooter& operator=(const cShooter&) = delete;

    void Place(const sFixedVector& position, const sFixedVector& aim);
    void Remove();

    // --- states ---
    // Rests or shoots a fresh bottle, then again.
    void Attack();
    // Shot at: fights the player for good.
    void AttackedByPlayer();

    Ped ped;
    DynamicProp bottle;
    sFixedVector target{};

private:
    void WatchDamage();
};

class cSHOOT_RANGE final : public cScriptProcessDerived<cSHOOT_RANGE, cCommonScriptProcess> {
public:
    struct sLane {
        sFixedVector shooter;
        sFixedVector target;
    };
    static constexpr std::array<sLane, 4> kLanes{{
        {{4923596, -1490247, 0}, {4859944, -1487462, 0}},
        {{4923146, -1462886, 0}, {4857610, -1458790, 0}},
        {{4918312, -1405009, 0}, {4857200, -1413242, 0}},
        {{4919951, -1377361, 0}, {4857937, -1381212, 0}},
    }};

    void Setup() override;
    void Teardown() override;

    std::array<cShooter, 4> shooters;
};

class cGolfer : public cScriptProcess<cGolfer, 10> {
public:
    static constexpr int32_t kSwingA = 211;
    static constexpr int32_t kSwingB = 210;

    cGolfer() = default;
    cGolfer(const cGolfer&) = delete;
    cGolfer& operator=(const cGolfer&) = delete;

    void Place(const sFixedVector& position, int32_t heading);
    void Remove();

    // --- states ---
    // A swing, and the next in 60 to 69 frames.
    void HitABall();

    Ped ped;
};

class cGOLF_COURSE final : public cScriptProcessDerived<cGOLF_COURSE, cCommonScriptProcess> {
public:
    struct sTee {
        sFixedVector position;
        int32_t heading;
    };
    static constexpr std::array<sTee, 9> kTees{{
        {{-9250775, -2273157, 0}, 30},
        {{-9446359, -2333818, 0}, 40},
        {{-9092341, -2242805, 0}, 180},
        {{-9066946, -2361139, 0}, -50},
        {{-9288867, -2353684, 0}, 20},
        {{-9441402, -2238873, 0}, 110},
        {{-9278013, -2210529, 0}, 90},
        {{-9183600, -2370109, 0}, 30},
        {{-9389137, -2378055, 0}, 0},
    }};

    void Setup() override;
    void Teardown() override;

    std::array<cGolfer, 9> golfers;
};
