/*
 * Plays what happens when a dynamic prop is smashed: wood, paper, glass and slat pieces, sparks,
 * water, explosions and fire. RunSmashHandlers packs the hit into an sSmash and offers it to four
 * handlers in turn, and the first whose switch knows the record's smashKind claims it by returning
 * true. Besides starting effects, the handlers change the prop itself (lean, collision, proof
 * flags, rearm timer) and write their verdict into the shared record through handled, fixedClass
 * and fixProp. The emitters and fires are created with new and their pointers dropped. Lengths and
 * directions are 4.12 fixed point, so 4096 is one unit.
 */
#include "engine/world/SmashEffects.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/core/CurrentScreen.h"
#include "engine/core/DynamicLights.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/FountainStream.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Explosions.h"
#include "engine/world/Fire.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/SmashedPropEmitters.h"
#include "engine/world/WaterEmitters.h"

namespace {

// Type ids.
constexpr int32_t kFirstMoverType = 18;
// The vehicle ids lie inside the mover range 18..54, so a vehicle also passes a mover test.
constexpr int32_t kFirstVehicleType = 40;
constexpr int32_t kLastVehicleType = 52;
constexpr int32_t kLastMoverType = 54;

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }
bool IsVehicle(const cEntity* entity) {
    return entity != nullptr && InRange(entity->GetTypeId(), kFirstVehicleType, kLastVehicleType);
}

// The product is formed in 64 bits and saturated after the shift, so a large result sticks at the
// 32-bit limit instead of wrapping. 8192 * 2048 >> 12 = 4096, which is 2.0 * 0.5 = 1.0.
int32_t Mul12(int64_t a, int64_t b) { return Saturate32(a * b >> kFixedShift); }
// Narrows by clamping, since a plain cast would wrap and flip the sign: 40000 becomes 32767.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// A cosmetic spread of -half..half-1.
int32_t Spread(int32_t half) { return static_cast<int32_t>(Random64B(static_cast<uint32_t>(2 * half))) - half; }

sFixedVector Scaled(const sFixedVector& v, int32_t factor) {
    return {Mul12(v.x, factor), Mul12(v.y, factor), Mul12(v.z, factor)};
}
// With a unit axis the result is as long as distance; a negative distance goes the opposite way.
sFixedVector AlongAxis(const sShortVector& axis, int32_t distance) {
    return {Mul12(axis.x, distance), Mul12(axis.y, distance), Mul12(axis.z, distance)};
}
// Each axis draws its own offset, so the points fill a cube. A half of 409 gives -409..408, about
// a tenth of a unit either way.
sFixedVector Jittered(const sFixedVector& at, int32_t half) {
    return {at.x + Spread(half), at.y + Spread(half), at.z + Spread(half)};
}

// The sparks of the smash effects: 15-bit red 31, green 8, spread in green.
constexpr uint16_t kSparkColour = 287;
// 736 is 23 in the green bits; with the base's green of 8 that reaches 31, the most a five-bit
// channel holds.
constexpr uint16_t kSparkSpread = 736;
constexpr int32_t kSparkBrightness = kFixedOne;
void Spark(const sFixedVector& at, const sFixedVector& velocity, uint16_t life) {
    EmitSparks(GetParticleManager(), at, velocity, life, false, 0, false, kSparkColour, kSparkSpread,
               kSparkBrightness);
}

// scale is 4.12 as well, so kFixedOne is the plain size. Request fields not set here keep their
// defaults.
void Explode(int32_t kind, const sFixedVector& at, int16_t scale, cEntity* owner) {
    sExplosionRequest request;
    request.kind = kind;
    request.position = at;
    request.scale = scale;
    request.owner = owner;
    AddExplosion(request);
}

// --- wood, paper and the other pieces ---

struct sColour {
    uint8_t red, green, blue;
    // Handed to the emitters unchanged. Many of the values set bit 24 above the three colour bytes
    // and some do not (0x1FFFFFF against 0xFFFFFF), so keep that bit as it is when editing a
    // colour.
    uint32_t second;
};

