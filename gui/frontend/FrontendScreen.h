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
    // The quit button sits bottom left, clear of the carousel and the
    // lists: its centre this far from the left and bottom edges of the
    // area the screen is laid out in.
    static constexpr int32_t kQuitButtonInset = 44;
    // The header's title box is this wide, centred over the area.
    static constexpr int32_t kTitleBoxWidth = 480;

    // The area a screen lays itself out in: the small screen's 480 x 320
    // panel while the PDA is in that mode, the whole 1024 x 768 design
    // screen otherwise (the menus own the screen; the PDA centres the
    // design screen in a wider view).
    struct sArea {
        int32_t width;
        int32_t height;
    };
    static sArea LayoutArea();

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

protected:
    // Screens whose title depends on what they were opened for set it
    // before their Init.
    void SetTitleTextId(uint32_t id) { mTitleTextId = id; }
    // For the screens that an instant switch or the death cover brings up:
    // no transition puts them in place, so they stand there themselves.
    void PlaceOnScreen() { SetOffset(0); }
    // The main text of the id; null when the table has none.
    static const uint16_t* MainText(uint32_t id);

    // Behind everything on the full screen: the menus' moving cells in the
    // PDA background's colours.
    void DrawLayerExtra(int32_t layer) override;

private:
    static void LeaveThroughHistory();
    uint32_t mTitleTextId;
};

}  // namespace Gui
