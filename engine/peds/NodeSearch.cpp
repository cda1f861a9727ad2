/*
 * Runs an A* search in steps over node references, with records drawn from a fixed pool and linked
 * by 16-bit indices. InitSearch comes first, then a policy must be set before StartSearch, and
 * StepSearch is repeated until it answers true. FinishSearch then picks the end record, and
 * StepToParent walks from it back to the start. A record's next field serves the free list, an
 * open bucket or a closed bucket, so a record may sit in just one of them at a time.
 */
#include "engine/peds/NodeSearch.h"

#include <algorithm>

uint16_t sSearchRecordPool::TakeRecord() {
    // Record 0 is not handed out: its next heads the free list, which lets index 0 mean none.
    // cost, parent and estimate keep their old values until the caller sets them.
    const uint16_t index = records[0].next;
    if (index == 0) return 0;
    sSearchRecord& record = records[index];
    records[0].next = record.next;
    record.next = 0;
    record.node = kNoNodeRef;
    return index;
}

// index must be nonzero and already unlinked from its bucket, because next is overwritten here.
void sSearchRecordPool::FreeRecord(uint16_t index) {
    records[index].next = records[0].next;
    records[0].next = index;
}

void PrepareRecordPool(sSearchRecordPool& pool, std::span<sSearchRecord> records) {
    const auto count = static_cast<uint32_t>(std::min<size_t>(records.size(), sSearchRecordPool::kMaxRecords));
    pool.records = records.data();
    pool.count = count;
    for (uint32_t i = 0; i < count; ++i) {
        // With 4 records the chain runs 0, 1, 2, 3 and back to 0, so 3 can be taken. An empty span
        // skips the loop and with it the modulo by zero.
        records[i] = {.node = 0, .parent = 0, .next = static_cast<uint16_t>((i + 1) % count), .cost = 0, .estimate = 0};
    }
}

void InitRequest(sSearchRequest& request, AINodeRef start, AINodeRef goal, uint32_t value1, uint32_t value2,
                 bool includeSwitchedOff, bool strict) {
    request.start = start;
    request.goal = goal;
    request.status = kSearchRunning;
    request.value1 = value1;
    request.value2 = value2;
    request.cost = 0;
    request.includeSwitchedOff = includeSwitchedOff ? 1 : 0;
    request.strict = strict ? 1 : 0;
}

// The heads are zeroed without giving records back, so this suits a search that holds none;
// ClearSearch is what returns them.
void cNodeSearch::InitSearch(sSearchRecordPool& pool) {
    mPool = &pool;
    std::fill(std::begin(mOpen), std::end(mOpen), uint16_t{0});
    std::fill(std::begin(mClosed), std::end(mClosed), uint16_t{0});
    mPolicy = nullptr;
    mCurrent = 0;
}

void cNodeSearch::ReturnSet(uint16_t (&heads)[kBuckets]) {
    for (uint16_t& head : heads) {
        if (head == 0) continue;
        uint16_t last = head;
        while (Record(last).next != 0) last = Record(last).next;
        Record(last).next = Record(0).next;
        Record(0).next = head;
        head = 0;
    }
}

void cNodeSearch::ClearSearch() {
    ReturnSet(mOpen);
    ReturnSet(mClosed);
    mCurrent = 0;
}

void cNodeSearch::PushOpen(uint16_t index) {
    uint16_t& head = mOpen[Bucket(Record(index).node)];
    Record(index).next = head;
    head = index;
}

void cNodeSearch::PushClosed(uint16_t index) {
    uint16_t& head = mClosed[Bucket(Record(index).node)];
    Record(index).next = head;
    head = index;
}

// before stays 0 when the match heads its bucket, which Unlink takes as the sign to move the head
// instead of a predecessor's link.
uint16_t cNodeSearch::Find(const uint16_t (&heads)[kBuckets], AINodeRef node, uint16_t& before) const {
    before = 0;
    for (uint16_t at = heads[Bucket(node)]; at != 0; at = Record(at).next) {
        if (NodeRefsEqual(Record(at).node, node)) return at;
        before = at;
    }
    return 0;
}

void cNodeSearch::Unlink(uint16_t (&heads)[kBuckets], uint16_t index, uint16_t before) {
    if (before == 0) {
        heads[Bucket(Record(index).node)] = Record(index).next;
    } else {
        Record(before).next = Record(index).next;
    }
    Record(index).next = 0;
}

