// The safehouse sale module in the headless game on the sample data: a
// sale with the money for it through the deed game's screen and the closing
// shot, one without the money through the help's dismissal, a quit deed
// game, a skipped closing shot, a safehouse without sale files and one whose
// closing file is missing, the save after a purchase with autosave on, and
// the player busted at the start; with the waits the probe sees on the way.
#include "missions/main/SafehouseSale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/Player.h"
#include "gui/minigames/MiniGameApps.h"
#include "gui/pda/Pda.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace record_bytes;

constexpr int32_t kDeedApp = 87;
// The settings word of the record and its autosave bit.
constexpr uint32_t kSettings = 80;
constexpr uint32_t kAutosaveBit = 1u << 26;

TEST(SafehouseSaleFiles, TheFilesAreNamedAfterTheSafehouseNumberAndOnlyTheSaleableHaveThem) {
    EXPECT_EQ(cBeautyPass::IntroFileName(1), "CSS_Safehouse_02.seq");
    EXPECT_EQ(cBeautyPass::OutroFileName(1), "CSS_Safehouse_02Out.seq");
    EXPECT_EQ(cBeautyPass::OutroFileName(20), "CSS_Safehouse_21Out.seq");
    std::vector<int32_t> without;
    for (int32_t index = -1; index <= 21; ++index) {
        if (!cBeautyPass::HasSaleFiles(index)) without.push_back(index);
    }
    EXPECT_EQ(without, (std::vector<int32_t>{-1, 0, 4, 6, 7, 9, 21}));
}

class SafehouseSaleGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(11, error)) << error;
        // The manager's records are what is sold; its own update (the
        // handler that starts a sale at a buy point) stays out of the way.
        cSafehouseManager::Reset();
        SafehouseManager().Begin();
        SafehouseManager().SetSuspended(true);
        Put32(SaveGameRecord().bytes, kSettings, Get32(SaveGameRecord().bytes, kSettings) & ~kAutosaveBit);
        mToggles = MissionWorldCalls().safehouseSaleToggles;
    }
    void TearDown() override {
        mRunner.StopModule();
        ClearSequenceFilesMissing();
        ReleaseSafehouseManager();
        EXPECT_EQ(mRunner.UnknownHolders(), std::vector<std::string>{});
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static OverlayDescriptor& Descriptor() { return *GetOverlayDescriptor(kSafehouseSaleDescriptor); }
    static cSafehouseSaleHandler* Handler() { return gSafehouseSale.Handler(); }

    static sSafehouse& House(int32_t index) { return *SafehouseManager().Safehouse(index); }
    static int32_t Price(int32_t index) { return House(index).price; }
    static bool IsOwned(int32_t index) {
        return House(index).state == sSafehouse::kOwned && cProgressRecord::GetSafehouseBit(static_cast<uint32_t>(index));
    }
    // The sale started by a player a unit from the safehouse's door, with
    // that much money. He is put back at once: the sale found its safehouse
    // at its start, and the city around him stays loaded.
    void StartSale(int32_t index, int32_t money) {
        cPlayer* player = PlayerTable().Get(0);
        ASSERT_NE(player, nullptr);
        const sFixedVector home = player->GetPosition();
        const sFixedVector door = House(index).doorPoint;
        player->SetPosition({door.x + 4096, door.y, door.z});
        Player().AddMoney(money - Player().GetMoney());
        ASSERT_EQ(Player().GetMoney(), money);
        ASSERT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
        const bool started = mRunner.StartModule(Descriptor());
        player->SetPosition(home);
        ASSERT_TRUE(started);
        ASSERT_NE(Handler(), nullptr);
        EXPECT_EQ(Handler()->SafehouseIndex(), index);
        EXPECT_EQ(Handler()->Record(), &House(index));
    }
    // Runs until the sale's last state; the module then asks for its stop.
    void RunToFinished(int32_t frameLimit) {
        const cHeadlessScriptRunner::sRun run = mRunner.RunUntil("cSafehouseSaleHandler::Finished", frameLimit);
        ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kStateEntered) << run.report;
        ExpectEnded();
    }
    void ExpectEnded() const {
        EXPECT_EQ(MissionWorldCalls().safehouseSaleToggles, mToggles + 1);
        EXPECT_FALSE(MissionWorldCalls().safehouseSaleOverlay);
        EXPECT_FALSE(MissionDirector().IsBusy());
    }
    // The frame in which the handler first entered the state; -1 never.
    static int64_t EnteredAt(std::string_view state) {
        const sScriptProcessRecord* record = ScriptProbe().Record(*Handler());
        if (record == nullptr) return -1;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state == visit.state) return visit.firstFrame;
        }
        return -1;
    }
    static std::vector<sScriptWait> WaitsOn(std::string_view callback) {
        std::vector<sScriptWait> waits;
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback != nullptr && callback == wait.callback) waits.push_back(wait);
        }
        return waits;
    }
    // Frames until the deed game's screen has ended with its own pass and
    // the handler has gone on to the closing shot.
    // The deed game signed as soon as it is up.
    void RunDeedGame() {
        for (int32_t frame = 0; frame < 120 && !WaitsOn("cSafehouseSaleHandler::CheckBuy").empty(); ++frame) {
            if (auto* deed = dynamic_cast<Gui::cDeedApp*>(Pda().GetCurrentApp())) {
                deed->Finish(cGenericPlayerMiniGameTask::kResultPass);
            }
            mRunner.RunFrames(1);
        }
        ASSERT_TRUE(WaitsOn("cSafehouseSaleHandler::CheckBuy").empty());
    }

    cHeadlessScriptRunner mRunner;
    uint32_t mToggles = 0;
};

