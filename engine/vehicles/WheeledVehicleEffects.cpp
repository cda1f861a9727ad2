// What a wheeled vehicle shows and records beyond its motion: the sprung
// body's sway and wobble, the model placement, tyre smoke, skid marks,
// sparks and launch flames, the backfire, the light sprites, the camera
// shake of a hard contact and the stunt records of the player's driving.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/ai/PlayerVehicleFeats.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/SkidMarks.h"
#include "engine/vehicles/PlayerVehicleState.h"
#include "engine/vehicles/SaturatingFixedMath.h"
#include "engine/vehicles/StuntRecord.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Fire.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ProcessContext.h"

namespace {

// Values here are fixed point with 12 fraction bits, so 4096 stands for 1.0 and factors such as
// 2048 or 3276 mean 0.5 and 0.8.
constexpr int32_t kOne = kFixedOne;

using saturating::Dot12;
using saturating::Mul;
using saturating::Scale;

// Height is dropped, so a fall or a climb adds nothing to the distance.
int32_t HorizontalDistance(const sFixedVector& a, const sFixedVector& b) {
    return Length({a.x - b.x, a.y - b.y, 0});
}
// A full turn is 65536, wrapped by the cast into -0x8000..0x7FFF. Heading 0 points along +y and
// grows towards +x, so a vector along +x gives 0x4000.
int32_t HeadingOf(const sFixedVector& v) { return static_cast<int16_t>(-FixedAtan2(-v.x, v.y)); }
// 15-bit colours widen each channel by 3 bits, alpha 255.
uint32_t Widen15(uint16_t c) {
    // Red sits in the lowest five bits of the source and in the lowest byte of the result. The low
    // three bits stay clear, so a full channel becomes 248, not 255: 31 turns into 0xFF0000F8.
    const uint32_t r = (c & 0x1Fu) << 3;
    const uint32_t g = ((c >> 5) & 0x1Fu) << 3;
    const uint32_t b = ((c >> 10) & 0x1Fu) << 3;
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}
// The vehicle's slot in the Vehicle pool; 0 for a body built elsewhere.
uint32_t VehiclePoolSlot(const void* vehicle) {
    const cPool& pool = EntityPool(kVehiclePool);
    if (pool.Capacity() == 0) return 0;
    const auto* at = static_cast<const std::byte*>(vehicle);
    const auto* first = static_cast<const std::byte*>(pool.ElementAt(0));
    // One past the last element, used only as the bound of the range test. IndexOf is asked only
    // about an address inside the pool's storage.
    const auto* end = static_cast<const std::byte*>(pool.ElementAt(pool.Capacity()));
    return at >= first && at < end ? pool.IndexOf(vehicle) : 0;
}
// Negative distances become 0 before the cast, which would otherwise turn them into huge records.
// The fraction is cut off: 11.9 units count as 11.
uint32_t WholeUnits(int32_t distance) { return static_cast<uint32_t>(std::max(distance, 0) / kOne); }

constexpr uint16_t kRed = 31;
constexpr uint16_t kWhite = 0x7FFF;
constexpr uint16_t kBlue = 0x7C00;
constexpr uint16_t kYellow = 1023;
constexpr uint16_t kGreen = 992;
constexpr uint16_t kMagenta = 31775;
constexpr uint16_t kDarkBlue = 24972;
constexpr uint32_t kReverseColour = 0xB4F8F8F8u;
constexpr uint32_t kBrakeColour = 0xB40000F8u;
constexpr uint32_t kIndicatorColour = 0xB478B0F8u;
constexpr int32_t kTailLightSize = 2867;

// Record fields of the light positions: roof, rear and front.
constexpr uint32_t kRoofLightAt = 184;
constexpr uint32_t kRearLightAt = 196;
constexpr uint32_t kFrontLightAt = 208;

constexpr int32_t kShakeDecay = 2867;
// The highest health at which the engine shakes. ShakeEngine measures damage from 160, so the
// shake factor is already above zero at this threshold.
constexpr int32_t kEngineShakeHealth = 159;
constexpr int32_t kSpinWindow = 60;
constexpr int16_t kAirWindow = 20;
// Measured in the air in three dimensions by CheckJumpDistance, while the notice limit below is
// applied to the horizontal distance when the jump ends.
constexpr int32_t kLongJump = 11 * kOne;
constexpr int32_t kJumpNotice = 10 * kOne;
// The long jump is stunt 3 of the entity listener (its word 11).
constexpr int32_t kLongJumpStunt = 3;
constexpr uint32_t kVehicleListMask = 1u << 4;
constexpr int32_t kBikeTypeId = 46;

}  // namespace


// The low two bits hold the wheel (0 and 1 front, 2 and 3 rear) and the rest the pool slot plus
// one, which keeps the key of slot 0 from being zero. Slot 5, wheel 2 gives (6 << 2) | 2 = 26.
uint32_t cWheeledVehicle::WheelKey(int32_t wheel) const {
    const uint32_t slot = VehiclePoolSlot(this);
    return ((slot + 1) << 2) | static_cast<uint32_t>(wheel & 3);
}

