// The street races through the mission director on the sample world: a
// whole run of each district module on one of its courses, the outcome
// rows, the grid, the recoveries and the kit's death and arrest runs; and
// the race's tables, the courses and the HUD's places without the game.
// One game serves the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"
#include "engine/world/PropManager.h"
#include "gui/frontend/RaceSelectApp.h"
#include "gui/pda/Pda.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/races/RaceDistricts.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionRequests.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

// The same seed starts the game and goes into each kit mission, so the runs of this program draw
// from one fixed start.
constexpr uint32_t kSeed = 7;
constexpr int32_t kPlayerCarModel = 2;

// Compares raw fixed-point words with no tolerance. That works for the course table because V
// rounds to the nearest word; a truncated literal would miss by one.
bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Turns units into fixed point with 4096 to the unit, rounded to the nearest word. The half is
// added away from zero because the cast cuts towards zero: -602.31 is -2467061.76 words, which
// becomes -2467062.26 and is cut to -2467062, where a plain cast would give -2467061. The height
// is 0, as the courses store it.
sFixedVector V(double x, double y) {
    return {static_cast<int32_t>(x * 4096.0 + (x < 0 ? -0.5 : 0.5)), static_cast<int32_t>(y * 4096.0 + (y < 0 ? -0.5 : 0.5)),
            0};
}

// --- the race's tables, without the game -----------------------------------------------------

TEST(StreetRaceTables, OutcomesReportTheirEnds) {
    // Kind 3 goes with a text that names the cause, kinds 0 and 1 carry text 0. The game tests
    // below expect the same triples as their kit reports, such as {false, 3, 1341} for a racer who
    // dropped out, so a change here must be made there too.
    const struct {
        int32_t outcome;
        uint32_t kind;
        uint32_t text;
    } rows[] = {
        {races::kOutcomeWastedOrBusted, 0, 0}, {races::kOutcomeRacerAttacked, 3, 1340},
        {races::kOutcomeDroppedOut, 3, 1341},  {races::kOutcomeNoVehicle, 3, 1342},
        {races::kOutcomeRuleBroken, 3, 1339},  {races::kOutcomeQuit, 1, 0},
    };
    for (const auto& row : rows) {
        const races::sEndReport report = races::OutcomeReport(row.outcome);
        // Ending before the finish does not pass the mission. A finished race is not a pass
        // either: the whole runs below expect {false, 2, 0}.
        EXPECT_FALSE(report.passed) << row.outcome;
        EXPECT_EQ(report.kind, row.kind) << row.outcome;
        EXPECT_EQ(report.textId, row.text) << row.outcome;
    }
    EXPECT_EQ(races::kFinishedReport.kind, 2u);
    EXPECT_EQ(races::kCancelledReport.kind, 1u);
}

TEST(StreetRaceTables, PlacesPayAndAwardByTheTable) {
    // Places count from 0, so the winner is place 0 with 300 and medal 3. Places 3 and 4 both get
    // nothing; the loop goes one past the four cars of a race to hold the table's end.
    const int32_t prizes[] = {300, 200, 100, 0, 0};
    const int32_t medals[] = {3, 2, 1, 0, 0};
    for (int32_t place = 0; place < 5; ++place) {
        EXPECT_EQ(races::PrizeForPlace(place), prizes[place]) << place;
        EXPECT_EQ(races::MedalForPlace(place), medals[place]) << place;
    }
}

