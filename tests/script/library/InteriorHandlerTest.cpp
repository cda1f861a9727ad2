// The interior handler: a door without travel opens and closes in one step,
// a sliding door half a unit per frame; a player who drives into the front
// area does not open closed doors and getting into a car closes open ones;
// the interior switches only on foot; walking 120 units away removes the
// doors and switches the interior out.

#include "script/library/InteriorHandler.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/TimeCycle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

constexpr int32_t kDoorClass = 1;
constexpr int32_t kGroup = 5;

class InteriorHandlerTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        ASSERT_TRUE(mProps.loaded);
        for (int32_t row = 0; row < cObjectGroups::kRows; ++row) ObjectGroups().SetRowState(row, 0);
        TimeCycle().UnlockTimeOfDay();
        mInterior = std::make_unique<cInteriorHandler>();
    }
    void TearDown() override {
        mInterior.reset();
        TimeCycle().UnlockTimeOfDay();
        cLibraryWorldTest::TearDown();
    }

    // One door at (0, 20) facing +y, sliding travel units along x.
    void SetupDoor(double travel, int32_t group = kGroup) {
        sInteriorRecord record;
        record.doorCount = 1;
        record.doorClasses[0] = kDoorClass;
        record.doorPositions[0] = At(0.0, 20.0);
        record.doorHeadings[0] = 0;
        record.doorTravel[0] = {Units(travel), 0, 0};
        mInterior->Setup(group, record);
    }
    void Frame() {
        mPlayer->UpdateTriggers();
        RunFrame();
    }
    void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Frame();
    }
    void MovePlayer(double x, double y) { mPlayer->SetPosition(At(x, y)); }
    // The front area's centre, 5.7 units before the door.
    void WalkToFront() { MovePlayer(0.0, 25.7); }
    void WalkToBack() { MovePlayer(0.0, 14.5); }

    proptest::cScopedPropData mProps{kDoorClass + 1};
    std::unique_ptr<cInteriorHandler> mInterior;
};

TEST_F(InteriorHandlerTest, SetupMakesTheDoorAtItsClosedPositionWithAMarkerInFront) {
    SetupDoor(2.0);
    EXPECT_TRUE(mInterior->IsActive());
    EXPECT_FALSE(mInterior->IsInside());
    ASSERT_TRUE(mInterior->Door(0).IsValid());
    EXPECT_EQ(mInterior->Door(0).GetPosition().y, Units(20.0));
    EXPECT_EQ(mInterior->Door(0).GetHeading(), 0);
    EXPECT_FALSE(mInterior->Door(0).IsTargetable());
    EXPECT_TRUE(mInterior->FrontArea(0).IsPointInside(At(0.0, 25.7), 0));
    EXPECT_TRUE(mInterior->BackArea(0).IsPointInside(At(0.0, 14.5), 0));
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kClosed);
}

TEST_F(InteriorHandlerTest, ClosedDoorsShowTheirMarkerOnThePlayersSide) {
    SetupDoor(0.0);
    ASSERT_TRUE(mInterior->DoorMarker(0).IsValid()) << "the doors are closed at set-up";
    EXPECT_EQ(mInterior->DoorMarker(0).GetCentre().y, Units(23.0)) << "three units in front while outside";
    WalkToFront();
    Frames(2);
    ASSERT_EQ(mInterior->DoorState(), cInteriorHandler::kOpen);
    EXPECT_FALSE(mInterior->DoorMarker(0).IsValid());
    WalkToBack();
    Frames(2);
    ASSERT_TRUE(mInterior->IsInside());
    // Far out of the back area, deeper inside: the doors close behind him.
    MovePlayer(0.0, 2.0);
    Frames(3);
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kClosed);
    ASSERT_TRUE(mInterior->DoorMarker(0).IsValid());
    EXPECT_EQ(mInterior->DoorMarker(0).GetCentre().y, Units(17.0)) << "three units behind while inside";
}

