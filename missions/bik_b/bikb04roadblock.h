#pragma once
// BIK_B04's road block: two enemy vehicles drive up and park across the
// road with their crews, who get out and face the convoy; a barrel and four
// props close the road. In the fight both vehicles must go (the barrel's
// blast weakens them); the hints come every 260 frames until they do.

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb04base.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb04 {

struct sRoadBlockPlace {
    sFixedVector start;
    sFixedVector block;
    int32_t fightHeading;
};

inline constexpr std::array<sRoadBlockPlace, 2> kRoadBlockVehicles{{
    {Point(714.97, 269.70, 0), Point(714.53, 284.13, 0), 340},
    {Point(712.94, 255.37, 0), Point(712.51, 277.15, 0), 10},
}};
inline constexpr int32_t kRoadBlockStartHeading = 0;
inline constexpr sFixedVector kRoadBlockVans = Point(649.64, 280.05, 0);

struct sRoadBlockProp {
    int32_t propClass;
    sFixedVector at;
    int32_t heading;
};

// The four fixed props, then the barrel.
inline constexpr std::array<sRoadBlockProp, 5> kRoadBlockProps{{
    {13, Point(732.34, 286.79, 0), 45},
    {13, Point(732.06, 272.57, 0), -45},
    {13, Point(727.24, 269.36, 0), -30},
    {144, Point(734.09, 266.39, 0), 10},
    {93, Point(704.88, 277.17, 0), 0},
}};
inline constexpr size_t kBarrel = 4;

class cMissionRoadBlockVehicle : public cScriptProcess<cMissionRoadBlockVehicle, 10> {
public:
    static constexpr int32_t kCrewType = 5;
    static constexpr int32_t kCrewWeapon = 5;
    static constexpr int32_t kHealth = 191;
    static constexpr int32_t kWeakHealth = 30;
    static constexpr int32_t kDamageMultiplier = 200;
    static constexpr int32_t kCruiseSpeed = 20;
    static constexpr int32_t kBlockRadius = 2 * kFixedOne;
    static constexpr int32_t kSlowSpeed = 2 * kFixedOne;

    void Create(int32_t slot, const ModelRequest& request);
    void SetupForFight();

    // --- states ---
    void SetStateToStopCar();
    void StopCar();
    void WaitUntilCarIsSlowEnough();
    void ExitCar();
    void TurnPed0ToVans();
    void TurnPed1ToVans();
    void VehicleDead();
    void ReduceHealth();
    void Cleanup();

    Vehicle vehicle;
    Marker blip;
    Area area;
    Ped ped0;
    Ped ped1;
    int32_t index = 0;
};

// The road block's hints through the fight: 1327 to 1330, 260 frames
// apart, until the main process clears the process.
class cMissionRoadBlockText : public cScriptProcess<cMissionRoadBlockText, 10> {
public:
    static constexpr uint16_t kFirstText = 1327;
    static constexpr int32_t kTexts = 4;
    static constexpr int32_t kIntervalFrames = 260;
    static constexpr int32_t kTextFrames = 150;

    // --- states ---
    void DisplayText();
    void StartTextTimer();
    void StopTextTimer() {}

    int32_t count = 0;
};

}  // namespace bikb04
