#pragma once
// The world billboards in the GL interface's batch, read back from the
// strips they were laid down as: the first strip at vertex 0, each later one
// after two joining vertices.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"

// One billboard: its frame, centre, half sizes (for right = +x and up = +z;
// a billboard drawn upside down has a negative half height) and colour
// bytes.
struct sBillboard {
    int32_t frame;
    sFixedVector centre;
    int32_t halfWidth;
    int32_t halfHeight;
    uint8_t r, g, b, a;
};

// The vertices laid in the batch since its last flush.
inline std::vector<cGlVtx3dFixedPTC> BatchVertices() {
    cGlInterface& gl = GetGlInterface();
    std::vector<cGlVtx3dFixedPTC> v(static_cast<size_t>(gl.GetBatchCount()));
    if (!v.empty()) std::memcpy(v.data(), gl.GetBatchBytes().data(), v.size() * sizeof(cGlVtx3dFixedPTC));
    return v;
}

// frameTexels: the width of a frame of a sheet whose frames stand side by
// side from texel 0.
inline std::vector<sBillboard> BatchBillboards(int32_t frameTexels) {
    const std::vector<cGlVtx3dFixedPTC> v = BatchVertices();
    const auto count = static_cast<int32_t>(v.size());
    std::vector<sBillboard> out;
    for (int32_t first = 0; first + 4 <= count; first += 6) {
        const cGlVtx3dFixedPTC& p0 = v[first];
        const cGlVtx3dFixedPTC& p1 = v[first + 1];
        const cGlVtx3dFixedPTC& p2 = v[first + 2];
        out.push_back({p0.u / (frameTexels * 8),
                       {(p0.x + p2.x) / 32, (p0.y + p2.y) / 32, (p0.z + p1.z) / 32},
                       (p0.x - p2.x) / 32,
                       (p1.z - p0.z) / 32,
                       p0.r,
                       p0.g,
                       p0.b,
                       p0.a});
    }
    return out;
}
