#pragma once
// The script handle of a ped or a player: the commands scripts give a
// pedestrian, forwarded to the ped, its weapons, senses and task holder.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"

class Collective;
class cWeapon;
class cWeaponInventory;
class Location;
class Vehicle;
struct sCallbackHandle;

class Ped : public SimpleMover {
public:
    using SimpleMover::SimpleMover;

    // --- handle, state, attributes, weapons, senses and events ---
    // A handle on anything but a ped or a player behaves as an empty one.
    // Angles are whole degrees. A value outside what the engine field can
    // take (a slot, seat, class, type or variant) changes nothing and
    // answers as an empty handle does.

    // Basic state.
    bool IsPlayer() const;
    // The ped type (10 police) and its variant, the model within the type.
    int32_t GetPedType() const;
    int32_t GetPedVariant() const;
    int32_t GetHealth() const;
    // At most 127 is kept; 0 kills.
    bool SetHealth(int32_t value) const;
    // silent: the ped's sounds, its death cry too, go quiet first.
    bool Kill(bool silent) const;
    // The percentage of each hit the ped takes; a hit never drops below 1.
    bool SetDamageMultiplier(int32_t percent) const;
    bool IsOnFire() const;
    bool SetOnFire(bool on) const;
    bool SetFireProof(bool on) const;
    bool SetInjured(bool on) const;
    bool SetInjurable(bool on) const;
    bool CanBeResuscitated() const;
    // Alive again at point, keeping its weapons.
    bool Revive(const sFixedVector& point) const;
    bool IsShooting() const;
    bool IsStandingStill() const;
    // On its own feet: no vehicle, not getting in or out, not in water.
    bool IsFreeOnFoot() const;
    // The countdown its weapon handling runs between actions is at 0.
    bool IsActionCounterClear() const;
    bool SetUpdateLevel(int32_t level) const;
    bool SetWaterTimer(int32_t frames) const;

    // A new ped of the kind for the player's population taken into this
    // handle, then it (or the vehicle it sits in) put at position with the
    // heading in degrees; true when the ped exists.
    bool CreateAndPlace(int32_t pedType, int32_t variant, const sFixedVector& position, int32_t heading,
                        int32_t player, int32_t upright);

    // Position, heading and vehicle: a seated ped moves and turns its
    // vehicle.
    bool SetPosition(const sFixedVector& point, int32_t upright = 0) const;
    bool SetHeading(int32_t degrees) const;
    Vehicle GetVehicle() const;
    // seat: the ped's seat, 4 when it has none there, 0 on foot. True in a
    // vehicle.
    bool GetVehicleAndSeat(Vehicle& vehicle, int32_t& seat) const;
    // seat -1 takes the first free seat. False for no seat, a seat outside
    // 0..3 or the vehicle's count, or one that is taken; option goes to the
    // seat's camera.
    bool WarpIntoVehicle(const Vehicle& vehicle, int32_t seat, int32_t option) const;
    // Out of the seat at once (option: the engine stops), then placed.
    bool WarpOutOfVehicleTo(const sFixedVector& point, int32_t upright, int32_t option) const;

