#pragma once
// The dealer network's one street dealer: a ped of the site's gang,
// sometimes with a parked car beside him, who offers a deal when the
// player walks up, hands the player to the trade screen and leaves when
// the police are about, when he is hurt, when a mission starts or when a
// deal ends in a bust. The dealer camera tilts the player's camera down
// while the player stands at the dealer.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cDealerCam : public cScriptProcess<cDealerCam, 10> {
public:
    // 30 and 20 degrees, 4.12.
    static constexpr int32_t kStartAngle = 122880;
    static constexpr int32_t kEndAngle = 81920;
    static constexpr int32_t kAngleStep = 4096;

    cDealerCam() = default;
    cDealerCam(const cDealerCam&) = delete;
    cDealerCam& operator=(const cDealerCam&) = delete;

    void SetActive(bool on);
    bool IsActive() const { return mActive != 0; }
    int32_t Angle() const { return mAngle; }

    // --- states ---
    void Step();

private:
    int32_t mAngle = 0;
    uint8_t mActive = 0;
};

class cAmbDealer : public cScriptProcess<cAmbDealer, 10> {
public:
    static constexpr int32_t kOwnCarSite = 80;
    static constexpr uint16_t kOfferHelp = 356;
    static constexpr uint16_t kCalledOffObjective = 1190;
    static constexpr uint16_t kAttackedObjective = 1191;
    static constexpr int32_t kObjectiveFrames = 210;
    static constexpr int32_t kFirstDealerText = 1015;
    static constexpr int32_t kOwnCarDealerText = 1095;
    // 5, 6 and 20 units; 3 units around the car spot.
    static constexpr int32_t kNearDistance = 20480;
    static constexpr int32_t kFarDistance = 24576;
    static constexpr int32_t kPoliceDistance = 81920;
    static constexpr int32_t kCarSpotRadius = 12288;
    static constexpr int32_t kDamageDelayFrames = 30;
    static constexpr int32_t kCarModel = 0;
    static constexpr int32_t kOwnCarModel = 11;
    static constexpr int32_t kPoliceCarModel = 18;
    static constexpr sFixedVector kOwnCarPoint{-2876375, 29777, 0};
    static constexpr int32_t kOwnCarHeading = -90;

    cAmbDealer() = default;
    // A dealer still out goes with his car: the network that made them is
    // going away.
    ~cAmbDealer() override;
    cAmbDealer(const cAmbDealer&) = delete;
    cAmbDealer& operator=(const cAmbDealer&) = delete;

    void Spawn(const sFixedVector& position, int32_t heading, int32_t site, uint8_t found);
    void Leave();

    bool IsActive() const { return mActive != 0; }
    bool HasPlacedCar() const { return mCarPlaced != 0 && mCar.IsValid(); }
    int32_t Site() const { return mSite; }
    int32_t CarVariant() const { return mCarVariant; }
    const Ped& DealerPed() const { return mPed; }
    const Marker& DealerMarker() const { return mMarker; }
    const Vehicle& Car() const { return mCar; }
    const cDealerCam& Cam() const { return mCam; }
    bool IsAttacked() const { return mAttacked != 0; }

    // --- states ---
    void CreateCar();
    void WatchForPolice();
    void PlayerNear();
    void Idle();
    void PoliceSpotted();
    void PlayerLeft();
    void Damaged();
    void StartDeal();
    void DealClosed();

private:
    void ShowMarker(bool on);
    void ArmTriggers();
    bool IsPoliceNear() const;
    void StopIdleAnimation();
    void StopCam();
    int32_t DealerText() const { return mSite == kOwnCarSite ? kOwnCarDealerText : kFirstDealerText + mSite; }

    int32_t mSite = -1;
    int32_t mIdleCountdown = 0;
    uint8_t mActive = 0;
    uint8_t mSeenOnScreen = 0;
    uint8_t mSiteFound = 0;
    uint8_t mAttacked = 0;
    Marker mMarker;
    Ped mPed;
    int32_t mGang = 0;
    int32_t mCarVariant = 0;
    cDealerCam mCam;
    sFixedVector mCarSpot{};
    ModelRequest mCarModel;
    Vehicle mCar;
    uint8_t mCarPlaced = 0;
};