TEST_F(SafehouseSaleGameTest, TheNearestDoorCountsInThreeDimensionsAndATieKeepsTheLowerIndex) {
    // Every door far off, door 5 a unit beside the point.
    for (int32_t i = 0; i < cBeautyPass::kSafehouseCount; ++i) House(i).doorPoint = {(i + 1) * 4096 * 500, 4096 * 500, 0};
    House(5).doorPoint = {4096, 0, 0};
    EXPECT_EQ(cSafehouseSaleHandler::FindNearestDoor({0, 0, 0}), 5);
    // Door 3 as near as door 5, a unit above the point.
    House(3).doorPoint = {0, 0, 4096};
    EXPECT_EQ(cSafehouseSaleHandler::FindNearestDoor({0, 0, 0}), 3);
    // Nothing within 99,999 units: index 0.
    for (int32_t i = 0; i < cBeautyPass::kSafehouseCount; ++i) House(i).doorPoint = {409600000, 0, 0};
    EXPECT_EQ(cSafehouseSaleHandler::FindNearestDoor({0, 0, 0}), 0);
}

TEST_F(SafehouseSaleGameTest, MoneyEqualToThePriceBuysThroughTheDeedGameAndTheClosingShot) {
    StartSale(2, Price(2));
    EXPECT_TRUE(MissionDirector().IsBusy()) << "a sale counts as a mission";
    // The tour plays while the deed game waits for its screen.
    const sSequence* intro = Handler()->BeautyPass().Slot(Handler()->BeautyPass().IntroSlot());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->fileName, "CSS_Safehouse_03.seq");
    EXPECT_EQ(intro->repeat, 1);
    EXPECT_EQ(intro->widescreen, 0);
    EXPECT_FALSE(intro->emptyFile) << "the sample data has the file";
    bool deedWait = false;
    for (const sScriptWait& wait : WaitsOn("cSafehouseSaleHandler::CheckBuy")) {
        deedWait = deedWait || wait.subject == "the player: waits for app 87";
    }
    EXPECT_TRUE(deedWait);

    RunDeedGame();
    EXPECT_TRUE(Handler()->IsBuying());
    EXPECT_FALSE(IsOwned(2)) << "not before the closing shot ends";
    const cBeautyPass& pass = Handler()->BeautyPass();
    const sSequence* outro = pass.Slot(pass.OutroSlot());
    ASSERT_NE(outro, nullptr);
    EXPECT_EQ(outro->fileName, "CSS_Safehouse_03Out.seq");
    EXPECT_EQ((pass.Slot(0) != nullptr ? 1 : 0) + (pass.Slot(1) != nullptr ? 1 : 0), 1) << "the tour ended";
    // The continue handle waits through its holder, the beauty pass.
    const std::vector<sScriptWait> continues = WaitsOn("cSafehouseSaleHandler::OutroFinished");
    ASSERT_EQ(continues.size(), 1u);
    EXPECT_EQ(continues[0].holder, &pass);

    RunToFinished(120);
    EXPECT_TRUE(IsOwned(2));
    EXPECT_EQ(Player().GetMoney(), 0) << "charged once, by the purchase";
    EXPECT_EQ(SafehouseManager().FindNearestOwned(House(2).doorPoint, false, false), 2);
    EXPECT_TRUE(Handler()->IsBought());
    EXPECT_EQ(EnteredAt("cSafehouseSaleHandler::DoBuy"), EnteredAt("cSafehouseSaleHandler::Finished"))
        << "autosave off: finished in the purchase's frame";
}

