// The arcade wave game: its rules on their own (the spawn pick, the push
// apart, the tables), then runs in the game on the sample city through the
// director, each checked by the mission kit: the whole game of six levels
// with its enemies shot through the engine, the end rows, the enemies and
// their cash, the pickup spawners, the bombs and the earnings display.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/WorldReports.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/DynamicProp.h"
#include "missions/main/MissionDirector.h"
#include "missions/rampages/HoboTron.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionRequests.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hobotron::cHobo;
using hobotron::cHoboTron;

// --- the rules -----------------------------------------------------------------------------

TEST(HoboTronRules, TheNthNearestSpawnPoint) {
    using tDistances = std::array<int64_t, hobotron::kSpots>;
    struct sCase {
        const char* what;
        tDistances distances;
        int32_t n;
        int32_t point;
    };
    const tDistances spread{90, 80, 70, 60, 50, 40, 30, 20, 10, 5, 100, 110};
    const tDistances ties{100, 100, 100, 50, 100, 50, 100, 100, 100, 100, 100, 100};
    const tDistances two{10, 100, 100, 100, 100, 50, 100, 100, 100, 100, 100, 100};
    const sCase cases[] = {
        {"the nearest", spread, 1, 9},
        {"the third nearest", spread, 3, 7},
        {"the fifth nearest", spread, 5, 5},
        {"a tie goes to the lower number", ties, 1, 3},
        {"the next distance above a tie, not its twin", ties, 2, 0},
        {"three distinct distances, the third", two, 3, 1},
        {"fewer distinct distances than n: point 0", two, 4, 0},
        {"all alike, the second: point 0", tDistances{}, 2, 0},
    };
    for (const sCase& c : cases) EXPECT_EQ(hobotron::NthNearestPoint(c.distances, c.n), c.point) << c.what;
}

TEST(HoboTronRules, PushingApartTakesATenthRoundedDown) {
    struct sCase {
        sFixedVector i, j, push;
    };
    // 100 x 409 / 4096 is 9.985: down to 9, and -9.985 down to -10.
    const sCase cases[] = {
        {{0, 0, 0}, {4096, -4096, 0}, {409, -409, 0}},
        {{0, 0, 0}, {100, -100, 1}, {9, -10, 0}},
        {{500, 500, 500}, {500, 500, 500}, {0, 0, 0}},
    };
    for (const sCase& c : cases) {
        const sFixedVector push = hobotron::PushApart(c.i, c.j);
        EXPECT_EQ(push.x, c.push.x);
        EXPECT_EQ(push.y, c.push.y);
        EXPECT_EQ(push.z, c.push.z);
    }
}

TEST(HoboTronRules, TheWaveTableAndTheLevelsSpawners) {
    struct sWave {
        int32_t level, wave;
        std::vector<std::pair<int32_t, int32_t>> groups;
    };
    const sWave waves[] = {
        {1, 1, {{1, 0}}},
        {1, 5, {{12, 0}}},
        {2, 3, {{5, 1}, {5, 1}}},
        {3, 2, {{5, 0}, {5, 1}, {2, 4}}},
        {4, 3, {{3, 4}, {3, 0}, {3, 1}, {3, 5}}},
        {5, 2, {{2, 2}, {8, 0}}},
        {6, 4, {{2, 1}, {6, 5}, {4, 3}}},
        {6, 6, {}},
        {7, 1, {}},
        {0, 1, {}},
    };
    for (const sWave& w : waves) {
        const auto groups = hobotron::WaveGroups(w.level, w.wave);
        ASSERT_EQ(groups.size(), w.groups.size()) << w.level << "/" << w.wave;
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].count, w.groups[i].first) << w.level << "/" << w.wave;
            EXPECT_EQ(groups[i].kind, w.groups[i].second) << w.level << "/" << w.wave;
        }
    }
    for (int32_t level = 1; level <= hobotron::kLevels; ++level) {
        for (int32_t wave = 1; wave <= hobotron::kWaves; ++wave) {
            int32_t total = 0;
            for (const hobotron::sWaveGroup& group : hobotron::WaveGroups(level, wave)) total += group.count;
            EXPECT_GE(total, 1) << level << "/" << wave;
            EXPECT_LE(total, hobotron::kSlots) << level << "/" << wave;
        }
    }
    const std::vector<std::vector<int32_t>> spawners{{0}, {1}, {2}, {3, 5}, {4}, {}};
    for (int32_t level = 1; level <= hobotron::kLevels; ++level) {
        const auto types = hobotron::LevelSpawners(level);
        EXPECT_EQ(std::vector<int32_t>(types.begin(), types.end()), spawners[static_cast<size_t>(level - 1)]) << level;
    }
}

// --- in the game ---------------------------------------------------------------------------

constexpr uint32_t kSeed = 61;
// In the yard, a few units south of the activity's starter: outside its
// circle, so the world's refresh after the end does not start it again.
constexpr sFixedVector kStarter{-720 * kFixedOne, -131 * kFixedOne, 0};
// A weapon of the player's own for the game to take and give back (slot 1).
constexpr int32_t kOwnWeapon = 4;

