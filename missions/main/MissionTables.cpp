/*
 * Holds the missions, contacts, prerequisites, restart points and rewards as static tables,
 * registers the first three with the mission director and answers lookups on the other two.
 * Registration order matters: records are saved by index, and prerequisites can name missions from
 * a later group, so they come last. Positions are written in world units and become fixed-point
 * values only when handed out. The lookups keep no state; restart points depend on the tables
 * alone, while some rewards also depend on outcomes read from the progress record at the time of
 * the call.
 */
#include "missions/main/MissionTables.h"

#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "engine/core/ProgressRecord.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"

namespace {

// A point as the tables write it, in world units.
struct sUnitPoint {
    double x;
    double y;
    double z;
};

// World units to the 1/4096 units of the game, to the nearest.
int32_t ToFixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }
sFixedVector ToFixed(const sUnitPoint& point) { return {ToFixed(point.x), ToFixed(point.y), ToFixed(point.z)}; }

// A contact's first row names no mission; its later rows each name a mission with a place of its
// own. 933 has one row without a mission and five with, for 961, 962, 964, 966 and 969. Headings
// are passed on as written, -90 as well as 270, so code that compares them has to allow for the
// wrap.
struct sContactRow {
    uint32_t contactId;
    sUnitPoint start;
    int32_t startHeading;
    sUnitPoint door;
    int32_t doorHeading;
    // A row without a separate walk-in spot repeats its start point and heading here, as the one
    // for 957 does.
    sUnitPoint walkIn;
    int32_t walkInHeading;
    uint32_t missionId;
};

