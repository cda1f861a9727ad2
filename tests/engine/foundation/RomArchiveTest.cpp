/*
 * Tests the reader of a two-file archive: ROM.TOC, a table of hash, offset and size entries, and
 * ROM.WAD, the file bytes the entries point into. A test puts files into a temporary folder,
 * either through WriteRomArchive or as hand-made bytes, then initialises a cRomArchive and opens
 * names. An open yields a slot number that reads, waits and the close then take, or kNoSlot. Slots
 * are a small shared pool, so many tests end by counting the free ones to show that no path kept
 * one. The asynchronous tests add a resource manager thread that carries out queued reads.
 */
#include "engine/foundation/RomArchive.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/FontVariant.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "platform/base/Clock.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

// The 2D text layer's flag, as the archive asks for it.
class cFixedFontVariant final : public iFontVariant {
public:
    explicit cFixedFontVariant(bool set) : mSet(set) {}
    bool IsFontVariantSet() const override { return mSet; }

private:
    bool mSet;
};

// Name hashes from an independent reference implementation; "A" also worked
// by hand: 65 -> 66625 -> 65616, then 590544 -> 0x903F0 -> 0x820103F0.
struct sHashCase {
    const char* name;
    uint32_t hash;
};
// Upper and lower case share a hash ("A" and "a" both give 0x820103F0, worked from 65, the
// capital), while a trailing blank changes it.
constexpr sHashCase kHashCases[] = {
    {"", 0x00000000},
    {"A", 0x820103F0},
    {"a", 0x820103F0},
    {"ROM.TOC", 0x1F727FF1},
    {"zones.bin", 0xF0CFB328},
    {"ZONES.BIN", 0xF0CFB328},
    {"zones.bin ", 0x163140EE},
    {"garages.dat", 0x078EB8A0},
    {"gestures.tpl", 0x67F50B28},
    {"helis.ltr", 0x8A96E6F5},
    {"track.ltr", 0xEDBB0257},
    {"timecycle.dat", 0x6252DA25},
    {"world.bin", 0xF3487577},
    {"caf\xE9.txt", 0xEF0D9D31},  // a byte from 0x80 adds a negative value
    {"\xFF", 0xAE65A494},
};

// Both hash functions are held to the same values: if they disagreed, a table built with one could
// not be searched with the other.
TEST(ArchiveNameHash, MatchesReferenceValuesInEngineAndWriter) {
    for (const sHashCase& c : kHashCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HashArchiveName(c.name), c.hash);
        EXPECT_EQ(ArchiveNameHash(c.name), c.hash);
    }
}

// Shifting fixes the order as lowest byte first whatever the host's own order: 0x078EB8A0 becomes
// A0 B8 8E 07.
void AppendLe32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 24));
}

// An entry takes 12 bytes: hash, offset, size. Writing field by field keeps the expected bytes
// independent of how the compiler lays out sTocEntry. The entries stay in the order given, so a
// test can also build an unsorted table.
std::vector<uint8_t> TocBytes(std::initializer_list<sTocEntry> entries) {
    std::vector<uint8_t> bytes;
    for (const sTocEntry& entry : entries) {
        AppendLe32(bytes, entry.hash);
        AppendLe32(bytes, entry.offset);
        AppendLe32(bytes, entry.size);
    }
    return bytes;
}

TEST(ArchiveWriter, WritesTableSortedByHashWithFilesInTableOrder) {
    cTestFolders folders;
    // The input is not in hash order, and the three lengths differ, so the expected offsets 0, 2
    // and 7 (0, 0+2, 2+5) hold only if the writer sorted the data along with the table.
    const std::vector<sArchiveFile> files = {
        {"zones.bin", Bytes("ZZZ")},
        {"garages.dat", Bytes("GG")},
        {"helis.ltr", Bytes("HHHHH")},
    };
    std::string error;
    ASSERT_TRUE(WriteRomArchive(folders.Bundle(), files, &error)) << error;

    // garages 0x078EB8A0 < helis 0x8A96E6F5 < zones 0xF0CFB328.
    EXPECT_EQ(ReadWholeFile(folders.Bundle() / "ROM.TOC"),
              TocBytes({{0x078EB8A0, 0, 2}, {0x8A96E6F5, 2, 5}, {0xF0CFB328, 7, 3}}));
    EXPECT_EQ(ReadWholeFile(folders.Bundle() / "ROM.WAD"), Bytes("GGHHHHHZZZ"));
}

