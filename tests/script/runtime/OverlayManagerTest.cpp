/*
 * Drives script modules through the manager's slots and compares the log they write with the
 * expected order of starts, updates and stops. A stop takes two steps: the request marks the
 * descriptor, and the module stays in its slot until the reaping, which also happens at the end of
 * the manager's Update. The manager, the modules, the log and the descriptor table outlive a test,
 * while the fixture's own descriptors are new for each one. So the fixture clears the log and the
 * hooks before a test and stops everything after it, and a test that writes a table row puts it
 * back.
 */
#include "script/runtime/OverlayManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/Trace.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

// What the test modules did, in order.
std::vector<std::string> gLog;

// A module that logs its calls and can run an action inside its Update.
class cLogModule final : public Script {
public:
    explicit cLogModule(const char* name) : Script(name) {}

    bool Start() override {
        gLog.push_back(std::string("start ") + Name());
        return true;
    }
    // Logs before the base class does its part, so the line marks when the manager made the call.
    bool Stop() override {
        gLog.push_back(std::string("stop ") + Name());
        return Script::Stop();
    }
    // The end line is written only when a hook is set. A plain module logs one line per update,
    // and a hooked one brackets whatever its action caused.
    void Update() override {
        gLog.push_back(std::string("update ") + Name());
        if (onUpdate) onUpdate();
        if (onUpdate) gLog.push_back(std::string("update end ") + Name());
    }

    // Hooks capture the test fixture by pointer and would dangle once that test is over, so they
    // must be cleared before the module updates in another test.
    std::function<void()> onUpdate;
};

// The main process of a process module: its entry routine sets the first
// state.
class cModuleProcess : public cScriptProcess<cModuleProcess, 2> {
public:
    // Logged from the destructor, so the log shows when the process really goes and not just when
    // its stop was asked for.
    ~cModuleProcess() override { gLog.push_back("process deleted"); }
    void Begin() { SetState(MVK_SCRIPT_FN(cModuleProcess::State_First)); }
    void State_First() { gLog.push_back("process first state"); }
};

// These live as long as the program and are shared by the tests. Their names are what the log
// lines and the manager's refusal message show.
cLogModule gMain("main");
cLogModule gMission("mission");
cLogModule gOtherMission("other mission");
cLogModule gMiniGame("mini-game");
// The second template argument is the routine that runs on the new process during the module's
// start.
cScriptModule<cModuleProcess, &cModuleProcess::Begin> gProcessModule("process module");

class OverlayManagerTest : public cSystemPoolsTest {
protected:
    // The clean-up of the test before logs its own stops, so the log has to be emptied here and
    // not only at the end of a test.
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        gLog.clear();
        gMain.onUpdate = nullptr;
        gMission.onUpdate = nullptr;
    }
    // The slots must be emptied first: the manager outlives the fixture, whose descriptors and
    // pools the loaded modules still use.
    void TearDown() override {
        GetOverlayManager().RequestStopAll();
        cSystemPoolsTest::TearDown();
    }

    OverlayManager& manager = GetOverlayManager();
    // The second value is the slot: main 0, mini-game 2, and the other three share slot 3, so only
    // one of those can be loaded at a time.
    OverlayDescriptor main{0, 0, 0, &gMain};
    OverlayDescriptor mission{0, 3, 0, &gMission};
    OverlayDescriptor otherMission{0, 3, 0, &gOtherMission};
    OverlayDescriptor miniGame{0, 2, 0, &gMiniGame};
    OverlayDescriptor processModule{0, 3, 0, &gProcessModule};
};

// Nothing is wired here: every row holds its placeholder, the built
// modules' rows included.
TEST_F(OverlayManagerTest, TheTableHoldsAPlaceholderForEveryModuleInItsSlot) {
    for (int32_t row = 0; row < kOverlayDescriptorCount; ++row) {
        const OverlayDescriptor& descriptor = *GetOverlayDescriptor(row);
        const uint16_t slot = row == 0 ? 0 : row == 105 ? 2 : 3;
        EXPECT_EQ(descriptor.managerSlot, slot) << row;
        EXPECT_EQ(descriptor.stopPending, 0) << row;
        EXPECT_EQ(descriptor.reserved, 0u) << row;
        // Stops the test on a null module, since the next check calls through the pointer.
        ASSERT_NE(descriptor.module, nullptr) << row;
        EXPECT_TRUE(descriptor.module->IsStandIn()) << row;
    }
    const struct {
        int32_t row;
        const char* name;
    } named[] = {{0, "CScriptMain"}, {1, "CScriptInit"},           {32, "CWHouseOJ"}, {33, "CEndGame"},
                 {34, "CSafehouseSaleHandler"}, {43, "CKEN_A01"}, {67, "CHES_C01B"}, {104, "CXIN_02"},
                 {105, "CMiniGameDummy"}};
    for (const auto& row : named) EXPECT_STREQ(GetOverlayDescriptor(row.row)->module->Name(), row.name);
}

