#pragma once
// Writes the resource package "game.pak": pages of 4,096 bytes; a header
// (t1, t2, t3, the resource count N and the page P where the data ends) and
// the u16 first page of every resource, the index continuing at page P when
// it outgrows the first page; then the resources, each from a page start.
// Resource 0 is the fixed-id table of 28 u16 ids, which the caller supplies
// as the bytes of resource 0.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct sPakLayout {
    uint32_t rangeStart[3];  // t1, t2, t3: the first ids of the 2nd to 4th 256 MB range
    uint32_t endPage;        // P
    uint32_t indexPages;     // (24 + 2N) rounded up to whole pages
    // Absolute first page of each resource, then P.
    std::vector<uint32_t> firstPage;
};

// Places the resources one after another from page 1. False, with the
// reason in error when given, when a resource is longer than 65,535 pages or
// the data outgrows the four 256 MB ranges.
bool LayOutPak(std::span<const std::vector<uint8_t>> resources, sPakLayout* layout,
               std::string* error);

// Writes the package to file (resources by id 0 .. N - 1). False, with the
// reason in error when given, when the layout fails or the file cannot be
// written.
bool WritePak(const std::filesystem::path& file, std::span<const std::vector<uint8_t>> resources,
              std::string* error);
