#pragma once
// A button that can be shaken and flicked off the screen: the dumpster
// stash fills its screen with them. Touching one makes it wobble; dragging
// the one the game selected far enough throws it the way the finger moved,
// so that what lies beneath shows. The game learns of a throw through
// callback 10 (the drop slot) with the item as sender.

#include <cstdint>

#include "gui/window/Button.h"

namespace Gui {

class cThrowableItem : public cButton {
public:
    enum : int32_t { kResting = 0, kWobbling = 1, kThrown = 2 };
    static constexpr int32_t kThrowDistance = 8;
    static constexpr int32_t kLift = 3 * 4096;
    static constexpr int32_t kWobbleCycles = 4;
    static constexpr uint8_t kSoundCooldown = 20;
    static constexpr int32_t kSoundVolume = 100;
    static constexpr int32_t kSoundPriority = 4;
    // What the stash passes: the wobble sound, and a throw sound picked
    // from three.
    static constexpr uint16_t kWobbleSound = 472;
    static constexpr uint16_t kFirstThrowSound = 620;
    static constexpr uint16_t kThrowSoundCount = 3;

    // sounds: the wobble sound in the low 16 bits, the throw sound in the
    // high ones. The button plays no click or press sound of its own.
    cThrowableItem(uint8_t id, cWnd* parent, int32_t x, int32_t y, const uint16_t* text, const sSpriteFrame* image,
                   uint8_t itemIndex, GuiCallback clickCallback, uint32_t sounds);

    void Update() override;
    void OnPress(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    // Starts the flight along the touch state's drag vector (the
    // controller vector for pad throws); nothing when already thrown.
    void Throw();

    int32_t State() const { return mState; }
    int32_t SpeedX() const { return mSpeedX; }
    uint16_t WobbleSound() const { return mWobbleSound; }
    uint16_t ThrowSound() const { return mThrowSound; }

    // Written by the game: the item the current touch may throw, and
    // whether the current touch pressed the item (the game clears it).
    uint8_t mSelected = 0;
    uint8_t mTouched = 0;

private:
    void StartWobble();
    void StepWobble(cSprite& sprite);
    void StepFlight(cSprite& sprite);
    void PlayUnderCooldown(uint16_t sound, uint8_t& cooldown) const;

    int32_t mState = kResting;
    int32_t mThrowDistance = kThrowDistance;
    int32_t mLiftSpeed = kLift;
    uint8_t mWobbleSide = 0;
    int32_t mWobbleStep = 0;
    int32_t mWobbleCyclesDone = 0;
    int32_t mSpeedX = 0;
    int32_t mSpeedY = 0;
    uint8_t mItemIndex;
    uint16_t mWobbleSound;
    uint16_t mThrowSound;
};

}  // namespace Gui
