/*
 * Draws the spray at a boat's bow and drives the jet of drops at a water stream's nozzle. For the
 * boat, EmitSideSpray narrows its vectors and calls the emitter's EmitSpray, which copies the
 * spawn template into one sheet; UpdateBlim then fades that sheet in and out, and DrawBlims lays
 * it out as a flat textured square. For the stream, the free functions at the end work on a water
 * splash emitter, whose direction is set separately from the call that moves it and emits.
 */
#include "engine/world/SprayEmitters.h"

#include <algorithm>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/TimeCycle.h"

static_assert(sizeof(cBoatSprayEmitter) <= kEntityPoolUnits[kParticlePool]);

namespace {

struct sSprayEmitterRegistration {
    sSprayEmitterRegistration() {
        RegisterProcessClass(cBoatSprayEmitter::kTypeId, kParticlePool, cParticleEmitterBase::kTypeId,
                             "cBoatSprayEmitter");
    }
};
const sSprayEmitterRegistration gSprayEmitterRegistration;

constexpr int32_t kSprayRadius = 20 * kFixedOne;
constexpr uint16_t kSprayLife = 10;
constexpr uint16_t kWhite = 0x7FFF;
constexpr int8_t kSprayRise = 4;
constexpr int8_t kSprayFall = -2;
constexpr uint8_t kSprayTurnLevel = 14;
constexpr int32_t kSpraySize = 409;  // 0.1
// The sheet's sprite, whatever the emitter's own frame.
constexpr uint8_t kSheetFrame = 18;
constexpr int32_t kSheetLimit = 12288;  // blim, per component
// Spray white-blue, moved 60% toward the time of day's fog colour.
constexpr int32_t kSprayGrey = 200;
constexpr int32_t kSprayBlue = 248;
constexpr int32_t kFogShare = 2458;  // 0.6
constexpr int32_t kFogColour = 13;

}  // namespace

cBoatSprayEmitter::cBoatSprayEmitter(cEntity& boat) : cParticleEmitterBase(boat.GetPosition(), kCapacity, kScale) {
    mBoat.Assign(&boat);
    SetTintLevel(kWaterTintLevel);
    SetRadius(kSprayRadius);
    UseTexture(0);
    // Holds what all sheets start with. EmitSpray works on a copy and fills in place, velocity,
    // size, growth, side and angle, so one spray leaves nothing behind for the next.
    sBlim& blim = SpawnTemplate();
    blim.life = kSprayLife;
    blim.colour = kWhite;
    blim.fadeLevel = 0;
    blim.fadeStep = kSprayRise;
    blim.angle = 0;
    MarkTemplateReady();
}

cBoatSprayEmitter::~cBoatSprayEmitter() { mBoat.Assign(nullptr); }

void cBoatSprayEmitter::EmitSpray(const sShortVector& offset, const sShortVector& velocity, const int16_t* sizeChange,
                                  uint16_t side) {
    sBlim blim = SpawnTemplate();
    // The sheet starts one velocity step ahead of the offset: offset x 100 with velocity x 40
    // gives 140, converted to blim units.
    blim.position = BlimField(sFixedVector{offset.x + velocity.x, offset.y + velocity.y, offset.z + velocity.z});
    blim.velocity = BlimField(WideOf(velocity));
    blim.size = BlimField(kSpraySize);
    blim.sizeChange = sizeChange != nullptr ? *sizeChange : int16_t{0};
    // The colour field carries the side here, replacing the template's white. DrawBlims reads it
    // only as a mirror flag and takes the sheet's real colour from the fog blend.
    blim.colour = side;
    // Once the boat is gone the sheet keeps the template's angle of 0.
    if (const cEntity* boat = Boat()) {
        const sShortVector forward = boat->GetForward();
        blim.angle = Wrap16(FixedAtan2(-forward.x, forward.y) - 0x4000);
    }
    EmitBlim(blim);
}

void cBoatSprayEmitter::UpdateBlim(sBlim& blim) {
    // The level climbs from 0 in steps of 4, so 16 is the first value past 14 and turns the fade.
    // The new step stays in the blim, so sinking back to 14 does not start the climb again. It is
    // set before the base update so that this same update already uses it.
    if (blim.fadeLevel > kSprayTurnLevel) blim.fadeStep = kSprayFall;
    cParticleEmitterBase::UpdateBlim(blim);
}

