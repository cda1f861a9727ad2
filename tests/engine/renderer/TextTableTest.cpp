/*
 * Tests the text tables from file to screen text: loading into slots, looking up entries, filling
 * in arguments, converting codes and case, the small 16-bit string routines, and the writer that
 * makes sample tables. Most table tests build a file in memory, write it to a fresh bundle folder,
 * load it through a slot's function and read entries back with GetEntry. The slots, the language
 * and the text heap are shared by the whole process, so the fixture empties the slots, restores
 * the language and compares heap use around each test. Many cases sit in tables that drive
 * parameterised tests or loops.
 */
#include "engine/renderer/TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/KanjiTable.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/TextTableWriter.h"

namespace {

// ---- Table files, built from the layout ----------------------------------

void AppendUnit(std::vector<uint8_t>& out, uint16_t unit) {
    // Low byte first, whatever the byte order of the machine running the test.
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

// "DS_WQT", the count, then the body units as they are given.
std::vector<uint8_t> WqtFile(uint16_t count, const std::vector<uint16_t>& body) {
    // The count is given apart from the body, so a test can write a header that disagrees with the
    // entries after it.
    std::vector<uint8_t> bytes = {'D', 'S', '_', 'W', 'Q', 'T'};
    AppendUnit(bytes, count);
    for (const uint16_t unit : body) AppendUnit(bytes, unit);
    return bytes;
}

// Length-prefixed entries.
std::vector<uint16_t> Body(const std::vector<std::u16string>& entries) {
    std::vector<uint16_t> body;
    for (const std::u16string& entry : entries) {
        // The length is a 16-bit unit in front of the text, and no terminator is written. For "A",
        // "BC" the body is 1, 'A', 2, 'B', 'C'.
        body.push_back(static_cast<uint16_t>(entry.size()));
        body.insert(body.end(), entry.begin(), entry.end());
    }
    return body;
}

// The well-formed variant: the count is taken from the entries themselves.
std::vector<uint8_t> WqtFile(const std::vector<std::u16string>& entries) {
    return WqtFile(static_cast<uint16_t>(entries.size()), Body(entries));
}

std::u16string Text(const uint16_t* text) {
    // Reads up to the first zero unit. A null pointer becomes a visible marker, so that a missing
    // entry shows up as a failed comparison instead of being dereferenced.
    return text != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(text))
                           : std::u16string(u"<null>");
}

const uint16_t* Units(const std::u16string& text) {
    // Borrows the string's own storage, so the result is good only while the string lives. A
    // temporary passed here lasts until the end of the full expression, which is enough for a call
    // made in the same statement.
    return reinterpret_cast<const uint16_t*>(text.c_str());
}

// ---- The slots as a table -------------------------------------------------

struct sSlotOps {
    const char* label;
    eTextSlot slot;
    bool (*load)(std::string_view);
    const cTextTable* (*get)();
    void (*unload)();
    const char* name;      // what the caller passes
    const char* fileName;  // what opens in English
    // True for a slot that drops its old table before it tries to load, so a failed load leaves it
    // empty instead of unchanged.
    bool emptiesOnFailure;
};

// Lets the test framework print the label in its messages rather than the raw bytes of the struct.
void PrintTo(const sSlotOps& ops, std::ostream* out) { *out << ops.label; }

// Only the main slot is given a whole file name; the others get a bare name, to which the language
// letter and ".wqt" are added, as "TT_01" becomes "E_TT_01.wqt". A slot left out of this table
// would escape both the shared slot tests and UnloadAll.
const sSlotOps kSlots[] = {
    {"Main", eTextSlot::Main, LoadMainText, GetMainTextTable, UnloadMainText, "E_MAIN.wqt",
     "E_MAIN.wqt", false},
    {"Mission", eTextSlot::Mission, LoadMissionText, GetMissionTextTable, UnloadMissionText,
     "TT_01", "E_TT_01.wqt", false},
    {"Sequence", eTextSlot::Sequence, LoadSequenceText, GetSequenceTextTable, UnloadSequenceText,
     "SEQ", "E_SEQ.wqt", false},
    {"Email", eTextSlot::Email, LoadEmailText, GetEmailTextTable, UnloadEmailText, "EMAIL",
     "E_EMAIL.wqt", false},
    {"Stats", eTextSlot::Stats, LoadStatsText, GetStatsTextTable, UnloadStatsText, "STATS",
     "E_STATS.wqt", false},
    {"EmailSender", eTextSlot::EmailSender, LoadEmailSenderText, GetEmailSenderTextTable,
     UnloadEmailSenderText, "EM_DEA", "E_EM_DEA.wqt", true},
    {"PdaShared", eTextSlot::PdaShared, LoadPdaSharedText, GetPdaSharedTextTable,
     UnloadPdaSharedText, "PDA", "E_PDA.wqt", false},
    {"App", eTextSlot::App, LoadAppText, GetAppTextTable, UnloadAppText, "RAD", "E_RAD.wqt",
     false},
};

void UnloadAll() {
    for (const sSlotOps& ops : kSlots) ops.unload();
}

// Loose files of a fresh bundle folder, opened through the archive; every
// slot is empty at the start and the end, and the text heap is back to what
// it held before.
class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeTextHeap();
        ASSERT_NE(TextHeap(), nullptr);
        RomArchive().InitWithoutResourceManager();
        // Empties the slots before the heap is measured below; a table left from elsewhere would
        // otherwise count as part of the starting use and show up as a difference once it is
        // freed.
        UnloadAll();
        mLanguage = Game().LanguageId();
        // Fixed to English because most tests write files with the letter E. The previous language
        // is kept in mLanguage, as the setting outlives the test.
        Game().SetLanguageId(cGame::kLanguageEnglish);
        mHeapUsed = TextHeap()->UsedBytes();
    }
    void TearDown() override {
        // The tables have to be gone before the heap is compared, or a loaded one would look like
        // a leak.
        UnloadAll();
        Game().SetLanguageId(mLanguage);
        EXPECT_EQ(TextHeap()->UsedBytes(), mHeapUsed) << "a table was not freed";
        std::string why;
        // The use count alone would miss a write outside a block, so the heap's own structure is
        // checked too; the reason goes into the failure message.
        EXPECT_TRUE(TextHeap()->CheckHeap(&why)) << why;
    }

    void Write(const std::string& fileName, const std::vector<uint8_t>& bytes) {
        // An existing file of that name is replaced, which the reload tests depend on.
        WriteWholeFile(mFolders.Bundle() / fileName, bytes);
    }
    void Remove(const std::string& fileName) {
        std::filesystem::remove(mFolders.Bundle() / fileName);
    }

    cTestFolders mFolders;
    int32_t mLanguage = cGame::kLanguageEnglish;
    int32_t mHeapUsed = 0;
};

