#include "script/runtime/ScriptProcessBase.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "engine/core/Entity.h"
#include "engine/core/EventDispatcher.h"
#include "engine/foundation/Trace.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ScriptProbe.h"

namespace {

using tProcessLink = cScriptProcessBase::tLink;

// The anchor of the global list. At program exit it unlinks whatever is
// still listed, without destroying it, so a process deleted later finds
// itself already out of the list.
struct sProcessListAnchor : tProcessLink {
    constexpr sProcessListAnchor() {
        mNext = this;
        mPrevious = this;
    }
    ~sProcessListAnchor() {
        while (!IsEmptyList()) mNext->Unlink();
    }
    sProcessListAnchor(const sProcessListAnchor&) = delete;
    sProcessListAnchor& operator=(const sProcessListAnchor&) = delete;
};

constinit sProcessListAnchor gProcessAnchor;
// The stamp of the newest process; stamps count from 1.
constinit uint64_t gLastLifeStamp = 0;

}  // namespace

cScriptProcessBase::tLink& cScriptProcessBase::MutableProcessList() { return gProcessAnchor; }

cScriptProcessBase::cBroadcastCursor*& cScriptProcessBase::InnermostBroadcast() {
    constinit static cBroadcastCursor* innermost = nullptr;
    return innermost;
}

cScriptProcessBase::cBroadcastCursor::cBroadcastCursor(tLink* first) : next(first), mOuter(InnermostBroadcast()) {
    InnermostBroadcast() = this;
}

cScriptProcessBase::cBroadcastCursor::~cBroadcastCursor() { InnermostBroadcast() = mOuter; }

void cScriptProcessBase::UnlinkProcess() {
    tLink* self = this;
    for (cBroadcastCursor* cursor = InnermostBroadcast(); cursor != nullptr; cursor = cursor->mOuter) {
        if (cursor->next == self) cursor->next = self->mNext;
    }
    tLink::Unlink();
}

cScriptProcessBase::cScriptProcessBase(uint16_t capacity)
    : mCallbackCapacity(capacity), mProbeSlot(cScriptProbe::kNoSlot), mLifeStamp(++gLastLifeStamp) {
    mHeldHandles.MakeEmpty();
    tLink::InsertBefore(&gProcessAnchor);
    ScriptProbe().OnProcessCreated(*this);
}

cScriptProcessBase::~cScriptProcessBase() {
    mCleanup.receiver.Assign(nullptr);
    ScriptProbe().OnProcessDestroyed(*this);
    if (mNext != nullptr) UnlinkProcess();
    // Held handles are fields of the process and were destroyed before this
    // base; one that is still listed lives elsewhere and forgets its holder.
    while (!mHeldHandles.IsEmptyList()) mHeldHandles.mNext->Object()->Orphan();
}

bool cScriptProcessBase::IsLiveProcess(const cScriptProcessBase* process) {
    for (const tLink* link = gProcessAnchor.mNext; link != &gProcessAnchor; link = link->mNext) {
        if (link->Object() == process) return true;
    }
    return false;
}

bool cScriptProcessBase::IsLiveProcess(const cScriptProcessBase* process, uint64_t stamp) {
    // The stamp is read only once the address is known to hold a live
    // process, whichever it is.
    return IsLiveProcess(process) && process->mLifeStamp == stamp;
}

void cScriptProcessBase::ClearCallbacks() {
    if (mCleanup.IsLive()) {
        // Emptied first, so a cleanup that sets a new one keeps it.
        const sCallbackHandle cleanup = mCleanup;
        mCleanup.receiver.Assign(nullptr);
        mCleanup.bits = 0;
        cleanup.receiver.Get<cEventHandler>()->HandleEvent(cleanup.Index());
    }
    RenewWeakProxy();
    mCallbackCount = 0;
}

void cScriptProcessBase::EnterState(const char* name) {
    ScriptProbe().OnStateEntered(*this, name);
    OnEnterState();
}

struct cScriptProcessBase::sStateEntry {
    // A hook that keeps asking for other states gives up after these.
    static constexpr uint32_t kMaxEntries = 8;

