// The script probe watching test modules in the headless game, through the
// real game step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AreaPrimitive.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/world/Physical.h"
#include "gui/minigames/QuickTradingApp.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/Wnd.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

// A mini-game that waits for its player: the quick trade, whose item the
// test hands over once it is offered.
constexpr int32_t kStandInGame = Gui::cQuickTradingApp::kAppId;

// Log shared by the callbacks below. Each entry is the callback's qualified name, spelled as the
// probe spells sScriptWait::callback, so a test can look up a fired wait's callback here directly.
// SetUp empties it.
std::vector<std::string> gCalls;

cEntity& PlayerEntity() { return *PlayerTable().Get(0); }

// Waits 100 frames and then tells whoever filled onDone.
class cProbeHelper : public cScriptProcess<cProbeHelper, 4> {
public:
    // Empty until cProbeMission::State_Wait puts its own callback here. From then on the mission's
    // wait can end only when this process fires the handle.
    cHeldCallbackHandle onDone{*this};

    void Begin() { SetState(MVK_SCRIPT_FN(cProbeHelper::State_Wait)); }
    // The helper enters this state at frame 0, so the timer is due at frame 100, long after the
    // mission's own timers. A test that wants it sooner has to inject it.
    void State_Wait() { WaitFrames(100, MakeCallback(MVK_SCRIPT_FN(cProbeHelper::Callback_Done))); }
    void Callback_Done() {
        gCalls.emplace_back("cProbeHelper::Callback_Done");
        onDone.Fire();
    }
};

// A mission in two states with a helper: every state listens for the
// player's death, the second waits for a timeout and for the helper.
class cProbeMission : public cScriptProcess<cProbeMission, 10> {
public:
    void Begin() {
        // The helper is created inside the entry routine, right after the mission process itself,
        // so its probe id is the mission's id plus one. The names test finds it that way; creating
        // another process in between would break the lookup.
        mHelper = std::make_unique<cProbeHelper>();
        mHelper->Begin();
        SetState(MVK_SCRIPT_FN(cProbeMission::State_Start));
    }
    // Runs on entry to either state, so the death subscription is made anew each time. After both
    // states have been entered the wait table still shows a single death row, because the first
    // state's waits do not outlast the change.
    void OnEnterState() override {
        PlayerEntity().SubscribeDeath(MakeCallback(MVK_SCRIPT_FN(cProbeMission::Event_PlayerDead)));
    }
    // Entered at frame 0, so Callback_Go runs at frame 2 and State_Wait is entered then.
    // RunProbeMissionToItsWait checks for exactly these two frames.
    void State_Start() { WaitFrames(2, MakeCallback(MVK_SCRIPT_FN(cProbeMission::Callback_Go))); }
    void Callback_Go() { SetState(MVK_SCRIPT_FN(cProbeMission::State_Wait)); }
    void State_Wait() {
        // Armed at frame 2, so it is due at frame 7, the number the wait table expects.
        WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cProbeMission::Callback_Timeout)));
        // Needs mHelper, which Begin has already built. This process is now the receiver and the
        // helper the holder, and the probe lists the wait under both names.
        mHelper->onDone = MakeCallback(MVK_SCRIPT_FN(cProbeMission::Callback_HelperDone));
    }
    void Callback_Timeout() { gCalls.emplace_back("cProbeMission::Callback_Timeout"); }
    void Callback_HelperDone() { gCalls.emplace_back("cProbeMission::Callback_HelperDone"); }
    void Event_PlayerDead() { gCalls.emplace_back("cProbeMission::Event_PlayerDead"); }

private:
    std::unique_ptr<cProbeHelper> mHelper;
};

// Its one state listens to a prop that goes away and to the player's death;
// with a timer it would have a way forward.
class cStrandedMission : public cScriptProcess<cStrandedMission, 4> {
public:
    // A static, because the module creates the process itself and leaves a test no way to pass an
    // argument. It must be set before StartModule and put back afterwards, since it outlives the
    // test.
    static inline bool withTimer = false;

    void Begin() { SetState(MVK_SCRIPT_FN(cStrandedMission::State_Watch)); }
    void State_Watch() {
        cDummyPhysical* prop = cDummyPhysical::Create();
        // Takes the one script reference that the release below gives back. The subscription in
        // between is made on a live prop and disappears with it, so no damage wait may show up in
        // the report.
        prop->AddScriptRef();
        prop->SubscribeDamaged(MakeCallback(MVK_SCRIPT_FN(cStrandedMission::Event_PropDamaged)));
        // The last script reference deletes the prop and its event words.
        prop->ReleaseScriptRef();
        PlayerEntity().SubscribeDeath(MakeCallback(MVK_SCRIPT_FN(cStrandedMission::Event_PlayerDead)));
        // 500 frames is far beyond the 20 the tests run, so the timer counts as a way forward
        // without ever firing there.
        if (withTimer) WaitFrames(500, MakeCallback(MVK_SCRIPT_FN(cStrandedMission::Callback_Later)));
    }
    void Event_PropDamaged() {}
    void Event_PlayerDead() {}
    void Callback_Later() {}
};

