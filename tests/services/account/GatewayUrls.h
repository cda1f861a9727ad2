#pragma once
// Return URLs of the account service's pages as the service writes them:
// "access_token" is three pieces at ".", the second unpadded URL-safe Base64
// of a JSON object with the sign-in's tokens.

#include <cstdint>
#include <string>
#include <string_view>

namespace account_test {

inline std::string Base64Url(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t triple = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) triple |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) triple |= uint32_t(uint8_t(bytes[i + 2]));
        out += kAlphabet[(triple >> 18) & 63];
        out += kAlphabet[(triple >> 12) & 63];
        if (i + 1 < bytes.size()) out += kAlphabet[(triple >> 6) & 63];
        if (i + 2 < bytes.size()) out += kAlphabet[triple & 63];
    }
    return out;
}

inline std::string Gateway(const std::string& query) { return "zentrikgame://gateway/return?" + query; }
inline std::string AccessToken(const std::string& payloadPiece) { return "head." + payloadPiece + ".sig"; }

// A sign-in return carrying these tokens.
inline std::string SignInReturn(const std::string& nxAuthToken, const std::string& machine = "machine-1",
                                const std::string& fingerprint = "print-1") {
    const std::string json = "{\"nxAuth.NxAuthToken\":\"" + nxAuthToken + "\",\"nxAuth.RememberedMachineToken\":\"" +
                             machine + "\",\"nxAuth.Fingerprint\":\"" + fingerprint + "\"}";
    return Gateway("access_token=" + AccessToken(Base64Url(json)));
}

}  // namespace account_test
