// The KEN act A frame on the sample city: its test mission through the
// mission kit (a death or an arrest reports no reason though one is
// recorded, the pass reports (1, 0, 0)), a stray reported with its reason,
// the launch's fade skipped on a dark screen, the fail report's table, the
// modules' rows, and the current-mission word through a save and a load.

#include "missions/ken_a/KenAFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TextTable.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/missions/ken_a/FrameTestMission.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 9;
// A random character's id, which has no restart point: its failures arm
// no restart offer.
constexpr uint32_t kMissionId = 893;
constexpr int32_t kSettleFrames = 300;
constexpr int32_t kReportFrames = 200;
// The progress record's current-mission word: single value 24 of the
// script section, which starts at record offset 1144.
constexpr uint32_t kCurrentMissionOffset = 1144 + 1752 + 2 * 24;
constexpr int32_t kSaveSlot = 1;

class KenAFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        RegisterFrameMission(kMissionId);
        ResetGarageMarkers(0, 0, 0);
        ScriptProbe().ClearMissionEnds();
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void TearDown() override { SetFrameMissionWatch(kena::eDeathWatch::kAlways); }

    static sKitMission Mission() {
        sSteps = {
            {.kind = eKitStep::kAwaitState, .state = kFrameMissionFaded, .limit = 60},
            {.kind = eKitStep::kAwaitState, .state = kFrameMissionDrive, .limit = 60},
            {.kind = eKitStep::kFrames, .value = 3},
            {.kind = eKitStep::kTeleport, .pointOf = FrameMissionDestination},
            {.kind = eKitStep::kAwaitState, .state = kFrameMissionPassed, .limit = 30},
        };
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        return mission;
    }

    // Frames until the mission reports; the report, or none.
    static std::optional<sKitReport> AwaitReport(int32_t frames) {
        const size_t before = ScriptProbe().MissionEnds().size();
        for (int32_t i = 0; i < frames && ScriptProbe().MissionEnds().size() == before; ++i) sRunner->RunFrames(1);
        if (ScriptProbe().MissionEnds().size() == before) return std::nullopt;
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
        return sKitReport{end.passed, end.kind, end.textId};
    }
    static bool AwaitDrive(int32_t frames) {
        const uint32_t before = FrameMissionDrives();
        for (int32_t i = 0; i < frames && FrameMissionDrives() == before; ++i) sRunner->RunFrames(1);
        return FrameMissionDrives() != before;
    }
    static void Settle() {
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};
std::unique_ptr<cHeadlessScriptRunner> KenAFrameTest::sRunner;
std::vector<sKitStep> KenAFrameTest::sSteps;

TEST_F(KenAFrameTest, ThePassReportsOneZeroZero) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Mission(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(trace.states, (std::vector<std::string>{kFrameMissionFaded, kFrameMissionDrive, kFrameMissionPassed}));
}

// The reason is recorded from the launch on: the wasted-or-busted test,
// made first, still reports (0, 0, 0) after every state.
TEST_F(KenAFrameTest, DeathAndArrestAfterEveryStateReportNoReason) {
    const sKitMission mission = Mission();
    cMissionKit kit(*sRunner);
    std::vector<std::string> names;
    const std::vector<std::string> failures =
        kit.RunAll(mission, {cMissionKit::eRun::kDeath, cMissionKit::eRun::kArrest, cMissionKit::eRun::kRandom},
                   &names);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_GE(names.size(), 1u + 2u * 2u) << "the pass, and death and arrest after Faded and Drive at least";
}

// The watches as the modules' rows arm them: each variant arms both while
// the player is up, and the pass and the death report as before.
TEST_F(KenAFrameTest, EveryDeathWatchVariantFailsOnDeathAndArrest) {
    for (const kena::eDeathWatch watch :
         {kena::eDeathWatch::kWhilePlayerUp, kena::eDeathWatch::kDeathWhileAlive, kena::eDeathWatch::kAlways}) {
        SCOPED_TRACE(static_cast<int>(watch));
        SetFrameMissionWatch(watch);
        cMissionKit kit(*sRunner);
        const sKitMission mission = Mission();
        const std::vector<std::string> failures =
            kit.Run(mission, {.kind = cMissionKit::eRun::kDeath, .subject = kFrameMissionDrive});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        const std::vector<std::string> busted =
            kit.Run(mission, {.kind = cMissionKit::eRun::kArrest, .subject = kFrameMissionDrive});
        EXPECT_TRUE(busted.empty()) << JoinedFailures(busted);
    }
}

// A mission reason with the player in play reports kind 3 and its text.
TEST_F(KenAFrameTest, StrayingFailsWithTheMissionsReason) {
    sRunner->RequestMission(kMissionId);
    ASSERT_TRUE(AwaitDrive(120));
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    const sFixedVector start = at;
    GetScriptPlayer(0).SetPosition({at.x, at.y + kFrameMissionStray + 10 * kFixedOne, at.z});
    EXPECT_EQ(AwaitReport(kReportFrames), (sKitReport{false, 3, kFrameMissionReason}));
    GetScriptPlayer(0).SetPosition(start);
    Settle();
}

// A launch on a dark screen runs its first step inside the launch.
TEST_F(KenAFrameTest, ALaunchOnAFadedScreenRunsItsFirstStepAtOnce) {
    FadeOutNow(GetPlayer(0), 0, false, true);
    sRunner->RunFrames(3);
    ASSERT_TRUE(kena::IsScreenFadedOut({}));
    const uint32_t before = FrameMissionInitsAtOnce();
    sRunner->RequestMission(kMissionId);
    ASSERT_TRUE(AwaitDrive(120));
    EXPECT_EQ(FrameMissionInitsAtOnce(), before + 1);
    EXPECT_FALSE(kena::IsScreenFadedOut({})) << "faded back in before the drive";
    GetScriptPlayer(0).SetPosition(FrameMissionDestination());
    EXPECT_EQ(AwaitReport(kReportFrames), (sKitReport{true, 0, 0}));
    Settle();
}