// A prop that stays on screen whatever the cameras see.
class cShownProp final : public cEntity {
public:
    // Also used by cTargetProp, so both kinds of prop go into the same list.
    static constexpr uint8_t kPropList = 3;
    cShownProp() : cEntity(kPropList, 0) {}
    void Render(const cBaseCam&) override {}
    // Left empty so that the on-screen flag set by the watcher is not worked out again from the
    // cameras.
    void UpdateOnScreen() override {}
};

// Listens for a prop on screen becoming visible and, like a state that
// keeps listening, enters its state again from the handler; subscribing to
// a visible entity posts the event at once.
class cVisibleWatcher : public cScriptProcess<cVisibleWatcher, 4> {
public:
    // Counts handler runs over the life of the program, so the test sets it to zero before it
    // starts the module.
    static inline uint32_t calls = 0;

    ~cVisibleWatcher() override {
        // The last script reference deletes the prop.
        if (auto* prop = mProp.Get<cEntity>()) prop->ReleaseScriptRef();
    }
    void Begin() {
        auto* prop = new cShownProp();
        prop->AddScriptRef();
        // Must come before SetState: the subscription posts its event at once only if the prop is
        // already visible when State_Watch runs.
        prop->SetOnScreen(true);
        mProp.Assign(prop);
        SetState(MVK_SCRIPT_FN(cVisibleWatcher::State_Watch));
    }
    void State_Watch() {
        mProp.Get<cEntity>()->SubscribeVisible(MakeCallback(MVK_SCRIPT_FN(cVisibleWatcher::Event_Visible)));
    }
    void Event_Visible() {
        ++calls;
        // Entering the same state again repeats the subscription, which posts the event again. The
        // handler thus feeds itself, and only the dispatcher's pass limit ends the round for a
        // frame.
        SetState(MVK_SCRIPT_FN(cVisibleWatcher::State_Watch));
    }

private:
    cWeakRef mProp;
};

