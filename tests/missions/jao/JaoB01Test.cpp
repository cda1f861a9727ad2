// JAO_B01 through the mission kit on the sample world's south-west coast:
// the jet ski boarded, the course's points reached on it, the midtro, the
// first wave, the helicopter and the last goon boat sunk, then the outro for
// the pass; the runs derived from it; and the mission's own turns (the
// race's watches and its fail rows, the buoys, the waves and their timing,
// the boat's bar, the fail texts and the weapon of slot 4). The goon boats,
// the helicopter's flight, the area monitor and the scenes' sequences are
// fired by the test where they would fire.

#include "missions/jao/JaoB01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob01::cJAO_B01;

constexpr uint32_t kSeed = 64;
constexpr int32_t kNeutralFrames = 30;

// Away from the coast: where every run starts.
constexpr sFixedVector kLaunchSpot{60 * kFixedOne, 130 * kFixedOne, 0};

cJAO_B01* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaob01::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_B01*>(script->MainProcess());
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The helicopter's timer run on to two frames before its end.
bool CallTheHelicopter() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || mission->timerRunning == 0) return false;
    mission->heliTimer = jaob01::kHeliFrames - 2;
    return true;
}

// Every goon boat on the water destroyed, as their boats' deaths report.
bool SinkTheGoons() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    bool any = false;
    for (jaob01::cGoon& goon : mission->goons) {
        if (!goon.driver.IsValid()) continue;
        goon.SetState(MVK_SCRIPT_FN(jaob01::cGoon::CallGoonDead));
        any = true;
    }
    return any;
}

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Await(std::string_view state, int32_t limit) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }

// On the jet ski from the intro's end through the race's ten points.
std::vector<sKitStep> RaceSteps() {
    std::vector<sKitStep> steps = {
        Await("cJAO_B01::PlayerGetOnJetSki", 900),
        {.kind = eKitStep::kEnterVehicleAt, .point = jaob01::kJetSkiStart},
        Await("cJAO_B01::SetupSpeedChange", 30),
    };
    for (int32_t k = 0; k <= 9; ++k) {
        steps.push_back(DriveTo(jaob01::kCoursePoints[static_cast<size_t>(k)]));
        steps.push_back(Frames(4));
    }
    steps.push_back(Await("cJAO_B01::SetupFirstAttack", 60));
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = RaceSteps();
    const std::vector<sKitStep> defence = {
        Frames(10),
        Act(CallTheHelicopter),
        Await("cHeliRescue::HeliMove", 10),
        Act(SinkTheGoons),
        Await("cJAO_B01::Passed", 200),
    };
    steps.insert(steps.end(), defence.begin(), defence.end());
    return steps;
}

