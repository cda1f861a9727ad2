#pragma once
// The base of every script process. A process never loops and never
// blocks: a state is a member function that registers callbacks and
// returns. Every handle the process gives out points at its current weak
// proxy; ClearCallbacks (and so every state change) moves the process to a
// fresh proxy, which kills all older handles with one store.
//
// Live processes are linked into one global circular list, oldest first;
// the broadcasts walk it in that order.

#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/foundation/EventHandler.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/ListNode.h"

class cEntity;
class cHeldCallbackHandle;
class Entity;
class Vehicle;
// The broadcast records (engine/core/WorldReports.h) are filled by their
// producers: explosions, the ped that takes a vehicle, the object thrower.
struct sExplosionReport;
struct sVehicleTakenReport;
struct sObjectThrownReport;

class cScriptProcessBase : public cListNode<cScriptProcessBase, cEventHandler> {
public:
    using tLink = cListLink<cScriptProcessBase>;
    // A state as the base calls it: a member of the process's class without
    // arguments, converted to the base.
    using tStateMember = void (cScriptProcessBase::*)();

    // Lets the cleanup handle go without firing it, leaves the list, and
    // (through cWeakPtrTarget) kills every handle.
    ~cScriptProcessBase() override;
    cScriptProcessBase(const cScriptProcessBase&) = delete;
    cScriptProcessBase& operator=(const cScriptProcessBase&) = delete;

    // True while process is linked in the list of live processes; a deleted
    // process answers false.
    static bool IsLiveProcess(const cScriptProcessBase* process);
    // A stamp that no other process of the run carries (0 for none), for a
    // caller that keeps a process's address past the process's life.
    static uint64_t LifeStamp(const cScriptProcessBase* process) {
        return process != nullptr ? process->mLifeStamp : 0;
    }
    // True while process is live and is still the process that was stamped:
    // a new process made at the address of a deleted one answers false.
    static bool IsLiveProcess(const cScriptProcessBase* process, uint64_t stamp);

    // --- broadcast hooks, empty here ---
    // An entity was killed; killer is empty when there is none, it is gone
    // or it is being deleted, weaponType is 29 when the killer is not a ped.
    // A process that keeps either handle keeps its entity.
    virtual void OnEntityKilled(const Entity& /*victim*/, const Entity& /*killer*/, int32_t /*weaponType*/) {}
    virtual void OnExplosion(const sExplosionReport& /*explosion*/) {}
    virtual void OnVehicleTaken(const sVehicleTakenReport& /*report*/) {}
    virtual void OnObjectThrown(const sObjectThrownReport& /*throw*/) {}
    virtual void OnVehicleCreated(const Vehicle& /*vehicle*/) {}
    // Runs on every state change after the old state's handles died and
    // before the new state: the place for callbacks that every state needs.
    // A SetState made here replaces the entry under way (see
    // cScriptProcess::SetState); EnteringStateName tells which state it is.
    virtual void OnEnterState() {}
    // The state whose entry is under way; null outside a state change's
    // hook.
    const char* EnteringStateName() const;

    // Calls hook with values on every live process, oldest first. A hook may
    // delete any process, its own or another: the walk's cursor moves past a
    // process that leaves the list while it points there.
    template <class... tParameters, class... tValues>
    static void Broadcast(void (cScriptProcessBase::*hook)(tParameters...), tValues&&... values) {
        tLink& list = MutableProcessList();
        cBroadcastCursor cursor(list.mNext);
        while (cursor.next != &list) {
            tLink* link = cursor.next;
            cursor.next = link->mNext;
            (link->Object()->*hook)(values...);
        }
    }
    // Hands the processes handles of both, held for the broadcast.
    static void BroadcastEntityKilled(cEntity* victim, cEntity* killer, int32_t weaponType);
    static void BroadcastExplosion(const sExplosionReport& explosion) {
        Broadcast(&cScriptProcessBase::OnExplosion, explosion);
    }
    static void BroadcastVehicleTaken(const sVehicleTakenReport& report) {
        Broadcast(&cScriptProcessBase::OnVehicleTaken, report);
    }
    static void BroadcastObjectThrown(const sObjectThrownReport& thrown) {
        Broadcast(&cScriptProcessBase::OnObjectThrown, thrown);
    }
    static void BroadcastVehicleCreated(const Vehicle& vehicle) {
        Broadcast(&cScriptProcessBase::OnVehicleCreated, vehicle);
    }

