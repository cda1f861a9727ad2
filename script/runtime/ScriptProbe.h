#pragma once
// The script probe: watches script processes and modules so that tests and
// diagnostics can see what a mission does and what it waits for. The game
// only tells it things (a process was made or deleted, entered a state, a
// module was loaded); nothing in the game reads it. It stays on: the cost
// per state change is a few stores and a short search among the states the
// process has entered before.
//
// Waits are found by wait kinds, one registered object per kind. A kind
// walks the places where it keeps callback handles (frame timers, event
// words, fields of processes...) and says of each handle what it waits for
// and whether it can still fire. A later piece of the script runtime that
// keeps handles of its own adds its kind to RegisterBuiltInWaitKinds; a
// higher layer registers its own kind with RegisterWaitKind. Each kind
// names the classes whose fields it reads, so that a test can match them
// against every class of the source that keeps a handle. A test helper
// gives a kind the engine action that makes its waits fire (its injector);
// a kind without one is listed as not injectable.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/WeakRef.h"

class cEntity;
class cScriptProbe;
class cScriptProcessBase;

// One state a process has entered, with the script frames of its first and
// last entry.
struct sScriptStateVisit {
    const char* state = nullptr;  // "cCoverPed::State_Idle"
    uint32_t firstFrame = 0;
    uint32_t lastFrame = 0;
    uint32_t count = 0;
};

struct sScriptProcessRecord {
    // From 1 in creation order; never reused within a run.
    uint32_t id = 0;
    // Null once the process was deleted.
    cScriptProcessBase* process = nullptr;
    // From 1 in deletion order once the process was deleted; 0 while it
    // lives.
    uint32_t deleted = 0;
    const std::type_info* type = nullptr;
    // The last state entered; null before the first.
    const char* state = nullptr;
    // Made while a module was loaded in the mission slot.
    bool mission = false;
    // The start serial of the module the mission slot held when it was
    // made (see cScriptProbe::MissionSerial); 0 when the slot was empty.
    uint32_t missionSerial = 0;
    // In the order of their first entry.
    std::vector<sScriptStateVisit> visits;
};

// One end report of a mission, as the mission director received it, with
// the script frame it came in.
struct sProbeMissionEnd {
    bool passed = false;
    uint32_t kind = 0;
    uint32_t textId = 0;
    uint32_t frame = 0;
};

// One end of a scene's play: the end event it fired (-1: none armed), how
// the play jumped over frames (sSequence::skippedBy), and which of the end
// events 27, 28 and 29 were armed (bits 0, 1 and 2).
struct sProbeSceneEnd {
    std::string file;
    int32_t event = -1;
    uint8_t skippedBy = 0;
    uint8_t armedEnds = 0;
    uint32_t frame = 0;
};

enum class eWaitOutlook : uint8_t {
    kCanFire,        // something in the running game fires it
    kThroughHolder,  // fires when the process that holds it gets on
    kNoWayForward,   // fires only on the player's death or arrest
    kCannotFire,     // nothing will fire it again
};

// One callback handle (or persistent callback) that waits for a script
// process.
struct sScriptWait {
    uint32_t kind = 0;
    const cScriptProcessBase* receiver = nullptr;
    uint32_t receiverId = 0;
    uint32_t callbackIndex = 0;
    const char* callback = nullptr;  // "cClass::Member"
    // The process that keeps the handle in a field; null for a service.
    const cScriptProcessBase* holder = nullptr;
    // A persistent callback holds no reference on the receiver's proxy.
    bool persistent = false;
    eWaitOutlook outlook = eWaitOutlook::kCanFire;
    // What it waits for and when ("the player: killed", "due at frame 12").
    std::string subject;
    std::string when;
    // Why it cannot fire or is no way forward; null otherwise.
    const char* why = nullptr;
    // What an injector needs: the object whose event word holds the handle
    // and the word's number there, or the timer's due frame.
    cWeakRef owner;
    // The same for an owner that is a script process (a racer, a cut-scene),
    // by its id (cScriptProbe::ProcessById): a copy of the row must not
    // count as one more holder of the process's handles.
    uint32_t ownerProcess = 0;
    uint8_t word = 0;
    int32_t dueFrame = 0;
};