class JaoB01Test : public ::testing::Test {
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
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Steps(std::vector<sKitStep> steps = PassSteps(), sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        return StoryKitMission(jaob01::kMissionId, sSteps, report);
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }
    static std::vector<std::string> RunPass(std::vector<sKitStep> steps, sKitReport report) {
        cMissionKit kit(*sRunner);
        return kit.RunPass(Steps(std::move(steps), report));
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> JaoB01Test::sRunner;
std::vector<sKitStep> JaoB01Test::sSteps;
cMissionKit::sPassTrace JaoB01Test::sTrace;

// The pass: one report (1, 0, 0), through the race, the midtro, the first
// wave, the helicopter and the outro.
TEST_F(JaoB01Test, ThePassRacesDefendsTheBoatAndMeetsTheHelicopter) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) {
        return std::ranges::find(trace.states, state) - trace.states.begin();
    };
    EXPECT_LT(at("cJAO_B01::PlayerGetOnJetSki"), at("cJAO_B01::StopBoat"));
    EXPECT_LT(at("cJAO_B01::StopBoat"), at("cJAO_B01::Midtro"));
    EXPECT_LT(at("cJAO_B01::SetupFirstAttack"), at("cJAO_B01::SetupMissionComplete"));
    EXPECT_LT(at("cJAO_B01::Outro"), at("cJAO_B01::Passed"));
    EXPECT_EQ(std::ranges::count(trace.states, "cJAO_B01::Passed"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cJAO_B01::Failed"), 0);
}

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered, and the mission's waits fired at random. Each ends with one
// report and the world given back.
class JaoB01RunsTest : public JaoB01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 16;

TEST_P(JaoB01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 20u);
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, JaoB01RunsTest, ::testing::Range(0, kRunChunks));

// --- the mission's own turns -------------------------------------------------------

// What the flow did, read where a run asks.
struct sSeen {
    // The race.
    bool baoSetOff = false;
    bool courseWaited = false;
    bool otherVehicleIgnored = false;
    std::vector<uint32_t> propsAfterPoint;
    bool allPlacedByPoint4 = false;
    bool leftPaused = false;
    bool leftShown = false;
    bool point7Stored = false;
    bool point7NotReissued = false;
    bool slot4Untouched = false;
    // The defence.
    int32_t firstWave = -1;
    int32_t firstBar = -1;
    int32_t firstBoatHealth = -1;
    uint32_t lastLeftFrame = 0;
    int32_t waitAfterOneLeft = -1;
    bool secondWaveCounted = false;
    bool leftoverReported = false;
    int32_t secondWave = -1;
    uint32_t lastSunkFrame = 0;
    int32_t waitAfterLast = -1;
    int32_t thirdWave = -1;
    int32_t waveAtA = -1;
    int32_t timerPerEntry = -1;
    int32_t timerStep = -1;
    uint32_t wavesBeforeNone = 0;
    bool noWaveAfterHeli = false;
    int32_t shownAt100 = -1;
    bool blownUp = false;
    uint32_t blownFrame = 0;
    bool noFailYet = false;
    bool leftoverHolds = false;
    uint32_t outroFrame = 0;
    bool notPassedAt30 = false;
    bool lent = false;
    bool givenBack = false;
    bool proofAt51 = true;
    bool proofAt50 = false;
    bool damageWatchOff = false;
};
sSeen gSeen;

uint32_t PropBits(const cJAO_B01& mission) {
    uint32_t bits = 0;
    for (size_t i = 0; i < mission.props.size(); ++i) {
        if (mission.props[i].prop.IsValid()) bits |= 1u << i;
    }
    return bits;
}

int32_t LiveGoons(const cJAO_B01& mission) {
    int32_t live = 0;
    for (const jaob01::cGoon& goon : mission.goons) live += goon.driver.IsValid() ? 1 : 0;
    return live;
}

bool ShieldPlayer() {
    return GetScriptPlayer(0).SetProofs(true, true, true, true, true, false, true, false, false);
}

bool NoteTheStart() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    const cRoute& boat = mission->boatCourse;
    const cRoute& course = mission->playerCourse;
    gSeen.baoSetOff = boat.running == 1 && boat.ended == 0 && boat.giveOrders == 1 &&
                      boat.driveSpeed == MphToSpeed(15) && boat.driveFlags == 0x20000000u;
    gSeen.courseWaited = course.ended == 0 && course.currentPoint == 0 && !course.arrivalArea.IsValid() &&
                         !course.currentMarker.IsValid() && !course.nextMarker.IsValid();
    gSeen.propsAfterPoint.push_back(PropBits(*mission));
    return true;
}

bool NoteTheOtherVehicle() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.otherVehicleIgnored = mission->raceWatch == 0 && !mission->playerCourse.arrivalArea.IsValid() &&
                                StateEntries(*mission, "cJAO_B01::SetupSpeedChange") == 0;
    return true;
}

bool NoteProps() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.propsAfterPoint.push_back(PropBits(*mission));
    gSeen.allPlacedByPoint4 = mission->nextPropToPlace == jaob01::kPropCount;
    return true;
}

// Route B's point reached with the boat the given points ahead of the
// player's current one, as the route reports it.
bool BoatAhead(int32_t points) {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->boatCourse.onPoint.IsLive()) return false;
    mission->boatCourse.currentPoint = mission->playerCourse.currentPoint + points;
    mission->boatCourse.onPoint.Fire();
    return true;
}

// Two ahead of the player's point 3: the boat at its point 5.
bool TwoAheadOnTheJetSki() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    ClearAllObjectives();
    mission->playerCourse.currentPoint = 3;
    return BoatAhead(2);
}

