// The rules every mission module runs under, in the headless game on the
// sample data with test modules in the time trials' rows: one end report
// per run, the death path for a player out of play, what the reap of a
// reported run gives back (after the respawn when wasted, never for a
// replaced module or twice for a hand-over the module undid), the helpers
// for the events of a mission's own objects, and main processes built over
// dirtied memory.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/PdaSettings.h"
#include "engine/peds/Player.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/Pda.h"
#include "missions/main/MissionAnswers.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

// The odd jobs whose rows the test modules take.
constexpr int32_t kMissionRow = 11;  // CTimeTrial05, 830
constexpr int32_t kChainRow = 10;    // CTimeTrial04, 829
constexpr uint32_t kChainMission = 829;
constexpr int32_t kBombPlantingApp = 80;
constexpr int32_t kCivilian = 1;

cPlayer* PlayerPed() { return GetScriptPlayer(0).GetPlayer(); }

// ---- one report per run ----

struct sReportLog {
    // Per EndMission call: the sound effects it asked for, and the PDA's
    // mode after it (the mission set 4 before each).
    std::vector<uint32_t> sounds;
    std::vector<int32_t> pdaModes;
    void Report(bool passed, uint32_t kind) {
        PdaSettings().SetMode(4);
        const uint32_t before = SoundEffectCount();
        EndMission(passed, kind, 0);
        sounds.push_back(SoundEffectCount() - before);
        pdaModes.push_back(PdaSettings().Mode());
    }
};
sReportLog gReports;

// Passes, and in the same dispatch its still-armed death watcher fails it,
// then a second pass path reports too.
class cTwiceEndingMission : public cScriptProcess<cTwiceEndingMission, 4> {
public:
    void Begin() {
        NameEndPaths(MVK_SCRIPT_FN(cTwiceEndingMission::Fail_Dead));
        WaitFrames(2, MakeCallback(MVK_SCRIPT_FN(cTwiceEndingMission::Passed)));
    }
    void Passed() {
        gReports.Report(true, 0);
        // The watcher's way in: the same dispatch, before the reap.
        SetState(MVK_SCRIPT_FN(cTwiceEndingMission::Fail_Dead));
        gReports.Report(true, 0);
    }
    void Fail_Dead() { gReports.Report(false, 0); }
};
cScriptModule<cTwiceEndingMission, &cTwiceEndingMission::Begin> gTwiceEnding("CTimeTrial05");

// ---- the death path ----

struct sDeathPathLog {
    bool stageRan = false;
    bool passedRan = false;
    bool toPassed = false;
    // Failed is entered with the player in play and finds no cause.
    bool failNoCause = false;
    int32_t deathPaths = 0;
};
sDeathPathLog gDeathPath;

// Watches nothing: the player goes out of play unseen, and the next state
// change finds it.
class cUnwatchedMission : public cScriptProcess<cUnwatchedMission, 4> {
public:
    void Begin() {
        NameEndPaths(MVK_SCRIPT_FN(cUnwatchedMission::DeadOrBusted), MVK_SCRIPT_FN(cUnwatchedMission::Failed));
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cUnwatchedMission::Wait)));
    }
    // Idles until the player is out of play, then moves on.
    void Wait() {
        if (gDeathPath.failNoCause) {
            SetState(MVK_SCRIPT_FN(cUnwatchedMission::Failed));
        } else if (cMissionFrame::IsPlayerInPlay()) {
            WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cUnwatchedMission::Wait)));
        } else if (gDeathPath.toPassed) {
            SetState(MVK_SCRIPT_FN(cUnwatchedMission::Passed));
        } else {
            SetState(MVK_SCRIPT_FN(cUnwatchedMission::Stage));
        }
    }
    void Stage() { gDeathPath.stageRan = true; }
    void Passed() {
        gDeathPath.passedRan = true;
        EndMission(true, 0, 0);
    }
    void DeadOrBusted() {
        ++gDeathPath.deathPaths;
        EndMission(false, 0, 0);
        // An end path runs for a player out of play: this is ignored.
        if (!cMissionFrame::IsPlayerInPlay()) SetState(MVK_SCRIPT_FN(cUnwatchedMission::Stage));
    }
    // Without a cause it would end silently: it takes the death path.
    void Failed() { EnterDeathPath(); }
};
cScriptModule<cUnwatchedMission, &cUnwatchedMission::Begin> gUnwatched("CTimeTrial05");

