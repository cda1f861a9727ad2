// The main script's swap manager in the headless game on the sample city:
// an entrance handed to the interior handler when the player comes within
// reach of one of its doors (the plan's swap doors), the interior swapped
// in and out on foot and never from a car, everything cleaned up 120 units
// away, records without doors or of group swaps left alone, a door just at
// the reach not triggering, and one hand-over in a scan that two records
// trigger.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/TimeCycle.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr int32_t kCarModel = 13;

class SwapManagerGameTest : public ::testing::Test {
protected:
    // Each test starts its own headless game with a fixed seed and reads the plan afresh, so door
    // positions come from the plan and not from constants here. An ASSERT in SetUp stops the test
    // body from running on a half-started game.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(41, error)) << error;
        ASSERT_GT(mRunner.RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, mPlan, &error)) << error;
        // Far from every entrance first, so that each test comes to one.
        StandAt({0, 0, 0});
        // The frames let the manager notice the player's new place before the handler is asserted
        // idle. The tests rely on that idle start when they expect a later scan to hand over an
        // entrance.
        mRunner.RunFrames(2);
        ASSERT_FALSE(Swaps().Interior().IsActive());
    }

    static cScriptSwapManager& Swaps() { return gScriptMain.SwapManager(); }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static void StandAt(const sFixedVector& at) { Player().SetPosition(at, 1); }

    // Looks up a swap door by its plan name and drops its height. It returns a value, so it can't
    // use ASSERT: a missing place is recorded as a failure and the zero vector comes back instead
    // of a null pointer being read.
    sFixedVector Door(const char* name) const {
        const sCityPlace* place = mPlan.Places().Find(eCityPlaceRole::kSwapDoor, name);
        EXPECT_NE(place, nullptr) << name;
        if (place == nullptr) return {};
        return {Fixed(place->x), Fixed(place->y), 0};
    }
    // Positions are fixed point with 4096 steps to the unit, rounded to the nearest step: -369.5
    // units become -1513472.
    static int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }
    static sFixedVector Off(const sFixedVector& at, double dx, double dy) {
        return {at.x + Fixed(dx), at.y + Fixed(dy), at.z};
    }

    cHeadlessScriptRunner mRunner;
    cCityPlan mPlan;
};

TEST_F(SwapManagerGameTest, TheTablesEntrancesStandAtThePlansSwapDoors) {
    const sSwapEntry& first = Swaps().Entry(0);
    const sSwapEntry& second = Swaps().Entry(1);
    ASSERT_EQ(first.doorCount, 2u);
    ASSERT_EQ(second.doorCount, 1u);
    // Both arrays must keep the same order, entry 0's two doors and then entry 1's one, since they
    // are compared index by index.
    const sFixedVector doors[] = {Door("door-130"), Door("door-131"), Door("door-60")};
    const sFixedVector held[] = {first.doorPositions[0], first.doorPositions[1], second.doorPositions[0]};
    for (size_t n = 0; n < 3; ++n) {
        // The tolerance of 64 steps is 64/4096, about 0.016 of a unit.
        EXPECT_NEAR(held[n].x, doors[n].x, 64) << n;
        EXPECT_NEAR(held[n].y, doors[n].y, 64) << n;
    }
}

