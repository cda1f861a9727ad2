#pragma once
// JAO_C02's yard: the 37 goons streamed about the player twelve at a
// time, its 29 cover points, the five parked cars that serve as cover and
// remember their damage, and the two monitors that send armed men after a
// player leaving the yard by land or by sea until he comes back or the
// escape timer runs out.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoC02Common.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cCoverManager;

namespace jaoc02 {

inline constexpr uint16_t kLeavingText = 1338;
inline constexpr int32_t kParkedModelA = 0;
inline constexpr int32_t kParkedModelB = 2;
inline constexpr int32_t kBoatModel = 43;
inline constexpr int32_t kChaseCarModel = 83;

struct sYardGoon {
    int32_t kind;
    bool usesCover;
    sFixedVector position;
};

inline constexpr std::array<sYardGoon, 37> kYardGoons{{
    {0, true, At(-307.27, -821.34)},  {1, true, At(-316.23, -815.22)},  {1, true, At(-325.05, -801.96)},
    {1, false, At(-309.69, -797.45)}, {0, false, At(-303.24, -791.87)}, {1, true, At(-323.79, -782.91)},
    {1, true, At(-302.73, -774.47)},  {2, true, At(-286.57, -783.96)},  {1, true, At(-312.68, -754.36)},
    {0, false, At(-315.64, -769.28)}, {0, true, At(-324.5, -761.65)},   {1, true, At(-320.34, -747.9)},
    {1, true, At(-330.09, -741.94)},  {0, false, At(-316.56, -734.0)},  {1, true, At(-298.43, -729.07)},
    {2, false, At(-306.55, -714.13)}, {0, true, At(-317.26, -717.87)},  {1, false, At(-309.63, -709.83)},
    {0, true, At(-304.06, -696.83)},  {1, true, At(-326.84, -698.21)},  {1, true, At(-334.94, -707.31)},
    {1, true, At(-332.31, -683.86)},  {1, true, At(-349.02, -679.78)},  {1, false, At(-333.96, -667.75)},
    {0, false, At(-344.07, -694.11)}, {0, true, At(-349.15, -665.61)},  {1, true, At(-363.96, -685.67)},
    {1, true, At(-336.24, -655.43)},  {2, true, At(-338.15, -646.39)},  {1, true, At(-334.01, -640.46)},
    {2, false, At(-337.75, -628.33)}, {1, true, At(-319.55, -629.76)},  {2, true, At(-305.99, -624.43)},
    {2, false, At(-330.5, -620.07)},  {1, true, At(-335.02, -603.73)},  {1, true, At(-325.67, -599.32)},
    {1, true, At(-335.68, -595.78)},
}};

struct sYardCoverPoint {
    sFixedVector position;
    sFixedVector stepOut;
    int32_t heading;
    int32_t kind;
};

inline constexpr int32_t kCoverNear = Fx(5.0);
inline constexpr int32_t kCoverFar = Fx(25.0);

// Kind 2 are the parked cars' and the props' points, freed by their owners
// when the car is wrecked or the prop destroyed.
inline constexpr std::array<sYardCoverPoint, 29> kYardCoverPoints{{
    {At(-325.31, -800.98), At(-325.31, -798.6), 90, 2},   {At(-338.07, -655.37), At(-341.59, -657.66), 160, 2},
    {At(-329.79, -651.4), At(-332.42, -650.72), 180, 2},  {At(-300.97, -779.3), At(-304.37, -781.29), 160, 2},
    {At(-322.31, -752.52), At(-325.28, -754.28), 150, 2}, {At(-330.56, -743.28), At(-335.2, -743.16), 180, 2},
    {At(-336.25, -681.07), At(-331.22, -683.0), 180, 2},  {At(-302.3, -730.43), At(-305.32, -727.91), 220, 2},
    {At(-328.31, -792.86), At(-333.86, -791.86), 5, 1},   {At(-326.76, -784.45), At(-320.6, -784.7), 175, 1},
    {At(-327.74, -703.92), At(-323.49, -703.74), 170, 1}, {At(-331.47, -710.75), At(-331.44, -717.31), 90, 1},
    {At(-353.4, -671.34), At(-348.65, -671.48), 135, 1},  {At(-304.0, -821.2), At(-304.19, -817.26), 90, 1},
    {At(-278.25, -797.89), At(-284.44, -798.04), 180, 1}, {At(-309.51, -754.68), At(-313.63, -754.56), 180, 1},
    {At(-313.85, -741.02), At(-319.5, -741.22), 180, 1},  {At(-315.16, -718.96), At(-311.73, -718.96), 180, 1},
    {At(-302.26, -698.82), At(-305.39, -698.76), 180, 1}, {At(-326.46, -763.88), At(-321.3, -763.18), 180, 1},
    {At(-326.77, -601.74), At(-329.47, -601.49), 180, 1}, {At(-326.8, -632.91), At(-330.76, -632.98), 180, 1},
    {At(-302.6, -619.61), At(-302.9, -624.13), 230, 1},   {At(-359.99, -691.43), At(-359.91, -687.34), 90, 1},
    {At(-335.34, -611.16), At(-332.51, -611.3), 180, 1},  {At(-322.97, -803.35), At(-322.85, -805.44), 85, 2},
    {At(-318.84, -816.04), At(-318.52, -818.44), 85, 2},  {At(-333.91, -657.24), At(-331.18, -657.46), 180, 2},
    {At(-334.4, -651.13), At(-337.2, -651.63), 170, 2},
}};

// The yard's cover points in their order; false when the manager had no
// room for all of them.
bool AddYardCoverPoints(cCoverManager& cover);

class cGoonManager : public cScriptProcess<cGoonManager, 10u> {
public:
    static constexpr int32_t kGoons = 12;
    static constexpr int32_t kRecords = 37;
    static constexpr int32_t kUpdateFrames = 30;

