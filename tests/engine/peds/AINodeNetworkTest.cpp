/*
 * Builds small ai.bin images in memory, loads them into AINodeData and checks the nodes, links and
 * positions read back, then feeds in damaged copies that must be refused. The remaining tests need
 * no file: they work on hand-made node records and packed references to pin down link widths,
 * reference comparison and the bit fields inside a node. Each test makes its own data, so none
 * depends on the order they run in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/peds/AINodes.h"
#include "tests/engine/peds/NodeBlockBytes.h"

namespace {

using node_block_bytes::AIFile;

// The link count starts at bit 2, so three links give 0x0C; extra must stay clear of the count's
// bits, because the OR would change the count.
uint16_t LinkFlags(uint32_t linkCount, uint16_t extra = 0) { return static_cast<uint16_t>((linkCount << 2) | extra); }

// A T junction: node 0 the stem end, node 1 the junction, nodes 2 and 3 the
// arms; node 4 a ped node beside the junction.
std::vector<uint8_t> JunctionFile(int32_t vehicleNodes = 4) {
    // The first field of each node indexes the shared link array: node 1 starts at 1 with three
    // links and so owns entries 1 to 3, which hold 0, 2 and 3. The last argument leaves two bytes
    // between links and nodes, so a loader has to use the node offset in the header.
    return AIFile({1, 0, 2, 3, 1, 1, 1},
                  {
                      {0, LinkFlags(1), 0, -40, 1, 0},
                      {1, LinkFlags(3, sAINode::kFlagTrafficLight), 0, 0, 1, 0x21},
                      {4, LinkFlags(1), -40, 0, -2, 0},
                      {5, LinkFlags(1, sAINode::kFlagRestricted), 40, 0, 1, 0},
                      {6, LinkFlags(1), 4, 4, 0, 0},
                  },
                  vehicleNodes, 2);
}

TEST(AINodeNetworkTest, LoadsTheJunctionFile) {
    AINodeData data;
    const std::vector<uint8_t> file = JunctionFile();
    ASSERT_TRUE(data.LoadFromBytes(file, "ai.bin"));
    EXPECT_EQ(data.LinkCount(), 7);
    EXPECT_EQ(data.NodeCount(), 5);
    EXPECT_EQ(data.VehicleNodeCount(), 4);

    const sAINode& junction = data.Node(1);
    EXPECT_EQ(junction.LinkCount(), 3u);
    EXPECT_NE(junction.flags & sAINode::kFlagTrafficLight, 0);
    EXPECT_EQ(junction.laneBits, 0x21);
    std::vector<uint16_t> onward;
    for (uint32_t i = 0; i < junction.LinkCount(); ++i) onward.push_back(data.Link(junction.firstLink + i));
    EXPECT_EQ(onward, (std::vector<uint16_t>{0, 2, 3}));

    // Stored x and y count eighths of a unit and z counts halves, so in 4.12 the arm's -40 becomes
    // -20480 (-5 units) and its -2 becomes -4096 (-1 unit).
    const sFixedVector arm = GetNodePosition(data.Node(2));
    EXPECT_EQ(arm.x, -40 * 512);
    EXPECT_EQ(arm.y, 0);
    EXPECT_EQ(arm.z, -2 * 2048);
    const sFixedVector stem = GetNodePosition2D(data.Node(0));
    EXPECT_EQ(stem.y, -40 * 512);
    EXPECT_EQ(stem.z, 0);
}

TEST(AINodeNetworkTest, AllVehicleNodesLeaveNoPedNodes) {
    AINodeData data;
    const std::vector<uint8_t> file = JunctionFile(5);
    ASSERT_TRUE(data.LoadFromBytes(file, "ai.bin"));
    EXPECT_EQ(data.NodeCount() - data.VehicleNodeCount(), 0);
}

TEST(AINodeNetworkTest, RefusesMalformedFiles) {
    // Takes the file by value, so the good image stays intact, and writes the header word low byte
    // first.
    auto withWord = [](std::vector<uint8_t> file, size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return file;
    };
    const std::vector<uint8_t> good = JunctionFile();
    // Header of 16 bytes, seven two-byte links, then the two-byte gap: nodes start at 32 and take
    // ten bytes each.
    const size_t nodeOffset = 16 + 2 * 7 + 2;
    struct sCase {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    std::vector<uint8_t> badLink = good;
    badLink[16 + 2 * 3] = 5;  // node index 5 of 5
    std::vector<uint8_t> badFirstLink = good;
    badFirstLink[nodeOffset + 4 * 10] = 7;  // ped node's one link at 7 of 7
    // Each entry breaks one bound. The node offset 0xFFFFFFF0 also probes overflow: adding 50
    // bytes of nodes in 32 bits would wrap to 34, which lies inside the 82-byte file.
    const sCase cases[] = {
        {"empty", {}},
        {"header only in part", std::vector<uint8_t>(good.begin(), good.begin() + 15)},
        {"last node cut short", truncated},
        {"more vehicle nodes than nodes", withWord(good, 8, 6)},
        {"negative link count", withWord(good, 0, 0xFFFFFFFFu)},
        {"link array past the end", withWord(good, 0, 4000)},
        {"node offset past the end", withWord(good, 12, 0xFFFFFFF0u)},
        {"more nodes than the file holds", withWord(good, 4, 6)},
        {"link target past the last node", badLink},
        {"first link past the link array", badFirstLink},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        AINodeData data;
        // Loading the good file first proves that a refused load also empties what was there
        // before.
        ASSERT_TRUE(data.LoadFromBytes(good, "ai.bin"));
        EXPECT_FALSE(data.LoadFromBytes(c.file, "ai.bin"));
        EXPECT_EQ(data.NodeCount(), 0);
        EXPECT_EQ(data.LinkCount(), 0);
    }
}

TEST(AINodeNetworkTest, LinkInfoFollowsKindAndLaneFlags) {
    struct sCase {
        int8_t z;
        uint16_t flags;
        int32_t lanes;
        int32_t laneWidth;
        int32_t totalWidth;
        int32_t pushOut;
        int32_t jitter;
    };
    // Heights -4 and -5 straddle the change of link kind. The total width is lanes times lane
    // width in whole units, rounded down: 2 * 15360 is 7.5 units and gives 7.
    const sCase cases[] = {
        {-4, 0, 1, 10240, 2, 2048, 256},
        {-4, sAINode::kFlagWideLanes | sAINode::kFlagTwoLanes, 2, 15360, 7, 3072, 320},
        {-5, 0, 1, 30720, 7, 4096, 2304},
        {-5, sAINode::kFlagWideLanes, 1, 92160, 22, 4096, 9984},
        {-128, sAINode::kFlagTwoLanes, 2, 30720, 15, 4096, 2304},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << int{c.z} << " flags " << c.flags);
        const sAINode node{0, static_cast<uint16_t>(c.flags | sAINode::kFlagMarkedLink), 0, 0, c.z, 0};
        const sLinkInfo info = GetNodeLinkInfo(node);
        EXPECT_EQ(info.lanes, c.lanes);
        EXPECT_EQ(info.lanesMinusOne, c.lanes - 1);
        EXPECT_EQ(info.marked, 1);
        EXPECT_EQ(info.laneWidth, c.laneWidth);
        EXPECT_EQ(info.totalWidth, c.totalWidth);
        EXPECT_EQ(info.lanePushOut, c.pushOut);
        EXPECT_EQ(info.laneJitterStep, c.jitter);
    }
}

TEST(AINodeNetworkTest, ReferencesCompareBySource) {
    // Sector references keep their sector apart; the others ignore the
    // upper source bits.
    EXPECT_FALSE(NodeRefsEqual(MakeSectorNodeRef(141, 3), MakeSectorNodeRef(142, 3)));
    EXPECT_TRUE(NodeRefsEqual(MakeSectorNodeRef(141, 3), MakeSectorNodeRef(141, 3)));
    EXPECT_EQ(NodeRefSectorNumber(MakeSectorNodeRef(13999, 3)), 13999u);
    // Only the low two bits of the upper half name the source: 0xF4 ends in 00, as static does,
    // and 0xFFFF ends in 11, like the 3 in kNoNodeRef.
    EXPECT_TRUE(NodeRefsEqual(MakeNodeRef(kNodeSourceStatic, 7), 0x00F40007u));
    EXPECT_TRUE(NodeRefsEqual(kNoNodeRef, 0xFFFF0000u));
    EXPECT_FALSE(NodeRefsEqual(MakeNodeRef(kNodeSourceStatic, 7), MakeNodeRef(kNodeSourceDynamic, 7)));
    EXPECT_FALSE(NodeRefsEqual(MakeNodeRef(kNodeSourceStatic, 7), MakeNodeRef(kNodeSourceStatic, 8)));
    EXPECT_EQ(kNoNodeRef, 0x30000u);
}

TEST(AINodeNetworkTest, LaneBitsAndSwitchOffCounterStayInTheirBits) {
    sAINode node{0, LinkFlags(3, sAINode::kFlagRestricted), 0, 0, 0, 0};
    // Each direction has four bits: false with lane 2 sets bit 2 (0x04), true with lane 3 sets bit
    // 7 (0x80).
    SetLaneBit(node, false, 2);
    SetLaneBit(node, true, 3);
    EXPECT_EQ(node.laneBits, 0x84);
    ClearLaneBit(node, false, 2);
    EXPECT_EQ(node.laneBits, 0x80);

    for (int i = 0; i < 3; ++i) RaiseNodeOff(node);
    EXPECT_EQ(node.SwitchOffCount(), 3u);
    RaiseNodeOff(node);  // a fourth overlapping area wraps to on
    EXPECT_FALSE(node.IsSwitchedOff());
    // Lowering from zero wraps back to 3. Neither wrap may carry into or borrow from the link
    // count or the restricted flag, hence the two checks that follow.
    LowerNodeOff(node);
    EXPECT_EQ(node.SwitchOffCount(), 3u);
    EXPECT_EQ(node.LinkCount(), 3u);
    EXPECT_NE(node.flags & sAINode::kFlagRestricted, 0);
}

}  // namespace
