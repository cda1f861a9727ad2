/*
 * Exercises the record files behind the event log by comparing their exact bytes with files built
 * by hand. A store opened on a folder adopts the files there, appends records under growing ids,
 * and walks them with a callback that decides whether a record is kept or deleted. A file starts
 * with a four-byte header; a record is a big-endian four-byte length, an eight-byte id and the
 * data, and an id of 0 marks a deleted one. The order on disk matters, since a walk finds a record
 * by stepping over those before it.
 */
#include "services/gameservices/BVLogFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "tests/services/ServicesTestHost.h"
#include "tests/services/gameservices/RecordFileBytes.h"

namespace {

namespace fs = std::filesystem;
using gameservices_test::cRecordFileBytes;
using gameservices_test::ReadFileBytes;
using Result = BVLogFiles::processResult;

// Holds its own copy of the data, so it does not depend on the view passed to the callback.
struct sVisit {
    uint64_t id;
    std::string data;
    bool operator==(const sVisit&) const = default;
};

// Test failures print the size in place of the data, which can be 100000 bytes long.
std::ostream& operator<<(std::ostream& out, const sVisit& visit) {
    return out << "{" << visit.id << ", " << visit.data.size() << " bytes}";
}

class BVLogFilesTest : public testing::Test {
protected:
    // Ids come from this clock in milliseconds, so the first record of a test gets 1700000000500.
    BVLogFilesTest() { host.wallClock.Set(1'700'000'000.5); }

    std::unique_ptr<BVLogFiles> Open() { return BVLogFiles::create(folder.Path()); }

    // Every record the walk shows, kept unless deleteIds names it; the live
    // count the walk gives goes to live.
    std::vector<sVisit> Walk(BVLogFiles& files, const std::vector<uint64_t>& deleteIds = {}) {
        std::vector<sVisit> visits;
        live = files.forEach([&](uint64_t id, std::string_view data) {
            visits.push_back({id, std::string(data)});
            // With no ids given nothing matches, so a plain walk changes no record.
            return std::find(deleteIds.begin(), deleteIds.end(), id) != deleteIds.end() ? Result::deleteRecord
                                                                                         : Result::keepRecord;
        });
        return visits;
    }

    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder.Path())) files.push_back(entry.path());
        // Directory iteration has no fixed order; sorting makes the comparisons repeatable.
        std::sort(files.begin(), files.end());
        return files;
    }

    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        // Gathers all errors since the log was last cleared, not just those of the latest call.
        for (const auto& entry : host.systemLog.Entries()) {
            if (entry.type == eSystemLogType::Error) lines.push_back(entry.argument);
        }
        return lines;
    }

    cServicesTestHost host;
    cTemporaryFolder folder;
    size_t live = 0;
};

TEST_F(BVLogFilesTest, AppendsWriteTheLayoutWithIdsThatOnlyGrow) {
    const std::unique_ptr<BVLogFiles> files = Open();
    const uint64_t now = 1'700'000'000'500;
    // An id is the current millisecond or the last id plus one, whichever is larger. That keeps
    // ids unique within a millisecond and rising when the clock is set back; at 1700000001.0 the
    // clock is ahead again and gives now + 500.
    EXPECT_EQ(files->append("first"), now);
    EXPECT_EQ(files->append("second"), now + 1) << "the same millisecond";
    host.wallClock.Set(1'600'000'000.0);
    EXPECT_EQ(files->append("third"), now + 2) << "after the clock went back";
    host.wallClock.Set(1'700'000'001.0);
    EXPECT_EQ(files->append(""), now + 500);

    const std::vector<fs::path> made = Files();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].filename().string().size(), 36u) << "named by a UUID";
    EXPECT_EQ(ReadFileBytes(made[0]), cRecordFileBytes()
                                          .Record(now, "first")
                                          .Record(now + 1, "second")
                                          .Record(now + 2, "third")
                                          .Record(now + 500, "")
                                          .Text());
}

