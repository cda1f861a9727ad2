/*
 * Logs events into record files in a temporary folder and checks what is stored, what an upload
 * sends to a scripted server and which records remain afterwards. An event becomes a JSON record,
 * and a count of events starts an upload once it passes 100; flush starts one directly. An upload
 * runs on the main queue, takes at most 500 records and removes them from the files after it
 * succeeds. Tests therefore prepare files, user and configuration first, then open the log, and
 * run the queue until the upload has ended before they look at the results.
 */
#include "services/gameservices/BVEventLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "services/facade/ApplicationNotifications.h"
#include "tests/services/gameservices/GameServicesFixture.h"
#include "tests/services/gameservices/RecordFileBytes.h"

namespace {

namespace fs = std::filesystem;
using namespace gameservices_test;

// The id the first logged record gets. The following ones count up by one, so the 101st record has
// kNowId + 100.
constexpr uint64_t kNowId = 1'700'000'000'000;

class BVEventLogTest : public cGameServicesTest {
protected:
    // An upload needs a signed-in user and an answer from the server. Both are given here, and
    // single tests take one away or replace the answer.
    BVEventLogTest() {
        BVState::SetUser(SignedInUser());
        server.Answer(ApiPath("storeevents"), Json("{}"));
    }

    // Kept out of the constructor so that a test can put record files into the folder, or change
    // the configuration, before the log opens it.
    void Start() { log = BVEventLog::create(BVLogFiles::create(folder.Path())); }

    // Runs the main queue until the upload under way ended.
    void SettleUpload() {
        // The capture ends before the ASSERT, so that a failure message is not swallowed with the
        // upload's own output. A failed ASSERT leaves this helper, not the calling test.
        testing::internal::CaptureStdout();
        const bool ended = RunUntil([this] { return !log->flushActive(); });
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended);
    }

    // The "events" of every upload sent so far.
    std::vector<tJson> Uploads() const {
        std::vector<tJson> uploads;
        for (const sRecordedRequest& request : server.RequestsTo(ApiPath("storeevents"))) {
            uploads.push_back(tJson::parse(request.body).at("events"));
        }
        return uploads;
    }

    static std::vector<uint64_t> Ids(const tJson& events) {
        std::vector<uint64_t> ids;
        for (const tJson& event : events) ids.push_back(event.at("id").get<uint64_t>());
        return ids;
    }

    // The second argument is a count, not the last id: 501 and 100 give 501 to 600.
    static std::vector<uint64_t> IdRange(uint64_t first, uint64_t count) {
        std::vector<uint64_t> ids;
        for (uint64_t i = 0; i < count; ++i) ids.push_back(first + i);
        return ids;
    }

    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        // The order of a directory walk is unspecified, so callers check for an empty folder or
        // for a single file.
        for (const auto& entry : fs::directory_iterator(folder.Path())) files.push_back(entry.path());
        return files;
    }

    // The records of every file, as a walk that keeps them sees them.
    std::vector<BVEventLog::Record> Records() {
        std::vector<BVEventLog::Record> records;
        log->logs().forEach([&](uint64_t, std::string_view data) {
            // Records that do not decode are left out of the result, and keepRecord leaves the
            // files as they were, so a test can look without changing what a later upload finds.
            if (auto record = BVEventLog::decodeRecord(data)) records.push_back(std::move(*record));
            return BVLogFiles::processResult::keepRecord;
        });
        return records;
    }

    void LogEvents(int count) {
        for (int i = 0; i < count; ++i) log->logEvent("tick", {{"n", i}});
    }

    std::vector<std::string> Lines(eSystemLogType type) const {
        std::vector<std::string> lines;
        for (const auto& entry : host.systemLog.Entries()) {
            if (entry.type == type) lines.push_back(entry.argument);
        }
        return lines;
    }

    cTemporaryFolder folder;
    // Declared after the folder and so destroyed before it: the log lets go of its files while
    // they still exist.
    std::shared_ptr<BVEventLog> log;
};

