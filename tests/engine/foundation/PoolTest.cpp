/*
 * Checks a pool of fixed-size elements, the holder that gives back a resource reference, and
 * sorted insertion into an intrusive list. The pool tests look into element memory: a free element
 * begins with a pointer-sized link to the next free one, and the last link holds 0xFFFFFFFF. The
 * holder tests go through the global ResourceManager(), whose table the fixture sizes before each
 * test and empties afterwards. The list tests walk the links both ways, so that a wrong back link
 * shows as well as a wrong forward one.
 */
#include "engine/foundation/Pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/foundation/ListNode.h"
#include "engine/foundation/ResourceIdHolder.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"

namespace {

std::byte* Bytes(void* p) { return static_cast<std::byte*>(p); }

// Copies the link out with memcpy, since the storage is raw bytes and reading it through a
// uintptr_t pointer would depend on alignment and on an object of that type being there.
uintptr_t LinkAt(const std::byte* element) {
    uintptr_t link;
    std::memcpy(&link, element, sizeof link);
    return link;
}

TEST(PoolTest, UnitIsRoundedToFourAndAtLeastEight) {
    struct sCase {
        uint32_t size;
        uint16_t unit;
    };
    // The size goes up to a multiple of 4 and is then raised to 8 if it is still smaller, which
    // leaves room for a 64-bit link: 1 rounds to 4 and becomes 8, 9 becomes 12, 855 becomes 856.
    const sCase cases[] = {{1, 8},   {4, 8},   {8, 8},   {9, 12},   {12, 12},
                           {13, 16}, {16, 16}, {17, 20}, {855, 856}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.size);
        cPool pool;
        pool.Create("Sizes", 2, c.size);
        EXPECT_EQ(pool.Unit(), c.unit);
        EXPECT_EQ(pool.Capacity(), 2);
        EXPECT_EQ(pool.FreeCount(), 2);
        EXPECT_EQ(pool.Name(), "Sizes");
    }
}

TEST(PoolTest, AllocatesInAddressOrderThenRunsDry) {
    cPool pool;
    // 13 bytes round up to a unit of 16, which gives the distances of 16 and 32 between the
    // elements below.
    pool.Create("Three", 3, 13);
    std::byte* a = Bytes(pool.Alloc());
    std::byte* b = Bytes(pool.Alloc());
    EXPECT_EQ(pool.FreeCount(), 1);
    std::byte* c = Bytes(pool.Alloc());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b, a + 16);
    EXPECT_EQ(c, a + 32);
    EXPECT_EQ(pool.FreeCount(), 0);

    cTraceCapture trace;
    // The second failing call matters too: an empty pool must stay empty, with its count at 0 and
    // not wrapped below it.
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.FreeCount(), 0);
    EXPECT_TRUE(trace.Contains("Pool Three is empty"));

    // A freed element is the next one handed out: last freed, first out.
    pool.Free(b);
    // a is freed after b, so it heads the free list and comes out first, with b behind it.
    pool.Free(a);
    EXPECT_EQ(pool.FreeCount(), 2);
    EXPECT_EQ(pool.Alloc(), a);
    EXPECT_EQ(pool.Alloc(), b);
    EXPECT_EQ(pool.Alloc(), nullptr);
}

TEST(PoolTest, PoolThatWasNeverCreatedHandsOutNothing) {
    cPool pool;
    // Asking a pool without storage for an element must return null and also leave something in
    // the trace, but the wording is left open here.
    cTraceCapture trace;
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.FreeCount(), 0);
    EXPECT_EQ(pool.Capacity(), 0);
    EXPECT_FALSE(trace.Lines().empty());
}

