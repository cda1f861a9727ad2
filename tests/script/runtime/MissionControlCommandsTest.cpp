// The mission-control and world-state commands: the end report and its pass
// sound, the launch command with the current mission id through launch,
// replacement and end, the gang hate, the streaming mode, the touch
// rectangle, the warehouse job's stop and restart, the unchecked values of
// the percent pairs, player events, object groups and dealer entries, and
// the group's state record with the shutdown reset; the main script's
// queries, the toll booths, the molotov stations, the streaming queries, the
// grenade option and the replay result.
#include "script/runtime/MissionControlCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/BoatSpawner.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/ViewportManager.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Explosions.h"
#include "engine/world/Projectiles.h"
#include "engine/world/PropManager.h"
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
#include "script/runtime/MolotovStations.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/WorldStateCommands.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/peds/PlayerInputDoubles.h"
#include "tests/script/runtime/PdaScriptFieldsDouble.h"

namespace {

constexpr uint32_t kAct = 941;
constexpr uint32_t kContact = 931;
constexpr uint32_t kCaption = 1371;
constexpr uint32_t kNoId = 0xffff;
constexpr int32_t kUnit = 4096;

// A built mission module that starts no process: it runs until stopped.
class cTestModule final : public Script {
public:
    constexpr explicit cTestModule(const char* name) : Script(name) {}
    bool Start() override { return true; }
};

constinit cTestModule gModule("CTESTMISSION");
constinit cTestModule gNextModule("CTESTNEXTPART");
OverlayDescriptor gMission{0, OverlayManager::kMissionSlot, 0, &gModule};
OverlayDescriptor gNextPart{0, OverlayManager::kMissionSlot, 0, &gNextModule};

// Odd job 836, and story missions 970 and 971, the two parts of one.
void BuildTable(cMissionDirector& director) {
    director.AddContactEntry(kContact, {100 * kUnit, 0, 0}, 0, {}, 0, {}, 0, kNoMissionId);
    director.RegisterOddJob(836, &gMission, kCaption);
    director.RegisterStoryMission(kAct, kContact, 970, &gMission, kCaption);
    director.RegisterStoryMission(kAct, kContact, 971, &gNextPart, kCaption);
}

// The gangs of the monitor, gang 1 and the player's gang 13 with a model
// each; the rest of the 53 kinds on one filler type.
constexpr int32_t kPlayerGang = 13;
std::vector<uint8_t> GangPedInfo() {
    return ped_info_bytes::PedInfoFile(
        {{0, 1}, {1, 1}, {3, 1}, {5, 1}, {7, 1}, {8, 1}, {11, 1}, {12, 1}, {13, 1}, {15, 1}, {18, 1}, {19, 1},
         {20, 41}},
        0);
}

bool HostileToPlayerGang(int32_t gang) {
    const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(gang, 0);
    return record != nullptr && TestKindBit(record->hostile, kPlayerGang, 0);
}

class MissionControlCommandsTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        mPlayer = &PlacePlayer(0, {0, -500 * kUnit, 0});
        BindScriptPlayerHandles();
        ResetMissionWorldCalls();
        ScriptProbe().ClearMissionEnds();
        SetLaunchParam(0);
        SetMainScriptHold(false);
        ReplayMgr().SetReplayMode(false);
        // The pass sound is asked for; nothing plays without the audio
        // engine.
        SoundManager().SetEffectsSwitch(0);
        Director().SetTableBuilder(BuildTable);
        Director().SetupContacts(false);
    }
    void TearDown() override {
        Director().OnMissionEnd(false, 5, 0);
        StopOverlay(&gMission);
        StopOverlay(&gNextPart);
        GetOverlayManager().RequestStopAll();
        GetOverlayManager().ReapStopped();
        Director().SetTableBuilder(nullptr);
        // The world objects, the director with them, go as at the main
        // script's stop.
        gScriptMain.Stop();
        GetOverlayManager().ReapStopped();
        PedInfo().Drop();
        ResetScriptPlayerHandles();
        // A launch gives the player a task; it goes with the player.
        DestroyPlayers();
        cPedWorldTest::TearDown();
    }

    static cMissionDirector& Director() { return MissionDirector(); }
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            AdvanceScriptFrameCounter();
            DispatchEvents();
        }
    }
    // The frame's end and the director's step of the next one.
    static void NextFrame() {
        GetOverlayManager().ReapStopped();
        Director().Update();
    }

    cPlayer* mPlayer = nullptr;
};

TEST_F(MissionControlCommandsTest, OnlyAPassOfKindZeroPlaysThePassSound) {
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
        for (int32_t frame = 0; frame < 3 && Director().RefreshState() != 4; ++frame) Director().Update();
    }
}

TEST_F(MissionControlCommandsTest, TheEndReportLeavesOnlyPdaModeOne) {
    cPdaSettingsDouble pda;
    for (const int32_t mode : {0, 1, 4, 6}) {
        SCOPED_TRACE(mode);
        StartMission(836);
        NextFrame();
        pda.mode = mode;
        EndMission(false, 0, 0);
        EXPECT_EQ(pda.mode, mode == 1 ? 1 : 0);
        GetOverlayManager().ReapStopped();
    }
}