uint16_t cNodeSearch::TakeBestOpen() {
    // Linear over the open set: the first record with the smallest sum wins.
    uint16_t best = 0;
    uint16_t bestBefore = 0;
    uint16_t bestSum = kUnreachableSum;
    for (const uint16_t head : mOpen) {
        uint16_t before = 0;
        for (uint16_t at = head; at != 0; at = Record(at).next) {
            const auto sum = static_cast<uint16_t>(Record(at).cost + Record(at).estimate);
            if (sum < bestSum) {
                best = at;
                bestBefore = before;
                bestSum = sum;
            }
            before = at;
        }
    }
    if (best != 0) Unlink(mOpen, best, bestBefore);
    return best;
}

bool cNodeSearch::StartSearch(sSearchRequest& request) {
    ClearSearch();
    request.status = kSearchRunning;
    const uint16_t start = mPool->TakeRecord();
    if (start == 0) {
        request.status = kSearchNoRecords;
        return false;
    }
    sSearchRecord& record = Record(start);
    record.cost = 0;
    record.node = request.start;
    record.estimate = mPolicy->GetEstimate(request.start, request.start, request.goal);
    record.parent = 0;
    PushOpen(start);
    return true;
}

// reached must be a fresh record with node and cost set. It is used up here: either pushed onto
// the open set or freed.
void cNodeSearch::Relax(uint16_t parent, uint16_t reached, AINodeRef goal) {
    sSearchRecord& record = Record(reached);
    uint16_t before = 0;
    if (const uint16_t open = Find(mOpen, record.node, before)) {
        if (record.cost < Record(open).cost) {
            record.estimate = Record(open).estimate;
            Unlink(mOpen, open, before);
            mPool->FreeRecord(open);
            record.parent = parent;
            PushOpen(reached);
        } else {
            mPool->FreeRecord(reached);
        }
        return;
    }
    if (const uint16_t closed = Find(mClosed, record.node, before)) {
        // Reopened: a cheaper way to a node already expanded.
        if (record.cost < Record(closed).cost) {
            Unlink(mClosed, closed, before);
            // Updated in place rather than replaced, because records reached through it name its
            // index as their parent.
            Record(closed).parent = parent;
            Record(closed).cost = record.cost;
            PushOpen(closed);
        }
        mPool->FreeRecord(reached);
        return;
    }
    record.parent = parent;
    record.estimate = mPolicy->GetEstimate(Record(parent).node, record.node, goal);
    PushOpen(reached);
}

bool cNodeSearch::StepSearch(sSearchRequest& request) {
    const uint16_t expanded = TakeBestOpen();
    if (expanded == 0) {
        request.status = kSearchNoRoute;
        return true;
    }
    request.cost = Record(expanded).cost;
    if (NodeRefsEqual(Record(expanded).node, request.goal)) {
        request.status = kSearchFound;
        // Put back so that FinishSearch can find it. It won as the first record with the smallest
        // sum, and at the head of its bucket it wins again.
        PushOpen(expanded);
        return true;
    }
    sNodeNeighbours neighbours;
    bool stop = false;
    mPolicy->GetNeighbours(Record(expanded).node, neighbours, request.NeighbourFlag(), stop);
    if (stop) {
        request.status = kSearchFound;
        PushOpen(expanded);
        return true;
    }
    for (uint32_t i = 0; i < neighbours.count; ++i) {
        const uint16_t reached = mPool->TakeRecord();
        if (reached == 0) {
            request.status = kSearchNoRecords;
            PushOpen(expanded);
            return true;
        }
        Record(reached).node = neighbours.entries[i].node;
        Record(reached).cost = static_cast<uint16_t>(Record(expanded).cost + neighbours.entries[i].cost);
        Relax(expanded, reached, request.goal);
    }
    PushClosed(expanded);
    return false;
}

uint16_t cNodeSearch::FinishSearch() {
    mCurrent = TakeBestOpen();
    if (mCurrent == 0) return 0;
    // Kept in the closed set so that ClearSearch still returns it. A start equal to the goal also
    // costs 0, so GetCurrentNode, not the cost, tells a route from an empty open set.
    PushClosed(mCurrent);
    return Record(mCurrent).cost;
}

AINodeRef cNodeSearch::GetCurrentNode() const { return mCurrent != 0 ? Record(mCurrent).node : kNoNodeRef; }

void cNodeSearch::StepToParent() {
    // The start record has parent 0, so one step past it makes GetCurrentNode answer kNoNodeRef
    // and ends the walk. The search must not be cleared or restarted before then.
    if (mCurrent != 0) mCurrent = Record(mCurrent).parent;
}
