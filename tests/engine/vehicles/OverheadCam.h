#pragma once
// The player's view from straight above a place, for the vehicle tests that
// need a vehicle on or off the player's screen.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"

class cOverheadCam : public cBaseCam {
public:
    static constexpr uint16_t kLookStraightDown = 0xC000;

    eCamType GetType() const override { return CAM_TYPE_STATIC; }
    void Place(const sFixedVector& position, uint16_t pitch) {
        mPosition = position;
        mPitch = pitch;
        BuildViewMatrix();
    }
};

// The player's camera 20 units above the place, looking straight down; the
// player's camera manager owns it.
inline void SeeFromAbove(cPlayer& player, const sFixedVector& at) {
    auto* camera = new cOverheadCam;
    camera->Place({at.x, at.y, at.z + 20 * kFixedOne}, cOverheadCam::kLookStraightDown);
    player.CamManager().SetCamera(nullptr, camera, 0, true);
}
