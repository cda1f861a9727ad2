#pragma once
// A food delivery customer: one house of the job's current district, its
// front door, the doorstep marker where the player rings, and the ped who
// opens the door after the bell, takes the food on foot and goes back in.
// The job holds five of them in fixed slots and reads their state and
// outcome; a customer reports through its own three events and three of
// the job's.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace chinese {

enum eCustomerState : uint32_t {
    kCustomerFree = 0,
    kCustomerWaiting = 1,
    kCustomerBellRung = 2,
    kCustomerAtDoor = 3,
    kCustomerLeaving = 4,
};

enum eCustomerOutcome : int32_t {
    kOutcomeNone = 0,
    kOutcomeScared = 2,
    kOutcomeGaveUp = 3,
    kOutcomeDelivered = 4,
    kOutcomeRivalDelivered = 5,
};

// The frames of a visit.
inline constexpr int32_t kDoorOpenFrames = 30;
inline constexpr int32_t kHandOverFromFrames = 15;
inline constexpr int32_t kGiveUpFrames = 300;
inline constexpr int32_t kWalkBackFrames = 120;
inline constexpr int32_t kDoorCloseFrames = 15;
inline constexpr int32_t kFlashFrames = 5;
// A delay this long has room for one whistle.
inline constexpr int32_t kWhistleDelayFrames = 76;
// Below this health the customer flees.
inline constexpr int32_t kScaredHealth = 60;
// Explosions of this kind never scare a customer.
inline constexpr int32_t kHarmlessExplosionKind = 4;

// The frame, from the bell, of the one whistle chance of a delay long
// enough for one (draw(a, b) gives a to b - 1); -1 for none.
template <class tDraw>
int32_t WhistleFrame(int32_t answerDelay, tDraw&& draw) {
    if (answerDelay < kWhistleDelayFrames) return -1;
    return draw(45, answerDelay - 30);
}

class cSamCustomer : public cScriptProcess<cSamCustomer, 10> {
public:
    cSamCustomer();
    cSamCustomer(const cSamCustomer&) = delete;
    cSamCustomer& operator=(const cSamCustomer&) = delete;
    ~cSamCustomer() override;

    void OnExplosion(const sExplosionReport& explosion) override;

    // Takes the free slot for the door of the current district.
    void Setup(int32_t slot, int32_t door, int32_t answerDelay);
    // Frees the slot: the door stays in the world as a prop, the ped goes
    // with a fade.
    void Release();
    // Frees the slot and leaves the ped to the world as it is.
    void LetGo();
    // The job's pause: the customer's callbacks and its doorstep marker go.
    void Pause();

    // --- states ---
    void WAIT();
    void WAIT_PlayerNearby();
    void WAIT_PlayerOnStep();
    void WAIT_PlayerExitsVehicle();
    void BELL();
    void BELL_FlashBlip();
    void BELL_Timeout();
    void BELL_Whistle();
    void OPENDOOR();
    void OPENDOOR_Done();
    void AVAILABLE();
    void AVAILABLE_Dead();
    void AVAILABLE_Damaged();
    void AVAILABLE_NearExplosion();
    void AVAILABLE_Ready();
    void AVAILABLE_PlayerDelivers();
    void AVAILABLE_Timeout();
    void FLEE();
    void FLEE_Dead();
    void FLEE_CheckOutcome();
    void LEAVE();
    void LEAVE_Returned();
    void CLOSEDOOR();
    void CLOSEDOOR_Done();

    // The house's doorstep, door and heading, kept from Setup: a customer
    // of the last round still walking back in keeps his own house when the
    // next round has moved the job to another district.
    const sFixedVector& Doorstep() const { return mDoorstep; }
    const sFixedVector& DoorPosition() const { return mDoor; }
    int32_t DoorHeading() const { return mDoorHeading; }

    uint32_t state = kCustomerFree;
    uint8_t paused = 0;
    int32_t slot = 0;
    int32_t door = 0;
    int32_t answerDelay = 0;
    Ped ped;
    Marker marker;
    Area returnArea;
    Area doorstepArea;
    DynamicProp doorProp;
    int32_t appearTime = 0;
    uint8_t blipPhase = 0;
    int32_t outcome = kOutcomeNone;
    sCallbackHandle explosionHandle;
    sEvent onAvailable;
    sEvent onLeaves;
    sEvent onReleased;

private:
    sFixedVector mDoorstep{};
    sFixedVector mDoor{};
    int32_t mDoorHeading = 0;

    void Ring();
    void Free(bool deletePed);
};

}  // namespace chinese
