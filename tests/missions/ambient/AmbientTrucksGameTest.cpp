// The ambient trucks in the game on the sample city, the main script
// running: the director's conditions and its gang pick by zone, the gang
// van from the street to the slashing game, the ammunition truck from the
// street to the crate, and the switch that drops a truck the player does
// not sit in.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/DailyRoutine.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/GameStats.h"
#include "engine/peds/Player.h"
#include "gui/minigames/MiniGameApp.h"
#include "missions/ambient/AmbientTruckHandler.h"
#include "missions/ambient/GangMonitor.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ZoneCommands.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 53;
constexpr uint32_t kDone = 3;
constexpr int32_t kUnit = kFixedOne;
// On south way in Northfield, whose streets are GANG8A's: gang 8.
const sFixedVector kGangStreet{-2000 * kUnit, -1500 * kUnit, 0};
constexpr int32_t kEast = 270;
constexpr int32_t kZoneGang = 8;

class AmbientTrucksGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    void SetUp() override {
        ASSERT_NE(sRunner, nullptr);
        Settle();
        Trucks().SetEnabled(true);
        Player().SetWantedLevel(0, false, false, true);
        for (const int32_t gang : cGangMonitor::kGangs) gScriptMain.GangMonitor().SetHate(gang, 0);
        MissionDirector().SetMissionStatus(cAmbientTruckHandler::kVanMission, 0);
        MissionDirector().SetMissionStatus(cAmbientTruckHandler::kAmmoMission, 0);
    }
    void TearDown() override {
        // Whatever a case left running goes, so the next starts clean.
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(Player().GetPosition(), 1, 1);
        Trucks().GangTruck().SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
        Trucks().AmmoTruck().SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::ForceCleanup));
        Run(2);
        EXPECT_FALSE(MissionDirector().IsBusy()) << "no side activity left marked";
    }

    static cAmbientTruckHandler& Trucks() { return gScriptMain.AmbientTrucks(); }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static void Run(int32_t frames) { sRunner->RunFrames(frames); }
    static bool RunUntil(const std::function<bool()>& done, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            if (done()) return true;
            Run(1);
        }
        return done();
    }
    static void Settle() {
        for (int32_t i = 0; i < 900; ++i) {
            if (Player().IsValid() && !Player().IsWastedOrBusted() &&
                !PlayerTable().Get(0)->IsRespawnSequenceRunning())
                return;
            Run(1);
        }
    }
    static void PutPlayer(const sFixedVector& at, int32_t heading) {
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(at, 1, 1);
        Player().SetPosition(at, 1);
        Player().SetHeading(heading);
    }
    static bool AppOpen(int32_t app) { return CurrentScreen().GetCurrentAppId() == app; }
    static Gui::cMiniGameApp* OpenGame() {
        return dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
    }
    // The process's armed wait on the callback, fired as its event would.
    static bool FireWait(const cScriptProcessBase& process, std::string_view callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.callback != nullptr && wait.callback == callback) return sRunner->Fire(wait);
        }
        ADD_FAILURE() << "no wait on " << callback;
        return false;
    }
    // The cutting game's result as its task reports it to the script, the
    // screen still up (it has no quit, and a pass needs the whole outline
    // cut), then the screen put away.
    static void EndCut(int32_t result) {
        cGenericPlayerMiniGameTask* task = Gui::FindMiniGameTask(cAmmoZoneTruck::kCutApp);
        ASSERT_NE(task, nullptr);
        task->OnScreenEnded(result);
        Run(1);
        CurrentScreen().OpenApp(iCurrentScreen::kHudAppId);
        ASSERT_TRUE(RunUntil([] { return !AppOpen(cAmmoZoneTruck::kCutApp); }, 60));
    }
    // The watch waits for the entry; the warp's entered-vehicle event
    // reaches it with the next frame.
    static bool GetIn(const cScriptProcessBase& process, const Vehicle& vehicle, std::string_view callback) {
        bool waits = false;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            waits = waits || (wait.callback != nullptr && wait.callback == callback);
        }
        if (!waits) {
            ADD_FAILURE() << "no wait on " << callback;
            return false;
        }
        if (!Player().WarpIntoVehicle(vehicle, 0, 0)) return false;
        Run(1);
        return true;
    }
    static void ExpectWaitThatCanFire(const cScriptProcessBase& process, const char* when) {
        bool canFire = false;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            canFire = canFire || wait.outlook == eWaitOutlook::kCanFire;
        }
        EXPECT_TRUE(canFire) << when << ": " << process.ClassName() << "\n" << ScriptProbe().Report();
    }
    // A gang van made on the gang's street through the director.
    static cGangTruck& SendVan() {
        cGangTruck& van = Trucks().GangTruck();
        PutPlayer(kGangStreet, kEast);
        MissionDirector().SetMissionStatus(cAmbientTruckHandler::kVanMission, kDone);
        EXPECT_TRUE(RunUntil([&] { return van.Truck().IsValid(); }, 3000)) << "a van within a hundred ticks";
        return van;
    }
    static cAmmoZoneTruck& SendAmmoTruck() {
        cAmmoZoneTruck& truck = Trucks().AmmoTruck();
        PutPlayer(kGangStreet, kEast);
        truck.Start();
        EXPECT_TRUE(RunUntil([&] { return truck.Truck().IsValid(); }, 300));
        return truck;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> AmbientTrucksGameTest::sRunner;

// --- what the director reads ---

TEST(AmbientTruckTables, TheCrateGoodiesAndTheSparkOffsetFollowTheirTables) {
    struct sRoll {
        int32_t roll;
        int32_t kind;
        int32_t amount;
    };
    const sRoll rolls[] = {{0, 10, 150}, {11, 10, 150}, {12, 12, 20},  {15, 12, 20},  {16, 15, 150},
                           {19, 15, 150}, {20, 19, 5},   {21, 9, 85},   {22, 18, 200}, {23, 17, 100}, {24, 7, 85}};
    for (const sRoll& row : rolls) {
        SCOPED_TRACE(row.roll);
        const sAmmoTruckGoodies goodies = AmmoTruckGoodiesForRoll(row.roll);
        EXPECT_EQ(goodies.pickupKind, row.kind);
        EXPECT_EQ(goodies.amount, row.amount);
    }
    // Touch x in 4.12 pixels: clamped to 75..196, mapped onto -1.95..+1.05.
    struct sTouch {
        int32_t x;
        int32_t offset;
    };
    const sTouch touches[] = {{0, -7987}, {75 << 12, -7987}, {100 << 12, (25 * 4096) / 121 * 3 - 7987},
                              {196 << 12, (121 * 4096) / 121 * 3 - 7987}, {320 << 12, 4301}};
    for (const sTouch& touch : touches) EXPECT_EQ(AmmoTruckSparkOffset(touch.x), touch.offset) << touch.x;
}

TEST_F(AmbientTrucksGameTest, TheZoneGivesItsFirstGangWithAShareAndTheDirectorHoldsBackWhenItMust) {
    EXPECT_EQ(PickZoneVanGang(GetPopulationZoneAt(kGangStreet)), kZoneGang);
    EXPECT_EQ(PickZoneVanGang(-1), kNoVanGang) << "no zone, no gang";
    const sFixedVector start{367 * kUnit, 32 * kUnit, 0};
    EXPECT_EQ(PickZoneVanGang(GetPopulationZoneAt(start)), kNoVanGang) << "the business district lists no gang";

    cGangTruck& van = Trucks().GangTruck();
    struct sCase {
        const char* what;
        std::function<void()> arrange;
    };
    const sCase held[] = {
        {"before mission 949", [] {}},
        {"with the trucks off",
         [] {
             MissionDirector().SetMissionStatus(cAmbientTruckHandler::kVanMission, kDone);
             Trucks().SetEnabled(false);
         }},
        {"at wanted level 4",
         [] {
             MissionDirector().SetMissionStatus(cAmbientTruckHandler::kVanMission, kDone);
             Player().SetWantedLevel(4, false, false, true);
         }},
        {"in a zone without a gang",
         [&] {
             MissionDirector().SetMissionStatus(cAmbientTruckHandler::kVanMission, kDone);
             PutPlayer(start, 0);
         }},
    };
    for (const sCase& c : held) {
        SCOPED_TRACE(c.what);
        PutPlayer(kGangStreet, kEast);
        c.arrange();
        Run(20 * cAmbientTruckHandler::kTickFrames);
        EXPECT_FALSE(van.IsActive());
        Trucks().SetEnabled(true);
        Player().SetWantedLevel(0, false, false, true);
        MissionDirector().SetMissionStatus(cAmbientTruckHandler::kVanMission, 0);
    }
}

// --- the gang van ---

TEST_F(AmbientTrucksGameTest, TheGangVanRunsWhenHitLosesItsCrewAndIsOpenedAtASafehouse) {
    cGangTruck& van = SendVan();
    ASSERT_TRUE(van.Truck().IsValid());
    EXPECT_EQ(van.Gang(), static_cast<uint32_t>(kZoneGang));
    EXPECT_EQ(van.Truck().GetModelIndex(), 79) << "gang 8's van";
    EXPECT_TRUE(van.VanBlip().IsValid());
    // A second on, past the van's standing start, where a rider's own
    // routine would have walked him off it: both still aboard.
    Run(30);
    for (int32_t i = 0; i < 2; ++i) {
        const Ped& ped = van.Crew(i).GetPed();
        ASSERT_TRUE(ped.IsValid()) << i;
        EXPECT_TRUE(ped.HasWeapon(cGangTruck::kCrewWeapon)) << i;
        EXPECT_TRUE(ped.GetVehicle().Equals(van.Truck())) << i << " rides in the van";
    }
    if (van.GoodsId() != 0) {
        EXPECT_GE(van.GoodsQuantity(), 2);
        EXPECT_LE(van.GoodsQuantity(), 19);
    }

    // The first hit: it runs, the crew stays aboard.
    van.SetState(MVK_SCRIPT_FN(cGangTruck::Damaged));
    Run(2);
    EXPECT_TRUE(van.IsFleeing());
    EXPECT_FALSE(van.IsAbandoned());
    EXPECT_TRUE(van.Crew(0).GetPed().GetVehicle().IsValid());
    EXPECT_EQ(gScriptMain.GangMonitor().Hate(kZoneGang), 0);

    // Hurt to 79: the crew gets out, the gang's hate up by 300.
    van.Truck().SetHealth(cGangTruck::kBailHealth);
    van.SetState(MVK_SCRIPT_FN(cGangTruck::Damaged));
    Run(2);
    EXPECT_TRUE(van.IsAbandoned());
    EXPECT_EQ(gScriptMain.GangMonitor().Hate(kZoneGang), cGangTruck::kTakenHate);
    EXPECT_TRUE(RunUntil([&] { return !van.Crew(0).GetPed().GetVehicle().IsValid(); }, 200)) << "the crew out";

    // The player takes it: the side activity marked, no second raise, and a
    // delivery marker at the nearest safehouse.
    const int32_t robbed = static_cast<int32_t>(GameStats().TrucksRobbed());
    ASSERT_TRUE(RunUntil([&] { return !van.Crew(1).GetPed().GetVehicle().IsValid(); }, 200));
    ASSERT_TRUE(GetIn(van, van.Truck(), "cGangTruck::PlayerInVehicle"));
    ASSERT_TRUE(RunUntil([&] { return van.IsPlayerInVan(); }, 10));
    EXPECT_TRUE(MissionDirector().IsBusy());
    EXPECT_TRUE(van.IsActive()) << "the busy mark's truck switch keeps a van the player drives";
    EXPECT_EQ(gScriptMain.GangMonitor().Hate(kZoneGang), cGangTruck::kTakenHate) << "once per van";
    ASSERT_TRUE(RunUntil([&] { return van.DeliveryMarker().IsValid(); }, 40));

    // Out and in again: the marker goes with him and comes back.
    Player().WarpOutOfVehicleTo(van.Truck().GetOffsetPosition({-3 * kUnit, 0, 0}), 1, 1);
    ASSERT_TRUE(FireWait(van, "cGangTruck::PlayerOutOfVehicle"));
    ASSERT_TRUE(RunUntil([&] { return !van.IsPlayerInVan(); }, 10));
    EXPECT_FALSE(van.DeliveryMarker().IsValid());
    EXPECT_FALSE(MissionDirector().IsBusy());
    ASSERT_TRUE(GetIn(van, van.Truck(), "cGangTruck::PlayerInVehicle"));
    ASSERT_TRUE(RunUntil([&] { return van.IsPlayerInVan(); }, 10));
    ASSERT_TRUE(RunUntil([&] { return van.DeliveryMarker().IsValid(); }, 40));

    // At the safehouse: the slashing game with the haul.
    const sFixedVector safehouse = GetSafehouseStartPoint(Player().GetPosition(), false);
    van.Truck().SetPosition(safehouse, 0, 1);
    ASSERT_TRUE(RunUntil([] { return AppOpen(73); }, 120));
    Gui::cMiniGameApp* app = OpenGame();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Param(0), van.GoodsId());
    EXPECT_EQ(app->Param(1), van.GoodsQuantity());
    EXPECT_EQ(app->Param(2), van.IsBigHaul() ? 1 : 0);
    EXPECT_EQ(app->Param(3), 1);
    app->Finish(Gui::cMiniGameApp::kResultPass);
    ASSERT_TRUE(RunUntil([&] { return !van.IsActive(); }, 60));
    EXPECT_EQ(static_cast<int32_t>(GameStats().TrucksRobbed()), (robbed + 1) & 0xFF);
    EXPECT_FALSE(MissionDirector().IsBusy());
    EXPECT_FALSE(van.Truck().IsValid()) << "let go";
    EXPECT_TRUE(ScriptProbe().ListWaits(van).empty());
}

