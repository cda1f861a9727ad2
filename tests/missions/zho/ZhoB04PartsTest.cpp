// ZHO_B04's building supplies and ammunition on the sample city's
// construction site, driven by a stand-in of the main process that hands
// the manager its completion handle and records what the manager asks of
// the enemies: the stacks placed whole with the counter at 0 of 18, hits
// and blasts that set a stack burning, a burning stack burnt down to its
// wreck, the steps as the wrecks add up, the shutdown; the one ammunition
// pickup laid while the player has nothing to burn with; the enemy cars
// held by their limit and following their crews' deaths, the extra enemy
// from out of view; the two scenes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/WorldReports.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PlayerInput.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/zho/ZhoB04Enemies.h"
#include "missions/zho/ZhoB04Scenes.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "missions/zho/ZhoB04Supplies.h"
#include "script/runtime/WorldProbes.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhob04;

constexpr uint32_t kSeed = 19;
// The log writes a model by its index, so this number also stands as the text "cars 77" in the
// wreck table below; change both together.
constexpr int32_t kCarModel = 77;
// The crew test expects two crewmen made from this model, so any replacement must also seat two.
constexpr int32_t kTwoSeatModel = 1;
// Beside the site, clear of every stack and of the ammunition point.
constexpr sFixedVector kBesideSite{-4300000, -6600000, 0};

// Each call is kept as a short text in the order it came, so a test can compare a whole step with
// one vector. A missing, extra or swapped call then shows as a difference: the step {"extras",
// "limit"} does not match {"limit", "extras"}.
class cEnemiesLog final : public iSuppliesEnemies {
public:
    void StartCars(const ModelRequest& model) override { calls.push_back("cars " + std::to_string(model.GetIndex())); }
    void RaiseCarLimit() override { calls.emplace_back("limit"); }
    void StopCars() override { calls.emplace_back("no cars"); }
    void StartExtras() override { calls.emplace_back("extras"); }
    void StopExtras() override { calls.emplace_back("no extras"); }
    void Shutdown() override { calls.emplace_back("shutdown"); }
    std::vector<std::string> calls;
};

// The parts under test are plain members of one script process, because the callback they fire has
// to be bound to a process. The log is declared before the supplies, which keep a pointer to it;
// members are destroyed in reverse order, so the log outlives its user.
class cHost : public cScriptProcess<cHost, 10> {
public:
    // Counts instead of setting a flag, so a handle that fires twice gives 2 and fails the checks
    // for exactly 1.
    void Done() { ++done; }
    int32_t done = 0;
    cEnemiesLog enemies;
    cMissionBuildingSuppliesManager supplies;
    cMissionAmmoChecker ammo;
    cSiteEnemies site;
    cCutscene_ZHO_B04_Intro intro;
    cCutscene_ZHO_B04_Midtro midtro;
};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Compares what is on screen with the table's text unit by unit, both being 16-bit strings ended
// by a zero. With no objective up, or an id the loaded text lacks, the answer is false.
bool ObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    // The loop stops at the first difference or at the end of the shown text, so the units are
    // equal here just when both strings ended together. "AB" against "ABC" stops at zero against C
    // and gives false.
    return *shown == *text;
}

// Sums how often the process entered the states whose recorded name ends with the given text, or
// gives 0 if it has no record yet. Counts add up over the life of the process, so tests take a
// count first and compare later ones with it. A leading "::" pins the whole name: "::Attack" does
// not match a name ending in "StartAttack".
uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

