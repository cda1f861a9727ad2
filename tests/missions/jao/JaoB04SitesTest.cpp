// JAO_B04's two target sites on the sample city, each driven by a stand-in
// of the mission's main process that sets the site's four reports and
// activates it: the train yard's entries and alert, the leader's run to
// the getaway car, its roads and bail-outs, the last stand and the escape;
// the fairground's walk, the shared sighting rule, the flight and the late
// members; the judgement of the leader's death, the clear check and the
// body search; the streamed pickups and the pickup generator.

#include "missions/jao/JaoB04Fairground.h"
#include "missions/jao/JaoB04Search.h"
#include "missions/jao/JaoB04Trainyard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Pickups.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/PdaApp.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace jaob04;

constexpr uint32_t kSeed = 276;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kSearchApp = 67;
constexpr int32_t kPistol = 5;

// Away from the yard's entries and its leader, inside its near radius.
constexpr sFixedVector kYardWatch = At(600.0, -1250.0);
// Well away from both sites.
constexpr sFixedVector kFarAway = At(300.0, -1300.0);
constexpr sFixedVector kFairWatch = At(-48.0, -1290.0);

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

int32_t Distance2D(const sFixedVector& a, const sFixedVector& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

void LandHit(const Entity& victim, const Entity& attacker) {
    sDamageInfo damage;
    damage.attacker = attacker.GetEntity();
    damage.damageKind = 1;
    damage.amount = 1;
    victim.GetEntity()->OnDamaged(damage);
}

bool ObjectiveShows(uint32_t id) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* wanted = ScriptTextById(id);
    if (shown == nullptr || wanted == nullptr) return false;
    for (; *shown != 0 && *shown == *wanted; ++shown, ++wanted) {
    }
    return *shown == *wanted;
}

std::vector<cBasePickup*> PickupsNear(const sFixedVector& at, int32_t range) {
    std::vector<cBasePickup*> found;
    cProcessListIterator pickups;
    for (cEntity* e = pickups.Begin(1u << cBasePickup::kPickupList); e != nullptr; e = pickups.Next()) {
        auto* pickup = static_cast<cBasePickup*>(e);
        // A collected or vanishing pickup is on its way out of the world.
        if (pickup->GetState() == cBasePickup::kCollected || pickup->GetState() == cBasePickup::kVanishing) continue;
        if (Distance2D(e->GetPosition(), at) <= range) found.push_back(pickup);
    }
    return found;
}

const char* StateOf(const cScriptProcessBase& process) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr ? record->state : "";
}

bool InState(const cScriptProcessBase& process, std::string_view state) {
    const std::string_view name = StateOf(process);
    return name.size() >= state.size() && name.substr(name.size() - state.size()) == state;
}

// The main process's part: the four reports of each site, counted.
class cHost : public cScriptProcess<cHost, 10> {
public:
    cHost() = default;

    void Near() { ++nears; }
    void Escaped() { ++escapes; }
    void WrongKill() { ++wrongKills; }
    void Success() { ++successes; }
    void Backup() { ++backups; }

    template <class Site>
    void Arm(Site& site) {
        site.nearReport = MakeCallback(MVK_SCRIPT_FN(cHost::Near));
        site.escapedReport = MakeCallback(MVK_SCRIPT_FN(cHost::Escaped));
        site.wrongKillReport = MakeCallback(MVK_SCRIPT_FN(cHost::WrongKill));
        site.successReport = MakeCallback(MVK_SCRIPT_FN(cHost::Success));
        site.targetAlive = 1;
        site.firstSearch = 1;
    }

    int32_t nears = 0;
    int32_t escapes = 0;
    int32_t wrongKills = 0;
    int32_t successes = 0;
    int32_t backups = 0;
    cTrainyard yard;
    cFairground fair;
    std::array<cPickup, 4> pickups;
};

class JaoB04SitesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        ASSERT_TRUE(LoadMissionText("JAO_B04"));
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        cPickup::sForceCleanup = 0;
        host = std::make_unique<cHost>();
        RestPlayerAt(*sRunner, kFarAway, 5, true);
        Player().RemoveAllWeapons();
        ClearAllObjectives();
    }
    void TearDown() override {
        if (host) {
            host->yard.leader.gang.Cleanup(true);
            host->yard.leader.guard.Cleanup(true);
            host->yard.leader.backup.Cleanup(true);
            if (host->yard.leader.guard.car.IsValid()) host->yard.leader.guard.car.Delete(0);
            if (host->yard.leader.leader.IsValid()) host->yard.leader.leader.Delete(0);
            host->fair.IsAreaClear();
            host->fair.leader.gang.Cleanup(true);
            host->fair.leader.spawner.Cleanup(true);
            for (int32_t i = 0; i < 2; ++i) host->fair.leader.bodyguards.Remove(i, true);
            if (host->fair.leader.leader.IsValid()) host->fair.leader.leader.Delete(0);
        }
        host.reset();
        for (Ped& ped : made) {
            if (ped.IsValid()) ped.Delete(0);
        }
        made.clear();
        Player().AbortTasks();
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kFarAway, 1, 0);
        HUDText::ResetAll();
        sRunner->RunFrames(2);
    }

    static void PutPlayer(const sFixedVector& at, int32_t frames = 2) {
        Player().AbortTasks();
        Player().SetPosition(at);
        sRunner->RunFrames(frames);
    }

    static void GiveSword(bool inHand) {
        Player().GiveWeapon(kSwordWeapon, 1, true);
        if (inHand) Player().SelectWeaponSlot(kSwordSlot);
    }

    Ped MakePed(const sFixedVector& at) {
        Ped ped;
        ped.Assign(creation::CreatePedDefault(kGangPed, 0));
        EXPECT_TRUE(ped.IsValid());
        ped.SetPosition(at, 1);
        made.push_back(ped);
        return ped;
    }

    void ActivateYard() {
        host->Arm(host->yard);
        PutPlayer(kYardWatch);
        host->yard.SetState(MVK_SCRIPT_FN(cTrainyard::State_Activate));
        sRunner->RunFrames(2);
        ASSERT_TRUE(host->yard.leader.leader.IsValid());
    }

    // The yard active and its leader run over his first two escape points
    // while the player stands at the west entry: his getaway car is out.
    void RunTheYardLeaderToHisCar() {
        ActivateYard();
        PutPlayer(kWestEntryCentre);
        for (int32_t step = 0; step < 2; ++step) {
            host->yard.leader.leader.SetPosition(cTrainBoss::EscapePoint(3, step));
            sRunner->RunFrames(3);
        }
    }

    void ActivateFair(int32_t targetsDone) {
        host->Arm(host->fair);
        host->fair.targetsDone = targetsDone;
        PutPlayer(kFairWatch);
        host->fair.SetState(MVK_SCRIPT_FN(cFairground::State_Activate));
        sRunner->RunFrames(2);
        ASSERT_TRUE(host->fair.leader.leader.IsValid());
    }

    // Runs frames until the test holds, at most the limit.
    template <class Test>
    static bool RunUntil(Test test, int32_t limit) {
        for (int32_t frame = 0; frame < limit; ++frame) {
            if (test()) return true;
            sRunner->RunFrames(1);
        }
        return test();
    }

    // Killed by the player: with the sword in his hand, or with a gun.
    static void KillAsPlayer(const Ped& victim, bool sword) {
        if (sword) {
            GiveSword(true);
        } else {
            Player().GiveWeapon(kPistol, -1, false);
            Player().SelectWeaponSlot(GetWeaponSlot(kPistol));
        }
        LandHit(victim, Player());
        victim.SetHealth(0);
        sRunner->RunFrames(3);
    }

    // The open body search ended with the result.
    static bool FinishSearch(int32_t result) {
        if (!RunUntil([] { return CurrentScreen().GetCurrentAppId() == kSearchApp; }, 120)) return false;
        auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
        if (app == nullptr || app->Task() == nullptr) return false;
        app->Finish(result);
        return true;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    std::unique_ptr<cHost> host;
    std::vector<Ped> made;
};

