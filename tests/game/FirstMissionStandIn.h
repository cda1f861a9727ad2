#pragma once
// A new game in the shipped wiring plays the story's first mission from its
// world start. Tests that roam the free world (the sample sessions, the
// shell harness and with it the golden replay, the application runs that
// look at the city) put that mission's stand-in back in its row once the
// wiring is done and before the world starts.

#include "shell/ViewController.h"

void KeepFirstMissionStandIn();

// The shipped game's steps, whose start-up keeps that stand-in once it has
// wired the layers.
sGameSteps FreeWorldGameSteps();
