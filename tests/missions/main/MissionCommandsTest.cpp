// The mission commands as the mission flow answers them: the end report
// and its pass sound, the launch command with the current mission id
// through launch, replacement and end, the director's queries, the gang
// monitor's hate, the warehouse job's stop and restart, the dealer markers
// through a launch, and the main script's restarter, taxi trips and toll
// booths.
#include "script/runtime/MissionControlCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/DealerNetwork.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/TollBoothManager.h"
#include "missions/ambient/WHouseManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

constexpr uint32_t kAct = 941;
constexpr uint32_t kContact = 931;
constexpr uint32_t kCaption = 1371;
// What GetCurrentMissionId gives when no mission runs and none is pending. The director's own ids
// are compared with kNoMissionId instead.
constexpr uint32_t kNoId = 0xffff;
// One whole unit of the fixed-point positions: the contact's 100 * kUnit is stored as 409600.
constexpr int32_t kUnit = 4096;

// A built mission module that starts no process: it runs until stopped.
class cTestModule final : public Script {
public:
    // The constructor is constexpr so that the two modules below can be constinit, ready before
    // any dynamic initialiser runs.
    constexpr explicit cTestModule(const char* name) : Script(name) {}
    // Reporting success is enough to hold the mission slot. With no process to finish by itself,
    // the module leaves the slot only when something stops it and the stopped overlays are reaped.
    bool Start() override { return true; }
};

constinit cTestModule gModule("CTESTMISSION");
constinit cTestModule gNextModule("CTESTNEXTPART");
// Both parts name the same slot, so the second can load only after the first is reaped. Each has
// its own module so that SlotModule's pointer tells which part is in.
OverlayDescriptor gMission{0, OverlayManager::kMissionSlot, 0, &gModule};
OverlayDescriptor gNextPart{0, OverlayManager::kMissionSlot, 0, &gNextModule};

// Odd job 836, and story missions 970 and 971, the two parts of one.
void BuildTable(cMissionDirector& director) {
    // The one point given here is what GetActiveContactPoint must answer while a story mission of
    // this contact runs.
    director.AddContactEntry(kContact, {100 * kUnit, 0, 0}, 0, {}, 0, {}, 0, kNoMissionId);
    director.RegisterOddJob(836, &gMission, kCaption);
    director.RegisterStoryMission(kAct, kContact, 970, &gMission, kCaption);
    director.RegisterStoryMission(kAct, kContact, 971, &gNextPart, kCaption);
}

// The gangs of the monitor, gang 1 and the player's gang 13 with a model
// each; the rest of the 53 kinds on one filler type.
constexpr int32_t kPlayerGang = 13;
std::vector<uint8_t> GangPedInfo() {
    // Twelve single kinds and 41 on type 20 make up the 53.
    return ped_info_bytes::PedInfoFile(
        {{0, 1}, {1, 1}, {3, 1}, {5, 1}, {7, 1}, {8, 1}, {11, 1}, {12, 1}, {13, 1}, {15, 1}, {18, 1}, {19, 1},
         {20, 41}},
        0);
}

// Tells whether a gang's first ped info record has the player gang's bit among its hostile ones. A
// missing record reads as not hostile, so a false answer means something only after a true one for
// the same gang, as with gang 5 below.
bool HostileToPlayerGang(int32_t gang) {
    const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(gang, 0);
    return record != nullptr && TestKindBit(record->hostile, kPlayerGang, 0);
}