class ZhoB04PartsTest : public ::testing::Test {
protected:
    // The game, the car model and the mission's texts are loaded once and shared by all the tests
    // here, so what a test changes in the world stays for the next unless SetUp or TearDown puts
    // it back.
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sCarModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sCarModel->Request(kCarModel));
        // Loading goes on over frames, so the game is run one frame at a time until the model is
        // there, for 120 frames at most; the assertion after the loop tells a timeout from
        // success.
        for (int32_t i = 0; i < 120 && !sCarModel->IsLoaded(); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(sCarModel->IsLoaded());
        ASSERT_TRUE(LoadMissionText("ZHO_B04"));
    }
    static void TearDownTestSuite() {
        // The request is dropped while the game it was made in still exists.
        sCarModel.reset();
        sRunner.reset();
    }
    // Every test gets a new host, so counters, stacks and logged calls start from nothing. The
    // supplies need both their enemies interface and their completion handle before a test starts
    // them.
    void SetUp() override {
        host = std::make_unique<cHost>();
        host->supplies.enemies = &host->enemies;
        host->supplies.completion = host->MakeCallback(MVK_SCRIPT_FN(cHost::Done));
        Player().SetPosition(kBesideSite, 1);
        // Without this an objective left by the test before could satisfy ObjectiveShown.
        ClearObjective();
        sRunner->RunFrames(2);
    }
    // Shuts down the three parts that may hold things in the world before the host that owns them
    // goes; the two frames after let the game run on without them. The shutdown test has already
    // called Shutdown on its supplies, so a second call has to be harmless.
    void TearDown() override {
        host->supplies.Shutdown();
        host->ammo.Shutdown();
        host->site.Shutdown();
        // Cars still valid after the site's shutdown are deleted by hand, or they would stand in
        // the way of the later tests that share this world.
        for (Vehicle& car : host->site.car.cars) {
            if (car.IsValid()) car.Delete(0);
        }
        host.reset();
        sRunner->RunFrames(2);
    }

    // Placing comes before starting, as a blast finds no stack to count on until the supplies are
    // placed.
    void StartSupplies() {
        host->supplies.PlaceSupplies();
        host->supplies.Start(*sCarModel);
    }
    // A hit that takes the stack to 90: one counted hit, healed next frame.
    void Hit(int32_t i) {
        host->supplies.stacks[i].SetHealth(cMissionBuildingSuppliesManager::kHitHealth);
        sRunner->RunFrames(1);
    }
    // Broadcasts the report to the script processes directly, with no real explosion, so a test
    // chooses the kind and place exactly and nothing else is hurt. The counters are updated within
    // the call; the fire itself waits for the next frame.
    void Blast(int32_t i, int32_t kind) {
        cScriptProcessBase::BroadcastExplosion(sExplosionReport{kStacks[i].position, kind});
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sCarModel;
    std::unique_ptr<cHost> host;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoB04PartsTest::sRunner;
std::unique_ptr<ModelRequest> ZhoB04PartsTest::sCarModel;

// Compares x and y alone, since the height a stack settles at depends on the ground under it.
TEST_F(ZhoB04PartsTest, StacksArePlacedWholeAtTheirRowsWithTheCounterAtNoneOfEighteen) {
    StartSupplies();
    sRunner->RunFrames(1);
    cMissionBuildingSuppliesManager& supplies = host->supplies;
    for (int32_t i = 0; i < kStackCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(supplies.stacks[i].IsValid());
        const sFixedVector at = supplies.stacks[i].GetPosition();
        EXPECT_EQ(at.x, kStacks[i].position.x);
        EXPECT_EQ(at.y, kStacks[i].position.y);
        EXPECT_EQ(supplies.stacks[i].GetHealth(), cMissionBuildingSuppliesManager::kFullHealth);
        EXPECT_EQ(supplies.present[i], 1);
        EXPECT_EQ(supplies.burning[i], 0);
    }
    ASSERT_TRUE(supplies.counter.Exists());
    EXPECT_EQ(supplies.destroyed, 0);
    EXPECT_EQ(supplies.total, kStackCount);
    EXPECT_EQ(supplies.counter.GetValue(), 0);
}

// Follows one stack from the first hit to its wreck frame by frame, so it also fixes the order
// within a frame: a hit is counted in the frame after the health changed, and a full counter
// lights the fire one frame later still.
TEST_F(ZhoB04PartsTest, TwentyCountedHitsSetAStackBurningAndItBurnsDownFromFullHealth) {
    StartSupplies();
    sRunner->RunFrames(1);
    cMissionBuildingSuppliesManager& supplies = host->supplies;
    for (int32_t hit = 0; hit < 19; ++hit) Hit(0);
    EXPECT_EQ(supplies.burnCounters[0], 19);
    EXPECT_EQ(supplies.stacks[0].GetHealth(), cMissionBuildingSuppliesManager::kFullHealth);
    Hit(0);
    EXPECT_EQ(supplies.burnCounters[0], 20);
    // The twentieth hit fills the counter, but the stack is not burning until the check of the
    // next frame finds it full.
    EXPECT_EQ(supplies.burning[0], 0);
    // The frame it catches fire it stands at full health and loses one.
    sRunner->RunFrames(1);
    EXPECT_EQ(supplies.burning[0], 1);
    EXPECT_TRUE(supplies.fires[0].IsValid());
    EXPECT_EQ(supplies.stacks[0].GetHealth(), cMissionBuildingSuppliesManager::kFullHealth - 1);
    // A hit on a burning stack no longer counts or heals it.
    sRunner->RunFrames(125);
    // A burning stack loses one point a frame. It stood one below full when it caught fire and is
    // at 1 after 125 more frames, which makes full health 127. One frame later it is still
    // present, and the frame after that it counts as a wreck.
    EXPECT_EQ(supplies.stacks[0].GetHealth(), 1);
    EXPECT_EQ(supplies.present[0], 1);
    sRunner->RunFrames(1);
    EXPECT_EQ(supplies.present[0], 1);
    sRunner->RunFrames(1);
    EXPECT_EQ(supplies.present[0], 0);
    EXPECT_FALSE(supplies.stacks[0].IsValid());
    EXPECT_FALSE(supplies.fires[0].IsValid());
    EXPECT_EQ(supplies.destroyed, 1);
    EXPECT_EQ(supplies.counter.GetValue(), 1);
    EXPECT_TRUE(ObjectiveShown(1342));
}

// Each case has a stack of its own, number 0 to 5 by its place in the table, so the counters
// cannot mix. A kind-2 blast adds 20, kinds 0 and 3 add 10 each, and a stack burns from 20 on.
TEST_F(ZhoB04PartsTest, BlastsWithinSixUnitsCountByTheirKindOnWholeStacksOnly) {
    struct sCase {
        const char* name;
        std::vector<int32_t> kinds;
        int32_t counter;
    };
    const std::array<sCase, 6> cases{{
        {"one kind-2 blast", {2}, 20},
        {"two kind-0 blasts", {0, 0}, 20},
        {"two kind-3 blasts", {3, 3}, 20},
        {"one kind-0 blast", {0}, 10},
        {"kind 1 does nothing", {1, 1}, 0},
        {"kind 4 does nothing", {4}, 0},
    }};
    StartSupplies();
    sRunner->RunFrames(1);
    cMissionBuildingSuppliesManager& supplies = host->supplies;
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(cases[c].name);
        const int32_t i = static_cast<int32_t>(c);
        for (const int32_t kind : cases[c].kinds) Blast(i, kind);
        EXPECT_EQ(supplies.burnCounters[i], cases[c].counter);
        sRunner->RunFrames(1);
        EXPECT_EQ(supplies.burning[i], cases[c].counter >= 20 ? 1 : 0);
    }
    // Just outside the circle, and at a stack already down to 90.
    const sFixedVector outside{kStacks[10].position.x + 24576 + 4096 + 1024, kStacks[10].position.y, 0};
    cScriptProcessBase::BroadcastExplosion(sExplosionReport{outside, 2});
    EXPECT_EQ(supplies.burnCounters[10], 0);
    // No frame runs between the health change and the blast, so the stack is still at 90 when the
    // report arrives. A frame in between would count the hit and heal the stack, and the blast
    // would then count too.
    supplies.stacks[11].SetHealth(cMissionBuildingSuppliesManager::kHitHealth);
    Blast(11, 2);
    EXPECT_EQ(supplies.burnCounters[11], 0);
}

