// JAO_B01 through the mission director and the mission kit on the sample
// world's south-west coast: the jet ski boarded, the course's points reached
// on it, the midtro, the first wave, the helicopter and the last goon boat
// sunk, then the outro for the pass; the runs derived from it; and the
// mission's own turns (the race's watches and its fail rows, the buoys, the
// waves and their timing, the boat's bar, the fail texts and the weapon of
// slot 4), the goon boats' runs and deaths, the helicopter's hover points,
// the area monitor's drain and failure, and the scenes' ends. The goon boats
// are sunk by blowing them up; the helicopter's 3600 frames are cut short.

#include "missions/jao/JaoB01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TradeCommands.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob01::cJAO_B01;

constexpr uint32_t kSeed = 64;
// The trade goods the pass gives.
constexpr int32_t kRewardGoods = 1100;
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

// Every goon boat on the water blown up: their deaths report themselves.
bool SinkTheGoons() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    bool any = false;
    for (jaob01::cGoon& goon : mission->goons) {
        if (!goon.driver.IsValid() || !goon.boat.IsValid()) continue;
        goon.boat.Explode();
        any = true;
    }
    return any;
}

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }

// Onto the mission's own jet ski, told of it as the end of a walk-in tells
// him: a jet ski an earlier run let go of at the start may lie on top of it.
bool BoardTheJetSki() {
    cJAO_B01* mission = Mission();
    cPlayer* player = PlayerTable().Get(0);
    if (mission == nullptr || player == nullptr || !mission->jetSki.IsValid()) return false;
    if (!EnterAsAPlayerGetsIn(mission->jetSki.GetEntity())) return false;
    return true;
}
// Bao at the wheel of his boat, as the intro's end leaves him in every
// launch of the game.
bool BaoAtTheWheel() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->boat.IsValid() || !mission->bao.IsValid()) return false;
    const auto* boat = dynamic_cast<const cVehicle*>(mission->boat.GetEntity());
    return boat != nullptr && boat->GetDriver() == mission->bao.GetEntity();
}
sKitStep Await(std::string_view state, int32_t limit) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }

