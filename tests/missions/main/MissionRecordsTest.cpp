// What survives a save of the mission records and how a replay is made
// ready, in the ped world with the player: the progress record's mission
// section read back into every record (with the stray counts and ids a
// crafted save may hold dropped), the end-game flag after 991, a done
// mission whose prerequisite is not done, the replay's prerequisites,
// starting weapons and place, the loadout record, and the trip skip's warp
// with its clock advance.

#include "missions/main/MissionRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MissionReplay.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

constexpr uint32_t kAct = 941;
constexpr uint32_t kContact = 931;
constexpr uint32_t kCaption = 1371;
constexpr uint32_t kDone = 3;
constexpr int32_t kClockDay = 24 * 4096;

class cTestModule final : public Script {
public:
    constexpr explicit cTestModule(const char* name) : Script(name) {}
    bool Start() override { return true; }
};

constinit cTestModule gModule("CTESTRECORDS");
OverlayDescriptor gMission{0, OverlayManager::kMissionSlot, 0, &gModule};

sFixedVector Point(int32_t x, int32_t y) { return {x * 4096, y * 4096, 0}; }

// Contact 931 waits at (20, 0) at home and at (30, 0) once 952 is done;
// 952 comes before 953, 990 before 991; 962 needs 945 and 952.
void BuildTable(cMissionDirector& director) {
    director.AddContactEntry(kContact, Point(20, 0), 90, Point(20, 1), 0, Point(20, 2), 0, kNoMissionId);
    director.AddContactEntry(kContact, Point(30, 0), 180, Point(30, 1), 0, Point(30, 2), 0, 952);
    for (const uint32_t id : {945u, 952u, 953u, 962u, 990u, 991u, 998u}) {
        director.RegisterStoryMission(kAct, kContact, id, &gMission, kCaption);
    }
    director.RegisterOddJob(836, &gMission, kCaption);
    director.AddPrerequisite(953, 952);
    director.AddPrerequisite(962, 945);
    director.AddPrerequisite(962, 952);
    director.AddPrerequisite(991, 990);
}

class MissionRecordsTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        ReplayMgr().SetReplayMode(false);
        SetLaunchParam(0);
        SetMainScriptHold(false);
        mDirector = std::make_unique<cMissionDirector>();
        mDirector->SetTableBuilder(BuildTable);
        mDirector->SetupContacts(false);
    }
    void TearDown() override {
        mDirector->OnMissionEnd(false, 5, 0);
        StopOverlay(&gMission);
        GetOverlayManager().ReapStopped();
        mDirector.reset();
        // This world's pools go with the test: so do the processes in them
        // (the refresh of a replay switches the main script's toll booths).
        gScriptMain.Stop();
        ReleaseMissionRestarter();
        ReleaseTripSkip();
        DestroyContextHelp();
        ReplayMgr().SetReplayMode(false);
        cLibraryWorldTest::TearDown();
    }

    const MissionRecord& RecordOf(uint32_t id) const { return *mDirector->FindRecordOf(id); }
    int32_t IndexOf(uint32_t id) const { return mDirector->FindRecord(id); }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    std::unique_ptr<cMissionDirector> mDirector;
};

TEST_F(MissionRecordsTest, ASaveAfterTheEndGameMissionRestoresTheEndGameFlag) {
    mDirector->SetMissionDone(991);
    SaveMissionRecords(*mDirector);
    cMissionDirector loaded;
    loaded.SetTableBuilder(BuildTable);
    loaded.SetupContacts(false);
    ASSERT_FALSE(loaded.IsEndGameStarted());
    LoadMissionRecords(loaded);
    EXPECT_TRUE(loaded.IsEndGameStarted()) << "the end game does not start again";
    EXPECT_TRUE(loaded.IsComplete(990));
    EXPECT_FALSE(loaded.IsEndGamePending()) << "no effect of the pass itself comes back";
    // 991 only begun is no end game.
    cMissionDirector begun;
    begun.SetTableBuilder(BuildTable);
    begun.SetupContacts(false);
    cProgressRecord::SetMissionStatus(static_cast<uint32_t>(IndexOf(991)), 2);
    LoadMissionRecords(begun);
    EXPECT_FALSE(begun.IsEndGameStarted());
}

