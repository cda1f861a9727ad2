/*
 * Turns hits, cornering, alarms and braking into what a car shows and sounds. The light flags link
 * much of it: OnContact measures a hit and calls BreakHeadlights, which sets the broken bits and
 * swaps the lamp model; PlaceLightsModel and DrawHeadlights read those bits, and RepairHeadlights
 * clears them. The lamp model ids are shared by the cars and must be set before a car is built for
 * it to start with lamps. The rear lights are handles into the light manager, taken while a driver
 * brakes and given back afterwards.
 */
#include "engine/vehicles/Car.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/audio/VehicleSounds.h"
#include "engine/core/DynamicLights.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/ParticleManager.h"

namespace {

// Serves both as the mask for the two broken bits and as the value that means neither lamp is
// left.
constexpr uint16_t kBroken = cWheeledVehicle::kLightLeftHeadlightBroken | cWheeledVehicle::kLightRightHeadlightBroken;
constexpr uint16_t kInfoDrift = 1u << 5;
constexpr int32_t kOpenTopModelA = 27;
constexpr int32_t kOpenTopModelB = 51;
constexpr int32_t kFlagBFlashLeft = 7;
constexpr int32_t kFlagBHazard = 9;

// The second lamp lies 2.0 across; the lamps model shifts by 1.8 when only
// the first lamp is broken.
constexpr int32_t kLampSpacing = 8192;
constexpr int32_t kOneLampShift = 7372;
// The glass and the rear lights sit 0.24 behind and 0.2 above the points.
constexpr int32_t kGlassLift = 983;
constexpr int32_t kGlassRaise = 819;
constexpr int32_t kGlassSpread = 2456;
constexpr int32_t kGlassCentre = 1228;
constexpr int32_t kGlassRise = 2457;
constexpr int32_t kGlassRange = 200;

// The hard-hit threshold is compared with s >> 16.
constexpr uint64_t kBreakStrength = 0x1000000;
// Ten times the plain threshold. As s is a squared length, the plain one asks for a force above
// 2^20 raw units and this one for about 3.16 times that.
constexpr uint64_t kHardBreakStrength = 0xA000000;
constexpr unsigned __int128 kBothLampsStrength = 0x140000000000ULL;
constexpr int32_t kFrontHit = -2867;   // -0.7
constexpr int32_t kSideHit = 3277;     // 0.8

constexpr int32_t kAlarmRange = 300;
constexpr int32_t kAlarmVolume = 127;

// 6.5 units of sideways shift per unit of tan e.
constexpr int64_t kDriftShift = 26624;
// Nearly at rest: 0.2 units, squared (8.24).
constexpr int64_t kRestSpeedSquared = 671088;

// The light pools.
constexpr uint32_t kPoolRayFlags = 0x40000f0d;
constexpr int32_t kPoolDrop[2] = {4915, 4096};
constexpr int32_t kPoolSprite = 14;
constexpr uint32_t kPoolColour = 0xA9F5FF;
constexpr int64_t kFlatNormalSquared = 1718986;  // 0.32 squared, 8.24

// Level right axes shorter than about 0.01 are left as they are.
constexpr int64_t kLevelAxisMinimum = 163841;

// The brake lights: the landed light manager's steady kind and id 1 (its
// two further set-up values), radius 0.3, and the light level as the red.
constexpr int32_t kBrakeLightType = kLightSteady;
constexpr int32_t kBrakeLightId = 1;
constexpr int32_t kBrakeLightSize = 1228;
constexpr int32_t kDayFrom = 20481;
constexpr int32_t kDayUntil = 90111;

uint32_t gTwoLamps = cModelInstance::kNoModel;
uint32_t gOneLamp = cModelInstance::kNoModel;

// Works in 4.12 throughout: equal unit axes give 4096 * 4096 >> 12 = 4096. The sum is held in 32
// bits, which suits axes of about unit length.
int32_t Dot12(const sShortVector& a, const sShortVector& b) {
    return static_cast<int32_t>((int32_t{a.x} * b.x + int32_t{a.y} * b.y + int32_t{a.z} * b.z) >> 12);
}

sFixedVector Cross(const sFixedVector& a, const sFixedVector& b) {
    return {static_cast<int32_t>((int64_t{a.y} * b.z - int64_t{a.z} * b.y) >> 12),
            static_cast<int32_t>((int64_t{a.z} * b.x - int64_t{a.x} * b.z) >> 12),
            static_cast<int32_t>((int64_t{a.x} * b.y - int64_t{a.y} * b.x) >> 12)};
}

}  // namespace

