// JAO_C02 through the mission director on the sample city, both modules
// played as one mission from launching 970: the intro, the yard, the
// warehouse door and the hand-over to 971 with the living triads in the
// main script's carry word, the walk-in, the warehouse's five waves, the
// way out, Bao's escape scene, the chase and Bao's death; the yard's escape
// row, a death in the intro, the walk-in with fewer triads, the fail rows
// inside the warehouse and in the chase, a death after Bao's; the runs the
// mission kit derives from the whole pass in their own shards. One game
// serves the program (or its shard).

#include "missions/jao/JaoC02.h"
#include "missions/jao/JaoC02B.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/Kill.h"
#include "engine/ai/TaskManager.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/Wanted.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Pickups.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/TimeCycle.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "script/library/InteriorHandler.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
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

using jaoc02::At;
using jaoc02::cJAO_C02;
using jaoc02::cJAO_C02B;

constexpr uint32_t kSeed = 283;
constexpr int32_t kNeutralFrames = 30;
constexpr sFixedVector kLaunchSpot{60 * kFixedOne, 130 * kFixedOne, 0};
// On the yard's ground within 50 of the generator trigger, beyond 15 of
// the warehouse approach; then within 15 of it and beyond 7.5 of the door;
// then at the door.
constexpr sFixedVector kByTheGenerators = At(-340.0, -640.0);
constexpr sFixedVector kByTheWarehouse = At(-331.0, -598.0);
constexpr sFixedVector kAtTheDoor = At(-321.5, -590.0);
constexpr int32_t kNoCarry = -1;

cJAO_C02* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaoc02::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_C02*>(script->MainProcess());
}

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Await(std::string_view state, int32_t limit = 60) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep TeleportTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }

bool SameText(const uint16_t* a, const uint16_t* b) {
    if (a == nullptr || b == nullptr) return false;
    while (*a != 0 && *a == *b) ++a, ++b;
    return *a == *b;
}

using tWeapons = std::array<int32_t, cPlayer::kWeaponSlots>;

tWeapons PlayerWeapons() {
    tWeapons weapons{};
    for (int32_t slot = 0; slot < cPlayer::kWeaponSlots; ++slot) {
        weapons[static_cast<size_t>(slot)] = GetScriptPlayer(0).GetWeaponInSlot(slot);
    }
    return weapons;
}

cJAO_C02B* SecondModule() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaoc02::kSecondDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_C02B*>(script->MainProcess());
}

// What the second module found and did, read where the run asks.
struct sNextStart {
    int32_t carry = -1;
    tWeapons weapons{};
    // The walk-in's length, from its start to its end's wait.
    int32_t walkInFrames = -1;
    bool firstTriadWalking = false;
    bool secondTriadWalking = false;
    bool interiorIn = false;
    bool pickupsOffered = false;
    bool clockLocked = false;
    int32_t warehouseFrame = -1;
    bool exitMarker = false;
    bool nearExitShown = false;
    bool meetBaoArmed = false;
    bool chaseStarted = false;
    int32_t baoRouteIndex = -1;
    bool goonAAttacked = false;
    bool goonBAttacked = false;
    bool warnedOnce = false;
    sFixedVector endSpot{};
    int32_t endHeading = -1;
    bool gettingAwayShown = false;
    bool fadedOut = false;
    bool outroLetGo = false;
    bool cleanedUp = false;
    sFixedVector baoDiedAt{};
    int32_t baoCash = 0;
    int32_t wantedInside = -1;
    int32_t wantedInChase = -1;
};
sNextStart gNext;

// What a run saw, read where it asks.
struct sSeen {
    tWeapons weapons{};
    uint32_t doorFrame = 0;
    int32_t yardCallbacks = -1;
    bool controlInYard = false;
    bool gensOffBefore = true;
    bool gensOffAfter = false;
    bool controlTaken = false;
    bool fading = false;
    int32_t doorState = -1;
    int32_t interiorState = -1;
    bool carsStopped = false;
    int32_t livingTriads = -1;
    bool gensOffAtDoor = false;
    bool doorMarker = false;
    bool warned = false;
};
sSeen gSeen;

