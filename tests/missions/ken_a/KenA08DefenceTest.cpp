// KEN_A08's store defence on the sample city, each part driven by a
// stand-in of the main process that holds them as the mission will and
// hands them its handles: the waves' approaches, stops, exits and rounds;
// the store meter's hits and the distance check's watch; the barricade
// spots and the kept cars; the roadside incident.

#include "missions/ken_a/kena08barricades.h"
#include "missions/ken_a/kena08incident.h"
#include "missions/ken_a/kena08store.h"
#include "missions/ken_a/kena08waves.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/FrameCounters.h"
#include "engine/core/WorldReports.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TextTable.h"
#include "engine/vehicles/Car.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kSeed = 8;
constexpr int32_t kLoadFrames = 300;
// The models the main process asks for, in its order.
constexpr std::array<int32_t, 8> kModelIds{79, 67, 19, 9, 24, 18, 16, 2};
enum eModel : size_t { kWaveCar, kModel67, kModel19, kModel9, kModel24, kModel18, kModel16, kModel2 };

bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

int32_t Units(const sFixedVector& a, const sFixedVector& b) { return Length(Sub(a, b)) >> kFixedShift; }

// The main process's part: its handles, and how often each fired.
class cDefenceHost : public cScriptProcess<cDefenceHost, 6> {
public:
    void WaveDone() { ++waveDone; }
    void FireBombed() { ++fireBombed; }
    void StoreLost() { ++storeLost; }
    void BarricadesDone() { ++barricadesDone; }
    sCallbackHandle WaveDoneHandle() { return MakeCallback(MVK_SCRIPT_FN(cDefenceHost::WaveDone)); }
    sCallbackHandle FireBombedHandle() { return MakeCallback(MVK_SCRIPT_FN(cDefenceHost::FireBombed)); }
    sCallbackHandle StoreLostHandle() { return MakeCallback(MVK_SCRIPT_FN(cDefenceHost::StoreLost)); }
    sCallbackHandle BarricadesDoneHandle() { return MakeCallback(MVK_SCRIPT_FN(cDefenceHost::BarricadesDone)); }

    int32_t waveDone = 0;
    int32_t fireBombed = 0;
    int32_t storeLost = 0;
    int32_t barricadesDone = 0;

    kena08::cMissionEnemyCar wave;
    kena08::cMissionStoreHealthMeter meter;
    kena08::cMissionDistanceCheck distance;
    kena08::cMissionUpdateBarricades barricades;
    kena08::cMissionCarMonitor monitor;
    kena08::cMissionIncidentalEvent incident;
};

// The bars the HUD makes, with the x each was asked at.
class cRecordingBars : public iHudBars {
public:
    explicit cRecordingBars(iHudBars* next) : mNext(next) {}
    std::unique_ptr<iHudBar> MakeBar(int32_t colourIndex, int32_t secondColour, int32_t x, int32_t y, int32_t maximum,
                                     int32_t labelTextId, int32_t length, int32_t height, int32_t framePaletteRow,
                                     int32_t fillPaletteRow) override {
        lastX = x;
        lastLabel = labelTextId;
        ++made;
        if (mNext == nullptr) return std::make_unique<iHudBar>();
        return mNext->MakeBar(colourIndex, secondColour, x, y, maximum, labelTextId, length, height, framePaletteRow,
                              fillPaletteRow);
    }
    void SetAllVisible(bool on) override {
        if (mNext != nullptr) mNext->SetAllVisible(on);
    }
    int32_t lastX = 0;
    int32_t lastLabel = 0;
    int32_t made = 0;

private:
    iHudBars* mNext;
};

struct sPlaces {
    sFixedVector store{};
    sFixedVector throwSpot{};
    sFixedVector stuckBox{};
    sFixedVector exitPoint{};
    sFixedVector storeBox{};
    std::array<sFixedVector, kena08::kBarricadeSpots> barricades{};
    std::array<sFixedVector, kena08::cMissionCarMonitor::kParkedCars> parked{};
    std::array<sFixedVector, 2> incidents{};
    std::array<sFixedVector, 4> waveSpawns{};
};
sPlaces sPlaces_;

sFixedVector PlanPoint(const cCityPlan& plan, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kSpot, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(place->x), fixed(place->y), fixed(place->z)};
}

// Within a hundredth of a unit: the plan keeps two decimals.
void ExpectNear(const sFixedVector& plan, const sFixedVector& part, const char* what) {
    EXPECT_LE(Length(Sub(plan, part)), kFixedOne / 50) << what;
}

