#pragma once
// Sea and lake surfaces. They are not geometry of the render blocks: each
// visible instance of the sea or lake model adds its centre point during
// the render lists' drawing, and the water pass of the same frame draws a
// textured, wave-animated 20 x 20 unit tile at the surface's height around
// every point, all tiles of a surface in one strip.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cWaterRenderBlock {
public:
    static constexpr uint32_t kMaxPoints = 1024;
    static constexpr int32_t kGridVertices = 12;
    static constexpr int32_t kVerticesPerTile = 16;
    static constexpr int32_t kPhaseStep = 182;
    // Surface colours keep at most this much of the time cycle's alpha.
    static constexpr uint32_t kColourMask = 0xC8FFFFFFu;

    struct sTexCoord {
        int16_t u;
        int16_t v;
    };

    cWaterRenderBlock(int32_t height, uint16_t waveSize);
    virtual ~cWaterRenderBlock() = default;
    cWaterRenderBlock(const cWaterRenderBlock&) = delete;
    cWaterRenderBlock& operator=(const cWaterRenderBlock&) = delete;

    // Nothing is drawn while disabled.
    virtual void SetEnabled(uint8_t enabled) { mEnabled = enabled; }
    // Advances the phase and recomputes the grid's texture coordinates;
    // nothing while the game is paused.
    virtual void StepWaves();
    // One strip of a tile per held point with the water texture (fixed-id
    // entry 27); the points are dropped in every case.
    virtual void DrawSurface(uint32_t colour);
    // Ignored once kMaxPoints are held.
    virtual void AddPoint(const sFixedVector& position);
    // DrawSurface with the time cycle's water colour.
    virtual void Draw();

    bool IsEnabled() const { return mEnabled != 0; }
    int32_t Height() const { return mHeight; }
    uint16_t WaveSize() const { return mWaveSize; }
    int16_t Phase() const { return mPhase; }
    void SetPhase(int16_t phase) { mPhase = phase; }
    int32_t Drift() const { return mDrift; }
    uint16_t PointCount() const { return mPointCount; }
    const sFixedVector& Point(uint32_t index) const { return mPoints[index]; }
    // Grid vertex (dx, dy), each -1..1, in the order the table lists them.
    sTexCoord GridTexCoord(int32_t dx, int32_t dy) const;

protected:
    // The shared wave step once the drift is known.
    void ComputeGrid();

    uint8_t mEnabled = 1;
    int32_t mHeight;
    std::array<sTexCoord, kGridVertices> mGrid{};
    int32_t mDrift = 0;
    uint16_t mWaveSize;
    std::array<sFixedVector, kMaxPoints> mPoints{};
    uint16_t mPointCount = 0;
    int16_t mPhase = 0;
};

// The sea: -7.5 units, wave size 2048, drifting with the phase.
class cWaterBlock : public cWaterRenderBlock {
public:
    cWaterBlock();
    void StepWaves() override;
};

// Lakes: -2.5 units, wave size 4096, no drift.
class cLakeBlock : public cWaterRenderBlock {
public:
    cLakeBlock();
};

cWaterBlock& WaterBlock();
cLakeBlock& LakeBlock();
