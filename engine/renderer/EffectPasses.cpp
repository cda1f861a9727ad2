#include "engine/renderer/EffectPasses.h"

void DrawWaterPass() {}

void DrawEffectPass() {}
