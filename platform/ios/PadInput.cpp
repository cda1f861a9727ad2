/*
 * The calls change nothing, and keyboard-pad mode always reads false.
 */
#include "platform/ios/PadInput.h"

void CreateMotionManager() {}

void StartMotionUpdates() {}

void ControllerToPad() {}

void KeysToPad() {}

bool IsKeyboardPadMode() { return false; }
