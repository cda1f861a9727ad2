/*
 * Keeps key and pointer button states that change as soon as an event arrives, as long as the
 * button has not yet changed in this frame. PostInputEvent sends a button change to its device,
 * which applies it or puts it in a fixed queue; AdvanceInputFrame ages the states and retries the
 * queue. Pointer positions skip the queue and are overwritten at once. The keyboard device is
 * shared with the key functions through KeyboardDevice.
 */
#include "gui/controls/InputTable.h"

#include <algorithm>

#include "engine/foundation/Trace.h"
#include "gui/controls/Keyboard.h"
#include "platform/ios/PlatformEvents.h"

namespace {

cInputDevice gKeyboard(kKeyCount);
std::array<cInputDevice, kPointerCount> gPointers = {
    cInputDevice(kPointerButtonCount), cInputDevice(kPointerButtonCount),
    cInputDevice(kPointerButtonCount), cInputDevice(kPointerButtonCount)};

bool IsPointer(int32_t pointer) { return pointer >= 0 && pointer < kPointerCount; }

// Advance turns these states into held or up, so finding one later means the button has changed
// since, or that no advance has run yet.
bool IsChangedThisFrame(int32_t state) {
    return state == kKeyStateJustPressed || state == kKeyStateJustReleased || state == -1;
}

void RecordEvent(int32_t type, const void* record) {
    switch (type) {
        case kInputKeyDown:
        case kInputKeyUp: {
            const auto& key = *static_cast<const sKeyEvent*>(record);
            if (key.key < 0 || key.key >= kKeyCount) return;
            gKeyboard.Change(key.key, type == kInputKeyDown ? kKeyStateJustPressed : kKeyStateJustReleased);
            return;
        }
        case kInputPointerMove: {
            const auto& move = *static_cast<const sPointerMoveEvent*>(record);
            if (!IsPointer(move.pointer)) return;
            gPointers[static_cast<size_t>(move.pointer)].SetPosition(move.x, move.y, move.extra);
            return;
        }
        case kInputPointerButton: {
            const auto& button = *static_cast<const sPointerButtonEvent*>(record);
            if (!IsPointer(button.pointer) || button.button < 0 || button.button >= kPointerButtonCount) return;
            cInputDevice& pointer = gPointers[static_cast<size_t>(button.pointer)];
            // The position is taken even when newState is neither a press nor a release. It does
            // not wait with the button change, so a delayed release is read together with the
            // newest position.
            pointer.SetPosition(button.x, button.y, button.extra);
            if (button.newState == kKeyStateJustPressed || button.newState == kKeyStateJustReleased) {
                pointer.Change(button.button, button.newState);
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace

// With an up key, a press and a release in one frame set 2 and leave the release waiting; the next
// advance ages 2 to 3 and then applies the release, giving 0. Before the first advance every state
// is 0, so a press waits for it.
void cInputDevice::Change(int32_t button, int32_t newState) {
    if (button < 0 || button >= mButtonCount) return;
    const sChange change{button, newState};
    // Changes keep their order: once one waits, every later one waits too.
    if (mQueued == 0 && Apply(change)) return;
    // With 16 changes waiting, the newest one is lost and the earlier ones stay.
    if (mQueued == kQueueCapacity) {
        Trace("input: more than %d button changes in one frame; one is dropped", kQueueCapacity);
        return;
    }
    mQueue[static_cast<size_t>(mQueued++)] = change;
}

// True means the change is used up, even if it had no effect; false means it must be kept for a
// later frame.
bool cInputDevice::Apply(const sChange& change) {
    int32_t& state = mStates[static_cast<size_t>(change.button)];
    // Tested first, so a second press in the same frame is swallowed and takes no queue place.
    if (change.newState == state) return true;
    if (IsChangedThisFrame(state)) return false;
    const bool press = change.newState == kKeyStateJustPressed;
    // A press of a held button or a release of one that is up changes nothing.
    if (press == (state == kKeyStateUp)) state = change.newState;
    return true;
}

void cInputDevice::Advance() {
    // All buttons age before the queue is tried, or waiting changes would still find their buttons
    // marked as changed.
    for (int32_t button = 0; button < mButtonCount; ++button) {
        int32_t& state = mStates[static_cast<size_t>(button)];
        if (state == kKeyStateJustPressed) {
            state = kKeyStateHeld;
        } else if (IsChangedThisFrame(state)) {
            state = kKeyStateUp;
        }
    }
    int32_t applied = 0;
    while (applied < mQueued && Apply(mQueue[static_cast<size_t>(applied)])) ++applied;
    // Closes the gap left by the applied changes, so the oldest waiting one is again at index 0.
    std::copy(mQueue.begin() + applied, mQueue.begin() + mQueued, mQueue.begin());
    mQueued -= applied;
}

void cInputDevice::Reset() {
    mStates.fill(kKeyStateJustReleased);
    mX = 0;
    mY = 0;
    mExtra = 0.0f;
    mQueued = 0;
}

// An applied change is already visible to the readers when the sink is called. A null record only
// skips the recording.
void PostInputEvent(int32_t type, const void* record) {
    if (record != nullptr) RecordEvent(type, record);
    OnPlatformEvent(type);
}

void AdvanceInputFrame() {
    for (cInputDevice& pointer : gPointers) pointer.Advance();
    gKeyboard.Advance();
}

bool GetTouchPosition(int32_t pointer, int32_t& x, int32_t& y, float* extra) {
    if (!IsPointer(pointer)) return false;
    const cInputDevice& device = gPointers[static_cast<size_t>(pointer)];
    x = device.X();
    y = device.Y();
    if (extra != nullptr) *extra = device.Extra();
    return true;
}

int32_t GetTouchState(int32_t pointer, int32_t button) {
    // The button is checked here because State indexes its array without a check.
    if (!IsPointer(pointer) || button < 0 || button >= kPointerButtonCount) return -1;
    return gPointers[static_cast<size_t>(pointer)].State(button);
}

bool IsBridgeStringSet() { return false; }

// Hands out the live device, so a state written through it takes effect at once.
cInputDevice& KeyboardDevice() { return gKeyboard; }

void ResetInputTable() {
    gKeyboard.Reset();
    for (cInputDevice& pointer : gPointers) pointer.Reset();
}
