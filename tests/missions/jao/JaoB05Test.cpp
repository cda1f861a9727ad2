// JAO_B05 through the mission director on the sample city: the pass from
// the intro through the hotel, the balcony, the rifle, the briefing and the
// kill to the getaway; the fall from the balcony that skips the exit scene;
// the trip skip of a relaunch; each fail row with its report; the mark's
// flight, the router's ways round the fountain and the crowd; the runs the
// mission kit derives from the pass in their own shards. One game serves
// the program (or its shard).

#include "missions/jao/JaoB05.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/WeaponInfo.h"
#include "gui/pda/Pda.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob05::At;
using jaob05::cJAO_B05;

constexpr uint32_t kSeed = 278;
constexpr int32_t kNeutralFrames = 30;
constexpr sFixedVector kLaunchSpot{60 * kFixedOne, 130 * kFixedOne, 0};
// Within 30 of the hotel's entrance, beyond its entry radius.
constexpr sFixedVector kNearHotel = At(-1440.0, -1740.0);
// On the square's ground below the balcony, more than 120 from the mark's
// cash wherever he died.
constexpr sFixedVector kFarBelow = At(-1430.0, -1620.0);
constexpr int32_t kRifleAmmo = 25;

// Looks the mission up afresh on each call, and answers null unless the module in the mission slot
// is this mission's own. The cast at the end is unchecked, so the slot test has to come before it.
// Callers test for null and don't keep the pointer from one step to the next.
cJAO_B05* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaob05::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_B05*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The step holds a plain function pointer, so an act can take no arguments and capture nothing.
// That is why headings, clocks and distances come in as template parameters and results go out
// through gSeen.
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
// The step carries the state as a view, not as its own string, so pass a literal or something else
// that outlives the run.
sKitStep Await(std::string_view state, int32_t limit = 60) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep TeleportTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }

// --- what the runs do to the mission's world ------------------------------------------

template <int32_t kHeading>
bool StandAtEntrance() {
    // The entrance takes the player only on foot, so an act that finds him in a vehicle reports
    // false instead of moving him. 270 is the heading that lets him in; 90 is used to be turned
    // away.
    if (Player().GetVehicle().IsValid()) return false;
    Player().SetPosition(jaob05::kHotelEntrance, 1);
    Player().SetHeading(kHeading);
    return true;
}
bool StandAtExit() {
    Player().SetPosition(jaob05::kExitTrigger, 1);
    Player().SetHeading(jaob05::kExitMarkerHeading);
    return true;
}
// Takes the mark's health to zero directly, with no shot. The mission has to find the death by
// itself on a later frame.
bool KillMark() {
    cJAO_B05* mission = Mission();
    return mission != nullptr && mission->mark.ped.IsValid() && mission->mark.ped.SetHealth(0);
}
// Raises the escape event on a living mark without playing his flight, so the fail row doesn't
// depend on the route or the boat.
bool MarkEscapes() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr || !mission->mark.IsLive()) return false;
    mission->mark.Event_Escaped();
    return true;
}
template <int32_t kClock>
bool SetClock() {
    int32_t time = kClock;
    SetTimeOfDay(time);
    return true;
}
// The clock counts 4096 to the hour: 12:00 is 12 * 4096 = 49152, and 14336 more (3.5 hours) makes
// 63488, which is 15:30.
constexpr int32_t kDeadline = jaob05::kStartTime + 14336;
// 10240 is 2.5 hours, so the warning is due at 59392, or 14:30. The extra 100 is about a minute
// and a half, which puts the clock past the warning and still well short of the deadline.
constexpr int32_t kPastWarning = jaob05::kStartTime + 10240 + 100;
// Sets only the record of who hurt the mark last; his health isn't touched here. The player's
// entity must be the one recorded, since the mark's answer to a shot depends on whether the player
// has hurt him.
bool HurtMarkAsThePlayer() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr || !mission->mark.IsLive()) return false;
    mission->mark.ped.GetEntity()->SetLastDamage(Player().GetEntity(), 0);
    return true;
}

// What a run saw, read where it asks.
struct sSeen {
    // The -1 defaults stand for "not read". They matter most where the expected value is 0, as
    // with exitScenes and balconyEntries: a note that never ran can't pass for a state that was
    // never entered.
    int32_t clockAtSetup = -1;
    std::array<int32_t, 3> digits{};
    std::array<int32_t, 3> times{};
    int32_t balconyHeight = -1;
    int32_t wantedLeaving = -1;
    bool cashAtMark = false;
    bool cashGone = false;
    int32_t sniperHelpShown = -1;
    int32_t repeatIn = -1;
    bool escaping = false;
    bool alarmed = false;
    int32_t helpAfterWarningTime = -1;
    bool warningObjective = false;
    sFixedVector skipPlace{};
    int32_t skipHeading = -1;
    int32_t skipWanted = -1;
    int32_t balconyEntries = -1;
    bool boarded = false;
    int32_t alertLead = -1;
    int32_t exitScenes = -1;
};
// Global because the acts have no other way to hand back what they saw. SetUp clears it for each
// test; a test that loops over rows and reads it has to clear it for each row as well.
sSeen gSeen;

