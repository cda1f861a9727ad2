#pragma once
// The base of every object that exists in the world: its placement, its
// membership in one process list and one sector entity list, its update
// rate, the script hold, the world's flags, the last damager, the group it
// belongs to and a lazily made listener with its events and triggers.
// Derived classes override the virtual operations; their order is fixed.

#include <cstdint>

#include "engine/core/Process.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/ListNode.h"
#include "engine/foundation/WeakRef.h"

class cBaseCam;
class cEntityListener;
class cPlayer;
class iAITask;
class cTaskManager;
class iPosition;

// What hurt an entity. Each kind has its proof bit (CanBeDamagedBy) and its
// own handling by the victim; kinds 16 to 19 and 22 to 28 are not sent.
enum eDamageKind : int32_t {
    kDamageFists = 0,  // fists, nightstick, bat
    kDamageBullet = 1,
    kDamageMinigun = 2,
    kDamageTazer = 3,
    kDamageFlash = 4,
    kDamageBurning = 5,
    kDamageHeavy = 6,
    kDamageHeavy2 = 7,
    kDamageVehicleHit = 8,  // a vehicle's collision
    kDamageVehicleRam = 9,
    kDamageKind10 = 10,
    kDamageSword = 11,
    kDamageChainsaw = 12,
    kDamageKind13 = 13,
    kDamageThroughVehicles = 14,  // reaches occupants of closed vehicles
    kDamageVehicleWeapon = 15,  // vehicle bomb, vehicle guns
    kDamageKnockOver = 20,  // no health lost: only the hit reaction
    kDamageCry = 21,
    kDamageVehicleExplosion = 29,  // vehicles only
};

// The damage record every hit sends to its victim: built on the stack by
// the sender and passed by reference; the receiver never keeps it.
struct sDamageInfo {
    // options
    static constexpr int32_t kNonLethal = 1 << 4;  // leaves at least 1 health
    static constexpr int32_t kNoWeapon = 29;

    // May be null.
    cEntity* attacker = nullptr;
    // Health points before the receiver's scaling.
    int32_t amount = 0;
    // From the attacker towards the victim (zero when the sender has none);
    // also the knock direction and the flight of severed limbs. 4.12.
    sFixedVector direction{};
    // eDamageKind; kept in the victim's last-damage-kind byte.
    int32_t damageKind = 0;
    // Hit-reaction kind for a surviving victim; 0 none (a fatal hit without
    // one falls with kind 4).
    int32_t reaction = 0;
    // Hit-reaction kind of a killing, dismembering hit; 0 no dismemberment.
    int32_t deathReaction = 0;
    int32_t weaponType = kNoWeapon;
    // Also hurts a ped seated in a closed vehicle.
    uint8_t reachesOccupants = 0;
    // A dismembering hit also leaves the victim bleeding. An explosion's
    // blast sets it when its owner is a player.
    uint8_t wounds = 0;
    // The victim's friendly set does not shield it.
    uint8_t ignoresFriendship = 0;
    // A vehicle hit that counts towards a takedown, and a hit on the fuel
    // (bits 0-1) that lights a vehicle's fuse.
    uint8_t significant = 0;
    uint8_t fuelHit = 0;
    int32_t options = 0;
};

// Event words of the entity listener.
enum eEntityEvent : uint8_t {
    kEntityEventDamaged = 0,
    kEntityEventDeath = 1,
    kEntityEventVisible = 2,
    kEntityEventReleased = 3,
    kEntityEventOffScreen = 4,
    kEntityEventStuck = 5,
    kEntityEventEnterWater = 6,
    kEntityEventLeaveWater = 7,
    kEntityEventBurnout = 8,
    kEntityEventStunt1 = 9,  // stunts 1 to 8 are words 9 to 16
    // The world deleted the entity while a script held it: it only left its
    // process list.
    kEntityEventMarkedForRemoval = 17,
    kEntityEventCount = 18,
};

class cEntity : public cListNode<cEntity, cProcess> {
public:
    using tSectorLink = cListLink<cEntity>;

