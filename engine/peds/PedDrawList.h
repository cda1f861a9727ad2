#pragma once
// The peds' draw list: while the peds render, their sprite parts queue one
// quad per layer into one of four buckets over the 512 ped sort records;
// the render step flushes the buckets once per frame in the order 1, 3, 0, 2.
// Within a bucket keys (depth, then sprite id) ascend as the list drains, and
// equal keys keep their arrival order.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/foundation/ListNode.h"
#include "engine/peds/PedPrim.h"
#include "engine/renderer/PedSpriteModel.h"

struct sPedDrawList {
    static constexpr int32_t kBuckets = 4;
    // Buckets 1 and 3 always draw lit; 0 and 2 only when the flag word is set.
    static constexpr std::array<int32_t, kBuckets> kFlushOrder = {1, 3, 0, 2};

    sPedDrawList() {
        for (cListLink<cComparable>& bucket : buckets) bucket.MakeEmpty();
    }
    // The bucket heads point at themselves.
    sPedDrawList(const sPedDrawList&) = delete;
    sPedDrawList& operator=(const sPedDrawList&) = delete;

    std::array<cListLink<cComparable>, kBuckets> buckets;
    // A record's frame points at its slot here: the sprite part's layer
    // records are decoded per draw, so the list keeps its own copies.
    std::array<sPedSpriteLayer, sPedPrimPool::kCount> frames{};
    uint32_t submitted = 0;
    // Quads that found every record in use; they are not drawn.
    uint32_t dropped = 0;
    uint64_t flushMicroseconds = 0;
};

// The one list of the program.
sPedDrawList& PedDrawList();

// Counts the call; a frame with no width or height is skipped. A negative
// depth becomes 40, in the caller's depth too. The bucket is 0-3.
void QueuePedQuad(int16_t& depth, uint32_t value, uint32_t flags, const sPedSpriteLayer& frame,
                  const cPedSpriteModel& part, int32_t bucket);

// What a flush hands each record to; DrawPedSpriteQuad in the game.
using tPedQuadDraw = void (*)(const cPedSpriteModel& part, const sPedSpriteLayer& frame, uint32_t value,
                              int32_t depth, bool lit);
// Hands every record to draw in flush order, clearing and unlinking each,
// and leaves the list empty. No GL state is touched.
void DrainPedDrawList(tPedQuadDraw draw);
// The ped pass: blending and alpha discard on, depth writes on, culling off
// and a white colour while the list drains into the sprite quad draw; the
// time taken is added to the profiling total.
void FlushPedDrawList();
// Unlinks every record and empties the list without drawing.
void ClearPedDrawList();

struct sQueuedPedQuad {
    int32_t bucket = 0;
    int16_t depth = 0;
    uint32_t value = 0;
    uint32_t flags = 0;
    sPedSpriteLayer frame;
    const cPedSpriteModel* part = nullptr;
};
// What is queued, in flush order; for checks and tools, not the frame loop.
std::vector<sQueuedPedQuad> QueuedPedQuads();
