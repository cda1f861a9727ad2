#pragma once
// The vehicle guns that AI drivers aim: a tank's turret and a police boat's
// bow gun lead a moving target by the shot's flight and fire once they
// point close enough.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

struct sAITarget;
struct sProcessContext;
struct sTaskContext;

// Shells fly at 100.0 a second; a target is led for at most 3.0 seconds of
// flight, refined up to three times.
inline constexpr int32_t kTankShellSpeed = 100 * kFixedOne;
inline constexpr int32_t kTurretLeadLimit = 3 * kFixedOne;
// The turret turns at full input while it is a turn step or more off; the
// tank fires within kTankFireError of the lead point.
inline constexpr int32_t kTurretTurnStep = 546;
inline constexpr int32_t kTankFireError = 3641;
// The police boat's bullets fly all but at once; its gun fires within
// kPoliceBoatFireError of the lead point.
inline constexpr int32_t kPoliceBoatBulletSpeed = 99999 * kFixedOne;
inline constexpr int32_t kPoliceBoatFireError = 199;

// The point a shell from origin meets a target at offset (from origin)
// moving at velocity (a second), for a shell of speed (4.12 a second).
sFixedVector TurretLeadPoint(const sFixedVector& offset, const sFixedVector& velocity, int32_t speed);

// Turns the context's vehicle's gun towards the target's entity through
// the record's turret input and, when fireAllowed, fires it once it points
// close enough. Only tanks and police boats have guns here; a police boat
// also takes the target's entity as its gun target. Once a record has
// aimed, later calls that frame do nothing.
void AimTurret(sTaskContext& context, sProcessContext& record, const sAITarget& target, bool fireAllowed,
               const sFixedVector& origin);