TEST_F(AmbientTrucksGameTest, AVanIsLostByDistanceAndByThePlayersDeathAndTheSwitchDropsOneHeDoesNotDrive) {
    cGangTruck& van = SendVan();
    ASSERT_TRUE(van.Truck().IsValid());
    Trucks().SetEnabled(false);
    EXPECT_FALSE(van.IsActive()) << "off: dropped, the player not in it";
    Trucks().SetEnabled(true);

    MissionDirector().SetMissionStatus(cAmbientTruckHandler::kVanMission, 0);
    van.Start(kZoneGang);
    ASSERT_TRUE(RunUntil([&] { return van.Truck().IsValid(); }, 300));
    PutPlayer({-2000 * kUnit, -1000 * kUnit, 0}, 0);
    EXPECT_TRUE(RunUntil([&] { return !van.IsActive(); }, 400)) << "150 frames out of range, or the trigger";

    van.Start(kZoneGang);
    PutPlayer(kGangStreet, kEast);
    ASSERT_TRUE(RunUntil([&] { return van.Truck().IsValid(); }, 300));
    Player().Kill(false);
    EXPECT_TRUE(RunUntil([&] { return !van.IsActive(); }, 30)) << "the player's death";
    EXPECT_TRUE(ScriptProbe().ListWaits(van).empty());
}

