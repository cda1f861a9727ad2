// ZHO_A02's bomb trucks by hand on the sample city, parked at stash car 0
// as stage 1 parks them: the countdown by level, the player coming close,
// the bomb game ended through its app (defused, failed, quit), the game
// closed again when the stage's countdown or the truck's death takes the
// truck out of it, the blast's reach, the wreck that takes its car along,
// the damage levels, and the stash cars' health bar.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "gui/minigames/BombDisposalApp.h"
#include "gui/pda/Pda.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/zho/ZhoA02Stages.h"
#include "missions/zho/ZhoA02Teams.h"
#include "missions/zho/ZhoA02Trucks.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhoa02;

constexpr uint32_t kSeed = 31;
constexpr int32_t kUnit = 4096;
// An upper bound on the wait, in frames. The loading loops stop as soon as the models are in, and
// an assertion after them tells a slow load from a finished one.
constexpr int32_t kModelFrames = 240;
constexpr int32_t kCarModel = 14;
constexpr int32_t kTruckModel = 46;
constexpr int32_t kAppFrames = 90;

constexpr sFixedVector kStashCarPoint{2310512, -2169815, 0};
constexpr int32_t kStashCarHeading = 255;
// As given, this point lies 26952 / 4096 = 6.6 units east and 20234 / 4096 = 4.9 units south of
// the stash car's, about 8.2 units away. That is inside both the 12 units of the wreck and the 25
// units of the blast that the tests below rely on.
constexpr sFixedVector kStageOneTruckPoint{2337464, -2190049, 0};
constexpr int32_t kStageOneTruckHeading = 97;

// Adds up the visit counts of the recorded states whose name ends with the given member, so a
// namespace in front of the name does not matter. A process without a record and a state not yet
// entered both give 0.
uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        // The null test has to come first, since a string_view must not be built from a null
        // pointer.
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

// Positions are fixed point with 4096 to the unit: 40 units east adds 163840 to x and leaves y and
// z alone.
sFixedVector East(const sFixedVector& point, int32_t units) { return {point.x + units * kUnit, point.y, point.z}; }

// Stands in for the mission: the stash cars and what the trucks tell it.
class cFakeHost final : public cBombTruckHost {
public:
    // Hands out a reference to the host's own handle, so the host must outlive its use. The index
    // is not checked and has to be below kStashCars.
    const Vehicle& StashCarVehicle(int32_t car) const override { return cars[static_cast<size_t>(car)]; }
    void SetMiniGameRunning(bool running) override { miniGameRunning = running; }
    void ShowStashHealthBar(bool visible) override { barVisible = visible; }

    std::array<Vehicle, kStashCars> cars;
    // This flag and barVisible start out opposite to what an open game sets, so the checks in
    // OpenTheGame pass only if the truck has really called the host.
    bool miniGameRunning = false;
    bool barVisible = true;
};

// Stands in for the stage handler: counts the truck's reports.
class cTruckOwner : public cScriptProcess<cTruckOwner, 10> {
public:
    // Does no work of its own; the owner is there to receive the two events through the callbacks
    // made from it.
    void State_Listen() {}
    void Event_Defused() { ++defusedReports; }
    void Event_Destroyed() { ++destroyedReports; }
    int32_t defusedReports = 0;
    int32_t destroyedReports = 0;
};