// In table order: the contacts are created in the order they first appear.
constexpr sContactRow kContacts[] = {
    {931, {334.2, -55.11, 0}, 90, {325.63, -59.6, 0}, 0, {325.98, -56.8, 0}, 180, kNoMissionId},
    {931, {-140.3, 222.54, 0}, 45, {-149.85, 224.6, 0}, 90, {-147.33, 224.6, 0}, -90, 950},
    {931, {-1510.4, 511.53, 5}, 90, {-1507.06, 512.28, 5}, 270, {-1510.4, 511.53, 5}, 90, 957},
    {933, {66.97, 137.65, 0}, 210, {76.65, 145, 0}, 180, {76.65, 142.7, 0}, 0, kNoMissionId},
    {933, {-1463.36, 997.32, 0}, 220, {-1471, 1022.57, 0.5}, 180, {-1471.17, 1019.47, 0}, 0, 961},
    {933, {-1929.81, -1194.44, 0}, 220, {-1930.26, -1170.98, 0}, 0, {-1929.81, -1194.44, 0}, 220, 962},
    {933, {66.97, 137.65, 0}, 210, {76.65, 145, 0}, 180, {76.65, 142.7, 0}, 0, 964},
    {933, {-1321.25, -957.3, 0}, 180, {-1321.28, -959.96, 0}, 0, {-1321.25, -957.3, 0}, 180, 966},
    {933, {-255.79, -825.75, 0}, 160, {-258.62, -825.67, 0}, 270, {-255.79, -825.75, 0}, 160, 969},
    {932, {-1463.36, 997.32, 0}, 220, {-1471, 1022.57, 0.5}, 180, {-1471.17, 1019.47, 0}, 0, kNoMissionId},
    {932, {-1401.3, -922.75, 0}, -90, {-1405.5, -922.69, 0}, 90, {-1401.3, -922.75, 0}, -90, 963},
    {935, {-140.16, 1643.91, 0}, 45, {-149.95, 1644.58, 0}, 90, {-147.62, 1644.59, 0}, -90, kNoMissionId},
    {935, {-1957.54, 1197.79, 0}, 180, {-1957.54, 1194.71, 0}, 0, {-1957.54, 1197.79, 0}, 180, 984},
    {935, {-1160.48, 914.33, 0}, 50, {-1160.25, 903.13, 0}, 0, {-1160.48, 914.33, 0}, 50, 988},
    {935, {-1277.04, -374.49, 0}, 0, {-1271.7, -378.14, 0}, 0, {-1277.04, -374.49, 0}, 0, 986},
    {935, {-1180.31, 278.27, 0}, 120, {-1180.52, 294.69, 0}, 0, {-1180.31, 278.27, 0}, 120, 985},
    {935, {-1866.22, 144.8, 0}, 30, {-1867.02, 133.02, 0}, 0, {-1866.22, 144.8, 0}, 30, 987},
    {935, {-150.48, 486.11, 0}, 255, {-138.16, 483.3, 0}, 0, {-150.48, 486.11, 0}, 255, 989},
    {934, {250.49, 373.55, 0}, -135, {259.83, 376.79, 0}, -90, {257.22, 376.73, 0}, 90, kNoMissionId},
    {934, {-1087.15, -874.82, 0}, 20, {-1083.75, -879.75, 0}, 0, {-1085.09, -875.97, 0}, 180, 974},
    {934, {-1080.35, -937.17, 0}, 0, {-1079.41, -926.09, 0}, 0, {-1080.35, -937.17, 0}, 0, 976},
    {934, {-816.34, -882.53, 0}, 150, {-816.53, -877, 0}, 0, {-816.34, -882.53, 0}, 150, 977},
    {934, {-1110.09, -1594.04, 0}, 180, {-1110.08, -1594.06, 0}, 0, {-1110.09, -1594.04, 0}, 180, 978},
    {938, {932.2, -275.97, 0}, 120, {925.13, -272.83, 0}, 90, {928.51, -272.84, 0}, -90, kNoMissionId},
    {938, {285.18, 393.9, 0}, 45, {280.52, 405.69, 0}, 0, {285.18, 393.9, 0}, 45, 997},
    {938, {932.2, -275.97, 0}, 120, {925.13, -272.83, 0}, 90, {928.51, -272.84, 0}, -90, 999},
    {936, {-55.3, 714.87, 0}, 155, {-54.94, 723.95, 0}, 0, {-55.3, 714.87, 0}, 155, kNoMissionId},
    {936, {-1535.09, 1187.23, 0}, 45, {-1539.98, 1191.67, 0}, 90, {-1536.31, 1191.66, 0}, -90, 992},
    {936, {-1365.21, 330.47, 0}, 315, {-1359.87, 333.11, 0}, -90, {-1362.51, 333.13, 0}, 90, 993},
    {936, {-1780.09, 1224.79, 0}, 225, {-1775.17, 1222.76, 0}, -90, {-1778.65, 1222.78, 0}, 90, 995},
    {940, {-713.28, 1305.14, 0}, 150, {-720.53, 1304.98, 0}, 0, {-713.28, 1305.14, 0}, 150, kNoMissionId},
    {940, {-284.9, 1464.63, 0}, 230, {-275.92, 1469.97, 0}, 0, {-284.9, 1464.63, 0}, 230, 1000},
    {940, {-505.49, 445.73, 0}, 210, {-496.43, 448.26, 0}, 0, {-505.49, 445.73, 0}, 210, 1001},
    {940, {70.23, 1623.37, 0}, 215, {70.18, 1618.94, 0}, 0, {70.23, 1623.37, 0}, 215, 1002},
    {1005, {355.41, -101.26, 0}, 0, {355.44, -101.21, 0}, 0, {355.41, -101.26, 0}, 0, kNoMissionId},
    {1005, {382.9, -276.49, 0}, 0, {382.86, -276.68, 0}, 0, {382.9, -276.49, 0}, 0, 1006},
};

constexpr uint32_t kOddJobTextId = 1371;

// The name must match the module's own exactly: nothing checks it at compile time, and a misspelt
// one registers the mission without a handle. There are 37 rows, and a row inserted here would
// shift the index of every story record behind them, and with it the place of its saved status.
struct sOddJobRow {
    uint32_t missionId;
    std::string_view module;
};

