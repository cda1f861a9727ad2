// The game-event entry: its stored switches, the event-log record the
// mapping makes of an event, the order in which the challenges and the score
// lists see it, and the developer overlay's entries on the main queue's
// clock (drawn and read back in DebugWindowTest).

#include "services/gameservices/BVGameEvents.h"

#include <gtest/gtest.h>

#include "services/facade/Zentrik.h"
#include "services/gameservices/BVChallenges.h"
#include "services/gameservices/BVEventLog.h"
#include "services/gameservices/BVScores.h"
#include "services/gameservices/EventTrigger.h"
#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/services/ServicesTestHost.h"

namespace {

using Mapping = BVGameEvents::Mapping;

// The fixture for what is read from storage: the debug switch comes from the keychain, the mapping
// from the user defaults.
class BVGameEventsTest : public testing::Test {
protected:
    BVGameEventsTest() {
        testing::internal::CaptureStdout();
        // Keychain set-up is expected to report failure under the test host. What it prints
        // meanwhile is captured and dropped, which keeps it out of the test output.
        EXPECT_FALSE(BVState::SetUpSharedKeychain());
        testing::internal::GetCapturedStdout();
        // Stored names get this prefix, so the switch debuggameevents is looked up as
        // devdebuggameevents and the mapping as deveventmapping.
        BVState::KeyPrefix = "dev";
    }

    // Stored as the developer's tool would, read afresh as after the
    // lifecycle handler's cache reset.
    static void Store(std::string_view key, std::string_view text) {
        // The reset has to follow the write, otherwise a value cached by an earlier read could
        // answer for the new text.
        BVState::KeychainWrite(key, text);
        BVState::ResetCaches();
    }

    // As a member it is built before the constructor body runs, so the keychain calls there
    // already meet the test host.
    cServicesTestHost host;
};

TEST_F(BVGameEventsTest, TheSharedEntryStartsQuietWithoutAMapping) {
    const BVGameEvents& events = Zentrik::gameevents();
    EXPECT_EQ(&events, &Zentrik::gameevents());
    EXPECT_EQ(events.log().tag(), "GameEvents");
    EXPECT_FALSE(events.debugEnabled);
    EXPECT_FALSE(events.mapping);
}

TEST_F(BVGameEventsTest, OnlyExactlyOneSwitchesDebuggingOn) {
    EXPECT_FALSE(BVGameEvents::StoredDebugSwitch()) << "nothing stored";
    // The first pair is spelled out because the element type is deduced from it; the bare braces
    // after it could not supply one. The texts cover near misses of "1": a space on either side,
    // other words for yes, zero and empty.
    for (const auto& [text, on] : {std::pair{"1", true}, {"yes", false}, {"1 ", false}, {" 1", false},
                                   {"0", false}, {"", false}, {"true", false}}) {
        Store("devdebuggameevents", text);
        EXPECT_EQ(BVGameEvents::StoredDebugSwitch(), on) << '"' << text << '"';
    }
    // Here the bare name holds "1" and the prefixed one does not, so a reader that fell back to
    // the bare name would wrongly answer true.
    Store("debuggameevents", "1");
    Store("devdebuggameevents", "");
    EXPECT_FALSE(BVGameEvents::StoredDebugSwitch()) << "the key carries the prefix";
}

TEST_F(BVGameEventsTest, TheStoredMappingOverridesOnlyWhenItReads) {
    EXPECT_FALSE(BVGameEvents::StoredMapping()) << "nothing stored";
    // The mapping reads as a whole or not at all: an array at the top, a number as event_name or
    // an entry that is no object leaves no mapping, just as broken JSON does.
    for (const char* unusable : {"", "not json", "[]", R"({"kill": {"event_name": 5}})", R"({"kill": 1})"}) {
        host.userDefaults.SetText("deveventmapping", unusable);
        EXPECT_FALSE(BVGameEvents::StoredMapping()) << unusable;
    }
    // Absence and emptiness are kept apart: {} gives a mapping with no entries, while the texts
    // above give no mapping. An event treats the two differently, as the override test below
    // shows.
    host.userDefaults.SetText("deveventmapping", "{}");
    const auto empty = BVGameEvents::StoredMapping();
    ASSERT_TRUE(empty) << "an empty map is an override too";
    EXPECT_TRUE(empty->entries.empty());

    host.userDefaults.SetText("deveventmapping",
                              R"({"kill": {"event_name": "Enemy Killed", "event_args": {"weapon": "Weapon"}}})");
    const auto mapping = BVGameEvents::StoredMapping();
    ASSERT_TRUE(mapping);
    ASSERT_EQ(mapping->entries.size(), 1u);
    const BVConfig::eventConfig* kill = mapping->Find("kill");
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->logName, "Enemy Killed");
    // The keys of event_args are argument names as the game sends them, the values are the names
    // they take in the record.
    ASSERT_NE(kill->logArgs.Find("weapon"), nullptr);
    EXPECT_EQ(*kill->logArgs.Find("weapon"), "Weapon");
}

