#pragma once
// A ".wqt" text table file from its layout: "DS_WQT", the 16-bit entry
// count, then per entry its 16-bit length in units and the units, all
// little-endian. Entry i is texts[i].

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> TextTableBytes(const std::vector<std::u16string>& texts) {
    std::vector<uint8_t> bytes = {'D', 'S', '_', 'W', 'Q', 'T'};
    const auto put16 = [&bytes](size_t value) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    };
    put16(texts.size());
    for (const std::u16string& text : texts) {
        put16(text.size());
        for (const char16_t unit : text) put16(unit);
    }
    return bytes;
}

// The same from plain ASCII texts.
inline std::vector<uint8_t> TextTableBytes(const std::vector<std::string>& texts) {
    std::vector<std::u16string> wide;
    wide.reserve(texts.size());
    for (const std::string& text : texts) wide.emplace_back(text.begin(), text.end());
    return TextTableBytes(wide);
}
