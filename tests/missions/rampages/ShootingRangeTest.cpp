// The shooting range in the game on the sample city, launched through the
// director by the range's entrance or away from it: the way in, the ends
// (quit, death, arrest) and what the player gets back, the rounds by level
// with their waves and the ways a round ends, the sniper level's assembly
// count and bonus, the robots and boards on the tests' own wave tables, the
// results with their time bonus, best scores and medals, the rising
// points, the five levels' layouts, the walkthrough camera, the level
// select, the front end with its demonstrations and cover, and the whole
// visit's ends by the medals held.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/SoundEffects.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/renderer/BaseCam.h"
#include "gui/controls/InputState.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRecords.h"
#include "gui/minigames/MiniGameApp.h"
#include "missions/rampages/ShootingRange.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using shootingrange::cFrontEnd;
using shootingrange::cLevelSelect;
using shootingrange::cPopupTarget;
using shootingrange::cRobotTarget;
using shootingrange::cShootingRange;
using shootingrange::Text;

constexpr uint32_t kSeed = 61;
constexpr const char* kWaitForTitle = "shootingrange::cShootingRange::State_WaitForTitle";
constexpr const char* kSkipperStart = "shootingrange::cShootingRange::State_MissionSkipperStart";
constexpr const char* kFrontEnd = "shootingrange::cShootingRange::State_FrontEnd";
constexpr const char* kDoWave = "shootingrange::cShootingRange::State_DoWave";
constexpr const char* kLevelComplete = "shootingrange::cShootingRange::State_LevelComplete";
constexpr const char* kAssemble = "shootingrange::cShootingRange::State_AssembleRifleMinigame";
constexpr const char* kSniperRound = "shootingrange::cShootingRange::State_StartSniperRifleRound";
constexpr const char* kLevelStart = "shootingrange::cShootingRange::State_LevelStart";

// A few units from the entrance (out of reach of the range's starter), and
// well away from it.
constexpr sFixedVector kNearEntrance{4917575 - 2 * kFixedOne, -1433600, 0};
constexpr sFixedVector kAway{4955545 + 30 * kFixedOne, -1433477, 0};

// The tests' own wave tables on the range (the stand-in's routes and
// slots): a robot level of two waves, and a board level of two.
constexpr std::array<shootingrange::sRobotRoute, 3> kRoutes{{
    {{4884480, -1317888, 0}, {4826972, -1317601, 0}, 90},
    {{4845199, -1255505, 0}, {4781465, -1256202, 0}, 270},
    {{4796129, -1187266, 0}, {4833280, -1188331, 0}, 90},
}};
constexpr std::array<shootingrange::sRobotSpawn, 2> kRobotWave1{{
    {0, shootingrange::kEnemy, 1, 1, false, 0, 60},
    {1, shootingrange::kFriendly, 1, 1, true, 0, 60},
}};
constexpr std::array<shootingrange::sRobotSpawn, 1> kRobotWave2{{{2, shootingrange::kEnemy, 2, 1, true, 0, 60}}};
constexpr std::array<shootingrange::sWave, 2> kRobotWaves{{{kRobotWave1, {}}, {kRobotWave2, {}}}};
constexpr shootingrange::sLevelLayout kRobotLayout{kRoutes, {}, kRobotWaves};

constexpr std::array<shootingrange::sPopupSlot, 3> kSlots{{
    {{4896849, -1456578, shootingrange::cPopupTarget::kBaseZ}, 90},
    {{4898652, -1404928, shootingrange::cPopupTarget::kBaseZ}, 90},
    {{4884807, -1492787, shootingrange::cPopupTarget::kBaseZ}, 90},
}};
constexpr std::array<shootingrange::sPopupSpawn, 2> kPopupWave1{{
    {0, shootingrange::kEnemy, 0, 180},
    {1, shootingrange::kFriendly, 0, 600},
}};
constexpr std::array<shootingrange::sPopupSpawn, 2> kPopupWave2{{
    {2, shootingrange::kEnemy, 0, 180},
    {1, shootingrange::kBonus, 0, 180},
}};
constexpr std::array<shootingrange::sWave, 2> kPopupWaves{{{{}, kPopupWave1}, {{}, kPopupWave2}}};
constexpr shootingrange::sLevelLayout kPopupLayout{{}, kSlots, kPopupWaves};

