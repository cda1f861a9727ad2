/*
 * Turns platform input events into key and pointer states that change only when the frame
 * advances. OnEvent puts button changes in the queue of the keyboard or of one pointer, while a
 * move only overwrites that pointer's latest place. Advance then ages the states, applies as much
 * of each queue as it can and publishes the matching position. The readers at the end see just
 * these published values, so Advance has to run once a frame for input to show at all.
 */
#include "gui/controls/InputState.h"

#include <algorithm>
#include <cstddef>

#include "gui/controls/PlatformInput.h"
#include "platform/base/Clock.h"

namespace {

cInputDevice gKeyboard(kKeyCount);
std::array<cInputDevice, kPointerCount> gPointers = {
    cInputDevice(kPointerButtonCount), cInputDevice(kPointerButtonCount), cInputDevice(kPointerButtonCount),
    cInputDevice(kPointerButtonCount)};

bool IsKey(int32_t key) { return key >= 0 && key < kKeyCount; }
bool IsPointer(int32_t pointer) { return pointer >= 0 && pointer < kPointerCount; }

cInputDevice& Pointer(int32_t pointer) { return gPointers[static_cast<std::size_t>(pointer)]; }

// The key record carries neither place nor time, so the event takes the keyboard device's latest
// place and the clock's current time.
void QueueKey(int32_t key, int32_t newState) {
    if (!IsKey(key)) return;
    gKeyboard.Queue(
        {key, newState, gKeyboard.LatestX(), gKeyboard.LatestY(), GetClockSeconds(), gKeyboard.LatestExtra()});
}

// The type alone decides which struct the record is read as, so the two must match; a null record
// must be stopped before this call.
void RecordEvent(int32_t type, const void* record) {
    switch (type) {
        case kInputKeyDown:
        case kInputKeyUp:
            QueueKey(static_cast<const sKeyEvent*>(record)->key,
                     type == kInputKeyDown ? kKeyStateJustPressed : kKeyStateJustReleased);
            return;
        case kInputPointerMove: {
            const auto& move = *static_cast<const sPointerMoveEvent*>(record);
            if (IsPointer(move.pointer)) Pointer(move.pointer).SetLatest(move.x, move.y, move.extra);
            return;
        }
        case kInputPointerButton: {
            const auto& button = *static_cast<const sPointerButtonEvent*>(record);
            if (!IsPointer(button.pointer) || button.button < 0 || button.button >= kPointerButtonCount) return;
            // A button is only pressed or released; any other state would
            // leave it outside the four the readers know.
            if (button.newState != kKeyStateJustPressed && button.newState != kKeyStateJustReleased) return;
            cInputDevice& pointer = Pointer(button.pointer);
            // The change keeps the place the pointer was at before the event;
            // the event's own place is where it goes next.
            pointer.Queue(
                {button.button, button.newState, pointer.LatestX(), pointer.LatestY(), button.time, button.extra});
            // Has to follow Queue, which still needs the old place: after a move to (10, 10), a
            // press at (50, 60) is queued with (10, 10) and only then does the latest place become
            // (50, 60).
            pointer.SetLatest(button.x, button.y, button.extra);
            return;
        }
        default:
            return;
    }
}

bool IsChangedThisAdvance(int32_t state) {
    return state == kKeyStateJustPressed || state == kKeyStateJustReleased || state == -1;
}

}  // namespace

// The clamp keeps every index that passes a check against mButtonCount inside mStates. The states
// start at 0, just released, and become up at the first advance.
cInputDevice::cInputDevice(int32_t buttonCount) : mButtonCount(std::clamp(buttonCount, 0, kMaxButtons)) {}

int32_t cInputDevice::State(int32_t button) const {
    if (button < 0 || button >= mButtonCount) return -1;
    return mStates[static_cast<std::size_t>(button)];
}

void cInputDevice::SetLatest(int32_t x, int32_t y, float extra) {
    mLatestX = x;
    mLatestY = y;
    mLatestExtra = extra;
}

void cInputDevice::Queue(const sInputEvent& event) {
    if (event.button < 0 || event.button >= mButtonCount) return;
    if (mCount == mCapacity) {
        // Grows by about a third plus a constant, so that an empty queue gets room too: the
        // capacity goes 0, 4, 9, 16.
        const int32_t capacity = (mCount + 1) * 4 / 3 + 3;
        auto events = std::make_unique<sInputEvent[]>(static_cast<std::size_t>(capacity));
        std::copy_n(mEvents.get(), mCount, events.get());
        mEvents = std::move(events);
        mCapacity = capacity;
    }
    mEvents[static_cast<std::size_t>(mCount++)] = event;
}