TEST_F(InteriorHandlerTest, WithoutTriggersTheDoorsStandButNothingIsArmedOrMarked) {
    mInterior->noTriggers = 1;
    SetupDoor(2.0);
    ASSERT_TRUE(mInterior->Door(0).IsValid());
    EXPECT_FALSE(mInterior->DoorMarker(0).IsValid());
    EXPECT_FALSE(mInterior->FrontArea(0).IsValid());
    WalkToFront();
    Frames(3);
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kClosed);
    // Only the walk-away watch is armed, and it still cleans up.
    EXPECT_EQ(ScriptProbe().ListWaits(*mInterior).size(), 1u);
    MovePlayer(0.0, 141.0);
    Frames(3);
    EXPECT_FALSE(mInterior->IsActive());
    EXPECT_FALSE(mInterior->Door(0).IsValid());
}

TEST_F(InteriorHandlerTest, ADoorWithoutTravelOpensAndClosesInOneStep) {
    SetupDoor(0.0);
    WalkToFront();
    Frames(2);
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kOpen);
    MovePlayer(0.0, 40.0);
    Frames(2);
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kClosed);
    EXPECT_TRUE(mInterior->DoorMarker(0).IsValid()) << "a closed door shows its marker";
}

TEST_F(InteriorHandlerTest, ASlidingDoorMovesHalfAUnitAFrameAndNeverPastItsClosedPosition) {
    // 1.25 units: three steps open it, and the third step on the way back
    // would pass the closed position.
    SetupDoor(1.25);
    WalkToFront();
    int32_t frames = 0;
    while (mInterior->DoorState() != cInteriorHandler::kOpen && frames < 20) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kOpen);
    EXPECT_EQ(mInterior->DoorPosition(0).x, 3 * cInteriorHandler::kDoorStep);
    EXPECT_FALSE(mInterior->DoorMarker(0).IsValid()) << "no marker while the door is open";
    MovePlayer(0.0, 40.0);
    Frames(10);
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kClosed);
    EXPECT_EQ(mInterior->DoorPosition(0).x, 0);
    EXPECT_EQ(mInterior->Door(0).GetPosition().x, 0);
}

// Two doors side by side, one sliding 20 units along y and one 10 along x
// (the warehouse entrance's pair): each stops at its own travel, the short
// one not dragged on by the long one, and both close back exactly.
TEST_F(InteriorHandlerTest, TwoDoorsOfDifferentTravelEachOpenToTheirOwnAndCloseBackExactly) {
    sInteriorRecord record;
    record.doorCount = 2;
    record.doorClasses = {kDoorClass, kDoorClass};
    record.doorPositions = {At(0.0, 20.0), At(3.0, 20.0)};
    record.doorTravel = {sFixedVector{0, Units(20.0), 0}, sFixedVector{Units(10.0), 0, 0}};
    mInterior->Setup(kGroup, record);
    WalkToFront();
    int32_t frames = 0;
    while (mInterior->DoorState() != cInteriorHandler::kOpen && frames < 60) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(mInterior->DoorState(), cInteriorHandler::kOpen);
    EXPECT_EQ(mInterior->DoorPosition(0).y, Units(40.0));
    EXPECT_EQ(mInterior->DoorPosition(1).x, Units(13.0)) << "the short door at its own 10 units";
    EXPECT_EQ(mInterior->Door(1).GetPosition().x, Units(13.0));
    EXPECT_EQ(mInterior->DoorPosition(1).y, Units(20.0));
    MovePlayer(0.0, 60.0);
    Frames(60);
    ASSERT_EQ(mInterior->DoorState(), cInteriorHandler::kClosed);
    EXPECT_EQ(mInterior->DoorPosition(0).y, Units(20.0));
    EXPECT_EQ(mInterior->DoorPosition(1).x, Units(3.0));
    EXPECT_EQ(mInterior->Door(0).GetPosition().y, Units(20.0));
    EXPECT_EQ(mInterior->Door(1).GetPosition().x, Units(3.0));
}

