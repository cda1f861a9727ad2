// The emergency-service director and its events in the game on the sample
// city, the main script running: the director's watch, the paramedic's
// scene and its mended no-spawn end, the taxi fare, the criminal, the
// accident's zone rule and the switches, each event ended by the player's
// death or arrest.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>
#include <string>
#include <string_view>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "gui/controls/TouchState.h"
#include "gui/map/GpsRoute.h"
#include "gui/map/Radar.h"
#include "missions/ambient/EmergService.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ZoneCommands.h"
#include "tests/game/PlayerSeat.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kSeed = 31;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kCivilian = 1;
constexpr int32_t kTaxiModel = 13;

int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

class EmergServiceGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        // The new game's start, on start avenue's north kerb.
        ASSERT_FALSE(plan.Starts().empty());
        sKerb = {Fixed(plan.WorldX(plan.Starts()[0].x)), Fixed(plan.WorldY(plan.Starts()[0].y)), 0};
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    void SetUp() override {
        ASSERT_NE(sRunner, nullptr);
        // The director starts nothing of its own while a test drives an
        // event.
        Service().SetOptions(0);
        Settle();
        Player().SetWantedLevel(0, false, false, true);
        Player().SetPosition(sKerb);
        ASSERT_TRUE(mTaxiModel.Request(kTaxiModel));
        Run(2);
    }
    void TearDown() override {
        EndEverything();
        mTaxiModel.Release();
    }

    static cEmergService& Service() { return gScriptMain.EmergService(); }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static void Run(int32_t frames) { sRunner->RunFrames(frames); }

    // Frames until the test holds (checked before every frame); false past
    // the limit.
    template <class F>
    static bool RunUntil(F test, int32_t limit) {
        for (int32_t i = 0; i < limit; ++i) {
            if (test()) return true;
            Run(1);
        }
        return test();
    }
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return 0;
        uint32_t entries = 0;
        for (const sScriptStateVisit& visit : record->visits) {
            if (visit.state != nullptr && visit.state == state) entries += visit.count;
        }
        return entries;
    }
    static bool Waits(const cScriptProcessBase& process, std::string_view callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.callback != nullptr && wait.callback == callback) return true;
        }
        return false;
    }
    static int32_t WaitsOn(const cScriptProcessBase& process, std::string_view callback) {
        int32_t count = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.callback != nullptr && wait.callback == callback && wait.dueFrame != 0) ++count;
        }
        return count;
    }
    static bool HasNoWaits(const cScriptProcessBase& process) { return ScriptProbe().ListWaits(process).empty(); }

    static sFixedVector Beside(int32_t dx, int32_t dy) { return {sKerb.x + dx, sKerb.y + dy, sKerb.z}; }
    static Ped MakePed(int32_t type, int32_t variant, const sFixedVector& at) {
        Ped ped = creation::CreatePed(type, variant, 0);
        ped.SetPosition(at);
        return ped;
    }
    // A driven taxi with its seats as asked, beside the kerb.
    Vehicle MakeTaxi(const sFixedVector& at, bool free) {
        Vehicle taxi = creation::CreateVehicle(mTaxiModel, 0, -1, 0);
        taxi.SetPosition(at, 0, 1);
        Ped driver = creation::CreatePedInVehicle(kCivilian, taxi, 0, 0, 0);
        EXPECT_TRUE(driver.IsValid());
        // Left to the world: a made ped goes with its last handle.
        driver.Reset();
        taxi.SetSiren(free);
        return taxi;
    }

    static void KillPlayer() {
        cPlayer* player = PlayerTable().Get(0);
        player->SetHealth(0);
        player->Kill();
    }
    static void BustPlayer() { PlayerTable().Get(0)->Bust(); }
    // The player back in play after a death or an arrest.
    static void Settle() {
        RunUntil([] { return Player().IsValid() && !Player().IsWastedOrBusted() &&
                             !PlayerTable().Get(0)->IsRespawnSequenceRunning(); },
                 900);
    }
    // Every event let go, as the switches do it.
    static void EndEverything() {
        cEmergService& service = Service();
        service.SetOptions(0);
        if (service.Paramedic().IsActive()) service.Paramedic().SetState(MVK_SCRIPT_FN(cAmbParamedic::ReleaseParamedicFunc));
        EndAmbientTaxi();
        if (service.Criminal().IsActive()) service.Criminal().SetState(MVK_SCRIPT_FN(cAmbCriminal::Cleanup));
        if (service.Accident().IsActive()) service.Accident().SetState(MVK_SCRIPT_FN(cAmbAccident::Cleanup));
        Run(2);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sFixedVector sKerb;
    ModelRequest mTaxiModel;
};

