/*
 * Builds event triggers from JSON definitions, hands them events and checks when they fire, what
 * progress they report and what text they leave in the user defaults. Make connects each trigger's
 * completion to the fired counter, and Hand passes events on only while a trigger is armed. The
 * triggers share one storage key, so making a second one from the same definition plays a restart:
 * it picks up what the first one stored. Timed triggers weigh their entries against the wall
 * clock, already when they are made, so tests that restore entries set the clock first.
 */
#include <gtest/gtest.h>

#include "services/gameservices/EventTrigger.h"
#include "tests/services/ServicesTestHost.h"

namespace {

// Where each trigger from Make keeps its progress. Text put here before Make is what the trigger
// starts from.
constexpr const char* kKey = "devchallengeprogress_7";

// A trigger definition from its JSON text; none when it does not decode.
std::optional<trigger> Definition(std::string_view text) {
    // Goes through two stages, JSON syntax and then the members' types and presence. Failure in
    // either gives nullopt, and the error text is dropped.
    tJson document;
    std::string error;
    if (!ParseJsonDocument(text, document, error)) return std::nullopt;
    trigger definition;
    if (!DecodeJson(document, definition, "trigger", error)) return std::nullopt;
    return definition;
}

struct sEvent {
    std::string name;
    cDynamicValue::Map arguments;
};

class EventTriggerTest : public testing::Test {
protected:
    // Null can mean two things: the definition did not decode, which also fails the test here, or
    // it decoded but names no kind of trigger. The completion captures the fixture, so a trigger
    // must not outlive the test.
    std::shared_ptr<EventTrigger> Make(std::string_view definitionText) {
        const std::optional<trigger> definition = Definition(definitionText);
        EXPECT_TRUE(definition) << definitionText;
        if (!definition) return nullptr;
        return EventTrigger::make(*definition, kKey, [this] { ++fired; });
    }

    // Hands the events over as the owners do: only while armed.
    static void Hand(EventTrigger& eventTrigger, const std::vector<sEvent>& events) {
        for (const sEvent& event : events) {
            // Firing empties completeFunc, so it is checked again before each event. Tests that
            // call onEvent directly go without this guard.
            if (eventTrigger.completeFunc) eventTrigger.onEvent(event.name, event.arguments);
        }
    }

    // Gives nullopt when nothing was written, which is how the tests tell that a trigger stored no
    // progress at all.
    std::optional<std::string> Stored() const { return host.userDefaults.GetText(kKey); }

