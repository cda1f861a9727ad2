// KEN_A09 through the mission kit on the sample city: the opening, the four
// waves broken gunman by gunman, the helicopter followed to the warehouse
// and the closing scene for the pass, the runs derived from it, and the
// mission's own turns (the fails of the cars and of the helicopter, the
// bar, the two ends of the opening, the counters and the target pick).

#include "missions/ken_a/kena09.h"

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

#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "engine/foundation/Seam.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace kena09;

constexpr uint32_t kSeed = 9;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kSceneFrames = 3000;
constexpr int32_t kWaveFrames = 300;

sFixedVector PlanPoint(const cCityPlan& plan, eCityPlaceRole role, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(role, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(place->x), fixed(place->y), fixed(place->z)};
}

struct sPlaces {
    sFixedVector start{};
    sFixedVector yard{};
    sFixedVector outside{};
    sFixedVector warehouse{};
};
sPlaces gPlaces;

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Every live gunman of the waves that still reports its death, killed; the
// count of kills is at most limit.
int32_t KillGoons(int32_t first, int32_t last, int32_t limit = kGoonCount) {
    cKEN_A09* mission = KenA09Process();
    if (mission == nullptr) return 0;
    int32_t killed = 0;
    for (int32_t i = first; i <= last && killed < limit; ++i) {
        cGoon& goon = mission->Goon(i);
        if (!IsUp(goon.fighter.actor.ped) || goon.active == 0) continue;
        goon.fighter.actor.ped.Kill(false);
        ++killed;
    }
    return killed;
}

bool KillWave1() { return KillGoons(0, 4) > 0; }
bool KillWave2() { return KillGoons(5, 7) > 0; }
bool KillWave3() { return KillGoons(8, 11) > 0; }
bool KillWave4() { return KillGoons(12, 16) > 0; }
// Two of goons 14 to 16: the fourth death of the wave, the third left to
// flee.
bool KillTwoOfTheLast() { return KillGoons(14, 16, 2) == 2; }

// The chase cut short: the player at the warehouse, the helicopter at its
// route's last point and arriving there, as its route hears it.
bool ChaseToTheWarehouse() {
    cKEN_A09* mission = KenA09Process();
    if (mission == nullptr || !mission->heli.helicopter.IsValid()) return false;
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(gPlaces.warehouse, 1, 0);
    player.SetPosition(gPlaces.warehouse, 1);
    cRoute& route = mission->heli.route;
    mission->heli.helicopter.SetPosition(kRetreatRoute[kRetreatPoints - 1], 0, 0);
    route.currentPoint = kRetreatPoints - 1;
    route.Update();
    route.NextPt();
    return true;
}

// The bars the HUD makes, with what each was asked for.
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

