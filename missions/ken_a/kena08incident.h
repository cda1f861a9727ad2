#pragma once
// KEN_A08's roadside incident: on the drive to the store, at whichever of
// two places the player reaches first, two cars with two bodies beside
// them and two pairs of armed men who start shooting at each other once
// the player can see the cars. Scenery with live men: it neither passes
// nor fails anything.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena08 {

class cMissionIncidentalEvent : public cScriptProcess<cMissionIncidentalEvent, 10> {
public:
    static constexpr int32_t kSites = 2;
    static constexpr int32_t kMen = 6;
    static constexpr int32_t kTriggerRadius = 286720;
    static constexpr int32_t kCarHealth = 100;
    static constexpr int32_t kShotCarHealth = 10;
    static constexpr int32_t kFrontManHealth = 50;
    static constexpr std::array<sFixedVector, kSites> kSitePoints{{{-129392, 100925, 0}, {446914, 336117, 0}}};

    // Where each man stands: beside which car (1 or 2), the offset from
    // it, facing where, his ped model and weapon.
    struct sMan {
        int32_t model;
        int32_t car;
        sFixedVector offset;
        int32_t heading;
        int32_t weapon;
    };
    static constexpr std::array<sMan, kMen> kLayout{{
        {10, 1, {4096, 16384, 0}, 0, 5},
        {10, 1, {24576, -8192, 0}, 0, 5},
        {8, 2, {16384, 12288, 0}, 180, 8},
        {8, 2, {28672, 4096, 0}, 180, 8},
        {10, 1, {-24576, 16384, 0}, 45, 8},
        {10, 1, {16384, 20480, 0}, -45, 8},
    }};
    static constexpr sFixedVector kCar1Offset{4096, -20480, 0};
    static constexpr int32_t kCar1Heading = 100;
    static constexpr sFixedVector kCar2Offset{-8192, 20480, 0};
    static constexpr int32_t kCar2Heading = 260;
    // The men of each side are foes of the other side's ped model.
    static constexpr int32_t kFrontPairFoe = 8;
    static constexpr int32_t kBackPairFoe = 10;

    cMissionIncidentalEvent() = default;
    cMissionIncidentalEvent(const cMissionIncidentalEvent&) = delete;
    cMissionIncidentalEvent& operator=(const cMissionIncidentalEvent&) = delete;

    // Arms both sites. The requests stay the main process's; they must
    // outlive the scene's building.
    void Start(const ModelRequest& car1Request, const ModelRequest& car2Request);

    // --- states ---
    void StartIncidentalEventAt0();
    void StartIncidentalEventAt1();
    void StartIncidentalEvent();
    void SetStateToStartShooting();
    void StartShooting();
    void Ped0IsDead();
    void Ped1IsDead();
    void Cleanup();

    int32_t site = 0;
    Area triggerArea0;
    Area triggerArea1;
    std::array<Ped, kMen> peds;
    Vehicle car1;
    Vehicle car2;
    const ModelRequest* car1Model = nullptr;
    const ModelRequest* car2Model = nullptr;
    uint8_t active = 0;

private:
    void BuildScene(const sFixedVector& site);
};

}  // namespace kena08
