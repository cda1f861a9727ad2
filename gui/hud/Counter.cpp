#include "gui/hud/Counter.h"

namespace Gui {

namespace {

cCounter* gFirstLive = nullptr;

}  // namespace

cCounter::cCounter(int32_t x, int32_t y, int32_t kind, uint32_t value, uint32_t limit,
                   bool hideWithHud)
    : mX(x),
      mY(y),
      mKind(kind),
      mValue(value < limit ? value : limit),
      mLimit(limit),
      mHideWithHud(hideWithHud ? 1 : 0) {
    if (mValue >= mLimit) mState.stopped = 1;
    mNextLive = gFirstLive;
    if (gFirstLive != nullptr) gFirstLive->mPreviousLive = this;
    gFirstLive = this;
}

cCounter::~cCounter() {
    if (mPreviousLive != nullptr) {
        mPreviousLive->mNextLive = mNextLive;
    } else {
        gFirstLive = mNextLive;
    }
    if (mNextLive != nullptr) mNextLive->mPreviousLive = mPreviousLive;
}

void cCounter::SetAllVisible(bool on) {
    for (cCounter* counter = gFirstLive; counter != nullptr; counter = counter->mNextLive) counter->SetShown(on);
}

void cCounter::Update() {
    if (mPaused != 0 || mState.stopped != 0) return;
    ++mValue;
    if (mValue >= mLimit) mState.stopped = 1;
}

}  // namespace Gui
