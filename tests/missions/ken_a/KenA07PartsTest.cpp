// KEN_A07's guards, cars, garage guidance and scene players on the sample
// city, each driven by a stand-in of the mission's main process as the
// mission will drive it: the compound guards' patrols, look, alarm, roof
// run and cover; the gate guards and the contact's guards; the block car,
// the chase car's stand-down and the lock-in car; the garage marker; the
// five scenes played, tapped, held and missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/ExitCar.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Garages.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/Seam.h"
#include "engine/renderer/TextTable.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ken_a/kena07.h"
#include "missions/ken_a/kena07cars.h"
#include "missions/ken_a/kena07guards.h"
#include "missions/ken_a/kena07guidance.h"
#include "missions/ken_a/kena07scenes.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/GarageCommands.h"
#include "script/runtime/MissionGarages.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace kena07;

constexpr uint32_t kSeed = 7;
constexpr int32_t kMissionCarModel = 85;
constexpr int32_t kTestCarModel = 2;
constexpr int32_t kTapButton = 1;
constexpr int32_t kHoldButton = 8;
constexpr int32_t kSceneLimit = 600;
// How long a ped's way out of a car takes once its door opens.
constexpr int32_t kExitUnderWayFrames = 120;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
cPed* EnginePed(const Ped& ped) { return static_cast<cPed*>(ped.GetEntity()); }

// Whether the ped is climbing out of his car: past its start delay his way
// out runs to its end, and no abort calls it off.
bool IsExitUnderWay(cPed& ped) {
    const cTaskManager* tasks = ped.GetTaskList();
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        for (const iAITask* task = tasks->RunningRoot(slot); task != nullptr; task = task->SubTask()) {
            if (task->GetTypeTag() != &cExitCar::kTypeTag) continue;
            if (static_cast<const cExitCar*>(task)->State() >= cExitCar::kStateOpenDoor) return true;
        }
    }
    return false;
}

int64_t FlatDistance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The main process's part: the sub-processes it embeds, its handles and how
// often each fired.
class cHost : public cScriptProcess<cHost, 16> {
public:
    void Done() { ++done; }
    void Cue0() { ++cues[0]; order.push_back(0); }
    void Cue1() { ++cues[1]; order.push_back(1); }
    void Cue2() { ++cues[2]; order.push_back(2); }
    void Cue3() { ++cues[3]; order.push_back(3); }
    void Cue4() { ++cues[4]; order.push_back(4); }
    void Cue5() { ++cues[5]; order.push_back(5); }
    void Cue6() { ++cues[6]; order.push_back(6); }
    void Cue7() { ++cues[7]; order.push_back(7); }
    sCallbackHandle DoneHandle() { return MakeCallback(MVK_SCRIPT_FN(cHost::Done)); }
    sCallbackHandle CueHandle(int32_t cue) {
        switch (cue) {
            case 0: return MakeCallback(MVK_SCRIPT_FN(cHost::Cue0));
            case 1: return MakeCallback(MVK_SCRIPT_FN(cHost::Cue1));
            case 2: return MakeCallback(MVK_SCRIPT_FN(cHost::Cue2));
            case 3: return MakeCallback(MVK_SCRIPT_FN(cHost::Cue3));
            case 4: return MakeCallback(MVK_SCRIPT_FN(cHost::Cue4));
            case 5: return MakeCallback(MVK_SCRIPT_FN(cHost::Cue5));
            case 6: return MakeCallback(MVK_SCRIPT_FN(cHost::Cue6));
            default: return MakeCallback(MVK_SCRIPT_FN(cHost::Cue7));
        }
    }

    // As the main process starts the compound: every guard at its start
    // point and kind, then the cover.
    void StartCompound() {
        guards.alerted = 0;
        for (int32_t i = 0; i < kGuardCount; ++i) {
            const auto n = static_cast<size_t>(i);
            guards.guards[n].Start(guards.startPoints[n], guards.roofFlags[n] != 0);
        }
        guards.SetUpCover(false);
    }

    // Nobody the parts made stays behind for the next test.
    void DeleteAll() {
        const auto drop = [](Entity& entity) {
            if (entity.IsValid()) entity.Delete(0);
        };
        for (cGuardPed& guard : guards.guards) drop(guard.ped);
        for (cGateGuard& guard : gateGuards) drop(guard.ped);
        for (cKenGuard& guard : kenGuards) drop(guard.ped);
        for (cChaseCar& chase : chaseCars) {
            drop(chase.copCar.driverCop.ped);
            drop(chase.copCar.secondCop.ped);
            drop(chase.copCar.vehicle);
        }
        drop(blockCar.driver);
        drop(blockCar.passenger);
        drop(blockCar.car);
        drop(gateCar.driver);
        drop(gateCar.passenger);
        drop(gateCar.car);
    }

    int32_t done = 0;
    std::array<int32_t, 8> cues{};
    std::vector<int32_t> order;

    cGuardManager guards;
    std::array<cGateGuard, 2> gateGuards;
    std::array<cKenGuard, 4> kenGuards;
    std::array<cChaseCar, 2> chaseCars;
    cBlockCar blockCar;
    cGateCar gateCar;
    cChevronHelp chevron;
    cIntro intro;
    cMidtro1 midtro1;
    cMidtro2 midtro2;
    cOutroCamera outroCamera;
    cOutro outro;
};

struct sPlaces {
    sFixedVector compound{};   // where the player waits by the compound
    sFixedVector gate{};       // the gate's lock point
    sFixedVector garage{};     // the contact's garage
    sFixedVector door{};       // the contact's door
    sFixedVector road{};       // a road the chase cars can be made on
};
sPlaces sPlaces_;

sFixedVector Fixed(double x, double y, double z) {
    const auto f = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {f(x), f(y), f(z)};
}

