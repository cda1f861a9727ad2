#pragma once
// The fire-fighter job's test world: one game on the sample city for the
// program with its world started, a fire truck at a plan place with the
// player in it, the job launched through the director, and the moves its
// tests make on the job, its scene and the player.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/FireFighterJob.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/PlayerSeat.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

class cFireFighterTestWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kSeed = 31;

    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        sPlan = std::make_unique<cCityPlan>();
        ASSERT_TRUE(ParseCityPlan(text, *sPlan, &error)) << error;
        sModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sModel->Request(firefigher::kTruckModel));
        sRunner->RunFrames(2);
    }
    static void TearDownTestSuite() {
        sTruck.Reset();
        sModel.reset();
        sPlan.reset();
        sRunner.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(Player().IsValid());
        cProgressRecord::SetFireFighterValue(0);
        ScriptProbe().ClearMissionEnds();
    }
    void TearDown() override {
        if (IsJobRunning()) EndJob();
        // What a scene left to the world goes, so the next test finds the
        // streets as the first did.
        for (const sFixedVector& at : mCleared) {
            Area scene;
            scene.SetCentreRadius(at, Fixed(160.0));
            scene.Clear(true, true, true, true, true);
        }
        mCleared.clear();
        sRunner->RunFrames(2);
    }

    static cHeadlessScriptRunner& Runner() { return *sRunner; }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static firefigher::cFireFighter& Job() { return *firefigher::RunningJob(); }
    static bool IsJobRunning() {
        return GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == &firefigher::FireFighterModule() &&
               firefigher::RunningJob() != nullptr;
    }
    static int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }
    static sFixedVector PlanPoint(const std::string& name, int32_t* degrees = nullptr) {
        const sCityPlace* place = sPlan->Places().Find(eCityPlaceRole::kSpot, name);
        if (place == nullptr) {
            ADD_FAILURE() << "no place " << name;
            return {};
        }
        if (degrees != nullptr) *degrees = place->degrees;
        return {Fixed(place->x), Fixed(place->y), Fixed(place->z)};
    }

    // The truck at the place with the player in it (or the player on foot
    // there), the job asked for through the director and running.
    bool Launch(const std::string& place, bool onFoot = false) {
        SettleAfterEnd();
        int32_t degrees = 0;
        const sFixedVector at = PlanPoint(place, &degrees);
        if (onFoot) {
            if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(at, 1, 1);
            Player().SetPosition(at, 1);
        } else if (!SeatInTruck(at, degrees)) {
            return false;
        }
        Player().SetWantedLevel(0, false, false, true);
        mCleared.push_back(at);
        mReportsAtLaunch = ReportCount();
        sRunner->RequestMission(firefigher::kMissionId);
        mMarks.clear();
        for (int32_t i = 0; i < 60 && !IsJobRunning(); ++i) sRunner->RunFrames(1);
        if (!IsJobRunning()) {
            ADD_FAILURE() << "the job did not start";
            return false;
        }
        return true;
    }
    // The truck at the point with the player in it.
    static bool SeatInTruck(const sFixedVector& at, int32_t degrees) {
        for (int32_t attempt = 0; attempt < 2; ++attempt) {
            // One the world took over (a driver of its own) is left to it.
            if (attempt > 0 || !sTruck.IsValid() || !sTruck.IsAlive()) {
                sTruck.Reset();
                sTruck = creation::CreateVehicle(*sModel, 0, -1, 0);
            }
            if (!sTruck.IsValid()) break;
            sTruck.SetHealth(1000);
            sTruck.SetPosition(at, 0, 1);
            sTruck.SetHeading(degrees);
            if (Player().GetVehicle().Equals(sTruck) || SeatPlayerIn(sTruck.GetEntity())) return true;
        }
        ADD_FAILURE() << "the player not put in a truck";
        return false;
    }
    // Launched, and the first emergency set up.
    bool LaunchToScene(const std::string& place) {
        if (!Launch(place)) return false;
        if (!RunUntilEntered(Job(), "firefigher::cFireFighter::DoSetup", 400)) return false;
        mCleared.push_back(Job().director.carEvent.approach.scenePosition);
        mCleared.push_back(firefigher::SceneFor(Job().island, Job().eventIndex).position);
        return true;
    }

    void Quit() { Job().quitWatcher.Quit(); }
    static void KillPlayer() {
        cPlayer* player = PlayerTable().Get(0);
        player->SetHealth(0);
        player->Kill();
    }
    static void BustPlayer() { PlayerTable().Get(0)->Bust(); }
    void LeaveTruck() {
        const sFixedVector at = sTruck.GetOffsetPosition({Fixed(-5.0), 0, 0});
        Player().WarpOutOfVehicleTo(at, 1, 1);
    }
    // The warp's entered-vehicle event reaches the countdown's wait with
    // the next frame. The job's states entered from here on count for
    // RunUntilEntered without a mark.
    void EnterTruck() {
        Mark(Job());
        EXPECT_TRUE(Player().WarpIntoVehicle(Job().fireTruck, 0, 0));
    }

    // Puts out every fire the current emergency has burning, as the
    // truck's water would; a protest's protesters all run off.
    void HandleEmergency() {
        firefigher::cEvent& director = Job().director;
        switch (director.kind) {
            case firefigher::kKindCars:
            case firefigher::kKindCarsAndVehicles:
                for (auto& car : director.carEvent.cars) {
                    for (auto& fire : car.fires) {
                        if (fire.burning != 0 && IsJobRunning()) fire.FireOut();
                    }
                }
                for (auto& tanker : director.carEvent.tankers) {
                    for (auto& fire : tanker.fires) {
                        if (fire.burning != 0 && IsJobRunning()) fire.FireOut();
                    }
                }
                break;
            case firefigher::kKindBuilding:
                for (auto& tanker : director.buildingEvent.tankers) {
                    for (auto& fire : tanker.fires) {
                        if (fire.burning != 0 && IsJobRunning()) fire.FireOut();
                    }
                }
                for (auto& fire : director.buildingEvent.fires) {
                    if (fire.burning != 0 && IsJobRunning()) fire.FireOut();
                }
                break;
            default:
                for (int32_t i = 0; i < director.protestEvent.protestersAdded && IsJobRunning(); ++i) {
                    director.protestEvent.protesters[static_cast<size_t>(i)].OnFlee();
                }
                break;
        }
    }

    // The job's (or one of its processes') wait that calls the member.
    static bool FireWait(const cScriptProcessBase& process, const std::string& callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.callback != nullptr && callback == wait.callback) return sRunner->Fire(wait);
        }
        return false;
    }

    // Entered since the call (or, without mark, since the last Mark).
    bool RunUntilEntered(const cScriptProcessBase& process, const std::string& state, int32_t limit,
                         bool mark = true) {
        if (mark) Mark(process);
        for (int32_t i = 0; i <= limit; ++i) {
            if (!IsJobRunning()) {
                const sReport report = LastReport();
                ADD_FAILURE() << "the job ended waiting for " << state << ": report (" << report.passed << ", "
                              << report.kind << ", " << report.text << ")";
                return false;
            }
            if (Entered(process, state)) return true;
            if (i < limit) sRunner->RunFrames(1);
        }
        ADD_FAILURE() << state << " not entered in " << limit << " frames";
        return false;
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

    struct sReport {
        bool passed = false;
        uint32_t kind = 99;
        uint32_t text = 0;
    };
    static sReport LastReport() {
        const auto ends = ScriptProbe().MissionEnds();
        if (ends.empty()) return {};
        return {ends.back().passed != 0, static_cast<uint32_t>(ends.back().kind),
                static_cast<uint32_t>(ends.back().textId)};
    }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    // Until the job has ended and the world is back in play.
    void SettleAfterEnd() {
        for (int32_t i = 0; i < 900 && (IsJobRunning() || MissionDirector().IsMissionRunning() ||
                                        Player().IsWastedOrBusted() || !Player().IsValid() ||
                                        PlayerTable().Get(0)->IsRespawnSequenceRunning());
             ++i) {
            sRunner->RunFrames(1);
        }
        sRunner->RunFrames(2);
    }
    void EndJob() {
        if (!IsJobRunning()) return;
        Quit();
        sRunner->RunUntilMissionEnd(200);
        SettleAfterEnd();
    }

    static inline std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static inline std::unique_ptr<cCityPlan> sPlan;
    static inline std::unique_ptr<ModelRequest> sModel;
    static inline Vehicle sTruck;
    std::vector<sFixedVector> mCleared;
    size_t mReportsAtLaunch = 0;
    std::map<const cScriptProcessBase*, std::map<std::string, uint32_t>> mMarks;
};
