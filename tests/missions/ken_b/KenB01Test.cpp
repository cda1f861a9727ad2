// KEN_B01 through the mission kit on the sample city: the boat taken out to
// the meeting and brought home to the jetty for the pass, the runs derived
// from it, and the mission's own turns (the clock, the boat lost, a
// respray, the boat left, the stalls, the damage bar, the coast guard).

#include "missions/ken_b/kenb01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/MiniGameApp.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"
#include "tools/worldcheck/FixedPointList.h"

namespace {

constexpr uint32_t kSeed = 13;
constexpr uint32_t kMissionId = 957;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 600;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kTriggerFrames = 20;
constexpr int32_t kSceneFrames = 400;
// On the quay east of the basin, some 10 units along it from the boat.
constexpr sFixedVector kQuay{-268 * kFixedOne, 140 * kFixedOne, 0};

[[maybe_unused]] bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

int32_t Units(double v) { return static_cast<int32_t>(std::lround(v * kFixedOne)); }
sFixedVector Fixed(const sFixedPoint& p) { return {Units(p.x), Units(p.y), Units(p.z)}; }

// --- the kit's pass at the helm ---
// The points the pass sails between: the boat run, with a point just past
// the jetty's circle after the mooring; the meeting is point gMeetingPoint.
constexpr size_t kMaxSailPoints = 24;
// The speed given (the kit's speed step's units) moves the boat some 0.72
// world units a second for each; the slack on a leg's steps covers that and
// a tenth more.
constexpr int32_t kSailSpeed = 160;
constexpr double kSailSlack = 1.55;
constexpr int32_t kSailStepFrames = 2;
constexpr int32_t kFramesPerSecond = 30;
constexpr double kArrived = 8.0;
std::vector<sFixedVector> gSail;
size_t gMeetingPoint = 0;

double Distance2d(const sFixedVector& a, const sFixedVector& b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y) / kFixedOne;
}

// One turn at the helm towards the point: a restart game on screen is won;
// without the controls (a stall, a scene) or out of the boat (the pass
// outro took him ashore) the boat is left alone; at the point it stops.
bool SailTowards(const sFixedVector& to) {
    if (CurrentScreen().HasCurrentApp() && CurrentScreen().GetCurrentAppId() == kenb01::kRestartEngineApp) {
        auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
        if (app != nullptr && app->Task() != nullptr) app->Finish(1);
        return true;
    }
    const ScriptPlayer& player = GetScriptPlayer(0);
    cPlayer* ped = PlayerTable().Get(0);
    auto* boat = ped == nullptr ? nullptr : dynamic_cast<cVehicle*>(ped->GetVehicle());
    if (boat == nullptr || !player.HasControl()) return true;
    const sFixedVector at = boat->GetPosition();
    if (Distance2d(at, to) <= kArrived) {
        boat->SetVelocity({0, 0, 0});
        return true;
    }
    player.GetVehicle().SetHeading(GetHeadingBetweenPoints(at, to));
    const sShortVector forward = boat->GetForward();
    boat->SetVelocity({forward.x * kSailSpeed, forward.y * kSailSpeed, 0});
    return true;
}
template <size_t I>
bool SailTo() {
    return I < gSail.size() && SailTowards(gSail[I]);
}
template <size_t... I>
constexpr std::array<bool (*)(), sizeof...(I)> SailActs(std::index_sequence<I...>) {
    return {&SailTo<I>...};
}
constexpr std::array<bool (*)(), kMaxSailPoints> kSailActs = SailActs(std::make_index_sequence<kMaxSailPoints>{});

// The places of the run: the fixed points' list holds the mission's water,
// the plan the player's spot by the contact.
struct sPlaces {
    sFixedVector mooring{};
    sFixedVector jetty{};
    sFixedVector meeting{};
    sFixedVector startVehicle{};
    // Water beyond the jetty's 200.0 circle on the river the boat takes
    // (the boat run's second point).
    sFixedVector outOfCircle{};
    std::vector<sFixedVector> boatRun;
    // The coast guard's boats' two route points each.
    std::array<std::array<sFixedVector, 2>, 6> patrolRoutes{};
    sFixedVector contact{};
};

