/*
 * Implements the behaviour shared by world entities: update pacing, sector membership,
 * orientation, attachment, damage, script ownership and events. State sits in packed bit words,
 * and most setters change the bit first and then post an event or call a hook, only on a real
 * change. Position changes go through SetPosition, which keeps the sector lists in step with the
 * matrix. Script references override the world's ownership: while one is held, Delete only unlists
 * the entity, and the last release either hands it back to the world or deletes it. Events reach
 * subscribers through a listener created on first use.
 */
#include "engine/core/Entity.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/EntityListener.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/KillReports.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/WorldReports.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Player.h"

namespace {

// Each new entity takes the next value of one of these as its phase, which spreads entities with
// the same update rate over different frames. Wrapping from 255 to 0 does no harm, as only the low
// bits are compared.
std::array<uint8_t, 2> gPhaseCounters{};

struct sKillReports {
    bool playerKills = false;
    bool otherKills = false;
};
sKillReports gKillReports;

constexpr int32_t kPlayerTypeId = 54;
// Reported as the weapon when the killer is not a ped or there is no killer.
constexpr int32_t kNonPedWeaponType = 29;
// FollowParent mode 1 turns by at most this much per update step.
constexpr int32_t kFollowTurnLimit = 4000;

// Keeps the low 16 bits and does not saturate: 32768 becomes -32768. Callers rely on axis
// components staying near 4096.
int16_t Clip16(int32_t v) { return static_cast<int16_t>(v); }

// Each product of two 4.12 numbers has 24 fraction bits, hence the shift. Forward (0, 4096, 0)
// crossed with up (0, 0, 4096) gives right (4096, 0, 0), the order used by the SetForward methods.
sShortVector Cross(const sShortVector& a, const sShortVector& b) {
    return {Clip16((a.y * b.z - a.z * b.y) >> kFixedShift), Clip16((a.z * b.x - a.x * b.z) >> kFixedShift),
            Clip16((a.x * b.y - a.y * b.x) >> kFixedShift)};
}

// a cos + b sin, one 4.12 product per term.
sShortVector Turn(const sShortVector& a, const sShortVector& b, int32_t c, int32_t s) {
    return {Clip16((a.x * c + b.x * s) >> kFixedShift), Clip16((a.y * c + b.y * s) >> kFixedShift),
            Clip16((a.z * c + b.z * s) >> kFixedShift)};
}

// Damage type to the proof bit of its class; -1 for types without one.
int32_t ProofBitOfDamageType(int32_t type) {
    // Bits 2, 4 and 5 never come out of this table: IsCollidable reads bit 2, and CanBeDamagedBy
    // tests 4 and 5 by who did the damage.
    switch (type) {
        case 1:
        case 2: return 0;
        case 3: return 11;
        case 4: return 12;
        case 5: return 3;
        case 6:
        case 7:
        case 10: return 1;
        case 8:
        case 9: return 10;
        case 14: return 6;
        case 0:
        case 11:
        case 12: return 13;
        default: return -1;
    }
}

// A vehicle counts as the player only while its driver is of the player type; an empty one does
// not.
bool IsPlayerOrPlayerDriven(const cEntity& damager) {
    const int32_t id = damager.GetTypeId();
    if (id == kPlayerTypeId) return true;
    if (!IsVehicleTypeId(id)) return false;
    const cEntity* driver = damager.GetDriver();
    return driver && driver->GetTypeId() == kPlayerTypeId;
}

}  // namespace

// Entities that already exist keep the phase they were given.
void ResetEntityPhaseCounters() { gPhaseCounters = {}; }

void SetKillReports(bool playerKills, bool otherKills) { gKillReports = {playerKills, otherKills}; }

bool AreKillReportsOn(bool byPlayer) { return byPlayer ? gKillReports.playerKills : gKillReports.otherKills; }

// --- construction ---

cEntity::cEntity(uint8_t listIndex, uint8_t phaseCounter) {
    tSectorLink::mNext = tSectorLink::mPrevious = nullptr;
    // The pool's storage would keep worldFlags bits 9 to 15; fresh objects
    // have nothing to keep, so all start clear.
    mStateBits = static_cast<uint16_t>(((listIndex & 15u) << kStateListShift) | kStateCollidable |
                                       (2u << kStateAttachShift) | kStateBit12 | kStateRateChanged);
    mSoundSlot = kInitialSoundSlot;
    // The alive bit stays clear until the class calls SetAlive.
    mPresenceFlags = kPresenceEnabled | kPresenceBit4;
    // Only the lowest bit of phaseCounter selects the counter, so any value is a valid index.
    uint8_t& counter = gPhaseCounters[phaseCounter & 1u];
    mUpdatePhase = counter++;
    SetInWater(false);
    mMatrix.SetIdentity();
    mMatrix.t = {0, 0, 0};
    // The entity is now in a process list but in no sector; its first SetPosition enters one.
    ProcessLists().AddToProcessList(listIndex, *this);
}

