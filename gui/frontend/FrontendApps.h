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
};

class cPauseLoadSaveDelApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 28;
    cPauseLoadSaveDelApp() : cPdaApp(kAppId) {}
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
