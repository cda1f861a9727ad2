/*
 * Checks how object groups show and hide world model instances according to the state of the table
 * row that lists their model. A test installs a definition first, then places instances, because
 * placing an instance registers it and fixes its row and state mask at that moment. SetRowState
 * only records a new state; the following Refresh compares it with each registration's mask and
 * hides or shows the instance. The outcome is read from the registration, from the hidden count of
 * the mesh references and from whether the instance is linked. The object groups are shared, so
 * tests take their instances down with RemoveAll before they end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Trace.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/WorldInstanceTestSupport.h"

namespace {

using namespace world_instance_test;

// 16 rows x 4 states x 8 u16 model ids, row-major, state-major in a row.
uint32_t DefinitionOffset(int32_t row, int32_t state, int32_t index) {
    // Row 5, state 2, index 4 gives ((5 * 4 + 2) * 8 + 4) * 2 = 360. The last cell (15, 3, 7)
    // gives 1022, the final u16 of the 1024 bytes.
    return static_cast<uint32_t>(((row * 4 + state) * 8 + index) * 2);
}

struct sEntry {
    int32_t row, state, index;
    uint16_t model;
};

// Cells not listed stay 0, the same value DefinitionModel answers for a cell outside the table, so
// tests use non-zero model ids.
std::vector<uint8_t> Definition(const std::vector<sEntry>& entries) {
    std::vector<uint8_t> bytes(1024, 0);
    for (const sEntry& e : entries) Put16(bytes, DefinitionOffset(e.row, e.state, e.index), e.model);
    return bytes;
}

class ObjectGroupsTest : public cWorldInstanceTest {
protected:
    // An instance of the model with one placement in its own block, with the
    // object-group byte set.
    cWorldModelInstance* Placed(uint16_t model, bool groupHidden = false) {
        // Block and slot are held by pointer so that they keep their addresses when a later call
        // makes the vectors grow.
        mBlocks.push_back(std::make_unique<cBlockBytes>());
        cBlockBytes& block = *mBlocks.back();
        const uint32_t image = block.AddImage({});
        block.AddRecord(1, 0, 1, model, image);
        mSlots.push_back(std::make_unique<sRenderBlockSlot>(SlotOver(block)));
        cWorldModelInstance* instance = NewInstance();
        EXPECT_NE(instance->AddPlacement(block.Record(0), *mSlots.back(), groupHidden, image), nullptr);
        return instance;
    }

    // Position of the registration in the table, found by pointer distance from entry 0, or -1 if
    // the instance has none.
    static int32_t RegistrationIndex(const cWorldModelInstance& instance) {
        const cObjectGroups::sRegistration* registration = ObjectGroups().FindRegistration(instance);
        return registration == nullptr ? -1 : static_cast<int32_t>(registration - &ObjectGroups().Registration(0));
    }

    std::vector<std::unique_ptr<cBlockBytes>> mBlocks;
    // Declared after mBlocks so that the slots are destroyed before the blocks they were made
    // over.
    std::vector<std::unique_ptr<sRenderBlockSlot>> mSlots;
};

TEST_F(ObjectGroupsTest, DefinitionIsReadRowMajorAndPadded) {
    // The cells include the first of the table (byte 0), the last of row 0 (byte 62) and the last
    // of the table (byte 1022), so swapped dimensions or a wrong stride would show.
    const std::vector<sEntry> entries = {{0, 0, 0, 11}, {0, 3, 7, 12}, {5, 2, 4, 13}, {15, 3, 7, 14}};
    ObjectGroups().SetDefinition(Definition(entries));
    for (const sEntry& e : entries) EXPECT_EQ(ObjectGroups().DefinitionModel(e.row, e.state, e.index), e.model);
    EXPECT_EQ(ObjectGroups().DefinitionModel(5, 2, 3), 0);
    EXPECT_EQ(ObjectGroups().DefinitionModel(16, 0, 0), 0);
    EXPECT_EQ(ObjectGroups().DefinitionModel(0, 4, 0), 0);
    EXPECT_EQ(ObjectGroups().DefinitionModel(0, 0, -1), 0);

    // Short bytes: the rest is 0.
    const std::vector<uint8_t> bytes = Definition(entries);
    // The cut at byte 320 keeps rows 0 to 4. Cell (5, 2, 4) lies at byte 360 and must lose the 13
    // set above, so a short definition replaces the whole table and not just the part it covers.
    ObjectGroups().SetDefinition(std::span(bytes).first(DefinitionOffset(5, 0, 0)));
    EXPECT_EQ(ObjectGroups().DefinitionModel(0, 3, 7), 12);
    EXPECT_EQ(ObjectGroups().DefinitionModel(5, 2, 4), 0);
}

TEST_F(ObjectGroupsTest, LoadDefinitionReadsTheFixedIdResource) {
    // The fixed ids outlive the test, so the entry is put back at the end. The only fatal check
    // comes before the entry is changed, so an early return leaves nothing to restore.
    const uint16_t previous = FixedResourceId(kFixedIdObjectGroups);
    {
        cTestResourcePackage package({std::vector<uint8_t>(56, 0), Definition({{3, 1, 2, 77}})});
        ASSERT_TRUE(package.IsOpen());
        SetFixedResourceId(kFixedIdObjectGroups, 1);
        EXPECT_TRUE(ObjectGroups().LoadDefinition());
        EXPECT_EQ(ObjectGroups().DefinitionModel(3, 1, 2), 77);

        // An unset entry would name the id table itself.
        SetFixedResourceId(kFixedIdObjectGroups, 0);
        const cTraceCapture trace;
        EXPECT_FALSE(ObjectGroups().LoadDefinition());
        // A failed load also drops the definition loaded before: the 77 is gone.
        EXPECT_EQ(ObjectGroups().DefinitionModel(3, 1, 2), 0);
    }
    SetFixedResourceId(kFixedIdObjectGroups, previous);
}

TEST_F(ObjectGroupsTest, ModelInNoRowRegistersWithEmptyMaskAndStaysHidden) {
    cWorldModelInstance* first = Placed(50);
    cWorldModelInstance* second = Placed(51);
    EXPECT_EQ(RegistrationIndex(*first), 23);  // highest free first
    EXPECT_EQ(RegistrationIndex(*second), 22);
    const cObjectGroups::sRegistration& registration = *ObjectGroups().FindRegistration(*first);
    EXPECT_EQ(registration.stateMask, 0);
    EXPECT_EQ(registration.row, 0);
    EXPECT_EQ(registration.shown, 0);
    EXPECT_FALSE(first->IsLinked());
    EXPECT_EQ(first->References().mNext->Object()->hidden, 1);

    // The registration's row 0 is only the default, not a match. With an empty mask no state of
    // that row can show the instance.
    for (int32_t state = 0; state < 4; ++state) {
        ObjectGroups().SetRowState(0, state);
        ObjectGroups().Refresh();
        EXPECT_FALSE(first->IsLinked()) << "state " << state;
    }
    // Registering again only answers.
    EXPECT_FALSE(ObjectGroups().Register(*first));
    EXPECT_EQ(first->References().mNext->Object()->hidden, 1);

    RemoveAll(first);
    // Freeing a registration does not move the others.
    EXPECT_EQ(RegistrationIndex(*second), 22);
    EXPECT_EQ(ObjectGroups().Registration(23).instance, nullptr);
    RemoveAll(second);
}

TEST_F(ObjectGroupsTest, LastMatchingRowWinsAndTheMaskGathersEveryState) {
    ObjectGroups().SetDefinition(Definition({{2, 1, 0, 60}, {5, 0, 3, 60}, {5, 3, 7, 60}, {7, 2, 0, 61}}));
    cWorldModelInstance* instance = Placed(60);
    const cObjectGroups::sRegistration& registration = *ObjectGroups().FindRegistration(*instance);
    EXPECT_EQ(registration.row, 5);
    // Bit n stands for state n: row 2 adds bit 1, row 5 adds bits 0 and 3. State 1 counts although
    // the recorded row is 5; row 7 lists another model and adds nothing.
    EXPECT_EQ(registration.stateMask, 0b1011);
    EXPECT_EQ(registration.shown, 1);
    EXPECT_TRUE(IsLastOf(*instance, 5));
    RemoveAll(instance);
}

TEST_F(ObjectGroupsTest, RowStateAppliesAtTheNextRefresh) {
    // The mask is 0b1001, so the instance is visible in states 0 and 3 and hidden in state 2.
    ObjectGroups().SetDefinition(Definition({{4, 0, 0, 70}, {4, 3, 1, 70}}));
    cWorldModelInstance* instance = Placed(70);
    ASSERT_TRUE(instance->IsLinked());

    ObjectGroups().SetRowState(4, 2);
    EXPECT_EQ(ObjectGroups().RowState(4), 2);
    EXPECT_TRUE(instance->IsLinked()) << "not before the refresh";
    ObjectGroups().Refresh();
    EXPECT_FALSE(instance->IsLinked());
    EXPECT_EQ(ObjectGroups().FindRegistration(*instance)->shown, 0);
    // The state is unchanged, so this refresh must not raise the count to 2; the single show
    // further down would then leave it at 1.
    ObjectGroups().Refresh();
    EXPECT_EQ(instance->References().mNext->Object()->hidden, 1) << "hidden once, not per refresh";

    ObjectGroups().SetRowState(4, 3);
    ObjectGroups().Refresh();
    EXPECT_TRUE(IsLastOf(*instance, 5));
    EXPECT_EQ(ObjectGroups().FindRegistration(*instance)->shown, 1);
    EXPECT_EQ(instance->References().mNext->Object()->hidden, 0);
    RemoveAll(instance);
}

TEST_F(ObjectGroupsTest, PlacementsOfAHiddenInstanceFollowTheCountingRules) {
    ObjectGroups().SetDefinition(Definition({{0, 1, 0, 80}}));
    cWorldModelInstance* instance = Placed(80);  // row 0 is in state 0: hidden
    // The list hands out const objects, while AddPlacement returns a mutable pointer to compare
    // with.
    sWorldMeshRef* refA = const_cast<sWorldMeshRef*>(instance->References().mNext->Object());
    ASSERT_EQ(refA->hidden, 1);

    // A second cell: its reference stays hidden.
    cBlockBytes other;
    // This block and its slot are locals, so RemoveAll has to run before the test returns.
    const uint32_t image = other.AddImage({});
    other.AddRecord(1, 0, 1, 80, image);
    sRenderBlockSlot slot = SlotOver(other);
    sWorldMeshRef* refB = instance->AddPlacement(other.Record(0), slot, false, image);
    EXPECT_EQ(refB->hidden, 1);
    // The first placement once more: hidden once more.
    EXPECT_EQ(instance->AddPlacement(mBlocks[0]->Record(0), *mSlots[0], false, refA->meshOffset), refA);
    EXPECT_EQ(refA->hidden, 2);
    EXPECT_FALSE(instance->IsLinked());

    ObjectGroups().SetRowState(0, 1);
    ObjectGroups().Refresh();
    // Showing takes one from each reference's count: refA goes from 2 to 1, refB from 1 to 0. The
    // instance is linked again although refA still counts as hidden.
    EXPECT_EQ(refA->hidden, 1);
    EXPECT_EQ(refB->hidden, 0);
    EXPECT_TRUE(instance->IsLinked());
    RemoveAll(instance);
}

TEST_F(ObjectGroupsTest, TwentyFifthRegistrationStaysShownAndIsLogged) {
    std::vector<cWorldModelInstance*> instances;
    // One model for all of them: registrations are taken per instance, not per model.
    for (int32_t i = 0; i < cObjectGroups::kRegistrations; ++i) instances.push_back(Placed(90));
    for (int32_t i = 0; i < cObjectGroups::kRegistrations; ++i) {
        // Filled from the top down, so instances[0] sits at 23 and instances[23] at 0.
        EXPECT_EQ(ObjectGroups().Registration(i).instance, instances[23 - i]);
    }

    cWorldModelInstance* extra = nullptr;
    {
        const cTraceCapture trace;
        // The capture must already be alive here, since the message is logged during the
        // placement.
        extra = Placed(90);
        EXPECT_TRUE(trace.Contains("no free registration"));
    }
    EXPECT_EQ(ObjectGroups().FindRegistration(*extra), nullptr);
    EXPECT_TRUE(extra->IsLinked());
    ObjectGroups().Refresh();
    // Model 90 is in no row, so a registered instance would be hidden; without a registration
    // Refresh does not touch this one.
    EXPECT_TRUE(extra->IsLinked());

    // Destroying a registered instance frees its registration.
    RemoveAll(instances[0]);
    EXPECT_EQ(ObjectGroups().Registration(23).instance, nullptr);
    RemoveAll(extra);
    for (size_t i = 1; i < instances.size(); ++i) RemoveAll(instances[i]);
}

TEST_F(ObjectGroupsTest, RowsAndStatesOutsideTheTableAreIgnored) {
    struct sCase {
        int32_t row, state;
    };
    // Each pair has one value out of range and one valid, so both limits are tested separately,
    // just past the edge and at the extremes of the type.
    const sCase cases[] = {{-1, 1}, {16, 1}, {0, -1}, {0, 4}, {INT32_MIN, 0}, {3, INT32_MAX}};
    for (const sCase& c : cases) ObjectGroups().SetRowState(c.row, c.state);
    for (int32_t row = 0; row < cObjectGroups::kRows; ++row) EXPECT_EQ(ObjectGroups().RowState(row), 0);
    ObjectGroups().SetRowState(15, 3);
    EXPECT_EQ(ObjectGroups().RowState(15), 3);
}

TEST_F(ObjectGroupsTest, ClearFreesEveryRegistration) {
    // Row 1 is in state 0 and model 95 is listed for state 1, so the first instance starts hidden.
    ObjectGroups().SetDefinition(Definition({{1, 1, 0, 95}}));
    cWorldModelInstance* a = Placed(95);
    cWorldModelInstance* b = Placed(96);
    ObjectGroups().Clear();
    for (int32_t i = 0; i < cObjectGroups::kRegistrations; ++i) {
        const cObjectGroups::sRegistration& r = ObjectGroups().Registration(i);
        EXPECT_EQ(r.instance, nullptr);
        EXPECT_EQ(r.row, 0);
        EXPECT_EQ(r.stateMask, 0);
        EXPECT_EQ(r.shown, 0);
    }
    // Nothing is refreshed any more.
    ObjectGroups().SetRowState(1, 1);
    // With its registration kept, state 1 would now show the instance; it stays unlinked because
    // Clear dropped the registration without showing it.
    ObjectGroups().Refresh();
    EXPECT_FALSE(a->IsLinked());
    RemoveAll(a);
    RemoveAll(b);
}

TEST_F(ObjectGroupsTest, HiddenGroupPlacementIsNotRegisteredShown) {
    ObjectGroups().SetDefinition(Definition({{0, 0, 0, 99}}));
    cWorldModelInstance* instance = Placed(99, true);
    // Row 0 in state 0 lists the model, so the registration says shown. The placement's own hidden
    // flag is separate and still keeps the instance unlinked.
    EXPECT_EQ(ObjectGroups().FindRegistration(*instance)->shown, 1);
    EXPECT_FALSE(instance->IsLinked()) << "its group failed the view test";
    RemoveAll(instance);
}

}  // namespace
