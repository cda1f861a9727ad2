// The vehicle base: what construction sets up from the record and the
// model, the per-model constants, the collision extents of the bounds
// block, the flag words and the accessors over them, and what destruction
// gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <optional>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/ModelTestSupport.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

using vehicle_record_bytes::sRecordFields;

// A vehicle of the base class alone, on the tests' own list.
class cBareVehicle : public cVehicle {
public:
    // Adds no behaviour to the base beyond an empty Render, so a test can put one on the stack and
    // see the base class's own answers, without those of a car or a boat.
    cBareVehicle() : cVehicle(4, 0, kTypeId) {}
    void Render(const cBaseCam&) override {}
};

// A ped that draws nothing, used to fill seat 0 in the test of the controlling task holder.
class cRider : public cPed {
public:
    cRider() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// Header bytes of a model: the first word, then the words or floats the
// collision extents are read from (floats at 8 and 12, words at 8 and 10).
std::vector<uint8_t> FloatBlock(float third, float fourth, size_t size = 16) {
    // The block is filled at its full 16 bytes and cut to the wanted size last. The writes
    // therefore stay in range even for a block that ends in the middle of a value.
    std::vector<uint8_t> bytes(16, 0);
    // A first word of 1 marks the block as floats. WordBlock leaves it at 0, and this word alone
    // tells the two layouts apart.
    record_bytes::Put16(bytes, 0, 1);
    // The float's bit pattern is stored, not its value converted to an integer.
    record_bytes::Put32(bytes, 8, std::bit_cast<uint32_t>(third));
    record_bytes::Put32(bytes, 12, std::bit_cast<uint32_t>(fourth));
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> WordBlock(uint16_t fifth, int16_t sixth, size_t size = 16) {
    std::vector<uint8_t> bytes(16, 0);
    // The fifth word goes in unsigned, yet the extent is a signed 16-bit number, so 65535 comes
    // back as -1.
    record_bytes::Put16(bytes, 8, fifth);
    record_bytes::Put16(bytes, 10, static_cast<uint16_t>(sixth));
    bytes.resize(size);
    return bytes;
}

TEST(VehicleCollisionExtentsTest, FloatAndWordBlocksGiveTheirExtentsScaledForBikesOrOthers) {
    // Floats are rounded to the nearest and clamped to 16 bits: 200.0 x 256 = 51200 becomes 32767.
    // Words are shifted, which rounds down: -1000 x 4505 = -4505000, and >> 12 gives -1100 where a
    // division would give -1099.
    struct sCase {
        const char* name;
        std::vector<uint8_t> block;
        bool bike;
        std::array<int16_t, 2> extents;
    } cases[] = {
        // 1.5 x 256; 2.0 x 1.1 x 256 = 563.2 and x 1.3 = 665.6.
        {"floats", FloatBlock(1.5f, 2.0f), false, {384, 563}},
        {"floats of a bike", FloatBlock(1.5f, 2.0f), true, {384, 666}},
        // 0.50390625 x 256 = 129.0; -128.5 / 256 rounds away from zero.
        {"floats round half away from zero", FloatBlock(-128.5f / 256.0f, 0.0f), false, {-129, 0}},
        {"floats round half up", FloatBlock(128.5f / 256.0f, 0.0f), false, {129, 0}},
        {"floats clamp", FloatBlock(200.0f, -200.0f), false, {32767, -32768}},
        // 1000 x 4505 >> 12 = 1099, x 5324 >> 12 = 1299; the fifth word as
        // it is.
        {"words", WordBlock(300, 1000), false, {300, 1099}},
        {"words of a bike", WordBlock(300, 1000), true, {300, 1299}},
        {"a negative sixth word shifts down", WordBlock(65535, -1000), false, {-1, -1100}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both extents start at 7, a value that no case expects, so a result left unwritten shows
        // up.
        std::array<int16_t, 2> extents{7, 7};
        EXPECT_TRUE(ComputeCollisionExtents(c.block, c.bike, extents));
        EXPECT_EQ(extents, c.extents);
    }
}

// Each block ends exactly where its bytes do, so a read past the end is
// caught by the address sanitizer.
TEST(VehicleCollisionExtentsTest, AShortBlockGivesZeroAndReadsNothingBeyondIt) {
    // The sizes stop in awkward places: before the first word is complete, after it, one byte
    // short of the second float or of the sixth word, and between the two floats.
    const std::vector<std::vector<uint8_t>> blocks = {
        {}, {1}, FloatBlock(1.5f, 2.0f, 15), FloatBlock(1.5f, 2.0f, 12), WordBlock(300, 1000, 11), WordBlock(300, 1000, 2),
    };
    for (const std::vector<uint8_t>& block : blocks) {
        SCOPED_TRACE(block.size());
        // Shrinking a vector keeps its larger capacity, so a read past its size could still land
        // in memory it owns. The copy has an allocation of exactly the block's size, and that also
        // works for an empty block.
        const auto heap = std::make_unique<uint8_t[]>(block.size());
        std::copy(block.begin(), block.end(), heap.get());
        std::array<int16_t, 2> extents{7, 7};
        EXPECT_FALSE(ComputeCollisionExtents({heap.get(), block.size()}, false, extents));
        // On failure the function overwrites the 7s with zeros. With 12 bytes of floats even the
        // first extent, which could be read in full, is given as 0.
        EXPECT_EQ(extents, (std::array<int16_t, 2>{0, 0}));
    }
}

// Gives the tests a rig with prepared vehicle records and one set of model bytes. SetUp edits the
// records before it starts the rig, Keep collects what a test makes, and TearDown undoes it all,
// vehicles first.
class VehicleBaseTest : public cEntityWorldTest {
protected:
    // These numbers index the record table as well as naming the models, so a record edited in
    // SetUp takes effect when a vehicle of that number is created.
    static constexpr int32_t kPlainModel = 20;
    static constexpr int32_t kBoatModel = 21;
    static constexpr int32_t kBikeModel = 22;
    static constexpr int32_t kSeatModel = 23;
    static constexpr int32_t kOpenSeatModel = 24;
    // Seat 0 sits 1.5 units to the right, so its exit lands on the middle.
    static constexpr int32_t kMidExitModel = 25;
    static constexpr int32_t kHugeModel = 26;
    // The words a loaded model's header holds for its extents.
    static constexpr uint16_t kModelFifth = 512;
    // Extents count in 1/256 units, so 2048 stands for 8.0 units.
    static constexpr int16_t kModelSixth = 2048;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        // The save record lives outside the fixture and would carry changes into the next test.
        // Its bytes are kept here and go back in TearDown.
        std::copy_n(SaveGameRecord().bytes, kSaveRecordSize, mSavedRecord.begin());
        std::vector<sRecordFields> records = cVehicleModelRig::Records();
        records[kPlainModel].seatCount = 2;
        records[kBoatModel].category = 2;
        records[kBikeModel].category = 1;
        // More than the four seats a vehicle has, to show that the count is clamped.
        records[kBikeModel].seatCount = 9;
        // 3 and 4 units: a length of 5.
        records[kPlainModel].sizeVector = {3 * 4096, 4 * 4096, 0};
        // The longest size vector a record can hold.
        records[kHugeModel].sizeVector = {INT32_MIN, INT32_MIN, INT32_MIN};
        // Marker kind 2 in bits 3-4.
        records[kBoatModel].flags = 2u << 3;
        // The pairs are x and y in 1/4096 units, for seats 0 to 3: front left, front right, rear
        // left and rear right. With 8192 in front and 0 behind, a step back is easy to tell from a
        // step aside.
        records[kSeatModel].seatOffsets = {{{-4096, 8192}, {4096, 8192}, {-4096, 0}, {4096, 0}}};
        records[kOpenSeatModel].seatOffsets = records[kSeatModel].seatOffsets;
        records[kOpenSeatModel].flags = vehicle_record_bytes::kOpenVehicleFlag;
        // Exits lie 6144 to the left for seat 0, so its 6144 to the right cancels out to an x of
        // exactly 0.
        records[kMidExitModel].seatOffsets = {{{6144, 0}, {4096, 0}, {-4096, 0}, {4096, 0}}};
        std::vector<uint8_t> model = model_test::sModel{}.Bytes();
        record_bytes::Put16(model, 8, kModelFifth);
        record_bytes::Put16(model, 10, static_cast<uint16_t>(kModelSixth));
        // Comes last because the rig takes the records and the model bytes as they stand at this
        // point; later edits to the local copies are not meant to reach it.
        rig.emplace(records, std::vector<uint16_t>{}, model);
        ASSERT_TRUE(rig->IsStarted());
    }

    // The order matters. A vehicle's model instance holds a reference to its model, so the
    // vehicles have to go while the rig still exists. The save record is put back after that, and
    // the base fixture closes down last.
    void TearDown() override {
        for (cVehicle* vehicle : mMade) delete vehicle;
        mMade.clear();
        DestroyPlayers();
        rig.reset();
        std::copy(mSavedRecord.begin(), mSavedRecord.end(), SaveGameRecord().bytes);
        cEntityWorldTest::TearDown();
    }

    // Hands the vehicle to the fixture, which deletes it in TearDown. A null pointer fails the
    // test but is returned all the same, so a caller that goes on to use the result asserts it
    // first.
    template <typename T>
    T* Keep(T* vehicle) {
        EXPECT_NE(vehicle, nullptr);
        if (vehicle != nullptr) mMade.push_back(vehicle);
        return vehicle;
    }
    // For cars that live until the end of the test. Tests that create many cars call cCar::Create
    // themselves and delete each one in the same pass.
    cCar* Car(int32_t model) { return Keep(cCar::Create(model)); }

    // Optional so that it can be built after the base fixture's SetUp and destroyed at a chosen
    // point of TearDown.
    std::optional<cVehicleModelRig> rig;
    // Owning pointers. A vehicle listed here must not be deleted elsewhere unless the list is
    // cleared too, or TearDown would delete it a second time.
    std::vector<cVehicle*> mMade;
    std::array<uint8_t, kSaveRecordSize> mSavedRecord{};
};

TEST_F(VehicleBaseTest, AFreshVehicleHoldsTheFieldDefaultsAndItsFlagWords) {
    rig->MakeResident(kPlainModel);
    cCar* car = Car(kPlainModel);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetTypeId(), cCar::kTypeId);
    EXPECT_EQ(car->ProcessListIndex(), cVehicle::kProcessList);

    // The mask drops bits 29-31, which the next line checks on their own. 0xFA means that bits 1
    // and 3 to 7 are set.
    EXPECT_EQ(car->FlagsA() & 0x1FFFFFFFu, 0xFAu);
    EXPECT_EQ(car->FlagsA() >> 29, 0u) << "bits 29-31 start clear";
    // 0x31000 is bits 12, 16 and 17.
    EXPECT_EQ(car->FlagsB(), 0x31000u);
    EXPECT_EQ(car->FlagsBByte(), 0x08) << "bit 7 starts clear";
    EXPECT_TRUE(car->CanDriveBy());
    EXPECT_EQ(car->GetWorldListIndex(), 31);
    EXPECT_EQ(car->GetFadeStage(), cVehicle::kFadeSteady);
    EXPECT_TRUE(car->IsKnockable());
    EXPECT_EQ(car->GetDamageMultiplier(), 4096);
    EXPECT_TRUE(car->GetFlagB(cVehicle::kFlagBNodeMoved));

    EXPECT_EQ(car->GetCruiseSpeed(), 6);
    EXPECT_EQ(car->GetSolidMode(), 1);
    // Solid mode 1 still counts as off, so the mode number is not a plain on-off switch.
    EXPECT_TRUE(car->IsSolidOff());
    EXPECT_EQ(car->GetHealth(), 255);
    EXPECT_EQ(car->GetDamagePercent(), 100);
    EXPECT_EQ(car->GetBurnTimer(), 480);
    EXPECT_EQ(car->GetOnScreenTimer(), 210);
    EXPECT_EQ(car->GetHandlingModel(), car->GetModelIndex(false)) << "a wheeled vehicle takes its handling at once";
    EXPECT_EQ(car->GetLampColour(), 32074);
    EXPECT_EQ(car->GetLampKind(), 0);
    EXPECT_EQ(car->GetChipColour(), 0xFFFF);
    EXPECT_TRUE(car->CanThrowRider());
    EXPECT_EQ(car->GetClearance(), 1);
    EXPECT_EQ(car->GetLowestContact(), 0);
    EXPECT_EQ(car->GetRadioStation(), 32) << "radio group 32";
    for (int32_t part = 0; part < cVehicle::kPartCount; ++part) EXPECT_EQ(car->GetDebrisSlot(part), -1) << part;
    // The radius is checked against a range, not a single value: at least 24576 and below 36864.
    EXPECT_GE(car->GetExtraRadius(), 0x6000);
    EXPECT_LT(car->GetExtraRadius(), 0x9000);
    EXPECT_EQ(car->GetCollisionResponse(0), 50);
    EXPECT_EQ(car->GetCollisionResponse(1), 50);
    // Simplified motion's 3845 and the vehicles' own 8.
    EXPECT_EQ(car->CollisionFlags() & 0xFFF, 3845 | 8);
    // SetUp wrote 2 into this model's record, so the count does not come from a default.
    EXPECT_EQ(car->Seats().Count(), 2) << "from the record";
    EXPECT_NE(car->SoundSlot(), cEntity::kInitialSoundSlot) << "a sound-entity record of its own";
    EXPECT_EQ(car->RenderModel().GetVehicleIndex(), kPlainModel);
}

TEST_F(VehicleBaseTest, TheRecordSetsSeatCountClampedAndTheAlarmKind) {
    cBoat* boat = Keep(cBoat::Create(kBoatModel));
    cBike* bike = Keep(cBike::Create(kBikeModel));
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(boat->GetAlarmKind(), 2u);
    // The record supplies the alarm kind, but being marked takes the armed flag as well, and that
    // is set by Mark.
    EXPECT_FALSE(boat->IsMarked()) << "not armed yet";
    EXPECT_EQ(bike->Seats().Count(), 4) << "9 is clamped";
    EXPECT_EQ(bike->GetTypeId(), cBike::kTypeId);
}

TEST_F(VehicleBaseTest, EveryKindIsRefusedForAModelWithoutARecord) {
    // One below the table, the first number past its 103 records, and one further out.
    for (const int32_t model : {-1, 103, 127}) {
        SCOPED_TRACE(model);
        EXPECT_EQ(cCar::Create(model), nullptr);
        EXPECT_EQ(cBike::Create(model), nullptr);
        EXPECT_EQ(cBoat::Create(model), nullptr);
        EXPECT_EQ(cJetSki::Create(model), nullptr);
        EXPECT_EQ(cPoliceBoat::Create(model), nullptr);
        EXPECT_EQ(cHeli::Create(model, 0), nullptr);
        EXPECT_EQ(cBulldozer::Create(model), nullptr);
        EXPECT_EQ(cHauler::Create(model), nullptr);
        EXPECT_EQ(cFireTruck::Create(model), nullptr);
        EXPECT_EQ(cTank::Create(model), nullptr);
        EXPECT_EQ(cTanker::Create(model), nullptr);
    }
    // Checked after all the refusals, so an element taken by any one of them and not given back
    // would show here.
    EXPECT_EQ(EntityPool(kVehiclePool).FreeCount(), EntityPool(kVehiclePool).Capacity()) << "no element taken";
}

TEST_F(VehicleBaseTest, ChipColoursLampsAndRearDoorsFollowTheModel) {
    // A chip of 0xFFFF means that the model has no chip colour of its own; its debris then takes
    // the colour of the model's variant.
    struct sCase {
        int32_t model;
        uint16_t chip;
        uint8_t lampKind;
        uint16_t lampColour;
        bool rearDoors;
    } cases[] = {
        {4, 12618, 0, 32074, true},
        {28, 5204, 1, 32569, false},
        {85, 21276, 1, 1079, false},
        {102, 4282, 0, 32074, false},
        {kPlainModel, 0xFFFF, 0, 32074, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.model);
        // Created without Keep and deleted at the end of the pass, so the table needs room for one
        // car at a time in the pool.
        cCar* car = cCar::Create(c.model);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->GetChipColour(), c.chip);
        EXPECT_EQ(car->GetLampKind(), c.lampKind);
        EXPECT_EQ(car->GetLampColour(), c.lampColour);
        EXPECT_EQ(car->HasRearDoors(), c.rearDoors);
        EXPECT_EQ(car->GetDebrisColour(), c.chip != 0xFFFF ? c.chip : car->RenderModel().GetVariantColour());
        delete car;
    }
    // The full set of models with rear doors. The loop below compares all 103 models with it, so a
    // model that wrongly gains rear doors fails just like one that loses them.
    const std::vector<int32_t> rear = {4,  8,  9,  42, 46, 47, 48, 49, 50, 58, 69,
                                       70, 71, 73, 74, 75, 76, 77, 78, 79, 80, 90, 100};
    for (int32_t model = 0; model < 103; ++model) {
        cCar* car = cCar::Create(model);
        ASSERT_NE(car, nullptr) << model;
        EXPECT_EQ(car->HasRearDoors(), std::find(rear.begin(), rear.end(), model) != rear.end()) << model;
        delete car;
    }
}