// Has to run soon after the setup, while the clock is still close to its starting value. The
// digits are the deadline as the timer keeps it: hour, then tens and units of the minutes.
bool NoteSetup() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.clockAtSetup = GetTimeOfDay();
    gSeen.digits = {mission->killTimer.deadlineHour, mission->killTimer.deadlineTens, mission->killTimer.deadlineUnits};
    gSeen.times = {mission->killTimer.warningTime, mission->killTimer.lastWarningTime, mission->killTimer.deadline};
    return true;
}
bool NoteBalcony() {
    gSeen.balconyHeight = Player().GetPosition().z;
    return true;
}
bool NoteLeaving() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.wantedLeaving = Player().GetWantedLevel();
    // The pickup's validity is tested before its position is read. Cash within 2 units of the
    // mark's last position counts as lying where he fell.
    const Pickup& cash = mission->money.pickup;
    gSeen.cashAtMark = cash.IsValid() && jaob05::FixedDistance(cash.GetPosition(), mission->mark.lastPosition) <
                                             2 * kFixedOne;
    return true;
}
bool NoteCashGone() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.cashGone = !mission->money.pickup.IsValid();
    // Counts how often the exit scene's state was entered, so that the same note can show both
    // that the cash is gone and that the scene was skipped.
    gSeen.exitScenes = static_cast<int32_t>(StateEntries(*mission, "cJAO_B05::State_LevelHotelComplete"));
    return true;
}
bool NoteBalconyEntries() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.balconyEntries = static_cast<int32_t>(StateEntries(*mission, "cJAO_B05::State_WarpToBalconyStart"));
    return true;
}
// The player's shot, as his weapon-fired event tells the mark.
bool ShootAtMark() {
    // Raises the event directly and fires no weapon. Whether the shot counts as a miss or follows
    // a wound is decided only by the damage recorded on the mark beforehand.
    cJAO_B05* mission = Mission();
    if (mission == nullptr || !mission->mark.IsLive()) return false;
    mission->mark.Event_PlayerHasShotAtMe();
    return true;
}
bool NoteSniperHelp() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.sniperHelpShown = GetCurrentHelpText();
    // Frames left until the sniping help is due again. The value drops by one with every frame, so
    // the test can only check it against a range.
    gSeen.repeatIn = mission->killTimer.nextSnipingHelp - static_cast<int32_t>(ScriptFrameCounter());
    return true;
}
bool NoteMark() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.escaping = mission->mark.escaping != 0;
    gSeen.alarmed = mission->mark.alarmed != 0;
    return true;
}
bool NoteWarning() {
    gSeen.helpAfterWarningTime = GetCurrentHelpText();
    const uint16_t* shown = GetCurrentObjectiveText();
    // Matches the objective by the address of its text, not by its characters. The null test comes
    // first so that having no objective can't match a text that wasn't found.
    gSeen.warningObjective = shown != nullptr && shown == ScriptTextById(jaob05::kWarningText);
    return true;
}
bool NoteSkip() {
    gSeen.skipPlace = Player().GetPosition();
    gSeen.skipHeading = Player().GetHeading();
    gSeen.skipWanted = Player().GetWantedLevel();
    return true;
}
bool TakeSkip() {
    // Without an offered skip the act reports false and leaves the player where he is.
    if (!TripSkip().IsSkipAvailable()) return false;
    TripSkip().DoSkip();
    return true;
}
bool GetWanted() {
    Player().SetWantedLevel(2, false, true, true);
    return true;
}

// The inventory a pass must leave as it found it: the player's own sniper
// rifle in the rifle's slot and a weapon of the slot the rifle borrows.
int32_t TypeInSlot(int32_t slot) {
    for (int32_t type = 1; type <= 27; ++type) {
        // Only the low byte of the info's slot field is compared. The scan goes upwards, so the
        // lowest type of the slot is the answer, and kNoWeapon if the slot has none.
        if ((GetWeaponInfo(type).inventorySlot & 0xFF) == slot) return type;
    }
    return jaob05::kNoWeapon;
}

// Names how far the walk through the mission goes. Each value but the last stops once the state of
// that name has been reached; kWhole carries on to the getaway.
enum class eStage : uint8_t { kGotoHotel, kEnterHotel, kGetRifle, kAssassination, kLeaveHotel, kWhole };

