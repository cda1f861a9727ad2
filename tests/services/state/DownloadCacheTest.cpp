// The download cache: files offered from disk, transfers at most eight at a
// time in request order, what an answer must be to become a file, trims, and
// the cache folder.

#include "services/state/DownloadCache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/services/state/ImageServicesFixture.h"

namespace {

namespace fs = std::filesystem;
using image_test::cImageServicesTest;

// A 64-bit constant, so that sizes such as 250 * kMiB are computed and compared in 64 bits.
constexpr uint64_t kMiB = 1'048'576;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// a following SetModified. A later flush would overwrite the time set there.
void WriteText(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

void SetModified(const fs::path& path, double seconds) {
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time in whole seconds, any fraction being cut off.
    timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

double Modified(const fs::path& path) {
    struct stat status{};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) * 1e-9;
}

// What completions were offered, in order: a file's text, or none. Called
// on the download queue; read after the queue has run.
class cOffers {
public:
    // The returned completion keeps a pointer to this object, so the object must outlive the
    // transfers it was given to; tests drain the queue before it goes out of scope. The file is
    // read during the call, since it may be gone by the time the test looks: a rejected file is
    // removed right after.
    DownloadCache::Completion Answering(bool accept) {
        return [this, accept](const std::optional<fs::path>& file) {
            std::lock_guard lock(mMutex);
            mOffered.push_back(file ? std::optional(ReadText(*file)) : std::nullopt);
            return accept;
        };
    }
    // Returns a copy made under the lock, so a test can poll it while completions are still being
    // added on the queue.
    std::vector<std::optional<std::string>> Offered() const {
        std::lock_guard lock(mMutex);
        return mOffered;
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::optional<std::string>> mOffered;
};

class DownloadCacheTest : public cImageServicesTest {
protected:
    // The lambda captures by reference and moves the completion out, so it relies on OnQueue
    // having run it before this function returns.
    void Fetch(const std::string& key, const std::string& remote, DownloadCache::Completion completion) {
        OnQueue([&] { DownloadCache::Fetch(key, "", std::move(completion), true, remote); });
    }
    // The counter is read on the download queue, where it changes, so the result is not caught
    // halfway through an update.
    int64_t Active() {
        int64_t active = 0;
        OnQueue([&] { active = DownloadCache::ActiveDownloads; });
        return active;
    }
    size_t PendingCount() {
        size_t pending = 0;
        OnQueue([&] { pending = DownloadCache::Pending.size(); });
        return pending;
    }
    // Requests reach the server some time after a transfer starts, so tests wait for them here
    // rather than checking at once. "At least" keeps the wait from missing its moment if more
    // arrive between two looks.
    bool WaitForRequests(std::string_view path, size_t count) {
        return RunUntil([&] { return server.RequestsTo(path).size() >= count; });
    }
    // The files of the cache folder, by name.
    std::set<std::string> CachedNames() {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(DownloadCache::Directory())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(DownloadCacheTest, AnAcceptedFileOnDiskCausesNoTransferAndIsMarkedUsedNow) {
    const std::string key = Url("/pictures/a.png");
    const fs::path local = DownloadCache::LocalURL(key, "");
    WriteText(local, "kept");
    SetModified(local, 1'000'000.0);
    // The file's time is far in the past and the host's clock is set to a known value, so the
    // check below shows that the mark comes from that clock.
    host.wallClock.Set(1'700'000'123.0);

    cOffers offers;
    Fetch(key, key, offers.Answering(true));
    EXPECT_EQ(offers.Offered(), (std::vector<std::optional<std::string>>{"kept"}));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_DOUBLE_EQ(Modified(local), 1'700'000'123.0);

    // Rejected, it is removed and transferred anew; here the server has no
    // such file, so nothing is left and the completion is offered nothing.
    cOffers rejecting;
    // Two offers come from one fetch: first the file on disk, which is refused and removed, then
    // the outcome of the transfer, here a failure.
    Fetch(key, key, rejecting.Answering(false));
    Drain();
    EXPECT_EQ(rejecting.Offered(), (std::vector<std::optional<std::string>>{"kept", std::nullopt}));
    EXPECT_EQ(server.RequestsTo("/pictures/a.png").size(), 1u);
    EXPECT_FALSE(fs::exists(local));
}

TEST_F(DownloadCacheTest, NineNewKeysStartEightTransfersAndTheNinthWhenTheFirstCompletes) {
    cOffers offers;
    for (int i = 0; i < 9; ++i) {
        const std::string path = "/f" + std::to_string(i);
        // Held answers keep the first eight transfers from finishing, so their slots stay taken
        // until the test opens a gate.
        server.Route(path, gates.Held(path, {.body = "file " + std::to_string(i)}));
        Fetch(Url(path), Url(path), offers.Answering(true));
    }
    EXPECT_EQ(Active(), 8);
    EXPECT_EQ(PendingCount(), 1u);
    // The eight transfers are counted at once but their requests arrive later, hence the wait
    // before checking that /f8 has not been asked for.
    ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == 8; }));
    EXPECT_TRUE(server.RequestsTo("/f8").empty());

    gates.Open("/f0");
    ASSERT_TRUE(WaitForRequests("/f8", 1));
    EXPECT_EQ(offers.Offered(), (std::vector<std::optional<std::string>>{"file 0"}));
    // The text matches both "downloading" and "downloaded" lines. Entries 0 to 7 are the eight
    // starts, entry 8 is the end of /f0 and entry 9 the start of /f8.
    const std::vector<std::string> lines = LogLines("DownloadCache: download");
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[7], "ZentrikMobile:DEBUG DownloadCache: downloading(8) : " + Url("/f7"));
    // Its whole answer saved to a part file in the folder, then given the
    // key's name.
    const std::string finished = "ZentrikMobile:DEBUG DownloadCache: downloaded(8) " + Url("/f0") + ", saved: " +
                                 (DownloadCache::Directory() / ".download-").string();
    EXPECT_TRUE(lines[8].starts_with(finished)) << lines[8];
    EXPECT_TRUE(lines[8].ends_with(", error:")) << lines[8];
    // Both lines show 8 because the end is logged before its slot is given back: the count goes
    // from 8 to 7, and starting /f8 brings it to 8 again.
    EXPECT_EQ(lines[9], "ZentrikMobile:DEBUG DownloadCache: downloading(8) : " + Url("/f8"));

    gates.OpenAll();
    Drain();
    EXPECT_EQ(offers.Offered().size(), 9u);
    EXPECT_EQ(ReadText(DownloadCache::LocalURL(Url("/f8"), "")), "file 8");
}

TEST_F(DownloadCacheTest, TwoRequestsForOneKeyBothTransferAndTheFirstFileStays) {
    // The first request to arrive is answered at once, the second later.
    std::atomic<int> arrived = 0;
    // The counter is atomic because requests may be handled on different threads. Whichever comes
    // first gets "first"; for the other, a held answer is made and called on the spot, so it waits
    // for its gate.
    server.Route("/same", [&](const sRecordedRequest& request) {
        return ++arrived == 1 ? sTestAnswer{.body = "first"} : gates.Held("second", {.body = "second"})(request);
    });
    cOffers offers;
    Fetch(Url("/same"), Url("/same"), offers.Answering(true));
    Fetch(Url("/same"), Url("/same"), offers.Answering(true));
    // With slots free, a fetch starts at once without regard to a running transfer for the same
    // key. Sharing happens only through the file on disk, as the next test shows.
    EXPECT_EQ(Active(), 2);
    ASSERT_TRUE(WaitForRequests("/same", 2));
    ASSERT_TRUE(RunUntil([&] { return offers.Offered().size() == 1; }));
    gates.Open("second");
    Drain();
    // The later transfer finds a file already in place, so its completion is offered that one and
    // its own "second" is dropped.
    EXPECT_EQ(offers.Offered(), (std::vector<std::optional<std::string>>{"first", "first"}));
    EXPECT_EQ(ReadText(DownloadCache::LocalURL(Url("/same"), "")), "first");
    EXPECT_EQ(CachedNames().size(), 1u) << "the second answer's file went away";
}

TEST_F(DownloadCacheTest, TwoRequestsForOneKeyWhileSevenRunShareOneTransfer) {
    cOffers offers;
    for (int i = 0; i < 7; ++i) {
        const std::string path = "/other" + std::to_string(i);
        server.Route(path, gates.Held(path, {.body = "other"}));
        Fetch(Url(path), Url(path), offers.Answering(true));
    }
    // Seven slots are taken, so the first fetch of /same gets the eighth and the second has to
    // wait in Pending.
    server.Route("/same", gates.Held("/same", {.body = "same"}));
    cOffers sameOffers;
    Fetch(Url("/same"), Url("/same"), sameOffers.Answering(true));
    Fetch(Url("/same"), Url("/same"), sameOffers.Answering(true));
    EXPECT_EQ(Active(), 8);
    EXPECT_EQ(PendingCount(), 1u);

    gates.Open("/same");
    ASSERT_TRUE(RunUntil([&] { return sameOffers.Offered().size() == 2; }));
    EXPECT_EQ(sameOffers.Offered(), (std::vector<std::optional<std::string>>{"same", "same"}));
    // When the waiting fetch gets its turn, the file is already on disk and is accepted, so it
    // needs no request. That leaves the seven held transfers running and nothing pending.
    EXPECT_EQ(server.RequestsTo("/same").size(), 1u);
    EXPECT_EQ(Active(), 7);
    EXPECT_EQ(PendingCount(), 0u);
    gates.OpenAll();
    Drain();  // while the completions' offers live
}

TEST_F(DownloadCacheTest, OnlyAWholeSuccessfulAnswerBecomesTheFile) {
    struct sCase {
        const char* path;
        sTestAnswer answer;
        const char* error;  // as the log line ends
    };
    // One case for each way an answer can fall short: an error status, a redirect, a body one byte
    // over the limit, and a connection dropped before the answer is complete.
    const sCase cases[] = {
        {"/missing", {.status = 404, .body = "not here"}, "error:HTTP status 404"},
        {"/broken", {.status = 500, .body = "oops"}, "error:HTTP status 500"},
        {"/moved", {.status = 302, .body = "", .headers = {{"Location", "/elsewhere"}}},
         "error:HTTP status 302: redirects are not followed"},
        {"/huge", {.body = std::string(DownloadCache::kMaxFileBytes + 1, 'h')}, "error:response-too-large: "},
        {"/cut", {.body = std::string(4096, 'c'), .dropConnection = true}, "error:connection-lost: "},
    };
    // The redirect's target has a good answer, so following it would succeed and be noticed, both
    // in the file and in the server's requests.
    server.Answer("/elsewhere", {.body = "followed"});
    for (const sCase& c : cases) {
        server.Answer(c.path, c.answer);
        cOffers offers;
        Fetch(Url(c.path), Url(c.path), offers.Answering(true));
        Drain();
        EXPECT_EQ(offers.Offered(), (std::vector<std::optional<std::string>>{std::nullopt})) << c.path;
        EXPECT_FALSE(fs::exists(DownloadCache::LocalURL(Url(c.path), ""))) << c.path;
        // The filter itself demands an empty "saved:" part, so a line that names a saved file
        // would not be found. The count is 1 because each case is drained before the next starts.
        const std::vector<std::string> lines = LogLines("downloaded(1) " + Url(c.path) + ", saved: , error:");
        ASSERT_EQ(lines.size(), 1u) << c.path;
        EXPECT_NE(lines[0].find(c.error), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(server.RequestsTo("/elsewhere").empty());
    EXPECT_TRUE(CachedNames().empty()) << "no part file is left behind";
}

TEST_F(DownloadCacheTest, AnAddressThatIsNoUrlEndsWithoutATransfer) {
    cOffers offers;
    Fetch("key", "not a url", offers.Answering(true));
    // No drain is needed first: the completion has already been called within the fetch, and no
    // slot was taken.
    EXPECT_EQ(offers.Offered(), (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_EQ(Active(), 0);
    EXPECT_TRUE(LogLines("downloading(").empty());
}

TEST_F(DownloadCacheTest, ATrimKeepsTheNewestFilesUpToTheFirstPast200MiB) {
    const fs::path folder = DownloadCache::Directory();
    struct sFile {
        const char* name;
        uint64_t size;
        double modified;
    };
    // Newest first: the total before the third file is 190 MiB, before the
    // fourth 220 MiB.
    const sFile files[] = {{"a", 150 * kMiB, 4000.0}, {"b", 40 * kMiB, 3000.0}, {"c", 30 * kMiB, 2000.0},
                           {"d", 20 * kMiB, 1000.0}};
    for (const sFile& file : files) {
        WriteText(folder / file.name, "");
        fs::resize_file(folder / file.name, file.size);  // sparse
        SetModified(folder / file.name, file.modified);
    }
    OnQueue([] { DownloadCache::Trim(); });
    // A file is kept while the total before it is not over 200 MiB, so c is kept at 190 and takes
    // the total to 220; d then goes. The folder can therefore stay above the limit by part of one
    // file.
    EXPECT_EQ(CachedNames(), (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(LogLines("DownloadCache: cleanup took: ").size(), 1u);
}

// The part file of a transfer under way is no cached file: a trim while it
// arrives leaves it, however old it looks, and the answer still becomes the
// file. A part file an ended run left behind is trimmed as any file.
TEST_F(DownloadCacheTest, ATrimLeavesThePartFileOfATransferUnderWay) {
    const fs::path folder = DownloadCache::Directory();
    WriteText(folder / "kept", "");
    // At 250 MiB this file alone passes the limit, so whatever is older is due for removal and
    // only the protection of a running transfer can save it.
    fs::resize_file(folder / "kept", 250 * kMiB);  // sparse, and the newest
    SetModified(folder / "kept", 4000.0);
    WriteText(folder / ".download-leftover", "");
    SetModified(folder / ".download-leftover", 1.0);

    // The delay leaves time to find the part file and trim while the transfer is still waiting for
    // its answer.
    server.Answer("/slow", {.body = "arrived", .delaySeconds = 1.0});
    cOffers offers;
    Fetch(Url("/slow"), Url("/slow"), offers.Answering(true));
    fs::path part;
    ASSERT_TRUE(RunUntil([&] {
        for (const std::string& name : CachedNames()) {
            if (name.starts_with(".download-") && name != ".download-leftover") part = folder / name;
        }
        return !part.empty();
    }));
    // Puts the part file far behind "kept" in age, next to the leftover, so the two differ only in
    // whether a transfer still owns them.
    SetModified(part, 2.0);
    OnQueue([] { DownloadCache::Trim(); });
    EXPECT_TRUE(fs::exists(part)) << "the transfer's own file stays";
    EXPECT_FALSE(fs::exists(folder / ".download-leftover")) << "an ended run's part file goes";
    Drain();
    EXPECT_EQ(offers.Offered(), (std::vector<std::optional<std::string>>{"arrived"}));
}

TEST_F(DownloadCacheTest, ATrimCountsAnUnreadableSizeAs10MiBAndAMissingTimeAsNow) {
    const auto names = [](const std::vector<fs::path>& paths) {
        std::vector<std::string> result;
        for (const fs::path& path : paths) result.push_back(path.string());
        return result;
    };
    // 190 MiB, then the unknown size: 200 MiB kept so far, so the next file
    // still stays and the one after it goes.
    EXPECT_EQ(names(DownloadCache::FilesToTrim({{"new", 190 * kMiB, 40.0},
                                                {"unknown", std::nullopt, 30.0},
                                                {"next", kMiB / 2, 20.0},
                                                {"last", kMiB / 2, 10.0}},
                                               100.0)),
              (std::vector<std::string>{"last"}));
    // A file without a time counts as the newest.
    EXPECT_EQ(names(DownloadCache::FilesToTrim({{"old", 150 * kMiB, 10.0},
                                                {"timeless", 60 * kMiB, std::nullopt},
                                                {"older", kMiB, 5.0}},
                                               100.0)),
              (std::vector<std::string>{"older"}));
}

TEST_F(DownloadCacheTest, AFinishedTransferTrimsAtMostOnceAMinute) {
    for (int i = 0; i < 3; ++i) server.Answer("/t" + std::to_string(i), {.body = "t"});
    cOffers offers;
    const auto transfer = [&](int i) {
        Fetch(Url("/t" + std::to_string(i)), Url("/t" + std::to_string(i)), offers.Answering(true));
        Drain();
        // The log is not cleared between calls, so this is the number of trims so far and stays
        // the same when a transfer does not trim.
        return LogLines("DownloadCache: cleanup took: ").size();
    };
    EXPECT_EQ(transfer(0), 1u);
    host.wallClock.Advance(60.0);
    EXPECT_EQ(transfer(1), 1u) << "60 seconds is not more than 60";
    host.wallClock.Advance(0.5);
    // The minute counts from the last trim, not from the last transfer: 60.5 seconds have passed
    // since the first, though only 0.5 since the second.
    EXPECT_EQ(transfer(2), 2u);
}

TEST_F(DownloadCacheTest, KeysAreHashedExactlyAsWritten) {
    // Fixed results pin the hash, because it names the files on disk: with another one, files
    // cached earlier would no longer be found.
    EXPECT_EQ(DownloadCache::KeyHash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(DownloadCache::KeyHash("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    const std::string key = "https://cdn.example.invalid/a.png";
    const std::vector<std::string> variants = {key, "https://CDN.example.invalid/a.png", key + "?w=1",
                                               key + "?w=2"};
    std::set<fs::path> files;
    for (const std::string& variant : variants) files.insert(DownloadCache::LocalURL(variant, ""));
    // The set drops equal paths, so equal sizes mean that the variants all have files of their
    // own. Neither the case of the host name nor the query is normalised away.
    EXPECT_EQ(files.size(), variants.size());
    EXPECT_EQ(DownloadCache::LocalURL(key, ""), DownloadCache::Directory() / DownloadCache::KeyHash(key));
    EXPECT_EQ(DownloadCache::LocalURL(key, "json").filename(), DownloadCache::KeyHash(key) + ".json");
}

TEST_F(DownloadCacheTest, TheFolderIsMadeForTheOwnerAloneAndAnythingElseInItsPlaceReplaced) {
    const fs::path expected = caches.Path() / "mvk" / "downloadcache";
    EXPECT_EQ(DownloadCache::Directory(), expected);
    struct stat status{};
    ASSERT_EQ(lstat(expected.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(LogLines("DownloadCache: creating cache directory").size(), 1u);

    // Directory remembers its answer; after Forget it has to examine the disk again, as at a new
    // start, and finds the folder it made before.
    DownloadCache::Forget();
    EXPECT_EQ(DownloadCache::Directory(), expected);
    EXPECT_EQ(LogLines("DownloadCache: re-using cache directory").size(), 1u);

    // A file, then a link to another folder, in its place: removed, and the
    // link's target left alone.
    fs::remove_all(expected);
    WriteText(expected, "a file");
    DownloadCache::Forget();
    DownloadCache::Directory();
    // symlink_status does not follow links, so a link left in place would fail here even if it led
    // to a folder.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(expected)));
    const fs::path elsewhere = caches.Path() / "elsewhere";
    fs::create_directory(elsewhere);
    WriteText(elsewhere / "precious", "x");
    // Clears the folder made in the previous step, since a link cannot be created where something
    // already exists.
    fs::remove_all(expected);
    fs::create_directory_symlink(elsewhere, expected);
    DownloadCache::Forget();
    DownloadCache::Directory();
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(expected)));
    EXPECT_TRUE(fs::exists(elsewhere / "precious"));
    // One line for the plain file and one for the link; the first creation and the re-use are
    // logged with other words and do not count here.
    EXPECT_EQ(LogLines("DownloadCache: re-creating cache directory").size(), 2u);
}

}  // namespace
