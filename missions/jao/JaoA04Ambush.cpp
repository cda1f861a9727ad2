/*
 * Stages the street ambush as a scripted cutscene and hands the fight over to the mission. Play
 * creates the actors, sets the convoy rolling and ties numbered sequence events to callbacks,
 * which switch to the states that move the actors on. PostSetup is the handover: it deletes the
 * extras, clears most proofs and reports, whether it is reached by event 6, by the skip's fade or
 * by an end without event 6. ToMission then gives control back, reports the end and lets go of the
 * remaining actors. The flags skipped and mSwapped tell these routes apart, and Abandon reads
 * mSwapped to decide what it may still delete.
 */
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/jao/JaoA04Scenes.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoa04 {

namespace {

// Event numbers at which the sequence hands over its end: 27 leads to State_EndCutscene, 28 to
// State_SkipCutscene. Events 0 to 6, registered in Play, are the steps of the scene itself.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kSceneMode = 1;
constexpr uint16_t kAmbushHeading = 1328;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kCamFrames = 15;

constexpr int32_t kBaoPed = 6;
constexpr int32_t kConvoyPed = 19;
constexpr int32_t kEnemyPed = 8;
constexpr int32_t kGunmanWeapon = 17;
constexpr int32_t kGunmanAmmo = 2;
constexpr int32_t kGunmanSlot = 6;
constexpr int32_t kDriverType = 1;

constexpr int32_t kConvoyMph = 30;
constexpr int32_t kParkedCarMph = 70;
constexpr int32_t kTankerMph = 50;
constexpr int32_t kDriveArrival = 163840;
constexpr int32_t kDriveSecond = 4096;
constexpr uint32_t kRoadDriveFlags = 33;
constexpr uint32_t kKillFlags = 0x10000000;
constexpr uint32_t kStopWalkFlags = 0x1000000;
// Trigger radii: a ped is stopped within 2048 of its stop point, a tanker already within 30720 of
// its stand, fifteen times as far out, so its stop order comes well before the stand itself.
constexpr int32_t kStopReach = 2048;
constexpr int32_t kStandReach = 30720;
constexpr int32_t kParkedCarReach = 10240;
constexpr int32_t kParkedCarTolerance = 4096;

struct sPlace {
    sFixedVector at;
    int32_t heading;
};

// The convoy's marks, front car first.
constexpr std::array<sFixedVector, 3> kMarks{{
    {-6752829, 4724858, 0},
    {-6753239, 4690001, 0},
    {-6753525, 4654776, 0},
}};
// Same order as kMarks, because car i drives from kConvoyStarts[i] to kMarks[i]. The front car has
// 4724858 - 4335738 = 389120 to cover along y.
constexpr std::array<sFixedVector, 3> kConvoyStarts{{
    {-6752092, 4335738, 0},
    {-6751518, 4292198, 0},
    {-6752542, 4248453, 0},
}};

struct sParkedCar {
    sPlace place;
    int32_t colour;
};
// The order matters: the cars at index 1 and 3 get the two parkedDrivers, and State_MoveCar sends
// off the one at index 3. The cars at 0 and 2 stay empty and parked.
constexpr std::array<sParkedCar, 4> kParkedCars{{
    {{{-6750617, 4771020, 0}, 265}, 8},
    {{{-6765854, 4803502, 0}, 80}, 19},
    {{{-6769909, 4873052, 0}, 220}, 3},
    {{{-6870712, 4951982, 0}, 110}, 10},
}};
// Where the fourth parked car races to.
constexpr sFixedVector kParkedCarStop{-6745825, 4904017, 0};

// These four crouch at their places for the length of the scene. They get no weapon here, and
// PostSetup deletes them before the fight is reported ready.
constexpr std::array<sPlace, 4> kAttackers{{
    {{-6748692, 4784455, 0}, 180},
    {{-6778347, 4885340, 0}, 180},
    {{-6858792, 4984627, 0}, 0},
    {{-6728417, 5046804, 0}, 0},
}};
constexpr sPlace kGunman{{-6782238, 4836802, 0}, 180};
constexpr sFixedVector kGunmanWalk{-6781132, 4767989, 0};

// Used when State_HitFrontCar creates the tankers. A skip that comes earlier creates them straight
// at kStands instead.
constexpr std::array<sPlace, 2> kTankerStarts{{
    {{-6898032, 4578017, 0}, 90},
    {{-6818734, 4551884, 0}, 70},
}};
// The stands, with the headings the skip parks them at.
constexpr std::array<sPlace, 2> kStands{{
    {{-6787850, 4578140, 0}, 100},
    {{-6740418, 4592967, 0}, 60},
}};

// The stop points and headings of the player, Bao and the two guards.
constexpr std::array<sPlace, 4> kStops{{
    {{-6745743, 4634009, 0}, 0},
    {{-6801981, 4649902, 0}, 180},
    {{-6725181, 4656087, 0}, 330},
    {{-6790225, 4665221, 0}, 39},
}};

// Where the skip leaves the two hit cars as wrecks.
constexpr sPlace kFrontWreck{{-6732021, 4723097, 0}, 10};
constexpr sPlace kBaoCarWreck{{-6778101, 4697251, 0}, 310};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// The validity test must come first, so that an empty handle is not asked whether it is alive.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Sets flags one to four and six. Unproof and PostSetup later clear the first four but leave the
// sixth on; only the parked cars get the fifth as well.
void Proof(const Entity& entity) {
    if (entity.IsValid()) entity.SetProofs(true, true, true, true, false, true, false, false, false);
}

// A hit car loses its proofs; the player's target choice still never takes
// it.
void Unproof(const Entity& entity) {
    if (!entity.IsValid()) return;
    entity.SetProofs(false, false, false, false, false, true, false, false, false);
    entity.SetTargetable(false);
}

// Tells a ped still seated from one already on foot, so that callers can wait for the exit or act
// at once.
bool InVehicle(const Ped& ped) { return ped.IsValid() && ped.GetVehicle().IsValid(); }

// The caller checks the handle first; nothing is checked here.
void Place(const Vehicle& car, const sPlace& place) {
    car.SetPosition(place.at, 1, 0);
    car.SetHeading(place.heading);
}

}  // namespace

// The scene owns mFade, which the skip passes to its fade, and so frees it here.
cCutscene_Ambush::~cCutscene_Ambush() { delete mFade; }

// Clears the flags of an earlier run, starts the convoy and only then loads the sequence. The
// callbacks need the slot that LoadSequence returns, and they are registered before PlaySequence
// so that no event can come before its handler.
void cCutscene_Ambush::Play(const sCallbackHandle& postSetup, const sCallbackHandle& done) {
    CreateActors();
    skipped = 0;
    mSwapped = 0;
    stopped = {};
    tankerStopped = {};
    for (size_t i = 0; i < convoy.size(); ++i) {
        if (!Up(convoy[i])) continue;
        convoy[i].SetDriveSpeed(MphToSpeed(kConvoyMph));
        convoy[i].DriveToPosition(kMarks[i], false, false, 0, kDriveArrival, kDriveSecond);
    }
    // Both reports are stored before the sequence starts, since its events lead to the code that
    // fires them.
    postSetupReport = postSetup;
    doneReport = done;
    slot = LoadSequence(kAmbushScene, kSceneMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::Callback_Ambush)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::Callback_MoveCar)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::Callback_Respot)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::Callback_HitFrontCar)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::Callback_HitBaoCar)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::Callback_MoveTankers)));
    SetSequenceCallback(slot, 6, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::Callback_SwapEntities)));
    SetSequenceCallback(slot, kPlayedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::Callback_EndCutscene)));
    SetSequenceCallback(slot, kSkippedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::Callback_SkipCutscene)));
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kAmbushHeading, kSceneStyle, true, false, true, true);
    WaitFrames(kCamFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::Callback_WaitForCam)));
}

