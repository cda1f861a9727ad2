/*
 * Drives two sprites from one phase so that their alphas add up to factorA * factorB on each step.
 */
#include "gui/minigames/touch/CrossFadePair.h"

#include <cmath>

#include "engine/renderer/SpriteManager.h"
#include "gui/minigames/touch/GlowSprites.h"

namespace Gui {

namespace {

constexpr float kPhaseStep = 0.3f;
constexpr float kFullTurn = 6.28318f;

}  // namespace

void cCrossFadePair::Step() {
    // The squared sine repeats every half turn, so a fade there and back takes about 10.5 steps
    // (3.14 / 0.3). From phase 0 the first step gives q = 0.087.
    phase += kPhaseStep;
    while (phase > kFullTurn) phase -= kFullTurn;
    const float s = std::sin(phase);
    const float q = s * s;
    if (cSprite* sprite = WindowSprite(first)) sprite->SetAlpha(q * factorA * factorB);
    if (cSprite* sprite = WindowSprite(second)) sprite->SetAlpha((1.0f - q) * factorA * factorB);
}

void cCrossFadePair::SetVisible(bool visible) const {
    if (cSprite* sprite = WindowSprite(first)) sprite->SetVisible(visible);
    if (cSprite* sprite = WindowSprite(second)) sprite->SetVisible(visible);
}

}  // namespace Gui
