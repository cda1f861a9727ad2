#include "services/account/NexoraQuery.h"

namespace {

bool StaysAsItIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string PercentEncodeParameter(std::string_view value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size() * 3);
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (StaysAsItIs(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kDigits[byte >> 4];
            encoded += kDigits[byte & 0x0F];
        }
    }
    return encoded;
}

cNexoraQuery& cNexoraQuery::Text(std::string_view name, std::string_view value) {
    return Pair(name, PercentEncodeParameter(value));
}

cNexoraQuery& cNexoraQuery::Word(std::string_view name, std::string_view word) { return Pair(name, word); }

cNexoraQuery& cNexoraQuery::Pair(std::string_view name, std::string_view encodedValue) {
    if (!mQuery.empty()) mQuery += '&';
    mQuery += name;
    mQuery += '=';
    mQuery += encodedValue;
    return *this;
}

std::string cNexoraQuery::Url(std::string_view base, std::string_view path) const {
    std::string url;
    url.reserve(base.size() + path.size() + 1 + mQuery.size());
    url += base;
    url += path;
    url += '?';
    url += mQuery;
    return url;
}
