// The dealer handler's markers, the gate manager's table, marks
// and search, and the gang monitor's periodic lowering of the hate.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/PositionPrimitive.h"
#include "engine/core/SaveGame.h"
#include "engine/core/ProgressRecord.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/DealerNetwork.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

[[maybe_unused]] constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

class AmbientHandlersTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        DealerNetwork().ClearSites();
    }
    void TearDown() override {
        DealerNetwork().ClearSites();
        while (iPosition* head = const_cast<iPosition*>(PositionList().head)) delete head;
        cEntityWorldTest::TearDown();
    }
    // The script step of a frame: the next frame number, then the timers
    // now due.
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            AdvanceScriptFrameCounter();
            DispatchEvents();
        }
    }
    static std::string State(const cScriptProcessBase& process) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
};

TEST_F(AmbientHandlersTest, DealerMarkersStandAtTheFoundSitesAndTheHoldHidesThem) {
    for (const uint32_t entry : {2u, 18u, 40u}) cProgressRecord::SetDealerSite(entry, 1);
    cAmbDealerHandler dealers;
    dealers.Setup();
    EXPECT_EQ(dealers.MarkerCount(), 3);
    ASSERT_TRUE(dealers.EntryMarker(2).IsValid());
    EXPECT_EQ(dealers.EntryMarker(2).GetCentre().x, DealerSiteRow(2).x);
    EXPECT_EQ(dealers.EntryMarker(18).GetCentre().y, DealerSiteRow(18).y);
    EXPECT_EQ(DealerNetwork().SitePosition(40).x, DealerSiteRow(40).x) << "the map reads the placed sites";

    dealers.SetMarkersShown(false);
    EXPECT_EQ(dealers.MarkerCount(), 0) << "hidden while a mission runs";
    cProgressRecord::SetDealerSite(2, 0);
    dealers.SetMarkersShown(true);
    EXPECT_EQ(dealers.MarkerCount(), 2) << "the refresh reads the entries again";
    EXPECT_FALSE(dealers.EntryMarker(2).IsValid());
    for (const int32_t entry : {-1, 81, 1000}) EXPECT_FALSE(dealers.EntryMarker(entry).IsValid()) << entry;
}

TEST_F(AmbientHandlersTest, TheGateManagerHoldsTwelveGatesAndFindsThemByTheirClosedPosition) {
    cGateManager gates;
    EXPECT_EQ(State(gates), "cGateManager::Update") << "entered from the constructor";
    EXPECT_EQ(gates.GateCount(), 0) << "the city's table is empty until the gates are placed";
    for (int32_t n = 0; n < cGateManager::kMaxGates; ++n) {
        sGateSetup gate;
        gate.closedPosition = {U(10 * n), U(5), 0};
        gate.openPosition = {U(10 * n + 4), U(5), 0};
        gate.oneWay = n == 3 ? 1 : 0;
        gate.propClass = 100 + n;
        ASSERT_TRUE(gates.AddGate(gate)) << n;
    }
    EXPECT_FALSE(gates.AddGate(sGateSetup{})) << "a thirteenth gate";
    EXPECT_EQ(gates.GateCount(), cGateManager::kMaxGates);
    EXPECT_EQ(gates.Gate(3)->oneWay, 1);
    EXPECT_EQ(gates.Gate(11)->propClass, 111);
    EXPECT_EQ(gates.Gate(12), nullptr);
    EXPECT_EQ(gates.Gate(-1), nullptr);

    // Less than 409 (0.1 unit) away, by the distance truncated, z counted.
    struct sCase {
        sFixedVector point;
        int32_t gate;
    };
    const sCase cases[] = {
        {{U(30), U(5), 0}, 3},
        {{U(30) + 408, U(5), 0}, 3},
        {{U(30), U(5) - 408, 0}, 3},
        {{U(30), U(5), 408}, 3},
        {{U(30) + 288, U(5) + 288, 0}, 3},  // 407.3 away
        {{U(30) + 409, U(5), 0}, cGateManager::kNoGate},
        {{U(30), U(5), -409}, cGateManager::kNoGate},
        {{U(30) + 300, U(5) + 300, 0}, cGateManager::kNoGate},  // 424 away, under 409 on each axis
        {{U(34), U(5), 0}, cGateManager::kNoGate},  // the open position does not count
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(gates.FindGate(c.point), c.gate) << c.point.x - U(30) << ", " << c.point.y - U(5) << ", " << c.point.z;
    }
    EXPECT_EQ(gates.Triggers().PointCount(), cGateManager::kMaxGates) << "a trigger per gate";
    EXPECT_EQ(gates.Triggers().Points()[3].x, U(30)) << "at its closed position";

    gates.CreateGate(4);
    EXPECT_TRUE(gates.IsHandled(4));
    EXPECT_EQ(State(gates), "cGateManager::Update");
    gates.CleanupGate(4);
    EXPECT_FALSE(gates.IsHandled(4));
    gates.CreateGate(12);
    EXPECT_FALSE(gates.IsHandled(12));
}

