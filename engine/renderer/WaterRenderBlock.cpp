/*
 * Draws the sea and lakes as flat tiles whose waves exist only in the texture coordinates.
 * StepWaves moves the phase and recomputes one small grid of coordinates, which every tile of that
 * surface shares. AddPoint collects tile centres during a frame, and DrawSurface turns them into
 * triangle strips and empties the list. Points therefore have to be added before the draw of the
 * same frame.
 */
#include "engine/renderer/WaterRenderBlock.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/core/Game.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/TimeCycle.h"

namespace {

// Grid vertices are 10 world units apart.
constexpr int64_t kGridStep = 10 * kFixedOne;

// The grid is kept as the two columns of a tile's strip, left then right, so
// the middle column (0, -1), (0, 0), (0, +1) is stored twice.
struct sGridVertex {
    int8_t dx;
    int8_t dy;
};
constexpr sGridVertex kGridLayout[cWaterRenderBlock::kGridVertices] = {
    {-1, -1}, {0, -1}, {-1, 0}, {0, 0}, {-1, 1}, {0, 1},
    {0, -1},  {1, -1}, {0, 0},  {1, 0}, {0, 1},  {1, 1},
};

// A tile's strip as grid slots; the doubled first and last vertices make
// tiles in one strip join by degenerate triangles.
constexpr int32_t kTileStrip[cWaterRenderBlock::kVerticesPerTile] = {0, 0, 1, 2, 3, 4, 5, 5,
                                                                     6, 6, 7, 8, 9, 10, 11, 11};

// As many whole tiles as one batch can take.
constexpr int32_t kTilesPerReservation =
    kGlBatchBytes / (cWaterRenderBlock::kVerticesPerTile * static_cast<int32_t>(sizeof(cGlVtx3dFixedPTC)));

// The middle column is stored twice and the first match wins; both copies hold the same
// coordinates, so either would do. Positions outside the grid give -1.
int32_t GridSlot(int32_t dx, int32_t dy) {
    for (int32_t i = 0; i < cWaterRenderBlock::kGridVertices; ++i) {
        if (kGridLayout[i].dx == dx && kGridLayout[i].dy == dy) return i;
    }
    return -1;
}

}  // namespace

cWaterRenderBlock::cWaterRenderBlock(int32_t height, uint16_t waveSize) : mHeight(height), mWaveSize(waveSize) {}

void cWaterRenderBlock::StepWaves() {
    if (Game().IsPaused()) return;
    ComputeGrid();
}

void cWaterRenderBlock::ComputeGrid() {
    // The cast wraps the phase on purpose: from 32760 the next step lands on -32594.
    mPhase = static_cast<int16_t>(mPhase + kPhaseStep);
    const int32_t a = mWaveSize;
    const int32_t h = a / 2;
    // Clearing the lowest bit makes the full width exactly twice the half width, so the middle
    // vertices sit in the centre even for an odd wave size.
    const int32_t aEven = a & ~1;
    const int32_t s1 = FixedSin(mPhase);
    const int32_t s2 = FixedSin(2 * mPhase);
    const int32_t c2 = FixedCos(2 * mPhase);
    // A drift of 4096 shifts the texture by one whole wave size: for 2048, 4096 * 1024 >> 11 =
    // 2048.
    const int32_t f = (mDrift * h) >> 11;
    const int32_t g = f + h;

    auto coord = [](int32_t u, int32_t v) { return sTexCoord{static_cast<int16_t>(u), static_cast<int16_t>(v)}; };
    // [dy + 1][dx + 1]
    const sTexCoord grid[3][3] = {
        {coord(f, f), coord(g + (c2 >> 5), f + (s2 >> 5)), coord(aEven + f, f)},
        {coord(f + ((3 * s1) >> 6), g + ((3 * c2) >> 6)), coord(g + (s2 >> 5), g + ((3 * c2) >> 6)),
         coord(aEven + f + ((3 * s1) >> 6), g + ((3 * c2) >> 6))},
        {coord(f, aEven + f), coord(g + (c2 >> 5), aEven + f + (s2 >> 5)), coord(aEven + f, aEven + f)},
    };
    for (int32_t i = 0; i < kGridVertices; ++i) mGrid[i] = grid[kGridLayout[i].dy + 1][kGridLayout[i].dx + 1];
}

