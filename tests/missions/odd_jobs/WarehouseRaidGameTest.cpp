// The gate manager, the warehouse manager and the warehouse raid in the game
// on the sample city, with the main script running and mission 951 done:
// gates built and removed round the player, the raid loaded and unloaded
// with the district, the compound set up by the raid count, the main line
// from the gate's lock to the van's load, and the raid's failures.

#include "tests/missions/odd_jobs/WarehouseRaidTestWorld.h"

#include <random>

#include "engine/core/GameStats.h"
#include "engine/core/ProgressRecord.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionRequests.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptText.h"

namespace {

using warehouseoj::cWHouseOJ;

class WarehouseRaidGameTest : public cWarehouseRaidTestWorld {};

// --- the gates ---

TEST_F(WarehouseRaidGameTest, GatesAreBuiltNearThePlayerAndForgottenWhenHeLeaves) {
    cGateManager& gates = Gates();
    const auto built = [&](int32_t gate) { return gates.IsPlaced(gate) && gates.Gate(gate)->prop.IsValid(); };
    const auto propAt = [&](int32_t gate, const sFixedVector& point) {
        const cGate& g = *gates.Gate(gate);
        return g.prop.IsValid() && IsWithinDistance(g.prop.GetPosition(), point, kFixedOne / 2);
    };

    // Gate 11 is built open where its request left it: from 70 units, inside
    // its trigger's range and too far to watch it move, it stands open at
    // once.
    const sFixedVector gate11 = gates.Gate(11)->closedPosition;
    PutPlayer({gate11.x, gate11.y - Fixed(70), 0}, 0);
    ASSERT_TRUE(RunUntil([&] { return built(11); }, 10)) << "within its trigger's range";
    EXPECT_EQ(gates.Gate(11)->openState, cGate::kOpen);
    EXPECT_TRUE(propAt(11, gates.Gate(11)->openPosition));

    // Gates 3 and 5 are built closed and stay so with the player on them.
    for (const int32_t gate : {3, 5}) {
        SCOPED_TRACE(gate);
        PutPlayer(gates.Gate(gate)->closedPosition, 0);
        ASSERT_TRUE(RunUntil([&] { return built(gate); }, 10));
        mRunner.RunFrames(30);
        EXPECT_EQ(gates.Gate(gate)->openState, cGate::kClosed);
        EXPECT_TRUE(propAt(gate, gates.Gate(gate)->closedPosition));
    }
    EXPECT_FALSE(built(11)) << "gate 11 removed once the player left its range";

    // The compound's manual gate stays closed with the player in front of it.
    PutPlayer(Spot("gate-0"), 0);
    ASSERT_TRUE(RunUntil([&] { return built(0); }, 10));
    mRunner.RunFrames(40);
    EXPECT_EQ(gates.Gate(0)->openState, cGate::kClosed) << "a manual gate opens only when asked";
    EXPECT_TRUE(propAt(0, gates.Gate(0)->closedPosition));

    // An automatic gate opened by the player, left, and come back to: built
    // closed again, its open state forgotten.
    PutPlayer(Spot("gate-8"), 0);
    ASSERT_TRUE(RunUntil([&] { return built(8); }, 10));
    ASSERT_TRUE(RunUntil([&] { return gates.Gate(8)->openState != cGate::kClosed; }, 20)) << "opened for him";
    PutPlayer(FarAway(), 0);
    ASSERT_TRUE(RunUntil([&] { return !gates.IsPlaced(8); }, 10));
    EXPECT_FALSE(gates.Gate(8)->prop.IsValid());
    EXPECT_EQ(gates.Gate(8)->openState, cGate::kClosed);
    const sFixedVector aside{gates.Gate(8)->closedPosition.x, gates.Gate(8)->closedPosition.y + Fixed(60), 0};
    PutPlayer(aside, 0);
    ASSERT_TRUE(RunUntil([&] { return built(8); }, 10));
    EXPECT_TRUE(propAt(8, gates.Gate(8)->closedPosition)) << "rebuilt closed";

    // A gate taken out leaves the streaming until a mode is asked at it.
    PutPlayer(FarAway(), 0);
    mRunner.RunFrames(4);
    ASSERT_TRUE(gates.TakeOutGateAt(gates.Gate(8)->closedPosition));
    PutPlayer(aside, 0);
    mRunner.RunFrames(8);
    EXPECT_FALSE(built(8)) << "no trigger to build it";
    ASSERT_TRUE(gates.SetGateModeAt(gates.Gate(8)->closedPosition, cGate::kAutomatic));
    EXPECT_TRUE(RunUntil([&] { return built(8); }, 10)) << "the request restored its trigger";
    PutPlayer(FarAway(), 0);
    mRunner.RunFrames(4);
}

// The director's refresh after a mission puts back what missions asked of
// the gates, and only that: the set-up's standing requests (gate 11 open,
// the barriers 3 and 5 shut) are the world's, and the raid's way in through
// gate 11 stays open.
TEST_F(WarehouseRaidGameTest, TheWorldRefreshPutsEachGateBackToItsStandingMode) {
    cGateManager& gates = Gates();
    const sFixedVector gate11 = gates.Gate(11)->closedPosition;
    PutPlayer({gate11.x, gate11.y - Fixed(70), 0}, 0);
    ASSERT_TRUE(RunUntil([&] { return gates.IsPlaced(11); }, 10));
    ASSERT_EQ(gates.Gate(11)->openState, cGate::kOpen);

    // What missions left: an automatic gate held shut, a manual one held
    // open, and gate 11 shut.
    ASSERT_TRUE(gates.SetGateModeAt(gates.Gate(8)->closedPosition, cGate::kHeldClosed));
    ASSERT_TRUE(gates.SetGateModeAt(gates.Gate(0)->closedPosition, cGate::kHeldOpen));
    ASSERT_TRUE(gates.SetGateModeAt(gate11, cGate::kHeldClosed));
    ASSERT_TRUE(RunUntil([&] { return gates.Gate(11)->openState == cGate::kClosed; }, 60));

    MissionDirector().RefreshLaunchers(false);
    ASSERT_TRUE(RunUntil([] { return MissionDirector().RefreshState() == 4; }, 30));
    struct sCase {
        int32_t gate;
        int32_t mode;
    };
    const std::array<sCase, 5> cases{{
        {0, cGate::kAutomatic},
        {8, cGate::kAutomatic},
        {3, cGate::kHeldClosed},
        {5, cGate::kHeldClosed},
        {11, cGate::kHeldOpen},
    }};
    for (const sCase& c : cases) EXPECT_EQ(gates.Gate(c.gate)->mode, c.mode) << "gate " << c.gate;
    EXPECT_TRUE(RunUntil([&] { return gates.Gate(11)->openState == cGate::kOpen; }, 60)) << "opened again";
    PutPlayer(FarAway(), 0);
    mRunner.RunFrames(4);
}

// The refresh repeats every frame while the player stands on a launch
// point (the director's refresh state goes back to 1 each frame): a gate
// already in its standing mode is left in its motion, so one closing
// behind the player who walked off closes all the way.
TEST_F(WarehouseRaidGameTest, AGateClosesAllTheWayUnderTheRepeatedRefresh) {
    cGateManager& gates = Gates();
    const cGate& gate = *gates.Gate(8);
    ASSERT_EQ(gate.mode, cGate::kAutomatic);
    PutPlayer(Spot("gate-8"), 0);
    ASSERT_TRUE(RunUntil([&] { return gate.openState == cGate::kOpen; }, 60)) << "opened for him";
    // Inside the gate's streaming range, outside the areas that open it.
    PutPlayer({gate.closedPosition.x, gate.closedPosition.y + Fixed(60), 0}, 0);
    bool closed = false;
    for (int32_t frame = 0; frame < 60 && !closed; ++frame) {
        MissionDirector().RefreshLaunchers(false);
        mRunner.RunFrames(1);
        ASSERT_NE(MissionDirector().RefreshState(), 1u) << "the refresh ran in frame " << frame;
        closed = gate.openState == cGate::kClosed;
    }
    EXPECT_TRUE(closed) << "stopped in open state " << gate.openState;
    ASSERT_TRUE(gate.prop.IsValid());
    EXPECT_TRUE(IsWithinDistance(gate.prop.GetPosition(), gate.closedPosition, kFixedOne / 2));
    PutPlayer(FarAway(), 0);
    mRunner.RunFrames(4);
}

// A mission that took a gate out of the streaming and ended without asking
// a mode at it again: the refresh after its end gives the gate back, and
// the player coming near builds it.
TEST_F(WarehouseRaidGameTest, TheRefreshGivesBackAGateAMissionLeftOut) {
    cGateManager& gates = Gates();
    const sFixedVector closed = gates.Gate(8)->closedPosition;
    const sFixedVector aside{closed.x, closed.y + Fixed(60), 0};
    PutPlayer(FarAway(), 0);
    mRunner.RunFrames(4);
    ASSERT_TRUE(gates.TakeOutGateAt(closed));
    MissionDirector().RefreshLaunchers(false);
    ASSERT_TRUE(RunUntil([] { return MissionDirector().RefreshState() == 4; }, 30));
    EXPECT_FALSE(gates.IsTriggerSuspended(8));
    EXPECT_EQ(gates.Gate(8)->mode, cGate::kAutomatic);
    PutPlayer(aside, 0);
    EXPECT_TRUE(RunUntil([&] { return gates.IsPlaced(8) && gates.Gate(8)->prop.IsValid(); }, 10)) << "streamed again";
    PutPlayer(FarAway(), 0);
    mRunner.RunFrames(4);
}

// --- the warehouse manager ---

TEST_F(WarehouseRaidGameTest, TheRaidLoadsInTheDistrictAfter951AndGoesOnLeavingEitherAxis) {
    MissionDirector().SetMissionStatus(kUnlockMission, 0);
    PutPlayer(Spot("raid-gate-point"), 0);
    mRunner.RunFrames(130);
    EXPECT_FALSE(IsRaidLoaded()) << "not before mission 951";

    MissionDirector().SetMissionStatus(kUnlockMission, kDoneStatus);
    ASSERT_TRUE(RunUntil([] { return IsRaidLoaded(); }, 90));
    EXPECT_FALSE(IsOverlayRunning(MissionDirector().EnvironmentHandle())) << "the environment module made room";
    EXPECT_EQ(StateOf(Manager()), "cWHouseManager::Update");

    // Out of the district along one axis only: the raid goes.
    const sFixedVector centre = cWHouseManager::kCentre;
    PutPlayer({centre.x + Fixed(150), centre.y, 0}, 0);
    EXPECT_TRUE(RunUntil([] { return !IsRaidLoaded(); }, 15)) << "beyond 146.99 on one axis";

    // A side activity keeps it out; its end lets it in again.
    PutPlayer(Spot("raid-gate-point"), 0);
    SetMissionBusy(true);
    mRunner.RunFrames(60);
    EXPECT_FALSE(IsRaidLoaded());
    SetMissionBusy(false);
    ASSERT_TRUE(RunUntil([] { return IsRaidLoaded(); }, 40));

    // A mission's request unloads it at once.
    StopWarehouseJob();
    mRunner.RunFrames(1);
    EXPECT_FALSE(IsRaidLoaded());
    EXPECT_EQ(Manager().JobHandle(), nullptr);
    ASSERT_TRUE(RunUntil([] { return IsRaidLoaded(); }, 60)) << "back after the restart's 30 frames";

    // A player killed before the gate: the raid does not fail and stays
    // until he is alive again away from the district.
    ThePlayer()->SetHealth(0);
    ThePlayer()->Kill();
    mRunner.RunFrames(20);
    EXPECT_TRUE(IsRaidLoaded()) << "a dead player keeps it";
    EXPECT_EQ(Raid().ended, 0);
    EXPECT_EQ(BigMessageCount() > 0 && LastBigMessage().textId == warehouseoj::kTextResultFailed, false);
    EXPECT_TRUE(RunUntil([] { return !IsRaidLoaded(); }, 900)) << "unloaded once he is taken away";
}

// The environment module the raid made room for comes back once the raid
// has gone, as it does after a mission's refresh: the police stations and
// street characters do not stay missing until the next mission.
TEST_F(WarehouseRaidGameTest, TheRaidGivesBackTheEnvironmentModuleItTookAndOnlyThat) {
    const auto environmentRuns = [] { return IsOverlayRunning(MissionDirector().EnvironmentHandle()); };
    // The story past its first mission unlocks 954, and the director's next
    // refresh loads the environment module.
    ASSERT_FALSE(environmentRuns()) << "a new game has 954 locked";
    MissionDirector().SetMissionDone(945);
    ASSERT_TRUE(MissionDirector().IsMission954Unlocked());
    MissionDirector().RefreshLaunchers(false);
    ASSERT_TRUE(RunUntil(environmentRuns, 60)) << "the director's refresh loaded it";

    PutPlayer(Spot("raid-gate-point"), 0);
    ASSERT_TRUE(RunUntil([] { return IsRaidLoaded(); }, 90));
    EXPECT_FALSE(environmentRuns());

    // A mission's request unloads the raid with the player still in the
    // district: the raid comes back and the environment module stays out.
    StopWarehouseJob();
    ASSERT_TRUE(RunUntil([] { return IsRaidLoaded(); }, 60));
    EXPECT_FALSE(environmentRuns());

    PutPlayer(FarAway(), 0);
    ASSERT_TRUE(RunUntil([] { return !IsRaidLoaded(); }, 15));
    EXPECT_TRUE(RunUntil(environmentRuns, 45)) << "given back after the manager's restart";
    EXPECT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot),
              GetOverlayDescriptor(2)->module);
    EXPECT_FALSE(Manager().OwesEnvironment());

    // A raid that found the slot empty gives nothing back.
    MissionRequests().ToggleEnvironmentOverlay(false);
    mRunner.RunFrames(2);
    ASSERT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
    PutPlayer(Spot("raid-gate-point"), 0);
    ASSERT_TRUE(RunUntil([] { return IsRaidLoaded(); }, 90));
    EXPECT_FALSE(Manager().OwesEnvironment());
    PutPlayer(FarAway(), 0);
    ASSERT_TRUE(RunUntil([] { return !IsRaidLoaded(); }, 15));
    mRunner.RunFrames(60);
    EXPECT_FALSE(environmentRuns());
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
    MissionRequests().ToggleEnvironmentOverlay(true);
}

