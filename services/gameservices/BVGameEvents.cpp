/*
 * Passes each gameplay event to the event log, the challenges, the scores and the debug overlay.
 * Only the event log depends on a mapping, which picks the logged name and renames the arguments;
 * the other receivers get the event as reported. The stored override is read by StoredMapping, but
 * event looks only at the mapping member, so a stored change has no effect until that member is
 * set.
 */
#include "services/gameservices/BVGameEvents.h"

#include <string>

#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/gameservices/BVChallenges.h"
#include "services/gameservices/BVEventLog.h"
#include "services/gameservices/BVScores.h"
#include "services/state/BVState.h"

bool BVGameEvents::StoredDebugSwitch() {
    return BVState::KeychainRead(BVState::PrefixedKey(BVState::Key::debugGameEvents), "") == "1";
}

std::optional<BVGameEvents::Mapping> BVGameEvents::StoredMapping() {
    const std::optional<std::string> text =
        ZentrikHost::UserDefaults().GetText(BVState::PrefixedKey(BVState::Key::eventMapping));
    return text ? DecodeMapping(*text) : std::nullopt;
}

std::optional<BVGameEvents::Mapping> BVGameEvents::DecodeMapping(std::string_view text) {
    if (text.empty()) return std::nullopt;
    tJson document;
    std::string error;
    Mapping mapping;
    // A mapping that fails halfway is dropped whole, so a partly filled one never overrides the
    // configuration.
    if (!ParseJsonDocument(text, document, error) || !DecodeJson(document, mapping, "eventmapping", error)) {
        return std::nullopt;
    }
    return mapping;
}

void BVGameEvents::event(std::string_view name, const cDynamicValue::Map& arguments) {
    if (const Mapping* mapped = effectiveMapping()) {
        if (const BVConfig::eventConfig* record = mapped->Find(name); record != nullptr && Zentrik::eventLog) {
            Zentrik::eventLog->logEvent(record->logName, recordArguments(*record, arguments));
        }
    }
    Zentrik::challenges().event(name, arguments);
    Zentrik::scores().event(name, arguments);
    if (debugEnabled) {
        if (!win) win = std::make_unique<debugWindow>(ZentrikHost::Windows());
        win->show(name, arguments);
    } else {
        win.reset();
    }
    mLog.Info([&] { return std::string(name) + ": " + cDynamicValue(arguments).Describe(); });
}

// The pointer refers into the override or the loaded configuration, so it is good only until
// either is replaced; event fetches it anew each time.
const BVGameEvents::Mapping* BVGameEvents::effectiveMapping() const {
    if (mapping) return &*mapping;
    if (BVConfig::Current && BVConfig::Current->gameevents) return &*BVConfig::Current->gameevents;
    return nullptr;
}

cDynamicValue::Map BVGameEvents::recordArguments(const BVConfig::eventConfig& mapped,
                                                 const cDynamicValue::Map& arguments) {
    cDynamicValue::Map record;
    // Walks the mapping, so arguments it does not list are left out: with lvl mapped to level,
    // {lvl: 3, coins: 5} is recorded as {level: 3}. If two entries share a record name, the later
    // one present wins.
    for (const auto& [argument, recordName] : mapped.logArgs.entries) {
        if (const auto it = arguments.find(argument); it != arguments.end()) {
            record.insert_or_assign(recordName, it->second);
        }
    }
    return record;
}

BVGameEvents& Zentrik::gameevents() {
    static BVGameEvents* const shared = new BVGameEvents;
    return *shared;
}
