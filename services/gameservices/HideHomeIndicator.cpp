#include "services/gameservices/HideHomeIndicator.h"

#include <mutex>

#include "services/facade/ZentrikHost.h"

void HideHomeIndicator::load() {
    if (ZentrikHost::Settings().bundleIdentifier == kGameClubBundleIdentifier) return;
    // Once only, like any exchange of a class's behaviour: a second would
    // stack on the first.
    static std::once_flag exchanged;
    std::call_once(exchanged, [] {
        cViewController::SetDefaultDeferredEdges(
            xxx_preferredScreenEdgesDeferringSystemGestures(cViewController::DefaultDeferredEdges()));
    });
}