// Cars are created before the peds who sit in them, as CreatePedInVehicle needs an existing car.
// Creation may fail, so the cars are checked before anyone is seated, and one missing car costs
// only its own occupants.
void cCutscene_Ambush::CreateActors() {
    for (size_t i = 0; i < parkedCars.size(); ++i) {
        Vehicle& car = parkedCars[i];
        car.Assign(creation::CreateVehicle(models[kParkedModel], 0, kDriverType, 0));
        if (!car.IsValid()) continue;
        Place(car, kParkedCars[i].place);
        car.SetColour(kParkedCars[i].colour);
        car.SetProofs(true, true, true, true, true, true, false, false, false);
    }
    for (size_t i = 0; i < convoy.size(); ++i) {
        const ModelRequest& model = i == kBaoCar ? models[kBaoCarModel] : models[kConvoyModel];
        convoy[i].Assign(creation::CreateVehicle(model, 0, kDriverType, 0));
        if (convoy[i].IsValid()) Place(convoy[i], {kConvoyStarts[i], 0});
    }
    const ScriptPlayer& player = Player();
    if (player.IsValid()) {
        player.AbortTasks();
        // This hold on the player's input lasts through the whole scene; ToMission lifts it with
        // SetControlLock(1, 1).
        player.SetControlLock(0, 1);
        if (convoy[kPlayerCar].IsValid()) player.WarpIntoVehicle(convoy[kPlayerCar], 0, 0);
    }
    // Bao and the second guard share Bao's car under different seat values, 1 and 0, while the
    // first guard joins the player's car at 1.
    if (convoy[kBaoCar].IsValid()) bao.Assign(creation::CreatePedInVehicle(kBaoPed, convoy[kBaoCar], 1, 0, 1));
    Proof(bao);
    if (convoy[kFrontCar].IsValid()) {
        // Unlike the other convoy peds, the front driver gets no proofs, and State_HitFrontCar
        // does not order him out before the gunman is set on his car.
        frontDriver.Assign(creation::CreatePedInVehicle(kConvoyPed, convoy[kFrontCar], 0, 0, 0));
        frontDriver.SetCashDrop(0);
    }
    if (convoy[kPlayerCar].IsValid()) {
        firstGuard.Assign(creation::CreatePedInVehicle(kConvoyPed, convoy[kPlayerCar], 1, 0, 0));
    }
    if (convoy[kBaoCar].IsValid()) {
        secondGuard.Assign(creation::CreatePedInVehicle(kConvoyPed, convoy[kBaoCar], 0, 0, 0));
    }
    Proof(firstGuard);
    Proof(secondGuard);
    for (size_t i = 0; i < attackers.size(); ++i) {
        Ped& attacker = attackers[i];
        attacker.Assign(creation::CreatePedDefault(kEnemyPed, 0));
        if (!attacker.IsValid()) continue;
        attacker.SetPosition(kAttackers[i].at, 1);
        attacker.SetHeading(kAttackers[i].heading);
        attacker.CrouchOrStand(true);
        Proof(attacker);
    }
    gunman.Assign(creation::CreatePedDefault(kEnemyPed, 0));
    if (gunman.IsValid()) {
        gunman.SetPosition(kGunman.at, 1);
        gunman.SetHeading(kGunman.heading);
        Proof(gunman);
        gunman.GiveWeapon(kGunmanWeapon, kGunmanAmmo, true);
        gunman.SelectWeaponSlot(kGunmanSlot);
    }
    for (size_t i = 0; i < parkedDrivers.size(); ++i) {
        // Driver 0 goes into parked car 1 and driver 1 into parked car 3. The states below rely on
        // this pairing when they send car 3 off and then call its driver out.
        const Vehicle& car = parkedCars[i == 0 ? 1 : 3];
        if (!car.IsValid()) continue;
        parkedDrivers[i].Assign(creation::CreatePedInVehicle(kEnemyPed, car, 0, 0, 0));
        Proof(parkedDrivers[i]);
    }
}

