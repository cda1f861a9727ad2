// The script's HUD counter and HUD bar handles: the countdown that expires
// in its first frame, the warning's 29-frame lead, a count without a limit
// or without a value word, the value and kind set after creation, the
// minutes and seconds, a second Create on a full handle, the expiry that
// stops once its receiver changes state, and the bar's animated fall.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/ProcessLists.h"
#include "gui/hud/Counter.h"
#include "gui/hud/HudBar.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/gui/hud/HudHandles.h"
#include "tests/gui/hud/HudTextFixture.h"

namespace {

using Gui::cCounter;
using hud_text_test::Text;

// Starts one past the beginning of the counter's text, so the expected strings leave out its first
// character. The handle must hold a counter.
std::u16string ShownText(const HudCounter& handle) { return Text(Made(handle).Text() + 1); }

// A script with two empty states, so that changing state has no effect of its own and the tests
// see only what it does to the callback handle. Expired counts its calls, which lets a test tell
// one call from a call in every frame.
class cTimerScript : public cScriptProcess<cTimerScript, 3> {
public:
    void State_Racing() {}
    void State_Done() {}
    void Expired() { ++expired; }
    // Taken after SetState in these tests, because the handle lasts only as long as the state it
    // was made in.
    sCallbackHandle OnExpired() { return MakeCallback(MVK_SCRIPT_FN(cTimerScript::Expired)); }
    int32_t expired = 0;
};

class HudCounterHandlesTest : public HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        ResetDispatcher();
    }
    // Undoes SetUp in reverse: the dispatcher goes first, while what the base fixture set up is
    // still there.
    void TearDown() override {
        ReleaseDispatcher();
        HudTextTest::TearDown();
    }
};

TEST_F(HudCounterHandlesTest, ACountdownFromZeroExpiresInItsFirstFrame) {
    // Declared before the handle, which is given its address, so it outlives the counter.
    int32_t start = 0;
    HudCounter handle;
    handle.Create(10, 10, cCounter::kStyleCountDown, -1, &start, nullptr, 0);
    cTimerScript script;
    // The state must be entered before OnExpired makes the handle; entering it afterwards would
    // end the handle before the counter could use it.
    script.SetState(MVK_SCRIPT_FN(cTimerScript::State_Racing));
    handle.OnExpired(script.OnExpired());
    Made(handle).Update();
    EXPECT_TRUE(Made(handle).IsExpired());
    EXPECT_EQ(script.expired, 1);
    Made(handle).Update();
    EXPECT_EQ(script.expired, 2) << "called every frame while expired";

    // A new state kills the handle: the counter calls it no more.
    script.SetState(MVK_SCRIPT_FN(cTimerScript::State_Done));
    Made(handle).Update();
    Made(handle).Update();
    EXPECT_EQ(script.expired, 2);
}

// The tick starts 29 frames ahead of the warning given: 10 + 29 = 39. Inside that range it sounds
// when the whole second, count / 30, differs from the last one ticked. 40 is also second 1 but
// still outside, so 39 ticks first; 38 to 30 stay silent, and 29 starts second 0, the last.
TEST_F(HudCounterHandlesTest, AWarningOf10FramesTicksInsideTheLast39) {
    int32_t start = 100;
    HudCounter handle;
    handle.Create(10, 10, cCounter::kStyleCountDown, -1, &start, nullptr, 10);
    std::vector<int32_t> tickedAt;
    for (int32_t frame = 0; frame < 100; ++frame) {
        // Read before Update, which moves the count on, so the list holds the count each tick was
        // sounded for.
        const int32_t count = handle.GetFrames();
        const uint32_t before = SoundEffectCount();
        Made(handle).Update();
        if (SoundEffectCount() != before) tickedAt.push_back(count);
    }
    // Count 39 is the first inside the threshold (second 1), then the
    // whole-second change at 29 (second 0).
    EXPECT_EQ(tickedAt, (std::vector<int32_t>{39, 29}));
}