// Goes on through its callbacks alone: a long wait, or a fail path that
// waits a while before it reports. The player's loss comes while it changes
// no state.
struct sCallbackLog {
    bool inClosing = false;
    int32_t deathPaths = 0;
    bool passReported = false;
};
sCallbackLog gCallback;

class cCallbackMission : public cScriptProcess<cCallbackMission, 4> {
public:
    static constexpr int32_t kWaitFrames = 900;
    static constexpr int32_t kFailWaitFrames = 60;
    void Begin() {
        NameEndPaths(MVK_SCRIPT_FN(cCallbackMission::DeadOrBusted), MVK_SCRIPT_FN(cCallbackMission::Passed),
                     MVK_SCRIPT_FN(cCallbackMission::Failing));
        if (gCallback.inClosing) {
            WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCallbackMission::ToFailing)));
        } else {
            WaitFrames(kWaitFrames, MakeCallback(MVK_SCRIPT_FN(cCallbackMission::ToPassed)));
        }
    }
    void ToPassed() { SetState(MVK_SCRIPT_FN(cCallbackMission::Passed)); }
    void Passed() {
        gCallback.passReported = true;
        EndMission(true, 0, 0);
    }
    void ToFailing() { SetState(MVK_SCRIPT_FN(cCallbackMission::Failing)); }
    void Failing() { WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cCallbackMission::ReportFail))); }
    void ReportFail() { EndMission(false, 3, 1330); }
    void DeadOrBusted() {
        ++gCallback.deathPaths;
        EndMission(false, 0, 0);
    }
};
cScriptModule<cCallbackMission, &cCallbackMission::Begin> gCallbackModule("CTimeTrial05");

// ---- the give-back ----

enum class eEnding { kFail, kRestoreOwn, kWasted, kReplaced, kDark };
eEnding gEnding = eEnding::kFail;

// Takes the player for a scene, locks the input, switches the PDA's input
// off and opens a mini-game's screen, then ends as the test asks.
class cSceneMission : public cScriptProcess<cSceneMission, 4> {
public:
    void Begin() {
        CurrentScreen().OpenApp(kBombPlantingApp);
        WaitFrames(kSceneAt, MakeCallback(MVK_SCRIPT_FN(cSceneMission::Scene)));
    }
    // The PDA's switch to the mini-game's screen takes its frames.
    static constexpr int32_t kSceneAt = 15;
    void Scene() {
        TakePlayerControl(1, 0);
        SetPlayerInputLocked(GetPlayer(0), true, 0);
        SetPdaInputAllowed(false);
        WaitFrames(3, MakeCallback(MVK_SCRIPT_FN(cSceneMission::End)));
    }
    void End() {
        switch (gEnding) {
            case eEnding::kFail: EndMission(false, 3, 1330); break;
            case eEnding::kRestoreOwn:
                RestorePlayerControl(0, 0);
                EndMission(false, 3, 1330);
                break;
            case eEnding::kWasted:
                PlayerPed()->Kill();
                EndMission(false, 0, 0);
                break;
            case eEnding::kReplaced: ReplaceMission(kChainMission); break;
            case eEnding::kDark:
                // A fade-out whose scene never comes.
                FadeOutNow(GetPlayer(0), 1, true, true);
                EndMission(false, 3, 1330);
                break;
        }
    }
};
cScriptModule<cSceneMission, &cSceneMission::Begin> gScene("CTimeTrial05");

// The next module of the chain: it only waits.
class cIdleProcess : public cScriptProcess<cIdleProcess, 2> {
public:
    void Begin() {}
};
cScriptModule<cIdleProcess, &cIdleProcess::Begin> gChainNext("CTimeTrial04");

