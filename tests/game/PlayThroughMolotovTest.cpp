// The molotov stations reached as a player reaches them: from a game with
// the missions before KEN_A04 passed (a save of the game's own stands for
// them), he walks into the mission's marker, the mission sends him to get
// molotovs, and the workbench the world stands by the station's buy marker
// opens the molotov screen as he walks up to it. The drive to the station
// stands in for itself. Nothing here is made in the world.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/peds/Player.h"
#include "gui/minigames/MolotovApp.h"
#include "gui/minigames/MolotovManager.h"
#include "missions/ken_a/kena04.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionLauncher.h"
#include "missions/main/MissionRecords.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
// Where the drive to the station leaves him: up the street north of it,
// out of the reach that arms its buy marker.
constexpr int32_t kArrivalNorth = 20 * kUnit;
constexpr int32_t kIntroFrames = 3000;

std::string_view KenA04State() {
    const kena04::cKEN_A04* mission = KenA04Process();
    const sScriptProcessRecord* record = mission != nullptr ? ScriptProbe().Record(*mission) : nullptr;
    return record != nullptr && record->state != nullptr ? std::string_view(record->state) : std::string_view();
}

bool IsMolotovScreenUp() { return CurrentScreen().GetCurrentAppId() == Gui::cMolotovApp::kAppId; }

TEST(PlayThroughMolotovTest, KenA04SendsThePlayerToAStationWhoseBenchOpensTheMolotovScreen) {
    using namespace kena04;
    cPlayThrough play;
    std::string error;
    // The save is built in a game that roams free, whose director knows
    // the missions before it.
    ASSERT_TRUE(play.Start(error, cPlayThrough::eFirstMission::kStandIn)) << error;
    const std::vector<uint8_t> save = play.SaveWithMissionsDone(cPlayThrough::MissionsBefore(kMissionId));
    ASSERT_FALSE(save.empty());
    ASSERT_TRUE(play.StartFromSave(save, error)) << error;
    const MissionRecord* record = MissionDirector().FindRecordOf(kMissionId);
    ASSERT_NE(record, nullptr);
    if (record->unlockEmail != 0) {
        ASSERT_TRUE(play.ReadMail(static_cast<int32_t>(record->unlockEmail), 3000)) << "the mail that opens it";
    }
    const cMissionLauncher* point = play.AwaitLaunchPoint(kMissionId, 300);
    ASSERT_NE(point, nullptr) << "no launch point offers KEN_A04";
    play.WalkIntoLaunchPoint(*point);

    // The intro plays, then the mission asks for molotovs.
    ASSERT_TRUE(play.Until(kIntroFrames, [] { return KenA04State() == "cKEN_A04::MakeFirstMolotovs"; }))
        << KenA04State();
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kTextGetMolotovs) || cPlayThrough::IsObjectiveUp(kTextGetMolotovs));

    // At the station: up to its buy marker, where the screen opens.
    play.Player().SetPosition({kStationPoint.x, kStationPoint.y + kArrivalNorth, kStationPoint.z});
    play.Frames(40);
    EXPECT_TRUE(play.WalkUntil(kStationPoint, 900, [] { return IsMolotovScreenUp(); }))
        << "walking up to the station's bench opens the molotov screen: " << KenA04State();
    const cMolotovManager* stations = cMolotovManager::Current();
    ASSERT_NE(stations, nullptr);
    EXPECT_TRUE(stations->IsMiniGameRunning());
}

}  // namespace