// Runs kCamFrames after the sequence starts. It fades in only if the screen is still dark, so a
// scene that is already visible does not fade again.
void cCutscene_Ambush::Callback_WaitForCam() {
    if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
}

// The event callbacks only switch state; the work of each step is in the State_ method of the same
// name.
void cCutscene_Ambush::Callback_Ambush() { SetState(MVK_SCRIPT_FN(cCutscene_Ambush::State_Ambush)); }
void cCutscene_Ambush::Callback_MoveCar() { SetState(MVK_SCRIPT_FN(cCutscene_Ambush::State_MoveCar)); }
void cCutscene_Ambush::Callback_Respot() { SetState(MVK_SCRIPT_FN(cCutscene_Ambush::State_Respot)); }
void cCutscene_Ambush::Callback_HitFrontCar() { SetState(MVK_SCRIPT_FN(cCutscene_Ambush::State_HitFrontCar)); }
void cCutscene_Ambush::Callback_HitBaoCar() { SetState(MVK_SCRIPT_FN(cCutscene_Ambush::State_HitBaoCar)); }
void cCutscene_Ambush::Callback_MoveTankers() { SetState(MVK_SCRIPT_FN(cCutscene_Ambush::State_MoveTankers)); }
void cCutscene_Ambush::Callback_SwapEntities() { SetState(MVK_SCRIPT_FN(cCutscene_Ambush::State_SwapEntities)); }
void cCutscene_Ambush::Callback_EndCutscene() { SetState(MVK_SCRIPT_FN(cCutscene_Ambush::State_EndCutscene)); }
void cCutscene_Ambush::Callback_SkipCutscene() { SetState(MVK_SCRIPT_FN(cCutscene_Ambush::State_SkipCutscene)); }