TEST_F(VehicleBaseTest, AModel13VehicleIsProtectedOnlyAtTheTopMedalLevel) {
    // The levels go upwards because the record is raised, and each pass builds on the one before.
    for (const uint8_t level : {0, 1, 2, 3}) {
        SCOPED_TRACE(static_cast<int>(level));
        cProgressRecord::RaiseActivityLevel(0, level);
        ASSERT_EQ(GetActivityMedalLevel(0), level);
        // Both cars are made after the level is raised, so the flag is read from fresh ones. Model
        // 12 is the control: at level 3 it must stay without the protection that model 13 gets.
        cCar* protectedModel = cCar::Create(13);
        cCar* other = cCar::Create(12);
        ASSERT_NE(protectedModel, nullptr);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ((protectedModel->ProofFlags() & cVehicle::kProofProtectedModel) != 0, level == 3);
        EXPECT_EQ(other->ProofFlags() & cVehicle::kProofProtectedModel, 0);
        delete protectedModel;
        delete other;
    }
}

TEST_F(VehicleBaseTest, TheExtentsComeFromTheLoadedModelsWordsOrAreZeroWithoutIt) {
    // Loading comes before creation, as the extents are taken from the bytes of a loaded model.
    // The boat created further down without this step shows what happens otherwise.
    rig->MakeResident({kBoatModel, kPlainModel});
    cBoat* boat = Keep(cBoat::Create(kBoatModel));
    ASSERT_NE(boat, nullptr);
    // Taken into use, the header's first word is 0: words. 2048 x 1.1.
    EXPECT_EQ(boat->GetCollisionExtent(0), kModelFifth);
    // 2048 x 4505 >> 12 = 2252, the half being dropped by the shift.
    EXPECT_EQ(boat->GetCollisionExtent(1), (kModelSixth * 4505) >> 12);

    // A car measures its second extent again by its record's size vector:
    // the sixth word plus the length 5.0 in 1/256 units.
    cCar* car = Car(kPlainModel);
    ASSERT_NE(car, nullptr);
    // The car does not keep the 512 that the boat takes from the same header; its first extent is
    // 0.
    EXPECT_EQ(car->GetCollisionExtent(0), 0);
    // Sides of 3.0 and 4.0 give a length of 5.0, so the sum is 2048 + 1280 = 3328.
    EXPECT_EQ(car->GetCollisionExtent(1), kModelSixth + 5 * 256);

    // A model still on its way has no block yet.
    cTraceCapture trace;
    cBoat* early = Keep(cBoat::Create(30));
    // A model that is not loaded yet does not stop the creation: the boat exists with extents of
    // 0, and the trace says why.
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetCollisionExtent(0), 0);
    EXPECT_EQ(early->GetCollisionExtent(1), 0);
    EXPECT_TRUE(trace.Contains("bounds block is too short"));
}

