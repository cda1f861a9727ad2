#pragma once
// The load, save and delete screen over the save manager's two manual
// slots, and the auto-save slot screen.

#include <cstdint>

#include "gui/frontend/FrontendScreen.h"

namespace Gui {

class cPauseLoadSaveDelApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 28;
    // What the screen does; the pause menu's buttons write it before they
    // open the screen.
    static constexpr int32_t kLoad = 0;
    static constexpr int32_t kSave = 1;
    static constexpr int32_t kDelete = 2;
    // The main texts of the title in each mode.
    static constexpr uint32_t kLoadTitle = 65;
    static constexpr uint32_t kSaveTitle = 69;
    static constexpr uint32_t kDeleteTitle = 71;
    static constexpr int32_t kSlotCount = 2;
    static constexpr int32_t kSlotButtonX = 240;
    static constexpr int32_t kFirstSlotY = 110;
    static constexpr int32_t kSlotSpacing = 90;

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
    bool ChooseSlot(int32_t slot);
    // The slot holds a valid save.
    static bool IsSlotUsed(int32_t slot);
    // The mode the screen was built in.
    int32_t Mode() const { return mMode; }

    uint8_t SlotWindowId(int32_t slot) const {
        return slot >= 0 && slot < kSlotCount ? mSlotButtons[static_cast<size_t>(slot)] : 0;
    }

    static void OnSlot(GuiEvent* event);

private:
    static uint32_t TitleOf(int32_t mode);

    static inline int32_t sMode = kLoad;
    int32_t mMode;
    uint8_t mSlotButtons[kSlotCount] = {};
};

class cAutoSaveSelectApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 31;
    static constexpr uint32_t kTitleText = 74;
    cAutoSaveSelectApp() : cFrontendScreen(kAppId, kTitleText) {}
};

}  // namespace Gui