// A prop that lives in the world until it is killed.
class cTargetProp final : public cEntity {
public:
    // Marked alive from the start, so that a later IsAlive() of false shows that the kill took
    // effect.
    cTargetProp() : cEntity(cShownProp::kPropList, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// Waits for a prop's death (and hears of it through the kill broadcast);
// with deadAlready the prop dies before the subscription, which then
// subscribes nothing.
class cDeathWatcher : public cScriptProcess<cDeathWatcher, 4> {
public:
    // Chosen by the test before StartModule, as Begin reads it. The test puts it back to false
    // after its run.
    static inline bool deadAlready = false;
    static inline bool broadcastHeard = false;

    void Begin() {
        // Cleared here and not by the test, so each start of the module begins with nothing heard.
        broadcastHeard = false;
        mProp = Entity(new cTargetProp());
        mProp.SetPosition(PlayerEntity().GetPosition());
        // The kill has to precede SetState, so that OnDeath in State_Watch meets an entity that is
        // already dead and leaves the process with no wait at all.
        if (deadAlready) mProp.GetEntity()->Kill();
        SetState(MVK_SCRIPT_FN(cDeathWatcher::State_Watch));
    }
    // The prop belongs to this process and is removed with it, whether it was killed in the
    // meantime or not.
    ~cDeathWatcher() override { mProp.Delete(0); }
    void State_Watch() { mProp.OnDeath(MakeCallback(MVK_SCRIPT_FN(cDeathWatcher::Event_PropDead))); }
    // The change of state is the visible trace of the death callback: the test asks the probe
    // whether State_Done was entered.
    void Event_PropDead() { SetState(MVK_SCRIPT_FN(cDeathWatcher::State_Done)); }
    void State_Done() {}
    // A second path for the same death, separate from the OnDeath subscription. The victim is
    // compared with the process's own prop because the broadcast is not tied to one entity.
    void OnEntityKilled(const Entity& victim, const Entity&, int32_t) override {
        if (victim.Equals(mProp)) broadcastHeard = true;
    }
    const Entity& Prop() const { return mProp; }

private:
    Entity mProp;
};

// Waits for a prop to come near a point and into an area around another.
class cTriggerWatcher : public cScriptProcess<cTriggerWatcher, 4> {
public:
    // Distance from the prop's start to each target. The point lies 40 units to one side with a
    // reach of 3, the circle 40 to the other with a size of 5, so neither trigger holds at the
    // start. The targets are 80 units apart, so moving the prop to one does not meet the other.
    static constexpr int32_t kSpan = 40 * kFixedOne;

    void Begin() {
        const sFixedVector at = PlayerEntity().GetPosition();
        mProp = Entity(new cTargetProp());
        mProp.SetPosition(at);
        // The area must be set before SetState, because State_Watch hands mArea to OnEnterArea.
        mArea.SetPrimitive(sAreaPrimitive::MakeCircle(at.x + kSpan, at.y, 5 * kFixedOne));
        SetState(MVK_SCRIPT_FN(cTriggerWatcher::State_Watch));
    }
    ~cTriggerWatcher() override { mProp.Delete(0); }
    void State_Watch() {
        // Measured from the prop, which Begin placed at the player's position. The point therefore
        // lies opposite the circle, on the same line.
        const sFixedVector at = mProp.GetPosition();
        mProp.OnNearPoint({at.x - kSpan, at.y, 0}, 3 * kFixedOne,
                          MakeCallback(MVK_SCRIPT_FN(cTriggerWatcher::Event_NearPoint)));
        mProp.OnEnterArea(mArea, MakeCallback(MVK_SCRIPT_FN(cTriggerWatcher::Event_InArea)));
    }
    void Event_NearPoint() { gCalls.emplace_back("cTriggerWatcher::Event_NearPoint"); }
    void Event_InArea() { gCalls.emplace_back("cTriggerWatcher::Event_InArea"); }
    const Entity& Prop() const { return mProp; }

private:
    Entity mProp;
    Location mArea;
};

// Waits for the player's arrest and plays a scratch card on the PDA.
class cPlayerWatcher : public cScriptProcess<cPlayerWatcher, 4> {
public:
    // Holds -1 while the game is unfinished, -2 if it ended with no PDA app on the screen, and
    // otherwise the app's own result. The test's frame loop runs for as long as it reads -1.
    static inline int32_t result = -1;

    void Begin() {
        result = -1;
        SetState(MVK_SCRIPT_FN(cPlayerWatcher::State_Watch));
    }
    void State_Watch() {
        // Two independent waits on the same player: the arrest stays pending while the mini-game
        // runs and is still there to be fired after the game has ended.
        GetScriptPlayer(0).OnBusted(MakeCallback(MVK_SCRIPT_FN(cPlayerWatcher::Event_Busted)));
        GetScriptPlayer(0).StartMiniGameTask(kStandInGame, MakeCallback(MVK_SCRIPT_FN(cPlayerWatcher::Callback_GameOver)));
    }
    void Event_Busted() { gCalls.emplace_back("cPlayerWatcher::Event_Busted"); }
    void Callback_GameOver() {
        // The game's screen is still the PDA's when its task ends.
        const auto* app = dynamic_cast<const Gui::cPdaApp*>(CurrentScreen().GetCurrentApp());
        // A failed cast becomes -2, which differs from the -1 of an unfinished game, so the test's
        // loop still stops and the check on the result fails.
        result = app != nullptr ? app->GetResult() : -2;
        gCalls.emplace_back("cPlayerWatcher::Callback_GameOver");
    }
};

// Waits three frames, then fails with kind 2 and a second line.
class cEndingMission : public cScriptProcess<cEndingMission, 4> {
public:
    // Waits straight from the entry routine without entering a state, so this process never has a
    // state name to run until. The director test waits for its end report instead.
    void Begin() { WaitFrames(3, MakeCallback(MVK_SCRIPT_FN(cEndingMission::Callback_End))); }
    // The three arguments come back from the probe's report as passed, kind and textId, where the
    // test reads false, 2 and 55.
    void Callback_End() { EndMission(false, 2, 55); }
};

// Each module ties a process class to its entry routine and to the name used in reports, as in
// "The mission CStrandedMission is hung." Tests reach the running process through MainProcess() on
// these objects.
cScriptModule<cProbeMission, &cProbeMission::Begin> gProbeModule("CProbeMission");
cScriptModule<cEndingMission, &cEndingMission::Begin> gEndingModule("CEndingMission");
cScriptModule<cPlayerWatcher, &cPlayerWatcher::Begin> gPlayerModule("CPlayerWatcher");
cScriptModule<cDeathWatcher, &cDeathWatcher::Begin> gDeathModule("CDeathWatcher");
cScriptModule<cTriggerWatcher, &cTriggerWatcher::Begin> gTriggerModule("CTriggerWatcher");
cScriptModule<cStrandedMission, &cStrandedMission::Begin> gStrandedModule("CStrandedMission");
cScriptModule<cVisibleWatcher, &cVisibleWatcher::Begin> gVisibleModule("CVisibleWatcher");

class ScriptProbeGameTest : public ::testing::Test {
protected:
    // Starts a new headless game for each test. The static flags and counters of the process
    // classes are not reset here; the tests that use them do it themselves.
    void SetUp() override {
        gCalls.clear();
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(7, error)) << error;
        // The test missions start straight in the mission slot; a launch
        // would have suspended the world (the activity starters, whose waits
        // are not the mission's, among it) and kept the director from
        // refreshing it.
        MissionDirector().SetMissionActive(true);
    }
    // Checked after every test: each handle on a process must be held somewhere that one of the
    // probe's wait kinds looks. A handle kept elsewhere fails the test even if its own checks
    // passed.
    void TearDown() override { EXPECT_EQ(mRunner.UnknownHolders(), std::vector<std::string>{}); }

    // Starts the probe mission and runs it into its second state.
    void RunProbeMissionToItsWait() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on after the failure is recorded.
        ASSERT_TRUE(mRunner.StartModule(mProbe));
        const cHeadlessScriptRunner::sRun run = mRunner.RunUntil("cProbeMission::State_Wait", 10);
        ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kStateEntered) << run.report;
        ASSERT_EQ(run.frames, 2);
    }

    // The waits of the mission's processes: the world's own (the launch
    // points waiting for the player) are left out.
    static std::vector<sScriptWait> MissionWaits() {
        std::vector<sScriptWait> waits = ScriptProbe().ListWaits();
        // A wait is dropped when its receiver has no record or was not made while the mission slot
        // was loaded. Without this the exact row count and the table comparison would also depend
        // on the world's scripts.
        std::erase_if(waits, [](const sScriptWait& wait) {
            const sScriptProcessRecord* record = ScriptProbe().Record(*wait.receiver);
            return record == nullptr || !record->mission;
        });
        return waits;
    }
    // The module must be running, because its main process is dereferenced before anything is
    // checked. The reference is to the probe's own record, not to a copy.
    const sScriptProcessRecord& MainRecord(const Script& module) {
        const sScriptProcessRecord* record = ScriptProbe().Record(*module.MainProcess());
        EXPECT_NE(record, nullptr);
        return *record;
    }

    cHeadlessScriptRunner mRunner;
    // These descriptors all name the mission slot, so processes made by their modules are recorded
    // as the mission's. A test that starts a module twice stops it in between.
    OverlayDescriptor mProbe{0, OverlayManager::kMissionSlot, 0, &gProbeModule};
    OverlayDescriptor mStranded{0, OverlayManager::kMissionSlot, 0, &gStrandedModule};
    OverlayDescriptor mVisible{0, OverlayManager::kMissionSlot, 0, &gVisibleModule};
    OverlayDescriptor mDeath{0, OverlayManager::kMissionSlot, 0, &gDeathModule};
    OverlayDescriptor mTriggers{0, OverlayManager::kMissionSlot, 0, &gTriggerModule};
    OverlayDescriptor mPlayerWatch{0, OverlayManager::kMissionSlot, 0, &gPlayerModule};
    OverlayDescriptor mEnding{0, OverlayManager::kMissionSlot, 0, &gEndingModule};
};

