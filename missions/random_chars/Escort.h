#pragma once
// The escort: a character becomes the player's buddy and is to be brought to
// a place. The escort keeps the objective pointing at the right thing as the
// buddy is left behind or rejoins and as the player leaves or gets back into
// the escort vehicle, and tells its owner when the buddy arrives or the
// escort fails (with the kind of failure, for the owner's message).

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/SuperAIBuddy.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cEscort : public cScriptProcess<cEscort, 10u> {
public:
    static constexpr uint32_t kNoText = 0xFFFF;
    static constexpr int32_t kDefaultArrivalRadius = 5;
    // Up to this the vehicle marker takes the arrival radius as its own.
    static constexpr int32_t kMarkerRadiusLimit = 10;
    // Farther than this from the buddy the player has lost him.
    static constexpr int32_t kLostDistance = 614400;

    enum eFailKind : int32_t { kNotFailed = 0, kAttemptFailed = 1, kBuddyDied = 2, kBuddyLost = 3 };

    cEscort();
    cEscort(const cEscort&) = delete;
    cEscort& operator=(const cEscort&) = delete;

    // vehicle may be empty; seat is the buddy's preferred seat (-1 any).
    void Start(const Ped& ped, const sFixedVector& destination, const sCallbackHandle& onPassedHandle,
               const sCallbackHandle& onFailedHandle, const Vehicle& escortVehicle, int32_t seat);

    // Ends an escort its owner gives up: nothing is reported, everything let
    // go as after a finish.
    void End() { Cleanup(); }

    // --- handlers ---
    void ToggleDestination();
    void EnterCar();
    void ExitCar();
    void HandleCarBlip();
    void Passed();
    void Failed();
    void FailedDead();
    void FailedLost();

    sFixedVector destination{0, 0, 0};
    cSuperAIBuddy buddy;
    Marker targetMarker;
    uint8_t keepBuddyBlip = 0;
    uint32_t takeText = kNoText;
    uint32_t getInText = kNoText;
    uint32_t leftBehindText = kNoText;
    uint32_t unusedText4 = kNoText;
    uint32_t routeText = kNoText;
    std::array<uint32_t, 3> unusedTexts{kNoText, kNoText, kNoText};
    uint8_t buddyMayDie = 0;
    Vehicle vehicle;
    Marker vehicleBlip;
    uint8_t playerInVehicle = 0;
    int32_t failKind = kNotFailed;
    int32_t arrivalRadius = kDefaultArrivalRadius;
    cHeldCallbackHandle onPassed{*this};
    cHeldCallbackHandle onFailed{*this};

private:
    void ArmEvents();
    void Cleanup();
    void ClearTexts();
    void Finish(const cHeldCallbackHandle& owner);
    bool VehicleUp() const;
    bool PlayerInEscortVehicle() const;
};