TEST_F(ZhoB04PartsTest, BlastsDoNothingBeforeTheSuppliesArePlaced) {
    // Started without PlaceSupplies, so there is no stack at the blast's place to take it.
    host->supplies.Start(*sCarModel);
    Blast(0, 2);
    EXPECT_EQ(host->supplies.burnCounters[0], 0);
}

TEST_F(ZhoB04PartsTest, EachWreckTakesTheStepOfTheCountBeforeItAndTheLastCompletes) {
    StartSupplies();
    sRunner->RunFrames(1);
    cMissionBuildingSuppliesManager& supplies = host->supplies;
    // What the enemies are asked by the count before each wreck.
    const std::array<std::vector<std::string>, kStackCount> steps{{
        {}, {"cars 77"}, {}, {"extras", "limit"}, {}, {"limit"}, {}, {}, {"limit"}, {}, {}, {}, {}, {}, {},
        {"no cars"}, {"no extras"}, {},
    }};
    for (int32_t i = 0; i < kStackCount; ++i) {
        SCOPED_TRACE(i);
        host->enemies.calls.clear();
        // Zero health makes a wreck at the next check without the long burn, so one frame per
        // stack is enough.
        supplies.stacks[i].SetHealth(0);
        sRunner->RunFrames(1);
        EXPECT_EQ(supplies.present[i], 0);
        EXPECT_EQ(supplies.destroyed, i + 1);
        EXPECT_EQ(host->enemies.calls, steps[i]);
        // Checked after every wreck, so a completion that comes early fails as surely as one that
        // is missing or doubled.
        EXPECT_EQ(host->done, i == kStackCount - 1 ? 1 : 0);
        if (i == 0) {
            EXPECT_TRUE(ObjectiveShown(1342));
        }
        if (i == 1) {
            EXPECT_TRUE(ObjectiveShown(1340));
        }
        if (i == 13) {
            EXPECT_TRUE(ObjectiveShown(1339));
            // With fourteen wrecks the four stacks left, 14 to 17, are marked on the map, and the
            // wrecked ones are not.
            for (int32_t j = 0; j < kStackCount; ++j) EXPECT_EQ(supplies.blips[j].IsValid(), j > 13) << j;
        }
    }
    EXPECT_EQ(supplies.counter.GetValue(), kStackCount);
    // Checking ends with the last wreck.
    const uint32_t checks = Visits(supplies, "DoChecking");
    sRunner->RunFrames(3);
    EXPECT_EQ(Visits(supplies, "DoChecking"), checks);
}

