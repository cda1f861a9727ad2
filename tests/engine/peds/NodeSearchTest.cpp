/*
 * Runs the A* node search against two kinds of cost policy: a hand-written table of links, which
 * pins down the order of expansion and the end statuses, and the real path policies over a small
 * loaded node network. A bench ties a record table, its free list, the search and one request
 * together. Control goes from StartSearch through repeated StepSearch calls until one reports the
 * end; the route is then read back from the end node through the parents. The node network is
 * shared global state, so the fixture loads it before each test and clears it afterwards.
 */
#include "engine/peds/NodeSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/peds/AINodes.h"
#include "engine/peds/NodePathControls.h"
#include "tests/engine/peds/AIFileBytes.h"

namespace {

constexpr AINodeRef Node(uint32_t index) { return MakeNodeRef(kNodeSourceStatic, index); }

// A policy over a graph given as a table: node indices, link costs and a
// fixed estimate per node. It logs the nodes it is asked to expand.
class cTablePolicy : public iAStarPathControl {
public:
    // Links are one-way: a road usable in both directions needs two entries.
    struct sLink {
        uint16_t from;
        uint16_t to;
        uint16_t cost;
    };

    // The estimates are indexed by node, so the vector has to reach the highest node index the
    // search may ask about; at() throws past its end.
    cTablePolicy(std::vector<sLink> links, std::vector<uint16_t> estimates)
        : mLinks(std::move(links)), mEstimates(std::move(estimates)) {}

    // The first matching entry wins, and a pair without a link costs 0, the same as a free link.
    uint16_t GetLinkCost(AINodeRef from, AINodeRef to) const override {
        for (const sLink& link : mLinks) {
            if (link.from == NodeRefIndex(from) && link.to == NodeRefIndex(to)) return link.cost;
        }
        return 0;
    }
    uint16_t GetEstimate(AINodeRef, AINodeRef node, AINodeRef) const override {
        return mEstimates.at(NodeRefIndex(node));
    }
    // The neighbours are filled in even when stop is set, so ending there is left to the search. A
    // node expanded twice is logged twice, which is how the tests see a reopening.
    void GetNeighbours(AINodeRef node, sNodeNeighbours& out, bool, bool& stop) const override {
        stop = NodeRefIndex(node) == stopAt;
        expanded.push_back(static_cast<uint16_t>(NodeRefIndex(node)));
        out.count = 0;
        for (const sLink& link : mLinks) {
            if (link.from == NodeRefIndex(node)) out.Add(Node(link.to), link.cost);
        }
    }
    void GetNodePositions(AINodeRef, AINodeRef, sFixedVector& a, sFixedVector& b) const override { a = b = {}; }

    // Mutable because the policy interface is const throughout, yet the log has to grow during a
    // search.
    mutable std::vector<uint16_t> expanded;
    // The default matches no node in these tables, so a search runs to its own end unless a test
    // sets this.
    uint32_t stopAt = 0xFFFF;

private:
    std::vector<sLink> mLinks;
    std::vector<uint16_t> mEstimates;
};

// A table of records with its search, run the way the callers run it.
template <size_t kRecords>
struct sSearchBench {
    // Record 0 is the head of the free list and index 0 also ends a chain, so a table of kRecords
    // gives the search at most kRecords - 1 records.
    std::array<sSearchRecord, kRecords> records;
    sSearchRecordPool pool;
    cNodeSearch search;
    sSearchRequest request;

    // The policy is handed over by address and has to outlive the bench. The pool must be chained
    // before the search is given it.
    explicit sSearchBench(const iAStarPathControl& policy) {
        PrepareRecordPool(pool, records);
        search.InitSearch(pool);
        search.SetPolicy(&policy);
    }

    // The final status; steps counts the StepSearch calls.
    uint8_t Run(AINodeRef start, AINodeRef goal, int& steps, bool includeSwitchedOff = false, bool strict = true) {
        InitRequest(request, start, goal, 7, 9, includeSwitchedOff, strict);
        steps = 0;
        // A failed start has already put its reason in the request, and steps stays 0.
        if (!search.StartSearch(request)) return request.status;
        do {
            ++steps;
        } while (!search.StepSearch(request));
        return request.status;
    }

    // Goal first, start last.
    std::vector<uint32_t> Route() {
        std::vector<uint32_t> route;
        // FinishSearch comes before the walk, which then goes from the end node to its parent
        // until no node is left.
        search.FinishSearch();
        // The guard ends the walk if the parents ever form a loop, so a broken search fails the
        // comparison instead of hanging.
        for (int guard = 0; guard < 1000 && search.GetCurrentNode() != kNoNodeRef; ++guard) {
            route.push_back(NodeRefIndex(search.GetCurrentNode()));
            search.StepToParent();
        }
        return route;
    }

