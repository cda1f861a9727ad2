/*
 * Checks how process type ids map to entity pools, names and parents, and how a process is packed
 * into a 16-bit pool reference. The fixture creates the entity pools and registers four classes.
 * The tests then read the class table, or build a process in a chosen pool element and convert it
 * to a reference and a slot fraction. The type id range checks and the table layout check use no
 * fixture. Table and pools are reached through global accessors, so the tests share them with the
 * engine code.
 */
#include "engine/core/ProcessClassRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string_view>

#include "engine/core/Process.h"
#include "engine/foundation/Pool.h"
#include "engine/world/EntityPools.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

// Pool indices of the pools these tests build in.
constexpr uint32_t kPedPool = 0;
constexpr uint32_t kExplosionPool = 5;
constexpr uint32_t kParticlePool = 6;
constexpr uint32_t kDynLightPool = 10;

// Answers whatever type id a case gives it, so one C++ class can stand for any process class in
// the registry. Remove does nothing because the owner below ends its life.
class cTypedProcess : public cProcess {
public:
    explicit cTypedProcess(int32_t typeId) : mTypeId(typeId) {}
    int32_t GetTypeId() const override { return mTypeId; }
    void Remove() override {}

private:
    int32_t mTypeId;
};

// A process built in place in an entity pool element, as the entity pools
// hand them out.
class cPooledProcess {
public:
    // Placement new puts the process at a chosen element without going through Alloc, so a case
    // can name the exact element number its reference must carry.
    cPooledProcess(uint32_t poolIndex, uint32_t element, int32_t typeId)
        : mProcess(new (EntityPool(poolIndex).ElementAt(element)) cTypedProcess(typeId)) {}
    // Only the destructor runs. The storage belongs to the pool, so a plain delete would hand pool
    // memory to the heap.
    ~cPooledProcess() { mProcess->~cTypedProcess(); }
    // A copy would run the destructor a second time on the same element.
    cPooledProcess(const cPooledProcess&) = delete;
    cPooledProcess& operator=(const cPooledProcess&) = delete;

    const cProcess* Get() const { return mProcess; }

private:
    cTypedProcess* mProcess;
};

class cProcessClassRegistryTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        CreateEntityPools();
        // What the classes built in these pools register for themselves.
        RegisterProcessClass(10, kExplosionPool, 4, "cBaseExplosion");
        // Id 18 is the parent named by id 53 on the next line, so it is registered first. Parents
        // 0 and 4 are not registered here, yet the tests find them in the table.
        RegisterProcessClass(18, kNoEntityPool, 4, "cSimpleMover");
        RegisterProcessClass(53, kPedPool, 18, "cPed");
        RegisterProcessClass(59, kParticlePool, 4, "cParticleEmitterBase");
    }
};

TEST(ProcessClassRegistryLayoutTest, EntriesAreIdPoolNameParent) {
    // Id and pool index take four bytes each and two pointers follow, so the parent offset depends
    // on the pointer width: 12 with 4-byte pointers, 16 with 8-byte ones.
    static_assert(offsetof(sProcessClassEntry, id) == 0);
    static_assert(offsetof(sProcessClassEntry, poolIndex) == 4);
    static_assert(offsetof(sProcessClassEntry, name) == 8);
    static_assert(offsetof(sProcessClassEntry, parent) == 8 + sizeof(void*));
    EXPECT_EQ(GetProcessClassTable().size(), 81u);
}

TEST_F(cProcessClassRegistryTest, RegisteredEntriesRecordPoolNameAndParent) {
    const tProcessClassTable& table = GetProcessClassTable();
    struct sCase {
        uint32_t id;
        uint32_t pool;
        std::string_view name;
        int parentId;  // -1: none
    };
    // Pool 13 is one past the last of the thirteen pools named further down, so it marks a class
    // without a pool.
    const sCase cases[] = {
        {0, 13, "cProcess", -1}, {4, 13, "cEntity", 0}, {53, 0, "cPed", 18}, {10, 5, "cBaseExplosion", 4},
    };
    for (const sCase& c : cases) {
        const sProcessClassEntry& entry = table[c.id];
        EXPECT_EQ(entry.id, c.id);
        EXPECT_EQ(entry.poolIndex, c.pool);
        // Has to stop the test here, because building a string_view from a null pointer is
        // undefined.
        ASSERT_NE(entry.name, nullptr);
        EXPECT_EQ(std::string_view(entry.name), c.name);
        // A parent is a pointer into this same table, so addresses are compared, not ids.
        EXPECT_EQ(entry.parent, c.parentId < 0 ? nullptr : &table[static_cast<size_t>(c.parentId)]);
    }
}

TEST_F(cProcessClassRegistryTest, IdsNoClassRegisteredReadBackUnregistered) {
    const tProcessClassTable& table = GetProcessClassTable();
    for (uint32_t id : {11u, 17u, 20u, 25u, 65u, 75u}) {
        // Valid ids run from 0 to 80, so 81 cannot be mistaken for one. Pool index 0 is also the
        // ped pool, which means the id has to be looked at before the pool index of an entry is
        // believed.
        EXPECT_EQ(table[id].id, 81u) << id;
        EXPECT_EQ(table[id].poolIndex, 0u) << id;
        EXPECT_EQ(table[id].parent, nullptr) << id;
    }
}

