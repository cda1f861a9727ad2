#pragma once
// Writes the object-group definition: 16 rows x 4 states x 8 model ids,
// u16 little-endian, row-major and state-major inside a row (1024 bytes).
// Source lines:
//
//     row 0 state 1 720 721      # up to 8 model ids (0..65535) of row 0, state 1
//
// Rows are 0..15, states 0..3; each row and state once at most. Ids left
// out are 0. Blank lines and everything after '#' are skipped.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint32_t kObjectGroupRows = 16;
inline constexpr uint32_t kObjectGroupStates = 4;
inline constexpr uint32_t kObjectGroupModels = 8;

// Model ids by ((row x 4 + state) x 8 + k).
using tObjectGroupTable = std::array<uint16_t, kObjectGroupRows * kObjectGroupStates * kObjectGroupModels>;

void EncodeObjectGroups(const tObjectGroupTable& ids, std::vector<uint8_t>& out);

bool ConvertObjectGroupText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
