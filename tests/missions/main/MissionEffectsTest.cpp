// What the story's progress does to the world, on the director's real
// tables in the flow world: the effects of 945, 946, 947, 991 and 1003, the
// object groups a mission unlocks (also from a loaded game), the PDA
// feature table, the world refresh (the wanted cap, the spawner's percents,
// its repetition while the player stands on a launch point, the refresh
// state, the tutorials, the partners' switches) and the completion awards,
// one per refresh.

#include "missions/main/MissionEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/peds/PopulationSpawner.h"
#include "gui/pda/Pda.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionRecords.h"
#include "script/library/Gate.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptSwitches.h"
#include "tests/gui/pda/PdaWiring.h"
#include "tests/missions/main/BuiltMissionModules.h"
#include "tests/missions/main/FlowTestWorld.h"

namespace {

// Checks the mission director against a small world whose outside effects are replaced by
// recorders. The fixture builds a director on the real tables, hooks it to stub functions that
// write into one shared record, and overwrites the object-group table with rows of its own. A test
// then marks missions done, runs either one mission's effects or the whole world refresh, and
// compares the record, the saved progress and the world objects. A refresh skips most of its steps
// once it has completed, so tests that need a second full one call SetupContacts first and mark
// their missions again.
struct sRecorded {
    std::vector<sFixedVector> safehouses;
    std::vector<uint32_t> emails;
    int32_t services = 0;
    bool respray = false;
    bool bombShop = false;
};
// Global because the recorders below are plain functions with no object passed to them. SetUp
// empties it, so counts start from zero in each test.
sRecorded gRecorded;

void RecordSafehouse(const sFixedVector& point) { gRecorded.safehouses.push_back(point); }
void RecordEmails(uint32_t id) { gRecorded.emails.push_back(id); }
// Both arguments mean "disabled": with 954 and 988 not done, both arrive true. The counter also
// tells how many refreshes got as far as this step, which the repetition tests rely on.
void RecordServices(bool respray, bool bombShop) {
    ++gRecorded.services;
    gRecorded.respray = respray;
    gRecorded.bombShop = bombShop;
}

bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Order and length both count: with both end iterators given, std::equal returns false for a
// missing or an extra point instead of reading past the shorter list.
bool Same(const std::vector<sFixedVector>& a, const std::vector<sFixedVector>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const sFixedVector& x, const sFixedVector& y) { return Same(x, y); });
}

// World units to fixed point at 4096 a unit, rounded to nearest. The cast truncates toward zero,
// so the half must carry the number's sign: -720.56 gives -2951413.76, then -2951414.26, and ends
// as -2951414. Adding +0.5 there would end one too high.
int32_t Fx(double units) { return static_cast<int32_t>(units * 4096.0 + (units < 0 ? -0.5 : 0.5)); }
sFixedVector P(double x, double y) { return {Fx(x), Fx(y), 0}; }

// Medal levels are two bits an entry from the activity levels' offset.
void SetMedal(uint32_t n, uint8_t level) {
    // Writes straight into the save record, four entries to a byte. Entry 102 is byte 25, shift 4;
    // entry 103 is the same byte, shift 6. The old two bits are cleared first, so a level can also
    // go down. The level must be 0 to 3, since a larger one would spill into the next entry.
    uint8_t* script = SaveGameRecord().bytes + kSaveScriptOffset;
    uint8_t& byte = script[progress::kActivityLevels + n / 4];
    const uint32_t shift = (n % 4) * 2;
    byte = static_cast<uint8_t>((byte & ~(3u << shift)) | (uint32_t{level} << shift));
}

class MissionEffectsTest : public cFlowWorldTest {
protected:
    // The PDA these tests look into, put in place as the shell wires it.
    cPdaWiring mPdaWiring;

