// KEN_A01 played through on the sample city: the new game's own start
// (the opening played, the escape, the swim, the stolen car, Vevar's place
// and the safehouse tutorial, paid once), the director's relaunch after a
// fail that skips the opening, and the mission kit's pass with the runs
// derived from it (each scene tapped, held and missing, the player's death
// and arrest after each state).

#include "missions/ken_a/kena01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "shell/MoviePlayer.h"
#include "gui/minigames/MiniGameApp.h"
#include "missions/ambient/EnvSetupHandler.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/SafehouseManager.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "tests/game/SampleGameSession.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace kena01;

constexpr uint32_t kSeed = 45;
constexpr int32_t kOpeningFrames = 9000;
constexpr int32_t kSceneFrames = 1500;
constexpr int32_t kSettleFrames = 600;
constexpr uint32_t kSinkingCarApp = 85;
constexpr int32_t kNeutralFrames = 30;
// The sample intro movie's length (tools/sample/movies).
constexpr double kIntroMovieSeconds = 3.0;

sFixedVector Units(double x, double y, double z) {
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(x), fixed(y), fixed(z)};
}

// The places the steps take the player to, the Parts' own points.
const sFixedVector kShore = Units(-307.74, -40.05, -6.5);
const sFixedVector kKenzos = Units(325.86, -57.59, 0);
const sFixedVector kKenzosParking = Units(318.0, -50.0, 0);
const sFixedVector kSafehouse = Units(364.08, 25.02, 0);

sFixedVector CarToStealNow() {
    const cKEN_A01* mission = gKEN_A01.Process();
    if (mission == nullptr || !mission->carToSteal[0].IsValid()) return kCarToStealPoint;
    return mission->carToSteal[0].GetPosition();
}

// The hot-wiring's success as the player's event, when the mission listens.
bool HearHotwiringPassed() {
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.callback == nullptr || std::string_view(wait.callback) != "cKEN_A01::HotwiringComplete") continue;
        if (ScriptProbe().IsInjectable(wait)) ScriptProbe().Inject(wait);
        break;
    }
    return true;
}

