// KOR_B03 through the mission kit on the sample world: the intro in the
// street, the dock's five waves along the quay, the boat-escape scene, the
// jetski taken and the chase of the mine-dropping boat to its wreck; the
// runs derived from it; the fail rows and the rows that end in the pass by
// another way (the boat wrecked at the dock, the jetski lost); the waves'
// triggers, divers and wave B's weapons, the fight frozen and released,
// the mines, the water guard, the proofs taken back and the reward. One
// game serves the program (or its shard).

#include "missions/kor_xin/KORB03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using korb03::At;
using korb03::cKOR_B03;
using korb03::cKoreanBoat;
using korb03::cMySeaMine;

constexpr uint32_t kSeed = 47;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr std::array<uint32_t, 1> kPrerequisites{985};
constexpr int32_t kCarModel = 0;

// On foot north of the KOR garage, clear of the intro's street.
constexpr sFixedVector kLaunchSpot = At(-232.0, 1560.0);
// The wave boxes, in the order the fight arms them.
constexpr sFixedVector kWaveATrigger = At(-692.32, 835.02);
constexpr sFixedVector kAfterWaveA = At(-678.49, 835.53);
constexpr sFixedVector kAfterWaveB = At(-650.47, 841.46);
constexpr sFixedVector kDiverBox = At(-650.92, 849.82);
constexpr sFixedVector kWaveCTrigger = At(-642.15, 865.07);
constexpr sFixedVector kAfterWaveC = At(-661.89, 904.25);
constexpr sFixedVector kAfterWaveD = At(-693.47, 903.22);
// On the quay inside the escape box, east of the berth.
constexpr sFixedVector kEscapeSpot = At(-740.00, 880.00);
// On the water within 80 of the boat where the scene leaves it.
constexpr sFixedVector kNearTheBoat = At(-880.00, 860.00, -7.50);
// The water far behind the chase, at the jetski's berth.
constexpr sFixedVector kFarBehind = At(-760.00, 896.00, -7.50);
// The speedboat moored in the berth's inlet, west of the jetski.
constexpr sFixedVector kSpeedboat = At(-772.00, 897.50, -7.50);

constexpr uint16_t kProofMask = (1u << 0) | (1u << 1) | (1u << 3) | (1u << 6) | (1u << 10) | (1u << 13);