    // stateBits
    static constexpr uint16_t kStateScriptHeld = 1u << 0;
    static constexpr uint16_t kStateInWater = 1u << 1;
    static constexpr uint16_t kStateSeen = 1u << 2;
    static constexpr uint16_t kStateCollidable = 1u << 3;
    static constexpr uint16_t kStateDamageShift = 4;
    static constexpr uint16_t kStateDamageMask = 3u << kStateDamageShift;
    static constexpr uint16_t kStateListShift = 6;
    static constexpr uint16_t kStateListMask = 15u << kStateListShift;
    static constexpr uint16_t kStateAttachShift = 10;
    static constexpr uint16_t kStateAttachMask = 3u << kStateAttachShift;
    static constexpr uint16_t kStateBit12 = 1u << 12;
    static constexpr uint16_t kStateRateChanged = 1u << 13;

    // worldFlags
    static constexpr uint16_t kWorldOwned = 1u << 0;
    static constexpr uint16_t kWorldStuckCheck = 1u << 1;
    static constexpr uint16_t kWorldWatched = 1u << 2;
    static constexpr uint16_t kWorldStuck = 1u << 3;
    static constexpr uint16_t kWorldHeadingSet = 1u << 4;
    static constexpr uint16_t kWorldReleasedByScripts = 1u << 5;
    static constexpr uint16_t kWorldRecentlyDamaged = 1u << 6;
    static constexpr uint16_t kWorldStuckAlways = 1u << 7;
    static constexpr uint16_t kWorldCollidableAttached = 1u << 8;
    // Pushed against something during this mover collision pass.
    static constexpr uint16_t kWorldBumped = 1u << 9;
    // A script stopped the entity's own update; its every-frame work (on
    // screen, damage countdown, triggers) goes on.
    static constexpr uint16_t kWorldUpdateStopped = 1u << 10;

    // presenceFlags
    static constexpr uint8_t kPresenceScriptOwned = 1u << 0;
    static constexpr uint8_t kPresenceOnScreen = 1u << 1;
    static constexpr uint8_t kPresenceAlive = 1u << 2;
    static constexpr uint8_t kPresenceEnabled = 1u << 3;
    static constexpr uint8_t kPresenceBit4 = 1u << 4;

    // proofFlags read by the base
    static constexpr uint16_t kProofFire = 1u << 3;
    static constexpr uint16_t kProofNoStuckCheck = 1u << 9;

    static constexpr uint16_t kInitialSoundSlot = 56;
    static constexpr int32_t kDefaultWeaponRange = 10 * kFixedOne;
    // Pitch and Roll refuse to turn an axis steeper than this.
    static constexpr int32_t kMaxAxisZ = 4013;

    // listIndex 0..15 is the process list and sector list; phaseCounter
    // chooses which of the two phase counters hands out the update phase.
    cEntity(uint8_t listIndex, uint8_t phaseCounter);
    ~cEntity() override;

