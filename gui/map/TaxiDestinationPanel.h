#pragma once
// The map's taxi panel. While a script's taxi request is open the map app
// runs in destination-request mode and owns one of these: a title with the
// distance to the chosen point, the fare to it, a confirm ring, a hint, a
// row with the player's money that slides in a little after the screen is
// built, and a close button. Confirming completes the request (the script is
// called back), goes back to the HUD and moves the game clock on by the
// length of the trip.
//
// Its windows are children of the map app; the panel keeps their ids and
// animates them. Positions are PDA pixels, world points 20.12.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "gui/window/Button.h"

class cPadControlMap;
class cSpriteFrames;

namespace Gui {

class cPdaApp;
struct GuiEvent;

// The fare for a trip of d (20.12 world units): about one unit of money per
// 35 world units, at most kMaxTaxiFare (so from 3500 units on).
inline constexpr int32_t kMaxTaxiFare = 100;
int32_t TaxiFareForDistance(uint32_t distance);

class cTaxiDestinationPanel {
public:
    // Animation states; 0 is idle.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kRingGrowing = 1;
    static constexpr int32_t kRingShrinking = 2;
    static constexpr int32_t kFareFadingIn = 3;
    static constexpr int32_t kFareFadingOut = 4;
    static constexpr int32_t kMoneyWaiting = 5;
    static constexpr int32_t kMoneySliding = 6;

    // Results of HandleInput.
    static constexpr int32_t kInputUsed = 0;
    static constexpr int32_t kInputLeft = 1;

    // The pad's tap bits the panel answers to.
    static constexpr uint16_t kPadCancelBit = 0x2;
    static constexpr uint16_t kPadConfirmBit = 0x8;

    // Frames of the app's "SS_GPS.bin" set.
    static constexpr int32_t kFrameTitleIcon = 27;
    static constexpr int32_t kFrameMoneyIcon = 28;
    static constexpr int32_t kFrameRing = 29;

    // The help texts: the panel's own, and the one of a first fare.
    static constexpr int32_t kBuildHelpText = 1388;
    static constexpr int32_t kFirstFareHelpText = 1376;
    static constexpr uint32_t kHelpFrames = 150;
    static constexpr uint32_t kHelpTouchFrames = 10;

    static constexpr int16_t kCloseSound = 326;

    // Nothing is made yet; the close button takes the child id.
    cTaxiDestinationPanel(uint8_t childId, cPdaApp& app, const cSpriteFrames& frames);
    // Leaves the app's child list, brings the letterbox bars back.
    ~cTaxiDestinationPanel();
    cTaxiDestinationPanel(const cTaxiDestinationPanel&) = delete;
    cTaxiDestinationPanel& operator=(const cTaxiDestinationPanel&) = delete;

    // From the map's Init: the header, the task bar hidden.
    void Open();
    // From the map's screen build: the windows, state 5.
    void Build();
    void Update();
    // The fare to the point, and the help text of a first fare.
    void UpdateFare(const sFixedVector& point);
    // kInputUsed when the input was the panel's (the map view stops for
    // this frame), else kInputLeft.
    int32_t HandleInput(const cPadControlMap& controls);
    // A touch on the confirm ring: the map places no waypoint for it.
    bool IsTouchOnConfirm() const;
    // Starts hiding the fare part.
    void Hide();

    int32_t State() const { return mState; }
    int32_t Frame() const { return mFrame; }
    bool IsShown() const { return mShown != 0; }
    bool IsConfirmed() const { return mConfirmed != 0; }
    uint32_t HelpFrame() const { return mHelpFrame; }
    uint8_t TitleId() const { return mTitleId; }
    uint8_t FareId() const { return mFareId; }
    uint8_t MoneyIconId() const { return mMoneyIconId; }
    uint8_t MoneyLabelId() const { return mMoneyLabelId; }
    uint8_t MoneyId() const { return mMoneyId; }
    const cButton& CloseButton() const { return mCloseButton; }
    // The ring's rectangle in PDA pixels; all zero without a ring.
    sWndRect RingRect() const;

private:
    // The close button's press handler: back to the HUD.
    static void OnClose(GuiEvent* event);
    void Animate();
    void Confirm();
    void ShowHelp(int32_t textId);
    void SetFareAlpha(float alpha);
    void SetRingScale(int32_t scale);
    cSprite* SpriteOf(uint8_t id) const;
    const sSpriteFrame* GpsFrame(int32_t index) const;

    uint8_t mTitleId = 0;
    uint8_t mDistanceId = 0;
    uint8_t mRingId = 0;
    uint8_t mMoneyIconId = 0;
    uint8_t mMoneyLabelId = 0;
    uint8_t mMoneyId = 0;
    uint8_t mHintId = 0;
    uint8_t mFareLabelId = 0;
    uint8_t mFareId = 0;
    const cSpriteFrames* mFrames;  // the app's, not owned
    cPdaApp* mApp;
    int32_t mState = kIdle;
    int32_t mFrame = 0;
    uint8_t mShown = 0;
    uint8_t mConfirmed = 0;
    uint32_t mHelpFrame = 0;
    cButton mCloseButton;
};

}  // namespace Gui
