#pragma once
// The random ped and vehicle spawner that serves one player: once a frame
// it counts the peds and vehicles around the player, works out how many
// there should be from the zone, its own percentages, the player's speed
// and the wanted level, and spreads its work over frames with a ped job
// and a vehicle job, each run once per its period. One update spawns at
// most one ped or one vehicle. The creation routines that scripts and
// other subsystems use live here too. Main thread only.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AINodes.h"
#include "engine/renderer/FrameSlots.h"

class cEntity;
class cPed;
class cPlayer;
class cPlayerRoadContext;
class cVehicle;
struct sCategoryMix;
struct sPopulationRecord;

struct sPopulationSpawner {
    static constexpr uint8_t kPedJobPeriod = 64;
    static constexpr uint8_t kVehicleJobPeriod = 32;
    static constexpr uint8_t kFullPercent = 100;
    static constexpr uint8_t kTrafficBackOff = 4;
    static constexpr uint32_t kHelicopterCooldown = 60;

    struct sCategoryPercents {
        uint8_t vehicle = kFullPercent;
        uint8_t ped = kFullPercent;
    };

    explicit sPopulationSpawner(int32_t player);
    ~sPopulationSpawner();
    sPopulationSpawner(const sPopulationSpawner&) = delete;
    sPopulationSpawner& operator=(const sPopulationSpawner&) = delete;

    // Respawn and the vehicle-link release: the percents back to 100, the
    // back-off and the helicopter cooldown to 0, the spawn door dropped. The
    // job slots, the period divisor, the densities and the extra vehicles
    // keep their values.
    void Reset();
    // The frame's step; the flags run the ped or the vehicle job although
    // it is not due.
    void Update(bool forcePeds, bool forceVehicles);

    // A door attractor through which the next random ped comes out.
    void SetSpawnDoor(cEntity* door);
    cEntity* SpawnDoor() const;

    // The player this spawner serves; null when it is not in the table.
    cPlayer* Player() const;
    // The zone record at the player for the time of day, and the zone's
    // index (kNoZone outside every zone).
    const sPopulationRecord& ZoneRecord(int32_t& zoneIndex) const;

    int32_t playerIndex;
    sFrameSlotClient pedJob{};
    sFrameSlotClient vehicleJob{};
    cWeakRef spawnDoor;
    // Divides both job periods; the respawn sequence changes it. With 0
    // both jobs are due every frame.
    uint8_t periodDivisor = 1;
    uint8_t pedDensityPercent = kFullPercent;
    std::array<sCategoryPercents, 20> categoryPercents{};
    uint8_t vehicleDensityPercent = kFullPercent;
    // Scales category 10 while the player is not wanted.
    uint8_t policePercent = kFullPercent;
    // Added to the vehicle target.
    uint8_t extraVehicles = 0;
    // Set after a failed traffic spawn, counted down by each attempt.
    uint8_t trafficBackOff = 0;
    // Set when a helicopter was considered; counted down every update.
    uint32_t helicopterCooldown = 0;
    uint8_t afterCooldown = 1;
    // Dead peds of this player's world leave money while it is set; a
    // script command clears it.
    uint8_t dropsMoney = 1;
};

// ===== The spawner's steps =====

// How many peds and vehicles the spawner aims for around its player in the
// zone: from the densities and percents (peds fewer at higher effective
// wanted levels), at most 16 peds and 14 vehicles, 4 of each while the
// player's input is suppressed, and never more than exist plus the free
// elements of their entity pool.
int32_t PedTarget(const sPopulationSpawner& spawner, const cPlayer& player, const sPopulationRecord& zone,
                  int32_t existing);
int32_t VehicleTarget(const sPopulationSpawner& spawner, const cPlayer& player, const sPopulationRecord& zone,
                      int32_t existing);

// Peds: the ped types of every ped in the lists of the resident sectors
// within 80 units of the player; vehicles: the population categories of
// every vehicle there.
inline constexpr int32_t kPopulationCountRadius = 80 * kFixedOne;
void CountPopulationAround(const cPlayer& player, bool peds, sCategoryMix& out);

// The police ped model for the spawner's player's wanted level, from a roll
// of random stream 16A.
int32_t PickPoliceModel(const sPopulationSpawner& spawner);
// The ped model for a category: a civilian of the zone's civilian row for
// category 1, a police model for category 10, 1 or 0 for the rest; -1 when
// the zone's row gives no civilian.
int32_t ModelForCategory(const sPopulationSpawner& spawner, int32_t category, const sPopulationRecord& zone);
// One random ped of a category picked from the zone's mix, on the ped
// network out of view near position, or through the spawn door; nothing
// when no place, model or room is found, or the mix holds nobody.
void SpawnRandomPed(sPopulationSpawner& spawner, cPlayerRoadContext& roadContext, const sFixedVector& position,
                    const sCategoryMix& pedCounts, const sPopulationRecord& zone, int32_t target);

// ===== Creation =====
// Every creation gives up quietly (null) when no room can be made.

// A ped of the category with the zone's model and variant preference.
cPed* CreateRandomPed(const sPopulationSpawner& spawner, int32_t category, const sPopulationRecord& zone);
// A ped of type and model from the "Ped" pool, belonging to the spawner's
// player and counted in the population; when the pool or the random ped
// list is full the lowest-scored random ped makes room first.
cPed* CreatePopulationPed(const sPopulationSpawner& spawner, int32_t type, int32_t model);
// The same for the world of player playerIndex, whether or not that player
// exists.
cPed* CreatePopulationPed(int32_t playerIndex, int32_t type, int32_t model);
// A ped of type for the zone the player stands in at this time of day: the
// zone's model for the type, else the type's first; null when no room can
// be made.
cPed* CreateZonePed(int32_t playerIndex, int32_t type);
// Whether a ped could be made now (room exists or was made).
bool CanCreatePed();

// The ped that tends a stand or a stall of the props that have one, at
// position facing heading, idling there; null when no room can be made.
cPed* CreatePropAttendant(const sFixedVector& position, int32_t heading);
// Every attendant asked for so far, made or not.
uint32_t PropAttendantRequestCount();

// The wander task between the two nodes (police walk the roads), or the
// ped's own wander task without them; given to entry 0 with force.
void GivePedWanderTask(cPed& ped, AINodeRef nodeA, AINodeRef nodeB, uint8_t flag);

// Clears the sector the player of that index stands in of what nobody
// holds: at most kClearAroundPlayerLimit entities of the ped and vehicle
// lists. Scripts' entities stay, and so do dynamic props that are neither
// smashed nor knocked loose. Nothing without that player.
inline constexpr int32_t kClearAroundPlayerLimit = 100;
void ClearAroundPlayer(int32_t playerIndex);

// The vehicles for the police response and the car generators:
// TrafficVehicles.h.