    cGoonManager() = default;
    cGoonManager(const cGoonManager&) = delete;
    cGoonManager& operator=(const cGoonManager&) = delete;

    std::array<cAIGoon, kGoons> goons;
    std::array<sGoonRecord, kRecords> records{};
    uint8_t recordCount = 0;
    cCoverManager* coverManager = nullptr;
    int32_t nextFreeGoon = 0;
    int32_t liveGoons = 0;
    uint8_t cullEnabled = 0;
    uint8_t blipsShown = 0;
    cHeldCallbackHandle culledReport{*this};
    cHeldCallbackHandle allDeadReport{*this};

    // False once the table is full.
    bool AddRecord(int32_t kind, bool usesCover, const sFixedVector& position);
    // The 37 goons of the yard.
    void AddYardGoons();
    void SetBlips(bool shown);
    void SortByDistance();
    void SpawnNearest();
    // The first goon process that neither has a ped nor stands for a
    // record, -1 when every one does.
    int32_t FindFreeGoon() const;
    void UpdateRecords();

    void State_Activate();
    void State_Running();
    void Callback_Update();
    void State_DeActivate();

private:
    bool IsLinked(int32_t goon) const;
    void SortRange(int32_t first, int32_t last);
};

class cVehicleManager : public cScriptProcess<cVehicleManager, 10u> {
public:
    static constexpr int32_t kRecords = 20;
    static constexpr int32_t kVehicles = 8;
    static constexpr int32_t kOwnColour = 25;
    static constexpr int32_t kUpdateFrames = 29;
    static constexpr int32_t kReach = Fx(100.0);
    // At or below this health a parked car gives up its cover point.
    static constexpr int32_t kWreckedHealth = 74;
    static constexpr int32_t kNone = -kFixedOne;

    struct sCarRecord {
        int32_t kind = 0;
        int32_t colour = kOwnColour;
        sFixedVector position{};
        // All kNone for none.
        sFixedVector cover{kNone, kNone, kNone};
        int32_t heading = 0;
        int32_t distance = kNone;
        int32_t health = 255;
        int32_t vehicle = -1;
        bool HasCover() const { return !(cover.x == kNone && cover.y == kNone && cover.z == kNone); }
    };

    cVehicleManager() = default;
    cVehicleManager(const cVehicleManager&) = delete;
    cVehicleManager& operator=(const cVehicleManager&) = delete;

    std::array<sCarRecord, kRecords> records{};
    uint8_t recordCount = 0;
    std::array<Vehicle, kVehicles> vehicles{};
    ModelRequest modelA;
    ModelRequest modelB;
    cCoverManager* coverManager = nullptr;
    int32_t nextFreeVehicle = 0;
    int32_t liveVehicles = 0;

    // The five parked cars of the yard, and the models they take.
    void AddCars(cCoverManager* cover);
    void SortByDistance();
    void SpawnNearest();
    void UpdateRecords();
    void RemoveFar();
    // The first vehicle handle that is empty and no record holds, -1 when
    // there is none.
    int32_t FindFreeVehicle() const;

    void State_Activated();
    void State_Running();
    void Callback_Update();
    void State_DeActivated();

private:
    bool IsLinked(int32_t vehicle) const;
    void SortRange(int32_t first, int32_t last);
    void LoseVehicle(sCarRecord& record);
};

// The escape clock of a monitor. It fires the handles its monitor holds at
// the moment it fires, so a report handle the owner renewed on a state
// change since the start is the one that reaches it.
class cScriptTimer : public cScriptProcess<cScriptTimer, 10u> {
public:
    cScriptTimer(const cHeldCallbackHandle& warningHandle, const cHeldCallbackHandle& escapedHandle)
        : mWarning(warningHandle), mEscaped(escapedHandle) {}
    cScriptTimer(const cScriptTimer&) = delete;
    cScriptTimer& operator=(const cScriptTimer&) = delete;

