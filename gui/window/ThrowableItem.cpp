/*
 * Runs a small state machine that shakes a button's sprite or flings it off the screen. Presses
 * and drags set the state, Throw sets the starting speeds, and Update advances the wobble or the
 * flight by one step per call. The flight moves the sprite, not the window. Two sound cooldowns
 * are shared between the items, so that many of them touched together do not pile up the same
 * sound.
 */
#include "gui/window/ThrowableItem.h"

#include <cstdlib>

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"

namespace Gui {

namespace {

constexpr int32_t kLoopArgument = 2;
constexpr int32_t kScreenRight = 1024;
constexpr int32_t kScreenBottom = 768;
constexpr int32_t kTopExit = -92;
constexpr int32_t kFallLayer = 2;
constexpr int32_t kSinkPixels = 11;
// A flight step moves the sprite down by kSinkPixels minus the rise, so a rise of 10 is the first
// that nets downwards: 11 - 10 = 1.
constexpr int32_t kLayerSwitchStep = 10;
constexpr int64_t kDriftDamping = 3994;
constexpr int64_t kRiseDamping = 3686;

// Shared by every item; a new item clears them.
uint8_t gWobbleCooldown = 0;
uint8_t gThrowCooldown = 0;

}  // namespace

cThrowableItem::cThrowableItem(uint8_t id, cWnd* parent, int32_t x, int32_t y, const uint16_t* text,
                               const sSpriteFrame* image, uint8_t itemIndex, GuiCallback clickCallback,
                               uint32_t sounds)
    : cButton(id, parent, x, y, text, image, clickCallback, kNoSound, kNoSound, 1),
      mItemIndex(itemIndex),
      mWobbleSound(static_cast<uint16_t>(sounds & 0xFFFFu)),
      mThrowSound(static_cast<uint16_t>(sounds >> 16)) {
    gWobbleCooldown = 0;
    gThrowCooldown = 0;
}

void cThrowableItem::PlayUnderCooldown(uint16_t sound, uint8_t& cooldown) const {
    const cSprite* sprite = GetSprite();
    // A sound that falls under the cooldown is dropped, not queued.
    if (cooldown != 0 || sprite == nullptr || sprite->visible == 0) return;
    PlaySoundEffectScaled(sound, kSoundVolume, kSoundPriority, kLoopArgument, 0, 0);
    cooldown = kSoundCooldown;
}

void cThrowableItem::StartWobble() {
    mWobbleStep = 0;
    mWobbleCyclesDone = 0;
    mWobbleSide = 0;
    mState = kWobbling;
    PlayUnderCooldown(mWobbleSound, gWobbleCooldown);
}

void cThrowableItem::OnPress(GuiEvent& event) {
    cButton::OnPress(event);
    if (mState != kResting) return;
    StartWobble();
    mTouched = 1;
}

void cThrowableItem::OnDrag(GuiEvent& event) {
    cButton::OnDrag(event);
    if (mState == kThrown) return;
    if (event.drag.length > mThrowDistance && mSelected != 0) {
        Throw();
    } else if (mTouched != 0 && mState != kWobbling) {
        StartWobble();
    }
}

void cThrowableItem::Throw() {
    if (mState == kThrown) return;
    mWobbleStep = 0;
    const sTouchVector drag = TouchState().GetDragVector();
    // Just the sign of the horizontal drag counts, so short and long flicks drift alike; a speed
    // of 4096 is a shift of 10 pixels in the first step.
    mSpeedX = drag.x > 0 ? 4096 : (drag.x < 0 ? -4096 : 0);
    mSpeedY = mLiftSpeed + 4096;
    mState = kThrown;
    PlayUnderCooldown(mThrowSound, gThrowCooldown);
    // The state is already kThrown here, so a handler that asks State() sees the throw.
    if (GetCallback(kGuiEventDrop) != nullptr) {
        GuiEvent event(kGuiEventDrop, this);
        FireEvent(event);
    }
}

// A cycle is two updates, one pixel aside and back, and the side swaps after it. Four cycles end
// the wobble after eight updates.
void cThrowableItem::StepWobble(cSprite& sprite) {
    ++mWobbleStep;
    if (mWobbleStep == 1) {
        sprite.SetOffset(sprite.offsetX + (mWobbleSide != 0 ? 1 : -1), sprite.offsetY);
    } else if (mWobbleStep >= 2) {
        // The re-centring of this update has put it back already.
        mWobbleStep = 0;
        mWobbleSide ^= 1;
        if (++mWobbleCyclesDone >= kWobbleCycles) mState = kResting;
    }
}

void cThrowableItem::StepFlight(cSprite& sprite) {
    // With mSpeedY at 16384 the rise is 40 and the sprite goes up 29 pixels net. Damping then
    // leaves 14744, which gives a rise of 35 and a net 24.
    const int32_t rise = std::abs(static_cast<int32_t>(int64_t{mSpeedY} * 5 / 2048));
    const int32_t dx = -static_cast<int32_t>(int64_t{mSpeedX} * 5 / 2048);
    sprite.SetPosition(sprite.x + dx, sprite.y - rise + kSinkPixels);
    mSpeedX = static_cast<int32_t>(int64_t{mSpeedX} * kDriftDamping / 4096);
    mSpeedY = static_cast<int32_t>(int64_t{mSpeedY} * kRiseDamping / 4096);
    // Falling back down, it passes behind what was beneath it.
    if (rise <= kLayerSwitchStep) SpriteManager().MoveToLayer(sprite, kFallLayer);
    const int32_t width = sprite.GetWidth();
    if (sprite.y < kTopExit || sprite.x > kScreenRight || sprite.x < -width || sprite.y > kScreenBottom) {
        mState = kResting;
        sprite.SetVisible(false);
    }
}

void cThrowableItem::Update() {
    cSprite* sprite = GetSprite();
    // Centred on the window position, so the wobble turns about the middle.
    if (sprite != nullptr) sprite->SetOffset(sprite->GetWidth() / 2, -(sprite->height / 2));
    cButton::Update();
    // The counters are shared, yet each item's Update lowers them: with ten items updating in
    // turn, a cooldown of 20 is over after two rounds.
    if (gWobbleCooldown > 0) --gWobbleCooldown;
    if (gThrowCooldown > 0) --gThrowCooldown;
    if (sprite == nullptr) return;
    const bool onScreen = sprite->x <= kScreenRight && sprite->x >= -sprite->GetWidth() && sprite->y <= kScreenBottom;
    if (!onScreen) return;
    if (mState == kWobbling) {
        StepWobble(*sprite);
    } else if (mState == kThrown) {
        StepFlight(*sprite);
    }
}

}  // namespace Gui
