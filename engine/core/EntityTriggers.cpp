/*
 * Tests an entity's position against areas, points and other entities, and posts a trigger's event
 * word when its condition is met. The records sit in two pools and form singly linked lists of
 * one-byte numbers, where 0 ends a list. Adding and updating both run through FilterList, which
 * frees dead records as it goes. Posting only queues the event in the dispatcher, so subscribers
 * are called later and not in the middle of a list walk.
 */
#include "engine/core/EntityTriggers.h"

#include <new>

#include "engine/core/Entity.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/Pool.h"

namespace {

constinit uPermanentPool gAreaCallbacks;
constinit uPermanentPool gVicinityCallbacks;

template <class T>
T* RecordAt(cPool& pool, uint8_t number) {
    // Number 1 is element 0. Callers must rule out 0 first, since it would wrap to a huge index.
    return static_cast<T*>(pool.ElementAt(static_cast<uint32_t>(number - 1)));
}

template <class T>
uint8_t NumberOf(cPool& pool, const T* record) {
    return static_cast<uint8_t>(pool.IndexOf(record) + 1);
}

template <class T>
void FreeRecord(cPool& pool, T* record) {
    DestroyEvent(record->event);
    // The record was built by placement new in pool memory, so its destructor has to be called by
    // hand before the memory goes back.
    record->~T();
    pool.Free(record);
}

// Drops the dead subscribers and answers whether any is left.
bool HasLiveSubscriber(sEvent& event) {
    FireEvent(event, kFirePurge);
    return event.Head() != 0;
}

// Walks a list by its head byte, unlinking and freeing the records for
// which drop answers true.
template <class T, class Drop>
void FilterList(cPool& pool, uint8_t& head, Drop drop) {
    // Points at the byte that names the current record, either the head or the next of the record
    // before. Removal is thus one write in both cases: with the list 3, 1, 2, dropping record 1
    // writes 2 into the next of record 3.
    uint8_t* link = &head;
    while (*link != 0) {
        T* record = RecordAt<T>(pool, *link);
        if (drop(*record)) {
            *link = record->next;
            // Freed only after its next has been copied out. The link stays where it is, so the
            // successor is tested in the following round.
            FreeRecord(pool, record);
        } else {
            link = &record->next;
        }
    }
}

bool IsDeadArea(sAreaTrigger& trigger) {
    return !HasLiveSubscriber(trigger.event) || !trigger.primitive.Target();
}

bool IsDeadDistance(sDistanceTrigger& trigger) {
    // A point trigger has no other entity to lose, so it ends only with its subscribers.
    return !HasLiveSubscriber(trigger.event) || (!trigger.pointFlag && !trigger.other.Target());
}

// Kinds above 32 are kept but never tested.
bool AreaTest(const sAreaTrigger& trigger, const iPosition& primitive, const cEntity& entity) {
    switch (trigger.kind) {
        case 1:
        case 2: return primitive.ContainsPoint(entity.GetPosition(), kFixedOne);
        case 4:
        case 8: return primitive.IsEntityInside(entity);
        // For these two kinds a true answer means outside, so the record's inside flag is 1 while
        // the entity is out of the area.
        case 16:
        case 32: return primitive.IsEntityOutside(entity);
        default: return trigger.inside != 0;
    }
}

// Kinds are single bits, so one mask test picks the edge. Kind 4 gives 4 against the enter mask 21
// and 0 against the leave mask 42: it posts when its test turns true and stays silent when it
// turns false.
constexpr uint8_t kPostOnEnter = 1 | 4 | 16;
constexpr uint8_t kPostOnLeave = 2 | 8 | 32;

}  // namespace

cPool& AreaCallbackPool() { return gAreaCallbacks.pool; }
cPool& VicinityCallbackPool() { return gVicinityCallbacks.pool; }

namespace {

// A new record joins the front of its list once its subscription holds.
template <class T>
bool SubscribeAndLink(cPool& pool, uint8_t& head, T* trigger, const sCallbackHandle& handle) {
    if (!SubscribeEvent(trigger->event, handle)) {
        FreeRecord(pool, trigger);
        return false;
    }
    // The old head must go into the record before the head byte is overwritten, or the rest of the
    // list would be lost.
    trigger->next = head;
    head = NumberOf(pool, trigger);
    return true;
}

}  // namespace

