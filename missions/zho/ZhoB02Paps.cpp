/*
 * Runs the photographers as script processes that change state through SetState and wait on
 * callbacks from peds, vehicles, areas and frame counts. A rider spawns, mounts, chases, takes his
 * photo and flees, while BikeAway brings him back behind the car when he has dropped too far back.
 * Setup must run before his first state, since spawning reads the positions, models and car it
 * stores. Results leave through three handles for a photo taken, destroyed or escaped. The group
 * on foot has one process that spawns and deletes its members as the player crosses two distances
 * from a centre.
 */
#include "missions/zho/ZhoB02Paps.h"

#include "engine/core/RandomInt.h"
#include "engine/foundation/ResourceIdHolder.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"

namespace zhob02 {

namespace {

constexpr int32_t kTextFrames = 210;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBikeModeBits = 6;
constexpr int32_t kBikeDamagePercent = 130;
constexpr int32_t kPedHealth = 255;
constexpr int32_t kPedDamageMultiplier = 200;
constexpr uint32_t kWanderMode = 33;
constexpr int32_t kWanderSpeed = 4096;
// The script byte: 0 makes the photographer a first pick for the player's
// aim, 2 leaves him to the ordinary rules once he has given up.
constexpr int32_t kTargetFirst = 0;
constexpr int32_t kTargetOrdinary = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void ReleaseHandle(Entity& entity) {
    if (entity.IsValid()) entity.Reset();
}

// Switches the first six proof flags together and keeps the last three off. BikePap::Spawn turns
// them on for rider and bike, and GetOnBike turns them off again. An invalid handle is skipped, so
// callers need no check of their own.
void SetSixProofs(const Entity& entity, bool on) {
    if (entity.IsValid()) entity.SetProofs(on, on, on, on, on, on, false, false, false);
}

// Makes the target hold its own request for the source's model. Nothing happens when both already
// match in index and resource id. Otherwise the old request is released first, and a source that
// holds no resource leaves the target released.
void CopyRequest(ModelRequest& into, const ModelRequest& from) {
    if (into.GetIndex() == from.GetIndex() && into.GetResourceId() == from.GetResourceId()) return;
    into.Release();
    if (from.GetResourceId() != kNoResourceId) into.Request(from.GetIndex());
}

// The forward component of the point's offset from the reference, in 4.12.
int32_t ForwardDot(const SimpleMover& reference, const sFixedVector& point) {
    const sShortVector f = reference.GetForwardVector();
    const sFixedVector t = reference.GetPosition();
    // The products need 64 bits: an offset of 1000000 times a full forward component of 4096 is
    // 4096000000, which a signed 32-bit value can't hold.
    const int64_t d = int64_t{f.x} * (int64_t{point.x} - t.x) + int64_t{f.y} * (int64_t{point.y} - t.y) +
                      int64_t{f.z} * (int64_t{point.z} - t.z);
    // The forward vector carries 12 fraction bits, so the shift returns to the scale of positions.
    // With forward (0, 4096, 0) and a point 8192 lower in y, d is -33554432 and the result -8192.
    // A negative result puts the point behind the reference.
    return static_cast<int32_t>(d >> 12);
}

}  // namespace

// --- the white flash ---------------------------------------------------------------

void FadeWhite::Flash() {
    // The fade out takes 2 frames, and its callback leads through FadeWhiteDone to FadeBackIn,
    // which takes 3 more to return.
    FadeOutToWhite(GetPlayer(0), kFlashFrames, MakeCallback(MVK_SCRIPT_FN(FadeWhite::FadeWhiteDone)), false, true);
}

void FadeWhite::FadeWhiteDone() { SetState(MVK_SCRIPT_FN(FadeWhite::FadeBackIn)); }

void FadeWhite::FadeBackIn() {
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(FadeWhite::Done));
    // If something else has already ended the fade, there is nothing to bring back and the process
    // goes straight to Done.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kBackFrames, done, true, true);
    } else {
        Done();
    }
}

void FadeWhite::Done() {}

// --- the chase timer ----------------------------------------------------------------

void cChaseTimer::Start(const sCallbackHandle& handle) {
    // Dropping the old wait first means a restart counts the full 900 frames again, and an earlier
    // count can't fire the new handle.
    ClearCallbacks();
    tooLongHandle = handle;
    WaitFrames(kFrames, MakeCallback(MVK_SCRIPT_FN(cChaseTimer::SetTooLong)));
}

