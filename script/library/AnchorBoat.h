#pragma once
// Pins a boat where it was anchored: every frame the boat goes back to the
// anchor's x and y at whatever height the water gives it, and turns back to
// the anchor heading.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cAnchorBoat : public cScriptProcess<cAnchorBoat, 10u> {
public:
    cAnchorBoat() = default;
    ~cAnchorBoat() override = default;
    cAnchorBoat(const cAnchorBoat&) = delete;
    cAnchorBoat& operator=(const cAnchorBoat&) = delete;

    // A null boat only clears the callbacks; a dead one also drops the
    // handle; a live one is anchored where it is.
    void Start(const Vehicle& boat);
    void Callback_RepositionBoat();

    const sFixedVector& AnchorPosition() const { return mAnchorPosition; }
    int32_t AnchorHeading() const { return mAnchorHeading; }
    const Vehicle& Boat() const { return mBoat; }

private:
    sFixedVector mAnchorPosition{0, 0, 0};
    // Whole degrees.
    int32_t mAnchorHeading = 0;
    Vehicle mBoat;
};