// The save is written through the progress record's own fields: 953 done,
// its prerequisite 952 left undone and still listed.
TEST_F(MissionRecordsTest, ADoneMissionWithAnUndonePrerequisiteStaysSoOnLoad) {
    const auto at953 = static_cast<uint32_t>(IndexOf(953));
    const auto at952 = static_cast<uint32_t>(IndexOf(952));
    cProgressRecord::SetMissionStatus(at953, kDone);
    cProgressRecord::SetMissionByte(at953, 1);
    cProgressRecord::SetMissionText(at953, 0, 952);
    cProgressRecord::SetMissionText(at953, 1, 0xffff);
    cProgressRecord::SetMissionText(at953, 2, 0xffff);
    cProgressRecord::SetMissionStatus(at952, 0);
    cProgressRecord::SetMissionByte(at952, 0);
    for (uint32_t k = 0; k < 3; ++k) cProgressRecord::SetMissionText(at952, k, 0xffff);
    LoadMissionRecords(*mDirector);
    EXPECT_TRUE(mDirector->IsComplete(953));
    EXPECT_FALSE(mDirector->IsComplete(952)) << "loading does not drag prerequisites";
    EXPECT_EQ(RecordOf(953).prerequisiteCount, 1u);
    EXPECT_EQ(RecordOf(953).prerequisites[0], 952u);
    EXPECT_EQ(mDirector->GetContactEntryIndex(kContact), 0u) << "952's entry is not reached";
}

TEST_F(MissionRecordsTest, StrayCountsAndIdsWithoutARecordAreDroppedWhenLoading) {
    struct sCase {
        const char* what;
        uint8_t count;
        std::array<uint16_t, 3> ids;
        uint32_t keptCount;
        std::array<uint32_t, 3> kept;
    };
    const sCase cases[] = {
        {"a count above three", 7, {952, 0xffff, 0xffff}, 1, {952, kNoMissionId, kNoMissionId}},
        {"an id without a record", 2, {4000, 945, 0xffff}, 1, {kNoMissionId, 945, kNoMissionId}},
        {"an all-zero list", 0, {0, 0, 0}, 0, {kNoMissionId, kNoMissionId, kNoMissionId}},
        {"three good ids", 3, {945, 952, 990}, 3, {945, 952, 990}},
    };
    const auto at = static_cast<uint32_t>(IndexOf(962));
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cProgressRecord::SetMissionByte(at, c.count);
        for (uint32_t k = 0; k < 3; ++k) cProgressRecord::SetMissionText(at, k, c.ids[k]);
        LoadMissionRecords(*mDirector);
        EXPECT_EQ(RecordOf(962).prerequisiteCount, c.keptCount);
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(RecordOf(962).prerequisites[k], c.kept[k]) << k;
        EXPECT_EQ(mDirector->IsMissionAvailable(at), c.keptCount == 0);
    }
}

// The game's own table: every one of its 99 records through a save and a
// load, with statuses and prerequisite lists changed all over.
TEST_F(MissionRecordsTest, AllNinetyNineRecordsSurviveASaveAndALoad) {
    cMissionDirector game;
    game.SetupContacts(false);
    ASSERT_EQ(game.RecordCount(), 99u);
    for (int32_t i = 0; i < 99; ++i) {
        MissionRecord& record = *game.MutableRecord(i);
        record.status = static_cast<uint32_t>(i % 3);
        // Every fourth record loses its first prerequisite.
        if (i % 4 == 0 && record.prerequisites[0] != kNoMissionId) {
            record.prerequisites[0] = kNoMissionId;
            --record.prerequisiteCount;
        }
    }
    std::vector<MissionRecord> before;
    for (int32_t i = 0; i < 99; ++i) before.push_back(*game.Record(i));
    SaveMissionRecords(game);
    cMissionDirector loaded;
    loaded.SetupContacts(false);
    LoadMissionRecords(loaded);
    for (int32_t i = 0; i < 99; ++i) {
        SCOPED_TRACE(i);
        const MissionRecord& record = *loaded.Record(i);
        EXPECT_EQ(record.missionId, before[static_cast<size_t>(i)].missionId);
        EXPECT_EQ(record.status, before[static_cast<size_t>(i)].status);
        EXPECT_EQ(record.prerequisiteCount, before[static_cast<size_t>(i)].prerequisiteCount);
        EXPECT_EQ(record.prerequisites, before[static_cast<size_t>(i)].prerequisites);
    }
}

