// The end game in the flow world: the credit screens in order (the
// sections alone in the centre, steps of 4 after a four-line screen and 2
// after the others, the end on the first id above the last), the skipping
// speed and pause, the lines' moves, the riding camera keeping to its car
// or spawning a new one with a driver and riding it, and the whole module
// from its start through the overlay manager to the pass report and the
// switch-off.

#include "missions/main/EndGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <memory>
#include <optional>
#include <vector>

#include "engine/peds/AINodes.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/TouchState.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/gui/controls/WiredControls.h"
#include "tests/missions/main/FlowTestWorld.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/TextTableWriter.h"

namespace {

struct sScreen {
    int32_t id;
    int32_t lines;
    bool centred;
};

// The land model the city's traffic is made of here.
constexpr int32_t kTrafficModel = 0;

// "popinfo.bin" as its layout stands: the u32 offsets of the group table,
// the 2 civilian rows and the 8 vehicle rows and the u16 group count at 12;
// 8-byte group entries (u32 offset of the model bytes, u8 count), 8-byte
// rows (u32 offset of the items, u16 count, water and land flags), 4-byte
// items (u16 index, u16 weight). Civilian row 0 holds kind 0 and vehicle
// row 5 (a zone's default) the one group, of the traffic model alone.
std::vector<uint8_t> CityPopulation() {
    using namespace record_bytes;
    constexpr size_t kGroups = 16;
    constexpr size_t kCivilians = kGroups + 8;
    constexpr size_t kVehicles = kCivilians + 2 * 8;
    constexpr size_t kModels = kVehicles + 8 * 8;
    constexpr size_t kCivilianItems = kModels + 4;
    constexpr size_t kVehicleItems = kCivilianItems + 4;
    std::vector<uint8_t> bytes(kVehicleItems + 4, 0);
    Put32(bytes, 0, kGroups);
    Put32(bytes, 4, kCivilians);
    Put32(bytes, 8, kVehicles);
    Put16(bytes, 12, 1);
    Put32(bytes, kGroups, kModels);
    Put8(bytes, kGroups + 4, 1);
    Put8(bytes, kModels, kTrafficModel);
    for (size_t row = 0; row < 10; ++row) Put32(bytes, kCivilians + 8 * row, kCivilianItems);
    Put16(bytes, kCivilians + 4, 1);
    Put16(bytes, kCivilianItems, 0);
    Put16(bytes, kCivilianItems + 2, 1);
    const size_t row5 = kVehicles + 8 * 5;
    Put32(bytes, row5, kVehicleItems);
    Put16(bytes, row5 + 4, 1);
    Put8(bytes, row5 + 7, 1);
    Put16(bytes, kVehicleItems, 0);
    Put16(bytes, kVehicleItems + 2, 1);
    return bytes;
}

// Below, with the other road fixtures.
void LoadStraightRoad();

class EndGameTest : public cFlowWorldTest {
protected:
    // The credits read the real touch state through the script runtime.
    cWiredControls mWiredControls;

    void TearDown() override {
        TouchState().Reset();
        mCredits.reset();
        StopOverlay(GetOverlayDescriptor(kEndGameDescriptor));
        GetOverlayManager().ReapStopped();
        ResetMissionWorldCalls();
        cFlowWorldTest::TearDown();
        // Given back once the world's lists let go of the cars made of them.
        mModels.reset();
        PopulationInfo().Drop();
        PedInfo().Drop();
        StaticAINodes().Clear();
    }

    // What the traffic spawns from: the civilians' ped type, the city's
    // population table and its one land model, resident.
    void LoadTraffic() {
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(ped_info_bytes::PedInfoFile({{1, 5}, {10, 3}, {20, 45}}, 0), &reason)) << reason;
        ASSERT_TRUE(PopulationInfo().Build(CityPopulation(), &reason)) << reason;
        mModels.emplace();
        ASSERT_TRUE(mModels->IsStarted());
        ASSERT_TRUE(mModels->MakeResident(kTrafficModel));
    }

