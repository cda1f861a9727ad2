/*
 * Lists for the script probe the callbacks that HUD counters and the map's destination request
 * hold. ListWaits walks the process list, adds a row for each counter with an expiry handle, then
 * adds one for the map if its request holds a handle.
 */
#include "script/runtime/HudWaitKinds.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/core/HudCounters.h"
#include "engine/core/ProcessLists.h"
#include "script/runtime/MapDestinationRequest.h"
#include "script/runtime/ScriptProbe.h"

namespace {

class cHudElementKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "HUD element"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        uint32_t number = 0;
        cProcessLists::tLink& processes = ProcessLists().OtherList();
        // The list is a ring whose head stands for no process, so the walk starts after the head
        // and ends on meeting it again.
        for (cProcessLists::tLink* link = processes.mNext; link != &processes; link = link->mNext) {
            const iHudCounter* counter = HudCounters().CounterOf(*link->Object());
            if (counter == nullptr) continue;
            // Counted before the handle test, so a counter without a handle still uses up a
            // number: if the second of three has none, the rows read 1 and 3.
            ++number;
            const sCallbackHandle* handle = counter->ExpiryHandle();
            if (handle == nullptr) continue;
            if (sScriptWait* row = list.Add(handle->receiver.Proxy(), counter->ExpiryCallbackIndex())) {
                row->subject = "HUD counter " + std::to_string(number) + ": expires";
                row->owner.Assign(link->Object());
                row->word = kHudCounterWord;
                row->when = counter->IsExpired() ? "expired, called every frame" : "when its count runs out";
            }
        }
        const iMapDestinationRequest& route = MapDestinationRequest();
        const sCallbackHandle* request = route.Handle();
        if (request == nullptr) return;
        if (sScriptWait* row = list.Add(request->receiver.Proxy(), request->Index())) {
            row->subject = "the map: destination chosen";
            row->word = kMapDestinationWord;
            // A closed map still gets its row, marked as unable to fire.
            if (!route.IsOpen()) {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "the map is not open for a destination";
            }
        }
    }

private:
    static constexpr std::array<std::string_view, 2> kHolders = {"cCounter", "cGpsRoute"};
};

constinit cHudElementKind gHudElements;

}  // namespace

const iScriptWaitKind& HudElementWaitKind() { return gHudElements; }
