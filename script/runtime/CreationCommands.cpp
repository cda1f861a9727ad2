/*
 * Turns script arguments into engine effects. Most functions convert or narrow the values, make
 * one engine object and wrap it in a handle only after Started accepts it, so a script gets an
 * empty handle instead of a dying entity. TriggerExplosion and CreateShrapnel return nothing,
 * because they hand their work to the explosion code and the particle manager. Angles come in as
 * whole degrees, and vectors pass through Short where the engine takes 16-bit components.
 */
#include "script/runtime/CreationCommands.h"

#include <algorithm>

#include "engine/core/AreaPrimitive.h"
#include "engine/core/Garages.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/FountainStream.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/AmbientEmitters.h"
#include "engine/world/Clouds.h"
#include "engine/world/Contrail.h"
#include "engine/world/Explosions.h"
#include "engine/world/Fire.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/SharedParticleEmitters.h"
#include "engine/world/SmashedPropEmitters.h"
#include "engine/world/Smoke.h"
#include "script/runtime/VehicleHandle.h"

namespace {

// Script angles are whole degrees; the engine's turn is 65536.
constexpr int32_t kDegreeToAngle = 182;

// Script fires and smoke last until a script or the world ends them.
constexpr int16_t kEndlessFire = -1;
constexpr int32_t kEndlessSmoke = -1;

// The script fountain: endless, its own stream flags only, pale blue-white.
constexpr int16_t kFountainLifetime = -1;
constexpr uint16_t kFountainFlags = 96;
constexpr uint16_t kFountainColour = 32767;

// The doorway mist spans a garage's 12-unit width; without a vehicle to
// take the paint from, it is white.
constexpr int32_t kGarageDoorWidth = 12 * kFixedOne;
constexpr uint16_t kWhite = 0x7FFF;

// A chip starts within a third of the spread's length (1351 / 4096).
constexpr int64_t kShrapnelReach = 1351;

// A particle burst: every spark of a small emitter at once, each living 16
// updates.
constexpr uint8_t kBurstSparks = 8;
constexpr uint16_t kBurstLife = 16;

// Keeps the low 16 bits, so a 4.12 value survives only from -8.0 to just under 8.0: 32768 (8.0)
// comes out as -32768.
int16_t Short(int32_t v) { return static_cast<int16_t>(v); }
sShortVector Short(const sFixedVector& v) { return {Short(v.x), Short(v.y), Short(v.z)}; }

// Red goes in the low five bits, green in the next five and blue above them. Each value is clamped
// to a byte and loses its low three bits: 255, 128, 0 gives 31 | 16 << 5, which is 543.
uint16_t Rgb555(int32_t red, int32_t green, int32_t blue) {
    const auto channel = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)) >> 3; };
    return static_cast<uint16_t>(channel(red) | channel(green) << 5 | channel(blue) << 10);
}

// A value in -reach .. reach - 1.
int32_t Scatter(int32_t reach) {
    // The draw is shifted down by reach to centre it on zero: with reach 100, a draw of 0 to 199
    // becomes -100 to 99. A reach of zero or less makes no draw at all.
    return reach > 0 ? static_cast<int32_t>(Random64B(2u * static_cast<uint32_t>(reach))) - reach : 0;
}

// An entity that went out of the world while it was being made is no use
// to a script.
bool Started(const cEntity* entity) { return entity != nullptr && !entity->IsDying(); }

}  // namespace

