// The swing of a hinged part frame by frame, the pool of sixteen loose
// parts and their flight, and the player's hot-wire record with its place
// in the save record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/SaveGame.h"
#include "engine/foundation/FixedQuaternion.h"
#include "engine/vehicles/HotWireRecord.h"
#include "engine/vehicles/LooseParts.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace {

// A vehicle without a record, so its parts have no model part behind them.
class cBareVehicle : public cVehicle {
public:
    cBareVehicle() : cVehicle(4, 0, kTypeId) {}
    void Render(const cBaseCam&) override {}
};

class HingedPartTest : public cEntityWorldTest {};

// What one call should leave in the part, and in moved what it should return.
struct sFrame {
    int16_t angle;
    int8_t speed;
    uint8_t state;
    bool moved;
};

// The part is passed by reference and carried from row to row, so each row starts from the result
// of the one before and a wrong frame upsets those after it.
void ExpectFrames(cBareVehicle& vehicle, cVehicle::sPartSwing& part, int32_t limit, const std::vector<sFrame>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // Cleared before each step, so a set flag can only come from this call. The flag belongs
        // to part 2, the index handed to the swing.
        vehicle.SetFlagB(cVehicle::kFlagBPartNodeShift + 2, false);
        EXPECT_EQ(SwingHingedPart(part, limit, vehicle, 2), frames[i].moved);
        EXPECT_EQ(part.angle, frames[i].angle);
        EXPECT_EQ(part.angularSpeed, frames[i].speed);
        EXPECT_EQ(part.state, frames[i].state);
        EXPECT_EQ(vehicle.GetFlagB(cVehicle::kFlagBPartNodeShift + 2), frames[i].moved) << "the node is rebuilt";
    }
}

TEST_F(HingedPartTest, AFlungPartSlowsStopsAtItsLimitAndSwingsShut) {
    cBareVehicle vehicle;
    // A fling loses 5 per frame before it moves: 40 becomes 35 and the angle 35, then 30 and 65.
    // At 90 the speed of 20 would give 110, so the angle stops at 100 and the speed turns to -10,
    // half of it reversed. That is below 10, so the next frame ends the fling without moving.
    // Closing from 25 at -30 would give -5, which is cut to 0.
    cVehicle::sPartSwing part{0, 40, kHingeFlungOpen};
    ExpectFrames(vehicle, part, 100,
                 {
                     {35, 35, kHingeFlungOpen, true},
                     {65, 30, kHingeFlungOpen, true},
                     {90, 25, kHingeFlungOpen, true},
                     // 110 is past the limit: stopped there, bouncing back.
                     {100, -10, kHingeFlungOpen, true},
                     {100, 0, kHingeSwingingShut, false},
                     {95, -5, kHingeSwingingShut, true},
                     {85, -10, kHingeSwingingShut, true},
                     {70, -15, kHingeSwingingShut, true},
                     {50, -20, kHingeSwingingShut, true},
                     {25, -25, kHingeSwingingShut, true},
                     // Passing below 0 shuts it there.
                     {0, 0, kHingeSwingingShut, true},
                     // Without a model part there is nothing to make fast.
                     {0, 0, kHingeStill, false},
                 });
}

TEST_F(HingedPartTest, AClosingPartGainsFivePerFrameUpTo44) {
    cBareVehicle vehicle;
    // Far beyond the limit of 192 on purpose: the limit does not stop a closing part, and ten
    // frames take only 268 off the angle, so it never reaches 0 and the speed cap shows.
    cVehicle::sPartSwing part{1000, 0, kHingeSwingingShut};
    int32_t angle = 1000;
    // 40 + 5 would be 45, so the cap of 44 cuts the last gain to 4.
    for (const int32_t speed : {-5, -10, -15, -20, -25, -30, -35, -40, -44, -44}) {
        angle += speed;
        EXPECT_TRUE(SwingHingedPart(part, 192, vehicle, 0));
        EXPECT_EQ(part.angularSpeed, speed);
        EXPECT_EQ(part.angle, angle);
    }
    // A part still moving open is turned round at once.
    cVehicle::sPartSwing opening{50, 20, kHingeSwingingShut};
    EXPECT_TRUE(SwingHingedPart(opening, 192, vehicle, 0));
    EXPECT_EQ(opening.angularSpeed, -5);
    EXPECT_EQ(opening.angle, 45);
}