class KenA01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        // This game is the story's own: its new game starts KEN_A01.
        cSampleGameSession::SetStoryStart(true);
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        cSampleGameSession::SetStoryStart(false);
        ScriptProbe().ClearMissionEnds();
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        // The new game starts the story's first mission itself.
        sNewGame.cashBefore = PlayerTable().Get(0)->Cash();
        sNewGame.report = DriveByHand(Steps().pass);
        sNewGame.cashAfter = PlayerTable().Get(0)->Cash();
        sNewGame.lastMessage = LastBigMessage();
        sRunner->RunFrames(kSettleFrames);
        sNewGame.unlocked = MissionDirector().IsMission954Unlocked();
        const sSafehouse* first = HasSafehouseManager() ? SafehouseManager().Safehouse(0) : nullptr;
        sNewGame.safehouseOwned = first != nullptr && first->state == sSafehouse::kOwned;
        Neutral();
        // The trace the derived runs come from: a pass on the opened story.
        cMissionKit warmUp(*sRunner);
        sWarmUpFailures = warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    // Each run starts on foot at the mission's own start by the harbour,
    // away from the safehouses, whose handler comes and goes with the
    // player near them.
    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kRelaunchPlayer, 1, 0);
        player.SetWantedLevel(0, false, true, false);
        player.SetPosition(kRelaunchPlayer);
        sRunner->RunFrames(kNeutralFrames);
    }
    void SetUp() override { Neutral(); }

    static sKitMission Steps() {
        sSteps.clear();
        // The opening (flight, landing, airport, movie) then the plunge.
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A01::SHITFADEOUTDELAY",
                          .limit = kOpeningFrames});
        // The movie ends by itself: the shell's frame calls the handle the
        // drive armed.
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A01::Callback_FadedOutInit",
                          .limit = kSceneFrames});
        sSteps.push_back({.kind = eKitStep::kAwaitApp, .value = kSinkingCarApp, .limit = kSceneFrames});
        sSteps.push_back({.kind = eKitStep::kFrames, .value = 5});
        sSteps.push_back({.kind = eKitStep::kMiniGameResult, .value = 1});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A01::GetToShore", .limit = 300});
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = kShore});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A01::FindACar", .limit = kSceneFrames});
        sSteps.push_back({.kind = eKitStep::kEnterVehicleAt, .pointOf = &CarToStealNow});
        // The mission only listens to the hot-wiring: its success is heard
        // (a run that has lost the car drives on without it).
        sSteps.push_back({.kind = eKitStep::kFrames, .value = 2});
        sSteps.push_back({.kind = eKitStep::kAct, .act = &HearHotwiringPassed});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A01::GetToKenzos", .limit = 120});
        // Parked short of Vevar's door, then the last steps on foot.
        sSteps.push_back({.kind = eKitStep::kDriveTo, .point = kKenzosParking});
        sSteps.push_back({.kind = eKitStep::kFrames, .value = 5});
        sSteps.push_back({.kind = eKitStep::kVehicleOut});
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = kKenzos});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A01::GetToKenzosComplete", .limit = 120});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A01::GoToSafehouse", .limit = kSceneFrames});
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = kSafehouse});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A01::Passed", .limit = kSceneFrames});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.endLimit = 2400;
        // The plunge, the swim and the drives go on through callbacks.
        mission.stretchRuns = 8;
        return mission;
    }

    // --- the new game's own start, which the kit cannot launch ---
    static uint32_t Entries(std::string_view state) {
        const cKEN_A01* mission = gKEN_A01.Process();
        return mission != nullptr ? StateEntries(*mission, state) : 0;
    }
    static bool AwaitFrames(int32_t frames, const std::function<bool()>& done) {
        for (int32_t i = 0; i < frames; ++i) {
            if (done()) return true;
            sRunner->RunFrames(1);
        }
        return done();
    }
    // The steps on the mission already running; its end report, or none.
    static std::optional<sKitReport> DriveByHand(std::span<const sKitStep> steps) {
        const size_t before = ScriptProbe().MissionEnds().size();
        for (const sKitStep& step : steps) {
            if (ScriptProbe().MissionEnds().size() != before) break;
            cPlayer* player = PlayerTable().Get(0);
            const ScriptPlayer& script = GetScriptPlayer(0);
            const sFixedVector point = step.pointOf != nullptr ? step.pointOf() : step.point;
            bool done = true;
            switch (step.kind) {
                case eKitStep::kAwaitState:
                    done = AwaitFrames(step.limit, [&] {
                        if (gKEN_A01.Process() != nullptr && !sNewGame.started) {
                            sNewGame.started = true;
                            sNewGame.forced = IsFirstMissionForced() != 0;
                        }
                        return Entries(step.state) > 0 || ScriptProbe().MissionEnds().size() != before; });
                    // The opening's states, read while the process lives.
                    for (const std::string_view state : {"cKEN_A01::DoPlaneIntro", "cKEN_A01::DoLandingIntro",
                                                         "cKEN_A01::DoPortIntro", "cKEN_A01::StartIntro",
                                                         "cKEN_A01::DoneIntro"}) {
                        if (Entries(state) > 0 &&
                            std::find(sOpening.begin(), sOpening.end(), state) == sOpening.end()) {
                            sOpening.emplace_back(state);
                        }
                    }
                    break;
                case eKitStep::kAwaitApp:
                    done = AwaitFrames(step.limit, [&] {
                        if (gKEN_A01.Process() != nullptr && !sNewGame.started) {
                            sNewGame.started = true;
                            sNewGame.forced = IsFirstMissionForced() != 0;
                        } return CurrentScreen().GetCurrentAppId() == step.value; });
                    break;
                case eKitStep::kFrames: sRunner->RunFrames(step.value); break;
                case eKitStep::kMiniGameResult: {
                    auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
                    done = app != nullptr && app->Task() != nullptr;
                    if (done) app->Finish(step.value);
                    break;
                }
                case eKitStep::kTeleport: player->SetPosition(point); break;
                case eKitStep::kDriveTo:
                    done = player->GetVehicle() != nullptr;
                    if (done) player->GetVehicle()->SetPosition(point);
                    break;
                case eKitStep::kVehicleOut: {
                    const sFixedVector at = player->GetPosition();
                    done = script.WarpOutOfVehicleTo({at.x, at.y + 3 * kFixedOne, at.z}, 1, 0);
                    break;
                }
                case eKitStep::kEnterVehicleAt: {
                    const cKEN_A01* mission = gKEN_A01.Process();
                    done = mission != nullptr && mission->carToSteal[0].IsValid() &&
                           EnterAsAPlayerGetsIn(mission->carToSteal[0].GetEntity());
                    break;
                }
                case eKitStep::kFireWait: {
                    done = false;
                    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
                        if (wait.callback == nullptr || wait.callback != step.state) continue;
                        done = ScriptProbe().IsInjectable(wait) && ScriptProbe().Inject(wait) >= 0;
                        break;
                    }
                    break;
                }
                case eKitStep::kAct: done = step.act(); break;
                default: done = false; break;
            }
            EXPECT_TRUE(done) << "step " << (&step - steps.data()) << ", reports " << ScriptProbe().MissionEnds().size() - before
                              << "\n" << ScriptProbe().Report();
            if (!done) break;
        }
        if (ScriptProbe().MissionEnds().size() == before) return AwaitEndReport(*sRunner, kSceneFrames);
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds()[before];
        return sKitReport{end.passed, end.kind, end.textId};
    }

    struct sNewGameRun {
        bool started = false;
        bool forced = false;
        bool unlocked = false;
        bool safehouseOwned = false;
        int32_t cashBefore = 0;
        int32_t cashAfter = 0;
        std::optional<sKitReport> report;
        sBigMessageRequest lastMessage{};
    };

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static sNewGameRun sNewGame;
    static std::vector<std::string> sOpening;
    static cMissionKit::sPassTrace sTrace;
    static std::vector<std::string> sWarmUpFailures;
};
std::unique_ptr<cHeadlessScriptRunner> KenA01Test::sRunner;
std::vector<sKitStep> KenA01Test::sSteps;
KenA01Test::sNewGameRun KenA01Test::sNewGame;
std::vector<std::string> KenA01Test::sOpening;
cMissionKit::sPassTrace KenA01Test::sTrace;
std::vector<std::string> KenA01Test::sWarmUpFailures;