// size: a fraction of the bounding radius (4.12).
void Wood(const sSmash& smash, bool tilted, int32_t size, const sColour& colour) {
    const sFixedVector& d = smash.record.direction;
    // Without the tilt both components are zero. With it, a fourteenth of the direction is used,
    // so d.x = 28672 gives 2048, and anything shorter than 14 truncates to zero.
    const int16_t tiltX = tilted ? Clamp16(d.x / 14) : int16_t{0};
    const int16_t tiltY = tilted ? Clamp16(d.y / 14) : int16_t{0};
    // The size follows the prop: a radius of 8192 with kThird (1365) gives 2730, clamped to 16
    // bits.
    new cParticleEmitterSmashedWood(smash.record.position, tiltX, tiltY, Clamp16(Mul12(smash.prop.GetRadius(), size)),
                                    colour.red, colour.green, colour.blue, colour.second);
}

// The sheets fly with the paper emitter's own spread.
void Paper(const sSmash& smash, uint8_t sheets, int16_t size, const sColour& colour) {
    new cParticleEmitterPaper(smash.record.position, sheets, size, colour.red, colour.green, colour.blue,
                              colour.second);
}

constexpr int32_t kWhole = kFixedOne;
constexpr int32_t kThird = kFixedOne / 3;
constexpr int32_t kHalf = kFixedOne / 2;
constexpr int32_t kOneAndAHalf = 3 * kFixedOne / 2;

// Clears the record's fixedClass and the prop's smashed state together. Topple and RisingSparks
// call it for weapon hits, which still play their effects.
void StaySmashable(const sSmash& smash) {
    smash.record.fixedClass = 0;
    smash.prop.ClearSmashed();
}

void SetProofBit14(cDynamicProp& prop) { prop.SetProofFlags(1u << 14); }

// Turns the prop about the level axis across the direction, so that it
// leans the way the direction goes.
void Lean(cDynamicProp& prop, const sFixedVector& direction, int32_t angle) {
    // The level part of the direction must be longer than 2560 (0.625), or the prop stays as it
    // is. This also keeps a zero axis, from a vertical direction, away from NormaliseVector.
    constexpr int64_t kMinAxisSquare = int64_t{2560} * 2560;
    // The direction turned a quarter circle in the level plane; its z is ignored. (4096, 0, 0)
    // gives the axis (0, -4096, 0).
    sFixedVector axis{direction.y, -direction.x, 0};
    if (int64_t{axis.x} * axis.x + int64_t{axis.y} * axis.y <= kMinAxisSquare) return;
    NormaliseVector(axis, axis);
    sFixedMatrix turn;
    turn.SetRotateAxisAngle(axis, angle);
    sFixedMatrix matrix;
    sFixedMatrix::Multiply(matrix, prop.GetMatrix(), turn);
    // The prop turns about its own position, so that position is written back over whatever
    // translation the product left.
    matrix.t = prop.GetPosition();
    prop.SetMatrix(matrix);
    prop.OnTransformChanged();
}

// --- the push handler ---