    cServicesTestHost host;
    // Completions of all triggers from Make add up here, so a test that runs several cases has to
    // set it back to 0.
    int fired = 0;
};

TEST_F(EventTriggerTest, TheFirstMemberPresentPicksTheKind) {
    // Leaves the object open, without its closing brace, so that each kind can add its own keys.
    const auto member = [](const char* event) {
        return std::string(R"({"event": ")") + event + R"(", "argument": "v", "threshold": 1.0)";
    };
    const std::string accumulator = member("a") + R"(, "reset": []})";
    const std::string timed = member("t") + R"(, "seconds": 60, "reset": []})";
    const std::string minimum = member("min") + "}";
    const std::string maximum = member("max") + "}";
    struct sCase {
        std::string definition;
        const char* expected;  // the kind's conf event, or null for no trigger
    };
    // Each kind has its own event name, so the name found tells which kind was made. The
    // definitions list their members against the order of precedence (accumulator, timed, minimum,
    // maximum) to show that their order in the text does not count. A null member counts as
    // missing, and unknown ones are ignored.
    const std::vector<sCase> cases = {
        {"{}", nullptr},
        {R"({"accumulator": null, "maximum_value": null, "other": 1})", nullptr},
        {R"({"maximum_value": )" + maximum + R"(, "minimum_value": )" + minimum + "}", "min"},
        {R"({"maximum_value": )" + maximum + R"(, "timed_accumulator": )" + timed + "}", "t"},
        {R"({"timed_accumulator": )" + timed + R"(, "accumulator": )" + accumulator + "}", "a"},
        {R"({"accumulator": null, "maximum_value": )" + maximum + "}", "max"},
    };
    for (const sCase& testCase : cases) {
        SCOPED_TRACE(testCase.definition);
        const std::shared_ptr<EventTrigger> made = Make(testCase.definition);
        if (testCase.expected == nullptr) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        std::string event;
        // If none of the casts succeeds, the name stays empty and the comparison below fails.
        if (auto* a = dynamic_cast<EventTrigger::Accumulator*>(made.get())) event = a->conf.event;
        if (auto* t = dynamic_cast<EventTrigger::TimedAccumulator*>(made.get())) event = t->conf.event;
        if (auto* n = dynamic_cast<EventTrigger::MinimumValue*>(made.get())) event = n->conf.event;
        if (auto* x = dynamic_cast<EventTrigger::MaximumValue*>(made.get())) event = x->conf.event;
        EXPECT_EQ(event, testCase.expected);
        EXPECT_EQ(made->preferencesKey, kKey);
        EXPECT_EQ(made->c, BVChallenges::Challenge{});
    }
}

TEST_F(EventTriggerTest, AMemberWithoutEveryKeyFailsTheDefinition) {
    // One fault each: seconds that are not whole, no reset, no argument, a threshold given as
    // text, and a number among the reset names.
    for (const char* text : {
             R"({"timed_accumulator": {"event": "e", "argument": "v", "threshold": 1, "seconds": 1.5, "reset": []}})",
             R"({"accumulator": {"event": "e", "argument": "v", "threshold": 1}})",
             R"({"minimum_value": {"event": "e", "threshold": 1}})",
             R"({"maximum_value": {"event": "e", "argument": "v", "threshold": "1"}})",
             R"({"accumulator": {"event": "e", "argument": "v", "threshold": 1, "reset": [1]}})",
         }) {
        EXPECT_FALSE(Definition(text)) << text;
    }
    // A whole number of seconds written with a fraction is still whole.
    EXPECT_TRUE(Definition(
        R"({"timed_accumulator": {"event": "e", "argument": "v", "threshold": 1, "seconds": 60.0, "reset": []}})"));
}

TEST_F(EventTriggerTest, TheDefinitionWritesPresentMembersWithEveryKey) {
    const std::optional<trigger> definition = Definition(
        R"({"minimum_value": null, "timed_accumulator": {"event": "e", "argument": "v", "threshold": 2.5,
            "seconds": 30, "reset": ["r"]}})");
    ASSERT_TRUE(definition);
    // The null member is left out instead of being written as null, and the whole number of
    // seconds is written without a fraction.
    EXPECT_EQ(EncodeJson(*definition).dump(),
              R"({"timed_accumulator":{"event":"e","argument":"v","threshold":2.5,"seconds":30,"reset":["r"]}})");
}