TEST_F(HingedPartTest, OpeningAndFlingingByState) {
    cBareVehicle vehicle;
    // Each case is a single frame. Opening at 185 + 10 = 195 passes 192, so the part stops there
    // at -5, half the speed reversed. A fling above 10 loses 5, so 12 becomes 7, and the next
    // frame, below 10, ends it without movement. A still part with speed keeps that speed
    // unchanged.
    const struct {
        const char* name;
        cVehicle::sPartSwing part;
        int32_t limit;
        sFrame after;
    } cases[] = {
        {"opening below the limit goes at 10", {50, 0, kHingeOpening}, 192, {60, 10, kHingeOpening, true}},
        {"opening bounces off the limit", {185, 10, kHingeOpening}, 192, {192, -5, kHingeOpening, true}},
        {"opening at the limit comes to rest", {192, 0, kHingeOpening}, 192, {192, 0, kHingeStill, false}},
        {"a fling at exactly 10 is kept", {20, 10, kHingeFlungOpen}, 192, {30, 10, kHingeFlungOpen, true}},
        {"a fling at 12 slows to 7", {20, 12, kHingeFlungOpen}, 192, {27, 7, kHingeFlungOpen, true}},
        {"a fling below 10 ends", {20, 7, kHingeFlungOpen}, 192, {20, 0, kHingeSwingingShut, false}},
        {"a still part with speed still moves", {20, 6, kHingeStill}, 192, {26, 6, kHingeStill, true}},
        {"a still part without speed stays", {20, 0, kHingeStill}, 192, {20, 0, kHingeStill, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the swing writes to the part and the table is const.
        cVehicle::sPartSwing part = c.part;
        ExpectFrames(vehicle, part, c.limit, {c.after});
    }
}

// The pool is shared by the whole program, so it is emptied before and after a test; pieces left
// over would shift the indices that Spawn returns.
class LoosePartsTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        ClearLooseParts();
        mAt.SetIdentity();
    }
    void TearDown() override {
        ClearLooseParts();
        cEntityWorldTest::TearDown();
    }
    sFixedMatrix mAt{};
};

TEST_F(LoosePartsTest, ASeventeenthPartIsRefusedUntilOneIsFreed) {
    // Slots are handed out in order from 0, so the returned index can be compared with the loop
    // counter.
    for (int32_t i = 0; i < cLooseParts::kCount; ++i) EXPECT_EQ(LooseParts().Spawn(mAt, {}, {}), i);
    EXPECT_EQ(LooseParts().Spawn(mAt, {}, {}), cLooseParts::kNone);
    LooseParts().Free(5);
    EXPECT_FALSE(LooseParts().IsActive(5));
    // Slot 5 is the only free one, so the new piece must get it: a freed index comes back into
    // use, and an owner must not keep one after freeing it.
    EXPECT_EQ(LooseParts().Spawn(mAt, {}, {}), 5);
    // Indices outside the pool are ignored.
    LooseParts().Free(-1);
    LooseParts().Free(cLooseParts::kCount);
    EXPECT_EQ(LooseParts().Part(cLooseParts::kCount), nullptr);
    ClearLooseParts();
    for (int32_t i = 0; i < cLooseParts::kCount; ++i) EXPECT_FALSE(LooseParts().IsActive(i)) << i;
}

TEST_F(LoosePartsTest, APieceTakesThePlaceAndTurnOfItsMatrix) {
    sFixedMatrix matrix{};
    matrix.SetRotateZ(16384);
    matrix.t = {4096, -8192, 12288};
    const int32_t index = LooseParts().Spawn(matrix, {1, 2, 3}, {4, 5, 6});
    const sLoosePart* part = LooseParts().Part(index);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->position.x, 4096);
    EXPECT_EQ(part->position.y, -8192);
    EXPECT_EQ(part->position.z, 12288);
    EXPECT_EQ(part->velocity.y, 2);
    EXPECT_EQ(part->spin.z, 6);
    sFixedMatrix back{};
    ASSERT_TRUE(LooseParts().GetMatrix(index, back));
    // A piece stores its turn as a quaternion and the matrix is rebuilt from it, so entries may be
    // off by 2 / 4096 through rounding. The position is copied and stays exact.
    for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(back.m[i], matrix.m[i], 2) << i;
    EXPECT_EQ(back.t.z, 12288);
}

