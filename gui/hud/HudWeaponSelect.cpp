#include "gui/hud/HudWeaponSelect.h"

#include <array>
#include <cstddef>

#include "engine/peds/Player.h"

namespace {

constexpr int32_t kType24 = 24;
constexpr int32_t kTableTypes = 26;
constexpr int32_t kNone = -1;

// By weapon type 0-25; type 24's entry is never read.
constexpr std::array<int32_t, kTableTypes> kWheelFrames = {13, 21, 2,  28, 5,  22, 11, 9,  31, 20, 26, 25, 8,
                                                           0,  6,  18, 14, 24, 27, 30, 17, 19, 15, 23, kNone, 10};
constexpr std::array<int32_t, kTableTypes> kHudIconFrames = {53, 60, 42, 67, 45, 61, 51, 49, 70, 59, 65, 64, 48,
                                                             40, 46, 57, 54, 63, 66, 69, 56, 58, 55, 62, kNone, 50};

}  // namespace

namespace Gui {

cHudWeaponSelect::cHudWeaponSelect(uint8_t id, cPdaApp* owner, int32_t x, int32_t y, int32_t width, int32_t height)
    : cHudAdditionalElement(id, owner, x, y, width, height), mOriginX(x), mOriginY(y) {
    mPositionSlots.fill(-1);
}

cHudWeaponSelect::~cHudWeaponSelect() { DeInit(); }

void cHudWeaponSelect::Update() {}

void cHudWeaponSelect::Draw(int32_t layer) { cHudAdditionalElement::Draw(layer); }

void cHudWeaponSelect::OnPress(GuiEvent& /*event*/) {}

void cHudWeaponSelect::OnRelease(GuiEvent& /*event*/) {}

void cHudWeaponSelect::DeInit() {
    mHudFrames.Release();
    mWeaponFrames.Release();
    cHudAdditionalElement::DeInit();
}

void cHudWeaponSelect::Close() { mState = kClosed; }

void cHudWeaponSelect::OnWeaponChanged() {
    if (mState != kOpen && mState != kShowing) return;
    mState = kClosing;
    mFrameCount = 0;
    mReopen = 1;
}

int32_t cHudWeaponSelect::GetWeaponFrame(int32_t type, bool wheel) {
    if (!wheel) {
        const cPlayer* player = PlayerTable().Current();
        if (player != nullptr && player->TouchFlags().handsBusy != 0) return kHandsBusyIconFrame;
    }
    if (type == kType24) return WeaponType24Frame();
    if (type < 0 || type >= kTableTypes) return kNone;
    return wheel ? kWheelFrames[static_cast<size_t>(type)] : kHudIconFrames[static_cast<size_t>(type)];
}

int32_t cHudWeaponSelect::FindTile(int32_t /*x*/, int32_t /*y*/) const { return kNoTile; }

uint8_t cHudWeaponSelect::TileId(int32_t position) const {
    return position >= 0 && position < kPositions ? mTileIds[static_cast<size_t>(position)] : 0;
}
uint8_t cHudWeaponSelect::AmmoId(int32_t position) const {
    return position >= 0 && position < kPositions ? mAmmoIds[static_cast<size_t>(position)] : 0;
}
uint8_t cHudWeaponSelect::HighlightId(int32_t position) const {
    return position >= 0 && position < kPositions ? mHighlightIds[static_cast<size_t>(position)] : 0;
}
int32_t cHudWeaponSelect::PositionSlot(int32_t position) const {
    return position >= 0 && position < kPositions ? mPositionSlots[static_cast<size_t>(position)] : -1;
}
uint8_t cHudWeaponSelect::StationId(int32_t station) const {
    return station >= 0 && station < kStations ? mStationIds[static_cast<size_t>(station)] : 0;
}

}  // namespace Gui

int32_t& WeaponType24Frame() {
    static int32_t frame = Gui::cHudWeaponSelect::kType24DefaultFrame;
    return frame;
}
