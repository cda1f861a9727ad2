#pragma once
// The paramedic job's test world: the game on the sample city with its
// world started, an ambulance at one of hospital 0's patient points with
// the player at its wheel, the job launched through the director, and the
// moves its tests make on the job and the player. Places come from the
// plan.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/ScreenLayer.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/ParamedicJob.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

class cParamedicJobTestWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kSeed = 29;
    static constexpr int32_t kParamedicHudMode = 1;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(kSeed, error)) << error;
        ASSERT_GT(mRunner.RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, mPlan, &error)) << error;
        ASSERT_TRUE(mModel.Request(paramedic::kAmbulanceModel));
        mRunner.RunFrames(2);
        MissionDirector().SetMissionStatus(954, 0);
        ScriptProbe().ClearMissionEnds();
    }
    void TearDown() override {
        if (IsJobRunning()) EndJob();
        mAmbulance.Reset();
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static paramedic::cParamedic& Job() {
        return *static_cast<paramedic::cParamedic*>(paramedic::ParamedicModule().MainProcess());
    }
    static bool IsJobRunning() {
        return GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == &paramedic::ParamedicModule() &&
               paramedic::ParamedicModule().MainProcess() != nullptr;
    }
    static bool IsHudInParamedicMode() { return ScreenLayer().HudElementMode() == kParamedicHudMode; }

    sFixedVector PlanPoint(const std::string& name, int32_t* degrees = nullptr) const {
        const sCityPlace* place = mPlan.Places().Find(eCityPlaceRole::kSpot, name);
        if (place == nullptr) {
            ADD_FAILURE() << "no plan place " << name;
            return {};
        }
        if (degrees != nullptr) *degrees = place->degrees;
        return {Fixed(place->x), Fixed(place->y), Fixed(place->z)};
    }
    static int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }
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
        if (!Player().GetVehicle().Equals(mAmbulance) && !Player().WarpIntoVehicle(mAmbulance, 0, 0)) {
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
    void KillPlayer() {
        cPlayer* player = PlayerTable().Get(0);
        player->SetHealth(0);
        player->Kill();
    }
    void BustPlayer() { PlayerTable().Get(0)->Bust(); }
    // Into the middle of the plan's water nearest the ambulance.
    void SinkAmbulance() {
        const sFixedVector at = mAmbulance.GetPosition();
        double best = 1e18;
        sFixedVector into{};
        for (const sCityGroundRect& rect : mPlan.GroundRects()) {
            if (rect.kind != eCityGround::kWater) continue;
            const double x = (rect.area.minX + rect.area.maxX) / 2;
            const double y = (rect.area.minY + rect.area.maxY) / 2;
            const double dx = x - at.x / 4096.0;
            const double dy = y - at.y / 4096.0;
            if (dx * dx + dy * dy >= best) continue;
            best = dx * dx + dy * dy;
            into = {Fixed(x), Fixed(y), Fixed(-8.5)};
        }
        mAmbulance.SetPosition(into, 0, 0);
        mAmbulance.ApplyForce({0, 0, -kFixedOne}, into);
    }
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

    bool RunUntilEntered(const std::string& state, int32_t limit, bool mark = true) {
        if (mark && IsJobRunning()) Mark();
        for (int32_t i = 0; i < limit; ++i) {
            if (Entered(state)) return true;
            if (!IsJobRunning()) {
                const auto ends = ScriptProbe().MissionEnds();
                ADD_FAILURE() << "the job ended waiting for " << state << ": "
                              << (ends.empty() ? std::string("no report")
                                               : "report (" + std::to_string(ends.back().passed) + ", " +
                                                     std::to_string(ends.back().kind) + ", " +
                                                     std::to_string(ends.back().textId) + ")");
                return false;
            }
            mRunner.RunFrames(1);
        }
        if (Entered(state)) return true;
        ADD_FAILURE() << state << " not entered in " << limit << " frames\n" << ScriptProbe().Report().substr(0, 4000);
        return false;
    }
    void Mark() {
        mMarks.clear();
        if (const sScriptProcessRecord* record = ScriptProbe().Record(Job()); record != nullptr) {
            for (const sScriptStateVisit& visit : record->visits) mMarks[visit.state] = visit.count;
        }
    }
    bool Entered(const std::string& state) const {
        if (!IsJobRunning()) return false;
        const sScriptProcessRecord* record = ScriptProbe().Record(Job());
        if (record == nullptr) return false;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state != visit.state) continue;
            const auto mark = mMarks.find(state);
            return visit.count > (mark == mMarks.end() ? 0u : mark->second);
        }
        return false;
    }
    // The report the job's end gave, once it is gone.
    bool RunUntilReport(sProbeMissionEnd& end, int32_t limit) {
        const size_t before = ScriptProbe().MissionEnds().size();
        for (int32_t i = 0; i < limit && ScriptProbe().MissionEnds().size() == before; ++i) mRunner.RunFrames(1);
        if (ScriptProbe().MissionEnds().size() == before) return false;
        end = ScriptProbe().MissionEnds().back();
        return true;
    }

    void SettleAfterEnd() {
        for (int32_t i = 0;
             i < 900 && (IsJobRunning() || MissionDirector().IsMissionRunning() || Player().IsWastedOrBusted() ||
                         !Player().IsValid() || PlayerTable().Get(0)->IsRespawnSequenceRunning());
             ++i) {
            mRunner.RunFrames(1);
        }
        mRunner.RunFrames(2);
    }
    // Ends a running job as leaving the ambulance does.
    void EndJob() {
        if (!IsJobRunning()) return;
        if (Player().GetVehicle().IsValid()) LeaveAmbulance();
        Job().SetupOddjobOverTimer();
        mRunner.RunUntilMissionEnd(200);
        SettleAfterEnd();
    }

    cHeadlessScriptRunner mRunner;
    cCityPlan mPlan;
    ModelRequest mModel;
    Vehicle mAmbulance;
    std::map<std::string, uint32_t> mMarks;
};
