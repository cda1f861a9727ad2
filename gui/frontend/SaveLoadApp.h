#pragma once
// The screens over the save manager's two manual slots: the load, save and
// delete screen, and the auto-save slot screen. Both show one button per
// slot with what the slot holds.

#include <cstdint>

#include "gui/frontend/FrontendScreen.h"

namespace Gui {

// The frame of both: the title, the quit button, then one button per slot
// that reads the slot's number when it holds a valid save and the empty
// slot's text otherwise. A tap on a button is the screen's ChooseSlot.
class cSaveSlotScreen : public cFrontendScreen {
public:
    static constexpr int32_t kSlotCount = 2;
    // The slot buttons: plates of the PDA sprite set's slot frame, one
    // under the other, centred in the layout area; the label sits on the
    // middle of its plate. The plate and the label both take the tap.
    static constexpr int32_t kSlotFrame = 40;
    static constexpr int32_t kSlotWidth = 400;
    static constexpr int32_t kSlotHeight = 72;
    static constexpr int32_t kSlotSpacing = 40;
    // The slot's labels (the main texts "Slot 1" and "Slot 2") and the
    // label of a slot without a valid save ("Empty slot").
    static constexpr uint32_t kSlotLabels[kSlotCount] = {75, 76};
    static constexpr uint32_t kEmptySlotLabel = 617;

    bool Init() override;

    // What a slot's button does; false when nothing was done.
    virtual bool ChooseSlot(int32_t slot) = 0;
    // The slot holds a valid save.
    static bool IsSlotUsed(int32_t slot);

    // The slot's label, which is also its button.
    uint8_t SlotWindowId(int32_t slot) const {
        return slot >= 0 && slot < kSlotCount ? mSlotButtons[static_cast<size_t>(slot)] : 0;
    }
    // The slot's plate behind the label; 0 when the frame is missing.
    uint8_t SlotPlateId(int32_t slot) const {
        return slot >= 0 && slot < kSlotCount ? mSlotPlates[static_cast<size_t>(slot)] : 0;
    }
    // The main text the slot's button shows; 0 before Init.
    uint32_t SlotLabelId(int32_t slot) const {
        return slot >= 0 && slot < kSlotCount ? mSlotLabels[static_cast<size_t>(slot)] : 0;
    }

    static void OnSlot(GuiEvent* event);

    // The line above the slots that says what a slot is for; 0 when the
    // screen has none.
    virtual uint32_t HintText() const { return 0; }
    uint8_t HintWindowId() const { return mHint; }

protected:
    using cFrontendScreen::cFrontendScreen;

private:
    uint8_t mHint = 0;
    uint8_t mSlotButtons[kSlotCount] = {};
    uint8_t mSlotPlates[kSlotCount] = {};
    uint32_t mSlotLabels[kSlotCount] = {};
};

class cPauseLoadSaveDelApp final : public cSaveSlotScreen {
public:
    static constexpr int32_t kAppId = 28;
    // What the screen does; the pause menu's buttons write it before they
    // open the screen.
    static constexpr int32_t kLoad = 0;
    static constexpr int32_t kSave = 1;
    static constexpr int32_t kDelete = 2;
    // The main texts of the title in each mode.
    static constexpr uint32_t kLoadTitle = 65;
    static constexpr uint32_t kSaveTitle = 610;
    static constexpr uint32_t kDeleteTitle = 71;

    cPauseLoadSaveDelApp();

    static int32_t ScreenMode() { return sMode; }
    static void SetScreenMode(int32_t mode) { sMode = mode; }

    // The title of the mode, then one button per slot.
    bool Init() override;

    // What a slot's button does in the screen's mode: loading a valid slot
    // returns to the HUD through the loading animation, which loads it;
    // saving writes the slot and goes back; deleting empties it. False
    // when nothing was done: an unknown slot or mode, a load of an empty
    // slot, a save that could not be written.
    bool ChooseSlot(int32_t slot) override;
    // The mode the screen was built in.
    int32_t Mode() const { return mMode; }

private:
    static uint32_t TitleOf(int32_t mode);

    static inline int32_t sMode = kLoad;
    int32_t mMode;
};

// The choice of the slot that automatic saves go to, offered at the first
// world start to a player without a save to continue. While it is up the
// PDA holds back queued app requests.
class cAutoSaveSelectApp final : public cSaveSlotScreen {
public:
    static constexpr int32_t kAppId = 31;
    static constexpr uint32_t kTitleText = 74;
    // What choosing a slot does, and what going back does.
    static constexpr uint32_t kHint = 619;

    cAutoSaveSelectApp() : cSaveSlotScreen(kAppId, kTitleText) {}

    uint32_t HintText() const override { return kHint; }

    // Auto-save goes on into the slot and the HUD comes back. Nothing is
    // loaded, also from a slot that holds a save: the choice is where the
    // game saves itself from now on, and the world starts with a fresh
    // progress record that keeps the choice. False for a slot other than
    // 0 and 1.
    bool ChooseSlot(int32_t slot) override;
    // Declined (the quit button, the back key, the task bar's back): the
    // auto-save switch stays as it was, off for a new player, and the HUD
    // comes back.
    void GoBack() override;
};

}  // namespace Gui