class KenB01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ScriptProbe().ClearMissionEnds();

        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_FIXED_POINTS, text, &error)) << error;
        std::vector<sFixedEntry> entries;
        ASSERT_TRUE(ParseFixedPointList(text, entries, &error)) << error;
        const auto point = [&](std::string_view group, std::string_view name) {
            for (const sFixedEntry& entry : entries) {
                if (entry.group == group && entry.name == name && !entry.points.empty()) {
                    return Fixed(entry.points.front());
                }
            }
            ADD_FAILURE() << "no fixed point " << name;
            return sFixedVector{};
        };
        sPlaces_.mooring = point("KEN_B01 mission flow", "where the boat lies moored");
        sPlaces_.jetty = point("KEN_B01 mission flow", "the jetty the boat leaves from");
        sPlaces_.meeting = point("KEN_B01 mission flow", "the meeting out on the water");
        sPlaces_.startVehicle = point("KEN_B01 mission flow", "the car the mission starts in");
        for (size_t i = 0; i < sPlaces_.patrolRoutes.size(); ++i) {
            for (size_t end = 0; end < 2; ++end) {
                sPlaces_.patrolRoutes[i][end] =
                    point("KEN_B01 coast-guard pursuit",
                          "patrol boat " + std::to_string(i) + "'s beat, point " + std::to_string(end));
            }
        }
        for (const sFixedEntry& entry : entries) {
            if (entry.group != "KEN_B01 boat run" || !entry.route || !entry.name.starts_with("the boat's way")) {
                continue;
            }
            for (const sFixedPoint& p : entry.points) sPlaces_.boatRun.push_back(Fixed(p));
        }
        ASSERT_GE(sPlaces_.boatRun.size(), 3u) << "the boat run's water route";
        sPlaces_.outOfCircle = sPlaces_.boatRun[1];
        // The sail: the boat run with, after the mooring, its first leg's
        // point a little past the jetty's circle.
        const sFixedVector& river = sPlaces_.boatRun[1];
        const double out = static_cast<double>(kenb01::kStallRadius) / kFixedOne + 15.0;
        const double along = Distance2d(sPlaces_.jetty, river);
        gSail = {sPlaces_.boatRun[0],
                 {sPlaces_.jetty.x + static_cast<int32_t>((river.x - sPlaces_.jetty.x) * (out / along)),
                  sPlaces_.jetty.y + static_cast<int32_t>((river.y - sPlaces_.jetty.y) * (out / along)), river.z}};
        gSail.insert(gSail.end(), sPlaces_.boatRun.begin() + 1, sPlaces_.boatRun.end());
        ASSERT_LE(gSail.size(), kMaxSailPoints);
        for (size_t i = 0; i < gSail.size(); ++i) {
            if (Distance2d(gSail[i], sPlaces_.meeting) < Distance2d(gSail[gMeetingPoint], sPlaces_.meeting)) {
                gMeetingPoint = i;
            }
        }
        const double meetingRadius = static_cast<double>(kenb01::kMeetingRadius) / kFixedOne;
        ASSERT_LT(Distance2d(gSail[gMeetingPoint], sPlaces_.meeting), meetingRadius)
            << "the boat run reaches the meeting";

        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        const sCityPlace* contact = plan.Places().Find(eCityPlaceRole::kContact, "931-2-start");
        ASSERT_NE(contact, nullptr);
        sPlaces_.contact = {Units(contact->x), Units(contact->y), Units(contact->z)};

        // A first pass, not judged, brings the world to where a player who
        // has reached KEN_B01 has it (the director's titler made once).
        MissionDirector().Titler();
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot by the contact and not wanted.
    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sPlaces_.contact, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(sPlaces_.contact);
        sRunner->RunFrames(kNeutralFrames);
    }

    // The pass: out past the jetty's circle (the first stall, its restart
    // game won), to the meeting, and home to the jetty once the coast guard
    // is shaken off. Each half either sailed along the boat run's water as
    // a player sails it (the coast guard left behind at speed) or hopped
    // through at once (the boats left behind, the helicopter outrun), which
    // the runs derived from the pass take: they stay short.
    static sKitMission Steps(bool sailOut = false, bool sailHome = false) {
        sSteps.clear();
        const auto add = [](sKitStep step) { sSteps.push_back(step); };
        add({.kind = eKitStep::kAwaitState, .state = "cKEN_B01::GetBoat", .limit = 600});
        // The drive to the basin leaves him on the quay along it from the
        // boat; he walks up to it and gets in with the enter control, over
        // the side seat and across to the wheel.
        add({.kind = eKitStep::kTeleport, .point = kQuay});
        add({.kind = eKitStep::kFrames, .value = 40});
        add({.kind = eKitStep::kWalkInto, .point = sPlaces_.mooring});
        add({.kind = eKitStep::kAwaitState, .state = "cKEN_B01::ReachRendezvous", .limit = 150});
        if (sailOut) {
            AddSail(0, 1);
        } else {
            add({.kind = eKitStep::kDriveTo, .point = sPlaces_.outOfCircle});
        }
        add({.kind = eKitStep::kAwaitApp, .value = kenb01::kRestartEngineApp, .limit = 200});
        add({.kind = eKitStep::kMiniGameResult, .value = 1});
        add({.kind = eKitStep::kAwaitObjective, .value = kenb01::kTextFirstRestart, .limit = 400});
        if (sailOut) {
            AddSail(1, gMeetingPoint);
        } else {
            // Beside the anchored boat, not onto it.
            add({.kind = eKitStep::kDriveTo, .pointOf = [] { return gSail[gMeetingPoint]; }});
        }
        add({.kind = eKitStep::kAwaitState, .state = "cKEN_B01::CoastGuardAttack", .limit = 600});
        if (sailHome) {
            AddSail(gMeetingPoint, gSail.size() - 1);
        } else {
            add({.kind = eKitStep::kDriveTo, .point = sPlaces_.jetty});
            // Away at speed from the helicopter, which has been left far
            // behind, until its next look (every 10 frames); then back at
            // the jetty.
            for (int32_t i = 0; i <= kenb01::cMissionHelicopter::kCheckFrames; ++i) {
                add({.kind = eKitStep::kVehicleSpeed, .value = 40});
                add({.kind = eKitStep::kFrames, .value = 1});
            }
            add({.kind = eKitStep::kAwaitState, .state = "cMissionHelicopter::EndHelicopterAttack", .limit = 1});
            add({.kind = eKitStep::kVehicleSpeed, .value = 0});
            // The two boats of the meeting, left more than 100.0 behind,
            // have given up; the four on the way home still patrol.
            add({.kind = eKitStep::kDriveTo, .point = sPlaces_.jetty});
        }
        add({.kind = eKitStep::kAwaitState, .state = "cKEN_B01::StartOutroPassCutscene", .limit = 120});
        add({.kind = eKitStep::kAwaitState, .state = "cKEN_B01::Passed", .limit = 200});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        // The sails and the scenes go on through callbacks.
        mission.stretchRuns = 4;
        return mission;
    }

    // Each leg of the sail from point from to point to: a turn at the helm
    // every few frames, for as long as its length takes at the sail's speed
    // with some to spare (the boat brought up to speed, a bump, a stall).
    static void AddSail(size_t from, size_t to) {
        for (size_t leg = from; leg < to; ++leg) {
            const double length = Distance2d(gSail[leg], gSail[leg + 1]);
            const double perStep = static_cast<double>(kSailSpeed) * kSailStepFrames / kFramesPerSecond;
            const auto steps = static_cast<int32_t>(std::ceil(kSailSlack * length / perStep)) + 5;
            for (int32_t i = 0; i < steps; ++i) {
                sSteps.push_back({.kind = eKitStep::kAct, .act = kSailActs[leg + 1]});
                sSteps.push_back({.kind = eKitStep::kFrames, .value = kSailStepFrames});
            }
        }
    }

    // The runs the pass gives whose name holds part.
    static std::vector<cMissionKit::sRun> Runs(std::string_view part) {
        return cMissionKit::DeriveMatching(Steps(), sTrace, {part});
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    // Launched, and on to the boat.
    static kenb01::cKEN_B01* Launch() {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            kenb01::cKEN_B01* process = gKEN_B01.Process();
            if (process != nullptr && process->boat.IsValid() && Entries(*process, "cKEN_B01::GetBoat") > 0) {
                return process;
            }
        }
        return nullptr;
    }
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    static void EndByHand() {
        if (gKEN_B01.Process() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && gKEN_B01.Process() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    static void Board(const Vehicle& vehicle) {
        ASSERT_TRUE(EnterAsAPlayerGetsIn(vehicle.GetEntity()));
        sRunner->RunFrames(2);
    }
    static void LeaveVehicle() {
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        GetScriptPlayer(0).WarpOutOfVehicleTo({at.x, at.y + 3 * kFixedOne, at.z}, 1, 0);
        sRunner->RunFrames(2);
    }
    static void MoveBoat(const sFixedVector& to) {
        GetScriptPlayer(0).GetVehicle().SetPosition(to);
        sRunner->RunFrames(kTriggerFrames);
    }
    // A tap (or a hold) on the skip button while the scene of the file
    // plays.
    static void TapScene(std::string_view file, bool hold = false) {
        for (const sSequence* scene : ActiveSequenceTable()) {
            if (scene != nullptr && scene->playing != 0 && scene->fileName == file) {
                PadInput().InjectButtons(0, hold ? 8 : 1);
            }
        }
    }
    // In the boat and through the meeting (the midtro played, or tapped
    // away) to the way home. The first stall counted as made: the way out has none then.
    static void ToTheWayHome(kenb01::cKEN_B01& mission, bool tap = false) {
        mission.engineStalls.stallCount = 1;
        Board(mission.boat);
        // Inside the meeting area, clear of the anchored boat.
        MoveBoat({sPlaces_.meeting.x, sPlaces_.meeting.y - 12 * kFixedOne, sPlaces_.meeting.z});
        for (int32_t i = 0; i < kSceneFrames && Entries(mission, "cKEN_B01::CoastGuardAttack") == 0; ++i) {
            if (tap && i % 4 == 0) TapScene(kenb01::cMidtro::kScene);
            sRunner->RunFrames(1);
        }
        ASSERT_GE(Entries(mission, "cKEN_B01::CoastGuardAttack"), 1u);
    }
    // Nobody attacks any more: the boats and the helicopter give up.
    static void StandDown(kenb01::cMissionEnemyManager& enemies) {
        for (kenb01::cMissionPatrolBoat& boat : enemies.boats) boat.CleanupBoat();
        enemies.helicopter.ReleaseHelicopter();
    }
    // The boat (the player out of it) back at its mooring.
    static void MoveBoatHome(kenb01::cKEN_B01& mission) {
        mission.boat.SetPosition(sPlaces_.mooring);
        sRunner->RunFrames(2);
    }
    static void Respray() { PlayerTable().Get(0)->PostPlayerEvent(kPlayerEventResprayed); }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sPlaces sPlaces_;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenB01Test::sRunner;
sPlaces KenB01Test::sPlaces_;
std::vector<sKitStep> KenB01Test::sSteps;
cMissionKit::sPassTrace KenB01Test::sTrace;

// The kit's pass: out past the jetty's circle (the first stall), to the
// meeting, home to the jetty with the boat: the pass outro, 60 frames, the
// report.
TEST_F(KenB01Test, ThePassTakesTheGoodsHomeToTheJetty) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cMissionRestartEngine::DisplayComeOnBoatDialogue"), at("cKEN_B01::StartMidtro2Cutscene"));
    EXPECT_LT(at("cKEN_B01::Midtro2CutsceneDone"), at("cMissionEnemyManager::GoToJetty"));
    EXPECT_LT(at("cKEN_B01::OutroPassCutsceneDone"), at("cKEN_B01::Passed"));
}

// The boat run sailed: out along the river, through the channel into the
// bay and under the toll bridge to the meeting (the first stall on the
// way), the way home hopped; then the way out hopped and the way home
// sailed, round the meeting's patrol boats, under the bridges and up the
// river to the jetty, the coast guard left behind. Each ends in the pass.
TEST_F(KenB01Test, TheBoatSailsOutToTheMeeting) {
    const sKitMission mission = Steps(true, false);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_NE(std::ranges::find(trace.states, "cKEN_B01::StartMidtro2Cutscene"), trace.states.end());
}

TEST_F(KenB01Test, TheBoatSailsHomeToTheJetty) {
    const sKitMission mission = Steps(false, true);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_NE(std::ranges::find(trace.states, "cMissionEnemyManager::GoToJetty"), trace.states.end());
}

// Each scene the pass played, tapped, held and with its file missing, ends
// in one report and gives the world back: the intro down its one end, the
// midtro and the pass outro down their skip paths.
TEST_F(KenB01Test, TheScenesTappedHeldOrMissingEndCleanly) {
    for (const char* scene :
         {"scene CSS_KEN_B01_ProperIntro.seq", "scene CSS_KEN_B01_Midtro.seq", "scene CSS_KEN_B01_Outro.seq"}) {
        const std::vector<cMissionKit::sRun> runs = Runs(scene);
        ASSERT_EQ(runs.size(), 3u) << scene;
        const std::vector<std::string> failures = RunEach(runs);
        EXPECT_TRUE(failures.empty()) << scene << ": " << JoinedFailures(failures);
    }
}

// The mission's waits fired at random end cleanly.
TEST_F(KenB01Test, RandomWaitsEndCleanly) {
    const std::vector<cMissionKit::sRun> runs = Runs("waits fired");
    ASSERT_FALSE(runs.empty());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The player's death and arrest inside the pass's longest stretches
// without a state entry: each heard, with one report.
TEST_F(KenB01Test, DeathAndArrestBetweenStatesFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const cMissionKit::sRun& run : cMissionKit::Derive(Steps(), sTrace)) {
        if (run.frame >= 0) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The player's death and arrest after each state of the way out.
TEST_F(KenB01Test, DeathAndArrestOnTheWayOutFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cIntro::", "cKEN_B01::StartIntro", "cKEN_B01::BeginMission", "cKEN_B01::GetBoat",
                              "cKEN_B01::PlayerEnteredVehicle", "cKEN_B01::ReachRendezvous",
                              "cMissionRestartEngine::"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 12u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// ... at the meeting.
TEST_F(KenB01Test, DeathAndArrestAtTheMeetingFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cKEN_B01::StartMidtro2Cutscene", "cMidtro::", "cKEN_B01::Midtro2CutsceneDone",
                              "cKEN_B01::CoastGuardAttack"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 8u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// ... on the way home, with the coast guard out.
// The coast guard's boats and helicopter each in a test of their own, so
// that a shard stays short.
TEST_F(KenB01Test, DeathAndArrestOnTheWayHomeAmongTheBoatsFail) {
    const std::vector<cMissionKit::sRun> runs =
        cMissionKit::DeriveMatching(Steps(), sTrace, {"cMissionEnemyManager::", "cMissionPatrolBoat::"});
    ASSERT_GE(runs.size(), 4u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenB01Test, DeathAndArrestOnTheWayHomeUnderTheHelicopterFail) {
    const std::vector<cMissionKit::sRun> runs = Runs("cMissionHelicopter::");
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// ... through the pass outro and the last wait.
TEST_F(KenB01Test, DeathAndArrestBeforeThePassFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cKEN_B01::StartOutroPassCutscene", "cKEN_B01::DoOutroPassCutscene", "cOutroPass::",
                              "cKEN_B01::OutroPassCutsceneDone", "cKEN_B01::Passed"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 8u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The deadline: an hour and three quarters, warned at 0:45 and 1:15 gone;
// 1359 with the deadline once at the start, 1347 only once the boat was
// boarded. Its end before the meeting: the side processes stopped, 30
// frames, the fail scene (it hands over at once), (0, 3, 1361).
TEST_F(KenB01Test, TheClockRunsOutBeforeTheMeeting) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->clock.duration, 7168);
    EXPECT_EQ(mission->clock.warningTimes, (std::array<int32_t, 2>{3072, 5120}));
    EXPECT_EQ(mission->clock.warningTexts, (std::array<int32_t, 2>{1358, 1355}));
    EXPECT_TRUE(mission->objectiveShown);
    // Into another vehicle: still on the way to the boat, no objective again.
    ModelRequest model;
    ASSERT_TRUE(model.Request(2));
    for (int32_t i = 0; i < 60 && !model.IsLoaded(); ++i) sRunner->RunFrames(1);
    Vehicle other = creation::CreateVehicle(model, 0, 1, 0);
    Board(other);
    EXPECT_EQ(Entries(*mission, "cKEN_B01::GetBoat"), 2u);
    EXPECT_FALSE(IsObjectiveShown(kenb01::kTextBackInBoat));
    LeaveVehicle();
    other.Delete(0);
    model.Release();
    // Boarded and left: 1347.
    Board(mission->boat);
    LeaveVehicle();
    EXPECT_TRUE(IsObjectiveShown(kenb01::kTextBackInBoat));

    int32_t time = (mission->clock.start + 8) % cScriptClock::kDay;
    SetTimeOfDay(time);
    sRunner->RunFrames(2 * cScriptClock::kCheckFrames);
    time = (mission->clock.start + 7168 + 8) % cScriptClock::kDay;
    SetTimeOfDay(time);
    for (int32_t i = 0; i < 3 * cScriptClock::kCheckFrames && Entries(*mission, "cKEN_B01::WaitBeforeOutOfTime") == 0; ++i) {
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(Entries(*mission, "cKEN_B01::WaitBeforeOutOfTime"), 1u);
    sRunner->RunFrames(kenb01::cKEN_B01::kFailWaitFrames - 2);
    EXPECT_EQ(Entries(*mission, "cKEN_B01::FailedStartOutro"), 0u) << "30 frames first";
    // The fail scene fades out, plays, and starts the fade back in as it
    // hands over to the report; the screen is clear soon after.
    bool sceneStarted = false;
    std::optional<sKitReport> report;
    for (int32_t i = 0; i < 200 && !report; ++i) {
        if (gKEN_B01.Process() == mission && Entries(mission->outroFail, "cOutroFail::Begin") > 0) sceneStarted = true;
        report = AwaitReport(1);
    }
    EXPECT_TRUE(sceneStarted);
    EXPECT_EQ(report, (sKitReport{false, 3, 1361}));
    sRunner->RunFrames(20);
    EXPECT_GE(GetFadeLevel(GetPlayer(0)), 16) << "the screen clear again";
    EndByHand();
}

// A death or an arrest while the out-of-time scene plays is a loss: one
// report, the loss's (0, 0, 0), and the mission slot free again.
TEST_F(KenB01Test, ALossWhileTheOutOfTimeScenePlaysReportsOnce) {
    for (const bool arrest : {false, true}) {
        SCOPED_TRACE(arrest ? "arrest" : "death");
        kenb01::cKEN_B01* mission = Launch();
        ASSERT_NE(mission, nullptr);
        const size_t reports = ReportCount();
        int32_t time = (mission->clock.start + 8) % cScriptClock::kDay;
        SetTimeOfDay(time);
        sRunner->RunFrames(2 * cScriptClock::kCheckFrames);
        time = (mission->clock.start + 7168 + 8) % cScriptClock::kDay;
        SetTimeOfDay(time);
        const auto scenePlays = [mission] {
            for (const sSequence* s : ActiveSequenceTable()) {
                if (s != nullptr && s->owner == &mission->outroFail && s->playing != 0) return true;
            }
            return false;
        };
        bool playing = false;
        for (int32_t i = 0; i < kSettleFrames && !playing && gKEN_B01.Process() == mission; ++i) {
            sRunner->RunFrames(1);
            playing = scenePlays();
        }
        ASSERT_TRUE(playing);
        sRunner->RunFrames(10);
        ASSERT_EQ(ReportCount(), reports) << "the scene still plays";
        cPlayer* player = PlayerTable().Get(0);
        if (arrest) {
            player->Bust();
        } else {
            player->SetHealth(0);
            player->Kill();
        }
        EXPECT_EQ(AwaitReport(kSettleFrames), (sKitReport{false, 0, 0}));
        for (int32_t i = 0; i < kSettleFrames && gKEN_B01.Process() != nullptr; ++i) sRunner->RunFrames(1);
        EXPECT_EQ(gKEN_B01.Process(), nullptr) << "the mission slot is free again";
        EXPECT_EQ(ReportCount(), reports + 1);
        EndByHand();
    }
}

// A vehicle already within 5.0 of the start vehicle's point: none is made.
TEST_F(KenB01Test, AVehicleAtTheStartPointSuppressesTheStartVehicle) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->startVehicle.IsValid());
    EndByHand();
    ModelRequest model;
    ASSERT_TRUE(model.Request(2));
    for (int32_t i = 0; i < 60 && !model.IsLoaded(); ++i) sRunner->RunFrames(1);
    Vehicle parked = creation::CreateVehicle(model, 0, 1, 0);
    ASSERT_TRUE(parked.IsValid());
    parked.SetPosition({sPlaces_.startVehicle.x + 4 * kFixedOne, sPlaces_.startVehicle.y, sPlaces_.startVehicle.z});
    mission = Launch();
    ASSERT_NE(mission, nullptr);
    EXPECT_FALSE(mission->startVehicle.IsValid());
    EndByHand();
    if (parked.IsValid()) parked.Delete(0);
    model.Release();
}

// A respray before the meeting fails as out of time (with the fail scene);
// with the goods aboard, like the boat's death, as the boat lost (no scene).
TEST_F(KenB01Test, AResprayOrTheBoatLostFailWithTheirTexts) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    Respray();
    sRunner->RunFrames(2);
    EXPECT_EQ(Entries(*mission, "cKEN_B01::WaitBeforeOutOfTime"), 1u);
    EXPECT_EQ(AwaitReport(120), (sKitReport{false, 3, 1361}));
    EndByHand();

    mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    const size_t before = ReportCount();
    Respray();
    sRunner->RunFrames(2);
    EXPECT_EQ(Entries(*mission, "cKEN_B01::WaitBeforeBoatDead"), 1u);
    sRunner->RunFrames(kenb01::cKEN_B01::kFailWaitFrames - 4);
    EXPECT_EQ(ReportCount(), before) << "30 frames first";
    EXPECT_EQ(AwaitReport(10), (sKitReport{false, 3, 1360})) << "at once after the wait, no scene";
    EndByHand();

    mission = Launch();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->boat.Explode());
    EXPECT_EQ(AwaitReport(90), (sKitReport{false, 3, 1360}));
    EndByHand();
}

// Once a fail reason is set a boat death or respray adds nothing; the
// report is the one of the first fail.
TEST_F(KenB01Test, ALaterBoatDeathOrResprayAddsNothing) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    Respray();
    for (int32_t i = 0; i < 60 && mission->failReason == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(mission->failReason, kenb01::cKEN_B01::kOutOfTime);
    const size_t before = ReportCount();
    Respray();
    mission->boat.Explode();
    // A boat fail started over now would leave the fail scene's fade
    // unheard and the mission without a report.
    EXPECT_EQ(AwaitReport(120), (sKitReport{false, 3, 1361}));
    EXPECT_EQ(ReportCount(), before + 1);
    EndByHand();
}

// Passed, BoatDead and OutOfTime reached with the player's death unheard
// send nothing themselves: the mission frame's death path reports (0, 0, 0),
// once.
TEST_F(KenB01Test, TheEndsWithTheDeathUnheardReportThroughTheDeathPath) {
    using tEnd = void (kenb01::cKEN_B01::*)();
    const std::array<std::pair<const char*, tEnd>, 3> ends{{{"Passed", &kenb01::cKEN_B01::SetStateToPassed},
                                                           {"BoatDead", &kenb01::cKEN_B01::SetStateToBoatDead},
                                                           {"OutOfTime", &kenb01::cKEN_B01::SetStateToOutOfTime}}};
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        kenb01::cKEN_B01* mission = Launch();
        ASSERT_NE(mission, nullptr);
        mission->ClearCallbacks();
        const size_t before = ReportCount();
        cPlayer* player = PlayerTable().Get(0);
        player->SetHealth(0);
        player->Kill();
        for (int32_t i = 0; i < 10 && !GetScriptPlayer(0).IsWastedOrBusted(); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(GetScriptPlayer(0).IsWastedOrBusted());
        (mission->*end)();
        sRunner->RunFrames(2);
        ASSERT_EQ(ReportCount(), before + 1);
        EXPECT_EQ(ScriptProbe().MissionEnds().back().kind, 0u);
        EXPECT_FALSE(ScriptProbe().MissionEnds().back().passed);
        sRunner->RunFrames(30);
        EXPECT_EQ(ReportCount(), before + 1);
        EndByHand();
    }
}

// The first stall comes only once the boat has left the jetty's 200.0
// circle: 1327 and 60 frames stopped without controls, then the restart
// game. Leaving the boat on the way out stops the stalls and gives the
// controls back; boarding again starts the wait from scratch.
TEST_F(KenB01Test, TheFirstStallAndLeavingTheBoatOnTheWayOut) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    Board(mission->boat);
    sRunner->RunFrames(kTriggerFrames);
    EXPECT_EQ(Entries(mission->engineStalls, "cMissionRestartEngine::DisplayComeOnBoatDialogue"), 0u);
    // The deadline's objective out of the way: 1327 shows at once.
    ClearAllObjectives();
    ClearObjective();
    MoveBoat(sPlaces_.outOfCircle);
    EXPECT_EQ(Entries(mission->engineStalls, "cMissionRestartEngine::DisplayComeOnBoatDialogue"), 1u);
    EXPECT_FALSE(GetScriptPlayer(0).HasControl());
    EXPECT_TRUE(IsObjectiveShown(kenb01::kTextComeOnBoat));
    LeaveVehicle();
    EXPECT_TRUE(GetScriptPlayer(0).HasControl());
    EXPECT_EQ(Entries(*mission, "cKEN_B01::GetBoat"), 2u);
    sRunner->RunFrames(kenb01::cMissionRestartEngine::kFirstStallFrames);
    EXPECT_EQ(Entries(mission->engineStalls, "cMissionRestartEngine::DoRestartEngine"), 0u);
    EXPECT_FALSE(IsPdaAppOpen(kenb01::kRestartEngineApp));
    EXPECT_EQ(mission->engineStalls.stallCount, 0);
    // Back in inside the circle, out again: the stall comes, the game after
    // its 60 frames.
    MoveBoatHome(*mission);
    Board(mission->boat);
    EXPECT_EQ(Entries(mission->engineStalls, "cMissionRestartEngine::WaitForTimer"), 2u);
    MoveBoat(sPlaces_.outOfCircle);
    EXPECT_EQ(Entries(mission->engineStalls, "cMissionRestartEngine::DisplayComeOnBoatDialogue"), 2u);
    sRunner->RunFrames(kenb01::cMissionRestartEngine::kFirstStallFrames - kTriggerFrames - 2);
    EXPECT_EQ(Entries(mission->engineStalls, "cMissionRestartEngine::DoRestartEngine"), 0u) << "60 frames stopped first";
    for (int32_t i = 0; i < 60 && !IsPdaAppOpen(kenb01::kRestartEngineApp); ++i) sRunner->RunFrames(1);
    EXPECT_TRUE(IsPdaAppOpen(kenb01::kRestartEngineApp));
    EndByHand();
}

// Leaving the loaded boat below 31 health waits for it to explode.
TEST_F(KenB01Test, LeavingTheLoadedBoatNearlyDestroyedWaitsForItToExplode) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    ASSERT_TRUE(mission->boat.SetHealth(30));
    LeaveVehicle();
    EXPECT_EQ(Entries(*mission, "cKEN_B01::WaitForBoatToExplode"), 1u);
    EXPECT_EQ(Entries(*mission, "cKEN_B01::GetInGoodsBoat"), 0u);
    EndByHand();
}

// The boat left at the jetty and boarded there again passes: the manager
// asks the mission again while it waits for the player, not once for good.
TEST_F(KenB01Test, ReboardingAtTheJettyAfterLeavingTheBoatThereStillPasses) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    StandDown(mission->enemies);
    LeaveVehicle();
    ASSERT_EQ(Entries(*mission, "cKEN_B01::GetInGoodsBoat"), 1u);
    mission->enemies.SetState(MVK_SCRIPT_FN(kenb01::cMissionEnemyManager::GoToJetty));
    mission->boat.SetPosition(sPlaces_.jetty);
    GetScriptPlayer(0).SetPosition(sPlaces_.jetty);
    sRunner->RunFrames(3 * kenb01::cMissionEnemyManager::kCheckFrames);
    EXPECT_EQ(Entries(*mission, "cKEN_B01::StartOutroPassCutscene"), 0u);
    Board(mission->boat);
    sRunner->RunFrames(2 * kenb01::cMissionEnemyManager::kCheckFrames);
    EXPECT_EQ(Entries(*mission, "cKEN_B01::StartOutroPassCutscene"), 1u);
    EXPECT_EQ(AwaitReport(200), (sKitReport{true, 0, 0}));
    EndByHand();
}

