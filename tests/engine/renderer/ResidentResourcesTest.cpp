/*
 * Checks how LoadResidentResources fills its record, takes references and sums bytes, against a
 * small package built in memory. The fixture resets the shared texture manager, PNG registry,
 * fixed ids and language around each test. Open builds the package and points the fixed ids at its
 * lists, WritePicture adds loose font files to the opened package, and only then does a test call
 * the loader. Results are read from the record, from the resource reference counts and from
 * captured trace lines.
 */
#include "engine/renderer/ResidentResources.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/PngRegistry.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/renderer/TestPng.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

using tBytes = std::vector<uint8_t>;

// Package resources by id.
constexpr uint16_t kBlockA = 1, kTextureList = 2, kBlockB = 3, kModelList = 4, kPairs = 5,
                   kMoreModels = 6;
// One id for each of the eleven list slots. The ids run 10 to 19 and then 9, because 20 upwards
// belong to the sheets, pairs and the lone texture.
constexpr uint16_t kListTextures[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 9};
constexpr uint16_t kSheetATexture = 20, kSheetBTexture = 21, kPairTextureA = 22,
                   kPairTextureB = 23, kLoneTexture = 24;
constexpr uint16_t kFirstModel = 30, kLastModel = 38;
// The expected totals charge one such page for each small texture or model, however few bytes it
// holds.
constexpr uint32_t kPage = 4096;

constexpr const char* kLargeFont = "IPhone_Hel_20x20_lrg.png";
constexpr const char* kJapaneseFonts[] = {"jp/IPhone_Hel_14x14.png", "JQDMVKJapanese.png",
                                          "jp/IPhone_Hel_20x20.png"};

// Writes each value low byte first, so 500 (0x01F4) becomes F4 01.
tBytes Words(std::initializer_list<uint16_t> values) {
    tBytes out;
    for (uint16_t v : values) out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
    return out;
}

