/*
 * Keeps pairs of a carried entity and its partner in 80 fixed slots and moves the one after the
 * other on each Update. A separate used flag decides whether a slot counts; a freed slot may still
 * hold old placement data. Both sides are weak references, so a pair can lose either entity
 * between calls, and the walks test for that before they use a pointer. Pairs end through Detach,
 * by the carried entity, or through OnEntityRemoved, for an entity in either role.
 */
#include "engine/core/EntityAttachments.h"

#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"

namespace {

bool Refers(const cWeakRef& ref, const cEntity& entity) { return ref.Proxy() == entity.WeakProxy(); }

sFixedVector HorizontalForward(const cEntity& entity) {
    const sShortVector forward = entity.GetForward();
    return {forward.x, forward.y, 0};
}

// AngleBetween2D answers 16-bit angle units times 4096.
int16_t HeadingBetween(const cEntity& entity, const cEntity& partner) {
    // The shift takes the 4096 factor out again: an answer of 67108864 becomes 16384. The cast
    // then keeps the low 16 bits, so 40000 is stored as -25536, the same angle.
    return static_cast<int16_t>(AngleBetween2D(HorizontalForward(entity), HorizontalForward(partner)) >> 12);
}

}  // namespace

void cEntityAttachments::Init() {
    for (int32_t i = 0; i < kCapacity; ++i) Free(i);
}

void cEntityAttachments::Clear() {
    for (int32_t i = 0; i < kCapacity; ++i) {
        Free(i);
        mEntries[i].offset = {};
        mEntries[i].heading = 0;
        mEntries[i].mode = 0;
    }
}

// Offset, heading and mode keep their old values; Attach overwrites all three when it takes the
// slot again, and Clear resets them.
void cEntityAttachments::Free(int32_t index) {
    mUsed[index] = 0;
    mEntries[index].entity.Assign(nullptr);
    mEntries[index].partner.Assign(nullptr);
}

int32_t cEntityAttachments::FirstFree() const {
    for (int32_t i = 0; i < kCapacity; ++i) {
        if (!mUsed[i]) return i;
    }
    return -1;
}

void cEntityAttachments::Sweep() {
    for (int32_t i = 0; i < kCapacity; ++i) {
        if (!mUsed[i]) continue;
        cEntity* entity = mEntries[i].entity.Get<cEntity>();
        if (entity && !mEntries[i].partner.Target()) entity->OnDetached();
        if (!entity || !mEntries[i].partner.Target()) Free(i);
    }
}

// Sweeps only when no slot is free, then looks again. An earlier entry of the same entity is not
// searched for, so one entity can hold several slots.
void cEntityAttachments::Attach(cEntity& entity, cEntity& partner, uint8_t mode, const sFixedVector& offset) {
    int32_t index = FirstFree();
    if (index < 0) {
        Sweep();
        index = FirstFree();
    }
    if (index < 0) {
        Sweep();
        return;
    }
    entity.SetAttached(1);
    sEntry& entry = mEntries[index];
    entry.entity.Assign(&entity);
    entry.partner.Assign(&partner);
    entry.offset = offset;
    entry.mode = mode;
    entry.heading = HeadingBetween(entity, partner);
    mUsed[index] = 1;
}

void cEntityAttachments::Detach(cEntity& entity) {
    for (int32_t i = 0; i < kCapacity; ++i) {
        // The walk goes on after a match because an entity may hold several slots; OnDetached runs
        // once for each.
        if (!mUsed[i] || !Refers(mEntries[i].entity, entity)) continue;
        entity.OnDetached();
        Free(i);
    }
}

