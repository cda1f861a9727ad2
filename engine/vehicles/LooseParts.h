#pragma once
// The swing of a vehicle's hinged parts (doors, bonnet, boot), one frame at
// a time, and the pool of loose parts that fly off wrecked vehicles: sixteen
// rigid pieces with a position, an orientation and a spin, stepped once per
// frame while the world runs. Main thread only.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/FixedQuaternion.h"
#include "engine/vehicles/Vehicle.h"

// Hinge states.
inline constexpr uint8_t kHingeStill = 0;
inline constexpr uint8_t kHingeSwingingShut = 1;
inline constexpr uint8_t kHingeOpening = 2;
inline constexpr uint8_t kHingeFlungOpen = 3;

// One frame of the swing of part `index` of vehicle, opening towards limit
// (in the part's 1024-per-turn angle); true when the part moved.
bool SwingHingedPart(cVehicle::sPartSwing& part, int32_t limit, cVehicle& vehicle, int32_t index);

struct sLoosePart {
    sFixedQuaternion orientation = QuatIdentity();
    sFixedVector position{};
    // 4.12 radians per second.
    sFixedVector spin{};
    // 4.12 units per second.
    sFixedVector velocity{};
    uint8_t active = 0;
};

class cLooseParts {
public:
    static constexpr int32_t kCount = 16;
    static constexpr int32_t kNone = -1;
    // Pieces at or below this height have left the world and are no longer
    // stepped (-20.0).
    static constexpr int32_t kFloor = -20 * kFixedOne;

    // The first inactive piece placed at the matrix, moving with velocity
    // and turning with spin; kNone while all sixteen fly.
    int32_t Spawn(const sFixedMatrix& matrix, const sFixedVector& velocity, const sFixedVector& spin);
    // Ignored for an index outside the pool.
    void Free(int32_t index);
    void Clear() { mParts = {}; }
    // One frame (a thirtieth of a second) of every active piece.
    void Step();

    bool IsActive(int32_t index) const { return IsIndex(index) && mParts[static_cast<size_t>(index)].active != 0; }
    // Null outside the pool.
    const sLoosePart* Part(int32_t index) const {
        return IsIndex(index) ? &mParts[static_cast<size_t>(index)] : nullptr;
    }
    // The piece's orientation and position as a node matrix; false outside
    // the pool.
    bool GetMatrix(int32_t index, sFixedMatrix& matrix) const;

private:
    static bool IsIndex(int32_t index) { return index >= 0 && index < kCount; }

    std::array<sLoosePart, kCount> mParts{};
};

// The game's pool, empty at start-up.
cLooseParts& LooseParts();

// What the game's frame and the vehicle-table reset call.
void UpdateLooseParts();
void ClearLooseParts();
