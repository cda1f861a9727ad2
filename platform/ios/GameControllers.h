#pragma once
// The game-controller poll. Controllers come later; until then these calls
// hold their places at wake-up and in the frame and do nothing.

void InitGameControllers();
// Once a frame, before the game's frame.
void PollGameControllers();
