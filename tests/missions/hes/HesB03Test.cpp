// HES_B03 through the mission kit on the sample city: Vedezo's car taken
// from the agents, resprayed, parked in a hideout until the search gives
// its verdict, the evidence dropped behind it through the mini-game's
// handles and the car brought home for the outro; the runs derived from
// it; and the car, the agents, the attack car, the search, the evidence,
// the ambush and the forces by hand.

#include "missions/hes/hesb03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "platform/base/EnginePlatform.h"
#include "script/library/CoverPed.h"
#include "script/library/PursuitCars.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MiniGameResults.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesb03::cHES_B03;

constexpr uint32_t kSeed = 37;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr int32_t kSettleFrames = 600;

// Beside the base, where the intro brings the player anyway.
constexpr sFixedVector kLaunchSpot = hesb03::At(-1180.31, 278.27, 0.00);

cHES_B03* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesb03::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_B03*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector CarPosition() {
    cHES_B03* mission = Mission();
    return mission != nullptr && mission->Car().IsValid() ? mission->Car().GetPosition() : kLaunchSpot;
}

// The agents pulled out of the car, as the player's jack leaves them.
bool JackCar() {
    cHES_B03* mission = Mission();
    if (mission == nullptr || !mission->Car().IsValid()) return false;
    int32_t side = -3;
    for (hesb03::cSimplePed* agent : {&mission->iadTeam.pedA, &mission->iadTeam.pedB}) {
        if (agent->IsUp()) agent->ped.WarpOutOfVehicleTo(mission->Car().GetOffsetPosition({side * kFixedOne, 0, 0}), 1, 0);
        side = -side;
    }
    return true;
}

// The garage's answer to the car driven in: its respray.
bool ResprayCar() {
    cHES_B03* mission = Mission();
    return mission != nullptr && mission->Car().Respray();
}

// Hideout 7, north of the base: a yard with room behind a car facing north.
constexpr sFixedVector kHideout = hesb03::At(-1198.72, 460.48, 0.00);

// The car, the player in it, stopped in the hideout; the search's verdict
// follows once it has stood still long enough.
bool ParkInHideout() {
    cHES_B03* mission = Mission();
    if (mission == nullptr || !mission->Car().IsValid()) return false;
    mission->Car().SetPosition(kHideout, 1, 0);
    mission->Car().SetHeading(0);
    mission->Car().ResetVelocity();
    return true;
}

// On foot behind the boot, facing the way the car faces.
bool StandBehindCar() {
    cHES_B03* mission = Mission();
    if (mission == nullptr || !mission->Car().IsValid() || Player().GetVehicle().IsValid()) return false;
    sFixedVector behind = mission->Car().GetOffsetPosition({0, -3 * kFixedOne, 0});
    behind.z = 0;
    Player().SetPosition(behind);
    Player().SetHeading(mission->Car().GetHeading());
    return true;
}

// The boot emptied through the three handles the evidence screen was given:
// two pieces dropped (the screen keeps its drop handle for the script but
// never fires it, so the test does), the fire set, the screen done.
bool EmptyTheBoot() {
    DumpsterStash::FireHandle(kBootItemDroppedHandle);
    DumpsterStash::FireHandle(kBootItemDroppedHandle);
    DumpsterStash::FireHandle(kBootBurnHandle);
    DumpsterStash::FireHandle(kBootCompletionHandle);
    return true;
}

// The car, with the agents in it, on the ambush ground, where their route
// ends; then pulled out of it.
bool CarAtAmbushThenJack() {
    cHES_B03* mission = Mission();
    if (mission == nullptr || !mission->Car().IsValid()) return false;
    mission->Car().SetPosition(hesb03::At(-2016.26, 715.00, 0.00), 1, 0);
    mission->Car().ResetVelocity();
    return JackCar();
}

std::vector<sKitStep> PassSteps() {
    return {
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_GetCar", .limit = kLaunchFrames},
        {.kind = eKitStep::kFrames, .value = 20},
        {.kind = eKitStep::kAct, .act = JackCar},
        {.kind = eKitStep::kAwaitState, .state = "cIADTeam::State_TeamBail", .limit = 10},
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = CarPosition},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_ResprayCar", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 20},
        {.kind = eKitStep::kAct, .act = ResprayCar},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_FindSecureArea", .limit = 200},
        {.kind = eKitStep::kAct, .act = ParkInHideout},
        {.kind = eKitStep::kAwaitState, .state = "cSecretAreaChecker::State_SearchForArea", .limit = 300},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_DropEvidencePreStart", .limit = 60},
        {.kind = eKitStep::kFrames, .value = 30},
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_DropEvidenceStart", .limit = 300},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = StandBehindCar},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_EvidenceDropMiniGame", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = EmptyTheBoot},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_ReturnToCar", .limit = 30},
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = CarPosition},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_ReturnCarToBase", .limit = 30},
        {.kind = eKitStep::kDriveTo, .point = hesb03::kBase},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::PlayOutro", .limit = 30},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::Passed", .limit = 1500},
    };
}

// The bars the HUD makes, with what the last was asked for.
class cRecordingBars : public iHudBars {
public:
    explicit cRecordingBars(iHudBars* next) : mNext(next) {}
    std::unique_ptr<iHudBar> MakeBar(int32_t colourIndex, int32_t secondColour, int32_t x, int32_t y, int32_t maximum,
                                     int32_t labelTextId, int32_t length, int32_t height, int32_t framePaletteRow,
                                     int32_t fillPaletteRow) override {
        lastX = x;
        lastMaximum = maximum;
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
    int32_t lastMaximum = 0;
    int32_t lastLabel = 0;
    int32_t made = 0;

private:
    iHudBars* mNext;
};

// The pass with the ambush ground reached first: the car taken back there,
// then the same road home.
std::vector<sKitStep> AmbushFirstSteps() {
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_GetCar", .limit = kLaunchFrames},
        {.kind = eKitStep::kTeleport, .point = hesb03::At(-2016.26, 720.00, 0.00)},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_Ambush", .limit = 10},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = CarAtAmbushThenJack},
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = CarPosition},
    };
    const std::vector<sKitStep> pass = PassSteps();
    const auto from = std::ranges::find_if(
        pass, [](const sKitStep& step) { return step.state == "cHES_B03::State_ResprayCar"; });
    steps.insert(steps.end(), from, pass.end());
    return steps;
}