// What the configuration maps, and the tests' override of it.
BVConfig::eventConfig Mapped(std::string logName, std::vector<std::pair<std::string, std::string>> logArgs) {
    BVConfig::eventConfig mapped;
    mapped.logName = std::move(logName);
    mapped.logArgs.entries = std::move(logArgs);
    return mapped;
}

// The fixture for whole events: it puts an event log over a temporary folder in the shared slot,
// so a test reads back what an event stored, next to the triggers it fired and the lines it
// logged.
class GameEventTest : public testing::Test {
protected:
    GameEventTest() {
        BVState::KeyPrefix = "dev";
        // The folder is a member and so exists by now. A fresh one for each test means that
        // Records shows this test's records alone.
        Zentrik::eventLog = BVEventLog::create(BVLogFiles::create(folder.Path()));
    }
    // The challenge list is shared and outlives the test, while the triggers in it hold references
    // to the test's local variables. Emptying it keeps a later event from calling into variables
    // that are gone.
    ~GameEventTest() override { Zentrik::challenges().active.clear(); }

    // Replaces the whole current configuration by a new one in which nothing but the event mapping
    // is filled in.
    static void Configure(Mapping gameevents) {
        auto config = std::make_shared<BVConfig::config>();
        config->gameevents = std::move(gameevents);
        BVConfig::Current = std::move(config);
    }

    // The event log's records as (name, arguments), in order.
    static std::vector<std::pair<std::string, tJson>> Records() {
        std::vector<std::pair<std::string, tJson>> records;
        Zentrik::eventLog->logs().forEach([&](uint64_t, std::string_view data) {
            // A record that does not decode is left out without failing the test. Answering
            // keepRecord makes the walk a pure read, so a test may call this repeatedly and
            // compare growing lists.
            if (auto record = BVEventLog::decodeRecord(data)) records.emplace_back(record->name, record->arguments);
            return BVLogFiles::processResult::keepRecord;
        });
        return records;
    }

    std::vector<std::string> InfoLines(std::string_view tag) const {
        std::vector<std::string> lines;
        for (const auto& entry : host.systemLog.Entries()) {
            // The tag is looked for anywhere in the line, and the full line with its prefix is
            // returned.
            if (entry.type == eSystemLogType::Info && entry.argument.find(tag) != std::string::npos) {
                lines.push_back(entry.argument);
            }
        }
        return lines;
    }

    // A challenge trigger that fires at a "lap" of 1 or more.
    static std::shared_ptr<EventTrigger> LapTrigger(std::string key, EventTrigger::CompleteFunc completion) {
        trigger definition;
        // Event name, argument name and threshold, in that order. Reaching the threshold is
        // enough: laps of 1.0 fires it.
        definition.minimumValue = triggerMinimumValue{"lap", "laps", 1.0};
        return EventTrigger::make(definition, std::move(key), std::move(completion));
    }

