/*
 * Checks how a world model instance gathers references to the cells that place it, and what it
 * draws from them. AddPlacement takes a record from a block, fills in the instance and adds or
 * reuses a reference, whose hidden count decides whether the instance is linked into its render
 * list. Rendering then picks a visible reference, tests its box against the camera and pushes
 * meshes to the selected bucket, or adds a point to a water block. Blocks and slots live on the
 * test's stack and are pointed at by the references, so instances are removed before those go out
 * of scope. The fixture compares the pools' free counts at the end, which makes a forgotten
 * removal a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/foundation/Trace.h"
#include "engine/renderer/WaterRenderBlock.h"
#include "tests/engine/renderer/WorldInstanceTestSupport.h"

namespace {

using namespace world_instance_test;

using WorldModelInstanceTest = cWorldInstanceTest;

// --- placements and the hidden counts ---

TEST_F(WorldModelInstanceTest, FirstPlacementTakesTheRecordAndJoinsItsListAtTheEnd) {
    cBlockBytes block;
    const uint32_t image = block.AddImage({});
    block.AddRecord(12, 1, 0, 345, image);  // render kind 1: list 3
    sRenderBlockSlot slot = SlotOver(block);

    // Something already in list 3: the instance goes after it.
    cDmaChain earlier;
    // The list is a ring, so inserting before its head puts the link at the tail.
    earlier.InsertBefore(&RenderWorld().RenderList(3).Children());

    cWorldModelInstance* instance = NewInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->IsLinked());
    // A step and count of -1 mean that the track has not started. The first render moves it on
    // from there.
    EXPECT_EQ(instance->TrackStates()[0].step, -1);
    EXPECT_EQ(instance->TrackStates()[3].rendersLeft, -1);

    // The third argument says whether the record's group is hidden at the moment. The instance has
    // no model or list until this call fills them in from the record.
    sWorldMeshRef* ref = instance->AddPlacement(block.Record(0), slot, false, image);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(instance->ModelId(), 345);
    EXPECT_EQ(instance->ListNumber(), 3);
    EXPECT_EQ(instance->ObjectGroup(), 0);
    EXPECT_EQ(instance->Kind(), cWorldModelInstance::kGeometry);
    EXPECT_EQ(ref->slot, &slot);
    EXPECT_EQ(ref->meshOffset, image);
    EXPECT_EQ(ref->hidden, 0);
    EXPECT_EQ(ref->uses, 1u);
    EXPECT_EQ(instance->References().mNext, ref);
    EXPECT_TRUE(IsLastOf(*instance, 3));

    // The link is on the stack while the render list is global, so it has to come out before the
    // test returns.
    earlier.Unlink();
    RemoveAll(instance);
}

TEST_F(WorldModelInstanceTest, PlacementInAHiddenGroupStaysOutOfItsList) {
    cBlockBytes block;
    const uint32_t image = block.AddImage({});
    block.AddRecord(1, 0, 0, 10, image);
    sRenderBlockSlot slot = SlotOver(block);

    cWorldModelInstance* instance = NewInstance();
    // A placement made while hidden starts its count at 1 instead of 0. The reference exists and
    // holds the instance, but a list entry has to wait for the count to fall to 0.
    sWorldMeshRef* ref = instance->AddPlacement(block.Record(0), slot, true, image);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->hidden, 1);
    EXPECT_FALSE(instance->IsLinked());

    instance->ShowPlacement(ref);
    EXPECT_EQ(ref->hidden, 0);
    // Render kind 0 maps to list 5, where kind 1 in the test above went to list 3.
    EXPECT_TRUE(IsLastOf(*instance, 5));
    RemoveAll(instance);
}

TEST_F(WorldModelInstanceTest, KindFollowsTheWaterModelIds) {
    struct sCase {
        int16_t sea, lake;
        uint16_t model;
        int32_t kind;
    };
    // The last case guards the unset ids: 0xFFFF read as a signed 16-bit number is -1, so a plain
    // comparison would take that model for water.
    const sCase cases[] = {
        {kSea, kLake, static_cast<uint16_t>(kSea), cWorldModelInstance::kSea},
        {kSea, kLake, static_cast<uint16_t>(kLake), cWorldModelInstance::kLake},
        {kSea, kLake, 5, cWorldModelInstance::kGeometry},
        {-1, -1, 0xFFFF, cWorldModelInstance::kGeometry},  // -1 names no model
    };
    for (const sCase& c : cases) {
        // Set before AddPlacement because the kind is checked right after it, with no render in
        // between. The fixture puts the earlier ids back.
        RenderWorld().SetWaterModelIds(c.sea, c.lake);
        cBlockBytes block;
        const uint32_t image = block.AddImage({});
        block.AddRecord(1, 0, 0, c.model, image);
        sRenderBlockSlot slot = SlotOver(block);
        cWorldModelInstance* instance = NewInstance();
        ASSERT_NE(instance->AddPlacement(block.Record(0), slot, false, image), nullptr);
        EXPECT_EQ(instance->Kind(), c.kind) << "model " << c.model;
        RemoveAll(instance);
    }
}

TEST_F(WorldModelInstanceTest, SamePlacementAgainCountsUsesAndRemovalFreesAtTheLast) {
    cBlockBytes block;
    const uint32_t image = block.AddImage({});
    block.AddRecord(1, 0, 0, 10, image);
    sRenderBlockSlot slot = SlotOver(block);

    cWorldModelInstance* instance = NewInstance();
    sWorldMeshRef* ref = instance->AddPlacement(block.Record(0), slot, false, image);
    // The same record in the same slot finds the existing reference and takes no second one from
    // the pool. Both counts move: uses goes from 1 to 2, and hidden from 0 to -1.
    EXPECT_EQ(instance->AddPlacement(block.Record(0), slot, false, image), ref);
    EXPECT_EQ(ref->uses, 2u);
    EXPECT_EQ(ref->hidden, -1);  // shown once per placement record
    EXPECT_EQ(WorldMeshRefPool().FreeCount(), mRefsFree - 1);

    EXPECT_FALSE(instance->RemovePlacement(ref));
    EXPECT_EQ(ref->uses, 1u);
    EXPECT_EQ(WorldMeshRefPool().FreeCount(), mRefsFree - 1);
    // A result of true means that the last reference went and took the instance with it, so the
    // pointer must not be used afterwards. Only the pools and the list are looked at from here on.
    EXPECT_TRUE(instance->RemovePlacement(ref));
    EXPECT_EQ(WorldMeshRefPool().FreeCount(), mRefsFree);
    EXPECT_EQ(WorldModelInstancePool().FreeCount(), mInstancesFree);
    EXPECT_TRUE(RenderWorld().RenderList(5).Children().IsEmptyList());
}

TEST_F(WorldModelInstanceTest, RemovingOneOfTwoReferencesKeepsTheInstance) {
    // Two cells hold a record with the same number 4. The slots differ, so the instance gets a
    // reference for each, unlike the repeated placement above.
    cBlockBytes a, b;
    const uint32_t imageA = a.AddImage({});
    const uint32_t imageB = b.AddImage({});
    a.AddRecord(4, 0, 0, 10, imageA);
    b.AddRecord(4, 0, 0, 10, imageB);
    sRenderBlockSlot slotA = SlotOver(a), slotB = SlotOver(b);

    cWorldModelInstance* instance = NewInstance();
    sWorldMeshRef* refA = instance->AddPlacement(a.Record(0), slotA, false, imageA);
    sWorldMeshRef* refB = instance->AddPlacement(b.Record(0), slotB, false, imageB);
    ASSERT_NE(refB, refA);
    EXPECT_FALSE(instance->RemovePlacement(refA));
    // With one reference left, both ends of the ring lead to it, so the removed one was unhooked
    // in both directions.
    EXPECT_EQ(instance->References().mNext, refB);
    EXPECT_EQ(instance->References().mPrevious, refB);
    EXPECT_TRUE(instance->RemovePlacement(refB));
}

TEST_F(WorldModelInstanceTest, HidingOneReferenceUnlinksOnlyWhenAllAreHidden) {
    cBlockBytes a, b;
    const uint32_t imageA = a.AddImage({});
    const uint32_t imageB = b.AddImage({});
    a.AddRecord(4, 0, 0, 10, imageA);
    b.AddRecord(4, 0, 0, 10, imageB);
    sRenderBlockSlot slotA = SlotOver(a), slotB = SlotOver(b);

    cWorldModelInstance* instance = NewInstance();
    sWorldMeshRef* refA = instance->AddPlacement(a.Record(0), slotA, false, imageA);
    sWorldMeshRef* refB = instance->AddPlacement(b.Record(0), slotB, false, imageB);
    EXPECT_TRUE(instance->IsLinked());

    instance->HidePlacement(refA);
    // A's count is 1 but B's is still 0, and one visible reference is enough to stay in the list.
    EXPECT_TRUE(instance->IsLinked());
    // Culled twice (two placement records of the group): shown once is not enough.
    instance->HidePlacement(refB);
    instance->HidePlacement(refB);
    // B's count goes 0, 1, 2, so it takes two shows to bring it back. After the first it is at 1
    // and the instance stays out of the list.
    EXPECT_EQ(refB->hidden, 2);
    EXPECT_FALSE(instance->IsLinked());
    instance->ShowPlacement(refB);
    EXPECT_FALSE(instance->IsLinked());
    instance->ShowPlacement(refB);
    EXPECT_TRUE(IsLastOf(*instance, 5));
    // Showing a reference that was already at 0 does not link the instance twice.
    instance->ShowPlacement(refA);
    EXPECT_EQ(refA->hidden, 0);
    EXPECT_TRUE(IsLastOf(*instance, 5));
    // The last entry was checked above. With the first entry being the same instance, the list
    // holds it exactly once; a second insertion would damage the ring.
    EXPECT_EQ(RenderWorld().RenderList(5).Children().mNext, static_cast<cListLink<cRenderable>*>(instance));
    RemoveAll(instance);
}

TEST_F(WorldModelInstanceTest, HidingAndShowingAllFollowTheTransitions) {
    cBlockBytes a, b;
    const uint32_t imageA = a.AddImage({});
    const uint32_t imageB = b.AddImage({});
    a.AddRecord(4, 0, 0, 10, imageA);
    b.AddRecord(4, 0, 0, 10, imageB);
    sRenderBlockSlot slotA = SlotOver(a), slotB = SlotOver(b);

    cWorldModelInstance* instance = NewInstance();
    sWorldMeshRef* refA = instance->AddPlacement(a.Record(0), slotA, false, imageA);
    sWorldMeshRef* refB = instance->AddPlacement(b.Record(0), slotB, true, imageB);
    ASSERT_EQ(refA->hidden, 0);
    ASSERT_EQ(refB->hidden, 1);

    // Null stands for every reference of the instance. The counts move from 0 and 1 to 1 and 2, so
    // none is visible and the instance leaves the list.
    instance->HidePlacement(nullptr);
    EXPECT_EQ(refA->hidden, 1);
    EXPECT_EQ(refB->hidden, 2);
    EXPECT_FALSE(instance->IsLinked());

    instance->ShowPlacement(nullptr);
    EXPECT_EQ(refA->hidden, 0);
    EXPECT_EQ(refB->hidden, 1);
    // Only A is back at 0. B remains at 1, yet A alone is enough to link the instance again.
    EXPECT_TRUE(IsLastOf(*instance, 5));

    // A count at -1 reaching 0 keeps the instance linked.
    instance->ShowPlacement(refA);
    ASSERT_EQ(refA->hidden, -1);
    // A goes from -1 to 0 and B from 1 to 2. Zero still counts as visible, so what matters is
    // whether a count is above 0, not that it went up.
    instance->HidePlacement(nullptr);
    EXPECT_EQ(refA->hidden, 0);
    EXPECT_TRUE(instance->IsLinked());
    RemoveAll(instance);
}

TEST_F(WorldModelInstanceTest, FullReferencePoolSkipsThePlacementWholly) {
    cBlockBytes block;
    const uint32_t image = block.AddImage({});
    // Group 3 would normally get the instance registered with the object groups, which gives the
    // test one more side effect to look for.
    block.AddRecord(1, 0, 3, 10, image);  // an object-group instance
    sRenderBlockSlot slot = SlotOver(block);

    cWorldModelInstance* instance = NewInstance();
    std::vector<void*> taken;
    {
        const cTraceCapture trace;
        while (void* element = WorldMeshRefPool().Alloc()) taken.push_back(element);
        // The reference has to be obtained before the instance is changed. Otherwise a failure
        // would leave a model number, a group or a registration with no reference behind it.
        EXPECT_EQ(instance->AddPlacement(block.Record(0), slot, false, image), nullptr);
    }
    EXPECT_EQ(instance->ModelId(), 0);
    EXPECT_EQ(instance->ObjectGroup(), 0);
    EXPECT_TRUE(instance->References().IsEmptyList());
    EXPECT_FALSE(instance->IsLinked());
    EXPECT_EQ(ObjectGroups().FindRegistration(*instance), nullptr);

    // The elements go back before the fixture's free-count check, which would report them as
    // leaked.
    for (void* element : taken) WorldMeshRefPool().Free(element);
    // Deleted directly, since RemoveAll ends an instance through its last reference and this one
    // never got any.
    delete instance;
}

TEST_F(WorldModelInstanceTest, RenderKindWithoutAListIsRefused) {
    cBlockBytes block;
    const uint32_t image = block.AddImage({});
    // Render kind 9 has no list. The placement is refused before any reference is attached, so
    // here too the instance is deleted by hand.
    block.AddRecord(1, 9, 0, 10, image);
    sRenderBlockSlot slot = SlotOver(block);
    cWorldModelInstance* instance = NewInstance();
    const cTraceCapture trace;
    EXPECT_EQ(instance->AddPlacement(block.Record(0), slot, false, image), nullptr);
    EXPECT_TRUE(instance->References().IsEmptyList());
    delete instance;
}

TEST_F(WorldModelInstanceTest, FullInstancePoolAnswersNull) {
    std::vector<void*> taken;
    {
        const cTraceCapture trace;
        while (void* element = WorldModelInstancePool().Alloc()) taken.push_back(element);
        // A new expression can yield null only if its allocation function is declared
        // non-throwing, and the constructor is then skipped. Callers have to test the result of
        // new for this class.
        EXPECT_EQ(NewInstance(), nullptr);
    }
    for (void* element : taken) WorldModelInstancePool().Free(element);
}

TEST_F(WorldModelInstanceTest, SecondPoolCreationKeepsLiveObjects) {
    cBlockBytes block;
    const uint32_t image = block.AddImage({});
    block.AddRecord(1, 0, 0, 10, image);
    sRenderBlockSlot slot = SlotOver(block);
    cWorldModelInstance* instance = NewInstance();
    sWorldMeshRef* ref = instance->AddPlacement(block.Record(0), slot, false, image);

    const uint16_t capacity = WorldModelInstancePool().Capacity();
    // SetUp creates the pools before every test, so a repeated call must keep the existing pool.
    // Asking for five more elements shows that the new size is ignored, because rebuilding would
    // leave live instances and references dangling.
    CreateWorldModelInstancePool(static_cast<uint16_t>(capacity + 5));
    CreateWorldMeshRefPool();
    EXPECT_EQ(WorldModelInstancePool().Capacity(), capacity);
    EXPECT_EQ(WorldModelInstancePool().FreeCount(), mInstancesFree - 1);
    EXPECT_EQ(WorldMeshRefPool().FreeCount(), mRefsFree - 1);
    EXPECT_EQ(ref->slot, &slot);
    // Lower bounds only, so objects that need more room still pass.
    EXPECT_GE(WorldModelInstancePool().Unit(), 64);
    EXPECT_GE(WorldMeshRefPool().Unit(), 40);
    RemoveAll(instance);
}

// --- drawing ---

TEST_F(WorldModelInstanceTest, RendersMeshesWithTheBlockMatrixAndSkipsMaskedOnes) {
    Camera();
    cBlockBytes block;
    sImageLayout layout;
    // The fields are texture, vertex count, flags, alpha and mask. There are no tracks, so a mesh
    // shows if its mask has any bit set, and the middle one with mask 0 is left out.
    layout.meshes = {{7, 3, 0x08, 0x50, 1}, {8, 2, 0x08, 0xFF, 0}, {9, 4, 0x08, 0x07, 2}};
    const uint32_t image = block.AddImage(layout);
    block.AddRecord(1, 0, 0, 10, image);
    sRenderBlockSlot slot = SlotOver(block);
    cWorldModelInstance* instance = NewInstance();
    instance->AddPlacement(block.Record(0), slot, false, image);

    const std::vector<sPushed> pushed = RenderOnce(*instance);
    ASSERT_EQ(pushed.size(), 2u);
    std::vector<sPushed> byTexture = pushed;
    // Sorted by key so that the test does not depend on the order of pushing. The texture sits in
    // the upper bits, which puts 7 before 9.
    std::sort(byTexture.begin(), byTexture.end(),
              [](const sPushed& l, const sPushed& r) { return l.key < r.key; });
    const sPushed& first = byTexture[0];
    const sPushed& third = byTexture[1];
    EXPECT_EQ(first.bucket, 5u);
    EXPECT_EQ(first.key >> 16, 7u);
    // The low five bits hold the alpha without its last three bits: 0x50 >> 3 is 10, and 0x07 >> 3
    // is 0 for the third mesh.
    EXPECT_EQ(first.key & 31u, 0x50u >> 3);
    EXPECT_EQ(first.item.vertices, reinterpret_cast<uintptr_t>(block.VerticesOf(image, 0)));
    EXPECT_EQ(first.item.vertexCount, 3);
    EXPECT_EQ(first.item.flag, 1);
    // The item points at the matrix at the start of the block and does not carry a copy, so the
    // block's bytes must stay in place until the item is drawn.
    EXPECT_EQ(first.item.matrix, reinterpret_cast<const sFixedMatrix*>(block.bytes.data()));
    // The skipped mesh's vertices still count.
    EXPECT_EQ(third.key >> 16, 9u);
    EXPECT_EQ(third.key & 31u, 0u);
    // The third mesh starts at vertex 3 + 2 = 5, which is 80 bytes into the vertex data at 16
    // bytes a vertex.
    EXPECT_EQ(third.item.vertices, reinterpret_cast<uintptr_t>(block.VerticesOf(image, 5)));
    EXPECT_EQ(third.item.vertexCount, 4);
    RemoveAll(instance);
}

TEST_F(WorldModelInstanceTest, NothingIsDrawnWithoutCameraOrOutOfViewUnlessBypassed) {
    // The camera sits at the origin and looks along +y, so a block at y = -50 lies behind it.
    cBlockBytes behind({0, U(-50), 0});
    const uint32_t image = behind.AddImage({});
    behind.AddRecord(1, 0, 0, 10, image);
    sRenderBlockSlot slot = SlotOver(behind);
    cWorldModelInstance* instance = NewInstance();
    instance->AddPlacement(behind.Record(0), slot, false, image);

    EXPECT_TRUE(RenderOnce(*instance).empty()) << "no camera";
    Camera();
    EXPECT_TRUE(RenderOnce(*instance).empty()) << "behind the camera";
    SetWorldViewTestBypass(true);
    EXPECT_EQ(RenderOnce(*instance).size(), 1u);
    // The bypass is global. It is switched off here and once more in TearDown, which covers a test
    // that ends early.
    SetWorldViewTestBypass(false);
    RemoveAll(instance);
}

TEST_F(WorldModelInstanceTest, SharedInstanceDrawsTheNearestCellThenAVisibleOther) {
    Camera();
    cBlockBytes far, near;
    const uint32_t farImage = far.AddImage({});
    const uint32_t nearImage = near.AddImage({});
    far.AddRecord(8, 0, 0, 10, farImage);
    near.AddRecord(8, 0, 0, 10, nearImage);
    // Both blocks stand at the same place and are equally visible, so only the slot's nearest flag
    // can decide. The far cell is placed first, which rules out that the first reference simply
    // wins.
    sRenderBlockSlot farSlot = SlotOver(far, false);
    sRenderBlockSlot nearSlot = SlotOver(near, true);

    cWorldModelInstance* instance = NewInstance();
    instance->AddPlacement(far.Record(0), farSlot, false, farImage);
    sWorldMeshRef* nearRef = instance->AddPlacement(near.Record(0), nearSlot, false, nearImage);
    EXPECT_EQ(WorldModelInstancePool().FreeCount(), mInstancesFree - 1);

    std::vector<sPushed> pushed = RenderOnce(*instance);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].item.vertices, reinterpret_cast<uintptr_t>(near.VerticesOf(nearImage)));
    EXPECT_EQ(pushed[0].item.matrix, reinterpret_cast<const sFixedMatrix*>(near.bytes.data()));

    // The nearest cell's group is culled.
    instance->HidePlacement(nearRef);
    pushed = RenderOnce(*instance);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].item.vertices, reinterpret_cast<uintptr_t>(far.VerticesOf(farImage)));
    RemoveAll(instance);
}

TEST_F(WorldModelInstanceTest, VisibilityTrackStepsShowEachStepForItsDuration) {
    Camera();
    cBlockBytes block;
    sImageLayout layout;
    layout.meshes = {{1, 1, 0x08, 0xFF, 1}, {2, 1, 0x08, 0xFF, 2}, {3, 1, 0x08, 0xFF, 4}};
    sTrackLayout track;
    // Step 0 shows mask 1 for two renders. Step 1 keeps its default duration and is passed over
    // without using up a render, and step 2 shows mask 4 once although its duration is 0.
    track.masks[0] = 1;
    track.durations[0] = 2;
    track.masks[1] = 2;  // skipped
    track.masks[2] = 4;
    track.durations[2] = 0;  // still shown for one render
    layout.tracks = {track};
    const uint32_t image = block.AddImage(layout);
    block.AddRecord(1, 0, 0, 10, image);
    sRenderBlockSlot slot = SlotOver(block);
    cWorldModelInstance* instance = NewInstance();
    instance->AddPlacement(block.Record(0), slot, false, image);

    // Texture numbers in the order shown: two renders of step 0, one of step 2, then the track
    // starts over. Two full rounds prove that it loops.
    const uint32_t expected[] = {1, 1, 3, 1, 1, 3};
    for (uint32_t frame = 0; frame < std::size(expected); ++frame) {
        const std::vector<sPushed> pushed = RenderOnce(*instance);
        ASSERT_EQ(pushed.size(), 1u) << "frame " << frame;
        EXPECT_EQ(pushed[0].key >> 16, expected[frame]) << "frame " << frame;
    }
    // The sixth render was the second showing of step 2, and the step number stays there until the
    // next render moves it on.
    EXPECT_EQ(instance->TrackStates()[0].step, 2);
    RemoveAll(instance);
}

TEST_F(WorldModelInstanceTest, OnlyFourTracksStepAndAnAllSkippedTrackShowsNothing) {
    Camera();
    cBlockBytes block;
    sImageLayout layout;
    layout.meshes = {{1, 1, 0x08, 0xFF, 1}, {2, 1, 0x08, 0xFF, 0x10}};
    sTrackLayout shows;
    shows.masks[0] = 1;
    shows.durations[0] = 1;
    sTrackLayout fifth;
    fifth.masks[0] = 0x10;
    fifth.durations[0] = 1;
    // Tracks two to four have only skipped steps, and the fifth lies past the four that have a
    // state. Had it been run, its mask 0x10 would have brought up texture 2.
    layout.tracks = {shows, sTrackLayout{}, sTrackLayout{}, sTrackLayout{}, fifth};
    const uint32_t image = block.AddImage(layout);
    block.AddRecord(1, 0, 0, 10, image);
    sRenderBlockSlot slot = SlotOver(block);
    cWorldModelInstance* instance = NewInstance();
    instance->AddPlacement(block.Record(0), slot, false, image);

    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<sPushed> pushed = RenderOnce(*instance);
        ASSERT_EQ(pushed.size(), 1u);
        EXPECT_EQ(pushed[0].key >> 16, 1u);
    }
    // The count is 0 after rendering: the track was looked at, found no step to show and adds
    // nothing to the mask. The search for a step has to end even when all are skipped.
    EXPECT_EQ(instance->TrackStates()[1].rendersLeft, 0);
    RemoveAll(instance);
}

// A box just behind the camera: only the 0.5 widening brings it into view.
sImageLayout BoxJustBehind() {
    // The box reaches from y = -0.75 to -0.25. Widened by 0.5 its front face moves to 0.25, just
    // ahead of the camera at y = 0.
    sImageLayout layout;
    layout.min = {U(-0.05), U(-0.75), U(-0.05)};
    layout.max = {U(0.05), U(-0.25), U(0.05)};
    return layout;
}

TEST_F(WorldModelInstanceTest, WaterInstancesAddTheirCentreAndDrawNoGeometry) {
    struct sCase {
        int16_t model;
        cWaterRenderBlock* block;
        int32_t height;
    };
    // The expected z is the height of the water surface, not the block's own z of 3. The x and y
    // come from the centre of the box, which lies at the block's position because the box is
    // symmetric.
    const sCase cases[] = {{kSea, &WaterBlock(), U(-7.5)}, {kLake, &LakeBlock(), U(-2.5)}};
    Camera();
    for (const sCase& c : cases) {
        cBlockBytes block({U(3), U(20), U(3)});
        const uint32_t image = block.AddImage({});
        block.AddRecord(1, 0, 0, static_cast<uint16_t>(c.model), image);
        sRenderBlockSlot slot = SlotOver(block);
        cWorldModelInstance* instance = NewInstance();
        instance->AddPlacement(block.Record(0), slot, false, image);

        // The water blocks are global and keep their points until a surface is drawn, which does
        // not happen here. The test therefore counts from what is already in the list.
        const uint16_t before = c.block->PointCount();
        EXPECT_TRUE(RenderOnce(*instance).empty());
        EXPECT_TRUE(RenderOnce(*instance).empty());
        ASSERT_EQ(c.block->PointCount(), before + 2) << "one point per frame";
        const sFixedVector& point = c.block->Point(before);
        EXPECT_EQ(point.x, U(3));
        EXPECT_EQ(point.y, U(20));
        EXPECT_EQ(point.z, c.height);
        RemoveAll(instance);
    }
}

TEST_F(WorldModelInstanceTest, WaterBoxIsWidenedForTheViewTest) {
    Camera();
    cBlockBytes block({0, 0, 0});
    const uint32_t image = block.AddImage(BoxJustBehind());
    block.AddRecord(1, 0, 0, static_cast<uint16_t>(kSea), image);
    block.AddRecord(2, 0, 0, 10, image);
    sRenderBlockSlot slot = SlotOver(block);

    // Both instances use the same image and matrix, so the model number is the only difference.
    // The plain one shows that the box itself is out of view.
    cWorldModelInstance* geometry = NewInstance();
    geometry->AddPlacement(block.Record(1), slot, false, image);
    EXPECT_TRUE(RenderOnce(*geometry).empty()) << "the plain box is out of view";

    cWorldModelInstance* sea = NewInstance();
    sea->AddPlacement(block.Record(0), slot, false, image);
    const uint16_t before = WaterBlock().PointCount();
    RenderOnce(*sea);
    ASSERT_EQ(WaterBlock().PointCount(), before + 1);
    // Widening moves both faces by the same amount, so the centre stays at (-0.75 - 0.25) / 2 =
    // -0.5.
    EXPECT_EQ(WaterBlock().Point(before).y, U(-0.5));
    RemoveAll(sea);
    RemoveAll(geometry);
}

TEST_F(WorldModelInstanceTest, HiddenReferencesDrawNothing) {
    Camera();
    cBlockBytes block;
    const uint32_t image = block.AddImage({});
    block.AddRecord(1, 0, 0, 10, image);
    sRenderBlockSlot slot = SlotOver(block);
    cWorldModelInstance* instance = NewInstance();
    instance->AddPlacement(block.Record(0), slot, true, image);
    // RenderOnce calls Render directly and not through the render list. An empty result therefore
    // shows that Render itself passes over hidden references, even with the block in full view.
    EXPECT_TRUE(RenderOnce(*instance).empty());
    RemoveAll(instance);
}

}  // namespace
