/*
 * Runs the street customers and the rival crews who compete for them, both as state machines in
 * slots that are used again and again. A customer greets the player, comes to him on foot, to his
 * bike or into his car, and asks the main process's mini-game for a deal; a rival picks an open
 * customer through the unit handler, drives up and has him get in. The two sides meet in the
 * customer's dealer handle, which marks him as taken by one rival, and in rivalDealDone, which
 * reports the sale back. Entering a state also arms the common watches in OnEnterState, so a state
 * adds just its own. When a unit is finished its ped is let go, and the slot's free flag returns a
 * little later.
 */
#include "missions/bik_b/bikb02units.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RandomInt.h"
#include "missions/bik_b/bikb02.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace bikb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kFriendBlip = 9;
constexpr int32_t kEnemyBlip = 5;
constexpr int32_t kShownMode = 0;
constexpr int32_t kPedBlipMode = 2;
constexpr int32_t kCarBlipMode = 1;
constexpr int32_t kHiddenMode = 3;
constexpr uint32_t kRunFlags = 0x3000000;
constexpr uint32_t kFleeFlags = 0x20000000;
constexpr uint32_t kCruiseFlags = 0x20000021;
constexpr int32_t kDeadInView = 2 * kFixedOne;
constexpr int32_t kCarClass = 0;
constexpr int32_t kBikeClass = 1;
// Frames between letting a unit go and offering its slot for reuse.
constexpr int32_t kReleaseFrames = 2;
constexpr int32_t kCrewAIFlag = 13;
constexpr int32_t kNoKill = 100;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool IsUp(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }
bool InVehicle(const Ped& ped) { return ped.GetVehicle().IsValid(); }

int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(DistanceSquared(a, b))));
}

}  // namespace

// --- cSimplePedBase ---------------------------------------------------------

cSimplePedBase::~cSimplePedBase() {
    deadHandle.Clear();
    blip.Clear();
    if (ped.IsValid()) ped.Reset();
}

bool cSimplePedBase::CreateOnFoot(int32_t pedType, const sFixedVector& point, int32_t heading) {
    ped = creation::CreatePedDefault(pedType, kFirstPlayer);
    if (!ped.IsValid()) return false;
    ped.SetPosition(point, 1);
    ped.SetMoverBit0Inverse(1);
    // A heading of -1 asks for the ped to face the player instead, so it can't be used as a
    // direction. None of the ring's headings is -1.
    if (heading == -1) {
        ped.TurnToFaceEntity(Player());
    } else {
        ped.SetHeading(heading);
    }
    blip = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    if (blip.IsValid()) ConfigureMarker(blip, kEnemyBlip, kPedBlipMode, kFixedOne, 0);
    // Cleared on success only, so a failed creation leaves the slot available.
    free = false;
    return true;
}

bool cSimplePedBase::CreateInVehicle(int32_t pedType, const Vehicle& vehicle, int32_t seat) {
    ped = creation::CreatePedInVehicle(pedType, vehicle, seat, kFirstPlayer, 0);
    if (!ped.IsValid()) return false;
    ped.SetMoverBit0Inverse(1);
    blip = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    if (blip.IsValid()) ConfigureMarker(blip, kEnemyBlip, kPedBlipMode, kFixedOne, 0);
    free = false;
    return true;
}

// --- cCokeHead --------------------------------------------------------------

bool cCokeHead::Create(const sFixedVector& point, int32_t heading, int32_t index) {
    // A slot still in use, or waiting out its release frames, refuses a new customer.
    if (!free) return false;
    if (!CreateOnFoot(kPedType, point, heading)) return false;
    origin = point;
    spawnIndex = index;
    ped.SetIdle(0, false);
    ped.AddFriendType(kZoneBits);
    openForRivals = true;
    inPlayerDeal = false;
    // CreateOnFoot has just set the marker up as an enemy's; a customer's has to be changed to the
    // friendly look.
    if (blip.IsValid()) ConfigureMarker(blip, kFriendBlip, kShownMode, kFixedOne, 0);
    SetState(MVK_SCRIPT_FN(cCokeHead::State_Idle));
    return true;
}

