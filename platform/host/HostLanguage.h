#pragma once
// The user's first preferred language, the way the host's locale settings
// give it: the first non-empty of LANGUAGE (a list separated by ':'),
// LC_ALL, LC_MESSAGES and LANG, as written ("pt_BR.UTF-8"); empty when none
// is set.

#include <string>

std::string PreferredLanguage();
// The same from the four values (each may be null).
std::string PreferredLanguage(const char* language, const char* lcAll, const char* lcMessages,
                              const char* lang);