// The game, the player and the two models are shared by the whole suite, while the host, the owner
// and the truck are new for each test. Whatever a test changes in the world or on the player
// therefore stays until TearDown, or the test itself, undoes it.
class ZhoA02TrucksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sCarModel = std::make_unique<ModelRequest>();
        sTruckModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sCarModel->Request(kCarModel));
        ASSERT_TRUE(sTruckModel->Request(kTruckModel));
        // Loading makes progress while frames run, so the wait has to step the game instead of
        // just polling.
        for (int32_t i = 0; i < kModelFrames && !(sCarModel->IsLoaded() && sTruckModel->IsLoaded()); ++i) {
            sRunner->RunFrames(1);
        }
        ASSERT_TRUE(sCarModel->IsLoaded() && sTruckModel->IsLoaded());
    }
    static void TearDownTestSuite() {
        // The model requests are given up while the game that serves them is still there; the
        // runner goes last.
        sCarModel.reset();
        sTruckModel.reset();
        sRunner.reset();
    }

    void SetUp() override {
        // 40 units east of the car is about 34 units from the truck's place, outside the 18 units
        // at which the truck reacts. A parked truck thus stays idle until the test moves the
        // player.
        StandAt(East(kStashCarPoint, 40));
        mOwner.SetState(MVK_SCRIPT_FN(cTruckOwner::State_Listen));
        mTruck.host = &mHost;
        Vehicle& car = mHost.cars[0];
        // Car 0 alone gets a vehicle. The host's other handles stay empty, which is why TearDown
        // asks IsValid before it deletes.
        car.Assign(creation::CreateVehicle(*sCarModel, 0, 17, 0));
        ASSERT_TRUE(car.IsValid());
        car.SetPosition(kStashCarPoint);
        car.SetHeading(kStashCarHeading);
    }

    void TearDown() override {
        // The player outlives the test, so proofs and lost health would otherwise carry over into
        // the next one.
        ProofPlayer(false);
        Player().SetHealth(100);
        mTruck.Cleanup();
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(East(kStashCarPoint, 40), 1, 0);
        for (Vehicle& car : mHost.cars) {
            if (car.IsValid()) car.Delete(0);
        }
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    static void StandAt(const sFixedVector& point) {
        // He is taken out of any vehicle before being placed, so that the move applies to him on
        // foot; the 4 frames then let the game run with him at the new spot.
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(point, 1, 0);
        Player().SetPosition(point, 1);
        sRunner->RunFrames(4);
    }

    // A stage-1 truck beside stash car 0.
    void ParkTruck(int32_t level) {
        mTruck.Create(*sTruckModel, kStageOneTruckPoint, kStageOneTruckHeading,
                      mOwner.MakeCallback(MVK_SCRIPT_FN(cTruckOwner::Event_Defused)), false);
        ASSERT_TRUE(mTruck.truck.IsValid());
        // Level 0 gives a countdown of 2250 frames and level 1 gives 1950. The longest path here,
        // opening the game and quitting it, runs about 256, so the truck's own countdown does not
        // run out during a test.
        mTruck.SetDifficulty(level);
        mTruck.destroyed = mOwner.MakeCallback(MVK_SCRIPT_FN(cTruckOwner::Event_Destroyed));
        ASSERT_TRUE(mTruck.ParkAtStashCar(0));
    }

    // The player walks up to the truck and gets in: the bomb game opens.
    void OpenTheGame() {
        // 5 units is well inside the trigger distance of 18, and the 12 frames give the truck time
        // to notice him. The trigger state has to be reached before he is put into the seat.
        StandAt(East(mTruck.truck.GetPosition(), 5));
        sRunner->RunFrames(12);
        ASSERT_GE(Visits(mTruck, "cBombTruck::State_MiniGameTrigger"), 1u);
        ASSERT_TRUE(Player().WarpIntoVehicle(mTruck.truck, 0, 0));
        for (int32_t i = 0; i < kAppFrames && Pda().GetCurrentAppId() != Gui::cBombDisposalApp::kAppId; ++i) {
            sRunner->RunFrames(1);
        }
        ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cBombDisposalApp::kAppId);
        // Past its slide in: an app still switching in is not closed.
        sRunner->RunFrames(30);
        ASSERT_TRUE(mHost.miniGameRunning);
        ASSERT_FALSE(mHost.barVisible);
        ASSERT_EQ(mTruck.gameOpen, 1);
    }

    // The sixth and ninth flags are false either way, so a call with false clears them all.
    static void ProofPlayer(bool on) { Player().SetProofs(on, on, on, on, on, false, on, on, false); }

    // Gives nullptr when another app or none is current. The tests use the result unchecked, so
    // they call it only after OpenTheGame has succeeded.
    static Gui::cBombDisposalApp* App() { return dynamic_cast<Gui::cBombDisposalApp*>(Pda().GetCurrentApp()); }

    static bool AppOpen() { return Pda().GetCurrentAppId() == Gui::cBombDisposalApp::kAppId; }

    // The app closes a few frames after it is told to.
    static bool AppClosesSoon() {
        // Steps at most 30 frames and stops at the first one with the app gone; if it is already
        // closed no frame is run.
        for (int32_t i = 0; i < 30 && AppOpen(); ++i) sRunner->RunFrames(1);
        return !AppOpen();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sCarModel;
    static std::unique_ptr<ModelRequest> sTruckModel;

    cFakeHost mHost;
    cTruckOwner mOwner;
    cBombTruck mTruck;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA02TrucksTest::sRunner;
std::unique_ptr<ModelRequest> ZhoA02TrucksTest::sCarModel;
std::unique_ptr<ModelRequest> ZhoA02TrucksTest::sTruckModel;

TEST_F(ZhoA02TrucksTest, TheCountdownShortensByTenSecondsALevelDownToTen) {
    struct sCase {
        int32_t level;
        int32_t frames;
        int32_t weapon;
    };
    // Each level takes off 300 frames, ten seconds at 30 frames a second: level 6 has 2250 - 6 *
    // 300 = 450. Level 7 would come to 150 but is held at the floor of 300. From level 2 on the
    // crew's weapon stays the same, and level 10 differs from 7 in exploding on arrival.
    static constexpr std::array<sCase, 9> kCases{{
        {0, 2250, 0},
        {1, 1950, 5},
        {2, 1650, 8},
        {3, 1350, 8},
        {4, 1050, 8},
        {5, 750, 8},
        {6, 450, 8},
        {7, 300, 8},
        {10, 300, 8},
    }};
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.level);
        // A new truck for each row, so no value from the level before can pass for a fresh one.
        // SetDifficulty needs no vehicle.
        cBombTruck truck;
        truck.SetDifficulty(c.level);
        EXPECT_EQ(truck.countdownFrames, c.frames);
        EXPECT_EQ(truck.crewWeapon, c.weapon);
        EXPECT_EQ(truck.explodeOnArrival, c.level == 10 ? 1 : 0);
    }
}

