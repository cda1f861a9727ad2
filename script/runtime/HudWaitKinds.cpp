#include "script/runtime/HudWaitKinds.h"

#include <string>

#include "engine/core/HudCounters.h"
#include "engine/core/ProcessLists.h"
#include "script/runtime/MapDestinationRequest.h"
#include "script/runtime/ScriptProbe.h"

namespace {

class cHudElementKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "HUD element"; }

    void ListWaits(cScriptWaitList& list) const override {
        uint32_t number = 0;
        cProcessLists::tLink& processes = ProcessLists().OtherList();
        for (cProcessLists::tLink* link = processes.mNext; link != &processes; link = link->mNext) {
            const iHudCounter* counter = HudCounters().CounterOf(*link->Object());
            if (counter == nullptr) continue;
            ++number;
            const sCallbackHandle* handle = counter->ExpiryHandle();
            if (handle == nullptr) continue;
            if (sScriptWait* row = list.Add(handle->receiver.Proxy(), counter->ExpiryCallbackIndex())) {
                row->subject = "HUD counter " + std::to_string(number) + ": expires";
                row->when = counter->IsExpired() ? "expired, called every frame" : "when its count runs out";
            }
        }
        const iMapDestinationRequest& route = MapDestinationRequest();
        const sCallbackHandle* request = route.Handle();
        if (request == nullptr) return;
        if (sScriptWait* row = list.Add(request->receiver.Proxy(), request->Index())) {
            row->subject = "the map: destination chosen";
            if (!route.IsOpen()) {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "the map is not open for a destination";
            }
        }
    }
};

constinit cHudElementKind gHudElements;

}  // namespace

const iScriptWaitKind& HudElementWaitKind() { return gHudElements; }