cEntity::~cEntity() {
    // An entity deleted while scripts held it has already left its process list, so it must not be
    // removed twice.
    if (IsListed()) ProcessLists().RemoveFromProcessList(*this);
    SoundManager().UnregisterEntity(mSoundSlot);
    DeleteListener();
    mLastDamager.Assign(nullptr);
    mCollective.Assign(nullptr);
    LeaveSector();
}

// --- process slots ---

void cEntity::Remove() {
    SetWorldOwned(false);
    EntityAttachments().OnEntityRemoved(*this);
    LeaveSector();
}

// Clearing the mark lets FollowParent turn the entity again; a heading set through
// TurnTowardsLimited or SetHeadingLevel holds off that turn until the next Process.
void cEntity::Process() {
    mWorldFlags &= static_cast<uint16_t>(~kWorldHeadingSet);
    RefreshUpdateRate();
}

// The wanted rate takes effect only here. A shift of 2 gives mask 3, an update every fourth frame;
// a shift of 0 gives mask 0, an update every frame.
void cEntity::RefreshUpdateRate() {
    uint8_t shift = 0;
    uint8_t phase = 0;
    GetUpdateRate(shift, phase);
    mUpdateShift = shift;
    mUpdateMask = static_cast<uint8_t>((1u << shift) - 1);
    mUpdatePhase = phase;
    mStateBits &= static_cast<uint16_t>(~kStateRateChanged);
}

void cEntity::GetUpdateRate(uint8_t& shift, uint8_t& phase) const {
    shift = mWantedShift;
    phase = mUpdatePhase;
}

bool cEntity::IsUpdateDue() const {
    // With mask 3 and phase 1 the entity is due on frames 2, 6 and 10, one frame ahead of an
    // entity with phase 0.
    return ((ScriptFrameCounter() + mUpdatePhase) & mUpdateMask) == mUpdateMask;
}

void cEntity::ProcessEveryFrame() {
    UpdateOnScreen();
    // Cleared only after UpdateOnScreen has read it, so the bit must be raised again before the
    // next pass or the entity goes off screen.
    mStateBits &= static_cast<uint16_t>(~kStateSeen);
    // Two bits that count down and wrap: after damage 2 goes to 1, then 0, and the recent-damage
    // flag falls on the second pass. From 0 it wraps to 3 and keeps running, which only clears a
    // flag that is already clear.
    const uint8_t countdown = static_cast<uint8_t>((DamageCountdown() - 1) & 3u);
    SetDamageCountdown(countdown);
    if (countdown == 0) mWorldFlags &= static_cast<uint16_t>(~kWorldRecentlyDamaged);
    UpdateTriggers();
}

void cEntity::UpdateTriggers() {
    if (!mListener) return;
    UpdateAreaTriggers(mListener->areaTriggers, *this);
    UpdateDistanceTriggers(mListener->distanceTriggers, *this);
}

// Three outcomes. A script-owned entity only leaves its process list and survives until its last
// reference goes; the listed check makes the removal event post once. With now set, the object is
// gone on return and must not be touched. Otherwise it is queued.
void cEntity::Delete(bool now) {
    if (IsScriptOwned()) {
        if (!IsListed()) return;
        ProcessLists().RemoveFromProcessList(*this);
        PostEvent(kEntityEventMarkedForRemoval);
    } else if (now) {
        Remove();
        delete this;
    } else if (!mDying) {
        // Stops the entity from being queued twice, and keeps Kill from reporting a death for
        // something already being removed.
        mDying = 1;
        ProcessLists().QueueForDeletion(*this);
    }
}

// --- placement ---

void cEntity::SetPosition(const sFixedVector& position) {
    mMoved = 1;
    if (IsInSectorList()) {
        // The old cell must be worked out before mMatrix.t is overwritten, since the position is
        // the only record of which cell the entity is in.
        const sSectorCell oldCell = WorldToSector(mMatrix.t.x, mMatrix.t.y);
        const sSectorCell newCell = WorldToSector(position.x, position.y);
        if (oldCell == newCell) {
            mMatrix.t = position;
            return;
        }
        // Found by the old position, when the old cell is not resident by
        // searching every loaded sector.
        sSector* sector = CurrentSector();
        mMatrix.t = position;
        if (sector) {
            // The entity has already moved, so the sector is told the old cell explicitly.
            SectorGrid().RemoveFromSector(*sector, oldCell, *this);
        } else {
            tSectorLink::Unlink();
        }
    } else {
        mMatrix.t = position;
    }
    // This can end in Delete(false) for an ambient entity. That only queues it, so the object is
    // still valid when SetPosition returns.
    EnterSector(WorldToSector(position.x, position.y));
}