// Counts the restores the reap asks for, and does them.
class cCountingGiveBack final : public iMissionGiveBack {
public:
    bool IsPlayerControlTaken() override { return mAnswers.IsPlayerControlTaken(); }
    void RestorePlayerControl() override {
        ++restores;
        mAnswers.RestorePlayerControl();
    }
    void LeaveTouchScriptMode() override { mAnswers.LeaveTouchScriptMode(); }
    bool IsWastedOrBustedScenePlaying() override { return mAnswers.IsWastedOrBustedScenePlaying(); }
    int32_t restores = 0;

private:
    cMissionGiveBackAnswers mAnswers;
};

// ---- objects' events ----

std::array<int32_t, 3> gObjectEvents{};

class cObjectWaiter : public cScriptProcess<cObjectWaiter, 4> {
public:
    void Begin() {
        live = creation::CreatePedDefault(kCivilian, 0);
        Ped dead = creation::CreatePedDefault(kCivilian, 0);
        dead.Kill(false);
        OnDeathOrDone(Entity(), MakeCallback(MVK_SCRIPT_FN(cObjectWaiter::EmptyDone)));
        OnDeathOrDone(dead, MakeCallback(MVK_SCRIPT_FN(cObjectWaiter::DeadDone)));
        OnDeathOrDone(live, MakeCallback(MVK_SCRIPT_FN(cObjectWaiter::LiveDone)));
    }
    void EmptyDone() { ++gObjectEvents[0]; }
    void DeadDone() { ++gObjectEvents[1]; }
    void LiveDone() { ++gObjectEvents[2]; }
    Ped live;
};
cScriptModule<cObjectWaiter, &cObjectWaiter::Begin> gObjectModule("CObjectWaiter");
OverlayDescriptor gObjectDescriptor{0, OverlayManager::kMissionSlot, 0, &gObjectModule};

// ---- zeroed members ----

// Members their constructors leave alone, in the process and in an
// embedded one; the constructors are the classes' own, as a mission's are
// (so a value-initialisation would not zero them either).
class cInnerProcess : public cScriptProcess<cInnerProcess, 2> {
public:
    cInnerProcess() {}  // NOLINT(modernize-use-equals-default)
    int32_t value;
    std::array<uint8_t, 24> bytes;
};
class cZeroMission : public cScriptProcess<cZeroMission, 2> {
public:
    cZeroMission() {}  // NOLINT(modernize-use-equals-default)
    void Begin() {}
    bool AllZero() const {
        bool zero = counter == 0 && inner.value == 0;
        for (uint8_t b : flags) zero = zero && b == 0;
        for (uint8_t b : inner.bytes) zero = zero && b == 0;
        return zero;
    }
    void Dirty() {
        counter = -1;
        flags.fill(0xA5);
        inner.value = 77;
        inner.bytes.fill(0x5A);
    }
    int32_t counter;
    std::array<uint8_t, 40> flags;
    cInnerProcess inner;
};
cScriptModule<cZeroMission, &cZeroMission::Begin> gZeroModule("CZeroMission");
OverlayDescriptor gZeroDescriptor{0, OverlayManager::kMissionSlot, 0, &gZeroModule};

class MissionFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(7, error)) << error;
        ScriptProbe().ClearMissionEnds();
        gReports = {};
        gDeathPath = {};
        gObjectEvents = {};
    }

    bool Reaped(const cOverlay& module) const {
        return GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != &module;
    }
    // Frames until the player is back in play; false past the limit.
    bool RunUntilRespawned(int32_t limit) {
        for (int32_t f = 0; f < limit; ++f) {
            if (!GetScriptPlayer(0).IsWastedOrBusted() && MissionFrame().IsGiveBackWaiting() == false &&
                PlayerPed()->IsAlive()) {
                return true;
            }
            mRunner.RunFrames(1);
        }
        return false;
    }

    // The rows live longer than the runner, whose game stops their modules.
    std::vector<std::unique_ptr<cRowModule>> mRows;
    cHeadlessScriptRunner mRunner;
};