// Builds one path and cuts it off at the wanted stage, so a later stage contains all steps of the
// earlier ones. The pass test inserts steps by index, so adding, removing or reordering steps near
// the front means counting those indices again.
std::vector<sKitStep> Steps(eStage stage) {
    std::vector<sKitStep> steps = {Await("cJAO_B05::State_GotoHotel", 1800)};
    const auto add = [&](std::initializer_list<sKitStep> more) { steps.insert(steps.end(), more); };
    if (stage == eStage::kGotoHotel) return steps;
    // The teleport goes near the hotel but not into the entry radius, so that State_EnterHotel is
    // reached and holds until the player is put at the entrance.
    add({TeleportTo(kNearHotel), Await("cJAO_B05::State_EnterHotel", 30)});
    if (stage == eStage::kEnterHotel) return steps;
    add({Act(StandAtEntrance<270>), Await("cJAO_B05::State_WarpToBalconyStart", 30),
         Await("cJAO_B05::State_GetSniperRifle", 900), Frames(2)});
    if (stage == eStage::kGetRifle) return steps;
    // The rifle is collected first, which leads to the assembly; its mini game then gets its
    // result from the step instead of being played. Only after that can the two assassination
    // states be awaited.
    add({{.kind = eKitStep::kCollect},
         Await("cJAO_B05::State_AssembleSniperRifle", 30),
         {.kind = eKitStep::kAwaitApp, .value = 78, .limit = 60},
         Frames(10),
         {.kind = eKitStep::kMiniGameResult, .value = 1},
         Await("cJAO_B05::State_AssassinationIntro", 90),
         Await("cJAO_B05::State_Assassination", 1200)});
    if (stage == eStage::kAssassination) return steps;
    add({Frames(5), Act(KillMark), Await("cJAO_B05::State_LeaveHotel", 240)});
    if (stage == eStage::kLeaveHotel) return steps;
    // The exit scene, or a fall from the balcony that skips it, leads to
    // the police.
    add({Act(StandAtExit), Await("cJAO_B05::State_LoseWantedLevelFinal", 900),
         {.kind = eKitStep::kWantedLevel, .value = 0},
         Await("cJAO_B05::State_StayOutOfTrouble", 30)});
    return steps;
}

// Appends a test's own ending to the shared path. Most endings bring the mission to a close
// themselves, by the deadline, the player's death or the getaway, because the run is judged by its
// final report.
std::vector<sKitStep> Then(eStage stage, std::initializer_list<sKitStep> more) {
    std::vector<sKitStep> steps = Steps(stage);
    steps.insert(steps.end(), more);
    return steps;
}

class JaoB05Test : public ::testing::Test {
protected:
    // Googletest calls this once for each suite, so the derived-runs suite below starts its own
    // game and plays its own warm-up. That is how sMission and sTrace come to be filled there too.
    static void SetUpTestSuite() {
        // A failed start returns from here, before the runner is dereferenced.
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        cMissionKit warmUp(*sRunner);
        // The status is cleared before the pass, so that sWarmUpCompleted shows what the pass
        // itself did to it.
        MissionDirector().SetMissionStatus(jaob05::kMissionId, 0);
        sMission = Mission968(Steps(eStage::kWhole));
        sWarmUpFailures = warmUp.RunPass(sMission, &sTrace);
        sWarmUpCompleted = MissionDirector().IsComplete(jaob05::kMissionId);
    }
    // Ends this suite's game, so that two suites in one program never have a runner at the same
    // time.
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override {
        gSeen = {};
        Neutral();
    }