// --- the ammunition truck ---

TEST_F(AmbientTrucksGameTest, TheAmmunitionTruckIsCutOpenAtASafehouseAndAFailedCutIsTriedAgain) {
    cAmmoZoneTruck& truck = SendAmmoTruck();
    ASSERT_TRUE(truck.Truck().IsValid());
    EXPECT_EQ(truck.Truck().GetModelIndex(), cAmmoZoneTruck::kTruckModel);
    const Ped& driver = truck.Driver().GetPed();
    ASSERT_TRUE(driver.IsValid());
    EXPECT_TRUE(driver.HasWeapon(cAmmoZoneTruck::kDriverWeapon));
    EXPECT_EQ(truck.OffScreenCountdown(), -1) << "the distance trigger until a hit";

    // Hit once: the countdown, the flight. Hurt: the driver bails.
    truck.SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::Damaged));
    Run(2);
    EXPECT_TRUE(truck.IsFleeing());
    EXPECT_EQ(truck.OffScreenCountdown(), cAmmoZoneTruck::kOffScreenFrames);
    EXPECT_FALSE(truck.HasBailed());
    truck.Truck().SetHealth(cAmmoZoneTruck::kBailHealth);
    truck.SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::Damaged));
    Run(2);
    EXPECT_TRUE(truck.HasBailed());
    ASSERT_TRUE(RunUntil([&] { return !driver.GetVehicle().IsValid(); }, 200)) << "the driver out";

    // The player drives it to the safehouse, is walked behind it and cuts.
    ASSERT_TRUE(GetIn(truck, truck.Truck(), "cAmmoZoneTruck::CheckForAmmuDel"));
    ASSERT_TRUE(RunUntil([&] { return truck.IsPlayerInTruck(); }, 10));
    EXPECT_TRUE(MissionDirector().IsBusy());
    ASSERT_TRUE(RunUntil([&] { return truck.DeliveryMarker().IsValid(); }, 40));
    const sFixedVector safehouse = GetSafehouseStartPoint(Player().GetPosition(), false);
    truck.Truck().SetPosition(safehouse, 0, 1);
    ASSERT_TRUE(RunUntil([] { return AppOpen(cAmmoZoneTruck::kCutApp); }, 200));
    EXPECT_FALSE(MissionDirector().IsBusy()) << "the mark ends as he leaves the truck for the cut";
    EXPECT_FALSE(Player().GetVehicle().IsValid());

    // A failed cut: the truck stays, the stand point is marked once he has
    // stepped away.
    EndCut(Gui::cMiniGameApp::kResultFail);
    Run(5);
    EXPECT_TRUE(truck.IsActive());
    PutPlayer(truck.Truck().GetOffsetPosition({-12 * kUnit, 0, 0}), 0);
    ASSERT_TRUE(RunUntil([&] { return truck.BlipOrReCutMarker().IsValid(); }, 60)) << "the re-cut marker";

    // Back at the stand point, facing the truck's way: the cut again, and
    // a pass throws the crate, which breaks into a pickup.
    const int32_t robbed = static_cast<int32_t>(GameStats().TrucksRobbed());
    PutPlayer(truck.Truck().GetOffsetPosition({0, -(5 * kUnit + kUnit / 2), 0}), truck.Truck().GetHeading());
    ASSERT_TRUE(RunUntil([] { return AppOpen(cAmmoZoneTruck::kCutApp); }, 120));
    EndCut(Gui::cMiniGameApp::kResultPass);
    ASSERT_TRUE(RunUntil([&] { return static_cast<int32_t>(GameStats().TrucksRobbed()) != robbed; }, 60));
    EXPECT_EQ(static_cast<int32_t>(GameStats().TrucksRobbed()), (robbed + 1) & 0xFF);
    Run(30);
    EXPECT_TRUE(truck.IsActive()) << "a truck that was hit stays watched";
}