TEST(TextIds, TheLastMainTextIdIs1326) {
    // Id 1326 is the main table's entry 1326; id 1327 the mission table's 0.
    EXPECT_EQ(GetLastMainTextId(), 1326u);
}

// ---- Slots ------------------------------------------------------------------

class TextSlotTest : public TextTableTest, public ::testing::WithParamInterface<sSlotOps> {};

// Follows one slot from load to unload. The three texts cover a plain entry, an empty one, which
// gives a pointer to an empty text rather than null, and one after the empty entry. Index 3 equals
// the count and is the first that gives null.
TEST_P(TextSlotTest, LoadsGetsAndUnloadsItsOwnSlotOnly) {
    const sSlotOps& ops = GetParam();
    Write(ops.fileName, WqtFile({u"first", u"", u"third"}));
    ASSERT_TRUE(ops.load(ops.name));
    const cTextTable* table = ops.get();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mCount, 3u);
    EXPECT_EQ(Text(cTextTable::GetEntry(table, 0)), u"first");
    EXPECT_EQ(Text(cTextTable::GetEntry(table, 1)), u"");
    EXPECT_EQ(Text(cTextTable::GetEntry(table, 2)), u"third");
    EXPECT_EQ(cTextTable::GetEntry(table, 3), nullptr);
    // What is remembered is the name the caller passed, not the file opened: "TT_01", not
    // "E_TT_01.wqt".
    EXPECT_EQ(GetLoadedTextName(ops.slot), ops.name);
    for (const sSlotOps& other : kSlots) {
        if (other.slot != ops.slot) {
            EXPECT_EQ(other.get(), nullptr) << other.label;
        }
    }

    ops.unload();
    EXPECT_EQ(ops.get(), nullptr);
    EXPECT_EQ(GetLoadedTextName(ops.slot), "");
    ops.unload();  // an empty slot unloads to nothing
    EXPECT_EQ(ops.get(), nullptr);
}

TEST_P(TextSlotTest, ReloadingReplacesTheTable) {
    const sSlotOps& ops = GetParam();
    Write(ops.fileName, WqtFile({u"old"}));
    ASSERT_TRUE(ops.load(ops.name));
    // The same name now holds other contents, so the second load passes only if it reads the file
    // again. The first table must be freed on the way, or the heap comparison in TearDown fails.
    Write(ops.fileName, WqtFile({u"new", u"more"}));
    ASSERT_TRUE(ops.load(ops.name));
    EXPECT_EQ(Text(cTextTable::GetEntry(ops.get(), 0)), u"new");
    EXPECT_EQ(ops.get()->mCount, 2u);
}

