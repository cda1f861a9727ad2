/*
 * Loads sprite sets from archives and loose pictures that the tests write themselves, and checks
 * the frames, the texture references and the traces that result. The fixture's package supplies
 * the sprite texture table and the textures; a test writes its files first and then calls Load,
 * which turns a frame's texture number into a texture id and takes a reference for that frame. A
 * picture with the set's name can take the place of the atlas textures. Further tests cover the
 * texture table, solid frames from the 2D heap, the sample data and the text converters that
 * produce such files.
 */
#include "engine/renderer/SpriteFrames.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/PngRegistry.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/renderer/SpriteSetTestSupport.h"
#include "tests/engine/renderer/TestPng.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/SpriteSetWriter.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

using tBytes = std::vector<uint8_t>;

// Package layout: resource 1 is the sprite texture table; these are textures.
constexpr uint16_t kTextureA = 10;
constexpr uint16_t kTextureB = 11;
constexpr uint16_t kKeepAtlas = 2807;
constexpr uint16_t kShifted = 2812;
// Texture numbers n name table entry n + 1.
const std::vector<uint16_t> kTable = {999, kTextureA, kTextureB, kKeepAtlas, kShifted};
// Number 0 stands for entry 1, texture 10, and number 3 for entry 4, texture 2812. No number leads
// to entry 0 with its 999.
constexpr uint16_t kNumberA = 0;
constexpr uint16_t kNumberB = 1;
constexpr uint16_t kNumberKeep = 2;
constexpr uint16_t kNumberShifted = 3;
// The table is read in whole pages: entries past its data are 0 and entry
// 2048 is the first past its page.
constexpr uint16_t kNumberPadding = 4;
// A page of 4096 bytes holds 2048 entries, 0 to 2047. Number 2047 asks for entry 2048 and misses
// the table, while number 4 asks for entry 5, which exists and is 0.
constexpr uint16_t kNumberOutside = 2047;

// Writes a count that matches the frames. Tests of a wrong count call SpriteSetFileBytes directly.
tBytes SpriteSetBytes(const std::vector<sSpriteFileFrame>& frames) {
    return SpriteSetFileBytes(static_cast<int32_t>(frames.size()), frames);
}

tBytes GreyPng(uint32_t width, uint32_t height) {
    return SimplePng(width, height, PNG_FORMAT_GRAY, tBytes(size_t{width} * height, 128));
}

class SpriteFramesTest : public SpriteSetPackageTest {
protected:
    void SetUp() override { SetUpPackage(kTable, {kTextureA, kTextureB, kKeepAtlas, kShifted}); }

    void TearDown() override {
        // The frames' references point at textures of the package, so the set has to let go of
        // them before the base class takes the package down.
        mSet.Release();
        SpriteSetPackageTest::TearDown();
    }

    // Loose files go to the package's bundle folder too.
    void WriteLoose(const std::string& name, const tBytes& bytes) {
        WriteWholeFile(mPackage->Folders().Bundle() / name, bytes);
    }

    // Loads the set and completes its texture reads: a queued read holds a
    // reference of its own.
    bool Load(cSpriteFrames& set, std::string_view fileName, int32_t kind = 0) {
        const bool loaded = LoadSpriteFrames(set, fileName, kind);
        mPackage->Flush();
        return loaded;
    }

    // Gives 0 both for a texture nobody holds and for one that was not loaded. Where the
    // difference matters, a test compares Resource(id) with nullptr instead.
    static int References(uint32_t id) {
        const cResource* resource = ResourceManager().Resource(id);
        return resource != nullptr ? resource->RefCount() : 0;
    }

    cSpriteFrames mSet;
};

