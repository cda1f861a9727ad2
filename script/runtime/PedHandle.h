#pragma once
// The script handle of a ped or a player: the commands scripts give a
// pedestrian, forwarded to the ped, its weapons, senses and task holder.

#include <cstdint>

#include "script/runtime/EntityHandle.h"

class Vehicle;

class Ped : public SimpleMover {
public:
    using SimpleMover::SimpleMover;

    // --- handle, state, attributes, weapons, senses and events ---

    // --- task-giving commands ---
    // Each builds its task from the task heap and hands it to the ped's task
    // holder (layer 0 unless said otherwise), replacing what the layer held;
    // the answer is whether the holder took it. A refused task is deleted at
    // once and the ped keeps what it had. Every task carries the control
    // word 1051 with the flag bits the script passes; bits 29 and 30 are the
    // task's hurry and persistent options. An empty handle, an empty target
    // handle or a seat outside the allowed range builds nothing (false).

    // Seat 0-3, or -1 (the driver's seat first) and -2 (any free seat); true
    // without a task when the ped already sits in that seat (for -1 and -2:
    // holds a seat in that vehicle). force adds bit 29 and run bit 30; the
    // options are the entry task's check-door and ignore-occupant switches.
    bool EnterVehicle(const Vehicle& vehicle, int32_t seat, bool force, bool run, int32_t optionA,
                      int32_t optionB) const;
    // Seat 0-3, walked up to with the door checked and the occupant
    // ignored; option is the approach-only switch.
    bool AttackVehicle(const Vehicle& vehicle, int32_t seat, int32_t option) const;
    // The vehicle and seat the other ped sits in; false while it is on foot.
    bool AttackVehicleOfPed(const Ped& other, int32_t option) const;
    // False on foot. randomDelay waits 0-49 frames first; fast leaves with
    // the control word 27; option opens and closes the door it uses.
    bool ExitVehicle(bool randomDelay, bool fast, int32_t option) const;
    // Stores the drive-by flag (whatever the answer), then gives the
    // drive-by task to a ped with it set who rides in a vehicle, is not in
    // a group and is not its driver unless allowDriver.
    bool SetDriveBy(bool on, bool allowDriver) const;
    // Walks straight to the point, to the entity, or to the point at offset
    // in the entity's own axes (side, forward, up); the last keeps only bit
    // 31 of flags for the harness itself.
    bool GoToOnFoot(const sFixedVector& position, uint32_t flags) const;
    bool GoToEntity(const Entity& target, uint32_t flags) const;
    bool GoToEntityOffset(const Entity& target, const sFixedVector& offset, uint32_t flags) const;
    bool KillTarget(const Entity& target, uint32_t flags) const;
    // Attacks the target while walking to the position.
    bool KillTargetFromPosition(const Entity& target, const sFixedVector& position, uint32_t flags) const;
    // Runs until 100,000 units away.
    bool FleeFrom(const Entity& threat, uint32_t flags) const;
    // Police officers patrol, anyone else walks the paths; false while the
    // sector the ped stands in is not held with its navigation nodes.
    bool Wander(uint32_t flags) const;
    // Mode 0 or 1, anything else 2; false when no cover against the threat
    // is found (nearEntity, when not empty, is the entity the cover must be on).
    // Bit 20 of flags is not handed to the cover task.
    bool TakeCover(const Entity& threat, uint32_t flags, int32_t mode, const Entity& nearEntity) const;
    // One photograph, on layer 2.
    bool TakePhotos() const;
    // The one-shot pair (animB on the first channel, animA on the second),
    // stoppable, on layer 2; a count other than 0 holds it at its end.
    bool PlayAnimation(int32_t animA, int32_t animB, int32_t count) const;
    // stopNow also brings the ped's gait to a stand at once when taken.
    bool SetIdle(uint32_t flags, bool stopNow) const;
    // frames 0: no limit.
    bool IdleFor(int32_t kind, int32_t frames) const;
    // special: the idle of kind 7; else standing only.
    bool StandStill(bool special) const;
    // Crouches, or stands up, facing the ped's current heading.
    bool CrouchOrStand(bool crouch) const;
    // On layer 1: out of the vehicle rolling along direction (firing at the
    // entity while it rolls, when the handle is not empty), or on foot the
    // dive along it.
    bool Dive(const sFixedVector& direction, uint32_t flags, const Entity& entity) const;
    // Sweeps the heading for amount frames; on layer 0 when bit 30 of flags
    // is set, else on layer 1. option: frames per sweep, 0 for random.
    bool LookAround(int32_t amount, uint32_t flags, int32_t option) const;
    // Empties the three layers; true (false on an empty handle).
    bool ClearTasks() const;
    // A living ped's tasks are aborted and its default task given; answers
    // whether it lives.
    bool AbortTasks() const;
    // The ped's default task, replacing what layer 0 holds; true.
    bool RestoreDefaultTask() const;
};
