// Loading the page index of "game.pak". The package is the one file the
// game cannot run without, so every number of its index is checked against
// the file before anything is read through it.

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <span>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"

// The index is read straight into u16 entries.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::string_view kPakName = "game.pak";
constexpr uint32_t kHeaderSize = 24;
// Page numbers are u16; each 256 MB range counts its pages from 0 again.
constexpr uint64_t kPagesPerRange = 0x10000;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

struct sPakIndex {
    static constexpr uint32_t kHeaderWords = kHeaderSize / 2;

    uint32_t rangeStart[3] = {0, 0, 0};
    uint32_t count = 0;
    uint32_t endPage = 0;
    // The index as in the file (header, then the entries), with entry N = P.
    std::unique_ptr<uint16_t[]> words;

    uint16_t Page(uint32_t id) const { return words[kHeaderWords + id]; }
    uint64_t AbsolutePage(uint32_t id) const {
        return PakRangeOf(id, rangeStart) * kPagesPerRange + Page(id);
    }
};

std::string ReadIndex(cRomArchive& archive, int32_t slot, sPakIndex& index) {
    uint8_t first[kPakPageSize];
    if (archive.Read(slot, first, kPakPageSize) != kPakPageSize) {
        return Format("game.pak: the file is shorter than its first page of %u bytes",
                      kPakPageSize);
    }
    for (int i = 0; i < 3; ++i) index.rangeStart[i] = ReadLittleEndian32(first + 4 + 4 * i);
    index.count = ReadLittleEndian32(first + 16);
    index.endPage = ReadLittleEndian32(first + 20);

    const uint64_t fileSize = archive.Slot(slot).size;
    const uint64_t indexBytes = kHeaderSize + 2 * uint64_t{index.count};
    const uint64_t readBytes = (indexBytes + kPakPageSize - 1) / kPakPageSize * kPakPageSize;
    const uint64_t dataEnd = uint64_t{index.endPage} * kPakPageSize;
    const uint64_t rest = readBytes - kPakPageSize;
    if (dataEnd > fileSize) {
        return Format("game.pak: the resource data ends at page %u, past the end of the file",
                      index.endPage);
    }
    if (rest > 0 && dataEnd + rest > fileSize) {
        return Format("game.pak: the index of %u resources runs past the end of the file",
                      index.count);
    }

    // Entry N lies one word past the pages read when 24 + 2N fills them.
    const uint64_t words = std::max(readBytes, indexBytes + 2) / 2;
    index.words.reset(new uint16_t[words]);
    auto* bytes = reinterpret_cast<uint8_t*>(index.words.get());
    std::memcpy(bytes, first, kPakPageSize);
    if (rest > 0) {
        archive.Slot(slot).position = static_cast<uint32_t>(dataEnd);
        const auto length = static_cast<uint32_t>(rest);
        if (archive.Read(slot, bytes + kPakPageSize, length) != length) {
            return "game.pak: the rest of the index does not read";
        }
    }
    index.words[sPakIndex::kHeaderWords + index.count] = static_cast<uint16_t>(index.endPage);
    return {};
}

// Every resource must lie in the data, after the one before it, and be no
// longer than its u16 page count can tell.
std::string CheckPages(const sPakIndex& index) {
    for (uint32_t id = 0; id < index.count; ++id) {
        const uint64_t start = index.AbsolutePage(id);
        const uint64_t end = id + 1 < index.count ? index.AbsolutePage(id + 1) : index.endPage;
        if (start > index.endPage) {
            return Format("game.pak: resource %u starts at page %llu, past the end of the data "
                          "(page %u)",
                          id, static_cast<unsigned long long>(start), index.endPage);
        }
        if (end < start) {
            return Format("game.pak: the page index is out of order at resource %u (page %llu "
                          "after page %llu)",
                          id + 1, static_cast<unsigned long long>(end),
                          static_cast<unsigned long long>(start));
        }
        if (end - start >= kPagesPerRange) {
            return Format("game.pak: resource %u spans %llu pages, more than a page count holds",
                          id, static_cast<unsigned long long>(end - start));
        }
    }
    return {};
}

}  // namespace

bool cResourceManagerThread::LoadPakIndex(uint32_t heapSize, std::string* error) {
    cRomArchive& archive = Archive();
    const int32_t slot = archive.OpenLoose(kPakName);
    sPakIndex index;
    std::string problem;
    if (slot == cRomArchive::kNoSlot) {
        problem = "game.pak: the resource package does not open";
    } else {
        cLock lock(mReadLock.get());
        problem = ReadIndex(archive, slot, index);
        if (problem.empty()) problem = CheckPages(index);
    }
    if (!problem.empty()) {
        if (slot != cRomArchive::kNoSlot) archive.Close(slot);
        if (error) {
            *error = problem;
        } else {
            Trace("%s", problem.c_str());
        }
        return false;
    }

    // The slot stays open for the life of the process. A second start in
    // the process (a test program's next game) reads its own package: the
    // slot of the one before is given back, unless the archive has been
    // laid anew since and the slot belongs to someone else.
    if (mPakSlot != cRomArchive::kNoSlot && mPakSlot != slot) {
        const sArchiveSlot& previous = archive.Slot(mPakSlot);
        if (previous.open && previous.file == mPakFile) archive.Close(mPakSlot);
    }
    mPakSlot = slot;
    mPakFile = archive.Slot(slot).file;
    mBase = static_cast<uint32_t>(archive.Slot(slot).nextFreeOrBase);
    mResourceCount = index.count;
    std::copy(std::begin(index.rangeStart), std::end(index.rangeStart), mRangeStart);
    mIndex = std::move(index.words);
    LayTable(mResourceCount);
    {
        cLock lock(mListLock.get());
        mSpecialTable.fill(nullptr);
    }
    // The heap lets go of the old memory while it still stands, so that the
    // memory is freed as the sanitizer sees it: a block kept from the
    // package before is reported.
    mHeap.Detach();
    mHeapMemory.reset(new std::byte[heapSize]);
    mHeap.MakeHeap(std::span<std::byte>(mHeapMemory.get(), heapSize));
    mHeap.SetOutOfMemoryHandler(ResourceHeapOutOfMemory);
    return true;
}