void cEntity::EnterSector(sSectorCell cell) {
    cSectorGrid& grid = SectorGrid();
    sSector* sector = grid.Sector(cell);
    // A sector on its way out is treated as not loaded, or the entity would join a list that is
    // about to go.
    if (sector && sector->loaded && !grid.IsEvicting(cell)) {
        grid.AddToSector(*sector, cell, *this);
    } else if (IsScriptOwned()) {
        // Scripts may place an entity anywhere, so its sector is loaded on the spot instead of the
        // entity being dropped.
        grid.AddToSector(grid.LoadSectorNow(cell.column, cell.row), cell, *this);
    } else {
        // Ambient entities never live in unloaded sectors.
        if (IsAttached()) Detach();
        Delete(false);
    }
}

// Null means that the entity is in no list or that no sector could be found for it. Callers then
// fall back to plain unlinking.
sSector* cEntity::CurrentSector() const {
    if (!IsInSectorList()) return nullptr;
    sSector* sector = SectorGrid().Sector(WorldToSector(mMatrix.t.x, mMatrix.t.y));
    return sector ? sector : SectorGrid().FindSectorHolding(*this);
}

void cEntity::LeaveSector() {
    if (!IsInSectorList()) return;
    const sSectorCell cell = WorldToSector(mMatrix.t.x, mMatrix.t.y);
    if (sSector* sector = CurrentSector()) {
        SectorGrid().RemoveFromSector(*sector, cell, *this);
    } else {
        tSectorLink::Unlink();
    }
}

// Row 0 is right, row 1 forward and row 2 up. Neither mMoved nor the other rows are touched; that
// is left to the caller.
void cEntity::SetRow(int32_t row, const sShortVector& v) {
    mMatrix.m[row * 3] = v.x;
    mMatrix.m[row * 3 + 1] = v.y;
    mMatrix.m[row * 3 + 2] = v.z;
}

// Heading 0 looks along +y and a growing angle turns towards +x, the inverse of the sine and
// cosine placed in SetHeading. The result is wrapped to a signed 16-bit angle.
int32_t cEntity::GetHeading() const {
    const sShortVector forward = GetForward();
    const int32_t minusX = -forward.x;
    const int32_t y = forward.y;
    return static_cast<int16_t>(-FixedAtan2(minusX, y));
}

void cEntity::SetHeading(int32_t angle) {
    mMoved = 1;
    const int32_t s = FixedSin(angle);
    const int32_t c = FixedCos(angle);
    const sShortVector forward = GetForward();
    // For a level entity the two rows follow directly from the angle and the up row can stay, so
    // no rounding builds up from repeated turns.
    if (forward.z == 0 && GetRight().z == 0) {
        SetRow(1, {Clip16(s), Clip16(c), 0});
        SetRow(0, {Clip16(c), Clip16(-s), 0});
        return;
    }
    // Keeps the pitch by turning only the horizontal part. For forward (0, 3547, 2048) the length
    // is 3547, and at heading 0 the same vector comes out again.
    const int32_t horizontal =
        static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(forward.x * forward.x + forward.y * forward.y)));
    SetForward({Clip16((horizontal * s) >> kFixedShift), Clip16((horizontal * c) >> kFixedShift), forward.z});
    // SetForward took the right axis from the old up axis, which no longer matches the new
    // forward, so the three must be squared up.
    Orthonormalise(mMatrix);
}

// Turns forward and up in their common plane, leaving right as it is; on an upright entity a
// positive angle lifts the nose. All rows are read before any is written.
void cEntity::Pitch(int32_t angle) {
    const int32_t s = FixedSin(angle);
    const int32_t c = FixedCos(angle);
    const sShortVector forward = GetForward();
    const sShortVector up = GetUp();
    const sShortVector newForward = Turn(forward, up, c, s);
    // A turn that would bring forward too near the vertical is refused whole: no row and no moved
    // mark changes.
    if (std::abs(newForward.z) > kMaxAxisZ) return;
    const sShortVector minusForward{Clip16(-forward.x), Clip16(-forward.y), Clip16(-forward.z)};
    SetRow(1, newForward);
    SetRow(2, Turn(up, minusForward, c, s));
    mMoved = 1;
}

// The counterpart of Pitch about the forward axis. On an upright entity a positive angle lowers
// the right side, and the same steepness limit applies to the right axis.
void cEntity::Roll(int32_t angle) {
    const int32_t s = FixedSin(angle);
    const int32_t c = FixedCos(angle);
    const sShortVector right = GetRight();
    const sShortVector up = GetUp();
    const sShortVector minusUp{Clip16(-up.x), Clip16(-up.y), Clip16(-up.z)};
    const sShortVector newRight = Turn(right, minusUp, c, s);
    if (std::abs(newRight.z) > kMaxAxisZ) return;
    SetRow(0, newRight);
    SetRow(2, Turn(up, right, c, s));
    mMoved = 1;
}