// A block of effect-sheet frames: texture id, 0, then frame i = {i, 2i, 3i, 4i} + base.
tBytes SheetBlock(uint16_t texture, uint32_t size, uint16_t base) {
    // The header takes 4 bytes and each frame 8, so a 212-byte block holds (212 - 4) / 8 = 26
    // frames. A size that is not 4 plus a multiple of 8 would be overshot by part of a frame.
    tBytes out = Words({texture, 0});
    for (uint16_t i = 0; out.size() < size; ++i) {
        const tBytes frame = Words({uint16_t(base + i), uint16_t(base + 2 * i),
                                    uint16_t(base + 3 * i), uint16_t(base + 4 * i)});
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

// One row of the list-count test: what the package declares against what the loader should take.
// countsClamped tells whether a trace line about too many entries is expected.
struct sListCase {
    const char* name;
    int32_t language;
    uint16_t textureCount;          // in the file
    uint16_t modelCount;            // in the file; ids 30 to 34 follow
    uint16_t expectedTextureCount;  // slots taken
    uint16_t expectedModelCount;
    bool countsClamped;
};

class ResidentResourcesTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        CreateTexturePool();
        CreateModelPool();
        TextureManager().Init();
        // The expected picture ids start at 8000 in each test, which holds only if no earlier
        // picture is still registered.
        PngRegistry().Clear();
        ClearFixedResourceIds();
    }

    void TearDown() override {
        // The package is null when a test ends before Open, and also when the list-count test
        // calls TearDown by hand for its first case.
        if (mPackage) mPackage->DestroyResources();
        mPackage.reset();
        PngRegistry().Clear();
        ClearFixedResourceIds();
        // The language is global, so a Japanese case would otherwise change the font slots of the
        // tests after it.
        Game().SetLanguageId(cGame::kLanguageEnglish);
        GlSurfaceTest::TearDown();
    }

    // The package of the lists; every id the lists name exists.
    void Open(uint16_t textureCount, uint16_t modelCount) {
        // The index is the resource id, so the vector must reach kLastModel.
        std::vector<tBytes> resources(kLastModel + 1);
        resources[0] = tBytes(56, 0);
        resources[kBlockA] = SheetBlock(kSheetATexture, sResidentResources::kBlockASize, 100);
        resources[kBlockB] = SheetBlock(kSheetBTexture, sResidentResources::kBlockBSize, 500);
        // The count is written apart from the ids: all eleven ids follow whatever it says. A count
        // of 300 therefore promises more than the list holds, and a count of 2 leaves nine ids
        // unclaimed.
        resources[kTextureList] = Words({textureCount});
        for (uint16_t id : kListTextures) {
            const tBytes word = Words({id});
            resources[kTextureList].insert(resources[kTextureList].end(), word.begin(), word.end());
        }
        resources[kModelList] = Words({modelCount, 30, 31, 32, 33, 34});
        // Model 36 stands in this list and in the next one, so a full load references it twice.
        resources[kPairs] = Words({2, kPairTextureA, kPairTextureB, 35, 36});
        resources[kMoreModels] = Words({3, 36, 37, 38});
        const tBytes texture = TextureFileBytes(2, 2, GL_LUMINANCE, tBytes(4, 90));
        for (uint16_t id = 9; id <= kLoneTexture; ++id) resources[id] = texture;
        const tBytes model = model_test::sModel{}.Bytes();
        for (uint16_t id = kFirstModel; id <= kLastModel; ++id) resources[id] = model;
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());

        SetFixedResourceId(kFixedIdResidentBlockA, kBlockA);
        SetFixedResourceId(kFixedIdResidentTextures, kTextureList);
        SetFixedResourceId(kFixedIdResidentModels, kModelList);
        SetFixedResourceId(kFixedIdResidentBlockB, kBlockB);
        SetFixedResourceId(kFixedIdResidentPairs, kPairs);
        SetFixedResourceId(kFixedIdResidentModelsB, kMoreModels);
        SetFixedResourceId(kFixedIdWaterTexture, kLoneTexture);
    }

    // Loose pictures of the fonts; their size in the total is file + 12.
    uint32_t WritePicture(const std::string& name) {
        // 8 x 4 grey pixels need 32 bytes. The file goes into the package's bundle folder, so Open
        // must have run first.
        const tBytes png = SimplePng(8, 4, PNG_FORMAT_GRAY, tBytes(32, 60));
        const auto path = mPackage->Folders().Bundle() / name;
        std::filesystem::create_directories(path.parent_path());
        WriteWholeFile(path, png);
        return static_cast<uint32_t>(png.size()) + 12;
    }

    // Gives 0 both for a resource that does not exist in the manager and for one nobody holds, so
    // tests can ask about ids that were never loaded.
    static int References(uint32_t id) {
        const cResource* resource = ResourceManager().Resource(id);
        return resource != nullptr ? resource->RefCount() : 0;
    }

    std::unique_ptr<cTestResourcePackage> mPackage;
};