TEST_F(MissionControlCommandsTest, TheCurrentMissionIsThePendingOneUntilItsModuleRuns) {
    EXPECT_EQ(GetCurrentMissionId(), kNoId) << "none";
    StartMission(970);
    EXPECT_EQ(GetCurrentMissionId(), 970u) << "pending";
    NextFrame();
    ASSERT_TRUE(IsMissionRunning());
    EXPECT_EQ(Director().PendingId(), kNoMissionId);
    EXPECT_EQ(GetCurrentMissionId(), 970u) << "its module runs";
    EXPECT_EQ(GetActiveContactPoint().x, 100 * kUnit);

    EndMission(true, 0, 0);
    GetOverlayManager().ReapStopped();
    EXPECT_EQ(GetCurrentMissionId(), kNoId) << "ended, nothing pending";
    const sFixedVector none = GetActiveContactPoint();
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

TEST_F(MissionControlCommandsTest, AReplacedMissionStopsAtTheReapAndItsNextPartLaunches) {
    StartMission(970);
    NextFrame();
    ASSERT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gModule);

    // From inside the running mission's state.
    ReplaceMission(971);
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gModule)
        << "the module stays loaded until the reap";
    EXPECT_EQ(GetCurrentMissionId(), 971u) << "the next part is pending";
    Director().Update();
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gModule)
        << "no launch into a slot still held";

    NextFrame();
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gNextModule);
    EXPECT_EQ(GetCurrentMissionId(), 971u);
    EXPECT_EQ(Director().ActiveRecord().missionId, 971u);
}

TEST_F(MissionControlCommandsTest, ReplacingWithNoMissionRunningDoesNothing) {
    ReplaceMission(971);
    EXPECT_EQ(GetCurrentMissionId(), kNoId);
    EXPECT_FALSE(IsMissionRunning());
}

