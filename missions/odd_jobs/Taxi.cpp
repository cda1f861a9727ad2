#include "missions/odd_jobs/Taxi.h"

#include "engine/core/RandomInt.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/WorldProbes.h"

namespace taxi {

namespace {

constexpr int32_t kPlayer = 0;
// Population peds of the ped code's first type, walking the paths.
constexpr int32_t kCivilianType = 1;
constexpr int32_t kWanderTaskKind = 6;
constexpr int32_t kUpright = 1;
// The ped follows its own update rate again once it is the world's.
constexpr int32_t kOwnUpdateRate = 1;

// The player's vehicle while it lives; an empty handle on foot.
Vehicle LiveVehicleOfPlayer() {
    Vehicle vehicle = GetScriptPlayer(kPlayer).GetVehicle();
    if (!vehicle.IsAlive()) vehicle.Reset();
    return vehicle;
}

sFixedVector Ahead(const Vehicle& vehicle, int32_t distance) { return vehicle.GetOffsetPosition({0, distance, 0}); }

}  // namespace

// --- making peds ahead of the player ---

void cMissionCreatePed::StartCreatingPeds() {
    // A direct call from the root while a retry waits starts no second
    // chain of attempts: the waiting one goes.
    ClearCallbacks();
    const Vehicle vehicle = LiveVehicleOfPlayer();
    if (!vehicle.IsValid()) return;

    const int32_t distance = RandomInt(kSpawnNearest, kSpawnFarthest + 1) * kFixedOne;
    sFixedVector position{};
    if (FindNavPositionNear(Ahead(vehicle, distance), position, kPlayer) &&
        !IsPointVisible(position, kSpawnViewRadius, kPlayer)) {
        spawnCheckArea.SetCentreRadius3D(position, kSpawnClearRadius);
        // A wandering civilian there, held by a script or not (the one made
        // last too), keeps the spot taken; the search's handle goes at once.
        Ped standing = search::FindPedWithTaskInLocation(spawnCheckArea, false, true, false, kWanderTaskKind,
                                                         kCivilianType, false);
        const bool occupied = standing.IsValid();
        standing.Reset();
        if (!occupied) {
            createdPed.Reset();
            createdPed = creation::CreatePedDefault(kCivilianType, kPlayer);
            if (createdPed.IsValid()) {
                createdPed.SetPosition(position, kUpright);
                createdPed.Wander(0);
                createdPed.SetMoverBit0Inverse(kOwnUpdateRate);
            }
        }
    }
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cMissionCreatePed::StartCreatingPeds)));
}

// --- the next fare ---

void cMissionGetRandomPed::StartGettingRandomPed() {
    SetState(MVK_SCRIPT_FN(taxi::cMissionGetRandomPed::AttemptGetRandomPed));
}

void cMissionGetRandomPed::AttemptGetRandomPed() {
    const Vehicle vehicle = LiveVehicleOfPlayer();
    if (!vehicle.IsValid()) return;

    searchArea.SetCentreRadius(Ahead(vehicle, kSearchAhead), kSearchRadius);
    candidate.Reset();
    candidate = search::FindPedWithTaskInLocation(searchArea, false, false, false, kWanderTaskKind, kCivilianType,
                                                  false);
    if (!candidate.IsValid() || candidate.Equals(previousCandidate)) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cMissionGetRandomPed::StartGettingRandomPed)));
        return;
    }
    previousCandidate.Reset();
    previousCandidate = candidate;
    candidate.SetIdle(0, true);
    candidate.TurnToFaceEntity(GetScriptPlayer(kPlayer));
    candidate.SetMoverBit0Inverse(kOwnUpdateRate);
    foundCallback.Fire();
}

// --- the wanted and repair poll ---

bool IsRepairDue() {
    if (!IsMissionComplete(kRepairMission)) return false;
    const ScriptPlayer& player = GetScriptPlayer(kPlayer);
    if (player.GetMoney() < kRepairMoney) return false;
    const Vehicle vehicle = player.GetVehicle();
    return !(vehicle.IsAlive() && vehicle.GetHealth() > kRepairHealth);
}

void cMissionCheckStates::StartCheckStates() {
    active = true;
    SetState(MVK_SCRIPT_FN(taxi::cMissionCheckStates::CheckStates));
}

void cMissionCheckStates::CheckStates() {
    if (!active) return;
    if (GetScriptPlayer(kPlayer).GetWantedLevel() == 0 && !IsRepairDue()) {
        WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cMissionCheckStates::StartCheckStates)));
        return;
    }
    ownerCallback.Fire();
}

}  // namespace taxi
