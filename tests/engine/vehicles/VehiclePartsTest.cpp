// A vehicle's doors and body parts: knocking them loose and off, throwing
// them, bringing them back, their nodes in the model instance, the door
// opening and closing, the swing from the vehicle's motion and the flapping
// driver's door.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/LooseParts.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/Wind.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

using vehicle_record_bytes::sRecordFields;

// The record's part fields, by offset.
constexpr uint32_t kDoorPartsAt = 148;
// Each part index is one signed byte in the record. The doors take the four bytes from 148 on, one
// for each seat, while the boot and its contents take a byte each.
constexpr uint32_t kBootPartAt = 272;
constexpr uint32_t kBootContentsAt = 274;

// The model: node 0 the body, nodes 1-4 the doors of seats 0-3, 5 the boot
// and 6 what shows in the open boot, each a child of the body.
constexpr int32_t kModelNodes = 7;
// Node numbers count from 0, so the boot at node 5 comes straight after the doors at 1 to 4.
constexpr int32_t kBootNode = 5;
constexpr int32_t kContentsNode = 6;
// Positions are fixed point with 4096 to the unit, so a hidden node lies 1000 units below its
// usual frame instead of being taken out of the model.
constexpr int32_t kHiddenZ = -1000 * 4096;

// Builds the seven-node model every test vehicle uses. The parent argument counts from 1, so a
// parent of 1 is the body at node 0. Even-numbered doors sit at x = -1.0 and odd ones at +1.0, and
// the boot sits at y = -2.0, behind the centre. The throw directions and mirroring expected below
// rest on these places.
std::vector<uint8_t> PartsModel() {
    model_test::sModel model;
    model.nodes = {model_test::Node(0, 0, 0),
                   model_test::Node(-4096, 4096, 0, 1),
                   model_test::Node(4096, 4096, 0, 1),
                   model_test::Node(-4096, -2048, 0, 1),
                   model_test::Node(4096, -2048, 0, 1),
                   model_test::Node(0, -8192, 2048, 1),
                   model_test::Node(0, -6144, 1024, 1)};
    return model.Bytes();
}

// Writes the part indices into the model's shared record, so they hold for every car of that model
// made later in the same test, until the next call or the next SetUp.
void PutPartNodes(int32_t model, const std::array<int8_t, 4>& doors, int8_t boot, int8_t contents) {
    uint8_t* bytes = VehicleInfoManager().Record(model)->bytes.data();
    std::memcpy(bytes + kDoorPartsAt, doors.data(), doors.size());
    // The cast keeps the bit pattern, so an index of -1 is stored as 255 and reads back as -1
    // through a signed byte.
    bytes[kBootPartAt] = static_cast<uint8_t>(boot);
    bytes[kBootContentsAt] = static_cast<uint8_t>(contents);
}

// Compares the turn and the position separately and exactly, so padding between the two members
// can't make equal matrices differ. There is no tolerance: a restored node must match its model
// matrix bit for bit.
bool SameMatrix(const sFixedMatrix& a, const sFixedMatrix& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0 && a.t.x == b.t.x && a.t.y == b.t.y && a.t.z == b.t.z;
}

