// ZHO_C01 through the mission director and the mission kit on the sample
// city: the gate game, the intro, the midtro, the three ground fights and
// roofs A, B and C with two rocket hits each, the crash and lift C down for
// the pass; the fails by quitting the gate game, by death and by arrest;
// the flow's own cases (a lost gate game goes on, the clock rates, the
// refill pickups, the roof ammunition); and the runs the kit derives.

#include "missions/zho/ZhoC01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/renderer/TimeCycle.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhoc01::cZHO_C01;

constexpr uint32_t kSeed = 90;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr int32_t kSceneFrames = 2400;
constexpr int32_t kHeliFrames = 1500;
// Up the road from the site's gate, clear of the mission's launch point,
// to which the mission walks the player.
constexpr sFixedVector kLaunchSpot{zhoc01::kWalkInPoint.x, zhoc01::kWalkInPoint.y + 40 * kFixedOne, 0};
constexpr int32_t kGateApp = 68;
constexpr int32_t kLiftApp = 69;
constexpr int32_t kRocketDamage = 10;

cZHO_C01* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhoc01::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cZHO_C01*>(script->MainProcess());
}

// Every gunman of both squads alive is shot.
bool ShootTheGunmen() {
    cZHO_C01* mission = Mission();
    if (mission == nullptr) return false;
    for (cCombatPedManager* squad : {&mission->fights.squad1, &mission->fights.squad2}) {
        for (cCombatPed& record : squad->peds) {
            if (record.ped.IsValid() && record.ped.IsAlive()) record.ped.Kill(true);
        }
    }
    return true;
}

// A rocket strikes the helicopter.
bool RocketHit() {
    cZHO_C01* mission = Mission();
    if (mission == nullptr || !mission->helicopter.helicopter.IsValid()) return false;
    cEntity* body = mission->helicopter.helicopter.GetEntity();
    if (body == nullptr) return false;
    body->OnDamaged({.attacker = GetScriptPlayer(0).GetEntity(), .amount = 10, .damageKind = kRocketDamage});
    return true;
}

// The player at the lift's bottom halo facing into it, or at its top halo.
bool AtLift(int32_t lift, bool top) {
    const zhoc01::sLiftTable& table = zhoc01::kLifts[static_cast<size_t>(lift)];
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (!player.SetPosition(table.points[top ? zhoc01::cLift::kTopHalo : zhoc01::cLift::kBottomHalo], 1)) {
        return false;
    }
    player.SetHeading(top ? table.headings[1] : table.headings[zhoc01::cLift::kEnterHeadingIndex]);
    return true;
}
bool AtLiftABottom() { return AtLift(zhoc01::kBuildingA, false); }
bool AtLiftATop() { return AtLift(zhoc01::kBuildingA, true); }
bool AtLiftBBottom() { return AtLift(zhoc01::kBuildingB, false); }
bool AtLiftBTop() { return AtLift(zhoc01::kBuildingB, true); }
bool AtLiftCBottom() { return AtLift(zhoc01::kBuildingC, false); }
bool AtLiftCTop() { return AtLift(zhoc01::kBuildingC, true); }

// What the pass saw on its way, read by the acts.
struct sSeen {
    std::vector<int32_t> refillRows;
    int32_t refillsOnRoofs = 0;
    int32_t roofAmmoMade = 0;
    int32_t strafeAfterFirstHitC = 0;
    sFixedVector wreckAt{};
    int32_t wreckHeading = -1;
};
sSeen gSeen;

bool NoteRefills() {
    cZHO_C01* mission = Mission();
    if (mission == nullptr) return false;
    if (mission->refillHealth.IsValid() && mission->refillArmour.IsValid()) {
        gSeen.refillRows.push_back(mission->refillIndex - 1);
    }
    return true;
}
bool NoteRoof() {
    cZHO_C01* mission = Mission();
    if (mission == nullptr) return false;
    if (mission->refillHealth.IsValid() || mission->refillArmour.IsValid()) ++gSeen.refillsOnRoofs;
    if (mission->roofAmmo.IsValid()) ++gSeen.roofAmmoMade;
    return true;
}

