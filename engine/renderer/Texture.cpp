#include "engine/renderer/Texture.h"

#include "engine/foundation/Pool.h"

// Placeholder bodies until textures are built.
void* cTexture::operator new(size_t) noexcept { return nullptr; }
void cTexture::operator delete(void*) {}
void cTexture::OnDataReady(uint32_t, void*) {}
void cTexture::OnFirstReference(uint32_t) {}
void cTexture::OnLastReference(uint32_t) {}
void cTexture::OnDestroy(uint32_t) {}
void cTexture::Bind() const {}

cPool& TexturePool() {
    static cPool pool;
    return pool;
}
void CreateTexturePool() {}

void RequestTexture(uint32_t, uint32_t, uint32_t) {}
void RequestTextureRepeat(uint32_t, uint32_t) {}
void RequestModelTexture(uint32_t) {}
bool IsResourceReady(uint32_t id) {
    const cResource* resource = ResourceManager().Resource(id);
    return resource != nullptr && resource->State() == kResourceLoaded;
}
