#pragma once
// The script handle of a vehicle: a Physical handle (one script reference
// on the vehicle, Entity's rules) whose commands reach the vehicle's
// seats, state, driving and events. Every command on an empty handle, or
// on a handle of an entity that is no vehicle, does nothing and answers
// false, 0, the origin or an empty handle.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"

class Ped;
struct sCallbackHandle;

class Vehicle : public Physical {
public:
    using Physical::Physical;

    // --- seats, state, attributes and events ---
    // The handle a report or broadcast hands out on delivery: empty for a
    // vehicle that is gone or being deleted; one that scripts hold already keeps its
    // world-owned mark (a Delete (0) stays in force), one nobody holds is
    // marked as every handle from the engine is.
    static Vehicle Delivered(cEntity* vehicle);

    // Seats are 0 (the driver) to 3; a seat outside them answers the
    // default. A reserved seat holds an occupant the vehicle has not made
    // yet: with materialise it is made (the driver only while the ped pool
    // has room), else the answer is an empty handle. An occupant being
    // deleted answers an empty handle too.
    Ped GetDriver(bool materialise) const;
    Ped GetPassenger(int32_t seat, bool materialise) const;
    int32_t GetSeatCount() const;
    bool HasFreeSeat() const;
    int32_t CountFreeSeats() const;
    // The seat's place in the world.
    sFixedVector GetSeatPosition(int32_t seat) const;
    int32_t GetSeatPedType(int32_t seat) const;
    int32_t GetSeatPedVariant(int32_t seat) const;
    // Bikes cannot be locked (false). Locking is refused (false) while a
    // ped is still getting in.
    bool SetDoorsLocked(bool lock) const;
    // The driver seat is present or reserved.
    bool IsDriven() const;

    // 0 to 255; setting runs the vehicle's own health change (a wreck at 0).
    int32_t GetHealth() const;
    bool SetHealth(int32_t value) const;
    // Of the incoming damage, 0 to 255.
    bool SetDamagePercent(int32_t percent) const;
    bool IsDrivable() const;
    bool IsOnFire() const;
    // A full explosion through the vehicle's damage; false, with nothing
    // done, when the health is 0 already.
    bool Explode() const;
    // Wakes the body and applies the force (4.12) at the world point as the
    // body's own.
    bool ApplyForce(const sFixedVector& force, const sFixedVector& point) const;
    // Length of the velocity, 4.12 units per second.
    int32_t GetSpeed() const;
    int32_t GetCategory() const;
    int32_t GetModelIndex() const;
    // Takes the handling of another information record, keeping the model;
    // an index without a record changes nothing and answers false.
    bool SetHandling(int32_t infoIndex) const;
    int32_t GetColour() const;
    // A colour the model does not allow becomes its first allowed one.
    bool SetColour(int32_t index) const;
    bool Respray() const;
    // 0 is off.
    bool SetRadioStation(int32_t station) const;
    bool HasRadioOn() const;
    bool IsSirenOn() const;
    // Wheeled vehicles switch it on only when their information record
    // gives them a siren; off always goes.
    bool SetSiren(bool on) const;
    // The throttle scale of the driving tasks (traffic drives at 6).
    bool SetDriveSpeed(int32_t speed) const;
    bool SetSelfRighting(bool on) const;
    bool SetRiderFallsOff(bool on) const;
    // The same flag, for bikes only.
    bool SetBikeRiderFallsOff(bool on) const;
    // A non-zero level makes the vehicle count as a police vehicle.
    bool SetPoliceLevel(int32_t level) const;
    // Heavy damage posts no heavy-damage event while set.
    bool SetNoDamageEvent(bool on) const;
    bool ForceOnGround(bool on) const;
    // Wheeled vehicles only: the low-grip handling.
    bool SetControlOption(bool on) const;
    // Helicopters only.
    bool SetHeliDust(bool on) const;
    bool SetHeliValueA(bool on) const;
    bool SetHeliValueB(bool on) const;
    // Keeps the damage smoke at any health.
    bool SetForcedSmoke(bool on) const;
    // The wheels leave no tyre marks.
    bool SetFlagB(bool on) const;
    bool DisableDriveBy() const;
    // Helicopters: count 1 to 3 body parts from the first, any other count
    // all five; each is knocked off unless its draw of 0-254 is 0.
    bool DamageRotors(int32_t count) const;

    // Kind 1-3 arms the alarm and marks the vehicle (counted once); 0
    // disarms it. Other kinds change nothing (false).
    bool SetAlarm(int32_t kind) const;
    // The alarm's countdown runs.
    bool IsAlarmSounding() const;
    bool SetLightPart(bool on) const;
    // Class 0-7 scales collision damage by 0.5, 1, 2, 4, 6, 8, 10 or 12 (at
    // least 1); other classes change nothing (false).
    bool SetDamageClass(int32_t damageClass) const;
    // The vehicle is registered at a road node.
    bool IsNearRoadNode() const;
    // Marks the vehicle script-driven with a 2-bit value (0 unmarks).
    bool SetControlBits(int32_t bits) const;
    bool SetParkedFlag(bool on) const;
    // Helicopters only.
    bool SetRotorRunning(bool on) const;
    // Bikes only: the rider's side.
    bool SetBikeSide(bool right) const;
    bool SetRocking(bool on) const;
    // 0 to 7.
    bool SetMode(int32_t mode) const;
    // Signed steps of 0.05 units added to the radius in the avoidance tests.
    bool SetAvoidanceMargin(int32_t margin) const;
    bool SetWanderHint(int32_t hint) const;
    // Wheeled kinds only (false for the others): 4096 is 1.0.
    bool SetDrivePowerFactor(int32_t factor) const;

    // Physical's accepted-force mask, from the vehicle's side.
    using Physical::AllowForces;
    using Physical::BlockForces;

    // Subscriptions to the vehicle's own event words; false on an empty
    // handle or when nothing was subscribed.
    bool OnBombFitted(const sCallbackHandle& handle) const;
    bool OnResprayed(const sCallbackHandle& handle) const;
    bool OnCatchFire(const sCallbackHandle& handle) const;
    bool OnStunt(const sCallbackHandle& handle) const;
    // Damage while marked, when the alarm goes off; OnAlarm and OnWanted
    // are the same word.
    bool OnHeavyDamage(const sCallbackHandle& handle) const;
    bool OnAlarm(const sCallbackHandle& handle) const { return OnHeavyDamage(handle); }
    bool OnWanted(const sCallbackHandle& handle) const { return OnHeavyDamage(handle); }
    bool OnTooFarFromPlayer(const sCallbackHandle& handle) const;
    bool OnArrestStop(const sCallbackHandle& handle) const;

    // --- driving and the other vehicle tasks ---
};