// A missing file and a foreign file both fail; the slot keeps its table,
// except the e-mail sender slot, which is emptied before every load.
TEST_P(TextSlotTest, FailedLoadsKeepOrEmptyTheSlot) {
    const sSlotOps& ops = GetParam();
    struct sFailure {
        const char* label;
        std::optional<std::vector<uint8_t>> file;  // none: the file is missing
    };
    // The wrong magic differs in its last letter only and is followed by a plausible entry, so
    // nothing but the magic can give it away. The short header has 7 of the 8 bytes needed.
    const sFailure failures[] = {
        {"missing", std::nullopt},
        {"bad magic", std::vector<uint8_t>{'D', 'S', '_', 'W', 'Q', 'X', 1, 0, 1, 0, 'Z', 0}},
        {"header cut short", std::vector<uint8_t>{'D', 'S', '_', 'W', 'Q', 'T', 1}},
        {"empty file", std::vector<uint8_t>{}},
    };
    for (const sFailure& failure : failures) {
        SCOPED_TRACE(failure.label);
        // Each pass starts from a good table, because the slot's contents after the failure are
        // what is being tested.
        Write(ops.fileName, WqtFile({u"kept"}));
        ASSERT_TRUE(ops.load(ops.name));
        if (failure.file) {
            Write(ops.fileName, *failure.file);
        } else {
            Remove(ops.fileName);
        }
        // Starts after the good load, so that only the failing one is looked at.
        const cTraceCapture trace;
        EXPECT_FALSE(ops.load(ops.name));
        // A file that is there but is not a table gets this message; a missing file must not be
        // reported as a bad one.
        EXPECT_EQ(trace.Contains("not a text table"), failure.file.has_value()) << trace.Lines();
        if (ops.emptiesOnFailure) {
            EXPECT_EQ(ops.get(), nullptr);
            EXPECT_EQ(GetLoadedTextName(ops.slot), "");
        } else {
            EXPECT_EQ(Text(cTextTable::GetEntry(ops.get(), 0)), u"kept");
            EXPECT_EQ(GetLoadedTextName(ops.slot), ops.name);
        }
        ops.unload();
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, TextSlotTest, ::testing::ValuesIn(kSlots),
                         [](const ::testing::TestParamInfo<sSlotOps>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, which the labels satisfy.
                             return std::string(info.param.label);
                         });

TEST_F(TextTableTest, TheSequenceSlotReloadsTheNameLastRequested) {
    Write("E_SEQ2.wqt", WqtFile({u"two"}));
    // The slot keeps two names, the one loaded and the one last asked for. They are the same here
    // and part at the failed load below.
    ASSERT_TRUE(LoadSequenceText("SEQ2"));

    // A missing table keeps the loaded one but becomes the one to reload.
    EXPECT_FALSE(LoadSequenceText("SEQ3"));
    EXPECT_EQ(Text(cTextTable::GetEntry(GetSequenceTextTable(), 0)), u"two");
    EXPECT_EQ(GetLoadedTextName(eTextSlot::Sequence), "SEQ2");
    Write("E_SEQ3.wqt", WqtFile({u"three"}));
    ASSERT_TRUE(ReloadSequenceText());
    EXPECT_EQ(Text(cTextTable::GetEntry(GetSequenceTextTable(), 0)), u"three");
    // The loaded name catches up only now that the load has succeeded.
    EXPECT_EQ(GetLoadedTextName(eTextSlot::Sequence), "SEQ3");

    // Unloading forgets the loaded name, not the requested one.
    UnloadSequenceText();
    EXPECT_EQ(GetSequenceTextTable(), nullptr);
    ASSERT_TRUE(ReloadSequenceText());
    EXPECT_EQ(Text(cTextTable::GetEntry(GetSequenceTextTable(), 0)), u"three");
}

TEST_F(TextTableTest, ReloadingTheSequenceSlotBeforeAnyRequestFails) {
    // The requested name lives for the process, so ask a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's exit code turns the answer round: a reload that fails exits with 0, which is
    // what is expected. The "threadsafe" style starts the program again for the child, so a name
    // requested by an earlier test in this process is not there.
    EXPECT_EXIT(std::exit(ReloadSequenceText() ? 1 : 0), ::testing::ExitedWithCode(0), "");
}

TEST_F(TextTableTest, RemembersNamesOfAtMost63Characters) {
    const std::string longName(70, 'N');
    Write("E_" + longName + ".wqt", WqtFile({u"long"}));
    // The file is opened by the full 70 letters; only the remembered copy is cut, to 63.
    ASSERT_TRUE(LoadAppText(longName));
    EXPECT_EQ(GetLoadedTextName(eTextSlot::App), std::string(63, 'N'));
}

// ---- Language letters ---------------------------------------------------------

struct sLanguageCase {
    int32_t language;
    const char* missionFile;
    const char* mainFile;
};

class TextLanguageTest : public TextTableTest,
                         public ::testing::WithParamInterface<sLanguageCase> {};

TEST_P(TextLanguageTest, OpensTheFilesOfTheGamesLanguage) {
    const sLanguageCase& c = GetParam();
    // Changes a setting of the whole process; TearDown puts the old language back.
    Game().SetLanguageId(c.language);
    // Only the language's own files exist.
    Write(c.missionFile, WqtFile({u"mission"}));
    Write(c.mainFile, WqtFile({u"main"}));
    ASSERT_TRUE(LoadMissionText("TT_01"));
    // The main table is asked for by its English name in every language, and the letter in front
    // is exchanged: for language 2 this opens "F_MAIN.wqt".
    ASSERT_TRUE(LoadMainText("E_MAIN.wqt"));
    EXPECT_EQ(Text(cTextTable::GetEntry(GetMissionTextTable(), 0)), u"mission");
    EXPECT_EQ(Text(cTextTable::GetEntry(GetMainTextTable(), 0)), u"main");
    EXPECT_EQ(GetLoadedTextName(eTextSlot::Mission), "TT_01");
    // Unlike the mission slot, the main slot remembers the name with the exchanged letter.
    EXPECT_EQ(GetLoadedTextName(eTextSlot::Main), c.mainFile);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TextLanguageTest,
    ::testing::Values(sLanguageCase{0, "J_TT_01.wqt", "J_MAIN.wqt"},
                      sLanguageCase{1, "E_TT_01.wqt", "E_MAIN.wqt"},
                      sLanguageCase{2, "F_TT_01.wqt", "F_MAIN.wqt"},
                      sLanguageCase{3, "G_TT_01.wqt", "G_MAIN.wqt"},
                      sLanguageCase{4, "I_TT_01.wqt", "I_MAIN.wqt"},
                      sLanguageCase{5, "S_TT_01.wqt", "S_MAIN.wqt"},
                      sLanguageCase{6, "E_TT_01.wqt", "E_MAIN.wqt"},
                      sLanguageCase{7, "E_TT_01.wqt", "E_MAIN.wqt"},
                      sLanguageCase{-1, "E_TT_01.wqt", "E_MAIN.wqt"}),
    [](const ::testing::TestParamInfo<sLanguageCase>& info) {
        // Named by position, since a language of -1 would put a minus sign into the test name,
        // which is not allowed. The cases 6, 7 and -1 show that a number without its own letter
        // falls back to E.
        return "Index" + std::to_string(info.index);
    });

TEST_F(TextTableTest, LoadsFromTheGameDataArchive) {
    const std::vector<sArchiveFile> files = {{"E_PDA.wqt", WqtFile({u"Map", u"Back"})}};
    std::string error;
    ASSERT_TRUE(WriteRomArchive(mFolders.Bundle(), files, &error)) << error;
    // Initialised again because SetUp did so before the archive was written. No loose E_PDA.wqt
    // exists, so the table can only come out of the archive.
    RomArchive().InitWithoutResourceManager();
    ASSERT_TRUE(LoadPdaSharedText("PDA"));
    EXPECT_EQ(Text(cTextTable::GetEntry(GetPdaSharedTextTable(), 1)), u"Back");
}

// ---- Entries ------------------------------------------------------------------

struct sEntriesCase {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t count;
    // May be shorter than count; the test looks up just the entries listed here.
    std::vector<std::optional<std::u16string>> entries;  // none: GetEntry gives null
    bool traced;  // a malformed table says so
};

void PrintTo(const sEntriesCase& c, std::ostream* out) { *out << c.name; }

std::vector<uint8_t> WithExtraBytes(std::vector<uint8_t> bytes, std::vector<uint8_t> extra) {
    // Adds single bytes rather than units, so a file can end in the middle of a unit.
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    return bytes;
}

class TextEntriesTest : public TextTableTest,
                        public ::testing::WithParamInterface<sEntriesCase> {};

TEST_P(TextEntriesTest, LoadsWhatLiesInsideTheFile) {
    const sEntriesCase& c = GetParam();
    Write("E_RAD.wqt", c.file);
    // In place before the load, as that is when a malformed table is reported.
    const cTraceCapture trace;
    // Even a malformed table loads. The entries that do not fit are null, while mCount stays what
    // the header says.
    ASSERT_TRUE(LoadAppText("RAD"));
    const cTextTable* table = GetAppTextTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mCount, c.count);
    EXPECT_EQ(trace.Contains("runs past the end of the file"), c.traced) << trace.Lines();

    // Every text lies inside the block, which is the body rounded down to
    // whole units plus one unit.
    const size_t bodyBytes = c.file.size() - 8;
    // For the entries "", "" and "x" the body is 0, 0, 1, 'x', so 4 units and a block of 5. The
    // unit added at the end leaves room for a terminator after the last text, which the file does
    // not hold.
    const uint16_t* blockEnd = table->mBlock + bodyBytes / 2 + 1;
    for (uint32_t i = 0; i < c.entries.size(); ++i) {
        SCOPED_TRACE(i);
        const uint16_t* entry = cTextTable::GetEntry(table, i);
        if (!c.entries[i]) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Text(entry), *c.entries[i]);
        // Strictly greater, as the block's first unit is the length of the first entry and not
        // text.
        EXPECT_GT(entry, table->mBlock);
        // The address compared is that of the terminator, so it too must lie inside the block.
        EXPECT_LT(entry + WideStrLength(entry), blockEnd);
    }
    EXPECT_EQ(cTextTable::GetEntry(table, c.count), nullptr);
    // The largest index there is, in case the bounds check could wrap round.
    EXPECT_EQ(cTextTable::GetEntry(table, 0xFFFFFFFFu), nullptr);
    std::string why;
    // Checked while the table is still loaded, so damage next to the block is seen before it is
    // freed.
    EXPECT_TRUE(TextHeap()->CheckHeap(&why)) << why;
}