    // --- virtual operations, in slot order (0 to 5 are cProcess's) ---
    int32_t GetTypeId() const override { return 4; }
    void Remove() override;
    void Process() override;
    void OnUnlisted() override {}
    virtual void ProcessEveryFrame();
    virtual void UpdateTriggers();
    virtual void Render(const cBaseCam& camera) = 0;
    virtual void Delete(bool now);
    virtual void SetPosition(const sFixedVector& position);
    virtual void SetHeading(int32_t angle);
    virtual void Pitch(int32_t angle);
    virtual void Roll(int32_t angle);
    virtual void SetUpVector(const sShortVector& up);
    virtual void SetForward(const sShortVector& forward);
    virtual void SetForwardKeepUp(const sShortVector& forward);
    virtual void SetMatrix(const sFixedMatrix& matrix);
    virtual void SetRotation(int32_t a, int32_t b, int32_t c);
    virtual void SetMatrixWithOffset(const sFixedMatrix& matrix, const sFixedVector& offset);
    virtual const sFixedVector& GetPosition() const { return mMatrix.t; }
    virtual void OnLeaveSector(sSectorCell) {}
    virtual void OnEnterSector(sSectorCell, sSector&) {}
    virtual void OnShutdown() {}
    virtual sFixedVector GetExtents() const;
    virtual sFixedVector GetHalfExtents() const { return {mRadius, mRadius, mRadius}; }
    virtual bool IsStationary() const { return true; }
    virtual bool IsFuseBurning() const { return false; }
    virtual void ClearProofFlags(uint16_t mask) { mProofFlags &= static_cast<uint16_t>(~mask); }
    virtual void SetPlayerIndex(uint8_t index) { mPlayerIndex = index; }
    virtual int32_t GetRadius() const { return mRadius; }
    virtual void SetRadius(int32_t radius) { mRadius = radius; }
    virtual void SetEnabled(bool flag);
    virtual bool IsCollidable() const;
    virtual bool IsAttachedTo(const cEntity& other) const;
    virtual void OnWorldOwned() {}
    virtual void OnWorldReleased() {}
    virtual void AbortTasks() {}
    virtual void OnDamaged(const sDamageInfo& damage);
    virtual bool CanBeDamagedBy(const sDamageInfo& damage) const;
    // The task holder (peds: their own; vehicles: theirs).
    virtual cTaskManager* GetTaskList() { return nullptr; }
    virtual const cTaskManager* GetActiveTaskList() const { return nullptr; }
    virtual iAITask* GetCurrentTask() { return nullptr; }
    // The target priority byte (2 at construction): what the target choices
    // rank a script-held entity by, 0 ahead of every other candidate.
    virtual uint8_t GetCategory() const { return mCategory; }
    // collective: the ped group.
    virtual void JoinCollective(cWeakPtrTarget* collective);
    virtual void LeaveCollective() { mCollective.Assign(nullptr); }
    virtual void AttachTo(cEntity& other, const sFixedVector& offset, uint8_t mode);
    virtual void Detach();
    virtual void SetCollidable(bool flag);
    virtual void StopMoving() {}
    virtual void SetInWater(bool flag);
    virtual void OnEnterWater() {}
    virtual void OnLeaveWater() {}
    virtual void OnTransformChanged() {}
    virtual cEntity* GetControllingEntity() { return this; }
    virtual cEntity* GetDriver() const { return nullptr; }
    virtual int32_t GetWeaponRange() const { return kDefaultWeaponRange; }
    virtual bool IsPhysical() const { return false; }
    virtual void ResetUpdateRate();
    // attacker: who is credited with the fire, or null. Burning entities
    // bring their own.
    virtual void SetOnFire(cEntity*) {}
    virtual bool IsOnFire() const { return false; }
    virtual void SetStuck(bool flag);
    // Answers whether the entity was alive.
    virtual bool Kill();
    virtual void SetAlive() { mPresenceFlags |= kPresenceAlive; }
    virtual cEntityListener* CreateListener();
    virtual void OnFirstScriptRef();
    virtual void OnLastScriptRef();
    virtual void OnSectorUnloaded() {}
    // Compared unsigned: the lowest rank goes first.
    virtual uint32_t GetRemovalRank(const sFixedVector&) const { return 0; }
    virtual bool IsRemovable() const { return false; }
    virtual void UpdateOnScreen();
    virtual void OnEnterScreen() {}
    virtual void OnLeaveScreen() {}
    // The attachment partner is gone.
    virtual void OnDetached() { mAttached = 0; }
    // The attached entity's update, run by the attachment table on due
    // frames in place of the process walk.
    virtual void ProcessAsAttachment(cEntity& partner, const sFixedVector& offset, int16_t heading);
    virtual void FollowParent(cEntity& parent, const sFixedVector& offset, int16_t angle);
    virtual void GetUpdateRate(uint8_t& shift, uint8_t& phase) const;
    virtual bool CountsAsWorldEntity() const { return true; }
    // Damaged enough that nobody relies on the entity (a cover entity is
    // not used then).
    virtual bool IsBadlyDamaged() const { return false; }