// The test for a driving player comes first because it is what justifies the cast of the occupant
// of seat 0. Every stunt method goes through here and stops on null.
cPlayer* cWheeledVehicle::StuntPlayer() const {
    if (!IsDrivenByPlayerZeroOrOne()) return nullptr;
    return static_cast<cPlayer*>(Seats().GetOccupant(0));
}

// --- the sprung body ---

void cWheeledVehicle::SwayStep() {
    // Off screen the sway and wobble freeze with their last values and go on from there when the
    // vehicle is seen again.
    if (!IsOnScreen()) return;
    int32_t inLat = 0;
    int32_t inLong = 0;
    if (IsSolidOff()) {
        const int32_t s = UpdateShift();
        // The factor is raised by 2^s and the result shifted down again by s below, so the size of
        // the input does not depend on s but fewer low bits are lost in the divisions.
        const sFixedVector a = Scale(GetLastAcceleration(), int64_t{136} << s);
        inLat = (Dot12(a, Widen(GetRight())) * 3276 / kOne) >> s;
        inLong = (Dot12(a, Widen(GetForward())) * 3276 / kOne) >> s;
    }
    // The pull back is 0.6 * k * value, and half of damp scales what remains of the rate. With
    // rate 100, no input, value 1000 and k and damp both 4096, the pull is 599 and the new rate
    // (100 - 599) / 2 = -249.
    const auto spring = [](int32_t rate, int32_t in, int32_t value, int32_t k, int32_t damp) {
        const int64_t pull = int64_t{k} * value / kOne * 2457 / kOne;
        return Saturate32((rate + in - pull) * (damp / 2) / kOne);
    };
    mSwayLatRate = spring(mSwayLatRate, inLat, mSwayLat, mSwayLatSpring, mSwayLatDamp);
    // The value moves by the rate just computed, not the previous one; this order helps to keep
    // the spring from building up energy.
    mSwayLat += mSwayLatRate;
    mSwayLongRate = spring(mSwayLongRate, inLong, mSwayLong, mSwayLongSpring, mSwayLongDamp);
    mSwayLong += mSwayLongRate;

    // The stiffness follows the inverse mass, so a light body is pulled back harder than a heavy
    // one. A tenth of the rate is lost on each step.
    int64_t v = (mWobbleARate - int64_t{GetInverseMass() * 3 / 8} * mWobbleA / kOne) * 3686 / kOne;
    // Rate and displacement with the same sign mean the body is still moving away from rest, which
    // costs an extra 0.05 of the displacement. With v = 50 and mWobbleA = 1000 that takes off 49
    // and leaves 1.
    if ((v < 0) == (mWobbleA < 0)) v -= int64_t{mWobbleA} * 204 / kOne;
    mWobbleARate = Saturate32(v);
    if (GetFlagB(kFlagBGrinding)) {
        // A bounce with a period of 32 frames.
        const int32_t angle = static_cast<int32_t>((FrameCounter() % 64) * 2048 + 0x4000);
        mWobbleARate += FixedSin(angle) * 122 / kOne;
    }
    // Nothing drives this wobble here; it springs back to rest and loses half its rate on each
    // step.
    mWobbleBRate = (mWobbleBRate - mWobbleB * 716 / kOne) / 2;
    // Added last, so that the grinding bounce counts in the same step. What ShakeEngine adds to
    // mWobbleARate passes through this same sum.
    mWobbleA += mWobbleARate;
    mWobbleB += mWobbleBRate;
}