TEST_F(ScriptProbeGameTest, AMissionRequestedByIdRunsThroughTheDirectorUntilItsEndReport) {
    cMissionDirector& director = MissionDirector();
    // This mission goes through the director, which the fixture held back.
    director.SetMissionActive(false);
    // A new game starts the world before any mission is asked for: its
    // start builds the director's tables afresh. The first story mission's
    // module is still a stand-in, so the new game roams free instead of
    // being held in it.
    ASSERT_GT(mRunner.RunUntilWorldStart(20), 0) << "a new game starts the world";
    // With no story mission forced and none running, the slot is free for the odd job requested
    // below.
    EXPECT_FALSE(director.IsFirstMissionForced());
    EXPECT_FALSE(director.IsMissionRunning());
    director.Reset();
    // Registered after the world start and the reset, since both clear or rebuild the tables that
    // hold it. The id 830 is the one requested two lines further on.
    director.RegisterOddJob(830, &mEnding, 1371);
    // Read before the request. The mission starts at frame + 1 at the earliest and waits three
    // frames, so its end cannot be reported before frame + 4; hence the strict comparison with
    // frame + 3.
    const uint32_t frame = ScriptFrameCounter();
    mRunner.RequestMission(830);
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntilMissionEnd(20);
    ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kMissionEnded) << run.report;
    // The newest report is this mission's. The list is known to have an entry because the run
    // stopped with kMissionEnded.
    const sProbeMissionEnd& report = ScriptProbe().MissionEnds().back();
    EXPECT_FALSE(report.passed);
    EXPECT_EQ(report.kind, 2u);
    EXPECT_EQ(report.textId, 55u);
    EXPECT_GT(report.frame, frame + 3) << "started at the next update, then three frames";
    // The end report comes before the clean-up. These frames let the director notice the end and
    // the overlay manager empty the slot.
    mRunner.RunFrames(2);
    EXPECT_FALSE(director.IsMissionRunning());
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) << "reaped";
    // The director was given the address of mEnding, a member of this fixture, so its tables are
    // emptied before the fixture goes away.
    director.Reset();
}