// Odd jobs, side activities and random characters, in record order.
constexpr sOddJobRow kOddJobs[] = {
    {823, "CTaxi"},          {822, "CVigilante"},       {824, "CParamedic"},     {825, "CFireFighter"},
    {826, "CTimeTrial01"},   {827, "CTimeTrial02"},     {828, "CTimeTrial03"},   {829, "CTimeTrial04"},
    {830, "CTimeTrial05"},   {831, "CTankField"},       {832, "CChineseDelivery"}, {833, "CShootingRange"},
    {834, "CPackageRun"},    {835, "CHoboTron"},        {836, "CRampage"},       {837, "CTurretRampage"},
    {838, "CScratchCards"},  {839, "CCarYard"},         {840, "CTattooParlour"}, {845, "CMXB_02"},
    {846, "CMXB_03"},        {847, "CMXB_04"},          {848, "CMXB_05"},        {850, "CMXB_07"},
    {851, "CMXB_08"},        {854, "CMXB11"},           {855, "CRaces_Centre"},  {856, "CRaces_North"},
    {857, "CRaces_East"},    {892, "CRND_CH01"},        {893, "CRND_CH02"},      {894, "CRND_CH03"},
    {895, "CRND_CH04"},      {896, "CRND_CH05"},        {897, "CRND_CH06"},      {898, "CRND_CH07"},
    {899, "CRND_CH08"},
};

// The order of rows fixes the record index, so a new mission belongs at the end of the table if
// existing saves are to keep their meaning. The act is 941, 942 or 943.
struct sStoryRow {
    uint32_t missionId;
    std::string_view module;
    uint32_t act;
    uint32_t contactId;
    uint32_t textId;
    bool walkIn;
    // An amount of 0 is free.
    uint32_t costItem;
    // This amount alone decides whether a cost is set; with 0 the item is never looked at.
    uint32_t costAmount;
};

