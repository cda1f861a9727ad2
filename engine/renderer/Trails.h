#pragma once
// Trails: textured ribbons through the last twelve positions of thrown and
// fired objects, owned through weak references and drawn in the effect pass.

#include <cstdint>

class cEntity;

class cTrails {
public:
    static constexpr int32_t kTrailCount = 12;

    // Draws every trail whose owner is alive at the owner's position.
    void DrawAll();
};

cTrails& Trails();
