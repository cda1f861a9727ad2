// KOR_B01 through the mission kit on the sample world: the walk behind the
// Korean, the bug planted behind the Koreans' car, the blip route and the
// scenes; the fail rows; the walker's meter, the bug's test and the route's
// times. One game serves the program (or its shard).

#include "missions/kor_xin/KORB01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/renderer/TimeCycle.h"
#include "gui/hud/Counter.h"
#include "gui/hud/HudBar.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using korb01::cKOR_B01;

constexpr uint32_t kSeed = 43;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr std::array<uint32_t, 1> kPrerequisites{967};
constexpr sFixedVector kLaunchSpot = korb01::At(-290.0, 1455.0);

cKOR_B01* Mission() { return korb01::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Await(std::string_view state, int32_t limit = 60, int32_t times = 0) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The zones that hide the player at each stop, by the walker's index there.
struct sStop {
    int32_t index;
    std::vector<int32_t> zones;
};
const std::array<sStop, 6> kStops{{{7, {6, 11, 0, 15}},
                                  {8, {2, 10, 1, 13}},
                                  {9, {2, 10, 1, 3, 7, 13}},
                                  {10, {5, 4}},
                                  {12, {11, 7, 8, 14}},
                                  {15, {12, 9}}}};

// The player's camera looks ahead of him to the west: a point counts as
// seen within about 12 units all round and up to about 36 to the west.
bool LikelySeenFrom(const sFixedVector& from, const sFixedVector& point) {
    const double dx = (point.x - from.x) / double(kFixedOne);
    const double dy = (point.y - from.y) / double(kFixedOne);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < 9.0) return false;
    if (d < 11.0) return true;
    double angle = std::atan2(dy, dx) * 180.0 / 3.14159265;
    if (angle < 0) angle += 360.0;
    return d < 34.0 && angle >= 100.0 && angle <= 215.0;
}

bool InBox(const sFixedVector& p, const sFixedVector& centre, const sFixedVector& half) {
    return std::abs(p.x - centre.x) <= half.x && std::abs(p.y - centre.y) <= half.y;
}

// Spots inside the stop's zones from which the walker may be seen, the
// likeliest first: zones without a camera of their own (whose camera may
// lose him), in the region the player's camera shows, about 14 units off.
std::vector<sFixedVector> HidingSpots(int32_t index, const sFixedVector& walker) {
    struct sSpot {
        double key;
        sFixedVector at;
    };
    std::vector<sSpot> spots;
    for (const sStop& stop : kStops) {
        if (stop.index != index) continue;
        for (int32_t zone : stop.zones) {
            const bool hasCamera = std::ranges::any_of(
                korb01::kHidingCameras, [&](const korb01::sHidingCamera& camera) { return camera.zone == zone; });
            const sFixedVector lo = korb01::kZoneMin[static_cast<size_t>(zone)];
            const sFixedVector hi = korb01::kZoneMax[static_cast<size_t>(zone)];
            for (int32_t x = lo.x + kFixedOne; x < hi.x; x += kFixedOne) {
                for (int32_t y = lo.y + kFixedOne; y < hi.y; y += kFixedOne) {
                    const sFixedVector p{x, y, walker.z};
                    if (InBox(p, korb01::kCameraAreaCentre, korb01::kCameraAreaHalf)) continue;
                    const double d = std::sqrt(static_cast<double>(DistanceSquared(p, walker))) / kFixedOne;
                    if (d < 9.0 || d > 40.0) continue;
                    const double key = (hasCamera ? 1000.0 : 0.0) + (LikelySeenFrom(p, walker) ? 0.0 : 100.0) +
                                       std::abs(d - 14.0);
                    spots.push_back({key, p});
                }
            }
        }
    }
    std::ranges::sort(spots, {}, &sSpot::key);
    std::vector<sFixedVector> out;
    for (size_t i = 0; i < spots.size() && out.size() < 60; ++i) out.push_back(spots[i].at);
    return out;
}

// The player shadows the walker: 26 units east of him while he walks (out
// of his notice, within sight); while he stops, in a hiding zone, trying
// the next spot while he is not hidden there.
int32_t gHiddenAt = -1;
bool gAside = false;
constexpr sFixedVector kAside = korb01::At(-471.14, 1456.96);
// Shadowing turns (of 5 frames) the walk takes, found by the suite's dry run.
constexpr int32_t kMostTurns = 500;
int32_t gShadowTurns = kMostTurns;
int32_t gTurnsTaken = 0;
int32_t gShadowCalls = 0;
std::vector<sFixedVector> gSpots;
size_t gSpot = 0;
bool ShadowWalker() {
    ++gShadowCalls;
    cKOR_B01* mission = Mission();
    if (mission == nullptr) return true;
    const korb01::cMissionOnFootKorean& walker = mission->onFootKorean;
    if (StateEntries(*mission, "cKOR_B01::StartMidtro1Cutscene") > 0) {
        // Out of the way of the Koreans' car and the spotted area.
        if (!gAside) {
            Player().SetPosition(kAside);
            if (gTurnsTaken == 0) gTurnsTaken = gShadowCalls;
        }
        gAside = true;
        return true;
    }
    if (!Up(walker.korean) || walker.waypointIndex >= korb01::kWaypointCount || Player().GetVehicle().IsValid()) {
        return true;
    }
    const sFixedVector at = walker.korean.GetPosition();
    if (walker.waitingFlag != 0) {
        if (gHiddenAt != walker.waypointIndex) {
            gHiddenAt = walker.waypointIndex;
            gSpots = HidingSpots(walker.waypointIndex, at);
            gSpot = 0;
        } else if (walker.hiddenFlag != 0) {
            return true;
        } else {
            ++gSpot;
        }
        if (gSpot < gSpots.size()) Player().SetPosition(gSpots[gSpot]);
        return true;
    }
    gHiddenAt = -1;
    // Where the camera does not show him, the next side of him is tried.
    static int32_t side = 0;
    if (!IsPointVisible(at, 3 * kFixedOne, 0)) side = (side + 1) % 8;
    const double angle = side * 3.14159265 / 4.0;
    Player().SetPosition({at.x + static_cast<int32_t>(26.0 * kFixedOne * std::cos(angle)),
                          at.y + static_cast<int32_t>(26.0 * kFixedOne * std::sin(angle)), at.z});
    return true;
}