    uint32_t FreeRecords() const {
        uint32_t free = 0;
        // The bound on free stops the count if a damaged list loops back on itself.
        for (uint16_t at = records[0].next; at != 0 && free < kRecords; at = records[at].next) ++free;
        return free;
    }
};

TEST(NodeSearchTest, PreparedTablesChainEveryRecordIntoTheFreeList) {
    std::array<sSearchRecord, 5> records;
    // Filled with nines first, so that a field the preparation fails to reset shows up.
    records.fill({.node = 9, .parent = 9, .next = 9, .cost = 9, .estimate = 9});
    sSearchRecordPool pool;
    PrepareRecordPool(pool, records);
    EXPECT_EQ(pool.count, 5u);
    const uint16_t chain[] = {1, 2, 3, 4, 0};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].next, chain[i]);
        EXPECT_EQ(records[i].node, 0u);
        EXPECT_EQ(records[i].cost, 0);
    }
    // Taking unlinks the record right after the head and marks it as having no node, unlike the 0
    // left by the preparation.
    EXPECT_EQ(pool.TakeRecord(), 1);
    EXPECT_EQ(records[1].node, kNoNodeRef);
    EXPECT_EQ(records[1].next, 0);
    pool.FreeRecord(1);
    // A freed record goes back to the front, so it is the next one taken.
    EXPECT_EQ(records[0].next, 1);
}

TEST(NodeSearchTest, StartAtTheGoalEndsAtTheFirstStep) {
    const cTablePolicy policy({{0, 1, 4}}, {0, 0});
    sSearchBench<8> bench(policy);
    int steps = 0;
    EXPECT_EQ(bench.Run(Node(0), Node(0), steps), kSearchFound);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(bench.request.cost, 0);
    // The goal is recognised before its neighbours are asked for, so the policy is never called to
    // expand it.
    EXPECT_TRUE(policy.expanded.empty());
    EXPECT_EQ(bench.Route(), std::vector<uint32_t>{0});
    // The caller's values are left alone.
    EXPECT_EQ(bench.request.value1, 7u);
    EXPECT_EQ(bench.request.value2, 9u);
}

TEST(NodeSearchTest, RunningOutOfRecordsEndsWithStatusThree) {
    const cTablePolicy policy({{0, 1, 4}}, {0, 0});
    // The head and one free record: the start takes it, its first
    // neighbour finds none.
    sSearchBench<2> two(policy);
    int steps = 0;
    EXPECT_EQ(two.Run(Node(0), Node(1), steps), kSearchNoRecords);
    EXPECT_EQ(steps, 1);
    // The start went back to the open set; clearing returns it.
    two.search.ClearSearch();
    EXPECT_EQ(two.FreeRecords(), 1u);

    sSearchBench<1> one(policy);
    EXPECT_EQ(one.Run(Node(0), Node(1), steps), kSearchNoRecords);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(one.search.GetCurrentNode(), kNoNodeRef);
}

TEST(NodeSearchTest, EqualSumsGoToTheLowerBucketThenTheNewerRecord) {
    // 0 reaches 13 (bucket 3), 2 and 12 (both bucket 2, 12 filed last), all
    // at the same cost + estimate; none leads on.
    const cTablePolicy policy({{0, 13, 5}, {0, 2, 5}, {0, 12, 5}}, std::vector<uint16_t>(20, 1));
    sSearchBench<16> bench(policy);
    int steps = 0;
    EXPECT_EQ(bench.Run(Node(0), Node(19), steps), kSearchNoRoute);
    // All three sums are 5 + 1 = 6, so only the tie rule orders them: 12 before 2 within bucket 2,
    // then 13 from bucket 3.
    EXPECT_EQ(policy.expanded, (std::vector<uint16_t>{0, 12, 2, 13}));
}