TEST_F(MissionRecordsTest, TheStartingWeaponsTable) {
    struct sCase {
        uint32_t id;
        std::vector<std::pair<int32_t, int32_t>> weapons;
    };
    const sCase cases[] = {
        {945, {}},
        {946, {}},
        {836, {}},
        {947, {{5, 34}}},
        {1004, {{5, 34}}},
        {986, {{8, 150}}},
        {950, {{5, 34}, {21, 5}}},
        {962, {{10, 100}, {13, 150}, {21, 5}}},
        {970, {{15, 300}, {12, 40}, {20, 5}}},
        {983, {{5, 64}, {10, 10}, {20, 5}}},
        {997, {{9, 150}}},
        {998, {{6, 68}, {9, 150}}},
        {1001, {{14, 150}, {6, 68}}},
        {1003, {{6, 200}, {12, 24}, {20, 10}}},
    };
    for (const sCase& c : cases) {
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const sReplayWeapon& weapon : ReplayStartingWeapons(c.id)) got.emplace_back(weapon.type, weapon.ammo);
        EXPECT_EQ(got, c.weapons) << c.id;
    }
}

TEST_F(MissionRecordsTest, AReplayOfTheFirstMissionGivesNoWeaponsAndNeedsNoPrerequisites) {
    Player().RemoveAllWeapons();
    std::array<int32_t, 11> bare{};
    for (int32_t slot = 0; slot < 11; ++slot) bare[static_cast<size_t>(slot)] = Player().GetWeaponInSlot(slot);
    SetupReplay(*mDirector, IndexOf(945));
    for (int32_t slot = 0; slot < 11; ++slot) {
        EXPECT_EQ(Player().GetWeaponInSlot(slot), bare[static_cast<size_t>(slot)]) << slot << ": nothing given";
    }
    EXPECT_TRUE(mDirector->IsBusy());
    EXPECT_EQ(mDirector->ActiveRecord().missionId, 945u);
    EXPECT_TRUE(mDirector->StoryStart());
    for (const uint32_t id : {952u, 953u, 990u}) EXPECT_FALSE(mDirector->IsComplete(id)) << id;
    EXPECT_EQ(Player().GetPosition().x, Point(20, 0).x) << "at the contact's home start point";
}

TEST_F(MissionRecordsTest, AReplayMarksThePrerequisitesDoneGivesTheWeaponsAndPlacesThePlayer) {
    Player().RemoveAllWeapons();
    SetupReplay(*mDirector, IndexOf(962));
    EXPECT_TRUE(mDirector->IsComplete(945));
    EXPECT_TRUE(mDirector->IsComplete(952));
    EXPECT_EQ(mDirector->ActiveRecord().prerequisiteCount, 0u);
    EXPECT_FALSE(mDirector->IsComplete(962)) << "the replayed mission itself is not done";
    for (const int32_t type : {10, 13, 21}) EXPECT_TRUE(Player().HasWeapon(type)) << type;
    // 952 moved the contact on.
    EXPECT_EQ(Player().GetPosition().x, Point(30, 0).x);
    EXPECT_EQ(Player().GetPosition().y, Point(30, 0).y);

    // 998 fills the armour first.
    Player().SetArmour(0);
    SetupReplay(*mDirector, IndexOf(998));
    EXPECT_EQ(Player().GetArmour(), 127);
    EXPECT_TRUE(Player().HasWeapon(6));
    EXPECT_TRUE(Player().HasWeapon(9));
}

TEST_F(MissionRecordsTest, AReplayIndexOutsideTheTableDoesNothing) {
    mDirector->SetMissionDone(952);
    const uint32_t count = mDirector->RecordCount();
    for (const int32_t index : {-1, static_cast<int32_t>(count), 99, 1000}) {
        SetupReplay(*mDirector, index);
        StartReplayMission(*mDirector, index);
        EXPECT_TRUE(mDirector->IsComplete(952)) << index << ": the tables were not rebuilt";
        EXPECT_FALSE(mDirector->IsBusy()) << index;
        EXPECT_FALSE(mDirector->IsMissionRunning()) << index;
    }
}

