// Skid marks: the record's field layout, which record a segment goes to,
// growth under hold-off, what ends a mark, its fade to free, and the strips
// as GL is given them.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SkidMarks.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/engine/renderer/GlTestSurface.h"

namespace {

// World units to fixed point with 12 fraction bits, cut toward zero: U(0.5) is 2048, and 0.3 units
// give 1228.8, hence the 1228 of kLift.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

constexpr uint32_t kOwnerA = 0x100;
constexpr uint32_t kOwnerB = 0x200;
// Across the wheel along +y: g = 4096 x 6560 >> 16 = 410 (0.1 units).
constexpr sFixedVector kSideY{0, 4096, 0};
constexpr int32_t kG = 410;
constexpr int32_t kLift = 1228;  // 0.3 units

// Marks store origin and points with four more fraction bits than the vectors passed to Add. The
// side offset 410 becomes 6560 and the lift 1228 becomes 19648.
sFixedVector To16(const sFixedVector& v) { return {v.x * 16, v.y * 16, v.z * 16}; }

void ExpectVector(const sFixedVector& actual, const sFixedVector& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

// The state of a free record. Owner 0 means free, while alpha and fade counter already hold the
// values a new mark starts with.
void ExpectReset(const sSkidMark& mark) {
    EXPECT_EQ(mark.ownerId, 0u);
    EXPECT_EQ(mark.fadeCounter, 120);
    EXPECT_EQ(mark.pointCount, 0);
    EXPECT_EQ(mark.growing, 0);
    EXPECT_EQ(mark.holdOff, 0);
    EXPECT_EQ(mark.alpha, 12);
    EXPECT_EQ(mark.fadeEnabled, 1);
    ExpectVector(mark.origin, {0, 0, 0});
    // ASSERT leaves this helper at the first bad point, so a stale record reports once and not up
    // to 250 times. The calling test carries on.
    for (const sFixedVector& p : mark.points) ASSERT_TRUE(p.x == 0 && p.y == 0 && p.z == 0);
}

class SkidMarksTest : public ::testing::Test {
protected:
    void SetUp() override { mMarks = std::make_unique<cSkidMarks>(); }

    // Add and then the frame's update, as the game's process step runs them.
    void Frame(uint32_t owner, const sFixedVector& at, uint8_t holdOff) {
        mMarks->Add(owner, at, kSideY, holdOff);
        mMarks->Update();
    }

    sSkidMark& Mark(int32_t i) { return mMarks->Mark(i); }

    std::unique_ptr<cSkidMarks> mMarks;
};

TEST(SkidMarkLayoutTest, FieldsSitInTheirOrder) {
    EXPECT_EQ(offsetof(sSkidMark, ownerId), 0u);
    EXPECT_EQ(offsetof(sSkidMark, fadeCounter), 4u);
    EXPECT_EQ(offsetof(sSkidMark, pointCount), 5u);
    EXPECT_EQ(offsetof(sSkidMark, growing), 6u);
    EXPECT_EQ(offsetof(sSkidMark, holdOff), 7u);
    EXPECT_EQ(offsetof(sSkidMark, alpha), 8u);
    EXPECT_EQ(offsetof(sSkidMark, fadeEnabled), 9u);
    // The two single bytes at 8 and 9 leave a gap of two, because the vector of 32-bit values is
    // aligned to 4.
    EXPECT_EQ(offsetof(sSkidMark, origin), 12u);
    EXPECT_EQ(offsetof(sSkidMark, points), 24u);
    // 24 bytes of header and 250 points of 12 bytes make 3024 bytes a record.
    EXPECT_EQ(sizeof(sSkidMark), 24u + 250u * 12u);
}

TEST_F(SkidMarksTest, AllStartResetAndANewOwnerTakesTheHighestFreeRecord) {
    for (int32_t i = 0; i < cSkidMarks::kMarkCount; ++i) ExpectReset(Mark(i));

    const sFixedVector at{U(10), U(20), U(1)};
    mMarks->Add(kOwnerA, at, kSideY, 1);
    const sSkidMark& a = Mark(15);
    EXPECT_EQ(a.ownerId, kOwnerA);
    EXPECT_EQ(a.growing, 1);
    EXPECT_EQ(a.holdOff, 1);
    EXPECT_EQ(a.alpha, 12);
    EXPECT_EQ(a.fadeCounter, 120);
    EXPECT_EQ(a.pointCount, 2);
    ExpectVector(a.origin, To16(at));
    // Left then right of the wheel, lifted 0.3 units, relative to the origin.
    ExpectVector(a.points[0], To16({0, -kG, kLift}));
    ExpectVector(a.points[1], To16({0, kG, kLift}));

    // A still holds record 15, so the search from the top gives B the next one down.
    mMarks->Add(kOwnerB, at, kSideY, 1);
    EXPECT_EQ(Mark(14).ownerId, kOwnerB);

    // A further segment of A continues A's mark.
    mMarks->Update();
    mMarks->Add(kOwnerA, {U(10.5), U(20), U(1)}, kSideY, 1);
    EXPECT_EQ(a.pointCount, 4);
    ExpectVector(a.points[2], To16({U(0.5), -kG, kLift}));
    // Record 13 is still free, so A's second segment did not open another mark.
    EXPECT_EQ(Mark(13).ownerId, 0u);
}

// Two growing records for one owner are set up by hand. The search ends on the higher index, 10,
// and passes over 12 because it is not growing. Record 15 staying free shows that no new mark was
// opened either.
TEST_F(SkidMarksTest, TheLastGrowingRecordOfTheOwnerWinsAndOwnerZeroIsIgnored) {
    for (int32_t i : {3, 10}) {
        Mark(i).ownerId = kOwnerA;
        Mark(i).growing = 1;
    }
    // A finished record of the owner is not continued.
    Mark(12).ownerId = kOwnerA;
    mMarks->Add(kOwnerA, {U(1), U(1), 0}, kSideY, 1);
    EXPECT_EQ(Mark(10).pointCount, 2);
    EXPECT_EQ(Mark(3).pointCount, 0);
    EXPECT_EQ(Mark(12).pointCount, 0);
    EXPECT_EQ(Mark(15).ownerId, 0u);

    // Owner 0 is the value of a free record, so a mark stored under it could not be told from an
    // empty slot.
    mMarks->Add(0, {U(1), U(1), 0}, kSideY, 1);
    EXPECT_EQ(Mark(15).ownerId, 0u);
    EXPECT_EQ(Mark(15).growing, 0);
}

TEST_F(SkidMarksTest, WithAllSixteenInUseANewMarkIsNotRecorded) {
    for (uint32_t owner = 1; owner <= 16; ++owner) mMarks->Add(owner, {U(1), U(1), 0}, kSideY, 1);
    // Records fill from the top: owner 1 gets 15 and owner 16 gets 0.
    for (int32_t i = 0; i < cSkidMarks::kMarkCount; ++i) ASSERT_EQ(Mark(i).ownerId, 16u - static_cast<uint32_t>(i));
    // No record is taken from another owner to make room; the segment is dropped.
    mMarks->Add(17, {U(1), U(1), 0}, kSideY, 1);
    for (int32_t i = 0; i < cSkidMarks::kMarkCount; ++i) EXPECT_NE(Mark(i).ownerId, 17u);
}

// A segment is taken once the hold-off is down to 1 or 0. With 4, the frame that adds a pair
// leaves 3, the next two leave 2 and 1, and the fourth adds again: pairs at frames 0, 3, 6 and 9,
// four in twelve.
TEST_F(SkidMarksTest, HoldOffSetsHowOftenAPairIsAdded) {
    // Adding every frame: hold-off h gives a pair every h - 1 frames (every
    // frame for 1 and 2).
    const struct {
        uint8_t holdOff;
        int32_t pairsIn12Frames;
    } cases[] = {{1, 12}, {2, 12}, {3, 6}, {4, 4}, {5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hold-off " << int(c.holdOff));
        mMarks->ResetAll();
        // Each step moves 0.25 units so that no pair repeats the last, and the whole run of 2.75
        // units stays below the jump limit.
        for (int32_t frame = 0; frame < 12; ++frame) Frame(kOwnerA, {U(0.25 * frame), 0, 0}, c.holdOff);
        EXPECT_EQ(Mark(15).pointCount, 2 * c.pairsIn12Frames);
        EXPECT_EQ(Mark(15).growing, 1);
        EXPECT_EQ(Mark(14).ownerId, 0u);
    }
}

// Once stopped, the fade counter drops by 2 a frame from 120 and reaches 0 at frame 60 with alpha
// untouched. Alpha then drops by 1 a frame, from 11 at frame 61 to 1 at frame 71. Frame 72 frees
// the record, which also sets alpha back to 12.
TEST_F(SkidMarksTest, AStoppedMarkHoldsSixtyFramesFadesElevenAndIsFreed) {
    Frame(kOwnerA, {U(1), U(1), 0}, 1);
    Frame(kOwnerA, {U(2), U(1), 0}, 1);
    sSkidMark& mark = Mark(15);
    ASSERT_EQ(mark.holdOff, 0);
    // No segment this frame: the mark stops growing.
    mMarks->Update();
    ASSERT_EQ(mark.growing, 0);
    ASSERT_EQ(mark.pointCount, 4);

    for (int32_t frame = 1; frame <= 60; ++frame) {
        mMarks->Update();
        ASSERT_EQ(mark.fadeCounter, 120 - 2 * frame) << frame;
        ASSERT_EQ(mark.alpha, 12) << frame;
    }
    for (int32_t frame = 61; frame <= 71; ++frame) {
        mMarks->Update();
        ASSERT_EQ(mark.alpha, 12 - (frame - 60)) << frame;
        ASSERT_EQ(mark.ownerId, kOwnerA) << frame;
    }
    mMarks->Update();
    ExpectReset(mark);

    // A stopped mark is never continued: the owner's next segment starts a new one.
    Frame(kOwnerB, {U(1), U(1), 0}, 1);
    // Second Update since B's segment, so it finds the hold-off at 0 and ends the mark. Record 15
    // is still occupied while it fades, which sends the next segment to 14.
    mMarks->Update();
    mMarks->Add(kOwnerB, {U(1.5), U(1), 0}, kSideY, 1);
    EXPECT_EQ(Mark(15).pointCount, 2);
    EXPECT_EQ(Mark(14).ownerId, kOwnerB);
    EXPECT_EQ(Mark(14).pointCount, 2);
}

// Distance is measured from the mark's first position, not from its latest pair. A segment beyond
// the limit is not stored, so the count stays at 2, and the mark stops growing at once without
// waiting for Update.
TEST_F(SkidMarksTest, AJumpFromTheOriginEndsTheMark) {
    // Deltas from the mark's origin: x and y must stay below 8.0 units, z
    // within -8.3 .. +7.7 (d.z + 33996 in 0..65535).
    const struct {
        sFixedVector delta;
        bool grows;
    } cases[] = {
        {{U(8) - 1, 0, 0}, true},    {{U(8), 0, 0}, false},        {{0, -(U(8) - 1), 0}, true},
        {{0, -U(8), 0}, false},      {{0, 0, -33996}, true},       {{0, 0, -33997}, false},
        {{0, 0, 65535 - 33996}, true}, {{0, 0, 65536 - 33996}, false},
    };
    const sFixedVector start{U(100), U(100), U(10)};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta.x << ", " << c.delta.y << ", " << c.delta.z);
        mMarks->ResetAll();
        Frame(kOwnerA, start, 1);
        mMarks->Add(kOwnerA, {start.x + c.delta.x, start.y + c.delta.y, start.z + c.delta.z}, kSideY, 1);
        EXPECT_EQ(Mark(15).growing, c.grows ? 1 : 0);
        EXPECT_EQ(Mark(15).pointCount, c.grows ? 4 : 2);
    }

    // After the jump the next segment opens a new mark where the car is now.
    mMarks->Update();
    const sFixedVector landed{U(200), U(100), U(10)};
    mMarks->Add(kOwnerA, landed, kSideY, 1);
    EXPECT_EQ(Mark(14).ownerId, kOwnerA);
    ExpectVector(Mark(14).origin, To16(landed));
}

// There is no Update between the two calls, so the hold-off is still 5 at the second. That segment
// lies 49 units away and would end the mark if it were checked. The stored hold-off also keeps its
// 5 and does not take the new 1.
TEST_F(SkidMarksTest, HoldOffOfTwoOrMoreSkipsTheSegmentAndItsJumpCheck) {
    mMarks->Add(kOwnerA, {U(1), U(1), 0}, kSideY, 5);
    mMarks->Add(kOwnerA, {U(50), U(1), 0}, kSideY, 1);
    EXPECT_EQ(Mark(15).growing, 1);
    EXPECT_EQ(Mark(15).pointCount, 2);
    EXPECT_EQ(Mark(15).holdOff, 5);
}

// A pair whose left point equals the previous left point is written but not counted, so the next
// pair lands in the same two slots. This keeps a wheel that stays in place from using up the 250
// points.
TEST_F(SkidMarksTest, AnUnmovedLeftPointOverwritesThePairAndTwoHundredFiftyPointsEndTheMark) {
    Frame(kOwnerA, {U(1), U(1), 0}, 1);
    Frame(kOwnerA, {U(1), U(1), 0}, 1);
    // The unmoved pair was stored at 2 and 3 but not counted.
    EXPECT_EQ(Mark(15).pointCount, 2);
    ExpectVector(Mark(15).points[2], To16({0, -kG, kLift}));
    Frame(kOwnerA, {U(1.25), U(1), 0}, 1);
    EXPECT_EQ(Mark(15).pointCount, 4);
    ExpectVector(Mark(15).points[2], To16({U(0.25), -kG, kLift}));

    mMarks->ResetAll();
    // Steps of 100 raw units make each pair differ, and even 124 x 100 = 12400 stays below the
    // jump limit of 32768.
    for (int32_t pair = 0; pair < 124; ++pair) Frame(kOwnerA, {U(1) + 100 * pair, U(1), 0}, 1);
    ASSERT_EQ(Mark(15).pointCount, 248);
    ASSERT_EQ(Mark(15).growing, 1);
    mMarks->Add(kOwnerA, {U(1) + 100 * 124, U(1), 0}, kSideY, 1);
    EXPECT_EQ(Mark(15).pointCount, 250);
    // The 125th pair fills the record, and Add itself ends the mark, with no Update in between.
    // Its right point is the last slot, 2 x 124 + 1 = 249.
    EXPECT_EQ(Mark(15).growing, 0);
    ExpectVector(Mark(15).points[249], To16({100 * 124, kG, kLift}));
}

TEST_F(SkidMarksTest, ResetAllFreesEveryRecord) {
    // Four Updates take the first owner's hold-off from 3 to 0 and then stop its mark, while the
    // later ones are still growing. The reset thus meets both kinds and frees them without a fade.
    for (uint32_t owner = 1; owner <= 4; ++owner) Frame(owner, {U(1), U(1), 0}, 3);
    mMarks->ResetAll();
    for (int32_t i = 0; i < cSkidMarks::kMarkCount; ++i) ExpectReset(Mark(i));
}

class SkidMarksDrawTest : public GlSurfaceTest {};

TEST_F(SkidMarksDrawTest, EachMarkOfThreeOrMorePointsIsOneBlackStripAtItsAlpha) {
    cSkidMarks marks;
    // Mark 15: two pairs; mark 14: one pair, not drawn.
    marks.Add(kOwnerA, {U(1), U(2), U(0.5)}, kSideY, 1);
    marks.Update();
    marks.Add(kOwnerA, {U(2), U(2), U(0.5)}, kSideY, 1);
    marks.Add(kOwnerB, {U(5), U(5), 0}, kSideY, 1);
    // Differs from the starting alpha of 12, so the captured colour must come from the record.
    marks.Mark(15).alpha = 7;
    ASSERT_EQ(marks.Mark(15).pointCount, 4);

    // White beforehand, so the black in the captured draw is set by DrawAll.
    Iface().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    cGlDrawCapture capture;
    marks.DrawAll();
    ASSERT_EQ(capture.draws.size(), 1u);
    const sCapturedDraw& draw = capture.draws[0];
    EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    ASSERT_EQ(draw.count, 4);
    ASSERT_EQ(draw.vertices.size(), 4u * 12u);
    EXPECT_FLOAT_EQ(draw.colour[0], 0.0f);
    EXPECT_FLOAT_EQ(draw.colour[1], 0.0f);
    EXPECT_FLOAT_EQ(draw.colour[2], 0.0f);
    // Alpha is on a scale of 0 to 31, so 7 becomes about 0.226.
    EXPECT_FLOAT_EQ(draw.colour[3], 7.0f / 31.0f);
    EXPECT_EQ(draw.texture, 0u);

    // Floats x, y, z at 0, 4, 8 of each 12-byte vertex, in world units.
    const float z = static_cast<float>(U(0.5) + kLift) / 4096.0f;
    const float expected[4][3] = {{1.0f, 2.0f - kG / 4096.0f, z},
                                  {1.0f, 2.0f + kG / 4096.0f, z},
                                  {2.0f, 2.0f - kG / 4096.0f, z},
                                  {2.0f, 2.0f + kG / 4096.0f, z}};
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (int32_t c = 0; c < 3; ++c) {
            float value;
            // Copied out because the captured vertices are raw bytes, not floats.
            std::memcpy(&value, draw.vertices.data() + 12 * i + 4 * c, 4);
            EXPECT_FLOAT_EQ(value, expected[i][c]);
        }
    }
    // The world quad colour is back to white.
    EXPECT_FLOAT_EQ(Iface().GetColor()[3], 1.0f);
    EXPECT_EQ(GetWorldQuadAlpha(), 31);
}

}  // namespace
