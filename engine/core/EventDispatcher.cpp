/*
 * Holds copies of posted event words in a ring and frame timers in an array, and delivers both
 * from Dispatch. Dispatch runs passes over the ring until it is empty or the pass limit is
 * reached, then walks the timers once. Handlers may post events and add timers while they are
 * being called, so both tables can grow during their own delivery, and the index and count updates
 * are ordered to allow for that. The free functions at the end forward to one global dispatcher.
 */
#include "engine/core/EventDispatcher.h"

#include <array>
#include <memory>
#include <utility>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/Trace.h"

namespace {

struct sFrameTimer {
    int32_t dueFrame = 0;  // compared with the script frame counter
    sCallbackHandle handle;
};

class cEventDispatcher {
public:
    cEventDispatcher() = default;
    cEventDispatcher(const cEventDispatcher&) = delete;
    cEventDispatcher& operator=(const cEventDispatcher&) = delete;

    void Post(sEvent& event);
    void AddTimer(const sCallbackHandle& handle, int32_t frames);
    void Dispatch();
    void CancelPosted();
    void Release();
    void Reset();

    uint32_t PostedCount() const { return mPostedCount; }
    uint32_t TimerCount() const { return mTimerCount; }
    const sEvent& PostedAt(uint32_t i) const { return mRing[(mReadIndex + i) % kEventRingSize]; }
    sFrameTimerView TimerAt(uint32_t i) const { return {mTimers[i].handle, mTimers[i].dueFrame}; }
    sDeferredDeliveries Deferred() const { return mDeferred; }

private:
    void DeliverPass();
    void RunTimers();

    std::unique_ptr<sEvent[]> mRing;
    std::unique_ptr<sFrameTimer[]> mTimers;
    uint8_t mReadIndex = 0;
    uint8_t mWriteIndex = 0;
    // Needed beside the two indices, which are equal both when the ring is empty and when it is
    // full.
    uint8_t mPostedCount = 0;
    uint8_t mTimerCount = 0;
    // Slots of the pass being delivered: still occupied, ahead of writeIndex.
    uint8_t mSlotsInDelivery = 0;
    sDeferredDeliveries mDeferred;
};

void cEventDispatcher::Post(sEvent& event) {
    if (!mRing) return;
    FireEvent(event, kFirePurge);
    if (event.Head() == 0) return;
    // Slots in delivery still hold events that have not been called or cleared. While a pass of 20
    // runs, its handlers can therefore post 12 more before the ring refuses.
    if (mPostedCount + mSlotsInDelivery >= kEventRingSize) {
        Trace("PostEvent: all %u event slots are in use; event dropped", kEventRingSize);
        return;
    }
    CopyEvent(mRing[mWriteIndex], event);
    mWriteIndex = static_cast<uint8_t>((mWriteIndex + 1) % kEventRingSize);
    ++mPostedCount;
}

void cEventDispatcher::AddTimer(const sCallbackHandle& handle, int32_t frames) {
    if (!mTimers || !handle.IsLive()) return;
    if (mTimerCount >= kFrameTimerCapacity) {
        Trace("AddFrameTimer: all %u frame timers are in use; timer dropped", kFrameTimerCapacity);
        return;
    }
    sFrameTimer& timer = mTimers[mTimerCount++];
    // Added as unsigned so that the sum may wrap past the end of the counter; RunTimers compares
    // in a way that allows for it.
    timer.dueFrame = static_cast<int32_t>(ScriptFrameCounter() + static_cast<uint32_t>(frames));
    timer.handle = handle;
}

void cEventDispatcher::Dispatch() {
    if (!mRing) return;
    // Each pass takes only what was posted before it began; events that its handlers post are left
    // for the following pass.
    for (uint32_t pass = 0; pass < kDeliveryPassLimit && mPostedCount != 0; ++pass) DeliverPass();
    if (mPostedCount != 0) {
        // Said once per level: a handler that re-posts does so every frame.
        if (mDeferred.count == 0) {
            Trace("DispatchEvents: events still posted after %u passes wait for the next frame",
                  kDeliveryPassLimit);
        }
        ++mDeferred.count;
        mDeferred.lastFrame = ScriptFrameCounter();
    }
    RunTimers();
}

void cEventDispatcher::DeliverPass() {
    const uint32_t count = mPostedCount;
    std::array<uint8_t, kEventRingSize> order{};
    // Sorting works on slot numbers, so the events themselves stay in place. With the read index
    // at 30 and 4 events, the slots are 30, 31, 0 and 1, and the read index moves on to 2.
    for (uint32_t i = 0; i < count; ++i) order[i] = static_cast<uint8_t>((mReadIndex + i) % kEventRingSize);
    mReadIndex = static_cast<uint8_t>((mReadIndex + count) % kEventRingSize);

    // Highest flag byte first. This exchange order is not stable, and
    // equal-priority events keep the order it gives them.
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t j = i + 1; j < count; ++j) {
            // Flags 1, 1, 2 show the effect on equal events: the third swaps with the first, so
            // the second event is now called before the first.
            if (mRing[order[j]].flags > mRing[order[i]].flags) std::swap(order[i], order[j]);
        }
    }

    // The count moves over to mSlotsInDelivery before the first call, so that a handler's post
    // counts for the next pass while the slots of this one stay protected.
    mPostedCount = 0;
    mSlotsInDelivery = static_cast<uint8_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        sEvent& slot = mRing[order[i]];
        FireEvent(slot, kFireCall);
        ClearEvent(slot);
    }
    mSlotsInDelivery = 0;
}