TEST(ArchiveWriter, RefusesNamesWithTheSameHash) {
    cTestFolders folders;
    // The names differ in case alone, so they hash alike. The table keeps no names, and a lookup
    // could not tell the two entries apart.
    const std::vector<sArchiveFile> files = {{"zones.bin", Bytes("a")}, {"ZONES.BIN", Bytes("b")}};
    std::string error;
    EXPECT_FALSE(WriteRomArchive(folders.Bundle(), files, &error));
    EXPECT_NE(error.find("zones.bin"), std::string::npos) << error;
    EXPECT_NE(error.find("ZONES.BIN"), std::string::npos) << error;
    // A refused archive leaves no table behind, so a reader cannot pick up a half-made one.
    EXPECT_FALSE(std::filesystem::exists(folders.Bundle() / "ROM.TOC"));
}

// An archive of its own over a temporary data folder; the resource manager
// is not started.
class RomArchiveTest : public ::testing::Test {
protected:
    // CountFreeSlots opens this empty file again and again, so it has to exist in every test of
    // the fixture.
    RomArchiveTest() { WriteLoose(kProbeName, ""); }

    // A failed ASSERT leaves this helper but not the test that called it; the test goes on without
    // its archive.
    void WriteArchive(const std::vector<sArchiveFile>& files) {
        std::string error;
        ASSERT_TRUE(WriteRomArchive(mFolders.Bundle(), files, &error)) << error;
    }
    // Bypasses the writer, which makes it possible to set up tables the writer would not produce,
    // such as truncated or unsorted ones.
    void WriteTable(const std::vector<uint8_t>& toc, const std::vector<uint8_t>& wad) {
        WriteWholeFile(mFolders.Bundle() / "ROM.TOC", toc);
        WriteWholeFile(mFolders.Bundle() / "ROM.WAD", wad);
    }
    void WriteLoose(const std::string& name, std::string_view text) {
        const std::filesystem::path path = mFolders.Bundle() / name;
        // A name may carry a folder, as "jp/gestures.tpl" does, and that folder must exist before
        // the file can be written.
        std::filesystem::create_directories(path.parent_path());
        WriteWholeFile(path, text);
    }
    // Reads the whole of an opened file; closes the slot.
    std::string ReadAll(int32_t slot) {
        // Needs a slot that has just been opened: it asks for the full size, and after an earlier
        // read that would run past the end and return 0. An empty file passes, since 0 bytes are
        // asked for and 0 come back.
        std::string text(mArchive.Slot(slot).size, '\0');
        EXPECT_EQ(mArchive.Read(slot, text.data(), static_cast<uint32_t>(text.size())),
                  text.size());
        mArchive.Close(slot);
        return text;
    }
    std::string OpenAndReadAll(std::string_view name) {
        const int32_t slot = mArchive.Open(name);
        // ASSERT cannot be used in a function that returns a value, so a failed open is recorded
        // here and the caller gets an empty string.
        EXPECT_NE(slot, cRomArchive::kNoSlot) << name;
        return slot == cRomArchive::kNoSlot ? std::string() : ReadAll(slot);
    }
    // Opens loose files until none is left; gives them back.
    int32_t CountFreeSlots() {
        // The slots are held until the loop ends; closing them one by one would hand out the same
        // slot for ever. Call it after Init, because before that OpenLoose fails and the count
        // would be 0.
        std::vector<int32_t> taken;
        for (int32_t slot; (slot = mArchive.OpenLoose(kProbeName)) != cRomArchive::kNoSlot;) {
            taken.push_back(slot);
        }
        for (int32_t slot : taken) mArchive.Close(slot);
        return static_cast<int32_t>(taken.size());
    }