// Gives each test a started rig with a resident car model and boat model, an empty pool of loose
// pieces and a fixed random seed. It owns the vehicles made through NewCar or pushed onto mMade
// and deletes them at the end.
class VehiclePartsTest : public cEntityWorldTest {
protected:
    static constexpr int32_t kCarModel = 10;
    static constexpr int32_t kBoatModel = 11;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        SoundManager().Reset();
        std::vector<sRecordFields> records = cVehicleModelRig::Records(16);
        // The category has to be set before the rig is built, because the rig is given the records
        // at construction.
        records[kBoatModel].category = cVehicle::kCategoryBoat;
        // The same seven-node model serves the car and the boat, so one set of part indices fits
        // both.
        rig.emplace(records, std::vector<uint16_t>{}, PartsModel());
        ASSERT_TRUE(rig->IsStarted());
        for (const int32_t model : {kCarModel, kBoatModel}) {
            rig->MakeResident(model);
            PutPartNodes(model, {1, 2, 3, 4}, kBootNode, kContentsNode);
        }
        ClearLooseParts();
        // A fixed seed makes the tests that depend on random draws give the same result on each
        // run.
        SeedRandomStreams(0);
    }

    // Takes things down in the reverse order of use: vehicles go while the pool, the players and
    // the rig still exist, because deleting a vehicle hands its pieces back to the pool. The base
    // fixture goes last.
    void TearDown() override {
        for (cVehicle* vehicle : mMade) delete vehicle;
        mMade.clear();
        DestroyPlayers();
        ClearLooseParts();
        rig.reset();
        cEntityWorldTest::TearDown();
    }

    // The fixture keeps ownership. The list stores pointers, so the reference stays valid as more
    // cars are added, until Drop or TearDown deletes the car.
    cCar& NewCar() {
        cCar* car = cCar::Create(kCarModel);
        EXPECT_NE(car, nullptr);
        mMade.push_back(car);
        return *car;
    }
    // Removes a vehicle before the test ends. The pointer leaves the list before the delete,
    // otherwise TearDown would delete the vehicle a second time.
    void Drop(cVehicle& vehicle) {
        std::erase(mMade, &vehicle);
        delete &vehicle;
    }

    // Collects the flown-off state of the four doors and the boot into one array, so a whole
    // expected pattern can be compared at once.
    static std::array<bool, 5> FlownOff(const cVehicle& vehicle) {
        std::array<bool, 5> flown{};
        for (int32_t part = 0; part < 5; ++part) flown[static_cast<size_t>(part)] = vehicle.IsPartFlownOff(part);
        return flown;
    }
    // Counts over the whole pool, so pieces of every vehicle are included, not just those of the
    // car under test.
    static int32_t ActivePieces() {
        int32_t count = 0;
        for (int32_t i = 0; i < cLooseParts::kCount; ++i) count += LooseParts().IsActive(i) ? 1 : 0;
        return count;
    }

    // Optional because the rig can only be built once SetUp has its records, and has to be
    // destroyed inside TearDown, ahead of the base fixture's own.
    std::optional<cVehicleModelRig> rig;
    std::vector<cVehicle*> mMade;
};