std::unique_ptr<cHeadlessScriptRunner> JaoB04SitesTest::sRunner;

// --- the train yard --------------------------------------------------------------

TEST_F(JaoB04SitesTest, TheYardReportsNearOnceThePlayerComesWithin100) {
    host->Arm(host->yard);
    host->yard.SetState(MVK_SCRIPT_FN(cTrainyard::State_Monitor));
    sRunner->RunFrames(5);
    EXPECT_EQ(host->nears, 0);
    PutPlayer(At(590.0, -1255.0), 5);
    EXPECT_EQ(host->nears, 1);
    sRunner->RunFrames(5);
    EXPECT_EQ(host->nears, 1) << "the trigger goes with its report";
}

TEST_F(JaoB04SitesTest, TheYardSpawnsItsLeaderGangAndParkedCars) {
    ActivateYard();
    const cTrainBoss& boss = host->yard.leader;
    EXPECT_EQ(boss.leader.GetPedType(), kLeaderPed);
    EXPECT_LT(Distance2D(boss.leader.GetPosition(), kTrainLeaderStart), kUnit);
    EXPECT_TRUE(boss.healthBar.IsValid());
    EXPECT_EQ(boss.route, 0);
    EXPECT_EQ(boss.alerted, 0);
    for (size_t i = 0; i < boss.gang.members.size(); ++i) {
        SCOPED_TRACE(i);
        const Ped& ped = boss.gang.members[i].ped;
        ASSERT_TRUE(ped.IsValid());
        EXPECT_EQ(ped.GetPedType(), kGangPed);
        EXPECT_EQ(ped.GetWeaponInSlot(GetWeaponSlot(i % 2 == 0 ? 5 : 8)), i % 2 == 0 ? 5 : 8);
    }
    for (const Vehicle& car : boss.gang.cars) EXPECT_TRUE(car.IsValid());
    EXPECT_TRUE(InState(boss, "State_Active")) << StateOf(boss);
}

