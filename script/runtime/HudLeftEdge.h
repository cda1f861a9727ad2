#pragma once
// Where a HUD element placed from the screen's left edge goes. Screens are
// laid out 768 units high around a central column 1024 wide that begins at
// x = 0; on a wider screen the visible part begins left of it (x < 0), on a
// narrower one right of it. Mission bars and counters also step 70 units in
// on screens wider than 1.9 : 1, clear of the rounded corners.
//
//   bar.Create(MissionHudLeftX(), 200, 13, 12, 128, labelId);

#include <cstdint>

// margin − trunc((v − 1024) / 2), v the width in the 768-high measure (a
// height of 0 counts as 1). Signed throughout: a screen narrower than 4:3
// moves the element right.
int32_t LeftEdgeX(int32_t margin, uint32_t width, uint32_t height);

// The x of a mission bar or counter: 20 in from the left edge, 70 more on
// screens above 1.9 : 1.
int32_t MissionHudLeftX(uint32_t width, uint32_t height, bool over190);
// The same for the game view.
int32_t MissionHudLeftX();