bool ForgetCarry() {
    SetMissionCarryValue(kNoCarry);
    return true;
}
bool NoteAtWarehouse() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.livingTriads = mission->LivingTriads();
    gSeen.doorMarker = mission->doorMarker.IsValid();
    gSeen.weapons = PlayerWeapons();
    return true;
}
bool CarGensOff(const cJAO_C02& mission) {
    const auto* area = dynamic_cast<const sAreaPrimitive*>(mission.generatorArea.GetPrimitive());
    return area != nullptr && (area->shape & sAreaPrimitive::kCarGensOff) != 0;
}
bool InState(const cScriptProcessBase& process, std::string_view state) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    return record != nullptr && record->state != nullptr && std::string_view(record->state) == state;
}
bool NoteYard() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.yardCallbacks = mission->CallbackCount();
    gSeen.controlInYard = GetScriptPlayer(0).HasControl();
    gSeen.gensOffBefore = CarGensOff(*mission);
    return true;
}
bool NoteGenerators() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.gensOffAfter = CarGensOff(*mission);
    return true;
}
// Every goon dead before the player came near the warehouse or the
// generators.
bool KillTheGoons() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    mission->goonManager.allDeadReport.Fire();
    return true;
}
bool NoteGoonsDead() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.carsStopped = InState(mission->vehicleManager, "cVehicleManager::State_DeActivated");
    gSeen.gensOffAfter = CarGensOff(*mission);
    gSeen.livingTriads = mission->LivingTriads();
    gSeen.weapons = PlayerWeapons();
    return true;
}
// Inside the door's 30 frames.
bool NoteAtTheDoor() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.controlTaken = !GetScriptPlayer(0).HasControl();
    // The second fader's fade.
    gSeen.fading = IsFading(GetPlayer(0), false, true) || IsFadedOut(GetPlayer(0), false, true);
    gSeen.doorState = gScriptMain.SwapManager().Interior().DoorState();
    gSeen.interiorState = ObjectGroups().RowState(jaoc02::kWarehouseGroup);
    return true;
}
bool NoteDoorFrame() {
    gSeen.doorFrame = ScriptFrameCounter();
    return true;
}
bool Warn() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    mission->carMonitor.timer.Warning();
    gSeen.warned = SameText(GetCurrentObjectiveText(), ScriptTextById(jaoc02::kWarningText));
    gSeen.livingTriads = mission->LivingTriads();
    return true;
}
bool Escape() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    mission->seaMonitor.timer.Escaped();
    return true;
}

// --- the second module ---------------------------------------------------------------

// The five trigger points inside, in their order; the exit's meeting point;
// a spot within 20 of the entrance but beyond 10; the entrance itself.
constexpr std::array<sFixedVector, 5> kTriggerPoints{
    At(-297.0, -573.0), At(-292.0, -572.5), At(-277.0, -570.0), At(-287.51, -597.46), At(-274.33, -607.73),
};
constexpr sFixedVector kAtTheExit = At(-252.5, -568.0);
constexpr sFixedVector kNearTheEntrance = At(-305.0, -589.5);
constexpr sFixedVector kAtTheEntrance = At(-319.0, -589.84);
// North of the chase route's end, beyond 300 of any of its points.
constexpr sFixedVector kFarFromTheChase = At(-250.0, 150.0);

int32_t FixedDistance(const sFixedVector& a, const sFixedVector& b) { return jaoc02::FixedDistance(a, b); }