    static constexpr const char* kProbeName = "probe.bin";

    // Declared before mArchive and therefore destroyed after it, so the archive closes its files
    // while the folder object still exists.
    cTestFolders mFolders;
    cRomArchive mArchive;
};

TEST_F(RomArchiveTest, HandBuiltTableFindsNamesByHashOnly) {
    // Three files back to back; the table gives them in hash order.
    WriteTable(TocBytes({{0x078EB8A0, 6, 4}, {0x8A96E6F5, 0, 6}, {0xF0CFB328, 10, 3}}),
               Bytes("helis!gar.zon"));
    mArchive.InitWithoutResourceManager();
    ASSERT_EQ(mArchive.EntryCount(), 3u);

    // Table order and data order differ here, so the offset must come from the entry: 6 with size
    // 4 gives "gar.", although this entry is the first in the table.
    EXPECT_EQ(OpenAndReadAll("garages.dat"), "gar.");
    EXPECT_EQ(OpenAndReadAll("helis.ltr"), "helis!");
    EXPECT_EQ(OpenAndReadAll("Zones.Bin"), "zon");
    EXPECT_EQ(OpenAndReadAll("ZONES.BIN"), "zon");

    // "" hashes below every entry, "timecycle.dat" and "track.ltr" between
    // two, "world.bin" above all; "zones.bin " differs by its blank.
    for (const char* missing : {"", "timecycle.dat", "track.ltr", "world.bin", "zones.bin "}) {
        EXPECT_EQ(mArchive.Open(missing), cRomArchive::kNoSlot) << missing;
    }
    // The five failed lookups above must not have used up slots.
    EXPECT_EQ(CountFreeSlots(), cRomArchive::kSlotCount);
}

TEST_F(RomArchiveTest, SlotsAreHandedOutFromSevenDownAndReusedWhenClosed) {
    WriteArchive({{"a.bin", Bytes("1")}, {"b.bin", Bytes("2")}});
    WriteLoose("game.pak", "package");
    mArchive.InitWithoutResourceManager();

    // The package keeps its slot for the whole run.
    EXPECT_EQ(mArchive.OpenLoose("game.pak"), 7);
    // The package holds slot 7, so seven more opens fill slots 6 to 0. Odd slots get "a.bin" and
    // even ones "b.bin", which shows that one archived file can be open several times at once.
    for (int32_t expected = 6; expected >= 0; --expected) {
        EXPECT_EQ(mArchive.Open(expected % 2 ? "a.bin" : "b.bin"), expected);
    }
    // The pool is now empty for archived and loose files alike, since both draw from it.
    EXPECT_EQ(mArchive.Open("a.bin"), cRomArchive::kNoSlot);
    EXPECT_EQ(mArchive.OpenLoose("game.pak"), cRomArchive::kNoSlot);

    // Slot 3 is the single free one, so the next open has to return it. ReadAll closes it again,
    // which is why the open after that gets 3 once more and the following one fails.
    EXPECT_TRUE(mArchive.Close(3));
    EXPECT_FALSE(mArchive.Slot(3).open);
    const int32_t reopened = mArchive.Open("b.bin");
    EXPECT_EQ(reopened, 3);
    EXPECT_EQ(ReadAll(reopened), "2");
    EXPECT_EQ(mArchive.Open("b.bin"), 3);
    EXPECT_EQ(mArchive.Open("b.bin"), cRomArchive::kNoSlot);
    // Slot 7 is closed here too, so that the count starts from a fully free pool.
    for (int32_t slot = 0; slot < cRomArchive::kSlotCount; ++slot) mArchive.Close(slot);
    EXPECT_EQ(CountFreeSlots(), cRomArchive::kSlotCount);
}