// Takes the customer for one rival. A valid dealer is the lock: a second rival is refused until
// Release or State_PreDealComplete resets it. The driver must be alive and in a vehicle, because
// the customer is about to get into it.
bool cCokeHead::BeginRivalDeal(const Ped& driver) {
    if (!IsUp(driver) || !InVehicle(driver) || dealer.IsValid()) return false;
    dealer = driver;
    SetState(MVK_SCRIPT_FN(cCokeHead::State_EnterRivalCar));
    return true;
}

// Returns false when no main process runs or the mini-game turns the request down. The two
// callbacks bring the result back into this state machine.
bool cCokeHead::RequestPlayerDeal() {
    cBIK_B02* main = MainProcess();
    if (main == nullptr) return false;
    return main->dealMiniGame.StartDeal(ped, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_PlayerDealDone)),
                                        MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_PlayerDealFailed)));
}

// Lets the ped go back to street life: out of a vehicle it wanders off, inside one it flees from
// that vehicle. The slot isn't marked free here; that is left to Cleanup and MarkFree.
void cCokeHead::Release() {
    ClearCallbacks();
    dealer.Reset();
    if (ped.IsValid()) {
        if (ped.IsAlive()) {
            ped.AbortTasks();
            const Vehicle inside = ped.GetVehicle();
            if (inside.IsValid()) {
                ped.FleeFrom(inside, kFleeFlags);
            } else {
                ped.Wander(kFleeFlags);
            }
        }
        ped.Reset();
    }
    blip.Clear();
}

void cCokeHead::OnEnterState() {
    if (!IsLive()) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_Dead)));
    ped.OnCaughtFire(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Cleanup)));
}

// The common way out for a customer, entered as a state and also called straight from watches and
// timers. The watches are dropped before the ped is let go, so that its later death or fire can't
// pull the slot back into action. The slot becomes free two frames later.
void cCokeHead::Cleanup() {
    ClearCallbacks();
    Release();
    spawnIndex = -1;
    inPlayerDeal = false;
    openForRivals = false;
    WaitFrames(kReleaseFrames, MakeCallback(MVK_SCRIPT_FN(cCokeHead::MarkFree)));
}

void cCokeHead::MarkFree() {
    ClearCallbacks();
    free = true;
}

void cCokeHead::Greet() const {
    const cBIK_B02* main = MainProcess();
    ShowObjective(main != nullptr && main->firstSaleMade ? kTextSecondGreeting : kTextFirstGreeting);
}

// The customer's resting state, also entered again when the player has gone too far away during an
// approach. He runs back to his place, and the player may be within greeting range already, so the
// distance is tested at once before a watch is left for his arrival.
void cCokeHead::State_Idle() {
    ped.AbortTasks();
    ped.GoToOnFoot(origin, kRunFlags);
    if (blip.IsValid()) ConfigureMarker(blip, kFriendBlip, kShownMode, kFixedOne, 0);
    if (IsWithinDistance(Player().GetPosition(), ped.GetPosition(), kGreetRange)) {
        Greet();
        SetState(MVK_SCRIPT_FN(cCokeHead::State_TellPlayerToStop));
        return;
    }
    Player().OnNearEntity(ped, kGreetRange, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_TellPlayerToStop)));
}

void cCokeHead::Event_TellPlayerToStop() {
    Greet();
    SetState(MVK_SCRIPT_FN(cCokeHead::State_TellPlayerToStop));
}

void cCokeHead::State_TellPlayerToStop() {
    // Measured from the customer's place, not from the customer, so his own moves don't shift the
    // limit.
    Player().OnFarFromPoint(origin, kGiveUpRange, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_TellPlayerToStopFailed)));
    Update_TellPlayerToStop();
}

// Polls once a frame until the player is on foot or his vehicle is slower than kStoppedSpeed.
// Waiting on itself without SetState keeps the state, and with it the give-up watch set above.
void cCokeHead::Update_TellPlayerToStop() {
    const Vehicle inside = Player().GetVehicle();
    if (!inside.IsValid()) {
        SetState(MVK_SCRIPT_FN(cCokeHead::State_EnterPlayerFoot));
        return;
    }
    if (inside.GetSpeed() < kStoppedSpeed) {
        SetState(MVK_SCRIPT_FN(cCokeHead::State_ApproachPlayer));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Update_TellPlayerToStop)));
}

