#include "script/runtime/Location.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/PosPrimitive.h"
#include "engine/core/PositionPrimitive.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

// Fresh "Areas" and proxy pools and an empty position list; every primitive
// a test makes must be gone when it ends.
class LocationTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
    }

    void TearDown() override {
        EXPECT_EQ(PositionList().head, nullptr);
        EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
        cSystemPoolsTest::TearDown();
    }

    static uint16_t Live() { return static_cast<uint16_t>(kPositionPoolCount - PositionPool().FreeCount()); }
};

TEST_F(LocationTest, AnEmptyHandleHoldsNothingAndReleasesNothing) {
    Location empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetPrimitive(), nullptr);
    EXPECT_EQ(empty.Clear(), 1);
    EXPECT_FALSE(empty.Release());
    empty.SetPrimitive(nullptr);
    Location copy(empty);
    EXPECT_FALSE(copy.IsValid());
}

TEST_F(LocationTest, ThePrimitiveLivesUntilItsLastHandleGoes) {
    auto* primitive = new sPosPrimitive;
    Location first;
    first.SetPrimitive(primitive);
    EXPECT_EQ(first.GetPrimitive(), primitive);
    EXPECT_EQ(primitive->RefCount(), 1u);
    {
        Location copy(first);
        Location assigned;
        assigned = first;
        EXPECT_EQ(primitive->RefCount(), 3u);
        EXPECT_EQ(assigned.GetPrimitive(), primitive);
    }
    EXPECT_EQ(primitive->RefCount(), 1u);
    EXPECT_EQ(Live(), 1);
    first.Clear();
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(Live(), 0);
}

TEST_F(LocationTest, ReleaseTellsWhetherItWasTheLastHandle) {
    Location first;
    first.SetPrimitive(new sPosPrimitive);
    Location second(first);
    EXPECT_FALSE(second.Release());
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(Live(), 1);
    EXPECT_TRUE(first.Release());
    EXPECT_EQ(Live(), 0);
}

TEST_F(LocationTest, AssigningMovesTheReferenceAndSelfAssignmentKeepsThePrimitive) {
    Location a;
    a.SetPrimitive(new sPosPrimitive);
    Location b;
    b.SetPrimitive(new sPosPrimitive);
    iPosition* first = a.GetPrimitive();
    EXPECT_EQ(Live(), 2);

    b.Assign(a);
    EXPECT_EQ(b.GetPrimitive(), first);
    EXPECT_EQ(Live(), 1) << "b's old primitive had no other handle";
    EXPECT_EQ(first->RefCount(), 2u);

    a.Clear();
    b.Assign(b);
    EXPECT_EQ(b.GetPrimitive(), first);
    EXPECT_EQ(first->RefCount(), 1u);

    b.SetPrimitive(b.GetPrimitive());
    EXPECT_EQ(first->RefCount(), 1u);
}

// The count is wider than a byte: handle 256 must not wrap it to 0, where the
// next release would delete a primitive that 299 handles still hold.
TEST_F(LocationTest, ThreeHundredHandlesKeepThePrimitiveUntilTheLastGoes) {
    Location first;
    first.SetPrimitive(new sPosPrimitive);
    std::vector<Location> copies(299, first);
    EXPECT_EQ(first.GetPrimitive()->RefCount(), 300u);
    first.Clear();
    while (copies.size() > 1) {
        copies.pop_back();
        ASSERT_EQ(Live(), 1) << copies.size() << " handles left";
    }
    EXPECT_TRUE(copies.back().Release());
    EXPECT_EQ(Live(), 0);
}

}  // namespace
