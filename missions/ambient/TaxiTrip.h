#pragma once
// The player's taxi rides: holding a finger on the top strip of the screen
// (or the hail control of a game controller) hails a free taxi nearby; the
// player walks to it, picks a destination on the PDA's map and rides
// there, or skips the ride with a fade and a warp. The map's fare is taken
// on arrival. The object lives in the director for the whole game.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

// A touch rectangle in screen units, corner to corner.
struct sTouchRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class cTaxiTrip : public cScriptProcess<cTaxiTrip, 10> {
public:
    static constexpr sTouchRect kHailRect{0, 0, 1024, 200};
    static constexpr int32_t kHailPadAction = 3;
    static constexpr int32_t kRideTouchAction = 4;
    static constexpr int32_t kWarpPadButton = 42;
    static constexpr int32_t kHailAfterFrames = 19;
    static constexpr int32_t kTapBelowFrames = 30;
    static constexpr int32_t kWarpAfterFrames = 45;
    static constexpr int32_t kHailRadius = 20 * kFixedOne;
    static constexpr int32_t kAlreadyThere = 15 * kFixedOne;
    static constexpr int32_t kArriveDistance = 10 * kFixedOne;
    static constexpr int32_t kLostTaxiDistance = 40 * kFixedOne;
    static constexpr int32_t kTaxiModel = 13;
    static constexpr int32_t kRidesMission = 954;
    static constexpr int32_t kSeenFlag = 56;
    static constexpr int32_t kRefusalFrames = 90;
    static constexpr int32_t kWalkFrames = 240;
    static constexpr int32_t kHailCandidates = 7;
    static constexpr uint16_t kHailHelp = 360;
    static constexpr uint16_t kRideHelpFirst = 362;
    static constexpr uint16_t kRideHelpSecond = 363;

    cTaxiTrip() = default;
    cTaxiTrip(const cTaxiTrip&) = delete;
    cTaxiTrip& operator=(const cTaxiTrip&) = delete;
    ~cTaxiTrip() override;

    // The hail pose: set while the player plays the hail animation.
    bool IsActive() const { return mHailPose != 0; }
    void SetActive(bool active) { mHailPose = active ? 1 : 0; }
    bool IsRiding() const { return mRideRunning != 0; }
    int32_t PressCounter() const { return mPressCounter; }
    const Vehicle& Taxi() const { return mTaxi; }
    const Ped& Driver() const { return mDriver; }
    const Marker& DoorMarker() const { return mDoorMarker; }
    const Marker& TaxiMarker() const { return mTaxiMarker; }
    bool HasDoorMarker() const { return mDoorMarker.IsValid(); }
    const sTouchRect& TouchRect() const { return mTouchRect; }
    void SetTouchRect(const sTouchRect& rect) { mTouchRect = rect; }

    // The world start's part of Start: the press counter cleared, a hail
    // pose ended with the player's tasks.
    void ResetForWorldStart();
    // The end routine: with restore the player's control, the PDA, the
    // screen and the toll booths come back; the taxi goes back to the
    // traffic as a free taxi; then Start.
    void End(bool restore);

    // --- states ---
    void Start();
    void CheckPress();
    void StartCheckTimer();
    void CheckClearAnim();
    void EnterTaxi();
    void SafetyWarpIn();
    void SelectDestinationPause();
    void SelectDestination();
    void DoneGPSSelect();
    void CheckTouchActionType();
    void DisplayHelp();
    void StartWarp();
    void DoWarp();
    void EndWarp();
    void WaitToFadeIn();
    void DoWaterCleanup();
    void JourneyComplete();
    void ExitTaxi();
    void GetOut();
    void Cleanup();
    void UpdateMarker();

private:
    bool IsHailInputHeld() const;
    // True when the attempt took over (a taxi found, refused or accepted).
    bool TryHail();
    bool FindFreeTaxi();
    void TakeSceneControl() const;
    void ClearRideTexts();

    uint8_t mRideRunning = 0;
    uint8_t mHailPose = 0;
    uint8_t mTapped = 0;
    int32_t mPressCounter = 0;
    Ped mDriver;
    Vehicle mTaxi;
    sFixedVector mDestination{};
    Marker mDoorMarker;
    Marker mTaxiMarker;
    sTouchRect mTouchRect{};
};

// The ride's touch: a tap below 30 frames, a hold past 45, or neither yet.
enum class eRideTouch : uint8_t { kTap, kWarp, kWait };
eRideTouch ClassifyRideTouch(int32_t pressCount, bool fingerDown);
