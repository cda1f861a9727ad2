/*
 * Reads analytics options from a property list and keeps the user, properties and events it is
 * told about in memory. Both readers load an XML document and pass it to Finish, which reports a
 * parse failure or lets OptionsOf walk the dictionary, with OptionOf converting each value.
 * Failures travel as an empty optional plus a text in error, which Configure echoes when debug
 * logging is on. The recorder's state is guarded by one mutex, and its getters return copies taken
 * under it.
 */
#include "platform/host/system/UsageAnalytics.h"

#include <pugixml.hpp>

#include <charconv>
#include <iostream>

namespace {

constexpr std::string_view kProjectIdKey = "PROJECT_ID";

// A property list's integer: decimal, optionally signed, nothing else.
std::optional<int64_t> ParseInteger(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // std::from_chars takes a minus sign but no plus, so "+42" is cut to "42" first. The end
    // pointer was taken before the cut and still fits, because only the front moves.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    // The empty test comes after the cut, so a lone "+" fails too. A number beyond 64 bits fails
    // through the error code, and trailing characters, as in "42 ", leave stop short of the end.
    if (text.empty() || failure != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Takes fixed and exponent notation, so "1.5e3" gives 1500. As with integers, the whole text must
// be used up.
std::optional<double> ParseReal(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (text.empty() || failure != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The option a value element holds; none for a kind that is no option. An
// ill-formed value sets error.
std::optional<tAnalyticsOption> OptionOf(const pugi::xml_node& value, std::string_view key, std::string& error) {
    const std::string_view kind = value.name();
    // This is the element's own text, and an empty one when it has none: <string/> is a valid
    // empty option, while <integer/> is an error.
    const std::string_view text = value.child_value();
    if (kind == "string") return tAnalyticsOption(std::string(text));
    if (kind == "true") return tAnalyticsOption(true);
    if (kind == "false") return tAnalyticsOption(false);
    if (kind == "integer") {
        if (const auto integer = ParseInteger(text)) return tAnalyticsOption(*integer);
        error = "the integer of \"" + std::string(key) + "\" does not read: \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    if (kind == "real") {
        if (const auto real = ParseReal(text)) return tAnalyticsOption(*real);
        error = "the real of \"" + std::string(key) + "\" does not read: \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    // No option and no error: the caller skips the key and carries on. An unknown element name
    // falls through to the error below.
    if (kind == "array" || kind == "dict" || kind == "date" || kind == "data") return std::nullopt;
    error = "\"" + std::string(key) + "\" has a value of no property-list kind: <" + std::string(kind) + ">";
    return std::nullopt;
}

// Expects error to be empty on entry, which Finish sees to, because the loop takes a non-empty
// error as the sign that a value was ill-formed.
std::optional<sAnalyticsOptions> OptionsOf(const pugi::xml_document& document, std::string& error) {
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "plist") {
        error = "the document's root is not <plist>";
        return std::nullopt;
    }
    const pugi::xml_node dict = root.child("dict");
    if (!dict) {
        error = "the property list holds no dictionary";
        return std::nullopt;
    }
    sAnalyticsOptions options;
    for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
        if (key.type() != pugi::node_element) continue;
        if (std::string_view(key.name()) != "key") {
            error = "the dictionary has <" + std::string(key.name()) + "> where a key belongs";
            return std::nullopt;
        }
        // The value is simply the next sibling, since the parse options drop comments and
        // whitespace-only text between elements.
        const pugi::xml_node value = key.next_sibling();
        const std::string name = key.child_value();
        // Two keys in a row, as in <key>A</key><key>B</key>, are reported as "A" having no value
        // rather than pairing A with B.
        if (!value || value.type() != pugi::node_element || std::string_view(value.name()) == "key") {
            error = "the key \"" + name + "\" has no value";
            return std::nullopt;
        }
        std::optional<tAnalyticsOption> option = OptionOf(value, name, error);
        // An empty option alone is no failure, as a list or date gives one too; only the error
        // text tells the two apart.
        if (!error.empty()) return std::nullopt;
        // When a key comes twice, the later option replaces the earlier one.
        if (option) options.values.insert_or_assign(name, std::move(*option));
        // Moves onto the value, so the loop's own step lands on the next key. Without it the value
        // would be taken for a key and rejected.
        key = value;
    }
    const auto project = options.values.find(kProjectIdKey);
    // A project id of another type, such as an integer, gives a null pointer here and fails like a
    // missing one.
    const std::string* projectId = project != options.values.end() ? std::get_if<std::string>(&project->second) : nullptr;
    if (projectId == nullptr || projectId->empty()) {
        error = "the options name no project (\"PROJECT_ID\")";
        return std::nullopt;
    }
    options.projectId = *projectId;
    return options;
}

// Comments and processing instructions are dropped; only elements and
// their texts count.
constexpr unsigned kParseOptions = pugi::parse_default;

// Shared end of both readers. It clears error first, so a text left over from an earlier call
// cannot make OptionsOf fail.
std::optional<sAnalyticsOptions> Finish(const pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                                        std::string& error) {
    error.clear();
    if (!parsed) {
        error = std::string("the property list does not parse: ") + parsed.description() + " at offset " +
                std::to_string(parsed.offset);
        return std::nullopt;
    }
    return OptionsOf(document, error);
}

}  // namespace

std::optional<sAnalyticsOptions> ParseAnalyticsOptions(std::string_view text, std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), kParseOptions);
    return Finish(document, parsed, error);
}

std::optional<sAnalyticsOptions> ReadAnalyticsOptions(const std::filesystem::path& file, std::string& error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(file.c_str(), kParseOptions);
    // Caught before Finish so that the message names the file instead of a parse offset.
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error) {
        error = "the options file " + file.string() + " cannot be read";
        return std::nullopt;
    }
    return Finish(document, parsed, error);
}