TEST_F(ZhoA02TrucksTest, AParkedTruckWaitsForThePlayerWithinEighteenUnits) {
    ParkTruck(0);
    EXPECT_EQ(mTruck.atTarget, 1);
    EXPECT_EQ(mTruck.free, 0);
    EXPECT_TRUE(mTruck.truckMarker.IsValid());
    // 20 and then 16 units lie on either side of the limit of 18, with the same number of frames
    // run at each, so the distance alone makes the difference.
    StandAt(East(mTruck.truck.GetPosition(), 20));
    sRunner->RunFrames(12);
    EXPECT_EQ(Visits(mTruck, "cBombTruck::State_MiniGameTrigger"), 0u);
    StandAt(East(mTruck.truck.GetPosition(), 16));
    sRunner->RunFrames(12);
    EXPECT_EQ(Visits(mTruck, "cBombTruck::State_MiniGameTrigger"), 1u);
    EXPECT_TRUE(mTruck.bombMarker.IsValid());
    // The markers change over: the bomb's comes up as the truck's goes.
    EXPECT_FALSE(mTruck.truckMarker.IsValid());
}

TEST_F(ZhoA02TrucksTest, ADefusedBombIsReportedAndTheTruckLetGo) {
    ParkTruck(1);
    // A fatal assertion leaves just the function it stands in. The wrapper ends the test as well,
    // before App() could be used without an open game.
    ASSERT_NO_FATAL_FAILURE(OpenTheGame());
    // A handle of the test's own, so that the vehicle can still be checked and deleted once mTruck
    // has let go of it.
    Vehicle truck;
    truck.Assign(mTruck.truck);
    // The done byte is set before the game is finished, so both it and the pass result are in
    // place when the truck looks at the outcome.
    App()->SetDoneByte(1);
    App()->Finish(Gui::cPdaApp::kResultPass);
    sRunner->RunFrames(20);
    EXPECT_EQ(mOwner.defusedReports, 1);
    EXPECT_EQ(mOwner.destroyedReports, 0);
    EXPECT_FALSE(mHost.miniGameRunning);
    EXPECT_TRUE(mHost.barVisible);
    EXPECT_EQ(mTruck.free, 1);
    EXPECT_EQ(mTruck.gameOpen, 0);
    EXPECT_TRUE(AppClosesSoon());
    ASSERT_TRUE(truck.IsValid());
    EXPECT_TRUE(truck.IsAlive());
    EXPECT_TRUE(mHost.cars[0].IsAlive());
    // The player may still be sitting in the truck, so he is set down elsewhere before it is
    // deleted.
    if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(East(kStashCarPoint, 40), 1, 0);
    truck.Delete(0);
}