// The first six sightings show their messages, no later one; 1354 shows on
// the first sighting after each return to the jetty.
TEST_F(KenB01Test, TheSpottedMessagesStopAfterTheSixth) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    kenb01::cMissionEnemyManager& enemies = mission->enemies;
    const int32_t seen = enemies.spottedCount;
    for (int32_t i = seen; i < 8; ++i) {
        ClearAllObjectives();
        ClearObjective();
        sRunner->RunFrames(1);
        ASSERT_TRUE(enemies.spotted);
        enemies.PlayerSpotted();
        sRunner->RunFrames(1);
        EXPECT_EQ(enemies.spottedCount, i + 1);
        if (i < 6) {
            EXPECT_TRUE(IsObjectiveShown(kenb01::kTextSpotted[static_cast<size_t>(i)])) << i;
        } else {
            EXPECT_EQ(GetCurrentObjectiveText(), nullptr) << i;
        }
    }
    StandDown(enemies);
    enemies.SetState(MVK_SCRIPT_FN(kenb01::cMissionEnemyManager::CheckIfPlayerSpotted));
    EXPECT_FALSE(enemies.spotted);
    // Someone attacks again.
    enemies.helicopter.active = true;
    ClearAllObjectives();
    ClearObjective();
    sRunner->RunFrames(1);
    enemies.PlayerSpotted();
    sRunner->RunFrames(1);
    EXPECT_TRUE(enemies.spotted);
    EXPECT_TRUE(IsObjectiveShown(kenb01::kTextUnderAttack));
    enemies.helicopter.active = false;
    EndByHand();
}

