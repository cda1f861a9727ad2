/*
 * Carries the script runtime's mission commands to the objects that can act on them, looking each
 * object up again at the call instead of keeping a pointer. The classes hold no state, so what a
 * caller sees comes from the director, the help gate, the main script's world objects, the gang
 * monitor or the garage manager. Many methods are a plain hop. The others add what the target
 * can't do for itself: they test that it exists, pick the value to give back when it doesn't, or
 * turn its result into the form the interface promises.
 */
#include "missions/main/MissionCommandAnswers.h"

#include <cstddef>
#include <utility>

#include "missions/ambient/AmbDealerHandler.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/ambient/TollBoothManager.h"
#include "missions/ambient/WHouseManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/OverlayManager.h"

// --- the director ----------------------------------------------------------

void cMissionRequestsAnswers::ToggleEnvironmentOverlay(bool load) { MissionDirector().ToggleEnvironmentOverlay(load); }

// Only notes the request: the director keeps the id as pending and launches it from a later
// update, once the mission slot is free, so the mission does not run yet when this returns. A
// mission whose module is not built is refused there with a trace.
void cMissionRequestsAnswers::RequestMission(uint32_t missionId) { MissionDirector().RequestMission(missionId); }

// False also answers an id without a record, so it does not prove that the mission can be started.
bool cMissionRequestsAnswers::IsMissionStandIn(uint32_t missionId) const {
    return MissionDirector().IsMissionStandIn(missionId);
}

// Has no effect unless a mission module is running. The running one is stopped without an end
// report, so it brings no reward, no message and no restart offer.
void cMissionRequestsAnswers::ReplaceRunningMission(uint32_t missionId) {
    MissionDirector().ReplaceRunningMission(missionId);
}

// True suspends the world as a launch does, but leaves the drug dealers' markers alone; false
// clears the busy flag and brings the ambient trucks back.
void cMissionRequestsAnswers::SetMissionActive(bool active) { MissionDirector().SetMissionActive(active); }

bool cMissionRequestsAnswers::IsFirstMissionForced() const { return MissionDirector().IsFirstMissionForced(); }

bool cMissionRequestsAnswers::IsEndGameStarted() const { return MissionDirector().IsEndGameStarted(); }

// Takes a record index, not a mission id. The two outputs are written only when the answer is
// true, that is, when that mission is available now.
bool cMissionRequestsAnswers::GetEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount) const {
    return MissionDirector().GetEntryCost(recordIndex, item, amount);
}

bool cMissionRequestsAnswers::HasNoPendingPrerequisites(uint32_t missionId) const {
    return MissionDirector().HasNoPendingPrerequisites(missionId);
}

// True from the time the mission is the active one, not just after it has been passed.
bool cMissionRequestsAnswers::IsMission947Reached() const { return MissionDirector().IsMission947Reached(); }

// Writes the status and nothing else: contacts do not advance and no prerequisite is released, as
// they would be when the director marks a mission done.
void cMissionRequestsAnswers::SetMissionStatus(uint32_t missionId, uint32_t status) {
    MissionDirector().SetMissionStatus(missionId, status);
}

// Stopping touches only the starters that already exist; restarting makes them when needed.
void cMissionRequestsAnswers::SetAmbientMissionsStopped(bool stopped) {
    MissionDirector().SetAmbientMissionsStopped(stopped);
}

void cMissionRequestsAnswers::CheckCompletionAwards() { MissionDirector().CheckCompletionAwards(); }

// Saves only with autosave on and outside a replay, but clears the director's passed mark in
// either case.
void cMissionRequestsAnswers::AutosaveAfterPass() { MissionDirector().AutosaveAfterPass(); }

// --- the help gate ---------------------------------------------------------

void cMissionHelpAnswers::RunCheckNow() { ContextHelp().RunCheckNow(); }

// The offer is kept by the restarter and not by the help gate, so the gate is lent the restarter
// for this call.
bool cMissionHelpAnswers::PresentRestartOffer() { return ContextHelp().PresentRestartOffer(MissionRestarter()); }

void cMissionHelpAnswers::RequestPaidMissionHelp() { ContextHelp().RequestPaidMissionHelp(); }

bool cMissionHelpAnswers::ShowHint364() { return ContextHelp().ShowHint364(); }

