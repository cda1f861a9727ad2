#include "missions/odd_jobs/FireObjects.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ModelRequest.h"

namespace firefigher {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kObjectiveFrames = 210;

// A fire with its flame emitter and petrol flame.
constexpr int32_t kFullFire = 0;
// The fire rides on its host, turning with it.
constexpr int32_t kAttachRides = 1;

constexpr int32_t kMarkerOnEntity = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBothDisplays = 0;
constexpr int32_t kBlipScale = 3072;
constexpr int32_t kPulse = 1;

constexpr int32_t kExplosionScale = kUnit;
constexpr int32_t kFireShake = 1024;
constexpr int32_t kVehicleShake = 4096;
constexpr int32_t kShakeDecay = 3891;

// Random cars of the player's zone, land traffic.
constexpr int32_t kSpawnKind = 1;
constexpr int32_t kNoDriver = 1;
// The entity's category: a script's.
constexpr int32_t kScriptCategory = 1;
constexpr int32_t kOwnUpdateRate = 1;

// Offsets of a car's fires: along a car of class 0 and within a narrow
// vehicle of any other class.
constexpr int32_t kCarFireHalfX = 4096;
constexpr int32_t kCarFireHalfY = 10240;
constexpr int32_t kCarFireZ = 7168;
constexpr int32_t kNarrowFireHalfX = 614;
constexpr int32_t kNarrowFireHalfY = 4096;
constexpr int32_t kNarrowFireZ = 6144;

constexpr int32_t kTankerFireZ = 9011;
constexpr int32_t kTankerFireHalfX = 4096;
constexpr int32_t kGroundFireSpread = 32768;
constexpr int32_t kGroundFireZ = 819;

constexpr std::array<int32_t, 5> kLongTankerY{-6 * kUnit, -4 * kUnit, -2 * kUnit, 0, 2 * kUnit};
constexpr std::array<int32_t, 3> kShortTankerY{-6 * kUnit, -2 * kUnit, 2 * kUnit};

void ShakePlayerCamera(int32_t amplitude) { ShakeCamera(GetPlayer(kPlayer), amplitude, kShakeDecay); }

// A vehicle of the scene: where it stands, held for the script, at every
// frame's update until it is let go.
void PlaceSceneVehicle(const Vehicle& vehicle, const sFixedVector& at, int32_t heading) {
    vehicle.SetPosition(at, 0, 0);
    vehicle.SetHeading(heading);
    vehicle.SetScriptByte(kScriptCategory);
    vehicle.SetMoverBit0Inverse(kOwnUpdateRate);
}

}  // namespace

int32_t TankerFuseFrames(int32_t variant, int32_t k) { return (variant == 1 ? 360 : 240) + 30 * k; }

int32_t TankerFireCount(int32_t variant) {
    return variant == 1 ? static_cast<int32_t>(kShortTankerY.size()) : static_cast<int32_t>(kLongTankerY.size());
}

int32_t TankerFireY(int32_t variant, int32_t fire) {
    if (fire < 0 || fire >= TankerFireCount(variant)) return 0;
    return variant == 1 ? kShortTankerY[static_cast<size_t>(fire)] : kLongTankerY[static_cast<size_t>(fire)];
}

// --- a fire ---

void cFireObject::Light(const sCallbackHandle& done, const sFixedVector& pointOrOffset, const Entity& onHost,
                        bool leaveSmoke) {
    // A slot lit again forgets what its earlier fire waited for.
    ClearCallbacks();
    doneHandle = done;
    host.Reset();
    host = onHost;
    leavesSmoke = leaveSmoke ? 1 : 0;
    burning = 1;
    if (fire.IsValid()) fire.Delete(0);
    if (host.IsValid()) {
        // The lighting point is the host's: where smoke would go, had a
        // hosted fire any.
        position = host.GetPosition();
        fire = creation::CreateFire(position, kFullFire);
        fire.AttachTo(host, pointOrOffset, kAttachRides);
    } else {
        position = pointOrOffset;
        fire = creation::CreateFire(position, kFullFire);
    }
    if (fire.IsValid()) {
        fire.OnDeath(MakeCallback(MVK_SCRIPT_FN(firefigher::cFireObject::FireOut)));
    } else {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(firefigher::cFireObject::FireNeverLit)));
    }
}

void cFireObject::FireOut() { GoOut(leavesSmoke != 0); }

