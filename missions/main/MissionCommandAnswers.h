/*
 * Declares the five adapters through which the script runtime reaches the missions while including
 * none of their headers. A command enters through one of the runtime's interfaces and leaves for
 * the object behind it. The adapters have no data members, so one instance of each can serve any
 * number of worlds in turn, and const on a method speaks only for the adapter, not for the shared
 * object it asks.
 */
#pragma once
// The mission flow's answers to what the script runtime's mission commands
// ask: the director's requests, the help gate, the main script's world
// objects, the gang monitor's hate and the garages. Each forwards to the
// main script's object of the moment, so it answers for whichever world
// runs; the shell registers one of each.

#include <cstdint>
#include <memory>

#include "script/runtime/GangHate.h"
#include "script/runtime/MainScriptWorld.h"
#include "script/runtime/MissionGarages.h"
#include "script/runtime/MissionHelp.h"
#include "script/runtime/MissionRequests.h"

// The queries that look up a mission id answer false for an id without a record.
class cMissionRequestsAnswers final : public iMissionRequests {
public:
    void ToggleEnvironmentOverlay(bool load) override;
    void RequestMission(uint32_t missionId) override;
    bool IsMissionStandIn(uint32_t missionId) const override;
    void ReplaceRunningMission(uint32_t missionId) override;
    void SetMissionActive(bool active) override;
    bool IsFirstMissionForced() const override;
    bool IsEndGameStarted() const override;
    // Item and amount are set only on true.
    bool GetEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount) const override;
    bool HasNoPendingPrerequisites(uint32_t missionId) const override;
    bool IsMission947Reached() const override;
    void SetMissionStatus(uint32_t missionId, uint32_t status) override;
    void SetAmbientMissionsStopped(bool stopped) override;
    void CheckCompletionAwards() override;
    void AutosaveAfterPass() override;
};

// The help gate decides whether a text appears; the bool results are its answers, passed through
// unchanged.
class cMissionHelpAnswers final : public iMissionHelp {
public:
    void RunCheckNow() override;
    bool PresentRestartOffer() override;
    void RequestPaidMissionHelp() override;
    bool ShowHint364() override;
    bool ShowOnceHelp(uint16_t textId, uint32_t progressFlag, bool defer, bool overHelp) override;
    bool ShowHelp(uint16_t textId, bool now, int32_t duration, bool force,
                  std::shared_ptr<cPersistentCallBack_Base> callback) override;
};

// Some of these objects may be absent. The dealer and warehouse commands test for that first and
// then do nothing or answer false.
class cMainScriptWorldAnswers final : public iMainScriptWorld {
public:
    void ToggleEndGameOverlay(bool on) override;
    void ToggleSafehouseSaleOverlay(bool on) override;
    bool IsTripSkipBusy() override;
    bool IsRestarterBusy() override;
    int32_t LaunchParam() const override;
    void SetAmbientTrucks(bool on) override;
    void SetAmbientServices(bool taxis, bool paramedics, bool option4, bool option8) override;
    sAmbientServices AmbientServices() const override;
    void SetAmbientCriminals(bool on) override;
    void SetAmbientAccidents(bool on) override;
    void SetTaxiTripsEnabled(bool on, int32_t value) override;
    bool IsTaxiTripActive() override;
    Vehicle GetAmbientTaxi() override;
    void EndAmbientTaxi() override;
    void SetSafehousesSuspended(bool suspend) override;
    void SetDealerMarkersShown(bool shown) override;
    // False means there was no dealer handler to take the value.
    bool SetDealerSiteFound(int32_t site, uint8_t value) override;
    // True when a job was running at the call, not when stopping it succeeded.
    bool StopWarehouseJob() override;
    void SetTollBoothsEnabled(bool on) override;
};

// The slot asked for first makes the main script's monitor when it has
// none yet, as the gang commands always begin with it.
class cGangHateAnswers final : public iGangHate {
public:
    int32_t SlotCount() const override;
    // Answers kNoGangSlot for a gang the monitor has no slot for; test for it before using the
    // result as a slot.
    int32_t SlotOf(int32_t gang) const override;
    int32_t GangInSlot(int32_t slot) const override;
    int32_t Hate(int32_t gang) const override;
    void SetHate(int32_t gang, int32_t hate) override;
    int32_t HateInSlot(int32_t slot) const override;
};

// Works on the garage manager if there is one. Without it commands do nothing, questions answer
// false and the marker comes back empty.
class cMissionGaragesAnswers final : public iMissionGarages {
public:
    void LockMissionGarages() override;
    void SetServicesDisabled(bool respray, bool bomb) override;
    void SetServicesFree(uint8_t respray, uint8_t bomb) override;
    bool SetMissionGarageLocked(const sFixedVector& point, bool locked) override;
    void SetDoorNear(const sFixedVector& point, bool open) override;
    bool WatchMissionGarage(const sFixedVector& point, const sCallbackHandle& parked, const Vehicle& expected,
                            const sCallbackHandle& entering) override;
    Marker GetMissionGarageMarker(const sFixedVector& point) const override;
    // outPosition holds a point only after true.
    bool GetNearestServicePoint(const sFixedVector& point, bool respray, bool bomb,
                                sFixedVector& outPosition) const override;
    bool IsControllingPlayer() const override;
    bool IsResprayRunning() const override;
    void SetNearestBlips(bool lockup, bool respray, bool bomb) override;
    void SetPreservedCar(const Vehicle& vehicle) override;
};
