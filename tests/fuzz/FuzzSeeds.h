#pragma once
// The first inputs of the fuzz targets, taken from the sample data: the
// files of the folder that mvk-sample-data wrote, the archive's files by
// name, and the resources of the package by kind, as its sources make them.
// Each target's seeds go to <out>/<target>/, one file each.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/PakSources.h"

class cFuzzSeeds {
public:
    // sampleSource is tools/sample, sampleData what mvk-sample-data wrote
    // from it.
    cFuzzSeeds(std::filesystem::path sampleSource, std::filesystem::path sampleData, std::filesystem::path out);

    // A file of the data folder; false (logged) when it does not read.
    bool DataFile(std::string_view name, std::vector<uint8_t>& bytes);
    // A file of the archive by the name the game opens it with.
    bool ArchiveFile(std::string_view name, std::vector<uint8_t>& bytes);
    // Every resource of the package, and its kind.
    bool PakResources(std::span<const std::vector<uint8_t>>& resources, std::span<const ePakResourceKind>& kinds);
    // The resources of one kind.
    bool PakResourcesOf(ePakResourceKind kind, std::vector<std::vector<uint8_t>>& resources);

    // The target's seed of that name.
    void Add(std::string_view target, std::string_view name, std::span<const uint8_t> bytes);
    // Archive files as seeds under their own names.
    bool AddArchiveFiles(std::string_view target, std::initializer_list<std::string_view> names);
    // The resources of a kind as seeds "<kind>-<n>", at most limit of them
    // spread over all there are.
    bool AddPakResources(std::string_view target, ePakResourceKind kind, size_t limit = 32);

    const std::filesystem::path& SampleSource() const { return mSampleSource; }

private:
    bool LoadArchive();

    std::filesystem::path mSampleSource;
    std::filesystem::path mSampleData;
    std::filesystem::path mOut;
    std::vector<uint8_t> mTable;
    std::vector<uint8_t> mArchive;
    std::vector<std::vector<uint8_t>> mResources;
    std::vector<ePakResourceKind> mKinds;
};

// Writes the seeds of every target (or only of the named one); 0, or 1
// with a message when sample data is missing.
int WriteFuzzSeeds(const std::filesystem::path& sampleSource, const std::filesystem::path& sampleData,
                   const std::filesystem::path& out, std::string_view onlyTarget);
