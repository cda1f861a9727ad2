// The two-target harness hands its second target down through the context,
// and a harness lets go of its targets' entities when it goes.

#include <gtest/gtest.h>

#include <optional>

#include "engine/ai/TargetHarness.h"
#include "tests/engine/ai/PedTaskFixture.h"

namespace {

// Keeps what its context held at its last step.
class cProbeTask : public tTaggedTask<kTaskTypeOther, 61> {
public:
    cProbeTask() : tTaggedTask(kTaskOptionsCommon) {}
    void Process(sTaskContext& context, sTaskResult& result) override {
        seen = cTwoTargetHarness::SecondTargetOf(context);
        result.finished = 0;
    }
    std::optional<const sAITarget*> seen;
};

using TargetHarnessTest = PedTaskTest;

TEST_F(TargetHarnessTest, TheSubTaskOfATwoTargetHarnessReadsTheSecondTargetFromItsContext) {
    auto* harness = new cTwoTargetHarness();
    ASSERT_NE(harness, nullptr);
    EXPECT_EQ(harness->GetTypeTag(), &cTwoTargetHarness::kTypeTag);
    EXPECT_TRUE(harness->DelegatesToSubTask());
    harness->Target().SetPosition({Units(1), 0, 0});
    harness->SecondTarget().SetPosition({0, Units(2), 0});
    auto* probe = new cProbeTask();
    harness->AttachSubTask(probe);

    cTaskManager holder(nullptr);
    ASSERT_TRUE(holder.SetTask(harness, cTaskManager::kPrimarySlot, false));
    EXPECT_EQ(holder.GetActiveTask(), probe);
    sProcessContext record(2);
    holder.Process(record);
    ASSERT_TRUE(probe->seen.has_value());
    EXPECT_EQ(*probe->seen, &harness->SecondTarget());
    EXPECT_EQ((*probe->seen)->GetPosition().y, Units(2));
    EXPECT_EQ(holder.RunningRoot(0), harness) << "the harness runs while its sub-task does";

    // Below a plain harness the word stays as the root left it.
    auto* plain = new cTargetHarness();
    auto* below = new cProbeTask();
    plain->AttachSubTask(below);
    cTaskManager other(nullptr);
    ASSERT_TRUE(other.SetTask(plain, cTaskManager::kPrimarySlot, false));
    other.Process(record);
    ASSERT_TRUE(below->seen.has_value());
    EXPECT_EQ(*below->seen, nullptr);
    other.AbortAll();
    holder.AbortAll();
}

TEST_F(TargetHarnessTest, AHarnessGoingLetsGoOfItsTargetEntitiesAndItsMovementTask) {
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "two targets" : "one target");
        auto* firstEntity = new cTestEntity(47);
        auto* secondEntity = new cTestEntity(47);
        cTestEntity& first = *firstEntity;
        cTestEntity& second = *secondEntity;
        const uint32_t firstRefs = first.WeakProxy()->refCount;
        const uint32_t secondRefs = second.WeakProxy()->refCount;
        cTargetHarness* harness = two ? new cTwoTargetHarness() : new cTargetHarness();
        harness->Target().SetEntity(&first);
        if (two) static_cast<cTwoTargetHarness*>(harness)->SecondTarget().SetEntity(&second);
        EXPECT_EQ(first.WeakProxy()->refCount, firstRefs + 1);
        EXPECT_EQ(second.WeakProxy()->refCount, secondRefs + (two ? 1 : 0));
        harness->AttachSubTask(new cProbeTask());
        // A harness its holder refused is deleted by its creator, and the
        // movement task goes with it (the fixture checks the heap).
        delete harness;
        EXPECT_EQ(first.WeakProxy()->refCount, firstRefs);
        EXPECT_EQ(second.WeakProxy()->refCount, secondRefs);
        delete firstEntity;
        delete secondEntity;
    }
}

}  // namespace