void cChaseTimer::SetTooLong() {
    tooLongHandle.Fire();
    ClearCallbacks();
}

// --- a photographer on a bike ---------------------------------------------------------

void BikePap::Setup(const sFixedVector& pedAt, int32_t pedFacing, const sFixedVector& bikeAt, int32_t bikeFacing,
                    const ModelRequest& model, const ModelRequest& altModel, const Vehicle& car, bool altModelFlag) {
    pedPosition = pedAt;
    pedHeading = pedFacing;
    bikePosition = bikeAt;
    bikeHeading = bikeFacing;
    CopyRequest(bikeModel, model);
    CopyRequest(altBikeModel, altModel);
    targetCar.Assign(car);
    useAltModel = altModelFlag;
    hasPhoto = false;
    wasKilled = false;
    vicinityArea.SetCentreSize(kVicinityCentre, kVicinityHalf);
}

// Replaces any marker he already has, so the handle never loses track of an old one. The two flags
// choose the display and the last-but-one setting: chasing passes false for both, holding a photo
// passes true for both.
void BikePap::SetBlip(bool withPhoto, bool bothDisplays) {
    if (!photographer.IsValid()) return;
    ClearBlip();
    blip = CreateMarkerOnEntity(photographer, kBlipKind, 1);
    ConfigureMarker(blip, kBlipColour, bothDisplays ? 0 : 2, withPhoto ? 4096 : 3072, 0);
}

void BikePap::ClearBlip() {
    if (blip.IsValid()) blip.Clear();
}

void BikePap::Release() {
    ReleaseHandle(photographer);
    ReleaseHandle(bike);
}

bool BikePap::IsRiding() const { return photographer.IsValid() && photographer.GetVehicle().IsValid(); }

// The alternative model needs both the flag from Setup and the caller's consent. Spawn gives
// consent, while BikeAway withholds it once the rider has been killed, so his replacement bike
// uses bikeModel.
const ModelRequest& BikePap::SpawnModel(bool allowAlt) const {
    return useAltModel && allowAlt ? altBikeModel : bikeModel;
}

// Arms the death watch that leads to PapDead. CheckDamage also calls this directly, because it has
// just cleared the callbacks and would otherwise miss his death.
void BikePap::OnEnterState() {
    if (photographer.IsValid() && photographer.IsAlive())
        photographer.OnDeath(MakeCallback(MVK_SCRIPT_FN(BikePap::PapDead)));
}

void BikePap::PlayerInVicinity() {
    Spawn();
    SetState(MVK_SCRIPT_FN(BikePap::WaitForPlayerToGetClose));
}

// Puts the rider on foot beside his bike, at the places given to Setup. Either creation may fail,
// so each handle is checked before use and the rest of the code copes with one being missing.
void BikePap::Spawn() {
    photographer.Assign(creation::CreatePedDefault(kPhotographerModel, 0));
    if (photographer.IsValid()) {
        photographer.SetPosition(pedPosition, 1);
        photographer.SetHeading(pedHeading);
        SetSixProofs(photographer, true);
        photographer.SetMoverBit0Inverse(1);
    }
    bike.Assign(creation::CreateVehicle(SpawnModel(true), 0, 1, 0));
    if (bike.IsValid()) {
        bike.SetPosition(bikePosition, 0, 0);
        bike.SetHeading(bikeHeading);
        SetSixProofs(bike, true);
        bike.SetMoverBit0Inverse(1);
        if (bike.GetCategory() != 1) {
            bike.SetMode(kBikeModeBits);
            bike.SetDamagePercent(kBikeDamagePercent);
        }
        bike.SetDamagedBy(1);
    }
    if (photographer.IsValid()) {
        photographer.SetAltAnimations(true);
        photographer.SetHealth(kPedHealth);
        photographer.SetDamageMultiplier(kPedDamageMultiplier);
        photographer.SetScriptByte(kTargetFirst);
        photographer.SetDamagedBy(1);
        photographer.SetCashDrop(0);
        photographer.SetMoverBit0Inverse(1);
    }
}

// Despite the names, the trigger is the player leaving vicinityArea, not coming nearer. Until then
// the photo loop keeps the rider snapping on foot.
void BikePap::WaitForPlayerToGetClose() {
    DoSmallPhotoEffect();
    Player().OnLeaveArea(vicinityArea, MakeCallback(MVK_SCRIPT_FN(BikePap::PlayerNearEnoughToGetOnBike)));
}