// The fail report by reason and by the wasted-or-busted test.
TEST_F(KenAFrameTest, TheFailReportTestsWastedOrBustedFirstWhenAsked) {
    struct sCase {
        uint32_t reason;
        bool wastedFirst;
        kena::sEndReport inPlay;
        kena::sEndReport wasted;
    };
    const sCase cases[] = {
        {0, true, {false, 0, 0}, {false, 0, 0}},
        {0, false, {false, 0, 0}, {false, 0, 0}},
        {1352, true, {false, 3, 1352}, {false, 0, 0}},
        {1352, false, {false, 3, 1352}, {false, 3, 1352}},
    };
    ASSERT_FALSE(GetScriptPlayer(0).IsWastedOrBusted());
    for (const sCase& c : cases) {
        EXPECT_EQ(kena::FailReport(c.reason, c.wastedFirst), c.inPlay) << c.reason << " " << c.wastedFirst;
    }
    EXPECT_FALSE(kena::IsPlayerLostUnreported());
    cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    player->SetHealth(0);
    player->Kill();
    sRunner->RunFrames(2);
    ASSERT_TRUE(GetScriptPlayer(0).IsWastedOrBusted());
    for (const sCase& c : cases) {
        EXPECT_EQ(kena::FailReport(c.reason, c.wastedFirst), c.wasted) << c.reason << " " << c.wastedFirst;
    }
    EXPECT_FALSE(kena::IsPlayerLostUnreported()) << "the respawn handles a dead player";
    const size_t reports = ScriptProbe().MissionEnds().size();
    EXPECT_FALSE(kena::EndPassedUnlessWastedOrBusted());
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), reports) << "no pass for a wasted player";
    Settle();
    EXPECT_FALSE(GetScriptPlayer(0).IsWastedOrBusted());
}

// Each row's module row holds the row's class (its stand-in until the
// mission's module is bound), and only a module of that class takes it.
TEST_F(KenAFrameTest, TheModulesRowsMatchTheModuleTable) {
    for (uint32_t id = kena::kFirstMissionId; id < kena::kFirstMissionId + kena::kModuleCount; ++id) {
        const kena::sModuleRow* row = kena::FindModuleRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->missionId, id);
        EXPECT_EQ(row->descriptor, static_cast<int32_t>(43 + id - 945));
        const tOverlayHandle descriptor = GetOverlayDescriptor(row->descriptor);
        ASSERT_NE(descriptor, nullptr);
        ASSERT_NE(descriptor->module, nullptr);
        EXPECT_STREQ(descriptor->module->Name(), row->moduleClass);
        EXPECT_EQ(descriptor->managerSlot, OverlayManager::kMissionSlot);
        EXPECT_EQ(std::string(row->moduleClass), "C" + std::string(row->textTable));
    }
    EXPECT_EQ(kena::FindModuleRow(944), nullptr);
    EXPECT_EQ(kena::FindModuleRow(954), nullptr);
    EXPECT_FALSE(kena::kModules[0].textAtLaunch) << "KEN_A01 loads its table after its opening";
    EXPECT_EQ(kena::kModules[8].capacity, 12);

    static cPlaceholderScript wrongClass("CKEN_A05");
    const cOverlay* before = GetOverlayDescriptor(46)->module;
    EXPECT_FALSE(kena::RegisterModule(948, wrongClass));
    EXPECT_FALSE(kena::RegisterModule(956, wrongClass));
    EXPECT_EQ(GetOverlayDescriptor(46)->module, before);
}

// The opening mission's own write of the word, kept through the slot.
TEST_F(KenAFrameTest, TheCurrentMissionIdSurvivesASaveAndALoad) {
    SetCurrentMissionId(945);
    EXPECT_EQ(cProgressRecord::GetSingleValue(24), 945u);
    ASSERT_TRUE(sRunner->SaveGame(kSaveSlot));
    cProgressRecord::SetSingleValue(24, 0);
    sSaveGame saved{};
    ASSERT_TRUE(SaveGameMgr().ReadSlot(kSaveSlot, saved));
    EXPECT_EQ(saved.bytes[kCurrentMissionOffset] | saved.bytes[kCurrentMissionOffset + 1] << 8, 945);
    ASSERT_NE(SaveGameMgr().LoadSlot(kSaveSlot), nullptr);
    EXPECT_EQ(cProgressRecord::GetSingleValue(24), 945u);
}

// Each module's own table is in the sample game in both of its languages,
// from its first id on.
TEST_F(KenAFrameTest, EachModulesTextTableLoadsInEnglishAndFrench) {
    const int32_t language = Game().LanguageId();
    for (const int32_t letter : {cGame::kLanguageEnglish, cGame::kLanguageFrench}) {
        Game().SetLanguageId(letter);
        for (const kena::sModuleRow& row : kena::kModules) {
            SCOPED_TRACE(std::string(row.textTable) + " in language " + std::to_string(letter));
            ASSERT_TRUE(LoadMissionText(row.textTable));
            EXPECT_NE(cTextTable::GetEntry(GetMissionTextTable(), 0), nullptr);
        }
    }
    Game().SetLanguageId(language);
}

}  // namespace