cCar::cCar(int32_t model, int32_t typeId) : cWheeledVehicle(model, typeId) {
    RecomputeCollisionSize();
    SetAlive();
    // The smoothed heading starts level with the real one, so that ApplyDrift does not take the
    // starting heading for a turn.
    mSmoothedHeading = static_cast<uint16_t>(GetHeading());
    SetDriveBy(true);
    SetOpenTop(model == kOpenTopModelA || model == kOpenTopModelB);
    PointLightPartAt(gTwoLamps);
}

cCar::~cCar() { ReleaseRearLights(); }

// Only stores the ids and takes no reference. Cars already built keep the model they hold until
// PointLightPartAt next runs for them.
void cCar::SetLampModels(uint32_t twoLamps, uint32_t oneLamp) {
    gTwoLamps = twoLamps;
    gOneLamp = oneLamp;
}

uint32_t cCar::LampModel(bool oneLamp) { return oneLamp ? gOneLamp : gTwoLamps; }

// Moves the light part's reference from one model to another. The new model is counted before the
// old one is released, and kNoModel is never counted on either side.
void cCar::PointLightPartAt(uint32_t model) {
    cModelInstance& part = LightPart();
    if (part.GetModelId() == model) return;
    if (model != cModelInstance::kNoModel) ResourceManager().AddRef(model);
    if (part.GetModelId() != cModelInstance::kNoModel) ResourceManager().Release(part.GetModelId());
    part.SetModelId(model);
}

// Without a record the result is the car's own origin, so the callers here use it untested.
sFixedVector cCar::GetHeadlightPoint() const {
    const sVehicleInfo* info = GetInfo(false);
    if (info == nullptr) return {};
    return {info->Field32(208), info->Field32(212), info->Field32(216)};
}

sFixedVector cCar::GetRearLightPoint() const {
    const sVehicleInfo* info = GetInfo(false);
    if (info == nullptr) return {};
    return {info->Field32(196), info->Field32(200), info->Field32(204)};
}

// ===== body drift =====

void cCar::UpdateRenderMatrices() {
    // The drift rewrites node 0, so it comes after the base's update to be the matrix that
    // remains.
    cWheeledVehicle::UpdateRenderMatrices();
    if ((GetInfoFlags() & kInfoDrift) != 0) ApplyDrift();
}

// The swing comes from how far the real heading has run ahead of the smoothed one, scaled by a
// percentage that builds up while the car moves.
void cCar::ApplyDrift() {
    const auto heading = static_cast<uint16_t>(GetHeading());
    // Subtracting in 16 bits gives the short way round across zero: heading 100 against a smoothed
    // 65500 is a turn of 136, not -65400.
    int32_t turn = static_cast<int16_t>(static_cast<uint16_t>(heading - mSmoothedHeading));
    // A teleport or a respawn turns the car at once: no drift from that.
    if (turn < -kDriftTurnLimit || turn > kDriftTurnLimit) {
        mSmoothedHeading = heading;
        turn = 0;
    }
    // Closes a fifth of the gap per call, so a gap of 1000 shrinks to 800 if the heading stays
    // put. The division drops the remainder, so a gap below 5 is left as it is.
    mSmoothedHeading = static_cast<uint16_t>(mSmoothedHeading + turn / 5);

    const sFixedVector& velocity = GetVelocity();
    // At rest the percentage falls to 0 at once; moving, it changes by 10 a call, so full swing
    // takes six calls from rest. Rolling backwards drives it negative, which mirrors the swing.
    if (LengthSquared(velocity) <= kRestSpeedSquared) {
        mDriftPercent = 0;
    } else if (DotProduct(velocity, Widen(GetForward())) >= 0) {
        mDriftPercent = static_cast<int16_t>(std::min<int32_t>(mDriftPercent + kDriftStep, kDriftLimit));
    } else {
        mDriftPercent = static_cast<int16_t>(std::max<int32_t>(mDriftPercent - kDriftStep, -kDriftLimit));
    }

    // A turn of 1000 at 60 percent gives e = 600, about 3.3 degrees: the body turns by 1200 and
    // shifts by 6.5 * tan e, about 0.37 units. The blade turns by 1800 the other way.
    const int32_t e = turn * mDriftPercent / 100;
    sFixedMatrix local;
    local.SetRotateZ(2 * e);
    const int32_t cosine = FixedCos(e);
    const int64_t tangent = cosine != 0 ? int64_t{FixedSin(e)} * kFixedOne / cosine : 0;
    local.t = {static_cast<int32_t>(-(kDriftShift * tangent >> 12)), 0, 0};
    sFixedMatrix body;
    sFixedMatrix::Multiply(body, local, GetMatrix());
    RenderModel().SetNodeMatrix(body, 0);

    uint32_t blade = 0;
    if (!RenderModel().FindNode(kBladeNodeKind, blade)) return;
    sFixedMatrix node;
    node.SetRotateZ(-3 * e);
    // Only y is carried over from the blade's old position, and the bulldozer's collision sphere
    // is placed from this same translation.
    node.t = {0, RenderModel().GetNodeMatrix(blade).t.y, 0};
    RenderModel().SetNodeMatrix(node, blade);
}