bool FaceTheBugPoint() {
    if (!Up(Player())) return false;
    Player().SetPosition(korb01::kBugPoint);
    Player().SetHeading(0);
    return true;
}

bool KillSecondKorean() {
    cKOR_B01* mission = Mission();
    return mission != nullptr && Up(mission->secondKorean) && mission->secondKorean.Kill(false);
}
bool KillWalker() {
    cKOR_B01* mission = Mission();
    return mission != nullptr && Up(mission->onFootKorean.korean) && mission->onFootKorean.korean.Kill(false);
}
bool WalkUpToTheWalker() {
    cKOR_B01* mission = Mission();
    if (mission == nullptr || !Up(mission->onFootKorean.korean)) return false;
    const sFixedVector at = mission->onFootKorean.korean.GetPosition();
    return Player().SetPosition({at.x + 5 * kFixedOne, at.y, at.z});
}
bool FallFarBehind() {
    cKOR_B01* mission = Mission();
    if (mission == nullptr || !Up(mission->onFootKorean.korean)) return false;
    const sFixedVector at = mission->onFootKorean.korean.GetPosition();
    return Player().SetPosition({at.x + 110 * kFixedOne, at.y, at.z});
}

bool ResetShadow() {
    gShadowCalls = 0;
    gHiddenAt = -1;
    gAside = false;
    gSpots.clear();
    return true;
}

std::vector<sKitStep> ToWalk() {
    return {Await("cKOR_B01::FollowOnFootKorean", kLaunchFrames), Act(ResetShadow)};
}

std::vector<sKitStep> ToPlantBug() {
    std::vector<sKitStep> steps = ToWalk();
    for (int32_t i = 0; i < gShadowTurns; ++i) {
        steps.push_back(Act(ShadowWalker));
        steps.push_back(Frames(5));
    }
    steps.push_back(Await("cKOR_B01::StartMidtro1Cutscene", 60));
    // A walk a little slower than the dry run's ends after the last turn:
    // the player still steps aside before the bug's phase.
    steps.push_back(Act(ShadowWalker));
    steps.push_back(Await("cKOR_B01::PlantBug", kLaunchFrames));
    return steps;
}

std::vector<sKitStep> ToBlips() {
    std::vector<sKitStep> steps = ToPlantBug();
    steps.insert(steps.end(), {Act(FaceTheBugPoint), Await("cKOR_B01::BugMiniGame", 10),
                               {.kind = eKitStep::kAwaitApp, .value = 84, .limit = 60},
                               {.kind = eKitStep::kMiniGameResult, .value = 1},
                               Await("cKOR_B01::FollowBlips", kLaunchFrames),
                               {.kind = eKitStep::kVehicleIn, .value = 61}});
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToBlips();
    for (int32_t i = 0; i < korb01::kBlipCount; ++i) {
        steps.push_back({.kind = eKitStep::kDriveTo, .point = korb01::kBlips[static_cast<size_t>(i)]});
        if (i + 1 < korb01::kBlipCount) steps.push_back(Await("cMissionFollowBlips::DoFollowBlips", 30, i + 2));
    }
    steps.push_back(Await("cKOR_B01::DoOutroCutscene", 30));
    steps.push_back(Await("cKOR_B01::OutroCutsceneDone", kLaunchFrames));
    return steps;
}