std::unique_ptr<cHeadlessScriptRunner> EmergServiceGameTest::sRunner;
sFixedVector EmergServiceGameTest::sKerb{};

TEST_F(EmergServiceGameTest, TheDirectorKeepsItsPassAndItsDeathWatchWhatEverItStarts) {
    cEmergService& service = Service();
    for (int32_t pass = 0; pass < 3; ++pass) {
        EXPECT_TRUE(Waits(service, "cEmergService::Update")) << "pass " << pass;
        EXPECT_TRUE(Waits(service, "cEmergService::PlayerDead")) << "pass " << pass;
        Run(60);
    }
    EXPECT_FALSE(service.Paramedic().IsActive());
    EXPECT_FALSE(service.Criminal().IsActive());
    EXPECT_FALSE(service.Accident().IsActive()) << "accidents stay off until switched on";
}

TEST_F(EmergServiceGameTest, APedScanSendsTheAmbulanceOnlyToAResuscitableBodyOfTheRightType) {
    cEmergService& service = Service();
    struct sCase {
        int32_t type;
        bool dead;
        bool starts;
    };
    for (const sCase c : {sCase{2, true, false}, sCase{6, true, false}, sCase{kCivilian, false, false},
                          sCase{kCivilian, true, true}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " dead " << c.dead);
        Ped ped = MakePed(c.type, 0, Player().GetOffsetPosition({0, 6 * kUnit, 0}));
        ASSERT_TRUE(ped.IsValid());
        if (c.dead) ped.SetHealth(0);
        const sFixedVector at = ped.GetPosition();
        ped.Reset();
        Run(1);
        service.SetOptions(cEmergService::kParamedicEvent);
        Player().SetPosition(sKerb);
        // The scan area stands ahead of the player as the pick sets it.
        Area area;
        area.SetCentreSize(at, {50 * kUnit, 50 * kUnit, 50 * kUnit});
        bool started = false;
        service.AimScanArea();
        for (int32_t tries = 0; tries < 3 && !started; ++tries) started = service.ScanPeds();
        EXPECT_EQ(service.Paramedic().IsActive(), c.starts);
        EndEverything();
        Ped left = search::FindPedInLocation(area, true, false, false, false);
        for (int32_t n = 0; n < 5 && left.IsValid(); ++n) {
            left.Delete(0);
            left = search::FindPedInLocation(area, true, false, false, false);
        }
        area.Clear();
        Run(1);
    }
}

TEST_F(EmergServiceGameTest, ThePlayersDeathBringsTheAmbulanceForHimAndItEndsOnItsOwn) {
    cEmergService& service = Service();
    KillPlayer();
    Run(2);
    EXPECT_TRUE(service.Paramedic().IsActive());
    EXPECT_TRUE(service.Paramedic().IsForPlayer());
    // Where it comes from: more than 20 units from him on both axes, or
    // nowhere.
    const cAmbParamedic& event = service.Paramedic();
    RunUntil([&] { return event.Ambulance().IsValid() || !event.IsActive(); }, 300);
    if (event.Ambulance().IsValid()) {
        const sFixedVector at = event.Ambulance().GetPosition();
        const sFixedVector him = Player().GetPosition();
        EXPECT_GT(std::abs(at.x - him.x), cAmbParamedic::kPlayerSpawnClearance);
        EXPECT_GT(std::abs(at.y - him.y), cAmbParamedic::kPlayerSpawnClearance);
    }
    Settle();
    EXPECT_TRUE(RunUntil([&] { return !service.Paramedic().IsActive(); }, 3600))
        << "the event for the revived player ends";
    EXPECT_TRUE(HasNoWaits(service.Paramedic()));
}

