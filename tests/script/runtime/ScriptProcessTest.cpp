/*
 * Checks script processes by comparing a log of what ran with the log expected, so both the calls
 * and their order count. The logging processes write a line from their states, callbacks and hooks
 * into a tLog they hold by reference, which must therefore be declared before them. Callbacks are
 * reached in two ways: through HandleEvent with a handle's index, or through frame timers that the
 * dispatcher fixture's frames bring due. A state change, a table clear or the end of the process
 * makes handles go dead, and much of the code here checks what still fires afterwards. The last
 * tests look at the proxy behind the handles and at broadcasts whose hooks destroy processes
 * during the walk.
 */
#include "script/runtime/ScriptProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/Trace.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "tests/engine/core/DispatcherFixture.h"

namespace {

using tLog = std::vector<std::string>;

// Logs what runs on it as "<name> <what>". Three callback entries.
class cLogProcess : public cScriptProcess<cLogProcess, 3> {
public:
    cLogProcess(tLog& log, std::string name) : mLog(log), mName(std::move(name)) {}

    void OnEnterState() override { Note("enter"); }
    // The arguments stay unnamed because the broadcasts here pass null for both entities; only the
    // fact and order of the call are logged.
    void OnEntityKilled(const Entity&, const Entity&, int32_t) override { Note("killed"); }

    void State_S() { Note("S"); }
    void State_T() { Note("T"); }
    void A() { Note("A"); }
    void B() { Note("B"); }
    void C() { Note("C"); }
    void D() { Note("D"); }
    void Cleanup() { Note("cleanup"); }
    // Sets its own cleanup, as a state does.
    void State_WithCleanup() {
        // The cleanup handle is made inside the state, after the change that ended the older
        // handles, so it is still live when the next SetState comes to run it.
        Note("WithCleanup");
        SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cLogProcess::Cleanup)));
    }

    // Asking twice for one letter gives the same table entry, while a new letter takes a new one.
    // Any letter other than A, B or C means D, which as a fourth distinct member no longer fits
    // the three entries.
    sCallbackHandle Callback(char which) {
        switch (which) {
            case 'A': return MakeCallback(MVK_SCRIPT_FN(cLogProcess::A));
            case 'B': return MakeCallback(MVK_SCRIPT_FN(cLogProcess::B));
            case 'C': return MakeCallback(MVK_SCRIPT_FN(cLogProcess::C));
            default: return MakeCallback(MVK_SCRIPT_FN(cLogProcess::D));
        }
    }

protected:
    // The name in front tells several processes apart in one shared log, as in "first killed" and
    // "second killed".
    void Note(const std::string& what) { mLog.push_back(mName + " " + what); }

private:
    tLog& mLog;
    std::string mName;
};

// Extends cLogProcess and registers its own member in the base's table.
class cDerivedLogProcess : public cScriptProcessDerived<cDerivedLogProcess, cLogProcess> {
public:
    using cScriptProcessDerived::cScriptProcessDerived;
    // Unknown to cLogProcess, so a handle to it can only be made through the derived class's own
    // MakeCallback.
    void Own() { Note("own"); }
};

// A hook that switches state: to F unless it enters F already, to F on
// every entry, or to the other of F and G on every entry.
class cSwitchingProcess : public cScriptProcess<cSwitchingProcess, 3> {
public:
    enum class eHook { kToFUnlessEnteringF, kToFAlways, kPingPong };
    cSwitchingProcess(tLog& log, eHook hook) : mLog(log), mHook(hook) {}

    // Logs first and asks for another state afterwards, so an entry that gives way still leaves
    // its "enter" line, though its state body never runs. With kToFAlways the entry to F asks for
    // F again, and with kPingPong it asks for G again; the expected logs show that neither request
    // starts a further entry, so the chain ends in F.
    void OnEnterState() override {
        mLog.push_back(std::string("enter ") + EnteringStateName());
        // A watcher of the entry, killed when the entry gives way.
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSwitchingProcess::Watch)));
        switch (mHook) {
            case eHook::kToFUnlessEnteringF:
                if (!IsEntering(MVK_SCRIPT_FN(cSwitchingProcess::F))) SetState(MVK_SCRIPT_FN(cSwitchingProcess::F));
                break;
            case eHook::kToFAlways: SetState(MVK_SCRIPT_FN(cSwitchingProcess::F)); break;
            case eHook::kPingPong:
                if (IsEntering(MVK_SCRIPT_FN(cSwitchingProcess::F))) {
                    SetState(MVK_SCRIPT_FN(cSwitchingProcess::G));
                } else {
                    SetState(MVK_SCRIPT_FN(cSwitchingProcess::F));
                }
                break;
        }
    }
    void F() { mLog.push_back("F"); }
    void G() { mLog.push_back("G"); }
    // A state body's SetState keeps the nested rule: the new state starts
    // at once and the rest of the body still runs.
    void H() {
        mLog.push_back("H");
        SetState(MVK_SCRIPT_FN(cSwitchingProcess::F));
        mLog.push_back("H goes on");
    }
    // Each "watch" line stands for one entry whose handle was still live when its timer came due.
    void Watch() { mLog.push_back("watch"); }