TEST_F(SwapManagerGameTest, OnFootThroughTheDoorTheInteriorSwapsInAndOutAndAwayEverythingIsCleanedUp) {
    const sFixedVector door = Door("door-60");
    StandAt(Off(door, 30, 30));
    // Two frames more than the scan interval, so that the manager's own scan falls within the
    // wait. Nothing here calls Scan directly, which makes this a test of the periodic path too.
    mRunner.RunFrames(cScriptSwapManager::kScanFrames + 2);
    cInteriorHandler& interior = Swaps().Interior();
    ASSERT_TRUE(interior.IsActive());
    EXPECT_EQ(interior.ObjectGroup(), 8);
    EXPECT_EQ(interior.SwapValue(), 1) << "the entry's own state, not the handler's 1 by chance";
    ASSERT_TRUE(interior.Door(0).IsValid());

    // To the door, then in.
    StandAt(interior.FrontArea(0).GetCentre());
    mRunner.RunFrames(30);
    StandAt(interior.BackArea(0).GetCentre());
    mRunner.RunFrames(3);
    EXPECT_TRUE(interior.IsInside());
    EXPECT_EQ(ObjectGroups().RowState(8), 1);
    EXPECT_TRUE(TimeCycle().IsTimeLocked());
    // And out again.
    StandAt(interior.FrontArea(0).GetCentre());
    mRunner.RunFrames(3);
    EXPECT_FALSE(interior.IsInside());
    EXPECT_EQ(ObjectGroups().RowState(8), 0);
    EXPECT_FALSE(TimeCycle().IsTimeLocked());

    // In once more, then 130 units away.
    StandAt(interior.BackArea(0).GetCentre());
    mRunner.RunFrames(3);
    ASSERT_TRUE(interior.IsInside());
    // The player leaves while still inside, without crossing the front area again. The row state
    // and the time lock set on entry therefore have to be undone by the clean-up itself.
    StandAt(Off(door, 130, 0));
    mRunner.RunFrames(3);
    EXPECT_FALSE(interior.IsActive());
    EXPECT_FALSE(interior.IsInside());
    EXPECT_FALSE(interior.Door(0).IsValid());
    EXPECT_EQ(ObjectGroups().RowState(8), 0);
    EXPECT_FALSE(TimeCycle().IsTimeLocked());
}

TEST_F(SwapManagerGameTest, DrivingThroughTheDoorSwapsNothing) {
    ModelRequest model;
    ASSERT_TRUE(model.Request(kCarModel));
    mRunner.RunFrames(2);
    Vehicle car = creation::CreateVehicle(model, 0, -1, 0);
    ASSERT_TRUE(car.IsValid());
    const sFixedVector door = Door("door-60");
    // The same offset from the door that wakes the entrance on foot. The handler must become
    // active for a driver as well; only the swap is withheld.
    car.SetPosition(Off(door, 30, 30), 0, 1);
    ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
    mRunner.RunFrames(cScriptSwapManager::kScanFrames + 2);
    cInteriorHandler& interior = Swaps().Interior();
    ASSERT_TRUE(interior.IsActive());
    // Front, back, front is the path that swaps the interior in and out on foot, so the vehicle is
    // the difference under test.
    for (const Area* area : {&interior.FrontArea(0), &interior.BackArea(0), &interior.FrontArea(0)}) {
        car.SetPosition(area->GetCentre(), 0, 1);
        mRunner.RunFrames(5);
        EXPECT_FALSE(interior.IsInside());
    }
    EXPECT_EQ(ObjectGroups().RowState(8), 0);
    // The player is taken out and far away before the car is deleted, so no one is seated in it
    // when it goes.
    Player().WarpOutOfVehicleTo(Off(door, 200, 0), 1, 1);
    mRunner.RunFrames(3);
    car.Delete(0);
}

TEST_F(SwapManagerGameTest, AnEntranceOnlyJustOutOfReachOrWithoutDoorsOrOfAGroupSwapIsLeftAlone) {
    const sFixedVector door = Door("door-60");
    const sSwapEntry& entry = Swaps().Entry(1);
    // The boundary is measured from the position held in the entry, not from the plan's door,
    // because the two may differ by a few steps and this test depends on single steps.
    const sFixedVector at = entry.doorPositions[0];
    // An offset of exactly the reach on one axis and zero on the other must not trigger, so the
    // comparison is strict. One case lies on the positive x side and one on the negative y side.
    for (const sFixedVector off : {sFixedVector{kSwapDoorReach, 0, 0}, sFixedVector{0, -kSwapDoorReach, 0}}) {
        StandAt({at.x + off.x, at.y + off.y, 0});
        // Scan is called directly, without running frames. It returns the index of the entry
        // handed over, or -1 when there is none.
        EXPECT_EQ(Swaps().Scan(), -1) << off.x << ", " << off.y;
        EXPECT_FALSE(Swaps().Interior().IsActive());
    }
    StandAt(Off(door, 20, 20));
    // This edits the manager's live table. Kind and door count are each put back before the last
    // scan, which needs entry 1 to be a whole interior entry again.
    sSwapEntry& held = Swaps().Entries()[1];
    held.kind = sSwapEntry::kGroupSwap;
    EXPECT_EQ(Swaps().Scan(), -1) << "a group swap alone";
    held.kind = sSwapEntry::kInterior;
    held.doorCount = 0;
    EXPECT_EQ(Swaps().Scan(), -1) << "no door";
    held.doorCount = 1;
    EXPECT_FALSE(Swaps().Interior().IsActive());
    // One step inside the reach on both axes at once. The straight distance is then about 1.41
    // times the reach, so this passes only if the axes are tested separately and not as a circle.
    StandAt({at.x + kSwapDoorReach - 1, at.y - (kSwapDoorReach - 1), 0});
    EXPECT_EQ(Swaps().Scan(), 1) << "just within reach";
}

