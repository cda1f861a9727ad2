// The dealer handler's markers, the gate manager's table, its standing
// requests and search, and the gang monitor's periodic lowering of the hate.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/PositionPrimitive.h"
#include "engine/core/SaveGame.h"
#include "engine/core/ProgressRecord.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/DealerNetwork.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/GateManager.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

// World units to 4.12 fixed point, 4096 to the unit, so U(50) is 204800. The cast cuts toward zero
// rather than rounding, which is exact for whole units but can end one raw step off for a value
// such as -1120.01.
[[maybe_unused]] constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

class AmbientHandlersTest : public cEntityWorldTest {
protected:
    // Each case starts with an empty position list, a zeroed save record and no dealer sites,
    // because these are reached through global accessors and would otherwise carry one case's
    // entries into the next.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        DealerNetwork().ClearSites();
    }
    void TearDown() override {
        // The handlers are locals of the test bodies and are already destroyed here, so this frees
        // what is still listed. The head is read anew on each pass: the loop ends only because
        // deleting a position also unlinks it.
        DealerNetwork().ClearSites();
        while (iPosition* head = const_cast<iPosition*>(PositionList().head)) delete head;
        cEntityWorldTest::TearDown();
    }
    // The script step of a frame: the next frame number, then the timers
    // now due.
    static void Frames(int32_t count) {
        // The counter moves before the dispatch so that a timer due on the new frame fires within
        // that same pass. In the other order it would fire one frame late, and the hate test's
        // boundary between frames 29 and 30 would shift.
        for (int32_t i = 0; i < count; ++i) {
            AdvanceScriptFrameCounter();
            DispatchEvents();
        }
    }
    // Gives an empty string both for a process without a record and for a record without a state,
    // so a comparison fails normally instead of building a string from a null pointer.
    static std::string State(const cScriptProcessBase& process) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
};

TEST_F(AmbientHandlersTest, DealerMarkersStandAtTheFoundSitesAndTheHoldHidesThem) {
    // The entries are set before Setup, which makes one marker for each entry it finds set, hence
    // the count of three.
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
    // Entry 2 is cleared while the markers are hidden. Showing them must therefore rebuild from
    // the record and give 2; bringing back the earlier markers would give 3.
    cProgressRecord::SetDealerSite(2, 0);
    dealers.SetMarkersShown(true);
    EXPECT_EQ(dealers.MarkerCount(), 2) << "the refresh reads the entries again";
    EXPECT_FALSE(dealers.EntryMarker(2).IsValid());
    // A number without a marker, negative or far too large, yields an invalid marker, so callers
    // can ask without checking the range first.
    for (const int32_t entry : {-1, 81, 1000}) EXPECT_FALSE(dealers.EntryMarker(entry).IsValid()) << entry;
}