cKOR_B03* Mission() { return korb03::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

sKitStep Await(std::string_view state, int32_t limit = 120, int32_t times = 0) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep To(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// --- acts on the mission's world ---------------------------------------------------------

bool ExplodeBoat() {
    cKOR_B03* mission = Mission();
    return mission != nullptr && mission->enemyBoat.boat.IsValid() && mission->enemyBoat.boat.Explode();
}
bool ExplodeJetski() {
    cKOR_B03* mission = Mission();
    return mission != nullptr && mission->jetski.IsValid() && mission->jetski.Explode();
}
bool HurtWaveAPed() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    const Ped& ped = mission->waves[0].peds[0].ped;
    if (!Up(ped) || ped.GetEntity() == nullptr) return false;
    ped.GetEntity()->OnDamaged({.attacker = Player().GetEntity(), .amount = 1, .damageKind = kDamageFists});
    return true;
}

// Sent to the dock: its marker up, the objective shown.
bool SentToTheDock() {
    cKOR_B03* mission = Mission();
    return mission != nullptr && mission->dockMarker.IsValid() && mission->dockArrivalBox.IsValid() &&
           IsObjectiveShown(1330);
}
// The pause before the pass: the player proof against bullets, vehicles,
// blasts, fire and blows.
bool ProofInThePause() {
    const cEntity* player = Player().GetEntity();
    return player != nullptr && (player->ProofFlags() & kProofMask) == kProofMask;
}
// Wave A made, still waiting: its three peds, the box that wakes it armed.
bool WaveAWaits() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr || mission->waves[0].spawned == 0 || mission->waves[0].reacted != 0) return false;
    if (mission->dockMarker.IsValid() || !IsObjectiveShown(1331)) return false;
    for (int32_t i = 0; i < 3; ++i) {
        if (!Up(mission->waves[0].peds[static_cast<size_t>(i)].ped)) return false;
    }
    return mission->waves[1].spawned == 0 && mission->waveTrigger.IsValid();
}
// The divers of B, C and D each dived once; none showed a blip before.
// The player clears the quay as he goes: a wave's peds shot down, but for
// the diver still to dive. (Living peds are capped by the population's
// list; a run that only walked past them would leave no room for D and E.)
void KillPeds(int32_t wave, int32_t spare) {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return;
    cCombatPedManager& manager = mission->waves[static_cast<size_t>(wave)];
    for (int32_t i = 0; i < cCombatPedManager::kMaxPeds; ++i) {
        Ped& ped = manager.peds[static_cast<size_t>(i)].ped;
        if (i != spare && Up(ped)) ped.Kill(false);
    }
}
// The diver of the wave (B, C or D) dived once, and alive when he did.
bool Dived(int32_t wave) {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    const size_t diver = static_cast<size_t>(korb03::kDivers[static_cast<size_t>(wave - 1)]);
    return StateEntries(mission->waves[static_cast<size_t>(wave)].peds[diver], "cCombatPed::MakeDive") == 1;
}
bool ClearWaveA() {
    KillPeds(0, -1);
    return Mission() != nullptr;
}
bool ClearWaveBButItsDiver() {
    KillPeds(1, 0);
    return Mission() != nullptr;
}
bool DiverBDived() {
    if (!Dived(1)) return false;
    KillPeds(1, -1);
    return true;
}
bool ClearWaveCButItsDiver() {
    KillPeds(2, 2);
    return Mission() != nullptr;
}
bool DiverCDived() {
    if (!Dived(2)) return false;
    KillPeds(2, -1);
    return true;
}
bool DiverDDived() { return Dived(3); }
// Frozen: every point free again and no cover ped holding one; the wave
// peds still stand.
bool FightFrozen() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    for (const cCoverPed& coverPed : mission->coverManager.peds) {
        if (coverPed.IsPedAlive() && coverPed.hasCover != 0) return false;
    }
    int32_t standing = 0;
    for (const cCombatPedManager& wave : mission->waves) {
        for (const cCombatPed& record : wave.peds) standing += Up(record.ped) ? 1 : 0;
    }
    return standing > 0;
}
// Released: of waves A to C only peds on screen are left; every ped of D
// and E made went for the player.
bool FightReleased() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    for (size_t w = 0; w < 3; ++w) {
        for (const cCombatPed& record : mission->waves[w].peds) {
            if (record.ped.IsValid() && StateEntries(record, "cCombatPed::ForceAttack") == 0) return false;
        }
    }
    for (size_t w = 3; w < 5; ++w) {
        for (const cCombatPed& record : mission->waves[w].peds) {
            if (Up(record.ped) && StateEntries(record, "cCombatPed::ForceAttack") == 0) return false;
        }
    }
    return true;
}
bool WaterGuardGone() {
    cKOR_B03* mission = Mission();
    return mission != nullptr && !mission->waterGuard.waterBox.IsValid() &&
           !mission->waterGuard.firstGunman.IsValid() && !mission->waterGuard.secondGunman.IsValid();
}
bool JetskiMarkedFirstTime() {
    cKOR_B03* mission = Mission();
    return mission != nullptr && mission->jetskiMarker.IsValid() && mission->boatPhase != 0 &&
           IsObjectiveShown(1332);
}
bool AboardTheJetski() {
    cKOR_B03* mission = Mission();
    return mission != nullptr && !mission->jetskiMarker.IsValid() && mission->toldToGetBack != 0 &&
           IsObjectiveShown(1335);
}
// The chase on: the wave peds gone, the four guards made with rifles, the
// boat at full speed along its route.
bool ChaseBegun() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr || mission->boatMoving == 0) return false;
    for (const cCombatPedManager& wave : mission->waves) {
        for (const cCombatPed& record : wave.peds) {
            if (record.ped.IsValid()) return false;
        }
    }
    for (const Ped& guard : mission->boatGuards) {
        if (!Up(guard)) return false;
    }
    const cKoreanBoat& boat = mission->enemyBoat;
    return boat.route.running != 0 && boat.route.driveSpeed == MphToSpeed(50) && boat.droppingMines != 0;
}
// The chase on for a player left far behind on foot: the boat slows at
// once, so its speed is not asked.
bool ChaseStarted() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr || mission->boatMoving == 0 || mission->enemyBoat.route.running == 0) return false;
    for (const cCombatPedManager& wave : mission->waves) {
        for (const cCombatPed& record : wave.peds) {
            if (record.ped.IsValid()) return false;
        }
    }
    return std::ranges::all_of(mission->boatGuards, [](const Ped& guard) { return Up(guard); }) &&
           StateEntries(*mission, "cKOR_B03::StartBoatMoving") == 1;
}
// A chase begun as the scene ends: the driver still at the wheel, his
// boat under way to the point after the one the scene left it on.
bool UnderWay() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    const cKoreanBoat& boat = mission->enemyBoat;
    // Both gunners ride with him: the boat has a seat for each.
    const bool crewed = std::ranges::all_of(boat.gunners, [&boat](const Ped& gunner) {
        return gunner.IsValid() && gunner.GetVehicle().Equals(boat.boat);
    });
    return crewed && boat.driver.GetVehicle().Equals(boat.boat) && boat.route.currentPoint >= 1;
}
bool ChaseBegunOnce() {
    cKOR_B03* mission = Mission();
    return ChaseBegun() && StateEntries(*mission, "cKOR_B03::StartBoatMoving") == 1;
}
// The jetski left in the chase: marked again, with the text for it.
bool JetskiMarkedAgain() {
    cKOR_B03* mission = Mission();
    return mission != nullptr && mission->jetskiMarker.IsValid() && IsObjectiveShown(1333);
}
// Aboard the speedboat: the boat the player sits in is his boat.
bool AboardTheSpeedboat() {
    cKOR_B03* mission = Mission();
    return mission != nullptr && Up(mission->playersBoat) && mission->playersBoat.GetCategory() == 2 &&
           !mission->playersBoat.Equals(mission->jetski) && !mission->jetskiMarker.IsValid() &&
           IsObjectiveShown(1335);
}
// The speedboat left: it, not the jetski, is marked, with the text for a
// boat of its kind.
bool SpeedboatMarked() {
    cKOR_B03* mission = Mission();
    return mission != nullptr && mission->jetskiMarker.IsValid() && !Player().GetVehicle().IsValid() &&
           mission->playersBoat.IsValid() && mission->playersBoat.GetCategory() == 2 && IsObjectiveShown(1334);
}
bool FallenBehind() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    const cKoreanBoat& boat = mission->enemyBoat;
    return boat.route.driveSpeed == MphToSpeed(25) && boat.droppingMines == 0 && IsObjectiveShown(1336);
}
// At the route's end: the boat stopped, its range watch over.
bool EndOfRoute() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    mission->enemyBoat.Set_AtEndOfRoute();
    return mission->enemyBoat.route.ended != 0 &&
           StateEntries(mission->enemyBoat.rangeMonitor, "cPursuitMonitor::State_Finished") >= 1;
}
// Three drops fill the three slots; a fourth drops nothing and waits for
// no further drop. Inside a no-mine box the drop waits 120 frames.
bool MinesAtMostThree() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    cKoreanBoat& boat = mission->enemyBoat;
    for (cMySeaMine& mine : boat.mines) {
        if (mine.mine.IsValid()) return false;
    }
    for (int32_t i = 0; i < 3; ++i) boat.mineClock.Tick();
    for (const cMySeaMine& mine : boat.mines) {
        if (!mine.mine.IsValid() || !mine.mineMarker.IsValid() || !mine.triggerCircle.IsValid()) return false;
    }
    if (FrameTimersOf(boat.mineClock) != 1) return false;
    // The fourth as its own timer brings it: that timer is spent.
    boat.mineClock.Stop();
    boat.mineClock.Tick();
    if (FrameTimersOf(boat.mineClock) != 0) return false;
    // The boat on along its way, clear of the blasts to come.
    const sFixedVector at = boat.boat.GetPosition();
    return boat.boat.SetPosition({korb03::kEscapeRoute[1].x, korb03::kEscapeRoute[1].y, at.z}, 0, 0);
}
bool MinesGoneAfterTheirTime() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    for (const cMySeaMine& mine : mission->enemyBoat.mines) {
        if (mine.mine.IsValid() || mine.mineMarker.IsValid()) return false;
    }
    return true;
}
// The boat put back within range of the player, inside the first no-mine
// box: back in range it drops again, but not there.
bool BoatIntoTheBox() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr || !Up(mission->enemyBoat.boat)) return false;
    const sFixedVector at = mission->enemyBoat.boat.GetPosition();
    const sFixedVector& box = korb03::kNoMineCentres[0];
    return mission->enemyBoat.boat.SetPosition({box.x, box.y, at.z}, 0, 0);
}
bool NoMineInTheBox() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    cKoreanBoat& boat = mission->enemyBoat;
    if (boat.droppingMines == 0) return false;
    boat.mineClock.Stop();
    boat.mineClock.Tick();
    return !boat.mines[0].mine.IsValid() && FrameTimersOf(boat.mineClock) == 1;
}
// The boat lost, then a second fail path: one report and nothing more.
bool LoseTheBoatThenFailAgain() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    const size_t ends = ScriptProbe().MissionEnds().size();
    const size_t dropped = ScriptProbe().DroppedMissionEnds().size();
    mission->enemyBoat.rangeMonitor.FlagTargetLost();
    mission->Failed();
    return ScriptProbe().MissionEnds().size() == ends + 1 && ScriptProbe().DroppedMissionEnds().size() == dropped;
}
// The boat lost while the player is dead: the plain failure.
bool KillPlayerThenLoseBoat() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr || !Player().Kill(false)) return false;
    mission->BoatLost();
    return true;
}
// Wave B met from a vehicle: peds 1 to 3 carry the hard set.
bool WaveBHard() {
    cKOR_B03* mission = Mission();
    if (mission == nullptr) return false;
    for (size_t i = 1; i <= 3; ++i) {
        const cCombatPed& record = mission->waves[1].peds[i];
        if (record.weaponType != 13 || record.weaponSkill != 15 || record.burstLength != 100 ||
            record.accuracy != 50) {
            return false;
        }
    }
    return true;
}
bool InTheWaterBox() {
    cKOR_B03* mission = Mission();
    return mission != nullptr && mission->waterGuard.firstGunman.IsValid() &&
           mission->waterGuard.secondGunman.IsValid();
}