// West entry: the leader runs east (route 3, the east car); east entry:
// west (route 2); a hit before either entry: route 2 as well, the route
// whose escape points route 0 shares. The alert runs once.
TEST_F(JaoB04SitesTest, TheEntryOrADamageFirstSetsTheRouteAndTheAlertRunsOnce) {
    enum class eWay { kWest, kEast, kDamage };
    const struct {
        const char* name;
        eWay way;
        int32_t route;
    } cases[] = {{"west entry", eWay::kWest, 3}, {"east entry", eWay::kEast, 2}, {"damage first", eWay::kDamage, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<cHost>();
        ActivateYard();
        cTrainBoss& boss = host->yard.leader;
        switch (c.way) {
            case eWay::kWest: PutPlayer(kWestEntryCentre); break;
            case eWay::kEast: PutPlayer(kEastEntryCentre); break;
            case eWay::kDamage:
                LandHit(boss.leader, Player());
                sRunner->RunFrames(2);
                break;
        }
        EXPECT_EQ(boss.alerted, 1);
        EXPECT_EQ(boss.route, c.route);
        EXPECT_EQ(boss.guard.variant, c.route - 2);
        EXPECT_TRUE(boss.guard.area.IsValid());
        EXPECT_TRUE(ObjectiveShows(cTrainBoss::kFleeing));
        EXPECT_TRUE(InState(boss, "State_FleeRoute")) << StateOf(boss);
        // The other entry afterwards changes nothing.
        PutPlayer(c.way == eWay::kWest ? kEastEntryCentre : kWestEntryCentre);
        EXPECT_EQ(boss.route, c.route);
        TearDown();
        SetUp();
    }
}

TEST_F(JaoB04SitesTest, EachHitOnTheYardLeaderShowsTheAttackObjectiveAgain) {
    ActivateYard();
    cTrainBoss& boss = host->yard.leader;
    for (int32_t hit = 0; hit < 3; ++hit) {
        SCOPED_TRACE(hit);
        ClearAllObjectives();
        LandHit(boss.leader, Player());
        sRunner->RunFrames(2);
        ASSERT_TRUE(boss.LeaderAlive());
        if (hit > 0) {
            EXPECT_TRUE(ObjectiveShows(cTrainBoss::kUnderAttack));
        }
    }
    EXPECT_EQ(boss.reminder, 0);
}

// The run to the car: two escape points, the car from the route's spawn
// halted at its meeting point, the leader aboard once the player on foot
// comes within 30.0; the first road, and the second from the same step to
// its end, where he goes straight to the last stand.
TEST_F(JaoB04SitesTest, TheYardLeaderRunsToTheGetawayCarAndItDrivesBothRoadsToTheLastStand) {
    ActivateYard();
    cTrainBoss& boss = host->yard.leader;
    cTrainGuard& guard = boss.guard;
    PutPlayer(kWestEntryCentre);
    ASSERT_EQ(boss.route, 3);
    for (int32_t step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        boss.leader.SetPosition(cTrainBoss::EscapePoint(3, step));
        sRunner->RunFrames(3);
        EXPECT_EQ(boss.step, step + 1);
        if (step == 0) {
            ASSERT_TRUE(guard.car.IsValid());
            EXPECT_LT(Distance2D(guard.car.GetPosition(), kCarSpawn[1]), 2 * kUnit) << "the east spawn";
            ASSERT_TRUE(guard.driver.IsValid());
            EXPECT_EQ(guard.driver.GetVehicle().GetEntity(), guard.car.GetEntity());
        }
    }
    EXPECT_TRUE(InState(boss, "State_NextRoute")) << StateOf(boss);
    EXPECT_EQ(guard.halted, 0);
    // Far from the leader and on foot: he waits for the player.
    PutPlayer(At(640.0, -1250.0));
    guard.car.SetPosition(kMeetingPoint[1]);
    sRunner->RunFrames(4);
    EXPECT_EQ(guard.halted, 1);
    EXPECT_TRUE(InState(guard, "State_Ready")) << StateOf(guard);
    // Beside the car now, he boards once the player comes within 30.0.
    boss.leader.SetPosition(guard.car.GetOffsetPosition(At(3.0, 0.0)));
    sRunner->RunFrames(30);
    EXPECT_FALSE(boss.leader.GetVehicle().IsValid());
    PutPlayer(guard.car.GetOffsetPosition(At(0.0, -25.0)));
    ASSERT_TRUE(RunUntil([&] { return boss.leader.GetVehicle().IsValid(); }, 600)) << "the leader boards";
    sRunner->RunFrames(2);
    PutPlayer(kFarAway);
    // The first road of the east car, point by point, then the second from
    // the step the first ended on.
    for (int32_t step = 0; step < 9; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(guard.variant, 1);
        // The car may have got to a point by itself.
        EXPECT_LE(guard.step, step + 1);
        if (guard.step > step) continue;
        guard.car.SetPosition(kFirstRoad1[static_cast<size_t>(step)]);
        sRunner->RunFrames(3);
    }
    EXPECT_EQ(guard.variant, cTrainGuard::kSecondRoadVariant);
    EXPECT_EQ(guard.step, 9) << "the second road goes on from the same step";
    for (int32_t step = 9; step <= 10; ++step) {
        guard.car.SetPosition(kSecondRoad[static_cast<size_t>(step)]);
        sRunner->RunFrames(3);
    }
    sRunner->RunFrames(10);
    // The road's end: straight to the last stand, the first retreat point.
    EXPECT_EQ(host->backups, 0);
    EXPECT_TRUE(InState(boss, "State_Backup")) << StateOf(boss);
    EXPECT_EQ(boss.step, 0);
    EXPECT_TRUE(guard.bailing);
}

// The getaway car waits on its meeting point for the leader however long
// the player keeps away, its driver at the wheel, and leaves with him once
// he is aboard.
TEST_F(JaoB04SitesTest, TheGetawayCarWaitsAtItsMeetingPointUntilTheLeaderIsAboard) {
    constexpr sFixedVector kWaitingPlayer = At(660.0, -1185.0);
    RunTheYardLeaderToHisCar();
    cTrainBoss& boss = host->yard.leader;
    cTrainGuard& guard = boss.guard;
    // On foot in sight of the yard but not yet near the leader: the car
    // comes to the meeting point by itself and the leader waits for the
    // player.
    PutPlayer(kWaitingPlayer);
    ASSERT_TRUE(guard.car.IsValid());
    ASSERT_TRUE(RunUntil([&] { return guard.halted != 0; }, 900)) << "the car at its meeting point";
    ASSERT_TRUE(InState(guard, "State_Ready")) << StateOf(guard);
    constexpr int32_t kWaitFrames = 900;
    constexpr int32_t kCheckEvery = 30;
    constexpr int32_t kHaltReach = 5 * kUnit;
    for (int32_t frame = 0; frame < kWaitFrames; frame += kCheckEvery) {
        sRunner->RunFrames(kCheckEvery);
        // Where its stop left it, inside the reach that halted it.
        ASSERT_LT(Distance2D(guard.car.GetPosition(), kMeetingPoint[1]), kHaltReach) << "still waiting at frame "
                                                                                      << frame;
        ASSERT_EQ(guard.driver.GetVehicle().GetEntity(), guard.car.GetEntity()) << "his driver at the wheel";
    }
    EXPECT_FALSE(boss.leader.GetVehicle().IsValid());
    EXPECT_EQ(guard.abandoned, 0) << "a car standing to wait is not stuck";
    // The player comes near: the leader walks up to it and boards, the car
    // standing where it waited until he is in.
    PutPlayer(guard.car.GetOffsetPosition(At(0.0, -25.0)));
    int32_t farthest = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            farthest = std::max(farthest, Distance2D(guard.car.GetPosition(), kMeetingPoint[1]));
            return boss.leader.GetVehicle().IsValid();
        },
        600))
        << "the leader boards";
    EXPECT_LT(farthest, kHaltReach) << "the car waited for him";
    PutPlayer(kFarAway);
    constexpr int32_t kLeaveFrames = 150;
    sRunner->RunFrames(kLeaveFrames);
    EXPECT_EQ(boss.leader.GetVehicle().GetEntity(), guard.car.GetEntity());
    EXPECT_GT(Distance2D(guard.car.GetPosition(), kMeetingPoint[1]), 10 * kUnit) << "the car leaves with him";
}

// The leader boards beside his driver: as one of his men's kind he makes
// for his own door, never for his man's seat.
class JaoB04BoardingTest : public JaoB04SitesTest {
protected:
    // The getaway car waiting at its meeting point, the leader standing at
    // the side's offset from it and the player come near enough for him to
    // board.
    void PutTheLeaderBesideTheWaitingCar(double side) {
        RunTheYardLeaderToHisCar();
        cTrainBoss& boss = host->yard.leader;
        cTrainGuard& guard = boss.guard;
        PutPlayer(At(640.0, -1250.0));
        ASSERT_TRUE(guard.car.IsValid());
        guard.car.SetPosition(kMeetingPoint[1]);
        sRunner->RunFrames(4);
        ASSERT_TRUE(InState(guard, "State_Ready")) << StateOf(guard);
        boss.leader.SetPosition(guard.car.GetOffsetPosition(At(side, 0.0)));
        PutPlayer(guard.car.GetOffsetPosition(At(0.0, -25.0)));
    }
};