// Also called from exit triggers that fire later, so a ped who has died or been deleted by then is
// passed over.
void cCutscene_Ambush::Crouch(const Ped& ped) {
    if (!Up(ped)) return;
    ped.SetHeading(180);
    ped.CrouchOrStand(true);
}

// The gunman walks to his firing place while the first parked driver gets out. OutOfCar makes the
// driver crouch once he has left the car.
void cCutscene_Ambush::State_Ambush() {
    if (Up(gunman)) gunman.GoToOnFoot(kGunmanWalk, 0);
    const Ped& driver = parkedDrivers[0];
    if (!Up(driver)) return;
    driver.ExitVehicle(true, false, 1);
    driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::OutOfCar)));
}

void cCutscene_Ambush::OutOfCar() { Crouch(parkedDrivers[0]); }

void cCutscene_Ambush::State_MoveCar() {
    const Ped& driver = parkedDrivers[0];
    // The driver may still be climbing out after State_Ambush. If so, the crouch waits for his
    // exit; if he is already on foot, he crouches now.
    if (InVehicle(driver)) {
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::OutOfCar)));
    } else {
        Crouch(driver);
    }
    const Vehicle& car = parkedCars[3];
    if (!Up(car)) return;
    car.SetDriveSpeed(MphToSpeed(kParkedCarMph));
    car.DriveToPosition(kParkedCarStop, false, false, kRoadDriveFlags, kDriveArrival, kDriveSecond);
    // The arrival is polled frame by frame from here on, starting one frame after the drive order.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::CheckCar)));
}

// Queues itself again each frame until the car is inside the circle round kParkedCarStop. The car
// sets out 124887 away in x and the circle's radius is 10240, so this takes many passes. An
// invalid car ends the polling, and PostSetup deletes this car.
void cCutscene_Ambush::CheckCar() {
    const Vehicle& car = parkedCars[3];
    if (!car.IsValid()) return;
    mParkedCarMark.SetCentreRadius(kParkedCarStop, kParkedCarReach);
    if (!mParkedCarMark.ContainsEntity(car.GetEntity(), kParkedCarTolerance)) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::CheckCar)));
        return;
    }
    // The car is stopped before its driver is told to get out, so he does not leave it at racing
    // speed.
    car.SetDriveSpeed(0);
    car.BringToStop(true);
    const Ped& driver = parkedDrivers[1];
    if (!Up(driver)) return;
    driver.ExitVehicle(true, false, 1);
    driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::OutOfCarTwo)));
}

void cCutscene_Ambush::OutOfCarTwo() { Crouch(parkedDrivers[1]); }

// Puts the convoy cars exactly on their marks, however far their drive has brought them, so that
// the attack starts from fixed places. The proofs set here hold until Unproof takes them from the
// front car and then Bao's car; the player's car keeps them.
void cCutscene_Ambush::State_Respot() {
    for (size_t i = 0; i < convoy.size(); ++i) {
        const Vehicle& car = convoy[i];
        if (!car.IsValid()) continue;
        car.SetDriveSpeed(0);
        car.BringToStop(false);
        car.SetProofs(true, true, true, true, false, true, false, false, false);
        Place(car, {kMarks[i], 0});
    }
    const Ped& driver = parkedDrivers[1];
    // Car 3 may not have arrived yet, or its driver may still be getting out. Then the crouch is
    // tied to his exit, and no exit is ordered here.
    if (InVehicle(driver)) {
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::OutOfCarTwo)));
    } else {
        Crouch(driver);
    }
}