// A count of 1 to 3 throws that many parts from the front of the list, and -1 to -3 skips that
// many and throws the rest: -2 leaves parts 0 and 1 and throws 2, 3 and 4. A count of 0, 4 or -4
// throws all five.
TEST_F(VehiclePartsTest, ThrowPartsPicksThePartsByCount) {
    using tFlown = std::array<bool, 5>;
    const struct {
        int32_t count;
        tFlown flown;
    } cases[] = {
        {1, {true, false, false, false, false}},
        {3, {true, true, true, false, false}},
        {-1, {false, true, true, true, true}},
        {-2, {false, false, true, true, true}},
        {-3, {false, false, false, true, true}},
        {0, {true, true, true, true, true}},
        {4, {true, true, true, true, true}},
        {-4, {true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        cCar& car = NewCar();
        // Every draw (0-254) exceeds -1.
        car.ThrowParts(-1, 16384, c.count);
        EXPECT_EQ(FlownOff(car), c.flown);
        for (int32_t part = 0; part < 5; ++part) {
            // A slot of 0 or more means the part holds a piece of the pool. A thrown part must
            // also count as loose, and one left alone must have neither mark.
            EXPECT_EQ(car.GetDebrisSlot(part) >= 0, c.flown[static_cast<size_t>(part)]) << part;
            EXPECT_EQ(car.IsPartLoose(part), c.flown[static_cast<size_t>(part)]) << part;
        }
        // Dropping the car inside the loop keeps the cases apart: each starts with an empty pool,
        // and the check that follows sees only what this car left behind.
        Drop(car);
        EXPECT_EQ(ActivePieces(), 0) << "the removal gives the pieces back";
    }
}

// A part goes only when its draw exceeds the chance, and the highest draw is 254. The count of 0
// puts all five parts at stake in each of the 50 calls.
TEST_F(VehiclePartsTest, ThrowPartsNeverThrowsAgainstAChanceOf254) {
    cCar& car = NewCar();
    for (int32_t i = 0; i < 50; ++i) car.ThrowParts(254, 16384, 0);
    EXPECT_EQ(FlownOff(car), (std::array<bool, 5>{}));
    EXPECT_EQ(ActivePieces(), 0);
}

TEST_F(VehiclePartsTest, ADetachedPartFliesOutwardsAndUpAsAPieceOfThePool) {
    cCar& car = NewCar();
    ASSERT_TRUE(car.DetachPart(1, 16384));
    const int8_t slot = car.GetDebrisSlot(1);
    const sLoosePart* piece = LooseParts().Part(slot);
    // The piece is read through the pointer below, so a missing one has to end the test here.
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->active);
    // Door 1 sits at (1.0, 1.0) of a vehicle at rest at the origin: thrown at
    // 2 x 4.0 along (0.707, 0.707), give or take a tenth of 4.0 x 10.0 across,
    // and 12.0 to 24.0 up.
    EXPECT_EQ(piece->position.x, 4096);
    EXPECT_EQ(piece->position.y, 4096);
    // The middle value is 8.0 x 0.707 x 4096 = 23170. The spreads are multiples of 410, which is a
    // tenth of 4096 rounded up: 40 x 410 = 16400 across, and 120 and 240 times 410 upwards. The
    // lowest value across is 6770, so the part always moves away from the car.
    for (const int32_t across : {piece->velocity.x, piece->velocity.y}) {
        EXPECT_GE(across, 23170 - 16400);
        EXPECT_LE(across, 23170 + 16400);
    }
    EXPECT_GE(piece->velocity.z, 49200);
    EXPECT_LE(piece->velocity.z, 98400);
    EXPECT_EQ(car.RenderModel().GetNodeMatrix(2).t.z, kHiddenZ) << "the node is hidden";
    // Door 1 is node 2 but sets bit 1, so the mask is not indexed by the node number.
    EXPECT_EQ(car.RenderModel().GetLooseMask(), 1u << 1);
    // Detaching a part that is already off succeeds without taking a second piece, so the slot
    // stays the same.
    EXPECT_TRUE(car.DetachPart(1, 16384)) << "already off";
    EXPECT_EQ(car.GetDebrisSlot(1), slot);
}

// Filling the pool first makes the detach fail. It must then leave no half-done state: the part is
// neither loose nor flown off and holds no slot.
TEST_F(VehiclePartsTest, DetachPartLeavesThePartWhenNoPieceIsFree) {
    sFixedMatrix matrix{};
    matrix.SetIdentity();
    for (int32_t i = 0; i < cLooseParts::kCount; ++i) LooseParts().Spawn(matrix, {}, {});
    cCar& car = NewCar();
    EXPECT_FALSE(car.DetachPart(0, 16384));
    EXPECT_FALSE(car.IsPartFlownOff(0));
    EXPECT_FALSE(car.IsPartLoose(0));
    EXPECT_EQ(car.GetDebrisSlot(0), -1);
}

TEST_F(VehiclePartsTest, SetPartLooseOffBringsAFlownOffPartBack) {
    for (const int32_t part : {1, cVehicle::kBootPart}) {
        SCOPED_TRACE(part);
        cCar& car = NewCar();
        // The node number is taken while the part is still in place and is used after the part has
        // gone and come back.
        const auto node = static_cast<uint32_t>(car.GetPartNode(part));
        ASSERT_TRUE(car.DetachPart(part, 16384));
        if (part == cVehicle::kBootPart) {
            EXPECT_TRUE(SameMatrix(car.RenderModel().GetNodeMatrix(kContentsNode),
                                   car.RenderModel().GetModelNodeMatrix(kContentsNode)))
                << "the boot's contents show once the boot is off";
        }
        // Detaching hides the node, and this update is what moves it to the piece's position.
        car.UpdatePartNodes();
        // The slot is kept in a local because bringing the part back clears the car's own copy,
        // and the pool entry still has to be checked afterwards.
        const int8_t slot = car.GetDebrisSlot(part);
        EXPECT_EQ(car.RenderModel().GetNodeMatrix(node).t.x, LooseParts().Part(slot)->position.x)
            << "the node follows the piece";

        car.SetPartLoose(part, false);
        EXPECT_FALSE(car.IsPartFlownOff(part));
        EXPECT_FALSE(car.IsPartLoose(part));
        EXPECT_EQ(car.GetDebrisSlot(part), -1);
        EXPECT_FALSE(LooseParts().IsActive(slot));
        // Parent numbers count from 1, so 1 stands for the body at node 0.
        EXPECT_EQ(car.RenderModel().GetNodeParent(node), 1) << "back under the body";
        // A further update must leave the node at its model place. It would move again if the car
        // still followed the old piece or kept a swing angle.
        car.UpdatePartNodes();
        EXPECT_TRUE(SameMatrix(car.RenderModel().GetNodeMatrix(node), car.RenderModel().GetModelNodeMatrix(node)));
        EXPECT_EQ(car.RenderModel().GetLooseMask(), 0);
        if (part == cVehicle::kBootPart) {
            EXPECT_EQ(car.RenderModel().GetNodeMatrix(kContentsNode).t.z, kHiddenZ) << "a shut boot hides them";
        }
        Drop(car);
    }
}

// Door 2 starts out hanging, and as long as one of doors 1 to 3 hangs, a hit may not loosen
// another door. Door 0 does not count as a hanging door here, though it too is held back. Once
// door 2 has flown off, other doors may come loose.
TEST_F(VehiclePartsTest, RandomPartDamageNeverLoosensASecondDoorWhileDoorOneToThreeHangs) {
    cCar& car = NewCar();
    car.SetPartLoose(2, true);
    bool doorFlew = false;
    for (int32_t hit = 0; hit < 400; ++hit) {
        // Taken before the hit, because the hit itself can loosen a door or knock the hanging one
        // off. Hanging means loose but not yet flown off.
        const bool hanging = (car.IsPartLoose(1) && !car.IsPartFlownOff(1)) ||
                             (car.IsPartLoose(2) && !car.IsPartFlownOff(2)) ||
                             (car.IsPartLoose(3) && !car.IsPartFlownOff(3));
        std::array<bool, 4> loose{};
        for (int32_t door = 0; door < 4; ++door) loose[static_cast<size_t>(door)] = car.IsPartLoose(door);
        car.RandomPartDamage(50);
        for (int32_t door = 0; door < 4; ++door) {
            if (hanging && !loose[static_cast<size_t>(door)]) {
                EXPECT_FALSE(car.IsPartLoose(door)) << "hit " << hit;
            }
        }
        // Remembers that the door flew at some point in the run, whichever hit did it.
        doorFlew = doorFlew || car.IsPartFlownOff(2);
    }
    EXPECT_TRUE(doorFlew) << "a hanging door is knocked off";
    EXPECT_TRUE(car.IsPartLoose(cVehicle::kBootPart)) << "the boot is not held back by the doors";
}

// A hit of 6 does nothing and one of 7 can do damage, so the two halves sit on either side of the
// threshold. Locked seats protect their doors but not the boot.
TEST_F(VehiclePartsTest, RandomPartDamageSparesSmallHitsAndTheDoorsOfLockedSeats) {
    cCar& small = NewCar();
    for (int32_t hit = 0; hit < 200; ++hit) small.RandomPartDamage(6);
    // The shift binds tighter than the &, so this takes the ten flag bits from the shift upwards,
    // and all of them must still be clear.
    EXPECT_EQ(small.FlagsA() >> cVehicle::kFlagAPartLooseShift & 0x3FF, 0u);

    cCar& locked = NewCar();
    locked.Seats().Lock();
    for (int32_t hit = 0; hit < 200; ++hit) locked.RandomPartDamage(7);
    for (int32_t door = 0; door < 4; ++door) EXPECT_FALSE(locked.IsPartLoose(door)) << door;
    EXPECT_TRUE(locked.IsPartLoose(cVehicle::kBootPart));
}

// A record's part index of 0 or less, or at or beyond the model's nodes,
// names no part: nothing is done to it, and no node beyond the model's is
// written.
TEST_F(VehiclePartsTest, PartIndicesAtOrBeyondTheModelsNodesMeanNoPart) {
    // The values cover both edges: 0 is the body, -1 is below the range, 7 is the first index past
    // the model's last node, and 127 is the highest a signed byte holds.
    for (const int8_t index : {int8_t{0}, int8_t{-1}, int8_t{kModelNodes}, int8_t{9}, int8_t{12}, int8_t{127}}) {
        SCOPED_TRACE(index);
        // The record is changed before the car is made, so the car's creation also runs with the
        // bad indices.
        PutPartNodes(kCarModel, {index, index, index, index}, index, index);
        cCar& car = NewCar();
        const uint32_t flagsA = car.FlagsA();
        // A copy, not a reference, since a reference would show any change to the body and compare
        // equal to itself. An index of 0 taken for a part would move this very node.
        const sFixedMatrix body = car.RenderModel().GetNodeMatrix(0);
        for (int32_t part = 0; part < 5; ++part) {
            EXPECT_EQ(car.GetPartNode(part), cVehicle::kNoPartNode) << part;
            car.OpenDoor(part, false);
            car.SetPartLoose(part, true);
            EXPECT_FALSE(car.DetachPart(part, 16384)) << part;
        }
        car.ThrowParts(-1, 16384, 0);
        for (int32_t hit = 0; hit < 50; ++hit) car.RandomPartDamage(100);
        EXPECT_EQ(car.GetBootContentsNode(), cVehicle::kNoPartNode);
        // Unchanged flags show that the open, loosen, detach and damage calls all stopped before
        // recording anything.
        EXPECT_EQ(car.FlagsA(), flagsA);
        EXPECT_EQ(ActivePieces(), 0);
        EXPECT_TRUE(SameMatrix(car.RenderModel().GetNodeMatrix(0), body));
        Drop(car);
    }
    // The last node of the model is a part.
    PutPartNodes(kCarModel, {1, 2, 3, 4}, kModelNodes - 1, -1);
    cCar& car = NewCar();
    EXPECT_EQ(car.GetPartNode(cVehicle::kBootPart), kModelNodes - 1);
    EXPECT_EQ(car.GetBootContentsNode(), cVehicle::kNoPartNode);
}

TEST_F(VehiclePartsTest, ResetPartNodeShowsOrHidesTheNode) {
    cCar& car = NewCar();
    car.ResetPartNode(3, false);
    // This refers to the live matrix, so the checks have to come before the next reset overwrites
    // it.
    const sFixedMatrix& hidden = car.RenderModel().GetNodeMatrix(3);
    EXPECT_EQ(hidden.t.z, kHiddenZ);
    EXPECT_EQ(hidden.t.x, 0);
    // 4096 is 1.0, so the ones on the diagonal show that a hidden node is moved but not turned or
    // shrunk to nothing.
    EXPECT_EQ(hidden.m[0], 4096);
    EXPECT_EQ(hidden.m[4], 4096);
    EXPECT_EQ(hidden.m[8], 4096);
    car.ResetPartNode(3, true);
    EXPECT_TRUE(SameMatrix(car.RenderModel().GetNodeMatrix(3), car.RenderModel().GetModelNodeMatrix(3)));
    const sFixedMatrix body = car.RenderModel().GetNodeMatrix(0);
    // The index for no part must be ignored. The body is checked because it would be the first to
    // suffer if the index were taken as a real node.
    car.ResetPartNode(cVehicle::kNoPartNode, false);
    EXPECT_TRUE(SameMatrix(car.RenderModel().GetNodeMatrix(0), body));
}

// Follows one door through a full cycle. Opening marks it opened and loose and starts the hinge,
// each update advances it, and closing swings it back until both marks are cleared.
TEST_F(VehiclePartsTest, AnOpenedDoorSwingsOpenAndAClosedOneShutsFastAgain) {
    cCar& car = NewCar();
    car.OpenDoor(1, false);
    const sSoundSlot* opened = FindEntitySound(car.SoundSlot(), cVehicle::kDoorOpenSound);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->volume, 120);
    EXPECT_EQ(opened->maxDistance, 1000);
    EXPECT_TRUE(car.IsPartOpened(1));
    EXPECT_TRUE(car.IsPartLoose(1));
    EXPECT_EQ(car.GetPartSwing(1).state, kHingeOpening);

    // 10 a frame up to the doors' limit.
    for (int32_t frame = 1; frame <= 19; ++frame) car.UpdatePartNodes();
    // Nineteen frames at 10 each give 190. The twentieth brings the angle to the limit, and one
    // more is allowed before the hinge is expected to be still.
    EXPECT_EQ(car.GetPartSwing(1).angle, 190);
    car.UpdatePartNodes();
    EXPECT_EQ(car.GetPartSwing(1).angle, cVehicle::kDoorOpenLimit);
    car.UpdatePartNodes();
    EXPECT_EQ(car.GetPartSwing(1).state, kHingeStill);
    // The node turns with the door.
    EXPECT_FALSE(SameMatrix(car.RenderModel().GetNodeMatrix(2), car.RenderModel().GetModelNodeMatrix(2)));

    car.CloseDoor(1);
    EXPECT_EQ(car.GetPartSwing(1).state, kHingeSwingingShut);
    // The cap of 60 frames ends the loop even if the hinge never comes to rest, and the check
    // after it then fails instead of the test hanging.
    for (int32_t frame = 0; frame < 60 && car.GetPartSwing(1).state != kHingeStill; ++frame) car.UpdatePartNodes();
    EXPECT_EQ(car.GetPartSwing(1).state, kHingeStill);
    EXPECT_EQ(car.GetPartSwing(1).angle, 0);
    EXPECT_EQ(car.GetPartSwing(1).angularSpeed, 0);
    EXPECT_FALSE(car.IsPartOpened(1));
    EXPECT_FALSE(car.IsPartLoose(1));
    const sSoundSlot* shut = FindEntitySound(car.SoundSlot(), 97);
    ASSERT_NE(shut, nullptr);
    EXPECT_EQ(shut->volume, 120);
    // One more update with the hinge at rest must leave the node exactly at its model matrix, with
    // no trace of the swing.
    car.UpdatePartNodes();
    EXPECT_TRUE(SameMatrix(car.RenderModel().GetNodeMatrix(2), car.RenderModel().GetModelNodeMatrix(2)));
}