// Where a wait kind puts the handles it holds. Only handles whose receiver
// is a live script process make a row.
class cScriptWaitList {
public:
    // The row for a handle the kind holds, or null when it reaches no live
    // script process (a dead handle, another kind of receiver).
    sScriptWait* Add(const sWeakProxy* receiver, uint32_t index);
    // The row for a persistent callback, or null when its process is gone.
    sScriptWait* AddPersistent(const cScriptProcessBase* process, const char* name);

private:
    friend class cScriptProbe;
    cScriptWaitList(const cScriptProbe& probe, std::vector<sScriptWait>& rows) : mProbe(probe), mRows(rows) {}
    sScriptWait* AddRow(const cScriptProcessBase& process);

    const cScriptProbe& mProbe;
    std::vector<sScriptWait>& mRows;
    uint32_t mKind = 0;
};

class iScriptWaitKind {
public:
    virtual const char* Name() const = 0;
    // Adds every handle the kind holds, filling in subject, when and
    // outlook of each row it gets.
    virtual void ListWaits(cScriptWaitList& list) const = 0;
    // The classes whose fields keep the handles it lists, as the source
    // names them, nested ones with their outer class ("cGame",
    // "sSequence::sEventSlot").
    virtual std::span<const std::string_view> Holders() const { return {}; }

protected:
    ~iScriptWaitKind() = default;
};

// Makes the wait fire through the engine and answers how many frames the
// game must then run for its callback to be reached; negative when it
// cannot.
using tWaitInjector = int32_t (*)(const sScriptWait& wait);

class cScriptProbe {
public:
    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
    static constexpr uint32_t kNoKind = 0xFFFFFFFFu;
    static constexpr uint32_t kMaxWaitKinds = 40;

    constexpr cScriptProbe() = default;
    cScriptProbe(const cScriptProbe&) = delete;
    cScriptProbe& operator=(const cScriptProbe&) = delete;