TEST_F(HudCounterHandlesTest, CountsWithoutALimitNeverExpireAndWithoutAValueShowNothing) {
    int32_t kills = 0;
    HudCounter noLimit;
    noLimit.Create(10, 10, cCounter::kStyleCount, -1, &kills, nullptr, 0);
    for (int32_t frame = 0; frame < 5; ++frame) Made(noLimit).Update();
    EXPECT_FALSE(Made(noLimit).IsExpired());
    EXPECT_EQ(ShownText(noLimit), u"0") << "no label, no space";

    // A limit of 0 is the telling case: were a missing value read as 0, it would meet this limit
    // and the counter would expire at once.
    int32_t limit = 0;
    HudCounter noValue;
    noValue.Create(10, 40, cCounter::kStyleCount, -1, nullptr, &limit, 0);
    Made(noValue).Update();
    EXPECT_EQ(Made(noValue).TextSprite(), nullptr) << "nothing on screen";
    EXPECT_FALSE(Made(noValue).IsExpired()) << "no value to meet the limit";
    // Font and value changes normally rebuild the text. Without a value word they must neither
    // create a sprite nor write through the null pointer.
    noValue.SetFont(1);
    noValue.SetValue(3);
    EXPECT_EQ(Made(noValue).TextSprite(), nullptr);
}

TEST_F(HudCounterHandlesTest, ValueKindFontAndTimeReadings) {
    int32_t target = 5400;
    HudCounter handle;
    handle.Create(10, 10, cCounter::kStyleCountUp, -1, &target, nullptr, 0);
    // At 30 frames a second 1830 is 61 seconds with no frames left over, hence 1:01 and, in the
    // hundredths style, a final 00.
    handle.SetValue(1830);
    EXPECT_EQ(handle.GetValue(), 1830);
    EXPECT_EQ(handle.GetSeconds(), 61);
    int32_t minutes = -1;
    int32_t seconds = -1;
    handle.GetMinutesSeconds(minutes, seconds);
    EXPECT_EQ(minutes, 1);
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(ShownText(handle), u" 1:01") << "the text follows at once";
    handle.SetDisplayMode(cCounter::kStyleCountUpHundredths);
    EXPECT_EQ(ShownText(handle), u" 1:01:00");
    handle.SetFont(2);
    EXPECT_EQ(Made(handle).Font(), 2);
    ASSERT_NE(Made(handle).TextSprite(), nullptr);
    // Hidden before the font change, because the rebuild makes the text anew and could easily
    // bring it back visible.
    handle.SetVisible(false);
    handle.SetFont(0);
    EXPECT_FALSE(Made(handle).TextSprite()->visible) << "the rebuilt text keeps the visibility";

    // Never created, so there is no element behind it: reads answer 0 and the setters do nothing.
    HudCounter empty;
    EXPECT_FALSE(empty.Destroy()) << "an empty handle answers 0";
    EXPECT_EQ(empty.GetValue(), 0);
    empty.SetValue(5);
    empty.SetDisplayMode(2);
    // minutes still holds 1 from the reading above, so the 0 proves that an empty handle writes
    // its outputs instead of leaving them untouched.
    empty.GetMinutesSeconds(minutes, seconds);
    EXPECT_EQ(minutes, 0);
}