class HesB03Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot.
    static void Neutral() {
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        sKitMission mission;
        mission.missionId = hesb03::kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        // The car is never lost on the pass's road: both without a text.
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    static cHES_B03* LaunchTo(std::string_view state) {
        sRunner->RequestMission(hesb03::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_B03* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        // A wasted or busted player back on his feet first.
        for (int32_t i = 0; i < kSettleFrames && !cMissionFrame::IsPlayerInPlay(); ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }
    static void Teleport(const sFixedVector& point, int32_t frames = 3) {
        Player().SetPosition(point);
        sRunner->RunFrames(frames);
    }
    // Into Vedezo's car, the entry heard as the game's own.
    static void EnterCar(cHES_B03& mission) {
        ASSERT_TRUE(EnterAsAPlayerGetsIn(mission.Car().GetEntity()));
        sRunner->RunFrames(2);
    }
    static cPed* AsPed(cEntity* entity) { return dynamic_cast<cPed*>(entity); }
    static cVehicle* AsVehicle(cEntity* entity) { return dynamic_cast<cVehicle*>(entity); }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesB03Test::sRunner;
std::vector<sKitStep> HesB03Test::sSteps;
cMissionKit::sPassTrace HesB03Test::sTrace;

// The pass: the car taken, resprayed, the evidence dropped and the car at
// the base; one report (1, 0, 0) after both scenes.
TEST_F(HesB03Test, ThePassBringsTheCarHome) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cHES_B03::State_ResprayCar"), 1);
    EXPECT_EQ(count("cHES_B03::State_EvidenceDropMiniGame"), 1);
    EXPECT_EQ(count("cHES_B03::Passed"), 1);
    EXPECT_EQ(count("cHES_B03::Failed"), 0);
    // The real search gave its verdict; the evidence was laid and burnt.
    EXPECT_EQ(count("cSecretAreaChecker::State_SearchForArea"), 1);
    EXPECT_EQ(count("cEvidenceManager::State_UpdateBurn"), 1);
    if (const GarageManager* garages = FindGarageManager()) {
        EXPECT_EQ(garages->ServicesFree(), (std::pair<uint8_t, uint8_t>{0, 0}));
    }
    EXPECT_NE(std::ranges::find(trace.scenes, hesb03::cIntro::kScene), trace.scenes.end());
    EXPECT_NE(std::ranges::find(trace.scenes, hesb03::cHESB03_Outro::kScene), trace.scenes.end());
}

// The ambush reached before the car is taken back, the car taken there:
// the pass goes on as ever.
TEST_F(HesB03Test, ThePassAfterTheAmbushBringsTheCarHome) {
    const std::vector<sKitStep> steps = AmbushFirstSteps();
    sKitMission mission = Steps();
    mission.pass = steps;
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(std::ranges::count(trace.states, "cHES_B03::State_Ambush"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cAmbush::State_AutoCleanup"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cHES_B03::Passed"), 1);
}

// Every run the pass gives, in chunks that the shards share: death and
// arrest after each state any process of the mission entered, both scenes
// tapped, held and missing (each ends on its cue 26), and the waits fired
// at random. Each ends with one report and the world given back.
class HesB03RunsTest : public HesB03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 84;

TEST_P(HesB03RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 60u) << all.size();
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesB03RunsTest, ::testing::Range(0, kRunChunks));

// --- by hand -----------------------------------------------------------------------

// A hit on the entity as the game deals one: from the attacker, of the kind.
// The scripts hear of it in the frame after.
void Hit(cHeadlessScriptRunner& runner, const Entity& victim, cEntity* attacker, int32_t kind, int32_t amount = 1) {
    sDamageInfo damage;
    damage.attacker = attacker;
    damage.amount = amount;
    damage.damageKind = kind;
    victim.GetEntity()->OnDamaged(damage);
    runner.RunFrames(1);
}

// The set-up on the sample city's base: the car at its mark heading 180
// with a sound bar, the agents in it, the attack car chasing it, two
// pursuit cars; left behind beyond 85 units the car loses a point every 40
// frames.
TEST_F(HesB03Test, TheSetUpPutsTheAgentsInTheCarAndTheCarWastesAwayLeftBehind) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    const Vehicle& car = mission->Car();
    ASSERT_TRUE(car.IsValid());
    EXPECT_NEAR(car.GetPosition().x, hesb03::kCarStart.x, 3 * kFixedOne);
    EXPECT_EQ(mission->stage, hesb03::kStageGetCar);
    EXPECT_EQ(mission->vedezoCar.BarValue(), 0);
    EXPECT_TRUE(mission->vedezoCar.bar.IsValid());
    EXPECT_TRUE(mission->iadTeam.IsPedAAlive());
    EXPECT_TRUE(mission->iadTeam.IsPedBAlive());
    EXPECT_TRUE(car.GetDriver(false).Equals(mission->iadTeam.pedA.ped));
    EXPECT_TRUE(mission->attackCar.target.Equals(car));
    EXPECT_EQ(mission->attackCar.mayReposition, 0);
    EXPECT_EQ(mission->pursuit.cars[0].createEnabled[0], 1);
    EXPECT_TRUE(mission->objective.IsValid());
    // Far from the car.
    Teleport(hesb03::At(-1180.31, 520.00, 0.00), 1);
    const int32_t before = car.GetHealth();
    sRunner->RunFrames(hesb03::kLeaveFrames * 3);
    // At least the wastage: the chasers' knocks come on top.
    EXPECT_GE(before - car.GetHealth(), 2);
    EndByHand();
}

// Taking the car starts the respray stage with a shop blip and the fake
// police; the respray gives colour 3 and health 255, ends the agents and
// the pursuit and finds the search 150 frames later; health 89 or less
// there calls for a second respray, after which the search resumes 60
// frames later.
TEST_F(HesB03Test, TheResprayClearsTheChaseAndADamagedCarGoesBackForAnother) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(JackCar());
    sRunner->RunFrames(2);
    EnterCar(*mission);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_ResprayCar", 5));
    EXPECT_EQ(mission->stage, hesb03::kStageRespray);
    EXPECT_TRUE(mission->objective.IsValid());
    EXPECT_EQ(mission->fakePolice.standDownAtGarage, 1);
    EXPECT_EQ(mission->pursuit.cars[0].createEnabled[0], 0) << "no more pursuit cars";
    mission->Car().SetHealth(120);
    ASSERT_TRUE(mission->Car().Respray());
    sRunner->RunFrames(1);
    EXPECT_EQ(mission->Car().GetHealth(), 255);
    EXPECT_EQ(AsVehicle(mission->Car().GetEntity())->GetColour(), hesb03::kRespraidColour);
    EXPECT_FALSE(mission->iadTeam.vehicle.IsValid());
    EXPECT_FALSE(mission->iadTeam.pedA.ped.IsValid());
    EXPECT_FALSE(mission->pursuit.cars[0].vehicle.IsValid());
    EXPECT_FALSE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_FindSecureArea", 140));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_FindSecureArea", 20));
    // Hurt to 89 with the player in it: the low-health notification.
    mission->Car().SetHealth(90);
    Hit(*sRunner, mission->Car(), nullptr, kDamageBullet, 1);
    if (mission->Car().GetHealth() > 89) mission->Car().SetHealth(89), mission->vedezoCar.Event_VehicleDamaged();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_NeedsResprayAgain", 5));
    EXPECT_EQ(mission->resprayAgain, 1);
    ASSERT_TRUE(mission->Car().Respray());
    sRunner->RunFrames(1);
    EXPECT_EQ(mission->resprayAgain, 0);
    EXPECT_FALSE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_FindSecureArea", 50, 2));
    EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_FindSecureArea", 20, 2));
    EndByHand();
}

