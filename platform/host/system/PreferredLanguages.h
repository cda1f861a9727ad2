#pragma once
// The user's preferred languages as language codes ("fr", "en-GB"), most
// preferred first, read from the locale variables the way gettext reads
// them: LANGUAGE's list first, unless the messages locale is C or POSIX,
// then the messages locale itself (LC_ALL, else LC_MESSAGES, else LANG).

#include <string>
#include <string_view>
#include <vector>

// A locale name ("en_GB.UTF-8@euro") as a language code ("en-GB"); empty for
// C, POSIX and names that hold no language.
std::string LanguageCodeFromLocale(std::string_view locale);

// Any variable may be null. Codes appear once, at their first place; the list
// is empty when no variable names a language.
std::vector<std::string> PreferredLanguagesFrom(const char* language, const char* lcAll,
                                                const char* lcMessages, const char* lang);

// The same, from the process environment.
std::vector<std::string> PreferredLanguages();
