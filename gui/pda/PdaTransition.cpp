#include "gui/pda/PdaTransition.h"

#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"

namespace Gui {

cPdaTransitionBase::cPdaTransitionBase() {
    cPdaApp* app = Pda().GetCurrentApp();
    if (app != nullptr && app->State() != cPdaApp::kClosing && app->State() != cPdaApp::kClosed) app->RequestClose();
}

cPdaTransitionBase::~cPdaTransitionBase() = default;

cPdaTransWhiteFade::cPdaTransWhiteFade(bool fadeIn, bool white, int32_t holdFrames, bool /*skipCover*/,
                                       bool applySave, bool waitForHeader, bool shatter)
    : mFadeIn(fadeIn ? 1 : 0),
      mWhite(white ? 1 : 0),
      mApplySave(applySave ? 1 : 0),
      mHoldFrames(holdFrames),
      mWaitForHeader(waitForHeader ? 1 : 0),
      mShatterCounter(shatter ? 0.0f : -1.0f) {}

cPdaTransWhiteFade::~cPdaTransWhiteFade() = default;
void cPdaTransWhiteFade::Draw(int32_t /*layer*/) {}
bool cPdaTransWhiteFade::Update() { return false; }
void cPdaTransWhiteFade::Switch() {}

cPdaTransLoadingAnimation::cPdaTransLoadingAnimation(int32_t kind, int32_t minimumFrames, int32_t returnMode,
                                                     bool resetInput, bool waitForHeader)
    : mReturnMode(returnMode),
      mMinimumFrames(minimumFrames),
      mResetInput(resetInput ? 1 : 0),
      mScreenKind(kind),
      mOldAppId(Pda().GetCurrentAppId()),
      mWaitForHeader(waitForHeader ? 1 : 0) {}

cPdaTransLoadingAnimation::~cPdaTransLoadingAnimation() = default;
void cPdaTransLoadingAnimation::Draw(int32_t /*layer*/) {}
bool cPdaTransLoadingAnimation::Update() { return false; }
bool cPdaTransLoadingAnimation::Step() { return false; }
void cPdaTransLoadingAnimation::Finish() {}

bool cPdaTransToDeathArrest::Update() { return false; }
bool cInstantNoFadeTransition::Update() { return false; }
bool cPdaTransHudToPDA::Update() { return false; }

sPdaTransitionChoice ChoosePdaTransition(const sPdaTransitionRequest& /*request*/) { return {}; }
cPdaTransitionBase* MakePdaTransition(const sPdaTransitionChoice& /*choice*/) { return nullptr; }
cPdaTransitionBase* CreatePdaTransition(cPda& /*pda*/, int32_t /*newId*/, int32_t /*mode*/) { return nullptr; }

}  // namespace Gui