namespace creation {

Fire CreateFire(const sFixedVector& point, int32_t small) {
    const bool large = small == 0;
    auto* fire = new cFire(point, nullptr, kEndlessFire, cFire::kTypeGround, large, large, large);
    if (!Started(fire) || !fire->IsAlive()) return Fire();
    // A negative index would wrap in the cast (-1 to 255), so it is raised to player 0 first.
    fire->SetPlayerIndex(static_cast<uint8_t>(std::max(PlayerTable().CurrentIndex(), 0)));
    return Fire(fire);
}

Entity CreateSmoke(const sFixedVector& point) {
    cSmoke* smoke = ::CreateSmoke(nullptr, point, kEndlessSmoke);
    return Started(smoke) ? Entity(smoke) : Entity();
}

Entity CreateClouds(const sFixedVector& point, const sFixedVector& wind) {
    // The engine's function has the same name and takes the same two vectors, so the leading :: is
    // needed to reach it from here.
    cClouds* clouds = ::CreateClouds(point, wind);
    return Started(clouds) ? Entity(clouds) : Entity();
}

Entity CreateContrail(const sFixedVector& point, const sFixedVector& direction) {
    cContrail* contrail = ::CreateContrail(point, direction);
    return Started(contrail) ? Entity(contrail) : Entity();
}

Object CreateFountainStream(const sFixedVector& point, const sFixedVector& direction) {
    // Without a free water stream the fountain takes itself out at once.
    auto* fountain =
        new cFountainStream(nullptr, point, Short(direction), kFountainLifetime, kFountainFlags, true, kFountainColour);
    return Started(fountain) ? Object(fountain) : Object();
}

void TriggerExplosion(const sFixedVector& point, int32_t kind, int32_t size, bool directed, int32_t heading) {
    sExplosionRequest request;
    request.kind = kind;
    request.position = point;
    request.scale = Short(size);
    if (directed) {
        // 182 is rounded down, so angles fall slightly short: 90 degrees gives 16380, where an
        // exact quarter turn is 16384.
        const int32_t angle = heading * kDegreeToAngle;
        // Heading 0 points along +y and the blast stays level. Without directed, the request keeps
        // its default direction.
        request.direction = {FixedSin(angle), FixedCos(angle), 0};
    }
    AddExplosion(request);
}

Entity CreateSparks(const sFixedVector& point, const sFixedVector& direction, int32_t count, int32_t spread) {
    // The spread keeps only its low 8 bits, so 256 arrives as 0.
    auto* sparks = new cParticleEmitterSparks(point, Short(direction), Short(count), static_cast<uint8_t>(spread));
    return Started(sparks) ? Entity(sparks) : Entity();
}

Entity CreateSmashedWood(const sFixedVector& point, int32_t tiltX, int32_t tiltY, int32_t size, int32_t red,
                         int32_t green, int32_t blue, uint32_t secondColour) {
    // The colour values are cut to their low 8 bits here, not clamped as in Rgb555: 256 becomes 0,
    // not 255.
    auto* wood = new cParticleEmitterSmashedWood(point, Short(tiltX), Short(tiltY), Short(size),
                                                 static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                                 static_cast<uint8_t>(blue), secondColour);
    return Started(wood) ? Entity(wood) : Entity();
}

Entity CreateSmashedBillboard(const sFixedVector& point, const sFixedVector& direction, int32_t heading) {
    sFixedVector unit = direction;
    NormaliseVector(unit, unit);
    // Headings past 180 degrees wrap to negative 16-bit values that mean the same angle: 270 gives
    // 49140, stored as -16396, exactly one turn of 65536 lower.
    auto* board = new cParticleEmitterSmashedBillBoard(point, unit, Short(heading * kDegreeToAngle));
    return Started(board) ? Entity(board) : Entity();
}

Entity CreateResprayDamp(const sGarage& garage, const Vehicle& vehicle, int32_t delay) {
    // The entrance supplies the centre of the mist below, so this test must come before it is
    // read.
    if (garage.entrance == nullptr) return Entity();
    const auto* car = dynamic_cast<const cVehicle*>(vehicle.GetEntity());
    const uint16_t colour = car != nullptr ? car->GetDebrisColour() : kWhite;
    auto* damp = new cParticleEmitterResprayDamp(garage.entrance->centre, garage.heading, kGarageDoorWidth,
                                                 Short(delay), colour);
    return Started(damp) ? Entity(damp) : Entity();
}

void CreateShrapnel(const sFixedVector& point, const sFixedVector& spread, int32_t kind, int32_t count) {
    if (count <= 0) return;
    // Multiplied in 64 bits, as the product would pass a signed 32-bit value for a spread longer
    // than about 388 units. A spread of length 3.0 (12288) gives a reach of 4053, just under 1.0.
    const auto reach = static_cast<int32_t>(int64_t{Length(spread)} * kShrapnelReach >> kFixedShift);
    sParticleManager& particles = GetParticleManager();
    for (int32_t i = 0; i < count; ++i) {
        // Braces evaluate from left to right, so the random draws are taken in x, y, z order for
        // each chip. Reordering them would change where the chips start for the same random
        // sequence.
        const sFixedVector at = {point.x + Scatter(reach), point.y + Scatter(reach), point.z + Scatter(reach)};
        EmitShrapnel(particles, at, spread, static_cast<uint16_t>(kind), 0);
    }
}

Entity CreateParticleBurst(const sFixedVector& point, int32_t red, int32_t green, int32_t blue, int32_t alpha,
                           int32_t /*unused1*/, int32_t /*unused2*/, const sFixedVector& direction) {
    auto* burst = new cParticleEmitterSparks(point, kBurstSparks);
    if (!Started(burst)) return Entity();
    const uint16_t colour = Rgb555(red, green, blue);
    // Maps a byte onto 0 to 1.0 in 4.12: 255 gives 4096 and 128 gives 2056. The multiplication
    // comes first, since dividing first would leave 0 for all but 255.
    const int32_t brightness = std::clamp(alpha, 0, 255) * kFixedOne / 255;
    for (uint8_t i = 0; i < kBurstSparks; ++i) {
        burst->EmitSpark(point, direction, kBurstLife, false, 0, true, colour, 0, brightness);
    }
    // Marked after the loop, so that the emitter is not told to go when empty before its sparks
    // have been requested.
    SetDestroyWhenEmpty(burst);
    return Entity(burst);
}

}  // namespace creation