void cFireObject::FireNeverLit() { GoOut(false); }

void cFireObject::GoOut(bool withSmoke) {
    ClearCallbacks();
    blip.Clear();
    burning = 0;
    // The smoke comes before the report: a report that ends the scene
    // clears this fire, and its smoke with it, instead of leaving a column
    // that nothing would take away.
    if (withSmoke) {
        if (smoke.IsValid()) smoke.Delete(0);
        // A full smoke pool leaves none.
        smoke = creation::CreateSmoke(position);
    }
    doneHandle.Fire();
}

void cFireObject::Blip(bool show) {
    if (!show) {
        if (blip.IsValid()) blip.Clear();
        return;
    }
    if (blip.IsValid() || !fire.IsValid() || burning == 0) return;
    blip = CreateMarkerOnEntity(fire, kMarkerOnEntity, kPulse);
    ConfigureMarker(blip, kBlipColour, kBothDisplays, kBlipScale, 0);
    PrintObjective(kTextFireBlip, kObjectiveFrames, false, true);
}

void cFireObject::Clear(bool withExplosion) {
    ClearCallbacks();
    blip.Clear();
    burning = 0;
    if (host.IsValid()) {
        if (fire.IsAttached()) fire.Detach();
        host.Reset();
    }
    if (fire.IsValid()) {
        if (withExplosion && fire.IsOnScreen() && leavesSmoke != 0) {
            creation::TriggerExplosion(fire.GetPosition(), kExplosionKind, kExplosionScale, false, 0);
            ShakePlayerCamera(kFireShake);
        }
        fire.Delete(0);
    }
    if (smoke.IsValid()) smoke.Delete(0);
}

// --- a burning car ---

void cBurningCarObject::SetUp(const sFixedVector& at, int32_t heading, const sCallbackHandle& done,
                              int32_t fireCount) {
    const Vehicle spawned = creation::SpawnVehicleForPlayer(kSpawnKind, kPlayer, Vehicle());
    SetOnFire(spawned, at, heading, done, fireCount);
}

void cBurningCarObject::SetOnFire(const Vehicle& vehicle, const sFixedVector& at, int32_t heading,
                                  const sCallbackHandle& done, int32_t fireCount) {
    ClearCallbacks();
    doneHandle = done;
    firesLeft = fireCount > kCarFires ? kCarFires : fireCount;
    finished = 0;
    car.Reset();
    car = vehicle;
    const bool classZero = car.GetCategory() == 0;
    if (car.IsValid()) {
        PlaceSceneVehicle(car, at, heading);
        if (!classZero) {
            firesLeft = 1;
        } else {
            car.SetDoorsLocked(true);
        }
    }
    for (loopIndex = 0; loopIndex < firesLeft; ++loopIndex) {
        sFixedVector offset{};
        if (classZero) {
            offset = {RandomInt(-kCarFireHalfX, kCarFireHalfX), RandomInt(-kCarFireHalfY, kCarFireHalfY), kCarFireZ};
        } else {
            offset = {RandomInt(-kNarrowFireHalfX, kNarrowFireHalfX), RandomInt(-kNarrowFireHalfY, kNarrowFireHalfY),
                      kNarrowFireZ};
        }
        // Without a car (the spawner had none) the fires burn where it
        // would stand, and the slot is handled once they are out.
        const sFixedVector point = car.IsValid() ? offset : sFixedVector{at.x + offset.x, at.y + offset.y, at.z};
        const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningCarObject::OneFireOut));
        fires[static_cast<size_t>(loopIndex)].Light(done, point, car, false);
    }
}

void cBurningCarObject::OneFireOut() {
    if (firesLeft <= 0) return;
    const int32_t before = firesLeft--;
    if (before != 1 || finished != 0) return;
    // Marked: the script bit of its flag word, which keeps the wreck's
    // smoke going once it is the world's.
    car.SetForcedSmoke(true);
    ClearCallbacks();
    finished = 1;
    ClearFires();
    car.Reset();
    doneHandle.Fire();
}

void cBurningCarObject::ClearFires() {
    for (loopIndex = 0; loopIndex < kCarFires; ++loopIndex) fires[static_cast<size_t>(loopIndex)].Clear(false);
}

