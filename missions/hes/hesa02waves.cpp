// HES_A02's waves: the main process's bookkeeping of its twelve gang
// slots and the set-up of each of the three fights.

#include "missions/hes/hesa02.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/WorldProbes.h"

namespace hesa02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kNoDriver = -1;
constexpr int32_t kSpawnViewRadius = 3 * kFixedOne;
constexpr int32_t kGangCarViewRadius = 5 * kFixedOne;
constexpr int32_t kGangCarDamagePercent = 200;
constexpr int32_t kGangCarHealth = 200;
constexpr int32_t kDoorWidth = 10240;   // 2.5
constexpr int32_t kDoorHeight = 16384;  // 4.0
constexpr int32_t kDoorOpenSound = 639;
constexpr int32_t kSoundVolume = 60;
constexpr int32_t kSoundPriority = 13;
constexpr int32_t kSoundPan = 63;
constexpr int32_t kPickupType = 1;
constexpr sFixedVector kPickupPoint = Point(543.03, 1683.42);
constexpr int32_t kPickupQuantity = 255;
// Bounds that SpawnGangPed hands to RandomInt for an index into kRandomSpawnPoints. The stretch
// from 1 to 4 and the one from 5 to 7 do not meet, so the two fights share no spawn point.
constexpr int32_t kRudovoVevoRangeMin = 1;
constexpr int32_t kRudovoVevoRangeMax = 4;
constexpr int32_t kGasStationRangeMin = 5;
constexpr int32_t kGasStationRangeMax = 7;

struct sGangSpot {
    sFixedVector point;
    int32_t heading;
};
constexpr std::array<sGangSpot, kLocationSlots> kRudovoVevoGang{{
    {Point(257.26, 1467.43), 180},
    {Point(257.26, 1462.83), 0},
    {Point(261.99, 1494.60), 270},
    {Point(262.13, 1464.20), 0},
}};
constexpr std::array<sGangSpot, kLocationSlots> kGasStationGang{{
    {Point(532.17, 1635.67), 0},
    {Point(531.72, 1640.96), 180},
    {Point(502.99, 1656.13), 0},
    {Point(503.04, 1660.91), 180},
}};
constexpr std::array<sGangSpot, 2> kRudovoVevoCars{{{Point(245.87, 1470.32), 3}, {Point(268.05, 1495.63), 275}}};
constexpr sGangSpot kGasStationCar{Point(542.14, 1638.17), 270};

}  // namespace

// One pass over the first slotCount slots. A slot whose ped has gone is counted and freed here,
// but refilled in a later pass at the earliest, because the spawn sits in the other branch. With a
// quota of 10 and 10 already spawned, further losses raise kills and bring no one new, so kills
// catches up with spawned once the last ped is gone. A member whose ped could not be made is
// counted the same way, and the wave does not wait for him.
void cHES_A02::UpdateGangWave(int32_t slotCount, int32_t quota, bool doorSpawning) {
    for (int32_t slot = 0; slot < slotCount; ++slot) {
        const auto i = static_cast<size_t>(slot);
        if (active[i] != 0) {
            if (gangPeds[i].ped.IsValid()) continue;
            if (dead[i] == 0) {
                dead[i] = 1;
                active[i] = 0;
                ++kills;
            }
        } else if (spawned < quota) {
            SpawnGangPed(slot, doorSpawning);
        }
    }
}

// Both early returns come before the slot is marked and spawned is raised, so a try that fails
// takes nothing from the quota and leaves the slot free for the next pass. Members made here do
// not wait for the player, unlike those the two location set-ups place.
void cHES_A02::SpawnGangPed(int32_t slot, bool doorSpawning) {
    cGangPed& member = gangPeds[static_cast<size_t>(slot)];
    if (doorSpawning) {
        member.SetUpGangPed(slot, kDoorSpawnPoint, kDoorSpawnHeading, true, false, waveGroup);
    } else {
        lastSpawnPoint = RandomInt(spawnRangeMin, spawnRangeMax);
        if (lastSpawnPoint < 0 || static_cast<size_t>(lastSpawnPoint) >= kRandomSpawnPoints.size()) return;
        const sSpawnPoint& spawn = kRandomSpawnPoints[static_cast<size_t>(lastSpawnPoint)];
        // In the camera's view the member would appear from nothing: this
        // pass gives up, the next draws again.
        if (IsPointVisible(spawn.point, kSpawnViewRadius, kFirstPlayer)) return;
        member.SetUpGangPed(slot, spawn.point, spawn.heading, false, false, waveGroup);
    }
    active[static_cast<size_t>(slot)] = 1;
    dead[static_cast<size_t>(slot)] = 0;
    ++spawned;
}