    cServicesTestHost host;
    cTemporaryFolder folder;
    // The shared entry itself, not a copy, so the mapping and switches set through it are what
    // event() sees. It is declared after host and therefore fetched once the host is in place.
    BVGameEvents& events = Zentrik::gameevents();
};

TEST_F(GameEventTest, TheOverrideHoldsEvenWhenEmptyAndTheConfigurationServesWithoutIt) {
    Configure({{{"kill", Mapped("Enemy Killed", {{"weapon", "Weapon"}})}}});
    // The configuration does map "kill", so an event that fell through the empty override would
    // leave a record here.
    events.mapping = Mapping{};
    events.event("kill", {{"weapon", "axe"}});
    EXPECT_TRUE(Records().empty()) << "an empty override switches every record off";
    EXPECT_EQ(Zentrik::eventLog->flushCount(), 0);

    // Of the next three events two are recorded. "bow" goes through the configuration, "sword"
    // meets an override that knows just "jump", and "jump" has no named arguments, so its height
    // is dropped and the record holds an empty object.
    events.mapping.reset();
    events.event("kill", {{"weapon", "bow"}});
    events.mapping = Mapping{{{"jump", Mapped("Jumped", {})}}};
    events.event("kill", {{"weapon", "sword"}});
    events.event("jump", {{"height", 2.0}});
    EXPECT_EQ(Records(), (std::vector<std::pair<std::string, tJson>>{{"Enemy Killed", {{"Weapon", "bow"}}},
                                                                      {"Jumped", tJson::object()}}));

    // Before set-up loaded the configuration, nothing maps an event.
    BVConfig::Current.reset();
    events.mapping.reset();
    events.event("kill", {{"weapon", "axe"}});
    // Still the two records from before: without override and configuration the event passes
    // unrecorded instead of failing.
    EXPECT_EQ(Records().size(), 2u);
}

TEST_F(GameEventTest, AMappedEventRecordsOnlyTheNamedArgumentsItHasThenEndsInALogLine) {
    // Both kinds of mismatch at once: "distance" is named but not sent and is left out of the
    // record, while "combo" is sent but not named and is dropped.
    events.mapping = Mapping{{{"kill", Mapped("Enemy Killed", {{"weapon", "Weapon"}, {"distance", "Distance"}})}}};
    events.event("kill", {{"weapon", "axe"}, {"combo", 3}});
    EXPECT_EQ(Records(), (std::vector<std::pair<std::string, tJson>>{{"Enemy Killed", {{"Weapon", "axe"}}}}));
    // The log line is independent of the mapping: it carries the event's own name and all
    // arguments sent, sorted by name, so "combo" comes before "weapon".
    EXPECT_EQ(InfoLines("GameEvents"),
              std::vector<std::string>{R"(ZentrikMobile:INFO  GameEvents: kill: {"combo": 3, "weapon": "axe"})"});

    // Without an event log the rest of the event still happens.
    Zentrik::eventLog.reset();
    bool fired = false;
    Zentrik::challenges().active.push_back(LapTrigger("lapkey", [&] { fired = true; }));
    events.event("lap", {{"laps", 2.0}});
    EXPECT_TRUE(fired);
    // One line for "kill" and one for "lap", which no mapping covers and for which no log existed.
    EXPECT_EQ(InfoLines("GameEvents").size(), 2u);
}

TEST_F(GameEventTest, TheRecordThatTakesTheCountPast100Flushes) {
    // Nobody is signed in, so a flush ends at once, resetting the count.
    events.mapping = Mapping{{{"tick", Mapped("Tick", {{"n", "N"}})}}};
    // A hundred records bring the count to exactly 100, which is not yet enough to flush.
    for (int i = 0; i < 100; ++i) events.event("tick", {{"n", i}});
    EXPECT_EQ(Zentrik::eventLog->flushCount(), 100);
    events.event("untracked", {});
    EXPECT_EQ(Zentrik::eventLog->flushCount(), 100) << "an unmapped event is not counted";
    // The count goes from 100 to 101, passes the limit and is set back to 0 by the flush.
    events.event("tick", {{"n", 100}});
    EXPECT_EQ(Zentrik::eventLog->flushCount(), 0);
    EXPECT_EQ(Records().size(), 101u) << "kept for when somebody signs in";
}