void cBoatSprayEmitter::DrawBlims() {
    if (LiveCount() == 0) return;
    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(false, kSheetFrame);
    if (frame == nullptr) return;
    const auto u0 = static_cast<int16_t>(frame->left * 8);
    const auto v0 = static_cast<int16_t>(frame->top * 8);
    const auto u1 = static_cast<int16_t>((frame->left + frame->width) * 8);
    const auto v1 = static_cast<int16_t>((frame->top + frame->height) * 8);
    const uint16_t texture = GetEffectSpriteSheetTexture(false);

    const uint32_t fog = TimeCycle().PackColour(kFogColour);
    uint8_t rgb[3];
    for (int32_t channel = 0; channel < 3; ++channel) {
        const int32_t base = channel == 2 ? kSprayBlue : kSprayGrey;
        const int32_t target = static_cast<int32_t>((fog >> (8 * channel)) & 0xFF);
        // A fog channel of 100 against a base of 200 gives -100 * 2458 >> 12 = -61, so 139. The
        // result lies between base and target and so fits a byte.
        rgb[channel] = static_cast<uint8_t>(base + ((target - base) * kFogShare >> kFixedShift));
    }

    const sFixedVector& origin = GetPosition();
    cGlInterface& gl = GetGlInterface();
    // Bounds each component by itself, so a sheet that has grown very large stops widening.
    auto limit = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -kSheetLimit, kSheetLimit)); };
    for (const sBlim& blim : Blims()) {
        if (!blim.alive) continue;
        const int64_t s = blim.size;
        const int32_t sine = FixedSin(blim.angle);
        const int32_t cosine = FixedCos(blim.angle);
        // Along and across are half-sides of equal length at right angles. With size 409, sine 1.0
        // and cosine 0 they are (409, 0) and (0, -409), a square 818 wide. Negating across for the
        // left side covers the same ground and only flips the picture.
        const sFixedVector along{limit(s * sine >> kFixedShift), limit(s * cosine >> kFixedShift), 0};
        sFixedVector across{limit(s * cosine >> kFixedShift), limit(-s * sine >> kFixedShift), 0};
        // The left spray is the right one mirrored across its own axis.
        if (blim.colour != 0) across = {-across.x, -across.y, 0};
        const sFixedVector a{ToWorldUnits(along.x), ToWorldUnits(along.y), 0};
        const sFixedVector b{ToWorldUnits(across.x), ToWorldUnits(across.y), 0};
        const sFixedVector centre{origin.x + ToWorldUnits(blim.position.x), origin.y + ToWorldUnits(blim.position.y),
                                  origin.z + ToWorldUnits(blim.position.z)};
        // Maps fade levels 0 to 31 onto 0 to 255: level 16 gives 131.
        const auto alpha = static_cast<uint8_t>(blim.fadeLevel * 255 / 31);
        auto vertex = [&](int32_t ka, int32_t kb, int16_t tu, int16_t tv) {
            return cGlVtx3dFixedPTC{ToFixed16(int64_t{centre.x} + int64_t{ka} * a.x + int64_t{kb} * b.x),
                                    ToFixed16(int64_t{centre.y} + int64_t{ka} * a.y + int64_t{kb} * b.y),
                                    ToFixed16(centre.z), kFixed16One, tu, tv, rgb[0], rgb[1], rgb[2], alpha};
        };
        // The corners run in zigzag order, as a triangle strip needs; listed around the square
        // they would leave a gap and an overlap. Texture v follows along and u follows across, and
        // all four share the centre's height, so the sheet lies flat.
        const cGlVtx3dFixedPTC strip[4] = {vertex(-1, -1, u0, v0), vertex(1, -1, u0, v1), vertex(-1, 1, u1, v0),
                                           vertex(1, 1, u1, v1)};
        gl.AddStripFixed(strip, 4, texture);
    }
}

void EmitSideSpray(cBoatSprayEmitter& emitter, cEntity& /*boat*/, const sFixedVector& emission,
                   const sFixedVector& side, int32_t size, bool left) {
    // Keeps the low 16 bits of each component, so in 4.12 both vectors must stay within about 8.0
    // units either way or they wrap.
    auto narrow = [](const sFixedVector& v) {
        return sShortVector{static_cast<int16_t>(v.x), static_cast<int16_t>(v.y), static_cast<int16_t>(v.z)};
    };
    // A local is enough for the pointer, since EmitSpray reads the growth before it returns.
    const auto growth = static_cast<int16_t>(size);
    emitter.EmitSpray(narrow(emission), narrow(side), &growth, left ? 1 : 0);
}

cParticleEmitterWaterSplash* CreateStreamSprayEmitter(const sFixedVector& nozzle, const sShortVector& velocity,
                                                      int32_t size, uint8_t kind, uint8_t repeating,
                                                      uint16_t colour) {
    return new cParticleEmitterWaterSplash(nozzle, {velocity.x, velocity.y, velocity.z}, size, kind, repeating,
                                           colour);
}

void EmitSpray(cParticleEmitterWaterSplash& emitter, const sFixedVector& position) {
    const sFixedVector at{position.x, position.y, position.z + cParticleEmitterWaterSplash::kRaise};
    // The emitter glides after the stream; the drops start where the point
    // is, which is where the emitter will be once the glide is applied.
    emitter.SetPosition(at);
    // Measured from the position the emitter reports after the move, then converted, because the
    // template's position is in blim units and not world ones.
    const sFixedVector offset = emitter.ToBlimUnits(sFixedVector{at.x - emitter.GetPosition().x,
                                                                 at.y - emitter.GetPosition().y,
                                                                 at.z - emitter.GetPosition().z});
    emitter.SpawnTemplate().position = {static_cast<int16_t>(offset.x), static_cast<int16_t>(offset.y),
                                        static_cast<int16_t>(offset.z)};
    emitter.Emit();
}

// Sends no drops itself. EmitSpray takes no velocity, so a change of direction has to be made
// before the jet that should follow it.
void SetSprayDirection(cParticleEmitterWaterSplash& emitter, const sShortVector& velocity) {
    sFixedVector direction{velocity.x, velocity.y, velocity.z};
    emitter.SetJetVelocity(direction);
}