TEST_F(MissionRecordsTest, StartingAReplayRunsTheModuleAndSchedulesItsTitleButLeavesTheStatus) {
    const int32_t at = IndexOf(953);
    SetupReplay(*mDirector, at);
    StartReplayMission(*mDirector, at);
    EXPECT_TRUE(mDirector->IsMissionRunning());
    EXPECT_EQ(mDirector->Titler().TitleId(), 953);
    EXPECT_EQ(mDirector->Record(at)->status, 0u);
}

TEST_F(MissionRecordsTest, TheLoadoutGivesBackWhatWasStoredButTheTwoSpecialTypes) {
    const ScriptPlayer& player = Player();
    player.RemoveAllWeapons();
    // The bare hands keep a slot of their own.
    int32_t bare = 0;
    for (int32_t slot = 0; slot < 11; ++slot) bare += player.GetWeaponInSlot(slot) != sPlayerLoadout::kEmptySlot;
    ASSERT_TRUE(player.GiveWeapon(5, 34, false));
    ASSERT_TRUE(player.GiveWeapon(9, 150, false));
    ASSERT_TRUE(player.GiveWeapon(24, 3, false));
    player.SetHealth(80);
    player.SetArmour(40);
    sPlayerLoadout stored;
    StorePlayerWeapons(stored);
    EXPECT_EQ(stored.health, 80);
    EXPECT_EQ(stored.armour, 40);
    int32_t filled = 0;
    for (uint32_t slot = 0; slot < sPlayerLoadout::kSlots; ++slot) {
        EXPECT_EQ(stored.types[slot], player.GetWeaponInSlot(static_cast<int32_t>(slot))) << slot;
        if (stored.types[slot] != sPlayerLoadout::kEmptySlot) ++filled;
    }
    EXPECT_EQ(filled, bare + 3);
    EXPECT_EQ(stored.current, player.GetCurrentWeaponSlot());

    struct sCase {
        bool full;
        int32_t health;
        int32_t armour;
    };
    for (const sCase c : {sCase{false, 20, 5}, sCase{true, 80, 40}}) {
        SCOPED_TRACE(c.full);
        player.SetHealth(20);
        player.SetArmour(5);
        player.RemoveAllWeapons();
        ASSERT_TRUE(player.GiveWeapon(14, 10, false));
        RestorePlayerWeapons(stored, c.full);
        EXPECT_EQ(player.GetHealth(), c.health);
        EXPECT_EQ(player.GetArmour(), c.armour);
        EXPECT_FALSE(player.HasWeapon(14)) << "what he held meanwhile goes";
        EXPECT_TRUE(player.HasWeapon(5));
        EXPECT_TRUE(player.HasWeapon(9));
        EXPECT_FALSE(player.HasWeapon(24)) << "never given back";
    }
}

// The weapon in hand comes back with the loadout, the bare hands included,
// whatever the gifts of the restore put in his hand on the way.
TEST_F(MissionRecordsTest, TheLoadoutPutsBackTheWeaponThatWasInHand) {
    const ScriptPlayer& player = Player();
    player.RemoveAllWeapons();
    ASSERT_TRUE(player.GiveWeapon(5, 34, false));
    ASSERT_TRUE(player.GiveWeapon(9, 150, false));
    ASSERT_TRUE(player.GiveWeapon(14, 20, false));
    int32_t pistolSlot = -1;
    for (int32_t slot = 0; slot < 11; ++slot) {
        if (player.GetWeaponInSlot(slot) == 5) pistolSlot = slot;
    }
    ASSERT_GE(pistolSlot, 0);
    struct sCase {
        const char* what;
        int32_t select;
        int32_t inHand;
    };
    const sCase cases[] = {
        {"the pistol", pistolSlot, pistolSlot},
        {"the bare hands", 0, sPlayerLoadout::kNoCurrentWeapon},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(player.SelectWeaponSlot(c.select));
        ASSERT_EQ(player.GetCurrentWeaponSlot(), c.inHand);
        sPlayerLoadout stored;
        StorePlayerWeapons(stored);
        EXPECT_EQ(stored.current, c.inHand);
        player.RemoveAllWeapons();
        // Something else in hand meanwhile.
        ASSERT_TRUE(player.GiveWeapon(13, 10, false));
        for (int32_t slot = 1; slot < 11; ++slot) {
            if (player.GetWeaponInSlot(slot) == 13) {
                ASSERT_TRUE(player.SelectWeaponSlot(slot));
            }
        }
        ASSERT_NE(player.GetCurrentWeaponSlot(), c.inHand);
        RestorePlayerWeapons(stored, false);
        EXPECT_EQ(player.GetCurrentWeaponSlot(), c.inHand);
    }
}