void cWheeledVehicle::UpdateRenderMatrices() {
    const sFixedMatrix& body = GetMatrix();
    const int32_t scale = GetScaleFactor();
    // The angle in radians, mWobbleA minus mSwayLatVisual times mSwayLat. Both terms are kept in
    // 64 bits and divided once, then clamped. Wobble 100, visual factor 2048 and sway 400 give 100
    // - 200 = -100.
    const int32_t p = Saturate32((int64_t{mWobbleA} * kOne - int64_t{mSwayLatVisual} * mSwayLat) / kOne);
    const int32_t q = Saturate32((int64_t{mWobbleB} * kOne - int64_t{mSwayLongVisual} * mSwayLong) / kOne);
    sFixedMatrix m{};
    if (p != 0 || q != 0) {
        sFixedMatrix roll{};
        sFixedMatrix pitch{};
        roll.SetRotateYRadians(p);
        pitch.SetRotateXRadians(q);
        sFixedMatrix tilt{};
        sFixedMatrix::Multiply(tilt, roll, pitch);
        // The tilt is the first factor, so it turns about the body's own axes rather than the
        // world's. The position is then taken straight from the body, not from the product.
        sFixedMatrix::Multiply(m, tilt, body);
        m.t = body.t;
        Scale(m, m, scale);
        if (q < 0) {
            // Nose up: the body turns about its rear edge, not its middle.
            const int32_t halfLength = GetHalfExtents().y;
            // Turns radians into the 65536-per-turn angle that FixedSin and FixedCos take:
            // 42722864 / 2^24 is about 2.5465, so one radian, 4096, becomes 10430.
            const int32_t angle = static_cast<int32_t>(int64_t{q} * 42722864 >> 24);
            // These shifts put the rear edge back where it was before the tilt. For a half length
            // of 2 units, a nose 30 degrees up and scale 1, dy is about -0.27 and dz about +1, so
            // the middle rises and moves slightly back.
            const int32_t dy = Mul(Mul(halfLength, FixedCos(angle)) - halfLength, scale);
            const int32_t dz = Mul(Mul(-halfLength, FixedSin(angle)), scale);
            m.t = Add(m.t, Add(Scale(Widen(GetForward()), dy), Scale(Widen(GetUp()), dz)));
        }
    } else {
        Scale(m, body, scale);
        m.t = body.t;
    }
    RenderModel().SetNodeMatrix(m, 0);

    // Under water the body is not drawn at all; it shows again once it is
    // out, while it is on screen.
    constexpr int32_t kDrownedZ = -kOne / 2;
    // The link state is tested before each change, so the model is neither detached twice nor
    // attached twice.
    if (IsInWater() || body.t.z < kDrownedZ) {
        if (RenderModel().IsLinked()) RenderModel().Detach();
    } else {
        if (!RenderModel().IsLinked() && IsOnScreen()) RenderModel().AttachToList();
        // -kOne marks a height not measured yet, so the ground is normally probed just once, from
        // one unit above the body. With the body at 3 and the ground at 2 the value is 0.75, and
        // DrawLampGlow then places its sprite at 2.25, a quarter unit above the ground.
        if (mLightPoolZ == -kOne) {
            const sContact ground = CollisionWorld().GetGroundAt({body.t.x, body.t.y, body.t.z + kOne}, 0);
            mLightPoolZ = body.t.z - ground.point.z - kOne / 4;
        }
        if (IsSolidOff()) {
            RenderModel().SetShadowTransform(body, true);
        } else {
            // Flat, with the heading of the forward axis (of the right axis
            // when the nose points nearly straight up).
            constexpr int32_t kSteepNose = 4015;
            const sFixedVector along = GetForward().z >= kSteepNose ? Widen(GetRight()) : Widen(GetForward());
            sFixedMatrix flat{};
            flat.SetRotateZ(HeadingOf(along));
            flat.t = body.t;
            RenderModel().SetShadowTransform(flat, true);
        }
    }
    // The hinges take the body's acceleration before the nodes follow them.
    SwingFromAcceleration();
    UpdatePartNodes();

    constexpr int32_t kSpinnerModel = 42;
    constexpr int32_t kSpinnerNode = 11;
    // The node count must exceed 11 before node 11 is read or written, as the model index alone
    // does not prove that the node exists.
    if (!IsSolidOff() && GetModelIndex(true) == kSpinnerModel &&
        RenderModel().NodeCount() > static_cast<uint32_t>(kSpinnerNode)) {
        sFixedMatrix turn{};
        // The angle comes from the frame counter, so no state is stored. 1456 is about 8 degrees a
        // frame, or one turn in some 45 frames.
        turn.SetRotateZ(static_cast<int32_t>(FrameCounter() * 1456));
        sFixedMatrix node = RenderModel().GetModelNodeMatrix(kSpinnerNode);
        // The node's position is kept aside and put back, because the product would otherwise
        // swing it round the model's origin instead of turning it in place.
        const sFixedVector at = node.t;
        sFixedMatrix::Multiply(node, turn, node);
        node.t = at;
        RenderModel().SetNodeMatrix(node, kSpinnerNode);
    }
}

// --- engine, backfire and contacts ---

void cWheeledVehicle::ProcessEveryFrame() {
    cVehicle::ProcessEveryFrame();
    Backfire();
}

void cWheeledVehicle::Backfire() {
    if (!IsEnabled()) return;
    const sVehicleInfo* info = GetInfo();
    constexpr uint8_t kBackfiringSet = 2;
    if (info == nullptr || info->SoundSet() != kBackfiringSet || (mDriveFlags & kDriveDrive) == 0) return;
    // The draw comes after all other conditions, so only a vehicle able to backfire uses up a
    // random number. Called every frame, it lets through about one frame in a hundred.
    if (Random16A(100) != 0) return;
    const sFixedVector half = GetHalfExtents();
    // The puff starts halfway between the middle and the right side, at the rear edge of the body.
    const sFixedVector at = Sub(Add(GetPosition(), Scale(Widen(GetRight()), half.x / 2)),
                                Scale(Widen(GetForward()), half.y));
    const sFixedVector back = Scale(Widen(GetForward()), -kOne);
    EmitWheelEffect(kSmokePuff, at, back);
    constexpr int32_t kVolume = 127;
    constexpr int32_t kRange = 200;
    SoundManager().PlayEntitySound(kBackfireSound, kVolume, SoundSlot(), kRange, cSoundManager::kNoVariant, true,
                                   nullptr, false);
}

