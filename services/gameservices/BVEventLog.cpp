/*
 * Turns named events into JSON records, stores them through BVLogFiles and uploads them in
 * batches. logEvent encodes, appends and counts an event; past the threshold it calls flush, which
 * moves to the main thread, claims the single upload slot with BeginFlush and reads the stored
 * records back. The reply handlers run later: success deletes just the records sent, failure
 * leaves them stored, and both free the slot with EndFlush. Callbacks hold the log weakly and do
 * nothing once it is gone.
 */
#include "services/gameservices/BVEventLog.h"

#include <unordered_set>

#include "platform/host/system/MainQueue.h"
#include "services/facade/ApplicationNotifications.h"
#include "services/facade/ZentrikHost.h"
#include "services/gameservices/ZentrikMobileAPI.h"
#include "services/state/BVState.h"

namespace {

constexpr std::string_view kObserved[] = {
    ApplicationNotification::kDidEnterBackground, ApplicationNotification::kWillEnterForeground,
    ApplicationNotification::kDidFinishLaunching, ApplicationNotification::kDidBecomeActive,
    ApplicationNotification::kWillResignActive,   ApplicationNotification::kWillTerminate,
    ApplicationNotification::kSignificantTimeChange,
};

constexpr int kRecordIndent = 2;

tJson JsonOfValue(const cDynamicValue& value) {
    switch (value.Kind()) {
        case cDynamicValue::eKind::Null: return nullptr;
        case cDynamicValue::eKind::Boolean: return *value.AsBoolean();
        case cDynamicValue::eKind::Integer: return *value.AsInteger();
        case cDynamicValue::eKind::Double: return *value.AsDouble();
        case cDynamicValue::eKind::Text: return *value.AsText();
        case cDynamicValue::eKind::List: {
            // Made an array explicitly, because a default tJson is null and an empty list would
            // then be stored as null instead of [].
            tJson list = tJson::array();
            for (const cDynamicValue& element : *value.AsList()) list.push_back(JsonOfValue(element));
            return list;
        }
        case cDynamicValue::eKind::Map: {
            tJson object = tJson::object();
            for (const auto& [key, element] : *value.AsMap()) object[key] = JsonOfValue(element);
            return object;
        }
    }
    return nullptr;
}

// An empty array passes and is uploaded as a list; one element that is not text, as in ["a", 1],
// makes UploadValue send the whole array as JSON text.
bool IsListOfTexts(const tJson& value) {
    if (!value.is_array()) return false;
    for (const tJson& element : value) {
        if (!element.is_string()) return false;
    }
    return true;
}

// An argument as the upload carries it. Read back from the record, a JSON
// integer is a 64-bit integer, any other number a double: so Booleans stay
// Booleans, integers integers, lists of texts lists; anything else goes as
// its JSON text.
tJson UploadValue(const tJson& value) {
    if (value.is_boolean()) return value;
    // Comes before the integer test, which is true for unsigned numbers too. 7 becomes a signed 7;
    // 9223372036854775808, one above INT64_MAX, does not fit and goes as a double.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(number);
        return static_cast<double>(number);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (IsListOfTexts(value)) return value;
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return value;
    return value.dump();
}

tJson UploadObject(uint64_t id, const BVEventLog::Record& record) {
    tJson arguments = tJson::object();
    for (const auto& [key, value] : record.arguments.items()) arguments[key] = UploadValue(value);
    tJson object = tJson::object();
    object["id"] = id;
    object["name"] = record.name;
    object["args"] = std::move(arguments);
    return object;
}

}  // namespace

std::shared_ptr<BVEventLog> BVEventLog::create(std::unique_ptr<BVLogFiles> logs) {
    std::shared_ptr<BVEventLog> log(new BVEventLog(std::move(logs)));
    cNotificationCenter& centre = ZentrikHost::NotificationCenter();
    // The log holds the registrations in mObservations, so a shared pointer in the callbacks would
    // keep it alive through its own observers. The constructor could not do this, having no shared
    // owner yet.
    const std::weak_ptr<BVEventLog> weak = log;
    for (const std::string_view name : kObserved) {
        log->mObservations.push_back(centre.AddObserver(std::string(name), [weak](const sNotification& notification) {
            if (const std::shared_ptr<BVEventLog> self = weak.lock()) self->appEvent(notification);
        }));
    }
    return log;
}

void BVEventLog::logEvent(std::string_view name, const cDynamicValue::Map& arguments) {
    mEventsLog.Info(name, arguments);
    if (const std::optional<std::string> record = encodeRecord(name, arguments)) mLogs->append(*record);
    bool due = false;
    {
        std::lock_guard lock(mFlushMutex);
        ++mFlushCount;
        // With a threshold of 100, the 101st event since the last reset is the first to ask. While
        // an upload runs the count keeps growing, so later events ask again.
        due = mFlushCount > kFlushThreshold;
    }
    // Called after the lock is released: on the main thread flush goes straight into BeginFlush,
    // which takes the same non-recursive mutex and would deadlock.
    if (due) flush();
}

