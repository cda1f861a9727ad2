// ZHO_A03's gang cars and scenes on the sample city, each driven by a
// stand-in of the main process that hands them its vehicles, peds and
// callbacks as the mission's flow does: the chase car that waits for the
// player, gets its crew out when the truck stops beside it or a crew member
// leaves it; the last car that is not made near the garage and is moved up
// behind a player who left it far behind out of view; the fight's meter,
// replacement draws and help texts on a main process of its own; the intro
// played and tapped.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "engine/foundation/Seam.h"
#include "missions/zho/ZhoA03.h"
#include "missions/zho/ZhoA03Cars.h"
#include "missions/zho/ZhoA03Scenes.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/WorldProbes.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhoa03;

constexpr uint32_t kSeed = 13;
constexpr int32_t kSceneLimit = 900;
constexpr int32_t kTruckModel = 25;
// Stage 0's first car point, on the grass east of the rival gang's ground.
constexpr sFixedVector kCarPoint{3099115, -1617100, 0};
constexpr int32_t kCarHeading = 90;
// On the way home, far from the garage and on a road.
constexpr sFixedVector kOnTheWayHome{2087000, -1755136, 0};

class cHost : public cScriptProcess<cHost, 10> {
public:
    void Count0() { ++fired[0]; }
    void Count1() { ++fired[1]; }
    std::array<int32_t, 2> fired{};

    sCallbackHandle Handle(int32_t i) {
        return i == 0 ? MakeCallback(MVK_SCRIPT_FN(cHost::Count0)) : MakeCallback(MVK_SCRIPT_FN(cHost::Count1));
    }

    cChaseCar chaseCar;
    cLastCar lastCar;
    cIntro intro;
};

uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

int32_t Distance(const sFixedVector& a, const sFixedVector& b) { return Length(Sub(a, b)); }

