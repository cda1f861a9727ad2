// The five time-trial modules in the game on the sample city, launched
// through the director by their ids: the course selection with its pages,
// steps, locked courses, preview flight and its ways out; the race over the
// chosen course (laps, failures, boxes, HUD, countdown, the boat watcher);
// the results with their records, medals and money and what they save; the
// courses' props and sea mines; and the mission kit's runs over each module.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/InputState.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/time_trials/TimeTrials.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace timetrial;

// Runs the five time trials inside a headless game and checks them from the outside. The first
// tests call plain functions and tables; the others build a list of steps (waits for a named
// state, drives, waits of some frames, checks) that the mission kit plays against a module
// launched by its script id. Steps reach the live module through small accessors and read its
// fields, and what was shown or saved is compared afterwards. All tests of a suite share one game,
// so records and the player's place are reset before each test.
constexpr uint32_t kSeed = 317;

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0 + (v < 0 ? -0.5 : 0.5)); }

// Dereferences the lookup directly, so the index must be 0 to 4; ModuleDef gives null outside that
// range. The comments and test names here count modules from 1, so "module 3" is index 2.
const sTTModuleDef& Def(int32_t module) { return *ModuleDef(module); }
// A view into the module's own table rather than a copy, so its data pointer can be compared with
// the one the preview holds. Both indices start at 0.
std::span<const sFixedVector> Course(int32_t module, int32_t course) {
    return Def(module).courses[static_cast<size_t>(course)].checkpoints;
}
uint32_t IdOf(int32_t module) { return Def(module).scriptId; }

// SetUp rests the player here before each test, so every module is launched from the same place.
constexpr sFixedVector kLaunchSpot{U(-362.0), U(-1393.0), U(0.25)};
// Off module 1's first course's boxes: 200 units north of its far end.
constexpr sFixedVector kFarAway{U(-370.0), U(-1000.0), 0};
// The river beside the bank, inside the course's boxes.
constexpr sFixedVector kRiver{U(-400.0), U(-1393.0), U(-7.5)};
// The channel's east end, clear of module 3's first course's checkpoints.
constexpr sFixedVector kOpenWater{U(-610.0), U(-100.0), U(-7.5)};
// The old town's ground south of the basin, inside module 3's outer box,
// where a boat sits beached.
constexpr sFixedVector kBeach{U(-435.0), U(-135.0), 0};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Null while no time trial runs. The pointer should be fetched anew in each step, since a module
// lives only for its own run.
cTimeTrialModule* Running() { return RunningTimeTrial(); }
// Non-null whenever a module runs, also while the selection is open, because the race is a member
// of the module. A step that needs the race under way has to wait for its state first.
cTTRace* Race() { return Running() != nullptr ? &Running()->race : nullptr; }
// Likewise non-null during a race; whether the selection is really open is told by
// InCourseSelection() or by the Menu state.
cTTCourseSelect* Select() { return Running() != nullptr ? &Running()->courseSelect : nullptr; }

// State names are matched as text, so these must be the fully qualified names that the state
// entries are counted under.
constexpr const char* kCheckPointRace = "timetrial::cTTRace::State_CheckPointRace";
constexpr const char* kMenu = "timetrial::cTTCourseSelect::Menu";

// Takes a zero-terminated text into an owned string, so that it can be compared later whatever
// happens to the source. Null gives an empty string.
std::u16string Copy(const uint16_t* text) {
    std::u16string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char16_t>(*text));
    return out;
}
// A text that is no longer alive reads as empty, so a check for a given line fails instead of
// touching a dead reference, and a check for "nothing shown" holds.
std::u16string Shown(const ScriptTextRef& text) { return text.IsAlive() ? Copy(text.Get()->GetString()) : u""; }
// Builds the expected text through the same FormatText the game offers, so tests compare ids and
// values and do not depend on the wording.
std::u16string Formatted(uint16_t id, std::initializer_list<int32_t> values) {
    return Copy(FormatText(id, std::span<const int32_t>(values.begin(), values.size())));
}

// The medal level of an activity as the save holds it: two bits each,
// sixteen to a word.
void SetStoredMedal(uint32_t activity, uint32_t level) {
    // Sixteen two-bit levels fill one 32-bit word, hence four bytes per sixteen activities.
    // Activity 20 lies in the second word (20 / 16 = 1) at bit 8 (2 * 4).
    uint8_t* word = GetSaveScriptData() + progress::kActivityLevels + 4 * (activity / 16);
    const uint32_t shift = 2 * (activity % 16);
    // The old two bits are cleared before the new ones go in, or level 1 over a stored 2 would
    // read as 3. Masking the level keeps a larger value out of the neighbouring activity.
    WriteLittleEndian32(word, (ReadLittleEndian32(word) & ~(3u << shift)) | (level & 3u) << shift);
}

// A module as a fresh save has it (the record's own setter never stores a
// time of 0).
void ClearModuleRecord(int32_t module) {
    const auto m = static_cast<uint32_t>(module);
    cProgressRecord::SetTimeTrialValue(m, 0);
    // Clears four slots even for module 5 with its three courses. The activity bases lie four
    // apart (4, 8, 12, 16, 20), so the fourth slot belongs to no other module.
    for (uint32_t c = 0; c < 4; ++c) {
        cProgressRecord::SetTimeTrialCourseValue(m, c, 0);
        cProgressRecord::SetTimeTrialResultA(m, c, 0);
        cProgressRecord::SetTimeTrialResultB(m, c, 0);
        SetStoredMedal(static_cast<uint32_t>(Def(module).activityBase) + c, 0);
    }
}
// The modules run in one shared save, so what an earlier test unlocked or earned would otherwise
// decide which course the next selection opens on.
void ClearAllRecords() {
    for (int32_t m = 0; m < 5; ++m) ClearModuleRecord(m);
}

// Cancels by calling the menu's handler directly instead of through input. It gives false when no
// module is running, so the step that uses it reports that instead of crashing.
bool LeaveTheSelection() {
    if (Select() == nullptr) return false;
    Select()->Menu_OnCancel();
    return true;
}
// Selects whatever course the menu stands on. On a locked course the handler only plays a sound,
// so a run has to prepare its records so that the menu opens on the wanted course.
bool ChooseTheCourse() {
    if (Select() == nullptr) return false;
    Select()->Menu_OnSelect();
    return true;
}
// Sets the player down three units along x from the seat, clear of the vehicle's centre. False
// when the player is not seated, as there is nothing to leave.
bool LeaveTheVehicle() {
    const Vehicle seated = Player().GetVehicle();
    if (!seated.IsValid()) return false;
    sFixedVector beside = seated.GetPosition();
    beside.x += U(3.0);
    return Player().WarpOutOfVehicleTo(beside, 1, 0);
}
// Puts the timer two frames short of the limit, so the race itself crosses it and takes its normal
// time-out path. Needs a running race, as the pointer is not checked.
bool RunOutOfTime() {
    Race()->hud.timer.SetValue(kTimeLimit - 2);
    return true;
}

