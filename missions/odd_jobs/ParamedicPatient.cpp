/*
 * Takes one patient from spawn to delivery as a chain of script states, and builds the crash
 * scenery beside him. Setup fills in the hospital and the ped first, because the later states work
 * from those members. From then on each state gives the ped an order and arms the events or timers
 * that lead to the next one. The job learns the outcome through four handles fired for boarding,
 * arrival, saving and death. The scenery has no states: it is created once and then let go.
 */
#include "missions/odd_jobs/ParamedicPatient.h"

#include "engine/core/RandomInt.h"
#include "missions/odd_jobs/ParamedicTexts.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/StatisticsCommands.h"

namespace paramedic {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kPay = 10;
constexpr int32_t kMarkerOnPed = 4;
constexpr int32_t kMarkerAtPoint = 1;
constexpr int32_t kFlashing = 1;
constexpr int32_t kPatientBlipType = 9;
constexpr int32_t kBothDisplays = 0;
constexpr int32_t kGreetingVolume = 100;
constexpr int32_t kGreetingRange = 600;
// SetRotation gets degrees in 4.12 fixed point, so 90 degrees is passed as 90 * 4096 = 368640,
// while SetHeading gets plain degrees.
constexpr int32_t kDegrees = 4096;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

}  // namespace

// --- the patient ---

void cPatient::Setup(const sHospitalStop& stop, const sFixedVector& spawn, int32_t degrees) {
    // A patient of the last level still walking in is let go: this slot's
    // new patient takes over its process.
    ClearCallbacks();
    hospital = stop.index;
    spawnPosition = spawn;
    heading = degrees;
    dropOffPoint = stop.dropOff;
    entrancePoint = stop.entrance;
    entranceHeading = stop.entranceHeading;
    insidePoint = stop.inside;
    // The area is cleared before the ped is created, so the new patient is not standing in it when
    // that happens.
    clearingArea.SetCentreSize(spawn, {kClearHalfSize, kClearHalfSize, 0});
    clearingArea.Clear(true, true, true, true, false);
    clearingArea.Release();
    patient = creation::CreatePedDefault(kPedType, kPlayer);
    if (patient.IsValid()) {
        patient.SetPosition(spawn, 1);
        patient.SetHeading(degrees);
        patient.SetHealth(kHealth);
        // The ped code keeps no two-bit behaviour field the job could clear
        // here; the script byte is its other setting.
        patient.SetParam874(0);
    }
    // The object is reused for later patients, so these flags start afresh. previousVoiceLine is
    // kept on purpose of the greeting draw: the slot's next patient does not repeat the last one's
    // line.
    voicePlayed = false;
    delivered = false;
}

void cPatient::Blip() {
    patientBlip = CreateMarkerOnEntity(patient, kMarkerOnPed, kFlashing);
    ConfigureMarker(patientBlip, kPatientBlipType, kBothDisplays, kFixedOne, 0);
    routed = false;
}

// The ped flag the job sets while a patient waits is his being open to
// injury; its entity operation is his being a target for the player's aim.
void cPatient::SetVulnerable(bool on) {
    if (!patient.IsValid()) return;
    // The proofs are the inverse of the argument while the last two settings follow it: on clears
    // all nine proofs and makes him injurable and targetable.
    patient.SetCollisionMode(on ? 0 : 1);
    patient.SetProofs(!on, !on, !on, !on, !on, !on, !on, !on, !on);
    patient.SetInjurable(on);
    patient.SetTargetable(on);
}

// Stays true during the ride too, since delivered is set only in AtHospital once the heart is
// beating.
bool cPatient::IsWaiting() const { return patient.IsValid() && patient.IsAlive() && !delivered; }

void cPatient::OnEnterState() {
    // A delivered patient gets no death watch, so dying on the way to the door no longer reports a
    // loss. A dead one gets none either, so PatientDead does not arm itself again.
    if (delivered || !patient.IsValid() || !patient.IsAlive()) return;
    patient.OnDeath(MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupPatientDead)));
    patient.OnMarkedForRemoval(MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupGameCleansUp)));
}

void cPatient::WaitForAmbulance() {
    if (patient.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(paramedic::cPatient::PatientOnscreen));
        return;
    }
    patient.OnVisible(MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupPatientOnscreen)));
}

void cPatient::PatientOnscreen() {
    patient.TurnToFaceEntity(Player());
    WaitFrames(kTurnFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupWave)));
}

void cPatient::Wave() {
    patient.PlayAnimation(kWaveAnimA, kWaveAnimB, 0);
    // The distance is taken from the spawn point, not from the ped. The state re-enters itself
    // every kWaveFrames, which replays the wave and arms this watch anew.
    Player().OnNearPoint(spawnPosition, kArrivedRadius,
                         MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupAmbulanceHasArrived)));
    WaitFrames(kWaveFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupWave)));
}

