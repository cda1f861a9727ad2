#pragma once
// Usage analytics: who the player is (a user id and user properties) and what
// happened (named events with parameters). This platform's layer sends
// nothing anywhere: it keeps what it is told, for the developer's debug
// output and for tests, so one instance is both the host's layer and its
// test double.
//
// Its options come from a property-list file (the text of the services
// configuration's analytics section, written out by set-up): a dictionary of
// keys to values. Any thread.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/host/system/AnalyticsRecorder.h"
#include "platform/host/system/DynamicValue.h"

using tAnalyticsOption = std::variant<std::string, int64_t, double, bool>;

struct sAnalyticsOptions {
    // "PROJECT_ID": the project the records belong to; options without one
    // cannot be built.
    std::string projectId;
    // Every key whose value is a text, an integer, a real or a Boolean;
    // lists, dictionaries, dates and data are not options here.
    std::map<std::string, tAnalyticsOption, std::less<>> values;

    bool operator==(const sAnalyticsOptions&) const = default;
};

// The options of a property-list document: a "plist" root holding one "dict"
// whose children alternate "key" and value. Without options, error says why.
std::optional<sAnalyticsOptions> ParseAnalyticsOptions(std::string_view text, std::string& error);
// The same from a file.
std::optional<sAnalyticsOptions> ReadAnalyticsOptions(const std::filesystem::path& file, std::string& error);

class cUsageAnalytics final : public iAnalyticsRecorder {
public:
    struct sEvent {
        std::string name;
        cDynamicValue::Map parameters;
        bool operator==(const sEvent&) const = default;
    };

    // The most recent events kept; older ones are dropped, so a long session
    // does not grow without bound.
    static constexpr size_t kKeptEvents = 1000;

    cUsageAnalytics() = default;
    cUsageAnalytics(const cUsageAnalytics&) = delete;
    cUsageAnalytics& operator=(const cUsageAnalytics&) = delete;

    // Echoes every record, and why options could not be built, to standard
    // error from now on.
    void EnableDebugLogging() override;
    // Builds the options from the property-list file and, when they can be
    // built, configures the layer with them; false when they cannot, the
    // layer keeping what it had. The file is only read.
    bool Configure(const std::filesystem::path& propertyListFile) override;

    // Empty for nobody signed in.
    void SetUserId(std::string_view userId) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void LogEvent(std::string_view name, const cDynamicValue::Map& parameters) override;

    std::optional<sAnalyticsOptions> Options() const;
    bool DebugLogging() const;
    std::string UserId() const;
    std::map<std::string, std::string, std::less<>> UserProperties() const;
    // The kept events, oldest first.
    std::vector<sEvent> Events() const;
    // Every event logged, kept or not.
    uint64_t EventCount() const;

private:
    void Echo(std::string_view line) const;

    mutable std::mutex mMutex;
    std::optional<sAnalyticsOptions> mOptions;
    bool mDebugLogging = false;
    std::string mUserId;
    std::map<std::string, std::string, std::less<>> mUserProperties;
    std::deque<sEvent> mEvents;
    uint64_t mEventCount = 0;
};