TEST_F(SpriteFramesTest, FramesResolveToTheirAtlasTexturesWithOneReferenceEach) {
    std::vector<sSpriteFileFrame> frames;
    for (uint16_t i = 0; i < 10; ++i) {
        const uint16_t number = i < 6 ? kNumberA : kNumberB;
        // The fields are unused, texture number, u, v, pivot x, pivot y, width less 1 and height
        // less 1. 0x5A5A shows that the unused word passes through unchanged, and u and v differ
        // from frame to frame so that a mix-up would show.
        frames.push_back({0x5A5A, number, uint16_t(4 * i), uint16_t(i + 1), 2, 3, 15, 7});
    }
    WriteArchive({{"SS_Atlas.bin", SpriteSetBytes(frames)}});

    ASSERT_TRUE(Load(mSet, "SS_Atlas.bin"));
    ASSERT_EQ(mSet.Count(), 10);
    for (uint16_t i = 0; i < 10; ++i) {
        const sSpriteFrame& frame = mSet.Frames()[i];
        EXPECT_EQ(frame.textureId, i < 6 ? kTextureA : kTextureB) << i;
        EXPECT_EQ(frame.unused, 0x5A5A);
        EXPECT_EQ(frame.u, 4 * i);
        EXPECT_EQ(frame.v, i + 1);
        EXPECT_EQ(frame.pivotX, 2);
        EXPECT_EQ(frame.pivotY, 3);
        EXPECT_EQ(frame.width, 15);
        EXPECT_EQ(frame.height, 7);
    }
    // Requested on the spot, with repeat wrapping in category 1.
    for (uint16_t id : {kTextureA, kTextureB}) {
        const auto* texture = static_cast<const cTexture*>(ResourceManager().Resource(id));
        ASSERT_NE(texture, nullptr) << id;
        EXPECT_EQ(texture->Category(), 1u);
        EXPECT_EQ(texture->WrapMode(), static_cast<uint32_t>(GL_REPEAT));
    }
    EXPECT_EQ(References(kTextureA), 6);
    EXPECT_EQ(References(kTextureB), 4);
    // No frame names this texture, so being listed in the table is not enough to get it requested.
    EXPECT_EQ(ResourceManager().Resource(kKeepAtlas), nullptr);

    // A second set of the same textures adds its own references.
    cSpriteFrames second;
    ASSERT_TRUE(Load(second, "SS_Atlas.bin"));
    // 6 frames of the first set and 6 of the second.
    EXPECT_EQ(References(kTextureA), 12);
    second.Release();
    EXPECT_EQ(second.Count(), 0);
    EXPECT_TRUE(second.Frames().empty());

    mSet.Release();
    EXPECT_EQ(mSet.Count(), 0);
    EXPECT_EQ(References(kTextureA), 0);
    EXPECT_EQ(References(kTextureB), 0);
}

TEST_F(SpriteFramesTest, LoadingAgainAndGoingAwayDropTheReferences) {
    WriteArchive({{"SS_One.bin", SpriteSetBytes({{0, kNumberA, 0, 0, 0, 0, 1, 1}})},
                  {"SS_Two.bin", SpriteSetBytes({{0, kNumberB, 0, 0, 0, 0, 1, 1},
                                                 {0, kNumberB, 0, 0, 0, 0, 1, 1}})}});
    {
        cSpriteFrames set;
        ASSERT_TRUE(Load(set, "SS_One.bin"));
        EXPECT_FALSE(set.IsAdjusted()) << "no picture replaces its atlas";
        EXPECT_EQ(References(kTextureA), 1);
        // Loading into a set that is in use first lets go of what it held: texture 10 falls to 0
        // and texture 11 gets one reference for each of the two new frames.
        ASSERT_TRUE(Load(set, "SS_Two.bin"));
        EXPECT_EQ(References(kTextureA), 0);
        EXPECT_EQ(References(kTextureB), 2);
        // A move hands the references over without counting them again. The emptied source must
        // not drop them either, so the count is still 2 after its Release.
        cSpriteFrames moved = std::move(set);
        EXPECT_EQ(set.Count(), 0);
        EXPECT_EQ(moved.Count(), 2);
        set.Release();
        EXPECT_EQ(References(kTextureB), 2);
    }
    // The moved set was never released by hand; its destructor gave the references back at the end
    // of the block.
    EXPECT_EQ(References(kTextureB), 0);
}

