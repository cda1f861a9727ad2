#include "engine/renderer/TextureNames.h"

// Placeholder bodies until the allocator is built.
int16_t AllocateTextureName() { return -1; }
void FreeTextureName(int16_t) {}
