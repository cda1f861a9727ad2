#include "gui/hud/Radar.h"

#include "engine/renderer/SpriteManager.h"
#include "gui/pda/DeviceIdiom.h"

namespace Gui {

int32_t cRadar::GetSize() const { return IsPhoneDevice() ? kPhoneSize : kTabletSize; }

const sSpriteFrame* cRadar::GetBlipFrame(int32_t icon) const {
    if (icon < 0 || icon >= kBlipFrameCount) return nullptr;
    return &mBlipFrames[icon];
}

void cRadar::SetBlipFrame(int32_t icon, const sSpriteFrame& frame) {
    if (icon >= 0 && icon < kBlipFrameCount) mBlipFrames[icon] = frame;
}

uint32_t cRadar::PlaceBlip(cSprite* sprite, const sFixedVector& position, bool keepAtEdge, int32_t) {
    mPlacements.push_back({false, sprite, position, keepAtEdge});
    if (sprite != nullptr) sprite->SetVisible((mPlaceAnswer & kPlaced) != 0);
    return mPlaceAnswer;
}

void cRadar::PlacePointer(cSprite* sprite, const sFixedVector& position, int32_t) {
    mPlacements.push_back({true, sprite, position, false});
    if (sprite == nullptr) return;
    sprite->SetVisible(mPointerTargetInView == 0);
    sprite->SetLayer(kPointerLayer, true);
}

}  // namespace Gui

Gui::cRadar& Radar() {
    static Gui::cRadar radar;
    return radar;
}

void InitRadar() { Radar().Init(); }

void ResetRadar() { Radar().Reset(); }

void SetRadarMode(int32_t mode) { Radar().SetMode(mode); }

void ClearRadarMapState() { Radar().ClearMapState(); }