cShootingRange* Range() { return static_cast<cShootingRange*>(shootingrange::ShootingRangeModule().MainProcess()); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The board destroyed by the player's shots.
void ShootDown(const Entity& board) {
    ASSERT_TRUE(board.IsValid());
    cEntity* target = board.GetEntity();
    target->OnDamaged({.attacker = Player().GetEntity(), .amount = 1000, .damageKind = kDamageBullet});
}

int32_t SoundsSince(uint32_t from, int32_t soundId) {
    int32_t count = 0;
    for (uint32_t n = from + 1; n <= SoundEffectCount(); ++n) {
        const sSoundEffectRequest* request = SoundEffectRequestAt(n);
        count += request != nullptr && request->soundId == soundId ? 1 : 0;
    }
    return count;
}

class ShootingRangeGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    static void TearDownTestSuite() { sRunner.reset(); }
    // A visit an earlier test left running ends as a cancel.
    void SetUp() override {
        sAutoChoose = true;
        for (const uint32_t mission : cLevelSelect::kUnlockMissions) SetStoryDone(mission, true);
        if (Range() == nullptr) return;
        Range()->SetState(MVK_SCRIPT_FN(cShootingRange::State_Cancelled));
        AwaitEndReport(*sRunner, 200);
    }

    // The player rested at the spot with his own pistol, armour and
    // health, then the range launched; the state it starts in entered.
    static bool Launch(const sFixedVector& spot, const char* firstState) {
        RestPlayerAt(*sRunner, spot, 30, true);
        const ScriptPlayer& player = Player();
        player.RemoveAllWeapons();
        player.GiveWeapon(5, 40, true);
        player.SetArmour(30);
        player.SetHealth(100);
        sRunner->RequestMission(shootingrange::kMissionId);
        for (int32_t frame = 0; frame < 60 && Range() == nullptr; ++frame) sRunner->RunFrames(1);
        return Range() != nullptr && StateEntries(*Range(), firstState) == 1;
    }
    // Frames until the range enters the state once more; false past the
    // limit. Unless a test plays the front end itself, the level select
    // picks the range's level as soon as it listens, with the
    // demonstrations taken as seen.
    static bool Await(const char* state, int32_t limit) {
        if (Range() == nullptr) return false;
        const uint32_t wanted = StateEntries(*Range(), state) + 1;
        for (int32_t frame = 0; frame < limit; ++frame) {
            if (sAutoChoose) ChooseTheRangesLevel();
            sRunner->RunFrames(1);
            if (Range() == nullptr) return false;
            if (StateEntries(*Range(), state) >= wanted) return true;
        }
        return false;
    }
    // The level select listening, its page at rest.
    static bool Listening() {
        const cLevelSelect& select = Range()->frontEnd.levelSelect;
        return FrameTimersOf(select) > 0 && !select.menu.IsSliding();
    }
    static void ChooseTheRangesLevel() {
        cShootingRange& range = *Range();
        range.frontEnd.demonstrationsSeen.fill(true);
        if (!Listening()) return;
        range.frontEnd.levelSelect.level = range.level;
        range.frontEnd.levelSelect.Callback_OnSelect();
    }
    // Frames until the level select listens.
    static bool AwaitTheLevelSelect(int32_t limit) {
        for (int32_t frame = 0; frame < limit; ++frame) {
            sRunner->RunFrames(1);
            if (Range() == nullptr) return false;
            if (Listening()) return true;
        }
        return false;
    }
    // The story missions that open the levels, done or not.
    static void SetStoryDone(uint32_t missionId, bool done) {
        cMissionDirector& director = MissionDirector();
        MissionRecord* record = director.MutableRecord(director.FindRecord(missionId));
        ASSERT_NE(record, nullptr) << missionId;
        record->status = done ? 3u : 1u;
    }
    // From the title: the level and its table chosen, then into its first
    // wave.
    static bool IntoTheWaves(int32_t level, const shootingrange::sLevelLayout* layout) {
        if (!Launch(kNearEntrance, kWaitForTitle)) return false;
        Range()->level = level;
        if (layout != nullptr) Range()->layouts[static_cast<size_t>(level)] = layout;
        return Await(kDoWave, 400);
    }
    static std::optional<sKitReport> QuitAndAwaitTheReport() {
        Range()->quit.Callback_Quit();
        return AwaitEndReport(*sRunner, 200);
    }
    // What the player had before the launch is his again, at the exit.
    static void ExpectGivenBack() {
        const ScriptPlayer& player = Player();
        EXPECT_TRUE(player.HasWeapon(5));
        EXPECT_FALSE(player.HasWeapon(20));
        EXPECT_EQ(player.GetArmour(), 30);
        EXPECT_EQ(player.GetHealth(), 100);
        const sFixedVector at = player.GetPosition();
        EXPECT_NEAR(at.x, shootingrange::kExit.x, kFixedOne / 4);
        EXPECT_NEAR(at.y, shootingrange::kExit.y, kFixedOne / 4);
        EXPECT_EQ(player.GetHeading(), 0);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static bool sAutoChoose;
};

std::unique_ptr<cHeadlessScriptRunner> ShootingRangeGameTest::sRunner;
bool ShootingRangeGameTest::sAutoChoose = true;

// --- the way in and the ends -------------------------------------------------------------

TEST_F(ShootingRangeGameTest, ByTheEntranceTheTitleRunsThenTheLevelsAQuitEndsQuietly) {
    ASSERT_TRUE(Launch(kNearEntrance, kWaitForTitle));
    EXPECT_FALSE(Range()->skipStart);
    EXPECT_FALSE(Await(kFrontEnd, 119));
    EXPECT_TRUE(Await(kFrontEnd, 2));
    ASSERT_TRUE(Await(kDoWave, 300));
    const uint32_t messages = BigMessageCount();
    const std::optional<sKitReport> report = QuitAndAwaitTheReport();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 5, 0}));
    ASSERT_GT(BigMessageCount(), messages);
    EXPECT_EQ(LastBigMessage().textId, 97);
    EXPECT_EQ(LastBigMessage().secondId, Text(37));
    ExpectGivenBack();
}

TEST_F(ShootingRangeGameTest, AwayFromTheEntranceThePlayerWalksInThroughTheMarker) {
    ASSERT_TRUE(Launch(kAway, kSkipperStart));
    EXPECT_TRUE(Range()->skipStart);
    const sFixedVector at = Player().GetPosition();
    EXPECT_NEAR(at.x, shootingrange::kSkipStart.x, kFixedOne / 4);
    EXPECT_NEAR(at.y, shootingrange::kSkipStart.y, kFixedOne / 4);
    EXPECT_TRUE(Range()->skipMarker.IsValid());
    EXPECT_FALSE(Await(kFrontEnd, 200));
    Player().SetPosition(shootingrange::kSkipMarker);
    EXPECT_TRUE(Await(kFrontEnd, 30));
    // The marker goes as the walk-in ends.
    EXPECT_FALSE(Range()->skipMarker.IsValid());
    ASSERT_TRUE(Await(kDoWave, 300));
    const std::optional<sKitReport> report = QuitAndAwaitTheReport();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 5, 0}));
    ExpectGivenBack();
}

TEST_F(ShootingRangeGameTest, AfterTheStartersHandOverTheRoundIsPlayedOutOfSceneMode) {
    RestPlayerAt(*sRunner, kNearEntrance, 30, true);
    const ScriptPlayer& player = Player();
    player.RemoveAllWeapons();
    player.GiveWeapon(5, 40, true);
    // The starter by the entrance hands over so.
    player.SetControlLock(0, 0);
    player.SetCutsceneMode(true);
    sRunner->RequestMission(shootingrange::kMissionId);
    for (int32_t frame = 0; frame < 60 && Range() == nullptr; ++frame) sRunner->RunFrames(1);
    ASSERT_NE(Range(), nullptr);
    ASSERT_TRUE(Await(kDoWave, 400));
    EXPECT_FALSE(IsWorldSceneFlagSet());
    EXPECT_EQ(player.GetCurrentWeaponSlot(), 2);
    ASSERT_TRUE(QuitAndAwaitTheReport().has_value());
    EXPECT_TRUE(player.HasWeapon(5));
}

TEST_F(ShootingRangeGameTest, DeathAndArrestEndWithThePlainFailure) {
    struct sRow {
        const char* name;
        bool kill;
        const char* state;
    };
    const sRow rows[] = {{"death in the title", true, kWaitForTitle}, {"arrest in a wave", false, kDoWave},
                         {"death in a wave", true, kDoWave}, {"arrest in the title", false, kWaitForTitle}};
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Launch(kNearEntrance, kWaitForTitle));
        if (std::string(row.state) == kDoWave) {
            ASSERT_TRUE(Await(kDoWave, 400));
        }
        cPlayer* player = Player().GetPlayer();
        ASSERT_NE(player, nullptr);
        if (row.kill) {
            player->SetHealth(0);
            player->Kill();
        } else {
            player->Bust();
        }
        const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 200);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 0, 0}));
        EXPECT_TRUE(Player().HasWeapon(5));
        RestPlayerAt(*sRunner, kNearEntrance, 400, true);
    }
}

