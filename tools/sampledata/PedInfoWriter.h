#pragma once
// Writes "pedinfo.bin", the ped types, and the ped colour table of the
// package.
//
// pedinfo.bin (little-endian): 4 unread bytes, the u32 offset of the kind
// entry table, the type table (53 x {u16 first kind, u16 models}), then the
// 53 32-byte kind entries, then each kind's 8-byte hostile and friendly
// kind sets and its 3-byte response items.
//
// Source lines: "kind <type> <model> [options]", one per kind, 53 in all,
// grouped by type in rising order with models 0, 1, ... of each type; a
// type without lines has no models. Options:
//   hostile=<kinds>, friendly=<kinds>: a comma list of "<type>" (every
//       model of the type) or "<type>:<model>"
//   responses=<chance>/<response>/<situation>,...  (situation 9 is any)
//   vehicles=<model1>[,<model2>]  (none when absent)
//   weapons=<A>:<chance>[,<B>:<chance>]  (weapon types 0 to 28)
//   aim=<spread 0..65535>, firedelay=<frames>, hit=<percent>
//   palettes=<first>,<second>  (first 0 keeps the ped's palettes)
//   look0, look1, drops  (flags)
//
// The colour table: "row <n> <16 colours>" lines for rows 0, 1, 2, ... in
// order, each colour six hex digits RRGGBB, written as 16 little-endian
// 15-bit colours (red in the low five bits).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool ConvertPedInfoText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
bool ConvertPedColourText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