// The fail rows: the car destroyed (0, 3, 1344) 30 frames on; the player
// 70 units from the car after leaving it (0, 3, 1344); busted with the car
// lost (0, 3, 1344).
TEST_F(HesB03Test, TheCarLostFailsWithItsText) {
    {
        cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(mission->Car().Explode());
        EXPECT_FALSE(AwaitEndReport(*sRunner, 20).has_value()) << "30 frames on";
        EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1344}));
        EndByHand();
    }
    {
        cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(JackCar());
        sRunner->RunFrames(2);
        EnterCar(*mission);
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_ResprayCar", 5));
        const sFixedVector at = mission->Car().GetPosition();
        Player().WarpOutOfVehicleTo({at.x + 3 * kFixedOne, at.y, 0}, 1, 0);
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_ReturnToCar", 5));
        Teleport({at.x + 75 * kFixedOne, at.y, 0}, 1);
        EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1344}));
        EndByHand();
    }
}

// The bar: 0 for a sound car, 128 for a finished one; hidden while the
// player's input is locked and back within 2 frames after.
TEST_F(HesB03Test, TheCarBarShowsTheDamageAndHidesWhileInputIsLocked) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    hesb03::cVedezoCar& car = mission->vedezoCar;
    EXPECT_EQ(car.BarValue(), 0);
    car.car.SetHealth(128);
    EXPECT_EQ(car.BarValue(), 128 - 128 * 128 / 255);
    EXPECT_EQ(car.barShown, 1);
    SetPlayerInputLocked(GetPlayer(0), true, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(car.barShown, 0);
    SetPlayerInputLocked(GetPlayer(0), false, 0);
    sRunner->RunFrames(2);
    EXPECT_EQ(car.barShown, 1);
    car.car.Explode();
    EXPECT_EQ(car.BarValue(), 128);
    EndByHand();
}

// The agents: a hit by the player's vehicle counts as his, traffic's does
// not; the fifth of his hits speeds the car up; stuck, it reverses 60
// frames and takes the second leg.
TEST_F(HesB03Test, TheAgentsCountThePlayersHitsAndReverseWhenStuck) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    hesb03::cIADTeam& team = mission->iadTeam;
    cCar* ram = cCar::Create(hesb03::kModelA);
    ASSERT_NE(ram, nullptr);
    cCar* traffic = cCar::Create(hesb03::kModelA);
    ASSERT_NE(traffic, nullptr);
    // Held, so that the world keeps them through the frames below.
    Vehicle ramHandle = Vehicle::Delivered(ram);
    Vehicle trafficHandle = Vehicle::Delivered(traffic);
    const sFixedVector at = mission->Car().GetPosition();
    ram->SetPosition({at.x + 30 * kFixedOne, at.y, 0});
    traffic->SetPosition({at.x - 30 * kFixedOne, at.y, 0});
    ASSERT_TRUE(Player().WarpIntoVehicle(ramHandle, 0, 0));
    sRunner->RunFrames(2);
    // Hits the car's damage scaling (39 %) leaves above nothing.
    constexpr int32_t kHit = 10;
    Hit(*sRunner, mission->Car(), traffic, kDamageVehicleHit, kHit);
    EXPECT_LT(mission->Car().GetHealth(), 255);
    EXPECT_EQ(team.hitCount, 0) << "traffic's";
    EXPECT_EQ(team.pedsProvoked, 0);
    // The car may knock the ram on its own, which counts too.
    while (team.hitCount < 4) Hit(*sRunner, mission->Car(), ram, kDamageVehicleHit, kHit);
    EXPECT_EQ(team.pedsProvoked, 1);
    EXPECT_GT(mission->Car().GetHealth(), 199);
    if (team.hitCount == 4) {
        EXPECT_EQ(team.speededUp, 0);
        Hit(*sRunner, mission->Car(), ram, kDamageVehicleHit, kHit);
    }
    EXPECT_EQ(team.speededUp, 1) << "the fifth";
    team.Event_DrivingStuck();
    EXPECT_EQ(StateEntries(team, "cIADTeam::State_Reverse"), 1u);
    EXPECT_FALSE(AwaitStateEntries(*sRunner, team, "cIADTeam::State_Driving", 55));
    EXPECT_TRUE(AwaitStateEntries(*sRunner, team, "cIADTeam::State_Driving", 10));
    EXPECT_EQ(StateEntries(team, "cIADTeam::State_Boost"), 1u) << "the boost is not resumed";
    ramHandle.Reset();
    trafficHandle.Reset();
    EndByHand();
}

// The attack car: a ram (damage type 8) by the player's vehicle spins it
// out for 120 to 149 frames and a second ram meanwhile does nothing;
// damage while the player is on foot does nothing.
TEST_F(HesB03Test, TheAttackCarSpinsOutOnceWhenRammed) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    hesb03::cAtkCar& attack = mission->attackCar;
    ASSERT_TRUE(attack.vehicle.IsValid());
    cCar* ram = cCar::Create(hesb03::kModelA);
    ASSERT_NE(ram, nullptr);
    // Held, so that the world keeps it through the frames below.
    Vehicle ramHandle = Vehicle::Delivered(ram);
    Hit(*sRunner, attack.vehicle, ram, kDamageVehicleHit);
    EXPECT_EQ(attack.spinning, 0) << "the player on foot";
    EXPECT_EQ(attack.crewProvoked, 0);
    const sFixedVector at = attack.vehicle.GetPosition();
    ram->SetPosition({at.x + 30 * kFixedOne, at.y, 0});
    ASSERT_TRUE(Player().WarpIntoVehicle(ramHandle, 0, 0));
    sRunner->RunFrames(2);
    Hit(*sRunner, attack.vehicle, ram, kDamageVehicleHit);
    EXPECT_EQ(attack.spinning, 1);
    EXPECT_EQ(attack.crewProvoked, 1);
    Hit(*sRunner, attack.vehicle, ram, kDamageVehicleHit);
    EXPECT_EQ(StateEntries(attack, "cAtkCar::State_SpinOut"), 1u) << "a second ram does nothing";
    EXPECT_FALSE(AwaitStateEntries(*sRunner, attack, "cAtkCar::State_ChaseTarget", 115, 2));
    EXPECT_TRUE(AwaitStateEntries(*sRunner, attack, "cAtkCar::State_ChaseTarget", 40, 2));
    EXPECT_EQ(attack.spinning, 0);
    ramHandle.Reset();
    EndByHand();
}