// Polled each frame of the walk-in: the first frame its end's wait is
// seen, and that wait's due frame.
int32_t gWalkInSeen = -1;
int32_t gWalkInDue = -1;
bool PollWalkIn() {
    if (gWalkInSeen >= 0 || SecondModule() == nullptr) return true;
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.callback == nullptr || std::string_view(wait.callback) != "cCutscene_Midtro::SequenceEnd") continue;
        gWalkInSeen = static_cast<int32_t>(ScriptFrameCounter());
        gWalkInDue = wait.dueFrame;
    }
    return true;
}
bool NoteWarehouse() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr) return false;
    gNext.carry = GetMissionCarryValue();
    gNext.weapons = PlayerWeapons();
    if (gWalkInSeen >= 0) gNext.walkInFrames = gWalkInDue - gWalkInSeen;
    gNext.firstTriadWalking = mission->triadTeam.first.ped.IsValid();
    gNext.secondTriadWalking = mission->triadTeam.second.ped.IsValid();
    gNext.interiorIn = gScriptMain.SwapManager().Interior().IsInside() && ObjectGroups().RowState(0) != 0 &&
                       ObjectGroups().RowState(jaoc02::kWarehouseGroup) == 1;
    gNext.clockLocked = TimeCycle().IsTimeLocked();
    const jaoc02::cJaoC02PickupManager& pickups = mission->pickupManager;
    gNext.pickupsOffered = pickups.recordCount == jaoc02::cJaoC02PickupManager::kPickups &&
                           std::all_of(pickups.records.begin(), pickups.records.end(), [](const auto& record) {
                               return record.state == jaoc02::cJaoC02PickupManager::kNotCollected;
                           });
    gNext.warehouseFrame = static_cast<int32_t>(ScriptFrameCounter());
    gNext.exitMarker = mission->exitMarker.IsValid();
    gNext.wantedInside = GetPlayer(0).Player()->Wanted().Limit();
    return true;
}
// Every goon the interior brought in is shot as soon as he comes.
bool ShootTheWave() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr) return false;
    for (jaoc02::cAIGoon& goon : mission->interiorManager.enemyManager.goons) {
        if (goon.IsLive()) goon.ped.Kill(true);
    }
    return true;
}
bool NoteNearExit() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr) return false;
    gNext.nearExitShown = SameText(GetCurrentObjectiveText(), ScriptTextById(jaoc02::kLastWaveText)) &&
                          !mission->exitMarker.IsValid();
    return true;
}
bool NoteWayOut() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr) return false;
    gNext.exitMarker = mission->exitMarker.IsValid();
    gNext.meetBaoArmed = mission->inside == 1;
    return true;
}
// The triad was sent to kill the goon: his kill task on him, or the goon
// already down.
bool AttackedBy(const jaoc02::cAITriad& triad, const jaoc02::cAIGoon& goon) {
    if (!triad.IsLive() || !goon.IsLive()) return true;
    const cPed* ped = AsPed(triad.ped.GetEntity());
    if (ped == nullptr) return false;
    for (const int32_t slot : {cTaskManager::kPrimarySlot, cTaskManager::kSecondarySlot}) {
        if (ped->GetActiveTaskList()->FindTask(slot, sTaskQuery(&cKill::kTypeTag), true)) return true;
    }
    return false;
}
bool NoteChase() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr) return false;
    gNext.chaseStarted = InState(mission->pursuitMonitor, "cPursuitMonitor::State_InRange");
    gNext.baoRouteIndex = mission->baoTeam.routeIndex;
    gNext.wantedInChase = GetPlayer(0).Player()->Wanted().Limit();
    gNext.outroLetGo =
        !mission->outro.bao.IsValid() && !mission->outro.guard.IsValid() && !mission->outro.car.IsValid();
    gNext.goonAAttacked = AttackedBy(mission->triadTeam.first, mission->goonA);
    gNext.goonBAttacked = AttackedBy(mission->triadTeam.second, mission->goonB);
    return true;
}
// Beside Bao's car, where the chase brings the player to kill him.
sFixedVector BesideBao() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr || !mission->baoTeam.bao.IsValid()) return kAtTheExit;
    const sFixedVector at = mission->baoTeam.bao.GetPosition();
    return {at.x + 6 * kFixedOne, at.y, at.z};
}
bool KillBao() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr || !mission->baoTeam.bao.IsValid()) return false;
    gNext.baoDiedAt = mission->baoTeam.bao.GetPosition();
    mission->baoTeam.bao.Kill(true);
    return true;
}
// The amount of a money pickup within the radius of the point; 0 for none.
int32_t MoneyNear(const sFixedVector& at, int32_t radius) {
    const cPool& pool = EntityPool(kPickupPool);
    for (uint32_t i = 0; i < pool.Capacity(); ++i) {
        void* element = pool.ElementAt(i);
        if (pool.IsFree(element)) continue;
        const auto* money = dynamic_cast<const cPickupMoney*>(static_cast<const cBasePickup*>(element));
        if (money != nullptr && FixedDistance(money->GetPosition(), at) <= radius) return money->GetAmount();
    }
    return 0;
}

