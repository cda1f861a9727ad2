/*
 * Turns the script callbacks held by engine services into rows of a wait list, showing what a
 * script waits for and whether it can still come. A kind's ListWaits adds a row for a single
 * handle through AddHandle, or rows for an event's subscribers through AddSubscribers. It then
 * fills in the subject and the condition and, where the service's present state rules the call
 * out, marks the row kCannotFire with a reason. Where a service can yield several rows, the owner
 * or the word tells them apart. The accessors at the end hand out one shared instance of each
 * kind.
 */
#include "script/runtime/ServiceWaitKinds.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/Game.h"
#include "engine/core/Garages.h"
#include "engine/core/TradeMgr.h"
#include "engine/peds/Collective.h"
#include "engine/peds/CollectiveListener.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Pickups.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WaitKindWalks.h"

namespace {

using wait_kind_walks::AddSubscribers;

// Keys the row by the receiver's proxy and the handle's index. A null from list.Add is passed on,
// so callers must test the result before they write the condition, owner, word or outlook.
sScriptWait* AddHandle(cScriptWaitList& list, const sCallbackHandle& handle, std::string subject) {
    sScriptWait* row = list.Add(handle.receiver.Proxy(), handle.Index());
    if (row != nullptr) row->subject = std::move(subject);
    return row;
}

class cModelsLoadedKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "models loaded"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        const cVehicleInfoManager& models = VehicleInfoManager();
        // Read once and captured by value, so all subscribers listed in this pass show the same
        // condition.
        const bool loading = models.IsLoading();
        AddSubscribers(list, models.ModelsLoadedEvent(), [loading](sScriptWait& row) {
            row.subject = "the vehicle models: loaded";
            // Posted in every frame in which nothing is on its way: it
            // comes as soon as the loads are in.
            row.when = loading ? "once the models on their way are in" : "at the next update";
        });
    }

private:
    // Static, because Holders returns a span that merely points at this array and must stay valid
    // after the call.
    static constexpr std::array<std::string_view, 1> kHolders = {"cVehicleInfoManager"};
};

class cRealTimerKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "real-time timer"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        const cGame& game = Game();
        sScriptWait* row = AddHandle(list, game.RealTimerHandle(), "the real-time timer");
        if (row == nullptr) return;
        // A duration of 0 stands for a stopped timer. Returning here keeps the row from showing a
        // due time made of the start alone. For a running timer the due time is start plus
        // duration: 5000 and 3000 read as 8000 ms.
        if (game.RealTimerDuration() == 0) {
            row->outlook = eWaitOutlook::kCannotFire;
            row->why = "the timer is stopped";
            return;
        }
        // The wall clock runs on whatever the frames do.
        row->when = "at " + std::to_string(game.RealTimerStart() + game.RealTimerDuration()) +
                    " ms of the wall clock (now " + std::to_string(RealTimeMilliseconds()) + ")";
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"cGame"};
};

// Both handles belong to the one trade manager and are listed independently, so a script waiting
// on each gets two rows, told apart by the word. The condition is set before the state is checked,
// so a row that cannot fire still says what would have fired it.
class cTradeKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "trade"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        const cTradeMgr& trade = TradeMgr();
        if (sScriptWait* row = AddHandle(list, trade.DealHandle(), "the trade: the deal ends")) {
            row->word = kTradeDealWord;
            row->when = "when a screen takes over from the deal";
            if (!trade.IsDealActive()) {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "no deal is open";
            }
        }
        if (sScriptWait* row = AddHandle(list, trade.StorageHandle(), "the trade: the storage closes")) {
            row->word = kTradeStorageWord;
            row->when = "when the player closes the storage screen";
            if (!trade.IsStorageOpen()) {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "the storage is not open";
            }
        }
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"cTradeMgr"};
};

