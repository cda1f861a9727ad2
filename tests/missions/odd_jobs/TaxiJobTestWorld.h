#pragma once
// The taxi job's test world: the game on the sample city with its world
// started, a taxi at the plan's taxi rank with the player in it, the job
// launched through the director, and the moves its tests make on the job
// and the player.

#include <cstdint>

#include "engine/vehicles/Vehicle.h"
#include "missions/odd_jobs/TaxiJob.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "tests/game/PlayerSeat.h"
#include "tests/missions/odd_jobs/OddJobTestWorld.h"

class cTaxiJobTestWorld : public cOddJobTestWorld {
protected:
    cTaxiJobTestWorld() : cOddJobTestWorld(taxi::TaxiModule(), "taxi::cTaxi (mission)") {}

    static constexpr uint32_t kSeed = 23;
    static constexpr int32_t kCivilian = 1;

    void SetUp() override {
        StartWorld(kSeed, taxi::kTaxiModel);
        ASSERT_NE(mPlan.Places().Find(eCityPlaceRole::kSpot, "taxi-rank-0"), nullptr);
        MissionDirector().SetMissionStatus(954, 0);
        ScriptProbe().ClearMissionEnds();
    }
    void TearDown() override {
        if (IsJobRunning()) EndJob();
        mTaxi.Reset();
    }

    static taxi::cTaxi& Job() { return *static_cast<taxi::cTaxi*>(taxi::TaxiModule().MainProcess()); }
    const Vehicle& Taxi() const { return mTaxi; }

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
        if (!Player().GetVehicle().Equals(mTaxi) && !SeatPlayerIn(mTaxi.GetEntity())) {
            ADD_FAILURE() << "the player not put in the taxi";
            return false;
        }
        Player().SetWantedLevel(0, false, false, true);
        mRunner.RequestMission(taxi::kMissionId);
        for (int32_t i = 0; i < 60 && !IsJobRunning(); ++i) mRunner.RunFrames(1);
        if (!RunUntilEntered("taxi::cTaxi::DisplayFindFareText", 60)) {
            ADD_FAILURE() << "the job did not come to look for a fare; in slot " << IsJobRunning() << "\n"
                          << Listing();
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
    // The warp raises the entered-vehicle event as getting in does.
    void EnterTaxiAgain() { ASSERT_TRUE(Player().WarpIntoVehicle(mTaxi, 0, 0)); }
    void SinkTaxi() { Sink(mTaxi); }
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

    void SettleAfterEnd() {
        cOddJobTestWorld::SettleAfterEnd();
        mTaxi.Reset();
    }
    // Ends a running job through its own quit.
    void EndJob() {
        if (!IsJobRunning()) return;
        Quit();
        mRunner.RunUntilMissionEnd(200);
        SettleAfterEnd();
    }

    Vehicle mTaxi;
    int32_t mRankDegrees = 90;
};
