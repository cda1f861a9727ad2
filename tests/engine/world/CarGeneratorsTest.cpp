/*
 * Checks how a sector's block of car generator records becomes parked vehicles. Block builds the
 * raw bytes, QueueSectorCarGens filters the records and copies the accepted ones into eight slots,
 * and UpdateCarGens later turns a slot into a vehicle, keeps it waiting or drops it. Tests see the
 * result through the pending count and through Vehicles, which reads the process lists. The slots
 * belong to the fixture, but the save record, the sector switches and the vehicle information are
 * shared, so a test that changes a level or a switch puts it back itself.
 */
#include "engine/world/CarGenerators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/SaveGame.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/core/SpawnerTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/renderer/StillCam.h"

namespace {

using tBytes = std::vector<uint8_t>;

constexpr uint8_t kModel = 10;

// One 20-byte record as block 7 lays it out.
struct sRecordFields {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint16_t heading = 0;
    uint8_t model = kModel;
    // No flags means chance threshold 0, the record's own model and its exact place, so a default
    // record is never dropped by chance.
    uint8_t flags = 0;
    // 25 is the first index past the colours and stands for keeping the model's own.
    uint8_t colour = 25;
};

// The count is passed apart from the records so that a test can write one that does not match the
// bytes that follow.
tBytes Block(const std::vector<sRecordFields>& records, int32_t count) {
    // Four bytes of count, then 20 for each record, so the second record starts at byte 24. Bytes
    // 17 to 19 of a record are not written below and keep the filler 0xEE.
    tBytes block(4 + 20 * records.size(), 0xEE);
    record_bytes::Put32(block, 0, static_cast<uint32_t>(count));
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = 4 + 20 * i;
        const sRecordFields& r = records[i];
        record_bytes::Put32(block, at, static_cast<uint32_t>(r.x));
        record_bytes::Put32(block, at + 4, static_cast<uint32_t>(r.y));
        record_bytes::Put32(block, at + 8, static_cast<uint32_t>(r.z));
        record_bytes::Put16(block, at + 12, r.heading);
        block[at + 14] = r.model;
        block[at + 15] = r.flags;
        block[at + 16] = r.colour;
    }
    return block;
}
tBytes Block(const std::vector<sRecordFields>& records) {
    return Block(records, static_cast<int32_t>(records.size()));
}

// Puts a threshold of 0 to 7 into its place in the flags byte, leaving the other flags clear.
uint8_t Chance(uint8_t threshold) { return static_cast<uint8_t>(threshold << sCarGenRecord::kChanceShift); }

class CarGeneratorsTest : public cSpawnerTest {
protected:
    void SetUp() override {
        cSpawnerTest::SetUp();
        slots.Clear();
        MakeSectorResidentAt(kPlace.x, kPlace.y);
    }

    // Every vehicle of the process lists 4 and 5.
    static std::vector<cVehicle*> Vehicles() {
        std::vector<cVehicle*> out;
        cProcessListIterator list;
        for (cEntity* e = list.Begin((1u << 4) | (1u << 5)); e != nullptr; e = list.Next()) {
            // The cast passes over entities of the two lists that are not vehicles. Cars that a
            // test made itself are counted too, which is why some tests expect one vehicle when
            // nothing was generated.
            if (auto* vehicle = dynamic_cast<cVehicle*>(e)) out.push_back(vehicle);
        }
        return out;
    }

    void Queue(const sRecordFields& fields) { QueueSectorCarGens(slots, Block({fields})); }

    static constexpr sFixedVector kPlace{Units(100), Units(200), 0};
    CarGenSlots slots;
};