TEST_F(MissionFrameTest, APassAndADeathInOneDispatchReportOnceWithOnePassSound) {
    mRows.push_back(std::make_unique<cRowModule>(kMissionRow, gTwiceEnding));
    const uint32_t counted = MissionEndCount();
    ASSERT_TRUE(mRunner.StartModule(*GetOverlayDescriptor(kMissionRow)));
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntilMissionEnd(20);
    ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kMissionEnded) << run.report;
    EXPECT_TRUE(Reaped(gTwiceEnding)) << "reaped in the frame of its report";

    ASSERT_EQ(ScriptProbe().MissionEnds().size(), 1u);
    EXPECT_TRUE(ScriptProbe().MissionEnds()[0].passed);
    EXPECT_EQ(ScriptProbe().MissionEnds()[0].kind, 0u);
    EXPECT_EQ(MissionEndCount(), counted + 1);
    EXPECT_EQ(gReports.sounds, (std::vector<uint32_t>{1, 0, 0})) << "the pass sound once";
    EXPECT_EQ(gReports.pdaModes, (std::vector<int32_t>{0, 4, 4})) << "the PDA word only for the first";
    ASSERT_EQ(ScriptProbe().DroppedMissionEnds().size(), 2u);
    EXPECT_FALSE(ScriptProbe().DroppedMissionEnds()[0].passed);
    EXPECT_NE(ScriptProbe().Report().find("End report (0, 0, 0) at frame"), std::string::npos)
        << ScriptProbe().Report();
}

TEST_F(MissionFrameTest, AStateEnteredForAPlayerOutOfPlayIsTheDeathPathWhichReportsOnce) {
    mRows.push_back(std::make_unique<cRowModule>(kMissionRow, gUnwatched));
    const struct {
        const char* name;
        const char* how;  // "killed", "busted", "gone"
        bool toPassed;
    } cases[] = {
        {"killed unwatched", "killed", false}, {"busted", "busted", false}, {"gone", "gone", false},
        {"killed, into Passed", "killed", true}, {"busted, into Passed", "busted", true},
        {"Failed finds no cause", "in play", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(7, error)) << error;
        ScriptProbe().ClearMissionEnds();
        gDeathPath = {};
        gDeathPath.toPassed = c.toPassed;
        gDeathPath.failNoCause = std::string(c.how) == "in play";
        ASSERT_TRUE(mRunner.StartModule(*GetOverlayDescriptor(kMissionRow)));
        mRunner.RunFrames(2);
        const ScriptPlayer saved = GetScriptPlayer(0);
        const std::string how = c.how;
        if (how == "killed") PlayerPed()->Kill();
        if (how == "busted") PlayerPed()->Bust();
        if (how == "gone") const_cast<ScriptPlayer&>(GetScriptPlayer(0)).Reset();
        // With the player in play the mission has ended already.
        if (how != "in play") {
            const cHeadlessScriptRunner::sRun run = mRunner.RunUntilMissionEnd(20);
            if (how == "gone") const_cast<ScriptPlayer&>(GetScriptPlayer(0)).Assign(saved);
            ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kMissionEnded) << run.report;
        }
        mRunner.RunFrames(2);
        ASSERT_EQ(ScriptProbe().MissionEnds().size(), 1u);
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds()[0];
        EXPECT_FALSE(end.passed);
        EXPECT_EQ(end.kind, 0u);
        EXPECT_EQ(end.textId, 0u);
        EXPECT_EQ(gDeathPath.deathPaths, 1);
        EXPECT_FALSE(gDeathPath.stageRan) << "neither the stage nor the ignored change after the death path";
        EXPECT_FALSE(gDeathPath.passedRan);
        EXPECT_TRUE(ScriptProbe().DroppedMissionEnds().empty());
    }
}