void cCutscene_Ambush::State_HitFrontCar() {
    for (size_t i = 0; i < tankers.size(); ++i) {
        // A tanker that already exists is kept, so running this state again would not create a
        // second one.
        if (tankers[i].IsValid()) continue;
        tankers[i].Assign(creation::CreateVehicle(models[kTankerModel], 0, kDriverType, 0));
        if (!tankers[i].IsValid()) continue;
        Place(tankers[i], kTankerStarts[i]);
        tankerDrivers[i].Assign(creation::CreatePedInVehicle(kEnemyPed, tankers[i], 0, 0, 0));
    }
    // The proofs must go before the gunman gets his order, or the car would keep its protection
    // against his attack.
    Unproof(convoy[kFrontCar]);
    if (Up(gunman) && convoy[kFrontCar].IsValid()) gunman.KillTarget(convoy[kFrontCar], kKillFlags);
    // The player, Bao and the guards are told to get out now, one event before the attack on Bao's
    // car, so that they can be on foot when it comes.
    const std::array<const Ped*, 4> leaving{&bao, &firstGuard, &secondGuard, &Player()};
    for (const Ped* ped : leaving) {
        if (InVehicle(*ped)) ped->ExitVehicle(true, false, 1);
    }
}

// Called by both State_HitBaoCar and State_MoveTankers, so a ped's trigger can be armed twice; the
// stopped flags in Stop make the second firing harmless.
void cCutscene_Ambush::ArmStopTriggers() {
    const std::array<std::pair<const Ped*, sCallbackHandle>, 4> stops{{
        {&Player(), MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::StopPlayer))},
        {&bao, MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::StopBao))},
        {&firstGuard, MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::StopGuard0))},
        {&secondGuard, MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::StopGuard1))},
    }};
    for (size_t i = 0; i < stops.size(); ++i) {
        if (Up(*stops[i].first)) stops[i].first->OnNearPoint(kStops[i].at, kStopReach, stops[i].second);
    }
}

void cCutscene_Ambush::State_HitBaoCar() {
    Unproof(convoy[kBaoCar]);
    if (Up(gunman) && convoy[kBaoCar].IsValid()) gunman.KillTarget(convoy[kBaoCar], kKillFlags);
    // The player, Bao, first guard, second guard order is that of kStops, and the index is the one
    // Stop takes. Changing it in one place would send peds to each other's stop points.
    const std::array<const Ped*, 4> walkers{&Player(), &bao, &firstGuard, &secondGuard};
    for (size_t i = 0; i < walkers.size(); ++i) {
        if (Up(*walkers[i])) walkers[i]->GoToOnFoot(kStops[i].at, kStopWalkFlags);
    }
    ArmStopTriggers();
}

// Each stops once: its trigger may be armed again by the tankers' event.
void cCutscene_Ambush::Stop(size_t who) {
    if (stopped[who] != 0) return;
    // Set before the check for life, so a ped found dead or missing also counts as stopped and is
    // not looked at again.
    stopped[who] = 1;
    const std::array<const Ped*, 4> peds{&Player(), &bao, &firstGuard, &secondGuard};
    const Ped& ped = *peds[who];
    if (!Up(ped)) return;
    // The walk order has to end before the heading is set, as a ped still walking would go on
    // turning towards its goal.
    ped.AbortTasks();
    ped.SetHeading(kStops[who].heading);
    ped.CrouchOrStand(true);
}

// The triggers take handlers without arguments, so each index needs its own small method.
void cCutscene_Ambush::StopPlayer() { Stop(0); }
void cCutscene_Ambush::StopBao() { Stop(1); }
void cCutscene_Ambush::StopGuard0() { Stop(2); }
void cCutscene_Ambush::StopGuard1() { Stop(3); }