cHoboTron* Running() { return static_cast<cHoboTron*>(hobotron::HoboTronModule().MainProcess()); }

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsUp(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

void Shoot(const Ped& ped) {
    sDamageInfo shot;
    shot.attacker = Player().GetEntity();
    shot.amount = 500;
    shot.damageKind = kDamageBullet;
    ped.GetEntity()->OnDamaged(shot);
}

// Every enemy out in the yard shot dead by the player.
bool ShootTheEnemies() {
    cHoboTron* run = Running();
    if (run == nullptr) return false;
    for (cHobo& hobo : run->hobos) {
        if (IsUp(hobo.enemy)) Shoot(hobo.enemy);
    }
    return true;
}

// The world's reports handed on, the explosions noted on the way.
class cExplosionWatch final : public iWorldReports {
public:
    explicit cExplosionWatch(iWorldReports& real) : mReal(real) {}
    void EntityKilled(cEntity* victim, cEntity* killer, int32_t weaponType) override {
        mReal.EntityKilled(victim, killer, weaponType);
    }
    void Explosion(const sExplosionReport& explosion) override {
        explosions.push_back(explosion.position);
        mReal.Explosion(explosion);
    }
    void VehicleTaken(const sVehicleTakenReport& report) override { mReal.VehicleTaken(report); }
    void ObjectThrown(const sObjectThrownReport& thrown) override { mReal.ObjectThrown(thrown); }
    void VehicleCreated(cEntity* vehicle) override { mReal.VehicleCreated(vehicle); }

    std::vector<sFixedVector> explosions;

private:
    iWorldReports& mReal;
};
cExplosionWatch* gExplosions = nullptr;
sFixedVector gBlast{};
// On the avenue south of the yard, out of it.
constexpr sFixedVector kOutside{-740 * kFixedOne, -205 * kFixedOne, 0};

bool ExplodedNear(const sFixedVector& point) {
    if (gExplosions == nullptr) return false;
    for (const sFixedVector& at : gExplosions->explosions) {
        const int64_t dx = at.x - point.x;
        const int64_t dy = at.y - point.y;
        if (dx * dx + dy * dy <= int64_t{8192} * 8192) return true;
    }
    return false;
}

// What the acts of a run saw, for the test to judge after it.
struct sSeen {
    std::vector<std::string> faults;
    std::vector<int32_t> medalAtLevel;
    int32_t lastLevel = 0;
    bool captured = false;
    int32_t value = 0;
    int32_t other = 0;
    int32_t ammo = -1;
    bool bonusFlag = true;
    int32_t barriers = -1;
    int32_t spawned = 0;
    int32_t levelEntries = 0;
    int32_t waveEntries = 0;
    int32_t carsInGame = 0;
};
sSeen gSeen;
// Which slots were still waiting on their enemy before one is made to vanish.
std::vector<bool> gPendingBefore;

void Fault(const std::string& what) { gSeen.faults.push_back(what); }

// The player's marksman for the whole game: every ten frames he shoots the
// enemies out, and at each new level notes the medal held, the level's
// banner and the bombs.
class cMarksman : public cScriptProcess<cMarksman, 4u> {
public:
    void Start() { WaitFrames(kEvery, MakeCallback(MVK_SCRIPT_FN(cMarksman::Shoot))); }
    void Shoot() {
        if (cHoboTron* run = Running(); run != nullptr && run->level != gSeen.lastLevel && run->level <= 6) {
            gSeen.lastLevel = run->level;
            gSeen.medalAtLevel.push_back(GetActivityMedalLevel(hobotron::kActivity));
            const hobotron::cMoneyCounter& money = run->moneyCounter;
            if (money.currentText != 1329 || money.currentArgument != run->level) {
                Fault("level " + std::to_string(run->level) + ": banner " + std::to_string(money.currentText) + " " +
                      std::to_string(money.currentArgument));
            }
            if (run->explosives.held != hobotron::kMaxBombs) Fault("bombs not topped up");
        }
        // An enemy just out stands at a spawn point the player's view
        // does not take in.
        if (cHoboTron* run = Running()) {
            for (const cHobo& hobo : run->hobos) {
                if (!IsUp(hobo.enemy)) continue;
                const sFixedVector& point = hobotron::kSpawnPoints[static_cast<size_t>(hobo.spawnPoint)];
                const sFixedVector at = hobo.enemy.GetPosition();
                const int64_t d = DistanceSquared(at, {point.x, point.y, at.z});
                const bool justOut = d <= int64_t{4096} * 4096 * 2;
                if (justOut && IsPointVisible(point, 20480, 0)) Fault("an enemy came out in view");
            }
        }
        ShootTheEnemies();
        WaitFrames(kEvery, MakeCallback(MVK_SCRIPT_FN(cMarksman::Shoot)));
    }

private:
    static constexpr int32_t kEvery = 10;
};
std::unique_ptr<cMarksman> gMarksman;

int32_t EnemiesUp() {
    int32_t count = 0;
    if (cHoboTron* run = Running()) {
        for (const cHobo& hobo : run->hobos) count += IsUp(hobo.enemy) ? 1 : 0;
    }
    return count;
}

// Props of the class, or vehicles of the model, standing within reach of
// the point (x and y, 4.12).
template <class tKind, class tTest>
int32_t EntitiesAt(const sFixedVector& point, int32_t reach, tTest&& test) {
    int32_t count = 0;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
        const auto* kind = dynamic_cast<const tKind*>(entity);
        if (kind == nullptr || !test(*kind)) continue;
        const sFixedVector at = entity->GetPosition();
        const int64_t dx = at.x - point.x;
        const int64_t dy = at.y - point.y;
        if (dx * dx + dy * dy <= int64_t{reach} * reach) ++count;
    }
    return count;
}