TEST_F(MissionFrameTest, ALossWhileTheMissionWaitsOnItsCallbacksReportsOnce) {
    mRows.push_back(std::make_unique<cRowModule>(kMissionRow, gCallbackModule));
    const struct {
        const char* name;
        bool busted;
        bool inClosing;
    } cases[] = {
        {"killed while it waits", false, false},
        {"busted while it waits", true, false},
        {"killed in a fail path's wait", false, true},
        {"busted in a fail path's wait", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(7, error)) << error;
        ScriptProbe().ClearMissionEnds();
        gCallback = {};
        gCallback.inClosing = c.inClosing;
        ASSERT_TRUE(mRunner.StartModule(*GetOverlayDescriptor(kMissionRow)));
        mRunner.RunFrames(4);
        if (c.busted) {
            PlayerPed()->Bust();
        } else {
            PlayerPed()->Kill();
        }
        // A fail path already under way reports as it would have.
        const int32_t limit = c.inClosing ? cCallbackMission::kFailWaitFrames + 4
                                          : static_cast<int32_t>(cMissionFrame::kHearFrames) + 4;
        const cHeadlessScriptRunner::sRun run = mRunner.RunUntilMissionEnd(limit);
        ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kMissionEnded) << run.report;
        mRunner.RunFrames(2);
        ASSERT_EQ(ScriptProbe().MissionEnds().size(), 1u);
        EXPECT_FALSE(ScriptProbe().MissionEnds()[0].passed);
        EXPECT_EQ(ScriptProbe().MissionEnds()[0].kind, c.inClosing ? 3u : 0u);
        EXPECT_EQ(gCallback.deathPaths, c.inClosing ? 0 : 1);
        EXPECT_FALSE(gCallback.passReported);
        EXPECT_TRUE(ScriptProbe().DroppedMissionEnds().empty());
    }
}

TEST_F(MissionFrameTest, TheReapOfAReportedRunGivesBackWhatASceneTook) {
    mRows.push_back(std::make_unique<cRowModule>(kMissionRow, gScene));
    cCountingGiveBack counting;
    const struct {
        const char* name;
        eEnding ending;
        int32_t restores;
    } cases[] = {
        {"a fail in the scene", eEnding::kFail, 1},
        {"the module gave control back itself", eEnding::kRestoreOwn, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(7, error)) << error;
        // After the start, whose wiring registers the game's own.
        const cSeamRegistration<iMissionGiveBack> registration(counting);
        counting.restores = 0;
        gEnding = c.ending;
        ASSERT_TRUE(mRunner.StartModule(*GetOverlayDescriptor(kMissionRow)));
        mRunner.RunFrames(cSceneMission::kSceneAt + 1);
        ASSERT_EQ(CurrentScreen().GetCurrentAppId(), kBombPlantingApp);
        ASSERT_TRUE(IsPlayerInputLocked(GetPlayer(0)));
        ASSERT_FALSE(Pda().IsInputEnabled());
        const uint32_t giveBacks = MissionFrame().GiveBackCount();
        const cHeadlessScriptRunner::sRun run = mRunner.RunUntilMissionEnd(20);
        ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kMissionEnded) << run.report;
        ASSERT_TRUE(Reaped(gScene));
        EXPECT_EQ(MissionFrame().GiveBackCount(), giveBacks + 1);
        EXPECT_EQ(counting.restores, c.restores);
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_TRUE(GetScriptPlayer(0).HasControl());
        EXPECT_FALSE(IsPlayerInputLocked(GetPlayer(0)));
        EXPECT_TRUE(Pda().IsInputEnabled());
        // The mini-game's screen slides away before the HUD is back.
        for (int32_t frame = 0; frame < 60 && CurrentScreen().GetCurrentAppId() == kBombPlantingApp; ++frame) {
            mRunner.RunFrames(1);
        }
        EXPECT_NE(CurrentScreen().GetCurrentAppId(), kBombPlantingApp) << "the mini-game ended";
    }
}

TEST_F(MissionFrameTest, AWastedPlayerGetsTheGiveBackOnceAfterTheRespawn) {
    mRows.push_back(std::make_unique<cRowModule>(kMissionRow, gScene));
    gEnding = eEnding::kWasted;
    ASSERT_TRUE(mRunner.StartModule(*GetOverlayDescriptor(kMissionRow)));
    const uint32_t giveBacks = MissionFrame().GiveBackCount();
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntilMissionEnd(20);
    ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kMissionEnded) << run.report;
    ASSERT_TRUE(Reaped(gScene));
    EXPECT_TRUE(MissionFrame().IsGiveBackWaiting());
    EXPECT_EQ(MissionFrame().GiveBackCount(), giveBacks) << "not while wasted";
    // What the death screen's switch would wait for is back at once.
    EXPECT_FALSE(IsPlayerControlTaken());
    EXPECT_FALSE(IsPlayerInputLocked(GetPlayer(0)));
    ASSERT_TRUE(RunUntilRespawned(900));
    EXPECT_EQ(MissionFrame().GiveBackCount(), giveBacks + 1);
    EXPECT_FALSE(IsPlayerControlTaken());
    mRunner.RunFrames(10);
    EXPECT_EQ(MissionFrame().GiveBackCount(), giveBacks + 1) << "once";
}

