// HES_B03 through the mission kit on the sample city: Vedezo's car taken
// from the agents, resprayed, the evidence dropped behind it (the search's
// verdict and the mini-game's answers fired by the test, their full forms
// still to come) and the car brought home for the outro; the runs derived
// from it; and the car, the agents and the attack car by hand.

#include "missions/hes/hesb03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "platform/ios/base/EnginePlatform.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MiniGameResults.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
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

// The search's verdict, which its full form gives once the car stands in
// a quiet place.
bool FindArea() {
    cHES_B03* mission = Mission();
    if (mission == nullptr || !mission->areaChecker.foundSlot.IsLive()) return false;
    mission->areaChecker.foundSlot.Fire();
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

// The boot emptied: two pieces dropped, the rest burnt, the screen done.
bool EmptyTheBoot() {
    DumpsterStash::FireHandle(kBootItemDroppedHandle);
    DumpsterStash::FireHandle(kBootItemDroppedHandle);
    DumpsterStash::FireHandle(kBootBurnHandle);
    DumpsterStash::FireHandle(kBootCompletionHandle);
    return true;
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
        {.kind = eKitStep::kAct, .act = FindArea},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_DropEvidencePreStart", .limit = 5},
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
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(kLaunchSpot);
        sRunner->RunFrames(kNeutralFrames);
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
        ASSERT_TRUE(Player().WarpIntoVehicle(mission.Car(), 0, 0));
        AsPed(Player().GetEntity())->OnEnterVehicle(*AsVehicle(mission.Car().GetEntity()));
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
    EXPECT_NE(std::ranges::find(trace.scenes, hesb03::cIntro::kScene), trace.scenes.end());
    EXPECT_NE(std::ranges::find(trace.scenes, hesb03::cHESB03_Outro::kScene), trace.scenes.end());
}

// Every run the pass gives, in chunks that the shards share: death and
// arrest after each state any process of the mission entered, both scenes
// tapped, held and missing (each ends on its cue 26), and the waits fired
// at random. Each ends with one report and the world given back.
class HesB03RunsTest : public HesB03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 70;

TEST_P(HesB03RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 60u) << all.size();
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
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

// The ambush point reached before the car is taken: the ambush is built
// (its least form) and the car cannot be targeted; only getting into the
// car starts the respray stage.
TEST_F(HesB03Test, TheAmbushPointBeforeTheCarWaitsForTheCar) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    Teleport(hesb03::At(-2016.26, 720.00, 0.00), 2);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_Ambush", 5));
    EXPECT_EQ(mission->ambush.created, 1);
    EXPECT_FALSE(mission->parkedCar.IsValid());
    EXPECT_TRUE(mission->iadTeam.arrival.IsLive());
    sRunner->RunFrames(10);
    EXPECT_EQ(StateEntries(*mission, "cHES_B03::State_ResprayCar"), 0u);
    ASSERT_TRUE(JackCar());
    sRunner->RunFrames(2);
    EnterCar(*mission);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B03::State_ResprayCar", 5));
    EXPECT_EQ(mission->ambushSurvivors, 0);
    EXPECT_EQ(StateEntries(mission->ambush, "cAmbush::State_AutoCleanup"), 1u);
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
    ASSERT_TRUE(Player().WarpIntoVehicle(attack.vehicle, 0, 0));
    AsPed(Player().GetEntity())->OnEnterVehicle(*AsVehicle(attack.vehicle.GetEntity()));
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

}  // namespace