TEST_F(ScriptProbeGameTest, NamesStatesAndWaitsOfATestMissionMatchTheTable) {
    RunProbeMissionToItsWait();
    const cScriptProbe& probe = ScriptProbe();
    const sScriptProcessRecord& mission = MainRecord(gProbeModule);
    const sScriptProcessRecord* helper = probe.RecordById(mission.id + 1);
    ASSERT_NE(helper, nullptr) << "the helper is made next, in the entry routine";

    EXPECT_EQ(probe.ClassName(mission), "cProbeMission");
    EXPECT_STREQ(mission.state, "cProbeMission::State_Wait");
    EXPECT_TRUE(mission.mission);
    // Copies the state name into a std::string, so that the comparison is by text and not by the
    // address of a literal.
    struct sVisit {
        std::string state;
        uint32_t first, last, count;
        bool operator==(const sVisit&) const = default;
    };
    auto visits = [](const sScriptProcessRecord& record) {
        std::vector<sVisit> out;
        for (const sScriptStateVisit& v : record.visits) out.push_back({v.state, v.firstFrame, v.lastFrame, v.count});
        return out;
    };
    // State_Start is entered once at frame 0. Its two-frame timer leads to State_Wait at frame 2,
    // also once, so first and last frame agree in both rows.
    EXPECT_EQ(visits(mission), (std::vector<sVisit>{{"cProbeMission::State_Start", 0, 0, 1},
                                                     {"cProbeMission::State_Wait", 2, 2, 1}}));
    EXPECT_EQ(probe.ClassName(*helper), "cProbeHelper");
    EXPECT_EQ(visits(*helper), (std::vector<sVisit>{{"cProbeHelper::State_Wait", 0, 0, 1}}));

    // A flat copy of a wait with its pointers replaced by names, so that whole tables can be
    // compared and a mismatch can be read.
    struct sRow {
        std::string receiver, kind, subject, when, callback, holder;
        eWaitOutlook outlook;
        bool injectable;
        bool operator==(const sRow&) const = default;
    };
    std::vector<sRow> rows;
    // The rows are compared in the order the probe lists them, so that order is part of what the
    // test fixes: timers, then entity events, then held handles.
    for (const sScriptWait& wait : MissionWaits()) {
        const sScriptProcessRecord* receiver = probe.Record(*wait.receiver);
        const sScriptProcessRecord* holder = wait.holder ? probe.Record(*wait.holder) : nullptr;
        rows.push_back({probe.ClassName(*receiver), probe.WaitKindName(wait.kind), wait.subject, wait.when,
                        wait.callback, holder ? probe.ClassName(*holder) : "", wait.outlook,
                        probe.IsInjectable(wait)});
    }
    // The helper's timer was armed at frame 0 for 100 frames, the mission's at frame 2 for 5,
    // hence frames 100 and 7. The player's death can be injected but does not count as progress.
    // The held handle is the reverse: it may still fire, but only through its holder, so it has no
    // injector.
    const std::vector<sRow> expected = {
        {"cProbeHelper", "frame timer", "", "due at frame 100", "cProbeHelper::Callback_Done", "",
         eWaitOutlook::kCanFire, true},
        {"cProbeMission", "frame timer", "", "due at frame 7", "cProbeMission::Callback_Timeout", "",
         eWaitOutlook::kCanFire, true},
        {"cProbeMission", "entity event", "the player: killed", "", "cProbeMission::Event_PlayerDead", "",
         eWaitOutlook::kNoWayForward, true},
        {"cProbeMission", "held handle", "", "when its holder fires it", "cProbeMission::Callback_HelperDone",
         "cProbeHelper", eWaitOutlook::kThroughHolder, false},
    };
    EXPECT_EQ(rows, expected);
    // Two timers can still fire, so the death row that offers no way forward does not make the
    // mission hung.
    EXPECT_FALSE(probe.CheckMission().hung);

    // The report names every process of the run, its states and its waits.
    const std::string report = probe.Report();
    for (const char* line : {"cProbeMission (mission)", "cProbeMission::State_Start: frames 0 to 0, 1 time(s)",
                             "frame timer, due at frame 7 -> cProbeMission::Callback_Timeout (can fire, injectable)",
                             "held handle, when its holder fires it -> cProbeMission::Callback_HelperDone "
                             "(fires when its holder gets on, not injectable)"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
}

TEST_F(ScriptProbeGameTest, EveryListedWaitFiredThroughItsInjectorReachesItsCallback) {
    RunProbeMissionToItsWait();
    const size_t count = MissionWaits().size();
    ASSERT_EQ(count, 4u);
    std::vector<std::string> allCalls;
    // Rows are picked by index from a restarted mission each time, which relies on the probe
    // listing the same waits in the same order in every run.
    for (size_t row = 0; row < count; ++row) {
        // Each row from a fresh run, so that no other firing changed state.
        if (row != 0) {
            // The calls of the finished run are collected before the log is emptied. The last
            // run's calls are not collected, which does no harm: the helper's timer is row 0, so
            // its effects are saved when row 1 begins.
            mRunner.StopModule();
            allCalls.insert(allCalls.end(), gCalls.begin(), gCalls.end());
            gCalls.clear();
            RunProbeMissionToItsWait();
        }
        // Listed afresh in each run, because waits from an earlier run point at processes that
        // were deleted with their module.
        const sScriptWait wait = MissionWaits()[row];
        SCOPED_TRACE(ScriptProbe().Describe(wait));
        // The one row allowed to lack an injector is the one that depends on its holder. Any other
        // kind without an injector fails here.
        if (!ScriptProbe().IsInjectable(wait)) {
            EXPECT_FALSE(mRunner.Fire(wait));
            EXPECT_EQ(wait.outlook, eWaitOutlook::kThroughHolder);
            continue;
        }
        ASSERT_TRUE(mRunner.Fire(wait));
        EXPECT_NE(std::ranges::find(gCalls, wait.callback), gCalls.end());
    }
    // Through its holder: the helper's timer fires the held handle.
    EXPECT_NE(std::ranges::find(allCalls, "cProbeMission::Callback_HelperDone"), allCalls.end());
}

TEST_F(ScriptProbeGameTest, AMissionLeftWithADestroyedEventWordAndThePlayersDeathIsHung) {
    cStrandedMission::withTimer = false;
    ASSERT_TRUE(mRunner.StartModule(mStranded));
    // No such state exists, so the run can end only by a hang, the frame limit or the module
    // leaving its slot.
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntil("cStrandedMission::State_Never", 20);
    EXPECT_EQ(run.stop, cHeadlessScriptRunner::eStop::kHung);
    // The hang is found after the first frame, well before the limit of 20.
    EXPECT_EQ(run.frames, 1);
    const std::string id = std::to_string(MainRecord(gStrandedModule).id);
    // The first element is spelled as a std::string because a braced list in a range-based for
    // needs one common type, and the other two are already strings.
    for (const std::string& line :
         {std::string("The mission CStrandedMission is hung."),
          "#" + id + " cStrandedMission in cStrandedMission::State_Watch:",
          "#" + id + " cStrandedMission <- entity event, the player: killed -> cStrandedMission::Event_PlayerDead "
                     "(no way forward: the player's death, injectable)"}) {
        EXPECT_NE(run.report.find(line), std::string::npos) << line << "\n" << run.report;
    }
    EXPECT_EQ(run.report.find("Event_PropDamaged"), std::string::npos) << "its word went with the prop";
}

TEST_F(ScriptProbeGameTest, TheSameMissionWithAFrameTimerIsNotHung) {
    cStrandedMission::withTimer = true;
    ASSERT_TRUE(mRunner.StartModule(mStranded));
    // The timer is due after 500 frames and the run stops at 20, so the mission is still waiting
    // but not hung.
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntil("cStrandedMission::State_Never", 20);
    // Put back before the checks, because the flag is static and would carry over into a later
    // test.
    cStrandedMission::withTimer = false;
    EXPECT_EQ(run.stop, cHeadlessScriptRunner::eStop::kFrameLimit) << run.report;

    // The mission leaving its slot ends the run as well.
    StopOverlay(&mStranded);
    EXPECT_EQ(mRunner.RunUntil("cStrandedMission::State_Never", 20).stop,
              cHeadlessScriptRunner::eStop::kModuleLeftSlot);
}

TEST_F(ScriptProbeGameTest, AHandlerThatSubscribesAgainToAVisibleEntityNoLongerFreezesTheFrame) {
    cVisibleWatcher::calls = 0;
    // The count is not reset for each test, so only its growth is compared.
    const uint32_t deferredBefore = DeferredDeliveries().count;
    ASSERT_TRUE(mRunner.StartModule(mVisible));

    mRunner.RunFrames(3);
    EXPECT_EQ(ScriptFrameCounter(), 3u);
    // In each frame the handler runs once per delivery pass until the limit is reached, so three
    // frames give three times the limit. The last post of each frame is left over, which adds one
    // deferral per frame.
    EXPECT_EQ(cVisibleWatcher::calls, 3 * kDeliveryPassLimit);
    EXPECT_EQ(DeferredDeliveries().count, deferredBefore + 3);
    const sScriptProcessRecord& watcher = MainRecord(gVisibleModule);
    // Repeated entries into one state share one visit row. Its count is one above the number of
    // handler calls, the extra one being the first entry from Begin.
    ASSERT_EQ(watcher.visits.size(), 1u);
    EXPECT_EQ(watcher.visits[0].count, 3 * kDeliveryPassLimit + 1);
    EXPECT_NE(ScriptProbe().Report().find("Posted events were left to the next frame"), std::string::npos);
    EXPECT_FALSE(ScriptProbe().CheckMission().hung) << "the pending post fires next frame";
}

TEST_F(ScriptProbeGameTest, AWaitOnAnEntitysDeathNamesItAndFiresThroughItsKill) {
    cDeathWatcher::deadAlready = false;
    ASSERT_TRUE(mRunner.StartModule(mDeath));
    mRunner.RunFrames(1);
    // The cast holds because this module's main process is always a cDeathWatcher. The pointer is
    // good for as long as the module keeps running, which it does to the end of the test.
    const auto* watcher = static_cast<const cDeathWatcher*>(gDeathModule.MainProcess());
    // The probe names an entity by its probe number, which depends on what was created before it,
    // so the expected text is built from the live prop.
    const std::string name = "entity " + std::to_string(watcher->Prop().GetEntity()->ProbeNumber());
    std::vector<sScriptWait> waits = ScriptProbe().ListWaits(*watcher);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].subject, name + ": killed");
    EXPECT_EQ(waits[0].outlook, eWaitOutlook::kCanFire);
    EXPECT_STREQ(waits[0].callback, "cDeathWatcher::Event_PropDead");
    EXPECT_NE(ScriptProbe().Describe(waits[0]).find("entity event, " + name + ": killed"), std::string::npos);

    // The game leaves the kill reports to a script command; this test turns
    // them on.
    SetKillReports(true, true);
    const bool fired = mRunner.Fire(waits[0]);
    // Switched off before the ASSERT, so that a failed injection does not leave the reports on for
    // later tests.
    SetKillReports(false, false);
    ASSERT_TRUE(fired);
    // Three separate effects of one injection: the prop is dead, the broadcast reached the
    // process, and the subscribed callback moved it to its next state. An injector that merely
    // called the callback would miss the first two.
    EXPECT_FALSE(watcher->Prop().IsAlive());
    EXPECT_TRUE(cDeathWatcher::broadcastHeard) << "the kill path broadcast the death";
    EXPECT_TRUE(ScriptProbe().MissionEntered("cDeathWatcher::State_Done"));
}

