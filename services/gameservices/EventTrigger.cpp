#include "services/gameservices/EventTrigger.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "services/facade/ZentrikHost.h"

namespace {

// The value of an event for a trigger watching the argument of the named
// event: none for another event, or without a double under the argument.
// The name goes first: most events are for other triggers, and it spares
// them the argument's look-up.
std::optional<double> WatchedValue(std::string_view name, const cDynamicValue::Map& arguments,
                                   std::string_view event, std::string_view argument) {
    if (name != event) return std::nullopt;
    const auto found = arguments.find(argument);
    if (found == arguments.end()) return std::nullopt;
    const double* value = found->second.AsDouble();
    return value != nullptr ? std::optional<double>(*value) : std::nullopt;
}

bool IsResetEvent(const std::vector<std::string>& resetEvents, std::string_view name) {
    return std::find(resetEvents.begin(), resetEvents.end(), name) != resetEvents.end();
}

double Now() { return ZentrikHost::WallClock().UnixSeconds(); }

// The pieces of the text between the separators, empty ones left out.
std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const size_t end = text.find(separator);
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty()) pieces.push_back(piece);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return pieces;
}

}  // namespace

std::string TriggerNumberText(double value) {
    // Whole numbers up to 2^53 and fractions down to 1e-4 are written out;
    // beyond, the exponent form is the shorter and the usual one.
    constexpr double kLargestWritten = 9007199254740992.0;
    constexpr double kSmallestWritten = 1e-4;
    const double magnitude = std::fabs(value);
    const bool fixed = magnitude == 0.0 || (magnitude >= kSmallestWritten && magnitude < kLargestWritten);
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(digits, result.ptr);
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::optional<double> ReadTriggerNumber(std::string_view text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string terminated(text);
    char* end = nullptr;
    const double value = strtod_l(terminated.c_str(), &end, cLocale);
    if (end != terminated.c_str() + terminated.size()) return std::nullopt;
    return value;
}

std::shared_ptr<EventTrigger> EventTrigger::make(const trigger& definition, std::string preferencesKey,
                                                 CompleteFunc completeFunc) {
    if (definition.accumulator) {
        return Create<Accumulator>(*definition.accumulator, std::move(preferencesKey), std::move(completeFunc));
    }
    if (definition.timedAccumulator) {
        return Create<TimedAccumulator>(*definition.timedAccumulator, std::move(preferencesKey),
                                        std::move(completeFunc));
    }
    if (definition.minimumValue) {
        return Create<MinimumValue>(*definition.minimumValue, std::move(preferencesKey), std::move(completeFunc));
    }
    if (definition.maximumValue) {
        return Create<MaximumValue>(*definition.maximumValue, std::move(preferencesKey), std::move(completeFunc));
    }
    return nullptr;
}

void EventTrigger::onEvent(std::string_view, const cDynamicValue::Map&) {}

void EventTrigger::restore(std::string_view) {}

void EventTrigger::Fire() {
    if (!completeFunc) return;
    // The completion may let go of the owner's last hold on this trigger, or
    // replace completeFunc; both live until it has returned.
    const std::shared_ptr<EventTrigger> self = shared_from_this();
    const CompleteFunc completion = completeFunc;
    completion();
    completeFunc = nullptr;
}

void EventTrigger::Store(const std::string& text) const { ZentrikHost::UserDefaults().SetText(preferencesKey, text); }

std::string EventTrigger::StoredText() const {
    return ZentrikHost::UserDefaults().GetText(preferencesKey).value_or(std::string());
}

void EventTrigger::Accumulator::onEvent(std::string_view name, const cDynamicValue::Map& arguments) {
    if (IsResetEvent(conf.resetEvents, name)) {
        state = 0.0;
        return;
    }
    const std::optional<double> value = WatchedValue(name, arguments, conf.event, conf.argument);
    if (!value) return;
    state += *value;
    Store(TriggerNumberText(state));
    if (state >= conf.threshold) Fire();
}

void EventTrigger::Accumulator::restore(std::string_view text) { state = ReadTriggerNumber(text).value_or(0.0); }

EventTrigger::Progress EventTrigger::TimedAccumulator::progress() {
    const double windowStart = Now() - static_cast<double>(conf.seconds);
    double sum = 0.0;
    for (const Entry& entry : state) {
        if (entry.time > windowStart) sum += entry.value;
    }
    best = std::max(best, sum);
    return {best, conf.threshold};
}

void EventTrigger::TimedAccumulator::onEvent(std::string_view name, const cDynamicValue::Map& arguments) {
    if (IsResetEvent(conf.resetEvents, name)) {
        state.clear();
        return;
    }
    const std::optional<double> value = WatchedValue(name, arguments, conf.event, conf.argument);
    if (!value) return;
    const double now = Now();
    const double windowStart = now - static_cast<double>(conf.seconds);
    // Entries at or before the window's start go for good.
    std::vector<Entry> kept;
    kept.reserve(state.size() + 1);
    kept.push_back({now, *value});
    double sum = *value;
    for (const Entry& entry : state) {
        if (entry.time <= windowStart) continue;
        kept.push_back(entry);
        sum += entry.value;
    }
    state = std::move(kept);
    Store(stateText());
    if (sum >= conf.threshold) Fire();
}

void EventTrigger::TimedAccumulator::restore(std::string_view text) {
    state.clear();
    for (const std::string_view item : SplitDroppingEmpty(text, '|')) {
        const std::vector<std::string_view> parts = SplitDroppingEmpty(item, '=');
        if (parts.size() != 2) continue;
        const std::optional<double> time = ReadTriggerNumber(parts[0]);
        const std::optional<double> value = ReadTriggerNumber(parts[1]);
        if (time && value) state.push_back({*time, *value});
    }
    // Entries already out of the window stay until the next accumulation,
    // without counting.
    progress();
}

std::string EventTrigger::TimedAccumulator::stateText() const {
    std::string text;
    for (const Entry& entry : state) {
        if (!text.empty()) text += '|';
        text += TriggerNumberText(entry.time);
        text += '=';
        text += TriggerNumberText(entry.value);
    }
    return text;
}

void EventTrigger::MinimumValue::onEvent(std::string_view name, const cDynamicValue::Map& arguments) {
    const std::optional<double> value = WatchedValue(name, arguments, conf.event, conf.argument);
    if (value && *value >= conf.threshold) Fire();
}

void EventTrigger::MaximumValue::onEvent(std::string_view name, const cDynamicValue::Map& arguments) {
    const std::optional<double> value = WatchedValue(name, arguments, conf.event, conf.argument);
    if (value && *value <= conf.threshold) Fire();
}