TEST_F(GameEventTest, ChallengeTriggersSeeAnEventBeforeTheScoreListsAndMayChangeTheirListMidPass) {
    // A score list qualifying at the same "lap", its completion recorded.
    Zentrik::scores().gotSetupFromBackend(
        R"([{"list_id": 1, "name": "League", "image_id": "img",
             "rules": {"score_events": [], "submit_events": [], "reset_events": []},
             "qualify_trigger": {"minimum_value": {"event": "lap", "argument": "laps", "threshold": 1.0}}}])");
    std::vector<std::string> order;
    const std::shared_ptr<EventTrigger> qualification = Zentrik::scores().lists().at(1)->trigger;
    ASSERT_TRUE(qualification);
    // Replacing the completion lets the test see when the list's trigger fires in relation to the
    // challenges.
    qualification->completeFunc = [&] { order.push_back("score list"); };

    // The first challenge's completion empties the list and puts in a new
    // trigger: the second still sees this event, the new one only the next.
    BVChallenges& challenges = Zentrik::challenges();
    // The completion clears the very list that is being gone through, and with it the list's hold
    // on the running trigger. The pass must therefore work on its own copy of the list: iterating
    // the live one would use freed elements.
    challenges.active.push_back(LapTrigger("first", [&] {
        order.push_back("first");
        challenges.active.clear();
        challenges.active.push_back(LapTrigger("added", [&] { order.push_back("added"); }));
    }));
    challenges.active.push_back(LapTrigger("second", [&] { order.push_back("second"); }));

    events.event("lap", {{"laps", 1.0}});
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "score list"}));
    events.event("lap", {{"laps", 1.0}});
    // The second lap adds "added" alone. "first" and "second" left the list during the first lap,
    // and the score list's trigger does not report a second time.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "score list", "added"}));
    // The scores are shared and the list's completion refers to the local order, so an empty
    // set-up is put in before order goes away.
    Zentrik::scores().gotSetupFromBackend("[]");
}

// A fractional number is shown with two decimals and loses them when both are zero: -1.004 becomes
// -1.00 and then -1, while 0.5 stays 0.50. Text ending in .00 is left alone, so the trimming must
// depend on the type and not on the string.
TEST_F(GameEventTest, ValuesShowToTwoPlacesWithoutZeroFractionsAndTextAsItStands) {
    struct sCase {
        cDynamicValue value;
        const char* text;
    };
    for (const sCase& test : std::vector<sCase>{{2.5, "2.50"},
                                               {7.0, "7"},
                                               {3.25, "3.25"},
                                               {100.0, "100"},
                                               {-1.004, "-1"},
                                               {0.5, "0.50"},
                                               {"a text 7.00", "a text 7.00"},
                                               {12, "12"},
                                               {true, "true"},
                                               {cDynamicValue::List{1, "x"}, R"([1, "x"])"}}) {
        EXPECT_EQ(debugWindow::ValueText(test.value), test.text) << test.value.Describe();
    }
    // Arguments come sorted by name, whatever order they were sent in, and are joined by a line
    // break and a tab.
    EXPECT_EQ(debugWindow::LabelText("kill", {{"weapon", "axe"}, {"damage", 2.5}, {"combo", 3}}),
              "kill(combo=3\n\tdamage=2.50\n\tweapon=axe)");
    EXPECT_EQ(debugWindow::LabelText("jump", {}), "jump()");
}