bool AddAreaTrigger(uint8_t& head, const cEntity& /*entity*/, iPosition& primitive, const sCallbackHandle& handle,
                    uint8_t kind) {
    cPool& pool = AreaCallbackPool();
    // Pruning comes before Alloc, so that dead records of this list can make room for the new one.
    FilterList<sAreaTrigger>(pool, head, IsDeadArea);
    void* memory = pool.Alloc();
    if (!memory) return false;
    sAreaTrigger* trigger = new (memory) sAreaTrigger();
    trigger->primitive.Assign(&primitive);
    trigger->kind = kind;
    // Every record starts outside: an enter trigger made while the entity is
    // inside already fires at its first test instead of waiting for a new
    // entry that may never come.
    trigger->inside = 0;
    return SubscribeAndLink(pool, head, trigger, handle);
}

void UpdateAreaTriggers(uint8_t& head, const cEntity& entity) {
    cPool& pool = AreaCallbackPool();
    FilterList<sAreaTrigger>(pool, head, [&entity](sAreaTrigger& trigger) {
        if (IsDeadArea(trigger)) return true;
        // Comes after the dead test, so a record of such a kind is still freed once its
        // subscribers or its area are gone.
        if (trigger.kind > 32) return false;
        const bool inside = AreaTest(trigger, *trigger.primitive.Get<iPosition>(), entity);
        if (inside != (trigger.inside != 0)) {
            // Stored even when this edge posts nothing: a leave trigger has to note the entry
            // before it can see the exit.
            trigger.inside = inside ? 1 : 0;
            if (trigger.kind & (inside ? kPostOnEnter : kPostOnLeave)) PostEvent(trigger.event);
        }
        return false;
    });
}

bool AddDistanceTrigger(uint8_t& head, cEntity* other, int32_t x, int32_t y, int32_t distance,
                        const sCallbackHandle& handle, uint8_t kind) {
    cPool& pool = VicinityCallbackPool();
    FilterList<sDistanceTrigger>(pool, head, IsDeadDistance);
    void* memory = pool.Alloc();
    if (!memory) return false;
    sDistanceTrigger* trigger = new (memory) sDistanceTrigger();
    trigger->other.Assign(other);
    trigger->pointFlag = other ? 0 : 1;
    trigger->x = x;
    trigger->y = y;
    // Squared in 64 bits, then brought back to 12 fraction bits: a distance of 2.0 is 8192, its
    // square 67108864, and 16384 is stored, which is 4.0.
    trigger->distanceSquared = static_cast<int32_t>((static_cast<int64_t>(distance) * distance) >> kFixedShift);
    trigger->kind = kind;
    return SubscribeAndLink(pool, head, trigger, handle);
}

void UpdateDistanceTriggers(uint8_t& head, const cEntity& entity) {
    cPool& pool = VicinityCallbackPool();
    FilterList<sDistanceTrigger>(pool, head, [&entity](sDistanceTrigger& trigger) {
        if (IsDeadDistance(trigger)) return true;
        int64_t targetX = trigger.x;
        int64_t targetY = trigger.y;
        if (!trigger.pointFlag) {
            const sFixedVector& target = trigger.other.Get<cEntity>()->GetPosition();
            targetX = target.x;
            targetY = target.y;
        }
        const sFixedVector& position = entity.GetPosition();
        const int64_t dx = position.x - targetX;
        const int64_t dy = position.y - targetY;
        // The squares of dx and dy carry 24 fraction bits, so the stored value is scaled up to
        // match: 16384 becomes 67108864. Height plays no part, and a target exactly at the
        // distance counts as within.
        const bool within = dx * dx + dy * dy <= static_cast<int64_t>(trigger.distanceSquared) * kFixedOne;
        // No earlier state is kept, unlike for areas, so the event is posted at each update for
        // which the condition holds.
        if (trigger.kind == sDistanceTrigger::kNear ? within : (trigger.kind == sDistanceTrigger::kFar && !within)) {
            PostEvent(trigger.event);
        }
        return false;
    });
}

const sAreaTrigger* AreaTriggerAt(uint8_t number) {
    return number == 0 ? nullptr : RecordAt<sAreaTrigger>(AreaCallbackPool(), number);
}

const sDistanceTrigger* DistanceTriggerAt(uint8_t number) {
    return number == 0 ? nullptr : RecordAt<sDistanceTrigger>(VicinityCallbackPool(), number);
}

void FreeAreaTriggers(uint8_t& head) {
    // A drop that answers true for each record empties the list through the usual unlinking.
    FilterList<sAreaTrigger>(AreaCallbackPool(), head, [](sAreaTrigger&) { return true; });
}

void FreeDistanceTriggers(uint8_t& head) {
    FilterList<sDistanceTrigger>(VicinityCallbackPool(), head, [](sDistanceTrigger&) { return true; });
}
