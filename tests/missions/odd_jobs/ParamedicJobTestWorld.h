#pragma once
// The paramedic job's test world: the game on the sample city with its
// world started, an ambulance at one of hospital 0's patient points with
// the player at its wheel, the job launched through the director, and the
// moves its tests make on the job and the player. Places come from the
// plan.

#include <cstdint>

#include "engine/core/ScreenLayer.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/odd_jobs/ParamedicJob.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "tests/game/PlayerSeat.h"
#include "tests/missions/odd_jobs/OddJobTestWorld.h"

class cParamedicJobTestWorld : public cOddJobTestWorld {
protected:
    cParamedicJobTestWorld()
        : cOddJobTestWorld(paramedic::ParamedicModule(), "paramedic::cParamedic (mission)") {}

    static constexpr uint32_t kSeed = 29;
    static constexpr int32_t kParamedicHudMode = 1;

    void SetUp() override {
        StartWorld(kSeed, paramedic::kAmbulanceModel);
        MissionDirector().SetMissionStatus(954, 0);
        ScriptProbe().ClearMissionEnds();
    }
    void TearDown() override {
        if (IsJobRunning()) EndJob();
        mAmbulance.Reset();
    }

    static paramedic::cParamedic& Job() {
        return *static_cast<paramedic::cParamedic*>(paramedic::ParamedicModule().MainProcess());
    }
    static bool IsHudInParamedicMode() { return ScreenLayer().HudElementMode() == kParamedicHudMode; }

    // Hospital 0's patient point 1, 120 units east of it: the hospital's
    // area holds it.
    sFixedVector StartPoint() const { return PlanPoint("paramedic-patient-0-1"); }

    // The ambulance at the start with the player at its wheel.
    bool SeatPlayer() {
        if (!mAmbulance.IsValid() || !mAmbulance.IsAlive()) {
            mAmbulance.Reset();
            mAmbulance = creation::CreateVehicle(mModel, 0, -1, 0);
        }
        if (!mAmbulance.IsValid()) {
            ADD_FAILURE() << "no ambulance made";
            return false;
        }
        mAmbulance.SetHealth(250);
        mAmbulance.SetPosition(StartPoint(), 0, 1);
        if (!Player().GetVehicle().Equals(mAmbulance) && !SeatPlayerIn(mAmbulance.GetEntity())) {
            ADD_FAILURE() << "the player not put in the ambulance";
            return false;
        }
        Player().SetWantedLevel(0, false, false, true);
        return true;
    }
    // The job asked for with the player in the ambulance, running once
    // its first level's patients wait.
    bool Launch() {
        if (!SeatPlayer()) return false;
        mRunner.RequestMission(paramedic::kMissionId);
        for (int32_t i = 0; i < 60 && !IsJobRunning(); ++i) mRunner.RunFrames(1);
        if (!RunUntilEntered("paramedic::cParamedic::InitialisePatients", 200)) return false;
        return true;
    }
    void PlaceAmbulance(const sFixedVector& at) { mAmbulance.SetPosition(at, 0, 1); }
    void LeaveAmbulance() { Player().WarpOutOfVehicleTo(mAmbulance.GetOffsetPosition({Fixed(-4.0), 0, 0}), 1, 1); }
    void SinkAmbulance() { Sink(mAmbulance); }
    // The first waiting patient of the level seated in the ambulance, as
    // his own boarding would leave him.
    int32_t BoardFirstPatient() {
        paramedic::cParamedic& job = Job();
        for (int32_t i = 0; i < job.patientCount; ++i) {
            paramedic::cPatient& patient = job.patients[static_cast<size_t>(i)];
            if (!patient.IsWaiting()) continue;
            if (!patient.patient.WarpIntoVehicle(mAmbulance, 2, 0)) continue;
            patient.SetState(MVK_SCRIPT_FN(paramedic::cPatient::PatientInAmbulance));
            return i;
        }
        ADD_FAILURE() << "no patient boarded";
        return -1;
    }

    // Ends a running job as leaving the ambulance does.
    void EndJob() {
        if (!IsJobRunning()) return;
        if (Player().GetVehicle().IsValid()) LeaveAmbulance();
        Job().SetupOddjobOverTimer();
        mRunner.RunUntilMissionEnd(200);
        SettleAfterEnd();
    }

    Vehicle mAmbulance;
};