// Start makes no second helicopter when the midtro launched one.
TEST_F(KenB01Test, StartMakesNoSecondHelicopter) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    EXPECT_EQ(Entries(mission->enemies.helicopter, "cMissionHelicopter::CreateEnemyHelicopter"), 1u);
    EXPECT_TRUE(mission->enemies.helicopter.active);
    EndByHand();
}

// The midtro played through: the crate slides 0.25 a frame from the scene
// boat until y 1025.99 and stays on the player's boat; the
// handlers and the scene boat are gone.
TEST_F(KenB01Test, TheMidtroSwingsTheCrateOntoThePlayersBoat) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    kenb01::cMidtro& midtro = mission->midtro;
    EXPECT_EQ(Entries(midtro, "cMidtro::End"), 1u);
    EXPECT_EQ(Entries(midtro, "cMidtro::SkippedEnd"), 0u);
    // Steps of 0.25 over the scene boat's 3.93 or so to the player's boat
    // (the water moves both a little), then the landing.
    EXPECT_GE(Entries(midtro.crate, "cMissionCrate::MoveCrate"), 14u);
    EXPECT_LE(Entries(midtro.crate, "cMissionCrate::MoveCrate"), 18u);
    EXPECT_TRUE(midtro.crate.animationPlayed[0]);
    EXPECT_TRUE(midtro.crate.animationPlayed[1]);
    ASSERT_TRUE(midtro.crate.crate.IsValid());
    EXPECT_TRUE(midtro.crate.crate.IsAttached());
    const sFixedVector local = mission->boat.WorldToLocal(midtro.crate.crate.GetPosition());
    EXPECT_NE(local.y, kenb01::kCrateAfterSkip.y) << "landed where it slid to, not at the skip place";
    for (const Ped& handler : midtro.crate.handlers) EXPECT_FALSE(handler.IsValid());
    EXPECT_TRUE(midtro.departed);
    EXPECT_FALSE(midtro.sceneMafiaBoat.IsValid());
    EXPECT_FALSE(mission->mafiaBoat.IsValid());
    EXPECT_TRUE(GetScriptPlayer(0).GetVehicle().Equals(mission->boat));
    EndByHand();
}