void cCokeHead::Event_TellPlayerToStopFailed() {
    ped.GoToOnFoot(origin, 0);
    SetState(MVK_SCRIPT_FN(cCokeHead::State_Idle));
}

// Chooses the approach from what the player is using now. The approach states come back here when
// he gets in or out of a vehicle, so the choice follows him. A vehicle that is too damaged, or is
// neither car nor bike, ends the customer's part.
void cCokeHead::State_ApproachPlayer() {
    const Vehicle inside = Player().GetVehicle();
    if (!inside.IsValid()) {
        SetState(MVK_SCRIPT_FN(cCokeHead::State_EnterPlayerFoot));
        return;
    }
    if (inside.GetHealth() < kMinVehicleHealth) {
        SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup));
        return;
    }
    const int32_t kind = inside.GetCategory();
    if (kind == kBikeClass) {
        SetState(MVK_SCRIPT_FN(cCokeHead::State_EnterPlayerBike));
    } else if (kind == kCarClass) {
        SetState(MVK_SCRIPT_FN(cCokeHead::State_EnterPlayerCar));
    } else {
        SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup));
    }
}

void cCokeHead::ArmApproachLimits() {
    // Fixed as each approach state is entered: the distance then, plus a
    // margin, never beyond the cap.
    approachLimit = std::min(Distance(Player().GetPosition(), ped.GetPosition()) + kApproachMargin, kApproachCap);
    Player().OnFarFromEntity(ped, approachLimit, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_TellPlayerToStopFailed)));
    // The two limits end differently: too great a distance sends the customer back to his place to
    // wait again, while running out of time lets him go and frees the slot.
    WaitFrames(kApproachFrames, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_PreGoBackToOrigin)));
}

void cCokeHead::Event_PreGoBackToOrigin() { SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup)); }

// The customer stands still until the player walks up to kFootContact; only then does he start
// towards him.
void cCokeHead::State_EnterPlayerFoot() {
    ArmApproachLimits();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_ApproachPlayer)));
    Player().OnNearEntity(ped, kFootContact, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_StartWalkingToPlayer)));
}

void cCokeHead::State_StartWalkingToPlayer() {
    // Arms the limits afresh, so the walk gets its own full time and a distance cap taken from
    // where the two stand now.
    ArmApproachLimits();
    ped.GoToEntity(Player(), 0);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_ApproachPlayer)));
    Player().OnNearEntity(ped, kFootDeal, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_StartPlayerDeal)));
}

// The customer doesn't mount the bike: he walks up and the deal starts at kBikeDeal. If the player
// gets off, the approach is chosen again.
void cCokeHead::State_EnterPlayerBike() {
    if (InVehicle(ped)) {
        SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup));
        return;
    }
    ArmApproachLimits();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_ApproachPlayer)));
    ped.GoToEntity(Player(), 0);
    ped.OnNearEntity(Player(), kBikeDeal, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_StartPlayerDeal)));
}

// The deal starts when the customer has got in, so the watch for that is set before he is told to
// enter.
void cCokeHead::State_EnterPlayerCar() {
    if (InVehicle(ped)) {
        SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup));
        return;
    }
    ArmApproachLimits();
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_ApproachPlayer)));
    ped.AbortTasks();
    ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_StartPlayerDeal)));
    ped.EnterVehicle(Player().GetVehicle(), -1, true, true, 0, 1);
}

void cCokeHead::Event_ApproachPlayer() { SetState(MVK_SCRIPT_FN(cCokeHead::State_ApproachPlayer)); }

void cCokeHead::Event_StartWalkingToPlayer() { SetState(MVK_SCRIPT_FN(cCokeHead::State_StartWalkingToPlayer)); }

void cCokeHead::Event_StartPlayerDeal() { SetState(MVK_SCRIPT_FN(cCokeHead::State_StartPlayerDeal)); }