// Inside the pass's 60 frames: the clean-up has run, and Bao dropped his
// cash where he died.
bool NoteCleanedUp() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr) return false;
    gNext.baoCash = MoneyNear(gNext.baoDiedAt, 5 * kFixedOne);
    gNext.cleanedUp = !mission->goonA.ped.IsValid() && !mission->goonB.ped.IsValid() &&
                      !mission->triadTeam.first.ped.IsValid() && !mission->triadTeam.second.ped.IsValid() &&
                      InState(mission->pursuitMonitor, "cPursuitMonitor::State_Finished") &&
                      !mission->exitArea.IsValid() && !mission->getawayCar.IsValid() &&
                      !mission->exitMarker.IsValid();
    return true;
}
bool NoteWarning() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr) return false;
    gNext.warnedOnce = mission->warningShown == 1 &&
                       SameText(GetCurrentObjectiveText(), ScriptTextById(jaoc02::kInsideWarningText));
    return true;
}
// The 300 and 600 frames' timers come due.
bool WarningTimeUp() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr) return false;
    mission->ShowWarning();
    return true;
}
bool EscapeTimeUp() {
    cJAO_C02B* mission = SecondModule();
    if (mission == nullptr) return false;
    mission->Escaped();
    return true;
}
// A second warning would show the text again over the one cleared here.
bool ClearObjective() {
    ClearAllObjectives();
    return true;
}
bool NoteNoSecondWarning() {
    gNext.warnedOnce = gNext.warnedOnce && GetCurrentObjectiveText() == nullptr;
    return true;
}
bool NoteFadedOut() {
    gNext.fadedOut = IsFadedOut(GetPlayer(0), true, false);
    return true;
}
bool NoteEndSpot() {
    gNext.endSpot = GetScriptPlayer(0).GetPosition();
    gNext.endHeading = GetScriptPlayer(0).GetHeading();
    return true;
}
bool NoteGettingAway() {
    gNext.gettingAwayShown = SameText(GetCurrentObjectiveText(), ScriptTextById(jaoc02::kGettingAwayText));
    return true;
}
// The triads the yard kills before the door: the first, the second or both.
template <bool First, bool Second>
bool KillTriads() {
    cJAO_C02* mission = Mission();
    if (mission == nullptr) return false;
    if (First && mission->triadTeam.first.IsLive()) mission->triadTeam.first.ped.Kill(true);
    if (Second && mission->triadTeam.second.IsLive()) mission->triadTeam.second.ped.Kill(true);
    return true;
}

std::vector<sKitStep> ToTheYard() {
    return {Act(ForgetCarry), Await("cJAO_C02::State_AttackGoons", 2400), Act(NoteYard)};
}

std::vector<sKitStep> ToTheDoor(bool (*beforeTheDoor)() = nullptr) {
    std::vector<sKitStep> steps = ToTheYard();
    steps.insert(steps.end(), {Frames(5), TeleportTo(kByTheGenerators), Await("cJAO_C02::DisableGen", 30),
                               Act(NoteGenerators), TeleportTo(kByTheWarehouse),
                               Await("cJAO_C02::State_NearWarehouse", 30)});
    if (beforeTheDoor != nullptr) steps.insert(steps.end(), {Act(beforeTheDoor), Frames(5)});
    steps.insert(steps.end(), {Act(NoteAtWarehouse), TeleportTo(kAtTheDoor), Act(NoteDoorFrame), Frames(5),
                               Act(NoteAtTheDoor), Frames(jaoc02::kHandOverFrames - 5)});
    // The walk-in's start, polled each frame until the module has begun it.
    for (int32_t n = 0; n < 20; ++n) steps.insert(steps.end(), {Act(PollWalkIn), Frames(1)});
    steps.insert(steps.end(), {Await("cJAO_C02B::State_Warehouse", 120), Act(NoteWarehouse)});
    return steps;
}

std::vector<sKitStep> ToTheWayOut(bool (*beforeTheDoor)() = nullptr) {
    std::vector<sKitStep> steps = ToTheDoor(beforeTheDoor);
    for (size_t n = 0; n < kTriggerPoints.size(); ++n) {
        steps.insert(steps.end(), {TeleportTo(kTriggerPoints[n]), Frames(10)});
        if (n + 1 == kTriggerPoints.size()) steps.push_back(Act(NoteNearExit));
        steps.insert(steps.end(), {Act(ShootTheWave), Frames(5)});
    }
    steps.insert(steps.end(), {{.kind = eKitStep::kAwaitObjective, .value = jaoc02::kToTheExitText, .limit = 60},
                               Act(NoteWayOut)});
    return steps;
}

std::vector<sKitStep> ToTheChase() {
    std::vector<sKitStep> steps = ToTheWayOut();
    steps.insert(steps.end(), {TeleportTo(kAtTheExit), Await("cJAO_C02B::State_ChaseBao", 2400), Act(NoteChase)});
    return steps;
}

