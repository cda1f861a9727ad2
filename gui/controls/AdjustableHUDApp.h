#pragma once
// The control layout editor (PDA app 56): the player drags eleven of the
// on-screen controls to new places and gives them one of six sizes,
// separately for on foot and in a vehicle, then saves them as
// "Adjustable.cfg" (AdjustableLayout.h), which the touch control layer
// applies. The screen draws pictures of the controls (SAdjustableButton)
// and four labelled buttons (SControlButton): reset, switch, save, cancel.
// Positions are screen pixels, y downward.

#include <array>
#include <cstdint>

#include "gui/controls/AdjustableLayout.h"
#include "gui/controls/ControlScreen.h"

struct cSprite;

namespace Gui {

class SAdjustableButton;
class SButton;
class SControlButton;

class cAdjustableHUDApp final : public cControlScreenApp {
public:
    static constexpr int32_t kAppId = 56;
    // Two releases closer than this resize; a resize blocks the next for as
    // long.
    static constexpr double kDoubleTapSeconds = 0.5;

    // Mode 2 while the player is in a vehicle, else 1.
    cAdjustableHUDApp();
    ~cAdjustableHUDApp() override;

    // The back key leaves; then the base's update.
    void Update() override;
    void Draw(int32_t pass) override;
    void OnPress(GuiEvent& event) override;
    void OnRelease(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;

    // The steps the events run, at a point in screen pixels; now is the
    // clock in seconds.
    void Press(sAdjustablePoint touch);
    void Drag(sAdjustablePoint touch);
    void Release(sAdjustablePoint touch, double now);

    // Leaves once: ends the player's mini-game task when it is the top
    // task, else goes back to the previous app.
    void Leave();

    int32_t Mode() const { return mMode; }
    const SAdjustableButton& Button(int32_t index) const;
    SControlButton* CancelButton() const { return mCancel; }
    SControlButton* SaveButton() const { return mSave; }
    SControlButton* ResetButton() const { return mReset; }
    SControlButton* SwitchButton() const { return mSwitch; }
    const SButton* Grabbed() const { return mGrabbed; }
    // The buttons as the file records them.
    adjustable::tRecords Records() const;

    static cAdjustableHUDApp* Current() { return sCurrent; }

private:
    // Every button of the mask back to the layout table's place, size 2.
    void ResetToLayout(uint32_t modeMask);
    void UpdateSubtitle();
    // The button moved towards wanted: held inside the usable area and out
    // of the other buttons of its mode; it stays when no place is free.
    void MoveClear(SAdjustableButton& button, sAdjustablePoint wanted);
    bool Overlaps(const SAdjustableButton& button, sAdjustablePoint at) const;
    int32_t IndexOf(const SButton* button) const;

    cSprite* mTitle = nullptr;
    cSprite* mSubtitle = nullptr;
    double mLastRelease = -1000.0;
    double mLastResize = -1000.0;
    int32_t mMode = adjustable::kOnFoot;
    float mGrabOffsetX = 0.0f;
    float mGrabOffsetY = 0.0f;
    SControlButton* mCancel = nullptr;
    SControlButton* mSave = nullptr;
    SControlButton* mReset = nullptr;
    SControlButton* mSwitch = nullptr;
    std::array<SAdjustableButton*, adjustable::kButtonCount> mButtons{};
    SButton* mGrabbed = nullptr;

    static cAdjustableHUDApp* sCurrent;
};

}  // namespace Gui