class KorB01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        for (uint32_t id : kPrerequisites) MissionDirector().SetMissionDone(id);
        Neutral();
        MeasureTheWalk();
        // The warm-up pass marks the mission done, as the runs after it
        // find it (its launcher no longer shown after a failure).
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
        Neutral();
    }
    // A dry run of the walk through the kit tells how many shadowing turns
    // it takes (the run itself ends as it may); the steps take a few more,
    // which the player spends aside.
    static void MeasureTheWalk() {
        std::vector<sKitStep> steps = ToWalk();
        for (int32_t i = 0; i < kMostTurns; ++i) {
            steps.push_back(Act(ShadowWalker));
            steps.push_back(Frames(5));
        }
        gTurnsTaken = 0;
        cMissionKit(*sRunner).RunPass(MissionOf(std::move(steps), {false, 3, 1349}));
        ASSERT_GT(gTurnsTaken, 0);
        gShadowTurns = gTurnsTaken + 30;
        Neutral();
    }
    static cKOR_B01* LaunchTo(std::string_view state) {
        sRunner->RequestMission(korb01::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cKOR_B01* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        Neutral();
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }
    static sKitMission Steps() { return MissionOf(PassSteps(), {true, 0, 0}); }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(korb01::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, const sKitReport& report) {
        return cMissionKit(*sRunner).RunPass(MissionOf(std::move(steps), report));
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> KorB01Test::sRunner;
std::vector<sKitStep> KorB01Test::sSteps;
cMissionKit::sPassTrace KorB01Test::sTrace;

// The pass: one report (1, 0, 0), the four scenes played, the walk, the
// bug and the sixteen blips each once.
TEST_F(KorB01Test, ThePassFollowsTheKoreansHome) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cKOR_B01::Passed"), 1) << ::testing::PrintToString(trace.states);
    EXPECT_EQ(count("cKOR_B01::BugMiniGame"), 1);
    EXPECT_EQ(count("cMissionFollowBlips::DoFollowBlips"), 1);
    for (const char* scene : {korb01::kIntroScene, korb01::kMidtro1Scene, korb01::kMidtro2Scene, korb01::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// The bug's test at the point behind the car: facing 0 to 59 or 301 to 360
// starts the mini-game, 60 to 300 does not; 1.4998 units off still counts,
// 1.5 does not.
struct sBugCase {
    double offset;
    int32_t heading;
    bool starts;
};

class KorB01BugTest : public KorB01Test, public ::testing::WithParamInterface<sBugCase> {};

TEST_P(KorB01BugTest, TheBugTestTakesPlaceAndHeading) {
    cKOR_B01* mission = LaunchTo("cKOR_B01::FollowOnFootKorean");
    ASSERT_NE(mission, nullptr);
    const sBugCase& c = GetParam();
    // The heading turns the player in place: it is set first, at the point.
    Player().SetPosition(korb01::kBugPoint);
    Player().SetHeading(c.heading);
    sFixedVector at = Player().GetPosition();
    at.x = korb01::kBugPoint.x + static_cast<int32_t>(c.offset * kFixedOne);
    at.y = korb01::kBugPoint.y;
    Player().SetPosition(at);
    sFixedVector placed = Player().GetPosition();
    placed.z = korb01::kBugPoint.z;
    Player().SetPosition(placed);
    mission->CheckDirForBugMiniGame();
    EXPECT_EQ(StateEntries(*mission, "cKOR_B01::BugMiniGame"), c.starts ? 1u : 0u)
        << "offset " << c.offset << " heading " << c.heading << " read back " << Player().GetHeading();
    EndByHand();
}

INSTANTIATE_TEST_SUITE_P(Cases, KorB01BugTest,
                         ::testing::Values(sBugCase{0.0, 0, true}, sBugCase{0.0, 59, true},
                                           sBugCase{0.0, 301, true}, sBugCase{0.0, 360, true},
                                           sBugCase{0.0, 60, false}, sBugCase{0.0, 300, false},
                                           sBugCase{1.4998, 0, true}, sBugCase{1.5, 0, false}));

// The fail rows, each its own run to its one report.
struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

std::vector<sKitStep> KoreanKilled() {
    std::vector<sKitStep> steps = ToWalk();
    steps.insert(steps.end(), {Frames(5), Act(ShadowWalker), Frames(5), Act(KillSecondKorean), Frames(40)});
    return steps;
}
std::vector<sKitStep> WalkerDeadBeforeTheWalk() {
    return {Await("cMissionOnFootKorean::Idle", kLaunchFrames), Act(KillWalker), Frames(5)};
}
std::vector<sKitStep> SeenUpClose() {
    std::vector<sKitStep> steps = ToWalk();
    steps.insert(steps.end(), {Frames(5), Act(WalkUpToTheWalker), Frames(70)});
    return steps;
}
std::vector<sKitStep> LostTheWalker() {
    std::vector<sKitStep> steps = ToWalk();
    steps.insert(steps.end(), {Frames(5), Act(FallFarBehind), Frames(40)});
    return steps;
}
std::vector<sKitStep> NoBugPlanted() {
    std::vector<sKitStep> steps = ToPlantBug();
    steps.push_back(Frames(460));
    return steps;
}
// The spotted area by the Koreans' car, walked into on the way to the bug.
bool StepIntoSpottedArea() { return Player().SetPosition(korb01::kSpottedCentre); }
std::vector<sKitStep> SpottedByTheCar() {
    std::vector<sKitStep> steps = ToPlantBug();
    steps.insert(steps.end(), {Frames(5), Act(StepIntoSpottedArea), Frames(60)});
    return steps;
}
// The bug game left alone until its timer of 450 runs out.
std::vector<sKitStep> BugTimerRunsOut() {
    std::vector<sKitStep> steps = ToPlantBug();
    steps.insert(steps.end(), {Act(FaceTheBugPoint), Await("cKOR_B01::BugMiniGame", 10),
                               {.kind = eKitStep::kAwaitApp, .value = 84, .limit = 60}, Frames(520)});
    return steps;
}
std::vector<sKitStep> FarFromTheBlip() {
    std::vector<sKitStep> steps = ToBlips();
    steps.insert(steps.end(), {{.kind = eKitStep::kDriveTo, .point = korb01::kBlips[0]},
                               Await("cMissionFollowBlips::DoFollowBlips", 30, 2),
                               {.kind = eKitStep::kDriveTo, .point = korb01::At(-300.0, 1300.0)},
                               Frames(230)});
    return steps;
}

// A gun fired gives the player away. He stands north of the walker and
// shoots north, away from him.
constexpr int32_t kPistol = 5;
bool StandNorthOfTheWalker() {
    cKOR_B01* mission = Mission();
    if (mission == nullptr || !Up(mission->onFootKorean.korean)) return false;
    const sFixedVector at = mission->onFootKorean.korean.GetPosition();
    Player().SetPosition({at.x, at.y + 20 * kFixedOne, at.z});
    return Player().SetHeading(0);
}
bool ArmWithAPistol() {
    if (!StandNorthOfTheWalker()) return false;
    Player().GiveWeapon(kPistol, -1, false);
    return Player().SelectWeaponSlot(GetWeaponSlot(kPistol));
}
bool Shoot() { return Player().FireWeapon(255); }
bool Disarm() { return Player().RemoveAllWeapons(); }
std::vector<sKitStep> FiredAGun() {
    std::vector<sKitStep> steps = ToWalk();
    // A few shots: one of them may only start a reload.
    steps.insert(steps.end(), {Frames(5), Act(ArmWithAPistol), Frames(2), Act(Shoot), Frames(2), Act(Shoot),
                               Frames(2), Act(Shoot), Frames(80), Act(Disarm)});
    return steps;
}
// A respray shop's work on the player's car: the walker is lost in the walk
// and the Koreans on the route; with the walker dead before the route it is
// a dead Korean.
bool Respray() {
    PlayerTable().Get(0)->PostPlayerEvent(kPlayerEventResprayed);
    return true;
}
bool ResprayAndKillTheWalker() { return Respray() && KillWalker(); }
std::vector<sKitStep> ResprayedOnTheWalk() {
    std::vector<sKitStep> steps = ToWalk();
    steps.insert(steps.end(), {Frames(5), Act(Respray), Frames(60)});
    return steps;
}
std::vector<sKitStep> ResprayedAsTheWalkerDies() {
    std::vector<sKitStep> steps = ToWalk();
    steps.insert(steps.end(), {Frames(5), Act(ResprayAndKillTheWalker), Frames(60)});
    return steps;
}
std::vector<sKitStep> ResprayedOnTheRoute() {
    std::vector<sKitStep> steps = ToBlips();
    steps.insert(steps.end(), {Frames(5), Act(Respray), Frames(60)});
    return steps;
}

class KorB01FailTest : public KorB01Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(KorB01FailTest, EndsWithItsOneReport) {
    const std::vector<std::string> failures = RunSteps(GetParam().steps(), GetParam().report);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KorB01FailTest,
    ::testing::Values(sFailRow{"KoreanKilled", KoreanKilled, {false, 3, 1346}},
                      sFailRow{"WalkerDeadBeforeTheWalk", WalkerDeadBeforeTheWalk, {false, 3, 1346}},
                      sFailRow{"SeenUpClose", SeenUpClose, {false, 3, 1347}},
                      sFailRow{"LostTheWalker", LostTheWalker, {false, 3, 1348}},
                      sFailRow{"NoBugPlanted", NoBugPlanted, {false, 3, 1349}},
                      sFailRow{"SpottedByTheCar", SpottedByTheCar, {false, 3, 1347}},
                      sFailRow{"BugTimerRunsOut", BugTimerRunsOut, {false, 3, 1347}},
                      sFailRow{"FarFromTheBlip", FarFromTheBlip, {false, 3, 1348}},
                      sFailRow{"FiredAGun", FiredAGun, {false, 3, 1347}},
                      sFailRow{"ResprayedOnTheWalk", ResprayedOnTheWalk, {false, 3, 1348}},
                      sFailRow{"ResprayedAsTheWalkerDies", ResprayedAsTheWalkerDies, {false, 3, 1346}},
                      sFailRow{"ResprayedOnTheRoute", ResprayedOnTheRoute, {false, 3, 1348}}),
    [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// The blip route's times and texts: the first two blips 360 frames, the
// rest 180, one after a blip missed 240; the first blip's text, the
// second's, and the late text whenever a blip was missed. A player 120 or
// more from the last blip when the next starts places none.
bool ShowsObjective(uint16_t id) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(id);
    if (shown == nullptr || text == nullptr) return false;
    size_t n = 0;
    while (shown[n] != 0 && shown[n] == text[n]) ++n;
    return shown[n] == text[n];
}

TEST_F(KorB01Test, TheBlipRouteTimesEachBlipAndTellsItsText) {
    cKOR_B01* mission = LaunchTo("cKOR_B01::FollowOnFootKorean");
    ASSERT_NE(mission, nullptr);
    constexpr int32_t kNone = 0;
    const struct {
        int32_t blip;
        uint8_t late;
        int32_t time;
        uint16_t text;
    } rows[] = {{0, 0, 360, 1338}, {1, 0, 360, 1345}, {2, 0, 180, kNone}, {7, 0, 180, kNone},
                {1, 1, 360, 1339}, {2, 1, 240, 1339}, {15, 1, 240, 1339}};
    korb01::cMissionFollowBlips& route = mission->followBlips;
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "blip " << row.blip << " late " << int{row.late});
        route.ClearCallbacks();
        route.blipMarker.Clear();
        ClearAllObjectives();
        route.blipCount = row.blip;
        route.lateFlag = row.late;
        route.blipTime = 0;
        if (row.blip > 0) Player().SetPosition(korb01::kBlips[static_cast<size_t>(row.blip - 1)]);
        route.DoFollowBlips();
        EXPECT_EQ(route.blipTime, row.time);
        EXPECT_EQ(route.lateFlag, 0) << "a late blip is told once";
        EXPECT_TRUE(route.blipMarker.IsValid());
        for (const uint16_t text : {uint16_t{1338}, uint16_t{1339}, uint16_t{1345}}) {
            EXPECT_EQ(ShowsObjective(text), text == row.text) << text;
        }
    }
    route.ClearCallbacks();
    route.blipMarker.Clear();
    route.blipCount = 4;
    route.blipTime = 0;
    sFixedVector far = korb01::kBlips[3];
    far.x += 121 * kFixedOne;
    Player().SetPosition(far);
    route.DoFollowBlips();
    EXPECT_FALSE(route.blipMarker.IsValid()) << "too far from the last blip: no next one";
    EXPECT_EQ(route.blipTime, 0);
    route.ClearCallbacks();
    EndByHand();
}

// The intro's train runs west from its start and brakes to a stop: 171
// frames of movement, about 42.9 units on.
TEST_F(KorB01Test, TheTrainStopsAfter171Frames) {
    cKOR_B01* mission = LaunchTo("cKOR_B01::FollowOnFootKorean");
    ASSERT_NE(mission, nullptr);
    // The walk is left alone while the train runs.
    mission->onFootKorean.lost = sCallbackHandle{};
    mission->onFootKorean.spotted = sCallbackHandle{};
    korb01::cMissionTrain& train = mission->intro.train;
    train.Start();
    ASSERT_TRUE(train.train.IsValid());
    // Its first step is taken as it starts.
    const int32_t start = korb01::kTrainStart.x;
    int32_t x = train.train.GetPosition().x;
    int32_t moving = x != start ? 1 : 0;
    for (int32_t frame = 0; frame < 240; ++frame) {
        sRunner->RunFrames(1);
        ASSERT_EQ(Mission(), mission) << "the mission ended at frame " << frame;
        ASSERT_TRUE(train.train.IsValid()) << frame;
        const int32_t now = train.train.GetPosition().x;
        if (now != x) ++moving;
        EXPECT_LE(now, x) << "the train only runs west, frame " << frame;
        x = now;
    }
    EXPECT_EQ(moving, 171);
    EXPECT_NEAR((start - x) / static_cast<double>(kFixedOne), 42.9, 0.05);
    EXPECT_EQ(train.speed, 0);
    train.ClearCallbacks();
    train.train.Delete(0);
    EndByHand();
}

// A set piece is built when the player comes within 100 units of it, once,
// and let go when he is beyond 150 again; between the two it stands.
TEST_F(KorB01Test, ASetPieceIsBuiltOnceAndLetGoBeyond150) {
    cKOR_B01* mission = LaunchTo("cKOR_B01::FollowOnFootKorean");
    ASSERT_NE(mission, nullptr);
    // The walk is left alone while the player is away from it.
    mission->onFootKorean.lost = sCallbackHandle{};
    mission->onFootKorean.spotted = sCallbackHandle{};
    korb01::cMissionIncidentalEvent& piece = mission->events[0];
    piece.Setup(0, mission->models[3], mission->models[4], mission->models[5], mission->models[6]);
    const auto standOff = [&](double units) {
        Player().SetPosition({piece.centre.x + static_cast<int32_t>(units * kFixedOne), piece.centre.y, piece.centre.z});
        sRunner->RunFrames(5);
        return Mission() == mission;
    };
    const auto standing = [&] {
        return std::ranges::count_if(piece.props, [](const DynamicProp& prop) { return prop.IsValid(); });
    };
    ASSERT_TRUE(standOff(120.0));
    EXPECT_EQ(piece.builtCount, 0);
    EXPECT_EQ(standing(), 0);
    ASSERT_TRUE(standOff(50.0));
    EXPECT_EQ(piece.builtCount, 1);
    EXPECT_EQ(standing(), 3) << "three barriers";
    ASSERT_TRUE(standOff(140.0));
    ASSERT_TRUE(standOff(20.0));
    EXPECT_EQ(piece.builtCount, 1) << "built once";
    EXPECT_EQ(standing(), 3);
    ASSERT_TRUE(standOff(160.0));
    EXPECT_EQ(standing(), 0) << "let go beyond 150";
    EXPECT_TRUE(std::ranges::none_of(piece.vehicles, [](const Vehicle& car) { return car.IsValid(); }));
    piece.ClearCallbacks();
    EndByHand();
}

// In a vehicle the meter climbs 2 an update, every 3 frames, from 0 to
// 128 in 192 frames while he keeps beyond 8 units of the walker; full, it
// gives the spotted report.
std::vector<int32_t> gMeters;
bool KeepCarBesideWalker() {
    cKOR_B01* mission = Mission();
    if (mission == nullptr || !Up(mission->onFootKorean.korean)) return true;
    const Vehicle car = Player().GetVehicle();
    if (!car.IsValid()) return false;
    const sFixedVector at = mission->onFootKorean.korean.GetPosition();
    car.SetPosition({at.x + 20 * kFixedOne, at.y, at.z}, 0, 1);
    if (gMeters.empty()) mission->onFootKorean.meter = 0;
    gMeters.push_back(mission->onFootKorean.meter);
    return true;
}

TEST_F(KorB01Test, InAVehicleTheMeterFillsIn192Frames) {
    gMeters.clear();
    std::vector<sKitStep> steps = ToWalk();
    steps.push_back({.kind = eKitStep::kVehicleIn, .value = 61});
    for (int32_t i = 0; i < 80; ++i) {
        steps.push_back(Act(KeepCarBesideWalker));
        steps.push_back(Frames(3));
    }
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 3, 1347});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    // The meter's updates begin a few frames into the walk.
    const auto rise = std::ranges::find_if(gMeters, [](int32_t meter) { return meter > 0; });
    ASSERT_NE(rise, gMeters.end()) << ::testing::PrintToString(gMeters);
    const auto start = static_cast<size_t>(rise - gMeters.begin()) - 1;
    // Reaching a waypoint enters a state that updates the meter at once, so
    // the sample it falls in holds two updates.
    size_t full = 0;
    int32_t doubled = 0;
    for (size_t i = start + 1; i < gMeters.size(); ++i) {
        if (gMeters[i] >= 128) {
            full = i;
            break;
        }
        const int32_t rise = gMeters[i] - gMeters[i - 1];
        if (rise == 4) ++doubled;
        EXPECT_TRUE(rise == 2 || rise == 4) << "sample " << i << ": " << ::testing::PrintToString(gMeters);
    }
    EXPECT_LE(doubled, 2) << ::testing::PrintToString(gMeters);
    ASSERT_GT(full, 0u) << ::testing::PrintToString(gMeters);
    EXPECT_NEAR(static_cast<double>(full - start), 64.0, 1.0) << "samples of 3 frames until full";
}

// A death or an arrest while the fail path fades out (the walker on
// screen) keeps the fail's reason: one report, (0, 3, 1347).
bool gGoneInFade = false;
bool NoteFadeUnderWay() {
    cKOR_B01* mission = Mission();
    gGoneInFade = mission != nullptr && StateEntries(*mission, "cKOR_B01::Failed") == 1 &&
                  StateEntries(*mission, "cKOR_B01::FailedFadedOut") == 0 && !MissionFrame().HasReported();
    return true;
}

struct sGoneInFade {
    const char* name;
    eKitStep gone;
};

class KorB01FailFadeTest : public KorB01Test, public ::testing::WithParamInterface<sGoneInFade> {};

TEST_P(KorB01FailFadeTest, TheFailKeepsItsReason) {
    gGoneInFade = false;
    std::vector<sKitStep> steps = ToWalk();
    steps.insert(steps.end(), {Frames(5), Act(WalkUpToTheWalker), Await("cKOR_B01::Failed", 150), Frames(3),
                               Act(NoteFadeUnderWay), {.kind = GetParam().gone}, Frames(120)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 3, 1347});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gGoneInFade) << "the player was gone while the fade was under way";
    const cKOR_B01* mission = Mission();
    EXPECT_EQ(mission, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, KorB01FailFadeTest,
                         ::testing::Values(sGoneInFade{"Arrested", eKitStep::kBust},
                                           sGoneInFade{"Killed", eKitStep::kKill}),
                         [](const ::testing::TestParamInfo<sGoneInFade>& info) { return std::string(info.param.name); });

// A fail out of the bug game leaves neither the game's app open nor the
// player's controls locked once the mission is gone, whether the fail fades
// out (a Korean on screen) or reports at once (none on screen).
bool gKoreanOnScreen = false;
bool NoteKoreanOnScreen() {
    cKOR_B01* mission = Mission();
    if (mission == nullptr) return false;
    gKoreanOnScreen = mission->IsKoreanOnScreen();
    return true;
}
bool MoveKoreansOutOfSight() {
    cKOR_B01* mission = Mission();
    if (mission == nullptr) return false;
    bool moved = false;
    for (const Ped* korean : {&mission->onFootKorean.korean, &mission->secondKorean}) {
        if (!Up(*korean)) continue;
        const sFixedVector at = korean->GetPosition();
        moved = korean->SetPosition({at.x + 200 * kFixedOne, at.y, at.z}) || moved;
    }
    return moved;
}
// The bug's timer: at the HUD's left edge, 180 down, counting the
// mission's 450 frames down under text 119.
struct sTimerSeen {
    bool made = false;
    int32_t x = 0;
    int32_t y = 0;
    bool countsTheValue = false;
    bool showsItsText = false;
};
sTimerSeen gTimerSeen;
// The counter's text holds its colour code, the label and the count.
bool HoldsText(const uint16_t* shown, uint16_t id) {
    const uint16_t* text = ScriptTextById(id);
    if (shown == nullptr || text == nullptr || text[0] == 0) return false;
    const std::u16string_view whole(reinterpret_cast<const char16_t*>(shown));
    return whole.find(reinterpret_cast<const char16_t*>(text)) != std::u16string_view::npos;
}
bool NoteTheBugTimer() {
    cKOR_B01* mission = Mission();
    if (mission == nullptr) return false;
    const auto* counter = dynamic_cast<const Gui::cCounter*>(mission->bugTimer.Get());
    gTimerSeen.made = counter != nullptr;
    if (counter == nullptr) return true;
    gTimerSeen.x = counter->X();
    gTimerSeen.y = counter->Y();
    gTimerSeen.countsTheValue = counter->ValueSource() == &mission->bugTimerValue && mission->bugTimerValue > 400 &&
                                mission->bugTimerValue <= 450;
    gTimerSeen.showsItsText = HoldsText(counter->Text(), 119);
    return true;
}
bool gFaded = false;
bool NoteTheFailPath() {
    cKOR_B01* mission = Mission();
    if (mission != nullptr) gFaded = StateEntries(*mission, "cKOR_B01::FailedFadedOut") > 0;
    return true;
}

class KorB01BugFailTest : public KorB01Test, public ::testing::WithParamInterface<bool> {};

TEST_P(KorB01BugFailTest, AFailOutOfTheBugGameClosesItAndGivesControlBack) {
    const bool outOfSight = GetParam();
    gTimerSeen = {};
    gKoreanOnScreen = !outOfSight;
    gFaded = false;
    std::vector<sKitStep> steps = ToPlantBug();
    steps.insert(steps.end(), {Act(FaceTheBugPoint), Await("cKOR_B01::BugMiniGame", 10),
                               {.kind = eKitStep::kAwaitApp, .value = 84, .limit = 60}, Act(NoteTheBugTimer)});
    if (outOfSight) steps.push_back(Act(MoveKoreansOutOfSight));
    steps.insert(steps.end(), {Frames(5), Act(NoteKoreanOnScreen),
                               {.kind = eKitStep::kFrames, .state = "cKOR_B01::FailedEnd", .value = 520},
                               Act(NoteTheFailPath), Frames(60)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 3, 1347});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gKoreanOnScreen, !outOfSight);
    EXPECT_EQ(gFaded, !outOfSight) << "the fade out only with a Korean on screen";
    ASSERT_TRUE(gTimerSeen.made);
    EXPECT_EQ(gTimerSeen.x, MissionHudLeftX());
    EXPECT_EQ(gTimerSeen.y, 180);
    EXPECT_TRUE(gTimerSeen.countsTheValue);
    EXPECT_TRUE(gTimerSeen.showsItsText);
    EXPECT_EQ(Mission(), nullptr);
    EXPECT_FALSE(IsPdaAppOpen(84));
    EXPECT_TRUE(Player().HasControl());
}