// Replaces the up row alone; right and forward are not made square to it.
void cEntity::SetUpVector(const sShortVector& up) {
    SetRow(2, up);
    mMoved = 1;
}

void cEntity::SetForward(const sShortVector& forward) {
    mMoved = 1;
    SetRow(1, forward);
    // A level forward gives exact axes without multiplying: (0, 4096, 0) yields right (4096, 0,
    // 0). It also resets up to vertical, so any roll is lost; use SetForwardKeepUp to keep it.
    if (forward.z == 0) {
        SetRow(0, {forward.y, Clip16(-forward.x), 0});
        SetRow(2, {0, 0, static_cast<int16_t>(kFixedOne)});
    } else {
        SetRow(0, Cross(forward, GetUp()));
    }
}

void cEntity::SetForwardKeepUp(const sShortVector& forward) {
    mMoved = 1;
    SetRow(1, forward);
    SetRow(0, Cross(forward, GetUp()));
}

void cEntity::SetMatrix(const sFixedMatrix& matrix) {
    // The translation may not simply be copied with the rest: SetPosition needs the old one still
    // in place to leave the old sector.
    SetPosition(matrix.t);
    CopyRotation(mMatrix, matrix);
}

// The rotation about x, then about y, then about z.
void cEntity::SetRotation(int32_t a, int32_t b, int32_t c) {
    sFixedMatrix aboutX{};
    sFixedMatrix aboutY{};
    sFixedMatrix aboutZ{};
    aboutX.SetRotateX(a);
    aboutY.SetRotateY(b);
    aboutZ.SetRotateZ(c);
    sFixedMatrix rotation{};
    sFixedMatrix::Multiply(rotation, aboutX, aboutY);
    // The result is also the first factor here, so Multiply must go on allowing the two to
    // overlap.
    sFixedMatrix::Multiply(rotation, rotation, aboutZ);
    // Only the rotation is taken over, so the entity stays where it is.
    CopyRotation(mMatrix, rotation);
    mMoved = 1;
}

void cEntity::SetMatrixWithOffset(const sFixedMatrix& matrix, const sFixedVector& offset) {
    CopyRotation(mMatrix, matrix);
    // The offset is subtracted along the world axes, not turned by the matrix.
    SetPosition({matrix.t.x - offset.x, matrix.t.y - offset.y, matrix.t.z - offset.z});
}

void cEntity::TurnTowardsLimited(int32_t angle, int32_t limit) {
    const int32_t heading = GetHeading();
    // An entity updated less often may turn further at each update, which keeps its turning speed:
    // a limit of 4000 becomes 16000 at shift 2.
    const int32_t step = limit << mUpdateShift;
    // The difference is wrapped to 16 bits before it is clamped. From heading 30000 to angle
    // -30000 it is -60000, which wraps to 5536, a short turn on instead of a long one back.
    const int32_t difference = std::clamp<int32_t>(static_cast<int16_t>(angle - heading), -step, step);
    SetHeading(heading + difference);
    mWorldFlags |= kWorldHeadingSet;
}

// Unlike SetHeading, this drops pitch and roll, since the forward vector has no z.
void cEntity::SetHeadingLevel(int32_t angle) {
    SetForward({Clip16(FixedSin(angle)), Clip16(FixedCos(angle)), 0});
    mWorldFlags |= kWorldHeadingSet;
}

sFixedVector cEntity::GetExtents() const {
    const sFixedVector half = GetHalfExtents();
    return {half.x * 2, half.y * 2, half.z * 2};
}

// --- attachments ---

bool cEntity::IsAttachedTo(const cEntity& other) const {
    return mAttached && EntityAttachments().FindPartner(*this) == &other;
}

// A mode of 0 to 3 is also the follow mode that FollowParent reads; larger
// modes belong to the attachment table's callers and leave it as it was.
void cEntity::AttachTo(cEntity& other, const sFixedVector& offset, uint8_t mode) {
    if (mode <= 3) SetAttachMode(mode);
    EntityAttachments().Attach(*this, other, mode, offset);
}

void cEntity::Detach() { EntityAttachments().Detach(*this); }

void cEntity::SetAttachMode(uint8_t mode) {
    mStateBits = static_cast<uint16_t>((mStateBits & ~kStateAttachMask) | ((mode & 3u) << kStateAttachShift));
}

// The default ignores the parent, offset and angle; following the parent takes a call to
// FollowParent.
void cEntity::ProcessAsAttachment(cEntity&, const sFixedVector&, int16_t) { Process(); }

