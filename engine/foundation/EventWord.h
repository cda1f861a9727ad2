#pragma once
// Event words: three bytes that head a list of subscriber nodes in the
// shared "Callbacks" pool, newest first. Subscribers are held weakly; a dead
// one is never called and its node is reclaimed when it is met.
//
// Only cEventHandler objects may be subscribed: a receiver's target is
// called through cEventHandler::HandleEvent.

#include <cstdint>

#include "engine/foundation/WeakRef.h"

class cPool;

// A receiver of callback handles: an event, a timer or a sequence calls it
// back with an index into its callback table.
class cEventHandler : public cWeakPtrTarget {
public:
    ~cEventHandler() override = default;
    virtual void HandleEvent(uint32_t index) = 0;
};

// A receiver, held by one count on its weak proxy, and an index into its
// callback table (bits 0-29) with two flag bits (30-31).
struct sCallbackHandle {
    static constexpr uint32_t kIndexMask = 0x3FFFFFFFu;
    static constexpr uint32_t kFlagShift = 30;

    cWeakRef receiver;
    uint32_t bits = 0;

    sCallbackHandle() = default;
    sCallbackHandle(sWeakProxy* receiverProxy, uint32_t index, uint32_t flags = 0)
        : bits((index & kIndexMask) | ((flags & 3u) << kFlagShift)) {
        receiver.AssignProxy(receiverProxy);
    }

    uint32_t Index() const { return bits & kIndexMask; }
    uint32_t Flags() const { return bits >> kFlagShift; }
    bool IsLive() const { return receiver.Target() != nullptr; }
};
static_assert(sizeof(sCallbackHandle) == 2 * sizeof(void*));

struct sEvent {
    static constexpr uint16_t kHeadMask = 0x3FFF;
    static constexpr uint16_t kFiring = 0x4000;
    static constexpr uint16_t kClearRequested = 0x8000;
    static constexpr uint8_t kNoFlags = 255;

    // The 16-bit word kept as two bytes so the event stays three bytes with
    // alignment 1 inside its owner.
    uint8_t wordLow = 0;
    uint8_t wordHigh = 0;
    uint8_t flags = kNoFlags;

    sEvent() = default;
    // Two events must never share nodes; CopyEvent copies subscriptions.
    sEvent(const sEvent&) = delete;
    sEvent& operator=(const sEvent&) = delete;

    uint16_t Word() const { return static_cast<uint16_t>(wordLow | (wordHigh << 8)); }
    void SetWord(uint16_t word) {
        wordLow = static_cast<uint8_t>(word);
        wordHigh = static_cast<uint8_t>(word >> 8);
    }
    // 1-based pool index of the first subscriber node; 0 when none.
    uint16_t Head() const { return Word() & kHeadMask; }
    bool IsFiring() const { return (Word() & kFiring) != 0; }
};
static_assert(sizeof(sEvent) == 3 && alignof(sEvent) == 1);

// An element of the "Callbacks" pool.
struct sCallbackNode {
    sWeakProxy* receiver;  // holds one count
    uint32_t index;
    uint16_t flags;
    uint16_t next;  // pool index + 1 of the next node, 0 at the end
};

// The "Callbacks" pool; the game creates it with room for every subscription.
cPool& CallbackPool();

// The event's subscriber nodes, newest first, dead ones included; null ends
// the walk. For readers that look without firing: the nodes must not be
// changed through them.
const sCallbackNode* FirstSubscriber(const sEvent& event);
const sCallbackNode* NextSubscriber(const sCallbackNode& node);

// FireEvent modes: bit 0 calls the live subscribers; without it dead ones
// are only dropped.
constexpr uint32_t kFirePurge = 0;
constexpr uint32_t kFireCall = 1;

// Empties the word: no subscriber and no flags. Every owner of event words
// starts them with it.
void InitEvent(sEvent& event);
bool InitEventWithHandler(sEvent& event, const sCallbackHandle& handle);
// Puts handle first in the event's list. False (after a trace line) when the
// pool has no free node; the event then keeps its list and flag byte.
bool SubscribeEvent(sEvent& event, const sCallbackHandle& handle);
void FireEvent(sEvent& event, uint32_t mode);
// During a firing the clear is put off until the firing ends.
void ClearEvent(sEvent& event);
void DestroyEvent(sEvent& event);
// Subscribes the live subscribers of source to destination, which is cleared
// first; the order comes out reversed. False when a subscription was refused.
bool CopyEvent(sEvent& destination, const sEvent& source);
