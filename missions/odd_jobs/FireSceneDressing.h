#pragma once
// The dressing of a fire-fighter scene and the help of its emergencies:
// - cSceneSetting holds up to five smoke plumes and five parked vehicles
//   and the scene's area, in which the path nodes may be switched off; it
//   deletes them or gives them to the world when the scene ends;
// - cFireHelp shows the one help text of an emergency some seconds after
//   the player arrived, once nothing else holds the help line.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

class ModelRequest;

namespace firefigher {

inline constexpr int32_t kSceneSmokes = 5;
inline constexpr int32_t kSceneVehicles = 5;
// Of the global table.
inline constexpr uint16_t kTextFireHelp = 353;
inline constexpr int32_t kHelpDelayFrames = 240;
inline constexpr int32_t kHelpFrames = 300;

// The health a parked vehicle's damage state gives it; -1 for state 0 (and
// any other), which leaves the health as created.
int32_t SceneVehicleHealth(int32_t damage);

class cSceneSetting : public cScriptProcess<cSceneSetting, 10> {
public:
    cSceneSetting() = default;
    cSceneSetting(const cSceneSetting&) = delete;
    cSceneSetting& operator=(const cSceneSetting&) = delete;
    ~cSceneSetting() override = default;

    // A vehicle of the model (useModel) or a random car of the zone, parked
    // and locked; nothing once five are held.
    void AddSceneVehicle(const sFixedVector& at, int32_t heading, int32_t damage, const ModelRequest& model,
                         bool useModel);
    // A plume of smoke; nothing once five are held.
    void AddSceneSmoke(const sFixedVector& at);
    // The scene's area; with nodesOff its path nodes are switched off.
    void SetSceneArea(const sFixedVector& centre, const sFixedVector& halfSizes, bool nodesOff);
    // Deletes what it holds or gives it to the world, switches the area's
    // nodes and spawning back on and empties the counts.
    void Clear(bool deleteThem);

    std::array<Entity, kSceneSmokes> smoke;
    std::array<Entity, kSceneVehicles> vehicles;
    int32_t loopIndex = 0;
    int32_t smokeCount = 0;
    int32_t vehicleCount = 0;
    Area area;
};

class cFireHelp : public cScriptProcess<cFireHelp, 10> {
public:
    cFireHelp() = default;
    cFireHelp(const cFireHelp&) = delete;
    cFireHelp& operator=(const cFireHelp&) = delete;
    ~cFireHelp() override = default;

    // The player arrived: the help shows 240 frames later, unless it is
    // scheduled already.
    void Schedule();
    // The emergency ended: no help is pending, the flags are clear.
    void Stop();

    // --- states ---
    void DisplayHelp();

    uint8_t scheduled = 0;
    uint8_t shown = 0;
    // Set while the player is out of the truck: the help waits.
    uint8_t paused = 0;
};

}  // namespace firefigher