// A tapped midtro ends down its skip path: the crate on the player's boat at
// the skip place, the scene boat gone, the helicopter left to the enemies'
// start when the scene ended before its event.
TEST_F(KenB01Test, ATappedMidtroPutsTheCrateOnThePlayersBoat) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission, true);
    kenb01::cMidtro& midtro = mission->midtro;
    // The skip path's steps are the fade's callbacks, not states.
    EXPECT_EQ(Entries(midtro, "cMidtro::End"), 0u);
    ASSERT_TRUE(midtro.crate.crate.IsValid());
    EXPECT_TRUE(midtro.crate.crate.IsAttached());
    const sFixedVector local = mission->boat.WorldToLocal(midtro.crate.crate.GetPosition());
    EXPECT_NEAR(local.x, kenb01::kCrateAfterSkip.x, kFixedOne / 8);
    EXPECT_NEAR(local.y, kenb01::kCrateAfterSkip.y, kFixedOne / 8);
    for (const Ped& handler : midtro.crate.handlers) EXPECT_FALSE(handler.IsValid());
    EXPECT_FALSE(midtro.sceneMafiaBoat.IsValid());
    EXPECT_EQ(Entries(mission->enemies.helicopter, "cMissionHelicopter::CreateEnemyHelicopter"), 1u);
    EXPECT_TRUE(GetScriptPlayer(0).GetVehicle().Equals(mission->boat));
    EndByHand();
}

