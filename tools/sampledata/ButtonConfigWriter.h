#pragma once
// The touch control layouts "buttonConfig", "buttonConfig2" to
// "buttonConfig4": read-only files beside the archive. Each is byte 0 (not
// read by the game) and then 20 entries of 12 bytes, little-endian: int32
// control (0-12, -1 none), int16 x, int16 y and a float32 radius (read but
// replaced by the device's size).
//
// The readable source, one line each, '#' starting a comment:
//   first <byte>                          optional, byte 0 (default 0)
//   entry <control> <x> <y> <radius>      exactly 20 of them, in entry order

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t kButtonConfigEntries = 20;
constexpr size_t kButtonConfigFileSize = 1 + kButtonConfigEntries * 12;

bool ConvertButtonConfigText(std::string_view text, std::vector<uint8_t>& out, std::string* error);

// Every <source>/controls/<name>.txt as the loose file <output>/<name>.
bool WriteButtonConfigs(const std::filesystem::path& source, const std::filesystem::path& output,
                        std::string& error);