// On the jet ski from the intro's end through the race's ten points.
std::vector<sKitStep> RaceSteps() {
    std::vector<sKitStep> steps = {
        Await("cJAO_B01::PlayerGetOnJetSki", 900),
        Act(BaoAtTheWheel),
        Act(BoardTheJetSki),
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

// The scenes' tests hear the outro's Bao callback through a process of the
// test's own, made before the first launch so that every launch finds it.
void MakeBaoCounter();
void DropBaoCounter();

class JaoB01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        MakeBaoCounter();
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() {
        DropBaoCounter();
        sRunner.reset();
    }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot.
    static void Neutral() {
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Steps(std::vector<sKitStep> steps = PassSteps(), sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(jaob01::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states
        // too (the race and the waves run on callbacks).
        mission.stretchRuns = 4;
        return mission;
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

// The pass through the director with 957 done: one report (1, 0, 0),
// through the race, the midtro, the first wave, the helicopter and the
// outro; 964 done and its 12 of goods 1100 given.
TEST_F(JaoB01Test, ThePassRacesDefendsTheBoatAndMeetsTheHelicopter) {
    ASSERT_TRUE(MissionDirector().IsComplete(957));
    MissionDirector().SetMissionStatus(jaob01::kMissionId, 0);
    const int32_t goods = GetLedgerEntry(kRewardGoods).amount;
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(jaob01::kMissionId));
    EXPECT_EQ(GetLedgerEntry(kRewardGoods).amount - goods, 12);
    const auto at = [&](std::string_view state) {
        return std::ranges::find(trace.states, state) - trace.states.begin();
    };
    EXPECT_LT(at("cJAO_B01::PlayerGetOnJetSki"), at("cJAO_B01::StopBoat"));
    EXPECT_LT(at("cJAO_B01::StopBoat"), at("cJAO_B01::Midtro"));
    EXPECT_LT(at("cJAO_B01::SetupFirstAttack"), at("cJAO_B01::SetupMissionComplete"));
    EXPECT_LT(at("cJAO_B01::Outro"), at("cJAO_B01::Passed"));
    EXPECT_EQ(std::ranges::count(trace.states, "cJAO_B01::Passed"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cJAO_B01::Failed"), 0);
    // The three scenes, whose tapped, held and missing runs the derived runs
    // make.
    for (const char* scene : {jaob01::kIntroScene, jaob01::kMidtroScene, jaob01::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered and inside the longest stretches between entries, each of the
// three scenes tapped, held and with its file missing, and the mission's
// waits fired at random. Each ends with one report and
// the world given back.
class JaoB01RunsTest : public JaoB01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(JaoB01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 20u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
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
    // The intro.
    int32_t introFaded = -1;
    bool introScreenIn = false;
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

// The goon boats of the slots given blown up.
bool Sink(std::initializer_list<size_t> slots) {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    for (const size_t i : slots) {
        jaob01::cGoon& goon = mission->goons[i];
        if (!goon.driver.IsValid() || !goon.boat.IsValid()) return false;
        goon.boat.Explode();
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
    // Each sunk goon's report at once; the last one's enters the wait.
    bool any = false;
    for (jaob01::cGoon& goon : mission->goons) {
        if (!goon.driver.IsValid()) continue;
        goon.SetState(MVK_SCRIPT_FN(jaob01::cGoon::CallGoonDead));
        any = true;
    }
    if (!any) return false;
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
        if (goon.boat.IsValid()) goon.boat.Explode();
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
// Beyond the outro's 35 units from the attack point, well inside the area
// the defence keeps him in.
constexpr sFixedVector kAwayFromA{-1800 * kFixedOne, -1680 * kFixedOne, 0};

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

bool NoteOutroEnd() {
    gSeen.outroFrame = ScriptFrameCounter();
    return Mission() != nullptr;
}

bool NoteNotPassedYet() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.notPassedAt30 =
        StateEntries(*mission, "cJAO_B01::Passed") == 0 && ScriptFrameCounter() - gSeen.outroFrame == 28;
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
        Act(BaoAtTheWheel),
        Act(BoardTheJetSki),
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
        Act(BoardTheJetSki),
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
        Act(BoardTheJetSki),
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
// outro starts when he comes. The pass reports 30 frames after the outro's
// end.
// The weapon lent for the defence goes back with Bao: an empty slot 4 is
// empty again.
TEST_F(JaoB01Test, TheHelicopterOverAnEmptyBayCompletesAtOnce) {
    std::vector<sKitStep> steps = RaceSteps();
    steps.insert(steps.begin() + 1, Act(EmptySlotFour));
    const std::vector<sKitStep> defence = {
        Act(NoteLentWeapon),
        Act(SinkTheGoons),
        Await("cJAO_B01::ResetDelay", 5),
        DriveTo(kAwayFromA),
        Act(CallTheHelicopter),
        Await("cJAO_B01::SetupMissionComplete", 5),
        Await("cJAO_B01::Outro", 40),
        {.kind = eKitStep::kAwaitObjective, .value = 1345, .limit = 5},
        Frames(30),
        DriveTo(jaob01::kAttackPoint),
        Await("cOutro::Begin", 5),
        Await("cOutro::Finish", 120),
        Act(NoteOutroEnd),
        // The scene's end runs before the frame is counted.
        Frames(28),
        Act(NoteNotPassedYet),
        Act(NoteGivenBack),
        Await("cJAO_B01::Passed", 3),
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

// --- the goon boats, the helicopter and the area monitor -------------------------

using jaob01::cGoon;
using jaob01::cHeliRescue;
using jaob01::cOutro;

cVehicle* RawVehicle(const Vehicle& vehicle) { return dynamic_cast<cVehicle*>(vehicle.GetEntity()); }

uint8_t CruiseOf(const Vehicle& vehicle) {
    const cVehicle* raw = RawVehicle(vehicle);
    return raw != nullptr ? raw->GetCruiseSpeed() : 0;
}

int32_t UnitsBetween(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) * 10.0 / kFixedOne);
}

// What the sub-processes did, read where a run asks.
struct sPartsSeen {
    bool runsBesideTheBoat = false;
    bool crewAboard = false;
    uint32_t runsBefore = 0;
    bool awayForAWhile = false;
    bool backOnARun = false;
    uint32_t fleesBefore = 0;
    bool stillWaiting = false;
    bool fledAtSpeed = false;
    int32_t aliveBeforeFire = -1;
    bool burningHome = false;
    bool deadOnlyWithItsBoat = false;
    bool gunmenFell = false;
    int32_t firstHover = -1;
    int32_t secondHover = -1;
    uint32_t turnFrame = 0;
    int32_t pauseFrames = -1;
    int32_t drainStartHealth = 0;
    bool leftShown = false;
    bool drained = false;
    int32_t backHealth = 0;
    bool drainStopped = false;
    bool graceHolds = false;
    bool blownAtOnce = false;
    // The boat of a run's own turns, kept past the mission's end.
    cWeakRef boat;
};
sPartsSeen gParts;
std::array<Ped, 2> gFallen;

// Goon boats, gunmen and Bao out of the crossfire: the run's own turns set
// the boat's health.
bool ShieldTheBoat() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->boat.IsValid()) return false;
    ShieldPlayer();
    return mission->boat.SetProofs(true, true, true, true, true, false, true, true, false);
}

// Every goon of the first wave on a run to a point 12 or 13 units to the
// side of Bao's boat and as far along it; its crew aboard.
bool NoteAttackRuns() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    bool runs = true;
    bool crew = true;
    for (size_t i = 0; i < 4; ++i) {
        const cGoon& goon = mission->goons[i];
        const int32_t tenths = UnitsBetween(goon.attackPoint, mission->boat.GetPosition());
        runs = runs && StateEntries(goon, "cGoon::StartAttackRun") >= 1 && tenths >= 165 && tenths <= 190;
        crew = crew && goon.driver.IsValid() && goon.driver.GetVehicle().Equals(goon.boat) &&
               goon.gunman1.IsAttached() && goon.gunman2.IsAttached();
    }
    gParts.runsBesideTheBoat = runs;
    gParts.crewAboard = crew;
    return true;
}

// Goon 1 back from a run: its next one comes 60 to 89 frames later.
bool SendGoonOneAway() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->goons[1].boat.IsValid()) return false;
    cGoon& goon = mission->goons[1];
    gParts.runsBefore = StateEntries(goon, "cGoon::StartAttackRun");
    goon.SetState(MVK_SCRIPT_FN(cGoon::FleeTimer));
    return true;
}
bool NoteGoonOneAway() {
    gParts.awayForAWhile = StateEntries(Mission()->goons[1], "cGoon::StartAttackRun") == gParts.runsBefore;
    return true;
}
bool NoteGoonOneBack() {
    gParts.backOnARun = StateEntries(Mission()->goons[1], "cGoon::StartAttackRun") == gParts.runsBefore + 1;
    return true;
}

// Goon 2 at its attack point: it waits there 60 to 120 frames, then runs
// home at speed 120.
bool GoonTwoAtItsPoint() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->goons[2].boat.IsValid()) return false;
    cGoon& goon = mission->goons[2];
    gParts.fleesBefore = StateEntries(goon, "cGoon::FleeAttackPoint");
    goon.SetState(MVK_SCRIPT_FN(cGoon::AtAttackPoint));
    return true;
}
bool NoteGoonTwoWaiting() {
    const cGoon& goon = Mission()->goons[2];
    gParts.stillWaiting = StateEntries(goon, "cGoon::WaitAtAttackPoint") == 1 &&
                          StateEntries(goon, "cGoon::FleeAttackPoint") == gParts.fleesBefore;
    return true;
}
bool NoteGoonTwoFled() {
    const cGoon& goon = Mission()->goons[2];
    gParts.fledAtSpeed = StateEntries(goon, "cGoon::FleeAttackPoint") == gParts.fleesBefore + 1 &&
                         CruiseOf(goon.boat) == static_cast<uint8_t>(MphToSpeed(120));
    return true;
}

// Goon 3's boat set on fire: it heads home at speed 120, still alive.
bool SetGoonThreeOnFire() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || RawVehicle(mission->goons[3].boat) == nullptr) return false;
    gParts.aliveBeforeFire = mission->goonsAlive;
    RawVehicle(mission->goons[3].boat)->SetOnFire(nullptr);
    return true;
}
bool NoteGoonThreeBurning() {
    const cJAO_B01* mission = Mission();
    const cGoon& goon = mission->goons[3];
    gParts.burningHome = StateEntries(goon, "cGoon::FleeToDie") == 1 && goon.driver.IsValid() &&
                         CruiseOf(goon.boat) == static_cast<uint8_t>(MphToSpeed(120));
    gParts.deadOnlyWithItsBoat = mission->goonsAlive == gParts.aliveBeforeFire;
    return true;
}
// Then the boat dies: the gunmen fall with health 1, the driver is gone and
// the goon counted dead.
bool SinkGoonThree() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->goons[3].boat.IsValid()) return false;
    gFallen[0] = mission->goons[3].gunman1;
    gFallen[1] = mission->goons[3].gunman2;
    return mission->goons[3].boat.Explode();
}
bool NoteGoonThreeDead() {
    const cJAO_B01* mission = Mission();
    const cGoon& goon = mission->goons[3];
    bool fell = !goon.gunman1.IsValid() && !goon.gunman2.IsValid();
    for (Ped& gunman : gFallen) {
        fell = fell && gunman.IsValid() && gunman.GetHealth() == 1 && !gunman.IsAttached();
        gunman.Reset();
    }
    gParts.gunmenFell = fell;
    gParts.deadOnlyWithItsBoat = gParts.deadOnlyWithItsBoat && !goon.driver.IsValid() && !goon.boat.IsValid() &&
                                 mission->goonsAlive == gParts.aliveBeforeFire - 1;
    return true;
}

// A goon makes its runs at Bao's boat, comes back 60 to 89 frames after
// each, waits at its point 60 to 120 frames and runs home at 120; set on fire
// it heads home at 120 and counts as dead only when its boat dies, whose
// gunmen fall with health 1 and are let go, its driver deleted so the slot
// is free.
TEST_F(JaoB01Test, TheGoonBoatsRunAttackAndDieWithTheirBoats) {
    gParts = {};
    std::vector<sKitStep> steps = RaceSteps();
    const std::vector<sKitStep> defence = {
        Act(ShieldTheBoat),
        Act(NoteAttackRuns),
        Act(SendGoonOneAway),
        Frames(59),
        Act(NoteGoonOneAway),
        Frames(31),
        Act(NoteGoonOneBack),
        Act(GoonTwoAtItsPoint),
        Frames(59),
        Act(NoteGoonTwoWaiting),
        Frames(62),
        Act(NoteGoonTwoFled),
        Act(SetGoonThreeOnFire),
        Frames(3),
        Act(NoteGoonThreeBurning),
        Act(SinkGoonThree),
        Frames(1),
        Act(NoteGoonThreeDead),
        Act(CallTheHelicopter),
        Await("cHeliRescue::HeliMove", 10),
        Act(SinkTheGoons),
        Await("cJAO_B01::Passed", 200),
    };
    steps.insert(steps.end(), defence.begin(), defence.end());
    const std::vector<std::string> failures = RunPass(std::move(steps), {true, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gParts.runsBesideTheBoat);
    EXPECT_TRUE(gParts.crewAboard);
    EXPECT_TRUE(gParts.awayForAWhile);
    EXPECT_TRUE(gParts.backOnARun);
    EXPECT_TRUE(gParts.stillWaiting);
    EXPECT_TRUE(gParts.fledAtSpeed);
    EXPECT_TRUE(gParts.burningHome);
    EXPECT_TRUE(gParts.deadOnlyWithItsBoat);
    EXPECT_TRUE(gParts.gunmenFell);
}

// The hover points P0 to P3 as the helicopter is given them.
constexpr std::array<sFixedVector, 4> kHoverPoints{{
    {-7700480, -6799360, 24576},
    {-7495680, -6840320, 24576},
    {-7536640, -6963200, 24576},
    {-7700480, -6922240, 24576},
}};

// Its choice alone: never the point before, and never P0 first.
TEST_F(JaoB01Test, TheHelicopterNeverPicksThePointItLeft) {
    cHeliRescue heli;
    std::array<int32_t, 4> picked{};
    heli.PickHoverPoint();
    EXPECT_NE(heli.currentHover, 0) << "the previous point starts at 0";
    for (int32_t i = 0; i < 400; ++i) {
        const int32_t before = heli.currentHover;
        heli.PickHoverPoint();
        ASSERT_GE(heli.currentHover, 0);
        ASSERT_LT(heli.currentHover, 4);
        EXPECT_NE(heli.currentHover, before);
        EXPECT_EQ(heli.previousHover, heli.currentHover);
        ++picked[static_cast<size_t>(heli.currentHover)];
    }
    for (const int32_t count : picked) EXPECT_GT(count, 0);
}

bool HeliOntoItsPoint() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !mission->heli.helicopter.IsValid()) return false;
    return mission->heli.helicopter.SetPosition(kHoverPoints[static_cast<size_t>(mission->heli.currentHover)]);
}
bool NoteFirstHover() {
    gParts.firstHover = Mission()->heli.currentHover;
    return HeliOntoItsPoint();
}
bool NoteTurn() {
    gParts.turnFrame = ScriptFrameCounter();
    return true;
}
bool NoteNextHover() {
    gParts.pauseFrames = static_cast<int32_t>(ScriptFrameCounter() - gParts.turnFrame);
    gParts.secondHover = Mission()->heli.currentHover;
    return true;
}
bool KeepOneGoon() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    bool kept = false;
    for (cGoon& goon : mission->goons) {
        if (!goon.boat.IsValid()) continue;
        if (kept) goon.boat.Explode();
        kept = true;
    }
    return kept;
}