TEST_F(VehiclePartsTest, BoatDoorsMakeNoSoundAndFlownOffDoorsDoNotOpen) {
    cBoat* boat = cBoat::Create(kBoatModel);
    ASSERT_NE(boat, nullptr);
    // Added by hand because NewCar makes only cars. From here TearDown deletes the boat too.
    mMade.push_back(boat);
    boat->OpenDoor(0, false);
    EXPECT_TRUE(boat->IsPartOpened(0));
    EXPECT_EQ(FindEntitySound(boat->SoundSlot(), cVehicle::kDoorOpenSound), nullptr);

    cCar& car = NewCar();
    ASSERT_TRUE(car.DetachPart(2, 16384));
    car.OpenDoor(2, false);
    // The sound does not depend on the door still being there, unlike the opened mark and the
    // hinge, which stay untouched for a flown-off door.
    EXPECT_NE(FindEntitySound(car.SoundSlot(), cVehicle::kDoorOpenSound), nullptr) << "the sound still plays";
    EXPECT_FALSE(car.IsPartOpened(2));
    EXPECT_EQ(car.GetPartSwing(2).state, kHingeStill);
    car.CloseDoor(2);
    EXPECT_EQ(car.GetPartSwing(2).state, kHingeStill);
}

// The mirrored flag follows the boot node's place in the model: y = -2.0 lies behind the centre
// and sets it, while node 1 at y = 1.0 or no boot at all leaves it clear.
TEST_F(VehiclePartsTest, ANewCarShowsItsBootHidesItsContentsAndIsMirroredByABootBehind) {
    cCar& behind = NewCar();
    EXPECT_TRUE(behind.GetFlagB(cVehicle::kFlagBMirrored));
    EXPECT_TRUE(SameMatrix(behind.RenderModel().GetNodeMatrix(kBootNode),
                           behind.RenderModel().GetModelNodeMatrix(kBootNode)));
    EXPECT_EQ(behind.RenderModel().GetNodeMatrix(kContentsNode).t.z, kHiddenZ);
    // A boot part ahead of the centre (node 1), and none at all.
    for (const int8_t boot : {int8_t{1}, int8_t{0}}) {
        SCOPED_TRACE(boot);
        PutPartNodes(kCarModel, {1, 2, 3, 4}, boot, kContentsNode);
        EXPECT_FALSE(NewCar().GetFlagB(cVehicle::kFlagBMirrored));
    }
}

