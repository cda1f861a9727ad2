// The molotov stations through the mini-games' harness on the sample
// world, the opening mission passed: the station markers, each station
// opening at the world's own bench, arming station 0 with its buy marker
// and display pickup, a station whose bench is gone closed until the
// player leaves, a blast at the bench, walking in and the bench's game
// started and finished.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/core/WorldReports.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Explosions.h"
#include "gui/minigames/MolotovApp.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/Pda.h"
#include "script/runtime/Location.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/ScriptProcessBase.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

constexpr uint32_t kSeed = 104;
constexpr int32_t kUnit = 4096;
// The station check runs every 30 frames.
constexpr int32_t kCheck = 31;

class MolotovStationsGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        // After the game's wiring, which answers with the mission flow.
        mMissionsWired.emplace(mMissions);
        mMissions.SetComplete(cMolotovManager::kOpeningMission, true);
        mManager = cMolotovManager::Current();
        ASSERT_NE(mManager, nullptr) << "the main script's";
        mManager->onExplosion = mGame.Callback(2);
        mManager->onFinished = mGame.Callback(3);
        mManager->SetActive(true);
    }

    static const cMolotovManager::sStation& Station(int32_t i) { return cMolotovManager::kStations[static_cast<size_t>(i)]; }

    // The player on foot at an offset from station i's marker.
    void PlaceNear(int32_t i, int32_t dx, int32_t dy) {
        const sFixedVector& at = Station(i).marker;
        ASSERT_TRUE(GetScriptPlayer(0).SetPosition({at.x + dx, at.y + dy, at.z}));
    }

    // Station i's bench, which the world places by its buy marker once the
    // sector it stands in has streamed in round the player.
    static DynamicProp Bench(int32_t i = 0) {
        Area reach;
        reach.MakeRound(Station(i).marker, 5 * kUnit, 0, false);
        DynamicProp bench = search::FindDynamicPropInLocation(reach, true, true);
        reach.Clear();
        return bench;
    }

    // The player dx east of station i's marker with the world round him
    // streamed in and its bench placed before the stations are checked
    // again, as a player who walks there finds it.
    void ArriveAtStation(int32_t i, int32_t dx) {
        mManager->SetActive(false);
        ASSERT_NO_FATAL_FAILURE(PlaceNear(i, dx, 0));
        for (int32_t frame = 0; frame < 120 && !Bench(i).IsValid(); ++frame) mGame.RunFrames(1);
        ASSERT_TRUE(Bench(i).IsValid()) << "the world's bench by station " << i;
        mManager->SetActive(true);
    }
    void ArriveAtStationZero(int32_t dx) { ArriveAtStation(0, dx); }

    static void Blast(const sFixedVector& at, int32_t kind) {
        sExplosionReport report;
        report.position = at;
        report.kind = kind;
        cScriptProcessBase::BroadcastExplosion(report);
    }

    size_t CallsOf(uint32_t index) const {
        size_t n = 0;
        for (const cMiniGameHarness::sCall& call : mGame.Calls()) n += call.index == index ? 1 : 0;
        return n;
    }

    cMiniGameHarness mGame;
    cMissionStateDouble mMissions;
    std::optional<cSeamRegistration<iMissionState>> mMissionsWired;
    cMolotovManager* mManager = nullptr;
};

TEST_F(MolotovStationsGameTest, TheStationsOpenOnlyOnceTheirMissionIsDoneWithTheNineOnTheRadar) {
    for (int32_t i = 0; i < cMolotovManager::kStationCount; ++i) {
        EXPECT_TRUE(mManager->StationMarker(i).IsValid()) << i;
    }
    mManager->SetActive(false);
    mMissions.SetComplete(cMolotovManager::kOpeningMission, false);
    mManager->SetActive(true);
    EXPECT_TRUE(mManager->IsActive());
    EXPECT_FALSE(mManager->AreStationMarkersShown()) << "the mission is not done";
    EXPECT_FALSE(mManager->IsCheckingStations());
    EXPECT_FALSE(mManager->StationMarker(0).IsValid());

    mMissions.SetComplete(cMolotovManager::kOpeningMission, true);
    mManager->SetActive(true);
    EXPECT_TRUE(mManager->AreStationMarkersShown());
    EXPECT_TRUE(mManager->IsCheckingStations());

    mManager->SetActive(false);
    EXPECT_FALSE(mManager->IsActive());
    EXPECT_FALSE(mManager->AreStationMarkersShown());
    EXPECT_FALSE(mManager->IsCheckingStations());
    for (int32_t i = 0; i < cMolotovManager::kStationCount; ++i) EXPECT_FALSE(mManager->StationMarker(i).IsValid()) << i;
    mManager->SetStationZeroFlag(true);
    EXPECT_TRUE(mManager->StationZeroFlag());
    EXPECT_TRUE(mManager->AreStationMarkersShown()) << "the station-0 flag shows the markers";
    EXPECT_TRUE(mManager->StationMarker(0).IsValid());
}