// In the defence: the helicopter flies to its first point (never P0), stops
// and turns 90 frames, waits 150, and flies on to another point.
TEST_F(JaoB01Test, TheHelicopterPausesAtEachHoverPoint) {
    gParts = {};
    std::vector<sKitStep> steps = RaceSteps();
    const std::vector<sKitStep> defence = {
        Act(ShieldTheBoat),
        Act(KeepOneGoon),
        Act(CallTheHelicopter),
        Await("cHeliRescue::HeliMove", 10),
        Act(NoteFirstHover),
        Await("cHeliRescue::TurnTo", 5),
        Act(NoteTurn),
        Await("cHeliRescue::Start", 260),
        Act(NoteNextHover),
        Act(SinkTheGoons),
        Await("cJAO_B01::Passed", 200),
    };
    steps.insert(steps.end(), defence.begin(), defence.end());
    const std::vector<std::string> failures = RunPass(std::move(steps), {true, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_GE(gParts.firstHover, 1);
    EXPECT_EQ(gParts.pauseFrames, 240);
    EXPECT_GE(gParts.secondHover, 0);
    EXPECT_NE(gParts.secondHover, gParts.firstHover);
}

// The area monitor's places round the attack point A (-1860, -1680): out of
// the inner area (160 units each way) but in the fail-check area; back in
// the return area (90); in the grace area east of the fail-check one.
constexpr sFixedVector kOutOfInner{-1690 * kFixedOne, -1680 * kFixedOne, 0};
constexpr sFixedVector kBackInReturn{-1860 * kFixedOne, -1630 * kFixedOne, 0};
constexpr sFixedVector kInGrace{-1640 * kFixedOne, -1820 * kFixedOne, 0};

bool BoatAt200() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || !ShieldTheBoat() || !KeepOneGoon()) return false;
    gParts.boat.Assign(mission->boat.GetEntity());
    return mission->boat.SetHealth(200);
}
int32_t MonitorSteps(std::string_view state) { return static_cast<int32_t>(StateEntries(Mission()->areaMonitor, state)); }