// From a new game: the main script starts 945 itself (not the director's
// forced relaunch), the opening plays, and the pass through the escape, the
// car, Vevar's place and the safehouse reports (1, 0, 0), paid 50 with
// texts 93 and 94, and opens the story.
TEST_F(KenA01Test, TheNewGamePlaysThroughToThePassPaidOnce) {
    EXPECT_TRUE(sNewGame.started);
    EXPECT_FALSE(sNewGame.forced);
    EXPECT_EQ(sNewGame.report, (sKitReport{true, 0, 0}));
    EXPECT_EQ(sNewGame.cashAfter - sNewGame.cashBefore, 50);
    EXPECT_EQ(sNewGame.lastMessage.textId, 93u);
    EXPECT_EQ(sNewGame.lastMessage.secondId, 94u);
    EXPECT_TRUE(sNewGame.unlocked);
    // The tutorial leaves S the player's.
    EXPECT_TRUE(sNewGame.safehouseOwned);
    const std::vector<std::string> opening{"cKEN_A01::DoPlaneIntro", "cKEN_A01::DoLandingIntro",
                                           "cKEN_A01::DoPortIntro", "cKEN_A01::StartIntro", "cKEN_A01::DoneIntro"};
    EXPECT_EQ(sOpening, opening);
}

// The kit's pass, from the director's launch once the story is open: the
// opening plays again, every scene of the mission among the pass's.
TEST_F(KenA01Test, TheKitsPassReachesTheSafehouse) {
    EXPECT_TRUE(sWarmUpFailures.empty()) << JoinedFailures(sWarmUpFailures);
    for (const char* scene : {kFlightScene, kLandingScene, kAirportScene, kSplashScene, kLeaveWaterScene,
                              kKenzosScene, kSafehouseScene}) {
        EXPECT_NE(std::find(sTrace.scenes.begin(), sTrace.scenes.end(), scene), sTrace.scenes.end()) << scene;
    }
}