TEST_F(ScriptProbeGameTest, AMissionWhoseOnlyWaitIsTheDeathOfADeadEntityIsHung) {
    cDeathWatcher::deadAlready = true;
    ASSERT_TRUE(mRunner.StartModule(mDeath));
    // State_Done does exist, but only the death callback leads there. Subscribing to a dead prop
    // leaves no wait, so the run stops as hung.
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntil("cDeathWatcher::State_Done", 20);
    cDeathWatcher::deadAlready = false;
    EXPECT_EQ(run.stop, cHeadlessScriptRunner::eStop::kHung) << run.report;
    EXPECT_NE(run.report.find("cDeathWatcher in cDeathWatcher::State_Watch"), std::string::npos) << run.report;
}

TEST_F(ScriptProbeGameTest, TriggerWaitsNameTheirTargetsAndFireByMovingTheEntity) {
    // Each trigger gets a module of its own, because firing moves the prop away from the place
    // where the other trigger was set up.
    for (const char* callback : {"cTriggerWatcher::Event_NearPoint", "cTriggerWatcher::Event_InArea"}) {
        SCOPED_TRACE(callback);
        gCalls.clear();
        ASSERT_TRUE(mRunner.StartModule(mTriggers));
        mRunner.RunFrames(1);
        const auto* watcher = static_cast<const cTriggerWatcher*>(gTriggerModule.MainProcess());
        const std::string name = "entity " + std::to_string(watcher->Prop().GetEntity()->ProbeNumber());
        const std::vector<sScriptWait> waits = ScriptProbe().ListWaits(*watcher);
        ASSERT_EQ(waits.size(), 2u);
        const auto row =
            std::ranges::find_if(waits, [&](const sScriptWait& w) { return std::string(w.callback) == callback; });
        ASSERT_NE(row, waits.end());
        // Compared as std::string, since the callback is a C string and == on two of those would
        // compare addresses.
        const bool near = row->callback == std::string("cTriggerWatcher::Event_NearPoint");
        EXPECT_STREQ(ScriptProbe().WaitKindName(row->kind), near ? "proximity trigger" : "area trigger");
        // rfind with position 0 tests for a prefix. The coordinates that follow depend on where
        // the player stands and are left open; 3.00 is the radius of 3 * kFixedOne in printed
        // form.
        EXPECT_EQ(row->subject.rfind(name + (near ? ": within 3.00 of (" : ": enters the area at ("), 0), 0u)
            << row->subject;
        EXPECT_EQ(row->outlook, eWaitOutlook::kCanFire);
        // A full frame has passed with the prop 40 units from both targets, so nothing may have
        // fired before the injection.
        EXPECT_TRUE(gCalls.empty());

        ASSERT_TRUE(mRunner.Fire(*row));
        EXPECT_NE(std::ranges::find(gCalls, callback), gCalls.end());
        // Frees the mission slot for the next round and deletes the prop along with its watcher.
        mRunner.StopModule();
    }
}