// Mended: without a spawn point the ambulance is looked for again every
// 60 frames; once the player is more than 80 units from the scene the event
// ends as it does in every later state.
TEST_F(EmergServiceGameTest, AnAmbulanceWithoutASpawnPointEndsOnceThePlayerIs80UnitsAway) {
    cAmbParamedic& event = Service().Paramedic();
    Ped victim = MakePed(kCivilian, 0, Beside(0, 2 * kUnit));
    victim.SetHealth(0);
    event.Launch(victim);
    ASSERT_TRUE(event.IsActive());
    const sFixedVector scene = event.ScenePosition();
    ASSERT_TRUE(scene.x != 0 || scene.y != 0) << "the kerb has a road point within 25 units";
    event.SetState(MVK_SCRIPT_FN(cAmbParamedic::ReFindSpawn));
    Run(61);
    EXPECT_TRUE(event.IsActive()) << "near the scene the search goes on";
    event.SetState(MVK_SCRIPT_FN(cAmbParamedic::ReFindSpawn));
    Player().SetPosition({scene.x + 90 * kUnit, scene.y, scene.z});
    Run(2);
    EXPECT_GE(Entries(event, "cAmbParamedic::Cleanup"), 1u);
    EXPECT_TRUE(RunUntil([&] { return !event.IsActive(); }, 400)) << "released 300 to 399 frames later";
    EXPECT_TRUE(HasNoWaits(event));
    victim.Delete(0);
}

TEST_F(EmergServiceGameTest, TheAmbulanceCrewTreatsTwoBodiesOneMedicEachAndRevivesThem) {
    cAmbParamedic& event = Service().Paramedic();
    Ped victim = MakePed(kCivilian, 0, Beside(0, 2 * kUnit));
    victim.SetHealth(0);
    // The second body is left to the world: the medics' search passes
    // over a ped a script holds.
    Ped other = MakePed(kCivilian, 0, Beside(4 * kUnit, 2 * kUnit));
    other.SetHealth(0);
    const cEntity* otherBody = other.GetEntity();
    other.Reset();
    event.Launch(victim);
    ASSERT_TRUE(event.IsActive());
    ASSERT_TRUE(RunUntil([&] { return event.Ambulance().IsValid(); }, 600)) << ScriptProbe().Report();
    const sFixedVector scene = event.ScenePosition();
    EXPECT_LE(Length(Sub(scene, victim.GetPosition())), cAmbParamedic::kSceneReach);
    // The drive itself is the traffic's: the ambulance is put at the scene.
    event.Ambulance().SetPosition(scene, 0, 1);
    ASSERT_TRUE(RunUntil([&] { return Entries(event, "cAmbParamedic::AtScene") > 0; }, 120))
        << ScriptProbe().Report();
    const uint32_t start = ScriptFrameCounter();
    Run(4);
    // The first body went to the second record: no medic was there yet
    // when the event took it.
    const int32_t first = event.Crew(0).patient.Equals(victim) ? 0 : 1;
    EXPECT_TRUE(event.Crew(first).patient.Equals(victim));
    EXPECT_EQ(event.Crew(1 - first).patient.GetEntity(), otherBody) << "the other medic takes the other body";
    Ped second = event.Crew(1 - first).patient;
    ASSERT_TRUE(RunUntil([&] { return victim.IsAlive(); }, 900)) << "the body is brought round";
    EXPECT_GE(ScriptFrameCounter() - start, 2u * cAmbParamedic::kTreatmentTicks - 2u) << "96 two-frame ticks";
    EXPECT_TRUE(RunUntil([&] { return second.IsAlive(); }, 900)) << "and the other one";
    // The player walks away from ambulance and scene.
    Player().SetPosition({scene.x + 120 * kUnit, scene.y, scene.z});
    EXPECT_TRUE(RunUntil([&] { return !event.IsActive(); }, 900));
    EXPECT_TRUE(HasNoWaits(event));
    victim.Delete(0);
    second.Delete(0);
}

TEST_F(EmergServiceGameTest, ThePlayerTakingTheAmbulanceMakesTheEventLetGoOfIt) {
    cAmbParamedic& event = Service().Paramedic();
    Ped victim = MakePed(kCivilian, 0, Beside(0, 2 * kUnit));
    victim.SetHealth(0);
    event.Launch(victim);
    ASSERT_TRUE(RunUntil([&] { return event.Ambulance().IsValid(); }, 600));
    Vehicle ambulance = event.Ambulance();
    // The driver's seat freed as a jacking frees it.
    Ped driver = event.Crew(0).medic;
    driver.WarpOutOfVehicleTo(ambulance.GetOffsetPosition({-3 * kUnit, 0, 0}), 1, 1);
    driver.Reset();
    Player().ClearTasks();
    // Seated by the ambulance, not getting in (the job starter would offer
    // the paramedic job for the rest of the program): the watch the event
    // keeps on it is answered as the get-in answers it.
    ASSERT_TRUE(SeatPlayerIn(ambulance.GetEntity()));
    ASSERT_TRUE(Waits(event, "cAmbParamedic::CheckPlayerCleanup"));
    ASSERT_TRUE(Player().GetVehicle().Equals(ambulance));
    event.CheckPlayerCleanup();
    Run(2);
    EXPECT_FALSE(event.Ambulance().IsValid()) << "the player keeps it";
    EXPECT_TRUE(RunUntil([&] { return !event.IsActive(); }, 420));
    EXPECT_TRUE(HasNoWaits(event));
    EXPECT_TRUE(ambulance.IsValid() && ambulance.IsAlive());
    Player().WarpOutOfVehicleTo(sKerb, 1, 1);
    Run(2);
    ambulance.Delete(0);
    victim.Delete(0);
}