// At his own door he gets in beside his driver.
TEST_F(JaoB04BoardingTest, AtHisOwnDoorTheYardLeaderBoardsBesideHisDriver) {
    PutTheLeaderBesideTheWaitingCar(3.0);
    if (HasFatalFailure()) return;
    const cTrainBoss& boss = host->yard.leader;
    const cTrainGuard& guard = boss.guard;
    ASSERT_TRUE(RunUntil([&] { return boss.leader.GetVehicle().IsValid(); }, 600)) << "the leader boards";
    sRunner->RunFrames(30);
    EXPECT_EQ(boss.leader.GetVehicle().GetEntity(), guard.car.GetEntity());
    ASSERT_TRUE(guard.driver.IsValid());
    EXPECT_EQ(guard.driver.GetVehicle().GetEntity(), guard.car.GetEntity()) << "his driver still at the wheel";
}

// From the driver's side he makes for his own door across the car rather
// than pull his man out of the seat (a stranger to their kind would, and
// the car, left without a driver, would never leave); the car waits for
// him meanwhile.
TEST_F(JaoB04BoardingTest, FromTheDriversSideTheYardLeaderNeverPullsHisDriverOut) {
    PutTheLeaderBesideTheWaitingCar(-3.0);
    if (HasFatalFailure()) return;
    const cTrainBoss& boss = host->yard.leader;
    const cTrainGuard& guard = boss.guard;
    ASSERT_TRUE(guard.driver.IsValid());
    const sFixedVector stood = guard.car.GetPosition();
    constexpr int32_t kFrames = 600;
    constexpr int32_t kCheckEvery = 30;
    for (int32_t frame = 0; frame < kFrames && !boss.leader.GetVehicle().IsValid(); frame += kCheckEvery) {
        SCOPED_TRACE(frame);
        sRunner->RunFrames(kCheckEvery);
        ASSERT_TRUE(guard.driver.IsValid());
        ASSERT_EQ(guard.driver.GetVehicle().GetEntity(), guard.car.GetEntity()) << "his driver still at the wheel";
        ASSERT_TRUE(guard.car.GetDriver(false).Equals(guard.driver)) << "nobody else at the wheel";
        ASSERT_LT(Distance2D(guard.car.GetPosition(), stood), kUnit) << "the car waits for him";
    }
}

// The bail-out by variant and step: the flee run nearest the car.
TEST_F(JaoB04SitesTest, ABailOutSendsTheLeaderToTheFleeRunByVariantAndStep) {
    const struct {
        int32_t variant, step;
        int32_t toVariant, toStep;
    } cases[] = {
        {0, 1, 3, 2}, {1, 0, 3, 0}, {1, 3, 3, 0}, {1, 4, 3, 1}, {1, 5, 3, 1}, {1, 6, 3, 2}, {1, 8, 3, 2},
        {2, 3, 5, 0}, {2, 5, 5, 0}, {2, 6, 5, 2}, {2, 7, 5, 3}, {2, 8, 5, 4}, {2, 9, 5, 5}, {2, 10, 5, 5},
    };
    const Ped leader = MakePed(kSecondRoad[0]);
    cTrainGuard& guard = host->yard.leader.guard;
    guard.backupReport = host->MakeCallback(MVK_SCRIPT_FN(cHost::Backup));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << " step " << c.step);
        guard.passenger.Assign(leader);
        guard.variant = c.variant;
        guard.step = c.step;
        guard.bailing = 1;
        guard.abandoned = 0;
        guard.BailOut();
        EXPECT_EQ(guard.variant, c.toVariant == 5 && c.toStep == 5 ? 5 : c.toVariant);
        // A run past its last point goes on to the last stand at once.
        if (c.toStep < cTrainGuard::FleePointCount(c.toVariant)) {
            EXPECT_EQ(guard.step, c.toStep);
            EXPECT_TRUE(InState(guard, "State_Bailed")) << StateOf(guard);
        }
        sRunner->RunFrames(1);
    }
    // Variant 2 below step 3: the two variant-4 points first.
    guard.variant = 2;
    guard.step = 2;
    guard.BailOut();
    EXPECT_EQ(guard.variant, 4);
    EXPECT_EQ(guard.step, 0);
    // Not bailing: the road's end, the last stand at once.
    const int32_t before = host->backups;
    guard.variant = 2;
    guard.step = 0;
    guard.bailing = 0;
    guard.BailOut();
    EXPECT_EQ(host->backups, before + 1);
}

TEST_F(JaoB04SitesTest, TheFleeRunsEndInVariantFiveAndThenTheLastStand) {
    const Ped leader = MakePed(kFleePoints4[0]);
    cTrainGuard& guard = host->yard.leader.guard;
    guard.backupReport = host->MakeCallback(MVK_SCRIPT_FN(cHost::Backup));
    guard.passenger.Assign(leader);
    guard.variant = 4;
    guard.step = 0;
    guard.bailing = 1;
    guard.SetState(MVK_SCRIPT_FN(cTrainGuard::State_Bailed));
    const auto reach = [&](const sFixedVector& at) {
        leader.SetPosition(at, 1);
        sRunner->RunFrames(3);
    };
    reach(kFleePoints4[0]);
    EXPECT_EQ(guard.step, 1);
    reach(kFleePoints4[1]);
    EXPECT_EQ(guard.variant, 5);
    EXPECT_EQ(guard.step, 0);
    for (int32_t step = 0; step < 5; ++step) reach(kFleePoints5[static_cast<size_t>(step)]);
    EXPECT_EQ(host->backups, 1);
}

