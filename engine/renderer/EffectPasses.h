#pragma once
// The two world passes of the game's render step besides the world itself:
// the water surfaces, drawn before the peds, and the effects, drawn after
// them and after the bucket sweep.

void DrawWaterPass();
void DrawEffectPass();
