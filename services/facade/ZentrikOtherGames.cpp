// The catalogue of the maker's other games and their store pages, on the
// host's layers.

#include "platform/host/ui/ViewController.h"
#include "services/facade/StorePages.h"
#include "services/facade/VellumOtherGamesScreen.h"
#include "services/facade/VellumScreenHost.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/gameservices/BVEventLog.h"

void Zentrik::showOtherGames(std::function<void()> complete) {
    if (eventLog) eventLog->logEvent("Opened More Games", {});
    auto screen = std::make_shared<VellumOtherGamesScreen>(std::move(complete));
    std::shared_ptr<VellumScreenHost> host = VellumScreenHost::Init(std::move(screen), false, true, kOrientationAll);
    showUI(std::move(host), true, kOrientationAll, eStatusBarStyle::LightContent, true, {}, 2.0);
}

void Zentrik::openAppStorePage(std::string_view appId) {
    ::openAppStorePage(appId, ZentrikHost::Settings(), ZentrikHost::UrlOpener());
}