    // The straight road with its traffic, the player beside it, and the
    // road's spawn point the credits camera finds from him.
    void TrafficBesideTheRoad(sFixedVector& point, int32_t& heading) {
        LoadStraightRoad();
        LoadTraffic();
        mPlayer->SetPosition(At(5, 2));
        ASSERT_TRUE(FindVehicleSpawnPoint(mPlayer->GetPosition(), 0, point, heading, 0, 0));
    }

    cCreditHandler& StartCredits() {
        mCredits = std::make_unique<cCreditHandler>();
        mCredits->SetTables(cEndGame::kPairEntries, cEndGame::kHeadingEntries);
        mCredits->Start("CREDLE", cEndGame::kFirstCredit, cEndGame::kLastCredit, 1, 0);
        return *mCredits;
    }

    static int32_t LinesUp(const cCreditHandler& credits) {
        int32_t up = 0;
        for (int32_t n = 0; n < 4; ++n) up += credits.Line(n).done == 0 ? 1 : 0;
        return up;
    }

    // Runs the credits to their end, noting each screen as it is set up.
    std::vector<sScreen> RunScreens(cCreditHandler& credits, int32_t limit) {
        std::vector<sScreen> screens;
        int32_t seen = -1;
        for (int32_t frame = 0; frame < limit && !credits.IsFinished(); ++frame) {
            Frame();
            if (credits.started == 0 || credits.IsFinished() || credits.screens == seen) continue;
            seen = credits.screens;
            const cTextHandler& b = credits.Line(cCreditHandler::kLineB);
            screens.push_back({credits.CurrentId(), LinesUp(credits),
                               b.x == cCreditHandler::kCentreX && b.y == cCreditHandler::kCentreY});
        }
        return screens;
    }

    // A finger down on the screen, taken in by the touch state's update.
    static void Touch() {
        TouchState().OnTouchBegin(7, 500, 400);
        TouchState().Update();
    }

    std::unique_ptr<cCreditHandler> mCredits;
    std::optional<cVehicleModelRig> mModels;
};

TEST_F(EndGameTest, TheCreditsRunScreenByScreenAndEndPastTheLastId) {
    cCreditHandler& credits = StartCredits();
    const std::vector<sScreen> screens = RunScreens(credits, 60000);
    ASSERT_TRUE(credits.IsFinished());
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.front().id, 1327) << "the first screen";
    for (size_t i = 0; i < screens.size(); ++i) {
        const sScreen& s = screens[i];
        const bool heading = s.id == 1327 || s.id == 1383 || s.id == 1411 || s.id == 1467;
        const bool pair = s.id == 1337 || s.id == 1341 || s.id == 1351 || s.id == 1367;
        EXPECT_EQ(s.centred, heading) << s.id;
        EXPECT_EQ(s.lines, heading ? 1 : pair ? 4 : 2) << s.id;
        if (i + 1 < screens.size()) {
            EXPECT_EQ(screens[i + 1].id - s.id, pair ? 4 : 2) << s.id;
        }
    }
    for (const int32_t id : {1327, 1383, 1411, 1467, 1337, 1341, 1351, 1367}) {
        EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [id](const sScreen& s) { return s.id == id; })) << id;
    }
    EXPECT_LE(screens.back().id, 1497);
    EXPECT_GT(screens.back().id + 2, 1497) << "the next entry is past the last";
    EXPECT_EQ(credits.CurrentId(), screens.back().id + 2);
}

