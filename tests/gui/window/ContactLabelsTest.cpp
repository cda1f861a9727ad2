// The contact tables behind the PDA's contact portraits and labels: the
// portrait frames, the stage texts by story stage, the description and name
// texts chosen from the main and app tables, and the label sprites made from
// them on the grid font.
#include "gui/window/ContactLabels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/engine/renderer/GridFontTest.h"
#include "tests/engine/renderer/SpriteSetTestSupport.h"
#include "tests/engine/renderer/TextTableBytes.h"

namespace {

using Gui::GetContactDescriptionText;
using Gui::GetContactNameTextId;
using Gui::GetContactPortraitFrame;
using Gui::GetContactStageTextId;

// Widens char by char, which is right for plain ASCII only.
std::u16string Ascii(const std::string& text) { return {text.begin(), text.end()}; }

// Makes table text comparable with a literal. A null text and an empty one both come out as "", so
// the tests that expect no text compare the pointer itself with nullptr.
std::string Narrow(const uint16_t* text) {
    std::string out;
    if (text == nullptr) return out;
    for (; *text != 0; ++text) out.push_back(*text == kTextTextArgument ? '%' : static_cast<char>(*text));
    return out;
}

// Main text n is "M<n>" up to 1382 (the generic senders' description).
std::vector<uint8_t> MainTable() {
    std::vector<std::u16string> entries;
    for (int32_t id = 0; id <= 1382; ++id) entries.push_back(Ascii("M" + std::to_string(id)));
    return TextTableBytes(entries);
}

// App entry n is "A<n>"; the contacts' descriptions (entries 34 to 42) are
// "D<n>:" followed by the text argument mark.
std::vector<uint8_t> AppTable() {
    std::vector<std::u16string> entries;
    // 44 entries, up to 43, the one that the text id without a story (1370) leads to: 1370 - 1327
    // = 43.
    for (int32_t n = 0; n <= 43; ++n) {
        if (n >= 34 && n <= 42) {
            entries.push_back(Ascii("D" + std::to_string(n) + ":") + std::u16string(1, char16_t{kTextTextArgument}));
        } else {
            entries.push_back(Ascii("A" + std::to_string(n)));
        }
    }
    return TextTableBytes(entries);
}

// The story stages come from the mission flow.
class ContactTablesTest : public ::testing::Test {
protected:
    // A new one for each test, so no stage is stored until the test calls SetStage.
    cMissionStateDouble mMissions;
};

TEST_F(ContactTablesTest, EveryPortraitLookUpWritesSevenAndOnlyKnownIdsWriteAFrame) {
    struct sCase {
        int32_t contactId;
        int32_t frame;  // -1: left as it was
    };
    // Besides the known ids, the cases take the neighbours of the range 930 to 940 (929 and 941)
    // and of 1005 (1004), where an off-by-one would show.
    const sCase cases[] = {
        {930, 12}, {931, 13}, {932, 11}, {940, 11}, {933, 8},  {934, 16}, {935, 10},
        {936, 14}, {937, 14}, {938, 9},  {939, 9},  {1005, 15}, {929, -1}, {941, -1},
        {0, -1},   {-1, -1},  {1004, -1},
    };
    for (const sCase& c : cases) {
        // -1 is no valid frame, so finding it afterwards means the look-up did not write one. The
        // second value starts at 0 so that the 7 is seen to be written, even for unknown ids.
        // Callers have to give the frame a value of their own first.
        int32_t frame = -1;
        int32_t second = 0;
        GetContactPortraitFrame(c.contactId, frame, second);
        EXPECT_EQ(second, 7) << c.contactId;
        EXPECT_EQ(frame, c.frame) << c.contactId;
    }
}

TEST_F(ContactTablesTest, StageTextsAreTheBasePlusTheStoredStageAndIndexesWithoutAStory1370) {
    // Stage 0 (no record): the base itself.
    const int32_t bases[] = {1327, 1330, 1332, 1338, 1343, 1353, 1350, 1357};
    // Index 0 has no story text, so the list of bases starts at index 1.
    for (int32_t index = 1; index <= 8; ++index) EXPECT_EQ(GetContactStageTextId(index), bases[index - 1]) << index;
    for (const int32_t index : {0, 9, 10, -1, 100}) EXPECT_EQ(GetContactStageTextId(index), 1370) << index;

    // The stage is looked up by the story's contact, which is not always
    // the contact's own id: index 6 reads 936, index 7 reads 938.
    mMissions.SetStage(936, 2);
    // The stages of 937 and 939, the ids that indexes 6 and 7 have in the contact table, are
    // decoys. Index 6 must give 1353 + 2 = 1355 and not 1353 + 5 = 1358; index 7 must give 1350 +
    // 1 = 1351 and not 1350 + 4 = 1354.
    mMissions.SetStage(937, 5);
    mMissions.SetStage(938, 1);
    mMissions.SetStage(939, 4);
    EXPECT_EQ(GetContactStageTextId(6), 1355);
    EXPECT_EQ(GetContactStageTextId(7), 1351);
    // Index 1 is contact 931: 1327 + 3 = 1330.
    mMissions.SetStage(931, 3);
    EXPECT_EQ(GetContactStageTextId(1), 1330);
    EXPECT_EQ(GetContactStageTextId(9), 1370) << "index 9 has no story whatever is stored";
}

// A contact's name text has the same number as its contact id. The flag selects the generic
// senders, which have indexes 0 to 2 only; an index outside the chosen table gives -1.
TEST_F(ContactTablesTest, NameTextsComeFromTheContactTableOrTheGenericSenders) {
    const int32_t ids[] = {930, 931, 932, 933, 934, 935, 937, 939, 940, 1005};
    for (int32_t index = 0; index < 10; ++index) EXPECT_EQ(GetContactNameTextId(index, false), ids[index]);
    EXPECT_EQ(GetContactNameTextId(0, true), 3);
    EXPECT_EQ(GetContactNameTextId(1, true), 4);
    EXPECT_EQ(GetContactNameTextId(2, true), 4);
    EXPECT_EQ(GetContactNameTextId(10, false), -1);
    EXPECT_EQ(GetContactNameTextId(-1, false), -1);
    EXPECT_EQ(GetContactNameTextId(3, true), -1);
}

// --- texts from loaded tables and label sprites on the grid font ---

class ContactLabelsTest : public GridFontTest {
protected:
    void SetUp() override {
        GridFontTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // set-up would go on with a broken fixture.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LoadFont(0, "grid.bin", kGridSlot, kLineHeight, 0));
        CreateSpritePool();
        CreatePrintingTextPool();
        Init2DHeap(k2DHeapSize);
        MakeTextHeap();
        font_test::WriteFontArchive(mPackage->Folders().Bundle(), {{"grid.bin", font_test::GridFontFile()},
                                                                    {"E_MAIN.wqt", MainTable()},
                                                                    {"E_CONTACT.wqt", AppTable()}});
        // The tables can be loaded only once the archive holding them is written. The app table is
        // asked for as CONTACT and stored as E_CONTACT.wqt.
        ASSERT_TRUE(LoadMainText("E_MAIN.wqt"));
        ASSERT_TRUE(LoadAppText("CONTACT"));
    }
    void TearDown() override {
        // Also runs after the test that has unloaded the app table itself, so a second unload must
        // do no harm.
        UnloadAppText();
        UnloadMainText();
        // Counted while the 2D heap still exists. Labels belong to the caller, so a test that
        // makes one has to destroy it.
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "the test destroyed every label";
        Shutdown2DHeap();
        GridFontTest::TearDown();
    }

