#pragma once
// Best-first (A*) route search over the node network inside a fixed table of
// search records that the caller owns: no allocation, records addressed by
// 16-bit indices, the open and closed sets hashed into 10 buckets by node
// index. What a link is, what it costs and how far a node is from the goal
// come from an exchangeable policy (NodePathControls.h).
//
// The caller runs a search to the end in one go:
//   PrepareRecordPool, InitSearch, set the policy, InitRequest, StartSearch,
//   StepSearch until it answers true; on status 1 FinishSearch, then
//   GetCurrentNode / StepToParent walk the route back from the goal. On
//   status 3 the caller may ClearSearch and retry with a larger table.

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "engine/peds/AINodes.h"

struct sSearchRecord {
    AINodeRef node;
    uint16_t parent;    // 0 for the start
    uint16_t next;      // next in the free list, open or closed bucket; 0 ends it
    uint16_t cost;      // summed link costs from the start, wrapping at 65536
    uint16_t estimate;  // the policy's estimate to the goal
};

// Record 0 heads the free list.
struct sSearchRecordPool {
    static constexpr uint32_t kMaxRecords = 65535;

    sSearchRecord* records = nullptr;
    uint32_t count = 0;

    // Zero when none is free. The record taken names no node; its other
    // fields are the caller's to fill.
    uint16_t TakeRecord();
    void FreeRecord(uint16_t index);
};

// Zeroes the records and chains them all into the free list. At most
// kMaxRecords are used.
void PrepareRecordPool(sSearchRecordPool& pool, std::span<sSearchRecord> records);

// A node the policy offers from another, with the link's cost.
struct sNodeNeighbour {
    AINodeRef node;
    uint16_t cost;
};

// Room for every link a node can offer: seven of its own and the crossing
// into the next sector.
struct sNodeNeighbours {
    static constexpr uint32_t kCapacity = 8;

    uint32_t count = 0;
    sNodeNeighbour entries[kCapacity];

    // Ignored once full.
    void Add(AINodeRef node, uint16_t cost) {
        if (count < kCapacity) entries[count++] = {node, cost};
    }
};

// The search policy.
class iAStarPathControl {
public:
    virtual uint16_t GetLinkCost(AINodeRef from, AINodeRef to) const = 0;
    virtual uint16_t GetEstimate(AINodeRef previous, AINodeRef node, AINodeRef goal) const = 0;
    // Fills out with the usable links of node; stop ends the search as if
    // the goal were reached.
    virtual void GetNeighbours(AINodeRef node, sNodeNeighbours& out, bool neighbourFlag, bool& stop) const = 0;
    // The two nodes' positions, for drawing a found route.
    virtual void GetNodePositions(AINodeRef a, AINodeRef b, sFixedVector& positionA, sFixedVector& positionB) const = 0;

protected:
    iAStarPathControl() = default;
    iAStarPathControl(const iAStarPathControl&) = default;
    iAStarPathControl& operator=(const iAStarPathControl&) = default;
    ~iAStarPathControl() = default;
};

enum eSearchStatus : uint8_t {
    kSearchRunning = 0,
    kSearchFound = 1,      // the goal was reached, or the policy asked to stop
    kSearchNoRoute = 2,    // the open set ran dry
    kSearchNoRecords = 3,  // the table ran out
};

struct sSearchRequest {
    AINodeRef start = kNoNodeRef;
    AINodeRef goal = kNoNodeRef;
    uint8_t status = kSearchRunning;
    // Kept for the caller; the search never reads them.
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    // The cost of the record expanded last: the route's cost once found.
    uint16_t cost = 0;
    uint8_t includeSwitchedOff = 0;
    uint8_t strict = 0;

    // Handed to the policy's GetNeighbours.
    bool NeighbourFlag() const { return includeSwitchedOff != 0 || strict == 0; }
};

void InitRequest(sSearchRequest& request, AINodeRef start, AINodeRef goal, uint32_t value1, uint32_t value2,
                 bool includeSwitchedOff, bool strict);

class cNodeSearch {
public:
    static constexpr uint32_t kBuckets = 10;
    // Records whose cost plus estimate reaches this are never expanded.
    static constexpr uint16_t kUnreachableSum = 32767;

    // Takes the table; both sets empty, no policy, no current record.
    void InitSearch(sSearchRecordPool& pool);
    void SetPolicy(const iAStarPathControl* policy) { mPolicy = policy; }

    // Seeds the open set with the start. False, with status 3, when no
    // record is free.
    bool StartSearch(sSearchRequest& request);
    // Expands the cheapest open record; true once the search has ended.
    bool StepSearch(sSearchRequest& request);
    // The cheapest open record (the goal after status 1) becomes the
    // current record and is closed; its cost, or 0 when none is open.
    uint16_t FinishSearch();
    // kNoNodeRef when there is no current record.
    AINodeRef GetCurrentNode() const;
    void StepToParent();
    // Every record of both sets goes back to the free list.
    void ClearSearch();

private:
    static uint32_t Bucket(AINodeRef node) { return NodeRefIndex(node) % kBuckets; }
    sSearchRecord& Record(uint16_t index) const { return mPool->records[index]; }

    void ReturnSet(uint16_t (&heads)[kBuckets]);
    // Zero when no open record lies below kUnreachableSum.
    uint16_t TakeBestOpen();
    void PushOpen(uint16_t index);
    void PushClosed(uint16_t index);
    // The record of node in the set, with the one before it in its chain.
    uint16_t Find(const uint16_t (&heads)[kBuckets], AINodeRef node, uint16_t& before) const;
    void Unlink(uint16_t (&heads)[kBuckets], uint16_t index, uint16_t before);
    // Files the record reached from parent at cost, or drops it.
    void Relax(uint16_t parent, uint16_t reached, AINodeRef goal);

    sSearchRecordPool* mPool = nullptr;
    uint16_t mOpen[kBuckets] = {};
    uint16_t mClosed[kBuckets] = {};
    const iAStarPathControl* mPolicy = nullptr;
    uint16_t mCurrent = 0;
};
