/*
 * Works out which lamps a light shows and in what colour, then draws them as textured quads. The
 * constructor fixes the orientation, which picks a column of kLampKinds. On each draw
 * RenderEffects has GetLamps fill a local array from the prop's flags, its axes and the city's
 * signal phase, and sends one strip per lamp. The light keeps no lamp state, so a phase change
 * shows at the next draw.
 */
#include "engine/world/TrafficLight.h"

#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/TrafficSignal.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"

namespace {

// The lamp of each side and position by orientation: 0 none; kind 1 shows
// green while the light's axis must stop, kind 2 the other way round.
constexpr uint8_t kLampKinds[2][3][4] = {
    {{2, 2, 2, 2}, {0, 2, 2, 2}, {0, 0, 1, 0}},
    {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}},
};
// Offsets (right, forward) of each side's positions in the light's frame.
constexpr int32_t kOffsets[2][3][2] = {
    {{-1761, 28884}, {0, 28884}, {0, 27123}},
    {{28884, 1761}, {28884, 0}, {27123, 0}},
};

struct sLampEntry {
    // Along the light's up axis in 4.12. Green at 38195 hangs exactly 4096, or 1.0 unit, below red
    // at 42291, so the colour also decides the place.
    int32_t height;
    uint16_t colour;  // 15-bit
};
constexpr sLampEntry kGreen{38195, 992};
// The amber entry no light selects: {40243, 767}.
constexpr sLampEntry kRed{42291, 31};

constexpr uint32_t kDarkFlags = cDynamicProp::kFlagKnockedLoose | cDynamicProp::kPhysicsMask | cDynamicProp::kFlagSmashed;

// The lamps are the effect sheet's round frame.
constexpr int32_t kLampFrame = 0;

struct sTrafficLightRegistration {
    sTrafficLightRegistration() {
        RegisterProcessClass(cTrafficLight::kTypeId, kDynPropPool, cDynamicProp::kTypeId, "cTrafficLight");
    }
};
const sTrafficLightRegistration gRegistration;

}  // namespace

cTrafficLight::cTrafficLight(int32_t definitionIndex, uint16_t brokenModel, int32_t modelId, int32_t soundKind,
                             uint8_t playerIndex)
    : cDynamicProp(modelId, brokenModel, soundKind, playerIndex) {
    // Definition 75 gives 0 and 78 gives 3. GetLamps treats an orientation of 4 or more as having
    // no lamps.
    SetOrientation(static_cast<uint8_t>(definitionIndex - kFirstDefinition));
}

int32_t cTrafficLight::GetLamps(std::span<sTrafficLamp, kMaxLamps> out) const {
    // One of these bits is enough to darken the whole light.
    if ((GetPropFlags() & kDarkFlags) != 0) return 0;
    const sShortVector right = GetRight();
    const sShortVector forward = GetForward();
    const sShortVector up = GetUp();
    // The right vector decides the axis, with z cleared so that a tilted light still resolves to a
    // road direction.
    const int32_t axis = GetDominantAxis({right.x, right.y, 0});
    // One read of the phase: the stop test is the phase against the axis.
    const int32_t phase = GetTrafficPhase();
    const bool stop = phase != axis;
    const bool allStop = phase == kTrafficPhaseAllStop;
    const uint8_t orientation = GetOrientation();
    const sFixedVector& at = GetPosition();
    int32_t count = 0;
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t position = 0; position < 3; ++position) {
            // Orientation 3 reads 2, 2, 0 on the first side and 1, 1, 0 on the second, so it shows
            // four lamps. Two sides of three positions can fill at most the six entries of out.
            const uint8_t kind = orientation < 4 ? kLampKinds[side][position][orientation] : 0;
            if (kind == 0) continue;
            // The all-stop phase has to be tested first: stop holds there as well, and kind 1
            // would otherwise turn green.
            const bool green = !allStop && (kind == 1 ? stop : !stop);
            const sLampEntry& entry = green ? kGreen : kRed;
            const int64_t r = kOffsets[side][position][0];
            const int64_t f = kOffsets[side][position][1];
            const int64_t h = entry.height;
            // Worked at 1/2048 of a unit, as the lamps always were.
            auto offset = [&](int16_t a, int16_t b, int16_t c) {
                // The sum is formed in 64 bits, then halved and doubled, which clears the lowest
                // bit. On an upright light the green height 38195 becomes 19097 and then 38194.
                return static_cast<int32_t>((r * a + f * b + h * c) >> (kFixedShift + 1)) * 2;
            };
            sTrafficLamp& lamp = out[static_cast<size_t>(count++)];
            lamp.corner = {at.x + offset(right.x, forward.x, up.x), at.y + offset(right.y, forward.y, up.y),
                           at.z + offset(right.z, forward.z, up.z)};
            lamp.colour = Rgba555(entry.colour, kLampAlpha);
        }
    }
    return count;
}

void cTrafficLight::RenderEffects() {
    std::array<sTrafficLamp, kMaxLamps> lamps;
    const int32_t count = GetLamps(lamps);
    if (count == 0) return;
    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(false, kLampFrame);
    if (frame == nullptr) return;
    const uint16_t texture = GetEffectSpriteSheetTexture(false);
    // Texture coordinates are the frame's edges times 8, so a left edge of 16 becomes 128.
    const auto u0 = static_cast<int16_t>(frame->left * 8);
    const auto v0 = static_cast<int16_t>(frame->top * 8);
    const auto u1 = static_cast<int16_t>((frame->left + frame->width) * 8);
    const auto v1 = static_cast<int16_t>((frame->top + frame->height) * 8);
    cGlInterface& gl = GetGlInterface();
    for (int32_t i = 0; i < count; ++i) {
        const sTrafficLamp& lamp = lamps[static_cast<size_t>(i)];
        const auto r = static_cast<uint8_t>(lamp.colour);
        const auto g = static_cast<uint8_t>(lamp.colour >> 8);
        const auto b = static_cast<uint8_t>(lamp.colour >> 16);
        const auto a = static_cast<uint8_t>(lamp.colour >> 24);
        // All four vertices share the corner's z, which keeps the quad level however the post is
        // turned. The additions are made in 64 bits before the conversion.
        auto vertex = [&](int32_t dx, int32_t dy, int16_t u, int16_t v) {
            return cGlVtx3dFixedPTC{ToFixed16(int64_t{lamp.corner.x} + dx), ToFixed16(int64_t{lamp.corner.y} + dy),
                                    ToFixed16(lamp.corner.z), kFixed16One, u, v, r, g, b, a};
        };
        // Strip order runs across and then down, so the triangles 0-1-2 and 1-2-3 share the
        // diagonal and fill the square.
        const cGlVtx3dFixedPTC strip[4] = {vertex(0, 0, u0, v0), vertex(kLampSize, 0, u1, v0),
                                           vertex(0, kLampSize, u0, v1), vertex(kLampSize, kLampSize, u1, v1)};
        gl.AddStripFixed(strip, 4, texture);
    }
}
