// The race-select bridge's answers from the screen: the select and cancel
// handles fire their process's callbacks, and a handle whose process has
// changed state since calls nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "script/runtime/FrontendBridges.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/engine/core/DispatcherFixture.h"

namespace {

// Stands in for the script that opens the menu: both callbacks only append to one log, so a test
// reads from it which handles fired and in what order.
class cRaceScript : public cScriptProcess<cRaceScript, 2> {
public:
    void State_Waiting() {}
    void State_Racing() {}
    void Chosen() { log.push_back("chosen"); }
    void Cancelled() { log.push_back("cancelled"); }
    // A handle goes dead once its process changes state, so the tests enter State_Waiting before
    // they ask for one.
    sCallbackHandle ChosenHandle() { return MakeCallback(MVK_SCRIPT_FN(cRaceScript::Chosen)); }
    sCallbackHandle CancelledHandle() { return MakeCallback(MVK_SCRIPT_FN(cRaceScript::Cancelled)); }

    std::vector<std::string> log;
};

class RaceSelectBridgeTest : public cDispatcherTest {
protected:
    void SetUp() override {
        cDispatcherTest::SetUp();
        ResetRaceSelectMenu(1, 2);
    }
    void TearDown() override {
        // The menu outlives each test, while the script its handles point to is a local of the
        // test body and already gone here; the reset comes before the base fixture is torn down.
        ResetRaceSelectMenu(0, 0);
        cDispatcherTest::TearDown();
    }
    // What opening the menu keeps, without bringing up the screen.
    static void Keep(const sCallbackHandle& select, const sCallbackHandle& cancel) {
        // Writes the two fields directly, so the handles can be kept without a screen to answer
        // them.
        RaceSelectMenu().select = select;
        RaceSelectMenu().cancel = cancel;
    }
};

TEST_F(RaceSelectBridgeTest, TheAnswersFireTheirHandlesWhileTheStateLasts) {
    cRaceScript script;
    script.SetState(MVK_SCRIPT_FN(cRaceScript::State_Waiting));
    ASSERT_TRUE(AddRaceSelectEntry(100, 62, 3, nullptr, 0));
    Keep(script.ChosenHandle(), script.CancelledHandle());
    EXPECT_TRUE(SelectRaceSelectEntry(0));
    CancelRaceSelectMenu();
    // Selecting does not use up the cancel handle: both answers arrive, in the order given.
    EXPECT_EQ(script.log, (std::vector<std::string>{"chosen", "cancelled"}));
}

TEST_F(RaceSelectBridgeTest, CancelAfterTheProcessChangedStateCallsNothing) {
    cRaceScript script;
    script.SetState(MVK_SCRIPT_FN(cRaceScript::State_Waiting));
    ASSERT_TRUE(AddRaceSelectEntry(100, 62, 3, nullptr, 0));
    Keep(script.ChosenHandle(), script.CancelledHandle());
    // The handles were made in State_Waiting, so this change alone kills both.
    script.SetState(MVK_SCRIPT_FN(cRaceScript::State_Racing));
    CancelRaceSelectMenu();
    EXPECT_TRUE(SelectRaceSelectEntry(0)) << "the entry is listed; only its handle is dead";
    EXPECT_TRUE(script.log.empty());
}

TEST_F(RaceSelectBridgeTest, AFourthEntryIsRefusedAndLeavesTheThreeAsTheyWere) {
    for (int32_t i = 0; i < sRaceSelectMenu::kMaxEntries; ++i) {
        ASSERT_TRUE(AddRaceSelectEntry(100 + i, 62 + i, 2, nullptr, 0));
    }
    EXPECT_FALSE(AddRaceSelectEntry(200, 99, 9, nullptr, 0));
    EXPECT_EQ(RaceSelectMenu().entryCount, sRaceSelectMenu::kMaxEntries);
    // The loop gave ids 100, 101 and 102; the last still reads 102, so the refused 200 overwrote
    // nothing.
    EXPECT_EQ(RaceSelectMenu().entries[2].raceActivityId, 102);
}

}  // namespace
