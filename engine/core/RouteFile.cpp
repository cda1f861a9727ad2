/*
 * Loads a route file from the archive and turns its bytes into segments. All checks run before out
 * is cleared, so a refused file leaves the caller's old segments in place. The file buffer lives
 * only until LoadRouteFile returns, which is enough because the points are copied out of it.
 */
#include "engine/core/RouteFile.h"

#include <memory>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"

namespace {

int32_t ReadInt32(const uint8_t* bytes) { return static_cast<int32_t>(ReadLittleEndian32(bytes)); }

sFixedVector ReadPoint(const uint8_t* bytes) {
    return {ReadInt32(bytes), ReadInt32(bytes + 4), ReadInt32(bytes + 8)};
}

}  // namespace

bool ParseRouteFile(std::string_view name, std::span<const uint8_t> bytes,
                    std::vector<sRouteSegment>& out) {
    const auto fail = [&](const char* reason) {
        Trace("Route file %.*s refused: %s", static_cast<int>(name.size()), name.data(), reason);
        return false;
    };
    if (bytes.size() < kRouteHeaderBytes) return fail("shorter than its segment count");
    const int32_t count = ReadInt32(bytes.data());
    if (count < 0) return fail("negative segment count");
    if (count == 0) return fail("no segments");
    // The 64-bit product cannot wrap for a huge count, and the size test above keeps the
    // subtraction from going below zero. A 52-byte file leaves 48 bytes: 2 segments fit, 3 need 72
    // and are refused.
    if (static_cast<uint64_t>(count) * kRouteSegmentBytes > bytes.size() - kRouteHeaderBytes) {
        return fail("more segments than the file holds");
    }
    out.clear();
    out.reserve(static_cast<size_t>(count));
    const uint8_t* record = bytes.data() + kRouteHeaderBytes;
    for (int32_t i = 0; i < count; ++i, record += kRouteSegmentBytes) {
        out.push_back({ReadPoint(record), ReadPoint(record + 12)});
    }
    return true;
}

bool LoadRouteFile(std::string_view name, std::vector<sRouteSegment>& out) {
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> file(RomArchive().LoadFile(name, &size));
    if (!file) return false;
    return ParseRouteFile(name, {file.get(), size}, out);
}