// The greeting set follows the ped's variant, the word his own voice reads.
void cPatient::AmbulanceHasArrived() {
    patient.ClearTasks();
    if (!voicePlayed) {
        voicePlayed = true;
        voiceLine = NextVoiceLine(previousVoiceLine, [] { return RandomInt(0, kVoiceLines); });
        previousVoiceLine = voiceLine;
        const int32_t first = patient.GetPedVariant() != 0 ? kGreetingSoundsB : kGreetingSoundsA;
        PlaySoundAtPosition(first + voiceLine, kGreetingVolume, kGreetingRange, Player().GetPosition(), false);
    }
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) patient.EnterVehicle(vehicle, kPatientSeat, true, false, 0, 1);
    patient.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupPatientInAmbulance)));
    // Leaving takes 15 units but arriving takes 10, so an ambulance standing 12 units away does
    // not flip the patient between the two states.
    Player().OnFarFromPoint(spawnPosition, kLeftBehindRadius,
                            MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupLeftPatientBehind)));
}

void cPatient::LeftPatientBehind() {
    patient.GoToOnFoot(spawnPosition, 0);
    Player().OnNearPoint(spawnPosition, kArrivedRadius,
                         MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupAmbulanceHasArrived)));
}

void cPatient::PatientInAmbulance() {
    patient.SetInjurable(false);
    SetPatient(patient);
    // The watch is on the patient himself, so an ambulance that reaches the drop-off without him
    // does not count.
    patient.OnNearPoint(dropOffPoint, kDropOffRadius,
                        MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupAtHospital)));
    ClearGpsRoute(true);
    ShowObjective(kTextTakeToHospital);
    inAmbulanceHandle.Fire();
}

void cPatient::AtHospital() {
    // A false result ends the state before any member is touched. This handle can fire more than
    // once for a patient, because StillAtHospitalCheck leads back here.
    if (!atHospitalHandle.FireAndCheckHolder()) return;
    dropOffBlip.Clear();
    // With the heart stopped he is neither delivered nor taken off the monitor; the state is tried
    // again after the revival.
    if (IsFlatlining()) {
        ShowObjective(kTextReviveBeforeHospital);
        OnPatientRevived(MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::PatientResuscitated)));
        return;
    }
    ClearPatient();
    if (!patient.IsValid()) return;
    // Set before savedHandle fires, so that whoever answers it already finds IsWaiting false.
    delivered = true;
    if (!savedHandle.FireAndCheckHolder()) return;
    Player().AddMoney(kPay);
    AddActivityEarnings(kPay);
    patient.ExitVehicle(false, false, 1);
    patient.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupWalkToHospital)));
}

void cPatient::PatientResuscitated() {
    ClearAllObjectives();
    SetState(MVK_SCRIPT_FN(paramedic::cPatient::StillAtHospitalCheck));
}

void cPatient::StillAtHospitalCheck() {
    // The ambulance may have moved during the revival. The check allows 10 units where arrival
    // needed 5, so a patient 7 units away still counts and goes back to AtHospital after a few
    // frames.
    hospitalCheckArea.SetCentreRadius(dropOffPoint, kHospitalCheckRadius);
    const bool inside = patient.IsValid() && hospitalCheckArea.ContainsEntity(patient.GetEntity(), kFixedOne);
    hospitalCheckArea.Release();
    if (inside) {
        WaitFrames(kTurnFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupAtHospital)));
        return;
    }
    dropOffBlip = CreateMarkerAtPosition(dropOffPoint, kMarkerAtPoint, kFlashing);
    // The marker's radius matches the watch armed below; AtHospital clears the marker on arrival.
    dropOffBlip.SetRadius(kDropOffRadius);
    ShowObjective(kTextTakeToHospital);
    patient.OnNearPoint(dropOffPoint, kDropOffRadius,
                        MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupAtHospital)));
}

void cPatient::WalkToHospital() {
    if (hospital == kDoorlessHospital) {
        patient.GoToOnFoot(entrancePoint, 0);
        patient.OnNearPoint(entrancePoint, kEntranceRadius,
                            MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupPatientSaved)));
    } else {
        door.ped = patient;
        door.finished = MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::SetupPatientSaved));
        door.Create(entrancePoint, entranceHeading);
        door.StartWalkThrough(cDoorHandler::kEnter, true);
        patient.SetForceWalk(false);
    }
    // If the walk has not finished after 300 frames, the backup lets him go. The pay was already
    // given in AtHospital, so the result is the same.
    WaitFrames(kBackupFrames, MakeCallback(MVK_SCRIPT_FN(paramedic::cPatient::PatientSavedBackup)));
}

