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
    // The vehicle held in the tow link; an empty handle while it tows no
    // vehicle.
    Vehicle GetTowedVehicle() const;
    // The vehicle's last contact when that is a vehicle; an empty handle
    // after a contact with anything else, or none.
    Vehicle GetLastCollidedVehicle() const;

    // 0 to 255; setting runs the vehicle's own health change (a wreck at 0).
    int32_t GetHealth() const;
    bool SetHealth(int32_t value) const;
    // Of the incoming damage, 0 to 255.
    bool SetDamagePercent(int32_t percent) const;
    // A byte (0..255) the side activities set, kept for the vehicle's own
    // code; another value changes nothing.
    bool SetByteSettingB(int32_t value) const;
    // The speed (whole units, 0..255) a driven vehicle cruises at; 100 or
    // more is full throttle. Another value changes nothing.
    bool SetCruiseSpeed(int32_t speed) const;
    bool IsDrivable() const;
    // Lying on its roof on the ground.
    bool IsFlipped() const;
    bool IsOnFire() const;
    // A full explosion through the vehicle's damage; false, with nothing
    // done, when the health is 0 already.
    bool Explode() const;
    // Wakes the body and applies the force (4.12) at the world point as the
    // body's own.
    bool ApplyForce(const sFixedVector& force, const sFixedVector& point) const;
    // The velocity becomes twice the drive's, without its vertical part.
    bool ResetVelocity() const;
    // Length of the velocity, 4.12 units per second.
    int32_t GetSpeed() const;
    int32_t GetCategory() const;
    int32_t GetModelIndex() const;
    // Takes the handling of another information record, keeping the model;
    // an index without a record changes nothing and answers false.
    bool SetHandling(int32_t infoIndex) const;
    // The vehicle's handling operation by its number, as some scripts call
    // it: SetHandling.
    bool CallSlot123(int32_t infoIndex) const { return SetHandling(infoIndex); }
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
    // Bytes kept by the vehicle (0..255; another value changes nothing and
    // answers false).
    bool SetByteSetting(int32_t value) const;
    bool SetDriveOffset(int32_t value) const;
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
    // The spin the helicopter keeps per frame (4.12).
    bool SetHeliValueB(int32_t value) const;
    // Keeps the damage smoke at any health.
    bool SetForcedSmoke(bool on) const;
    // Both turn indicators flash while on (a wreck switches them off).
    bool SetHazardLights(bool on) const;
    // The density of the damage smoke the vehicle has now (none: nothing
    // changes); its own smoke update sets the density again as the health
    // goes.
    bool SetSmokeLevel(int32_t level) const;
    // Non-zero: the vehicle counts once for the hot-wiring and takes level
    // & 3 as what hot-wiring it takes; 0 clears that level.
    bool SetHotwireLevel(int32_t level) const;
    // While on, every hit the vehicle takes sets both its damage marks;
    // off clears the first.
    bool SetForceDamageMarks(bool on) const;
    bool IsDamageMarked() const;
    // Two vehicles that both carry it and collide hard both go to full
    // physics.
    bool SetImpactFlag(bool on) const;
    // Fire trucks only (false for the others): where and how the water
    // cannon is to aim; at an entity, its position now. An empty target
    // handle changes nothing (false).
    bool AimHoseAt(const sFixedVector& position, int32_t mode) const;
    bool AimHoseAtEntity(const Entity& target, int32_t mode) const;
    // Tankers only: a live one starts to spill its fuel. Whether it spills
    // now; false for other kinds and for a wreck.
    bool StartOilLeak() const;
    // The player (0 or 1) takes the vehicle: it is claimed as theirs and
    // its theft reported as the engine reports thefts. Whether it was
    // reported; false, with nothing changed, for a wreck or a player index
    // without a player.
    bool ReportTakenByPlayer(int32_t player) const;
    // The wheels leave no tyre marks.
    bool SetFlagB(bool on) const;
    bool DisableDriveBy() const;
    // Helicopters: count 1 to 3 body parts from the first, any other count
    // all five; each is knocked off unless its draw of 0-254 is 0.
    bool DamageRotors(int32_t count) const;
    // Any vehicle: selector 1 to 3 takes parts 0 to selector - 1, -1 to -3
    // parts -selector to 4, any other selector all five; each flies off as
    // debris unless its draw of 0-254 is 0. A part already off, or one the
    // model lacks, is passed over.
    bool BlowOffDoors(int32_t selector) const;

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
    // 0 to 7 (the low three bits of any other value): the same field as
    // the damage class.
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
    // The drive commands give the driver of seat 0 a harness that owns the
    // target and runs the drive task towards it, in its primary slot. fast:
    // the task keeps driving at the target instead of ending there; road:
    // follow the road network (speed and value then are the route's
    // straight-line distance and waypoint radius scale, 4.12), else drive
    // straight at a point or chase an entity; flags: the drive task's
    // control word. False, with nothing left built, without a driver,
    // for an empty target handle, when the task heap is full or when the
    // driver refuses the harness.
    bool DriveToPosition(const sFixedVector& position, bool fast, bool road, uint32_t flags, int32_t speed,
                         int32_t value) const;
    // point's x and y, at the height.
    bool DriveToPositionAtHeight(const sFixedVector& point, int32_t height, bool fast, bool road, uint32_t flags,
                                 int32_t speed, int32_t value) const;
    // Arrived within radius (4.12) of the point; its height does not count.
    bool DriveToPositionRadius(const sFixedVector& position, int32_t radius, bool fast, bool road, uint32_t flags,
                               int32_t speed, int32_t value) const;
    bool DriveToEntity(const Entity& target, bool fast, bool road, uint32_t flags, int32_t speed,
                       int32_t value) const;
    // offset: along the entity's side, forward and up axes.
    bool DriveToEntityOffset(const Entity& target, const sFixedVector& offset, bool fast, bool road, uint32_t flags,
                             int32_t speed, int32_t value) const;
    // Arrived within range (4.12) of the entity.
    bool DriveToEntityRange(const Entity& target, int32_t range, bool fast, bool road, uint32_t flags, int32_t speed,
                            int32_t value) const;
    // To the position, then facing the second position or the entity.
    bool DriveToPositionFacing(const sFixedVector& position, const sFixedVector& facing, bool fast, bool road,
                               uint32_t flags, int32_t speed, int32_t value) const;
    bool DriveToPositionFacingEntity(const sFixedVector& position, const Entity& facing, bool fast, bool road,
                                     uint32_t flags, int32_t speed, int32_t value) const;

    // The vehicle's own tasks, given to its holder (its driver's while a
    // real driver sits). Each answers whether its task was taken; a vehicle
    // that nobody drives (seat 0 neither seated nor virtual) gets none.
    // Roaming the roads: with physics awake (waking the body first), mode
    // being the task's control word and speed its lead scale (4.12), else
    // the kinematic roaming.
    bool DriveWander(bool physics, uint32_t mode, int32_t speed) const;
    // The driver roams the roads away from the entity, flags being the
    // task's control word; false for an empty target handle.
    bool FleeFromEntity(const Entity& target, uint32_t flags) const;
    // Brakes to a halt where it is now (a helicopter idles instead); with
    // release the motion stops at once and the vehicle idles.
    bool BringToStop(bool release) const;
    // A direct-control manoeuvre for the frames (value), over every other
    // task until it ends.
    bool Reverse(uint32_t manoeuvre, uint32_t value) const;
    // Every task of the vehicle's holder goes; then the vehicle idles.
    bool SetDriverIdle() const;
    // The vehicle's own driving task again, as if no script held it.
    bool RestoreDefaultTask() const;
    // Helicopters only: hold at height (whole units) and, unless degrees is
    // -1, turn to the heading.
    bool Hover(int32_t height, int32_t degrees) const;
    // The vehicle takes one photograph, over every other task.
    bool TakePhotos() const;
    // Every occupant but a player gets out, in seat order, after a random
    // delay when asked, with the fast exit's control word when fast; the
    // peds of virtual seats do not exist yet and stay. False at the first
    // occupant that refuses (those before it keep their task); true for a
    // vehicle without seats.
    bool OrderOccupantsOut(bool randomDelay, bool fast) const;
};