// ===== headlights =====

void cCar::OnContact(const sContact& contact) {
    cWheeledVehicle::OnContact(contact);
    const sFixedVector& f = contact.force;
    // Each square can reach 2^62, so three of them may not fit a signed 64-bit sum; hence the 128
    // bits.
    const unsigned __int128 s = static_cast<unsigned __int128>(int64_t{f.x} * f.x) +
                                static_cast<unsigned __int128>(int64_t{f.y} * f.y) +
                                static_cast<unsigned __int128>(int64_t{f.z} * f.z);
    const uint64_t threshold = contact.hardHit != 0 ? kHardBreakStrength : kBreakStrength;
    if ((s >> 16) <= threshold) return;
    // Only a hit on the front reaches the lamps.
    if (Dot12(contact.normal, GetForward()) >= kFrontHit) return;
    uint8_t sides = kBothSides;
    if (s < kBothLampsStrength) {
        const int32_t across = Dot12(contact.normal, GetRight());
        if (across >= kSideHit) {
            sides = kSideFirst;
        } else if (across < -kSideHit) {
            sides = kSideSecond;
        }
    }
    BreakHeadlights(sides);
}

void cCar::BreakHeadlights(int32_t sides) {
    const uint16_t flags = GetLightFlags();
    // The side bits 1 and 2 become light flag bits 3 and 4: kSideSecond, 2 << 3, sets 16. If that
    // adds nothing new, the hit leaves no sound, glass or refresh.
    const auto broken = static_cast<uint16_t>(flags | (static_cast<uint16_t>(sides & kBothSides) << 3));
    if (broken == flags) return;
    SetLightFlags(static_cast<uint16_t>(broken | kLightRefresh));
    PointLightPartAt(gOneLamp);
    SoundManager().PlayEntitySound(kGlassSound, 127, SoundSlot(), kGlassRange, cSoundManager::kNoVariant, true, nullptr,
                                   false);
    sFixedVector at = GetHeadlightPoint();
    // Despite its name kGlassLift acts along y, the car's length; kGlassRaise is the upward part.
    // When both sides break, the glass comes from the first lamp alone.
    at.y += kGlassLift;
    at.z += kGlassRaise;
    if (sides == kSideSecond) at.x = -at.x;
    const sFixedVector world = ToWorld(at);
    sParticleManager& particles = GetParticleManager();
    for (int32_t i = 0; i < kGlassParticles; ++i) {
        // Taking off half the spread centres the sideways motion on zero, while the upward part is
        // the same for each particle.
        const int32_t vx = static_cast<int32_t>(Random64B(kGlassSpread)) - kGlassCentre;
        const int32_t vy = static_cast<int32_t>(Random64B(kGlassSpread)) - kGlassCentre;
        EmitSparks(particles, world, {vx, vy, kGlassRise}, 16, false, 0, true, 287, 736, kFixedOne);
    }
}

void cCar::RepairHeadlights(int32_t prepared) {
    cWheeledVehicle::RepairHeadlights(prepared);
    // The refresh bit ends up set whatever it was before, as it does after a break.
    SetLightFlags(static_cast<uint16_t>((GetLightFlags() & ~(kBroken | kLightRefresh)) | kLightRefresh));
    PointLightPartAt(gTwoLamps);
}

