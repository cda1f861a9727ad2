#include <gtest/gtest.h>

#include <cstdint>

#include "engine/foundation/MemoryManager.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/Physical.h"
#include "engine/world/PhysicalIntegrator.h"
#include "engine/world/PropManager.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"

static bool operator==(const sFixedVector& a, const sFixedVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

namespace {

using DummyPhysicalTest = cEntityWorldTest;

TEST_F(DummyPhysicalTest, LivesInListThreeUntilItsLastScriptReferenceGoes) {
    cDummyPhysical* dummy = cDummyPhysical::Create();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetTypeId(), 34);
    EXPECT_TRUE(dummy->IsPhysical());
    EXPECT_EQ(dummy->ProcessListIndex(), 3);
    cProcessListIterator walk;
    EXPECT_EQ(walk.Begin(1u << 3), dummy);

    // What the game's reset does with it.
    dummy->AddScriptRef();
    dummy->SetPlayerIndex(0);
    dummy->SetCollidable(false);
    dummy->SetPosition({Units(10.0), Units(-5.0), 0});
    EXPECT_FALSE(dummy->IsCollidable());
    EXPECT_TRUE(dummy->IsScriptOwned());
    RunFrame();

    cWeakRef ref;
    ref.Assign(dummy);
    dummy->ReleaseScriptRef();
    ASSERT_NE(ref.Target(), nullptr);
    EXPECT_TRUE(dummy->IsDying());
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(ref.Target(), nullptr);
    EXPECT_EQ(SectorGrid().Sector(WorldToSector(Units(10.0), Units(-5.0)))->refCount, 0);
    ref.Assign(nullptr);
}

TEST(PhysicalIntegratorTest, MadeOnceAndKeptAcrossCalls) {
    CreatePhysicalIntegrator();
    cPhysicalIntegrator* integrator = PhysicalIntegrator();
    ASSERT_NE(integrator, nullptr);
    CreatePhysicalIntegrator();
    EXPECT_EQ(PhysicalIntegrator(), integrator);
    // A reset leaves the scratch record as made: force category 1.
    integrator->Reset();
    EXPECT_EQ(integrator->Scratch().category, 1);
    EXPECT_EQ(integrator->Scratch().normalImpulse, 0);
}

TEST(ParticleHeapTest, MadeOnceOverItsSizeWithRelocatableBlocks) {
    MakeParticleHeap(20720);
    cMemoryManager* heap = ParticleHeap();
    ASSERT_NE(heap, nullptr);
    // Less only the alignment of its start.
    const int32_t size = heap->HeapSize();
    EXPECT_LE(size, 20720);
    EXPECT_GT(size, 20720 - 32);
    MakeParticleHeap(4096);
    EXPECT_EQ(ParticleHeap(), heap);
    EXPECT_EQ(heap->HeapSize(), size);

    // A compaction slides the second block into the first one's room.
    void* first = heap->Allocate(256);
    void* second = heap->Allocate(256);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    heap->Free(first);
    heap->CompactAll();
    void* moved = second;
    EXPECT_TRUE(heap->FixupPointer(moved));
    EXPECT_LT(moved, second);
    heap->Free(moved);
    EXPECT_EQ(heap->UsedBytes(), 0);
}

TEST(PlayerParticleManagerTest, EmittersFollowTheirPlayerAndTheViewPicksItsManager) {
    cParticleManager& first = PlayerParticleManager(0);
    cParticleManager& second = PlayerParticleManager(1);
    ASSERT_NE(&first, &second);
    const sFixedVector at{4096, -8192, 12};
    StartPlayerEmitters(first, at, 0);
    EXPECT_TRUE(first.AreEmittersRunning());
    EXPECT_EQ(first.EmitterStart(), at);
    EXPECT_EQ(first.EmitterPlayer(), 0);
    EXPECT_FALSE(second.AreEmittersRunning());
    StopPlayerEmitters(first);
    StopPlayerEmitters(second);
    EXPECT_FALSE(first.AreEmittersRunning());

    const int32_t saved = CurrentPlayerIndex();
    SetCurrentPlayer(1);
    EXPECT_EQ(&GetParticleManager(), &second);
    SetCurrentPlayer(0);
    EXPECT_EQ(&GetParticleManager(), &first);
    SetCurrentPlayer(saved);
}

// The per-slot static flags of peds (20), vehicles (16) and prop records
// (106): each reset clears every slot, and slots past the end are ignored.
TEST(ClassStaticsTest, ResetsClearEverySlot) {
    struct sCase {
        const char* name;
        int32_t slots;
        bool (*get)(int32_t);
        void (*set)(int32_t, bool);
        void (*reset)();
    };
    const sCase cases[] = {
        {"ped", kPedStaticSlots, PedSlotFlag, SetPedSlotFlag, ResetPedStatics},
        {"vehicle", kVehicleStaticSlots, VehicleSlotFlag, SetVehicleSlotFlag, ResetVehicleStatics},
        {"prop", kPropStaticRecords, PropStaticFlag, SetPropStaticFlag, ResetPropStatics},
    };
    EXPECT_EQ(kPedStaticSlots, 20);
    EXPECT_EQ(kVehicleStaticSlots, 16);
    EXPECT_EQ(kPropStaticRecords, 106);
    for (const sCase& c : cases) {
        c.set(0, true);
        c.set(c.slots - 1, true);
        c.set(c.slots, true);
        c.set(-1, true);
        EXPECT_TRUE(c.get(0)) << c.name;
        EXPECT_TRUE(c.get(c.slots - 1)) << c.name;
        EXPECT_FALSE(c.get(c.slots)) << c.name;
        EXPECT_FALSE(c.get(-1)) << c.name;
        c.reset();
        for (int32_t slot = 0; slot < c.slots; ++slot) EXPECT_FALSE(c.get(slot)) << c.name << " " << slot;
    }
}

}  // namespace
