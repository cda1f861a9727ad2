#pragma once
// HES_A04's fighters: the gang's attackers and Vedezo's defenders at the
// toll booth, the parked cars of the ambush and of the leader's yard, the
// cop and the gang member who hunts him, and, after the battle, the gang
// leader who fights from cover, the non-solid runner he keeps firing at and
// Vedezo. Each is embedded in the main process, which sets it up, reads its
// handles and drives its groups; a fighter tells the main process of its
// death only by letting its ped handle go.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesa04 {

// World units to the fixed-point value, rounded to the nearest raw unit.
constexpr int32_t Units(double units) { return static_cast<int32_t>(units * kFixedOne + (units < 0 ? -0.5 : 0.5)); }
constexpr sFixedVector Point(double x, double y) { return {Units(x), Units(y), 0}; }

inline constexpr int32_t kArriveRadius = 3 * kFixedOne;
inline constexpr int32_t kFleeRadius = 10 * kFixedOne;
inline constexpr int32_t kSmallBlipScale = Units(0.6);
inline constexpr int32_t kBlipColour = 9;
inline constexpr int32_t kEntityBlipKind = 4;
// Only the player may hurt it; anyone may.
inline constexpr int32_t kHurtByPlayerOnly = 1;
inline constexpr int32_t kHurtByAnyone = 0;

inline constexpr std::array<sFixedVector, 4> kTollBoothPoints{Point(326.46, 815.93), Point(326.62, 834.26),
                                                              Point(328.70, 838.48), Point(324.55, 838.56)};
inline constexpr std::array<sFixedVector, 4> kFleePoints{Point(330.43, 943.46), Point(328.76, 1035.41),
                                                         Point(330.52, 1145.89), Point(330.88, 1306.92)};

// One of the eight gang members of the ambush.
class cAttacker : public cScriptProcess<cAttacker, 10u> {
public:
    static constexpr int32_t kPedType = 12;

    cAttacker() = default;
    cAttacker(const cAttacker&) = delete;
    cAttacker& operator=(const cAttacker&) = delete;

    Area ownArea;
    Marker blip;
    Ped ped;

    void SetUp(const sFixedVector& point, int32_t heading, int32_t weapon, const Area& area);
    void Blip();
    void OnEnterState() override;

    // --- states and callbacks ---
    void WaitingForPlayer();
    // Falling into water or leaving the defence area kills him too.
    void WhenAttackerDead();
};

// One of Vedezo's five men.
class cDefender : public cScriptProcess<cDefender, 10u> {
public:
    static constexpr int32_t kPedType = 1;
    static constexpr uint32_t kFleeFlags = 0x20c00000u;

    cDefender() = default;
    cDefender(const cDefender&) = delete;
    cDefender& operator=(const cDefender&) = delete;

    Area defenceArea;
    uint8_t leaveAreaWatch = 0;
    int32_t runStep = 0;
    int32_t index = 0;
    Marker blip;
    Ped ped;

    void SetUp(const sFixedVector& point, int32_t heading, int32_t weapon, const Area& area, int32_t row);
    void Blip();
    void OnEnterState() override;
    // The toll-booth point of the run step, and the one the defender ends
    // his walk at: the table holds four, so the fifth man shares the last.
    static const sFixedVector& TollBoothPoint(int32_t row);

    // --- states and callbacks ---
    void WaitForPlayer();
    void WhenDefenderDead();
    void WhenDefenderLeavesArea();
    void StartRunThroughTollbooth();
    void RunThroughTollbooth();
    void GotToTollBooth();
    void GoToFinalPoint();
    void SetStateGotToFinalPoint();
    void GotToFinalPoint();
    void GetToFleeTarget();
    void CheckFleeProgress();
    void IncrementFleeCounter();

private:
    const sFixedVector& FinalPoint() const { return TollBoothPoint(index); }
};

// A parked car of the ambush scene.
class cAmbushCar : public cScriptProcess<cAmbushCar, 10u> {
public:
    static constexpr int32_t kCount = 9;
    static constexpr int32_t kSturdyHealth = 80;

    cAmbushCar() = default;
    cAmbushCar(const cAmbushCar&) = delete;
    cAmbushCar& operator=(const cAmbushCar&) = delete;

    uint8_t sturdy = 0;
    uint8_t siren = 0;
    uint8_t colour3 = 0;
    uint8_t colour21 = 0;
    int32_t index = 0;
    Vehicle vehicle;
    ModelRequest model;

    void SetUp(const ModelRequest& request, int32_t row, bool isSturdy, bool hasSiren, bool isColour3,
               bool isColour21);
    // Given back to the world, unlocked and with its damage as any car's.
    void Release();
    void OnEnterState() override;

    // --- states and callbacks ---
    void NoState();
    // A wreck in view stays until it leaves the screen.
    void AmbushCarDead();
    void ReleaseWhenOffScreen();
};

// A parked car of the leader's yard, behind which the last fight runs.
class cCoverCar : public cScriptProcess<cCoverCar, 10u> {
public:
    static constexpr int32_t kCount = 5;

    cCoverCar() = default;
    cCoverCar(const cCoverCar&) = delete;
    cCoverCar& operator=(const cCoverCar&) = delete;

    uint8_t halfDamage = 0;
    int32_t heading = 0;
    Vehicle vehicle;
    sFixedVector point{};

    void SetUp(const sFixedVector& at, int32_t degrees, const ModelRequest& request, bool half);
    void Release();
};

