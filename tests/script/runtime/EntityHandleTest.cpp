#include "script/runtime/EntityHandle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EntityListener.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

using EntityHandleTest = cEntityWorldTest;

// A mission entity: alive, placed in the resident sector, not world-owned.
cTestEntity* MakePed(int32_t typeId = 53) {
    auto* ped = new cTestEntity(typeId);
    ped->SetAlive();
    ped->SetPosition({0, 0, 0});
    return ped;
}

bool WasHandedBack(const cTestEntity& entity) {
    return !entity.log.empty() && entity.log.back() == "world owned";
}

TEST_F(EntityHandleTest, HandlesShareTheEntityAndTheLastOneReleasesIt) {
    cTestEntity* ped = MakePed();
    cRecordingHandler handler;
    auto first = std::make_unique<Entity>(ped);
    EXPECT_TRUE(ped->IsWorldOwned()) << "a handle from the engine marks the entity world-owned";
    EXPECT_TRUE(ped->IsScriptOwned());
    auto second = std::make_unique<Entity>(*first);
    EXPECT_EQ(ped->ScriptRefs(), 2u);
    ped->SubscribeReleased(handler.Handle(3));

    first.reset();
    EXPECT_TRUE(ped->IsScriptOwned()) << "the second handle still holds it";
    EXPECT_NE(ped->Listener(), nullptr);
    EXPECT_TRUE(handler.calls.empty());

    second.reset();
    EXPECT_EQ(handler.calls, std::vector<uint32_t>({3})) << "the destroyed last handle tells at once";
    EXPECT_EQ(ped->Listener(), nullptr);
    EXPECT_FALSE(ped->IsScriptOwned());
    EXPECT_TRUE(WasHandedBack(*ped));
    EXPECT_FALSE(ped->IsDying());
}

TEST_F(EntityHandleTest, AssignmentKeepsOrMovesTheReference) {
    cTestEntity* a = MakePed();
    cTestEntity* b = MakePed();
    Entity toA(a);
    Entity toB(b);
    Entity empty;

    toA = empty;
    EXPECT_TRUE(toA.IsValid()) << "an empty source leaves the target as it was";
    EXPECT_EQ(toA.GetEntity(), a);
    EXPECT_EQ(a->ScriptRefs(), 1u);

    const Entity& self = toA;
    toA = self;
    EXPECT_EQ(a->ScriptRefs(), 1u) << "assigning a handle to itself keeps its one reference";

    Entity another(toA);
    toA.Assign(toB);
    EXPECT_EQ(toA.GetEntity(), b);
    EXPECT_EQ(a->ScriptRefs(), 1u);
    EXPECT_EQ(b->ScriptRefs(), 2u);

    another.AssignFromEngine(b);
    EXPECT_EQ(b->ScriptRefs(), 3u);
    EXPECT_FALSE(a->IsScriptOwned()) << "the old entity's last reference went";
    EXPECT_TRUE(WasHandedBack(*a));

    another.AssignFromEngine(nullptr);
    EXPECT_FALSE(another.IsValid());
    EXPECT_EQ(b->ScriptRefs(), 2u);
}

TEST_F(EntityHandleTest, AssignFromEngineLeavesTheWorldOwnedMarkAlone) {
    cTestEntity* ped = MakePed();
    Entity handle;
    handle.AssignFromEngine(ped);
    EXPECT_TRUE(handle.IsValid());
    EXPECT_FALSE(ped->IsWorldOwned());
    const cWeakRef alive = [&] {
        cWeakRef ref;
        ref.Assign(ped);
        return ref;
    }();
    handle.AssignFromEngine(nullptr);
    EXPECT_TRUE(ped->IsDying()) << "an entity nobody marked world-owned is destroyed with its last handle";
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(alive.Target(), nullptr);
}

TEST_F(EntityHandleTest, ResetEmptiesWithoutTheReleasedEvent) {
    cTestEntity* ped = MakePed();
    cRecordingHandler handler;
    Entity first;
    first.AssignFromEngine(ped);
    Entity second(first);
    ped->SubscribeReleased(handler.Handle(3));

    EXPECT_FALSE(second.Reset()) << "another handle still holds the entity";
    EXPECT_FALSE(second.IsValid());
    EXPECT_FALSE(ped->IsWorldOwned());

    EXPECT_TRUE(first.Reset());
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(handler.calls.empty()) << "a reset handle fires no released event";
    EXPECT_TRUE(ped->IsWorldOwned()) << "the last reset hands the entity back instead of destroying it";
    EXPECT_TRUE(WasHandedBack(*ped));
    EXPECT_FALSE(ped->IsDying());
    EXPECT_EQ(ped->Listener(), nullptr);

    EXPECT_FALSE(first.Reset()) << "an empty handle has nothing to reset";
    DispatchEvents();
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(EntityHandleTest, ValidityAndEquality) {
    cTestEntity* a = MakePed();
    cTestEntity* b = MakePed();
    const Entity empty;
    const Entity otherEmpty(nullptr);
    const Entity toA(a);
    const Entity alsoA(toA);
    const Entity toB(b);
    struct sCase {
        const Entity& left;
        const Entity& right;
        bool equal;
    };
    const sCase cases[] = {
        {empty, otherEmpty, true}, {toA, alsoA, true}, {toA, toB, false}, {toA, empty, false}, {empty, toB, false},
    };
    for (const sCase& test : cases) {
        EXPECT_EQ(test.left.Equals(test.right), test.equal);
        EXPECT_EQ(test.right.Equals(test.left), test.equal);
    }
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(otherEmpty.IsValid());
    EXPECT_EQ(empty.GetEntity(), nullptr);
    EXPECT_TRUE(toA.IsValid());
    EXPECT_EQ(toA.GetEntity(), a);
}

TEST_F(EntityHandleTest, ThreeHundredHandlesHoldTheEntityUntilTheLastGoes) {
    cTestEntity* ped = MakePed();
    cRecordingHandler handler;
    std::vector<Entity> handles;
    handles.reserve(300);
    handles.emplace_back(ped);
    ped->SubscribeReleased(handler.Handle(3));
    for (int i = 1; i < 300; ++i) handles.push_back(handles.front());
    EXPECT_EQ(ped->ScriptRefs(), 300u);
    while (handles.size() > 1) {
        handles.pop_back();
        ASSERT_TRUE(ped->IsScriptOwned()) << handles.size() << " handles left";
    }
    EXPECT_NE(ped->Listener(), nullptr);
    EXPECT_TRUE(handler.calls.empty());
    handles.clear();
    EXPECT_FALSE(ped->IsScriptOwned());
    EXPECT_EQ(handler.calls, std::vector<uint32_t>({3}));
}

TEST_F(EntityHandleTest, DerivedHandlesShareTheLifeAndTheVirtualReset) {
    cTestEntity* ped = MakePed();
    Physical physical(ped);
    SimpleMover mover(physical);
    Object object;
    object.AssignFromEngine(ped);
    EXPECT_EQ(ped->ScriptRefs(), 3u);
    EXPECT_TRUE(mover.Equals(physical));
    EXPECT_TRUE(object.Equals(mover));

    std::vector<Entity*> asEntities{&physical, &mover, &object};
    std::vector<bool> last;
    for (Entity* handle : asEntities) last.push_back(handle->Reset());
    EXPECT_EQ(last, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(ped->ScriptRefs(), 0u);
    EXPECT_TRUE(WasHandedBack(*ped));
}

}  // namespace