TEST_F(RomArchiveTest, SomeNamesAreLookedForAsLooseFilesFirst) {
    struct sCase {
        const char* name;       // asked for
        const char* looseName;  // in the data folder
        bool fontVariant;
        bool loose;  // expected to read the loose file
    };
    // In text table names everything before the extension is capitalised, the folder included:
    // "jp/e_main.wqt" is found as "JP/E_MAIN.wqt". "IPhone_Hel_12.fnt" appears twice because the
    // font variant flag decides its source. The last row has a loose file as well, yet the archive
    // wins.
    const sCase cases[] = {
        {"e_main.wqt", "E_MAIN.wqt", false, true},
        {"jp/e_main.wqt", "JP/E_MAIN.wqt", false, true},
        {"jp/gestures.tpl", "jp/gestures.tpl", false, true},
        {"fonts/JQDMVKJapanese.fnt", "fonts/JQDMVKJapanese.fnt", false, true},
        {"IPhone_Hel_20x20_lrg.fnt", "IPhone_Hel_20x20_lrg.fnt", true, true},
        {"IPhone_Hel_12.fnt", "IPhone_Hel_12.fnt", false, true},
        {"IPhone_Hel_12.fnt", "IPhone_Hel_12.fnt", true, false},
        {"zones.bin", "zones.bin", false, false},
    };
    std::vector<sArchiveFile> files;
    for (const sCase& c : cases) {
        // The writer refuses two names with one hash, so a repeated name is added once. The check
        // looks at the previous file alone, so rows with the same name must stay next to each
        // other.
        if (files.empty() || files.back().name != c.name) {
            files.push_back({c.name, Bytes("archive")});
        }
        // Every case has both a loose and an archived file with different contents, so the text
        // read back tells which one was opened.
        WriteLoose(c.looseName, "loose");
    }
    WriteArchive(files);
    mArchive.InitWithoutResourceManager();

    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cFixedFontVariant variant(c.fontVariant);
        // Declared after the variant it refers to, so the registration ends first, and both are
        // renewed for the next case.
        const cSeamRegistration<iFontVariant> registration(variant);
        EXPECT_EQ(OpenAndReadAll(c.name), c.loose ? "loose" : "archive");
    }

    // Without a loose file the archive still serves the name.
    std::filesystem::remove(mFolders.Bundle() / "E_MAIN.wqt");
    EXPECT_EQ(OpenAndReadAll("e_main.wqt"), "archive");
    EXPECT_EQ(CountFreeSlots(), cRomArchive::kSlotCount);
}

TEST_F(RomArchiveTest, OpenLooseCapitalisesTheBaseNameOfTextTablesOnly) {
    WriteLoose("E_MAIN.wqt", "text");
    WriteLoose("readme.txt", "plain");
    mArchive.InitWithoutResourceManager();

    const int32_t text = mArchive.OpenLoose("e_main.wqt");
    ASSERT_NE(text, cRomArchive::kNoSlot);
    // A loose file is not embedded in ROM.WAD, so its base is byte 0 of its own file.
    EXPECT_EQ(mArchive.Slot(text).nextFreeOrBase, 0);
    EXPECT_EQ(ReadAll(text), "text");
    // Without ROM.TOC other names open only through OpenLoose.
    EXPECT_EQ(mArchive.Open("readme.txt"), cRomArchive::kNoSlot);
    EXPECT_EQ(ReadAll(mArchive.OpenLoose("readme.txt")), "plain");
    // Names other than text tables are matched as written, so the capitals do not find
    // "readme.txt".
    EXPECT_EQ(mArchive.OpenLoose("README.TXT"), cRomArchive::kNoSlot);
    EXPECT_EQ(mArchive.OpenLoose("missing.wqt"), cRomArchive::kNoSlot);
    // A missing table is not fatal: Init leaves zero entries and loose files still open.
    EXPECT_EQ(mArchive.EntryCount(), 0u);
    EXPECT_EQ(CountFreeSlots(), cRomArchive::kSlotCount);
}