// Every run the pass gives (each scene tapped, held and missing; the
// player's death and arrest one frame after each state; the mission's waits
// fired at random), in chunks that the shards share: each ends with one
// report and the world given back.
class KenA01RunsTest : public KenA01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(KenA01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 60u);
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KenA01RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace

namespace {

// On a new game's records (the story not yet open, so no environment
// module between missions) a fail is not offered again: the director
// starts 945 itself, and that start skips the opening (no sprite set, no
// movie) and puts the player by the harbour. A death fails it with
// (0, 0, 0) and it starts again the same way.
TEST_F(KenA01Test, AFailRelaunchesTheMissionPastItsOpening) {
    cMissionDirector& director = MissionDirector();
    director.SetupContacts(true);
    ASSERT_TRUE(director.StoryStart());
    OverlayDescriptor& environment = *GetOverlayDescriptor(envsetup::kDescriptor);
    if (GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == environment.module) {
        GetOverlayManager().RequestStop(environment);
        GetOverlayManager().ReapStopped();
    }
    for (int32_t start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(AwaitFrames(kSceneFrames, [] { return Entries("cKEN_A01::Callback_FadedOutInit") > 0; }));
        EXPECT_TRUE(IsFirstMissionForced() != 0);
        EXPECT_EQ(Entries("cKEN_A01::DoneIntro"), 1u);
        EXPECT_EQ(Entries("cKEN_A01::DoPlaneIntro"), 0u) << "no opening";
        EXPECT_FALSE(gKEN_A01.Process()->introSprites.IsLoaded());
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        EXPECT_NEAR(at.x, kRelaunchPlayer.x, kFixedOne);
        EXPECT_NEAR(at.y, kRelaunchPlayer.y, kFixedOne);
        sRunner->RunFrames(2);
        PlayerTable().Get(0)->SetHealth(0);
        PlayerTable().Get(0)->Kill();
        EXPECT_EQ(AwaitEndReport(*sRunner, kSceneFrames), (sKitReport{false, 0, 0}));
        ASSERT_TRUE(AwaitFrames(kSceneFrames, [] { return gKEN_A01.Process() == nullptr; }));
    }
    // The story opened again, as the suite's own pass left it.
    ASSERT_TRUE(AwaitFrames(kSceneFrames, [] { return Entries("cKEN_A01::Callback_FadedOutInit") > 0; }));
    director.SetMissionDone(kMissionId);
    EndMission(false, 0, 0);
    ASSERT_TRUE(AwaitFrames(kSettleFrames, [] { return gKEN_A01.Process() == nullptr; }));
    sRunner->RunFrames(kSettleFrames);
    MissionRestarter().Cancel();
    EXPECT_TRUE(director.IsMission954Unlocked());
}

}  // namespace

namespace {

// The "far from the player" distances the chase's cars are watched with,
// by callback, as the probe lists them.
std::vector<std::string> ChaseFarSubjects() {
    std::vector<std::string> subjects;
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.callback == nullptr) continue;
        const std::string_view name = wait.callback;
        if (name.starts_with("cPoliceChase::") && wait.subject.find("beyond") != std::string::npos) {
            subjects.push_back(std::string(name) + " " + wait.subject);
        }
    }
    return subjects;
}

bool HasFar(const std::vector<std::string>& subjects, std::string_view member, std::string_view distance) {
    return std::any_of(subjects.begin(), subjects.end(), [&](const std::string& s) {
        return s.starts_with(member) && s.find(distance) != std::string::npos;
    });
}

