#pragma once
// The warehouse raid's test world: the game on the sample city with its world
// started and mission 951 done, the places of the raid from the plan, and the
// moves its tests make on the player, the raid and the warehouse manager.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/CurrentScreen.h"
#include "engine/core/GameStats.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "gui/controls/InputState.h"
#include "missions/ambient/EmergService.h"
#include "missions/ambient/GateManager.h"
#include "missions/ambient/WHouseManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/WarehouseRaid.h"
#include "platform/base/Clock.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "shell/GlView.h"
#include "shell/TouchEntry.h"
#include "tests/game/WalkAt.h"
#include "tests/gui/minigames/MiniGameHands.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

class cWarehouseRaidTestWorld : public ::testing::Test {
protected:
    // The game's keys a player at a keyboard uses to walk and to get in.
    static constexpr int32_t kKeyEnter = 27;
    static constexpr uint8_t kPlayerEntry = 1;
    static constexpr int32_t kEnterRetryFrames = 150;
    static constexpr int32_t kBesideVehicle = 5 * 4096;

    static void HoldKey(int32_t key, bool down) {
        const sKeyEvent event{key, 0};
        InputState::OnEvent(down ? kInputKeyDown : kInputKeyUp, &event);
    }

    // The direction keys of one frame of a walk along the heading; none for
    // none.
    static void HoldDirectionKeys(std::optional<int32_t> heading) {
        constexpr int32_t kKeyUp = 29;
        constexpr int32_t kKeyLeft = 42;
        constexpr int32_t kKeyDown = 43;
        constexpr int32_t kKeyRight = 44;
        const sDirectionControls controls = heading.has_value() ? DirectionControlsFor(*heading) : sDirectionControls{};
        HoldKey(kKeyUp, controls.up);
        HoldKey(kKeyRight, controls.right);
        HoldKey(kKeyDown, controls.down);
        HoldKey(kKeyLeft, controls.left);
    }

