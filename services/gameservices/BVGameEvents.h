#pragma once
// The services library's entry for gameplay events, one per process
// (Zentrik::gameevents). What is here so far is its state: whether events
// show in the developer overlay, and the developer's override of the
// configured event mapping. Set-up fills both from the store; the facade
// reads the debug switch again at every life-cycle notification, so it can
// change while the program runs.
//
// Main thread only.

#include <optional>
#include <string_view>

#include "services/facade/Log.h"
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
    // The mapping a text holds: none for the empty text or one that does not
    // decode as event names to their mapping records.
    static std::optional<Mapping> DecodeMapping(std::string_view text);

    const Log& log() const { return mLog; }

    // Show events in the developer overlay.
    bool debugEnabled = false;
    // Overrides the configuration's mapping when present, even when empty.
    std::optional<Mapping> mapping;

private:
    Log mLog{"GameEvents"};
};