void cHES_A02::SetUpCarParkGang() {
    waveGroup = kGroupCarPark;
    spawned = kills = 0;
    spawnRangeMin = spawnRangeMax = 0;
    PlaySound(kDoorOpenSound, kSoundVolume, kSoundPriority, false, 0, kSoundPan);
    door.Assign(creation::CreateDoor(kFirstPlayer, true, kDoorWidth, kDoorHeight, 0));
    // Without a door object the fight still goes on: the members below start from the fixed spawn
    // point and do not use the handle.
    if (door.IsValid()) {
        door.SetPosition(kDoorPoint);
        door.SetHeading(kDoorHeading);
        door.OpenDoor(false);
    }
    for (int32_t slot = 0; slot < kCarParkSlots; ++slot) {
        gangPeds[static_cast<size_t>(slot)].SetUpGangPed(slot, kDoorSpawnPoint, kDoorSpawnHeading, true, false,
                                                         kGroupCarPark);
        active[static_cast<size_t>(slot)] = 1;
        dead[static_cast<size_t>(slot)] = 0;
        ++spawned;
    }
}

// The index picks the handle in staticCars, and the fights reuse the low ones. A car that cannot
// be made is skipped and the gang fights without it. Reset comes last because the set-up calls go
// through this handle.
void cHES_A02::ParkGangCar(int32_t which, const sFixedVector& point, int32_t heading) {
    Vehicle& car = staticCars[static_cast<size_t>(which)];
    car.Assign(creation::CreateVehicle(carModel, kFirstPlayer, kNoDriver, 0));
    if (!car.IsValid()) return;
    car.SetPosition(point, 0, 0);
    car.SetHeading(heading);
    car.SetDamagePercent(kGangCarDamagePercent);
    car.SetHealth(kGangCarHealth);
    car.SetTargetable(true);
    car.SetActive(true);
    car.Reset();
}

void cHES_A02::SetUpRudovoVevoGang() {
    waveGroup = kGroupRudovoVevo;
    spawned = kills = 0;
    spawnRangeMin = kRudovoVevoRangeMin;
    spawnRangeMax = kRudovoVevoRangeMax;
    // Both arrays are cleared whole, beyond the slots filled below. A slot still marked active
    // from the fight before, with its ped gone, would score a kill for this wave in the first
    // pass.
    dead.fill(0);
    active.fill(0);
    for (int32_t slot = 0; slot < kLocationSlots; ++slot) {
        const sGangSpot& spot = kRudovoVevoGang[static_cast<size_t>(slot)];
        gangPeds[static_cast<size_t>(slot)].SetUpGangPed(slot, spot.point, spot.heading, false, true,
                                                         kGroupRudovoVevo);
        active[static_cast<size_t>(slot)] = 1;
        ++spawned;
    }
    for (size_t i = 0; i < kRudovoVevoCars.size(); ++i) {
        ParkGangCar(static_cast<int32_t>(i), kRudovoVevoCars[i].point, kRudovoVevoCars[i].heading);
    }
}

// Follows the same order as the Rudovo-Vevo set-up: group, counters and spawn range first, then
// the cleared flags, then the members, whose slots are marked active so that UpdateGangWave
// watches them.
void cHES_A02::SetUpGasStationGang() {
    waveGroup = kGroupGasStation;
    spawned = kills = 0;
    spawnRangeMin = kGasStationRangeMin;
    spawnRangeMax = kGasStationRangeMax;
    dead.fill(0);
    active.fill(0);
    gasStationPickup.Assign(creation::CreatePickup(kPickupType, kPickupPoint, kPickupQuantity, -1, 0));
    for (int32_t slot = 0; slot < kLocationSlots; ++slot) {
        const sGangSpot& spot = kGasStationGang[static_cast<size_t>(slot)];
        gangPeds[static_cast<size_t>(slot)].SetUpGangPed(slot, spot.point, spot.heading, false, true,
                                                         kGroupGasStation);
        active[static_cast<size_t>(slot)] = 1;
        ++spawned;
    }
    if (!IsPointVisible(kGasStationGang[0].point, kGangCarViewRadius, kFirstPlayer)) {
        ParkGangCar(0, kGasStationCar.point, kGasStationCar.heading);
    }
}

}  // namespace hesa02