void cCokeHead::State_StartPlayerDeal() {
    if (blip.IsValid()) ConfigureMarker(blip, kFriendBlip, kHiddenMode, kFixedOne, 0);
    if (!InVehicle(ped)) {
        ped.SetIdle(0, true);
        ped.TurnToFaceEntity(Player());
    }
    // A refused request leaves the customer waiting here: only its death,
    // its fire or a rival's pick end the wait.
    if (RequestPlayerDeal()) {
        // Closed to rivals only once the mini-game has accepted; until then a rival may still take
        // him.
        openForRivals = false;
        inPlayerDeal = true;
    }
}

void cCokeHead::Event_PlayerDealDone() {
    inPlayerDeal = false;
    // The sale is reported before the customer moves on, while his ped is still held. A failed
    // deal skips this and the walk away, and goes straight to Cleanup.
    playerDealDone.Fire();
    SetState(MVK_SCRIPT_FN(cCokeHead::State_PreDealComplete));
}

void cCokeHead::Event_PlayerDealFailed() {
    inPlayerDeal = false;
    SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup));
}

// Returns the lowest empty seat of 0 to 3, or -1 when all four are taken. With a rival's driver in
// seat 0 and his passenger in seat 1, the customer gets seat 2; without a passenger he gets seat
// 1.
int32_t cCokeHead::FindFreeSeat(const Vehicle& vehicle) const {
    for (int32_t seat = 0; seat < 4; ++seat) {
        if (!vehicle.GetPassenger(seat, false).IsValid()) return seat;
    }
    return -1;
}

void cCokeHead::State_EnterRivalCar() {
    if (!IsUp(dealer)) {
        SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup));
        return;
    }
    const Vehicle car = dealer.GetVehicle();
    // He must be on foot and not held by the busy task, and the car needs an empty seat; otherwise
    // he is let go instead of being left with a dealer he can't reach.
    if (car.IsValid() && !InVehicle(ped) && !ped.HasTask(kBusyTask, false)) {
        const int32_t seat = FindFreeSeat(car);
        if (seat >= 0) {
            const sCallbackHandle fail = MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_EnterRivalCarFail));
            car.OnCatchFire(fail);
            dealer.OnExitVehicle(fail);
            dealer.OnDeath(fail);
            // The rival may move off by no more than the margin beyond the distance at this
            // moment. Unlike the approach to the player, no cap applies here.
            ped.OnFarFromEntity(dealer, Distance(ped.GetPosition(), dealer.GetPosition()) + kApproachMargin, fail);
            ped.AbortTasks();
            ped.EnterVehicle(car, seat, true, true, 0, 1);
            ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_StartRivalDeal)));
            return;
        }
    }
    SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup));
}

void cCokeHead::Event_EnterRivalCarFail() { SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup)); }

void cCokeHead::Event_StartRivalDeal() { SetState(MVK_SCRIPT_FN(cCokeHead::State_StartRivalDeal)); }

void cCokeHead::State_StartRivalDeal() {
    if (blip.IsValid()) ConfigureMarker(blip, kFriendBlip, kHiddenMode, kFixedOne, 0);
    // The driver may have died or got out while the customer was climbing in, before the watches
    // below were set, so both are tested again.
    if (!IsUp(dealer) || !InVehicle(dealer)) {
        SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup));
        return;
    }
    ClearAllObjectives();
    ClearObjective();
    const sCallbackHandle fail = MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_RivalDealFail));
    dealer.OnExitVehicle(fail);
    dealer.GetVehicle().OnCatchFire(fail);
    dealer.OnDeath(fail);
    ped.OnExitVehicle(fail);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_RivalDealInterrupt)));
    WaitFrames(kRivalDealFrames, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_RivalDealDone)));
}

void cCokeHead::Event_RivalDealFail() { SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup)); }

// The player getting into the very car where the trade goes on breaks it off. It is broken off as
// well if the customer is no longer in a vehicle.
void cCokeHead::Event_RivalDealInterrupt() {
    const Vehicle mine = ped.GetVehicle();
    if (mine.IsValid() && !mine.Equals(Player().GetVehicle())) {
        // Another vehicle: the trade goes on; the watch is one-shot.
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_RivalDealInterrupt)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup));
}