void BVEventLog::appEvent(const sNotification& notification) {
    if (notification.name == ApplicationNotification::kDidEnterBackground) {
        logEvent("ios.didenterbackground", {});
    } else if (notification.name == ApplicationNotification::kDidBecomeActive) {
        logEvent("ios.didbecomeactive", {});
    }
}

// Tests and claims the slot under one lock. After a true result every path must reach EndFlush, or
// mFlushActive stays set and no later upload begins.
bool BVEventLog::BeginFlush() {
    std::lock_guard lock(mFlushMutex);
    if (mFlushActive) return false;
    // Not reset while disabled, so every later event asks again.
    if (!BVState::GetConfig().events.enabled) return false;
    mFlushCount = 0;
    mFlushActive = true;
    return true;
}

void BVEventLog::EndFlush() {
    std::lock_guard lock(mFlushMutex);
    mFlushActive = false;
}

void BVEventLog::flush() {
    if (!cMainQueue::IsMainThread()) {
        ZentrikHost::MainQueue().Post([weak = weak_from_this()] {
            if (const std::shared_ptr<BVEventLog> self = weak.lock()) self->flush();
        });
        return;
    }
    if (!BeginFlush()) return;

    std::vector<tJson> batch;
    std::unordered_set<uint64_t> sent;
    mLogs->forEach([&](uint64_t id, std::string_view data) {
        const std::optional<Record> record = decodeRecord(data);
        // Tested before the batch limit, so records that do not decode are deleted even when they
        // lie behind a full batch.
        if (!record) return BVLogFiles::processResult::deleteRecord;
        if (batch.size() >= kBatchLimit) return BVLogFiles::processResult::keepRecord;
        sent.insert(id);
        batch.push_back(UploadObject(id, *record));
        return BVLogFiles::processResult::keepRecord;
    });
    // BeginFlush has already reset the count, so with no user signed in logEvent asks again only
    // after another 101 events; the decoded records stay stored.
    if (batch.empty() || !BVState::GetUser()) {
        EndFlush();
        return;
    }
    const std::weak_ptr<BVEventLog> weak = weak_from_this();
    ZentrikMobileAPI::storeEvents(
        std::move(batch), kUploadTimeoutSeconds,
        [weak, sent = std::move(sent)](const ZentrikMobileAPI::storeEventsResponse&) {
            const std::shared_ptr<BVEventLog> self = weak.lock();
            if (!self) return;
            // Matched by id, because records appended during the upload are not in sent and must
            // stay. Deleting comes before EndFlush, or the next upload could send the same records
            // again.
            self->mLogs->forEach([&sent](uint64_t id, std::string_view) {
                return sent.contains(id) ? BVLogFiles::processResult::deleteRecord
                                         : BVLogFiles::processResult::keepRecord;
            });
            self->EndFlush();
        },
        [weak](const std::string&, const std::string&, const std::string&) {
            // The records stay for a later upload.
            if (const std::shared_ptr<BVEventLog> self = weak.lock()) self->EndFlush();
        });
}

std::optional<std::string> BVEventLog::encodeRecord(std::string_view name, const cDynamicValue::Map& arguments) {
    tJson record = tJson::object();
    record[std::string(kNameKey)] = std::string(name);
    for (const auto& [key, value] : arguments) record[key] = JsonOfValue(value);
    std::string text;
    std::string ignored;
    if (!WriteJsonText(record, kRecordIndent, text, ignored)) return std::nullopt;
    return text;
}

std::optional<BVEventLog::Record> BVEventLog::decodeRecord(std::string_view bytes) {
    tJson document;
    std::string ignored;
    if (!ParseJsonDocument(bytes, document, ignored) || !document.is_object()) return std::nullopt;
    Record record;
    const auto name = document.find(kNameKey);
    // A name that is not text reads as unknown, yet is still erased below: {"__name__": 5, "x": 1}
    // gives the name Unknown and x as the only argument.
    record.name = name != document.end() && name->is_string() ? name->get<std::string>() : std::string(kUnknownName);
    if (name != document.end()) document.erase(name);
    record.arguments = std::move(document);
    return record;
}

bool BVEventLog::flushActive() const {
    std::lock_guard lock(mFlushMutex);
    return mFlushActive;
}

int64_t BVEventLog::flushCount() const {
    std::lock_guard lock(mFlushMutex);
    return mFlushCount;
}