cWaterRenderBlock::sTexCoord cWaterRenderBlock::GridTexCoord(int32_t dx, int32_t dy) const {
    const int32_t slot = GridSlot(dx, dy);
    return slot < 0 ? sTexCoord{} : mGrid[slot];
}

void cWaterRenderBlock::DrawSurface(uint32_t colour) {
    if (mEnabled != 0 && mPointCount > 0) {
        // This is a bit mask, not a clamp: alpha 0xFF becomes 0xC8, but 0x7F becomes 0x48.
        colour &= kColourMask;
        const auto r = static_cast<uint8_t>(colour);
        const auto g = static_cast<uint8_t>(colour >> 8);
        const auto b = static_cast<uint8_t>(colour >> 16);
        const auto alpha = static_cast<uint8_t>(colour >> 24);
        const uint16_t texture = FixedResourceId(kFixedIdWaterTexture);
        cGlInterface& gl = GetGlInterface();

        // All points in one reservation would overflow the batch, so the
        // tiles go out in batch-sized runs, each a strip of its own.
        for (int32_t first = 0; first < mPointCount; first += kTilesPerReservation) {
            const int32_t tiles = std::min<int32_t>(kTilesPerReservation, mPointCount - first);
            const int32_t count = tiles * kVerticesPerTile;
            void* room = gl.BeginVertices(count, 10, texture, GL_TRIANGLE_STRIP, nullptr);
            // Without room the remaining tiles are given up for this frame; their points are still
            // dropped below.
            if (room == nullptr) break;
            auto* out = static_cast<cGlVtx3dFixedPTC*>(room);
            for (int32_t t = 0; t < tiles; ++t) {
                const sFixedVector& point = mPoints[first + t];
                // The doubled end vertices give triangles of no area, so the step from one tile to
                // the next draws nothing.
                for (const int32_t slot : kTileStrip) {
                    const sGridVertex at = kGridLayout[slot];
                    *out++ = {ToFixed16(point.x + at.dx * kGridStep),
                              ToFixed16(point.y + at.dy * kGridStep),
                              ToFixed16(mHeight),
                              kFixed16One,
                              mGrid[slot].u,
                              mGrid[slot].v,
                              r,
                              g,
                              b,
                              alpha};
                }
            }
        }
        gl.Flush();
    }
    // Cleared outside the test so that a disabled surface does not pile up points from frame to
    // frame.
    mPointCount = 0;
}

void cWaterRenderBlock::AddPoint(const sFixedVector& position) {
    // Surplus points are dropped silently, which keeps the write below inside the array.
    if (mPointCount >= kMaxPoints) return;
    mPoints[mPointCount++] = position;
}

void cWaterRenderBlock::Draw() { DrawSurface(TimeCycle().PackColour(cTimeCycle::kOutputWaterColour)); }

cWaterBlock::cWaterBlock() : cWaterRenderBlock(-7 * kFixedOne - kFixedOne / 2, 2048) {}

void cWaterBlock::StepWaves() {
    // This override does not call the base version, so it needs its own pause test.
    if (Game().IsPaused()) return;
    // The sea's texture slides with the phase before this step's advance.
    mDrift = mPhase * kFixedOne / 32767;
    ComputeGrid();
}

// Lakes use the base StepWaves, so the drift stays 0 and their texture wobbles in place.
cLakeBlock::cLakeBlock() : cWaterRenderBlock(-2 * kFixedOne - kFixedOne / 2, 4096) {}

cWaterBlock& WaterBlock() {
    static cWaterBlock block;
    return block;
}

cLakeBlock& LakeBlock() {
    static cLakeBlock block;
    return block;
}
