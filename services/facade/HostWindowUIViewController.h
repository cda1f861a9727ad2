#pragma once
// The root of a window the library makes for one screen of its own (window
// mode): it answers the orientations and status-bar settings it was given,
// asking its base class for any it was not given, and never turns with the
// device on its own. Main thread.

#include <optional>

#include "platform/host/ui/ViewController.h"

class HostWindowUIViewController final : public cViewController {
public:
    std::optional<tInterfaceOrientationMask> fixedSupportedInterfaceOrientations;
    std::optional<eStatusBarStyle> fixedStatusBarStyle;
    std::optional<bool> fixedPrefersStatusBarHidden;

    bool ShouldAutorotate() const override { return false; }
    tInterfaceOrientationMask SupportedInterfaceOrientations() const override {
        return fixedSupportedInterfaceOrientations.value_or(cViewController::SupportedInterfaceOrientations());
    }
    eStatusBarStyle PreferredStatusBarStyle() const override {
        return fixedStatusBarStyle.value_or(cViewController::PreferredStatusBarStyle());
    }
    bool PrefersStatusBarHidden() const override {
        return fixedPrefersStatusBarHidden.value_or(cViewController::PrefersStatusBarHidden());
    }
};