TEST_F(JaoB04SitesTest, AHitTo69OrAJackBailsOutAndAStuckCarIsDrivenOnAndReversed) {
    const Ped leader = MakePed(kMeetingPoint[0]);
    cTrainGuard& guard = host->yard.leader.guard;
    const auto spawn = [&](int32_t variant) {
        guard.ClearCallbacks();
        if (guard.car.IsValid()) guard.car.Delete(0);
        if (guard.driver.IsValid()) guard.driver.Delete(0);
        guard.passenger.Assign(leader);
        guard.variant = variant;
        guard.step = 0;
        guard.halted = guard.bailing = guard.abandoned = 0;
        guard.SpawnCar(host->yard.leader.getawayCarModel);
        EXPECT_TRUE(guard.car.IsValid());
        guard.SetState(MVK_SCRIPT_FN(cTrainGuard::State_Ready));
        guard.SetState(MVK_SCRIPT_FN(cTrainGuard::State_DriveOne));
        sRunner->RunFrames(1);
    };
    // A hit that leaves 70 does nothing; one to 69 bails out.
    for (const int32_t health : {70, 69}) {
        SCOPED_TRACE(health);
        spawn(0);
        guard.car.SetHealth(health);
        LandHit(guard.car, Player());
        sRunner->RunFrames(8);
        EXPECT_EQ(guard.bailing, health <= 69 ? 1 : 0);
        if (health <= 69) {
            EXPECT_EQ(guard.variant, 3);
            EXPECT_EQ(guard.step, 2);
            EXPECT_TRUE(InState(guard, "State_Bailed")) << StateOf(guard);
            EXPECT_TRUE(guard.driverMarker.IsValid()) << "the driver shows once he is out";
        }
    }
    // The player takes the car.
    spawn(1);
    guard.step = 5;
    guard.car.SetHealth(1000);
    if (guard.driver.IsValid()) guard.driver.Delete(0);
    ASSERT_TRUE(Player().WarpIntoVehicle(guard.car, -1, 0));
    PlayerTable().Current()->OnEnterVehicle(*guard.car.GetEntity());
    EXPECT_TRUE(Player().GetVehicle().Equals(guard.car)) << "in the getaway car";
    EXPECT_TRUE(InState(guard, "State_DriveOne")) << StateOf(guard);
    sRunner->RunFrames(3);
    EXPECT_EQ(guard.bailing, 1);
    EXPECT_EQ(guard.variant, 3);
    EXPECT_EQ(guard.step, 1) << "from the point nearest where the car was";
    Player().WarpOutOfVehicleTo(kFarAway, 1, 0);
    sRunner->RunFrames(2);
    // Stuck: driven to the point, reversed there, then the last two
    // variant-5 points.
    spawn(1);
    guard.AbandonRoute();
    EXPECT_EQ(guard.abandoned, 1);
    guard.car.SetPosition(kStuckTarget);
    sRunner->RunFrames(3);
    EXPECT_EQ(guard.variant, cTrainGuard::kAbandonedVariant);
    sRunner->RunFrames(32);
    EXPECT_EQ(guard.variant, 5);
    EXPECT_EQ(guard.step, 3);
    EXPECT_TRUE(InState(guard, "State_Bailed")) << StateOf(guard);
}

// The driver's death leaves a sword only for a player without one.
TEST_F(JaoB04SitesTest, TheDriversDeathLeavesASwordOnlyWhenSlotOneLacksIt) {
    for (const bool hasSword : {true, false}) {
        SCOPED_TRACE(hasSword ? "with the sword" : "without it");
        Player().RemoveAllWeapons();
        if (hasSword) GiveSword(false);
        cTrainGuard& guard = host->yard.leader.guard;
        guard.variant = 0;
        guard.SpawnCar(host->yard.leader.getawayCarModel);
        ASSERT_TRUE(guard.driver.IsValid());
        Ped driver = guard.driver;
        driver.WarpOutOfVehicleTo(At(520.0, -1230.0), 1, 0);
        sRunner->RunFrames(2);
        guard.SetState(MVK_SCRIPT_FN(cTrainGuard::State_Bailed));
        const sFixedVector at = driver.GetPosition();
        const size_t before = PickupsNear(at, 3 * kUnit).size();
        driver.SetHealth(0);
        sRunner->RunFrames(3);
        EXPECT_FALSE(guard.driver.IsValid());
        EXPECT_EQ(PickupsNear(at, 3 * kUnit).size(), before + (hasSword ? 0 : 1));
        for (cBasePickup* pickup : PickupsNear(at, 3 * kUnit)) pickup->Delete(true);
        driver.Delete(0);
        if (guard.car.IsValid()) guard.car.Delete(0);
        host = std::make_unique<cHost>();
    }
}

// The last stand: four retreat points each held until the player comes
// within 15.0; beyond 75.0 the escape comes 150 frames after a point is
// reached and then at the next 30-frame check.
TEST_F(JaoB04SitesTest, TheLastStandRetreatsPointByPointAndTheEscapeIsJudgedLate) {
    ActivateYard();
    cTrainBoss& boss = host->yard.leader;
    PutPlayer(kEastEntryCentre);
    ASSERT_EQ(boss.alerted, 1);
    boss.step = 0;
    boss.SetState(MVK_SCRIPT_FN(cTrainBoss::State_Backup));
    for (int32_t step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        const sFixedVector point = kRetreatPoints[static_cast<size_t>(step)];
        boss.leader.SetPosition(point);
        PutPlayer(At(point.x / kUnit + 40.0, point.y / kUnit), 5);
        EXPECT_EQ(boss.step, step) << "held while the player is away";
        PutPlayer(At(point.x / kUnit + 10.0, point.y / kUnit), 3);
        EXPECT_EQ(boss.step, step + 1);
    }
    EXPECT_TRUE(InState(boss, "State_Attack")) << StateOf(boss);
    PutPlayer(At(300.0, -550.0), 1);
    ASSERT_GT(Distance2D(Player().GetPosition(), boss.leader.GetPosition()), 75 * kUnit);
    sRunner->RunFrames(140);
    EXPECT_EQ(host->escapes, 0);
    sRunner->RunFrames(15);
    EXPECT_EQ(host->escapes, 1);
}

TEST_F(JaoB04SitesTest, LeavingTheYardWhileTheCarWaitsDeletesTheGang) {
    ActivateYard();
    cTrainBoss& boss = host->yard.leader;
    PutPlayer(kWestEntryCentre);
    for (const cTrainGoon& member : boss.gang.members) ASSERT_TRUE(member.ped.IsValid());
    for (int32_t step = 0; step < 2; ++step) {
        boss.leader.SetPosition(cTrainBoss::EscapePoint(3, step));
        sRunner->RunFrames(3);
    }
    boss.guard.car.SetPosition(kMeetingPoint[1]);
    sRunner->RunFrames(4);
    ASSERT_EQ(boss.guard.halted, 1);
    PutPlayer(At(590.0, -1320.0), 4);
    for (const cTrainGoon& member : boss.gang.members) EXPECT_FALSE(member.ped.IsValid());
    for (const Vehicle& car : boss.gang.cars) EXPECT_FALSE(car.IsValid()) << "the parked cars let go";
    EXPECT_TRUE(boss.guard.car.IsValid()) << "the getaway car stays";
}

// --- the leader's death, the clear check and the search ------------------------------

TEST_F(JaoB04SitesTest, AYardLeaderNotKilledByTheSwordFiresTheWrongKillReport) {
    ActivateYard();
    PutPlayer(At(610.0, -1160.0));
    KillAsPlayer(host->yard.leader.leader, false);
    EXPECT_EQ(host->wrongKills, 1);
    EXPECT_EQ(host->yard.targetAlive, 0);
    EXPECT_FALSE(host->yard.leader.healthBar.IsValid()) << "the bar goes with the leader";
    EXPECT_EQ(host->successes, 0);
}