TEST_F(LoosePartsTest, AStepFallsDampsAndMovesAThirtiethOfASecond) {
    mAt.t = {0, 0, 40960};
    const int32_t index = LooseParts().Spawn(mAt, {4096, -8192, 0}, {});
    UpdateLooseParts();
    const sLoosePart* part = LooseParts().Part(index);
    // 4096 x 973 / 1024; gravity first: -3944 x 973 / 1024.
    EXPECT_EQ(part->velocity.x, 3892);
    EXPECT_EQ(part->velocity.y, -7784);
    EXPECT_EQ(part->velocity.z, -3747);
    // x 17 / 512.
    EXPECT_EQ(part->position.x, 129);
    EXPECT_EQ(part->position.y, -258);
    EXPECT_EQ(part->position.z, 40960 - 124);
    EXPECT_EQ(part->orientation.w, 4096) << "no spin, no turn";
    EXPECT_EQ(part->orientation.z, 0);
}

TEST_F(LoosePartsTest, ASpinningPieceTurnsAboutItsAxisAndStaysUnit) {
    const int32_t index = LooseParts().Spawn(mAt, {}, {0, 0, 4 * 4096});
    for (int32_t frame = 0; frame < 30; ++frame) UpdateLooseParts();
    const sFixedQuaternion& q = LooseParts().Part(index)->orientation;
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 0);
    // Four radians a second for a second: half of that about z.
    EXPECT_GT(q.z, 3500);
    // The squared length may be off by 40 / 4096, about one percent. Without being brought back to
    // unit length, the quaternion would grow a little with each step and distort the matrix made
    // from it.
    EXPECT_NEAR(int64_t{q.z} * q.z + int64_t{q.w} * q.w, int64_t{4096} * 4096, 4096 * 40);
}

TEST_F(LoosePartsTest, APieceAtMinus20OrBelowIsNoLongerStepped) {
    const struct {
        int32_t z;
        // The limit is -20.0, which is -81920, and it is itself out of range; one unit higher, at
        // -81919, a piece still moves.
        bool stepped;
    } cases[] = {{-81920, false}, {-90000, false}, {-81919, true}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        ClearLooseParts();
        mAt.t = {0, 0, c.z};
        // Speed and spin are both non-zero, so position, velocity and turn would each change in a
        // step, and a piece left alone shows in all three.
        const int32_t index = LooseParts().Spawn(mAt, {4096, 0, 0}, {4096, 0, 0});
        UpdateLooseParts();
        const sLoosePart* part = LooseParts().Part(index);
        EXPECT_TRUE(part->active) << "it stays until its owner frees it";
        EXPECT_EQ(part->position.z != c.z, c.stepped);
        EXPECT_EQ(part->velocity.x != 4096, c.stepped);
        EXPECT_EQ(part->orientation.w != 4096, c.stepped);
    }
}

TEST_F(LoosePartsTest, TheVehicleTableResetClearsThePool) {
    LooseParts().Spawn(mAt, {}, {});
    ResetVehicleTables();
    // Slot 0 is the one just used, because SetUp had emptied the pool.
    EXPECT_FALSE(LooseParts().IsActive(0));
}

// --- the hot-wire record ---

class HotWireRecordTest : public cEntityWorldTest {};

