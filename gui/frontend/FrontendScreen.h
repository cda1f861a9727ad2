#pragma once
// The common frame of the front-end screens: a header with the screen's
// title from the main text table, the menus' background, a quit button
// that the hardware back key presses, and the pad's back. Each of them
// leaves the way the task bar's back button does: to the app before this
// one in the history, or to the HUD when there is none.

#include <cstdint>

#include "gui/pda/PdaApp.h"

namespace Gui {

struct GuiEvent;

class cFrontendScreen : public cPdaApp {
public:
    // Where the quit button sits on the 480 x 320 screen: bottom left,
    // clear of the carousel and the lists.
    static constexpr int32_t kQuitButtonX = 44;
    static constexpr int32_t kQuitButtonY = 276;

    cFrontendScreen(int32_t appId, uint32_t titleTextId, uint8_t childCapacity = kDefaultChildCapacity);

    bool Init() override;
    // The task bar's back button gets its own handlers back.
    void DeInit() override;

    uint32_t TitleTextId() const { return mTitleTextId; }

    // The quit button, the back key and the pad's back: the current
    // screen's GoBack.
    static void OnBack(GuiEvent* event);
    // Back through the app history; screens that answer a script go to the
    // HUD their own way.
    virtual void GoBack() { LeaveThroughHistory(); }
    static void LeaveThroughHistory();

protected:
    // Screens whose title depends on what they were opened for set it
    // before their Init.
    void SetTitleTextId(uint32_t id) { mTitleTextId = id; }
    // For the screens that an instant switch or the death cover brings up:
    // no transition puts them in place, so they stand there themselves.
    void PlaceOnScreen() { SetOffset(0); }
    // The main text of the id; null when the table has none.
    static const uint16_t* MainText(uint32_t id);

private:
    uint32_t mTitleTextId;
};

}  // namespace Gui