// The truck brought to a stand, its driver idling at the wheel as in a jam
// or at a light: he sits on, and nothing reads as a bail. (Left to his own
// routine he would get out of a standing car, and his script would send
// him at the player with his gun.)
TEST_F(AmbientTrucksGameTest, AStandingAmmunitionTrucksDriverSitsOnAtTheWheel) {
    cAmmoZoneTruck& truck = SendAmmoTruck();
    ASSERT_TRUE(truck.Truck().IsValid());
    const Ped& driver = truck.Driver().GetPed();
    ASSERT_TRUE(driver.IsValid());
    ASSERT_TRUE(truck.Truck().BringToStop(true));
    constexpr int32_t kRoutineDecisions = 3;
    EXPECT_FALSE(RunUntil([&] { return !driver.GetVehicle().Equals(truck.Truck()) || truck.HasBailed(); },
                          kRoutineDecisions * cDailyRoutine::kStartTimer));
    EXPECT_TRUE(driver.GetVehicle().Equals(truck.Truck()));
    EXPECT_FALSE(truck.HasBailed());

    PutPlayer({-2000 * kUnit, -1000 * kUnit, 0}, 0);
    EXPECT_TRUE(RunUntil([&] { return !truck.IsActive(); }, 10));
}

TEST_F(AmbientTrucksGameTest, AnUnhitAmmunitionTruckGoesBeyond120UnitsAndTheSwitchDropsIt) {
    cAmmoZoneTruck& truck = SendAmmoTruck();
    ASSERT_TRUE(truck.Truck().IsValid());
    PutPlayer({-2000 * kUnit, -1000 * kUnit, 0}, 0);
    EXPECT_TRUE(RunUntil([&] { return !truck.IsActive(); }, 10)) << "never hit: at once beyond 120";

    SendAmmoTruck();
    Trucks().SetEnabled(false);
    EXPECT_FALSE(truck.IsActive()) << "off, never hit: dropped";
    Trucks().SetEnabled(true);
    EXPECT_TRUE(ScriptProbe().ListWaits(truck).empty());
}

