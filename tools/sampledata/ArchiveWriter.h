#pragma once
// Writes a game-data archive: "ROM.WAD" with the bytes of every file and
// its table "ROM.TOC" of 12-byte little-endian entries (name hash, offset,
// size), sorted by hash.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sArchiveFile {
    std::string name;  // as the game asks for it, e.g. "jp/gestures.tpl"
    std::vector<uint8_t> bytes;
};

// The table's name hash: one-at-a-time over the name's bytes, lower-case
// letters taken as capitals and every byte as a signed char.
uint32_t ArchiveNameHash(std::string_view name);

// Writes both files into folder (which must exist). False, with the reason
// in error when given, when two names share a hash, the archive outgrows
// 32-bit offsets or a file cannot be written.
bool WriteRomArchive(const std::filesystem::path& folder, std::span<const sArchiveFile> files,
                     std::string* error);
