#include "services/gameservices/BVGameEvents.h"

#include <string>

#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/BVState.h"

bool BVGameEvents::StoredDebugSwitch() {
    return BVState::KeychainRead(BVState::PrefixedKey(BVState::Key::debugGameEvents), "") == "1";
}

std::optional<BVGameEvents::Mapping> BVGameEvents::StoredMapping() {
    const std::optional<std::string> text =
        ZentrikHost::UserDefaults().GetText(BVState::PrefixedKey(BVState::Key::eventMapping));
    return text ? DecodeMapping(*text) : std::nullopt;
}

std::optional<BVGameEvents::Mapping> BVGameEvents::DecodeMapping(std::string_view text) {
    if (text.empty()) return std::nullopt;
    tJson document;
    std::string error;
    Mapping mapping;
    if (!ParseJsonDocument(text, document, error) || !DecodeJson(document, mapping, "eventmapping", error)) {
        return std::nullopt;
    }
    return mapping;
}

BVGameEvents& Zentrik::gameevents() {
    static BVGameEvents* const shared = new BVGameEvents;
    return *shared;
}
