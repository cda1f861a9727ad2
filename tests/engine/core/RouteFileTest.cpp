/*
 * Checks the route format from both ends: text turned into bytes by the writer, and bytes turned
 * into segments by the reader. RouteImage builds images by hand, so the reader is tested without
 * leaning on the writer, and the writer's output is checked word by word without the reader. Later
 * tests join the two, first through an archive on disk and then with the routes encoded from the
 * sample city plan. Coordinates are compared as raw fixed-point integers with 4096 units to 1.0.
 */
#include "engine/core/RouteFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/CityPlaces.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/RouteWriter.h"

namespace {

using record_bytes::Get32;
using record_bytes::Put32;

// Turns a decimal into fixed point, dropping any fraction of a unit toward zero: U(1.5) is 6144
// and U(-450.5) is -1845248.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// A route image: the count at 0, segment i at 4 + 24 i as start x, y, z and
// end x, y, z.
std::vector<uint8_t> RouteImage(int32_t count, const std::vector<std::array<int32_t, 6>>& segments) {
    // The size comes from the segments given, not from count, so a test can make the two disagree:
    // count 2 with one segment gives 28 bytes where 52 are needed.
    std::vector<uint8_t> bytes(4 + 24 * segments.size());
    Put32(bytes, 0, static_cast<uint32_t>(count));
    for (size_t i = 0; i < segments.size(); ++i) {
        for (size_t v = 0; v < 6; ++v) Put32(bytes, 4 + 24 * i + 4 * v, static_cast<uint32_t>(segments[i][v]));
    }
    return bytes;
}

void ExpectSegment(const sRouteSegment& segment, const std::array<int32_t, 6>& values) {
    EXPECT_EQ(segment.start.x, values[0]);
    EXPECT_EQ(segment.start.y, values[1]);
    EXPECT_EQ(segment.start.z, values[2]);
    EXPECT_EQ(segment.end.x, values[3]);
    EXPECT_EQ(segment.end.y, values[4]);
    EXPECT_EQ(segment.end.z, values[5]);
}

TEST(RouteFileTest, ReadsSegmentsInFileOrder) {
    const std::array<int32_t, 6> first{U(-700), U(-450), U(1.5), U(-500), U(-450), 0};
    // Raw units with alternating signs, all six different, so a swapped field or a lost sign would
    // show.
    const std::array<int32_t, 6> second{1, -2, 3, -4, 5, -6};
    // Bytes past the last segment are not the route's.
    std::vector<uint8_t> bytes = RouteImage(2, {first, second});
    bytes.push_back(0xAB);

    std::vector<sRouteSegment> route;
    ASSERT_TRUE(ParseRouteFile("helis.ltr", bytes, route));
    ASSERT_EQ(route.size(), 2u);
    ExpectSegment(route[0], first);
    ExpectSegment(route[1], second);
}

TEST(RouteFileTest, RefusesBadCountsAndEmptyRoutes) {
    const std::array<int32_t, 6> segment{1, 2, 3, 4, 5, 6};
    struct sCase {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // 24 times 0x7FFFFFFF does not fit in 32 bits, so that case also covers a size check whose
    // product could wrap. The last case is one byte short, 27 instead of 28.
    const std::vector<sCase> cases = {
        {"no count", {0x01, 0x00}, "shorter"},
        {"negative count", RouteImage(-1, {segment}), "negative"},
        {"no segments", RouteImage(0, {}), "no segments"},
        {"one segment short", RouteImage(2, {segment}), "more segments"},
        {"count beyond any file", RouteImage(0x7FFFFFFF, {segment}), "more segments"},
        {"last segment cut", [&] {
             std::vector<uint8_t> bytes = RouteImage(1, {segment});
             bytes.pop_back();
             return bytes;
         }(),
         "more segments"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused file leaves what the caller held alone.
        std::vector<sRouteSegment> route(1, sRouteSegment{{7, 7, 7}, {8, 8, 8}});
        // One capture per case, so a message from an earlier case cannot satisfy this one.
        cTraceCapture trace;
        EXPECT_FALSE(ParseRouteFile("track.ltr", c.bytes, route));
        EXPECT_TRUE(trace.Contains("track.ltr"));
        EXPECT_TRUE(trace.Contains(c.reason)) << trace.Lines();
        ASSERT_EQ(route.size(), 1u);
        EXPECT_EQ(route[0].start.x, 7);
    }
}

TEST(RouteFileTest, WriterLaysOutCountAndSegments) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ConvertRouteText("# a comment line\n"
                                 "-700 -450.5 0   -500 -450 0.25  # first\n"
                                 "\n"
                                 "1 2 3 4 5 6\n",
                                 bytes, &error))
        << error;
    // Two segments give 52 bytes, so comment and blank lines add none. Offset 24 is the first
    // segment's end z, 0.25 or 1024 units, and offset 28 starts the second segment.
    ASSERT_EQ(bytes.size(), 4u + 2 * 24);
    EXPECT_EQ(Get32(bytes, 0), 2u);
    EXPECT_EQ(static_cast<int32_t>(Get32(bytes, 4)), U(-700));
    EXPECT_EQ(static_cast<int32_t>(Get32(bytes, 8)), U(-450.5));
    EXPECT_EQ(static_cast<int32_t>(Get32(bytes, 12)), 0);
    EXPECT_EQ(static_cast<int32_t>(Get32(bytes, 16)), U(-500));
    EXPECT_EQ(static_cast<int32_t>(Get32(bytes, 24)), 1024);
    EXPECT_EQ(static_cast<int32_t>(Get32(bytes, 28)), U(1));
    EXPECT_EQ(static_cast<int32_t>(Get32(bytes, 48)), U(6));
}

TEST(RouteFileTest, WriterNamesTheLineOfAnError) {
    struct sCase {
        const char* text;
        const char* message;
    };
    // Line numbers count from 1 and include comment lines. 600000 would need 2457600000 units,
    // past the largest int32_t, 2147483647, and is reported in the same way as a word.
    const sCase cases[] = {
        {"1 2 3 4 5 6\n1 2 3 4 5\n", "line 2: a segment is six numbers"},
        {"1 2 3 4 5 6 7\n", "line 1: a segment is six numbers"},
        {"# x\n1 2 three 4 5 6\n", "line 2: 'three' is not a number"},
        {"1 2 3 4 5 600000\n", "line 1: '600000' is not a number"},
        {"1 2 3 4 5 nan\n", "line 1: 'nan' is not a number"},
        {"# only a comment\n", "at least one segment"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts filled, so the check below shows that a failed conversion empties the output.
        // ParseRouteFile, by contrast, keeps what its caller held.
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string error;
        EXPECT_FALSE(ConvertRouteText(c.text, bytes, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(RouteFileTest, LoadsFromTheArchiveAndIgnoresAMissingFile) {
    cTestFolders folders;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ConvertRouteText("-900 -450 0 -500 -450 0\n", bytes, &error)) << error;
    const std::vector<sArchiveFile> files = {{"helis.ltr", bytes}};
    ASSERT_TRUE(WriteRomArchive(folders.Bundle(), files, &error)) << error;
    // Comes after the write, so that the load below finds helis.ltr in the archive.
    RomArchive().InitWithoutResourceManager();

    std::vector<sRouteSegment> route;
    ASSERT_TRUE(LoadRouteFile("helis.ltr", route));
    ASSERT_EQ(route.size(), 1u);
    ExpectSegment(route[0], {U(-900), U(-450), 0, U(-500), U(-450), 0});

    // Starts after the good load. A missing file returns false without a trace line naming it,
    // unlike a refused one, which is reported by name.
    cTraceCapture trace;
    std::vector<sRouteSegment> none;
    EXPECT_FALSE(LoadRouteFile("track.ltr", none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(trace.Contains("track.ltr"));
}

// The sample city's routes read back; the helicopter routes pass the
// start and the train's side offsets stay small.
TEST(RouteFileTest, SampleRoutesReadBack) {
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan city;
    ASSERT_TRUE(ParseCityPlan(text, city, &error)) << error;
    // On the old town's bridge street, which the helicopters pass over.
    const sPlanRect& oldTown = city.Districts().front().area;
    const sFixedVector start{U(city.WorldX(oldTown.minX + 420)), U(city.WorldY(oldTown.minY + 375.25)), 0};
    for (const char* name : {"helis", "track"}) {
        SCOPED_TRACE(name);
        const bool track = std::string(name) == "track";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(track ? EncodeCityTrack(city, bytes, &error) : EncodeCityHeliRoute(city, bytes, &error)) << error;
        std::vector<sRouteSegment> route;
        ASSERT_TRUE(ParseRouteFile(name, bytes, route));
        EXPECT_GE(route.size(), 3u);
        bool passesStart = false;
        for (size_t i = 0; i < route.size(); ++i) {
            const sRouteSegment& segment = route[i];
            sFixedVector closest{};
            // Squared distance against 25.0 squared: in units, 102400 squared is 10485760000, so
            // the product needs 64 bits. Once a segment has passed, the rest are not measured.
            passesStart = passesStart || ClosestPointOnSegment(start, segment.start, segment.end, closest) <
                                             int64_t{U(25)} * U(25);
            if (track) {
                EXPECT_GE(segment.start.z, U(3));
                EXPECT_LE(segment.start.z, U(6));
                // The loop is closed: each segment starts where the last ended.
                const sRouteSegment& before = route[(i + route.size() - 1) % route.size()];
                // Adding the size before subtracting 1 keeps the unsigned index from wrapping at i
                // = 0, where the segment before is the last one.
                EXPECT_EQ(segment.start.x, before.end.x);
                EXPECT_EQ(segment.start.y, before.end.y);
            }
        }
        if (!track) {
            EXPECT_TRUE(passesStart);
        }
    }
}

}  // namespace
