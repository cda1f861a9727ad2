#pragma once
// Pad input from keys, a game controller and tilt. The motion sensors, the
// controller mapping and the keyboard-pad mode come later; until then these
// calls hold their places in the frame and do nothing.

// The motion manager, made at launch; its updates start from the main queue
// once launching has finished.
void CreateMotionManager();
void StartMotionUpdates();

// Each frame, after the touches: the controller's state and the keys to the
// pad record.
void ControllerToPad();
void KeysToPad();

// While on, keys stand in for the touch controls and touches go to the
// input table only. Off.
bool IsKeyboardPadMode();