void cEntityAttachments::Update() {
    cProcessLists& lists = ProcessLists();
    for (int32_t i = 0; i < kCapacity; ++i) {
        if (!mUsed[i]) continue;
        sEntry& entry = mEntries[i];
        cEntity* entity = entry.entity.Get<cEntity>();
        cEntity* partner = entry.partner.Get<cEntity>();
        if (!entity) {
            Free(i);
            continue;
        }
        if (!partner) {
            entity->OnDetached();
            Free(i);
            continue;
        }
        lists.SetCurrent(entity);
        // Copies: the step may detach this entry or reuse it.
        const cWeakRef entityRef = entry.entity;
        const cWeakRef partnerRef = entry.partner;
        const sFixedVector offset = entry.offset;
        const int16_t heading = entry.heading;
        // An entity that is not due skips its own step but still follows, so it does not lag
        // behind its carrier.
        if (entity->IsUpdateDue()) {
            entity->ProcessAsAttachment(*partner, offset, heading);
            // The step may have deleted either of the two.
            entity = entityRef.Get<cEntity>();
            partner = partnerRef.Get<cEntity>();
            // The slot, if still in use, stays as it is; the next Update finds the dead reference
            // and frees it.
            if (!entity || !partner) continue;
        }
        entity->FollowParent(*partner, offset, heading);
    }
    lists.ClearCurrent();
}

void cEntityAttachments::OnEntityRemoved(cEntity& removed) {
    for (int32_t i = 0; i < kCapacity; ++i) {
        if (!mUsed[i]) continue;
        sEntry& entry = mEntries[i];
        if (Refers(entry.entity, removed)) {
            Detach(removed);
            continue;
        }
        if (!Refers(entry.partner, removed)) continue;
        // Detach empties the slot, so this copy is what can still tell afterwards whether the
        // carried entity survived OnDetached.
        const cWeakRef kept = entry.entity;
        cEntity* carried = kept.Get<cEntity>();
        if (!carried) {
            Free(i);
            continue;
        }
        // Read before Detach, so that it describes the entity as it was while carried, whatever
        // OnDetached does.
        const bool inWorld = carried->IsInSectorList();
        Detach(*carried);
        // A carried entity that exists only while carried goes with its
        // carrier; deferred, as this may run inside the process walk.
        carried = kept.Get<cEntity>();
        if (carried && !inWorld) carried->Delete(false);
    }
}

int32_t cEntityAttachments::FindLive(const cEntity& entity) const {
    for (int32_t i = 0; i < kCapacity; ++i) {
        if (mUsed[i] && Refers(mEntries[i].entity, entity) && mEntries[i].partner.Target()) return i;
    }
    return -1;
}

cEntity* cEntityAttachments::FindPartner(const cEntity& entity) const {
    const int32_t index = FindLive(entity);
    return index < 0 ? nullptr : mEntries[index].partner.Get<cEntity>();
}

sFixedVector cEntityAttachments::GetOffset(const cEntity& entity) const {
    const int32_t index = FindLive(entity);
    // A zero offset also stands for an entity with no live entry; FindPartner tells the two apart.
    return index < 0 ? sFixedVector{} : mEntries[index].offset;
}

uint8_t cEntityAttachments::GetMode(const cEntity& entity) const {
    const int32_t index = FindLive(entity);
    return index < 0 ? 0 : mEntries[index].mode;
}

void cEntityAttachments::SetOffset(const cEntity& entity, const sFixedVector& offset) {
    const int32_t index = FindLive(entity);
    if (index >= 0) mEntries[index].offset = offset;
}

void cEntityAttachments::SetHeading(const cEntity& entity, int16_t heading) {
    const int32_t index = FindLive(entity);
    if (index >= 0) mEntries[index].heading = heading;
}

bool cEntityAttachments::HasPedAttached(const cEntity& partner) const {
    for (int32_t i = 0; i < kCapacity; ++i) {
        // Matches on the carrier, which may have several entities attached, so FindLive cannot
        // serve here.
        if (!mUsed[i] || !Refers(mEntries[i].partner, partner)) continue;
        const cEntity* entity = mEntries[i].entity.Get<cEntity>();
        if (entity && IsPedTypeId(entity->GetTypeId())) return true;
    }
    return false;
}

namespace {

// Built before the game starts, every reference empty; released at exit.
cEntityAttachments gAttachments;

}  // namespace

cEntityAttachments& EntityAttachments() { return gAttachments; }