TEST_F(BVEventLogTest, AnEventBecomesAnIndentedRecordAndAnInfoLine) {
    Start();
    // The arguments come out sorted by name, not in the order given here: "tags" is written before
    // "time" in both the info line and the record.
    log->logEvent("level.done", {{"score", 3}, {"time", 61.5}, {"hero", "Ana"}, {"tags", cDynamicValue::List{"a"}}});
    EXPECT_EQ(Lines(eSystemLogType::Info),
              std::vector<std::string>{
                  R"(ZentrikMobile:INFO  Events: level.done {"hero": "Ana", "score": 3, "tags": ["a"], "time": 61.5})"});
    const std::vector<fs::path> files = Files();
    ASSERT_EQ(files.size(), 1u);
    const std::string text =
        "{\n  \"__name__\": \"level.done\",\n  \"hero\": \"Ana\",\n  \"score\": 3,\n  \"tags\": [\n    \"a\"\n  ],\n"
        "  \"time\": 61.5\n}";
    // Compares the whole file, so both the id of the first record and the two-space indentation
    // are fixed by this test.
    EXPECT_EQ(ReadFileBytes(files[0]), cRecordFileBytes().Record(kNowId, text).Text());

    // An argument called "__name__" takes the name's place.
    const std::optional<BVEventLog::Record> renamed =
        BVEventLog::decodeRecord(*BVEventLog::encodeRecord("first", {{"__name__", "second"}, {"x", true}}));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, "second");
    EXPECT_EQ(renamed->arguments, (tJson{{"x", true}}));
}

TEST_F(BVEventLogTest, RecordsReadBackOnlyAsJsonObjects) {
    EXPECT_FALSE(BVEventLog::decodeRecord("not json"));
    EXPECT_FALSE(BVEventLog::decodeRecord("[1, 2]"));
    EXPECT_FALSE(BVEventLog::decodeRecord(""));
    // An object without a name still counts as a record. A name that is not text is treated the
    // same way, and it is dropped and not kept among the arguments.
    EXPECT_EQ(BVEventLog::decodeRecord("{}")->name, "Unknown");
    EXPECT_EQ(BVEventLog::decodeRecord(R"({"__name__": 5, "a": 1})")->name, "Unknown");
    EXPECT_EQ(BVEventLog::decodeRecord(R"({"__name__": 5, "a": 1})")->arguments, (tJson{{"a", 1}}));
    // What JSON cannot hold makes no record.
    EXPECT_FALSE(BVEventLog::encodeRecord("e", {{"v", std::nan("")}}));
    // An infinite value inside a list is refused as well, so the check has to go into nested
    // values.
    EXPECT_FALSE(BVEventLog::encodeRecord("e", {{"v", cDynamicValue::List{HUGE_VAL}}}));
    // A lone C3 byte begins a two-byte UTF-8 character that is never finished, and FF does not
    // occur in UTF-8 at all. The last check shows that the event's name is held to the same rule.
    EXPECT_FALSE(BVEventLog::encodeRecord("e", {{"v", "\xC3"}}));
    EXPECT_FALSE(BVEventLog::encodeRecord("\xFF", {}));
}

TEST_F(BVEventLogTest, The101stEventStartsAnUpload) {
    Start();
    // At exactly 100 the count has not passed the limit. The short run gives a wrongly started
    // upload the time to reach the server.
    LogEvents(100);
    EXPECT_EQ(log->flushCount(), 100);
    RunFor(0.05);
    EXPECT_TRUE(server.RequestsTo(ApiPath("storeevents")).empty());

    log->logEvent("tick", {{"n", 100}});
    EXPECT_TRUE(log->flushActive());
    EXPECT_EQ(log->flushCount(), 0) << "reset when the upload began";
    SettleUpload();
    const std::vector<tJson> uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(Ids(uploads[0]), IdRange(kNowId, 101));
    // Shows the uploaded form: the record's id and name stand beside its arguments, which move
    // into "args".
    EXPECT_EQ(uploads[0][100], (tJson{{"id", kNowId + 100}, {"name", "tick"}, {"args", {{"n", 100}}}}));

    // Everything went: no file is left, and the next record starts a new one.
    EXPECT_TRUE(Files().empty());
    log->logEvent("after", {});
    ASSERT_EQ(Files().size(), 1u);
    // The explicit length of 4 is needed: without it the text would end at its first zero byte,
    // and every file starts with an empty text.
    EXPECT_TRUE(ReadFileBytes(Files()[0]).starts_with(std::string("\0\0\0\x01", 4)));
}

