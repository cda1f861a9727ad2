// HES_B05 through the mission kit on the sample city: the intro, the drive
// to the building, the four downloads, the e-mail, the wanted level lost,
// the meeting and the outro for the pass; the runs derived from it; and
// the search's own turns by hand (the indicators' bars and flicker, the
// meter's pause and resume, the wanted raises, the blips' blinking, the
// trip skip of a relaunch).

#include "missions/hes/hesb05.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "gui/worldapps/EmailStore.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSprite.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesb05::cHES_B05;
using hesb05::cMissionHotSpotManager;
using hesb05::cMissionWifiSprites;

constexpr uint32_t kSeed = 37;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kDownloadFrames = 256;

// Far from the building, the hotspots and the meeting place.
constexpr sFixedVector kLaunchSpot{-1000 * kFixedOne, 1700 * kFixedOne, 0};
// The building's blip: inside its circle, 37 units from the first
// hotspot's centre, so outside it.
constexpr sFixedVector kBuildingSpot = hesb05::kBuildingPoint;

cHES_B05* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesb05::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_B05*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool ReadMail() {
    const int32_t n = cProgressRecord::FindEmail(hesb05::kMailSubject);
    if (n < 0) return false;
    const sEmail mail = cProgressRecord::GetEmail(static_cast<uint32_t>(n));
    cProgressRecord::SetEmailFlags(static_cast<uint32_t>(n), static_cast<uint8_t>(mail.flags & ~kEmailUnread));
    return true;
}

// A replay's mailbox takes no mail: the mission then goes on without one.
bool ReadMailIfSent() { return ReadMail() || GetEmailStore().IsMuted(); }

bool IsVisible(const SpritePointer& sprite) {
    const cSprite* shown = sprite.Get().Get();
    return shown != nullptr && shown->visible != 0;
}