// Gives each test a zeroed progress record, one player and a director whose table is built. The
// director, the overlay manager, the main script and the record are shared by the whole program,
// so TearDown has to undo what a test leaves running in them.
class MissionCommandsTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        mPlayer = &PlacePlayer(0, {0, -500 * kUnit, 0});
        // The handles are bound once the player exists, and TearDown resets them before the
        // players are destroyed.
        BindScriptPlayerHandles();
        // The recorded calls are cleared because tests compare whole counts, such as two end game
        // toggles or one taxi end, and not differences.
        ResetMissionWorldCalls();
        ScriptProbe().ClearMissionEnds();
        SetLaunchParam(0);
        SetMainScriptHold(false);
        ReplayMgr().SetReplayMode(false);
        // The pass sound is asked for; nothing plays without the audio
        // engine.
        SoundManager().SetEffectsSwitch(0);
        // The builder has to be in place before SetupContacts, or the missions the tests start
        // would not be in the table.
        Director().SetTableBuilder(BuildTable);
        Director().SetupContacts(false);
    }
    void TearDown() override {
        // The director is told first that any mission left over has failed; then its modules are
        // stopped and reaped, since a stop alone leaves the slot held.
        Director().OnMissionEnd(false, 5, 0);
        StopOverlay(&gMission);
        StopOverlay(&gNextPart);
        GetOverlayManager().RequestStopAll();
        GetOverlayManager().ReapStopped();
        // The builder is a function of this test program's table, so later tests must not find it
        // still set.
        Director().SetTableBuilder(nullptr);
        // The world objects, the director with them, go as at the main
        // script's stop.
        gScriptMain.Stop();
        // Stopping the main script comes after the first reap, so what it stopped needs a second
        // one.
        GetOverlayManager().ReapStopped();
        PedInfo().Drop();
        ResetScriptPlayerHandles();
        // A launch gives the player a task; it goes with the player.
        DestroyPlayers();
        cPedWorldTest::TearDown();
    }

    static cMissionDirector& Director() { return MissionDirector(); }
    // Runs script frames without stepping the director. The counter moves before the events go
    // out, so a process woken by them sees the new frame's number.
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            AdvanceScriptFrameCounter();
            DispatchEvents();
        }
    }
    // The frame's end and the director's step of the next one.
    static void NextFrame() {
        // The reap comes first so that a slot given up in the last frame is free when the director
        // looks for it. In the other order a pending launch would wait one more step.
        GetOverlayManager().ReapStopped();
        Director().Update();
    }

    cPlayer* mPlayer = nullptr;
};

TEST_F(MissionCommandsTest, OnlyAPassOfKindZeroPlaysThePassSound) {
    struct sCase {
        bool passed;
        uint32_t kind;
        uint32_t text;
        bool sound;
    } const cases[] = {
        {true, 0, 0, true}, {true, 1, 0, false}, {true, 2, 0, false},
        {false, 0, 0, false}, {false, 3, 1400, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.passed) + " " + std::to_string(c.kind));
        StartMission(836);
        NextFrame();
        ASSERT_TRUE(IsMissionRunning());
        // Counted after the launch, so that only sounds asked for by EndMission make the
        // difference.
        const uint32_t sounds = SoundEffectCount();
        EndMission(c.passed, c.kind, c.text);
        EXPECT_EQ(SoundEffectCount() - sounds > 0, c.sound);
        if (c.sound) {
            EXPECT_EQ(LastSoundEffect().soundId, kMissionPassedSound);
            EXPECT_EQ(LastSoundEffect().volume, 127);
        }
        ASSERT_FALSE(ScriptProbe().MissionEnds().empty());
        EXPECT_EQ(ScriptProbe().MissionEnds().back().kind, c.kind) << "the director has the report";
        GetOverlayManager().ReapStopped();
        // The director gets at most three steps to reach refresh state 4 before the next case
        // starts its mission. The bound keeps a state that never comes from hanging the test.
        for (int32_t frame = 0; frame < 3 && Director().RefreshState() != 4; ++frame) Director().Update();
    }
}

TEST_F(MissionCommandsTest, TheEndReportLeavesOnlyPdaModeOne) {
    cPdaSettingsDouble pda;
    for (const int32_t mode : {0, 1, 4, 6}) {
        SCOPED_TRACE(mode);
        StartMission(836);
        NextFrame();
        // The mode is set after the launch, so any change is the end report's: 0, 4 and 6 end as
        // 0, and 1 stays 1.
        pda.mode = mode;
        EndMission(false, 0, 0);
        EXPECT_EQ(pda.mode, mode == 1 ? 1 : 0);
        GetOverlayManager().ReapStopped();
    }
}

