#include "services/gameservices/BVGameEvents.h"

#include "services/facade/Zentrik.h"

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
    static BVGameEvents shared;
    return shared;
}
