// The catalogue of the maker's other games and their store pages, on the
// host's layers.

#include "services/facade/StorePages.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

void Zentrik::openAppStorePage(std::string_view appId) {
    ::openAppStorePage(appId, ZentrikHost::Settings(), ZentrikHost::UrlOpener());
}
