#pragma once
// The view controller that shows one UI engine: it turns the engine on the
// main queue's clock while it lives, draws the engine's frame into its
// window's rectangle, hands the engine the pointer events that reach it and
// tells it its size whenever the window's changes.
//
// Until the engine's first turn has run (the UI library has built and laid
// out its first frame) it shows a black view instead, so a screen on its way
// up never shows what lies below it half-built. The black view is also what
// fades in and out when the controller is presented and dismissed: the
// engine draws its frame only at full opacity, as it cannot be drawn
// translucent without a framebuffer of its own per frame.
//
// The engine's GL objects are released when it ends, so the controller must
// end with the context it was drawn in current. Main thread only.

#include <memory>
#include <string_view>

#include "platform/host/system/MainQueue.h"
#include "platform/host/ui/ViewController.h"
#include "platform/host/vellum/engine/VellumEngine.h"

class cVellumViewController : public cViewController {
public:
    // One turn per display frame at the game's 60 frames a second.
    static constexpr double kTurnSeconds = 1.0 / 60.0;

    // Runs the started engine, whose view starts at the given metrics.
    cVellumViewController(cMainQueue& queue, std::unique_ptr<cVellumEngine> engine, const VellumMetrics& metrics);
    ~cVellumViewController() override;

    cVellumEngine& Engine() const { return *mEngine; }
    // The UI library's navigation, as its route pushes and pops.
    bool PushRoute(std::string_view route) { return mEngine->PushRoute(route); }
    bool PopRoute() { return mEngine->PopRoute(); }

    void Draw(const sViewDraw& draw) override;
    // Every event inside the view is the engine's.
    bool Pointer(const VellumPointerEvent& event) override;
    // The UI library's text, once its first frame is up.
    std::optional<sRect> FindDrawnText(std::string_view text) override;

private:
    void Turn();

    cMainQueue& mQueue;
    std::unique_ptr<cVellumEngine> mEngine;
    VellumMetrics mMetrics;
    bool mFirstFrame = false;
    // Ends before the engine does.
    cRepeatingTimer mTurns;
};
