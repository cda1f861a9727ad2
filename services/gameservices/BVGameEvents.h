#pragma once
// The services library's entry for gameplay events, one per process
// (Zentrik::gameevents), for games that report them. Each event, in this
// order: becomes an event-log record when the effective mapping names it,
// reaches the armed triggers of the active challenges, then the score
// lists, shows in the developer overlay while debugging is on, and ends in
// a log line. Nothing is reported back: a missing mapping, argument or
// event log only means less on record.
//
// Set-up fills the debug switch and the developer's override of the
// configured mapping from the store; the facade reads the switch again at
// every life-cycle notification, so it can change while the program runs.
// The overlay's window is made at the first event seen with the switch on
// and dropped at the first seen with it off.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/host/system/DynamicValue.h"
#include "services/facade/Log.h"
#include "services/gameservices/DebugWindow.h"
#include "services/state/BVConfig.h"
#include "services/state/JsonRecord.h"

class BVGameEvents {
public:
    using Mapping = sJsonMap<BVConfig::eventConfig>;

    BVGameEvents() = default;
    BVGameEvents(const BVGameEvents&) = delete;
    BVGameEvents& operator=(const BVGameEvents&) = delete;

    // Whether the stored debug switch (prefix + "debuggameevents") reads
    // exactly "1"; any other text, or none, is off.
    static bool StoredDebugSwitch();
    // The developer override stored under prefix + "eventmapping"
    // (DecodeMapping of the text; none when nothing is stored).
    static std::optional<Mapping> StoredMapping();

    // Hands one game event to the game services (see above). The overlay's
    // entry is built on the main queue after this returns.
    void event(std::string_view name, const cDynamicValue::Map& arguments);

    const Log& log() const { return mLog; }

    // Show events in the developer overlay.
    bool debugEnabled = false;
    // Overrides the configuration's mapping when present, even when empty.
    std::optional<Mapping> mapping;
    // The developer overlay while debugging is on and events arrive.
    std::unique_ptr<debugWindow> win;

private:
    // The mapping a text holds: none for the empty text or one that does not
    // decode as event names to their mapping records.
    static std::optional<Mapping> DecodeMapping(std::string_view text);
    // The mapping an event's record follows: the override when present, even
    // an empty one; else the loaded configuration's section; else none (an
    // event before set-up loaded the configuration is not recorded).
    const Mapping* effectiveMapping() const;
    // The record arguments: each argument logArgs names, under its record
    // name, where the event has it.
    static cDynamicValue::Map recordArguments(const BVConfig::eventConfig& mapped,
                                              const cDynamicValue::Map& arguments);
    Log mLog{"GameEvents"};
};