TEST_F(SafehouseSaleGameTest, WithoutTheMoneyTheHelpIsShownAndNothingIsBought) {
    StartSale(3, Price(3) - 1);
    EXPECT_EQ(GetCurrentHelpText(), cSafehouseSaleHandler::kCannotPayHelp);
    const std::vector<sScriptWait> dismissals = WaitsOn("cSafehouseSaleHandler::CheckBuy");
    ASSERT_EQ(dismissals.size(), 1u);
    EXPECT_EQ(dismissals[0].subject, "the player: pad action 19 triggered");
    ASSERT_TRUE(mRunner.Fire(dismissals[0]));
    EXPECT_FALSE(Handler()->IsBuying());
    RunToFinished(120);
    EXPECT_FALSE(IsOwned(3));
    EXPECT_EQ(EnteredAt("cSafehouseSaleHandler::DoBuy"), -1);
    EXPECT_EQ(Player().GetMoney(), Price(3) - 1);
}

TEST_F(SafehouseSaleGameTest, MoneySpentDuringTheDeedGameIsMissedAtTheSecondLook) {
    StartSale(14, Price(14));
    EXPECT_FALSE(WaitsOn("cSafehouseSaleHandler::CheckBuy").empty()) << "the deed game started";
    Player().AddMoney(-1);
    RunDeedGame();
    EXPECT_FALSE(Handler()->IsBuying());
    RunToFinished(120);
    EXPECT_FALSE(IsOwned(14));
    EXPECT_EQ(Player().GetMoney(), Price(14) - 1);
}

TEST_F(SafehouseSaleGameTest, AQuitDeedGameBuysNothing) {
    StartSale(10, Price(10) * 2);
    // The player quits on the deed game's screen; from there on the game
    // runs by itself: the task closes the screen and the sale goes on.
    Gui::cDeedApp* deed = nullptr;
    for (int32_t frame = 0; frame < 60 && deed == nullptr; ++frame) {
        mRunner.RunFrames(1);
        deed = dynamic_cast<Gui::cDeedApp*>(Pda().GetCurrentApp());
    }
    ASSERT_NE(deed, nullptr);
    deed->Finish(cGenericPlayerMiniGameTask::kResultQuit);
    RunToFinished(120);
    EXPECT_EQ(EnteredAt("cSafehouseSaleHandler::DoBuy"), -1) << "the money is there, but the deed was not signed";
    EXPECT_FALSE(IsOwned(10));
    EXPECT_EQ(Player().GetMoney(), Price(10) * 2);
    EXPECT_NE(Pda().GetCurrentAppId(), kDeedApp) << "the screen closed";
}