// In LengthPastTheEnd the second entry claims 5 units where 1 is left, so it is null while "A"
// before it stays. In OddSizeCutsTheLastEntry the length is 2, but after 'A' only half a unit
// follows; the half is dropped and the entry no longer fits. A stray byte after complete entries
// does no harm. The text with a zero inside needs its size of 5 spelled out, or the string would
// end at the zero; the entry after it shows that loading steps by the length and not by the zero.
INSTANTIATE_TEST_SUITE_P(
    Tables, TextEntriesTest,
    ::testing::Values(
        sEntriesCase{"NoEntries", WqtFile({}), 0, {}, false},
        sEntriesCase{"EmptyEntries", WqtFile({u"", u"", u"x"}), 3, {u"", u"", u"x"}, false},
        sEntriesCase{"ZeroInsideAnEntryEndsIt",
                     WqtFile({std::u16string(u"ab\0cd", 5), u"next"}), 2, {u"ab", u"next"}, false},
        sEntriesCase{"SpareBytesAfterTheLastEntry",
                     WithExtraBytes(WqtFile({u"one", u"two"}), {1, 2, 3, 4, 5}), 2,
                     {u"one", u"two"}, false},
        sEntriesCase{"OddSize", WithExtraBytes(WqtFile({u"one"}), {'Z'}), 1, {u"one"}, false},
        sEntriesCase{"CodesAndMarks", WqtFile({u"\uFF03red\uFF00 \uFEFE\n\u415D"}), 1,
                     {u"\uFF03red\uFF00 \uFEFE\n\u415D"}, false},
        // Malformed tables load the entries that lie wholly inside the file.
        sEntriesCase{"LengthPastTheEnd", WqtFile(2, {1, 'A', 5, 'B'}), 2, {u"A", std::nullopt},
                     true},
        sEntriesCase{"FirstLengthHuge", WqtFile(1, {0xFFFF, 'A'}), 1, {std::nullopt}, true},
        sEntriesCase{"CountLargerThanTheData", WqtFile(4, Body({u"A", u"BC"})), 4,
                     {u"A", u"BC", std::nullopt, std::nullopt}, true},
        sEntriesCase{"HeaderOnly", WqtFile(3, {}), 3, {std::nullopt, std::nullopt, std::nullopt},
                     true},
        sEntriesCase{"OddSizeCutsTheLastEntry", WithExtraBytes(WqtFile(1, {2, 'A'}), {'B'}), 1,
                     {std::nullopt}, true}),
    [](const ::testing::TestParamInfo<sEntriesCase>& info) {
        return std::string(info.param.name);
    });

TEST(TextTableEntry, NullTableOrNoPointerArrayGivesNull) {
    EXPECT_EQ(cTextTable::GetEntry(nullptr, 0), nullptr);
    // A default table has no pointer array, so the lookup has to stop before it uses one.
    const cTextTable noArray;
    EXPECT_EQ(cTextTable::GetEntry(&noArray, 0), nullptr);
    const uint16_t text[] = {'a', 0};
    const uint16_t* strings[] = {nullptr, text};
    cTextTable table;
    table.mCount = 2;
    table.mStrings = strings;
    // A null inside the array is passed on as it is; this is how an entry that did not fit is
    // reported.
    EXPECT_EQ(cTextTable::GetEntry(&table, 0), nullptr);
    EXPECT_EQ(cTextTable::GetEntry(&table, 1), text);
}

TEST_F(TextTableTest, ATableLargerThanTheTextHeapFailsAndLeavesTheSlotEmpty) {
    // As many units as half the heap's bytes, so the text alone is about as large as the heap and
    // the file's other units push it over.
    const std::u16string huge(kTextHeapSize / 2, u'x');
    // Declares one empty entry and lets the huge text follow as spare units. The file is thus
    // well-formed, and only its size can make the load fail.
    std::vector<uint8_t> file = WqtFile(1, {0});
    for (const char16_t unit : huge) AppendUnit(file, unit);
    Write("E_RAD.wqt", file);
    const cTraceCapture trace;
    EXPECT_FALSE(LoadAppText("RAD"));
    // The slot was empty before, so a failed load must not leave a half-made table in it.
    EXPECT_EQ(GetAppTextTable(), nullptr);
    EXPECT_TRUE(trace.Contains("no room in the text heap")) << trace.Lines();
}

// ---- Format -------------------------------------------------------------------

struct sFormatArgument {
    std::optional<uint16_t> number;  // else the text
    std::u16string text;
    // Takes precedence over the other two fields: the test passes an empty sTextArgument, which is
    // of neither kind.
    bool null = false;
};

sFormatArgument Number(uint16_t value) { return {value, u"", false}; }
sFormatArgument TextArgument(std::u16string text) { return {std::nullopt, std::move(text), false}; }
sFormatArgument NullArgument() { return {std::nullopt, u"", true}; }

struct sFormatCase {
    const char* name;
    std::u16string entry;
    std::vector<sFormatArgument> args;
    std::u16string expected;
};

// The units that stand for an argument inside an entry, one for a number and one for a text.
const std::u16string kNumberMark = u"\uFEFE";
const std::u16string kTextMark = u"\uFEFF";