    // Brings the shared game back to a common starting point: an offered restart is cancelled
    // first, then the player is put to rest at the launch spot. SetUp does this once for a test,
    // so tests that play several runs call it again before each.
    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    // The default report is a pass. Failed missions are told apart by the rest: the deadline and
    // the escape give 3 and a text, the player's death gives 0 and no text.
    static sKitMission Mission968(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        // The steps are moved into static storage before the mission is built from them, so they
        // outlive this call. The next call replaces them, so finish with one mission before making
        // another.
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(jaob05::kMissionId, sSteps, report);
        mission.endLimit = 1800;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        cMissionKit kit(*sRunner);
        // Plays the steps once and compares the end with the report. The clock alert is checked
        // here, after the run, so each test that comes through this method gets that check
        // whichever way its mission ends.
        std::vector<std::string> failures = kit.Run(Mission968(std::move(steps), report), {});
        // Every end switches the clock alert off.
        if (Pda().AlarmStart() != Pda().AlarmEnd()) failures.push_back("the clock alert is still on after the end");
        return failures;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static sKitMission sMission;
    static cMissionKit::sPassTrace sTrace;
    static bool sWarmUpCompleted;
    static std::vector<std::string> sWarmUpFailures;
};

std::unique_ptr<cHeadlessScriptRunner> JaoB05Test::sRunner;
std::vector<sKitStep> JaoB05Test::sSteps;
sKitMission JaoB05Test::sMission;
cMissionKit::sPassTrace JaoB05Test::sTrace;
bool JaoB05Test::sWarmUpCompleted = false;
std::vector<std::string> JaoB05Test::sWarmUpFailures;

TEST_F(JaoB05Test, ThePassKillsTheMarkAndGivesTheWeaponsBackOnce) {
    // The warm-up's pass was the first: it marked the mission done. This
    // one is played again from a contact with no mission left to show (the
    // contact's next one is no module of the game yet), so the world it
    // ends in is the one it was launched from.
    // (The first pass unlocks what the story unlocks after it, so its world
    // is not the one it was launched from; its steps all held.)
    EXPECT_TRUE(sWarmUpCompleted) << JoinedFailures(sWarmUpFailures);
    EXPECT_EQ(MissionRewardCash(jaob05::kMissionId), 0u) << "no reward";
    // A real weapon of the borrowed slot is needed: with the slot empty there would be nothing for
    // the mission to put away and give back.
    const int32_t borrowedType = TypeInSlot(jaob05::kBorrowedSlot);
    ASSERT_NE(borrowedType, jaob05::kNoWeapon);
    ASSERT_TRUE(Player().GiveWeapon(jaob05::kRifleType, kRifleAmmo, false));
    ASSERT_TRUE(Player().GiveWeapon(borrowedType, 40, false));
    // The ammunition is read back from the inventory, not assumed to be the 40 and 25 just given,
    // so the later comparison holds whatever the inventory made of those amounts.
    const int32_t borrowedAmmo = Player().GetWeaponAmmo(jaob05::kBorrowedSlot);
    const int32_t rifleAmmo = Player().GetWeaponAmmo(jaob05::kRifleSlot);

    std::vector<sKitStep> steps = Steps(eStage::kWhole);
    // The order of the two inserts matters. This one moves every later step up by one; index 8 is
    // then the rifle's collection, so NoteBalcony lands after the two frames on the balcony and
    // before the collecting starts the next state.
    steps.insert(steps.begin() + 1, Act(NoteSetup));
    // After the rifle case's scene, on the balcony.
    steps.insert(steps.begin() + 8, Act(NoteBalcony));
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    std::vector<sKitStep> withNotes;
    // This note is placed by the state's name, right after State_LeaveHotel is reached. The wanted
    // level and the cash have to be read before the next step moves the player to the exit.
    for (const sKitStep& step : steps) {
        withNotes.push_back(step);
        if (step.state == "cJAO_B05::State_LeaveHotel") withNotes.push_back(Act(NoteLeaving));
    }
    const std::vector<std::string> failures = kit.RunPass(Mission968(std::move(withNotes)), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);

    // 200 on this clock is just under three minutes, which leaves room for the frames between the
    // setup and the note.
    EXPECT_NEAR(gSeen.clockAtSetup, jaob05::kStartTime, 200) << "the clock starts at 12:00";
    EXPECT_EQ(gSeen.digits, (std::array<int32_t, 3>{15, 3, 0}));
    EXPECT_EQ(gSeen.times, (std::array<int32_t, 3>{59392, 62464, 63488})) << "14:30, 15:15, 15:30";
    EXPECT_EQ(gSeen.balconyHeight, 11 * kFixedOne) << "the player stands on the balcony";
    EXPECT_EQ(gSeen.wantedLeaving, 3) << "the mark was alarmed by his death";
    EXPECT_TRUE(gSeen.cashAtMark) << "200 in cash where he fell";

    EXPECT_EQ(Player().GetWeaponInSlot(jaob05::kRifleSlot), jaob05::kRifleType) << "his own rifle is back";
    EXPECT_EQ(Player().GetWeaponAmmo(jaob05::kRifleSlot), rifleAmmo);
    EXPECT_EQ(Player().GetWeaponInSlot(jaob05::kBorrowedSlot), borrowedType);
    EXPECT_EQ(Player().GetWeaponAmmo(jaob05::kBorrowedSlot), borrowedAmmo);

    // A count of exactly 1 rejects a state that was left out as well as one entered twice. The
    // scenes below only have to appear, in whatever order and number.
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    for (const char* state : {"cJAO_B05::State_Setup", "cJAO_B05::State_GotoHotel", "cJAO_B05::State_EnterHotel",
                              "cJAO_B05::State_GetSniperRifle", "cJAO_B05::State_Assassination",
                              "cJAO_B05::State_LeaveHotel", "cJAO_B05::State_LevelHotelComplete",
                              "cJAO_B05::State_StayOutOfTrouble"}) {
        EXPECT_EQ(count(state), 1) << state;
    }
    for (const char* scene : {jaob05::kIntroScene, jaob05::kMidtroInScene, jaob05::kSniperBriefScene,
                              jaob05::kMidtroOutScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    // The game is shared with the tests that follow, so the weapons given here are taken away
    // again.
    Player().RemoveWeapon(jaob05::kRifleSlot);
    Player().RemoveWeapon(jaob05::kBorrowedSlot);
}

// A fall off the balcony after the kill skips the exit scene; the cash goes
// once the player is more than 120 from it.
TEST_F(JaoB05Test, AFallAfterTheKillSkipsTheExitSceneAndTheCashGoesFarAway) {
    // One teleport does both jobs: it puts the player below the balcony, and it puts him beyond
    // the cash's range. The short wait of 30, against 900 on the way through the exit scene,
    // leaves no room for the scene. The five frames then let the mission notice the distance.
    const std::vector<std::string> failures = RunSteps(Then(
        eStage::kLeaveHotel,
        {Frames(20), TeleportTo(kFarBelow), Await("cJAO_B05::State_LoseWantedLevelFinal", 30), Frames(5),
         Act(NoteCashGone), {.kind = eKitStep::kWantedLevel, .value = 0}, Await("cJAO_B05::State_StayOutOfTrouble", 30)}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.cashGone);
    EXPECT_EQ(gSeen.exitScenes, 0);
}

TEST_F(JaoB05Test, EachFailRowReportsItsText) {
    struct sRow {
        const char* what;
        std::vector<sKitStep> steps;
        sKitReport report;
    };
    // The same clock change gives a different text depending on the stage: kLateText while the
    // player is still on his way, kMissedText once he has reached the entrance. The frames after
    // each trigger give the mission time to end.
    const std::vector<sRow> rows = {
        {"the deadline before the hotel", Then(eStage::kGotoHotel, {Act(SetClock<kDeadline>), Frames(20)}),
         {false, 3, jaob05::kLateText}},
        {"the deadline at the entrance", Then(eStage::kEnterHotel, {Act(SetClock<kDeadline>), Frames(20)}),
         {false, 3, jaob05::kMissedText}},
        {"the deadline on the balcony", Then(eStage::kGetRifle, {Act(SetClock<kDeadline>), Frames(20)}),
         {false, 3, jaob05::kMissedText}},
        {"the mark escaped", Then(eStage::kAssassination, {Frames(5), Act(MarkEscapes), Frames(200)}),
         {false, 3, jaob05::kMissedText}},
        {"the player dies on the balcony", Then(eStage::kGetRifle, {{.kind = eKitStep::kKill}, Frames(60)}),
         {false, 0, 0}},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.what);
        Neutral();
        const std::vector<std::string> failures = RunSteps(row.steps, row.report);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// A deadline while sniping fails nothing: a living mark runs for his boat,
// and no warning comes while he runs.
TEST_F(JaoB05Test, TheDeadlineWhileSnipingSendsTheMarkFleeingWithoutAWarning) {
    // The run is closed by the player's death, so its report must be 0 with no text. A deadline
    // that failed the mission by itself would give 3 and kMissedText, and the comparison would
    // catch it.
    const std::vector<std::string> fled = RunSteps(
        Then(eStage::kAssassination,
             {Frames(5), Act(SetClock<kDeadline>), Await("cMarkPed::State_Escape", 30), Act(NoteMark),
              {.kind = eKitStep::kKill}, Frames(60)}),
        {false, 0, 0});
    EXPECT_TRUE(fled.empty()) << JoinedFailures(fled);
    EXPECT_TRUE(gSeen.escaping);
}

// With the mark dead the deadline only starts the clock alert blinking; the
// pass goes on.
bool NoteAlert() {
    // How far ahead of the present clock the alert is set to begin.
    gSeen.alertLead = Pda().AlarmStart() - GetTimeOfDay();
    return true;
}
TEST_F(JaoB05Test, TheDeadlineAfterTheKillOnlyBlinksTheClock) {
    // The kill gets one frame before the clock jumps, because a mark still alive at the deadline
    // would run instead. The jump still comes before State_LeaveHotel is awaited, so it falls
    // between the death and the way out.
    const std::vector<std::string> failures = RunSteps(Then(
        eStage::kAssassination,
        {Frames(5), Act(KillMark), Frames(1), Act(SetClock<kDeadline>), Frames(6), Act(NoteAlert),
         Await("cJAO_B05::State_LeaveHotel", 240), Act(StandAtExit), Await("cJAO_B05::State_LoseWantedLevelFinal", 900),
         {.kind = eKitStep::kWantedLevel, .value = 0}, Await("cJAO_B05::State_StayOutOfTrouble", 30)}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_GT(gSeen.alertLead, 0);
    // 40 is a little over half a minute at 4096 to the hour.
    EXPECT_LE(gSeen.alertLead, 40) << "blinking within a fraction of a game minute";
}

TEST_F(JaoB05Test, NoKillTimerWarningWhileTheMarkEscapes) {
    // The mark has to be running before the clock moves, otherwise the warning would be due. The
    // twenty frames afterwards are its chance to appear, and only then are the help and the
    // objective read.
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kAssassination,
             {Frames(5), Act(ShootAtMark), Await("cMarkPed::State_Escape", 10),
              Act(SetClock<kPastWarning>), Frames(20), Act(NoteWarning), {.kind = eKitStep::kKill}, Frames(60)}),
        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_NE(gSeen.helpAfterWarningTime, jaob05::kWarningText);
    EXPECT_FALSE(gSeen.warningObjective);
}

// A shot sends the mark running unless the player has hurt him already;
// either way he counts as alarmed.
TEST_F(JaoB05Test, AShotFleesTheMarkUnlessThePlayerHasHurtHim) {
    struct sRow {
        const char* what;
        bool hurt;
    };
    for (const sRow& row : {sRow{"a miss", false}, sRow{"a wound", true}}) {
        SCOPED_TRACE(row.what);
        // SetUp ran only once for both rows, so what the miss left behind is cleared before the
        // wound is played.
        gSeen = {};
        Neutral();
        std::vector<sKitStep> steps = Then(eStage::kAssassination, {Frames(5)});
        // The wound must be recorded before the shot, since the mark decides whether to run when
        // the event arrives.
        if (row.hurt) steps.push_back(Act(HurtMarkAsThePlayer));
        steps.push_back(Act(ShootAtMark));
        steps.push_back(Frames(2));
        steps.push_back(Act(NoteMark));
        steps.push_back({.kind = eKitStep::kKill});
        steps.push_back(Frames(60));
        const std::vector<std::string> failures = RunSteps(std::move(steps), {false, 0, 0});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        // A miss gives escaping and alarmed both true; after a wound he stays where he is but is
        // alarmed all the same.
        EXPECT_EQ(gSeen.escaping, !row.hurt);
        EXPECT_TRUE(gSeen.alarmed);
    }
}

// At the end of his flight, off screen, the mark is put into the boat at
// once; 30 from where the boat set off he has escaped, and the mission
// fails once he has.
bool SendMarkToTheBoat() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr || !mission->mark.IsLive() || !mission->mark.boat.IsValid()) return false;
    // Enters the flight at its last leg by hand. The flag and the route index are set before the
    // state changes, so the state finds both in place when it first runs.
    mission->mark.escaping = 1;
    mission->mark.routeIndex = 2;
    mission->mark.SetState(MVK_SCRIPT_FN(jaob05::cMarkPed::State_ContinueFleeA));
    return true;
}
bool NoteBoarded() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr) return false;
    gSeen.boarded = mission->mark.ped.GetVehicle().Equals(mission->mark.boat);
    return true;
}
template <int32_t kUnits>
bool MoveTheBoatOut() {
    cJAO_B05* mission = Mission();
    if (mission == nullptr || !mission->mark.boat.IsValid()) return false;
    // Measured from where the boat set off, not from where it is now, so 25 followed by 35 means
    // 35 from the start and not 60. Only y changes, which makes the distance exactly kUnits.
    const sFixedVector from = mission->mark.escapeOrigin;
    mission->mark.boat.SetPosition({from.x, from.y - kUnits * kFixedOne, from.z}, 0, 0);
    return true;
}

TEST_F(JaoB05Test, TheMarkBoardsHisBoatOffScreenAndEscapesBeyond30) {
    // 25 and 35 lie on either side of the limit of 30. The mark is noted after the first move,
    // while he must still be escaping; after the second, the frames give the mission time to fail.
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kAssassination,
             {Frames(5), Act(SendMarkToTheBoat), Await("cMarkPed::State_BoatFlee", 10), Act(NoteBoarded),
              Act(MoveTheBoatOut<25>), Frames(5), Act(NoteMark), Act(MoveTheBoatOut<35>), Frames(200)}),
        {false, 3, jaob05::kMissedText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.boarded);
    EXPECT_TRUE(gSeen.escaping) << "not escaped at 25";
}

// The sniping help at once and again 1,350 frames on; the control help 45
// frames after the sniping starts.
TEST_F(JaoB05Test, TheSnipingHelpRepeatsAndTheControlHelpComesAfter45Frames) {
    // 47 frames is just past the 45 at which the control help replaces the sniping help.
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kAssassination, {Frames(47), Act(NoteSniperHelp), {.kind = eKitStep::kKill}, Frames(60)}),
        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.sniperHelpShown, jaob05::kSniperControlHelp);
    // The repeat was set 1350 frames ahead when the sniping began. At least 47 have gone by when
    // it is read, so at most 1303 are left; the lower bound allows for a few frames more between
    // the steps.
    EXPECT_GT(gSeen.repeatIn, 1350 - 80);
    EXPECT_LE(gSeen.repeatIn, 1350 - 47);
}