void Topple(const sSmash& smash) {
    // The smash kinds 7, 8, 15, 25 and 31 share this path; the kind picks the angle and the extras
    // at the end.
    const int32_t kind = smash.record.smashKind;
    sFixedVector direction = smash.record.direction;
    // When the smasher is a vehicle that one of the players is in, the vehicle's velocity replaces
    // the recorded direction. Other vehicles, and smashers of other types, keep the recorded one.
    // Empty player slots are skipped.
    if (IsVehicle(smash.smasher)) {
        for (int32_t index = 0; index < kPlayerCount; ++index) {
            const cPlayer* player = PlayerTable().Get(index);
            if (player != nullptr && player->GetVehicle() == smash.smasher) {
                direction = GetEntityVelocity(*smash.smasher);
                break;
            }
        }
    }
    constexpr int64_t kLongEnoughSquare = 16384;
    constexpr int32_t kWobble = 819;
    // A direction too short for this test is not normalised and does not lean the prop, but the
    // sparks below still use it as it stands.
    if (LengthSquared(direction) > kLongEnoughSquare) {
        NormaliseVector(direction, direction);
        // The wobble, up to a fifth of a unit on each axis, is added after normalising so that it
        // weighs the same at any speed. The result is no longer exactly a unit vector; Lean
        // normalises its own axis.
        direction = {direction.x + Spread(kWobble), direction.y + Spread(kWobble), direction.z + Spread(kWobble)};
        // A weapon hit never turns kind 7.
        const bool turns = kind != 7 || !smash.weaponHit;
        // Kind 8 turns nearly three times as far as the usual angle (15474 against 5461), kind 7
        // only about a fifteenth of it (364).
        const int32_t angle = kind == 8 ? 0x3C72 : kind == 7 ? 0x16C : 0x1555;
        if (turns) Lean(smash.prop, direction, angle);
    }
    // Only a hit without a weapon throws the burst of sparks; a weapon hit leaves the prop able to
    // be smashed again.
    if (!smash.weaponHit) {
        constexpr int32_t kSparks = 1000;
        constexpr uint16_t kLife = 16;
        constexpr int32_t kBehind = 409;
        constexpr int32_t kSpeed = 2703;  // 0.66
        constexpr int32_t kScatter = 1638;  // 0.4
        // The sparks start a tenth of a unit back along the direction and fly forward through the
        // scatter. For (4096, 0, 0) the start is 409 behind in x, and the x speed is 2703 plus
        // -1638..1637, so 1065..4340 and still forward.
        const sFixedVector from = Add(smash.record.position, Scaled(direction, -kBehind));
        for (int32_t i = 0; i < kSparks; ++i) Spark(from, Jittered(Scaled(direction, kSpeed), kScatter), kLife);
    } else {
        StaySmashable(smash);
    }
    if (kind == 7) {
        const uint8_t light = smash.prop.GetLightIndex();
        if (light != cDynamicProp::kNoLight) {
            constexpr uint16_t kLife = 60;
            constexpr int32_t kOut = 3 * kFixedOne;
            const sFixedVector up{0, 0, 62464};
            const sFixedVector down{0, 0, -3072};
            cListLink<cLight>* bucket = LightMgr().GetLightBucket(light);
            // The bucket is the head of a ring and holds no light itself, so the walk starts at
            // its successor and ends on coming back to the head. A null link or a missing bucket
            // ends it too.
            for (cListLink<cLight>* link = bucket != nullptr ? bucket->mNext : nullptr; link != nullptr && link != bucket;
                 link = link->mNext) {
                sFixedVector at = link->Object()->position;
                // Unless a weapon did it, the sparks start three units along the direction from
                // the light. Each light gives three sparks upwards and one downwards.
                if (!smash.weaponHit) at = Add(at, Scaled(direction, kOut));
                for (int32_t i = 0; i < 3; ++i) Spark(at, up, kLife);
                Spark(at, down, kLife);
            }
        }
    }
    // Wood reads the record's direction, so a vehicle velocity chosen above does not affect how
    // these pieces tilt.
    if (kind == 31) Wood(smash, true, kThird, {86, 96, 180, 0x1878787});
}

}  // namespace

