#pragma once
// Curves, change notification and animations driven by the instance's
// frames.

#include <cstdint>
#include <functional>
#include <map>

#include "platform/host/vellum/app/AppInstance.h"

// A cubic Bezier easing curve from (0, 0) to (1, 1) through the control
// points (x1, y1) and (x2, y2): Transform(t) is the curve's y where its x
// is t.
class cCubicBezier {
public:
    constexpr cCubicBezier(double x1, double y1, double x2, double y2) : mX1(x1), mY1(y1), mX2(x2), mY2(y2) {}
    double Transform(double t) const;

private:
    double mX1, mY1, mX2, mY2;
};

namespace Curves {
inline constexpr cCubicBezier kEase{0.25, 0.1, 0.25, 1.0};
inline constexpr cCubicBezier kEaseIn{0.42, 0.0, 1.0, 1.0};
inline constexpr cCubicBezier kEaseOut{0.0, 0.0, 0.58, 1.0};
inline constexpr cCubicBezier kEaseInOut{0.42, 0.0, 0.58, 1.0};
inline constexpr cCubicBezier kLinear{0.0, 0.0, 1.0, 1.0};
}  // namespace Curves

// Something others can watch for changes.
class cListenable {
public:
    using tListener = std::function<void()>;
    uint64_t AddListener(tListener listener);
    void RemoveListener(uint64_t id);

protected:
    void NotifyListeners();

private:
    std::map<uint64_t, tListener> mListeners;
    uint64_t mNextId = 1;
};

// A value that moves to a target over a duration along a curve, one frame
// at a time. It ticks only while it moves.
class cAnimationController final : public cListenable, private iTicker {
public:
    explicit cAnimationController(cAppInstance& app, double value = 0.0) : mApp(app), mValue(value) {}
    ~cAnimationController() override;
    cAnimationController(const cAnimationController&) = delete;
    cAnimationController& operator=(const cAnimationController&) = delete;

    double Value() const { return mValue; }
    bool IsAnimating() const { return mRunning; }
    // Moves to the target; done runs once it is reached (not when stopped).
    void AnimateTo(double target, double seconds, const cCubicBezier& curve = Curves::kLinear,
                   std::function<void()> done = {});
    // Stops where it is, or jumps to a value.
    void Stop();
    void SetValue(double value);

private:
    void Tick(double now) override;

    cAppInstance& mApp;
    double mValue;
    double mFrom = 0.0;
    double mTo = 0.0;
    double mStart = 0.0;
    double mSeconds = 0.0;
    cCubicBezier mCurve = Curves::kLinear;
    std::function<void()> mDone;
    bool mRunning = false;
};