TEST_F(BVLogFilesTest, AWalkStepsOverDeletedRecordsAndStopsAtASuspiciousLength) {
    // The largest length allowed, which must still be read; one byte more makes the walk stop.
    // Beyond a length that cannot be right there is no known start for the next record, so the
    // intact record 8 is not reached.
    const std::string longest(BVLogFiles::kMaxDataLength, 'x');
    cRecordFileBytes()
        .Record(5, longest)
        .Deleted(7)
        .Record(6, "six")
        .Raw(BVLogFiles::kMaxDataLength + 1, 7, std::string(BVLogFiles::kMaxDataLength + 1, 'y'))
        .Record(8, "never read")
        .WriteTo(folder.Path() / "A");
    const std::unique_ptr<BVLogFiles> files = Open();
    EXPECT_EQ(Walk(*files), (std::vector<sVisit>{{5, longest}, {6, "six"}}));
    // Counts neither the deleted stretch nor the records behind the stop.
    EXPECT_EQ(live, 2u);
    EXPECT_EQ(ErrorLines(),
              std::vector<std::string>{"ZentrikMobile:ERROR BVEventLog.logfile: Suspicious data length: 100001 - skipping"});
    EXPECT_EQ(host.crashReporter.CapturedErrors().size(), 1u);
}

TEST_F(BVLogFilesTest, RecordsCutShortEndTheWalkWithTheirLine) {
    struct sCase {
        cRecordFileBytes bytes;
        const char* line;
    };
    // The first file ends three bytes into the id of a record that announces five bytes of data.
    // Its length of 7 is passed explicitly because the text contains zero bytes. The second
    // announces ten bytes of data and has three.
    const sCase cases[] = {
        {cRecordFileBytes().Record(1, "one").Bytes(std::string("\0\0\0\x05\0\0\0", 7)),
         "Unable to read id from file"},
        {cRecordFileBytes().Record(1, "one").Raw(10, 2, "abc"), "Failed to read data - got 3, expecting 10 - skipping"},
    };
    for (const sCase& testCase : cases) {
        // Without clearing, the second case would also count the first one's error.
        host.systemLog.Clear();
        testCase.bytes.WriteTo(folder.Path() / "A");
        const std::unique_ptr<BVLogFiles> files = Open();
        EXPECT_EQ(Walk(*files), (std::vector<sVisit>{{1, "one"}}));
        ASSERT_EQ(ErrorLines().size(), 1u);
        EXPECT_EQ(ErrorLines()[0], std::string("ZentrikMobile:ERROR BVEventLog.logfile: ") + testCase.line);
    }
}

TEST_F(BVLogFilesTest, DeletionZeroesInPlaceAndAnEmptiedFileGoes) {
    const cRecordFileBytes bytes = cRecordFileBytes().Record(1, "one").Record(2, "two").Record(3, "three");
    bytes.WriteTo(folder.Path() / "A");
    cRecordFileBytes().Record(4, "four").WriteTo(folder.Path() / "B");
    cRecordFileBytes().WriteTo(folder.Path() / "C");  // a header and nothing else
    const std::unique_ptr<BVLogFiles> files = Open();

    // A record shows up in the walk that deletes it, hence four visits, while the live count
    // already leaves out both deleted ones.
    EXPECT_EQ(Walk(*files, {2, 4}).size(), 4u);
    EXPECT_EQ(live, 2u);
    // The deleted record keeps its length of 3, the size of "two", so a later walk can still step
    // over it to "three".
    EXPECT_EQ(ReadFileBytes(folder.Path() / "A"),
              cRecordFileBytes().Record(1, "one").Deleted(3).Record(3, "three").Text());
    EXPECT_EQ(Files(), std::vector<fs::path>{folder.Path() / "A"}) << "files without live records are removed";
    EXPECT_EQ(Walk(*files), (std::vector<sVisit>{{1, "one"}, {3, "three"}}));

    // With every record deleted, the next record starts a new file.
    Walk(*files, {1, 3});
    EXPECT_EQ(live, 0u);
    EXPECT_TRUE(Files().empty());
    // The store stays usable after its last file is removed.
    const uint64_t id = files->append("again");
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(ReadFileBytes(Files()[0]), cRecordFileBytes().Record(id, "again").Text());
}

