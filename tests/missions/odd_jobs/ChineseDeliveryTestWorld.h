#pragma once
// The food delivery job's test world: the game on the sample city with its
// world started, a delivery vehicle (model 100) at one of the job's start
// points with the player on it, the job launched through the director, and
// the moves its tests make on the job, its customers and the player.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>

#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/ChineseDelivery.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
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

class cChineseDeliveryTestWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kSeed = 29;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(kSeed, error)) << error;
        ASSERT_GT(mRunner.RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, mPlan, &error)) << error;
        ASSERT_TRUE(mModel.Request(chinese::kVanModel));
        mRunner.RunFrames(2);
        ScriptProbe().ClearMissionEnds();
    }
    void TearDown() override {
        if (IsJobRunning()) EndJob();
        mVan.Reset();
    }

    // The last end report as (passed, kind, text), kind 99 for none.
    struct sReport {
        bool passed = false;
        uint32_t kind = 99;
        uint32_t text = 0;
    };
    static sReport LastReport() {
        const auto ends = ScriptProbe().MissionEnds();
        if (ends.empty()) return {};
        return {ends.back().passed != 0, static_cast<uint32_t>(ends.back().kind), static_cast<uint32_t>(ends.back().textId)};
    }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static chinese::cChineseDelivery& Job() { return *chinese::RunningJob(); }
    static bool IsJobRunning() {
        return GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == &chinese::ChineseDeliveryModule() &&
               chinese::RunningJob() != nullptr;
    }

    sFixedVector PlanPoint(const std::string& name, int32_t* degrees = nullptr) const {
        const sCityPlace* place = mPlan.Places().Find(eCityPlaceRole::kSpot, name);
        if (place == nullptr) {
            ADD_FAILURE() << "no place " << name;
            return {};
        }
        if (degrees != nullptr) *degrees = place->degrees;
        return {Fixed(place->x), Fixed(place->y), Fixed(place->z)};
    }
    static int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

    // The player on a delivery vehicle at the start point (or on foot
    // there), the job asked for through the director and running once
    // its first round waits.
    bool Launch(int32_t start = 0, bool onFoot = false) {
        const sFixedVector at = PlanPoint("deliver-start-" + std::to_string(start));
        if (onFoot) {
            if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(at, 1, 1);
            Player().SetPosition(at, 1);
        } else {
            if (!mVan.IsValid() || !mVan.IsAlive()) {
                mVan.Reset();
                mVan = creation::CreateVehicle(mModel, 0, -1, 0);
            }
            if (!mVan.IsValid()) {
                ADD_FAILURE() << "no delivery vehicle made";
                return false;
            }
            mVan.SetPosition(at, 0, 1);
            if (!Player().GetVehicle().Equals(mVan) && !Player().WarpIntoVehicle(mVan, 0, 0)) {
                ADD_FAILURE() << "the player not put on the vehicle";
                return false;
            }
        }
        Player().SetWantedLevel(0, false, false, true);
        mRunner.RequestMission(chinese::kMissionId);
        mMarks.clear();
        for (int32_t i = 0; i < 60 && !IsJobRunning(); ++i) mRunner.RunFrames(1);
        if (!IsJobRunning()) {
            ADD_FAILURE() << "the job did not start";
            return false;
        }
        return true;
    }
    // Launch and the first round waiting.
    bool LaunchToReady(int32_t start = 0, bool onFoot = false) {
        return Launch(start, onFoot) && RunUntilEntered("chinese::cChineseDelivery::READY", 400);
    }

    void Quit() { Job().quitWatcher.Quit(); }
    void KillPlayer() {
        cPlayer* player = PlayerTable().Get(0);
        player->SetHealth(0);
        player->Kill();
    }
    void BustPlayer() { PlayerTable().Get(0)->Bust(); }

    // The job's waits fired through the probe's injector.
    bool FireWait(const cScriptProcessBase& process, const char* callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (std::string(wait.callback) == callback) return mRunner.Fire(wait);
        }
        return false;
    }
    static bool HasWait(const cScriptProcessBase& process, const char* callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (std::string(wait.callback) == callback) return true;
        }
        return false;
    }
    static int32_t CountWaits(const cScriptProcessBase& process, const char* callback) {
        int32_t n = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (std::string(wait.callback) == callback) ++n;
        }
        return n;
    }

    bool RunUntilEntered(const std::string& state, int32_t limit, bool mark = true) {
        return RunUntilEnteredBy(IsJobRunning() ? static_cast<const cScriptProcessBase*>(&Job()) : nullptr, state, limit,
                                 mark);
    }
    // The same for any process of the job (a customer).
    bool RunUntilEnteredBy(const cScriptProcessBase* process, const std::string& state, int32_t limit,
                           bool mark = true) {
        if (process == nullptr) {
            ADD_FAILURE() << "no process";
            return false;
        }
        if (mark) Mark(*process);
        for (int32_t i = 0; i <= limit; ++i) {
            if (!IsJobRunning()) {
                const sReport report = LastReport();
                ADD_FAILURE() << "the job ended waiting for " << state << ": report (" << report.passed << ", "
                              << report.kind << ", " << report.text << ")";
                return false;
            }
            if (Entered(*process, state)) return true;
            if (i < limit) mRunner.RunFrames(1);
        }
        ADD_FAILURE() << state << " not entered in " << limit << " frames\n" << Listing();
        return false;
    }
    static std::string Listing() {
        const std::string all = ScriptProbe().Report();
        const size_t at = all.find("chinese::cChineseDelivery (mission)");
        return at == std::string::npos ? all.substr(0, 4000) : all.substr(at, 4000);
    }
    void Mark(const cScriptProcessBase& process) {
        auto& marks = mMarks[&process];
        marks.clear();
        if (const sScriptProcessRecord* record = ScriptProbe().Record(process); record != nullptr) {
            for (const sScriptStateVisit& visit : record->visits) marks[visit.state] = visit.count;
        }
    }
    bool Entered(const cScriptProcessBase& process, const std::string& state) const {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return false;
        const auto found = mMarks.find(&process);
        for (const sScriptStateVisit& visit : record->visits) {
            if (state != visit.state) continue;
            uint32_t before = 0;
            if (found != mMarks.end()) {
                const auto mark = found->second.find(state);
                if (mark != found->second.end()) before = mark->second;
            }
            return visit.count > before;
        }
        return false;
    }

    // The newest entry of the objective log is the text.
    static bool IsObjective(uint16_t id) {
        const uint16_t* text = ScriptTextById(id);
        return text != nullptr && IsLogHead(std::u16string(reinterpret_cast<const char16_t*>(text)));
    }
    static bool IsObjectiveFormatted(uint16_t id, std::initializer_list<int32_t> values) {
        const uint16_t* text = FormatText(id, std::span<const int32_t>(values.begin(), values.size()));
        return text != nullptr && IsLogHead(std::u16string(reinterpret_cast<const char16_t*>(text)));
    }
    static bool IsLogHead(const std::u16string& expected) {
        const MessageLog::sNode* head = HUDText::Log().Head();
        if (head == nullptr || head->Text() == nullptr || head->Text()->GetString() == nullptr) return false;
        return expected == reinterpret_cast<const char16_t*>(head->Text()->GetString());
    }

    // The player off the vehicle onto the customer's doorstep.
    void StepOnto(const chinese::cSamCustomer& customer) {
        const sFixedVector step = customer.Doorstep();
        if (Player().GetVehicle().IsValid()) {
            Player().WarpOutOfVehicleTo(step, 1, 1);
        } else {
            Player().SetPosition(step, 1);
        }
    }

    void SettleAfterEnd() {
        for (int32_t i = 0; i < 900 && (IsJobRunning() || MissionDirector().IsMissionRunning() ||
                                        Player().IsWastedOrBusted() || !Player().IsValid() ||
                                        PlayerTable().Get(0)->IsRespawnSequenceRunning());
             ++i) {
            mRunner.RunFrames(1);
        }
        mRunner.RunFrames(2);
        mVan.Reset();
    }
    void EndJob() {
        if (!IsJobRunning()) return;
        Quit();
        mRunner.RunUntilMissionEnd(200);
        SettleAfterEnd();
    }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }

    cHeadlessScriptRunner mRunner;
    cCityPlan mPlan;
    ModelRequest mModel;
    Vehicle mVan;
    std::map<const cScriptProcessBase*, std::map<std::string, uint32_t>> mMarks;
};
