#pragma once
// The least of the mission-control state bytes that the player commands
// write until the mission-control commands keep them: the world's
// scripted-scene flag, which stays set while the mission controller holds
// its own scene flag.

// The scripted scene of the player's command.
void SetWorldSceneFlag(bool on);
// The mission controller's own hold on the scene.
void SetMissionSceneFlag(bool on);
bool IsWorldSceneFlagSet();
// Both clear, as at program start.
void ResetMissionControlState();