void cWheeledVehicle::OnContact(const sContact& contact) {
    cVehicle::OnContact(contact);
    const int32_t mass = GetMass();
    // A body without mass takes no acceleration from the hit: no shake.
    if (mass <= 0) return;
    for (int32_t index = 0; index < 2; ++index) {
        cPlayer* player = PlayerTable().Get(index);
        // Any player in this vehicle gets the shake, whatever the seat; both player slots are
        // tried because both may be in it.
        if (player == nullptr || player->GetVehicle() != this) continue;
        // Force over mass is the acceleration, so the same blow shakes a light vehicle's camera
        // more. It uses the whole accumulated force, read after the base class has handled the
        // contact.
        const int64_t ratio = int64_t{Length(GetForceAccumulator())} * kOne / mass;
        if (ratio > kShakeRatio) {
            player->CamManager().ShakeCamera(Saturate32(ratio / 2048), kShakeDecay);
        }
    }
}

void cWheeledVehicle::ShakeEngine() {
    if (GetHealth() > kEngineShakeHealth || !IsOnGroundNow()) return;
    // The speed term is capped, so e is at most 7200.
    const int64_t e = std::min<int64_t>(GetSpeedSquared() / kOne, 3686400) / 512;
    const int64_t f = (160 - int64_t{GetHealth()}) * 40;
    // Speed and damage multiply, so a standing vehicle does not shake however damaged it is. At
    // health 120 and the capped speed, f is 1600, x is 83 and the shake 24; once x passes 122 the
    // shake stays at 36.
    const int64_t x = e * f / kOne * 122 / kOne;
    const int64_t shake = x > 122 ? 36 : x * 1228 / kOne;
    if (shake >= 1) {
        // The draw minus its half range centres the kick on zero. Both parts are made signed
        // first, since an unsigned subtraction would wrap. The test for at least 1 keeps the bound
        // of the draw above zero.
        mWobbleARate += static_cast<int32_t>(Random16A(static_cast<uint32_t>(2 * shake))) - static_cast<int32_t>(shake);
    }
}

void cWheeledVehicle::EmitWheelEffect(eWheelEffect effect, const sFixedVector& at, const sFixedVector& velocity) {
    sParticleManager& particles = GetParticleManager();
    constexpr uint16_t kSparkColour = 287;
    constexpr uint16_t kSparkSpread = 736;
    constexpr uint16_t kSparkLife = 8;
    switch (effect) {
        case kTyreSmoke:
        case kSmokePuff:
            // Both smoke kinds look alike and differ only in the position and velocity passed in;
            // burnout smoke sets the last flag instead.
            EmitSkidSmoke(particles, at, velocity, false);
            break;
        case kBurnoutSmoke:
            EmitSkidSmoke(particles, at, velocity, true);
            break;
        case kRimSparks:
            EmitSparks(particles, at, velocity, kSparkLife, false, 0, true, kSparkColour, kSparkSpread, kOne);
            break;
    }
}

void cWheeledVehicle::AddSkidEffects() {
    // Off screen the effects run on every other frame only, and the phase spreads the vehicles
    // over both frames.
    if (!IsOnScreen() && ((FrameCounter() + UpdatePhase()) & 1) != 0) return;
    const bool noMarks = (FlagsA() & kFlagANoSkidMarks) != 0;
    const sFixedVector right = Widen(GetRight());
    sFixedVector side{};
    NormaliseVector(side, {2 * right.x, 2 * right.y, 2 * right.z});
    // The wheels are taken to stand at 0.8 of the half width from the centre line.
    const int32_t across = Mul(GetHalfExtents().x, 3277);
    const auto wheels = [&](const sAxle& axle) {
        const sFixedVector centre = Add(GetPosition(), Scale(Widen(GetForward()), axle.axleY));
        // Left wheel first, then right. The wheel keys below count on this order; swapping it
        // would join the marks of one side to the other.
        return std::array<sFixedVector, 2>{Sub(centre, Scale(right, across)), Add(centre, Scale(right, across))};
    };

    const sAxle& rear = mAxles[kRearAxle];
    // Launch state 3 enters even without skidding or sparks, since the flames are lit in here.
    if (rear.skidding != 0 || rear.sparks != 0 || mLaunchState == 3) {
        const std::array<sFixedVector, 2> at = wheels(rear);
        if (!noMarks && rear.onGround != 0) {
            const auto step = static_cast<uint8_t>(mLaunchState == 1 ? 4 : 1 << UpdateShift());
            SkidMarks().Add(WheelKey(2), at[0], side, step);
            SkidMarks().Add(WheelKey(3), at[1], side, step);
        }
        if (mLaunchState == 3) {
            for (const sFixedVector& wheel : at) {
                // A random part in the life keeps the flames of the two wheels from going out
                // together.
                const auto life = static_cast<int16_t>(20 + Random16A(20));
                new cFire(wheel, Seats().GetOccupant(0), life, cFire::kTypeWheel, false, false, false);
            }
        }
        if (rear.skidding != 0) {
            // Burnout smoke ignores the no-marks flag, while ordinary tyre smoke is held back by
            // it.
            if (mLaunchState == 1) {
                for (const sFixedVector& wheel : at) EmitWheelEffect(kBurnoutSmoke, wheel, {0, 0, 0});
            } else if (!noMarks) {
                for (const sFixedVector& wheel : at) EmitWheelEffect(kTyreSmoke, wheel, {0, 0, 409});
            }
        }
        if (rear.sparks != 0) {
            for (const sFixedVector& wheel : at) EmitWheelEffect(kRimSparks, wheel, {0, 0, kOne / 2});
        }
    }
    const sAxle& front = mAxles[kFrontAxle];
    if (front.skidding != 0 || front.sparks != 0) {
        const std::array<sFixedVector, 2> at = wheels(front);
        // With the no-marks flag set the front axle gives neither marks nor smoke, but its sparks
        // still fly.
        if (!noMarks) {
            SkidMarks().Add(WheelKey(0), at[0], side, 1);
            SkidMarks().Add(WheelKey(1), at[1], side, 1);
            if (front.skidding != 0) {
                for (const sFixedVector& wheel : at) EmitWheelEffect(kTyreSmoke, wheel, {0, 0, 410});
            }
        }
        if (front.sparks != 0) {
            for (const sFixedVector& wheel : at) EmitWheelEffect(kRimSparks, wheel, {0, 0, kOne / 2});
        }
    }
}

