// The world-state commands: the circle kept clear of peds frame after frame
// until it is stopped, the spawner's percent bytes around its category
// pairs, the strip-effect reset and the molotov station 0's radar-edge flag.

#include "script/runtime/MolotovStations.h"
#include "script/runtime/WorldStateCommands.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/Zones.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/renderer/SkidMarks.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ScriptWorld.h"
#include "tests/engine/peds/PedWorldTestSupport.h"

namespace {

// Each test runs one script command and then reads the engine state behind it: weak references to
// peds, the free count of the positions' pool, the spawner's percents, the skid marks or a station
// double. World units become fixed-point positions by multiplying by 4096, so 0.5 is stored as
// 2048. The keep-clear tests place a ped, run a frame and look at whether its weak reference has
// gone null. A running clearing outlives the call that starts it, so the fixture ends it after the
// test.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

class WorldStateCommandsTest : public cPedWorldTest {
protected:
    // The clearing goes first because it holds a primitive of the positions' pool and would
    // otherwise still be armed while the base class takes the world down. Some tests have ended it
    // already, so the stop also runs with nothing armed.
    void TearDown() override {
        StopClearingArea();
        cPedWorldTest::TearDown();
    }
    // One script frame. The counter moves before the events are dispatched, so whatever runs in
    // the dispatch sees the new frame number. The repeat of a clearing happens in here, not when a
    // ped is placed.
    static void Frame() {
        AdvanceScriptFrameCounter();
        DispatchEvents();
    }
    // A world ped nobody holds, at x units along the x axis.
    static cWeakRef WorldPedAt(double x) {
        // The bare pointer is not kept: the weak reference only watches the entity, so a null
        // Target() means that it was destroyed.
        auto* ped = new cTestEntity();
        ped->SetPosition({U(x), 0, 0});
        cWeakRef ref;
        ref.Assign(ped);
        return ref;
    }
};

TEST_F(WorldStateCommandsTest, TheCircleStaysClearOfPedsUntilTheClearingStops) {
    const cWeakRef early = WorldPedAt(4.0);
    const cWeakRef beyond = WorldPedAt(12.0);
    // The car stands at 1 unit, nearer than the ped that is removed, so only its kind can explain
    // why it stays.
    auto* car = new cTestEntity(47, 4);
    car->SetPosition({U(1.0), 0, 0});
    cWeakRef carRef;
    carRef.Assign(car);

    // The centre is in fixed point but the radius is in whole units: 10 takes in the ped at 4
    // units and leaves the one at 12.
    ClearAreaAroundPoint({0, 0, 0}, 10);
    EXPECT_TRUE(IsClearingArea());
    EXPECT_EQ(early.Target(), nullptr) << "the first clear is at once";
    EXPECT_NE(beyond.Target(), nullptr) << "10 whole units of radius";
    EXPECT_NE(carRef.Target(), nullptr) << "only peds are cleared";

    // Placed after the first clear, so only the repeat in the next frame can remove it.
    const cWeakRef later = WorldPedAt(2.0);
    Frame();
    EXPECT_EQ(later.Target(), nullptr) << "a ped that walks in goes in the next frame";

    StopClearingArea();
    EXPECT_FALSE(IsClearingArea());
    const cWeakRef afterStop = WorldPedAt(2.0);
    Frame();
    // The second frame gives a repeat that was still pending at the stop the chance to show
    // itself.
    Frame();
    EXPECT_NE(afterStop.Target(), nullptr);
}

TEST_F(WorldStateCommandsTest, ANewClearingMovesTheCircle) {
    ClearAreaAroundPoint({0, 0, 0}, 3);
    ClearAreaAroundPoint({U(100.0), 0, 0}, 3);
    // Both peds arrive after the immediate clears and stand 1 unit from their centre, well within
    // the radius of 3. Only the circle set last may take its ped.
    const cWeakRef atOld = WorldPedAt(1.0);
    const cWeakRef atNew = WorldPedAt(101.0);
    Frame();
    EXPECT_NE(atOld.Target(), nullptr);
    EXPECT_EQ(atNew.Target(), nullptr);
}

TEST_F(WorldStateCommandsTest, TheLevelTearDownEndsTheClearingBeforeThePositionsPoolIsReset) {
    // Taken before the clearing starts, so that the same count after the reset proves the
    // primitive was given back.
    const uint16_t freeBefore = PositionPool().FreeCount();
    ClearAreaAroundPoint({0, 0, 0}, 5);
    ASSERT_EQ(PositionPool().FreeCount(), freeBefore - 1) << "the circle holds one primitive";

    // The tear-down resets the script areas before the positions' pool:
    // nothing of the keep-clear may be left to touch the pool afterwards.
    ResetScriptAreas();
    EXPECT_FALSE(IsClearingArea());
    EXPECT_EQ(PositionPool().FreeCount(), freeBefore);
    const cWeakRef walker = WorldPedAt(1.0);
    Frame();
    Frame();
    EXPECT_NE(walker.Target(), nullptr) << "no clearing is left armed";
}

TEST_F(WorldStateCommandsTest, ARadiusOutOfRangeIsKeptInRange) {
    // A negative count clears nothing; a count beyond the 20.12 range
    // clears as far as it reaches, without overflowing.
    ClearAreaAroundPoint({0, 0, 0}, -3);
    const cWeakRef near = WorldPedAt(0.5);
    Frame();
    EXPECT_NE(near.Target(), nullptr);

    // In fixed point this radius would be 2^30 x 4096 = 2^42, far beyond 32 bits, so it has to be
    // limited before it is converted. The ped that outlived the negative radius goes at once,
    // without a frame.
    ClearAreaAroundPoint({0, 0, 0}, 1 << 30);
    EXPECT_EQ(near.Target(), nullptr);
    // 100000 units are 409,600,000 in fixed point, which still fits a signed 32-bit position.
    const cWeakRef far = WorldPedAt(100000.0);
    Frame();
    EXPECT_EQ(far.Target(), nullptr);
}

TEST_F(WorldStateCommandsTest, TheLastPairPercentsAreTheSpawnersBytesAfterItsPairs) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    sPopulationSpawner& spawner = player->Spawner();
    // These two setters take the percent first and the player index second, the reverse of the
    // SetPlayerByte setters.
    EXPECT_TRUE(SetPlayerLastPairFirstPercent(0, 0));
    EXPECT_TRUE(SetPlayerLastPairPercent(50, 0));
    EXPECT_EQ(spawner.vehicleDensityPercent, 0);
    EXPECT_EQ(spawner.policePercent, 50);
    // The last pair lies just ahead of the two bytes, so its full percents show that neither
    // setter wrote too early.
    EXPECT_EQ(spawner.categoryPercents.back().vehicle, sPopulationSpawner::kFullPercent) << "pair 20 is left";
    EXPECT_EQ(spawner.categoryPercents.back().ped, sPopulationSpawner::kFullPercent);