bool NoteStrafing() {
    cZHO_C01* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.strafeAfterFirstHitC = mission->helicopter.strafing != 0 ? mission->helicopter.strafeHalfLength : 0;
    return true;
}
bool NoteWreck() {
    cZHO_C01* mission = Mission();
    if (mission == nullptr || !mission->helicopter.helicopter.IsValid()) return false;
    gSeen.wreckAt = mission->helicopter.helicopter.GetPosition();
    gSeen.wreckHeading = mission->helicopter.helicopter.GetHeading();
    return true;
}

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep AwaitApp(int32_t app, int32_t limit) {
    return sKitStep{.kind = eKitStep::kAwaitApp, .value = app, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep Teleport(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }
sKitStep GameResult(int32_t result) { return sKitStep{.kind = eKitStep::kMiniGameResult, .value = result}; }

void Add(std::vector<sKitStep>& steps, std::initializer_list<sKitStep> more) {
    steps.insert(steps.end(), more.begin(), more.end());
}

// Shoots the squads round by round until the fight's end sends the player
// up the lift.
void FightUntil(std::vector<sKitStep>& steps, std::string_view next) {
    for (int32_t round = 0; round < 6; ++round) Add(steps, {Act(ShootTheGunmen), Frames(20)});
    Add(steps, {Await(next, 600)});
}

// Up the lift through its gate game, then two hits on the roof, each
// while the helicopter hovers and fires (it is armoured otherwise); volleys
// counts the helicopter's volleys begun before this roof.
void Roof(std::vector<sKitStep>& steps, bool (*atBottom)(), std::string_view onTop, std::string_view down,
          int32_t volleys, bool (*afterFirstHit)() = [] { return true; }) {
    Add(steps, {Act(atBottom), AwaitApp(kLiftApp, 120), Frames(5), GameResult(1), Await(onTop, kSceneFrames),
                Act(NoteRoof), Await("cAttackHelicopter::BeginFiringRockets", kHeliFrames, volleys + 1), Frames(2),
                Act(RocketHit), Frames(5), Act(afterFirstHit),
                Await("cAttackHelicopter::BeginFiringRockets", kHeliFrames, volleys + 2), Frames(2),
                Act(RocketHit), Await(down, kHeliFrames)});
}

// From the launch to the end of the gate game.
std::vector<sKitStep> GateSteps() {
    return {Await("cZHO_C01::Start_IntroMiniGame", kLaunchFrames), AwaitApp(kGateApp, 120), Frames(5)};
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = GateSteps();
    Add(steps, {GameResult(1), Await("cZHO_C01::GoToConstructionSite", kSceneFrames), Teleport(zhoc01::kSiteCentre),
                Await("cZHO_C01::PauseForWaveA", kSceneFrames), Act(NoteRefills),
                Await("cZHO_C01::DelayForBadGuysA", 120)});
    FightUntil(steps, "cZHO_C01::Go_Up_BuildingA");
    Roof(steps, AtLiftABottom, "cZHO_C01::On_Top_Of_BuildingA", "cZHO_C01::LetMeOff_BuildingA", 0);
    Add(steps, {Act(AtLiftATop), Await("cZHO_C01::BuildingA_Finsihed", kSceneFrames), Act(NoteRefills),
                Await("cZHO_C01::DelayForBadGuysB", 120)});
    FightUntil(steps, "cZHO_C01::Go_Up_BuildingB");
    Roof(steps, AtLiftBBottom, "cZHO_C01::On_Top_Of_BuildingB", "cZHO_C01::LetMeOff_BuildingB", 2);
    Add(steps, {Act(AtLiftBTop), Await("cZHO_C01::BuildingB_Finsihed", kSceneFrames), Act(NoteRefills),
                Await("cZHO_C01::DelayForBadGuysC", 120)});
    FightUntil(steps, "cZHO_C01::Go_Up_BuildingC");
    Roof(steps, AtLiftCBottom, "cZHO_C01::On_Top_Of_BuildingC", "cZHO_C01::DoCrashCutscene", 4, NoteStrafing);
    Add(steps, {Await("cZHO_C01::Go_Down_BuildingC", kSceneFrames), Act(NoteWreck), Act(AtLiftCTop),
                Await("cZHO_C01::BuildingC_Finsihed", kSceneFrames), Await("cZHO_C01::PauseBeforePass", 30),
                Frames(70)});
    return steps;
}

constexpr sKitReport kLost{false, 0, 0};

// The world differences a run brings about by design, each a line of the
// kit's "not back" failure; a failure left with no other line goes.
// - After the pass the contact has no mission left to offer: his launch
//   point's chevron and trigger areas go, with their references.
// - The pass leaves the site gate taken out, the helicopter's wreck where
//   it stood: its prop and streaming area go, with their references.
std::vector<std::string> WithoutDesignedDifferences(std::vector<std::string> failures) {
    constexpr std::string_view kHeader = "after the world refresh what the launch found is not back:\n";
    constexpr std::string_view kAfterPass[] = {
        "  markers, sAreaPrimitive at (-1120, -1595): ", "  markers, sAreaPrimitive at (-1120, -1600): ",
        "  markers, sAreaPrimitive at (-1120, -1611): ", "  markers, sMarkerChevron at (-1110, -1594): ",
        "  script references, on entities: ",            "  script references, on markers and areas: ",
    };
    const auto erase = [](std::string& text, size_t from, std::string_view line) {
        const size_t at = text.find(line, from);
        if (at == std::string::npos) return;
        text.erase(at, text.find('\n', at) + 1 - at);
    };
    for (std::string& failure : failures) {
        const size_t head = failure.find(kHeader);
        if (head == std::string::npos) continue;
        const size_t lines = head + kHeader.size();
        if (MissionDirector().IsComplete(zhoc01::kMissionId)) {
            for (const std::string_view line : kAfterPass) erase(failure, lines, line);
        }
        if (failure.compare(lines, 14, "probe listing:") == 0) failure.clear();
    }
    std::erase_if(failures, [](const std::string& f) { return f.empty(); });
    return failures;
}

class ZhoC01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // The first launch completes the missions before this one; a first
        // run, not judged, brings the world to where a player who has
        // reached it has it, and gives the derived runs their trace.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(FlowSteps(), kLost), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        Neutral();
        gSeen = {};
    }

    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

    // The flow the derived runs come from: the pass as far as building A's
    // roof, ended by the player's arrest.
    static std::vector<sKitStep> FlowSteps() {
        std::vector<sKitStep> steps = PassSteps();
        const auto roof = std::ranges::find_if(
            steps, [](const sKitStep& step) { return step.state == "cZHO_C01::LetMeOff_BuildingA"; });
        steps.erase(roof + 1, steps.end());
        Add(steps, {Frames(20), {.kind = eKitStep::kBust}, Await("cZHO_C01::Failed", 60)});
        return steps;
    }
    static sKitMission Steps(std::vector<sKitStep> steps, sKitReport report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(zhoc01::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }
    static std::vector<std::string> RunPass(std::vector<sKitStep> steps, sKitReport report,
                                            cMissionKit::sPassTrace* trace = nullptr) {
        cMissionKit kit(*sRunner);
        return WithoutDesignedDifferences(kit.RunPass(Steps(std::move(steps), report), trace));
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoC01Test::sRunner;
std::vector<sKitStep> ZhoC01Test::sSteps;
cMissionKit::sPassTrace ZhoC01Test::sTrace;

const cGate* SiteGate() {
    cGateManager& gates = gScriptMain.GateManager();
    return gates.Gate(gates.FindGate(zhoc01::kSiteGate));
}

bool GateLeftToItself() {
    const cGate* gate = SiteGate();
    return gate != nullptr && gate->mode == cGate::kAutomatic;
}

TEST_F(ZhoC01Test, TheFailsEndWithTheirReportAndLeaveTheGateToItself) {
    ASSERT_TRUE(MissionDirector().IsComplete(958));
    struct sCase {
        const char* name;
        std::vector<sKitStep> steps;
    };
    std::vector<sCase> cases;
    {
        std::vector<sKitStep> steps = GateSteps();
        Add(steps, {GameResult(2), Await("cZHO_C01::MiniGame_Failed", 60), Await("cZHO_C01::Failed", 30),
                    // The touch controls come back some frames after the quit.
                    Frames(30),
                    Act([] { return GetScriptPlayer(0).HasControl(); }), Act(GateLeftToItself)});
        cases.push_back({"gate game quit", std::move(steps)});
    }
    {
        std::vector<sKitStep> steps = GateSteps();
        Add(steps, {GameResult(1), Await("cZHO_C01::GoToConstructionSite", kSceneFrames), {.kind = eKitStep::kKill},
                    Await("cZHO_C01::Failed", 120), Act(GateLeftToItself)});
        cases.push_back({"dead on the way in", std::move(steps)});
    }
    {
        std::vector<sKitStep> steps = GateSteps();
        Add(steps, {GameResult(1), Await("cZHO_C01::GoToConstructionSite", kSceneFrames),
                    Teleport(zhoc01::kSiteCentre), Await("cZHO_C01::DelayForBadGuysA", kSceneFrames),
                    {.kind = eKitStep::kBust}, Await("cZHO_C01::Failed", 120), Act(GateLeftToItself)});
        cases.push_back({"arrested in the first fight", std::move(steps)});
    }
    {
        // Dead and busted in one frame: the second failure sends nothing.
        std::vector<sKitStep> steps = GateSteps();
        Add(steps, {GameResult(1), Await("cZHO_C01::GoToConstructionSite", kSceneFrames), Act([] {
                        cZHO_C01* mission = Mission();
                        if (mission == nullptr) return false;
                        const size_t dropped = ScriptProbe().DroppedMissionEnds().size();
                        mission->PlayerDead();
                        mission->PlayerBusted();
                        return MissionFrame().HasReported() && ScriptProbe().DroppedMissionEnds().size() == dropped;
                    }),
                    Frames(5), Act(GateLeftToItself)});
        cases.push_back({"two failures at once", std::move(steps)});
    }
    for (sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        const std::vector<std::string> failures = RunPass(std::move(c.steps), kLost);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// A lost gate game (not quit) still opens the way in.
TEST_F(ZhoC01Test, ALostGateGameGoesOn) {
    std::vector<sKitStep> steps = GateSteps();
    Add(steps, {GameResult(0), Await("cZHO_C01::Init_AfterMiniGame", 60),
                Await("cZHO_C01::GoToConstructionSite", kSceneFrames), {.kind = eKitStep::kBust},
                Await("cZHO_C01::Failed", 120)});
    const std::vector<std::string> failures = RunPass(std::move(steps), kLost);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The weather the intro finds: 1 and 0 are set again at once, any other
// is left to turn to 0.
TEST_F(ZhoC01Test, TheIntroKeepsWeatherOneOrZeroAndTurnsAnyOtherToZero) {
    struct sCase {
        int32_t before;
        int32_t current;
        int32_t next;
    };
    for (const sCase c : {sCase{1, 1, 1}, sCase{0, 0, 0}, sCase{4, 4, 0}}) {
        SCOPED_TRACE(c.before);
        Neutral();
        static int32_t sBefore = 0;
        static int32_t sCurrent = -1;
        static int32_t sNext = -1;
        sBefore = c.before;
        sCurrent = -1;
        sNext = -1;
        std::vector<sKitStep> steps = GateSteps();
        Add(steps, {Act([] {
                        SetClockSpeed(sBefore, true);
                        return true;
                    }),
                    GameResult(1), Await("cZHO_C01::StartIntroCut", 120), Act([] {
                        sCurrent = GetClockSpeed();
                        sNext = TimeCycle().GetWeatherMode();
                        return true;
                    }),
                    {.kind = eKitStep::kBust}, Await("cZHO_C01::Failed", 120)});
        const std::vector<std::string> failures = RunPass(std::move(steps), kLost);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(sCurrent, c.current);
        EXPECT_EQ(sNext, c.next);
    }
}

// A player who brings the roof's weapon (type 17 in slot 6) up gets no
// roof ammunition: the weapon is selected instead; after the roof his
// pistol, in hand as he went up, is selected again.
constexpr int32_t kPistol = 5;
int32_t gPistolSlot = -1;
bool GiveRoofWeapon() {
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (!player.GiveWeapon(kPistol, 50, false) || !player.GiveWeapon(zhoc01::kRoofAmmoWeapon, 10, false)) return false;
    gPistolSlot = -1;
    for (int32_t slot = 0; slot < 13 && gPistolSlot < 0; ++slot) {
        if (player.GetWeaponInSlot(slot) == kPistol) gPistolSlot = slot;
    }
    return gPistolSlot >= 0 && gPistolSlot != zhoc01::kRoofAmmoSlot && player.SelectWeaponSlot(gPistolSlot);
}
bool NoRoofAmmoAndTheWeaponSelected() {
    cZHO_C01* mission = Mission();
    const ScriptPlayer& player = GetScriptPlayer(0);
    return mission != nullptr && !mission->roofAmmo.IsValid() && mission->savedWeapon == gPistolSlot &&
           player.GetWeaponInSlot(zhoc01::kRoofAmmoSlot) == zhoc01::kRoofAmmoWeapon &&
           player.GetCurrentWeaponType() == zhoc01::kRoofAmmoSlot;
}
bool PistolBackInHand() { return GetScriptPlayer(0).GetCurrentWeaponType() == gPistolSlot; }

TEST_F(ZhoC01Test, TheRoofWeaponBroughtUpLaysNoRoofAmmunitionAndThePistolComesBack) {
    std::vector<sKitStep> steps = PassSteps();
    const auto up = std::ranges::find_if(
        steps, [](const sKitStep& step) { return step.state == "cZHO_C01::Go_Up_BuildingA"; });
    ASSERT_NE(up, steps.end());
    steps.erase(up + 1, steps.end());
    Add(steps, {Act(GiveRoofWeapon), Act(AtLiftABottom), AwaitApp(kLiftApp, 120), Frames(5), GameResult(1),
                Await("cZHO_C01::On_Top_Of_BuildingA", kSceneFrames), Act(NoRoofAmmoAndTheWeaponSelected),
                Await("cAttackHelicopter::BeginFiringRockets", kHeliFrames), Frames(2), Act(RocketHit), Frames(5),
                Await("cAttackHelicopter::BeginFiringRockets", kHeliFrames, 2), Frames(2), Act(RocketHit),
                Await("cZHO_C01::LetMeOff_BuildingA", kHeliFrames), Act(AtLiftATop),
                Await("cZHO_C01::BuildingA_Finsihed", kSceneFrames), Act(PistolBackInHand),
                {.kind = eKitStep::kBust}, Await("cZHO_C01::Failed", 120)});
    const std::vector<std::string> failures = RunPass(std::move(steps), kLost);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The roof ammunition is laid once; asked for again it stays the one laid
// until the player has picked it up, and only then (his rockets spent) is
// another laid.
const cEntity* gRoofAmmo = nullptr;
bool NoteRoofAmmo() {
    cZHO_C01* mission = Mission();
    if (mission == nullptr || !mission->roofAmmo.IsValid()) return false;
    gRoofAmmo = mission->roofAmmo.GetEntity();
    return true;
}
bool AskedAgainTheSameAmmo() {
    cZHO_C01* mission = Mission();
    if (mission == nullptr) return false;
    mission->AmmoCheck();
    return mission->roofAmmo.IsValid() && mission->roofAmmo.GetEntity() == gRoofAmmo;
}
bool SpentAndAskedAgainNewAmmo() {
    cZHO_C01* mission = Mission();
    if (mission == nullptr) return false;
    GetScriptPlayer(0).RemoveAllWeapons();
    mission->AmmoCheck();
    return mission->roofAmmo.IsValid() && mission->roofAmmo.GetEntity() != gRoofAmmo &&
           !mission->roofAmmo.IsCollected();
}

TEST_F(ZhoC01Test, TheRoofAmmunitionComesAgainOnlyOnceCollected) {
    std::vector<sKitStep> steps = PassSteps();
    const auto up = std::ranges::find_if(
        steps, [](const sKitStep& step) { return step.state == "cZHO_C01::On_Top_Of_BuildingA"; });
    ASSERT_NE(up, steps.end());
    steps.erase(up + 1, steps.end());
    Add(steps, {Act(NoteRoofAmmo), Act(AskedAgainTheSameAmmo), {.kind = eKitStep::kCollect}, Frames(5),
                Act(SpentAndAskedAgainNewAmmo), {.kind = eKitStep::kBust}, Await("cZHO_C01::Failed", 120)});
    const std::vector<std::string> failures = RunPass(std::move(steps), kLost);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Arrested in building A's safe box: the box's proofs do not outlive the
// mission.
constexpr sFixedVector kInSafeBoxA{(zhoc01::kRoofs[0].safeBox.corner1.x + zhoc01::kRoofs[0].safeBox.corner2.x) / 2,
                                   (zhoc01::kRoofs[0].safeBox.corner1.y + zhoc01::kRoofs[0].safeBox.corner2.y) / 2,
                                   zhoc01::kRoofZ};

TEST_F(ZhoC01Test, AnArrestInTheSafeBoxLeavesNoProofs) {
    std::vector<sKitStep> steps = PassSteps();
    const auto up = std::ranges::find_if(
        steps, [](const sKitStep& step) { return step.state == "cZHO_C01::On_Top_Of_BuildingA"; });
    ASSERT_NE(up, steps.end());
    steps.erase(up + 1, steps.end());
    Add(steps, {Teleport(kInSafeBoxA), Await("cPlayerSafeSpot::PlayerIsSafe", 30), Frames(5),
                {.kind = eKitStep::kBust}, Await("cZHO_C01::Failed", 120)});
    const std::vector<std::string> failures = RunPass(std::move(steps), kLost);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The pass, in a program of its own: (1, 0, 0) once, 980 done, the refill
// rows 0, 1, 2 after the midtro and buildings A and B and none on a roof,
// the roof ammunition laid on each roof, and the wreck by the gate.
class ZhoC01PassTest : public ZhoC01Test {};

TEST_F(ZhoC01PassTest, ThePassRunsFromTheGateOverTheThreeRoofsToTheCrash) {
    ASSERT_EQ(MissionRewardCash(zhoc01::kMissionId), 0u);
    const int32_t cashBefore = GetScriptPlayer(0).GetMoney();
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = RunPass(PassSteps(), {true, 0, 0}, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhoc01::kMissionId));
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_C01::Passed"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_C01::Failed"), 0);
    EXPECT_EQ(gSeen.refillRows, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(gSeen.refillsOnRoofs, 0);
    EXPECT_EQ(gSeen.roofAmmoMade, 3) << "the player never has the roof's weapon in slot 6 here";
    EXPECT_EQ(GetScriptPlayer(0).GetMoney(), cashBefore);
    EXPECT_EQ(gSeen.strafeAfterFirstHitC, 24576);
    // Made there, the wreck then settles on the ground a little.
    EXPECT_NEAR(gSeen.wreckAt.x, zhoc01::kWreckPlace.x, kFixedOne);
    EXPECT_NEAR(gSeen.wreckAt.y, zhoc01::kWreckPlace.y, kFixedOne);
    EXPECT_NEAR(gSeen.wreckHeading, zhoc01::kWreckHeading, 5);
    for (const char* scene : {zhoc01::kIntroScene, zhoc01::kMidtroScene, zhoc01::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// The runs derived from the flow's trace: death and arrest after each
// state, the scenes tapped, held and missing, the waits fired at random.
class ZhoC01RunsTest : public ZhoC01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kChunks = 24;

TEST_P(ZhoC01RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    const sKitMission mission = Steps(FlowSteps(), kLost);
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kChunks));
    const std::vector<std::string> failures =
        WithoutDesignedDifferences(kit.RunEach(mission, cMissionKit::ShardOf(all, kChunks, GetParam())));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoC01RunsTest, ::testing::Range(0, kChunks));

}  // namespace
