// The sample city as the sample-data builder writes it from its sources:
// the fixed-id entries, the render-block index and every block it names,
// decoded here by offset from the file layouts.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/renderer/RenderBlock.h"
#include "tests/tools/SharedSamplePak.h"
#include "tools/sampledata/ObjectGroupWriter.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/RenderBlockWriter.h"

namespace {

using tBytes = std::vector<uint8_t>;

// One unit in 4.12 fixed point. Tests write whole units as a multiple of it, so 120 * kOne is
// 491520, and kOne / 4 is a quarter of a unit.
constexpr int32_t kOne = 4096;  // 4.12
// In the index this marks a grid position without a block, so it has to be tested before an entry
// is used as a resource id. As a mesh's texture it is refused.
constexpr uint16_t kNone = 0xFFFF;

// Little-endian read. Both bytes go through at(), so an offset past the end throws and fails the
// running test instead of reading foreign memory. The wider readers below build on this one and
// inherit that check.
uint16_t U16(const tBytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
int16_t I16(const tBytes& b, size_t at) { return static_cast<int16_t>(U16(b, at)); }
// The high half is widened to uint32_t before the shift, because a promoted int would be shifted
// into its sign bit for values of 0x8000 and up.
int32_t I32(const tBytes& b, size_t at) { return static_cast<int32_t>(U16(b, at) | uint32_t{U16(b, at + 2)} << 16); }

// Index: i16 sea, i16 lake, u16 table length, u16 pool capacity, 59 x 42
// u16 block ids, u16 N at 4964, N x {i32 x, y, z} from 4966.
struct sIndex {
    int16_t sea, lake;
    uint16_t tableLength, poolCapacity;
    std::vector<uint16_t> blocks;
    // World x, y, z in 4.12, in file order; entry 0 is the one the start test examines.
    std::vector<std::array<int32_t, 3>> starts;
};

// Does no validation of its own: a truncated index throws from the readers. The id table ends at 8
// + 2 * 2478 = 4964, exactly where the start count sits.
sIndex DecodeIndex(const tBytes& b) {
    sIndex index{I16(b, 0), I16(b, 2), U16(b, 4), U16(b, 6), {}, {}};
    // Ids are stored row by row, so entry i is column i % 59 and row i / 59; entry 60 is block (1,
    // 1).
    for (size_t i = 0; i < 59 * 42; ++i) index.blocks.push_back(U16(b, 8 + 2 * i));
    for (size_t k = 0; k < U16(b, 4964); ++k) {
        const size_t at = 4966 + 12 * k;
        index.starts.push_back({I32(b, at), I32(b, at + 4), I32(b, at + 8)});
    }
    return index;
}

// One instance record of a quarter with the mesh image it addresses.
struct sPlacement {
    uint16_t number;
    uint8_t kind, objectGroup;
    uint16_t model;
    int32_t meshOffset;
    // Position of the owning group within the quarter, used to look up its entry in groupBounds.
    size_t group;
    // Elements 0 to 2 are the minimum x, y, z and 3 to 5 the maximum. 64-bit sums keep a large box
    // plus a large translation from overflowing.
    std::array<int64_t, 6> worldBox;  // 4.12: image box + block translation
    std::vector<uint16_t> meshTextures;
    uint32_t vertices;
};

// Holds the decoded content of one 60 x 60 cell. Placements keep file order, but a record whose
// mesh image fails the range checks is left out, so the list can be shorter than the stored count.
struct sQuarter {
    std::vector<std::array<int16_t, 6>> groupBounds;
    std::vector<sPlacement> placements;
    size_t lights = 0;
    std::vector<std::array<int32_t, 4>> lightRecords;  // x, y, z, colour
    std::vector<uint16_t> textures;
};

// Block: matrix (translation i32 x3 at 20), u16 quarter offsets at 32.
// Quarter: counts A, B, G, L, T at 42..50; G x 16-byte groups from 52, then
// A x 16-byte records, B x 20 skipped, L x 20-byte lights, T x u16.
// Mesh image: u16 T at 2, u8 N at 4, u8 M at 5, u16 U at 6, box at 16/28,
// vertices from 48, nodes at 16 + 16U, meshes of 12 bytes after them.
sQuarter DecodeQuarter(const tBytes& block, uint32_t quarter) {
    // Uses EXPECT throughout because the fatal ASSERT macros need a function returning void. After
    // a failed expectation decoding goes on, and a read beyond the block then throws from the
    // readers.
    sQuarter out;
    const std::array<int64_t, 3> origin{I32(block, 20), I32(block, 24), I32(block, 28)};
    // Quarter offsets count from the start of the block, and so do the mesh offsets in the
    // instance records.
    const size_t at = U16(block, 32 + 2 * quarter);
    const size_t a = U16(block, at + 42), b = U16(block, at + 44), g = U16(block, at + 46);
    const size_t l = U16(block, at + 48), t = U16(block, at + 50);
    EXPECT_LE(at + 52 + 16 * g + 16 * a + 20 * b + 20 * l + 2 * t, block.size()) << "quarter " << quarter;
    // This cursor runs on across all groups, since a group stores a count and no offset. With two
    // groups of 3 and 1 instances the records start at 84 from the quarter: the first group takes
    // 84, 100 and 116, the second 132.
    size_t record = at + 52 + 16 * g;
    size_t grouped = 0;
    for (size_t group = 0; group < g; ++group) {
        const size_t gat = at + 52 + 16 * group;
        out.groupBounds.push_back({I16(block, gat), I16(block, gat + 2), I16(block, gat + 4), I16(block, gat + 6),
                                   I16(block, gat + 8), I16(block, gat + 10)});
        EXPECT_EQ(U16(block, gat + 14), 0) << "hidden flag as stored";
        const size_t count = U16(block, gat + 12);
        grouped += count;
        // The sum already includes this group's count, so a group that pushes it past A has none
        // of its records read, and the comparison after the loop reports the mismatch. Advancing
        // the cursor in the loop header keeps it right when the body continues early.
        for (size_t i = 0; i < count && grouped <= a; ++i, record += 16) {
            sPlacement p{U16(block, record), block.at(record + 2), block.at(record + 3), U16(block, record + 4),
                         I32(block, record + 8), group, {}, {}, 0};
            EXPECT_EQ(I32(block, record + 12), 0) << "placement entry as stored";
            const size_t mo = static_cast<size_t>(p.meshOffset);
            EXPECT_GE(p.meshOffset, 40);
            // The image header and box must lie inside the block before they are read. A negative
            // offset turns into a huge size_t, but the first half of the test catches it before
            // that value is used.
            if (p.meshOffset < 40 || mo + 48 > block.size()) continue;
            const size_t units = U16(block, mo + 6), nodes = block[mo + 4], meshes = block[mo + 5];
            // Header, 16-byte units, 32-byte nodes, 12-byte meshes and 192 bytes for each count at
            // offset 2. With 5 units, one node, one mesh and a zero count there, that is 16 + 80 +
            // 32 + 12 = 140 bytes.
            const size_t size = 16 + 16 * units + 32 * nodes + 12 * meshes + 192 * size_t{U16(block, mo + 2)};
            EXPECT_LE(mo + size, block.size()) << "mesh image at " << mo;
            if (mo + size > block.size()) continue;
            // k % 3 picks the axis and k / 3 the minimum or maximum corner. For k = 4, the maximum
            // y, the read is at mo + 16 + 4 + 12 = mo + 32.
            for (size_t k = 0; k < 6; ++k) p.worldBox[k] = origin[k % 3] + I32(block, mo + 16 + 4 * (k % 3) + 12 * (k / 3));
            for (size_t m = 0; m < meshes; ++m) {
                const size_t mesh = mo + 16 + 16 * units + 32 * nodes + 12 * m;
                p.meshTextures.push_back(U16(block, mesh));
                p.vertices += U16(block, mesh + 2);
            }
            // Vertices take 16 bytes each and must end before the nodes begin. Three vertices end
            // at 48 + 48 = 96, which needs at least 5 units, since 16 + 16 * 5 is 96.
            EXPECT_LE(48 + 16 * size_t{p.vertices}, 16 + 16 * units) << "vertices of the image at " << mo;
            out.placements.push_back(std::move(p));
        }
    }
    EXPECT_EQ(grouped, a) << "groups' instance counts against A in quarter " << quarter;
    // The B records are stepped over undecoded; their 20 bytes each still have to be counted or
    // each light and texture id after them would be read from the wrong place.
    size_t light = at + 52 + 16 * g + 16 * a + 20 * b;
    out.lights = l;
    for (size_t i = 0; i < l; ++i, light += 20) {
        out.lightRecords.push_back({I32(block, light), I32(block, light + 4), I32(block, light + 8), U16(block, light + 18)});
    }
    // Relies on the loop above having moved the cursor past the last light, which is where the
    // texture ids start. With no lights it is already there.
    for (size_t i = 0; i < t; ++i) out.textures.push_back(U16(block, light + 2 * i));
    return out;
}

// Texture file: u16 width, u16 height, u16 format, u16 0, u32 pixel bytes.
bool IsTexture(const std::vector<tBytes>& resources, uint16_t id) {
    // Id 0 is refused because resource 0 is the table of fixed ids. The 12-byte minimum lets the
    // header be read without a throw.
    if (id == 0 || id >= resources.size() || resources[id].size() < 12) return false;
    const tBytes& t = resources[id];
    const uint32_t pixels = static_cast<uint32_t>(I32(t, 8));
    // The file must end exactly with its pixels. The sum is made in size_t, so a huge stored byte
    // count is not wrapped in 32 bits on a 64-bit build.
    return U16(t, 0) >= 1 && U16(t, 2) >= 1 && t.size() == 12 + size_t{pixels};
}

class SampleCityTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. A failed build is only recorded here and reported
    // by SetUp, so each test shows the builder's message.
    static void SetUpTestSuite() {
        const sSharedSamplePak& pak = SharedSamplePak();
        sBuilt = pak.built;
        sResources = pak.resources;
        sError = pak.error;
    }

    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can index the
    // resources without asking again whether the build worked.
    void SetUp() override { ASSERT_TRUE(sBuilt) << sError; }

    // Resource 0 is an array of u16 resource ids, and entry is a position in it, not a byte
    // offset: entry 18 is read at byte 36.
    static uint16_t Fixed(size_t entry) { return U16(sResources[0], 2 * entry); }
    static const tBytes& Resource(uint16_t id) { return sResources.at(id); }
    static sIndex Index() { return DecodeIndex(Resource(Fixed(0))); }

    static inline std::vector<tBytes> sResources;
    static inline bool sBuilt = false;
    static inline std::string sError;
};

TEST_F(SampleCityTest, FixedIdEntriesNameTheIndexTextureListsDefinitionAndWater) {
    // 28 entries of two bytes, so the highest one used below, 27, fills the last two bytes.
    ASSERT_EQ(sResources[0].size(), 56u);
    const uint16_t indexId = Fixed(0);
    ASSERT_GT(indexId, 0);
    ASSERT_LT(indexId, sResources.size());
    const tBytes& index = Resource(indexId);
    // The fixed part up to and including the start count must exist before that count is read.
    ASSERT_GE(index.size(), 4966u);
    const size_t starts = U16(index, 4964);
    EXPECT_GE(starts, 1u);
    EXPECT_EQ(index.size(), 4966 + 12 * starts);
    std::string why;
    EXPECT_TRUE(CheckRenderBlockIndex(index, &why)) << why;

    for (const size_t entry : {1u, 2u}) {
        SCOPED_TRACE(entry);
        const uint16_t id = Fixed(entry);
        ASSERT_GT(id, 0);
        ASSERT_LT(id, sResources.size());
        const tBytes& list = Resource(id);
        ASSERT_GE(list.size(), 2u);
        const size_t count = U16(list, 0);
        EXPECT_GE(count, 1u);
        EXPECT_EQ(list.size(), 2 + 2 * count);
        // The second condition stops the walk at the end of the file when the count promises more
        // ids than are stored; the size check above has then already failed.
        for (size_t i = 0; i < count && 2 + 2 * i < list.size(); ++i) EXPECT_TRUE(IsTexture(sResources, U16(list, 2 + 2 * i)));
    }

    const uint16_t definition = Fixed(18);
    ASSERT_GT(definition, 0);
    ASSERT_LT(definition, sResources.size());
    // 512 u16 ids: 16 rows of 4 states with 8 ids each.
    EXPECT_EQ(Resource(definition).size(), 1024u);

    EXPECT_TRUE(IsTexture(sResources, Fixed(27))) << "the water texture";
}

TEST_F(SampleCityTest, FirstStartLiesOnGeometryWithEveryCellOfItsWindowDrawn) {
    const sIndex index = Index();
    ASSERT_FALSE(index.starts.empty());
    const auto [x, y, z] = index.starts[0];
    // The new game's start, on start avenue's kerb beside the lock-up.
    EXPECT_EQ(x, 367 * kOne);
    EXPECT_EQ(y, 32 * kOne);
    EXPECT_EQ(z, kOne / 4);

    // At least 6 x 6 blocks, the start two or more blocks in from every
    // edge of them.
    int32_t minColumn = 59, maxColumn = -1, minRow = 42, maxRow = -1, blocks = 0;
    for (int32_t entry = 0; entry < 59 * 42; ++entry) {
        if (index.blocks[static_cast<size_t>(entry)] == kNone) continue;
        ++blocks;
        minColumn = std::min(minColumn, entry % 59);
        maxColumn = std::max(maxColumn, entry % 59);
        minRow = std::min(minRow, entry / 59);
        maxRow = std::max(maxRow, entry / 59);
    }
    // As many blocks as their bounding rectangle has positions means that the rectangle is full.
    EXPECT_EQ(blocks, (maxColumn - minColumn + 1) * (maxRow - minRow + 1)) << "a hole in the blocks";
    EXPECT_GE(maxColumn - minColumn + 1, 6);
    EXPECT_GE(maxRow - minRow + 1, 6);
    // Adding the grid's corner before dividing keeps the value positive, so truncation rounds
    // down. For x = 367 this is 3907 / 120, column 32; for y = 32 the row is 2552 / 120, which is
    // 21.
    const int32_t startColumn = (x + 3540 * kOne) / (120 * kOne);
    const int32_t startRow = (y + 2520 * kOne) / (120 * kOne);
    EXPECT_GE(startColumn - minColumn, 2);
    EXPECT_GE(maxColumn - startColumn, 2);
    EXPECT_GE(startRow - minRow, 2);
    EXPECT_GE(maxRow - startRow, 2);

    // Cells of 60 units from (-3540, -2520); the camera's window at the start
    // is the start cell and its eight neighbours, and each shows geometry.
    const int32_t column = (x + 3540 * kOne) / (60 * kOne);
    const int32_t row = (y + 2520 * kOne) / (60 * kOne);
    for (int32_t r = row - 1; r <= row + 1; ++r) {
        for (int32_t c = column - 1; c <= column + 1; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << c << ", " << r);
            // Two cells span a block each way. The start cell (65, 42) falls in block (32, 21),
            // entry 21 * 59 + 32 = 1271, and its quarter is 1: the low bit is the odd column, the
            // next bit the odd row.
            const uint16_t id = index.blocks.at(static_cast<size_t>((r / 2) * 59 + c / 2));
            ASSERT_NE(id, kNone);
            const sQuarter quarter = DecodeQuarter(Resource(id), static_cast<uint32_t>(((r & 1) << 1) + (c & 1)));
            bool drawn = false;
            bool underStart = false;
            for (const sPlacement& p : quarter.placements) {
                // Sea, lake, other kinds and images without vertices do not count as drawn
                // geometry, so a cell holding nothing else fails. A negative sea or lake number
                // matches no model, because both sides are compared as int.
                if (p.kind != 0 || p.model == index.sea || p.model == index.lake || p.vertices == 0) continue;
                drawn = true;
                // Tests the box in x and y only; height is ignored.
                underStart |= p.worldBox[0] <= x && x <= p.worldBox[3] && p.worldBox[1] <= y && y <= p.worldBox[4];
            }
            EXPECT_TRUE(drawn);
            if (r == row && c == column) {
                EXPECT_TRUE(underStart) << "no geometry under the start";
            }
        }
    }
}