// --- the rounds --------------------------------------------------------------------------

TEST_F(ShootingRangeGameTest, EachLevelGivesItsWeaponAmmunitionAndTimer) {
    struct sRow {
        int32_t level, weapon, slot, ammo, timerFrames;
    };
    const sRow rows[] = {{0, 5, 2, 150, 1200}, {1, 8, 4, 450, 1500}, {2, 10, 3, 50, 1050}, {3, 20, 8, 70, 4650}};
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.level);
        ASSERT_TRUE(IntoTheWaves(row.level, nullptr));
        const ScriptPlayer& player = Player();
        EXPECT_EQ(player.GetWeaponInSlot(row.slot), row.weapon);
        // The launcher is an extra weapon: the main hand stays empty.
        if (row.slot < 8) {
            EXPECT_EQ(player.GetCurrentWeaponSlot(), row.slot);
        }
        EXPECT_EQ(player.GetWeaponAmmo(row.slot), row.ammo);
        // The timer runs from the wave's first frame.
        EXPECT_GE(Range()->timerCounter.GetValue(), row.timerFrames - 1);
        EXPECT_LE(Range()->timerCounter.GetValue(), row.timerFrames);
        EXPECT_EQ(Range()->robotLevel, row.level <= 2);
        ASSERT_TRUE(QuitAndAwaitTheReport().has_value());
    }
}

uint32_t Entries(const cScriptProcessBase& process, const char* state) { return StateEntries(process, state); }

TEST_F(ShootingRangeGameTest, ARobotWaveEndsAtOnceAndTheNextStartsInThatFrame) {
    ASSERT_TRUE(IntoTheWaves(0, &kRobotLayout));
    cShootingRange& range = *Range();
    EXPECT_EQ(range.waveCount, 2);
    EXPECT_EQ(range.enemiesLeft, 1);
    cRobotTarget& enemy = range.robots[0];
    cRobotTarget& friendly = range.robots[1];
    // Out of cover the robot rises at its firing position, in cover at its
    // cover position.
    EXPECT_NEAR(enemy.robot.GetPosition().x, kRoutes[0].b.x, kFixedOne / 4);
    EXPECT_NEAR(friendly.robot.GetPosition().x, kRoutes[1].a.x, kFixedOne / 4);
    // Eleven steps up; until then the board takes no shot.
    sRunner->RunFrames(5);
    ShootDown(enemy.board);
    sRunner->RunFrames(1);
    EXPECT_TRUE(enemy.active);
    EXPECT_TRUE(enemy.board.IsAlive());
    EXPECT_LT(enemy.boardOffset, 0);
    sRunner->RunFrames(4);
    EXPECT_LT(enemy.boardOffset, 0);
    sRunner->RunFrames(1);
    EXPECT_EQ(enemy.boardOffset, 0);
    // Up: the enemy shoots at once, the friendly waits in cover.
    EXPECT_EQ(Entries(enemy, "shootingrange::cRobotTarget::State_Attack"), 1u);
    EXPECT_EQ(Entries(friendly, "shootingrange::cRobotTarget::State_InCover"), 1u);
    EXPECT_EQ(Entries(friendly, "shootingrange::cRobotTarget::State_MoveOut"), 0u);
    sRunner->RunFrames(31);
    EXPECT_EQ(Entries(friendly, "shootingrange::cRobotTarget::State_MoveOut"), 1u);
    // A friendly shot takes 2000 off 1500 and leaves 0.
    range.score = 1500;
    ShootDown(friendly.board);
    sRunner->RunFrames(1);
    EXPECT_EQ(range.score, 0);
    EXPECT_EQ(range.wave, 1);
    const uint32_t waves = Entries(range, kDoWave);
    ShootDown(enemy.board);
    sRunner->RunFrames(1);
    // In that frame wave 2 is up and its robot armed.
    EXPECT_EQ(range.wave, 2);
    EXPECT_EQ(Entries(range, kDoWave), waves + 1);
    EXPECT_TRUE(range.robots[2].active);
    EXPECT_EQ(range.score, 500);
    // The last wave cleared with 12 seconds on the timer keeps them.
    sRunner->RunFrames(12);
    range.timerCounter.SetValue(12 * 30 + 15);
    ShootDown(range.robots[2].board);
    sRunner->RunFrames(1);
    EXPECT_EQ(Entries(range, kLevelComplete), 1u);
    EXPECT_EQ(range.secondsLeft, 12);
    ASSERT_TRUE(Await(kDoWave, 900));
    ASSERT_TRUE(QuitAndAwaitTheReport().has_value());
}

// An enemy, a friendly and a bonus that live two seconds, and an enemy
// that outlives them; cover and attack 0 for the first.
constexpr std::array<shootingrange::sRobotSpawn, 4> kShortLived{{
    {0, shootingrange::kEnemy, 0, 0, false, 0, 2},
    {1, shootingrange::kFriendly, 1, 1, false, 0, 2},
    {2, shootingrange::kBonus, 1, 1, true, 0, 2},
    {1, shootingrange::kEnemy, 1, 1, true, 1, 60},
}};
constexpr std::array<shootingrange::sWave, 1> kShortLivedWaves{{{kShortLived, {}}}};
constexpr shootingrange::sLevelLayout kShortLivedLayout{kRoutes, {}, kShortLivedWaves};