TEST(StreetRaceTables, TimesShowFiveDigitsAndManoeuvresByTheDraw) {
    // 1:23 and 15 frames: 50 hundredths.
    EXPECT_EQ(races::RaceTimeDigits(1800 + 23 * 30 + 15), (std::array<int32_t, 5>{1, 2, 3, 5, 0}));
    // Minutes past nine wrap.
    EXPECT_EQ(races::RaceTimeDigits(11 * 1800)[0], 1);
    // A count of zero still gives all five digits rather than a shorter or blank time.
    EXPECT_EQ(races::RaceTimeDigits(0), (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
    // The draws sit on both sides of each border: 0 to 32 gives manoeuvre 0, 33 to 65 gives 1 and
    // 66 to 100 gives 2. Moving a border by one breaks exactly one of the middle rows.
    const struct {
        int32_t draw;
        uint32_t kind;
    } rows[] = {{0, 0}, {32, 0}, {33, 1}, {65, 1}, {66, 2}, {100, 2}};
    for (const auto& row : rows) EXPECT_EQ(races::cRacerMonitor::FinishManoeuvre(row.draw), row.kind) << row.draw;
}

TEST(StreetRaceTables, TheHudStandsAtTheLeftColumn) {
    // The three heights share one offset: with true each stands 40 further on than with false (236
    // and 196, 260 and 220, 200 and 160). Within one setting the clock is 36 past the place and
    // the lap counter 24 past the clock, so moving one alone changes the column's spacing.
    EXPECT_EQ(cRacer::HudX(1024, 768), 20);
    EXPECT_EQ(races::cPlayerRacer::ClockY(true), 236);
    EXPECT_EQ(races::cPlayerRacer::ClockY(false), 196);
    EXPECT_EQ(cRacer::LapCounterY(true), 260);
    EXPECT_EQ(cRacer::LapCounterY(false), 220);
    EXPECT_EQ(cRacer::PlaceY(true), 200);
    EXPECT_EQ(cRacer::PlaceY(false), 160);
}

TEST(StreetRaceTables, EveryCourseHasItsCountsGridAndEnds) {
    // One row for each activity from 76 to 83, grouped by district. The counts catch a point lost
    // from a list, while the first and last checkpoints and grid slots 1 and 4 catch a shifted or
    // swapped one. The start and finish headings are listed apart because they can differ: course
    // 76 starts at 180 and ends at 0.
    const struct {
        int32_t activity;
        uint16_t name;
        int32_t laps;
        size_t checkpoints;
        size_t route;
        size_t preview;
        int32_t heading;
        int32_t finishHeading;
        sFixedVector slot1;
        sFixedVector slot4;
        sFixedVector first;
        sFixedVector last;
    } rows[] = {
        {79, 861, 1, 34, 42, 28, 0, 0, V(-1376.23, -602.31), V(-1368.54, -613.76), V(-1372.53, -510.04),
         V(-1490.04, -760.01)},
        {80, 862, 1, 22, 29, 29, 90, 90, V(-1820.02, 156.23), V(-1830.05, 148.59), V(-1779.97, 152.50),
         V(-1819.87, 152.39)},
        {81, 863, 2, 24, 33, 35, 90, 90, V(-1940.00, 267.49), V(-1949.98, 272.52), V(-1869.86, 270.08),
         V(-1939.89, 269.94)},
        {76, 858, 1, 26, 34, 34, 180, 0, V(183.98, -222.56), V(191.29, -210.03), V(187.48, -259.99),
         V(509.90, -200.02)},
        {77, 860, 1, 22, 29, 41, 0, 90, V(168.74, -382.49), V(176.30, -395.01), V(160.07, -289.99),
         V(164.79, -430.07)},
        {78, 859, 2, 13, 19, 21, 0, 90, V(507.42, 37.45), V(512.59, 25.05), V(500.05, 129.99), V(510.13, -49.81)},
        {82, 864, 1, 19, 23, 23, 90, 0, V(-687.26, 1312.68), V(-697.59, 1307.43), V(-569.98, 1299.69),
         V(-689.99, 1519.88)},
        {83, 865, 1, 33, 47, 61, -90, -90, V(122.36, 1952.54), V(135.19, 1947.46), V(-30.05, 1950.06),
         V(270.02, 1870.07)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.activity);
        const races::sCourse* course = races::FindCourse(row.activity);
        // A missing course stops the whole test here, since the lines below read through the
        // pointer.
        ASSERT_NE(course, nullptr);
        EXPECT_EQ(course->nameText, row.name);
        EXPECT_EQ(course->laps, row.laps);
        EXPECT_EQ(course->checkpoints.size(), row.checkpoints);
        EXPECT_EQ(course->route.size(), row.route);
        EXPECT_EQ(course->preview.size(), row.preview);
        EXPECT_EQ(course->finishHeading, row.finishHeading);
        EXPECT_TRUE(Same((*course->grid)[0], row.slot1));
        // Index 3 is the fourth slot, the one GridSlot sends the player's car to. The game tests
        // depend on this entry.
        EXPECT_TRUE(Same((*course->grid)[3], row.slot4));
        // The cars of a grid all face the same way, so one heading in the row is enough for every
        // slot.
        for (int32_t heading : *course->gridHeadings) EXPECT_EQ(heading, row.heading);
        EXPECT_TRUE(Same(course->checkpoints.front(), row.first));
        EXPECT_TRUE(Same(course->checkpoints.back(), row.last));
        for (const sFixedVector& point : course->checkpoints) EXPECT_EQ(point.z, 0);
    }
    // The numbers on each side of the valid range have no course. Code that looks up an activity
    // from outside 76 to 83 must be ready for null.
    EXPECT_EQ(races::FindCourse(75), nullptr);
    EXPECT_EQ(races::FindCourse(84), nullptr);
}

TEST(StreetRaceTables, DistrictsListTheirCoursesAndOnlyOneCourseKeepsTheProps) {
    // The district index does not follow the script ids: 855, 856 and 857 have 0, 2 and 1. The
    // order of the courses matters as well, since the game tests choose a course by its line in
    // this list.
    const struct {
        const races::sDistrict& district;
        uint32_t scriptId;
        int32_t index;
        std::vector<int32_t> courses;
    } rows[] = {
        {races::CentreDistrict(), 855, 0, {79, 80, 81}},
        {races::NorthDistrict(), 856, 2, {82, 83}},
        {races::EastDistrict(), 857, 1, {76, 77, 78}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.district.scriptId, row.scriptId);
        EXPECT_EQ(row.district.districtIndex, row.index);
        // Copied into a vector so that length, order and values are compared in one step and a
        // mismatch prints both lists.
        EXPECT_EQ(std::vector<int32_t>(row.district.courses.begin(), row.district.courses.end()), row.courses);
    }
    for (int32_t activity = races::kFirstRaceActivity; activity <= races::kLastRaceActivity; ++activity) {
        // Course 77 is the one exception, and EachDistrictRunsACourseToItsResults sees it in the
        // running game: the full prop placement is on during that race and off during the other
        // two.
        EXPECT_EQ(races::CoursePropOption(activity), activity == 77 ? 1 : 0) << activity;
    }
}

// --- the game ---------------------------------------------------------------------------------

races::cAmbRace* Race() {
    // Asks the three district modules in turn and gives the race of the first that is running, or
    // null when none is. The acts call this afresh each time and return false on null, so a race
    // that ended early shows as a failed step instead of a read through an old pointer.
    if (auto* centre = racescentre::RunningRace()) return &centre->race;
    if (auto* north = racesnorth::RunningRace()) return &north->race;
    if (auto* east = raceseast::RunningRace()) return &east->race;
    return nullptr;
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// With no player entity this is the zero point, so a caller cannot tell that case from a player
// standing at the origin.
sFixedVector PlayerAt() {
    const cPlayer* player = PlayerTable().Get(0);
    return player != nullptr ? player->GetPosition() : sFixedVector{};
}

// Null both when no app is open and when the open one is something other than the race selection,
// so one null test covers both.
Gui::cSinglePlayerRaceSelectApp* Screen() {
    return dynamic_cast<Gui::cSinglePlayerRaceSelectApp*>(Pda().GetCurrentApp());
}

// What the runs saw, read by their acts.
struct sSeen {
    // Many of the first values are ones the tests would reject, such as a selection of -1, in a
    // car at the menu, a hold flag of -1 or a prompt armed during recovery. An act that never ran
    // then fails the check instead of passing it by chance.
    int32_t menuSelection = -1;
    bool inCarAtMenu = true;
    // Frame counts of the grid scene's and the race's start as AtGridScene and AtRace meet them.
    // Their difference is the measured length of the scene.
    uint32_t gridFrame = 0;
    uint32_t raceFrame = 0;
    int32_t wantedAfterGrid = -1;
    int32_t place = -1;
    int32_t finishTime = 0;
    bool clockPaused = false;
    // The race clock's count and the frames since the start, mid-race.
    int32_t clockMidRace = -1;
    int32_t framesMidRace = -1;
    bool propsAtRace = false;
    // Worked out by AtResults from the race's start and the finish time, not sampled from the
    // frame counter.
    int32_t resultsFrame = 0;
    int32_t choiceFrame = 0;
    bool quitArmedInRecovery = true;
    bool quitArmedAfter = false;
    sFixedVector carAt{};
    sFixedVector carAfterWater{};
    sFixedVector carBeforeFlip{};
    sFixedVector lastCheckpoint{};
    bool finishedOnFoot = false;
    int32_t opponentsFinishedFirst = 0;
    std::array<int32_t, 2> parkedCars{-1, -1};
    bool monitorLetGo = false;
    bool stillRacing = false;
    bool racesTheNewCar = false;
    bool stayedInView = false;
    int32_t holdFlagAtResults = -1;
    bool watchingAgain = false;
    int32_t laps = 0;
    // Whether the new-record text was listed, frame by frame from the
    // results.
    std::vector<bool> recordShown;
    sFixedVector carBeforeDeath{};
    int32_t headingBeforeDeath = 0;
    int32_t headingAfter = 0;
    bool recoveredDead = false;
    int32_t opponentsRammed = 0;
    int32_t opponentsStillDriving = 0;
};
// The acts take no arguments and are called by the kit in the middle of a run, so what they find
// and what they need passes through these globals. A test that runs several missions clears gSeen
// between them, or values of the last run remain.
sSeen gSeen;
int32_t gCourse = 0;
// Read when the SetWanted act runs, not when the steps are built, so it has to hold its value
// until the run is over.
int32_t gWanted = 0;

// Notes how the screen opened before touching it, as the tap changes the selection. The line is
// tapped only when it is not the selected one already, and the confirm's own result decides the
// step.
bool PickCourse() {
    Gui::cSinglePlayerRaceSelectApp* screen = Screen();
    if (screen == nullptr) return false;
    gSeen.menuSelection = screen->Selection();
    gSeen.inCarAtMenu = Player().GetVehicle().IsValid();
    if (screen->Selection() != gCourse) screen->TapLine(gCourse);
    return screen->Confirm();
}
bool CancelMenu() {
    Gui::cSinglePlayerRaceSelectApp* screen = Screen();
    if (screen == nullptr) return false;
    screen->GoBack();
    return true;
}
// Forty units behind the grid, out of its marker.
sFixedVector BehindTheGrid() {
    races::cAmbRace* race = Race();
    if (race == nullptr || race->course == nullptr) return PlayerAt();
    const sFixedVector slot = (*race->course->grid)[3];
    const sFixedVector first = race->course->checkpoints.front();
    const int32_t dx = slot.x - first.x;
    const int32_t dy = slot.y - first.y;
    // The length is the sum of the two sides, not the straight distance, so the 40 units are
    // shared between the axes. On course 79 the slot lies 3.99 and -103.72 from the first
    // checkpoint, sum 107.71, which moves the point by about 1.48 and -38.52, away from the
    // course. The minimum of 1 keeps the division valid if both points coincide.
    const int32_t length = std::max(std::abs(dx) + std::abs(dy), 1);
    // Widened before multiplying: about a hundred units in fixed point, times 40, times one unit,
    // is far beyond 32 bits.
    return {slot.x + static_cast<int32_t>(int64_t{dx} * 40 * kFixedOne / length),
            slot.y + static_cast<int32_t>(int64_t{dy} * 40 * kFixedOne / length), 0};
}
sFixedVector GridSlot() {
    // The player's slot is the last of the four. Without a race the step falls back to where he
    // stands, so the drive goes nowhere and the wait for the grid scene after it fails.
    races::cAmbRace* race = Race();
    return race != nullptr && race->course != nullptr ? (*race->course->grid)[3] : PlayerAt();
}
bool AtGridScene() {
    gSeen.gridFrame = ScriptFrameCounter();
    return Race() != nullptr;
}
bool AtRace() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    gSeen.raceFrame = ScriptFrameCounter();
    // Read on the first step after the race state is seen, so it shows what the grid left of the
    // level that SetWanted gave before the drive to the marker.
    gSeen.wantedAfterGrid = Player().GetWantedLevel();
    gSeen.propsAtRace = PropManager().IsFullPlacement();
    return true;
}
bool SetWanted() { return Player().SetWantedLevel(gWanted, false, false, true); }
// The player's car onto the checkpoint he heads for.
bool DriveToNextCheckpoint() {
    // The car is set down on the checkpoint rather than driven there, and the race notices it in
    // the frames that follow. Finish therefore puts two frames after each call, and calls it once
    // for every checkpoint of every lap.
    races::cAmbRace* race = Race();
    const Vehicle car = Player().GetVehicle();
    if (race == nullptr || !car.IsValid()) return false;
    // Checkpoints that lie within one circle (a U-turn's) pass together.
    if (race->player.racer.finished != 0) return true;
    // Overwritten at each checkpoint, so the last pair before the finish remains. Both numbers are
    // taken in the same step, which lets the test demand that the clock is not ahead of the frames
    // that have passed.
    if (race->player.clock.Exists()) {
        gSeen.clockMidRace = race->player.clock.GetValue();
        gSeen.framesMidRace = static_cast<int32_t>(ScriptFrameCounter() - gSeen.raceFrame);
    }
    return car.SetPosition(race->player.racer.NextCheckpointPoint(), 0, 1);
}
// The opponents that cross the line before the player.
int32_t gAhead = 1;
bool FinishOpponentsAhead() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    // The opponents finish through their own Finish call, before the player's drive begins. Since
    // places count from 0, gAhead finishers leave the player at place gAhead: with 2 ahead he is
    // third and gets 100. The count may not exceed the number of opponents.
    for (int32_t k = 0; k < gAhead; ++k) {
        race->opponents[static_cast<size_t>(k)].racer.Finish();
        ++gSeen.opponentsFinishedFirst;
    }
    return true;
}
bool AtResults() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    gSeen.place = race->player.racer.place;
    gSeen.finishTime = race->player.racer.finishTime;
    gSeen.laps = race->player.racer.lapsDone;
    // Stays at -1 when there is no player entity, so a missing player is not taken for a lowered
    // flag.
    if (cPlayer* player = PlayerTable().Get(0)) gSeen.holdFlagAtResults = player->CamManager().GetHoldFlag() ? 1 : 0;
    gSeen.clockPaused = !race->player.clock.Exists();
    // The finish's frame: the results follow it at once, however many
    // of the drive's steps were left.
    gSeen.resultsFrame = static_cast<int32_t>(race->race.startFrame) + race->player.racer.finishTime;
    return true;
}
constexpr uint16_t kNewRecordText = 1332;
// One sample per call. Finish calls it with one frame between calls, so the index in the list is
// the number of frames since the results were first seen.
bool SampleTheRecordText() {
    if (Race() == nullptr) return false;
    gSeen.recordShown.push_back(HUDText::List(HUDText::kFreeTexts).ContainsId(kNewRecordText));
    return true;
}
bool AtChoice() {
    gSeen.choiceFrame = static_cast<int32_t>(ScriptFrameCounter());
    return Race() != nullptr;
}
bool DamageOnTheGrid() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    // Posts the event the race listens for instead of damaging a car, which tests the race's
    // answer without depending on a collision.
    PostEvent(race->race.onGridDamage);
    return true;
}
bool DropAnOpponent() {
    races::cAmbRace* race = Race();
    // Refuses an opponent who is already out of the race, since retiring him again would not show
    // that a drop-out is what ends it.
    if (race == nullptr || !race->opponents[1].racer.InRace()) return false;
    race->opponents[1].racer.Retire(false);
    return true;
}
bool OverTheTimeLimit() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    // Moves the start back instead of running the frames. The time elapsed is at the limit at
    // once; 54,000 frames are 30 minutes at 30 frames a second.
    race->race.startFrame = ScriptFrameCounter() - races::kRaceFrameLimit;
    return true;
}
bool QuitFromThePda() {
    // An unarmed prompt fails the step, so each run that ends through this act also shows that the
    // player could quit at that moment.
    if (Race() == nullptr || !Race()->quitPrompt.IsArmed()) return false;
    FireHudQuitCallback();
    return true;
}
bool IntoWater() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    // The recovery state is entered directly, with no water needed. The prompt is read in the same
    // step, before another frame runs, so it has to be taken down on entering the state and not
    // later in the fade.
    race->SetState(MVK_SCRIPT_FN(races::cAmbRace::INWATER));
    gSeen.quitArmedInRecovery = race->quitPrompt.IsArmed();
    return true;
}
bool FlipOver() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    // The car is not really turned over, and its place must be noted before the state changes, as
    // the recovery may move it from then on.
    gSeen.carBeforeFlip = Player().GetVehicle().GetPosition();
    race->SetState(MVK_SCRIPT_FN(races::cAmbRace::FLIPCAR));
    gSeen.quitArmedInRecovery = race->quitPrompt.IsArmed();
    return true;
}
bool LookAfterWater() {
    races::cAmbRace* race = Race();
    if (race == nullptr || !race->race.HasCheckpoints()) return false;
    gSeen.carAfterWater = Player().GetVehicle().IsValid() ? Player().GetVehicle().GetPosition() : sFixedVector{};
    // The course's last checkpoint, which is where a car goes that has not yet passed the first
    // one. On a loop that is the nearest point behind the start.
    gSeen.lastCheckpoint = race->race.checkpoints[race->race.checkpointCount - 1];
    return true;
}
bool LookAfterRecovery() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    gSeen.carAt = Player().GetVehicle().IsValid() ? Player().GetVehicle().GetPosition() : sFixedVector{};
    gSeen.quitArmedAfter = race->quitPrompt.IsArmed();
    return true;
}
bool LookAtTheFinishOnFoot() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    gSeen.finishedOnFoot = race->player.racer.finished != 0;
    return true;
}
// The player's car dies under him in the recovery's fade, turned across
// the course first so that a recovery's turn would show.
bool KillTheCar() {
    const Vehicle car = Player().GetVehicle();
    if (Race() == nullptr || !car.IsValid() || car.GetEntity() == nullptr) return false;
    // The turn comes before the notes and the kill. The heading compared later is the turned one,
    // so a recovery that lined the dead car up with the course would be off by about 90 degrees.
    if (!car.SetHeading((car.GetHeading() + 90) % 360)) return false;
    gSeen.carBeforeDeath = car.GetPosition();
    gSeen.headingBeforeDeath = car.GetHeading();
    return car.GetEntity()->Kill();
}
bool LookAfterTheDeadCar() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    const Vehicle car = Player().GetVehicle();
    gSeen.carAt = car.IsValid() ? car.GetPosition() : sFixedVector{};
    // With no car the heading is -1, while recoveredDead below also turns false, so a player
    // thrown out of the car cannot pass for one still sitting in it.
    gSeen.headingAfter = car.IsValid() ? car.GetHeading() : -1;
    gSeen.recoveredDead = car.IsValid() && !car.IsAlive();
    gSeen.quitArmedAfter = race->quitPrompt.IsArmed();
    const sScriptProcessRecord* record = ScriptProbe().Record(*race);
    // The record keeps the state as a qualified name, so only its end is compared. The null tests
    // come first because a string view may not be made from a null pointer.
    gSeen.stillRacing = record != nullptr && record->state != nullptr &&
                        std::string_view(record->state).ends_with("cAmbRace::DORACE");
    return true;
}
// Every opponent's car rammed again and again by the player's car, as
// traffic or the player may do on the way: collision blows hard enough
// that its occupants are asked to answer them.
bool RamTheOpponents() {
    races::cAmbRace* race = Race();
    cEntity* mine = Player().GetVehicle().GetEntity();
    if (race == nullptr || mine == nullptr) return false;
    for (cNpcRacer& opponent : race->opponents) {
        auto* car = dynamic_cast<cVehicle*>(opponent.racer.ped.GetVehicle().GetEntity());
        // An opponent without a car is passed over and not counted, which keeps opponentsRammed
        // equal to the cars that were really hit.
        if (car == nullptr) continue;
        sDamageInfo blow;
        blow.attacker = mine;
        blow.amount = 12;
        blow.damageKind = cVehicle::kDamageCollision;
        blow.options = sDamageInfo::kNonLethal;
        // Taken before the first blow and put back after each one, so thirty blows of 12 never add
        // up.
        const int32_t health = car->GetHealth();
        // Each blow is mended again: the driver is asked thirty times, the
        // car never burns.
        for (int32_t hit = 0; hit < 30; ++hit) {
            car->TakeDamage(blow);
            car->SetHealth(health);
        }
        ++gSeen.opponentsRammed;
    }
    return true;
}
bool LookAtTheOpponents() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    for (const cNpcRacer& opponent : race->opponents) {
        // Driving means three things at once: the ped exists, he has not retired, and he is in a
        // vehicle. A driver who got out fails the last even while the race still counts him.
        if (opponent.racer.ped.IsValid() && opponent.racer.retired == 0 && opponent.racer.ped.GetVehicle().IsValid()) {
            ++gSeen.opponentsStillDriving;
        }
    }
    return true;
}
// The player on foot across the finish, with every checkpoint before it
// passed.
sFixedVector FinishLine() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return PlayerAt();
    // Asking for this point also changes the race: the lap count is set to the last lap and the
    // next checkpoint to the final one. With one lap and 26 checkpoints that is lap 0 and
    // checkpoint 25. Crossing the line would then be a finish, if the player were in a car.
    race->player.racer.lapsDone = race->race.laps - 1;
    race->player.racer.checkpoint = race->race.checkpointCount - 1;
    return race->race.checkpoints[race->race.checkpointCount - 1];
}