TEST_F(SampleCityTest, EveryIndexedBlockWalksCleanAndHoldsSeaLightAndObjectGroup) {
    const sIndex index = Index();
    const tBytes& definitionBytes = Resource(Fixed(18));
    // Collects the nonzero ids of the object group definition; zero marks an unused slot.
    std::set<uint16_t> defined;
    for (size_t i = 0; i < 512; ++i) {
        if (U16(definitionBytes, 2 * i) != 0) defined.insert(U16(definitionBytes, 2 * i));
    }

    size_t blocks = 0;
    size_t seas = 0;
    size_t lights = 0;
    size_t grouped = 0;
    // Instance number -> the block and mesh image of its first placement.
    std::map<uint16_t, std::pair<uint16_t, int32_t>> numbers;
    // Cell -> its placements.
    std::map<std::pair<int64_t, int64_t>, size_t> cellPlacements;
    for (size_t entry = 0; entry < index.blocks.size(); ++entry) {
        const uint16_t id = index.blocks[entry];
        if (id == kNone) continue;
        ++blocks;
        SCOPED_TRACE(testing::Message() << "block " << entry % 59 << ", " << entry / 59 << " (resource " << id << ")");
        ASSERT_LT(id, sResources.size());
        const tBytes& block = Resource(id);
        ASSERT_GE(block.size(), 40u);
        for (uint32_t q = 0; q < 4; ++q) {
            SCOPED_TRACE(testing::Message() << "quarter " << q);
            std::string why;
            // Must pass before the quarter is decoded, as DecodeQuarter trusts the stored offsets
            // and counts far enough to walk by them. ASSERT ends the test here with the checker's
            // reason.
            ASSERT_TRUE(CheckRenderBlockQuarter(block, q, &why)) << why;
            const sQuarter quarter = DecodeQuarter(block, q);
            // Group bounds are 1/64 units from the cell centre (60 c - 3510, 60 r - 2490).
            const int64_t c = static_cast<int64_t>(entry % 59) * 2 + (q & 1);
            const int64_t r = static_cast<int64_t>(entry / 59) * 2 + (q >> 1);
            // Half a cell, 30 units, is added to the cell's corner. Entry 60 with quarter 0 is
            // cell (2, 2), centred at (-3390, -2370).
            const std::array<int64_t, 3> centre{(60 * c - 3510) * kOne, (60 * r - 2490) * kOne, 0};
            // Counts sea, lake and empty images too, since the window limits below apply to
            // placements of every sort.
            cellPlacements[{c, r}] += quarter.placements.size();
            for (const sPlacement& p : quarter.placements) {
                EXPECT_LT(p.number, index.tableLength);
                EXPECT_LE(p.kind, 8);
                sRenderBlockInstance record{p.number, p.kind, p.objectGroup, p.model, 0, p.meshOffset, 0};
                EXPECT_TRUE(CheckRenderBlockInstance(block, record, index.tableLength, &why)) << why;
                const std::array<int16_t, 6>& bounds = quarter.groupBounds[p.group];
                for (size_t k = 0; k < 3; ++k) {
                    // 1/64 of a unit is 64 in 4.12, so a bound of -1920 becomes -122880, which is
                    // -30 units. The inequalities require bounds rounded outwards: one rounded
                    // inwards would leave part of an image outside its group.
                    EXPECT_LE(int64_t{bounds[k]} * 64, p.worldBox[k] - centre[k]) << "instance " << p.number;
                    EXPECT_GE(int64_t{bounds[k + 3]} * 64, p.worldBox[k + 3] - centre[k]) << "instance " << p.number;
                }
                for (const uint16_t texture : p.meshTextures) {
                    EXPECT_NE(texture, kNone);
                    // A texture used by a mesh has to appear in the list of the same quarter;
                    // being listed by a neighbouring quarter is not enough.
                    EXPECT_NE(std::find(quarter.textures.begin(), quarter.textures.end(), texture),
                              quarter.textures.end()) << "texture " << texture << " is not listed";
                }
                // Shared numbers only name the same image of the same block.
                const auto [first, added] = numbers.insert({p.number, {id, p.meshOffset}});
                // insert leaves an existing entry alone, so each repeat is compared with the
                // number's first placement. The same number in another block fails even when the
                // mesh offset happens to match.
                if (!added) {
                    EXPECT_EQ(first->second, std::make_pair(id, p.meshOffset)) << "instance " << p.number;
                }
                if (p.model == index.sea) {
                    ++seas;
                    // The sea draws a 20 x 20 tile around its box's centre.
                    EXPECT_EQ(p.worldBox[3] - p.worldBox[0], 20 * kOne);
                    EXPECT_EQ(p.worldBox[4] - p.worldBox[1], 20 * kOne);
                }
                if (p.objectGroup != 0) {
                    ++grouped;
                    // Group 0 means that the instance belongs to none. Any other instance must use
                    // a model that the definition lists.
                    EXPECT_TRUE(defined.contains(p.model)) << "model " << p.model;
                }
            }
            for (const uint16_t texture : quarter.textures) EXPECT_TRUE(IsTexture(sResources, texture)) << texture;
            lights += quarter.lights;
            // A colour has 15 bits, so the top bit must be clear.
            for (const auto& light : quarter.lightRecords) EXPECT_LE(light[3], 0x7FFF);
        }
    }
    // These totals keep the test from passing on an empty city, where none of the checks inside
    // the loops would have run.
    EXPECT_GE(blocks, 1u);
    EXPECT_GE(seas, 1u);
    EXPECT_GE(lights, 1u);
    EXPECT_GE(grouped, 1u);
    // Every 3 x 3 window of cells fits the instance pool and the 1023
    // entries of the placement table.
    for (const auto& [cell, count] : cellPlacements) {
        // The cell is the window's low corner. In a full rectangle of cells, a window starting
        // before the first column or row holds a subset of one starting on it, so those need no
        // pass of their own.
        size_t window = 0;
        for (int64_t dr = 0; dr < 3; ++dr) {
            for (int64_t dc = 0; dc < 3; ++dc) {
                // find is used because operator[] would add empty cells to the map while it is
                // being iterated, and the loop would go on to visit them.
                const auto at = cellPlacements.find({cell.first + dc, cell.second + dr});
                if (at != cellPlacements.end()) window += at->second;
            }
        }
        EXPECT_LE(window, index.poolCapacity) << "window from " << cell.first << ", " << cell.second;
        EXPECT_LE(window, 1023u);
    }
}