TEST_F(BVLogFilesTest, AForeignFileIsAdoptedWalkedAndRemoved) {
    // Adoption does not look at the name or the header. The first four bytes, "hell", are skipped
    // as the header, and the next four, 6F 2C 20 74 in hex, make the length 1865162868. No live
    // record is found, so the file is removed.
    folder.Write("notes.txt", "hello, this is not a record file");
    const std::unique_ptr<BVLogFiles> files = Open();
    EXPECT_TRUE(Walk(*files).empty());
    // "o, t" read as a length.
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{
                                "ZentrikMobile:ERROR BVEventLog.logfile: Suspicious data length: 1865162868 - skipping"});
    EXPECT_TRUE(Files().empty());
}

TEST_F(BVLogFilesTest, AdoptionStopsAtTheFirstEntryThatCannotBeOpened) {
    cRecordFileBytes().Record(1, "one").WriteTo(folder.Path() / "A");
    // A directory cannot be opened as a record file. Files are taken in name order, so A is
    // adopted, B ends the adoption and C is left as it was, although id 3 is on the deletion list.
    fs::create_directory(folder.Path() / "B");
    const cRecordFileBytes third = cRecordFileBytes().Record(3, "three");
    third.WriteTo(folder.Path() / "C");
    const std::unique_ptr<BVLogFiles> files = Open();
    EXPECT_EQ(Walk(*files, {1, 3}), (std::vector<sVisit>{{1, "one"}}));
    EXPECT_EQ(ReadFileBytes(folder.Path() / "C"), third.Text()) << "neither read nor deleted";
}

TEST_F(BVLogFilesTest, AFileFoundDamagedTakesNoNewRecords) {
    // Each ends in a way no walk gets past: a piece of a length, a record cut
    // short, a length too long.
    const cRecordFileBytes damaged[] = {
        cRecordFileBytes().Record(1, "one").Bytes(std::string("\0\0", 2)),
        cRecordFileBytes().Record(1, "one").Raw(50, 2, "torn"),
        cRecordFileBytes().Record(1, "one").Raw(BVLogFiles::kMaxDataLength + 1, 2, ""),
        cRecordFileBytes().Record(1, "one").Raw(4, 0, ""),  // a deleted record running past the end
    };
    // A record put behind such an end would be lost to the walk, so the append has to leave A
    // alone and start a second file.
    for (const cRecordFileBytes& bytes : damaged) {
        // Clears away A and the file that the previous round's append made, so the count of two
        // holds in each round.
        for (const fs::path& file : Files()) fs::remove(file);
        bytes.WriteTo(folder.Path() / "A");
        const std::unique_ptr<BVLogFiles> files = Open();
        const uint64_t id = files->append("after");
        EXPECT_EQ(ReadFileBytes(folder.Path() / "A"), bytes.Text()) << "untouched";
        EXPECT_EQ(Files().size(), 2u);
        EXPECT_EQ(Walk(*files), (std::vector<sVisit>{{1, "one"}, {id, "after"}}));
    }
}