// --- the compound ---

TEST_F(WarehouseRaidGameTest, TheCompoundIsSetUpByTheRaidCount) {
    struct sRow {
        uint32_t raids;
        int32_t guards;
        int32_t ground;
        int32_t weapon;
        int32_t vanShare;
    };
    const sRow rows[] = {{0, 6, 3, 5, 30}, {5, 8, 4, 13, 90}};
    const uint32_t kept = GameStats().TrucksRobbed();
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.raids);
        while (GameStats().TrucksRobbed() != row.raids) GameStats().AddTruckRobbed();
        ASSERT_TRUE(LoadRaid());
        cWHouseOJ& raid = Raid();
        EXPECT_EQ(raid.raidsDone, row.raids);
        EXPECT_EQ(raid.guardCount, row.guards);
        int32_t peds = 0;
        int32_t ground = 0;
        for (int32_t i = 0; i < raid.guardCount; ++i) {
            const warehouseoj::cGuardPed& guard = raid.guards[static_cast<size_t>(i)];
            if (!guard.ped.IsValid()) continue;
            ++peds;
            ground += guard.upperRoute == 0 ? 1 : 0;
            EXPECT_TRUE(guard.ped.HasWeapon(row.weapon)) << i;
            EXPECT_EQ(guard.patrolIndex % 2, 0) << "guards start at points 0, 2, 4, 6";
        }
        EXPECT_EQ(peds, row.guards);
        EXPECT_EQ(ground, row.ground);
        ASSERT_TRUE(raid.van.IsValid());
        const auto* van = dynamic_cast<const cVehicle*>(raid.van.GetEntity());
        ASSERT_NE(van, nullptr);
        EXPECT_EQ(van->GetDamagePercent(), row.vanShare);
        EXPECT_TRUE(IsWithinDistance(raid.van.GetPosition(), Spot("raid-van"), Fixed(1)));
        for (const warehouseoj::cCoverCar& car : raid.coverCars) EXPECT_TRUE(car.vehicle.IsValid());
        EXPECT_TRUE(raid.destinationMarker.IsValid()) << "the gate's marker";
        ExpectNoHangAndNoUnknownHolder("at the gate");
        EnsureUnloaded();
        EXPECT_FALSE(IsRaidLoaded());
    }
    while (GameStats().TrucksRobbed() != kept) GameStats().AddTruckRobbed();
}