TEST_F(InteriorHandlerTest, ACarInTheFrontAreaLeavesClosedDoorsAloneAndGettingIntoOneClosesOpenDoors) {
    SetupDoor(0.0);
    auto* car = new cLibraryCar();
    car->SetPosition(At(0.0, 40.0));
    ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(Vehicle(car), 0, 0));
    Frames(2);
    car->SetPosition(At(0.0, 25.7));
    mPlayer->SetPosition(At(0.0, 25.7));
    Frames(3);
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kClosed) << "driving up opens nothing";

    GetScriptPlayer(0).WarpOutOfVehicleTo(At(0.0, 40.0), 1, 0);
    car->SetPosition(At(3.0, 40.0));
    Frames(2);
    WalkToFront();
    Frames(2);
    ASSERT_EQ(mInterior->DoorState(), cInteriorHandler::kOpen);
    ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(Vehicle(car), 0, 0));
    Frames(3);
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kClosed) << "getting into a car closes the doors";
    GetScriptPlayer(0).WarpOutOfVehicleTo(At(0.0, 0.0), 1, 0);
}

TEST_F(InteriorHandlerTest, TheInteriorSwitchesInAndOutOnlyOnFoot) {
    SetupDoor(0.0, 0);
    auto* car = new cLibraryCar();
    car->SetPosition(At(0.0, 0.0));
    ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(Vehicle(car), 0, 0));
    mInterior->SwapToggle();
    EXPECT_FALSE(mInterior->IsInside()) << "no swap in a vehicle";
    EXPECT_FALSE(TimeCycle().IsTimeLocked());
    GetScriptPlayer(0).WarpOutOfVehicleTo(At(0.0, 0.0), 1, 0);

    mInterior->SwapToggle();
    EXPECT_TRUE(mInterior->IsInside());
    EXPECT_EQ(ObjectGroups().RowState(0), 1);
    EXPECT_EQ(ObjectGroups().RowState(cInteriorHandler::kCompanionGroup), 1) << "group 0 brings group 11";
    EXPECT_TRUE(TimeCycle().IsTimeLocked());
    // One o'clock, in the clock's 1/4096 hours.
    EXPECT_EQ(TimeCycle().GetLockedHour(), 4096);

    mInterior->SwapToggle();
    EXPECT_FALSE(mInterior->IsInside());
    EXPECT_EQ(ObjectGroups().RowState(0), 0);
    EXPECT_EQ(ObjectGroups().RowState(cInteriorHandler::kCompanionGroup), 0);
    EXPECT_FALSE(TimeCycle().IsTimeLocked());
}

// A scene's switch: in a vehicle too, and the handler's state and watches
// are its own still.
TEST_F(InteriorHandlerTest, TheScenesSwitchTogglesTheInteriorWhereverThePlayerIsAndLeavesTheWatches) {
    SetupDoor(0.0, 0);
    const sScriptProcessRecord* record = ScriptProbe().Record(*mInterior);
    ASSERT_NE(record, nullptr);
    const char* state = record->state;
    auto* car = new cLibraryCar();
    car->SetPosition(At(0.0, 0.0));
    ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(Vehicle(car), 0, 0));
    mInterior->SwitchInterior();
    EXPECT_TRUE(mInterior->IsInside());
    EXPECT_EQ(ObjectGroups().RowState(0), 1);
    EXPECT_EQ(ObjectGroups().RowState(cInteriorHandler::kCompanionGroup), 1);
    EXPECT_TRUE(TimeCycle().IsTimeLocked());
    EXPECT_EQ(ScriptProbe().Record(*mInterior)->state, state) << "no state entered";
    GetScriptPlayer(0).WarpOutOfVehicleTo(At(0.0, 0.0), 1, 0);
    mInterior->SwitchInterior();
    EXPECT_FALSE(mInterior->IsInside());
    EXPECT_EQ(ObjectGroups().RowState(0), 0);
    EXPECT_EQ(ObjectGroups().RowState(cInteriorHandler::kCompanionGroup), 0);
    EXPECT_FALSE(TimeCycle().IsTimeLocked());
    // The handler's own watches still hold: stepping in swaps as before.
    WalkToFront();
    Frames(2);
    WalkToBack();
    Frames(2);
    EXPECT_TRUE(mInterior->IsInside());
}