TEST(NodeSearchTest, AClosedNodeReachedMoreCheaplyIsReopened) {
    // 0 -> 2 -> 3 is found first (1 + 10) because 1's estimate is too high;
    // 0 -> 1 -> 3 (1 + 1) reopens 3 and the route to 4 follows it.
    const cTablePolicy policy({{0, 1, 1}, {0, 2, 1}, {2, 3, 10}, {1, 3, 1}, {3, 4, 100}}, {0, 50, 0, 0, 0});
    sSearchBench<16> bench(policy);
    int steps = 0;
    EXPECT_EQ(bench.Run(Node(0), Node(4), steps), kSearchFound);
    // Node 1 waits at 1 + 50 = 51 while 2 (sum 1) and 3 (sum 11) are expanded and 4 is filed at
    // 111. Then 51 is the lowest, and 3 drops from cost 11 to 2 and is expanded again.
    EXPECT_EQ(policy.expanded, (std::vector<uint16_t>{0, 2, 3, 1, 3}));
    // 1 + 1 + 100 over the reopened node; the first way to 4 would have cost 1 + 10 + 100 = 111.
    EXPECT_EQ(bench.request.cost, 102);
    EXPECT_EQ(bench.Route(), (std::vector<uint32_t>{4, 3, 1, 0}));
    bench.search.ClearSearch();
    // All but the head record are free again, so the reopening lost none.
    EXPECT_EQ(bench.FreeRecords(), 15u);
}

TEST(NodeSearchTest, OpenRecordsAtTheUnreachableSumEndTheSearch) {
    // The limit is 32767: a start estimate of that size ends the search at once, while a sum of
    // 32766 still passes.
    const struct {
        uint16_t startEstimate;
        uint16_t nextEstimate;
        uint8_t status;
    } cases[] = {
        {32767, 0, kSearchNoRoute},
        {0, 32767 - 3, kSearchNoRoute},  // 3 + 32764 reaches the limit
        {0, 32766 - 3, kSearchFound},
        {0, 65535, kSearchFound},  // 3 + 65535 wraps to 2 in the 16-bit sum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nextEstimate);
        const cTablePolicy policy({{0, 1, 3}}, {c.startEstimate, c.nextEstimate});
        sSearchBench<8> bench(policy);
        int steps = 0;
        EXPECT_EQ(bench.Run(Node(0), Node(1), steps), c.status);
    }
}

TEST(NodeSearchTest, ThePolicyMayStopTheSearch) {
    cTablePolicy policy({{0, 1, 3}, {1, 2, 3}}, {0, 0, 0});
    policy.stopAt = 1;
    sSearchBench<8> bench(policy);
    int steps = 0;
    // A stop by the policy also reports kSearchFound, so that status alone does not prove the goal
    // was reached: the route ends at node 1, not at 2.
    EXPECT_EQ(bench.Run(Node(0), Node(2), steps), kSearchFound);
    EXPECT_EQ(bench.Route(), (std::vector<uint32_t>{1, 0}));
}

// --- the policies over a node network ---

// Nodes in a row along x, 10 units apart, with a detour above:
//   0 - 1 - 2 - 3 - 4
//        \         /
//         5 ----- 6      (5 and 6 twenty units up)
// and node 7 beside 0 with seven links (to 0-6).
class NodePathControlTest : public testing::Test {
protected:
    void SetUp() override { Load(0, 0); }
    void TearDown() override { StaticAINodes().Clear(); }

    // Replaces the whole network, with the given flags on nodes 2 and 3 of the straight row.
    // Coordinates are in eighths of a unit, so 80 is 10 units. No node links to 7, which keeps it
    // out of routes that start elsewhere.
    void Load(uint16_t flags2, uint16_t flags3) {
        std::vector<ai_file_bytes::sNode> nodes = {
            {.x = 0, .links = {1}},
            {.x = 80, .links = {0, 2, 5}},
            {.x = 160, .flags = flags2, .links = {1, 3}},
            {.x = 240, .flags = flags3, .links = {2, 4}},
            {.x = 320, .links = {3, 6}},
            {.x = 80, .y = 160, .links = {1, 6}},
            {.x = 320, .y = 160, .links = {5, 4}},
            {.x = -80, .links = {0, 1, 2, 3, 4, 5, 6}},
        };
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
    }

    template <class tPolicy>
    static std::vector<uint32_t> Route(AINodeRef start, AINodeRef goal, bool includeSwitchedOff, bool strict,
                                       uint16_t* cost = nullptr) {
        const tPolicy policy{};
        sSearchBench<64> bench(policy);
        int steps = 0;
        // Any other status gives an empty route and leaves cost untouched.
        if (bench.Run(start, goal, steps, includeSwitchedOff, strict) != kSearchFound) return {};
        if (cost != nullptr) *cost = bench.request.cost;
        return bench.Route();
    }
};