TEST_F(BVLogFilesTest, ARecordGoesToTheLastFileBelowTheLimit) {
    const std::string big(BVLogFiles::kMaxDataLength, 'b');
    cRecordFileBytes full;
    // Eleven records hold 1100000 bytes of data, more than the 1048576 of 1 MiB; ten would stay
    // below it.
    for (uint64_t id = 1; id <= 11; ++id) full.Record(id, big);  // past 1 MiB
    full.WriteTo(folder.Path() / "A");
    cRecordFileBytes().Record(20, "small").WriteTo(folder.Path() / "B");
    full.WriteTo(folder.Path() / "C");
    const std::unique_ptr<BVLogFiles> files = Open();
    // C is last but full, so the search goes back to B instead of starting a fourth file.
    const uint64_t id = files->append("new");
    EXPECT_EQ(ReadFileBytes(folder.Path() / "B"), cRecordFileBytes().Record(20, "small").Record(id, "new").Text());
    EXPECT_EQ(Files().size(), 3u);
}

TEST_F(BVLogFilesTest, ARecordTheWalkWouldTakeForDamageIsNotStored) {
    const std::unique_ptr<BVLogFiles> files = Open();
    // 0 reports a refusal. It cannot be mistaken for a record's id, since 0 marks deleted records
    // in the file.
    EXPECT_EQ(files->append(std::string(BVLogFiles::kMaxDataLength + 1, 'x')), 0u);
    EXPECT_EQ(ErrorLines().size(), 1u);
    const std::string longest(BVLogFiles::kMaxDataLength, 'x');
    const uint64_t id = files->append(longest);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(Walk(*files), (std::vector<sVisit>{{id, longest}}));
}

TEST_F(BVLogFilesTest, AShortWriteIsCutBackToTheOldEnd) {
    const std::unique_ptr<BVLogFiles> files = Open();
    const uint64_t first = files->append("first");
    const fs::path file = Files().at(0);
    const std::string before = ReadFileBytes(file);

    // The file may grow by 20 bytes only: the record's head fits, its data
    // does not.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    // The limit applies to the size of the whole file, so the 20 bytes are added to what is there.
    // The head takes 12 of them and leaves 8 for 100 bytes of data.
    limit.rlim_cur = before.size() + 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const uint64_t refused = files->append(std::string(100, 'z'));
    // The limit holds for the whole process, so it is lifted before anything else is written.
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_EQ(refused, 0u);
    // The partial record must be gone: left in place, it would stop the walk before "next".
    EXPECT_EQ(ReadFileBytes(file), before);
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_TRUE(ErrorLines()[0].starts_with("ZentrikMobile:ERROR BVEventLog.logfile: Unable to write record - "));
    const uint64_t next = files->append("next");
    EXPECT_EQ(Walk(*files), (std::vector<sVisit>{{first, "first"}, {next, "next"}}));
}

TEST_F(BVLogFilesTest, TheDefaultFolderAndItsFilesAreTheUsersAlone) {
    const fs::path dataHome = folder.Path() / "data";
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::optional<std::string> kept = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    const std::unique_ptr<BVLogFiles> files = BVLogFiles::create(std::nullopt);
    // The variable matters just while create runs, so it is put back before any assertion can end
    // the test.
    if (kept) {
        setenv("XDG_DATA_HOME", kept->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }

    const fs::path dir = dataHome / "BrevloSDKv3";
    EXPECT_EQ(files->dir(), dir);
    struct stat status {};
    ASSERT_EQ(stat(dir.c_str(), &status), 0);
    // The mask removes the file type and leaves the permission bits: full access for the owner and
    // none for others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    files->append("record");
    // The append has to come first, as it makes the one file that the iterator finds here.
    const fs::path file = fs::directory_iterator(dir)->path();
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A relative data path is passed over for the home folder, just as a missing one is. With an
    // absolute path the home folder is not needed and may be null.
    EXPECT_EQ(BVLogFiles::DefaultFolder("relative", "/home/p"), fs::path("/home/p/.local/share/BrevloSDKv3"));
    EXPECT_EQ(BVLogFiles::DefaultFolder(nullptr, "/home/p"), fs::path("/home/p/.local/share/BrevloSDKv3"));
    EXPECT_EQ(BVLogFiles::DefaultFolder("/x", nullptr), fs::path("/x/BrevloSDKv3"));
}

}  // namespace