// Three components of INT32_MIN have a length of about 3.7 thousand million, past the range of 32
// bits, and their squares are larger still. The result must end at the 16-bit maximum and not wrap
// round to a negative size.
TEST_F(VehicleBaseTest, ASizeVectorOfAnyLengthGivesAClampedCollisionSize) {
    rig->MakeResident(kHugeModel);
    cCar* car = Car(kHugeModel);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetCollisionExtent(0), 0);
    EXPECT_EQ(car->GetCollisionExtent(1), 32767);
}

TEST_F(VehicleBaseTest, Model18PassesFor13UntilItsPlayerIsWantedAtLevel2) {
    cPlayer& player = EnsurePlayer(1);
    cCar* car = Car(18);
    ASSERT_NE(car, nullptr);
    // The car looks up the wanted level through this index, so the player made above has to have
    // the same number.
    car->SetPlayerIndex(1);
    for (const int32_t level : {0, 1, 2, 3, 6}) {
        SCOPED_TRACE(level);
        player.Wanted().SetLevel(level, false, true);
        ASSERT_EQ(player.GetWantedLevel(), level);
        // The model passed for changes between levels 1 and 2 while the car stays the same object:
        // 13 below, 57 from there on.
        const int32_t seen = level < 2 ? 13 : 57;
        // The argument asks for the model the car passes for. With false the real number, 18,
        // comes back at any of these levels.
        EXPECT_EQ(car->GetModelIndex(true), seen);
        EXPECT_EQ(car->GetModelIndex(false), 18);
        EXPECT_EQ(car->GetInfo(true), rig->Manager().Record(seen));
    }
}

