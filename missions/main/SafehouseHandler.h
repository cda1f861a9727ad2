#pragma once
// The scene at the one safehouse the safehouse manager lends it: for a
// safehouse on sale the for-sale sign and the buy point, whose step starts
// the sale module; for an owned one the door marker, the walk in through the
// door, the safehouse screen and the walk out again. After a load it runs
// the walk-out at once, so that play resumes at the last-used door.
//
//   handler.Take(record);              // the manager's hand-over
//   handler.SetState(MVK_SCRIPT_FN(cSafehouseHandler::Watch));

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"

struct sSafehouse;

class cSafehouseHandler : public cScriptProcess<cSafehouseHandler, 10> {
public:
    static constexpr int32_t kSignPropClass = 32;
    static constexpr int32_t kBuyPickupKind = 39;
    static constexpr uint16_t kWantedHelp = 248;
    static constexpr int32_t kWantedRetryFrames = 20;
    // 7 units from the buy marker's centre, 83 units from the door.
    static constexpr int32_t kNearBuyPoint = 28672;
    static constexpr int32_t kFarFromDoor = 339968;
    static constexpr int32_t kFacingLimit = 60;
    static constexpr int32_t kInsideFallbackFrames = 90;
    static constexpr int32_t kZoneTextFrames = 210;
    static constexpr uint32_t kStyleMission = 947;
    // The safehouse whose walk-out takes the longer, and the one whose
    // player walks on after it.
    static constexpr int32_t kLongWalkOut = 7;
    static constexpr int32_t kWalkOnSafehouse = 8;
    static constexpr int32_t kWalkOn = 12288;

    cSafehouseHandler();
    ~cSafehouseHandler() override;
    cSafehouseHandler(const cSafehouseHandler&) = delete;
    cSafehouseHandler& operator=(const cSafehouseHandler&) = delete;

    // The manager's hand-over: the record, its index, and the
    // entering-after-load and busy bytes cleared.
    void Take(sSafehouse& record);
    void SetEnteringAfterLoad(bool on) { mEnteringAfterLoad = on ? 1 : 0; }

    // --- states ---
    void Watch();
    void AwaitDoor();
    void TryEnter();
    void Inside();
    void WalkOut();
    void OutsideFadeIn();
    void ShowArrival();
    void FinishFade();
    void GiveBackControl();
    void AwaitClear();
    void CheckBuy();
    void BeginPurchase();
    void AwaitSaleModule();
    void AfterSale();
    // Ends the scene; nothing while the sale module runs.
    void Leave();

    // --- the manager's and the tests' view ---
    bool IsActive() const { return mActive != 0; }
    bool IsBusy() const { return mBusy != 0; }
    bool IsEnteringAfterLoad() const { return mEnteringAfterLoad != 0; }
    int32_t Index() const { return mIndex; }
    sSafehouse* Record() const { return mRecord; }
    cHeldCallbackHandle& ExitHandle() { return mExitHandle; }
    const Marker& DoorMarker() const { return mDoorMarker; }
    const Marker& BuyMarker() const { return mBuyMarker; }
    const DynamicProp& Sign() const { return mSign; }
    const Pickup& BuyPickup() const { return mBuyPickup; }
    const cDoorHandler& Door() const { return mDoor; }
    // The buy point: the door point 1 unit along the door heading.
    static sFixedVector BuyPoint(const sSafehouse& record);
    // Whether a heading (whole degrees) lies within 60 degrees of the door
    // heading reversed.
    static bool FacesDoor(int32_t heading, int32_t doorHeading);

private:
    void BeginState(const char* name);
    bool IsForSale() const;
    bool IsOwned() const;
    void SetLockupDisabled(bool disabled) const;
    void ShowBuyPoint(bool show);
    // Answers whether the player is outside the door marker.
    bool ShowDoorMarker();
    void PlaceOutside();
    void MoveKeptCarFromDoor();
    void ClearDoorArea() const;
    void StartDoorWalk(const sFixedVector& position, int32_t heading, int32_t direction,
                       const sCallbackHandle& done, bool snap);
    void ShowZoneName(int32_t x, int32_t y) const;
    void DeleteSign();

    sSafehouse* mRecord = nullptr;
    Marker mDoorMarker;
    Marker mSpareMarker;
    DynamicProp mSign;
    Marker mBuyMarker;
    Pickup mBuyPickup;
    cDoorHandler mDoor;
    int32_t mIndex = -1;
    uint8_t mActive = 0;
    uint8_t mBusy = 0;
    cHeldCallbackHandle mExitHandle{*this};
    uint8_t mEnteringAfterLoad = 0;
};
