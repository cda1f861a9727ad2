#pragma once
// The resources of "game.pak" from their readable sources in one folder:
// resource 0 is the fixed-id table of fixed-ids.txt (28 ids), then one
// resource per entry of resources.txt, in order. An entry is a file name,
// taken as it is, or "texture <file>" / "model <file>", a text source that
// the texture or model writer converts, "sheet <file>", an effect sprite
// sheet source (SpriteSetWriter.h), or "u16 <numbers>", an array of
// little-endian 16-bit numbers.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

constexpr size_t kFixedIdCount = 28;

// False, with the reason (file and line) in error when given, when a source
// is missing or malformed.
bool BuildPakResources(const std::filesystem::path& folder,
                       std::vector<std::vector<uint8_t>>& resources, std::string* error);

bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
// False, with "cannot read <path>" in error when given.
bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string* error);
