#include "gui/frontend/Settings.h"

namespace {

uint8_t gKeyboardPad = 1;

}  // namespace

bool IsKeyboardPadSettingOn() { return gKeyboardPad != 0; }

void SetKeyboardPadSetting(bool on) { gKeyboardPad = on ? 1 : 0; }