TEST_F(ShootingRangeGameTest, OnlyAnEnemyThatSinksUndestroyedReportsAndOnce) {
    ASSERT_TRUE(IntoTheWaves(1, &kShortLivedLayout));
    cShootingRange& range = *Range();
    EXPECT_EQ(range.enemiesLeft, 2);
    cRobotTarget& walker = range.robots[0];
    // Up in eleven frames, the lifetime of 60 frames, then eleven frames
    // down and a last one below.
    sRunner->RunFrames(11 + 60 + 13);
    EXPECT_FALSE(walker.active);
    EXPECT_FALSE(walker.board.IsValid());
    EXPECT_FALSE(walker.robot.IsValid());
    // It walked between its two places without stopping on the way.
    EXPECT_GE(Entries(walker, "shootingrange::cRobotTarget::State_MoveOut"), 1u);
    EXPECT_EQ(Entries(walker, "shootingrange::cRobotTarget::State_MoveDown"), 1u);
    EXPECT_FALSE(range.robots[1].active);
    EXPECT_FALSE(range.robots[2].active);
    sRunner->RunFrames(30);
    EXPECT_EQ(range.enemiesLeft, 1);
    EXPECT_EQ(range.wave, 1);
    EXPECT_EQ(range.score, 0);
    // A robot armed again while its ped and board still stand lets go of
    // them first: nothing is left in the world unheld.
    cRobotTarget& standing = range.robots[3];
    ASSERT_TRUE(standing.robot.IsValid() && standing.board.IsValid());
    cWeakRef oldRobot;
    oldRobot.Assign(standing.robot.GetEntity());
    cWeakRef oldBoard;
    oldBoard.Assign(standing.board.GetEntity());
    standing.Setup(shootingrange::kEnemy, kRoutes[0].a, kRoutes[0].b, 90, 30, 30, {}, false, 30, 300, 1);
    EXPECT_FALSE(standing.robot.IsValid());
    EXPECT_FALSE(standing.board.IsValid());
    sRunner->RunFrames(1);
    EXPECT_EQ(oldRobot.Target(), nullptr);
    EXPECT_EQ(oldBoard.Target(), nullptr);
    // The new ones come after the delay.
    sRunner->RunFrames(30);
    EXPECT_TRUE(standing.robot.IsValid() && standing.board.IsValid());
    ASSERT_TRUE(QuitAndAwaitTheReport().has_value());
}

TEST_F(ShootingRangeGameTest, ABoardWaveEndsAtOnceAndTheNextStartsSixtyFramesLater) {
    ASSERT_TRUE(IntoTheWaves(3, &kPopupLayout));
    cShootingRange& range = *Range();
    cPopupTarget& first = range.popups[0];
    // Four frames up after its frame of delay.
    sRunner->RunFrames(3);
    ASSERT_TRUE(first.board.IsValid());
    EXPECT_LT(first.current.z, cPopupTarget::kUpZ);
    ShootDown(first.board);
    sRunner->RunFrames(1);
    EXPECT_TRUE(first.active);
    sRunner->RunFrames(2);
    EXPECT_EQ(first.current.z, cPopupTarget::kUpZ);
    EXPECT_EQ(first.upFrames, 180);
    EXPECT_FALSE(first.sniperBoard);
    ShootDown(first.board);
    sRunner->RunFrames(1);
    EXPECT_EQ(range.wave, 2);
    EXPECT_EQ(range.score, 100);
    // The friendly still up goes down; the next wave comes 60 frames on.
    EXPECT_FALSE(Await(kDoWave, 59));
    EXPECT_TRUE(Await(kDoWave, 2));
    EXPECT_FALSE(range.popups[1].board.IsValid() && range.popups[1].type == shootingrange::kFriendly);
    EXPECT_EQ(range.enemiesLeft, 1);
    sRunner->RunFrames(8);
    // Armed again while up, a board takes only the new report handles.
    cPopupTarget& last = range.popups[2];
    ASSERT_TRUE(last.board.IsValid());
    last.Setup(2, shootingrange::kFriendly, 0, 999, {}, 3);
    EXPECT_EQ(last.type, shootingrange::kEnemy);
    EXPECT_EQ(last.upFrames, 180);
    ShootDown(last.board);
    sRunner->RunFrames(1);
    EXPECT_EQ(range.score, 100);
    EXPECT_EQ(range.wave, 2);
    ASSERT_TRUE(QuitAndAwaitTheReport().has_value());
}

TEST_F(ShootingRangeGameTest, TheWaysARoundEndsEarly) {
    struct sRow {
        const char* name;
        int32_t level;
        int32_t how;  // 0 out of ammunition, 1 a punch, 2 the timer, 3 a hit without armour
        int32_t framesAfter;
        uint16_t reason;
        int32_t secondsLeft;
    };
    const sRow rows[] = {
        {"out of ammunition", 0, 0, 0, Text(52), 0},
        {"out of grenades", 3, 0, 90, Text(52), 0},
        {"a punch", 1, 1, 0, Text(53), 0},
        {"the timer", 2, 2, 1, Text(54), 0},
        {"hit without armour", 0, 3, 1, Text(51), 29},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(IntoTheWaves(row.level, row.level <= 2 ? &kRobotLayout : &kPopupLayout));
        cShootingRange& range = *Range();
        range.timerCounter.SetSeconds(30);
        // The player's out-of-ammunition and punch events, as the ped raises
        // them.
        if (row.how == 0) range.Callback_OutOfAmmo();
        if (row.how == 1) range.Callback_PunchKick();
        if (row.how == 2) range.timerCounter.SetSeconds(0);
        if (row.how == 3) {
            // With armour a hit is nothing.
            Player().SetArmour(10);
            Player().GetEntity()->OnDamaged({.amount = 5, .damageKind = kDamageFists});
            EXPECT_FALSE(Await(kLevelComplete, 2));
            Player().SetArmour(0);
            Player().GetEntity()->OnDamaged({.amount = 5, .damageKind = kDamageFists});
        }
        // Ended in that frame, or (grenades) 90 frames on.
        if (row.framesAfter > 0) {
            sRunner->RunFrames(row.framesAfter - 1);
            EXPECT_EQ(Entries(range, kLevelComplete), 0u);
            sRunner->RunFrames(1);
        }
        EXPECT_EQ(Entries(range, kLevelComplete), 1u);
        EXPECT_EQ(range.texts[cShootingRange::kReasonLine].TextId(), row.reason);
        if (row.secondsLeft > 0) {
            EXPECT_GE(range.secondsLeft, row.secondsLeft);
        } else {
            EXPECT_EQ(range.secondsLeft, 0);
        }
        ASSERT_TRUE(Await(kDoWave, 900));
        ASSERT_TRUE(QuitAndAwaitTheReport().has_value());
    }
}

// --- the sniper level ----------------------------------------------------------------------

Gui::cMiniGameApp* AssemblyOnScreen() { return dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp()); }

