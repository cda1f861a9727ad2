#pragma once
// KEN_A09's gunmen and the road-block gunmen of the chase. Each wraps a
// general mission fighter, which does the shooting; a gunman decides where
// it goes before it fights (driving up, riding along, walking to cover or
// along a foot path), whom it attacks (the defended car it was sent at, or
// the player), and reports its death to the main process while it is
// active. A road-block gunman only fights the player.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CoverManager.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena09 {

inline constexpr int32_t kGunmanModel = 8;
// A draw of RandomInt (0, 101) above this sends a gunman at its car.
inline constexpr int32_t kPlayerDrawsBelow = 40;
inline constexpr sFixedVector kFleePoint1{-450560, 962560, 0};
inline constexpr sFixedVector kFleePoint2{-450560, 993280, 0};

// Whom a gunman's draw sends it at: true for its target car.
constexpr bool DrawPicksCar(int32_t draw) { return draw >= kPlayerDrawsBelow; }

class cGoon : public cScriptProcess<cGoon, 10> {
public:
    enum eMode : int32_t { kDriver = 0, kPassenger = 1, kCoverPath = 2, kFootPath = 3 };
    static constexpr int32_t kStopFrames = 210;
    static constexpr int32_t kGetOutFrames = 450;
    static constexpr std::array<int32_t, 2> kCoverFrames{30, 60};

    cGoon() = default;
    cGoon(const cGoon&) = delete;
    cGoon& operator=(const cGoon&) = delete;

    // False when the fighter could not be made.
    bool Create();
    void Start();
    void CreateCar();
    static void BoardPassenger(const cGoon& driver, const cGoon& passenger, int32_t seat);
    void ShowBlip();
    void RecolourBlip();
    void CleanUp();
    void OnEnterState() override;

    // --- states ---
    void AttackInCar();
    void EnteredCarPath1();
    void SetCarOnPath2();
    void EnteredCarPath2();
    void CarHandbrake();
    void CarHandbraked();
    void StopCar();
    void ExitAndAttack();
    void GoToAttackPosition();
    void AtAttackPosition();
    void GetOutTimer();
    void SetupGetOut();
    void GetOut();
    void SetupPassengerAttackTarget();
    void DelayGoToCoverPath1();
    void GoToCoverPath1DelayFinished();
    void GoToCoverPath1();
    void SetupGoToCoverPath2();
    void GoToCoverPath2();
    void SetupUseCover();
    void UseCover();
    void LostCover();
    void DelayGoToFootPath1();
    void GoToFootPath1DelayFinished();
    void GoToFootPath1();
    void SetupGoToFootPath2();
    void GoToFootPath2();
    void OnFootAttack();
    void AttackTarget();
    void GoonDead();
    void CallGoonDead();
    void SetupTargetDead();
    void TargetDead();
    void GoToFleePath1();
    void SetupGoToFleePath2();
    void GoToFleePath2();
    void ReadyToFlee();
    void Flee();
    void Cleared();

    cSuperAIPed fighter;
    sFixedVector spawn{};
    int32_t heading = 0;
    uint8_t showBlip = 0;
    int32_t weapon = 0;
    int32_t accuracyAngle = 0;
    int32_t param867 = 0;
    int32_t param854 = 0;
    Vehicle target;
    int32_t damageMultiplier = 0;
    Collective* gang = nullptr;
    uint8_t freeze = 0;
    cHeldCallbackHandle parentCallback{*this};
    Vehicle car;
    ModelRequest carModel;
    sFixedVector carSpawn{};
    int32_t carHeading = 0;
    int32_t carHealth = 0;
    int32_t carParam2466 = 0;
    uint8_t shortDelay = 0;
    sFixedVector carPath1{};
    sFixedVector carPath2{};
    int32_t reverseValue = 0;
    sFixedVector coverPath1{};
    sFixedVector coverPath2{};
    sFixedVector coverPoint{};
    cCoverManager* coverManager = nullptr;
    uint8_t useCover = 0;
    sFixedVector footPath1{};
    sFixedVector footPath2{};
    uint8_t active = 0;
    int32_t mode = 0;

private:
    // The fighter goes for whom it now has as its target.
    void FighterAttacks(const SimpleMover& whom);
    // On foot towards the point; near it, then; hurt, at once at its target.
    void WalkTo(const sFixedVector& point, const sScriptFn<cGoon>& then);
    void ExitOrder() const;
    // Cover, or straight at the target, after leaving the car.
    void AfterExit();
};

class cBlockGoon : public cScriptProcess<cBlockGoon, 10> {
public:
    cBlockGoon() = default;
    cBlockGoon(const cBlockGoon&) = delete;
    cBlockGoon& operator=(const cBlockGoon&) = delete;

    bool Create();
    void AttackPlayer();
    void CreateCar();
    void CleanUp();

    cSuperAIPed fighter;
    sFixedVector spawn{};
    int32_t heading = 0;
    uint8_t showBlip = 0;
    int32_t weapon = 0;
    int32_t accuracyAngle = 0;
    Vehicle unused;
    Collective* gang = nullptr;
    uint8_t freeze = 0;
    Vehicle car;
    ModelRequest carModel;
    sFixedVector carSpawn{};
    int32_t carHeading = 0;
    int32_t carHealth = 0;
};

}  // namespace kena09
