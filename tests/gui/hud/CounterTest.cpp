// HUD counters: the countdown's ticks and expiry, a count against its
// maximum with and without a subscriber, the paused clock, hiding and
// showing every counter, the clock formats and the cut of a number part
// that does not fit.

#include "gui/hud/Counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/EventHandler.h"
#include "engine/renderer/SpriteManager.h"
#include "script/runtime/HudCounterHandle.h"
#include "tests/gui/hud/HudHandles.h"
#include "tests/gui/hud/HudTextFixture.h"

namespace {

using Gui::cCounter;
using hud_text_test::Text;

// The shown text without its colour code.
std::u16string ShownText(const cCounter& counter) { return Text(counter.Text() + 1); }

// Stands in for the script side of an expiry. It appends the index of each call, so the size tells
// how often the counter called and the value which handle it used: Handle(7) fired twice leaves
// {7, 7}.
class cExpiryReceiver final : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { events.push_back(index); }
    sCallbackHandle Handle(uint32_t index) { return sCallbackHandle(WeakProxy(), index); }
    std::vector<uint32_t> events;
};

using CounterTest = HudTextTest;

// 300 steps are ten seconds at 30 a second. Update prints the value it finds and then counts, so
// step 1 still shows 0:10, step 2 finds 299 and shows 0:09, and step 272 finds 29 and shows 0:00.
// With both ends sounding, that makes 11 ticks, not 10.
TEST_F(CounterTest, ACountdownTicksEachShownSecondOfItsWarningAndExpiresAtZero) {
    int32_t start = 300;
    cCounter counter(100, 50, cCounter::kStyleCountDown, nullptr, &start, nullptr, false, 300);
    EXPECT_EQ(ShownText(counter), u" 0:10");
    EXPECT_EQ(counter.Text()[0], 0xFF00) << "the colour code of colour 0 leads";
    cExpiryReceiver receiver;
    counter.SetExpiryCallback(receiver.Handle(7));

    uint32_t ticks = 0;
    std::vector<std::u16string> shownAtTicks;
    for (int32_t frame = 1; frame <= 300; ++frame) {
        const uint32_t before = SoundEffectCount();
        counter.Update();
        if (SoundEffectCount() != before) {
            ++ticks;
            EXPECT_EQ(LastSoundEffect().soundId, cCounter::kTickSound);
            EXPECT_EQ(LastSoundEffect().volume, 64);
            EXPECT_EQ(LastSoundEffect().priority, 4);
            shownAtTicks.push_back(ShownText(counter));
        }
    }
    EXPECT_EQ(ticks, 11u) << "0:10 down to 0:00";
    EXPECT_EQ(shownAtTicks.front(), u" 0:10");
    EXPECT_EQ(shownAtTicks.back(), u" 0:00");
    // Reaching 0 isn't expiry yet: step 300 counts from 1 to 0, and it takes a step that starts at
    // 0 to expire.
    EXPECT_EQ(counter.GetValue(), 0);
    EXPECT_FALSE(counter.IsExpired());
    EXPECT_TRUE(receiver.events.empty());

    // The first step that finds the value at 0 expires and calls back, and
    // keeps calling back while the end holds.
    counter.Update();
    EXPECT_TRUE(counter.IsExpired());
    EXPECT_EQ(receiver.events, std::vector<uint32_t>{7});
    counter.Update();
    EXPECT_EQ(receiver.events.size(), 2u);
    EXPECT_EQ(ShownText(counter), u" 0:00");
}

TEST_F(CounterTest, ACountAgainstItsMaximumExpiresWhenItGetsThere) {
    for (const bool subscribed : {true, false}) {
        int32_t score = 4;
        int32_t maximum = 5;
        cCounter counter(10, 10, cCounter::kStyleCount, nullptr, &score, &maximum, false, 0);
        cExpiryReceiver receiver;
        if (subscribed) counter.SetExpiryCallback(receiver.Handle(3));
        counter.Update();
        EXPECT_EQ(ShownText(counter), u"4/5");
        EXPECT_FALSE(counter.IsExpired());

        // The counter holds the address of `score`, so changing the variable is enough and the
        // next step finds 5 against 5. With a subscriber that step calls back and leaves the text
        // of the step before; without one it goes on to print 5/5.
        score = 5;
        counter.Update();
        EXPECT_TRUE(counter.IsExpired());
        if (subscribed) {
            EXPECT_EQ(receiver.events, std::vector<uint32_t>{3});
            EXPECT_EQ(ShownText(counter), u"4/5") << "the callback's step leaves the text";
        } else {
            EXPECT_EQ(ShownText(counter), u"5/5");
        }
    }
}