// A held pass outro ends down its skip path: the player by the parked car
// facing 90, the mafia men gone, the car left in the world; the pass
// follows.
TEST_F(KenB01Test, AHeldPassOutroPutsThePlayerByTheCar) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    MoveBoat(sPlaces_.jetty);
    StandDown(mission->enemies);
    kenb01::cOutroPass& outro = mission->outroPass;
    Vehicle car;
    for (int32_t i = 0; i < kSceneFrames && Entries(*mission, "cKEN_B01::OutroPassCutsceneDone") == 0; ++i) {
        if (outro.car.IsValid()) car.Assign(outro.car);
        if (i % 4 == 0) TapScene(kenb01::cOutroPass::kScene, true);
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(Entries(*mission, "cKEN_B01::OutroPassCutsceneDone"), 1u);
    EXPECT_EQ(Entries(outro, "cOutroPass::End"), 0u);
    const ScriptPlayer& player = GetScriptPlayer(0);
    EXPECT_FALSE(player.GetVehicle().IsValid());
    const sFixedVector at = player.GetPosition();
    EXPECT_NEAR(at.x, kenb01::kOutroSkipPlace.x, kFixedOne);
    EXPECT_NEAR(at.y, kenb01::kOutroSkipPlace.y, kFixedOne);
    EXPECT_EQ(player.GetHeading(), kenb01::kOutroSkipHeading);
    for (const Ped& man : outro.mafiaMen) EXPECT_FALSE(man.IsValid());
    EXPECT_TRUE(car.IsValid()) << "the parked car stays";
    EXPECT_FALSE(outro.car.IsValid()) << "and is let go";
    EXPECT_EQ(AwaitReport(200), (sKitReport{true, 0, 0}));
    EndByHand();
}

// The scenes on the way out: the chase starts in the area entered first
// (the second variant here) and keeps the others disarmed until the player
// leaves it; the sinking boat, once seen, blows up 30 frames later and its
// swimmers die; the meeting stops every scene.
TEST_F(KenB01Test, TheScenesOnTheWayOutPlayOnceEach) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    kenb01::cMissionIncidentalEvent& scenes = mission->incidentalEvents;
    EXPECT_TRUE(scenes.active);
    Board(mission->boat);
    MoveBoat(kenb01::kChaseArea2);
    EXPECT_EQ(Entries(scenes, "cMissionIncidentalEvent::SetupCopChase"), 1u);
    EXPECT_FALSE(scenes.chaseVariant);
    EXPECT_TRUE(scenes.chasedCar.IsValid());
    for (const Vehicle& car : scenes.policeCars) EXPECT_TRUE(car.IsValid());
    // The first variant's area, next door, is disarmed while the chase runs.
    MoveBoat(kenb01::kChaseArea1);
    EXPECT_EQ(Entries(scenes, "cMissionIncidentalEvent::SetupCopChase"), 1u);
    EXPECT_TRUE(scenes.done[kenb01::cMissionIncidentalEvent::kChase]) << "left its own area";

    // On the river inside the sinking boat's area, clear of it.
    MoveBoat(sPlaces_.outOfCircle);
    ASSERT_EQ(Entries(scenes, "cMissionIncidentalEvent::SetupSinkingBoat"), 1u);
    Vehicle boat;
    boat.Assign(scenes.sinkingBoat);
    std::array<Ped, 3> swimmers;
    for (size_t i = 0; i < swimmers.size(); ++i) swimmers[i].Assign(scenes.swimmers[i]);
    sRunner->RunFrames(kenb01::cMissionIncidentalEvent::kSinkingFrames + 2);
    ASSERT_EQ(Entries(scenes, "cMissionIncidentalEvent::SinkingBoatOnScreen"), 0u) << "a callback, not a state";
    EXPECT_TRUE(boat.IsValid() && !boat.IsAlive()) << "blown up once seen";
    for (const Ped& swimmer : swimmers) {
        if (swimmer.IsValid() && swimmer.IsAlive()) {
            EXPECT_LE(swimmer.GetHealth(), 0);
        }
    }
    EXPECT_FALSE(scenes.done[kenb01::cMissionIncidentalEvent::kSinkingBoat]) << "until the player leaves";

    // The meeting stops the rest and lets go of what played.
    MoveBoat({sPlaces_.meeting.x, sPlaces_.meeting.y - 12 * kFixedOne, sPlaces_.meeting.z});
    EXPECT_FALSE(scenes.active);
    for (const bool played : scenes.done) EXPECT_TRUE(played);
    EXPECT_FALSE(scenes.sinkingBoat.IsValid());
    EndByHand();
}

// A shot while the party runs scatters the guests and ends the scene at
// once: the fire out, the guests let go to wander, the scene played.
TEST_F(KenB01Test, AShotScattersTheParty) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    kenb01::cMissionIncidentalEvent& scenes = mission->incidentalEvents;
    Board(mission->boat);
    MoveBoat(kenb01::kPartyArea);
    ASSERT_EQ(Entries(scenes, "cMissionIncidentalEvent::SetupParty"), 1u);
    std::array<Ped, 3> guests;
    for (size_t i = 0; i < guests.size(); ++i) guests[i].Assign(scenes.guests[i]);
    EXPECT_TRUE(scenes.partyFire.IsValid());
    PlayerTable().Get(0)->PostPedEvent(kPedEventFired);
    sRunner->RunFrames(2);
    EXPECT_TRUE(scenes.done[kenb01::cMissionIncidentalEvent::kParty]);
    EXPECT_FALSE(scenes.partyFire.IsValid());
    for (size_t i = 0; i < guests.size(); ++i) {
        EXPECT_FALSE(scenes.guests[i].IsValid()) << i;
        EXPECT_TRUE(guests[i].IsValid() && guests[i].IsAlive()) << "left in the world, " << i;
    }
    // Back to the other scenes at once, still inside the party's area.
    EXPECT_GE(Entries(scenes, "cMissionIncidentalEvent::DoIncidentalEvents"), 2u);
    EndByHand();
}

