#include "gui/pda/Pda.h"

#include <cstddef>

#include "engine/audio/SoundManager.h"
#include "engine/renderer/RenderWorld.h"
#include "gui/pda/PdaApp.h"
#include "gui/worldapps/EmailStore.h"

namespace Gui {

void cPda::Update() {
    ++mUpdates;
    // The switch itself stays with whoever shows the app.
    if (mTransitionHeld == 0) mTransitionKind = kNoTransition;
    GetEmailStore().Update();
    mBackground.Update();
}

void cPda::LoadApp(int32_t id, cWnd* /*source*/, int32_t /*mode*/, int32_t /*returnWhenDone*/,
                   int32_t /*option*/) {
    mNextAppId = id;
    mSwitchPending = 1;
    mTransitionKind = kPlainTransition;
    mTransitionHeld = 0;
    SoundManager().RestartPdaExitCountdown();
}

void cPda::SwitchNow() {
    StartTransition(kNoTransition);
    if (mSwitchPending == 0) return;
    mSwitchPending = 0;
    if (mNextAppId < 0) return;
    mCurrentAppId = mNextAppId;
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
    if (app != nullptr && app->State() == cPdaApp::kBuilt) app->SetState(cPdaApp::kRunning);
}

bool cPda::IsAppSwitching() const {
    if (mTransitionKind != kNoTransition) return true;
    return mCurrentApp != nullptr && mCurrentApp->State() != cPdaApp::kRunning;
}

void cPda::SetAppSwitching(bool on) {
    if (!on) {
        StartTransition(kNoTransition);
    } else if (mTransitionKind == kNoTransition) {
        StartTransition(kPlainTransition);
    }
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