// Reschedules itself after each photo, so one call starts a loop that runs until the rider or bike
// handle is gone or the callbacks are cleared. The wait is drawn from a shorter range on his own
// bike than on foot. Sitting in some other vehicle counts as being on foot here.
void BikePap::DoSmallPhotoEffect() {
    if (!photographer.IsValid() || !bike.IsValid()) return;
    const sCallbackHandle again = MakeCallback(MVK_SCRIPT_FN(BikePap::DoSmallPhotoEffect));
    if (photographer.GetVehicle().Equals(bike)) {
        bike.TakePhotos();
        WaitFrames(RandomInt(3, 8), again);
    } else {
        photographer.TurnToFaceEntity(Player());
        photographer.TakePhotos();
        WaitFrames(RandomInt(10, 15), again);
    }
}

void BikePap::PlayerNearEnoughToGetOnBike() { SetState(MVK_SCRIPT_FN(BikePap::GetOnBike)); }

void BikePap::GetOnBike() {
    // The proofs from Spawn end here, before he mounts, so rider and bike go into the chase
    // without them.
    SetSixProofs(photographer, false);
    SetSixProofs(bike, false);
    if (!photographer.IsValid()) return;
    photographer.EnterVehicle(bike, 0, true, false, 1, 1);
    photographer.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(BikePap::StartChasingPlayer)));
}

void BikePap::StartChasingPlayer() { SetState(MVK_SCRIPT_FN(BikePap::ChasePlayer)); }

void BikePap::ChasePlayer() {
    // A rider who starts a chase with chaseCount at 2 or more gives up at once. This is the same
    // limit as kGiveUpCount, which BikeAway tests after putting him back.
    if (chaseCount > 1) {
        ClearBlip();
        SetState(MVK_SCRIPT_FN(BikePap::FleeFast));
        return;
    }
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(BikePap::CallBikeAway));
    // Without a vehicle he can't chase, so he runs and just the lost-distance watch is left. When
    // the car gets 80 units from the bike (327680 / 4096), BikeAway can seat him again.
    if (!IsRiding()) {
        Flee(true, false);
        bike.OnFarFromEntity(targetCar, kLostDistance, lost);
        return;
    }
    SetBlip(false, false);
    DoSmallPhotoEffect();
    photographer.SetScriptByte(kTargetFirst);
    // A bike in view takes up a place beside the car at once. Out of view it drives straight at
    // the car and switches to the side position when it becomes visible.
    if (bike.IsOnScreen()) {
        DoBetterChasing();
    } else {
        bike.DriveToEntity(targetCar, true, false, kChaseFlags, kDriveArrival, kDriveSecond);
        bike.OnVisible(MakeCallback(MVK_SCRIPT_FN(BikePap::DoBetterChasing)));
    }
    bike.SetDriveSpeed(kChaseSpeed);
    photographer.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(BikePap::OffBike)));
    bike.OnFarFromEntity(targetCar, kLostDistance, lost);
    // Coming within 6 units of the car (24576 / 4096) is enough for the photo and ends the chase.
    bike.OnNearEntity(targetCar, kPhotoDistance, MakeCallback(MVK_SCRIPT_FN(BikePap::CloseEnoughForPhoto)));
}

// Aims 5 units (20480 / 4096) to one side of the car, picked at random. It also runs later as a
// visibility callback, when he may have left the bike, so riding is tested again.
void BikePap::DoBetterChasing() {
    if (!IsRiding()) return;
    const sFixedVector offset{RandomInt(0, 2) == 1 ? kSideOffset : -kSideOffset, 0, 0};
    bike.DriveToEntityOffset(targetCar, offset, true, false, kSideChaseFlags, kDriveArrival, kDriveSecond);
}

// Handles a fall before the photo is taken. His marker goes and his targeting becomes ordinary
// until GetOnBike has seated him and ChasePlayer sets both again.
void BikePap::OffBike() {
    if (bike.IsValid() && bike.IsAlive()) bike.SetDamagedBy(0);
    ClearBlip();
    if (photographer.IsValid()) photographer.SetScriptByte(kTargetOrdinary);
    SetState(MVK_SCRIPT_FN(BikePap::GetOnBike));
}

void BikePap::CallBikeAway() { SetState(MVK_SCRIPT_FN(BikePap::BikeAway)); }

