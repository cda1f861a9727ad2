// The five levels of the shooting range laid out on the range: where the
// robots of levels 0 to 2 rise and walk, where the boards of levels 3 and 4
// stand, which targets every wave starts, and the areas of the robot
// arena that turn the walkthrough camera.

#include <array>

#include "missions/rampages/ShootingRange.h"

namespace shootingrange {

namespace {

// E, F and B stand second in every spawn row below and end up as the target's type, which picks
// its board, marker, points and report in cRobotTarget and cPopupTarget.
constexpr int32_t E = kEnemy;
constexpr int32_t F = kFriendly;
constexpr int32_t B = kBonus;
// Fills the fifth place of a robot row, the flag that makes cRobotTarget start at the first point
// of its route, in cover. Rows are filled by position, so a row can give it only after its first
// four values.
constexpr bool c = true;
// Boards have to rest at exactly this height: cPopupTarget ends their way down by comparing with
// kBaseZ, not with the height the slot gave.
constexpr int32_t kBoardZ = cPopupTarget::kBaseZ;

// Packs one robot route. The robot takes cover at the first point, attacks from the second and
// walks between the two. Both lie at height 0, and the heading is set once, when the robot is
// created.
constexpr sRobotRoute Route(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t heading) {
    return {{ax, ay, 0}, {bx, by, 0}, heading};
}

// --- level 0 ---

constexpr std::array<sRobotRoute, 20> kRoutes0{{
    Route(4867686, -1297039, 4869038, -1307607, 90),  Route(4828815, -1329602, 4829470, -1311825, 90),
    Route(4807229, -1324072, 4819927, -1298513, 90),  Route(4790640, -1298554, 4790763, -1314979, 90),
    Route(4757053, -1329192, 4767375, -1311662, 90),  Route(4788346, -1272504, 4779499, -1249853, 270),
    Route(4821729, -1278402, 4815257, -1260421, 270), Route(4847001, -1264680, 4828979, -1251491, 270),
    Route(4850237, -1239408, 4859822, -1255628, 270), Route(4827586, -1172357, 4836925, -1192878, 90),
    Route(4792320, -1174036, 4807147, -1187061, 90),  Route(4775936, -1206681, 4763443, -1191157, 90),
    Route(4761067, -1162117, 4756807, -1180098, 90),  Route(4788797, -1150812, 4770734, -1130455, 270),
    Route(4836884, -1126481, 4804198, -1127546, 270), Route(4824965, -1153228, 4825743, -1136680, 270),
    Route(4863631, -1148805, 4860354, -1125785, 270), Route(4894146, -1143480, 4885176, -1128448, 270),
    Route(4803133, -1245347, 4791173, -1256816, 270), Route(4785684, -1194967, 4778106, -1183744, 90),
}};
// A robot row gives a route index and a type, then follows the order of cRobotTarget::Setup: cover
// time, attack time, cover flag, delay, lifetime. So {1, E, 3, 2, c} is an enemy on route 1 that
// starts in cover, with 3 for cover and 2 for attack. The index has to stay below the length of
// the level's route table.
constexpr std::array<sRobotSpawn, 5> kLevel0Wave1{{{0, E, 2, 3}, {1, E, 3, 2, c}, {2, F, 1, 1}, {3, E, 1, 3, c}, {4, E, 3, 3}}};
constexpr std::array<sRobotSpawn, 5> kLevel0Wave2{{{5, E, 1, 4}, {6, E, 2, 3, c}, {7, F, 1, 1}, {8, E, 2, 4, c}, {18, E, 4, 2, c}}};
// With 0 for both times the friendly robot on route 11 does not pause: State_InCover and
// State_Attack pass straight on to the next walk, so it paces between its two points.
constexpr std::array<sRobotSpawn, 5> kLevel0Wave3{{{9, E, 2, 3}, {10, E, 3, 2, c}, {11, F, 0, 0}, {12, E, 1, 4, c}, {19, E, 3, 3}}};
// The bonus robot on route 15 writes out the false flag and the delay 0 to reach the seventh
// place, its lifetime of 3. On levels 0 to 2 only bonus rows give a lifetime, so a bonus robot
// sinks again unless it is destroyed in time.
constexpr std::array<sRobotSpawn, 5> kLevel0Wave4{
    {{13, E, 3, 1}, {14, F, 1, 2, c}, {15, B, 3, 2, false, 0, 3}, {16, E, 2, 4, c}, {17, E, 1, 1, c}}};
// A wave pairs a robot list with a board list, and the robot levels leave the second one empty.
// Waves are counted from 0 here, so kLevel0Wave1 is entry 0.
constexpr std::array<sWave, 4> kWaves0{{{kLevel0Wave1, {}}, {kLevel0Wave2, {}}, {kLevel0Wave3, {}}, {kLevel0Wave4, {}}}};

// --- level 1 ---

constexpr std::array<sRobotRoute, 21> kRoutes1{{
    Route(4904304, -1271562, 4889845, -1293148, 180), Route(4882964, -1239736, 4901601, -1256816, 180),
    Route(4856176, -1233592, 4862156, -1259642, 90),  Route(4830986, -1280491, 4832501, -1260380, 90),
    Route(4814561, -1312358, 4823040, -1333002, 0),   Route(4864368, -1308999, 4839424, -1306828, 0),
    Route(4795105, -1329520, 4796006, -1304821, 90),  Route(4757872, -1324441, 4760985, -1284915, 180),
    Route(4778926, -1243996, 4775321, -1260298, 180), Route(4815216, -1225605, 4803051, -1238876, 180),
    Route(4830863, -1174978, 4823941, -1189437, 270), Route(4854005, -1207541, 4849049, -1185054, 270),
    Route(4879237, -1210777, 4873461, -1195909, 270), Route(4902871, -1203404, 4890583, -1182965, 270),
    Route(4906721, -1136271, 4896399, -1152860, 180), Route(4866048, -1148723, 4869611, -1125744, 90),
    Route(4774707, -1129963, 4849459, -1128857, 90),  Route(4875304, -1135943, 4824596, -1135452, 90),
    Route(4788592, -1146716, 4789821, -1128816, 90),  Route(4761067, -1154416, 4758364, -1129185, 90),
    Route(4800675, -1206886, 4792934, -1178501, 180),
}};
constexpr std::array<sRobotSpawn, 3> kLevel1Wave1{{{0, E, 2, 3}, {1, F, 1, 3, c}, {2, E, 3, 2}}};
constexpr std::array<sRobotSpawn, 4> kLevel1Wave2{{{3, E, 1, 3, c}, {4, E, 1, 3}, {5, F, 2, 2}, {6, E, 1, 1, c}}};
constexpr std::array<sRobotSpawn, 4> kLevel1Wave3{{{7, E, 3, 2}, {8, E, 3, 3, c}, {9, E, 1, 3}, {20, B, 1, 1, c, 0, 10}}};
constexpr std::array<sRobotSpawn, 5> kLevel1Wave4{{{10, E, 2, 2, c}, {11, E, 1, 3}, {12, F, 4, 1, c}, {13, E, 2, 3}, {14, E, 4, 4, c}}};
constexpr std::array<sRobotSpawn, 5> kLevel1Wave5{
    {{15, E, 3, 1}, {16, E, 2, 2, c}, {17, F, 4, 2, c}, {18, E, 4, 4, c}, {19, E, 4, 1, c}}};
constexpr std::array<sWave, 5> kWaves1{
    {{kLevel1Wave1, {}}, {kLevel1Wave2, {}}, {kLevel1Wave3, {}}, {kLevel1Wave4, {}}, {kLevel1Wave5, {}}}};

// --- level 2 ---

constexpr std::array<sRobotRoute, 21> kRoutes2{{
    Route(4867563, -1296547, 4864737, -1318420, 90),  Route(4830535, -1325588, 4841717, -1310023, 90),
    Route(4850278, -1307197, 4829798, -1294991, 180), Route(4830167, -1253253, 4831436, -1274019, 90),
    Route(4821401, -1284055, 4820787, -1312931, 90),  Route(4803092, -1262018, 4820049, -1265541, 180),
    Route(4814110, -1223843, 4802764, -1229086, 180), Route(4775854, -1208360, 4800962, -1198817, 180),
    Route(4793016, -1177722, 4777205, -1190993, 90),  Route(4758978, -1174077, 4760043, -1198899, 90),
    Route(4765245, -1151590, 4752015, -1184931, 90),  Route(4766760, -1132748, 4749967, -1151016, 180),
    Route(4787732, -1150074, 4787814, -1138360, 270), Route(4810137, -1143521, 4786298, -1125580, 270),
    Route(4824391, -1153966, 4823941, -1131438, 270), Route(4831518, -1189724, 4831109, -1156300, 0),
    Route(4867645, -1178624, 4851220, -1189519, 270), Route(4840570, -1219338, 4855193, -1219297, 0),
    Route(4875919, -1249812, 4854784, -1249894, 0),   Route(4881694, -1234698, 4865556, -1263738, 270),
    Route(4894883, -1280778, 4894105, -1256693, 270),
}};
// Read these rows together with cRobotTarget::Setup, which gives the boards of this level 20
// health, against 127 on level 1 and 70 on level 0.
constexpr std::array<sRobotSpawn, 5> kLevel2Wave1{{{0, E, 2, 2}, {1, E, 3, 2, c}, {2, F, 1, 1}, {3, E, 2, 2, c}, {4, E, 4, 1}}};
constexpr std::array<sRobotSpawn, 5> kLevel2Wave2{
    {{5, E, 2, 2}, {6, E, 2, 2, c}, {7, F, 1, 1}, {8, B, 3, 2, c, 0, 5}, {9, E, 4, 1}}};
constexpr std::array<sRobotSpawn, 5> kLevel2Wave3{{{10, E, 3, 2, c}, {11, E, 2, 1}, {12, F, 1, 1, c}, {13, E, 2, 1}, {14, E, 3, 2, c}}};
constexpr std::array<sRobotSpawn, 5> kLevel2Wave4{{{15, E, 2, 2}, {16, E, 3, 1, c}, {17, E, 3, 2, c}, {18, F, 1, 1, c}, {20, E, 2, 2, c}}};
constexpr std::array<sWave, 4> kWaves2{{{kLevel2Wave1, {}}, {kLevel2Wave2, {}}, {kLevel2Wave3, {}}, {kLevel2Wave4, {}}}};

// --- level 3 ---

constexpr sPopupSlot Slot(int32_t x, int32_t y, int32_t heading) { return {{x, y, kBoardZ}, heading}; }

// The slots form rows of falling x, and within a row y rises: 0 and 1 are the first row, 2 to 4
// the second, 5 to 8 the third. The waves name a board by its index here, so inserting or sorting
// slots moves boards in the waves below.
constexpr std::array<sPopupSlot, 9> kSlots3{{
    Slot(4896849, -1456578, 90), Slot(4898652, -1404928, 90), Slot(4884807, -1492787, 90),
    Slot(4884193, -1433313, 90), Slot(4883824, -1377689, 90), Slot(4871045, -1477263, 90),
    Slot(4869775, -1446338, 90), Slot(4868997, -1415700, 90), Slot(4868464, -1390632, 90),
}};
// A board row gives slot, type, delay and up time, the order of the first four values of
// cPopupTarget::Setup, which counts the last two in frames. The up time runs from the moment the
// board is fully up, so rising and sinking come on top of the 180.
constexpr std::array<sPopupSpawn, 1> kLevel3Wave1{{{0, E, 0, 180}}};
constexpr std::array<sPopupSpawn, 2> kLevel3Wave2{{{0, E, 0, 180}, {1, E, 10, 180}}};
constexpr std::array<sPopupSpawn, 3> kLevel3Wave3{{{0, E, 0, 180}, {1, E, 5, 180}, {3, F, 10, 180}}};
constexpr std::array<sPopupSpawn, 3> kLevel3Wave4{{{2, E, 0, 180}, {0, E, 5, 180}, {6, F, 15, 180}}};
constexpr std::array<sPopupSpawn, 5> kLevel3Wave5{{{0, F, 0, 210}, {1, E, 5, 210}, {2, E, 10, 210}, {3, E, 15, 210}, {4, F, 20, 210}}};
// Rows need not be sorted by delay: slot 4 starts at 0 although it is listed after slot 3 with 30.
// The bonus board stays up for 120 while the enemies get 270 or 300; on levels 3 and 4 each bonus
// board has a shorter up time than the rest of its wave.
constexpr std::array<sPopupSpawn, 5> kLevel3Wave6{{{6, E, 0, 300}, {7, E, 5, 300}, {3, B, 30, 120}, {4, E, 0, 270}, {2, E, 5, 270}}};
constexpr std::array<sPopupSpawn, 7> kLevel3Wave7{
    {{0, E, 0, 270}, {1, E, 5, 270}, {2, E, 10, 270}, {3, F, 15, 270}, {4, E, 20, 270}, {5, E, 25, 270}, {8, E, 40, 270}}};
// One board starts every 30 and each stays up for 180. Slot 5 is therefore still standing when
// slot 4 starts at 150, and for a short time all six are up together.
constexpr std::array<sPopupSpawn, 6> kLevel3Wave8{
    {{5, E, 0, 180}, {8, E, 30, 180}, {6, E, 60, 180}, {7, E, 90, 180}, {2, E, 120, 180}, {4, E, 150, 180}}};
constexpr std::array<sPopupSpawn, 6> kLevel3Wave9{
    {{5, E, 0, 180}, {3, E, 30, 180}, {8, E, 60, 180}, {2, F, 90, 180}, {0, E, 120, 180}, {4, E, 150, 180}}};
// The repeated delays 0, 5 and 10 raise the boards in pairs, the two ends of a row each time: 5
// and 8, then 2 and 4, then the friendly 0 and 1.
constexpr std::array<sPopupSpawn, 6> kLevel3Wave10{
    {{5, E, 0, 180}, {2, E, 5, 180}, {0, F, 10, 180}, {8, E, 0, 180}, {4, E, 5, 180}, {1, F, 10, 180}}};
constexpr std::array<sPopupSpawn, 5> kLevel3Wave11{{{6, E, 0, 300}, {7, E, 5, 300}, {0, E, 0, 300}, {1, E, 5, 300}, {3, F, 90, 90}}};
constexpr std::array<sPopupSpawn, 3> kLevel3Wave12{{{0, B, 5, 150}, {2, F, 5, 210}, {5, E, 20, 210}}};
constexpr std::array<sPopupSpawn, 6> kLevel3Wave13{
    {{8, E, 5, 210}, {7, F, 10, 210}, {5, E, 15, 210}, {4, E, 20, 210}, {3, F, 25, 210}, {2, E, 30, 210}}};
// Every slot is used once. A board still active from the wave before would keep its old type and
// time instead of the 360 given here, because cPopupTarget::Setup returns early for it.
constexpr std::array<sPopupSpawn, 9> kLevel3Wave14{{{0, E, 0, 360},
                                                    {1, E, 0, 360},
                                                    {2, E, 0, 360},
                                                    {3, E, 0, 360},
                                                    {4, E, 0, 360},
                                                    {5, E, 10, 360},
                                                    {6, E, 10, 360},
                                                    {7, E, 10, 360},
                                                    {8, E, 10, 360}}};
constexpr std::array<sPopupSpawn, 8> kLevel3Wave15{{{0, F, 0, 300},
                                                    {1, E, 5, 300},
                                                    {2, E, 10, 300},
                                                    {3, E, 15, 300},
                                                    {4, F, 20, 300},
                                                    {5, E, 25, 300},
                                                    {6, E, 30, 300},
                                                    {7, E, 35, 300}}};
constexpr std::array<sWave, 15> kWaves3{{
    {{}, kLevel3Wave1},  {{}, kLevel3Wave2},  {{}, kLevel3Wave3},  {{}, kLevel3Wave4},  {{}, kLevel3Wave5},
    {{}, kLevel3Wave6},  {{}, kLevel3Wave7},  {{}, kLevel3Wave8},  {{}, kLevel3Wave9},  {{}, kLevel3Wave10},
    {{}, kLevel3Wave11}, {{}, kLevel3Wave12}, {{}, kLevel3Wave13}, {{}, kLevel3Wave14}, {{}, kLevel3Wave15},
}};

// --- level 4 ---

constexpr std::array<sPopupSlot, 12> kSlots4{{
    Slot(4830453, -1493073, 90), Slot(4829184, -1433600, 90), Slot(4827914, -1373593, 90),
    Slot(4815749, -1468579, 90), Slot(4815421, -1390755, 90), Slot(4803174, -1458176, 90),
    Slot(4803788, -1403371, 90), Slot(4789698, -1480212, 90), Slot(4789248, -1429954, 90),
    Slot(4789575, -1384202, 90), Slot(4767252, -1460264, 90), Slot(4765327, -1397186, 0),
}};
// This level's slots form five rows of falling x: 0 to 2, 3 and 4, 5 and 6, 7 to 9, 10 and 11.
// Slot 11 alone has heading 0 instead of 90.
constexpr std::array<sPopupSpawn, 1> kLevel4Wave1{{{1, E, 0, 180}}};
constexpr std::array<sPopupSpawn, 3> kLevel4Wave2{{{0, E, 0, 180}, {1, F, 5, 180}, {2, E, 10, 180}}};
constexpr std::array<sPopupSpawn, 5> kLevel4Wave3{{{0, E, 0, 180}, {1, E, 5, 180}, {2, E, 10, 180}, {3, E, 15, 180}, {4, E, 20, 180}}};
constexpr std::array<sPopupSpawn, 6> kLevel4Wave4{
    {{7, E, 0, 180}, {5, E, 5, 180}, {3, E, 10, 180}, {6, E, 30, 180}, {4, E, 35, 180}, {9, E, 40, 180}}};
constexpr std::array<sPopupSpawn, 7> kLevel4Wave5{
    {{10, E, 0, 240}, {7, E, 5, 240}, {11, E, 10, 240}, {9, B, 15, 180}, {1, E, 20, 270}, {3, E, 25, 270}, {4, E, 30, 270}}};
constexpr std::array<sPopupSpawn, 4> kLevel4Wave6{{{8, E, 0, 180}, {6, E, 5, 180}, {5, E, 10, 180}, {1, E, 30, 180}}};
constexpr std::array<sPopupSpawn, 12> kLevel4Wave7{{{7, E, 0, 240},
                                                    {3, E, 0, 240},
                                                    {0, E, 0, 240},
                                                    {10, E, 10, 240},
                                                    {5, E, 10, 240},
                                                    {8, E, 20, 240},
                                                    {1, E, 20, 240},
                                                    {11, E, 30, 240},
                                                    {6, F, 30, 270},
                                                    {4, E, 30, 300},
                                                    {9, E, 40, 300},
                                                    {2, E, 40, 300}}};
// A new pair starts every 60 while each board stays up for 150, so the second and third pairs,
// from 60 and 120, rise while the first is still standing.
constexpr std::array<sPopupSpawn, 8> kLevel4Wave8{{{3, E, 0, 150},
                                                   {5, E, 5, 150},
                                                   {11, E, 60, 150},
                                                   {6, E, 65, 150},
                                                   {4, E, 120, 150},
                                                   {2, E, 125, 150},
                                                   {8, E, 180, 150},
                                                   {1, E, 185, 150}}};
constexpr std::array<sPopupSpawn, 6> kLevel4Wave9{
    {{0, E, 0, 120}, {7, E, 30, 120}, {6, B, 60, 60}, {5, E, 60, 120}, {9, E, 90, 120}, {2, E, 120, 120}}};
constexpr std::array<sPopupSpawn, 5> kLevel4Wave10{{{10, E, 0, 90}, {11, E, 5, 120}, {6, E, 10, 90}, {1, E, 15, 120}, {5, E, 20, 150}}};
// Up to slot 0 the y coordinate falls from board to board, while x falls through 2, 4, 6 and 5 and
// then rises again through 3 and 0.
constexpr std::array<sPopupSpawn, 7> kLevel4Wave11{
    {{2, E, 0, 180}, {4, E, 5, 180}, {6, E, 10, 180}, {5, E, 15, 180}, {3, E, 20, 180}, {0, E, 25, 180}, {7, E, 30, 210}}};
constexpr std::array<sWave, 11> kWaves4{{
    {{}, kLevel4Wave1},
    {{}, kLevel4Wave2},
    {{}, kLevel4Wave3},
    {{}, kLevel4Wave4},
    {{}, kLevel4Wave5},
    {{}, kLevel4Wave6},
    {{}, kLevel4Wave7},
    {{}, kLevel4Wave8},
    {{}, kLevel4Wave9},
    {{}, kLevel4Wave10},
    {{}, kLevel4Wave11},
}};

// The index is the level. Robot levels fill the route list and board levels the slot list, so the
// indices in a level's waves must match the kind of list it has.
constexpr std::array<sLevelLayout, kLevels> kLayouts{{
    {kRoutes0, {}, kWaves0},
    {kRoutes1, {}, kWaves1},
    {kRoutes2, {}, kWaves2},
    {{}, kSlots3, kWaves3},
    {{}, kSlots4, kWaves4},
}};

// --- the walkthrough camera's areas ---

constexpr sCameraArea Box(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t heading) {
    // The corners are stored as given, unsorted: the first box of level 0 runs from x 4924416 down
    // to 4730511, while others run upwards. A test for being inside has to order each axis itself.
    // Both corners lie at height 0, so the box describes ground only.
    return {{ax, ay, 0}, {bx, by, 0}, heading};
}

// Neighbouring boxes overlap: the point x 4750000, y -1320000 lies in the first box, with heading
// 270, and also in the second, with heading 0. A search can find two matches, and swapping rows
// can change which one comes first.
constexpr std::array<sCameraArea, 7> kCameraAreas0{{
    Box(4924416, -1350000, 4730511, -1297162, 270),
    Box(4774010, -1354137, 4732313, -1235845, 0),
    Box(4886773, -1270046, 4730306, -1233182, 90),
    Box(4876820, -1275166, 4844666, -1169408, 0),
    Box(4866990, -1204060, 4738826, -1175142, 270),
    Box(4772249, -1176002, 4731453, -1114112, 0),
    Box(4922449, -1151590, 4731453, -1110507, 90),
}};
constexpr std::array<sCameraArea, 10> kCameraAreas1{{
    Box(4920565, -1342464, 4883415, -1271767, 0),
    Box(4916346, -1269145, 4847370, -1241374, 270),
    Box(4841758, -1241579, 4811980, -1295605, 180),
    Box(4843028, -1301094, 4777041, -1338040, 270),
    Box(4740096, -1338081, 4772536, -1272954, 0),
    Box(4741857, -1275248, 4787363, -1238261, 90),
    Box(4794531, -1268449, 4811653, -1209180, 0),
    Box(4783308, -1207869, 4880547, -1176207, 90),
    Box(4886241, -1205862, 4910776, -1154908, 0),
    Box(4738867, -1143193, 4921712, -1110958, 270),
}};
constexpr std::array<sCameraArea, 11> kCameraAreas2{{
    Box(4919377, -1343160, 4849664, -1296875, 270),
    Box(4845445, -1338163, 4812718, -1274388, 0),
    Box(4843765, -1268285, 4814438, -1248788, 270),
    Box(4792852, -1267466, 4812963, -1211760, 0),
    Box(4772945, -1209671, 4810588, -1179607, 270),
    Box(4745052, -1211432, 4773683, -1148313, 0),
    Box(4740874, -1144422, 4808704, -1123082, 90),
    Box(4812554, -1123000, 4843847, -1171210, 180),
    Box(4811816, -1172439, 4886650, -1202667, 90),
    Box(4843847, -1203036, 4868833, -1238097, 180),
    Box(4913971, -1275944, 4847738, -1243955, 90),
}};

}  // namespace

// A level outside the table gets the layout of level 0, so -1 cannot index before the array. The
// reference stays valid for the whole run, since the table is static.
const sLevelLayout& LevelLayout(int32_t level) {
    return kLayouts[static_cast<size_t>(level >= 0 && level < kLevels ? level : 0)];
}

// Gives a view of a static table, which callers may keep. Other levels, invalid numbers included,
// get an empty view; unlike LevelLayout there is no fallback to level 0.
std::span<const sCameraArea> WalkthroughAreas(int32_t level) {
    switch (level) {
        case 0: return kCameraAreas0;
        case 1: return kCameraAreas1;
        case 2: return kCameraAreas2;
        default: return {};
    }
}

}  // namespace shootingrange