TEST_F(ShootingRangeGameTest, TheAssemblyCountPaysTheSecondsItShowedWhenTheRifleWasDone) {
    struct sRow {
        int32_t shows;  // the count on screen when the rifle is done; -1 after 0
        int32_t bonusSeconds;
    };
    const sRow rows[] = {{20, 20}, {7, 7}, {-1, 0}};
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.shows);
        ASSERT_TRUE(Launch(kNearEntrance, kWaitForTitle));
        Range()->level = 4;
        ASSERT_TRUE(Await(kAssemble, 400));
        cShootingRange& range = *Range();
        // 20 is on screen (with its sound); the count steps every 30 frames.
        EXPECT_EQ(range.texts[cShootingRange::kAssemblyLine].Number(), 20);
        const uint32_t from = SoundEffectCount();
        int32_t opening = 0;
        for (; opening < 25 && AssemblyOnScreen() == nullptr; ++opening) sRunner->RunFrames(1);
        ASSERT_NE(AssemblyOnScreen(), nullptr);
        const int32_t steps = row.shows >= 0 ? 20 - row.shows : 22;
        sRunner->RunFrames(steps * 30 + 1 - opening);
        const int32_t shownLow = row.shows >= 0 ? row.shows : 1;
        EXPECT_EQ(SoundsSince(from, 413), steps == 0 ? 0 : 9) << "above 10";
        EXPECT_EQ(SoundsSince(from, 820), steps == 0 ? 0 : 10 - shownLow + 1) << "from 10 down";
        EXPECT_EQ(SoundsSince(from, 701), row.shows >= 0 ? 0 : 1) << "at 0, once";
        AssemblyOnScreen()->Finish(1);
        ASSERT_EQ(StateEntries(range, kSniperRound), 1u);
        EXPECT_EQ(range.bonusSeconds, row.bonusSeconds);
        const uint32_t bonusFrom = SoundEffectCount();
        shootingrange::cShootingRangeAssembleBonus& bonus = range.assembleBonus;
        if (row.bonusSeconds > 0) {
            // A step of 100 a frame from frame 30, then the bonus sound.
            sRunner->RunFrames(29 + row.bonusSeconds);
            EXPECT_EQ(bonus.bonus, row.bonusSeconds * 100);
            EXPECT_EQ(bonus.seconds, 0);
            EXPECT_EQ(SoundsSince(bonusFrom, 568), 0);
            sRunner->RunFrames(1);
            EXPECT_EQ(SoundsSince(bonusFrom, 568), 1);
            EXPECT_EQ(range.score, row.bonusSeconds * 100);
        } else {
            sRunner->RunFrames(31);
            EXPECT_EQ(bonus.secondsLine.TextId(), Text(23));
            EXPECT_EQ(SoundsSince(bonusFrom, 568) + SoundsSince(bonusFrom, 567), 0);
        }
        // Then the second countdown, the rifle and the timer.
        ASSERT_TRUE(Await(kDoWave, 400));
        EXPECT_EQ(range.score, row.bonusSeconds * 100);
        EXPECT_EQ(Player().GetWeaponInSlot(7), 18);
        EXPECT_EQ(Player().GetWeaponAmmo(7), 80);
        ASSERT_TRUE(range.timerCounter.Exists());
        EXPECT_GT(range.timerCounter.GetValue(), 4990);
        // Its boards stand up 1.5 times their scripted frames (the first
        // wave's one board on slot 1).
        EXPECT_EQ(range.popups[1].upFrames, 270);
        EXPECT_TRUE(range.popups[1].sniperBoard);
        if (row.shows == 20) {
            // The boards keep the flag for a round of level 3 after it.
            range.timerCounter.SetValue(0);
            ASSERT_TRUE(Await(kLevelComplete, 5));
            range.level = 3;
            ASSERT_TRUE(Await(kDoWave, 900));
            EXPECT_EQ(range.popups[0].upFrames, 180);
            EXPECT_TRUE(range.popups[1].sniperBoard);
        }
        ASSERT_TRUE(QuitAndAwaitTheReport().has_value());
    }
}

// --- the results ---------------------------------------------------------------------------

TEST_F(ShootingRangeGameTest, TheResultsCountTheTimeBonusAndPayANewMedalOnce) {
    ASSERT_TRUE(IntoTheWaves(0, &kRobotLayout));
    cShootingRange& range = *Range();
    shootingrange::cRoundOver& results = range.roundOver;
    struct sRow {
        const char* name;
        int32_t level, raiseTo, score, seconds, armour;
        int32_t finalScore, medal, money;
    };
    const sRow rows[] = {
        {"gold from none, 12 seconds counted in", 0, 0, 9000, 12, 1, 10200, 3, 500},
        {"silver from none", 1, 0, 8000, 0, 1, 8000, 2, 250},
        {"silver again while held", 1, 0, 8000, 0, 1, 8000, 2, 0},
        {"gold from silver", 1, 0, 10000, 0, 1, 10000, 3, 250},
        {"gold from bronze", 2, 1, 10000, 0, 1, 10000, 3, 400},
        {"gold on the sniper level at exactly 7500", 4, 0, 7500, 0, 1, 7500, 3, 500},
        {"no armour: no time bonus, no medal", 3, 0, 100, 20, 0, 100, 0, 0},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        const uint32_t activity = shootingrange::kFirstActivity + static_cast<uint32_t>(row.level);
        if (row.raiseTo > 0) cProgressRecord::RaiseActivityLevel(activity, static_cast<uint8_t>(row.raiseTo));
        Player().SetArmour(row.armour);
        const int32_t money = Player().GetMoney();
        const int32_t bronze = shootingrange::MedalScores(row.level).bronze;
        results.Start(row.level, {}, {}, row.score, bronze, row.seconds);
        EXPECT_EQ(Player().GetArmour(), 0);
        if (row.seconds > 0 && row.armour > 0) {
            // One step of 100 every 2 frames from frame 45.
            sRunner->RunFrames(45);
            EXPECT_EQ(results.score, row.score + 100);
            sRunner->RunFrames(2 * (row.seconds - 1));
            EXPECT_EQ(results.score, row.finalScore);
            EXPECT_EQ(results.timeBonus, 0);
            sRunner->RunFrames(2);
        } else {
            EXPECT_EQ(results.timeBonus, 0);
            sRunner->RunFrames(46);
            EXPECT_EQ(results.lines[shootingrange::cRoundOver::kBonusLine].TextId(), Text(23));
        }
        EXPECT_EQ(results.lines[shootingrange::cRoundOver::kPassedLine].TextId(),
                  row.finalScore >= bronze ? Text(35) : Text(36));
        sRunner->RunFrames(31);
        EXPECT_EQ(GetActivityMedalLevel(activity), row.medal);
        EXPECT_EQ(Player().GetMoney() - money, row.money);
        EXPECT_EQ(results.lines[shootingrange::cRoundOver::kRewardLine].TextId() != 0, row.money > 0);
        // Each row's score is the level's best so far.
        EXPECT_EQ(static_cast<int32_t>(cProgressRecord::GetShootingRangeScore(static_cast<uint32_t>(row.level))),
                  row.finalScore);
        results.StopLines();
        results.ClearCallbacks();
    }
    EXPECT_TRUE(results.changed);
    ASSERT_TRUE(QuitAndAwaitTheReport().has_value());
}