TEST_F(SpriteFramesTest, TextureNumberOutsideTheTableGivesASolidFrame) {
    WriteArchive({{"SS_Odd.bin", SpriteSetBytes({{0, kNumberOutside, 1, 2, 3, 4, 5, 6},
                                                 {0, 0xFFFF, 1, 2, 3, 4, 5, 6},
                                                 {0, kNumberA, 1, 2, 3, 4, 5, 6},
                                                 {0, kNumberPadding, 1, 2, 3, 4, 5, 6}})}});
    cTraceCapture trace;
    // A bad texture number does not refuse the set. The frame keeps its place with texture id 0,
    // so the indices of the frames after it stay right.
    ASSERT_TRUE(Load(mSet, "SS_Odd.bin"));
    ASSERT_EQ(mSet.Count(), 4);
    EXPECT_EQ(mSet.Frames()[0].textureId, 0);
    EXPECT_EQ(mSet.Frames()[1].textureId, 0);
    EXPECT_EQ(mSet.Frames()[2].textureId, kTextureA);
    EXPECT_EQ(mSet.Frames()[3].textureId, 0);
    EXPECT_TRUE(trace.Contains(
        "SS_Odd.bin frame 0: texture number 2047 is not in the sprite texture table"))
        << trace.Lines();
    // 65535 + 1 must not wrap to entry 0 in 16 bits, which would give this frame texture 999
    // instead of a trace.
    EXPECT_TRUE(trace.Contains("frame 1: texture number 65535"));
    // Entry 5 lies inside the table's page and reads 0, so this frame turns solid without a trace.
    EXPECT_FALSE(trace.Contains("frame 3"));
    EXPECT_EQ(References(kTextureA), 1);
    mSet.Release();
    EXPECT_EQ(References(kTextureA), 0);
}

TEST_F(SpriteFramesTest, SameNamedPictureReplacesTheAtlasTextures) {
    // Frames 3, 6, 32, 66, 79, 80, 127, 128 shift u by 1, 41 takes 4 rows
    // off, 119 shifts u by 2 - only on texture 2812. Texture 2807 stays.
    const std::vector<uint16_t> shiftedByOne = {3, 6, 32, 66, 79, 80, 127, 128};
    const uint16_t kFrames = 130;
    std::vector<sSpriteFileFrame> frames;
    for (uint16_t i = 0; i < kFrames; ++i) {
        uint16_t number = i % 2 == 0 ? kNumberShifted : kNumberA;
        // Even indices are on texture 2812 already; these three are odd and have to be put there
        // for their corrections to apply. 79 and 127 are left on texture 10, so like frame 6 they
        // are in the list but must not shift.
        if (i == 119 || i == 41 || i == 3) number = kNumberShifted;
        if (i == 6) number = kNumberA;  // an index of the list, but not on 2812
        if (i == 7 || i == 8) number = kNumberKeep;
        frames.push_back({0, number, uint16_t(100 + i), 50, 1, 1, 20, 30});
    }
    WriteArchive({{"SS_Hud.bin", SpriteSetBytes(frames)}});
    WriteLoose("SS_Hud.png", GreyPng(64, 32));

    ASSERT_TRUE(Load(mSet, "SS_Hud.bin"));
    ASSERT_EQ(mSet.Count(), kFrames);
    const uint16_t picture = kFirstSpecialResourceId;
    for (uint16_t i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(i);
        const sSpriteFrame& frame = mSet.Frames()[i];
        const bool keep = i == 7 || i == 8;
        const bool shifted = frames[i].number == kNumberShifted;
        int expectedU = 100 + i;
        int expectedHeight = 30;
        // Index and texture must both match. Frame 32 on texture 2812 goes from u 132 to 133,
        // while frame 127 on texture 10 stays at 227.
        if (shifted && std::find(shiftedByOne.begin(), shiftedByOne.end(), i) != shiftedByOne.end()) {
            expectedU += 1;
        }
        if (shifted && i == 119) expectedU += 2;
        if (shifted && i == 41) expectedHeight -= 4;
        EXPECT_EQ(frame.textureId, keep ? kKeepAtlas : picture);
        EXPECT_EQ(frame.u, expectedU);
        EXPECT_EQ(frame.height, expectedHeight);
        EXPECT_EQ(frame.width, 20);  // only one-picture sets take the picture's size
    }
    // The picture's logical size is half its pixel size; it is no one-frame set.
    const sPngRecord* record = PngRegistry().Record(picture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, 32);
    EXPECT_EQ(record->height, 16);
    EXPECT_EQ(record->usedAsFrameSet, 0);
    // One reference per frame again: 130 frames less the two that stay on texture 2807.
    EXPECT_EQ(References(picture), kFrames - 2);
    EXPECT_EQ(References(kKeepAtlas), 2);
    // The replaced atlases were not even requested: the picture is chosen before any frame asks
    // for its texture.
    EXPECT_EQ(ResourceManager().Resource(kShifted), nullptr);
    EXPECT_EQ(ResourceManager().Resource(kTextureA), nullptr);
    // The set tells its users that it was laid out for the picture, and a
    // move takes that along.
    EXPECT_TRUE(mSet.IsAdjusted());
    // Both kinds of move are checked, construction here and assignment below. The flag has to
    // leave the source as well, since an emptied set is laid out for nothing.
    cSpriteFrames moved = std::move(mSet);
    EXPECT_TRUE(moved.IsAdjusted());
    EXPECT_FALSE(mSet.IsAdjusted());
    mSet = std::move(moved);
    EXPECT_TRUE(mSet.IsAdjusted());

    mSet.Release();
    EXPECT_FALSE(mSet.IsAdjusted());
    EXPECT_EQ(References(picture), 0);
    EXPECT_EQ(References(kKeepAtlas), 0);
}