TEST_F(MissionControlCommandsTest, TheDirectorQueriesAndSwitchesForward) {
    EXPECT_FALSE(IsMissionComplete(970));
    SetMissionRecordStatus(970, 3);
    EXPECT_TRUE(IsMissionComplete(970));
    EXPECT_EQ(IsFirstMissionForced(), 0);
    EXPECT_EQ(IsEndGameStarted(), 0);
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

TEST_F(MissionControlCommandsTest, ReducingGangHateTakesOff450AndReappliesTheMonitor) {
    std::string reason;
    ASSERT_TRUE(PedInfo().Build(GangPedInfo(), &reason)) << reason;
    cGangMonitor& monitor = gScriptMain.GangMonitor();
    struct sCase {
        int32_t before;
        int32_t after;
        bool hostileAfter;
    } const cases[] = {{1000, 450, true}, {700, 250, true}, {400, 0, false}, {451, 1, true}, {450, 0, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.before);
        ASSERT_TRUE(monitor.SetHate(5, c.before));
        ReduceGangHate(5);
        EXPECT_EQ(monitor.Hate(5), c.after);
        EXPECT_EQ(HostileToPlayerGang(5), c.hostileAfter);
    }

    // Gang 1 has no hate word: nothing changes, but every gang that still
    // hates is made hostile again, the last two slots' gangs among them.
    for (const int32_t gang : cGangMonitor::kGangs) ASSERT_TRUE(PedInfo().ResetTypeHostileSets(gang, kAllModels));
    ASSERT_TRUE(monitor.SetHate(0, 300));
    ASSERT_TRUE(monitor.SetHate(18, 900));
    ASSERT_TRUE(monitor.SetHate(19, 0));
    ReduceGangHate(1);
    EXPECT_EQ(monitor.Hate(0), 300);
    EXPECT_EQ(monitor.Hate(18), 900) << "slots 8 and 9 are never lowered";
    EXPECT_TRUE(HostileToPlayerGang(0));
    EXPECT_TRUE(HostileToPlayerGang(18));
    EXPECT_FALSE(HostileToPlayerGang(19));
    EXPECT_FALSE(HostileToPlayerGang(5));
    EXPECT_FALSE(HostileToPlayerGang(1));

    ReduceGangHate(18);
    EXPECT_EQ(monitor.Hate(18), 900);
}

// A ped of a chosen type and model, left where it is put.
class cGroupPed final : public cPed {
public:
    cGroupPed(int32_t type, const sFixedVector& at) : cPed(0, 0) {
        SetPedType(type, 0);
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

TEST_F(MissionControlCommandsTest, GroupSettingsReachTheGroupsPedsNearAPlayerAtOnce) {
    std::string reason;
    ASSERT_TRUE(PedInfo().Build(GangPedInfo(), &reason)) << reason;
    const sFixedVector at = mPlayer->GetPosition();
    auto* near = new cGroupPed(20, {at.x + 10 * kUnit, at.y, at.z});
    auto* held = new cGroupPed(20, {at.x, at.y + 10 * kUnit, at.z});
    held->AddScriptRef();
    auto* far = new cGroupPed(20, {at.x + 150 * kUnit, at.y, at.z});
    auto* other = new cGroupPed(19, {at.x - 10 * kUnit, at.y, at.z});
    const uint8_t delayBefore = far->GetFireDelay();
    const uint8_t chanceBefore = far->GetHitChance();

    SetGroupSettingA(20, 12);
    SetGroupSettingB(20, 1);
    SetGroupSettingC(20, 55);
    SetGroupAngle(20, 10);
    EXPECT_EQ(near->GetFireDelay(), 12);
    EXPECT_TRUE(near->DropsWeapons());
    EXPECT_EQ(near->GetHitChance(), 55);
    EXPECT_EQ(near->GetWeaponInventory().GetAccuracyModifier(), 10 * 182);
    EXPECT_EQ(held->GetFireDelay(), delayBefore) << "a script holds it";
    EXPECT_EQ(far->GetFireDelay(), delayBefore) << "beyond 100 units";
    EXPECT_EQ(far->GetHitChance(), chanceBefore);
    EXPECT_NE(other->GetFireDelay(), 12) << "another group";

    RestoreGroupSettings(20);
    EXPECT_EQ(near->GetFireDelay(), PedInfo().GetPedInfoRecord(20, 0)->fireDelay);
    EXPECT_FALSE(near->DropsWeapons());
    EXPECT_EQ(near->GetHitChance(), 55) << "the restraint stays";
    EXPECT_EQ(near->GetWeaponInventory().GetAccuracyModifier(), 0);
    held->DropScriptRef();
}

TEST_F(MissionControlCommandsTest, AClearedHostilityLeavesTheTableAndTheNearbyPeds) {
    std::string reason;
    ASSERT_TRUE(PedInfo().Build(GangPedInfo(), &reason)) << reason;
    const sFixedVector at = mPlayer->GetPosition();
    SetGroupHostile(5, kPlayerGang, false);
    SetGroupHostile(5, 1, false);
    auto* near = new cGroupPed(5, {at.x + 10 * kUnit, at.y, at.z});
    ASSERT_TRUE(TestKindBit(near->HostileKinds(), kPlayerGang, 0));

    ClearGroupHostile(5, kPlayerGang, false);
    EXPECT_FALSE(HostileToPlayerGang(5));
    EXPECT_FALSE(TestKindBit(near->HostileKinds(), kPlayerGang, 0));
    EXPECT_TRUE(TestKindBit(near->HostileKinds(), 1, 0)) << "its other enemies stay";
    EXPECT_TRUE(TestKindBit(PedInfo().GetPedInfoRecord(5, 0)->hostile, 1, 0));

    // The director's neutral relation: neither hostile nor friendly.
    SetGroupHostile(5, kPlayerGang, false);
    tKindSet friends{};
    SetTypeKindBits(friends, kPlayerGang);
    ASSERT_TRUE(PedInfo().WriteKindSet(friends, 5, 0, false));
    SetGangRelation(5, kPlayerGang, 2);
    EXPECT_TRUE(HostileToPlayerGang(5)) << "only the neutral relation is set";
    EXPECT_TRUE(TestKindBit(PedInfo().GetPedInfoRecord(5, 0)->friendly, kPlayerGang, 0));
    SetGangRelation(5, kPlayerGang, 0);
    EXPECT_FALSE(HostileToPlayerGang(5));
    EXPECT_FALSE(TestKindBit(PedInfo().GetPedInfoRecord(5, 0)->friendly, kPlayerGang, 0));
    EXPECT_FALSE(TestKindBit(near->HostileKinds(), kPlayerGang, 0));
    // A group outside the table changes nothing.
    ClearGroupHostile(99, 1, false);
    ClearGroupHostile(5, 99, false);
    EXPECT_TRUE(TestKindBit(PedInfo().GetPedInfoRecord(5, 0)->hostile, 1, 0));
}

TEST_F(MissionControlCommandsTest, GroupSettingsGoToEveryMemberEntryAndBack) {
    std::string reason;
    ASSERT_TRUE(PedInfo().Build(GangPedInfo(), &reason)) << reason;
    SetGroupChoicePair(20, 3, 7, 30);
    SetGroupAngle(20, 10);
    SetGroupSettingA(20, 12);
    SetGroupSettingB(20, 1);
    SetGroupSettingC(20, 55);
    for (const int32_t model : {0, 40}) {
        SCOPED_TRACE(model);
        const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(20, model);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->weaponA, 3);
        EXPECT_EQ(record->weaponB, 7);
        EXPECT_EQ(record->chanceA, 30);
        EXPECT_EQ(record->chanceB, 70);
        EXPECT_EQ(record->aimSpread, 10 * 182);
        EXPECT_EQ(record->fireDelay, 12);
        EXPECT_EQ(record->dropsWeapons, 1);
        EXPECT_EQ(record->hitChance, 55);
    }
    EXPECT_EQ(PedInfo().GetPedInfoRecord(19, 0)->fireDelay, 0) << "other groups keep theirs";

    RestoreGroupSettings(20);
    const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(20, 0);
    EXPECT_EQ(record->weaponA, 255);
    EXPECT_EQ(record->aimSpread, 0);
    EXPECT_EQ(record->fireDelay, 0);
    EXPECT_EQ(record->hitChance, 55) << "the fire restraint stays";

    // Outside the table, or a percent beyond 100: refused.
    SetGroupChoicePair(20, 3, 7, 101);
    EXPECT_EQ(record->weaponA, 255);
    SetGroupAngle(60, 10);
    SetGroupSettingA(-1, 12);
}

TEST_F(MissionControlCommandsTest, PropsAreKeptOutOfTheCircleAndItsPedsClearedOnce) {
    auto* near = new cTestEntity();
    near->SetPosition({3 * kUnit, 0, 0});
    cWeakRef nearRef;
    nearRef.Assign(near);
    auto* far = new cTestEntity();
    far->SetPosition({9 * kUnit, 0, 0});
    cWeakRef farRef;
    farRef.Assign(far);

    ClearPropsAround({0, 0, 0}, 6);
    EXPECT_EQ(PropManager().ExclusionRadius(), 6 * kUnit);
    EXPECT_EQ(nearRef.Target(), nullptr);
    EXPECT_NE(farRef.Target(), nullptr);
    EXPECT_EQ(PositionList().head, nullptr) << "the circle's area is gone with the call";

    ClearPropExclusion();
    EXPECT_EQ(PropManager().ExclusionRadius(), 0);
}

TEST_F(MissionControlCommandsTest, StreamingModesZeroToTwoSelectZeroOneAndFour) {
    struct sCase {
        int32_t n;
        int32_t mode;
    } const cases[] = {{2, 4}, {0, 0}, {1, 1}, {3, 1}, {-1, 1}, {4, 1}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.n);
        SetStreamingMode(c.n);
        EXPECT_EQ(MissionWorldCalls().streamingMode, c.mode);
    }
    EXPECT_EQ(MissionWorldCalls().streamingModeSwitches, 3u) << "3 and the others outside are ignored";
}

TEST_F(MissionControlCommandsTest, ATouchOnTheRectanglesEdgeIsInside) {
    const sScreenRect rect = MakeScreenRect(10, 20, 110, 70);
    EXPECT_EQ(rect.corner0.x, 10 * kUnit);
    EXPECT_EQ(rect.corner1.y, 70 * kUnit);
    EXPECT_FALSE(IsTouchActive());
    EXPECT_FALSE(IsTouchInRect(rect.corner0, rect.corner1)) << "no touch";

    struct sCase {
        int32_t x;
        int32_t y;
        bool inside;
    } const cases[] = {
        {10, 20, true},  {110, 70, true}, {10, 70, true},  {110, 20, true}, {60, 45, true},
        {9, 45, false},  {111, 45, false}, {60, 19, false}, {60, 71, false},
    };
    cTouchInputDouble touch;
    cSeamRegistration<iTouchInput> seam(touch);
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        touch.active = 1;
        touch.x = static_cast<int16_t>(c.x);
        touch.y = static_cast<int16_t>(c.y);
        ASSERT_TRUE(IsTouchActive());
        EXPECT_EQ(GetTouchPosition().x, c.x * kUnit);
        EXPECT_EQ(IsTouchInRect(rect.corner0, rect.corner1), c.inside);
    }
    touch.active = 0;
    EXPECT_FALSE(IsTouchInRect(rect.corner0, rect.corner1)) << "lifted";
}