void cEventDispatcher::CancelPosted() {
    if (!mRing) return;
    for (uint32_t i = 0; i < mPostedCount; ++i) ClearEvent(mRing[(mReadIndex + i) % kEventRingSize]);
    // Going back to the read index drops just the waiting events. During a delivery that index is
    // already past the slots being delivered, so they are not touched.
    mWriteIndex = mReadIndex;
    mPostedCount = 0;
}

// Walks the timers once and closes the gaps in place, with kept as the next slot to fill. Given
// three timers of which the last two fire, and one added by a handler at index 3, the new one
// moves to index 1 and the count becomes 2.
void cEventDispatcher::RunTimers() {
    const uint32_t walked = mTimerCount;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < walked; ++i) {
        sFrameTimer& timer = mTimers[i];
        if (!timer.handle.IsLive()) {
            timer.handle.receiver.Assign(nullptr);
            continue;
        }
        // The signed difference stays right when the counter wraps, as long as the two are less
        // than half its range apart. A timer due at 105 gives -2 at frame 103 and waits; at 105 it
        // gives 0 and fires.
        if (static_cast<int32_t>(ScriptFrameCounter() - static_cast<uint32_t>(timer.dueFrame)) < 0) {
            // Without this test an entry already in its place would be copied onto itself and then
            // lose its receiver.
            if (kept != i) {
                mTimers[kept] = timer;
                timer.handle.receiver.Assign(nullptr);
            }
            ++kept;
            continue;
        }
        // The handler may add timers; they land behind the walked entries.
        timer.handle.receiver.Get<cEventHandler>()->HandleEvent(timer.handle.Index());
        mTimers[i].handle.receiver.Assign(nullptr);
    }
    // Timers added by handlers during the walk move down behind the kept ones.
    for (uint32_t i = walked; i < mTimerCount; ++i) {
        // These entries come from the handler of a timer that fired and was not kept, so kept is
        // below i and the clearing that follows cannot hit the copy. They are not tested in this
        // walk, so even a wait of 0 frames lasts until the next dispatch.
        mTimers[kept] = mTimers[i];
        mTimers[i].handle.receiver.Assign(nullptr);
        ++kept;
    }
    mTimerCount = static_cast<uint8_t>(kept);
}

void cEventDispatcher::Release() {
    if (mRing) {
        for (uint32_t i = 0; i < kEventRingSize; ++i) ClearEvent(mRing[i]);
    }
    mRing.reset();
    mTimers.reset();  // each entry's handle lets its receiver go
    mReadIndex = mWriteIndex = mPostedCount = mTimerCount = 0;
    mSlotsInDelivery = 0;
    mDeferred = {};
}

void cEventDispatcher::Reset() {
    Release();
    mRing = std::make_unique<sEvent[]>(kEventRingSize);
    mTimers = std::make_unique<sFrameTimer[]>(kFrameTimerCapacity);
}

// Starts without tables, so posts and timers are ignored until the first ResetDispatcher.
cEventDispatcher gDispatcher;

}  // namespace

void PostEvent(sEvent& event) { gDispatcher.Post(event); }
void AddFrameTimer(const sCallbackHandle& handle, int32_t frames) { gDispatcher.AddTimer(handle, frames); }
void DispatchEvents() { gDispatcher.Dispatch(); }
void CancelWorldEvents() { gDispatcher.CancelPosted(); }
void ReleaseDispatcher() { gDispatcher.Release(); }
void ResetDispatcher() { gDispatcher.Reset(); }
uint32_t PostedEventCount() { return gDispatcher.PostedCount(); }
uint32_t FrameTimerCount() { return gDispatcher.TimerCount(); }
const sEvent& PostedEventAt(uint32_t i) { return gDispatcher.PostedAt(i); }
sFrameTimerView FrameTimerAt(uint32_t i) { return gDispatcher.TimerAt(i); }
sDeferredDeliveries DeferredDeliveries() { return gDispatcher.Deferred(); }
