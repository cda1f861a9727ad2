#include "script/runtime/MissionFrame.h"

#include <algorithm>

#include "engine/core/EventDispatcher.h"
#include "engine/foundation/Trace.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"

namespace {

constinit cMissionFrame gMissionFrame;

// The environment module runs in the mission slot between missions; its
// start is no mission that a waiting give-back would undo.
constexpr int32_t kEnvironmentRow = 2;
// A cover left by a mission is lifted as the missions' own fades do.
constexpr int32_t kCoverFadeFrames = 15;

// Posted for the next dispatch, as a handle fired by the object's event
// would be.
void PostForNextDispatch(const sCallbackHandle& handle) { AddFrameTimer(handle, 1); }

}  // namespace

cMissionFrame& MissionFrame() { return gMissionFrame; }

// --- the run -----------------------------------------------------------------

void cMissionFrame::OnMissionModuleStarted(const OverlayDescriptor& descriptor) {
    if (mGiveBackWaiting && &descriptor != GetOverlayDescriptor(kEnvironmentRow)) {
        // The new mission may have taken the player for itself.
        Trace("mission frame: %s started; the give-back waiting for the respawn is dropped",
              descriptor.module != nullptr ? descriptor.module->Name() : "?");
        mGiveBackWaiting = false;
    }
    mInRun = true;
    mReported = false;
    mReplaced = false;
    mOutOfPlayFrames = 0;
    mPaths = sPaths{};
}

void cMissionFrame::OnMissionModuleReaped(bool giveBack) {
    const bool owed = mInRun && mReported && !mReplaced;
    mInRun = false;
    mReported = false;
    mReplaced = false;
    mOutOfPlayFrames = 0;
    mPaths = sPaths{};
    if (!giveBack) {
        mGiveBackWaiting = false;
        return;
    }
    if (!owed) return;
    Release();
    if (MustWait()) {
        mGiveBackWaiting = true;
        return;
    }
    GiveBack();
}

void cMissionFrame::Update() {
    HearPlayerOutOfPlay();
    if (!mGiveBackWaiting || MustWait()) return;
    mGiveBackWaiting = false;
    GiveBack();
}

// A flow that goes on through callbacks (a scene's end, a timer, an area)
// changes no state while the player is lost, and a state it reaches later
// may be an end path that passes; a loss the mission did not hear is sent
// down the death path here, once a run.
void cMissionFrame::HearPlayerOutOfPlay() {
    if (!mInRun || mReported || mReplaced || IsPlayerInPlay()) {
        mOutOfPlayFrames = 0;
        return;
    }
    // An end path runs its own course to its report, a loss on the way
    // included.
    if (++mOutOfPlayFrames <= kHearFrames || mPaths.heard || mPaths.death == nullptr ||
        mPaths.IsEndPath(mPaths.current)) {
        return;
    }
    if (!cScriptProcessBase::IsLiveProcess(mPaths.process, mPaths.stamp)) return;
    auto* process = const_cast<cScriptProcessBase*>(mPaths.process);
    if (process->mEntry != nullptr) return;
    Trace("mission frame: the player is out of play and %s has not heard it; it goes down %s",
          process->ClassName().c_str(), mPaths.deathName != nullptr ? mPaths.deathName : "its death path");
    mPaths.heard = true;
    process->EnterDeathPath();
}

bool cMissionFrame::MustWait() const {
    return GetScriptPlayer(0).IsWastedOrBusted() || cSeam<iMissionGiveBack>::Get().IsWastedOrBustedScenePlaying();
}

// The death or arrest screen opens only once the screen switch under way
// is over, which a taken control, an input lock or a dark screen holds: a
// respawn must not wait for these. A fail cut a fade short, or a fade-out
// was left for a scene that never came: nothing of the mission is left to
// lift the cover.
void cMissionFrame::Release() {
    iMissionGiveBack& above = cSeam<iMissionGiveBack>::Get();
    if (above.IsPlayerControlTaken()) above.RestorePlayerControl();
    const PlayerIndexHandle first = GetPlayer(0);
    if (IsPlayerInputLocked(first)) EndScriptCameraShot(first, 0, 1);
    if (IsFadedOut(first, true, true) || IsFading(first, true, true)) FadeInNow(first, kCoverFadeFrames, true, true);
}

// Neither the unload of a scene nor the world refresh gives these back.
void cMissionFrame::GiveBack() {
    ++mGiveBackCount;
    iMissionGiveBack& above = cSeam<iMissionGiveBack>::Get();
    EndPdaMiniGame();
    if (above.IsPlayerControlTaken()) above.RestorePlayerControl();
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.SetCutsceneMode(false);
    // The script camera goes, and with it the input lock and the PDA's
    // switch-off of its own.
    EndScriptCameraShot(GetPlayer(0), 0, 1);
    player.SetControlLock(1, 1);
    SetPdaInputAllowFlag(true);
    SetPdaInputAllowed(true);
    above.LeaveTouchScriptMode();
}

