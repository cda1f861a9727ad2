/*
 * Checks the script probe's bookkeeping on small processes that the tests create themselves, with
 * the frame counter set by hand instead of a running game. A placeholder module loaded into the
 * mission slot decides which processes count as the mission's. Waits are then set up through
 * timers, held handles or a test service, and the probe is asked for its records, wait rows and
 * hang verdicts. The probe is one shared object, so ids are compared only with each other, and
 * whatever a test registers with it must be detached at the end.
 */
#include "script/runtime/ScriptProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/engine/core/DispatcherFixture.h"

namespace {

// A process that waits as told: a timer, a handle kept by another process,
// or nothing.
class cWaiter : public cScriptProcess<cWaiter, 4> {
public:
    cHeldCallbackHandle onDone{*this};

    void State_Idle() {}
    // Serves as a wait that can end by itself. No test here runs it out; what matters is that the
    // probe sees it pending.
    void State_Timer() { WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cWaiter::Callback_Tick))); }
    void Callback_Tick() {}
    void Callback_Done() {}
    // Gives holder a handle on this process to keep.
    void WaitFor(cWaiter& holder) { holder.onDone = MakeCallback(MVK_SCRIPT_FN(cWaiter::Callback_Done)); }
};

// A service of a test's own that keeps one event word and one persistent
// callback, as later pieces of the runtime keep theirs.
struct sTestService {
    sEvent word;
    cPersistentCallBack<cWaiter> alarm;
    // Drops the subscribers still on the word, so their references to processes do not outlast the
    // service.
    ~sTestService() { ClearEvent(word); }
};
// Points at the running test's service, or null when there is none. The wait kind is a global
// object and finds its data through this pointer.
sTestService* gService = nullptr;

class cTestServiceKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "test service"; }
    void ListWaits(cScriptWaitList& list) const override {
        // The test does not unregister the kind, so a listing may reach it when no service exists.
        // It then adds nothing.
        if (gService == nullptr) return;
        for (const sCallbackNode* node = FirstSubscriber(gService->word); node; node = NextSubscriber(*node)) {
            // Add may return null, and then there is no row to fill in. The outlook is left at its
            // default, which the test below sees described as "can fire".
            if (sScriptWait* row = list.Add(node->receiver, node->index)) row->subject = "its word";
        }
        if (gService->alarm.IsSet()) {
            // A persistent callback has no subscriber node, so it is listed by its process and
            // name instead of by receiver and index.
            if (sScriptWait* row = list.AddPersistent(gService->alarm.Process(), gService->alarm.Name())) {
                row->subject = "its alarm";
                row->outlook = eWaitOutlook::kNoWayForward;
                row->why = "the test never rings it";
            }
        }
    }
};
const cTestServiceKind gServiceKind;

// Stands in for a real injector: it fires the word as the service would and returns 0 for success.
// It needs gService to be set.
int32_t FireService(const sScriptWait&) {
    FireEvent(gService->word, kFireCall);
    return 0;
}

cPlaceholderScript gMissionModule("CTestMission");
cPlaceholderScript gEnvironmentModule("CTestEnvironment");

class ScriptProbeTest : public cDispatcherTest {
protected:
    void SetUp() override {
        // The entity kind walks the process lists, which take their weak
        // references once, on first use, before the fixture counts them.
        ProcessLists();
        cDispatcherTest::SetUp();
    }
    void TearDown() override {
        // Stops the modules while mMission still exists and before the base fixture does its own
        // teardown.
        GetOverlayManager().RequestStopAll();
        cDispatcherTest::TearDown();
    }

    // Processes count as the mission's only if they are made after this call, so its place in a
    // test matters.
    void LoadMission() { ASSERT_TRUE(GetOverlayManager().Start(mMission)); }

    cScriptProbe& probe = ScriptProbe();
    OverlayDescriptor mMission{0, OverlayManager::kMissionSlot, 0, &gMissionModule};
};

TEST_F(ScriptProbeTest, ProcessesGetIdsInCreationOrderAndKeepTheirStatesWithFrames) {
    LoadMission();
    cWaiter first;
    cWaiter second;
    // The pointers are read again after later state changes, so the test also relies on a record
    // staying in place while its process lives.
    const sScriptProcessRecord* a = probe.Record(first);
    const sScriptProcessRecord* b = probe.Record(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->id, a->id + 1);
    EXPECT_TRUE(a->mission);
    EXPECT_EQ(probe.RecordById(b->id), b);
    EXPECT_EQ(probe.ClassName(*a), "cWaiter");

    first.SetState(MVK_SCRIPT_FN(cWaiter::State_Idle));
    SetScriptFrameCounter(4);
    first.SetState(MVK_SCRIPT_FN(cWaiter::State_Timer));
    SetScriptFrameCounter(9);
    first.SetState(MVK_SCRIPT_FN(cWaiter::State_Idle));
    // Idle is entered at frames 0 and 9, Timer at frame 4. That gives two rows, not three: Idle
    // from 0 to 9 with a count of 2, then Timer from frame 4. Rows keep the order of first entry.
    ASSERT_EQ(a->visits.size(), 2u);
    EXPECT_STREQ(a->state, "cWaiter::State_Idle");
    EXPECT_STREQ(a->visits[0].state, "cWaiter::State_Idle");
    EXPECT_EQ(a->visits[0].firstFrame, 0u);
    EXPECT_EQ(a->visits[0].lastFrame, 9u);
    EXPECT_EQ(a->visits[0].count, 2u);
    EXPECT_EQ(a->visits[1].firstFrame, 4u);
    EXPECT_TRUE(probe.MissionEntered("cWaiter::State_Timer"));
    EXPECT_FALSE(probe.MissionEntered("cWaiter::State_Never"));
}

