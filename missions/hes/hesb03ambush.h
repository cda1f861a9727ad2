#pragma once
// HES_B03's ambush where the agents' route ends: six gunmen in cover about
// the point, two parked cars as more cover, and the cover manager that
// runs the fight. A car set alight takes two of the four cover points
// about the cars with it.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesb03team.h"
#include "script/library/CoverManager.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb03 {

inline constexpr sFixedVector kAmbushCentre = At(-2016.26, 748.16, 0.00);

class cAmbush : public cScriptProcess<cAmbush, 10u> {
public:
    static constexpr int32_t kGunmanCount = 6;
    static constexpr int32_t kLeaveRange = 80;

    cAmbush() = default;
    cAmbush(const cAmbush&) = delete;
    cAmbush& operator=(const cAmbush&) = delete;

    // Builds it all once; nothing while it stands.
    void Create(const ModelRequest& request);
    // Gunmen alive (the agents not counted).
    int32_t CountSurvivors() const;
    // --- events and states ---
    void Event_RemoveCoverNodeA();
    void Event_RemoveCoverNodeB();
    void State_AutoCleanup();
    void Cleanup();

    std::array<cSimplePed, kGunmanCount> gunmen;
    Vehicle carA;
    Vehicle carB;
    cCoverManager cover;
    uint8_t created = 0;

private:
    void CreateGunman(cSimplePed& gunman, const sFixedVector& position);
    void CreateCar(Vehicle& car, const ModelRequest& request, const sFixedVector& position, int32_t heading);
};

}  // namespace hesb03