// Returns true for a kind it claims, even one with no effect, and false to pass the hit to the
// next handler.
bool PushSmashHandler(const sSmash& smash) {
    sSmashRecord& record = smash.record;
    switch (record.smashKind) {
        // These kinds show nothing, but claiming them keeps RunSmashHandlers from clearing
        // handled.
        case 0:
        case 18:
        case 19:
            return true;
        case 7:
        case 8:
        case 15:
        case 25:
        case 31:
            Topple(smash);
            return true;
        case 14:
            Paper(smash, 7, 491, {110, 152, 195, 0x1BEBEBE});
            return true;
        case 16: {
            // At the prop: the direction only aims the jet.
            const sFixedVector& d = record.direction;
            new cParticleEmitterWaterSplash(record.position, {d.x, d.y, 0}, kFixedOne,
                                            cParticleEmitterWaterSplash::kKindJet, 1, 0x7F39);
            return true;
        }
        case 17:
            // Clears handled as an unclaimed kind would, yet still returns true, so
            // RunSmashHandlers reports the kind as known.
            record.handled = 0;
            record.fixedClass = 0;
            return true;
        case 20:
            Wood(smash, false, kWhole, {240, 100, 60, 0x1FFFFFF});
            record.fixProp = 1;
            return true;
        case 22:
            Paper(smash, 7, 737, {222, 222, 222, 0xDEDEDE});
            return true;
        case 29:
            Wood(smash, false, kWhole, {138, 145, 145, 0x142687E});
            SetProofBit14(smash.prop);
            return true;
        case 42:
            Wood(smash, false, kWhole, {110, 90, 70, 0x15A735F});
            Paper(smash, 4, 573, {115, 185, 240, 0xAAC8DC});
            return true;
        case 43:
            // The first one's second colour keeps 230 in its low byte; the
            // rest of the word is ours: a fogged tan like the wood.
            Wood(smash, false, kWhole, Random64B(2) == 0 ? sColour{150, 140, 110, 0x16E8CE6} : sColour{150, 140, 110, 0x1FFFFFF});
            return true;
        case 44:
            Wood(smash, false, kWhole, {155, 60, 60, 0x18C5555});
            return true;
        case 45:
            Wood(smash, false, kWhole, {155, 60, 60, 0x1828282});
            return true;
        case 46:
        case 49:
            Wood(smash, false, kWhole, {100, 90, 75, 0x14B5A64});
            return true;
        case 47:
            Wood(smash, false, kWhole, {130, 130, 130, 0x1828282});
            return true;
        case 48:
            Wood(smash, false, kWhole, {190, 75, 150, 0x1964BBE});
            return true;
        case 50:
            Wood(smash, false, kWhole, {80, 120, 140, 0x18C7850});
            record.fixProp = 1;
            return true;
        default:
            return false;
    }
}

// --- the hot-dog handler ---

