#pragma once
// Garages: the table read from "garages.dat" and the roller doors.

#include <cstdint>

class cDynamicProp;

// The prop manager made a prop whose information kind is a garage door:
// the first garage of that door type that stands at the prop takes it.
void AttachGarageDoor(uint16_t propType, cDynamicProp& prop);