TEST_F(VehiclePartsTest, OddDoorsAndAMirroredBootTurnTheOtherWay) {
    cCar& car = NewCar();
    EXPECT_TRUE(car.GetFlagB(cVehicle::kFlagBMirrored)) << "the model's boot lies behind the centre";
    // Clearing the flag gives an unmirrored boot to start from, so the turn can later be compared
    // with its mirrored opposite.
    car.SetFlagB(cVehicle::kFlagBMirrored, false);
    for (const int32_t part : {0, 1, cVehicle::kBootPart}) {
        car.PartSwing(part).angle = 64;  // a sixteenth of a turn
        // Building the node straight from the angle avoids an update, which would also step the
        // hinge and change the angle.
        car.BuildPartNode(part);
    }
    // Row 0 of a turn about z: (cos, sin, 0), mirrored for the odd door.
    const sFixedMatrix& even = car.RenderModel().GetNodeMatrix(1);
    const sFixedMatrix& odd = car.RenderModel().GetNodeMatrix(2);
    EXPECT_NE(even.m[1], 0);
    // Opposite sines with equal cosines mean the same angle in opposite directions. For a
    // sixteenth of a turn the sine is about 0.383, or some 1567 of 4096.
    EXPECT_EQ(odd.m[1], -even.m[1]);
    EXPECT_EQ(odd.m[0], even.m[0]);
    EXPECT_EQ(odd.t.x, 4096) << "the hinge stays where the model has it";
    // Element 5 is row 1, column 2, the sine of a turn about x, which is how the boot lifts. It is
    // copied by value because the node is rebuilt below.
    const int16_t boot = car.RenderModel().GetNodeMatrix(kBootNode).m[5];
    EXPECT_NE(boot, 0);
    car.SetFlagB(cVehicle::kFlagBMirrored, true);
    car.BuildPartNode(cVehicle::kBootPart);
    EXPECT_EQ(car.RenderModel().GetNodeMatrix(kBootNode).m[5], -boot);
}