bool NoteLeftInner() {
    gParts.leftShown = IsObjectiveShown(1337);
    return true;
}
bool NoteDrained() {
    const cJAO_B01* mission = Mission();
    const int32_t steps = MonitorSteps("cOutsideOfArea::PlayerLeftArea");
    gParts.drained = steps >= 3 && mission->boat.GetHealth() == 200 - 2 * steps &&
                     mission->shownBoatHealth == mission->boat.GetHealth() - 30;
    return true;
}
bool NoteBack() {
    gParts.backHealth = Mission()->boat.GetHealth();
    return true;
}
bool NoteDrainStopped() {
    gParts.drainStopped = Mission()->boat.GetHealth() == gParts.backHealth &&
                          MonitorSteps("cOutsideOfArea::StartExitArea") == 2;
    gParts.backHealth = Mission()->boat.GetHealth();
    return true;
}
bool NoteGrace() {
    const cJAO_B01* mission = Mission();
    const int32_t steps = MonitorSteps("cOutsideOfArea::PlayerEnteredFailArea");
    gParts.graceHolds = StateEntries(*mission, "cJAO_B01::FailChecker") == 0 && steps >= 3 &&
                        mission->boat.GetHealth() == gParts.backHealth - 2 * (steps + 1);
    return true;
}
// The monitor's failure blows Bao's boat up at once: two frames on it is a
// wreck, or already cleared away with the mission that failed as Bao died
// in it.
bool NoteBlownUp() {
    const auto* boat = gParts.boat.Get<cEntity>();
    gParts.blownAtOnce = boat == nullptr || !boat->IsAlive();
    return true;
}