TEST_F(EmergServiceGameTest, TheTaxiFareKeepsTheFirstPassengerAndTakesTheNextAfterADeath) {
    cAmbTaxi& event = Service().TaxiFare();
    Vehicle taxi = MakeTaxi(Beside(0, -6 * kUnit), false);
    Ped first = creation::CreatePedInVehicle(kCivilian, taxi, 2, 0, 0);
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(creation::CreatePedInVehicle(kCivilian, taxi, 3, 0, 0).IsValid());
    const uint32_t now = FrameCounter();
    ASSERT_TRUE(event.Launch(taxi));
    EXPECT_TRUE(event.fare.Equals(first)) << "seat 2 before seat 3";
    Run(1);
    EXPECT_FALSE(taxi.GetPassenger(3, false).IsValid()) << "every other passenger is removed";
    EXPECT_EQ(event.fareAboard, 1);
    EXPECT_GE(event.rideEnd, static_cast<int32_t>(now) + cAmbTaxi::kRideFramesLow);
    EXPECT_LT(event.rideEnd, static_cast<int32_t>(now) + cAmbTaxi::kRideFramesHigh + 1);
    EXPECT_TRUE(event.marker.IsValid());
    first.SetHealth(0);
    Run(3);
    EXPECT_TRUE(event.HoldsTaxi()) << "a fare's death brings the next";
    EXPECT_FALSE(event.fare.IsValid() && event.fare.Equals(first));
    EXPECT_TRUE(event.previousFare.Equals(first));
    // Away on two checks 120 frames apart; the far trigger answers every
    // frame, and one wait stands for the second check. The fare search's
    // state change (every 90 frames) clears the wait and arms the trigger
    // again, whose answer waits out the rest: on that frame the wait comes
    // at the next dispatch, so it is looked for from frame to frame.
    Player().SetPosition(Beside(0, 100 * kUnit));
    for (int32_t frame = 0; frame < 60; ++frame) {
        Run(1);
        ASSERT_LE(WaitsOn(event, "cAmbTaxi::LeftVicinity"), 1) << "frame " << frame << "\n" << ScriptProbe().Report();
    }
    EXPECT_TRUE(event.HoldsTaxi()) << "one check is not enough";
    EXPECT_TRUE(RunUntil([&] { return WaitsOn(event, "cAmbTaxi::LeftVicinity") == 1; }, 2)) << ScriptProbe().Report();
    EXPECT_TRUE(RunUntil([&] { return !event.HoldsTaxi(); }, 200)) << ScriptProbe().Report();
    EXPECT_FALSE(event.marker.IsValid());
    EXPECT_TRUE(HasNoWaits(event));
    first.Reset();
    taxi.Delete(0);
}

TEST_F(EmergServiceGameTest, TheTaxiHintComesOnceAfterTheRidesMission) {
    cAmbTaxi& event = Service().TaxiFare();
    SetProgressFlag(cAmbTaxi::kHintFlag, false);
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(testing::Message() << "mission 954 complete " << complete);
        MissionDirector().SetMissionStatus(cAmbTaxi::kHintMission, complete ? 3 : 0);
        Vehicle taxi = MakeTaxi(Beside(0, -6 * kUnit), false);
        ASSERT_TRUE(event.Launch(taxi));
        // The taxi is seen from its first drawn frame; the event looks again
        // at its next pass, 90 frames on.
        RunUntil([] { return GetProgressFlag(cAmbTaxi::kHintFlag); }, 100);
        EXPECT_EQ(GetProgressFlag(cAmbTaxi::kHintFlag), complete) << "the hint and its flag";
        EndAmbientTaxi();
        taxi.Delete(0);
        Run(2);
    }
}