    void SetUp() override {
        cFlowWorldTest::SetUp();
        // A director of the test's own, on the real tables: the launch
        // points it arms are processes of this world's pools.
        mDirector = std::make_unique<cMissionDirector>();
        mDirector->SetupContacts(false);
        // The help comes before the trip skip, as in the world.
        ContextHelp();
        cProgressRecord::ResetProgressExtras();
        gRecorded = {};
        // A reference into the director, so these settings act at once. The empty braces give
        // every hook its default, and then three are replaced by recorders. The swap manager and
        // the gates are not connected here; a test that needs them sets them itself.
        sMissionEffectPartners& partners = Effects().Partners();
        partners = {};
        partners.unlockSafehouseAt = RecordSafehouse;
        partners.sendUnlockEmails = RecordEmails;
        partners.setGarageServicesDisabled = RecordServices;
        Pda().StartTutorial(0);
        // The city's table, its first three rows made the test's own.
        cScriptSwapManager& swaps = mSwapStore.emplace();
        swaps.Setup();
        const std::span<sSwapEntry> entries = swaps.Entries();
        // The three rows written below are reached by plain indexing, which a span does not check.
        // A failure here leaves SetUp and the test body does not run.
        ASSERT_GE(entries.size(), 3u);
        // Neutralises every row of the real table first: group 99 and mission 0 match none of the
        // missions and groups the tests look at, so a changed state can come only from the three
        // rows below.
        for (sSwapEntry& entry : entries) {
            entry.group = 99;
            entry.missionId = 0;
        }
        // Row 0 must go to state 2 with 947, row 1 must stay put because it belongs to 948, and
        // row 2 has no mission and is switched by the refresh through its group, 13.
        entries[0] = MakeEntry(21, 2, 947);
        entries[1] = MakeEntry(22, 1, 948);
        entries[2] = MakeEntry(13, 1, 0);
    }
    // The order matters. The partners are emptied first, while the director still exists, because
    // they may point at the swap manager or at arrays of the finished test. The swap manager and
    // the director's launch points are processes in the world's pools, so both go before the base
    // class takes the world down.
    void TearDown() override {
        Effects().Partners() = {};
        cProgressRecord::ResetProgressExtras();
        mSwapStore.reset();
        mDirector->Reset();
        mDirector.reset();
        // The refresh switches world objects that the main script makes at
        // their first use (the toll booths); they go with this world.
        gScriptMain.Stop();
        cFlowWorldTest::TearDown();
    }
    // Leaves the state at its default, which the tests read as 0, "not switched yet".
    static sSwapEntry MakeEntry(uint32_t group, uint32_t target, uint32_t mission) {
        sSwapEntry entry;
        entry.group = group;
        entry.kind = sSwapEntry::kGroupSwap;
        entry.targetState = target;
        entry.missionId = mission;
        return entry;
    }
    cMissionDirector& Dir() { return *mDirector; }
    cMissionEffects& Effects() { return Dir().Effects(); }
    // Changes the record only and runs no effects. ApplyMissionDoneEffects does the reverse,
    // running a mission's effects without marking it done, and SetMissionDone is used where a test
    // wants the effects of a mission just completed.
    void Done(uint32_t id) { Dir().SetMissionStatus(id, kDone); }
    static uint32_t SwapState(const cScriptSwapManager& swaps, uint32_t n) { return swaps.Entry(n).state; }

    std::unique_ptr<cMissionDirector> mDirector;
    // A script process: made once the world's pools exist.
    std::optional<cScriptSwapManager> mSwapStore;
    cScriptSwapManager& Swaps() { return *mSwapStore; }
};

TEST_F(MissionEffectsTest, APdaFeatureTableRowEnablesItsFeaturesAndNoOthers) {
    struct sCase {
        uint32_t mission;
        std::vector<uint32_t> features;
    };
    const std::vector<sCase> cases = {
        {949, {10, 22, 26}}, {953, {11, 6}}, {958, {15}}, {963, {21}},
        {984, {13, 20}},     {985, {16}},    {987, {17}}, {950, {}},
    };
    for (const sCase& c : cases) {
        // Enabled features stay enabled, so without the reset 949's 10, 22 and 26 would still be
        // on when 953's row is checked.
        cProgressRecord::ResetProgressExtras();
        Dir().UnlockPdaFeatures(c.mission);
        // Runs over all 32 numbers, not just the listed ones, so a row that enables too much fails
        // as well. Mission 950, with an empty list, must enable nothing.
        for (uint32_t f = 0; f < 32; ++f) {
            const bool expected = std::find(c.features.begin(), c.features.end(), f) != c.features.end();
            EXPECT_EQ(cProgressRecord::IsPdaFeatureEnabled(f), expected) << c.mission << " feature " << f;
        }
    }
}

