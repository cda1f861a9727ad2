// ZHO_B04 through the mission director and the mission kit on the sample
// city: the car and the flamethrower, the drive to the construction site,
// the gate lock smashed through its app, the midtro and the eighteen stacks
// burnt for the pass; the fails and the mission frame's rules at a state
// entry and at the pass; the flow's cases (the weapon already held, the car
// lost, the lock's heading and a player already at it, the site entered
// before the gate, the gate's modes); and the runs the kit derives from the
// pass.

#include "missions/zho/ZhoB04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/WorldReports.h"
#include "engine/peds/Player.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhob04::cZHO_B04;

constexpr uint32_t kSeed = 89;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr int32_t kSceneFrames = 2400;
constexpr uint32_t kPrerequisite = 957;
// East of the intro's door, where every run starts.
constexpr sFixedVector kLaunchSpot{-1070 * kFixedOne, -900 * kFixedOne, 0};
// A flamethrower of the player's own, saved while the mission's is held.
constexpr int32_t kOwnAmmo = 500;

cZHO_B04* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhob04::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cZHO_B04*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
cPlayer* ThePlayer() { return dynamic_cast<cPlayer*>(Player().GetEntity()); }

sFixedVector CarPoint() {
    cZHO_B04* mission = Mission();
    return mission != nullptr && mission->car.IsValid() ? mission->car.GetPosition() : zhob04::kCarPoint;
}

int32_t SiteGateMode() {
    if (!gScriptMain.HasGateManager()) return -1;
    cGateManager& gates = gScriptMain.GateManager();
    const cGate* gate = gates.Gate(gates.FindGate(zhob04::kSiteGate));
    return gate != nullptr ? gate->mode : -1;
}
bool GateClosed() { return SiteGateMode() == cGate::kHeldClosed; }
bool GateOpen() { return SiteGateMode() == cGate::kHeldOpen; }

// The player on foot at the lock area's centre, turned to the heading. The
// edges are taken a degree in where the heading set does not read back
// whole: 121 reads back as 120, 239 as 239.
bool AtTheLockFacing(int32_t heading) {
    const ScriptPlayer& player = Player();
    return player.SetPosition(zhob04::kLockAreaCentre, 1) && player.SetHeading(heading);
}
bool AtTheLockFacingTheGate() { return AtTheLockFacing(180); }
bool AtTheLockFacing122() { return AtTheLockFacing(122); }
bool AtTheLockFacing239() { return AtTheLockFacing(239); }
bool AtTheLockFacingMinus121() { return AtTheLockFacing(-121); }
bool AtTheLockFacing120() { return AtTheLockFacing(120); }
bool AtTheLockFacing240() { return AtTheLockFacing(240); }
bool AtTheLockFacingAway() { return AtTheLockFacing(0); }
bool TurnToTheGate() { return Player().SetHeading(180); }

// Out of the car straight onto the lock, facing away from it.
bool OutOfTheCarAtTheLock() {
    if (!Player().WarpOutOfVehicleTo(zhob04::kLockAreaCentre, 1, 0)) return false;
    return Player().SetHeading(0);
}

// The lock's check runs on every frame while it waits for the heading.
bool LockPolledEveryFrame() {
    int32_t polls = 0;
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.callback != nullptr && std::string_view(wait.callback) == "cZHO_B04::CheckGateLockHeading" &&
            wait.when.find("due at frame") != std::string::npos) {
            ++polls;
        }
    }
    return polls == 1;
}

bool NoLockMarkerNorObjective() {
    cZHO_B04* mission = Mission();
    if (mission == nullptr || mission->lockMarker.IsValid()) return false;
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* goToLock = ScriptTextById(1341);
    if (shown == nullptr || goToLock == nullptr) return true;
    return std::u16string_view(reinterpret_cast<const char16_t*>(shown)) !=
           std::u16string_view(reinterpret_cast<const char16_t*>(goToLock));
}

bool NotYetAtTheLockGame() {
    cZHO_B04* mission = Mission();
    return mission != nullptr && StateEntries(*mission, "cZHO_B04::SmashLock") == 0;
}

bool DestroyTheCar() {
    cZHO_B04* mission = Mission();
    return mission != nullptr && mission->car.IsValid() && mission->car.GetEntity()->Kill();
}