TEST_F(EndGameTest, LinesMoveTwelveAStepAndStopOnTheirTargetThenPauseNinetyFrames) {
    cCreditHandler& credits = StartCredits();
    // The first screen comes after the opening pause of 90 frames.
    int32_t frames = 0;
    while (credits.started == 0 && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, cCreditHandler::kPause);
    ASSERT_EQ(credits.CurrentId(), 1327);
    // Heading: no move, 90 frames, then it flies out to the right.
    const cTextHandler& b = credits.Line(cCreditHandler::kLineB);
    frames = 0;
    while (b.x == cCreditHandler::kCentreX && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, cCreditHandler::kPause);
    EXPECT_EQ(b.x - cCreditHandler::kCentreX, cCreditHandler::kFlyStep);
    const int32_t before = b.x;
    Frame();
    EXPECT_EQ(b.x - before, cCreditHandler::kFlyStep);
    // Wait for the next screen: a title and a name from the top and bottom.
    for (int32_t i = 0; i < 200 && credits.CurrentId() == 1327; ++i) Frame();
    ASSERT_EQ(credits.CurrentId(), 1329);
    const cTextHandler& title = credits.Line(cCreditHandler::kLineA);
    const cTextHandler& name = credits.Line(cCreditHandler::kLineB);
    EXPECT_EQ(title.targetY, name.targetY - cCreditHandler::kTitleAboveName);
    EXPECT_EQ(name.targetX, cCreditHandler::kTargetX);
    int32_t moves = 0;
    int32_t lastY = name.y;
    while (name.active != 0 && moves < 200) {
        Frame();
        EXPECT_LE(lastY - name.y, cCreditHandler::kMoveStep);
        lastY = name.y;
        ++moves;
    }
    EXPECT_EQ(name.x, name.targetX);
    EXPECT_EQ(name.y, name.targetY) << "exactly on it";
}

TEST_F(EndGameTest, HoldingTheScreenSkipsSixteenTimesFasterWithAFiveFramePause) {
    const auto framesForScreens = [this](bool touch, int32_t count) {
        mCredits.reset();
        if (touch) Touch();
        cCreditHandler& credits = StartCredits();
        int32_t frames = 0;
        while (credits.screens < count && frames < 20000) {
            Frame();
            ++frames;
        }
        TouchState().Reset();
        return frames;
    };
    const int32_t normal = framesForScreens(false, 6);
    const int32_t skipping = framesForScreens(true, 6);
    // Moves 16 times faster, pauses of 5 instead of 90, fly-outs 8 times.
    EXPECT_LT(skipping * 8, normal) << normal << " against " << skipping;
    // While skipping a pause lasts 5 frames.
    mCredits.reset();
    Touch();
    cCreditHandler& credits = StartCredits();
    Frames(6);
    EXPECT_EQ(credits.started, 1) << "the opening pause cut short";
    EXPECT_TRUE(credits.IsSkipping());
}

// A straight road along y = 0 from x -40 to 60, in "ai.bin" node units of
// 1/8 unit.
void LoadStraightRoad() {
    std::vector<ai_file_bytes::sNode> nodes;
    for (int32_t n = 0; n < 6; ++n) {
        std::vector<uint16_t> links;
        if (n > 0) links.push_back(static_cast<uint16_t>(n - 1));
        if (n < 5) links.push_back(static_cast<uint16_t>(n + 1));
        nodes.push_back({.x = static_cast<int16_t>((-40 + 20 * n) * 8), .y = 0, .z = 0, .flags = 0,
                         .links = std::move(links)});
    }
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
}

TEST_F(EndGameTest, ASpawnPointFarFromTheCurrentCarKeepsTheCamera) {
    LoadStraightRoad();
    mPlayer->SetPosition(At(0, 2));
    auto camera = std::make_unique<cCameraProcess>();
    cLibraryCar* far = new cLibraryCar();
    far->SetPosition(At(0, 75));
    camera->currentCar = Vehicle(far);
    camera->Update();
    EXPECT_EQ(camera->currentCar.GetEntity(), far) << "the point lies more than 70 units from the car";
    EXPECT_FALSE(camera->nextCar.IsValid()) << "no car is made";
    Frames(cCameraProcess::kSpawnDelay + 1);
    EXPECT_EQ(camera->riding, 0);
    EXPECT_EQ(camera->currentCar.GetEntity(), far);
    camera->ClearCallbacks();
    camera.reset();
    StaticAINodes().Clear();
}

