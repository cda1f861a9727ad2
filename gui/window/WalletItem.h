#pragma once
// One item in a wallet or a pocket of the search mini-games: the player
// pulls it upwards with a finger (or the controller stick); pulled out far
// enough and let go, a wanted item flies off to the right and pays out, an
// unwanted one drops away. Only one item of a screen moves at a time.
//
// Positions are relative to the parent, as the screen lays its items out.

#include <cstdint>

#include "gui/window/Button.h"

struct sSpriteFrame;

namespace Gui {

class cWalletItem : public cButton {
public:
    static constexpr uint32_t kResting = 0;
    static constexpr uint32_t kPulled = 1;
    static constexpr uint32_t kSlidingBack = 2;
    static constexpr uint32_t kOut = 3;
    static constexpr uint32_t kFlyingOff = 4;
    static constexpr uint32_t kRejected = 5;
    static constexpr uint32_t kDone = 6;

    static constexpr int16_t kGrabSound = 855;
    static constexpr int16_t kBackSound = 854;
    static constexpr int16_t kPaySound = 852;
    static constexpr int16_t kWantedSound = 851;
    static constexpr int16_t kRejectSound = 850;
    static constexpr int32_t kSlideBackStep = 18;
    static constexpr int32_t kFlyStep = 8;
    static constexpr int32_t kFlyRight = 1024;
    static constexpr int32_t kFallStep = 18;
    static constexpr int32_t kFallLimit = 768;
    static constexpr uint16_t kFallTurn = 300;
    static constexpr int32_t kControllerPull = 5;
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr int32_t kMiddleColumn = 179;
    // The item is out once it is this much less than pullHeight from the
    // top of its pull.
    static constexpr int32_t kOutMargin = 14;

    // extra is the owner's value (the window's user value).
    cWalletItem(uint8_t id, cWnd* parent, int16_t column, int16_t restY, int16_t pullHeight, uintptr_t extra);

    void Update() override;
    void OnRelease(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;

    // The amount is 32 bits: a body's wallet may hold up to a million.
    void SetValue(bool wanted, int32_t amount) {
        mWanted = wanted ? 1 : 0;
        mAmount = amount;
    }
    // Every wallet item of the screen, this one among them; not owned.
    void SetSiblings(cWalletItem* const* siblings, uint8_t count) {
        mSiblings = siblings;
        mSiblingCount = count;
    }
    void SetPulledImage(const sSpriteFrame* image) { mPulledImage = image; }
    bool IsDone() const { return mState == kDone; }
    // Done at once: hidden and disabled.
    void SetDone();

    // From a drag (screen y of the touch's start and of the finger now) or
    // the controller.
    void Pull(int32_t startY, int32_t touchY);

    uint32_t State() const { return mState; }
    int32_t Amount() const { return mAmount; }

private:
    void UpdateController();
    // The release of an item that is out, or of one being pulled.
    void Release();
    bool AnotherIsMoving() const;
    // The test and move of a pull with the grab offset as it stands.
    void PullTo(int32_t newY);

    int32_t mAmount = 0;
    uint32_t mState = kResting;
    int16_t mGrabOffset = 0;
    int16_t mColumn;
    int16_t mRestY;
    int16_t mPullHeight;
    uint8_t mWanted = 0;
    uint8_t mSiblingCount = 0;
    cWalletItem* const* mSiblings = nullptr;
    const sSpriteFrame* mPulledImage = nullptr;
};

}  // namespace Gui
