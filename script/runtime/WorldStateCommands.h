#pragma once
// Script commands that set world state directly: the molotov station 0's
// radar-edge flag, the strip effects on the ground, the population
// spawner's two percent bytes after its 20 category pairs, and a circle
// kept clear of peds every frame.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

// Clears its circle once a frame for as long as it lives. The
// mission-control state record owns the one of ClearAreaAroundPoint.
class cAreaClearer : public cScriptProcess<cAreaClearer, 1> {
public:
    cAreaClearer(const sFixedVector& point, int32_t radius);

    void Tick();

private:
    Area mArea;
};

// The molotov manager's station-0 radar-edge flag; on also shows the
// station markers again. Nothing while no manager lives.
void SetMolotovStation0RadarEdge(bool on);

// Every strip-effect record back to empty: no points, the fade counter
// full, the point buffer cleared.
void ResetStripEffects();

// The bytes after the player's 20 category pairs: the vehicle density
// percent (first) and the police percent (second). The same commands as
// SetPlayerByteF and SetPlayerByteG (ScriptSwitches.h), value first.
bool SetPlayerLastPairFirstPercent(int32_t value, int32_t player);
bool SetPlayerLastPairPercent(int32_t value, int32_t player);

// Keeps the flat circle of units whole units round point clear of peds
// that no script holds: at once and then every frame, until
// StopClearingArea or the level tear-down. A new call moves the circle; a
// negative count clears nothing.
void ClearAreaAroundPoint(const sFixedVector& point, int32_t units);
void StopClearingArea();
bool IsClearingArea();