class KenA09Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ScriptProbe().ClearMissionEnds();

        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        gPlaces.start = PlanPoint(plan, eCityPlaceRole::kSpot, "kena09-player-start");
        gPlaces.yard = PlanPoint(plan, eCityPlaceRole::kSpot, "kena09-yard");
        gPlaces.outside = PlanPoint(plan, eCityPlaceRole::kSpot, "kena09-outside");
        gPlaces.warehouse = PlanPoint(plan, eCityPlaceRole::kSpot, "kena09-warehouse");

        MissionDirector().Titler();
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
        sRunner->RunFrames(kSettleFrames);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(gPlaces.start, 1, 0);
        player.SetWantedLevel(0, false, true, false);
        player.SetPosition(gPlaces.start);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps.clear();
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A09::SetupGoonCallBacks", .limit = kSceneFrames});
        sSteps.push_back({.kind = eKitStep::kAct, .act = &KillWave1});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A09::SpawnGoons", .limit = 60});
        sSteps.push_back({.kind = eKitStep::kAct, .act = &KillWave1});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A09::CreateGoons2", .limit = 120});
        sSteps.push_back({.kind = eKitStep::kAct, .act = &KillWave2});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A09::CreateGoons3", .limit = 120});
        sSteps.push_back({.kind = eKitStep::kAct, .act = &KillWave3});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A09::CreateGoons4", .limit = 120});
        sSteps.push_back({.kind = eKitStep::kAct, .act = &KillWave4});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A09::SpawnGoons4", .limit = 60});
        sSteps.push_back({.kind = eKitStep::kAct, .act = &KillTwoOfTheLast});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A09::HeliRetreat", .limit = kWaveFrames});
        sSteps.push_back({.kind = eKitStep::kFrames, .value = 30});
        sSteps.push_back({.kind = eKitStep::kAct, .act = &ChaseToTheWarehouse});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A09::SetupOutro", .limit = kWaveFrames});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A09::PausePassed", .limit = kSceneFrames});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.endLimit = 2400;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    // --- the mission's own turns, run by hand ---
    static cKEN_A09* LaunchTo(std::string_view state, int32_t frames = kSceneFrames) {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < frames; ++i) {
            sRunner->RunFrames(1);
            cKEN_A09* process = KenA09Process();
            if (process != nullptr && StateEntries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    // Launched and on until the opening's scene plays with its first cue
    // still to come.
    static cKEN_A09* LaunchToOpening() {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cKEN_A09* process = KenA09Process();
            if (process != nullptr && StateEntries(process->intro, "cIntro::Begin") > 0) return process;
        }
        return nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    static void EndByHand() {
        if (KenA09Process() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && KenA09Process() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    static void RunUntilEntered(const cScriptProcessBase& process, std::string_view state, int32_t frames) {
        for (int32_t i = 0; i < frames && StateEntries(process, state) == 0; ++i) sRunner->RunFrames(1);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenA09Test::sRunner;
std::vector<sKitStep> KenA09Test::sSteps;
cMissionKit::sPassTrace KenA09Test::sTrace;

// The kit's pass: the opening, the four waves, the retreat, the helicopter
// down at the warehouse and the closing scene; 60 frames later the mission
// passes once and is paid 400.
TEST_F(KenA09Test, ThePassBreaksTheFourWavesAndFollowsTheHelicopter) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionRewardCash(kMissionId), 400u);
    for (const char* scene : {cIntro::kScene, cOutro::kScene}) {
        EXPECT_NE(std::find(trace.scenes.begin(), trace.scenes.end(), scene), trace.scenes.end()) << scene;
    }
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    const std::vector<std::string_view> order{"cKEN_A09::Intro",        "cKEN_A09::CreateGoons",
                                              "cKEN_A09::SpawnGoons",   "cKEN_A09::CreateGoons2",
                                              "cKEN_A09::CreateGoons3", "cKEN_A09::CreateGoons4",
                                              "cKEN_A09::SpawnGoons4",  "cKEN_A09::GoonsRetreat",
                                              "cKEN_A09::HeliRetreat",  "cKEN_A09::SetupOutro",
                                              "cKEN_A09::PausePassed"};
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i];
}

// In replay the pass pays nothing; the hand tests after it launch the
// mission again in the same game, once the player has backed out of the
// replay screen.
TEST_F(KenA09Test, InReplayThePassPaysNothing) {
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Every run the pass gives (each scene tapped, held and missing; the
// player's death and arrest one frame after each state; the mission's waits
// fired at random), in chunks that the shards share.
class KenA09RunsTest : public KenA09Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(KenA09RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KenA09RunsTest, ::testing::Range(0, kRunChunks));

// The bar: maximum 1020 at the frame's HUD left edge, labelled 1331, the
// four cars' sum; the cars shot to pieces fail with 1332.
TEST_F(KenA09Test, TheCarsDestroyedFailWith1332) {
    cRecordingBars bars(cSeam<iHudBars>::Find());
    const cSeamRegistration<iHudBars> registration(bars);
    cKEN_A09* mission = LaunchTo("cKEN_A09::SetupGoonCallBacks");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->healthBar.IsValid());
    EXPECT_EQ(mission->healthTotal, 4 * 255);
    EXPECT_EQ(bars.made, 1);
    EXPECT_EQ(bars.lastX, MissionHudLeftX());
    EXPECT_EQ(bars.lastMaximum, kBarMaximum);
    EXPECT_EQ(bars.lastLabel, kTextBarLabel);
    const size_t before = ReportCount();
    for (size_t i = 1; i < mission->defendedCars.size(); ++i) {
        ASSERT_TRUE(mission->defendedCars[i].car.IsValid());
        mission->defendedCars[i].car.SetHealth(0);
    }
    ASSERT_TRUE(mission->defendedCars[0].car.Explode());
    const std::optional<sKitReport> report = AwaitReport(60);
    EXPECT_EQ(report, (sKitReport{false, 3, kTextCarsDestroyed}));
    EXPECT_EQ(ReportCount(), before + 1);
    EndByHand();
}

// Away from the yard the rule takes health off the cars in turn and the bar
// follows; at 0 the mission fails with 1332.
TEST_F(KenA09Test, TheYardRuleDrainsTheCarsToTheFail) {
    cKEN_A09* mission = LaunchTo("cKEN_A09::SetupGoonCallBacks");
    ASSERT_NE(mission, nullptr);
    for (cAttackPoint& car : mission->defendedCars) car.car.SetHealth(2);
    GetScriptPlayer(0).SetPosition(gPlaces.outside, 1);
    const std::optional<sKitReport> report = AwaitReport(120);
    EXPECT_EQ(report, (sKitReport{false, 3, kTextCarsDestroyed}));
    EndByHand();
}

// The chase: the helicopter lost (beyond 550 units for 300 frames) or the
// car resprayed fails with 1336; once the bar is gone the cars fail
// nothing.
TEST_F(KenA09Test, TheHelicopterLostFailsWith1336AndTheCarsNoLonger) {
    for (const bool respray : {false, true}) {
        SCOPED_TRACE(respray);
        cKEN_A09* mission = LaunchTo("cKEN_A09::SetupGoonCallBacks");
        ASSERT_NE(mission, nullptr);
        std::array<Vehicle, kDefendedCars> cars;
        for (size_t i = 0; i < cars.size(); ++i) cars[i] = mission->defendedCars[i].car;
        mission->SetState(MVK_SCRIPT_FN(cKEN_A09::HeliRetreat));
        sRunner->RunFrames(2);
        EXPECT_FALSE(mission->healthBar.IsValid());
        const size_t before = ReportCount();
        for (const Vehicle& car : cars) {
            if (car.IsValid()) car.SetHealth(0);
        }
        mission->SetAttackPointsHealthMeter();
        sRunner->RunFrames(10);
        EXPECT_EQ(ReportCount(), before) << "the cars were let go";
        if (respray) {
            bool fired = false;
            for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
                if (wait.callback != nullptr &&
                    std::string_view(wait.callback) == "cPayAndSprayFail::SetupMissionFailed") {
                    fired = sRunner->Fire(wait);
                    break;
                }
            }
            ASSERT_TRUE(fired);
            // The firing's own frames carry the report.
            if (ReportCount() == before) (void)AwaitReport(30);
            ASSERT_EQ(ReportCount(), before + 1);
            const sProbeMissionEnd& last = ScriptProbe().MissionEnds().back();
            EXPECT_EQ((sKitReport{last.passed, last.kind, last.textId}), (sKitReport{false, 3, kTextHeliLost}));
        } else {
            // The helicopter at its route's end, the player back in the
            // yard.
            const sFixedVector& last = kRetreatRoute[kRetreatPoints - 1];
            mission->heli.helicopter.SetPosition({last.x + 20 * kFixedOne, last.y, last.z}, 0, 0);
            mission->heli.route.currentPoint = kRetreatPoints - 1;
            mission->heli.route.Update();
            GetScriptPlayer(0).SetPosition(gPlaces.start, 1);
            EXPECT_EQ(AwaitReport(cHeliGoon::kLostFrames + 120), (sKitReport{false, 3, kTextHeliLost}));
        }
        for (size_t i = 0; i < cars.size(); ++i) cars[i].Reset();
        EndByHand();
    }
}

// A death in the fly-by (the helicopter's steps clear the callbacks every
// frame) still ends the mission with (0, 0, 0).
TEST_F(KenA09Test, ADeathInTheFlyByEndsTheMission) {
    cKEN_A09* mission = LaunchToOpening();
    ASSERT_NE(mission, nullptr);
    for (int32_t i = 0; i < kSceneFrames && mission->flyByFrames < 5; ++i) sRunner->RunFrames(1);
    ASSERT_GE(mission->flyByFrames, 5);
    EXPECT_TRUE(mission->flyByHeli.IsValid());
    const size_t before = ReportCount();
    PlayerTable().Get(0)->SetHealth(0);
    PlayerTable().Get(0)->Kill();
    const std::optional<sKitReport> report = AwaitReport(300);
    EXPECT_EQ(report, (sKitReport{false, 0, 0}));
    EXPECT_EQ(ReportCount(), before + 1);
    EndByHand();
}

// The opening's end before the gunmen came, with the fade (as its player
// fires it while the fly-by is out) or without (no scene file, so no cue):
// the cover points, the cover manager and the gang are there, goons 0 and
// 1 stand at their cover points with blips and the fly-by is gone. Ended
// with the fade after they came: they stay where they walked, without
// blips.
TEST_F(KenA09Test, TheEndOfTheOpeningPreparesTheDefenceOnce) {
    enum class eEnd { kFadeEarly, kFadeLate, kNoScene };
    for (const eEnd end : {eEnd::kFadeEarly, eEnd::kFadeLate, eEnd::kNoScene}) {
        SCOPED_TRACE(static_cast<int>(end));
        if (end == eEnd::kNoScene) {
            const std::string_view names[] = {cIntro::kScene};
            SetSequenceFilesMissing(names);
        }
        cKEN_A09* mission = LaunchToOpening();
        ASSERT_NE(mission, nullptr);
        if (end == eEnd::kFadeLate) {
            for (int32_t i = 0; i < kSceneFrames && mission->enemiesArrived == 0; ++i) sRunner->RunFrames(1);
            ASSERT_EQ(mission->enemiesArrived, 1);
            EXPECT_FALSE(mission->flyByHeli.IsValid()) << "deleted at the gunmen's cue";
            mission->IntroFinishedWithFade();
        } else if (end == eEnd::kFadeEarly) {
            for (int32_t i = 0; i < kSceneFrames && mission->flyByFrames < 2; ++i) sRunner->RunFrames(1);
            ASSERT_EQ(mission->enemiesArrived, 0);
            EXPECT_TRUE(mission->flyByHeli.IsValid());
            mission->IntroFinishedWithFade();
        }
        RunUntilEntered(*mission, "cKEN_A09::SetupGoonCallBacks", 300);
        ClearSequenceFilesMissing();
        ASSERT_EQ(StateEntries(*mission, "cKEN_A09::SetupGoonCallBacks"), 1u);
        EXPECT_FALSE(mission->flyByHeli.IsValid());
        EXPECT_TRUE(mission->gang.IsValid());
        EXPECT_GE(StateEntries(mission->coverManager, "cCoverManager::State_Update"), 1u);
        EXPECT_EQ(mission->outsideMonitorOn, 1);
        const bool atCover = end != eEnd::kFadeLate;
        for (const int32_t i : {0, 1}) {
            const cGoon& goon = mission->Goon(i);
            ASSERT_TRUE(goon.fighter.actor.ped.IsValid()) << i;
            EXPECT_EQ(goon.fighter.actor.blip.IsValid(), atCover) << i;
            if (atCover) {
                const sFixedVector at = goon.fighter.actor.ped.GetPosition();
                EXPECT_LT(std::abs(at.x - goon.coverPoint.x), 2 * kFixedOne) << i;
                EXPECT_LT(std::abs(at.y - goon.coverPoint.y), 2 * kFixedOne) << i;
            }
        }
        EndByHand();
    }
}

// The counters: a wave-1 gunman killed before goons 2 to 4 exist counts
// once; the second death brings them; a fleeing gunman of the retreat
// reports nothing.
TEST_F(KenA09Test, TheCountersCountEachDeathOnceAndNotTheFleeing) {
    cKEN_A09* mission = LaunchTo("cKEN_A09::SetupGoonCallBacks");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(KillGoons(0, 0), 1);
    sRunner->RunFrames(5);
    EXPECT_EQ(mission->wave1Deaths, 1);
    EXPECT_EQ(StateEntries(*mission, "cKEN_A09::SpawnGoons"), 0u);
    EXPECT_FALSE(mission->Goon(2).fighter.actor.ped.IsValid());
    ASSERT_EQ(KillGoons(1, 1), 1);
    sRunner->RunFrames(5);
    EXPECT_EQ(mission->wave1Deaths, 2);
    EXPECT_EQ(StateEntries(*mission, "cKEN_A09::SpawnGoons"), 1u);
    EXPECT_TRUE(mission->Goon(2).fighter.actor.ped.IsValid());
    // The fifth death brings wave 2 after 30 frames.
    ASSERT_EQ(KillGoons(2, 4), 3);
    sRunner->RunFrames(25);
    EXPECT_EQ(mission->wave1Deaths, 5);
    EXPECT_EQ(StateEntries(*mission, "cKEN_A09::CreateGoons2"), 0u);
    sRunner->RunFrames(10);
    EXPECT_EQ(StateEntries(*mission, "cKEN_A09::CreateGoons2"), 1u);

    // Wave 4 as the counters leave it: goons 14 to 16 out, two of them
    // killed, the third flees and its death counts nothing.
    mission->SetState(MVK_SCRIPT_FN(cKEN_A09::SpawnGoons4));
    sRunner->RunFrames(2);
    mission->wave4Deaths = 2;
    ASSERT_EQ(KillGoons(14, 15), 2);
    RunUntilEntered(*mission, "cKEN_A09::GoonsRetreat", 30);
    ASSERT_EQ(StateEntries(*mission, "cKEN_A09::GoonsRetreat"), 1u);
    EXPECT_EQ(mission->wave4Deaths, 4);
    cGoon& fleeing = mission->Goon(16);
    ASSERT_TRUE(IsUp(fleeing.fighter.actor.ped));
    EXPECT_EQ(fleeing.active, 0);
    EXPECT_GE(StateEntries(fleeing, "cGoon::GoToFleePath1"), 1u);
    fleeing.fighter.actor.ped.Kill(false);
    sRunner->RunFrames(5);
    EXPECT_EQ(mission->wave4Deaths, 4);
    EndByHand();
}

// Wave 3 comes in two cars, each passenger seated beside its driver, and
// sends the helicopter on its direct run at the car picked last, in that
// car's lane; wave 4's pair take cover once out of their car.
TEST_F(KenA09Test, TheCarWavesBoardTheirPassengersAndAimTheHelicopter) {
    cKEN_A09* mission = LaunchTo("cKEN_A09::SetupGoonCallBacks");
    ASSERT_NE(mission, nullptr);
    mission->SetState(MVK_SCRIPT_FN(cKEN_A09::CreateGoons3));
    for (const auto& [driver, passenger] : {std::pair{8, 9}, std::pair{10, 11}}) {
        const cGoon& d = mission->Goon(driver);
        const cGoon& p = mission->Goon(passenger);
        ASSERT_TRUE(d.car.IsValid()) << driver;
        EXPECT_TRUE(d.fighter.actor.ped.GetVehicle().Equals(d.car)) << driver;
        EXPECT_TRUE(p.fighter.actor.ped.GetVehicle().Equals(d.car)) << passenger;
        EXPECT_EQ(d.mode, cGoon::kDriver);
        EXPECT_EQ(p.mode, cGoon::kPassenger);
    }
    EXPECT_EQ(mission->heli.oneOffRun, 1);
    EXPECT_EQ(mission->heli.oneOffLane, mission->targetIndex);
    EXPECT_TRUE(mission->heli.oneOffTarget.Equals(mission->defendedCars[static_cast<size_t>(mission->targetIndex)].car));
    EXPECT_EQ(StateEntries(*mission, "cKEN_A09::SetupGoonCallBacks3"), 1u);

    mission->SetState(MVK_SCRIPT_FN(cKEN_A09::CreateGoons4));
    const cGoon& driver = mission->Goon(12);
    const cGoon& passenger = mission->Goon(13);
    ASSERT_TRUE(driver.car.IsValid());
    EXPECT_TRUE(passenger.fighter.actor.ped.GetVehicle().Equals(driver.car));
    EXPECT_EQ(driver.useCover, 1);
    EXPECT_EQ(passenger.useCover, 1);
    EXPECT_EQ(driver.coverManager, &mission->coverManager);
    EXPECT_EQ(driver.coverPoint.x, -609280);
    EXPECT_EQ(driver.coverPoint.y, 757760);
    EXPECT_EQ(passenger.coverPoint.x, -578560);
    EXPECT_EQ(passenger.coverPoint.y, 793600);
    EXPECT_FALSE(mission->Goon(14).fighter.actor.ped.IsValid()) << "goons 14 to 16 come at the second death";
    EndByHand();
}

// The target pick: drawn until a usable car comes up; after 16 draws the
// first usable car of 0 to 3, else the player.
TEST(KenA09PickTest, TheTargetPickEndsOnTheFirstUsableCarOrThePlayer) {
    struct sCase {
        std::array<bool, 4> usable;
        int32_t draws;  // the value every draw gives
        int32_t picked;
    };
    for (const sCase& c : {sCase{{true, true, true, true}, 2, 2}, sCase{{false, false, true, false}, 0, 2},
                           sCase{{false, true, false, true}, 3, 3}, sCase{{false, false, false, false}, 1, -1}}) {
        int32_t count = 0;
        int32_t last = -5;
        const int32_t picked = PickTarget([&](int32_t i) { return c.usable[static_cast<size_t>(i)]; },
                                          [&] {
                                              ++count;
                                              return c.draws;
                                          },
                                          last);
        EXPECT_EQ(picked, c.picked);
        EXPECT_EQ(last, c.draws);
        EXPECT_EQ(count, c.usable[static_cast<size_t>(c.draws)] ? 1 : kTargetDraws);
    }
}

// In the game: with no car left to pick the gunman is sent at the player
// (an empty target) and the pick ends.
TEST_F(KenA09Test, WithNoUsableCarTheGunmenGoForThePlayer) {
    cKEN_A09* mission = LaunchTo("cKEN_A09::SetupGoonCallBacks");
    ASSERT_NE(mission, nullptr);
    std::array<Vehicle, kDefendedCars> cars;
    for (size_t i = 0; i < cars.size(); ++i) {
        cars[i] = mission->defendedCars[i].car;
        mission->defendedCars[i].car.Reset();
    }
    EXPECT_FALSE(mission->PickTargetVehicle().IsValid());
    EXPECT_GE(mission->targetIndex, 0);
    EXPECT_LT(mission->targetIndex, kDefendedCars);
    for (size_t i = 0; i < cars.size(); ++i) {
        mission->defendedCars[i].car = cars[i];
        cars[i].Reset();
    }
    EndByHand();
}

}  // namespace