class TripSkipWarpTest : public cLibraryWorldTest {
protected:
    void TearDown() override {
        ReleaseTripSkip();
        cLibraryWorldTest::TearDown();
    }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    // Three points, the middle one 2000 units from the origin.
    static void Register() {
        cTripSkip& skip = TripSkip();
        skip.OnMissionLaunched(0);
        skip.OnMissionLaunched(960);
        ASSERT_TRUE(skip.AddSkipPoint(At(30, 0), 0));
        ASSERT_TRUE(skip.AddSkipPoint(At(0, 2000), 90));
        ASSERT_TRUE(skip.AddSkipPoint(At(-40, 10), 270));
        EXPECT_FALSE(skip.AddSkipPoint(At(1, 1), 0)) << "three at most";
    }
    static int32_t ClockSince(int32_t start) { return ((GetTimeOfDay() - start) % kClockDay + kClockDay) % kClockDay; }
};

TEST_F(TripSkipWarpTest, TwoThousandUnitsAdvanceTwoHoursAndTheSameIndexGivesTheHeading) {
    ASSERT_NO_FATAL_FAILURE(Register());
    int32_t clock = 3 * 4096;
    SetTimeOfDay(clock);
    TripSkip().SetSkipState(1);
    TripSkip().WarpPlayer();
    EXPECT_EQ(ClockSince(3 * 4096), 2 * 4096);
    EXPECT_EQ(mPlayer->GetPosition().y, At(0, 2000).y);
    EXPECT_NEAR(static_cast<uint16_t>(mPlayer->GetHeading()), 90 * 182, 2);
    mPlayer->SetPosition({0, 0, 0});
    TripSkip().SetSkipState(2);
    TripSkip().WarpPlayer();
    EXPECT_EQ(mPlayer->GetPosition().x, At(-40, 10).x);
    EXPECT_NEAR(static_cast<uint16_t>(mPlayer->GetHeading()), 270 * 182, 2);
}

TEST_F(TripSkipWarpTest, ASeatedPlayerIsWarpedOnFootAndTheCarStays) {
    ASSERT_NO_FATAL_FAILURE(Register());
    cLibraryCar car;
    car.SetPosition(At(5, 5));
    Vehicle vehicle(&car);
    ASSERT_TRUE(Player().WarpIntoVehicle(vehicle, 0, 0));
    const sFixedVector parked = car.GetPosition();
    TripSkip().SetSkipState(0);
    TripSkip().WarpPlayer();
    EXPECT_FALSE(Player().GetVehicle().IsValid()) << "on foot";
    EXPECT_EQ(mPlayer->GetPosition().x, At(30, 0).x);
    EXPECT_EQ(car.GetPosition().x, parked.x);
    EXPECT_EQ(car.GetPosition().y, parked.y);
}

TEST_F(TripSkipWarpTest, ASkipStateThatNamesNoRegisteredPointDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(Register());
    int32_t clock = 5 * 4096;
    SetTimeOfDay(clock);
    mPlayer->SetPosition(At(7, 7));
    for (const int32_t state : {-1, 3, 4, 1000}) {
        TripSkip().SetSkipState(state);
        TripSkip().WarpPlayer();
        EXPECT_EQ(mPlayer->GetPosition().x, At(7, 7).x) << state;
        EXPECT_EQ(ClockSince(5 * 4096), 0) << state;
    }
    // Fewer points registered than the state names.
    TripSkip().OnMissionLaunched(961);
    ASSERT_TRUE(TripSkip().AddSkipPoint(At(1, 1), 0));
    TripSkip().SetSkipState(1);
    TripSkip().WarpPlayer();
    EXPECT_EQ(mPlayer->GetPosition().x, At(7, 7).x);
}

}  // namespace