std::vector<sKitStep> WholePass() {
    std::vector<sKitStep> steps = ToTheChase();
    steps.insert(steps.end(), {Frames(5), {.kind = eKitStep::kTeleport, .pointOf = BesideBao}, Frames(2), Act(KillBao),
                               Frames(10), Act(NoteCleanedUp)});
    return steps;
}

// What every ending gives back.
void ExpectWorldGivenBack(std::string_view run) {
    const cInteriorHandler& warehouse = gScriptMain.SwapManager().Interior();
    EXPECT_FALSE(warehouse.IsInside()) << run;
    EXPECT_EQ(ObjectGroups().RowState(jaoc02::kWarehouseGroup), 0) << run;
    EXPECT_FALSE(TimeCycle().IsTimeLocked()) << run;
    const cPlayer* player = GetPlayer(0).Player();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->CameraSwitch(), 0) << run;
}

class JaoC02Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        sSteps = WholePass();
        sMission = Mission970(sSteps);
        // The first launch completes the missions before this one.
        cMissionKit warmUp(*sRunner);
        sWarmUpFailures = warmUp.RunPass(sMission, &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        gSeen = {};
        gNext = {};
        gWalkInSeen = -1;
        gWalkInDue = -1;
        Neutral();
    }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    // The whole mission: 970 hands over to 971, which reports for both.
    static sKitMission Mission970(std::span<const sKitStep> steps, sKitReport report = sKitReport{true, 0, 0}) {
        sKitMission mission = StoryKitMission(jaoc02::kMissionId, steps, report);
        mission.handOverTo = jaoc02::kSecondMissionId;
        mission.followHandOver = true;
        mission.nextDeathReport = sKitReport{false, 0, 0};
        mission.nextArrestReport = sKitReport{false, 0, 0};
        mission.endLimit = 1800;
        mission.stretchRuns = 2;
        return mission;
    }
    static std::vector<std::string> RunToFailure(std::span<const sKitStep> steps, sKitReport report) {
        return cMissionKit(*sRunner).Run(Mission970(steps, report), {});
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static sKitMission sMission;
    static cMissionKit::sPassTrace sTrace;
    static std::vector<std::string> sWarmUpFailures;
};

std::unique_ptr<cHeadlessScriptRunner> JaoC02Test::sRunner;
std::vector<sKitStep> JaoC02Test::sSteps;
sKitMission JaoC02Test::sMission;
cMissionKit::sPassTrace JaoC02Test::sTrace;
std::vector<std::string> JaoC02Test::sWarmUpFailures;

