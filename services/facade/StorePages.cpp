/*
 * Builds a game's store addresses and tries them in a fixed order, stopping at the first one
 * handed to the opener. OpenOtherGame puts the game's own scheme in front of the chain that
 * openAppStorePage runs.
 */
#include "services/facade/StorePages.h"

#include "platform/host/net/Url.h"
#include "platform/host/ui/UrlOpener.h"

namespace {

// Opens the address when it is a valid URL the opener can open.
bool OpenIfPossible(const std::string& address, iUrlOpener& opener) {
    // The opener is asked only about text that has a valid scheme. True means Open was called, not
    // that a page appeared.
    if (!UrlScheme(address) || !opener.CanOpen(address)) return false;
    opener.Open(address);
    return true;
}

}  // namespace

std::string AppStoreAppAddress(const sDeploymentSettings& settings, std::string_view appId) {
    return "itms-apps://" + settings.appStoreHost + "/app/id" + std::string(appId);
}

std::string AppStoreWebAddress(const sDeploymentSettings& settings, std::string_view appId) {
    return "https://" + settings.appStoreHost + "/app/" + settings.appStoreSlug + "/id" + std::string(appId);
}

void openAppStorePage(std::string_view appId, const sDeploymentSettings& settings, iUrlOpener& opener) {
    if (OpenIfPossible(AppStoreAppAddress(settings, appId), opener)) return;
    // The last resort: its result is dropped.
    OpenIfPossible(AppStoreWebAddress(settings, appId), opener);
}

void OpenOtherGame(std::string_view urlScheme, std::string_view appStoreId, const sDeploymentSettings& settings,
                   iUrlOpener& opener) {
    if (OpenIfPossible(std::string(urlScheme) + "://", opener)) return;
    openAppStorePage(appStoreId, settings, opener);
}
