#pragma once
// The PDA's home screen: a titled screen with a carousel of ten big app
// icons over the theme's background and the shortcut bar below it. Tapping
// an icon opens its app; an icon dragged onto the shortcut bar leaves a
// shortcut there; the PDA button, the back button and the pad's back return
// to the HUD. The click handlers that open apps from the icons serve the
// shortcut bar's buttons and the pause menu's carousel too.

#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/ScrollableButtonSet.h"

namespace Gui {

class cDesktopEx final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 0;
    static constexpr uint8_t kChildCapacity = 120;
    static constexpr uint32_t kIconCount = 10;
    static constexpr const char* kIconSetName = "SS_Icons.bin";
    static constexpr const char* kControllerIconName = "PDA_ICON_controller.png";
    static constexpr int16_t kLaunchSound = 325;
    // PDA shared texts of the not-available message.
    static constexpr uint32_t kNotAvailableTitle = 83;
    static constexpr uint32_t kNotAvailableBody = 82;

    cDesktopEx();
    ~cDesktopEx() override;

    // The app base's, then the theme's.
    void Update() override;
    // The theme's, then the app base's.
    void Draw(int32_t pass) override;
    bool Init() override;
    void DeInit() override;
    // The shortcut bar slides away and the icons pop out, slowly on the way
    // to the HUD.
    void RequestClose() override;
    // The icons pop in once the screen is visible; running once they have.
    void OnStart() override;
    // Closed once the shortcut bar is gone and the icons have popped out.
    void OnClosed() override;

    void SetCarouselPosition(int32_t position) { mCarousel.SetCentreButton(position); }
    // The centre icon's index, which the PDA keeps while the desktop is
    // not shown; 2 without icons.
    int32_t CarouselPosition() const;
    cScrollableButtonSet& Carousel() { return mCarousel; }
    const cSpriteFrames& Icons() const { return mIcons; }
    bool IsLeavingToHud() const { return mLeavingToHud != 0; }

    // Back to the HUD.
    static void OnHome(GuiEvent* event);
    // The app-launch handlers.
    static void OnBrief(GuiEvent* event);
    static void OnEmail(GuiEvent* event);
    static void OnStats(GuiEvent* event);
    static void OnContacts(GuiEvent* event);
    static void OnAmmozone(GuiEvent* event);
    static void OnTradeStats(GuiEvent* event);
    static void OnPauseMenu(GuiEvent* event);
    static void OnAdjustableHud(GuiEvent* event);
    static void OnControllerConfig(GuiEvent* event);
    static void OnMap(GuiEvent* event);
    static void OnRadio(GuiEvent* event);

    // The two-line message a locked icon shows in place of its app.
    static void ShowNotAvailable();
    // Whether the app is locked for the player now: trade statistics and
    // the weapon shop until the progress record opens them, and e-mail,
    // statistics and the weapon shop during a replay.
    static bool IsAppLocked(int32_t appId);
    // Keys or a game controller drive the game, not touches.
    static bool IsControllerInputMode();

private:
    cScrollableButtonSet mCarousel;
    uint8_t mStarted = 0;
    uint8_t mLeavingToHud = 0;
    cSpriteFrames mIcons;
    cSpriteFrames mControllerIcon;
};

}  // namespace Gui