void cCutscene_Ambush::ArmTankerStops() {
    const std::array<sCallbackHandle, 2> stops{MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::StopTanker1)),
                                               MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::StopTanker2))};
    for (size_t i = 0; i < tankers.size(); ++i) {
        // The first tanker has 110182 to go in x and almost nothing in y. With a reach of 30720
        // its stop order comes after about 79462 of that way.
        if (Up(tankers[i])) tankers[i].OnNearPoint(kStands[i].at, kStandReach, stops[i]);
    }
}

void cCutscene_Ambush::State_MoveTankers() {
    for (size_t i = 0; i < tankers.size(); ++i) {
        if (!Up(tankers[i])) continue;
        tankers[i].SetDriveSpeed(MphToSpeed(kTankerMph));
        tankers[i].DriveToPosition(kStands[i].at, false, true, kRoadDriveFlags, kDriveArrival, kDriveSecond);
    }
    // Armed again because some of the peds may still be walking to their stop points when the
    // tankers start.
    ArmStopTriggers();
    ArmTankerStops();
}

void cCutscene_Ambush::StopTanker(size_t which) {
    if (tankerStopped[which] != 0) return;
    // Lets a tanker be braked once only, just as stopped does for the peds.
    tankerStopped[which] = 1;
    if (tankers[which].IsValid()) tankers[which].BringToStop(false);
}

void cCutscene_Ambush::StopTanker1() { StopTanker(0); }
void cCutscene_Ambush::StopTanker2() { StopTanker(1); }

void cCutscene_Ambush::State_SwapEntities() {
    // Once a skip has begun, its fade calls PostSetup itself. Swapping here as well would move the
    // actors before the screen is dark.
    if (skipped == 0) PostSetup();
}

// Leaves the street as the fight needs it. After a skip it first puts people, wrecks and tankers
// where the played scene would have brought them; the rest is common to both routes. Bao, the
// guards, the front driver, the convoy and the tankers are kept for ToMission or Abandon to deal
// with.
void cCutscene_Ambush::PostSetup() {
    // From here on the mission may hold the fight's actors. State_EndCutscene reads this to avoid
    // a second swap, and Abandon to leave those actors alone.
    mSwapped = 1;
    if (skipped != 0) {
        const std::array<const Ped*, 4> peds{&Player(), &bao, &firstGuard, &secondGuard};
        for (size_t i = 0; i < peds.size(); ++i) {
            if (InVehicle(*peds[i])) peds[i]->WarpOutOfVehicleTo(kStops[i].at, 1, 1);
        }
        for (auto [car, wreck] : {std::pair{&convoy[kFrontCar], &kFrontWreck}, std::pair{&convoy[kBaoCar], &kBaoCarWreck}}) {
            if (!car->IsValid()) continue;
            Place(*car, *wreck);
            // Must be read before the health is set to 0, since afterwards the car would count as
            // dead. The collision mode is thus changed only for a car wrecked here, not for one
            // the gunman had already destroyed.
            const bool alive = car->IsAlive();
            car->SetHealth(0);
            if (alive) car->SetCollisionMode(1);
        }
        // A skip before event 1 finds this car still on its way, so it is put on the mark that
        // State_Respot would have given it.
        if (convoy[kPlayerCar].IsValid()) Place(convoy[kPlayerCar], {kMarks[kPlayerCar], 0});
        for (size_t i = 0; i < tankers.size(); ++i) {
            // A skip before event 2 finds no tankers yet, but the fight needs them at their
            // stands.
            if (!tankers[i].IsValid()) {
                tankers[i].Assign(creation::CreateVehicle(models[kTankerModel], 0, kDriverType, 0));
            }
            if (!tankers[i].IsValid()) continue;
            tankers[i].SetDriverIdle();
            Place(tankers[i], kStands[i]);
        }
    }
    const std::array<const Ped*, 4> peds{&Player(), &bao, &firstGuard, &secondGuard};
    for (size_t i = 0; i < peds.size(); ++i) {
        const Ped& ped = *peds[i];
        if (!ped.IsValid()) continue;
        ped.AbortTasks();
        ped.SetHeading(kStops[i].heading);
        // Makes the player, Bao and the guards vulnerable again for the fight, except for the
        // sixth proof, which stays on. Bao and the guards are also taken out of the player's
        // target choice.
        ped.SetProofs(false, false, false, false, false, true, false, false, false);
        if (!ped.IsPlayer()) ped.SetTargetable(false);
    }
    gunman.Delete(0);
    for (Ped& driver : tankerDrivers) driver.Delete(0);
    for (Ped& driver : parkedDrivers) driver.Delete(0);
    for (Vehicle& car : parkedCars) car.Delete(0);
    for (Ped& attacker : attackers) attacker.Delete(0);
    mParkedCarMark.Clear();
    // Fired last, so that the receiver finds the extras gone and the cast in place.
    postSetupReport.Fire();
}

