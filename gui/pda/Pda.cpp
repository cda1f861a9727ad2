#include "gui/pda/Pda.h"

#include <cstddef>

#include "engine/renderer/RenderWorld.h"
#include "gui/pda/PdaApp.h"
#include "gui/worldapps/EmailStore.h"

namespace Gui {

void cPda::Update() {
    ++mUpdates;
    GetEmailStore().Update();
    mBackground.Update();
}

void cPda::SwitchNow() {
    if (mRequestedAppId < 0) {
        return;
    }
    mCurrentAppId = mRequestedAppId;
    mRequestedAppId = -1;
    // Apps are not built from their ids yet, so none is shown by one.
    mCurrentApp = nullptr;
    if (mCurrentAppId == kHudAppId) {
        mMenuOnly = 0;
        // The HUD shows the world: back in the game's memory model, the
        // world renderer streams again.
        RenderWorld().Start();
    }
}

void cPda::SetCurrentApp(cPdaApp* app) {
    mCurrentApp = app;
    mCurrentAppId = app != nullptr ? app->AppId() : -1;
}

void cPda::WatchObject(cWeakPtrTarget* object) {
    if (object == nullptr) {
        mWatchedObject.reset();
        return;
    }
    if (!mWatchedObject) mWatchedObject.emplace();
    mWatchedObject->Assign(object);
}

bool cPda::ResetFlag(int32_t which) const {
    if (which < 0 || which >= kResetFlagCount) return false;
    return mResetFlags[static_cast<std::size_t>(which)] != 0;
}

void cPda::SetResetFlag(int32_t which, bool on) {
    if (which < 0 || which >= kResetFlagCount) return;
    mResetFlags[static_cast<std::size_t>(which)] = on ? 1 : 0;
}

}  // namespace Gui

Gui::cPda& Pda() {
    static Gui::cPda pda;
    return pda;
}