    // Players that do not exist, or indices outside 0 and 1, change nothing.
    for (const int32_t index : {1, 2, -1}) {
        SCOPED_TRACE(index);
        // Index 1 is in range but has no player. The 100 differs from the stored 0 and 50, so a
        // write that landed on player 0 would show after the loop.
        EXPECT_FALSE(SetPlayerLastPairFirstPercent(100, index));
        EXPECT_FALSE(SetPlayerLastPairPercent(100, index));
    }
    EXPECT_EQ(spawner.vehicleDensityPercent, 0);
    EXPECT_EQ(spawner.policePercent, 50);
}

TEST_F(WorldStateCommandsTest, ThePlayerBytesAreTheSpawnersPercentsAndTheSpawnCountsWithThem) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    sPopulationSpawner& spawner = player->Spawner();
    // Four different values, so that two setters writing each other's byte would be noticed.
    EXPECT_TRUE(SetPlayerByteE(0, 30));
    EXPECT_TRUE(SetPlayerByteF(0, 40));
    EXPECT_TRUE(SetPlayerByteG(0, 50));
    EXPECT_TRUE(SetPlayerBytePair(0, 60));
    EXPECT_EQ(spawner.pedDensityPercent, 30) << "the byte ahead of the pairs";
    EXPECT_EQ(spawner.vehicleDensityPercent, 40) << "the first byte after them";
    EXPECT_EQ(spawner.policePercent, 50) << "the second byte after them";
    for (size_t category = 0; category < spawner.categoryPercents.size(); ++category) {
        SCOPED_TRACE(category);
        // The pair setter reaches category 10 alone and writes the same percent to its vehicle and
        // ped halves.
        const uint8_t expected = category == 10 ? 60 : sPopulationSpawner::kFullPercent;
        EXPECT_EQ(spawner.categoryPercents[category].vehicle, expected);
        EXPECT_EQ(spawner.categoryPercents[category].ped, expected);
    }

    // The spawn pass aims for peds and vehicles by those percents: a zone of
    // density 75 gives 20 x 75 x 30 / 7500 peds and 16 x 75 x 40 / 7500
    // vehicles.
    sPopulationRecord zone{};
    zone.pedDensity = 75;
    zone.vehicleDensity = 75;
    EXPECT_EQ(PedTarget(spawner, *player, zone, 0), 6);
    // 16 x 75 x 40 / 7500 is 6.4 and the target is its whole part; the ped target above is exactly
    // 6.
    EXPECT_EQ(VehicleTarget(spawner, *player, zone, 0), 6);
    spawner.Update(false, false);
    spawner.Reset();
    EXPECT_EQ(spawner.pedDensityPercent, 30) << "a respawn keeps the densities";
    EXPECT_EQ(spawner.vehicleDensityPercent, 40);

    // The world-state spellings are the same commands.
    EXPECT_TRUE(SetPlayerLastPairFirstPercent(70, 0));
    EXPECT_TRUE(SetPlayerLastPairPercent(80, 0));
    EXPECT_EQ(spawner.vehicleDensityPercent, 70);
    EXPECT_EQ(spawner.policePercent, 80);

    // Players that do not exist, or indices outside 0 and 1, change nothing.
    for (const int32_t index : {1, 2, -1}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(SetPlayerByteE(index, 1));
        EXPECT_FALSE(SetPlayerByteF(index, 1));
        EXPECT_FALSE(SetPlayerByteG(index, 1));
        EXPECT_FALSE(SetPlayerBytePair(index, 1));
    }
    EXPECT_EQ(spawner.pedDensityPercent, 30);
}

