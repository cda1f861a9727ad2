#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/Trace.h"
#include "missions/main/MainScript.h"
#include "script/runtime/OverlayManager.h"

namespace {

// What the test modules did, in order.
std::vector<std::string> gLog;

void StartA() { gLog.push_back("start A"); }
void UpdateA() { gLog.push_back("update A"); }
void StopA() { gLog.push_back("stop A"); }
void StartB() { gLog.push_back("start B"); }
void UpdateB() { gLog.push_back("update B"); }
void StopB() { gLog.push_back("stop B"); }

const sOverlayDescriptor kModuleA{"A", 0, StartA, UpdateA, StopA};
const sOverlayDescriptor kModuleB{"B", 3, StartB, UpdateB, StopB};
const sOverlayDescriptor kQuiet2{"quiet", 2};
const sOverlayDescriptor kQuiet1{"quiet", 1};

// A slot-0 module whose update loads B into slot 3, as the main script
// starts a mission.
cOverlayManager* gLauncherManager = nullptr;
void UpdateLauncher() {
    gLog.push_back("update launcher");
    gLauncherManager->Start(kModuleB);
}
const sOverlayDescriptor kLauncher{"launcher", 0, nullptr, UpdateLauncher, nullptr};

class OverlayManagerTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    cOverlayManager mManager;
};

TEST_F(OverlayManagerTest, StartLoadsTheModuleIntoItsSlotAndRunsItsStart) {
    mManager.Start(kModuleA);

    EXPECT_TRUE(mManager.IsSlotUsed(0));
    EXPECT_EQ(mManager.SlotDescriptor(0), &kModuleA);
    EXPECT_EQ(mManager.RunningCount(), 1);
    for (int32_t slot : {1, 2, 3, -1, 4}) EXPECT_FALSE(mManager.IsSlotUsed(slot)) << slot;
    EXPECT_EQ(gLog, (std::vector<std::string>{"start A"}));
}

TEST_F(OverlayManagerTest, UpdateRunsLoadedModulesInSlotOrder) {
    mManager.Start(kModuleB);
    mManager.Start(kModuleA);
    mManager.Start(kQuiet2);  // no hooks: loaded, never called
    gLog.clear();

    mManager.Update();

    EXPECT_EQ(gLog, (std::vector<std::string>{"update A", "update B"}));
    EXPECT_EQ(mManager.RunningCount(), 3);
}

TEST_F(OverlayManagerTest, AModuleLoadedIntoALaterSlotIsUpdatedInTheSameFrame) {
    gLauncherManager = &mManager;
    mManager.Start(kLauncher);

    mManager.Update();

    EXPECT_EQ(gLog, (std::vector<std::string>{"update launcher", "start B", "update B"}));
    gLauncherManager = nullptr;
}

TEST_F(OverlayManagerTest, AtMostFourModulesRun) {
    mManager.Start(kModuleA);
    mManager.Start(kQuiet1);
    mManager.Start(kQuiet2);
    mManager.Start(kModuleB);
    EXPECT_EQ(mManager.RunningCount(), 4);

    // A second mission-like module takes the one mission slot.
    const sOverlayDescriptor otherMission{"other", 3};
    mManager.Start(otherMission);
    EXPECT_EQ(mManager.RunningCount(), 4);
    EXPECT_EQ(mManager.SlotDescriptor(3), &otherMission);

    // A descriptor that names no manager slot is refused.
    cTraceCapture trace;
    const sOverlayDescriptor stray{"stray", 4, StartA};
    gLog.clear();
    mManager.Start(stray);
    EXPECT_EQ(mManager.RunningCount(), 4);
    EXPECT_TRUE(gLog.empty());
    EXPECT_TRUE(trace.Contains("stray"));
}

TEST_F(OverlayManagerTest, RequestStopAllStopsEveryModuleAndEmptiesTheSlots) {
    mManager.Start(kModuleA);
    mManager.Start(kModuleB);
    gLog.clear();

    mManager.RequestStopAll();

    EXPECT_EQ(gLog, (std::vector<std::string>{"stop A", "stop B"}));
    EXPECT_EQ(mManager.RunningCount(), 0);
    mManager.Update();
    EXPECT_EQ(gLog.size(), 2u);

    // With nothing loaded it does nothing; a module can be loaded again.
    mManager.RequestStopAll();
    mManager.Start(kModuleA);
    EXPECT_EQ(mManager.SlotDescriptor(0), &kModuleA);
}

TEST_F(OverlayManagerTest, TheMainScriptRunsInSlotZeroUntilStopped) {
    const sOverlayDescriptor& main = MainScriptDescriptor();
    const sMainScriptCounts before = MainScriptCounts();

    mManager.Start(main);
    mManager.Update();
    EXPECT_EQ(mManager.SlotDescriptor(0), &main);
    mManager.RequestStopAll();

    EXPECT_EQ(MainScriptCounts().starts, before.starts + 1);
    EXPECT_EQ(MainScriptCounts().updates, before.updates + 1);
    EXPECT_EQ(MainScriptCounts().stops, before.stops + 1);
    EXPECT_FALSE(mManager.IsSlotUsed(0));
}

}  // namespace
