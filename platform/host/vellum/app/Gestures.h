#pragma once
// Taps and presses on a subtree: down, up, cancel and the completed tap.

#include <functional>

#include "platform/host/vellum/app/Node.h"

class cGestureView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    std::function<void()> onTap;
    std::function<void()> onTapDown;  // pressed
    std::function<void()> onTapUp;    // released, just before onTap
    std::function<void()> onTapCancel;
    tView child;
};

struct sTapHandlers {
    std::function<void()> onTap;
    std::function<void()> onTapDown;
    std::function<void()> onTapUp;
    std::function<void()> onTapCancel;
};

tView GestureArea(sTapHandlers handlers, tView child);
tView OnTap(std::function<void()> onTap, tView child);

// A subtree that pointers pass through while ignoring is set.
class cIgnorePointerView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    bool ignoring = true;
    tView child;
};

tView IgnorePointer(bool ignoring, tView child);
