#include "engine/peds/PedSpriteQueue.h"

#include <algorithm>
#include <vector>

#include "engine/renderer/GlInterface.h"

namespace {

// Keys below 0 would sink a layer under the ground.
constexpr int16_t kLowestKey = 40;

std::vector<sPedSpriteEntry> gEntries;
uint32_t gCalls = 0;

}  // namespace

void QueuePedSprite(int16_t key, uint32_t colour, int32_t layer, const sPedSpriteLayer& record,
                    const cPedSpriteModel& model, int32_t colourKind) {
    ++gCalls;
    if (record.width == 0 || record.height == 0) return;
    if (key < 0) key = kLowestKey;
    const auto at = std::upper_bound(gEntries.begin(), gEntries.end(), key,
                                     [](int16_t k, const sPedSpriteEntry& entry) { return k < entry.key; });
    gEntries.insert(at, {key, colour, static_cast<uint8_t>(layer), static_cast<uint8_t>(colourKind), record, &model});
}

void DrawPeds() {
    cGlInterface& gl = GetGlInterface();
    // Blending changes do not flush: what an earlier pass left pending must
    // draw with its own state, and the peds with theirs.
    gl.Flush();
    gl.SetBlend(true, true);
    gl.SetDepthMask(true);
    gl.SetCullFace(0);
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (const sPedSpriteEntry& entry : gEntries) {
        DrawPedSpriteQuad(*entry.model, entry.record, entry.colour, entry.key, true);
    }
    gl.Flush();
    gEntries.clear();
}

uint32_t PedSpriteQueueCalls() { return gCalls; }
void SetPedSpriteQueueCalls(uint32_t calls) { gCalls = calls; }
std::span<const sPedSpriteEntry> QueuedPedSprites() { return gEntries; }
void ClearPedSpriteQueue() { gEntries.clear(); }
