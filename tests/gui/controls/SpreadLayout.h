#pragma once
// A layout of the eleven adjustable buttons in which none touches another:
// foot buttons 6-10 apart from each other and from the corners, the vehicle
// buttons along the middle row. For the editor's tests and its benchmark.

#include <cstddef>
#include <cstdint>

#include "gui/controls/AdjustableLayout.h"

inline adjustable::tRecords SpreadAdjustableRecords() {
    adjustable::tRecords records{};
    for (int32_t i = 0; i < 6; ++i) records[static_cast<size_t>(i)] = {150 + 140 * i, 450, 2};
    records[6] = {300, 400, 2};
    records[7] = {600, 400, 2};
    records[8] = {300, 600, 2};
    records[9] = {600, 600, 2};
    records[10] = {800, 500, 2};
    return records;
}