TEST_F(EventTriggerTest, ConditionsFireOnceAtTheirThreshold) {
    // "kill2" among the resets shows that names are compared whole: a "kill" must not be taken for
    // it.
    const std::string accumulator =
        R"({"accumulator": {"event": "kill", "argument": "v", "threshold": 10, "reset": ["die", "kill2"]}})";
    const std::string resetToo =
        R"({"accumulator": {"event": "kill", "argument": "v", "threshold": 10, "reset": ["kill"]}})";
    const std::string minimum = R"({"minimum_value": {"event": "jump", "argument": "h", "threshold": 5}})";
    const std::string maximum = R"({"maximum_value": {"event": "lap", "argument": "t", "threshold": 5}})";
    const cDynamicValue::Map none;
    struct sCase {
        const char* title;
        std::string definition;
        std::vector<sEvent> events;
        int fires;
        std::optional<std::string> stored;
    };
    // The stored text tells as much as the count. A total of 4 + 6 = 10 fires and is stored as
    // well, while 8 - 3 + 4.5 = 9.5 is stored without firing. After 9, a reset and 2 the text is
    // "2.0"; without the reset the total would be 11 and would fire. A name that is both event and
    // reset clears and adds nothing, so nothing is stored. Only floating-point arguments count,
    // and minimum and maximum triggers store nothing.
    const std::vector<sCase> cases = {
        {"a total reaching the threshold fires", accumulator,
         {{"kill", {{"v", 4.0}}}, {"kill", {{"v", 6.0}}}}, 1, "10.0"},
        {"a total below it does not", accumulator, {{"kill", {{"v", 4.0}}}, {"kill", {{"v", 5.5}}}}, 0, "9.5"},
        {"negative values lower the total", accumulator,
         {{"kill", {{"v", 8.0}}}, {"kill", {{"v", -3.0}}}, {"kill", {{"v", 4.5}}}}, 0, "9.5"},
        {"an integer argument is ignored", accumulator, {{"kill", {{"v", 20}}}, {"kill", {{"v", "20"}}}}, 0,
         std::nullopt},
        {"another argument or event changes nothing", accumulator,
         {{"kill", {{"w", 20.0}}}, {"Kill", {{"v", 20.0}}}, {"kill", none}}, 0, std::nullopt},
        {"a reset clears the total in memory only", accumulator,
         {{"kill", {{"v", 9.0}}}, {"die", none}, {"kill", {{"v", 2.0}}}}, 0, "2.0"},
        {"a name both event and reset resets", resetToo, {{"kill", {{"v", 20.0}}}, {"kill", {{"v", 20.0}}}}, 0,
         std::nullopt},
        {"a fired trigger gets nothing more", accumulator,
         {{"kill", {{"v", 10.0}}}, {"kill", {{"v", 10.0}}}, {"kill", {{"v", 10.0}}}}, 1, "10.0"},
        {"a minimum fires at equality", minimum, {{"jump", {{"h", 4.5}}}, {"jump", {{"h", 5.0}}}}, 1, std::nullopt},
        {"a minimum ignores other events", minimum, {{"fall", {{"h", 9.0}}}, {"jump", {{"h", 9}}}}, 0,
         std::nullopt},
        {"a maximum fires at equality", maximum, {{"lap", {{"t", 5.5}}}, {"lap", {{"t", 5.0}}}}, 1, std::nullopt},
        {"a maximum fires below", maximum, {{"lap", {{"t", -1.0}}}}, 1, std::nullopt},
    };
    for (const sCase& testCase : cases) {
        SCOPED_TRACE(testCase.title);
        // All cases use the same key and counter, so what one leaves behind would become the next
        // one's starting total.
        host.userDefaults.Remove(kKey);
        fired = 0;
        const std::shared_ptr<EventTrigger> made = Make(testCase.definition);
        ASSERT_NE(made, nullptr);
        Hand(*made, testCase.events);
        EXPECT_EQ(fired, testCase.fires);
        // A trigger is still armed exactly when it has not fired.
        EXPECT_EQ(static_cast<bool>(made->completeFunc), testCase.fires == 0);
        EXPECT_EQ(Stored(), testCase.stored);
    }
}

TEST_F(EventTriggerTest, AFiredTriggerIsClearedOnlyAfterItsCompletionReturns) {
    // The only strong reference. The raw and the weak pointer do not keep the trigger alive, so
    // the release inside the completion is a real one.
    std::shared_ptr<EventTrigger> owner = Make(R"({"minimum_value": {"event": "e", "argument": "v", "threshold": 1}})");
    const std::weak_ptr<EventTrigger> watch = owner;
    EventTrigger* const raw = owner.get();
    bool armedDuringCompletion = false;
    // Replaces the completion that Make installed, so fired is not counted in this test.
    raw->completeFunc = [&] {
        armedDuringCompletion = static_cast<bool>(raw->completeFunc);
        owner.reset();  // the owner lets go of its trigger from inside
    };
    // Called through the raw pointer, because owner is null by the time the call returns. The
    // trigger has to stay alive until its completion is done, since it still clears completeFunc
    // afterwards.
    raw->onEvent("e", {{"v", 2.0}});
    EXPECT_TRUE(armedDuringCompletion);
    // Once the call is over nothing may hold on to the trigger, or it would leak.
    EXPECT_TRUE(watch.expired());
}