TEST_F(AmbientHandlersTest, TheGateManagerDefinesTheTwelveCityGatesWithTheirStandingRequests) {
    cGateManager gates;
    EXPECT_EQ(State(gates), "cGateManager::Update") << "entered from the constructor";
    // An ASSERT, since the loop below dereferences Gate(n) for every n under kMaxGates.
    ASSERT_EQ(gates.GateCount(), cGateManager::kMaxGates);
    // The rows as the table gives them, in world units; the closing
    // direction is the step of one unit a frame.
    struct sRow {
        int32_t propClass;
        int32_t heading;
        double closedX, closedY, closedZ;
        double openX, openY;
        int32_t stepX, stepY;
        uint8_t manual;
        int32_t mode;
    };
    // The step's sign leads from the open position to the closed one: row 0 closes from x -437.23
    // to -455.23, so its step is -1 in x. Rows 3 and 5 have equal positions and a zero step.
    const sRow rows[] = {
        {7, 0, -455.23, 1158.71, 0, -437.23, 1158.71, -1, 0, 1, cGate::kHeldClosed},
        {14, 90, -352.50, -561.25, 0, -352.50, -571.25, 0, 1, 0, cGate::kAutomatic},
        {7, 0, -1120.01, -1600.43, 0, -1138.01, -1600.43, 1, 0, 1, cGate::kHeldClosed},
        {45, 0, 200.00, 1180.00, 0, 200.00, 1180.00, 0, 0, 0, cGate::kHeldClosed},
        {81, 0, -2164.98, 944.50, 0, -2172.28, 944.50, 1, 0, 0, cGate::kAutomatic},
        {65, 90, -355.00, -530.00, 0, -355.00, -530.00, 0, 0, 1, cGate::kHeldClosed},
        {7, 90, 1380.16, 290.00, 0, 1380.16, 308.00, 0, -1, 0, cGate::kAutomatic},
        {7, 90, 1339.23, 30.16, 0, 1339.23, 48.16, 0, -1, 0, cGate::kAutomatic},
        {7, 0, -669.96, 1139.35, 0, -651.96, 1139.35, -1, 0, 0, cGate::kAutomatic},
        {101, -90, -456.33, 321.37, 0, -456.33, 328.37, 0, -1, 0, cGate::kAutomatic},
        {3, -90, -395.25, 634.90, 0, -395.25, 622.90, 0, 1, 0, cGate::kAutomatic},
        {3, 90, -820.31, 1595.04, -0.20, -820.31, 1585.04, 0, 1, 1, cGate::kHeldOpen},
    };
    // Half a raw step of tolerance accepts only the nearest fixed-point value. -1120.01 units is
    // -4587560.96 raw, so -4587561 passes while the truncated -4587560 misses by 0.96.
    const auto near = [](int32_t raw, double units) { return std::abs(raw - units * 4096.0) <= 0.5; };
    for (int32_t n = 0; n < cGateManager::kMaxGates; ++n) {
        SCOPED_TRACE(n);
        const sRow& row = rows[n];
        const cGate& gate = *gates.Gate(n);
        EXPECT_EQ(gate.propClass, row.propClass);
        EXPECT_EQ(gate.heading, row.heading);
        EXPECT_TRUE(near(gate.closedPosition.x, row.closedX) && near(gate.closedPosition.y, row.closedY) &&
                    near(gate.closedPosition.z, row.closedZ));
        // The open height is checked against closedZ because the gates move only horizontally, row
        // 11 with its -0.20 included.
        EXPECT_TRUE(near(gate.openPosition.x, row.openX) && near(gate.openPosition.y, row.openY) &&
                    near(gate.openPosition.z, row.closedZ));
        EXPECT_EQ(gate.step.x, row.stepX * 4096);
        EXPECT_EQ(gate.step.y, row.stepY * 4096);
        EXPECT_EQ(gate.step.z, 0);
        EXPECT_EQ(gate.manual, row.manual);
        EXPECT_EQ(gate.automatic, 1 - row.manual) << "the inverse of manual in every row";
        EXPECT_EQ(gate.mode, row.mode) << "manual gates wait held closed, 3 and 5 closed, 11 open";
        EXPECT_EQ(gate.initialised, 0) << "absent until the player comes near";
        EXPECT_FALSE(gates.IsPlaced(n));
        EXPECT_FALSE(gates.IsTriggerSuspended(n));
        // Point n belongs to gate n only while no trigger has been suspended; after that, look a
        // point up by its id.
        EXPECT_EQ(gates.Triggers().Points()[n].x, gate.closedPosition.x) << "its trigger at its closed position";
        EXPECT_EQ(gates.Triggers().Points()[n].id, n);
    }
    // -455.23 * 4096 is -1864622.08, stored as -1864622.
    EXPECT_EQ(gates.Gate(0)->closedPosition.x, -1864622) << "the table's 4.12 value";
    EXPECT_EQ(gates.Gate(12), nullptr);
    EXPECT_EQ(gates.Gate(-1), nullptr);
    EXPECT_EQ(gates.Triggers().PointCount(), cGateManager::kMaxGates);
    EXPECT_EQ(gates.Triggers().HalfSize(), cGateManager::kTriggerHalfSize);

    // Less than 409 (0.1 unit) from gate 3's closed position (200, 1180, 0),
    // by the distance truncated, z counted.
    struct sCase {
        sFixedVector point;
        int32_t gate;
    };
    // Gate 3 closes at height 0, so the z written in each case below is also its z distance from
    // the gate.
    const sFixedVector at3 = gates.Gate(3)->closedPosition;
    const sCase cases[] = {
        {at3, 3},
        {{at3.x + 408, at3.y, 0}, 3},
        {{at3.x, at3.y - 408, 0}, 3},
        {{at3.x, at3.y, 408}, 3},
        {{at3.x + 288, at3.y + 288, 0}, 3},  // 407.3 away
        {{at3.x + 409, at3.y, 0}, cGateManager::kNoGate},
        {{at3.x, at3.y, -409}, cGateManager::kNoGate},
        {{at3.x + 300, at3.y + 300, 0}, cGateManager::kNoGate},  // 424 away, under 409 on each axis
        {gates.Gate(1)->openPosition, cGateManager::kNoGate},     // the open position does not count
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(gates.FindGate(c.point), c.gate) << c.point.x - at3.x << ", " << c.point.y - at3.y << ", " << c.point.z;
    }
}