bool NoteLeftTheJetSki() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.leftPaused = !mission->playerCourse.arrivalArea.IsValid() && !mission->boatMarker.IsValid() &&
                       mission->jetSkiMarker.IsValid();
    gSeen.leftShown = IsObjectiveShown(1339);
    return true;
}

// The boat at its point 7 two ahead of the player, he off the jet ski:
// the warning off it, and the slow speed stored for the route's next order.
bool TwoAheadAtPointSeven() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    mission->playerCourse.currentPoint = 5;
    mission->boatCourse.driveSpeed = MphToSpeed(120);
    mission->boatCourse.driveFlags = 0x20000200u;
    const uint32_t updates = StateEntries(mission->boatCourse, "cRoute::Update");
    ClearAllObjectives();
    if (!BoatAhead(2)) return false;
    gSeen.point7Stored = mission->boatPassedPoint7 == 1 && mission->boatCourse.driveSpeed == MphToSpeed(15) &&
                         mission->boatCourse.driveFlags == 0x20000000u;
    gSeen.point7NotReissued = StateEntries(mission->boatCourse, "cRoute::Update") == updates;
    return true;
}

// Before the midtro the weapon of slot 4 is nobody's business.
bool RestoreBeforeTheMidtro() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.GiveWeapon(9, 40, false);
    const int32_t type = player.GetWeaponInSlot(4);
    const int32_t ammo = player.GetWeaponAmmo(4);
    mission->WeaponRestore();
    gSeen.slot4Untouched = !mission->WeaponSaved() && type != jaob01::kNoWeapon &&
                           player.GetWeaponInSlot(4) == type && player.GetWeaponAmmo(4) == ammo;
    return true;
}

bool ThreeAhead() { return BoatAhead(3); }

sFixedVector JetSkiAt() {
    cJAO_B01* mission = Mission();
    return mission != nullptr && mission->jetSki.IsValid() ? mission->jetSki.GetPosition() : sFixedVector{};
}

bool NoteFirstWave() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.firstWave = LiveGoons(*mission) == mission->goonsAlive && mission->goonsToPlace == mission->goonsAlive
                          ? mission->goonsAlive
                          : -1;
    gSeen.firstBar = mission->boatBar.IsValid() ? mission->shownBoatHealth : -1;
    gSeen.firstBoatHealth = mission->boat.GetHealth();
    return true;
}

// The goon boats of the slots given destroyed, as their deaths report.
bool Sink(std::initializer_list<size_t> slots) {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    for (const size_t i : slots) {
        jaob01::cGoon& goon = mission->goons[i];
        if (!goon.driver.IsValid()) return false;
        goon.SetState(MVK_SCRIPT_FN(jaob01::cGoon::CallGoonDead));
    }
    return true;
}

// Slots 0 to 2 of the first wave sunk: slot 3 is the one left.
bool LeaveSlotThree() {
    if (!Sink({0, 1, 2})) return false;
    gSeen.lastLeftFrame = ScriptFrameCounter();
    return true;
}

bool NoteSecondWave() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.waitAfterOneLeft = static_cast<int32_t>(ScriptFrameCounter() - gSeen.lastLeftFrame);
    gSeen.secondWave = mission->goonsAlive - 1;
    gSeen.secondWaveCounted = mission->goonsAlive == LiveGoons(*mission);
    gSeen.leftoverReported = mission->goons[3].driver.IsValid() && mission->goons[3].deathCallback.IsLive();
    return true;
}

bool SinkAndNote() {
    if (!SinkTheGoons()) return false;
    gSeen.lastSunkFrame = ScriptFrameCounter();
    return true;
}

bool NoteThirdWave() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.waitAfterLast = static_cast<int32_t>(ScriptFrameCounter() - gSeen.lastSunkFrame);
    gSeen.thirdWave = mission->goonsAlive == LiveGoons(*mission) ? mission->goonsAlive : -1;
    return true;
}

