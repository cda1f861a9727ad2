#include "gui/controls/GameControllerState.h"

namespace {

GameControllerState gState;

}  // namespace

GameControllerState& GetGameControllerState() { return gState; }

void ResetGameControllerState() { gState = GameControllerState{}; }
