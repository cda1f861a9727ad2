/*
 * Holds the fixed data of the emergencies and the small rules that turn the job's state into a
 * station, a level, a medal or a fail report. Object lists come first, the scene rows then name
 * them, and the lookups pick a group by island and a row by index. The job stores a station as an
 * index only, so it has meaning only with the island it was found for. After a handled emergency
 * the job raises the level first and reads the medal from the new value. No function here keeps
 * state between calls.
 */
#include "missions/odd_jobs/FireFighterScenes.h"

namespace firefigher {

namespace {

// The object, smoke and parked-vehicle places of the scenes below stand
// around each scene's position and inside its area, on the sample city's
// ground there; the three scenes given whole (island 2's first, the other
// group's third and eighth) keep their given places.
constexpr std::array<sSceneCar, 3> kIsland2Scene0Cars{{
    {{-8059125, 6605537, 0}, 190, 0},
    {{-8068546, 6565027, 0}, 45, 0},
    {{-8026071, 6588948, 0}, 340, 0},
}};
// The count in an array's type must match its rows. A count set too high still compiles, and the
// extra entries are zero-filled, which puts an object at the world origin. The third coordinate is
// height, so these fires burn at several levels, from 20480 to 26624.
constexpr std::array<sSceneFire, 7> kIsland2Scene1Fires{{
    {{-7470899, -3649904, 22528}, 1},
    {{-7483187, -3649904, 20480}, 0},
    {{-7470899, -3662192, 22528}, 1},
    {{-7470899, -3637616, 26624}, 0},
    {{-7458611, -3649904, 22528}, 1},
    {{-7483187, -3662192, 26624}, 0},
    {{-7483187, -3637616, 22528}, 0},
}};
// Smoke points reuse the x and y of fires in the same scene, the first one standing over the
// scene's first fire: 49152 here against 22528 for the flames. Moving a fire means moving its
// smoke too.
constexpr std::array<sFixedVector, 2> kIsland2Scene1Smoke{{
    {-7470899, -3649904, 49152},
    {-7470899, -3662192, 40960},
}};
// The first protester stands exactly on the scene position, the other four 12288 away from it
// along one axis. The coordinates are absolute, so moving the scene row alone leaves the crowd
// behind.
constexpr std::array<sSceneProtester, 5> kIsland2Scene2Protesters{{
    {{-6560112, -2379776, 0}, 1, 0, 10},
    {{-6572400, -2379776, 0}, 0, 0, 10},
    {{-6560112, -2392064, 0}, 0, 0, 10},
    {{-6560112, -2367488, 0}, 1, 0, 10},
    {{-6547824, -2379776, 0}, 2, 0, 10},
}};
// Four is the longest car list in the table; cBurningCarEvent has room for kEventCars, which is 5.
constexpr std::array<sSceneCar, 4> kIsland2Scene3Cars{{
    {{-8640716, 3784990, 0}, 290, 0},
    {{-8640716, 3756318, 0}, 10, 0},
    {{-8640716, 3813662, 0}, 220, 0},
    {{-8612044, 3784990, 0}, 40, 0},
}};
constexpr std::array<sSceneVehicle, 3> kIsland2Scene3Vehicles{{
    {{-8607948, 3752222, 0}, 340, 0, 1},
    {{-8607948, 3817758, 0}, 60, 0, 1},
    {{-8640716, 3719454, 0}, 20, 2, 0},
}};
constexpr std::array<sSceneProtester, 8> kIsland2Scene4Protesters{{
    {{-7440629, -64061, 0}, 0, 0, 10},
    {{-7452917, -64061, 0}, 2, 0, 10},
    {{-7440629, -76349, 0}, 2, 0, 10},
    {{-7440629, -51773, 0}, 0, 0, 10},
    {{-7428341, -64061, 0}, 0, 0, 10},
    {{-7452917, -76349, 0}, 1, 0, 10},
    {{-7452917, -51773, 0}, 1, 0, 10},
    {{-7428341, -76349, 0}, 0, 0, 10},
}};
constexpr std::array<sSceneCar, 3> kIsland2Scene5Cars{{
    {{-8398970, 1743134, 0}, 20, 0},
    {{-8398970, 1693982, 0}, 5, 0},
    {{-8398970, 1792286, 0}, 330, 0},
}};
// The tanker extends the row of cars: the y values 1792286, 1743134, 1693982 and then 1644830 are
// each 49152 apart.
constexpr std::array<sSceneTanker, 1> kIsland2Scene5Tankers{{
    {{-8398970, 1644830, 0}, 150, 0},
}};
constexpr std::array<sSceneVehicle, 1> kIsland2Scene5Vehicles{{
    {{-8431738, 1743134, 0}, 290, 0, 1},
}};
// A full grid of three by three places, 12288 apart. Nine fires leave one free place in the
// kEventFires (10) objects of cBurningBuildingEvent.
constexpr std::array<sSceneFire, 9> kIsland2Scene6Fires{{
    {{-6747586, 3276185, 12288}, 0},
    {{-6759874, 3276185, 8192}, 1},
    {{-6747586, 3263897, 16384}, 0},
    {{-6747586, 3288473, 12288}, 1},
    {{-6735298, 3276185, 4096}, 0},
    {{-6759874, 3263897, 8192}, 0},
    {{-6759874, 3288473, 16384}, 1},
    {{-6735298, 3263897, 12288}, 1},
    {{-6735298, 3288473, 8192}, 0},
}};
constexpr std::array<sFixedVector, 4> kIsland2Scene6Smoke{{
    {-6747586, 3276185, 49152},
    {-6747586, 3263897, 49152},
    {-6735298, 3276185, 49152},
    {-6759874, 3288473, 16384},
}};
// This scene has no car list, so the two tankers are all there is to put out and the car count
// starts at zero. Two also fills kEventTankers, so a third would have no object to go into.
constexpr std::array<sSceneTanker, 2> kIsland2Scene7Tankers{{
    {{-4715888, 3830333, 0}, 140, 1},
    {{-4765040, 3830333, 0}, 200, 1},
}};
constexpr std::array<sSceneVehicle, 3> kIsland2Scene7Vehicles{{
    {{-4715888, 3797565, 0}, 120, 0, 1},
    {{-4715888, 3863101, 0}, 70, 0, 1},
    {{-4683120, 3830333, 0}, 170, 0, 0},
}};
// Eleven is the largest crowd, within the 16 objects of kEventProtesters. The scene position is
// 12288 to the side of the first protester here, not on him as in scenes 2 and 4 of this island.
constexpr std::array<sSceneProtester, 11> kIsland2Scene8Protesters{{
    {{-4627865, -119152, 0}, 0, 1, 10},
    {{-4627865, -131440, 0}, 1, 0, 10},
    {{-4627865, -106864, 0}, 2, 0, 10},
    {{-4640153, -119152, 0}, 0, 0, 10},
    {{-4640153, -131440, 0}, 1, 0, 10},
    {{-4640153, -106864, 0}, 0, 0, 10},
    {{-4627865, -143728, 0}, 1, 0, 10},
    {{-4627865, -94576, 0}, 0, 0, 10},
    {{-4640153, -143728, 0}, 2, 0, 10},
    {{-4640153, -94576, 0}, 2, 0, 10},
    {{-4652441, -119152, 0}, 0, 0, 10},
}};
constexpr std::array<sSceneVehicle, 2> kIsland2Scene8Vehicles{{
    {{-4681113, -151920, 0}, 340, 0, 1},
    {{-4681113, -86384, 0}, 20, 0, 1},
}};
// A building scene can carry a tanker too, which is why cBurningBuildingEvent counts tankers
// beside its fires. This one stands 49152 from the scene position along x.
constexpr std::array<sSceneTanker, 1> kIsland2Scene9Tankers{{
    {{-5583544, -4931256, 0}, 340, 0},
}};
constexpr std::array<sSceneFire, 9> kIsland2Scene9Fires{{
    {{-5632696, -4931256, 20480}, 0},
    {{-5632696, -4943544, 16384}, 1},
    {{-5632696, -4918968, 0}, 0},
    {{-5620408, -4931256, 8192}, 1},
    {{-5620408, -4943544, 12288}, 0},
    {{-5620408, -4918968, 12288}, 0},
    {{-5632696, -4955832, 8192}, 1},
    {{-5632696, -4906680, 16384}, 1},
    {{-5608120, -4931256, 18432}, 0},
}};
constexpr std::array<sSceneVehicle, 2> kIsland2Scene9Vehicles{{
    {{-5599928, -4865720, 0}, 20, 0, 1},
    {{-5567160, -4964024, 0}, 200, 0, 1},
}};
constexpr std::array<sSceneCar, 3> kOtherScene0Cars{{
    {{3947479, -1439703, 0}, 190, 0},
    {{3918807, -1439703, 0}, 45, 0},
    {{3947479, -1468375, 0}, 340, 0},
}};
constexpr std::array<sSceneFire, 7> kOtherScene1Fires{{
    {{1496432, -5606891, 4096}, 0},
    {{1484144, -5606891, 3686}, 0},
    {{1496432, -5619179, 4506}, 1},
    {{1496432, -5594603, 4096}, 1},
    {{1508720, -5606891, 4506}, 1},
    {{1484144, -5619179, 3686}, 0},
    {{1484144, -5594603, 4096}, 0},
}};
constexpr std::array<sFixedVector, 2> kOtherScene1Smoke{{
    {1496432, -5606891, 28672},
    {1496432, -5619179, 28672},
}};
constexpr std::array<sSceneVehicle, 2> kOtherScene1Vehicles{{
    {{1529200, -5639659, 0}, 20, 0, 1},
    {{1529200, -5574123, 0}, 340, 0, 1},
}};
// The protesters form a loose line along x, and the scene position lies beside it, between 20890
// and 26051 lower in y, so the marker is on none of them.
constexpr std::array<sSceneProtester, 5> kOtherScene2Protesters{{
    {{860487, -3427942, 0}, 1, 0, 10},
    {{882565, -3426836, 0}, 0, 0, 10},
    {{903045, -3424460, 0}, 0, 0, 10},
    {{923279, -3429621, 0}, 1, 0, 10},
    {{947036, -3427205, 0}, 2, 0, 10},
}};
constexpr std::array<sSceneCar, 4> kOtherScene3Cars{{
    {{-776151, 2197708, 0}, 150, 0},
    {{-804823, 2197708, 0}, 15, 0},
    {{-776151, 2169036, 0}, 300, 0},
    {{-776151, 2226380, 0}, 200, 0},
}};
constexpr std::array<sSceneVehicle, 3> kOtherScene3Vehicles{{
    {{-808919, 2164940, 0}, 120, 0, 1},
    {{-808919, 2230476, 0}, 300, 0, 1},
    {{-776151, 2132172, 0}, 340, 2, 0},
}};
constexpr std::array<sSceneProtester, 8> kOtherScene4Protesters{{
    {{1479598, 1325465, 0}, 2, 0, 10},
    {{1467310, 1325465, 0}, 0, 0, 10},
    {{1479598, 1313177, 0}, 0, 0, 10},
    {{1479598, 1337753, 0}, 0, 0, 10},
    {{1491886, 1325465, 0}, 0, 0, 10},
    {{1467310, 1313177, 0}, 2, 0, 10},
    {{1467310, 1337753, 0}, 2, 0, 10},
    {{1491886, 1313177, 0}, 1, 0, 10},
}};
constexpr std::array<sSceneCar, 3> kOtherScene5Cars{{
    {{2607144, -4388986, 0}, 340, 0},
    {{2557992, -4388986, 0}, 230, 0},
    {{2656296, -4388986, 0}, 290, 0},
}};
constexpr std::array<sSceneTanker, 1> kOtherScene5Tankers{{
    {{2508840, -4388986, 0}, 260, 0},
}};
constexpr std::array<sSceneVehicle, 1> kOtherScene5Vehicles{{
    {{2607144, -4421754, 0}, 0, 0, 1},
}};
constexpr std::array<sSceneFire, 9> kOtherScene6Fires{{
    {{-871874, -2846883, 12288}, 0},
    {{-884162, -2846883, 4096}, 1},
    {{-871874, -2859171, 8192}, 0},
    {{-871874, -2834595, 4096}, 1},
    {{-859586, -2846883, 8192}, 0},
    {{-884162, -2859171, 0}, 0},
    {{-884162, -2834595, 4096}, 1},
    {{-859586, -2859171, 0}, 1},
    {{-859586, -2834595, 0}, 0},
}};
constexpr std::array<sFixedVector, 4> kOtherScene6Smoke{{
    {-871874, -2846883, 53248},
    {-871874, -2859171, 20480},
    {-859586, -2846883, 49152},
    {-884162, -2834595, 53248},
}};
constexpr std::array<sSceneTanker, 2> kOtherScene7Tankers{{
    {{-2176983, 1100595, 0}, 330, 1},
    {{-2158837, 1003356, 0}, 120, 1},
}};
constexpr std::array<sSceneVehicle, 3> kOtherScene7Vehicles{{
    {{-2013020, 1105592, 0}, 200, 0, 1},
    {{-2380677, 1030348, 0}, 150, 0, 1},
    {{-2200862, 1038786, 0}, 100, 0, 0},
}};
constexpr std::array<sSceneProtester, 11> kOtherScene8Protesters{{
    {{6951403, 834641, 0}, 1, 0, 10},
    {{6939115, 834641, 0}, 0, 0, 10},
    {{6951403, 822353, 0}, 2, 0, 10},
    {{6951403, 846929, 0}, 0, 0, 10},
    {{6963691, 834641, 0}, 2, 0, 10},
    {{6939115, 822353, 0}, 0, 1, 10},
    {{6939115, 846929, 0}, 1, 0, 10},
    {{6963691, 822353, 0}, 0, 1, 10},
    {{6963691, 846929, 0}, 0, 0, 10},
    {{6926827, 834641, 0}, 2, 0, 10},
    {{6951403, 810065, 0}, 0, 0, 10},
}};
constexpr std::array<sSceneVehicle, 3> kOtherScene8Vehicles{{
    {{6885867, 834641, 0}, 50, 0, 1},
    {{6951403, 769105, 0}, 20, 0, 1},
    {{6951403, 900177, 0}, 120, 0, 1},
}};
// The tanker takes the scene position itself, and the fires below leave that spot free and
// surround it.
constexpr std::array<sSceneTanker, 1> kOtherScene9Tankers{{
    {{4109516, 2153472, 0}, 30, 0},
}};
constexpr std::array<sSceneFire, 9> kOtherScene9Fires{{
    {{4097228, 2153472, 8192}, 0},
    {{4109516, 2141184, 12288}, 1},
    {{4109516, 2165760, 4096}, 0},
    {{4121804, 2153472, 6144}, 1},
    {{4097228, 2141184, 8192}, 0},
    {{4097228, 2165760, 0}, 0},
    {{4121804, 2141184, 12288}, 1},
    {{4121804, 2165760, 8192}, 1},
    {{4084940, 2153472, 4096}, 0},
}};
constexpr std::array<sSceneVehicle, 2> kOtherScene9Vehicles{{
    {{4043980, 2153472, 0}, 290, 0, 0},
    {{4109516, 2087936, 0}, 10, 0, 0},
}};

// Group 0 is island 2 and group 1 serves the other islands. Both keep the same kind at the same
// index, so an index chosen without regard to the island gives the same sort of emergency. After
// the position and the number behind it, a row names its cars, tankers, fires, protesters, smoke
// and parked vehicles, in that order. The two vectors near the end are filled only where the flag
// before them is true. The text numbers run with the index: 1337 to 1346, then 1327 to 1336. A row
// left out would still compile, leaving an empty scene at the end.
constexpr std::array<std::array<sScene, kScenesPerGroup>, 2> kScenes{{
    {{
        {kKindCars, 1337, {-8045158, 6575554, 0}, 900,
         kIsland2Scene0Cars, {}, {}, {}, {}, {},
         false, {}, {}, false},
        {kKindBuilding, 1338, {-7470899, -3649904, 0}, 900,
         {}, {}, kIsland2Scene1Fires, {}, kIsland2Scene1Smoke, {},
         true, {-7590339, -3692790, 0}, {156754, 174899, 0}, false},
        {kKindProtest, 1339, {-6560112, -2379776, 0}, 1200,
         {}, {}, {}, kIsland2Scene2Protesters, {}, {},
         false, {}, {}, false},
        {kKindCarsAndVehicles, 1340, {-8640716, 3784990, 0}, 1200,
         kIsland2Scene3Cars, {}, {}, {}, {}, kIsland2Scene3Vehicles,
         true, {-8551547, 3778683, 0}, {106086, 225935, 0}, false},
        {kKindProtest, 1341, {-7440629, -64061, 0}, 2100,
         {}, {}, {}, kIsland2Scene4Protesters, {}, {},
         true, {-7456440, 26010, 0}, {42189, 236708, 0}, true},
        {kKindCarsAndVehicles, 1342, {-8398970, 1743134, 0}, 1800,
         kIsland2Scene5Cars, kIsland2Scene5Tankers, {}, {}, {}, kIsland2Scene5Vehicles,
         true, {-8410112, 1544438, 0}, {53821, 402104, 0}, false},
        {kKindBuilding, 1343, {-6747586, 3276185, 0}, 2700,
         {}, {}, kIsland2Scene6Fires, {}, kIsland2Scene6Smoke, {},
         true, {-6767903, 3238994, 0}, {111165, 181453, 0}, false},
        {kKindCarsAndVehicles, 1344, {-4715888, 3830333, 0}, 2400,
         {}, kIsland2Scene7Tankers, {}, {}, {}, kIsland2Scene7Vehicles,
         true, {-4789084, 3817636, 0}, {272794, 189358, 0}, false},
        {kKindProtest, 1345, {-4615577, -119152, 0}, 3600,
         {}, {}, {}, kIsland2Scene8Protesters, {}, kIsland2Scene8Vehicles,
         true, {-4679557, -152986, 0}, {69100, 115139, 0}, true},
        {kKindBuilding, 1346, {-5632696, -4931256, 0}, 1800,
         {}, kIsland2Scene9Tankers, kIsland2Scene9Fires, {}, {}, kIsland2Scene9Vehicles,
         true, {-5374566, -4914954, 0}, {267387, 89334, 0}, false},
    }},
    {{
        {kKindCars, 1327, {3947479, -1439703, 0}, 600,
         kOtherScene0Cars, {}, {}, {}, {}, {},
         false, {}, {}, false},
        {kKindBuilding, 1328, {1496432, -5606891, 0}, 900,
         {}, {}, kOtherScene1Fires, {}, kOtherScene1Smoke, kOtherScene1Vehicles,
         true, {1512079, -5562573, 0}, {215327, 217866, 0}, false},
        {kKindProtest, 1329, {900751, -3450511, 0}, 1200,
         {}, {}, {}, kOtherScene2Protesters, {}, {},
         false, {}, {}, false},
        {kKindCarsAndVehicles, 1330, {-776151, 2197708, 0}, 1200,
         kOtherScene3Cars, {}, {}, {}, {}, kOtherScene3Vehicles,
         true, {-781722, 2127667, 0}, {48087, 472596, 0}, false},
        {kKindProtest, 1331, {1479598, 1325465, 0}, 2100,
         {}, {}, {}, kOtherScene4Protesters, {}, {},
         true, {1621402, 1376952, 0}, {167035, 128123, 0}, true},
        {kKindCarsAndVehicles, 1332, {2607144, -4388986, 0}, 1800,
         kOtherScene5Cars, kOtherScene5Tankers, {}, {}, {}, kOtherScene5Vehicles,
         true, {2618491, -4396687, 0}, {234701, 56361, 0}, false},
        {kKindBuilding, 1333, {-871874, -2846883, 0}, 1800,
         {}, {}, kOtherScene6Fires, {}, kOtherScene6Smoke, {},
         false, {}, {}, false},
        {kKindCarsAndVehicles, 1334, {-2101166, 1103749, 0}, 2400,
         {}, kOtherScene7Tankers, {}, {}, {}, kOtherScene7Vehicles,
         true, {-2188349, 1098034, 0}, {355226, 154480, 0}, false},
        {kKindProtest, 1335, {6951403, 834641, 0}, 3600,
         {}, {}, {}, kOtherScene8Protesters, {}, kOtherScene8Vehicles,
         false, {}, {}, false},
        {kKindBuilding, 1336, {4109516, 2153472, 0}, 1800,
         {}, kOtherScene9Tankers, kOtherScene9Fires, {}, {}, kOtherScene9Vehicles,
         false, {}, {}, false},
    }},
}};

// The order is the station index the job stores. NearestStation reads two entries unconditionally
// and a third unless the size is exactly two, so a list needs two or three; a fourth would not be
// considered.
constexpr std::array<sFireStation, 3> kIsland2Stations{{
    {{-3684311, -4331356, 0}, 0},
    {{-7440629, -1064017, 0}, 180},
    {{-6795837, 5854453, 0}, 0},
}};
constexpr std::array<sFireStation, 2> kOtherStations{{
    {{-286638, -1728512, 0}, 180},
    {{974151, 6890782, 0}, 270},
}};

// SceneFor and StationsFor both test this value, which keeps an emergency and the station used
// after its failure in the same group.
constexpr int32_t kIsland2 = 2;

}  // namespace

// The reference points into the constant table, so it stays valid for the whole run.
const sScene& SceneFor(int32_t island, int32_t index) {
    const auto& group = kScenes[island == kIsland2 ? 0 : 1];
    // An index outside the group falls back to the first scene, which also keeps the conversion to
    // size_t from turning a negative value into a huge one.
    if (index < 0 || index >= kScenesPerGroup) index = 0;
    return group[static_cast<size_t>(index)];
}

std::span<const sFireStation> StationsFor(int32_t island) {
    if (island == kIsland2) return kIsland2Stations;
    return kOtherStations;
}

// Straight-line distance in the same fixed-point units as the positions.
int32_t StationDistance(const sFixedVector& from, const sFixedVector& station) {
    // Widening comes before the subtraction and the squaring: a difference of 1728512 already
    // squares to about 2.99 million million, far beyond 32 bits.
    const int64_t dx = int64_t{from.x} - station.x;
    const int64_t dy = int64_t{from.y} - station.y;
    // The station's own height is left out, which changes nothing while the table's stations have
    // z 0. A station given a height would need it subtracted here.
    const int64_t dz = from.z;
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy + dz * dz)));
}