TEST_F(InteriorHandlerTest, SteppingIntoTheBackAreaSwitchesTheInteriorIn) {
    SetupDoor(0.0);
    WalkToFront();
    Frames(2);
    WalkToBack();
    Frames(2);
    EXPECT_TRUE(mInterior->IsInside());
    EXPECT_EQ(ObjectGroups().RowState(kGroup), 1);
}

TEST_F(InteriorHandlerTest, WalkingAwayRemovesTheDoorsAndSwitchesTheInteriorOutEvenWhenInside) {
    SetupDoor(0.0);
    mInterior->SwapToggle();
    ASSERT_TRUE(mInterior->IsInside());
    cEntity* door = mInterior->Door(0).GetEntity();
    ASSERT_NE(door, nullptr);
    MovePlayer(0.0, 100.0);
    Frames(3);
    EXPECT_TRUE(mInterior->IsActive()) << "100 units from the door is not far enough";
    MovePlayer(0.0, 141.0);
    Frames(3);
    EXPECT_FALSE(mInterior->IsActive());
    EXPECT_FALSE(mInterior->IsInside());
    EXPECT_FALSE(mInterior->Door(0).IsValid());
    EXPECT_FALSE(mInterior->DoorMarker(0).IsValid());
    EXPECT_FALSE(mInterior->FrontArea(0).IsValid());
    EXPECT_EQ(ObjectGroups().RowState(kGroup), 0);
    EXPECT_FALSE(TimeCycle().IsTimeLocked());
    EXPECT_TRUE(ScriptProbe().ListWaits(*mInterior).empty()) << "nothing is left armed";
}

// The walk-away watch measures from the first door, whichever way the
// player goes: just inside 120 units the entrance stays, just past it it
// is cleaned up.
TEST_F(InteriorHandlerTest, TheWalkAwayCleanupComesJustPastOneHundredAndTwentyUnitsFromTheDoor) {
    struct sCase {
        double x, y;  // the door stands at (0, 20)
        bool cleaned;
    };
    for (const sCase c : {sCase{0.0, 139.5, false}, sCase{119.5, 20.0, false}, sCase{-84.0, 104.0, false},
                          sCase{0.0, 140.5, true}, sCase{120.5, 20.0, true}, sCase{-85.0, -65.0, true}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        mInterior = std::make_unique<cInteriorHandler>();
        MovePlayer(0.0, 40.0);
        SetupDoor(0.0);
        Frames(2);
        ASSERT_TRUE(mInterior->IsActive());
        MovePlayer(c.x, c.y);
        Frames(3);
        EXPECT_EQ(mInterior->IsActive(), !c.cleaned);
        EXPECT_EQ(mInterior->Door(0).IsValid(), !c.cleaned);
    }
}

TEST_F(InteriorHandlerTest, TheProbeListsTheEntrancesOwnWaits) {
    SetupDoor(2.0);
    const std::vector<sScriptWait> waits = ScriptProbe().ListWaits(*mInterior);
    // The car, the front area's two crossings, the back area and the walk
    // away.
    EXPECT_EQ(waits.size(), 5u);
    EXPECT_TRUE(ScriptProbe().FindUnknownHolders().empty());
}

// A caller's opening, as a mission's scene takes it without the triggers:
// a travel of 1.2 opens in three steps to 1.5, and an open door stays.
TEST_F(InteriorHandlerTest, OpenDoorsSlidesAShortTravelOpenInThreeStepsAndLeavesOpenDoorsBe) {
    mInterior->noTriggers = 1;
    SetupDoor(1.2);
    mInterior->OpenDoors();
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kOpening);
    EXPECT_EQ(mInterior->DoorPosition(0).x, cInteriorHandler::kDoorStep) << "the first step at once";
    Frames(3);
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kOpen);
    EXPECT_EQ(mInterior->DoorPosition(0).x, 3 * cInteriorHandler::kDoorStep);
    EXPECT_EQ(mInterior->Door(0).GetPosition().x, 3 * cInteriorHandler::kDoorStep);
    mInterior->OpenDoors();
    Frames(2);
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kOpen);
    EXPECT_EQ(mInterior->DoorPosition(0).x, 3 * cInteriorHandler::kDoorStep);
}