void cCokeHead::Event_RivalDealDone() {
    // Must fire before State_PreDealComplete resets dealer, because the rival's Update_Deal reads
    // an empty dealer as a deal that fell through.
    rivalDealDone.Fire();
    SetState(MVK_SCRIPT_FN(cCokeHead::State_PreDealComplete));
}

// Both kinds of finished sale, the player's and a rival's, end here. Resetting dealer releases the
// rival's claim, and a customer sitting in a car has to get out before he can walk away.
void cCokeHead::State_PreDealComplete() {
    openForRivals = false;
    dealer.Reset();
    if (blip.IsValid()) ConfigureMarker(blip, kFriendBlip, kHiddenMode, kFixedOne, 0);
    if (InVehicle(ped)) {
        ped.ExitVehicle(true, false, 1);
        ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCokeHead::Event_DealComplete)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cCokeHead::State_DealComplete));
}

void cCokeHead::Event_DealComplete() { SetState(MVK_SCRIPT_FN(cCokeHead::State_DealComplete)); }

void cCokeHead::State_DealComplete() {
    if (blip.IsValid()) ConfigureMarker(blip, kFriendBlip, kHiddenMode, kFixedOne, 0);
    ped.Wander(0);
    // He stays in the slot while he walks off, so no new customer takes his place until this time
    // and the release frames are over.
    WaitFrames(kWalkAwayFrames, MakeCallback(MVK_SCRIPT_FN(cCokeHead::Cleanup)));
}

void cCokeHead::Event_Dead() { SetState(MVK_SCRIPT_FN(cCokeHead::State_Dead)); }

void cCokeHead::State_Dead() {
    // The text is shown only if the spot where he died is in the player's view; the owner's
    // deadHandle fires either way.
    if (ped.IsValid() && IsPointVisible(ped.GetPosition(), kDeadInView, kFirstPlayer)) ShowObjective(kTextSell);
    deadHandle.Fire();
    SetState(MVK_SCRIPT_FN(cCokeHead::Cleanup));
}

// --- cSimplePed -------------------------------------------------------------

void cSimplePed::OnEnterState() {
    if (IsLive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSimplePed::Event_Dead)));
}

// Does nothing for a ped already let go. Event_Dead and the Cleanup that follows it both call
// this, so it must bear being repeated.
void cSimplePed::ReleasePed() {
    if (!ped.IsValid()) return;
    if (ped.IsAlive()) ped.SetDamageMultiplier(kNoKill);
    ped.Reset();
}

// Does nothing itself: entering it runs OnEnterState, which arms the crew member's death watch.
void cSimplePed::State_Null() {}

void cSimplePed::Event_Dead() {
    ClearCallbacks();
    deadHandle.Fire();
    blip.Clear();
    ReleasePed();
    WaitFrames(kReleaseFrames, MakeCallback(MVK_SCRIPT_FN(cSimplePed::Cleanup)));
}

void cSimplePed::Cleanup() {
    ClearCallbacks();
    blip.Clear();
    ReleasePed();
    free = true;
}

// --- cRival -----------------------------------------------------------------

void cRival::SetUpCrew(cSimplePed& member) const {
    const Ped& ped = member.ped;
    ped.SetForceRun(true);
    ped.SetAIFlag(kCrewAIFlag);
    ped.SetDriveBy(true, false);
    if (!member.IsLive()) return;
    ped.SetBurstLength(RandomInt(28, 32));
    ped.SetAccuracy(RandomInt(33, 37));
}

