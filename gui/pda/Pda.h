#pragma once
// The PDA: the handheld computer whose screens (apps) the game shows.

#include <cstdint>

namespace Gui {

class cPdaApp;

class cPda {
public:
    // The app now shown; null / -1 while none is loaded.
    cPdaApp* GetCurrentApp() const { return mCurrentApp; }
    int32_t GetCurrentAppId() const { return mCurrentAppId; }

    // Asks for an app; it becomes current at the next switch.
    void LoadApp(int32_t id) { mRequestedAppId = id; }
    void SwitchNow();

private:
    cPdaApp* mCurrentApp = nullptr;
    int32_t mCurrentAppId = -1;
    int32_t mRequestedAppId = -1;
};

}  // namespace Gui

// The PDA singleton, made on first use.
Gui::cPda& Pda();