    static void Destroy(cSprite* sprite) { SpriteManager().DestroySprite(sprite, true); }

    cMissionStateDouble mMissions;
};

// Two look-ups meet here: the description entry supplies the frame text, and the story text
// replaces its argument mark.
TEST_F(ContactLabelsTest, DescriptionsAreTheAppEntryFormattedWithTheStoryText) {
    struct sCase {
        int32_t index;
        const char* text;
    };
    // Description ids less 1327, each with its story base (stage 0), or
    // entry 43 for index 9.
    const sCase cases[] = {
        {1, "D34:A0"},  {2, "D35:A3"},  {3, "D36:A5"},  {4, "D37:A11"}, {5, "D38:A16"},
        {6, "D40:A26"}, {7, "D39:A23"}, {8, "D35:A30"}, {9, "D42:A43"},
    };
    // For index 8 the story text is 1357, and 1357 - 1327 = 30 picks "A30"; its description is
    // entry 35, which index 2 uses too. Index 9 has no story, so 1370 leads to entry 43.
    for (const sCase& c : cases) EXPECT_EQ(Narrow(GetContactDescriptionText(c.index, false)), c.text) << c.index;

    // Contact 932 is index 2: text 1330 + 2 = 1332, which is app entry 5.
    mMissions.SetStage(932, 2);
    EXPECT_EQ(Narrow(GetContactDescriptionText(2, false)), "D35:A5") << "base 3 + stage 2";
    for (int32_t generic = 0; generic < 3; ++generic) {
        EXPECT_EQ(Narrow(GetContactDescriptionText(generic, true)), "M1382") << generic;
    }
}

TEST_F(ContactLabelsTest, IndexZeroAndIndexesBeyondTheTablesMakeNoText) {
    EXPECT_EQ(GetContactDescriptionText(0, false), nullptr) << "description id 0 lies below the app table";
    EXPECT_EQ(GetContactDescriptionText(10, false), nullptr);
    EXPECT_EQ(GetContactDescriptionText(-1, false), nullptr);
    EXPECT_EQ(GetContactDescriptionText(3, true), nullptr);
    // Taken before the label calls: a label without text must return null before it takes a
    // sprite, or the pool would lose one per call.
    const int32_t before = SpritePool().FreeCount();
    EXPECT_EQ(Gui::CreateContactDescriptionLabel(0, false, 10, 20, 0, 0xFFFF), nullptr);
    EXPECT_EQ(Gui::CreateContactDescriptionLabel(10, false, 10, 20, 0, 0xFFFF), nullptr);
    EXPECT_EQ(Gui::CreateContactNameLabel(10, false, 10, 20), nullptr);
    EXPECT_EQ(Gui::CreateContactNameLabel(3, true, 10, 20), nullptr);
    EXPECT_EQ(SpritePool().FreeCount(), before) << "no sprite was taken";
}

// Contact descriptions depend on the app table and give null without it, while the generic ones
// are read from the main table and stay available.
TEST_F(ContactLabelsTest, AMissingAppTableLeavesContactDescriptionsWithoutText) {
    UnloadAppText();
    EXPECT_EQ(GetContactDescriptionText(1, false), nullptr);
    EXPECT_EQ(Gui::CreateContactDescriptionLabel(1, false, 0, 0, 0, 0xFFFF), nullptr);
    EXPECT_EQ(Narrow(GetContactDescriptionText(0, true)), "M1382") << "generic texts are main texts";
}

TEST_F(ContactLabelsTest, LabelsAreLeftAlignedPausedTextSpritesOnLayerTwo) {
    const int32_t layerBefore = SpriteManager().CountLayer(2);
    cSprite* description = Gui::CreateContactDescriptionLabel(3, false, 40, 50, 0, 0xFFFF);
    cSprite* name = Gui::CreateContactNameLabel(9, false, 60, 70);
    cSprite* sender = Gui::CreateContactNameLabel(1, true, 80, 90);
    ASSERT_NE(description, nullptr);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(sender, nullptr);
    // One sprite per label, all on the same layer. The count is relative because the test does not
    // assume that the layer starts empty.
    EXPECT_EQ(SpriteManager().CountLayer(2), layerBefore + 3);
    struct sCase {
        cSprite* sprite;
        int32_t y;
    };
    for (const sCase& c : {sCase{description, 50}, sCase{name, 70}, sCase{sender, 90}}) {
        EXPECT_EQ(c.sprite->y, c.y);
        EXPECT_EQ(c.sprite->drawMode, DrawModeForType(kSpriteDrawAlways)) << "drawn while paused";
        ASSERT_NE(c.sprite->ShownTextBlock(), nullptr);
        EXPECT_EQ(c.sprite->ShownTextBlock()->Alignment(), kTextAlignLeft);
    }
    // The description keeps its box of 360 units, so its x is exactly the one asked for. The
    // name's box is narrowed, which may move x to the right, so only a lower bound is checked.
    EXPECT_EQ(description->x, 40);
    EXPECT_EQ(description->ShownTextBlock()->Width(), 360);
    // The sprite layer narrows a 1024 box to its widest one, centred on it.
    EXPECT_GT(name->ShownTextBlock()->Width(), 360);
    EXPECT_GE(name->x, 60);
    // TearDown expects the sprite pool to be full again.
    for (cSprite* sprite : {description, name, sender}) Destroy(sprite);
}

TEST_F(ContactLabelsTest, ADescriptionLabelHoldsOnlyTheLinesAskedFor) {
    // Contact index 9's description takes entry 43; a text long enough to
    // wrap in 360 units of 12-unit glyphs makes several lines.
    std::vector<std::u16string> entries;
    for (int32_t n = 0; n <= 43; ++n) entries.push_back(u"x");
    // Index 9 uses only entries 42 and 43, so the others can be a single letter.
    entries[42] = u"%" + std::u16string(1, char16_t{kTextTextArgument});
    std::u16string words;
    // 40 words of 5 glyphs are 200 glyphs, or 2400 units at 12 each. A width of 360 holds 30
    // glyphs, which is 6 words, so the text wraps to about seven lines.
    for (int32_t i = 0; i < 40; ++i) words += u"word ";
    entries[43] = words;
    font_test::WriteFontArchive(mPackage->Folders().Bundle(), {{"grid.bin", font_test::GridFontFile()},
                                                                {"E_MAIN.wqt", MainTable()},
                                                                {"E_CONTACT.wqt", TextTableBytes(entries)}});
    // Replaces the table that SetUp loaded; rewriting the archive alone would not change the text
    // already in memory.
    ASSERT_TRUE(LoadAppText("CONTACT"));

    cSprite* whole = Gui::CreateContactDescriptionLabel(9, false, 0, 0, 0, 0xFFFF);
    // The last two arguments select the lines: 0 and 0xFFFF take in the whole text, 1 and 1 a part
    // of it.
    cSprite* window = Gui::CreateContactDescriptionLabel(9, false, 0, 0, 1, 1);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(window, nullptr);
    const uint16_t wholeVertices = whole->ShownTextBlock()->glyphs.vertexCount;
    const uint16_t windowVertices = window->ShownTextBlock()->glyphs.vertexCount;
    // Without this check an empty label would pass the two comparisons below as well.
    EXPECT_GT(windowVertices, 0);
    EXPECT_LT(windowVertices, wholeVertices) << "a window of lines holds less than the whole text";
    EXPECT_LT(window->ShownTextBlock()->height, whole->ShownTextBlock()->height);
    for (cSprite* sprite : {whole, window}) Destroy(sprite);
}

// --- the portrait set ---

class PortraitSetTest : public SpriteSetPackageTest {
protected:
    static constexpr uint16_t kTexture = 10;
    void SetUp() override { SetUpPackage({kTexture}, {kTexture}); }
};

// Loading does not share or cache: two calls give two separate sets, and each lives as long as the
// pointer the caller holds.
TEST_F(PortraitSetTest, EachLoadIsANewSetTheCallerOwnsAndAMissingFileGivesAnEmptyOne) {
    std::vector<sSpriteFileFrame> frames;
    // 17 frames cover the highest portrait frame in use, 16 for contact 934. Each frame's u is its
    // own index, so the check on frame 16 proves that the last one was read from its proper place.
    for (uint16_t i = 0; i < 17; ++i) frames.push_back({0, 0, i, 0, 4, 4, 7, 7});
    WriteArchive({{"SS_Portraits.bin", SpriteSetFileBytes(17, frames)}});
    std::unique_ptr<cSpriteFrames> first = Gui::LoadPortraitSprites();
    std::unique_ptr<cSpriteFrames> second = Gui::LoadPortraitSprites();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->Count(), 17);
    EXPECT_EQ(second->Count(), 17);
    EXPECT_EQ(first->Frames()[16].u, 16);
    first.reset();
    second.reset();

    // With the file gone the result is still an object, so callers tell a failed load by a Count()
    // of 0 and not by a null pointer.
    WriteArchive({});
    std::unique_ptr<cSpriteFrames> missing = Gui::LoadPortraitSprites();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Count(), 0) << "an empty set when the file is missing";
}

}  // namespace