    tStateMember state = nullptr;
    const char* name = nullptr;
    tStateMember replacement = nullptr;
    const char* replacementName = nullptr;
    std::array<tStateMember, kMaxEntries> entered{};
    uint32_t enteredCount = 0;

    bool Entered(tStateMember candidate) const {
        return std::find(entered.begin(), entered.begin() + enteredCount, candidate) != entered.begin() + enteredCount;
    }
};

const char* cScriptProcessBase::EnteringStateName() const { return mEntry != nullptr ? mEntry->name : nullptr; }

cScriptProcessBase::tStateMember cScriptProcessBase::EnteringState() const {
    return mEntry != nullptr ? mEntry->state : nullptr;
}

void cScriptProcessBase::ChangeState(tStateMember state, const char* name) {
    if (mEntry != nullptr) {
        // Asked from this process's own hook: the entry under way gives way,
        // unless the state was entered already by this change (a hook that
        // asks for its state on every entry would never end).
        if (mEntry->Entered(state)) return;
        if (mEntry->enteredCount == sStateEntry::kMaxEntries) {
            Trace("SetState %s: the hook of %s replaced %u entries in one change; refused",
                  name != nullptr ? name : "?", ClassName().c_str(), sStateEntry::kMaxEntries);
            return;
        }
        mEntry->replacement = state;
        mEntry->replacementName = name;
        return;
    }
    if (!MissionFrame().AdmitState(*this, state, name)) return;
    sStateEntry entry;
    mEntry = &entry;
    for (;;) {
        entry.state = state;
        entry.name = name;
        entry.entered[entry.enteredCount++] = state;
        entry.replacement = nullptr;
        ClearCallbacks();
        EnterState(name);
        if (entry.replacement == nullptr) break;
        tStateMember next = entry.replacement;
        const char* nextName = entry.replacementName;
        if (!MissionFrame().AdmitState(*this, next, nextName) || entry.Entered(next)) break;
        state = next;
        name = nextName;
    }
    mEntry = nullptr;
    MissionFrame().OnStateEntered(*this, state);
    (this->*state)();
}

bool cScriptProcessBase::EnterDeathPath() {
    tStateMember state = nullptr;
    const char* name = nullptr;
    if (!MissionFrame().DeathPath(*this, state, name)) return false;
    ChangeState(state, name);
    return true;
}

void cScriptProcessBase::TraceCallbackRefused(const char* member) const {
    Trace("MakeCallback: %s uses all %u callback entries; %s refused", ClassName().c_str(),
          static_cast<unsigned>(mCallbackCapacity), member != nullptr ? member : "?");
}

std::string cScriptProcessBase::ClassName() const { return ScriptClassName(typeid(*this)); }

std::string ScriptClassName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                            std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // A class of one source file is named as written there.
    constexpr std::string_view kAnonymous = "(anonymous namespace)::";
    for (size_t at = name.find(kAnonymous); at != std::string::npos; at = name.find(kAnonymous, at)) {
        name.erase(at, kAnonymous.size());
    }
    return name;
}

void WaitFrames(int32_t frames, const sCallbackHandle& handle) { AddFrameTimer(handle, std::max(frames, 1)); }

namespace {

// A handle for the kill broadcast. An entity that scripts hold already keeps
// its world-owned mark (a Delete (0) stays in force); one that nobody holds
// is marked world-owned, as every handle the engine hands out is, so that
// letting go of it leaves the entity in the world.
Entity KillReportHandle(cEntity* entity) {
    if (entity == nullptr || entity->ScriptRefs() == 0) return Entity(entity);
    Entity handle;
    handle.AssignFromEngine(entity);
    return handle;
}

}  // namespace

void cScriptProcessBase::BroadcastEntityKilled(cEntity* victim, cEntity* killer, int32_t weaponType) {
    const Entity victimHandle = KillReportHandle(victim);
    const Entity killerHandle = KillReportHandle(killer != nullptr && !killer->IsDying() ? killer : nullptr);
    Broadcast(&cScriptProcessBase::OnEntityKilled, victimHandle, killerHandle, weaponType);
}