// Home in the car: with a heading outside 61..119 and 241..299 the outro
// plays without a fade and leaves the car where it stands; with one inside
// them the fade puts the car at the base facing 0. Both pass. (The shared
// bookend brings the car to its closing place in either case.)
TEST_F(HesB03Test, TheOutroFadesOnlyForACarAcrossTheStreet) {
    struct sCase {
        int32_t heading;
        bool misaligned;
    };
    for (const sCase& c : {sCase{180, false}, sCase{90, true}}) {
        SCOPED_TRACE(c.heading);
        cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(JackCar());
        sRunner->RunFrames(2);
        EnterCar(*mission);
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_ResprayCar", 5));
        mission->stage = hesb03::kStageBase;
        mission->SetState(MVK_SCRIPT_FN(cHES_B03::State_ReturnCarToBase));
        const Vehicle car = mission->Car();
        const sFixedVector stop = hesb03::At(-1153.00, 288.00, 0.00);
        car.SetPosition(stop, 0, 0);
        car.SetHeading(c.heading);
        car.ResetVelocity();
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::PlayOutro", 10));
        EXPECT_EQ(mission->outro.misaligned, c.misaligned ? 1 : 0);
        sRunner->RunFrames(60);
        EXPECT_EQ(mission->outro.fade != nullptr, c.misaligned) << "the fade only for a misaligned car";
        if (c.misaligned) {
            EXPECT_NEAR(car.GetHeading() % 360, 0, 2);
            EXPECT_NEAR(car.GetPosition().x, hesb03::kBase.x, kFixedOne);
        }
        EXPECT_EQ(AwaitReport(1500), (sKitReport{true, 0, 0}));
        EndByHand();
    }
}

// The ambush point reached before the car is taken: it is built (18 cover
// points, six gunmen, two cars) and the car cannot be targeted; the agents
// join its cover when they arrive; only getting into the car starts the
// respray stage, with one fake police car for up to three surviving
// gunmen, two for four or five, three for six; 80 units away the ambush
// cleans itself up.
TEST_F(HesB03Test, TheAmbushWaitsForTheCarAndSendsPoliceByItsSurvivors) {
    struct sCase {
        int32_t survivors;
        int32_t cars;
    };
    for (const sCase& c : {sCase{6, 3}, sCase{5, 2}, sCase{4, 2}, sCase{3, 1}, sCase{0, 1}}) {
        SCOPED_TRACE(c.survivors);
        cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
        ASSERT_NE(mission, nullptr);
        Teleport(hesb03::At(-2016.26, 720.00, 0.00), 2);
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_Ambush", 5));
        hesb03::cAmbush& ambush = mission->ambush;
        EXPECT_EQ(ambush.created, 1);
        EXPECT_EQ(ambush.cover.pointCount, 18);
        EXPECT_EQ(ambush.CountSurvivors(), 6);
        EXPECT_TRUE(ambush.carA.IsValid());
        EXPECT_TRUE(ambush.carB.IsValid());
        EXPECT_FALSE(mission->parkedCar.IsValid());
        EXPECT_FALSE(mission->deadGuy.body.IsValid());
        ASSERT_TRUE(mission->iadTeam.arrival.IsLive());
        // The agents' arrival: they take cover beside the gunmen.
        mission->iadTeam.arrival.Fire();
        sRunner->RunFrames(1);
        if (mission->iadTeam.IsPedAAlive()) {
            EXPECT_TRUE(ambush.cover.HasPed(mission->iadTeam.pedA.ped));
        }
        sRunner->RunFrames(10);
        EXPECT_EQ(StateEntries(*mission, "cHES_B03::State_ResprayCar"), 0u);
        for (int32_t i = c.survivors; i < hesb03::cAmbush::kGunmanCount; ++i) {
            ambush.gunmen[static_cast<size_t>(i)].ped.SetHealth(0);
        }
        sRunner->RunFrames(2);
        ASSERT_EQ(ambush.CountSurvivors(), c.survivors);
        // The agents have brought the car to the ambush ground.
        mission->Car().SetPosition(hesb03::At(-2016.26, 715.00, 0.00), 1, 0);
        mission->Car().ResetVelocity();
        ASSERT_TRUE(JackCar());
        sRunner->RunFrames(2);
        EnterCar(*mission);
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_ResprayCar", 5));
        EXPECT_EQ(mission->ambushSurvivors, c.survivors) << "the gunmen only";
        EXPECT_EQ(StateEntries(ambush, "cAmbush::State_AutoCleanup"), 1u);
        int32_t pending = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            for (const cPretendCopCar& car : mission->fakePolice.cars) {
                if (wait.receiver == &car && wait.callback != nullptr &&
                    std::string_view(wait.callback) == "cPretendCopCar::Event_AutoCreate") {
                    ++pending;
                }
            }
        }
        EXPECT_EQ(pending, c.cars);
        EXPECT_EQ(mission->fakePolice.standDownAtGarage, 1);
        // Away from the ambush ground: it winds itself down, its cars and
        // gunmen given back to the world.
        Teleport(hesb03::At(-2016.26, 700.00, 0.00), 2);
        EXPECT_EQ(ambush.created, 1) << "within 80 units";
        Teleport(hesb03::At(-2016.26, 640.00, 0.00), 2);
        EXPECT_EQ(ambush.created, 0);
        EXPECT_FALSE(ambush.gunmen[0].ped.IsValid());
        EXPECT_FALSE(ambush.carA.IsValid());
        EXPECT_FALSE(ambush.carB.IsValid());
        EXPECT_EQ(ambush.cover.pedCount, 0);
        EndByHand();
    }
}