TEST_F(MolotovStationsGameTest, WhileTheOpeningMissionRunsOnlyStationZeroIsOffered) {
    mMissions.running = true;
    mMissions.activeMission = cMolotovManager::kOpeningMission;
    mMissions.SetComplete(cMolotovManager::kOpeningMission, false);
    mManager->SetActive(true);
    // Station 4 with nothing else near: selected, then let go.
    ASSERT_NO_FATAL_FAILURE(PlaceNear(4, 0, 0));
    mGame.RunFrames(kCheck);
    EXPECT_EQ(mManager->StandPoint().x, 0);
    EXPECT_FALSE(mManager->BuyMarker().IsValid());
    ASSERT_NO_FATAL_FAILURE(ArriveAtStationZero(50 * kUnit));
    mGame.RunFrames(kCheck);
    EXPECT_TRUE(mManager->BuyMarker().IsValid());
    EXPECT_EQ(mManager->StationIndex(), 0);
}

TEST_F(MolotovStationsGameTest, EveryStationOpensAtTheWorldsOwnBench) {
    for (int32_t i = 0; i < cMolotovManager::kStationCount; ++i) {
        SCOPED_TRACE(testing::Message() << "station " << i);
        // Near it, outside its buy marker.
        ASSERT_NO_FATAL_FAILURE(ArriveAtStation(i, 10 * kUnit));
        mGame.RunFrames(kCheck);
        EXPECT_EQ(mManager->StationIndex(), i);
        EXPECT_FALSE(mManager->IsStationClosed());
        EXPECT_TRUE(mManager->BuyMarker().IsValid());
    }
}

TEST_F(MolotovStationsGameTest, NearStationZeroWithItsPropTheBuyMarkerAndPickupComeAndABlastAtTheBenchClosesIt) {
    // Inside the arming square but outside the buy marker.
    ASSERT_NO_FATAL_FAILURE(ArriveAtStationZero(50 * kUnit));
    mGame.RunFrames(kCheck);
    EXPECT_EQ(mManager->StationIndex(), 0);
    EXPECT_EQ(mManager->StandPoint().x, Station(0).stand.x);
    EXPECT_EQ(mManager->StandPoint().y, Station(0).stand.y);
    EXPECT_TRUE(mManager->BuyMarker().IsValid());
    EXPECT_TRUE(mManager->DisplayPickup().IsValid());
    EXPECT_FALSE(mManager->IsStationClosed());

    struct sBlast {
        int32_t dx;
        int32_t kind;
        bool closes;
    };
    // Of the molotov kind, 24232 raw away (its square just within the
    // reach) closes it; one raw further, or another kind, changes nothing,
    // nor does one 16 away, whose square is 2^32.
    const std::vector<sBlast> blasts{{6 * kUnit, 2, false}, {5 * kUnit, 7, false}, {16 * kUnit, 2, false},
                                     {24233, 2, false},     {24232, 2, true}};
    for (const sBlast& b : blasts) {
        SCOPED_TRACE(testing::Message() << b.dx / kUnit << " away, kind " << b.kind);
        const sFixedVector& stand = Station(0).stand;
        Blast({stand.x + b.dx, stand.y, stand.z}, b.kind);
        EXPECT_EQ(mManager->IsStationClosed(), b.closes);
        EXPECT_EQ(CallsOf(2), b.closes ? 1u : 0u);
        EXPECT_EQ(mManager->BuyMarker().IsValid(), !b.closes);
    }
}

TEST_F(MolotovStationsGameTest, AMolotovBurstingAtTheBenchClosesTheStation) {
    ASSERT_NO_FATAL_FAILURE(ArriveAtStationZero(50 * kUnit));
    mGame.RunFrames(kCheck);
    ASSERT_EQ(mManager->StationIndex(), 0);
    // The engine's molotov blast, as a thrown bottle makes it at the bench.
    sExplosionRequest burst;
    burst.kind = kExplosionMolotov;
    burst.position = Station(0).stand;
    ASSERT_NE(AddExplosion(burst), nullptr);
    EXPECT_TRUE(mManager->IsStationClosed());
    EXPECT_EQ(CallsOf(2), 1u);
}