TEST_F(MissionControlCommandsTest, TheWarehouseJobStoppedTwiceRestartsItsWatchOnce) {
    cWHouseManager& manager = gScriptMain.WarehouseManager();
    manager.DelayedStart();
    ASSERT_EQ(manager.JobHandle(), &GetOverlayDescriptor(cWHouseManager::kJobDescriptor));
    SetMissionBusy(true);

    StopWarehouseJob();
    StopWarehouseJob();
    EXPECT_EQ(manager.JobHandle(), nullptr);
    EXPECT_FALSE(Director().IsBusy()) << "the job's end lifts the busy mark";
    GetOverlayManager().ReapStopped();
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
    Frames(cWHouseManager::kRestartFrames);
    const sScriptProcessRecord* record = ScriptProbe().Record(manager);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->state, nullptr);
    EXPECT_EQ(std::string(record->state), "cWHouseManager::Init");

    // Descriptor 32 starts again.
    manager.DelayedStart();
    EXPECT_EQ(manager.JobHandle(), &GetOverlayDescriptor(cWHouseManager::kJobDescriptor));
    EXPECT_TRUE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
}

TEST_F(MissionControlCommandsTest, ALaunchRequestStopsARunningWarehouseJob) {
    cWHouseManager& manager = gScriptMain.WarehouseManager();
    manager.DelayedStart();
    ASSERT_NE(manager.JobHandle(), nullptr);
    StartMission(836);
    EXPECT_EQ(manager.JobHandle(), nullptr);
    NextFrame();
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gModule);
}