TEST_F(MissionCommandsTest, TheCurrentMissionIsThePendingOneUntilItsModuleRuns) {
    EXPECT_EQ(GetCurrentMissionId(), kNoId) << "none";
    StartMission(970);
    EXPECT_EQ(GetCurrentMissionId(), 970u) << "pending";
    NextFrame();
    ASSERT_TRUE(IsMissionRunning());
    EXPECT_EQ(Director().PendingId(), kNoMissionId);
    EXPECT_EQ(GetCurrentMissionId(), 970u) << "its module runs";
    EXPECT_EQ(GetActiveContactPoint().x, 100 * kUnit);

    EndMission(true, 0, 0);
    // Only the reap runs here, with no director step, so nothing can be launched between the end
    // and the queries.
    GetOverlayManager().ReapStopped();
    EXPECT_EQ(GetCurrentMissionId(), kNoId) << "ended, nothing pending";
    // With no active mission the point reads as zero and not as the last contact's 409600.
    const sFixedVector none = GetActiveContactPoint();
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

TEST_F(MissionCommandsTest, AReplacedMissionStopsAtTheReapAndItsNextPartLaunches) {
    StartMission(970);
    NextFrame();
    ASSERT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gModule);

    // From inside the running mission's state.
    ReplaceMission(971);
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gModule)
        << "the module stays loaded until the reap";
    EXPECT_EQ(GetCurrentMissionId(), 971u) << "the next part is pending";
    // Update is called without the reap that NextFrame does first, so the director meets a slot
    // still in use. The request must survive this step and launch at the next.
    Director().Update();
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gModule)
        << "no launch into a slot still held";

    NextFrame();
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gNextModule);
    EXPECT_EQ(GetCurrentMissionId(), 971u);
    EXPECT_EQ(Director().ActiveRecord().missionId, 971u);
}

TEST_F(MissionCommandsTest, ReplacingWithNoMissionRunningDoesNothing) {
    // Mission 971 is in the table, so it is the lack of a running mission that refuses it. It does
    // not even become pending.
    ReplaceMission(971);
    EXPECT_EQ(GetCurrentMissionId(), kNoId);
    EXPECT_FALSE(IsMissionRunning());
}

TEST_F(MissionCommandsTest, TheDirectorQueriesAndSwitchesForward) {
    EXPECT_FALSE(IsMissionComplete(970));
    // Status 3 is the one the query takes as complete.
    SetMissionRecordStatus(970, 3);
    EXPECT_TRUE(IsMissionComplete(970));
    EXPECT_EQ(IsFirstMissionForced(), 0);
    EXPECT_EQ(IsEndGameStarted(), 0);
    // No module is loaded here: the busy mark alone makes a mission count as running.
    SetMissionBusy(true);
    EXPECT_TRUE(IsMissionRunning());
    SetMissionBusy(false);
    EXPECT_FALSE(IsMissionRunning());
    EXPECT_TRUE(IsOverlaySlotUsed(0) == GetOverlayManager().IsSlotUsed(0));
    EXPECT_TRUE(IsLaunchParamClear());
    SetLaunchParam(1);
    EXPECT_FALSE(IsLaunchParamClear());

    StartEndGame(true);
    EXPECT_TRUE(MissionWorldCalls().endGameOverlay);
    StartEndGame(false);
    EXPECT_FALSE(MissionWorldCalls().endGameOverlay);
    EXPECT_EQ(MissionWorldCalls().endGameToggles, 2u);
}