TEST_F(VehiclePartsTest, TheLooseDriversDoorOfThePlayersCarFlapsAfter12StillFrames) {
    sProcessContext still(3);
    sProcessContext steering(3);
    steering.steering = 2048;
    sProcessContext hopping(3);
    hopping.jumpRequest = 1;

    cCar& car = NewCar();
    cPlayer& player = EnsurePlayer(0);
    player.SetVehicle(&car, false);
    car.SetPartLoose(0, true);
    // Eleven still frames must pass without a flap, and the twelfth flings the door.
    for (int32_t frame = 1; frame < 12; ++frame) EXPECT_FALSE(car.FlapDriverDoor(still)) << frame;
    EXPECT_TRUE(car.FlapDriverDoor(still));
    EXPECT_EQ(car.GetPartSwing(0).angularSpeed, cVehicle::kDoorFlapSpeed);
    EXPECT_EQ(car.GetPartSwing(0).state, kHingeFlungOpen);

    // Steering or a hop starts the count again.
    car.SetPartLoose(0, true);
    // Each input arrives after eleven still frames, one short of a flap. It must put the counter
    // back to its full value, so twelve more still frames are needed.
    for (const sProcessContext* context : {&steering, &hopping}) {
        for (int32_t frame = 1; frame < 12; ++frame) EXPECT_FALSE(car.FlapDriverDoor(still));
        EXPECT_FALSE(car.FlapDriverDoor(*context));
        EXPECT_EQ(car.GetDoorFlapCounter(), cVehicle::kDoorFlapFrames);
    }
    for (int32_t frame = 1; frame < 12; ++frame) EXPECT_FALSE(car.FlapDriverDoor(still));
    EXPECT_TRUE(car.FlapDriverDoor(still));

    // A door opened fast does not flap, nor one of a car nobody plays.
    cCar& fast = NewCar();
    player.SetVehicle(&fast, false);
    fast.OpenDoor(0, true);
    cCar& other = NewCar();
    other.SetPartLoose(0, true);
    // A hundred frames is far beyond the twelve a flap needs, so a door that merely flapped late
    // would be caught.
    for (int32_t frame = 0; frame < 100; ++frame) {
        EXPECT_FALSE(fast.FlapDriverDoor(still));
        EXPECT_FALSE(other.FlapDriverDoor(still));
    }
    // TearDown deletes the vehicles before the players, so the player must let go of the car first
    // or be left pointing at a deleted one.
    player.SetVehicle(nullptr, false);
}