TEST_F(EventTriggerTest, AnAccumulatorContinuesFromItsStoredTotal) {
    const std::string definition =
        R"({"accumulator": {"event": "kill", "argument": "v", "threshold": 10, "reset": ["die"]}})";
    // Stored before Make, because a trigger reads its progress while it is being made.
    host.userDefaults.SetText(kKey, "7.5");
    const std::shared_ptr<EventTrigger> first = Make(definition);
    // Progress is a pair of the present total and the threshold.
    EXPECT_EQ(first->progress(), (EventTrigger::Progress{7.5, 10.0}));
    first->onEvent("die", {});
    EXPECT_EQ(first->progress().first, 0.0);
    // A restart before the next accumulation restores the total before the
    // reset.
    const std::shared_ptr<EventTrigger> restarted = Make(definition);
    EXPECT_EQ(restarted->progress().first, 7.5);
    // 7.5 + 2.5 reaches 10 exactly, so the restored total counts towards firing.
    restarted->onEvent("kill", {{"v", 2.5}});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Stored(), "10.0");

    // Text that is not one clean number, even by a single space, makes the trigger start from 0
    // instead of failing.
    for (const char* unreadable : {"", " 3", "3 ", "three", "3|4"}) {
        host.userDefaults.SetText(kKey, unreadable);
        EXPECT_EQ(Make(definition)->progress().first, 0.0) << unreadable;
    }
    host.userDefaults.SetInteger(kKey, 4);  // not a text: absent
    EXPECT_EQ(Make(definition)->progress().first, 0.0);
}

TEST_F(EventTriggerTest, ATimedAccumulatorSumsItsWindow) {
    const std::string definition = R"({"timed_accumulator": {"event": "coin", "argument": "n", "threshold": 3,
        "seconds": 60, "reset": ["die"]}})";
    // An entry exactly at the window's start is dropped; one just after it
    // counts.
    host.wallClock.Set(1000.0);
    // Items are time=amount, separated by bars. At 1000 with a window of 60 seconds the window
    // starts at 940, so the 2.0 stored there does not count and best starts at 1.0.
    host.userDefaults.SetText(kKey, "945.5=1.0|940=2.0");
    const std::shared_ptr<EventTrigger> made = Make(definition);
    auto* timed = dynamic_cast<EventTrigger::TimedAccumulator*>(made.get());
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->state.size(), 2u) << "entries out of the window stay until the next accumulation";
    EXPECT_EQ(timed->best, 1.0);

    // 1.0 + 1.0 = 2.0 is below 3. This accumulation also removes the entry at 940 and writes the
    // rest back, newest first.
    made->onEvent("coin", {{"n", 1.0}});
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Stored(), "1000.0=1.0|945.5=1.0");
    // Moves the window's start to exactly 945.5, which drops that entry. The sum is 2.0 again
    // instead of the 3.0 that would fire.
    host.wallClock.Set(1005.5);
    made->onEvent("coin", {{"n", 1.0}});
    EXPECT_EQ(fired, 0) << "the entry at 945.5 left the window";
    EXPECT_EQ(Stored(), "1005.5=1.0|1000.0=1.0");
    EXPECT_EQ(made->progress(), (EventTrigger::Progress{2.0, 3.0}));
    // A third coin at the same moment: three entries of 1.0 lie in the window, and the trigger
    // fires.
    made->onEvent("coin", {{"n", 1.0}});
    EXPECT_EQ(fired, 1);
}

TEST_F(EventTriggerTest, ATimedAccumulatorKeepsItsEntriesNewestFirst) {
    const std::string definition = R"({"timed_accumulator": {"event": "coin", "argument": "n", "threshold": 100,
        "seconds": 200, "reset": ["die"]}})";
    // The two coins are about 100 seconds apart in a window of 200, so both still count and the
    // sum is 3.0.
    host.wallClock.Set(900.25);
    const std::shared_ptr<EventTrigger> made = Make(definition);
    made->onEvent("coin", {{"n", 1.0}});
    host.wallClock.Set(1000.5);
    made->onEvent("coin", {{"n", 2.0}});
    EXPECT_EQ(Stored(), "1000.5=2.0|900.25=1.0");
    EXPECT_EQ(made->progress(), (EventTrigger::Progress{3.0, 100.0}));
    // The reset empties the entries in memory, but neither the stored text nor best goes back.
    made->onEvent("die", {});
    EXPECT_EQ(Stored(), "1000.5=2.0|900.25=1.0") << "a reset is not stored";
    EXPECT_EQ(made->progress().first, 3.0) << "best keeps the highest sum progress saw";
    // A restart before the next accumulation restores the entries.
    EXPECT_EQ(Make(definition)->progress().first, 3.0);
}