TEST_F(ZhoB04PartsTest, ShutdownTakesTheCounterDownAndLetsTheStacksAndEnemiesGo) {
    StartSupplies();
    for (int32_t hit = 0; hit < 20; ++hit) Hit(4);
    // The twentieth hit leaves the counter full; this extra frame lights the fire whose removal is
    // checked below.
    sRunner->RunFrames(1);
    cMissionBuildingSuppliesManager& supplies = host->supplies;
    ASSERT_TRUE(supplies.fires[4].IsValid());
    supplies.Shutdown();
    EXPECT_FALSE(supplies.counter.Exists());
    EXPECT_EQ(supplies.active, 0);
    for (int32_t i = 0; i < kStackCount; ++i) {
        EXPECT_FALSE(supplies.stacks[i].IsValid()) << i;
        EXPECT_EQ(supplies.present[i], 0) << i;
    }
    EXPECT_FALSE(supplies.fires[4].IsValid());
    // No stack was wrecked here, so the shutdown is the one call the enemies may have had.
    EXPECT_EQ(host->enemies.calls, std::vector<std::string>{"shutdown"});
    Blast(0, 2);
    EXPECT_EQ(supplies.burnCounters[0], 0);
}

TEST_F(ZhoB04PartsTest, OnePickupIsLaidWhileThePlayerHasNothingToBurnWith) {
    Player().RemoveAllWeapons();
    cMissionAmmoChecker& ammo = host->ammo;
    // The pickup is looked for right after this line with no frame run, so the test relies on
    // SetState running the state's body at once.
    ammo.SetState(MVK_SCRIPT_FN(cMissionAmmoChecker::CheckAmmo));
    ASSERT_TRUE(ammo.pickup.IsValid());
    EXPECT_TRUE(ammo.blip.IsValid());
    EXPECT_TRUE(ObjectiveShown(cMissionAmmoChecker::kText));
    const sFixedVector at = ammo.pickup.GetPosition();
    EXPECT_EQ(at.x, kAmmoPoint.x);
    EXPECT_EQ(at.y, kAmmoPoint.y);
    // It waits for the collection: no second pickup and no more checks.
    const uint32_t checks = Visits(ammo, "CheckAmmo");
    // Three polls' worth of frames, so a check still running on its timer would show in the count.
    sRunner->RunFrames(45);
    EXPECT_EQ(Visits(ammo, "CheckAmmo"), checks);
    // Collected: the check runs again in the same frame.
    Player().SetPosition(kAmmoPoint, 1);
    // Stops in the very frame in which the check ran again, since the next lines look at what that
    // frame did: the blip gone, the weapon in hand and the pickup's handle given up. Sixty frames
    // bound the wait.
    for (int32_t i = 0; i < 60 && Visits(ammo, "CheckAmmo") == checks; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(Visits(ammo, "CheckAmmo"), checks + 1);
    EXPECT_FALSE(ammo.blip.IsValid());
    EXPECT_TRUE(PlayerCanBurn());
    EXPECT_FALSE(ammo.pickup.IsValid());
    // The collected pickup is let go of at the next poll.
    sRunner->RunFrames(cMissionAmmoChecker::kPollFrames + 1);
    EXPECT_FALSE(ammo.spent.IsValid());
}

TEST_F(ZhoB04PartsTest, APlayerWithFuelOrGrenadesIsLookedAtEveryFifteenFrames) {
    struct sCase {
        const char* name;
        int32_t weapon;
        int32_t ammo;
        bool burns;
    };
    const std::array<sCase, 4> cases{{
        {"weapon 16 loaded", 16, 50, true},
        {"weapon 21 loaded", 21, 3, true},
        {"weapon 16 empty", 16, 0, false},
        {"another weapon", 8, 50, false},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Player().RemoveAllWeapons();
        Player().GiveWeapon(c.weapon, c.ammo, false);
        // The weapon alone is not enough: weapon 16 with 50 rounds counts, and with 0 it does not.
        EXPECT_EQ(PlayerCanBurn(), c.burns);
    }
    Player().RemoveAllWeapons();
    Player().GiveWeapon(16, 50, false);
    cMissionAmmoChecker& ammo = host->ammo;
    ammo.SetState(MVK_SCRIPT_FN(cMissionAmmoChecker::CheckAmmo));
    EXPECT_FALSE(ammo.pickup.IsValid());
    // Out of fuel just after a look: the next look, 15 frames on, lays it.
    Player().RemoveAllWeapons();
    // The first look came with SetState, so after 14 frames there is still no pickup, and the
    // fifteenth brings the second look.
    sRunner->RunFrames(cMissionAmmoChecker::kPollFrames - 1);
    EXPECT_FALSE(ammo.pickup.IsValid());
    sRunner->RunFrames(1);
    EXPECT_TRUE(ammo.pickup.IsValid());
}

TEST_F(ZhoB04PartsTest, ACarWaitsWhileTheLimitEqualsItsIndexAndLooksAgainEveryThirtyFrames) {
    cMissionEnemyCar& car = host->site.car;
    host->site.StartCars(*sCarModel);
    // StartCars has already made the first car. It is deleted and index and limit are both put
    // back to 0, the one arrangement in which CreateEnemyCar has to wait.
    car.carLimit = 0;
    car.cars[0].Delete(0);
    // Started over with the limit held at its index.
    car.carIndex = 0;
    car.SetState(MVK_SCRIPT_FN(cMissionEnemyCar::CreateEnemyCar));
    EXPECT_FALSE(car.cars[0].IsValid());
    const uint32_t tries = Visits(car, "::CreateEnemyCar");
    sRunner->RunFrames(cMissionEnemyCar::kRetryFrames);
    EXPECT_EQ(Visits(car, "::CreateEnemyCar"), tries + 1);
    EXPECT_FALSE(car.cars[0].IsValid());
    host->site.RaiseCarLimit();
    // Asked before the frames run, as the car picks its side when it is made. If the test point is
    // in view it starts at x -5100093 heading 90, otherwise at -4164976 heading 270.
    const bool farSide = IsPointVisible(kCarTestPoint, cMissionEnemyCar::kTestRadius, 0);
    sRunner->RunFrames(cMissionEnemyCar::kRetryFrames);
    ASSERT_TRUE(car.cars[0].IsValid());
    EXPECT_EQ(car.route[0].x, farSide ? -5100093 : -4164976);
    EXPECT_EQ(car.heading, farSide ? 90 : 270);
    EXPECT_EQ(car.crewMade, kCrewCount);
    for (const cMissionEnemy& member : car.crew) {
        ASSERT_TRUE(member.IsUp());
        EXPECT_TRUE(member.actor.actor.ped.GetVehicle().IsValid());
        EXPECT_TRUE(member.actor.actor.ped.HasWeapon(kCrewWeapon));
    }
}

TEST_F(ZhoB04PartsTest, TheNextCarComesWhenTheWholeCrewIsDeadEvenInTheCar) {
    cMissionEnemyCar& car = host->site.car;
    host->site.StartCars(*sCarModel);
    ASSERT_TRUE(car.cars[0].IsValid());
    // Raised beforehand, so that the crew's deaths are all the second car waits for.
    host->site.RaiseCarLimit();
    for (int32_t k = 0; k < kCrewCount; ++k) {
        SCOPED_TRACE(k);
        // Checked before each kill, so the car index must still be 0 with all but one of the crew
        // dead.
        EXPECT_EQ(car.carIndex, 0);
        car.crew[k].actor.actor.ped.SetHealth(0);
        sRunner->RunFrames(2);
    }
    EXPECT_EQ(car.carIndex, 1);
    EXPECT_TRUE(car.cars[1].IsValid());
    EXPECT_EQ(car.deadCount, 0);
    // The crew slots are used again for the new car, so these are new men in the same members.
    for (const cMissionEnemy& member : car.crew) EXPECT_TRUE(member.IsUp());
    // No more cars: the crew of the next stays, no car follows it.
    host->site.StopCars();
    for (cMissionEnemy& member : car.crew) member.actor.actor.ped.SetHealth(0);
    sRunner->RunFrames(2);
    // The index still moves on when the second crew dies, but with the cars stopped its slot stays
    // empty.
    EXPECT_EQ(car.carIndex, 2);
    EXPECT_FALSE(car.cars[2].IsValid());
}

TEST_F(ZhoB04PartsTest, AnExtraEnemyComesFromTheNearestSpawnPointOutOfView) {
    cMissionExtraEnemies& extras = host->site.extras;
    host->site.StartExtras();
    const Ped& ped = extras.actor.actor.ped;
    // The distance keeps its starting value when all the spawn points are in view. Nothing is made
    // then, and the rest of the test would have no enemy to look at, so it is skipped.
    if (extras.nearest >= cMissionExtraEnemies::kNoneChosen) {
        EXPECT_FALSE(ped.IsValid());
        GTEST_SKIP() << "every spawn point was in view";
    }
    ASSERT_TRUE(ped.IsValid());
    EXPECT_FALSE(IsPointVisible(extras.chosen, cMissionExtraEnemies::kViewRadius, 0));
    const sFixedVector at = Player().GetPosition();
    // No frame has run since the choice, so the view and the player's place are those it was made
    // with. Points in view are passed over, as they may well be nearer than the chosen one.
    for (const sFixedVector& point : kExtraSpawns) {
        if (IsPointVisible(point, cMissionExtraEnemies::kViewRadius, 0)) continue;
        EXPECT_GE(Length(Sub(point, at)), extras.nearest);
    }
    EXPECT_TRUE(ped.HasWeapon(kExtraWeapon));
    // One at a time: the next comes 30 to 59 frames after this one dies.
    const uint32_t made = Visits(extras, "::CreateEnemy");
    sRunner->RunFrames(60);
    EXPECT_EQ(Visits(extras, "::CreateEnemy"), made);
    ped.SetHealth(0);
    sRunner->RunFrames(29);
    EXPECT_EQ(Visits(extras, "::CreateEnemy"), made);
    // 29 and 31 frames make 60, enough for the longest delay of 59. Exactly one more visit also
    // shows that the new enemy is not followed by another at once.
    sRunner->RunFrames(31);
    EXPECT_EQ(Visits(extras, "::CreateEnemy"), made + 1);
    host->site.StopExtras();
}

TEST_F(ZhoB04PartsTest, ACrewmanWhoCouldNotBeMadeDoesNotHoldBackTheNextCar) {
    // A two-seat car leaves two of the four seats' crewmen unmade.
    ModelRequest twoSeats;
    ASSERT_TRUE(twoSeats.Request(kTwoSeatModel));
    for (int32_t i = 0; i < 120 && !twoSeats.IsLoaded(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(twoSeats.IsLoaded());
    cMissionEnemyCar& car = host->site.car;
    host->site.StartCars(twoSeats);
    host->site.RaiseCarLimit();
    ASSERT_TRUE(car.cars[0].IsValid());
    // Two men for four places: the next car may wait for the deaths of those who were made, not
    // for a full four.
    EXPECT_EQ(car.crewMade, 2);
    for (cMissionEnemy& member : car.crew) {
        if (member.IsUp()) member.actor.actor.ped.SetHealth(0);
    }
    sRunner->RunFrames(2);
    EXPECT_EQ(car.carIndex, 1);
    EXPECT_TRUE(car.cars[1].IsValid());
}

constexpr int32_t kSceneLimit = 900;
constexpr uint16_t kTapButton = 1;

template <class S>
bool Playing(S& scene) {
    const sSequence* s = scene.slot >= 0 ? scene.Slot(scene.slot) : nullptr;
    return s != nullptr && s->playing != 0;
}

// Runs until the end handle fired (or the limit), tapping the skip when
// asked; then a second more, in which it may not fire again.
template <class S>
void RunScene(cHeadlessScriptRunner& runner, S& scene, bool tap, const int32_t& done) {
    for (int32_t f = 0; f < kSceneLimit && done == 0; ++f) {
        if (tap && f % 4 == 0 && Playing(scene)) PadInput().InjectButtons(0, kTapButton);
        runner.RunFrames(1);
    }
    runner.RunFrames(30);
}

TEST_F(ZhoB04PartsTest, TheIntroMovesThePlayerToTheDoorAndEndsOncePlayedOrTapped) {
    for (const bool tap : {false, true}) {
        SCOPED_TRACE(tap ? "tapped" : "played");
        // A new host for each pass, since a done count left at 1 would end RunScene's loop before
        // its first frame.
        host = std::make_unique<cHost>();
        host->intro.endHandle = host->MakeCallback(MVK_SCRIPT_FN(cHost::Done));
        host->intro.SetState(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Intro::Begin));
        EXPECT_TRUE(IsPlayerControlTaken());
        EXPECT_TRUE(Playing(host->intro)) << "unfaded, it plays at once";
        EXPECT_EQ(Player().GetHeading(), 0);
        const sFixedVector at = Player().GetPosition();
        // Within one unit of the start point; the player's height is set to 0 so that the ground
        // he stands on does not count.
        EXPECT_LT(Length(Sub({at.x, at.y, 0}, kIntroPlayerStart)), 4096);
        RunScene(*sRunner, host->intro, tap, host->done);
        EXPECT_EQ(host->done, 1);
        EXPECT_FALSE(IsPlayerControlTaken());
    }
}

TEST_F(ZhoB04PartsTest, TheIntroStartedFadedTurnsThePlayerRoundAndFadesInFirst) {
    FadeOutNow(GetPlayer(0), 0, false, true);
    sRunner->RunFrames(2);
    // Makes sure the screen really is dark before the scene begins, as the fade level decides
    // which way it opens: heading 180 and a fade-in first, against heading 0 and playing at once.
    ASSERT_LE(GetFadeLevel(GetPlayer(0)), kFadedLevel);
    host->intro.endHandle = host->MakeCallback(MVK_SCRIPT_FN(cHost::Done));
    host->intro.SetState(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Intro::Begin));
    EXPECT_FALSE(Playing(host->intro));
    EXPECT_EQ(Player().GetHeading(), 180);
    for (int32_t f = 0; f < 60 && !Playing(host->intro); ++f) sRunner->RunFrames(1);
    EXPECT_TRUE(Playing(host->intro));
    EXPECT_GT(GetFadeLevel(GetPlayer(0)), kFadedLevel);
    RunScene(*sRunner, host->intro, true, host->done);
    EXPECT_EQ(host->done, 1);
}

TEST_F(ZhoB04PartsTest, TheMidtroLeavesThePlayerWhereHeStoodAndEndsOnce) {
    const sFixedVector before = Player().GetPosition();
    host->midtro.endHandle = host->MakeCallback(MVK_SCRIPT_FN(cHost::Done));
    host->midtro.SetState(MVK_SCRIPT_FN(cCutscene_ZHO_B04_Midtro::Begin));
    EXPECT_TRUE(Playing(host->midtro));
    // Read straight after Begin, before any frame, so it shows that the scene's start does not
    // move him.
    const sFixedVector at = Player().GetPosition();
    EXPECT_EQ(at.x, before.x);
    EXPECT_EQ(at.y, before.y);
    RunScene(*sRunner, host->midtro, false, host->done);
    EXPECT_EQ(host->done, 1);
    EXPECT_FALSE(IsPlayerControlTaken());
}

TEST_F(ZhoB04PartsTest, ACrewmanOnHisRouteAttacksWhenHurtOrNearThePlayer) {
    enum class eCause : uint8_t { kNone, kHurt, kNear };
    const std::array<std::pair<const char*, eCause>, 3> cases{{
        {"left alone", eCause::kNone}, {"hurt", eCause::kHurt}, {"near the player", eCause::kNear}}};
    // On foot at the first crew point of set A, walking away from the
    // player beside the site.
    const sFixedVector start{-4750254, -6638387, 0};
    for (const auto& [name, cause] : cases) {
        SCOPED_TRACE(name);
        // Put back for every case, because the last one moves him. From here he is about 110 units
        // from the crewman, too far to start the attack himself.
        Player().SetPosition(kBesideSite, 1);
        auto member = std::make_unique<cMissionEnemy>();
        ASSERT_TRUE(member->actor.Create(kEnemyModel, start, 0, 0));
        ArmAttacker(member->actor, kCrewWeapon, cSuperAIPed::kDriveBy);
        member->route = {sFixedVector{-4752875, -6820085, 0}, sFixedVector{-4655144, -6909050, 0},
                         sFixedVector{-4655144, -6909050, 0}};
        member->SetState(MVK_SCRIPT_FN(cMissionEnemy::FollowRoute));
        sRunner->RunFrames(2);
        const Ped& ped = member->actor.actor.ped;
        if (cause == eCause::kHurt) {
            auto* body = dynamic_cast<cPed*>(ped.GetEntity());
            ASSERT_NE(body, nullptr);
            // The damage is reported to the ped directly with the player still far off, so the
            // hurt alone has to turn the crewman.
            body->OnDamaged({.amount = 5, .damageKind = kDamageFists});
        } else if (cause == eCause::kNear) {
            // Eight units from the crewman along his own y axis, taken from where he has walked to
            // and not from his start.
            Player().SetPosition(ped.GetOffsetPosition({0, 8 * 4096, 0}), 1);
        }
        sRunner->RunFrames(3);
        // The crewman's own process enters its attack once and does not enter it again in the
        // frames that follow; left alone, he stays on his route.
        EXPECT_EQ(Visits(*member, "::Attack"), cause == eCause::kNone ? 0u : 1u);
        // The actor is a process of its own with an Attack state of the same name. This shows that
        // the crewman's decision reached it, however many times it entered the state.
        EXPECT_EQ(Visits(member->actor, "::Attack") > 0, cause != eCause::kNone);
        member->Remove();
    }
}

}  // namespace