bool cMissionHelpAnswers::ShowOnceHelp(uint16_t textId, uint32_t progressFlag, bool defer, bool overHelp) {
    return ContextHelp().ShowOnceHelp(textId, progressFlag, defer, overHelp);
}

bool cMissionHelpAnswers::ShowHelp(uint16_t textId, bool now, int32_t duration, bool force,
                                   std::shared_ptr<cPersistentCallBack_Base> callback) {
    // The callback came in by value, so moving it hands this reference on without another count on
    // the shared pointer.
    return ContextHelp().ShowHelp(textId, now, duration, force, std::move(callback));
}

// --- the main script's world objects -----------------------------------------

void cMainScriptWorldAnswers::ToggleEndGameOverlay(bool on) { gScriptMain.ToggleEndGameOverlay(on); }

void cMainScriptWorldAnswers::ToggleSafehouseSaleOverlay(bool on) { gScriptMain.ToggleSafehouseSaleOverlay(on); }

bool cMainScriptWorldAnswers::IsTripSkipBusy() { return gScriptMain.IsTripSkipBusy(); }

bool cMainScriptWorldAnswers::IsRestarterBusy() { return gScriptMain.IsRestarterBusy(); }

// The same value the director reads when it decides whether a mission with an entry cost counts as
// started.
int32_t cMainScriptWorldAnswers::LaunchParam() const { return GetLaunchParam(); }

void cMainScriptWorldAnswers::SetAmbientTrucks(bool on) { gScriptMain.SetAmbientTrucks(on); }

void cMainScriptWorldAnswers::SetAmbientServices(bool taxis, bool paramedics, bool option4, bool option8) {
    gScriptMain.SetAmbientServices(taxis, paramedics, option4, option8);
}

sAmbientServices cMainScriptWorldAnswers::AmbientServices() const { return gScriptMain.AmbientServices(); }

void cMainScriptWorldAnswers::SetAmbientCriminals(bool on) { gScriptMain.SetAmbientCriminals(on); }

void cMainScriptWorldAnswers::SetAmbientAccidents(bool on) { gScriptMain.SetAmbientAccidents(on); }

void cMainScriptWorldAnswers::SetTaxiTripsEnabled(bool on, int32_t value) {
    gScriptMain.SetTaxiTripsEnabled(on, value);
}

bool cMainScriptWorldAnswers::IsTaxiTripActive() { return gScriptMain.IsTaxiTripActive(); }

Vehicle cMainScriptWorldAnswers::GetAmbientTaxi() { return gScriptMain.GetAmbientTaxi(); }

void cMainScriptWorldAnswers::EndAmbientTaxi() { gScriptMain.EndAmbientTaxi(); }

void cMainScriptWorldAnswers::SetSafehousesSuspended(bool suspend) { gScriptMain.SetSafehousesSuspended(suspend); }

void cMainScriptWorldAnswers::SetDealerMarkersShown(bool shown) {
    // Without a dealer handler the request is dropped and not remembered: a handler made later
    // does not learn of it from here.
    if (gScriptMain.HasDealerHandler()) gScriptMain.DealerHandler().SetMarkersShown(shown);
}

bool cMainScriptWorldAnswers::SetDealerSiteFound(int32_t site, uint8_t value) {
    // False tells the caller that there was no handler to take the value; true says only that it
    // was passed on.
    if (!gScriptMain.HasDealerHandler()) return false;
    gScriptMain.DealerHandler().SetSiteFound(site, value);
    return true;
}

bool cMainScriptWorldAnswers::StopWarehouseJob() {
    if (!gScriptMain.HasWarehouseManager()) return false;
    cWHouseManager& manager = gScriptMain.WarehouseManager();
    // Read before StopJob, because the answer is whether a job was running when the command came.
    // StopJob is called even if none was.
    const bool running = IsOverlayRunning(manager.JobHandle());
    manager.StopJob();
    return running;
}

void cMainScriptWorldAnswers::SetTollBoothsEnabled(bool on) { gScriptMain.TollBooths().SetEnabled(on); }

// --- the gang monitor --------------------------------------------------------

int32_t cGangHateAnswers::SlotCount() const { return cGangMonitor::kSlotCount; }