// The player deep in the trigger box sets the chase off: a getaway car and
// two police cars, let go at 170, 125 and 150 units before the turn and
// 100, 75 and 75 after it; one police car falling behind ends the chase
// only once the other is gone too.
TEST_F(KenA01Test, TheChaseStartsInItsBoxAndEndsOnlyWithBothCopsGone) {
    sRunner->RequestMission(kMissionId);
    ASSERT_TRUE(AwaitFrames(kOpeningFrames, [] { return Entries("cKEN_A01::SHITFADEOUTDELAY") > 0; }));
    // The intro movie plays through its three seconds on the runner's
    // clock, and its end alone moves the drive on.
    ASSERT_TRUE(AwaitFrames(kSceneFrames, [] { return IsMoviePlaying(); }));
    double shown = 0.0;
    for (int32_t frame = 0; IsMoviePlaying() && frame < kSceneFrames; ++frame) {
        ASSERT_NE(CurrentScreen().GetCurrentAppId(), kSinkingCarApp) << "the plunge waits for the movie's end";
        shown = MoviePlayer().MovieSeconds();
        sRunner->RunFrames(1);
    }
    EXPECT_NEAR(shown, kIntroMovieSeconds, 2 * cSampleGameSession::kFrameSeconds);
    ASSERT_TRUE(AwaitFrames(kSceneFrames, [] { return CurrentScreen().GetCurrentAppId() == kSinkingCarApp; }));
    sRunner->RunFrames(5);
    auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
    ASSERT_NE(app, nullptr);
    app->Finish(1);
    ASSERT_TRUE(AwaitFrames(300, [] { return Entries("cKEN_A01::GetToShore") > 0; }));
    PlayerTable().Get(0)->SetPosition(kShore);
    ASSERT_TRUE(AwaitFrames(kSceneFrames, [] { return Entries("cKEN_A01::FindACar") > 0; }));
    cKEN_A01* mission = gKEN_A01.Process();
    ASSERT_NE(mission, nullptr);
    cPoliceChase& chase = mission->policeChase;
    sRunner->RunFrames(5);
    PlayerTable().Get(0)->SetPosition(Units(-120.16, -129.6, 0));
    ASSERT_TRUE(AwaitFrames(120, [&] { return chase.cars[0].IsValid(); }));
    for (const Vehicle& car : chase.cars) EXPECT_TRUE(car.IsValid());
    for (const Ped& driver : chase.drivers) EXPECT_TRUE(driver.IsValid());
    EXPECT_FALSE(chase.turned);
    const std::vector<std::string> before = ChaseFarSubjects();
    EXPECT_TRUE(HasFar(before, "cPoliceChase::ChaseCarDead", "170.00")) << testing::PrintToString(before);
    EXPECT_TRUE(HasFar(before, "cPoliceChase::CopOneLeft", "125.00"));
    EXPECT_TRUE(HasFar(before, "cPoliceChase::CopTwoLeft", "150.00"));
    chase.TurnOver();
    EXPECT_TRUE(chase.turned);
    const std::vector<std::string> after = ChaseFarSubjects();
    EXPECT_TRUE(HasFar(after, "cPoliceChase::ChaseCarDead", "100.00")) << testing::PrintToString(after);
    EXPECT_TRUE(HasFar(after, "cPoliceChase::CopOneLeft", "75.00"));
    EXPECT_TRUE(HasFar(after, "cPoliceChase::CopTwoLeft", "75.00"));
    chase.CopOneLeft();
    EXPECT_FALSE(chase.cars[1].IsValid());
    EXPECT_TRUE(chase.cars[0].IsValid()) << "police car 2 still chases";
    EXPECT_TRUE(chase.cars[2].IsValid());
    chase.CopTwoLeft();
    for (const Vehicle& car : chase.cars) EXPECT_FALSE(car.IsValid());
    for (const Ped& driver : chase.drivers) EXPECT_FALSE(driver.IsValid());
    EndMission(false, 0, 0);
    ASSERT_TRUE(AwaitFrames(kSettleFrames, [] { return gKEN_A01.Process() == nullptr; }));
    sRunner->RunFrames(kSettleFrames);
    MissionRestarter().Cancel();
}

}  // namespace