// Vehicles standing within radius units of the point.
int32_t CarsNear(const sFixedVector& point, int32_t radius) {
    cPool& pool = EntityPool(kVehiclePool);
    int32_t count = 0;
    for (uint32_t i = 0; i < pool.Capacity(); ++i) {
        void* element = pool.ElementAt(i);
        // The pool is walked by raw slot, and a free slot holds no vehicle, so it must be skipped
        // before the cast.
        if (pool.IsFree(element)) continue;
        const sFixedVector at = static_cast<cVehicle*>(element)->GetPosition();
        const int64_t dx = at.x - point.x;
        const int64_t dy = at.y - point.y;
        // Compares squares, in 64 bits, to avoid a root: a radius of 3 means 3 * kFixedOne
        // squared. Height is left out, so a car above or below the point counts too, and one
        // exactly on the radius is inside.
        if (dx * dx + dy * dy <= int64_t{radius} * radius * kFixedOne * kFixedOne) ++count;
    }
    return count;
}
bool LookAtTheMenu() {
    if (Screen() == nullptr) return false;
    gSeen.inCarAtMenu = Player().GetVehicle().IsValid();
    const races::sDistrict& district = races::CentreDistrict();
    // Place 0 is the one the test has already filled, place 1 the one left to the race. A radius
    // of 3 takes in a car that settled a little off its mark but not the rest of the street.
    gSeen.parkedCars[0] = CarsNear(district.parked[0].position, 3);
    gSeen.parkedCars[1] = CarsNear(district.parked[1].position, 3);
    return true;
}
// The first opponent over the line, then its car wrecked: the race goes on.
bool FinishAndWreckAnOpponent() {
    races::cAmbRace* race = Race();
    if (race == nullptr || !race->opponents[0].vehicle.IsValid()) return false;
    // The handle is copied before the opponent finishes, and the wreck goes through the copy. The
    // finish must come first: the same explosion while he is still racing would be the wreck of an
    // active racer.
    const Vehicle car = race->opponents[0].vehicle;
    race->opponents[0].racer.Finish();
    gSeen.monitorLetGo = false;
    return car.Explode();
}
bool LookAtTheMonitor() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    // Letting go means both the opponent pointer and the vehicle handle are cleared. The wreck
    // itself is still in the world, so a handle that stayed valid would keep the monitor watching
    // it.
    gSeen.monitorLetGo = race->monitors[0].opponent == nullptr && !race->monitors[0].vehicle.IsValid();
    gSeen.stillRacing = race->race.retiredCount == 0 && race->quitPrompt.IsArmed();
    return true;
}
// The player's car beside the first opponent's, for the camera behind it to
// come round to him.
bool BesideTheOpponent() {
    races::cAmbRace* race = Race();
    const Vehicle mine = Player().GetVehicle();
    if (race == nullptr || !mine.IsValid() || !race->monitors[0].vehicle.IsValid()) return false;
    // Five units along x and at the same height, close enough for the opponent to be in the
    // picture once the camera has followed.
    const sFixedVector at = race->monitors[0].vehicle.GetPosition();
    return mine.SetPosition({at.x + 5 * kFixedOne, at.y, at.z}, 0, 1);
}
// The first opponent's stuck check with the player's car beside it: the
// opponent will not be moved where he can see it.
bool StuckInView() {
    races::cAmbRace* race = Race();
    const Vehicle mine = Player().GetVehicle();
    if (race == nullptr || !mine.IsValid() || !race->monitors[0].vehicle.IsValid()) return false;
    const Vehicle car = race->monitors[0].vehicle;
    const sFixedVector before = car.GetPosition();
    // Set beside it again, because the opponent has driven on during the five frames since
    // BesideTheOpponent.
    mine.SetPosition({before.x + 5 * kFixedOne, before.y, before.z}, 0, 1);
    // Called directly instead of waiting for the monitor's timer, so the places before and after
    // belong to the same frame and ordinary driving adds nothing to the difference.
    race->monitors[0].MONITOR_IsStuck();
    const sFixedVector after = car.GetPosition();
    // Less than one unit over both axes counts as not moved.
    gSeen.stayedInView = std::abs(after.x - before.x) + std::abs(after.y - before.y) < kFixedOne;
    // Watching again: a new circle and a new 120 frames.
    gSeen.watchingAgain = race->monitors[0].area.IsValid();
    return true;
}
// Filled during the run by NoteTheNewCar and read later through NewCarAt. The step list is built
// before the car exists, so the place cannot be written into it.
sFixedVector gNewCarAt{};
bool NoteTheNewCar() {
    const Vehicle car = Player().GetVehicle();
    if (!car.IsValid()) return false;
    gNewCarAt = car.GetPosition();
    return true;
}
sFixedVector NewCarAt() { return gNewCarAt; }
bool LookAtTheRacedCar() {
    races::cAmbRace* race = Race();
    if (race == nullptr) return false;
    const Vehicle now = Player().GetVehicle();
    // The same entity is required, not just a valid vehicle, because the race could still hold the
    // car he left behind.
    gSeen.racesTheNewCar = now.IsValid() && race->player.vehicle.GetEntity() == now.GetEntity() &&
                           race->player.inVehicle != 0;
    return true;
}