sFixedVector PlanPoint(const cCityPlan& plan, eCityPlaceRole role, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(role, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    return Fixed(place->x, place->y, place->z);
}

class KenA07PartsTest : public ::testing::Test {
public:
    static void EndGame() { sRunner.reset(); }

protected:
    // One game for every suite of the program: the environment ends it.
    static void SetUpTestSuite() {
        if (sRunner != nullptr) return;
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        // As the mission's start loads it: the objectives are its texts.
        ASSERT_TRUE(LoadMissionText("KEN_A07"));
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        sPlaces_.compound = PlanPoint(plan, eCityPlaceRole::kSpot, "raid-district");
        sPlaces_.gate = PlanPoint(plan, eCityPlaceRole::kSpot, "raid-gate-point");
        sPlaces_.garage = PlanPoint(plan, eCityPlaceRole::kGarage, "mission-14");
        sPlaces_.door = PlanPoint(plan, eCityPlaceRole::kContact, "931-1-door");
        // Chase way, west of the garage.
        sPlaces_.road = Fixed(-300.0, 270.0, 0.0);
    }
    void SetUp() override {
        host = std::make_unique<cHost>();
        OnFootAt(sPlaces_.compound);
        Player().SetHealth(100);
    }
    void TearDown() override {
        if (host != nullptr) host->DeleteAll();
        host.reset();
        ClearSequenceFilesMissing();
        ClearAllObjectives();
        RestorePlayerControl(0, 0);
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, true, true);
        sRunner->RunFrames(2);
    }

    static void OnFootAt(const sFixedVector& at) {
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(at, 1, 0);
        Player().SetWantedLevel(0, false, false, false);
        Player().SetPosition(at, 1);
        sRunner->RunFrames(5);
    }

    static void Frames(int32_t frames) { sRunner->RunFrames(frames); }

    // Frames until the process has entered the state count times; false
    // past the limit.
    static bool AwaitState(const cScriptProcessBase& process, std::string_view state, uint32_t count,
                           int32_t limit) {
        for (int32_t f = 0; f < limit; ++f) {
            if (StateEntries(process, state) >= count) return true;
            sRunner->RunFrames(1);
        }
        return StateEntries(process, state) >= count;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    std::unique_ptr<cHost> host;
};

std::unique_ptr<cHeadlessScriptRunner> KenA07PartsTest::sRunner;

class cGameEnd : public ::testing::Environment {
public:
    void TearDown() override { KenA07PartsTest::EndGame(); }
};
const ::testing::Environment* const kGameEnd = ::testing::AddGlobalTestEnvironment(new cGameEnd);

// --- the places -------------------------------------------------------------

TEST_F(KenA07PartsTest, ThePartsPointsAreThePlansPlaces) {
    EXPECT_LT(FlatDistance(kGaragePoint, sPlaces_.garage), kFixedOne / 8);
    EXPECT_LT(FlatDistance(kContactDoor, sPlaces_.door), kFixedOne / 8);
    // The lock is on the gate: within a unit of the plan's gate point.
    EXPECT_LT(FlatDistance(kLockPoint, sPlaces_.gate), kFixedOne);
    // The garage blip point lies before the garage's door.
    EXPECT_LT(FlatDistance(kGarageBlipPoint, sPlaces_.garage), 2 * kFixedOne);
}

// --- the compound guards ----------------------------------------------------

TEST_F(KenA07PartsTest, AGuardPauses15To44FramesAtAPointAndWrapsFromItsLastToItsFirst) {
    cGuardPed& ground = host->guards.guards[0];
    cGuardPed& roof = host->guards.guards[3];
    ground.Start(7, false);
    roof.Start(13, true);
    ASSERT_TRUE(ground.ped.IsValid());
    ASSERT_TRUE(roof.ped.IsValid());
    EXPECT_EQ(ground.firstPoint, 0);
    EXPECT_EQ(ground.lastPoint, 7);
    EXPECT_EQ(roof.firstPoint, 8);
    EXPECT_EQ(roof.lastPoint, 13);
    EXPECT_TRUE(ground.ped.HasWeapon(5));
    EXPECT_TRUE(roof.ped.HasWeapon(8));
    // Placed on their points, each pauses there at once.
    ASSERT_TRUE(AwaitState(ground, "cGuardPed::Waiting", 1, 30));
    ASSERT_TRUE(AwaitState(roof, "cGuardPed::Waiting", 1, 30));
    // The last point's pause over (its end is looked for every 10 frames),
    // the next point is the first.
    int32_t paused = 0;
    while (paused < 120 && StateEntries(ground, "cGuardPed::GoingToPatrolPoint") < 2) {
        Frames(1);
        ++paused;
    }
    EXPECT_GE(paused, 15);
    EXPECT_LE(paused, 44 + cGuardPed::kPollFrames);
    ASSERT_TRUE(AwaitState(roof, "cGuardPed::GoingToPatrolPoint", 2, 60));
    EXPECT_EQ(ground.currentPoint, 0);
    EXPECT_EQ(roof.currentPoint, 8);

    // Each arrival draws its pause from 15 up to 44 frames.
    int32_t low = 1000;
    int32_t high = -1000;
    for (int32_t i = 0; i < 300; ++i) {
        ground.ped.SetPosition(kPatrolPoints[0].position, 1);
        ground.currentPoint = 0;
        ground.GoingToPatrolPoint();
        const int32_t frames = ground.waitUntil - static_cast<int32_t>(ScriptFrameCounter());
        low = std::min(low, frames);
        high = std::max(high, frames);
    }
    EXPECT_EQ(low, 15);
    EXPECT_EQ(high, 44);
}

TEST_F(KenA07PartsTest, ARoofGuardToldToRunGoesOnThrough13WrapsTo8TurnsToTheExitAt9AndJoinsTheCover) {
    cGuardManager& manager = host->guards;
    cGuardPed& guard = manager.guards[4];
    guard.Start(manager.startPoints[4], true);
    ASSERT_EQ(guard.currentPoint, 10);
    manager.SetUpCover(false);
    EXPECT_EQ(manager.inCover[4], 0);
    manager.AlertGuards();
    EXPECT_EQ(guard.runToExit, 1);
    // Each point it heads for, it is put on, so that the walk is short.
    std::vector<int32_t> headed{guard.currentPoint};
    for (int32_t f = 0; f < 900 && StateEntries(guard, "cGuardPed::GetToRoofExit") == 0; ++f) {
        if (guard.currentPoint != headed.back()) headed.push_back(guard.currentPoint);
        if (guard.currentPoint != kRoofExitTurnPoint) guard.ped.SetPosition(kPatrolPoints[static_cast<size_t>(guard.currentPoint)].position, 1);
        Frames(1);
    }
    if (guard.currentPoint != headed.back()) headed.push_back(guard.currentPoint);
    EXPECT_EQ(headed, (std::vector<int32_t>{10, 11, 12, 13, 8, 9}));
    ASSERT_EQ(StateEntries(guard, "cGuardPed::GetToRoofExit"), 1u);
    EXPECT_FALSE(manager.cover.HasPed(guard.ped));
    guard.ped.SetPosition(kRoofExit, 1);
    for (int32_t f = 0; f < 60 && manager.inCover[4] == 0; ++f) Frames(1);
    EXPECT_EQ(guard.reachedExit, 1);
    EXPECT_EQ(manager.inCover[4], 1);
    EXPECT_TRUE(manager.cover.HasPed(guard.ped));
    Frames(30);
    EXPECT_EQ(manager.cover.pedCount, 1) << "handed over once";
}

TEST_F(KenA07PartsTest, TheLookSeesThePlayerOnceAndOnlyInsideTheCompound) {
    cGuardPed& guard = host->guards.guards[1];
    guard.Start(5, false);
    ASSERT_TRUE(AwaitState(guard, "cGuardPed::Waiting", 1, 30));
    // The pause held, so that he faces the same way throughout.
    guard.waitUntil = INT32_MAX;
    const sFixedVector ahead = guard.ped.GetOffsetPosition({0, cGuardPed::kLookAhead, 0});
    Player().SetPosition(ahead, 1);
    Frames(1);
    // Outside the compound (the main process's flag clear) he is not seen.
    EXPECT_FALSE(guard.CanSeePlayer());
    Frames(20);
    EXPECT_EQ(StateEntries(guard, "cGuardPed::IdleBeforeCover"), 0u);
    EXPECT_EQ(guard.alerted, 0);
    guard.playerInside = 1;
    for (int32_t f = 0; f < 30 && StateEntries(guard, "cGuardPed::IdleBeforeCover") == 0; ++f) Frames(1);
    EXPECT_EQ(StateEntries(guard, "cGuardPed::IdleBeforeCover"), 1u);
    EXPECT_EQ(guard.alerted, 1);
    EXPECT_FALSE(guard.CanSeePlayer()) << "a guard sees the player at most once";
    Frames(60);
    EXPECT_EQ(StateEntries(guard, "cGuardPed::GoingToPatrolPoint"), 1u) << "he stays for the fight";
}

TEST_F(KenA07PartsTest, AGuardHurtBeforeSeeingThePlayerNeverSeesHimYetTheAlarmGoesOnItsFlagOnce) {
    cGuardManager& manager = host->guards;
    host->StartCompound();
    cGuardPed& guard = manager.guards[2];
    ASSERT_TRUE(AwaitState(guard, "cGuardPed::Waiting", 1, 30));
    EnginePed(guard.ped)->OnDamaged({.attacker = Player().GetEntity(), .amount = 1, .damageKind = kDamageFists});
    Frames(2);
    ASSERT_EQ(guard.alerted, 1);
    ASSERT_TRUE(IsAlive(guard.ped));
    guard.playerInside = 1;
    Player().SetPosition(guard.ped.GetOffsetPosition({0, cGuardPed::kLookAhead, 0}), 1);
    Frames(1);
    EXPECT_FALSE(guard.CanSeePlayer());
    EXPECT_EQ(manager.alerted, 0);

    manager.CheckAlerted();
    EXPECT_EQ(manager.alerted, 1);
    Frames(1);
    EXPECT_TRUE(IsObjectiveShown(kAlarmObjective));
    for (int32_t i = 3; i < kGuardCount; ++i) EXPECT_EQ(manager.guards[static_cast<size_t>(i)].runToExit, 1) << i;
    EXPECT_GE(StateEntries(manager.cover, "cCoverManager::State_Update"), 1u);
    const uint32_t quiet = StateEntries(manager, "cGuardManager::NoState");
    const uint32_t roofChecks = StateEntries(manager.guards[3], "cGuardPed::CheckPatrolNumber");
    ClearAllObjectives();
    manager.CheckAlerted();
    manager.CheckAlerted();
    EXPECT_EQ(StateEntries(manager, "cGuardManager::NoState"), quiet);
    EXPECT_EQ(StateEntries(manager.guards[3], "cGuardPed::CheckPatrolNumber"), roofChecks);
    Frames(1);
    EXPECT_FALSE(IsObjectiveShown(kAlarmObjective));
}

TEST_F(KenA07PartsTest, RestartPatrolsPutsEveryLivingGuardBackAtItsStartPointMidPause) {
    cGuardManager& manager = host->guards;
    host->StartCompound();
    ASSERT_TRUE(AwaitState(manager.guards[0], "cGuardPed::Waiting", 1, 30));
    ASSERT_TRUE(manager.guards[5].ped.GetEntity()->Kill());
    Frames(2);
    EXPECT_FALSE(manager.guards[5].ped.IsValid()) << "a dead guard's handle is let go";
    for (cGuardPed& guard : manager.guards) {
        if (!guard.ped.IsValid()) continue;
        const sFixedVector at = guard.ped.GetPosition();
        guard.ped.SetPosition({at.x + 6 * kFixedOne, at.y + 6 * kFixedOne, at.z}, 1);
        guard.currentPoint = guard.startPoint + 1;
    }
    const uint32_t waits = StateEntries(manager.guards[0], "cGuardPed::Waiting");
    manager.RestartPatrols();
    Frames(3);
    for (int32_t i = 0; i < kGuardCount - 1; ++i) {
        const cGuardPed& guard = manager.guards[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        ASSERT_TRUE(guard.ped.IsValid());
        EXPECT_EQ(guard.currentPoint, guard.startPoint);
        EXPECT_LT(FlatDistance(guard.ped.GetPosition(), kPatrolPoints[static_cast<size_t>(guard.startPoint)].position),
                  kFixedOne);
    }
    // Back on his point, he pauses there anew.
    EXPECT_EQ(StateEntries(manager.guards[0], "cGuardPed::Waiting"), waits + 1);
    EXPECT_FALSE(manager.guards[5].ped.IsValid());
}

TEST_F(KenA07PartsTest, TheSecondSetUpCoverHoldsTheEightPointsTwiceAndSendsTheRoofGuardsRunning) {
    cGuardManager& manager = host->guards;
    host->StartCompound();
    EXPECT_EQ(manager.cover.pointCount, 8);
    EXPECT_EQ(manager.cover.pedCount, 3);
    EXPECT_EQ(manager.inCover, (std::array<uint8_t, kGuardCount>{1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(StateEntries(manager.cover, "cCoverManager::State_Update"), 0u);
    manager.SetUpCover(true);
    EXPECT_EQ(manager.cover.pointCount, 16);
    EXPECT_EQ(manager.cover.pedCount, 3) << "a ped present already is skipped";
    EXPECT_EQ(manager.inCover, (std::array<uint8_t, kGuardCount>{1, 1, 1, 0, 0, 0}));
    for (int32_t i = 0; i < kGuardCount; ++i) {
        EXPECT_EQ(manager.guards[static_cast<size_t>(i)].runToExit, i >= 3 ? 1 : 0) << i;
    }
    EXPECT_EQ(StateEntries(manager.cover, "cCoverManager::State_Update"), 1u);
}

TEST_F(KenA07PartsTest, TheGuardsBlipsTakeMode2AndMode0) {
    cGuardManager& manager = host->guards;
    host->StartCompound();
    for (cGuardPed& guard : manager.guards) guard.CreateMarker();
    manager.GuardMarkersMode2();
    for (const cGuardPed& guard : manager.guards) {
        ASSERT_TRUE(guard.marker.IsValid());
        EXPECT_FALSE(guard.marker.GetPrimitive()->IsBlipShown());
    }
    manager.GuardMarkersMode0();
    for (const cGuardPed& guard : manager.guards) EXPECT_TRUE(guard.marker.GetPrimitive()->IsBlipShown());
    ASSERT_TRUE(manager.guards[0].ped.GetEntity()->Kill());
    Frames(2);
    EXPECT_FALSE(manager.guards[0].marker.IsValid()) << "a dead guard leaves no blip";
}

// --- the gate guards and the contact's guards ------------------------------

TEST_F(KenA07PartsTest, GateGuardsCarryWeapon8Or5ByAnEvenDrawAndADeadOneLeavesNoBlip) {
    int32_t eights = 0;
    int32_t fives = 0;
    for (int32_t i = 0; i < 16; ++i) {
        cGateGuard& guard = host->gateGuards[static_cast<size_t>(i % 2)];
        if (guard.ped.IsValid()) guard.ped.Delete(0);
        guard.Start(kPatrolPoints[static_cast<size_t>(i % 2)].position, 180);
        ASSERT_TRUE(guard.ped.IsValid());
        const bool eight = guard.ped.HasWeapon(8);
        const bool five = guard.ped.HasWeapon(5);
        EXPECT_NE(eight, five) << "one of the two";
        eights += eight ? 1 : 0;
        fives += five ? 1 : 0;
    }
    EXPECT_GT(eights, 3);
    EXPECT_GT(fives, 3);
    cGateGuard& guard = host->gateGuards[0];
    EXPECT_TRUE(guard.marker.IsValid());
    ASSERT_TRUE(guard.ped.GetEntity()->Kill());
    Frames(2);
    EXPECT_FALSE(guard.ped.IsValid()) << "the fight counts him gone";
    EXPECT_FALSE(guard.marker.IsValid());
}

TEST_F(KenA07PartsTest, AContactsGuardsBlipIsSmallStyle9Mode2AndAStartAgainGivesANewPed) {
    OnFootAt(sPlaces_.garage);
    cKenGuard& guard = host->kenGuards[0];
    const sFixedVector spot = Fixed(-137.56, 178.07, 0.0);
    guard.Start(spot, 0);
    ASSERT_TRUE(guard.ped.IsValid());
    ASSERT_TRUE(guard.marker.IsValid());
    const iPosition* blip = guard.marker.GetPrimitive();
    EXPECT_EQ(blip->Scale(), 2457);
    EXPECT_EQ(blip->MainColour(), 9);
    EXPECT_FALSE(blip->IsBlipShown()) << "display mode 2";
    EXPECT_TRUE(guard.ped.HasWeapon(8));
    EXPECT_TRUE(EnginePed(guard.ped)->TestAIFlag(8));

    Ped first = guard.ped;
    ASSERT_EQ(first.GetEntity()->ScriptRefs(), 2u);
    guard.Start(spot, 0);
    ASSERT_TRUE(guard.ped.IsValid());
    EXPECT_FALSE(guard.ped.Equals(first)) << "a new ped";
    EXPECT_EQ(first.GetEntity()->ScriptRefs(), 1u) << "the guard let the first one go";
    first.Delete(0);
    Frames(2);

    ASSERT_TRUE(guard.ped.GetEntity()->Kill());
    Frames(2);
    EXPECT_FALSE(guard.ped.IsValid());
    EXPECT_FALSE(guard.marker.IsValid()) << "a dead guard leaves no blip";
}

// --- the cars ---------------------------------------------------------------

class KenA07CarsTest : public KenA07PartsTest {
protected:
    void SetUp() override {
        KenA07PartsTest::SetUp();
        ASSERT_TRUE(model.Request(kMissionCarModel));
        Frames(5);
    }
    ModelRequest model;
};

// The compound's three as its set-up parks them.
TEST_F(KenA07CarsTest, ACoverCarIsParkedLockedUntargetableAndHardToDamage) {
    struct sPark {
        int32_t model;
        sFixedVector at;
        int32_t heading;
    };
    const std::array<sPark, 3> parks{{{85, {-1748008, 4648468, 0}, 0},
                                      {23, {-1643970, 4617830, 0}, 274},
                                      {19, {-1862778, 4601856, 0}, 355}}};
    std::array<cCoverCar, 3> cars;
    std::array<ModelRequest, 3> models;
    for (size_t i = 0; i < parks.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(models[i].Request(parks[i].model));
        cars[i].Create(models[i], parks[i].at, parks[i].heading);
        const Vehicle& car = cars[i].vehicle;
        ASSERT_TRUE(car.IsValid());
        EXPECT_LT(FlatDistance(car.GetPosition(), parks[i].at), kFixedOne / 8);
        EXPECT_NEAR(car.GetHeading() % 360, parks[i].heading, 1);
        EXPECT_FALSE(car.IsTargetable());
        auto* engineCar = static_cast<cVehicle*>(car.GetEntity());
        // A bike of the sample's table has no doors to lock.
        constexpr int32_t kBikeCategory = 1;
        EXPECT_EQ(engineCar->Seats().IsLocked(), models[i].GetCategory() != kBikeCategory) << models[i].GetCategory();
        EXPECT_EQ(engineCar->GetDamagePercent(), cCoverCar::kDamagePercent);
    }
    for (cCoverCar& car : cars) car.vehicle.Delete(0);
}

TEST_F(KenA07CarsTest, TheBlockCarsPassengerIsProofUntilHeAttacksAndOpensTheGateAtTheLock) {
    cBlockCar& block = host->blockCar;
    OnFootAt(sPlaces_.gate);
    block.Create(model);
    ASSERT_TRUE(block.car.IsValid());
    ASSERT_TRUE(block.passenger.IsValid());
    ASSERT_TRUE(block.driver.IsValid());
    EXPECT_TRUE(block.passenger.GetFirstProof());
    EXPECT_FALSE(block.driver.GetFirstProof());
    EXPECT_EQ(block.gateOpened, 0);
    block.Start();
    EXPECT_TRUE(block.driverBlip.IsValid());
    EXPECT_TRUE(block.passengerBlip.IsValid());
    EXPECT_EQ(block.gateOpened, 0);
    // It drives to the gate, reverses there and stops.
    ASSERT_TRUE(AwaitState(block, "cBlockCar::DoTempAction", 1, 600));
    EXPECT_LT(FlatDistance(block.car.GetPosition(), cBlockCar::kGatePoint), cBlockCar::kGateNear);
    ASSERT_TRUE(AwaitState(block, "cBlockCar::StopCar", 1, 30));
    ASSERT_TRUE(AwaitState(block, "cBlockCar::CheckShooterGotToLock", 1, 120));
    EXPECT_FALSE(block.passenger.GetVehicle().IsValid());
    EXPECT_TRUE(block.passenger.GetFirstProof()) << "on his way to the lock";
    EXPECT_EQ(block.gateOpened, 0);
    // The driver back at the wheel, so that the lock sends him out. His own
    // way out waits a random while before he moves: still pending it is
    // called off; once he is climbing out it is let finish.
    for (int32_t f = 0; f < kExitUnderWayFrames && IsExitUnderWay(*EnginePed(block.driver)); ++f) Frames(1);
    block.driver.ClearTasks();
    if (block.driver.GetVehicle().IsValid() == false) block.driver.WarpIntoVehicle(block.car, 0, 0);
    ASSERT_TRUE(block.driver.GetVehicle().IsValid());
    // He walks to the lock.
    ASSERT_TRUE(AwaitState(block, "cBlockCar::AttackPlayer", 1, 600));
    EXPECT_LT(FlatDistance(block.passenger.GetPosition(), kLockPoint), cBlockCar::kLockNear);
    EXPECT_EQ(block.gateOpened, 1);
    EXPECT_FALSE(block.passenger.GetFirstProof());
    EXPECT_TRUE(EnginePed(block.driver)->TestAIFlag(cBlockCar::kDriverOutFlag));
    for (int32_t f = 0; f < 120 && block.driver.GetVehicle().IsValid(); ++f) Frames(1);
    EXPECT_FALSE(block.driver.GetVehicle().IsValid()) << "the driver gets out";
    block.SetState(MVK_SCRIPT_FN(cBlockCar::ReleaseBlockCar));
    EXPECT_FALSE(block.car.IsValid());
}

TEST_F(KenA07CarsTest, APassengerGoneBeforeTheLockOrABlockCarNotMadeOpensTheGate) {
    {
        // Never made: the start opens the gate at once.
        cBlockCar& none = host->blockCar;
        none.Start();
        EXPECT_EQ(none.gateOpened, 1);
        Frames(2);
        EXPECT_EQ(StateEntries(none, "cBlockCar::GetToGate"), 0u);
    }
    host = std::make_unique<cHost>();
    OnFootAt(sPlaces_.gate);
    {
        // Killed while the car waits out the fight.
        cBlockCar& waiting = host->blockCar;
        waiting.Create(model);
        ASSERT_TRUE(waiting.passenger.IsValid());
        waiting.passenger.SetProofs(false, false, false, false, false, false, false, false, false);
        ASSERT_TRUE(waiting.passenger.GetEntity()->Kill());
        Frames(2);
        EXPECT_EQ(waiting.passengerGone, 1);
        EXPECT_EQ(waiting.gateOpened, 1);
        EXPECT_FALSE(waiting.passenger.IsValid());
    }
    host = std::make_unique<cHost>();
    {
        // Killed on the way to the gate.
        cBlockCar& driving = host->blockCar;
        driving.Create(model);
        driving.Start();
        ASSERT_TRUE(driving.passenger.IsValid());
        driving.passenger.SetProofs(false, false, false, false, false, false, false, false, false);
        ASSERT_TRUE(driving.passenger.GetEntity()->Kill());
        Frames(2);
        EXPECT_EQ(driving.gateOpened, 1);
        EXPECT_FALSE(driving.passengerBlip.IsValid());
    }
}

TEST_F(KenA07CarsTest, APassengerWhoStaysInTheCarKeepsTheGateShutAndIsAskedAgainEvery10Frames) {
    OnFootAt(sPlaces_.gate);
    cBlockCar& block = host->blockCar;
    block.Create(model);
    ASSERT_TRUE(block.passenger.GetVehicle().IsValid());
    block.SetState(MVK_SCRIPT_FN(cBlockCar::ShooterGoToLock));
    Frames(61);
    EXPECT_EQ(block.gateOpened, 0);
    EXPECT_EQ(StateEntries(block, "cBlockCar::CheckShooterGotToLock"), 0u);
    bool polling = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        polling = polling || (wait.receiver == &block && wait.callback != nullptr &&
                              std::string_view(wait.callback) == "cBlockCar::ShooterGoToLock");
    }
    EXPECT_TRUE(polling);
    // Out at last, he goes to the lock.
    block.passenger.ExitVehicle(false, false, 0);
    ASSERT_TRUE(AwaitState(block, "cBlockCar::CheckShooterGotToLock", 1, 120));
}

// The block car stands at its start for as long as the fight lasts: its
// men stay in their seats all that while, to drive to the gate when it is
// won.
TEST_F(KenA07CarsTest, TheBlockCarsMenWaitInTheirSeatsWhileTheCarStands) {
    OnFootAt(sPlaces_.gate);
    cBlockCar& block = host->blockCar;
    block.Create(model);
    ASSERT_TRUE(block.driver.GetVehicle().IsValid());
    constexpr int32_t kFightFrames = 1800;
    for (int32_t f = 0; f < kFightFrames && block.driver.GetVehicle().IsValid() && block.passenger.GetVehicle().IsValid();
         ++f) {
        Frames(1);
    }
    EXPECT_TRUE(block.driver.GetVehicle().IsValid()) << "the driver at the wheel";
    EXPECT_TRUE(block.passenger.GetVehicle().IsValid()) << "the passenger in his seat";
    EXPECT_EQ(block.passengerGone, 0);
    block.SetState(MVK_SCRIPT_FN(cBlockCar::ReleaseBlockCar));
}

// Both men out of the waiting car (the driver killed, or out): come the
// start, nobody drives it to the gate, so the passenger walks to the lock
// from where he stands and opens it (else the player stays locked in).
TEST_F(KenA07CarsTest, MenOutOfTheWaitingCarSendThePassengerToTheLockOnFootAtTheStart) {
    OnFootAt(sPlaces_.gate);
    cBlockCar& block = host->blockCar;
    block.Create(model);
    ASSERT_TRUE(block.driver.GetVehicle().IsValid());
    block.driver.ExitVehicle(false, false, 0);
    block.passenger.ExitVehicle(false, false, 0);
    for (int32_t f = 0; f < 300 && (block.driver.GetVehicle().IsValid() || block.passenger.GetVehicle().IsValid()); ++f) {
        Frames(1);
    }
    ASSERT_FALSE(block.driver.GetVehicle().IsValid());
    ASSERT_FALSE(block.passenger.GetVehicle().IsValid());
    block.Start();
    EXPECT_EQ(StateEntries(block, "cBlockCar::GetToGate"), 0u) << "no drive for an empty car";
    ASSERT_TRUE(AwaitState(block, "cBlockCar::CheckShooterGotToLock", 1, 120));
    ASSERT_TRUE(AwaitState(block, "cBlockCar::AttackPlayer", 1, 900));
    EXPECT_LT(FlatDistance(block.passenger.GetPosition(), kLockPoint), cBlockCar::kLockNear);
    EXPECT_EQ(block.gateOpened, 1);
    block.SetState(MVK_SCRIPT_FN(cBlockCar::ReleaseBlockCar));
}

TEST_F(KenA07CarsTest, AChaseCarStandsDownOnceWhenTheGarageTriggerAndTheEndBothCallIt) {
    OnFootAt(sPlaces_.road);
    cChaseCar& chase = host->chaseCars[0];
    chase.Start(model);
    EXPECT_EQ(chase.model.GetIndex(), kMissionCarModel);
    EXPECT_EQ(chase.copCar.createEnabled, (std::array<uint8_t, 2>{0, 1}));
    EXPECT_EQ(chase.copCar.driverCop.accuracy, cChaseCar::kAccuracy);
    EXPECT_EQ(chase.copCar.secondCop.burstLength, cChaseCar::kBurstLength);
    EXPECT_EQ(chase.copCar.secondCop.weapon, cChaseCar::kWeapon);
    for (int32_t f = 0; f < 60 && !chase.copCar.vehicle.IsValid(); ++f) Frames(1);
    ASSERT_TRUE(chase.copCar.vehicle.IsValid()) << "made on the road by the player";
    Vehicle car = chase.copCar.vehicle;
    auto* engineCar = static_cast<cVehicle*>(car.GetEntity());
    EXPECT_NE(engineCar->IsPretendCop(), 0);
    // Near the garage: the trigger stands the chase down.
    OnFootAt(cChevronHelp::kGarageBlipPoint);
    Frames(5);
    EXPECT_EQ(chase.cleanedUp, 1);
    EXPECT_FALSE(chase.copCar.vehicle.IsValid());
    EXPECT_EQ(engineCar->IsPretendCop(), 0);
    // The end's call after it does nothing more.
    car.SetPoliceLevel(2);
    chase.Cleanup();
    Frames(5);
    EXPECT_EQ(engineCar->IsPretendCop(), 2);
    car.Reset();
}

TEST_F(KenA07CarsTest, AGateCarNotMadeMakesEveryLockInStepDoNothing) {
    cGateCar& gate = host->gateCar;
    gate.DriveIn();
    gate.HandbrakeTurn();
    gate.PedsLeaveCar();
    gate.PedsToPositions();
    gate.DriverStop();
    gate.ParkAfterCutscene();
    Frames(60);
    EXPECT_FALSE(gate.car.IsValid());
    EXPECT_EQ(gate.CallbackCount(), 0) << "nothing was waited for";
    EXPECT_EQ(StateEntries(gate, "cGateCar::MakeCarStop"), 0u);
    EXPECT_EQ(StateEntries(gate, "cGateCar::MakeDriverCrouch"), 0u);
}

TEST_F(KenA07CarsTest, TheLockInStepsDriveTheGateCarInEmptyItAndParkItWithoutItsMen) {
    cGateCar& gate = host->gateCar;
    OnFootAt(sPlaces_.gate);
    gate.Create(model);
    ASSERT_TRUE(gate.car.IsValid());
    ASSERT_TRUE(gate.driver.IsValid());
    ASSERT_TRUE(gate.passenger.IsValid());
    EXPECT_FALSE(gate.car.IsTargetable());
    gate.DriveIn();
    Frames(5);
    EXPECT_GT(gate.car.GetSpeed(), 0);
    gate.HandbrakeTurn();
    gate.PedsLeaveCar();
    for (int32_t f = 0; f < 90 && (gate.driver.GetVehicle().IsValid() || gate.passenger.GetVehicle().IsValid()); ++f) {
        Frames(1);
    }
    EXPECT_FALSE(gate.driver.GetVehicle().IsValid());
    EXPECT_FALSE(gate.passenger.GetVehicle().IsValid());
    EXPECT_GE(StateEntries(gate, "cGateCar::MakeCarStop"), 0u);
    gate.PedsToPositions();
    gate.DriverStop();
    Frames(20);
    gate.ParkAfterCutscene();
    EXPECT_FALSE(gate.driver.IsValid());
    EXPECT_FALSE(gate.passenger.IsValid());
    ASSERT_TRUE(gate.car.IsValid());
    EXPECT_LT(FlatDistance(gate.car.GetPosition(), cGateCar::kParkPoint), kFixedOne);
    EXPECT_NEAR(gate.car.GetHeading(), cGateCar::kParkHeading, 1);
    ASSERT_TRUE(static_cast<cEntity*>(gate.car.GetEntity())->Kill());
    Frames(3);
    EXPECT_FALSE(gate.car.IsValid()) << "a wreck is let go";
}

// --- the garage guidance ----------------------------------------------------

// Warped in and told of it, as the game tells a player who got in.
bool EnterVehicle(const Vehicle& vehicle) {
    if (!EnterAsAPlayerGetsIn(vehicle.GetEntity())) return false;
    return true;
}

TEST_F(KenA07CarsTest, TheGarageMarkerShowsOnlyInTheTruckWithin40Units) {
    ModelRequest carModel;
    ASSERT_TRUE(carModel.Request(kTestCarModel));
    OnFootAt(sPlaces_.garage);
    const sFixedVector near = Fixed(-150.0, 205.0, 0.0);
    Vehicle truck = creation::CreateVehicle(model, 0, 1, 0);
    Vehicle other = creation::CreateVehicle(carModel, 0, 1, 0);
    ASSERT_TRUE(truck.IsValid());
    ASSERT_TRUE(other.IsValid());
    truck.SetPosition(near, 0, 0);
    other.SetPosition({near.x + 8 * kFixedOne, near.y, 0}, 0, 0);
    cChevronHelp& chevron = host->chevron;

    // Another vehicle than the truck keeps the marker hidden.
    ASSERT_TRUE(EnterVehicle(other));
    chevron.Start(truck);
    Frames(5);
    EXPECT_EQ(StateEntries(chevron, "cChevronHelp::PlayerNotInTruck"), 1u);
    EXPECT_FALSE(chevron.blip.IsValid());

    // Out of it and into the truck within 40 units: it shows.
    Player().WarpOutOfVehicleTo({near.x, near.y + 4 * kFixedOne, 0}, 1, 0);
    Frames(2);
    ASSERT_TRUE(EnterVehicle(truck));
    Frames(5);
    EXPECT_TRUE(chevron.blip.IsValid());
    EXPECT_EQ(StateEntries(chevron, "cChevronHelp::PlayerCloseInTruck"), 1u);

    // Out of the truck: it goes.
    Player().WarpOutOfVehicleTo({near.x, near.y + 4 * kFixedOne, 0}, 1, 0);
    Frames(5);
    EXPECT_FALSE(chevron.blip.IsValid());

    // Started in the truck within 40 units: it shows at once.
    ASSERT_TRUE(EnterVehicle(truck));
    Frames(2);
    host->chevron.ClearCallbacks();
    chevron.blip.Clear();
    chevron.Start(truck);
    EXPECT_TRUE(chevron.blip.IsValid());

    // With no garage there (the world's garages answer as a world without
    // them), nothing shows.
    {
        iMissionGarages none;
        const cSeamRegistration<iMissionGarages> noGarages(none);
        host->chevron.ClearCallbacks();
        chevron.blip.Clear();
        const uint32_t closes = StateEntries(chevron, "cChevronHelp::PlayerCloseInTruck");
        chevron.Start(truck);
        EXPECT_FALSE(chevron.blip.IsValid());
        EXPECT_EQ(StateEntries(chevron, "cChevronHelp::PlayerCloseInTruck"), closes + 1);
    }
    host->chevron.ClearCallbacks();
    chevron.Start(truck);
    ASSERT_TRUE(chevron.blip.IsValid());

    // Driven away and back: it goes and comes again.
    // (a frame first, so that the watch has seen him inside)
    Frames(3);
    truck.SetPosition({near.x, near.y - 60 * kFixedOne, 0}, 0, 0);
    Frames(5);
    EXPECT_FALSE(chevron.blip.IsValid());
    EXPECT_EQ(StateEntries(chevron, "cChevronHelp::PlayerFarAwayInTruck"), 1u);
    truck.SetPosition(near, 0, 0);
    Frames(5);
    EXPECT_TRUE(chevron.blip.IsValid());
    Player().WarpOutOfVehicleTo(sPlaces_.garage, 1, 0);
    Frames(2);
    host.reset();
    truck.Delete(0);
    other.Delete(0);
    Frames(2);
}

// --- the scenes -------------------------------------------------------------

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };

class KenA07ScenesTest : public KenA07PartsTest {
protected:
    // Frames until the done handle fired, pressing the skip button while
    // the scene plays for a tap or a hold; then a while more, in which
    // nothing more may come.
    void RunScene(cScriptSequenceBase& scene, const int32_t& slot, eWay way) {
        int32_t presses = 0;
        for (int32_t f = 0; f < kSceneLimit && host->done == 0; ++f) {
            const sSequence* s = scene.Slot(slot);
            if ((way == eWay::kTapped || way == eWay::kHeld) && s != nullptr && s->playing != 0 && f % 4 == 0) {
                PadInput().InjectButtons(0, way == eWay::kHeld ? kHoldButton : kTapButton);
                ++presses;
            }
            Frames(1);
        }
        if (way == eWay::kTapped || way == eWay::kHeld) {
            EXPECT_GT(presses, 0) << "pressed while it played";
        }
        Frames(60);
    }
};

TEST_F(KenA07ScenesTest, TheIntroPlaysText1327WithAudio29AndPutsThePlayerBehindTheDoor) {
    OnFootAt(sPlaces_.door);
    cIntro& intro = host->intro;
    intro.done = host->DoneHandle();
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
    const sSequence* s = intro.Slot(intro.slot);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->headingId, 1327);
    EXPECT_EQ(s->audioStream, 29);
    EXPECT_TRUE(IsPlayerControlTaken());
    // Three units from the door, across it: the point behind it turned a
    // quarter round with the door.
    const sFixedVector at = Player().GetPosition();
    EXPECT_NEAR(std::abs(at.x - kContactDoor.x), 12288, 64);
    EXPECT_NEAR(at.y, kContactDoor.y, 64);
    RunScene(intro, intro.slot, eWay::kPlayed);
    EXPECT_EQ(host->done, 1);
    EXPECT_FALSE(IsPlayerControlTaken());
}

TEST_F(KenA07ScenesTest, TheLockInFiresItsEightCueHandlesInOrderAndAMissingOneFiresNothing) {
    cMidtro2& midtro = host->midtro2;
    midtro.done = host->DoneHandle();
    for (int32_t cue = 0; cue < cMidtro2::kCueCount; ++cue) {
        if (cue != cMidtro2::kDriverStop) midtro.cues[static_cast<size_t>(cue)] = host->CueHandle(cue);
    }
    midtro.SetState(MVK_SCRIPT_FN(cMidtro2::Begin));
    EXPECT_EQ(midtro.Slot(midtro.slot)->headingId, -1);
    RunScene(midtro, midtro.slot, eWay::kPlayed);
    EXPECT_EQ(host->done, 1);
    EXPECT_EQ(host->cues, (std::array<int32_t, 8>{1, 1, 1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(host->order, (std::vector<int32_t>{0, 1, 2, 3, 4, 6, 7}));
    EXPECT_FALSE(IsPlayerControlTaken());
}

TEST_F(KenA07ScenesTest, TheGarageSceneEndsWithoutGivingControlBackAndTheOutroWalksOutOfTheGarage) {
    // Where the slashing leaves him, as the outro finds him in play (the
    // garage point itself lies in the door's slab).
    OnFootAt(kSlashPlayerPoint);
    Player().SetHeading(kSlashPlayerHeading);
    host->outroCamera.done = host->DoneHandle();
    host->outroCamera.SetState(MVK_SCRIPT_FN(cOutroCamera::Begin));
    RunScene(host->outroCamera, host->outroCamera.slot, eWay::kPlayed);
    EXPECT_EQ(host->done, 1);
    EXPECT_TRUE(IsPlayerControlTaken()) << "the slashing game follows";

    host->done = 0;
    const sFixedVector spot = Player().GetPosition();
    EXPECT_EQ(GetGarageNear(kGaragePoint).GetDoorState(), sGarage::kDoorClosed) << "shut before the scene";
    host->outro.done = host->DoneHandle();
    host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
    RunScene(host->outro, host->outro.slot, eWay::kPlayed);
    EXPECT_EQ(host->done, 1);
    // At its cue the garage door opens and he sets off for the point
    // outside; the scene lasts until the walk has brought him within the
    // reach at which the main process waits for him there, though the
    // rising door holds him at first and its bump sends him off on a
    // detour of whatever way.
    const int32_t door = GetGarageNear(kGaragePoint).GetDoorState();
    EXPECT_TRUE(door == sGarage::kDoorOpen || door == sGarage::kDoorOpening) << door;
    EXPECT_GT(FlatDistance(Player().GetPosition(), spot), kFixedOne / 2);
    EXPECT_LT(FlatDistance(Player().GetPosition(), kGarageWalkOut), cKEN_A07::kWalkOutRange);
    EXPECT_FALSE(IsPlayerControlTaken());
    EXPECT_EQ(StateEntries(host->outro, "cOutro::Finish"), 1u);
}

struct sSceneCase {
    const char* name;
    eWay way;
};

class KenA07SceneEnds : public KenA07ScenesTest, public ::testing::WithParamInterface<sSceneCase> {};

// Each scene ends once, and gives control back but for the garage scene.
TEST_P(KenA07SceneEnds, EachSceneEndsOncePlayedTappedHeldOrMissing) {
    const sSceneCase& c = GetParam();
    const std::string_view name = c.name;
    struct sScene {
        cScriptSequenceBase* player;
        const int32_t* slot;
        const char* file;
        bool keepsControl;
        int32_t text;
        int32_t audio;
    };
    cHost& h = *host;
    const std::array<sScene, 5> scenes{{
        {&h.intro, &h.intro.slot, cIntro::kScene, false, 1327, 29},
        {&h.midtro1, &h.midtro1.slot, cMidtro1::kScene, false, 1328, -1},
        {&h.midtro2, &h.midtro2.slot, cMidtro2::kScene, false, -1, -1},
        {&h.outroCamera, &h.outroCamera.slot, cOutroCamera::kScene, true, -1, -1},
        {&h.outro, &h.outro.slot, cOutro::kScene, false, -1, -1},
    }};
    for (size_t i = 0; i < scenes.size(); ++i) {
        const sScene& scene = scenes[i];
        if (name != "all" && name != scene.file) continue;
        SCOPED_TRACE(scene.file);
        host->done = 0;
        if (c.way == eWay::kMissing) {
            const std::string_view names[] = {scene.file};
            SetSequenceFilesMissing(names);
        }
        switch (i) {
            case 0:
                h.intro.done = h.DoneHandle();
                h.intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
                break;
            case 1:
                h.midtro1.done = h.DoneHandle();
                h.midtro1.SetState(MVK_SCRIPT_FN(cMidtro1::Begin));
                break;
            case 2:
                h.midtro2.done = h.DoneHandle();
                h.midtro2.SetState(MVK_SCRIPT_FN(cMidtro2::Begin));
                break;
            case 3:
                h.outroCamera.done = h.DoneHandle();
                h.outroCamera.SetState(MVK_SCRIPT_FN(cOutroCamera::Begin));
                break;
            default:
                h.outro.done = h.DoneHandle();
                h.outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
                break;
        }
        // Only the intro has a sound stream; only it and the warehouse
        // scene show a text.
        if (const sSequence* s = scene.player->Slot(*scene.slot); s != nullptr && c.way == eWay::kPlayed) {
            EXPECT_EQ(s->headingId, scene.text);
            EXPECT_EQ(s->audioStream, scene.audio);
        }
        RunScene(*scene.player, *scene.slot, c.way);
        EXPECT_EQ(host->done, 1);
        EXPECT_EQ(IsPlayerControlTaken(), scene.keepsControl);
        ClearSequenceFilesMissing();
        RestorePlayerControl(0, 0);
        Frames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, KenA07SceneEnds,
                         ::testing::Values(sSceneCase{"all", eWay::kPlayed}, sSceneCase{"all", eWay::kTapped},
                                           sSceneCase{"all", eWay::kHeld}, sSceneCase{"all", eWay::kMissing}));

}  // namespace
