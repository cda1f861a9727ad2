/*
 * Drives an item through its states, from resting over pulled and out to paid or dropped. Drags
 * and the controller stick both feed Pull, which takes hold of the item and leaves the move to
 * PullTo; Release then decides what a let-go item does next. Update runs the timed part, one step
 * per call: sliding back, flying off and falling. The sibling list is what keeps a second item
 * from being grabbed while one is under way.
 */
#include "gui/window/WalletItem.h"

#include <algorithm>

#include "engine/audio/SoundEffects.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/MiniGameApps.h"
#include "gui/pda/Pda.h"

namespace Gui {

namespace {

constexpr int16_t kItemSound = 325;
constexpr int32_t kLoudVolume = 127;
constexpr int32_t kWantedVolume = 90;
constexpr int32_t kSpriteDrawAlways = 3;

// The stick's raw 4096 is 1.0, so a raw 614 comes to 0.1499 and still lies inside the dead zone.
float StickAxis(int32_t fixed) { return static_cast<float>(fixed) / 4096.0f; }

}  // namespace

cWalletItem::cWalletItem(uint8_t id, cWnd* parent, int16_t column, int16_t restY, int16_t pullHeight,
                         uintptr_t extra)
    : cButton(id, parent, sWndRect{}, kItemSound, kNoSound), mColumn(column), mRestY(restY), mPullHeight(pullHeight) {
    mSoundsOn = 0;
    SetUserValue(extra);
}

bool cWalletItem::AnotherIsMoving() const {
    for (uint8_t i = 0; i < mSiblingCount; ++i) {
        const cWalletItem* other = mSiblings[i];
        if (other == nullptr || other == this) continue;
        // A done item does not block the others, even while it is still falling; one that is
        // sliding back or flying off does.
        if (other->mState != kResting && other->mState != kDone) return true;
    }
    return false;
}

void cWalletItem::PullTo(int32_t newY) {
    // With mRestY 200 and mPullHeight 100 the limit is 114: a newY of 113 takes the item out, 114
    // does not. Once out it no longer follows the finger, since Pull and Update call PullTo for a
    // pulled item and not for one in kOut.
    if (newY < mRestY - mPullHeight + kOutMargin) {
        mState = kOut;
        if (mPulledImage != nullptr) {
            // Layer and style are read from the old sprite before SetImage replaces it, so the
            // pulled picture keeps both.
            const cSprite* old = GetSprite();
            const int32_t layer = old != nullptr ? old->layer : 0;
            const uint8_t row = old != nullptr ? old->style : cButton::kImagePaletteRow;
            cSprite* sprite = SpriteManager().CreateSprite(mPulledImage, nullptr, nullptr, nullptr, 0, 0,
                                                           kSpriteDrawAlways, row, nullptr, nullptr);
            if (sprite != nullptr) {
                SpriteManager().MoveToLayer(*sprite, layer);
                SetImage(sprite, true);
                sprite->style = row;
            }
            mPulledImage = nullptr;
        }
    } else {
        newY = std::min<int32_t>(newY, mRestY);
    }
    SetPosition(X(), newY);
}

void cWalletItem::Pull(int32_t startY, int32_t touchY) {
    if (mState != kResting && mState != kPulled) return;
    if (mState == kResting) {
        if (AnotherIsMoving()) return;
        // The offset cancels the difference between screen and parent coordinates. Grabbed at 300
        // with the item at 200 it is 100, so a finger at 280 puts the item at 180.
        mGrabOffset = static_cast<int16_t>(startY - Y());
        PlaySoundEffect(kGrabSound, kLoudVolume);
        mState = kPulled;
    }
    PullTo(touchY - mGrabOffset);
}

void cWalletItem::OnDrag(GuiEvent& event) {
    Pull(event.drag.startY, event.drag.currentY);
    cButton::OnDrag(event);
}

// Both OnRelease and Update may call this for the same let-go. The first call changes the state,
// so the second finds neither kOut nor kPulled and does nothing.
void cWalletItem::Release() {
    if (mState == kOut) {
        if (mWanted != 0) {
            if (mAmount != 0) {
                PlaySoundEffect(kPaySound, kLoudVolume);
            } else {
                PlaySoundEffect(kWantedSound, kWantedVolume);
            }
            mState = kFlyingOff;
            // The callback runs at the start of the flight, before the money is added. The event
            // lives on the stack and ends with this block.
            if (GuiCallback callback = GetCallback(kGuiEventDrop)) {
                GuiEvent event(kGuiEventDrop, this);
                callback(&event);
            }
        } else {
            mState = kRejected;
        }
        if (cSprite* sprite = GetSprite()) SpriteManager().MoveToLayer(*sprite, 0);
    } else if (mState == kPulled) {
        PlaySoundEffect(kBackSound, kLoudVolume);
        mState = kSlidingBack;
    }
}

void cWalletItem::OnRelease(GuiEvent& event) {
    Release();
    cButton::OnRelease(event);
}

void cWalletItem::SetDone() {
    mState = kDone;
    SetVisible(false);
    SetEnabled(0, true);
}

void cWalletItem::Update() {
    cButton::Update();
    const cTouchState& touch = TouchState();
    const bool controller = cMainPad::IsControllerInUse();
    const bool touching = touch.DownCount() != 0;
    switch (mState) {
        case kPulled:
            if (touching || controller) {
                // Under the controller the item holds its height here; UpdateController does the
                // pulling further down.
                PullTo(controller ? Y() : touch.DragY() - mGrabOffset);
            } else {
                mState = kSlidingBack;
            }
            break;
        case kSlidingBack: {
            const int32_t y = Y() + kSlideBackStep;
            // The last step is cut to the rest position: from 150 with a rest of 200 the item goes
            // to 168, 186 and then 200, not 204.
            if (y >= mRestY) {
                SetPosition(X(), mRestY);
                mState = kResting;
            } else {
                SetPosition(X(), y);
            }
            break;
        }
        case kOut:
            if (!touching && !controller) Release();
            break;
        case kFlyingOff: {
            const int32_t x = std::min(X() + kFlyStep, kFlyRight);
            const int32_t y = std::max<int32_t>(Y() - kFlyStep, -mPullHeight);
            SetPosition(x, y);
            // Each axis stops at its own limit, so the item may run along an edge before it
            // reaches the corner. The payout waits for both limits and happens once, because the
            // state leaves kFlyingOff with it.
            if (x == kFlyRight && y == -mPullHeight) {
                if (mAmount != 0) {
                    if (cPlayer* player = PlayerTable().Current()) player->AddMoney(mAmount);
                } else if (Pda().GetCurrentAppId() == cSearchingBodiesApp::kAppId) {
                    if (auto* app = dynamic_cast<cSearchingBodiesApp*>(Pda().GetCurrentApp())) app->SetFound(true);
                }
                mState = kDone;
                SetVisible(false);
                SetEnabled(0, true);
            }
            break;
        }
        case kRejected:
            mState = kDone;
            SetEnabled(0, true);
            PlaySoundEffect(kRejectSound, kLoudVolume);
            break;
        case kDone:
            // A rejected item is still visible and is seen to turn and fall; a paid one is already
            // hidden and drops unseen. From 100 it takes 38 steps to reach 784, past the limit,
            // where the movement ends.
            if (Y() <= kFallLimit) {
                if (cSprite* sprite = GetSprite()) sprite->SetRotation(static_cast<uint16_t>(sprite->rotation + kFallTurn));
                SetPosition(X(), Y() + kFallStep);
                if (Y() > kFallLimit) SetVisible(false);
            }
            break;
        default:
            break;
    }
    if (controller) UpdateController();
}

void cWalletItem::UpdateController() {
    const GameControllerState& pad = GetGameControllerState();
    const float x = StickAxis(pad.leftStickX);
    const float y = StickAxis(pad.leftStickY);
    if (y < -kStickDeadZone && (mState == kResting || mState == kPulled)) {
        const bool middle = x >= -kStickDeadZone && x <= kStickDeadZone;
        const bool left = x < -kStickDeadZone && mColumn < kMiddleColumn;
        const bool right = x > kStickDeadZone && mColumn > kMiddleColumn;
        // Pulls by kControllerPull per update while the stick is held up. From a rest of 200 with
        // a pull height of 100, the 18th update reaches 110 and the item is out.
        if (middle || left || right) Pull(Y(), Y() - kControllerPull);
        return;
    }
    // Letting go means the stick is back in the vertical dead zone; pushed down, it neither pulls
    // nor releases.
    if (y < -kStickDeadZone || y > kStickDeadZone) return;
    if (mState == kOut) {
        Release();
    } else if (mState == kPulled) {
        PlaySoundEffect(kBackSound, kLoudVolume);
        mState = kSlidingBack;
    }
}

}  // namespace Gui