// For this style the pointer gives the end value, while the count itself starts at 0 and gains 1
// per step. Forty steps leave 40, which is 1 whole second, and the 20 paused steps add nothing.
TEST_F(CounterTest, APausedCountUpClockKeepsItsValueAndGoesOnFromIt) {
    int32_t end = 100000;
    cCounter counter(10, 10, cCounter::kStyleCountUp, nullptr, &end, nullptr, false, 0);
    for (int32_t frame = 0; frame < 40; ++frame) counter.Update();
    EXPECT_EQ(counter.GetValue(), 40);
    counter.Pause();
    for (int32_t frame = 0; frame < 20; ++frame) counter.Update();
    EXPECT_EQ(counter.GetValue(), 40);
    EXPECT_EQ(ShownText(counter), u" 0:01");
    counter.Resume();
    counter.Update();
    EXPECT_EQ(counter.GetValue(), 41);

    // At its end value it stops there and expires.
    end = 45;
    // The end is read through the pointer while the clock runs, so lowering it takes effect at
    // once. From 41, four steps reach 45 and the other six must not pass it.
    for (int32_t frame = 0; frame < 10; ++frame) counter.Update();
    EXPECT_EQ(counter.GetValue(), 45);
    EXPECT_TRUE(counter.IsExpired());
}

TEST_F(CounterTest, HidingEveryCounterAndShowingThemAgainRestoresEachOnesSprite) {
    int32_t a = 3;
    int32_t b = 600;
    cCounter first(10, 10, cCounter::kStyleCount, nullptr, &a, nullptr, false, 0);
    cCounter second(10, 60, cCounter::kStyleCountDown, nullptr, &b, nullptr, false, 0);
    // The sprites are kept to compare addresses later: hiding has to switch the `visible` flag and
    // leave the same sprite in place, not drop it and build another.
    const cSprite* firstSprite = first.TextSprite();
    const cSprite* secondSprite = second.TextSprite();
    ASSERT_NE(firstSprite, nullptr);
    ASSERT_NE(secondSprite, nullptr);
    cCounter::SetAllVisible(false);
    EXPECT_FALSE(first.IsVisible());
    EXPECT_FALSE(second.IsVisible());
    EXPECT_EQ(firstSprite->visible, 0);
    EXPECT_EQ(secondSprite->visible, 0);
    cCounter::SetAllVisible(true);
    EXPECT_TRUE(first.IsVisible());
    EXPECT_TRUE(second.IsVisible());
    EXPECT_EQ(first.TextSprite(), firstSprite);
    EXPECT_EQ(second.TextSprite(), secondSprite);
    EXPECT_EQ(firstSprite->visible, 1);
    EXPECT_EQ(secondSprite->visible, 1);
    // A text made while hidden stays hidden.
    cCounter::SetAllVisible(false);
    // A changed value makes the step print a new text while the counters are hidden.
    a = 4;
    first.Update();
    ASSERT_NE(first.TextSprite(), nullptr);
    EXPECT_EQ(first.TextSprite()->visible, 0);
    cCounter::SetAllVisible(true);
}