// --- the main line ---

TEST_F(WarehouseRaidGameTest, TheRaidRunsFromTheLockToTheVansLoad) {
    ASSERT_TRUE(LoadRaid());
    const uint32_t raidsBefore = GameStats().TrucksRobbed();

    // Facing away, the lock game does not open.
    PutPlayer(Spot("raid-gate-point"), 0);
    mRunner.RunFrames(10);
    EXPECT_NE(CurrentScreen().GetCurrentAppId(), 76);
    EXPECT_FALSE(Entered("warehouseoj::cWHouseOJ::TriggerLockSmashing"));

    // Nor in a vehicle, however it faces.
    {
        const Vehicle car = Raid().coverCars[0].vehicle;
        ASSERT_TRUE(car.IsValid());
        const sFixedVector parked = car.GetPosition();
        const int32_t heading = car.GetHeading();
        ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
        car.SetPosition(Spot("raid-gate-point"), 0, 1);
        car.SetHeading(180);
        mRunner.RunFrames(10);
        EXPECT_FALSE(Entered("warehouseoj::cWHouseOJ::TriggerLockSmashing")) << "in a car";
        Player().WarpOutOfVehicleTo(Spot("raid-gate-marker"), 1, 1);
        car.SetPosition(parked, 0, 1);
        car.SetHeading(heading);
    }

    ASSERT_TRUE(SmashLock());
    cWHouseOJ& raid = Raid();
    EXPECT_EQ(Gates().Gate(0)->mode, cGate::kHeldOpen) << "gate 0 opened";
    EXPECT_EQ(Gates().Gate(0)->manual, 0);
    EXPECT_TRUE(MissionDirector().IsBusy()) << "the side activity marked";
    EXPECT_EQ(cProgressRecord::GetWarehouseState(), 1);
    EXPECT_TRUE(IsMissionTitleShown());
    EXPECT_TRUE(raid.vanMarker.IsValid());

    // Inside the compound a guard sees the player standing 12 units ahead;
    // the first alerted guard starts the fight, with its text once.
    PutPlayer(Spot("raid-ground-4"), 0);
    ASSERT_TRUE(RunUntil([&] { return raid.playerInside != 0; }, 20));
    warehouseoj::cGuardPed* seen = nullptr;
    for (int32_t i = 0; i < raid.guardCount && seen == nullptr; ++i) {
        warehouseoj::cGuardPed& guard = raid.guards[static_cast<size_t>(i)];
        if (guard.ped.IsValid() && guard.upperRoute == 0) seen = &guard;
    }
    ASSERT_NE(seen, nullptr);
    PutPlayer(seen->ped.GetOffsetPosition({0, Fixed(12), 0}), 0);
    ASSERT_TRUE(RunUntil([&] { return raid.guardsAlerted != 0; }, 40)) << RaidListing();
    EXPECT_EQ(seen->alerted, 1);
    EXPECT_EQ(StateOf(raid.coverManager), "cCoverManager::State_Update");

    // Out of the van while hot-wiring: the van counts as taken, and getting
    // in again skips the hot-wiring.
    ASSERT_TRUE(EnterVan());
    ASSERT_TRUE(RunUntilEntered("warehouseoj::cWHouseOJ::TriggerHotwiring", 20));
    EXPECT_TRUE(IsHotwireSkipCheck());
    Player().WarpOutOfVehicleTo(raid.van.GetOffsetPosition({Fixed(-4), 0, 0}), 1, 1);
    ASSERT_TRUE(RunUntil([&] { return raid.vanTaken != 0; }, 10)) << RaidListing();
    EXPECT_TRUE(raid.vanMarker.IsValid()) << "the van marked again";
    ASSERT_TRUE(EnterVan());
    ASSERT_TRUE(RunUntilEntered("warehouseoj::cWHouseOJ::TakeVanToSafehouse", 20));
    EXPECT_FALSE(Entered("warehouseoj::cWHouseOJ::TriggerHotwiring"));
    EXPECT_FALSE(IsHotwireSkipCheck());
    EXPECT_TRUE(IsSafehouseStart(raid.safehousePoint)) << "a safehouse to drive to";

    // Out of the outer area with the van: the chase cars, once, each holding
    // its offset.
    DriveVanTo({Spot("raid-chase-0").x, Spot("raid-chase-0").y + Fixed(40), 0});
    ASSERT_TRUE(RunUntil([&] { return raid.chaseCarsMade != 0; }, 20));
    for (int32_t i = 0; i < raid.chaseCarCount; ++i) {
        const warehouseoj::cChaseCar& car = raid.chaseCars[static_cast<size_t>(i)];
        EXPECT_TRUE(car.vehicle.IsValid()) << i;
        EXPECT_EQ(car.holdOffset.x, raid.chaseOffsets[static_cast<size_t>(i)].x) << i;
        EXPECT_EQ(car.safehousePoint.x, raid.safehousePoint.x) << i;
    }
    EXPECT_EQ(raid.chaseOffsets[0].x, Fixed(-6));
    EXPECT_EQ(raid.chaseOffsets[2].y, Fixed(-3));

    // At the safehouse: the slashing game with the load's values, then the
    // count, the save and the pass.
    DriveVanTo(raid.safehousePoint);
    ASSERT_TRUE(RunUntilEntered("warehouseoj::cWHouseOJ::StartSlashing", 30, false));
    ASSERT_TRUE(RunUntil([] { return CurrentScreen().GetCurrentAppId() == 73; }, 60));
    EXPECT_EQ(raid.guards[0].ped.IsValid(), false) << "the guards let go";
    auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Param(0), raid.drugType) << "the load's goods";
    EXPECT_EQ(app->Param(1), raid.drugQuantity);
    EXPECT_EQ(app->Param(2), raid.largeLoad);
    EXPECT_EQ(app->Param(3), 1);
    app->Finish(Gui::cMiniGameApp::kResultPass);
    ASSERT_TRUE(RunUntilEntered("warehouseoj::cWHouseOJ::Passed", 120, false));
    EXPECT_TRUE(Entered("warehouseoj::cWHouseOJ::WaitForSave")) << "the autosave asked first";
    EXPECT_EQ(GameStats().TrucksRobbed(), (raidsBefore + 1) & 0xFF) << "one more raid";
    EXPECT_EQ(LastBigMessage().textId, warehouseoj::kTextResultPassed);
    EXPECT_EQ(LastBigMessage().secondId, warehouseoj::kTextPassed);
    EXPECT_FALSE(MissionDirector().IsBusy()) << "the side activity ended";
    EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "no end report";
    EXPECT_EQ(ScriptProbe().ListWaits(Raid()).size(), 0u) << "nothing armed after the pass";
    ExpectEndLeftTheWorldAsItWas("after the pass");
    ExpectNoHangAndNoUnknownHolder("after the pass");

    // The player drives away: the raid unloads and holds nothing.
    Player().WarpOutOfVehicleTo(FarAway(), 1, 1);
    PutPlayer(FarAway(), 0);
    EXPECT_TRUE(RunUntil([] { return !IsRaidLoaded(); }, 60));
    EXPECT_TRUE(ScriptProbe().FindUnknownHolders().empty());
}