TEST_F(SpriteFramesTest, PictureMakesAOneFrameSet) {
    // 128 x 64 pixels: a 64 x 32 logical picture.
    WriteLoose("Additional.png", GreyPng(128, 64));
    ASSERT_TRUE(Load(mSet, "Additional.png", kSpriteFramesFromPicture));
    ASSERT_EQ(mSet.Count(), 1);
    const sSpriteFrame& frame = mSet.Frames()[0];
    EXPECT_EQ(frame.textureId, kFirstSpecialResourceId);
    EXPECT_EQ(frame.u, 0);
    EXPECT_EQ(frame.v, 0);
    // The full logical size, 64 x 32, and not one less as in the frames of a set file. The pivot
    // is the picture's centre, (32, 16).
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 32);
    EXPECT_EQ(frame.pivotX, 32);
    EXPECT_EQ(frame.pivotY, 16);
    EXPECT_EQ(PngRegistry().Record(kFirstSpecialResourceId)->usedAsFrameSet, 1);
    EXPECT_FALSE(mSet.IsAdjusted()) << "a one-picture set has no atlas frames to lay out";
    EXPECT_EQ(References(kFirstSpecialResourceId), 1);
    // The picture loads as a texture.
    EXPECT_TRUE(IsResourceReady(kFirstSpecialResourceId));

    cTraceCapture trace;
    cSpriteFrames missing;
    // A picture that cannot be found gives false, an empty set and a trace, the same outcome as a
    // missing set file.
    EXPECT_FALSE(Load(missing, "Missing.png", kSpriteFramesFromPicture));
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_TRUE(trace.Contains("Picture Missing.png is not registered")) << trace.Lines();

    mSet.Release();
    EXPECT_EQ(References(kFirstSpecialResourceId), 0);
}

TEST_F(SpriteFramesTest, MissingOrMalformedSetsStayEmpty) {
    const sSpriteFileFrame frame = {0, kNumberA, 0, 0, 0, 0, 1, 1};
    // A set file is a 4-byte count and 16 bytes per frame, so two frames make 36 bytes. Three
    // would need 52, and a count of -1 is refused although frames follow it.
    WriteArchive({{"SS_Negative.bin", SpriteSetFileBytes(-1, {frame, frame})},
                  {"SS_TooMany.bin", SpriteSetFileBytes(3, {frame, frame})},
                  {"SS_Short.bin", {1, 0}},
                  {"SS_Empty.bin", SpriteSetBytes({})},
                  // The count fits once the trailing bytes are left out.
                  {"SS_Tail.bin", [&] {
                       tBytes bytes = SpriteSetBytes({frame, frame});
                       // 15 bytes are one short of a further frame.
                       bytes.insert(bytes.end(), 15, 0xEE);
                       return bytes;
                   }()}});
    struct sCase {
        const char* file;
        const char* logged;
    };
    const sCase refused[] = {
        {"SS_Missing.bin", "Sprite set SS_Missing.bin is missing"},
        {"SS_Negative.bin", "Sprite set SS_Negative.bin: -1 frames do not fit its 36 bytes"},
        {"SS_TooMany.bin", "Sprite set SS_TooMany.bin: 3 frames do not fit its 36 bytes"},
        {"SS_Short.bin", "Sprite set SS_Short.bin is shorter than its frame count"},
    };
    for (const sCase& test : refused) {
        SCOPED_TRACE(test.file);
        ASSERT_TRUE(Load(mSet, "SS_Empty.bin"));  // something to replace
        cTraceCapture trace;
        EXPECT_FALSE(Load(mSet, test.file));
        EXPECT_EQ(mSet.Count(), 0);
        EXPECT_TRUE(mSet.Frames().empty());
        EXPECT_TRUE(trace.Contains(test.logged)) << trace.Lines();
    }
    EXPECT_EQ(References(kTextureA), 0);

    // A count of 0 is a valid set: the load succeeds with no frames. A caller can tell it from a
    // refused file by the result, not by Count().
    EXPECT_TRUE(Load(mSet, "SS_Empty.bin"));
    EXPECT_EQ(mSet.Count(), 0);
    EXPECT_TRUE(Load(mSet, "SS_Tail.bin"));
    EXPECT_EQ(mSet.Count(), 2);
    EXPECT_EQ(References(kTextureA), 2);
}