TEST_F(ResidentResourcesTest, TakesEveryResidentResourceForTheRun) {
    Open(7, 2);
    const uint32_t pictureBytes = WritePicture(kLargeFont);
    sResidentResources record;
    LoadResidentResources(record);

    // Slots 3 to 5 are the large font picture, whatever the list says.
    const uint16_t largeFont = kFirstSpecialResourceId;
    EXPECT_EQ(record.textureCount, 7);
    const uint16_t expectedSlots[] = {10, 11, 12, largeFont, largeFont, largeFont, 16, 17, 18, 19, 9};
    // Slots 7 to 10 lie past the count of 7 but still give their listed ids; the reference counts
    // below show that 17 is stored and not taken.
    for (int32_t slot = 0; slot < 11; ++slot) EXPECT_EQ(record.TextureSlot(slot), expectedSlots[slot]) << slot;
    // The slot after the list's eleven answers with the second sheet's texture; indices outside 0
    // to 11 give 0.
    EXPECT_EQ(record.TextureSlot(11), kSheetBTexture);
    EXPECT_EQ(record.TextureSlot(12), 0);
    EXPECT_EQ(record.TextureSlot(-1), 0);
    EXPECT_EQ(record.modelCount, 2);
    EXPECT_EQ(record.blockA[0], kSheetATexture);
    EXPECT_EQ(record.blockA[4], 100);
    // Frame 25 ends the block with its height, 200.
    EXPECT_EQ(record.blockA[211], 0);
    // blockA is indexed by byte: 4 for the header, 25 * 8 for the frames before, 6 for left, top
    // and width make 210. The value 100 + 4 * 25 = 200 fits the low byte, so byte 211 is 0.
    EXPECT_EQ(record.blockA[210], 200);

    // One reference per take; the lone texture of entry 27 as well.
    const std::map<uint32_t, int> expectedReferences = {
        {10, 1}, {11, 1}, {12, 1}, {13, 0}, {14, 0}, {15, 0}, {16, 1}, {17, 0},
        {kSheetATexture, 1}, {kSheetBTexture, 1}, {kPairTextureA, 1}, {kPairTextureB, 1},
        {kLoneTexture, 1}, {largeFont, 3},
        {30, 1}, {31, 1}, {32, 0}, {33, 0}, {34, 0}, {35, 1}, {36, 2}, {37, 1}, {38, 1}};
    for (const auto& [id, references] : expectedReferences) {
        EXPECT_EQ(References(id), references) << id;
        if (references > 0) {
            EXPECT_TRUE(IsResourceReady(id)) << id;
        }
    }
    // 4 list textures, 2 sheets, 2 pair textures, 2 + 2 + 3 models: one page
    // each; the picture three times; the lone texture is not counted.
    EXPECT_EQ(record.totalBytes, 15 * kPage + 3 * pictureBytes);
    // Nothing left to read: each step flushed.
    EXPECT_FALSE(ResourceManager().IsBusy());
}

TEST_F(ResidentResourcesTest, BlocksFillTheEffectSpriteSheets) {
    // Empty lists show that the sheets come from the two blocks alone.
    Open(0, 0);
    sResidentResources record;
    LoadResidentResources(record);

    struct sSheet {
        bool second;
        uint16_t texture;
        int32_t frames;
        uint16_t base;
    };
    // The second sheet's values pass 255, as frame 40 has height 500 + 4 * 40 = 660, so reading
    // single bytes would fail here.
    for (const sSheet& sheet : {sSheet{false, kSheetATexture, 26, 100}, sSheet{true, kSheetBTexture, 41, 500}}) {
        SCOPED_TRACE(sheet.second);
        EXPECT_EQ(GetEffectSpriteSheetTexture(sheet.second), sheet.texture);
        for (int32_t i = 0; i < sheet.frames; ++i) {
            const sEffectSpriteFrame* frame = GetEffectSpriteFrame(sheet.second, i);
            ASSERT_NE(frame, nullptr) << i;
            EXPECT_EQ(frame->left, sheet.base + i);
            EXPECT_EQ(frame->top, sheet.base + 2 * i);
            EXPECT_EQ(frame->width, sheet.base + 3 * i);
            EXPECT_EQ(frame->height, sheet.base + 4 * i);
        }
        // The first index past the last frame must give null, which pins the frame count exactly.
        EXPECT_EQ(GetEffectSpriteFrame(sheet.second, sheet.frames), nullptr);
    }
}