int32_t BarriersStanding() {
    int32_t count = 0;
    for (const sFixedVector& place : hobotron::kBarriers) {
        count += EntitiesAt<cDynamicProp>(place, 6144, [](const cDynamicProp& prop) {
            return prop.GetPropClass() == cHoboTron::kBarrierClass;
        });
    }
    return count;
}

int32_t ParkedCarsStanding() {
    int32_t count = 0;
    for (const hobotron::sParkedCar& car : hobotron::kParkedCars) {
        // A boat of the sample data's model 35 parked on land settles a few
        // units off its place.
        count += EntitiesAt<cVehicle>(car.position, 4 * 4096, [](const cVehicle& vehicle) {
            return vehicle.GetModelIndex(false) == hobotron::kParkedCarModel;
        });
    }
    return count;
}

void SetAutosave(bool on) {
    uint8_t* word = SaveGameRecord().bytes + savegame::kSettings;
    uint32_t settings = static_cast<uint32_t>(word[0]) | static_cast<uint32_t>(word[1]) << 8 |
                        static_cast<uint32_t>(word[2]) << 16 | static_cast<uint32_t>(word[3]) << 24;
    settings = on ? settings | savegame::kSettingAutoSaveOn : settings & ~savegame::kSettingAutoSaveOn;
    WriteLittleEndian32(word, settings);
}

// What the game asks of the mission flow, handed on; the autosave requests
// are counted on the way.
class cAutosaveCount final : public iMissionRequests {
public:
    explicit cAutosaveCount(iMissionRequests& answers) : mAnswers(answers) {}
    void ToggleEnvironmentOverlay(bool load) override { mAnswers.ToggleEnvironmentOverlay(load); }
    void RequestMission(uint32_t missionId) override { mAnswers.RequestMission(missionId); }
    bool IsMissionStandIn(uint32_t missionId) const override { return mAnswers.IsMissionStandIn(missionId); }
    void ReplaceRunningMission(uint32_t missionId) override { mAnswers.ReplaceRunningMission(missionId); }
    void SetMissionActive(bool active) override { mAnswers.SetMissionActive(active); }
    bool IsFirstMissionForced() const override { return mAnswers.IsFirstMissionForced(); }
    bool IsEndGameStarted() const override { return mAnswers.IsEndGameStarted(); }
    bool GetEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount) const override {
        return mAnswers.GetEntryCost(recordIndex, item, amount);
    }
    bool HasNoPendingPrerequisites(uint32_t missionId) const override {
        return mAnswers.HasNoPendingPrerequisites(missionId);
    }
    bool IsMission947Reached() const override { return mAnswers.IsMission947Reached(); }
    void SetMissionStatus(uint32_t missionId, uint32_t status) override {
        mAnswers.SetMissionStatus(missionId, status);
    }
    void SetAmbientMissionsStopped(bool stopped) override { mAnswers.SetAmbientMissionsStopped(stopped); }
    void CheckCompletionAwards() override { mAnswers.CheckCompletionAwards(); }
    void AutosaveAfterPass() override {
        ++requests;
        mAnswers.AutosaveAfterPass();
    }

    int32_t requests = 0;

private:
    iMissionRequests& mAnswers;
};

class HoboTronGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        RestPlayerAt(*sRunner, kStarter, 30, true);
        gSeen = {};
        sSteps.clear();
        SetAutosave(false);
        // A weapon and some armour for the game to take and give back.
        Player().RemoveAllWeapons();
        Player().GiveWeapon(kOwnWeapon, 40, false);
        Player().SetArmour(50);
    }

    // The steps to the first wave under way.
    static void ToTheFirstWave() {
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "hobotron::cHoboTron::State_DoWave", .limit = 900});
    }
    // The first wave's one enemy out in the yard.
    static void ToTheFirstEnemy() {
        ToTheFirstWave();
        AwaitEnemies(1);
    }
    // The enemies sent so far by the run, counted by their first states.
    static void AwaitEnemies(int32_t count) {
        sSteps.push_back({.kind = eKitStep::kAwaitState,
                          .state = "hobotron::cHobo::State_KillPlayer",
                          .value = count,
                          .limit = 600});
    }
    static void Act(bool (*act)()) { sSteps.push_back({.kind = eKitStep::kAct, .act = act}); }
    // The player stands the enemies' shots and blasts while the test looks
    // at them (the next test's start takes the proofs away).
    static void ProofThePlayer() {
        Act([] { return Player().SetProofs(true, false, true, true, false, false, true, false, false); });
    }
    static void Frames(int32_t frames) { sSteps.push_back({.kind = eKitStep::kFrames, .value = frames}); }
    static void AwaitWave(int32_t entries) {
        sSteps.push_back({.kind = eKitStep::kAwaitState,
                          .state = "hobotron::cHoboTron::State_DoWave",
                          .value = entries,
                          .limit = 900});
    }
    // Every enemy of the wave shot as it comes out, until the next wave.
    static void ShootTheWave(int32_t nextEntries) {
        for (int32_t i = 0; i < 16; ++i) {
            Frames(10);
            Act(ShootTheEnemies);
        }
        AwaitWave(nextEntries);
    }
    // The game ended by the player's quit on the HUD, as the tests that
    // look at a part of it end it.
    static void QuitOnTheHud() {
        Act([] {
            FireHudQuitCallback();
            return true;
        });
    }
    static std::vector<std::string> Run(const sKitReport& report, int32_t earnings = 0,
                                        bool (*whileSettling)() = nullptr) {
        sKitMission mission;
        mission.missionId = hobotron::kMissionId;
        mission.pass = sSteps;
        mission.passReport = report;
        mission.earnings = earnings;
        mission.whileSettling = whileSettling;
        return cMissionKit(*sRunner).RunPass(mission);
    }
    // What the end left of the player and the yard, once the game has
    // reported and before a respawn.
    static bool CaptureTheEnd() {
        if (gSeen.captured || MissionDirector().IsMissionRunning()) return true;
        gSeen.captured = true;
        gSeen.ammo = Player().HasWeapon(kOwnWeapon) ? 1 : 0;
        const auto* ped = static_cast<const cPed*>(Player().GetEntity());
        gSeen.bonusFlag = ped != nullptr && ped->HasBonusFlag();
        gSeen.barriers = BarriersStanding();
        return true;
    }
    static void ExpectNoFaults() {
        for (const std::string& fault : gSeen.faults) ADD_FAILURE() << fault;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> HoboTronGameTest::sRunner;
std::vector<sKitStep> HoboTronGameTest::sSteps;

// Six levels of five waves by the table, every enemy shot through the
// engine: a banner per level, the medals as levels 2 and 4 begin and after
// level 6, the final banner with the earnings, the pass; the player's
// weapons and armour back, the barriers gone and the parked cars left.
TEST_F(HoboTronGameTest, TheWholeGame) {
    ASSERT_EQ(GetActivityMedalLevel(hobotron::kActivity), 0) << "the game's medals are won once per program";
    cProgressRecord::SetSingleValue(hobotron::kBestEarningsEntry, 0);
    ToTheFirstWave();
    ProofThePlayer();
    Act([] {
        gMarksman = std::make_unique<cMarksman>();
        gMarksman->Start();
        return true;
    });
    sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "hobotron::cHoboTron::State_Passed", .limit = 9000});
    Act([] {
        gMarksman.reset();
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const hobotron::cMoneyCounter& money = run->moneyCounter;
        const bool banner = (money.currentText == 1338 && money.currentArgument == money.earnings) ||
                            (money.queuedText == 1338 && money.queuedArgument == money.earnings);
        if (!banner) Fault("no final banner with the earnings");
        gSeen.levelEntries = static_cast<int32_t>(StateEntries(*run, "hobotron::cHoboTron::State_DoLevel"));
        gSeen.waveEntries = static_cast<int32_t>(StateEntries(*run, "hobotron::cHoboTron::State_DoWave"));
        gSeen.medalAtLevel.push_back(GetActivityMedalLevel(hobotron::kActivity));
        // Every wave started its table's enemies, slot by slot.
        uint32_t spawned = 0;
        for (const cHobo& hobo : run->hobos) spawned += StateEntries(hobo, "hobotron::cHobo::State_KillPlayer");
        gSeen.spawned = static_cast<int32_t>(spawned);
        gSeen.carsInGame = ParkedCarsStanding();
        cPlayer* player = Player().GetPlayer();
        if (player->CameraSwitch() != 0) Fault("the camera switch left on during the game");
        if (player->Spawner().pedDensityPercent != 0 || player->Spawner().vehicleDensityPercent != 0) {
            Fault("the streets not emptied during the game");
        }
        return Player().SetProofs(false, false, false, false, false, false, false, false, false);
    });
    const std::vector<std::string> failures = Run({true, 0, 0});
    gMarksman.reset();
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ExpectNoFaults();
    int32_t enemies = 0;
    for (int32_t level = 1; level <= hobotron::kLevels; ++level) {
        for (int32_t wave = 1; wave <= hobotron::kWaves; ++wave) {
            for (const hobotron::sWaveGroup& group : hobotron::WaveGroups(level, wave)) enemies += group.count;
        }
    }
    EXPECT_GE(gSeen.spawned, enemies) << "enemies sent";
    EXPECT_EQ(gSeen.levelEntries, hobotron::kLevels + 1);
    EXPECT_EQ(gSeen.waveEntries, hobotron::kLevels * (hobotron::kWaves + 1));
    EXPECT_EQ(gSeen.medalAtLevel, (std::vector<int32_t>{0, 1, 1, 2, 2, 2, 3}));
    EXPECT_TRUE(Player().HasWeapon(kOwnWeapon)) << "the player's weapon given back";
    EXPECT_EQ(Player().GetArmour(), 50);
    EXPECT_EQ(Player().GetWeaponAmmo(hobotron::kBombSlot), 0) << "the bombs taken away";
    EXPECT_EQ(Player().GetPlayer()->CameraSwitch(), 1) << "the camera given back";
    EXPECT_EQ(Player().GetPlayer()->Spawner().pedDensityPercent, 100) << "the streets' people back";
    EXPECT_EQ(Player().GetPlayer()->Spawner().vehicleDensityPercent, 100) << "the streets' traffic back";
    EXPECT_EQ(BarriersStanding(), 0);
    // The clean-up hands the parked cars to the world, whose traffic may
    // take them back as it fills up again.
    EXPECT_EQ(gSeen.carsInGame, 3) << "the parked cars during the game";
    EXPECT_GE(ParkedCarsStanding(), 1) << "the parked cars left";
}

