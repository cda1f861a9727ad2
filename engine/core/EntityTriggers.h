#pragma once
// Area and distance triggers of an entity: records in the "AreaCallbacks"
// and "VicinityCallbacks" pools, chained by 1-based pool index from the
// entity's listener, each with the event word that its subscribers wait on.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/WeakRef.h"

class cEntity;
class cPool;
class iPosition;

inline constexpr uint16_t kTriggerPoolCapacity = 32;

struct sAreaTrigger {
    sEvent event;
    cWeakRef primitive;
    uint8_t next = 0;
    uint8_t inside = 0;
    uint8_t kind = 0;
};

struct sDistanceTrigger {
    static constexpr uint8_t kNear = 1;
    static constexpr uint8_t kFar = 2;

    sEvent event;
    uint8_t next = 0;
    cWeakRef other;
    int32_t x = 0;
    int32_t y = 0;
    // distance x distance >> 12
    int32_t distanceSquared = 0;
    uint8_t kind = 0;
    uint8_t pointFlag = 0;
};

// The game's start-up creates both pools with kTriggerPoolCapacity records.
cPool& AreaCallbackPool();
cPool& VicinityCallbackPool();

// Each list is addressed by its head byte in the listener. A new area
// trigger starts outside, so it tests its edge at the next update.
bool AddAreaTrigger(uint8_t& head, const cEntity& entity, iPosition& primitive,
                    const sCallbackHandle& handle, uint8_t kind);
void UpdateAreaTriggers(uint8_t& head, const cEntity& entity);
bool AddDistanceTrigger(uint8_t& head, cEntity* other, int32_t x, int32_t y, int32_t distance,
                        const sCallbackHandle& handle, uint8_t kind);
void UpdateDistanceTriggers(uint8_t& head, const cEntity& entity);
// A list's record by its 1-based number (the head byte or a record's next);
// null for 0. For readers that look without changing the list.
const sAreaTrigger* AreaTriggerAt(uint8_t number);
const sDistanceTrigger* DistanceTriggerAt(uint8_t number);
// Returns every record of the list to its pool.
void FreeAreaTriggers(uint8_t& head);
void FreeDistanceTriggers(uint8_t& head);
