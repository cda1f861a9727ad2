#pragma once
// Event triggers: each watches the game events for one condition on one
// numeric argument of one named event and, the first time it holds, calls
// its owner's completion once. The score lists and the challenges make them
// from their definitions (make) and hand every game event to the triggers
// still armed. The accumulating kinds keep their running state across
// launches as a text in the user defaults, under a key the owner chooses.
//
// Life: made, restored at once from the stored text, then armed
// (completeFunc set). When the condition holds the trigger calls
// completeFunc, and clears it once it returns: fired. Callers hand events
// only to armed triggers. A reset event clears the state in memory only; the
// stored text keeps the last total until the next accumulation.
//
// The numeric value of an event is its argument of the configured name when
// that is a double; an integer, a text or a missing argument gives none.
// Event names compare exactly.
//
// Not safe for concurrent use: every caller runs on the main thread. The
// completion runs inside onEvent and may change its owner's trigger lists.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/system/DynamicValue.h"
#include "services/gameservices/BVChallenges.h"
#include "services/gameservices/TriggerDefinition.h"

class EventTrigger : public std::enable_shared_from_this<EventTrigger> {
public:
    using CompleteFunc = std::function<void()>;
    // The current value and the target, for display.
    using Progress = std::pair<double, double>;

    class Accumulator;
    class TimedAccumulator;
    class MinimumValue;
    class MaximumValue;
    class NoOperation;

    virtual ~EventTrigger() = default;
    EventTrigger(const EventTrigger&) = delete;
    EventTrigger& operator=(const EventTrigger&) = delete;

    // The trigger of the first member present, in the order accumulator,
    // timed accumulator, minimum value, maximum value; none without any.
    static std::shared_ptr<EventTrigger> make(const trigger& definition, std::string preferencesKey,
                                              CompleteFunc completeFunc);

    virtual Progress progress() { return {0.0, 0.0}; }
    virtual void onEvent(std::string_view name, const cDynamicValue::Map& arguments);
    // Rebuilds the state from its stored text; creation calls it once.
    virtual void restore(std::string_view text);

    // The challenge the trigger belongs to, which its owner puts there; the
    // trigger never reads it.
    BVChallenges::Challenge c;
    const std::string preferencesKey;
    // Present while armed.
    CompleteFunc completeFunc;

protected:
    EventTrigger(std::string preferencesKey, CompleteFunc completeFunc)
        : preferencesKey(std::move(preferencesKey)), completeFunc(std::move(completeFunc)) {}

    // Makes the trigger and restores it from the text stored under its key
    // (an absent entry reads as the empty text).
    template <typename Trigger, typename... Arguments>
    static std::shared_ptr<Trigger> Create(Arguments&&... arguments) {
        std::shared_ptr<Trigger> made(new Trigger(std::forward<Arguments>(arguments)...));
        made->restore(made->StoredText());
        return made;
    }

    // Calls completeFunc when present, then clears it.
    void Fire();
    void Store(const std::string& text) const;

private:
    std::string StoredText() const;
};

// Sums the argument's values; fires when the total reaches the threshold.
// Stored as the total, "12.0".
class EventTrigger::Accumulator final : public EventTrigger {
public:
    Progress progress() override { return {state, conf.threshold}; }
    void onEvent(std::string_view name, const cDynamicValue::Map& arguments) override;
    void restore(std::string_view text) override;

    const triggerAccumulator conf;
    double state = 0.0;  // the running total

private:
    friend class EventTrigger;
    Accumulator(triggerAccumulator conf, std::string preferencesKey, CompleteFunc completeFunc)
        : EventTrigger(std::move(preferencesKey), std::move(completeFunc)), conf(std::move(conf)) {}
};

// Sums the argument's values within a sliding window of conf.seconds; fires
// when a new value brings the window's sum to the threshold. Stored as its
// entries, newest first, "1000.5=2.0|900.25=1.0" (time stamp in seconds since
// 1970, "=", value).
class EventTrigger::TimedAccumulator final : public EventTrigger {
public:
    struct Entry {
        double time = 0.0;  // seconds since 1970-01-01 00:00:00 UTC
        double value = 0.0;
        bool operator==(const Entry&) const = default;
    };

    // (best, threshold), best being first brought up to the window's sum
    // now when that is higher.
    Progress progress() override;
    void onEvent(std::string_view name, const cDynamicValue::Map& arguments) override;
    void restore(std::string_view text) override;

    const triggerTimedAccumulator conf;
    std::vector<Entry> state;  // newest first
    // The highest window sum progress has seen; in memory only.
    double best = 0.0;

private:
    std::string stateText() const;
    friend class EventTrigger;
    TimedAccumulator(triggerTimedAccumulator conf, std::string preferencesKey, CompleteFunc completeFunc)
        : EventTrigger(std::move(preferencesKey), std::move(completeFunc)), conf(std::move(conf)) {}
};

// Fires at one value of at least the threshold.
class EventTrigger::MinimumValue final : public EventTrigger {
public:
    void onEvent(std::string_view name, const cDynamicValue::Map& arguments) override;

    const triggerMinimumValue conf;

private:
    friend class EventTrigger;
    MinimumValue(triggerMinimumValue conf, std::string preferencesKey, CompleteFunc completeFunc)
        : EventTrigger(std::move(preferencesKey), std::move(completeFunc)), conf(std::move(conf)) {}
};

// Fires at one value of at most the threshold.
class EventTrigger::MaximumValue final : public EventTrigger {
public:
    void onEvent(std::string_view name, const cDynamicValue::Map& arguments) override;

    const triggerMaximumValue conf;

private:
    friend class EventTrigger;
    MaximumValue(triggerMaximumValue conf, std::string preferencesKey, CompleteFunc completeFunc)
        : EventTrigger(std::move(preferencesKey), std::move(completeFunc)), conf(std::move(conf)) {}
};

// Never fires: what the challenges hold for a challenge without a usable
// trigger.
class EventTrigger::NoOperation final : public EventTrigger {
public:
    static std::shared_ptr<NoOperation> create(std::string preferencesKey, CompleteFunc completeFunc) {
        return Create<NoOperation>(std::move(preferencesKey), std::move(completeFunc));
    }

private:
    friend class EventTrigger;
    NoOperation(std::string preferencesKey, CompleteFunc completeFunc)
        : EventTrigger(std::move(preferencesKey), std::move(completeFunc)) {}
};

// The stored form of a number: the shortest decimal text that reads back to
// the same double, with a fraction when it has no exponent ("12.0", "0.5",
// "-3.25", "1e+16").
std::string TriggerNumberText(double value);
// The text read as a number the way strtod reads it in the C locale; none
// unless the whole text is the number (no white space before or after).
std::optional<double> ReadTriggerNumber(std::string_view text);
