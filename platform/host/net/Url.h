#pragma once
// URL texts as the URL loader reads them. A valid URL is absolute: a scheme,
// "://" and a host, then an optional port, path, query and fragment, with no
// blank or control character anywhere. Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sUrlParts {
    std::string scheme;  // lower case
    std::string host;    // as written, an IPv6 literal in its brackets
    std::optional<uint16_t> port;
};

// The parts of a valid URL; none for any other text.
std::optional<sUrlParts> ParseUrl(std::string_view text);

// The scheme, in lower case, of a URL text as a URL opener reads it: a
// scheme (a letter, then letters, digits, "+", "-" or "."), a colon, and
// anything after it made only of the characters a URL may hold (RFC 3986's
// unreserved and reserved characters and "%"). Unlike ParseUrl it needs no
// host, so "game://" has one. None for any other text.
std::optional<std::string> UrlScheme(std::string_view text);

// Whether the host names this machine's loopback interface: "localhost"
// (any case) or a literal address of 127.0.0.0/8 or ::1.
bool IsLoopbackHost(std::string_view host);