    // Movement and appearance.
    // 0..4: the walking-speed factor; 2 and 4 ignore the weapon's weight.
    bool SetSpeedClass(int32_t speedClass) const;
    // Off clears the override only when it is this command's own.
    bool SetForceRun(bool on) const;
    bool SetForceWalk(bool on) const;
    // The maximum speed index, 1 walk, 2 run, 3 sprint: how far the gait may
    // rise.
    bool SetMaxGait(int32_t gait) const;
    bool SetGroundSnap(bool on) const;
    bool SetKeepVerticalSpeed(bool on) const;
    // Steps of 20 hundredths of a unit: (value / 20) & 7.
    bool SetAnimOffset(int32_t value) const;
    // The money class in the top two bits of the ped's byte flags, 0..3: no
    // cash, 10, 30 or 60 when the ped dies.
    bool SetCashDrop(int32_t cashClass) const;
    // The second body set, where the ped's kind allows it: false when the
    // kind keeps its look (police, models 3 and 4, a kind whose look fixes
    // the set).
    bool SetAltAnimations(bool on) const;
    bool HasAltAnimations() const;
    bool SetSpriteSet(int32_t bodySet, int32_t secondSet) const;
    // kind 0..9, or 11 for a random one.
    bool SetPropEffect(bool on, int32_t kind) const;
    // The ped holds still for 202 frames, as for a door.
    bool PauseForDoor() const;
    // Whole units, 0..255; 0 is the default of 40.
    bool SetViewRange(int32_t units) const;
    bool ResetViewRange() const;
    // Bit 8 of the ped's behaviour flag word (ped flags 2): while it is set
    // the ped turns on what its sensor cone tracks, its kill task ending as
    // soon as the cone tracks anyone but the target.
    bool SetTrackConeTarget(bool on) const;
    // Whether a ped that enters the vehicle may take this one's seat.
    bool SetJackable(bool on) const;
    // Holds a seated ped in his seat: neither his routine (when his car
    // stands) nor the police's order to their officers gets him out; a
    // script's own order to get out still does.
    bool SetStaysSeated(bool on) const;
    // Ped flags bit 7: the ped leaves its weapon as a pickup when it dies.
    bool SetDropsWeapon(bool on) const;
    // The fatigue-held flag: the ped's fatigue stays at rest while it is set.
    bool SetFlagBit4(bool on) const;
    // Percentages and counts are kept as bytes (0..255). The accuracy is the
    // ped's hit chance.
    bool SetAccuracy(int32_t percent) const;
    // The fire delay: a running one is lowered to it.
    bool SetBurstLength(int32_t shots) const;
    // The aim spread: a signed 16-bit angle the inventory adds to the
    // current weapon's aiming values.
    bool SetWeaponSkill(int32_t value) const;
    // The enemy flag byte (0..255).
    bool SetEnemyFlag(int32_t value) const;
    bool SetHitReactions(bool on) const;
    bool SetKeepVelocityOnHit(bool on) const;
    bool TestFlagBit11() const;
    // a: the upper body's two palettes and the legs' main one; b: the legs'
    // second. The defaults that RestorePalettes puts back stay.
    bool SetPalettes(int32_t a, int32_t b) const;
    // Ped flags bit 10.
    bool SetBleeding(bool on) const;
    // Whether a fatal hit may tear the ped in two (ped flags bit 20).
    bool SetFlagBit20(bool on) const;
    // Ped flags bit 17, the script's own flag of the ped.
    bool SetFlagBit17(bool on) const;
    // Ped flags bit 29: the ped follows the ground.
    bool SetFlagBit29(bool on) const;
    // A status byte of the ped, kept for the ped's own code (0 or 1).
    bool SetStatusFlag(bool on) const;
    // Bit 3 of the ped's behaviour flag word (ped flags 2), a script switch
    // kept for the ped's own code.
    bool SetBehaviourBit3(bool on) const;
    // A byte and a state bit kept for the ped's own code, stored as given.
    bool SetParam874(int32_t value) const;
    // A second byte of the ped's own, set around a warp into a vehicle.
    bool SetParam488(int32_t value) const;
    bool SetFlag840Bit3(bool on) const;
    // Two bytes (0..255), a switch and a word that the side activities set
    // on their peds, each kept on its own for the ped's own code.
    bool SetByteSettingC(int32_t value) const;
    bool SetByteSettingE(int32_t value) const;
    bool SetFlagA(bool on) const;
    bool SetIntSetting(int32_t value) const;
    // The ped stands: its speed index is 0.
    bool IsParam855Clear() const { return IsStandingStill(); }

