#pragma once
// ZHO_B02's photographers. Five ride motorbikes: each waits on foot by the
// parking area snapping Dada's car, mounts his bike once the player drives
// off, chases the car and, close enough, takes a photo and flees with it;
// a bike that falls far behind comes back out of sight behind the car.
// Four more stand on foot near the parking area and snap the car while the
// player is close. The main process owns them all and hears of the photos
// through the handles it gives the bikes.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob02 {

// The white flash of a photo taken in view.
class FadeWhite : public cScriptProcess<FadeWhite, 10> {
public:
    static constexpr int32_t kFlashFrames = 2;
    static constexpr int32_t kBackFrames = 3;

    FadeWhite() = default;
    FadeWhite(const FadeWhite&) = delete;
    FadeWhite& operator=(const FadeWhite&) = delete;

    void Flash();

    // --- states and callbacks ---
    void FadeWhiteDone();
    void FadeBackIn();
    void Done();
};

// Tells its handle once, a while after it was started.
class cChaseTimer : public cScriptProcess<cChaseTimer, 10> {
public:
    static constexpr int32_t kFrames = 900;

    cChaseTimer() = default;
    cChaseTimer(const cChaseTimer&) = delete;
    cChaseTimer& operator=(const cChaseTimer&) = delete;

    cHeldCallbackHandle tooLongHandle{*this};

    void Start(const sCallbackHandle& handle);
    void SetTooLong();
};

class BikePap : public cScriptProcess<BikePap, 10> {
public:
    static constexpr int32_t kPhotographerModel = 1;
    static constexpr int32_t kLostDistance = 327680;
    static constexpr int32_t kPhotoDistance = 24576;
    static constexpr int32_t kGoneDistance = 245760;
    static constexpr int32_t kWarnDistance = 614400;
    static constexpr int32_t kEscapeDistance = 1024000;
    static constexpr int32_t kSideOffset = 20480;
    static constexpr int32_t kDriveArrival = 163840;
    static constexpr int32_t kDriveSecond = 4096;
    static constexpr uint32_t kChaseFlags = 544;
    static constexpr uint32_t kSideChaseFlags = 552;
    static constexpr int32_t kChaseSpeed = 120;
    static constexpr int32_t kFleeFastSpeed = 30;
    static constexpr int32_t kFleeSlowSpeed = 12;
    static constexpr int32_t kTiredSpeed = 15;
    static constexpr int32_t kAbandonHealth = 99;
    static constexpr uint32_t kFleeDistance = 536870912;
    static constexpr uint16_t kGettingAwayText = 1334;
    // Photos of a leg after which a photographer gives up.
    static constexpr int32_t kGiveUpCount = 2;
    static constexpr sFixedVector kVicinityCentre{-4423250, -3754127, 0};
    static constexpr sFixedVector kVicinityHalf{127406, 84521, 0};

    BikePap() = default;
    BikePap(const BikePap&) = delete;
    BikePap& operator=(const BikePap&) = delete;

    Ped photographer;
    Vehicle bike;
    Vehicle targetCar;
    Marker blip;
    ModelRequest bikeModel;
    ModelRequest altBikeModel;
    Area vicinityArea;
    sFixedVector pedPosition{};
    sFixedVector bikePosition{};
    int32_t pedHeading = 0;
    int32_t bikeHeading = 0;
    int32_t chaseCount = 0;
    bool hasPhoto = false;
    bool wasKilled = false;
    bool useAltModel = false;
    FadeWhite fadeWhite;
    cChaseTimer chaseTimer;
    cHeldCallbackHandle photoTakenHandle{*this};
    cHeldCallbackHandle photoDestroyedHandle{*this};
    cHeldCallbackHandle photoEscapedHandle{*this};

    void Setup(const sFixedVector& pedAt, int32_t pedFacing, const sFixedVector& bikeAt, int32_t bikeFacing,
               const ModelRequest& model, const ModelRequest& altModel, const Vehicle& car, bool altModelFlag);
    void SetBlip(bool withPhoto, bool bothDisplays);
    void ClearBlip();
    // Lets go of the photographer and his bike; both stay in the world.
    void Release();

    void OnEnterState() override;

    // --- states and callbacks ---
    void PlayerInVicinity();
    void WaitForPlayerToGetClose();
    void DoSmallPhotoEffect();
    void PlayerNearEnoughToGetOnBike();
    void GetOnBike();
    void StartChasingPlayer();
    void ChasePlayer();
    void DoBetterChasing();
    void OffBike();
    void CallBikeAway();
    void BikeAway();
    void DoNothing();
    void CloseEnoughForPhoto();
    void TakePhoto();
    void PapNearlyFarAwayWithPhoto();
    void PapFarAwayWithPhoto();
    void ChaseTooLong();
    void CheckDamage();
    void FleeMyVehicle();
    void State_OffBikeWithPhoto();
    void OffBikeWithPhoto();
    void FleeFast();
    void PapDead();
    void CleanUp();
    void DeleteUp();

private:
    void Spawn();
    void WatchEscape();
    void Flee(bool fast, bool cleanUpWhenFar);
    // The photographer sits in a vehicle.
    bool IsRiding() const;
    const ModelRequest& SpawnModel(bool allowAlt) const;
};

// One photographer of the group on foot.
class FootPap : public cScriptProcess<FootPap, 10> {
public:
    static constexpr int32_t kPhotographerModel = 1;

    FootPap() = default;
    FootPap(const FootPap&) = delete;
    FootPap& operator=(const FootPap&) = delete;

    Ped photographer;
    sFixedVector position{};
    Vehicle car;

    void Spawn();

    void OnEnterState() override;

    // --- states and callbacks ---
    void PapDead();
    void TakePhotos();
    void DoSmallPhotoEffect();
    void CleanUp();
    void Delete();
};

// The photographers on foot: there while the player is near their centre.
class SuperFootPap : public cScriptProcess<SuperFootPap, 10> {
public:
    static constexpr int32_t kMaxPaps = 12;
    static constexpr int32_t kSpawnRadius = 327680;
    static constexpr int32_t kRemoveDistance = 368640;

    SuperFootPap() = default;
    SuperFootPap(const SuperFootPap&) = delete;
    SuperFootPap& operator=(const SuperFootPap&) = delete;

    std::array<FootPap, kMaxPaps> paps;
    sFixedVector centre{};
    int32_t count = 0;
    Vehicle car;

    // One more photographer standing at the point; false when the group is
    // full.
    bool Add(const sFixedVector& at, const Vehicle& target);
    void SpawnAll();

    // --- states and callbacks ---
    void CheckForPlayerClose();
    void PlayerClose();
    void CheckForPlayerFarAway();
    void PlayerFarAway();
};

}  // namespace zhob02