void cUsageAnalytics::EnableDebugLogging() {
    std::lock_guard lock(mMutex);
    mDebugLogging = true;
}

bool cUsageAnalytics::Configure(const std::filesystem::path& propertyListFile) {
    std::string error;
    // The file is read and parsed before the lock is taken, so slow disk access does not hold up
    // threads that are recording.
    std::optional<sAnalyticsOptions> options = ReadAnalyticsOptions(propertyListFile, error);
    std::lock_guard lock(mMutex);
    if (!options) {
        if (mDebugLogging) Echo("not configured: " + error);
        return false;
    }
    // Must come before the move below, which empties options.
    if (mDebugLogging) Echo("configured for the project " + options->projectId);
    mOptions = std::move(options);
    return true;
}

void cUsageAnalytics::SetUserId(std::string_view userId) {
    std::lock_guard lock(mMutex);
    if (mDebugLogging) Echo("user id \"" + std::string(userId) + "\"");
    mUserId = userId;
}

void cUsageAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    std::lock_guard lock(mMutex);
    if (mDebugLogging) Echo("user property " + std::string(name) + " = \"" + std::string(value) + "\"");
    mUserProperties.insert_or_assign(std::string(name), std::string(value));
}

void cUsageAnalytics::LogEvent(std::string_view name, const cDynamicValue::Map& parameters) {
    std::lock_guard lock(mMutex);
    if (mDebugLogging) Echo("event " + std::string(name) + " " + cDynamicValue(parameters).Describe());
    // Dropping the oldest before adding keeps the deque within kKeptEvents. After event 1001 it
    // holds events 2 to 1001, while mEventCount stands at 1001.
    if (mEvents.size() == kKeptEvents) mEvents.pop_front();
    mEvents.push_back({std::string(name), parameters});
    ++mEventCount;
}

std::optional<sAnalyticsOptions> cUsageAnalytics::Options() const {
    std::lock_guard lock(mMutex);
    return mOptions;
}

bool cUsageAnalytics::DebugLogging() const {
    std::lock_guard lock(mMutex);
    return mDebugLogging;
}

std::string cUsageAnalytics::UserId() const {
    std::lock_guard lock(mMutex);
    return mUserId;
}

std::map<std::string, std::string, std::less<>> cUsageAnalytics::UserProperties() const {
    std::lock_guard lock(mMutex);
    return mUserProperties;
}

std::vector<cUsageAnalytics::sEvent> cUsageAnalytics::Events() const {
    std::lock_guard lock(mMutex);
    return {mEvents.begin(), mEvents.end()};
}

uint64_t cUsageAnalytics::EventCount() const {
    std::lock_guard lock(mMutex);
    return mEventCount;
}

// Takes no lock itself: its callers already hold mMutex, which is not recursive, so locking here
// would deadlock. Holding it also keeps one recorder's lines from mixing.
void cUsageAnalytics::Echo(std::string_view line) const { std::clog << "[analytics] " << line << '\n'; }