TEST_F(MissionControlCommandsTest, PercentPairsOutsideTheTableOrThePlayersChangeNothing) {
    sPopulationSpawner& spawner = mPlayer->Spawner();
    EXPECT_TRUE(SetPlayerPercentPair(0, 30, 40, 0));
    EXPECT_EQ(spawner.categoryPercents[0].vehicle, 40) << "byte 0 takes the second value";
    EXPECT_EQ(spawner.categoryPercents[0].ped, 30);
    EXPECT_TRUE(SetPlayerPercentPair(19, 1, 2, 0));
    EXPECT_EQ(spawner.categoryPercents[19].vehicle, 2);
    EXPECT_EQ(spawner.categoryPercents[19].ped, 1);

    struct sCase {
        int32_t index;
        int32_t player;
    } const refused[] = {{-1, 0}, {20, 0}, {1000, 0}, {3, 1}, {3, 2}, {3, -1}};
    for (const sCase& c : refused) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.player));
        EXPECT_FALSE(SetPlayerPercentPair(c.index, 7, 7, c.player));
    }
    EXPECT_EQ(spawner.pedDensityPercent, 100) << "the byte before the table";
    EXPECT_EQ(spawner.vehicleDensityPercent, 100) << "the byte after it";
    EXPECT_EQ(spawner.categoryPercents[3].vehicle, 100);
}

TEST_F(MissionControlCommandsTest, PlayerEventsOutsideTheListenerAreRefused) {
    cRecordingHandler handler;
    for (const int32_t word : {-1, kPlayerEventCount, 100000}) {
        SCOPED_TRACE(word);
        EXPECT_FALSE(SubscribePlayerEvent(word, handler.Handle(1)));
    }
    EXPECT_TRUE(SubscribePlayerEvent(kPlayerEventCount - 1, handler.Handle(2)));
    EXPECT_TRUE(SubscribePlayerEvent(0, handler.Handle(3)));
}

TEST_F(MissionControlCommandsTest, ObjectGroupStatesOutsideTheTableChangeNothing) {
    for (int32_t row = 0; row < cObjectGroups::kRows; ++row) ObjectGroups().SetRowState(row, 0);
    SetObjectGroupState(3, 2);
    EXPECT_EQ(ObjectGroups().RowState(3), 2);
    SetObjectGroupState(15, 3);
    EXPECT_EQ(ObjectGroups().RowState(15), 3);
    struct sCase {
        int32_t group;
        int32_t state;
    } const refused[] = {{-1, 1}, {24, 1}, {3, -1}, {3, 4}, {3, 8}, {23, 1}};
    for (const sCase& c : refused) SetObjectGroupState(c.group, c.state);
    EXPECT_EQ(ObjectGroups().RowState(3), 2);
    EXPECT_EQ(ObjectGroups().RowState(15), 3);
    for (int32_t row = 0; row < cObjectGroups::kRows; ++row) ObjectGroups().SetRowState(row, 0);
}

TEST_F(MissionControlCommandsTest, DealerEntriesSetTheirFlagsOnceAtFortyAndEighty) {
    DealerNetwork().SetSitePosition(80, {7 * kUnit, 8 * kUnit, 0});
    for (int32_t entry = 0; entry < 39; ++entry) SetDealerEntry(entry, true);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(5), 0);
    SetDealerEntry(39, true);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(5), 1) << "40 on";
    EXPECT_EQ(cProgressRecord::GetTradeFlag(6), 0);
    for (int32_t entry = 40; entry < 80; ++entry) SetDealerEntry(entry, true);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(6), 1) << "80 on";
    SetDealerEntry(80, true);
    EXPECT_EQ(cProgressRecord::SumDealerSites(), 81u);

    // Switching off keeps the flags; the markers follow every change.
    SetDealerEntry(0, false);
    EXPECT_EQ(cProgressRecord::GetDealerSite(0), 0);
    EXPECT_EQ(cProgressRecord::GetTradeFlag(5), 1);
    EXPECT_EQ(MissionWorldCalls().dealerMarkerRefreshes, 82u);

    const sDealerInfo last = GetDealerInfo(80);
    EXPECT_EQ(last.position.x, 7 * kUnit);
    EXPECT_EQ(last.value, 1);
    for (const int32_t entry : {-1, 81, 4096}) {
        SCOPED_TRACE(entry);
        SetDealerEntry(entry, true);
        const sDealerInfo none = GetDealerInfo(entry);
        EXPECT_EQ(none.position.x, 0);
        EXPECT_EQ(none.value, 0);
    }
    EXPECT_EQ(MissionWorldCalls().dealerMarkerRefreshes, 82u) << "nothing for an entry outside";
    EXPECT_EQ(cProgressRecord::SumDealerSites(), 80u);
    DealerNetwork().ClearSites();
}

