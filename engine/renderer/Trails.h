#pragma once
// Trails: textured ribbons through the last twelve positions of thrown and
// fired objects, owned through weak references and drawn in the effect pass.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;

struct sTrail {
    static constexpr int32_t kPoints = 12;

    // Positions are kept in 1/8 scale (a 4.12 position shifted right by 3) so
    // that the ring stays small; the zero origin marks a free trail.
    sFixedVector origin{};
    std::array<sFixedVector, kPoints> points{};  // relative to the origin
    int16_t angle = 0;                           // of the ribbon's side direction
    int16_t halfWidth = 0;                       // 4.12
    uint16_t colour = 0;                         // 15 bits, red in the low five
    uint8_t tail = 0;                            // oldest ring index
    uint8_t head = 0;                            // next ring index to write
    uint8_t ended = 0;
    uint8_t taper = 0;  // the width halves at every point
    uint8_t rise = 0;   // high points drift up and out
    uint8_t pointLimit = 0;
    uint8_t additive = 0;

    // At least three points: tail, tail + 1 and tail + 2 all differ from the head.
    bool HasThreePoints() const;
};

class cTrails {
public:
    static constexpr int32_t kTrailCount = 12;
    static constexpr int32_t kNoTrail = -1;

    // The first trail without an owner reference gets the owner; -1 when all
    // twelve are owned.
    int32_t Allocate(cEntity& owner);
    // direction: only x and y are read. Flags are stored as 0 or 1.
    void Start(int32_t index, const sFixedVector& position, const sFixedVector& direction,
               uint16_t colour, int16_t width, bool taper, bool rise, uint8_t pointLimit,
               bool additive);
    void AddPoint(int32_t index, const sFixedVector& position);
    void End(int32_t index);
    void Free(int32_t index);
    void ResetAll();
    // Once per frame: the rising drift of high points.
    void UpdateAll();
    // Draws every trail whose owner is alive at the owner's position.
    void DrawAll();

    // Every operation ignores an index outside 0..11 (-1 is "no trail").
    static bool IsValidIndex(int32_t index) { return index >= 0 && index < kTrailCount; }

    sTrail& Trail(int32_t index) { return mTrails[static_cast<size_t>(index)]; }
    const cWeakRef& Owner(int32_t index) const { return mOwners[static_cast<size_t>(index)]; }

private:
    void Draw(sTrail& trail, const sFixedVector& ownerPosition);

    std::array<sTrail, kTrailCount> mTrails{};
    std::array<cWeakRef, kTrailCount> mOwners;
};

cTrails& Trails();