// --- the steps --------------------------------------------------------------------------------

std::vector<sKitStep> ToDock() {
    return {
        Await("cIntroCutscene::SceneOut_Finished", kLaunchFrames),
        Frames(2),
        Act(SentToTheDock),
        To(korb03::kArrivalCentre),
        Await("cKOR_B03::CreateWaveA"),
        Act(WaveAWaits),
    };
}

std::vector<sKitStep> ToWaveE() {
    std::vector<sKitStep> steps = ToDock();
    steps.insert(steps.end(), {
                                  To(kWaveATrigger),
                                  Await("cKOR_B03::WaveA_Reacted"),
                                  Act(ClearWaveA),
                                  To(kAfterWaveA),
                                  Await("cKOR_B03::WaveB_Reacted"),
                                  Act(ClearWaveBButItsDiver),
                                  To(kAfterWaveB),
                                  Await("cKOR_B03::CreateWaveC"),
                                  To(kDiverBox),
                                  Await("cKOR_B03::MakeDiverBGo"),
                                  Act(DiverBDived),
                                  To(kWaveCTrigger),
                                  Await("cKOR_B03::WaveC_Reacted"),
                                  Act(ClearWaveCButItsDiver),
                                  To(kAfterWaveC),
                                  Await("cKOR_B03::WaveD_Reacted"),
                                  Act(DiverCDived),
                                  To(kAfterWaveD),
                                  Await("cKOR_B03::CreateWaveE"),
                                  Act(DiverDDived),
                              });
    return steps;
}

