/*
 * Lists for the script probe the waits that hang on players and on pickups. The player kind goes
 * through the player table and reads two sources for each player: the subscribers of the
 * listener's event words, and the callback of a mini-game task when that is the primary app task.
 * The pickup kind walks the entities instead and reads the collected event of each pickup's
 * listener. Each row holds its entity as owner, and a row from a listener is marked as unable to
 * fire once that entity is dying.
 */
#include "script/runtime/PlayerWaitKinds.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/world/Pickups.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WaitKindWalks.h"

namespace {

// The scripts' fixed words, from kPlayerEventWantedLevelChanged on.
constexpr std::array<const char*, kPlayerEventCount - kPlayerEventWantedLevelChanged> kScriptWordNames = {
    "wanted level changed", "wanted level resumed", "wanted level lapsed", "wanted level suspended",
    "busted",               "vehicle task",         "fly kick",            "roundhouse",
    "punch",                "bribe collected",      "stunt jump",          "resprayed",
    "weapon given",         "weapon pickup refused", "armour changed",     "entered armed",
    "cheat used",           "dive",                 "radar event",         "crime reported",
    "hot-wiring passed",    "hot-wiring failed",
};

// Turns a word number into text by testing the ranges from the highest start down, so each test
// can rely on the higher ranges being ruled out. The word must be below kPlayerEventCount, or the
// name table is read past its end.
std::string WordName(uint8_t word) {
    // The table's size follows the word constants, so a word added there needs its name in the
    // table as well: a missing entry would be a null pointer, which std::string must not be given.
    if (word >= kPlayerEventWantedLevelChanged) return kScriptWordNames[word - kPlayerEventWantedLevelChanged];
    if (word >= kPlayerEventGesture) return "gesture " + std::to_string(word - kPlayerEventGesture);
    const char* edge = word >= kPlayerEventActionReleased  ? " released"
                       : word >= kPlayerEventActionPressed ? " pressed"
                                                           : " triggered";
    // The remainder is the action number in all three pad ranges as long as each of them starts at
    // a multiple of kPadActionCount.
    return "pad action " + std::to_string(word % kPadActionCount) + edge;
}

class cPlayerEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "player event"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        for (int32_t index = 0; index < kPlayerCount; ++index) {
            if (cPlayer* player = PlayerTable().Get(index)) AddPlayer(list, *player);
        }
    }

private:
    static void AddPlayer(cScriptWaitList& list, cPlayer& player) {
        const std::string name = ScriptProbe().EntityName(player);
        // A player without a listener is not left out altogether: the mini-game check below still
        // has to run.
        if (const cPlayerListener* listener = player.GetPlayerListener()) {
            // The counter is wider than the word so that the loop could end even with 256 words,
            // where a uint8_t would wrap to 0 and go on forever.
            for (int32_t word = 0; word < kPlayerEventCount; ++word) {
                const auto number = static_cast<uint8_t>(word);
                wait_kind_walks::AddSubscribers(list, listener->PlayerEvent(number), [&](sScriptWait& row) {
                    row.subject = name + ": " + WordName(number);
                    row.owner.Assign(&player);
                    row.word = number;
                    // A death or an arrest ends a mission: no way forward.
                    if (number == kPlayerEventBusted) row.outlook = eWaitOutlook::kNoWayForward;
                    // Comes after the busted test on purpose of order: for a dying player the
                    // outlook set here replaces the one given for an arrest.
                    if (player.IsDying()) {
                        row.outlook = eWaitOutlook::kCannotFire;
                        row.why = "the player is being deleted";
                    }
                });
            }
        }
        // The cast gives null both for no app task and for one of another class, so one test
        // covers the two.
        const auto* game = dynamic_cast<const cGenericPlayerMiniGameTask*>(player.GetPrimaryAppTask());
        if (game == nullptr || !game->HasCallback()) return;
        const sCallbackHandle& handle = game->Callback();
        // The task holds a single callback and no event with subscribers, so the row is added
        // directly from the handle's receiver and index. Add can answer null, and then there is no
        // row to fill.
        if (sScriptWait* row = list.Add(handle.receiver.Proxy(), handle.Index())) {
            row->subject = name + ": waits for app " + std::to_string(game->GetAppId());
            row->owner.Assign(&player);
            // No listener word stands behind this wait, so the row carries a constant of its own.
            row->word = kMiniGameWaitWord;
        }
    }

    static constexpr std::array<std::string_view, 2> kHolders = {"cPlayerListener", "cGenericPlayerMiniGameTask"};
};

class cPickupEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "pickup event"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        wait_kind_walks::ForEachEntity([&list](cEntity& entity) { AddPickup(list, entity); });
    }

private:
    static void AddPickup(cScriptWaitList& list, cEntity& entity) {
        auto* listener = dynamic_cast<cPickupListener*>(entity.Listener());
        // Both must hold: a listener of the pickup kind, and an entity that is itself a pickup.
        if (listener == nullptr || dynamic_cast<cBasePickup*>(&entity) == nullptr) return;
        const std::string name = ScriptProbe().EntityName(entity);
        wait_kind_walks::AddSubscribers(list, listener->Collected(), [&](sScriptWait& row) {
            row.subject = name + ": collected";
            row.owner.Assign(&entity);
            // Collected is the only event listed for a pickup, so the word has nothing to tell
            // apart.
            row.word = 0;
            if (entity.IsDying()) {
                row.outlook = eWaitOutlook::kCannotFire;
                row.why = "the pickup is being deleted";
            }
        });
    }

    static constexpr std::array<std::string_view, 1> kHolders = {"cPickupListener"};
};

// Neither object has data members; what a listing finds goes into the caller's list, so one
// constant-initialised instance of each serves every call.
constinit cPlayerEventKind gPlayerEvents;
constinit cPickupEventKind gPickupEvents;

}  // namespace

const iScriptWaitKind& PlayerEventWaitKind() { return gPlayerEvents; }
const iScriptWaitKind& PickupEventWaitKind() { return gPickupEvents; }
