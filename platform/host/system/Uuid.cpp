/*
 * Draws 16 random bytes, overwrites the bits that mark version and variant, and writes them as
 * hexadecimal text.
 */
#include "platform/host/system/Uuid.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

std::string MakeRandomUuid() {
    // Repeated calls are harmless: sodium_init returns 1 once the library is set up.
    if (sodium_init() < 0) {
        // Only when the system has no random source at all.
        std::fprintf(stderr, "ZentrikMobile: no secure random source\n");
        std::abort();
    }
    std::array<uint8_t, 16> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    // Keeps the low four bits: 0xAB becomes 0x4B.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Gives digit groups of 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}