// --- the rising points ---------------------------------------------------------------------

TEST_F(ShootingRangeGameTest, ANumberStillRisingKeepsTheScreenAndOneOffTheBandGoes) {
    ASSERT_TRUE(IntoTheWaves(3, &kPopupLayout));
    cShootingRange& range = *Range();
    shootingrange::cShootingRangeScoreText& points = range.popups[5].scoreText;
    const sFixedVector inView{4896849, -1433600, 12288};
    points.Start(inView, shootingrange::kBonus, false);
    ASSERT_TRUE(points.text.IsAlive());
    EXPECT_EQ(points.points, 1000);
    sRunner->RunFrames(10);
    EXPECT_TRUE(points.text.IsAlive());
    EXPECT_EQ(points.framesLeft, 60 - 11);
    // A second target of it while the first number rises shows nothing.
    points.Start(inView, shootingrange::kEnemy, false);
    EXPECT_EQ(points.points, 1000);
    EXPECT_EQ(points.framesLeft, 60 - 11);
    sRunner->RunFrames(60);
    EXPECT_FALSE(points.text.IsAlive());
    // Right under the camera a number is below the screen's band: gone at
    // once.
    shootingrange::cShootingRangeScoreText& low = range.popups[6].scoreText;
    low.Start({shootingrange::kCameraAt.x - kFixedOne, shootingrange::kCameraAt.y, 0}, shootingrange::kEnemy, false);
    EXPECT_FALSE(low.text.IsAlive());
    ASSERT_TRUE(QuitAndAwaitTheReport().has_value());
}

// --- the level layouts --------------------------------------------------------------------

TEST(ShootingRangeLayoutTest, EveryRouteIsUsedOnceButLevelTwosNineteenAndTheBonusRobotsLiveTheirSeconds) {
    struct sRow {
        int32_t level;
        size_t routes, waves;
        int32_t unused, bonusRoute, bonusSeconds;
    };
    const sRow rows[] = {{0, 20, 4, -1, 15, 3}, {1, 21, 5, -1, 20, 10}, {2, 21, 4, 19, 8, 5}};
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.level);
        const shootingrange::sLevelLayout& layout = shootingrange::LevelLayout(row.level);
        ASSERT_EQ(layout.routes.size(), row.routes);
        ASSERT_EQ(layout.waves.size(), row.waves);
        std::array<int32_t, 21> uses{};
        int32_t bonuses = 0;
        for (const shootingrange::sWave& wave : layout.waves) {
            EXPECT_TRUE(wave.popups.empty());
            for (const shootingrange::sRobotSpawn& spawn : wave.robots) {
                ASSERT_LT(static_cast<size_t>(spawn.route), layout.routes.size());
                ++uses[static_cast<size_t>(spawn.route)];
                if (spawn.type == shootingrange::kBonus) {
                    ++bonuses;
                    EXPECT_EQ(spawn.route, row.bonusRoute);
                    EXPECT_EQ(spawn.lifetime, row.bonusSeconds);
                } else {
                    EXPECT_EQ(spawn.lifetime, 15);
                }
            }
        }
        EXPECT_EQ(bonuses, 1);
        for (size_t route = 0; route < layout.routes.size(); ++route) {
            EXPECT_EQ(uses[route], static_cast<int32_t>(route) == row.unused ? 0 : 1) << "route " << route;
        }
    }
}

TEST(ShootingRangeLayoutTest, NoWaveStartsABoardTwiceAndLevelFoursSeventhStartsAllTwelve) {
    struct sRow {
        int32_t level;
        size_t slots, waves;
    };
    for (const sRow row : {sRow{3, 9, 15}, sRow{4, 12, 11}}) {
        SCOPED_TRACE(row.level);
        const shootingrange::sLevelLayout& layout = shootingrange::LevelLayout(row.level);
        ASSERT_EQ(layout.slots.size(), row.slots);
        ASSERT_EQ(layout.waves.size(), row.waves);
        for (const shootingrange::sPopupSlot& slot : layout.slots) EXPECT_EQ(slot.base.z, cPopupTarget::kBaseZ);
        for (size_t wave = 0; wave < layout.waves.size(); ++wave) {
            std::array<int32_t, shootingrange::kPopupSlots> starts{};
            EXPECT_TRUE(layout.waves[wave].robots.empty());
            for (const shootingrange::sPopupSpawn& spawn : layout.waves[wave].popups) {
                ASSERT_LT(static_cast<size_t>(spawn.slot), layout.slots.size());
                EXPECT_EQ(++starts[static_cast<size_t>(spawn.slot)], 1) << "wave " << wave + 1 << " slot " << spawn.slot;
            }
        }
    }
    EXPECT_EQ(shootingrange::LevelLayout(4).waves[6].popups.size(), 12u);
    EXPECT_EQ(shootingrange::LevelLayout(4).slots[11].heading, 0);
}

// --- the walkthrough camera ----------------------------------------------------------------