TEST_F(OverlayManagerTest, ARegisteredModuleTakesItsRowOverAndStartsFromItInTheRowsSlot) {
    for (const int32_t row : {kMainScriptDescriptor, 43, kMiniGameDummyDescriptor}) {
        SCOPED_TRACE(row);
        OverlayDescriptor& descriptor = *GetOverlayDescriptor(row);
        // Taken before the row is overwritten. The table is global and another test expects a
        // placeholder in every row, so this one goes back at the end of the pass.
        cOverlay& placeholder = *descriptor.module;
        const uint16_t slot = descriptor.managerSlot;
        RegisterOverlayModule(row, gMission);
        EXPECT_EQ(descriptor.module, &gMission);
        EXPECT_EQ(descriptor.managerSlot, slot) << "the row keeps its slot";

        gLog.clear();
        ASSERT_TRUE(StartOverlay(&descriptor));
        EXPECT_EQ(manager.SlotModule(slot), &gMission);
        EXPECT_EQ(gMission.Descriptor(), &descriptor);
        // Empties the slot before the row changes hands, and lets the next pass start the same
        // module again.
        manager.RequestStopAll();
        EXPECT_EQ(gLog, (std::vector<std::string>{"start mission", "stop mission"}));
        RegisterOverlayModule(row, placeholder);
    }
}

TEST_F(OverlayManagerTest, ARowOutsideTheTableHasNoDescriptorAndTakesNoModule) {
    cTraceCapture trace;
    // One below the table, the first row past its end and one far beyond.
    for (const int32_t row : {-1, kOverlayDescriptorCount, 1000}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(GetOverlayDescriptor(row), nullptr);
        EXPECT_FALSE(RegisterOverlayModule(row, gMission));
        EXPECT_FALSE(StartOverlay(GetOverlayDescriptor(row))) << "an empty handle starts nothing";
    }
    EXPECT_TRUE(trace.Contains("RegisterOverlayModule: mission names row 106, beyond the table")) << trace.Lines();
    // The last row is still found, which together with the refusal of row 106 pins the bound
    // exactly.
    EXPECT_NE(GetOverlayDescriptor(kOverlayDescriptorCount - 1), nullptr);
    for (int32_t row = 0; row < kOverlayDescriptorCount; ++row) {
        EXPECT_NE(GetOverlayDescriptor(row)->module, &gMission) << "no row was written: " << row;
    }
}

TEST_F(OverlayManagerTest, UpdateRunsTheSlotsInOrderAndAModuleLoadedIntoALaterSlotInTheSameFrame) {
    // Started before main on purpose: the updates must follow the slot numbers and not the order
    // of the starts.
    ASSERT_TRUE(manager.Start(miniGame));
    ASSERT_TRUE(manager.Start(main));
    gMain.onUpdate = [this] { StartOverlay(&mission); };
    gLog.clear();

    manager.Update();
    // While slot 0 updates, its hook fills slot 3. The pass then goes on through slot 2 to slot 3,
    // so the mission is updated in the frame that loaded it.
    EXPECT_EQ(gLog, (std::vector<std::string>{"update main", "start mission", "update end main", "update mini-game",
                                              "update mission"}));

    // A module loaded into an earlier slot waits for the next frame.
    gMain.onUpdate = nullptr;
    // The request alone leaves main in slot 0, where a new start would be refused. The reaping
    // frees the slot for the mission's hook below.
    manager.RequestStop(main);
    manager.ReapStopped();
    gMission.onUpdate = [this] { manager.Start(main); };
    gLog.clear();
    // Slot 0 was already passed when the mission refills it, so the log has a start of main but no
    // update.
    manager.Update();
    EXPECT_EQ(gLog, (std::vector<std::string>{"update mini-game", "update mission", "start main",
                                              "update end mission"}));
}

