#include "engine/renderer/WaterRenderBlock.h"

cWaterRenderBlock::cWaterRenderBlock(int32_t height, uint16_t waveSize) : mHeight(height), mWaveSize(waveSize) {}
void cWaterRenderBlock::StepWaves() {}
void cWaterRenderBlock::DrawSurface(uint32_t) { mPointCount = 0; }
void cWaterRenderBlock::AddPoint(const sFixedVector&) {}
void cWaterRenderBlock::Draw() {}
cWaterRenderBlock::sTexCoord cWaterRenderBlock::GridTexCoord(int32_t, int32_t) const { return {}; }
void cWaterRenderBlock::ComputeGrid() {}

cWaterBlock::cWaterBlock() : cWaterRenderBlock(-7 * kFixedOne - kFixedOne / 2, 2048) {}
void cWaterBlock::StepWaves() {}
cLakeBlock::cLakeBlock() : cWaterRenderBlock(-2 * kFixedOne - kFixedOne / 2, 4096) {}

cWaterBlock& WaterBlock() {
    static cWaterBlock block;
    return block;
}
cLakeBlock& LakeBlock() {
    static cLakeBlock block;
    return block;
}