// The trucks' waits fired at random (fixed seeds), then the player's death
// or arrest: every active process keeps a wait that can fire, and once the
// truck is gone nothing of it holds a script reference.
TEST_F(AmbientTrucksGameTest, RandomWaitsThenDeathOrArrestLeaveNothingHangingOrHeld) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        Settle();
        const bool ammo = seed % 2 == 0;
        cScriptProcessBase& truck = ammo ? static_cast<cScriptProcessBase&>(Trucks().AmmoTruck())
                                         : static_cast<cScriptProcessBase&>(Trucks().GangTruck());
        const auto active = [&] { return ammo ? Trucks().AmmoTruck().IsActive() : Trucks().GangTruck().IsActive(); };
        if (ammo) {
            SendAmmoTruck();
        } else {
            SendVan();
        }
        for (int32_t step = 0; step < 6 && active(); ++step) {
            Run(4);
            const std::vector<sScriptWait> waits = ScriptProbe().ListWaits(truck);
            if (!waits.empty() && (seed + static_cast<uint32_t>(step)) % 3 != 0) {
                sRunner->Fire(waits[(seed * 7 + static_cast<uint32_t>(step)) % waits.size()]);
            }
            Run(2);
            if (active()) ExpectWaitThatCanFire(truck, "after a wait fired");
            if (AppOpen(73) || AppOpen(cAmmoZoneTruck::kCutApp)) break;
        }
        if (seed == 3 || seed == 4) {
            PlayerTable().Get(0)->Bust();
        } else {
            Player().Kill(false);
        }
        Run(30);
        if (AppOpen(73) || AppOpen(cAmmoZoneTruck::kCutApp)) {
            if (cGenericPlayerMiniGameTask* task = Gui::FindMiniGameTask(CurrentScreen().GetCurrentAppId())) {
                task->OnScreenEnded(Gui::cMiniGameApp::kResultFail);
            }
            Run(1);
            CurrentScreen().OpenApp(iCurrentScreen::kHudAppId);
            Run(5);
        }
        if (active()) ExpectWaitThatCanFire(truck, "after the death or arrest");
        Settle();
        PutPlayer({367 * kUnit, 32 * kUnit, 0}, 0);
        Trucks().GangTruck().SetState(MVK_SCRIPT_FN(cGangTruck::Cleanup));
        Trucks().AmmoTruck().SetState(MVK_SCRIPT_FN(cAmmoZoneTruck::ForceCleanup));
        Run(2);
        EXPECT_TRUE(ScriptProbe().ListWaits(truck).empty());
        EXPECT_TRUE(ScriptProbe().FindUnknownHolders().empty()) << ScriptProbe().Report();
        MissionDirector().SetMissionStatus(cAmbientTruckHandler::kVanMission, 0);
    }
}

}  // namespace