// --- lights ---

void cWheeledVehicle::CollectLightSprites(sLightSprites& out) const {
    DrawRoofLights(out);
    DrawLampGlow(out);
    DrawBrakeLights(out);
    DrawTailLights(out);
}

void cWheeledVehicle::RenderEffects() {
    if (RenderModel().IsVisible()) {
        // Without a camera there are no axes to turn the sprites to, so they are skipped; the
        // headlights are still drawn.
        if (const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex())) {
            sLightSprites sprites;
            CollectLightSprites(sprites);
            const std::array<sFixedVector, 2> facing{camera->GetRightAxis(), camera->GetUpAxis()};
            const int32_t heading = HeadingOf(Widen(GetForward()));
            const int32_t sine = FixedSin(heading);
            const int32_t cosine = FixedCos(heading);
            // Axes of a sprite lying level and turned with the vehicle: the first points to its
            // right, the second forward. At heading 0 they are +x and +y.
            const std::array<sFixedVector, 2> flat{sFixedVector{cosine, -sine, 0}, sFixedVector{sine, cosine, 0}};
            for (int32_t i = 0; i < sprites.count; ++i) {
                const sLightSprite& s = sprites.items[static_cast<size_t>(i)];
                // Sprites store full widths and heights, while the billboard is given half of
                // each.
                DrawWorldBillboard(s.kind, s.colour, std::span<const sFixedVector, 2>(s.flat != 0 ? flat : facing),
                                   s.position, s.width / 2, s.height / 2, false);
            }
        }
        DrawHeadlights();
    }
    cSimpleMover::RenderEffects();
}

void cWheeledVehicle::DrawRoofLights(sLightSprites& out) const {
    if (!IsSirenOn()) return;
    const sVehicleInfo* r = GetInfo(false);
    if (r == nullptr) return;
    const uint32_t slot = VehiclePoolSlot(this);
    // The pool slot shifts the phase, so that vehicles next to each other do not flash in step.
    const uint32_t phase = FrameCounter() + slot;
    constexpr int32_t kSpread = 1638;
    constexpr int32_t kLift = 819;
    const int32_t xPlus = r->Field32(kRoofLightAt) + kSpread;
    const int32_t y = r->Field32(kRoofLightAt + 4);
    const int32_t z = r->Field32(kRoofLightAt + 8) + kLift;
    const auto light = [&](int32_t x, uint16_t colour, int32_t size) {
        out.Add({kLightSpriteKind, Widen15(colour), ToWorld({x, y, z}), size, size});
    };
    // Changes every 8 frames, so a two-colour bar shows each side for 8 frames in a cycle of 16.
    const bool bit3 = (phase & 8u) != 0;
    // Keyed by the model the vehicle is, not the one it passes for: the
    // cruiser and the fire truck pass for the taxi, the unmarked car for the
    // taxi or another model by the wanted level, yet their lights stay an
    // emergency vehicle's.
    switch (GetModelIndex(false)) {
        case 6:
            bit3 ? light(xPlus, kRed, kOne) : light(-xPlus, kWhite, kOne);
            break;
        case 13:
            light(0, kYellow, kOne);
            break;
        case 8:
            bit3 ? light(xPlus, kRed, kOne) : light(-xPlus, kDarkBlue, kOne);
            break;
        case 18:
        case 4:
            // Odd phases flash the front lights, left on remainder 1 and right on 3. Even phases
            // go to the roof.
            if ((phase & 1u) != 0) {
                const int32_t fx = r->Field32(kFrontLightAt) + kSpread;
                const int32_t x = phase % 4 == 1 ? -fx : fx;
                out.Add({kLightSpriteKind, Widen15(kWhite),
                         ToWorld({x, r->Field32(kFrontLightAt + 4) + kSpread, r->Field32(kFrontLightAt + 8) + kLift}),
                         kOne, kOne});
            } else {
                // Only even remainders get here. 2, 6, 10, 14 and 18 light the left side and 0, 4,
                // 8, 12 and 16 the right, so the roof changes sides at each of its turns; the
                // default covers 0, 4 and 8.
                switch (phase % 20) {
                    case 2:
                    case 6: light(-xPlus, kBlue, 2 * kOne); break;
                    case 10:
                    case 14:
                    case 18: light(-xPlus, kWhite, kOne); break;
                    case 12:
                    case 16: light(xPlus, kRed, 2 * kOne); break;
                    default: light(xPlus, kWhite, kOne); break;
                }
            }
            break;
        case 34:
            bit3 ? light(xPlus, kRed, kOne) : light(-xPlus, kBlue, kOne);
            break;
        default:
            bit3 ? light(xPlus, kGreen, 2 * kOne) : light(-xPlus, kMagenta, 2 * kOne);
            break;
    }
}