// Tries again and again until rider and bike can be moved without the player noticing. A random
// draw also delays it, so the return isn't immediate even when the conditions hold.
void BikePap::BikeAway() {
    const sCallbackHandle retry = MakeCallback(MVK_SCRIPT_FN(BikePap::CallBikeAway));
    bool canRespawn = photographer.IsValid() ? !photographer.IsOnScreen() : true;
    // The bike must be out of view too, and the player must not be sitting on it, or it would be
    // moved away with him.
    if (bike.IsValid()) canRespawn = canRespawn && !bike.IsOnScreen() && !Player().GetVehicle().Equals(bike);
    if (RandomInt(0, 4) == 0 || !canRespawn) {
        WaitFrames(10 * RandomInt(1, 3), retry);
        return;
    }
    const SimpleMover& reference = targetCar.IsValid() ? static_cast<const SimpleMover&>(targetCar) : Player();
    sFixedVector spawn{};
    int32_t heading = 0;
    // Accepts just a spawn point strictly behind the car, where ForwardDot is below 0; one level
    // with it or ahead means another wait. If the car handle is invalid, the player stands in as
    // the reference.
    if (!FindVehicleSpawnPoint(reference.GetPosition(), 0, spawn, heading, 0, 0) || ForwardDot(reference, spawn) >= 0) {
        WaitFrames(RandomInt(0, 5) + 8, retry);
        return;
    }
    // A burning or sunken bike is let go and stays in the world, and the next line then creates a
    // fresh one.
    if (bike.IsValid() && (bike.IsOnFire() || bike.IsInWater())) bike.Reset();
    if (!bike.IsValid()) bike.Assign(creation::CreateVehicle(SpawnModel(!wasKilled), 0, 1, 0));
    if (bike.IsValid()) {
        bike.SetPosition(spawn, 0, 0);
        bike.TurnToFaceEntity(reference);
        bike.SetHealth(kPedHealth);
        bike.SetMoverBit0Inverse(1);
    }
    // A rider who is still around is reused and keeps his health. Just a newly created one gets
    // the animations and full health.
    if (!photographer.IsValid()) {
        photographer.Assign(creation::CreatePedDefault(kPhotographerModel, 0));
        if (photographer.IsValid()) {
            photographer.SetAltAnimations(true);
            photographer.SetHealth(kPedHealth);
        }
    }
    if (photographer.IsValid()) {
        photographer.SetDamageMultiplier(kPedDamageMultiplier);
        photographer.SetScriptByte(kTargetFirst);
        photographer.SetDamagedBy(1);
        if (bike.IsValid()) bike.SetDamagedBy(1);
        photographer.SetCashDrop(0);
        photographer.SetMoverBit0Inverse(1);
        if (bike.IsValid()) photographer.WarpIntoVehicle(bike, 0, 0);
    }
    // With chaseCount at 0 or 1 he chases again; at 2 he flees for good through DoNothing.
    if (chaseCount < kGiveUpCount) {
        SetState(MVK_SCRIPT_FN(BikePap::ChasePlayer));
    } else {
        SetState(MVK_SCRIPT_FN(BikePap::DoNothing));
    }
}

void BikePap::DoNothing() {
    ClearBlip();
    SetState(MVK_SCRIPT_FN(BikePap::FleeFast));
}

void BikePap::CloseEnoughForPhoto() { SetState(MVK_SCRIPT_FN(BikePap::TakePhoto)); }

void BikePap::TakePhoto() {
    // Set before the handle fires, so that PapDead knows a photo is lost if he dies from now on.
    hasPhoto = true;
    // The main process moves on before this state goes on; a main process
    // that cleared this photographer meanwhile leaves nothing to do here.
    if (!photoTakenHandle.FireAndCheckHolder()) return;
    // After 900 frames ChaseTooLong halves his speed from 30 to 15, which makes a long pursuit
    // easier to finish.
    chaseTimer.Start(MakeCallback(MVK_SCRIPT_FN(BikePap::ChaseTooLong)));
    if (photographer.IsValid() && photographer.IsOnScreen()) fadeWhite.Flash();
    SetBlip(true, true);
    if (IsRiding()) {
        bike.DriveWander(true, kWanderMode, kWanderSpeed);
        bike.SetDriveSpeed(kFleeFastSpeed);
    }
    WatchEscape();
    bike.OnDamaged(MakeCallback(MVK_SCRIPT_FN(BikePap::CheckDamage)));
    // If he is already off the bike, no exit event will come, so the on-foot escape has to be
    // entered directly.
    if (IsRiding()) {
        photographer.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(BikePap::State_OffBikeWithPhoto)));
    } else {
        SetState(MVK_SCRIPT_FN(BikePap::OffBikeWithPhoto));
    }
}