// The story missions in record order, grouped by contact.
constexpr sStoryRow kStory[] = {
    {945, "CKEN_A01", 941, 931, 1372, false, 0, 0},
    {946, "CKEN_A02", 941, 931, 1372, true, 0, 0},
    {947, "CKEN_A03", 941, 931, 1372, true, 0, 0},
    {948, "CKEN_A04", 941, 931, 1372, false, 0, 0},
    {949, "CKEN_A05", 941, 931, 1372, false, kNoMissionId, 5000},
    {950, "CKEN_A06", 941, 931, 1372, true, 0, 0},
    {951, "CKEN_A07", 941, 931, 1372, true, 0, 0},
    {952, "CKEN_A08", 941, 931, 1371, false, 0, 0},
    {953, "CKEN_A09", 941, 931, 1371, false, 0, 0},
    {954, "CKEN_A10", 941, 931, 1371, true, 0, 0},
    {955, "CKEN_A11", 941, 931, 1371, true, 0, 0},
    {956, "CKEN_A12", 941, 931, 1371, true, 0, 0},
    {957, "CKEN_B01", 942, 931, 1371, true, 0, 0},
    {958, "CKEN_B02", 942, 931, 1371, true, 0, 0},
    {981, "CHES_A01", 941, 935, 1372, true, 0, 0},
    {982, "CHES_A02", 941, 935, 1372, true, 0, 0},
    {983, "CHES_A03", 941, 935, 1372, true, 1106, 2},
    {984, "CHES_A04", 941, 935, 1371, true, 0, 0},
    {985, "CHES_B01", 942, 935, 1371, false, 0, 0},
    {986, "CHES_B02", 942, 935, 1371, false, 0, 0},
    {987, "CHES_B03", 942, 935, 1371, false, 0, 0},
    {988, "CHES_B04", 942, 935, 1371, true, 0, 0},
    {989, "CHES_B05", 942, 935, 1372, false, 0, 0},
    {990, "CHES_C01", 943, 935, 1372, false, 0, 0},
    {991, "CHES_C01B", 943, 935, 1372, false, 0, 0},
    {959, "CJAO_A01", 941, 933, 1372, true, 0, 0},
    {960, "CJAO_A02", 941, 933, 1372, true, 0, 0},
    {961, "CJAO_A03", 941, 933, 1371, false, 0, 0},
    {962, "CJAO_A04", 941, 933, 1371, false, 0, 0},
    {964, "CJAO_B01", 942, 933, 1371, false, 0, 0},
    {966, "CJAO_B03", 942, 933, 1371, false, 0, 0},
    {969, "CJAO_B06", 942, 933, 1371, true, 0, 0},
    {970, "CJAO_C02", 943, 933, 1371, false, 0, 0},
    {971, "CJAO_C02B", 943, 933, 1371, false, 0, 0},
    {963, "CJAO_A05", 941, 932, 1371, true, 0, 0},
    {965, "CJAO_B02", 942, 932, 1371, true, 0, 0},
    {967, "CJAO_B04", 942, 932, 1372, true, 0, 0},
    {968, "CJAO_B05", 942, 932, 1371, true, 0, 0},
    {1004, "CJAO_B07", 942, 932, 1371, true, 0, 0},
    {972, "CZHO_A01", 941, 934, 1371, true, 1096, 20},
    {973, "CZHO_A02", 941, 934, 1372, true, 0, 0},
    {974, "CZHO_A03", 941, 934, 1371, false, 0, 0},
    {975, "CZHO_A04", 941, 934, 1371, true, 0, 0},
    {976, "CZHO_B01", 942, 934, 1371, true, 0, 0},
    {977, "CZHO_B02", 942, 934, 1371, false, 0, 0},
    {978, "CZHO_B03", 942, 934, 1371, false, 0, 0},
    {979, "CZHO_B04", 942, 934, 1371, true, 0, 0},
    {980, "CZHO_C01", 943, 934, 1371, true, 0, 0},
    {996, "CBIK_B01", 942, 938, 1371, true, 1100, 10},
    {997, "CBIK_B02", 942, 938, 1371, true, 0, 0},
    {998, "CBIK_B03", 942, 938, 1371, false, 0, 0},
    {999, "CBIK_B04", 942, 938, 1371, false, 0, 0},
    {1000, "CKOR_B01", 942, 940, 1371, false, 0, 0},
    {1001, "CKOR_B02", 942, 940, 1372, false, 0, 0},
    {1002, "CKOR_B03", 942, 940, 1371, false, 0, 0},
    {1003, "CKOR_B04", 942, 940, 1371, false, 0, 0},
    {992, "CMOB_B01", 942, 936, 1371, false, 0, 0},
    {993, "CMOB_B02", 942, 936, 1371, true, 0, 0},
    {994, "CMOB_B03", 942, 936, 1371, true, 0, 0},
    {995, "CMOB_B04", 942, 936, 1371, false, 0, 0},
    {1006, "CXIN_01", 941, 1005, 1371, false, 0, 0},
    {1007, "CXIN_02", 941, 1005, 1371, false, 0, 0},
};

// A mission with several conditions has several pairs, at most three, as a record has no more
// slots: 949 fills them with 950, 961 and 973. 945 is the one story mission without a pair, so the
// chain starts there. Pairs that closed a loop would leave their missions waiting for each other.
struct sPrerequisitePair {
    uint32_t missionId;
    uint32_t prerequisiteId;
};