TEST_F(CarGeneratorsTest, TheRecordIsReadFromItsTwentyBytes) {
    // The values show up a wrong width or sign: 70000 does not fit 16 bits, x and z are negative,
    // and heading 0xC000 reads as -16384.
    const tBytes block = Block({{.x = -5, .y = 70000, .z = -20481, .heading = 0xC000, .model = 37, .flags = 0xA5,
                                 .colour = 7}});
    const cCarGenBlock records(block);
    ASSERT_TRUE(records.Fits());
    ASSERT_EQ(records.Count(), 1u);
    const sCarGenRecord record = records[0];
    EXPECT_EQ(record.position.x, -5);
    EXPECT_EQ(record.position.y, 70000);
    EXPECT_EQ(record.position.z, -20481);
    EXPECT_EQ(record.heading, static_cast<int16_t>(0xC000));
    EXPECT_EQ(record.model, 37);
    EXPECT_EQ(record.flags, 0xA5);
    // Bits 3 to 5 of 0xA5 (1010 0101) are 100, which is 4.
    EXPECT_EQ(record.ChanceThreshold(), 4);
    EXPECT_EQ(record.colour, 7);
}

TEST_F(CarGeneratorsTest, ABlockMustHoldTheRecordsItsCountNames) {
    struct sCase {
        const char* what;
        tBytes block;
        bool fits;
        uint32_t count;
    };
    // Two records make 44 bytes; a count of 3 would need 64.
    const std::vector<sRecordFields> two(2);
    const sCase cases[] = {
        {"exactly two", Block(two), true, 2},
        {"room to spare", Block(two, 1), true, 1},
        {"one too many", Block(two, 3), false, 0},
        {"negative", Block(two, -1), false, 0},
        {"far past the end", Block(two, 0x7FFFFFFF), false, 0},
        {"empty list", Block({}, 0), true, 0},
        {"no block", {}, true, 0},
        {"shorter than its count", tBytes(3, 0), false, 0},
    };
    // The largest count must not slip through by overflow: 0x7FFFFFFF x 20 + 4 wraps to -16 in 32
    // bits, which would look as if it fitted. A block that does not fit reports 0 records, so a
    // loop over Count reads nothing.
    for (const sCase& c : cases) {
        const cCarGenBlock records(c.block);
        EXPECT_EQ(records.Fits(), c.fits) << c.what;
        EXPECT_EQ(records.Count(), c.count) << c.what;
    }
    cTraceCapture trace;
    // The block claims two records and holds one. The good first record is not queued either: a
    // bad block is refused as a whole, with a trace line.
    QueueSectorCarGens(slots, Block({{.x = kPlace.x, .y = kPlace.y}}, 2));
    EXPECT_EQ(slots.PendingCount(), 0u);
    EXPECT_TRUE(trace.Contains("world.bin")) << trace.Lines();
}

TEST_F(CarGeneratorsTest, ThresholdZeroAlwaysQueuesAndFourToSevenNever) {
    struct sCase {
        uint8_t threshold;
        int32_t low;
        int32_t high;
    };
    // Out of 200 tries with a free slot: d = 0..3 must reach the threshold.
    const sCase cases[] = {{0, 200, 200}, {1, 125, 175}, {2, 70, 130}, {3, 25, 75},
                           {4, 0, 0},     {5, 0, 0},     {6, 0, 0},    {7, 0, 0}};
    // A threshold t passes (4 - t) of the 4 draws, so the averages are 150, 100 and 50 for 1, 2
    // and 3. The bounds lie about four standard deviations out, so chance alone should hardly ever
    // fail the test.
    for (const sCase& c : cases) {
        int32_t queued = 0;
        for (int32_t i = 0; i < 200; ++i) {
            // Without this the eight slots would fill up and later tries would be refused for lack
            // of room, not by the draw.
            slots.Clear();
            Queue({.x = kPlace.x, .y = kPlace.y, .flags = Chance(c.threshold)});
            queued += static_cast<int32_t>(slots.PendingCount());
        }
        EXPECT_GE(queued, c.low) << "threshold " << int{c.threshold};
        EXPECT_LE(queued, c.high) << "threshold " << int{c.threshold};
    }
}