// The three values have to agree: course is the line of activity in the list of district id. {856,
// 1, 83} holds because 83 is the second of {82, 83}. The menu is driven by course, while the
// checkpoints and the records come from activity.
struct sDistrictCase {
    uint32_t id;
    int32_t course;
    int32_t activity;
};

class StreetRaceGameTest : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture. StreetRaceKitTest inherits it and so gets a
    // game of its own, after the one before has been deleted.
    static void SetUpTestSuite() {
        sRunner = new cHeadlessScriptRunner();
        std::string error;
        if (!sRunner->StartGame(kSeed, error)) {
            // SetUp takes an empty text to mean that the game is running, so a failure without a
            // message needs a text of its own.
            sStartError = error.empty() ? "the game did not start" : error;
            return;
        }
        if (sRunner->RunUntilWorldStart(60) <= 0) sStartError = "the world did not start";
        MissionDirector().RefreshWorld();
        MissionDirector().Titler();
        MissionRestarter();
        sRunner->RunFrames(60);
        ResetGarageMarkers(0, 0, 0);
        // Ends noted while the world was starting belong to no test and are dropped before the
        // first one runs.
        ScriptProbe().ClearMissionEnds();
    }
    static void TearDownTestSuite() {
        delete sRunner;
        sRunner = nullptr;
    }
    void SetUp() override {
        // A failed start is reported by each test of the suite, before anything touches the
        // runner.
        ASSERT_TRUE(sStartError.empty()) << sStartError;
        gSeen = {};
        gCourse = 0;
        // A mission that failed in the test before may have left a restart on offer, which is
        // declined so that it does not come into the next launch.
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        LeaveCar();
        sRunner->RunFrames(30);
    }
    static void LeaveCar() {
        const sFixedVector at = PlayerAt();
        // Three units to the side at the same height, so that he does not stand in the car he
        // left. The frames after it let the exit take effect; they also run when he was on foot
        // already.
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo({at.x, at.y + 3 * kFixedOne, at.z}, 1, 0);
        sRunner->RunFrames(5);
    }

    // Up to the race: the course picked, a car, the grid scene and the
    // start.
    static std::vector<sKitStep> ToTheRace() {
        // The order is relied on elsewhere: EachOutcomeRowEndsWithItsReport cuts the list after
        // its fourth step, with the player in a car on the way to the grid. The wanted level is
        // set before the drive because the grid scene starts when the car reaches the marker. The
        // limit of 400 frames for the race state leaves room for a scene of 243.
        return {
            {.kind = eKitStep::kAwaitApp, .value = 43, .limit = 300},
            {.kind = eKitStep::kAct, .act = PickCourse},
            {.kind = eKitStep::kAwaitState, .state = "cAmbRace::GOTOSTART", .limit = 300},
            {.kind = eKitStep::kVehicleIn, .value = kPlayerCarModel},
            {.kind = eKitStep::kFrames, .value = 5},
            {.kind = eKitStep::kWantedLevel, .value = 0},
            {.kind = eKitStep::kAct, .act = SetWanted},
            {.kind = eKitStep::kDriveTo, .pointOf = GridSlot},
            {.kind = eKitStep::kAwaitState, .state = "cAmbRace::GRIDSCENE", .limit = 60},
            {.kind = eKitStep::kAct, .act = AtGridScene},
            {.kind = eKitStep::kAwaitState, .state = "cAmbRace::DORACE", .limit = 400},
            {.kind = eKitStep::kAct, .act = AtRace},
        };
    }
    // Every checkpoint of every lap, then the results and the continue.
    static void Finish(std::vector<sKitStep>& steps, const races::sCourse& course, int32_t sampledFrames = 0) {
        // Course 78 has 13 checkpoints and 2 laps, which gives 26 passes and at least 52 frames of
        // driving. If some checkpoints pass together, the calls left over do nothing, so the count
        // may be too high but not too low.
        const size_t passes = course.checkpoints.size() * static_cast<size_t>(course.laps);
        for (size_t i = 0; i < passes; ++i) {
            steps.push_back({.kind = eKitStep::kAct, .act = DriveToNextCheckpoint});
            steps.push_back({.kind = eKitStep::kFrames, .value = 2});
        }
        steps.push_back({.kind = eKitStep::kAwaitState, .state = "cAmbRace::RESULTS", .limit = 30});
        steps.push_back({.kind = eKitStep::kAct, .act = AtResults});
        // The samples start right at the results, before the wait for the prompt, because the
        // record text can be seen blinking only from its first frame here.
        for (int32_t i = 0; i < sampledFrames; ++i) {
            steps.push_back({.kind = eKitStep::kAct, .act = SampleTheRecordText});
            steps.push_back({.kind = eKitStep::kFrames, .value = 1});
        }
        steps.push_back({.kind = eKitStep::kAwaitObjective, .value = 377, .limit = 300});
        steps.push_back({.kind = eKitStep::kAct, .act = AtChoice});
        // Fires the quit button's wait by name, which ends the mission from the results in place
        // of a key press.
        steps.push_back({.kind = eKitStep::kFireWait, .state = "cAmbRace::RESULTS_QuitButton"});
    }
    sKitMission Mission(uint32_t id, std::vector<sKitStep> steps, sKitReport report, int32_t earnings = 0) {
        // The steps are kept in the member for the length of the test, so they remain in place
        // even if the mission only refers to them. A second call replaces them, so a mission must
        // have been run before the next one is built.
        mSteps = std::move(steps);
        sKitMission mission;
        mission.missionId = id;
        mission.pass = mSteps;
        mission.passReport = report;
        // Death and arrest share one report, kind 0 with no text, the same as the row for wasted
        // or busted in the outcome table.
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.earnings = earnings;
        mission.seed = kSeed;
        return mission;
    }
    sKitMission WholeRun(const sDistrictCase& row, int32_t earnings) {
        // Building the run also sets the global that PickCourse reads. Between this and the run
        // nothing may change gCourse, or the car would follow one course's checkpoints on another
        // course's race.
        gCourse = row.course;
        std::vector<sKitStep> steps = ToTheRace();
        // FindCourse is read through without a test, so the activity must be one from 76 to 83.
        Finish(steps, *races::FindCourse(row.activity));
        return Mission(row.id, std::move(steps), {false, 2, 0}, earnings);
    }
    std::vector<std::string> RunKit(const sKitMission& mission, const cMissionKit::sRun& run = {}) {
        // A fresh kit for each run on the shared game. An empty list of failures means that every
        // step and the report were as expected.
        cMissionKit kit(*sRunner);
        return kit.Run(mission, run);
    }
    static void ClearCourseRecord(int32_t activity) {
        // Each course has one entry for its best time, from 14 on in the order of the activities.
        // A stored 0 counts as no time yet, so the next finish is a new record.
        cProgressRecord::SetSingleValue(14 + static_cast<uint32_t>(activity - races::kFirstRaceActivity), 0);
    }

    static inline cHeadlessScriptRunner* sRunner = nullptr;
    static inline std::string sStartError;
    std::vector<sKitStep> mSteps;
};