// Finds pickups by walking all entities and casting, since the handle sits in the pickup itself. A
// return inside the lambda skips just the current entity and the walk goes on.
class cPickupContainerKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "pickup container"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        wait_kind_walks::ForEachEntity([&list](cEntity& entity) {
            auto* pickup = dynamic_cast<cBasePickup*>(&entity);
            if (pickup == nullptr) return;
            sScriptWait* row =
                AddHandle(list, pickup->ContainerCallback(), ScriptProbe().EntityName(entity) + ": container opened");
            if (row == nullptr) return;
            row->owner.Assign(&entity);
            row->when = "when the player opens it";
            // Tested before the container, so a dying pickup that has also lost its container is
            // reported as being deleted. The second test wants both the in-container flag and a
            // container pointer; either one missing means nothing can be opened.
            if (entity.IsDying()) {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "the pickup is being deleted";
            } else if (!pickup->IsInContainer() || pickup->GetContainer() == nullptr) {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "it has no container";
            }
        });
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"cBasePickup"};
};

class cGarageDoorKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "garage door"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        // With no garage manager this loop is skipped, but the shared empty garage below is still
        // listed. Garage 3 yields the subject "garage 3: door up" and the word 3.
        if (const cGarageMgr* garages = GarageMgr()) {
            for (uint32_t index = 0; index < garages->Count(); ++index) {
                const sGarage& garage = garages->Garage(index);
                sScriptWait* row =
                    AddHandle(list, garage.openedCallback, "garage " + std::to_string(index) + ": door up");
                if (row == nullptr) continue;
                row->word = static_cast<uint8_t>(index);
                // The door calls it each time it comes up.
                row->when = garage.doorState == sGarage::kDoorOpening ? "as the door comes up"
                                                                       : "at the door's next opening";
            }
        }
        // A script can leave its callback on the empty garage, which has no door to come up. The
        // row is listed so that such a wait is visible, and it is marked kCannotFire without
        // looking at any state.
        const sGarage& empty = EmptyGarage();
        if (sScriptWait* row = AddHandle(list, empty.openedCallback, "the empty garage: door up")) {
            row->word = kEmptyGarageWord;
            row->outlook = eWaitOutlook::kCannotFire;
            row->why = "the handle holds no garage";
        }
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"sGarage"};
};

class cCollectiveEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "collective event"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        for (uint32_t index = 0; index < kCollectivePoolCount; ++index) {
            cCollective* group = CollectiveAt(index);
            cCollectiveListener* listener = group != nullptr ? group->GetListener() : nullptr;
            // A null group also gives a null listener, so this one test covers both and makes the
            // dereferences of group below valid.
            if (listener == nullptr) continue;
            const std::string name = "group " + std::to_string(index);
            Add(list, *group, listener->MemberKilled(), name + ": a member killed", kCollectiveKilledWord);
            Add(list, *group, listener->MemberLeftBehind(), name + ": a member left behind",
                kCollectiveLeftBehindWord);
        }
    }

private:
    // Lists the subscribers of one of a group's two events; the rows share the owner and differ by
    // word. The member count is taken once, before the rows are filled. With no member left,
    // nobody can be killed or left behind, so both events are marked alike. The subject is copied
    // rather than moved because an event may have several subscribers.
    static void Add(cScriptWaitList& list, cCollective& group, const sEvent& event, const std::string& subject,
                    uint8_t word) {
        const bool empty = group.CountMembers() == 0;
        AddSubscribers(list, event, [&](sScriptWait& row) {
            row.subject = subject;
            row.owner.Assign(&group);
            row.word = word;
            if (empty) {
                row.outlook = eWaitOutlook::kCannotFire;
                row.why = "the group has no member";
            }
        });
    }

    static constexpr std::array<std::string_view, 1> kHolders = {"cCollectiveListener"};
};

// constinit makes the compiler reject any run-time initialisation, so the accessors below can be
// called from other static initialisers whatever order those run in.
constinit cModelsLoadedKind gModelsLoaded;
constinit cRealTimerKind gRealTimer;
constinit cTradeKind gTrade;
constinit cPickupContainerKind gPickupContainers;
constinit cGarageDoorKind gGarageDoors;
constinit cCollectiveEventKind gCollectiveEvents;

}  // namespace

const iScriptWaitKind& ModelsLoadedWaitKind() { return gModelsLoaded; }
const iScriptWaitKind& RealTimerWaitKind() { return gRealTimer; }
const iScriptWaitKind& TradeWaitKind() { return gTrade; }
const iScriptWaitKind& PickupContainerWaitKind() { return gPickupContainers; }
const iScriptWaitKind& GarageDoorWaitKind() { return gGarageDoors; }
const iScriptWaitKind& CollectiveEventWaitKind() { return gCollectiveEvents; }