void cInputDevice::Advance() {
    // Ageing comes before the queue, so a button found in state 0 or 2 further down was changed by
    // this very advance.
    for (int32_t button = 0; button < mButtonCount; ++button) {
        int32_t& state = mStates[static_cast<std::size_t>(button)];
        if (state == kKeyStateJustPressed) {
            state = kKeyStateHeld;
        } else if (IsChangedThisAdvance(state)) {
            state = kKeyStateUp;
        }
    }
    int32_t applied = 0;
    // A press and a release of an up button queued together take two advances: the first sets 2
    // and stops at the release, the second ages 2 to 3 and then sets 0. Stopping holds back later
    // changes of other buttons as well, which keeps the order of events.
    for (; applied < mCount; ++applied) {
        const sInputEvent& event = mEvents[static_cast<std::size_t>(applied)];
        int32_t& state = mStates[static_cast<std::size_t>(event.button)];
        // A repeat of the state the button has just taken is used up here instead of blocking the
        // queue.
        if (event.newState == state) continue;
        // A button changes once an advance; its next change waits.
        if (IsChangedThisAdvance(state)) break;
        // A press of a held button or a release of one that is up is dropped.
        const bool press = event.newState == kKeyStateJustPressed;
        if (press == (state == kKeyStateUp)) state = event.newState;
    }
    // With nothing left waiting, also when nothing was queued, the position catches up with the
    // latest move. Otherwise it stays at the last change taken from the queue, so a press is not
    // seen at a place the pointer reached later.
    if (applied == mCount) {
        mCount = 0;
        mX = mLatestX;
        mY = mLatestY;
        mExtra = mLatestExtra;
        return;
    }
    // Event 0 always applies, since every button is up or held by now.
    const sInputEvent& last = mEvents[static_cast<std::size_t>(applied - 1)];
    mX = last.x;
    mY = last.y;
    mExtra = last.extra;
    // Moves the waiting changes to the front; the target starts before the source, so the
    // overlapping forward copy is well defined.
    std::copy(mEvents.get() + applied, mEvents.get() + mCount, mEvents.get());
    mCount -= applied;
}

// Waiting changes are lost but the button states stay. With the capacity at 0 as well, a later
// Queue allocates afresh.
void cInputDevice::FreeQueue() {
    mEvents.reset();
    mCapacity = 0;
    mCount = 0;
}

// Keeps the allocated queue and its capacity and only empties it.
void cInputDevice::Reset() {
    mStates.fill(kKeyStateJustReleased);
    mX = mY = 0;
    mExtra = 0.0f;
    SetLatest(0, 0, 0.0f);
    mCount = 0;
}

// A null record changes no state but the sink is still told of the type. The sink runs while a
// button change is still queued, not yet visible to the readers.
void InputState::OnEvent(int32_t type, const void* record) {
    if (record != nullptr) RecordEvent(type, record);
    PlatformEventSink().OnPlatformEvent(type);
}

void InputState::Advance() {
    for (cInputDevice& pointer : gPointers) pointer.Advance();
    gKeyboard.Advance();
}

void InputState::FreeKeyboardQueue() { gKeyboard.FreeQueue(); }

void InputState::FreePointerQueues() {
    for (cInputDevice& pointer : gPointers) pointer.FreeQueue();
}

void InputState::Reset() {
    gKeyboard.Reset();
    for (cInputDevice& pointer : gPointers) pointer.Reset();
}

// The check is made here because State would answer -1 for a bad key, not up.
int32_t GetKeyState(int32_t key) { return IsKey(key) ? gKeyboard.State(key) : kKeyStateUp; }

bool IsKeyDown(int32_t key) {
    const int32_t state = GetKeyState(key);
    return state == kKeyStateJustPressed || state == kKeyStateHeld;
}

bool IsKeyJustPressed(int32_t key) { return GetKeyState(key) == kKeyStateJustPressed; }

bool GetPointerPosition(int32_t pointer, int32_t& x, int32_t& y, float* extra) {
    if (!IsPointer(pointer)) return false;
    const cInputDevice& device = Pointer(pointer);
    x = device.X();
    y = device.Y();
    if (extra != nullptr) *extra = device.Extra();
    return true;
}

int32_t GetPointerButtonState(int32_t pointer, int32_t button) {
    if (!IsPointer(pointer)) return -1;
    // State itself answers -1 for a button out of range.
    return Pointer(pointer).State(button);
}
