#pragma once
// What the game does with a text before it shows it, for the targets whose
// files feed texts (text tables) or measure them (fonts): choose a font,
// clean its printing codes, measure it, lay it out in a text block and draw
// it, in every font. The GL must be a cFuzzGl.

#include <cstddef>
#include <cstdint>

// text ends at its terminator; at most maxUnits units are taken.
void ShowTextInEveryFont(const uint16_t* text, size_t maxUnits);