void cEntity::FollowParent(cEntity& parent, const sFixedVector& offset, int16_t angle) {
    const sFixedMatrix& frame = parent.GetMatrix();
    const uint8_t mode = GetAttachMode();
    // Rigid: turned by angle about its own z, shifted by offset, then carried by the parent's
    // whole matrix. The order of the factors matters, as the offset is in the parent's frame.
    if (mode == 2) {
        sFixedMatrix local{};
        local.SetRotateZ(angle);
        local.t = offset;
        sFixedMatrix world{};
        sFixedMatrix::Multiply(world, local, frame);
        SetMatrix(world);
    } else if (mode == 3) {
        // The offset lies along the world axes here, so the parent's turning has no effect and the
        // entity keeps its own rotation.
        const sFixedVector& base = parent.GetPosition();
        SetPosition({base.x + offset.x, base.y + offset.y, base.z + offset.z});
    } else {
        // Mode 1 also eases the heading towards the parent's, but gives way to a heading already
        // set since the last Process. The turn itself sets that mark, so it happens once per
        // Process.
        if (mode == 1 && !(mWorldFlags & kWorldHeadingSet)) {
            TurnTowardsLimited(parent.GetHeading() + angle, kFollowTurnLimit);
        }
        // Modes 0 and 1 carry the offset round with the parent, while the entity's own pitch and
        // roll are not taken from it.
        std::array<sFixedVector, 1> turned{offset};
        RotateVectors(turned, turned, frame);
        const sFixedVector& base = parent.GetPosition();
        SetPosition({base.x + turned[0].x, base.y + turned[0].y, base.z + turned[0].z});
    }
    OnTransformChanged();
}

// --- flags ---

void cEntity::SetEnabled(bool flag) {
    mPresenceFlags = static_cast<uint8_t>(flag ? mPresenceFlags | kPresenceEnabled : mPresenceFlags & ~kPresenceEnabled);
}

void cEntity::SetCollidable(bool flag) {
    mStateBits = static_cast<uint16_t>(flag ? mStateBits | kStateCollidable : mStateBits & ~kStateCollidable);
}

void cEntity::SetCollidableWhileAttached(bool flag) {
    mWorldFlags = static_cast<uint16_t>(flag ? mWorldFlags | kWorldCollidableAttached
                                             : mWorldFlags & ~kWorldCollidableAttached);
}

// Attachment is tested first and wins over the rest unless kWorldCollidableAttached is set. With a
// collision mode, proof bit 2 decides and the ordinary collidable bit is not looked at.
bool cEntity::IsCollidable() const {
    if (mAttached && !(mWorldFlags & kWorldCollidableAttached)) return false;
    if (mCollisionMode) return !(mProofFlags & (1u << 2));
    return (mStateBits & kStateCollidable) != 0;
}

// The two bits are written independently, so switching the check off does not clear evenWhenMoving
// unless false is passed for it too.
void cEntity::SetStuckCheck(bool on, bool evenWhenMoving) {
    mWorldFlags = static_cast<uint16_t>(on ? mWorldFlags | kWorldStuckCheck : mWorldFlags & ~kWorldStuckCheck);
    mWorldFlags = static_cast<uint16_t>(evenWhenMoving ? mWorldFlags | kWorldStuckAlways
                                                       : mWorldFlags & ~kWorldStuckAlways);
}

void cEntity::SetWatched(bool watched) {
    mWorldFlags = static_cast<uint16_t>(watched ? mWorldFlags | kWorldWatched : mWorldFlags & ~kWorldWatched);
}

void cEntity::SetStuck(bool flag) {
    const bool was = IsStuck();
    mWorldFlags = static_cast<uint16_t>(flag ? mWorldFlags | kWorldStuck : mWorldFlags & ~kWorldStuck);
    // Posted only on the change to stuck; neither staying stuck nor coming free posts anything.
    if (flag && !was) PostEvent(kEntityEventStuck);
}

void cEntity::SetWorldOwned(bool flag) {
    if (flag == IsWorldOwned()) return;
    mWorldFlags = static_cast<uint16_t>(flag ? mWorldFlags | kWorldOwned : mWorldFlags & ~kWorldOwned);
    // While scripts own the entity only the flag changes. OnFirstScriptRef has already run the
    // release hook, and OnLastScriptRef reads the flag to decide whether to hand the entity back.
    if (IsScriptOwned()) return;
    if (flag) {
        OnWorldOwned();
    } else {
        OnWorldReleased();
    }
}

void cEntity::SetInWater(bool flag) {
    if (flag == IsInWater()) return;
    // The bit changes before the event and the hook, so both see the new state; the check above
    // keeps a repeated call from posting again.
    mStateBits = static_cast<uint16_t>(flag ? mStateBits | kStateInWater : mStateBits & ~kStateInWater);
    if (flag) {
        PostEvent(kEntityEventEnterWater);
        OnEnterWater();
    } else {
        PostEvent(kEntityEventLeaveWater);
        OnLeaveWater();
    }
}

