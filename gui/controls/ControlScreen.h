#pragma once
// What the two control screens (the layout editor and the controller
// screen) share of entering and leaving: both cover the whole screen
// without the task bar, and both leave to where the player came from.

#include <cstdint>

#include "gui/controls/AdjustableLayout.h"
#include "gui/pda/PdaApp.h"

namespace Gui {

// The draw pass the control screens draw their quads in: the first, under
// every sprite layer.
constexpr int32_t kControlScreenPass = 0;

// 2 (in a vehicle) while the player is in a vehicle, else 1 (on foot), also
// when there is no player.
int32_t ControlScreenStartMode();
// The screen's Init after the base's: the slide in from the right armed,
// the letterbox stopped, the task bar's back button hidden, an open trade
// deal ended, the small-screen mode off and the task bar disabled and
// hidden.
void EnterControlScreen(cPdaApp& app);
// The screen's window over the whole screen, also beyond the 1024-wide
// design area on wide screens, so that touches anywhere reach it.
void CoverWholeScreen(cPdaApp& app);
// The screen's DeInit after the base's: the small-screen mode back on.
void LeaveControlScreen();
// The way out: the player's mini-game task is ended when it is the top task,
// else the previous app of the task bar's history is loaded (the HUD when
// the history holds nothing to go back to).
void LeaveControlScreenApp();

// The base of the two control screens: their entering and leaving, and
// the touches' points on the screen.
class cControlScreenApp : public cPdaApp {
public:
    static constexpr uint8_t kChildCount = 64;
    static constexpr int32_t kButtonSound = 413;

    bool Init() override;
    void DeInit() override;
    // Running once the window covers the whole screen.
    void OnStart() override;
    bool IsFinished() const override { return mLeaving != 0; }
    bool IsQuitPressed() const override { return mLeaving != 0; }
    bool IsLeaving() const { return mLeaving != 0; }

protected:
    explicit cControlScreenApp(int32_t appId) : cPdaApp(appId, kChildCount) {}

    // The screen is left once: true on the first call, which marks it
    // leaving; the caller then goes on with LeaveControlScreenApp.
    bool StartLeaving();
    // A press's or release's point, local to the screen, in screen pixels.
    sAdjustablePoint TouchPixels(const GuiEvent& event) const;

private:
    uint8_t mLeaving = 0;
};

}  // namespace Gui