class KenA08DefenceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ASSERT_TRUE(LoadMissionText("KEN_A08"));

        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        sPlaces_.store = PlanPoint(plan, "kena08-store");
        sPlaces_.throwSpot = PlanPoint(plan, "kena08-throw-spot");
        sPlaces_.stuckBox = PlanPoint(plan, "kena08-stuck-box");
        sPlaces_.exitPoint = PlanPoint(plan, "kena08-exit-point");
        sPlaces_.storeBox = PlanPoint(plan, "kena08-store-box");
        for (size_t i = 0; i < sPlaces_.barricades.size(); ++i) {
            sPlaces_.barricades[i] = PlanPoint(plan, "kena08-barricade-" + std::to_string(i));
        }
        for (size_t i = 0; i < sPlaces_.parked.size(); ++i) {
            sPlaces_.parked[i] = PlanPoint(plan, "kena08-parked-car-" + std::to_string(i));
        }
        for (size_t i = 0; i < sPlaces_.incidents.size(); ++i) {
            sPlaces_.incidents[i] = PlanPoint(plan, "kena08-incident-" + std::to_string(i));
        }
        const char* spawns[] = {"kena08-wave-south-a", "kena08-wave-south-b", "kena08-wave-west", "kena08-wave-east"};
        for (size_t i = 0; i < sPlaces_.waveSpawns.size(); ++i) sPlaces_.waveSpawns[i] = PlanPoint(plan, spawns[i]);

        sModels = std::make_unique<std::array<ModelRequest, 8>>();
        for (size_t i = 0; i < kModelIds.size(); ++i) (*sModels)[i].Request(kModelIds[i]);
        for (int32_t f = 0; f < kLoadFrames && !ModelsLoaded(); ++f) sRunner->RunFrames(1);
        ASSERT_TRUE(ModelsLoaded());
        // The store's sectors streamed in before anything is put there.
        AtStore({0, 30 * kFixedOne, 0});
        sRunner->RunFrames(60);
    }
    static void TearDownTestSuite() {
        sModels.reset();
        sRunner.reset();
    }
    void SetUp() override {
        host = std::make_unique<cDefenceHost>();
        AtStore({0, 30 * kFixedOne, 0});
        sRunner->RunFrames(3);
    }
    void TearDown() override {
        host.reset();
        ClearAllObjectives();
        ClearObjective();
        AtStore({0, 30 * kFixedOne, 0});
        Area around;
        around.SetCentreRadius(sPlaces_.store, 200 * kFixedOne);
        around.Clear(true, true, false, false, true);
        sRunner->RunFrames(2);
    }

    static bool ModelsLoaded() {
        for (const ModelRequest& model : *sModels) {
            if (!model.IsLoaded()) return false;
        }
        return true;
    }
    static const ModelRequest& Model(eModel model) { return (*sModels)[model]; }

    // On foot at the offset from the store, not wanted.
    static void AtStore(const sFixedVector& offset) { PlayerAt(Add(sPlaces_.store, offset)); }
    static void PlayerAt(const sFixedVector& at) {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(at, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(at);
    }

    // A car of the model at the point, held by the returned handle.
    static Vehicle CarAt(eModel model, const sFixedVector& at) {
        cCar* car = cCar::Create(kModelIds[model]);
        if (car == nullptr) return Vehicle();
        car->SetPosition(at);
        return Vehicle::Delivered(car);
    }
    static void Seat(const Vehicle& car) { GetScriptPlayer(0).WarpIntoVehicle(car, 0, 0); }

    // Frames until the process entered the state (more than before), or -1.
    static int32_t FramesUntil(const cScriptProcessBase& process, std::string_view state, int32_t limit) {
        const uint32_t before = StateEntries(process, state);
        for (int32_t f = 0; f < limit; ++f) {
            if (StateEntries(process, state) > before) return f;
            sRunner->RunFrames(1);
        }
        return StateEntries(process, state) > before ? limit : -1;
    }
    static void RunUntil(const std::function<bool()>& done, int32_t limit) {
        for (int32_t f = 0; f < limit && !done(); ++f) sRunner->RunFrames(1);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<std::array<ModelRequest, 8>> sModels;
    std::unique_ptr<cDefenceHost> host;
};

std::unique_ptr<cHeadlessScriptRunner> KenA08DefenceTest::sRunner;
std::unique_ptr<std::array<ModelRequest, 8>> KenA08DefenceTest::sModels;

// --- the tables, without the world ---

TEST(KenA08Tables, TheWavesPairTheirApproachesAndTheRoundsWaitLonger) {
    struct sCase {
        int32_t wave;
        bool inView;
        int32_t spawnX;
        int32_t heading;
    };
    const sCase cases[] = {{0, false, -278446, 0},  {0, true, -569876, 90}, {1, false, -679239, 90},
                           {1, true, 111902, 270},   {2, false, -569876, 90}, {2, true, -278446, 0},
                           {3, false, 111902, 270},  {3, true, -679239, 90}};
    for (const sCase& c : cases) {
        const kena08::sApproach* approach = kena08::WaveApproach(c.wave, c.inView);
        ASSERT_NE(approach, nullptr) << c.wave;
        EXPECT_EQ(approach->spawn.x, c.spawnX) << c.wave << c.inView;
        EXPECT_EQ(approach->heading, c.heading) << c.wave << c.inView;
    }
    EXPECT_EQ(kena08::WaveApproach(4, false), nullptr);
    EXPECT_EQ(kena08::WaveApproach(-1, true), nullptr);
    // The rounds: 150 after the first throw, then 90 more each time.
    EXPECT_EQ(kena08::NextRoundFrames(0), 150);
    EXPECT_EQ(kena08::NextRoundFrames(1), 240);
    EXPECT_EQ(kena08::NextRoundFrames(2), 330);
    // Whole units only: 20.9 units count as 20.
    const int32_t d = 20 * kFixedOne + 3700;
    EXPECT_EQ(kena08::FirstThrowFrames(d), 150);
}

// --- the sample world holds the parts' places ---

TEST_F(KenA08DefenceTest, ThePlanHoldsThePlacesOfTheParts) {
    ExpectNear(sPlaces_.store, kena08::kStorePoint, "store");
    ExpectNear(sPlaces_.throwSpot, kena08::cMissionEnemy::kThrowPoint, "throwing spot");
    ExpectNear(sPlaces_.stuckBox, kena08::cMissionEnemy::kStuckCentre, "stuck box");
    ExpectNear(sPlaces_.exitPoint, kena08::cMissionEnemy::kExitPoint, "exit point");
    ExpectNear(sPlaces_.storeBox, kena08::cMissionStoreHealthMeter::kStoreCentre, "store box");
    for (size_t i = 0; i < sPlaces_.barricades.size(); ++i) {
        ExpectNear(sPlaces_.barricades[i], kena08::cMissionUpdateBarricades::kSpots[i], "barricade spot");
    }
    for (size_t i = 0; i < sPlaces_.parked.size(); ++i) {
        ExpectNear(sPlaces_.parked[i], kena08::cMissionCarMonitor::kParked[i].position, "parked car");
    }
    for (size_t i = 0; i < sPlaces_.incidents.size(); ++i) {
        ExpectNear(sPlaces_.incidents[i], kena08::cMissionIncidentalEvent::kSitePoints[i], "incident site");
    }
    for (size_t i = 0; i < sPlaces_.waveSpawns.size(); ++i) {
        ExpectNear(sPlaces_.waveSpawns[i], kena08::kApproaches[i].spawn, "wave spawn");
    }
}

// --- the store meter ---

// Only kind-2 bursts inside the box count, only while active; hit n lights
// spot n - 1 and shows 16 n; the first and seventh show their objectives;
// the eighth posts fire-bombed for the next dispatch and later ones add
// nothing; a restart keeps the count; the bar sits at the HUD's left edge.
TEST_F(KenA08DefenceTest, TheMeterCountsMolotovsInsideTheStoreWhileActive) {
    cRecordingBars bars(cSeam<iHudBars>::Find());
    const cSeamRegistration<iHudBars> registration(bars);
    kena08::cMissionStoreHealthMeter& meter = host->meter;
    meter.fireBombed = host->FireBombedHandle();
    const sFixedVector inside = Add(kena08::cMissionStoreHealthMeter::kStoreCentre, {0, 0, kFixedOne / 2});
    const auto burst = [&](const sFixedVector& at, int32_t kind) {
        creation::TriggerExplosion(at, kind, kFixedOne, false, 0);
        sRunner->RunFrames(1);
    };

    burst(inside, 2);
    EXPECT_EQ(meter.hitCount, 0) << "not started";
    meter.Start();
    EXPECT_EQ(bars.made, 1);
    EXPECT_EQ(bars.lastX, MissionHudLeftX());
    EXPECT_EQ(bars.lastLabel, 1339);
    burst(Add(inside, {60 * kFixedOne, 0, 0}), 2);
    burst(inside, 0);
    burst(inside, 3);
    EXPECT_EQ(meter.hitCount, 0) << "outside the box, or not a molotov's";
    for (const Fire& fire : meter.fires) EXPECT_FALSE(fire.IsValid());

    for (int32_t hit = 1; hit <= 7; ++hit) {
        burst(inside, 2);
        ASSERT_EQ(meter.hitCount, hit);
        // The first fire is lit at its spot (later ones as the fire limit
        // lets them).
        if (hit == 1) {
            ASSERT_TRUE(meter.fires[0].IsValid());
            EXPECT_LE(Units(meter.fires[0].GetPosition(), kena08::cMissionStoreHealthMeter::kFireSpotPoints[0]), 1);
        }
        EXPECT_EQ(meter.barValue, 16 * hit);
        if (hit == 1) {
            EXPECT_TRUE(IsObjectiveShown(1340));
        }
        if (hit == 7) {
            EXPECT_TRUE(IsObjectiveShown(1341));
        }
    }
    // Stopped and started again, the count stays.
    meter.Stop(false);
    burst(inside, 2);
    EXPECT_EQ(meter.hitCount, 7);
    meter.Start();
    EXPECT_EQ(meter.hitCount, 7);
    EXPECT_EQ(host->fireBombed, 0);

    creation::TriggerExplosion(inside, 2, kFixedOne, false, 0);
    EXPECT_EQ(meter.hitCount, 8);
    EXPECT_EQ(meter.barValue, 128);
    EXPECT_EQ(host->fireBombed, 0) << "posted, not called from the burst";
    sRunner->RunFrames(2);
    EXPECT_EQ(host->fireBombed, 1);
    for (int32_t more = 0; more < 3; ++more) burst(inside, 2);
    EXPECT_EQ(meter.hitCount, 8);
    EXPECT_EQ(meter.barValue, 128);
    EXPECT_EQ(host->fireBombed, 1);

    meter.Stop(true);
    EXPECT_FALSE(meter.bar.IsValid());
    for (const Fire& fire : meter.fires) EXPECT_FALSE(fire.IsValid());
}

// --- the distance check ---

TEST_F(KenA08DefenceTest, AwayFromTheStoreThePlayerHas210FramesAndComingBackResetsTheWatch) {
    kena08::cMissionDistanceCheck& check = host->distance;
    check.storeLost = host->StoreLostHandle();
    check.SetState(MVK_SCRIPT_FN(kena08::cMissionDistanceCheck::DoDistanceCheck));
    const sFixedVector away{80 * kFixedOne, 0, 0};

    AtStore({70 * kFixedOne, 0, 0});
    sRunner->RunFrames(10);
    EXPECT_EQ(StateEntries(check, "cMissionDistanceCheck::PlayerLeftStore"), 0u) << "within 75 units";

    AtStore(away);
    ASSERT_GE(FramesUntil(check, "cMissionDistanceCheck::PlayerLeftStore", 10), 0);
    EXPECT_TRUE(IsObjectiveShown(1335));
    sRunner->RunFrames(195);
    EXPECT_EQ(host->storeLost, 0);
    // Back with a few frames left, then away again: a fresh 210.
    AtStore({0, 30 * kFixedOne, 0});
    ASSERT_GE(FramesUntil(check, "cMissionDistanceCheck::DoDistanceCheck", 10), 0);
    sRunner->RunFrames(20);
    EXPECT_EQ(host->storeLost, 0);
    AtStore(away);
    ASSERT_GE(FramesUntil(check, "cMissionDistanceCheck::PlayerLeftStore", 10), 0);
    sRunner->RunFrames(200);
    EXPECT_EQ(host->storeLost, 0);
    sRunner->RunFrames(15);
    EXPECT_EQ(host->storeLost, 1);
    sRunner->RunFrames(240);
    EXPECT_EQ(host->storeLost, 1) << "the check ends with the report";
}

// --- the barricades ---

// The state of the barricades as the main process enters it after the
// cut-scene: spots reset, blips on, forming.
void StartForming(cDefenceHost& host) {
    kena08::cMissionUpdateBarricades& barricades = host.barricades;
    barricades.needsExit = 0;
    barricades.formedCount = 0;
    barricades.spotRadius.fill(kena08::cMissionUpdateBarricades::kSmallRadius);
    barricades.filled.fill(0);
    barricades.CreateBlips();
    barricades.SetState(MVK_SCRIPT_FN(kena08::cMissionUpdateBarricades::PlayerFormingBarricades));
    barricades.done = host.BarricadesDoneHandle();
}

// A car of model 19 fills a spot from 4.5 units and keeps that radius;
// another car only from 2.5; the player's own car fills a spot.
TEST_F(KenA08DefenceTest, AWideCarFillsASpotFromFarther) {
    kena08::cMissionUpdateBarricades& barricades = host->barricades;
    StartForming(*host);
    for (const Marker& blip : barricades.spotBlip) EXPECT_TRUE(blip.IsValid());
    const sFixedVector& spot0 = kena08::cMissionUpdateBarricades::kSpots[0];
    const sFixedVector& spot1 = kena08::cMissionUpdateBarricades::kSpots[1];

    // 4 units west of spot 0 in the wide car.
    const Vehicle wide = CarAt(kModel19, Add(spot0, {-4 * kFixedOne, 0, 0}));
    ASSERT_TRUE(wide.IsValid());
    Seat(wide);
    sRunner->RunFrames(10);
    EXPECT_EQ(barricades.filled[0], 1);
    EXPECT_EQ(barricades.spotRadius[0], kena08::cMissionUpdateBarricades::kWideRadius);
    EXPECT_FALSE(barricades.spotBlip[0].IsValid());
    EXPECT_EQ(barricades.formedCount, 1);

    // Out of it and into another car 4 units east of spot 1: not near
    // enough for it; at 2 units it is.
    const Vehicle narrow = CarAt(kModel2, Add(spot1, {4 * kFixedOne, 0, 0}));
    ASSERT_TRUE(narrow.IsValid());
    Seat(narrow);
    sRunner->RunFrames(10);
    EXPECT_EQ(barricades.filled[1], 0);
    EXPECT_EQ(barricades.spotRadius[1], kena08::cMissionUpdateBarricades::kSmallRadius);
    narrow.SetPosition(Add(spot1, {2 * kFixedOne, 0, 0}));
    sRunner->RunFrames(10);
    EXPECT_EQ(barricades.filled[1], 1);
    EXPECT_EQ(barricades.formedCount, 2);
    // Spot 0 keeps the wide radius while the player sits in the other car.
    EXPECT_EQ(barricades.spotRadius[0], kena08::cMissionUpdateBarricades::kWideRadius);
    EXPECT_EQ(barricades.filled[0], 1);
    EXPECT_EQ(host->barricadesDone, 0);
    barricades.ClearCallbacks();
}

// Four filled asks the player out; a spot emptied first brings back its
// blip and the objective for three, or for fewer; out of the car with four
// filled fires done.
TEST_F(KenA08DefenceTest, FourFilledAskThePlayerOutAndGettingOutFiresDone) {
    kena08::cMissionUpdateBarricades& barricades = host->barricades;
    StartForming(*host);
    std::array<Vehicle, kena08::kBarricadeSpots> cars;
    for (size_t k = 0; k < cars.size(); ++k) {
        cars[k] = CarAt(kModel2, Add(kena08::cMissionUpdateBarricades::kSpots[k], {kFixedOne, 0, 0}));
        ASSERT_TRUE(cars[k].IsValid());
    }
    Seat(cars[3]);
    ASSERT_GE(FramesUntil(barricades, "cMissionUpdateBarricades::PlayerNeedsToExitVehicle", 30), 0);
    EXPECT_EQ(barricades.formedCount, 4);
    EXPECT_TRUE(IsObjectiveShown(1347));

    // The player's car pushed out of its spot: three left.
    cars[3].SetPosition(Add(kena08::cMissionUpdateBarricades::kSpots[3], {0, 12 * kFixedOne, 0}));
    sRunner->RunFrames(10);
    EXPECT_EQ(barricades.formedCount, 3);
    EXPECT_TRUE(barricades.spotBlip[3].IsValid());
    EXPECT_TRUE(IsObjectiveShown(1348));
    EXPECT_EQ(barricades.needsExit, 0);

    // Back in, then another spot emptied at the same time: fewer than three.
    cars[3].SetPosition(Add(kena08::cMissionUpdateBarricades::kSpots[3], {kFixedOne, 0, 0}));
    ASSERT_GE(FramesUntil(barricades, "cMissionUpdateBarricades::PlayerNeedsToExitVehicle", 30), 0);
    cars[3].SetPosition(Add(kena08::cMissionUpdateBarricades::kSpots[3], {0, 12 * kFixedOne, 0}));
    cars[0].SetPosition(Add(kena08::cMissionUpdateBarricades::kSpots[0], {0, -12 * kFixedOne, 0}));
    sRunner->RunFrames(10);
    EXPECT_EQ(barricades.formedCount, 2);
    EXPECT_TRUE(IsObjectiveShown(1334));

    cars[0].SetPosition(Add(kena08::cMissionUpdateBarricades::kSpots[0], {kFixedOne, 0, 0}));
    cars[3].SetPosition(Add(kena08::cMissionUpdateBarricades::kSpots[3], {kFixedOne, 0, 0}));
    ASSERT_GE(FramesUntil(barricades, "cMissionUpdateBarricades::PlayerNeedsToExitVehicle", 30), 0);
    EXPECT_EQ(host->barricadesDone, 0);
    GetScriptPlayer(0).ExitVehicle(false, true, 0);
    RunUntil([&] { return host->barricadesDone > 0; }, 120);
    EXPECT_EQ(host->barricadesDone, 1);
    EXPECT_EQ(barricades.formedCount, 4);
    barricades.ClearCallbacks();
}

// --- the kept cars ---

TEST_F(KenA08DefenceTest, TheMonitorKeepsTheParkedCarsAndEachCarLeftNearTheStoreOnce) {
    kena08::cMissionCarMonitor& monitor = host->monitor;
    monitor.Start(Model(kModel67), Model(kModel19), Model(kModel9), Model(kModel24), Model(kModel2));
    EXPECT_EQ(monitor.count, 4);
    for (int32_t k = 0; k < kena08::cMissionCarMonitor::kHandles; ++k) {
        const kena08::cMissionCarHandle& handle = monitor.handles[static_cast<size_t>(k)];
        EXPECT_EQ(handle.active != 0, k < 4) << k;
        if (k < 4) {
            ASSERT_TRUE(handle.vehicle.IsValid());
            const int32_t model = kena08::cMissionCarMonitor::kParked[static_cast<size_t>(k)].model;
            EXPECT_EQ(handle.vehicle.GetModelIndex(), model);
        }
    }
    for (const Vehicle& car : monitor.parkedCars) EXPECT_FALSE(car.IsValid()) << "released to the handles";
    monitor.CheckIfPlayerIsInVehicle();

    // The player drives a car to the store and gets out: taken once.
    const Vehicle mine = CarAt(kModel2, Add(kena08::kStorePoint, {0, 20 * kFixedOne, 0}));
    ASSERT_TRUE(mine.IsValid());
    // In, told as the end of a walk-in tells it, and out by the door.
    const auto leaveCar = [&](const Vehicle& car) {
        ASSERT_TRUE(EnterAsAPlayerGetsIn(car.GetEntity()));
        sRunner->RunFrames(3);
        GetScriptPlayer(0).ExitVehicle(false, true, 0);
        // Out once the monitor waits for him to get in again.
        ASSERT_GE(FramesUntil(monitor, "cMissionCarMonitor::WaitUntilPlayerEntersVehicle", 150), 0);
    };
    leaveCar(mine);
    EXPECT_EQ(monitor.count, 5);
    EXPECT_EQ(monitor.lastSlot, 4);
    EXPECT_TRUE(monitor.handles[4].vehicle.Equals(mine));
    leaveCar(mine);
    EXPECT_EQ(monitor.count, 5) << "the same car is not taken again";

    // A sixth fills the last handle; a seventh is not taken.
    const Vehicle sixth = CarAt(kModel2, Add(kena08::kStorePoint, {6 * kFixedOne, 20 * kFixedOne, 0}));
    leaveCar(sixth);
    EXPECT_EQ(monitor.count, 6);
    const Vehicle seventh = CarAt(kModel2, Add(kena08::kStorePoint, {12 * kFixedOne, 20 * kFixedOne, 0}));
    leaveCar(seventh);
    EXPECT_EQ(monitor.count, 6);
    for (const kena08::cMissionCarHandle& handle : monitor.handles) EXPECT_FALSE(handle.vehicle.Equals(seventh));

    // Moved 75 units off, or destroyed: let go, the count drops.
    mine.SetPosition(Add(kena08::kStorePoint, {0, 80 * kFixedOne, 0}));
    sRunner->RunFrames(5);
    EXPECT_EQ(monitor.count, 5);
    EXPECT_EQ(monitor.handles[4].active, 0);
    // Well away from the blast.
    AtStore({0, -40 * kFixedOne, 0});
    sRunner->RunFrames(2);
    sixth.Explode();
    sRunner->RunFrames(5);
    EXPECT_EQ(monitor.count, 4);
    EXPECT_EQ(monitor.handles[5].active, 0);

    monitor.Cleanup();
    for (const kena08::cMissionCarHandle& handle : monitor.handles) {
        EXPECT_EQ(handle.active, 0);
        EXPECT_FALSE(handle.vehicle.IsValid());
    }
    EXPECT_TRUE(IsAlive(GetScriptPlayer(0)));
}

// --- the incident ---

TEST_F(KenA08DefenceTest, TheIncidentBuildsAtTheFirstSiteShootsInViewAndLetsGoAtCleanup) {
    kena08::cMissionIncidentalEvent& incident = host->incident;
    const sFixedVector& site0 = kena08::cMissionIncidentalEvent::kSitePoints[0];
    // Near enough to see the cars, in the first circle, the camera there
    // before the circles are armed.
    const sFixedVector watch = Add(site0, {10 * kFixedOne, -2 * kFixedOne, 0});
    PlayerAt(watch);
    sRunner->RunFrames(30);
    ASSERT_TRUE(IsPointVisible(Add(site0, kena08::cMissionIncidentalEvent::kCar1Offset), kFixedOne, 0));
    incident.Start(Model(kModel18), Model(kModel16));
    ASSERT_GE(FramesUntil(incident, "cMissionIncidentalEvent::StartIncidentalEvent", 30), 0);
    // The cars are on screen as they are made: the shooting starts at once.
    ASSERT_GE(FramesUntil(incident, "cMissionIncidentalEvent::StartShooting", 2), 0);
    ASSERT_TRUE(incident.car1.IsValid());
    ASSERT_TRUE(incident.car2.IsValid());
    EXPECT_LE(Units(incident.car1.GetPosition(), Add(site0, kena08::cMissionIncidentalEvent::kCar1Offset)), 1);
    EXPECT_EQ(incident.site, 0);
    EXPECT_EQ(incident.car1.GetHealth(), 10);
    EXPECT_EQ(incident.car2.GetHealth(), 100);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(IsAlive(incident.peds[i])) << i;
    for (size_t i = 4; i < 6; ++i) {
        ASSERT_TRUE(incident.peds[i].IsValid());
        EXPECT_FALSE(incident.peds[i].IsAlive()) << "the bodies on the ground";
    }

    // The second site does nothing now.
    const Vehicle firstCar = incident.car1;
    PlayerAt(kena08::cMissionIncidentalEvent::kSitePoints[1]);
    sRunner->RunFrames(5);
    EXPECT_EQ(incident.site, 0);
    EXPECT_TRUE(incident.car1.Equals(firstCar));
    PlayerAt(watch);

    // Man 1 down takes man 3 with him and car 2 to 10; man 2 takes man 4.
    incident.peds[0].Kill(false);
    sRunner->RunFrames(2);
    EXPECT_FALSE(incident.peds[2].IsAlive());
    EXPECT_EQ(incident.car2.GetHealth(), 10);
    EXPECT_TRUE(incident.peds[3].IsAlive());
    incident.peds[1].Kill(false);
    sRunner->RunFrames(2);
    EXPECT_FALSE(incident.peds[3].IsAlive());

    // Cleaned up: the handles go, the cars stay in the world.
    cEntity* car = incident.car1.GetEntity();
    incident.SetState(MVK_SCRIPT_FN(kena08::cMissionIncidentalEvent::Cleanup));
    EXPECT_EQ(incident.active, 0);
    EXPECT_FALSE(incident.car1.IsValid());
    for (const Ped& ped : incident.peds) EXPECT_FALSE(ped.IsValid());
    sRunner->RunFrames(2);
    const Vehicle stays = Vehicle::Delivered(car);
    EXPECT_TRUE(stays.IsValid());
}

// A living man at clean-up wanders off as an ordinary ped.
TEST_F(KenA08DefenceTest, TheIncidentsLivingMenWanderOffAtCleanup) {
    kena08::cMissionIncidentalEvent& incident = host->incident;
    incident.Start(Model(kModel18), Model(kModel16));
    PlayerAt(Add(kena08::cMissionIncidentalEvent::kSitePoints[1], {0, -30 * kFixedOne, 0}));
    RunUntil([&] { return incident.car1.IsValid(); }, 30);
    ASSERT_TRUE(incident.car1.IsValid());
    EXPECT_EQ(incident.site, 1);
    const Ped man = incident.peds[0];
    ASSERT_TRUE(IsAlive(man));
    incident.SetState(MVK_SCRIPT_FN(kena08::cMissionIncidentalEvent::Cleanup));
    EXPECT_TRUE(IsAlive(man));
    EXPECT_TRUE(man.HasAnyTask());
    // A second clean-up has nothing left to do.
    incident.SetState(MVK_SCRIPT_FN(kena08::cMissionIncidentalEvent::Cleanup));
    EXPECT_EQ(incident.active, 0);
}

// --- the waves ---

// The preferred spawn in view gives the other of the pair with its route.
TEST_F(KenA08DefenceTest, AWaveWhosePreferredSpawnIsInViewComesTheOtherWay) {
    kena08::cMissionEnemyCar& wave = host->wave;
    const sFixedVector preferred = kena08::WaveApproach(0, false)->spawn;
    PlayerAt(preferred);
    sRunner->RunFrames(30);
    ASSERT_TRUE(IsPointVisible(preferred, kena08::cMissionEnemyCar::kSpawnViewRadius, 0));
    wave.Start(0, Model(kWaveCar), host->WaveDoneHandle());
    ASSERT_TRUE(wave.vehicle.IsValid());
    const kena08::sApproach* other = kena08::WaveApproach(0, true);
    EXPECT_EQ(wave.route[0].x, other->spawn.x);
    EXPECT_EQ(wave.route[2].x, other->point2.x);
    EXPECT_EQ(wave.heading, other->heading);
    EXPECT_LE(Units(wave.vehicle.GetPosition(), other->spawn), 1);
    for (const kena08::cMissionEnemy& man : wave.men) {
        ASSERT_TRUE(man.IsUp());
        EXPECT_TRUE(man.actor.actor.ped.GetVehicle().Equals(wave.vehicle));
    }
    EXPECT_TRUE(wave.carBlip.IsValid());
    wave.Stop();
    EXPECT_FALSE(wave.carBlip.IsValid());
    for (const kena08::cMissionEnemy& man : wave.men) EXPECT_FALSE(man.actor.actor.ped.IsValid());

    // Out of view of the player: the preferred one.
    host = std::make_unique<cDefenceHost>();
    AtStore({0, 30 * kFixedOne, 0});
    sRunner->RunFrames(30);
    ASSERT_FALSE(IsPointVisible(preferred, kena08::cMissionEnemyCar::kSpawnViewRadius, 0));
    host->wave.Start(0, Model(kWaveCar), host->WaveDoneHandle());
    EXPECT_EQ(host->wave.route[0].x, preferred.x);
    host->wave.Stop();
}

// Killed while all three still sit in the car: the wave ends once.
TEST_F(KenA08DefenceTest, AllThreeDyingInTheCarEndTheWaveOnce) {
    kena08::cMissionEnemyCar& wave = host->wave;
    wave.Start(1, Model(kWaveCar), host->WaveDoneHandle());
    ASSERT_TRUE(wave.vehicle.IsValid());
    wave.vehicle.SetImmovable(true);
    for (kena08::cMissionEnemy& man : wave.men) {
        ASSERT_TRUE(man.IsUp());
        man.actor.actor.ped.Kill(false);
        sRunner->RunFrames(1);
    }
    EXPECT_EQ(host->waveDone, 1);
    // The leg's time-out and what would have followed it come to nothing.
    sRunner->RunFrames(kena08::cMissionEnemyCar::kLegFrames + 60);
    EXPECT_EQ(host->waveDone, 1);
    wave.Stop();
}

// A car held still on its first leg stops there at 300 frames; the men get
// out 0, 15 and 30 frames apart, the first throw is sent 3 d + 90 frames
// after the stop, and a thrower killed on his way starts the 150-frame
// pause at his death.
TEST_F(KenA08DefenceTest, ACarStoppedShortLetsTheMenOutAndTheRoundsFollowTheStop) {
    kena08::cMissionEnemyCar& wave = host->wave;
    AtStore({-10 * kFixedOne, 0, 0});
    wave.Start(2, Model(kWaveCar), host->WaveDoneHandle());
    ASSERT_TRUE(wave.vehicle.IsValid());
    // Held where it is made, 40 units short of the store on the way.
    const sFixedVector held = Add(kena08::kStorePoint, {-40 * kFixedOne, -10 * kFixedOne, 0});
    wave.vehicle.SetPosition(held);
    wave.vehicle.SetImmovable(true);
    const int32_t stop = FramesUntil(wave, "cMissionEnemyCar::ExitCar", kena08::cMissionEnemyCar::kLegFrames + 10);
    ASSERT_GE(stop, kena08::cMissionEnemyCar::kLegFrames - 10);
    EXPECT_EQ(wave.routeIndex, 1);
    const int32_t d = Length(Sub(wave.vehicle.GetPosition(), kena08::kStorePoint));
    for (const kena08::cMissionEnemy& man : wave.men) {
        EXPECT_EQ(man.holding, 1);
        EXPECT_EQ(man.holdFrames, (d >> kFixedShift) * 3 * kFixedOne);
    }
    EXPECT_FALSE(wave.carBlip.IsValid());

    // The exits, by seat.
    std::array<int32_t, 3> exits{-1, -1, -1};
    const int32_t firstThrow = kena08::FirstThrowFrames(d);
    int32_t thrown = -1;
    for (int32_t f = 0; f <= firstThrow + 5 && thrown < 0; ++f) {
        for (size_t k = 0; k < exits.size(); ++k) {
            if (exits[k] < 0 && StateEntries(wave.men[k], "cMissionEnemy::ExitCar") > 0) exits[k] = f;
        }
        if (StateEntries(wave, "cMissionEnemyCar::DoMolotovThrowing") > 0) thrown = f;
        sRunner->RunFrames(1);
    }
    EXPECT_EQ(exits[0], 0);
    EXPECT_EQ(exits[1], 15);
    EXPECT_EQ(exits[2], 30);
    EXPECT_NEAR(thrown, firstThrow, 1);
    ASSERT_GE(wave.thrower, 0);
    EXPECT_EQ(wave.thrower, 0) << "the lowest living seat";
    EXPECT_GT(StateEntries(wave.men[0], "cMissionEnemy::RunToPosition"), 0u);

    // Shot on his way: the pause runs from his death, and the next seat goes.
    wave.men[0].actor.actor.ped.Kill(false);
    const int32_t pause = FramesUntil(wave, "cMissionEnemyCar::WaitBeforeThrowingAnotherMolotov", 3);
    EXPECT_GE(pause, 0);
    EXPECT_EQ(wave.throwRound, 1);
    const int32_t next = FramesUntil(wave, "cMissionEnemyCar::DoMolotovThrowing", kena08::NextRoundFrames(0) + 5);
    EXPECT_NEAR(next, kena08::NextRoundFrames(0), 2);
    EXPECT_EQ(wave.thrower, 1);
    // The next round waits 90 frames longer.
    wave.men[1].actor.actor.ped.Kill(false);
    sRunner->RunFrames(1);
    EXPECT_EQ(wave.throwRound, 2);
    const int32_t third = FramesUntil(wave, "cMissionEnemyCar::DoMolotovThrowing", kena08::NextRoundFrames(1) + 5);
    EXPECT_NEAR(third, kena08::NextRoundFrames(1), 2);
    EXPECT_EQ(wave.thrower, 2);
    EXPECT_EQ(host->waveDone, 0);
    wave.Stop();
}

// A car on its last leg that has come to a stop lets the men out where it
// stands.
TEST_F(KenA08DefenceTest, ACarStoppedOnItsLastLegLetsTheMenOutThere) {
    kena08::cMissionEnemyCar& wave = host->wave;
    wave.Start(3, Model(kWaveCar), host->WaveDoneHandle());
    ASSERT_TRUE(wave.vehicle.IsValid());
    wave.vehicle.SetImmovable(true);
    // Into the first point's circle: the last leg begins with the car still.
    wave.vehicle.SetPosition(wave.route[1]);
    ASSERT_GE(FramesUntil(wave, "cMissionEnemyCar::ExitCar", 20), 0);
    EXPECT_EQ(wave.routeIndex, 2);
    EXPECT_LE(Units(wave.vehicle.GetPosition(), wave.route[1]), 1);
    wave.Stop();
}

// A man who gets out in the stuck box walks to the exit point first, and
// attacks on reaching it.
TEST_F(KenA08DefenceTest, AManInTheStuckBoxWalksOutBeforeHeAttacks) {
    kena08::cMissionEnemyCar& wave = host->wave;
    AtStore({50 * kFixedOne, -20 * kFixedOne, 0});
    wave.Start(0, Model(kWaveCar), host->WaveDoneHandle());
    ASSERT_TRUE(wave.vehicle.IsValid());
    wave.vehicle.SetPosition(kena08::cMissionEnemy::kStuckCentre);
    wave.vehicle.SetImmovable(true);
    wave.SetState(MVK_SCRIPT_FN(kena08::cMissionEnemyCar::ExitCar));
    kena08::cMissionEnemy& man = wave.men[0];
    ASSERT_GE(FramesUntil(man, "cMissionEnemy::Stuck", 120), 0);
    EXPECT_EQ(StateEntries(man.actor, "cSuperAIPed::Attack"), 0u) << "he walks out first";
    EXPECT_TRUE(man.actor.actor.ped.HasAnyTask());
    man.actor.actor.ped.SetPosition(kena08::cMissionEnemy::kExitPoint);
    ASSERT_GE(FramesUntil(man.actor, "cSuperAIPed::Attack", 10), 0);
    EXPECT_TRUE(man.actor.actor.blip.IsValid());
    wave.Stop();
}

}  // namespace

