#pragma once
// The ped sprite queue: ped sprite models queue one entry per layer while
// the peds render; the ped pass of the render step draws the entries in
// key order and empties the queue.

#include <cstdint>
#include <span>

#include "engine/renderer/PedSpriteModel.h"

struct sPedSpriteEntry {
    int16_t key = 0;
    uint32_t colour = 0;  // 0xAABBGGRR
    uint8_t layer = 0;
    uint8_t colourKind = 0;
    sPedSpriteLayer record;
    // Must outlive the frame's ped pass.
    const cPedSpriteModel* model = nullptr;
};

// Counts the call; a record with zero width or height is not queued; a
// negative key becomes 40. Entries are kept in rising key order, an entry
// after those of the same key.
void QueuePedSprite(int16_t key, uint32_t colour, int32_t layer, const sPedSpriteLayer& record,
                    const cPedSpriteModel& model, int32_t colourKind);
// Draws every entry with blending and alpha discard on, depth writes on,
// culling off and a white colour, then empties the queue.
void DrawPeds();

// Calls of QueuePedSprite since the count was last set.
uint32_t PedSpriteQueueCalls();
void SetPedSpriteQueueCalls(uint32_t calls);
std::span<const sPedSpriteEntry> QueuedPedSprites();
void ClearPedSpriteQueue();
