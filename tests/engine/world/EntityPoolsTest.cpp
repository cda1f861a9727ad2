/*
 * Checks that the entity pools hand out a fixed number of elements, reuse freed ones, and that the
 * Object pool alone makes room when full by destroying an entity. Some tests take raw elements
 * with AllocEntity and give them back with FreeEntityElement, while others build a small entity
 * class through its pooled operator new. FillObjectPool, LiveCount and ReleaseAll work as a set:
 * weak references stand by creation index, so a test can tell which entity went. The pools outlive
 * a single test, so teardown resets them last, after players and world are gone.
 */
#include "engine/world/EntityPools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/peds/Player.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// An entity of process list 10 built in the Object pool, as stingers are;
// its removal rank is its x distance from the point it is measured from.
class cListTenEntity final : public cTestEntity, public tPooledEntity<kObjectPool> {
public:
    using tPooledEntity<kObjectPool>::operator new;
    using tPooledEntity<kObjectPool>::operator delete;

    explicit cListTenEntity(bool canBeRemoved) : cTestEntity(22, kObjectMakeRoomList) { removable = canBeRemoved; }

    uint32_t GetRemovalRank(const sFixedVector& from) const override {
        // Distance counts along x alone, so a viewer at x = 20.1 ranks the entity at 20.0 with
        // about 0.1 units however far off it stands in y.
        return static_cast<uint32_t>(std::abs(GetPosition().x - from.x));
    }
};
static_assert(sizeof(cListTenEntity) <= kEntityPoolUnits[kObjectPool]);

class EntityPoolsTest : public cEntityWorldTest {
protected:
    // The pools are reset after the players and the world are taken down, since a reset marks
    // elements free whatever still stands in them.
    void TearDown() override {
        DestroyPlayers();
        cEntityWorldTest::TearDown();
        ResetEntityPools();
    }

    // The Object pool filled with list-10 entities at x = 0, 0.5, 1.0, ...
    // units, all inside the resident sector.
    std::vector<cWeakRef> FillObjectPool(bool removable) {
        std::vector<cWeakRef> refs(EntityPool(kObjectPool).Capacity());
        for (size_t i = 0; i < refs.size(); ++i) {
            auto* entity = new cListTenEntity(removable);
            entity->SetPosition({Units(0.5 * static_cast<double>(i)), 0, 0});
            refs[i].Assign(entity);
        }
        // An EXPECT, as gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(EntityPool(kObjectPool).FreeCount(), 0);
        return refs;
    }

    static int32_t LiveCount(const std::vector<cWeakRef>& refs) {
        int32_t live = 0;
        for (const cWeakRef& ref : refs) live += ref.Target() != nullptr ? 1 : 0;
        return live;
    }

    static void ReleaseAll(std::vector<cWeakRef>& refs) {
        for (cWeakRef& ref : refs) ref.Assign(nullptr);
    }
};

TEST_F(EntityPoolsTest, PoolsYieldNothingPastTheirCapacity) {
    struct sCase {
        uint32_t pool;
        uint16_t capacity;
    };
    // The 21st ped, the 17th vehicle and the 63rd object; process list 10 is
    // empty, so the Object pool has nothing to make room with.
    for (const sCase& c : {sCase{kPedPool, 20}, sCase{kVehiclePool, 16}, sCase{kObjectPool, 62}}) {
        SCOPED_TRACE(EntityPool(c.pool).Name());
        ASSERT_EQ(EntityPool(c.pool).Capacity(), c.capacity);
        std::vector<void*> elements;
        for (uint16_t i = 0; i < c.capacity; ++i) {
            void* element = AllocEntity(c.pool, 64);
            ASSERT_NE(element, nullptr) << i;
            elements.push_back(element);
        }
        EXPECT_EQ(AllocEntity(c.pool, 64), nullptr);
        EXPECT_EQ(EntityPool(c.pool).FreeCount(), 0);
        for (void* element : elements) FreeEntityElement(c.pool, element);
    }
}

TEST_F(EntityPoolsTest, ResetFreesEveryElementAndStartsAtTheFirst) {
    for (uint32_t pool = 0; pool < kEntityPoolCount; ++pool) {
        for (int32_t i = 0; i < 2; ++i) ASSERT_NE(AllocEntity(pool, 16), nullptr);
    }
    ResetEntityPools();
    for (uint32_t pool = 0; pool < kEntityPoolCount; ++pool) {
        cPool& entities = EntityPool(pool);
        SCOPED_TRACE(entities.Name());
        EXPECT_EQ(entities.FreeCount(), entities.Capacity());
        // Two elements of the pool were out before the reset, so getting the first one again shows
        // that the hand-out order restarted too, not just the count.
        EXPECT_EQ(AllocEntity(pool, 16), entities.ElementAt(0));
    }
    ResetEntityPools();
}

TEST_F(EntityPoolsTest, AFreedElementIsTheNextHandedOut) {
    auto* first = new cListTenEntity(false);
    auto* second = new cListTenEntity(false);
    auto* third = new cListTenEntity(false);
    void* secondElement = second;
    // Freeing the middle one of three tells reuse apart from simply moving on to the element after
    // the third.
    delete second;
    auto* again = new cListTenEntity(false);
    EXPECT_EQ(static_cast<void*>(again), secondElement);
    delete first;
    delete third;
    delete again;
}

TEST_F(EntityPoolsTest, AFullObjectPoolWithNothingRemovableYieldsNone) {
    std::vector<cWeakRef> refs = FillObjectPool(false);
    EXPECT_EQ(AllocEntity(kObjectPool, 64), nullptr);
    EXPECT_EQ(LiveCount(refs), static_cast<int32_t>(refs.size())) << "nothing is destroyed";
    ReleaseAll(refs);
}

TEST_F(EntityPoolsTest, AFullObjectPoolDestroysTheLowestRankAsSeenFromThePlayer) {
    std::vector<cWeakRef> refs = FillObjectPool(true);
    // The entity at x = 20.0 units is the one nearest to the current player.
    PlacePlayer(PlayerTable().CurrentIndex(), {Units(20.1), Units(10.0), 0});
    // The address is taken now because the weak reference turns null once its entity is destroyed.
    // Index 40 is at 40 x 0.5 = 20.0, 0.1 from the player, against 0.4 for index 41 at 20.5.
    void* nearest = refs[40].Target();

    void* element = AllocEntity(kObjectPool, sizeof(cListTenEntity));
    EXPECT_EQ(element, nearest) << "its element is reused at once";
    EXPECT_EQ(refs[40].Target(), nullptr);
    EXPECT_EQ(LiveCount(refs), static_cast<int32_t>(refs.size()) - 1);
    EXPECT_EQ(EntityPool(kObjectPool).FreeCount(), 0);
    // No entity was built in the element, so it goes back raw, without a delete.
    FreeEntityElement(kObjectPool, element);
    ReleaseAll(refs);
}

TEST_F(EntityPoolsTest, OnlyTheObjectPoolMakesRoom) {
    auto* removable = new cListTenEntity(true);
    cWeakRef ref;
    ref.Assign(removable);
    std::vector<void*> peds;
    while (void* element = AllocEntity(kPedPool, 64)) peds.push_back(element);
    EXPECT_EQ(peds.size(), 20u);
    EXPECT_NE(ref.Target(), nullptr) << "a full Ped pool destroys nothing";
    for (void* element : peds) FreeEntityElement(kPedPool, element);
    delete removable;
}

}  // namespace