void cCar::DrawHeadlights() {
    const uint8_t presence = PresenceFlags();
    // Either presence bit is enough to go on, but the light part must be showing as well.
    if ((presence & (kPresenceOnScreen | kPresenceEnabled)) == 0 || !GetFlagB(kFlagBLightPartShown)) return;
    const uint16_t broken = GetLightFlags() & kBroken;
    if (broken == kBroken) return;
    const sFixedVector point = GetHeadlightPoint();
    const std::array<sFixedVector, 2> lamps{ToWorld(point),
                                            ToWorld({point.x + kLampSpacing, point.y, point.z})};
    // Same order as the lamps above, so index 0 goes dark with the left bit and index 1 with the
    // right.
    const std::array<bool, 2> lit{(broken & kLightLeftHeadlightBroken) == 0,
                                  (broken & kLightRightHeadlightBroken) == 0};
    const sShortVector forward = GetForward();
    for (size_t i = 0; i < lamps.size(); ++i) {
        if (!lit[i]) continue;
        const sFixedVector& start = lamps[i];
        // The forward axis has unit length, so the ray reaches 3.0 ahead while dropping 1.2 for
        // the first lamp and 1.0 for the second. A lamp whose ray meets nothing draws no pool.
        const sFixedVector end{start.x + 3 * forward.x, start.y + 3 * forward.y,
                               start.z + 3 * forward.z - kPoolDrop[i]};
        if (!CollisionWorld().TestSegment(start, end, kPoolRayFlags)) continue;
        const sContact& hit = CollisionWorld().Hit();
        const sFixedVector n = Widen(hit.normal);
        // A quarter of the normal lifts the pool off the surface it lights.
        const sFixedVector at{hit.point.x + n.x / 4, hit.point.y + n.y / 4, hit.point.z + n.z / 4};
        const sFixedVector travelled{hit.point.x - start.x, hit.point.y - start.y, hit.point.z - start.z};
        const auto distance = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(travelled))));
        // The distance as a share of 3.0 makes the pool wider and fainter. A hit 1.5 away gives d
        // = 2048, size 11264 (2.75) and alpha 40; at full reach the size is 4.5 and alpha 0.
        const int32_t d = std::clamp(distance / 3, 0, kFixedOne);
        const int32_t size = kFixedOne + (14336 * d >> 12);
        const auto alpha = static_cast<uint32_t>(std::max((20480 - 5 * d) >> 8, 0));
        // The pool lies on the surface: axes across the normal, or the
        // ground's own for a normal too short to trust.
        std::array<sFixedVector, 2> axes{sFixedVector{kFixedOne, 0, 0}, sFixedVector{0, kFixedOne, 0}};
        if (LengthSquared(n) >= kFlatNormalSquared) {
            sFixedVector across = Cross(Widen(forward), n);
            // A ray direction square to the surface leaves no cross product to normalise, so the
            // ground's axes stay in use. Otherwise the second axis is the forward direction laid
            // into the surface.
            if (LengthSquared(across) != 0) {
                NormaliseVector(across, across);
                sFixedVector along = Cross(n, across);
                NormaliseVector(along, along);
                axes = {across, along};
            }
        }
        DrawWorldBillboard(kPoolSprite, (alpha << 24) | kPoolColour, axes, at, size, size, false);
    }
}

void cCar::PlaceLightsModel() {
    cModelInstance& part = LightPart();
    if (part.NodeCount() == 0) return;
    sFixedVector point = GetHeadlightPoint();
    // With only the left lamp gone, the one-lamp model moves across to the lamp still working;
    // otherwise it stays at the first lamp's point.
    if ((GetLightFlags() & kBroken) == kLightLeftHeadlightBroken) point.x += kOneLampShift;
    sFixedMatrix m = GetMatrix();
    // Taken from the car's matrix before any levelling, so the lamps stay fixed to the body and
    // only their orientation changes.
    const sFixedVector pivot = TransformPoint(m, point);
    if (!IsSolidOff()) {
        const sShortVector f = GetForward();
        const sShortVector r = GetRight();
        // The flat axis square to forward. For forward (0, 4096, 0) it is (-4096, 0, 0), so a
        // right axis of (4096, 0, 0) gives c = -4096, sine 0 and angle 0: a level car gets no
        // roll.
        sFixedVector level{-f.y, f.x, 0};
        if (int64_t{f.x} * f.x + int64_t{f.y} * f.y >= kLevelAxisMinimum) NormaliseVector2D(level, level);
        // Rounding could push the product just past 4096, and the root below would then be taken
        // of a negative number turned into a huge unsigned one.
        const int32_t c = std::clamp(static_cast<int32_t>(DotProduct(Widen(r), level) >> 12), -kFixedOne, kFixedOne);
        int32_t angle = 0;
        if (c == 0) {
            // On its side.
            angle = r.z < 0 ? 0xC000 : 0x4000;
        } else {
            const auto sine = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(16777216 - int64_t{c} * c)));
            angle = FixedAtan(static_cast<int32_t>(sine * kFixedOne / c));
            if (r.z < 0) angle = -angle;
        }
        if ((angle & 0xFFFF) != 0) {
            sFixedMatrix roll;
            roll.SetRotateAxisAngle(Widen(f), -angle);
            sFixedMatrix levelled;
            sFixedMatrix::Multiply(levelled, m, roll);
            m = levelled;
        }
    }
    // The matrix still carries the car's origin, swung by the roll if there was one, so the lamp
    // point goes in last.
    m.t = pivot;
    part.SetNodeMatrix(m, 0);
}

