// The wait kinds of the script runtime: where the engine and the processes
// keep the callback handles of scripts. Each later piece that keeps handles
// (trigger lists, sequences, the HUD, the PDA, fades) adds its kind to
// RegisterBuiltInWaitKinds.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/EntityListener.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/ProcessLists.h"
#include "script/runtime/BridgeWaitKinds.h"
#include "script/runtime/EntityWaitKinds.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudWaitKinds.h"
#include "script/runtime/PdaWaitKinds.h"
#include "script/runtime/PedWaitKinds.h"
#include "script/runtime/PlayerWaitKinds.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcessBase.h"
#include "script/runtime/SequenceWaitKinds.h"
#include "script/runtime/ServiceWaitKinds.h"
#include "script/runtime/VehicleWaitKinds.h"
#include "script/runtime/WaitKindWalks.h"

namespace {

// AddEntity compares an entity's type id with this to treat the player's death apart from any
// other death.
constexpr int32_t kPlayerTypeId = 54;

using wait_kind_walks::AddSubscribers;
using wait_kind_walks::ForEachEntity;

// The row carries the due frame twice: as a number in dueFrame for code that reckons with it, and
// spelled out in when for display. A timer due at frame 1200 gives dueFrame 1200 and "due at frame
// 1200".
class cFrameTimerKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "frame timer"; }
    // The span points into a static array, so it stays valid after the call returns.
    std::span<const std::string_view> Holders() const override { return kHolders; }
    void ListWaits(cScriptWaitList& list) const override {
        for (uint32_t i = 0; i < FrameTimerCount(); ++i) {
            const sFrameTimerView timer = FrameTimerAt(i);
            sScriptWait* row = list.Add(timer.handle.receiver.Proxy(), timer.handle.Index());
            // Add may give no row. The handle is then left out, and the walk goes on with the next
            // timer.
            if (row == nullptr) continue;
            row->dueFrame = timer.dueFrame;
            row->when = "due at frame " + std::to_string(timer.dueFrame);
        }
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"sFrameTimer"};
};

// Copies of an event word's subscribers that wait in the dispatcher's ring.
class cPostedEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "posted event"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }
    void ListWaits(cScriptWaitList& list) const override {
        for (uint32_t i = 0; i < PostedEventCount(); ++i) {
            // The row callback sets only when. No outlook is judged, because the word has been
            // posted already and its subscribers are just waiting for the ring to be worked off.
            AddSubscribers(list, PostedEventAt(i), [](sScriptWait& row) { row.when = "at the next dispatch"; });
        }
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"cEventDispatcher"};
};

// The 17 event words of entity listeners.
class cEntityEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "entity event"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        ForEachEntity([&list](cEntity& entity) { AddEntity(list, entity); });
    }

private:
    // Indexed by event word, so the order must follow the word numbers. An entry too many does not
    // compile, but a missing one becomes a null pointer, which AddEntity would then append to a
    // string.
    static constexpr std::array<const char*, kEntityEventCount> kWordNames = {
        "damaged", "killed",    "became visible", "released", "went off screen", "stuck",
        "entered water", "left water", "burnout", "stunt 1", "stunt 2", "stunt 3",
        "stunt 4", "stunt 5",   "stunt 6",        "stunt 7",  "stunt 8", "marked for removal",
    };

    // Adds a row for the subscribers of each event word of one entity. The type test and the name
    // lookup stand before the loop because they are the same for all words.
    static void AddEntity(cScriptWaitList& list, cEntity& entity) {
        cEntityListener* listener = entity.Listener();
        // An entity without a listener has no event words, hence nothing to list.
        if (listener == nullptr) return;
        const bool player = entity.GetTypeId() == kPlayerTypeId;
        const std::string name = ScriptProbe().EntityName(entity);
        for (uint8_t word = 0; word < kEntityEventCount; ++word) {
            AddSubscribers(list, listener->Event(word), [&](sScriptWait& row) {
                row.subject = name + ": " + kWordNames[word];
                row.owner.Assign(&entity);
                row.word = word;
                // The order of these tests decides the verdict. An entity being deleted is ruled
                // out for all its words. The player's death is tested before the plain dead test,
                // so a player who is already dead still gets kNoWayForward and not kCannotFire.
                // Words other than death keep the outlook the row came with, even on a dead
                // entity.
                if (entity.IsDying()) {
                    row.outlook = eWaitOutlook::kCannotFire;
                    row.why = "the entity is being deleted";
                } else if (word == kEntityEventDeath && player) {
                    // Kept apart from kCannotFire: the event itself could still come, but it would
                    // be the player's death.
                    row.outlook = eWaitOutlook::kNoWayForward;
                    row.why = "the player's death";
                } else if (word == kEntityEventDeath && !entity.IsAlive()) {
                    // Death is reported as impossible only for this word; a dead entity's other
                    // subscribers stay listed without a verdict.
                    row.outlook = eWaitOutlook::kCannotFire;
                    row.why = "the entity is dead already";
                }
            });
        }
    }

    static constexpr std::array<std::string_view, 1> kHolders = {"cEntityListener"};
};