bool WithTheMissionWeaponOnly() {
    cZHO_B04* mission = Mission();
    return mission != nullptr && mission->weaponGiven == 0 && Player().GetWeaponInSlot(zhob04::kWeaponSlot) == 16 &&
           Player().GetWeaponAmmo(zhob04::kWeaponSlot) == zhob04::kMissionAmmo;
}

bool NoWeaponGiven() {
    cZHO_B04* mission = Mission();
    return mission != nullptr && mission->weaponGiven == 0 && mission->weaponHandled == 1;
}

bool WeaponGiven() {
    cZHO_B04* mission = Mission();
    return mission != nullptr && mission->weaponGiven == 1 && mission->weaponSaved == 1 &&
           mission->savedWeapon == 16 && mission->savedAmmo == kOwnAmmo;
}

// Walked in over the site's fence, the gate still shut.
bool IntoTheSite() {
    const cPlayer* player = ThePlayer();
    if (player == nullptr) return false;
    if (Player().GetVehicle().IsValid() && !Player().WarpOutOfVehicleTo(zhob04::kSiteCentre, 1, 0)) return false;
    return Player().SetPosition(zhob04::kSiteCentre, 1);
}

bool SuppliesPlacedWithoutTheLock() {
    cZHO_B04* mission = Mission();
    if (mission == nullptr || StateEntries(*mission, "cZHO_B04::SmashLock") != 0) return false;
    if (StateEntries(mission->midtro, "cCutscene_ZHO_B04_Midtro::Begin") != 0) return false;
    return std::ranges::all_of(mission->supplies.present, [](uint8_t p) { return p == 1; });
}

// A kind-2 blast at every stack: each catches fire and burns down.
bool BlastEveryStack() {
    cZHO_B04* mission = Mission();
    if (mission == nullptr || mission->supplies.active == 0) return false;
    if (!std::ranges::all_of(mission->supplies.stacks, [](const DynamicProp& s) { return s.IsValid(); })) return false;
    for (const zhob04::sStack& stack : zhob04::kStacks) {
        cScriptProcessBase::BroadcastExplosion(sExplosionReport{stack.position, 2});
    }
    return std::ranges::all_of(mission->supplies.burnCounters, [](int32_t c) { return c >= 20; });
}

bool AllEighteenDestroyed() {
    cZHO_B04* mission = Mission();
    return mission != nullptr && mission->supplies.destroyed == 18 && mission->supplies.counter.GetValue() == 18;
}

bool NotReportedYet() { return !MissionFrame().HasReported(); }

// Whether the lock game was still on screen, the mission waiting on it,
// when the run looked; a derived run that finds otherwise leaves its steps
// without a word, so the test reads this.
bool gLockGameLasted = false;
bool LockGameLasted() {
    cZHO_B04* mission = Mission();
    gLockGameLasted = mission != nullptr && CurrentScreen().GetCurrentAppId() == zhob04::kLockGameApp &&
                      StateEntries(*mission, "cZHO_B04::MiniGameFinished") == 0;
    return gLockGameLasted;
}

// The player killed and the mission sent to another state before his
// death's scene begins: the state's entry fails it, once.
bool DeadAtAStateEntry() {
    cZHO_B04* mission = Mission();
    cPlayer* player = ThePlayer();
    if (mission == nullptr || player == nullptr) return false;
    player->SetHealth(0);
    player->Kill();
    sRespawnSequence& scene = player->RespawnSequence();
    const sRespawnSequence begun = scene;
    scene.timer = -1;
    const bool outOfScene = !Player().IsWastedOrBusted();
    mission->SetStateToGoToConstructionSite();
    scene = begun;
    return outOfScene && StateEntries(*mission, "cZHO_B04::Failed") == 1 && MissionFrame().HasReported();
}