// Builds the car first, then the crew inside it. Without a driver the whole rival is dismissed and
// false returned, but a missing passenger is accepted. The slot must be free beforehand, which
// isn't tested here, unlike in the customer's Create.
bool cRival::Create(const ModelRequest& model, const sFixedVector& point, int32_t heading, int32_t driveValue) {
    car = creation::CreateVehicle(model, kFirstPlayer, 0, 0);
    drive = driveValue;
    if (!car.IsValid()) return false;
    car.SetPosition(point);
    car.SetHeading(heading);
    car.SetMoverBit0Inverse(1);
    if (!driver.CreateInVehicle(kCrewType, car, 0)) {
        Dismiss();
        return false;
    }
    driver.deadHandle = MakeCallback(MVK_SCRIPT_FN(cRival::Event_DudeDead));
    driver.ped.GiveWeapon(kDriverWeapon, -1, false);
    SetUpCrew(driver);
    driver.SetState(MVK_SCRIPT_FN(cSimplePed::State_Null));
    if (passenger.CreateInVehicle(kCrewType, car, 1)) {
        passenger.deadHandle = MakeCallback(MVK_SCRIPT_FN(cRival::Event_DudeDead));
        passenger.ped.GiveWeapon(kPassengerWeapon, -1, false);
        SetUpCrew(passenger);
        passenger.SetState(MVK_SCRIPT_FN(cSimplePed::State_Null));
    }
    free = false;
    noCar = false;
    // Decides where the first search starts: a draw of 0 looks around the rival's own car, any
    // other around the player. It is drawn again when a deal falls through.
    targetPlayer = RandomInt(0, 2) != 0;
    carBlip = CreateMarkerOnEntity(car, kBlipKind, kBlipPulse);
    if (carBlip.IsValid()) ConfigureMarker(carBlip, kEnemyBlip, kCarBlipMode, kFixedOne, 0);
    // Counts who was really created, 2 or 1, since the rival is over when Event_DudeDead brings
    // this to 0.
    crewAlive = (driver.IsLive() ? 1 : 0) + (passenger.IsLive() ? 1 : 0);
    SetState(MVK_SCRIPT_FN(cRival::State_SecureADeal));
    return true;
}

// Drops the members' own callbacks too, so a Cleanup still waiting from a recent death can't run
// on a crew made later in the same slot.
void cRival::ReleaseCrew() {
    ClearCallbacks();
    for (cSimplePed* member : {&driver, &passenger}) {
        member->ClearCallbacks();
        member->blip.Clear();
        member->ReleasePed();
        member->free = true;
    }
    carBlip.Clear();
    car.Reset();
}

// Ends the rival without telling the owner; Gone fires dealerDead first and then comes here. The
// slot follows two frames later, as for customers.
void cRival::Dismiss() {
    ClearCallbacks();
    ReleaseCrew();
    noCar = false;
    target = nullptr;
    targetIndex = -1;
    WaitFrames(kReleaseFrames, MakeCallback(MVK_SCRIPT_FN(cRival::MarkFree)));
}

void cRival::MarkFree() {
    ClearCallbacks();
    free = true;
}

// Arms what can interrupt a rival in any state: fire or loss of the car, a death in the crew, and
// the death of the chosen customer, which sends him searching again. The watches for a stolen car
// and for crew getting out are set only while noCar is false, as they mean nothing once the car is
// lost.
void cRival::OnEnterState() {
    if (car.IsValid() && car.IsAlive()) {
        car.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cRival::Event_StateCarOnFire)));
        car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRival::Event_StateNoCar)));
    }
    for (cSimplePed* member : {&driver, &passenger}) {
        if (member->IsLive()) member->deadHandle = MakeCallback(MVK_SCRIPT_FN(cRival::Event_DudeDead));
    }
    if (!noCar && car.IsValid()) {
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cRival::Event_StateJackedCar)));
        for (cSimplePed* member : {&driver, &passenger}) {
            if (member->IsLive() && member->ped.GetVehicle().Equals(car)) {
                member->ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cRival::Event_StateNoCar)));
            }
        }
    }
    if (target != nullptr && target->IsLive()) {
        target->ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRival::Event_UserDead)));
    }
}

// Asks the unit handler for a customer near the player or near the car. When there is none, target
// and targetIndex stay as they were, so a rival already on his way can keep his customer.
bool cRival::FindTarget(bool fromPlayer) {
    const cBIK_B02* main = MainProcess();
    if (main == nullptr) return false;
    const sFixedVector from = fromPlayer ? Player().GetPosition() : car.GetPosition();
    const int32_t index = main->unitHandler.FindCokeHeadForRival(from);
    if (index < 0) return false;
    targetIndex = index;
    // Points into the handler's fixed array and owns nothing. The slot may later hold a different
    // customer, which is why availability is checked again while driving.
    target = &MainProcess()->unitHandler.customers[static_cast<size_t>(index)];
    return true;
}