TEST_F(ShootingRangeGameTest, TheWalkthroughCameraFollowsTheSideOfTheLastAreaEntered) {
    struct sStep {
        sFixedVector at;
        sFixedVector offset;
    };
    struct sRow {
        const char* name;
        int32_t level;
        std::array<sStep, 3> steps;
    };
    constexpr int32_t kUp = 102400;
    constexpr int32_t kSide = 20480;
    const sRow rows[] = {
        // Area 3 alone, then where it overlaps area 2: the later entry
        // decides; back into area 3 only, no entry, no change.
        {"level 0",
         0,
         {{{{4860000, -1220000, 0}, {0, -kSide, kUp}},
           {{4860000, -1250000, 0}, {-kSide, 0, kUp}},
           {{4860000, -1220000, 0}, {-kSide, 0, kUp}}}}},
        // The eleventh area.
        {"level 2",
         2,
         {{{{4900000, -1260000, 0}, {-kSide, 0, kUp}},
           {{4900000, -1260000, 0}, {-kSide, 0, kUp}},
           {{4900000, -1260000, 0}, {-kSide, 0, kUp}}}}},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(IntoTheWaves(row.level, nullptr));
        cPlayer* player = Player().GetPlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->CameraSwitch(), 0);
        for (const sStep& step : row.steps) {
            Player().SetPosition(step.at);
            // The camera eases over to the side a frame at a time.
            sRunner->RunFrames(60);
            const sFixedVector at = Player().GetPosition();
            const cBaseCam* camera = player->CamManager().GetCamera();
            ASSERT_NE(camera, nullptr);
            EXPECT_EQ(camera->GetType(), CAM_TYPE_STATIC);
            const sFixedVector offset = Range()->walkthroughCamera.cameraOffset;
            EXPECT_EQ(offset.x, step.offset.x);
            EXPECT_EQ(offset.y, step.offset.y);
            EXPECT_NEAR(camera->GetPosition().x, at.x + step.offset.x, kFixedOne / 4);
            EXPECT_NEAR(camera->GetPosition().y, at.y + step.offset.y, kFixedOne / 4);
            EXPECT_NEAR(camera->GetPosition().z, at.z + step.offset.z, kFixedOne / 4);
        }
        Range()->walkthroughCamera.Stop();
        sRunner->RunFrames(3);
        EXPECT_EQ(player->CameraSwitch(), 1);
        ASSERT_NE(player->CamManager().GetCamera(), nullptr);
        EXPECT_NE(player->CamManager().GetCamera()->GetType(), CAM_TYPE_STATIC);
        ASSERT_TRUE(QuitAndAwaitTheReport().has_value());
    }
}

// --- the level select and the front end --------------------------------------------------

TEST_F(ShootingRangeGameTest, TheLevelSelectShowsLockedAndOpenLevelsAndPagesTheCamera) {
    sAutoChoose = false;
    SetStoryDone(948, false);
    cProgressRecord::SetShootingRangeScore(0, 0);
    // Started at the range, level 3 waits for its story mission.
    ASSERT_TRUE(Launch(kNearEntrance, kWaitForTitle));
    ASSERT_TRUE(AwaitTheLevelSelect(200));
    cLevelSelect& select = Range()->frontEnd.levelSelect;
    EXPECT_EQ(select.cameraSide, 1);
    const auto page = [&select](int32_t line) { return select.menu.CurrentPage()[static_cast<size_t>(line)]; };
    // Level 0, never scored: its best-score line still shows, with 0.
    ASSERT_EQ(select.level, 0);
    ASSERT_GE(select.menu.CurrentCount(), 4);
    EXPECT_EQ(page(0).textId, Text(1));
    bool bestShown = false;
    for (int32_t line = 0; line < select.menu.CurrentCount(); ++line) {
        if (page(line).textId == Text(40)) bestShown = page(line).value == 0;
    }
    EXPECT_TRUE(bestShown);
    struct sFlip {
        bool right;
        int32_t level, side;
    };
    // 0 -> 1 -> 2 keep the arena; 3 turns to the boards; 4 -> 0 back.
    const sFlip flips[] = {{true, 1, 1}, {true, 2, 1}, {true, 3, 0}};
    for (const sFlip& flip : flips) {
        if (flip.right) select.Callback_OnMenuRight();
        EXPECT_EQ(select.level, flip.level);
        EXPECT_EQ(select.cameraSide, flip.side);
        ASSERT_TRUE(AwaitTheLevelSelect(120));
    }
    EXPECT_EQ(select.levelStates[3], cLevelSelect::kLocked);
    EXPECT_EQ(page(1).textId, Text(25));
    EXPECT_EQ(select.menu.CurrentCount(), 2) << "a locked level shows no scores";
    const uint32_t sounds = SoundEffectCount();
    select.Callback_OnSelect();
    EXPECT_EQ(SoundsSince(sounds, 461), 1);
    EXPECT_TRUE(Listening()) << "the select stays open";
    select.Callback_OnMenuRight();
    ASSERT_TRUE(AwaitTheLevelSelect(120));
    // 4 -> 0: the camera travels back to the arena over 60 frames.
    const cPlayer* player = Player().GetPlayer();
    ASSERT_NE(player, nullptr);
    const auto cameraY = [player] {
        const cBaseCam* camera = player->CamManager().GetCamera();
        return camera == nullptr ? 0 : camera->GetPosition().y;
    };
    EXPECT_EQ(cameraY(), -1433600);
    select.Callback_OnMenuRight();
    EXPECT_EQ(select.level, 0);
    EXPECT_EQ(select.cameraSide, 1);
    sRunner->RunFrames(30);
    EXPECT_GT(cameraY(), -1433600);
    EXPECT_LT(cameraY(), -1228800);
    sRunner->RunFrames(35);
    EXPECT_EQ(cameraY(), -1228800);
    ASSERT_TRUE(AwaitTheLevelSelect(120));
    // Key 0 of the keyboard cancels once; the second press finds nothing.
    // (Moved on at once, the press is the next frame's; the runner's frame
    // moves the keys on again after its game steps.)
    const auto press = [](int32_t type) {
        const sKeyEvent key{0, 0};
        InputState::OnEvent(type, &key);
        InputState::Advance();
    };
    press(kInputKeyDown);
    sRunner->RunFrames(1);
    press(kInputKeyUp);
    EXPECT_EQ(FrameTimersOf(select), 0u);
    EXPECT_TRUE(Range()->frontEnd.cancelled);
    const uint32_t cancelSounds = SoundEffectCount();
    press(kInputKeyDown);
    sRunner->RunFrames(1);
    press(kInputKeyUp);
    InputState::Advance();
    EXPECT_EQ(SoundsSince(cancelSounds, 326), 0);
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 200);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 5, 0}));
    ExpectGivenBack();

    // Started away from the range, every level is open.
    ASSERT_TRUE(Launch(kAway, kSkipperStart));
    Player().SetPosition(shootingrange::kSkipMarker);
    ASSERT_TRUE(AwaitTheLevelSelect(200));
    cLevelSelect& open = Range()->frontEnd.levelSelect;
    for (int32_t level = 0; level < shootingrange::kLevels; ++level) {
        SCOPED_TRACE(level);
        EXPECT_NE(open.levelStates[static_cast<size_t>(level)], cLevelSelect::kLocked);
        const uint32_t state = open.menu.CurrentPage()[1].textId;
        EXPECT_TRUE(state == Text(24) || state == Text(26));
        open.Callback_OnMenuRight();
        ASSERT_TRUE(AwaitTheLevelSelect(120));
    }
    open.level = 3;
    open.Callback_OnSelect();
    EXPECT_EQ(FrameTimersOf(open), 0u) << "chosen";
}