TEST(SampleCitySourcesTest, MalformedSourcesAreRefusedWithTheLineAtFault) {
    const std::filesystem::path folder = std::filesystem::path(MVK_SAMPLE_PAK_SOURCES) / "city";
    const std::string image = "image a\n node 0 0 0\n mesh texture=1\n vertex 0 0 0 0 0 1 0 0\nend\n";
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } blocks[] = {
        {"no position", "quarter 0\n", "line 1: the first line must be position"},
        {"no group", "position 1 1\n" + image + "quarter 0\ninstance 1 model=1 image=a\n",
         "line 8: an instance needs a group above it"},
        {"unknown image", "position 1 1\nquarter 0\ngroup\ninstance 1 model=1 image=b\n",
         "line 4: image \"b\" is not given above"},
        {"render kind 9", "position 1 1\n" + image + "quarter 0\ngroup\ninstance 1 model=1 image=a kind=9\n",
         "line 9: bad instance option \"kind=9\""},
        {"open image", "position 1 1\nimage a\n node 0 0 0\n", "image \"a\" has no \"end\" line"},
        {"missing file", "position 1 1\nimage a file=no-such-model.txt\n", "line 2: cannot read"},
        {"bad model line", "position 1 1\nimage a\n node 0 0 0\n vertex 0 0 0 0 0 1 0 0\nend\n",
         "line 4: image \"a\": a vertex needs a mesh above it"},
        // The block (1, 1) has its cells near (-3390, -2370): 4000 units away.
        {"bounds too far", "position 1 1\norigin 600 0 0\n" + image + "quarter 0\ngroup\ninstance 1 model=1 image=a\n",
         "quarter 0: a group's bounds pass 512 units"},
        {"empty group", "position 1 1\nquarter 2\ngroup\n", "quarter 2: a group has no instance"},
    };
    for (const auto& source : blocks) {
        SCOPED_TRACE(source.name);
        tBytes out;
        std::string error;
        EXPECT_FALSE(ConvertRenderBlockText(source.text, folder, out, &error));
        // Matches part of the message, so wording around the reason may change, while the line
        // number and the reason itself may not.
        EXPECT_NE(error.find(source.reason), std::string::npos) << error;
    }

    const struct {
        bool objectGroups;
        const char* text;
        const char* reason;
    } others[] = {
        {false, "block 59 0 30\n", "line 1: expected block <column 0..58>"},
        {false, "block 1 1 30\nblock 1 1 31\n", "line 2: block position given twice"},
        {false, "start 1 2\n", "line 1: expected start"},
        {true, "row 16 state 0 1\n", "line 1: expected row"},
        {true, "row 0 state 0 1 2 3 4 5 6 7 8 9\n", "line 1: expected row"},
        {true, "row 3 state 2 1\nrow 3 state 2 4\n", "line 2: row 3 state 2 given twice"},
    };
    for (const auto& source : others) {
        SCOPED_TRACE(source.text);
        tBytes out;
        std::string error;
        // The flag picks the converter, as both kinds of source share one table. Row 16 is one
        // past the last row, and the nine ids after state 0 are one more than a state can hold.
        EXPECT_FALSE(source.objectGroups ? ConvertObjectGroupText(source.text, out, &error)
                                         : ConvertRenderIndexText(source.text, out, &error));
        EXPECT_NE(error.find(source.reason), std::string::npos) << error;
    }
}

TEST(SampleCitySourcesTest, ObjectGroupIdsLandRowMajorStateMajor) {
    tBytes out;
    std::string error;
    // The rows are given out of order on purpose of the check: the position must follow from row
    // and state, not from the order of the lines.
    ASSERT_TRUE(ConvertObjectGroupText("row 15 state 3 7 8\nrow 1 state 2 9\n", out, &error)) << error;
    ASSERT_EQ(out.size(), 1024u);
    // ((row x 4 + state) x 8 + k) x 2
    EXPECT_EQ(U16(out, ((15 * 4 + 3) * 8 + 0) * 2), 7);
    // Index (15 * 4 + 3) * 8 + 1 = 505, byte 1010: the second id of a state follows directly after
    // its first.
    EXPECT_EQ(U16(out, ((15 * 4 + 3) * 8 + 1) * 2), 8);
    EXPECT_EQ(U16(out, ((1 * 4 + 2) * 8 + 0) * 2), 9);
    size_t set = 0;
    // Counts the nonzero slots of the whole table, which shows that the three ids were written
    // nowhere else and that unused slots stay zero.
    for (size_t i = 0; i < 512; ++i) set += U16(out, 2 * i) != 0;
    EXPECT_EQ(set, 3u);
}

}  // namespace