// The player at the attack point, in all four zones at once, when the next
// wave is placed.
bool WaveWithThePlayerAtA() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    const int32_t timer = mission->heliTimer;
    // Each sunk goon's report; the last one's enters the wait.
    if (!SinkTheGoons()) return false;
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(jaob01::kAttackPoint, 1, 0);
    player.SetPosition(jaob01::kAttackPoint);
    bool inEvery = true;
    for (const Area& zone : mission->attackZones) inEvery = inEvery && zone.ContainsEntity(player.GetEntity(), 4096);
    if (!inEvery) return false;
    mission->Reset();
    gSeen.waveAtA = mission->goonsAlive == LiveGoons(*mission) ? mission->goonsAlive : -1;
    // Two state entries and no frame: the wait, then the wave.
    gSeen.timerPerEntry = mission->heliTimer - timer;
    return true;
}

bool NoteTimer() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.timerStep = gSeen.timerStep < 0 ? mission->heliTimer : mission->heliTimer - gSeen.timerStep;
    return true;
}

bool LeaveOneAfterTheHelicopter() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || mission->heliArrived == 0) return false;
    bool kept = false;
    for (jaob01::cGoon& goon : mission->goons) {
        if (!goon.driver.IsValid()) continue;
        if (!kept) {
            kept = true;
            continue;
        }
        goon.SetState(MVK_SCRIPT_FN(jaob01::cGoon::CallGoonDead));
    }
    gSeen.wavesBeforeNone = StateEntries(*mission, "cJAO_B01::SetupBoatAttack");
    return kept;
}

bool NoteNoWave() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.noWaveAfterHeli = StateEntries(*mission, "cJAO_B01::SetupBoatAttack") == gSeen.wavesBeforeNone &&
                            mission->goonsAlive == 1 && LiveGoons(*mission) == 1;
    return true;
}

// The area monitor's drain step, as it reports to the flow.
bool DrainTo(int32_t health) {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->boat.IsValid() || !mission->areaMonitor.damageCallback.IsLive()) return false;
    mission->boat.SetHealth(health);
    mission->areaMonitor.damageCallback.Fire();
    return true;
}

bool DrainTo100() {
    if (!DrainTo(100)) return false;
    gSeen.shownAt100 = Mission()->shownBoatHealth;
    return true;
}

// Bao taken out of the way first: the boat's blast cannot end the mission
// through his death before the flow's own timer does.
bool BaoOutOfTheWay() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->bao.IsValid()) return false;
    return mission->bao.Delete(0);
}

bool DrainTo30() {
    if (!DrainTo(30)) return false;
    gSeen.blownUp = !Mission()->boat.IsAlive();
    gSeen.blownFrame = ScriptFrameCounter();
    return true;
}

bool NoteNoFailYet() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.noFailYet = StateEntries(*mission, "cJAO_B01::FailChecker") == 0 &&
                      ScriptFrameCounter() - gSeen.blownFrame == 9;
    return true;
}

bool JetSkiDamaged(int32_t health) {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->jetSki.IsValid()) return false;
    mission->jetSki.SetHealth(health);
    mission->PlayerBoatDamaged();
    return true;
}

bool JetSkiAt51() {
    if (!JetSkiDamaged(51)) return false;
    gSeen.proofAt51 = Mission()->jetSki.GetFirstProof();
    return true;
}

bool JetSkiAt50() {
    if (!JetSkiDamaged(50)) return false;
    gSeen.proofAt50 = Mission()->jetSki.GetFirstProof();
    gSeen.damageWatchOff = Mission()->watchJetSkiDamage == 0;
    return true;
}

bool KillBao() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->bao.IsValid()) return false;
    return mission->bao.Kill(false);
}

bool WreckTheJetSki() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->jetSki.IsValid()) return false;
    ShieldPlayer();
    return mission->jetSki.Explode();
}

// The jet ski's fire, as its event reports it, unless it came already.
bool JetSkiFire() {
    cJAO_B01* mission = Mission();
    if (mission != nullptr && StateEntries(*mission, "cJAO_B01::PlayerWetSkiIsOnFire") == 0) {
        mission->SetupPlayerWetSkiIsOnFire();
    }
    return true;
}

bool BoatFinishes() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->boatCourse.onEnd.IsLive()) return false;
    mission->boatCourse.onEnd.Fire();
    return true;
}

// The player far out on the course, away from the attack point.
constexpr sFixedVector kFarOut = jaob01::kCoursePoints[5];

bool SinkAllButSlotThree() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->goons[3].driver.IsValid()) return false;
    for (size_t i = 0; i < mission->goons.size(); ++i) {
        if (i != 3 && mission->goons[i].driver.IsValid()) Sink({i});
    }
    return true;
}