void cEntity::SetDamageCountdown(uint8_t count) {
    mStateBits = static_cast<uint16_t>((mStateBits & ~kStateDamageMask) | ((count & 3u) << kStateDamageShift));
}

// The record is two words; the second is taken only if the first is zero, otherwise the current
// render word stays.
void cEntity::SetRenderWordFrom(const uint32_t* record) {
    if (record[0] == 0) mRenderWord = record[1];
}

cPlayer* cEntity::GetPlayer() const { return PlayerTable().Get(mPlayerIndex); }

// --- update rate ---

void cEntity::SetWantedShift(uint8_t shift) {
    mWantedShift = shift;
    // This only asks for a new rate; the old mask stays in use until RefreshUpdateRate adopts the
    // wanted shift and clears the flag.
    if (mWantedShift != mUpdateShift) mStateBits |= kStateRateChanged;
}

void cEntity::SetMode(uint8_t shift) {
    // Pinned entities and those of a player with locked input are held at an update every frame,
    // whatever was asked for.
    if (IsRatePinned() || IsPlayerInputLocked(mPlayerIndex)) shift = 0;
    SetWantedShift(shift);
}

void cEntity::SetRatePinned(bool pinned) {
    // Pinning uses the same bit as the script hold, so a script reference coming or going can
    // change it as well.
    SetScriptHeld(pinned);
    // Marks the rate changed; an unpinned entity asks for its own rate at
    // its next update.
    if (pinned) SetWantedShift(0);
}

void cEntity::SetUpdateStopped(bool stopped) {
    mWorldFlags = static_cast<uint16_t>(stopped ? mWorldFlags | kWorldUpdateStopped
                                                : mWorldFlags & ~kWorldUpdateStopped);
}

void cEntity::ResetUpdateRate() {
    if (mWantedShift != 0) mStateBits |= kStateRateChanged;
    mWantedShift = 0;
}

// --- on screen ---

void cEntity::UpdateOnScreen() { ChangeOnScreen((mStateBits & kStateSeen) != 0); }

// Holds only until the next ProcessEveryFrame, which sets the state again from the seen bit.
void cEntity::SetOnScreen(bool flag) { ChangeOnScreen(flag); }

void cEntity::ChangeOnScreen(bool onScreen) {
    if (onScreen == IsOnScreen()) return;
    mPresenceFlags = static_cast<uint8_t>(onScreen ? mPresenceFlags | kPresenceOnScreen
                                                   : mPresenceFlags & ~kPresenceOnScreen);
    if (onScreen) {
        PostEvent(kEntityEventVisible);
        OnEnterScreen();
    } else {
        PostEvent(kEntityEventOffScreen);
        OnLeaveScreen();
    }
}

// --- damage and death ---

void cEntity::OnDamaged(const sDamageInfo& damage) {
    // A vehicle damaging itself keeps the earlier damager, so Kill can still name whoever hit it
    // before. Any other hit replaces it, and one without an attacker clears it.
    const bool vehicleHitsItself = damage.attacker == this && IsVehicleTypeId(GetTypeId());
    if (!vehicleHitsItself) mLastDamager.Assign(damage.attacker);
    mWorldFlags |= kWorldRecentlyDamaged;
    SetDamageCountdown(2);
    // The entity keeps the kind in a byte.
    mLastDamageType = static_cast<uint8_t>(damage.damageKind);
    // Posted last, once the damager and the damage type can be read from the entity.
    PostEvent(kEntityEventDamaged);
}

bool cEntity::CanBeDamagedBy(const sDamageInfo& damage) const {
    const cEntity* damager = damage.attacker;
    // Something attached to this entity cannot hurt it.
    if (damager && damager->IsAttached() && damager->IsAttachedTo(*this)) return false;
    const int32_t proofBit = ProofBitOfDamageType(damage.damageKind);
    if (proofBit >= 0 && (mProofFlags & (1u << proofBit))) return false;
    constexpr uint16_t kProofOthers = 1u << 4;
    constexpr uint16_t kProofPlayer = 1u << 5;
    // With neither bit set, anyone may do damage. With either set, damage without a known source
    // is refused. If only kProofOthers is set, the player and vehicles the player drives still get
    // through.
    if (!(mProofFlags & (kProofOthers | kProofPlayer))) return true;
    if (!damager) return false;
    if (IsPlayerOrPlayerDriven(*damager)) return !(mProofFlags & kProofPlayer);
    return !(mProofFlags & kProofOthers);
}