TEST_F(MissionControlCommandsTest, ALaunchHidesTheDealerMarkersAndTheWorldRefreshBringsThemBack) {
    // Before the main script has a handler the switches reach nothing.
    SetDrugDealerMarkersEnabled(false);
    RefreshDealerMarkers();
    EXPECT_FALSE(gScriptMain.HasDealerHandler()) << "the commands build no handler";

    cAmbDealerHandler& handler = gScriptMain.DealerHandler();
    DealerNetwork().SetSitePosition(3, {7 * kUnit, 8 * kUnit, 0});
    DealerNetwork().SetSitePosition(4, {9 * kUnit, 8 * kUnit, 0});
    SetDealerEntry(3, true);
    SetDealerEntry(4, true);
    SetDealerEntry(5, true);
    EXPECT_EQ(handler.MarkerCount(), 2) << "the entries on at a placed site";
    EXPECT_TRUE(handler.EntryMarker(3).IsValid());

    StartMission(970);
    NextFrame();
    ASSERT_TRUE(IsMissionRunning());
    EXPECT_FALSE(handler.MarkersShown()) << "the launch hides them";
    EXPECT_EQ(handler.MarkerCount(), 0);

    SetDealerEntry(4, false);
    RefreshDealerMarkers();
    EXPECT_TRUE(handler.MarkersShown());
    EXPECT_EQ(handler.MarkerCount(), 1) << "made again from the entries as they stand";
    EXPECT_TRUE(handler.EntryMarker(3).IsValid());
    EXPECT_FALSE(handler.EntryMarker(4).IsValid());

    SetDealerEntry(3, false);
    SetDealerEntry(5, false);
    DealerNetwork().ClearSites();
}

TEST_F(MissionControlCommandsTest, ALaunchShowsThePlayer) {
    mPlayer->SetEnabled(false);
    SetPlayerMissionFlag(true);
    EXPECT_TRUE(mPlayer->IsEnabled());
    SetPlayerMissionFlag(false);
    EXPECT_FALSE(mPlayer->IsEnabled());

    StartMission(970);
    NextFrame();
    ASSERT_TRUE(IsMissionRunning());
    EXPECT_TRUE(mPlayer->IsEnabled()) << "the director's launch sets it";
}

TEST_F(MissionControlCommandsTest, ThePropOptionAndTheExplosionSwitchReachTheirManagers) {
    ASSERT_TRUE(PropManager().IsFullPlacement()) << "on at start";
    ASSERT_FALSE(IsExplosionToleranceCheckOn()) << "off at start";
    for (const auto& [value, on] : {std::pair{0, false}, {1, true}, {0, false}, {7, true}, {-1, true}}) {
        SCOPED_TRACE(value);
        SetPropOption(value);
        EXPECT_EQ(PropManager().IsFullPlacement(), on);
        SetExplosionSwitch(value);
        EXPECT_EQ(IsExplosionToleranceCheckOn(), on);
    }
    SetPropOption(1);
    ResetExplosionState();
}

TEST_F(MissionControlCommandsTest, TheStateRecordStartsEmptyAndTheShutdownResetKeepsTheMainScriptsWords) {
    sMissionControlState& state = MissionControl();
    state.Clear();
    EXPECT_EQ(GetStateByteA(), 0);
    EXPECT_EQ(GetStateByteB(), 0);
    EXPECT_FALSE(IsWorldStartRequested());
    EXPECT_FALSE(IsWorldSceneFlagSet());
    EXPECT_FALSE(IsClearingArea());

    SetStateByteA(3);
    SetStateByteB(1);
    SetWorldStartRequest(true);
    state.taxiTripState = 2;
    SetWorldSceneFlag(true);
    SetMissionSceneFlag(true);
    ClearAreaAroundPoint({0, 0, 0}, 5);
    ASSERT_TRUE(IsClearingArea());
    SetKillBroadcast(true, true);
    SetVehicleDamageCredit(true);
    mPlayer->Spawner().pedDensityPercent = 20;
    mPlayer->Spawner().vehicleDensityPercent = 30;

    ResetMissionControlState();
    EXPECT_FALSE(IsWorldSceneFlagSet());
    EXPECT_FALSE(IsClearingArea());
    EXPECT_EQ(mPlayer->Spawner().pedDensityPercent, 100);
    EXPECT_EQ(mPlayer->Spawner().vehicleDensityPercent, 100);
    EXPECT_TRUE(IsWorldStartRequested()) << "a replay's request survives the reset";
    EXPECT_EQ(GetStateByteA(), 3);
    EXPECT_EQ(state.taxiTripState, 2);

    state.Clear();
    EXPECT_EQ(GetStateByteB(), 0);
    EXPECT_EQ(state.taxiTripState, 0);
    EXPECT_FALSE(IsWorldStartRequested());
}

TEST_F(MissionControlCommandsTest, TheMainScriptQueriesReachTheRestarterAndTheTaxiTripByte) {
    // An earlier test's failed mission may have left its offer.
    MissionRestarter().Cancel();
    EXPECT_FALSE(IsRestarterBusy());
    MissionRestarter().Offer(970, {kUnit, 0, 0}, nullptr);
    EXPECT_TRUE(IsRestarterBusy()) << "while its offer is made";
    MissionRestarter().Cancel();
    EXPECT_FALSE(IsRestarterBusy());
    EXPECT_EQ(IsTripSkipBusy(), TripSkip().IsPromptShown());

    SetTaxiTripsEnabled(false, 3);
    EXPECT_EQ(MissionControl().taxiTripState, 2) << "stopped";
    SetTaxiTripsEnabled(true, 0);
    EXPECT_EQ(MissionControl().taxiTripState, 0) << "starts afresh";
    EXPECT_FALSE(IsTaxiTripActive());
    EXPECT_FALSE(GetAmbientTaxi().IsValid()) << "no taxi event holds a car";
    EndAmbientTaxi();
    EXPECT_EQ(MissionWorldCalls().ambient.taxiEnds, 1u);
}