TEST_F(CounterTest, ClocksPrintMinutesSecondsAndHundredths) {
    struct sCase {
        int32_t style;
        int32_t seconds;
        int32_t extraFrames;
        const char16_t* shown;
    };
    // Frames beyond the whole seconds become hundredths by frames * 100 / 30, cut down: 15 gives
    // 50 and 29 gives 96. Minutes aren't carried into hours, so 6005 seconds read 100:05.
    const sCase cases[] = {
        {cCounter::kStyleCountUp, 85, 0, u" 1:25"},
        {cCounter::kStyleCountUp, 100 * 60 + 5, 0, u"100:05"},
        {cCounter::kStyleCountUpHundredths, 1, 15, u" 0:01:50"},
        {cCounter::kStyleCountUpHundredths, 0, 29, u" 0:00:96"},
        {cCounter::kStyleCountDownHundredths, 2, 0, u" 0:02:00"},
    };
    for (const sCase& c : cases) {
        // As an end value this is far out of reach for the counting-up styles; for the countdown
        // it is the start, which SetSeconds replaces.
        int32_t source = 1 << 30;
        cCounter counter(10, 10, c.style, nullptr, &source, nullptr, false, 0);
        counter.SetSeconds(c.seconds);
        for (int32_t i = 0; i < c.extraFrames; ++i) counter.Update();
        // This step brings the text up to date. It prints the value before counting on, so 30 + 15
        // frames read 0:01:50 although the value is 46 afterwards.
        counter.Update();
        EXPECT_EQ(ShownText(counter), c.shown) << c.seconds;
    }
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t hundredths = 0;
    // Of 3839 frames, 2 minutes take 3600 and 7 seconds 210; the 29 left make 2900 / 30 = 96.
    Gui::SplitCounterTime(2 * 1800 + 7 * 30 + 29, minutes, seconds, &hundredths);
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(seconds, 7);
    EXPECT_EQ(hundredths, 96);
    Gui::SplitCounterTime(45, minutes, seconds);
    EXPECT_EQ(seconds, 1);
}

TEST_F(CounterTest, ALongNumberIsCutTo15CharactersAndALabelTo31) {
    // The label has 40 characters and keeps its first 31, up to the 4. The number part counts its
    // leading space, so the 15 kept are the space, 7 digits, the slash and 6 of the maximum's 7
    // digits.
    const std::vector<uint16_t> label = hud_text_test::Units(u"abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    int32_t value = 1234567;
    int32_t maximum = 7654321;
    cCounter counter(10, 10, cCounter::kStyleCount, label.data(), &value, &maximum, false, 0);
    counter.Update();
    EXPECT_EQ(ShownText(counter), u"abcdefghijklmnopqrstuvwxyz01234 1234567/765432");

    // Without a label there is no leading space: the 11 characters of the value, the slash and 3
    // of the maximum fill the 15.
    int32_t negative = -2000000000;
    int32_t lowest = -2000000000;
    cCounter both(10, 10, cCounter::kStyleCount, nullptr, &negative, &lowest, false, 0);
    both.Update();
    EXPECT_EQ(ShownText(both), u"-2000000000/-20");
}

TEST_F(CounterTest, TheScriptHandleOwnsItsCounterAndAnswersWhenEmpty) {
    LoadTexts({{12, u"Kills"}});
    HudCounter handle;
    EXPECT_FALSE(handle.Exists());
    EXPECT_FALSE(handle.Destroy()) << "an empty handle";
    EXPECT_EQ(handle.GetSeconds(), 0);
    int32_t kills = 2;
    int32_t goal = 8;
    handle.Create(400, 20, cCounter::kStyleCount, 12, &kills, &goal, 0);
    ASSERT_TRUE(handle.Exists());
    Made(handle).Update();
    EXPECT_EQ(ShownText(Made(handle)), u"Kills 2/8");
    // Seconds are stored as frames: 3 * 30 = 90.
    handle.SetSeconds(3);
    EXPECT_EQ(handle.GetValue(), 90);
    EXPECT_EQ(handle.GetSeconds(), 3);
    handle.Pause();
    EXPECT_TRUE(Made(handle).IsPaused());
    handle.Resume();
    EXPECT_FALSE(Made(handle).IsPaused());
    handle.SetVisible(false);
    EXPECT_FALSE(Made(handle).IsVisible());
    cExpiryReceiver receiver;
    handle.OnExpired(receiver.Handle(11));
    kills = 8;
    Made(handle).Update();
    EXPECT_EQ(receiver.events, std::vector<uint32_t>{11});
    EXPECT_TRUE(handle.Destroy());
    EXPECT_FALSE(handle.Exists());
}

}  // namespace