// Returns true only for the call that ends the entity's life, so the death event is posted once.
bool cEntity::Kill() {
    if (!IsAlive()) return false;
    if (!mDying) {
        cEntity* killer = mLastDamager.Get<cEntity>();
        // Only the player's own type counts. A vehicle as last damager falls under the other kills
        // even with the player at the wheel.
        const bool byPlayer = killer && killer->GetTypeId() == kPlayerTypeId;
        if (byPlayer ? gKillReports.playerKills : gKillReports.otherKills) {
            const int32_t weapon =
                killer && IsPedTypeId(killer->GetTypeId()) ? GetPedWeaponType(*killer) : kNonPedWeaponType;
            WorldReports().EntityKilled(this, killer, weapon);
        }
    }
    // Cleared before the death event is posted, so by then IsAlive is false, a second Kill does
    // nothing and SubscribeDeath refuses.
    mPresenceFlags &= static_cast<uint8_t>(~kPresenceAlive);
    // A script-owned body stays attached; OnLastScriptRef detaches it once the scripts let go.
    if (!IsScriptOwned() && IsAttached()) Detach();
    PostEvent(kEntityEventDeath);
    // The group hears of it first; it keeps the place until it purges the
    // dead, while the body itself belongs to no group any more.
    if (cWeakPtrTarget* collective = GetCollective()) PostCollectiveMemberKilled(*collective);
    LeaveCollective();
    return true;
}

// An entity is in one collective at most, so it leaves the old one first. Null leaves it in none.
void cEntity::JoinCollective(cWeakPtrTarget* collective) {
    LeaveCollective();
    mCollective.Assign(collective);
}

// --- script hold ---

void cEntity::AddScriptRef() {
    // One more would wrap the count to 0, and a held entity would look unreferenced.
    if (mScriptRefs == UINT32_MAX) FatalError("Entity of type %d has too many script references", GetTypeId());
    if (mScriptRefs++ == 0) OnFirstScriptRef();
}

// A release without a matching reference is ignored rather than wrapping the count below zero.
// OnLastScriptRef may delete the object, so nothing may be done with it after that call.
void cEntity::ReleaseScriptRef() {
    if (mScriptRefs == 0) return;
    if (--mScriptRefs != 0) return;
    // The last handle went: OnLastScriptRef consumes the flag and fires the
    // released event.
    mWorldFlags |= kWorldReleasedByScripts;
    OnLastScriptRef();
}

// The same as ReleaseScriptRef but without the mark, so subscribers get no released event.
void cEntity::DropScriptRef() {
    if (mScriptRefs == 0) return;
    if (--mScriptRefs == 0) OnLastScriptRef();
}

void cEntity::SetScriptHeld(bool held) {
    mStateBits = static_cast<uint16_t>(held ? mStateBits | kStateScriptHeld : mStateBits & ~kStateScriptHeld);
}

void cEntity::OnFirstScriptRef() {
    mPresenceFlags |= kPresenceScriptOwned;
    // Counts as a pin on the sector for as long as scripts hold the entity; OnLastScriptRef takes
    // it off.
    if (sSector* sector = CurrentSector()) ++sector->refCount;
    // The world lets go of the entity, yet the world-owned flag stays set so that the last release
    // knows where to return it.
    if (IsWorldOwned()) OnWorldReleased();
    SetWantedShift(0);
    SetScriptHeld(true);
}

void cEntity::OnLastScriptRef() {
    mReleased = 1;
    // Must be cleared before the Delete below, which would otherwise take the script-owned path
    // and merely unlist the entity.
    mPresenceFlags &= static_cast<uint8_t>(~kPresenceScriptOwned);
    const bool isPlayer = GetTypeId() == kPlayerTypeId;
    if (!isPlayer) {
        // Asking for the rate already in use leaves it unchanged until the entity's class asks for
        // another; locked input still forces every frame.
        SetWantedShift(IsPlayerInputLocked(mPlayerIndex) ? 0 : mUpdateShift);
        SetScriptHeld(false);
    }
    if (mWorldFlags & kWorldReleasedByScripts) {
        mWorldFlags &= static_cast<uint16_t>(~kWorldReleasedByScripts);
        // Fired directly and before DeleteListener, which throws away the subscriptions.
        if (mListener) FireEvent(mListener->Event(kEntityEventReleased), kFireCall);
    }
    DeleteListener();
    if (IsAttached() && !IsAlive()) Detach();
    // The pin goes before the hand-back: a player is deleted at once below.
    sSector* sector = CurrentSector();
    if (sector && sector->refCount > 0) --sector->refCount;
    // An entity the world deleted while scripts held it only left its
    // process list: handing it back would leave it in its pool, never
    // updated, so it goes now whatever its mark. The mark was dropped from
    // the population when the first handle came.
    if (IsWorldOwned() && IsListed()) {
        OnWorldOwned();
    } else {
        // Cleared directly and not through SetWorldOwned, which would run the release hook a
        // second time.
        mWorldFlags &= static_cast<uint16_t>(~kWorldOwned);
        // A player is destroyed inside this call, so no member may be used after it; other
        // entities are queued.
        Delete(isPlayer);
    }
}

// --- listener and events ---

cEntityListener* cEntity::CreateListener() { return new cEntityListener(); }

