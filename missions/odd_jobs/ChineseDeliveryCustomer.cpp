/*
 * Runs one food customer's visit as a chain of states, from waiting at the doorstep marker through
 * bell, open door, hand-over and walk back to the closed door. Each state registers timers and
 * player or ped callbacks, and those callbacks pick the next state with SetState. The outcome is
 * written before a customer turns to leave, because the last states branch on it. Setup must fill
 * in the house before the first state runs, and every visit that ends by itself goes through Free,
 * which empties the slot and tells listeners. The job learns of progress through posted events and
 * through activeCustomer.
 */
#include "missions/odd_jobs/ChineseDeliveryCustomer.h"

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "engine/core/WorldReports.h"
#include "missions/odd_jobs/ChineseDelivery.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace chinese {

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kDoorstepAreaRadius = 20 * kUnit;
constexpr int32_t kHandOverDistance = 2 * kUnit;
constexpr int32_t kExplosionRadius = 15 * kUnit;
// Negative along the door's own y axis, which the code takes as the inside of the house: the ped
// starts there and walks back there.
constexpr int32_t kInsideDoor = -3 * kUnit;
constexpr int32_t kReturnRadius = kUnit;

constexpr int32_t kDoorstepMarker = 1;
constexpr int32_t kPedMarker = 4;
constexpr int32_t kFlashStyle = 7;
constexpr int32_t kPedBlipStyle = 9;
constexpr int32_t kRouteColour = 7;

constexpr int32_t kDoorWidth = 10240;
constexpr int32_t kDoorAngle = 16384;
constexpr int32_t kDoorSpeed = 2;
constexpr int32_t kCustomerPedType = 1;
constexpr uint32_t kWalkFlags = 12582912;
constexpr uint32_t kFleeFlags = 536870912;

constexpr int32_t kBellSound = 453;
constexpr int32_t kDoorOpenSound = 639;
constexpr int32_t kDoorCloseSound = 393;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void PlayDoorSound(int32_t id) { PlaySound(id, 60, 13, false, 0, 63); }

// The running job's district in play; null when the job is gone.
const sDeliveryDistrict* CurrentDistrict() {
    const cChineseDelivery* job = RunningJob();
    // A district index of -1, or one equal to districtCount, yields null here, so the indexing
    // below is reached only with an index from 0 to districtCount - 1.
    if (job == nullptr || job->district < 0 || job->district >= job->districtCount) return nullptr;
    return &job->districts[static_cast<size_t>(job->district)];
}

}  // namespace

// The three events live as long as the object, not as long as one visit, so listeners can stay
// subscribed while the slot is used again.
cSamCustomer::cSamCustomer() {
    InitEvent(onAvailable);
    InitEvent(onLeaves);
    InitEvent(onReleased);
}

// Drops the handles directly instead of calling Free, which would post onReleased, an event that
// is already destroyed by then.
cSamCustomer::~cSamCustomer() {
    DestroyEvent(onAvailable);
    DestroyEvent(onLeaves);
    DestroyEvent(onReleased);
    explosionHandle = sCallbackHandle();
    doorProp.Reset();
    returnArea.Clear();
    doorstepArea.Clear();
    ped.Reset();
    marker.Clear();
}

// Copies the house into the slot, makes the door and only then enters WAIT, which reads the
// doorstep for its marker, area and route.
void cSamCustomer::Setup(int32_t slotIndex, int32_t doorIndex, int32_t delay) {
    slot = slotIndex;
    door = doorIndex;
    answerDelay = delay;
    const sDeliveryDistrict* district = CurrentDistrict();
    if (district != nullptr && door >= 0 && door < district->doorCount) {
        mDoorstep = district->doorsteps[door];
        mDoor = district->doors[door];
        mDoorHeading = district->doorHeadings[door];
    }
    // The slot is reused, and a customer who dies at the door never sets an outcome. Without this
    // reset the job would read the previous visit's result for him.
    outcome = kOutcomeNone;
    paused = 0;
    doorProp.Reset();
    doorProp = creation::CreateDoor(0, false, kDoorWidth, kDoorAngle, 0);
    // A visit goes on without a door prop: AVAILABLE and LEAVE then use the doorstep itself in
    // place of the point behind the door.
    if (doorProp.IsValid()) {
        doorProp.SetPosition(DoorPosition());
        doorProp.SetHeading(DoorHeading());
        doorProp.SetProofs(true, true, true, true, true, true, true, true, true);
        doorProp.SetCollisionMode(1);
    }
    SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::WAIT));
}

// Callbacks go first so that no pending timer or ped event acts on an emptied slot. onReleased is
// posted last, when state already reads kCustomerFree, so a listener can hand the slot out again.
void cSamCustomer::Free(bool deletePed) {
    ClearCallbacks();
    explosionHandle = sCallbackHandle();
    // The door stays in the world as a prop of its own.
    doorProp.Reset();
    marker.Clear();
    // The doorstep leaves the GPS destinations with its house.
    RemoveGpsRouteTarget(Doorstep());
    if (deletePed) {
        ped.Delete(1);
    }
    ped.Reset();
    state = kCustomerFree;
    paused = 0;
    PostEvent(onReleased);
}