    // From zero: what ran before is stopped.
    void Start(int32_t warningFrames, int32_t escapedFrames);
    void Warning();
    void Escaped();

private:
    const cHeldCallbackHandle& mWarning;
    const cHeldCallbackHandle& mEscaped;
};

// Crew set-up of both monitors' gang members.
void EquipChaseCrew(const Ped& ped, bool inCar);

class cCarMonitor : public cScriptProcess<cCarMonitor, 10u> {
public:
    static constexpr int32_t kWarningFrames = 600;
    static constexpr int32_t kEscapedFrames = 900;
    static constexpr int32_t kBackWithin = Fx(5.0);
    static constexpr int32_t kCheckFrames = 30;
    static constexpr int32_t kSpawnDelay = 150;
    static constexpr sFixedVector kExit1Centre = At(-267.5, -847.5);
    static constexpr sFixedVector kExit1Half = At(12.5, 7.5);
    static constexpr sFixedVector kExit2Centre = At(-192.5, -710.0);
    static constexpr sFixedVector kExit2Half = At(72.5, 30.0);
    static constexpr sFixedVector kNoSpawnCentre = At(-210.0, -770.0);
    static constexpr sFixedVector kNoSpawnHalf = At(65.0, 45.0);
    static constexpr sFixedVector kGoBack1 = At(-270.0, -835.0);
    static constexpr sFixedVector kGoBack2 = At(-230.0, -745.0);

    cCarMonitor() = default;
    cCarMonitor(const cCarMonitor&) = delete;
    cCarMonitor& operator=(const cCarMonitor&) = delete;

    Ped driver;
    Ped passenger;
    Marker crewMarker;
    Vehicle car;
    const ModelRequest* carModel = nullptr;
    Area exitArea1;
    Area exitArea2;
    Area noSpawnArea;
    Marker goBackMarker;
    sFixedVector goBackPoint{};
    uint8_t away = 0;
    cHeldCallbackHandle warningReport{*this};
    cHeldCallbackHandle escapedReport{*this};
    cHeldCallbackHandle clearBlipsReport{*this};
    cHeldCallbackHandle showBlipsReport{*this};
    cScriptTimer timer{warningReport, escapedReport};

    void Setup(const ModelRequest& model);
    bool CheckPlayerLeaving();
    void Cleanup();

    void State_Monitor();
    void State_Spawn();
    void State_GoToPlayer();
    void State_SlowDown();
    void State_NearPlayer();
    void HandleMovement();
    void Respot();
    void State_BackAtPier();
    void State_Dead();
    void Event_Monitor();
    void Event_Spawn();
    void Event_GoToPlayer();
    void Event_SlowDown();
    void Event_NearPlayer();
    void Event_BackAtPier();
    void Event_Dead();

private:
    void ArmGoBack();
    void ArmCarEvents();
};

class cSeaMonitor : public cScriptProcess<cSeaMonitor, 10u> {
public:
    static constexpr int32_t kWarningFrames = 1500;
    static constexpr int32_t kEscapedFrames = 1800;
    static constexpr int32_t kBackWithin = Fx(2.5);
    static constexpr int32_t kCheckFrames = 30;
    static constexpr int32_t kSpawnDelay = 150;
    static constexpr int32_t kMarkerRadius = Fx(3.0);
    static constexpr sFixedVector kGoBackPoint = At(-347.5, -610.0, -7.0);

    cSeaMonitor() = default;
    cSeaMonitor(const cSeaMonitor&) = delete;
    cSeaMonitor& operator=(const cSeaMonitor&) = delete;

    Ped driver;
    Marker crewMarker;
    Vehicle boat;
    const ModelRequest* boatModel = nullptr;
    Marker goBackMarker;
    uint8_t away = 0;
    cHeldCallbackHandle warningReport{*this};
    cHeldCallbackHandle escapedReport{*this};
    cHeldCallbackHandle clearBlipsReport{*this};
    cHeldCallbackHandle showBlipsReport{*this};
    cScriptTimer timer{warningReport, escapedReport};

    void Setup(const ModelRequest& model);
    void Cleanup();

    void State_Monitor();
    void State_Spawn();
    void State_Attack();
    void State_OutOfWater();
    void State_Dead();
    void Event_Monitor();
    void Event_Spawn();
    void Event_OutOfWater();
    void Event_Dead();

private:
    void ArmGoBack();
};

}  // namespace jaoc02
