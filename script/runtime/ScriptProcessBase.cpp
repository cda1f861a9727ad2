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
