#pragma once
// The event log: named events with their arguments, kept in record files of
// its own (BVLogFiles) and uploaded in batches to the game services
// ("storeevents"). Records leave the files only when the backend took them,
// or when they no longer read back.
//
// A record is the event as an indented JSON object: "__name__" holds the
// name, every argument its own member (an argument called "__name__" takes
// the name's place). A record longer than BVLogFiles::kMaxDataLength bytes,
// or one JSON cannot hold (a text that is not UTF-8, a NaN or an infinite
// number), is not stored; the event still counts towards the next upload.
//
// An upload starts once more than kFlushThreshold events were logged since
// the last one began, and whenever the facade's timer asks. It carries up to
// kBatchLimit records, in file order, while a user is signed in and the
// server-delivered configuration leaves events enabled; records logged while
// it runs wait for the next.
//
// Of the seven application notifications it observes, it records entering
// the background ("ios.didenterbackground") and becoming active
// ("ios.didbecomeactive").
//
// logEvent may be called from any thread. An upload reads the store, which
// belongs to the main thread, so flush does its work on the main queue;
// flushActive and flushCount change together under one lock, so two uploads
// never run at once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/system/DynamicValue.h"
#include "platform/host/system/NotificationCenter.h"
#include "services/facade/Log.h"
#include "services/gameservices/BVLogFiles.h"
#include "services/state/JsonRecord.h"

class BVEventLog : public std::enable_shared_from_this<BVEventLog> {
public:
    // An upload starts once the count of events logged since the last one
    // began passes this.
    static constexpr int64_t kFlushThreshold = 100;
    static constexpr size_t kBatchLimit = 500;
    static constexpr double kUploadTimeoutSeconds = 30.0;
    static constexpr std::string_view kNameKey = "__name__";
    static constexpr std::string_view kUnknownName = "Unknown";

    // A record read back: its name and its other members.
    struct Record {
        std::string name;
        tJson arguments;  // an object
    };

    // The log over the files, observing the application notifications on
    // the host's centre until it goes.
    static std::shared_ptr<BVEventLog> create(std::unique_ptr<BVLogFiles> logs);
    BVEventLog(const BVEventLog&) = delete;
    BVEventLog& operator=(const BVEventLog&) = delete;

    void logEvent(std::string_view name, const cDynamicValue::Map& arguments);
    void appEvent(const sNotification& notification);
    // Starts an upload unless one runs, events are disabled, or there is
    // nothing to send or nobody to send it for.
    void flush();

    static std::optional<std::string> encodeRecord(std::string_view name, const cDynamicValue::Map& arguments);
    // None unless the bytes are one JSON object.
    static std::optional<Record> decodeRecord(std::string_view bytes);

    bool flushActive() const;
    int64_t flushCount() const;
    BVLogFiles& logs() { return *mLogs; }

private:
    explicit BVEventLog(std::unique_ptr<BVLogFiles> logs) : mLogs(std::move(logs)) {}

    // Steps 1 to 3 of an upload, in one step: whether this one may begin.
    bool BeginFlush();
    void EndFlush();

    std::unique_ptr<BVLogFiles> mLogs;
    Log mEventsLog{"Events"};
    mutable std::mutex mFlushMutex;
    bool mFlushActive = false;
    int64_t mFlushCount = 0;
    std::vector<cObservation> mObservations;
};
