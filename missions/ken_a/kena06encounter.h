#pragma once
// One street encounter of KEN_A06: a good guy pinned down by up to five
// gunmen behind props and parked cars, a trigger box that starts the fight,
// an optional pickup and, for the first four, the scene when the first good
// guy is won. The main process fills its data once, opens it by entering
// Activate and hears of the good guy joining, rejoining, being left behind
// and being lost through the owner handle it hands over on each of its own
// state changes.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/foundation/FixedMath.h"
#include "missions/ken_a/kena06dressing.h"
#include "missions/ken_a/kena06gunmen.h"
#include "missions/ken_a/kena06guy.h"
#include "missions/ken_a/kena06scenes.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace kena06 {

// Two opposite corners, in no particular order.
struct sTriggerBox {
    sFixedVector corner1{};
    sFixedVector corner2{};
};

// The box centred between the corners, its half sizes as magnitudes.
struct sBoxShape {
    sFixedVector centre{};
    sFixedVector halfSizes{};
};
sBoxShape BoxShapeOf(const sTriggerBox& box);

class cEncounter : public cScriptProcess<cEncounter, 16> {
public:
    static constexpr int32_t kMaxGunmen = 5;
    static constexpr int32_t kFullHealth = 350;
    static constexpr int32_t kTickDown = 10;
    static constexpr int32_t kTickFrames = 60;
    static constexpr int32_t kHighHealth = 254;
    static constexpr int32_t kHighDamage = 7;
    static constexpr int32_t kDamageDivisor = 35;
    static constexpr int32_t kCutsceneDelay = 45;
    static constexpr int32_t kBarY = 200;
    static constexpr int32_t kBarColour = 13;
    static constexpr int32_t kBarStyle = 12;
    static constexpr uint16_t kTextFirstWon = 1329;
    static constexpr uint16_t kTextRecruit = 1331;
    static constexpr uint16_t kTextBar = 1345;
    static constexpr uint16_t kTextSave = 1349;
    static constexpr int32_t kRouteColour = 9;

    cEncounter() = default;
    cEncounter(const cEncounter&) = delete;
    cEncounter& operator=(const cEncounter&) = delete;

    // Hits on the good guy cost this much once the fight starts with h left.
    static int32_t DamagePerHit(int32_t h);

    // Never opened and the player outside its box.
    bool IsAvailable() const;
    bool HasCutscene() const { return !scene.empty(); }
    // The fight is over: the scene's parts stay in the world, unwatched.
    void ReleaseScene();
    // The mission's end, or a lost good guy: everything let go.
    void CleanUp();

    void OnEnterState() override;

    // --- states and callbacks ---
    void Activate();
    void HealthTickDown();
    void Set_SaveGuy();
    void SaveGuy();
    void WhenShot();
    void BadGuyDead();
    void UpdateTargets();
    void GuyCanBeRecruited();
    void PlayCutscene();
    void CutsceneOver();
    void RecruitJoined();
    void RecruitReJoined();
    void RecruitLeft();
    void RecruitDead();
    void CarOnFire();
    void PropDamaged();
    void PropDestroyed();

    cMidtro midtro;
    cGoodGuy goodGuy;
    std::array<cBadGuy, kMaxGunmen> badGuys;
    cPropDressingManager props;
    cCarDressingManager cars;
    cRunRoute runRoute;
    cCoverRoute coverRoute;
    Area saveArea;
    cHeldCallbackHandle ownerHandle{*this};
    Collective gunmenGroup;
    HudBar healthBar;
    const sTriggerBox* triggerBox = nullptr;
    int32_t guyWeapon = 0;
    Pickup pickup;
    sFixedVector pickupPos{};
    int32_t badGuyCount = 0;
    int32_t deadBadGuys = 0;
    int32_t health = 0;
    int32_t damagePerHit = 0;
    uint8_t recruitTextShown = 0;
    uint8_t active = 0;
    uint8_t anyRecruited = 0;
    uint8_t recruited = 0;
    uint8_t lost = 0;
    uint8_t fightStarted = 0;
    uint8_t pickupIsType1 = 0;
    uint8_t hasPickup = 0;
    uint8_t used = 0;
    // The mid-mission scene: none when empty.
    std::string_view scene{};
    const sStaging* staging = nullptr;
    int32_t carHeading = 0;

private:
    int32_t Gunmen() const;
    // The bar left 0 or less: the good guy dies and is lost.
    void Kill();
    void CoverLost(int32_t group);
};

}  // namespace kena06
