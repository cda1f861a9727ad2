/*
 * Turns locale settings into an ordered list of language codes without repeats. The messages
 * locale is picked first, since it decides whether the language list counts at all. The
 * environment is read in one place and passed on as plain pointers, so the rules can be run on
 * given values.
 */
#include "platform/host/system/PreferredLanguages.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

void AddOnce(std::vector<std::string>& codes, std::string code) {
    if (code.empty() || std::find(codes.begin(), codes.end(), code) != codes.end()) return;
    codes.push_back(std::move(code));
}

}  // namespace

std::string LanguageCodeFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Tested after the cut, so "C.UTF-8" counts as C and yields no code.
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::string code(locale);
    std::replace(code.begin(), code.end(), '_', '-');
    return code;
}

std::vector<std::string> PreferredLanguagesFrom(const char* language, const char* lcAll,
                                                const char* lcMessages, const char* lang) {
    const char* messages = IsSet(lcAll) ? lcAll : IsSet(lcMessages) ? lcMessages : lang;
    const std::string messagesCode = IsSet(messages) ? LanguageCodeFromLocale(messages) : "";
    std::vector<std::string> codes;
    if (!messagesCode.empty() && IsSet(language)) {
        std::string_view list = language;
        while (!list.empty()) {
            const size_t colon = list.find(':');
            // An empty element, as in "fr::de", converts to an empty code, which AddOnce drops.
            AddOnce(codes, LanguageCodeFromLocale(list.substr(0, colon)));
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    // With "fr:en_GB" listed and messages in "en_GB.UTF-8", en-GB is already present and the
    // result stays fr, en-GB.
    AddOnce(codes, messagesCode);
    return codes;
}

std::vector<std::string> PreferredLanguages() {
    return PreferredLanguagesFrom(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                  std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}