    // Runs the cleanup handle once (with the old callbacks still in place),
    // kills every handle made so far and empties the callback table.
    void ClearCallbacks();
    // The handle the next ClearCallbacks or state change runs first; an
    // empty handle runs nothing. Never run at destruction.
    void SetCleanupHandle(const sCallbackHandle& handle) { mCleanup = handle; }
    const sCallbackHandle& CleanupHandle() const { return mCleanup; }

    uint16_t CallbackCapacity() const { return mCallbackCapacity; }
    uint16_t CallbackCount() const { return mCallbackCount; }
    // "cClass::Member" of callback index; null outside the entries in use.
    virtual const char* CallbackName(uint32_t index) const = 0;

    // The global list, oldest first, for walks that do not change it.
    static const tLink& ProcessList() { return MutableProcessList(); }

    // The handles other processes gave this one to keep in its fields.
    const cListLink<cHeldCallbackHandle>& HeldHandles() const { return mHeldHandles; }
    cListLink<cHeldCallbackHandle>& HeldHandles() { return mHeldHandles; }

    // The class as written ("kena06::cEncounter"), read from the type of the
    // finished object.
    std::string ClassName() const;

protected:
    // Links the process in as the newest entry, with capacity callback
    // entries.
    explicit cScriptProcessBase(uint16_t capacity);

    // The layer that holds the table keeps the count with the base.
    void SetCallbackCount(uint16_t count) { mCallbackCount = count; }
    // Tells the probe, then runs OnEnterState.
    void EnterState(const char* name);
    // The state change of SetState: the callbacks cleared, the hook, then
    // the state. Inside this process's own hook it replaces the entry under
    // way instead: the state first asked for is not run, and a state this
    // change has entered already is not entered again. A main process that
    // named its end paths (cMissionFrame) goes down its death path in place
    // of any other state while the player is out of play.
    void ChangeState(tStateMember state, const char* name);
    tStateMember EnteringState() const;
    // The death path the process named; false when it named none.
    bool EnterDeathPath();
    // A full table: the member is refused with a trace line.
    void TraceCallbackRefused(const char* member) const;

private:
    friend class cScriptProbe;
    // Sends a main process down its death path when the player went out of
    // play while the process waits on something else than a state change.
    friend class cMissionFrame;

    // The place of a broadcast that is under way: the next process to be
    // called. Broadcasts may nest (a hook that kills an entity), so the
    // cursors form a chain, the innermost first; a process that leaves the
    // list moves each cursor that points at it on to its successor.
    class cBroadcastCursor {
    public:
        explicit cBroadcastCursor(tLink* first);
        ~cBroadcastCursor();
        cBroadcastCursor(const cBroadcastCursor&) = delete;
        cBroadcastCursor& operator=(const cBroadcastCursor&) = delete;

        tLink* next;

    private:
        friend class cScriptProcessBase;
        cBroadcastCursor* mOuter;
    };

    // One state change under way, on the stack of ChangeState.
    struct sStateEntry;

    static tLink& MutableProcessList();
    // The innermost broadcast under way; null while none is.
    static cBroadcastCursor*& InnermostBroadcast();
    // Leaves the list, moving the broadcasts' cursors past this process.
    void UnlinkProcess();

    sCallbackHandle mCleanup;
    uint16_t mCallbackCapacity;
    uint16_t mCallbackCount = 0;
    cListLink<cHeldCallbackHandle> mHeldHandles;
    // The state change whose hook runs; null outside one.
    sStateEntry* mEntry = nullptr;
    // The probe's record of this process.
    uint32_t mProbeSlot;
    uint64_t mLifeStamp;
};

// A process class's name as written ("kena06::cEncounter"), from its type.
std::string ScriptClassName(const std::type_info& type);

// The script command that calls handle back after max(frames, 1) frames; a
// dead handle is not kept.
void WaitFrames(int32_t frames, const sCallbackHandle& handle);
