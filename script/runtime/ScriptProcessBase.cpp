#include "script/runtime/ScriptProcessBase.h"

namespace {

using tProcessLink = cListLink<cScriptProcessBase>;

constinit tProcessLink gProcessAnchor{&gProcessAnchor, &gProcessAnchor};

}  // namespace

cScriptProcessBase::cScriptProcessBase() { tProcessLink::InsertBefore(&gProcessAnchor); }

cScriptProcessBase::~cScriptProcessBase() { tProcessLink::Unlink(); }

bool cScriptProcessBase::IsLiveProcess(const cScriptProcessBase* process) {
    for (const tProcessLink* link = gProcessAnchor.mNext; link != &gProcessAnchor; link = link->mNext) {
        if (link->Object() == process) return true;
    }
    return false;
}

void cScriptProcessBase::BroadcastEntityKilled(cEntity* victim, cEntity* killer, int32_t weaponType) {
    // The successor is read first: a process may end itself in its handler.
    for (tProcessLink* link = gProcessAnchor.mNext; link != &gProcessAnchor;) {
        tProcessLink* next = link->mNext;
        link->Object()->OnEntityKilled(victim, killer, weaponType);
        link = next;
    }
}