TEST_F(SwapManagerGameTest, TwoEntrancesInReachAtOnceHandOverOnceTheLastOnesWithItsOwnDoors) {
    sSwapEntry& first = Swaps().Entries()[0];
    // The array is copied, not referenced, so that the real positions survive the two writes
    // below.
    const std::array<sFixedVector, 2> kept = first.doorPositions;
    const sFixedVector door = Door("door-60");
    // With the player at (30, 30) from door-60, entry 0's moved doors are (25, 30) and (25, 20)
    // away, so both entries are in reach in the same scan.
    first.doorPositions[0] = Off(door, 5, 0);
    first.doorPositions[1] = Off(door, 5, 10);
    StandAt(Off(door, 30, 30));
    // The result is kept and the table restored before anything is checked, so a failing ASSERT
    // can't return with the doors still moved.
    const int32_t handed = Swaps().Scan();
    first.doorPositions = kept;
    // Entry 1 is the later of the two in the table. The checks below confirm that group, door
    // count and door props are its own and not a mixture with entry 0.
    EXPECT_EQ(handed, 1);
    cInteriorHandler& interior = Swaps().Interior();
    ASSERT_TRUE(interior.IsActive());
    EXPECT_EQ(interior.ObjectGroup(), 8);
    EXPECT_EQ(interior.DoorCount(), 1);
    EXPECT_FALSE(interior.Door(1).IsValid()) << "no door prop of the first entrance";
    StandAt(Off(door, 200, 0));
    mRunner.RunFrames(3);
    EXPECT_FALSE(interior.IsActive());
}

// Entry 0's door flag is 1: its two doors stand, but no trigger is armed
// (its data sets it up so); 120 units away they go again.
TEST_F(SwapManagerGameTest, TheWarehouseEntranceStandsItsTwoDoorsWithoutTriggers) {
    const sFixedVector door = Door("door-131");
    StandAt(Off(door, 20, 30));
    mRunner.RunFrames(cScriptSwapManager::kScanFrames + 2);
    cInteriorHandler& interior = Swaps().Interior();
    ASSERT_TRUE(interior.IsActive());
    EXPECT_EQ(interior.ObjectGroup(), 0);
    EXPECT_EQ(interior.SwapValue(), 3);
    ASSERT_EQ(interior.DoorCount(), 2);
    for (int32_t n = 0; n < 2; ++n) {
        EXPECT_TRUE(interior.Door(n).IsValid()) << n;
        EXPECT_FALSE(interior.FrontArea(n).IsValid()) << n;
        EXPECT_FALSE(interior.DoorMarker(n).IsValid()) << n;
    }
    // 130 units east of door-130 is only about 63 units east of door-131, as the doors stand at x
    // -319 and -252.5. The clean-up expected here thus goes by the entry's first door, not by the
    // nearest one.
    StandAt(Off(Door("door-130"), 130, 0));
    mRunner.RunFrames(3);
    EXPECT_FALSE(interior.IsActive());
    EXPECT_FALSE(interior.Door(0).IsValid());
    EXPECT_FALSE(interior.Door(1).IsValid());
}

}  // namespace
