/*
 * Draws the water surfaces and the effects as two separate passes, each with its own GL state.
 * Both switch depth writes off while drawing and then restore them together with the depth test
 * and the quad colour. The effect pass also sets the cull face back to 1, whereas the water pass
 * leaves it at 0.
 */
#include "engine/renderer/EffectPasses.h"

#include <GLES2/gl2.h>

#include "engine/peds/WeaponEffects.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Trails.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/renderer/WaterRenderBlock.h"

namespace {

constexpr sFixedVector kOrigin{0, 0, 0};
constexpr int32_t kOpaqueQuadAlpha = 31;

}  // namespace

void DrawWaterPass() {
    WaterBlock().StepWaves();
    LakeBlock().StepWaves();
    TranslateToFixedPosition(kOrigin, kOpaqueQuadAlpha);

    cGlInterface& gl = GetGlInterface();
    // Surfaces blend over the sea bed and leave the depth buffer to what
    // lies beneath them.
    gl.SetBlend(true, false);
    gl.SetDepthMask(false);
    gl.SetCullFace(0);
    WaterBlock().Draw();
    LakeBlock().Draw();

    gl.SetDepthTest(true);
    gl.SetDepthMask(true);
    ResetWorldQuadColour();
}

void DrawEffectPass() {
    cGlInterface& gl = GetGlInterface();
    TranslateToFixedPosition(kOrigin, kOpaqueQuadAlpha);
    gl.SetDepthMask(true);
    gl.SetDepthTest(true);
    gl.SetCullFace(0);
    gl.SetBlend(true, false);
    // Effects are still tested against the depth already drawn but do not write their own, so they
    // cannot hide one another.
    gl.SetDepthMask(false);

    Trails().DrawAll();
    WaterCannons().DrawAll();

    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    DrawMuzzleFlashes();
    cEffectRenderableTable& table = EffectRenderableTable();
    table.RenderAdditive();

    // RenderAlpha and RenderLate rely on this blend function; under the previous one their colours
    // would be added to the picture.
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    table.RenderAlpha();
    table.RenderLate();

    gl.SetDepthTest(true);
    gl.SetDepthMask(true);
    gl.SetCullFace(1);
    ResetWorldQuadColour();
}
