/*
 * Gives key reads and writes by code a range check in front of the input table's keyboard device.
 */
#include "gui/controls/Keyboard.h"

#include "gui/controls/InputTable.h"

namespace {

bool IsKey(int32_t key) { return key >= 0 && key < kKeyCount; }

}  // namespace

int32_t GetKeyState(int32_t key) { return IsKey(key) ? KeyboardDevice().State(key) : kKeyStateUp; }

void SetKeyState(int32_t key, int32_t state) {
    // Overwrites the state directly, past the queue and the one-change-a-frame rule.
    if (IsKey(key)) KeyboardDevice().SetState(key, state);
}

bool GetKeyHeld(int32_t key) {
    const int32_t state = GetKeyState(key);
    return state == kKeyStateJustPressed || state == kKeyStateHeld;
}

bool GetKeyJustPressed(int32_t key) { return GetKeyState(key) == kKeyStateJustPressed; }