TEST_F(CarGeneratorsTest, AQueuedSlotTakesTheRecordWithItsSpreadsAndSpawnValue) {
    Queue({.x = kPlace.x, .y = kPlace.y, .z = 3, .heading = 1000, .flags = 0x40, .colour = 200});
    const sCarGenSlot& slot = slots.Slots()[0];
    ASSERT_EQ(slot.inUse, 1);
    EXPECT_EQ(slot.position.x, kPlace.x);
    EXPECT_EQ(slot.position.y, kPlace.y);
    EXPECT_EQ(slot.position.z, 3);
    EXPECT_EQ(slot.heading, 1000);
    EXPECT_EQ(slot.model, kModel);
    EXPECT_EQ(slot.age, 0);
    // Comes from flag 0x40, the one flag set in this record.
    EXPECT_EQ(slot.keepParkedMark, 1);
    EXPECT_EQ(slot.spawnValue % 25, 0);
    // Together with the remainder check this leaves 25, 50, 75 and 100.
    EXPECT_GE(slot.spawnValue, 25);
    EXPECT_LE(slot.spawnValue, 100);
    EXPECT_EQ(slot.colour, 25) << "an index past the colours keeps the model's";

    // The random spreads stay within 0.2 units and about 5 degrees.
    for (int32_t i = 0; i < 100; ++i) {
        slots.Clear();
        Queue({.x = kPlace.x, .y = kPlace.y, .heading = 1000, .flags = 0x06});
        const sCarGenSlot& spread = slots.Slots()[0];
        // Each axis has just two outcomes: the exact place, or 0.2 units (819) below it.
        EXPECT_TRUE(spread.position.x == kPlace.x || spread.position.x == kPlace.x - 819);
        EXPECT_TRUE(spread.position.y == kPlace.y || spread.position.y == kPlace.y - 819);
        // With 65536 to a full turn, 5 degrees is 910, so the heading lies between 90 and 1909.
        EXPECT_GE(spread.heading, 1000 - 910);
        EXPECT_LE(spread.heading, 1000 + 909);
    }
}

TEST_F(CarGeneratorsTest, ARecordThatNamesNoVehicleModelIsSkipped) {
    // With the information table loaded, only its records are vehicle models.
    models.emplace(cVehicleModelRig::Records(20));
    Queue({.x = kPlace.x, .y = kPlace.y, .model = 20});
    Queue({.x = kPlace.x, .y = kPlace.y, .model = 127});
    EXPECT_EQ(slots.PendingCount(), 0u);
    Queue({.x = kPlace.x, .y = kPlace.y, .model = 19});
    EXPECT_EQ(slots.PendingCount(), 1u);
}

TEST_F(CarGeneratorsTest, ARandomModelIsAResidentOneOfTheRightKind) {
    constexpr int32_t kBoatModel = 40;
    cVehicleModelRig::SetCategory(kBoatModel, 2);
    models->MakeResident({kModel, kBoatModel});
    // Flag 0x01 asks for a random model, so the 99 in the record is ignored. The height is one
    // step below -5.0 units (-20480), just enough to call for a boat.
    Queue({.x = kPlace.x, .y = kPlace.y, .z = -20481, .model = 99, .flags = 0x01});
    Queue({.x = kPlace.x + Units(20), .y = kPlace.y, .z = 0, .model = 99, .flags = 0x01});
    ASSERT_EQ(slots.PendingCount(), 2u);
    EXPECT_EQ(slots.Slots()[0].model, kBoatModel) << "below -5.0 units a boat";
    EXPECT_EQ(slots.Slots()[1].model, kModel);

    // Nothing resident, or a model kept out of the generators: nothing.
    slots.Clear();
    models->Evict();
    Queue({.x = kPlace.x, .y = kPlace.y, .z = -20481, .flags = 0x01});
    Queue({.x = kPlace.x, .y = kPlace.y, .flags = 0x01});
    EXPECT_EQ(slots.PendingCount(), 0u);
    // The eviction above leaves this as the only resident model, so marking it as not generated
    // leaves nothing to choose from.
    models->MakeResident({kModel});
    sVehicleModelInfo kept;
    kept.flags = sVehicleModelInfo::kFlagNotGenerated;
    VehicleInfoManager().SetModelInfo(kModel, kept);
    Queue({.x = kPlace.x, .y = kPlace.y, .flags = 0x01});
    EXPECT_EQ(slots.PendingCount(), 0u);
}

