#pragma once
// Writes "popinfo.bin", the population table.
//
// popinfo.bin (little-endian): a 16-byte header (u32 offsets of the group
// table, the civilian rows and the vehicle rows, u16 group count, 2 spare
// bytes), the group table (8 bytes a group: u32 offset of its model bytes,
// model count, two kept bytes, one spare), the 2 civilian rows and the 8
// vehicle rows (8 bytes a row: u32 offset of its items, u16 item count,
// water flag, land flag), then the items (u16 index, u16 weight) and the
// model bytes.
//
// Source lines, every row given once:
//   group <name> <model>[,<model>...] [kept=<byte>,<byte>]
//       A vehicle group of vehicle models 0..126, numbered in line order.
//   civilians <row 0|1> <kind>:<weight> ...
//       Civilian ped kinds (kind numbers of pedinfo.bin, 0..52).
//   vehicles <row 0..7> [water] [land] <group name>:<weight> ...
//       The flags say which vehicles the row has.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool ConvertPopulationInfoText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
