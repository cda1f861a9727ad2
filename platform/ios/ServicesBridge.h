#pragma once
// The game's one way into the services library: the language order. The
// library is not linked yet, so the bridge keeps what it was handed, where
// the application delegate will pass it on.

#include <string_view>

// Hands a two-letter language code to the services library's locale order.
// A null code is ignored.
void IOS_ZentrikSetLocalePriority(const char* languageCode);

// The last code handed over; empty before the first.
std::string_view LastLocalePriority();
// Forgets the last code, as at process start.
void ClearLocalePriority();