// Each district on one of its courses: the selection opens on the stored
// index, the grid scene lasts its 243 frames, the race is won against three
// opponents, and the results pay 300, award gold and keep the first time.
TEST_F(StreetRaceGameTest, EachDistrictRunsACourseToItsResults) {
    const sDistrictCase rows[] = {{855, 0, 79}, {856, 1, 83}, {857, 1, 77}};
    for (const sDistrictCase& row : rows) {
        SCOPED_TRACE(row.id);
        gSeen = {};
        // Without this an earlier, faster run in the same game could keep its time and the check
        // of the stored entry would fail.
        ClearCourseRecord(row.activity);
        const int32_t money = Player().GetMoney();
        const std::vector<std::string> failures = RunKit(WholeRun(row, 300));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.menuSelection, 0);
        EXPECT_FALSE(gSeen.inCarAtMenu);
        const uint32_t grid = gSeen.raceFrame - gSeen.gridFrame;
        // The parts add up to 15 + 3 + 15 + 120 + 90 = 243 frames. Up to 3 more are allowed for
        // the steps that read the counter at each end.
        EXPECT_GE(grid, 15u + 3u + 15u + 120u + 90u);
        EXPECT_LE(grid, 15u + 3u + 15u + 120u + 90u + 3u);
        EXPECT_EQ(gSeen.place, 0);
        EXPECT_TRUE(gSeen.clockPaused);
        // The clock counts the race's frames from 0 (it expired at once
        // when its value word was the 0 it starts from).
        EXPECT_GT(gSeen.clockMidRace, 0);
        EXPECT_LE(gSeen.clockMidRace, gSeen.framesMidRace);
        // The camera manager's hold flag is down for the results and up
        // again after them.
        EXPECT_EQ(gSeen.holdFlagAtResults, 0);
        ASSERT_NE(PlayerTable().Get(0), nullptr);
        EXPECT_TRUE(PlayerTable().Get(0)->CamManager().GetHoldFlag());
        EXPECT_EQ(Player().GetMoney() - money, 300);
        EXPECT_EQ(GetActivityMedalLevel(static_cast<uint32_t>(row.activity)), 3);
        // Activity 79 is entry 14 + 3 = 17, 83 is entry 21 and 77 is entry 15. An entry holds 16
        // bits, so the finish time is cut to the same width before comparing.
        EXPECT_EQ(cProgressRecord::GetSingleValue(14 + static_cast<uint32_t>(row.activity - 76)),
                  static_cast<uint16_t>(gSeen.finishTime));
        EXPECT_GT(gSeen.finishTime, 0);
        // A new medal waits 210 frames for the prompt.
        EXPECT_GE(gSeen.choiceFrame - gSeen.resultsFrame, 209);
        EXPECT_EQ(gSeen.propsAtRace, row.activity == 77);
        // Whatever the course asked for during the race, the full placement must be back
        // afterwards for the rest of the world.
        EXPECT_TRUE(PropManager().IsFullPlacement());
        LeaveCar();
    }
}

// What the race asks of the mission flow, handed on to the director's
// answers; the autosave requests are counted on the way.
class cAutosaveCount final : public iMissionRequests {
public:
    // Holds a reference, so the answers it wraps must outlive it.
    explicit cAutosaveCount(iMissionRequests& answers) : mAnswers(answers) {}
    void ToggleEnvironmentOverlay(bool load) override { mAnswers.ToggleEnvironmentOverlay(load); }
    void RequestMission(uint32_t missionId) override { mAnswers.RequestMission(missionId); }
    bool IsMissionStandIn(uint32_t missionId) const override { return mAnswers.IsMissionStandIn(missionId); }
    void ReplaceRunningMission(uint32_t missionId) override { mAnswers.ReplaceRunningMission(missionId); }
    void SetMissionActive(bool active) override { mAnswers.SetMissionActive(active); }
    bool IsFirstMissionForced() const override { return mAnswers.IsFirstMissionForced(); }
    bool IsEndGameStarted() const override { return mAnswers.IsEndGameStarted(); }
    bool GetEntryCost(int32_t recordIndex, uint32_t& item, uint32_t& amount) const override {
        return mAnswers.GetEntryCost(recordIndex, item, amount);
    }
    bool HasNoPendingPrerequisites(uint32_t missionId) const override {
        return mAnswers.HasNoPendingPrerequisites(missionId);
    }
    bool IsMission947Reached() const override { return mAnswers.IsMission947Reached(); }
    void SetMissionStatus(uint32_t missionId, uint32_t status) override {
        mAnswers.SetMissionStatus(missionId, status);
    }
    void SetAmbientMissionsStopped(bool stopped) override { mAnswers.SetAmbientMissionsStopped(stopped); }
    void CheckCompletionAwards() override { mAnswers.CheckCompletionAwards(); }
    void AutosaveAfterPass() override {
        // Counted and still handed on, so the mission flow behaves as it would without the
        // counter.
        ++requests;
        mAnswers.AutosaveAfterPass();
    }