std::vector<sKitStep> ToBoatPhase() {
    std::vector<sKitStep> steps = ToWaveE();
    steps.insert(steps.end(), {
                                  To(kEscapeSpot),
                                  Await("cKOR_B03::BoatEscapeCutscene"),
                                  Act(FightFrozen),
                                  Await("cKOR_B03::BeginBoatEscapeCutscene"),
                                  Act(WaterGuardGone),
                                  Await("cKOR_B03::InBoat", kLaunchFrames),
                                  Act(FightReleased),
                                  Act(JetskiMarkedFirstTime),
                              });
    return steps;
}

std::vector<sKitStep> ToChase() {
    std::vector<sKitStep> steps = ToBoatPhase();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kEnterVehicleAt, .point = korb03::kJetskiPoint},
                                  Await("cKOR_B03::InBoat", 60, 2),
                                  Act(AboardTheJetski),
                                  {.kind = eKitStep::kDriveTo, .point = kNearTheBoat},
                                  Frames(1),
                                  Await("cKOR_B03::StartBoatMoving"),
                                  Frames(4),
                                  Act(ChaseBegunOnce),
                              });
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {Act(ExplodeBoat), Await("cKOR_B03::Pause_BeforePassed"), Frames(2),
                               Act(ProofInThePause)});
    return steps;
}