TEST_F(SpriteFramesTest, SpriteTextureTableComesWholeFromItsResource) {
    // Whole pages: the table's own entries, then zeros.
    EXPECT_EQ(SpriteTextureTableSize(), 4096u / 2);
    for (uint32_t i = 0; i < kTable.size(); ++i) EXPECT_EQ(SpriteTextureTableEntry(i), kTable[i]);
    // Index 5 is padding within the page and 5000 is past the 2048 entries; both read as 0, so a
    // caller needs the table size to tell them apart.
    EXPECT_EQ(SpriteTextureTableEntry(static_cast<uint32_t>(kTable.size())), 0);
    EXPECT_EQ(SpriteTextureTableEntry(5000), 0);

    cTraceCapture trace;
    // Resource 2813 is not in the package. A failed load leaves the table empty and does not keep
    // the earlier one.
    EXPECT_FALSE(LoadSpriteTextureTable(kShifted + 1));
    EXPECT_EQ(SpriteTextureTableSize(), 0u);
    EXPECT_TRUE(trace.Contains("Sprite texture table 2813 cannot be read"));
}

TEST_F(SpriteFramesTest, SolidFramesComeFromThe2DHeap) {
    cMemoryManager& heap = *Heap2D();
    const int32_t freeBefore = heap.FreeBytes();

    sSpriteFrame* holder = nullptr;
    // The holder is passed by reference: an empty one receives a new frame, and FreeSolidFrame
    // sets it back to null.
    SetSolidFrame(holder, 40, 6);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(heap.Contains(holder));
    EXPECT_LT(heap.FreeBytes(), freeBefore);
    const sSpriteFrame expected = {0, 0, 0, 0, 0, 0, 40, 6};
    EXPECT_EQ(std::memcmp(holder, &expected, sizeof expected), 0);

    // A holder that has its frame keeps it and changes only its size.
    sSpriteFrame* const first = holder;
    // A mark in a field that the next call must leave alone. A frame made afresh would have u 0.
    holder->u = 9;
    SetSolidFrame(holder, 12, 3);
    EXPECT_EQ(holder, first);
    EXPECT_EQ(holder->width, 12);
    EXPECT_EQ(holder->height, 3);
    EXPECT_EQ(holder->u, 9);

    sSpriteFrame* made = MakeSolidFrame(7, 8);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, holder);
    EXPECT_EQ(made->textureId, 0);
    EXPECT_EQ(made->width, 7);
    EXPECT_EQ(made->height, 8);

    FreeSolidFrame(holder);
    FreeSolidFrame(made);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(made, nullptr);
    FreeSolidFrame(holder);  // empty: ignored
    EXPECT_EQ(heap.FreeBytes(), freeBefore);
}

}  // namespace