bool NoteStillDefending() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.leftoverHolds = StateEntries(*mission, "cJAO_B01::SetupMissionComplete") == 0 &&
                          mission->goonsAlive == 1 && LiveGoons(*mission) == 1;
    return true;
}

bool SinkSlotThree() { return Sink({3}); }

bool NoteOutroStart() {
    gSeen.outroFrame = ScriptFrameCounter();
    return Mission() != nullptr;
}

bool NoteNotPassedYet() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.notPassedAt30 =
        StateEntries(*mission, "cJAO_B01::Passed") == 0 && ScriptFrameCounter() - gSeen.outroFrame == 30;
    return true;
}

// Slot 4 empty at the start: the midtro lends weapon 9 there, the outro's
// end with Bao takes it back and gives nothing.
bool EmptySlotFour() { return GetScriptPlayer(0).RemoveWeapon(4); }

bool NoteLentWeapon() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.lent = mission->WeaponSaved() && mission->savedWeaponType == static_cast<uint32_t>(jaob01::kNoWeapon) &&
                 GetScriptPlayer(0).GetWeaponInSlot(4) == 9;
    return true;
}

bool NoteGivenBack() {
    gSeen.givenBack = GetScriptPlayer(0).GetWeaponInSlot(4) == jaob01::kNoWeapon;
    return Mission() != nullptr;
}

// Bao's death as its event reports it, he himself alive.
bool BaoDeathHeard() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    mission->FailChecker();
    return true;
}

// Boarded and on course: up to the speed watch.
std::vector<sKitStep> Boarded() {
    return {
        Await("cJAO_B01::PlayerGetOnJetSki", 900),
        {.kind = eKitStep::kEnterVehicleAt, .point = jaob01::kJetSkiStart},
        Await("cJAO_B01::SetupSpeedChange", 30),
    };
}

// Bao sets off and route A waits; another vehicle changes nothing; each
// course point places up to four buoys and takes away the last point's two;
// off the jet ski the course stops and 1339 shows; the gap warns at two
// (1334 on the jet ski, 1340 off it) and point 7 stores its speed; at three
// the race fails with (0, 3, 1343), the weapon of slot 4 left alone.
TEST_F(JaoB01Test, TheRaceWaitsWatchesTheGapAndFailsThreeBehind) {
    gSeen = {};
    std::vector<sKitStep> steps = {
        Await("cJAO_B01::PlayerGetOnJetSki", 900),
        Act(NoteTheStart),
        {.kind = eKitStep::kVehicleIn, .value = 30},
        Frames(5),
        Act(NoteTheOtherVehicle),
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kEnterVehicleAt, .point = jaob01::kJetSkiStart},
        Await("cJAO_B01::SetupSpeedChange", 30),
    };
    for (int32_t k = 0; k <= 4; ++k) {
        steps.push_back(DriveTo(jaob01::kCoursePoints[static_cast<size_t>(k)]));
        steps.push_back(Frames(4));
        steps.push_back(Act(NoteProps));
    }
    const std::vector<sKitStep> gap = {
        Act(TwoAheadOnTheJetSki),
        {.kind = eKitStep::kAwaitObjective, .value = 1334, .limit = 5},
        {.kind = eKitStep::kVehicleOut},
        Frames(3),
        Act(NoteLeftTheJetSki),
        Act(TwoAheadAtPointSeven),
        {.kind = eKitStep::kAwaitObjective, .value = 1340, .limit = 5},
        Act(RestoreBeforeTheMidtro),
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = JetSkiAt},
        Frames(3),
        Act(ThreeAhead),
    };
    steps.insert(steps.end(), gap.begin(), gap.end());
    const std::vector<std::string> failures = RunPass(std::move(steps), {false, 3, jaob01::kRaceLostText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.baoSetOff);
    EXPECT_TRUE(gSeen.courseWaited);
    EXPECT_TRUE(gSeen.otherVehicleIgnored);
    // Props of the intro, then after points 0 to 4.
    const std::vector<uint32_t> props = {0xfu, 0xffu, 0xffcu, 0xfff0u, 0xfffc0u, 0x3fff00u};
    EXPECT_EQ(gSeen.propsAfterPoint, props);
    EXPECT_TRUE(gSeen.allPlacedByPoint4);
    EXPECT_TRUE(gSeen.leftPaused);
    EXPECT_TRUE(gSeen.leftShown);
    EXPECT_TRUE(gSeen.point7Stored);
    EXPECT_TRUE(gSeen.point7NotReissued);
    EXPECT_TRUE(gSeen.slot4Untouched);
}