TEST_F(ZhoA02TrucksTest, AGameEndedWithoutDefusingBlowsTheTruckUpTwoFramesLater) {
    ParkTruck(0);
    ASSERT_NO_FATAL_FAILURE(OpenTheGame());
    Vehicle truck;
    truck.Assign(mTruck.truck);
    App()->Finish(Gui::cPdaApp::kResultFail);
    // Out of the truck before it goes up; its blast reaches 25 units.
    for (int32_t i = 0; i < 20 && Visits(mTruck, "cBombTruck::State_TimeOver") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(Visits(mTruck, "cBombTruck::State_TimeOver"), 1u);
    Player().WarpOutOfVehicleTo(East(kStashCarPoint, 60), 1, 0);
    // The warp runs no frame, so the truck is still waiting here. The 3 frames that follow cover
    // its delay of two.
    EXPECT_EQ(Visits(mTruck, "cBombTruck::State_Explode"), 0u);
    sRunner->RunFrames(3);
    EXPECT_EQ(Visits(mTruck, "cBombTruck::State_Explode"), 1u);
    EXPECT_FALSE(mHost.miniGameRunning);
    EXPECT_TRUE(AppClosesSoon());
    sRunner->RunFrames(6);
    EXPECT_EQ(mOwner.destroyedReports, 1);
    EXPECT_EQ(mOwner.defusedReports, 0);
    EXPECT_FALSE(truck.IsAlive());
    EXPECT_FALSE(mHost.cars[0].IsAlive()) << "the stash car 4 units away goes with it";
    EXPECT_EQ(mTruck.free, 1);
    if (truck.IsValid()) truck.Delete(0);
}

TEST_F(ZhoA02TrucksTest, AQuitLeavesTheBombArmedAndThePlayerOutOfTheTruck) {
    ParkTruck(0);
    ASSERT_NO_FATAL_FAILURE(OpenTheGame());
    App()->Finish(Gui::cPdaApp::kResultQuit);
    // Long enough for the player to get out and for the truck to offer the game again; the second
    // visit to the trigger state below is that new offer.
    sRunner->RunFrames(90);
    EXPECT_EQ(mTruck.quit, 1);
    EXPECT_EQ(mTruck.defused, 0);
    EXPECT_FALSE(mHost.miniGameRunning);
    EXPECT_TRUE(mHost.barVisible);
    EXPECT_TRUE(AppClosesSoon());
    EXPECT_FALSE(Player().GetVehicle().IsValid());
    EXPECT_EQ(Visits(mTruck, "cBombTruck::State_MiniGameTrigger"), 2u) << "offered again";
    EXPECT_EQ(Visits(mTruck, "cBombTruck::State_TimeOver"), 0u);
    EXPECT_TRUE(mTruck.truck.IsAlive());
    EXPECT_TRUE(mTruck.bombMarker.IsValid());
    // Neither counter can go below 0, so a sum of 0 means that neither report came.
    EXPECT_EQ(mOwner.destroyedReports + mOwner.defusedReports, 0);
}

TEST_F(ZhoA02TrucksTest, TheStagesCountdownClosesAnOpenGameBeforeTheBlast) {
    ParkTruck(0);
    ASSERT_NO_FATAL_FAILURE(OpenTheGame());
    // He sits on in the game, proof against the blast.
    ProofPlayer(true);
    // Sets the state by hand as the stage's countdown would. No frame runs before the next three
    // checks, so the host must be told and gameOpen cleared on entering the state; the app itself
    // may take some frames longer to close.
    mTruck.SetState(MVK_SCRIPT_FN(cBombTruck::State_Explode));
    EXPECT_FALSE(mHost.miniGameRunning);
    EXPECT_TRUE(mHost.barVisible);
    EXPECT_EQ(mTruck.gameOpen, 0);
    sRunner->RunFrames(8);
    EXPECT_TRUE(AppClosesSoon());
    EXPECT_EQ(mOwner.destroyedReports, 1);
}

TEST_F(ZhoA02TrucksTest, ATruckDestroyedInTheGameClosesItAndTakesItsCarAlong) {
    ParkTruck(0);
    ASSERT_NO_FATAL_FAILURE(OpenTheGame());
    Vehicle truck;
    truck.Assign(mTruck.truck);
    ProofPlayer(true);
    // The vehicle is blown up directly, without a word to mTruck, which has to find out for itself
    // in the frames that follow.
    truck.Explode();
    sRunner->RunFrames(6);
    EXPECT_EQ(mOwner.destroyedReports, 1);
    EXPECT_FALSE(mHost.miniGameRunning);
    EXPECT_TRUE(mHost.barVisible);
    EXPECT_TRUE(AppClosesSoon());
    EXPECT_FALSE(mHost.cars[0].IsAlive()) << "within 12 units of the wreck";
    EXPECT_EQ(mTruck.free, 1);
    if (truck.IsValid()) truck.Delete(0);
}

TEST_F(ZhoA02TrucksTest, OffViewTheBlastIsSilentButKillsATargetWithinTwentyFiveUnits) {
    ParkTruck(0);
    // The car 20 units off, the player 300 units away: no effect in view.
    mHost.cars[0].SetPosition(East(mTruck.truck.GetPosition(), 20));
    StandAt(East(kStashCarPoint, 300));
    mTruck.SetState(MVK_SCRIPT_FN(cBombTruck::State_Explode));
    // Checked before any frame runs: the blast does its damage as the state is entered, while the
    // report to the owner is given the 8 frames below.
    EXPECT_FALSE(mHost.cars[0].IsAlive());
    EXPECT_FALSE(mTruck.truck.IsAlive());
    sRunner->RunFrames(8);
    EXPECT_EQ(mOwner.destroyedReports, 1);
}

TEST_F(ZhoA02TrucksTest, OnlyThePlayersHitsBeforeArrivalRaiseTheDamageLevel) {
    mTruck.Create(*sTruckModel, East(kStashCarPoint, -80), 90,
                  mOwner.MakeCallback(MVK_SCRIPT_FN(cTruckOwner::Event_Defused)), false);
    ASSERT_TRUE(mTruck.truck.IsValid());
    // Given a target but not parked, so atTarget stays 0 and hits still count.
    ASSERT_TRUE(mTruck.SetTarget(0));
    ASSERT_EQ(mTruck.atTarget, 0);
    Ped stranger;
    stranger.Assign(creation::CreatePedDefault(kGunmanModel, 0));
    ASSERT_TRUE(stranger.IsValid());
    cEntity* truck = mTruck.truck.GetEntity();
    struct sHit {
        const char* what;
        cEntity* attacker;
        int32_t healthBefore;
        int32_t kind;
        int32_t level;
    };
    // The rows run in order on one truck, and the level column is the running value, not the
    // effect of a single hit. The player's fist at 255 brings level 1 and his bullet at 230 brings
    // level 2; the last row's fist, which gave 1 before, leaves the 2 standing.
    const std::array<sHit, 6> hits{{
        {"a stranger's bullet", stranger.GetEntity(), 255, kDamageBullet, 0},
        {"the player's tazer", Player().GetEntity(), 255, kDamageTazer, 0},
        {"the player's fist", Player().GetEntity(), 255, kDamageFists, 1},
        {"a stranger's bullet below 240", stranger.GetEntity(), 230, kDamageBullet, 1},
        {"the player's bullet below 240", Player().GetEntity(), 230, kDamageBullet, 2},
        {"the player's fist again at full health", Player().GetEntity(), 255, kDamageFists, 2},
    }};
    for (const sHit& hit : hits) {
        SCOPED_TRACE(hit.what);
        // Health is set anew before each hit, and the hit's amount is just 1, so the row's own
        // number decides which side of 240 the truck is on.
        mTruck.truck.SetHealth(hit.healthBefore);
        truck->OnDamaged({.attacker = hit.attacker, .amount = 1, .damageKind = hit.kind});
        // The hit is given two frames to get through to the truck's process before the level is
        // read.
        sRunner->RunFrames(2);
        EXPECT_EQ(mTruck.damageLevel, hit.level);
    }
    EXPECT_EQ(mTruck.driveValue, 20);

    // Parked at its car the truck counts no more hits.
    mTruck.atTarget = 1;
    mTruck.truck.SetHealth(50);
    truck->OnDamaged({.attacker = Player().GetEntity(), .amount = 1, .damageKind = kDamageFists});
    sRunner->RunFrames(2);
    EXPECT_EQ(mTruck.damageLevel, 2);
    // TearDown does not know this ped, so the test removes him itself.
    stranger.Delete(0);
}

TEST_F(ZhoA02TrucksTest, DamageLevelsOnlyRise) {
    ParkTruck(0);
    // Goes from 0 straight to 3: levels can be skipped on the way up. The lower requests that
    // follow must leave both the level and the drive value as they are.
    mTruck.RaiseDamageLevel(3);
    EXPECT_EQ(mTruck.damageLevel, 3);
    EXPECT_EQ(mTruck.driveValue, 120);
    mTruck.RaiseDamageLevel(1);
    EXPECT_EQ(mTruck.damageLevel, 3);
    mTruck.RaiseDamageLevel(2);
    EXPECT_EQ(mTruck.damageLevel, 3);
    EXPECT_EQ(mTruck.driveValue, 120);
}

// The stash cars' bar: the cars' health summed, a car that is dead, gone
// or burning counting 0, as a share of 128 of their health at the start.
TEST_F(ZhoA02TrucksTest, TheHealthBarSumsTheWholeCarsHealth) {
    cStuffHandler handler;
    // The handler makes three cars of its own in Setup, apart from the one in mHost, and needs its
    // model loaded before that.
    handler.SetHost(mHost);
    ASSERT_TRUE(handler.carModel.Request(kCarModel));
    for (int32_t i = 0; i < kModelFrames && !handler.carModel.IsLoaded(); ++i) sRunner->RunFrames(1);
    handler.Setup();
    ASSERT_EQ(handler.carsAlive, 3);
    ASSERT_EQ(handler.healthAtStart, 3 * 255);
    EXPECT_TRUE(handler.healthBar.IsValid());
    EXPECT_EQ(handler.StashHealthValue(), 128);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const sFixedVector at = handler.stashCars[i].vehicle.GetPosition();
        EXPECT_EQ(at.x, cStuffHandler::kStashCarPlaces[i].position.x);
        EXPECT_EQ(at.y, cStuffHandler::kStashCarPlaces[i].position.y);
        EXPECT_TRUE(handler.stashCars[i].marker.IsValid());
    }

    handler.stashCars[0].vehicle.SetHealth(128);
    // 638 * 128 / 765 is 106, the fraction dropped. The product is taken before the division, as
    // 638 / 765 alone would be 0 in whole numbers.
    EXPECT_EQ(handler.StashHealthValue(), (128 + 255 + 255) * 128 / 765);
    auto* burning = static_cast<cVehicle*>(handler.stashCars[1].vehicle.GetEntity());
    burning->SetOnFire(nullptr);
    ASSERT_TRUE(handler.stashCars[1].vehicle.IsOnFire());
    // No frame has run since the fire started, so the car is still alive with its 255 health and
    // is left out for burning alone: 383 * 128 / 765 = 64.
    EXPECT_EQ(handler.StashHealthValue(), (128 + 255) * 128 / 765) << "a burning car before its death";
    Vehicle gone;
    // Cleanup makes the handler drop its hold on the car, so a second handle is kept to delete the
    // vehicle at the end. The car left counts 128 * 128 / 765 = 21.
    gone.Assign(handler.stashCars[2].vehicle);
    handler.stashCars[2].Cleanup();
    EXPECT_EQ(handler.StashHealthValue(), 128 * 128 / 765) << "a car the handler no longer holds";

    handler.Cleanup();
    EXPECT_FALSE(handler.healthBar.IsValid());
    if (gone.IsValid()) gone.Delete(0);
}

}  // namespace