TEST_F(ScriptProbeTest, AProcessMadeWhileTheProbeIsOffIsRecordedAtItsFirstState) {
    probe.SetEnabled(false);
    cWaiter quiet;
    quiet.SetState(MVK_SCRIPT_FN(cWaiter::State_Idle));
    EXPECT_EQ(probe.Record(quiet), nullptr);
    probe.SetEnabled(true);
    // The first state entered after switching on creates the record. The earlier State_Idle is not
    // made up for, so there is one visit and not two.
    quiet.SetState(MVK_SCRIPT_FN(cWaiter::State_Timer));
    ASSERT_NE(probe.Record(quiet), nullptr);
    EXPECT_EQ(probe.Record(quiet)->visits.size(), 1u);
}

TEST_F(ScriptProbeTest, LoadingAMissionForgetsDeletedProcessesAndKeepsTheLiveOnesFindable) {
    auto gone = std::make_unique<cWaiter>();
    cWaiter kept;
    // The ids are copied out now, because the record of the deleted process is dropped when the
    // mission loads.
    const uint32_t goneId = probe.Record(*gone)->id;
    const uint32_t keptId = probe.Record(kept)->id;
    gone.reset();
    EXPECT_NE(probe.RecordById(goneId), nullptr) << "kept until the next mission";

    LoadMission();
    EXPECT_EQ(probe.RecordById(goneId), nullptr);
    ASSERT_NE(probe.Record(kept), nullptr);
    EXPECT_EQ(probe.Record(kept)->id, keptId);
    EXPECT_FALSE(probe.Record(kept)->mission) << "made before the mission was loaded";
}

TEST_F(ScriptProbeTest, AHandleKeptWhereNoKindLooksShowsAsAnUnknownHolder) {
    cWaiter waiter;
    waiter.SetState(MVK_SCRIPT_FN(cWaiter::State_Timer));
    EXPECT_TRUE(probe.FindUnknownHolders().empty());

    // A handle in a local variable refers to the process, but no wait kind lists it. The timer
    // from State_Timer is listed by its kind, which is why the check above finds nothing.
    sCallbackHandle stray = waiter.MakeCallback(MVK_SCRIPT_FN(cWaiter::Callback_Done));
    const std::vector<cScriptProbe::sUnknownHolder> unknown = probe.FindUnknownHolders();
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].processId, probe.Record(waiter)->id);
    EXPECT_EQ(unknown[0].className, "cWaiter");
    EXPECT_EQ(unknown[0].count, 1u);

    // Clearing the receiver gives the reference back, and the held and listed counts agree again.
    stray.receiver.Assign(nullptr);
    EXPECT_TRUE(probe.FindUnknownHolders().empty());
}

TEST_F(ScriptProbeTest, AKindOfALaterPieceListsItsHandlesAndPersistentCallbacksAndInjects) {
    sTestService service;
    gService = &service;
    const uint32_t key = probe.RegisterWaitKind(gServiceKind);
    ASSERT_NE(key, cScriptProbe::kNoKind);
    // Registering the same object twice returns the first key and adds no second kind, so rows are
    // not listed twice.
    EXPECT_EQ(probe.RegisterWaitKind(gServiceKind), key);
    EXPECT_EQ(probe.FindWaitKind("test service"), key);
    EXPECT_EQ(probe.FindWaitKind("no such kind"), cScriptProbe::kNoKind);
    EXPECT_NE(probe.FindWaitKind("frame timer"), cScriptProbe::kNoKind) << "the runtime's own kinds stay";

    // Declared after the service, so it is destroyed first, while the service's word still exists.
    cWaiter waiter;
    ASSERT_TRUE(SubscribeEvent(service.word, waiter.MakeCallback(MVK_SCRIPT_FN(cWaiter::Callback_Done))));
    service.alarm = MakePersistentCallback(&waiter, MVK_SCRIPT_FN(cWaiter::Callback_Tick));

    std::vector<sScriptWait> waits = probe.ListWaits(waiter);
    // The kind adds its word before its alarm, and the indexes below depend on that order.
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].subject, "its word");
    EXPECT_STREQ(waits[0].callback, "cWaiter::Callback_Done");
    EXPECT_FALSE(waits[0].persistent);
    EXPECT_EQ(waits[1].subject, "its alarm");
    EXPECT_TRUE(waits[1].persistent);
    EXPECT_TRUE(probe.FindUnknownHolders().empty()) << "a persistent callback holds no reference";

    EXPECT_FALSE(probe.IsInjectable(waits[0]));
    // Without an injector for the kind, Inject does nothing and returns -1. Once one is set, it
    // returns what the injector returned, here 0.
    EXPECT_EQ(probe.Inject(waits[0]), -1);
    probe.SetInjector(key, FireService);
    EXPECT_TRUE(probe.IsInjectable(waits[0]));
    EXPECT_EQ(probe.Inject(waits[0]), 0);
    EXPECT_NE(probe.Describe(waits[0]).find("test service, its word -> cWaiter::Callback_Done (can fire, injectable)"),
              std::string::npos)
        << probe.Describe(waits[0]);

    // The probe outlives this test while the service is a local variable, so both the injector and
    // the pointer are cleared before the service goes away.
    probe.SetInjector(key, nullptr);
    gService = nullptr;
}