// A caller's closing, likewise: the open doors slide back home, and closed
// doors stay closed.
TEST_F(InteriorHandlerTest, CloseDoorsSlidesOpenDoorsHomeAndLeavesClosedDoorsBe) {
    mInterior->noTriggers = 1;
    SetupDoor(1.2);
    mInterior->CloseDoors();
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kClosed) << "closed doors stay closed";
    EXPECT_EQ(mInterior->DoorPosition(0).x, 0);
    mInterior->OpenDoors();
    Frames(3);
    ASSERT_EQ(mInterior->DoorState(), cInteriorHandler::kOpen);
    mInterior->CloseDoors();
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kClosing);
    EXPECT_EQ(mInterior->DoorPosition(0).x, 2 * cInteriorHandler::kDoorStep) << "the first step back at once";
    Frames(3);
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kClosed);
    EXPECT_EQ(mInterior->DoorPosition(0).x, 0);
    EXPECT_EQ(mInterior->Door(0).GetPosition().x, 0);
}

// The markers go up and down on the flag, never with the no-triggers flag,
// and closed doors put them up when the animation is asked for.
TEST_F(InteriorHandlerTest, DoorMarkersGoUpAndDownOnTheFlagAndClosedDoorsPutThemUp) {
    SetupDoor(2.0);
    ASSERT_TRUE(mInterior->DoorMarker(0).IsValid());
    mInterior->ShowDoorMarkers(false);
    EXPECT_FALSE(mInterior->DoorMarker(0).IsValid());
    mInterior->AnimateDoors();
    EXPECT_TRUE(mInterior->DoorMarker(0).IsValid()) << "closed: the markers go up";
    EXPECT_EQ(mInterior->DoorMarker(0).GetCentre().y, Units(23.0));
    mInterior->ShowDoorMarkers(true);
    EXPECT_TRUE(mInterior->DoorMarker(0).IsValid());

    mInterior->ShowDoorMarkers(false);
    mInterior->noTriggers = 1;
    mInterior->ShowDoorMarkers(true);
    mInterior->AnimateDoors();
    EXPECT_FALSE(mInterior->DoorMarker(0).IsValid()) << "none with the no-triggers flag";
}

// Doors without props are skipped: opening them ends at once, and no
// marker is put up for them.
TEST_F(InteriorHandlerTest, DoorsWithoutPropsOpenAtOnceAndShowNoMarker) {
    mInterior->noTriggers = 1;
    SetupDoor(2.0);
    mInterior->CreateDoors(false);
    ASSERT_FALSE(mInterior->Door(0).IsValid());
    mInterior->noTriggers = 0;
    mInterior->ShowDoorMarkers(true);
    EXPECT_FALSE(mInterior->DoorMarker(0).IsValid());
    mInterior->OpenDoors();
    EXPECT_EQ(mInterior->DoorState(), cInteriorHandler::kOpen);
    EXPECT_EQ(mInterior->DoorPosition(0).x, 0);
}

}  // namespace