// Returns an index into StationsFor of the same island. From -7470899, -3649904 on island 2 the
// distances are about 3.85, 2.59 and 9.53 million, so the result is 1.
int32_t NearestStation(int32_t island, const sFixedVector& from) {
    const std::span<const sFireStation> stations = StationsFor(island);
    const int32_t a = StationDistance(from, stations[0].position);
    const int32_t b = StationDistance(from, stations[1].position);
    // The comparisons are strict, so on equal distances the later station wins, here and with
    // three stations.
    if (stations.size() == 2) return a < b ? 0 : 1;
    const int32_t c = StationDistance(from, stations[2].position);
    if (a < b) return a < c ? 0 : 2;
    return b < c ? 1 : 2;
}

// The level stops at kMaxLevel, so a pass made there stores the same value again.
int32_t NextLevel(int32_t level) { return level >= kMaxLevel ? kMaxLevel : level + 1; }

// Exact matches are enough because the level rises by one at a time: going from 2 to 3 gives medal
// 1, and going on to 4 gives 0, on which the job awards nothing.
int32_t MedalForLevel(int32_t level) {
    switch (level) {
        case 3: return 1;
        case 6: return 2;
        case 10: return 3;
        default: return 0;
    }
}

// The second number is a text of eJobText, written here as a literal, so a change to that enum
// must be repeated here. The scene kind matters only when time ran out, the water flag only when
// the player stayed out of the truck.
sFailReport FailReport(int32_t failKind, int32_t sceneKind, bool truckInWater) {
    switch (failKind) {
        case kFailProtesterKilled: return {3, 1361};
        case kFailOutOfTime: return {3, sceneKind == kKindProtest ? 1359u : 1358u};
        // With the truck in water the player gets the plain report instead of the text about being
        // out of it too long.
        case kFailOutOfTruck: return truckInWater ? sFailReport{0, 0} : sFailReport{3, 1360};
        // Death, arrest and the loss of the truck set no fail kind of their own, so they normally
        // end here, with no text number.
        default: return {0, 0};
    }
}

}  // namespace firefigher