    // --- placement ---
    // Rows right, forward, up; t is the position.
    const sFixedMatrix& GetMatrix() const { return mMatrix; }
    sShortVector GetRight() const { return Row(0); }
    sShortVector GetForward() const { return Row(1); }
    sShortVector GetUp() const { return Row(2); }
    int32_t GetHeading() const;
    // Turns the heading towards angle by at most limit x 2^updateShift.
    void TurnTowardsLimited(int32_t angle, int32_t limit);
    void SetHeadingLevel(int32_t angle);
    bool HasMoved() const { return mMoved != 0; }
    void ClearMoved() { mMoved = 0; }

    // --- lists ---
    uint8_t ProcessListIndex() const { return static_cast<uint8_t>((mStateBits & kStateListMask) >> kStateListShift); }
    bool IsInSectorList() const { return tSectorLink::mNext != nullptr; }
    bool IsDying() const { return mDying != 0; }
    // Set by the process lists when they queue the entity.
    void MarkDying() { mDying = 1; }

    // --- update rate ---
    bool IsUpdateDue() const;
    void RefreshUpdateRate();
    // The rate a mover asks for; 0 while the script hold pins the rate
    // (stateBits bit 0) or its player's input is locked.
    void SetMode(uint8_t shift);
    // The first script reference pins the rate at every frame; a script may
    // let the entity follow its own rate again (pinned false) and pin it
    // once more.
    void SetRatePinned(bool pinned);
    bool IsRatePinned() const { return (mStateBits & kStateScriptHeld) != 0; }
    // A script stops (or lets run again) the entity's own update.
    void SetUpdateStopped(bool stopped);
    bool IsUpdateStopped() const { return (mWorldFlags & kWorldUpdateStopped) != 0; }
    uint8_t UpdateShift() const { return mUpdateShift; }
    uint8_t UpdateMask() const { return mUpdateMask; }
    uint8_t WantedShift() const { return mWantedShift; }
    uint8_t UpdatePhase() const { return mUpdatePhase; }