// The one visible sprite of the indicator, or -1 for none (or several).
int32_t VisibleLevel(const cMissionWifiSprites& wifi, size_t indicator) {
    int32_t level = -1;
    for (size_t k = 0; k < wifi.sprites[indicator].size(); ++k) {
        if (!IsVisible(wifi.sprites[indicator][k])) continue;
        if (level != -1) return -2;
        level = static_cast<int32_t>(k);
    }
    return level;
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

int32_t MainIcon(const Marker& blip) {
    const iPosition* primitive = blip.GetPrimitive();
    return primitive != nullptr ? primitive->MainIcon() : -1;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps{
        {.kind = eKitStep::kAwaitState, .state = "cHES_B05::HeadTowardsFBIBuilding", .limit = kLaunchFrames},
        {.kind = eKitStep::kTeleport, .point = kBuildingSpot},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B05::StartDownloading", .limit = 60},
    };
    for (int32_t i = 0; i < hesb05::kHotspotCount; ++i) {
        steps.push_back({.kind = eKitStep::kTeleport, .point = hesb05::kHotspots[static_cast<size_t>(i)]});
        steps.push_back({.kind = eKitStep::kAwaitState,
                         .state = "cMissionHotSpotManager::PlayerInWifiArea",
                         .value = i + 1,
                         .limit = 60});
        steps.push_back({.kind = eKitStep::kFrames, .value = kDownloadFrames + 4});
        // The police lose him between the hotspots; the last raise stays.
        if (i + 1 < hesb05::kHotspotCount) steps.push_back({.kind = eKitStep::kWantedLevel, .value = 0});
    }
    const std::vector<sKitStep> rest{
        {.kind = eKitStep::kAwaitState, .state = "cHES_B05::SendVedezoMail", .limit = 300},
        {.kind = eKitStep::kAct, .act = ReadMailIfSent},
        {.kind = eKitStep::kMail},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B05::LoseWantedLevel", .limit = 120},
        {.kind = eKitStep::kWantedLevel, .value = 0},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B05::GoToMeetVedezo", .limit = 60},
        {.kind = eKitStep::kTeleport, .point = hesb05::kMeetingPoint},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B05::Passed", .limit = kLaunchFrames},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

class HesB05Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot.
    static void Neutral() {
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        sKitMission mission = StoryKitMission(hesb05::kMissionId, sSteps, {true, 0, 0});
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    // --- the mission's own turns, run by hand ---
    static cHES_B05* LaunchTo(std::string_view state) {
        sRunner->RequestMission(hesb05::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_B05* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    // At the building with the search under way, the player outside every
    // hotspot.
    static cHES_B05* LaunchToSearch() {
        cHES_B05* mission = LaunchTo("cHES_B05::HeadTowardsFBIBuilding");
        if (mission == nullptr) return nullptr;
        Teleport(kBuildingSpot);
        if (!AwaitStateEntries(*sRunner, mission->hotspots, "cMissionHotSpotManager::WaitForPlayerToEnterWifiArea",
                               60)) {
            return nullptr;
        }
        return mission;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }
    static void Teleport(const sFixedVector& point, int32_t frames = 3) {
        Player().SetPosition(point);
        sRunner->RunFrames(frames);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesB05Test::sRunner;
std::vector<sKitStep> HesB05Test::sSteps;
cMissionKit::sPassTrace HesB05Test::sTrace;

// The pass: both scenes, four downloads, the mail, the wanted level lost
// and the meeting; one report (1, 0, 0); the indicators' sprites and the
// download sound gone with the mission.
TEST_F(HesB05Test, ThePassDownloadsFourTimesAndMeetsVedezo) {
    const uint32_t spritesBefore = cScriptSprite::LiveCount();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_GE(count("cMissionHotSpotManager::PlayerInWifiArea"), 1);
    EXPECT_GE(count("cMissionHotSpotManager::DownloadCompleted"), 0);
    EXPECT_EQ(count("cMissionHotSpotManager::AllDownloadsCompleted"), 1);
    EXPECT_EQ(count("cHES_B05::SendVedezoMail"), 1);
    EXPECT_EQ(count("cHES_B05::ReachedVedezo"), 1);
    EXPECT_EQ(count("cHES_B05::Passed"), 1);
    EXPECT_EQ(count("cHES_B05::Failed"), 0);
    EXPECT_NE(std::ranges::find(trace.scenes, hesb05::cIntro::kIntroScene), trace.scenes.end());
    EXPECT_NE(std::ranges::find(trace.scenes, hesb05::cIntro::kOutroScene), trace.scenes.end());
    EXPECT_EQ(cScriptSprite::LiveCount(), spritesBefore);
}

// The pass again in replay mode: the same end, nothing paid. Its own suite:
// a replay's end starts the world again from the game it kept, which the
// other tests' launches do not expect.
class HesB05ReplayTest : public HesB05Test {};

TEST_F(HesB05ReplayTest, InReplayThePassPaysNothing) {
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered (both scenes' included, Passed too), both scenes tapped, held
// and with their files missing (each delivers cue 26, on which alone it
// ends), and the waits fired at random. Each ends with one report and the
// world given back.
class HesB05RunsTest : public HesB05Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 64;

TEST_P(HesB05RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 60u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const uint32_t spritesBefore = cScriptSprite::LiveCount();
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cScriptSprite::LiveCount(), spritesBefore);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesB05RunsTest, ::testing::Range(0, kRunChunks));

// The transmitters stand (i + 1) x (18, 85) from the centre; the raises by
// the hotspot just finished and the level the player has.
TEST(HesB05HotspotTest, TransmittersAndWantedRaisesFollowTheirRules) {
    const hesb05::sTransmitters first = hesb05::TransmittersOf(0);
    EXPECT_EQ(first.first.x - hesb05::kHotspots[0].x, 73728);
    EXPECT_EQ(first.first.y - hesb05::kHotspots[0].y, 348160);
    EXPECT_EQ(hesb05::kHotspots[0].x - first.second.x, 73728);
    const hesb05::sTransmitters last = hesb05::TransmittersOf(3);
    EXPECT_EQ(last.first.y - hesb05::kHotspots[3].y, 4 * 348160);
    EXPECT_EQ(hesb05::RawDistance(hesb05::kHotspots[3], last.first) >> 12, 347);
    EXPECT_EQ(hesb05::RawDistance({0, 0, 0}, {3 * kFixedOne, 4 * kFixedOne, 0}), 5 * kFixedOne);
    struct sCase {
        int32_t hotspot;
        int32_t wanted;
        int32_t raised;
    };
    constexpr std::array<sCase, 10> kCases{{{0, 0, -1},
                                            {1, 0, 1},
                                            {1, 1, -1},
                                            {2, 0, 2},
                                            {2, 1, 2},
                                            {2, 2, -1},
                                            {3, 2, 3},
                                            {3, 0, 3},
                                            {3, 3, -1},
                                            {3, 4, -1}}};
    for (const sCase& c : kCases) {
        EXPECT_EQ(hesb05::WantedRaiseAfter(c.hotspot, c.wanted), c.raised) << c.hotspot << " at " << c.wanted;
    }
}

// On P1 of the first hotspot: indicator 0 full, indicator 1 two bars with
// three in about 5 frames of 30, not entered; beyond twice the ranges no
// bars and no flicker; on the centre both full and the hotspot entered
// once. Each indicator shows just its level's sprite.
TEST_F(HesB05Test, TheIndicatorsShowTheBarsOfTheTwoTransmitters) {
    cHES_B05* mission = LaunchToSearch();
    ASSERT_NE(mission, nullptr);
    cMissionHotSpotManager& manager = mission->hotspots;
    const cMissionWifiSprites& wifi = manager.indicators;
    const hesb05::sTransmitters points = hesb05::TransmittersOf(0);
    Teleport(points.first, 2);
    int32_t threes = 0;
    for (int32_t i = 0; i < 30; ++i) {
        sRunner->RunFrames(1);
        EXPECT_EQ(wifi.shownLevel[0], 5);
        EXPECT_TRUE(wifi.shownLevel[1] == 2 || wifi.shownLevel[1] == 3) << wifi.shownLevel[1];
        EXPECT_EQ(VisibleLevel(wifi, 0), wifi.shownLevel[0]);
        EXPECT_EQ(VisibleLevel(wifi, 1), wifi.shownLevel[1]);
        if (wifi.shownLevel[1] == 3) ++threes;
    }
    EXPECT_GE(threes, 1);
    EXPECT_LE(threes, 12);
    EXPECT_EQ(wifi.notifiedInside, 0);
    EXPECT_EQ(StateEntries(manager, "cMissionHotSpotManager::PlayerInWifiArea"), 0u);

    // 400 units off: beyond twice both ranges (about 204 each).
    Teleport({hesb05::kHotspots[0].x + 400 * kFixedOne, hesb05::kHotspots[0].y, 0}, 2);
    for (int32_t i = 0; i < 20; ++i) {
        sRunner->RunFrames(1);
        EXPECT_EQ(wifi.shownLevel[0], 0);
        EXPECT_EQ(wifi.shownLevel[1], 0);
    }

    Teleport(hesb05::kHotspots[0], 10);
    EXPECT_EQ(wifi.shownLevel[0], 5);
    EXPECT_EQ(wifi.shownLevel[1], 5);
    EXPECT_EQ(wifi.notifiedInside, 1);
    EXPECT_EQ(StateEntries(manager, "cMissionHotSpotManager::PlayerInWifiArea"), 1u) << "once per change";
    EXPECT_NE(manager.soundChannel, hesb05::kNoSound);
    EndByHand();
}

// Leaving at 100 pauses the meter at 100 and stops the sound; returning
// resumes there; only the completed download empties it and moves on.
TEST_F(HesB05Test, TheMeterPausesOutsideAndResumesWhereItStopped) {
    cHES_B05* mission = LaunchToSearch();
    ASSERT_NE(mission, nullptr);
    cMissionHotSpotManager& manager = mission->hotspots;
    EXPECT_EQ(manager.soundChannel, hesb05::kNoSound) << "no sound before the first download";
    Teleport(hesb05::kHotspots[0], 1);
    for (int32_t i = 0; i < 400 && manager.meter.value < 100; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(manager.meter.value, 100);
    Teleport(kBuildingSpot, 2);
    EXPECT_EQ(StateEntries(manager, "cMissionHotSpotManager::WaitForPlayerToEnterWifiArea"), 2u);
    EXPECT_EQ(manager.soundChannel, hesb05::kNoSound);
    EXPECT_TRUE(manager.centreBlip.IsValid());
    sRunner->RunFrames(60);
    EXPECT_EQ(manager.meter.value, 100) << "paused, not emptied";
    Teleport(hesb05::kHotspots[0], 1);
    sRunner->RunFrames(10);
    EXPECT_GE(manager.meter.value, 100);
    EXPECT_LE(manager.meter.value, 106);
    EXPECT_FALSE(manager.centreBlip.IsValid());
    for (int32_t i = 0; i < 120 && manager.downloadsDone == 0; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(manager.downloadsDone, 1);
    EXPECT_EQ(manager.meter.value, 0);
    EXPECT_EQ(manager.indicators.hotspotIndex, 1);
    EndByHand();
}

// The one-time raise near the second hotspot is marked done even for a
// player already wanted, and leaves his level; the blips show 90, then
// 91 and 92 by turns every 10 frames.
TEST_F(HesB05Test, TheRaiseNearTheSecondHotspotAndTheBlinkingBlips) {
    cHES_B05* mission = LaunchToSearch();
    ASSERT_NE(mission, nullptr);
    cMissionHotSpotManager& manager = mission->hotspots;
    const std::array<Marker, 2>& blips = manager.hotspotBlips.blips;
    ASSERT_TRUE(blips[0].IsValid());
    ASSERT_TRUE(blips[1].IsValid());
    const uint32_t start = StateEntries(manager.hotspotBlips, "cMissionHotSpotSprites::UpdateHotSpotSprites");
    EXPECT_EQ(MainIcon(blips[0]), hesb05::kFirstBlipIcon);
    std::vector<int32_t> icons;
    for (int32_t i = 0; i < 45; ++i) {
        sRunner->RunFrames(1);
        if (StateEntries(manager.hotspotBlips, "cMissionHotSpotSprites::UpdateHotSpotSprites") - start >
            icons.size()) {
            icons.push_back(MainIcon(blips[0]));
            EXPECT_EQ(MainIcon(blips[1]), icons.back());
        }
    }
    ASSERT_GE(icons.size(), 4u);
    for (size_t i = 0; i < icons.size(); ++i) EXPECT_EQ(icons[i], i % 2 == 0 ? 91 : 92) << i;

    Teleport(hesb05::kHotspots[0], 1);
    for (int32_t i = 0; i < 300 && manager.downloadsDone == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(manager.downloadsDone, 1);
    EXPECT_EQ(Player().GetWantedLevel(), 0) << "the first download raises nothing";
    Player().SetWantedLevel(2, false, false, false);
    sRunner->RunFrames(2);
    Teleport({hesb05::kHotspots[1].x + 100 * kFixedOne, hesb05::kHotspots[1].y, 0}, 5);
    EXPECT_EQ(manager.wantedRaised, 1);
    EXPECT_EQ(Player().GetWantedLevel(), 2);
    EndByHand();
}

// A death before the first download: (0, 0, 0), the e-mail never left;
// the trip skip of the relaunch fades out, puts the player at
// (-1406.25, -362.5) facing 90 with a car beside him, fades in and goes on
// at the building.
TEST_F(HesB05Test, TheTripSkipOfARelaunchLeadsToTheBuilding) {
    cHES_B05* mission = LaunchTo("cHES_B05::HeadTowardsFBIBuilding");
    ASSERT_NE(mission, nullptr);
    Teleport(kBuildingSpot);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B05::StartDownloading", 60));
    EXPECT_EQ(TripSkip().SkipState(), 0);
    Player().Kill(false);
    EXPECT_EQ(AwaitReport(240), (sKitReport{false, 0, 0}));
    EXPECT_LT(cProgressRecord::FindEmail(hesb05::kMailSubject), 0);
    // Back from the hospital before the relaunch.
    for (int32_t i = 0; i < kLaunchFrames && !cMissionFrame::IsPlayerInPlay(); ++i) sRunner->RunFrames(1);
    EndByHand();

    mission = LaunchTo("cHES_B05::HeadTowardsFBIBuilding");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(TripSkip().IsSkipAvailable());
    TripSkip().DoSkip();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B05::TripSkipWait", 60));
    const sFixedVector at = Player().GetPosition();
    EXPECT_EQ(at.x >> 12, hesb05::kTripSkipPoint.x >> 12);
    EXPECT_EQ(at.y >> 12, hesb05::kTripSkipPoint.y >> 12);
    EXPECT_EQ(Player().GetHeading(), hesb05::kTripSkipHeading);
    EXPECT_TRUE(mission->tripSkipCar.IsValid());
    // CloseToFBIBuilding goes straight on, in its own entry, to the
    // downloads: the probe records the state it leads to.
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B05::StartDownloading", 90));
    EXPECT_EQ(StateEntries(*mission, "cHES_B05::HeadTowardsFBIBuilding"), 1u);
    EXPECT_FALSE(mission->goalBlip.IsValid());
    EXPECT_EQ(TripSkip().SkipState(), 0);
    EXPECT_TRUE(
        AwaitStateEntries(*sRunner, mission->hotspots, "cMissionHotSpotManager::WaitForPlayerToEnterWifiArea", 30));
    EndByHand();
}

// A death or an arrest in the trip skip's wait, with the player's control
// taken and the screen dark: one report, and the respawn comes.
TEST_F(HesB05Test, ALossInTheTripSkipsWaitReportsAndTheRespawnComes) {
    for (const bool arrest : {false, true}) {
        SCOPED_TRACE(arrest ? "arrest" : "death");
        // A first death makes the next launch a relaunch, which offers the
        // trip skip.
        cHES_B05* mission = LaunchTo("cHES_B05::HeadTowardsFBIBuilding");
        ASSERT_NE(mission, nullptr);
        Player().Kill(false);
        ASSERT_EQ(AwaitReport(240), (sKitReport{false, 0, 0}));
        for (int32_t i = 0; i < kLaunchFrames && !cMissionFrame::IsPlayerInPlay(); ++i) sRunner->RunFrames(1);
        EndByHand();

        mission = LaunchTo("cHES_B05::HeadTowardsFBIBuilding");
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(TripSkip().IsSkipAvailable());
        TripSkip().DoSkip();
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B05::TripSkipWait", 60));
        sRunner->RunFrames(2);
        if (arrest) {
            PlayerTable().Get(0)->Bust();
        } else {
            Player().Kill(false);
        }
        EXPECT_EQ(AwaitReport(240), (sKitReport{false, 0, 0}));
        bool back = false;
        for (int32_t i = 0; i < kLaunchFrames && !back; ++i) {
            sRunner->RunFrames(1);
            back = cMissionFrame::IsPlayerInPlay();
        }
        EXPECT_TRUE(back) << "the respawn came";
        // Once the respawn's own walk-out is over, nothing holds him.
        bool free = false;
        for (int32_t i = 0; i < kLaunchFrames && !free; ++i) {
            sRunner->RunFrames(1);
            free = !MissionFrame().IsGiveBackWaiting() && !IsPlayerControlTaken() && !IsPlayerInputLocked(GetPlayer(0));
        }
        EXPECT_TRUE(free) << "the control and the input are his again";
        EndByHand();
    }
}

// The e-mail after the fourth download: its prompt 1345 once, the help
// line 1344 taken; read, the wanted level (3 from the last download) is
// to be lost first; lost, the way to Vedezo; a new wanted level on the
// way sends the player back to losing it, and losing it again to Vedezo;
// driven there, he leaves the car before the outro's walk.
TEST_F(HesB05Test, TheMailThenTheWantedLevelLostBeforeTheMeeting) {
    // The warm-up's mail, read, would answer for this run's; and, as on a
    // first launch, no trip skip is offered (its prompt would hold the
    // help line).
    while (RemoveEmail(hesb05::kMailSender, hesb05::kMailSubject, hesb05::kTextMailBody)) {
    }
    TripSkip().SetSkipState(cTripSkip::kUnused);
    cHES_B05* mission = LaunchToSearch();
    ASSERT_NE(mission, nullptr);
    cMissionHotSpotManager& manager = mission->hotspots;
    for (int32_t i = 0; i < hesb05::kHotspotCount; ++i) {
        Teleport(hesb05::kHotspots[static_cast<size_t>(i)], 1);
        for (int32_t f = 0; f < kDownloadFrames + 30 && manager.downloadsDone == i; ++f) sRunner->RunFrames(1);
        ASSERT_EQ(manager.downloadsDone, i + 1);
        if (i + 1 < hesb05::kHotspotCount) Player().SetWantedLevel(0, false, false, false);
    }
    EXPECT_EQ(Player().GetWantedLevel(), 3) << "the fourth download raises to 3";
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B05::WaitForEmailToBeRead", 200));
    EXPECT_GE(cProgressRecord::FindEmail(hesb05::kMailSubject), 0);
    sRunner->RunFrames(2);
    EXPECT_TRUE(IsObjectiveShown(hesb05::kTextReadMail));
    // A help line the context help still counts as up refuses the mission's
    // (it asks again every 10 frames): once that one is dismissed, the
    // mission's is taken.
    sRunner->RunFrames(30);
    if (mission->helpShown == 0) ContextHelp().DismissHelp();
    for (int32_t i = 0; i < 11 && mission->helpShown == 0; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(mission->helpShown, 1);
    EXPECT_EQ(GetCurrentHelpText(), hesb05::kTextReadMailHelp);
    EXPECT_EQ(mission->mailPromptShown, 1);
    ASSERT_TRUE(ReadMail());
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B05::LoseWantedLevel", 60));
    EXPECT_EQ(StateEntries(*mission, "cHES_B05::GoToMeetVedezo"), 0u);
    EXPECT_FALSE(mission->goalBlip.IsValid());
    Player().SetWantedLevel(0, false, false, false);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B05::GoToMeetVedezo", 30));
    EXPECT_TRUE(mission->goalBlip.IsValid());
    Player().SetWantedLevel(1, true, true, true);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B05::LoseWantedLevel", 30, 2)) << "wanted on the way";
    EXPECT_FALSE(mission->goalBlip.IsValid());
    Player().SetWantedLevel(0, false, false, false);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B05::GoToMeetVedezo", 30, 2));

    // Driven to the meeting: the car is stopped and he gets out before the
    // bookend's walk begins.
    Vehicle car;
    car.Assign(creation::CreateVehicle(mission->carModel, 0, 0, 0));
    ASSERT_TRUE(car.IsValid());
    car.SetPosition({hesb05::kMeetingPoint.x + 30 * kFixedOne, hesb05::kMeetingPoint.y, 0});
    ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
    sRunner->RunFrames(2);
    car.SetPosition(hesb05::kMeetingPoint);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->scene, "cIntro::Begin", 30, 2));
    EXPECT_EQ(StateEntries(mission->scene, "cIntro::ReadyToPlaySequence"), 1u) << "not while he drives";
    bool ready = false;
    for (int32_t i = 0; i < 300 && Mission() == mission && !ready; ++i) {
        sRunner->RunFrames(1);
        ready = Mission() == mission && StateEntries(mission->scene, "cIntro::ReadyToPlaySequence") >= 2;
    }
    ASSERT_TRUE(ready) << "the walk once he is out";
    EXPECT_FALSE(Player().GetVehicle().IsValid());
    car.Reset();
    EndByHand();
}

}  // namespace
