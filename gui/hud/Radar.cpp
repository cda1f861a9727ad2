/*
 * Holds the one radar and turns world points into radar, screen and map pixels in 4.12 fixed
 * point. WorldToRadar scales and rotates a point about the radar's centre, or about the map origin
 * on the PDA map, and RadarToScreen then moves a HUD result to its place on screen, so the two are
 * called in that order with the mode unchanged between them. WorldToMapPixel stands apart and
 * ignores the rotation. The blip calls use none of this: they log the request and set visibility
 * from the stored answers.
 */
#include "gui/hud/Radar.h"

#include <algorithm>

#include "engine/renderer/SpriteManager.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"

namespace Gui {

namespace {

// World to map pixels: (x + 3540 units) x 0.4 and (2520 units - y) x 0.4,
// the 0.4 kept as 1638/4096.
constexpr int64_t kMapOriginX = 14499840;
constexpr int64_t kMapOriginY = 10321920;
constexpr int64_t kMapScale = 1638;
constexpr int64_t kMapScaleHigh = 0x66600000;  // 1638/4096 in 32 fraction bits
constexpr int32_t kMapViewWidth = 480;
constexpr int32_t kMapViewHeight = 320;
constexpr int32_t kNoRadarButtonX = 70;
constexpr int32_t kRadarTop = 10;

}  // namespace

// A call with true prepares the route's drawing again even when the radar is already started.
void cRadar::SetStarted(bool started) {
    mStarted = started ? 1 : 0;
    if (started) mRoute.PrepareDrawing();
}

// Only y is scaled in the branches; x gets the same 0.4 at the shared multiply below. A point 100
// units east of the centre gives 409600 x 1638 / 4096 = 163800, about 40 pixels. The PDA map
// ignores clamp.
bool cRadar::WorldToRadar(const sFixedVector& point, sFixedVector& out, bool clamp) const {
    const bool map = mMode == kModePdaMap;
    int64_t x = 0;
    int64_t y = 0;
    if (map) {
        x = point.x + kMapOriginX;
        y = ((kMapOriginY - point.y) * kMapScale) >> kFixedShift;
    } else {
        x = int64_t{point.x} - mCentre.x;
        y = -(((int64_t{point.y} - mCentre.y) * kMapScale) >> kFixedShift);
    }
    const int64_t h = (x * kMapScaleHigh) >> 32;
    out.x = static_cast<int32_t>((mRotation[0] * h + mRotation[2] * y) >> kFixedShift);
    out.y = static_cast<int32_t>((mRotation[1] * h + mRotation[3] * y) >> kFixedShift);
    out.z = 0;

    if (map) {
        out.x -= mViewOriginX * kFixedOne;
        out.y -= mViewOriginY * kFixedOne;
        const int32_t px = out.x >> kFixedShift;
        const int32_t py = out.y >> kFixedShift;
        return px >= 0 && px <= kMapViewWidth && py >= 0 && py <= kMapViewHeight;
    }

    const int64_t radius = GetSize() / 2;
    const int64_t rim = radius * kFixedOne;
    int64_t sum = int64_t{out.x} * out.x + int64_t{out.y} * out.y;
    if (!clamp) return sum <= rim * rim;
    // The cap lies one square pixel beyond the rim, so it never turns an outside point into an
    // inside one. With a radius of 75 it is 5626 against the rim's 5625.
    sum = std::min(sum, (radius * radius + 1) << 24);
    if ((sum >> kFixedShift) > ((rim * rim) >> kFixedShift)) {
        sFixedVector unit{0, 0, 0};
        NormaliseVector2D(unit, out);
        // The unit vector is already 4.12, so a radius in whole pixels leaves the product in 4.12.
        out.x = static_cast<int32_t>(unit.x * radius);
        out.y = static_cast<int32_t>(unit.y * radius);
    }
    return true;
}

void cRadar::RadarToScreen(sFixedVector& point) const {
    if (mMode == kModePdaMap) return;
    const int32_t half = GetSize() / 2;
    point.x += (GetHudLeft() + half) * kFixedOne;
    point.y += (half + kRadarTop) * kFixedOne;
}

// The world origin lands at pixel (1415.6, 1007.7), before the PDA map takes off half its view,
// 240 and 160.
void cRadar::WorldToMapPixel(const sFixedVector& point, sFixedVector& out) const {
    out.x = static_cast<int32_t>(((point.x + kMapOriginX) * kMapScale) >> kFixedShift);
    out.y = static_cast<int32_t>(((kMapOriginY - point.y) * kMapScale) >> kFixedShift);
    out.z = 0;
    if (mMode == kModePdaMap) {
        out.x -= (kMapViewWidth / 2) * kFixedOne;
        out.y -= (kMapViewHeight / 2) * kFixedOne;
    }
}

int32_t cRadar::GetHudLeft() const {
    const cButton* button = Pda().GetTaskBar().RadarButton();
    const int32_t x = button != nullptr ? button->X() : kNoRadarButtonX;
    return x - HalfExtraWidth();
}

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

// Built on the first call, so code that runs during static initialisation also gets a constructed
// radar.
Gui::cRadar& Radar() {
    static Gui::cRadar radar;
    return radar;
}

namespace {

// The radar is built before the game starts, with the program, and lives
// for the whole run.
[[maybe_unused]] const Gui::cRadar& gRadarAtStart = Radar();

}  // namespace

void InitRadar() { Radar().Init(); }

void ResetRadar() { Radar().Reset(); }

void SetRadarMode(int32_t mode) { Radar().SetMode(mode); }

void ClearRadarMapState() { Radar().ClearMapState(); }
