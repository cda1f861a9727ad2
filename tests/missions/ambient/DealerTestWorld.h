#pragma once
// The entity world the stock market, the dealer network and the package
// manager are tried in: a player, the trade economy as built, an empty
// progress record, and doubles for the story's reach (mission 947), the
// running mission, the launcher's goods supply and the milestone help.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/core/MissionState.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/ProgressHelp.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Seam.h"
#include "engine/vehicles/VehicleInfo.h"
#include "script/runtime/MissionRequests.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

struct sStoryDouble final : iMissionRequests, iMissionState {
    bool reached = true;
    bool running = false;
    uint32_t current = kNoMissionId;
    // Launcher records: goods and amount.
    std::vector<std::pair<uint32_t, uint32_t>> supply;
    bool IsMission947Reached() const override { return reached; }
    bool IsMissionRunning() const override { return running; }
    uint32_t CurrentMissionId() const override { return current; }
    bool GetEntryCost(int32_t record, uint32_t& item, uint32_t& amount) const override {
        if (record < 0 || static_cast<size_t>(record) >= supply.size()) return false;
        item = supply[static_cast<size_t>(record)].first;
        amount = supply[static_cast<size_t>(record)].second;
        return true;
    }
};

struct sHelpDouble final : iProgressHelp {
    std::vector<uint16_t> shown;
    void ShowMilestoneHelp(uint16_t textId) override { shown.push_back(textId); }
};

class cDealerTestWorld : public cEntityWorldTest {
protected:
    static constexpr int32_t kUnit = 4096;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
        AITaskPool().Init();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        TradeMgr().Init();
        mPlayer = &PlacePlayer(0, {});
        mPlayer->SetAlive();
        BindScriptPlayerHandles();
        SeedRandomStreams(190);
    }
    void TearDown() override {
        // A models-loaded subscriber whose process is gone leaves the event
        // at its next update.
        VehicleInfoManager().Update();
        ResetScriptPlayerHandles();
        while (iPosition* head = const_cast<iPosition*>(PositionList().head)) delete head;
        cEntityWorldTest::TearDown();
    }
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            AdvanceScriptFrameCounter();
            VehicleInfoManager().Update();
            DispatchEvents();
        }
    }
    static std::string State(const cScriptProcessBase& process) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
    void PutPlayer(int32_t x, int32_t y) { mPlayer->SetPosition({x, y, 0}); }
    // A saved tip as the dealer network writes it.
    static void SaveTip(uint16_t goods, bool sellHigh, bool mailed, uint8_t used, uint16_t price, uint8_t site) {
        ASSERT_TRUE(cProgressRecord::AddDealerTip(goods, 143, sellHigh ? 1 : 0, 2, mailed ? 1 : 0));
        const uint32_t n = GetDealerTipCount() - 1;
        sDealerTip tip = cProgressRecord::GetDealerTip(n);
        tip.price = price;
        tip.byte10 = used;
        tip.dealerSite = site;
        cProgressRecord::SetDealerTip(n, tip);
    }

    sStoryDouble mStory;
    sHelpDouble mHelp;
    cSeamRegistration<iMissionRequests> mRequestsSeam{mStory};
    cSeamRegistration<iMissionState> mStateSeam{mStory};
    cSeamRegistration<iProgressHelp> mHelpSeam{mHelp};
    cPlayer* mPlayer = nullptr;
};
