#pragma once
// A new game in the shipped wiring plays the story's first mission from its
// world start. Tests that roam the free world (the sample sessions, the
// golden replay) put that mission's stand-in back in its row once the
// wiring is done and before the world starts, so the new game roams free.

void KeepFirstMissionStandIn();
