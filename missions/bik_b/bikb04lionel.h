#pragma once
// Lionel on his bike in BIK_B04's first leg: made at the meeting point,
// riding a fixed route to the docks faster while the player keeps close,
// put back on the route under a fade when he gets stuck, and telling the
// main process once he has stopped at the docks. For the docks scene he
// and his bike give way to an empty bike parked there.

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb04base.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb04 {

struct sLionelPoint {
    sFixedVector point;
    int32_t heading;
};

inline constexpr std::array<sLionelPoint, 12> kLionelRoute{{
    {Point(296.22, 404.77, 0), 10},  {Point(312.80, 434.31, 0), 0},   {Point(312.58, 494.84, 0), 0},
    {Point(312.20, 564.35, 0), 0},   {Point(312.75, 627.34, 0), 60},  {Point(332.30, 637.33, 0), 0},
    {Point(332.50, 701.89, 0), 270}, {Point(284.87, 712.12, 0), 270}, {Point(192.90, 712.48, 0), 0},
    {Point(193.22, 743.86, 0), 340}, {Point(174.50, 791.64, 0), 0},   {Point(165.76, 833.45, 0), 350},
}};
inline constexpr sFixedVector kLionelStart = Point(244.29, 383.92, 0.00);
inline constexpr int32_t kLionelStartHeading = 90;
inline constexpr sFixedVector kLionelMeeting = Point(284.79, 385.08, 0.00);
inline constexpr sFixedVector kLionelParked = Point(165.76, 833.45, 0.00);
inline constexpr int32_t kLionelParkedHeading = 350;

class cMissionLionelOnBike : public cScriptProcess<cMissionLionelOnBike, 10> {
public:
    static constexpr int32_t kType = 6;
    static constexpr int32_t kVariant = 7;
    static constexpr int32_t kBikeColour = 3;
    static constexpr int32_t kSlowSpeed = 25;
    static constexpr int32_t kFastSpeed = 40;
    static constexpr int32_t kCloseRange = 30 * kFixedOne;
    static constexpr int32_t kSpeedCheckFrames = 10;
    static constexpr int32_t kRouteRadius = 10 * kFixedOne;
    static constexpr int32_t kLastPoint = 11;

    void Create(const ModelRequest& request);
    void AddBlip();
    void RemoveBlip() { blip.Clear(); }
    void ParkAtDocks();

    // --- states ---
    void FollowRoute();
    void UpdateRoute();
    void SetLionelSpeed();
    void BikeStuck();
    void RespotBike();
    void SetStateToBikeStuck();
    void SetStateToRespotBike();

    Ped lionel;
    Vehicle bike;
    Marker blip;
    int32_t routeIndex = 0;
    Area routeCircle;
    cHeldCallbackHandle arrival{*this};
    ModelRequest model;

private:
    void CreateBike(const sFixedVector& at, int32_t heading, int32_t upright);
};

}  // namespace bikb04