INSTANTIATE_TEST_SUITE_P(Koreans, KorB01BugFailTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OutOfSight" : "OnScreen");
                         });

// What the mission changes for its length, the weather, the two gangs'
// shares of the streets and the camera switch, is given back at each end.
struct sGivenBack {
    int32_t weatherMode = 0;
    std::array<int32_t, 4> gangShares{};
    int32_t cameraSwitch = 0;
    bool operator==(const sGivenBack&) const = default;
};
sGivenBack ReadGivenBack() {
    sGivenBack seen;
    seen.weatherMode = TimeCycle().GetWeatherMode();
    cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr) return seen;
    const auto& shares = player->Spawner().categoryPercents;
    seen.gangShares = {shares[12].ped, shares[12].vehicle, shares[8].ped, shares[8].vehicle};
    seen.cameraSwitch = player->CameraSwitch();
    return seen;
}
std::optional<sGivenBack> gDuringMission;
// A hiding camera turns the switch off while it holds the view.
bool NoteTheMissionsWorld() {
    gDuringMission = ReadGivenBack();
    return Player().SetCameraSwitchEnabled(false);
}

struct sEndRow {
    const char* name;
    std::vector<sKitStep> (*tail)();
    sKitReport report;
};
std::vector<sKitStep> SeenAndFaded() { return {Frames(5), Act(WalkUpToTheWalker), Frames(120)}; }
std::vector<sKitStep> LostOutOfSight() { return {Frames(5), Act(FallFarBehind), Frames(60)}; }
std::vector<sKitStep> Killed() { return {Frames(5), {.kind = eKitStep::kKill}, Frames(60)}; }
std::vector<sKitStep> Arrested() { return {Frames(5), {.kind = eKitStep::kBust}, Frames(60)}; }
std::vector<sKitStep> ThePassOn() {
    std::vector<sKitStep> steps = PassSteps();
    steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(ToWalk().size()));
    return steps;
}

