// The five time-trial modules' data on the sample world: module 1 along
// the river's east bank road, module 2 on the north road, module 3 out of
// the old town's channel and up the harbour basin on the water, module 4
// from the lake's landing along the lake road, module 5 up weir lane; and
// their registration.

#include "missions/time_trials/TimeTrials.h"

#include <array>

#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"

namespace timetrial {

namespace {

// Converts a world coordinate to fixed point with 4096 steps per unit, rounding to the nearest
// step. The cast truncates toward zero, so the half step must carry the sign of v: -369.32 * 4096
// is -1512734.72, which becomes -1512735.22 and then -1512735, where a plain cast would give
// -1512734. The result must fit an int32_t, so v has to stay within about 524287 units either side
// of zero.
constexpr int32_t W1(double v) { return static_cast<int32_t>(v * 4096.0 + (v < 0 ? -0.5 : 0.5)); }
// Being constexpr, the conversion runs at compile time, so the tables below hold finished
// fixed-point values and an out-of-range coordinate fails to compile. Only positions go through
// it; headings, radii and height offsets are written raw.
constexpr sFixedVector W(double x, double y, double z) { return {W1(x), W1(y), W1(z)}; }

// The buoy, mine and cone ids go only into item tables of the two prop kinds, the marker and sign
// ids only into tables of kind kObject. Swapping an id between the groups would hand it to the
// other kind of handler.
constexpr int32_t kBuoyModel = 117;
constexpr int32_t kMineModel = 15;
constexpr int32_t kConeModel = 51;
constexpr int32_t kMarkerObject = 44;
constexpr int32_t kSignObject = 82;

// The order of the points is the route. All courses of a module share their first two points, here
// the run-up at y -1393.39 and -1355.5. This one then climbs x -368.25 in steps of 51.83 to y
// -1200 and comes back down x -371.75 in steps of 80. The array size must match the rows: a
// missing row would leave a value-initialised vector that the span still counts as a checkpoint.
constexpr std::array<sFixedVector, 8> kModule1Course1{{
    W(-370.42, -1393.39, 0),
    W(-369.32, -1355.5, 0),
    W(-368.25, -1303.67, 0),
    W(-368.25, -1251.83, 0),
    W(-368.25, -1200, 0),
    W(-371.75, -1280, 0),
    W(-371.75, -1360, 0),
    W(-371.75, -1440, 0),
}};

// Turns at y -1060, 140 units further up than the first course. Six steps of 49.25 lead there from
// the run-up, six steps of 70 lead back to y -1480.
constexpr std::array<sFixedVector, 14> kModule1Course2{{
    W(-370.42, -1393.39, 0),
    W(-369.32, -1355.5, 0),
    W(-368.25, -1306.25, 0),
    W(-368.25, -1257, 0),
    W(-368.25, -1207.75, 0),
    W(-368.25, -1158.5, 0),
    W(-368.25, -1109.25, 0),
    W(-368.25, -1060, 0),
    W(-371.75, -1130, 0),
    W(-371.75, -1200, 0),
    W(-371.75, -1270, 0),
    W(-371.75, -1340, 0),
    W(-371.75, -1410, 0),
    W(-371.75, -1480, 0),
}};

// Five steps of 47.1 out to y -1120 and six of 58.33 back to y -1470. The last point lies beyond
// the first one, so the preview's closing leg runs on up the road to the start.
constexpr std::array<sFixedVector, 13> kModule1Course3{{
    W(-370.42, -1393.39, 0),
    W(-369.32, -1355.5, 0),
    W(-368.25, -1308.4, 0),
    W(-368.25, -1261.3, 0),
    W(-368.25, -1214.2, 0),
    W(-368.25, -1167.1, 0),
    W(-368.25, -1120, 0),
    W(-371.75, -1178.33, 0),
    W(-371.75, -1236.67, 0),
    W(-371.75, -1295, 0),
    W(-371.75, -1353.33, 0),
    W(-371.75, -1411.67, 0),
    W(-371.75, -1470, 0),
}};

// The longest route of the module, turning at y -1010: eight steps of about 43.19 out, eight of 60
// back. Both lanes keep the same x as in the other courses, which is what lets the cone rows at x
// -377 and -363 flank them all.
constexpr std::array<sFixedVector, 18> kModule1Course4{{
    W(-370.42, -1393.39, 0),
    W(-369.32, -1355.5, 0),
    W(-368.25, -1312.31, 0),
    W(-368.25, -1269.12, 0),
    W(-368.25, -1225.94, 0),
    W(-368.25, -1182.75, 0),
    W(-368.25, -1139.56, 0),
    W(-368.25, -1096.38, 0),
    W(-368.25, -1053.19, 0),
    W(-368.25, -1010, 0),
    W(-371.75, -1070, 0),
    W(-371.75, -1130, 0),
    W(-371.75, -1190, 0),
    W(-371.75, -1250, 0),
    W(-371.75, -1310, 0),
    W(-371.75, -1370, 0),
    W(-371.75, -1430, 0),
    W(-371.75, -1490, 0),
}};

// The second point lies east of the first, at x -393.07, and the route then doubles back west past
// the start. The westward lane is y 1528.5, in five steps of 73.39 to x -760; the return lane is y
// 1533.5, in steps of 50.
constexpr std::array<sFixedVector, 11> kModule2Course1{{
    W(-516.22, 1529.97, 0),
    W(-393.07, 1532.14, 0),
    W(-466.46, 1528.5, 0),
    W(-539.84, 1528.5, 0),
    W(-613.23, 1528.5, 0),
    W(-686.61, 1528.5, 0),
    W(-760, 1528.5, 0),
    W(-710, 1533.5, 0),
    W(-660, 1533.5, 0),
    W(-610, 1533.5, 0),
    W(-560, 1533.5, 0),
}};

// The same double-back with the western turn at x -800: six steps of 67.82 out and five of 52 back
// to x -540.
constexpr std::array<sFixedVector, 13> kModule2Course2{{
    W(-516.22, 1529.97, 0),
    W(-393.07, 1532.14, 0),
    W(-460.89, 1528.5, 0),
    W(-528.71, 1528.5, 0),
    W(-596.53, 1528.5, 0),
    W(-664.36, 1528.5, 0),
    W(-732.18, 1528.5, 0),
    W(-800, 1528.5, 0),
    W(-748, 1533.5, 0),
    W(-696, 1533.5, 0),
    W(-644, 1533.5, 0),
    W(-592, 1533.5, 0),
    W(-540, 1533.5, 0),
}};

// Reaches furthest west of the module's courses, to x -815, in seven steps of about 60.28, then
// returns in seven of 38.57. The coordinates are rounded to two decimals, so neighbouring gaps can
// differ by a hundredth.
constexpr std::array<sFixedVector, 16> kModule2Course3{{
    W(-516.22, 1529.97, 0),
    W(-393.07, 1532.14, 0),
    W(-453.35, 1528.5, 0),
    W(-513.62, 1528.5, 0),
    W(-573.9, 1528.5, 0),
    W(-634.17, 1528.5, 0),
    W(-694.45, 1528.5, 0),
    W(-754.72, 1528.5, 0),
    W(-815, 1528.5, 0),
    W(-776.43, 1533.5, 0),
    W(-737.86, 1533.5, 0),
    W(-699.29, 1533.5, 0),
    W(-660.71, 1533.5, 0),
    W(-622.14, 1533.5, 0),
    W(-583.57, 1533.5, 0),
    W(-545, 1533.5, 0),
}};

// Seven steps of 56.7 to x -790 and six of 40 back to x -550. It turns earlier than the third
// course, so the course number does not rank the courses by length.
constexpr std::array<sFixedVector, 15> kModule2Course4{{
    W(-516.22, 1529.97, 0),
    W(-393.07, 1532.14, 0),
    W(-449.77, 1528.5, 0),
    W(-506.48, 1528.5, 0),
    W(-563.18, 1528.5, 0),
    W(-619.89, 1528.5, 0),
    W(-676.59, 1528.5, 0),
    W(-733.3, 1528.5, 0),
    W(-790, 1528.5, 0),
    W(-750, 1533.5, 0),
    W(-710, 1533.5, 0),
    W(-670, 1533.5, 0),
    W(-630, 1533.5, 0),
    W(-590, 1533.5, 0),
    W(-550, 1533.5, 0),
}};

// After two points near the start, the route goes up x -484 and down x -516, 32 units apart, with
// the mines on x -500 midway between. Nine points each way, spaced 34.375 and 32.25, are followed
// by one at (-560, -108) that swings back toward the start. Every height is -6, and the items of
// this module use the same height.
constexpr std::array<sFixedVector, 21> kModule3Course1{{
    W(-549.59, -141.09, -6),
    W(-577.5, -86.8, -6),
    W(-484, -75, -6),
    W(-484, -40.62, -6),
    W(-484, -6.25, -6),
    W(-484, 28.12, -6),
    W(-484, 62.5, -6),
    W(-484, 96.88, -6),
    W(-484, 131.25, -6),
    W(-484, 165.63, -6),
    W(-484, 200, -6),
    W(-516, 167.75, -6),
    W(-516, 135.5, -6),
    W(-516, 103.25, -6),
    W(-516, 71, -6),
    W(-516, 38.75, -6),
    W(-516, 6.5, -6),
    W(-516, -25.75, -6),
    W(-516, -58, -6),
    W(-516, -90.25, -6),
    W(-560, -108, -6),
}};

// A shorter trip up the same two lanes, turning at y 132.5 instead of 200. It keeps 21 points, so
// they stand closer: 26.875 apart going up, 25.5 coming down.
constexpr std::array<sFixedVector, 21> kModule3Course2{{
    W(-549.59, -141.09, -6),
    W(-577.5, -86.8, -6),
    W(-484, -82.5, -6),
    W(-484, -55.62, -6),
    W(-484, -28.75, -6),
    W(-484, -1.88, -6),
    W(-484, 25, -6),
    W(-484, 51.88, -6),
    W(-484, 78.75, -6),
    W(-484, 105.63, -6),
    W(-484, 132.5, -6),
    W(-516, 107, -6),
    W(-516, 81.5, -6),
    W(-516, 56, -6),
    W(-516, 30.5, -6),
    W(-516, 5, -6),
    W(-516, -20.5, -6),
    W(-516, -46, -6),
    W(-516, -71.5, -6),
    W(-516, -97, -6),
    W(-560, -108, -6),
}};

// Turns at y 207.5, with twelve points up at a spacing of about 26.41 and eleven down at 27.5. The
// item tables with suffix 3 are laid out for this length, so moving the turn means moving them
// too.
constexpr std::array<sFixedVector, 26> kModule3Course3{{
    W(-549.59, -141.09, -6),
    W(-577.5, -86.8, -6),
    W(-484, -82.97, -6),
    W(-484, -56.56, -6),
    W(-484, -30.16, -6),
    W(-484, -3.75, -6),
    W(-484, 22.65, -6),
    W(-484, 49.06, -6),
    W(-484, 75.47, -6),
    W(-484, 101.88, -6),
    W(-484, 128.28, -6),
    W(-484, 154.69, -6),
    W(-484, 181.09, -6),
    W(-484, 207.5, -6),
    W(-516, 180, -6),
    W(-516, 152.5, -6),
    W(-516, 125, -6),
    W(-516, 97.5, -6),
    W(-516, 70, -6),
    W(-516, 42.5, -6),
    W(-516, 15, -6),
    W(-516, -12.5, -6),
    W(-516, -40, -6),
    W(-516, -67.5, -6),
    W(-516, -95, -6),
    W(-560, -108, -6),
}};

// The furthest turn in the basin, y 211.25, and the densest spacing of the module: about 24.66 up
// and 23.84 down.
constexpr std::array<sFixedVector, 29> kModule3Course4{{
    W(-549.59, -141.09, -6),
    W(-577.5, -86.8, -6),
    W(-484, -84.72, -6),
    W(-484, -60.05, -6),
    W(-484, -35.39, -6),
    W(-484, -10.72, -6),
    W(-484, 13.94, -6),
    W(-484, 38.61, -6),
    W(-484, 63.27, -6),
    W(-484, 87.94, -6),
    W(-484, 112.6, -6),
    W(-484, 137.26, -6),
    W(-484, 161.92, -6),
    W(-484, 186.59, -6),
    W(-484, 211.25, -6),
    W(-516, 187.41, -6),
    W(-516, 163.57, -6),
    W(-516, 139.73, -6),
    W(-516, 115.9, -6),
    W(-516, 92.05, -6),
    W(-516, 68.22, -6),
    W(-516, 44.38, -6),
    W(-516, 20.53, -6),
    W(-516, -3.3, -6),
    W(-516, -27.15, -6),
    W(-516, -50.98, -6),
    W(-516, -74.82, -6),
    W(-516, -98.66, -6),
    W(-560, -108, -6),
}};

constexpr std::array<sFixedVector, 20> kModule4Course1{{
    W(-1516.41, 511.95, 5),
    W(-1518.05, 474.63, 0),
    W(-1501.44, 472.75, 0),
    W(-1486.89, 472.75, 0),
    W(-1472.33, 472.75, 0),
    W(-1457.78, 472.75, 0),
    W(-1443.22, 472.75, 0),
    W(-1428.67, 472.75, 0),
    W(-1414.11, 472.75, 0),
    W(-1399.56, 472.75, 0),
    W(-1385, 472.75, 0),
    W(-1399.11, 476.25, 0),
    W(-1413.22, 476.25, 0),
    W(-1427.33, 476.25, 0),
    W(-1441.44, 476.25, 0),
    W(-1455.56, 476.25, 0),
    W(-1469.67, 476.25, 0),
    W(-1483.78, 476.25, 0),
    W(-1497.89, 476.25, 0),
    W(-1512, 476.25, 0),
}};

// Almost the same stretch as the first course, turning at x -1390, but with ten points each way at
// spacings of 12.6 and 12.2.
constexpr std::array<sFixedVector, 22> kModule4Course2{{
    W(-1516.41, 511.95, 5),
    W(-1518.05, 474.63, 0),
    W(-1503.4, 472.75, 0),
    W(-1490.8, 472.75, 0),
    W(-1478.2, 472.75, 0),
    W(-1465.6, 472.75, 0),
    W(-1453, 472.75, 0),
    W(-1440.4, 472.75, 0),
    W(-1427.8, 472.75, 0),
    W(-1415.2, 472.75, 0),
    W(-1402.6, 472.75, 0),
    W(-1390, 472.75, 0),
    W(-1402.2, 476.25, 0),
    W(-1414.4, 476.25, 0),
    W(-1426.6, 476.25, 0),
    W(-1438.8, 476.25, 0),
    W(-1451, 476.25, 0),
    W(-1463.2, 476.25, 0),
    W(-1475.4, 476.25, 0),
    W(-1487.6, 476.25, 0),
    W(-1499.8, 476.25, 0),
    W(-1512, 476.25, 0),
}};

// Steps of 12 out to x -1384 and about 11.64 back. This is the module's only course with an item,
// a sign beside the return lane at x -1450.
constexpr std::array<sFixedVector, 24> kModule4Course3{{
    W(-1516.41, 511.95, 5),
    W(-1518.05, 474.63, 0),
    W(-1504, 472.75, 0),
    W(-1492, 472.75, 0),
    W(-1480, 472.75, 0),
    W(-1468, 472.75, 0),
    W(-1456, 472.75, 0),
    W(-1444, 472.75, 0),
    W(-1432, 472.75, 0),
    W(-1420, 472.75, 0),
    W(-1408, 472.75, 0),
    W(-1396, 472.75, 0),
    W(-1384, 472.75, 0),
    W(-1395.64, 476.25, 0),
    W(-1407.27, 476.25, 0),
    W(-1418.91, 476.25, 0),
    W(-1430.55, 476.25, 0),
    W(-1442.18, 476.25, 0),
    W(-1453.82, 476.25, 0),
    W(-1465.45, 476.25, 0),
    W(-1477.09, 476.25, 0),
    W(-1488.73, 476.25, 0),
    W(-1500.36, 476.25, 0),
    W(-1512, 476.25, 0),
}};

// Steps of 10 out and 9 back. The return spacing equals this module's checkpoint radius, 0x9000 or
// 9 units in the scale of W1, so each centre lies just at the edge of its neighbour's circle.
// Closer points or a larger radius would put one checkpoint's centre inside the next.
constexpr std::array<sFixedVector, 29> kModule4Course4{{
    W(-1516.41, 511.95, 5),
    W(-1518.05, 474.63, 0),
    W(-1506, 472.75, 0),
    W(-1496, 472.75, 0),
    W(-1486, 472.75, 0),
    W(-1476, 472.75, 0),
    W(-1466, 472.75, 0),
    W(-1456, 472.75, 0),
    W(-1446, 472.75, 0),
    W(-1436, 472.75, 0),
    W(-1426, 472.75, 0),
    W(-1416, 472.75, 0),
    W(-1406, 472.75, 0),
    W(-1396, 472.75, 0),
    W(-1386, 472.75, 0),
    W(-1395, 476.25, 0),
    W(-1404, 476.25, 0),
    W(-1413, 476.25, 0),
    W(-1422, 476.25, 0),
    W(-1431, 476.25, 0),
    W(-1440, 476.25, 0),
    W(-1449, 476.25, 0),
    W(-1458, 476.25, 0),
    W(-1467, 476.25, 0),
    W(-1476, 476.25, 0),
    W(-1485, 476.25, 0),
    W(-1494, 476.25, 0),
    W(-1503, 476.25, 0),
    W(-1512, 476.25, 0),
}};

// The first leg runs west to the lane, then the route climbs x 624.5 to y 420 and returns on x
// 626.5. The lanes are only 2 units apart, far less than the module's radius of 9, so the circles
// of both directions overlap and position alone does not tell an outbound point from a returning
// one.
constexpr std::array<sFixedVector, 16> kModule5Course1{{
    W(670.28, 235.01, 0),
    W(625.34, 233.98, 0),
    W(624.5, 260.57, 0),
    W(624.5, 287.14, 0),
    W(624.5, 313.71, 0),
    W(624.5, 340.29, 0),
    W(624.5, 366.86, 0),
    W(624.5, 393.43, 0),
    W(624.5, 420, 0),
    W(626.5, 394.29, 0),
    W(626.5, 368.57, 0),
    W(626.5, 342.86, 0),
    W(626.5, 317.14, 0),
    W(626.5, 291.43, 0),
    W(626.5, 265.71, 0),
    W(626.5, 240, 0),
}};

// Eight steps of 27 up to y 450, then nine of 23.33 back to the shared end at y 240.
constexpr std::array<sFixedVector, 19> kModule5Course2{{
    W(670.28, 235.01, 0),
    W(625.34, 233.98, 0),
    W(624.5, 261, 0),
    W(624.5, 288, 0),
    W(624.5, 315, 0),
    W(624.5, 342, 0),
    W(624.5, 369, 0),
    W(624.5, 396, 0),
    W(624.5, 423, 0),
    W(624.5, 450, 0),
    W(626.5, 426.67, 0),
    W(626.5, 403.33, 0),
    W(626.5, 380, 0),
    W(626.5, 356.67, 0),
    W(626.5, 333.33, 0),
    W(626.5, 310, 0),
    W(626.5, 286.67, 0),
    W(626.5, 263.33, 0),
    W(626.5, 240, 0),
}};

// Climbs to y 470 in sixteen steps of 14.75 and returns in sixteen of 14.375, which makes this the
// longest checkpoint table of all the modules.
constexpr std::array<sFixedVector, 34> kModule5Course3{{
    W(670.28, 235.01, 0),
    W(625.34, 233.98, 0),
    W(624.5, 248.75, 0),
    W(624.5, 263.5, 0),
    W(624.5, 278.25, 0),
    W(624.5, 293, 0),
    W(624.5, 307.75, 0),
    W(624.5, 322.5, 0),
    W(624.5, 337.25, 0),
    W(624.5, 352, 0),
    W(624.5, 366.75, 0),
    W(624.5, 381.5, 0),
    W(624.5, 396.25, 0),
    W(624.5, 411, 0),
    W(624.5, 425.75, 0),
    W(624.5, 440.5, 0),
    W(624.5, 455.25, 0),
    W(624.5, 470, 0),
    W(626.5, 455.62, 0),
    W(626.5, 441.25, 0),
    W(626.5, 426.88, 0),
    W(626.5, 412.5, 0),
    W(626.5, 398.12, 0),
    W(626.5, 383.75, 0),
    W(626.5, 369.38, 0),
    W(626.5, 355, 0),
    W(626.5, 340.62, 0),
    W(626.5, 326.25, 0),
    W(626.5, 311.88, 0),
    W(626.5, 297.5, 0),
    W(626.5, 283.12, 0),
    W(626.5, 268.75, 0),
    W(626.5, 254.38, 0),
    W(626.5, 240, 0),
}};

// Eleven pairs, 11 units apart from y -1450 to -1340. Each cone stands 5.25 units outside its
// lane: -377 against -371.75 on one side, -363 against -368.25 on the other.
constexpr std::array<sFixedVector, 22> kModule1Props1{{
    W(-377, -1450, 0),
    W(-363, -1450, 0),
    W(-377, -1439, 0),
    W(-363, -1439, 0),
    W(-377, -1428, 0),
    W(-363, -1428, 0),
    W(-377, -1417, 0),
    W(-363, -1417, 0),
    W(-377, -1406, 0),
    W(-363, -1406, 0),
    W(-377, -1395, 0),
    W(-363, -1395, 0),
    W(-377, -1384, 0),
    W(-363, -1384, 0),
    W(-377, -1373, 0),
    W(-363, -1373, 0),
    W(-377, -1362, 0),
    W(-363, -1362, 0),
    W(-377, -1351, 0),
    W(-363, -1351, 0),
    W(-377, -1340, 0),
    W(-363, -1340, 0),
}};

// Degrees, one entry for each position of the same index. The item table takes this array as a
// bare pointer without a length, so it must hold at least as many entries as the positions do;
// adding a cone means adding a heading.
constexpr std::array<int32_t, 22> kModule1Headings1{
    0, 0, 90, 0, 90, 90, 0, 90, 90, 0, 0, 90, 90, 90, 0, 0, 0, 0, 90, 0, 0, 0,
};

// Ten pairs at a spacing of 46.67, reaching the full way from the route's lowest point, y -1480,
// to its turn at y -1060.
constexpr std::array<sFixedVector, 20> kModule1Props2{{
    W(-377, -1480, 0),
    W(-363, -1480, 0),
    W(-377, -1433.33, 0),
    W(-363, -1433.33, 0),
    W(-377, -1386.67, 0),
    W(-363, -1386.67, 0),
    W(-377, -1340, 0),
    W(-363, -1340, 0),
    W(-377, -1293.33, 0),
    W(-363, -1293.33, 0),
    W(-377, -1246.67, 0),
    W(-363, -1246.67, 0),
    W(-377, -1200, 0),
    W(-363, -1200, 0),
    W(-377, -1153.33, 0),
    W(-363, -1153.33, 0),
    W(-377, -1106.67, 0),
    W(-363, -1106.67, 0),
    W(-377, -1060, 0),
    W(-363, -1060, 0),
}};

// The headings cycle 0, 90, 270 while the cones come in pairs, so the pattern of a pair repeats
// only after three pairs: (0, 90), (270, 0), (90, 270).
constexpr std::array<int32_t, 20> kModule1Headings2{
    0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90,
};

// Fifteen pairs 23.33 apart and a single cone at the top, y -1130, on the return lane's side. The
// odd count is matched by 31 headings.
constexpr std::array<sFixedVector, 31> kModule1Props3{{
    W(-377, -1480, 0),
    W(-363, -1480, 0),
    W(-377, -1456.67, 0),
    W(-363, -1456.67, 0),
    W(-377, -1433.33, 0),
    W(-363, -1433.33, 0),
    W(-377, -1410, 0),
    W(-363, -1410, 0),
    W(-377, -1386.67, 0),
    W(-363, -1386.67, 0),
    W(-377, -1363.33, 0),
    W(-363, -1363.33, 0),
    W(-377, -1340, 0),
    W(-363, -1340, 0),
    W(-377, -1316.67, 0),
    W(-363, -1316.67, 0),
    W(-377, -1293.33, 0),
    W(-363, -1293.33, 0),
    W(-377, -1270, 0),
    W(-363, -1270, 0),
    W(-377, -1246.67, 0),
    W(-363, -1246.67, 0),
    W(-377, -1223.33, 0),
    W(-363, -1223.33, 0),
    W(-377, -1200, 0),
    W(-363, -1200, 0),
    W(-377, -1176.67, 0),
    W(-363, -1176.67, 0),
    W(-377, -1153.33, 0),
    W(-363, -1153.33, 0),
    W(-377, -1130, 0),
}};

// Entry i follows i modulo 3: 0 gives 0, 1 gives 90, 2 gives 270. The single last cone is entry 30
// and so gets 0.
constexpr std::array<int32_t, 31> kModule1Headings3{
    0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0,
    90, 270, 0,
};

// Nineteen pairs about 25.26 apart from y -1490, then one cone at y -1010, level with the turn of
// the fourth course.
constexpr std::array<sFixedVector, 39> kModule1Props4{{
    W(-377, -1490, 0),
    W(-363, -1490, 0),
    W(-377, -1464.74, 0),
    W(-363, -1464.74, 0),
    W(-377, -1439.47, 0),
    W(-363, -1439.47, 0),
    W(-377, -1414.21, 0),
    W(-363, -1414.21, 0),
    W(-377, -1388.95, 0),
    W(-363, -1388.95, 0),
    W(-377, -1363.68, 0),
    W(-363, -1363.68, 0),
    W(-377, -1338.42, 0),
    W(-363, -1338.42, 0),
    W(-377, -1313.16, 0),
    W(-363, -1313.16, 0),
    W(-377, -1287.89, 0),
    W(-363, -1287.89, 0),
    W(-377, -1262.63, 0),
    W(-363, -1262.63, 0),
    W(-377, -1237.37, 0),
    W(-363, -1237.37, 0),
    W(-377, -1212.11, 0),
    W(-363, -1212.11, 0),
    W(-377, -1186.84, 0),
    W(-363, -1186.84, 0),
    W(-377, -1161.58, 0),
    W(-363, -1161.58, 0),
    W(-377, -1136.32, 0),
    W(-363, -1136.32, 0),
    W(-377, -1111.05, 0),
    W(-363, -1111.05, 0),
    W(-377, -1085.79, 0),
    W(-363, -1085.79, 0),
    W(-377, -1060.53, 0),
    W(-363, -1060.53, 0),
    W(-377, -1035.26, 0),
    W(-363, -1035.26, 0),
    W(-377, -1010, 0),
}};

// The same cycle of three carried on to 39 entries; entry 38, the lone cone at the turn, gets 270.
constexpr std::array<int32_t, 39> kModule1Headings4{
    0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0,
    90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270,
};

// The buoys alternate between x -468 and -532, each 16 units outside the nearer lane, and step
// about 21.7 in y. Two buoys on one side are therefore some 43.4 apart.
constexpr std::array<sFixedVector, 14> kModule3Buoys1{{
    W(-468, -92.9, -6),
    W(-532, -71.21, -6),
    W(-468, -49.51, -6),
    W(-532, -27.81, -6),
    W(-468, -6.12, -6),
    W(-532, 15.58, -6),
    W(-468, 37.28, -6),
    W(-532, 58.97, -6),
    W(-468, 80.67, -6),
    W(-532, 102.37, -6),
    W(-468, 124.06, -6),
    W(-532, 145.76, -6),
    W(-468, 167.46, -6),
    W(-532, 189.15, -6),
}};

// A line of mines down the middle, x -500, 16 units from either lane and 28.5 apart.
constexpr std::array<sFixedVector, 10> kModule3Mines1{{
    W(-500, -78.25, -6),
    W(-500, -49.75, -6),
    W(-500, -21.25, -6),
    W(-500, 7.25, -6),
    W(-500, 35.75, -6),
    W(-500, 64.25, -6),
    W(-500, 92.75, -6),
    W(-500, 121.25, -6),
    W(-500, 149.75, -6),
    W(-500, 178.25, -6),
}};

// The markers stand at x -537, 5 units outside the western buoys, and are about 69.37 apart.
constexpr std::array<sFixedVector, 4> kModule3Objects1{{
    W(-537, -42.81, -6),
    W(-537, 26.56, -6),
    W(-537, 95.94, -6),
    W(-537, 165.31, -6),
}};

// The point each marker looks at, paired by index. It has the marker's own y and lies 57 units
// east, so the markers face straight across both lanes. It is passed as a bare pointer too, hence
// the size must follow the markers' table.
constexpr std::array<sFixedVector, 4> kModule3Facing1{{
    W(-480, -42.81, -6),
    W(-480, 26.56, -6),
    W(-480, 95.94, -6),
    W(-480, 165.31, -6),
}};

// Ten buoys 23.625 apart, ending at y 120.69, short of this course's turn at 132.5.
constexpr std::array<sFixedVector, 10> kModule3Buoys2{{
    W(-468, -91.94, -6),
    W(-532, -68.31, -6),
    W(-468, -44.69, -6),
    W(-532, -21.06, -6),
    W(-468, 2.56, -6),
    W(-532, 26.19, -6),
    W(-468, 49.81, -6),
    W(-532, 73.44, -6),
    W(-468, 97.06, -6),
    W(-532, 120.69, -6),
}};

// Seven mines about 31.07 apart, the widest spacing of the four mine lines.
constexpr std::array<sFixedVector, 7> kModule3Mines2{{
    W(-500, -76.97, -6),
    W(-500, -45.9, -6),
    W(-500, -14.82, -6),
    W(-500, 16.25, -6),
    W(-500, 47.32, -6),
    W(-500, 78.4, -6),
    W(-500, 109.47, -6),
}};

// Three markers, 70 apart. When one is moved along y, its facing point has to move with it or the
// marker turns away from the straight line across.
constexpr std::array<sFixedVector, 3> kModule3Objects2{{
    W(-537, -42.5, -6),
    W(-537, 27.5, -6),
    W(-537, 97.5, -6),
}};

constexpr std::array<sFixedVector, 3> kModule3Facing2{{
    W(-480, -42.5, -6),
    W(-480, 27.5, -6),
    W(-480, 97.5, -6),
}};

// Only two buoys for the whole course, one on each side; the mines and markers keep their usual
// density.
constexpr std::array<sFixedVector, 2> kModule3Buoys3{{
    W(-468, -25.94, -6),
    W(-532, 129.69, -6),
}};

// Eleven mines about 26.59 apart, from y -79.2 to 186.7, inside the stretch between the lanes'
// lower ends and the turn at 207.5.
constexpr std::array<sFixedVector, 11> kModule3Mines3{{
    W(-500, -79.2, -6),
    W(-500, -52.62, -6),
    W(-500, -26.02, -6),
    W(-500, 0.57, -6),
    W(-500, 27.16, -6),
    W(-500, 53.75, -6),
    W(-500, 80.34, -6),
    W(-500, 106.93, -6),
    W(-500, 133.52, -6),
    W(-500, 160.12, -6),
    W(-500, 186.7, -6),
}};

// Markers 95 units apart, starting at y -30.
constexpr std::array<sFixedVector, 3> kModule3Objects3{{
    W(-537, -30, -6),
    W(-537, 65, -6),
    W(-537, 160, -6),
}};

constexpr std::array<sFixedVector, 3> kModule3Facing3{{
    W(-480, -30, -6),
    W(-480, 65, -6),
    W(-480, 160, -6),
}};

// Eighteen buoys at a spacing of 17.5, so each side has one every 35 units up to y 202.5.
constexpr std::array<sFixedVector, 18> kModule3Buoys4{{
    W(-468, -95, -6),
    W(-532, -77.5, -6),
    W(-468, -60, -6),
    W(-532, -42.5, -6),
    W(-468, -25, -6),
    W(-532, -7.5, -6),
    W(-468, 10, -6),
    W(-532, 27.5, -6),
    W(-468, 45, -6),
    W(-532, 62.5, -6),
    W(-468, 80, -6),
    W(-532, 97.5, -6),
    W(-468, 115, -6),
    W(-532, 132.5, -6),
    W(-468, 150, -6),
    W(-532, 167.5, -6),
    W(-468, 185, -6),
    W(-532, 202.5, -6),
}};

// The tightest line of mines, about 16.46 apart, which leaves less room to change lanes between
// two of them than on the other courses.
constexpr std::array<sFixedVector, 18> kModule3Mines4{{
    W(-500, -84.27, -6),
    W(-500, -67.81, -6),
    W(-500, -51.35, -6),
    W(-500, -34.89, -6),
    W(-500, -18.44, -6),
    W(-500, -1.98, -6),
    W(-500, 14.48, -6),
    W(-500, 30.94, -6),
    W(-500, 47.4, -6),
    W(-500, 63.85, -6),
    W(-500, 80.31, -6),
    W(-500, 96.77, -6),
    W(-500, 113.23, -6),
    W(-500, 129.69, -6),
    W(-500, 146.14, -6),
    W(-500, 162.61, -6),
    W(-500, 179.06, -6),
    W(-500, 195.52, -6),
}};

constexpr std::array<sFixedVector, 4> kModule3Objects4{{
    W(-537, -41.41, -6),
    W(-537, 30.78, -6),
    W(-537, 102.97, -6),
    W(-537, 175.16, -6),
}};

constexpr std::array<sFixedVector, 4> kModule3Facing4{{
    W(-480, -41.41, -6),
    W(-480, 30.78, -6),
    W(-480, 102.97, -6),
    W(-480, 175.16, -6),
}};

// The sign stands at y 480, 3.75 units outside the return lane at y 476.25.
constexpr std::array<sFixedVector, 1> kModule4Objects3{{
    W(-1450, 480, 0),
}};

// Looks from the sign toward y 474.5, the middle between the two lanes, so it is turned to the
// road rather than along it.
constexpr std::array<sFixedVector, 1> kModule4Facing3{{
    W(-1450, 474.5, 0),
}};

// The signs of this module stand at x 631, 4.5 units outside the return lane, and have no facing
// table.
constexpr std::array<sFixedVector, 1> kModule5Objects1{{
    W(631, 300, 0),
}};

constexpr std::array<sFixedVector, 1> kModule5Objects2{{
    W(631, 330, 0),
}};

constexpr std::array<sFixedVector, 2> kModule5Objects3{{
    W(631, 300, 0),
    W(631, 420, 0),
}};

// ---- module 1: the bank road, the van, three laps ----

constexpr std::array<sTTItems, 1> kModule1Items1{{
    {eTTItemKind::kPropHeadings, kConeModel, kModule1Props1, kModule1Headings1.data(), nullptr, 22},
}};
// The last number is the item maximum, not the table's length: it stays 22 for tables of 22, 20,
// 31 and 39 cones. The length comes from the span of positions.
constexpr std::array<sTTItems, 1> kModule1Items2{{
    {eTTItemKind::kPropHeadings, kConeModel, kModule1Props2, kModule1Headings2.data(), nullptr, 22},
}};
constexpr std::array<sTTItems, 1> kModule1Items3{{
    {eTTItemKind::kPropHeadings, kConeModel, kModule1Props3, kModule1Headings3.data(), nullptr, 22},
}};
constexpr std::array<sTTItems, 1> kModule1Items4{{
    {eTTItemKind::kPropHeadings, kConeModel, kModule1Props4, kModule1Headings4.data(), nullptr, 22},
}};
// Each row joins a checkpoint table, its three medal times in falling order, and its items. The
// members are spans and pointers into the constexpr arrays above, which have static storage, so
// nothing is copied and nothing needs freeing.
constexpr std::array<sTTCourse, 4> kModule1Courses{{
    {kModule1Course1, {990, 870, 750}, kModule1Items1},
    {kModule1Course2, {1500, 1350, 1200}, kModule1Items2},
    {kModule1Course3, {1500, 1380, 1260}, kModule1Items3},
    {kModule1Course4, {2010, 1860, 1740}, kModule1Items4},
}};

// ---- module 2: the north road, no items ----

constexpr std::array<sTTCourse, 4> kModule2Courses{{
    {kModule2Course1, {1650, 1500, 1350}, {}},
    {kModule2Course2, {1800, 1650, 1590}, {}},
    {kModule2Course3, {1800, 1620, 1410}, {}},
    {kModule2Course4, {1950, 1800, 1650}, {}},
}};

// ---- module 3: up the harbour basin, buoys, mines and markers ----

#define MVK_MODULE3_ITEMS(N)                                                                             \
    constexpr std::array<sTTItems, 3> kModule3Items##N{{                                                 \
        {eTTItemKind::kPropFacing, kBuoyModel, kModule3Buoys##N, nullptr, nullptr, 12},                  \
        {eTTItemKind::kPropFacing, kMineModel, kModule3Mines##N, nullptr, nullptr, 12},                  \
        {eTTItemKind::kObject, kMarkerObject, kModule3Objects##N, nullptr, kModule3Facing##N.data(), 6}, \
    }};
// Each course gets two prop tables and one object table, as many as the module has handlers: an
// array of two prop handlers and one object handler. Buoys and mines are of kind kPropFacing but
// pass no facing points, so their direction does not come from this data; only the markers have
// them. The pasted number picks the matching set, so the four tables of one course must share
// their suffix.
MVK_MODULE3_ITEMS(1)
MVK_MODULE3_ITEMS(2)
MVK_MODULE3_ITEMS(3)
MVK_MODULE3_ITEMS(4)
#undef MVK_MODULE3_ITEMS
constexpr std::array<sTTCourse, 4> kModule3Courses{{
    {kModule3Course1, {5250, 4950, 4800}, kModule3Items1},
    {kModule3Course2, {3510, 3360, 3060}, kModule3Items2},
    {kModule3Course3, {3060, 2760, 2460}, kModule3Items3},
    {kModule3Course4, {5700, 5400, 5160}, kModule3Items4},
}};

// ---- module 4: from the landing along the lake road ----

constexpr std::array<sTTItems, 1> kModule4Items3{{
    {eTTItemKind::kObject, kSignObject, kModule4Objects3, nullptr, kModule4Facing3.data(), 6},
}};
// An empty brace in the last place is an empty span, a course without items. Only the third course
// fills it.
constexpr std::array<sTTCourse, 4> kModule4Courses{{
    {kModule4Course1, {2550, 2400, 2100}, {}},
    {kModule4Course2, {2160, 2010, 1860}, {}},
    {kModule4Course3, {2250, 2100, 1950}, kModule4Items3},
    {kModule4Course4, {2850, 2730, 2610}, {}},
}};

// ---- module 5: weir lane, three courses ----

constexpr std::array<sTTItems, 1> kModule5Items1{{
    {eTTItemKind::kObject, kSignObject, kModule5Objects1, nullptr, nullptr, 6},
}};
// The second course's sign stands 30 units further up the lane than the first one's.
constexpr std::array<sTTItems, 1> kModule5Items2{{
    {eTTItemKind::kObject, kSignObject, kModule5Objects2, nullptr, nullptr, 6},
}};
// Two signs, at y 300 and 420, for the longest course.
constexpr std::array<sTTItems, 1> kModule5Items3{{
    {eTTItemKind::kObject, kSignObject, kModule5Objects3, nullptr, nullptr, 6},
}};
// Three courses where the other modules have four. The number is read from the span, so a module
// may list fewer, but not more than kMaxCourses, the size of the arrays in sTTCourseList.
constexpr std::array<sTTCourse, 3> kModule5Courses{{
    {kModule5Course1, {1290, 1140, 990}, kModule5Items1},
    {kModule5Course2, {1500, 1350, 1200}, kModule5Items2},
    {kModule5Course3, {2640, 2490, 2340}, kModule5Items3},
}};

// The rows are filled by position in the field order of sTTModuleDef, so a field inserted there
// shifts everything after it. The second value must equal the row's own index, because ModuleDef
// looks rows up by position. Radii and height offsets are raw fixed point: 0x8000 is 8 units,
// 0xA000 is 10. Module 3's offset of -0x8000 takes its markers from height -6 to -14, module 5's
// -0x1000 lowers its signs by 1. Module 3 alone races with vehicle density 0. The activity bases
// are four apart, and no module lists more than four courses.
constexpr std::array<sTTModuleDef, 5> kModules{{
    {826, 0, 51, 3, 0x8000, 4, kModule1Courses, W(-225.0, -1463.0, 0), W(-223.82, -1468.2, 0), 0, 0, 50},
    {827, 1, 98, 2, 0xA000, 8, kModule2Courses, W(-635.39, 1547.57, 0), W(-635.18, 1552.92, 0), 180, 0, 50},
    {828, 2, 43, 2, 0x8000, 12, kModule3Courses, W(-993.53, -343.15, -7.5), W(-996.97, -352.47, -3.5), 0, -0x8000, 0},
    {829, 3, 58, 2, 0x9000, 16, kModule4Courses, W(-1638.71, 748.48, 0), W(-1638.84, 753.97, 0), 180, 0, 50},
    {830, 4, 61, 2, 0x9000, 20, kModule5Courses, W(674.51, 230.26, 0), W(667.26, 229.99, 0), 0, -0x1000, 50},
}};

}  // namespace

// Finds a module's data by its zero-based index and returns null outside 0 to 4. The sign is
// tested before the cast, since a negative index would turn into a huge size_t. The pointer refers
// to a static table and stays valid for the whole run.
const sTTModuleDef* ModuleDef(int32_t moduleIndex) {
    if (moduleIndex < 0 || moduleIndex >= static_cast<int32_t>(kModules.size())) return nullptr;
    return &kModules[static_cast<size_t>(moduleIndex)];
}

}  // namespace timetrial

// Defines one module inside its own namespace, where kDescriptor and gModule mean that module's
// own. Launch dereferences the result of ModuleDef directly, so INDEX must be a row of kModules.
// The static_cast in RunningModule is unchecked and rests on the descriptor matching the class; a
// null process stays null through it. A module becomes known to the overlay registry only when its
// REGISTER function is called.
#define MVK_TIME_TRIAL(NS, CLASS, NAME, INDEX, REGISTER)                                             \
    namespace NS {                                                                                   \
    void CLASS::Launch() { Begin(*timetrial::ModuleDef(INDEX)); }                                    \
    namespace {                                                                                      \
    cScriptModule<CLASS, &CLASS::Launch> gModule(NAME);                                              \
    }                                                                                                \
    CLASS* RunningModule() { return static_cast<CLASS*>(RunningMissionProcess(kDescriptor)); }       \
    void REGISTER() { RegisterOverlayModule(kDescriptor, gModule); }                                 \
    }

// The names count from 1 and the indices from 0: timetrial01 takes row 0, script id 826, and
// timetrial05 takes row 4, script id 830.
MVK_TIME_TRIAL(timetrial01, cTimeTrial01, "CTimeTrial01", 0, RegisterTimeTrial01Module)
MVK_TIME_TRIAL(timetrial02, cTimeTrial02, "CTimeTrial02", 1, RegisterTimeTrial02Module)
MVK_TIME_TRIAL(timetrial03, cTimeTrial03, "CTimeTrial03", 2, RegisterTimeTrial03Module)
MVK_TIME_TRIAL(timetrial04, cTimeTrial04, "CTimeTrial04", 3, RegisterTimeTrial04Module)
MVK_TIME_TRIAL(timetrial05, cTimeTrial05, "CTimeTrial05", 4, RegisterTimeTrial05Module)

#undef MVK_TIME_TRIAL

namespace timetrial {

// Asks the modules in turn and returns the first one running as the shared base class, so a caller
// need not know which it is. The last answer is passed on untested, so the result is null when no
// time trial runs. A further module has to be added here as well as to kModules and the
// registrations.
cTimeTrialModule* RunningTimeTrial() {
    if (cTimeTrialModule* m = timetrial01::RunningModule()) return m;
    if (cTimeTrialModule* m = timetrial02::RunningModule()) return m;
    if (cTimeTrialModule* m = timetrial03::RunningModule()) return m;
    if (cTimeTrialModule* m = timetrial04::RunningModule()) return m;
    return timetrial05::RunningModule();
}

}  // namespace timetrial
