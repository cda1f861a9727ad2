#pragma once
// The definition of an event trigger as challenge and score-list definitions
// embed it: one condition on one numeric argument of one named event. Of the
// four optional members the first present counts (EventTrigger::make); a
// member written as null is absent. Every key of a member is required, so a
// member that lacks one fails the whole enclosing definition. Each field's
// JSON key is given beside it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/state/JsonRecord.h"

// Fires once the running total of the argument reaches the threshold.
struct triggerAccumulator {
    std::string event;                    // "event"
    std::string argument;                 // "argument"
    double threshold = 0.0;               // "threshold"
    std::vector<std::string> resetEvents; // "reset": events that set the total back to 0
    bool operator==(const triggerAccumulator&) const = default;
};

// Fires once the argument's total within the last seconds reaches the
// threshold.
struct triggerTimedAccumulator {
    std::string event;                    // "event"
    std::string argument;                 // "argument"
    double threshold = 0.0;               // "threshold"
    int64_t seconds = 0;                  // "seconds": the window, a whole number
    std::vector<std::string> resetEvents; // "reset"
    bool operator==(const triggerTimedAccumulator&) const = default;
};

// Fires at one value of at least the threshold.
struct triggerMinimumValue {
    std::string event;       // "event"
    std::string argument;    // "argument"
    double threshold = 0.0;  // "threshold"
    bool operator==(const triggerMinimumValue&) const = default;
};

// Fires at one value of at most the threshold.
struct triggerMaximumValue {
    std::string event;       // "event"
    std::string argument;    // "argument"
    double threshold = 0.0;  // "threshold"
    bool operator==(const triggerMaximumValue&) const = default;
};

struct trigger {
    std::optional<triggerAccumulator> accumulator;            // "accumulator"
    std::optional<triggerTimedAccumulator> timedAccumulator;  // "timed_accumulator"
    std::optional<triggerMinimumValue> minimumValue;          // "minimum_value"
    std::optional<triggerMaximumValue> maximumValue;          // "maximum_value"
    bool operator==(const trigger&) const = default;
};

bool DecodeJson(const tJson& json, triggerAccumulator& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, triggerTimedAccumulator& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, triggerMinimumValue& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, triggerMaximumValue& out, const std::string& where, std::string& error);
bool DecodeJson(const tJson& json, trigger& out, const std::string& where, std::string& error);
tJson EncodeJson(const triggerAccumulator& member);
tJson EncodeJson(const triggerTimedAccumulator& member);
tJson EncodeJson(const triggerMinimumValue& member);
tJson EncodeJson(const triggerMaximumValue& member);
tJson EncodeJson(const trigger& definition);