// An argument is used up by its mark even when the kinds differ: a text mark meeting 7 and a
// number mark meeting "xy" both give nothing, leaving "AB". The length limit applies in the middle
// of an argument too: after 1020 letters "bcdef" has room for 3 units and gives "bcd", and after
// 1021 the number 12345 gives "12".
const sFormatCase kFormatCases[] = {
    {"NumberThenText", u"A" + kNumberMark + u"B" + kTextMark, {Number(7), TextArgument(u"xy")},
     u"A7Bxy"},
    {"NoMarks", u"plain \uFF03red", {Number(1)}, u"plain \uFF03red"},
    {"NumberLimits", kNumberMark + u"," + kNumberMark, {Number(0), Number(65535)}, u"0,65535"},
    {"TextKeepsItsCodes", u"[" + kTextMark + u"]", {TextArgument(u"\uFF06go\u415D")},
     u"[\uFF06go\u415D]"},
    {"MoreMarksThanArguments", kNumberMark + u"-" + kTextMark + u"-" + kNumberMark, {Number(12)},
     u"12--"},
    {"NoArguments", u"a" + kTextMark + u"b", {}, u"ab"},
    {"NullArgument", kTextMark + u"|" + kNumberMark, {NullArgument(), Number(3)}, u"|3"},
    // A table whose marks disagree with the code's arguments: nothing is read
    // as what it is not.
    {"ArgumentOfTheOtherKindGivesNothing", u"A" + kTextMark + u"B" + kNumberMark, {Number(7), TextArgument(u"xy")},
     u"AB"},
    {"MarksAfterTheFifthAreDropped",
     kNumberMark + kNumberMark + kNumberMark + kNumberMark + kNumberMark + kNumberMark + u"!",
     {Number(1), Number(2), Number(3), Number(4), Number(5), Number(6)}, u"12345!"},
    {"OutputStopsAt1023Units", std::u16string(1100, u'a'), {}, std::u16string(1023, u'a')},
    {"ArgumentCutAt1023Units", std::u16string(1020, u'a') + kTextMark + u"z",
     {TextArgument(u"bcdef")}, std::u16string(1020, u'a') + u"bcd"},
    {"NumberCutAt1023Units", std::u16string(1021, u'a') + kNumberMark,
     {Number(12345)}, std::u16string(1021, u'a') + u"12"},
};

class TextFormatTest : public TextTableTest {
protected:
    void SetUp() override {
        TextTableTest::SetUp();
        std::vector<std::u16string> entries;
        // Entry i is the text of case i; the tests below count on this match.
        for (const sFormatCase& c : kFormatCases) entries.push_back(c.entry);
        Write("E_TT_01.wqt", WqtFile(entries));
        ASSERT_TRUE(LoadMissionText("TT_01"));
    }
};

TEST_F(TextFormatTest, ReplacesMarksByArgumentsInOrder) {
    uint32_t index = 0;
    for (const sFormatCase& c : kFormatCases) {
        SCOPED_TRACE(c.name);
        std::vector<sTextArgument> args;
        // By reference, since the pointers taken below must lead into the case table and not into
        // a copy that ends with the pass.
        for (const sFormatArgument& argument : c.args) {
            if (argument.null) {
                args.push_back({});
            } else if (argument.number) {
                args.push_back(sTextArgument::Number(&*argument.number));
            } else {
                args.push_back(sTextArgument::Text(reinterpret_cast<const uint16_t*>(argument.text.c_str())));
            }
        }
        // The index moves on with the cases, so entry and expectation stay in step.
        const uint16_t* result = cTextTable::Format(GetMissionTextTable(), index++, args);
        EXPECT_EQ(Text(result), c.expected);
    }
}

TEST_F(TextFormatTest, AMissingEntryGivesThePreviousResult) {
    const uint16_t seven = 7;
    const std::u16string xy = u"xy";
    const uint16_t* first = cTextTable::Format(
        GetMissionTextTable(), 0,
        {sTextArgument::Number(&seven), sTextArgument::Text(reinterpret_cast<const uint16_t*>(xy.c_str()))});
    ASSERT_EQ(Text(first), u"A7Bxy");
    // One past the last entry, since the table has exactly one entry per case.
    const uint32_t pastTheEnd = std::size(kFormatCases);
    // Compares the pointers, not just the texts: the earlier result itself is handed back, and the
    // argument given is not used.
    EXPECT_EQ(cTextTable::Format(GetMissionTextTable(), pastTheEnd, {sTextArgument::Number(&seven)}), first);
    EXPECT_EQ(Text(cTextTable::Format(GetMissionTextTable(), pastTheEnd)), u"A7Bxy");
    // No table at all is treated like a missing entry.
    EXPECT_EQ(Text(cTextTable::Format(nullptr, 0)), u"A7Bxy");
}

// ---- Text codes to Unicode ------------------------------------------------------

struct sUnicodeCase {
    uint16_t unit;
    uint16_t unicode;
};

// Every range at both ends and the units around them; the Latin-1 letters
// follow the accented glyph codes in the font's order (A grave, A acute ...).
constexpr sUnicodeCase kUnicodeCases[] = {
    {'A', 'A'},        {'z', 'z'},        {0x0A, 0x0A},      {122, 122},
    {123, 0x00A1},     {124, 0x00B0},     {125, 0x00BF},     {128, 0x00C2},
    {129, 0x00C4},     {130, 0x00C6},     {139, 0x00CF},     {140, 0x00D1},
    {143, 0x00D4},     {144, 0x00D6},     {145, 0x00D9},     {148, 0x00DC},
    {149, 0x00DF},     {152, 0x00E2},     {153, 0x00E4},     {154, 0x00E6},
    {163, 0x00EF},     {164, 0x00F1},     {167, 0x00F4},     {168, 0x00F6},
    {169, 0x00F9},     {172, 0x00FC},     {173, 0x202F},     {174, 174},
    {176, 176},        {177, 0x3041},     {259, 0x3093},     {260, 0x30A1},
    {345, 0x30F6},     {346, 0x30FC},     {347, 0x3001},     {348, 0x3002},
    {349, 349},        {388, 388},        {389, 0x30FB},     {390, 390},
    {720, 720},        {721, 0x4E00},     {722, 722},        {0x415C, 0x415C},
    {0x415D, 0x5B9A},  {0x415E, 0x622E},  {0x4722, 0x61D0},  {0x4723, 0x4723},
    // The filler: U+4E01 on, in code order, skipping the pinned rows.
    {0x415F, 0x4E01},  {0x42D1, 0x4F73},  {0x4721, 0x53C3},
    {0x8020, 0x8020},  {0xFEEF, 0xFEEF},  {0xFEFE, 0xFEFE},  {0xFF00, 0xFF00},
    {0xFF10, 0xFF10},  {0xFFFF, 0xFFFF},
};

