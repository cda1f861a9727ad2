// The warehouse raid played from a game with the missions up to the one
// that opens it passed (a save of the game's own stands for them): the
// drive to the compound stands in for itself, the rest is the player's
// hands. He walks up to the gate's lock and smashes it on its screen,
// which opens the raid; walks up to the drug van the raid parks in the
// compound, gets in and hot-wires it on its screen; the drive to the
// safehouse stands in for itself, and there he cuts the van open on its
// screen. The raid passes. Nothing here is made in the world: the van, the
// guards and the gate are the raid's own.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/DrugVanSlashApp.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/WarehouseRaid.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
// The mission whose pass opens the raid.
constexpr uint32_t kRaidOpener = 951;
// Where the drive to the compound leaves him: north of the gate's marker,
// on the street the gate opens onto; he walks south to the lock from
// there, facing it as he comes.
constexpr int32_t kArrivalNorth = 12 * kUnit;
constexpr int32_t kLoadFrames = 600;
constexpr int32_t kScreenOpenFrames = 120;
// How far from the van's side he starts.
constexpr double kStepsAway = 4.5;

warehouseoj::cWHouseOJ* Raid() {
    const bool loaded =
        GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) == &warehouseoj::WarehouseRaidModule();
    return loaded ? static_cast<warehouseoj::cWHouseOJ*>(warehouseoj::WarehouseRaidModule().MainProcess()) : nullptr;
}

std::string_view RaidState() {
    const warehouseoj::cWHouseOJ* raid = Raid();
    const sScriptProcessRecord* record = raid != nullptr ? ScriptProbe().Record(*raid) : nullptr;
    return record != nullptr && record->state != nullptr ? std::string_view(record->state) : std::string_view();
}

TEST(PlayThroughRaidTest, TheRaidIsOpenedAtTheGatesLockAndPlayedThroughItsScreensToItsPass) {
    using namespace warehouseoj;
    cPlayThrough play;
    // The save is built in a game that roams free, whose director knows
    // the missions before the one that opens the raid.
    std::string error;
    ASSERT_TRUE(play.Start(error, cPlayThrough::eFirstMission::kStandIn)) << error;
    std::vector<uint32_t> done = cPlayThrough::MissionsBefore(kRaidOpener);
    done.push_back(kRaidOpener);
    const std::vector<uint8_t> save = play.SaveWithMissionsDone(done);
    ASSERT_FALSE(save.empty());
    ASSERT_TRUE(play.StartFromSave(save, error)) << error;
    EXPECT_TRUE(MissionDirector().IsComplete(kRaidOpener));

    // Come to the district, the warehouse manager loads the raid, which
    // waits for him at the gate.
    play.Player().SetPosition({kGateMarkerPoint.x, kGateMarkerPoint.y + kArrivalNorth, kGateMarkerPoint.z});
    ASSERT_TRUE(play.Until(kLoadFrames, [] { return RaidState() == "warehouseoj::cWHouseOJ::GetToGate"; }))
        << "the raid waits at the gate: " << RaidState();
    ASSERT_TRUE(play.WalkTo(kGatePoint, kUnit, 600))
        << "walked up to the lock; he stopped at " << play.PlayerPosition().x / 4096.0 << ", "
        << play.PlayerPosition().y / 4096.0 << ", " << play.PlayerPosition().z / 4096.0;
    ASSERT_TRUE(play.Until(kScreenOpenFrames, [] { return IsScreenUp(Gui::cSmashElectronicLockApp::kAppId); }))
        << "standing at the lock opens its screen: " << RaidState();
    ASSERT_TRUE(play.SmashLock()) << "the lock smashed by his fingers";
    ASSERT_TRUE(play.Until(60, [] { return cPlayThrough::IsObjectiveUp(kTextGetVan); })) << RaidState();
    EXPECT_TRUE(MissionDirector().IsBusy()) << "the raid is the side activity under way";

    // The van: in, and hot-wired as it asks.
    cWHouseOJ* raid = Raid();
    ASSERT_NE(raid, nullptr);
    auto* van = dynamic_cast<cVehicle*>(raid->van.GetEntity());
    ASSERT_NE(van, nullptr);
    EXPECT_TRUE(van->NeedsHotwire()) << "the van is locked";
    const sFixedVector at = van->GetPosition();
    const sShortVector right = van->GetRight();
    const auto away = [](int16_t unit) { return static_cast<int32_t>(std::lround(unit * -kStepsAway)); };
    play.Player().SetPosition({at.x + away(right.x), at.y + away(right.y), at.z});
    play.Frames(15);
    ASSERT_TRUE(play.WalkTo(at, 3 * kUnit, 300)) << "walked up to the van";
    ASSERT_TRUE(play.GetIn(600)) << "got into the van";
    ASSERT_EQ(play.Player().GetVehicle(), van);
    ASSERT_TRUE(play.Until(kScreenOpenFrames, [] { return IsScreenUp(Gui::cHotWiringApp::kAppId); }))
        << "getting in opens the hot-wiring screen";
    EXPECT_TRUE(play.HotWireEasy());
    EXPECT_FALSE(van->NeedsHotwire());
    ASSERT_TRUE(play.Until(60, [] { return cPlayThrough::IsObjectiveUp(kTextToSafehouse); })) << RaidState();

    // At the safehouse the drive there would end at, the van's side cut
    // open.
    const sFixedVector safehouse = raid->safehousePoint;
    play.PutVehicleAt(*van, safehouse, 0);
    ASSERT_TRUE(play.Until(kScreenOpenFrames, [] { return IsScreenUp(Gui::cDrugVanSlashApp::kAppId); }))
        << "parking at the safehouse opens the van's cutting screen: " << RaidState();
    EXPECT_TRUE(play.SlashVan());
    EXPECT_TRUE(play.Until(300, [] { return RaidState() == "warehouseoj::cWHouseOJ::Passed"; })) << RaidState();
}

}  // namespace