// The whole mission: the door hands over to 971 with the living triads
// carried and no report of its own; the walk-in switches the interior in;
// the five waves, the way out, Bao's escape and the chase from his route's
// fifth point with goons A and B attacked; Bao's death passes the mission
// once, for both modules, and the world is given back.
TEST_F(JaoC02Test, TheWholeMissionPassesFromTheYardToBaosDeath) {
    // The first pass unlocks what the story unlocks after 970: its world
    // is not the one it was launched from, but its steps all held.
    for (const std::string& failure : sWarmUpFailures) {
        EXPECT_EQ(failure.find("not reached"), std::string::npos) << failure;
    }
    const uint32_t replaced = MissionFrame().ReplacedCount();
    const size_t reports = ScriptProbe().MissionEnds().size();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(sMission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionFrame().ReplacedCount(), replaced + 1) << "handed over once";
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), reports + 1) << "one report for the whole mission";
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{true, 0, 0}));
    // The first module's part.
    ASSERT_GE(gSeen.livingTriads, 0);
    EXPECT_LE(gSeen.livingTriads, 2);
    EXPECT_TRUE(gSeen.doorMarker) << "the door's marker was up";
    EXPECT_EQ(gSeen.yardCallbacks, 11) << "the yard's callbacks, all in the table";
    EXPECT_TRUE(gSeen.controlInYard) << "the intro gives the player his control back";
    EXPECT_FALSE(gSeen.gensOffBefore);
    EXPECT_TRUE(gSeen.gensOffAfter) << "near the generators their cars stop";
    EXPECT_TRUE(gSeen.controlTaken);
    EXPECT_TRUE(gSeen.fading) << "the door's fade";
    EXPECT_GE(gSeen.doorState, cInteriorHandler::kOpening) << "the warehouse's doors opening";
    EXPECT_EQ(gSeen.interiorState, 1) << "the warehouse's interior on";
    EXPECT_NE(std::find(trace.scenes.begin(), trace.scenes.end(), jaoc02::kIntroScene), trace.scenes.end());
    // The second module's.
    EXPECT_EQ(gNext.carry, gSeen.livingTriads) << "the second module reads the living triads";
    EXPECT_EQ(gNext.weapons, gSeen.weapons) << "the player keeps his weapons";
    const int32_t walkIn = gSeen.livingTriads == 0 ? jaoc02::kWalkInAloneFrames : jaoc02::kWalkInFrames;
    EXPECT_GE(gNext.walkInFrames, walkIn - 1);
    EXPECT_LE(gNext.walkInFrames, walkIn);
    EXPECT_EQ(gNext.firstTriadWalking, gSeen.livingTriads >= 1);
    EXPECT_EQ(gNext.secondTriadWalking, gSeen.livingTriads >= 2);
    EXPECT_TRUE(gNext.interiorIn) << "the walk-in switched the interior in";
    EXPECT_TRUE(gNext.clockLocked);
    EXPECT_TRUE(gNext.pickupsOffered) << "the yard's nine pickups, all on offer again";
    EXPECT_TRUE(gNext.nearExitShown) << "1334 and the exit marker cleared as the last wave comes";
    EXPECT_TRUE(gNext.exitMarker) << "the exit's marker once wave 4 is dead";
    EXPECT_TRUE(gNext.meetBaoArmed);
    EXPECT_TRUE(gNext.chaseStarted) << "the pursuit monitor watches Bao";
    EXPECT_EQ(gNext.baoRouteIndex, jaoc02::kChaseStart) << "the chase from the route's fifth point";
    EXPECT_EQ(gNext.wantedInside, 0);
    EXPECT_EQ(gNext.wantedInChase, jaoc02::kChaseWanted);
    EXPECT_TRUE(gNext.outroLetGo) << "the scene's hold on Bao's team ends with it";
    EXPECT_EQ(gNext.baoCash, jaoc02::kBaoCash) << "Bao's cash where he died";
    EXPECT_TRUE(gNext.cleanedUp) << "goons, triads, pursuit, exit area, car and marker let go";
    EXPECT_TRUE(gNext.goonAAttacked);
    EXPECT_TRUE(gNext.goonBAttacked);
    EXPECT_NE(std::find(trace.scenes.begin(), trace.scenes.end(), jaoc02::kBaoScene), trace.scenes.end());
    EXPECT_TRUE(MissionDirector().IsComplete(jaoc02::kMissionId));
    EXPECT_TRUE(MissionDirector().IsComplete(jaoc02::kSecondMissionId));
    ExpectWorldGivenBack("pass");
}

// With every goon dead before the player came near, the parked cars stop
// and the warehouse is next; the generators were never near, their cars
// stay on; the door still hands over, and a death inside fails the mission.
TEST_F(JaoC02Test, TheLastGoonsDeathLeadsToTheWarehouseAndLeavesTheGeneratorsOn) {
    std::vector<sKitStep> steps = ToTheYard();
    steps.insert(steps.end(), {Frames(5), Act(KillTheGoons), Await("cJAO_C02::State_NearWarehouse", 5),
                               Act(NoteGoonsDead), TeleportTo(kAtTheDoor),
                               Await("cJAO_C02B::State_Warehouse", 200), Act(NoteWarehouse),
                               {.kind = eKitStep::kKill}});
    const std::vector<std::string> failures = RunToFailure(steps, sKitReport{false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.carsStopped);
    EXPECT_FALSE(gSeen.gensOffAfter);
    EXPECT_EQ(gNext.carry, gSeen.livingTriads);
    ExpectWorldGivenBack("death inside");
}

// The monitors' warning shows 1339; their escape fails the mission with
// (0, 3, 1341), and the carry word holds the living triads there too.
TEST_F(JaoC02Test, AnEscapeWarnsThenFailsAndStillStoresTheCarryValue) {
    std::vector<sKitStep> steps = ToTheYard();
    steps.insert(steps.end(), {Frames(5), Act(Warn), Frames(5), Act(Escape)});
    sKitMission mission = StoryKitMission(jaoc02::kMissionId, steps, sKitReport{false, 3, jaoc02::kEscapedText});
    mission.endLimit = 1800;
    const std::vector<std::string> failures = cMissionKit(*sRunner).Run(mission, {});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.warned);
    EXPECT_EQ(GetMissionCarryValue(), gSeen.livingTriads);
}

