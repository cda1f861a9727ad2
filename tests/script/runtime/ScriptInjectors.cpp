#include "tests/script/runtime/ScriptInjectors.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/core/EntityListener.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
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

void SetInjector(const char* kind, tWaitInjector injector) {
    cScriptProbe& probe = ScriptProbe();
    probe.SetInjector(probe.FindWaitKind(kind), injector);
}

}  // namespace

void RegisterScriptInjectors() {
    SetInjector("frame timer", RunFramesUntilDue);
    SetInjector("posted event", RunOneFrame);
    SetInjector("entity event", PostEntityWord);
}
