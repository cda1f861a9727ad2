#pragma once
// What the kill reports' two switches stand at (SetKillReports, Entity.h):
// for kills by the player, or for all others.

bool AreKillReportsOn(bool byPlayer);