TEST_F(WorldStateCommandsTest, ResetStripEffectsEmptiesEveryRecord) {
    // The point count, the fade counter and the first point get values unlike those expected
    // later, so the test can't pass on records that were empty from the start.
    for (int32_t i = 0; i < cSkidMarks::kMarkCount; ++i) {
        sSkidMark& mark = SkidMarks().Mark(i);
        mark.ownerId = static_cast<uint32_t>(i + 1);
        mark.pointCount = 8;
        mark.fadeCounter = 3;
        mark.points[0] = {1, 2, 3};
    }
    ResetStripEffects();
    for (int32_t i = 0; i < cSkidMarks::kMarkCount; ++i) {
        SCOPED_TRACE(i);
        const sSkidMark& mark = SkidMarks().Mark(i);
        EXPECT_EQ(mark.pointCount, 0);
        // An emptied record does not go to zero throughout: its fade counter returns to 120.
        EXPECT_EQ(mark.fadeCounter, 120);
        EXPECT_EQ(mark.ownerId, sSkidMark::kFree);
        EXPECT_EQ(mark.points[0].x, 0);
    }
}

TEST_F(WorldStateCommandsTest, StationZerosRadarEdgeFlagReachesTheStations) {
    SetMolotovStation0RadarEdge(true);  // nothing wired: nothing to set
    struct cStations final : iMolotovStations {
        void SetStationZeroFlag(bool on) override { flag = on; }
        bool flag = false;
    } stations;
    // Declared after the double and so destroyed before it, which keeps the registration from
    // outliving the object it refers to.
    const cSeamRegistration<iMolotovStations> registration(stations);
    // The flag starts false, so true shows that the call arrives and false that the argument is
    // passed on.
    for (const bool on : {true, false}) {
        SetMolotovStation0RadarEdge(on);
        EXPECT_EQ(stations.flag, on);
    }
}

}  // namespace