TEST_F(cProcessClassRegistryTest, PoolRefHoldsTypeIdAndElementOfTheClassPool) {
    struct sCase {
        uint32_t pool;
        uint32_t element;
        int32_t typeId;
        // The type id sits above the low seven bits and the element in them: type 53, element 2
        // gives 53 * 128 + 2 = 6786.
        uint16_t ref;
    };
    const sCase cases[] = {
        {kPedPool, 2, 53, 53 * 128 + 2},
        {kPedPool, 19, 53, 53 * 128 + 19},
        {kExplosionPool, 7, 10, 10 * 128 + 7},
        // Explosion and rain classes that do not register use their parent's pool.
        {kExplosionPool, 7, 12, 12 * 128 + 7},
        {kExplosionPool, 19, 17, 17 * 128 + 19},
        {kParticlePool, 100, 75, 75 * 128 + 100},
        // Classes without a pool of their own, and ids no class registered,
        // answer element 0 whatever storage they live in.
        {kDynLightPool, 125, 4, 4 * 128},
        {kDynLightPool, 125, 34, 34 * 128},
        {kDynLightPool, 125, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.typeId);
        // Lives for one iteration, so the next case can build in the same element, as the two
        // cases for explosion element 7 do.
        cPooledProcess process(c.pool, c.element, c.typeId);
        EXPECT_EQ(GetEntityPoolRef(process.Get()), c.ref);
    }
    // 127 reads as type 0, element 127. The largest pool has 126 elements, so no real element has
    // that number.
    EXPECT_EQ(GetEntityPoolRef(nullptr), 127);
}

TEST_F(cProcessClassRegistryTest, SlotFractionIsElementOverPoolCapacityIn4_12) {
    struct sCase {
        uint16_t ref;
        int32_t fraction;
    };
    // The result is element * 4096 / capacity, rounded down. Explosion id 13 is not registered
    // here and is still measured against a capacity of 20.
    const sCase cases[] = {
        {53 * 128 + 2, 409},     // 2 / 20 = 0.1 -> 409.6
        {53 * 128 + 0, 0},
        {75 * 128 + 100, 3413},  // 100 / 120 -> 3413.3
        {13 * 128 + 10, 2048},   // 10 / 20
        {127, 0},                // null: type 0 has no pool
        {4 * 128 + 5, 0},        // cEntity: no pool
        {20 * 128 + 5, 0},       // no class
        {300 * 128 + 5, 0},      // beyond the registry
    };
    for (const sCase& c : cases) EXPECT_EQ(GetPoolSlotFraction(c.ref), c.fraction) << c.ref;
}

TEST(ProcessKindTest, KindTestsFollowTheTypeIdRanges) {
    struct sCase {
        int32_t id;
        bool entity, vehicle, ped, player, prop, boat, emitter, pickup;
    };
    // Most rows sit on either side of a range edge, such as 39 and 40 for props and vehicles or 43
    // and 44 for boats. Kinds overlap: 54 is entity, ped and player at once.
    const sCase cases[] = {
        {0, false, false, false, false, false, false, false, false},
        {3, false, false, false, false, false, false, false, false},
        {4, true, false, false, false, false, false, false, false},
        {35, true, false, false, false, true, false, false, false},
        {39, true, false, false, false, true, false, false, false},
        {40, true, true, false, false, false, false, false, false},
        {41, true, true, false, false, false, true, false, false},
        {43, true, true, false, false, false, true, false, false},
        {44, true, true, false, false, false, false, false, false},
        {52, true, true, false, false, false, false, false, false},
        {53, true, false, true, false, false, false, false, false},
        {54, true, false, true, true, false, false, false, false},
        {59, true, false, false, false, false, false, true, false},
        {79, true, false, false, false, false, false, true, false},
        {80, true, false, false, false, false, false, false, true},
        {82, false, false, false, false, false, false, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(IsEntityTypeId(c.id), c.entity);
        EXPECT_EQ(IsVehicleTypeId(c.id), c.vehicle);
        EXPECT_EQ(IsPedTypeId(c.id), c.ped);
        EXPECT_EQ(IsPlayerTypeId(c.id), c.player);
        EXPECT_EQ(IsDynamicPropTypeId(c.id), c.prop);
        EXPECT_EQ(IsBoatTypeId(c.id), c.boat);
        EXPECT_EQ(IsParticleEmitterTypeId(c.id), c.emitter);
        EXPECT_EQ(IsPickupTypeId(c.id), c.pickup);
    }
}

TEST_F(cProcessClassRegistryTest, EntityPoolsHaveTheirNamesAndCapacitiesByPoolIndex) {
    struct sCase {
        std::string_view name;
        uint16_t capacity;
    };
    // The position in this array is the pool index, so the order matters as much as the values.
    const sCase pools[kEntityPoolCount] = {
        {"Ped", 20},      {"Vehicle", 16},         {"Object", 62},      {"Players", 2},
        {"Pickup", 30},   {"Explosion", 20},       {"Particle", 120},   {"DynProp", 106},
        {"SegregatedLimb", 20}, {"Smoke", 24},     {"DynLight", 126},   {"DynamicCollisionMesh", 4},
        {"attractors", 15},
    };
    for (uint32_t i = 0; i < kEntityPoolCount; ++i) {
        EXPECT_EQ(EntityPool(i).Name(), pools[i].name);
        EXPECT_EQ(EntityPool(i).Capacity(), pools[i].capacity);
        EXPECT_EQ(EntityPool(i).FreeCount(), pools[i].capacity);
    }
    // With one ped element taken, the reset has to bring the free count back from 19 to 20.
    void* taken = EntityPool(kPedPool).Alloc();
    ASSERT_NE(taken, nullptr);
    ResetEntityPools();
    EXPECT_EQ(EntityPool(kPedPool).FreeCount(), 20);
}

}  // namespace