TEST_F(BVEventLogTest, WithEventsDisabledEveryLaterEventTriesAgain) {
    BVState::Config config = BVState::Config::Default();
    config.events.enabled = false;
    BVState::SetConfig(config);
    Start();
    LogEvents(101);
    // The attempt at the 101st event is turned away before the count is reset, so the count stays
    // above 100 and the next event tries again at once. That event makes 102 records, and all of
    // them go in one upload.
    EXPECT_EQ(log->flushCount(), 101) << "not reset while disabled";
    EXPECT_FALSE(log->flushActive());

    config.events.enabled = true;
    BVState::SetConfig(config);
    log->logEvent("tick", {{"n", 101}});
    SettleUpload();
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(Uploads()[0].size(), 102u);
}

TEST_F(BVEventLogTest, WithNobodySignedInRecordsStay) {
    BVState::SetUser(std::nullopt);
    Start();
    LogEvents(101);
    EXPECT_FALSE(log->flushActive());
    // Unlike the disabled case, the count is reset even though nothing is sent. The records stay
    // in the files, but it takes another hundred events and one more to reach the next automatic
    // attempt.
    EXPECT_EQ(log->flushCount(), 0);
    RunFor(0.05);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(Records().size(), 101u);
}

TEST_F(BVEventLogTest, AnUploadCarries500RecordsInFileOrder) {
    cRecordFileBytes bytes;
    // 600 records are more than one upload takes. The first flush sends 1 to 500 and the second
    // sends 501 to 600, which empties the file.
    for (uint64_t id = 1; id <= 600; ++id) bytes.Record(id, R"({"__name__": "e"})");
    bytes.WriteTo(folder.Path() / "A");
    Start();
    log->flush();
    SettleUpload();
    log->flush();
    SettleUpload();
    const std::vector<tJson> uploads = Uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(Ids(uploads[0]), IdRange(1, 500));
    EXPECT_EQ(Ids(uploads[1]), IdRange(501, 100)) << "the other 100 stayed for the next";
    EXPECT_TRUE(Files().empty());
}

TEST_F(BVEventLogTest, UploadedArgumentsKeepTheirKind) {
    cRecordFileBytes()
        .Record(1, R"({"b": true, "i": -3, "big": 18446744073709551615, "d": 2.5, "w": 4.0, "t": "text",
                      "texts": ["x", "y"], "empty": [], "mixed": [1, "x"], "o": {"k": 1}, "n": null})")
        .Record(2, "not json")
        .Record(3, R"({"__name__": "named", "__name__x": 1})")
        .Record(4, "[1]")
        .WriteTo(folder.Path() / "A");
    Start();
    log->flush();
    SettleUpload();
    const std::vector<tJson> uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    // Lists of texts and empty lists stay lists, while a mixed list, an object and a null are sent
    // as their JSON text. The unsigned value is too large for a signed 64-bit integer and becomes
    // a double. Records 2 and 4 are no JSON objects and are left out.
    const tJson expected = tJson::parse(R"([
        {"id": 1, "name": "Unknown", "args": {"b": true, "i": -3, "big": 1.8446744073709552e19, "d": 2.5, "w": 4.0,
            "t": "text", "texts": ["x", "y"], "empty": [], "mixed": "[1,\"x\"]", "o": "{\"k\":1}", "n": "null"}},
        {"id": 3, "name": "named", "args": {"__name__x": 1}}
    ])");
    EXPECT_EQ(uploads[0], expected);
    // The comparison above treats 4 and 4.0 as equal, so the kind of number has to be checked
    // separately.
    EXPECT_TRUE(uploads[0][0]["args"]["w"].is_number_float()) << "a double stays a double";
    EXPECT_TRUE(uploads[0][0]["args"]["i"].is_number_integer());
    EXPECT_TRUE(Files().empty()) << "the unreadable records went with the collection";
}

TEST_F(BVEventLogTest, AFailedUploadLeavesEveryRecord) {
    Start();
    LogEvents(3);
    // Takes the place of the fixture's answer. An error in the body makes the upload fail, so no
    // record may be removed.
    server.Answer(ApiPath("storeevents"), Json(R"({"error_code":"E5","error_message":"later"})"));
    log->flush();
    SettleUpload();
    EXPECT_EQ(Records().size(), 3u);
    // The count went back to 0 when the upload began and is not restored by the failure.
    EXPECT_EQ(log->flushCount(), 0);
}