// Busted as the pass comes: no pass, and the module does not stay in its
// slot: the failure's (0, 0, 0) at once.
bool PassWhileBusted() {
    cZHO_B04* mission = Mission();
    cPlayer* player = ThePlayer();
    if (mission == nullptr || player == nullptr) return false;
    player->Bust();
    if (!Player().IsWastedOrBusted()) return false;
    mission->Passed();
    return MissionFrame().HasReported() && !MissionDirector().IsComplete(zhob04::kMissionId);
}

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }
sKitStep IntoTheCar() { return sKitStep{.kind = eKitStep::kEnterVehicleAt, .pointOf = CarPoint}; }
sKitStep Step(eKitStep kind, int32_t value = 0) { return sKitStep{.kind = kind, .value = value}; }
sKitStep AwaitObjective(int32_t text, int32_t limit = 30) {
    return sKitStep{.kind = eKitStep::kAwaitObjective, .value = text, .limit = limit};
}

std::vector<sKitStep> With(std::vector<sKitStep> steps, std::initializer_list<sKitStep> rest) {
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// From the launch into the car, on the way to the site with the weapon.
std::vector<sKitStep> ToTheSiteSteps() {
    return {
        Await("cZHO_B04::GetInCar", kLaunchFrames),
        Act(GateClosed),
        AwaitObjective(1344),
        IntoTheCar(),
        Await("cZHO_B04::GoToConstructionSite", 60),
        AwaitObjective(1343),
    };
}

// Driven up to the site's marker and out of the car by the gate.
std::vector<sKitStep> ToTheLockSteps() {
    return With(ToTheSiteSteps(), {
        DriveTo(zhob04::kSiteMarkerPoint),
        Await("cZHO_B04::CheckPlayerNotInVehicle", 60),
        AwaitObjective(1335),
        Step(eKitStep::kVehicleOut),
        Await("cZHO_B04::GoToGateLock", 60),
        AwaitObjective(1341),
    });
}

// The lock smashed through its app, the midtro, the stacks burnt down.
std::vector<sKitStep> PassSteps() {
    return With(ToTheLockSteps(), {
        Act(AtTheLockFacingTheGate),
        Await("cZHO_B04::SmashLock", 30),
        Step(eKitStep::kAwaitApp, zhob04::kLockGameApp),
        Step(eKitStep::kMiniGameResult, 1),
        Await("cZHO_B04::MiniGameFinished", 60),
        Await("cZHO_B04::MidtroFinished", kSceneFrames),
        Act(GateOpen),
        Await("cZHO_B04::DestroyBuildingSupplies", 60),
        AwaitObjective(1336),
        Act(BlastEveryStack),
        Await("cZHO_B04::ShortWait", 300),
        Act(AllEighteenDestroyed),
        // The pass 60 frames after the last stack.
        Frames(58),
        Act(NotReportedYet),
        Await("cZHO_B04::Passed", 4),
    });
}

// The world difference a run brings about by design, a line of the kit's
// "not back" failure; a failure left with no other line goes. The walk-in
// marker at the contact's place goes with a pass and comes back with the
// next run once the mission is offered again. A run that starts while the
// restart offer of the run before is up finds the offer's circle about the
// player where he rests; the launch takes the offer down. The eighteen stacks' fires
// burn out for up to 210 frames after the last stack went, each held for
// its removal meanwhile: a run that ends (or starts) while they do counts
// eighteen references more (or fewer) than the other side.
std::vector<std::string> WithoutDesignedDifferences(std::vector<std::string> failures) {
    static constexpr std::string_view kWalkIn = "  markers, sMarkerChevron at (-1085, -875): ";
    static constexpr std::string_view kWalkInRef = "  script references, on markers and areas: ";
    static constexpr std::string_view kEntityRefs = "  script references, on entities: ";
    const std::string offerCircle = "  markers, sAreaPrimitive at (" + std::to_string(kLaunchSpot.x / kFixedOne) +
                                    ", " + std::to_string(kLaunchSpot.y / kFixedOne) +
                                    "): 1 at the launch, 0 after";
    const auto firesBurningOut = [&](const std::string& text, size_t from) {
        const size_t at = text.find(kEntityRefs, from);
        if (at == std::string::npos) return false;
        int launch = 0;
        int after = 0;
        if (std::sscanf(text.c_str() + at + kEntityRefs.size(), "%d at the launch, %d after", &launch, &after) != 2) {
            return false;
        }
        return std::abs(after - launch) == zhob04::kStackCount;
    };
    return WithoutWorldLines(std::move(failures), [&](std::string& failure, size_t lines) {
        if (EraseWorldLine(failure, lines, kWalkIn)) EraseWorldLine(failure, lines, kWalkInRef);
        if (EraseWorldLine(failure, lines, offerCircle)) EraseWorldLine(failure, lines, kWalkInRef);
        if (firesBurningOut(failure, lines)) EraseWorldLine(failure, lines, kEntityRefs);
    });
}

class ZhoB04Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        cMissionKit warmUp(*sRunner);
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        Neutral();
        MissionDirector().SetMissionStatus(zhob04::kMissionId, 0);
    }

    static void Neutral() {
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
        const ScriptPlayer& player = Player();
        player.RemoveWeapon(zhob04::kWeaponSlot);
    }

    static sKitMission Steps(std::vector<sKitStep> steps = PassSteps(), sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(zhob04::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }

    static std::vector<std::string> Run(std::vector<sKitStep> steps, sKitReport report = {false, 0, 0}) {
        cMissionKit kit(*sRunner);
        return WithoutDesignedDifferences(kit.RunPass(Steps(std::move(steps), report)));
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoB04Test::sRunner;
std::vector<sKitStep> ZhoB04Test::sSteps;
cMissionKit::sPassTrace ZhoB04Test::sTrace;

// The pass, the first after the warm-up in a program of its own: the lock,
// the midtro, eighteen stacks, 60 frames, (1, 0, 0) once, 979 done, no
// reward, the player's own flamethrower given back and the gate left to
// itself.
class ZhoB04PassTest : public ZhoB04Test {};

TEST_F(ZhoB04PassTest, ThePassBurnsEighteenStacksAndGivesTheOwnWeaponBack) {
    ASSERT_TRUE(MissionDirector().IsComplete(kPrerequisite));
    EXPECT_EQ(MissionRewardCash(zhob04::kMissionId), 0u);
    ASSERT_TRUE(Player().GiveWeapon(16, kOwnAmmo, true));
    ASSERT_EQ(Player().GetWeaponAmmo(zhob04::kWeaponSlot), kOwnAmmo);
    const int32_t cashBefore = Player().GetMoney();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    std::vector<sKitStep> steps = PassSteps();
    // The own weapon was saved when the mission's was handed over.
    steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(ToTheSiteSteps().size()), Act(WeaponGiven));
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps), &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhob04::kMissionId));
    EXPECT_EQ(Player().GetMoney(), cashBefore);
    EXPECT_EQ(Player().GetWeaponInSlot(zhob04::kWeaponSlot), 16);
    EXPECT_EQ(Player().GetWeaponAmmo(zhob04::kWeaponSlot), kOwnAmmo);
    EXPECT_EQ(SiteGateMode(), cGate::kAutomatic);
    for (const char* state : {"cZHO_B04::SmashLock", "cZHO_B04::MidtroFinished", "cZHO_B04::Passed"}) {
        EXPECT_NE(std::ranges::find(trace.states, state), trace.states.end()) << state;
    }
    for (const char* scene : {zhob04::kIntroScene, zhob04::kMidtroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// Death and arrest once the weapon is handed over: (0, 0, 0) and the
// mission's flamethrower taken back.
TEST_F(ZhoB04Test, DeathAndArrestFailAndTakeTheGivenWeaponBack) {
    for (const eKitStep end : {eKitStep::kKill, eKitStep::kBust}) {
        SCOPED_TRACE(end == eKitStep::kKill ? "death" : "arrest");
        Neutral();
        MissionDirector().SetMissionStatus(zhob04::kMissionId, 0);
        const std::vector<std::string> failures = Run(With(ToTheSiteSteps(), {Frames(5), Step(end), Frames(5)}));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_FALSE(MissionDirector().IsComplete(zhob04::kMissionId));
        EXPECT_NE(Player().GetWeaponInSlot(zhob04::kWeaponSlot), 16);
    }
}

// The frame's rules: a player dead at a state entry fails the mission
// once, the hook quiet while Failed itself is entered; a pass that comes
// while he is busted reports (0, 0, 0).
TEST_F(ZhoB04Test, TheFramesRulesAtAStateEntryAndAtThePass) {
    struct sCase {
        const char* name;
        bool (*act)();
    };
    const sCase cases[] = {
        {"dead at a state entry", DeadAtAStateEntry},
        {"busted at the pass", PassWhileBusted},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        MissionDirector().SetMissionStatus(zhob04::kMissionId, 0);
        const std::vector<std::string> failures = Run(With(ToTheSiteSteps(), {Frames(5), Act(c.act), Frames(30)}));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_FALSE(MissionDirector().IsComplete(zhob04::kMissionId));
    }
}

// Weapon 16 with exactly 3000 rounds skips the car and no second weapon
// comes; any other count sends the player to the car.
TEST_F(ZhoB04Test, TheMissionsOwnWeaponAlreadyHeldSkipsTheCar) {
    struct sCase {
        int32_t ammo;
        std::vector<sKitStep> steps;
    };
    const sCase cases[] = {
        {3000, {Await("cZHO_B04::GoToConstructionSite", kLaunchFrames), AwaitObjective(1334),
                Act(WithTheMissionWeaponOnly), Act(NotYetAtTheLockGame), Step(eKitStep::kBust), Frames(5)}},
        {2999, {Await("cZHO_B04::GetInCar", kLaunchFrames), AwaitObjective(1344), Step(eKitStep::kBust), Frames(5)}},
        {1, {Await("cZHO_B04::GetInCar", kLaunchFrames), AwaitObjective(1344), Step(eKitStep::kBust), Frames(5)}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.ammo);
        Neutral();
        MissionDirector().SetMissionStatus(zhob04::kMissionId, 0);
        ASSERT_TRUE(Player().GiveWeapon(16, c.ammo, true));
        ASSERT_EQ(Player().GetWeaponAmmo(zhob04::kWeaponSlot), c.ammo);
        const std::vector<std::string> failures = Run(c.steps);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// The car lost before the player got in: 30 frames on, the way to the site
// without a weapon handed over.
TEST_F(ZhoB04Test, TheCarLostBeforeBoardingSkipsTheWeapon) {
    const std::vector<std::string> failures = Run({
        Await("cZHO_B04::GetInCar", kLaunchFrames),
        Act(DestroyTheCar),
        Await("cZHO_B04::WaitBeforeCarDestroyed", 30),
        Await("cZHO_B04::GoToConstructionSite", 60),
        AwaitObjective(1334),
        Act(NoWeaponGiven),
        Step(eKitStep::kBust),
        Frames(5),
    });
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The lock is worked on foot facing the gate to within less than 60
// degrees; otherwise the check goes on, every frame, until he turns.
TEST_F(ZhoB04Test, TheLockNeedsThePlayerOnFootFacingTheGate) {
    struct sCase {
        const char* name;
        bool (*place)();
        bool smashes;
    };
    const sCase cases[] = {
        {"facing 180", AtTheLockFacingTheGate, true},
        {"facing 122", AtTheLockFacing122, true},
        {"facing 239", AtTheLockFacing239, true},
        {"facing -121, that is 239", AtTheLockFacingMinus121, true},
        {"facing 120", AtTheLockFacing120, false},
        {"facing 240", AtTheLockFacing240, false},
        {"facing away", AtTheLockFacingAway, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        MissionDirector().SetMissionStatus(zhob04::kMissionId, 0);
        std::vector<sKitStep> steps = With(ToTheLockSteps(), {Act(c.place), Frames(5)});
        if (c.smashes) {
            steps = With(std::move(steps), {Await("cZHO_B04::SmashLock", 1)});
        } else {
            steps = With(std::move(steps), {Act(NotYetAtTheLockGame), Act(LockPolledEveryFrame), Act(TurnToTheGate),
                                            Await("cZHO_B04::SmashLock", 3)});
        }
        const std::vector<std::string> failures = Run(With(std::move(steps), {Step(eKitStep::kBust), Frames(5)}));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// Out of the car already inside the lock's area: the check starts at once,
// with no marker and no objective, and the lock waits for the heading.
TEST_F(ZhoB04Test, APlayerAlreadyAtTheLockStartsTheCheckAtOnce) {
    const std::vector<std::string> failures = Run(With(ToTheSiteSteps(), {
        DriveTo(zhob04::kSiteMarkerPoint),
        Await("cZHO_B04::CheckPlayerNotInVehicle", 60),
        Act(OutOfTheCarAtTheLock),
        Await("cZHO_B04::GoToGateLock", 30),
        Frames(2),
        Act(NoLockMarkerNorObjective),
        Act(LockPolledEveryFrame),
        Act(TurnToTheGate),
        Await("cZHO_B04::SmashLock", 3),
        Step(eKitStep::kBust),
        Frames(5),
    }));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// At the lock in a car facing the gate: he is told to get out first.
TEST_F(ZhoB04Test, TheLockInACarSendsThePlayerOutOfItFirst) {
    const std::vector<std::string> failures = Run(With(ToTheSiteSteps(), {
        DriveTo(zhob04::kSiteMarkerPoint),
        Await("cZHO_B04::CheckPlayerNotInVehicle", 60),
        Act(OutOfTheCarAtTheLock),
        Await("cZHO_B04::GoToGateLock", 30),
        Step(eKitStep::kVehicleIn, 1),
        DriveTo(zhob04::kLockAreaCentre),
        Act(TurnToTheGate),
        Await("cZHO_B04::CheckPlayerNotInVehicle", 3, 2),
        AwaitObjective(1335),
        Act(NotYetAtTheLockGame),
        Step(eKitStep::kBust),
        Frames(5),
    }));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Into the site before the gate is opened: the supplies are placed, the
// lock and the midtro skipped, the gate opened as after the midtro.
TEST_F(ZhoB04Test, WalkingIntoTheSiteFirstSkipsTheLockAndTheMidtro) {
    const std::vector<std::string> failures = Run(With(ToTheSiteSteps(), {
        Act(IntoTheSite),
        Await("cZHO_B04::MidtroFinished", 30),
        Act(SuppliesPlacedWithoutTheLock),
        Act(GateOpen),
        Await("cZHO_B04::DestroyBuildingSupplies", 60),
        Step(eKitStep::kBust),
        Frames(5),
    }));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// However the intro ends (played, tapped, held or with its file missing),
// its walk out of the door ends with it: the car taken at once and the lock
// game started at once, the game is still up long after a walk left to give
// up on the player would have taken his tasks.
TEST_F(ZhoB04Test, TheIntrosDoorWalkEndsWithTheIntro) {
    struct sCase {
        const char* name;
        cMissionKit::eRun kind;
    };
    const sCase cases[] = {
        {"played", cMissionKit::eRun::kPass},
        {"tapped", cMissionKit::eRun::kSceneTapped},
        {"held", cMissionKit::eRun::kSceneHeld},
        {"missing", cMissionKit::eRun::kSceneMissing},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        MissionDirector().SetMissionStatus(zhob04::kMissionId, 0);
        gLockGameLasted = false;
        const sKitMission mission = Steps(With(ToTheLockSteps(), {
                                              Act(AtTheLockFacingTheGate),
                                              Await("cZHO_B04::SmashLock", 30),
                                              Step(eKitStep::kAwaitApp, zhob04::kLockGameApp),
                                              Frames(240),
                                              Act(LockGameLasted),
                                              Step(eKitStep::kBust),
                                              Frames(5),
                                          }),
                                          {false, 0, 0});
        cMissionKit kit(*sRunner);
        cMissionKit::sRun run;
        run.kind = c.kind;
        if (c.kind != cMissionKit::eRun::kPass) run.subject = zhob04::kIntroScene;
        const std::vector<std::string> failures = WithoutDesignedDifferences(kit.Run(mission, run));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_TRUE(gLockGameLasted);
    }
}

// The runs derived from the pass's trace: death and arrest after each
// state, each scene tapped, held and missing, the waits fired at random.
class ZhoB04RunsTest : public ZhoB04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kChunks = 24;

TEST_P(ZhoB04RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    const sKitMission mission = Steps();
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kChunks));
    const std::vector<std::string> failures =
        WithoutDesignedDifferences(kit.RunEach(mission, cMissionKit::ShardOf(all, kChunks, GetParam())));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoB04RunsTest, ::testing::Range(0, kChunks));

}  // namespace