TEST_F(HudCounterHandlesTest, CreateOnAFullHandleReplacesItsElement) {
    int32_t value = 1;
    // Counts the counters and bars in the list. The list is circular with its own head as the end
    // mark, so the walk stops on coming back to the head, and an empty list gives 0.
    const auto listed = [] {
        int32_t count = 0;
        cProcessLists::tLink& list = ProcessLists().OtherList();
        for (cProcessLists::tLink* link = list.mNext; link != &list; link = link->mNext) {
            const int32_t type = link->Object()->GetTypeId();
            if (type == cCounter::kTypeId || type == Gui::cHudBar::kTypeId) ++count;
        }
        return count;
    };
    // A baseline, so that elements listed before this test made any do not affect the result.
    const int32_t before = listed();
    HudCounter counter;
    counter.Create(10, 10, cCounter::kStyleCount, -1, &value, nullptr, 0);
    counter.Create(10, 10, cCounter::kStyleCount, -1, &value, nullptr, 0);
    HudBar bar;
    ASSERT_TRUE(bar.Create(100, 200, 11, 0, 50, -1));
    ASSERT_TRUE(bar.Create(100, 200, 11, 0, 60, -1));
    EXPECT_EQ(listed(), before + 2) << "the first counter and bar went";
    // The first bar had a maximum of 50, so 60 shows that the handle now refers to the second one.
    EXPECT_EQ(Made(bar).Maximum(), 60);

    // These calls take no handle, yet must reach the elements the two handles hold.
    ShowHudCounters(false);
    ShowHudBars(false);
    EXPECT_FALSE(Made(counter).IsVisible());
    EXPECT_FALSE(Made(bar).IsVisible());
    ShowHudCounters(true);
    ShowHudBars(true);
    EXPECT_TRUE(Made(counter).IsVisible());
    EXPECT_TRUE(Made(bar).IsVisible());
    // The flag alone changes nothing on screen; it takes effect in the SetVisible call after it.
    bar.SetHidden(true);
    bar.SetVisible(true);
    EXPECT_FALSE(Made(bar).IsVisible()) << "the script-hidden flag keeps it away";
}

TEST_F(HudCounterHandlesTest, ABarFallsFourAFrameAndAZeroMaximumDrawsEmpty) {
    HudBar bar;
    ASSERT_TRUE(bar.Create(100, 200, 15, 0, 100, -1));
    // No value was set before this, and the first step shows 96, so a new bar starts out full at
    // its maximum of 100.
    bar.SetValue(90, true);
    std::vector<int32_t> shown;
    for (int32_t frame = 0; frame < 3; ++frame) {
        Made(bar).Update();
        shown.push_back(Made(bar).ShownValue());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{96, 92, 90}));
    // The walk had reached 90, so this is a real rise of 10 and not a repeat of the shown value.
    bar.SetValue(100, true);
    Made(bar).Update();
    EXPECT_EQ(Made(bar).ShownValue(), 100) << "a rise jumps";

    HudBar empty;
    ASSERT_TRUE(empty.Create(100, 300, 15, 0, 0, -1));
    // Any value over a maximum of 0 has to give an empty fill, never a division by it, and that
    // must hold after an Update too.
    empty.SetValue(25, false);
    Made(empty).Update();
    EXPECT_EQ(Made(empty).FillLength(), 0);
    empty.Destroy();
    EXPECT_FALSE(empty.IsValid());
}

// The counter is never updated here: the wait is listed because the counter holds the handle, not
// because anything has expired.
TEST_F(HudCounterHandlesTest, TheExpiryHandleIsAWaitTheCounterHoldsWhileItLives) {
    // The script's waits, cut down to those of the HUD kind, so that other waits of the process
    // cannot upset the counts. The kind is looked up by name on each call.
    const auto hudRows = [](const cScriptProcessBase& process) {
        std::vector<sScriptWait> rows;
        const uint32_t kind = ScriptProbe().FindWaitKind("HUD element");
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.kind == kind) rows.push_back(wait);
        }
        return rows;
    };
    cTimerScript script;
    script.SetState(MVK_SCRIPT_FN(cTimerScript::State_Racing));
    int32_t start = 90;
    HudCounter handle;
    handle.Create(10, 10, cCounter::kStyleCountDown, -1, &start, nullptr, 0);
    EXPECT_TRUE(hudRows(script).empty()) << "no handle yet";
    handle.OnExpired(script.OnExpired());
    const std::vector<sScriptWait> rows = hudRows(script);
    // Asserted, not just expected, because the lines below index the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].outlook, eWaitOutlook::kCanFire);
    EXPECT_EQ(rows[0].subject, "HUD counter 1: expires");
    EXPECT_EQ(std::string(rows[0].callback), "cTimerScript::Expired");
    handle.Destroy();
    EXPECT_TRUE(hudRows(script).empty()) << "gone with its counter";
}

}  // namespace