TEST_F(MissionFrameTest, AScreenLeftDarkFadesInAtTheReap) {
    mRows.push_back(std::make_unique<cRowModule>(kMissionRow, gScene));
    gEnding = eEnding::kDark;
    ASSERT_TRUE(mRunner.StartModule(*GetOverlayDescriptor(kMissionRow)));
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntilMissionEnd(cSceneMission::kSceneAt + 10);
    ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kMissionEnded) << run.report;
    ASSERT_TRUE(Reaped(gScene));
    for (int32_t f = 0; f < 40 && GetFadeLevel(GetPlayer(0)) < 16; ++f) mRunner.RunFrames(1);
    EXPECT_EQ(GetFadeLevel(GetPlayer(0)), 16) << "the screen is clear again";
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, true));
}

TEST_F(MissionFrameTest, AModuleReplacedByTheNextOfItsChainGetsNothingBack) {
    mRows.push_back(std::make_unique<cRowModule>(kMissionRow, gScene));
    mRows.push_back(std::make_unique<cRowModule>(kChainRow, gChainNext));
    ASSERT_GT(mRunner.RunUntilWorldStart(20), 0);
    gEnding = eEnding::kReplaced;
    ASSERT_TRUE(mRunner.StartModule(*GetOverlayDescriptor(kMissionRow)));
    const uint32_t giveBacks = MissionFrame().GiveBackCount();
    for (int32_t f = 0; f < 20 && !Reaped(gScene); ++f) mRunner.RunFrames(1);
    ASSERT_TRUE(Reaped(gScene));
    EXPECT_EQ(MissionFrame().GiveBackCount(), giveBacks);
    EXPECT_TRUE(IsPlayerControlTaken()) << "the hand-over stays for the next module";
    EXPECT_TRUE(ScriptProbe().MissionEnds().empty());
    mRunner.RunFrames(3);
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gChainNext);
    EXPECT_EQ(MissionDirector().ActiveRecord().missionId, kChainMission);
    EXPECT_EQ(MissionFrame().GiveBackCount(), giveBacks);
}

TEST_F(MissionFrameTest, AnEventOfAMissionsObjectThatIsNotThereOrCameAlreadyIsPostedOnce) {
    ASSERT_TRUE(mRunner.StartModule(gObjectDescriptor));
    auto* waiter = dynamic_cast<cObjectWaiter*>(gObjectModule.MainProcess());
    ASSERT_NE(waiter, nullptr);
    ASSERT_TRUE(waiter->live.IsAlive());
    mRunner.RunFrames(1);
    EXPECT_EQ(gObjectEvents, (std::array<int32_t, 3>{1, 1, 0}));
    mRunner.RunFrames(3);
    EXPECT_EQ(gObjectEvents, (std::array<int32_t, 3>{1, 1, 0})) << "once; the live ped is waited for";
    waiter->live.Kill(false);
    mRunner.RunFrames(2);
    EXPECT_EQ(gObjectEvents, (std::array<int32_t, 3>{1, 1, 1}));
    mRunner.StopModule();
}

TEST_F(MissionFrameTest, ARelaunchedMainProcessHasEveryMemberZeroOverDirtiedMemory) {
    for (int32_t launch = 0; launch < 3; ++launch) {
        SCOPED_TRACE(launch);
        ASSERT_TRUE(mRunner.StartModule(gZeroDescriptor));
        auto* process = dynamic_cast<cZeroMission*>(gZeroModule.MainProcess());
        ASSERT_NE(process, nullptr);
        EXPECT_TRUE(process->AllZero());
        process->Dirty();
        mRunner.StopModule();
        EXPECT_EQ(gZeroModule.MainProcess(), nullptr);
    }
}

}  // namespace
