#pragma once
// The PDA's one modal question or notice box: a dimming overlay and a panel
// over the whole screen, a title, a body, up to three labelled buttons, a
// busy spinner or a progress bar. It fades in and out in stages of five
// frames, reports the pressed button through the result callback ten
// frames after the press and its final removal through the closed callback.
//
// The result is 3 while the box waits, then 1 for the left (affirmative)
// button, 2 for the right (negative) one and 0 for the centre button, a tap
// in the tap-to-close mode, a time-out or an any-input close.

#include <cstdint>

#include "engine/foundation/ResourceIdHolder.h"
#include "engine/renderer/SpriteFrames.h"
#include "gui/window/Button.h"
#include "gui/window/ContainerWnd.h"

struct cSprite;

namespace Gui {

using MessageBoxCallback = void (*)(uint64_t user);

// What the box asks and which buttons it shows.
enum MessageBoxMode : int32_t {
    kMessageBoxOk = 0,         // centre button
    kMessageBoxYesNo = 1,      // left and right
    kMessageBoxYesNo2 = 2,     // as 1
    kMessageBoxStacked = 3,    // left and right, the right above the left
    kMessageBoxTapToClose = 4, // no buttons: a tap anywhere closes
    kMessageBoxBusy = 5,       // a turning spinner and a cancel button
    kMessageBoxProgress = 6,   // a bar filling over the duration
    kMessageBoxRightOnly = 7,
    kMessageBoxChoice = 8,
    kMessageBoxFixedYesNo = 9,
    kMessageBoxFixedYesNo2 = 10,
};

class cMessageBox : public cContainerWnd {
public:
    static constexpr int32_t kResultCentre = 0;
    static constexpr int32_t kResultLeft = 1;
    static constexpr int32_t kResultRight = 2;
    static constexpr int32_t kResultPending = 3;
    static constexpr uint32_t kNoTexture = 0xFFFF;
    // The background texture table's entry of the panel.
    static constexpr uint32_t kPanelEntry = 97;
    // The buttons' labels of the main text table, unless the caller gives
    // its own.
    static constexpr uint32_t kTextOk = 78;
    static constexpr uint32_t kTextYes = 79;
    static constexpr uint32_t kTextNo = 80;
    static constexpr uint32_t kTextCancel = 238;
    static constexpr uint32_t kTextClose = 541;
    static constexpr uint32_t kTextAccept = 542;
    static constexpr uint32_t kFadeStageFrames = 5;
    static constexpr int32_t kResultDelay = 10;

    enum : int32_t {
        kFadeIdle = 0,
        kFadeOverlayIn = 1,
        kFadeContentsIn = 2,
        kFadeOverlayOut = 3,
        kFadeContentsOut = 4,
    };

    cMessageBox(uint8_t id, cWnd* parent);
    // Releases the panel texture and everything Remove would.
    ~cMessageBox() override;

    bool Init() override;
    void Update() override;
    // The box fades its contents itself.
    void SetAlpha(float /*alpha*/) override {}

    // 1 when shown; 0 when a box other than a busy one is up. Labels may be
    // null (the mode's defaults).
    int32_t Show(int32_t mode, const uint16_t* title, const uint16_t* body, const uint16_t* leftOrCentreLabel,
                 const uint16_t* rightLabel);
    // Immediately: Remove now; otherwise the fade-out starts (when no fade
    // runs).
    void Hide(bool immediately);
    // Tears the contents down at once.
    void Remove();
    // An owner keeps the sprite set loaded across showings.
    void LoadSpriteSet();
    void FreeSpriteSet();

    void SetResultCallback(MessageBoxCallback callback, uint64_t user) {
        mResultCallback = callback;
        mResultUser = user;
    }
    void SetClosedCallback(MessageBoxCallback callback, uint64_t user) {
        mClosedCallback = callback;
        mClosedUser = user;
    }
    MessageBoxCallback ResultCallback() const { return mResultCallback; }
    uint64_t ResultUser() const { return mResultUser; }
    MessageBoxCallback ClosedCallback() const { return mClosedCallback; }

    // The dimming quad and the panel over the whole (widened) screen, and
    // the small-screen form.
    void DrawOverlay() const;
    void DrawOverlaySmall() const;

    static void Ok_OnClick(GuiEvent* event);

    int32_t Mode() const { return mMode; }
    int32_t FadeState() const { return mFadeState; }
    float OverlayAlpha() const { return mOverlayAlpha; }
    float ContentAlpha() const { return mContentAlpha; }
    uint32_t BackgroundTexture() const { return mBackgroundTexture.id; }
    bool HasSpriteSet() const { return mFrames.Count() != 0; }
    cButton& CentreButton() { return mCentreButton; }
    cButton& LeftButton() { return mLeftButton; }
    cButton& RightButton() { return mRightButton; }
    cSprite* ProgressFill() const { return mProgressFill; }
    bool IsLargeLayout() const { return mLargeLayout != 0; }

    // Callers read and write these through the PDA.
    int32_t mResult = 0;
    uint8_t mShown = 0;
    uint8_t mCloseOnAnyInput = 0;
    uint8_t mRemoved = 0;
    uint32_t mDuration = 0;
    uint8_t mKeepPalettes = 0;
    uint8_t mKeepTopPalette = 0;
    int32_t mBodyFont = 1;

private:
    void ClearClosedCallback() { SetClosedCallback(nullptr, 0); }
    void SetContentAlpha(float alpha);
    void UpdateFade();
    const sSpriteFrame* Frame(int32_t index) const;
    void TakePanelTexture();
    void CreateTexts(const uint16_t* title, const uint16_t* body);
    void SetMainSprites();
    void CreateProgressBar();
    void ApplyMode(const uint16_t* label1, const uint16_t* label2);
    void LoadPopupPalettes();
    void RestorePalettes();
    // The label sprite of a button, in a centred field of 162 or left-aligned
    // at x - width / 2.
    cSprite* MakeFieldLabel(const uint16_t* text, int32_t x, int32_t y);
    cSprite* MakeCentredLabel(const uint16_t* text, float centreX, int32_t y);
    void PlaceLargeLayout();
    void ClosingStep();
    void Report();
    void UpdateSpinnerAndProgress(uint32_t now);
    void UpdatePadKeys();
    bool IsPanelReady() const;

    int32_t mMode = 0;
    uint8_t mOwnerSpriteSet = 0;
    cSpriteFrames mFrames;
    cSprite* mTitleText = nullptr;
    cSprite* mBodyText = nullptr;
    cSprite* mProgressLeft = nullptr;
    cSprite* mProgressTrack = nullptr;
    cSprite* mProgressFill = nullptr;
    cSprite* mProgressRight = nullptr;
    cButton mCentreButton;
    cButton mLeftButton;
    cButton mRightButton;
    cSprite* mCentreLabel = nullptr;
    cSprite* mLeftLabel = nullptr;
    cSprite* mRightLabel = nullptr;
    MessageBoxCallback mResultCallback = nullptr;
    uint64_t mResultUser = 0;
    MessageBoxCallback mClosedCallback = nullptr;
    uint64_t mClosedUser = 0;
    uint32_t mStartFrame = 0;
    int32_t mResultDelay = 0;
    int32_t mPressedButton = kResultPending;
    int32_t mFadeState = kFadeIdle;
    uint32_t mFadeStart = 0;
    float mOverlayAlpha = 0.0f;
    sResourceIdHolder mBackgroundTexture;
    float mContentAlpha = 0.0f;
    uint8_t mLargeLayout = 0;
    uint16_t mTitleWidth = 0;
    uint16_t mBodyWidth = 0;
};

}  // namespace Gui