void cWheeledVehicle::DrawLampGlow(sLightSprites& out) const {
    // An unmeasured mLightPoolZ would put the glow at a wrong height, so nothing is drawn until
    // UpdateRenderMatrices has set it.
    if ((GetLampKind() & 0xF) == 0 || GetLightsState() != kLampsLit || mLightPoolZ == -kOne) return;
    const sFixedVector& at = GetPosition();
    constexpr int32_t kLow = 410;
    // The glow fades with the vehicle's z: full strength 20 below 0.1 unit, 10 at one unit,
    // nothing from two units up. The scale is 0 to 31, so 20 becomes alpha 164 and 10 becomes 82.
    int32_t a = at.z >= kLow ? 20 - at.z * 5 / 2048 : 20;
    a = std::max(a, 0);
    const uint32_t alpha = static_cast<uint32_t>(a * 255 / 31);
    const uint32_t colour = (Widen15(GetLampColour()) & 0x00FFFFFFu) | (alpha << 24);
    constexpr int32_t kWideLampKind = 16;
    const int32_t height = GetLampKind() >= kWideLampKind ? 6192 : 2 * kOne;
    // Taking off the stored height brings the sprite down near the ground. The final 1 makes it
    // flat, so RenderEffects lays it level instead of facing the camera.
    out.Add({kLampGlowKind, colour, {at.x, at.y, at.z - mLightPoolZ}, 2 * kOne, height, 1});
}

void cWheeledVehicle::DrawBrakeLights(sLightSprites& out) const {
    if (!Seats().IsSeatTaken(0) || (mLightFlags & (kLightBrake | kLightReverse)) == 0) return;
    const sVehicleInfo* r = GetInfo(false);
    if (r == nullptr) return;
    // Reverse wins when both flags are set.
    const uint32_t colour = (mLightFlags & kLightReverse) != 0 ? kReverseColour : kBrakeColour;
    const int32_t x = r->Field32(kRearLightAt);
    const int32_t y = r->Field32(kRearLightAt + 4) - 819;
    const int32_t z = r->Field32(kRearLightAt + 8) + 819;
    out.Add({kLightSpriteKind, colour, ToWorld({x, y, z}), kTailLightSize, kTailLightSize});
    out.Add({kLightSpriteKind, colour, ToWorld({-x, y, z}), kTailLightSize, kTailLightSize});
}

void cWheeledVehicle::DrawTailLights(sLightSprites& out) const {
    const bool left = GetFlagB(7);
    const bool right = GetFlagB(8);
    const bool driven = Seats().IsSeatTaken(0);
    // Without a driver only the hazard lights (both requests) blink.
    if (driven ? !(left || right) : !(left && right)) return;
    const sVehicleInfo* r = GetInfo(false);
    if (r == nullptr) return;
    const uint32_t slot = VehiclePoolSlot(this);
    // The lights are on for t from 9 to 15, that is 7 frames of every 16, and the slot again keeps
    // vehicles out of step. Left and right share t, so hazard lights blink together.
    const uint32_t t = (FrameCounter() + slot) % 16;
    const int32_t x = r->Field32(kRearLightAt) + 410;
    const int32_t y = r->Field32(kRearLightAt + 4) - 819;
    const int32_t z = r->Field32(kRearLightAt + 8) + 819;
    const auto corners = [&](int32_t sideX) {
        out.Add({kLightSpriteKind, kIndicatorColour, ToWorld({sideX, y, z}), kTailLightSize, kTailLightSize});
        // The front lamp is the rear one mirrored through y, not a position of its own from the
        // record.
        out.Add({kLightSpriteKind, kIndicatorColour, ToWorld({sideX, -y, z}), kTailLightSize, kTailLightSize});
    };
    if (left && t > 8) corners(-x);
    if (right && t >= 9) corners(x);
}