// The police officer beside the ambush, hunted by the cop killer.
class cCop : public cScriptProcess<cCop, 10u> {
public:
    static constexpr int32_t kPedType = 10;

    cCop() = default;
    cCop(const cCop&) = delete;
    cCop& operator=(const cCop&) = delete;

    int32_t heading = 0;
    Ped ped;
    Ped target;
    sFixedVector point{};

    void SetUp(const sFixedVector& at, int32_t degrees);
    void OnEnterState() override;

    // --- states and callbacks ---
    void NoState();
    void WaitForPlayer();
    void SetStateSetCopVunerable();
    void SetCopVunerable();
    void CopDead();
};

// The gang member who opens fire on the cop and, once the cop is dead, on
// the player; one of the fighters the rescue needs dead.
class cCopKiller : public cScriptProcess<cCopKiller, 10u> {
public:
    static constexpr int32_t kPedType = 12;

    cCopKiller() = default;
    cCopKiller(const cCopKiller&) = delete;
    cCopKiller& operator=(const cCopKiller&) = delete;

    int32_t heading = 0;
    Marker blip;
    Ped target;
    Ped ped;
    sFixedVector point{};

    void SetUp(const sFixedVector& at, int32_t degrees);
    void Start();
    // Killed when alive and let go, with his copy of the cop.
    void Release();
    void OnEnterState() override;

    // --- states and callbacks ---
    void NoState();
    void StartShooting();
    void WaitToKillCop();
    void AttackPlayer();
    void WhenCopKillerDead();
};

// The runner the leader keeps firing at: not solid, shuttling between two
// points in front of the yard.
class cGhost : public cScriptProcess<cGhost, 10u> {
public:
    static constexpr int32_t kPedType = 1;
    static constexpr sFixedVector kStart = Point(308.74, 842.42);
    static constexpr sFixedVector kPointZero = Point(255.66, 868.03);
    static constexpr sFixedVector kPointOne = Point(255.42, 842.80);

    cGhost() = default;
    cGhost(const cGhost&) = delete;
    cGhost& operator=(const cGhost&) = delete;

    Ped ped;

    void SetUp();

    // --- states ---
    void RunToPointOne();
    void RunToPointZero();
};

// Vedezo's body at the far end of the yard; his life is the leader's
// double.
class cVedezo : public cScriptProcess<cVedezo, 10u> {
public:
    static constexpr int32_t kPedType = 6;
    static constexpr int32_t kVariant = 4;
    static constexpr sFixedVector kPoint = Point(226.67, 856.46);

    cVedezo() = default;
    cVedezo(const cVedezo&) = delete;
    cVedezo& operator=(const cVedezo&) = delete;

    Ped body;
    Marker blip;

    void SetUp();
    void Blip();
    void SmallBlip();

    // --- states ---
    void Waiting();
};

// The gang leader: attack point, two covers, grenades and strafing, firing
// at the ghost, and at the player only while he is close.
class cLeader : public cScriptProcess<cLeader, 10u> {
public:
    static constexpr int32_t kPedType = 12;
    static constexpr int32_t kDoubleType = 1;
    static constexpr sFixedVector kCloseCentre = Point(234.82, 855.25);
    static constexpr sFixedVector kCloseHalf = Point(10.56, 13.97);
    static constexpr sFixedVector kYardCentre = Point(265.41, 854.35);
    static constexpr sFixedVector kYardHalf = Point(4.01, 5.66);
    static constexpr sFixedVector kAttackPoint = Point(241.84, 854.90);
    static constexpr int32_t kStartHeading = 90;
    static constexpr std::array<sFixedVector, 2> kCoverPoints{Point(240.67, 866.41), Point(240.16, 843.60)};
    static constexpr std::array<int32_t, 2> kCoverHeadings{135, 45};
    static constexpr uint32_t kFireAtGhost = 0x10c00000u;
    static constexpr uint32_t kFireAtPlayer = 0x3000000u;
    static constexpr uint32_t kMoveFacing = 0x3040000u;
    static constexpr uint32_t kMoveRunning = 0x3000000u;
    static constexpr int32_t kCoverTimeout = 150;

    cLeader() = default;
    cLeader(const cLeader&) = delete;
    cLeader& operator=(const cLeader&) = delete;

    Area closeArea;
    Area yardArea;
    int32_t coverIndex = 0;
    int32_t wait = 0;
    Ped leader;
    Ped vedezoDouble;
    Ped ghost;
    Marker blip;

    void SetUp(const Ped& ghostPed);
    void Blip();
    void CleanUp();
    void OnEnterState() override;

    // --- states and callbacks ---
    void NoState();
    void GiveAttackOrder();
    void SetStateGiveAttackOrder();
    void AttackPlayerForABit();
    void SetStateAttackPlayerForABit();
    void StopAttackingPlayer();
    void GetIntoCover();
    void SetStateGotToCover();
    void GotToCover();
    void SetStateGetToAttackPoint();
    void GetToAttackPoint();
    void SetStateThrowGrenade();
    void ThrowGrenade();
    void SetStateStrafeAcrossCover();
    void StrafeAcrossCover();
    void PlayerClose();
    void WaitForPlayerToRetreat();
    void LeaderLeftArea();
    void LeaderDead();

private:
    // He always makes for the cover point farther from him.
    void ChooseCover();
    const sFixedVector& CoverPoint() const { return kCoverPoints[static_cast<size_t>(coverIndex)]; }
};

}  // namespace hesa04
