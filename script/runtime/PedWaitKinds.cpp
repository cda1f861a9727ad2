/*
 * Lists for the script probe the subscriptions held on ped listeners and marks those that can no
 * longer fire. Two kinds without state of their own share the work: each walks the entities,
 * passes over whatever is not a ped with a listener, and fills one row per subscriber. The landed
 * word is left to the second kind, which can tell more about it, and both use the same test for a
 * ped that is dying or dead.
 */
#include "script/runtime/PedWaitKinds.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/EntityListener.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WaitKindWalks.h"

namespace {

// Words 2, 4 and 5 stay unnamed here; the landed word has a kind of its
// own.
constexpr std::array<const char*, kPedEventCount> kWordNames = {
    "fired a weapon",      "out of ammunition",  "word 2",           "landed",
    "word 4",              "word 5",             "entered a vehicle", "left its vehicle",
    "dragged from its vehicle", "target changed", "caught fire",     "look request",
    "follow request",      "targeted by the player", "lock-on lost", "reload started",
    "started moving",      "collision threat",   "threatened",       "out of range",
};

// The ped posts its words only while it lives. True when it cannot.
bool MarkGone(sScriptWait& row, const cEntity& entity) {
    // Deletion is tested before death, so a ped that is both gets the deletion as its reason.
    if (entity.IsDying()) {
        row.outlook = eWaitOutlook::kCannotFire;
        row.why = "the ped is being deleted";
        return true;
    }
    if (!entity.IsAlive()) {
        row.outlook = eWaitOutlook::kCannotFire;
        row.why = "the ped is dead";
        return true;
    }
    return false;
}

class cPedEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "ped event"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        wait_kind_walks::ForEachEntity([&list](cEntity& entity) { AddPed(list, entity); });
    }

private:
    static void AddPed(cScriptWaitList& list, cEntity& entity) {
        auto* ped = dynamic_cast<cPed*>(&entity);
        const cPedListener* listener = ped ? ped->GetPedListener() : nullptr;
        // This one test covers both an entity that is no ped and a ped without a listener; neither
        // adds a row.
        if (listener == nullptr) return;
        const std::string name = ScriptProbe().EntityName(entity);
        for (uint8_t word = 0; word < kPedEventCount; ++word) {
            // Without this skip a landing wait would be listed twice, once by each kind. The word
            // still has its entry in kWordNames, so that the words after it keep their index.
            if (word == kPedEventLanded) continue;
            const sEvent& event = listener->PedEvent(word);
            wait_kind_walks::AddSubscribers(list, event, [&](sScriptWait& row) {
                // The word is the index into kWordNames: word 6 of a ped named X reads "X: entered
                // a vehicle".
                row.subject = name + ": " + kWordNames[word];
                row.owner.Assign(&entity);
                row.word = word;
                // The answer is not needed here: a ped that is neither dying nor dead leaves the
                // row's outlook as it came.
                MarkGone(row, entity);
            });
        }
    }

    static constexpr std::array<std::string_view, 1> kHolders = {"cPedListener"};
};

// A wait for a ped to land (Ped::OnDiveFinished) can fire only while a
// dive or fall is under way: a ped on its feet posts nothing.
class cPedLandingKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "dive finished"; }

    void ListWaits(cScriptWaitList& list) const override {
        wait_kind_walks::ForEachEntity([&list](cEntity& entity) { AddPed(list, entity); });
    }

private:
    static void AddPed(cScriptWaitList& list, cEntity& entity) {
        auto* ped = dynamic_cast<cPed*>(&entity);
        const cPedListener* listener = ped ? ped->GetPedListener() : nullptr;
        if (listener == nullptr) return;
        const std::string name = ScriptProbe().EntityName(entity);
        wait_kind_walks::AddSubscribers(list, listener->PedEvent(kPedEventLanded), [&](sScriptWait& row) {
            row.subject = name + ": landed";
            row.owner.Assign(&entity);
            row.word = kPedEventLanded;
            // Must come before the landing test and end the row: a dead ped with no landing ahead
            // would otherwise have its reason overwritten by the one about being on its feet.
            if (MarkGone(row, entity)) return;
            // With a landing ahead only the row's when is filled in; the outlook is left alone,
            // since the wait can still fire.
            if (ped->IsLandingAhead()) {
                row.when = "once it is back on its feet";
                return;
            }
            row.outlook = eWaitOutlook::kCannotFire;
            row.why = "the ped is on its feet: no dive or fall is under way";
        });
    }
};

// Constant initialisation makes both kinds ready before any dynamic initialiser runs, so the
// accessors below can be called from static set-up elsewhere.
constinit cPedEventKind gPedEvents;
constinit cPedLandingKind gPedLandings;

}  // namespace

const iScriptWaitKind& PedEventWaitKind() { return gPedEvents; }

const iScriptWaitKind& PedLandingWaitKind() { return gPedLandings; }