bool cMissionFrame::TakeReport(bool passed, uint32_t kind, uint32_t textId) {
    if (!mInRun) return true;
    if (!mReported && !mReplaced) {
        mReported = true;
        return true;
    }
    const cOverlay* module = GetOverlayManager().SlotModule(OverlayManager::kMissionSlot);
    Trace("EndMission (%d, %u, %u): %s %s; dropped", passed ? 1 : 0, kind, textId,
          module != nullptr ? module->Name() : "the mission",
          mReplaced ? "was replaced by the next of its chain" : "has reported already");
    ScriptProbe().OnMissionEndDropped(passed, kind, textId);
    return false;
}

void cMissionFrame::OnMissionReplaced() {
    ++mReplacedCount;
    if (mInRun) mReplaced = true;
}

// --- the death path ------------------------------------------------------------

bool cMissionFrame::sPaths::IsEndPath(tStateMember state) const {
    if (state == nullptr) return false;
    if (state == death) return true;
    return std::find(ends.begin(), ends.begin() + endCount, state) != ends.begin() + endCount;
}

bool cMissionFrame::IsPlayerInPlay() {
    const ScriptPlayer& player = GetScriptPlayer(0);
    return player.IsValid() && player.IsAlive() && !player.IsWastedOrBusted();
}

void cMissionFrame::NameEndPaths(const cScriptProcessBase& process, tStateMember deathPath, const char* deathName,
                                 std::span<const tStateMember> endPaths) {
    const bool same = HasNamedPaths(process);
    const tStateMember current = same ? mPaths.current : nullptr;
    const bool heard = same && mPaths.heard;
    mPaths = sPaths{};
    mPaths.process = &process;
    mPaths.stamp = cScriptProcessBase::LifeStamp(&process);
    mPaths.death = deathPath;
    mPaths.deathName = deathName;
    if (endPaths.size() > kMaxEndPaths) {
        Trace("NameEndPaths: %s names %zu end paths; the first %u are kept", process.ClassName().c_str(),
              endPaths.size(), kMaxEndPaths);
    }
    mPaths.endCount = static_cast<uint32_t>(std::min<size_t>(endPaths.size(), kMaxEndPaths));
    std::copy_n(endPaths.begin(), mPaths.endCount, mPaths.ends.begin());
    mPaths.current = current;
    mPaths.heard = heard;
}

bool cMissionFrame::HasNamedPaths(const cScriptProcessBase& process) const {
    return mPaths.process == &process && mPaths.stamp == cScriptProcessBase::LifeStamp(&process) &&
           mPaths.death != nullptr;
}

bool cMissionFrame::AdmitState(const cScriptProcessBase& process, tStateMember& state, const char*& name) const {
    if (!HasNamedPaths(process) || mPaths.IsEndPath(state) || IsPlayerInPlay()) return true;
    if (mPaths.IsEndPath(mPaths.current)) {
        Trace("SetState %s: an end path runs for a player out of play; ignored", name != nullptr ? name : "?");
        return false;
    }
    state = mPaths.death;
    name = mPaths.deathName;
    return true;
}

void cMissionFrame::OnStateEntered(const cScriptProcessBase& process, tStateMember state) {
    if (!HasNamedPaths(process)) return;
    mPaths.current = state;
    if (state == mPaths.death || (mPaths.IsEndPath(state) && !IsPlayerInPlay())) mPaths.heard = true;
}

void cMissionFrame::OnCallback(const cScriptProcessBase& process, tStateMember member) {
    if (mPaths.process != &process || !mPaths.IsEndPath(member) || !HasNamedPaths(process)) return;
    OnStateEntered(process, member);
}

bool cMissionFrame::DeathPath(const cScriptProcessBase& process, tStateMember& state, const char*& name) const {
    if (!HasNamedPaths(process)) return false;
    state = mPaths.death;
    name = mPaths.deathName;
    return true;
}

// --- objects' events -----------------------------------------------------------

void OnDeathOrDone(const Entity& object, const sCallbackHandle& handle) {
    if (object.IsValid() && object.IsAlive() && object.OnDeath(handle)) return;
    PostForNextDispatch(handle);
}

void OnInWaterOrDone(const Entity& object, const sCallbackHandle& handle) {
    if (object.IsValid() && !object.IsInWater() && object.OnInWater(handle)) return;
    PostForNextDispatch(handle);
}

void OnCollectedOrDone(const Pickup& pickup, const sCallbackHandle& handle) {
    if (pickup.IsValid() && !pickup.IsCollected() && pickup.OnCollected(handle)) return;
    PostForNextDispatch(handle);
}

void NoteCallbackOf(const cScriptProcessBase& process, cScriptProcessBase::tStateMember member) {
    MissionFrame().OnCallback(process, member);
}

void NameEndPathsOf(const cScriptProcessBase& process, cScriptProcessBase::tStateMember deathPath,
                    const char* deathName, std::span<const cScriptProcessBase::tStateMember> endPaths) {
    MissionFrame().NameEndPaths(process, deathPath, deathName, endPaths);
}