TEST_F(VehicleBaseTest, EmergencyModelsPretendCopsAndThePursuitLevel) {
    for (int32_t model = 0; model < 103; ++model) {
        // Model 18 belongs to the emergency models, although 13 and 57, the numbers it passes for,
        // do not.
        const bool emergency = model == 3 || model == 4 || model == 7 || model == 18 || model == 34 || model == 37;
        cCar* car = cCar::Create(model);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->IsEmergencyModel(), emergency) << model;
        // The mover query is expected to be the exact opposite of the emergency answer for all 103
        // models.
        EXPECT_EQ(car->MoverQuery(), !emergency) << model;
        delete car;
    }
    cPlayer& player = EnsurePlayer(0);
    // The player's level of 3 differs from the pretend level of 5 set later, so the test can tell
    // which of the two the pursuit level comes from.
    player.Wanted().SetLevel(3, false, true);
    cCar* car = Car(kPlainModel);
    EXPECT_EQ(car->GetPursuitLevel(&player), 3);
    car->SetPretendCop(5);
    // Pretending turns a plain model into an emergency one, and its value then replaces the
    // player's wanted level.
    EXPECT_TRUE(car->IsEmergencyModel());
    EXPECT_EQ(car->IsPretendCop(), 5);
    EXPECT_EQ(car->GetPursuitLevel(&player), 5);
}

