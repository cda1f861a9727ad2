/*
 * Pins down the speed band of sProcessContext, a lowest and a highest index that requests may pull
 * together but not widen, along with the values a fresh context starts from. The tests build a
 * context from its top index, overwrite the floor by hand where a case needs one, apply
 * NarrowSpeedBand or Hurry and read the public fields back. Raising the floor to 3 also sets a
 * sprint request, which outlives later narrowing.
 */
#include "engine/world/ProcessContext.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/renderer/PedSpriteModel.h"

namespace {

TEST(ProcessContextTest, NarrowSpeedBandByCases) {
    struct sCase {
        uint8_t lowest, highest;  // the band before
        uint8_t low, high;        // the request
        uint8_t expectedLowest, expectedHighest;
        bool sprint;  // the sprint request raised
    };
    const sCase cases[] = {
        {1, 3, 0, 0, 0, 0, false},  // both 0: the band stops
        {1, 3, 4, 5, 1, 3, false},  // 4 lies above the band, 5 not below it
        {1, 3, 2, 2, 2, 2, false},
        {1, 3, 3, 3, 3, 3, true},   // the floor becomes the sprint
        {1, 3, 3, 1, 3, 3, true},   // 1 lies below the new lowest index
        {1, 3, 0, 2, 1, 2, false},  // only the top comes down
        {1, 3, 1, 0, 1, 3, false},  // neither end moves
        {0, 2, 3, 3, 0, 2, false},  // 3 lies above the band: no sprint
        {2, 3, 1, 3, 2, 3, false},  // a lower floor never widens the band
        {0, 1, 0, 3, 0, 1, false},  // nor does a higher ceiling
        {3, 3, 3, 3, 3, 3, false},  // the floor was already the sprint: not raised
        {0, 3, 1, 1, 1, 1, false},
        {0, 3, 0, 0, 0, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.lowest} << ".." << int{c.highest} << " narrowed by ("
                                        << int{c.low} << ", " << int{c.high} << ")");
        sProcessContext context(c.highest);
        // The constructor takes the top index alone and leaves the floor at 0, so the case's floor
        // has to be written in before narrowing.
        context.lowestSpeedIndex = c.lowest;
        context.NarrowSpeedBand(c.low, c.high);
        EXPECT_EQ(context.lowestSpeedIndex, c.expectedLowest);
        EXPECT_EQ(context.highestSpeedIndex, c.expectedHighest);
        EXPECT_EQ(context.sprintRequest != 0, c.sprint);
    }
}

TEST(ProcessContextTest, TheSprintRequestStaysOnceTheBandRaisedIt) {
    sProcessContext context(3);
    context.NarrowSpeedBand(3, 3);
    // (0, 0) stops the band even though the floor is already 3, so this is the one request here
    // that lowers a floor.
    context.NarrowSpeedBand(0, 0);
    EXPECT_EQ(context.lowestSpeedIndex, 0);
    EXPECT_EQ(context.highestSpeedIndex, 0);
    EXPECT_EQ(context.sprintRequest, 1);
}

TEST(ProcessContextTest, AHurryNarrowsTheBandToRunAndSprintAndFlagsTheRecord) {
    struct sCase {
        uint8_t lowest, highest;
        uint8_t expectedLowest, expectedHighest;
    };
    const sCase cases[] = {
        {0, 3, 2, 3},
        {1, 2, 2, 2},
        {3, 3, 3, 3},  // a sprint floor stays
        {0, 1, 0, 1},  // a walk at most: the hurry cannot widen it
        {0, 0, 0, 0},  // stopped stays stopped
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.lowest} << ".." << int{c.highest});
        sProcessContext context(c.highest);
        context.lowestSpeedIndex = c.lowest;
        // The outcomes match a floor request of 2: 0..3 becomes 2..3, while 0..1 stays because 2
        // lies above its top. The hurry flag is set even when the band does not move.
        context.Hurry();
        EXPECT_EQ(context.lowestSpeedIndex, c.expectedLowest);
        EXPECT_EQ(context.highestSpeedIndex, c.expectedHighest);
        EXPECT_EQ(context.hurry, 1);
        EXPECT_EQ(context.sprintRequest, 0) << "a run floor asks for no sprint";
    }
}

TEST(ProcessContextTest, AFreshContextHoldsOnlyWhatItsCreatorGave) {
    sProcessContext context(3);
    EXPECT_EQ(context.highestSpeedIndex, 3);
    EXPECT_EQ(context.lowestSpeedIndex, 0);
    EXPECT_EQ(context.start, 1);
    EXPECT_EQ(context.sprintRequest, 0);
    EXPECT_EQ(context.hurry, 0);
    EXPECT_EQ(context.aimTarget, nullptr);
    EXPECT_FALSE(context.HasTargetValue());
    EXPECT_EQ(context.aimedAt.Target(), nullptr);
    EXPECT_EQ(context.cameraOverride, 0);
    EXPECT_EQ(context.aimAngle, 0);
    EXPECT_EQ(context.headingActive, 0);

    // A negative value shows that presence is kept apart from the number, so no value has to stand
    // for "none".
    context.SetTargetValue(-7);
    EXPECT_TRUE(context.HasTargetValue());
    EXPECT_EQ(context.GetTargetValue(), -7);
}

TEST(ProcessContextTest, ConstructionResetsBothSpriteModelsFrameState) {
    cPedSpriteModel upper;
    cPedSpriteModel lower;
    // The frame number sits above the low eight bits: 0x0300 is frame 3 and 0x0500 is frame 5, the
    // numbers expected after construction.
    upper.SetFramePosition(0x0300, true);
    lower.SetFramePosition(0x0500, true);
    ASSERT_EQ(upper.PreviousFrame(), 0);
    ASSERT_EQ(lower.PreviousFrame(), 0);

    const sProcessContext context(&upper, &lower, 3);
    EXPECT_EQ(context.upperSprite, &upper);
    EXPECT_EQ(context.lowerSprite, &lower);
    EXPECT_EQ(upper.PreviousFrame(), 3) << "no frame was passed in the new frame yet";
    EXPECT_EQ(lower.PreviousFrame(), 5);
    EXPECT_EQ(upper.FramePosition(), 0x0300) << "the animation itself is left where it is";
}

TEST(ProcessContextTest, CameraStepsUseSpeedIndexTwoAndForceTheCamera) {
    const sProcessContext context = CameraStepContext();
    EXPECT_EQ(context.highestSpeedIndex, 2);
    EXPECT_EQ(context.cameraOverride, sProcessContext::kOverrideForce);
    EXPECT_EQ(context.upperSprite, nullptr);
}

}  // namespace