private:
    tLog& mLog;
    eHook mHook;
};

using ScriptProcessTest = cDispatcherTest;

// Entering G from outside makes the hook choose F, so the log reads enter G, enter F, F, with no
// line from G's body. The two watchers started on the way leave one "watch" line, because the
// change to F ended the handle taken while entering G.
TEST_F(ScriptProcessTest, ASetStateInTheStateEntryHookReplacesTheEntryUnderWay) {
    using eHook = cSwitchingProcess::eHook;
    const struct {
        const char* name;
        eHook hook;
        bool fromBody;
        tLog expected;
    } cases[] = {
        {"to F unless entering F", eHook::kToFUnlessEnteringF, false,
         {"enter cSwitchingProcess::G", "enter cSwitchingProcess::F", "F", "watch"}},
        {"to F on every entry", eHook::kToFAlways, false,
         {"enter cSwitchingProcess::G", "enter cSwitchingProcess::F", "F", "watch"}},
        {"ping-pong: G is not entered twice", eHook::kPingPong, false,
         {"enter cSwitchingProcess::G", "enter cSwitchingProcess::F", "F", "watch"}},
        {"from a state's body", eHook::kToFUnlessEnteringF, true,
         {"enter cSwitchingProcess::F", "F", "H goes on", "watch"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tLog log;
        cSwitchingProcess p(log, c.hook);
        // HandleEvent runs H without entering it, so the SetState inside H is an ordinary nested
        // one: F is entered and run before "H goes on" is logged.
        if (c.fromBody) {
            // The body of H runs as a callback would, outside any entry.
            p.HandleEvent(p.MakeCallback(MVK_SCRIPT_FN(cSwitchingProcess::H)).Index());
            log.erase(log.begin());  // "H"
        } else {
            p.SetState(MVK_SCRIPT_FN(cSwitchingProcess::G));
        }
        // The name is set only during an entry; a leftover one would make a later IsEntering or
        // EnteringStateName answer for an entry long finished.
        EXPECT_EQ(p.EnteringStateName(), nullptr) << "no entry under way afterwards";
        // Two frames let the one-frame wait come due, and would also bring out a second watcher if
        // one had survived.
        RunFrame();
        RunFrame();
        EXPECT_EQ(log, c.expected) << "one watcher: the replaced entry's died with it";
    }
}

// Each case builds its processes inside its own function, so they are gone before the log is
// compared and the dispatcher is reset.
TEST_F(ScriptProcessTest, ProcessCases) {
    struct sCase {
        const char* name;
        std::function<void(tLog&)> run;
        tLog expected;
    };
    const sCase cases[] = {
        {"A twice and B once use two entries, and both A handles call A",
         [](tLog& log) {
             cLogProcess p(log, "p");
             const sCallbackHandle a1 = p.Callback('A');
             const sCallbackHandle b = p.Callback('B');
             const sCallbackHandle a2 = p.Callback('A');
             log.push_back("count " + std::to_string(p.CallbackCount()));
             // A takes entry 0 and B entry 1, and the second request for A finds entry 0 again,
             // which gives "indices 010" and a count of 2.
             log.push_back("indices " + std::to_string(a1.Index()) + std::to_string(b.Index()) +
                           std::to_string(a2.Index()));
             for (const sCallbackHandle* handle : {&a1, &b, &a2}) p.HandleEvent(handle->Index());
         },
         {"count 2", "indices 010", "p A", "p B", "p A"}},
        {"a handle taken before SetState never fires, even when its timer comes due",
         [](tLog& log) {
             cLogProcess p(log, "p");
             // The timer keeps the handle it was given, and the SetState that follows ends that
             // handle without touching the timer.
             WaitFrames(1, p.Callback('A'));
             p.SetState(MVK_SCRIPT_FN(cLogProcess::State_S));
             RunFrame();
             RunFrame();
             // The count shows that the timer was dropped when it came due, and was not kept
             // waiting on a dead handle.
             log.push_back("timers " + std::to_string(FrameTimerCount()));
         },
         {"p enter", "p S", "timers 0"}},
        {"WaitFrames with 0 and -5 fires after exactly one frame",
         [](tLog& log) {
             cLogProcess p(log, "p");
             // Waits below one are raised to one frame: nothing fires in the dispatch of the frame
             // that added them, and both fire in the next, in the order they were added.
             WaitFrames(0, p.Callback('A'));
             WaitFrames(-5, p.Callback('B'));
             DispatchEvents();  // the frame in which they were added
             log.push_back("frame 1");
             RunFrame();
             log.push_back("frame 2");
             RunFrame();
         },
         {"frame 1", "p A", "p B", "frame 2"}},
        {"a cleanup runs once at the next SetState, before OnEnterState",
         [](tLog& log) {
             cLogProcess p(log, "p");
             // The change to State_S runs the cleanup before it logs "enter". The later change to
             // State_T logs no second "cleanup", so running it also uses it up.
             p.SetState(MVK_SCRIPT_FN(cLogProcess::State_WithCleanup));
             p.SetState(MVK_SCRIPT_FN(cLogProcess::State_S));
             p.SetState(MVK_SCRIPT_FN(cLogProcess::State_T));
         },
         {"p enter", "p WithCleanup", "p cleanup", "p enter", "p S", "p enter", "p T"}},
        {"a cleanup does not run when the process is destroyed",
         [](tLog& log) {
             // Held by pointer so that the process can be destroyed within the case, while the log
             // is still there to catch an unwanted "cleanup" line.
             auto p = std::make_unique<cLogProcess>(log, "p");
             p->SetState(MVK_SCRIPT_FN(cLogProcess::State_WithCleanup));
             p.reset();
         },
         {"p enter", "p WithCleanup"}},
        {"ClearCallbacks without a cleanup kills the handles and empties the table",
         [](tLog& log) {
             cLogProcess p(log, "p");
             const sCallbackHandle a = p.Callback('A');
             // Clearing ends the handles already given out and starts the table afresh: B, the
             // second member asked for, gets index 0 and not 1.
             p.ClearCallbacks();
             log.push_back(std::string(a.IsLive() ? "live" : "dead") + " " + std::to_string(p.CallbackCount()));
             log.push_back("fresh index " + std::to_string(p.Callback('B').Index()));
         },
         {"dead 0", "fresh index 0"}},
        {"broadcasts reach the processes oldest first",
         [](tLog& log) {
             auto first = std::make_unique<cLogProcess>(log, "first");
             cLogProcess second(log, "second");
             cLogProcess third(log, "third");
             cScriptProcessBase::BroadcastEntityKilled(nullptr, nullptr, 29);
             // Destroying the oldest process takes it off the broadcast's list, and the two left
             // keep their order.
             first.reset();
             cScriptProcessBase::BroadcastEntityKilled(nullptr, nullptr, 29);
         },
         {"first killed", "second killed", "third killed", "second killed", "third killed"}},
        {"the N+1th distinct member is refused with an empty handle",
         [](tLog& log) {
             cLogProcess p(log, "p");
             // These three fill the table, so that D below is the first to find no room.
             p.Callback('A');
             p.Callback('B');
             p.Callback('C');
             cTraceCapture trace;
             const sCallbackHandle d = p.Callback('D');
             log.push_back(std::string(d.IsLive() ? "live" : "empty") + " " + std::to_string(p.CallbackCount()));
             // When the expected text is absent, the captured lines go into the log instead, so a
             // failure shows what was traced.
             log.push_back(trace.Contains("cLogProcess uses all 3 callback entries; cLogProcess::D refused") ? "traced"
                                                                                                            : trace.Lines());
             p.HandleEvent(3);  // past the entries in use: ignored
             // Entry 2 still calls C, so the refusal did not overwrite the last entry.
             p.HandleEvent(2);
         },
         {"empty 3", "traced", "p C"}},
        {"a persistent callback survives state changes and does nothing once its process is gone",
         [](tLog& log) {
             auto p = std::make_unique<cLogProcess>(log, "p");
             // An ordinary handle to A would be dead after the SetState below; this callback
             // follows the process itself and ends only with it.
             auto callback = MakePersistentCallback(p.get(), MVK_SCRIPT_FN(cLogProcess::A));
             p->SetState(MVK_SCRIPT_FN(cLogProcess::State_S));
             callback.Call();
             log.push_back(callback.Name());
             p.reset();
             callback.Call();
         },
         {"p enter", "p S", "p A", "cLogProcess::A"}},
        {"a derived process registers its own members in its base's table",
         [](tLog& log) {
             cDerivedLogProcess p(log, "d");
             const sCallbackHandle a = p.Callback('A');
             const sCallbackHandle own = p.MakeCallback(MVK_SCRIPT_FN(cDerivedLogProcess::Own));
             // Called in the opposite order to their registration, which shows that the index
             // picks the member, whether it belongs to the base or the derived class.
             p.HandleEvent(own.Index());
             p.HandleEvent(a.Index());
             log.push_back(p.CallbackName(own.Index()));
         },
         {"d own", "d A", "cDerivedLogProcess::Own"}},
        {"a held handle fires its receiver while the handle lives and skips it after",
         [](tLog& log) {
             cLogProcess receiver(log, "receiver");
             cLogProcess holder(log, "holder");
             // The held handle belongs to one process and is pointed at another's callback. It can
             // be fired while empty and after the receiver's state change, and does nothing in
             // either case.
             cHeldCallbackHandle onDone(holder);
             onDone.Fire();  // empty
             onDone = receiver.Callback('B');
             onDone.Fire();
             receiver.SetState(MVK_SCRIPT_FN(cLogProcess::State_S));
             onDone.Fire();
         },
         {"receiver B", "receiver enter", "receiver S"}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        tLog log;
        c.run(log);
        EXPECT_EQ(log, c.expected);
        // Keeps timers and pending events of one case from reaching the next.
        ResetDispatcher();
    }
}

// Handles reach their process through a counted proxy. A state change cuts the old proxy off from
// the process and takes a new one, which ends older handles at once without looking for them.
TEST_F(ScriptProcessTest, EveryStateChangeTakesAFreshProxyAndTheOldOneGoesBackWithItsLastHolder) {
    tLog log;
    cLogProcess p(log, "p");
    sWeakProxy* first = p.WeakProxy();
    const sCallbackHandle kept = p.Callback('A');
    // One reference is the process's own, the other the kept handle's.
    EXPECT_EQ(first->refCount, 2u);
    const uint16_t freeBefore = WeakProxyPool().FreeCount();

    p.SetState(MVK_SCRIPT_FN(cLogProcess::State_S));
    EXPECT_NE(p.WeakProxy(), first);
    EXPECT_EQ(p.WeakProxy()->target, &p);
    EXPECT_EQ(first->target, nullptr);
    EXPECT_EQ(first->refCount, 1u);  // only the kept handle
    // One fresh proxy was taken, and the old one is not yet back because the kept handle still
    // counts on it, so exactly one fewer is free.
    EXPECT_EQ(WeakProxyPool().FreeCount(), freeBefore - 1);
    EXPECT_FALSE(kept.IsLive());
}

// A mission whose helper process belongs to it and goes in its kill hook;
// the helper, made after it, is the next process the broadcast calls.
class cHelperOwner : public cLogProcess {
public:
    cHelperOwner(tLog& log, std::string name, std::unique_ptr<cHelperOwner>& holder)
        : cLogProcess(log, std::move(name)), self(holder) {}

    // The order matters: the line is logged and the nested broadcast sent while the object is
    // whole, then the helper goes, and the object itself last.
    void OnEntityKilled(const Entity& victim, const Entity& killer, int32_t weapon) override {
        cLogProcess::OnEntityKilled(victim, killer, weapon);
        if (broadcastAgain) {
            // Cleared before the broadcast, because the nested walk calls this same hook again and
            // would otherwise broadcast without end.
            broadcastAgain = false;
            cScriptProcessBase::BroadcastEntityKilled(nullptr, nullptr, 29);
        }
        helper.reset();
        // This destroys the object the hook runs in, so nothing after it may touch a member.
        if (deleteSelf) self.reset();
    }
    std::unique_ptr<cLogProcess> helper;
    // The pointer that owns this object, held by reference so that the hook can reset it.
    std::unique_ptr<cHelperOwner>& self;
    bool broadcastAgain = false;
    bool deleteSelf = false;
};

// The walk must not step to a process that the hook has just destroyed. In the nested case the
// inner walk logs first, owner and last, with the helper gone by then, and the outer walk goes on
// to log last once more.
TEST_F(ScriptProcessTest, ABroadcastHookMayDeleteTheNextProcessItselfOrBothAndTheWalkGoesOn) {
    struct sCase {
        const char* name;
        bool broadcastAgain;
        bool deleteSelf;
        tLog expected;
    };
    const sCase cases[] = {
        {"the hook deletes its helper", false, false, {"first killed", "owner killed", "last killed"}},
        {"the hook deletes itself and its helper", false, true, {"first killed", "owner killed", "last killed"}},
        {"a nested broadcast walks past the helper too",
         true,
         false,
         {"first killed", "owner killed", "first killed", "owner killed", "last killed", "last killed"}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        tLog log;
        cLogProcess first(log, "first");
        std::unique_ptr<cHelperOwner> owner;
        // The owner's pointer is declared on its own first, since the constructor takes a
        // reference to it.
        owner = std::make_unique<cHelperOwner>(log, "owner", owner);
        owner->helper = std::make_unique<cLogProcess>(log, "helper");
        owner->broadcastAgain = c.broadcastAgain;
        owner->deleteSelf = c.deleteSelf;
        // Made after the helper, so that a living process stands behind the deleted ones and shows
        // the walk reached the end.
        cLogProcess last(log, "last");
        cScriptProcessBase::BroadcastEntityKilled(nullptr, nullptr, 29);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(owner == nullptr, c.deleteSelf);
    }
}

}  // namespace