TEST_F(SafehouseSaleGameTest, ASkippedClosingShotGoesOnLikeAPlayedOne) {
    StartSale(11, Price(11));
    RunDeedGame();
    cBeautyPass& pass = Handler()->BeautyPass();
    const int32_t slot = pass.OutroSlot();
    ASSERT_NE(pass.Slot(slot), nullptr);
    // A tap on the shot in each frame, as the pad's edge would ask for it,
    // ends it well before its 60 frames.
    int32_t frames = 0;
    for (; frames < 30 && pass.Slot(slot) != nullptr; ++frames) {
        pass.Slot(slot)->tapSkipRequest = 1;
        mRunner.RunFrames(1);
    }
    EXPECT_LT(frames, 30);
    EXPECT_TRUE(ScriptProbe().MissionEntered("cSafehouseSaleHandler::Finished"));
    ExpectEnded();
    EXPECT_TRUE(IsOwned(11));
}

TEST_F(SafehouseSaleGameTest, ASafehouseWithoutSaleFilesAndAMissingClosingFileBothEnd) {
    const struct {
        const char* name;
        int32_t index;
        bool missingOutro;
    } cases[] = {{"no files", 4, false}, {"closing file missing", 12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mToggles = MissionWorldCalls().safehouseSaleToggles;
        const std::string outro = cBeautyPass::OutroFileName(c.index);
        const std::string_view missing[] = {outro};
        if (c.missingOutro) SetSequenceFilesMissing(missing);
        StartSale(c.index, Price(c.index));
        RunDeedGame();
        RunToFinished(30);
        EXPECT_TRUE(IsOwned(c.index));
        mRunner.StopModule();
        ClearSequenceFilesMissing();
        EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot));
        // The deed slides away before the next sale begins.
        for (int32_t frame = 0; frame < 60 && Pda().GetCurrentAppId() == kDeedApp; ++frame) mRunner.RunFrames(1);
    }
}

TEST_F(SafehouseSaleGameTest, WithAutosaveOnTheSaleSavesThirtyFramesAfterThePurchase) {
    Put32(SaveGameRecord().bytes, kSettings, Get32(SaveGameRecord().bytes, kSettings) | kAutosaveBit);
    StartSale(13, Price(13));
    RunDeedGame();
    RunToFinished(200);
    const int64_t bought = EnteredAt("cSafehouseSaleHandler::DoBuy");
    ASSERT_GE(bought, 0);
    EXPECT_EQ(EnteredAt("cSafehouseSaleHandler::Finished"), bought + 30);
}

TEST_F(SafehouseSaleGameTest, APlayerBustedAtTheStartEndsTheSaleAtOnce) {
    cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    player->RespawnSequence().timer = 0;
    ASSERT_TRUE(Player().IsWastedOrBusted());
    StartSale(2, Price(2));
    EXPECT_EQ(EnteredAt("cSafehouseSaleHandler::Finished"), EnteredAt("cSafehouseSaleHandler::Start"));
    ExpectEnded();
    EXPECT_EQ(Handler()->BeautyPass().Slot(0), nullptr) << "no tour";
    player->RespawnSequence().timer = -1;
}

TEST_F(SafehouseSaleGameTest, WithoutTheSafehouseManagerTheSaleEndsAtOnce) {
    ReleaseSafehouseManager();
    Player().AddMoney(100000 - Player().GetMoney());
    ASSERT_TRUE(mRunner.StartModule(Descriptor()));
    ASSERT_NE(Handler(), nullptr);
    EXPECT_EQ(Handler()->Record(), nullptr);
    EXPECT_EQ(EnteredAt("cSafehouseSaleHandler::Finished"), EnteredAt("cSafehouseSaleHandler::Start"));
    ExpectEnded();
    EXPECT_EQ(Player().GetMoney(), 100000);
}

}  // namespace
