#include "tests/script/runtime/ScriptInjectors.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/core/EntityListener.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProbe.h"

namespace {

// The timer is due once the script frame counter reaches its frame.
int32_t RunFramesUntilDue(const sScriptWait& wait) {
    return std::max(1, static_cast<int32_t>(static_cast<uint32_t>(wait.dueFrame) - ScriptFrameCounter()));
}

// Already in the dispatcher's ring: the next frame delivers it.
int32_t RunOneFrame(const sScriptWait&) { return 1; }

int32_t PostEntityWord(const sScriptWait& wait) {
    auto* entity = wait.owner.Get<cEntity>();
    if (entity == nullptr || entity->Listener() == nullptr) return -1;
    PostEvent(entity->Listener()->Event(wait.word));
    return 1;
}

// Moves the player onto the point, or one unit beyond its square when he is
// inside; its owner's next update reports it.
int32_t MovePlayerToTriggerPoint(const sScriptWait& wait) {
    const auto* list = wait.owner.Get<ProximityTriggerList>();
    cPlayer* player = PlayerTable().Current();
    if (list == nullptr || player == nullptr) return -1;
    const int32_t index = list->FindPoint(wait.word);
    if (wait.outlook == eWaitOutlook::kCannotFire || index >= list->ActiveCount()) return -1;
    const ProximityTriggerList::sPoint& point = list->Points()[index];
    const int32_t away = point.inside != 0 ? list->HalfSize() + 4096 : 0;
    player->SetPosition({point.x + away, point.y, player->GetPosition().z});
    return 1;
}

void SetInjector(const char* kind, tWaitInjector injector) {
    cScriptProbe& probe = ScriptProbe();
    probe.SetInjector(probe.FindWaitKind(kind), injector);
}

}  // namespace

void RegisterScriptInjectors() {
    SetInjector("frame timer", RunFramesUntilDue);
    SetInjector("posted event", RunOneFrame);
    SetInjector("entity event", PostEntityWord);
    SetInjector("trigger list", MovePlayerToTriggerPoint);
}