// The early ends: death at once with the weapons and the bonus flag given
// back and the yard left standing; the quit and the yard's edge after the
// fade's clean-up; each asks for the autosave first only when the setting
// is on and the record flag was won.
TEST_F(HoboTronGameTest, TheEndRows) {
    struct sRow {
        const char* what;
        sKitStep end;
        sKitReport report;
        bool autosaveOn;
        int32_t storedBest;
        int32_t autosaves;
        int32_t barriers;
    };
    const sKitStep quit{.kind = eKitStep::kAct, .act = [] {
                            FireHudQuitCallback();
                            return true;
                        }};
    const sKitStep kill{.kind = eKitStep::kKill};
    const sKitStep leave{.kind = eKitStep::kTeleport, .point = {-720 * kFixedOne, -200 * kFixedOne, 0}};
    const sRow rows[] = {
        {"death", kill, {false, 0, 0}, false, 100, 0, 4},
        {"quit", quit, {false, 1, 0}, false, 100, 0, 0},
        {"leaving the yard", leave, {false, 3, 1339}, false, 100, 0, 0},
        {"quit with the record flag and the setting on", quit, {false, 1, 0}, true, 0, 1, 0},
        {"death with the record flag and the setting on", kill, {false, 0, 0}, true, 0, 1, 4},
        {"leaving with the setting on but nothing won", leave, {false, 3, 1339}, true, 100, 0, 0},
    };
    iMissionRequests* answers = cSeam<iMissionRequests>::Find();
    ASSERT_NE(answers, nullptr);
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        SetAutosave(row.autosaveOn);
        cProgressRecord::SetSingleValue(hobotron::kBestEarningsEntry, static_cast<uint16_t>(row.storedBest));
        cAutosaveCount count(*answers);
        const cSeamRegistration<iMissionRequests> counting(count);
        ToTheFirstWave();
        Frames(20);
        Act([] {
            cHoboTron* run = Running();
            if (run == nullptr || Player().HasWeapon(kOwnWeapon)) return false;
            // The HUD offers the quit while the game runs.
            if (!MissionDirector().QuitButton() || !HasHudQuitCallback()) Fault("no quit offered");
            gSeen.value = BarriersStanding();
            return true;
        });
        sSteps.push_back(row.end);
        const std::vector<std::string> failures = Run(row.report, 0, CaptureTheEnd);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        // An end that left the world settled at once is judged now.
        CaptureTheEnd();
        EXPECT_EQ(gSeen.value, 4) << "the barriers stood during the game";
        EXPECT_EQ(count.requests, row.autosaves);
        EXPECT_TRUE(gSeen.captured);
        EXPECT_EQ(gSeen.ammo, 1) << "the player's weapon given back";
        EXPECT_FALSE(gSeen.bonusFlag);
        EXPECT_EQ(gSeen.barriers, row.barriers);
        EXPECT_FALSE(MissionDirector().QuitButton());
        ExpectNoFaults();
        gSeen.faults.clear();
    }
    SetAutosave(false);
}

// The enemies of a wave by kind: health, gait, weapon and cash; cash is
// dropped inside the yard and paid only when collected, and vanishes after
// 120 frames; one that leaves the yard drops none but ends its slot, as
// does one that vanishes without dying.
TEST_F(HoboTronGameTest, EnemiesAndTheirCash) {
    cProgressRecord::SetSingleValue(hobotron::kBestEarningsEntry, 0);
    ToTheFirstEnemy();
    ProofThePlayer();
    // Level 4's third wave holds kinds 0, 1, 4 and 5.
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        run->level = 4;
        run->wave = 2;
        return ShootTheEnemies();
    });
    AwaitEnemies(13);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr || run->wave != 3) return false;
        for (const cHobo& hobo : run->hobos) {
            if (!IsUp(hobo.enemy)) {
                Fault("slot not up");
                continue;
            }
            const hobotron::sEnemyKind& kind = hobotron::EnemyKind(hobo.kind);
            const auto* ped = static_cast<const cPed*>(hobo.enemy.GetEntity());
            if (hobo.enemy.GetHealth() != kind.health) Fault("health of kind " + std::to_string(hobo.kind));
            const uint8_t gait = kind.run ? cPed::kGaitOverrideRun : cPed::kGaitOverrideWalk;
            if (ped->GetGaitOverride() != gait) Fault("gait of kind " + std::to_string(hobo.kind));
            if ((kind.weapon != 0) != hobo.enemy.HasWeapon(3)) Fault("weapon of kind " + std::to_string(hobo.kind));
            if (hobo.cashValue != kind.cash) Fault("cash of kind " + std::to_string(hobo.kind));
            if (!hobo.yard.ContainsEntity(hobo.enemy.GetEntity(), 4096)) Fault("spawned outside the yard");
        }
        // Slot 0 shot where it stands; slot 1 carried out of the yard.
        gSeen.value = Player().GetMoney();
        Shoot(run->hobos[0].enemy);
        run->hobos[1].enemy.SetPosition({-720 * kFixedOne, -250 * kFixedOne, 0}, 0);
        return true;
    });
    Frames(3);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        if (!run->hobos[0].cashDrop.pickup.IsValid()) Fault("no cash where slot 0 died");
        if (run->hobos[1].cashDrop.pickup.IsValid()) Fault("cash from the enemy out of the yard");
        if (run->hobos[1].enemy.IsValid() || run->hobos[0].enemy.IsValid()) Fault("slots still hold their enemies");
        if (run->alive != 10) Fault("alive " + std::to_string(run->alive) + " after two ends");
        if (Player().GetMoney() != gSeen.value) Fault("paid before the collection");
        return true;
    });
    sSteps.push_back({.kind = eKitStep::kTeleport, .pointOf = [] {
                          cHoboTron* run = Running();
                          return run != nullptr ? run->hobos[0].cashDrop.position : sFixedVector{};
                      }});
    Frames(2);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        if (Player().GetMoney() != gSeen.value + hobotron::EnemyKind(run->hobos[0].kind).cash) Fault("cash not paid");
        // The next drop is left lying: it goes after 120 frames, unpaid.
        gSeen.value = Player().GetMoney();
        Shoot(run->hobos[2].enemy);
        return true;
    });
    Frames(60);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        if (!run->hobos[2].cashDrop.pickup.IsValid()) Fault("the drop went too soon");
        return true;
    });
    Frames(65);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        if (run->hobos[2].cashDrop.pickup.IsValid()) Fault("the drop outlived its 120 frames");
        if (Player().GetMoney() != gSeen.value) Fault("an expired drop paid");
        // Slot 3's enemy gone from its handle without a death: the slot
        // still ends and the wave counts it.
        gSeen.other = run->alive;
        gPendingBefore.clear();
        for (const cHobo& hobo : run->hobos) gPendingBefore.push_back(hobo.pending);
        run->hobos[3].enemy.Reset();
        return true;
    });
    // A slot sent aside checks again once back on the player.
    Frames(cHobo::kSideStepFrames + cHobo::kCheckFrames + 2);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        // Others may end meanwhile (shot, or out of the yard): each ended
        // slot takes one off the count, slot 3's among them.
        int32_t ended = 0;
        for (size_t i = 0; i < run->hobos.size() && i < gPendingBefore.size(); ++i) {
            if (gPendingBefore[i] && !run->hobos[i].pending) ++ended;
        }
        if (run->hobos[3].pending || run->alive != gSeen.other - ended) Fault("the vanished enemy's slot never reported");
        return true;
    });
    QuitOnTheHud();
    const std::vector<std::string> failures = Run({false, 1, 0}, hobotron::EnemyKind(4).cash);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ExpectNoFaults();
}

