#pragma once
// The food delivery job's test world: the game on the sample city with its
// world started, a delivery vehicle (model 100) at one of the job's start
// points with the player on it, the job launched through the director, and
// the moves its tests make on the job, its customers and the player.

#include <cstdint>

#include "missions/odd_jobs/ChineseDelivery.h"
#include "script/runtime/EntityCreation.h"
#include "tests/game/PlayerSeat.h"
#include "tests/missions/odd_jobs/OddJobTestWorld.h"

class cChineseDeliveryTestWorld : public cOddJobTestWorld {
protected:
    cChineseDeliveryTestWorld()
        : cOddJobTestWorld(chinese::ChineseDeliveryModule(), "chinese::cChineseDelivery (mission)") {}

    static constexpr uint32_t kSeed = 29;

    void SetUp() override {
        StartWorld(kSeed, chinese::kVanModel);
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
    static chinese::cChineseDelivery& Job() { return *chinese::RunningJob(); }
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
            if (!Player().GetVehicle().Equals(mVan) && !SeatPlayerIn(mVan.GetEntity())) {
                ADD_FAILURE() << "the player not put on the vehicle";
                return false;
            }
        }
        Player().SetWantedLevel(0, false, false, true);
        mRunner.RequestMission(chinese::kMissionId);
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
        cOddJobTestWorld::SettleAfterEnd();
        mVan.Reset();
    }
    void EndJob() {
        if (!IsJobRunning()) return;
        Quit();
        mRunner.RunUntilMissionEnd(200);
        SettleAfterEnd();
    }

    Vehicle mVan;
};
