#pragma once
// The engine actions that make the waits of each wait kind fire, for tests
// that fire a listed wait by its row. They call engine operations only.
// Frames make a frame timer fire; posting an event word makes its
// subscribers fire at the next dispatch; an entity's death comes through
// its kill, its damage through the damage notification, and its triggers
// by moving it (cEntity::SetPosition) into or out of range before the
// frame's trigger tests; a ped's words come as its code posts them, its
// fire through setting it alight; the player's arrest through its arrest,
// a mini-game through its screen ending with a pass, and a pickup through
// the player walking onto it. Kinds that the runtime does not keep yet
// (cut-scene taps) come with their pieces of the command interface.

// Gives the probe an injector for every kind listed above; kinds without
// one stay not injectable.
void RegisterScriptInjectors();
