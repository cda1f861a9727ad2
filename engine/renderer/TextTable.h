#pragma once
// Text tables and the game's 16-bit text codes.

#include <cstdint>
#include <span>
#include <string_view>

// The unit that stands for any character the 8-bit texts cannot show.
constexpr uint16_t kUnknownCharacter = 0xFEEF;

// Copies an 8-bit text into 16-bit units and terminates it with 0. Bytes
// below 0x80 stay as they are; a multi-byte sequence (lead byte 0x80 or more)
// becomes one kUnknownCharacter: three bytes from a lead of 0xD9 up, two
// below. Never writes past the destination and never reads past the text.
// Returns the number of units written before the terminator.
size_t WideFromAscii(std::string_view text, std::span<uint16_t> destination);