TEST_F(VehiclePartsTest, LoosePartsSwingFromTheVehiclesBraking) {
    cCar& car = NewCar();
    // The sums below are those of a bonnet ahead; the model's boot lies
    // behind the centre, which mirrors the body.
    car.SetFlagB(cVehicle::kFlagBMirrored, false);
    car.SetPartLoose(0, true);
    car.SetPartLoose(cVehicle::kBootPart, true);
    car.SetPartLoose(2, true);
    // Part 2 is now both loose and flown off, which shows that being loose is not enough for a
    // part to swing.
    ASSERT_TRUE(car.DetachPart(2, 16384));
    // At rest the hinges' spring (12.0 less 0.3 a unit of angle) opens
    // them: 49120 / 4096.
    car.SwingFromAcceleration();
    // 49120 / 4096 is 11.99, and the division drops the fraction, giving 11.
    EXPECT_EQ(car.GetPartSwing(0).angularSpeed, 11);
    EXPECT_EQ(car.GetPartSwing(cVehicle::kBootPart).angularSpeed, 11);
    EXPECT_EQ(car.GetPartSwing(1).angularSpeed, 0) << "fast parts stay";
    EXPECT_EQ(car.GetPartSwing(2).angularSpeed, 0) << "flown-off parts stay";

    // Braking from 10.0 along the forward axis throws the doors forward
    // (10.0 + 12.0, less 0.05 of the speed) and holds the boot back.
    car.PartSwing(0).angularSpeed = 0;
    car.PartSwing(cVehicle::kBootPart).angularSpeed = 0;
    car.SetVelocity({0, 40960, 0});
    // This call only stores 10.0 as the previous velocity. The speeds it gives the parts are
    // cleared again before the braking step that is measured.
    car.SwingFromAcceleration();
    EXPECT_EQ(car.GetPreviousVelocity().y, 40960);
    car.PartSwing(0).angularSpeed = 0;
    car.PartSwing(cVehicle::kBootPart).angularSpeed = 0;
    car.SetVelocity({0, 0, 0});
    car.SwingFromAcceleration();
    // 90080 / 4096 is 21.99, so the door gets 21. The boot gets the difference, (49120 - 40960) /
    // 4096 = 1.99, which is cut to 1.
    EXPECT_EQ(car.GetPartSwing(0).angularSpeed, (40960 + 49120) / 4096);
    EXPECT_EQ(car.GetPartSwing(cVehicle::kBootPart).angularSpeed, 1);

    // Speeds stay within a signed byte.
    car.PartSwing(0).angularSpeed = 120;
    // Braking from 1000.0 adds about 1011 to the speed. Even from -128, the lowest a signed byte
    // holds, the sum is far above 127, so the result must stop at 127 and not wrap round.
    car.SetVelocity({0, 4096 * 1000, 0});
    car.SwingFromAcceleration();
    car.SetVelocity({0, 0, 0});
    car.SwingFromAcceleration();
    EXPECT_EQ(car.GetPartSwing(0).angularSpeed, 127);
}

