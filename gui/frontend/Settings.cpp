/*
 * Keeps both switches as file-local bytes in memory; the setters store 1 or 0, the getters test
 * for non-zero.
 */
#include "gui/frontend/Settings.h"

namespace {

uint8_t gKeyboardPad = 1;
uint8_t gTiltSteering = 0;

}  // namespace

bool IsKeyboardPadSettingOn() { return gKeyboardPad != 0; }

void SetKeyboardPadSetting(bool on) { gKeyboardPad = on ? 1 : 0; }

bool IsTiltSteeringOn() { return gTiltSteering != 0; }

void SetTiltSteering(bool on) { gTiltSteering = on ? 1 : 0; }