    // --- flags ---
    uint16_t StateBits() const { return mStateBits; }
    uint16_t WorldFlags() const { return mWorldFlags; }
    uint8_t PresenceFlags() const { return mPresenceFlags; }
    uint16_t ProofFlags() const { return mProofFlags; }
    void SetProofFlags(uint16_t mask) { mProofFlags |= mask; }
    void SetStuckCheck(bool on, bool evenWhenMoving = false);
    void SetWatched(bool watched);
    bool IsStuck() const { return (mWorldFlags & kWorldStuck) != 0; }
    // Set by a mover's own step when it presses into what it meets; the
    // mover collision pass clears it for every mover as it starts.
    bool IsBumped() const { return (mWorldFlags & kWorldBumped) != 0; }
    void SetBumped(bool flag) {
        mWorldFlags = static_cast<uint16_t>(flag ? mWorldFlags | kWorldBumped : mWorldFlags & ~kWorldBumped);
    }
    void SetWorldOwned(bool flag);
    bool IsWorldOwned() const { return (mWorldFlags & kWorldOwned) != 0; }
    void SetCollidableWhileAttached(bool flag);
    void SetCollisionMode(uint8_t mode) { mCollisionMode = mode; }
    void SetCategory(uint8_t category) { mCategory = category; }
    // Bit 12 of the state bits, which the classes read as they choose (a
    // ped's speech picks its line by it).
    void SetStateBit12(bool flag) {
        mStateBits = static_cast<uint16_t>(flag ? mStateBits | kStateBit12 : mStateBits & ~kStateBit12);
    }
    bool IsScriptOwned() const { return (mPresenceFlags & kPresenceScriptOwned) != 0; }
    bool IsAlive() const { return (mPresenceFlags & kPresenceAlive) != 0; }
    bool IsEnabled() const { return (mPresenceFlags & kPresenceEnabled) != 0; }
    bool IsOnScreen() const { return (mPresenceFlags & kPresenceOnScreen) != 0; }
    // On screen, alive and enabled all at once: the entity gets its
    // full-detail step.
    bool IsFullySimulated() const {
        constexpr uint8_t kFull = kPresenceOnScreen | kPresenceAlive | kPresenceEnabled;
        return (mPresenceFlags & kFull) == kFull;
    }
    bool IsInWater() const { return (mStateBits & kStateInWater) != 0; }
    bool IsReleased() const { return mReleased != 0; }
    // The renderer marks entities a camera saw this frame.
    void MarkSeen() { mStateBits |= kStateSeen; }
    void SetOnScreen(bool flag);
    uint8_t DamageCountdown() const { return static_cast<uint8_t>((mStateBits & kStateDamageMask) >> kStateDamageShift); }
    uint8_t GetAttachMode() const { return static_cast<uint8_t>((mStateBits & kStateAttachMask) >> kStateAttachShift); }
    void SetAttachMode(uint8_t mode);
    bool IsAttached() const { return mAttached != 0; }
    void SetAttached(uint8_t attached) { mAttached = attached; }
    uint8_t GetPlayerIndex() const { return mPlayerIndex; }
    // Whether a player is near; the listener's notice of it comes with the
    // listeners' player events.
    void SetPlayerNear(bool on) { mPlayerNear = on ? 1 : 0; }
    bool IsPlayerNear() const { return mPlayerNear != 0; }
    // The process lists track the entities flagged as near-player
    // candidates.
    void SetNearPlayerCandidate(bool on) { mNearPlayerCandidate = on ? 1 : 0; }
    bool IsNearPlayerCandidate() const { return mNearPlayerCandidate != 0; }
    // Two switches the side activities throw on an entity; kept as given,
    // each on its own, for the entity's own code (nothing reads them yet).
    static constexpr uint8_t kScriptMarkB = 1u << 0;
    static constexpr uint8_t kScriptMarkSecondA = 1u << 1;
    uint8_t ScriptMarks() const { return mScriptMarks; }
    void SetScriptMark(uint8_t mark, bool on) {
        mScriptMarks = static_cast<uint8_t>(on ? mScriptMarks | mark : mScriptMarks & ~mark);
    }
    cPlayer* GetPlayer() const;
    uint16_t SoundSlot() const { return mSoundSlot; }
    // The sound-entity record the entity owns; released with the entity.
    void SetSoundSlot(uint16_t slot) { mSoundSlot = slot; }
    uint32_t RenderWord() const { return mRenderWord; }
    // Dynamic props: a record whose first word is 0 gives the render word.
    void SetRenderWordFrom(const uint32_t* record);

    // The number the script probe names the entity by; 0 until it names it.
    uint32_t ProbeNumber() const { return mProbeNumber; }
    void SetProbeNumber(uint32_t number) { mProbeNumber = number; }

    // --- collision extents ---
    // Two extents in 1/256 units that the entity's class measures its body
    // by (vehicles take them from their model); 0 until set.
    int16_t GetCollisionExtent(int32_t which) const { return mCollisionExtents[which & 1]; }
    void SetCollisionExtents(int16_t first, int16_t second) {
        mCollisionExtents[0] = first;
        mCollisionExtents[1] = second;
    }

    // --- damage and group ---
    cEntity* GetLastDamagedBy() const { return mLastDamager.Get<cEntity>(); }
    // The last damage as a killing that sent no damage record records it.
    void SetLastDamage(cEntity* damager, uint8_t kind) {
        mLastDamager.Assign(damager);
        mLastDamageType = kind;
    }
    cWeakPtrTarget* GetCollective() const { return mCollective.Target(); }
    uint8_t GetLastDamageType() const { return mLastDamageType; }

    // --- script hold ---
    // A script handle was made for the entity or let go of it. The first
    // reference runs OnFirstScriptRef, the last OnLastScriptRef.
    // ReleaseScriptRef tells the released event's subscribers of the last
    // one; DropScriptRef (a handle that was reset) lets go silently.
    void AddScriptRef();
    void ReleaseScriptRef();
    void DropScriptRef();
    uint32_t ScriptRefs() const { return mScriptRefs; }