TEST_F(VehicleBaseTest, KeepInWorldTurnsOnlyTheViolatedAxisInwards) {
    // Position and the velocity expected from a start of (100, -200, 300). Past an edge that axis
    // is set to 8192 inwards, whatever it was: the north case already moves inwards at -200 and
    // still gets -8192. A vehicle exactly on the edge counts as inside.
    struct sCase {
        const char* name;
        sFixedVector position;
        sFixedVector velocity;
    } cases[] = {
        {"inside", {0, 0, 0}, {100, -200, 300}},
        {"west", {-0x9bf000 - 1, 0, 0}, {8192, -200, 300}},
        {"east", {0x9bf000 + 1, 0, 0}, {-8192, -200, 300}},
        {"south", {0, -0x82f000 - 1, 0}, {100, 8192, 300}},
        {"north", {0, 0x8f7000 + 1, 0}, {100, -8192, 300}},
        {"on the edge", {0x9bf000, 0x8f7000, 0}, {100, -200, 300}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh vehicle for each case, so no velocity is carried over from the one before.
        cBareVehicle vehicle;
        vehicle.SetPosition(c.position);
        vehicle.SetVelocity({100, -200, 300});
        vehicle.KeepInsideWorld();
        EXPECT_EQ(vehicle.GetVelocity().x, c.velocity.x);
        EXPECT_EQ(vehicle.GetVelocity().y, c.velocity.y);
        EXPECT_EQ(vehicle.GetVelocity().z, c.velocity.z);
    }
}

// A vehicle fallen through the ground is laid to rest at the world's
// floor, whatever its speed: falling on, its height would overflow. One
// just above the floor keeps falling.
TEST_F(VehicleBaseTest, KeepInWorldLaysAVehicleBelowTheFloorToRestAtIt) {
    // The comparison is strict: a vehicle exactly at kWorldFloorZ keeps falling, and one step
    // lower it is held.
    struct sCase {
        const char* name;
        int32_t z;
        bool held;
    } cases[] = {
        {"just above the floor", cVehicle::kWorldFloorZ, false},
        {"just below it", cVehicle::kWorldFloorZ - 1, true},
        {"far below it", -0x7fff0000, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cBareVehicle vehicle;
        // Woken first, so that being asleep afterwards can be put down to KeepInsideWorld.
        vehicle.SetAwake(true);
        vehicle.SetPosition({4096, -8192, c.z});
        vehicle.SetVelocity({100, -200, -22585379});
        vehicle.KeepInsideWorld();
        // A held vehicle is lifted to the floor height itself, so the next call does not find it
        // below the floor again.
        EXPECT_EQ(vehicle.GetPosition().z, c.held ? cVehicle::kWorldFloorZ : c.z);
        EXPECT_EQ(vehicle.GetPosition().x, 4096);
        EXPECT_EQ(vehicle.GetVelocity().z, c.held ? 0 : -22585379);
        EXPECT_EQ(vehicle.IsAwake(), !c.held);
    }
}

// The conditions are broken one at a time from a good state, so each has to be enough by itself to
// make the vehicle undrivable. At 30 health it is refused and at 31 allowed.
TEST_F(VehicleBaseTest, DrivableOnlyWhenNotTakenDownUprightAndAbove30Health) {
    cBareVehicle vehicle;
    EXPECT_TRUE(vehicle.IsDrivable());
    vehicle.SetTakenDown(true);
    EXPECT_EQ(vehicle.GetHealth(), 255);
    EXPECT_FALSE(vehicle.IsDrivable()) << "taken down at full health";
    vehicle.SetTakenDown(false);
    vehicle.SetHealth(30);
    EXPECT_FALSE(vehicle.IsDrivable());
    vehicle.SetHealth(31);
    EXPECT_TRUE(vehicle.IsDrivable());
    // On its roof: right along x, forward along -y, so up along -z.
    sFixedMatrix roof = vehicle.GetMatrix();
    const int16_t rows[9] = {4096, 0, 0, 0, -4096, 0, 0, 0, -4096};
    // Replaces the nine rotation values and leaves the matrix's position as it was.
    std::copy(std::begin(rows), std::end(rows), std::begin(roof.m));
    vehicle.SetMatrix(roof);
    ASSERT_LT(vehicle.GetUp().z, 0);
    EXPECT_FALSE(vehicle.IsDrivable()) << "on its roof";

    // Badly damaged from 1 to 39.
    const std::pair<uint8_t, bool> damage[] = {{0, false}, {1, true}, {39, true}, {40, false}};
    // The vehicle is still on its roof here, so the answer depends on health alone. At 0 it no
    // longer counts as badly damaged.
    for (const auto& [health, bad] : damage) {
        vehicle.SetHealth(health);
        EXPECT_EQ(vehicle.IsBadlyDamaged(), bad) << static_cast<int>(health);
    }
}

TEST_F(VehicleBaseTest, FlagWordAccessorsMarkingAndForcingOnTheGround) {
    cBareVehicle vehicle;
    // Marked vehicles are counted per player, so the index is set before the first Mark.
    vehicle.SetPlayerIndex(1);
    EXPECT_FALSE(vehicle.IsMarked());
    // Mark sets the armed flag and raises the count only when the flag was clear. IsMarked asks
    // for an alarm kind too, so for a while the vehicle is counted but not reported as marked.
    vehicle.Mark();
    vehicle.Mark();
    EXPECT_EQ(MarkedVehicleCount(1), 1u) << "counted once";
    EXPECT_TRUE(vehicle.IsAlarmArmed());
    EXPECT_FALSE(vehicle.IsMarked()) << "armed, but no alarm kind";
    vehicle.SetAlarmKind(3);
    EXPECT_TRUE(vehicle.IsMarked());
    vehicle.Unmark();
    // The second call finds the flag clear and leaves the count alone; the count is unsigned, and
    // one more step down from 0 would wrap.
    vehicle.Unmark();
    EXPECT_EQ(MarkedVehicleCount(1), 0u);
    EXPECT_FALSE(vehicle.IsMarked());

    // The return value says whether the state changed, not what the state is.
    EXPECT_TRUE(vehicle.ForceOnGround(true));
    EXPECT_FALSE(vehicle.ForceOnGround(true)) << "no change";
    EXPECT_EQ(vehicle.FlagsA() & 1u, 1u);
    vehicle.SetFlagA10(true);
    EXPECT_TRUE(vehicle.HasHotwireFailed());
    vehicle.SetDamageMultiplierIndex(7);
    // 4096 stands for 1.0, the default, so index 7 multiplies damage by 12.
    EXPECT_EQ(vehicle.GetDamageMultiplier(), 49152);
    vehicle.SetFlagB(cVehicle::kFlagBGrinding, true);
    // The default 0x08 stays and grinding adds 0x04, so setting one flag leaves its neighbours as
    // they were.
    EXPECT_EQ(vehicle.FlagsBByte(), 0x08 | 0x04);

    // Solid modes: the twelve low collision flags.
    vehicle.SetSolid(cVehicle::kSolidFullPhysics);
    EXPECT_EQ(vehicle.CollisionFlags() & 0xFFF, 0xFFF);
    EXPECT_FALSE(vehicle.UsesSimplePhysics());
    vehicle.SetSolid(cVehicle::kSolidSimplified);
    // 3845 is 0xF05 and lacks the 8 that full physics has just set. SetSolid therefore replaces
    // all twelve bits and does not merely add to them.
    EXPECT_EQ(vehicle.CollisionFlags() & 0xFFF, 3845);
    EXPECT_TRUE(vehicle.UsesSimplePhysics());

    // Cruise-speed levels.
    EXPECT_EQ(cVehicle::GetCruiseSpeedLevel(0), 0);
    EXPECT_EQ(cVehicle::GetCruiseSpeedLevel(4), 120);
    // An index past the last level gives 0, the same answer as level 0.
    EXPECT_EQ(cVehicle::GetCruiseSpeedLevel(5), 0);
}

TEST_F(VehicleBaseTest, AForceOnAGroundedVehicleCannotTipItUnlessAppliedAtAPoint) {
    cBareVehicle vehicle;
    vehicle.SetMass(Units(10.0));
    // Must follow SetMass, since the turning properties are worked out from the mass.
    vehicle.ComputeMassProperties();
    // Chosen so that the cross product has no zero component: (1, 1, 1) x (2, 3, 4) = (1, -2, 1).
    // A zero on any axis below is then the work of the grounding.
    const sFixedVector point{Units(1.0), Units(1.0), Units(1.0)};
    const sFixedVector force{Units(2.0), Units(3.0), Units(4.0)};
    vehicle.ApplyForce(point, force, cPhysical::kForceAtCentre, nullptr);
    EXPECT_TRUE(vehicle.IsAwake());
    EXPECT_NE(vehicle.GetTorqueAccumulator().x, 0) << "not forced on the ground";

    // A second vehicle is needed because the first one's accumulator already holds torque about x.
    cBareVehicle grounded;
    grounded.SetMass(Units(10.0));
    grounded.ComputeMassProperties();
    grounded.ForceOnGround(true);
    grounded.ApplyForce(point, force, cPhysical::kForceAtCentre, nullptr);
    EXPECT_EQ(grounded.GetTorqueAccumulator().x, 0);
    EXPECT_EQ(grounded.GetTorqueAccumulator().y, 0);
    EXPECT_NE(grounded.GetTorqueAccumulator().z, 0) << "the turn about the vertical stays";
    grounded.ApplyForce(point, force, cPhysical::kForceAtPoint, nullptr);
    // The same vehicle had no torque about x a moment ago, so this one comes from the call at a
    // point, which grounding does not filter.
    EXPECT_NE(grounded.GetTorqueAccumulator().x, 0);
}

TEST_F(VehicleBaseTest, SeatExitsLieToTheSideAndBackOfTheSeat) {
    cBareVehicle closed;
    closed.SetModel(kSeatModel);
    EXPECT_EQ(closed.GetSeatOffset(1).x, 4096);
    EXPECT_EQ(closed.GetSeatOffset(1).y, 8192);
    // Exits go 1.5 units, 6144, away from the middle and as far back: seat 0 ends at -10240
    // sideways and at 2048 along the vehicle.
    EXPECT_EQ(closed.GetSeatExitOffset(0).x, -4096 - 6144);
    EXPECT_EQ(closed.GetSeatExitOffset(0).y, 8192 - 6144);
    EXPECT_EQ(closed.GetSeatExitOffset(3).x, 4096 + 6144);
    EXPECT_EQ(closed.GetSeatExitOffset(3).y, -6144);
    // Seats run from 0 to 3; a number beyond them gets a zero offset.
    EXPECT_EQ(closed.GetSeatExitOffset(4).x, 0) << "no seat";
    EXPECT_EQ(closed.GetSeatExitDirection(0).x, -4096);
    EXPECT_EQ(closed.GetSeatExitDirection(3).x, 4096);
    EXPECT_EQ(closed.GetSeatExitDirection(3).y, 0) << "no rear doors";

    cBareVehicle open;
    open.SetModel(kOpenSeatModel);
    // The record's open flag drops the step back, so the exit stays level with the seat along the
    // vehicle.
    EXPECT_EQ(open.GetSeatExitOffset(0).y, 8192) << "no step back";
    EXPECT_TRUE(open.HasModelFlag4());

    // On flat ground at 0 the exit rises to 1.0 above it.
    cBareVehicle placed;
    placed.SetModel(kSeatModel);
    placed.SetPosition({Units(10.0), Units(10.0), 0});
    const sFixedVector exit = placed.GetSeatExitPosition(0);
    // The vehicle has not been turned, so the local offset can be added to its position as it is:
    // 40960 - 10240 = 30720.
    EXPECT_EQ(exit.x, Units(10.0) - 4096 - 6144);
    EXPECT_EQ(exit.y, Units(10.0) + 8192 - 6144);
    EXPECT_GE(exit.z, 0);
}

TEST_F(VehicleBaseTest, ABoatsExitsClearItsSidesAndRearDoorsLeaveBackwards) {
    // The exit lies at least 1.5 units beyond a boat's side, keeping the
    // seat's side (the right one when it lands on the middle).
    struct sCase {
        // Seat 0 normally exits at -10240. A half width of 2.0 asks for at least 8192 + 6144 =
        // 14336, so the exit moves out to -14336; one of 0.5 asks for 8192, which is already
        // passed, and nothing changes.
        const char* name;
        int32_t model;
        int32_t halfWidth;
        int32_t seat;
        int32_t x;
    } cases[] = {
        {"left seat of a wide boat", kSeatModel, Units(2.0), 0, -(Units(2.0) + 6144)},
        {"right seat of a wide boat", kSeatModel, Units(2.0), 1, Units(2.0) + 6144},
        {"rear left seat of a wide boat", kSeatModel, Units(2.0), 2, -(Units(2.0) + 6144)},
        {"already beyond a narrow boat's side", kSeatModel, Units(0.5), 0, -4096 - 6144},
        {"on the middle", kMidExitModel, Units(1.0), 0, Units(1.0) + 6144},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cBoat* boat = cBoat::Create(c.model);
        ASSERT_NE(boat, nullptr);
        // The extents are set by hand, so the case rests on the width given in the table and not
        // on the model's bounds.
        boat->SetHalfExtents({c.halfWidth, Units(4.0), Units(1.0)});
        const sFixedVector exit = boat->GetSeatExitOffset(c.seat);
        EXPECT_EQ(exit.x, c.x);
        EXPECT_EQ(exit.y, boat->GetSeatOffset(c.seat).y - 6144);
        EXPECT_EQ(exit.z, 0);
        delete boat;
    }
    // A car's body does not push its exits out.
    cCar* car = Car(kSeatModel);
    ASSERT_NE(car, nullptr);
    car->SetHalfExtents({Units(2.0), Units(4.0), Units(1.0)});
    // The same 2.0 that pushed the boat's exit outwards leaves the car's at the plain seat offset.
    EXPECT_EQ(car->GetSeatExitOffset(0).x, -4096 - 6144);

    // Model 4 has rear doors: its rear seats leave backwards, the front
    // ones to their sides; a car without them leaves every seat sideways.
    cCar* van = Car(4);
    ASSERT_NE(van, nullptr);
    ASSERT_TRUE(van->HasRearDoors());
    // One x and y pair for each seat, in 1/4096 units. Seats 2 and 3 of the model with rear doors
    // point along -y, and in the table below they point to their sides.
    const std::array<std::array<int16_t, 2>, 4> rear{{{-4096, 0}, {4096, 0}, {0, -4096}, {0, -4096}}};
    const std::array<std::array<int16_t, 2>, 4> sides{{{-4096, 0}, {4096, 0}, {-4096, 0}, {4096, 0}}};
    for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
        SCOPED_TRACE(seat);
        const sShortVector back = van->GetSeatExitDirection(seat);
        EXPECT_EQ(back.x, rear[static_cast<size_t>(seat)][0]);
        EXPECT_EQ(back.y, rear[static_cast<size_t>(seat)][1]);
        EXPECT_EQ(back.z, 0);
        const sShortVector side = car->GetSeatExitDirection(seat);
        EXPECT_EQ(side.x, sides[static_cast<size_t>(seat)][0]);
        EXPECT_EQ(side.y, sides[static_cast<size_t>(seat)][1]);
    }
}

TEST_F(VehicleBaseTest, DestroyingAMarkedVehicleLowersItsPlayersCountAndReleasesItsReferences) {
    rig->MakeResident(kPlainModel);
    // Read before any car of the model exists, so the same number is expected once the last one
    // has gone.
    const uint16_t referencesBefore = rig->References(kPlainModel);
    // Declared outside the block so that it outlives the first car, whose destructor then gives up
    // its references to an entity that still exists.
    cBareVehicle other;
    {
        // Not passed to Keep, because this test deletes it itself.
        cCar* first = cCar::Create(kPlainModel);
        cCar* second = Car(kPlainModel);
        ASSERT_NE(first, nullptr);
        first->SetPlayerIndex(0);
        second->SetPlayerIndex(0);
        first->Mark();
        second->Mark();
        ASSERT_EQ(MarkedVehicleCount(0), 2u);
        EXPECT_GT(rig->References(kPlainModel), referencesBefore) << "the model instance holds the model";
        // References the vehicle keeps to others.
        sContact contact;
        contact.other.Assign(&other);
        // The contact makes the car remember the other vehicle, and the next line adds a second
        // reference of another sort. Both are still held when the car is deleted.
        first->OnContact(contact);
        first->SetNavNode(&other);
        EXPECT_EQ(first->GetLastContact(), &other);
        first->SetPosition({Units(1.0), 0, 0});
        delete first;
    }
    // One of the two marks goes with the deleted car, without a call to Unmark.
    EXPECT_EQ(MarkedVehicleCount(0), 1u);
    for (cVehicle* vehicle : mMade) delete vehicle;
    // Clearing the list keeps TearDown from deleting the same cars again.
    mMade.clear();
    EXPECT_EQ(MarkedVehicleCount(0), 0u);
    EXPECT_EQ(rig->References(kPlainModel), referencesBefore);
    // The bare vehicle is still alive at this point, but it stands on the stack and takes no
    // element of the pool.
    EXPECT_EQ(EntityPool(kVehiclePool).FreeCount(), EntityPool(kVehiclePool).Capacity());
}

TEST_F(VehicleBaseTest, TheLightPartIsLinkedOnlyWhileShownAndOnScreen) {
    cBareVehicle vehicle;
    // The flag notes that the part is wanted, while linking also needs the vehicle on screen. The
    // test walks through the combinations of the two.
    vehicle.SetLightPart(true);
    EXPECT_TRUE(vehicle.GetFlagB(cVehicle::kFlagBLightPartShown));
    EXPECT_FALSE(vehicle.LightPart().IsLinked()) << "off screen";
    // Coming into view links both, going out of it unlinks them.
    vehicle.SetOnScreen(true);
    EXPECT_TRUE(vehicle.LightPart().IsLinked());
    EXPECT_TRUE(vehicle.RenderModel().IsLinked());
    vehicle.SetOnScreen(false);
    EXPECT_FALSE(vehicle.LightPart().IsLinked());
    EXPECT_FALSE(vehicle.RenderModel().IsLinked());

    // The flag is still set from the first call, so this one returns without effect.
    vehicle.SetLightPart(true);
    EXPECT_FALSE(vehicle.LightPart().IsLinked()) << "no change asked: nothing done";
    // Switched off first so that the following call is a real change and the off-screen case is
    // tried, not the shortcut for an unchanged flag.
    vehicle.SetLightPart(false);
    vehicle.SetLightPart(true);
    EXPECT_FALSE(vehicle.LightPart().IsLinked()) << "shown off screen";
    vehicle.SetOnScreen(true);
    EXPECT_TRUE(vehicle.LightPart().IsLinked());
    vehicle.SetLightPart(false);
    vehicle.SetLightPart(true);
    EXPECT_TRUE(vehicle.LightPart().IsLinked()) << "shown on screen";
    vehicle.SetLightPart(false);
    EXPECT_FALSE(vehicle.LightPart().IsLinked());
    EXPECT_FALSE(vehicle.GetFlagB(cVehicle::kFlagBLightPartShown));

    // The model instance's root follows the vehicle.
    vehicle.SetPosition({Units(3.0), Units(4.0), Units(5.0)});
    vehicle.UpdateRenderMatrices();
    // The position reaches node 0 of the model through UpdateRenderMatrices, so it has to be
    // called after a move and before the node is read.
    EXPECT_EQ(vehicle.RenderModel().GetNodeMatrix(0).t.x, Units(3.0));
    EXPECT_EQ(vehicle.RenderModel().GetNodeMatrix(0).t.z, Units(5.0));
}

TEST_F(VehicleBaseTest, ASeatedRealDriversTaskHolderControlsTheVehicle) {
    cBareVehicle vehicle;
    cRider driver;
    EXPECT_EQ(vehicle.GetTaskManager(), &vehicle.Tasks()) << "nobody drives";
    EXPECT_EQ(vehicle.GetControllingTaskManager(), &vehicle.Tasks());
    // The rider is given the seat and then marked as seated; the test asserts that the two
    // together make it the driver.
    vehicle.Seats().Occupy(&driver, 0);
    vehicle.Seats().SetSeated(0, true);
    ASSERT_EQ(vehicle.GetDriver(), &driver);
    EXPECT_EQ(vehicle.GetTaskManager(), driver.GetTaskList());
    EXPECT_EQ(vehicle.GetTaskList(), driver.GetTaskList());
    // Here the driver's active task list is expected, whereas the two getters above give its
    // ordinary one.
    EXPECT_EQ(vehicle.GetControllingTaskManager(), driver.GetActiveTaskList());
    // A virtual seat 0 is no driver.
    vehicle.Seats().SetVirtualSeats(0b0001);
    // The rider is still in the seat, yet control falls back to the vehicle's own tasks.
    EXPECT_EQ(vehicle.GetTaskManager(), &vehicle.Tasks());

    // The lower target priority of the vehicle and its driver.
    vehicle.Seats().ClearSeat(0);
    // Clearing the seat and filling it again makes the rider a real driver once more after the
    // virtual seat.
    vehicle.Seats().Occupy(&driver, 0);
    vehicle.Seats().SetSeated(0, true);
    vehicle.SetCategory(5);
    driver.SetCategory(3);
    // The lower number wins from either side: 5 and 3 give 3, then 5 and 7 give 5.
    EXPECT_EQ(vehicle.GetCategory(), 3);
    driver.SetCategory(7);
    EXPECT_EQ(vehicle.GetCategory(), 5);
    // Locals are destroyed in reverse order, so the rider goes before the vehicle. The seat is
    // emptied first, and the vehicle is not left holding a rider that no longer exists.
    vehicle.Seats().ClearSeat(0);
}

}  // namespace