// A burning ambush car takes two kind-2 cover points with it (car A rows
// 15 and 17, car B rows 16 and 18); a removal of points already gone
// changes nothing.
TEST_F(HesB03Test, ABurningAmbushCarTakesItsCoverPoints) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    Teleport(hesb03::At(-2016.26, 720.00, 0.00), 2);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_Ambush", 5));
    hesb03::cAmbush& ambush = mission->ambush;
    const auto hasPoint = [&](double x, double y) {
        const sFixedVector at = hesb03::At(x, y, 0.00);
        return std::ranges::any_of(ambush.cover.points, [&](const sCoverPoint& point) {
            return point.status != sCoverPoint::kEmpty && point.hidePos.x == at.x && point.hidePos.y == at.y;
        });
    };
    ASSERT_EQ(ambush.cover.pointCount, 18);
    ambush.Event_RemoveCoverNodeA();
    EXPECT_EQ(ambush.cover.pointCount, 16);
    EXPECT_FALSE(hasPoint(-2021.89, 751.98));
    EXPECT_FALSE(hasPoint(-2027.63, 757.39));
    EXPECT_TRUE(hasPoint(-2011.97, 756.59));
    ambush.Event_RemoveCoverNodeA();
    EXPECT_EQ(ambush.cover.pointCount, 16) << "nothing left to take";
    ambush.Event_RemoveCoverNodeB();
    EXPECT_EQ(ambush.cover.pointCount, 14);
    EXPECT_FALSE(hasPoint(-2011.97, 756.59));
    EXPECT_FALSE(hasPoint(-2009.23, 762.34));
    EXPECT_TRUE(hasPoint(-2037.53, 714.12)) << "the kind-1 points stay";
    EndByHand();
}

// The car in the water: with the player out of it the fail follows 30
// frames on; with him in it at once, unless a game screen (an app above
// 51) is open, when it waits for the screen to close. (0, 3, 1344) each.
TEST_F(HesB03Test, TheCarInTheWaterFailsWithItsText) {
    {
        SCOPED_TRACE("the player out of the car");
        cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
        ASSERT_NE(mission, nullptr);
        mission->Car().GetEntity()->SetInWater(true);
        EXPECT_FALSE(AwaitReport(25).has_value()) << "30 frames on";
        EXPECT_EQ(AwaitReport(30), (sKitReport{false, 3, 1344}));
        EndByHand();
    }
    for (const bool screenOpen : {false, true}) {
        SCOPED_TRACE(screenOpen ? "in the car, a game screen open" : "in the car");
        cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(JackCar());
        sRunner->RunFrames(2);
        EnterCar(*mission);
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_ResprayCar", 5));
        if (screenOpen) {
            CurrentScreen().OpenApp(iMiniGameResults::kBombPlantingApp);
            for (int32_t i = 0; i < 30 && !IsPdaHighAppOpen(CurrentScreen().GetCurrentAppId()); ++i) {
                sRunner->RunFrames(1);
            }
            ASSERT_TRUE(IsPdaHighAppOpen(CurrentScreen().GetCurrentAppId()));
        }
        mission->Car().GetEntity()->SetInWater(true);
        if (screenOpen) {
            EXPECT_FALSE(AwaitReport(40).has_value()) << "held while the screen is open";
            CurrentScreen().OpenApp(iCurrentScreen::kHudAppId);
        }
        EXPECT_EQ(AwaitReport(screenOpen ? 30 : 3), (sKitReport{false, 3, 1344}));
        EndByHand();
    }
}

// Busted once the car is lost (destroyed, the fail still to come): the
// car's text, not the plain arrest; busted with the car sound: (0, 0, 0).
TEST_F(HesB03Test, BustedWithTheCarLostFailsWithItsText) {
    for (const bool carLost : {true, false}) {
        SCOPED_TRACE(carLost ? "the car lost" : "the car sound");
        cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
        ASSERT_NE(mission, nullptr);
        if (carLost) {
            ASSERT_TRUE(mission->Car().Explode());
            sRunner->RunFrames(5);
            EXPECT_EQ(mission->carLost, 1);
        }
        PlayerTable().Get(0)->Bust();
        EXPECT_EQ(AwaitReport(60), carLost ? (sKitReport{false, 3, 1344}) : (sKitReport{false, 0, 0}));
        EndByHand();
    }
}

// Traffic ramming the attack car, the player in a vehicle of his own: no
// spin-out and the crew stay calm; only his vehicle's ram counts.
TEST_F(HesB03Test, TrafficRammingTheAttackCarDoesNothing) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    hesb03::cAtkCar& attack = mission->attackCar;
    ASSERT_TRUE(attack.vehicle.IsValid());
    cCar* own = cCar::Create(hesb03::kModelA);
    ASSERT_NE(own, nullptr);
    cCar* traffic = cCar::Create(hesb03::kModelA);
    ASSERT_NE(traffic, nullptr);
    Vehicle ownHandle = Vehicle::Delivered(own);
    Vehicle trafficHandle = Vehicle::Delivered(traffic);
    const sFixedVector at = attack.vehicle.GetPosition();
    own->SetPosition({at.x + 30 * kFixedOne, at.y, 0});
    traffic->SetPosition({at.x - 30 * kFixedOne, at.y, 0});
    ASSERT_TRUE(Player().WarpIntoVehicle(ownHandle, 0, 0));
    sRunner->RunFrames(2);
    for (int32_t i = 0; i < 3; ++i) Hit(*sRunner, attack.vehicle, traffic, kDamageVehicleHit);
    EXPECT_EQ(attack.spinning, 0);
    EXPECT_EQ(attack.crewProvoked, 0);
    EXPECT_EQ(StateEntries(attack, "cAtkCar::State_SpinOut"), 0u);
    Hit(*sRunner, attack.vehicle, own, kDamageVehicleHit);
    EXPECT_EQ(attack.spinning, 1) << "his own ram";
    ownHandle.Reset();
    trafficHandle.Reset();
    EndByHand();
}

