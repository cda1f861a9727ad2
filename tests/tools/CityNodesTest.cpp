// The sample city's node network, read back from the layout of "ai.bin".

#include "tools/sampledata/CityNodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/core/RecordBytes.h"
#include "tools/sampledata/PakSources.h"

namespace {

struct sReadNode {
    uint16_t firstLink;
    uint16_t flags;
    int16_t x;
    int16_t y;
    int8_t z;
};

// A north-south street crossing a street at y = 150 and met at y = 40 by a
// two-lane street that ends at it.
constexpr const char* kPlan =
    "district -3540 -2520 120 240\n"
    "street ns-street ns 60 lanes=1 lane=3.5 pavement=3\n"
    "street ew-street ew 40 to ns-street lanes=2 lane=3.5 pavement=4\n"
    "street top ew 150 lanes=1 lane=3.5 pavement=3\n"
    "block 0 0 buildings 2x1 10/brick parking\n"
    "block 1 0 square trees=4 stalls=2\n"
    "block 0 1 buildings 1x2\n"
    "    lots 12/stone\n"
    "    lots 20/glass\n"
    "block 1 1 park trees=3\n"
    "block 0 2 water\n"
    "block 1 2 water\n"
    "start 65 100\n";

TEST(CityNodesTest, StreetsBecomeLinkedVehicleNodes) {
    cCityPlan plan;
    std::string error;
    ASSERT_TRUE(ParseCityPlan(kPlan, plan, &error)) << error;
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodeCityAINodes(plan, file, &error)) << error;

    ASSERT_GE(file.size(), 16u);
    const uint32_t links = record_bytes::Get32(file, 0);
    const uint32_t nodes = record_bytes::Get32(file, 4);
    const uint32_t nodeOffset = record_bytes::Get32(file, 12);
    EXPECT_EQ(record_bytes::Get32(file, 8), nodes);  // vehicle nodes only
    EXPECT_EQ(nodes, 7u);
    EXPECT_EQ(links, 12u);
    ASSERT_EQ(file.size(), nodeOffset + 10u * nodes);
    ASSERT_GE(nodeOffset, 16u + 2 * links);

    auto node = [&](uint32_t i) {
        const size_t at = nodeOffset + 10u * i;
        return sReadNode{record_bytes::Get16(file, at), record_bytes::Get16(file, at + 2),
                         static_cast<int16_t>(record_bytes::Get16(file, at + 4)),
                         static_cast<int16_t>(record_bytes::Get16(file, at + 6)), static_cast<int8_t>(file[at + 8])};
    };
    auto find = [&](double x, double y) {
        for (uint32_t i = 0; i < nodes; ++i) {
            const sReadNode n = node(i);
            if (n.x == static_cast<int16_t>((-3540 + x) * 8) && n.y == static_cast<int16_t>((-2520 + y) * 8)) return i;
        }
        ADD_FAILURE() << "no node at " << x << ", " << y;
        return 0u;
    };
    auto linkCount = [&](uint32_t i) { return (node(i).flags >> 2) & 7u; };

    const uint32_t crossing = find(60, 150);
    const uint32_t tee = find(60, 40);
    EXPECT_EQ(linkCount(crossing), 4u);
    EXPECT_NE(node(crossing).flags & 0x8000, 0);  // light-controlled
    EXPECT_EQ(linkCount(tee), 3u);
    EXPECT_EQ(node(tee).flags & 0x8000, 0);
    EXPECT_NE(node(tee).flags & 0x200, 0);  // on the two-lane street
    EXPECT_NE(node(find(0, 40)).flags & 0x200, 0);
    EXPECT_EQ(node(find(60, 0)).flags & 0x200, 0);
    EXPECT_EQ(linkCount(find(0, 150)), 1u);

    // Links go both ways and stay inside the arrays.
    for (uint32_t i = 0; i < nodes; ++i) {
        const sReadNode from = node(i);
        EXPECT_EQ(from.z, 0);
        ASSERT_LE(from.firstLink + linkCount(i), links);
        for (uint32_t l = 0; l < linkCount(i); ++l) {
            const uint32_t to = record_bytes::Get16(file, 16 + 2 * (from.firstLink + l));
            ASSERT_LT(to, nodes);
            bool back = false;
            for (uint32_t k = 0; k < linkCount(to); ++k) {
                back |= record_bytes::Get16(file, 16 + 2 * (node(to).firstLink + k)) == i;
            }
            EXPECT_TRUE(back) << i << " -> " << to;
        }
    }
}

}  // namespace