// A spawn point too far from the ridden car is not looked at again before
// the camera's next turn, 600 frames on; by then the car has come near it
// and the next car is made.
TEST_F(EndGameTest, AFarSpawnPointIsLookedAtAgainOnlySixHundredFramesLater) {
    sFixedVector point{};
    int32_t heading = 0;
    ASSERT_NO_FATAL_FAILURE(TrafficBesideTheRoad(point, heading));
    auto camera = std::make_unique<cCameraProcess>();
    cLibraryCar* ridden = new cLibraryCar();
    ridden->SetPosition({point.x, point.y + At(0, 71).y, 0});
    camera->currentCar = Vehicle(ridden);
    camera->SetState(MVK_SCRIPT_FN(cCameraProcess::Update));
    EXPECT_FALSE(camera->nextCar.IsValid()) << "71 units away: no car";
    ridden->SetPosition({point.x, point.y + At(0, 69).y, 0});
    Frames(cCameraProcess::kSwitchFrames - 1);
    EXPECT_FALSE(camera->nextCar.IsValid()) << "not looked at again before its turn";
    EXPECT_EQ(camera->currentCar.GetEntity(), ridden);
    Frames(1);
    ASSERT_TRUE(camera->nextCar.IsValid()) << "69 units away at the next turn: the next car comes";
    EXPECT_EQ(camera->nextCar.GetPosition().x, point.x);
    camera->ClearCallbacks();
    camera.reset();
    StaticAINodes().Clear();
}

// With no car yet, the camera spawns one at the road's spawn point near the
// player, turned as the point is, with a civilian at the wheel, wandering at
// drive speed 15; 30 frames later the player rides it, facing its way, and
// the driver's handle is let go. A spawn point near the ridden car makes
// the next one the same way.
TEST_F(EndGameTest, TheCameraSpawnsACarWithADriverAtTheSpawnPointAndRidesIt) {
    sFixedVector point{};
    int32_t heading = 0;
    ASSERT_NO_FATAL_FAILURE(TrafficBesideTheRoad(point, heading));
    auto camera = std::make_unique<cCameraProcess>();
    camera->SetState(MVK_SCRIPT_FN(cCameraProcess::Update));
    ASSERT_TRUE(camera->nextCar.IsValid()) << "a car of the city's traffic";
    const auto* car = static_cast<const cVehicle*>(camera->nextCar.GetEntity());
    EXPECT_EQ(car->GetModelIndex(false), kTrafficModel);
    EXPECT_TRUE(car->IsScriptCreated());
    EXPECT_EQ(car->GetPosition().x, point.x);
    EXPECT_EQ(car->GetPosition().y, point.y);
    EXPECT_NEAR(camera->nextCar.GetHeading(), (heading + 360) % 360, 1);
    EXPECT_TRUE(car->HasNoSkidMarks()) << "its flag B";
    EXPECT_EQ(car->GetCruiseSpeed(), cCameraProcess::kDriveSpeed);
    ASSERT_TRUE(camera->nextDriver.IsAlive());
    EXPECT_EQ(car->Seats().GetOccupant(0), camera->nextDriver.GetEntity()) << "at the wheel";
    EXPECT_EQ(static_cast<const cPed*>(camera->nextDriver.GetEntity())->GetPedType(), 1);
    EXPECT_TRUE(camera->nextCar.IsDriven());
    EXPECT_FALSE(camera->currentCar.IsValid());
    EXPECT_EQ(camera->riding, 0);

    Frames(cCameraProcess::kSpawnDelay - 1);
    EXPECT_EQ(camera->riding, 0) << "not before 30 frames";
    Frames(1);
    EXPECT_EQ(camera->currentCar.GetEntity(), car);
    EXPECT_FALSE(camera->nextCar.IsValid());
    EXPECT_FALSE(camera->nextDriver.IsValid()) << "the driver's handle let go";
    EXPECT_EQ(camera->riding, 1);
    EXPECT_TRUE(mPlayer->IsAttached());
    EXPECT_NEAR(GetScriptPlayer(0).GetHeading(), camera->currentCar.GetHeading(), 1);

    // 600 frames on, the ridden car stands by the road: the next car comes.
    Frames(cCameraProcess::kSwitchFrames);
    ASSERT_TRUE(camera->nextCar.IsValid());
    EXPECT_NE(camera->nextCar.GetEntity(), car);
    EXPECT_EQ(camera->currentCar.GetEntity(), car) << "ridden until the switch";
    Frames(cCameraProcess::kSpawnDelay);
    EXPECT_NE(camera->currentCar.GetEntity(), car);
    EXPECT_TRUE(mPlayer->IsAttached());

    camera->ClearCallbacks();
    GetScriptPlayer(0).Detach();
    camera.reset();
}