    // On from program start. Processes made while it is off are recorded
    // when they first enter a state.
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }

    // --- what the game tells it ---
    void OnProcessCreated(cScriptProcessBase& process);
    void OnProcessDestroyed(cScriptProcessBase& process);
    void OnStateEntered(cScriptProcessBase& process, const char* state);
    // A module was loaded into slot. Loading the main script or a mission
    // forgets the records of deleted processes; a module loaded into the
    // mission slot takes the next start serial.
    void OnModuleStarted(int32_t slot);
    // The mission director received an end report from the running mission.
    void OnMissionEnd(bool passed, uint32_t kind, uint32_t textId);
    // A report of a run that had reported already was dropped before it
    // reached the director.
    void OnMissionEndDropped(bool passed, uint32_t kind, uint32_t textId);
    // A scene's play ended.
    void OnSceneEnded(std::string_view file, int32_t event, uint8_t skippedBy, uint8_t armedEnds);
    // The process belongs to the main script's world objects (a launch point
    // and its door walk), never to a mission, whatever module the mission
    // slot holds when it is made.
    void OnWorldProcess(cScriptProcessBase& process);

    // --- mission end reports ---
    // In the order they came; kept until cleared.
    std::span<const sProbeMissionEnd> MissionEnds() const { return mMissionEnds; }
    void ClearMissionEnds() {
        mMissionEnds.clear();
        mDroppedMissionEnds.clear();
        mSceneEnds.clear();
    }
    // The dropped ones, in the order they came; cleared with the others.
    std::span<const sProbeMissionEnd> DroppedMissionEnds() const { return mDroppedMissionEnds; }
    // The scenes' ends, in the order they came; cleared with the reports.
    std::span<const sProbeSceneEnd> SceneEnds() const { return mSceneEnds; }

    // --- processes and states ---
    std::span<const sScriptProcessRecord> Records() const { return mRecords; }
    // Null for a process that is not recorded.
    const sScriptProcessRecord* Record(const cScriptProcessBase& process) const;
    const sScriptProcessRecord* RecordById(uint32_t id) const;
    // The live process of the id; null once it was deleted or for an id
    // never given.
    cScriptProcessBase* ProcessById(uint32_t id) const;
    // The process's id; 0 when it is not recorded.
    uint32_t IdOf(const cScriptProcessBase& process) const;
    // The class as written, "?" when unknown.
    std::string ClassName(const sScriptProcessRecord& record) const;
    // True when a process made while the mission slot was loaded has entered
    // the state.
    bool MissionEntered(std::string_view state) const;
    // The start serial of the module last loaded into the mission slot,
    // from 1; 0 before the first.
    uint32_t MissionSerial() const { return mMissionSerial; }
    // The process was made while the module now in the mission slot was
    // loaded: it is the running mission's. Processes that a module loaded
    // there before left behind (the environment module's, an earlier
    // mission's) are not.
    bool IsOfRunningMission(const sScriptProcessRecord& record) const;

    // --- wait kinds ---
    // The kind's key; a kind registered again keeps its first key. At most
    // kMaxWaitKinds kinds.
    uint32_t RegisterWaitKind(const iScriptWaitKind& kind);
    // kNoKind when no kind has the name.
    uint32_t FindWaitKind(std::string_view name) const;
    const char* WaitKindName(uint32_t kind) const;
    uint32_t WaitKindCount() const;
    // The kind that names the class among its holders; kNoKind when none.
    uint32_t FindHolderKind(std::string_view className) const;
    void SetInjector(uint32_t kind, tWaitInjector injector);
    bool IsInjectable(const sScriptWait& wait) const;
    // See tWaitInjector; negative for a kind without injector.
    int32_t Inject(const sScriptWait& wait) const;

    // "the player", or "entity n": entities are numbered from 1 in the
    // order the probe first names them, never twice within a run.
    std::string EntityName(cEntity& entity) const;

    // Every wait of every live script process, kind by kind.
    std::vector<sScriptWait> ListWaits() const;
    std::vector<sScriptWait> ListWaits(const cScriptProcessBase& process) const;
    // "#2 cTaxi <- frame timer, due at frame 12 -> cTaxi::Callback_Honk
    // (can fire, injectable)".
    std::string Describe(const sScriptWait& wait) const;

    // --- checks ---
    struct sHangReport {
        bool hung = false;
        // Each process of the mission, its class and state, and why each of
        // its waits cannot fire.
        std::string text;
    };
    // The running mission is the module in slot 3 and every process made
    // since it was loaded (IsOfRunningMission); it is hung when none of its
    // waits can fire. A
    // handle kept in a field fires when its holder can get on; the player's
    // death or arrest is no way forward.
    sHangReport CheckMission() const;

    struct sUnknownHolder {
        uint32_t processId = 0;
        std::string className;
        uint32_t count = 0;
    };
    // Live processes whose proxy counts more references than the wait kinds
    // account for: something keeps a handle where no kind looks.
    std::vector<sUnknownHolder> FindUnknownHolders() const;

    // Every live process with its states and waits, the dropped end
    // reports, and the dispatches that left posted events to the next frame.
    std::string Report() const;

private:
    sScriptProcessRecord* RecordOf(cScriptProcessBase& process);
    sScriptProcessRecord& AddRecord(cScriptProcessBase& process);
    void ForgetDeletedProcesses();
    void EnsureWaitKinds() const;
    void ListInto(std::vector<sScriptWait>& rows) const;
    bool CanGetOn(const cScriptProcessBase& process, const std::vector<sScriptWait>& waits,
                  std::vector<const cScriptProcessBase*>& visiting) const;
    std::string Label(const cScriptProcessBase* process) const;

    bool mEnabled = true;
    uint32_t mNextId = 1;
    uint32_t mNextDeleted = 1;
    uint32_t mMissionSerial = 0;
    std::vector<sScriptProcessRecord> mRecords;
    mutable std::array<const iScriptWaitKind*, kMaxWaitKinds> mKinds{};
    mutable std::array<tWaitInjector, kMaxWaitKinds> mInjectors{};
    mutable uint32_t mKindCount = 0;
    mutable uint32_t mNextEntityNumber = 1;
    mutable bool mBuiltInKinds = false;
    mutable std::vector<std::pair<const std::type_info*, std::string>> mClassNames;
    std::vector<sProbeMissionEnd> mMissionEnds;
    std::vector<sProbeMissionEnd> mDroppedMissionEnds;
    std::vector<sProbeSceneEnd> mSceneEnds;
};

cScriptProbe& ScriptProbe();

// Registers the kinds of the script runtime with the probe; the probe runs
// it before its first use of the registry.
void RegisterBuiltInWaitKinds(cScriptProbe& probe);
