#include "script/runtime/HudWaitKinds.h"

#include <string>

#include "engine/core/ProcessLists.h"
#include "gui/hud/Counter.h"
#include "gui/map/Radar.h"
#include "script/runtime/ScriptProbe.h"

namespace {

class cHudElementKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "HUD element"; }

    void ListWaits(cScriptWaitList& list) const override {
        uint32_t number = 0;
        cProcessLists::tLink& processes = ProcessLists().OtherList();
        for (cProcessLists::tLink* link = processes.mNext; link != &processes; link = link->mNext) {
            cProcess* process = link->Object();
            if (process->GetTypeId() != Gui::cCounter::kTypeId) continue;
            const auto& counter = static_cast<const Gui::cCounter&>(*process);
            ++number;
            const sCallbackHandle& handle = counter.ExpiryCallback();
            if (sScriptWait* row = list.Add(handle.receiver.Proxy(), counter.ExpiryCallbackIndex())) {
                row->subject = "HUD counter " + std::to_string(number) + ": expires";
                row->when = counter.IsExpired() ? "expired, called every frame" : "when its count runs out";
            }
        }
        const Gui::cGpsRoute& route = Radar().Route();
        const sCallbackHandle& request = route.DestinationRequestHandle();
        if (sScriptWait* row = list.Add(request.receiver.Proxy(), request.Index())) {
            row->subject = "the map: destination chosen";
            if (!route.IsTaxiRequestOpen()) {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "the map is not open for a destination";
            }
        }
    }
};

constinit cHudElementKind gHudElements;

}  // namespace

const iScriptWaitKind& HudElementWaitKind() { return gHudElements; }