class KorB01GivenBackTest : public KorB01Test, public ::testing::WithParamInterface<sEndRow> {};

TEST_P(KorB01GivenBackTest, TheWeatherGangsAndCameraSwitchComeBack) {
    gDuringMission.reset();
    std::vector<sKitStep> steps = ToWalk();
    steps.push_back(Act(NoteTheMissionsWorld));
    const std::vector<sKitStep> tail = GetParam().tail();
    steps.insert(steps.end(), tail.begin(), tail.end());
    const std::vector<std::string> failures = RunSteps(std::move(steps), GetParam().report);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ASSERT_TRUE(gDuringMission.has_value());
    EXPECT_EQ(*gDuringMission, (sGivenBack{3, {0, 0, 0, 0}, 1}));
    EXPECT_EQ(ReadGivenBack(), (sGivenBack{cTimeCycle::kRandomWeather, {100, 100, 100, 100}, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, KorB01GivenBackTest,
    ::testing::Values(sEndRow{"Passed", ThePassOn, {true, 0, 0}}, sEndRow{"SeenAndFaded", SeenAndFaded, {false, 3, 1347}},
                      sEndRow{"LostOutOfSight", LostOutOfSight, {false, 3, 1348}},
                      sEndRow{"Killed", Killed, {false, 0, 0}}, sEndRow{"Arrested", Arrested, {false, 0, 0}}),
    [](const ::testing::TestParamInfo<sEndRow>& info) { return std::string(info.param.name); });

// The weapon watch hears every blow and shot: bare hands (slot 0) and a
// melee weapon (slot 1) are no shot and the watch goes on; a gun gives the
// player away.
TEST_F(KorB01Test, OnlyAGunFiredGivesThePlayerAway) {
    cKOR_B01* mission = LaunchTo("cKOR_B01::FollowOnFootKorean");
    ASSERT_NE(mission, nullptr);
    // The walk is left alone while the player stands by.
    mission->onFootKorean.lost = sCallbackHandle{};
    mission->onFootKorean.spotted = sCallbackHandle{};
    const korb01::cMissionWeaponFiredManager& watch = mission->weaponFiredManager;
    constexpr int32_t kBat = 4;
    constexpr int32_t kNoWeapon = -1;
    const struct {
        int32_t weapon;
        int32_t slot;
        bool givesAway;
    } rows[] = {{kNoWeapon, 0, false}, {kBat, 1, false}, {kPistol, 2, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "weapon " << row.weapon);
        ASSERT_TRUE(StandNorthOfTheWalker());
        Player().RemoveAllWeapons();
        if (row.weapon != kNoWeapon) {
            Player().GiveWeapon(row.weapon, -1, false);
            ASSERT_EQ(GetWeaponSlot(row.weapon), row.slot);
        }
        Player().SelectWeaponSlot(row.slot);
        sRunner->RunFrames(2);
        // Bare hands read back as no slot.
        ASSERT_EQ(Player().GetCurrentWeaponSlot(), row.weapon == kNoWeapon ? Ped::kCurrentSlot : row.slot);
        const uint32_t watches = StateEntries(watch, "cMissionWeaponFiredManager::StartCheckForFiredWeapon");
        bool heard = false;
        for (int32_t shot = 0; shot < 3 && !heard; ++shot) {
            Player().FireWeapon(255);
            for (int32_t frame = 0; frame < 20 && !heard; ++frame) {
                sRunner->RunFrames(1);
                heard = StateEntries(watch, "cMissionWeaponFiredManager::StartCheckForFiredWeapon") > watches ||
                        StateEntries(*mission, "cKOR_B01::WaitBeforeKoreanSpottedPlayer") > 0;
            }
        }
        ASSERT_TRUE(heard) << "the blow or shot was heard";
        EXPECT_EQ(StateEntries(*mission, "cKOR_B01::WaitBeforeKoreanSpottedPlayer"), row.givesAway ? 1u : 0u);
    }
    Player().RemoveAllWeapons();
    EndByHand();
}

// Hidden at a stop the meter falls 3 an update down to 0 (the sample in
// which a state entry updates it as well holds two updates); once the
// walker walks on the player falls behind and loses him.
std::vector<int32_t> gHiddenMeters;
bool gSampling = false;
bool gSampled = false;
bool ShadowAndSampleTheHiddenMeter() {
    cKOR_B01* mission = Mission();
    if (mission == nullptr || gSampled) return true;
    korb01::cMissionOnFootKorean& walker = mission->onFootKorean;
    if (gSampling) {
        if (walker.waitingFlag == 0 || walker.hiddenFlag == 0) {
            gSampled = true;
            FallFarBehind();
            return true;
        }
        gHiddenMeters.push_back(walker.meter);
        return true;
    }
    const sFixedVector before = Player().GetPosition();
    ShadowWalker();
    const sFixedVector after = Player().GetPosition();
    const bool stayed = before.x == after.x && before.y == after.y;
    if (stayed && walker.waitingFlag != 0 && walker.hiddenFlag != 0 && gHiddenAt == walker.waypointIndex) {
        walker.meter = 60;
        gHiddenMeters.push_back(walker.meter);
        gSampling = true;
    }
    return true;
}

TEST_F(KorB01Test, HiddenAtAStopTheMeterFalls3AnUpdate) {
    gHiddenMeters.clear();
    gSampling = false;
    gSampled = false;
    std::vector<sKitStep> steps = ToWalk();
    for (int32_t i = 0; i < gShadowTurns * 2; ++i) {
        steps.push_back(Act(ShadowAndSampleTheHiddenMeter));
        steps.push_back(Frames(3));
    }
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 3, 1348});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    ASSERT_TRUE(gSampled) << "the player hid at a stop";
    ASSERT_GE(gHiddenMeters.size(), 10u) << ::testing::PrintToString(gHiddenMeters);
    int32_t single = 0;
    for (size_t i = 1; i < gHiddenMeters.size(); ++i) {
        const int32_t was = gHiddenMeters[i - 1];
        const int32_t now = gHiddenMeters[i];
        if (was - now == 3) ++single;
        EXPECT_TRUE(now == std::max(was - 3, 0) || now == std::max(was - 6, 0))
            << "sample " << i << ": " << ::testing::PrintToString(gHiddenMeters);
    }
    EXPECT_GT(single, 0) << ::testing::PrintToString(gHiddenMeters);
    EXPECT_EQ(gHiddenMeters.back(), 0) << "never below 0: " << ::testing::PrintToString(gHiddenMeters);
}

// Midtro 2 skipped: its skip path lets the Koreans and their car go and
// hands on once; the player stands where the scene would have left him,
// facing -70.
struct sSkipSeen {
    bool koreansGone = false;
    sFixedVector at{};
    int32_t heading = 0;
    uint32_t doneEntries = 0;
};
sSkipSeen gSkipSeen;
bool NoteTheSkippedEnd() {
    cKOR_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSkipSeen.koreansGone =
        !mission->onFootKorean.korean.IsValid() && !mission->secondKorean.IsValid() && !mission->koreansCar.IsValid();
    gSkipSeen.at = Player().GetPosition();
    gSkipSeen.heading = Player().GetHeading();
    gSkipSeen.doneEntries = StateEntries(*mission, "cKOR_B01::Midtro2CutsceneDone");
    return true;
}

TEST_F(KorB01Test, Midtro2SkippedHandsOnOnceWithThePlayerAside) {
    gSkipSeen = {};
    const size_t endsBefore = ScriptProbe().SceneEnds().size();
    std::vector<sKitStep> steps = ToPlantBug();
    steps.insert(steps.end(), {Act(FaceTheBugPoint), Await("cKOR_B01::BugMiniGame", 10),
                               {.kind = eKitStep::kAwaitApp, .value = 84, .limit = 60},
                               {.kind = eKitStep::kMiniGameResult, .value = 1},
                               Await("cKOR_B01::DoMidtro2Cutscene", 60),
                               {.kind = eKitStep::kAwaitSceneEvent, .value = 29, .limit = 400}});
    for (int32_t i = 0; i < 20; ++i) {
        steps.push_back({.kind = eKitStep::kTap});
        steps.push_back({.kind = eKitStep::kFrames, .state = "cKOR_B01::Midtro2CutsceneDone", .value = 5});
    }
    // Left standing, the player falls behind the route's second blip.
    steps.insert(steps.end(), {Await("cKOR_B01::Midtro2CutsceneDone", 120), Act(NoteTheSkippedEnd), Frames(900)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 3, 1348});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto ends = ScriptProbe().SceneEnds();
    const auto midtro2 =
        std::find_if(ends.begin() + static_cast<std::ptrdiff_t>(std::min(endsBefore, ends.size())), ends.end(),
                     [](const sProbeSceneEnd& end) { return end.file == korb01::kMidtro2Scene; });
    ASSERT_NE(midtro2, ends.end());
    EXPECT_EQ(midtro2->event, 29) << "the skip path";
    EXPECT_TRUE(gSkipSeen.koreansGone);
    EXPECT_EQ(gSkipSeen.doneEntries, 1u);
    // He ran to the spot while the scene played: the skip leaves him on it.
    EXPECT_NEAR(gSkipSeen.at.x / double(kFixedOne), -471.14, 0.01);
    EXPECT_NEAR(gSkipSeen.at.y / double(kFixedOne), 1456.96, 0.01);
    EXPECT_NEAR((gSkipSeen.heading + 360) % 360, 290, 1);
}

// A player wasted as the pass comes: the state becomes the death path and
// the one report is (0, 0, 0).
bool WastedAtThePass() {
    cKOR_B01* mission = Mission();
    cPlayer* player = PlayerTable().Get(0);
    if (mission == nullptr || player == nullptr) return false;
    player->SetHealth(0);
    player->Kill();
    mission->SetStateToPassed();
    return true;
}

TEST_F(KorB01Test, AWastedPlayerAtThePassFailsOnce) {
    std::vector<sKitStep> steps = PassSteps();
    steps.insert(steps.end(), {Act(WastedAtThePass), Frames(300)});
    const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The meter's bar: at the HUD's left edge, 200 down, out of 128.
TEST_F(KorB01Test, TheMeterBarStandsAtTheHudsLeftEdge) {
    cKOR_B01* mission = LaunchTo("cKOR_B01::FollowOnFootKorean");
    ASSERT_NE(mission, nullptr);
    const auto* bar = dynamic_cast<const Gui::cHudBar*>(mission->onFootKorean.meterBar.Get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->X(), MissionHudLeftX());
    EXPECT_EQ(bar->Y(), 200);
    EXPECT_EQ(bar->Maximum(), 128);
    EndByHand();
}

// The first stop: a player already hiding in zone 0 is told he is hidden
// and gets no blip; anywhere else he is told to hide and the hiding place
// is blipped. A zone hides him only while the walker is on screen.
TEST_F(KorB01Test, TheFirstStopTellsThePlayerWhereToHide) {
    cKOR_B01* mission = LaunchTo("cKOR_B01::FollowOnFootKorean");
    ASSERT_NE(mission, nullptr);
    korb01::cMissionOnFootKorean& walker = mission->onFootKorean;
    ASSERT_TRUE(Up(walker.korean));
    const sFixedVector zone0{(korb01::kZoneMin[0].x + korb01::kZoneMax[0].x) / 2,
                             (korb01::kZoneMin[0].y + korb01::kZoneMax[0].y) / 2, 0};
    const struct {
        bool inZone;
        uint16_t text;
        bool blip;
    } rows[] = {{true, 1344, false}, {false, 1343, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.inZone ? "in zone 0" : "elsewhere");
        walker.ClearCallbacks();
        walker.hidingPlaceBlip.Clear();
        ClearAllObjectives();
        Player().SetPosition(row.inZone ? zone0 : korb01::At(-690.0, 1330.0));
        sRunner->RunFrames(2);
        walker.waypointIndex = 6;
        walker.UpdateWalkRoute();
        EXPECT_TRUE(ShowsObjective(row.text));
        EXPECT_EQ(walker.hidingPlaceBlip.IsValid(), row.blip);
        EXPECT_EQ(walker.waitingFlag, 1);
    }
    // The walker beside the player in zone 0, then far off the screen.
    walker.ClearCallbacks();
    Player().SetPosition(zone0);
    walker.korean.SetPosition({zone0.x + 6 * kFixedOne, zone0.y, zone0.z});
    sRunner->RunFrames(20);
    ASSERT_TRUE(walker.IsWalkerVisible());
    EXPECT_TRUE(walker.IsPlayerInZone(0));
    walker.korean.SetPosition({zone0.x + 300 * kFixedOne, zone0.y, zone0.z});
    sRunner->RunFrames(5);
    ASSERT_FALSE(walker.IsWalkerVisible());
    EXPECT_FALSE(walker.IsPlayerInZone(0));
    walker.ClearCallbacks();
    EndByHand();
}

// Every run the pass gives, in chunks that the shards share.
class KorB01RunsTest : public KorB01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 32;

TEST_P(KorB01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KorB01RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