// Kinds 2 and 3 explode where they die; the neighbours the blast kills
// report in turn, and the wave ends once the last of them has.
TEST_F(HoboTronGameTest, AnExplodingEnemyTakesItsNeighboursAndTheWaveCountsEach) {
    cExplosionWatch watch(WorldReports());
    const cSeamRegistration<iWorldReports> watching(watch);
    gExplosions = &watch;
    ToTheFirstEnemy();
    ProofThePlayer();
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        // Level 6's second wave: eight of kind 1 and two of kind 3.
        run->level = 6;
        run->wave = 1;
        return ShootTheEnemies();
    });
    AwaitEnemies(11);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr || run->wave != 2 || EnemiesUp() != 10) return false;
        // The others gather round the first exploding one, then it dies.
        const cHobo& bomb = run->hobos[8];
        if (bomb.kind != 3 || !bomb.explodes) Fault("slot 8 is no exploding kind");
        const sFixedVector at = bomb.enemy.GetPosition();
        gBlast = at;
        for (size_t i = 0; i < run->hobos.size(); ++i) {
            if (i == 8 || i == 9) continue;
            run->hobos[i].enemy.SetPosition({at.x + static_cast<int32_t>(i % 3) * 2048, at.y + 2048, at.z}, 0);
        }
        gSeen.value = run->alive;
        Shoot(bomb.enemy);
        // The other exploding one carried out of the yard, where it ends.
        run->hobos[9].enemy.SetPosition(kOutside, 0);
        return true;
    });
    Frames(10);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        // Every one the blast took is gone from its slot and counted.
        gSeen.other = run->wave;
        if (run->wave == 2 && run->alive != EnemiesUp()) {
            Fault("alive " + std::to_string(run->alive) + " with " + std::to_string(EnemiesUp()) + " up");
        }
        if (EnemiesUp() >= 8) Fault("the blast killed nobody");
        if (!ExplodedNear(gBlast)) Fault("no explosion where slot 8 died");
        if (!ExplodedNear(kOutside)) Fault("no explosion where slot 9 left the yard");
        if (run->hobos[9].cashDrop.pickup.IsValid()) Fault("cash outside the yard");
        return ShootTheEnemies();
    });
    AwaitWave(3);
    QuitOnTheHud();
    const std::vector<std::string> failures = Run({false, 1, 0});
    gExplosions = nullptr;
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ExpectNoFaults();
}

