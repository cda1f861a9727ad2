#pragma once
// KEN_B02's road blocks on Vevar's stage-one route: a barrier prop whose
// area shuts the road's nodes, and up to three squads of parked cars and
// gunmen built from a table of four as the player comes near, torn down
// again when he leaves them behind.
//
//   bigRoadBlock.Start(point, 0, 1);   // the barrier, released far away
//   blockGenerator.Start();            // four road blocks, three at a time

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/ken_b/kenb02peds.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kenb02 {

class cBigRoadBlock : public cScriptProcess<cBigRoadBlock, 10> {
public:
    static constexpr int32_t kPropClass = 74;
    static constexpr int32_t kAreaRadius = 50 * kFixedOne;
    static constexpr int32_t kBuildRange = 80 * kFixedOne;
    static constexpr int32_t kReleaseRange = 100 * kFixedOne;

    cBigRoadBlock() = default;
    cBigRoadBlock(const cBigRoadBlock&) = delete;
    cBigRoadBlock& operator=(const cBigRoadBlock&) = delete;

    // The nodes shut at once; the barrier made when the player comes near
    // and, with farRelease, let go when he is far again.
    void Start(const sFixedVector& point, int32_t degrees, int32_t farRelease);
    // The nodes on again and the barrier given to the world.
    void Cleanup();

    // --- states ---
    void State_Setup();

    DynamicProp barrier;
    Area area;
    sFixedVector position{};
    int32_t heading = 0;
    int32_t farReleaseFlag = 0;
};

// One road block: up to two cars and three gunmen.
class cBlockSquad : public cScriptProcess<cBlockSquad, 10> {
public:
    enum eType : int32_t { kCarsAndGunmen = 0, kCarWithRider = 1, kCarsWithRiders = 2 };
    static constexpr int32_t kBuildRange = 50 * kFixedOne;
    static constexpr int32_t kTearDownRange = 90 * kFixedOne;
    static constexpr int32_t kMountedHealth = 30;

    cBlockSquad() = default;
    cBlockSquad(const cBlockSquad&) = delete;
    cBlockSquad& operator=(const cBlockSquad&) = delete;

    // Given a road block: built once the player is near it.
    void Setup(const ModelRequest& source, const sFixedVector& point, int32_t degrees, int32_t blockType);
    // Its men and cars let go (they stay in the world); free again.
    void Cleanup();
    void OnEnterState() override;
    bool IsFree() const { return free != 0; }

    // --- states and events ---
    void Event_Create();
    void State_AutoCreate();
    void State_Attack();
    void Event_PedDead();
    void Event_CarDead();
    void Event_Dead();

    std::array<cSimplePed, 3> gunmen;
    std::array<Vehicle, 2> cars;
    std::array<Marker, 2> carBlips;
    Marker blockMarker;
    sFixedVector position{};
    int32_t heading = 0;
    int32_t type = kCarsAndGunmen;
    ModelRequest model;
    uint8_t active = 0;
    uint8_t free = 1;
    int32_t aliveCount = 0;
    int32_t carCount = 0;
    // Fired when the road block is finished.
    cHeldCallbackHandle owner{*this};

private:
    void CreateCarsAndGunmen();
    void CreateCarWithRider();
    void CreateCarsWithRiders();
    // The cars of the builders; offsets in the reference ped's axes.
    Vehicle MakeCar(const Ped& reference, const sFixedVector& offset, int32_t turn) const;
    bool MakeGunman(cSimplePed& slot, const Ped& reference, const sFixedVector& offset) const;
    void ArmSquad();
    void ReleaseCar(size_t index);
};

// An entry of the road-block table: where the block stands and its facing.
struct sRoadBlockEntry {
    sFixedVector position;
    int32_t heading;
};

class cBlockGenerator : public cScriptProcess<cBlockGenerator, 10> {
public:
    static constexpr int32_t kPeriod = 2;

    cBlockGenerator() = default;
    cBlockGenerator(const cBlockGenerator&) = delete;
    cBlockGenerator& operator=(const cBlockGenerator&) = delete;

    // The first road blocks to the three squads at once, the rest as they
    // come free.
    void Start();
    // Every squad cleaned up and the generator stopped.
    void Cleanup();
    // The road block's type and which model request builds it.
    static int32_t SelectBlockType(int32_t index, int32_t& modelIndex);
    static const std::array<sRoadBlockEntry, 4>& Table();

    // --- states and events ---
    void Update();
    void Event_RoadBlockDead();

    std::array<cBlockSquad, 3> squads;
    int32_t handedOut = 0;
    // The first and the third are used.
    std::array<ModelRequest, 3> models;
    int32_t finished = 0;

private:
    void HandOut(cBlockSquad& squad);
};

}  // namespace kenb02
