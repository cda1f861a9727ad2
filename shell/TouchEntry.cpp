/*
 * Turns platform touches, which arrive without a number, into pointer events for fixed slots.
 * HandleTouch compares the position with the active records to find the slot, then posts a move, a
 * press or a release and stores the new position for the next match. AgeTouches steps the record
 * states between frames: began becomes active and ended becomes free. Both work on the same record
 * array, whose index is the slot number sent in the events.
 */
#include "shell/TouchEntry.h"

#include <array>
#include <cassert>
#include <cstddef>

#include "gui/controls/InputState.h"
#include "platform/base/Clock.h"

namespace {

constexpr int32_t kTouchSlots = 4;
// A touch that begins closer than 30 pixels (squared) to an active one is
// taken as a move of it.
constexpr float kSameTouchDistanceSquared = 900.0f;
// Farther than 1,000 pixels from every active touch matches none.
constexpr float kMatchBoundSquared = 1000000.0f;
constexpr float kStillTimeout = 30.0f;

std::array<sTouchRecord, kTouchSlots> gRecords;

bool IsActive(const sTouchRecord& record) {
    return record.state == kTouchRecordBegan || record.state == kTouchRecordActive;
}

// The casts drop the fraction while the records keep it, so a step from 10.2 to 10.7 still posts a
// move, with x 10 both times.
void PostMove(int32_t slot, float x, float y, float force) {
    const sPointerMoveEvent event{slot, static_cast<int32_t>(x), static_cast<int32_t>(y), force};
    InputState::OnEvent(kInputPointerMove, &event);
}

// Any phase other than began is posted as a release.
void PostPhase(int32_t slot, const sTouchRecord& record, double time, int32_t phase) {
    const sPointerButtonEvent event{
        slot,
        0,
        static_cast<int32_t>(record.x),
        static_cast<int32_t>(record.y),
        time,
        record.force,
        phase == kTouchPhaseBegan ? kKeyStateJustPressed : kKeyStateJustReleased};
    InputState::OnEvent(kInputPointerButton, &event);
}

// The active record nearest to (x, y) within the bound; the earliest slot
// on a tie. -1 when none.
int32_t NearestActive(float x, float y, float& distanceSquared) {
    int32_t nearest = -1;
    // Starts at the bound and is compared with a strict less-than, so a touch exactly 1,000 pixels
    // away matches nothing. With no match the bound itself is returned, which is above the
    // same-touch limit, so a first touch counts as new.
    distanceSquared = kMatchBoundSquared;
    for (int32_t slot = 0; slot < kTouchSlots; ++slot) {
        const sTouchRecord& record = gRecords[static_cast<size_t>(slot)];
        if (!IsActive(record)) continue;
        const float dx = x - record.x;
        const float dy = y - record.y;
        const float d = dx * dx + dy * dy;
        if (d < distanceSquared) {
            distanceSquared = d;
            nearest = slot;
        }
    }
    return nearest;
}

int32_t FirstFree() {
    for (int32_t slot = 0; slot < kTouchSlots; ++slot) {
        // An ended record is not free yet; its slot can be taken only after AgeTouches has moved
        // it on.
        if (gRecords[static_cast<size_t>(slot)].state == kTouchRecordFree) return slot;
    }
    return -1;
}

}  // namespace

void HandleTouch(int32_t phase, float x, float y, double timeStamp, float force) {
    const double time = UptimeToClockSeconds(timeStamp);
    float distanceSquared = 0.0f;
    const int32_t nearest = NearestActive(x, y, distanceSquared);

    // A touch beginning 18 and 24 pixels away gives 324 + 576 = 900, not above the limit, and
    // falls through to be handled as a move; at 19 and 24 the sum is 937 and it gets a slot of its
    // own.
    if (phase == kTouchPhaseBegan && distanceSquared > kSameTouchDistanceSquared) {
        // A fifth finger takes over the nearest touch.
        int32_t slot = FirstFree();
        if (slot < 0) slot = nearest;
        // No slot is free and no active touch is within the bound, so the touch is dropped.
        if (slot < 0) return;
        sTouchRecord& record = gRecords[static_cast<size_t>(slot)];
        record = sTouchRecord{-1.0f, -1.0f, 0.0f, kTouchRecordBegan, 0.0f};
        // The move goes out before the press, so the pointer is already in place when the button
        // goes down.
        PostMove(slot, x, y, force);
        record.x = x;
        record.y = y;
        record.force = force;
        PostPhase(slot, record, time, kTouchPhaseBegan);
        return;
    }
    if (nearest < 0) return;

    sTouchRecord& record = gRecords[static_cast<size_t>(nearest)];
    if (phase == kTouchPhaseEnded) record.state = kTouchRecordEnded;
    // Any matched event restarts the still time, even one that changes nothing and posts no move.
    record.stillTime = 0.0f;
    const bool unchanged = x == record.x && y == record.y && force == record.force;
    if (!unchanged) {
        PostMove(nearest, x, y, force);
        record.x = x;
        record.y = y;
        record.force = force;
    }
    // Posted after the record took the last position, so the release carries the place where the
    // finger lifted.
    if (phase == kTouchPhaseEnded) PostPhase(nearest, record, time, kTouchPhaseEnded);
}

void AgeTouches(float frameTime) {
    for (sTouchRecord& record : gRecords) {
        if (record.state == kTouchRecordBegan) {
            record.state = kTouchRecordActive;
        } else if (record.state == kTouchRecordEnded) {
            record.state = kTouchRecordFree;
        }
        // Free records count up too, but only active ones are tested, and a new touch overwrites
        // the whole record, starting again from 0.
        record.stillTime += frameTime;
        if (record.stillTime > kStillTimeout && record.state == kTouchRecordActive) {
            // The stored position gives a distance of 0, so the match cannot fail. The time is
            // system uptime because HandleTouch converts it to clock seconds itself.
            HandleTouch(kTouchPhaseEnded, record.x, record.y, GetSystemUptime(), 0.0f);
        }
    }
}

void ResetTouches() {
    for (sTouchRecord& record : gRecords) {
        record.state = kTouchRecordFree;
        record.x = 0.0f;
    }
}

int32_t GetTouchSlotCount() { return kTouchSlots; }

const sTouchRecord& GetTouchRecord(int32_t slot) {
    assert(slot >= 0 && slot < kTouchSlots && "no such touch record");
    return gRecords[static_cast<size_t>(slot)];
}