    static constexpr uint32_t kSeed = 29;
    static constexpr uint32_t kDoneStatus = 3;
    static constexpr uint32_t kUnlockMission = 951;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(kSeed, error)) << error;
        ASSERT_GT(mRunner.RunUntilWorldStart(60), 0);
        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        ASSERT_TRUE(ParseCityPlan(text, mPlan, &error)) << error;
        ASSERT_NE(mPlan.Places().Find(eCityPlaceRole::kSpot, "raid-gate-point"), nullptr);
        mRunner.RunFrames(2);
        ScriptProbe().ClearMissionEnds();
        MissionDirector().SetMissionStatus(kUnlockMission, kDoneStatus);
        EnsureUnloaded();
    }
    void TearDown() override { EnsureUnloaded(); }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static cPlayer* ThePlayer() { return PlayerTable().Get(0); }
    static cGateManager& Gates() { return gScriptMain.GateManager(); }
    static cWHouseManager& Manager() { return gScriptMain.WarehouseManager(); }
    static warehouseoj::cWHouseOJ& Raid() {
        return *static_cast<warehouseoj::cWHouseOJ*>(warehouseoj::WarehouseRaidModule().MainProcess());
    }
    static bool IsRaidLoaded() {
        return GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == &warehouseoj::WarehouseRaidModule() &&
               warehouseoj::WarehouseRaidModule().MainProcess() != nullptr;
    }

    // A plan place as a 4.12 point.
    sFixedVector Spot(const std::string& name, int32_t* degrees = nullptr) const {
        const sCityPlace* place = mPlan.Places().Find(eCityPlaceRole::kSpot, name);
        if (place == nullptr) place = mPlan.Places().Find(eCityPlaceRole::kYard, name);
        if (place == nullptr) place = mPlan.Places().Find(eCityPlaceRole::kGate, name);
        if (place == nullptr) {
            ADD_FAILURE() << "no place " << name << " in the plan";
            return {};
        }
        if (degrees != nullptr) *degrees = place->degrees;
        return {Fixed(place->x), Fixed(place->y), Fixed(place->z)};
    }
    const sCityPlace& Box(const std::string& name) const {
        static const sCityPlace kNone;
        const sCityPlace* place = mPlan.Places().Find(eCityPlaceRole::kYard, name);
        if (place == nullptr) ADD_FAILURE() << "no area " << name << " in the plan";
        return place != nullptr ? *place : kNone;
    }
    // The plan's safehouse start the point lies on, if any.
    bool IsSafehouseStart(const sFixedVector& point) const {
        for (const sCityPlace* place : mPlan.Places().OfRole(eCityPlaceRole::kSafehouseStart)) {
            if (IsWithinDistance(point, {Fixed(place->x), Fixed(place->y), Fixed(place->z)}, Fixed(1))) return true;
        }
        return false;
    }
    static int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

    // On foot at the point, facing the heading (plan degrees, clockwise from
    // north, as the player's own heading counts them).
    static void PutPlayer(const sFixedVector& at, int32_t heading = 0) {
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(at, 1, 1);
        Player().SetPosition(at, 1);
        Player().SetHeading(heading);
    }
    // Far from the district on both axes, by the new game's start.
    static sFixedVector FarAway() { return {Fixed(367), Fixed(32), 0}; }

    // Frames until the test holds; false past the limit.
    bool RunUntil(const std::function<bool()>& done, int32_t limit) {
        for (int32_t i = 0; i < limit; ++i) {
            if (done()) return true;
            mRunner.RunFrames(1);
        }
        return done();
    }
    // The raid loaded, its compound built, waiting at the gate.
    bool LoadRaid() {
        PutPlayer(Spot("raid-gate-point"), 0);
        if (!RunUntil([] { return IsRaidLoaded(); }, 120)) {
            ADD_FAILURE() << "the raid did not load\n" << ScriptProbe().Report();
            return false;
        }
        mMarks.clear();
        if (!RunUntilEntered("warehouseoj::cWHouseOJ::GetToGate", 120)) return false;
        return true;
    }
    // The lock smashed: the player on foot at the gate's lock facing south,
    // its screen played by a finger as it asks, and he has his controls
    // again once it has gone.
    bool SmashLock() {
        PutPlayer(Spot("raid-gate-point"), 180);
        if (!RunUntilEntered("warehouseoj::cWHouseOJ::TriggerLockSmashing", 30)) return false;
        if (!RunUntil([] { return CurrentScreen().GetCurrentAppId() == 76; }, 60)) {
            ADD_FAILURE() << "the lock game did not open";
            return false;
        }
        if (!Hands().SmashLock()) {
            ADD_FAILURE() << "the lock was not smashed by the finger";
            return false;
        }
        return RunUntilEntered("warehouseoj::cWHouseOJ::GetToTruck", 60, false);
    }
    // Into the van as a player gets in: walked up to it on the direction
    // keys until the enter control shows, then the enter key pressed until
    // he sits in it.
    bool EnterVan() {
        if (!Raid().van.IsValid()) return false;
        return WalkInto(*Raid().van.GetEntity());
    }
    // On foot to within reach of the point as a player walks there; whether
    // he came.
    bool WalkTo(const sFixedVector& point, int32_t reach, int32_t limit) {
        cWalkAt walk;
        const auto came = [&] {
            const cPlayer* player = ThePlayer();
            return player != nullptr && IsWithinDistance(player->GetPosition(), point, reach);
        };
        for (int32_t frame = 0; frame < limit && !came() && ThePlayer() != nullptr; ++frame) {
            HoldDirectionKeys(walk.Step(ThePlayer()->GetPosition(), point));
            mRunner.RunFrames(1);
        }
        HoldDirectionKeys(std::nullopt);
        return came();
    }
    bool WalkInto(const cEntity& vehicle, int32_t limit = 600) {
        cWalkAt walk;
        int32_t presses = 0;
        for (int32_t frame = 0; frame <= limit; ++frame) {
            cPlayer* player = ThePlayer();
            if (player == nullptr || player->GetVehicle() != nullptr) break;
            // Up to it first: the enter control shows for whatever stands
            // nearest, a cover car on the way among them.
            const sFixedVector at = player->GetPosition();
            const sFixedVector to = vehicle.GetPosition();
            const bool beside = std::abs(at.x - to.x) < kBesideVehicle && std::abs(at.y - to.y) < kBesideVehicle;
            if (presses > 0 || (beside && cNewGetInVehicle::FindVehicleToEnter(*player, kPlayerEntry))) {
                HoldDirectionKeys(std::nullopt);
                HoldKey(kKeyEnter, presses++ % kEnterRetryFrames == 0);
            } else {
                HoldDirectionKeys(walk.Step(player->GetPosition(), vehicle.GetPosition()));
            }
            mRunner.RunFrames(1);
        }
        HoldDirectionKeys(std::nullopt);
        HoldKey(kKeyEnter, false);
        const cPlayer* player = ThePlayer();
        return player != nullptr && player->GetVehicle() == &vehicle;
    }
    // The hot-wiring screen his seat in the locked van opens, played by a
    // finger on the view as the screen asks; whether it came, was done and
    // went.
    bool HotWireByHand() {
        if (!RunUntil([] { return CurrentScreen().GetCurrentAppId() == Gui::cHotWiringApp::kAppId; }, 120)) {
            ADD_FAILURE() << "the hot-wiring screen did not open";
            return false;
        }
        return Hands().HotWire();
    }
    // A finger on the view, put where the screen up shows the layout's
    // point.
    cMiniGameHands Hands() {
        return cMiniGameHands(
            [](cMiniGameHands::ePhase phase, float x, float y) {
                float sx = 0.0f;
                float sy = 0.0f;
                LayoutPointOnScreen(x, y, sx, sy);
                const int32_t touch = phase == cMiniGameHands::ePhase::kDown   ? kTouchPhaseBegan
                                      : phase == cMiniGameHands::ePhase::kMove ? kTouchPhaseMoved
                                                                               : kTouchPhaseEnded;
                HandleTouch(touch, sx, sy, GetSystemUptime(), 0.0f);
            },
            // The runner's frames are the shell's: the touches go in
            // before the game's steps and move on after them.
            [this](int32_t frames) { mRunner.RunFrames(frames); });
    }
    // The van (with him in it) at the point.
    void DriveVanTo(const sFixedVector& at) {
        Raid().van.SetPosition(at, 0, 1);
        Raid().van.ResetVelocity();
    }

    // The raid out of the slot: the player far away and in play, any side
    // activity mark of a test taken off.
    void EnsureUnloaded() {
        if (!IsRaidLoaded()) return;
        for (int32_t i = 0; i < 900 && (!Player().IsValid() || ThePlayer()->IsRespawnSequenceRunning()); ++i) {
            mRunner.RunFrames(1);
        }
        if (IsRaidLoaded() && Raid().ended == 0) SetMissionBusy(false);
        PutPlayer(FarAway(), 0);
        RunUntil([] { return !IsRaidLoaded(); }, 120);
        mRunner.RunFrames(2);
    }

    bool RunUntilEntered(const std::string& state, int32_t limit, bool mark = true) {
        if (mark && IsRaidLoaded()) Mark();
        for (int32_t i = 0; i < limit; ++i) {
            if (Entered(state)) return true;
            if (!IsRaidLoaded()) {
                ADD_FAILURE() << "the raid unloaded waiting for " << state;
                return false;
            }
            mRunner.RunFrames(1);
        }
        if (Entered(state)) return true;
        ADD_FAILURE() << state << " not entered in " << limit << " frames\n" << RaidListing();
        return false;
    }
    static std::string RaidListing() {
        const std::string all = ScriptProbe().Report();
        const size_t at = all.find("warehouseoj::cWHouseOJ");
        return at == std::string::npos ? all : all.substr(at, 3000);
    }
    void Mark() {
        mMarks.clear();
        if (const sScriptProcessRecord* record = ScriptProbe().Record(Raid()); record != nullptr) {
            for (const sScriptStateVisit& visit : record->visits) mMarks[visit.state] = visit.count;
        }
    }
    bool Entered(const std::string& state) const {
        if (!IsRaidLoaded()) return false;
        const sScriptProcessRecord* record = ScriptProbe().Record(Raid());
        if (record == nullptr) return false;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state != visit.state) continue;
            const auto mark = mMarks.find(state);
            return visit.count > (mark == mMarks.end() ? 0u : mark->second);
        }
        return false;
    }
    static std::string StateOf(const cScriptProcessBase& process) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
    // What every end of the raid leaves: the player's tuning bytes and the
    // compound gang's pair at 100, the ambient paramedics on again.
    static void ExpectEndLeftTheWorldAsItWas(const char* where) {
        cPlayer* player = ThePlayer();
        ASSERT_NE(player, nullptr) << where;
        EXPECT_EQ(player->Spawner().vehicleDensityPercent, 100) << where;
        EXPECT_EQ(player->Spawner().pedDensityPercent, 100) << where;
        EXPECT_EQ(player->Spawner().categoryPercents[8].ped, 100) << where;
        EXPECT_EQ(player->Spawner().categoryPercents[8].vehicle, 100) << where;
        EXPECT_NE(gScriptMain.EmergService().Options() & cEmergService::kParamedicEvent, 0u) << where;
    }
    // The raid count the next raid starts from (the statistics' byte only
    // counts up, wrapping at 256).
    static void SetRaidsDone(uint32_t raids) {
        while (GameStats().TrucksRobbed() != (raids & 0xFF)) GameStats().AddTruckRobbed();
    }
    // The raid's hang check and the holders no wait kind accounts for.
    static void ExpectNoHangAndNoUnknownHolder(const char* where) {
        const cScriptProbe::sHangReport hang = ScriptProbe().CheckMission();
        EXPECT_FALSE(hang.hung) << where << "\n" << hang.text;
        for (const cScriptProbe::sUnknownHolder& holder : ScriptProbe().FindUnknownHolders()) {
            ADD_FAILURE() << where << ": " << holder.className << " holds " << holder.count << " unknown";
        }
    }

    cHeadlessScriptRunner mRunner;
    cCityPlan mPlan;
    std::map<std::string, uint32_t> mMarks;
};
