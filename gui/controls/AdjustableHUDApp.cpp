/*
 * Runs the editor screen on which the touch controls are dragged and resized. A press grabs the
 * button under the finger, drags carry it through MoveClear, and a release on that same button
 * runs its action or counts towards a double tap. Edits live in the button objects alone until the
 * save button writes them out through Records. mMode selects the buttons that are drawn, hit and
 * tested against each other, so it is handed to those calls as a mask.
 */
#include "gui/controls/AdjustableHUDApp.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/ControlButtons.h"
#include "gui/controls/ControlScreen.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchLayer.h"
#include "platform/base/Clock.h"

namespace Gui {

namespace {

constexpr int32_t kTitleText = 173;
constexpr int32_t kVehicleSubtitle = 174;
constexpr int32_t kFootSubtitle = 175;
constexpr uint32_t kResetLabel = 169;
constexpr uint32_t kSwitchLabel = 170;
constexpr uint32_t kSaveLabel = 171;
constexpr uint32_t kCancelLabel = 172;
constexpr float kSubtitleBox = 870.0f;
// Pushed out of another button along the line of their centres in steps of
// this share of the width, at most this many.
constexpr float kPushStep = 0.002f;
// The last try is step 99, so a push ends at most 0.198 of the width from the obstacle's centre:
// 198 pixels on a screen 1000 wide.
constexpr int32_t kPushSteps = 100;
// Two buttons may overlap by a fifth of their combined half sizes.
constexpr float kKeepApart = 0.8f;

float Distance(sAdjustablePoint a, sAdjustablePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

sAdjustablePoint CentreOf(const SButton& button) {
    return {static_cast<float>(button.X()), static_cast<float>(button.Y())};
}

}  // namespace

cAdjustableHUDApp* cAdjustableHUDApp::sCurrent = nullptr;

cAdjustableHUDApp::cAdjustableHUDApp() : cControlScreenApp(kAppId) {
    sCurrent = this;
    mMode = ControlScreenStartMode();
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    const float w = screen.width;
    const float h = screen.height;
    mTitle = MakePdaTextSprite(kTitleText, 0.5f * w, 0.225f * h, 1.5f, 1.25f, 0.85f * w / screen.Scale());
    UpdateSubtitle();

    // The columns stand 0.12 of the width in from the sides, but no more than 150 pixels: at width
    // 1000 they are at 120 and 880, and from 1250 on the inset stays 150.
    const float inset = std::min(0.2f * w, 250.0f) * 0.6f;
    const auto left = static_cast<int32_t>(inset);
    const auto right = static_cast<int32_t>(w - inset);
    // The two rows lie at 0.059375 and 0.140625 of the height, 59 and 140 on a screen 1000 high.
    // Both are inside the top fifth, which ClampAdjustablePosition keeps free of the movable
    // buttons' centres.
    const auto upper = static_cast<int32_t>(0.1f * h - 0.040625f * h);
    const auto lower = static_cast<int32_t>(0.1f * h + 0.040625f * h);
    mReset = new SControlButton(left, upper, kResetLabel + kPdaTextIdBase);
    mSwitch = new SControlButton(left, lower, kSwitchLabel + kPdaTextIdBase);
    mSave = new SControlButton(right, upper, kSaveLabel + kPdaTextIdBase);
    mCancel = new SControlButton(right, lower, kCancelLabel + kPdaTextIdBase);

    for (size_t i = 0; i < mButtons.size(); ++i) {
        const adjustable::sButton& info = adjustable::kButtons[i];
        const int32_t frame =
            info.frame == adjustable::kWeaponIconFrame ? TouchControlLayer::GetWeaponIconFrame() : info.frame;
        // Position 0, 0 is provisional; one of the two branches below places the button. The index
        // i links the table entry, the button and its file record, so their orders must agree.
        mButtons[i] = new SAdjustableButton(0, 0, adjustable::kDefaultSize, frame, info.mode);
    }
    adjustable::tRecords records{};
    if (ReadAdjustableConfig(records)) {
        for (size_t i = 0; i < mButtons.size(); ++i) {
            // A record holds one place per button, not one per mode, so it is set for all modes at
            // once. The reader has already clamped it to this screen.
            mButtons[i]->SetPosition(records[i].x, records[i].y, kAllModes);
            mButtons[i]->SetSize(records[i].size);
        }
    } else {
        ResetToLayout(adjustable::kOnFoot | adjustable::kInVehicle);
    }
}

cAdjustableHUDApp::~cAdjustableHUDApp() {
    SButton::DestroyAll();
    if (mTitle != nullptr) SpriteManager().DestroySprite(mTitle, true);
    if (mSubtitle != nullptr) SpriteManager().DestroySprite(mSubtitle, true);
    // A newer instance may have registered itself before this one is destroyed; its pointer must
    // survive.
    if (sCurrent == this) sCurrent = nullptr;
}

// Serves both the constructor, where no sprite exists yet, and the mode switch, where the old
// sprite has to go before its pointer is overwritten.
void cAdjustableHUDApp::UpdateSubtitle() {
    if (mSubtitle != nullptr) SpriteManager().DestroySprite(mSubtitle, true);
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    const int32_t text = mMode == adjustable::kInVehicle ? kVehicleSubtitle : kFootSubtitle;
    mSubtitle = MakePdaTextSprite(text, 0.5f * screen.width, 0.085f * screen.height, 1.5f, 1.25f, kSubtitleBox);
}

// The index is clamped, so -1 gives the first button and one too large gives the last, never a
// read outside the array.
const SAdjustableButton& cAdjustableHUDApp::Button(int32_t index) const {
    return *mButtons[static_cast<size_t>(std::clamp(index, 0, adjustable::kButtonCount - 1))];
}

adjustable::tRecords cAdjustableHUDApp::Records() const {
    adjustable::tRecords records{};
    for (size_t i = 0; i < mButtons.size(); ++i) {
        records[i] = {mButtons[i]->X(), mButtons[i]->Y(), mButtons[i]->GetSize()};
    }
    return records;
}

// Gives -1 for null and for the four labelled buttons. Drag and Release rely on this to move and
// resize only the adjustable ones.
int32_t cAdjustableHUDApp::IndexOf(const SButton* button) const {
    for (size_t i = 0; i < mButtons.size(); ++i) {
        if (mButtons[i] == button) return static_cast<int32_t>(i);
    }
    return -1;
}

void cAdjustableHUDApp::ResetToLayout(uint32_t modeMask) {
    std::array<int32_t, adjustable::kButtonCount> x{};
    std::array<int32_t, adjustable::kButtonCount> y{};
    // These places come from the control layer's layout as it stands, which is why the reset
    // button reloads that layout before calling here.
    TouchControlLayer::GetAdjustablePositions(x, y);
    for (size_t i = 0; i < mButtons.size(); ++i) {
        if (!mButtons[i]->SharesMode(modeMask)) continue;
        mButtons[i]->SetPosition(x[i], y[i], modeMask);
        mButtons[i]->SetSize(adjustable::kDefaultSize);
    }
}

// Tests the button as if its centre were at the given point, not where it is now. With half sizes
// 50 and 70 the limit is 0.8 * 120 = 96 pixels: centres 95 apart overlap, centres 97 apart do not.
bool cAdjustableHUDApp::Overlaps(const SAdjustableButton& button, sAdjustablePoint at) const {
    for (const SAdjustableButton* other : mButtons) {
        if (other == &button || !other->SharesMode(static_cast<uint32_t>(mMode))) continue;
        if (Distance(at, CentreOf(*other)) < kKeepApart * (button.HalfSize() + other->HalfSize())) return true;
    }
    return false;
}

void cAdjustableHUDApp::MoveClear(SAdjustableButton& button, sAdjustablePoint wanted) {
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    const float half = button.HalfSize();
    const sAdjustablePoint clamped = ClampAdjustablePosition(wanted, half, screen);
    // The stored position is whole pixels: the tests see the point it
    // becomes.
    const sAdjustablePoint stored{std::trunc(clamped.x), std::trunc(clamped.y)};
    const auto mode = static_cast<uint32_t>(mMode);
    // The nearest button it would sit on.
    const SAdjustableButton* obstacle = nullptr;
    // The start value is never compared, because the first overlapping button is taken while
    // obstacle is still null.
    float nearest = 0.0f;
    for (const SAdjustableButton* other : mButtons) {
        if (other == &button || !other->SharesMode(mode)) continue;
        const float d = Distance(stored, CentreOf(*other));
        if (d < kKeepApart * (half + other->HalfSize()) && (obstacle == nullptr || d < nearest)) {
            obstacle = other;
            nearest = d;
        }
    }
    if (obstacle == nullptr) {
        button.SetPosition(static_cast<int32_t>(stored.x), static_cast<int32_t>(stored.y), mode);
        return;
    }
    // Out along the line from the obstacle's centre through the wanted
    // point; straight on the obstacle, back the way the button came.
    const sAdjustablePoint centre = CentreOf(*obstacle);
    float dx = wanted.x - centre.x;
    float dy = wanted.y - centre.y;
    float length = std::hypot(dx, dy);
    // The negated test also catches a NaN length. Dividing by zero or NaN further down would spoil
    // every candidate.
    if (!(length > 0.0f)) {
        dx = static_cast<float>(button.X()) - centre.x;
        dy = static_cast<float>(button.Y()) - centre.y;
        length = std::hypot(dx, dy);
    }
    // Reached when the button's own centre coincides with the obstacle's too, so neither point
    // gives a direction; the push then goes to the right.
    if (!(length > 0.0f)) {
        dx = 1.0f;
        dy = 0.0f;
        length = 1.0f;
    }
    dx /= length;
    dy /= length;
    // The obstacle only supplies the direction: each candidate is tested against all buttons of
    // the mode, so escaping one cannot end on another. At width 1000 a step is 2 pixels, and half
    // sizes 50 and 70 need 96, so a lone obstacle is cleared at about step 48. If every step
    // fails, the button keeps its old place.
    for (int32_t i = 0; i < kPushSteps; ++i) {
        const float reach = kPushStep * screen.width * static_cast<float>(i);
        const sAdjustablePoint candidate =
            ClampAdjustablePosition({centre.x + dx * reach, centre.y + dy * reach}, half, screen);
        const sAdjustablePoint place{std::trunc(candidate.x), std::trunc(candidate.y)};
        if (!Overlaps(button, place)) {
            button.SetPosition(static_cast<int32_t>(place.x), static_cast<int32_t>(place.y), mode);
            return;
        }
    }
}

void cAdjustableHUDApp::Press(sAdjustablePoint touch) {
    mGrabbed = SButton::FindAt(static_cast<uint32_t>(mMode), touch);
    if (mGrabbed == nullptr) return;
    // Keeping the offset stops the button's centre from jumping to the finger. With the centre at
    // 300 and the touch at 310 the offset is -10, so a drag to 350 asks for 340.
    mGrabOffsetX = static_cast<float>(mGrabbed->X()) - touch.x;
    mGrabOffsetY = static_cast<float>(mGrabbed->Y()) - touch.y;
}

void cAdjustableHUDApp::Drag(sAdjustablePoint touch) {
    const int32_t index = IndexOf(mGrabbed);
    if (index < 0) return;
    MoveClear(*mButtons[static_cast<size_t>(index)], {mGrabOffsetX + touch.x, mGrabOffsetY + touch.y});
}

void cAdjustableHUDApp::Release(sAdjustablePoint touch, double now) {
    SButton* hit = SButton::FindAt(static_cast<uint32_t>(mMode), touch);
    // Sliding off a button before letting go cancels its action, since the release must hit what
    // the press grabbed.
    if (hit != nullptr && hit == mGrabbed) {
        if (hit == mCancel) {
            Leave();
        } else if (hit == mSave) {
            PlaySoundEffect(kButtonSound, 127);
            // A failed save keeps the screen up with the edits, so nothing is
            // lost; the reason is in the log.
            if (WriteAdjustableConfig(Records())) Leave();
        } else if (hit == mReset) {
            PlaySoundEffect(kButtonSound, 127);
            // The layer may still hold the player's own places, so the layout has to be read
            // afresh before ResetToLayout asks for positions. Only the buttons of the current mode
            // are reset, and the file stays as it is until a save.
            TouchControlLayer::ReloadLayout();
            ResetToLayout(static_cast<uint32_t>(mMode));
        } else if (hit == mSwitch) {
            PlaySoundEffect(kButtonSound, 127);
            mMode = mMode == adjustable::kOnFoot ? adjustable::kInVehicle : adjustable::kOnFoot;
            UpdateSubtitle();
        }
        const int32_t index = IndexOf(hit);
        // Releases at 10.0, 10.3, 10.6 and 11.0 resize at 10.3 and again at 11.0. The one at 10.6
        // is close enough to its predecessor but only 0.3 seconds after the last resize.
        if (index >= 0 && now - mLastRelease < kDoubleTapSeconds && now - mLastResize > kDoubleTapSeconds) {
            PlaySoundEffect(kButtonSound, 127);
            SAdjustableButton& button = *mButtons[static_cast<size_t>(index)];
            button.SetSize(button.NextSize(static_cast<uint32_t>(mMode)));
            // The new size may reach over the edge or into a neighbour, so the button is placed
            // again from its own centre. SetSize has to come first, because MoveClear measures
            // with the current half size.
            MoveClear(button, CentreOf(button));
            mLastResize = now;
        }
    }
    // Stored after the test above, which needs the time of the previous release. A release that
    // hits nothing is recorded as well.
    mLastRelease = now;
    mGrabbed = nullptr;
}

// The events' points: a press or release local to the screen, a drag's on
// the virtual screen.
void cAdjustableHUDApp::OnPress(GuiEvent& event) { Press(TouchPixels(event)); }

void cAdjustableHUDApp::OnRelease(GuiEvent& event) {
    Release(TouchPixels(event), GetClockSeconds());
}

void cAdjustableHUDApp::OnDrag(GuiEvent& event) { Drag(VirtualToPixels(event.drag.currentX, event.drag.currentY)); }

void cAdjustableHUDApp::Update() {
    if (GetKeyState(kBackKey) == kKeyStateJustPressed) Leave();
    cPdaApp::Update();
}

void cAdjustableHUDApp::Leave() {
    if (!StartLeaving()) return;
    // However the screen is left (cancel, the back key, after a save), the
    // control layer shows the last saved arrangement: a reset read the
    // layout file into it without the player's places.
    TouchControlLayer::ApplyAdjustableLayout();
    LeaveControlScreenApp();
}

void cAdjustableHUDApp::Draw(int32_t pass) {
    cPdaApp::Draw(pass);
    // The base draws in every pass; the editor's own content belongs to one pass and would
    // otherwise be drawn repeatedly.
    if (pass != kControlScreenPass) return;
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    DrawBorderBackdrop(0.66f);
    // The dark bands show the limits ClampAdjustablePosition applies, the top 0.2 and the bottom
    // 0.03 of the height; a change to one needs the same change in the other.
    FillPixelRect(0.0f, 0.0f, screen.width, 0.2f * screen.height, 0.0f, 0.0f, 0.0f, 0.5f);
    FillPixelRect(0.0f, 0.97f * screen.height, screen.width, screen.height, 0.0f, 0.0f, 0.0f, 0.5f);
    SButton::DrawAll(static_cast<uint32_t>(mMode), mGrabbed);
}

}  // namespace Gui
