#pragma once
// The front-end screens: pause menus, loading and saving, statistics,
// replays, settings, the radio, the race select, the vigilante screen, the
// laptop and the death and arrest screen. Until a screen is built it is a
// bare screen of its id.

#include "gui/pda/PdaApp.h"

namespace Gui {

class cDeathArrestApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 17;
    cDeathArrestApp() : cPdaApp(kAppId) {}
};

class cPauseBriefApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 26;
    cPauseBriefApp() : cPdaApp(kAppId) {}
};

class cPauseGameApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 27;
    cPauseGameApp() : cPdaApp(kAppId) {}

    // The carousel's handlers (with the desktop's, gui/pda/DesktopEx.cpp).
    static void OnSettings(GuiEvent* event);
    static void OnLoad(GuiEvent* event);
    static void OnSave(GuiEvent* event);
    static void OnDelete(GuiEvent* event);
    static void OnNewGame(GuiEvent* event);
    static void OnNewGameAnswer(uint64_t value);

    // Set when the new-game button was pressed on the shortcut bar: the
    // pause menu opens first, and its own delete and new-game buttons wait.
    static bool IsShortcutPending() { return sShortcutPending != 0; }
    static void SetShortcutPending(bool on) { sShortcutPending = on ? 1 : 0; }

private:
    static inline uint8_t sShortcutPending = 0;
};

class cPauseLoadSaveDelApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 28;
    cPauseLoadSaveDelApp() : cPdaApp(kAppId) {}

    // What the screen does; the pause menu's buttons write it before they
    // open the screen.
    static constexpr int32_t kLoad = 0;
    static constexpr int32_t kSave = 1;
    static constexpr int32_t kDelete = 2;
    static int32_t ScreenMode() { return sMode; }
    static void SetScreenMode(int32_t mode) { sMode = mode; }

private:
    static inline int32_t sMode = kLoad;
};

class cPauseStatsApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 29;
    cPauseStatsApp() : cPdaApp(kAppId) {}
};

class cAutoSaveSelectApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 31;
    cAutoSaveSelectApp() : cPdaApp(kAppId) {}
};

class cReplayLevelApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 35;
    cReplayLevelApp() : cPdaApp(kAppId) {}
};

class cSettingsApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 41;
    cSettingsApp() : cPdaApp(kAppId) {}
};

class cRadioApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 42;
    cRadioApp() : cPdaApp(kAppId) {}
};

class cSinglePlayerRaceSelectApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 43;
    cSinglePlayerRaceSelectApp() : cPdaApp(kAppId) {}
};

class cVigilanteApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 51;
    cVigilanteApp() : cPdaApp(kAppId) {}
};

class cLaptopApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 53;
    cLaptopApp() : cPdaApp(kAppId) {}
};

}  // namespace Gui