// Measures from the player, not from the car. At 150 units (614400 / 4096) a warning is printed,
// and at 250 units (1024000 / 4096) the photo has escaped.
void BikePap::WatchEscape() {
    const ScriptPlayer& player = Player();
    photographer.OnFarFromEntity(player, kEscapeDistance,
                                 MakeCallback(MVK_SCRIPT_FN(BikePap::PapFarAwayWithPhoto)));
    photographer.OnFarFromEntity(player, kWarnDistance,
                                 MakeCallback(MVK_SCRIPT_FN(BikePap::PapNearlyFarAwayWithPhoto)));
}

void BikePap::PapNearlyFarAwayWithPhoto() { PrintObjective(kGettingAwayText, kTextFrames, true, true); }

void BikePap::PapFarAwayWithPhoto() {
    // The holder hears of the escape while the handles are still held. A false result means this
    // process must not touch its members again.
    if (!photoEscapedHandle.FireAndCheckHolder()) return;
    ClearBlip();
    Release();
}

void BikePap::ChaseTooLong() {
    if (IsRiding()) photographer.GetVehicle().SetDriveSpeed(kTiredSpeed);
}

// Clearing the callbacks drops the death, escape, damage and exit watches together, so a bike that
// carries on needs all four set again below. A living bike with health 99 or less is abandoned
// instead; at 100 he rides on.
void BikePap::CheckDamage() {
    ClearCallbacks();
    if (bike.IsValid() && bike.IsAlive() && bike.GetHealth() <= kAbandonHealth) {
        SetState(MVK_SCRIPT_FN(BikePap::FleeMyVehicle));
        return;
    }
    OnEnterState();
    WatchEscape();
    bike.OnDamaged(MakeCallback(MVK_SCRIPT_FN(BikePap::CheckDamage)));
    if (IsRiding()) {
        photographer.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(BikePap::State_OffBikeWithPhoto)));
    } else {
        SetState(MVK_SCRIPT_FN(BikePap::OffBikeWithPhoto));
    }
}

void BikePap::FleeMyVehicle() {
    if (photographer.IsValid() && photographer.IsAlive()) photographer.ExitVehicle(false, false, 1);
    photographer.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(BikePap::State_OffBikeWithPhoto)));
}

void BikePap::State_OffBikeWithPhoto() { SetState(MVK_SCRIPT_FN(BikePap::OffBikeWithPhoto)); }

void BikePap::OffBikeWithPhoto() {
    // The timer exists to slow his vehicle, so it has no use once he is on foot.
    chaseTimer.ClearCallbacks();
    if (photographer.IsValid()) photographer.FleeFrom(Player(), kFleeDistance);
    WatchEscape();
}

void BikePap::FleeFast() {
    if (!photographer.IsValid()) return;
    WaitFrames(RandomInt(3, 8), MakeCallback(MVK_SCRIPT_FN(BikePap::DoSmallPhotoEffect)));
    Flee(true, true);
}

// Speed applies just when he is in a vehicle; on foot he runs the same way for both values.
// ChasePlayer passes false for the clean-up because it sets its own distance watch, while FleeFast
// has him released once the bike is 60 units from the car (245760 / 4096).
void BikePap::Flee(bool fast, bool cleanUpWhenFar) {
    if (photographer.IsValid()) {
        const Vehicle ridden = photographer.GetVehicle();
        if (ridden.IsValid()) {
            ridden.DriveWander(true, kWanderMode, kWanderSpeed);
            ridden.SetDriveSpeed(fast ? kFleeFastSpeed : kFleeSlowSpeed);
        } else {
            photographer.FleeFrom(Player(), kFleeDistance);
        }
    }
    if (cleanUpWhenFar) bike.OnFarFromEntity(targetCar, kGoneDistance, MakeCallback(MVK_SCRIPT_FN(BikePap::CleanUp)));
}

void BikePap::PapDead() {
    chaseTimer.ClearCallbacks();
    ClearBlip();
    Release();
    // The flag is copied and cleared before the handle fires, so the holder finds the handles
    // released and the photo already gone. The state change comes last because the holder may end
    // this process while handling the news.
    const bool heldPhoto = hasPhoto;
    hasPhoto = false;
    wasKilled = true;
    if (heldPhoto && !photoDestroyedHandle.FireAndCheckHolder()) return;
    SetState(MVK_SCRIPT_FN(BikePap::CleanUp));
}