void cCutscene_Ambush::State_EndCutscene() {
    // An end without the swap (a missing file, a file without its event 6)
    // would leave the fight nothing: the skip's placements hand it over.
    if (mSwapped == 0) {
        // Must be set before the call, because PostSetup does its placements only when skipped is
        // nonzero.
        skipped = 1;
        PostSetup();
    }
    for (const Vehicle* car : {&convoy[kFrontCar], &convoy[kBaoCar]}) {
        // Covers a front or Bao car that outlived the gunman's attack; one already destroyed is
        // left as it is.
        if (Up(*car)) car->SetCollisionMode(1);
    }
    // A scene that ended before its camera's fade (a missing file) would
    // leave the screen dark from the intro.
    if (IsFadedOut(GetPlayer(0), true, false)) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
    ToMission();
}

// The common end of the played and the skipped scene. PostSetup has run by now on either route, so
// the fight's actors stand ready when the end is reported.
void cCutscene_Ambush::ToMission() {
    // Comes first, so that a trigger or frame wait left over from the scene cannot act on the
    // actors once the fight has them.
    ClearCallbacks();
    SetPedSoundBlock(false);
    if (IsPlayerControlTaken()) RestorePlayerControl(0, 0);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    // The intro's hold on the player's input ends with the ambush.
    if (Up(Player())) Player().SetControlLock(1, 1);
    // The flow takes the fight's actors over as it hears of the end, so the
    // scene lets go of them only after the report.
    if (!doneReport.FireAndCheckHolder()) return;
    for (Ped* ped : {&bao, &frontDriver, &firstGuard, &secondGuard}) ped->Reset();
    for (Vehicle& tanker : tankers) tanker.Reset();
    for (Vehicle& car : convoy) car.Reset();
}

// Fades out, runs PostSetup in the dark, fades in again and finishes with ToMission. The sound
// block set here is lifted by ToMission, or by Abandon if the mission ends during the fade.
void cCutscene_Ambush::State_SkipCutscene() {
    SetPedSoundBlock(true);
    // Set before the fade starts, so that an event 6 arriving meanwhile leaves the swap to the
    // fade.
    skipped = 1;
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::PostSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Ambush::ToMission)), 1, 0, kFadeFrames);
}

// Ends the scene early without firing either report. Before the swap the scene still owns its
// whole cast and deletes it all.
void cCutscene_Ambush::Abandon() {
    ClearCallbacks();
    SetPedSoundBlock(false);
    mParkedCarMark.Clear();
    // What the fight took over is the flow's clean-up's to keep or delete.
    if (mSwapped != 0) {
        // Letting go of these handles first means the deletes below no longer reach those actors.
        // The front car, Bao's car and the front driver are not released, so they are deleted even
        // after the swap.
        for (Ped* ped : {&bao, &firstGuard, &secondGuard}) ped->Reset();
        for (Vehicle& car : tankers) car.Reset();
        convoy[kPlayerCar].Reset();
    }
    for (Ped* ped : {&bao, &frontDriver, &firstGuard, &secondGuard, &gunman}) ped->Delete(0);
    for (Ped& ped : attackers) ped.Delete(0);
    for (Ped& ped : parkedDrivers) ped.Delete(0);
    for (Ped& ped : tankerDrivers) ped.Delete(0);
    for (Vehicle& car : parkedCars) car.Delete(0);
    for (Vehicle& car : tankers) car.Delete(0);
    for (Vehicle& car : convoy) car.Delete(0);
}

}  // namespace jaoa04
