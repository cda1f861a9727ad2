/*
 * Picks single parts out of URL text: the host, to recognise the return address, and one query
 * value, to read an answer from it. UrlHost gives a view into the caller's text, valid only as
 * long as that text, while FirstQueryValue gives a decoded copy. The two work independently, so
 * FirstQueryValue checks neither scheme nor host.
 */
#include "services/facade/NexoraNxAuthGateway.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kGatewayHost = "gateway";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%" and two hex digits become their byte; a "%" without them stays.
std::string PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" becomes byte 4 * 16 + 1 = 65, "A", while
        // "%4" at the end is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

std::optional<std::string_view> UrlHost(std::string_view url) {
    const size_t colon = url.find(':');
    // Refusing a colon at position 0 also means the text is not empty, which url.front() below
    // relies on.
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    const auto schemeCharacter = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
    };
    if (std::isalpha(static_cast<unsigned char>(url.front())) == 0 ||
        !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), schemeCharacter)) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // The last "@" ends the user part, so "a@b@gateway" gives "gateway".
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    // A port follows the last colon, unless that colon lies inside an IPv6
    // literal's brackets.
    if (const size_t portColon = host.rfind(':');
        portColon != std::string_view::npos && host.find(']', portColon) == std::string_view::npos) {
        // "gateway:443" becomes "gateway" and "[::1]:80" becomes "[::1]"; a bare "[::1]" is kept
        // whole because a "]" follows its last colon.
        host = host.substr(0, portColon);
    }
    if (host.empty()) return std::nullopt;
    return host;
}

// A URL without a host compares unequal, and the comparison is case-sensitive.
bool IsGatewayUrl(std::string_view url) { return UrlHost(url) == kGatewayHost; }

std::optional<std::string> FirstQueryValue(std::string_view url, std::string_view name) {
    const size_t question = url.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view query = url.substr(question + 1);
    query = query.substr(0, query.find('#'));
    while (true) {
        const size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        const size_t equals = item.find('=');
        // The name is decoded before comparing, so "%61=1" answers to "a"; without "=" the whole
        // item is the name.
        if (PercentDecode(item.substr(0, equals)) == name) {
            if (equals == std::string_view::npos) return std::nullopt;
            return PercentDecode(item.substr(equals + 1));
        }
        if (amp == std::string_view::npos) return std::nullopt;
        query.remove_prefix(amp + 1);
    }
}