class KorB03Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        for (uint32_t id : kPrerequisites) MissionDirector().SetMissionDone(id);
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, without proofs, at the launch spot, no restart
    // offered.
    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Steps() { return MissionOf(PassSteps(), {true, 0, 0}); }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(korb03::kMissionId, sSteps, report);
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, const sKitReport& report) {
        return cMissionKit(*sRunner).RunPass(MissionOf(std::move(steps), report));
    }
    static uint16_t PlayerProofs() {
        const cEntity* player = Player().GetEntity();
        return player != nullptr ? static_cast<uint16_t>(player->ProofFlags() & kProofMask) : 0;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> KorB03Test::sRunner;
std::vector<sKitStep> KorB03Test::sSteps;
cMissionKit::sPassTrace KorB03Test::sTrace;

// The pass: one report (1, 0, 0), both scenes played, each wave made
// once, the chase begun once; the pause's proofs gone with the mission.
TEST_F(KorB03Test, ThePassSinksTheBoat) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    for (const char* wave : {"cKOR_B03::CreateWaveA", "cKOR_B03::CreateWaveB", "cKOR_B03::CreateWaveC",
                             "cKOR_B03::CreateWaveD", "cKOR_B03::CreateWaveE", "cKOR_B03::StartBoatMoving"}) {
        EXPECT_EQ(count(wave), 1) << wave << ::testing::PrintToString(trace.states);
    }
    for (const char* scene : {korb03::kIntroScene, korb03::kMidtroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    EXPECT_EQ(PlayerProofs(), 0) << "no proofs left after the pass";
}

// The rows: each its own run to its one report, some by the pass's other
// ways, some through the fail paths.
struct sRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

// The boat wrecked while the fight goes on: nothing reports it then; the
// scene still plays and the pass comes 60 frames after BoatEscape.
std::vector<sKitStep> BoatWreckedAtTheDock() {
    std::vector<sKitStep> steps = ToDock();
    steps.insert(steps.end(), {Act(ExplodeBoat), Frames(10), Act(WaveAWaits), To(kEscapeSpot),
                               Await("cKOR_B03::BeginBoatEscapeCutscene"),
                               Await("cKOR_B03::Pause_BeforePassed", kLaunchFrames)});
    return steps;
}
// The jetski lost before the scene: nothing to mark, yet the chase starts.
std::vector<sKitStep> JetskiLostBeforeTheScene() {
    std::vector<sKitStep> steps = ToDock();
    steps.insert(steps.end(), {Act(ExplodeJetski), Frames(10), To(kEscapeSpot),
                               Await("cKOR_B03::StartBoatMoving", kLaunchFrames), Frames(4), Act(ChaseStarted), Act(UnderWay),
                               Act(ExplodeBoat), Await("cKOR_B03::Pause_BeforePassed")});
    return steps;
}
// The jetski lost while the player waits on foot: the chase at once.
std::vector<sKitStep> JetskiLostOnFoot() {
    std::vector<sKitStep> steps = ToBoatPhase();
    steps.insert(steps.end(), {Act(ExplodeJetski), Await("cKOR_B03::StartBoatMoving"), Frames(4),
                               Act(ChaseStarted), Act(ExplodeBoat), Await("cKOR_B03::Pause_BeforePassed")});
    return steps;
}
// Left behind: the boat slows, stops dropping, and after 900 frames is lost.
std::vector<sKitStep> BoatLost() {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {{.kind = eKitStep::kDriveTo, .point = kFarBehind}, Frames(10), Act(FallenBehind),
                               Frames(960)});
    return steps;
}
std::vector<sKitStep> BoatLostThenFailedAgain() {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {Act(LoseTheBoatThenFailAgain), Frames(5)});
    return steps;
}
std::vector<sKitStep> BoatLostWhileWasted() {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {Act(KillPlayerThenLoseBoat), Frames(5)});
    return steps;
}
// At the end of its route the boat can no longer be lost: far behind for
// longer than the watch allows, it is still there to be sunk.
std::vector<sKitStep> BoatAtItsRouteEnd() {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {Act(EndOfRoute), {.kind = eKitStep::kDriveTo, .point = kFarBehind}, Frames(960),
                               Act(ExplodeBoat), Await("cKOR_B03::Pause_BeforePassed")});
    return steps;
}
// Three mines at most, none in a no-mine box, each gone after its time.
std::vector<sKitStep> MinesDropped() {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {Act(MinesAtMostThree), Frames(315), Act(MinesGoneAfterTheirTime),
                               Act(BoatIntoTheBox), Frames(5), Act(NoMineInTheBox), {.kind = eKitStep::kKill}});
    return steps;
}
// Off the jetski in the chase: it is marked again with the text for it.
std::vector<sKitStep> OffTheJetski() {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {{.kind = eKitStep::kVehicleOut}, Await("cKOR_B03::InBoat", 60, 3),
                               Act(JetskiMarkedAgain), {.kind = eKitStep::kKill}});
    return steps;
}
// Off the speedboat he took instead of the jetski: the boat is marked again
// with the text for a boat of its kind.
std::vector<sKitStep> OffTheSpeedboat() {
    std::vector<sKitStep> steps = ToBoatPhase();
    steps.insert(steps.end(), {{.kind = eKitStep::kEnterVehicleAt, .point = kSpeedboat},
                               Await("cKOR_B03::InBoat", 60, 2), Act(AboardTheSpeedboat),
                               {.kind = eKitStep::kVehicleOut}, Await("cKOR_B03::InBoat", 60, 3),
                               Act(SpeedboatMarked), {.kind = eKitStep::kKill}});
    return steps;
}
// A player in a car when wave B is made meets the hard set, and keeps it
// once he is out.
std::vector<sKitStep> WaveBFromACar() {
    std::vector<sKitStep> steps = ToDock();
    steps.insert(steps.end(), {To(kWaveATrigger), Await("cKOR_B03::WaveA_Reacted"),
                               {.kind = eKitStep::kVehicleIn, .value = kCarModel},
                               {.kind = eKitStep::kDriveTo, .point = kAfterWaveA},
                               Await("cKOR_B03::WaveB_Reacted"), Act(WaveBHard), {.kind = eKitStep::kVehicleOut},
                               Frames(5), Act(WaveBHard), {.kind = eKitStep::kKill}});
    return steps;
}
// A ped of wave A hurt before its box: the whole wave reacts.
std::vector<sKitStep> WaveAHurtEarly() {
    std::vector<sKitStep> steps = ToDock();
    steps.insert(steps.end(), {Act(HurtWaveAPed), Await("cKOR_B03::WaveA_Reacted"), {.kind = eKitStep::kBust}});
    return steps;
}
// In the water box the gunmen attack; out of it they idle.
std::vector<sKitStep> InTheWater() {
    std::vector<sKitStep> steps = ToDock();
    steps.insert(steps.end(), {To(korb03::kWaterBoxCentre), Await("cCheatingPlayer::PlayerInWater"),
                               Act(InTheWaterBox), To(korb03::kArrivalCentre),
                               Await("cCheatingPlayer::PlayerOutOfWater", 60, 2), {.kind = eKitStep::kKill}});
    return steps;
}