// Enemies closer than their separation are pushed apart within two frames;
// five still checks in a row send one 20 units aside for 30 frames; more
// than five in view bring the crowd help once.
TEST_F(HoboTronGameTest, PushedApartFreedWhenStuckAndTheCrowdHelpOnce) {
    ToTheFirstEnemy();
    ProofThePlayer();
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        run->level = 1;
        run->wave = 4;
        return ShootTheEnemies();
    });
    AwaitEnemies(13);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr || EnemiesUp() != 12) return false;
        // Two side by side a unit and a half apart, inside the 2.0 units
        // kind 0 keeps (clear of their bodies' own collision).
        const sFixedVector at = run->hobos[0].enemy.GetPosition();
        run->hobos[1].enemy.SetPosition({at.x + 6144, at.y, at.z}, 0);
        return true;
    });
    Frames(2);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const int64_t d = DistanceSquared(run->hobos[0].enemy.GetPosition(), run->hobos[1].enemy.GetPosition());
        if (d <= int64_t{6144} * 6144) Fault("not pushed apart");
        // Six in view round the player.
        const sFixedVector player = Player().GetPosition();
        for (size_t i = 2; i < 8; ++i) {
            const int32_t across = (static_cast<int32_t>(i) - 5) * 10240;
            run->hobos[i].enemy.SetPosition({player.x + across, player.y - 10 * 4096, player.z}, 0);
        }
        return true;
    });
    Frames(4);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        if (!run->crowdHelpShown || GetCurrentHelpText() != 1328) Fault("no crowd help");
        ClearHelp();
        return true;
    });
    // Slot 11 held where it stands for five checks.
    for (int32_t i = 0; i < 30; ++i) {
        Act([] {
            cHoboTron* run = Running();
            if (run == nullptr) return false;
            if (!IsUp(run->hobos[11].enemy)) return false;
            run->hobos[11].enemy.SetPosition(run->hobos[11].lastPosition, 0);
            return true;
        });
        Frames(1);
    }
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        if (StateEntries(run->hobos[11], "hobotron::cHobo::State_StopBeingStuck") == 0) Fault("never freed");
        if (run->crowdHelpShown && GetCurrentHelpText() == 1328) Fault("the crowd help came again");
        return true;
    });
    QuitOnTheHud();
    const std::vector<std::string> failures = Run({false, 1, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ExpectNoFaults();
}

// The pickup spawners: a weapon pickup only while its slot is empty, no
// pickup on a taken spot (a try then waits 150 frames).
TEST_F(HoboTronGameTest, PickupsOnFreeSpotsOnlyWhileTheWeaponIsMissing) {
    ToTheFirstWave();
    // Every spot taken: level 1's spawner finds none.
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        run->spotFree.fill(false);
        return true;
    });
    Frames(400);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const hobotron::cPlayerPickup& spawner = run->spawners[0];
        if (spawner.pickup.IsValid()) Fault("a pickup on a taken spot");
        // Drawn once a check passed, then every 150 frames: at most three
        // draws in 400 frames.
        const uint32_t draws = StateEntries(spawner, "hobotron::cPlayerPickup::State_CreatePickup");
        if (draws < 1 || draws > 3) Fault(std::to_string(draws) + " draws in 400 frames");
        run->spotFree.fill(true);
        return true;
    });
    Frames(400);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const hobotron::cPlayerPickup& spawner = run->spawners[0];
        if (!spawner.pickup.IsValid()) Fault("no pickup on a free spot");
        else if (run->spotFree[static_cast<size_t>(spawner.spot)]) Fault("its spot not marked taken");
        return true;
    });
    sSteps.push_back({.kind = eKitStep::kCollect});
    Frames(400);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const hobotron::cPlayerPickup& spawner = run->spawners[0];
        if (Player().GetWeaponAmmo(2) == 0) Fault("the pickup gave nothing in slot 2");
        if (spawner.pickup.IsValid()) Fault("a pickup while the player holds the weapon");
        if (!run->spotFree[static_cast<size_t>(spawner.spot)]) Fault("the collected spot still taken");
        return true;
    });
    QuitOnTheHud();
    const std::vector<std::string> failures = Run({false, 1, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ExpectNoFaults();
}

// The armour pickup comes once the player's armour is gone (at a 5 % chance
// a check) and once a game: collected, its spawner stops.
TEST_F(HoboTronGameTest, TheArmourPickupOncePerGame) {
    ToTheFirstEnemy();
    ProofThePlayer();
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        // Level 4 starts the armour's spawner.
        run->level = 3;
        run->wave = hobotron::kWaves;
        return ShootTheEnemies();
    });
    sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "hobotron::cHoboTron::State_DoLevel", .value = 2});
    Act([] { return Player().SetArmour(0); });
    for (int32_t i = 0; i < 60; ++i) {
        Frames(30);
        Act([] {
            cHoboTron* run = Running();
            // The level's first wave is left to its one enemy, whose shots
            // the player stands.
            if (run == nullptr || run->level != 4) return false;
            const hobotron::cPlayerPickup& armour = run->spawners[5];
            if (armour.pickup.IsValid()) {
                Player().SetPosition(armour.pickup.GetPosition(), 0);
            } else if (Player().GetArmour() > 0) {
                // Collected: gone again, for a second pickup that must not come.
                ++gSeen.value;
                Player().SetArmour(0);
            }
            return true;
        });
    }
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const hobotron::cPlayerPickup& armour = run->spawners[5];
        const uint32_t made = StateEntries(armour, "hobotron::cPlayerPickup::State_MonitorPickup");
        if (made != 1) Fault(std::to_string(made) + " armour pickups");
        if (gSeen.value != 1) Fault("the armour collected " + std::to_string(gSeen.value) + " times");
        if (FrameTimersOf(armour) != 0 || armour.pickup.IsValid()) Fault("the armour's spawner goes on");
        return true;
    });
    QuitOnTheHud();
    const std::vector<std::string> failures = Run({false, 1, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ExpectNoFaults();
}

// The bombs: three at the start; a throw drops one that beeps at 0, 10 and
// 20, sounds last at 30 and explodes at 40; a throw while one ticks or with
// none left only brings weapon 24 in line; a level adds one below three.
TEST_F(HoboTronGameTest, TheTimeBombs) {
    ToTheFirstEnemy();
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const hobotron::cExplosive& bombs = run->explosives;
        if (bombs.held != 3 || Player().GetWeaponAmmo(hobotron::kBombSlot) != 3) Fault("not three bombs at the start");
        if (!bombs.bombCounter.Exists() || bombs.bombCounter.GetValue() != 3) Fault("the counter shows no 3");
        WorldReports().ObjectThrown({0, 4096, 2});
        return true;
    });
    Frames(1);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const hobotron::cExplosive& bombs = run->explosives;
        if (!bombs.armed || !bombs.bomb.IsValid() || bombs.held != 2) Fault("no bomb dropped");
        if (bombs.bombCounter.GetValue() != 2) Fault("the counter shows not the bombs held");
        // A throw while it ticks drops nothing.
        WorldReports().ObjectThrown({0, 4096, 2});
        return true;
    });
    Frames(30);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const hobotron::cExplosive& bombs = run->explosives;
        if (bombs.held != 2 || Player().GetWeaponAmmo(hobotron::kBombSlot) != 2) Fault("a second bomb while ticking");
        if (StateEntries(bombs, "hobotron::cExplosive::State_WaitToExplode") != 4) Fault("not four ticks by 31");
        if (!bombs.bomb.IsValid()) Fault("exploded before 40 frames");
        return true;
    });
    Frames(12);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        hobotron::cExplosive& bombs = run->explosives;
        if (bombs.bomb.IsValid() || bombs.armed) Fault("no explosion at 40 frames");
        // None left: a throw puts the weapon's count back to 0.
        bombs.held = 0;
        WorldReports().ObjectThrown({0, 4096, 2});
        return true;
    });
    Frames(1);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        if (run->explosives.bomb.IsValid()) Fault("a bomb with none held");
        if (Player().GetWeaponAmmo(hobotron::kBombSlot) != 0) Fault("weapon 24 not brought to 0");
        // The next level adds one bomb.
        run->wave = hobotron::kWaves;
        return ShootTheEnemies();
    });
    AwaitEnemies(2);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        if (run->level != 2 || run->explosives.held != 1) Fault("the level added no bomb");
        if (Player().GetWeaponAmmo(hobotron::kBombSlot) != 1) Fault("weapon 24 not at 1");
        return true;
    });
    QuitOnTheHud();
    const std::vector<std::string> failures = Run({false, 1, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ExpectNoFaults();
}

// The earnings display: with a record of 100, reaching 101 shows the
// new-record banner once and later gains raise the record silently; two
// gains in one frame make one floating text; the 21st gain reuses slot 0;
// a third banner request replaces the queued one.
TEST_F(HoboTronGameTest, TheEarningsDisplay) {
    cProgressRecord::SetSingleValue(hobotron::kBestEarningsEntry, 100);
    ToTheFirstWave();
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr || run->moneyCounter.recordFlag) return false;
        // Past the level banner.
        return true;
    });
    Frames(200);
    Act([] {
        Player().AddMoney(60);
        Player().AddMoney(41);
        return true;
    });
    Frames(2);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const hobotron::cMoneyCounter& money = run->moneyCounter;
        if (money.earnings != 101 || money.record != 101) Fault("earnings or record not 101");
        if (cProgressRecord::GetSingleValue(hobotron::kBestEarningsEntry) != 101) Fault("record not stored");
        if (money.currentText != 1336 || !money.recordFlag) Fault("no new-record banner");
        if (money.ringCursor != 1 || money.floatValues[0] != 101) Fault("the two gains not one floating text");
        if (!money.floatTexts[0].IsAlive() || money.floatTexts[1].IsAlive()) Fault("floating texts");
        return true;
    });
    // Twenty more gains, one a frame: the 21st goes into slot 0.
    for (int32_t i = 0; i < 20; ++i) {
        Act([] {
            Player().AddMoney(1);
            return true;
        });
        Frames(1);
    }
    Frames(1);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        hobotron::cMoneyCounter& money = run->moneyCounter;
        if (money.ringCursor != 1 || money.floatValues[0] != 1) Fault("the 21st gain not in slot 0");
        for (size_t i = 0; i < money.floatTexts.size(); ++i) {
            if (!money.floatTexts[i].IsAlive()) Fault("floating text " + std::to_string(i) + " gone");
        }
        if (money.queuedText != 0 || money.currentText != 1336) Fault("a second new-record banner");
        if (money.record != 121) Fault("the record not raised");
        // Two more requests while one shows: the third replaces the second.
        money.QueueBanner(3, 1329, 7);
        money.QueueBanner(0, 1338, 9);
        if (money.currentText != 1336 || money.queuedText != 1338 || money.queuedArgument != 9) Fault("queue");
        return true;
    });
    QuitOnTheHud();
    const std::vector<std::string> failures = Run({false, 1, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ExpectNoFaults();
}

// A first game ever (no record): gains raise the record at once without
// its banner, and the record flag is set from the start.
TEST_F(HoboTronGameTest, AFirstGameEverShowsNoRecordBanner) {
    cProgressRecord::SetSingleValue(hobotron::kBestEarningsEntry, 0);
    ToTheFirstWave();
    Frames(200);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr || !run->moneyCounter.recordFlag) return false;
        Player().AddMoney(30);
        return true;
    });
    Frames(2);
    Act([] {
        cHoboTron* run = Running();
        if (run == nullptr) return false;
        const hobotron::cMoneyCounter& money = run->moneyCounter;
        if (money.record != 30 || cProgressRecord::GetSingleValue(hobotron::kBestEarningsEntry) != 30) {
            Fault("the record not raised at once");
        }
        if (money.currentText == 1336 || money.queuedText == 1336) Fault("a new-record banner");
        return true;
    });
    QuitOnTheHud();
    const std::vector<std::string> failures = Run({false, 1, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ExpectNoFaults();
}

}  // namespace