int32_t cGangHateAnswers::SlotOf(int32_t gang) const {
    // The monitor's own mark for a gang without a slot is turned into the interface's, so the
    // runtime need not know the monitor's constants.
    const int32_t slot = gScriptMain.GangMonitor().SlotOf(gang);
    return slot == cGangMonitor::kNoSlot ? kNoGangSlot : slot;
}

// Reads a fixed table and needs no monitor object. The slot is used as an index as it comes, so
// callers keep it from 0 to SlotCount() - 1.
int32_t cGangHateAnswers::GangInSlot(int32_t slot) const { return cGangMonitor::kGangs[static_cast<size_t>(slot)]; }

int32_t cGangHateAnswers::Hate(int32_t gang) const { return gScriptMain.GangMonitor().Hate(gang); }

void cGangHateAnswers::SetHate(int32_t gang, int32_t hate) { gScriptMain.GangMonitor().SetHate(gang, hate); }

int32_t cGangHateAnswers::HateInSlot(int32_t slot) const { return gScriptMain.GangMonitor().HateInSlot(slot); }

// --- the garages -------------------------------------------------------------

void cMissionGaragesAnswers::LockMissionGarages() {
    // The lookup can give null, and the command then has no effect. The methods below keep to the
    // same pattern, and those with a result give back false or an empty value instead.
    if (GarageManager* garages = FindGarageManager()) garages->LockMissionGarages();
}

void cMissionGaragesAnswers::SetServicesDisabled(bool respray, bool bomb) {
    if (GarageManager* garages = FindGarageManager()) garages->SetServicesDisabled(respray, bomb);
}

void cMissionGaragesAnswers::SetServicesFree(uint8_t respray, uint8_t bomb) {
    if (GarageManager* garages = FindGarageManager()) garages->SetServicesFree(respray, bomb);
}

bool cMissionGaragesAnswers::SetMissionGarageLocked(const sFixedVector& point, bool locked) {
    GarageManager* garages = FindGarageManager();
    // False has two causes, no garage manager or a zero from it, and the caller can't tell them
    // apart.
    return garages != nullptr && garages->SetMissionGarageLocked(point, locked) != 0;
}

void cMissionGaragesAnswers::SetDoorNear(const sFixedVector& point, bool open) {
    if (GarageManager* garages = FindGarageManager()) garages->SetDoorNear(point, open);
}

bool cMissionGaragesAnswers::WatchMissionGarage(const sFixedVector& point, const sCallbackHandle& parked,
                                                const Vehicle& expected, const sCallbackHandle& entering) {
    GarageManager* garages = FindGarageManager();
    return garages != nullptr && garages->WatchMissionGarage(point, parked, expected, entering) != 0;
}

Marker cMissionGaragesAnswers::GetMissionGarageMarker(const sFixedVector& point) const {
    const GarageManager* garages = FindGarageManager();
    // With no manager the caller gets a default-built Marker.
    return garages != nullptr ? garages->GetMissionGarageMarker(point) : Marker();
}

bool cMissionGaragesAnswers::GetNearestServicePoint(const sFixedVector& point, bool respray, bool bomb,
                                                    sFixedVector& outPosition) const {
    const GarageManager* garages = FindGarageManager();
    // Without a manager outPosition is left as the caller set it, so it may be read only after
    // true.
    return garages != nullptr && garages->GetNearestServicePoint(point, respray, bomb, outPosition);
}

bool cMissionGaragesAnswers::IsControllingPlayer() const {
    const GarageManager* garages = FindGarageManager();
    return garages != nullptr && garages->IsControllingPlayer();
}

bool cMissionGaragesAnswers::IsResprayRunning() const {
    const GarageManager* garages = FindGarageManager();
    return garages != nullptr && garages->IsResprayRunning();
}

void cMissionGaragesAnswers::SetNearestBlips(bool lockup, bool respray, bool bomb) {
    if (GarageManager* garages = FindGarageManager()) garages->SetNearestBlips(lockup, respray, bomb);
}

// Goes to a free function and not through FindGarageManager, so it does not depend on this file
// finding a manager.
void cMissionGaragesAnswers::SetPreservedCar(const Vehicle& vehicle) { PreserveCar(vehicle); }