void cSamCustomer::Release() { Free(true); }

void cSamCustomer::LetGo() { Free(false); }

// Leaves state, ped, door and outcome as they are, so the slot still counts as taken and shows how
// far the visit had come.
void cSamCustomer::Pause() {
    paused = 1;
    ClearCallbacks();
    marker.Clear();
}

// --- waiting for the bell ---

void cSamCustomer::WAIT() {
    state = kCustomerWaiting;
    const sFixedVector step = Doorstep();
    marker.Clear();
    marker = CreateMarkerAtPosition(step, kDoorstepMarker, 1);
    doorstepArea.SetCentreRadius(step, kDoorstepAreaRadius);
    // The route call takes the marker, so the marker has to be created before it.
    SetGpsRouteToLocation(step, true, kTextCustomerRoute, kRouteColour, marker);
    const ScriptPlayer& player = Player();
    // The wide area only tells the job that the player is close. Ringing needs the player on foot
    // on the marker: either he walks onto it, or he drives onto it and then gets out.
    player.OnEnterArea(doorstepArea, MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::WAIT_PlayerNearby)));
    player.OnEnterArea(marker, MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::WAIT_PlayerOnStep)));
    player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::WAIT_PlayerExitsVehicle)));
    // Covers a player who already stands on the step when the wait begins and so has no reason to
    // enter the marker or leave a vehicle.
    if (player.IsValid() && !player.GetVehicle().IsValid() && marker.ContainsEntity(player.GetEntity(), kUnit)) {
        Ring();
    }
}

void cSamCustomer::WAIT_PlayerNearby() {
    if (cChineseDelivery* job = RunningJob()) PostEvent(job->onPlayerNearBell);
}

void cSamCustomer::WAIT_PlayerOnStep() {
    if (Player().GetVehicle().IsValid()) return;
    Ring();
}

void cSamCustomer::WAIT_PlayerExitsVehicle() {
    // The player can leave a vehicle anywhere, so the position is tested again here.
    if (!marker.ContainsEntity(Player().GetEntity(), kUnit)) return;
    Ring();
}

// activeCustomer is set before onBellRung is posted, so whoever handles the event finds this
// customer. The rivals also find their delivery target through it.
void cSamCustomer::Ring() {
    SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::BELL));
    if (cChineseDelivery* job = RunningJob()) {
        job->activeCustomer = this;
        PostEvent(job->onBellRung);
    }
}

// --- the bell ---

void cSamCustomer::BELL() {
    state = kCustomerBellRung;
    PlaySoundAtPosition(kBellSound, 127, 50, Doorstep(), false);
    blipPhase = 1;
    // Called directly so that the first flash shows at once; later ones come from the timer.
    BELL_FlashBlip();
    WaitFrames(answerDelay, MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::BELL_Timeout)));
    // A delay of 75 frames gives -1 and no whistle, 76 gives exactly frame 45, and 100 gives a
    // frame from 45 to 69. The whistle thus comes more than 30 frames before the door opens.
    const int32_t whistle = WhistleFrame(answerDelay, [](int32_t a, int32_t b) { return RandomInt(a, b); });
    if (whistle >= 0) WaitFrames(whistle, MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::BELL_Whistle)));
}

// Re-arms itself every kFlashFrames, alternating the marker mode between 1 and 3, so a full blink
// takes 10 frames.
void cSamCustomer::BELL_FlashBlip() {
    ConfigureMarker(marker, kFlashStyle, blipPhase != 0 ? 1 : 3, kUnit, 0);
    blipPhase = blipPhase != 0 ? 0 : 1;
    WaitFrames(kFlashFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::BELL_FlashBlip)));
}

void cSamCustomer::BELL_Timeout() { SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::OPENDOOR)); }

void cSamCustomer::BELL_Whistle() {
    if (cChineseDelivery* job = RunningJob()) PostEvent(job->onWhistleChance);
}

// --- the door ---

void cSamCustomer::OPENDOOR() {
    // state stays kCustomerBellRung while the door swings, so rivals don't try to deliver before
    // there is a ped to deliver to.
    doorProp.SetDoorSpeed(kDoorSpeed);
    doorProp.OpenDoor(false);
    PlayDoorSound(kDoorOpenSound);
    marker.Clear();
    WaitFrames(kDoorOpenFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::OPENDOOR_Done)));
}

void cSamCustomer::OPENDOOR_Done() { SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::AVAILABLE)); }

// --- the customer at the door ---