namespace {

// The sample data's sets and pictures, as the sample-data builder makes them.
TEST_F(SpriteFramesTest, SampleSpriteSetsLoadWithTheirPictures) {
    const std::filesystem::path sample = std::filesystem::path(MVK_SAMPLE_PAK_SOURCES).parent_path();
    std::vector<sArchiveFile> files;
    std::string error;
    ASSERT_TRUE(AddSpriteSetFiles(sample, files, error)) << error;
    ASSERT_TRUE(WriteLoosePictures(sample, mPackage->Folders().Bundle(), error)) << error;
    // Archive and pictures must both be in place before the first load. The texture table is still
    // the fixture's, which is why the frames below resolve to its ids.
    WriteArchive(files);

    // SS_Hud has no picture: its frames keep the table's textures.
    ASSERT_TRUE(Load(mSet, "SS_Hud.bin"));
    ASSERT_EQ(mSet.Count(), 32);
    EXPECT_EQ(mSet.Frames()[0].textureId, kTextureA);
    EXPECT_EQ(mSet.Frames()[1].textureId, kTextureB);
    EXPECT_EQ(mSet.Frames()[4].textureId, kShifted);
    EXPECT_EQ(mSet.Frames()[1].width, 7);  // 8 texels wide
    // SS_Weapons has a frame for every wheel picture the weapon types name.
    cSpriteFrames weapons;
    ASSERT_TRUE(Load(weapons, "SS_Weapons.bin"));
    EXPECT_EQ(weapons.Count(), 32);
    // SS_Icons shows SS_Icons.png, a 1152 x 960 picture of logical size
    // 576 x 480: 96-unit cells, an icon of 64 units centred in each.
    cSpriteFrames icons;
    ASSERT_TRUE(Load(icons, "SS_Icons.bin"));
    // 576 / 96 = 6 columns and 480 / 96 = 5 rows.
    ASSERT_EQ(icons.Count(), 30);  // frames 0 to 29
    EXPECT_EQ(icons.Frames()[1].textureId, kFirstSpecialResourceId);
    // The second cell starts at 96, and a 64-unit icon centred in 96 units leaves (96 - 64) / 2 =
    // 16 on either side.
    EXPECT_EQ(icons.Frames()[1].u, 96 + 16);
    EXPECT_EQ(PngRegistry().Record(kFirstSpecialResourceId)->width, 576);
    EXPECT_TRUE(IsResourceReady(kFirstSpecialResourceId));
    cSpriteFrames additional;
    ASSERT_TRUE(Load(additional, "Additional.png", kSpriteFramesFromPicture));
    EXPECT_EQ(additional.Frames()[0].width, 8);
}

TEST(SpriteSetWriterTest, WritesFramesAndSheetsAndNamesTheLineAtFault) {
    tBytes out;
    std::string error;
    // The text gives real sizes and the file stores them less 1, so 16 x 8 becomes 15, 7 and 1 x 1
    // becomes 0, 0. Values are 16 bits wide with the low byte first, after an unused word that is
    // written as 0. The comment and the blank line add nothing.
    ASSERT_TRUE(ConvertSpriteSetText("frame 3 10 20 4 5 16 8  # comment\n\nframe 0 0 0 0 0 1 1\n",
                                     out, &error))
        << error;
    EXPECT_EQ(out, (tBytes{2, 0, 0, 0,                                              //
                           0, 0, 3, 0, 10, 0, 20, 0, 4, 0, 5, 0, 15, 0, 7, 0,       //
                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(ConvertSpriteSetText("frame 0 0 0 0 0 1 1\nframe 0 0 0 0 0 0 1\n", out, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;

    // The size line states the bytes the result must fill: 4 for the texture and 8 for each frame,
    // so two frames make 20. One frame makes 12, which is why 212 is refused below.
    std::string sheet = "size 20\ntexture 9\nframe 1 2 3 4\nframe 5 6 7 8\n";
    ASSERT_TRUE(ConvertEffectSheetText(sheet, out, &error)) << error;
    EXPECT_EQ(out, (tBytes{9, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0}));
    EXPECT_FALSE(ConvertEffectSheetText("size 212\ntexture 9\nframe 1 2 3 4\n", out, &error));
    EXPECT_EQ(error, "1 frames do not fill 212 bytes");
    // The size would fit here, but the texture line is absent.
    EXPECT_FALSE(ConvertEffectSheetText("size 12\nframe 1 2 3 4\n", out, &error));

    ASSERT_TRUE(ConvertPictureText("size 4 2\nformat png\nfill 1 2 3 255\n", out, &error)) << error;
    EXPECT_EQ(tBytes(out.begin(), out.begin() + 4), (tBytes{0x89, 'P', 'N', 'G'}));
    EXPECT_FALSE(ConvertPictureText("size 4 2\nformat rgb\n", out, &error));
    EXPECT_EQ(error, "a picture needs \"format png\"");
    // A picture drawn from shapes is a PNG of its size.
    ASSERT_TRUE(ConvertPictureText("# an icon\nshapes\nsize 6 3\nrect 0 0 6 3 0xFF102030\n", out, &error)) << error;
    EXPECT_EQ(tBytes(out.begin(), out.begin() + 4), (tBytes{0x89, 'P', 'N', 'G'}));
    // A PNG starts with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type.
    // Width and height follow from byte 16, each with the high byte first.
    EXPECT_EQ(tBytes(out.begin() + 16, out.begin() + 24), (tBytes{0, 0, 0, 6, 0, 0, 0, 3})) << "IHDR: 6 x 3";
    EXPECT_FALSE(ConvertPictureText("shapes\nsize 0 3\n", out, &error));
}

}  // namespace
