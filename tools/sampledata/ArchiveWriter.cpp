/*
 * Packs files held in memory into one block of bytes and a lookup table. WriteRomArchive hashes
 * each name, sorts by hash, then walks that order once, adding a table entry and the file's bytes
 * together so that offsets and contents agree. Both outputs are complete in memory before the
 * first is written, so clashing names or an oversized archive leave the folder untouched.
 */
#include "tools/sampledata/ArchiveWriter.h"

#include <algorithm>
#include <fstream>
#include <limits>

#include "tools/sampledata/ByteAppend.h"

namespace {

struct sPlacedFile {
    uint32_t hash;
    // Borrowed from the caller's span, which must stay unchanged while the archive is built; this
    // avoids copying the bytes just to sort.
    const sArchiveFile* file;
};

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

bool WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check that follows also catches a write that fails only
    // at that point. A failed open shows up there too.
    out.close();
    return !out.fail();
}

}  // namespace

uint32_t ArchiveNameHash(std::string_view name) {
    uint32_t h = 0;
    for (const unsigned char byte : name) {
        // Clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41), so names that differ only in the
        // case of these letters hash alike and cannot share an archive.
        const unsigned char upper = byte >= 'a' && byte <= 'z' ? byte & 0xDF : byte;
        // Sign-extend by hand: bytes from 0x80 stand for upper - 256.
        const uint32_t value = upper < 0x80 ? upper : upper | 0xFFFFFF00u;
        h += value;
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

bool WriteRomArchive(const std::filesystem::path& folder, std::span<const sArchiveFile> files,
                     std::string* error) {
    std::vector<sPlacedFile> placed;
    placed.reserve(files.size());
    for (const sArchiveFile& file : files) placed.push_back({ArchiveNameHash(file.name), &file});
    std::stable_sort(placed.begin(), placed.end(),
                     [](const sPlacedFile& a, const sPlacedFile& b) { return a.hash < b.hash; });

    std::vector<uint8_t> table;
    std::vector<uint8_t> archive;
    for (size_t i = 0; i < placed.size(); ++i) {
        const sArchiveFile& file = *placed[i].file;
        // Sorting has put equal hashes side by side, so comparing with the previous entry finds
        // every clash.
        if (i > 0 && placed[i].hash == placed[i - 1].hash) {
            return Fail(error, "\"" + placed[i - 1].file->name + "\" and \"" + file.name +
                                   "\" have the same name hash; the game could open only one");
        }
        // Checked before the casts below, which would otherwise cut off large values silently.
        if (archive.size() + file.bytes.size() > std::numeric_limits<uint32_t>::max()) {
            return Fail(error, "the archive outgrows 32-bit offsets at \"" + file.name + "\"");
        }
        AppendLittleEndian(table, placed[i].hash, 4);
        // The size before the insert is this file's offset: files of 5 and 3 bytes, in hash order,
        // get offsets 0 and 5.
        AppendLittleEndian(table, static_cast<uint32_t>(archive.size()), 4);
        AppendLittleEndian(table, static_cast<uint32_t>(file.bytes.size()), 4);
        archive.insert(archive.end(), file.bytes.begin(), file.bytes.end());
    }

    if (!WriteFile(folder / "ROM.TOC", table)) {
        return Fail(error, "cannot write " + (folder / "ROM.TOC").string());
    }
    if (!WriteFile(folder / "ROM.WAD", archive)) {
        return Fail(error, "cannot write " + (folder / "ROM.WAD").string());
    }
    return true;
}