TEST_F(MissionEffectsTest, Feature27NeedsItsPreconditionMission965AndTheSettingClear) {
    struct sCase {
        const char* name;
        uint8_t precondition;
        bool done965;
        bool setting;
        bool enabled;
    };
    // Each failing case differs from "all met" in exactly one condition, so each condition is
    // shown to be necessary by itself.
    const std::array<sCase, 4> cases = {{
        {"all met", 1, true, false, true},
        {"no precondition", 0, true, false, false},
        {"965 not done", 1, false, false, false},
        {"setting set", 1, true, true, false},
    }};
    for (const sCase& c : cases) {
        cProgressRecord::ResetProgressExtras();
        // The director lives through all the cases, so the status is written in both directions;
        // otherwise 965 would stay done from the case before.
        Dir().SetMissionStatus(965, c.done965 ? kDone : 0);
        cProgressRecord::SetFeature27Precondition(c.precondition);
        cProgressRecord::SetFeature27Setting(c.setting);
        Dir().UnlockPdaFeatures(822);
        EXPECT_EQ(cProgressRecord::IsPdaFeatureEnabled(27), c.enabled) << c.name;
    }
}

TEST_F(MissionEffectsTest, TheFirstMissionUnlocksTheFirstSafehouseThenEveryMissionDoneRepeatsIt) {
    // Applying 946 does not mark anything done, and record 945 is still open, so no safehouse
    // comes. Applying 945 unlocks it by its id alone, before its record is set.
    Dir().ApplyMissionDoneEffects(946);
    EXPECT_TRUE(gRecorded.safehouses.empty()) << "945 not done yet";
    Dir().ApplyMissionDoneEffects(945);
    ASSERT_EQ(gRecorded.safehouses.size(), 1u);
    EXPECT_TRUE(Same(gRecorded.safehouses[0], P(377.63, 22.86)));
    // From here the record is what counts: any later mission's effects unlock the safehouse again.
    // Done itself adds no point, so the count goes from 1 to 2 through 952 alone.
    Done(945);
    Dir().ApplyMissionDoneEffects(952);
    EXPECT_EQ(gRecorded.safehouses.size(), 2u) << "record 945 done";
    EXPECT_EQ(gRecorded.emails, (std::vector<uint32_t>{946, 945, 952})) << "the e-mails of every mission done";
}

TEST_F(MissionEffectsTest, Mission946SwitchesPickupHelpOnAndTheRefreshFollowsTheRecord) {
    SetPickupHelpDisabled(true);
    // The effect switches the help on but leaves the record of 946 untouched. The refresh goes by
    // the record, so it turns the help off again two lines further on.
    Dir().ApplyMissionDoneEffects(946);
    EXPECT_FALSE(ScriptSwitches().PickupHelpDisabled());
    Dir().RefreshWorld();
    EXPECT_TRUE(ScriptSwitches().PickupHelpDisabled()) << "the record says 946 is not done";
    Dir().SetupContacts(false);
    Done(946);
    Dir().RefreshWorld();
    EXPECT_FALSE(ScriptSwitches().PickupHelpDisabled());
}

TEST_F(MissionEffectsTest, Mission947OpensTheMapSwitchDealersMailBytesAndTheMapTutorial) {
    Effects().Partners().swaps = &Swaps();
    Dir().SetMissionDone(947);
    EXPECT_TRUE(cProgressRecord::GetUnlockSwitch(8));
    EXPECT_EQ(cProgressRecord::GetDealerSite(18), 1);
    EXPECT_EQ(cProgressRecord::GetDealerSite(2), 1);
    // Dealer 8 is not part of 947's effects; it arrives with the activity levels in a later test.
    EXPECT_EQ(cProgressRecord::GetDealerSite(8), 0);
    EXPECT_EQ(GetMapTutorialStep(), 4);
    EXPECT_EQ(SwapState(Swaps(), 0), 2u) << "947's object group";
    EXPECT_EQ(SwapState(Swaps(), 1), 0u) << "948's group waits";

    // With the map's tutorial already done the step is left alone.
    SetMapTutorialStep(7);
    // A nonzero replay value is what marks the map's tutorial as done. Step 7 is not a value 947
    // would write, so finding it afterwards proves that the step was not touched; without the mark
    // it would be 4 again.
    cProgressRecord::SetMapReplayValue(1);
    Dir().ApplyMissionDoneEffects(947);
    EXPECT_EQ(GetMapTutorialStep(), 7);
}