TEST_F(AmbientHandlersTest, AGateTakenOutLeavesTheStreamingUntilAModeIsSetAtIt) {
    cGateManager gates;
    for (int32_t n = 0; n < 3; ++n) {
        sGateSetup gate;
        gate.closedPosition = {U(10 * n), U(5), 0};
        gate.openPosition = {U(10 * n + 4), U(5), 0};
        ASSERT_TRUE(gates.AddGate(gate));
    }
    const sFixedVector atGate1{U(10) + 100, U(5), 0};
    const auto triggerActive = [&](int32_t gate) {
        return gates.Triggers().FindPoint(static_cast<uint8_t>(gate)) < gates.Triggers().ActiveCount();
    };
    ASSERT_TRUE(triggerActive(1));

    EXPECT_TRUE(gates.TakeOutGateAt(atGate1));
    EXPECT_EQ(gates.Gate(1)->mode, cGate::kRemoved);
    EXPECT_TRUE(gates.IsTriggerSuspended(1));
    EXPECT_FALSE(triggerActive(1));
    EXPECT_EQ(gates.Triggers().ActiveCount(), 2);

    EXPECT_TRUE(gates.SetGateModeAt(atGate1, cGate::kAutomatic));
    EXPECT_EQ(gates.Gate(1)->mode, cGate::kAutomatic);
    EXPECT_FALSE(gates.IsTriggerSuspended(1));
    EXPECT_TRUE(triggerActive(1)) << "its trigger is back";
    EXPECT_EQ(gates.Triggers().ActiveCount(), 3);

    // A mode set on a gate whose trigger stands leaves the list alone.
    EXPECT_TRUE(gates.SetGateModeAt({U(20), U(5), 0}, cGate::kHeldOpen));
    EXPECT_EQ(gates.Gate(2)->mode, cGate::kHeldOpen);
    EXPECT_EQ(gates.Triggers().ActiveCount(), 3);

    // No gate at the point: nothing changes.
    EXPECT_FALSE(gates.SetGateModeAt({U(50), U(5), 0}, cGate::kHeldClosed));
    EXPECT_FALSE(gates.TakeOutGateAt({U(50), U(5), 0}));
    EXPECT_EQ(gates.Triggers().ActiveCount(), 3);
    for (int32_t n = 0; n < 3; ++n) EXPECT_FALSE(gates.IsTriggerSuspended(n)) << n;
}

TEST_F(AmbientHandlersTest, AGatesManualFlagChangesOnlyWhenItIsNotAutomatic) {
    cGateManager gates;
    sGateSetup manual;
    manual.closedPosition = {U(0), U(5), 0};
    manual.manual = 1;
    sGateSetup automatic;
    automatic.closedPosition = {U(10), U(5), 0};
    ASSERT_TRUE(gates.AddGate(manual));
    ASSERT_TRUE(gates.AddGate(automatic));
    EXPECT_EQ(gates.Gate(0)->automatic, 0);
    EXPECT_EQ(gates.Gate(1)->automatic, 1);

    EXPECT_TRUE(gates.SetGateManualAt(manual.closedPosition, false));
    EXPECT_EQ(gates.Gate(0)->manual, 0);
    EXPECT_TRUE(gates.SetGateManualAt(manual.closedPosition, true));
    EXPECT_EQ(gates.Gate(0)->manual, 1);
    EXPECT_TRUE(gates.SetGateManualAt(automatic.closedPosition, true)) << "found, left as it is";
    EXPECT_EQ(gates.Gate(1)->manual, 0);
    EXPECT_FALSE(gates.SetGateManualAt({U(30), U(5), 0}, false));
    EXPECT_EQ(gates.Gate(0)->initialised, 0) << "a gate not placed is not started";
}

TEST_F(AmbientHandlersTest, TheHateLowersEvery30FramesAndStaysDuringAMission) {
    cGangMonitor monitor;
    monitor.SetHate(0, 3);
    monitor.SetHate(19, 100);
    monitor.SetHate(7, 0);
    monitor.UpdateHate();
    EXPECT_EQ(monitor.Hate(0), 2);
    EXPECT_EQ(monitor.Hate(19), 99);
    EXPECT_EQ(monitor.Hate(7), 0) << "never below 0";
    Frames(cGangMonitor::kUpdateFrames - 1);
    EXPECT_EQ(monitor.Hate(0), 2);
    Frames(1);
    EXPECT_EQ(monitor.Hate(0), 1);
    Frames(2 * cGangMonitor::kUpdateFrames);
    EXPECT_EQ(monitor.Hate(0), 0);
    EXPECT_EQ(monitor.Hate(19), 96);

    // A mission keeps the grudges, and the runs come every 60 frames.
    MissionDirector().SetMissionActive(true);
    Frames(cGangMonitor::kUpdateFrames + cGangMonitor::kMissionUpdateFrames);
    EXPECT_EQ(monitor.Hate(19), 96);
    MissionDirector().SetMissionActive(false);
    Frames(cGangMonitor::kMissionUpdateFrames - 1);
    EXPECT_EQ(monitor.Hate(19), 96);
    Frames(1);
    EXPECT_EQ(monitor.Hate(19), 95) << "the first run after the mission lowers again";
}

}  // namespace