// A first wave of 4 under a bar of the boat's health - 30; one goon left
// (the one of slot 3, above the next wave's count) brings the next wave
// 150 + 40 to 90 frames later, the leftover counted; the last sunk brings
// one 40 to 90 frames later, also with the player in all four zones; the
// timer counts a frame a frame; after the helicopter no wave comes and the
// last goon's end passes the mission.
TEST_F(JaoB01Test, TheWavesComeInTheirTimeUntilTheHelicopter) {
    gSeen = {};
    std::vector<sKitStep> steps = RaceSteps();
    const std::vector<sKitStep> defence = {
        Act(NoteFirstWave),
        Act(LeaveSlotThree),
        Await("cJAO_B01::SetupBoatAttack", 300),
        Act(NoteSecondWave),
        Act(SinkAndNote),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_B01::SetupBoatAttack", .value = 2, .limit = 120},
        Act(NoteThirdWave),
        Act(WaveWithThePlayerAtA),
        Act(NoteTimer),
        Frames(10),
        Act(NoteTimer),
        Act(CallTheHelicopter),
        Await("cHeliRescue::HeliMove", 10),
        Act(LeaveOneAfterTheHelicopter),
        Frames(300),
        Act(NoteNoWave),
        Act(SinkTheGoons),
        Await("cJAO_B01::Passed", 200),
    };
    steps.insert(steps.end(), defence.begin(), defence.end());
    const std::vector<std::string> failures = RunPass(std::move(steps), {true, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.firstWave, 4);
    EXPECT_EQ(gSeen.firstBar, gSeen.firstBoatHealth - 30);
    EXPECT_GE(gSeen.waitAfterOneLeft, 190);
    EXPECT_LE(gSeen.waitAfterOneLeft, 241);
    EXPECT_GE(gSeen.secondWave, 2);
    EXPECT_LE(gSeen.secondWave, 4);
    EXPECT_TRUE(gSeen.secondWaveCounted);
    EXPECT_TRUE(gSeen.leftoverReported);
    EXPECT_GE(gSeen.waitAfterLast, 40);
    EXPECT_LE(gSeen.waitAfterLast, 91);
    EXPECT_GE(gSeen.thirdWave, 2);
    EXPECT_LE(gSeen.thirdWave, 4);
    EXPECT_GE(gSeen.waveAtA, 2);
    EXPECT_LE(gSeen.waveAtA, 4);
    EXPECT_EQ(gSeen.timerStep, 10);
    EXPECT_EQ(gSeen.timerPerEntry, 2);
    EXPECT_TRUE(gSeen.noWaveAfterHeli);
}

// No goon left when the helicopter comes: the mission completes at once;
// the player away from the attack point is sent there (1345), and the
// outro starts when he comes. The pass reports 30 frames after the outro.
// The weapon lent for the defence goes back with Bao: an empty slot 4 is
// empty again.
TEST_F(JaoB01Test, TheHelicopterOverAnEmptyBayCompletesAtOnce) {
    std::vector<sKitStep> steps = RaceSteps();
    steps.insert(steps.begin() + 1, Act(EmptySlotFour));
    const std::vector<sKitStep> defence = {
        Act(NoteLentWeapon),
        Act(SinkTheGoons),
        Await("cJAO_B01::ResetDelay", 5),
        DriveTo(kFarOut),
        Act(CallTheHelicopter),
        Await("cJAO_B01::SetupMissionComplete", 5),
        Await("cJAO_B01::Outro", 40),
        {.kind = eKitStep::kAwaitObjective, .value = 1345, .limit = 5},
        Frames(30),
        DriveTo(jaob01::kAttackPoint),
        Await("cOutro::Begin", 5),
        Act(NoteOutroStart),
        Frames(30),
        Act(NoteNotPassedYet),
        Act(NoteGivenBack),
        Await("cJAO_B01::Passed", 2),
    };
    steps.insert(steps.end(), defence.begin(), defence.end());
    gSeen = {};
    const std::vector<std::string> failures = RunPass(std::move(steps), {true, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.notPassedAt30);
    EXPECT_TRUE(gSeen.lent);
    EXPECT_TRUE(gSeen.givenBack);
}

// A goon of slot 3 left from the first wave lies above the next wave's
// count of 2 to 4 new goons: it is counted all the same, and with the
// helicopter come its end is the one that completes the mission.
TEST_F(JaoB01Test, TheLeftoverGoonIsCountedToTheEnd) {
    gSeen = {};
    std::vector<sKitStep> steps = RaceSteps();
    const std::vector<sKitStep> defence = {
        Act(LeaveSlotThree),
        Await("cJAO_B01::SetupBoatAttack", 300),
        Act(CallTheHelicopter),
        Await("cHeliRescue::HeliMove", 10),
        Act(SinkAllButSlotThree),
        Frames(10),
        Act(NoteStillDefending),
        Act(SinkSlotThree),
        Await("cJAO_B01::SetupMissionComplete", 5),
        Await("cJAO_B01::Passed", 200),
    };
    steps.insert(steps.end(), defence.begin(), defence.end());
    const std::vector<std::string> failures = RunPass(std::move(steps), {true, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.leftoverHolds);
}

// The bar shows health - 30; below 1 the boat is blown up and the failure
// comes 10 frames later: Bao lost (gone here), (0, 3, 1342). The jet ski turns proof
// at 50, not at 51.
TEST_F(JaoB01Test, TheBoatBlowsUpBelowItsBarAndTheJetSkiTurnsProof) {
    gSeen = {};
    std::vector<sKitStep> steps = RaceSteps();
    const std::vector<sKitStep> defence = {
        Act(ShieldPlayer),
        Act(JetSkiAt51),
        Act(JetSkiAt50),
        Act(DrainTo100),
        Act(BaoOutOfTheWay),
        Act(DrainTo30),
        Frames(9),
        Act(NoteNoFailYet),
        Await("cJAO_B01::FailChecker", 1),
    };
    steps.insert(steps.end(), defence.begin(), defence.end());
    const std::vector<std::string> failures = RunPass(std::move(steps), {false, 3, jaob01::kBaoLostText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_FALSE(gSeen.proofAt51);
    EXPECT_TRUE(gSeen.proofAt50);
    EXPECT_TRUE(gSeen.damageWatchOff);
    EXPECT_EQ(gSeen.shownAt100, 70);
    EXPECT_TRUE(gSeen.blownUp);
    EXPECT_TRUE(gSeen.noFailYet);
}

// The race's other ends: Bao killed, or his boat out of sight at the
// failure (0, 3, 1342); the jet ski wrecked
// (0, 3, 1344); the boat's course finished with the player off the jet ski,
// after the fade (0, 3, 1343).
TEST_F(JaoB01Test, TheRacesFailTexts) {
    struct sCase {
        const char* name;
        std::vector<sKitStep> more;
        uint32_t text;
    };
    const std::vector<sCase> cases = {
        {"Bao killed", {Act(KillBao), Frames(5)}, jaob01::kBaoLostText},
        {"Bao's death heard, his boat out of sight", {DriveTo(kFarOut), Frames(3), Act(BaoDeathHeard)},
         jaob01::kBaoLostText},
        {"off the jet ski at the end",
         {{.kind = eKitStep::kVehicleOut}, Frames(3), Act(BoatFinishes), Await("cJAO_B01::SetupFailOutOfWetSki", 5)},
         jaob01::kRaceLostText},
        // Last: its wreck burns on at the jet ski's start.
        {"jet ski wrecked",
         {{.kind = eKitStep::kVehicleOut}, Act(WreckTheJetSki), Frames(3), Act(JetSkiFire), Frames(5)},
         jaob01::kJetSkiLostText},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<sKitStep> steps = Boarded();
        steps.insert(steps.end(), c.more.begin(), c.more.end());
        const std::vector<std::string> failures = RunPass(std::move(steps), {false, 3, c.text});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        Neutral();
    }
}

}  // namespace
