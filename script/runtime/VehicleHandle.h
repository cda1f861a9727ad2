#pragma once
// The script handle of a vehicle. What exists so far is what the
// broadcasts hand to the script processes: the vehicle, held weakly, so a
// handle of a vehicle that is gone reads none.

#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"
#include "script/runtime/EntityHandle.h"

class Vehicle {
public:
    Vehicle() = default;
    explicit Vehicle(cEntity* vehicle) { mVehicle.Assign(vehicle); }

    // Null once the vehicle is gone, or for an empty handle.
    cEntity* GetEntity() const { return mVehicle.Get<cEntity>(); }
    bool IsValid() const { return GetEntity() != nullptr; }

    // --- seats, state, attributes and events ---

    // --- driving and the other vehicle tasks ---
    // The drive commands give the driver of seat 0 a harness that owns the
    // target and runs the drive task towards it, in its primary slot. fast:
    // the task keeps driving at the target instead of ending there; road:
    // follow the road network (speed and value then are the route's
    // straight-line distance and waypoint radius scale, 4.12), else drive
    // straight at a point or chase an entity; flags: OR-ed into the drive
    // task's control word. False, with nothing left built, without a driver,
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
    // being the task's control bits and speed its lead scale (4.12), else
    // the kinematic roaming.
    bool DriveWander(bool physics, uint32_t mode, int32_t speed) const;
    // The driver roams the roads away from the entity; false for an empty
    // target handle.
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

private:
    cWeakRef mVehicle;
};