// Registered after every record, in this order.
constexpr sPrerequisitePair kPrerequisites[] = {
    {954, 945}, {946, 954}, {955, 946}, {956, 955}, {947, 956}, {948, 947},
    {949, 950}, {949, 961}, {949, 973}, {950, 948}, {951, 953}, {952, 949},
    {953, 952}, {953, 963}, {953, 983}, {957, 984}, {958, 989}, {981, 962},
    {983, 981}, {982, 951}, {982, 946}, {984, 982}, {984, 951}, {988, 977},
    {986, 988}, {985, 997}, {985, 992}, {985, 1001}, {987, 999}, {987, 995},
    {987, 1003}, {989, 1004}, {989, 998}, {990, 971}, {990, 980}, {991, 990},
    {959, 947}, {960, 959}, {961, 960}, {962, 949}, {963, 962}, {963, 974},
    {964, 957}, {965, 964}, {965, 976}, {968, 965}, {966, 968}, {969, 966},
    {1004, 994}, {967, 969}, {967, 978}, {970, 958}, {971, 970}, {972, 960},
    {972, 948}, {975, 972}, {973, 975}, {974, 949}, {979, 957}, {976, 979},
    {977, 968}, {978, 977}, {978, 986}, {980, 958}, {996, 967}, {997, 996},
    {999, 993}, {999, 1002}, {998, 987}, {1000, 967}, {1001, 1000}, {1002, 985},
    {1003, 1002}, {992, 1000}, {993, 985}, {995, 993}, {994, 987}, {1006, 945},
    {1007, 1006},
};

// A mission with one fixed restart place. These rows are searched before the activities, so a
// mission listed here would never reach points it had in kActivityRows.
struct sRestartRow {
    uint32_t missionId;
    sUnitPoint point;
};

constexpr sRestartRow kRestartPoints[] = {
    {826, {-225, -1463, 0}},           {827, {-635.39, 1547.57, 0}},    {828, {-993.53, -343.15, -7.5}},
    {829, {-1638.71, 748.48, 0}},      {830, {674.51, 230.26, 0}},      {831, {1633, -211, 0}},
    {835, {-720, -123.55, 0}},         {855, {-1962.3, -103.53, 0}},    {857, {988.74, -246.36, 0}},
    {845, {-1211.95, -1733.55, 0}},    {846, {-1864.91, -668.67, 0}},   {847, {-1161.75, 1161.85, 0}},
    {848, {-196.76, 649.4, 0}},        {850, {466.01, -1513.35, 0}},    {851, {92.88, -615.44, 0}},
    {854, {145.11, 1581.08, 0}},       {856, {-276.24, 1289.63, 0}},
};

// The activities' restart points: the rampage's 30 (rows 0-29), the turret
// rampage's 5 (30-34) and the delivery's 2 (35-36).
constexpr sUnitPoint kActivityPoints[] = {
    {-226.62, 86.18, 0},    {-86.09, 757.71, 0},    {-2202.4, -1489.24, 0}, {-1543.1, -1754.02, 0},
    {-1846.79, -555.96, 0}, {80, 1820, 0},          {-1814.91, 1656.1, 0},  {-1343.11, 1542.79, 0},
    {-1610.75, 1359.43, 0}, {-1096.76, 877.76, 8},  {-1331.41, 122.98, 0},  {-604.36, 1285.31, 0},
    {-1854.41, -271.48, 0}, {-1620.03, 404.91, 0},  {708.87, 63.44, 0},     {898.6, 346.9, 0},
    {-670.97, 1637.32, 0},  {1018.05, -144.03, 0},  {765.95, -490.77, 0},   {298.09, -1232.94, 0},
    {-73.18, -1308.42, 0},  {12.32, -652.9, 0},     {-708.56, -452.27, 0},  {-2120, 540, 8},
    {568.41, -537.43, 0},   {-2221.45, -847.5, 0},  {-1536.93, 32.73, 0},   {-1307.25, -893.79, 0},
    {-463.45, 1272.02, 0},  {-1007.27, -1106.44, 0}, {-330.41, 1421.08, 0}, {1138.17, 77.77, 0},
    {577.39, -602.85, 0},   {-2093.3, 206.56, 0},   {-1883.39, -935.5, 0},  {297, -116, 0},
    {-1352, -1025, 0},
};

// A slice of kActivityPoints. The activity's index counts from 0 and firstRow is added to it: for
// 837, index 2 is row 32, the point 577.39, -602.85.
struct sActivityRows {
    uint32_t missionId;
    int32_t firstRow;
    int32_t rowCount;
};