TEST_F(ScriptProbeTest, AHandleKeptByAnotherProcessFiresOnlyWhenItsHolderCanGetOn) {
    LoadMission();
    cWaiter mission;
    cWaiter holder;
    mission.SetState(MVK_SCRIPT_FN(cWaiter::State_Idle));
    EXPECT_TRUE(probe.CheckMission().hung) << "waits for nothing";

    holder.SetState(MVK_SCRIPT_FN(cWaiter::State_Timer));
    mission.WaitFor(holder);
    EXPECT_FALSE(probe.CheckMission().hung) << "its holder has a timer";

    // Each keeps the other's handle and neither has a timer.
    holder.SetState(MVK_SCRIPT_FN(cWaiter::State_Idle));
    mission.WaitFor(holder);
    // The two handles now form a circle. Each wait depends on its holder, but following the
    // holders only leads back to the start without reaching a timer, so the mission counts as
    // hung.
    holder.WaitFor(mission);
    const cScriptProbe::sHangReport report = probe.CheckMission();
    EXPECT_TRUE(report.hung);
    const std::string mine = "#" + std::to_string(probe.Record(mission)->id) + " cWaiter in cWaiter::State_Idle:";
    EXPECT_NE(report.text.find(mine), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("; its holder #" + std::to_string(probe.Record(holder)->id) + " cWaiter cannot get on"),
              std::string::npos)
        << report.text;

    // Both processes are still alive and still stuck, yet without a loaded mission there is
    // nothing to call hung.
    GetOverlayManager().RequestStopAll();
    EXPECT_FALSE(probe.CheckMission().hung) << "no mission is running";
}

TEST_F(ScriptProbeTest, ProcessesLeftBehindByAnEarlierModuleOfTheMissionSlotAreNotTheMissions) {
    // The environment module holds the slot while no mission runs; what it
    // (or a mission before) made and left alive is not the next mission's.
    OverlayDescriptor environment{0, OverlayManager::kMissionSlot, 0, &gEnvironmentModule};
    ASSERT_TRUE(GetOverlayManager().Start(environment));
    cWaiter leftBehind;
    leftBehind.SetState(MVK_SCRIPT_FN(cWaiter::State_Timer));
    // The slot must be emptied by both the stop and the reaping before LoadMission can use it. The
    // process itself is not the module's and lives on.
    ASSERT_TRUE(GetOverlayManager().RequestStop(environment));
    GetOverlayManager().ReapStopped();

    LoadMission();
    cWaiter mission;
    mission.SetState(MVK_SCRIPT_FN(cWaiter::State_Idle));
    // The record's flag only says that the slot was loaded when the process was made.
    // IsOfRunningMission is narrower and asks whether it was this loading of the slot.
    EXPECT_TRUE(probe.Record(leftBehind)->mission) << "made while the slot was loaded";
    EXPECT_FALSE(probe.IsOfRunningMission(*probe.Record(leftBehind)));
    EXPECT_TRUE(probe.IsOfRunningMission(*probe.Record(mission)));
    const cScriptProbe::sHangReport report = probe.CheckMission();
    EXPECT_TRUE(report.hung) << "the timer is not the mission's";
    // The space after the id keeps a short number from matching the start of a longer one, such as
    // #1 within #12.
    EXPECT_EQ(report.text.find("#" + std::to_string(probe.Record(leftBehind)->id) + " "), std::string::npos)
        << report.text;
    // Equal first and last positions mean that the label does not occur a second time in the
    // report.
    EXPECT_EQ(probe.Report().find("cWaiter (mission)"), probe.Report().rfind("cWaiter (mission)"))
        << "one mission process: " << probe.Report();
}

}  // namespace