// Killed by the sword with his gang about: the first failed check shows
// 1341, marks the near members and deletes the far ones; once nobody is
// near, the search opens on the body in mode 1 and ends with the success
// report whatever the mini-game's result.
TEST_F(JaoB04SitesTest, ASwordKillInTheYardThinsTheGangAndTheSearchEndsInSuccessWhateverItsResult) {
    for (const int32_t result : {Gui::cPdaApp::kResultPass, Gui::cPdaApp::kResultQuit, Gui::cPdaApp::kResultFail}) {
        SCOPED_TRACE(result);
        ActivateYard();
        cTrainBoss& boss = host->yard.leader;
        PutPlayer(At(560.0, -1145.0));
        KillAsPlayer(boss.leader, true);
        ASSERT_EQ(boss.killedBySword, 1);
        EXPECT_EQ(host->wrongKills, 0);
        EXPECT_TRUE(ObjectiveShows(cTrainyard::kGangNear));
        // Near the west end: the members there stay, those at the east
        // end (over 50.0 away) are gone.
        EXPECT_TRUE(boss.gang.members[0].ped.IsValid());
        EXPECT_FALSE(boss.gang.members[11].ped.IsValid());
        sRunner->RunFrames(5);
        EXPECT_FALSE(InState(host->yard.bodySearch, "State_FindBody"));
        for (cTrainGoon& member : boss.gang.members) {
            if (member.ped.IsValid()) member.ped.SetHealth(0);
        }
        sRunner->RunFrames(40);
        ASSERT_TRUE(InState(host->yard.bodySearch, "State_FindBody")) << StateOf(host->yard.bodySearch);
        EXPECT_EQ(host->yard.bodySearch.searchMode, 1);
        EXPECT_GE(host->yard.bodySearch.searchParameter, 240);
        EXPECT_LE(host->yard.bodySearch.searchParameter, 260);
        EXPECT_TRUE(ObjectiveShows(cBodySearch::kObjective));
        PutPlayer(boss.leader.GetOffsetPosition(At(1.5, 0.0)), 3);
        ASSERT_TRUE(FinishSearch(result));
        ASSERT_TRUE(RunUntil([&] { return host->successes == 1; }, 120));
        sRunner->RunFrames(30);
        EXPECT_EQ(host->successes, 1);
        TearDown();
        SetUp();
    }
}

// --- the fairground ---------------------------------------------------------------

TEST_F(JaoB04SitesTest, TheFairgroundLeaderStartsByTheVariantWithOneOrTwoBodyguards) {
    for (const int32_t variant : {0, 1}) {
        SCOPED_TRACE(variant);
        ActivateFair(variant);
        const cFairBoss& boss = host->fair.leader;
        EXPECT_EQ(boss.point, variant == 0 ? 0 : 5);
        EXPECT_EQ(boss.route, -1);
        EXPECT_TRUE(boss.bodyguards.guards[0].IsValid());
        EXPECT_EQ(boss.bodyguards.guards[1].IsValid(), variant == 1);
        EXPECT_TRUE(boss.healthBar.IsValid());
        for (const cFairGoon& member : boss.gang.members) EXPECT_TRUE(member.ped.IsValid());
        TearDown();
        SetUp();
    }
}

TEST_F(JaoB04SitesTest, TheIdleWalkWaitsAtEachPointAndMostlyGoesOn) {
    ActivateFair(0);
    cFairBoss& boss = host->fair.leader;
    // Reached point 0: a wait of 60 to 119 frames, then on (or, rarely, back).
    boss.leader.SetPosition(kIdlePoints[0].at);
    sRunner->RunFrames(3);
    ASSERT_TRUE(InState(boss, "State_IdleRoute") || boss.point == 0);
    EXPECT_EQ(boss.point, 0);
    sRunner->RunFrames(55);
    EXPECT_EQ(boss.point, 0) << "still waiting before 60 frames";
    ASSERT_TRUE(RunUntil([&] { return boss.point != 0; }, 70)) << "moved on within 120 frames";
    EXPECT_TRUE(boss.point == 1 || boss.point == kIdlePointCount - 1);
}

// The sighting rule: within 20.0 a driver is noticed at once, an unarmed
// player never; an armed one at the 30th sighting in a row, and a miss
// restarts the count.
TEST_F(JaoB04SitesTest, TheSharedSightingRuleCountsThirtyInARow) {
    const Ped watcher = MakePed(At(-48.0, -1290.0));
    watcher.TurnToFacePoint(At(-48.0, -1280.0));
    PutPlayer(At(-48.0, -1280.0));
    int32_t counter = 0;
    for (int32_t i = 0; i < 40; ++i) EXPECT_FALSE(Detects(watcher, counter)) << "unarmed";
    EXPECT_EQ(counter, 0);
    Player().GiveWeapon(kPistol, -1, false);
    Player().SelectWeaponSlot(GetWeaponSlot(kPistol));
    sRunner->RunFrames(2);
    ASSERT_TRUE(watcher.CanSee(Player()));
    for (int32_t i = 0; i < 29; ++i) EXPECT_FALSE(Detects(watcher, counter));
    EXPECT_EQ(counter, 29);
    // Out of range the count stands; a miss in range restarts it.
    PutPlayer(At(-48.0, -1260.0));
    EXPECT_FALSE(Detects(watcher, counter));
    EXPECT_EQ(counter, 29);
    PutPlayer(At(-48.0, -1280.0));
    watcher.SetHeading(180);
    watcher.TurnToFacePoint(At(-48.0, -1300.0));
    sRunner->RunFrames(2);
    if (!watcher.CanSee(Player())) {
        EXPECT_FALSE(Detects(watcher, counter));
        EXPECT_EQ(counter, 0);
    }
    counter = 29;
    watcher.TurnToFacePoint(Player().GetPosition());
    sRunner->RunFrames(2);
    if (watcher.CanSee(Player())) {
        EXPECT_TRUE(Detects(watcher, counter)) << "the 30th in a row";
    }
    // In a vehicle: at once.
    ModelRequest model;
    ASSERT_TRUE(model.Request(kGangCarModel));
    Vehicle car;
    car.Assign(creation::CreateVehicle(model, 0, -1, 0));
    ASSERT_TRUE(car.IsValid());
    car.SetPosition(At(-48.0, -1280.0));
    Player().WarpIntoVehicle(car, 0, 0);
    sRunner->RunFrames(2);
    counter = 0;
    EXPECT_TRUE(Detects(watcher, counter));
    Player().WarpOutOfVehicleTo(kFarAway, 1, 0);
    sRunner->RunFrames(2);
    car.Delete(0);
}