// The player taking the attack car: its crew flee for 90 frames, then
// attack him until both he and Vedezo's car are 100 units from them.
TEST_F(HesB03Test, TheAttackCarsCrewFleeThenAttackUntilLeftBehind) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    hesb03::cAtkCar& attack = mission->attackCar;
    ASSERT_TRUE(attack.vehicle.IsValid());
    ASSERT_TRUE(attack.pedA.IsUp() || attack.pedB.IsUp());
    for (hesb03::cSimplePed* member : {&attack.pedA, &attack.pedB}) {
        if (member->IsUp()) {
            member->ped.WarpOutOfVehicleTo(attack.vehicle.GetOffsetPosition({-3 * kFixedOne, 0, 0}), 1, 0);
        }
    }
    sRunner->RunFrames(2);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(attack.vehicle.GetEntity()));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, attack, "cAtkCar::State_TeamBail", 3));
    EXPECT_FALSE(AwaitStateEntries(*sRunner, attack, "cAtkCar::State_PedsAttackPlayer", 85));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, attack, "cAtkCar::State_PedsAttackPlayer", 10));
    // Near him still: the attack goes on.
    sRunner->RunFrames(20);
    EXPECT_TRUE(attack.vehicle.IsValid());
    EXPECT_EQ(StateEntries(attack, "cAtkCar::Cleanup"), 0u);
    // Both the player and Vedezo's car far from the crew: they give up.
    const sFixedVector far = hesb03::At(-1180.31, 700.00, 0.00);
    Player().WarpOutOfVehicleTo(far, 1, 0);
    mission->Car().SetPosition({far.x + 5 * kFixedOne, far.y, 0}, 1, 0);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, attack, "cAtkCar::Cleanup", 15));
    EXPECT_FALSE(attack.vehicle.IsValid());
    EXPECT_FALSE(attack.pedA.ped.IsValid());
    EndByHand();
}

// The car bar at the HUD's left edge of the screen the game runs on: on a
// 4:3 screen 20 units in from the column's edge.
TEST_F(HesB03Test, TheCarBarStandsAtTheHudsLeftEdgeOnA4To3Screen) {
    EXPECT_EQ(MissionHudLeftX(1024, 768, false), 20);
    SetViewSize(1024, 768);
    cRecordingBars bars(cSeam<iHudBars>::Find());
    const cSeamRegistration<iHudBars> registration(bars);
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->vedezoCar.bar.IsValid());
    EXPECT_GE(bars.made, 1);
    EXPECT_EQ(bars.lastX, 20);
    EXPECT_EQ(bars.lastMaximum, hesb03::cVedezoCar::kBarMaximum);
    EXPECT_EQ(bars.lastLabel, hesb03::cVedezoCar::kBarLabel);
    EndByHand();
    ClearView();
}

// --- the search, the evidence and the forces ---------------------------------------

// Launched, the car taken and resprayed: the search under way.
cHES_B03* LaunchToSearch(cHeadlessScriptRunner& runner) {
    runner.RequestMission(hesb03::kMissionId);
    cHES_B03* mission = nullptr;
    for (int32_t i = 0; i < kLaunchFrames && mission == nullptr; ++i) {
        runner.RunFrames(1);
        cHES_B03* running = Mission();
        if (running != nullptr && StateEntries(*running, "cHES_B03::State_GetCar") > 0) mission = running;
    }
    if (mission == nullptr || !JackCar()) return nullptr;
    runner.RunFrames(2);
    if (!EnterAsAPlayerGetsIn(mission->Car().GetEntity())) return nullptr;
    if (!AwaitStateEntries(runner, *mission, "cHES_B03::State_ResprayCar", 5)) return nullptr;
    if (!mission->Car().Respray()) return nullptr;
    if (!AwaitStateEntries(runner, *mission, "cHES_B03::State_FindSecureArea", 200)) return nullptr;
    return mission;
}

// The spots of the sample city the search judges: hideout 7's yard; the
// middle of forbidden zone 1; open ground with no way within 25 units; a
// pavement; a kerb of a road with no footpath.
constexpr sFixedVector kForbiddenSpot = hesb03::At(-1211.17, 346.23, 0.00);
constexpr sFixedVector kOpenSpot = hesb03::At(-1850.00, -300.00, 0.00);
constexpr sFixedVector kFootpathSpot = hesb03::At(-1900.00, -300.00, 0.00);
constexpr sFixedVector kRoadSpot = hesb03::At(-1650.00, 550.00, 0.00);

enum class eAround { kNothing, kCopNear, kPedNear, kPedWithin35, kPropBehind, kPlayerOut };

// Every code the search gives, each from the spot as the sample city has
// it and what the case puts about the car.
TEST_F(HesB03Test, TheSearchJudgesTheSpotByATable) {
    cHES_B03* mission = LaunchToSearch(*sRunner);
    ASSERT_NE(mission, nullptr);
    hesb03::cSecretAreaChecker& checker = mission->areaChecker;
    ASSERT_TRUE(checker.car.IsValid());
    // The search held where it is: the test asks for each verdict itself.
    checker.ClearCallbacks();
    mission->ClearCallbacks();
    const Vehicle car = mission->Car();
    struct sCase {
        const char* what;
        sFixedVector spot;
        eAround around;
        int32_t code;
    };
    const sCase cases[] = {
        {"a hideout with room behind", kHideout, eAround::kNothing, hesb03::kSpotGood},
        {"a hideout, blocked behind", kHideout, eAround::kPropBehind, hesb03::kSpotBlocked},
        {"a hideout ignores a cop about", kHideout, eAround::kCopNear, hesb03::kSpotGood},
        {"a forbidden zone", kForbiddenSpot, eAround::kNothing, hesb03::kSpotForbidden},
        {"a cop within 15 units", kOpenSpot, eAround::kCopNear, hesb03::kSpotCopNear},
        {"a ped within 15 units", kOpenSpot, eAround::kPedNear, hesb03::kSpotPedNear},
        {"a ped within 35 units", kOpenSpot, eAround::kPedWithin35, hesb03::kSpotPeopleAbout},
        {"a footpath within 25 units", kFootpathSpot, eAround::kNothing, hesb03::kSpotPeopleAbout},
        {"a road within 25 units", kRoadSpot, eAround::kNothing, hesb03::kSpotRoadNear},
        {"open ground, the player out", kOpenSpot, eAround::kPlayerOut, hesb03::kSpotOutOfCar},
        {"open ground, blocked behind", kOpenSpot, eAround::kPropBehind, hesb03::kSpotBlocked},
        {"open ground", kOpenSpot, eAround::kNothing, hesb03::kSpotGood},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!Player().GetVehicle().Equals(car)) {
            ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
        }
        car.SetPosition(c.spot, 1, 0);
        car.SetHeading(0);
        car.ResetVelocity();
        sRunner->RunFrames(2);
        DynamicProp prop;
        const sFixedVector at = car.GetPosition();
        // A passer-by the world holds, not the test: the searches leave
        // the scripts' own peds out.
        const auto passerBy = [&](int32_t type, int32_t distance) {
            Ped ped = creation::CreatePedDefault(type, 0);
            ped.SetPosition({at.x + distance * kFixedOne, at.y, 0}, 1);
            ped.Reset();
        };
        switch (c.around) {
            case eAround::kCopNear:
                passerBy(search::kPoliceType, 10);
                break;
            case eAround::kPedNear:
            case eAround::kPedWithin35:
                passerBy(4, c.around == eAround::kPedNear ? 10 : 25);
                break;
            case eAround::kPropBehind:
                prop = creation::CreateDynamicProp(hesb03::cEvidenceManager::kLeftoverClass, 0);
                prop.SetPosition(car.GetOffsetPosition({0, -6 * kFixedOne, 0}), 0, 0);
                break;
            case eAround::kPlayerOut:
                Player().WarpOutOfVehicleTo({at.x + 3 * kFixedOne, at.y, 0}, 1, 0);
                break;
            case eAround::kNothing:
                break;
        }
        sRunner->RunFrames(1);
        EXPECT_EQ(checker.Evaluate(), c.code);
        EXPECT_EQ(checker.carPosition.x, car.GetPosition().x) << "where the car stood";
        if (prop.IsValid()) prop.Delete(0);
        Area around;
        around.SetCentreRadius(at, 40 * kFixedOne);
        around.Clear(false, true, false, false, false);
        sRunner->RunFrames(1);
    }
    EndByHand();
}