TEST(PoolTest, InitChainsCallerStorageWithEndMarker) {
    constexpr uint16_t kUnit = 24;
    alignas(8) std::byte storage[4 * kUnit];
    // A fill that is neither zero nor a link, so the zeros and links found later must have been
    // written by Init.
    std::memset(storage, 0x5A, sizeof storage);
    cPool pool;
    pool.Init("Caller", storage, kUnit, 4);

    EXPECT_EQ(pool.Unit(), kUnit);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(LinkAt(storage + i * kUnit), reinterpret_cast<uintptr_t>(storage + (i + 1) * kUnit));
    }
    // The end marker is the 32-bit value widened to a pointer's size. With 64-bit pointers the
    // upper half is therefore zero, and the marker is neither null nor all ones.
    EXPECT_EQ(LinkAt(storage + 3 * kUnit), uintptr_t{0xFFFFFFFFu});
    // Everything behind the links is zeroed.
    for (size_t i = 0; i < 4; ++i) {
        for (size_t j = 8; j < kUnit; ++j) EXPECT_EQ(storage[i * kUnit + j], std::byte{0});
    }
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(pool.Alloc(), storage + i * kUnit);
}

TEST(PoolTest, FreeWritesOnlyTheLink) {
    cPool pool;
    pool.Create("Link", 2, 32);
    std::byte* a = Bytes(pool.Alloc());
    std::byte* b = Bytes(pool.Alloc());
    // Fills the whole element, link bytes included, so that Free's eight bytes can be told from
    // the 24 behind them that must keep 0xAB.
    std::memset(b, 0xAB, 32);
    pool.Free(b);
    // Both elements are out at this point, so the free list is empty and b becomes its last entry.
    EXPECT_EQ(LinkAt(b), uintptr_t{0xFFFFFFFFu});
    for (size_t j = 8; j < 32; ++j) EXPECT_EQ(b[j], std::byte{0xAB});
    pool.Free(a);
    // a goes in front of b, so its link is b's address; the end marker stays in b.
    EXPECT_EQ(LinkAt(a), reinterpret_cast<uintptr_t>(b));
}

TEST(PoolTest, ResetZeroesAndRestoresAddressOrder) {
    cPool pool;
    pool.Create("Reset", 3, 16);
    std::byte* first = Bytes(pool.Alloc());
    std::byte* second = Bytes(pool.Alloc());
    // second is never freed, so Reset has to take back an element that is still out and clear what
    // was written to it.
    std::memset(second, 0xFF, 16);
    pool.Free(first);
    pool.Reset();
    EXPECT_EQ(pool.FreeCount(), 3);
    // Starts at 8 because the first eight bytes hold the rebuilt link and are not zero.
    for (size_t j = 8; j < 16; ++j) EXPECT_EQ(second[j], std::byte{0});
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pool.Alloc(), first + i * 16);
}

TEST(PoolTest, RecreatingAPoolStartsAfresh) {
    cPool pool;
    pool.Create("Again", 2, 8);
    pool.Alloc();
    // Created again while one element is still out: neither the old count nor the old unit of 8
    // may carry over.
    pool.Create("Again", 5, 20);
    EXPECT_EQ(pool.FreeCount(), 5);
    EXPECT_EQ(pool.Unit(), 20);
}

TEST(PoolTest, IndexOfSeventhElement) {
    for (uint16_t unit : {16, 24, 32, 56, 160, 856}) {
        SCOPED_TRACE(unit);
        std::vector<std::byte> storage(8 * size_t{unit});
        cPool pool;
        pool.Init("Index", storage.data(), unit, 8);
        EXPECT_EQ(pool.IndexOf(storage.data() + 7 * unit), 7u);
        EXPECT_EQ(pool.ElementAt(7), storage.data() + 7 * unit);
    }
}

TEST(PoolTest, IndexOfIsExactOverWholePools) {
    struct sCase {
        uint16_t unit;
        uint16_t count;
    };
    // Counts and units go up to what 16 bits hold: 65,535 elements of 8 bytes, and 65,532, the
    // largest multiple of 4. Every index is checked, since a rounding error in the division could
    // show at a few offsets only.
    const sCase cases[] = {{8, 65535}, {12, 40000}, {856, 1000}, {4100, 300}, {65532, 16}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.unit);
        std::vector<std::byte> storage(size_t{c.unit} * c.count);
        cPool pool;
        pool.Init("Exact", storage.data(), c.unit, c.count);
        for (uint32_t i = 0; i < c.count; ++i) {
            ASSERT_EQ(pool.IndexOf(storage.data() + size_t{i} * c.unit), i);
        }
    }
}