// The intro on a black screen fades in over 15 frames with the player
// facing -90 before it plays; on a clear screen it plays at once, the
// player facing 90.
TEST_F(KenB01Test, TheIntroFadesInOnlyOnABlackScreen) {
    for (const bool black : {true, false}) {
        if (black) {
            FadeOutNow(GetPlayer(0), 1, false, true);
            sRunner->RunFrames(3);
        }
        sRunner->RequestMission(kMissionId);
        kenb01::cKEN_B01* mission = nullptr;
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            mission = gKEN_B01.Process();
            if (mission != nullptr && Entries(mission->intro, "cIntro::Begin") > 0) break;
        }
        ASSERT_NE(mission, nullptr) << black;
        ASSERT_EQ(Entries(mission->intro, "cIntro::Begin"), 1u) << black;
        EXPECT_EQ(GetScriptPlayer(0).GetHeading(), black ? 270 : 90) << black;
        const auto playing = [] {
            for (const sSequence* scene : ActiveSequenceTable()) {
                if (scene != nullptr && scene->playing != 0 && scene->fileName == kenb01::cIntro::kScene) return true;
            }
            return false;
        };
        EXPECT_EQ(playing(), !black) << black;
        sRunner->RunFrames(16);
        EXPECT_TRUE(playing()) << black;
        EndByHand();
    }
}

// The damage bar: 0 at health 130, 128 at 30, linear between.
TEST(KenB01DamageTest, TheBarFillsFrom130To30) {
    struct sCase {
        int32_t health;
        int32_t damage;
    };
    for (const sCase& c : {sCase{130, 0}, sCase{30, 128}, sCase{80, 64}, sCase{131, -1}, sCase{29, 129},
                           sCase{100, 39}}) {
        SCOPED_TRACE(c.health);
        EXPECT_EQ(kenb01::BoatDamage(c.health), c.damage);
    }
}

// The way home's stalls: 450 x n frames after the n-th restart, looked at
// again while the boat is within the jetty's circle; texts after the
// second to seventh restart, none from the eighth on.
TEST_F(KenB01Test, TheStallsOfTheWayHome) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    kenb01::cMissionRestartEngine& stalls = mission->engineStalls;
    const auto due = [&]() -> int32_t {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(stalls)) {
            if (wait.callback != nullptr && std::string_view(wait.callback) == "cMissionRestartEngine::CheckPlayerNearJetty") {
                return wait.dueFrame;
            }
        }
        return -1;
    };
    for (const int32_t made : {1, 3, 7}) {
        SCOPED_TRACE(made);
        stalls.stallCount = made;
        stalls.SetState(MVK_SCRIPT_FN(kenb01::cMissionRestartEngine::WaitForTimer));
        EXPECT_EQ(due(), static_cast<int32_t>(ScriptFrameCounter()) + 450 * made);
    }
    // Within the circle the wait starts over, no stall.
    MoveBoat(sPlaces_.jetty);
    stalls.CheckPlayerNearJetty();
    EXPECT_EQ(Entries(stalls, "cMissionRestartEngine::DoRestartEngine"), 0u);
    EXPECT_GE(due(), 0);
    // The texts by the restarts made before.
    struct sCase {
        int32_t made;
        uint16_t text;
    };
    for (const sCase& c : {sCase{1, 1329}, sCase{2, 1330}, sCase{3, 1332}, sCase{4, 1335}, sCase{5, 1331}, sCase{6, 1333},
                           sCase{7, 0}, sCase{9, 0}}) {
        SCOPED_TRACE(c.made);
        ClearAllObjectives();
        ClearObjective();
        sRunner->RunFrames(1);
        stalls.stallCount = c.made;
        stalls.DoneRestartEngine();
        sRunner->RunFrames(1);
        EXPECT_EQ(stalls.stallCount, c.made + 1);
        EXPECT_TRUE(GetScriptPlayer(0).HasControl());
        if (c.text != 0) {
            EXPECT_TRUE(IsObjectiveShown(c.text));
        } else {
            EXPECT_EQ(GetCurrentObjectiveText(), nullptr);
        }
        EXPECT_GE(due(), 0) << "the next stall is waited for";
    }
    EndByHand();
}

// The damage bar follows the boat's damage until it is full, then stops.
TEST_F(KenB01Test, TheDamageBarStopsWhenFull) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    kenb01::cMissionHealthMeter& meter = mission->damageMeter;
    ASSERT_TRUE(meter.bar.IsValid());
    EXPECT_FALSE(ScriptProbe().ListWaits(meter).empty()) << "the boat's damage is watched";
    ASSERT_TRUE(mission->boat.SetHealth(30));
    meter.SetStateToUpdateBoatHealthMeter();
    EXPECT_TRUE(ScriptProbe().ListWaits(meter).empty()) << "full: no further updates";
    EndByHand();
}

// The jetty reached while the coast guard still attacks: nothing until
// nobody does; then the boat and the player inside pass at once: the pass
// outro, 60 frames, the report.
TEST_F(KenB01Test, TheJettyWhileAttackedWaitsForTheAttackToEnd) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    ASSERT_TRUE(mission->enemies.IsAnyoneAttacking());
    MoveBoat(sPlaces_.jetty);
    EXPECT_EQ(Entries(*mission, "cKEN_B01::StartOutroPassCutscene"), 0u);
    // The boats of the meeting, left far behind, gave up and keep no blip.
    for (int32_t i = 0; i < 2; ++i) {
        const kenb01::cMissionPatrolBoat& boat = mission->enemies.boats[static_cast<size_t>(i)];
        EXPECT_FALSE(boat.attacking) << i;
        EXPECT_FALSE(boat.blip.IsValid()) << i;
    }
    StandDown(mission->enemies);
    sRunner->RunFrames(kenb01::cMissionEnemyManager::kCheckFrames + 2);
    EXPECT_EQ(Entries(*mission, "cKEN_B01::StartOutroPassCutscene"), 1u);
    // The pass outro, then 60 frames to the report.
    for (int32_t i = 0; i < kSceneFrames && Entries(*mission, "cKEN_B01::OutroPassCutsceneDone") == 0; ++i) {
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(Entries(*mission, "cKEN_B01::OutroPassCutsceneDone"), 1u);
    const size_t before = ReportCount();
    sRunner->RunFrames(kenb01::cKEN_B01::kPassWaitFrames - 2);
    EXPECT_EQ(ReportCount(), before) << "60 frames first";
    EXPECT_EQ(AwaitReport(10), (sKitReport{true, 0, 0}));
    EndByHand();
}