// --- the failures ---

TEST_F(WarehouseRaidGameTest, TheRaidFailsWhenTheVanIsLostOrLeftOrThePlayerIsTaken) {
    const sCityPlace& returnBox = Box("raid-return");
    const sFixedVector outOfReturn{Fixed(returnBox.x - returnBox.halfX - 20), Fixed(returnBox.y), 0};
    struct sCase {
        const char* what;
        std::function<void()> act;
        bool alive;
        uint16_t second;
    };
    const sCase cases[] = {
        {"the van destroyed",
         [] { Raid().van.Explode(); }, true, warehouseoj::kTextVanDestroyed},
        {"the van sunk",
         [] {
             // Into the river east of the compound, under its surface.
             const sFixedVector into{Fixed(-300), Fixed(1150), Fixed(-8.5)};
             Raid().van.SetPosition(into, 0, 0);
             Raid().van.ApplyForce({0, 0, -kFixedOne}, into);
         },
         true, warehouseoj::kTextVanDestroyed},
        {"the van left behind",
         [&] {
             // Out of the outer box first, then out of the return box.
             const sCityPlace& outer = Box("raid-outer");
             PutPlayer({Fixed(outer.x - outer.halfX - 10), Fixed(outer.y), 0}, 0);
             RunUntilEntered("warehouseoj::cWHouseOJ::GetBackToWarehouse", 20, false);
             EXPECT_TRUE(Raid().returnMarker.IsValid()) << "the gate marked for his return";
             PutPlayer(outOfReturn, 0);
         },
         true, warehouseoj::kTextRanAway},
        {"the van left behind at speed", [&] { PutPlayer(outOfReturn, 0); }, true, warehouseoj::kTextRanAway},
        {"the player arrested", [] { ThePlayer()->Bust(); }, true, 0},
        {"the player killed",
         [] {
             ThePlayer()->SetHealth(0);
             ThePlayer()->Kill();
         },
         false, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadRaid());
        ASSERT_TRUE(SmashLock());
        const uint32_t messages = BigMessageCount();
        c.act();
        if (c.second == warehouseoj::kTextVanDestroyed) {
            // The van's loss is shown 45 frames on.
            ASSERT_TRUE(RunUntilEntered("warehouseoj::cWHouseOJ::WaitBeforeFailed", 60, false));
            int32_t frames = 0;
            while (!Entered("warehouseoj::cWHouseOJ::Failed") && frames < 60) {
                mRunner.RunFrames(1);
                ++frames;
            }
            EXPECT_EQ(frames, 45);
        }
        ASSERT_TRUE(RunUntilEntered("warehouseoj::cWHouseOJ::Failed", 200, false));
        EXPECT_EQ(Raid().ended, 1);
        EXPECT_FALSE(MissionDirector().IsBusy());
        if (c.alive) {
            ASSERT_GT(BigMessageCount(), messages);
            EXPECT_EQ(LastBigMessage().textId, warehouseoj::kTextResultFailed);
            EXPECT_EQ(LastBigMessage().secondId, c.second);
        } else {
            EXPECT_EQ(BigMessageCount(), messages) << "no message for a dead player";
        }
        EXPECT_EQ(ScriptProbe().ListWaits(Raid()).size(), 0u) << "nothing armed after the failure";
        if (c.alive) ExpectEndLeftTheWorldAsItWas(c.what);
        EXPECT_FALSE(Raid().van.IsValid());
        EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "no end report";
        EnsureUnloaded();
        EXPECT_FALSE(IsRaidLoaded());
    }
}

}  // namespace