// Damage alerts at once; a dead member within 10.0 of the leader at the
// next check. The first target flees by route 0 from idle points 2..7,
// else by route 1.
TEST_F(JaoB04SitesTest, DamageOrADeadMemberNearbyAlertsTheFairgroundLeaderAndPicksTheRoute) {
    const struct {
        const char* name;
        int32_t point;
        bool damage;
        int32_t route;
    } cases[] = {{"damage at point 0", 0, true, 1},
                 {"damage at point 3", 3, true, 0},
                 {"a body at point 7", 7, false, 0},
                 {"a body at point 9", 9, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActivateFair(0);
        cFairBoss& boss = host->fair.leader;
        boss.point = c.point;
        if (c.damage) {
            LandHit(boss.leader, Player());
        } else {
            cFairGoon& member = boss.gang.members[6];
            member.ped.SetPosition(boss.leader.GetOffsetPosition(At(6.0, 0.0)), 1);
            member.ped.SetHealth(0);
        }
        sRunner->RunFrames(4);
        EXPECT_EQ(boss.alerted, 1);
        EXPECT_EQ(boss.route, c.route);
        EXPECT_EQ(boss.point, 0);
        for (const cFairGoon& member : boss.gang.members) {
            if (member.dead == 0) {
                EXPECT_EQ(member.alerted, 1) << "the gang is alerted with him";
            }
        }
        EXPECT_EQ(boss.bodyguards.alerted, 1);
        TearDown();
        SetUp();
    }
}

// The second target takes route 2: from its start when he is nearer it
// than the player, else joining it at point 3 or 1 by the nearer joining
// point.
TEST_F(JaoB04SitesTest, TheSecondTargetTakesRouteTwoJoiningItWhenThePlayerIsNearerItsStart) {
    const struct {
        const char* name;
        sFixedVector leaderAt;
        sFixedVector playerAt;
        int32_t point;
    } cases[] = {
        {"leader nearer the start", At(-45.0, -1380.0), At(-20.0, -1330.0), 0},
        {"player nearer, leader east", At(5.0, -1395.0), At(-47.0, -1383.0), 3},
        {"player nearer, leader west", At(-100.0, -1420.0), At(-47.0, -1383.0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActivateFair(1);
        cFairBoss& boss = host->fair.leader;
        boss.leader.SetPosition(c.leaderAt, 1);
        PutPlayer(c.playerAt, 1);
        LandHit(boss.leader, Player());
        sRunner->RunFrames(2);
        EXPECT_EQ(boss.route, 2);
        EXPECT_EQ(boss.point, c.point);
        TearDown();
        SetUp();
    }
}

// The flight: he waits at each point for the player within 17.5; the late
// members come only after point 8 with the player within 20.0 of their
// point; beyond 75.0 he escapes 150 frames after reaching a point.
TEST_F(JaoB04SitesTest, TheFlightWaitsForThePlayerBringsTheLateMembersAndEscapesWhenLeft) {
    ActivateFair(1);
    cFairBoss& boss = host->fair.leader;
    boss.leader.SetPosition(At(-45.0, -1380.0), 1);
    PutPlayer(At(-20.0, -1330.0), 1);
    LandHit(boss.leader, Player());
    sRunner->RunFrames(2);
    ASSERT_EQ(boss.point, 0);
    for (int32_t point = 0; point < kFleePointCount; ++point) {
        SCOPED_TRACE(point);
        const sFixedVector at = kFleeRoutes[2][static_cast<size_t>(point)];
        // By the last two points the player comes from the side away from
        // the late members' point, over 20.0 from it.
        const double dx = point == 8 ? 1.0 : point == 9 ? -1.0 : 0.0;
        const double dy = point >= 8 ? 0.0 : 1.0;
        const auto near = [&](double d) { return At(at.x / double(kUnit) + dx * d, at.y / double(kUnit) + dy * d); };
        boss.leader.SetPosition(at, 1);
        PutPlayer(near(30.0), 3);
        EXPECT_EQ(boss.point, point) << "waits while the player is away";
        EXPECT_FALSE(boss.spawner.goons[0].IsValid());
        PutPlayer(near(14.0), 3);
        EXPECT_EQ(boss.point, point + 1);
    }
    EXPECT_TRUE(InState(boss, "State_LastStand")) << StateOf(boss);
    // Armed after point 8: the late members come once the player is near
    // their point.
    EXPECT_FALSE(boss.spawner.goons[0].IsValid());
    PutPlayer(At(177.0, -1405.0), 3);
    EXPECT_TRUE(boss.spawner.goons[0].IsValid());
    // Left behind.
    PutPlayer(At(177.0, -1300.0), 1);
    sRunner->RunFrames(150);
    EXPECT_LE(host->escapes, 1);
    ASSERT_TRUE(RunUntil([&] { return host->escapes == 1; }, 40));
}

TEST_F(JaoB04SitesTest, AFairgroundSwordKillSearchesInModeZeroAndABodyguardLeavesASwordWhenTheSwordIsLost) {
    ActivateFair(1);
    cFairBoss& boss = host->fair.leader;
    const sFixedVector guardAt = boss.bodyguards.guards[1].GetPosition();
    PutPlayer(At(-40.0, -1330.0));
    // A bodyguard killed while the player has no sword leaves one.
    const size_t before = PickupsNear(guardAt, 3 * kUnit).size();
    boss.bodyguards.guards[1].SetHealth(0);
    sRunner->RunFrames(3);
    EXPECT_EQ(PickupsNear(guardAt, 3 * kUnit).size(), before + 1);
    for (cBasePickup* pickup : PickupsNear(guardAt, 3 * kUnit)) pickup->Delete(true);
    KillAsPlayer(boss.leader, true);
    ASSERT_EQ(boss.killedBySword, 1);
    EXPECT_EQ(host->wrongKills, 0);
    EXPECT_FALSE(boss.healthBar.IsValid());
    for (cFairGoon& member : boss.gang.members) {
        if (member.ped.IsValid()) member.ped.SetHealth(0);
    }
    if (boss.bodyguards.guards[0].IsValid()) boss.bodyguards.guards[0].SetHealth(0);
    sRunner->RunFrames(40);
    ASSERT_TRUE(InState(host->fair.bodySearch, "State_FindBody")) << StateOf(host->fair.bodySearch);
    EXPECT_EQ(host->fair.bodySearch.searchMode, 0);
    PutPlayer(boss.leader.GetOffsetPosition(At(1.5, 0.0)), 3);
    ASSERT_TRUE(FinishSearch(Gui::cPdaApp::kResultPass));
    ASSERT_TRUE(RunUntil([&] { return host->successes == 1; }, 120));
}

// Shot dead, the fairground leader fires the wrong-kill report; killed by
// the sword with his gang about, the first failed check shows 1341, marks
// the near members and deletes those 50.0 or more away.
TEST_F(JaoB04SitesTest, TheFairgroundJudgesTheKillAndThinsTheGangAtTheFirstFailedCheck) {
    ActivateFair(0);
    PutPlayer(At(-70.0, -1380.0));
    KillAsPlayer(host->fair.leader.leader, false);
    EXPECT_EQ(host->wrongKills, 1);
    EXPECT_EQ(host->fair.targetAlive, 0);
    TearDown();
    SetUp();

    ActivateFair(0);
    cFairBoss& boss = host->fair.leader;
    // Member 3 stands within 20.0 of the player, member 0 over 50.0 away.
    PutPlayer(At(-62.0, -1395.0));
    KillAsPlayer(boss.leader, true);
    ASSERT_EQ(boss.killedBySword, 1);
    EXPECT_EQ(host->wrongKills, 0);
    EXPECT_TRUE(ObjectiveShows(cFairground::kGangNear));
    EXPECT_TRUE(boss.gang.members[3].ped.IsValid());
    EXPECT_FALSE(boss.gang.members[0].ped.IsValid());
    EXPECT_FALSE(InState(host->fair.bodySearch, "State_FindBody"));
}

// --- the pickups -----------------------------------------------------------------

TEST_F(JaoB04SitesTest, AStreamedPickupComesWithin75GoesBeyondAndNeverReturnsOnceCollected) {
    constexpr sFixedVector kSpot = At(300.0, -1400.0);
    cPickup& pickup = host->pickups[0];
    Player().SetArmour(0);
    pickup.Setup(2, kSpot, 0, 100);
    sRunner->RunFrames(2);
    EXPECT_FALSE(pickup.pickup.IsValid()) << "the player is over 75.0 away";
    PutPlayer(At(300.0, -1340.0));
    ASSERT_TRUE(pickup.pickup.IsValid());
    EXPECT_LT(Distance2D(pickup.pickup.GetPosition(), kSpot), kUnit);
    PutPlayer(kFarAway, 10);
    EXPECT_FALSE(pickup.pickup.IsValid());
    EXPECT_TRUE(PickupsNear(kSpot, 2 * kUnit).empty());
    PutPlayer(At(300.0, -1340.0));
    ASSERT_TRUE(pickup.pickup.IsValid()) << "back with the player";
    PutPlayer(kSpot, 10);
    EXPECT_TRUE(!pickup.pickup.IsValid() || pickup.pickup.IsCollected()) << "collected";
    EXPECT_GT(Player().GetArmour(), 0);
    PutPlayer(kFarAway);
    PutPlayer(At(300.0, -1340.0), 5);
    EXPECT_TRUE(!pickup.pickup.IsValid() || pickup.pickup.IsCollected()) << "a collected pickup stays gone";
    EXPECT_TRUE(PickupsNear(kSpot, 2 * kUnit).empty());
}

TEST_F(JaoB04SitesTest, TheWeaponPickupsStandInContainersAndHealthAndArmourDoNot) {
    const struct {
        int32_t kind;
        bool container;
    } cases[] = {{1, false}, {2, false}, {10, true}, {22, true}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].kind);
        const sFixedVector at = At(300.0 + 5.0 * static_cast<double>(i), -1300.0);
        host->pickups[i].Setup(cases[i].kind, at, 90, 30);
        ASSERT_TRUE(host->pickups[i].pickup.IsValid());
        EXPECT_EQ(host->pickups[i].pickup.GetPickup()->IsInContainer(), cases[i].container);
    }
    cPickup::sForceCleanup = 1;
    for (cPickup& pickup : host->pickups) {
        pickup.Cleanup();
        EXPECT_FALSE(pickup.pickup.IsValid());
    }
}

// At the mission's end a pickup near the player waits for him to go; one
// on screen when he goes is let go, not removed.
TEST_F(JaoB04SitesTest, ThePickupCleanupWaitsForThePlayerToLeaveAndReleasesOneOnScreen) {
    constexpr sFixedVector kSpot = At(300.0, -1310.0);
    cPickup& pickup = host->pickups[0];
    pickup.Setup(2, kSpot, 0, 50);
    ASSERT_TRUE(pickup.pickup.IsValid());
    pickup.Cleanup();
    EXPECT_TRUE(pickup.pickup.IsValid()) << "kept while the player is near";
    const bool onScreen = pickup.pickup.IsOnScreen();
    pickup.RemovePickup();
    if (onScreen) {
        EXPECT_FALSE(pickup.pickup.IsValid());
        EXPECT_FALSE(PickupsNear(kSpot, 2 * kUnit).empty()) << "on screen: left to the world";
        for (cBasePickup* p : PickupsNear(kSpot, 2 * kUnit)) p->Delete(true);
    } else {
        EXPECT_FALSE(pickup.pickup.IsValid());
        EXPECT_TRUE(PickupsNear(kSpot, 2 * kUnit).empty()) << "off screen: removed";
    }
}

// The weapon a dead gang member dropped in the generator's area is the
// world's pickup: it goes once the player comes within 50.0 of the area's
// centre, not before.
TEST_F(JaoB04SitesTest, TheGeneratorClearsItsAreaOnceThePlayerIsWithin50OfItsCentre) {
    PutPlayer(At(630.0, -1190.0), 5);
    const Ped dropper = MakePed(kGeneratorCentre);
    dropper.GiveWeapon(kPistol, 30, false);
    dropper.SetDropsWeapon(true);
    dropper.SetHealth(0);
    ASSERT_TRUE(RunUntil([] { return !PickupsNear(kGeneratorCentre, 5 * kUnit).empty(); }, 30)) << "dropped";
    host->yard.pickupGen.Arm();
    sRunner->RunFrames(3);
    EXPECT_FALSE(PickupsNear(kGeneratorCentre, 5 * kUnit).empty()) << "too far yet";
    PutPlayer(At(630.0, -1170.0), 3);
    EXPECT_TRUE(PickupsNear(kGeneratorCentre, 5 * kUnit).empty()) << "cleared";
}

}  // namespace