TEST_F(CarGeneratorsTest, TheNinthRecordIsIgnoredWhileEightArePending) {
    std::vector<sRecordFields> records;
    // Steps of 20 units give each record its own x, by which the ninth can be recognised if it
    // took a slot.
    for (int32_t i = 0; i < 9; ++i) records.push_back({.x = kPlace.x + Units(20) * i, .y = kPlace.y});
    QueueSectorCarGens(slots, Block(records));
    ASSERT_EQ(slots.PendingCount(), 8u);
    for (const sCarGenSlot& slot : slots.Slots()) EXPECT_NE(slot.position.x, records[8].x);
}

TEST_F(CarGeneratorsTest, ARecordIsSkippedWhereAVehicleAlreadyStands) {
    auto* car = cCar::Create(kModel);
    // 7.9 and 8.1 units bracket the clearance of 8.0. The refused record is not held back for
    // later: once the car has moved away it has to be queued again.
    car->SetPosition({kPlace.x + Units(7.9), kPlace.y, 0});
    Queue({.x = kPlace.x, .y = kPlace.y});
    EXPECT_EQ(slots.PendingCount(), 0u);
    car->SetPosition({kPlace.x + Units(8.1), kPlace.y, 0});
    Queue({.x = kPlace.x, .y = kPlace.y});
    EXPECT_EQ(slots.PendingCount(), 1u);
}

TEST_F(CarGeneratorsTest, AProgressGatedRecordWaitsForLevel102) {
    const sRecordFields gated{.x = kPlace.x, .y = kPlace.y, .flags = sCarGenRecord::kFlagNeedsProgress};
    Queue(gated);
    EXPECT_EQ(slots.PendingCount(), 0u);
    // Level 102 of the progress record: bits 12-13 of its word at byte 100
    // (the save record's script section starts at byte 1144).
    uint8_t& levels = SaveGameRecord().bytes[1144 + 100 + 1];
    // Bit 12 of the little-endian word is bit 4 of its second byte, so 0x10 raises the level from
    // 0 to 1.
    levels |= 0x10;
    Queue(gated);
    // Clears both bits of the level before the check, since the save record outlives this test.
    levels &= static_cast<uint8_t>(~0x30);
    EXPECT_EQ(slots.PendingCount(), 1u);
}

TEST_F(CarGeneratorsTest, AReadySlotMakesItsVehicleAtThePlace) {
    // Painted in every colour, so that the vehicle keeps the slot's.
    models.emplace(cVehicleModelRig::Records(), std::vector<uint16_t>{}, cVehicleModelRig::PaintedModel());
    // Residency has to be set up on the rig that has just replaced the fixture's; with the model
    // at hand, a single update makes the vehicle.
    models->MakeResident({kModel});
    Queue({.x = kPlace.x, .y = kPlace.y, .heading = 0x4000, .colour = 7});
    UpdateCarGens(slots);
    EXPECT_EQ(slots.PendingCount(), 0u);
    const std::vector<cVehicle*> made = Vehicles();
    ASSERT_EQ(made.size(), 1u);
    const cVehicle& vehicle = *made[0];
    EXPECT_EQ(vehicle.GetModelIndex(false), kModel);
    EXPECT_EQ(vehicle.GetPosition().x, kPlace.x);
    EXPECT_EQ(vehicle.GetPosition().y, kPlace.y);
    EXPECT_EQ(static_cast<uint16_t>(vehicle.GetHeading()), 0x4000);
    EXPECT_EQ(vehicle.GetColour(), 7);
    EXPECT_TRUE(vehicle.IsAlarmArmed());
    EXPECT_TRUE(vehicle.IsWorldOwned()) << "counted in the population";
    EXPECT_EQ(vehicle.GetAlarmKind(), 0u) << "the record does not keep it";
}

TEST_F(CarGeneratorsTest, AModelThatNeverArrivesFreesItsSlotAtThe255thUpdate) {
    Queue({.x = kPlace.x, .y = kPlace.y});
    // Runs updates 1 to 254, which leave the slot waiting because the model is never made
    // resident. The update after the checks is the 255th.
    for (int32_t update = 1; update < 255; ++update) UpdateCarGens(slots);
    EXPECT_EQ(slots.PendingCount(), 1u);
    // Waiting slots have asked for their model; the request is still open when the slot gives up.
    EXPECT_TRUE(VehicleInfoManager().IsModelPending(kModel));
    UpdateCarGens(slots);
    EXPECT_EQ(slots.PendingCount(), 0u);
    EXPECT_TRUE(Vehicles().empty());
}

