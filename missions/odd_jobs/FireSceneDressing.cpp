/*
 * Dresses a scene with parked vehicles and smoke plumes, and shows an emergency's help text after
 * a delay. The add calls fill fixed arrays in order, each count doubling as the index of the next
 * free slot, until Clear empties them for the next scene. The help runs as its own process and
 * keeps queuing another try until the text is accepted or Stop cancels it.
 */
#include "missions/odd_jobs/FireSceneDressing.h"

#include "missions/main/ContextHelp.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/VehicleHandle.h"

namespace firefigher {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kSpawnKind = 1;
constexpr int32_t kNoDriver = 1;
constexpr int32_t kScriptCategory = 1;
constexpr int32_t kOwnUpdateRate = 1;
constexpr std::array<int32_t, 3> kDamageHealth{120, 50, 0};

constexpr int32_t kPausedRetryFrames = 60;
constexpr int32_t kRefusedRetryFrames = 10;

}  // namespace

int32_t SceneVehicleHealth(int32_t damage) {
    // Checked before the subtraction, so the index stays within 0 to 2: damage 1 gives 120, 3
    // gives 0, while 0 or 4 gives -1.
    if (damage < 1 || damage > static_cast<int32_t>(kDamageHealth.size())) return -1;
    return kDamageHealth[static_cast<size_t>(damage - 1)];
}

// --- the dressing ---

void cSceneSetting::AddSceneVehicle(const sFixedVector& at, int32_t heading, int32_t damage,
                                    const ModelRequest& model, bool useModel) {
    // Tested before anything is created, so no vehicle is made that the array could not hold and
    // Clear could not reach.
    if (vehicleCount >= kSceneVehicles) return;
    const Vehicle vehicle = useModel ? creation::CreateVehicle(model, kPlayer, kNoDriver, 0)
                                     : creation::SpawnVehicleForPlayer(kSpawnKind, kPlayer, Vehicle());
    // A vehicle that could not be made takes no slot.
    if (!vehicle.IsValid()) return;
    vehicles[static_cast<size_t>(vehicleCount)] = vehicle;
    vehicle.SetPosition(at, 0, 0);
    vehicle.SetHeading(heading);
    vehicle.SetScriptByte(kScriptCategory);
    vehicle.SetMoverBit0Inverse(kOwnUpdateRate);
    vehicle.SetDoorsLocked(true);
    if (useModel) {
        // The job-vehicle flag is the siren word itself, set whatever the
        // model's record says of a siren.
        vehicle.Entity::SetSiren(true);
    } else {
        vehicle.SetFlagB(true);
    }
    // Zero is a real health here (damage 3), so only a negative result skips the call.
    if (const int32_t health = SceneVehicleHealth(damage); health >= 0) vehicle.SetHealth(health);
    ++vehicleCount;
}

void cSceneSetting::AddSceneSmoke(const sFixedVector& at) {
    if (smokeCount >= kSceneSmokes) return;
    const Entity plume = creation::CreateSmoke(at);
    // A full smoke pool leaves the scene without this plume.
    if (!plume.IsValid()) return;
    smoke[static_cast<size_t>(smokeCount)] = plume;
    ++smokeCount;
}

void cSceneSetting::SetSceneArea(const sFixedVector& centre, const sFixedVector& halfSizes, bool nodesOff) {
    area.SetCentreSize(centre, halfSizes);
    // Passing false leaves the switch as it is; nodes turned off by an earlier call come back on
    // in Clear.
    if (nodesOff) area.SetNodesOff(true);
}

void cSceneSetting::Clear(bool deleteThem) {
    ClearCallbacks();
    // Walks every slot rather than stopping at the count, so empty handles get the same call.
    for (loopIndex = 0; loopIndex < kSceneSmokes; ++loopIndex) {
        Entity& plume = smoke[static_cast<size_t>(loopIndex)];
        if (deleteThem) {
            plume.Delete(0);
        } else {
            plume.Reset();
        }
    }
    for (loopIndex = 0; loopIndex < kSceneVehicles; ++loopIndex) {
        Entity& vehicle = vehicles[static_cast<size_t>(loopIndex)];
        if (deleteThem) {
            vehicle.Delete(0);
        } else {
            vehicle.Reset();
        }
    }
    smokeCount = 0;
    vehicleCount = 0;
    if (area.IsValid()) {
        // Each switch changes only when it was off.
        area.SetNodesOff(false);
        area.SetSpawningOff(false);
    }
}

// --- the help ---

void cFireHelp::Schedule() {
    if (scheduled != 0) return;
    scheduled = 1;
    shown = 0;
    // A pause set before this call is lost, so it has to be set after scheduling.
    paused = 0;
    WaitFrames(kHelpDelayFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireHelp::DisplayHelp)));
}

void cFireHelp::Stop() {
    ClearCallbacks();
    scheduled = 0;
    shown = 0;
    paused = 0;
}

void cFireHelp::DisplayHelp() {
    if (shown == 0) {
        // Paused is polled, not signalled: if it is set at frame 240 and cleared at 250, the next
        // try still comes at 300.
        if (paused != 0 || IsObjectiveTextType4()) {
            WaitFrames(kPausedRetryFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireHelp::DisplayHelp)));
            return;
        }
        if (!ContextHelp().ShowHelp(kTextFireHelp, true, kHelpFrames, true)) {
            WaitFrames(kRefusedRetryFrames, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireHelp::DisplayHelp)));
            return;
        }
        shown = 1;
    }
    // Shown: a later arrival schedules it again.
    Stop();
}

}  // namespace firefigher
