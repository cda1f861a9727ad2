#pragma once
// The script's reference to an engine garage: it opens and closes the
// door in cut-scenes and shops, plays its door sounds and hands out the
// garage's doorway and interior as locations. A reference that holds no
// garage holds the shared empty garage, so every command stays harmless.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"

struct sGarage;

class Garage {
public:
    static constexpr uint16_t kDoorSoundA = 89;
    static constexpr uint16_t kDoorSoundB = 90;

    // The empty garage.
    Garage();
    explicit Garage(sGarage& garage) : mGarage(&garage) {}

    sGarage& Get() const { return *mGarage; }
    // Empty locations for a garage without its areas.
    Location GetDoorwayLocation() const;
    Location GetInteriorLocation() const;
    // Whole degrees.
    int32_t GetHeading() const;
    // Opening, and the door prop (when it has streamed in) stops blocking.
    void Open();
    void Close();
    // At the door prop; nothing without one.
    void PlayDoorSoundA() const;
    void PlayDoorSoundB() const;
    int32_t GetDoorState() const;

private:
    sGarage* mGarage;
};

// The garage whose doorway centre is nearest (the first of equals; the
// first garage when none is nearer than 2,048,000,000; the empty garage
// without a table).
Garage GetGarageNear(const sFixedVector& point);
// The default of script objects' garage fields.
void MakeEmptyGarageRef(Garage& field);