TEST_F(NodePathControlTest, CostsAreWholeUnitLengthsAndEstimatesManhattan) {
    const cWorldNodePathControl world;
    EXPECT_EQ(world.GetLinkCost(Node(1), Node(5)), 20);
    // The root is cut to whole units, not rounded.
    EXPECT_EQ(world.GetLinkCost(Node(1), Node(6)), 36);  // sqrt(30^2 + 20^2) = 36.06
    // From node 1 at (10, 0) to node 6 at (40, 20): 30 + 20.
    EXPECT_EQ(world.GetEstimate(Node(3), Node(1), Node(6)), 50);
    sFixedVector a{};
    sFixedVector b{};
    world.GetNodePositions(Node(0), Node(6), a, b);
    EXPECT_EQ(b.x, 40 * kFixedOne);
    EXPECT_EQ(b.y, 20 * kFixedOne);

    // Heading straight at the goal halves the distance; across keeps it.
    const cGPSNodePathControl gps;
    // Node 1 lies 30 units from node 4 and the step from 0 points at it, hence 15. The step from 1
    // up to 5 is square to the way on to 6, so the next estimate stays at 30.
    EXPECT_EQ(gps.GetEstimate(Node(0), Node(1), Node(4)), 15);
    EXPECT_EQ(gps.GetEstimate(Node(1), Node(5), Node(6)), 30);
    EXPECT_EQ(gps.GetEstimate(Node(4), Node(3), Node(0)), 15);
    EXPECT_EQ(gps.GetEstimate(Node(1), Node(1), Node(4)), 30);  // no heading yet
    EXPECT_EQ(gps.GetEstimate(Node(3), Node(4), Node(4)), 0);
}

TEST_F(NodePathControlTest, EachPolicySkipsItsOwnKindOfNode) {
    const std::vector<uint32_t> straight = {4, 3, 2, 1, 0};
    // The detour is 80 units against 40 for the straight row, so it is chosen only when node 2 or
    // 3 is skipped.
    const std::vector<uint32_t> detour = {4, 6, 5, 1, 0};
    uint16_t cost = 0;
    EXPECT_EQ(Route<cWorldNodePathControl>(Node(0), Node(4), false, true, &cost), straight);
    EXPECT_EQ(cost, 40);

    // Node 2 restricted: planning and the heading GPS differ.
    Load(sAINode::kFlagRestricted, 0);
    EXPECT_EQ(Route<cWorldNodePathControl>(Node(0), Node(4), false, true), detour);
    // Allowing switched-off nodes and dropping strict does not open a restricted node to this
    // policy.
    EXPECT_EQ(Route<cWorldNodePathControl>(Node(0), Node(4), true, false), detour);
    EXPECT_EQ(Route<cGPSNodePathControl>(Node(0), Node(4), false, true), straight);
    EXPECT_EQ(Route<cGPSNodeManhattenPathControl>(Node(0), Node(4), false, true), straight);

    // Node 3 switched off: skipped only by a strict search without switched-off nodes.
    Load(0, 1);
    EXPECT_EQ(Route<cWorldNodePathControl>(Node(0), Node(4), false, true), detour);
    EXPECT_EQ(Route<cWorldNodePathControl>(Node(0), Node(4), false, false), straight);
    EXPECT_EQ(Route<cWorldNodePathControl>(Node(0), Node(4), true, true), straight);
    EXPECT_EQ(Route<cGPSNodeManhattenPathControl>(Node(0), Node(4), false, true), detour);
    EXPECT_EQ(Route<cGPSNodeManhattenPathControl>(Node(0), Node(4), true, true), straight);
    // The same request sends the other two policies round by the detour; this one passes through
    // switched-off nodes as it does restricted ones.
    EXPECT_EQ(Route<cGPSNodePathControl>(Node(0), Node(4), false, true), straight);
}

TEST_F(NodePathControlTest, EverySevenLinksOfANodeAreOffered) {
    const cWorldNodePathControl world;
    sNodeNeighbours neighbours;
    // Starts as true to show that the policy clears it itself.
    bool stop = true;
    world.GetNeighbours(Node(7), neighbours, false, stop);
    EXPECT_FALSE(stop);
    ASSERT_EQ(neighbours.count, 7u);
    EXPECT_EQ(neighbours.entries[6].node, Node(6));
    EXPECT_EQ(neighbours.entries[6].cost, 53);  // sqrt(50^2 + 20^2) = 53.85
    // The direct link at 53 beats the ways over other nodes, such as 50 + 20 by node 4, so the
    // seventh link has to be there for this route.
    EXPECT_EQ(Route<cWorldNodePathControl>(Node(7), Node(6), false, true), (std::vector<uint32_t>{6, 7}));
}

}  // namespace
