// The main script module: its world objects from Start to Stop, the
// start-up sign-in, the wait for the world start (a request already raised,
// the ten frames, the auto-save picker), the world start's new-game and
// resume paths with the first story mission or the start fade and the clock
// at 05:00, the command targets on the world objects, and the platform's
// pause and resume.
#include "missions/main/MainScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/Game.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/WeakRef.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "missions/ambient/AmbTaxi.h"
#include "missions/ambient/AmbientTruckHandler.h"
#include "missions/ambient/EmergService.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/PackageManager.h"
#include "missions/ambient/StockMarket.h"
#include "missions/ambient/WHouseManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/PlatformHooks.h"
#include "missions/main/SafehouseManager.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProcessBase.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/core/SaveSlotFile.h"
#include "tests/missions/main/FlowTestWorld.h"
#include "tests/platform/host/TestFolders.h"

namespace {

constexpr uint32_t kAct = 941;
constexpr uint32_t kContact = 931;
constexpr uint32_t kCaption = 1371;
constexpr int32_t kFiveOClock = 5 * 4096;

// A built mission module that starts no process: it runs until it is
// stopped.
class cTestModule final : public Script {
public:
    constexpr explicit cTestModule(const char* name) : Script(name) {}
    bool Start() override { return true; }
};

constinit cTestModule gFirstMission("CTESTFIRST");
OverlayDescriptor gFirstMissionRow{0, OverlayManager::kMissionSlot, 0, &gFirstMission};
constinit cPlaceholderScript gStandIn("CTESTSTANDIN");
OverlayDescriptor gStandInRow{0, OverlayManager::kMissionSlot, 0, &gStandIn};

// The story's first mission with a built module: a new game starts it.
void BuiltFirstMission(cMissionDirector& director) {
    director.RegisterStoryMission(kAct, kContact, CScriptMain::kFirstStoryMission, &gFirstMissionRow, kCaption);
}
// Its module not built yet: a new game roams free and fades in.
void StandInFirstMission(cMissionDirector& director) {
    director.RegisterStoryMission(kAct, kContact, CScriptMain::kFirstStoryMission, &gStandInRow, kCaption);
}

class MainScriptTest : public cFlowWorldTest {
protected:
    // The trade screen's and the mail store's handles are global; empty
    // before the first test, each test leaves them as it found them.
    static void SetUpTestSuite() {
        TradeMgr().Clear();
        ResetEmailStore();
    }
    void SetUp() override {
        cFlowWorldTest::SetUp();
        SaveGameMgr().Init();
        MissionControl().Clear();
        CScriptMain::ResetStartupSignIn();
        MissionDirector().SetTableBuilder(StandInFirstMission);
        int32_t noon = 12 * 4096;
        SetTimeOfDay(noon);
    }
    void TearDown() override {
        if (Game().IsPaused()) Game().SetPaused(false, false);
        // A new game's start shot that no fade or mission ended.
        if (IsPlayerInputLocked(GetPlayer(0))) EndScriptCameraShot(GetPlayer(0), 0, 0);
        GetOverlayManager().RequestStopAll();
        // The safehouse screen a loaded game's walk-out opens holds a
        // handle of the safehouse handler.
        TradeMgr().Clear();
        // The mail store holds the e-mail manager's read callback.
        ResetEmailStore();
        MissionDirector().SetTableBuilder(nullptr);
        MissionControl().Clear();
        CScriptMain::ResetStartupSignIn();
        SoundManager().ResumeAudio();
        cFlowWorldTest::TearDown();
    }

    cTestFolders mFolders;