// Out of the inner area the boat loses 2 every 10 frames (1337 shown) until
// the player is back in the return area; beyond the fail-check area the
// grace area keeps the drain going; beyond both the monitor fails, the boat
// is blown up and the mission fails, once: Bao lost, (0, 3, 1342).
TEST_F(JaoB01Test, TheAreaMonitorDrainsTheBoatAndFailsOnce) {
    gParts = {};
    std::vector<sKitStep> steps = RaceSteps();
    const std::vector<sKitStep> defence = {
        Act(BoatAt200),
        DriveTo(kOutOfInner),
        Await("cOutsideOfArea::PlayerLeftArea", 5),
        Act(NoteLeftInner),
        Frames(30),
        Act(NoteDrained),
        DriveTo(kBackInReturn),
        {.kind = eKitStep::kAwaitState, .state = "cOutsideOfArea::StartExitArea", .value = 2, .limit = 12},
        Act(NoteBack),
        Frames(40),
        Act(NoteDrainStopped),
        DriveTo(kInGrace),
        Await("cOutsideOfArea::PlayerEnteredFailArea", 5),
        Frames(30),
        Act(NoteGrace),
        DriveTo(kFarOut),
        Await("cJAO_B01::SetupFailedCleanUp", 12),
    };
    steps.insert(steps.end(), defence.begin(), defence.end());
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(Steps(std::move(steps), {false, 3, jaob01::kBaoLostText}), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(std::ranges::count(trace.states, "cJAO_B01::SetupFailedCleanUp"), 1);
    EXPECT_TRUE(gParts.leftShown);
    EXPECT_TRUE(gParts.drained);
    EXPECT_TRUE(gParts.drainStopped);
    EXPECT_TRUE(gParts.graceHolds);
}

// Straight out of the inner area beyond the fail-check one: the failure
// comes at once.
TEST_F(JaoB01Test, TheAreaMonitorFailsAtOnceBeyondTheFailCheckArea) {
    gParts = {};
    std::vector<sKitStep> steps = RaceSteps();
    const std::vector<sKitStep> defence = {
        Act(BoatAt200),
        DriveTo(kFarOut),
        Frames(2),
        Act(NoteBlownUp),
        // The mission fails: at once when Bao dies with the boat, else
        // after its ten frames' wait.
        Await("cJAO_B01::SetupFailedCleanUp", 12),
    };
    steps.insert(steps.end(), defence.begin(), defence.end());
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(Steps(std::move(steps), {false, 3, jaob01::kBaoLostText}), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gParts.blownAtOnce);
    // Beyond the grace area too: the failure came once, the drain once, as
    // the player left the inner area.
    EXPECT_EQ(std::ranges::count(trace.states, "cJAO_B01::SetupFailedCleanUp"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cOutsideOfArea::PlayerLeftArea"), 1);
}

// The mission's end with goon boats on the water and the helicopter over
// them, through the fail check or the player's death: each goon boat and
// the helicopter sent off at speed 120 (the boats wandering, the helicopter
// to E), every handle on them let go.
struct sLeaveSeen {
    bool goonsLeft = false;
    bool heliLeft = false;
};
sLeaveSeen gLeave;
void (*gEndTheMission)(cJAO_B01&) = nullptr;

bool EndWithTheGoonsOut() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || gEndTheMission == nullptr || !mission->heli.helicopter.IsValid()) return false;
    std::vector<cVehicle*> boats;
    for (const cGoon& goon : mission->goons) {
        if (goon.boat.IsValid()) boats.push_back(RawVehicle(goon.boat));
    }
    cVehicle* heli = RawVehicle(mission->heli.helicopter);
    if (boats.empty() || heli == nullptr) return false;
    gEndTheMission(*mission);
    const auto fast = static_cast<uint8_t>(MphToSpeed(120));
    bool left = true;
    for (const cGoon& goon : mission->goons) {
        left = left && !goon.driver.IsValid() && !goon.boat.IsValid() && !goon.gunman1.IsValid() &&
               !goon.gunman2.IsValid() && !goon.target.IsValid();
    }
    for (const cVehicle* boat : boats) left = left && boat->GetCruiseSpeed() == fast;
    gLeave.goonsLeft = left;
    gLeave.heliLeft = heli->GetCruiseSpeed() == fast && !mission->heli.helicopter.IsValid() &&
                      !mission->heli.pilot.IsValid();
    return true;
}

TEST_F(JaoB01Test, AtTheMissionsEndTheGoonsAndTheHelicopterLeave) {
    struct sCase {
        const char* name;
        void (*end)(cJAO_B01&);
        sKitReport report;
    };
    const sCase cases[] = {
        // Bao alive and his boat in sight: the race's text.
        {"the fail check", [](cJAO_B01& mission) { mission.FailChecker(); }, {false, 3, jaob01::kRaceLostText}},
        {"the player's death", [](cJAO_B01& mission) { mission.SetupDeadOrBusted(); }, {false, 0, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        gLeave = {};
        gEndTheMission = c.end;
        std::vector<sKitStep> steps = RaceSteps();
        const std::vector<sKitStep> defence = {
            Act(ShieldTheBoat),
            Act(CallTheHelicopter),
            Await("cHeliRescue::HeliMove", 10),
            Act(EndWithTheGoonsOut),
        };
        steps.insert(steps.end(), defence.begin(), defence.end());
        const std::vector<std::string> failures = RunPass(std::move(steps), c.report);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_TRUE(gLeave.goonsLeft);
        EXPECT_TRUE(gLeave.heliLeft);
    }
    gEndTheMission = nullptr;
}

// --- the scenes --------------------------------------------------------------------

// Hears the outro's Bao callback in the flow's place and passes it on.
class cBaoCounter : public cScriptProcess<cBaoCounter, 2u> {
public:
    int32_t calls = 0;
    void Count() {
        ++calls;
        if (cJAO_B01* mission = Mission()) mission->DeleteBao();
    }
};
std::unique_ptr<cBaoCounter> gBaoCounter;

void MakeBaoCounter() { gBaoCounter = std::make_unique<cBaoCounter>(); }
void DropBaoCounter() { gBaoCounter.reset(); }

enum class eOutroTurn : uint8_t { kNone, kFlyOff, kExplode, kSkippedEnd };
eOutroTurn gOutroTurn = eOutroTurn::kNone;

struct sOutroSeen {
    int32_t baoCalls = -1;
    bool baoGone = false;
    bool boatAlive = false;
    int32_t boatHealth = -1;
    bool boatLetGo = false;
    bool heliLetGo = false;
    int32_t streamByte = -1;
    uint32_t fadedEnds = 0;
};
sOutroSeen gOutro;

bool TakeTheOutro() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    if (!gBaoCounter) return false;
    gBaoCounter->calls = 0;
    SoundManager().ScriptSwitches().streamByte = 0;
    mission->outro.baoCallback = gBaoCounter->MakeCallback(MVK_SCRIPT_FN(cBaoCounter::Count));
    if (gOutroTurn != eOutroTurn::kNone) mission->outro.SetState(MVK_SCRIPT_FN(cOutro::HeliFlyOff));
    if (gOutroTurn == eOutroTurn::kExplode) mission->outro.SetState(MVK_SCRIPT_FN(cOutro::ExplodeBoat));
    if (gOutroTurn == eOutroTurn::kSkippedEnd) {
        // The sample scene is too short for a skip to end it by 28 (a tap
        // jumps to its end, which is played): its end slot 27 is given the
        // handle the scene bound to 28.
        sSequence* scene = mission->outro.Slot(mission->outro.slot);
        if (scene == nullptr) return false;
        scene->events[27].handle = scene->events[28].handle;
    }
    return true;
}
bool NoteOutroFinish() {
    const cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    gOutro.baoCalls = gBaoCounter->calls;
    gOutro.baoGone = !mission->bao.IsValid();
    gOutro.boatAlive = mission->boat.IsAlive();
    gOutro.boatHealth = mission->boat.GetHealth();
    gOutro.boatLetGo = !mission->outro.boat.IsValid();
    gOutro.heliLetGo = !mission->outro.helicopter.IsValid();
    gOutro.streamByte = SoundManager().ScriptSwitches().streamByte;
    gOutro.fadedEnds = StateEntries(mission->outro, "cOutro::EndWithFade");
    return true;
}

struct sOutroCase {
    const char* name;
    eOutroTurn turn;
    bool held;
    bool blown;
    bool faded;
};

// The outro run to its end in each way given, through the pass's defence.
void CheckOutroEnds(std::initializer_list<sOutroCase> cases,
                    std::vector<std::string> (*runPass)(std::vector<sKitStep>, sKitReport), void (*neutral)()) {
    for (const sOutroCase& c : cases) {
        SCOPED_TRACE(c.name);
        neutral();
        gOutro = {};
        gOutroTurn = c.turn;
        std::vector<sKitStep> steps = RaceSteps();
        std::vector<sKitStep> defence = {
            Act(ShieldTheBoat),
            Act(CallTheHelicopter),
            Await("cHeliRescue::HeliMove", 10),
            Act(SinkTheGoons),
            Await("cOutro::Begin", 200),
            Act(TakeTheOutro),
        };
        if (c.held) defence.push_back({.kind = eKitStep::kHold});
        defence.push_back(Await("cOutro::Finish", 200));
        defence.push_back(Act(NoteOutroFinish));
        defence.push_back(Await("cJAO_B01::Passed", 60));
        steps.insert(steps.end(), defence.begin(), defence.end());
        const std::vector<std::string> failures = runPass(std::move(steps), {true, 0, 0});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gOutro.baoCalls, 1);
        EXPECT_TRUE(gOutro.baoGone);
        EXPECT_EQ(gOutro.boatAlive, false) << gOutro.boatHealth;
        if (!c.blown) {
            EXPECT_EQ(gOutro.boatHealth, 0);
        }
        EXPECT_TRUE(gOutro.boatLetGo);
        EXPECT_TRUE(gOutro.heliLetGo);
        EXPECT_EQ(gOutro.streamByte, 1);
        EXPECT_EQ(gOutro.fadedEnds, c.faded ? 1u : 0u) << "28 fades, 27 does not";
    }
    gOutroTurn = eOutroTurn::kNone;
}

// The outro calls the Bao callback once however it ends: played through
// before the helicopter flies off (27), after it, or held (a hold ends the
// short sample scene by 27 too). Ended before the blast
// the boat is not blown up but its health set to 0; either way it is let
// go, as is the helicopter, and the stream's byte is set.
TEST_F(JaoB01Test, TheOutroTakesBaoOnceEndedBeforeTheBlast) {
    CheckOutroEnds({{"played through", eOutroTurn::kNone, false, false, false},
                    {"after the helicopter flies off", eOutroTurn::kFlyOff, false, false, false},
                    {"held", eOutroTurn::kNone, true, false, false}},
                   &RunPass, &Neutral);
}

// Ended after the boat is blown up, and by the skipped end (28, which
// fades): Bao once all the same, the boat and the helicopter let go.
TEST_F(JaoB01Test, TheOutroTakesBaoOnceBlownUpOrSkipped) {
    CheckOutroEnds({{"after the boat is blown up", eOutroTurn::kExplode, false, true, false},
                    {"by its skipped end", eOutroTurn::kSkippedEnd, false, false, true}},
                   &RunPass, &Neutral);
}

bool NoteIntroPlay() {
    gSeen.introFaded = CutsceneBookend().IsFaded() ? 1 : 0;
    return true;
}
bool NoteIntroScreen() {
    gSeen.introScreenIn = GetFadeLevel(GetPlayer(0)) > 15;
    return true;
}

// From far off the intro's bookend cannot walk the player to the jetty in
// its 300 frames: it falls back to its own fade and places everybody, and
// the intro leaves the fade to it. The screen is in as the scene plays.
TEST_F(JaoB01Test, TheIntroLeavesTheFadeToABookendThatFadedItself) {
    gSeen = {};
    const std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitSceneEvent, .value = 1, .limit = 600},
        Act(NoteIntroPlay),
        Frames(20),
        Act(NoteIntroScreen),
        Await("cJAO_B01::PlayerGetOnJetSki", 300),
        {.kind = eKitStep::kKill},
    };
    const std::vector<std::string> failures = RunPass(steps, {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.introFaded, 1);
    EXPECT_TRUE(gSeen.introScreenIn);
}

// The most goods of the reward's kind the ledger showed while a run's end
// settled.
int32_t gGoodsWhileSettling = 0;
bool NoteGoodsWhileSettling() {
    gGoodsWhileSettling = std::max(gGoodsWhileSettling, GetLedgerEntry(kRewardGoods).amount);
    return true;
}

// In replay the pass pays nothing (the kit checks it), and no goods are
// given: the replay's game starts with an empty ledger, and it stays empty
// through the pass's report. Last of the game's tests.
TEST_F(JaoB01Test, ZzInReplayThePassPaysNothing) {
    ASSERT_GT(GetLedgerEntry(kRewardGoods).amount, 0) << "the real game's goods";
    sKitMission mission = Steps();
    mission.replay = true;
    mission.whileSettling = NoteGoodsWhileSettling;
    gGoodsWhileSettling = 0;
    const std::vector<std::string> failures = cMissionKit(*sRunner).Run(mission, {});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gGoodsWhileSettling, 0);
}

}  // namespace