// A wanted level on the way suspends the mission until it is lost.
TEST_F(JaoB05Test, AWantedLevelOnTheWayWaitsUntilItIsLost) {
    // The path has already entered State_EnterHotel once, hence the 2: the wait is for the return
    // to it, not the first visit. The deadline then fails the mission as usual, which shows that
    // it is running again.
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kEnterHotel,
             {Act(GetWanted), Await("cJAO_B05::State_LoseWantedLevel", 5), {.kind = eKitStep::kWantedLevel, .value = 0},
              {.kind = eKitStep::kAwaitState, .state = "cJAO_B05::State_EnterHotel", .value = 2, .limit = 10},
              Act(SetClock<kDeadline>), Frames(20)}),
        {false, 3, jaob05::kMissedText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The entry test: on foot within 6.0, facing 211 to 329.
TEST_F(JaoB05Test, TheEntranceTakesOnlyAPlayerOnFootFacingIn) {
    struct sCase {
        int32_t heading;
        bool in;
    };
    // The difference must be under 60: 211 and 329 are 59 away from 270 and are taken, 210 and 330
    // are 60 away and are not. -90 is the same direction as 270, so negative headings have to be
    // wrapped.
    for (const sCase c : {sCase{210, false}, sCase{211, true}, sCase{270, true}, sCase{329, true}, sCase{330, false},
                          sCase{-90, true}, sCase{90, false}}) {
        EXPECT_EQ(jaob05::FacesWithin(c.heading, 270), c.in) << c.heading;
    }
    for (const sCase c : {sCase{120, false}, sCase{180, true}, sCase{239, true}, sCase{240, false}}) {
        EXPECT_EQ(jaob05::FacesWithin(c.heading, 180), c.in) << c.heading;
    }
    // Two refusals in one run: on foot but facing 90, then at the entrance in a vehicle. The walk
    // comes first because StandAtEntrance reports false once the player is seated; the second
    // attempt therefore teleports. The deadline ends the run while the mission still waits at the
    // entrance.
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kEnterHotel,
             {Act(StandAtEntrance<90>), Frames(10), {.kind = eKitStep::kVehicleIn, .value = 21},
              TeleportTo(jaob05::kHotelEntrance), Frames(10), Act(NoteBalconyEntries), Act(SetClock<kDeadline>),
              Frames(20)}),
        {false, 3, jaob05::kMissedText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSeen.balconyEntries, 0);
}

