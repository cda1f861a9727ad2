// The README's headless run: a new game played from the input script the
// sample data ships (tools/sample/scripts/new-game.script), as
// "./build.sh run" without a display plays it. Its taps skip the opening's
// scenes and break the sinking car's window, and its keys swim the player
// along the quay to the shore point, onto the landing stage and up the
// slipway; at its end the player stands on the quay in the city with the
// HUD and its radar up and no scene playing, and the frame drawn there is
// neither black nor a scene's letterboxed picture. Along the way the game
// leaves no debugging lines on the terminal. The
// frames before the last are run undrawn; the last one is written to
// tests/new-game-run/last-frame.png of the build tree for a person to look
// at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/ai/AITask.h"
#include "engine/ai/PlayerOnFoot.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "gui/hud/HudBarPalette.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "platform/host/PngWriter.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "shell/InputScript.h"
#include "tests/game/ScriptedRun.h"

namespace {

constexpr int32_t kHudAppId = 16;
// The top of the slipway from the landing stage to the quay, and the
// quay's height, in world units.
constexpr float kSlipwayTopX = -307.5f;
constexpr float kSlipwayTopY = -19.0f;
constexpr float kQuayZ = 0.25f;
// Frames after the script's last input for the world to show where it
// left the player.
constexpr int32_t kSettleFrames = 60;

bool MissionEntered(std::string_view state) {
    for (const sScriptProcessRecord& record : ScriptProbe().Records()) {
        for (const sScriptStateVisit& visit : record.visits) {
            if (visit.state != nullptr && visit.state == state && visit.count > 0) return true;
        }
    }
    return false;
}

bool IsSceneShowing() {
    for (const sSequence* sequence : ActiveSequenceTable()) {
        if (sequence != nullptr && sequence->playing != 0) return true;
    }
    return false;
}

TEST(NewGameRun, TheShippedScriptTapsThroughTheOpeningAndTheSinkingCarAndWalksUpOntoTheQuayWithTheHudUp) {
    cInputScript script;
    std::string error;
    ASSERT_TRUE(script.Load((std::filesystem::path(MVK_SAMPLE_SOURCE) / "scripts" / "new-game.script").string(), error))
        << error;
    cScriptedRun run(script, cScriptedRun::eDrawing::kUndrawn, cScriptedRun::eFirstMission::kStory);
    // What the game prints along the run, as mvk's terminal would show it.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const bool started = run.Start(error);
    bool sankWithTheCar = false;
    while (started && run.Frame() < script.LastFrame() + kSettleFrames) {
        run.RunFrame();
        if (Pda().GetCurrentAppId() == 85) sankWithTheCar = true;
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();
    const std::string traced = ::testing::internal::GetCapturedStderr();
    std::cerr << traced;
    ASSERT_TRUE(started) << error;
    if (!IsDebugTraceOn()) {
        // mvk's own lines (tests/tools/RunSampleGame.sh checks them) come
        // from its main; the game itself puts nothing on standard output,
        // and no debugging line (a function's name alone, as the traces of
        // what ran are) on standard error.
        EXPECT_EQ(printed, "") << "the game printed lines of its own on standard output";
        const std::regex debugging(R"(^[A-Za-z_]+::~?[A-Za-z_]+(\(\))?(\.\.\.)?$)");
        std::istringstream lines(traced);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_FALSE(std::regex_match(line, debugging)) << "a debugging line without MVK_TRACE: " << line;
        }
    }
    EXPECT_TRUE(sankWithTheCar) << "the sinking-car game was played";
    EXPECT_TRUE(MissionEntered("cKEN_A01::PlayLeavingCarSequence")) << "its window broke and the player got out";
    EXPECT_TRUE(MissionEntered("cKEN_A01::GetToShore"));
    EXPECT_FALSE(MissionEntered("cKEN_A01::Failed"));

    const cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    // Out of the water onto the landing stage at the inlet's end, and up
    // the slipway: he stands on the quay, on his feet and his own.
    EXPECT_FALSE(player->IsInWater()) << "the player climbed out";
    EXPECT_TRUE(MissionEntered("cKEN_A01::FindACar")) << "the mission sends him to find a car";
    EXPECT_TRUE(player->IsOnGround()) << "he stands";
    const iAITask* task = player->GetActiveTask();
    EXPECT_TRUE(task != nullptr && task->IsType(&cPlayerOnFoot::kTypeTag)) << "on foot, his controls his";
    const float z = static_cast<float>(player->GetPosition().z) / 4096.0f;
    EXPECT_NEAR(z, kQuayZ, 0.5f) << "on the quay, not on the landing down by the water";
    const float dx = static_cast<float>(player->GetPosition().x) / 4096.0f - kSlipwayTopX;
    const float dy = static_cast<float>(player->GetPosition().y) / 4096.0f - kSlipwayTopY;
    EXPECT_LT(std::sqrt(dx * dx + dy * dy), 20.0f) << "he came up the slipway";
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudAppId) << "the HUD is up";
    EXPECT_TRUE(Radar().IsOn());
    EXPECT_FALSE(IsSceneShowing());
    EXPECT_FALSE(Gui::IsLetterboxUp());

    run.DrawFromNow();
    run.RunFrame();
    run.RunFrame();
    const std::vector<uint8_t> pixels = run.Shell().ReadPixels();
    const int32_t width = run.Shell().Width();
    const int32_t height = run.Shell().Height();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);
    const std::filesystem::path folder = std::filesystem::path("tests") / "new-game-run";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(WritePng(folder / "last-frame.png", static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                         pixels, eRowOrder::TopFirst, error))
        << error;

    const auto dark = [&](int32_t x, int32_t y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return p[0] < 16 && p[1] < 16 && p[2] < 16;
    };
    int64_t darkPixels = 0;
    std::unordered_set<uint32_t> colours;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            darkPixels += dark(x, y) ? 1 : 0;
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
        }
    }
    EXPECT_LT(darkPixels, static_cast<int64_t>(width) * height / 4) << "the frame is not black";
    EXPECT_GT(colours.size(), 200u) << "the city is drawn, not a cleared screen";
    // A scene's letterbox bars black the top and the bottom eighth whole.
    const auto bandIsBlack = [&](int32_t top, int32_t bottom) {
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (!dark(x, y)) return false;
            }
        }
        return true;
    };
    EXPECT_FALSE(bandIsBlack(height / 16, height / 8)) << "no letterbox at the top";
    EXPECT_FALSE(bandIsBlack(height - height / 8, height - height / 16)) << "no letterbox at the bottom";
}

}  // namespace
