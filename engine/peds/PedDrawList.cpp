#include "engine/peds/PedDrawList.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "engine/renderer/GlInterface.h"

namespace {

// Depths below 0 would sink a layer under the ground.
constexpr int16_t kLowestDepth = 40;

cPedPrim& PrimOf(cListLink<cComparable>* link) { return static_cast<cPedPrim&>(*link->Object()); }

size_t SlotOf(const cPedPrim& prim) { return static_cast<size_t>(&prim - PedPrims().prims.data()); }

const sPedSpriteLayer& FrameOf(const cPedPrim& prim) { return *static_cast<const sPedSpriteLayer*>(prim.mFrame); }

// A bucket's records in ascending key order, equal keys in arrival order.
// Records are taken from the pool in arrival order, so the slot breaks ties;
// sorting once per flush is far cheaper than a sorted insert per quad.
int32_t SortBucket(cListLink<cComparable>& head, std::array<uint64_t, sPedPrimPool::kCount>& order) {
    int32_t count = 0;
    for (cListLink<cComparable>* link = head.mNext; link != &head; link = link->mNext) {
        const cPedPrim& prim = PrimOf(link);
        order[static_cast<size_t>(count++)] = uint64_t{prim.Key()} << 32 | SlotOf(prim);
    }
    std::sort(order.begin(), order.begin() + count);
    return count;
}

template <class Visit>
void ForEachQueued(Visit visit) {
    sPedDrawList& list = PedDrawList();
    std::array<uint64_t, sPedPrimPool::kCount> order;
    for (const int32_t bucket : sPedDrawList::kFlushOrder) {
        const int32_t count = SortBucket(list.buckets[static_cast<size_t>(bucket)], order);
        for (int32_t i = 0; i < count; ++i) {
            visit(bucket, PedPrims().prims[static_cast<size_t>(order[static_cast<size_t>(i)] & 0xFFFFFFFFu)]);
        }
    }
}

}  // namespace

sPedDrawList& PedDrawList() {
    static sPedDrawList list;
    return list;
}

void QueuePedQuad(int16_t& depth, uint32_t value, uint32_t flags, const sPedSpriteLayer& frame,
                  const cPedSpriteModel& part, int32_t bucket) {
    sPedDrawList& list = PedDrawList();
    ++list.submitted;
    if (frame.width == 0 || frame.height == 0) return;
    cPedPrim* prim = TakePedPrim();
    if (prim == nullptr) {
        // A full list keeps what it has: the surplus waits for no one.
        ++list.dropped;
        return;
    }
    if (depth < 0) depth = kLowestDepth;
    prim->SetKey(static_cast<uint16_t>(depth), frame.texture);
    prim->mValue = value;
    prim->mFlags = flags;
    sPedSpriteLayer& slot = list.frames[SlotOf(*prim)];
    slot = frame;
    prim->mFrame = &slot;
    prim->mPart = &part;
    // Kept in arrival order; the flush puts each bucket in key order.
    prim->InsertBefore(&list.buckets[static_cast<size_t>(bucket & (sPedDrawList::kBuckets - 1))]);
}

void DrainPedDrawList(tPedQuadDraw draw) {
    ForEachQueued([draw](int32_t bucket, cPedPrim& prim) {
        const bool lit = (bucket & 1) != 0 || prim.mFlags != 0;
        draw(*static_cast<const cPedSpriteModel*>(prim.mPart), FrameOf(prim), prim.mValue,
             static_cast<int16_t>(prim.mKeyHigh), lit);
        prim.Clear();
        prim.Unlink();
    });
    ClearPedDrawList();
}

void FlushPedDrawList() {
    const auto start = std::chrono::steady_clock::now();
    cGlInterface& gl = GetGlInterface();
    // Blending changes do not flush: what an earlier pass left pending must
    // draw with its own state, and the peds with theirs.
    gl.Flush();
    gl.SetBlend(true, true);
    gl.SetDepthMask(true);
    gl.SetCullFace(0);
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    DrainPedDrawList(DrawPedSpriteQuad);
    gl.Flush();
    const auto spent = std::chrono::steady_clock::now() - start;
    PedDrawList().flushMicroseconds +=
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(spent).count());
}

void ClearPedDrawList() {
    sPedDrawList& list = PedDrawList();
    for (cListLink<cComparable>& bucket : list.buckets) {
        while (!bucket.IsEmptyList()) bucket.mNext->Unlink();
    }
    // Every record the list took is unlinked now; the pool's own lists hold
    // none of them.
    PedPrims().used = 0;
}

std::vector<sQueuedPedQuad> QueuedPedQuads() {
    std::vector<sQueuedPedQuad> quads;
    ForEachQueued([&quads](int32_t bucket, const cPedPrim& prim) {
        quads.push_back({bucket, static_cast<int16_t>(prim.mKeyHigh), prim.mValue, prim.mFlags, FrameOf(prim),
                         static_cast<const cPedSpriteModel*>(prim.mPart)});
    });
    return quads;
}