namespace {

// A man sent on his round throws from the spot before the store, and his
// molotov bursts inside the store box: the meter counts it, and the round's
// pause begins at the throw.
TEST_F(KenA08DefenceTest, AThrowFromTheSpotBurstsInTheStoreAndTheMeterCountsIt) {
    kena08::cMissionEnemyCar& wave = host->wave;
    kena08::cMissionStoreHealthMeter& meter = host->meter;
    meter.fireBombed = host->FireBombedHandle();
    meter.Start();
    AtStore({20 * kFixedOne, 30 * kFixedOne, 0});
    wave.Start(1, Model(kWaveCar), host->WaveDoneHandle());
    ASSERT_TRUE(wave.vehicle.IsValid());
    wave.vehicle.SetPosition(Add(kena08::cMissionEnemy::kThrowPoint, {12 * kFixedOne, 0, 0}));
    wave.vehicle.SetImmovable(true);
    wave.SetState(MVK_SCRIPT_FN(kena08::cMissionEnemyCar::ExitCar));
    kena08::cMissionEnemy& man = wave.men[0];
    ASSERT_GE(FramesUntil(man, "cMissionEnemy::RunToPosition", 400), 0);
    // On the spot a second later, rather than after his whole walk.
    sRunner->RunFrames(30);
    man.actor.actor.ped.SetPosition(kena08::cMissionEnemy::kThrowPoint);
    ASSERT_GE(FramesUntil(man, "cMissionEnemy::ThrowMolotov", 10), 0);
    EXPECT_GT(StateEntries(wave, "cMissionEnemyCar::WaitBeforeThrowingAnotherMolotov"), 0u);
    EXPECT_EQ(wave.throwRound, 1);
    RunUntil([&] { return meter.hitCount > 0; }, 150);
    EXPECT_EQ(meter.hitCount, 1);
    EXPECT_GT(StateEntries(man, "cMissionEnemy::Attack"), 1u) << "back to his gun";
    meter.Stop(true);
    wave.Stop();
}

}  // namespace