// A handle that a process keeps: it fires when its holder gets on.
void AddHeld(cScriptWaitList& list, const cScriptProcessBase& holder, const sCallbackHandle& handle,
             const char* when) {
    // There is no test here for whether the handle is set. It goes by Add alone, and without a row
    // nothing is filled in.
    if (sScriptWait* row = list.Add(handle.receiver.Proxy(), handle.Index())) {
        row->holder = &holder;
        // The wait has no due time of its own: whether it ends depends on how the holding process
        // gets on, so a reader has to follow holder to that process's own waits.
        row->outlook = eWaitOutlook::kThroughHolder;
        row->when = when;
    }
}

// Walks the ring of processes from the anchor's next link until it is back at the anchor, which
// stands for no process and is never visited. The next link is read after visit returns, so visit
// must not unlink or delete the process it is given.
template <class tVisit>
void ForEachProcess(tVisit visit) {
    const cScriptProcessBase::tLink& processes = cScriptProcessBase::ProcessList();
    for (const cScriptProcessBase::tLink* link = processes.mNext; link != &processes; link = link->mNext) {
        visit(*link->Object());
    }
}

// Handles that processes keep in their fields for other processes.
class cHeldHandleKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "held handle"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }
    void ListWaits(cScriptWaitList& list) const override {
        ForEachProcess([&list](const cScriptProcessBase& process) {
            // Each process has a ring of its own for its held handles, closed by an anchor like
            // the process list. An anchor that links to itself ends the loop at once, so a process
            // holding nothing adds no rows.
            const cListLink<cHeldCallbackHandle>& held = process.HeldHandles();
            for (const cListLink<cHeldCallbackHandle>* field = held.mNext; field != &held; field = field->mNext) {
                // The holder passed on is the process whose ring the field is on, not the process
                // that waits; the waiting one is reached through the handle's receiver.
                AddHeld(list, process, field->Object()->Handle(), "when its holder fires it");
            }
        });
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"cHeldCallbackHandle"};
};

// A cleanup handle runs when its process leaves the state that set it.
class cCleanupKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "cleanup"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }
    void ListWaits(cScriptWaitList& list) const override {
        ForEachProcess([&list](const cScriptProcessBase& process) {
            // A process has one cleanup handle, so there is no inner walk. The handle is passed on
            // for every process, whether or not a state has set it.
            AddHeld(list, process, process.CleanupHandle(), "at its holder's next state change");
        });
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"cScriptProcessBase"};
};

// The kinds have no state of their own; their rows are read afresh from the engine at each
// ListWaits. With constinit they are initialised at compile time, so they are ready before any
// constructor that runs at start-up, and they live as long as the program, as suits objects handed
// out by reference.
constinit cFrameTimerKind gFrameTimers;
constinit cPostedEventKind gPostedEvents;
constinit cEntityEventKind gEntityEvents;
constinit cHeldHandleKind gHeldHandles;
constinit cCleanupKind gCleanups;

}  // namespace

// Hands the probe one object per kind. A kind left out here is not registered by this function,
// and the handles its holders keep would then be missing from the probe's lists.
void RegisterBuiltInWaitKinds(cScriptProbe& probe) {
    probe.RegisterWaitKind(gFrameTimers);
    probe.RegisterWaitKind(gPostedEvents);
    probe.RegisterWaitKind(gEntityEvents);
    probe.RegisterWaitKind(gHeldHandles);
    probe.RegisterWaitKind(gCleanups);
    // From here on the kinds belong to other sources and come through accessor functions.
    // SequenceEventWaitKind, for one, returns a constant-initialised object, so its call does not
    // depend on start-up order.
    probe.RegisterWaitKind(ProximityTriggerWaitKind());
    probe.RegisterWaitKind(EntityProximityWaitKind());
    probe.RegisterWaitKind(EntityAreaWaitKind());
    probe.RegisterWaitKind(VehicleEventWaitKind());
    probe.RegisterWaitKind(PedEventWaitKind());
    probe.RegisterWaitKind(PedLandingWaitKind());
    probe.RegisterWaitKind(PlayerEventWaitKind());
    probe.RegisterWaitKind(PickupEventWaitKind());
    probe.RegisterWaitKind(HelpBoxWaitKind());
    probe.RegisterWaitKind(HudElementWaitKind());
    probe.RegisterWaitKind(SequenceEventWaitKind());
    probe.RegisterWaitKind(PdaWaitKind());
    probe.RegisterWaitKind(ModelsLoadedWaitKind());
    probe.RegisterWaitKind(RealTimerWaitKind());
    probe.RegisterWaitKind(TradeWaitKind());
    probe.RegisterWaitKind(PickupContainerWaitKind());
    probe.RegisterWaitKind(GarageDoorWaitKind());
    probe.RegisterWaitKind(CollectiveEventWaitKind());
    probe.RegisterWaitKind(FrontendBridgeWaitKind());
    probe.RegisterWaitKind(DumpsterStashWaitKind());
}
