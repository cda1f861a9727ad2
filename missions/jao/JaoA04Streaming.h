#pragma once
// JAO_A04's district furniture, streamed about the player: the six parked
// cars nearest to him out of at most twelve, each remembered where and as
// it was left; the pickups and props within 100 units of him, remembered as
// taken or destroyed; and the two pairs of tankers whose damage sets off a
// chain of explosions and a line of fires.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa04 {

// The tankers' parking: place, heading and the locks and damage that keep
// them where the set-up wants them. The set-up applies the settings alone to
// the pair it takes over where the ambush left it.
void ParkTanker(const Vehicle& tanker, const sFixedVector& at, int32_t heading);
void ApplyTankerParking(const Vehicle& tanker);

class cCarMonitor : public cScriptProcess<cCarMonitor, 10u> {
public:
    static constexpr int32_t kSlots = 6;
    static constexpr int32_t kRecords = 12;
    // The model's own colour.
    static constexpr int32_t kOwnColour = 25;
    static constexpr int32_t kUnmeasured = -4096;

    struct sCarRecord {
        ModelRequest model;
        int32_t colour = kOwnColour;
        sFixedVector position{};
        int32_t heading = 0;
        int32_t distance = kUnmeasured;
        int32_t health = 0;
        // 0 to 5, or -1 for no live car.
        int32_t liveSlot = -1;
    };

    std::array<Vehicle, kSlots> slots{};
    std::array<sCarRecord, kRecords> records{};
    uint8_t recordCount = 0;
    int32_t lowestFreeSlot = 0;
    int32_t liveCount = 0;

    // False for a thirteenth car.
    bool AddCar(int32_t model, const sFixedVector& position, int32_t heading, int32_t health, int32_t colour);
    void RefreshCars();
    void SortByDistance();
    void KeepNearestCars();
    // The mission's stop: the live cars stay in the world as they are.
    void ReleaseCars();

private:
    void SortRange(int32_t first, int32_t last);
    void FreeSlot(int32_t slot);
    int32_t ChooseSlot() const;
};

class cObjectMonitor : public cScriptProcess<cObjectMonitor, 10u> {
public:
    static constexpr int32_t kPickups = 10;
    static constexpr int32_t kProps = 20;

    struct sPickupRecord {
        int32_t type = 0;
        sFixedVector position{};
        // Whole degrees, for the container.
        int32_t heading = 0;
        int32_t quantity = 0;
        // 0 not taken, 1 taken, 2 emptied container placed.
        int32_t state = 0;
    };
    struct sPropRecord {
        int32_t propClass = 0;
        sFixedVector position{};
        int32_t heading = 0;
        // Cleared once the prop is destroyed.
        uint8_t active = 1;
    };

    std::array<Pickup, kPickups> pickupSlots{};
    std::array<sPickupRecord, kPickups> pickups{};
    int32_t pickupsRemaining = 0;
    int32_t pickupCount = 0;
    std::array<DynamicProp, kProps> propSlots{};
    std::array<sPropRecord, kProps> props{};
    int32_t propsRemaining = 0;
    int32_t propCount = 0;

    void UpdateObjects();
    // The mission's stop: the pickups stay in the world.
    void ReleasePickups();

private:
    void StreamPickups();
    void StreamProps();
    void NoteTakenPickups();
    void NoteDestroyedProps();
};

class cJaoA04Tanker : public cScriptProcess<cJaoA04Tanker, 10u> {
public:
    static constexpr int32_t kFirstFires = 10;
    static constexpr int32_t kSecondFires = 9;

    std::array<Vehicle, 2> firstPair{};
    std::array<Vehicle, 2> secondPair{};
    ModelRequest model;
    std::array<Fire, kFirstFires> firstFires{};
    std::array<Fire, kSecondFires> secondFires{};

    void AttemptToCreateTankers();
    void State_Monitor();
    void EventOne();
    void EventTwo();
    void Callback_BoomOne();
    void Callback_BoomTwo();
    void Callback_UnProof();
    void StopTankers();

private:
    // The first chain has made the player proof and not yet given it back.
    uint8_t mProofed = 0;
};

}  // namespace jaoa04
