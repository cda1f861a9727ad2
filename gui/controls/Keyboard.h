#pragma once
// The hardware keyboard's key states as game code reads them. Key 0 is the
// back key; state 2 of it is also the pause trigger. The input table
// (InputTable.h) keeps the states; the platform layer's key events set them.

#include <cstdint>

// Key states.
constexpr int32_t kKeyStateJustReleased = 0;
constexpr int32_t kKeyStateUp = 1;
constexpr int32_t kKeyStateJustPressed = 2;
constexpr int32_t kKeyStateHeld = 3;

// Key codes 0 to 99.
constexpr int32_t kKeyCount = 100;

// The key's state; every key reads 0 until the first advance. A key code
// outside the table reads as up, so nothing acts on it.
int32_t GetKeyState(int32_t key);
// Ignored for a key code outside the table.
void SetKeyState(int32_t key, int32_t state);
// State 2 or 3.
bool GetKeyHeld(int32_t key);
// State 2.
bool GetKeyJustPressed(int32_t key);