// --- stunt records ---

void cWheeledVehicle::StartJump() {
    cPlayer* player = StuntPlayer();
    if (player == nullptr) return;
    sStuntRecord& record = player->GetStuntRecord();
    // Both the distance shown in the air and the records at the end are measured from this point.
    // Clearing longJumpPosted lets the new jump be posted once again.
    record.takeoffPosition = GetPosition();
    record.jumpRunning = 1;
    record.longJumpPosted = 0;
}

void cWheeledVehicle::CheckSpins(sPlayerVehicleState& state) {
    cPlayer* player = StuntPlayer();
    if (player == nullptr) return;
    sStuntRecord& r = player->GetStuntRecord();
    const int32_t heading = HeadingOf(Widen(GetForward()));
    // The quadrants run 0, 1, 2, 3 as the heading grows. 0x5000 lies in 1, and 0x9000 wraps to
    // -0x7000 and lies in 2.
    const uint8_t d = heading >= 0 ? (heading <= 0x4000 ? 0 : 1) : (heading < -0x4000 ? 2 : 3);
    const int32_t upZ = GetUp().z;
    // Airborne with the up axis more than halfway upright refills the window. Otherwise it runs
    // down from 20, and the yaw counts are cleared on the 21st update, so a short touch of the
    // ground does not end a spin.
    if (IsOnGroundNow() || upZ <= 2047) {
        // The window stops at -1 on the ground, so a long drive cannot wrap
        // it round to a fresh grace.
        if (r.airWindow >= 0) --r.airWindow;
        if (r.airWindow < 0) {
            r.yawCount = {};
            r.yawQuadrant = {};
        }
    } else {
        r.airWindow = kAirWindow;
    }
    // Each way round steps through the quadrants, each within the window of
    // the last: 1 when it stepped on, -1 when the window ran out.
    const auto turn = [](uint8_t q, uint8_t& expected, int16_t& timer, int32_t step) {
        if (q == expected) {
            // The added 4 keeps the sum from going negative when stepping backwards: from 0 with
            // step -1 the next quadrant is 3.
            expected = static_cast<uint8_t>((expected + step + 4) % 4);
            timer = kSpinWindow;
            return 1;
        }
        // A timer already at 0 is left alone, so a run that has timed out reports -1 once, not on
        // every update.
        if (timer > 0 && --timer == 0) {
            expected = 0;
            return -1;
        }
        return 0;
    };
    // Way 0 follows a growing heading, way 1 a falling one, each with its own count, quadrant and
    // timer.
    for (size_t w = 0; w < 2; ++w) {
        const int32_t stepped = turn(d, r.yawQuadrant[w], r.yawTimer[w], w == 0 ? 1 : -1);
        if (stepped > 0) {
            ++r.yawCount[w];
            GameStats().RecordStuntBest(kStuntBestSpins, static_cast<uint32_t>(r.yawCount[w]));
            // The expected quadrant is back at 0 after four steps, a full turn. For way 0 these
            // are 0, 1, 2, 3. yawCount itself counts quarter steps, so that turn records 4.
            if (r.yawQuadrant[w] == 0) state.flagK = 1;
        } else if (stepped < 0) {
            r.yawCount[w] = 0;
        }
    }

    // With the right axis tilted more than 30 degrees, up and forward no longer tell the stages of
    // a flip apart, so the flip counts start over.
    if (std::abs(GetRight().z) > 2048) {
        r.rollCount = {};
        r.rollQuadrant = {};
        return;
    }
    // 0 is upright and 2 upside down, each within about 30 degrees; between them 1 is nose up and
    // 3 nose down. Way 0 thus follows a backward flip and way 1 a forward one.
    const uint8_t t = upZ >= 3548 ? 0 : upZ <= -3548 ? 2 : GetForward().z > 0 ? 1 : 3;
    for (size_t w = 0; w < 2; ++w) {
        const int32_t stepped = turn(t, r.rollQuadrant[w], r.rollTimer[w], w == 0 ? 1 : -1);
        // Unlike the spins, only a completed round counts, when the expected quadrant returns to
        // 0. A backward flip is therefore counted on reaching nose down, before the body is level
        // again.
        if (stepped > 0 && r.rollQuadrant[w] == 0) {
            ++r.rollCount[w];
            GameStats().RecordStuntBest(kStuntBestFlips, static_cast<uint32_t>(r.rollCount[w]));
        } else if (stepped < 0) {
            r.rollCount[w] = 0;
        }
    }
}

void cWheeledVehicle::CheckJumpDistance() {
    if (IsOnGroundNow() || IsInWater()) return;
    cPlayer* player = StuntPlayer();
    if (player == nullptr) return;
    sStuntRecord& r = player->GetStuntRecord();
    if (r.jumpRunning == 0) return;
    // Height counts here, so a deep drop can reach the limit with little ground covered.
    const int32_t distance = Length(Sub(GetPosition(), r.takeoffPosition));
    if (distance < kLongJump) return;
    // The notice follows the distance every update; a listener hears of the
    // jump once, not once an update.
    if (r.longJumpPosted == 0) {
        r.longJumpPosted = 1;
        PostStunt(kLongJumpStunt);
    }
    FeatMessages().ShowJumpDistance(distance / kOne, FrameCounter());
}