TEST_F(EmergServiceGameTest, ACriminalOnFootGetsACopAndAWantedLevelEndsIt) {
    cAmbCriminal& event = Service().Criminal();
    Ped criminal = MakePed(kCivilian, 1, Beside(0, 8 * kUnit));
    ASSERT_TRUE(criminal.IsValid());
    event.Launch(criminal);
    ASSERT_TRUE(event.IsActive());
    EXPECT_TRUE(event.Cop().IsValid()) << "an officer behind it";
    EXPECT_FALSE(event.CopCar().IsValid());
    Run(10);
    EXPECT_TRUE(event.IsActive());
    Player().SetWantedLevel(1, false, false, true);
    EXPECT_TRUE(RunUntil([&] { return !event.IsActive(); }, 5));
    EXPECT_FALSE(event.Criminal().IsValid());
    EXPECT_FALSE(event.Cop().IsValid());
    EXPECT_TRUE(HasNoWaits(event));
    Player().SetWantedLevel(0, false, false, true);
    criminal.Delete(0);
}

TEST_F(EmergServiceGameTest, ADrivingCriminalIsTakenOnlyWhileThePlayerIsNotWanted) {
    cEmergService& service = Service();
    for (const int32_t wanted : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "wanted " << wanted);
        Vehicle car = creation::CreateVehicle(mTaxiModel, 0, -1, 0);
        car.SetPosition(Beside(0, -8 * kUnit), 0, 1);
        Ped driver = creation::CreatePedInVehicle(kCivilian, car, 0, 0, 1);
        ASSERT_TRUE(driver.IsValid());
        driver.Reset();
        car.Reset();
        // The level's change is told before the scan, not to the event.
        Player().SetWantedLevel(wanted, false, false, true);
        Run(2);
        service.SetOptions(cEmergService::kCriminalEvent);
        service.AimScanArea();
        EXPECT_EQ(service.ScanVehicles(), wanted == 0);
        EXPECT_EQ(service.Criminal().IsActive(), wanted == 0);
        if (service.Criminal().IsActive()) {
            EXPECT_TRUE(service.Criminal().CriminalVehicle().IsValid());
            // A police car behind it, or else an officer looked for every
            // 10 frames.
            EXPECT_TRUE(service.Criminal().CopCar().IsValid() || Waits(service.Criminal(), "cAmbCriminal::CopScan"));
        }
        EndEverything();
        Player().SetWantedLevel(0, false, false, true);
        EXPECT_TRUE(HasNoWaits(service.Criminal()));
        Run(2);
    }
}

TEST_F(EmergServiceGameTest, TheSwitchesEndARunningEventAtOnce) {
    cEmergService& service = Service();
    Ped criminal = MakePed(kCivilian, 1, Beside(0, 8 * kUnit));
    service.Criminal().Launch(criminal);
    ASSERT_TRUE(service.Criminal().IsActive());
    SetAmbientCriminalsEnabled(false);
    EXPECT_FALSE(service.Criminal().IsActive());
    EXPECT_TRUE(HasNoWaits(service.Criminal()));

    Ped victim = MakePed(kCivilian, 0, Beside(0, 2 * kUnit));
    victim.SetHealth(0);
    service.Paramedic().Launch(victim);
    ASSERT_TRUE(service.Paramedic().IsActive());
    SetAmbientTaxisEnabled(true, false, true, true);
    EXPECT_FALSE(service.Paramedic().IsActive());
    EXPECT_TRUE(HasNoWaits(service.Paramedic()));

    cTaxiTrip& trip = service.TaxiTrip();
    SetTaxiTripsEnabled(false, 1);
    EXPECT_TRUE(HasNoWaits(trip)) << "no hailing while off";
    EXPECT_EQ(TaxiPassengerSetting(), 2) << "the traffic's taxis are never free";
    SetTaxiTripsEnabled(true, 1);
    Run(3);
    EXPECT_TRUE(Waits(trip, "cTaxiTrip::CheckPress"));
    EXPECT_EQ(TaxiPassengerSetting(), 0);
    criminal.Delete(0);
    victim.Delete(0);
}

