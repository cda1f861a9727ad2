// A ped's landing in the headless game on the sample data: a ped that dives
// on the street tells the script waiting for it once it is back on its
// feet, and the probe lists that wait as one that can fire only while a
// dive or fall is under way.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr int32_t kCivilian = 1;

// Makes a civilian beside the player dive sideways and waits for its
// landing; landed, it waits for a landing again without a dive.
class cDiveWatcher : public cScriptProcess<cDiveWatcher, 4> {
public:
    static inline uint32_t diveFrame = 0;
    static inline uint32_t landedFrame = 0;
    static inline bool dived = false;

    void Begin() { SetState(MVK_SCRIPT_FN(cDiveWatcher::State_Dive)); }
    void State_Dive() {
        mPed = creation::CreatePedDefault(kCivilian, 0);
        if (!mPed.IsValid()) return;
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        mPed.SetPosition({at.x + 3 * 4096, at.y, at.z}, 1);
        const sShortVector side = mPed.GetSideVector();
        diveFrame = ScriptFrameCounter();
        dived = mPed.Dive({side.x, side.y, 0}, 0, Entity());
        mPed.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cDiveWatcher::Callback_Landed)));
    }
    void Callback_Landed() {
        landedFrame = ScriptFrameCounter();
        SetState(MVK_SCRIPT_FN(cDiveWatcher::State_OnItsFeet));
    }
    void State_OnItsFeet() { mPed.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cDiveWatcher::Callback_Landed))); }

    const Ped& DivingPed() const { return mPed; }

private:
    Ped mPed;
};

cScriptModule<cDiveWatcher, &cDiveWatcher::Begin> gDiveModule("CDiveWatcher");

class PedLandingGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(7, error)) << error;
        // Straight into the mission slot, as the probe's own test missions.
        MissionDirector().SetMissionActive(true);
    }
    void TearDown() override { EXPECT_EQ(mRunner.UnknownHolders(), std::vector<std::string>{}); }

    static std::vector<sScriptWait> LandingWaits() {
        std::vector<sScriptWait> waits = ScriptProbe().ListWaits(*gDiveModule.MainProcess());
        std::erase_if(waits, [](const sScriptWait& wait) {
            return std::string(ScriptProbe().WaitKindName(wait.kind)) != "dive finished";
        });
        return waits;
    }

    cHeadlessScriptRunner mRunner;
    OverlayDescriptor mDive{0, OverlayManager::kMissionSlot, 0, &gDiveModule};
};

TEST_F(PedLandingGameTest, ADivedPedIsHeardLandingAndAWaitWithoutADiveIsHung) {
    ASSERT_TRUE(mRunner.StartModule(mDive));
    ASSERT_TRUE(cDiveWatcher::dived) << "the civilian took its dive";
    std::vector<sScriptWait> waits = LandingWaits();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].outlook, eWaitOutlook::kCanFire) << ScriptProbe().Describe(waits[0]);
    EXPECT_TRUE(ScriptProbe().IsInjectable(waits[0]));

    // The dive and the getting up take about two seconds of animation.
    const cHeadlessScriptRunner::sRun run = mRunner.RunUntil("cDiveWatcher::State_OnItsFeet", 150);
    ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kStateEntered) << run.report;
    EXPECT_GT(cDiveWatcher::landedFrame, cDiveWatcher::diveFrame);

    // On its feet with nothing under way: the new wait cannot fire.
    waits = LandingWaits();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].outlook, eWaitOutlook::kCannotFire);
    const cHeadlessScriptRunner::sRun stranded = mRunner.RunUntil("cDiveWatcher::State_Never", 20);
    EXPECT_EQ(stranded.stop, cHeadlessScriptRunner::eStop::kHung);
    EXPECT_NE(stranded.report.find("no dive or fall is under way"), std::string::npos) << stranded.report;
}

}  // namespace
