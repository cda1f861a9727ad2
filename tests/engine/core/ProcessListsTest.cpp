/*
 * Drives the global process lists through whole frames and checks who is updated, who is deleted
 * and when. Entities link themselves into numbered lists and other processes go to a separate one.
 * RunProcesses walks them, and RunDeferredDeletes later destroys what was marked as dying. The
 * tests hook into the walk with an onProcess callback, and use weak references to see whether an
 * entity still exists without touching its memory. The stuck watches, the removal helpers and the
 * list iterator work on the same lists.
 */
#include "engine/core/ProcessLists.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/engine/core/EntityTestSupport.h"

namespace {

// A HUD-like process: not an entity, updated every frame from the other list.
class cTestProcess : public cProcess {
public:
    // List number 0 is passed, but a process whose type id is not an entity's ends up in the other
    // list. It leaves that list when it is destroyed.
    cTestProcess() { ProcessLists().AddToProcessList(0, *this); }
    int32_t GetTypeId() const override { return 2; }
    void Remove() override {}
    void Process() override { ++processCount; }

    int32_t processCount = 0;
};

// The list is a ring closed by its own head, so the walk starts behind the head and stops on
// reaching it again. A head linked to itself gives false at once.
bool IsLinkedIn(cProcessLists::tLink& list, const cProcess& process) {
    for (cProcessLists::tLink* link = list.mNext; link != &list; link = link->mNext) {
        if (link->Object() == &process) return true;
    }
    return false;
}

// The target of the returned reference turns null when the object is destroyed, so it can still be
// asked when the raw pointer no longer may be used.
cWeakRef RefTo(cWeakPtrTarget* target) {
    cWeakRef ref;
    ref.Assign(target);
    return ref;
}

using ProcessListsTest = cEntityWorldTest;

TEST_F(ProcessListsTest, EntitiesAndOtherProcessesGoToTheirLists) {
    // The arguments are the type id and the number of the list the entity is linked into.
    auto* ped = new cTestEntity(53, 0);
    auto* vehicle = new cTestEntity(45, 4);
    cTestProcess hud;

    EXPECT_TRUE(IsLinkedIn(ProcessLists().EntityList(0), *ped));
    EXPECT_TRUE(IsLinkedIn(ProcessLists().EntityList(4), *vehicle));
    EXPECT_TRUE(IsLinkedIn(ProcessLists().OtherList(), hud));
    // The cached type id stays at -1 until the first walk fills it in, so this has to be checked
    // before RunProcesses.
    EXPECT_EQ(ped->CachedTypeId(), -1);

    ProcessLists().RunProcesses();
    EXPECT_EQ(ped->CachedTypeId(), 53);
    EXPECT_EQ(vehicle->CachedTypeId(), 45);
    EXPECT_EQ(hud.CachedTypeId(), 2);
    EXPECT_EQ(hud.processCount, 1);
    // The current process is set only during the walk and is null again afterwards.
    EXPECT_EQ(ProcessLists().Current(), nullptr);
}

TEST_F(ProcessListsTest, UpdateShiftTwoRunsProcessOneFrameInFour) {
    constexpr int32_t kEntities = 30;
    constexpr uint32_t kFrames = 64;
    std::vector<cTestEntity*> entities;
    for (int32_t i = 0; i < kEntities; ++i) {
        // The third argument alternates between 0 and 1, so entities 0 and 1, 2 and 3 and so on
        // form the pairs that share a phase below.
        auto* entity = new cTestEntity(53, 0, static_cast<uint8_t>(i % 2));
        entity->SetMode(2);
        entities.push_back(entity);
    }

    // Frame 0: every entity is due (its mask is still 0) and takes its rate.
    RunFrame();
    std::vector<std::vector<uint32_t>> processFrames(kEntities);
    for (uint32_t frame = 1; frame <= kFrames; ++frame) {
        std::vector<int32_t> before;
        // The counts are taken before the frame, so a difference afterwards tells exactly which
        // frame ran Process for which entity.
        for (cTestEntity* entity : entities) before.push_back(entity->processCount);
        RunFrame();
        for (int32_t i = 0; i < kEntities; ++i) {
            if (entities[i]->processCount != before[i]) processFrames[i].push_back(frame);
        }
    }

    for (int32_t i = 0; i < kEntities; ++i) {
        const cTestEntity& entity = *entities[i];
        EXPECT_EQ(entity.UpdateShift(), 2);
        // The every-frame step ignores the update rate: 64 frames plus frame 0 make 65.
        EXPECT_EQ(entity.everyFrameCount, static_cast<int32_t>(kFrames) + 1);
        // One run in frame 0 and 64 / 4 = 16 after it make 17.
        EXPECT_EQ(entity.processCount, 1 + static_cast<int32_t>(kFrames) / 4);
        // Phases come from two counters by turns: 0, 0, 1, 1, 2, 2, ...
        const uint32_t phase = static_cast<uint32_t>(i / 2);
        // Entity 0 has phase 0 and runs in frames 3, 7, 11 and so on, while entity 2 has phase 1
        // and runs in frames 2, 6, 10. Phases 0 to 14 are taken modulo 4, so the load spreads over
        // the four frames.
        for (uint32_t frame : processFrames[i]) EXPECT_EQ((frame + phase) % 4, 3u) << "entity " << i;
    }
}

TEST_F(ProcessListsTest, EntityDeletingItselfGetsNoEveryFrameStepAndGoesAtTheDeferredDeletes) {
    auto* first = new cTestEntity();
    // A ped's id: the pending-delete flags go by the kind of what is dying.
    auto* self = new cTestEntity(53);
    auto* last = new cTestEntity();
    // Delete(false) only marks the entity and moves it to the dying list. Its memory stays valid
    // until RunDeferredDeletes, which is why its counters may still be read below.
    self->onProcess = [](cTestEntity& entity) { entity.Delete(false); };
    const cWeakRef selfRef = RefTo(self);

    ProcessLists().RunProcesses();
    EXPECT_EQ(self->processCount, 1);
    EXPECT_EQ(self->everyFrameCount, 0);
    EXPECT_TRUE(self->IsDying());
    EXPECT_TRUE(IsLinkedIn(ProcessLists().DyingList(), *self));
    EXPECT_EQ(first->everyFrameCount, 1);
    // The walk has to go on behind an entity that left its list during its own Process.
    EXPECT_EQ(last->processCount, 1);
    EXPECT_EQ(last->everyFrameCount, 1);
    EXPECT_TRUE(ProcessLists().IsPedPendingDelete());
    EXPECT_FALSE(ProcessLists().IsVehiclePendingDelete());

    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(selfRef.Target(), nullptr);
    EXPECT_FALSE(ProcessLists().IsPedPendingDelete());
}

TEST_F(ProcessListsTest, EntityDeletingTheNextEntityDuringTheWalk) {
    struct sCase {
        const char* name;
        bool now;
    };
    for (const sCase& test : {sCase{"deferred", false}, sCase{"at once", true}}) {
        SCOPED_TRACE(test.name);
        auto* killer = new cTestEntity();
        auto* victim = new cTestEntity();
        auto* after = new cTestEntity();
        const cWeakRef victimRef = RefTo(victim);
        // The killer comes before the victim in the list, so the victim disappears just as it
        // would be the next one visited.
        killer->onProcess = [victim, now = test.now](cTestEntity&) { victim->Delete(now); };

        ProcessLists().RunProcesses();
        // Holds in both cases: the walk must not follow a link through the entity that was
        // removed.
        EXPECT_EQ(after->processCount, 1);
        if (test.now) {
            // Deleted at once, the victim is freed memory, so only the weak reference may be
            // asked. The deferred victim still exists and its counters can be read.
            EXPECT_EQ(victimRef.Target(), nullptr);
        } else {
            EXPECT_EQ(victim->processCount, 0);
            EXPECT_EQ(victim->everyFrameCount, 0);
        }
        ProcessLists().RunDeferredDeletes();
        EXPECT_EQ(victimRef.Target(), nullptr);
        // The callback captures a pointer to the victim, which is destroyed by now, so it is
        // dropped before the lists are cleared for the next case.
        killer->onProcess = nullptr;
        ProcessLists().ClearProcessLists();
    }
}

TEST_F(ProcessListsTest, StandingStillFor46FramesIsStuckAndMovingAwayEndsTheWatch) {
    auto* ped = new cTestEntity();
    ped->SetPosition({Units(10.0), Units(10.0), 0});
    ped->SetStuckCheck(true);
    cRecordingHandler handler;
    // The handler records the number given here, so the posted event shows up as a 5 in its calls.
    ped->SubscribeStuck(handler.Handle(5));

    // The first frame starts the watch; every deferred-delete pass counts.
    for (int32_t frame = 1; frame <= 45; ++frame) RunFrame();
    EXPECT_TRUE(ped->WorldFlags() & cEntity::kWorldWatched);
    EXPECT_FALSE(ped->IsStuck());
    RunFrame();
    EXPECT_TRUE(ped->IsStuck());
    EXPECT_EQ(handler.calls, std::vector<uint32_t>({5}));
    RunFrame();
    EXPECT_EQ(handler.calls.size(), 1u) << "the stuck event is posted once";

    // Moves of up to 0.3 keep counting; 1.0 away from the start ends it.
    ped->SetPosition({Units(10.0), Units(11.0), 0});
    RunFrame();
    EXPECT_FALSE(ped->IsStuck());
    EXPECT_FALSE(ped->WorldFlags() & cEntity::kWorldWatched);
    EXPECT_EQ(ProcessLists().WatchCount(), 0);
}

TEST_F(ProcessListsTest, StuckCheckSkipsMovingEntitiesAndCountsAlwaysWhenAsked) {
    auto* walker = new cTestEntity();
    walker->SetPosition({0, 0, 0});
    walker->SetStuckCheck(true);
    int32_t step = 0;
    walker->onProcess = [&step](cTestEntity& entity) {
        // Each Process call moves the walker another 0.5, more than the 0.3 that still counts as
        // standing, so no watch on it lasts.
        entity.SetPosition({Units(0.5) * ++step, 0, 0});
    };
    auto* runner = new cTestEntity();
    runner->SetPosition({0, 0, 0});
    // The second argument makes the count go on whatever the movement.
    runner->SetStuckCheck(true, true);

    for (int32_t frame = 0; frame < 10; ++frame) RunFrame();
    EXPECT_FALSE(walker->WorldFlags() & cEntity::kWorldWatched);
    // The one watch left is the runner's.
    EXPECT_EQ(ProcessLists().WatchCount(), 1);

    // Counting regardless of movement: the runner is stuck though it moves.
    for (int32_t frame = 0; frame < 46; ++frame) {
        // The position jumps 2.0 back and forth in y each frame and drifts 0.1 in x, which would
        // end an ordinary watch.
        runner->SetPosition({Units(0.1) * frame, Units(2.0) * (frame % 2), 0});
        RunFrame();
    }
    EXPECT_TRUE(runner->IsStuck());
}

TEST_F(ProcessListsTest, WatchEndsWhenTheEntityDies) {
    auto* ped = new cTestEntity();
    ped->SetPosition({0, 0, 0});
    ped->SetStuckCheck(true);
    RunFrame();
    EXPECT_EQ(ProcessLists().WatchCount(), 1);
    // Destroys the entity at once, so the pointer is not used again. Its watch is gone after the
    // frame that follows.
    ped->Delete(true);
    RunFrame();
    EXPECT_EQ(ProcessLists().WatchCount(), 0);
}

TEST_F(ProcessListsTest, ClearProcessListsKeepsOtherProcessesAndEndsWatches) {
    // Held by a unique_ptr so the test can destroy it at a chosen point and see it leave the other
    // list.
    auto hud = std::make_unique<cTestProcess>();
    auto* ped = new cTestEntity(53, 0);
    auto* prop = new cTestEntity(35, 1);
    auto* dying = new cTestEntity(45, 4);
    ped->SetPosition({0, 0, 0});
    ped->SetStuckCheck(true);
    // The walk alone already starts the watch, without a deferred-delete pass.
    ProcessLists().RunProcesses();
    EXPECT_EQ(ProcessLists().WatchCount(), 1);
    // Puts the entity in the dying list, so the clear also has to destroy what was waiting there.
    dying->Delete(false);
    // The references are taken while all three entities still exist, as the raw pointers are
    // dangling after the clear.
    const cWeakRef refs[] = {RefTo(ped), RefTo(prop), RefTo(dying)};

    ProcessLists().ClearProcessLists();

    for (const cWeakRef& ref : refs) EXPECT_EQ(ref.Target(), nullptr);
    EXPECT_EQ(ProcessLists().WatchCount(), 0);
    EXPECT_TRUE(IsLinkedIn(ProcessLists().OtherList(), *hud));
    for (uint32_t list = 0; list < kEntityListCount; ++list) {
        EXPECT_TRUE(ProcessLists().EntityList(list).IsEmptyList());
    }
    EXPECT_TRUE(ProcessLists().DyingList().IsEmptyList());
    hud.reset();
    EXPECT_TRUE(ProcessLists().OtherList().IsEmptyList());
}

TEST_F(ProcessListsTest, RemoveWorstRemovableDeletesTheFirstLowestRank) {
    struct sCase {
        uint32_t rank;
        bool removable;
    };
    // Ranks compare unsigned: the top-bit rank is the highest, not the lowest.
    const sCase cases[] = {{5, true}, {1, false}, {2, true}, {2, true}, {0x80000000u, true}};
    std::vector<cTestEntity*> entities;
    std::vector<cWeakRef> refs;
    for (const sCase& entry : cases) {
        auto* entity = new cTestEntity(45, 4);
        entity->rank = entry.rank;
        entity->removable = entry.removable;
        entities.push_back(entity);
        refs.push_back(RefTo(entity));
    }

    EXPECT_TRUE(ProcessLists().RemoveWorstRemovable(4, {0, 0, 0}));
    const bool gone[] = {false, false, true, false, false};
    // No deferred pass runs before this check, so the removal destroys the entity at once.
    for (size_t i = 0; i < refs.size(); ++i) EXPECT_EQ(refs[i].Target() == nullptr, gone[i]) << i;

    EXPECT_FALSE(ProcessLists().RemoveWorstRemovable(0, {0, 0, 0})) << "list 0 is empty";
}

TEST_F(ProcessListsTest, RemoveUnseenPedsAndVehiclesSparesScriptedVisibleAndDriverless) {
    auto* driver = new cTestEntity(53, 0);
    // Keeps the driver itself from being removed. That it is visible does not spare the unseen car
    // it drives.
    driver->SetOnScreen(true);
    struct sCase {
        const char* name;
        int32_t typeId;
        uint8_t list;
        bool scripted;
        bool onScreen;
        bool withDriver;
        bool removed;
    };
    const sCase cases[] = {
        {"unseen ped", 53, 0, false, false, false, true},
        {"scripted ped", 53, 0, true, false, false, false},
        {"visible ped", 53, 0, false, true, false, false},
        {"driven car", 47, 4, false, false, true, true},
        {"empty car", 47, 4, false, false, false, false},
        {"prop", 35, 1, false, false, false, false},
    };
    std::vector<cTestEntity*> entities;
    for (const sCase& entry : cases) {
        auto* entity = new cTestEntity(entry.typeId, entry.list);
        if (entry.scripted) entity->AddScriptRef();
        entity->SetOnScreen(entry.onScreen);
        if (entry.withDriver) entity->driver = driver;
        entities.push_back(entity);
    }

    ProcessLists().RemoveUnseenPedsAndVehicles();

    for (size_t i = 0; i < entities.size(); ++i) {
        // The removed ones are only marked as dying, so all pointers can still be read.
        EXPECT_EQ(entities[i]->IsDying(), cases[i].removed) << cases[i].name;
    }
    EXPECT_TRUE(ProcessLists().IsVehiclePendingDelete());
    EXPECT_TRUE(ProcessLists().IsPedPendingDelete());
    // Gives back the reference that AddScriptRef took for the scripted ped, row 1.
    entities[1]->ReleaseScriptRef();
}

TEST_F(ProcessListsTest, IteratorVisitsTheSelectedListsInOrder) {
    auto* ped1 = new cTestEntity(53, 0);
    auto* ped2 = new cTestEntity(53, 0);
    // List 2 is not in the mask below, so this entity must not be visited.
    new cTestEntity(60, 2);
    auto* car = new cTestEntity(47, 4);

    cProcessListIterator iterator;
    std::vector<cEntity*> visited;
    // Bit n of the mask selects list n, here 0, 4 and 7. List 7 is empty and is passed over, and
    // within a list the entities come in the order they were added.
    for (cEntity* entity = iterator.Begin((1u << 0) | (1u << 4) | (1u << 7)); entity; entity = iterator.Next()) {
        visited.push_back(entity);
    }
    EXPECT_EQ(visited, (std::vector<cEntity*>{ped1, ped2, car}));
    // An iterator that has run out stands one past the last list.
    EXPECT_EQ(iterator.ListIndex(), kEntityListCount);

    // A selected list without entities and an empty mask both give null straight away.
    EXPECT_EQ(iterator.Begin(1u << 6), nullptr);
    EXPECT_EQ(iterator.Begin(0), nullptr);
}

}  // namespace
