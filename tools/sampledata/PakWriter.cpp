/*
 * Packs resources into one file of 4096-byte pages, with the first index page at page 0, the
 * resources in id order from page 1, and the rest of the index after them. LayOutPak fixes the
 * page numbers and refuses what does not fit; WritePak turns that layout into an index image and
 * writes everything at the positions it gives. Failures return false, with the reason in error
 * when it is not null.
 */
#include "tools/sampledata/PakWriter.h"

#include <cstdint>
#include <fstream>

namespace {

constexpr uint64_t kPageSize = 4096;
constexpr uint64_t kHeaderSize = 24;
constexpr uint64_t kPagesPerRange = 0x10000;
constexpr uint64_t kRangeCount = 4;

// Rounds up: 4097 bytes take 2 pages, and 0 bytes take none.
uint64_t PagesFor(uint64_t bytes) { return (bytes + kPageSize - 1) / kPageSize; }

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

void PutLittleEndian(std::vector<uint8_t>& out, size_t offset, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The index as the reader loads it: header and entries, whole pages.
std::vector<uint8_t> IndexImage(const sPakLayout& layout, uint32_t count) {
    std::vector<uint8_t> image(layout.indexPages * kPageSize, 0);
    // Bytes 0 to 3 stay zero; the three range starts fill bytes 4 to 15.
    for (int i = 0; i < 3; ++i) PutLittleEndian(image, 4 + 4 * i, layout.rangeStart[i], 4);
    PutLittleEndian(image, 16, count, 4);
    PutLittleEndian(image, 20, layout.endPage, 4);
    // Page 65540 is stored as 4, so an entry is ambiguous without the range starts.
    for (uint32_t id = 0; id < count; ++id) {
        // The range's 256 MB step is added back by the reader from t1..t3.
        PutLittleEndian(image, kHeaderSize + 2 * id, layout.firstPage[id] % kPagesPerRange, 2);
    }
    return image;
}

}  // namespace

bool LayOutPak(std::span<const std::vector<uint8_t>> resources, sPakLayout* layout,
               std::string* error) {
    const auto count = static_cast<uint32_t>(resources.size());
    sPakLayout result{};
    result.indexPages = static_cast<uint32_t>(PagesFor(kHeaderSize + 2 * uint64_t{count}));
    result.firstPage.reserve(count + 1);
    // A start equal to count means that no resource begins in that range.
    for (uint32_t& start : result.rangeStart) start = count;

    uint64_t page = 1;
    for (uint32_t id = 0; id < count; ++id) {
        const uint64_t pages = PagesFor(resources[id].size());
        // Staying below a full range also means that one resource cannot carry page past a whole
        // range, so no range in between is left unopened.
        if (pages >= kPagesPerRange) {
            return Fail(error, "resource " + std::to_string(id) + " is " +
                                   std::to_string(resources[id].size()) +
                                   " bytes; at most 65535 pages fit");
        }
        // The first id whose data starts in a range opens it.
        for (uint64_t range = 1; range < kRangeCount; ++range) {
            if (page >= range * kPagesPerRange && result.rangeStart[range - 1] == count) {
                result.rangeStart[range - 1] = id;
            }
        }
        // An empty resource gets the same first page as the one after it.
        result.firstPage.push_back(static_cast<uint32_t>(page));
        page += pages;
    }
    // The rest of the index follows the data, and every offset must fit the
    // reader's 32-bit positions.
    const uint64_t fileEnd = (page + result.indexPages - 1) * kPageSize;
    if (page > kRangeCount * kPagesPerRange || fileEnd > UINT32_MAX) {
        return Fail(error, "the resources outgrow the package's four 256 MB ranges");
    }
    result.endPage = static_cast<uint32_t>(page);
    // The extra last entry lets a resource's page count be taken as firstPage[id + 1] -
    // firstPage[id], also for the last id.
    result.firstPage.push_back(result.endPage);
    *layout = std::move(result);
    return true;
}

bool WritePak(const std::filesystem::path& file, std::span<const std::vector<uint8_t>> resources,
              std::string* error) {
    sPakLayout layout;
    // The layout comes before the file is opened, so a refused set leaves an existing file
    // untouched.
    if (!LayOutPak(resources, &layout, error)) return false;
    const auto count = static_cast<uint32_t>(resources.size());
    const std::vector<uint8_t> image = IndexImage(layout, count);

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(error, "cannot create " + file.string());
    const auto write = [&out](const uint8_t* bytes, uint64_t length, uint64_t at) {
        out.seekp(static_cast<std::streamoff>(at));
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
    };
    write(image.data(), kPageSize, 0);
    for (uint32_t id = 0; id < count; ++id) {
        write(resources[id].data(), resources[id].size(), layout.firstPage[id] * kPageSize);
    }
    // Zero while the index fits one page, which holds up to 2036 entries after the header.
    const uint64_t tail = image.size() - kPageSize;
    const uint64_t tailAt = uint64_t{layout.endPage} * kPageSize;
    if (tail > 0) write(image.data() + kPageSize, tail, tailAt);
    // Closing flushes the buffer, so the check below also catches late write errors, and the
    // resize sees the full data.
    out.close();
    if (!out) return Fail(error, "cannot write " + file.string());
    // Whole pages, also when the last resource ends short of its page.
    std::error_code failure;
    // One 100-byte resource ends at byte 4196; the file grows to 8192.
    std::filesystem::resize_file(file, tailAt + tail, failure);
    if (failure) return Fail(error, "cannot size " + file.string());
    return true;
}