TEST_F(MolotovStationsGameTest, AStationWithoutItsPropStaysClosedUntilThePlayerHasLeftIt) {
    ASSERT_NO_FATAL_FAILURE(ArriveAtStationZero(50 * kUnit));
    // The bench gone (smashed, burnt), the station has no prop.
    mManager->SetActive(false);
    Bench().Delete(0);
    ASSERT_FALSE(Bench().IsValid());
    mManager->SetActive(true);
    mGame.RunFrames(kCheck);
    EXPECT_TRUE(mManager->IsStationClosed());
    EXPECT_FALSE(mManager->BuyMarker().IsValid());
    EXPECT_FALSE(mManager->DisplayPickup().IsValid());
    // Still within 51.368 of the stand point on both axes.
    ASSERT_NO_FATAL_FAILURE(PlaceNear(0, 48 * kUnit, 0));
    mGame.RunFrames(kCheck);
    EXPECT_TRUE(mManager->IsStationClosed());
    ASSERT_NO_FATAL_FAILURE(PlaceNear(0, 60 * kUnit, 0));
    mGame.RunFrames(kCheck);
    EXPECT_FALSE(mManager->IsStationClosed());
}

TEST_F(MolotovStationsGameTest, WalkingIntoTheMarkerStartsTheBenchAndItsEndGivesControlBack) {
    ASSERT_NO_FATAL_FAILURE(ArriveAtStationZero(50 * kUnit));
    mGame.RunFrames(kCheck);
    ASSERT_TRUE(mManager->BuyMarker().IsValid());
    ASSERT_NO_FATAL_FAILURE(PlaceNear(0, 0, 0));
    ASSERT_TRUE(mGame.RunUntilApp(Gui::cMolotovApp::kAppId, 150));
    EXPECT_TRUE(mManager->IsMiniGameRunning());
    EXPECT_TRUE(IsPlayerControlTaken());
    ASSERT_NE(mGame.Task(), nullptr);
    EXPECT_EQ(mGame.Task()->Param(0), 0);

    auto* app = dynamic_cast<Gui::cMolotovApp*>(Pda().GetCurrentApp());
    ASSERT_NE(app, nullptr);
    app->CloseBench();
    for (int32_t frame = 0; frame < 300 && CallsOf(3) == 0; ++frame) mGame.RunFrames(1);
    EXPECT_EQ(CallsOf(3), 1u) << "the finished handle";
    EXPECT_FALSE(mManager->IsMiniGameRunning());
    EXPECT_FALSE(IsPlayerControlTaken());
    // The check runs again at once: the stand point that the end cleared
    // is station 0's again.
    EXPECT_EQ(mManager->StationIndex(), 0);
    EXPECT_EQ(mManager->StandPoint().x, Station(0).stand.x);
    EXPECT_EQ(mManager->StandPoint().y, Station(0).stand.y);
    // Standing there, he is not taken into the bench again.
    mGame.RunFrames(90);
    EXPECT_NE(Pda().GetCurrentAppId(), Gui::cMolotovApp::kAppId);
    EXPECT_FALSE(mManager->IsMiniGameRunning());
}

TEST_F(MolotovStationsGameTest, ArrivingInAVehicleDeclinesAndTheStationIsOfferedAgain) {
    ASSERT_NO_FATAL_FAILURE(ArriveAtStationZero(50 * kUnit));
    mGame.RunFrames(kCheck);
    ASSERT_TRUE(mManager->BuyMarker().IsValid());
    ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
    cVehicle* car = mGame.Vehicle();
    ASSERT_NE(car, nullptr);
    const sFixedVector& at = Station(0).marker;
    car->SetPosition({at.x, at.y, at.z});
    mGame.RunFrames(3);
    EXPECT_TRUE(mManager->IsDeclined());
    EXPECT_FALSE(mManager->BuyMarker().IsValid());
    EXPECT_FALSE(mManager->IsMiniGameRunning());
    EXPECT_NE(Pda().GetCurrentAppId(), Gui::cMolotovApp::kAppId);

    // Driven out of the marker, the station is armed again.
    car->SetPosition({at.x + 50 * kUnit, at.y, at.z});
    mGame.RunFrames(2 * kCheck);
    EXPECT_TRUE(mManager->BuyMarker().IsValid());
    EXPECT_FALSE(mManager->IsDeclined());
}

}  // namespace
