// The police of the sample city's population: in a new game the zones' mixes
// give the police their share of the streets, and once the player is wanted
// at level 2 the population sends police cars into the traffic after him,
// and police officers on foot, as many as the level allows. They come for
// him too: standing there, he is shot down and arrested in the end, and
// the watch lasts while he is wanted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MainScript.h"
#include "tests/game/FreeWorldTest.h"
#include "tests/game/ScriptedRun.h"

namespace {

constexpr int32_t kWantedLevel = 2;
// The vehicle job comes due once in its period, 64 frames at the most, and
// a spawn that finds no place rests for the next four jobs: five periods
// give the population every chance the spawner's rules allow.
constexpr int32_t kJoinFrames = 5 * 64;
// At level 2 on foot the police share of the traffic around the player is
// capped at 2 units.
constexpr int32_t kPoliceCap = 2;
constexpr int32_t kWatchFrames = 900;

struct sPolice {
    std::set<const cVehicle*> cars;  // of the population: driven by its police
    size_t near = 0;                 // of them, those the player's spawner counts
    int32_t inPursuit = 0;
    std::set<const cPed*> onFoot;    // officers that no car brought
};

class cPoliceWatch {
public:
    // The police of the world as it stands; officers seen seated are never
    // counted on foot afterwards.
    sPolice See(const cPlayer& player) {
        sPolice police;
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(1u << cVehicle::kProcessList); entity != nullptr; entity = walk.Next()) {
            const auto* vehicle = dynamic_cast<const cVehicle*>(entity);
            if (vehicle == nullptr || vehicle->GetPopulationCategory() != kPolicePedType) continue;
            if (!vehicle->IsPoliceModel() || vehicle->GetDriverPedType() != kPolicePedType) continue;
            police.cars.insert(vehicle);
            police.near += DistanceSquared(vehicle->GetPosition(), player.GetPosition()) <=
                           int64_t{kPopulationCountRadius} * kPopulationCountRadius;
            police.inPursuit += vehicle->IsPoliceInPursuit();
        }
        for (cEntity* entity = walk.Begin(1u << 0); entity != nullptr; entity = walk.Next()) {
            const auto* ped = dynamic_cast<const cPed*>(entity);
            if (ped == nullptr || ped->GetPedType() != kPolicePedType || !ped->IsAlive()) continue;
            if (ped->GetVehicle() != nullptr) mSeated.insert(ped);
            if (ped->GetVehicle() == nullptr && !mSeated.contains(ped)) police.onFoot.insert(ped);
        }
        return police;
    }

private:
    std::set<const cPed*> mSeated;
};

using PoliceTrafficGameTest = FreeWorldTest;

TEST_F(PoliceTrafficGameTest, AtWantedLevelTwoPoliceCarsJoinTheTrafficAndOfficersTheStreets) {
    cScriptedRun& run = mRun;
    cPlayer* player = mPlayer;
    cPoliceWatch watch;
    // What the street held before the crime: nothing of it counts below.
    const sPolice before = watch.See(*player);
    player->Wanted().SetLevel(kWantedLevel, false, false);

    int32_t joined = -1;
    int32_t pursued = -1;
    int32_t walked = -1;
    size_t mostCars = 0;
    int32_t watched = 0;
    for (int32_t frame = 1; frame <= kWatchFrames; ++frame) {
        run.RunFrame();
        if (player->Wanted().GetLevel() != kWantedLevel) break;
        watched = frame;
        const sPolice now = watch.See(*player);
        mostCars = std::max(mostCars, now.near);
        for (const cVehicle* car : now.cars) {
            if (joined < 0 && !before.cars.contains(car)) joined = frame;
        }
        if (pursued < 0 && now.inPursuit > 0) pursued = frame;
        for (const cPed* officer : now.onFoot) {
            if (walked < 0 && !before.onFoot.contains(officer)) walked = frame;
        }
    }
    EXPECT_GE(watched, kJoinFrames) << "the police got him before their cars had their chance to join";
    EXPECT_GT(joined, 0) << "no police car joined the traffic";
    EXPECT_LE(joined, kJoinFrames);
    EXPECT_GT(pursued, 0) << "none pursued the player";
    EXPECT_LE(mostCars, static_cast<size_t>(kPoliceCap));
    EXPECT_GT(walked, 0) << "no officer came on foot";
}

}  // namespace
