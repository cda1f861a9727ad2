#pragma once
// ZHO_B01's carnival crowd and barriers. Only the eight spectator spots
// nearest the player hold a ped, re-sorted every second, so the crowd costs
// eight peds wherever the parade is. Four barrier props keep the dragon on
// the street, jumping or sliding with the player by the route segment he
// is in.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace zhob01 {

struct sCrowdSpot {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t distance = 0;
    int32_t slot = -1;
};

// One spectator: faces the player, snaps photos or cheers now and then.
class cCrowdPed : public cScriptProcess<cCrowdPed, 10> {
public:
    static constexpr int32_t kModel = 1;
    static constexpr int32_t kCheerAnimA = 274;
    static constexpr int32_t kCheerAnimB = 246;

    cCrowdPed() = default;
    cCrowdPed(const cCrowdPed&) = delete;
    cCrowdPed& operator=(const cCrowdPed&) = delete;

    Ped ped;

    // Makes the ped at the spot when there is none.
    void Setup(const sCrowdSpot& spot);
    void Remove();

    // --- states and callbacks ---
    void State_Active();
    void Callback_TurnTo();
    void Callback_DoAction();
    void Callback_StopAction();
};

class cCrowdMonitor : public cScriptProcess<cCrowdMonitor, 10> {
public:
    static constexpr int32_t kPeds = 8;
    static constexpr int32_t kSpots = 45;
    static constexpr int32_t kPeriod = 30;
    static const std::array<sFixedVector, kSpots> kSpotTable;

    cCrowdMonitor() = default;
    cCrowdMonitor(const cCrowdMonitor&) = delete;
    cCrowdMonitor& operator=(const cCrowdMonitor&) = delete;

    std::array<cCrowdPed, kPeds> peds;
    std::array<sCrowdSpot, kSpots> spots{};
    int32_t inUse = 0;
    int32_t freeHint = 0;

    // The spots from the table with their distances, all empty, then
    // State_Monitor.
    void Start();
    void Release();

    // --- states and callbacks ---
    void State_Monitor();

    // Nearest first; equal distances in no particular order.
    static void SortByDistance(std::span<sCrowdSpot> records);

private:
    int32_t FreeSlot();
};

// The four barriers and the route segment the player is in.
class cCollision : public cScriptProcess<cCollision, 10> {
public:
    static constexpr int32_t kGateClass = 139;
    static constexpr int32_t kGates = 4;
    static constexpr int32_t kAreas = 6;
    enum : size_t { kGateA, kGateB, kGateC, kGateD };
    struct sGatePlace {
        sFixedVector at;
        int32_t heading;
    };
    static constexpr std::array<sGatePlace, kGates> kGatePlaces{{
        {{-5099520, -4390912, 0}, 0},
        {{-5140480, -4390912, 0}, 0},
        {{-5120000, -4030464, 0}, 90},
        {{-5079040, -4075520, 0}, 90},
    }};
    static constexpr sFixedVector kGateAInSegment2{-5099520, -4096000, 0};
    struct sAreaBox {
        sFixedVector centre;
        sFixedVector half;
    };
    static constexpr std::array<sAreaBox, kAreas> kAreaBoxes{{
        {{-5120000, -4423680, 0}, {40960, 16384, 0}},
        {{-5120000, -4106240, 0}, {20480, 10240, 0}},
        {{-5089280, -4065280, 0}, {10240, 51200, 0}},
        {{-5120000, -4382720, 0}, {40960, 24576, 0}},
        {{-5120000, -4085760, 0}, {20480, 10240, 0}},
        {{-5068800, -4055040, 0}, {10240, 40960, 0}},
    }};

    cCollision() = default;
    cCollision(const cCollision&) = delete;
    cCollision& operator=(const cCollision&) = delete;

    std::array<DynamicProp, kGates> gates;
    std::array<Area, kAreas> areas;
    int32_t segment = 1;

    void Setup();
    void Release();

    // --- states and callbacks ---
    void State_Monitor();
    void CollisionUpdate();
    void NextArea();
    void PrevArea();

private:
    void PlaceGate(size_t gate, const sFixedVector& at) const;
};

}  // namespace zhob01
