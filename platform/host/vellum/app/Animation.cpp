/*
 * Evaluates easing curves, calls listeners and moves a controller's value along a curve. AnimateTo
 * records start, target and time and registers a ticker; each Tick computes the value from the
 * clock, notifies, and at the end unregisters.
 */
#include "platform/host/vellum/app/Animation.h"

#include <algorithm>
#include <cmath>

double cCubicBezier::Transform(double t) const {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    const auto at = [](double a, double b, double s) {
        // The Bezier coordinate with end points 0 and 1 and controls a, b.
        return 3.0 * a * (1.0 - s) * (1.0 - s) * s + 3.0 * b * (1.0 - s) * s * s + s * s * s;
    };
    // x grows with s on [0, 1], so halving the interval finds where x is t.
    double low = 0.0;
    double high = 1.0;
    double s = t;
    for (int i = 0; i < 64; ++i) {
        s = (low + high) / 2.0;
        const double x = at(mX1, mX2, s);
        // The interval halves each round; 64 rounds bound the loop if the tolerance is not met.
        if (std::abs(x - t) < 1e-12) break;
        (x < t ? low : high) = s;
    }
    return at(mY1, mY2, s);
}

uint64_t cListenable::AddListener(tListener listener) {
    const uint64_t id = mNextId++;
    mListeners.emplace(id, std::move(listener));
    return id;
}

void cListenable::RemoveListener(uint64_t id) { mListeners.erase(id); }

void cListenable::NotifyListeners() {
    // A listener may remove itself or others.
    const std::map<uint64_t, tListener> listeners = mListeners;
    for (const auto& [id, listener] : listeners) {
        // Walking a copy means a listener added now waits for the next change, while one removed
        // now is skipped.
        if (mListeners.contains(id)) listener();
    }
}

cAnimationController::~cAnimationController() { mApp.RemoveTicker(*this); }

void cAnimationController::AnimateTo(double target, double seconds, const cCubicBezier& curve,
                                     std::function<void()> done) {
    mFrom = mValue;
    mTo = target;
    mStart = mApp.Now();
    mSeconds = std::max(0.0, seconds);
    mCurve = curve;
    mDone = std::move(done);
    mRunning = true;
    mApp.AddTicker(*this);
    // A move without duration ends here: listeners and done run before AnimateTo returns.
    if (mSeconds == 0.0) Tick(mStart);
}

void cAnimationController::Stop() {
    mRunning = false;
    mDone = nullptr;
    mApp.RemoveTicker(*this);
}

void cAnimationController::SetValue(double value) {
    Stop();
    if (value == mValue) return;
    mValue = value;
    NotifyListeners();
}

void cAnimationController::Tick(double now) {
    if (!mRunning) return;
    const double t = mSeconds > 0.0 ? std::clamp((now - mStart) / mSeconds, 0.0, 1.0) : 1.0;
    mValue = t >= 1.0 ? mTo : mFrom + (mTo - mFrom) * mCurve.Transform(t);
    std::function<void()> done;
    // All state is settled before any callback runs, and done is moved to a local, so a callback
    // can start a new AnimateTo without its done being lost or run early.
    if (t >= 1.0) {
        mRunning = false;
        mApp.RemoveTicker(*this);
        done = std::move(mDone);
        mDone = nullptr;
    }
    NotifyListeners();
    if (done) done();
}