    // The main script loaded into slot 0 as a game reset does, with the
    // shell's sign-in already answered.
    static void Load() {
        ASSERT_TRUE(GetOverlayManager().Start(*GetOverlayDescriptor(kMainScriptDescriptor)));
        CScriptMain::OnInitialComplete();
    }
    // One game frame of the scripts: the waits, then the modules.
    void Step() {
        Frame();
        GetOverlayManager().Update();
    }
    // Frames until the world has started; the count, or -1 past the limit.
    int32_t FramesToWorldStart(int32_t limit) {
        for (int32_t n = 1; n <= limit; ++n) {
            Step();
            if (gScriptMain.IsWorldStarted()) return n;
        }
        return -1;
    }
    // Loaded, signed in and the world started.
    void Boot() {
        Load();
        SetWorldStartRequest(true);
        ASSERT_EQ(FramesToWorldStart(3), 2) << "the sign-in's frame, then the first running frame";
    }
};

TEST_F(MainScriptTest, StartBuildsTheWorldObjectsAndStopDestroysThem) {
    EXPECT_FALSE(gScriptMain.HasGangMonitor());
    ASSERT_TRUE(gScriptMain.Start());
    EXPECT_TRUE(gScriptMain.IsLoaded());
    EXPECT_TRUE(gScriptMain.IsNewGame());
    EXPECT_EQ(gScriptMain.FrameCounter(), CScriptMain::kStartCounter);
    EXPECT_TRUE(gScriptMain.HasWarehouseManager());
    EXPECT_TRUE(gScriptMain.HasGangMonitor());
    EXPECT_TRUE(HasContextHelp());
    // The market is set up with its creation: its tip timer is drawn
    // already.
    EXPECT_GE(gScriptMain.Market().TipTimer(), cStockMarket::kTipTimerLeast);
    EXPECT_EQ(&StockMarket(), static_cast<cStockMarketRecord*>(&gScriptMain.Market()));
    const cScriptProcessBase* monitor = &gScriptMain.GangMonitor();
    const cScriptProcessBase* trucks = &gScriptMain.AmbientTrucks();
    EXPECT_TRUE(cScriptProcessBase::IsLiveProcess(monitor));
    EXPECT_TRUE(cScriptProcessBase::IsLiveProcess(trucks));

    ASSERT_TRUE(gScriptMain.Stop());
    EXPECT_FALSE(gScriptMain.IsLoaded());
    EXPECT_FALSE(gScriptMain.HasGangMonitor());
    EXPECT_FALSE(gScriptMain.HasWarehouseManager());
    EXPECT_FALSE(HasContextHelp());
    EXPECT_FALSE(cScriptProcessBase::IsLiveProcess(monitor));
    EXPECT_FALSE(cScriptProcessBase::IsLiveProcess(trucks));
}

// The 22 world objects join the process list in the roster's order and
// leave it in the same order, a stop right after the start included (no
// state has run); the embedded processes come and go with their owners.
TEST_F(MainScriptTest, TheWorldObjectsAreBuiltAndDeletedInTheRostersOrder) {
    static constexpr std::array<std::string_view, 22> kRoster{
        "cEmergService",     "cScriptSwapManager", "cMissionDirector",  "cGateManager",      "cAmbientTruckHandler",
        "cScriptEmailManager", "cRampageManager",  "cPackageManager",   "cUSJManager",       "cWHouseManager",
        "cSafehouseManager", "cMolotovManager",    "GarageManager",     "cContextHelp",      "cStockMarket",
        "cAmbDealerHandler", "cGangMonitor",       "cMissionRestarter", "cTripSkip",         "cTollBoothManager",
        "cRandEncManager",   "cCutsceneBookend"};
    const size_t firstRecord = ScriptProbe().Records().size();
    ASSERT_TRUE(gScriptMain.Start());
    // The director the fixture made before the start keeps its place (and
    // its earlier record); every other object is new.
    std::vector<uint32_t> ids;
    for (const std::string_view name : kRoster) {
        const auto records = ScriptProbe().Records().subspan(firstRecord);
        const auto found = std::ranges::find_if(records, [&](const sScriptProcessRecord& record) {
            return record.process != nullptr && ScriptProbe().ClassName(record) == name;
        });
        if (found != records.end()) {
            ids.push_back(found->id);
        } else {
            EXPECT_EQ(name, "cMissionDirector") << "built by the start";
        }
    }
    EXPECT_TRUE(std::ranges::is_sorted(ids)) << "built in the roster's order";

    ASSERT_TRUE(gScriptMain.Stop());
    std::vector<uint32_t> deleted;
    for (const uint32_t id : ids) {
        const sScriptProcessRecord* record = ScriptProbe().RecordById(id);
        if (record == nullptr) continue;
        EXPECT_EQ(record->process, nullptr) << id;
        deleted.push_back(record->deleted);
    }
    EXPECT_TRUE(std::ranges::is_sorted(deleted)) << "deleted in the roster's order";
    EXPECT_TRUE(std::ranges::none_of(ScriptProbe().Records().subspan(firstRecord),
                                     [](const sScriptProcessRecord& record) { return record.process != nullptr; }))
        << "nothing the start built outlives the stop";
}

TEST_F(MainScriptTest, AnObjectBuiltBeforeTheStartIsKeptInItsPlace) {
    cMissionDirector& director = MissionDirector();
    director.SetTableBuilder(BuiltFirstMission);
    ASSERT_TRUE(gScriptMain.Start());
    EXPECT_EQ(&gScriptMain.Director(), &director) << "the director a screen built before the game is kept";
    gScriptMain.Stop();
}

TEST_F(MainScriptTest, TheSignInIsAskedForOnceAndTheModuleWaitsForItsAnswer) {
    ASSERT_TRUE(GetOverlayManager().Start(*GetOverlayDescriptor(kMainScriptDescriptor)));
    SetWorldStartRequest(true);
    Step();
    EXPECT_EQ(gScriptMain.StartupStep(), CScriptMain::kStepAwaitInitial);
    for (int32_t n = 0; n < 5; ++n) Step();
    EXPECT_EQ(gScriptMain.StartupStep(), CScriptMain::kStepAwaitInitial) << "no answer, no world";
    EXPECT_FALSE(gScriptMain.IsWorldStarted());
    EXPECT_TRUE(IsWorldStartRequested());

    CScriptMain::OnInitialComplete();
    Step();
    EXPECT_TRUE(gScriptMain.IsRunning());
    EXPECT_TRUE(gScriptMain.IsWorldStarted()) << "the answer's frame is the first running frame";

    // A game reset goes straight to the running step.
    GetOverlayManager().RequestStopAll();
    ASSERT_TRUE(GetOverlayManager().Start(*GetOverlayDescriptor(kMainScriptDescriptor)));
    EXPECT_TRUE(gScriptMain.IsRunning());
    EXPECT_FALSE(gScriptMain.IsWorldStarted());
}

TEST_F(MainScriptTest, TheTablesRowZeroRunsTheModuleInSlotZeroUntilStopped) {
    OverlayManager& manager = GetOverlayManager();
    const CScriptMain::sCounts before = gScriptMain.Counts();
    ASSERT_TRUE(manager.Start(*GetOverlayDescriptor(kMainScriptDescriptor)));
    EXPECT_EQ(manager.SlotModule(OverlayManager::kMainSlot), &gScriptMain);
    manager.Update();
    manager.RequestStopAll();
    EXPECT_EQ(gScriptMain.Counts().starts, before.starts + 1);
    EXPECT_EQ(gScriptMain.Counts().updates, before.updates + 1);
    EXPECT_EQ(gScriptMain.Counts().stops, before.stops + 1);
    EXPECT_FALSE(manager.IsSlotUsed(OverlayManager::kMainSlot));
}

TEST_F(MainScriptTest, TheWorldStartsAtOnceOnARequestElseOnTheEleventhRunningFrame) {
    struct sCase {
        bool requested;
        int32_t frames;  // running frames up to the world start
    };
    for (const sCase& c : {sCase{true, 1}, sCase{false, 11}}) {
        SCOPED_TRACE(c.requested ? "requested" : "not requested");
        const uint32_t starts = gScriptMain.Counts().worldStarts;
        Load();
        SetWorldStartRequest(c.requested);
        Step();  // the sign-in's frame
        EXPECT_EQ(FramesToWorldStart(20), c.frames);
        EXPECT_EQ(gScriptMain.FrameCounter(), 1);
        EXPECT_FALSE(IsWorldStartRequested());
        EXPECT_EQ(gScriptMain.Counts().worldStarts, starts + 1) << "once per start";
        GetOverlayManager().RequestStopAll();
        CScriptMain::ResetStartupSignIn();
        MissionControl().Clear();
    }
}

TEST_F(MainScriptTest, TheFirstWorldStartOpensTheAutoSavePickerUnlessAPreparedRecordHasASaveToContinue) {
    // How the record came to be prepared before the first ten-frame start:
    // not at all, loaded from a slot, or by a world start on a request (a
    // replay's), which leaves the PDA input clear.
    enum ePrepared { kNotPrepared, kLoaded, kRequestedStart };
    struct sCase {
        const char* name;
        ePrepared prepared;
        int32_t validSlot;  // -1: neither slot holds a valid save
        bool picker;
    };
    const sCase cases[] = {
        {"no save", kNotPrepared, -1, true},
        {"a valid save, the record not prepared", kNotPrepared, 1, true},
        {"a loaded record, no valid save left", kLoaded, -1, true},
        {"a loaded record and a valid save", kLoaded, 1, false},
        {"a requested start and a valid save in slot 0", kRequestedStart, 0, false},
        {"a requested start, no valid save", kRequestedStart, -1, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGameMgr().Init();
        for (const char* name : {"savegame0", "savegame1"}) std::filesystem::remove(mFolders.Documents() / name);
        Load();
        if (c.prepared == kRequestedStart) {
            SetWorldStartRequest(true);
            ASSERT_EQ(FramesToWorldStart(3), 2) << "the sign-in's frame, then the start";
            EXPECT_EQ(MissionControl().pdaInput, 0) << "a requested start is not the PDA's";
            GetOverlayManager().RequestStopAll();
            ASSERT_TRUE(GetOverlayManager().Start(*GetOverlayDescriptor(kMainScriptDescriptor)));
        } else {
            Step();  // the sign-in's frame
        }
        if (c.prepared == kLoaded) {
            WriteValidSaveSlot(mFolders.Documents(), 1);
            // As the PDA's load screen loads it.
            ASSERT_TRUE(SaveGameMgr().AutoLoad(1));
            ASSERT_TRUE(SaveGameMgr().IsGameLoaded());
            std::filesystem::remove(mFolders.Documents() / "savegame1");
        }
        if (c.validSlot >= 0) WriteValidSaveSlot(mFolders.Documents(), c.validSlot);
        Pda().LoadApp(16);
        ASSERT_EQ(FramesToWorldStart(20), 11);
        if (c.picker) {
            EXPECT_EQ(Pda().GetNextAppId(), CScriptMain::kAutoSaveSelectApp);
        } else {
            EXPECT_NE(Pda().GetNextAppId(), CScriptMain::kAutoSaveSelectApp);
        }
        EXPECT_EQ(MissionControl().pdaInput, 1);

        // Later world starts in this run leave the PDA alone, with or
        // without a save.
        GetOverlayManager().RequestStopAll();
        for (const char* name : {"savegame0", "savegame1"}) std::filesystem::remove(mFolders.Documents() / name);
        Pda().LoadApp(16);
        ASSERT_TRUE(GetOverlayManager().Start(*GetOverlayDescriptor(kMainScriptDescriptor)));
        ASSERT_EQ(FramesToWorldStart(20), 11);
        EXPECT_EQ(Pda().GetNextAppId(), 16);
        GetOverlayManager().RequestStopAll();
        CScriptMain::ResetStartupSignIn();
        MissionControl().Clear();
    }
}

// Only a save of this game's version and record size counts: a loaded
// record beside a slot of version 28 or of a 3,503-byte record still gets
// the picker.
TEST_F(MainScriptTest, ASaveOfAnotherVersionOrRecordSizeLeavesThePickerToOpen) {
    struct sCase {
        const char* name;
        std::streamoff at;  // in the slot file: its first byte, then the record
        uint16_t value;
        bool picker;
    };
    const sCase cases[] = {
        {"version 29, 3,504 bytes", 1, 29, false},
        {"version 28", 1, 28, true},
        {"record size 3,503", 3, 3503, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGameMgr().Init();
        for (const char* name : {"savegame0", "savegame1"}) std::filesystem::remove(mFolders.Documents() / name);
        Load();
        Step();  // the sign-in's frame
        WriteValidSaveSlot(mFolders.Documents(), 1);
        ASSERT_TRUE(SaveGameMgr().AutoLoad(1));
        ASSERT_TRUE(SaveGameMgr().IsGameLoaded());
        {
            std::fstream slot(mFolders.Documents() / "savegame1", std::ios::binary | std::ios::in | std::ios::out);
            ASSERT_TRUE(slot.is_open());
            const char field[2] = {static_cast<char>(c.value & 0xFF), static_cast<char>(c.value >> 8)};
            slot.seekp(c.at);
            slot.write(field, 2);
        }
        Pda().LoadApp(16);
        ASSERT_EQ(FramesToWorldStart(20), 11);
        EXPECT_EQ(Pda().GetNextAppId() == CScriptMain::kAutoSaveSelectApp, c.picker);
        GetOverlayManager().RequestStopAll();
        std::filesystem::remove(mFolders.Documents() / "savegame1");
        CScriptMain::ResetStartupSignIn();
        MissionControl().Clear();
    }
}

TEST_F(MainScriptTest, ANewGameStartsTheFirstStoryMissionOrFadesInAFrameAfterTheWorldStart) {
    struct sCase {
        cMissionDirector::tTableBuilder tables;
        bool storyStart;
    };
    for (const sCase& c : {sCase{BuiltFirstMission, true}, sCase{StandInFirstMission, false}}) {
        SCOPED_TRACE(c.storyStart ? "story start" : "free roam");
        MissionDirector().SetTableBuilder(c.tables);
        // The screen black, as the game's start leaves it.
        for (int32_t which = 0; which < 2; ++which) mPlayer->ScreenFade(which).SetLevel(cScreenFade::kFullLevel);
        Boot();
        EXPECT_EQ(MissionDirector().StoryStart(), c.storyStart);
        if (c.storyStart) {
            EXPECT_EQ(CScriptMain::StartFadeCountdown(), CScriptMain::kFadeIdle);
            EXPECT_EQ(MissionDirector().PendingId(), CScriptMain::kFirstStoryMission);
            Step();
            EXPECT_TRUE(IsOverlayRunning(&gFirstMissionRow)) << "945 is launched";
            EXPECT_EQ(CScriptMain::StartFadeCountdown(), CScriptMain::kFadeIdle) << "no start fade";
        } else {
            EXPECT_EQ(CScriptMain::StartFadeCountdown(), 0) << "armed at 1, counted down in the same frame";
            Step();
            EXPECT_EQ(CScriptMain::StartFadeCountdown(), CScriptMain::kFadeIdle) << "the fade in began";
            EXPECT_NE(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gFirstMission);
            Frames(CScriptMain::kStartFadeFrames / 2);
            EXPECT_GT(GetFadeLevel(GetPlayer(0)), 0);
            EXPECT_LT(GetFadeLevel(GetPlayer(0)), 16) << "halfway through the 30 frames";
            Frames(CScriptMain::kStartFadeFrames / 2 + 1);
            EXPECT_EQ(GetFadeLevel(GetPlayer(0)), 16) << "faded in";
            EXPECT_EQ(mPlayer->ScreenFade(1).Level(), 0u) << "the second fader (a PDA cover) lifted too";
        }
        // A clean shutdown while the mission runs: no failure is counted.
        const uint32_t failed = GameStats().MissionsFailed();
        GetOverlayManager().RequestStopAll();
        EXPECT_EQ(GameStats().MissionsFailed(), failed);
        EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
        CScriptMain::ResetStartupSignIn();
        MissionControl().Clear();
    }
}

TEST_F(MainScriptTest, TheClockReadsFiveAfterEveryWorldStartAlsoAfterALoad) {
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load ? "a loaded save" : "new game");
        SaveGameMgr().Init();
        std::filesystem::remove(mFolders.Documents() / "savegame0");
        if (load) WriteValidSaveSlot(mFolders.Documents(), 0);
        int32_t evening = 20 * 4096;
        SetTimeOfDay(evening);
        Boot();
        EXPECT_EQ(GetTimeOfDay(), kFiveOClock);
        EXPECT_FALSE(SaveGameMgr().IsGameLoaded()) << "the loaded mark is used up";
        // A loaded game keeps its packages; a new one starts without.
        EXPECT_EQ(cProgressRecord::GetPackageBit(7), load);
        EXPECT_EQ(gScriptMain.Packages().CollectedCount(), load ? 1 : 0);
        GetOverlayManager().RequestStopAll();
        CScriptMain::ResetStartupSignIn();
        MissionControl().Clear();
    }
}

TEST_F(MainScriptTest, ANewGameResetsTheRecordsPlacesAndTheMissionProgress) {
    // A replay starts from the record as it is (no autoload, no reset), so
    // the new game's own clears show.
    ReplayMgr().SetReplayMode(true);
    uint8_t* script = GetSaveScriptData();
    script[2314] = 4;
    script[2019] = 9;
    script[1796] = 0xFF;
    script[1797] = 0xFF;
    script[2302] = 0;
    MissionControl().gangHateUpdate = 0;
    Boot();
    EXPECT_EQ(script[2314], 0);
    EXPECT_EQ(script[2019], 0);
    EXPECT_EQ(script[1796], 0) << "contact-met bits 0-7";
    EXPECT_EQ(script[1797], 0xFC) << "bits 8 and 9 cleared, the others kept";
    for (uint32_t n = 2302; n <= 2310; ++n) EXPECT_EQ(script[n], 1) << n;
    EXPECT_EQ(MissionControl().gangHateUpdate, 1);
    // The director's records keep their tables: the first mission is there
    // with status 0.
    const int32_t first = MissionDirector().FindRecord(CScriptMain::kFirstStoryMission);
    ASSERT_GE(first, 0);
    EXPECT_EQ(MissionDirector().Record(first)->status, 0u);
    EXPECT_EQ(CScriptMain::StartFadeCountdown(), CScriptMain::kFadeIdle) << "a replay does not fade in";
}

TEST_F(MainScriptTest, ThePackagesCountTheRecordsBitsAndANewGamePutsThemAllBack) {
    for (const uint32_t n : {0u, 24u, 99u}) cProgressRecord::SetPackageBit(n, true);
    ASSERT_TRUE(gScriptMain.Start());
    cPackageManager& packages = gScriptMain.Packages();
    packages.BeginWorld();
    EXPECT_EQ(packages.CollectedCount(), 3);
    EXPECT_EQ(packages.CurrentPackage(), cPackageManager::kNoPackage);
    const ProximityTriggerList& triggers = packages.Triggers();
    EXPECT_EQ(triggers.PointCount(), cPackageManager::kPackageCount);
    EXPECT_EQ(triggers.ActiveCount(), cPackageManager::kPackageCount - 3) << "a collected package never shows";
    EXPECT_EQ(triggers.HalfSize(), cPackageManager::kTriggerRadius);
    // A second world start rebuilds the count from the bits.
    packages.BeginWorld();
    EXPECT_EQ(packages.CollectedCount(), 3);

    packages.ResetForNewGame();
    EXPECT_EQ(packages.CollectedCount(), 0);
    EXPECT_EQ(triggers.ActiveCount(), cPackageManager::kPackageCount);
    EXPECT_EQ(cProgressRecord::CountPackageBits(), 0u);
    gScriptMain.Stop();
}

TEST_F(MainScriptTest, TheAmbientSwitchesSetTheServicesOptionBitsAndTheTruckSwitch) {
    ASSERT_TRUE(gScriptMain.Start());
    cEmergService& service = gScriptMain.EmergService();
    service.SetOptions(0);
    struct sCase {
        bool taxi, paramedic, four, eight;
        uint32_t options;
    };
    for (const sCase& c : {sCase{true, true, true, true, 15}, sCase{false, true, false, true, 10},
                           sCase{true, false, true, false, 5}, sCase{false, false, false, false, 0}}) {
        SetAmbientTaxisEnabled(c.taxi, c.paramedic, c.four, c.eight);
        EXPECT_EQ(service.Options(), c.options);
    }
    SetAmbientCriminalsEnabled(true);
    SetAmbientAccidentsEnabled(true);
    EXPECT_EQ(service.Options(), cEmergService::kCriminalEvent | cEmergService::kAccidentEvent);
    SetAmbientCriminalsEnabled(false);
    EXPECT_EQ(service.Options(), cEmergService::kAccidentEvent);

    // Taxis off ends the taxi event at once: no car is left with it.
    SetAmbientTaxisEnabled(false, false, false, false);
    EXPECT_FALSE(GetAmbientTaxi().IsValid());

    SetTaxiTripsEnabled(false, 1);
    EXPECT_EQ(MissionControl().taxiTripState, 2);
    EXPECT_FALSE(IsTaxiTripActive());
    SetTaxiTripsEnabled(true, 0);
    EXPECT_EQ(MissionControl().taxiTripState, 0);

    SetAmbientTrucksEnabled(false);
    EXPECT_FALSE(gScriptMain.AmbientTrucks().IsEnabled());
    SetAmbientTrucksEnabled(true);
    EXPECT_TRUE(gScriptMain.AmbientTrucks().IsEnabled());

    EXPECT_EQ(IsRestarterBusy(), MissionRestarter().IsOffered());
    EXPECT_EQ(IsTripSkipBusy(), TripSkip().IsPromptShown());
    gScriptMain.Stop();
}


TEST_F(MainScriptTest, TaxisSwitchedOffOrEndedLetTheTaxiEventsCarAndDriverGo) {
    ASSERT_TRUE(gScriptMain.Start());
    cAmbTaxi& event = gScriptMain.EmergService().TaxiFare();
    for (const bool bySwitch : {true, false}) {
        SCOPED_TRACE(bySwitch ? "the taxi switch" : "the end command");
        auto* car = new cLibraryCar;
        auto* driver = new cLibraryPed;
        car->Seats().Occupy(driver, 0);
        car->WarpIntoSeat(*driver, 0, 0);
        ASSERT_TRUE(event.Launch(Vehicle(car)));
        EXPECT_TRUE(GetAmbientTaxi().Equals(Vehicle(car)));
        EXPECT_TRUE(event.driver.Equals(Ped(driver)));
        WaitFrames(5, event.MakeCallback(MVK_SCRIPT_FN(cAmbTaxi::Cleanup)));

        if (bySwitch) {
            SetAmbientTaxisEnabled(false, true, false, false);
            EXPECT_EQ(gScriptMain.EmergService().Options() & cEmergService::kTaxiEvent, 0u);
        } else {
            EndAmbientTaxi();
        }
        EXPECT_FALSE(GetAmbientTaxi().IsValid());
        EXPECT_FALSE(event.HoldsTaxi());
        EXPECT_FALSE(event.driver.IsValid());
        EXPECT_EQ(event.CallbackCount(), 0) << "the event's callbacks are cleared";
        EXPECT_EQ(car->ScriptRefs(), 0u);
        EXPECT_TRUE(car->IsWorldOwned()) << "back to the traffic, not destroyed";
        EXPECT_EQ(driver->ScriptRefs(), 0u);
        car->Seats().ReleaseAll();
        driver->SetVehicle(nullptr, false);
    }

    // A car without a driver is no taxi: the event stays idle.
    auto* empty = new cLibraryCar;
    EXPECT_FALSE(event.Launch(Vehicle(empty)));
    EXPECT_FALSE(GetAmbientTaxi().IsValid());
    EndAmbientTaxi();
    gScriptMain.Stop();
}
TEST_F(MainScriptTest, TheSideOverlayHandleStartsAndStopsTheEndGameAndTheSaleModules) {
    gScriptMain.ToggleEndGameOverlay(true);
    EXPECT_EQ(gScriptMain.SideOverlay(), GetOverlayDescriptor(CScriptMain::kEndGameDescriptor));
    EXPECT_TRUE(IsOverlayRunning(gScriptMain.SideOverlay()));
    gScriptMain.ToggleEndGameOverlay(false);
    EXPECT_EQ(gScriptMain.SideOverlay(), nullptr);
    EXPECT_EQ(GetOverlayDescriptor(CScriptMain::kEndGameDescriptor)->stopPending, 1);
    GetOverlayManager().ReapStopped();
    // The sale module ends by itself away from a safehouse on sale (its own
    // tests run a sale); the handle lets it go all the same.
    gScriptMain.ToggleSafehouseSaleOverlay(true);
    gScriptMain.ToggleSafehouseSaleOverlay(false);
    GetOverlayManager().ReapStopped();
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
    // Off with nothing running only empties the handle.
    gScriptMain.ToggleSafehouseSaleOverlay(false);
    EXPECT_EQ(gScriptMain.SideOverlay(), nullptr);
}

TEST_F(MainScriptTest, ThePlatformPauseBeforeTheWorldStartsOnlyPausesTheSound) {
    Load();
    PauseGameForPlatform(true);
    EXPECT_TRUE(SoundManager().IsAudioPaused());
    EXPECT_FALSE(Game().IsPaused());
    PauseGameForPlatform(false);
    EXPECT_FALSE(SoundManager().IsAudioPaused());
}

TEST_F(MainScriptTest, ThePlatformPauseAndResume) {
    struct sCase {
        const char* name;
        int32_t app;
        bool alreadyPaused;
        bool desktopOpened;
        bool pausedAfterResume;
    };
    for (const sCase& c : {sCase{"over the HUD", 16, false, true, true},
                           sCase{"over another app", 88, false, false, false},
                           sCase{"already paused", 16, true, false, false}}) {
        SCOPED_TRACE(c.name);
        Boot();
        Step();  // the start shot ends: the input is the player's again
        Pda().LoadApp(c.app);
        Pda().CreateAppNow();
        ASSERT_EQ(Pda().GetCurrentAppId(), c.app);
        ASSERT_FALSE(Game().IsPaused());
        if (c.alreadyPaused) Game().SetPaused(true, true);
        PauseGameForPlatform(true);
        EXPECT_TRUE(SoundManager().IsAudioPaused());
        EXPECT_TRUE(Game().IsPaused());
        EXPECT_EQ(DidPlatformPauseOpenDesktop(), c.desktopOpened);
        EXPECT_EQ(Pda().GetNextAppId(), c.desktopOpened ? 0 : c.app);
        PauseGameForPlatform(false);
        EXPECT_FALSE(SoundManager().IsAudioPaused());
        EXPECT_EQ(Game().IsPaused(), c.pausedAfterResume);
        if (Game().IsPaused()) Game().SetPaused(false, false);
        GetOverlayManager().RequestStopAll();
        CScriptMain::ResetStartupSignIn();
        MissionControl().Clear();
    }
}

}  // namespace
