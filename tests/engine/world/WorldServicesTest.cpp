/*
 * Tests three separate pieces of world state: the life of a dummy physical held by a script
 * reference, the integrator that is created once, and the slot flags of peds, vehicles and props.
 * The first test needs the entity world fixture for its process lists and sector grid, while the
 * others use process-wide state directly. The flag sets share one table of function pointers, so
 * they all pass through the same boundary checks.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/world/Physical.h"
#include "engine/world/PhysicalIntegrator.h"
#include "engine/world/PropManager.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

using DummyPhysicalTest = cEntityWorldTest;

TEST_F(DummyPhysicalTest, LivesInListThreeUntilItsLastScriptReferenceGoes) {
    cDummyPhysical* dummy = cDummyPhysical::Create();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->GetTypeId(), 34);
    EXPECT_TRUE(dummy->IsPhysical());
    EXPECT_EQ(dummy->ProcessListIndex(), 3);
    // The walk takes a bit mask of list indices, so 1u << 3 selects list three alone.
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

    // The weak reference separates the two stages of deletion. Releasing the script reference only
    // marks the dummy as dying, so the target is still set; the flush destroys it and the target
    // becomes null. From then on dummy must not be used.
    cWeakRef ref;
    ref.Assign(dummy);
    dummy->ReleaseScriptRef();
    ASSERT_NE(ref.Target(), nullptr);
    EXPECT_TRUE(dummy->IsDying());
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(ref.Target(), nullptr);
    // These are the coordinates set before the frame ran, so a count of 0 shows that deletion also
    // took the dummy out of its sector.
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

// The per-slot static flags of peds (20), vehicles (16) and the in-use
// bytes of the prop slot records (106): each reset clears every slot, and slots past the end are ignored.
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
        {"prop", kPropSlotRecords, PropSlotInUse, SetPropSlotInUse, ResetPropSlots},
    };
    EXPECT_EQ(kPedStaticSlots, 20);
    EXPECT_EQ(kVehicleStaticSlots, 16);
    EXPECT_EQ(kPropSlotRecords, 106);
    for (const sCase& c : cases) {
        c.set(0, true);
        c.set(c.slots - 1, true);
        // For peds these are slots 20 and -1, just outside the valid 0 to 19. The setters must
        // drop them and the getters must answer false.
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