// The count is the total of entries into the state since the module began, not the entries since
// the previous step: a second wait for the menu must ask for 2. The limit bounds the wait in
// frames.
sKitStep Await(const char* state, int32_t times = 1, int32_t limit = 600) {
    return {.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep DriveTo(const sFixedVector& point) { return {.kind = eKitStep::kDriveTo, .point = point}; }
// Takes a plain function pointer, so a lambda passed here cannot capture. That is why test cases
// hand their values to the steps through static locals and globals.
sKitStep Act(bool (*act)()) { return {.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t n) { return {.kind = eKitStep::kFrames, .value = n}; }

// The steps of a module's run, counting the states they await across the
// module's runs.
struct sRunBuilder {
    // The course given here only picks the checkpoints that Laps drives through. It does not steer
    // the menu, so the saved records must make the selection open on that same course.
    explicit sRunBuilder(int32_t runModule, int32_t runCourse = 0) : module(runModule), course(runCourse) {}

    int32_t module = 0;
    int32_t course = 0;
    std::vector<sKitStep> steps;
    // Running totals for Await, which counts entries from the module's start. Each wait raises its
    // total first, so steps for a second run in the same module go on counting from the first.
    int32_t menus = 0;
    int32_t raceEntries = 0;
    int32_t results = 0;

    // The selection open on its first page, the course chosen, the
    // countdown over.
    void Start() {
        // Opening the selection and the countdown take far longer than a checkpoint, hence 900
        // frames here against 60 in Laps.
        steps.push_back(Await(kMenu, ++menus, 900));
        steps.push_back(Act(ChooseTheCourse));
        steps.push_back(Await(kCheckPointRace, ++raceEntries, 900));
    }
    // Laps first to first + count - 1, a drive through each checkpoint; the
    // last lap's last crossing (the timer set before it when asked) into
    // the results.
    void Laps(int32_t first, int32_t count, bool (*beforeFinish)() = nullptr) {
        // The driven range is given in laps counted from 0, so a test can stop between laps to
        // check the state. Start must come first, since it accounts for the first entry into the
        // race state.
        const std::span<const sFixedVector> points = Course(module, course);
        const auto n = static_cast<int32_t>(points.size());
        for (int32_t lap = first; lap < first + count; ++lap) {
            // A lap begins at checkpoint 0 and closes there, so k runs from 1 to n and k % n sends
            // the last drive back to 0. With 8 checkpoints the order is 1, 2, up to 7, then 0.
            for (int32_t k = 1; k <= n; ++k) {
                // Only the closing crossing of the module's final lap leads to the results. Every
                // other crossing enters the race state again: 3 laps of 8 make 24 crossings, 23 of
                // which raise raceEntries, from 1 after the countdown to 24.
                const bool last = lap == Def(module).laps - 1 && k == n;
                // Put in just before the last drive, so a timer set here is close to the total the
                // race ends with.
                if (last && beforeFinish != nullptr) steps.push_back(Act(beforeFinish));
                steps.push_back(DriveTo(points[static_cast<size_t>(k % n)]));
                steps.push_back(last ? Await("timetrial::cTTRace::State_Results", 1 + results, 60)
                                     : Await(kCheckPointRace, ++raceEntries, 60));
            }
        }
        // Raised once the final lap is in the list, so afterwards it equals the number of results
        // screens reached so far. AppendSampledResults relies on that.
        if (first + count == Def(module).laps) ++results;
    }
    // Back in the selection after a run.
    void BackToTheSelection() { steps.push_back(Await(kMenu, ++menus, 1500)); }
    void Leave() { steps.push_back(Act(LeaveTheSelection)); }
};

// The runner is static because starting the game is done once per suite; the two parameterised
// suites below inherit this and start their own. Whatever a test changes in the game stays for the
// next one unless SetUp resets it or the test puts it back.
class TimeTrialTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    static void TearDownTestSuite() { sRunner.reset(); }
    // Records are cleared before the test body stores its own, so each body starts from course 0
    // alone being open and no medal held.
    void SetUp() override {
        ClearAllRecords();
        RestPlayerAt(*sRunner, kLaunchSpot, 30, true);
    }

    // Bundles the steps with the expected outcomes. A normal exit reports {false, 1, 0}, while
    // death and arrest report {false, 0, 0}; the time trials therefore differ in the second value
    // alone. The fixed seed keeps the random runs the same from one execution to the next.
    static sKitMission Mission(uint32_t id, const std::vector<sKitStep>& steps, sKitReport report,
                               int32_t earnings = 0) {
        sKitMission mission;
        mission.missionId = id;
        mission.pass = steps;
        mission.passReport = report;
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.earnings = earnings;
        mission.seed = 5;
        mission.randomRuns = 3;
        mission.endLimit = 600;
        return mission;
    }
    // Plays the steps once and lists what went wrong. It uses EXPECT, so the caller's checks of
    // the save still run after a failed pass and show how far it got.
    static void Pass(uint32_t id, const std::vector<sKitStep>& steps, int32_t earnings = 0) {
        const std::vector<std::string> failures =
            cMissionKit(*sRunner).RunPass(Mission(id, steps, {false, 1, 0}, earnings));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> TimeTrialTest::sRunner;

// ---- the pure parts ----

TEST(TimeTrialTimes, ShowAsMinutesSecondsAndHundredths) {
    struct sCase {
        int32_t frames;
        std::array<int32_t, 5> digits;
    };
    // Times are frames at 30 a second, and the digits are minutes, tens of seconds, seconds,
    // tenths and hundredths, cut off rather than rounded. 29 frames are 0.966 s and show as 96;
    // kTimeLimit shows as 9:59.00, which is 599 * 30 = 17970 frames.
    for (const sCase& c : {sCase{0, {0, 0, 0, 0, 0}}, sCase{1, {0, 0, 0, 0, 3}}, sCase{29, {0, 0, 0, 9, 6}},
                           sCase{990, {0, 3, 3, 0, 0}}, sCase{kTimeLimit, {9, 5, 9, 0, 0}}}) {
        EXPECT_EQ(TimeDigits(c.frames), c.digits) << c.frames;
    }
}

TEST(TimeTrialTimes, TheRecordLineShowsTheBestOnlyWhenItBeatsBronze) {
    struct sCase {
        int32_t best;
        bool shown;
    };
    // The comparison is strict: against a bronze of 990 the best of 989 is shown and 990 is not. A
    // best of 0 stands for "no time yet" and must not count as the fastest.
    for (const sCase& c : {sCase{0, false}, sCase{1, true}, sCase{989, true}, sCase{990, false}, sCase{1200, false},
                           sCase{kTimeLimit, false}}) {
        EXPECT_EQ(BestBeatsBronze(c.best, 990), c.shown) << c.best;
    }
    // Here bronze lies above the limit, so a plain comparison with bronze would accept the time;
    // the limit has to be tested on its own.
    EXPECT_FALSE(BestBeatsBronze(kTimeLimit, kTimeLimit + 5)) << "a time at the limit is no record";
}

TEST(TimeTrialMedals, AMedalPaysTheDifferenceOfTheCumulativeValues) {
    struct sCase {
        int32_t from;
        int32_t to;
        int32_t money;
    };
    // The medals are worth 100, 150 and 250 in all, and a run pays the gap between the old level
    // and the new. From bronze to gold that is 250 - 100 = 150, so the total paid is the same
    // however many runs it takes.
    for (const sCase& c : {sCase{0, 1, 100}, sCase{0, 2, 150}, sCase{0, 3, 250}, sCase{1, 2, 50}, sCase{1, 3, 150},
                           sCase{2, 3, 100}, sCase{3, 3, 0}}) {
        EXPECT_EQ(MedalMoney(c.from, c.to), c.money) << c.from << " to " << c.to;
    }
}

TEST(TimeTrialProps, TheActivationSquareIsStrictlyInsideSeventyUnitsInXAndY) {
    const sFixedVector item{U(100.0), U(-50.0), U(3.0)};
    struct sCase {
        double dx;
        double dy;
        bool inside;
    };
    // The edge itself is outside, on either axis. The pair 50, 50 is about 70.7 units away in a
    // straight line yet inside, which tells a square from a circle.
    for (const sCase& c : {sCase{0, 0, true}, sCase{69.99, -69.99, true}, sCase{70, 0, false}, sCase{0, -70, false},
                           sCase{-69.99, 69.99, true}, sCase{50, 50, true}}) {
        const sFixedVector player{item.x + U(c.dx), item.y + U(c.dy), U(-40.0)};
        EXPECT_EQ(IsWithinActivationSquare(player, item), c.inside) << c.dx << ", " << c.dy;
    }
}

TEST(TimeTrialModules, TheFiveModulesHoldTheirTables) {
    // One row per module, in index order. The radius is fixed point, so 0x8000 is 8 units, 0x9000
    // is 9 and 0xA000 is 10; the medal times are frames, so 990 is 33 seconds.
    struct sRow {
        uint32_t id;
        int32_t vehicle;
        int32_t laps;
        int32_t radius;
        int32_t base;
        std::vector<size_t> counts;
        sTTMedalTimes firstMedals;
    };
    const sRow rows[] = {
        {826, 51, 3, 0x8000, 4, {8, 14, 13, 18}, {990, 870, 750}},
        {827, 98, 2, 0xA000, 8, {11, 13, 16, 15}, {1650, 1500, 1350}},
        {828, 43, 2, 0x8000, 12, {21, 21, 26, 29}, {5250, 4950, 4800}},
        {829, 58, 2, 0x9000, 16, {20, 22, 24, 29}, {2550, 2400, 2100}},
        {830, 61, 2, 0x9000, 20, {16, 19, 34}, {1290, 1140, 990}},
    };
    for (int32_t m = 0; m < 5; ++m) {
        SCOPED_TRACE(m);
        const sRow& row = rows[m];
        const sTTModuleDef& def = Def(m);
        EXPECT_EQ(def.scriptId, row.id);
        EXPECT_EQ(def.moduleIndex, m);
        EXPECT_EQ(def.vehicleModel, row.vehicle);
        EXPECT_EQ(def.laps, row.laps);
        EXPECT_EQ(def.checkpointRadius, row.radius);
        EXPECT_EQ(def.activityBase, row.base);
        // Asserted, because the loop after it indexes the module's courses by the row's count and
        // would run past the end if the table were shorter.
        ASSERT_EQ(def.courses.size(), row.counts.size());
        for (size_t c = 0; c < row.counts.size(); ++c) EXPECT_EQ(def.courses[c].checkpoints.size(), row.counts[c]);
        EXPECT_EQ(def.courses[0].medals.bronze, row.firstMedals.bronze);
        EXPECT_EQ(def.courses[0].medals.silver, row.firstMedals.silver);
        EXPECT_EQ(def.courses[0].medals.gold, row.firstMedals.gold);
    }
    // Module 1's courses share their start; module 3's course lies on the
    // water; module 2 has no items.
    for (int32_t c = 1; c < 4; ++c) {
        // The starts are compared with a tolerance of 1.5 units on each axis, as they need not be
        // the same point.
        EXPECT_LE(std::abs(Course(0, c)[0].x - Course(0, 0)[0].x), U(1.5));
        EXPECT_LE(std::abs(Course(0, c)[0].y - Course(0, 0)[0].y), U(1.5));
    }
    // Index 2 is the water module and index 1 the one without items. Both have four courses, so
    // one loop serves them.
    for (int32_t c = 0; c < 4; ++c) {
        for (const sFixedVector& p : Course(2, c)) EXPECT_EQ(p.z, U(-6.0));
        EXPECT_TRUE(Def(1).courses[static_cast<size_t>(c)].items.empty());
    }
    // Both ends of the valid range are checked, since callers tell an unknown module by the null.
    EXPECT_EQ(ModuleDef(5), nullptr);
    EXPECT_EQ(ModuleDef(-1), nullptr);
}

// ---- the course table and the selection ----

TEST_F(TimeTrialTest, AFreshSaveOpensCourseZeroOnlyWithNoBestsAndNoMedals) {
    // Loads straight from the cleared save without launching a module. No medal times are passed,
    // so each record's bronze falls back to kDefaultBronze.
    TTCourseTable::Load(20, 4, 4, {});
    for (int32_t c = 0; c < 4; ++c) {
        const sTTCourseRecord* record = CourseTable().Record(c);
        // Asserted before the fields are read, because Record answers an index outside the table
        // with null.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->unlocked, c == 0 ? 1 : 0) << c;
        EXPECT_EQ(record->bestLap, 0);
        EXPECT_EQ(record->bestTotal, 0);
        EXPECT_EQ(record->bronze, kDefaultBronze);
        EXPECT_EQ(GetActivityMedalLevel(static_cast<uint32_t>(20 + c)), 0);
    }
    EXPECT_EQ(CourseTable().Record(4), nullptr);
    EXPECT_EQ(CourseTable().Record(-1), nullptr);
}

// Steps the menu one page and tells whether the selection moved. The handler may refuse, as it
// does while a page is still sliding in, so the result comes from comparing the index before and
// after.
bool Flip(bool right) {
    cTTCourseSelect* select = Select();
    if (select == nullptr) return false;
    const int32_t before = select->selected;
    if (right) {
        select->Menu_OnRight();
    } else {
        select->Menu_OnLeft();
    }
    return select->selected != before;
}

// Follows one visit to the menu from course 0 to the locked course 1, on to course 3 and round the
// ends. It pins two separate delays: the short slide that blocks another flip, and the longer wait
// before the preview follows the selection.
TEST_F(TimeTrialTest, TheSelectionStepsThroughItsPagesWrapsAndRefusesALockedCourse) {
    static int32_t sFlipFrame;
    sRunBuilder run(0);
    run.steps.push_back(Await(kMenu, 1, 900));
    // Page values count courses from 1, so course 0 shows 1. The best lap and the medal take up
    // page entries only when they exist, which is why the count of 2 proves that neither is shown.
    run.steps.push_back(Act([] {
        const cTTCourseSelect* s = Select();
        const cScrollMenu::tPage& page = s->menu.CurrentPage();
        // A fresh module on course 0, its page the number and the bronze
        // time, no medal and no best lap; the flight over it, the player
        // hidden above its checkpoints.
        return s->selected == 0 && s->previewed == 0 && InCourseSelection() && s->menu.CurrentCount() == 2 &&
               page[0].textId == 1334 && page[0].value == 1 && page[1].textId == 1337 && page[1].value == 990 &&
               page[1].kind == static_cast<int32_t>(eScrollMenuItemKind::kTime) &&
               s->preview.checkpoints == Course(0, 0).data() && !Player().GetVehicle().IsValid();
    }));
    // The frame of the flip is kept so that the delay up to the new preview can be measured
    // further down.
    run.steps.push_back(Act([] {
        sFlipFrame = static_cast<int32_t>(ScriptFrameCounter());
        return Flip(true);
    }));
    // The selection moves at once, while previewed stays behind until the new flight is loaded.
    run.steps.push_back(Act([] {
        const cTTCourseSelect* s = Select();
        const cScrollMenu::tPage& page = s->menu.CurrentPage();
        // A second flip at once is refused while the page slides in.
        return s->selected == 1 && page[1].textId == 1333 && page[1].value == 2 && s->menu.CurrentCount() == 2 &&
               !Flip(true) && s->selected == 1;
    }));
    // Long enough for the page to finish sliding in; the sound for a locked course is checked
    // after that.
    run.steps.push_back(Frames(21));
    run.steps.push_back(Act([] { return LastSoundEffect().soundId == cTTCourseSelect::kLockedSound; }));
    // Selecting the locked course only plays the sound again.
    run.steps.push_back(Act([] {
        // The sound was already the last one played, so the id alone would prove nothing. The
        // counter shows that exactly one new sound came from this selection.
        const uint32_t before = SoundEffectCount();
        ChooseTheCourse();
        return SoundEffectCount() == before + 1 && LastSoundEffect().soundId == cTTCourseSelect::kLockedSound &&
               Select()->previewed == 0 &&
               StateEntries(*Select(), "timetrial::cTTCourseSelect::State_FadeOutAndExit") == 0;
    }));
    // The second load in all; the first one was for course 0 when the selection opened.
    run.steps.push_back(Await("timetrial::cTTCourseSelect::LoadPreview", 2, 40));
    // The wait above may end early without anyone noticing, so the delay of at least 50 frames
    // since the flip is checked here.
    run.steps.push_back(Act([] { return static_cast<int32_t>(ScriptFrameCounter()) - sFlipFrame >= 50; }));
    // The flight starts behind the fade.
    run.steps.push_back(Frames(12));
    run.steps.push_back(Act([] { return Select()->preview.checkpoints == Course(0, 1).data(); }));
    run.steps.push_back(Await(kMenu, 3, 60));
    // Two steps within 50 frames preview the last one only.
    run.steps.push_back(Act([] { return Flip(true); }));
    // 30 frames lie between the two delays: past the slide, so the next flip is accepted, but
    // short of the 50 that would load course 2.
    run.steps.push_back(Frames(30));
    run.steps.push_back(Act([] { return Flip(true) && Select()->selected == 3; }));
    // By now 75 frames have passed since the first flip but 45 since the second. The preview still
    // being course 1 shows that each flip starts the delay again.
    run.steps.push_back(Frames(45));
    run.steps.push_back(Act([] { return Select()->previewed == 1; }));
    run.steps.push_back(Await("timetrial::cTTCourseSelect::LoadPreview", 3, 20));
    run.steps.push_back(Await(kMenu, 6, 60));
    // Three loads in all, for courses 0, 1 and 3. Course 2 was passed over before its delay ran
    // out.
    run.steps.push_back(Act([] {
        return Select()->previewed == 3 && Select()->preview.checkpoints == Course(0, 3).data() &&
               StateEntries(*Select(), "timetrial::cTTCourseSelect::LoadPreview") == 3;
    }));
    // Right from the last course wraps to course 0, left from 0 to the last.
    run.steps.push_back(Frames(30));
    run.steps.push_back(Act([] { return Flip(true) && Select()->selected == 0; }));
    run.steps.push_back(Frames(30));
    // The menu stands on course 0 after the wrap to the right, so one step left must reach the
    // last course again.
    run.steps.push_back(Act([] { return Flip(false) && Select()->selected == 3; }));
    run.Leave();
    Pass(IdOf(0), run.steps);
}

TEST_F(TimeTrialTest, AStoredBestLapShowsOnThePageOnlyFromOneTo17969Frames) {
    struct sCase {
        uint16_t lap;
        bool shown;
    };
    // Static so that the step's lambda, which cannot capture, can read the case being run.
    static sCase sNow;
    // 0 means that no lap is stored, and 17970 is the time limit, which is no record either. The
    // cases sit on both sides of each bound.
    for (const sCase c : {sCase{0, false}, sCase{1, true}, sCase{17969, true}, sCase{17970, false}}) {
        SCOPED_TRACE(c.lap);
        sNow = c;
        // SetUp runs once for the whole test, so each case clears the module again before storing
        // its lap.
        ClearModuleRecord(0);
        cProgressRecord::SetTimeTrialResultA(0, 0, c.lap);
        std::vector<sKitStep> steps{Await(kMenu, 1, 900), Act([] {
                                        const cScrollMenu& menu = Select()->menu;
                                        const bool has = menu.CurrentCount() == 3 &&
                                                         menu.CurrentPage()[2].textId == 1336 &&
                                                         menu.CurrentPage()[2].value == sNow.lap;
                                        return sNow.shown ? has : menu.CurrentCount() == 2;
                                    }),
                                    Act(LeaveTheSelection)};
        Pass(IdOf(0), steps);
    }
}

TEST_F(TimeTrialTest, TheSelectionOpensOnTheHighestUnlockedCourseAndShowsItsMedalAndBest) {
    // The last three values are the open flag, the best lap and the best total. Course 0 gets a
    // total but no lap, so its page can show only the total.
    cProgressRecord::SetTimeTrialCourse(4, 0, 1, 0, 1000);
    cProgressRecord::SetTimeTrialCourse(4, 1, 1, 0, 0);
    // Activity 20 is module 5's base, that is its course 0; level 2 is silver.
    SetStoredMedal(20, 2);
    std::vector<sKitStep> steps{Await(kMenu, 1, 900), Act([] {
                                    const cTTCourseSelect* s = Select();
                                    // Two entries show that course 1 has neither medal nor best,
                                    // and 1500 is its own bronze time rather than that of course
                                    // 0.
                                    return s->selected == 1 && s->menu.CurrentCount() == 2 &&
                                           s->menu.CurrentPage()[1].value == 1500;
                                }),
                                Frames(1), Act([] { return Flip(false) && Select()->selected == 0; }), Act([] {
                                    // The medal takes the place of the bronze time in the second
                                    // entry. The stored 1000 lies under this course's bronze of
                                    // 1290, so it follows as a third entry.
                                    const cScrollMenu::tPage& page = Select()->menu.CurrentPage();
                                    // The silver medal, then the best total that beats bronze.
                                    return Select()->menu.CurrentCount() == 3 &&
                                           page[1].kind == static_cast<int32_t>(eScrollMenuItemKind::kMedal) &&
                                           page[1].value == 2 && page[2].textId == 1338 && page[2].value == 1000;
                                }),
                                // Module 5 wraps from its third course to its first.
                                Frames(30), Act([] { return Flip(false) && Select()->selected == 2; }), Frames(30),
                                Act([] { return Flip(true) && Select()->selected == 0; }), Act(LeaveTheSelection)};
    Pass(IdOf(4), steps);
}

TEST_F(TimeTrialTest, CancellingPutsThePlayerIntoAVehicleAtTheParkingPointOrAtTheReturnPoint) {
    // Kept outside the steps because one step stores the handle and a later one compares it with
    // the vehicle the player ends up in.
    static Vehicle sParked;
    for (const bool parked : {true, false}) {
        SCOPED_TRACE(parked);
        std::vector<sKitStep> steps{Await(kMenu, 1, 900)};
        if (parked) {
            // A car of the module's kind left at the parking point.
            steps.push_back({.kind = eKitStep::kVehicleIn, .value = 51});
            // The kit seats the player in a new car, so the step notes its handle, warps the
            // player back to the flying position and only then moves the empty car to the parking
            // point. The handle is reset first because it is static and may still hold an older
            // vehicle.
            steps.push_back(Act([] {
                sParked.Reset();
                sParked.Assign(Player().GetVehicle());
                const sFixedVector flying = Player().GetPosition();
                return sParked.IsValid() && Player().WarpOutOfVehicleTo(flying, 1, 0) &&
                       sParked.SetPosition(Def(0).parking, 0, 1);
            }));
        }
        steps.push_back(Act(LeaveTheSelection));
        // The fade-out's ten frames to the clean-up, and one more.
        steps.push_back(Await("timetrial::cTTCourseSelect::State_FadeOutAndExit", 1, 5));
        steps.push_back(Frames(12));
        if (parked) {
            // In, then on the way out again.
            steps.push_back(Act([] {
                // Compared before the reset, because afterwards there is no handle left to compare
                // with.
                const bool in = Player().GetVehicle().Equals(sParked);
                // The test lets go of the car before the module's end.
                sParked.Reset();
                return in;
            }));
        } else {
            // With no car at the parking point the player is left on foot, within one unit of the
            // return point on each axis, and the selection mode is over.
            steps.push_back(Act([] {
                const sFixedVector at = Player().GetPosition();
                return !Player().GetVehicle().IsValid() && std::abs(at.x - Def(0).returnPoint.x) < U(1.0) &&
                       std::abs(at.y - Def(0).returnPoint.y) < U(1.0) && !InCourseSelection();
            }));
        }
        Pass(IdOf(0), steps);
        // A pass that stopped before its last step would leave the static handle set, so it is let
        // go here as well.
        sParked.Reset();
    }
}

TEST_F(TimeTrialTest, HardwareKeyZeroLeavesTheSelection) {
    std::vector<sKitStep> steps{Await(kMenu, 1, 900), Act([] {
                                    // Sends a real key event through the input state instead of
                                    // calling the menu, so the path from the key to the cancel is
                                    // what is tested.
                                    const sKeyEvent key{cTTCourseSelect::kCancelKey, 0};
                                    InputState::OnEvent(kInputKeyDown, &key);
                                    InputState::Advance();
                                    return true;
                                }),
                                Await("timetrial::cTTCourseSelect::State_FadeOutAndExit", 1, 5), Act([] {
                                    // The input state is shared by the whole process, so the key
                                    // is released again; later tests would otherwise start with it
                                    // held down.
                                    const sKeyEvent key{cTTCourseSelect::kCancelKey, 0};
                                    InputState::OnEvent(kInputKeyUp, &key);
                                    InputState::Advance();
                                    InputState::Advance();
                                    return Select()->cancelled;
                                })};
    Pass(IdOf(0), steps);
}

// ---- the preview flight ----

TEST_F(TimeTrialTest, ThePreviewFliesLegByLegAndLeavesALegOfNoLengthAtOnce) {
    // Static, because the preview keeps a pointer to the checkpoints rather than a copy. The
    // second and third points are equal on purpose, which gives a leg of no length.
    static const std::array<sFixedVector, 4> kPoints{{
        {U(-370.0), U(-1390.0), 0},
        {U(-370.0), U(-1380.0), 0},
        {U(-370.0), U(-1380.0), 0},
        {U(-370.0), U(-1370.0), 0},
    }};
    auto preview = std::make_unique<cTTCoursePreview>();
    // The speed is fixed point: 2048 / 4096 is half a unit a frame, so a leg of 10 units takes 10
    // / 0.5 = 20 steps.
    preview->Start(kPoints.data(), 4, 2048);
    // Ten units at half a unit a frame: twenty frames, along +y.
    EXPECT_EQ(preview->legLength, U(10.0));
    EXPECT_EQ(preview->legSteps, 20);
    EXPECT_EQ(preview->direction.y, kFixedOne);
    EXPECT_EQ(preview->direction.x, 0);
    // Stops on the leg between the two equal points. A direction is a difference divided by its
    // length, so this leg must come out as zeros instead of a division by zero.
    sRunner->RunFrames(19);
    EXPECT_EQ(preview->current, 1);
    EXPECT_EQ(preview->next, 2);
    // The leg between the equal checkpoints: no direction, no frames.
    EXPECT_EQ(preview->legLength, 0);
    EXPECT_EQ(preview->legSteps, 0);
    EXPECT_EQ(preview->direction.x, 0);
    EXPECT_EQ(preview->direction.y, 0);
    EXPECT_EQ(preview->direction.z, 0);
    // One frame is enough to leave the empty leg; the next one, from y -1380 to -1370, again has
    // 20 steps.
    sRunner->RunFrames(1);
    EXPECT_EQ(preview->current, 2);
    EXPECT_EQ(preview->legSteps, 20);
    EXPECT_GT(Player().GetPosition().z, U(4.0)) << "flown 5 units up";
    // The flight is driven by callbacks on the object, so they are removed before it is freed; the
    // frames run below would otherwise call into freed memory.
    preview->ClearCallbacks();
    preview.reset();
    // No module ran here to clean up after the flight, so the test gives back control, visibility
    // and the camera itself. The game is shared with the tests that follow.
    RestorePlayerControl(0, 1);
    const ScriptPlayer& player = Player();
    player.SetVisible(true);
    player.SetCutsceneMode(false);
    player.SetControlLock(1, 1);
    player.SetControlState(false, false);
    RestoreGameCamera(GetPlayer(0), 0, 0, 0, 0);
    sRunner->RunFrames(2);
}

// ---- the race ----

TEST_F(TimeTrialTest, LapsAreCountedAtCheckpointZeroAndTheRunReturnsToTheSelection) {
    sRunBuilder run(0);
    run.Start();
    run.steps.push_back(Act([] {
        const cTTRace* race = Race();
        // The countdown released the player into the race vehicle, the
        // target armed on checkpoint 1 only.
        return race != nullptr && Player().GetVehicle().Equals(race->raceVehicle) && race->targetIndex == 1 &&
               race->nextIndex == 2 && race->hud.timer.Exists() && !InCourseSelection();
    }));
    // Checkpoint 3 out of turn counts nothing.
    run.steps.push_back(DriveTo(Course(0, 0)[3]));
    run.steps.push_back(Frames(5));
    // The target is still checkpoint 1, so Laps can start from its usual first drive and its
    // counts still fit.
    run.steps.push_back(Act([] { return Race()->targetIndex == 1 && Race()->timing.lapsCompleted == 0; }));
    run.Laps(0, 1);
    // Checked between laps. The texts name laps from 1, so with one lap completed the line reads 2
    // of 3. The first lap is the best one by default.
    run.steps.push_back(Act([] {
        const cTTRace* race = Race();
        return race->timing.lapsCompleted == 1 && race->targetIndex == 1 && race->timing.lapTimes[0] > 0 &&
               race->timing.bestLap == race->timing.lapTimes[0] && race->lapTimePopup.IsAlive() &&
               race->lapTimePopup.Get()->X() == MissionHudLeftX() &&
               Shown(race->lapAnnouncement) == Formatted(1364, {2}) &&
               Shown(race->hud.lapLine) == Formatted(1341, {2, 3});
    }));
    run.Laps(1, 1);
    // The announcement of the last lap is a text of its own without a number, unlike the one for
    // lap 2.
    run.steps.push_back(Act([] { return Shown(Race()->lapAnnouncement) == Copy(GetText(1342)); }));
    run.Laps(2, 1);
    run.steps.push_back(Act([] {
        // The total may fall short of the sum of the laps by at most 3 frames, one for each lap;
        // it may be larger. The best lap must be one of the three that were stored.
        const sTTRaceTiming& t = Race()->timing;
        return t.lapsCompleted == 3 && t.totalTime >= t.lapTimes[0] + t.lapTimes[1] + t.lapTimes[2] - 3 &&
               t.bestLap == std::min({t.lapTimes[0], t.lapTimes[1], t.lapTimes[2]});
    }));
    run.BackToTheSelection();
    run.Leave();
    Pass(IdOf(0), run.steps);
}

TEST_F(TimeTrialTest, FailuresReturnToTheSelectionWithTheirReason) {
    struct sCase {
        const char* name;
        bool (*act)();
        int32_t reason;
    };
    static int32_t sReason;
    // Each case does one thing to a race under way and names the reason that must come of it. The
    // van in the water counts as destroyed, not as having left the area, because the river spot
    // lies inside the boxes. The unary plus turns a lambda into a plain function pointer.
    const sCase cases[] = {
        {"left the outer box", +[] { return Player().GetVehicle().SetPosition(kFarAway, 0, 1); }, kFailLeftArea},
        {"out of the vehicle", LeaveTheVehicle, kFailVehicleAbandoned},
        {"the van in the water", +[] { return Player().GetVehicle().SetPosition(kRiver, 0, 1); },
         kFailVehicleDestroyed},
        {"out of time", RunOutOfTime, kFailTimeOut},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sReason = c.reason;
        sRunBuilder run(0);
        run.Start();
        run.steps.push_back(Act(c.act));
        run.steps.push_back(Await("timetrial::cTTRace::State_Failed", 1, 400));
        // The message does not come up in the same frame as the state, so it is looked for some
        // frames later.
        run.steps.push_back(Frames(32));
        run.steps.push_back(Act([] { return Race()->failReason == sReason && IsBigMessageOnScreen(); }));
        // A failed race leads back to the menu and does not end the module, so the run still has
        // to leave the selection to finish with its normal report.
        run.BackToTheSelection();
        run.Leave();
        Pass(IdOf(0), run.steps);
    }
}

TEST_F(TimeTrialTest, TheCourseBoxesHoldTheCheckpointsWithTheirMargins) {
    sRunBuilder run(0);
    run.Start();
    run.steps.push_back(Act([] {
        const cTTRace* race = Race();
        // Rebuilds the rectangle around the checkpoints from the table. Three of its edges are
        // enough, as the probes test the north side and the east side.
        int32_t minX = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
        for (const sFixedVector& p : Course(0, 0)) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        // The middle of the north edge keeps the warning probes away from the corners, so only the
        // distance in y decides.
        const int32_t midX = minX + (maxX - minX) / 2;
        // 70 and 140 units beyond the rectangle's edge, and not further.
        return race->warningArea.IsPointInside({midX, maxY + U(69.0), 0}, 0) &&
               !race->warningArea.IsPointInside({midX, maxY + U(71.0), 0}, 0) &&
               race->outerArea.IsPointInside({maxX + U(139.0), maxY, 0}, 0) &&
               !race->outerArea.IsPointInside({maxX + U(141.5), maxY, 0}, 0);
    }));
    // The race is ended by the time limit, which is quicker than driving the laps.
    run.steps.push_back(Act(RunOutOfTime));
    run.BackToTheSelection();
    run.Leave();
    Pass(IdOf(0), run.steps);
}

TEST_F(TimeTrialTest, ABoatFloatsAndIsRespottedOnlyAfterFourSecondsAground) {
    sRunBuilder run(2);
    run.Start();
    // The watcher holds its own handle to the boat; without a valid one the later counts would
    // prove nothing.
    run.steps.push_back(Act([] { return Race()->boat && Race()->boatWatcher.boat.IsValid(); }));
    // More than the four seconds (120 frames) the watcher allows, so a boat afloat that was
    // wrongly counted as aground would show itself here.
    run.steps.push_back(Frames(150));
    run.steps.push_back(Act([] { return Race()->failReason == kFailNone; }));
    run.steps.push_back(Act([] { return Race()->raceVehicle.SetPosition(kBeach, 0, 1); }));
    // Two frames short of the 120. The counter runs down from kBeachedFrames, so a value of at
    // least 1 means the respot is still to come.
    run.steps.push_back(Frames(118));
    run.steps.push_back(
        Act([] { return Race()->boatWatcher.beached >= 1 && Race()->raceVehicle.SetPosition(kOpenWater, 0, 1); }));
    run.steps.push_back(Frames(60));
    // Back on the water the counter is at its full value again. Time aground does not add up over
    // several short strandings.
    run.steps.push_back(Act([] {
        return Race()->boatWatcher.beached == cTTBeachedBoat::kBeachedFrames &&
               StateEntries(*Race(), "timetrial::cTTRace::State_Respot") == 0;
    }));
    // This time the boat stays aground, so the count runs out and the respot must follow within
    // 140 frames.
    run.steps.push_back(Act([] { return Race()->raceVehicle.SetPosition(kBeach, 0, 1); }));
    run.steps.push_back(Await("timetrial::cTTRace::State_Respot", 1, 140));
    run.steps.push_back(Await(kCheckPointRace, 2, 90));
    // The respot puts the boat back at checkpoint 0 with the player seated in it, and within 3
    // units, since a floating boat drifts.
    run.steps.push_back(Act([] {
        const sFixedVector at = Race()->raceVehicle.GetPosition();
        const sFixedVector& start = Course(2, 0)[0];
        return std::abs(at.x - start.x) < U(3.0) && std::abs(at.y - start.y) < U(3.0) &&
               Player().GetVehicle().Equals(Race()->raceVehicle);
    }));
    run.steps.push_back(Act(RunOutOfTime));
    run.BackToTheSelection();
    run.Leave();
    Pass(IdOf(2), run.steps);
}

// ---- the results ----

// What the results showed, sampled each frame by the run's waits.
struct sShown {
    // The texts in the order they appeared. A text that stays up over many samples is held once,
    // but one that comes back after another is held again.
    std::vector<std::u16string> objectives;
    bool iconsSeen = false;
    std::array<int32_t, 5> iconX{};
};
// Global because the sampling step is a plain function. Each test that samples empties it first,
// or texts from an earlier run would count as seen.
sShown gShown;

// Takes one sample and reports success whatever it finds, since seeing nothing in a given frame is
// normal. The judgement is left to Saw and the checks after the run.
bool SampleResults() {
    const uint16_t* text = GetCurrentObjectiveText();
    if (text != nullptr) {
        const std::u16string shown = Copy(text);
        if (gShown.objectives.empty() || gShown.objectives.back() != shown) gShown.objectives.push_back(shown);
    }
    const cTTRace* race = Race();
    // The first icon stands for the row. Positions are overwritten at each sample, so the last one
    // with icons counts, and -1 marks an empty slot.
    if (race != nullptr && race->results.icons[0].IsValid()) {
        gShown.iconsSeen = true;
        for (size_t i = 0; i < gShown.iconX.size(); ++i) {
            gShown.iconX[i] = race->results.icons[i].IsValid() ? race->results.icons[i].Get()->x : -1;
        }
    }
    return true;
}
bool Saw(const std::u16string& text) {
    return std::find(gShown.objectives.begin(), gShown.objectives.end(), text) != gShown.objectives.end();
}

// The results of a run whose total the timer is set to before the finish,
// sampled frame by frame until the selection opens again.
void AppendSampledResults(sRunBuilder& run, bool (*setTotal)(), bool skip = false) {
    // Drives all laps from 0, so the caller must have added Start and nothing that crosses a
    // checkpoint in turn.
    run.Laps(0, Def(run.module).laps, setTotal);
    // Laps has already raised the results total, so it is used here as it stands: 1 for the first
    // race.
    run.steps.push_back(Await("timetrial::cTTRaceResults::State_Scene1", run.results, 200));
    // Samples every second frame over 900 frames, 450 samples in all, which is ample for messages
    // that stay up to be read.
    for (int32_t frame = 0; frame < 900; frame += 2) {
        if (skip && frame == 30) {
            // Fires the event for the third scene 30 frames in, standing for the button press, so
            // the messages before the award are cut short.
            run.steps.push_back(Act([] {
                Race()->results.Event_Scene3();
                return true;
            }));
        }
        run.steps.push_back(Frames(2));
        run.steps.push_back(Act(SampleResults));
    }
    run.BackToTheSelection();
}

int32_t gTotal = 0;
bool SetTotal() {
    // The finish comes a frame or two after this.
    Race()->hud.timer.SetValue(gTotal - 3);
    return true;
}

TEST_F(TimeTrialTest, AFirstBronzeRunShowsItsLinesPaysAHundredAndUnlocksAndSavesTheNextCourse) {
    gShown = {};
    gTotal = 900;  // bronze 990, silver 870
    sRunBuilder run(0);
    run.Start();
    AppendSampledResults(run, SetTotal);
    // Read after the selection has opened again: the results object is part of the module and
    // keeps its last values, while the run line has gone from the screen.
    run.steps.push_back(Act([] {
        const cTTRaceResults& r = Race()->results;
        return r.qualified && r.newBestTotal && r.nextUnlocked && r.newLapRecord && !r.moduleCompleted &&
               r.money == 100 && r.medalLevel == 1 && Shown(r.runLine.Text()).empty();
    }));
    run.Leave();
    Pass(IdOf(0), run.steps, 100);
    EXPECT_TRUE(Saw(Copy(GetText(1352))));
    EXPECT_TRUE(Saw(Copy(GetText(1346))));
    EXPECT_TRUE(Saw(Copy(GetText(1351))));
    // The line holds the money and the next medal's time. Silver is 870 frames, or 29 seconds,
    // hence the digits 0, 2 and 9.
    EXPECT_TRUE(Saw(Formatted(1355, {100, 0, 2, 9})));
    EXPECT_FALSE(Saw(Copy(GetText(1356))));
    // Activity 4 is module 1's base plus course 0.
    EXPECT_EQ(GetActivityMedalLevel(4), 1);
    EXPECT_EQ(cProgressRecord::GetTimeTrialCourseValue(0, 1), 1);
    // The timer is set to 897 before the last crossing and runs on until the finish, so the stored
    // total lies between 897 and 900.
    const uint16_t best = cProgressRecord::GetTimeTrialResultB(0, 0);
    EXPECT_GE(best, 897);
    EXPECT_LE(best, 900);
    EXPECT_GE(cProgressRecord::GetTimeTrialResultA(0, 0), 1);
    EXPECT_EQ(cProgressRecord::GetTimeTrialValue(0), 0) << "not the last course";
}

TEST_F(TimeTrialTest, TheRunLineIsQualifiedOnlyWhenNoStoredBestBeatsTheRun) {
    static int32_t sRunLine;
    struct sCase {
        uint16_t stored;
        int32_t total;
        uint16_t text;
    };
    // The first run beats bronze with nothing stored; the second is beaten by the stored 500; the
    // third has no rival but is slower than the bronze of 990. Only the first one gets the
    // qualified text.
    for (const sCase c : {sCase{0, 950, 1368}, sCase{500, 950, 1374}, sCase{0, 1200, 1374}}) {
        SCOPED_TRACE(c.total);
        ClearModuleRecord(0);
        cProgressRecord::SetTimeTrialCourse(0, 0, 1, 0, c.stored);
        // A total of 500 is faster than gold, so the matching gold medal is stored with it and the
        // second case earns nothing.
        SetStoredMedal(4, c.stored != 0 ? 3 : 0);
        gTotal = c.total;
        sRunLine = c.text;
        sRunBuilder run(0);
        run.Start();
        run.Laps(0, 3, SetTotal);
        run.steps.push_back(Await("timetrial::cTTRaceResults::State_Scene1", 1, 200));
        run.steps.push_back(Frames(2));
        run.steps.push_back(Act([] {
            const cTTRaceResults& r = Race()->results;
            // The digits are taken from the total the race really ended with, because the finish
            // comes a frame or more after the timer was set.
            const int32_t total = r.timing->totalTime;
            return Shown(r.runLine.Text()) == Copy(FormatText(static_cast<uint16_t>(sRunLine), TimeDigits(total)));
        }));
        run.BackToTheSelection();
        run.Leave();
        // Money is due in the first case alone: a first bronze for 100. In the second the gold is
        // held already, and in the third no medal is reached.
        Pass(IdOf(0), run.steps, c.stored == 0 && c.total <= 990 ? 100 : 0);
    }
}

TEST_F(TimeTrialTest, GoldFromBronzePaysAHundredAndFiftyAndGoldHeldPaysNothingAndSkipsTheMedal) {
    struct sCase {
        uint32_t held;
        int32_t money;
    };
    static sCase sNow;
    // Gold pays 250 in all. With bronze held, 100 of that has been paid and 150 remain; with gold
    // held nothing does.
    for (const sCase c : {sCase{1, 150}, sCase{3, 0}}) {
        SCOPED_TRACE(c.held);
        sNow = c;
        gShown = {};
        ClearModuleRecord(0);
        // Course 1 still locked: the selection opens on course 0.
        cProgressRecord::SetTimeTrialCourse(0, 0, 1, 0, 960);
        SetStoredMedal(4, c.held);
        gTotal = 700;  // gold 750
        sRunBuilder run(0);
        run.Start();
        AppendSampledResults(run, SetTotal);
        run.steps.push_back(Act([] {
            // medalLevel tells the medal won by this run, not the one held, so it is 0 when gold
            // was there before. The best total is new in both cases, as 700 beats 960.
            const cTTRaceResults& r = Race()->results;
            return r.money == sNow.money && r.medalLevel == (sNow.money != 0 ? 3 : 0) && r.newBestTotal;
        }));
        run.Leave();
        Pass(IdOf(0), run.steps, c.money);
        // The save ends at gold either way: raised from bronze in one case, left alone in the
        // other.
        EXPECT_EQ(GetActivityMedalLevel(4), 3);
        EXPECT_EQ(Saw(Formatted(1353, {150})), c.money != 0);
    }
}

TEST_F(TimeTrialTest, ARunSlowerThanBronzeWithNoMedalShowsTheBronzeTimeAndStillStoresItsTotal) {
    struct sCase {
        uint16_t stored;
        bool replaced;
    };
    static sCase sNow;
    // 1500 frames miss the bronze of 990. The total is still stored when there is none yet or the
    // old one is slower (5000), and the faster 1100 is kept.
    for (const sCase c : {sCase{0, true}, sCase{5000, true}, sCase{1100, false}}) {
        SCOPED_TRACE(c.stored);
        sNow = c;
        gShown = {};
        ClearModuleRecord(0);
        cProgressRecord::SetTimeTrialCourse(0, 0, 1, 0, c.stored);
        gTotal = 1500;
        sRunBuilder run(0);
        run.Start();
        AppendSampledResults(run, SetTotal);
        // Without a medal the award scene must not be entered at all, which the count of its
        // entries shows better than the missing money.
        run.steps.push_back(Act([] {
            const cTTRaceResults& r = Race()->results;
            return !r.qualified && r.money == 0 && r.medalLevel == 0 &&
                   StateEntries(r, "timetrial::cTTRaceResults::State_Scene3") == 0;
        }));
        run.Leave();
        Pass(IdOf(0), run.steps);
        // The digits are the bronze time the player has to beat: 990 frames are 33 seconds, so 0
        // minutes, 3 and 3.
        EXPECT_TRUE(Saw(Formatted(1356, {0, 3, 3})));
        EXPECT_FALSE(Saw(Copy(GetText(1352))));
        const uint16_t best = cProgressRecord::GetTimeTrialResultB(0, 0);
        if (c.replaced) {
            EXPECT_GE(best, 1497);
            EXPECT_LE(best, 1500);
        } else {
            EXPECT_EQ(best, c.stored);
        }
        // Storing a best total is separate from qualifying: the next course stays locked and the
        // medal level stays at 0.
        EXPECT_EQ(cProgressRecord::GetTimeTrialCourseValue(0, 1), 0);
        EXPECT_EQ(GetActivityMedalLevel(4), 0);
    }
}

TEST_F(TimeTrialTest, TheLastCourseBeatenAtBronzeCompletesTheModuleWithAnIconPerCourse) {
    gShown = {};
    // Module 5's courses 0 and 1 held at silver and gold, course 2 open.
    cProgressRecord::SetTimeTrialCourse(4, 0, 1, 0, 1100);
    cProgressRecord::SetTimeTrialCourse(4, 1, 1, 0, 1200);
    cProgressRecord::SetTimeTrialCourse(4, 2, 1, 0, 0);
    SetStoredMedal(20, 2);
    SetStoredMedal(21, 3);
    gTotal = 2600;  // bronze 2640, silver 2490
    sRunBuilder run(4, 2);
    run.Start();
    AppendSampledResults(run, SetTotal);
    run.steps.push_back(Act([] { return Race()->results.moduleCompleted && Race()->results.medalLevel == 1; }));
    run.Leave();
    Pass(IdOf(4), run.steps, 100);
    // This value marks the whole module as completed, which only its last course can bring about.
    EXPECT_EQ(cProgressRecord::GetTimeTrialValue(4), 1);
    EXPECT_TRUE(gShown.iconsSeen);
    // Three icons around x 508, 24 apart.
    EXPECT_EQ(gShown.iconX[0], 508 - 36);
    EXPECT_EQ(gShown.iconX[1], 508 - 12);
    EXPECT_EQ(gShown.iconX[2], 508 + 12);
    // The fourth slot stays empty because the row has one icon for each of the module's three
    // courses.
    EXPECT_EQ(gShown.iconX[3], -1);
    EXPECT_EQ(GetActivityMedalLevel(22), 1);
}

TEST_F(TimeTrialTest, TheSkipButtonSkipsTheRecordMessagesButNotTheAward) {
    gShown = {};
    gTotal = 900;
    sRunBuilder run(0);
    run.Start();
    AppendSampledResults(run, SetTotal, true);
    run.Leave();
    Pass(IdOf(0), run.steps, 100);
    // Skipped messages must not have been seen at all, while the award line and the saved medal
    // and unlock must match a run that was not skipped.
    EXPECT_FALSE(Saw(Copy(GetText(1352))));
    EXPECT_FALSE(Saw(Copy(GetText(1346))));
    EXPECT_TRUE(Saw(Formatted(1355, {100, 0, 2, 9})));
    EXPECT_EQ(GetActivityMedalLevel(4), 1);
    EXPECT_EQ(cProgressRecord::GetTimeTrialCourseValue(0, 1), 1);
}

// ---- the props ----

TEST_F(TimeTrialTest, TheStartsPropsAllAppearAtTheirMaximumAndGoBeyondEightyUnits) {
    sRunBuilder run(0);
    run.Start();
    run.steps.push_back(Act([] {
        const cTTPropHandler& props = Running()->propHandlers[0];
        // All 22 near the start, within their maximum of 22.
        return props.count == 22 && props.maximum == 22 && props.activeCount == 22 &&
               std::all_of(props.entries.begin(), props.entries.begin() + 22,
                           [](const cTTProp& p) { return p.active && p.item.IsValid(); });
    }));
    // 75 units north of the northernmost: those stay (past 70, not past
    // 80), the southern ones go.
    run.steps.push_back(DriveTo({U(-370.0), U(-1340.0 + 75.0), 0}));
    run.steps.push_back(Frames(6));
    // The player is now at y -1265. A prop near -1340 is 75 units off: too far to be made anew,
    // but not far enough to be removed. Those south of -1440 are at least 175 away and must be
    // gone.
    run.steps.push_back(Act([] {
        const cTTPropHandler& props = Running()->propHandlers[0];
        bool northStays = true;
        bool southGoes = true;
        for (int32_t i = 0; i < props.count; ++i) {
            const cTTProp& p = props.entries[static_cast<size_t>(i)];
            if (p.position->y >= U(-1341.0)) northStays = northStays && p.active;
            if (p.position->y <= U(-1440.0)) southGoes = southGoes && !p.active && !p.item.IsValid();
        }
        // The two flags also hold when no prop falls into their range, so the count strictly
        // between 0 and 22 confirms that some stayed and some went.
        return northStays && southGoes && props.activeCount > 0 && props.activeCount < 22;
    }));
    // At y -1150 even the northernmost props are about 190 units away, so nothing may be left,
    // neither as active entries nor as items.
    run.steps.push_back(DriveTo({U(-370.0), U(-1150.0), 0}));
    run.steps.push_back(Frames(3));
    run.steps.push_back(Act([] {
        const cTTPropHandler& props = Running()->propHandlers[0];
        return props.activeCount == 0 && std::none_of(props.entries.begin(), props.entries.end(),
                                                      [](const cTTProp& p) { return p.item.IsValid(); });
    }));
    // Back within 70 units: they come again at the next pass.
    run.steps.push_back(DriveTo(Course(0, 0)[0]));
    run.steps.push_back(Frames(6));
    run.steps.push_back(Act([] { return Running()->propHandlers[0].activeCount == 22; }));
    run.steps.push_back(Act(RunOutOfTime));
    run.BackToTheSelection();
    run.Leave();
    Pass(IdOf(0), run.steps);
}

TEST_F(TimeTrialTest, AHandlerMakesNoMoreThanItsMaximumAndUsesTheFirst48OfALongerTable) {
    // The entries point at their places in this table, so it must outlive the handler, and
    // changing it below moves a place under a live handler.
    static std::array<sFixedVector, 60> sTable;
    const sFixedVector at = Player().GetPosition();
    for (size_t i = 0; i < sTable.size(); ++i) {
        // A grid of ten by six, 3 units apart, spans 27 by 15 units. Every place lies well within
        // the 70-unit square, so only the maximum can hold an item back.
        sTable[i] = {at.x + U(static_cast<double>(i % 10) * 3.0), at.y + U(static_cast<double>(i / 10) * 3.0), at.z};
    }
    auto handler = std::make_unique<cTTPropHandler>();
    // The first items are made within Setup itself, as the counts are checked before any frame
    // runs.
    handler->Setup(51, sTable.data(), nullptr, 60, 22);
    EXPECT_EQ(handler->count, kMaxItems);
    EXPECT_EQ(handler->activeCount, 22);
    EXPECT_FALSE(handler->entries[22].active) << "the 23rd waits";
    // One goes and its place moves away: the 23rd comes at the next pass.
    sTable[0] = {at.x + U(500.0), at.y, at.z};
    handler->entries[0].Event_Deactive();
    EXPECT_EQ(handler->activeCount, 21);
    // Six frames are enough for the handler to come round to its next pass. Entry 0 cannot return,
    // as its place is now 500 units away, so the free slot goes to entry 22.
    sRunner->RunFrames(6);
    EXPECT_EQ(handler->activeCount, 22);
    EXPECT_TRUE(handler->entries[22].active);
    EXPECT_FALSE(handler->entries[0].active);
    // The items are taken out of the world before the handler goes, so none is left behind for
    // later tests.
    handler->Reset();
    EXPECT_EQ(handler->activeCount, 0);
    handler.reset();
    sRunner->RunFrames(2);
}

TEST_F(TimeTrialTest, AMineExplodesOnceWhenPassedAndComesBackAfterARespot) {
    // Which mine is live is known only while the module runs, so the step that finds one keeps its
    // place and index for the steps after it.
    static sFixedVector sMine;
    static size_t sIndex;
    sRunBuilder run(2);
    run.Start();
    // Up the basin to its first mines, clear of them.
    run.steps.push_back(DriveTo({U(-524.0), U(-62.5), U(-7.5)}));
    run.steps.push_back(Frames(6));
    run.steps.push_back(Act([] {
        const cTTPropHandler& mines = Running()->propHandlers[1];
        const auto live = std::find_if(mines.entries.begin(), mines.entries.end(),
                                       [](const cTTProp& m) { return m.active && m.item.IsValid(); });
        if (live == mines.entries.end()) return false;
        sIndex = static_cast<size_t>(live - mines.entries.begin());
        sMine = *live->position;
        return mines.model == kSeaMineModel && mines.maximum == kSeaMineMaximum &&
               mines.activeCount <= kSeaMineMaximum && live->seaMine;
    }));
    // Passed within 3.5 units: it goes off and stays gone.
    run.steps.push_back({.kind = eKitStep::kDriveTo, .pointOf = [] {
                             // Worked out when the step runs, not when the list is built, because
                             // the mine is not yet known then. Two units to the side is well
                             // within the 3.5 at which it goes off.
                             return sFixedVector{sMine.x + U(2.0), sMine.y, U(-7.5)};
                         }});
    run.steps.push_back(Frames(3));
    run.steps.push_back(Act([] {
        const cTTProp& mine = Running()->propHandlers[1].entries[sIndex];
        return mine.exploded && !mine.active && !mine.item.IsValid();
    }));
    // Leaves the mine's neighbourhood and gives the handler time for further passes, to show that
    // distance and time alone do not bring a spent mine back.
    run.steps.push_back(Act([] { return Race()->raceVehicle.SetPosition(kOpenWater, 0, 1); }));
    run.steps.push_back(Frames(12));
    run.steps.push_back(Act([] { return Running()->propHandlers[1].entries[sIndex].exploded; }));
    // A respot sets the course up again: the mine is back.
    run.steps.push_back(Act([] { return Race()->raceVehicle.SetPosition(kBeach, 0, 1); }));
    run.steps.push_back(Await("timetrial::cTTRace::State_Respot", 1, 140));
    run.steps.push_back(Await(kCheckPointRace, 2, 90));
    // The exploded mark is cleared by the respot itself; the item only comes back once the boat is
    // near again, which the next steps check.
    run.steps.push_back(Act([] { return !Running()->propHandlers[1].entries[sIndex].exploded; }));
    run.steps.push_back(DriveTo({U(-524.0), U(-62.5), U(-7.5)}));
    run.steps.push_back(Frames(6));
    run.steps.push_back(Act([] {
        const cTTProp& mine = Running()->propHandlers[1].entries[sIndex];
        return mine.active && mine.item.IsValid();
    }));
    run.steps.push_back(Act(RunOutOfTime));
    run.BackToTheSelection();
    run.Leave();
    Pass(IdOf(2), run.steps);
}

TEST_F(TimeTrialTest, ThePreviewedCoursesMinesNeverExplodeAndModuleThreeKeepsTwelveAlive) {
    for (const int32_t course : {0, 3}) {
        SCOPED_TRACE(course);
        static int32_t sCourse;
        sCourse = course;
        ClearModuleRecord(2);
        // Opens every course up to the wanted one, because the selection opens on the highest open
        // course. For course 3 all four are opened.
        for (uint32_t c = 0; c <= static_cast<uint32_t>(course); ++c) cProgressRecord::SetTimeTrialCourseValue(2, c, 1);
        std::vector<sKitStep> steps{Await(kMenu, 1, 900)};
        // Looks at the mines every 4 frames, 60 times, while the flight passes over the course. At
        // least one mine must be live each time, so the check that none exploded has something to
        // test.
        for (int32_t frame = 0; frame < 240; frame += 4) {
            steps.push_back(Frames(4));
            steps.push_back(Act([] {
                const cTTPropHandler& mines = Running()->propHandlers[1];
                // Flown over, the mines are shown and none goes off.
                return InCourseSelection() && Select()->previewed == sCourse && mines.activeCount >= 1 &&
                       mines.activeCount <= kSeaMineMaximum &&
                       std::none_of(mines.entries.begin(), mines.entries.end(),
                                    [](const cTTProp& m) { return m.exploded; });
            }));
        }
        steps.push_back(Act(LeaveTheSelection));
        Pass(IdOf(2), steps);
    }
}

TEST_F(TimeTrialTest, ModuleTwoMakesNoItemsOnAnyCourse) {
    for (uint32_t c = 0; c < 4; ++c) cProgressRecord::SetTimeTrialCourseValue(1, c, 1);
    std::vector<sKitStep> steps{Await(kMenu, 1, 900)};
    // With all courses open the menu starts on course 3 and each step checks before it flips, so
    // the order is 3, 0, 1, 2. The 60 frames outlast the 50-frame preview delay, so each course is
    // loaded before its check.
    for (int32_t step = 0; step < 4; ++step) {
        steps.push_back(Frames(60));
        steps.push_back(Act([] {
            const cTimeTrialModule* m = Running();
            return m->propHandlers[0].count == 0 && m->propHandlers[1].count == 0 && m->objectHandler.count == 0 &&
                   Flip(true);
        }));
    }
    steps.push_back(Act(LeaveTheSelection));
    Pass(IdOf(1), steps);
}

// ---- a whole run of each module ----

class TimeTrialModuleTest : public TimeTrialTest, public ::testing::WithParamInterface<int32_t> {};

// Sets the total 8 frames under the running module's own bronze, which leaves room for the frames
// up to the finish and stays slower than silver. For module 1 that is 982, between 870 and 990.
bool SetBronzeTotal() {
    const sTTCourseRecord* record = CourseTable().Record(0);
    Race()->hud.timer.SetValue(record->bronze - 8);
    return true;
}

TEST_P(TimeTrialModuleTest, AWholeRunEarnsBronzeUnlocksTheNextCourseAndLeavesWithOneReport) {
    const int32_t module = GetParam();
    sRunBuilder run(module);
    run.Start();
    run.steps.push_back(Act([] { return Select()->selected == 0 && Race()->courseIndex == 0; }));
    run.Laps(0, Def(module).laps, SetBronzeTotal);
    run.BackToTheSelection();
    // The selection opens again on the course the run unlocked.
    run.steps.push_back(Act([] { return Select()->selected == 1 && CourseTable().records[1].unlocked == 1; }));
    run.Leave();
    Pass(IdOf(module), run.steps, 100);
    const auto m = static_cast<uint32_t>(module);
    EXPECT_EQ(GetActivityMedalLevel(static_cast<uint32_t>(Def(module).activityBase)), 1);
    EXPECT_EQ(cProgressRecord::GetTimeTrialCourseValue(m, 0), 1);
    EXPECT_EQ(cProgressRecord::GetTimeTrialCourseValue(m, 1), 1);
    // One run opens one course; the course after the next must stay locked.
    EXPECT_EQ(cProgressRecord::GetTimeTrialCourseValue(m, 2), 0);
    const int32_t bronze = Def(module).courses[0].medals.bronze;
    EXPECT_LE(cProgressRecord::GetTimeTrialResultB(m, 0), bronze);
    EXPECT_GE(cProgressRecord::GetTimeTrialResultB(m, 0), bronze - 8);
}

TEST_P(TimeTrialModuleTest, ADeathInARunEndsTheModuleWithAFailure) {
    const int32_t module = GetParam();
    sRunBuilder run(module);
    run.Start();
    // The player is killed in the race, and the module must end with the report for a death. The
    // shared Pass helper expects a normal exit, so the kit is called directly.
    run.steps.push_back({.kind = eKitStep::kKill});
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(Mission(IdOf(module), run.steps, {false, 0, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The kit over each module: its player's death and arrest after each state
// it entered and its waits fired at random, over a run that earns nothing
// (gold held with a best no run beats) and the selection left after it; a
// module's runs in chunks that the shards share.
constexpr int32_t kRunChunks = 8;

// The parameters are the module's index and the chunk of its derived runs, so a module's long list
// can be shared out among several tests.
class TimeTrialKitTest : public TimeTrialTest, public ::testing::WithParamInterface<std::tuple<int32_t, int32_t>> {};

TEST_P(TimeTrialKitTest, TheDerivedRunsEndCleanly) {
    const int32_t module = std::get<0>(GetParam());
    const int32_t chunk = std::get<1>(GetParam());
    const auto m = static_cast<uint32_t>(module);
    const auto base = static_cast<uint32_t>(Def(module).activityBase);
    // Gold held and a best lap and total of one frame leave a run nothing to win, so it pays no
    // money and opens no course. Every derived run then starts from the same records as the one
    // before it.
    const auto hold = [&] {
        ClearModuleRecord(module);
        cProgressRecord::SetTimeTrialCourse(m, 0, 1, 1, 1);
        SetStoredMedal(base, 3);
    };
    hold();
    sRunBuilder run(module);
    run.Start();
    // No timer is set before the finish; the time driven does not matter, as it cannot beat one
    // frame.
    run.Laps(0, Def(module).laps);
    run.BackToTheSelection();
    run.Leave();
    const sKitMission mission = Mission(IdOf(module), run.steps, {false, 1, 0});
    // The plain pass records what the module went through, and the derived runs are built from
    // that trace.
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> pass = cMissionKit(*sRunner).RunPass(mission, &trace);
    // Asserted, because runs derived from a pass that broke off would cover only part of the
    // module and fail for the same cause.
    ASSERT_TRUE(pass.empty()) << JoinedFailures(pass);
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, trace);
    // Each chunk repeats the pass and derives the whole list, then takes its own part, so the
    // chunks do not depend on each other or on their order.
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, chunk);
    // The records are set again, as the pass above has just been through the results and the save.
    hold();
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(mission, runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Modules, TimeTrialModuleTest, ::testing::Values(0, 1, 2, 3, 4));
// Five modules times eight chunks make 40 tests. The range uses kRunChunks, so changing it there
// keeps the split and the tests in step.
INSTANTIATE_TEST_SUITE_P(Modules, TimeTrialKitTest,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3, 4), ::testing::Range(0, kRunChunks)));

}  // namespace