TEST_F(HotWireRecordTest, HotWiringSetsTheModelBitAndCountsPerKindUpTo15) {
    cBareVehicle vehicle;
    vehicle.SetModel(70);
    vehicle.SetAlarmKind(2);
    sHotWireRecord record;
    // The count stops at 15 after twenty calls, while the model bit is simply set again to the
    // same value.
    for (int32_t i = 0; i < 20; ++i) RecordHotwire(record, vehicle);
    EXPECT_EQ(GetHotwireCount(record, 2), 15);
    // Model 70 is bit 6 of word 2, as 70 = 2 x 32 + 6.
    EXPECT_EQ(record.models, (std::array<uint32_t, 4>{0, 0, 1u << 6, 0}));
    EXPECT_TRUE(HasHotwiredModel(record, 70));
    EXPECT_FALSE(HasHotwiredModel(record, 71));

    vehicle.SetModel(127);
    vehicle.SetAlarmKind(0);
    RecordHotwire(record, vehicle);
    // Model 127 is the last that four words of 32 bits can hold: word 3, bit 31.
    EXPECT_EQ(record.models[3], 1u << 31);
    EXPECT_EQ(record.counts, (std::array<uint8_t, 4>{1, 0, 15, 0}));
    // Kinds outside 0 to 3 read as 0 and do not reach past the four counts.
    for (const int32_t kind : {-1, 4, 255}) EXPECT_EQ(GetHotwireCount(record, kind), 0) << kind;

    // A vehicle without a model counts for its kind only.
    vehicle.SetModel(-1);
    RecordHotwire(record, vehicle);
    EXPECT_EQ(record.counts[0], 2);
    EXPECT_EQ(record.models, (std::array<uint32_t, 4>{0, 0, 1u << 6, 1u << 31}));

    ClearHotwireRecord(record);
    EXPECT_EQ(record.models, (std::array<uint32_t, 4>{}));
    EXPECT_EQ(record.counts, (std::array<uint8_t, 4>{}));
}

TEST(HotWireSaveTest, TheRecordSurvivesSaveAndLoadAtItsPlaceInTheSaveRecord) {
    constexpr uint32_t kModelsAt = 340;
    constexpr uint32_t kCountsAt = 257;
    // Filled with 0xEE and not 0, so that bytes read or written outside the record's two places
    // show up in the comparisons.
    std::vector<uint8_t> saved(kSaveRecordSize, 0xEE);
    const std::array<uint32_t, 4> models = {0x80000001u, 0x00010000u, 0u, 0x40000000u};
    for (uint32_t word = 0; word < 4; ++word) record_bytes::Put32(saved, kModelsAt + 4 * word, models[word]);
    saved[kCountsAt + 0] = 3;
    saved[kCountsAt + 1] = 0;
    saved[kCountsAt + 2] = 15;
    saved[kCountsAt + 3] = 7;

    sHotWireRecord record;
    LoadHotwireRecord(record, saved);
    EXPECT_EQ(record.models, models);
    EXPECT_EQ(record.counts, (std::array<uint8_t, 4>{3, 0, 15, 7}));
    EXPECT_TRUE(HasHotwiredModel(record, 0));
    EXPECT_TRUE(HasHotwiredModel(record, 31));
    // The bit in word 1 is bit 16, so the model is 32 + 16 = 48; in word 3 it is bit 30, so 96 +
    // 30 = 126.
    EXPECT_TRUE(HasHotwiredModel(record, 48));
    EXPECT_TRUE(HasHotwiredModel(record, 126));

    std::vector<uint8_t> written(kSaveRecordSize, 0xEE);
    SaveHotwireRecord(record, written);
    EXPECT_EQ(written, saved) << "the 16 bytes and the word of counts, nothing else";

    // A span that is not a whole save record is left alone.
    sHotWireRecord untouched;
    // The span ends right after the model words, so both fields would fit in it. It is refused all
    // the same: the size of the whole record is what counts, not whether the fields can be
    // reached.
    LoadHotwireRecord(untouched, std::span<const uint8_t>(saved.data(), kModelsAt + 16));
    EXPECT_EQ(untouched.counts, (std::array<uint8_t, 4>{}));
    std::vector<uint8_t> shortRecord(kModelsAt + 16, 0xEE);
    SaveHotwireRecord(record, shortRecord);
    EXPECT_EQ(shortRecord, std::vector<uint8_t>(kModelsAt + 16, 0xEE));
}

}  // namespace