void cPatient::PatientCleanUp() {
    patient.SetCollisionMode(1);
    // The walk order must come before Reset, which empties the handle it is given through.
    patient.GoToOnFoot(insidePoint, kInsideWalkFlags);
    patient.Reset();
    routed = false;
}

void cPatient::PatientSavedBackup() {
    // Callbacks go first, so a late arrival or door event cannot start PatientCleanUp on an
    // emptied handle.
    ClearCallbacks();
    if (patient.IsValid()) {
        patient.AbortTasks();
        patient.Reset();
    }
    routed = false;
}

void cPatient::PatientDead() {
    if (patient.IsValid()) {
        routed = false;
        ClearGpsRoute(true);
        patientBlip.Clear();
        // A body inside a vehicle is deleted so that it does not keep the seat; one outside is
        // only let go.
        if (patient.GetVehicle().IsValid()) {
            patient.Delete(0);
        } else {
            patient.Reset();
        }
    }
    // Fired last, even for an empty handle, so the job's answer finds the ped already gone.
    deadHandle.Fire();
}

void cPatient::GameCleansUp() {
    // Removal by the game is turned into a death, so the death watch leads to PatientDead and the
    // job still hears of the loss.
    if (patient.IsValid() && patient.IsAlive()) patient.SetHealth(0);
}

void cPatient::Clear() {}

// Events go through these forwarders so that SetState enters the state instead of the body running
// as a bare callback. PatientResuscitated and PatientSavedBackup are passed as callbacks directly.
// SetupPatientSaved enters PatientCleanUp.
void cPatient::SetupPatientOnscreen() { SetState(MVK_SCRIPT_FN(paramedic::cPatient::PatientOnscreen)); }
void cPatient::SetupWave() { SetState(MVK_SCRIPT_FN(paramedic::cPatient::Wave)); }
void cPatient::SetupAmbulanceHasArrived() { SetState(MVK_SCRIPT_FN(paramedic::cPatient::AmbulanceHasArrived)); }
void cPatient::SetupLeftPatientBehind() { SetState(MVK_SCRIPT_FN(paramedic::cPatient::LeftPatientBehind)); }
void cPatient::SetupPatientInAmbulance() { SetState(MVK_SCRIPT_FN(paramedic::cPatient::PatientInAmbulance)); }
void cPatient::SetupAtHospital() { SetState(MVK_SCRIPT_FN(paramedic::cPatient::AtHospital)); }
void cPatient::SetupWalkToHospital() { SetState(MVK_SCRIPT_FN(paramedic::cPatient::WalkToHospital)); }
void cPatient::SetupPatientSaved() { SetState(MVK_SCRIPT_FN(paramedic::cPatient::PatientCleanUp)); }
void cPatient::SetupPatientDead() { SetState(MVK_SCRIPT_FN(paramedic::cPatient::PatientDead)); }
void cPatient::SetupGameCleansUp() { SetState(MVK_SCRIPT_FN(paramedic::cPatient::GameCleansUp)); }

// --- the scene ---

void cAccidentScene::CreateCar(int32_t model, const sFixedVector& position, int32_t degrees, bool flipped) {
    carModel.Request(model);
    carPosition = position;
    carHeading = degrees;
    upsideDown = flipped;
    car = creation::CreateVehicle(carModel, kPlayer, 1, 0);
    if (!car.IsValid()) return;
    car.SetPosition(carPosition, 0, 0);
    car.SetHeading(carHeading);
    car.SetHealth(kCarHealth);
    // This model is laid on its side one unit up, whatever flipped says. Others turn over only
    // when flipped, raised by 10240 / 4096 = 2.5 units.
    if (car.GetModelIndex() == kSideModel) {
        car.SetPosition({carPosition.x, carPosition.y, carPosition.z + kSideLift}, 0, 0);
        car.SetRotation(0, 90 * kDegrees, carHeading * kDegrees);
    } else {
        car.SetDoorsLocked(true);
        if (upsideDown) {
            car.SetPosition({carPosition.x, carPosition.y, carPosition.z + kRoofLift}, 0, 0);
            car.SetRotation(180 * kDegrees, 0, carHeading * kDegrees);
        }
    }
    car.SetImmovable(true);
}

void cAccidentScene::CreateBody(const sFixedVector& position, int32_t degrees) {
    pedKind = kBodyKind;
    pedPosition = position;
    pedHeading = degrees;
    deadPed = creation::CreatePedDefault(pedKind, kPlayer);
    if (!deadPed.IsValid()) return;
    deadPed.SetPosition(pedPosition, 0);
    deadPed.SetHeading(pedHeading);
    // The ped is created alive and placed first, then killed by zero health.
    deadPed.SetHealth(0);
}

void cAccidentScene::Release() {
    // Resetting the handles deletes nothing; the car and the body stay behind without an owner
    // here.
    deadPed.Reset();
    car.Reset();
    carModel.Release();
}

}  // namespace paramedic