TEST_F(MissionEffectsTest, Mission991ArmsTheEndGameDrawsTheLionPlacesAndFadesOut) {
    Dir().SetMissionDone(991);
    EXPECT_TRUE(Dir().IsEndGamePending());
    // The places are drawn at random, so only the range 1 to 19 and their being different can be
    // checked. The copies are kept to compare with the second pass.
    const uint8_t a = cProgressRecord::GetLuckyLionChoiceA();
    const uint8_t b = cProgressRecord::GetLuckyLionChoiceB();
    EXPECT_GE(a, 1);
    EXPECT_LE(a, 19);
    EXPECT_GE(b, 1);
    EXPECT_LE(b, 19);
    EXPECT_NE(a, b);
    Frames(2);
    EXPECT_TRUE(IsFadedOut(GetPlayer(0), true, false)) << "over one frame";

    // Drawn once: a second pass keeps both places.
    Dir().ApplyMissionDoneEffects(991);
    EXPECT_EQ(cProgressRecord::GetLuckyLionChoiceA(), a);
    EXPECT_EQ(cProgressRecord::GetLuckyLionChoiceB(), b);
}

TEST_F(MissionEffectsTest, Mission1003RemovesOnlyTheGateAtItsPointAlsoWhenTheGameIsLoaded) {
    std::array<cGate, 3> gates;
    gates[0].closedPosition = P(10, 10);
    // Tests the tolerance for each axis. 0.1 unit is 409.6 in fixed point, so an offset of 400
    // passes on x and on y, while the straight distance, about 566, would not. Gate 2 lies exactly
    // on the point but comes later in the array, and the first match wins.
    gates[1].closedPosition = {Fx(200) + 400, Fx(1180) - 400, 0};
    gates[2].closedPosition = P(200, 1180);
    Effects().Partners().gates = gates;
    Dir().SetMissionDone(1002);
    EXPECT_EQ(gates[1].removed, 0) << "another mission";
    Dir().SetMissionDone(1003);
    EXPECT_EQ(gates[0].removed, 0);
    EXPECT_EQ(gates[1].removed, 1) << "the first within 0.1 unit";
    EXPECT_EQ(gates[1].mode, cGate::kRemoved);
    EXPECT_EQ(gates[2].removed, 0) << "only the first";

    // A loaded game gets the gate, the object groups and the features back.
    gates[1].removed = 0;
    gates[1].mode = cGate::kAutomatic;
    Effects().Partners().swaps = &Swaps();
    Done(947);
    Done(949);
    SaveMissionRecords(Dir());
    // Wiped between save and load: the features and the unlock switch found afterwards must have
    // been rebuilt from the mission records.
    cProgressRecord::ResetProgressExtras();
    LoadMissionRecords(Dir());
    EXPECT_EQ(gates[1].removed, 1);
    EXPECT_TRUE(cProgressRecord::IsPdaFeatureEnabled(22)) << "949's features come back";
    EXPECT_TRUE(cProgressRecord::GetUnlockSwitch(8)) << "947's unlock switch comes back";
    EXPECT_EQ(SwapState(Swaps(), 0), 2u);
    // The partners look into the local array rather than at a copy, so the view is dropped before
    // the array goes out of scope.
    Effects().Partners().gates = {};
}

