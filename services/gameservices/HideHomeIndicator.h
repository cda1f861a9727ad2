#pragma once
// Lets the first swipe from the bottom edge reach the game: once the library
// is loaded, every view controller of the application that does not choose
// its own set defers the system's gestures on the bottom edge as well as on
// the edges of the platform's default. The maker's game-club application,
// which wants the system's gesture, is left as it is.
//
// This platform has no edge gestures of its own; the controllers report the
// set all the same, through the class-wide default of cViewController.

#include <string_view>

#include "platform/host/ui/ViewController.h"

class HideHomeIndicator {
public:
    static constexpr std::string_view kGameClubBundleIdentifier = "brevlo.app";

    HideHomeIndicator() = delete;

    // The library's load hook (HideHomeIndicatorLoad.cpp runs it as the
    // library is loaded): unless the running application (the deployment's
    // bundle identifier) is the game club, adds the bottom edge to the
    // default set, at most once per process.
    static void load();

    // What every controller without its own set reports once the hook ran:
    // the displaced default with the bottom edge added.
    static tRectEdge xxx_preferredScreenEdgesDeferringSystemGestures(tRectEdge displaced) {
        return displaced | kRectEdgeBottom;
    }
};