// The carry word is the main script's own: the launch word that the next
// module's launch rewrites leaves it, and a module's stop does too.
TEST_F(MissionCommandsTest, TheMissionCarryValueKeepsApartFromTheLaunchWordAndOutlivesTheModule) {
    // The value 2 differs from both launch words written below, so a shared word would show at
    // once.
    SetMissionCarryValue(2);
    SetLaunchParam(1);
    EXPECT_EQ(GetMissionCarryValue(), 2);
    SetLaunchParam(0);
    EXPECT_EQ(GetMissionCarryValue(), 2);
    StopOverlay(&gMission);
    GetOverlayManager().ReapStopped();
    EXPECT_EQ(GetMissionCarryValue(), 2);
    // SetUp does not clear the carry value, so the test puts it back to 0 for those after it.
    SetMissionCarryValue(0);
    EXPECT_EQ(GetMissionCarryValue(), 0);
    EXPECT_EQ(GetLaunchParam(), 0);
}

TEST_F(MissionCommandsTest, ReducingGangHateLowersTheMainScriptsMonitor) {
    std::string reason;
    // The hostile bits checked below live in the ped info records, so the table has to be built
    // before any hate is set.
    ASSERT_TRUE(PedInfo().Build(GangPedInfo(), &reason)) << reason;
    cGangMonitor& monitor = gScriptMain.GangMonitor();
    ASSERT_TRUE(monitor.SetHate(5, 1000));
    ASSERT_TRUE(monitor.SetHate(18, 900));
    // Gang 5 goes from 1000 to 450, a drop of 550, and stays hostile while some hate is left. The
    // second call ends at 0 and not below, and only then is the hostile bit lifted.
    ReduceGangHate(5);
    EXPECT_EQ(monitor.Hate(5), 450);
    EXPECT_TRUE(HostileToPlayerGang(5));
    ReduceGangHate(18);
    EXPECT_EQ(monitor.Hate(18), 900) << "the last slot's gang keeps its hate";
    EXPECT_TRUE(HostileToPlayerGang(18));
    ReduceGangHate(5);
    EXPECT_EQ(monitor.Hate(5), 0);
    EXPECT_FALSE(HostileToPlayerGang(5));
}

TEST_F(MissionCommandsTest, TheWarehouseJobStoppedTwiceRestartsItsWatchOnce) {
    cWHouseManager& manager = gScriptMain.WarehouseManager();
    // Called directly, so the job runs at once without waiting for frames to pass.
    manager.DelayedStart();
    ASSERT_EQ(manager.JobHandle(), GetOverlayDescriptor(cWHouseManager::kJobDescriptor));
    // The mark is set by hand so that its lifting by the stop can be seen.
    SetMissionBusy(true);

    StopWarehouseJob();
    StopWarehouseJob();
    EXPECT_EQ(manager.JobHandle(), nullptr);
    EXPECT_FALSE(Director().IsBusy()) << "the job's end lifts the busy mark";
    GetOverlayManager().ReapStopped();
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
    // After the wait the manager's process must stand in its first state again. The second stop
    // found no job and must not disturb that.
    Frames(cWHouseManager::kRestartFrames);
    const sScriptProcessRecord* record = ScriptProbe().Record(manager);
    ASSERT_NE(record, nullptr);
    // Checked before the comparison, as a std::string cannot be made from a null pointer.
    ASSERT_NE(record->state, nullptr);
    EXPECT_EQ(std::string(record->state), "cWHouseManager::Init");

    // Descriptor 32 starts again.
    manager.DelayedStart();
    EXPECT_EQ(manager.JobHandle(), GetOverlayDescriptor(cWHouseManager::kJobDescriptor));
    EXPECT_TRUE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
}

TEST_F(MissionCommandsTest, ALaunchRequestStopsARunningWarehouseJob) {
    cWHouseManager& manager = gScriptMain.WarehouseManager();
    manager.DelayedStart();
    ASSERT_NE(manager.JobHandle(), nullptr);
    StartMission(836);
    // The request itself drops the job, before any frame passes. Its slot comes free at the reap
    // in NextFrame, and the mission loads in that same call.
    EXPECT_EQ(manager.JobHandle(), nullptr);
    NextFrame();
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gModule);
}