// The verdict: only after 15 frames with the car at speed 3.0 or less (a
// creeping car counts), none while the player's input is locked, and the
// reminder of the objective every 601 frames while the car moves.
TEST_F(HesB03Test, TheSearchWaitsForTheCarToStandStill) {
    cHES_B03* mission = LaunchToSearch(*sRunner);
    ASSERT_NE(mission, nullptr);
    hesb03::cSecretAreaChecker& checker = mission->areaChecker;
    const Vehicle car = mission->Car();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, checker, "cSecretAreaChecker::State_SearchForArea", 260));
    car.SetPosition(kHideout, 1, 0);
    car.SetHeading(0);
    // Moving: no verdict; the reminder comes round after 601 frames.
    int32_t highest = 0;
    bool cameRound = false;
    for (int32_t f = 0; f < 700; ++f) {
        car.SetPosition(kHideout, 1, 0);
        car.SetVelocity({0, 8 * kFixedOne, 0});
        sRunner->RunFrames(1);
        if (checker.reminderFrames < highest) cameRound = true;
        highest = std::max(highest, checker.reminderFrames);
    }
    EXPECT_EQ(highest, hesb03::cSecretAreaChecker::kReminderFrames - 1);
    EXPECT_TRUE(cameRound);
    EXPECT_EQ(StateEntries(*mission, "cHES_B03::State_DropEvidencePreStart"), 0u);
    // Standing, but the input locked: the count never builds.
    SetPlayerInputLocked(GetPlayer(0), true, 0);
    for (int32_t f = 0; f < 40; ++f) {
        car.ResetVelocity();
        sRunner->RunFrames(1);
    }
    EXPECT_EQ(checker.stillFrames, 0);
    EXPECT_EQ(StateEntries(*mission, "cHES_B03::State_DropEvidencePreStart"), 0u);
    SetPlayerInputLocked(GetPlayer(0), false, 0);
    // Creeping at 2.0: a verdict after 15 frames.
    int32_t frames = 0;
    while (frames < 30 && StateEntries(*mission, "cHES_B03::State_DropEvidencePreStart") == 0) {
        car.SetPosition(kHideout, 1, 0);
        car.SetVelocity({0, 2 * kFixedOne, 0});
        sRunner->RunFrames(1);
        ++frames;
    }
    EXPECT_GE(frames, hesb03::cSecretAreaChecker::kStillFrames);
    EXPECT_LE(frames, hesb03::cSecretAreaChecker::kStillFrames + 3);
    EXPECT_EQ(StateEntries(*mission, "cHES_B03::State_DropEvidencePreStart"), 1u);
    EXPECT_FALSE(checker.car.IsValid()) << "the search over";
    EndByHand();
}

// The evidence: a sixth drop places nothing; a shot piece frees its slot;
// with the leftover heap the burner stays held at the drop point; the
// manager's own watch ends it all 60 units away.
TEST_F(HesB03Test, TheEvidenceLiesFiveAtATimeAndTheBurnerStaysHeld) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    hesb03::cEvidenceManager& evidence = mission->evidence;
    const sFixedVector drop = hesb03::At(-1180.00, 300.00, 0.00);
    evidence.dropPoint = drop;
    for (int32_t i = 0; i < hesb03::cEvidenceManager::kPieceCount; ++i) EXPECT_TRUE(evidence.DropPiece()) << i;
    EXPECT_FALSE(evidence.DropPiece()) << "a sixth";
    for (const hesb03::cEvidence& piece : evidence.pieces) {
        ASSERT_TRUE(piece.piece.IsValid());
        EXPECT_EQ(piece.free, 0);
        EXPECT_LE(std::abs(piece.piece.GetPosition().x - drop.x), kFixedOne);
    }
    // Shot: gone at once, its slot free for the next drop.
    const DynamicProp shot = evidence.pieces[2].piece;
    Hit(*sRunner, shot, Player().GetEntity(), kDamageBullet, 10);
    EXPECT_EQ(evidence.pieces[2].free, 1);
    EXPECT_FALSE(evidence.pieces[2].piece.IsValid());
    EXPECT_TRUE(evidence.DropPiece());
    EXPECT_EQ(evidence.pieces[2].free, 0);
    // The burn and the end of the drop: the pieces go, the heap and the
    // burner stay there.
    evidence.StartBurn();
    ASSERT_TRUE(evidence.burner.IsValid());
    evidence.FinishDrop();
    for (const hesb03::cEvidence& piece : evidence.pieces) EXPECT_EQ(piece.free, 1);
    ASSERT_TRUE(evidence.leftover.IsValid());
    evidence.burner.SetPosition({drop.x + 10 * kFixedOne, drop.y, 0}, 1);
    sRunner->RunFrames(3);
    EXPECT_LE(std::abs(evidence.burner.GetPosition().x - drop.x), kFixedOne) << "held at the drop point";
    EXPECT_TRUE(evidence.burner.IsAlive()) << "kept alive in the fire";
    EXPECT_EQ(StateEntries(evidence, "cEvidenceManager::State_AutoCleanup"), 0u) << "no watch with the heap";
    // The watch a missing heap leaves: the player 60 units away ends it.
    evidence.SetState(MVK_SCRIPT_FN(hesb03::cEvidenceManager::State_AutoCleanup));
    Teleport({drop.x, drop.y + 40 * kFixedOne, 0}, 3);
    EXPECT_TRUE(evidence.leftover.IsValid());
    Teleport({drop.x, drop.y + 70 * kFixedOne, 0}, 3);
    EXPECT_FALSE(evidence.leftover.IsValid());
    EXPECT_FALSE(evidence.burner.IsValid());
    EndByHand();
}