namespace {

// Sets the prop alight, then picks one of three outcomes: a vehicle, a light hit or a heavy hit.
// The light hit, an amount up to 50, gets the full-scale hot-dog explosion and a rearm timer of
// 64. From 51 on, and for vehicles, it is the scaled explosion at 0x8CC (about 0.55) with the
// timer at zero.
void HotDogStand(const sSmash& smash) {
    cDynamicProp& prop = smash.prop;
    prop.SetOnFire(&prop);
    constexpr int16_t kSmallScale = 0x8CC;
    constexpr int32_t kSmallHit = 51;
    constexpr uint8_t kRearm = 64;
    const sFixedVector centre = prop.GetWorldCentreOfMass();
    if (IsVehicle(smash.smasher)) {
        auto* vehicle = dynamic_cast<cVehicle*>(smash.smasher);
        // The driver is looked up before Takedown runs, so the explosion is credited to whoever
        // drove at the moment of the hit; a vehicle without a driver is credited itself.
        cEntity* driver = vehicle != nullptr ? vehicle->GetDriver() : nullptr;
        Explode(kExplosionScaled, centre, kSmallScale, driver != nullptr ? driver : smash.smasher);
        prop.SetRearmTimer(0);
        if (vehicle != nullptr) vehicle->Takedown(true);
        return;
    }
    if (smash.amount < kSmallHit) {
        Explode(kExplosionHotDog, centre, kFixedOne, smash.smasher);
        prop.SetRearmTimer(kRearm);
    } else {
        Explode(kExplosionScaled, centre, kSmallScale, smash.smasher);
        prop.SetRearmTimer(0);
    }
}

void Slats(const sSmash& smash, const sColour& colour) {
    cDynamicProp& prop = smash.prop;
    const sFixedVector centre = prop.GetWorldCentreOfMass();
    // The two ends lie one bounding radius either side of the centre of mass, along the prop's
    // right axis.
    const sFixedVector reach = AlongAxis(prop.GetRight(), prop.GetRadius());
    const sFixedVector endA{centre.x - reach.x, centre.y - reach.y, centre.z - reach.z};
    const sFixedVector endB = Add(centre, reach);
    const sFixedVector& d = smash.record.direction;
    // The fallback for a hit without a smasher. The division truncates, so components below 1024
    // become zero.
    sFixedVector velocity{d.x / 1024, d.y / 1024, d.z / 1024};
    if (smash.smasher != nullptr) {
        if (InRange(smash.smasher->GetTypeId(), kFirstMoverType, kLastMoverType)) {
            velocity = GetEntityVelocity(*smash.smasher);
        }
        constexpr int64_t kSlowSquare = 0x28000;
        // A smasher that is slow or at rest would leave the slats without a push, so they take the
        // offset from the smasher to the prop instead and fly away from it. That offset is not
        // normalised: the farther the smasher, the faster the slats. A smasher outside the mover
        // ids reaches this test with the direction-based velocity.
        if (LengthSquared(velocity) < kSlowSquare) {
            const sFixedVector& from = smash.smasher->GetPosition();
            velocity = {centre.x - from.x, centre.y - from.y, centre.z - from.z};
        }
    }
    new cParticleEmitterSmashedSlats(centre, velocity, endA, endB, colour.red, colour.green, colour.blue,
                                     colour.second);
}

void RisingSparks(const sSmash& smash) {
    cDynamicProp& prop = smash.prop;
    if (smash.weaponHit) StaySmashable(smash);
    constexpr int32_t kSparks = 20;
    constexpr uint16_t kLife = 60;
    constexpr int32_t kScatter = 2 * kFixedOne;
    const sFixedVector& half = prop.GetHalfExtents();
    const sFixedVector local{2 * half.x, 2 * half.y, 2 * half.z};
    sFixedVector centre;
    prop.TransformPoints({&local, 1}, {&centre, 1});
    const sFixedVector up{0, 0, 62464};
    // The sparks scatter up to two units in x and y but share one height and one upward velocity.
    for (int32_t i = 0; i < kSparks; ++i) {
        Spark({centre.x + Spread(kScatter), centre.y + Spread(kScatter), centre.z}, up, kLife);
    }
}

}  // namespace

bool HotDogSmashHandler(const sSmash& smash) {
    sSmashRecord& record = smash.record;
    switch (record.smashKind) {
        case 23:
        case 30:
            HotDogStand(smash);
            return true;
        case 26:
            Slats(smash, {255, 255, 255, 0x1FFFFFF});
            return true;
        case 27:
            Slats(smash, {253, 116, 75, 0x4B74FD});
            return true;
        case 28:
            Explode(kExplosionScaled, Jittered(smash.prop.GetWorldCentreOfMass(), 409), kFixedOne, smash.smasher);
            record.fixProp = 1;
            return true;
        case 38: {
            // No owner holds the stain: it fades by itself.
            constexpr uint16_t kSplatColour = 1123;
            // The splat sits a tenth of a unit above the recorded position.
            const sFixedVector at{record.position.x, record.position.y, record.position.z + 409};
            new cParticleEmitterSplat(at, nullptr, kSplatColour, static_cast<int16_t>(kFixedOne));
            return true;
        }
        case 40:
            RisingSparks(smash);
            return true;
        default:
            return false;
    }
}

// --- the pump handler ---