TEST_F(RomArchiveTest, ReadStopsAtTheEndOfItsFile) {
    // The second file follows directly, so a read that overran the first would bring "NEXT" into
    // the buffer.
    WriteTable(TocBytes({{0x078EB8A0, 0, 10}, {0x8A96E6F5, 10, 6}}), Bytes("0123456789NEXT!!"));
    mArchive.InitWithoutResourceManager();

    const int32_t slot = mArchive.Open("garages.dat");
    char buffer[16];
    EXPECT_EQ(mArchive.Read(slot, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(mArchive.Slot(slot).position, 4u);

    // Asking past the end delivers what is left, never the next file, and
    // reports the failure; the position still moves by the full length.
    std::memset(buffer, '.', sizeof buffer);
    // From position 4 six bytes are left of the ten, so "456789" arrives and four dots remain. The
    // result is 0 rather than 6, and the position becomes 4 + 10 = 14.
    EXPECT_EQ(mArchive.Read(slot, buffer, 10), 0u);
    EXPECT_EQ(std::string(buffer, 10), "456789....");
    EXPECT_EQ(mArchive.Slot(slot).position, 14u);
    EXPECT_EQ(mArchive.Read(slot, buffer, 1), 0u);
    EXPECT_EQ(mArchive.Slot(slot).position, 15u);
    // A read of no bytes also returns 0, so for length 0 the result does not tell success from
    // failure.
    EXPECT_EQ(mArchive.Read(slot, buffer, 0), 0u);
    mArchive.Close(slot);
}

TEST_F(RomArchiveTest, LoadFileReturnsTheWholeFileOrNull) {
    WriteArchive({{"empty.bin", {}}, {"data.bin", PatternBytes(300, 7)}});
    mArchive.InitWithoutResourceManager();

    // A start value that no file here has, so the 0 below must have been written by LoadFile.
    uint32_t size = 99;
    // The caller owns the returned array and releases it with delete[]. An empty file still gives
    // a non-null pointer, which keeps null free to mean failure.
    std::unique_ptr<uint8_t[]> empty(mArchive.LoadFile("empty.bin", &size));
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(size, 0u);

    std::unique_ptr<uint8_t[]> data(mArchive.LoadFile("DATA.BIN", &size));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(size, 300u);
    EXPECT_EQ(std::vector<uint8_t>(data.get(), data.get() + size), PatternBytes(300, 7));
    // The size pointer is optional.
    std::unique_ptr<uint8_t[]> again(mArchive.LoadFile("data.bin", nullptr));
    EXPECT_NE(again, nullptr);

    size = 99;
    EXPECT_EQ(mArchive.LoadFile("missing.bin", &size), nullptr);
    // A failed lookup leaves the caller's size as it was.
    EXPECT_EQ(size, 99u);
    EXPECT_EQ(CountFreeSlots(), cRomArchive::kSlotCount);
}

TEST_F(RomArchiveTest, LoadFileToHeapTakesTheBufferFromTheHeap) {
    WriteArchive({{"empty.bin", {}},
                  {"data.bin", PatternBytes(300, 3)},
                  {"big.bin", PatternBytes(5000, 1)}});
    mArchive.InitWithoutResourceManager();
    alignas(64) std::byte memory[2048];
    cMemoryManager heap(memory);
    // Compared again at the end, so a block lost on the way, including one for a failed load,
    // would show up.
    const int32_t freeAtStart = heap.FreeBytes();

    uint32_t size = 0;
    void* data = mArchive.LoadFileToHeap("data.bin", heap, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(heap.Contains(data));
    ASSERT_EQ(size, 300u);
    const auto* bytes = static_cast<const uint8_t*>(data);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), PatternBytes(300, 3));
    heap.Free(data);

    void* empty = mArchive.LoadFileToHeap("empty.bin", heap, &size);
    EXPECT_NE(empty, nullptr);
    EXPECT_EQ(size, 0u);
    // Even the block of an empty file comes from the heap and has to be given back.
    heap.Free(empty);

    {
        cTraceCapture trace;
        // 5000 bytes cannot fit into a heap over 2048. The failure is traced with the file's name,
        // and size is still set to 5000, so a caller must test the pointer and not the size.
        EXPECT_EQ(mArchive.LoadFileToHeap("big.bin", heap, &size), nullptr);
        EXPECT_TRUE(trace.Contains("big.bin")) << trace.Lines();
    }
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(mArchive.LoadFileToHeap("missing.bin", heap, nullptr), nullptr);
    EXPECT_EQ(heap.FreeBytes(), freeAtStart);
    EXPECT_EQ(CountFreeSlots(), cRomArchive::kSlotCount);
}

TEST_F(RomArchiveTest, TableWithAPartialEntryUsesTheWholeEntries) {
    std::vector<uint8_t> toc = TocBytes({{0x078EB8A0, 0, 3}, {0xF0CFB328, 3, 2}});
    // Makes the table 2 * 12 + 5 = 29 bytes long, which holds two whole entries; the five spare
    // bytes are ignored but reported.
    toc.insert(toc.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    WriteTable(toc, Bytes("abcde"));
    // Starts before Init, because the table is read and checked there.
    cTraceCapture trace;
    mArchive.InitWithoutResourceManager();

    EXPECT_EQ(mArchive.EntryCount(), 2u);
    EXPECT_TRUE(trace.Contains("ROM.TOC")) << trace.Lines();
    EXPECT_EQ(OpenAndReadAll("garages.dat"), "abc");
    EXPECT_EQ(OpenAndReadAll("zones.bin"), "de");
}

TEST_F(RomArchiveTest, TableOutOfHashOrderIsReported) {
    // The hashes fall from 0xF0CFB328 to 0x078EB8A0. The report is what this test fixes, not
    // whether names can still be found in such a table.
    WriteTable(TocBytes({{0xF0CFB328, 0, 1}, {0x078EB8A0, 1, 1}}), Bytes("zg"));
    cTraceCapture trace;
    mArchive.InitWithoutResourceManager();
    EXPECT_TRUE(trace.Contains("out of hash order")) << trace.Lines();
}

TEST_F(RomArchiveTest, EntryPastTheEndOfTheArchiveIsRefusedByName) {
    // The second entry claims 4 GB: nothing may be reserved for it.
    WriteTable(TocBytes({{0x078EB8A0, 2, 10}, {0xF0CFB328, 0xFFFFFFF0, 0xFFFFFFFF}}), Bytes("0123"));
    mArchive.InitWithoutResourceManager();
    // The archive is 4 bytes long. The first entry starts inside it but ends at 2 + 10 = 12, the
    // second starts far beyond it, and both must be refused.
    for (const char* name : {"garages.dat", "zones.bin"}) {
        SCOPED_TRACE(name);
        cTraceCapture trace;
        EXPECT_EQ(mArchive.Open(name), cRomArchive::kNoSlot);
        // The table holds hashes without names, so the name in the message has to be the one that
        // was asked for.
        EXPECT_TRUE(trace.Contains(name)) << trace.Lines();
        EXPECT_TRUE(trace.Contains("past the end")) << trace.Lines();
        uint32_t size = 7;
        EXPECT_EQ(mArchive.LoadFile(name, &size), nullptr);
        EXPECT_EQ(size, 7u);
    }
    EXPECT_EQ(CountFreeSlots(), cRomArchive::kSlotCount);
}

TEST_F(RomArchiveTest, MissingArchiveFailsTheOpenAndKeepsTheSlot) {
    WriteArchive({{"zones.bin", Bytes("z")}});
    // The table stays, so Init still finds its entry and the failure shows when the file is
    // opened.
    std::filesystem::remove(mFolders.Bundle() / "ROM.WAD");
    cTraceCapture trace;
    mArchive.InitWithoutResourceManager();

    EXPECT_EQ(mArchive.EntryCount(), 1u);
    EXPECT_EQ(mArchive.Open("zones.bin"), cRomArchive::kNoSlot);
    EXPECT_TRUE(trace.Contains("ROM.WAD")) << trace.Lines();
    EXPECT_EQ(CountFreeSlots(), cRomArchive::kSlotCount);
}

TEST_F(RomArchiveTest, NothingOpensBeforeInit) {
    // The file exists, so it is the absent Init that makes both opens fail.
    WriteLoose("readme.txt", "plain");
    EXPECT_EQ(mArchive.Open("readme.txt"), cRomArchive::kNoSlot);
    EXPECT_EQ(mArchive.OpenLoose("readme.txt"), cRomArchive::kNoSlot);
}

TEST_F(RomArchiveTest, DestructorClosesFilesLeftOpen) {
    WriteArchive({{"zones.bin", Bytes("z")}});
    // Held by pointer so that the test decides when the destructor runs.
    auto archive = std::make_unique<cRomArchive>();
    archive->InitWithoutResourceManager();
    EXPECT_NE(archive->Open("zones.bin"), cRomArchive::kNoSlot);
    // A loose file next to the archived one, so that both kinds are open when the archive is
    // destroyed.
    EXPECT_NE(archive->OpenLoose("ROM.TOC"), cRomArchive::kNoSlot);
    archive.reset();  // the leak checker reports handles left behind
}

TEST(RomArchiveAsync, ReadAsyncMovesThePositionAtOnceAndWaitAsyncSeesTheBytes) {
    cTestFolders folders;
    std::string error;
    const std::vector<sArchiveFile> files = {{"bank.sfx", PatternBytes(300, 9)}};
    ASSERT_TRUE(WriteRomArchive(folders.Bundle(), files, &error)) << error;
    cRomArchive& archive = RomArchive();
    archive.Init();

    const int32_t slot = archive.Open("bank.sfx");
    ASSERT_NE(slot, cRomArchive::kNoSlot);
    uint8_t head[20];
    // Moves the position to 20 first, to show that the asynchronous read starts at the current
    // position and not at the file's start.
    ASSERT_EQ(archive.Read(slot, head, 20), 20u);
    std::vector<uint8_t> buffer(100, 0);
    EXPECT_EQ(archive.ReadAsync(slot, buffer.data(), 100, false), 100u);
    // The position is 20 + 100 at once, whether or not the bytes have arrived; the buffer may be
    // read, or given up, after WaitAsync.
    EXPECT_EQ(archive.Slot(slot).position, 120u);
    EXPECT_EQ(archive.Slot(slot).lastAsyncLength, 100u);
    EXPECT_TRUE(archive.WaitAsync(slot));
    EXPECT_EQ(archive.Slot(slot).pendingRequest, nullptr);
    const std::vector<uint8_t> expected = PatternBytes(300, 9);
    EXPECT_EQ(buffer, std::vector<uint8_t>(expected.begin() + 20, expected.begin() + 120));
    // Nothing pending: returns at once.
    EXPECT_TRUE(archive.WaitAsync(slot));

    // A read that would run past the file's end is reported by the wait.
    std::vector<uint8_t> tail(200, 0);
    // The read would end at 120 + 200 = 320 in a file of 300 bytes. It is still queued and returns
    // its full length, so the return value alone does not prove success.
    EXPECT_EQ(archive.ReadAsync(slot, tail.data(), 200, true), 200u);
    EXPECT_FALSE(archive.WaitAsync(slot));
    archive.Close(slot);
}

// An archive whose asynchronous reads go through a resource manager of the
// test's own, whose thread starts when the test says.
class RomArchiveAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const std::vector<sArchiveFile> files = {{"bank.sfx", mBytes}};
        ASSERT_TRUE(WriteRomArchive(mFolders.Bundle(), files, &error)) << error;
        mArchive.InitWithoutResourceManager();
        // The earlier manager is kept so that TearDown can put it back for later tests. The test's
        // own thread is not started here, so a queued read stays pending until the test calls
        // StartThread.
        mPreviousManager = SetResourceManager(&mManager);
        mSlot = mArchive.Open("bank.sfx");
        ASSERT_NE(mSlot, cRomArchive::kNoSlot);
    }
    void TearDown() override {
        // The thread must stop before the members it uses are destroyed. TearDown also runs after
        // a failed ASSERT, when the thread may not have been started yet.
        mManager.StopThread();
        SetResourceManager(mPreviousManager);
    }

    // Returns the bytes from "from" up to but not including from + length, which must not exceed
    // the 300 bytes of mBytes.
    std::vector<uint8_t> FileBytes(uint32_t from, uint32_t length) const {
        return {mBytes.begin() + from, mBytes.begin() + from + length};
    }

    const std::vector<uint8_t> mBytes = PatternBytes(300, 9);
    cTestFolders mFolders;
    cRomArchive mArchive;
    // Holds a pointer to mArchive and is declared after it, so it is destroyed first.
    cResourceManagerThread mManager{&mArchive};
    cResourceManagerThread* mPreviousManager = nullptr;
    int32_t mSlot = cRomArchive::kNoSlot;
};