namespace {

// --- the guards and the chase cars ---

TEST_F(WarehouseRaidGameTest, GuardsWatchOnlyInsideAndAheadAndChaseCarsLetGoNearTheSafehouseOrInWater) {
    // Three raids done: three chase cars.
    const uint32_t kept = GameStats().TrucksRobbed();
    SetRaidsDone(3);
    ASSERT_TRUE(LoadRaid());
    SetRaidsDone(kept);
    cWHouseOJ& raid = Raid();
    warehouseoj::cGuardPed& guard = raid.guards[0];
    ASSERT_TRUE(guard.ped.IsValid());

    // Twelve units ahead is seen only while the player is in the compound;
    // behind the guard he is not.
    PutPlayer(guard.ped.GetOffsetPosition({0, Fixed(12), 0}), 0);
    guard.playerInside = 0;
    EXPECT_FALSE(guard.SeesPlayer()) << "outside the compound, however near";
    guard.playerInside = 1;
    EXPECT_TRUE(guard.SeesPlayer());
    PutPlayer(guard.ped.GetOffsetPosition({0, Fixed(-12), 0}), 0);
    EXPECT_FALSE(guard.SeesPlayer()) << "behind the guard";
    guard.playerInside = 0;

    // The patrol wraps from its last point to its first.
    warehouseoj::cGuardPed& walker = raid.guards[1];
    walker.patrolIndex = warehouseoj::kPatrolPoints;
    walker.SetState(MVK_SCRIPT_FN(warehouseoj::cGuardPed::CheckPatrolNumber));
    EXPECT_EQ(walker.patrolIndex, 0);

    // A guard killed is alerted and let go 15 frames on.
    warehouseoj::cGuardPed& victim = raid.guards[2];
    ASSERT_TRUE(victim.ped.IsValid());
    victim.ped.SetHealth(0);
    ASSERT_TRUE(RunUntil([&] { return StateOf(victim) == "warehouseoj::cGuardPed::WaitGuardDead"; }, 5));
    mRunner.RunFrames(14);
    EXPECT_TRUE(victim.ped.IsValid());
    mRunner.RunFrames(2);
    EXPECT_EQ(StateOf(victim), "warehouseoj::cGuardPed::GuardDead");
    EXPECT_EQ(victim.alerted, 1);
    EXPECT_FALSE(victim.ped.IsValid());

    // The van taken out of the outer box: the chase cars.
    PutPlayer(Spot("raid-gate-point"), 180);
    ASSERT_TRUE(SmashLock());
    // A guard was killed, so the others are alerted: he keeps well clear of
    // the one who stands watch by the way from the gate to the van, as a
    // player would, rather than walk into his reach.
    constexpr double kClearOfGuard = 6.0;
    ASSERT_TRUE(guard.ped.IsValid());
    const sFixedVector gate = Spot("raid-gate-point");
    const sFixedVector vanAt = raid.van.GetPosition();
    const double acrossX = static_cast<double>(vanAt.y - gate.y);
    const double acrossY = -static_cast<double>(vanAt.x - gate.x);
    const double along = std::hypot(acrossX, acrossY);
    const sFixedVector watch = guard.ped.GetPosition();
    const sFixedVector clear{watch.x + Fixed(kClearOfGuard * acrossX / along),
                             watch.y + Fixed(kClearOfGuard * acrossY / along), 0};
    ASSERT_TRUE(WalkTo(clear, Fixed(1.5), 600));
    ASSERT_TRUE(EnterVan());
    ASSERT_TRUE(RunUntilEntered("warehouseoj::cWHouseOJ::TriggerHotwiring", 20));
    ASSERT_TRUE(HotWireByHand());
    ASSERT_TRUE(RunUntilEntered("warehouseoj::cWHouseOJ::TakeVanToSafehouse", 5, false));
    DriveVanTo({Spot("raid-chase-0").x, Spot("raid-chase-0").y + Fixed(40), 0});
    ASSERT_TRUE(RunUntil([&] { return raid.chaseCarsMade != 0; }, 20));
    ASSERT_EQ(raid.chaseCarCount, 3);
    DriveVanTo({Spot("raid-chase-0").x, Spot("raid-chase-0").y + Fixed(60), 0});
    mRunner.RunFrames(15);
    EXPECT_EQ(raid.chaseCarsMade, 1) << "made once";

    // A car that comes within 75 units of the safehouse drives off and is
    // let go.
    warehouseoj::cChaseCar& near = raid.chaseCars[0];
    ASSERT_TRUE(near.vehicle.IsValid());
    const Vehicle nearCar = near.vehicle;
    near.vehicle.SetPosition({raid.safehousePoint.x + Fixed(30), raid.safehousePoint.y, 0}, 0, 1);
    ASSERT_TRUE(RunUntil([&] { return !near.vehicle.IsValid(); }, 20)) << "let go near the safehouse";
    EXPECT_FALSE(near.driver.IsValid());
    EXPECT_FALSE(near.blip.IsValid());
    EXPECT_TRUE(nearCar.IsValid()) << "the car stays in the world";

    // A burning car blows up 60 frames after its next look finds it on fire.
    {
        warehouseoj::cChaseCar& burning = raid.chaseCars[2];
        ASSERT_TRUE(burning.vehicle.IsValid());
        auto* car = dynamic_cast<cVehicle*>(burning.vehicle.GetEntity());
        ASSERT_NE(car, nullptr);
        car->SetOnFire(nullptr);
        // The car's look every 10 frames finds it burning and arms the blast.
        const auto blastArmed = [&] {
            const auto waits = ScriptProbe().ListWaits(burning);
            return waits.size() == 1 && waits[0].callback == std::string("warehouseoj::cChaseCar::SetStateBlowCar");
        };
        ASSERT_TRUE(RunUntil(blastArmed, 15)) << ScriptProbe().Report();
        mRunner.RunFrames(59);
        EXPECT_TRUE(burning.vehicle.IsValid()) << "not before 60 frames";
        mRunner.RunFrames(2);
        EXPECT_FALSE(burning.vehicle.IsValid()) << "blown up and let go";
    }

    // Within 45 units of the player a car never starts its countdown.
    {
        warehouseoj::cChaseCar& close = raid.chaseCars[1];
        ASSERT_TRUE(close.vehicle.IsValid());
        close.ClearCallbacks();
        close.vehicle.SetPosition(Player().GetOffsetPosition({Fixed(20), 0, 0}), 0, 1);
        close.waiting = 0;
        close.CheckRetreat();
        EXPECT_EQ(close.waiting, 0);

        // A car in the water: its crew die before they are let go.
        const Ped driver = close.driver;
        ASSERT_TRUE(driver.IsValid());
        close.SetState(MVK_SCRIPT_FN(warehouseoj::cChaseCar::CheckForRetreat));
        const sFixedVector into{Fixed(-300), Fixed(1150), Fixed(-8.5)};
        close.vehicle.SetPosition(into, 0, 0);
        close.vehicle.ApplyForce({0, 0, -kFixedOne}, into);
        ASSERT_TRUE(RunUntil([&] { return !close.vehicle.IsValid(); }, 90)) << "let go once in the water";
        EXPECT_FALSE(driver.IsAlive()) << "the crew killed in the water";
    }
    ExpectNoHangAndNoUnknownHolder("during the chase");
}

}  // namespace