// The callers: the wheeled vehicle's control step counts the flap down and
// its model update swings the loose parts from the acceleration.
TEST_F(VehiclePartsTest, TheControlStepFlapsTheDoorAndTheModelUpdateSwingsTheParts) {
    cCar& car = NewCar();
    cPlayer& player = EnsurePlayer(0);
    player.SetVehicle(&car, false);
    car.SetPartLoose(0, true);
    for (int32_t frame = 0; frame < 12; ++frame) {
        // A new context each frame keeps anything the control step writes into it from reaching
        // the next frame.
        sProcessContext still(3);
        car.ApplyControls(still);
    }
    EXPECT_EQ(car.GetPartSwing(0).state, kHingeFlungOpen) << "flapped open after 12 still updates";
    player.SetVehicle(nullptr, false);

    cCar& braking = NewCar();
    braking.SetPartLoose(1, true);
    braking.SetVelocity({0, 40960, 0});
    braking.UpdateRenderMatrices();
    EXPECT_EQ(braking.GetPreviousVelocity().y, 40960) << "the swing took the velocity";
    // The velocity has not changed since the first update, so this one sees no acceleration, and
    // the door has to have moved without any braking.
    braking.UpdateRenderMatrices();
    EXPECT_NE(braking.GetPartSwing(1).angle, 0) << "the hinge's spring swung the loose door";
}

}  // namespace
