#pragma once
// Garages: the table read from "garages.dat" and the roller doors. Each
// garage has a flat box inside and one in front of its entrance, a door
// prop that binds to it when the prop manager makes it, and a door that
// slides up to open and down to close, 0.2 units per frame.

#include <cstdint>
#include <span>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cDynamicProp;
struct sAreaPrimitive;

struct sGarage {
    enum eDoorState : int32_t {
        kDoorOpen = 0,
        kDoorClosing = 1,
        kDoorClosed = 2,
        kDoorOpening = 3,
    };

    // 4.12; the door moves this far a frame.
    static constexpr int16_t kDoorStep = 819;
    static constexpr int16_t kDoorOpenOffset = 12288;
    // A door that had reached 2.8 before its step is done opening.
    static constexpr int16_t kDoorNearlyOpen = 11469;

    sGarage() = default;
    sGarage(const sGarage&) = delete;
    sGarage& operator=(const sGarage&) = delete;
    // Gives back the areas it still holds.
    ~sGarage();

    // Gives back both areas (one reference each) and forgets the door.
    void ReleaseAreas();

    // Fired when the door finishes opening.
    sCallbackHandle openedCallback;
    // An entry that holds no garage reads as closed.
    int32_t doorState = kDoorClosed;
    // Owned, reference count 1.
    sAreaPrimitive* inside = nullptr;
    sAreaPrimitive* entrance = nullptr;
    // The door prop, empty until it streams in.
    cWeakRef door;
    // 4.12, 0 (down) to 3.0 (up).
    int16_t doorOffset = 0;
    uint16_t doorPropType = 0;
    int16_t heading = 0;
    // Whole units.
    int16_t baseHeight = 0;
};

class cGarageMgr {
public:
    static constexpr uint32_t kMaxGarages = 30;
    // "garages.dat" records, little-endian: x, y, z int32 4.12, heading
    // int16, door prop type uint16.
    static constexpr uint32_t kRecordBytes = 16;

    cGarageMgr() = default;
    cGarageMgr(const cGarageMgr&) = delete;
    cGarageMgr& operator=(const cGarageMgr&) = delete;

    // Adds a garage from a file's records (at most kMaxGarages; a partial
    // record at the end and any records past the limit are ignored and
    // logged). The number added.
    uint32_t AddRecords(std::span<const uint8_t> bytes);
    // The next entry becomes a closed garage at position; false (logged)
    // when the table is full or the "Areas" pool has no room.
    bool AddGarage(const sFixedVector& position, int16_t heading, uint16_t doorPropType);

    uint32_t Count() const { return mCount; }
    // index below kMaxGarages.
    sGarage& Garage(uint32_t index) { return mGarages[index]; }
    const sGarage& Garage(uint32_t index) const { return mGarages[index]; }

private:
    uint32_t mCount = 0;
    sGarage mGarages[kMaxGarages];
};

// Builds the table from "garages.dat" in the game-data archive, replacing
// any table there was. False (logged) when the file cannot be read; the
// table is then empty.
bool LoadGarages();
// The same from the file's bytes.
bool LoadGaragesFromBytes(std::span<const uint8_t> bytes);
// Releases every garage's areas and door, then the table.
void FreeGarages();
// Null until LoadGarages has run.
cGarageMgr* GarageMgr();

// The shared entry of script garage handles that hold no garage.
sGarage& EmptyGarage();

// One frame of the door; the process step runs it for each garage in table
// order while the world is not frozen.
void UpdateGarageDoor(sGarage& garage);
// Every garage of the table in order.
void UpdateGarages();

// The prop manager made a prop whose information kind is a garage door:
// the first garage of that door type that stands at the prop takes it.
void AttachGarageDoor(uint16_t propType, cDynamicProp& prop);

// The door prop stops blocking at once.
void OpenGarageDoor(sGarage& garage);
void CloseGarageDoor(sGarage& garage);

// The garage whose inside is nearest to point, the first on a tie; the
// first entry when none is nearer than 2,048,000,000 (4.12), and the empty
// garage when there is no table.
sGarage& NearestGarage(const sFixedVector& point);
int16_t GetGarageHeading(const sGarage& garage);
