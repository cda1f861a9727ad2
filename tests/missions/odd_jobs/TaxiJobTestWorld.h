#pragma once
// The taxi job's test world: the game on the sample city with its world
// started, a taxi at the plan's taxi rank with the player in it, the job
// launched through the director, and the moves its tests make on the job
// and the player.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/TaxiJob.h"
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

class cTaxiJobTestWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kSeed = 23;
    static constexpr int32_t kCivilian = 1;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(kSeed, error)) << error;
        ASSERT_GT(mRunner.RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, mPlan, &error)) << error;
        ASSERT_NE(mPlan.Places().Find(eCityPlaceRole::kSpot, "taxi-rank-0"), nullptr);
        ASSERT_TRUE(mModel.Request(taxi::kTaxiModel));
        mRunner.RunFrames(2);
        MissionDirector().SetMissionStatus(954, 0);
        ScriptProbe().ClearMissionEnds();
    }
    void TearDown() override {
        if (IsJobRunning()) EndJob();
        mTaxi.Reset();
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static taxi::cTaxi& Job() { return *static_cast<taxi::cTaxi*>(taxi::TaxiModule().MainProcess()); }
    static bool IsJobRunning() {
        return GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == &taxi::TaxiModule() &&
               taxi::TaxiModule().MainProcess() != nullptr;
    }
    const Vehicle& Taxi() const { return mTaxi; }

    // A plan place as a 4.12 point.
    sFixedVector PlanPoint(const char* name, int32_t* degrees = nullptr) const {
        const sCityPlace* place = mPlan.Places().Find(eCityPlaceRole::kSpot, name);
        if (place == nullptr) return {};
        if (degrees != nullptr) *degrees = place->degrees;
        return {Fixed(place->x), Fixed(place->y), Fixed(place->z)};
    }
    static int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

    // A taxi at the rank with the player at its wheel, the job asked for
    // through the director and running once it looks for a fare.
    bool Launch() {
        if (!mTaxi.IsValid() || !mTaxi.IsAlive()) {
            mTaxi.Reset();
            mTaxi = creation::CreateVehicle(mModel, 0, -1, 0);
        }
        if (!mTaxi.IsValid()) {
            ADD_FAILURE() << "no taxi made";
            return false;
        }
        mTaxi.SetHealth(250);
        PlaceTaxi(PlanPoint("taxi-rank-0", &mRankDegrees));
        if (!Player().GetVehicle().Equals(mTaxi) && !Player().WarpIntoVehicle(mTaxi, 0, 0)) {
            ADD_FAILURE() << "the player not put in the taxi";
            return false;
        }
        Player().SetWantedLevel(0, false, false, true);
        mRunner.RequestMission(taxi::kMissionId);
        mMarks.clear();
        for (int32_t i = 0; i < 60 && !IsJobRunning(); ++i) mRunner.RunFrames(1);
        if (!RunUntilEntered("taxi::cTaxi::DisplayFindFareText", 60)) {
            ADD_FAILURE() << "the job did not come to look for a fare; in slot " << IsJobRunning() << "\n"
                          << ScriptProbe().Report();
            return false;
        }
        return true;
    }
    // Heading the plan's way (clockwise from north), the car's own heading
    // turned the way the world turns.
    void PlaceTaxi(const sFixedVector& at) {
        mTaxi.SetPosition(at, 0, 1);
        mTaxi.SetHeading(mRankDegrees);
        if (mRankDegrees == 90 && mTaxi.GetForwardVector().x < 0) mTaxi.SetHeading(270);
    }

    // The player quits, as the quit button would: the job ends itself.
    void Quit() { Job().quitWatcher.Quit(); }
    void LeaveTaxi() {
        const sFixedVector at = mTaxi.GetOffsetPosition({Fixed(-4.0), 0, 0});
        Player().WarpOutOfVehicleTo(at, 1, 1);
    }
    // A warp raises no entered-vehicle event of its own.
    void EnterTaxiAgain() { Player().WarpIntoVehicle(mTaxi, 0, 0); }
    // One of the job's waits fired through the probe's injector.
    bool FireJobWait(const char* callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(Job())) {
            if (std::string(wait.callback) == callback) return mRunner.Fire(wait);
        }
        return false;
    }
    // Into the middle of the plan's water nearest the taxi, under its
    // surface.
    void SinkTaxi() {
        const sFixedVector at = mTaxi.GetPosition();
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
        mTaxi.SetPosition(into, 0, 0);
        // Woken, so that its physics finds the water.
        mTaxi.ApplyForce({0, 0, -kFixedOne}, into);
    }
    void KillPlayer() {
        cPlayer* player = PlayerTable().Get(0);
        player->SetHealth(0);
        player->Kill();
    }
    void BustPlayer() { PlayerTable().Get(0)->Bust(); }

    // A trip begun from 600 units north of destination row 7, the one row
    // of the island that far away: the fare stands there as the trip is
    // planned, then takes his seat in the taxi beside him.
    void BeginTripNorthOfRow7() {
        const sFixedVector row7 = taxi::DestinationPosition(7);
        const sFixedVector pickup{row7.x, row7.y + Fixed(600.0), 0};
        PlaceTaxi({pickup.x - Fixed(4.0), pickup.y, 0});
        Ped fare = creation::CreatePedDefault(kCivilian, 0);
        ASSERT_TRUE(fare.IsValid());
        fare.SetPosition(pickup, 0);
        mRunner.RunFrames(1);
        Job().fare = fare;
        Job().SetState(MVK_SCRIPT_FN(taxi::cTaxi::PassengerEnteredTaxi));
        ASSERT_TRUE(Job().fareAboard);
        ASSERT_TRUE(fare.WarpIntoVehicle(mTaxi, 2, 0));
    }
    // The taxi at the destination, the fare out and counted.
    void ArriveAndWaitForPassed() {
        PlaceTaxi(Job().destinationPosition);
        Mark();
        ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::WaitUntilTaxiStopped", 20, false));
        ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::Passed", 200, false));
    }

    // A wandering civilian beside the taxi, offset across it.
    Ped WalkerBesideTaxi(int32_t across) {
        Ped ped = creation::CreatePedDefault(kCivilian, 0);
        ped.SetPosition(mTaxi.GetOffsetPosition({across, 0, 0}), 1);
        return ped;
    }

    // Frames until the job enters the state (after the last Mark, or from
    // now with mark); false past the limit or once the job is gone.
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
        ADD_FAILURE() << state << " not entered in " << limit << " frames\n" << JobListing();
        return false;
    }
    // The probe's listing of the job's root.
    static std::string JobListing() {
        const std::string all = ScriptProbe().Report();
        const size_t at = all.find("taxi::cTaxi (mission)");
        return at == std::string::npos ? all : all.substr(at, 3000);
    }

    // The job's visits to a state since the last Mark.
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

    // The newest entry of the objective log is the text (shown texts queue
    // behind the one on screen, the log has them at once).
    static bool IsObjective(uint16_t id) { return LoggedLast(id); }
    // The same with its numbers.
    static bool IsObjectiveFormatted(uint16_t id, std::initializer_list<int32_t> values) {
        const uint16_t* text = FormatText(id, std::span<const int32_t>(values.begin(), values.size()));
        if (text == nullptr) return false;
        const std::u16string expected(reinterpret_cast<const char16_t*>(text));
        return IsLogHead(expected);
    }
    static bool LoggedLast(uint16_t id) {
        const uint16_t* text = ScriptTextById(id);
        return text != nullptr && IsLogHead(std::u16string(reinterpret_cast<const char16_t*>(text)));
    }
    static bool IsLogHead(const std::u16string& expected) {
        const MessageLog::sNode* head = HUDText::Log().Head();
        if (head == nullptr || head->Text() == nullptr || head->Text()->GetString() == nullptr) return false;
        return expected == reinterpret_cast<const char16_t*>(head->Text()->GetString());
    }

    // After the job's end: the taxi the world's again, as the job leaves it.
    void ExpectTaxiGivenBack(const Vehicle& taxi) const {
        if (!taxi.IsValid() || !taxi.IsAlive()) return;
        EXPECT_FALSE(taxi.IsSirenOn());
        EXPECT_TRUE(IsTaxiGivenBack(taxi));
    }
    // Damage taken in full, mode 1 and the doors unlocked.
    static bool IsTaxiGivenBack(const Vehicle& taxi) {
        const auto* vehicle = dynamic_cast<const cVehicle*>(taxi.GetEntity());
        return vehicle != nullptr && vehicle->GetDamagePercent() == 100 && vehicle->GetDamageMultiplierIndex() == 1 &&
               !vehicle->Seats().IsLocked();
    }

    // The director idle again and the player back in play.
    void SettleAfterEnd() {
        for (int32_t i = 0; i < 900 && (IsJobRunning() || MissionDirector().IsMissionRunning() ||
                                        Player().IsWastedOrBusted() || !Player().IsValid() ||
                                        PlayerTable().Get(0)->IsRespawnSequenceRunning());
             ++i) {
            mRunner.RunFrames(1);
        }
        mRunner.RunFrames(2);
        mTaxi.Reset();
    }
    // Ends a running job through its own quit.
    void EndJob() {
        if (!IsJobRunning()) return;
        Quit();
        mRunner.RunUntilMissionEnd(200);
        SettleAfterEnd();
    }

    cHeadlessScriptRunner mRunner;
    cCityPlan mPlan;
    ModelRequest mModel;
    Vehicle mTaxi;
    int32_t mRankDegrees = 90;
    std::map<std::string, uint32_t> mMarks;
};