class KorB03RowTest : public KorB03Test, public ::testing::WithParamInterface<sRow> {};

TEST_P(KorB03RowTest, EndsWithItsOneReport) {
    const std::vector<std::string> failures = RunSteps(GetParam().steps(), GetParam().report);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(PlayerProofs(), 0) << "no proofs left after the mission";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KorB03RowTest,
    ::testing::Values(sRow{"BoatWreckedAtTheDock", BoatWreckedAtTheDock, {true, 0, 0}},
                      sRow{"JetskiLostBeforeTheScene", JetskiLostBeforeTheScene, {true, 0, 0}},
                      sRow{"JetskiLostOnFoot", JetskiLostOnFoot, {true, 0, 0}},
                      sRow{"BoatAtItsRouteEnd", BoatAtItsRouteEnd, {true, 0, 0}},
                      sRow{"BoatLost", BoatLost, {false, 3, 1337}},
                      sRow{"BoatLostThenFailedAgain", BoatLostThenFailedAgain, {false, 3, 1337}},
                      sRow{"BoatLostWhileWasted", BoatLostWhileWasted, {false, 0, 0}},
                      sRow{"MinesDropped", MinesDropped, {false, 0, 0}},
                      sRow{"OffTheJetski", OffTheJetski, {false, 0, 0}},
                      sRow{"OffTheSpeedboat", OffTheSpeedboat, {false, 0, 0}},
                      sRow{"WaveBFromACar", WaveBFromACar, {false, 0, 0}},
                      sRow{"WaveAHurtEarly", WaveAHurtEarly, {false, 0, 0}},
                      sRow{"InTheWater", InTheWater, {false, 0, 0}}),
    [](const ::testing::TestParamInfo<sRow>& info) { return std::string(info.param.name); });

// Every run the pass gives, in chunks that the shards share.
class KorB03RunsTest : public KorB03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 32;

TEST_P(KorB03RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KorB03RunsTest, ::testing::Range(0, kRunChunks));

// The pass pays its reward of 200 once; in replay it pays nothing. Its own
// suite: a replay's end starts the world again from the game it kept.
class KorB03ReplayTest : public KorB03Test {};

TEST_F(KorB03ReplayTest, ThePassPays200AndNothingInReplay) {
    EXPECT_EQ(MissionRewardCash(korb03::kMissionId), 200u);
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