void BikePap::CleanUp() {
    ClearBlip();
    Release();
}

// Removes rider and bike from the world, whereas CleanUp lets go of them and leaves them there.
void BikePap::DeleteUp() {
    ClearBlip();
    if (photographer.IsValid()) photographer.Delete(0);
    if (bike.IsValid()) bike.Delete(0);
}

// --- the photographers on foot ----------------------------------------------------------

void FootPap::Spawn() {
    photographer.Assign(creation::CreatePedDefault(kPhotographerModel, 0));
    if (!photographer.IsValid()) return;
    photographer.SetPosition(position, 1);
    photographer.TurnToFaceEntity(car);
    photographer.SetAltAnimations(true);
    photographer.SetMoverBit0Inverse(1);
}

void FootPap::OnEnterState() {
    if (photographer.IsValid() && photographer.IsAlive())
        photographer.OnDeath(MakeCallback(MVK_SCRIPT_FN(FootPap::PapDead)));
}

void FootPap::PapDead() { SetState(MVK_SCRIPT_FN(FootPap::CleanUp)); }

void FootPap::TakePhotos() { DoSmallPhotoEffect(); }

// Turns back to the car before each photo, since it may have moved, then schedules the next one.
// Losing the ped handle ends the loop.
void FootPap::DoSmallPhotoEffect() {
    if (!photographer.IsValid()) return;
    photographer.TurnToFaceEntity(car);
    photographer.TakePhotos();
    WaitFrames(RandomInt(10, 15), MakeCallback(MVK_SCRIPT_FN(FootPap::DoSmallPhotoEffect)));
}

void FootPap::CleanUp() {
    ReleaseHandle(photographer);
    ReleaseHandle(car);
}

// The photographer belongs to this process and is deleted; the car is shared, so it is just let
// go.
void FootPap::Delete() {
    if (photographer.IsValid()) photographer.Delete(0);
    ReleaseHandle(car);
}

// Appends at index count, so the used entries are those from 0 to count - 1. At 12 entries it
// returns false and changes nothing.
bool SuperFootPap::Add(const sFixedVector& at, const Vehicle& target) {
    if (count >= kMaxPaps) return false;
    FootPap& entry = paps[static_cast<size_t>(count)];
    entry.position = at;
    entry.car.Assign(target);
    ++count;
    return true;
}

void SuperFootPap::SpawnAll() {
    for (int32_t i = 0; i < count; ++i) {
        FootPap& entry = paps[static_cast<size_t>(i)];
        // FootPap::Delete lets go of the car, so the group's car has to be handed over again on
        // every spawn.
        entry.car.Assign(car);
        entry.Spawn();
        entry.SetState(MVK_SCRIPT_FN(FootPap::TakePhotos));
    }
}

// A player who is already inside gets the group at once, and otherwise a callback waits for him to
// come near. The group appears at 80 units and goes at 90 (368640 / 4096), so a player hovering
// around 85 doesn't make it flicker.
void SuperFootPap::CheckForPlayerClose() {
    Area near;
    near.SetCentreRadius(centre, kSpawnRadius);
    const ScriptPlayer& player = Player();
    if (player.IsValid() && near.ContainsEntity(player.GetEntity(), 4096)) {
        near.Clear();
        SpawnAll();
        SetState(MVK_SCRIPT_FN(SuperFootPap::CheckForPlayerFarAway));
        return;
    }
    near.Clear();
    player.OnNearPoint(centre, kSpawnRadius, MakeCallback(MVK_SCRIPT_FN(SuperFootPap::PlayerClose)));
}

void SuperFootPap::PlayerClose() {
    SpawnAll();
    SetState(MVK_SCRIPT_FN(SuperFootPap::CheckForPlayerFarAway));
}

void SuperFootPap::CheckForPlayerFarAway() {
    Player().OnFarFromPoint(centre, kRemoveDistance, MakeCallback(MVK_SCRIPT_FN(SuperFootPap::PlayerFarAway)));
}

// Deletes the members but keeps the entries and count, so the same group can be spawned again on
// the next approach.
void SuperFootPap::PlayerFarAway() {
    for (int32_t i = 0; i < count; ++i) paps[static_cast<size_t>(i)].SetState(MVK_SCRIPT_FN(FootPap::Delete));
    SetState(MVK_SCRIPT_FN(SuperFootPap::CheckForPlayerClose));
}

}  // namespace zhob02
