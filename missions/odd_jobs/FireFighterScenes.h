#pragma once
// The fire fighter's twenty emergencies, ten for island 2 and ten for every
// other island value, and the job's arithmetic that needs no game: the
// nearest fire station, the scene a level plays, the level after a handled
// emergency, the medal a level gives and the end report of a failure.
// Scene n is the emergency of job level n below ten, so the table is also
// the job's difficulty curve.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"

namespace firefigher {

// Kinds of a scene, as the director counts them.
enum eSceneKind : int32_t {
    kKindProtest = 0,
    kKindCars = 1,
    kKindCarsAndVehicles = 2,
    kKindBuilding = 3,
};

inline constexpr int32_t kScenesPerGroup = 10;
inline constexpr int32_t kRandomLevel = 10;
inline constexpr int32_t kMaxLevel = 255;
inline constexpr int32_t kNoScene = -1;

struct sSceneCar {
    sFixedVector at;
    int32_t heading = 0;
    // 0: two or three, drawn when the car is set up.
    int32_t fires = 0;
};
struct sSceneTanker {
    sFixedVector at;
    int32_t heading = 0;
    int32_t variant = 0;
};
// A building fire: its z is the height of the flames.
struct sSceneFire {
    sFixedVector at;
    uint8_t smoke = 0;
};
struct sSceneProtester {
    sFixedVector at;
    int32_t placard = 0;
    uint8_t mayTurnHostile = 0;
    int32_t threshold = 0;
};
struct sSceneVehicle {
    sFixedVector at;
    int32_t heading = 0;
    int32_t damage = 0;
    // Set: the service vehicle model; clear: a random car of the zone.
    uint8_t serviceModel = 0;
};

struct sScene {
    int32_t kind = kKindProtest;
    uint16_t text = 0;
    sFixedVector position;
    int32_t baseFrames = 0;
    std::span<const sSceneCar> cars;
    std::span<const sSceneTanker> tankers;
    std::span<const sSceneFire> fires;
    std::span<const sSceneProtester> protesters;
    // Smoke plumes, each at its height.
    std::span<const sFixedVector> smoke;
    std::span<const sSceneVehicle> vehicles;
    bool hasArea = false;
    sFixedVector areaCentre;
    sFixedVector areaHalfSizes;
    bool nodesOff = false;
};

// Island 2's group for island 2, the other group for every other value
// (-1 included); an index of 10 or more is scene 0.
const sScene& SceneFor(int32_t island, int32_t index);

struct sFireStation {
    sFixedVector position;
    int32_t heading = 0;
};
// Island 2's three stations, or the other islands' two.
std::span<const sFireStation> StationsFor(int32_t island);
// The truncated distance (4.12) from the point to the station (at z 0).
int32_t StationDistance(const sFixedVector& from, const sFixedVector& station);
// The nearest station of the island's group; a tie goes to the later one.
int32_t NearestStation(int32_t island, const sFixedVector& from);

// The scene of a job level: the level itself below ten; from ten on, draw()
// (0 to 10) repeated while it gives the last scene, at most ten more times,
// the last draw standing; a draw of 10 is scene 0.
template <class tDraw>
int32_t SceneForLevel(int32_t level, int32_t lastScene, tDraw&& draw) {
    if (level < kRandomLevel) return level;
    int32_t scene = draw();
    for (int32_t again = 0; again < 10 && scene == lastScene; ++again) scene = draw();
    return scene >= kScenesPerGroup ? 0 : scene;
}

// One more emergency handled; the level byte stops at 255.
int32_t NextLevel(int32_t level);
// The medal the new level awards (0 for none).
int32_t MedalForLevel(int32_t level);

// Why the job failed, as the job counts it.
enum eFailKind : int32_t {
    kFailNone = 0,
    kFailOutOfTruck = 1,
    kFailOutOfTime = 2,
    kFailProtesterKilled = 3,
};
struct sFailReport {
    uint32_t kind = 0;
    uint32_t text = 0;
};
sFailReport FailReport(int32_t failKind, int32_t sceneKind, bool truckInWater);

}  // namespace firefigher
