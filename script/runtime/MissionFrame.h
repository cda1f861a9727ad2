#pragma once
// The rules every mission module runs under, from its Start in the mission
// slot to its reap there (one run):
// - one end report: the run's first EndMission counts, a later one is
//   dropped whole (traced and listed by the probe); a module replaced by
//   the next of its chain sends none;
// - the death path: a main process that names its death path and its end
//   paths is sent down the death path when it enters any other state while
//   the player is out of play (gone, dead, wasted or busted), and stays on
//   an end path it took for such a player; a process that waits on its
//   callbacks (a scene, a timer, an area) outside its end paths is sent
//   down it too once the player has been out of play for a few frames and
//   neither the death path nor an end path was entered for him;
// - the give-back: at the reap of a run that reported, what a respawn
//   would wait for comes back at once, whatever the player's state (the
//   control hand-over, the input lock, a screen left dark or fading is
//   faded in): nothing a mission left holds the respawn. The rest of what a
//   scene or a mini-game may have taken from the player follows (after the
//   respawn when the player is wasted or busted, unless another mission
//   started meanwhile). Missions leave all of it to the frame.
// The module manager and EndMission tell it what happens; the process
// base asks it which state a state change enters.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/Seam.h"
#include "script/runtime/ScriptProcessBase.h"

struct OverlayDescriptor;
class Entity;
class Pickup;

// What the layers above the script runtime give back at a reported run's
// reap, and the one scene of theirs it waits for.
class iMissionGiveBack {
public:
    virtual ~iMissionGiveBack() = default;
    // A control hand-over (a mini-game's or a scene's) is in force.
    virtual bool IsPlayerControlTaken() { return false; }
    // Undoes it as the hand-over's own restore does.
    virtual void RestorePlayerControl() {}
    // The touch controls leave the layout a script asked for.
    virtual void LeaveTouchScriptMode() {}
    // The scene of a death or an arrest plays.
    virtual bool IsWastedOrBustedScenePlaying() { return false; }
};

class cMissionFrame {
public:
    using tStateMember = cScriptProcessBase::tStateMember;
    static constexpr uint32_t kMaxEndPaths = 12;

    constexpr cMissionFrame() = default;
    cMissionFrame(const cMissionFrame&) = delete;
    cMissionFrame& operator=(const cMissionFrame&) = delete;

    // --- what the module manager tells it ---
    void OnMissionModuleStarted(const OverlayDescriptor& descriptor);
    // giveBack is false at the game's shutdown, where the world goes anyway.
    void OnMissionModuleReaped(bool giveBack);
    // Once per running frame, before the modules: a player out of play that
    // the running mission has not heard of sends it down its death path,
    // and a give-back that waits for the respawn runs once the player is
    // back in play.
    void Update();

    // --- the end report ---
    // True when EndMission's report counts: outside a run, or as the run's
    // first. A later one is traced and listed by the probe.
    bool TakeReport(bool passed, uint32_t kind, uint32_t textId);
    // The running module is replaced by the next of its chain: it reports
    // nothing, and its reap gives nothing back.
    void OnMissionReplaced();
    bool InRun() const { return mInRun; }
    bool HasReported() const { return mReported; }
    bool IsGiveBackWaiting() const { return mGiveBackWaiting; }
    // Give-backs carried out since program start.
    uint32_t GiveBackCount() const { return mGiveBackCount; }
    // Modules replaced by the next of their chain since program start.
    uint32_t ReplacedCount() const { return mReplacedCount; }

    // --- the death path ---
    // The main process's death path and end paths (the death path is one of
    // them); kept for the run, or until the process names them again.
    void NameEndPaths(const cScriptProcessBase& process, tStateMember deathPath, const char* deathName,
                      std::span<const tStateMember> endPaths);
    bool HasNamedPaths(const cScriptProcessBase& process) const;
    // The state change the process is about to make: false when it is
    // ignored, else state and name may have become the death path.
    bool AdmitState(const cScriptProcessBase& process, tStateMember& state, const char*& name) const;
    void OnStateEntered(const cScriptProcessBase& process, tStateMember state);
    // A member of the process runs from a callback: an end path among them
    // counts as entered.
    void OnCallback(const cScriptProcessBase& process, tStateMember member);
    // The named death path, for an end state that would otherwise send
    // nothing; false when the process named none.
    bool DeathPath(const cScriptProcessBase& process, tStateMember& state, const char*& name) const;

    // The player is valid, alive, and neither wasted nor busted.
    static bool IsPlayerInPlay();
    // Frames a player out of play is left to the mission's own handlers
    // before the frame sends it down its death path.
    static constexpr uint32_t kHearFrames = 3;

private:
    struct sPaths {
        const cScriptProcessBase* process = nullptr;
        uint64_t stamp = 0;
        tStateMember death = nullptr;
        const char* deathName = nullptr;
        std::array<tStateMember, kMaxEndPaths> ends{};
        uint32_t endCount = 0;
        tStateMember current = nullptr;
        // The death path, or an end path for a player out of play, was
        // entered: the player's loss is heard for the run.
        bool heard = false;
        bool IsEndPath(tStateMember state) const;
    };

    void HearPlayerOutOfPlay();
    bool MustWait() const;
    void Release();
    void GiveBack();

    bool mInRun = false;
    bool mReported = false;
    bool mReplaced = false;
    bool mGiveBackWaiting = false;
    uint32_t mGiveBackCount = 0;
    uint32_t mReplacedCount = 0;
    // Frames in a row the player has been out of play during the run.
    uint32_t mOutOfPlayFrames = 0;
    sPaths mPaths{};
};

cMissionFrame& MissionFrame();

// A stage whose way on is an event of an object the mission made: an
// object that is not there (an empty handle, one gone from the world) or
// whose event already came (dead or destroyed, in the water, collected)
// counts as done, and the handle is posted for the next dispatch; a live
// one is subscribed. Events of empty handles never come, so a plain
// subscription would wait for ever.
void OnDeathOrDone(const Entity& object, const sCallbackHandle& handle);
void OnInWaterOrDone(const Entity& object, const sCallbackHandle& handle);
void OnCollectedOrDone(const Pickup& pickup, const sCallbackHandle& handle);