// The slices lie end to end, 0 to 29, 30 to 34 and 35 to 36, and together cover the 37 points. A
// point added to one activity moves the first row of those behind it, which has to be changed here
// by hand.
constexpr sActivityRows kActivityRows[] = {{836, 0, 30}, {837, 30, 5}, {832, 35, 2}};

// Mind the order, amount before item: {957, 10, 1104} is ten of item 1104. A mission needs no more
// than one row, since the lookup takes the first.
struct sRewardRow {
    uint32_t missionId;
    uint32_t amount;
    uint32_t item;
};

constexpr uint32_t kCash = sMissionReward::kCash;

constexpr sRewardRow kRewards[] = {
    {892, 50, kCash},    {945, 50, kCash},    {946, 50, kCash},    {948, 50, kCash},    {950, 50, kCash},
    {952, 50, kCash},    {954, 50, kCash},    {955, 50, kCash},    {956, 50, kCash},    {959, 50, kCash},
    {893, 20, kCash},    {894, 100, kCash},   {960, 100, kCash},   {895, 75, kCash},    {897, 10, kCash},
    {898, 200, kCash},   {962, 200, kCash},   {973, 200, kCash},   {977, 200, kCash},   {984, 200, kCash},
    {987, 200, kCash},   {988, 200, kCash},   {989, 200, kCash},   {1001, 200, kCash},  {1002, 200, kCash},
    {1006, 200, kCash},  {1007, 200, kCash},  {999, 500, kCash},   {953, 400, kCash},   {961, 150, kCash},
    {972, 150, kCash},   {975, 150, kCash},   {963, 300, kCash},   {974, 300, kCash},   {965, 700, kCash},
    {969, 250, kCash},   {992, 250, kCash},   {994, 250, kCash},   {976, 1000, kCash},  {990, 5000, kCash},
    {995, 1500, kCash},  {1003, 2500, kCash}, {957, 10, 1104},     {964, 12, 1100},     {978, 15, 1102},
    {997, 10, 1106},
};

// The random characters whose reward hangs on their outcome: the outcome
// value (its index in the progress record) that must be 1.
struct sOutcomeRule {
    uint32_t missionId;
    uint32_t value;
};
// The value is the mission id less 892, so 894 reads value 2 and 898 value 6. 893, 895 and 897
// have no rule and are paid from their reward rows whatever the outcome.
constexpr sOutcomeRule kOutcomeRules[] = {{892, 0}, {894, 2}, {898, 6}};

// 896 pays by its outcome value 4: 1 pays 250, 2 pays 500, others nothing.
constexpr uint32_t kGradedCharacter = 896;
constexpr uint32_t kGradedValue = 4;

// The module table's row of the module class. The table holds a row for
// every mission, a placeholder that starts no process until the mission's
// module is built, so a record always points at its mission's own row and a
// built module takes it over without the tables changing. Rows are looked up
// by name so that the tables stay right whichever row a module takes; a name
// not in the table gives no handle.
tOverlayHandle ModuleDescriptor(std::string_view module) {
    // The scan stops at the first row whose module name matches. Rows without a module are passed
    // over, as there is no name to compare. The handle is the address of the row itself, not a
    // copy.
    for (int32_t row = 0; row < kOverlayDescriptorCount; ++row) {
        OverlayDescriptor& descriptor = *GetOverlayDescriptor(row);
        if (descriptor.module != nullptr && module == descriptor.module->Name()) return &descriptor;
    }
    return nullptr;
}

}  // namespace

