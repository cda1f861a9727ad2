#pragma once
// The engine actions that make the waits of each wait kind fire, for tests
// that fire a listed wait by its row. They call engine operations only, or
// the entry through which the engine's screens and elements answer:
// - frames make a frame timer fire; posting an event word makes its
//   subscribers fire at the next dispatch;
// - an entity's death comes through its kill, its damage through the
//   damage notification, and its triggers by moving it
//   (cEntity::SetPosition) into or out of range before the frame's trigger
//   tests; a trigger list's point by moving the player;
// - a vehicle's words through a bomb fitted, a respray, a hit while marked
//   and fire, the others posted as their sites post them; a ped's words as
//   its code posts them, its fire through setting it alight; the player's
//   arrest through its arrest, its crime report through a crime, a
//   mini-game through its screen ending with a pass; a pickup through the
//   player walking onto it, its container through the opening's end;
// - a cut-scene's events through the pad or the frames to them;
// - the help box's shown help through the player's tap on it; a HUD clock
//   through its count set to its end; the map's destination through the
//   taxi request's completion;
// - the PDA's waits as its screens and elements call them (the mail
//   screen, the HUD's element and buttons, the marker, the heart monitor,
//   the dragon dance, the crane, the sonar ring), the alarm through the
//   clock set to its end, its two words posted;
// - the race's words posted as the race posts them;
// - the models' event through the loads on their way completing; the
//   real-time timer made due; the trade's deal and storage through their
//   screens' ends; a garage door opened; a group's words posted;
// - the race menu's and the vigilante computer's answers, the dumpster
//   stash's screens' answers; the movie's end through the frame's check.
// Handles kept in a process's field fire when that process gets on and
// have no injector of their own.

// Gives the probe an injector for every kind listed above (registering the
// kinds of the higher layers first); kinds without one stay not
// injectable.
void RegisterScriptInjectors();
