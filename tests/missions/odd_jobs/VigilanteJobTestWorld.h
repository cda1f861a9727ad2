#pragma once
// The vigilante job's test world: the game on the sample city with its
// world started, a police car at the plan's vigilante start with the player
// at its wheel, the job launched through the director, the police computer
// answered, and the moves its tests make on the encounter.

#include <cstdint>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/ProgressRecord.h"
#include "gui/frontend/VigilanteApp.h"
#include "gui/pda/Pda.h"
#include "missions/odd_jobs/VigilanteJob.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/FrontendBridges.h"
#include "tests/game/PlayerSeat.h"
#include "tests/missions/odd_jobs/OddJobTestWorld.h"

class cVigilanteJobTestWorld : public cOddJobTestWorld {
protected:
    cVigilanteJobTestWorld()
        : cOddJobTestWorld(vigilante::VigilanteModule(), "vigilante::cVigilante (mission)") {}

    static constexpr uint32_t kSeed = 29;
    static constexpr int32_t kPoliceModel = 18;

    void SetUp() override {
        StartWorld(kSeed, kPoliceModel);
        ASSERT_NE(mPlan.Places().Find(eCityPlaceRole::kSpot, "vigilante-start"), nullptr);
        SetRecord(0, 0, 0);
        ScriptProbe().ClearMissionEnds();
    }
    void TearDown() override {
        if (IsJobRunning()) {
            if (Screen() != nullptr) Choose(-1);
            mRunner.RunUntilMissionEnd(600);
        }
        SettleAfterEnd();
    }

    static void SetRecord(int32_t level, int32_t average, int32_t last) {
        vigilante::SetVigilanteLevel(level);
        vigilante::SetVigilanteKillAverage(average);
        vigilante::SetVigilanteLastAverage(last);
    }

    static vigilante::cVigilante& Job() {
        return *static_cast<vigilante::cVigilante*>(vigilante::VigilanteModule().MainProcess());
    }
    static vigilante::cEncounter& Encounter() { return Job().encounter; }

    // The police car at the spot, the player in it.
    bool Seat(const char* spot) {
        if (!mCar.IsValid() || !mCar.IsAlive()) {
            mCar.Reset();
            mCar = creation::CreateVehicle(mModel, 0, -1, 0);
        }
        if (!mCar.IsValid()) return false;
        mCar.SetHealth(1000);
        mCar.SetPosition(PlanPoint(spot), 0, 1);
        mCar.SetHeading(0);
        if (!Player().GetVehicle().Equals(mCar) && !SeatPlayerIn(mCar.GetEntity())) return false;
        Player().SetWantedLevel(0, false, false, true);
        return true;
    }
    // Asked for through the director; true once the computer's screen is
    // up with its offers (or the job is gone again, answered by ended).
    bool Launch(const char* spot = "vigilante-start", bool* ended = nullptr) {
        if (!Seat(spot)) {
            ADD_FAILURE() << "the player not put in a police car";
            return false;
        }
        const size_t reports = ScriptProbe().MissionEnds().size();
        mRunner.RequestMission(vigilante::kMissionId);
        for (int32_t i = 0; i < 150; ++i) {
            mRunner.RunFrames(1);
            if (ScriptProbe().MissionEnds().size() > reports) {
                if (ended != nullptr) *ended = true;
                return true;
            }
            if (IsJobRunning() && Screen() != nullptr && !Pda().IsAppSwitching() && !Pda().IsSwitchPending()) {
                return true;
            }
        }
        ADD_FAILURE() << "the computer did not open\n" << ScriptProbe().Report();
        return false;
    }
    static Gui::cVigilanteApp* Screen() { return dynamic_cast<Gui::cVigilanteApp*>(Pda().GetCurrentApp()); }
    // The screen answered as the player would (a tap selects an offer, a
    // second takes it; -1 backs out), then frames until the job is told.
    void Choose(int32_t choice) {
        if (Gui::cVigilanteApp* screen = Screen()) {
            if (choice < 0) {
                screen->GoBack();
            } else {
                screen->TapLine(choice);
                if (!Pda().IsSwitchPending()) screen->TapLine(choice);
            }
        } else {
            ADD_FAILURE() << "the computer's screen is not up";
            CloseVigilanteComputer(choice);
        }
        for (int32_t i = 0; i < 90 && VigilanteComputer().callback.has_value(); ++i) mRunner.RunFrames(1);
        EXPECT_FALSE(VigilanteComputer().callback.has_value()) << "the job not told";
        mRunner.RunFrames(1);
    }
    // Offer 0 replaced by one of the kind with the count, at the point, then
    // chosen.
    void ChooseOwnOffer(int32_t kind, int32_t count, const sFixedVector& scene, uint32_t model = 0,
                        bool keepModel = false) {
        struct sLowest {
            int32_t operator()(int32_t low, int32_t /*high*/) const { return low; }
        };
        vigilante::sVigOffer offer = vigilante::MakeOfferOfKind(kind, 0, sLowest{});
        if (keepModel) offer.vehicleModel = model;
        offer.packed = vigilante::WithCriminalCount(0, count);
        vigilante::SetScenePosition(offer, scene);
        offer.heading = 0;
        Job().offers[0] = offer;
        Choose(0);
    }
    // Frames until the test holds; false past the limit.
    template <class tTest>
    bool RunUntil(tTest&& test, int32_t limit) {
        for (int32_t i = 0; i < limit; ++i) {
            if (test()) return true;
            mRunner.RunFrames(1);
        }
        return test();
    }

    // The player (in his car) onto the point.
    void MovePlayer(const sFixedVector& at) {
        if (mCar.IsValid() && Player().GetVehicle().Equals(mCar)) {
            mCar.SetPosition(at, 0, 1);
        } else {
            Player().SetPosition(at);
        }
    }
    static void Hurt(const Entity& entity, int32_t amount) {
        cEntity* target = entity.GetEntity();
        if (target != nullptr) target->OnDamaged({.amount = amount, .damageKind = kDamageFists});
    }
    static void KillPed(const Ped& ped) {
        if (ped.IsValid()) ped.SetHealth(0);
    }
    Vehicle mCar;
};
