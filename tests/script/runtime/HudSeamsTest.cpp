// What the scripts ask of the HUD and the map, which live above them: with
// neither wired a script's counters and bars stay empty and its texts show
// nowhere; wired, the help box's callbacks and the map's destination
// request are waits the probe lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HudCounters.h"
#include "engine/foundation/Seam.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/HudTextBoxes.h"
#include "script/runtime/MapDestinationRequest.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/engine/core/DispatcherFixture.h"
#include "tests/script/runtime/HelpTextTable.h"
#include "tests/script/runtime/HudTextBoxesDouble.h"

namespace {

// A minimal script with one empty state and one callback. The tests enter State_Choosing before
// they call OnChosen, and the probe later reports the callback as "cFareScript::Chosen", so
// renaming Chosen breaks that expectation.
class cFareScript : public cScriptProcess<cFareScript, 2> {
public:
    void State_Choosing() {}
    void Chosen() {}
    sCallbackHandle OnChosen() { return MakeCallback(MVK_SCRIPT_FN(cFareScript::Chosen)); }
};

// A destination request whose handle and open flag the test sets directly. Handle() returns the
// address of a member, so it is non-null even before a callback is put in. It does not register
// itself: the test does that with a cSeamRegistration.
class cOpenRequest final : public iMapDestinationRequest {
public:
    const sCallbackHandle* Handle() const override { return &handle; }
    bool IsOpen() const override { return open; }
    sCallbackHandle handle;
    bool open = false;
};

// Looks the kind up by name once, then keeps the process's waits of that kind in the order
// ListWaits gives them. The help box test relies on that order when it expects the shown help in
// row 0.
std::vector<sScriptWait> RowsOf(const char* kindName, const cScriptProcessBase& process) {
    std::vector<sScriptWait> rows;
    const uint32_t kind = ScriptProbe().FindWaitKind(kindName);
    for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
        if (wait.kind == kind) rows.push_back(wait);
    }
    return rows;
}

using HudSeams = cDispatcherTest;

// The interfaces are instantiated directly, so what answers here is their default behaviour. Each
// object is declared before its registration and so outlives it, since locals are destroyed in
// reverse order.
TEST_F(HudSeams, WithoutTheHudAScriptsCountersBarsAndTextsShowNothing) {
    const cHelpTextTable texts({259, 300});
    iHudCounters noCounters;
    iHudBars noBars;
    iHudTextBoxes noBoxes;
    iMapDestinationRequest noMap;
    const cSeamRegistration<iHudCounters> counters(noCounters);
    const cSeamRegistration<iHudBars> bars(noBars);
    const cSeamRegistration<iHudTextBoxes> boxes(noBoxes);
    const cSeamRegistration<iMapDestinationRequest> map(noMap);

    // Set to 5 so that the 0 read from the counter below cannot be this variable's value.
    int32_t value = 5;
    HudCounter counter;
    counter.Create(10, 10, 0, -1, &value, nullptr, 0);
    EXPECT_FALSE(counter.Exists());
    EXPECT_EQ(counter.GetValue(), 0);
    HudBar bar;
    EXPECT_FALSE(bar.Create(100, 200, 11, 0, 50, -1)) << "no HUD to hold it";
    EXPECT_FALSE(bar.IsValid());

    PrintObjective(300, 0, false);
    EXPECT_EQ(GetCurrentObjectiveText(), nullptr);
    // Taken before the restart and compared after it, so the test does not depend on restarts that
    // earlier tests may have counted.
    const uint32_t restarts = HelpRestartCount();
    ShowHelpTextWithCallback(259, 30, true, true);
    EXPECT_EQ(GetCurrentHelpText(), kNoHelpText);
    RestartCurrentHelp();
    EXPECT_EQ(HelpRestartCount(), restarts);

    cFareScript script;
    script.SetState(MVK_SCRIPT_FN(cFareScript::State_Choosing));
    EXPECT_TRUE(RowsOf("HUD element", script).empty()) << "no map to choose on";
}

TEST_F(HudSeams, TheMapsDestinationRequestIsAWaitThatCanFireOnlyWhileOpen) {
    cOpenRequest request;
    const cSeamRegistration<iMapDestinationRequest> map(request);
    cFareScript script;
    script.SetState(MVK_SCRIPT_FN(cFareScript::State_Choosing));
    request.handle = script.OnChosen();
    struct sCase {
        bool open;
        eWaitOutlook outlook;
    };
    // One request serves both passes. Closing it does not drop the row: the wait stays listed and
    // its outlook alone turns from kCanFire to kCannotFire.
    for (const sCase& c : {sCase{true, eWaitOutlook::kCanFire}, sCase{false, eWaitOutlook::kCannotFire}}) {
        request.open = c.open;
        const std::vector<sScriptWait> rows = RowsOf("HUD element", script);
        ASSERT_EQ(rows.size(), 1u) << c.open;
        EXPECT_EQ(rows[0].subject, "the map: destination chosen");
        EXPECT_EQ(rows[0].outlook, c.outlook) << c.open;
        EXPECT_EQ(std::string(rows[0].callback), "cFareScript::Chosen");
    }
}

TEST_F(HudSeams, TheHelpBoxsCallbacksAreWaitsTheShownOneFirst) {
    const cHelpTextTable texts({259, 300});
    cHudTextBoxesDouble boxes;
    cFareScript script;
    script.SetState(MVK_SCRIPT_FN(cFareScript::State_Choosing));
    // After these three calls the double holds 259 with a callback, 300 with a callback and 300
    // without one. It visits the first as shown and the second as not shown, and skips the third,
    // which gives the two rows expected below.
    ShowHelpTextWithCallback(259, 30, true, true, 0, 0, script.OnChosen());
    ShowHelpTextWithCallback(300, 30, false, false, 0, 0, script.OnChosen());
    ShowHelpTextWithCallback(300, 30, false, false);
    EXPECT_EQ(GetCurrentHelpText(), 259);
    const std::vector<sScriptWait> rows = RowsOf("help box callback", script);
    ASSERT_EQ(rows.size(), 2u) << "a help without a callback holds no wait";
    EXPECT_EQ(rows[0].subject, "the help box: dismissed");
    EXPECT_EQ(std::string(rows[0].when), "while the help is shown");
    EXPECT_EQ(std::string(rows[1].when), "once the queued help shows");
    EXPECT_EQ(rows[1].outlook, eWaitOutlook::kCanFire);
}

}  // namespace
