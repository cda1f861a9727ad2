/*
 * Builds sample resources and archive files from the sources in the tree, as valid material for
 * the fuzz targets. Each set is built on first use and kept in a function-local static, so later
 * inputs do not pay for it again. The package context and the fixed-id lookup both draw on
 * SamplePakResources, and a failed build ends in FuzzFailure.
 */
#include "tests/fuzz/FuzzSamples.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "tools/sampledata/FontWriter.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/SpriteSetWriter.h"

namespace {

// The sample sources, from the folder of the running program.
std::filesystem::path SampleSource() {
    // Resolving the program's own link makes the result independent of the working directory.
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return (program.parent_path() / MVK_SAMPLE_SOURCE_FROM_PROGRAM).lexically_normal();
}

const std::filesystem::path kSampleSource = SampleSource();
// Resources 17 to 19 of the sample package: the large font textures.
constexpr size_t kFirstFontTexture = 17;
constexpr size_t kLastFontTexture = 19;
// The first resource of the city, after which the context ends.
constexpr size_t kContextCount = 25;
// A small texture of the sample package, in place of the font textures.
constexpr size_t kSmallTexture = 2;

// Runs one of the writers' Add functions over the sample sources and returns the files it
// collected.
template <typename tMake>
std::vector<sArchiveFile> ArchiveFiles(tMake make) {
    std::vector<sArchiveFile> files;
    std::string error;
    if (!make(kSampleSource, files, error)) FuzzFailure("sample data: %s", error.c_str());
    return files;
}

}  // namespace

const std::vector<tFuzzBytes>& SamplePakResources() {
    static const std::vector<tFuzzBytes> resources = [] {
        std::vector<tFuzzBytes> made;
        std::string error;
        if (!BuildPakResources(kSampleSource / "pak", made, &error)) FuzzFailure("sample package: %s", error.c_str());
        return made;
    }();
    return resources;
}

// Returns a copy, so a caller can change its resources without touching the cached set.
std::vector<tFuzzBytes> SamplePakContext() {
    static const std::vector<tFuzzBytes> context = [] {
        const std::vector<tFuzzBytes>& all = SamplePakResources();
        std::vector<tFuzzBytes> made;
        for (size_t id = 0; id < kContextCount; ++id) {
            // The font textures are replaced rather than left out, because a resource's position
            // is its id and the later ones must keep theirs.
            made.push_back(id >= kFirstFontTexture && id <= kLastFontTexture ? all[kSmallTexture] : all[id]);
        }
        return made;
    }();
    return context;
}

const tFuzzBytes& SampleFixedIdResource(int32_t entry) {
    const std::vector<tFuzzBytes>& all = SamplePakResources();
    const tFuzzBytes& table = all.at(0);
    const size_t at = 2 * static_cast<size_t>(entry);
    // Both bytes of the entry must fit: in a 56-byte table entry 27 ends exactly at 56 and passes,
    // while entry 28 would need 58.
    if (at + 2 > table.size()) FuzzFailure("sample package: no fixed-id entry %d", entry);
    // Low byte first: 0x12 followed by 0x01 gives 0x0112, resource 274.
    const size_t id = table[at] | table[at + 1] << 8;
    // Id 0 marks an unset entry, and resource 0 is the table itself.
    if (id == 0 || id >= all.size()) FuzzFailure("sample package: fixed-id entry %d names no resource", entry);
    return all[id];
}

// Writes the byte order that SampleFixedIdResource reads. The at() calls throw std::out_of_range
// for an entry beyond the table.
void SetFixedId(tFuzzBytes& table, int32_t entry, uint16_t id) {
    table.at(2 * static_cast<size_t>(entry)) = static_cast<uint8_t>(id);
    table.at(2 * static_cast<size_t>(entry) + 1) = static_cast<uint8_t>(id >> 8);
}

const std::vector<sArchiveFile>& SampleFontFiles() {
    static const std::vector<sArchiveFile> files = ArchiveFiles(AddFontFiles);
    return files;
}

const std::vector<sArchiveFile>& SampleSpriteSetFiles() {
    static const std::vector<sArchiveFile> files = ArchiveFiles(AddSpriteSetFiles);
    return files;
}