TEST_F(AmbientHandlersTest, AGateTakenOutLeavesTheStreamingUntilAModeIsSetAtIt) {
    cGateManager gates;
    const sFixedVector closed1 = gates.Gate(1)->closedPosition;
    const sFixedVector atGate1{closed1.x + 100, closed1.y, 0};
    // Active triggers occupy the front of the point list, so one is active when its index is below
    // ActiveCount. The index has to come from FindPoint, as suspending a trigger may reorder the
    // list.
    const auto triggerActive = [&](int32_t gate) {
        return gates.Triggers().FindPoint(static_cast<uint8_t>(gate)) < gates.Triggers().ActiveCount();
    };
    ASSERT_TRUE(triggerActive(1));

    // The point is 100 raw units from the gate, within the 409 limit, so a request need not name
    // the exact closed position. Taking a gate out changes two things together, its mode and its
    // trigger.
    EXPECT_TRUE(gates.TakeOutGateAt(atGate1));
    EXPECT_EQ(gates.Gate(1)->mode, cGate::kRemoved);
    EXPECT_TRUE(gates.IsTriggerSuspended(1));
    EXPECT_FALSE(triggerActive(1));
    EXPECT_EQ(gates.Triggers().ActiveCount(), cGateManager::kMaxGates - 1);

    EXPECT_TRUE(gates.SetGateModeAt(atGate1, cGate::kAutomatic));
    EXPECT_EQ(gates.Gate(1)->mode, cGate::kAutomatic);
    EXPECT_FALSE(gates.IsTriggerSuspended(1));
    EXPECT_TRUE(triggerActive(1)) << "its trigger is back";
    EXPECT_EQ(gates.Triggers().ActiveCount(), cGateManager::kMaxGates);

    // A mode set on a gate whose trigger stands leaves the list alone.
    EXPECT_TRUE(gates.SetGateModeAt(gates.Gate(2)->closedPosition, cGate::kHeldOpen));
    EXPECT_EQ(gates.Gate(2)->mode, cGate::kHeldOpen);
    EXPECT_EQ(gates.Triggers().ActiveCount(), cGateManager::kMaxGates);

    // The refresh's give-back: the trigger returns and the mode stays as it
    // is; a gate in the streaming, or none at all, changes nothing.
    ASSERT_TRUE(gates.TakeOutGateAt(atGate1));
    // Unlike SetGateModeAt, this restores only the trigger: the gate streams again but still reads
    // kRemoved.
    gates.GiveBackTrigger(1);
    EXPECT_FALSE(gates.IsTriggerSuspended(1));
    EXPECT_TRUE(triggerActive(1));
    EXPECT_EQ(gates.Gate(1)->mode, cGate::kRemoved);
    // Gate 1 is already back, gate 2 never left, and -1 and 12 name no gate. A repeated give-back
    // must not raise the active count above 12.
    for (const int32_t gate : {1, 2, -1, cGateManager::kMaxGates}) gates.GiveBackTrigger(gate);
    EXPECT_EQ(gates.Triggers().ActiveCount(), cGateManager::kMaxGates);

    // No gate at the point: nothing changes.
    const sFixedVector nowhere{U(50), U(5), 0};
    EXPECT_FALSE(gates.SetGateModeAt(nowhere, cGate::kHeldClosed));
    EXPECT_FALSE(gates.TakeOutGateAt(nowhere));
    EXPECT_FALSE(gates.SetGateManualAt(nowhere, false));
    EXPECT_EQ(gates.Triggers().ActiveCount(), cGateManager::kMaxGates);
    for (int32_t n = 0; n < cGateManager::kMaxGates; ++n) EXPECT_FALSE(gates.IsTriggerSuspended(n)) << n;
}