TEST_F(OverlayManagerTest, AModuleThatAsksForItsOwnStopFinishesItsUpdateAndGoesAtTheEndOfTheSameUpdate) {
    ASSERT_TRUE(StartOverlay(&mission));
    // The stop only sets a mark, so the hook returns into a module that is still loaded. That is
    // why the end line comes before the stop line.
    gMission.onUpdate = [this] { StopOverlay(&mission); };
    gLog.clear();

    manager.Update();
    EXPECT_EQ(gLog, (std::vector<std::string>{"update mission", "update end mission", "stop mission"}));
    EXPECT_FALSE(manager.IsSlotUsed(3));
    // The reaping also clears the mark, and without that the descriptor would refuse later starts.
    EXPECT_EQ(mission.stopPending, 0);
}

TEST_F(OverlayManagerTest, StartAndStopOverlayRefuseWhileAStopIsPending) {
    ASSERT_TRUE(StartOverlay(&mission));
    EXPECT_TRUE(StopOverlay(&mission));
    EXPECT_EQ(mission.stopPending, 1);
    EXPECT_FALSE(StopOverlay(&mission)) << "a second stop before the reaping";
    EXPECT_FALSE(StartOverlay(&mission)) << "a start while the stop is pending";
    // The answer follows the pending mark, so it is already false while the slot is still in use.
    EXPECT_FALSE(IsOverlayRunning(&mission));
    EXPECT_TRUE(manager.IsSlotUsed(3)) << "still loaded until the reaping";

    manager.ReapStopped();
    EXPECT_FALSE(manager.IsSlotUsed(3));
    EXPECT_TRUE(StartOverlay(&mission));
    EXPECT_EQ(gLog, (std::vector<std::string>{"start mission", "stop mission", "start mission"}));

    // All three calls take an empty handle and answer false.
    tOverlayHandle empty = nullptr;
    EXPECT_FALSE(StartOverlay(empty));
    EXPECT_FALSE(StopOverlay(empty));
    EXPECT_FALSE(IsOverlayRunning(empty));
}

TEST_F(OverlayManagerTest, AReapedModulesHandleStillAnswersRunningAndStopsAndStartsAgain) {
    tOverlayHandle handle = &mission;
    ASSERT_TRUE(StartOverlay(handle));
    ASSERT_TRUE(StopOverlay(handle));
    manager.ReapStopped();

    EXPECT_TRUE(IsOverlayRunning(handle)) << "the slots are not looked at";
    // A stop of a module that is no longer loaded marks nothing, so the
    // descriptor does not stay stopped for ever.
    EXPECT_TRUE(StopOverlay(handle));
    EXPECT_EQ(mission.stopPending, 0);
    // Nothing was marked, so this reaping has nothing to stop, and the log below holds a single
    // stop line.
    manager.ReapStopped();
    EXPECT_TRUE(StartOverlay(handle));
    EXPECT_TRUE(manager.IsSlotUsed(3));
    EXPECT_EQ(gLog, (std::vector<std::string>{"start mission", "stop mission", "start mission"}));

    // Only the caller's handle becomes null. The descriptor is untouched, and the running answer
    // turns false because the handle is empty.
    EXPECT_TRUE(ClearOverlayHandle(handle));
    EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(IsOverlayRunning(handle));
}

TEST_F(OverlayManagerTest, RequestStopOfAModuleThatWasNeverStartedChangesNothing) {
    OverlayDescriptor never{0, 3, 0, &gOtherMission};
    // The module is global and may still point at a descriptor from an earlier test, so the link
    // is cut to make it truly never started.
    gOtherMission.SetDescriptor(nullptr);
    EXPECT_FALSE(manager.RequestStop(never));
    EXPECT_EQ(never.stopPending, 0);
    EXPECT_FALSE(manager.IsSlotUsed(3));
    EXPECT_TRUE(gLog.empty());
}

