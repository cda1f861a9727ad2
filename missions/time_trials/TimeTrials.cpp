// The five time-trial modules' data on the sample world: module 1 along
// the river's east bank road, module 2 on the north road, module 3 in the
// old town's west channel on the water, module 4 from the lake's landing
// along the lake road, module 5 up weir lane; and their registration.

#include "missions/time_trials/TimeTrials.h"

#include <array>

#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"

namespace timetrial {

namespace {

constexpr int32_t W1(double v) { return static_cast<int32_t>(v * 4096.0 + (v < 0 ? -0.5 : 0.5)); }
constexpr sFixedVector W(double x, double y, double z) { return {W1(x), W1(y), W1(z)}; }

constexpr int32_t kBuoyModel = 117;
constexpr int32_t kMineModel = 15;
constexpr int32_t kConeModel = 51;
constexpr int32_t kMarkerObject = 44;
constexpr int32_t kSignObject = 82;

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

constexpr std::array<sFixedVector, 21> kModule3Course1{{
    W(-549.59, -141.09, -6),
    W(-577.5, -86.8, -6),
    W(-623.33, -92, -6),
    W(-669.17, -92, -6),
    W(-715, -92, -6),
    W(-760.83, -92, -6),
    W(-806.67, -92, -6),
    W(-852.5, -92, -6),
    W(-898.33, -92, -6),
    W(-944.17, -92, -6),
    W(-990, -92, -6),
    W(-947, -108, -6),
    W(-904, -108, -6),
    W(-861, -108, -6),
    W(-818, -108, -6),
    W(-775, -108, -6),
    W(-732, -108, -6),
    W(-689, -108, -6),
    W(-646, -108, -6),
    W(-603, -108, -6),
    W(-560, -108, -6),
}};

constexpr std::array<sFixedVector, 21> kModule3Course2{{
    W(-549.59, -141.09, -6),
    W(-577.5, -86.8, -6),
    W(-613.33, -92, -6),
    W(-649.17, -92, -6),
    W(-685, -92, -6),
    W(-720.83, -92, -6),
    W(-756.67, -92, -6),
    W(-792.5, -92, -6),
    W(-828.33, -92, -6),
    W(-864.17, -92, -6),
    W(-900, -92, -6),
    W(-866, -108, -6),
    W(-832, -108, -6),
    W(-798, -108, -6),
    W(-764, -108, -6),
    W(-730, -108, -6),
    W(-696, -108, -6),
    W(-662, -108, -6),
    W(-628, -108, -6),
    W(-594, -108, -6),
    W(-560, -108, -6),
}};

constexpr std::array<sFixedVector, 26> kModule3Course3{{
    W(-549.59, -141.09, -6),
    W(-577.5, -86.8, -6),
    W(-612.71, -92, -6),
    W(-647.92, -92, -6),
    W(-683.12, -92, -6),
    W(-718.33, -92, -6),
    W(-753.54, -92, -6),
    W(-788.75, -92, -6),
    W(-823.96, -92, -6),
    W(-859.17, -92, -6),
    W(-894.38, -92, -6),
    W(-929.58, -92, -6),
    W(-964.79, -92, -6),
    W(-1000, -92, -6),
    W(-963.33, -108, -6),
    W(-926.67, -108, -6),
    W(-890, -108, -6),
    W(-853.33, -108, -6),
    W(-816.67, -108, -6),
    W(-780, -108, -6),
    W(-743.33, -108, -6),
    W(-706.67, -108, -6),
    W(-670, -108, -6),
    W(-633.33, -108, -6),
    W(-596.67, -108, -6),
    W(-560, -108, -6),
}};

constexpr std::array<sFixedVector, 29> kModule3Course4{{
    W(-549.59, -141.09, -6),
    W(-577.5, -86.8, -6),
    W(-610.38, -92, -6),
    W(-643.27, -92, -6),
    W(-676.15, -92, -6),
    W(-709.04, -92, -6),
    W(-741.92, -92, -6),
    W(-774.81, -92, -6),
    W(-807.69, -92, -6),
    W(-840.58, -92, -6),
    W(-873.46, -92, -6),
    W(-906.35, -92, -6),
    W(-939.23, -92, -6),
    W(-972.12, -92, -6),
    W(-1005, -92, -6),
    W(-973.21, -108, -6),
    W(-941.43, -108, -6),
    W(-909.64, -108, -6),
    W(-877.86, -108, -6),
    W(-846.07, -108, -6),
    W(-814.29, -108, -6),
    W(-782.5, -108, -6),
    W(-750.71, -108, -6),
    W(-718.93, -108, -6),
    W(-687.14, -108, -6),
    W(-655.36, -108, -6),
    W(-623.57, -108, -6),
    W(-591.79, -108, -6),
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

constexpr std::array<int32_t, 22> kModule1Headings1{
    0, 0, 90, 0, 90, 90, 0, 90, 90, 0, 0, 90, 90, 90, 0, 0, 0, 0, 90, 0, 0, 0,
};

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

constexpr std::array<int32_t, 20> kModule1Headings2{
    0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90,
};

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

constexpr std::array<int32_t, 31> kModule1Headings3{
    0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0,
    90, 270, 0,
};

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

constexpr std::array<int32_t, 39> kModule1Headings4{
    0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270, 0,
    90, 270, 0, 90, 270, 0, 90, 270, 0, 90, 270,
};

constexpr std::array<sFixedVector, 14> kModule3Buoys1{{
    W(-599.46, -84, -6),
    W(-628.39, -116, -6),
    W(-657.32, -84, -6),
    W(-686.25, -116, -6),
    W(-715.18, -84, -6),
    W(-744.11, -116, -6),
    W(-773.04, -84, -6),
    W(-801.96, -116, -6),
    W(-830.89, -84, -6),
    W(-859.82, -116, -6),
    W(-888.75, -84, -6),
    W(-917.68, -116, -6),
    W(-946.61, -84, -6),
    W(-975.54, -116, -6),
}};

constexpr std::array<sFixedVector, 10> kModule3Mines1{{
    W(-619, -100, -6),
    W(-657, -100, -6),
    W(-695, -100, -6),
    W(-733, -100, -6),
    W(-771, -100, -6),
    W(-809, -100, -6),
    W(-847, -100, -6),
    W(-885, -100, -6),
    W(-923, -100, -6),
    W(-961, -100, -6),
}};

constexpr std::array<sFixedVector, 4> kModule3Objects1{{
    W(-666.25, -118.5, -6),
    W(-758.75, -118.5, -6),
    W(-851.25, -118.5, -6),
    W(-943.75, -118.5, -6),
}};

constexpr std::array<sFixedVector, 4> kModule3Facing1{{
    W(-666.25, -90, -6),
    W(-758.75, -90, -6),
    W(-851.25, -90, -6),
    W(-943.75, -90, -6),
}};

constexpr std::array<sFixedVector, 10> kModule3Buoys2{{
    W(-600.75, -84, -6),
    W(-632.25, -116, -6),
    W(-663.75, -84, -6),
    W(-695.25, -116, -6),
    W(-726.75, -84, -6),
    W(-758.25, -116, -6),
    W(-789.75, -84, -6),
    W(-821.25, -116, -6),
    W(-852.75, -84, -6),
    W(-884.25, -116, -6),
}};

constexpr std::array<sFixedVector, 7> kModule3Mines2{{
    W(-620.71, -100, -6),
    W(-662.14, -100, -6),
    W(-703.57, -100, -6),
    W(-745, -100, -6),
    W(-786.43, -100, -6),
    W(-827.86, -100, -6),
    W(-869.29, -100, -6),
}};

constexpr std::array<sFixedVector, 3> kModule3Objects2{{
    W(-666.67, -118.5, -6),
    W(-760, -118.5, -6),
    W(-853.33, -118.5, -6),
}};

constexpr std::array<sFixedVector, 3> kModule3Facing2{{
    W(-666.67, -90, -6),
    W(-760, -90, -6),
    W(-853.33, -90, -6),
}};

constexpr std::array<sFixedVector, 2> kModule3Buoys3{{
    W(-688.75, -84, -6),
    W(-896.25, -116, -6),
}};

constexpr std::array<sFixedVector, 11> kModule3Mines3{{
    W(-617.73, -100, -6),
    W(-653.18, -100, -6),
    W(-688.64, -100, -6),
    W(-724.09, -100, -6),
    W(-759.55, -100, -6),
    W(-795, -100, -6),
    W(-830.45, -100, -6),
    W(-865.91, -100, -6),
    W(-901.36, -100, -6),
    W(-936.82, -100, -6),
    W(-972.27, -100, -6),
}};

constexpr std::array<sFixedVector, 3> kModule3Objects3{{
    W(-683.33, -118.5, -6),
    W(-810, -118.5, -6),
    W(-936.67, -118.5, -6),
}};

constexpr std::array<sFixedVector, 3> kModule3Facing3{{
    W(-683.33, -90, -6),
    W(-810, -90, -6),
    W(-936.67, -90, -6),
}};

constexpr std::array<sFixedVector, 18> kModule3Buoys4{{
    W(-596.67, -84, -6),
    W(-620, -116, -6),
    W(-643.33, -84, -6),
    W(-666.67, -116, -6),
    W(-690, -84, -6),
    W(-713.33, -116, -6),
    W(-736.67, -84, -6),
    W(-760, -116, -6),
    W(-783.33, -84, -6),
    W(-806.67, -116, -6),
    W(-830, -84, -6),
    W(-853.33, -116, -6),
    W(-876.67, -84, -6),
    W(-900, -116, -6),
    W(-923.33, -84, -6),
    W(-946.67, -116, -6),
    W(-970, -84, -6),
    W(-993.33, -116, -6),
}};

constexpr std::array<sFixedVector, 18> kModule3Mines4{{
    W(-610.97, -100, -6),
    W(-632.92, -100, -6),
    W(-654.86, -100, -6),
    W(-676.81, -100, -6),
    W(-698.75, -100, -6),
    W(-720.69, -100, -6),
    W(-742.64, -100, -6),
    W(-764.58, -100, -6),
    W(-786.53, -100, -6),
    W(-808.47, -100, -6),
    W(-830.42, -100, -6),
    W(-852.36, -100, -6),
    W(-874.31, -100, -6),
    W(-896.25, -100, -6),
    W(-918.19, -100, -6),
    W(-940.14, -100, -6),
    W(-962.08, -100, -6),
    W(-984.03, -100, -6),
}};

constexpr std::array<sFixedVector, 4> kModule3Objects4{{
    W(-668.12, -118.5, -6),
    W(-764.38, -118.5, -6),
    W(-860.62, -118.5, -6),
    W(-956.88, -118.5, -6),
}};

constexpr std::array<sFixedVector, 4> kModule3Facing4{{
    W(-668.12, -90, -6),
    W(-764.38, -90, -6),
    W(-860.62, -90, -6),
    W(-956.88, -90, -6),
}};

constexpr std::array<sFixedVector, 1> kModule4Objects3{{
    W(-1450, 480, 0),
}};

constexpr std::array<sFixedVector, 1> kModule4Facing3{{
    W(-1450, 474.5, 0),
}};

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
constexpr std::array<sTTItems, 1> kModule1Items2{{
    {eTTItemKind::kPropHeadings, kConeModel, kModule1Props2, kModule1Headings2.data(), nullptr, 22},
}};
constexpr std::array<sTTItems, 1> kModule1Items3{{
    {eTTItemKind::kPropHeadings, kConeModel, kModule1Props3, kModule1Headings3.data(), nullptr, 22},
}};
constexpr std::array<sTTItems, 1> kModule1Items4{{
    {eTTItemKind::kPropHeadings, kConeModel, kModule1Props4, kModule1Headings4.data(), nullptr, 22},
}};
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

// ---- module 3: the channel on the water, buoys, mines and markers ----

#define MVK_MODULE3_ITEMS(N)                                                                             \
    constexpr std::array<sTTItems, 3> kModule3Items##N{{                                                 \
        {eTTItemKind::kPropFacing, kBuoyModel, kModule3Buoys##N, nullptr, nullptr, 12},                  \
        {eTTItemKind::kPropFacing, kMineModel, kModule3Mines##N, nullptr, nullptr, 12},                  \
        {eTTItemKind::kObject, kMarkerObject, kModule3Objects##N, nullptr, kModule3Facing##N.data(), 6}, \
    }};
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
constexpr std::array<sTTItems, 1> kModule5Items2{{
    {eTTItemKind::kObject, kSignObject, kModule5Objects2, nullptr, nullptr, 6},
}};
constexpr std::array<sTTItems, 1> kModule5Items3{{
    {eTTItemKind::kObject, kSignObject, kModule5Objects3, nullptr, nullptr, 6},
}};
constexpr std::array<sTTCourse, 3> kModule5Courses{{
    {kModule5Course1, {1290, 1140, 990}, kModule5Items1},
    {kModule5Course2, {1500, 1350, 1200}, kModule5Items2},
    {kModule5Course3, {2640, 2490, 2340}, kModule5Items3},
}};

constexpr std::array<sTTModuleDef, 5> kModules{{
    {826, 0, 51, 3, 0x8000, 4, kModule1Courses, W(-225.0, -1463.0, 0), W(-223.82, -1468.2, 0), 0, 0, 50},
    {827, 1, 98, 2, 0xA000, 8, kModule2Courses, W(-635.39, 1547.57, 0), W(-635.18, 1552.92, 0), 180, 0, 50},
    {828, 2, 43, 2, 0x8000, 12, kModule3Courses, W(-993.53, -343.15, -7.5), W(-996.97, -352.47, -3.5), 0, -0x8000, 0},
    {829, 3, 58, 2, 0x9000, 16, kModule4Courses, W(-1638.71, 748.48, 0), W(-1638.84, 753.97, 0), 180, 0, 50},
    {830, 4, 61, 2, 0x9000, 20, kModule5Courses, W(674.51, 230.26, 0), W(667.26, 229.99, 0), 0, -0x1000, 50},
}};

}  // namespace

const sTTModuleDef* ModuleDef(int32_t moduleIndex) {
    if (moduleIndex < 0 || moduleIndex >= static_cast<int32_t>(kModules.size())) return nullptr;
    return &kModules[static_cast<size_t>(moduleIndex)];
}

}  // namespace timetrial

#define MVK_TIME_TRIAL(NS, CLASS, NAME, INDEX, REGISTER)                                             \
    namespace NS {                                                                                   \
    void CLASS::Launch() { Begin(*timetrial::ModuleDef(INDEX)); }                                    \
    namespace {                                                                                      \
    cScriptModule<CLASS, &CLASS::Launch> gModule(NAME);                                              \
    }                                                                                                \
    CLASS* RunningModule() { return static_cast<CLASS*>(RunningMissionProcess(kDescriptor)); }       \
    void REGISTER() { RegisterOverlayModule(kDescriptor, gModule); }                                 \
    }

MVK_TIME_TRIAL(timetrial01, cTimeTrial01, "CTimeTrial01", 0, RegisterTimeTrial01Module)
MVK_TIME_TRIAL(timetrial02, cTimeTrial02, "CTimeTrial02", 1, RegisterTimeTrial02Module)
MVK_TIME_TRIAL(timetrial03, cTimeTrial03, "CTimeTrial03", 2, RegisterTimeTrial03Module)
MVK_TIME_TRIAL(timetrial04, cTimeTrial04, "CTimeTrial04", 3, RegisterTimeTrial04Module)
MVK_TIME_TRIAL(timetrial05, cTimeTrial05, "CTimeTrial05", 4, RegisterTimeTrial05Module)

#undef MVK_TIME_TRIAL

namespace timetrial {

cTimeTrialModule* RunningTimeTrial() {
    if (cTimeTrialModule* m = timetrial01::RunningModule()) return m;
    if (cTimeTrialModule* m = timetrial02::RunningModule()) return m;
    if (cTimeTrialModule* m = timetrial03::RunningModule()) return m;
    if (cTimeTrialModule* m = timetrial04::RunningModule()) return m;
    return timetrial05::RunningModule();
}

}  // namespace timetrial