TEST_F(ResidentResourcesTest, ListCountsStayWithinTheirSlots) {
    // Japanese raises the count by three and stops at 11 without a trace line: 2 gives 5, 8 gives
    // 11, and 10 gives 11 instead of 13.
    const sListCase cases[] = {
        {"western, all slots", cGame::kLanguageEnglish, 11, 5, 11, 5, false},
        {"western, count past the slots", cGame::kLanguageFrench, 300, 9, 11, 5, true},
        {"Japanese adds three slots", cGame::kLanguageJapanese, 2, 1, 5, 1, false},
        {"Japanese fills the slots", cGame::kLanguageJapanese, 8, 0, 11, 0, false},
        {"Japanese never past the slots", cGame::kLanguageJapanese, 10, 0, 11, 0, false},
    };
    for (const sListCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The framework has already run SetUp once, so each case tears down first and sets up
        // anew; the last case is left for the framework's own TearDown.
        TearDown();
        SetUp();
        Open(test.textureCount, test.modelCount);
        uint32_t pictureBytes = WritePicture(kLargeFont);
        // All the pictures have the same content, so the size kept from the last one holds for
        // each.
        for (const char* name : kJapaneseFonts) pictureBytes = WritePicture(name);

        cTraceCapture trace;
        sResidentResources record;
        // Must come after SetUp and before the load: the TearDown above puts the language back to
        // English, and the loader's slots depend on it.
        Game().SetLanguageId(test.language);
        LoadResidentResources(record);
        EXPECT_EQ(record.textureCount, test.expectedTextureCount);
        EXPECT_EQ(record.modelCount, test.expectedModelCount);
        EXPECT_EQ(trace.Contains("Resident texture list: 300 textures, only 11 slots") ||
                      trace.Contains("Resident model list: 9 models, only 5 ids"),
                  test.countsClamped);

        // Japanese registers its three fonts first (8000 to 8002), then the
        // large font; western registers the large font alone.
        const bool japanese = test.language == cGame::kLanguageJapanese;
        const uint16_t largeFont = japanese ? 8003 : 8000;
        std::vector<uint16_t> slots(std::begin(kListTextures), std::end(kListTextures));
        slots[3] = slots[4] = slots[5] = largeFont;
        if (japanese) {
            // The three fonts replace listed ids 18, 19 and 9. With a count of 5 they are stored
            // in the record but not referenced.
            slots[8] = 8000;
            slots[9] = 8001;
            slots[10] = 8002;
        }
        std::map<uint32_t, int> references;
        // For the Japanese case with counts 2 and 1, slots 0 to 2 give 3 pages and slots 3 and 4 a
        // picture each. The sheets, pair textures and 1 + 5 models add 10 pages, model 36 counting
        // twice, so the total is 13 pages and 2 pictures.
        uint32_t total = 0;
        for (uint16_t slot = 0; slot < 11; ++slot) {
            EXPECT_EQ(record.textures[slot], slots[slot]) << slot;
            if (slot < test.expectedTextureCount) {
                ++references[slots[slot]];
                total += slots[slot] >= 8000 ? pictureBytes : kPage;
            }
        }
        for (uint16_t model = 30; model < 30 + test.expectedModelCount; ++model) ++references[model];
        for (const auto& [id, count] : references) EXPECT_EQ(References(id), count) << id;
        // Sheets, pair textures and models 35 to 38 come on top.
        total += 2 * kPage + 2 * kPage + (test.expectedModelCount + 5) * kPage;
        EXPECT_EQ(record.totalBytes, total);
    }
}

TEST_F(ResidentResourcesTest, MissingEntriesAndPicturesAreSkipped) {
    Open(4, 2);
    // No large font picture, no model list, no pair list.
    SetFixedResourceId(kFixedIdResidentModels, 0);
    // The package ends at id 38, so 200 names no resource, while the entry above is simply 0. Both
    // ways of missing must be traced and skipped.
    SetFixedResourceId(kFixedIdResidentPairs, 200);
    cTraceCapture trace;
    sResidentResources record;
    LoadResidentResources(record);
    EXPECT_TRUE(trace.Contains("entry 11 (resource 0) cannot be read")) << trace.Lines();
    EXPECT_TRUE(trace.Contains("entry 13 (resource 200) cannot be read"));
    // Slot 3 is within the count of 4, but without the large font picture it becomes 0 and does
    // not fall back to the listed texture 13.
    EXPECT_EQ(record.TextureSlot(3), 0);
    EXPECT_EQ(record.modelCount, 0);
    EXPECT_EQ(record.pairTextures[0], 0);
    // Slots 0 to 2, the sheets and models 36 to 38.
    EXPECT_EQ(record.totalBytes, (3 + 2 + 3) * kPage);
    // This texture is in the package, but only the pair list names it, so it stays untaken when
    // that list cannot be read.
    EXPECT_EQ(References(kPairTextureA), 0);
    EXPECT_EQ(References(10), 1);
}

}  // namespace
