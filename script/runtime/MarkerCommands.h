#pragma once
// The script commands that put coloured markers on people, cars and
// places: each answers a Marker handle, already shown, that the script
// keeps for as long as the marker is wanted.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"

class Entity;

// Colour 11 on a pickup, else 5, with the in-world colour value 6 or 0;
// pulse 1 makes the blip pulse.
Marker CreateMarkerOnEntity(const Entity& entity, int32_t kind, int32_t pulse);
// Colour 7, in-world colour value 2.
Marker CreateMarkerAtPosition(const sFixedVector& point, int32_t kind, int32_t pulse);
// A kind-2 marker at the point.
Marker CreateRaceMarker(const sFixedVector& point);
// The same, carried by the location (an empty location leaves it free).
Marker CreateRaceMarkerAttached(const sFixedVector& point, const Location& location);
// Colour base + variant, in-world value base - 5 (+ 1 with a variant),
// the scale (4.12); display modes 0 to 3 also set what is shown: even
// modes show the marker in the world, modes 0 and 1 show the blip with its
// edge pointer, 2 and 3 hide it. Other modes leave the display alone.
void ConfigureMarker(Marker& marker, int32_t colourBase, int32_t displayMode, int32_t scale, int32_t variant);
void SetMarkerPulse(Marker& marker, int32_t flag);