TEST_F(RomArchiveAsyncTest, AReadThatCannotBeQueuedFailsAtOnceAndAtTheWait) {
    uint8_t head[20];
    ASSERT_EQ(mArchive.Read(mSlot, head, 20), 20u);
    // Every streaming request is taken by reads the thread has not reached.
    std::vector<sStreamingRequest*> taken;
    // One buffer serves all the blocking requests, as their contents are not checked. It has to
    // outlive them, because they run once the thread starts.
    std::vector<uint8_t> sink(mBytes.size());
    while (sStreamingRequest* request = mManager.QueueRead(mSlot, sink.data(), false)) taken.push_back(request);
    ASSERT_EQ(taken.size(), cResourceManagerThread::kRequestCapacity);

    // The fill value shows later that the refused read wrote nothing.
    std::vector<uint8_t> buffer(100, 0xCD);
    {
        cTraceCapture trace;
        EXPECT_EQ(mArchive.ReadAsync(mSlot, buffer.data(), 100, false), 0u);
        EXPECT_TRUE(trace.Contains("cannot be queued")) << trace.Lines();
    }
    // Nothing was queued: the position has not moved, and the wait says so.
    EXPECT_EQ(mArchive.Slot(mSlot).position, 20u);
    EXPECT_FALSE(mArchive.WaitAsync(mSlot));
    EXPECT_EQ(buffer, std::vector<uint8_t>(100, 0xCD));
    EXPECT_TRUE(mArchive.WaitAsync(mSlot));  // the failure is reported once

    // With the requests done and free again, the same read goes through.
    mManager.StartThread();
    // Waits for the blocking reads one after another; until they are done there is no request for
    // the next ReadAsync.
    for (sStreamingRequest* request : taken) {
        while (!mManager.IsReadDone(request)) SleepMicroseconds(30);
    }
    EXPECT_EQ(mArchive.ReadAsync(mSlot, buffer.data(), 100, false), 100u);
    EXPECT_TRUE(mArchive.WaitAsync(mSlot));
    // The bytes start at 20, so neither the refused read nor the reads queued directly with the
    // manager moved the slot's position.
    EXPECT_EQ(buffer, FileBytes(20, 100));
    mArchive.Close(mSlot);
}

TEST_F(RomArchiveAsyncTest, CloseWaitsForThePendingRead) {
    std::vector<uint8_t> buffer(100, 0);
    // Queued before the thread runs: the read is still pending at the close.
    ASSERT_EQ(mArchive.ReadAsync(mSlot, buffer.data(), 100, false), 100u);
    // Must come before the close, which would otherwise wait for a read that no thread carries
    // out.
    mManager.StartThread();
    EXPECT_TRUE(mArchive.Close(mSlot));
    EXPECT_EQ(mManager.RequestsInUse(), 0u);
    // There is no WaitAsync here, so a full buffer shows that Close itself waited. Returning
    // earlier would let the thread write into memory the caller may already have released.
    EXPECT_EQ(buffer, FileBytes(0, 100));
    EXPECT_EQ(mArchive.Slot(mSlot).pendingRequest, nullptr);
    EXPECT_FALSE(mArchive.Slot(mSlot).open);
}

}  // namespace
