#include "platform/host/HostLanguage.h"

#include <cstdlib>
#include <string_view>

std::string PreferredLanguage() {
    return PreferredLanguage(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                             std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

std::string PreferredLanguage(const char* language, const char* lcAll, const char* lcMessages,
                              const char* lang) {
    if (language != nullptr) {
        std::string_view list(language);
        // Empty entries of the list are skipped.
        while (!list.empty()) {
            const size_t end = list.find(':');
            const std::string_view first = list.substr(0, end);
            if (!first.empty()) return std::string(first);
            if (end == std::string_view::npos) break;
            list.remove_prefix(end + 1);
        }
    }
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}
