/*
 * Loads the opened games from the keychain into a class-wide table and keeps a repeating timer for
 * them. refresh replaces the table as a whole, then restarts the timer if there are entries; Reset
 * ends both.
 */
#include "services/gameservices/BVInstallTracker.h"

#include "services/facade/ZentrikHost.h"
#include "services/state/BVState.h"

// The constraint strips const, so one field list serves a game being filled and a const game being
// written.
template <typename Fields, typename Record>
static void JsonFields(Fields& fields, Record& game)
    requires std::same_as<std::remove_const_t<Record>, BVInstallTracker::installingGame>
{
    fields.Required("gamename", game.gamename)
        .Required("bundleid", game.bundleid)
        .Required("timestamp", game.timestamp)
        .Required("id", game.id)
        .Required("iconurl", game.iconurl);
}

bool DecodeJson(const tJson& json, BVInstallTracker::installingGame& out, const std::string& where,
                std::string& error) {
    return DecodeJsonRecord(json, out, where, error);
}

tJson EncodeJson(const BVInstallTracker::installingGame& game) { return EncodeJsonRecord(game); }

void BVInstallTracker::refresh() {
    const std::string text = BVState::KeychainRead(BVState::PrefixedKey(BVState::Key::openedAppStoreGames), "");
    tJson document;
    std::string error;
    sJsonMap<installingGame> games;
    if (!ParseJsonDocument(text, document, error) || !DecodeJson(document, games, "openedappstoregames", error)) {
        // Drops whatever a failed decode had already put in, so the table holds a complete
        // document or nothing.
        games.entries.clear();
    }
    sOpenedGames = std::move(games);
    if (sOpenedGames.entries.empty()) return;
    sTimer.End();
    sTimer = ZentrikHost::MainQueue().AddRepeatingTimer(kTickSeconds, [] { tick(); });
}

void BVInstallTracker::Reset() {
    sTimer.End();
    sOpenedGames.entries.clear();
}
