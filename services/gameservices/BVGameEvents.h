#pragma once
// The game-events service: how each of the game's named events is recorded
// (the mapping the configuration check delivers, kept by set-up) and the
// developer's debug switch. The process has one, Zentrik::gameevents(). Main
// thread.

#include <optional>

#include "services/facade/Log.h"
#include "services/state/BVConfig.h"
#include "services/state/JsonRecord.h"

class BVGameEvents {
public:
    using Mapping = sJsonMap<BVConfig::eventConfig>;

    BVGameEvents() = default;
    BVGameEvents(const BVGameEvents&) = delete;
    BVGameEvents& operator=(const BVGameEvents&) = delete;

    // The mapping a stored text holds: none for the empty text or one that
    // does not decode as event names to their records.
    static std::optional<Mapping> DecodeMapping(std::string_view text);

    const Log& log() const { return mLog; }

    std::optional<Mapping> mapping;
    bool debugEnabled = false;

private:
    Log mLog{"GameEvents"};
};
