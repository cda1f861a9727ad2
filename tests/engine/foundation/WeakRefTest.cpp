/*
 * Checks the reference counts that tie a cWeakPtrTarget, its pooled sWeakProxy and the cWeakRefs
 * to it together. A target holds one count on its proxy and each reference adds another. When the
 * target dies the proxy stays behind as a tombstone with a null target until the last reference
 * lets go. Empty references count on the shared gNullWeakProxy instead, which takes no pool
 * element. The fixture's fresh pools make element order and free counts predictable.
 */
#include "engine/foundation/WeakRef.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/foundation/Pool.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

class cTarget : public cWeakPtrTarget {
public:
    int value = 0;
};

using cWeakRefTest = cSystemPoolsTest;

TEST_F(cWeakRefTest, TargetTakesAProxyInPoolOrder) {
    auto* firstElement = static_cast<sWeakProxy*>(WeakProxyPool().ElementAt(0));
    auto* secondElement = static_cast<sWeakProxy*>(WeakProxyPool().ElementAt(1));
    cTarget a;
    cTarget b;
    EXPECT_EQ(a.WeakProxy(), firstElement);
    EXPECT_EQ(b.WeakProxy(), secondElement);
    EXPECT_EQ(a.WeakProxy()->target, &a);
    EXPECT_EQ(a.WeakProxy()->refCount, 1u);
    EXPECT_EQ(WeakProxyPool().FreeCount(), kProxyCapacity - 2);
}

TEST_F(cWeakRefTest, DeathEmptiesEveryReferenceAndTheTombstoneGoesBackLast) {
    auto target = std::make_unique<cTarget>();
    sWeakProxy* proxy = target->WeakProxy();
    cWeakRef first;
    first.Assign(target.get());
    cWeakRef second(first);
    EXPECT_EQ(first.Get<cTarget>(), target.get());
    EXPECT_EQ(second.Target(), target.get());
    // One count for the target and one for each of the two references.
    EXPECT_EQ(proxy->refCount, 3u);

    target.reset();
    EXPECT_EQ(first.Target(), nullptr);
    EXPECT_EQ(second.Get<cTarget>(), nullptr);
    // Reading the proxy after its target's death is valid because the two references still keep it
    // out of the pool.
    EXPECT_EQ(proxy->refCount, 2u);
    // Only the tombstone is out at this point, so this is 999 of 1000.
    const uint16_t freeWithTombstone = WeakProxyPool().FreeCount();

    // The references stay usable and can be pointed elsewhere.
    cTarget other;
    first.Assign(&other);
    EXPECT_EQ(first.Get<cTarget>(), &other);
    EXPECT_EQ(proxy->refCount, 1u);
    // The new target took an element, 999 to 998, while the tombstone stays out because second
    // still counts on it.
    EXPECT_EQ(WeakProxyPool().FreeCount(), freeWithTombstone - 1);

    // This drops the tombstone's last count, 1 to 0, so its element returns and the free count is
    // 999 again.
    second.Assign(nullptr);
    EXPECT_EQ(WeakProxyPool().FreeCount(), freeWithTombstone);
    // The freed proxy is the next one handed out.
    cTarget reuse;
    EXPECT_EQ(reuse.WeakProxy(), proxy);
}

TEST_F(cWeakRefTest, EmptyReferencesShareTheNullProxy) {
    const uint32_t before = gNullWeakProxy.refCount;
    EXPECT_GE(before, 1u);
    {
        cWeakRef empty;
        EXPECT_EQ(empty.Proxy(), &gNullWeakProxy);
        EXPECT_EQ(empty.Target(), nullptr);
        EXPECT_EQ(gNullWeakProxy.refCount, before + 1);
        cWeakRef copy(empty);
        EXPECT_EQ(gNullWeakProxy.refCount, before + 2);
    }
    EXPECT_EQ(gNullWeakProxy.refCount, before);
    EXPECT_EQ(gNullWeakProxy.target, nullptr);
}

TEST_F(cWeakRefTest, ReassigningTheSameReferenceChangesNoCount) {
    cTarget target;
    sWeakProxy* proxy = target.WeakProxy();
    cWeakRef ref;
    ref.Assign(&target);
    // Taken after ref has moved to the target, so ref no longer counts on the null proxy.
    const uint32_t nullCount = gNullWeakProxy.refCount;
    ASSERT_EQ(proxy->refCount, 2u);

    const cWeakRef& self = ref;
    ref = self;
    ref.Assign(&target);
    ref.AssignProxy(proxy);
    cWeakRef alias(ref);
    ref = alias;
    // The target, ref and alias hold one each; the four repeated assignments added nothing.
    EXPECT_EQ(proxy->refCount, 3u);
    EXPECT_EQ(gNullWeakProxy.refCount, nullCount);
    EXPECT_EQ(ref.Target(), &target);

    cWeakRef empty;
    empty.Assign(nullptr);
    // The one extra count comes from constructing empty; assigning null to it adds no second one.
    EXPECT_EQ(gNullWeakProxy.refCount, nullCount + 1);
}

TEST_F(cWeakRefTest, CopyAssignmentMovesOneCountBetweenProxies) {
    cTarget a;
    cTarget b;
    cWeakRef toA;
    toA.Assign(&a);
    cWeakRef toB;
    toB.Assign(&b);
    toA = toB;
    EXPECT_EQ(toA.Target(), &b);
    EXPECT_EQ(a.WeakProxy()->refCount, 1u);
    // Both proxies started at 2, and the assignment moved one count from a to b, giving 1 and 3.
    EXPECT_EQ(b.WeakProxy()->refCount, 3u);
}

TEST_F(cWeakRefTest, ReleaseEmptiesTheSlot) {
    cTarget target;
    cWeakRef slot;
    slot.Assign(&target);
    const uint32_t nullCount = gNullWeakProxy.refCount;
    EXPECT_EQ(slot.Release(), &slot);
    EXPECT_EQ(slot.Target(), nullptr);
    EXPECT_EQ(target.WeakProxy()->refCount, 1u);
    // The released slot is an empty reference again, so its count moves to the null proxy.
    EXPECT_EQ(gNullWeakProxy.refCount, nullCount + 1);
}

using cWeakRefDeathTest = cSystemPoolsTest;

TEST_F(cWeakRefDeathTest, TargetWithoutAProxyIsFatal) {
    // Replaces the fixture's pool with one of a single element, which the first target uses up.
    WeakProxyPool().Create("WeakProxy", 1, sizeof(sWeakProxy));
    cTarget only;
    EXPECT_DEATH(cTarget second, "WeakProxy");
}

}  // namespace