TEST_F(BVEventLogTest, RecordsLoggedDuringAnUploadWaitForTheNext) {
    Start();
    LogEvents(2);
    // The delay keeps the upload under way while the next lines log another event and ask for a
    // second flush.
    server.Answer(ApiPath("storeevents"), {.body = "{}", .contentType = "application/json", .delaySeconds = 0.2});
    log->flush();
    ASSERT_TRUE(log->flushActive());
    log->logEvent("during", {});
    log->flush();  // one runs: nothing more
    SettleUpload();
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(Uploads()[0].size(), 2u);
    const std::vector<BVEventLog::Record> left = Records();
    // The new record went into the log after the upload had collected its two. Success may remove
    // those two, not whatever the files hold by then.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "during");
}

TEST_F(BVEventLogTest, AnUploadAskedForOffTheMainThreadRunsOnIt) {
    Start();
    LogEvents(1);
    // The join returns although the main queue is not running, so flush leaves its work to the
    // main thread without waiting for it.
    std::thread([this] { log->flush(); }).join();
    EXPECT_FALSE(log->flushActive());
    // Runs the posted work first. Without this turn SettleUpload would find no upload active and
    // return before one had started.
    RunFor(0.01);
    SettleUpload();
    EXPECT_EQ(Uploads().size(), 1u);
}

TEST_F(BVEventLogTest, RecordsAfterATornTailAreUploaded) {
    cRecordFileBytes()
        .Record(1, R"({"__name__": "before"})")
        .Raw(40, 2, R"({"__name__": "to)")
        .WriteTo(folder.Path() / "A");
    Start();
    // The file ends in the middle of its second record when the log opens it. This event must
    // still be readable behind the broken one, so the upload carries records 1 and "after".
    log->logEvent("after", {});
    log->flush();
    SettleUpload();
    ASSERT_EQ(Uploads().size(), 1u);
    const tJson events = Uploads()[0];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "before");
    EXPECT_EQ(events[1]["name"], "after");
}

TEST_F(BVEventLogTest, ARecordTooLongIsRefusedAndTheRecordsAfterItUpload) {
    Start();
    log->logEvent("first", {});
    // The record's text is its argument and some 30 bytes more.
    log->logEvent("long", {{"text", std::string(BVLogFiles::kMaxDataLength, 'x')}});
    log->logEvent("last", {});
    // Counting does not depend on the write: three events were logged, but two records exist, and
    // those two are uploaded in their order.
    EXPECT_EQ(log->flushCount(), 3) << "the refused event counts all the same";
    const std::vector<std::string> errors = Lines(eSystemLogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("ZentrikMobile:ERROR BVEventLog.logfile: Record of 100")) << errors[0];
    log->flush();
    SettleUpload();
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(Uploads()[0].size(), 2u);
    EXPECT_EQ(Uploads()[0][1]["name"], "last");
}

TEST_F(BVEventLogTest, TwoApplicationNotificationsAreRecorded) {
    Start();
    for (const std::string_view name : {
             ApplicationNotification::kDidEnterBackground, ApplicationNotification::kWillEnterForeground,
             ApplicationNotification::kDidFinishLaunching, ApplicationNotification::kDidBecomeActive,
             ApplicationNotification::kWillResignActive, ApplicationNotification::kWillTerminate,
             ApplicationNotification::kSignificantTimeChange}) {
        // The log listens to all seven notifications, once each, yet the posts below leave two
        // records. Being observed does not mean being recorded.
        EXPECT_EQ(host.notificationCenter.ObserverCount(name), 1u) << name;
        host.notificationCenter.Post(name);
    }
    const std::vector<BVEventLog::Record> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "ios.didenterbackground");
    EXPECT_EQ(records[1].name, "ios.didbecomeactive");
    // Events the log writes by itself count towards the next upload like those the game logs.
    EXPECT_EQ(log->flushCount(), 2);

    // Releasing the log also has to end its observation, or a later notification would reach an
    // object that is gone.
    log.reset();
    EXPECT_EQ(host.notificationCenter.ObserverCount(ApplicationNotification::kDidBecomeActive), 0u);
}

}  // namespace
