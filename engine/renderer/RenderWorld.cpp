#include "engine/renderer/RenderWorld.h"

cRenderWorld& RenderWorld() {
    static cRenderWorld world;
    return world;
}