TEST_F(EndGameTest, TheModuleRunsTheCreditsAndEndsWithThePassAndItsSwitchOff) {
    ResetMissionWorldCalls();
    mPlayer->SetPosition(At(5, 5));
    OverlayDescriptor& row = *GetOverlayDescriptor(kEndGameDescriptor);
    ASSERT_TRUE(StartOverlay(&row));
    cEndGame* game = gEndGame.Process();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(MissionDirector().IsBusy()) << "the mission is marked busy";
    Frames(16);
    EXPECT_EQ(mPlayer->GetPosition().y, Units(15)) << "10 units ahead for the camera";
    Frames(15);
    EXPECT_TRUE(ContextHelp().IsHold()) << "no help over the credits";
    int32_t frames = 0;
    while (MissionWorldCalls().endGameToggles == 0 && frames < 80000) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(MissionWorldCalls().endGameToggles, 1u) << "the end came";
    EXPECT_FALSE(MissionWorldCalls().endGameOverlay) << "switched off";
    EXPECT_TRUE(game->credits.IsFinished());
    EXPECT_EQ(LastBigMessage().textId, cEndGame::kResultMessage);
    EXPECT_FALSE(MissionDirector().IsBusy());
    EXPECT_FALSE(ContextHelp().IsHold());
    EXPECT_EQ(mPlayer->GetPosition().x, Units(5)) << "back where he stood";
    EXPECT_EQ(mPlayer->GetPosition().y, Units(5));
    StopOverlay(&row);
    GetOverlayManager().ReapStopped();
    EXPECT_EQ(gEndGame.Process(), nullptr);
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(row.managerSlot));
}

}  // namespace

namespace {

// The sample data's credits hold a text for every entry a screen shows
// (the last title's name one past the last id), and the finale's table
// that the end loads again is there.
TEST(EndGameSampleText, TheSampleCreditsCoverEveryLineTheScreensShow) {
    const std::filesystem::path folder = MVK_SAMPLE_TEXT;
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(folder / "E_CREDLE.txt", text, &error)) << error;
    std::vector<tTextEntry> entries;
    ASSERT_TRUE(ParseTextTableSource(text, entries, &error)) << error;
    const size_t needed = static_cast<size_t>(cEndGame::kLastCredit + 1 - cEndGame::kFirstCredit + 1);
    ASSERT_GE(entries.size(), needed);
    for (const int32_t id : cEndGame::kHeadingEntries) {
        EXPECT_FALSE(entries[static_cast<size_t>(id - cEndGame::kFirstCredit)].empty()) << id;
    }
    ASSERT_TRUE(ReadTextFile(folder / "E_HES_C01.txt", text, &error)) << error;
    entries.clear();
    EXPECT_TRUE(ParseTextTableSource(text, entries, &error)) << error;
    EXPECT_FALSE(entries.empty());
}

}  // namespace