TEST_F(EventTriggerTest, ATimedTextKeepsItsReadableItems) {
    const std::string definition = R"({"timed_accumulator": {"event": "coin", "argument": "n", "threshold": 100,
        "seconds": 60, "reset": []}})";
    using Entry = EventTrigger::TimedAccumulator::Entry;
    struct sCase {
        const char* text;
        std::vector<Entry> entries;
    };
    // An item counts when it splits at the equals signs into exactly two non-empty parts and both
    // read as numbers. So "5=" and "1=2=3" go for their number of parts and " 950=1.0" for its
    // space, while "==970==4==" passes because the empty parts are skipped. One bad item does not
    // spoil the others.
    const std::vector<sCase> cases = {
        {"", {}},
        {"|||", {}},
        {"990=2.0|garbage|5=|=3|1=2=3| 950=1.0|960=x|980.5=1.5|", {{990.0, 2.0}, {980.5, 1.5}}},
        {"==970==4==", {{970.0, 4.0}}},
    };
    host.wallClock.Set(1000.0);
    for (const sCase& testCase : cases) {
        host.userDefaults.SetText(kKey, testCase.text);
        const std::shared_ptr<EventTrigger> made = Make(definition);
        // A cast to a reference throws if the trigger is of another kind, so a wrong kind cannot
        // pass unnoticed.
        EXPECT_EQ(dynamic_cast<EventTrigger::TimedAccumulator&>(*made).state, testCase.entries) << testCase.text;
    }
}

TEST_F(EventTriggerTest, NumbersAreStoredInTheirShortestForm) {
    // A whole number keeps a ".0" unless it is written with an exponent. Each text must read back
    // as exactly the same double, or totals would drift from one restart to the next.
    const std::vector<std::pair<double, const char*>> written = {
        {12.0, "12.0"}, {0.5, "0.5"},       {-3.25, "-3.25"},        {0.0, "0.0"},
        {0.1, "0.1"},   {100000.0, "100000.0"}, {1e16, "1e+16"}, {1.5e-7, "1.5e-07"},
        {1700000000.125, "1700000000.125"},
    };
    for (const auto& [value, text] : written) {
        EXPECT_EQ(TriggerNumberText(value), text);
        EXPECT_EQ(ReadTriggerNumber(text), value) << text;
    }
    // Reading accepts more than is ever written, such as a plus sign, an exponent or hexadecimal.
    // The whole text must be the number, so spaces at either end and a decimal comma are refused.
    const std::vector<std::pair<const char*, std::optional<double>>> read = {
        {"12", 12.0},       {"+2.5", 2.5},           {"1e3", 1000.0}, {"0x10", 16.0}, {"", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1,5", std::nullopt}, {"abc", std::nullopt},
    };
    for (const auto& [text, value] : read) EXPECT_EQ(ReadTriggerNumber(text), value) << text;
}

TEST_F(EventTriggerTest, ANoOperationTriggerNeverFires) {
    // Made through its own create, not from a definition. Neither a huge value nor restored text
    // moves its progress from 0 of 0, although that total equals its threshold.
    const std::shared_ptr<EventTrigger> made = EventTrigger::NoOperation::create("", [this] { ++fired; });
    made->onEvent("anything", {{"v", 1e9}});
    made->restore("5.0");
    EXPECT_EQ(made->progress(), (EventTrigger::Progress{0.0, 0.0}));
    EXPECT_EQ(fired, 0);
    // It stays armed, since only firing clears the completion.
    EXPECT_TRUE(made->completeFunc);
}

}  // namespace