namespace {

void Hydrant(const sSmash& smash) {
    cDynamicProp& prop = smash.prop;
    const sFixedVector& d = smash.record.direction;
    constexpr int32_t kFullTilt = 4551;
    constexpr int32_t kFullTiltSpeed = 50 * kFixedOne;
    constexpr int64_t kLevelSquare = 16384;
    const int64_t level = int64_t{d.x} * d.x + int64_t{d.y} * d.y;
    // Skips the lean for a nearly vertical or very weak direction, with a level length up to 128.
    // Lean has its own higher limit of 2560, so lengths in between leave the hydrant upright too.
    if (level > kLevelSquare) {
        // The lean grows in proportion to the hit and stops at 50 units. An amount of 102400
        // (25.0) gives 102400 * 4551 / 204800 = 2275, half the full tilt; a negative amount gives
        // none.
        const int32_t speed = std::clamp(smash.amount, 0, kFullTiltSpeed);
        Lean(prop, d, static_cast<int32_t>(int64_t{speed} * kFullTilt / kFullTiltSpeed));
    }
    // The low twelve collision flags go and the top four stay.
    prop.RemoveCollisionFlags(0x0FFF);
    prop.SetCollidable(false);
    // The jet sprays back the way the hit came, rising at 1.5 a frame.
    constexpr int16_t kJetUp = 3 * kFixedOne / 2;
    constexpr uint16_t kJetFlags = 0x01;
    constexpr uint16_t kJetColour = 0x7F39;
    // The level part is the direction reversed at its own length, not normalised, so a stronger
    // direction makes a faster jet; the clamp keeps it within the short vector.
    const sShortVector jet{Clamp16(-d.x), Clamp16(-d.y), kJetUp};
    auto* fountain = new cFountainStream(&prop, prop.GetPosition(), jet, -1, kJetFlags, false, kJetColour);
    // A stream that is already dying once constructed is not attached.
    if (fountain != nullptr && !fountain->IsDying()) fountain->AttachTo(prop, {0, 0, 0}, cFountainStream::kEmitAttachMode);
}

// The size is a fraction of the half extent in x: 8192 with 492 gives 984. With bound the emitter
// is given the prop, otherwise null.
void Garbage(const sSmash& smash, int32_t fraction, bool bound) {
    cDynamicProp& prop = smash.prop;
    new cParticleEmitterGarbage(smash.record.position, Clamp16(Mul12(prop.GetHalfExtents().x, fraction)),
                                bound ? &prop : nullptr);
}

void Glass(const sSmash& smash) {
    cDynamicProp& prop = smash.prop;
    const sFixedVector& half = prop.GetHalfExtents();
    const sShortVector right = prop.GetRight();
    const sShortVector forward = prop.GetForward();
    const sFixedVector corner =
        Add(prop.GetPosition(), Add(AlongAxis(right, -half.x), AlongAxis(forward, -half.y)));
    // Six emitters stand along the prop's width, a seventh of it apart, starting at the left rear
    // corner. A half width of 3584 gives a step of 1024, so they lie 0, 1024 and so on up to 5120
    // from that corner.
    const int32_t step = 2 * half.x / 7;
    for (int32_t i = 0; i < 6; ++i) new cParticleEmitterSmashedGlass(Add(corner, AlongAxis(right, i * step)));
    SetProofBit14(prop);
}

void PetrolPump(const sSmash& smash) {
    const cPlayer* player = PlayerTable().Current();
    // Both early returns leave the pump without explosion or fire, but the handler still claims
    // the kind. Having no current player does not stop the explosion.
    if (player != nullptr && player->IsInputLocked()) return;
    if (CurrentScreen().GetCurrentAppId() == kPumpSafeAppId) return;
    cDynamicProp& prop = smash.prop;
    // Explosion and fire are both credited to the smasher itself; for a vehicle that is the
    // vehicle, not its driver as at the hot-dog stand.
    Explode(kExplosionBigVehicle2, Jittered(prop.GetWorldCentreOfMass(), 409), kFixedOne, smash.smasher);
    // Fires count down by 2 a frame: 900 frames of burning.
    constexpr int16_t kPumpFireLife = 1800;
    new cFire(prop.GetPosition(), smash.smasher, kPumpFireLife, cFire::kTypeGround, true, false, false);
    if (IsVehicle(smash.smasher)) {
        if (auto* vehicle = dynamic_cast<cVehicle*>(smash.smasher)) vehicle->Takedown(true);
    }
}

}  // namespace