// The dead guy at the start: a body with a pickup 2 units beside it, gone
// once the player is 100 units away or has taken the pickup.
TEST_F(HesB03Test, TheDeadGuyLiesWithHisPickupUntilThePlayerLeaves) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    hesb03::cDeadGuy& guy = mission->deadGuy;
    if (!guy.body.IsValid()) {
        // The player's launch spot may lie 100 units off; lay him again.
        Teleport(hesb03::kDeadGuyPoint, 2);
        guy.Create(hesb03::kDeadGuyPoint, 292, 200);
    }
    ASSERT_TRUE(guy.body.IsValid());
    EXPECT_FALSE(guy.body.IsAlive());
    ASSERT_TRUE(guy.pickup.IsValid());
    EXPECT_NEAR(guy.body.GetPosition().x, hesb03::kDeadGuyPoint.x, kFixedOne);
    Teleport({hesb03::kDeadGuyPoint.x, hesb03::kDeadGuyPoint.y + 120 * kFixedOne, 0}, 3);
    EXPECT_FALSE(guy.body.IsValid());
    EXPECT_FALSE(guy.pickup.IsValid());
    // Laid again and the pickup collected: all of it goes a frame later,
    // outside the pickup's own event.
    Teleport(hesb03::kDeadGuyPoint, 2);
    guy.Create(hesb03::kDeadGuyPoint, 292, 200);
    ASSERT_TRUE(guy.pickup.IsValid());
    Teleport(guy.pickup.GetPosition(), 1);
    for (int32_t f = 0; f < 60 && guy.pickup.IsValid(); ++f) sRunner->RunFrames(1);
    EXPECT_FALSE(guy.pickup.IsValid()) << "collected";
    EXPECT_FALSE(guy.body.IsValid());
    EndByHand();
}

// The forces: accuracy and fire interval drawn once per car for both its
// cops; after the drop the fake police come back 300 frames on and stand
// down within 80 units of the base; 240 frames after a second respray on
// the way home.
TEST_F(HesB03Test, TheForcesDrawPerCarAndComeBackAfterTheDrop) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    for (const cPursuitCar& car : mission->pursuit.cars) {
        EXPECT_EQ(car.driverCop.accuracy, car.secondCop.accuracy);
        EXPECT_GE(car.driverCop.accuracy, 25);
        EXPECT_LT(car.driverCop.accuracy, 40);
        EXPECT_EQ(car.driverCop.burstLength, car.secondCop.burstLength);
        EXPECT_GE(car.driverCop.burstLength, 20);
        EXPECT_LT(car.driverCop.burstLength, 30);
    }
    EXPECT_EQ(mission->pursuit.standDownAtPoint, 1);
    EXPECT_EQ(mission->pursuit.standDownRadius, 70 * kFixedOne);
    ASSERT_TRUE(JackCar());
    sRunner->RunFrames(2);
    EnterCar(*mission);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_ResprayCar", 5));
    for (const cPretendCopCar& car : mission->fakePolice.cars) {
        EXPECT_EQ(car.driverCop.accuracy, car.secondCop.accuracy);
        EXPECT_GE(car.driverCop.accuracy, 30);
        EXPECT_LT(car.driverCop.accuracy, 50);
    }
    EXPECT_EQ(mission->pursuit.standDownAtGarage, 1);
    EXPECT_EQ(mission->pursuit.standDownRadius, 80 * kFixedOne);
    const auto pendingWaits = [&]() {
        std::vector<int32_t> frames;
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            for (const cPretendCopCar& car : mission->fakePolice.cars) {
                if (wait.receiver == &car && wait.callback != nullptr &&
                    std::string_view(wait.callback) == "cPretendCopCar::Event_AutoCreate") {
                    frames.push_back(1);
                }
            }
        }
        return frames.size();
    };
    struct sCase {
        const char* what;
        int32_t delay;
    };
    // Far from the base, where the restarted force stands down.
    mission->Car().SetPosition(kOpenSpot, 1, 0);
    sRunner->RunFrames(2);
    for (const sCase& c : {sCase{"the drop done", 300}, sCase{"a second respray on the way home", 240}}) {
        SCOPED_TRACE(c.what);
        mission->fakePolice.Disband();
        if (c.delay == 300) {
            mission->Event_EvidenceDropMiniGameComplete();
        } else {
            mission->stage = hesb03::kStageBase;
            mission->Event_ResprayCarAgainComplete();
        }
        EXPECT_EQ(mission->fakePolice.standDownAtPoint, 1);
        EXPECT_EQ(mission->fakePolice.standDownAtGarage, 0);
        EXPECT_EQ(mission->fakePolice.standDownRadius, 80 * kFixedOne);
        EXPECT_EQ(mission->fakePolice.standDownPoint.x, hesb03::kBase.x);
        EXPECT_EQ(pendingWaits(), 2u);
        for (const cPretendCopCar& car : mission->fakePolice.cars) {
            EXPECT_EQ(car.driverCop.weapon, 5);
            EXPECT_GE(car.driverCop.accuracy, 50);
            EXPECT_LT(car.driverCop.accuracy, 70);
        }
        bool due = false;
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.receiver == &mission->fakePolice.cars[0] && wait.callback != nullptr &&
                std::string_view(wait.callback) == "cPretendCopCar::Event_AutoCreate") {
                due = true;
            }
        }
        EXPECT_TRUE(due);
        sRunner->RunFrames(c.delay - 5);
        EXPECT_EQ(pendingWaits(), 2u) << "not before the delay";
    }
    // Within 80 units of the base the force stands down by itself.
    mission->Car().SetPosition({hesb03::kBase.x, hesb03::kBase.y + 70 * kFixedOne, 0}, 1, 0);
    sRunner->RunFrames(10);
    EXPECT_EQ(pendingWaits(), 0u);
    EndByHand();
}

// A replay passes the same way and is not paid. In a suite and a test
// entry of its own: a replay's end starts the world again from the game it
// kept, which the other tests' launches do not expect.
class HesB03ReplayTest : public HesB03Test {};

TEST_F(HesB03ReplayTest, AReplayPassesUnpaid) {
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
