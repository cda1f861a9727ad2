/*
 * Draws a six-sided cone in two alternating colours above a ped. The shape is built once and
 * shared, while its colours are worked out at each draw from the marker's kind and the ambient
 * colour. A marker draws nothing until it has been switched on.
 */
#include "engine/renderer/PedMarker.h"

#include <GLES2/gl2.h>

#include <array>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/TimeCycle.h"

namespace {

constexpr int32_t kVertexFormat = 9;
constexpr int32_t kRimPointCount = 6;
constexpr int32_t kVertexCount = 3 * kRimPointCount;
// In 4.12 units 4096 is one world unit, so the rim is about 1.3 units from the centre and the apex
// half a unit from the rim's plane.
constexpr int16_t kRimRadius = 5325;
constexpr int16_t kApexHeight = 2048;
constexpr int32_t kRimStep = 10922;  // 60 degrees
constexpr int32_t kRaise = 2 * kFixedOne;
constexpr int32_t kFullAlpha = 31;
// The shape's coordinates are 4.12 world units: a scale of 1 in 4.12 takes
// the ped matrix's 4.12 rotation times 2^-24 down to 2^-12 per unit.
constexpr int32_t kShapeScale = 1;

struct sMarkerColours {
    uint16_t first;
    uint16_t second;
};

constexpr std::array<sMarkerColours, cPedMarker::kKindCount> kMarkerColours = {{
    {0x33BF, 0x6FBE},
    {0x1222, 0x6BFA},
    {0x18B7, 0x739F},
    {0x4DE0, 0x7FDA},
    {0x3DEF, 0x6F7B},
    {0x294A, 0x4210},
    {0x14AD, 0x2113},
    {0x15CE, 0x22D6},
    {0x1D87, 0x2A2B},
    {0x2CE5, 0x4568},
}};

// The six rim points with the first repeated, then the apex.
using MarkerShape = std::array<cGlVtx3dPTC, kRimPointCount + 2>;

// Colour is left to Paint, which lets one shape serve every kind.
cGlVtx3dPTC ShapeVertex(int32_t x, int32_t y, int16_t z) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y), z, 1, 1, 1, 0, 0, 0, 0};
}

MarkerShape BuildShape() {
    MarkerShape shape{};
    for (int32_t i = 0; i < kRimPointCount; ++i) {
        const int32_t s = FixedSin(i * kRimStep);
        const int32_t c = FixedCos(i * kRimStep);
        // (0, r) turned by the angle.
        const int32_t x = (0 * c - kRimRadius * s) >> kFixedShift;
        // Point 0 is (0, 5325); point 1, at 60 degrees, is about (-4612, 2662).
        const int32_t y = (0 * s + kRimRadius * c) >> kFixedShift;
        shape[static_cast<size_t>(i)] = ShapeVertex(x, y, 0);
    }
    // Copied rather than computed: six steps of 10922 make 65532, 4 short of a full turn, and
    // would leave a slight gap.
    shape[kRimPointCount] = shape[0];
    shape[kRimPointCount + 1] = ShapeVertex(0, 0, kApexHeight);
    return shape;
}

const MarkerShape& Shape() {
    static const MarkerShape shape = BuildShape();
    return shape;
}

// A 15-bit colour (red in the low bits) widened to bytes with full alpha,
// masked by a 0xAABBGGRR colour.
std::array<uint8_t, 4> MaskedRgba(uint16_t colour, uint32_t mask) {
    // A bitwise AND, not a multiplication: 0xF0 masked by 0x8F gives 0x80. The bytes are then
    // taken from the low end, so 0xFF336699 becomes r 0x99, g 0x66, b 0x33, a 0xFF.
    const uint32_t masked = Rgba555(colour, 0xFF) & mask;
    return {static_cast<uint8_t>(masked), static_cast<uint8_t>(masked >> 8),
            static_cast<uint8_t>(masked >> 16), static_cast<uint8_t>(masked >> 24)};
}

void Paint(cGlVtx3dPTC& vertex, const std::array<uint8_t, 4>& rgba) {
    vertex.r = rgba[0];
    vertex.g = rgba[1];
    vertex.b = rgba[2];
    vertex.a = rgba[3];
}

}  // namespace

void cPedMarker::Init() {
    mOn = 0;
    mKind = static_cast<uint8_t>(Random16B(kKindCount));
}

// A number that is neither kRandomKind nor a valid kind keeps the present one. Draw uses mKind as
// an index without a check, so it must stay below kKindCount.
void cPedMarker::SetKind(int32_t kind) {
    if (kind == kRandomKind) {
        mKind = static_cast<uint8_t>(Random16B(kKindCount));
    } else if (kind >= 0 && kind < kKindCount) {
        mKind = static_cast<uint8_t>(kind);
    }
}

void cPedMarker::Draw(const sFixedMatrix& pedMatrix) const {
    if (mOn == 0) return;
    cGlInterface& gl = GetGlInterface();
    sFixedMatrix matrix = pedMatrix;
    // Added to the translation of a copy, so the marker is raised along the world's z axis however
    // the ped is turned, and the caller's matrix is unchanged.
    matrix.t.z += kRaise;

    gl.PushMatrix();
    LoadScaledWorldMatrix(matrix, kFullAlpha, kShapeScale);
    gl.BindTexture(0, true);
    gl.SetColor555(0x7FFF, kFullAlpha);

    auto* out = static_cast<cGlVtx3dPTC*>(gl.BeginVertices(kVertexCount, kVertexFormat, 0, GL_TRIANGLES, nullptr));
    // Without vertex space the marker is skipped, but the matrix pushed above still has to be
    // popped.
    if (out != nullptr) {
        const uint32_t ambient = TimeCycle().PackColour(cTimeCycle::kOutputAmbientColour);
        const sMarkerColours& colours = kMarkerColours[mKind];
        const std::array<uint8_t, 4> first = MaskedRgba(colours.first, ambient);
        const std::array<uint8_t, 4> second = MaskedRgba(colours.second, ambient);
        const MarkerShape& shape = Shape();
        for (int32_t i = 0; i < kRimPointCount; ++i) {
            // An even number of sides lets the two colours alternate all the way round, three
            // triangles each.
            const std::array<uint8_t, 4>& rgba = (i % 2 == 0) ? first : second;
            cGlVtx3dPTC* triangle = out + 3 * i;
            triangle[0] = shape[kRimPointCount + 1];
            triangle[1] = shape[static_cast<size_t>(i)];
            // For the last triangle, i = 5, this is entry 6, the repeated first point, which
            // closes the rim.
            triangle[2] = shape[static_cast<size_t>(i + 1)];
            for (int32_t v = 0; v < 3; ++v) Paint(triangle[v], rgba);
        }
    }
    // Popping draws the batch while the marker's matrix is still loaded, and
    // leaves the ped's later draws under the caller's matrix.
    gl.PopMatrix();
    ResetWorldQuadColour();
}