class ZhoA03PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sGangCar = std::make_unique<ModelRequest>();
        sTruck = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sGangCar->Request(kGangCarModel));
        ASSERT_TRUE(sTruck->Request(kTruckModel));
        for (int32_t i = 0; i < 120 && !(sGangCar->IsLoaded() && sTruck->IsLoaded()); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(sGangCar->IsLoaded());
        ASSERT_TRUE(sTruck->IsLoaded());
        ASSERT_TRUE(LoadMissionText("ZHO_A03"));
    }
    static void TearDownTestSuite() {
        sGangCar.reset();
        sTruck.reset();
        sRunner.reset();
    }
    void SetUp() override {
        host = std::make_unique<cHost>();
        Player().SetVisible(true);
        sRunner->RunFrames(2);
    }
    void TearDown() override {
        for (Vehicle* car : {&host->chaseCar.car, &host->lastCar.car, &truck}) {
            if (car->IsValid()) car->Delete(0);
        }
        for (Ped* ped : {&host->chaseCar.driver, &host->chaseCar.shooter, &host->lastCar.driver,
                         &host->lastCar.passenger}) {
            if (ped->IsValid()) ped->Delete(0);
        }
        host.reset();
        if (Player().IsAttached()) Player().Detach();
        ClearAllObjectives();
        RestorePlayerControl(0, 0);
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, true, true);
        sRunner->RunFrames(3);
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    // A truck standing at the point, for the chase car's target.
    void MakeTruck(const sFixedVector& at) {
        truck.Assign(creation::CreateVehicle(*sTruck, 0, 1, 0));
        ASSERT_TRUE(truck.IsValid());
        truck.SetPosition(at, 0, 0);
    }

    // The player kept standing beside the car, frame by frame.
    void StandBesideTheCar(int32_t frames) {
        for (int32_t f = 0; f < frames; ++f) {
            const Vehicle& car = host->chaseCar.car;
            if (car.IsValid()) {
                const sFixedVector at = car.GetPosition();
                Player().SetPosition({at.x + 3 * kFixedOne, at.y, 0}, 1);
            }
            sRunner->RunFrames(1);
        }
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sGangCar;
    static std::unique_ptr<ModelRequest> sTruck;
    std::unique_ptr<cHost> host;
    Vehicle truck;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA03PartsTest::sRunner;
std::unique_ptr<ModelRequest> ZhoA03PartsTest::sGangCar;
std::unique_ptr<ModelRequest> ZhoA03PartsTest::sTruck;

// --- the chase car ------------------------------------------------------------------

TEST_F(ZhoA03PartsTest, AChaseCarWaitsUntilThePlayerIsWithinAHundredUnits) {
    Player().SetPosition({kCarPoint.x - 150 * kFixedOne, kCarPoint.y, 0}, 1);
    MakeTruck({kCarPoint.x - 150 * kFixedOne, kCarPoint.y + 10 * kFixedOne, 0});
    host->chaseCar.Create(*sGangCar, kCarPoint, kCarHeading, truck);
    ASSERT_TRUE(host->chaseCar.car.IsValid());
    EXPECT_TRUE(host->chaseCar.driver.IsValid());
    EXPECT_TRUE(host->chaseCar.shooter.IsValid());
    EXPECT_TRUE(host->chaseCar.driverBlip.IsValid());
    EXPECT_TRUE(host->chaseCar.shooterBlip.IsValid());
    sRunner->RunFrames(120);
    EXPECT_EQ(Visits(host->chaseCar, "::AttackPlayer"), 0u);
    EXPECT_LT(Distance(host->chaseCar.car.GetPosition(), kCarPoint), 2 * kFixedOne) << "it stood where it was made";
    Player().SetPosition({kCarPoint.x - 90 * kFixedOne, kCarPoint.y, 0}, 1);
    sRunner->RunFrames(35);
    EXPECT_EQ(Visits(host->chaseCar, "::AttackPlayer"), 1u);
    EXPECT_EQ(Visits(host->chaseCar, "::CheckIfPlayerStopped"), 1u);
}

// The stop timer arms at one poll and lets the crew out at the first poll
// more than 60 frames later; the whole crew fights on foot after 60 more.
TEST_F(ZhoA03PartsTest, TheCrewGetsOutOnceTheTruckHasStoodBesideTheCarForTwoPolls) {
    Player().SetPosition({kCarPoint.x - 20 * kFixedOne, kCarPoint.y, 0}, 1);
    MakeTruck({kCarPoint.x - 30 * kFixedOne, kCarPoint.y, 0});
    host->chaseCar.Create(*sGangCar, kCarPoint, kCarHeading, truck);
    ASSERT_TRUE(host->chaseCar.car.IsValid());
    StandBesideTheCar(35);
    ASSERT_EQ(Visits(host->chaseCar, "::CheckIfPlayerStopped"), 1u);
    StandBesideTheCar(55);
    EXPECT_EQ(Visits(host->chaseCar, "::LeaveCar"), 0u) << "not before 60 frames";
    StandBesideTheCar(70);
    // The crew getting out is heard by the jack watch, still on, which
    // enters it once more.
    EXPECT_GE(Visits(host->chaseCar, "::LeaveCar"), 1u);
    sRunner->RunFrames(70);
    EXPECT_EQ(Visits(host->chaseCar, "::AttackPlayerOnFoot"), 1u);
    EXPECT_FALSE(host->chaseCar.driver.GetVehicle().IsValid());
    EXPECT_FALSE(host->chaseCar.shooter.GetVehicle().IsValid());
}

TEST_F(ZhoA03PartsTest, ACrewMemberLeavingTheCarSendsTheWholeCrewOut) {
    Player().SetPosition({kCarPoint.x - 90 * kFixedOne, kCarPoint.y, 0}, 1);
    MakeTruck({kCarPoint.x - 90 * kFixedOne, kCarPoint.y + 10 * kFixedOne, 0});
    host->chaseCar.Create(*sGangCar, kCarPoint, kCarHeading, truck);
    ASSERT_TRUE(host->chaseCar.driver.IsValid());
    sRunner->RunFrames(2);
    host->chaseCar.driver.ExitVehicle(false, true, 0);
    sRunner->RunFrames(90);
    EXPECT_EQ(host->chaseCar.jackWatch, 0);
    EXPECT_EQ(Visits(host->chaseCar, "::LeaveCar"), 1u);
    EXPECT_FALSE(host->chaseCar.shooter.GetVehicle().IsValid());
    EXPECT_EQ(Visits(host->chaseCar, "::AttackPlayerOnFoot"), 1u);
}

// Released crew leave their markers and the mission's hold.
TEST_F(ZhoA03PartsTest, ReleasingTheCrewClearsTheirMarkersAndHandles) {
    Player().SetPosition({kCarPoint.x - 150 * kFixedOne, kCarPoint.y, 0}, 1);
    host->chaseCar.Create(*sGangCar, kCarPoint, kCarHeading, truck);
    Ped driver;
    driver.Assign(host->chaseCar.driver);
    Ped shooter;
    shooter.Assign(host->chaseCar.shooter);
    host->chaseCar.ReleaseDriver();
    host->chaseCar.ReleaseShooter();
    EXPECT_FALSE(host->chaseCar.driver.IsValid());
    EXPECT_FALSE(host->chaseCar.shooter.IsValid());
    EXPECT_FALSE(host->chaseCar.driverBlip.IsValid());
    EXPECT_FALSE(host->chaseCar.shooterBlip.IsValid());
    EXPECT_TRUE(driver.IsValid() && driver.IsAlive()) << "the crew stays in the world";
    for (Ped* ped : {&driver, &shooter}) {
        if (ped->IsValid()) ped->Delete(0);
    }
}

// --- the last car -------------------------------------------------------------------

TEST_F(ZhoA03PartsTest, NoLastCarIsMadeWithinAHundredUnitsOfTheGarage) {
    Player().SetPosition({kGarage.x, kGarage.y - 60 * kFixedOne, 0}, 1);
    sRunner->RunFrames(2);
    host->lastCar.Create(kGangCarModel, Ped{}, true);
    sRunner->RunFrames(60);
    EXPECT_EQ(Visits(host->lastCar, "::FindOffScreenSpawn"), 0u);
    EXPECT_FALSE(host->lastCar.car.IsValid());
    EXPECT_EQ(host->lastCar.threats, 1);
    EXPECT_EQ(host->lastCar.firstCar, 1);
}

// Made on a road behind the player out of view, and, kept off screen more
// than 45 units away for over 120 frames, set down behind him again.
TEST_F(ZhoA03PartsTest, ALastCarLeftFarBehindOutOfViewIsMovedUpBehindThePlayer) {
    Player().SetPosition(kOnTheWayHome, 1);
    sRunner->RunFrames(2);
    host->lastCar.Create(kGangCarModel, Ped{}, true);
    for (int32_t f = 0; f < 300 && !host->lastCar.car.IsValid(); ++f) sRunner->RunFrames(1);
    ASSERT_TRUE(host->lastCar.car.IsValid());
    EXPECT_TRUE(host->lastCar.blip.IsValid());
    EXPECT_TRUE(host->lastCar.driver.IsValid());
    EXPECT_TRUE(host->lastCar.passenger.IsValid());
    EXPECT_GT(Distance(host->lastCar.spawnPosition, kGarage), kGarageCalm);
    const sFixedVector far{kOnTheWayHome.x + 600 * kFixedOne, kOnTheWayHome.y, 0};
    int32_t warpedAt = -1;
    for (int32_t f = 0; f < 260 && warpedAt < 0; ++f) {
        const Vehicle& car = host->lastCar.car;
        if (!car.IsValid()) break;
        if (f < 5) {
            car.SetVelocity({0, 0, 0});
            car.SetPosition(far, 0, 0);
        }
        Player().SetPosition(kOnTheWayHome, 1);
        sRunner->RunFrames(1);
        if (f > 5 && Distance(car.GetPosition(), Player().GetPosition()) < 60 * kFixedOne) warpedAt = f;
    }
    EXPECT_GE(warpedAt, 120) << "moved up only after 120 frames off screen";
    EXPECT_LT(warpedAt, 200);
}

// A hit of damage kind 2 on the last car, with the police of the world in
// sight, makes the player wanted; another kind, or no officer within 40
// units of him, does not. The officers are the world's: the patrol cars of
// the avenue's traffic on the way home, with the ambient criminals off as
// the mission has them.
// The nearest officer within `reach` of `at`, or nullptr; `distance` is
// INT32_MAX when there is none.
const cEntity* NearestPolice(const sFixedVector& at, int32_t reach, int32_t& distance) {
    constexpr uint32_t kPedAndVehicleLists = (1u << 0) | (1u << 4) | (1u << 5);
    distance = INT32_MAX;
    const cEntity* found = nullptr;
    cSectorEntityIterator entities;
    for (cEntity* entity = entities.Begin(at, reach, kPedAndVehicleLists); entity != nullptr;
         entity = entities.Next()) {
        if (!entity->IsAlive()) continue;
        bool police = false;
        if (const auto* ped = dynamic_cast<const cPed*>(entity)) {
            police = ped->GetPedType() == cPed::kPoliceType && dynamic_cast<const cPlayer*>(ped) == nullptr;
        } else if (const auto* vehicle = dynamic_cast<const cVehicle*>(entity)) {
            police = vehicle->GetDriverPedType() == cPed::kPoliceType;
        }
        if (!police) continue;
        const int32_t away = Distance(entity->GetPosition(), at);
        if (away < distance) {
            distance = away;
            found = entity;
        }
    }
    return found;
}
int32_t NearestPoliceTo(const sFixedVector& at) {
    int32_t distance = INT32_MAX;
    NearestPolice(at, 100 * kFixedOne, distance);
    return distance;
}

TEST_F(ZhoA03PartsTest, AKind2HitOnTheLastCarInSightOfThePoliceMakesThePlayerWanted) {
    // On sixth avenue's pavement, the way home through Lanternside, far
    // from the garage.
    constexpr sFixedVector kOnTheAvenue{447 * kFixedOne, 100 * kFixedOne, 0};
    // Down south by the gang's ground, where no officer goes.
    constexpr sFixedVector kNoPoliceNear = kOnTheWayHome;
    constexpr int32_t kInSight = 30 * kFixedOne;
    constexpr int32_t kOutOfReach = 60 * kFixedOne;
    SetAmbientCriminalsEnabled(false);
    Player().SetProofs(true, true, true, true, true, true, true, true, false);
    struct sCase {
        const char* name;
        sFixedVector at;
        bool policeNear;
        int32_t damageKind;
        int32_t wanted;
    };
    const sCase cases[] = {
        {"kind 2 in sight of the police", kOnTheAvenue, true, kDamageMinigun, 1},
        {"a bullet in sight of the police", kOnTheAvenue, true, kDamageBullet, 0},
        {"kind 2 with no officer near", kNoPoliceNear, false, kDamageMinigun, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Player().SetWantedLevel(0, false, false, false);
        Player().SetPosition(c.at, 1);
        sRunner->RunFrames(2);
        const auto policeAsAsked = [&] {
            const int32_t nearest = NearestPoliceTo(Player().GetPosition());
            return c.policeNear ? nearest < kInSight : nearest > kOutOfReach;
        };
        // The avenue's traffic brings a patrol car some time; how soon
        // depends on the streaming, so the player walks up to the first
        // one seen along the way, as he would to be seen.
        // The last car is sent for him once the police are where the case
        // asks: waiting for a patrol first, the car would chase him all the
        // while and could be wrecked on the way before one came.
        sFixedVector at = c.at;
        constexpr int32_t kAlongTheWay = 250 * kFixedOne;
        constexpr int32_t kBeside = 6 * kFixedOne;
        const auto awaitPolice = [&] {
            for (int32_t f = 0; f < 3600 && !policeAsAsked(); ++f) {
                int32_t away = INT32_MAX;
                const cEntity* officer = c.policeNear ? NearestPolice(c.at, kAlongTheWay, away) : nullptr;
                if (officer != nullptr) {
                    const sFixedVector there = officer->GetPosition();
                    at = {there.x + kBeside, there.y, there.z};
                }
                Player().SetPosition(at, 1);
                sRunner->RunFrames(1);
            }
        };
        awaitPolice();
        host->lastCar.Create(kGangCarModel, Ped{}, true);
        for (int32_t f = 0; f < 300 && !host->lastCar.car.IsValid(); ++f) sRunner->RunFrames(1);
        ASSERT_TRUE(host->lastCar.car.IsValid());
        awaitPolice();
        ASSERT_TRUE(policeAsAsked()) << "nearest officer " << NearestPoliceTo(Player().GetPosition()) / kFixedOne;
        cEntity* car = host->lastCar.car.GetEntity();
        ASSERT_NE(car, nullptr);
        car->OnDamaged({.attacker = Player().GetEntity(), .amount = 1, .damageKind = c.damageKind});
        sRunner->RunFrames(2);
        EXPECT_EQ(host->lastCar.car.GetLastDamageType(), c.damageKind);
        EXPECT_EQ(Player().GetWantedLevel(), c.wanted);
        // The next case makes a car of its own.
        host->lastCar.ClearCallbacks();
        for (Ped* ped : {&host->lastCar.driver, &host->lastCar.passenger}) {
            if (ped->IsValid()) ped->Delete(0);
        }
        if (host->lastCar.car.IsValid()) host->lastCar.car.Delete(0);
    }
    Player().SetWantedLevel(0, false, false, false);
    Player().SetProofs(false, false, false, false, false, false, false, false, false);
    SetAmbientCriminalsEnabled(true);
}

// --- the fight's sums on a main process of its own ------------------------------------

class cRecordingBar : public iHudBar {
public:
    explicit cRecordingBar(std::vector<int32_t>& values) : mValues(values) {}
    void SetValue(int32_t value, bool /*deferred*/) override { mValues.push_back(value); }

private:
    std::vector<int32_t>& mValues;
};

class cRecordingBars : public iHudBars {
public:
    std::unique_ptr<iHudBar> MakeBar(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                     int32_t) override {
        return std::make_unique<cRecordingBar>(values);
    }
    std::vector<int32_t> values;
};

// The crew's kills count to 74 on the meter and no further; the next gang
// slot found empty shows 75 and completes the revenge.
TEST_F(ZhoA03PartsTest, CrewKillsStopTheMeterAt74AndAGangKillCompletesTheRevenge) {
    cRecordingBars bars;
    const cSeamRegistration<iHudBars> registration(bars);
    auto fight = std::make_unique<cZHO_A03>();
    fight->revengeMeter.CreateMeter();
    fight->kills = 73;
    // Reached: no next car is made.
    fight->killTarget = 75;
    fight->footFirst = 0;
    fight->footEnd = 15;
    // Crew and gang slots all empty: every one of them counts as a kill.
    fight->killCounted.fill(1);
    fight->spawnedThisStage = zhoa03::kStageCreations;
    fight->UpdateChaseCar();
    EXPECT_EQ(fight->kills, 75);
    EXPECT_EQ(fight->revengeComplete, 0) << "crew kills complete nothing themselves";
    EXPECT_EQ(bars.values.back(), 74);
    fight->killCounted[3] = 0;
    fight->UpdateGangPeds();
    EXPECT_EQ(fight->kills, 76);
    EXPECT_EQ(fight->revengeComplete, 1);
    EXPECT_EQ(bars.values.back(), 75);
    EXPECT_EQ(*std::ranges::max_element(bars.values), 75);
}

// A draw that hits the last foot point leaves the slot empty; after twenty
// creations nobody more comes; the kill target reached clears the stage.
TEST_F(ZhoA03PartsTest, TheReplacementDrawSkipsTheLastPointAndStopsAtTwenty) {
    auto fight = std::make_unique<cZHO_A03>();
    fight->killTarget = 20;
    fight->killCounted.fill(1);
    // A range of one point, the point the last draw took.
    fight->footFirst = 14;
    fight->footEnd = 15;
    fight->lastFootPoint = 14;
    fight->spawnedThisStage = 10;
    fight->UpdateGangPeds();
    for (const cGangPed& member : fight->gang) EXPECT_FALSE(member.ped.IsValid());
    EXPECT_EQ(fight->spawnedThisStage, 10);
    fight->lastFootPoint = -1;
    fight->spawnedThisStage = zhoa03::kStageCreations;
    fight->UpdateGangPeds();
    for (const cGangPed& member : fight->gang) EXPECT_FALSE(member.ped.IsValid());
    fight->kills = 19;
    fight->killCounted[0] = 0;
    fight->UpdateGangPeds();
    EXPECT_EQ(fight->stageCleared, 1);
    EXPECT_TRUE(fight->IsStageCleared());
}

// Nobody comes into being in the player's view: a draw of a foot point he
// sees leaves the slot empty; out of his sight the same point is taken.
TEST_F(ZhoA03PartsTest, TheReplacementDrawMakesNobodyInView) {
    constexpr int32_t kPoint = 14;
    const sFixedVector& point = kFootSpawns[kPoint];
    struct sCase {
        const char* name;
        sFixedVector playerAt;
        bool inView;
    };
    const sCase cases[] = {
        {"in view", {point.x, point.y - 10 * kFixedOne, point.z}, true},
        {"out of sight", {point.x, point.y - 300 * kFixedOne, point.z}, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto fight = std::make_unique<cZHO_A03>();
        fight->killTarget = 20;
        fight->killCounted.fill(1);
        // A range of one point, not the last one taken.
        fight->footFirst = kPoint;
        fight->footEnd = kPoint + 1;
        fight->lastFootPoint = -1;
        Player().SetPosition(c.playerAt, 1);
        Player().TurnToFacePoint(point);
        sRunner->RunFrames(30);
        ASSERT_EQ(IsPointVisible(point, 3 * kFixedOne, 0), c.inView);
        fight->UpdateGangPeds();
        const auto made = std::ranges::count_if(fight->gang, [](const cGangPed& member) { return member.ped.IsValid(); });
        EXPECT_EQ(made, c.inView ? 0 : 1);
        EXPECT_EQ(fight->spawnedThisStage, c.inView ? 0 : 1);
        EXPECT_EQ(fight->lastFootPoint, c.inView ? -1 : kPoint);
        for (cGangPed& member : fight->gang) {
            if (member.ped.IsValid()) member.ped.Delete(0);
        }
    }
}

// Without a weapon to shoot from a car the third help text is passed over
// at once: the truck help follows on the second text's deadline.
TEST_F(ZhoA03PartsTest, TheDriveByHelpIsSkippedWithoutADriveByWeapon) {
    ASSERT_FALSE(Player().HasDriveByWeapon());
    cRecordingBars bars;
    const cSeamRegistration<iHudBars> registration(bars);
    auto fight = std::make_unique<cZHO_A03>();
    MakeTruck(kOnTheWayHome);
    fight->truck.Assign(truck);
    Player().WarpIntoVehicle(truck, 0, 0);
    sRunner->RunFrames(2);
    fight->ShowGangHelp();
    EXPECT_EQ(fight->helpSteps, 1);
    sRunner->RunFrames(151);
    fight->ShowGangHelp();
    EXPECT_EQ(fight->helpSteps, 3);
    EXPECT_TRUE(fight->revengeMeter.Exists());
    const int32_t deadline = fight->helpDeadline;
    sRunner->RunFrames(151);
    fight->ShowGangHelp();
    EXPECT_EQ(fight->helpSteps, 7);
    EXPECT_EQ(fight->helpDeadline, deadline) << "no wait for a text not shown";
    fight->ShowGangHelp();
    EXPECT_EQ(fight->helpDone, 1);
    Player().WarpOutOfVehicleTo(kOnTheWayHome, 1, 1);
    sRunner->RunFrames(2);
}

// --- the intro ----------------------------------------------------------------------

TEST_F(ZhoA03PartsTest, TheIntroCallsTheSkipPathOnlyWhenTapped) {
    constexpr uint16_t kTapButton = 1;
    for (const bool tapped : {false, true}) {
        SCOPED_TRACE(tapped ? "tapped" : "played");
        host = std::make_unique<cHost>();
        host->intro.finish = host->Handle(0);
        host->intro.skipped = host->Handle(1);
        host->intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
        EXPECT_TRUE(IsPlayerControlTaken());
        for (int32_t f = 0; f < kSceneLimit && host->fired[0] == 0; ++f) {
            const sSequence* s = host->intro.slot >= 0 ? host->intro.Slot(host->intro.slot) : nullptr;
            if (tapped && f % 4 == 0 && s != nullptr && s->playing != 0) PadInput().InjectButtons(0, kTapButton);
            sRunner->RunFrames(1);
        }
        sRunner->RunFrames(30);
        EXPECT_EQ(host->fired[0], 1) << "the finish once";
        EXPECT_EQ(host->fired[1], tapped ? 1 : 0);
        EXPECT_FALSE(IsPlayerControlTaken());
    }
}

}  // namespace