TEST(PoolDeathTest, InitRefusesUnitsTooSmallForTheLink) {
    alignas(8) std::byte storage[16];
    cPool pool;
    // A unit of 4 cannot hold the link. EXPECT_DEATH runs Init in a child process and looks for
    // "Tiny" in its error output, so the message must name the pool.
    EXPECT_DEATH(pool.Init("Tiny", storage, 4, 4), "Tiny");
}

// Resource-id holder ---------------------------------------------------------

class cCountingResource : public cResource {
public:
    void OnFirstReference(uint32_t id) override { firstIds.push_back(id); }
    void OnLastReference(uint32_t id) override { lastIds.push_back(id); }

    // Grows when the count leaves zero, not with every AddRef: two references in a row to id 42
    // give a single entry.
    std::vector<uint32_t> firstIds;
    std::vector<uint32_t> lastIds;
};

class cPoolResourceIdTest : public ::testing::Test {
protected:
    // 0x10000 entries make 0xFFFF, the empty id, a valid table index, so a test can register a
    // resource there and see whether an empty holder touches it.
    void SetUp() override { ResourceManager().SetResourceCount(0x10000); }
    void TearDown() override { ResourceManager().SetResourceCount(0); }
};

TEST_F(cPoolResourceIdTest, EmptyHolderTouchesNothing) {
    // A resource registered at 0xFFFF would lose a reference if the empty id
    // were passed on.
    cCountingResource resource;
    ASSERT_TRUE(ResourceManager().RegisterResource(0xFFFF, &resource));
    ResourceManager().AddRef(0xFFFF);
    {
        // The inner scope ends before the checks, so they cover both the explicit release and the
        // holder's destructor.
        sResourceIdHolder holder;
        ReleaseResourceId(holder);
    }
    EXPECT_EQ(resource.RefCount(), 1);
    EXPECT_TRUE(resource.lastIds.empty());
}

TEST_F(cPoolResourceIdTest, ReleaseDropsExactlyOneReference) {
    cCountingResource resource;
    ASSERT_TRUE(ResourceManager().RegisterResource(42, &resource));
    ResourceManager().AddRef(42);
    ResourceManager().AddRef(42);
    EXPECT_EQ(resource.firstIds, std::vector<uint32_t>{42});

    sResourceIdHolder holder(42);
    ReleaseResourceId(holder);
    EXPECT_EQ(resource.RefCount(), 1);
    EXPECT_EQ(holder.id, kNoResourceId);
    // Released holders are empty, so a second release or the destructor
    // cannot drop another reference.
    ReleaseResourceId(holder);
    EXPECT_EQ(resource.RefCount(), 1);
    EXPECT_TRUE(resource.lastIds.empty());

    {
        sResourceIdHolder last(42);
        // Both holders are destroyed at the closing brace, yet the count goes from 1 to 0 and the
        // last reference is reported once: the holder that was moved from gives nothing back.
        sResourceIdHolder moved(std::move(last));
    }
    EXPECT_EQ(resource.RefCount(), 0);
    EXPECT_EQ(resource.lastIds, std::vector<uint32_t>{42});
}

TEST_F(cPoolResourceIdTest, ManagerTablesByIdRange) {
    // With a count of 100, id 99 is the last ordinary one. The special ids are bounded separately,
    // with 8049 accepted and 8050 refused, and 8000 is a valid slot with nothing in it.
    ResourceManager().SetResourceCount(100);
    cCountingResource low, special;
    EXPECT_TRUE(ResourceManager().RegisterResource(99, &low));
    EXPECT_FALSE(ResourceManager().RegisterResource(100, &low));
    EXPECT_TRUE(ResourceManager().RegisterResource(8049, &special));
    EXPECT_FALSE(ResourceManager().RegisterResource(8050, &special));
    EXPECT_EQ(ResourceManager().Resource(99), &low);
    EXPECT_EQ(ResourceManager().Resource(8049), &special);
    EXPECT_EQ(ResourceManager().Resource(8000), nullptr);
    // Releasing an id that has no resource is harmless.
    ResourceManager().Release(5);
    ResourceManager().Release(7000);
    // special is a local of this test, so its entry is cleared before the object goes.
    ResourceManager().RegisterResource(8049, nullptr);
}