namespace {

// --- random runs ---

// Live processes of the raid's classes, by the probe's records.
int32_t LiveRaidProcesses() {
    int32_t live = 0;
    for (const sScriptProcessRecord& record : ScriptProbe().Records()) {
        if (record.process == nullptr) continue;
        if (ScriptProbe().ClassName(record).rfind("warehouseoj::", 0) == 0) ++live;
    }
    return live;
}

TEST_F(WarehouseRaidGameTest, RandomRunsNeverHangBeforeTheEndAndLeaveNothingHeld) {
    for (const uint32_t seed : {3u, 11u, 27u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        ASSERT_TRUE(LoadRaid());
        ASSERT_TRUE(SmashLock());
        bool ended = false;
        for (int32_t step = 0; step < 40 && !ended; ++step) {
            cWHouseOJ& raid = Raid();
            const uint32_t action = random() % 9;
            const auto guard = [&]() -> warehouseoj::cGuardPed& {
                return raid.guards[random() % static_cast<uint32_t>(raid.guardCount)];
            };
            switch (action) {
                case 0: guard().alerted = 1; break;
                case 1:
                    if (guard().ped.IsValid()) guard().ped.SetHealth(0);
                    break;
                case 2:
                    if (raid.van.IsValid()) raid.van.SetHealth(raid.van.GetHealth() / 2);
                    break;
                case 3:
                    if (raid.van.IsValid() && random() % 3 == 0) {
                        const sFixedVector into{Fixed(-300), Fixed(1150), Fixed(-8.5)};
                        raid.van.SetPosition(into, 0, 0);
                        raid.van.ApplyForce({0, 0, -kFixedOne}, into);
                    }
                    break;
                case 4: EnterVan(); break;
                case 5:
                    if (raid.van.IsValid() && Player().GetVehicle().Equals(raid.van)) {
                        DriveVanTo(random() % 2 == 0 ? raid.safehousePoint
                                                     : sFixedVector{Spot("raid-chase-0").x,
                                                                    Spot("raid-chase-0").y + Fixed(40), 0});
                    }
                    break;
                case 6: {
                    const auto waits = ScriptProbe().ListWaits(raid);
                    if (!waits.empty()) {
                        const sScriptWait& wait = waits[random() % waits.size()];
                        if (ScriptProbe().IsInjectable(wait)) mRunner.Fire(wait);
                    }
                    break;
                }
                case 7:
                    if (auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp())) {
                        app->Finish(Gui::cMiniGameApp::kResultPass);
                    }
                    break;
                default:
                    if (random() % 4 == 0) ThePlayer()->Bust();
                    break;
            }
            mRunner.RunFrames(10);
            if (!IsRaidLoaded()) {
                ended = true;
                break;
            }
            ended = Raid().ended != 0;
            if (!ended) {
                const cScriptProbe::sHangReport hang = ScriptProbe().CheckMission();
                ASSERT_FALSE(hang.hung) << "step " << step << " action " << action << "\n" << hang.text;
            }
        }
        EXPECT_TRUE(ScriptProbe().FindUnknownHolders().empty());
        EnsureUnloaded();
        ASSERT_FALSE(IsRaidLoaded());
        EXPECT_EQ(LiveRaidProcesses(), 0) << "nothing of the raid left";
        for (const cScriptProbe::sUnknownHolder& holder : ScriptProbe().FindUnknownHolders()) {
            ADD_FAILURE() << holder.className << " holds " << holder.count << " unknown";
        }
        EXPECT_FALSE(MissionDirector().IsBusy());
    }
}

}  // namespace