TEST_F(GameEventTest, TheOverlayKeepsNineEntriesNewestFirstEachOlderFainterForTenAndAHalfSeconds) {
    events.event("quiet", {});
    EXPECT_FALSE(events.win) << "no overlay while debugging is off";

    events.debugEnabled = true;
    host.mainQueue.Run(100.0);
    // Ten entries for nine places: the oldest, n=0, has to drop out. The window is made during the
    // call, but the entries wait on the main queue until it runs again.
    for (int i = 0; i < 10; ++i) events.event("shot", {{"n", i}});
    ASSERT_TRUE(events.win);
    // A shared hold on the window, so that its hidden state can still be checked after the overlay
    // is gone.
    const std::shared_ptr<cWindow> window = events.win->window();
    EXPECT_FALSE(window->IsHidden());
    EXPECT_FALSE(window->IsKeyWindow());
    EXPECT_EQ(window->Level(), kWindowLevelAlert + 100.0);
    EXPECT_EQ(window->Frame().x, 0.0);
    EXPECT_EQ(window->Frame().y, 10.0);
    EXPECT_TRUE(events.win->events().empty()) << "built on the main queue";

    host.mainQueue.Run(100.0);
    // A reference into the overlay's own list. It follows later changes, and it must not be read
    // once events.win is reset.
    const std::vector<debugWindow::sEntry>& entries = events.win->events();
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries.front().text, "shot(n=9)");
    EXPECT_EQ(entries.back().text, "shot(n=1)");
    EXPECT_EQ(entries.front().alpha, 1.0);
    for (size_t j = 1; j < entries.size(); ++j) {
        // With n entries, the one at position j gets 1 - j / (1.5 n). For nine entries the divisor
        // is 13.5, so the oldest, at position 8, still has about 0.41.
        EXPECT_DOUBLE_EQ(entries[j].alpha, 1.0 - static_cast<double>(j) / 13.5);
    }

    // Ten seconds on, each entry fades over half a second and goes.
    host.mainQueue.Run(110.0);
    ASSERT_EQ(entries.size(), 9u);
    // Opacity is worked out for the time given, without moving the queue's clock. The front entry
    // starts from 1.0 and is halfway through its half second at 110.25.
    EXPECT_DOUBLE_EQ(debugWindow::Opacity(entries.front(), 110.25), 0.5);
    EXPECT_EQ(debugWindow::Opacity(entries.back(), 110.5), 0.0);
    host.mainQueue.Run(110.5);
    EXPECT_TRUE(events.win->events().empty());

    // Switched off, the next event takes the window away.
    events.debugEnabled = false;
    events.event("quiet", {});
    EXPECT_FALSE(events.win);
    EXPECT_TRUE(window->IsHidden());
    // Runs whatever the overlay may have left on the queue, now that the overlay no longer exists.
    host.mainQueue.Run(120.0);
}

TEST_F(GameEventTest, AnEntryLeavingReordersTheRestAndALateOneFadesOnItsOwnClock) {
    events.debugEnabled = true;
    host.mainQueue.Run(100.0);
    events.event("first", {});
    // The first run at 100 set the clock; this one carries out the work the event queued at that
    // same time. The second entry likewise gets its own start at 104.
    host.mainQueue.Run(100.0);
    host.mainQueue.Run(104.0);
    events.event("second", {{"a", 1}});
    host.mainQueue.Run(104.0);
    const std::vector<debugWindow::sEntry>& entries = events.win->events();
    ASSERT_EQ(entries.size(), 2u);
    // The same formula with two entries: the divisor is 3, so the older one gets two thirds.
    EXPECT_DOUBLE_EQ(entries[1].alpha, 1.0 - 1.0 / 3.0);

    // "first" was added at 100, so it starts to fade at 110 and is gone at 110.5. "second" follows
    // the same steps from 104, at 114 and 114.5.
    host.mainQueue.Run(110.0);
    host.mainQueue.Run(110.5);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "second(a=1)");
    EXPECT_EQ(entries[0].alpha, 1.0) << "laid out again alone";
    // Moving up to full strength must not start the fade, nor restart the ten seconds.
    EXPECT_FALSE(entries[0].fadeStart);
    host.mainQueue.Run(114.0);
    EXPECT_EQ(entries[0].fadeStart, 114.0);
    host.mainQueue.Run(114.5);
    EXPECT_TRUE(entries.empty());
}

}  // namespace