void cWheeledVehicle::CheckJumpEnd() {
    cPlayer* player = StuntPlayer();
    if (player == nullptr) return;
    sStuntRecord& r = player->GetStuntRecord();
    if (r.jumpRunning == 0) return;
    const sFixedVector& at = GetPosition();
    // The height is the difference between the take-off and the end of the jump, up or down, not
    // the peak in between. No ground test is made here, so the caller must pick the moment.
    GameStats().RecordStuntBest(kStuntBestJumpHeight, WholeUnits(std::abs(at.z - r.takeoffPosition.z)));
    const int32_t distance = HorizontalDistance(at, r.takeoffPosition);
    GameStats().RecordStuntBest(kStuntBestJumpDistance, WholeUnits(distance));
    // Cleared so that one jump is recorded once; later calls return early until StartJump runs
    // again.
    r.jumpRunning = 0;
    if (distance > kJumpNotice) FeatMessages().ShowJumpDistance(distance / kOne, FrameCounter());
}

void cWheeledVehicle::CheckNearMiss(sPlayerVehicleState& state, const sProcessContext& /*context*/) {
    cPlayer* player = StuntPlayer();
    if (player == nullptr) return;
    sStuntRecord& r = player->GetStuntRecord();
    const int32_t speed = GetSpeed();
    const bool onGround = IsOnGroundNow();
    const sFixedVector& at = GetPosition();
    const int32_t forwardZ = GetForward().z;
    const int32_t upZ = GetUp().z;
    // The nose must be within 0.2 of level and the up axis between 0.1 and 0.8, so the tilt is a
    // sideways one of roughly 37 to 84 degrees.
    if (speed > 3 * kOne && onGround && GetTypeId() != kBikeTypeId && std::abs(forwardZ) <= 818 && upZ >= 410 &&
        upZ <= 3275) {
        state.onTwoWheels = 1;
        if (r.twoWheelRunning == 0) {
            r.twoWheelStart = at;
            r.twoWheelRunning = 1;
        }
    }
    // This method only raises onTwoWheels, so a stretch ends on the first call that finds it
    // cleared and does not raise it. The record is the straight distance from the start, not the
    // path driven.
    if (r.twoWheelRunning != 0 && state.onTwoWheels == 0) {
        GameStats().RecordStuntBest(kStuntBestTwoWheels, WholeUnits(HorizontalDistance(at, r.twoWheelStart)));
        r.twoWheelRunning = 0;
    }
    if (speed <= 5 * kOne) return;

    const sFixedVector forward = Widen(GetForward());
    cSectorEntityIterator it;
    for (cEntity* entity = it.Begin(at, GetRadius() + 40 * kOne, kVehicleListMask); entity != nullptr;
         entity = it.Next()) {
        const int32_t type = entity->GetTypeId();
        // The type range is what makes the cast to cWheeledVehicle below valid, so it must be
        // tested first.
        if (entity == this || type < kFirstTypeId || type > kLastTypeId || !entity->IsCollidable()) continue;
        // A towed vehicle stays close all the time and would count as a near miss again and again.
        if (entity == GetTowLink()) continue;
        const auto& other = static_cast<const cWheeledVehicle&>(*entity);
        const sFixedVector& there = other.GetPosition();
        if (!onGround) {
            const int64_t dx = int64_t{there.x} - at.x;
            const int64_t dy = int64_t{there.y} - at.y;
            // Passing over needs the other vehicle at least 2 units below and less than about 1.41
            // units away across the ground, as 0x1FFFFFF is just under 2 * 4096 * 4096. The
            // squares need 64 bits.
            if (there.z <= at.z - 2 * kOne && dx * dx + dy * dy <= 0x1FFFFFF) state.flagI = 1;
            continue;
        }
        if (speed < 15 * kOne || other.GetSpeed() <= 5 * kOne) continue;
        // Two opposite unit vectors cancel out, so a short sum means oncoming traffic. The limit
        // of 0.2 on the squared length allows about 26 degrees off exactly head-on.
        const sFixedVector sum = Add(forward, Widen(other.GetForward()));
        if (LengthSquared(sum) > int64_t{818} * kOne) continue;
        const sFixedVector offset = Sub(there, at);
        const int32_t sideways = std::abs(Dot12(offset, Widen(GetRight())));
        const int32_t ahead = Dot12(offset, forward);
        // The other vehicle must be within 2.5 units sideways and from 3 units ahead up to 0.64 of
        // the speed, which is 9.6 units at speed 15. The reach thus grows with the speed.
        if (sideways <= 10240 && ahead >= 3 * kOne && ahead <= speed * 16 / 25) state.flagJ = 1;
    }
}