    // Weapons. Slots are inventory slots 0..10; 12 is the current one.
    static constexpr int32_t kCurrentSlot = 12;
    // Types 1..27 only.
    bool GiveWeapon(int32_t type, int32_t ammo, bool option) const;
    bool HasWeapon(int32_t type) const;
    bool RemoveWeapon(int32_t slot) const;
    bool RemoveAllWeapons() const;
    bool SelectWeaponSlot(int32_t slot) const;
    // 29 for an empty slot or one outside the inventory.
    int32_t GetWeaponInSlot(int32_t slot) const;
    // 12 while the ped holds only its fists.
    int32_t GetCurrentWeaponSlot() const;
    // The kind of the ped's current weapon as the touch controls test it:
    // the inventory slot its type lives in (2 and 4 are the weapons usable
    // from a vehicle), 12 while it holds none but its fists.
    int32_t GetCurrentWeaponType() const { return GetCurrentWeaponSlot(); }
    // The weapon held in the inventory slot (kCurrentSlot: the current main
    // weapon); null when empty or for a slot outside the inventory.
    static cWeapon* GetWeaponSlotValue(const cWeaponInventory& inventory, int32_t slot);
    int32_t GetWeaponAmmo(int32_t slot) const;
    int32_t GetWeaponRange(int32_t slot) const;
    bool HasDriveByWeapon() const;
    bool HasDriveByWeaponReady() const;
    bool SetWeaponSelectionLocked(bool on) const;
    // Whether a newly given weapon becomes current.
    bool SetAutoEquipWeapons(bool on) const;
    bool SetAutoEquipWeaponsSplit(bool primary, bool secondary) const;
    // The primary from the game's setting, the secondary off.
    bool ResetAutoEquipWeapons() const;
    bool SetUseSecondaryWeapon(bool on) const;
    bool SetThrowMode(bool on) const;
    // One use of the current weapon with the trigger held; false when it
    // has nothing left to fire afterwards.
    bool FireWeapon(int32_t mode) const;
    // A ped that holds a throwing weapon throws it; any other fires its
    // current weapon in throw form.
    bool ThrowProjectile(int32_t strength, const Entity& aim, int32_t flag) const;

    // Senses, targets and groups.
    bool CanSee(const Entity& entity) const;
    bool HasTarget() const;
    // Empty without a target or when it is being removed.
    Entity GetTarget() const;
    bool ForceTarget(const Entity& entity) const;
    bool ClearForcedTarget() const;
    Collective GetCollective() const;
    bool SetTaskLocation(const Location& location) const;
    bool ClearTaskLocation() const;
    // The enemy set is the ped's AI flag set: one bit per ped model.
    bool AddEnemyType(int32_t type) const;
    bool RemoveEnemyType(int32_t type) const;
    bool AddEnemyModel(int32_t type, int32_t variant) const;
    bool RemoveEnemyModel(int32_t type, int32_t variant) const;
    // flag: the model's bit number, 0..55.
    bool SetAIFlag(int32_t flag) const;
    bool ClearAIFlag(int32_t flag) const;
    // Clears the whole AI flag set.
    bool ClearEnemies() const;
    bool AddFriendType(int32_t type) const;
    bool RemoveFriendType(int32_t type) const;
    bool AddFriendModel(int32_t type, int32_t variant) const;
    bool ClearFriends() const;
    // option: a task still waiting to start counts too.
    bool HasTask(int32_t kind, bool option) const;
    bool HasAnyTask() const;

    // Events of the ped's listener (made on the first subscription).
    bool OnFiredWeapon(const sCallbackHandle& handle) const;
    bool OnOutOfAmmo(const sCallbackHandle& handle) const;
    bool OnEnterVehicle(const sCallbackHandle& handle) const;
    bool OnExitVehicle(const sCallbackHandle& handle) const;
    bool OnDraggedFromVehicle(const sCallbackHandle& handle) const;
    bool OnTargetChanged(const sCallbackHandle& handle) const;
    bool OnCaughtFire(const sCallbackHandle& handle) const;
    bool OnDiveFinished(const sCallbackHandle& handle) const;
    bool OnTargetedByPlayer(const sCallbackHandle& handle) const;
    bool OnCollisionThreat(const sCallbackHandle& handle) const;
    bool OnThreatened(const sCallbackHandle& handle) const;
    // The ped's target went out of its weapon's range.
    bool OnOutOfRange(const sCallbackHandle& handle) const;

    // --- voice ---
    // A voice line (a speech category) at the volume, heard within the
    // range; true when it started. Nothing is said without a ped, while
    // effects or ped voices are off, by a ped without a sound record, a dead
    // one or one whose sound flag is clear, one that cannot speak or whose
    // type never speaks, from a vehicle but lines 7 and 8, or line 22 beyond
    // half the range from the player.
    bool Say(int32_t line, int32_t volume, int32_t range) const;
    bool SetCanSpeak(bool on) const;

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

// The inventory slot of a weapon type (no ped involved); -1 outside the
// weapon table.
int32_t GetWeaponSlot(int32_t type);
