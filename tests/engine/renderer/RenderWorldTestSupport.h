#pragma once
// What the world renderer's tests share: a camera the test aims, a player
// whose first screen fade a test can clear or cover, and counts of the
// slots and pools the streaming uses.

#include <cstdint>

#include "engine/foundation/Pool.h"
#include "engine/peds/Player.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/RenderWorld.h"

namespace render_world_test {

// Pitch 0xC000 looks straight down.
constexpr uint16_t kLookDown = 0xC000;

class cAimCam : public cBaseCam {
public:
    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    void Place(const sFixedVector& position, uint16_t pitch, uint16_t heading = 0) {
        mPosition = position;
        mPitch = pitch;
        mRoll = 0;
        mHeading = heading;
        BuildViewMatrix();
        ApplyViewMatrix();
    }
};

// Player 0: the render tests place their own cameras and read only the
// player's existence and fades.
inline cPlayer& StandInPlayer() { return EnsurePlayer(0); }

inline int32_t SlotsInState(uint8_t state) {
    int32_t n = 0;
    for (int32_t i = 0; i < cRenderWorld::kSlotCount; ++i) n += RenderWorld().Slot(i).state == state;
    return n;
}

inline uint32_t InUse(const cPool& pool) { return pool.Capacity() - pool.FreeCount(); }

}  // namespace render_world_test