void cBurningCarObject::Clear(bool withExplosion) {
    ClearCallbacks();
    finished = 1;
    ClearFires();
    if (withExplosion && car.IsValid()) {
        if (car.IsOnScreen()) ShakePlayerCamera(kVehicleShake);
        car.Explode();
    }
    car.Reset();
}

// --- a burning tanker ---

void cBurningTankerObject::SetUp(const sFixedVector& at, int32_t heading, const sCallbackHandle& done,
                                 const ModelRequest& model, int32_t tankerVariant) {
    ClearCallbacks();
    doneHandle = done;
    variant = tankerVariant == 1 ? 1 : 0;
    tanker.Reset();
    tanker = creation::CreateVehicle(model, kPlayer, kNoDriver, 0);
    if (tanker.IsValid()) {
        PlaceSceneVehicle(tanker, at, heading);
        tanker.SetDoorsLocked(true);
    }
    finished = 0;
    armed = 1;
    fuseLit = 0;
    exploded = 0;
    warned = 0;
    firesLeft = TankerFireCount(variant);
    for (loopIndex = 0; loopIndex < firesLeft; ++loopIndex) {
        const sFixedVector offset{RandomInt(-kTankerFireHalfX, kTankerFireHalfX), TankerFireY(variant, loopIndex),
                                  kTankerFireZ};
        // As a car's: without the tanker its fires burn where it would be.
        const sFixedVector point = tanker.IsValid() ? offset : sFixedVector{at.x + offset.x, at.y + offset.y, at.z};
        const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningTankerObject::OneFireOut));
        fires[static_cast<size_t>(loopIndex)].Light(done, point, tanker, false);
    }
}

void cBurningTankerObject::ShowTankerBlips(bool show) {
    for (cFireObject& fire : fires) fire.Blip(show);
    if (show && armed != 0 && warned == 0 && exploded == 0) {
        tanker.OnVisible(MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningTankerObject::WarnMe)));
    }
}

void cBurningTankerObject::WarnMe() {
    if (warned != 0 || exploded != 0) return;
    warned = 1;
    PrintObjective(static_cast<uint16_t>(kTextTankerWarning + variant), kObjectiveFrames, false, true);
    if (fuseLit != 0) return;
    fuseLit = 1;
    const int32_t fuse = TankerFuseFrames(variant, RandomInt(0, 6));
    WaitFrames(fuse, MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningTankerObject::ExplodeMe)));
}

void cBurningTankerObject::ExplodeMe() {
    if (exploded != 0 || armed == 0) return;
    exploded = 1;
    ClearFires();
    firesLeft = kTankerFires;
    const sFixedVector at = tanker.IsValid() ? tanker.GetPosition() : fires[0].position;
    for (loopIndex = 0; loopIndex < kTankerFires; ++loopIndex) {
        const sFixedVector point{at.x + RandomInt(-kGroundFireSpread, kGroundFireSpread),
                                 at.y + RandomInt(-kGroundFireSpread, kGroundFireSpread), at.z + kGroundFireZ};
        cFireObject& fire = fires[static_cast<size_t>(loopIndex)];
        fire.Light(MakeCallback(MVK_SCRIPT_FN(firefigher::cBurningTankerObject::OneFireOut)), point, Entity(), false);
        fire.Blip(true);
    }
    if (tanker.IsValid()) {
        if (tanker.IsOnScreen()) ShakePlayerCamera(kVehicleShake);
        tanker.Explode();
    }
}

void cBurningTankerObject::OneFireOut() {
    if (firesLeft <= 0) return;
    const int32_t before = firesLeft--;
    if (before != 1 || finished != 0) return;
    // The pending fuse goes with the callbacks.
    ClearCallbacks();
    finished = 1;
    ClearFires();
    tanker.Reset();
    doneHandle.Fire();
}

void cBurningTankerObject::ClearFires() {
    for (loopIndex = 0; loopIndex < kTankerFires; ++loopIndex) fires[static_cast<size_t>(loopIndex)].Clear(false);
}

void cBurningTankerObject::Clear(bool withExplosion) {
    ClearCallbacks();
    finished = 1;
    ClearFires();
    if (withExplosion && tanker.IsValid() && tanker.IsAlive()) {
        if (tanker.IsOnScreen()) ShakePlayerCamera(kVehicleShake);
        tanker.Explode();
    }
    tanker.Reset();
}

}  // namespace firefigher
