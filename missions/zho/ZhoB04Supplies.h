#pragma once
// ZHO_B04's building supplies and the ammunition that burns them. The
// manager places eighteen stacks on the construction site, turns repeated
// damage and nearby blasts into fire, burns each stack down to a wreck,
// counts the wrecks on the HUD and tells the enemies how far the player
// has got. The ammunition checker lays one pickup on the site whenever the
// player has nothing left to set a stack alight with.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"

struct sExplosionReport;

namespace zhob04 {

struct sStack {
    sFixedVector position;
    int32_t heading;
};

inline constexpr int32_t kStackCount = 18;
inline constexpr std::array<sStack, kStackCount> kStacks{{
    {{-4394475, -6665953, 0}, -20}, {{-4392796, -6729687, 0}, -10}, {{-4736163, -7142850, 0}, 265},
    {{-4374896, -6787072, 0}, 170}, {{-4855316, -6718545, 0}, 20},  {{-4690411, -7123476, 0}, 0},
    {{-4757790, -6851747, 0}, 150}, {{-4789452, -6843678, 0}, 15},  {{-4487823, -6950051, 0}, -15},
    {{-4564172, -6877306, 0}, 70},  {{-4484546, -7105822, 0}, -40}, {{-4685127, -6980280, 0}, 4},
    {{-4588748, -6929203, 0}, -100}, {{-4488724, -7044300, 0}, 195}, {{-4605296, -7081246, 0}, 60},
    {{-4660101, -7049338, 0}, -13}, {{-4505927, -7185162, 0}, -30}, {{-4574412, -7161159, 0}, 5},
}};
inline constexpr sFixedVector kAmmoPoint{-4633026, -6816194, 0};

// What the manager asks of the enemies as the wrecks add up.
class iSuppliesEnemies {
public:
    virtual void StartCars(const ModelRequest& carModel) = 0;
    virtual void RaiseCarLimit() = 0;
    virtual void StopCars() = 0;
    virtual void StartExtras() = 0;
    virtual void StopExtras() = 0;
    virtual void Shutdown() = 0;

protected:
    ~iSuppliesEnemies() = default;
};

class cMissionBuildingSuppliesManager : public cScriptProcess<cMissionBuildingSuppliesManager, 10u> {
public:
    static constexpr int32_t kStackClass = 144;
    static constexpr int32_t kWreckClass = 145;
    static constexpr int32_t kFullHealth = 127;
    // A hit that brings a stack to this or below counts and is healed.
    static constexpr int32_t kHitHealth = 90;
    static constexpr int32_t kHitsToBurn = 20;
    static constexpr int32_t kBlastRadius = 24576;
    static constexpr int32_t kCounterY = 180;
    static constexpr int32_t kCounterText = 1338;

    cMissionBuildingSuppliesManager() = default;
    cMissionBuildingSuppliesManager(const cMissionBuildingSuppliesManager&) = delete;
    cMissionBuildingSuppliesManager& operator=(const cMissionBuildingSuppliesManager&) = delete;

    std::array<DynamicProp, kStackCount> stacks{};
    std::array<uint8_t, kStackCount> present{};
    std::array<uint8_t, kStackCount> burning{};
    std::array<Marker, kStackCount> blips{};
    std::array<int32_t, kStackCount> burnCounters{};
    Area blastArea;
    cHeldCallbackHandle completion{*this};
    int32_t destroyed = 0;
    int32_t total = kStackCount;
    HudCounter counter;
    iSuppliesEnemies* enemies = nullptr;
    ModelRequest carModel;
    std::array<Fire, kStackCount> fires{};
    uint8_t active = 0;

    void PlaceSupplies();
    void Start(const ModelRequest& model);
    void Shutdown();

    void OnExplosion(const sExplosionReport& explosion) override;

    // --- states ---
    void DoChecking();

private:
    void SetBurning(int32_t i);
    void Progress();
    void Destroy(int32_t i);
    void Release(int32_t i);
    void BurnOut(int32_t i);
};

class cMissionAmmoChecker : public cScriptProcess<cMissionAmmoChecker, 10u> {
public:
    static constexpr int32_t kPollFrames = 15;
    static constexpr int32_t kPickupType = 21;
    static constexpr int32_t kText = 1345;

    cMissionAmmoChecker() = default;
    cMissionAmmoChecker(const cMissionAmmoChecker&) = delete;
    cMissionAmmoChecker& operator=(const cMissionAmmoChecker&) = delete;

    Pickup pickup;
    Marker blip;
    // A collected pickup is let go of only after its own collection event
    // is over: on the next poll, the next collection or the shutdown.
    Pickup spent;

    void Shutdown();

    // --- states and callbacks ---
    void CheckAmmo();
    void RecheckAmmo();
    void PickupCollected();
};

// Whether the player holds a weapon that sets the stacks alight.
bool PlayerCanBurn();

}  // namespace zhob04