// ===== the alarm =====

void cCar::PlayHorn() {
    SoundManager().PlayEntitySound(kHornSound, kAlarmVolume, SoundSlot(), kAlarmRange,
                                   GetVehicleHornSample(GetModelIndex(false)), true, nullptr, false);
}

void cCar::ClearDamageFlash() {
    // A car that dies in mid-flash can still have its lamps lit or the hazard flag up, so both are
    // put out here.
    cWheeledVehicle::ClearDamageFlash();
    SetLightPart(false);
    SetFlagB(kFlagBFlashLeft, false);
    SetFlagB(kFlagBHazard, false);
}

void cCar::UpdateDamageFlash() {
    // The flash value is a countdown that drops by one per call, and 0 means no alarm is running.
    const uint8_t c = GetDamageFlash();
    if (c == 0) return;
    const uint32_t kind = GetAlarmKind();
    if (!IsAlive()) {
        // The siren is switched off separately because clearing the countdown and the lamps does
        // not touch the sound slot here.
        if (kind == 3) SetVehicleAlarmKind(SoundSlot(), false, false);
        SetDamageFlash(0);
        ClearDamageFlash();
        return;
    }
    const auto after = static_cast<uint8_t>(c - 1);
    SetDamageFlash(after);
    switch (kind) {
        case 3:
            SoundManager().PlayEntitySound(kSirenSound, kAlarmVolume, SoundSlot(), kAlarmRange,
                                           GetVehicleHornSample(GetModelIndex(false)), true, nullptr, false);
            // Bit 1 of the countdown flips the lamps every two calls.
            SetLightPart((after & 2u) != 0);
            break;
        case 2:
            if ((after & 4u) != 0) {
                SetLightPart(true);
                // The lamps are on for four calls and off for four. Counting down, 7 is the first
                // of the lit calls, so the horn sounds once per flash.
                if ((after & 7u) == 7u) PlayHorn();
            } else {
                SetLightPart(false);
            }
            break;
        case 1:
            // Tests the value before the decrement, so a countdown of 48 sounds the horn at 48, 32
            // and 16, and not at 0.
            if ((c & 15u) == 0) {
                PlayHorn();
                SetFlagB(kFlagBHazard, true);
            }
            break;
        default:
            ClearDamageFlash();
            return;
    }
    if (after == 0) ClearDamageFlash();
}

// ===== brake lights =====

void cCar::UpdateBrakeLights() {
    const bool driven = Seats().IsSeated(0) || Seats().IsVirtual(0);
    if (!driven || (GetLightFlags() & kLightBrake) == 0) {
        ReleaseRearLights();
        return;
    }
    const sFixedVector rear = GetRearLightPoint();
    const int32_t clock = TimeCycle().GetClock();
    // Level 2 or 3 gives red 10 or 15, doubled to 20 or 30 for a player, which stays within the
    // limit of 31.
    int32_t level = clock >= kDayFrom && clock <= kDayUntil ? 3 : 2;
    if (const cEntity* driver = GetDriver(); driver != nullptr && driver->GetTypeId() == kPlayerTypeId) level *= 2;
    const auto colour = static_cast<uint16_t>(std::min(5 * level, 31));
    for (int32_t side = 0; side < 2; ++side) {
        int8_t& handle = side == 0 ? mRearLightLeft : mRearLightRight;
        // A light is added once and then kept while braking goes on, so its colour stays as it was
        // when the braking began, even if the clock passes a limit.
        if (handle == kNoLight) {
            const sFixedVector offset{side == 0 ? rear.x : -rear.x, rear.y - kGlassLift, rear.z + kGlassRaise};
            handle = static_cast<int8_t>(
                LightMgr().AddOwnedLight(GetMatrix(), offset, colour, kBrakeLightSize, kBrakeLightType, kBrakeLightId));
        }
        // The lights do not follow the car by themselves; each call hands them the current matrix.
        // A handle still at kNoLight is tried again on the next call.
        if (handle != kNoLight) LightMgr().MoveLightBucket(handle, GetMatrix());
    }
}

void cCar::ReleaseRearLights() {
    // Resetting each handle makes a second call harmless, which matters because this runs on each
    // update without braking and again from the destructor.
    for (int8_t* handle : {&mRearLightLeft, &mRearLightRight}) {
        if (*handle != kNoLight) LightMgr().RemoveLightBucket(*handle);
        *handle = kNoLight;
    }
}
