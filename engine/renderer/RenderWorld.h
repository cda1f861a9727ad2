#pragma once
// The world renderer. What exists so far is its choice between the day and
// the night render lists, which the time cycle makes, and the render lists
// 1 to 11 that other renderers link their renderables into.

#include <array>
#include <cstdint>

#include "engine/renderer/DmaChain.h"

class cRenderWorld {
public:
    static constexpr int32_t kRenderListCount = 11;
    // Dynamic props, dynamic collision meshes and the 3D markers.
    static constexpr int32_t kPropList = 5;

    cRenderWorld();

    void SetNightLists(bool night) { mNightLists = night; }
    bool IsNightLists() const { return mNightLists; }

    // List n (1 to 11) queues its translucent pieces into render bucket n.
    cDmaChain& RenderList(int32_t n);

private:
    bool mNightLists = false;
    std::array<cDmaChain, kRenderListCount> mLists;
};

// The one world renderer.
cRenderWorld& RenderWorld();