// A death while the intro plays is heard there: the run ends with
// (0, 0, 0) before the yard's first state.
TEST_F(JaoC02Test, ADeathDuringTheIntroFailsTheMission) {
    const std::vector<sKitStep> steps{Act(ForgetCarry),
                                      {.kind = eKitStep::kAwaitSceneEvent, .limit = 2400},
                                      {.kind = eKitStep::kKill}};
    cMissionKit::sPassTrace trace;
    sKitMission mission = StoryKitMission(jaoc02::kMissionId, steps, sKitReport{false, 0, 0});
    mission.endLimit = 1800;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(std::find(trace.states.begin(), trace.states.end(), "cJAO_C02::State_AttackGoons"), trace.states.end());
    EXPECT_NE(GetMissionCarryValue(), kNoCarry) << "stored on every ending";
}

// Fewer triads out of the yard: with none the walk-in is 45 frames and no
// triad comes; with one, whichever lived, only the first comes, on the
// first spot.
TEST_F(JaoC02Test, TheWalkInTakesTheTriadsThatLived) {
    struct sRow {
        int32_t living;
        bool (*leave)();
        int32_t frames;
    };
    for (const sRow& row : {sRow{0, KillTriads<true, true>, jaoc02::kWalkInAloneFrames},
                            sRow{1, KillTriads<true, false>, jaoc02::kWalkInFrames}}) {
        SCOPED_TRACE(row.living);
        gNext = {};
        gWalkInSeen = -1;
        std::vector<sKitStep> steps = ToTheDoor(row.leave);
        steps.push_back({.kind = eKitStep::kKill});
        const std::vector<std::string> failures = RunToFailure(steps, sKitReport{false, 0, 0});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.livingTriads, row.living);
        EXPECT_EQ(gNext.carry, row.living);
        EXPECT_GE(gNext.walkInFrames, row.frames - 1);
        EXPECT_LE(gNext.walkInFrames, row.frames);
        EXPECT_EQ(gNext.firstTriadWalking, row.living >= 1);
        EXPECT_FALSE(gNext.secondTriadWalking);
        Neutral();
    }
}

// Neither scene watches the player: a death in the walk-in or in Bao's
// escape still ends the mission through its death path, with the world
// given back.
TEST_F(JaoC02Test, ADeathInEitherSceneFailsTheMission) {
    std::vector<sKitStep> inTheWalkIn = ToTheYard();
    inTheWalkIn.insert(inTheWalkIn.end(), {Frames(5), TeleportTo(kByTheWarehouse),
                                           Await("cJAO_C02::State_NearWarehouse", 30), TeleportTo(kAtTheDoor),
                                           Frames(jaoc02::kHandOverFrames + 15), {.kind = eKitStep::kKill}});
    std::vector<sKitStep> inTheEscape = ToTheWayOut();
    inTheEscape.insert(inTheEscape.end(), {TeleportTo(kAtTheExit),
                                           {.kind = eKitStep::kAwaitSceneEvent, .limit = 120},
                                           {.kind = eKitStep::kKill}});
    struct sRow {
        const char* name;
        const std::vector<sKitStep>& steps;
        const char* absent;
    };
    for (const sRow& row : {sRow{"walk-in", inTheWalkIn, "cJAO_C02B::State_Warehouse"},
                            sRow{"Bao's escape", inTheEscape, "cJAO_C02B::State_ChaseBao"}}) {
        SCOPED_TRACE(row.name);
        cMissionKit::sPassTrace trace;
        const std::vector<std::string> failures =
            cMissionKit(*sRunner).Run(Mission970(row.steps, sKitReport{false, 0, 0}), {}, &trace);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(std::find(trace.states.begin(), trace.states.end(), row.absent), trace.states.end());
        ExpectWorldGivenBack(row.name);
        Neutral();
    }
}