bool PumpSmashHandler(const sSmash& smash) {
    sSmashRecord& record = smash.record;
    switch (record.smashKind) {
        case 9:
            Hydrant(smash);
            return true;
        case 13:
        case 37: {
            constexpr int32_t kSmall = 492;  // 0.12
            Garbage(smash, kSmall, false);
            const int32_t propClass = smash.prop.GetPropClass();
            // Only props of class 14 or 15 set fixProp here; the garbage flies for the others as
            // well.
            if (propClass == 14 || propClass == 15) record.fixProp = 1;
            return true;
        }
        case 21:
            PetrolPump(smash);
            return true;
        case 35: {
            constexpr int32_t kLarge = 819;  // 0.2
            Garbage(smash, kLarge, true);
            return true;
        }
        case 41:
            // Kind 41 throws both wood and glass, and through Glass it also gets proof bit 14.
            Wood(smash, true, kHalf, {75, 155, 105, 0x1699B4B});
            Glass(smash);
            return true;
        case 10:
            Glass(smash);
            return true;
        default:
            return false;
    }
}

// --- the furniture handler ---

bool FurnitureSmashHandler(const sSmash& smash) {
    // Each kind here throws tilted wood, at the bounding radius or one and a half times it; they
    // differ in colour and in what they set afterwards.
    sSmashRecord& record = smash.record;
    switch (record.smashKind) {
        case 11:
        case 12:
        case 24:
            Wood(smash, true, kWhole, {92, 75, 45, 0x12D4B5C});
            record.fixProp = 1;
            return true;
        case 32:
            Wood(smash, true, kOneAndAHalf, {138, 145, 145, 0x42687E});
            return true;
        case 33:
            Wood(smash, true, kOneAndAHalf, {177, 34, 34, 0xFFFFFF});
            return true;
        case 34:  // cafe furniture, green
            Wood(smash, true, kOneAndAHalf, {72, 118, 64, 0x407648});
            return true;
        case 36:
            Wood(smash, true, kWhole, {92, 75, 45, 0x12D4B5C});
            // Same wood as kinds 11, 12 and 24, but this one sets proof bit 14 and leaves fixProp
            // alone.
            SetProofBit14(smash.prop);
            return true;
        case 39:
            // One of two first colours, picked by a draw of 0 or 1; the second colour is the same
            // for both.
            Wood(smash, true, kWhole, Random64B(2) == 0 ? sColour{55, 66, 32, 0x1B9C5CC} : sColour{77, 65, 47, 0x1B9C5CC});
            record.fixProp = 1;
            return true;
        case 51:  // cafe furniture, white
            Wood(smash, true, kOneAndAHalf, {255, 255, 255, 0xFFFFFF});
            return true;
        case 52:  // sofa A
            Wood(smash, true, kOneAndAHalf, {140, 140, 110, 0x16E8C8C});
            return true;
        case 53:  // sofa B
            Wood(smash, true, kOneAndAHalf, {35, 60, 35, 0x1233C23});
            return true;
        case 54:  // sofa C
            Wood(smash, true, kOneAndAHalf, {100, 80, 55, 0x1375064});
            return true;
        case 55:  // drawers
            Wood(smash, true, kOneAndAHalf, {160, 150, 130, 0x18296A0});
            return true;
        default:
            return false;
    }
}

// Returns whether any handler knew the kind. No kind appears in two handlers, so their order does
// not change the outcome; a new kind should go into just one, because the first claim ends the
// search.
bool RunSmashHandlers(cDynamicProp& prop, sSmashRecord& record, int32_t amount, cEntity* smasher, bool weaponHit) {
    const sSmash smash{prop, record, amount, smasher, weaponHit};
    for (bool (*handler)(const sSmash&) : {PushSmashHandler, HotDogSmashHandler, PumpSmashHandler, FurnitureSmashHandler}) {
        if (handler(smash)) return true;
    }
    // Kinds that nobody claims, such as 1 to 6, end here. The handlers never set handled, they
    // only clear it, so for a claimed kind other than 17 the caller's value stands.
    record.handled = 0;
    return false;
}