// Sorted insertion -------------------------------------------------------------

class cSortNode : public cListNode<cSortNode> {
public:
    explicit cSortNode(uint32_t k = 0) : key(k) {}
    virtual ~cSortNode() = default;
    // Strict comparison of the masked bits: two keys that agree under the mask are not less in
    // either direction, and insertion then keeps them in order of arrival.
    virtual bool IsLess(const cSortNode* other, uint32_t mask) const {
        return (key & mask) < (other->key & mask);
    }

    uint32_t key;
};

std::vector<const cSortNode*> Forward(cListLink<cSortNode>& list) {
    std::vector<const cSortNode*> nodes;
    // The list is a ring closed by its head. The walk stops on reaching the head again, before
    // Object() would be called on it, as the head is a bare link and no node.
    for (cListLink<cSortNode>* link = list.mNext; link != &list; link = link->mNext)
        nodes.push_back(link->Object());
    return nodes;
}

std::vector<const cSortNode*> Backward(cListLink<cSortNode>& list) {
    std::vector<const cSortNode*> nodes;
    for (cListLink<cSortNode>* link = list.mPrevious; link != &list; link = link->mPrevious) {
        // Inserting at the front turns the backward walk into list order, so the result can be
        // compared with the same expected vector as Forward's.
        nodes.insert(nodes.begin(), link->Object());
    }
    return nodes;
}

TEST(ListNodeTest, InsertIntoEmptyListMakesTheOnlyElement) {
    cListLink<cSortNode> list;
    list.MakeEmpty();
    cSortNode node(7);
    InsertSorted<cSortNode>(&node, &list, 0xFFFFFFFFu);
    EXPECT_EQ(Forward(list), std::vector<const cSortNode*>{&node});
    EXPECT_EQ(Backward(list), std::vector<const cSortNode*>{&node});
}

TEST(ListNodeTest, InsertKeepsAscendingOrderAndEqualKeysInArrival) {
    cListLink<cSortNode> list;
    list.MakeEmpty();
    // n5 and n5b share the key 5. n5 is inserted first and has to stay ahead when n5b arrives.
    cSortNode n5(5), n1(1), n9(9), n5b(5), n3(3), n12(12);
    for (cSortNode* node : {&n5, &n1, &n9, &n5b, &n3, &n12}) InsertSorted<cSortNode>(node, &list, 0xFFu);
    const std::vector<const cSortNode*> expected = {&n1, &n3, &n5, &n5b, &n9, &n12};
    EXPECT_EQ(Forward(list), expected);
    EXPECT_EQ(Backward(list), expected);
}

TEST(ListNodeTest, KeyMaskSelectsTheComparedBits) {
    cListLink<cSortNode> list;
    list.MakeEmpty();
    // Under 0xF0 these are 0x20, 0x10, 0x10 and 0x30.
    cSortNode a(0x2F), b(0x11), c(0x1E), d(0x30);
    // a goes in alone as 0x20; b and c tie at 0x10 and go before it in order of arrival; d, at
    // 0x30, goes last.
    for (cSortNode* node : {&a, &b, &c, &d}) InsertSorted<cSortNode>(node, &list, 0xF0u);
    EXPECT_EQ(Forward(list), (std::vector<const cSortNode*>{&b, &c, &a, &d}));
    // Taking c out of the middle has to join b and a in both directions.
    c.Unlink();
    EXPECT_EQ(Forward(list), (std::vector<const cSortNode*>{&b, &a, &d}));
    EXPECT_EQ(Backward(list), (std::vector<const cSortNode*>{&b, &a, &d}));
}

}  // namespace
