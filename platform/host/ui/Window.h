#pragma once
// A window: a rectangle of the main screen at a level, holding one root view
// controller and, through it, a presenting chain. Windows of higher levels
// lie above lower ones; among equals, the later made lies above. A window is
// drawn while it is visible and alive; whoever made it keeps it alive (the
// window system only lists it). Main thread only.

#include <memory>

#include "platform/host/ui/ViewController.h"
#include "platform/host/vellum/paint/Geometry.h"

inline constexpr double kWindowLevelNormal = 0.0;
inline constexpr double kWindowLevelStatusBar = 1000.0;
inline constexpr double kWindowLevelAlert = 2000.0;

class cWindow : public std::enable_shared_from_this<cWindow> {
public:
    ~cWindow();
    cWindow(const cWindow&) = delete;
    cWindow& operator=(const cWindow&) = delete;

    cWindowSystem& System() const { return mSystem; }
    // In points of the main screen.
    const sRect& Frame() const { return mFrame; }
    void SetFrame(const sRect& frame) { mFrame = frame; }
    double Level() const { return mLevel; }
    void SetLevel(double level) { mLevel = level; }
    tColor BackgroundColor() const { return mBackground; }
    void SetBackgroundColor(tColor color) { mBackground = color; }

    const std::shared_ptr<cViewController>& RootViewController() const { return mRoot; }
    // Refused (false) for a controller that is presented or another window's
    // root. Replacing the root drops the old one's chain with it.
    bool SetRootViewController(std::shared_ptr<cViewController> root);

    bool IsHidden() const { return mHidden; }
    void SetHidden(bool hidden) { mHidden = hidden; }
    bool IsKeyWindow() const;
    // Makes it the key window and shows it.
    void MakeKeyAndVisible();

    // The chain from the root up, null-free; empty without a root.
    std::vector<std::shared_ptr<cViewController>> Chain() const;
    // The same into a vector whose room is reused.
    void Chain(std::vector<std::shared_ptr<cViewController>>& chain) const;

private:
    friend class cWindowSystem;
    cWindow(cWindowSystem& system, const sRect& frame) : mSystem(system), mFrame(frame) {}

    cWindowSystem& mSystem;
    sRect mFrame;
    double mLevel = kWindowLevelNormal;
    tColor mBackground = kTransparent;
    bool mHidden = true;
    std::shared_ptr<cViewController> mRoot;
};