// A relaunch offers the skip: the player at the skip point facing 270, not
// wanted, then at the entrance's state.
TEST_F(JaoB05Test, ARelaunchSkipsTheTripToTheHotel) {
    // The skip is noted while State_TripSkipActive is running, so place, heading and wanted level
    // are those the skip set, before the entrance's state takes over.
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kGotoHotel, {Frames(5), Act(TakeSkip), Await("cJAO_B05::State_TripSkipActive", 30),
                                  Act(NoteSkip), Await("cJAO_B05::State_EnterHotel", 200),
                                  Act(SetClock<kDeadline>), Frames(20)}),
        {false, 3, jaob05::kMissedText});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_LT(std::abs(gSeen.skipPlace.x - jaob05::kTripSkipPoint.x), kFixedOne);
    EXPECT_LT(std::abs(gSeen.skipPlace.y - jaob05::kTripSkipPoint.y), kFixedOne);
    // Brings a negative heading into range: -90 becomes 270, and 270 stays 270.
    EXPECT_NEAR((gSeen.skipHeading + 360) % 360, 270, 1);
    EXPECT_EQ(gSeen.skipWanted, 0);
}

TEST_F(JaoB05Test, TheTripSkipPointIsAddedOnceAndNeverToAFullRecord) {
    cTripSkip& skip = TripSkip();
    // Mission numbers of its own give this test records with no points in them yet, apart from the
    // real mission's.
    skip.OnMissionLaunched(jaob05::kMissionId + 100);
    cJAO_B05::RegisterTripSkipPoint();
    cJAO_B05::RegisterTripSkipPoint();
    EXPECT_EQ(skip.SkipPointCount(), 1u);
    skip.OnMissionLaunched(jaob05::kMissionId + 101);
    // The three points lie 10, 20 and 30 units from the mission's own, so none of them is the same
    // point. If the count stays at 3 afterwards, it is because the record is full, not because the
    // point was already there.
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(skip.AddSkipPoint({jaob05::kTripSkipPoint.x + (i + 1) * 10 * kFixedOne, jaob05::kTripSkipPoint.y, 0}, 0));
    }
    cJAO_B05::RegisterTripSkipPoint();
    EXPECT_EQ(skip.SkipPointCount(), 3u);
}