bool cRival::IsTargetAvailable() const { return target != nullptr && target->IsOpenForRival(); }

void cRival::State_SecureADeal() {
    if (car.IsValid() && car.IsAlive()) {
        // Keeps the rival moving towards the player while he has no customer to drive to.
        car.DriveToEntityRange(Player(), 20 * kFixedOne, true, true, kCruiseFlags, 40 * kFixedOne, kFixedOne);
    }
    target = nullptr;
    Update_SecureADeal();
}

// Tries at once, then again after kSearchFrames until a customer is found.
void cRival::Update_SecureADeal() {
    if (FindTarget(targetPlayer)) {
        SetState(MVK_SCRIPT_FN(cRival::State_DriveToUser));
        return;
    }
    WaitFrames(kSearchFrames, MakeCallback(MVK_SCRIPT_FN(cRival::Update_SecureADeal)));
}

void cRival::State_DriveToUser() {
    if (!IsTargetAvailable() || !car.IsValid()) {
        SetState(MVK_SCRIPT_FN(cRival::State_SecureADeal));
        return;
    }
    car.SetDriveSpeed(drive);
    car.OnStuck(MakeCallback(MVK_SCRIPT_FN(cRival::Event_Reverse)));
    car.DriveToEntity(target->ped, true, true, 33, 20 * kFixedOne, kFixedOne);
    car.OnNearEntity(target->ped, kStopRange, MakeCallback(MVK_SCRIPT_FN(cRival::Event_StopAtUser)));
    Update_DriveToUser();
}

void cRival::Update_DriveToUser() {
    if (!IsTargetAvailable()) {
        SetState(MVK_SCRIPT_FN(cRival::State_SecureADeal));
        return;
    }
    ++retargetCounter;
    // The limit is drawn anew each frame. While the counter is 150 or less no draw can be below
    // it; at 151 a draw of 150 is enough, and from 301 on any draw is. The rival then looks around
    // his car and changes course only for a different customer.
    if (RandomInt(150, 300) < retargetCounter) {
        const int32_t previous = targetIndex;
        if (FindTarget(false) && targetIndex != previous) {
            SetState(MVK_SCRIPT_FN(cRival::State_DriveToUser));
            return;
        }
        retargetCounter = 0;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRival::Update_DriveToUser)));
}

void cRival::Event_Reverse() { SetState(MVK_SCRIPT_FN(cRival::State_Reverse)); }

void cRival::State_Reverse() {
    car.SetDriverIdle();
    const int32_t r = RandomInt(0, 5);
    // A draw of 1 gives 9 and a draw of 2 gives 10; the other draws give 8, which makes that the
    // usual choice.
    car.Reverse(r == 2 ? 10 : r == 1 ? 9 : 8, kReverseFrames);
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cRival::Event_ReverseEnd)));
}

// Goes through State_DriveToUser again, which tests the customer once more, as another dealer may
// have taken him during the reversing.
void cRival::Event_ReverseEnd() { SetState(MVK_SCRIPT_FN(cRival::State_DriveToUser)); }

void cRival::Event_StopAtUser() { SetState(MVK_SCRIPT_FN(cRival::State_StopAtUser)); }

void cRival::State_StopAtUser() {
    if (target == nullptr) {
        SetState(MVK_SCRIPT_FN(cRival::State_SecureADeal));
        return;
    }
    car.BringToStop(true);
    SetState(MVK_SCRIPT_FN(cRival::State_StartDeal));
}

void cRival::State_StartDeal() {
    if (target == nullptr || !target->IsLive() || !target->BeginRivalDeal(driver.ped)) {
        SetState(MVK_SCRIPT_FN(cRival::State_SecureADeal));
        return;
    }
    // Set only after the customer has accepted, so a refused rival can't overwrite the handle of
    // the one already dealing with him.
    target->rivalDealDone = MakeCallback(MVK_SCRIPT_FN(cRival::Event_DealComplete));
    Update_Deal();
}

