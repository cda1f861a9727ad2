#pragma once
// Writes the two prop resources of the package: the prop definitions and
// the prop class table.
//
// Definitions: each an 8-byte head (u16 model id, u16 broken model id, two
// zero bytes, i8 class, u8 primitive count) and its primitives, 32-bit
// 4.12 words (type 1 box: centre and size; 2 cylinder: centre, radius and
// height; 3 sphere: centre and radius; 4 mesh origin, 5 mesh vertex: x y z;
// 6 mesh triangle: three 1-based vertex numbers), ended by the word
// 0xDEADBEEF. The source numbers them from 0 in order, every number given:
//
//     definition <n>[-<last>] model=<model> broken=<model|none|dies> class=<0..63>
//     box <x> <y> <z>  <size x> <size y> <size z>
//     cylinder <x> <y> <z>  <radius> <height>
//     sphere <x> <y> <z>  <radius>
//     mesh-origin <x> <y> <z>
//     mesh-vertex <x> <y> <z>
//     mesh-triangle <a> <b> <c>
//
// A range makes that many definitions alike. A model is a resource id,
// "none", or the file of a "model" line of resources.txt (any line, earlier
// or later), which the lookup turns into its id. Lengths are world units,
// decimals allowed.
//
// Class table: 64 rows of 16 bytes (u8 material, smash kind, health,
// collisions, weapon hits, flammable, launches a vehicle, no rotation; i16
// mass, smash speed, knock-loose speed in 4.12; two zero bytes). Rows not
// given are zero:
//
//     class <n> material=<1..6> smash=<kind> health=<0..127> [collisions]
//         [weapons] [flammable] [launch] [norotation]
//         mass=<units|immovable> smashspeed=<units|never>
//         loosespeed=<units|ownweight|fixed>
//
// Blank lines and everything after '#' are skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/SourceText.h"

// models: the ids of the "model" lines by their files.
bool ConvertPropDefinitionText(std::string_view text, const tResourceLookup& models, std::vector<uint8_t>& out,
                               std::string* error);
bool ConvertPropClassText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