TEST(TextToUnicode, MapsEveryRangeOfTheCodeSet) {
    for (const sUnicodeCase& c : kUnicodeCases) {
        SCOPED_TRACE(c.unit);
        // Units outside the mapped ranges must come back unchanged, as 174 and 0xFFFF do.
        EXPECT_EQ(GlyphToUnicode(c.unit), c.unicode);
    }
}

TEST(TextToUnicode, ConvertsTextsWithoutTouchingTheSource) {
    // Has a plain letter, an accented glyph code, a kanji code, a unit between the ranges and a
    // printing speed code. The last two have no Unicode counterpart and pass through as they are.
    const std::array<uint16_t, 6> source = {'H', 157, 0x415D, 0x4000 | 'a', 0xFEF3, 0};
    const std::array<uint16_t, 6> before = source;

    std::array<uint16_t, 8> out;
    out.fill(0xAAAA);
    // The count of 100 is far above the text's length, so the terminator has to end the
    // conversion.
    TextToUnicode(out, source.data(), 100);
    const std::array<uint16_t, 6> whole = {'H', 0x00E9, 0x5B9A, 0x4061, 0xFEF3, 0};
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), out.begin()));
    // Nothing may be written after the terminator, which the fill value shows.
    EXPECT_EQ(out[6], 0xAAAA);
    EXPECT_EQ(source, before);

    // Cut by the count: the last converted unit becomes the terminator.
    out.fill(0xAAAA);
    // The count includes the terminator: 3 gives two converted units and a zero.
    TextToUnicode(out, source.data(), 3);
    EXPECT_EQ(out[0], 'H');
    EXPECT_EQ(out[1], 0x00E9);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 0xAAAA);

    // Cut by the destination in the same way.
    std::array<uint16_t, 2> small = {0xAAAA, 0xAAAA};
    TextToUnicode(small, source.data(), 100);
    EXPECT_EQ(small[0], 'H');
    EXPECT_EQ(small[1], 0);
}

TEST(KanjiTable, CoversItsCodesWithoutGapsInOrder) {
    const std::span<const sKanjiPair> table = KanjiTable();
    // The codes run from 0x415D to 0x4722, and 0x4723 - 0x415D is 1478.
    ASSERT_EQ(table.size(), 1478u);
    std::vector<bool> seen(0x10000, false);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].code, 0x415D + i);
        // No two codes may share a character. The vector has a place for each 16-bit value, so any
        // entry can index it.
        EXPECT_FALSE(seen[table[i].unicode]) << "U+" << std::hex << table[i].unicode;
        seen[table[i].unicode] = true;
        EXPECT_EQ(KanjiToUnicode(table[i].code), table[i].unicode);
    }
    // The codes just below and just above the table, which must give no value rather than a
    // neighbour's.
    EXPECT_EQ(KanjiToUnicode(0x415C), std::nullopt);
    EXPECT_EQ(KanjiToUnicode(0x4723), std::nullopt);
    EXPECT_EQ(KanjiToUnicode(0), std::nullopt);
}

// ---- Case conversion --------------------------------------------------------------

struct sCaseCase {
    const char* name;
    bool upper;
    // Chooses which accented letters change: the font's own codes when set, the Latin-1 ones
    // otherwise.
    bool gameCodes;
    std::vector<uint16_t> source;  // terminated
    // The most units that may be written, terminator included.
    size_t count;
    std::vector<uint16_t> expected;  // the units written
};

void PrintTo(const sCaseCase& c, std::ostream* out) { *out << c.name; }

class TextCaseTest : public ::testing::TestWithParam<sCaseCase> {};

TEST_P(TextCaseTest, ChangesOnlyItsLetters) {
    // The buffer is filled with a value that no case expects, so a unit that was not written can
    // be told from a result.
    const sCaseCase& c = GetParam();
    std::array<uint16_t, 16> out;
    out.fill(0xAAAA);
    if (c.upper) {
        WideToUpper(out, c.source.data(), c.count, c.gameCodes);
    } else {
        WideToLower(out, c.source.data(), c.count, c.gameCodes);
    }
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i], c.expected[i]) << "unit " << i;
    // The unit after the expected ones must be untouched. With a count of 0 nothing is expected,
    // so this then checks that not even a terminator was written.
    EXPECT_EQ(out[c.expected.size()], 0xAAAA);
}

// Both ends of each accented range are tried with a neighbour outside it. In the game's codes a
// capital lies 24 below its small letter, 150 to 126 and 172 to 148, while 149 and 173 stay. In
// Latin-1 the distance is 32, 224 to 192 and 252 to 220.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCaseTest,
    ::testing::Values(
        sCaseCase{"UpperGameCodes", true, true, {'a', 'z', 'A', '1', 149, 150, 172, 173, 224, 0},
                  100, {'A', 'Z', 'A', '1', 149, 126, 148, 173, 224, 0}},
        sCaseCase{"UpperLatin1", true, false, {'q', 150, 223, 224, 252, 253, 0}, 100,
                  {'Q', 150, 223, 192, 220, 253, 0}},
        sCaseCase{"LowerGameCodes", false, true, {'A', 'Z', 'a', 125, 126, 148, 149, 192, 0}, 100,
                  {'a', 'z', 'a', 125, 150, 172, 149, 192, 0}},
        sCaseCase{"LowerLatin1", false, false, {'Q', 126, 191, 192, 220, 221, 0}, 100,
                  {'q', 126, 191, 224, 252, 221, 0}},
        sCaseCase{"CutByTheCount", true, true, {'a', 'b', 'c', 'd', 0}, 3, {'A', 'B', 0}},
        sCaseCase{"CountOfTheWholeText", false, false, {'A', 'B', 0}, 3, {'a', 'b', 0}},
        sCaseCase{"CountZero", true, false, {'a', 0}, 0, {}}),
    [](const ::testing::TestParamInfo<sCaseCase>& info) { return std::string(info.param.name); });

// ---- Small text routines ---------------------------------------------------------