void cRival::Update_Deal() {
    if (target == nullptr || !target->IsLive()) {
        SetState(MVK_SCRIPT_FN(cRival::State_SecureADeal));
        return;
    }
    // While the deal lasts, both handles are valid. The customer's dealer becoming empty with the
    // driver still there means that he was let go before the sale was done, so the rival searches
    // again.
    if (target->dealer.IsValid() != driver.ped.IsValid()) {
        targetPlayer = RandomInt(0, 2) != 0;
        SetState(MVK_SCRIPT_FN(cRival::State_SecureADeal));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRival::Update_Deal)));
}

void cRival::Event_DealComplete() {
    // Stops the polling of Update_Deal before the sale is reported.
    ClearCallbacks();
    dealComplete.Fire();
    SetState(MVK_SCRIPT_FN(cRival::State_SecureADeal));
}

void cRival::Event_UserDead() { SetState(MVK_SCRIPT_FN(cRival::State_SecureADeal)); }

void cRival::Event_StateCarOnFire() { SetState(MVK_SCRIPT_FN(cRival::State_CarOnFire)); }

// Sends the crew running from the burning car, then at the player after kAttackDelay. Getting out
// can also set off Event_StateNoCar, armed in OnEnterState, so the attack may begin before the
// delay is over.
void cRival::State_CarOnFire() {
    carBlip.Clear();
    if (car.IsValid() && car.IsAlive()) {
        for (cSimplePed* member : {&driver, &passenger}) {
            if (!member->IsLive()) continue;
            member->ped.AbortTasks();
            member->ped.FleeFrom(car, kFleeFlags);
        }
    }
    WaitFrames(kAttackDelay, MakeCallback(MVK_SCRIPT_FN(cRival::Event_AttackPlayer)));
}

void cRival::Event_AttackPlayer() {
    for (cSimplePed* member : {&driver, &passenger}) {
        if (!member->IsLive()) continue;
        member->ped.AbortTasks();
        member->ped.ClearAIFlag(kCrewAIFlag);
        member->ped.KillTarget(Player(), kRunFlags);
    }
}

void cRival::Event_StateJackedCar() {
    // The watch reports any vehicle the player gets into; only this rival's own working car counts
    // as stolen.
    if (car.IsValid() && car.IsAlive() && car.Equals(Player().GetVehicle())) {
        noCar = true;
        SetState(MVK_SCRIPT_FN(cRival::State_NoCar));
        return;
    }
    // Another vehicle: the watch is one-shot.
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cRival::Event_StateJackedCar)));
}

void cRival::Event_StateNoCar() {
    noCar = true;
    SetState(MVK_SCRIPT_FN(cRival::State_NoCar));
}

void cRival::State_NoCar() {
    noCar = true;
    Event_AttackPlayer();
    Update_StateNoCar();
}

// A crew without a car fights on as long as a living member is on screen, tested once a frame.
// When none is seen the rival is over at once, so the crew isn't seen dropping out of the fight.
void cRival::Update_StateNoCar() {
    int32_t seen = 0;
    for (const cSimplePed* member : {&driver, &passenger}) {
        if (member->IsLive() && member->ped.IsOnScreen()) ++seen;
    }
    if (seen > 0) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRival::Update_StateNoCar)));
        return;
    }
    Gone();
}

// Fires dealerDead also for a crew that is alive but out of sight without its car, so to the owner
// it means that the rival is finished, not that all are dead. The handle fires before Dismiss
// releases the crew.
void cRival::Gone() {
    ClearCallbacks();
    dealerDead.Fire();
    Dismiss();
}

void cRival::Event_DudeDead() {
    // Held at 0 so that an extra report can't make the count negative. With two in the crew, the
    // first death leaves 1 and the rival carries on; the second ends him.
    crewAlive = std::max(crewAlive - 1, 0);
    if (crewAlive == 0) Gone();
}

}  // namespace bikb02