// Created on first use, so an entity nobody subscribes to carries only a null pointer.
cEntityListener& cEntity::GetListener() {
    if (!mListener) mListener = CreateListener();
    return *mListener;
}

// Takes the area and distance triggers with it, as their lists live in the listener. The null
// pointer lets a later subscription start afresh.
void cEntity::DeleteListener() {
    delete mListener;
    mListener = nullptr;
}

// Without a listener the event is lost; it is not kept for later subscribers.
void cEntity::PostEvent(uint8_t word) {
    if (mListener) ::PostEvent(mListener->Event(word));
}

bool cEntity::Subscribe(uint8_t word, const sCallbackHandle& handle, uint32_t flags) {
    // The caller's handle stays as it is; a copy with the same receiver and index carries the
    // flags chosen for this event.
    sCallbackHandle withFlags(handle.receiver.Proxy(), handle.Index(), flags);
    return SubscribeEvent(GetListener().Event(word), withFlags);
}

bool cEntity::SubscribeDamaged(const sCallbackHandle& handle) { return Subscribe(kEntityEventDamaged, handle, 1); }

bool cEntity::SubscribeDeath(const sCallbackHandle& handle) {
    // The death event of a dead entity has already gone out, so a late subscription is refused
    // instead of waiting for good.
    return IsAlive() && Subscribe(kEntityEventDeath, handle, 3);
}

bool cEntity::SubscribeVisible(const sCallbackHandle& handle) {
    if (!Subscribe(kEntityEventVisible, handle, handle.Flags())) return false;
    // The change to on screen may have come before the subscription, so the event is posted now.
    // It goes to the whole event, so earlier subscribers can get it again.
    if (IsOnScreen()) PostEvent(kEntityEventVisible);
    return true;
}

bool cEntity::SubscribeReleased(const sCallbackHandle& handle) {
    return Subscribe(kEntityEventReleased, handle, handle.Flags());
}

bool cEntity::SubscribeOffScreen(const sCallbackHandle& handle) {
    if (!Subscribe(kEntityEventOffScreen, handle, handle.Flags())) return false;
    // An entity already off screen would otherwise say nothing until it had been seen and lost
    // again.
    if (!IsOnScreen()) PostEvent(kEntityEventOffScreen);
    return true;
}

bool cEntity::SubscribeStuck(const sCallbackHandle& handle) { return Subscribe(kEntityEventStuck, handle, handle.Flags()); }

bool cEntity::SubscribeEnterWater(const sCallbackHandle& handle) {
    return Subscribe(kEntityEventEnterWater, handle, handle.Flags());
}

bool cEntity::SubscribeLeaveWater(const sCallbackHandle& handle) {
    return Subscribe(kEntityEventLeaveWater, handle, handle.Flags());
}

bool cEntity::SubscribeBurnout(const sCallbackHandle& handle) {
    return Subscribe(kEntityEventBurnout, handle, handle.Flags());
}

bool cEntity::SubscribeStunt(int32_t stunt, const sCallbackHandle& handle) {
    if (stunt < 1 || stunt > 8) return false;
    // The eight stunt events have consecutive words: stunt 3 uses kEntityEventStunt1 + 2. The
    // range check keeps other numbers from reaching unrelated events.
    return Subscribe(static_cast<uint8_t>(kEntityEventStunt1 + stunt - 1), handle, handle.Flags());
}

bool cEntity::SubscribeMarkedForRemoval(const sCallbackHandle& handle) {
    return Subscribe(kEntityEventMarkedForRemoval, handle, handle.Flags());
}

void cEntity::PostBurnout() { PostEvent(kEntityEventBurnout); }

void cEntity::PostStunt(int32_t stunt) {
    if (stunt >= 1 && stunt <= 8) PostEvent(static_cast<uint8_t>(kEntityEventStunt1 + stunt - 1));
}

bool cEntity::AddAreaTrigger(iPosition& primitive, const sCallbackHandle& handle, uint8_t kind) {
    // Asking for the list creates the listener, which is also what makes UpdateTriggers start
    // testing this entity every frame.
    return ::AddAreaTrigger(GetListener().areaTriggers, *this, primitive, handle, kind);
}

bool cEntity::AddDistanceTrigger(cEntity& other, int32_t distance, const sCallbackHandle& handle, uint8_t kind) {
    // The other entity is the target here, so the point is passed as 0, 0; the overload below
    // passes a null entity and a fixed x and y.
    return ::AddDistanceTrigger(GetListener().distanceTriggers, &other, 0, 0, distance, handle, kind);
}

bool cEntity::AddDistanceTrigger(int32_t x, int32_t y, int32_t distance, const sCallbackHandle& handle,
                                 uint8_t kind) {
    return ::AddDistanceTrigger(GetListener().distanceTriggers, nullptr, x, y, distance, handle, kind);
}