TEST(WideStrCopy, StopsAtTheSmallerOfLimitAndCapacity) {
    const std::u16string source = u"abcdef";
    struct sCase {
        size_t capacity;
        size_t limit;
        std::u16string expected;
    };
    // Limit and capacity both include the terminator. A capacity of 4 keeps "abc", a limit of 3
    // keeps "ab", and a capacity of 1 has room for the terminator alone.
    const sCase cases[] = {
        {4, 100, u"abc"}, {16, 3, u"ab"}, {7, 100, u"abcdef"}, {16, 100, u"abcdef"}, {1, 100, u""},
    };
    for (const sCase& c : cases) {
        // Packs both numbers into one label: capacity 16 with limit 3 reads 16003.
        SCOPED_TRACE(c.capacity * 1000 + c.limit);
        std::array<uint16_t, 16> out;
        out.fill(0xAAAA);
        const uint16_t* result =
            WideStrCopy(std::span<uint16_t>(out.data(), c.capacity), Units(source), c.limit);
        EXPECT_EQ(result, out.data());
        EXPECT_EQ(Text(result), c.expected);
        // The unit after the terminator must keep its fill, so the copy may not pad the rest.
        EXPECT_EQ(out[c.expected.size() + 1], 0xAAAA);
    }
    std::array<uint16_t, 1> untouched = {0xAAAA};
    // With no capacity or no limit there is no room for a terminator either, so nothing at all is
    // written.
    WideStrCopy(std::span<uint16_t>(untouched.data(), 0), Units(source), 100);
    WideStrCopy(untouched, Units(source), 0);
    EXPECT_EQ(untouched[0], 0xAAAA);
}

TEST(WideStrAppend, FillsUpToTheSmallerOfLimitAndCapacity) {
    struct sCase {
        size_t capacity;
        size_t limit;
        std::u16string expected;
    };
    // The limit is for the whole result, not for the part added: 4 leaves "ab", one letter more
    // and the terminator. A capacity of 2 is smaller than what is already there, so the existing
    // text is itself cut to "a".
    const sCase cases[] = {
        {16, 100, u"abXYZ"}, {5, 100, u"abXY"}, {16, 4, u"abX"}, {3, 100, u"ab"}, {2, 100, u"a"},
    };
    const std::u16string tail = u"XYZ";
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.capacity * 1000 + c.limit);
        std::array<uint16_t, 16> out;
        out.fill(0xAAAA);
        out[0] = 'a';
        out[1] = 'b';
        out[2] = 0;
        const uint16_t* result =
            WideStrAppend(std::span<uint16_t>(out.data(), c.capacity), Units(tail), c.limit);
        EXPECT_EQ(result, out.data());
        EXPECT_EQ(Text(result), c.expected);
    }
}

TEST(WideStrEqual, ComparesLengthAndUnits) {
    struct sCase {
        std::u16string a;
        std::u16string b;
        bool equal;
    };
    // The last pair differs only in the high byte, 0x415D against 0x015D, so comparing low bytes
    // would wrongly call them equal.
    const sCase cases[] = {
        {u"", u"", true},     {u"ab", u"ab", true},  {u"ab", u"a", false},
        {u"a", u"ab", false}, {u"ab", u"ac", false}, {u"", u"a", false},
        {u"\u415D", u"\u015D", false},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(WideStrEqual(Units(c.a), Units(c.b)), c.equal)
            << std::string(c.a.begin(), c.a.end()) << " / " << std::string(c.b.begin(), c.b.end());
    }
}

TEST(WideStrLength, CountsUnitsBeforeTheTerminator) {
    EXPECT_EQ(WideStrLength(Units(u"")), 0u);
    // A colour code is one unit and counts like a letter, though it shows nothing.
    EXPECT_EQ(WideStrLength(Units(u"a\uFF03b")), 3u);
    // The string holds 5 units, but the count ends at the zero inside it.
    EXPECT_EQ(WideStrLength(Units(std::u16string(u"ab\0cd", 5))), 2u);
}

TEST(NarrowFromWide, KeepsTheLowBytesOfAtMost255Units) {
    EXPECT_STREQ(NarrowFromWide(nullptr), "");
    EXPECT_STREQ(NarrowFromWide(Units(u"")), "");
    // 0x4141 becomes 0x41, 'A', and 0xFF20 becomes 0x20, a space.
    EXPECT_STREQ(NarrowFromWide(Units(u"Ab\u4141\uFF20")), "AbA ");
    const std::u16string longText(300, u'z');
    // 300 letters are cut to 255.
    EXPECT_EQ(std::string(NarrowFromWide(Units(longText))), std::string(255, 'z'));
}

struct sWideCase {
    const char* name;
    std::string text;
    std::vector<uint16_t> expected;  // without the terminator
};

void PrintTo(const sWideCase& c, std::ostream* out) { *out << c.name; }

class WideFromAsciiTest : public ::testing::TestWithParam<sWideCase> {};

TEST_P(WideFromAsciiTest, ConvertsAndTerminates) {
    const sWideCase& c = GetParam();
    std::array<uint16_t, 32> buffer;
    buffer.fill(0xAAAA);
    const size_t written = WideFromAscii(c.text, buffer);
    // The returned number leaves out the terminator, which is checked by itself below.
    ASSERT_EQ(written, c.expected.size());
    for (size_t i = 0; i < written; ++i) {
        EXPECT_EQ(buffer[i], c.expected[i]) << "unit " << i;
    }
    EXPECT_EQ(buffer[written], 0);
}

// A whole multi-byte sequence turns into a single 0xFEEF. A lead byte of 0xD8 takes two bytes and
// 0xD9 three, shown by the 'C' after each still being read. A sequence cut short by the end or by
// a zero gives one 0xFEEF and stops there, so the 'Z' after the zero is never reached. The
// literals are split before 'B' and 'C' because these are hex digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WideFromAsciiTest,
    ::testing::Values(
        sWideCase{"Plain", "FPS 30", {'F', 'P', 'S', ' ', '3', '0'}},
        sWideCase{"Empty", "", {}},
        sWideCase{"TwoByteSequence", "A\xC3\xA9" "B", {0x41, 0xFEEF, 0x42}},
        sWideCase{"ThreeByteSequence", "A\xE2\x80\x94" "B", {0x41, 0xFEEF, 0x42}},
        sWideCase{"LeadJustBelowThreeBytes", "\xD8\x80" "C", {0xFEEF, 0x43}},
        sWideCase{"LeadAtThreeBytes", "\xD9\x80\x80" "C", {0xFEEF, 0x43}},
        sWideCase{"SequenceCutByTheEnd", "A\xE2", {0x41, 0xFEEF}},
        sWideCase{"SequenceCutByATerminator", std::string("A\xE2\0Z", 4), {0x41, 0xFEEF}}),
    [](const ::testing::TestParamInfo<sWideCase>& info) { return std::string(info.param.name); });

