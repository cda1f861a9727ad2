/*
 * Turns a picture's file name into a resource id by probing the file once and keeping its name,
 * scale and logical size. Register looks for the name among the records first, and only for a new
 * one checks the path, reads the header and appends a record, whose index plus
 * kFirstSpecialResourceId is the id. Lookups by id go back through FindRecord.
 */
#include "engine/foundation/PngRegistry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "platform/base/FileStream.h"

namespace {

cPngRegistry gPngRegistry;

constexpr uint32_t kHeaderProbeSize = 32;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The first chunk of every PNG: its length and type.
constexpr uint8_t kIhdrChunkStart[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};

// Cuts at the first dot of the whole path, so "ui/a.b.tga" gives "ui/a.png"; a name without a dot
// is kept whole.
std::string PngFileName(std::string_view fileName) {
    return std::string(fileName.substr(0, fileName.find('.'))) + ".png";
}

// Names reach the file layer as paths below the data folder; they must stay
// there.
bool StaysInDataFolder(std::string_view fileName) {
    if (fileName.starts_with('/')) return false;
    // Tests each part between slashes: "a/../b" fails on its second part, while "a..b" passes.
    for (size_t start = 0; start <= fileName.size();) {
        const size_t end = std::min(fileName.find('/', start), fileName.size());
        if (fileName.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool HasPngHeader(const uint8_t* header) {
    return std::memcmp(header, kPngSignature, sizeof kPngSignature) == 0 &&
           std::memcmp(header + 8, kIhdrChunkStart, sizeof kIhdrChunkStart) == 0;
}

int32_t ScaleFor(std::string_view name) {
    const auto contains = [name](std::string_view part) {
        return name.find(part) != std::string_view::npos;
    };
    const bool font =
        contains("jp/") || contains("JQDMVKJapanese") || contains("IPhone_Hel_20x20_lrg");
    // "SS_" outweighs the font marks: "jp/a.png" gets 1, "jp/SS_a.png" gets 2.
    return !contains("SS_") && font ? 1 : 2;
}

}  // namespace

cPngRegistry& PngRegistry() { return gPngRegistry; }

uint32_t RegisterPng(std::string_view fileName) { return PngRegistry().Register(fileName); }

std::string_view GetPngName(uint32_t id) { return PngRegistry().Name(id); }

int32_t GetPngScale(uint32_t id) { return PngRegistry().Scale(id); }

uint32_t cPngRegistry::Register(std::string_view fileName) {
    const std::string name = PngFileName(fileName);
    const uint32_t count = mCount.load();
    for (uint32_t i = 0; i < count; ++i) {
        if (name == mRecords[i].name) return static_cast<uint32_t>(mRecords[i].resourceId);
    }
    // The path test takes the caller's name, because cutting "../a.png" at its first dot leaves
    // ".png" and hides the step upwards. The size test keeps room for the terminator.
    if (name.size() >= sizeof(sPngRecord::name) || !StaysInDataFolder(fileName)) {
        Trace("PNG name refused: %.*s", static_cast<int>(fileName.size()), fileName.data());
        return 0;
    }

    IOSFileStream* handle = nullptr;
    if (OpenFileStream(kFileLocationBundle, &handle, name, kFileModeRead) != kFileResultOk) {
        return 0;
    }
    uint8_t header[kHeaderProbeSize];
    const int32_t read = ReadFileStream(handle, header, sizeof header);
    CloseFileStream(handle);
    if (read != kFileResultOk || !HasPngHeader(header)) {
        Trace("%s is no PNG picture: not registered", name.c_str());
        return 0;
    }
    // Tested after the search, so a full registry still answers for names it holds.
    if (count == kCapacity) return 0;

    sPngRecord& record = mRecords[count];
    std::memcpy(record.name, name.c_str(), name.size() + 1);
    record.resourceId = static_cast<int32_t>(kFirstSpecialResourceId + count);
    record.scale = ScaleFor(name);
    // The header has a 4-byte width at 16 and height at 20; these reads take the low halves. Width
    // bytes 0, 0, 2, 0 give 512, or 256 at scale 2.
    record.width = ReadBigEndian16(header + 18) / record.scale;
    record.height = ReadBigEndian16(header + 22) / record.scale;
    record.usedAsFrameSet = 0;
    // The count was loaded at the top and is stored here, not incremented atomically, so
    // registrations must not run at the same time.
    mCount.store(count + 1);
    return static_cast<uint32_t>(record.resourceId);
}

void cPngRegistry::Clear() {
    mRecords = {};
    mCount.store(0);
}

const sPngRecord* cPngRegistry::FindRecord(uint32_t id) const {
    if (id < kFirstSpecialResourceId) return nullptr;
    const uint32_t index = id - kFirstSpecialResourceId;
    return index < mCount.load() ? &mRecords[index] : nullptr;
}

sPngRecord* cPngRegistry::Record(uint32_t id) {
    return const_cast<sPngRecord*>(static_cast<const cPngRegistry*>(this)->FindRecord(id));
}

std::string_view cPngRegistry::Name(uint32_t id) const {
    const sPngRecord* record = FindRecord(id);
    return record ? std::string_view(record->name) : std::string_view();
}

int32_t cPngRegistry::Scale(uint32_t id) const {
    const sPngRecord* record = FindRecord(id);
    return record ? record->scale : 1;
}