// Inside, once wave 4 is dead: the 600 frames or the entrance fail as
// escaped after the fade, the player put outside the exit; the warning
// shows once, from the 300 frames or from near the entrance.
TEST_F(JaoC02Test, LeavingTheWarehouseOrTakingTooLongFailsOutsideTheExit) {
    struct sRow {
        const char* name;
        std::vector<sKitStep> tail;
    };
    const std::vector<sRow> rows{
        {"the time runs out",
         {Act(WarningTimeUp), Frames(2), Act(NoteWarning),
          Act(ClearObjective), TeleportTo(kNearTheEntrance), Frames(5), Act(NoteNoSecondWarning),
          Act(EscapeTimeUp), Frames(18), Act(NoteFadedOut), Frames(40), Act(NoteEndSpot)}},
        {"the entrance",
         {TeleportTo(kNearTheEntrance), Frames(5), Act(NoteWarning), Act(ClearObjective),
          Act(WarningTimeUp), Frames(2), Act(NoteNoSecondWarning),
          TeleportTo(kAtTheEntrance), Frames(18), Act(NoteFadedOut), Frames(40), Act(NoteEndSpot)}},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        gNext = {};
        std::vector<sKitStep> steps = ToTheWayOut();
        steps.insert(steps.end(), row.tail.begin(), row.tail.end());
        const std::vector<std::string> failures =
            RunToFailure(steps, sKitReport{false, 3, jaoc02::kEscapedText});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_TRUE(gNext.warnedOnce) << "1340 once";
        EXPECT_TRUE(gNext.fadedOut) << "moved outside in the dark";
        EXPECT_LE(FixedDistance(gNext.endSpot, jaoc02::kRespotSpot), kFixedOne) << "outside the exit";
        EXPECT_EQ(gNext.endHeading, 0);
        ExpectWorldGivenBack(row.name);
        Neutral();
    }
}

// In the chase: Bao beyond 300 says 1337, and 300 frames of it fail at
// once where the player is; a death or an arrest in the 60 frames after
// Bao's death fails.
TEST_F(JaoC02Test, LosingBaoOrDyingAfterHimFailsTheChase) {
    {
        SCOPED_TRACE("Bao lost");
        std::vector<sKitStep> steps = ToTheChase();
        steps.insert(steps.end(), {TeleportTo(kFarFromTheChase), Frames(5), Act(NoteGettingAway)});
        const std::vector<std::string> failures =
            RunToFailure(steps, sKitReport{false, 3, jaoc02::kEscapedText});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_TRUE(gNext.gettingAwayShown);
        ExpectWorldGivenBack("Bao lost");
        Neutral();
    }
    for (const eKitStep loss : {eKitStep::kKill, eKitStep::kBust}) {
        const char* name = loss == eKitStep::kKill ? "death after Bao's" : "arrest after Bao's death";
        SCOPED_TRACE(name);
        std::vector<sKitStep> steps = WholePass();
        steps.insert(steps.end(), {Frames(20), {.kind = loss}});
        const std::vector<std::string> failures = RunToFailure(steps, sKitReport{false, 0, 0});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        ExpectWorldGivenBack(name);
        Neutral();
    }
}

// Bao's escape tapped, held or missing ends through its skip (the scene
// binds 27 and 28 to its end and 29 to the skip): its hold on Bao's team
// goes at the dark point, and the chase starts as after the played scene.
TEST_F(JaoC02Test, TheChaseStartsTheSameWayWhateverBecameOfBaosEscape) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(sMission, sTrace);
    int32_t scenes = 0;
    for (const cMissionKit::sRun& run : all) {
        const bool sceneRun = run.kind == cMissionKit::eRun::kSceneTapped ||
                              run.kind == cMissionKit::eRun::kSceneHeld || run.kind == cMissionKit::eRun::kSceneMissing;
        if (!sceneRun || run.subject != jaoc02::kBaoScene) continue;
        SCOPED_TRACE(run.Name());
        ++scenes;
        gNext = {};
        const std::vector<std::string> failures = cMissionKit(*sRunner).Run(sMission, run);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_TRUE(gNext.chaseStarted);
        EXPECT_EQ(gNext.baoRouteIndex, jaoc02::kChaseStart);
        EXPECT_TRUE(gNext.outroLetGo);
        ExpectWorldGivenBack(run.Name());
        Neutral();
    }
    EXPECT_EQ(scenes, 3) << "tapped, held and missing";
}

class JaoC02RunsTest : public JaoC02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 16;

TEST_P(JaoC02RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(sMission, sTrace);
    // Every shard has runs of its own.
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(sMission, runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, JaoC02RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