// The refresh puts a gate back to the mode the world gives it (automatic
// past the end of the modes), leaves a removed gate alone; mission 1003's
// removal through the gate manager's own take-out flags the gate removed.
TEST_F(MissionEffectsTest, TheRefreshPutsGatesBackToTheirStandingModesAndKeepsARemovedGateOut) {
    std::array<cGate, 4> gates;
    gates[0].closedPosition = P(10, 10);
    gates[1].closedPosition = P(20, 10);
    gates[2].closedPosition = P(200, 1180);
    gates[3].closedPosition = P(30, 10);
    // One mode fewer than there are gates, so gate 3 has no entry and must fall back to automatic.
    const std::array<int32_t, 3> modes{cGate::kHeldOpen, cGate::kAutomatic, cGate::kHeldClosed};
    // Static so that the lambda can count without a capture. A static keeps its value between
    // runs, hence the separate assignment to zero.
    static int32_t takenOut = 0;
    takenOut = 0;
    Effects().Partners().gates = gates;
    Effects().Partners().gateModes = modes;
    Effects().Partners().takeOutGateAt = [](const sFixedVector&) {
        ++takenOut;
        return true;
    };
    Dir().SetMissionDone(1003);
    EXPECT_EQ(takenOut, 1);
    EXPECT_EQ(gates[2].removed, 1) << "flagged for the refresh";

    // Every gate gets a mode the refresh should not leave it in, so each result is the refresh's
    // own work. Gate 2 is set to removed by hand because the stub only counts and takes nothing
    // out.
    for (cGate& gate : gates) gate.mode = cGate::kHeldClosed;
    gates[2].mode = cGate::kRemoved;  // what the take-out did to it
    // A lock does not keep the gate from getting its standing mode back; it only withholds the
    // permission to open.
    gates[1].locked = 1;
    // The streaming gets back every gate an ended mission may have left out
    // but the one removed for good.
    static std::vector<int32_t> givenBack;
    givenBack.clear();
    Effects().Partners().giveBackGate = [](int32_t gate) { givenBack.push_back(gate); };
    Dir().RefreshWorld();
    EXPECT_EQ(givenBack, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(gates[0].mode, cGate::kHeldOpen) << "its standing request";
    EXPECT_EQ(gates[1].mode, cGate::kAutomatic);
    EXPECT_EQ(gates[2].mode, cGate::kRemoved) << "removed stays out";
    EXPECT_EQ(gates[3].mode, cGate::kAutomatic) << "past the modes";
    EXPECT_EQ(gates[0].openAllowed, 1);
    EXPECT_EQ(gates[1].openAllowed, 0) << "locked";
    Effects().Partners().gates = {};
    Effects().Partners().gateModes = {};
    Effects().Partners().takeOutGateAt = nullptr;
    Effects().Partners().giveBackGate = nullptr;
}

TEST_F(MissionEffectsTest, TheRefreshPutsTheSpawnersPercentsBackToFull) {
    sPopulationSpawner& spawner = mPlayer->Spawner();
    // None of the values set is 100, so a percent the refresh forgot would show. Categories 3 and
    // 10 are both checked because they are reached through different setters.
    ASSERT_TRUE(SetPlayerByteE(0, 30));
    ASSERT_TRUE(SetPlayerByteF(0, 40));
    ASSERT_TRUE(SetPlayerByteG(0, 50));
    ASSERT_TRUE(SetPlayerBytePair(0, 60));
    ASSERT_TRUE(SetPlayerPercentPair(3, 10, 20, 0));
    // Makes sure the setters really reached this spawner; otherwise the checks for 100 could pass
    // on untouched defaults.
    ASSERT_EQ(spawner.pedDensityPercent, 30) << "the mission's percents are the spawner's";
    ASSERT_EQ(spawner.categoryPercents[10].ped, 60);
    Dir().RefreshWorld();
    EXPECT_EQ(spawner.pedDensityPercent, 100);
    EXPECT_EQ(spawner.vehicleDensityPercent, 100);
    EXPECT_EQ(spawner.policePercent, 100);
    EXPECT_EQ(spawner.categoryPercents[10].vehicle, 100);
    EXPECT_EQ(spawner.categoryPercents[10].ped, 100);
    EXPECT_EQ(spawner.categoryPercents[3].vehicle, 100);
    EXPECT_EQ(spawner.categoryPercents[3].ped, 100);
}

// A mission that asked for a white fade and ended before its way back to
// the HUD (a death in the middle of its mini-game) leaves none for a later
// return to the HUD.
TEST_F(MissionEffectsTest, TheRefreshDropsAWhiteFadeTheEndedMissionNeverUsed) {
    SetPdaWhiteFadeTransition(true);
    ASSERT_TRUE(Pda().IsWhiteFadeRequested());
    Dir().RefreshWorld();
    EXPECT_FALSE(Pda().IsWhiteFadeRequested());
}

TEST_F(MissionEffectsTest, TheWantedCapIsSixAfter967EvenWithout949) {
    struct sCase {
        const char* name;
        bool done949;
        bool done967;
        int32_t cap;
    };
    // The third case is the point of the table: 967 alone gives 6, not 4, so its cap does not
    // build on 949's.
    const std::array<sCase, 4> cases = {{
        {"neither", false, false, 4},
        {"949", true, false, 5},
        {"967 without 949", false, true, 6},
        {"both", true, true, 6},
    }};
    for (const sCase& c : cases) {
        Dir().SetupContacts(false);
        Dir().SetMissionStatus(949, c.done949 ? kDone : 0);
        Dir().SetMissionStatus(967, c.done967 ? kDone : 0);
        Dir().RefreshWorld();
        EXPECT_EQ(Dir().MaxWantedLevel(), static_cast<uint32_t>(c.cap)) << c.name;
        // The cap is held in two places, the director and the player's wanted state, and the
        // refresh must keep them equal.
        EXPECT_EQ(mPlayer->Wanted().Limit(), c.cap) << c.name;
    }
}

TEST_F(MissionEffectsTest, TheRefreshRepeatedEveryFrameOnALaunchPointChangesNothingMore) {
    // Launch points are armed only for missions whose modules are built.
    const cBuiltMissionModules built;
    Effects().Partners().swaps = &Swaps();
    std::array<cGate, 1> gates;
    gates[0].closedPosition = P(50, 50);
    Effects().Partners().gates = gates;
    Dir().SetMissionDone(945);
    // The player stands on the first open launch point: it cannot be armed,
    // so the refresh runs again next frame.
    const int32_t open = [this] {
        for (uint32_t i = 0; i < Dir().RecordCount(); ++i) {
            const MissionRecord& record = *Dir().Record(static_cast<int32_t>(i));
            if (record.status != kDone && Dir().IsMissionAvailable(static_cast<int32_t>(i))) {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }();
    ASSERT_GE(open, 0);
    const MissionRecord& record = *Dir().Record(open);
    // A walk-in mission starts at its contact's point 2, the others at point 0; the player must
    // stand on the right one to block its arming.
    mPlayer->SetPosition(Dir().GetContactPoint(record.contactId, record.walkIn != 0 ? 2 : 0));
    Dir().RefreshWorld();
    EXPECT_EQ(Dir().RefreshState(), 1u) << "not every point armed";
    // Moves the running tutorial on, so that a refresh which restarted it would be noticed.
    Pda().SetTutorialStep(2);
    const int32_t tutorial = Pda().TutorialId();
    const int32_t map = GetMapTutorialStep();
    const uint32_t cap = Dir().MaxWantedLevel();
    const int32_t services = gRecorded.services;
    for (int32_t frame = 0; frame < 5; ++frame) Dir().RefreshWorld();
    EXPECT_EQ(Dir().RefreshState(), 1u);
    EXPECT_EQ(Pda().TutorialId(), tutorial);
    EXPECT_EQ(Pda().TutorialStep(), 2) << "a running tutorial is not put back to its start";
    EXPECT_EQ(GetMapTutorialStep(), map);
    EXPECT_EQ(Dir().MaxWantedLevel(), cap);
    EXPECT_EQ(SwapState(Swaps(), 2), 1u) << "group 13 set";
    EXPECT_EQ(gates[0].openAllowed, 1);
    EXPECT_EQ(gates[0].mode, cGate::kAutomatic);
    // Five refreshes, five more calls: the steps did run each time. The unchanged values above
    // therefore mean that repeating them is harmless, not that they were skipped.
    EXPECT_EQ(gRecorded.services, services + 5);
    EXPECT_TRUE(gRecorded.respray && gRecorded.bombShop) << "954 and 988 not done";
    Effects().Partners().gates = {};
}

TEST_F(MissionEffectsTest, PastRefreshStateOneOnlyTheLaunchPointsAreArmedAgain) {
    Dir().RefreshWorld();
    // With no launch point blocked, one refresh arms them all and moves the state from 1 to 2. The
    // garage recorder then serves as the probe: its count stands still when the earlier steps are
    // skipped.
    ASSERT_EQ(Dir().RefreshState(), 2u);
    const int32_t services = gRecorded.services;
    Dir().RefreshWorld();
    EXPECT_EQ(gRecorded.services, services) << "steps 1 to 17 skipped";
    EXPECT_EQ(Dir().RefreshState(), 2u) << "the points armed again";
}

TEST_F(MissionEffectsTest, TheMapAndPdaTutorialsFollowTheStory) {
    struct sCase {
        const char* name;
        std::vector<uint32_t> done;
        bool mapDone;
        int32_t mapBefore;
        int32_t map;
    };
    // The step starts at 9, which no rule writes, so "left alone" can be told from "set". Read
    // down, each case adds one fact: 945 alone keeps 9, 954 gives 3, 947 gives 4, and a finished
    // map tutorial gives 5.
    const std::vector<sCase> cases = {
        {"nothing done", {}, false, 9, 1},
        {"945", {945}, false, 9, 9},
        {"945 and 954", {945, 954}, false, 9, 3},
        {"947", {945, 954, 947}, false, 9, 4},
        {"947, map done", {945, 954, 947}, true, 9, 5},
    };
    for (const sCase& c : cases) {
        Dir().SetupContacts(false);
        for (const uint32_t id : c.done) Done(id);
        cProgressRecord::SetMapReplayValue(c.mapDone ? 1 : 0);
        SetMapTutorialStep(c.mapBefore);
        Dir().RefreshWorld();
        EXPECT_EQ(GetMapTutorialStep(), c.map) << c.name;
    }

    // The PDA tutorial: 2 only while mail 1335 waits unread.
    Dir().SetupContacts(false);
    Dir().RefreshWorld();
    EXPECT_EQ(Pda().TutorialId(), 3) << "no mail";
    // The mail lives in the progress record, not in the director, so it survives the SetupContacts
    // calls below.
    ASSERT_TRUE(cProgressRecord::AddEmail(1, 1335, 2, 0, false, false, false));
    Dir().SetupContacts(false);
    Dir().RefreshWorld();
    EXPECT_EQ(Pda().TutorialId(), 2) << "unread";
    const uint32_t mail = static_cast<uint32_t>(cProgressRecord::FindEmail(1335));
    cProgressRecord::SetEmailFlags(mail, 0);
    Dir().SetupContacts(false);
    Dir().RefreshWorld();
    EXPECT_EQ(Pda().TutorialId(), 3) << "read";
    // Unread again, so that only mission 956 can explain the answer 3.
    cProgressRecord::SetEmailFlags(mail, kEmailUnread);
    Dir().SetupContacts(false);
    Done(956);
    Dir().RefreshWorld();
    EXPECT_EQ(Pda().TutorialId(), 3) << "956 done";
}

TEST_F(MissionEffectsTest, TheLevelSafehousesAndDealersComeWithTheirLevels) {
    Done(945);
    Done(947);
    Dir().RefreshWorld();
    // The refresh does not hand out 945's own safehouse; that comes with the mission effects. The
    // list holds only what the activity levels give, which is nothing yet.
    EXPECT_TRUE(gRecorded.safehouses.empty());
    EXPECT_EQ(cProgressRecord::GetDealerSite(34), 0);
    // Two neighbouring entries in one byte: level 1 in bits 4 and 5, level 2 in bits 6 and 7.
    SetMedal(96 + 6, 1);
    SetMedal(96 + 7, 2);
    Dir().SetupContacts(false);
    Done(945);
    Done(947);
    Dir().RefreshWorld();
    EXPECT_TRUE(Same(gRecorded.safehouses, {P(-720.56, -608.78), P(-2031.54, 881.23), P(499.22, 1643.69),
                                            P(140.17, -1200.68)}))
        << "in that order";
    for (const uint32_t entry : {8u, 34u, 48u, 69u, 76u}) EXPECT_EQ(cProgressRecord::GetDealerSite(entry), 1) << entry;
}

TEST_F(MissionEffectsTest, OneCompletionAwardARefreshTheLastOfTheTableFirst) {
    SetMedal(0, 3);  // 132, flag 43
    SetMedal(1, 3);  // 133, flag 44, heavy armour
    // Both awards are due, but one call gives one: text 132 with flag 43. Flag 44 stays clear,
    // which is what lets the next call still find the other.
    EXPECT_TRUE(Dir().CheckCompletionAwards());
    EXPECT_EQ(ContextHelp().LastShownText(), 132);
    EXPECT_TRUE(GetProgressFlag(43));
    EXPECT_FALSE(GetProgressFlag(44)) << "the other waits";
    ContextHelp().DismissHelp();
    Frames(200);
    EXPECT_TRUE(Dir().CheckCompletionAwards());
    EXPECT_EQ(ContextHelp().LastShownText(), 133);
    EXPECT_TRUE(GetProgressFlag(44));
    ContextHelp().DismissHelp();
    Frames(200);
    // Both flags are set now, so nothing is given a second time and the last text remains 133.
    EXPECT_FALSE(Dir().CheckCompletionAwards()) << "no new award: the last test's answer";
    EXPECT_EQ(ContextHelp().LastShownText(), 133);
}

TEST_F(MissionEffectsTest, HealthRegenerationTakesPrecedenceAndIsAnnouncedOnce) {
    SetMedal(0, 3);
    SetMedal(24, 3);
    SetMedal(25, 3);
    // Medals 24 and 25 bring the regeneration, medal 0 the ordinary award. The ordinary one is
    // passed over without its flag being set, so it is delayed, not lost, and flag 38 keeps the
    // regeneration from being announced again in the second check.
    EXPECT_TRUE(Dir().CheckCompletionAwards());
    EXPECT_EQ(ContextHelp().LastShownText(), 127);
    EXPECT_TRUE(GetProgressFlag(38));
    EXPECT_FALSE(GetProgressFlag(43)) << "the candidate waits for the next refresh";
    ContextHelp().DismissHelp();
    Frames(200);
    Dir().CheckCompletionAwards();
    EXPECT_EQ(ContextHelp().LastShownText(), 132);
}

TEST_F(MissionEffectsTest, NoMedalsNoAward) {
    EXPECT_FALSE(Dir().CheckCompletionAwards());
    EXPECT_EQ(ContextHelp().LastShownText(), 0);
    for (uint32_t flag = 38; flag < 50; ++flag) EXPECT_FALSE(GetProgressFlag(flag)) << flag;
}

TEST_F(MissionEffectsTest, TheGarageServicesFollow954And988OnTheGarageManager) {
    // The world's own partner: the garage manager's service switches.
    Effects().Partners().setGarageServicesDisabled = sMissionEffectPartners{}.setGarageServicesDisabled;
    Dir().RefreshWorld();
    // Must come before GetGarageManager, which makes the manager on demand, while
    // FindGarageManager only looks for one.
    EXPECT_EQ(FindGarageManager(), nullptr) << "without a garage manager the step changes nothing";
    GarageManager& garages = GetGarageManager();
    struct sCase {
        const char* name;
        bool done954;
        bool done988;
    };
    const std::array<sCase, 4> cases = {{
        {"neither", false, false},
        {"954", true, false},
        {"988", false, true},
        {"both", true, true},
    }};
    for (const sCase& c : cases) {
        Dir().SetupContacts(false);
        Dir().SetMissionStatus(954, c.done954 ? kDone : 0);
        Dir().SetMissionStatus(988, c.done988 ? kDone : 0);
        Dir().RefreshWorld();
        // The switches are inverted: a service is disabled until its mission is done. The two are
        // checked separately, so 954 must not open the bomb shop, nor 988 the respray shops.
        EXPECT_EQ(garages.AreResprayShopsDisabled(), !c.done954) << c.name;
        EXPECT_EQ(garages.IsBombShopDisabled(), !c.done988) << c.name;
    }
    // The fixture does not own the manager, so it is released here; a later test that expects none
    // would otherwise find it.
    ReleaseGarageManager();
}

}  // namespace