TEST_F(ShootingRangeGameTest, TheFrontEndShowsADemonstrationOnceAVisitAndKeepsTheCoverForTheBoards) {
    sAutoChoose = false;
    ASSERT_TRUE(Launch(kNearEntrance, kWaitForTitle));
    cFrontEnd& front = Range()->frontEnd;
    const auto choose = [&front](int32_t level) {
        front.levelSelect.level = level;
        front.levelSelect.Callback_OnSelect();
    };
    // Level 1 the first time: its demonstration runs 420 frames.
    ASSERT_TRUE(AwaitTheLevelSelect(200));
    choose(1);
    EXPECT_FALSE(Await(kLevelStart, 15 + 400));
    EXPECT_TRUE(Await(kLevelStart, 60));
    ASSERT_TRUE(front.coverProps[0].IsValid());
    const sFixedVector cover = front.coverProps[0].GetPosition();
    EXPECT_EQ(cover.x, 4878663);
    EXPECT_EQ(cover.y, -1318707);
    ASSERT_TRUE(Await(kDoWave, 300));
    Range()->Callback_OutOfAmmo();
    ASSERT_TRUE(Await(kFrontEnd, 700));
    // Level 1 again: straight to the round.
    ASSERT_TRUE(AwaitTheLevelSelect(200));
    choose(1);
    EXPECT_TRUE(Await(kLevelStart, 40));
    ASSERT_TRUE(Await(kDoWave, 300));
    Range()->Callback_OutOfAmmo();
    ASSERT_TRUE(Await(kFrontEnd, 700));
    // Level 3 after level 1: its demonstration ends on the select button,
    // and level 1's cover stands through the board round.
    ASSERT_TRUE(AwaitTheLevelSelect(200));
    choose(3);
    sRunner->RunFrames(5);
    EXPECT_TRUE(front.demoBoards[0].active);
    EXPECT_NE(front.demonstrationSprite.Get(), nullptr);
    PadInput().InjectButtons(0, 1);
    int32_t frames = 0;
    for (; frames < 10 && front.demonstrationSprite.Get() != nullptr; ++frames) sRunner->RunFrames(1);
    // The pad's word reaches the scripts a frame or two after the press.
    EXPECT_LE(frames, 3) << "the skip ends it at once, not after 420 frames";
    EXPECT_TRUE(Await(kLevelStart, 40));
    ASSERT_TRUE(front.coverProps[0].IsValid());
    EXPECT_EQ(front.coverProps[0].GetPosition().x, 4878663);
    EXPECT_FALSE(front.coverProps[6].IsValid());
    ASSERT_TRUE(Await(kDoWave, 300));
    Range()->Callback_OutOfAmmo();
    ASSERT_TRUE(Await(kFrontEnd, 900));
    // Cancelled: the player at the exit facing 0, and the module leaves.
    ASSERT_TRUE(AwaitTheLevelSelect(200));
    front.levelSelect.Callback_OnCancel();
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 200);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 5, 0}));
    ExpectGivenBack();
}

// --- the whole visit ----------------------------------------------------------------------

TEST_F(ShootingRangeGameTest, TheFifthMedalPassesOnceAfterItsResultsAndWithAllFiveOnlyAQuitLeaves) {
    // No test here wins the grenade level's medal: it is the one missing.
    constexpr int32_t kMissing = 3;
    const uint32_t missing = shootingrange::kFirstActivity + kMissing;
    ASSERT_EQ(GetActivityMedalLevel(missing), 0);
    for (int32_t level = 0; level < shootingrange::kLevels; ++level) {
        if (level != kMissing) cProgressRecord::RaiseActivityLevel(shootingrange::kFirstActivity + level, 1);
    }
    // A round that reaches the bronze score, ended early.
    const auto playTheRound = [](int32_t score) {
        ASSERT_TRUE(Await(kDoWave, 400));
        Range()->score = score;
        Range()->Callback_PunchKick();
    };
    ASSERT_TRUE(Launch(kNearEntrance, kWaitForTitle));
    EXPECT_FALSE(Range()->allMedalsAtStart);
    Range()->level = kMissing;
    const int32_t money = Player().GetMoney();
    const size_t ends = ScriptProbe().MissionEnds().size();
    playTheRound(5000);
    ASSERT_TRUE(Await("shootingrange::cShootingRange::State_RoundOver", 200));
    std::optional<sKitReport> report = AwaitEndReport(*sRunner, 600);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{true, 0, 0}));
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), ends + 1) << "one end";
    EXPECT_EQ(GetActivityMedalLevel(missing), 1);
    EXPECT_EQ(Player().GetMoney() - money, 100);
    EXPECT_EQ(cProgressRecord::GetShootingRangeScore(kMissing), 5000u);

    // With all five held every round's results lead back to the front end;
    // a new best then asks for the auto-save, 30 frames before the end.
    uint8_t* settings = SaveGameRecord().bytes + savegame::kSettings;
    const uint32_t word = ReadLittleEndian32(settings);
    WriteLittleEndian32(settings, word | savegame::kSettingAutoSaveOn);
    RestPlayerAt(*sRunner, kNearEntrance, 30, true);
    ASSERT_TRUE(Launch(kNearEntrance, kWaitForTitle));
    EXPECT_TRUE(Range()->allMedalsAtStart);
    Range()->level = kMissing;
    for (const int32_t score : {1000, 6000}) {
        SCOPED_TRACE(score);
        playTheRound(score);
        ASSERT_TRUE(Await(kFrontEnd, 900));
    }
    EXPECT_EQ(cProgressRecord::GetShootingRangeScore(kMissing), 6000u);
    EXPECT_TRUE(Range()->roundOver.changed);
    sAutoChoose = false;
    ASSERT_TRUE(AwaitTheLevelSelect(200));
    Range()->frontEnd.levelSelect.Callback_OnCancel();
    ASSERT_TRUE(Await("shootingrange::cShootingRange::State_Cancelled", 40));
    int32_t frames = 0;
    const size_t before = ScriptProbe().MissionEnds().size();
    for (; frames < 200 && ScriptProbe().MissionEnds().size() == before; ++frames) sRunner->RunFrames(1);
    WriteLittleEndian32(settings, word);
    ASSERT_GT(ScriptProbe().MissionEnds().size(), before);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 5, 0}));
    EXPECT_GE(frames, 30) << "the save's wait";
}

}  // namespace
