/*
 * Takes URL texts apart and tells loopback hosts from others, with stateless functions that answer
 * an unusable text with an empty result or false. ParseUrl leaves the grammar to libcurl and
 * copies the pieces out through Part, while UrlScheme scans the characters itself and so accepts
 * texts without a host. IsLoopbackHost takes a host in the form ParseUrl returns it, brackets
 * included, and resolves nothing: it judges the spelling alone.
 */
#include "platform/host/net/Url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

struct sUrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

struct sCurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

using tCurlText = std::unique_ptr<char, sCurlTextDeleter>;

// libcurl allocates the text and leaves freeing it to the caller, so tCurlText holds it until it
// is copied. A part the URL lacks and a failed read both give nullopt.
std::optional<std::string> Part(CURLU* url, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) return std::nullopt;
    const tCurlText text(raw);
    return std::string(text.get());
}

}  // namespace

std::optional<sUrlParts> ParseUrl(std::string_view text) {
    // The parser reads a C string: a NUL inside the text would cut it short.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    const std::unique_ptr<CURLU, sUrlHandleDeleter> url(curl_url());
    if (!url) return std::nullopt;
    const std::string terminated(text);
    // Any scheme parses; the loader decides which it speaks.
    if (curl_url_set(url.get(), CURLUPART_URL, terminated.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    std::optional<std::string> scheme = Part(url.get(), CURLUPART_SCHEME);
    std::optional<std::string> host = Part(url.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    sUrlParts parts;
    parts.scheme = std::move(*scheme);
    std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    parts.host = std::move(*host);
    // Part passes no flags, so no default is filled in: an https URL without a written port leaves
    // parts.port empty, not 443.
    if (const std::optional<std::string> port = Part(url.get(), CURLUPART_PORT)) {
        // The parser has checked it: one to five digits, at most 65535.
        parts.port = static_cast<uint16_t>(std::stoul(*port));
    }
    return parts;
}

std::optional<std::string> UrlScheme(std::string_view text) {
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t colon = text.find(':');
    // An empty text has no colon, so the npos test returns before front() could read from it.
    if (colon == 0 || colon == std::string_view::npos || !isAlpha(text.front())) return std::nullopt;
    for (const char c : text.substr(0, colon)) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    constexpr std::string_view kOthers = "-._~:/?#[]@!$&'()*+,;=%";
    for (const char c : text.substr(colon + 1)) {
        if (!isAlpha(c) && !isDigit(c) && kOthers.find(c) == std::string_view::npos) return std::nullopt;
    }
    std::string scheme(text.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

bool IsLoopbackHost(std::string_view host) {
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "localhost") return true;
    if (lower.size() > 2 && lower.front() == '[' && lower.back() == ']') {
        in6_addr address{};
        // inet_pton wants the address bare: "[::1]" becomes "::1". The size test above keeps out
        // "[]", which holds none.
        const std::string literal = lower.substr(1, lower.size() - 2);
        return inet_pton(AF_INET6, literal.c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
    }
    // Only the dotted form of four decimal parts counts as a literal here;
    // inet_pton refuses the short and octal forms a resolver might accept.
    in_addr address{};
    return inet_pton(AF_INET, lower.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}