TEST(WideFromAscii, StopsAtTheDestinationsEnd) {
    std::array<uint16_t, 4> buffer{};
    // One of the four places is kept for the terminator, so three letters fit.
    EXPECT_EQ(WideFromAscii("ABCDEFG", buffer), 3u);
    EXPECT_EQ(buffer[2], 'C');
    EXPECT_EQ(buffer[3], 0);
    // An empty destination cannot even hold the terminator; the answer is 0.
    EXPECT_EQ(WideFromAscii("ABC", std::span<uint16_t>()), 0u);
}

// ---- The sample data's writer ------------------------------------------------------

TEST(TextTableWriter, EncodesTheSourceInTheFileLayout) {
    // Entry 0 comes to 8 units, with doubled braces giving single ones and the carriage return
    // dropped. Entry 2 comes to 7, and its '#' is text because it does not start the line. Entries
    // 1 and 3 are not mentioned, so they are written with length 0.
    const std::string source =
        "# comment\n"
        "entries 4\n"
        "\n"
        "0 Hi {n}{number}{{x}}\r\n"
        "2 {red}#{text}{nbsp}{speed7}{pause5}{x415D}\n";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ConvertTextTableSource(source, bytes, &error)) << error;
    const std::vector<uint8_t> expected = {
        'D', 'S', '_', 'W', 'Q', 'T', 4, 0,
        8, 0, 'H', 0, 'i', 0, ' ', 0, 0x0A, 0, 0xFE, 0xFE, '{', 0, 'x', 0, '}', 0,
        0, 0,
        7, 0, 0x03, 0xFF, '#', 0, 0xFF, 0xFE, 0x20, 0x80, 0xF7, 0xFE, 0xFD, 0xFE, 0x5D, 0x41,
        0, 0,
    };
    EXPECT_EQ(bytes, expected);
}

TEST(TextTableWriter, RejectsMalformedSources) {
    // One mistake per source, so that a refusal can only come from that one. Speed 7 is accepted
    // above, which makes speed8 the first too large, and 70000 does not fit the 16-bit count of
    // the file.
    const char* const sources[] = {
        "0 no size first\n",
        "entries 2\n2 past the end\n",
        "entries 2\nx not an index\n",
        "entries 1\n0 {unknown}\n",
        "entries 1\n0 {speed8}\n",
        "entries 1\n0 {x12}\n",
        "entries 1\n0 lone }\n",
        "entries 1\n0 open {\n",
        "entries 1\n0 caf\xC3\xA9\n",
        "entries 70000\n",
        "# nothing\n",
    };
    for (const char* source : sources) {
        std::vector<uint8_t> bytes;
        // New for each source, so a message left by the one before cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(ConvertTextTableSource(source, bytes, &error)) << source;
        EXPECT_FALSE(error.empty()) << source;
    }
}

TEST_F(TextTableTest, TheSampleMainTableHoldsEveryMainTextId) {
    std::string source;
    std::string error;
    // The sample texts lie in a folder beside the one the build names, hence the step up.
    ASSERT_TRUE(ReadTextFile(std::filesystem::path(MVK_SAMPLE_PAK_SOURCES) / ".." / "text" /
                                 "E_MAIN.txt",
                             source, &error))
        << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ConvertTextTableSource(source, bytes, &error)) << error;
    Write("E_MAIN.wqt", bytes);
    ASSERT_TRUE(LoadMainText("E_MAIN.wqt"));
    // Ids start at 0, so a last id of 1326 needs at least 1327 entries.
    EXPECT_GE(GetMainTextTable()->mCount, GetLastMainTextId() + 1);
    // The count comes from the header alone; this shows that the last entry is really there.
    EXPECT_NE(cTextTable::GetEntry(GetMainTextTable(), GetLastMainTextId()), nullptr);
}

// The statistics table of the sample data, which the map loads as its
// further table "STATS": each language has its own, with the named places
// from entry 233 on.
TEST_F(TextTableTest, TheSampleStatsTableLoadsForTheCurrentLanguage) {
    struct sCase {
        int32_t language;
        const char* file;
    };
    const sCase cases[] = {{cGame::kLanguageEnglish, "E_STATS"}, {cGame::kLanguageFrench, "F_STATS"}};
    std::vector<std::vector<uint16_t>> titles;
    // Both files are written before either is loaded, so the load has to pick the right one by
    // language.
    for (const sCase& c : cases) {
        std::string source;
        std::string error;
        ASSERT_TRUE(ReadTextFile(std::filesystem::path(MVK_SAMPLE_PAK_SOURCES) / ".." / "text" /
                                     (std::string(c.file) + ".txt"),
                                 source, &error))
            << error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ConvertTextTableSource(source, bytes, &error)) << error;
        Write(std::string(c.file) + ".wqt", bytes);
    }
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.file);
        Game().SetLanguageId(c.language);
        ASSERT_TRUE(LoadStatsText("STATS"));
        // The same name for both languages, as the letter is added only when the file is opened.
        EXPECT_EQ(GetLoadedTextName(eTextSlot::Stats), "STATS");
        const cTextTable* table = GetStatsTextTable();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->mCount, 263u);
        const uint16_t* title = cTextTable::GetEntry(table, 0);
        ASSERT_NE(title, nullptr);
        // Copied out, because the title points into the table that is unloaded at the end of the
        // pass.
        titles.emplace_back(title, title + WideStrLength(title));
        const uint16_t* place = cTextTable::GetEntry(table, 233);
        ASSERT_NE(place, nullptr);
        // The entry must contain a line break; a search that reaches the end would mean there is
        // none.
        EXPECT_NE(std::find(place, place + WideStrLength(place), kTextLineBreak), place + WideStrLength(place));
        UnloadStatsText();
        EXPECT_EQ(GetStatsTextTable(), nullptr);
    }
    ASSERT_EQ(titles.size(), 2u);
    // Different titles show that the second load opened the other language's file.
    EXPECT_NE(titles[0], titles[1]);
}

}  // namespace