// Each event, started, then the player dies or is arrested: every event
// ends itself and keeps no wait; the paramedic event comes for the dead
// player's body instead.
TEST_F(EmergServiceGameTest, DeathAndArrestEndTheFareTheCriminalAndTheParamedic) {
    cEmergService& service = Service();
    for (const bool death : {true, false}) {
        SCOPED_TRACE(death ? "death" : "arrest");
        Vehicle taxi = MakeTaxi(Beside(0, -6 * kUnit), false);
        ASSERT_TRUE(service.TaxiFare().Launch(taxi));
        Ped criminal = MakePed(kCivilian, 1, Beside(0, 8 * kUnit));
        service.Criminal().Launch(criminal);
        Ped victim = MakePed(kCivilian, 0, Beside(0, 2 * kUnit));
        victim.SetHealth(0);
        service.Paramedic().Launch(victim);
        Run(5);
        if (death) {
            KillPlayer();
        } else {
            BustPlayer();
        }
        Run(3);
        EXPECT_FALSE(service.TaxiFare().HoldsTaxi());
        EXPECT_TRUE(HasNoWaits(service.TaxiFare()));
        EXPECT_FALSE(service.Criminal().IsActive());
        EXPECT_TRUE(HasNoWaits(service.Criminal()));
        if (death) {
            EXPECT_TRUE(service.Paramedic().IsForPlayer());
        }
        Settle();
        EndEverything();
        EXPECT_TRUE(HasNoWaits(service.Paramedic()));
        taxi.Delete(0);
        criminal.Delete(0);
        victim.Delete(0);
        Run(2);
    }
}

