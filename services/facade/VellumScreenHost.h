#pragma once
// The view controller that shows a library screen: one UI engine of the
// group "zentrikvellumengines" running the UI library at the screen's
// route, black until its first frame, and the method channel
// "sdkui/interop" on it, whose calls go to the screen. It is presented and
// removed through the presented-UI stack, which owns it while it is shown;
// it owns its screen, channel and engine. Main thread only.

#include <memory>

#include "platform/host/ui/VellumViewController.h"
#include "platform/host/vellum/engine/VellumMethodChannel.h"
#include "services/facade/VellumScreen.h"

class VellumScreenHost final : public cVellumViewController {
public:
    static constexpr std::string_view kChannelName = "sdkui/interop";
    static constexpr std::string_view kEntryPoint = "main";

    // Starts the screen's engine at its route, opens the channel and takes
    // the screen; reports a "screen_view" for the screen's name unless it
    // was the last reported. An engine that cannot start (the UI library
    // missing or unloadable) stops the program with the reason, which names
    // the library.
    static std::shared_ptr<VellumScreenHost> Init(std::shared_ptr<VellumScreen> screen, bool prefersStatusBarHidden,
                                                  bool shouldAutorotate,
                                                  tInterfaceOrientationMask supportedInterfaceOrientations);
    ~VellumScreenHost() override;

    // Shows another screen in the same engine: the old one loses its host,
    // the route is popped and the new screen's pushed, which then asks for
    // its state.
    void ReplaceScreen(std::shared_ptr<VellumScreen> screen);
    // Every call the UI side sends on the channel. A "dismiss" while the
    // host is already being dismissed is answered null and goes no further.
    void HandleMethodCall(const sMethodCall& call, cVellumMethodResult reply);

    const std::shared_ptr<VellumScreen>& Screen() const { return screen; }

    bool PrefersStatusBarHidden() const override { return prefersStatusBarHidden; }
    bool ShouldAutorotate() const override { return shouldAutorotate; }
    tInterfaceOrientationMask SupportedInterfaceOrientations() const override {
        return supportedInterfaceOrientations;
    }

    cVellumMethodChannel channel;
    const bool prefersStatusBarHidden;
    const bool shouldAutorotate;
    const tInterfaceOrientationMask supportedInterfaceOrientations;

private:
    struct sPrivate {};

public:
    VellumScreenHost(sPrivate, std::unique_ptr<cVellumEngine> engine, const VellumMetrics& metrics,
                     std::shared_ptr<VellumScreen> screen, bool prefersStatusBarHidden, bool shouldAutorotate,
                     tInterfaceOrientationMask supportedInterfaceOrientations);

private:
    std::shared_ptr<VellumScreen> screen;
};
