#include "gui/pda/Pda.h"

#include <cstddef>

#include "engine/audio/SoundManager.h"
#include "engine/core/Game.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/TaskBar.h"
#include "gui/worldapps/EmailStore.h"

namespace Gui {

void cPda::Init() {
    ++mInits;
    TaskBar().Init();
}

void cPda::Update() {
    ++mUpdates;
    // The switch itself stays with whoever shows the app.
    if (mTransitionHeld == 0) mTransitionKind = kNoTransition;
    // Mini-games stand still while the game is paused.
    if (mCurrentApp != nullptr && (mCurrentAppId < kFirstMiniGameAppId || !Game().IsPaused())) {
        const int32_t state = mCurrentApp->State();
        if (state == cPdaApp::kInitialised || state == cPdaApp::kRunning) UpdateInput();
        mCurrentApp->StepState();
    }
    GetEmailStore().Update();
    mBackground.Update();
}

void cPda::UpdateInput() {
    if (mInputEnabled == 0) return;
    if (mInputDelay > 0) {
        --mInputDelay;
        return;
    }
    cPdaApp* app = mCurrentApp;
    if (app == nullptr || app->State() != cPdaApp::kRunning || app->HeaderAnimation() != 0 ||
        mTransitionKind != kNoTransition) {
        return;
    }
    const std::span<const sTouchSlot, cTouchState::kSlotCount> slots = TouchState().Slots();
    for (int32_t slot = 0; slot < cTouchState::kSlotCount; ++slot) {
        if (slots[static_cast<size_t>(slot)].inUse == 0) continue;
        app->InputUpdate(slot);
        // A handler may have switched the app away.
        if (mCurrentApp != app) return;
    }
    PadNavigate(*app);
}

void cPda::LoadApp(int32_t id, cWnd* /*source*/, int32_t /*mode*/, int32_t returnWhenDone, int32_t /*option*/) {
    mNextAppId = id;
    mReturnWhenDone = returnWhenDone != 0 ? 1 : 0;
    mSwitchPending = 1;
    mTransitionKind = kPlainTransition;
    mTransitionHeld = 0;
    SoundManager().RestartPdaExitCountdown();
}

void cPda::SetCurrentApp(cPdaApp* app) {
    if (mOwnsCurrentApp != 0 && mCurrentApp != app) UnloadApp();
    mOwnsCurrentApp = 0;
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