TEST_F(OverlayManagerTest, StartIntoAnOccupiedSlotIsRefusedAndTheLoadedModuleStaysInCharge) {
    ASSERT_TRUE(StartOverlay(&mission));
    cTraceCapture trace;
    EXPECT_FALSE(StartOverlay(&otherMission));
    EXPECT_TRUE(trace.Contains("slot 3 holds mission; other mission refused")) << trace.Lines();
    EXPECT_EQ(manager.SlotModule(3), &gMission);

    // The refused module appears in neither the update nor the stop, so the failed start left
    // nothing of it in the slot.
    manager.Update();
    manager.RequestStopAll();
    EXPECT_EQ(gLog, (std::vector<std::string>{"start mission", "update mission", "stop mission"}));

    // Slot 3 is the highest one used here, so 4 checks the first number past it.
    OverlayDescriptor beyond{0, 4, 0, &gOtherMission};
    EXPECT_FALSE(manager.Start(beyond));
}

TEST_F(OverlayManagerTest, RequestStopAllStopsEveryModuleAndResetsTheScriptTexts) {
    // The counter is a running total that other tests also raise, so only its growth is compared:
    // one reset for each call, two in all.
    const uint32_t resets = HUDText::ResetCount();
    manager.RequestStopAll();
    EXPECT_EQ(HUDText::ResetCount(), resets + 1) << "all slots empty: only the texts";
    EXPECT_TRUE(gLog.empty());

    ASSERT_TRUE(manager.Start(main));
    ASSERT_TRUE(manager.Start(miniGame));
    ASSERT_TRUE(manager.Start(mission));
    manager.RequestStopAll();
    // The game goes down from the last slot: the mission's clean-up still
    // finds the main script's world.
    EXPECT_EQ(gLog, (std::vector<std::string>{"start main", "start mini-game", "start mission", "stop mission",
                                              "stop mini-game", "stop main"}));
    for (int32_t slot = 0; slot < OverlayManager::kSlotCount; ++slot) EXPECT_FALSE(manager.IsSlotUsed(slot));
    EXPECT_EQ(HUDText::ResetCount(), resets + 2);
}

TEST_F(OverlayManagerTest, ARunningGameReapsItsStoppedModulesInSlotOrder) {
    ASSERT_TRUE(manager.Start(main));
    ASSERT_TRUE(manager.Start(miniGame));
    ASSERT_TRUE(manager.Start(mission));
    gLog.clear();
    // Asked for in the order of slots 3, 0, 2 but reaped as 0, 2, 3. The order of the requests has
    // no effect, and it is the reverse of what RequestStopAll does.
    ASSERT_TRUE(manager.RequestStop(mission));
    ASSERT_TRUE(manager.RequestStop(main));
    ASSERT_TRUE(manager.RequestStop(miniGame));
    manager.ReapStopped();
    EXPECT_EQ(gLog, (std::vector<std::string>{"stop main", "stop mini-game", "stop mission"}));
}

TEST_F(OverlayManagerTest, AProcessModuleOwnsItsMainProcessFromStartToStop) {
    ASSERT_TRUE(StartOverlay(&processModule));
    // Kept to ask about the process after it is deleted. From then on the pointer may only be
    // handed to IsLiveProcess, never followed.
    cScriptProcessBase* process = gProcessModule.MainProcess();
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(cScriptProcessBase::IsLiveProcess(process));
    EXPECT_EQ(gLog, std::vector<std::string>{"process first state"});

    StopOverlay(&processModule);
    // No separate reaping is needed, since the update does it at its end.
    manager.Update();
    EXPECT_EQ(gProcessModule.MainProcess(), nullptr);
    EXPECT_FALSE(cScriptProcessBase::IsLiveProcess(process));
    EXPECT_EQ(gLog, (std::vector<std::string>{"process first state", "process deleted"}));
}

TEST_F(OverlayManagerTest, TheInitModuleLoadedAndStoppedAtOnceLeavesItsSlotEmptyWithoutAProcess) {
    OverlayDescriptor& init = *GetOverlayDescriptor(kScriptInitDescriptor);
    // The cast is unchecked, so this row must hold a module derived from Script. It is needed to
    // reach MainProcess.
    auto& module = static_cast<Script&>(*init.module);
    ASSERT_TRUE(manager.Start(init));
    EXPECT_EQ(module.MainProcess(), nullptr);
    EXPECT_TRUE(manager.RequestStop(init));
    manager.ReapStopped();
    EXPECT_FALSE(manager.IsSlotUsed(3));
    EXPECT_EQ(module.MainProcess(), nullptr);
    // The descriptor is a row of the global table, and the table's own test expects no pending
    // stop in any row.
    EXPECT_EQ(init.stopPending, 0);
}

}  // namespace