    // --- listener and subscriptions ---
    cEntityListener* Listener() const { return mListener; }
    cEntityListener& GetListener();
    bool SubscribeDamaged(const sCallbackHandle& handle);
    // Refused while the entity is dead.
    bool SubscribeDeath(const sCallbackHandle& handle);
    bool SubscribeVisible(const sCallbackHandle& handle);
    bool SubscribeReleased(const sCallbackHandle& handle);
    bool SubscribeOffScreen(const sCallbackHandle& handle);
    bool SubscribeStuck(const sCallbackHandle& handle);
    bool SubscribeEnterWater(const sCallbackHandle& handle);
    bool SubscribeLeaveWater(const sCallbackHandle& handle);
    bool SubscribeBurnout(const sCallbackHandle& handle);
    // stunt 1 to 8
    bool SubscribeStunt(int32_t stunt, const sCallbackHandle& handle);
    bool SubscribeMarkedForRemoval(const sCallbackHandle& handle);
    void PostBurnout();
    void PostStunt(int32_t stunt);

    // Kinds 1 enter and 2 leave (an area), 4 enter deep and 16 leave far (a
    // location); 8 and 32 are their opposites.
    bool AddAreaTrigger(iPosition& primitive, const sCallbackHandle& handle, uint8_t kind);
    // Kinds 1 near and 2 far; distance in 4.12.
    bool AddDistanceTrigger(cEntity& other, int32_t distance, const sCallbackHandle& handle, uint8_t kind);
    bool AddDistanceTrigger(int32_t x, int32_t y, int32_t distance, const sCallbackHandle& handle, uint8_t kind);

protected:
    void SetWantedShift(uint8_t shift);

private:
    sShortVector Row(int32_t row) const {
        return {mMatrix.m[row * 3], mMatrix.m[row * 3 + 1], mMatrix.m[row * 3 + 2]};
    }
    void SetRow(int32_t row, const sShortVector& v);
    void SetDamageCountdown(uint8_t count);
    void SetScriptHeld(bool held);
    void PostEvent(uint8_t word);
    bool Subscribe(uint8_t word, const sCallbackHandle& handle, uint32_t flags);
    // The sector whose list holds the entity; null while in none.
    sSector* CurrentSector() const;
    void LeaveSector();
    void EnterSector(sSectorCell cell);
    void DeleteListener();
    void ChangeOnScreen(bool onScreen);

    // Wide enough that no number of handles wraps it: a wrapped count would
    // let the entity go while handles still point at it.
    uint32_t mScriptRefs = 0;
    sFixedMatrix mMatrix{};
    uint32_t mRenderWord = 0x800040;
    uint8_t mUpdateShift = 0;
    uint8_t mUpdateMask = 0;
    uint8_t mWantedShift = 0;
    uint8_t mUpdatePhase = 0;
    uint16_t mStateBits = 0;
    int32_t mRadius = 0;
    uint8_t mAttached = 0;
    uint8_t mCollisionMode = 0;
    uint16_t mProofFlags = 0;
    uint16_t mWorldFlags = 0;
    uint16_t mSoundSlot = 0;
    uint8_t mPlayerIndex = 0;
    uint8_t mLastDamageType = 0;
    uint8_t mCategory = 2;
    uint8_t mPresenceFlags = 0;
    uint8_t mDying = 0;
    uint8_t mReleased = 0;
    uint8_t mMoved = 1;
    uint8_t mPlayerNear = 0;
    uint8_t mNearPlayerCandidate = 0;
    uint8_t mScriptMarks = 0;
    int16_t mCollisionExtents[2] = {0, 0};
    uint32_t mProbeNumber = 0;
    cEntityListener* mListener = nullptr;
    cWeakRef mLastDamager;
    cWeakRef mCollective;
};

// The two counters that hand out update phases; the shutdown clears both.
void ResetEntityPhaseCounters();

// Kill reports to the script processes: one switch for kills by the player,
// one for all others. Both are off after a shutdown.
void SetKillReports(bool playerKills, bool otherKills);