// The router's ways: straight when the two points lie beyond one edge of
// the crossing square; round the ring the short way, never turning back.
TEST_F(JaoB05Test, TheRouterGoesStraightOrRoundTheRingTheShortWay) {
    struct sCase {
        const char* what;
        sFixedVector from;
        sFixedVector to;
        bool round;
    };
    // Both points must lie strictly beyond the same edge for the straight way. In the last row one
    // point is on the west edge itself; it counts as part of the square, so the way goes round
    // although the other point is further west.
    const sCase cases[] = {
        {"both west of it", At(-1555.0, -1790.0), At(-1552.0, -1760.0), false},
        {"both east of it", At(-1490.32, -1790.0), At(-1480.0, -1760.0), false},
        {"both south of it", At(-1540.0, -1812.0), At(-1495.0, -1809.0), false},
        {"both north of it", At(-1540.0, -1745.0), At(-1495.0, -1750.05), false},
        {"across the fountain", At(-1555.0, -1778.0), At(-1483.0, -1779.0), true},
        {"west edge inclusive", At(-1548.92, -1790.0), At(-1560.0, -1760.0), true},
    };
    for (const sCase& c : cases) EXPECT_EQ(jaob05::CrossesSquare(c.from, c.to), c.round) << c.what;

    const auto walk = [](int32_t start, int32_t target) {
        std::vector<int32_t> ring{start};
        // Follows the router one step at a time until it arrives. The ring has eight points, so a
        // way that reaches nine entries is going in circles; the limit ends it and the comparison
        // fails instead of hanging.
        for (int32_t at = start; at != target && ring.size() < 9;) ring.push_back(at = jaob05::NextRingIndex(start, target, at));
        return ring;
    };
    // From 0 to 4 is four steps either way, and the tie goes upwards. From 0 to 5 is five up but
    // three down, so it goes down through 7. From 6 to 1 is three up, past the wrap from 7 to 0.
    EXPECT_EQ(walk(0, 4), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(walk(0, 5), (std::vector<int32_t>{0, 7, 6, 5}));
    EXPECT_EQ(walk(6, 1), (std::vector<int32_t>{6, 7, 0, 1}));
    EXPECT_EQ(walk(3, 3), (std::vector<int32_t>{3}));
    // Equal distances go to the later index.
    const std::array<sFixedVector, 2> twins{At(-10.0, 0.0), At(10.0, 0.0)};
    EXPECT_EQ(jaob05::NearestIndex(twins, At(0.0, 0.0)), 1);
}

// The crowd spawns 18 or more from the camera's ground spot, and a crowd
// ped off screen goes after 31 frames.
TEST_F(JaoB05Test, TheCrowdSpawnsAwayFromTheCameraAndGoesOffScreen) {
    // Static so that the lambdas below can use them without a capture; a lambda that captures
    // can't become the function pointer a step needs. They are set again at each run, because a
    // static is initialised only once.
    static int32_t tooNear = -1;
    static int32_t released = -1;
    static int32_t heldAt30 = -1;
    tooNear = 0;
    released = 0;
    heldAt30 = 0;
    const auto probeSpawns = +[]() {
        // The camera's height is dropped before measuring, since the minimum distance counts from
        // the ground beneath it. A call that finds no spawn point is passed over and isn't counted
        // as too near.
        const sFixedVector camera = GetCameraPosition(GetPlayer(0));
        for (int32_t i = 0; i < 40; ++i) {
            sFixedVector point{};
            if (!jaob05::cCrowdHandler::FindSpawnPoint(point)) continue;
            if (jaob05::FixedDistance(point, {camera.x, camera.y, 0}) < jaob05::cCrowdHandler::kNearestSpawn) ++tooNear;
        }
        return true;
    };
    const auto watchOffScreen = +[]() {
        cJAO_B05* mission = Mission();
        if (mission == nullptr) return false;
        for (jaob05::cCrowdPed& ped : mission->crowd.peds) {
            // Takes the first ped that is in use and already off screen. If there is none, the act
            // reports false instead of leaving the counts untested.
            if (ped.free != 0 || ped.offScreenSince < 0) continue;
            // The moment he went off screen also identifies the ped. A slot can be freed and
            // filled again within a few frames, so the free flag alone wouldn't show whether it
            // still holds the same one.
            const int32_t since = ped.offScreenSince;
            while (static_cast<int32_t>(ScriptFrameCounter()) - since < 30) sRunner->RunFrames(1);
            heldAt30 = ped.free == 0 && ped.offScreenSince == since ? 1 : 0;
            // Three more frames take the count from 30 past the 31 at which he must be gone. The
            // frames are run from within the act so that the check falls on exact counts.
            sRunner->RunFrames(3);
            released = ped.free != 0 || ped.offScreenSince != since ? 1 : 0;
            return true;
        }
        return false;
    };
    const std::vector<std::string> failures = RunSteps(
        Then(eStage::kAssassination,
             {Frames(40), Act(probeSpawns), Act(watchOffScreen), {.kind = eKitStep::kKill}, Frames(60)}),
        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(tooNear, 0);
    EXPECT_EQ(heldAt30, 1);
    EXPECT_EQ(released, 1);
}

// Inherits the fixture's statics along with its suite setup, so the runs are derived from a pass
// played by this suite's own game.
class JaoB05RunsTest : public JaoB05Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(JaoB05RunsTest, TheDerivedRunsEndCleanly) {
    // Each shard derives the full list again and takes only its own part, so the derivation must
    // give the same list every time for the shards to cover it together.
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(sMission, sTrace);
    // Guards against a derivation that yields next to nothing, where the shards would pass without
    // having played a run.
    ASSERT_GE(all.size(), 30u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Mission968(Steps(eStage::kWhole)), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The range excludes its end, so the parameters are 0 to 23, one for each chunk.
INSTANTIATE_TEST_SUITE_P(Chunks, JaoB05RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