// Only adds and clears nothing, so what the director holds beforehand is the caller's concern. It
// reports no failure either: a module that is not found is registered as a null handle.
void BuildMissionTables(cMissionDirector& director) {
    for (const sContactRow& row : kContacts) {
        director.AddContactEntry(row.contactId, ToFixed(row.start), row.startHeading, ToFixed(row.door),
                                 row.doorHeading, ToFixed(row.walkIn), row.walkInHeading, row.missionId);
    }
    for (const sOddJobRow& row : kOddJobs) {
        director.RegisterOddJob(row.missionId, ModuleDescriptor(row.module), kOddJobTextId);
    }
    for (const sStoryRow& row : kStory) {
        director.RegisterStoryMission(row.act, row.contactId, row.missionId, ModuleDescriptor(row.module),
                                      row.textId);
        // The SetLast calls carry no mission id and apply to the record just registered, so they
        // must come before the next registration. For 983 the sequence is register, walk-in on,
        // then a cost of 2 of item 1106; for 945 it is the registration alone.
        if (row.walkIn) director.SetLastWalkIn(true);
        if (row.costAmount != 0) director.SetLastEntryCost(row.costItem, row.costAmount);
    }
    // Pairs refer across groups: 949 waits for 961, whose row comes later in the story table. By
    // now both have been registered.
    for (const sPrerequisitePair& pair : kPrerequisites) director.AddPrerequisite(pair.missionId, pair.prerequisiteId);
}

// The row counts through the whole table, not within one activity, and the limit follows the
// table's size: 36 is the last row, 37 and -1 are refused. The point is written either way, so the
// caller must go by the answer and not by the point.
bool GetActivityRestartPoint(int32_t row, sFixedVector& point) {
    constexpr auto kRows = static_cast<int32_t>(std::size(kActivityPoints));
    if (row < 0 || row >= kRows) {
        point = {0, 0, 0};
        return false;
    }
    point = ToFixed(kActivityPoints[static_cast<std::size_t>(row)]);
    return true;
}

// The activity index matters only for a mission in kActivityRows; for one with a fixed point, such
// as 826, it is ignored. The point is zeroed up front, so each way out without a find leaves it at
// zero.
bool FindMissionRestartPoint(uint32_t missionId, int32_t activityIndex, sFixedVector& point) {
    point = {0, 0, 0};
    for (const sRestartRow& row : kRestartPoints) {
        if (row.missionId != missionId) continue;
        point = ToFixed(row.point);
        return true;
    }
    for (const sActivityRows& rows : kActivityRows) {
        if (rows.missionId != missionId) continue;
        // An index beyond the activity's own rows would read another
        // activity's points: no restart instead.
        if (activityIndex < 0 || activityIndex >= rows.rowCount) return false;
        return GetActivityRestartPoint(rows.firstRow + activityIndex, point);
    }
    return false;
}

// Tries the graded character, then the outcome rules, then the reward rows. Outcomes are read on
// every call, so they have to be stored before asking, and the answer can change between calls.
// False means nothing is paid, and the reward is then at its defaults.
bool FindMissionReward(uint32_t missionId, sMissionReward& reward) {
    reward = {};
    if (missionId == kGradedCharacter) {
        const uint8_t outcome = cProgressRecord::GetRandomCharResult(kGradedValue);
        if (outcome != 1 && outcome != 2) return false;
        // 896 has no row in kRewards, so it is settled here in full. Only the amount is set; the
        // item keeps the default from the reset above.
        reward.amount = outcome == 1 ? 250 : 500;
        return true;
    }
    for (const sOutcomeRule& rule : kOutcomeRules) {
        // A rule only bars: for 894 a result of 0 in value 2 ends the search, while 1 lets it go
        // on to the row that pays 100.
        if (rule.missionId == missionId && cProgressRecord::GetRandomCharResult(rule.value) != 1) return false;
    }
    for (const sRewardRow& row : kRewards) {
        if (row.missionId != missionId) continue;
        reward.amount = row.amount;
        reward.item = row.item;
        return true;
    }
    return false;
}

// Counts money alone. 990 gives 5000; 957 gives 0 although it has a reward, because ten of item
// 1104 is not cash; 958 gives 0 for want of a row. An answer of 0 therefore does not mean that
// there is no reward.
uint32_t MissionRewardCash(uint32_t missionId) {
    sMissionReward reward;
    return FindMissionReward(missionId, reward) && reward.IsCash() ? reward.amount : 0;
}