void cSamCustomer::AVAILABLE() {
    state = kCustomerAtDoor;
    // Rivals measure how long the customer has been at the door from this frame when they decide
    // whether to deliver.
    appearTime = static_cast<int32_t>(FrameCounter());
    const sFixedVector step = Doorstep();
    ped.Reset();
    ped = creation::CreatePedDefault(kCustomerPedType, 0);
    if (ped.IsValid()) {
        const sFixedVector inside = doorProp.IsValid() ? doorProp.GetOffsetPosition({0, kInsideDoor, 0}) : step;
        ped.SetPosition(inside);
        ped.TurnToFacePoint(step);
        ped.SetCollisionMode(1);
        ped.GoToOnFoot(step, kWalkFlags);
        ped.SetParam874(0);
    }
    marker.Clear();
    marker = CreateMarkerOnEntity(ped, kPedMarker, 1);
    ConfigureMarker(marker, kPedBlipStyle, 0, kUnit, 0);
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::AVAILABLE_Dead)));
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::AVAILABLE_Damaged)));
    // Not tied to any event here: OnExplosion fires this handle itself once a blast turns out to
    // be close enough.
    explosionHandle = MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::AVAILABLE_NearExplosion));
    // Both timers start now, so the hand-over opens at frame 15 and the customer gives up at frame
    // 300, which leaves the player 285 frames.
    WaitFrames(kHandOverFromFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::AVAILABLE_Ready)));
    WaitFrames(kGiveUpFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::AVAILABLE_Timeout)));
    PostEvent(onAvailable);
}

// The body stays in the world, the door stays as it is, and onLeaves is not posted; listeners only
// get onReleased.
void cSamCustomer::AVAILABLE_Dead() { LetGo(); }

void cSamCustomer::AVAILABLE_Damaged() {
    // Any source of damage counts. At 60 health he stays at the door, at 59 he runs.
    if (ped.IsValid() && ped.GetHealth() < kScaredHealth) {
        outcome = kOutcomeScared;
        SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::FLEE));
    }
}

void cSamCustomer::AVAILABLE_NearExplosion() {
    outcome = kOutcomeScared;
    SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::FLEE));
}

// The proximity callback is registered only now, so a player waiting right at the door can't
// deliver in the first 15 frames.
void cSamCustomer::AVAILABLE_Ready() {
    ped.OnNearEntity(Player(), kHandOverDistance,
                     MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::AVAILABLE_PlayerDelivers)));
}

void cSamCustomer::AVAILABLE_PlayerDelivers() {
    if (Player().GetVehicle().IsValid()) return;
    outcome = kOutcomeDelivered;
    SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::LEAVE));
}

void cSamCustomer::AVAILABLE_Timeout() {
    outcome = kOutcomeGaveUp;
    SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::LEAVE));
}

void cSamCustomer::OnExplosion(const sExplosionReport& explosion) {
    // The handle is first set in AVAILABLE and cleared in Free, so a customer still behind his
    // door is not affected by a blast.
    if (explosion.kind == kHarmlessExplosionKind || !ped.IsValid() || !explosionHandle.IsLive()) return;
    Area blast;
    blast.SetCentreRadius(explosion.position, kExplosionRadius);
    if (!blast.ContainsEntity(ped.GetEntity(), kUnit)) return;
    sEvent once;
    InitEventWithHandler(once, explosionHandle);
    PostEvent(once);
    DestroyEvent(once);
}

// --- running off ---

void cSamCustomer::FLEE() {
    ped.FleeFrom(Player(), kFleeFlags);
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::FLEE_Dead)));
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::FLEE_CheckOutcome)));
}

void cSamCustomer::FLEE_Dead() { LetGo(); }

// A survivor passes through LEAVE so that onLeaves is posted and the door closes behind him; a
// dead one skips both.
void cSamCustomer::FLEE_CheckOutcome() {
    if (ped.IsValid() && ped.IsAlive()) {
        SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::LEAVE));
        return;
    }
    LetGo();
}

// --- back in ---

void cSamCustomer::LEAVE() {
    state = kCustomerLeaving;
    marker.Clear();
    PostEvent(onLeaves);
    // A scared customer doesn't come back in, so the door closes at once without waiting for him.
    if (outcome == kOutcomeScared) {
        ped.FleeFrom(Player(), kFleeFlags);
        SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::CLOSEDOOR));
        return;
    }
    const sFixedVector inside = doorProp.IsValid() ? doorProp.GetOffsetPosition({0, kInsideDoor, 0}) : Doorstep();
    ped.TurnToFacePoint(inside);
    ped.GoToOnFoot(inside, kWalkFlags);
    ped.SetCollisionMode(1);
    returnArea.SetCentreRadius(inside, kReturnRadius);
    // One handle serves both the arrival and the 120-frame limit, so a ped who is blocked on the
    // way can't keep the door open.
    const sCallbackHandle back = MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::LEAVE_Returned));
    ped.OnEnterArea(returnArea, back);
    WaitFrames(kWalkBackFrames, back);
}

void cSamCustomer::LEAVE_Returned() { SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::CLOSEDOOR)); }

void cSamCustomer::CLOSEDOOR() {
    doorProp.SetDoorSpeed(kDoorSpeed);
    doorProp.CloseDoor();
    WaitFrames(kDoorCloseFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cSamCustomer::CLOSEDOOR_Done)));
}

void cSamCustomer::CLOSEDOOR_Done() {
    PlayDoorSound(kDoorCloseSound);
    // The scared customer keeps running; the others fade out behind the
    // closed door.
    if (outcome == kOutcomeScared) {
        LetGo();
    } else {
        Release();
    }
}

}  // namespace chinese