// The helicopter gives up only on a boat more than 100.0 away and faster
// than 20.0: a boat far away but slow is still hunted; a burning patrol
// boat stops and its gunners die, a destroyed one gives up; a patrolling
// boat in view attacks at once, one out of view once it comes into view.
TEST_F(KenB01Test, TheCoastGuardGivesUpOnlyAsItShould) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    kenb01::cMissionEnemyManager& enemies = mission->enemies;
    // Boat 0 attacks by the meeting, its gunners aboard.
    kenb01::cMissionPatrolBoat& near = enemies.boats[0];
    ASSERT_TRUE(near.attacking);
    ASSERT_TRUE(near.gunner1.IsValid());
    near.SetState(MVK_SCRIPT_FN(kenb01::cMissionPatrolBoat::BoatOnFire));
    sRunner->RunFrames(2);
    EXPECT_FALSE(near.gunner1.IsAlive());
    EXPECT_FALSE(near.gunner2.IsAlive());
    // Boat 1, destroyed, gives up its attack and its blip.
    kenb01::cMissionPatrolBoat& sunk = enemies.boats[1];
    ASSERT_TRUE(sunk.attacking);
    ASSERT_TRUE(sunk.boat.Explode());
    sRunner->RunFrames(2);
    EXPECT_FALSE(sunk.attacking);
    EXPECT_FALSE(sunk.blip.IsValid());
    // Far and still: ten frames on the helicopter still hunts.
    MoveBoat(sPlaces_.jetty);
    mission->boat.BringToStop(true);
    sRunner->RunFrames(kenb01::cMissionHelicopter::kCheckFrames + 2);
    EXPECT_TRUE(enemies.helicopter.active);
    EXPECT_EQ(Entries(enemies.helicopter, "cMissionHelicopter::EndHelicopterAttack"), 0u);
    // A patrolling boat brought into view turns to attack at once.
    kenb01::cMissionPatrolBoat& guard = enemies.boats[5];
    ASSERT_FALSE(guard.attacking);
    guard.boat.SetPosition({sPlaces_.jetty.x + 15 * kFixedOne, sPlaces_.jetty.y, sPlaces_.jetty.z});
    sRunner->RunFrames(2);
    ASSERT_TRUE(IsPointVisible(guard.boat.GetPosition(), kenb01::cMissionPatrolBoat::kVisibleRadius, 0));
    guard.SetState(MVK_SCRIPT_FN(kenb01::cMissionPatrolBoat::Patrol));
    EXPECT_TRUE(guard.attacking);
    EXPECT_EQ(Entries(guard, "cMissionPatrolBoat::Attack"), 1u);
    // One patrolling out of view attacks the moment it comes into view.
    kenb01::cMissionPatrolBoat& far = enemies.boats[4];
    ASSERT_FALSE(far.attacking);
    far.SetState(MVK_SCRIPT_FN(kenb01::cMissionPatrolBoat::Patrol));
    EXPECT_FALSE(far.attacking) << "out of view";
    far.boat.SetPosition({sPlaces_.jetty.x + 15 * kFixedOne, sPlaces_.jetty.y + 8 * kFixedOne, sPlaces_.jetty.z});
    for (int32_t i = 0; i < 10 && !far.attacking; ++i) sRunner->RunFrames(1);
    EXPECT_TRUE(far.attacking);
    EXPECT_EQ(Entries(far, "cMissionPatrolBoat::Attack"), 1u);
    EndByHand();
}

// A restart game the player is in no state for (on foot, where app 82
// needs him in a vehicle) ends as done: the controls come back and the
// stalls go on.
TEST_F(KenB01Test, ARefusedRestartGameGivesTheControlsBack) {
    kenb01::cMissionRestartEngine stalls;
    stalls.stallCount = 2;
    stalls.SetState(MVK_SCRIPT_FN(kenb01::cMissionRestartEngine::DoRestartEngine));
    sRunner->RunFrames(5);
    EXPECT_FALSE(IsPdaAppOpen(kenb01::kRestartEngineApp));
    EXPECT_TRUE(GetScriptPlayer(0).HasControl());
    EXPECT_EQ(stalls.stallCount, 3);
    EXPECT_EQ(Entries(stalls, "cMissionRestartEngine::WaitForTimer"), 1u);
    stalls.ClearCallbacks();
    ClearAllObjectives();
    ClearObjective();
}

// Forced out of the boat as the restart game comes up, on the way out and
// on the way home: the game goes (ended again until it has), the controls
// come back, the stalls stop, and the mission asks for the boat.
TEST_F(KenB01Test, ForcedOutOfTheBoatDuringTheRestartGame) {
    for (const bool home : {false, true}) {
        SCOPED_TRACE(home ? "the way home" : "the way out");
        kenb01::cKEN_B01* mission = Launch();
        ASSERT_NE(mission, nullptr);
        if (home) {
            ToTheWayHome(*mission);
            mission->engineStalls.SetState(MVK_SCRIPT_FN(kenb01::cMissionRestartEngine::DoRestartEngine));
        } else {
            Board(mission->boat);
            MoveBoat(sPlaces_.outOfCircle);
        }
        for (int32_t i = 0; i < 120 && !IsPdaAppOpen(kenb01::kRestartEngineApp); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(IsPdaAppOpen(kenb01::kRestartEngineApp));
        LeaveVehicle();
        sRunner->RunFrames(kTriggerFrames);
        EXPECT_FALSE(IsPdaAppOpen(kenb01::kRestartEngineApp));
        EXPECT_TRUE(GetScriptPlayer(0).HasControl());
        EXPECT_TRUE(ScriptProbe().ListWaits(mission->engineStalls).empty()) << "the stalls stopped";
        EXPECT_EQ(Entries(*mission, home ? "cKEN_B01::GetInGoodsBoat" : "cKEN_B01::GetBoat"), home ? 1u : 2u);
        EndByHand();
    }
}

// A restart game quit or failed restarts the engine as a won one does: the
// game goes, the controls come back, the stall counts and the next is
// waited for.
TEST_F(KenB01Test, AQuitOrFailedRestartGameRestartsTheEngineToo) {
    kenb01::cKEN_B01* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ToTheWayHome(*mission);
    kenb01::cMissionRestartEngine& stalls = mission->engineStalls;
    for (const int32_t result : {0, 2, 1}) {
        SCOPED_TRACE(result);
        const int32_t made = stalls.stallCount;
        const uint32_t waits = Entries(stalls, "cMissionRestartEngine::WaitForTimer");
        stalls.SetState(MVK_SCRIPT_FN(kenb01::cMissionRestartEngine::DoRestartEngine));
        for (int32_t i = 0; i < 120 && !IsPdaAppOpen(kenb01::kRestartEngineApp); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(IsPdaAppOpen(kenb01::kRestartEngineApp));
        EXPECT_FALSE(GetScriptPlayer(0).HasControl());
        auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
        ASSERT_NE(app, nullptr);
        app->Finish(result);
        for (int32_t i = 0; i < 60 && stalls.stallCount == made; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kTriggerFrames);
        EXPECT_EQ(stalls.stallCount, made + 1);
        EXPECT_FALSE(IsPdaAppOpen(kenb01::kRestartEngineApp));
        EXPECT_TRUE(GetScriptPlayer(0).HasControl());
        EXPECT_EQ(Entries(stalls, "cMissionRestartEngine::WaitForTimer"), waits + 1);
    }
    EndByHand();
}

// The boat run's every leg, and each patrol boat's route, lies over water
// on the plan: the pass sails them straight. The toll causeway's bridge
// leaves its channel open under the deck.
TEST_F(KenB01Test, TheBoatRunLiesOverWaterAllTheWay) {
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    const auto wet = [&](const sFixedVector& p) {
        const double x = static_cast<double>(p.x) / kFixedOne;
        const double y = static_cast<double>(p.y) / kFixedOne;
        return plan.SurfaceAt(plan.PlanX(x), plan.PlanY(y)).Wet();
    };
    const auto legOverWater = [&](const sFixedVector& a, const sFixedVector& b) {
        const auto samples = static_cast<int32_t>(Distance2d(a, b)) + 1;
        for (int32_t i = 0; i <= samples; ++i) {
            const double t = static_cast<double>(i) / samples;
            const sFixedVector p{a.x + static_cast<int32_t>((b.x - a.x) * t), a.y + static_cast<int32_t>((b.y - a.y) * t),
                                 a.z};
            if (!wet(p)) return false;
        }
        return true;
    };
    for (size_t i = 0; i + 1 < gSail.size(); ++i) EXPECT_TRUE(legOverWater(gSail[i], gSail[i + 1])) << "leg " << i;
    for (size_t i = 0; i < sPlaces_.patrolRoutes.size(); ++i) {
        EXPECT_TRUE(legOverWater(sPlaces_.patrolRoutes[i][0], sPlaces_.patrolRoutes[i][1])) << "patrol boat " << i;
    }
    EXPECT_TRUE(wet(Fixed({330.0, 1105.0, -7.5, {}}))) << "under the toll bridge";
    EXPECT_FALSE(wet(Fixed({330.0, 1000.0, -7.5, {}}))) << "the causeway south of it";
}

}  // namespace