TEST_F(AmbientHandlersTest, AGatesManualFlagChangesOnlyWhenItIsNotAutomatic) {
    cGateManager gates;
    const sFixedVector manual = gates.Gate(0)->closedPosition;
    const sFixedVector automatic = gates.Gate(1)->closedPosition;
    ASSERT_EQ(gates.Gate(0)->automatic, 0);
    ASSERT_EQ(gates.Gate(1)->automatic, 1);

    // The result says whether a gate was found at the point, not whether its flag changed: the
    // automatic gate below also returns true while its manual flag stays 0.
    EXPECT_TRUE(gates.SetGateManualAt(manual, false));
    EXPECT_EQ(gates.Gate(0)->manual, 0);
    EXPECT_TRUE(gates.SetGateManualAt(manual, true));
    EXPECT_EQ(gates.Gate(0)->manual, 1);
    EXPECT_TRUE(gates.SetGateManualAt(automatic, true)) << "found, left as it is";
    EXPECT_EQ(gates.Gate(1)->manual, 0);
    EXPECT_EQ(gates.Gate(0)->initialised, 0) << "a gate not placed is not started";
}

TEST_F(AmbientHandlersTest, TheHateFallsByFiveEvery30FramesAndTheLastTwoSlotsKeepTheirs) {
    cGangMonitor monitor;
    monitor.SetHate(0, 12);
    monitor.SetHate(19, 100);
    monitor.SetHate(7, 0);
    // The direct call takes the first step, 12 to 7, and the next follows 30 frames later. The 29
    // frames below therefore change nothing, the 30th gives 2, and the period after that stops at
    // 0 instead of -3.
    monitor.UpdateHate();
    EXPECT_EQ(monitor.Hate(0), 7);
    EXPECT_EQ(monitor.Hate(19), 100) << "only other code lowers slots 8 and 9";
    EXPECT_EQ(monitor.Hate(7), 0) << "never below 0";
    Frames(cGangMonitor::kUpdateFrames - 1);
    EXPECT_EQ(monitor.Hate(0), 7);
    Frames(1);
    EXPECT_EQ(monitor.Hate(0), 2);
    Frames(cGangMonitor::kUpdateFrames);
    EXPECT_EQ(monitor.Hate(0), 0) << "a rest below the step ends at 0";

    // Every raise lands within 0 to 450.
    struct sCase {
        int32_t start;
        int32_t amount;
        int32_t after;
    };
    // The sum is clamped, not refused: 440 + 30 is 470 and becomes 450, 20 - 30 is -10 and becomes
    // 0, and the call still returns true. No frames run in between, so the periodic lowering
    // cannot disturb the figures.
    for (const sCase& c : {sCase{0, 30, 30}, sCase{440, 30, 450}, sCase{450, 100, 450}, sCase{20, -30, 0},
                           sCase{0, 451, 450}, sCase{300, -300, 0}}) {
        monitor.SetHate(11, c.start);
        EXPECT_TRUE(monitor.RaiseHate(11, c.amount));
        EXPECT_EQ(monitor.Hate(11), c.after) << c.start << " + " << c.amount;
    }
    // False means that the group has no hate value to raise, which is distinct from a raise cut
    // off at a limit.
    EXPECT_FALSE(monitor.RaiseHate(2, 30)) << "no hate word for group 2";
    // The cars of the gangs, by slot.
    struct sModel {
        int32_t model;
        int32_t slot;
    };
    // Several models may share a slot, as 77, 82 and 84 share slot 5, so a slot does not lead back
    // to one model. Models outside the mapping, such as 70 and 0, must give kNoSlot, which callers
    // have to test before using the result as an index.
    for (const sModel& m : {sModel{69, 0}, sModel{78, 1}, sModel{86, 1}, sModel{72, 3}, sModel{73, 3}, sModel{79, 4},
                            sModel{85, 4}, sModel{77, 5}, sModel{82, 5}, sModel{84, 5}, sModel{76, 6}, sModel{81, 6},
                            sModel{74, 7}, sModel{88, 7}, sModel{70, cGangMonitor::kNoSlot},
                            sModel{0, cGangMonitor::kNoSlot}}) {
        EXPECT_EQ(cGangMonitor::SlotOfModel(m.model), m.slot) << m.model;
    }
}

}  // namespace