    int32_t requests = 0;

private:
    iMissionRequests& mAnswers;
};

// The lengths of the runs of equal values, from the first.
std::vector<int32_t> RunLengths(const std::vector<bool>& values) {
    // A new run starts at the first value and at each change. For on, on, off, on the result is 2,
    // 1, 1; an empty list gives no runs.
    std::vector<int32_t> runs;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i == 0 || values[i] != values[i - 1]) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

// The places in turn on two courses: each pays by its place and keeps the
// better medal; the new-record text blinks (15 frames on, 10 off) only for
// a new best time, and the save is asked for only when the medal or the
// time improved.
TEST_F(StreetRaceGameTest, EachPlacePaysAndOnlyAnImprovementAsksForASave) {
    // Two full blinks of 15 + 10 frames and the first 5 of a third: 55. The last run is cut short
    // by the end of the sampling, not by the text.
    constexpr int32_t kSampled = 55;
    // A negative value cannot be a stored time, while 0 is needed to mean that no time is kept.
    constexpr int32_t kKeep = -1;
    // The rows build on each other and may not be reordered: the second and third test against the
    // gold and the time that the first left on course 78. The medal column is the level expected
    // after the race, so second place shows 3, not its own 2. In the last row a best time of 1
    // frame cannot be beaten, which leaves the medal as the only improvement.
    const struct {
        const char* what;
        sDistrictCase course;
        int32_t ahead;
        // The best time stored before the race (kKeep: what the row before
        // left).
        int32_t storedBest;
        int32_t prize;
        int32_t medal;
        bool newRecord;
        bool improved;
    } rows[] = {
        {"a first finish, won", {857, 2, 78}, 0, 0, 300, 3, true, true},
        {"second after it, slower", {857, 2, 78}, 1, kKeep, 200, 3, false, false},
        {"fourth after it", {857, 2, 78}, 3, kKeep, 0, 3, false, false},
        {"third on a course without a medal whose best is out of reach", {855, 1, 80}, 2, 1, 100, 1, false, true},
    };
    // The last row needs course 80 without a medal, as its first bronze is what has to cause the
    // save.
    ASSERT_EQ(GetActivityMedalLevel(80), 0);
    // The present answers must be looked up before the counter is registered, or it would find
    // itself and call itself without end.
    iMissionRequests* answers = cSeam<iMissionRequests>::Find();
    ASSERT_NE(answers, nullptr);
    cAutosaveCount count(*answers);
    // Registered until the test ends. It is declared after the counter so that it is destroyed
    // first and the seam never points to a dead object.
    const cSeamRegistration<iMissionRequests> counting(count);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t activity = row.course.activity;
        const uint32_t entry = 14 + static_cast<uint32_t>(activity - races::kFirstRaceActivity);
        if (row.storedBest != kKeep) cProgressRecord::SetSingleValue(entry, static_cast<uint16_t>(row.storedBest));
        const uint16_t bestBefore = cProgressRecord::GetSingleValue(entry);
        const int32_t medalBefore = GetActivityMedalLevel(static_cast<uint32_t>(activity));
        gSeen = {};
        gCourse = row.course.course;
        gAhead = row.ahead;
        std::vector<sKitStep> steps = ToTheRace();
        if (row.ahead > 0) {
            // These frames also make the finish later than in the first row, which adds none.
            // Second and fourth place on course 78 are therefore slower than the stored time and
            // set no record.
            steps.push_back({.kind = eKitStep::kFrames, .value = 60});
            steps.push_back({.kind = eKitStep::kAct, .act = FinishOpponentsAhead});
        }
        Finish(steps, *races::FindCourse(activity), kSampled);
        const int32_t money = Player().GetMoney();
        // Cleared directly before the run, so that only requests from this race are counted.
        count.requests = 0;
        const std::vector<std::string> failures =
            RunKit(Mission(row.course.id, std::move(steps), {false, 2, 0}, row.prize));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gSeen.place, row.ahead);
        EXPECT_EQ(Player().GetMoney() - money, row.prize);
        // A worse place does not take a medal away: second after a win keeps level 3.
        EXPECT_EQ(GetActivityMedalLevel(static_cast<uint32_t>(activity)), std::max(medalBefore, row.medal));
        if (activity == 78) {
            EXPECT_EQ(gSeen.laps, 2) << "the loop is driven twice";
        }
        EXPECT_EQ(cProgressRecord::GetSingleValue(entry),
                  row.newRecord ? static_cast<uint16_t>(gSeen.finishTime) : bestBefore);
        // A new medal holds the prompt for 210 frames, else 60.
        const int32_t wait = gSeen.choiceFrame - gSeen.resultsFrame;
        if (row.medal > medalBefore) {
            EXPECT_GE(wait, 209);
        } else {
            EXPECT_GE(wait, 59);
            // The upper limit tells the short wait of 60 from the long one of 210, which would
            // satisfy the lower limit as well.
            EXPECT_LT(wait, 100);
        }
        EXPECT_EQ(count.requests, row.improved ? 1 : 0);
        // The sizes must match before the run lengths mean anything; a shorter list would mean
        // that some samples were not taken.
        ASSERT_EQ(gSeen.recordShown.size(), static_cast<size_t>(kSampled));
        if (row.newRecord) {
            EXPECT_EQ(RunLengths(gSeen.recordShown), (std::vector<int32_t>{15, 10, 15, 10, 5}));
            EXPECT_TRUE(gSeen.recordShown.front()) << "the results open in the flash's on phase";
        } else {
            EXPECT_EQ(std::count(gSeen.recordShown.begin(), gSeen.recordShown.end(), true), 0);
        }
        LeaveCar();
    }
}

