/*
 * Turns the built sample data into seed files, one folder per target under the output folder.
 * WriteFuzzSeeds makes a single cFuzzSeeds and hands it to the seeds function of each chosen
 * target, which fetches bytes through the reading methods and writes them with Add or one of its
 * bulk forms. The archive and the package's resources are loaded on first request and kept in the
 * object, so the targets share that work. Data that cannot be found is logged to stderr and
 * reported as false, which becomes the result 1 in the end.
 */
#include "tests/fuzz/FuzzSeeds.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "tests/fuzz/FuzzTarget.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

namespace fs = std::filesystem;

// An entry is three little-endian u32 values: the hash of the name, then the file's offset and
// size in bytes within the archive.
constexpr size_t kTocEntryBytes = 12;

// Each byte is widened before its shift, so a high byte of 0x80 or more does not land in the sign
// bit of an int.
uint32_t Read32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The names end up in seed file names as well as in messages, so changing one renames the seeds of
// that kind.
const char* KindName(ePakResourceKind kind) {
    switch (kind) {
        case ePakResourceKind::kFixedIds:
            return "fixed-ids";
        case ePakResourceKind::kFile:
            return "file";
        case ePakResourceKind::kIdTable:
            return "id-table";
        case ePakResourceKind::kTexture:
            return "texture";
        case ePakResourceKind::kModel:
            return "model";
        case ePakResourceKind::kEffectSheet:
            return "effect-sheet";
        case ePakResourceKind::kLightDefs:
            return "lights";
        case ePakResourceKind::kRenderIndex:
            return "render-index";
        case ePakResourceKind::kRenderBlock:
            return "render-block";
        case ePakResourceKind::kObjectGroups:
            return "object-groups";
        case ePakResourceKind::kPedSprites:
            return "ped-sprites";
        case ePakResourceKind::kPedColours:
            return "ped-colours";
        case ePakResourceKind::kPropDefinitions:
            return "prop-definitions";
        case ePakResourceKind::kPropClasses:
            return "prop-classes";
        case ePakResourceKind::kVehicleInfo:
            return "vehicle-info";
        case ePakResourceKind::kVehicleColours:
            return "vehicle-colours";
    }
    return "resource";
}

}  // namespace

cFuzzSeeds::cFuzzSeeds(fs::path sampleSource, fs::path sampleData, fs::path out)
    : mSampleSource(std::move(sampleSource)), mSampleData(std::move(sampleData)), mOut(std::move(out)) {}

bool cFuzzSeeds::DataFile(std::string_view name, std::vector<uint8_t>& bytes) {
    const fs::path path = mSampleData / std::string(name);
    if (ReadFileBytes(path, bytes)) return true;
    std::fprintf(stderr, "fuzz seeds: cannot read %s\n", path.c_str());
    return false;
}

bool cFuzzSeeds::LoadArchive() {
    if (!mTable.empty()) return true;
    return DataFile("ROM.TOC", mTable) && DataFile("ROM.WAD", mArchive);
}

// Scans the table for the hash of the name; the table holds no names to compare. On success bytes
// is replaced, on failure it is left as it was.
bool cFuzzSeeds::ArchiveFile(std::string_view name, std::vector<uint8_t>& bytes) {
    if (!LoadArchive()) return false;
    const uint32_t hash = ArchiveNameHash(name);
    // The bound leaves out a partial entry at the end: a table of 30 bytes is read at 0 and 12,
    // and its last 6 bytes are ignored.
    for (size_t at = 0; at + kTocEntryBytes <= mTable.size(); at += kTocEntryBytes) {
        if (Read32(&mTable[at]) != hash) continue;
        // Kept in 64 bits so that offset + size cannot wrap round and pass the check against the
        // archive's length.
        const uint64_t offset = Read32(&mTable[at + 4]);
        const uint64_t size = Read32(&mTable[at + 8]);
        if (offset + size > mArchive.size()) break;
        bytes.assign(mArchive.begin() + static_cast<std::ptrdiff_t>(offset),
                     mArchive.begin() + static_cast<std::ptrdiff_t>(offset + size));
        return true;
    }
    std::fprintf(stderr, "fuzz seeds: the sample archive has no %.*s\n", static_cast<int>(name.size()), name.data());
    return false;
}

// Builds the package on first use. The spans view this object's own vectors, so they must not
// outlive it; the two run in parallel, kinds[i] being the kind of resources[i].
bool cFuzzSeeds::PakResources(std::span<const std::vector<uint8_t>>& resources,
                              std::span<const ePakResourceKind>& kinds) {
    if (mResources.empty()) {
        std::string error;
        if (!BuildPakResources(mSampleSource / "pak", mResources, &error, &mKinds)) {
            std::fprintf(stderr, "fuzz seeds: %s\n", error.c_str());
            // An empty list is what marks the package as not built. Left half filled, it would be
            // handed out as complete by the next call.
            mResources.clear();
            return false;
        }
    }
    resources = mResources;
    kinds = mKinds;
    return true;
}

bool cFuzzSeeds::PakResourcesOf(ePakResourceKind kind, std::vector<std::vector<uint8_t>>& resources) {
    std::span<const std::vector<uint8_t>> all;
    std::span<const ePakResourceKind> kinds;
    if (!PakResources(all, kinds)) return false;
    resources.clear();
    for (size_t id = 0; id < all.size(); ++id) {
        if (kinds[id] == kind) resources.push_back(all[id]);
    }
    if (!resources.empty()) return true;
    std::fprintf(stderr, "fuzz seeds: the sample package has no %s\n", KindName(kind));
    return false;
}

// Creates the folder when it is not there yet. A second seed of the same name replaces the first,
// so names must differ within a target.
void cFuzzSeeds::Add(std::string_view target, std::string_view name, std::span<const uint8_t> bytes) {
    const fs::path folder = mOut / std::string(target);
    fs::create_directories(folder);
    std::ofstream file(folder / std::string(name), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stops at the first name that cannot be had; seeds written before it stay on disk.
bool cFuzzSeeds::AddArchiveFiles(std::string_view target, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        std::vector<uint8_t> bytes;
        if (!ArchiveFile(name, bytes)) return false;
        Add(target, name, bytes);
    }
    return true;
}

bool cFuzzSeeds::AddPakResources(std::string_view target, ePakResourceKind kind, size_t limit) {
    std::vector<std::vector<uint8_t>> resources;
    if (!PakResourcesOf(kind, resources)) return false;
    // Every n-th, so that a long run of similar ones does not crowd out the
    // rest.
    const size_t step = (resources.size() + limit - 1) / limit;
    // The step is the count over limit, rounded up: 100 resources with a limit of 32 give step 4
    // and 25 seeds, while 20 give step 1 and all 20. The limit must not be 0. The number in a
    // seed's name is its position within the kind, so it jumps by the step.
    for (size_t i = 0; i < resources.size(); i += step) {
        Add(target, std::string(KindName(kind)) + "-" + std::to_string(i), resources[i]);
    }
    return true;
}

int WriteFuzzSeeds(const fs::path& sampleSource, const fs::path& sampleData, const fs::path& out,
                   std::string_view onlyTarget) {
    cFuzzSeeds seeds(sampleSource, sampleData, out);
    int result = 0;
    for (const sFuzzTarget* target : FuzzTargets()) {
        if (!onlyTarget.empty() && onlyTarget != target->name) continue;
        // A target without seeds does not stop the loop; the others still get theirs.
        if (!target->seeds(seeds)) {
            std::fprintf(stderr, "fuzz seeds: %s: no seeds from %s\n", target->name, sampleData.c_str());
            result = 1;
        }
    }
    return result;
}