TEST_F(MissionControlCommandsTest, TheTollBoothSwitchReachesTheMainScriptsManager) {
    SetTollBoothsEnabled(true);
    EXPECT_TRUE(gScriptMain.TollBooths().IsEnabled());
    SetTollBoothsEnabled(false);
    EXPECT_FALSE(gScriptMain.TollBooths().IsEnabled());
}

// What the molotov commands tell the stations, kept.
class cRecordingStations final : public iMolotovStations {
public:
    void SetActive(bool on) override { active = on; }
    void SetStationMarkers(bool show) override { markers = show; }
    void SetMiniGameOption(int32_t value) override { option = value; }
    void SetFinishedCallback(const sCallbackHandle& handle) override { finished = handle.Index(); }
    void SetExplosionCallback(const sCallbackHandle& handle) override { explosion = handle.Index(); }

    bool active = false;
    bool markers = false;
    int32_t option = 0;
    uint32_t finished = 0;
    uint32_t explosion = 0;
};

TEST_F(MissionControlCommandsTest, TheMolotovCommandsReachTheStations) {
    cRecordingHandler handler;
    // Nothing wired: nothing to reach, nothing breaks.
    SetMolotovStationsEnabled(true);
    SetMolotovStationMarkers(true);
    SetMolotovWord(3);
    SetMolotovHandleA(handler.Handle(1));

    cRecordingStations stations;
    const cSeamRegistration<iMolotovStations> registration(stations);
    SetMolotovWord(7);
    EXPECT_EQ(stations.option, 7);
    for (const bool on : {true, false}) {
        SetMolotovStationMarkers(on);
        EXPECT_EQ(stations.markers, on);
        SetMolotovStationsEnabled(on);
        EXPECT_EQ(stations.active, on);
    }
    SetMolotovHandleA(handler.Handle(4));
    SetMolotovHandleB(handler.Handle(5));
    EXPECT_EQ(stations.finished, 4u);
    EXPECT_EQ(stations.explosion, 5u);
}

// A model cache with a loaded model still waiting for its textures.
class cWaitingModelCache final : public cModelCache {
public:
    bool AnyWaiting() const override { return true; }
};

TEST_F(MissionControlCommandsTest, StreamingIsIdleWithNothingToReadAndNoModelWaiting) {
    EXPECT_TRUE(IsStreamingIdle());
    cWaitingModelCache waiting;
    cModelCache* previous = SetModelCache(&waiting);
    EXPECT_FALSE(IsStreamingIdle());
    SetModelCache(previous);
    EXPECT_TRUE(IsStreamingIdle());
}

TEST_F(MissionControlCommandsTest, TheModelsLoadedHandleIsCalledOnceNothingStreams) {
    auto handler = std::make_unique<cRecordingHandler>();
    ASSERT_TRUE(OnModelsLoaded(handler->Handle(6)));
    EXPECT_TRUE(handler->calls.empty());
    VehicleInfoManager().Update();
    DispatchEvents();
    EXPECT_EQ(handler->calls, (std::vector<uint32_t>{6}));
    // Gone, it leaves the event at the next frame's update.
    handler.reset();
    VehicleInfoManager().Update();
}

// The spawner's boat reference is made before any test counts the null
// weak references.
[[maybe_unused]] const sBoatSpawner& gBoatSpawner = BoatSpawner();

TEST_F(MissionControlCommandsTest, TheAmbientSpawnerSwitchStopsAndRestartsTheBoatSpawner) {
    ASSERT_EQ(BoatSpawner().enabled, 1) << "on at start";
    for (const auto& [value, on] : {std::pair{0, 0}, {1, 1}, {0, 0}, {256, 1}, {-1, 1}}) {
        SCOPED_TRACE(value);
        SetAmbientSpawnerEnabled(value);
        EXPECT_EQ(BoatSpawner().enabled, on);
    }
}

TEST_F(MissionControlCommandsTest, OnlyGrenadeOptionOneSelectsTheHalfStrengthGrenade) {
    for (const auto& [value, half] : {std::pair{1, true}, {0, false}, {2, false}, {1, true}, {-1, false}}) {
        SCOPED_TRACE(value);
        SetGrenadeOption(value);
        EXPECT_EQ(HalfStrengthGrenades(), half);
    }
}