TEST_F(ScriptProbeGameTest, AnArrestThroughTheEngineAndAFinishedMiniGameReachTheWaitingProcess) {
    ASSERT_TRUE(mRunner.StartModule(mPlayerWatch));
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntil("cPlayerWatcher::State_Watch", 10);
    ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kStateEntered) << run.report;
    const cScriptProbe& probe = ScriptProbe();
    std::vector<std::string> subjects;
    for (const sScriptWait& wait : probe.ListWaits()) {
        if (std::string_view(probe.WaitKindName(wait.kind)) == "player event") subjects.push_back(wait.subject);
    }
    // Sorted so that the check depends on which player events are listed and not on their order.
    std::ranges::sort(subjects);
    // The 66 is the app id behind kStandInGame, as the probe prints it.
    EXPECT_EQ(subjects, (std::vector<std::string>{"the player: busted", "the player: waits for app 66"}));

    // The item handed over once the screen offers it; the screen then
    // writes a pass and ends, and the task fires.
    for (int32_t frame = 0; frame < 120 && cPlayerWatcher::result == -1; ++frame) {
        mRunner.RunFrames(1);
        auto* trade = dynamic_cast<Gui::cQuickTradingApp*>(CurrentScreen().GetCurrentApp());
        // The cast gives null until the game is on screen. Together with the other two conditions
        // this hands the item over just once, in the phase that accepts it.
        if (trade != nullptr && trade->GameState() == Gui::cQuickTradingApp::kChoosing && !trade->IsTaken()) {
            trade->TakeItem(0, 0);
            Gui::GuiEvent release(Gui::kGuiEventRelease, trade);
            trade->OnRelease(release);
        }
    }
    EXPECT_EQ(cPlayerWatcher::result, 1) << "the screen's pass, readable when the handle fires";

    bool fired = false;
    for (const sScriptWait& wait : probe.ListWaits()) {
        if (std::string_view(probe.WaitKindName(wait.kind)) != "player event") continue;
        // The mini-game's wait is used up by now, so any player event still listed has to be the
        // arrest.
        ASSERT_EQ(wait.subject, "the player: busted");
        ASSERT_TRUE(mRunner.Fire(wait));
        fired = true;
    }
    EXPECT_TRUE(fired);
    EXPECT_NE(std::ranges::find(gCalls, "cPlayerWatcher::Event_Busted"), gCalls.end());
    // Shows that the injector arrested the player through the engine and did not just call the
    // callback.
    EXPECT_TRUE(GetScriptPlayer(0).IsWastedOrBusted());
}

}  // namespace