TEST_F(CarGeneratorsTest, APlaceTakenOrSwitchedOffDropsTheSlot) {
    models->MakeResident({kModel});
    Queue({.x = kPlace.x, .y = kPlace.y});
    auto* car = cCar::Create(kModel);
    // The car arrives after the record was queued, 5 units off and so inside the clearance. The
    // update has to test the place again, and it drops the slot instead of waiting for room.
    car->SetPosition({kPlace.x, kPlace.y + Units(5), 0});
    UpdateCarGens(slots);
    EXPECT_EQ(slots.PendingCount(), 0u);
    EXPECT_EQ(Vehicles().size(), 1u);

    // Far enough away that only the sector switch can stop the next slot.
    car->SetPosition({kPlace.x + Units(40), kPlace.y, 0});
    Queue({.x = kPlace.x, .y = kPlace.y});
    const sSectorCell cell = WorldToSector(kPlace.x, kPlace.y);
    SectorGrid().IncrementSwitch(cSectorGrid::kSwitchCarGenerators, cell, cell);
    UpdateCarGens(slots);
    // The switch is a count shared by the whole grid, so it is lowered again before the checks.
    SectorGrid().DecrementSwitch(cSectorGrid::kSwitchCarGenerators, cell, cell);
    EXPECT_EQ(slots.PendingCount(), 0u);
    EXPECT_EQ(Vehicles().size(), 1u);
}

TEST_F(CarGeneratorsTest, AKeepMarkSlotOnScreenIsMadeOnlyAtFullSpawnValue) {
    models->MakeResident({kModel});
    CreateCameraPool();
    SetViewSize(1024, 768);
    cPlayer& player = AddPlayer(0, 100, 180);
    auto* camera = new cStillCam;
    camera->PlaceAt({kPlace.x, kPlace.y - Units(20), Units(2)});
    player.CamManager().SetCamera(nullptr, camera, 0, true);
    // The rule under test applies only on screen; if the camera missed the place, the refused
    // cases would prove nothing.
    ASSERT_TRUE(IsSphereOnScreen(kPlace, 5 * kFixedOne)) << "the player's camera sees the place";
    struct sCase {
        uint8_t spawnValue;
        uint8_t keep;
        bool made;
    };
    // With the keep mark, 100 is made while 75 and 25 are not; without it, 75 is enough.
    const sCase cases[] = {{100, 1, true}, {75, 1, false}, {25, 1, false}, {75, 0, true}};
    for (const sCase& c : cases) {
        slots.Clear();
        // Filled in directly, because Queue would draw the spawn value at random.
        slots.Slots()[0] = {kPlace, 0, 0, kModel, 1, c.keep, c.spawnValue, 25};
        UpdateCarGens(slots);
        const std::vector<cVehicle*> made = Vehicles();
        EXPECT_EQ(made.size(), c.made ? 1u : 0u) << int{c.spawnValue} << " keep " << int{c.keep};
        // Empty in both outcomes: a slot refused on screen is dropped, not tried again at the next
        // update.
        EXPECT_EQ(slots.PendingCount(), 0u);
        // A vehicle left standing would block the same place for the next case.
        for (cVehicle* vehicle : made) vehicle->Delete(true);
    }
    DestroyPlayers();
    ResetCameraView();
}

TEST_F(CarGeneratorsTest, ASlotWaitsWhileNoVehicleCanBeMade) {
    models->MakeResident({kModel});
    Queue({.x = kPlace.x, .y = kPlace.y});
    {
        // Leaves no room for a new vehicle until the end of this block.
        const sPoolFiller full;
        UpdateCarGens(slots);
        // A lack of room is treated as passing, so the slot stays, unlike one whose place is
        // taken. The update after the block then makes the vehicle from it.
        EXPECT_EQ(slots.PendingCount(), 1u);
    }
    UpdateCarGens(slots);
    EXPECT_EQ(slots.PendingCount(), 0u);
    EXPECT_EQ(Vehicles().size(), 1u);
}

}  // namespace