TEST_F(MissionControlCommandsTest, AReportedReplayResultHoldsThePlayerAndTurnsPdaInputOff) {
    cPdaSettingsDouble pda;
    for (const auto& [result, passed] : {std::pair{1, true}, {0, false}, {2, true}}) {
        SCOPED_TRACE(result);
        pda.inputEnabled = true;
        ReportReplayResult(result);
        EXPECT_EQ(ReplayMgr().WasMissionPassed(), passed);
        EXPECT_FALSE(pda.inputEnabled);
        EXPECT_EQ(ReplayMgr().EndCountdown(), cReplayMgr::kEndCountdownLong) << "the player is neither wasted nor busted";
        ReplayMgr().Reset();
    }
    Game().SetPauseBlocked(false);
}

TEST_F(MissionControlCommandsTest, TheStoredSwitchesKeepWhatTheyAreGiven) {
    // Words are kept whole, bytes as their low eight bits.
    for (const int32_t value : {0, 1, 255, 256, -1, 70000}) {
        SCOPED_TRACE(value);
        SetVehicleUpdateSwitch(value);
        EXPECT_EQ(VehicleUpdateSwitch(), value);
        SetPlayerActionSwitch(value);
        EXPECT_EQ(PlayerTable().ActionSwitch(), value);
        const auto byte = static_cast<uint8_t>(value);
        SetPlayerTableByte(value);
        EXPECT_EQ(PlayerTable().TaxiTripByte(), byte);
        SetWorldByteSwitch(value);
        EXPECT_EQ(Game().WorldByteSwitch(), byte);
    }
    SetVehicleUpdateSwitch(0);
    SetPlayerActionSwitch(0);
    SetPlayerTableByte(0);
    SetWorldByteSwitch(0);
}

TEST_F(MissionControlCommandsTest, ThePlayerTablesValueIsReadLessFour) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    for (const auto& [word, read] : {std::pair{0, -4}, {4, 0}, {10, 6}, {kMax, kMax - 4}, {kMin, kMax - 3}}) {
        SCOPED_TRACE(word);
        PlayerTable().SetValueWord(word);
        EXPECT_EQ(GetPlayerTableValue(), read);
    }
    PlayerTable().SetValueWord(0);
}

TEST_F(MissionControlCommandsTest, TheReplayFlagsAreTheStartedByteAndTheScreensByte) {
    ReplayMgr().Reset();
    EXPECT_FALSE(GetReplayFlagA());
    ReplayMgr().SetReplayStarted(true);
    EXPECT_TRUE(GetReplayFlagA());
    ClearReplayFlagA();
    EXPECT_FALSE(GetReplayFlagA());
    EXPECT_FALSE(ReplayMgr().IsReplayStarted());

    EXPECT_EQ(GetReplayFlagB(), 1) << "1 after the reset";
    for (const auto& [value, stored] : {std::pair{0, 0}, {1, 1}, {300, 44}, {-1, 255}}) {
        SCOPED_TRACE(value);
        SetReplayFlagB(value);
        EXPECT_EQ(GetReplayFlagB(), stored);
        EXPECT_EQ(ReplayMgr().ScreenFlag(), stored);
    }
    ReplayMgr().Reset();
    EXPECT_EQ(GetReplayFlagB(), 1);
}

TEST_F(MissionControlCommandsTest, ThePdaOverlayFlagIsSetToTheValuesLowByte) {
    cPdaScriptFieldsDouble pda;
    for (const auto& [value, flag] : {std::pair{0, 0}, {2, 2}, {255, 255}, {256, 0}, {259, 3}}) {
        SCOPED_TRACE(value);
        SetPdaOverlayFlag(value);
        EXPECT_EQ(pda.overlayFlag, flag);
    }
}

TEST_F(MissionControlCommandsTest, TheWorldRenderRecordsResetBringsBothScreensBackButKeepsTheSwitch) {
    cViewportManager& viewports = ViewportManager();
    viewports.Reset();
    viewports.SetEnabled(1);
    viewports.StartWipe(cViewportManager::kWipeSplit);
    for (int32_t frame = 0; frame < cViewportManager::kWipeFrames; ++frame) viewports.Update();
    sViewportVector origin{};
    sViewportVector size{};
    uint8_t enabled = 0;
    viewports.GetViewport(1, origin, size, enabled);
    ASSERT_NE(size.x, 1024 * kUnit) << "the wipe moved the first screen";

    ResetWorldRenderRecord();
    viewports.GetViewport(1, origin, size, enabled);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(size.x, 1024 * kUnit);
    EXPECT_EQ(size.y, 768 * kUnit);
    EXPECT_EQ(enabled, 1) << "the switch stays";
    viewports.GetViewport(2, origin, size, enabled);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 768 * kUnit);
    viewports.Reset();
}

TEST_F(MissionControlCommandsTest, TheLineOfSightCommandThrowsTheCamerasSwitch) {
    ASSERT_TRUE(IsCameraLineOfSightTested());
    SetCameraLineOfSightEnabled(false);
    EXPECT_FALSE(IsCameraLineOfSightTested());
    EXPECT_FALSE(IsCameraLineOfSightEnabled());
    SetCameraLineOfSightEnabled(true);
    EXPECT_TRUE(IsCameraLineOfSightTested());
}

}  // namespace