// Every event started, then their armed waits fired at random (fixed
// seeds): an active event always keeps a wait that can fire, and after the
// player's death every event has ended or (the paramedic) come for him.
TEST_F(EmergServiceGameTest, WaitsFiredAtRandomLeaveEveryActiveEventAWayOn) {
    cEmergService& service = Service();
    for (const uint32_t seed : {3u, 11u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        Vehicle taxi = MakeTaxi(Beside(0, -6 * kUnit), false);
        ASSERT_TRUE(service.TaxiFare().Launch(taxi));
        Ped criminal = MakePed(kCivilian, 1, Beside(0, 8 * kUnit));
        service.Criminal().Launch(criminal);
        Ped victim = MakePed(kCivilian, 0, Beside(0, 2 * kUnit));
        victim.SetHealth(0);
        service.Paramedic().Launch(victim);
        const cScriptProcessBase* events[] = {&service.Paramedic(), &service.TaxiFare(), &service.Criminal(),
                                              &service.Accident()};
        const auto active = [&](int32_t n) {
            switch (n) {
                case 0: return service.Paramedic().IsActive();
                case 1: return service.TaxiFare().HoldsTaxi();
                case 2: return service.Criminal().IsActive();
                default: return service.Accident().IsActive();
            }
        };
        for (int32_t step = 0; step < 30; ++step) {
            std::vector<sScriptWait> waits;
            for (const cScriptProcessBase* event : events) {
                for (const sScriptWait& wait : ScriptProbe().ListWaits(*event)) {
                    if (wait.outlook == eWaitOutlook::kCanFire) waits.push_back(wait);
                }
            }
            if (waits.empty()) break;
            sRunner->Fire(waits[random() % waits.size()]);
            Run(1);
            for (int32_t n = 0; n < 4; ++n) {
                if (active(n)) {
                    EXPECT_FALSE(ScriptProbe().ListWaits(*events[n]).empty()) << "event " << n << " step " << step;
                }
            }
        }
        KillPlayer();
        Run(3);
        EXPECT_FALSE(service.TaxiFare().HoldsTaxi());
        EXPECT_FALSE(service.Criminal().IsActive());
        EXPECT_TRUE(!service.Paramedic().IsActive() || service.Paramedic().IsForPlayer());
        Settle();
        EndEverything();
        for (const cScriptProcessBase* event : events) EXPECT_TRUE(HasNoWaits(*event));
        taxi.Delete(0);
        criminal.Delete(0);
        victim.Delete(0);
        Player().SetWantedLevel(0, false, false, true);
        Player().SetPosition(sKerb);
        Run(2);
    }
}

// --- the rides ---------------------------------------------------------------

class TaxiRideGameTest : public EmergServiceGameTest {
protected:
    void SetUp() override {
        EmergServiceGameTest::SetUp();
        MissionDirector().SetMissionStatus(cTaxiTrip::kRidesMission, 3);
        SetTaxiTripsEnabled(true, 1);
        Run(3);
    }
    void TearDown() override {
        Release();
        SetTaxiTripsEnabled(true, 1);
        Run(2);
        EmergServiceGameTest::TearDown();
    }
    static cTaxiTrip& Trip() { return Service().TaxiTrip(); }
    // The ride's states and waits, for a failure's message.
    static std::string TripListing() {
        std::string out;
        if (const sScriptProcessRecord* record = ScriptProbe().Record(Trip()); record != nullptr) {
            for (const sScriptStateVisit& visit : record->visits) {
                out += std::string(visit.state) + " x" + std::to_string(visit.count) + "\n";
            }
        }
        for (const sScriptWait& wait : ScriptProbe().ListWaits(Trip())) out += ScriptProbe().Describe(wait) + "\n";
        return out;
    }
    // A free taxi standing 8 units from the player, left to the world so
    // the hail finds it.
    void FreeTaxiNearby() {
        Vehicle taxi = MakeTaxi(Player().GetOffsetPosition({8 * kUnit, 0, 0}), true);
        taxi.Reset();
        Run(1);
    }
    static void Hold() {
        TouchState().OnTouchBegin(kTouch, 500, 100);
        mHeld = true;
    }
    static void Release() {
        if (!mHeld) return;
        TouchState().OnTouchEnd(kTouch, 500, 100);
        mHeld = false;
    }
    // Held until the ride takes a taxi; the frames held.
    static int32_t HoldUntilHailed(int32_t limit) {
        Hold();
        int32_t frames = 0;
        while (frames < limit && !Trip().Taxi().IsValid()) {
            Run(1);
            ++frames;
        }
        return frames;
    }
    // Hailed, walked up and seated, the ride about to open the map. The
    // map itself is the PDA's: the tests answer in its place, as its
    // callback does (a confirm calls back while the request is open).
    bool RideToTheMap() {
        FreeTaxiNearby();
        HoldUntilHailed(40);
        Release();
        if (!Trip().HasDoorMarker()) return false;
        const Vehicle taxi = Trip().Taxi();
        // At the door its round takes him in, as the round does when he
        // walks into it.
        Player().SetPosition(taxi.GetOffsetPosition({-3 * kUnit, -kUnit, 0}));
        Trip().SetState(MVK_SCRIPT_FN(cTaxiTrip::EnterTaxi));
        if (!RunUntil([] { return Entries(Trip(), "cTaxiTrip::SelectDestinationPause") > 0; }, 300)) return false;
        Trip().ClearCallbacks();
        // Seated as the ride's own safety warp seats him.
        if (!Player().GetVehicle().Equals(Trip().Taxi())) {
            Player().ClearTasks();
            Player().WarpIntoVehicle(Trip().Taxi(), 2, 0);
        }
        Run(1);
        return Player().GetVehicle().Equals(Trip().Taxi());
    }
    static void AnswerMap(bool chosen, int32_t fare) {
        Gui::cGpsRoute& route = Radar().Route();
        route.SetTaxiFare(fare);
        route.SetTaxiRequestOpen(chosen);
        Trip().SetState(MVK_SCRIPT_FN(cTaxiTrip::DoneGPSSelect));
        route.SetTaxiRequestOpen(false);
    }

    static constexpr uint64_t kTouch = 77;
    static inline bool mHeld = false;
};

TEST_F(TaxiRideGameTest, AHoldOfTwentyFramesOnTheTopStripHailsAFreeTaxiAndAShortOneNever) {
    FreeTaxiNearby();
    Hold();
    Run(15);
    Release();
    Run(3);
    EXPECT_FALSE(Trip().Taxi().IsValid()) << "15 frames hail nothing";
    const int32_t frames = HoldUntilHailed(40);
    EXPECT_TRUE(Trip().Taxi().IsValid());
    EXPECT_GE(frames, 19);
    EXPECT_TRUE(Trip().HasDoorMarker()) << "the taxi stops and waits";
    Release();
}

TEST_F(TaxiRideGameTest, AWantedPlayerIsRefusedAndTheRideEnds90FramesLater) {
    FreeTaxiNearby();
    Player().SetWantedLevel(2, false, false, true);
    HoldUntilHailed(40);
    Release();
    ASSERT_TRUE(Trip().Taxi().IsValid());
    EXPECT_FALSE(Trip().HasDoorMarker()) << "the taxi flees";
    Run(85);
    EXPECT_TRUE(Trip().Taxi().IsValid());
    EXPECT_TRUE(RunUntil([] { return !Trip().Taxi().IsValid(); }, 10));
    Player().SetWantedLevel(0, false, false, true);
}

TEST_F(TaxiRideGameTest, ClosingTheMapWithoutAChoiceLetsThePlayerOutFree) {
    const int32_t money = Player().GetMoney();
    ASSERT_TRUE(RideToTheMap()) << ScriptProbe().Report();
    AnswerMap(false, 0);
    EXPECT_TRUE(RunUntil([] { return !Trip().Taxi().IsValid(); }, 300)) << TripListing();
    EXPECT_EQ(Player().GetMoney(), money);
    EXPECT_FALSE(Player().GetVehicle().IsValid());
    EXPECT_TRUE(Player().HasControl()) << "control back";
    EXPECT_FALSE(IsPlayerInputLocked(GetPlayer(0)));
    EXPECT_FALSE(Trip().IsRiding());
}

TEST_F(TaxiRideGameTest, ARideSkippedWithTheWarpChargesTheMapsFareOnArrival) {
    Player().AddMoney(100);
    const int32_t money = Player().GetMoney();
    ASSERT_TRUE(RideToTheMap()) << ScriptProbe().Report();
    constexpr int32_t kFare = 25;
    AnswerMap(true, kFare);
    Run(1);
    if (Trip().IsRiding()) {
        EXPECT_TRUE(Player().GetVehicle().Equals(Trip().Taxi()));
        Trip().SetState(MVK_SCRIPT_FN(cTaxiTrip::StartWarp));
    }
    EXPECT_TRUE(RunUntil([] { return !Trip().Taxi().IsValid(); }, 300)) << ScriptProbe().Report();
    EXPECT_EQ(Player().GetMoney(), money - kFare);
    EXPECT_FALSE(Trip().IsRiding());
    EXPECT_TRUE(Player().HasControl());
    EXPECT_FALSE(IsPlayerInputLocked(GetPlayer(0)));
}

TEST_F(TaxiRideGameTest, SwitchedOffTheTrafficFreesNoTaxiAndNothingHails) {
    SetTaxiTripsEnabled(false, 1);
    FreeTaxiNearby();
    HoldUntilHailed(30);
    Release();
    EXPECT_FALSE(Trip().Taxi().IsValid());
    EXPECT_TRUE(HasNoWaits(Trip()));
}

// --- the accident --------------------------------------------------------------

// A kerbside point in a zone whose class is (or is not) 1.
bool FindAccidentPlace(bool classOne, sFixedVector& out, const sFixedVector& around) {
    for (int32_t dx = -600; dx <= 600; dx += 50) {
        for (int32_t dy = -600; dy <= 600; dy += 50) {
            const sFixedVector at{around.x + dx * kUnit, around.y + dy * kUnit, around.z};
            sFixedVector road{};
            int32_t heading = 0;
            if (!FindRoadPositionNear(at, 0, road, heading, 0, 0, 2)) continue;
            const int32_t zone = GetPopulationZoneAt(road);
            if (zone < 0 || PopulationZoneNotClassOne(zone) == classOne) continue;
            sFixedVector spawn{};
            if (!FindVehicleSpawnPoint(road, 0, spawn, heading, 0, 0)) continue;
            out = spawn;
            return true;
        }
    }
    return false;
}

TEST_F(EmergServiceGameTest, AnAccidentComesOnlyOutsideClassOneZonesAndItsBodyStays) {
    cAmbAccident& event = Service().Accident();
    // Field way beside the airport lies in the world's class-1 zone.
    constexpr sFixedVector kAirportApproach{1450 * kUnit, 90 * kUnit, 0};
    sFixedVector classOne{};
    ASSERT_TRUE(FindAccidentPlace(true, classOne, kAirportApproach)) << "the plan has a kerb in a class-1 zone";
    Player().SetPosition(classOne);
    Run(30);
    for (int32_t n = 0; n < 5; ++n) event.Launch();
    EXPECT_FALSE(event.IsActive()) << "class 1: no accident";
    EXPECT_FALSE(event.Car().IsValid());
    sFixedVector other{};
    ASSERT_TRUE(FindAccidentPlace(false, other, sKerb)) << "the plan has a kerb in a zone of another class";
    Player().SetPosition(other);
    Run(30);
    for (int32_t n = 0; n < 20 && !event.IsActive(); ++n) {
        event.Launch();
        if (!event.IsActive()) {
            EXPECT_FALSE(event.Car().IsValid()) << "a failed launch leaves nothing";
            EXPECT_FALSE(event.Driver().IsValid());
            Run(2);
        }
    }
    ASSERT_TRUE(event.IsActive());
    Ped body = event.Victim();
    EXPECT_FALSE(body.IsAlive());
    EXPECT_TRUE(event.Driver().GetVehicle().Equals(event.Car()));
    Player().SetPosition({other.x + 120 * kUnit, other.y, other.z});
    EXPECT_TRUE(RunUntil([&] { return !event.IsActive(); }, 10));
    EXPECT_TRUE(HasNoWaits(event));
    EXPECT_TRUE(body.IsValid()) << "the body stays";
    EXPECT_FALSE(body.IsAlive());
    body.Delete(0);
}

}  // namespace