// Each end before the finish by its cause, with its report.
TEST_F(StreetRaceGameTest, EachOutcomeRowEndsWithItsReport) {
    // A row with raced set goes through the grid scene first. The drop-out appears three times
    // because it must end the race from the driving state, from the state on foot and in the
    // middle of a recovery.
    const struct {
        const char* what;
        bool raced;
        std::vector<sKitStep> then;
        sKitReport report;
    } rows[] = {
        {"an opponent damaged on the way to the grid", false,
         {{.kind = eKitStep::kAct, .act = DamageOnTheGrid}},
         {false, 3, 1340}},
        {"a racer dropping out in the race", true, {{.kind = eKitStep::kAct, .act = DropAnOpponent}}, {false, 3, 1341}},
        {"a racer dropping out while the player is on foot", true,
         {{.kind = eKitStep::kVehicleOut},
          {.kind = eKitStep::kAwaitState, .state = "cAmbRace::NOCAR", .limit = 30},
          {.kind = eKitStep::kAct, .act = DropAnOpponent}},
         {false, 3, 1341}},
        {"a racer dropping out while the car is recovered", true,
         {{.kind = eKitStep::kAct, .act = FlipOver}, {.kind = eKitStep::kAct, .act = DropAnOpponent}},
         {false, 3, 1341}},
        {"the car resprayed", true, {{.kind = eKitStep::kFireWait, .state = "cAmbRace::DORACE_Respray"}},
         {false, 3, 1339}},
        {"the race run for 54,000 frames", true, {{.kind = eKitStep::kAct, .act = OverTheTimeLimit}},
         {false, 3, 1339}},
        {"quit from the prompt", true, {{.kind = eKitStep::kAct, .act = QuitFromThePda}}, {false, 1, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        gCourse = 0;
        std::vector<sKitStep> steps = ToTheRace();
        // Keeps the wait for the menu, the choice, the wait for the way to the grid and the car.
        // The drive to the marker is cut off, so the event arrives before the grid scene.
        if (!row.raced) steps.resize(4);
        steps.insert(steps.end(), row.then.begin(), row.then.end());
        // Time for the race to notice the cause, clean up and report before the kit looks at the
        // end.
        steps.push_back({.kind = eKitStep::kFrames, .value = 30});
        const std::vector<std::string> failures = RunKit(Mission(855, std::move(steps), row.report));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        LeaveCar();
    }
}

// Cancelling the selection ends (0, 1, 0) once the HUD is back.
TEST_F(StreetRaceGameTest, CancellingTheSelectionEndsAsAQuit) {
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitApp, .value = 43, .limit = 300},
        {.kind = eKitStep::kAct, .act = CancelMenu},
        {.kind = eKitStep::kAwaitApp, .value = 16, .limit = 60},
    };
    // Kind 1 with no text is also the report for quitting during a race; cancelling before a
    // course is chosen is not told apart from it.
    const std::vector<std::string> failures = RunKit(Mission(856, std::move(steps), {false, 1, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Thirty seconds on foot end the race with 1342; the quit help comes at 15.
TEST_F(StreetRaceGameTest, ThirtySecondsOnFootEndTheRace) {
    std::vector<sKitStep> steps = ToTheRace();
    steps.push_back({.kind = eKitStep::kVehicleOut});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cAmbRace::NOCAR", .limit = 30});
    // 15 * 30 + 10 is 460 frames, ten past the point where the help is due.
    steps.push_back({.kind = eKitStep::kFrames, .value = 15 * 30 + 10});
    steps.push_back({.kind = eKitStep::kAct, .act = [] { return GetCurrentHelpText() == 870; }});
    // With the 460 before, this makes 940 frames on foot, past the 900 of thirty seconds.
    steps.push_back({.kind = eKitStep::kFrames, .value = 16 * 30});
    const std::vector<std::string> failures = RunKit(Mission(857, std::move(steps), {false, 3, 1342}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// A car in the player's grid marker starts the grid; on foot he is told to
// get one. Wanted level 1 is cleared at the grid, 2 kept.
TEST_F(StreetRaceGameTest, TheGridWantsACarAndClearsTheFirstWantedLevel) {
    for (const int32_t wanted : {1, 2}) {
        SCOPED_TRACE(wanted);
        gWanted = wanted;
        gSeen = {};
        // This run has its own steps, as the player has to reach the marker on foot first and see
        // objective 1328. He is then taken 40 units back with the car, so that the drive to the
        // slot enters the marker anew with the wanted level already set.
        std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAwaitApp, .value = 43, .limit = 300},
            {.kind = eKitStep::kAct, .act = PickCourse},
            {.kind = eKitStep::kAwaitState, .state = "cAmbRace::GOTOSTART", .limit = 300},
            {.kind = eKitStep::kTeleport, .pointOf = GridSlot},
            {.kind = eKitStep::kAwaitObjective, .value = 1328, .limit = 30},
            {.kind = eKitStep::kVehicleIn, .value = kPlayerCarModel},
            {.kind = eKitStep::kDriveTo, .pointOf = BehindTheGrid},
            {.kind = eKitStep::kFrames, .value = 5},
            {.kind = eKitStep::kAct, .act = SetWanted},
            {.kind = eKitStep::kDriveTo, .pointOf = GridSlot},
            {.kind = eKitStep::kAwaitState, .state = "cAmbRace::GRIDSCENE", .limit = 60},
            {.kind = eKitStep::kAwaitState, .state = "cAmbRace::DORACE", .limit = 400},
            {.kind = eKitStep::kAct, .act = AtRace},
            {.kind = eKitStep::kAct, .act = QuitFromThePda},
            {.kind = eKitStep::kFrames, .value = 30},
        };
        const std::vector<std::string> failures = RunKit(Mission(855, std::move(steps), {false, 1, 0}));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        // The level was given before the marker and read at the start of the race, so 1 becoming 0
        // is the grid's work. With 2 the same path leaves it alone.
        EXPECT_EQ(gSeen.wantedAfterGrid, wanted == 1 ? 0 : 2);
        LeaveCar();
    }
}

// A car in the water before the first checkpoint is put on the last one;
// a flipped car is set upright where it stands; the prompt is down while
// it is, and back after. Crossing the finish on foot finishes nothing.
TEST_F(StreetRaceGameTest, RecoveryAndTheFinishOnFoot) {
    std::vector<sKitStep> steps = ToTheRace();
    // The value on the state waits is the number of the entry: the race state is entered first at
    // the start, a second time after the water and a third time after the flip. Waiting without it
    // would be met by the entry that has already happened.
    const std::vector<sKitStep> rest = {
        {.kind = eKitStep::kAct, .act = IntoWater},
        {.kind = eKitStep::kAwaitState, .state = "cAmbRace::DORACE", .value = 2, .limit = 90},
        {.kind = eKitStep::kAct, .act = LookAfterWater},
        {.kind = eKitStep::kAct, .act = FlipOver},
        {.kind = eKitStep::kAwaitState, .state = "cAmbRace::DORACE", .value = 3, .limit = 90},
        {.kind = eKitStep::kFrames, .value = 2},
        {.kind = eKitStep::kAct, .act = LookAfterRecovery},
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kAwaitState, .state = "cAmbRace::NOCAR", .limit = 30},
        {.kind = eKitStep::kTeleport, .pointOf = FinishLine},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = LookAtTheFinishOnFoot},
        {.kind = eKitStep::kAct, .act = QuitFromThePda},
        {.kind = eKitStep::kFrames, .value = 30},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    gSeen = {};
    const std::vector<std::string> failures = RunKit(Mission(857, std::move(steps), {false, 1, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_FALSE(gSeen.quitArmedInRecovery);
    EXPECT_TRUE(gSeen.quitArmedAfter);
    const int32_t dx = gSeen.carAfterWater.x - gSeen.lastCheckpoint.x;
    const int32_t dy = gSeen.carAfterWater.y - gSeen.lastCheckpoint.y;
    // Distance is the sum over both axes, under 3 units, which allows for the car settling after
    // it is put down.
    EXPECT_LT(std::abs(dx) + std::abs(dy), 3 * kFixedOne);
    // Set upright where it stood.
    EXPECT_LT(std::abs(gSeen.carAt.x - gSeen.carBeforeFlip.x) + std::abs(gSeen.carAt.y - gSeen.carBeforeFlip.y),
              3 * kFixedOne);
    EXPECT_FALSE(gSeen.finishedOnFoot);
}

// A car dead by the time a recovery's fade is out is left where and as it
// is, and the race goes on.
TEST_F(StreetRaceGameTest, ACarDeadInTheRecoveryStaysAndTheRaceGoesOn) {
    // Both recoveries get the same treatment, since each has a fade during which the car can die
    // before it is moved or turned.
    const struct {
        const char* what;
        bool (*recovery)();
    } rows[] = {{"in the water", IntoWater}, {"flipped", FlipOver}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        gSeen = {};
        std::vector<sKitStep> steps = ToTheRace();
        // The kill follows the recovery with no frame step between them, so the car is dead well
        // before the fade is out. The second entry of the race state then shows that the recovery
        // ended by itself.
        const std::vector<sKitStep> rest = {
            {.kind = eKitStep::kAct, .act = row.recovery},
            {.kind = eKitStep::kAct, .act = KillTheCar},
            {.kind = eKitStep::kAwaitState, .state = "cAmbRace::DORACE", .value = 2, .limit = 90},
            {.kind = eKitStep::kFrames, .value = 30},
            {.kind = eKitStep::kAct, .act = LookAfterTheDeadCar},
            {.kind = eKitStep::kAct, .act = QuitFromThePda},
            {.kind = eKitStep::kFrames, .value = 30},
        };
        steps.insert(steps.end(), rest.begin(), rest.end());
        const std::vector<std::string> failures = RunKit(Mission(857, std::move(steps), {false, 1, 0}));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_TRUE(gSeen.recoveredDead) << "he still sits in the dead car";
        EXPECT_LT(std::abs(gSeen.carAt.x - gSeen.carBeforeDeath.x) + std::abs(gSeen.carAt.y - gSeen.carBeforeDeath.y),
                  kFixedOne);
        // Headings wrap at 360, so the shorter way round is taken: 359 and 1 differ by 358, and
        // the smaller of 358 and 2 is 2.
        const int32_t turned = std::abs(gSeen.headingAfter - gSeen.headingBeforeDeath) % 360;
        EXPECT_LE(std::min(turned, 360 - turned), 2);
        EXPECT_TRUE(gSeen.stillRacing);
        EXPECT_TRUE(gSeen.quitArmedAfter);
        LeaveCar();
    }
}

// An opponent's car rammed on the way keeps its driver: the race holds him
// and locks him in, so he neither flees on foot nor retires.
TEST_F(StreetRaceGameTest, AnOpponentRammedOnTheWayStaysAtTheWheel) {
    std::vector<sKitStep> steps = ToTheRace();
    // The 30 frames before the blows get the race moving, and the 90 after them give the drivers
    // time to leave their cars if they are going to.
    const std::vector<sKitStep> rest = {
        {.kind = eKitStep::kFrames, .value = 30},
        {.kind = eKitStep::kAct, .act = RamTheOpponents},
        {.kind = eKitStep::kFrames, .value = 90},
        {.kind = eKitStep::kAct, .act = LookAtTheOpponents},
        {.kind = eKitStep::kAct, .act = QuitFromThePda},
        {.kind = eKitStep::kFrames, .value = 30},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    gSeen = {};
    const std::vector<std::string> failures = RunKit(Mission(857, std::move(steps), {false, 1, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    // Without this the comparison below would also hold at 0 and 0, with no opponent hit at all.
    EXPECT_GT(gSeen.opponentsRammed, 0);
    EXPECT_EQ(gSeen.opponentsStillDriving, gSeen.opponentsRammed);
    LeaveCar();
}

// The quit help comes 60 frames after the prompt is armed with the racers;
// quitting on the way to the grid ends as a quit.
TEST_F(StreetRaceGameTest, TheQuitHelpFollowsTheArming) {
    // The two checks enclose the moment: after 55 frames the help must not be up, after 63 it must
    // be. The list stops before the grid because the prompt is armed on the way there already.
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitApp, .value = 43, .limit = 300},
        {.kind = eKitStep::kAct, .act = PickCourse},
        {.kind = eKitStep::kAwaitState, .state = "cAmbRace::GOTOSTART", .limit = 300},
        {.kind = eKitStep::kFrames, .value = 55},
        {.kind = eKitStep::kAct, .act = [] { return GetCurrentHelpText() != 870; }},
        {.kind = eKitStep::kFrames, .value = 8},
        {.kind = eKitStep::kAct, .act = [] { return GetCurrentHelpText() == 870; }},
        {.kind = eKitStep::kAct, .act = QuitFromThePda},
        {.kind = eKitStep::kFrames, .value = 30},
    };
    const std::vector<std::string> failures = RunKit(Mission(856, std::move(steps), {false, 1, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// A player in a car at the launch is out of it before the screen opens; a
// parked car's place already taken gets no second car, the other place its
// car.
TEST_F(StreetRaceGameTest, TheStartPlacesTheDistrictsCarsOnce) {
    ModelRequest model;
    ASSERT_TRUE(model.Request(kPlayerCarModel));
    // The model needs some frames to load before a vehicle can be made from it.
    sRunner->RunFrames(10);
    const races::sDistrict& district = races::CentreDistrict();
    Vehicle parked = creation::CreateVehicle(model, 0, -1, 0);
    ASSERT_TRUE(parked.IsValid());
    // Stands on the first parked place before the mission starts, which is the case the launch has
    // to recognise.
    parked.SetPosition(district.parked[0].position, 0, 1);
    Vehicle mine = creation::CreateVehicle(model, 0, -1, 0);
    ASSERT_TRUE(mine.IsValid());
    const sFixedVector at = PlayerAt();
    mine.SetPosition({at.x + 4 * kFixedOne, at.y, at.z}, 0, 1);
    // Seats the player before the launch, so that LookAtTheMenu can tell whether the mission took
    // him out of the car by the time the screen is up.
    ASSERT_TRUE(Player().WarpIntoVehicle(mine, 0, 0));
    sRunner->RunFrames(5);
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitApp, .value = 43, .limit = 300},
        {.kind = eKitStep::kAct, .act = LookAtTheMenu},
        {.kind = eKitStep::kAct, .act = CancelMenu},
        {.kind = eKitStep::kAwaitApp, .value = 16, .limit = 60},
    };
    const std::vector<std::string> failures = RunKit(Mission(855, std::move(steps), {false, 1, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_FALSE(gSeen.inCarAtMenu);
    // One car in each place, for different reasons: here the test's own with no second added, at
    // the other place the one the mission brought.
    EXPECT_EQ(gSeen.parkedCars[0], 1);
    EXPECT_EQ(gSeen.parkedCars[1], 1);
    parked.Reset();
    mine.Reset();
}

// An opponent's stuck check leaves a car in the player's view where it is;
// a finished opponent's wreck is the monitor's no more and ends nothing; a
// car the player changes to is the one raced.
TEST_F(StreetRaceGameTest, TheMonitorsAndANewCar) {
    std::vector<sKitStep> steps = ToTheRace();
    // The first opponent serves all of the monitor's part, so the order is fixed: his stuck check
    // is tried while he still races, and only then is he finished and wrecked. The 20 frames after
    // the wreck give the monitor its chance to let go. The change of car comes last and needs the
    // race still running, which LookAtTheMonitor has noted by then.
    const std::vector<sKitStep> rest = {
        {.kind = eKitStep::kFrames, .value = 30},
        {.kind = eKitStep::kFireWait, .state = "cRacerMonitor::MONITOR_IsStuck"},
        {.kind = eKitStep::kAct, .act = BesideTheOpponent},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = StuckInView},
        {.kind = eKitStep::kAct, .act = FinishAndWreckAnOpponent},
        {.kind = eKitStep::kFrames, .value = 20},
        {.kind = eKitStep::kAct, .act = LookAtTheMonitor},
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kAwaitState, .state = "cAmbRace::NOCAR", .limit = 30},
        // A car of his own for the rest: made and left, then entered as
        // the game hears it.
        {.kind = eKitStep::kVehicleIn, .value = kPlayerCarModel},
        {.kind = eKitStep::kAct, .act = NoteTheNewCar},
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kFrames, .value = 2},
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = NewCarAt},
        {.kind = eKitStep::kAwaitState, .state = "cAmbRace::DORACE", .value = 2, .limit = 30},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = LookAtTheRacedCar},
        {.kind = eKitStep::kAct, .act = QuitFromThePda},
        {.kind = eKitStep::kFrames, .value = 30},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    const std::vector<std::string> failures = RunKit(Mission(857, std::move(steps), {false, 1, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.stayedInView);
    EXPECT_TRUE(gSeen.watchingAgain);
    EXPECT_TRUE(gSeen.monitorLetGo);
    // No opponent counted as retired and the prompt still armed, read after the wreck: the
    // explosion did not count as a drop-out.
    EXPECT_TRUE(gSeen.stillRacing);
    EXPECT_TRUE(gSeen.racesTheNewCar);
}

// The kit's death and arrest runs after each state a whole run entered
// (the grid scene's countdown among them), and its waits fired at random.
class StreetRaceKitTest : public StreetRaceGameTest, public ::testing::WithParamInterface<sDistrictCase> {
protected:
    // half -1: all of them; else every other one from it.
    void RunDerived(bool outOfPlay, int32_t half = -1) {
        const sDistrictCase row = GetParam();
        // Built once and used for the pass and for all the runs derived from it, so they share the
        // steps and the chosen course.
        const sKitMission mission = WholeRun(row, 300);
        cMissionKit kit(*sRunner);
        cMissionKit::sPassTrace trace;
        ClearCourseRecord(row.activity);
        // A full pass first, which notes the states it goes through; the runs below are made from
        // that trace. A pass with failures stops here, as its trace would be no basis for them.
        std::vector<std::string> failures = kit.RunPass(mission, &trace);
        ASSERT_TRUE(failures.empty()) << JoinedFailures(failures);
        LeaveCar();
        std::vector<cMissionKit::sRun> runs;
        for (const cMissionKit::sRun& run : cMissionKit::Derive(mission, trace)) {
            const bool death = run.kind == cMissionKit::eRun::kDeath || run.kind == cMissionKit::eRun::kArrest;
            // With outOfPlay set the deaths and arrests stay, without it the random runs. The
            // second half of the test drops the other kinds that Derive may give, which would
            // otherwise slip in with the random ones.
            if (death == outOfPlay && (death || run.kind == cMissionKit::eRun::kRandom)) runs.push_back(run);
        }
        // Splits the list in two, so the halves 0 and 1 together cover every death and arrest run
        // while each test stays shorter.
        if (half >= 0) runs = cMissionKit::ShardOf(runs, 2, half);
        // An empty list would pass without testing anything.
        EXPECT_FALSE(runs.empty());
        failures = kit.RunEach(mission, runs);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
};

TEST_P(StreetRaceKitTest, DeathAndArrestAfterEachStateReportOutOfPlayFirstHalf) { RunDerived(true, 0); }

TEST_P(StreetRaceKitTest, DeathAndArrestAfterEachStateReportOutOfPlaySecondHalf) { RunDerived(true, 1); }

// Leaves half at -1, so the random runs are not split.
TEST_P(StreetRaceKitTest, WaitsFiredAtRandomEndCleanly) { RunDerived(false); }

// These three courses complete the set: with 79, 83 and 77 from the district test and 78 and 80
// from the places test, each of the eight courses is driven to its finish.
INSTANTIATE_TEST_SUITE_P(Districts, StreetRaceKitTest,
                         ::testing::Values(sDistrictCase{855, 2, 81}, sDistrictCase{856, 0, 82},
                                           sDistrictCase{857, 0, 76}));

}  // namespace