TEST_F(MissionCommandsTest, ALaunchHidesTheDealerMarkersAndARefreshDuringTheMissionKeepsThemHidden) {
    // Before the main script has a handler the switches reach nothing.
    SetDrugDealerMarkersEnabled(false);
    RefreshDealerMarkers();
    EXPECT_FALSE(gScriptMain.HasDealerHandler()) << "the commands build no handler";

    // This first call builds the handler, so the check that none exists has to come before it.
    cAmbDealerHandler& handler = gScriptMain.DealerHandler();
    SetDealerEntry(3, true);
    SetDealerEntry(4, true);
    SetDealerEntry(5, true);
    EXPECT_EQ(handler.MarkerCount(), 3) << "the entries on, each at its site";
    EXPECT_TRUE(handler.EntryMarker(3).IsValid());

    StartMission(970);
    NextFrame();
    ASSERT_TRUE(IsMissionRunning());
    EXPECT_FALSE(handler.MarkersShown()) << "the launch hides them";
    EXPECT_EQ(handler.MarkerCount(), 0);

    // Entries 3 and 5 stay on, so the count of 0 after the refresh is due to the running mission
    // and not to a lack of entries. The shown switch and the number of markers are separate
    // answers.
    SetDealerEntry(4, false);
    RefreshDealerMarkers();
    EXPECT_TRUE(handler.MarkersShown());
    EXPECT_EQ(handler.MarkerCount(), 0) << "none while the mission runs";

    // Entry 4 is already off. The entries and sites outlive the test, so the rest are cleared
    // here.
    SetDealerEntry(3, false);
    SetDealerEntry(5, false);
    DealerNetwork().ClearSites();
}

TEST_F(MissionCommandsTest, ALaunchShowsThePlayer) {
    mPlayer->SetEnabled(false);
    SetPlayerMissionFlag(true);
    EXPECT_TRUE(mPlayer->IsEnabled());
    // Leaves the player disabled, so that finding him enabled after the launch proves the director
    // did it.
    SetPlayerMissionFlag(false);
    EXPECT_FALSE(mPlayer->IsEnabled());

    StartMission(970);
    NextFrame();
    ASSERT_TRUE(IsMissionRunning());
    EXPECT_TRUE(mPlayer->IsEnabled()) << "the director's launch sets it";
}

TEST_F(MissionCommandsTest, TheMainScriptQueriesReachTheRestarterAndTheTaxiTripByte) {
    // An earlier test's failed mission may have left its offer.
    MissionRestarter().Cancel();
    EXPECT_FALSE(IsRestarterBusy());
    MissionRestarter().Offer(970, {kUnit, 0, 0}, nullptr);
    EXPECT_TRUE(IsRestarterBusy()) << "while its offer is made";
    MissionRestarter().Cancel();
    EXPECT_FALSE(IsRestarterBusy());
    // Compared with the prompt's own state, so the check holds whichever state that is.
    EXPECT_EQ(IsTripSkipBusy(), TripSkip().IsPromptShown());

    // Switching off writes 2 to the state byte, not the 3 passed with it; switching on writes 0.
    SetTaxiTripsEnabled(false, 3);
    EXPECT_EQ(MissionControl().taxiTripState, 2) << "stopped";
    SetTaxiTripsEnabled(true, 0);
    EXPECT_EQ(MissionControl().taxiTripState, 0) << "starts afresh";
    EXPECT_FALSE(IsTaxiTripActive());
    EXPECT_FALSE(GetAmbientTaxi().IsValid()) << "no taxi event holds a car";
    EndAmbientTaxi();
    EXPECT_EQ(MissionWorldCalls().ambient.taxiEnds, 1u);
}

TEST_F(MissionCommandsTest, TheTollBoothSwitchReachesTheMainScriptsManager) {
    // On and then off, so both directions are seen whatever state the manager began in.
    SetTollBoothsEnabled(true);
    EXPECT_TRUE(gScriptMain.TollBooths().IsEnabled());
    SetTollBoothsEnabled(false);
    EXPECT_FALSE(gScriptMain.TollBooths().IsEnabled());
}

}  // namespace
