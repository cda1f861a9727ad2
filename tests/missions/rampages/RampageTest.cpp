// The rampage in the game on the sample city, launched through the director
// at rampage 0's spot with the rampage's index in the launch word: the
// set-up by the table, gang mode and the world's switches on and off, kill
// scoring with chains and multi-kills, the new gang vehicles' drivers, the
// HUD's medals, pop-ups, titles and clock, and the end reports.

#include "missions/rampages/Rampage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/KillReports.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/core/Zones.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/DamageCredit.h"
#include "engine/world/Pickups.h"
#include "missions/ambient/AmbientTruckHandler.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MainScript.h"
#include "missions/rampages/RampageGames.h"
#include "missions/rampages/RampageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/MissionRequests.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"
#include "tools/worldcheck/FixedPointList.h"

namespace {

using rampage::cRampage;

// The suite runs one game from this seed, and its tests share that game. The random draws a test
// sees therefore depend on what ran before it as well as on the seed, which is why the tests that
// count draws use wide limits.
constexpr uint32_t kSeed = 41;
constexpr int32_t kNeutralFrames = 30;
// The longest wait, in frames, from the mission request to the run's own state. The intro is
// played in full on the way: its scene alone holds for 645 frames in one of the cases below, so a
// limit near that number would make launches fail.
constexpr int32_t kLaunchFrames = 900;
// Used in two ways: as the longest wait for an end report, and as a fixed run of frames after an
// end, to let the world's refresh bring the trucks and the garages back.
constexpr int32_t kEndFrames = 900;
// States are looked up by their qualified names as text. The compiler does not see a renamed state
// function here: the count of its entries would just stay at 0 and the waits would run out.
constexpr const char* kRunState = "rampage::cRampage::State_RampageOn";
constexpr const char* kTimeOverState = "rampage::cRampage::State_RampageTimeOver";

// Measures on the ground plane and leaves z out. The coordinates are fixed point with 4096 to the
// unit: differences of 12288 and 16384 become 3.0 and 4.0, which gives 5.0.
double Distance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = (a.x - b.x) / 4096.0;
    const double dy = (a.y - b.y) / 4096.0;
    return std::sqrt(dx * dx + dy * dy);
}

// Rounds to the nearest fixed-point step, halves away from zero. The cast cuts towards zero, so
// the half added must carry the sign of the value. With 4096 to the unit, 1.9 gives 7782.4, then
// 7782.9, and is cut to 7782.
int32_t Units(double v) { return static_cast<int32_t>(v * kFixedOne + (v < 0 ? -0.5 : 0.5)); }

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The shell's mission requests, with the autosaves asked for counted.
class cCountedRequests final : public iMissionRequests {
public:
    // Keeps a reference and passes the calls on, so the wrapped object must outlive this one. The
    // game goes on behaving as it does without the wrapper.
    explicit cCountedRequests(iMissionRequests& real) : mReal(real) {}
    void ToggleEnvironmentOverlay(bool load) override { mReal.ToggleEnvironmentOverlay(load); }
    void RequestMission(uint32_t id) override { mReal.RequestMission(id); }
    bool IsMissionStandIn(uint32_t id) const override { return mReal.IsMissionStandIn(id); }
    void ReplaceRunningMission(uint32_t id) override { mReal.ReplaceRunningMission(id); }
    void SetMissionActive(bool active) override { mReal.SetMissionActive(active); }
    bool IsFirstMissionForced() const override { return mReal.IsFirstMissionForced(); }
    bool IsEndGameStarted() const override { return mReal.IsEndGameStarted(); }
    bool GetEntryCost(int32_t record, uint32_t& item, uint32_t& amount) const override {
        return mReal.GetEntryCost(record, item, amount);
    }
    bool HasNoPendingPrerequisites(uint32_t id) const override { return mReal.HasNoPendingPrerequisites(id); }
    bool IsMission947Reached() const override { return mReal.IsMission947Reached(); }
    void SetMissionStatus(uint32_t id, uint32_t status) override { mReal.SetMissionStatus(id, status); }
    void SetAmbientMissionsStopped(bool stopped) override { mReal.SetAmbientMissionsStopped(stopped); }
    void CheckCompletionAwards() override { mReal.CheckCompletionAwards(); }
    // Counts first and then forwards, so the autosave asked for still reaches the real requests.
    void AutosaveAfterPass() override {
        ++autosaves;
        mReal.AutosaveAfterPass();
    }

    int32_t autosaves = 0;

private:
    iMissionRequests& mReal;
};

// The objective shown is the text of the id formatted with the values.
bool IsObjectiveShownWith(uint16_t textId, std::initializer_list<int32_t> values) {
    const std::vector<int32_t> numbers(values);
    const uint16_t* formatted = FormatText(textId, numbers);
    const uint16_t* shown = GetCurrentObjectiveText();
    if (formatted == nullptr || shown == nullptr) return false;
    std::u16string expected;
    for (; *formatted != 0; ++formatted) expected.push_back(static_cast<char16_t>(*formatted));
    std::u16string actual;
    for (; *shown != 0; ++shown) actual.push_back(static_cast<char16_t>(*shown));
    // An empty expected text counts as not shown. Without this check a text id that formats to
    // nothing would match an empty objective and the test would pass for no reason.
    return !expected.empty() && actual == expected;
}

// Whether the pause screen's message list holds the text.
bool IsLogged(const uint16_t* text) { return text != nullptr && FindBriefEntry(text) != nullptr; }
// The text is built from the id and the values before the lookup. A null from the formatting
// counts as not logged.
bool IsLoggedWith(uint16_t textId, std::initializer_list<int32_t> values) {
    const std::vector<int32_t> numbers(values);
    return IsLogged(FormatText(textId, numbers));
}

// Injects the press and nothing more. The caller has to run frames afterwards for the scene to
// react to it.
void TapSkip() { PadInput().InjectButtons(0, 1); }

// Null while no rampage process exists. The cast is unchecked and relies on the module's main
// process being a cRampage. Callers ask again after running frames, because a run can end within
// them and a pointer kept from before would then be stale.
cRampage* TheRun() {
    cScriptProcessBase* root = rampage::RampageModule().MainProcess();
    return root != nullptr ? static_cast<cRampage*>(root) : nullptr;
}

// Each test starts with the player at rest at rampage 0's spot in the shared game. Whatever a test
// leaves behind, such as peds, vehicles, a running rampage or a stored best, would be met by the
// next one. TearDown handles the first three; stored bests and the launch word are reset by the
// tests themselves and by Launch.
class RampageTest : public ::testing::Test {
protected:
    // Starts the game first and then reads the two places from the fixed-point list and the city
    // plan. A failed ASSERT leaves the function at once: if that happens before the spot is found,
    // sFound stays false and SetUp fails each test instead of letting it run from a zero position.
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        std::string text;
        std::string error;
        ASSERT_TRUE(ReadTextFile(MVK_FIXED_POINTS, text, &error)) << error;
        std::vector<sFixedEntry> entries;
        ASSERT_TRUE(ParseFixedPointList(text, entries, &error)) << error;
        for (const sFixedEntry& entry : entries) {
            // The group is matched by a part of its name, the entry by its whole name. An entry
            // without points is passed over, as front() needs at least one. If several entries
            // matched, the last would win.
            if (entry.group.find("Rampages, turret rampages") != std::string::npos &&
                entry.name == "restart of rampage 0" && !entry.points.empty()) {
                const sFixedPoint& p = entry.points.front();
                sSpot = {Units(p.x), Units(p.y), Units(p.z)};
                sFound = true;
            }
        }
        ASSERT_TRUE(sFound) << "no spot of rampage 0";
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        // Looked up by role and name in the plan. The buddy tests need this second place because
        // buddies are made at road spots near the player.
        const sCityPlace* street = plan.Places().Find(eCityPlaceRole::kSpot, "vigilante-start");
        ASSERT_NE(street, nullptr);
        sStreet = {Units(street->x), Units(street->y), Units(street->z)};
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    void SetUp() override {
        ASSERT_TRUE(sFound);
        Neutral();
    }
    // This also runs after a failed ASSERT, so it may meet a test stopped halfway. Handles are
    // checked first because the game or the test may already have deleted the entity. Peds go
    // before vehicles, and the drivers and riders the tests made are among those peds.
    void TearDown() override {
        for (Ped& ped : mPeds) {
            if (ped.IsValid()) ped.Delete(0);
        }
        for (Vehicle& vehicle : mVehicles) {
            if (vehicle.IsValid()) vehicle.Delete(0);
        }
        // Some tests end with their rampage still running. It is quit and its end report awaited
        // here, so that the next test does not request a mission on top of it.
        if (TheRun() != nullptr) {
            Quit();
            AwaitEndReport(*sRunner, kEndFrames);
        }
        sRunner->RunFrames(kNeutralFrames);
    }

    // Tests that launch several rampages call this between them as well, so that each launch
    // starts from the same place. It moves the player, so positions taken relative to him before
    // the call no longer hold.
    static void Neutral() {
        MissionRestarter().Cancel();
        RestPlayerAt(*sRunner, sSpot, kNeutralFrames, true);
    }

    // The rampage of the index launched and its run begun; null when it
    // did not begin.
    static cRampage* Launch(int32_t index) {
        // The launch word must be set before the request, since the rampage takes its index from
        // it. Both ways out of this function set it back to 0, so that a later launch does not
        // inherit the index.
        SetLaunchParam(index);
        sRunner->RequestMission(rampage::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cRampage* run = TheRun();
            // The process already exists during the intro, so finding it is not enough: the run
            // state must have been entered. Frames are run one at a time, which makes this return
            // close to the start of the clock. The tests that count 90 or 2700 frames depend on
            // that.
            if (run != nullptr && StateEntries(*run, kRunState) > 0) {
                SetLaunchParam(0);
                return run;
            }
        }
        SetLaunchParam(0);
        // The failure is recorded here together with the probe's report. Callers still have to
        // check for null before they use the result.
        ADD_FAILURE() << "rampage " << index << " did not begin\n" << ScriptProbe().Report();
        return nullptr;
    }
    // The player quits once he may, as the HUD's quit button does.
    static void Quit() {
        // The quit is not offered until about frame 90 of a run, so up to 120 frames may pass
        // here, and the run's clock moves with them. The run is looked up afresh at each step
        // because it can end while waiting. If the watcher does not open in that time, nothing is
        // quit.
        for (int32_t i = 0; i < 120 && TheRun() != nullptr && !TheRun()->quitWatcher.IsWatching(); ++i) {
            sRunner->RunFrames(1);
        }
        if (TheRun() != nullptr && TheRun()->quitWatcher.IsWatching()) TheRun()->quitWatcher.Quit();
    }
    // The quit reports at once, within the HUD's call.
    static std::optional<sKitReport> QuitAndReport() {
        // The count is taken before the quit, because the report can be made inside the call
        // itself. Waiting for the next report after that would miss it. If the count has grown,
        // the newest report is used; if not, the usual wait follows.
        const size_t before = ScriptProbe().MissionEnds().size();
        Quit();
        if (ScriptProbe().MissionEnds().size() == before) return AwaitEndReport(*sRunner, kEndFrames);
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
        // Two more frames before returning, so that what follows the report has run when the
        // caller looks at the world.
        sRunner->RunFrames(2);
        return sKitReport{end.passed, end.kind, end.textId};
    }

    // A gang member of the type at the offset (side, forward) from the
    // player.
    Ped GangPed(int32_t type, double side, double forward) {
        // The place is worked out from the player's position at the moment of the call, so moving
        // him afterwards changes the distance the scoring sees. A ped that could not be made is
        // returned invalid and is not kept for deletion.
        Ped ped = creation::CreatePed(type, 1, 0);
        if (ped.IsValid()) {
            ped.SetPosition(Player().GetOffsetPosition({Units(side), Units(forward), 0}));
            mPeds.push_back(ped);
        }
        return ped;
    }
    // With a driver of the type, when one is given.
    Vehicle GangVehicle(int32_t model, double side, double forward, int32_t driverType = -1) {
        // Loading the model can run up to 60 frames, and the run goes on meanwhile: its clock,
        // chain windows and multi-kill windows all advance. Tests that count frames or bonuses
        // therefore make their vehicles before the kills. A refused request gives an invalid
        // vehicle.
        ModelRequest request;
        if (!request.Request(model)) return Vehicle();
        for (int32_t i = 0; i < 60 && !request.IsLoaded(); ++i) sRunner->RunFrames(1);
        Vehicle vehicle = creation::CreateVehicle(request, 0, -1, 0);
        if (vehicle.IsValid()) {
            vehicle.SetPosition(Player().GetOffsetPosition({Units(side), Units(forward), 0}), 0, 1);
            mVehicles.push_back(vehicle);
            // The default of -1 makes no driver. A driver that is made goes into mPeds and is
            // deleted with the other peds; callers that need him check for him themselves.
            if (driverType >= 0) {
                const Ped driver = creation::CreatePedInVehicle(driverType, vehicle, 0, 0, 1);
                if (driver.IsValid()) mPeds.push_back(driver);
            }
        }
        return vehicle;
    }
    // Sends the kill report and does no harm to the victim, who stays where he is. One ped can
    // therefore be reported killed many times, which the chain tests use: forty kills of the same
    // ped at an unchanged distance.
    static void Kill(const Entity& victim, const Entity& killer, int32_t weapon) {
        cScriptProcessBase::BroadcastEntityKilled(victim.GetEntity(), killer.GetEntity(), weapon);
    }
    static void KillByPlayer(const Entity& victim, int32_t weapon) { Kill(victim, Player(), weapon); }

    // One runner for all tests of the suite, made in SetUpTestSuite and released in
    // TearDownTestSuite. Starting the game once spares each test a start of its own, at the price
    // of shared world state.
    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sFixedVector sSpot;
    // A spot on a street, for what the roads about the player bring.
    static sFixedVector sStreet;
    static bool sFound;
    // Handles of what the tests placed in the world, for TearDown to delete. An entry may have
    // become invalid by then.
    std::vector<Ped> mPeds;
    std::vector<Vehicle> mVehicles;
};

std::unique_ptr<cHeadlessScriptRunner> RampageTest::sRunner;
sFixedVector RampageTest::sSpot{};
sFixedVector RampageTest::sStreet{};
bool RampageTest::sFound = false;

// ---- the tables ----

TEST(RampageTables, TheThirtyRowsTheChainWindowsAndTheBonusArithmetic) {
    // The tests below rely on these relations. Row i describes rampage i, so an index from the
    // launch word can pick the row directly, and its activity number is 34 + i, from 34 to 63.
    // Medal levels are read under that number.
    ASSERT_EQ(rampage::RampageRows().size(), 30u);
    for (size_t i = 0; i < rampage::RampageRows().size(); ++i) {
        const rampage::sRampageDef& def = rampage::RampageRows()[i].def;
        EXPECT_EQ(def.index, static_cast<int32_t>(i));
        EXPECT_EQ(def.activity, 34 + def.index);
        EXPECT_EQ(def.hostileDriverChance, 100);
        // The three medal scores must rise strictly. With two equal scores one medal could not be
        // won apart from the next.
        EXPECT_LT(def.bronze, def.silver);
        EXPECT_LT(def.silver, def.gold);
        // The flag is not free to choose: it must be set for weapons 16 and 17 and clear for the
        // others. The slot test below shows a row of each of the two weapons ending up on slot 6.
        EXPECT_EQ(rampage::RampageRows()[i].slot6, def.weapon == 16 || def.weapon == 17) << i;
    }
    // A weapon without an entry chains as a kill without a weapon does.
    for (const int32_t weapon : {29, 28, 40, -1}) EXPECT_EQ(rampage::ChainWindow(weapon), 90) << weapon;
    EXPECT_EQ(rampage::ChainWindow(0), 210);
    EXPECT_EQ(rampage::ChainWindow(15), 38);
    EXPECT_EQ(rampage::ChainWindow(27), 150);
    // A single kill is no chain and earns nothing. From there the bonus is the chain's points
    // times its length: three kills worth 51 give 51 x 3 = 153. The length counts up to 32, so
    // forty kills worth 120 give 3840 and not 4800.
    EXPECT_EQ(rampage::ChainEndBonus(1, 18), 0);
    EXPECT_EQ(rampage::ChainEndBonus(3, 51), 153);
    EXPECT_EQ(rampage::ChainEndBonus(40, 120), 120 * 32);
    // Here the product would be 40000 x 32 = 1280000, and it is cut to 65530. Adding to a score
    // has the same limit: 65520 + 18 would be 65538.
    EXPECT_EQ(rampage::ChainEndBonus(40, 40000), 65530);
    EXPECT_EQ(rampage::AddScore(65520, 18), 65530);
    // The model must belong to the gang asked about: 77 is a vehicle of gang 11 and not of gang 1.
    EXPECT_TRUE(rampage::IsGangVehicleModel(11, 77));
    EXPECT_FALSE(rampage::IsGangVehicleModel(1, 77));
    EXPECT_TRUE(rampage::IsExcludedVehicleModel(18));
    // -1 means that the weapon has no slot, so a caller has to test for it before using the result
    // as a slot number.
    EXPECT_EQ(rampage::RampageWeaponSlot(19), -1);
    EXPECT_EQ(rampage::RampageWeaponSlot(22), -1);
}

// ---- the set-up ----

TEST_F(RampageTest, TheSetUpFollowsTheTableAndTheStoredBest) {
    struct sCase {
        int32_t index;
        uint16_t best;
        int32_t buddies;
        int32_t scoreToBeat;
    } const cases[] = {
        // A best at gold with one buddy gives two.
        {1, 3000, 2, 3000},
        {1, 0, 1, 990},
        // Weapon 17 never has buddies.
        {4, 4100, 0, 4100},
        {27, 4100, 0, 4100},
        // The score to beat is the larger of bronze and the best.
        {2, 500, 0, 1000},
        {2, 1200, 0, 1200},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rampage " << c.index << " best " << c.best);
        // The best must be stored before the launch, because the set-up reads it to choose the
        // buddies and the score to beat. It is set back to 0 after each case: rampages 1 and 2
        // come twice with different bests, and later tests expect none.
        cProgressRecord::SetRampageResult(static_cast<uint32_t>(c.index), c.best);
        cRampage* run = Launch(c.index);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->definition.index, c.index);
        EXPECT_EQ(run->definition.activity, 34 + c.index);
        EXPECT_EQ(run->definition.buddies, c.buddies);
        EXPECT_EQ(run->definition.scoreToBeat, c.scoreToBeat);
        EXPECT_EQ(run->definition.hostileDriverChance, 100);
        // Nothing was scored, so the quit lies below bronze and reports no pass.
        EXPECT_EQ(QuitAndReport(), (sKitReport{false, 1, 0}));
        cProgressRecord::SetRampageResult(static_cast<uint32_t>(c.index), 0);
        Neutral();
    }
}

TEST_F(RampageTest, TheRunsWeaponsGoIntoTheirSlots) {
    // Marks the rows in which the launcher given before the run has to be in slot 8 unchanged. It
    // is outside the weapon numbers the cases use there, 20 and 21.
    constexpr int32_t kKept = -1;
    struct sCase {
        int32_t index;
        int32_t currentSlot;
        // What slot 8 holds in the run, given the other launcher before it.
        int32_t slot8;
    } const cases[] = {
        // Weapon 16 (slot 6) empties slot 8 and leaves 21 there, 20 in the
        // gang-vehicle rampages.
        {1, 6, 21},
        {9, 6, 20},
        {23, 6, 20},
        // A slot-6 row with weapon 17.
        {4, 6, kKept},
        // Weapon 6 goes into slot 2; slot 8 keeps what it held.
        {0, 2, kKept},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rampage " << c.index);
        // Slot 8 gets the launcher that the run does not bring, so that an exchange can be seen. A
        // row expecting 20 starts with 21; a row expecting 21 starts with 20. With the same
        // launcher before and during the run the check would pass even if nothing were done.
        const int32_t before8 = c.slot8 == 20 ? 21 : 20;
        // Emptied first, since the run before may have given back the other launcher.
        if (Player().GetWeaponInSlot(8) != rampage::kEmptySlot) Player().RemoveWeapon(8);
        Player().GiveWeapon(before8, 10, false);
        ASSERT_EQ(Player().GetWeaponInSlot(8), before8);
        cRampage* run = Launch(c.index);
        ASSERT_NE(run, nullptr);
        const int32_t weapon = run->definition.weapon;
        EXPECT_EQ(Player().GetWeaponInSlot(rampage::RampageWeaponSlot(weapon)), weapon);
        EXPECT_EQ(Player().GetCurrentWeaponSlot(), c.currentSlot);
        EXPECT_EQ(Player().GetWeaponInSlot(8), c.slot8 == kKept ? before8 : c.slot8);
        QuitAndReport();
        // Checked after the end: the run has to hand back what slot 8 held before it, even in the
        // rows where it put its own launcher there.
        EXPECT_EQ(Player().GetWeaponInSlot(8), before8) << "given back";
        Neutral();
    }
}

TEST_F(RampageTest, WeaponZeroOnlyTakesTheFistsAndTheEndGivesTheWeaponsBack) {
    // Weapon 5 lies in slot 2 and is made the current one. That gives the test two things to
    // follow through the run: what the slot holds and which slot is in hand. The run may change
    // the second and not the first.
    Player().GiveWeapon(5, 30, true);
    ASSERT_EQ(Player().GetCurrentWeaponSlot(), 2);
    cRampage* run = Launch(16);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->definition.weapon, 0);
    EXPECT_EQ(Player().GetCurrentWeaponSlot(), Ped::kCurrentSlot) << "bare fists";
    EXPECT_EQ(Player().GetWeaponInSlot(2), 5) << "nothing was taken";
    QuitAndReport();
    EXPECT_EQ(Player().GetWeaponInSlot(2), 5);
    EXPECT_EQ(Player().GetCurrentWeaponSlot(), 2);
}

TEST_F(RampageTest, TheQuitIsOfferedFromTheRunsNinetiethFrame) {
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    // The arm time is a value of the script's frame counter and not a number of frames since the
    // start, so it is compared with the counter below and not with the frames counted here.
    const int32_t armAt = run->quitArmTime;
    int32_t frames = 0;
    while (!run->quitWatcher.IsWatching() && frames < 120) {
        EXPECT_FALSE(MissionDirector().QuitButton());
        sRunner->RunFrames(1);
        ++frames;
    }
    // The count starts when Launch returns, which can be a frame or so away from the run's own
    // start. A few frames of room on either side of 90 allow for that.
    EXPECT_GE(frames, 88);
    EXPECT_LE(frames, 93);
    EXPECT_TRUE(run->quitWatcher.IsWatching());
    // The comparison is strict: the watcher opens once the counter has passed the arm time.
    EXPECT_GT(static_cast<int32_t>(ScriptFrameCounter()), armAt);
    EXPECT_EQ(QuitAndReport(), (sKitReport{false, 1, 0}));
}

// A stray launch word names no rampage: control goes back, nothing is
// taken, a quit is reported at once.
TEST_F(RampageTest, AnIndexOutsideTheTableReportsAQuitAtOnce) {
    // The table's indices go from 0 to 29, so -1 and 30 are the nearest values outside it on
    // either side. Launch cannot be used here, because it waits for a run state that such an index
    // does not reach.
    for (const int32_t index : {-1, 30, 1000}) {
        SCOPED_TRACE(index);
        Player().GiveWeapon(5, 30, true);
        SetLaunchParam(index);
        sRunner->RequestMission(rampage::kMissionId);
        EXPECT_EQ(AwaitEndReport(*sRunner, kLaunchFrames), (sKitReport{false, 1, 0}));
        SetLaunchParam(0);
        EXPECT_EQ(Player().GetWeaponInSlot(2), 5);
        // Gang mode switches the kill reports on. Finding them off shows that the stray launch
        // left the world's switches as they were.
        EXPECT_FALSE(AreKillReportsOn(true));
        sRunner->RunFrames(kNeutralFrames);
    }
}

// ---- gang mode and the world's switches ----

TEST_F(RampageTest, GangModeSetsTheGangAndTheWorldAndEveryEndPutsThemBack) {
    constexpr int32_t kGang = 7;
    // Copied by value before the launch. Gang mode writes into the live record, so a pointer kept
    // from here would show the changed values and the comparison after the end would be worthless.
    const sPedInfoRecord before = *PedInfo().GetPedInfoRecord(kGang, 0);
    // One way for a run to end: the score it is given first, the action that ends it, and the
    // report expected. The lambdas capture nothing, so they convert to the plain function pointer.
    struct sEnd {
        const char* name;
        int32_t score;
        std::optional<sKitReport> (*end)(RampageTest&);
        sKitReport report;
    };
    // The report holds passed, kind and text id. A quit gives kind 1, the other ends kind 4. A
    // quit, a death or an arrest passes when the score has reached bronze, so 900 passes while 0
    // and 10 do not. A completed run reports no pass.
    const sEnd ends[] = {
        {"quit below bronze", 0, [](RampageTest&) { return QuitAndReport(); }, {false, 1, 0}},
        {"quit at bronze", 900, [](RampageTest&) { return QuitAndReport(); }, {true, 1, 0}},
        {"death at bronze", 900,
         [](RampageTest&) {
             cPlayer* player = PlayerTable().Get(0);
             player->SetHealth(0);
             player->Kill();
             return AwaitEndReport(*sRunner, kEndFrames);
         },
         {true, 4, 0}},
        {"arrest at bronze", 900,
         [](RampageTest&) {
             PlayerTable().Get(0)->Bust();
             return AwaitEndReport(*sRunner, kEndFrames);
         },
         {true, 4, 0}},
        {"completed",
         0,
         [](RampageTest&) {
             // Sets the clock close to its end instead of running the full 2700 frames.
             TheRun()->hud.timer.SetValue(30);
             return AwaitEndReport(*sRunner, kEndFrames);
         },
         {false, 4, 0}},
        {"arrest below bronze", 10,
         [](RampageTest&) {
             PlayerTable().Get(0)->Bust();
             return AwaitEndReport(*sRunner, kEndFrames);
         },
         {false, 4, 0}},
    };
    for (const sEnd& end : ends) {
        SCOPED_TRACE(end.name);
        cProgressRecord::SetRampageResult(0, 0);
        // The switches may stand either way before the run, so their present states are noted and
        // compared afterwards rather than assumed. The garages may be absent; their checks are
        // then left out.
        const sAmbientServices taxis = GetAmbientTaxisEnabled();
        const bool trucks = gScriptMain.AmbientTrucks().IsEnabled();
        const bool pickupHelp = ScriptSwitches().PickupHelpDisabled();
        const GarageManager* garages = FindGarageManager();
        const bool respray = garages != nullptr && garages->AreResprayShopsDisabled();
        const bool bomb = garages != nullptr && garages->IsBombShopDisabled();
        cRampage* run = Launch(0);
        ASSERT_NE(run, nullptr);
        // This points to the live record. It is read once during the run and again after the end,
        // so the same fields show the change and its undoing.
        const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(kGang, 0);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(PopulationZones().IsOverrideOn());
        EXPECT_EQ(record->weaponA, 5);
        EXPECT_EQ(record->weaponB, 0);
        EXPECT_EQ(record->chanceA, 70);
        EXPECT_EQ(record->chanceB, 30);
        EXPECT_EQ(record->aimSpread, 30 * 182);
        EXPECT_EQ(record->fireDelay, 20);
        EXPECT_EQ(record->dropsWeapons, 30);
        EXPECT_EQ(record->hitChance, 0);
        EXPECT_TRUE(TestKindBit(record->hostile, 13, 0));
        // 14 is the ped type of the rampage's buddies, as the buddy test checks, so the gang
        // treats them as hostile too.
        EXPECT_TRUE(TestKindBit(record->hostile, 14, 0));
        EXPECT_TRUE(AreKillReportsOn(true));
        EXPECT_TRUE(AreKillReportsOn(false));
        EXPECT_TRUE(IsCreditDamageSource());
        EXPECT_TRUE(ScriptSwitches().PickupHelpDisabled());
        EXPECT_EQ(GetAmbientTaxisEnabled(), (sAmbientServices{false, false, false, false}));
        EXPECT_FALSE(gScriptMain.AmbientTrucks().IsEnabled());
        if (garages != nullptr) {
            EXPECT_TRUE(garages->AreResprayShopsDisabled());
            EXPECT_TRUE(garages->IsBombShopDisabled());
        }
        // The score is written straight into the run, before the action that ends it. Some of
        // those actions run frames, and the run then sees this score as its own.
        run->score.score = end.score;
        EXPECT_EQ(end.end(*this), end.report);

        // The checks up to the taxis are made as soon as the report is in, with no further wait.
        // The trucks and the garages take longer and have their own checks below.
        EXPECT_FALSE(PopulationZones().IsOverrideOn());
        EXPECT_EQ(record->weaponA, before.weaponA);
        EXPECT_EQ(record->weaponB, before.weaponB);
        EXPECT_EQ(record->aimSpread, before.aimSpread);
        EXPECT_EQ(record->fireDelay, before.fireDelay);
        EXPECT_EQ(record->dropsWeapons, before.dropsWeapons);
        EXPECT_FALSE(TestKindBit(record->hostile, 13, 0));
        EXPECT_FALSE(TestKindBit(record->hostile, 14, 0));
        EXPECT_FALSE(AreKillReportsOn(true));
        EXPECT_FALSE(AreKillReportsOn(false));
        EXPECT_FALSE(IsCreditDamageSource());
        EXPECT_EQ(ScriptSwitches().PickupHelpDisabled(), pickupHelp);
        EXPECT_EQ(GetAmbientTaxisEnabled(), taxis);
        // The trucks and the garages come back with the world's refresh
        // after the end.
        sRunner->RunFrames(kEndFrames);
        EXPECT_EQ(gScriptMain.AmbientTrucks().IsEnabled(), trucks);
        if (garages != nullptr) {
            EXPECT_EQ(garages->AreResprayShopsDisabled(), respray);
            EXPECT_EQ(garages->IsBombShopDisabled(), bomb);
        }
        // A score of 900 beats the stored 0 and becomes the new best. It is cleared so that it
        // does not raise the score to beat in the next case.
        cProgressRecord::SetRampageResult(0, 0);
        Neutral();
    }
}

// ---- scoring ----

TEST_F(RampageTest, KillsScoreByVictimWeaponAndDistance) {
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->definition.weapon, 6);
    ASSERT_EQ(run->definition.gang, 7);
    struct sCase {
        // Points depend on the victim, the weapon and the distance. With the rampage's weapon a
        // gang member gives 18 at 5 units and 15 at 7; with another weapon he gives 3. Vehicles of
        // the gang give 3 or 2 with the rampage's weapon and 1 with another. Victims of other
        // gangs give nothing.
        const char* name;
        bool vehicle;
        int32_t typeOrModel;
        double forward;
        int32_t weapon;
        int32_t points;
    } const cases[] = {
        {"gang member, rampage weapon, 5 units", false, 7, 5, 6, 18},
        {"gang member, rampage weapon, 7 units", false, 7, 7, 6, 15},
        {"gang member, another weapon", false, 7, 5, 5, 3},
        {"rival gang member", false, 11, 5, 6, 0},
        {"gang vehicle, rampage weapon, 5 units", true, 72, 5, 6, 3},
        {"gang vehicle, rampage weapon, 9 units", true, 73, 9, 6, 2},
        {"gang vehicle, another weapon", true, 72, 5, 29, 1},
        {"another gang's vehicle", true, 82, 5, 6, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Entity victim =
            c.vehicle ? Entity(GangVehicle(c.typeOrModel, 0, c.forward)) : Entity(GangPed(c.typeOrModel, 0, c.forward));
        ASSERT_TRUE(victim.IsValid());
        // Read after the victim is made and not before. Making a vehicle can run frames, and a
        // bonus that falls due in them would otherwise be counted as points of this kill.
        const int32_t score = run->score.score;
        KillByPlayer(victim, c.weapon);
        EXPECT_EQ(run->score.score - score, c.points);
    }
    // A rival gang member's kill of a gang member counts for nothing.
    const Ped rival = GangPed(11, 2, 2);
    const Ped member = GangPed(7, 0, 5);
    const int32_t score = run->score.score;
    Kill(member, rival, 6);
    EXPECT_EQ(run->score.score, score);
    // The three gang members of the cases count. The rival among the cases and the kill by a rival
    // add nothing. The vehicle count is 3 likewise, without the other gang's vehicle.
    EXPECT_EQ(run->score.pedKills, 3);
    EXPECT_EQ(run->score.vehicleKills, 3);

    // The vehicle the player sits in counts as he does; one he left does
    // not.
    const Vehicle car = GangVehicle(18, 4, 0);
    ASSERT_TRUE(car.IsValid());
    // The killer reported below is the car itself, so the run has to find out that the player sits
    // in it. The frames run after getting in and after getting out let his seat settle before the
    // next report.
    ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
    sRunner->RunFrames(2);
    const int32_t seated = run->score.score;
    Kill(GangPed(7, 0, 30), car, 29);
    EXPECT_EQ(run->score.score, seated + 3);
    EXPECT_EQ(run->score.pedKills, 4);
    Player().WarpOutOfVehicleTo(car.GetOffsetPosition({Units(-4), 0, 0}), 1, 1);
    sRunner->RunFrames(2);
    // The same report as above, from the same car, now without the player in it: the count of
    // kills stays at 4.
    Kill(GangPed(7, 0, 30), car, 29);
    EXPECT_EQ(run->score.pedKills, 4);
}

TEST_F(RampageTest, ChainsCloseWithTheirBonus) {
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    const Ped near = GangPed(7, 0, 5);
    const Ped farther = GangPed(7, 0, 7);
    KillByPlayer(near, 6);
    KillByPlayer(near, 6);
    KillByPlayer(farther, 6);
    // 18 + 18 + 15 = 51. No frame has passed since the first kill, so neither the chain's bonus
    // nor the multi-kill's 50 is in it yet.
    EXPECT_EQ(run->score.score, 51);
    EXPECT_EQ(run->score.chainLength, 3);
    EXPECT_EQ(run->score.chains, 1);
    EXPECT_EQ(run->hud.chainText.state, rampage::cRampageHUDChainText::kRunning);
    // Weapon 6's window is 92 frames; the bonus comes with the next update
    // after it.
    // Three gang members at once are a multi-kill too.
    sRunner->RunFrames(80);
    // At 80 frames the multi-kill has been paid, but the window of 92 is still open. The next 20
    // frames pass its end, and the chain pays 51 x 3 = 153. The 50 is not multiplied: the chain
    // counts the points of its kills.
    EXPECT_EQ(run->score.score, 51 + 50) << "the chain is still open";
    sRunner->RunFrames(20);
    EXPECT_EQ(run->score.score, 51 + 50 + 153);
    EXPECT_EQ(run->score.chainLength, 0);
    EXPECT_EQ(run->score.longestChain, 3);
    EXPECT_EQ(run->hud.chainText.text.textId, 1343) << "the chain-end title of two and three";

    // Forty kills with another weapon (3 points each) close with x 32.
    const int32_t before = run->score.score;
    for (int32_t i = 0; i < 40; ++i) KillByPlayer(near, 5);
    EXPECT_EQ(run->score.longestChain, 40);
    sRunner->RunFrames(90);
    // The forty kills give 40 x 3 = 120. They fall into one multi-kill window and so add 50 once.
    // The chain then pays 120 x 32 = 3840, since its length counts up to 32 even though the
    // longest chain is kept as 40.
    EXPECT_EQ(run->score.score, before + 120 + 50 + 120 * 32);
    EXPECT_EQ(run->score.chains, 2);

    // A stray weapon type gets the no-weapon window.
    KillByPlayer(near, 40);
    EXPECT_EQ(run->score.chainExpiry - run->score.lastChainKillTime, 90);
}

TEST_F(RampageTest, AChainOpenAtTimeOverClosesUncappedAndLaterKillsScoreNothing) {
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    const Ped near = GangPed(7, 0, 5);
    // The clock nearly out.
    run->hud.timer.SetValue(30);
    // The kills come with the clock at 30, so the chain is still open when time runs out. It is
    // then closed with its full length: 120 x 40 = 4800 and not the 3840 of a chain that ends
    // during the run. With the 50 for the multi-kill the score is 4970.
    for (int32_t i = 0; i < 40; ++i) KillByPlayer(near, 5);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *run, kTimeOverState, 60));
    EXPECT_EQ(run->score.score, 120 + 50 + 120 * 40);
    EXPECT_TRUE(run->timeOver);
    const int32_t score = run->score.score;
    // Made with the rampage's weapon at 5 units, a kill worth 18 during the run. The unchanged
    // score is therefore due to the time being over and not to a victim who counts for nothing.
    KillByPlayer(GangPed(7, 0, 5), 6);
    EXPECT_EQ(run->score.score, score);
    // A completed run reports no pass, after the result scene.
    EXPECT_EQ(AwaitEndReport(*sRunner, kEndFrames), (sKitReport{false, 4, 0}));
}

TEST_F(RampageTest, ThreeGangMembersInOneWindowAddFiftyVehiclesDoNot) {
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    // The car is made before the first kill because loading its model may run frames, and these
    // would spread the three kills over more than one window.
    const Vehicle car = GangVehicle(72, 0, 9);
    ASSERT_TRUE(car.IsValid());
    // Vehicles: three in one window score their points and nothing more.
    sRunner->RunFrames(6);
    for (int32_t i = 0; i < 3; ++i) KillByPlayer(car, 29);
    EXPECT_EQ(run->score.score, 3);
    sRunner->RunFrames(6);
    EXPECT_EQ(run->score.score, 3);
    EXPECT_EQ(run->hud.multiText.state, rampage::cRampageHUDMultiText::kIdle);

    const Ped near = GangPed(7, 0, 7);
    for (int32_t i = 0; i < 3; ++i) KillByPlayer(near, 5);
    EXPECT_EQ(run->score.score, 12);
    sRunner->RunFrames(6);
    // The score was 3 for the vehicles and 3 x 3 for the gang members. The 50 comes with the
    // closing of the window, not with the third kill.
    EXPECT_EQ(run->score.score, 12 + 50);
    EXPECT_EQ(run->hud.multiText.kills, 3);
    EXPECT_NE(run->hud.multiText.state, rampage::cRampageHUDMultiText::kIdle);
}

TEST_F(RampageTest, TheScoreStopsAtItsLimit) {
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    const Ped near = GangPed(7, 0, 5);
    // Placed just under the limit: one kill of 18 would reach 65538 and is held at 65530. The 100
    // frames below outlast weapon 6's chain window of 92, so the chain's bonus is tried against
    // the limit as well.
    run->score.score = 65520;
    KillByPlayer(near, 6);
    EXPECT_EQ(run->score.score, 65530);
    KillByPlayer(near, 6);
    sRunner->RunFrames(100);
    EXPECT_EQ(run->score.score, 65530) << "the chain's bonus too";
    // The run writes a beaten best at once, so this score was stored. It is cleared for the tests
    // that launch rampage 0 later.
    cProgressRecord::SetRampageResult(0, 0);
}

TEST_F(RampageTest, NewGangVehiclesGetArmedDriversOutsideTheGangVehicleRampages) {
    {
        cRampage* run = Launch(0);
        ASSERT_NE(run, nullptr);
        const Vehicle car = GangVehicle(72, 6, 12, 7);
        ASSERT_TRUE(car.IsValid());
        const Ped driver = car.GetDriver(true);
        ASSERT_TRUE(driver.IsValid());
        int32_t armed = 0;
        constexpr int32_t kTries = 200;
        for (int32_t i = 0; i < kTries; ++i) {
            // The driver is stripped before each report, so that finding weapon 8 tells of this
            // draw and not of an earlier one.
            driver.RemoveAllWeapons();
            cScriptProcessBase::BroadcastVehicleCreated(car);
            if (driver.HasWeapon(8)) ++armed;
        }
        // 51 in 100: well within the draws' spread.
        EXPECT_GT(armed, kTries * 36 / 100);
        EXPECT_LT(armed, kTries * 66 / 100);
        // Another gang's vehicle and the excluded models are left alone.
        const Vehicle other = GangVehicle(82, -6, 12, 11);
        ASSERT_TRUE(other.IsValid());
        const Ped otherDriver = other.GetDriver(true);
        // If the same chance applied here, twenty reports in a row would leave the driver unarmed
        // less than once in a million times, so an unarmed driver shows that this vehicle is
        // passed over.
        for (int32_t i = 0; i < 20; ++i) cScriptProcessBase::BroadcastVehicleCreated(other);
        if (otherDriver.IsValid()) {
            EXPECT_FALSE(otherDriver.HasWeapon(8));
        }
        QuitAndReport();
        Neutral();
    }
    struct sCase {
        int32_t index;
        int32_t gang;
        int32_t model;
    } const cases[] = {{9, 8, 85}, {23, 11, 77}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rampage " << c.index);
        cRampage* run = Launch(c.index);
        ASSERT_NE(run, nullptr);
        ASSERT_EQ(run->definition.gang, c.gang);
        const Vehicle car = GangVehicle(c.model, 6, 12, c.gang);
        ASSERT_TRUE(car.IsValid());
        const Ped driver = car.GetDriver(true);
        ASSERT_TRUE(driver.IsValid());
        driver.RemoveAllWeapons();
        // The health starts at another value, so that the 255 found below must come from the run's
        // answer to the vehicle report.
        car.SetHealth(900);
        for (int32_t i = 0; i < 40; ++i) cScriptProcessBase::BroadcastVehicleCreated(car);
        EXPECT_FALSE(driver.HasWeapon(8)) << "no driver armed in the gang-vehicle rampages";
        EXPECT_EQ(car.GetHealth(), 255);
        QuitAndReport();
        Neutral();
    }
}

// ---- the HUD and medals ----

TEST_F(RampageTest, GoldWithNoMedalAwardsEachLevelOnItsOwnFrameAndTheBestAtOnce) {
    // Medals stay won in the shared game and Neutral does not take them back. This index must
    // therefore stay apart from the rampages in which other tests win gold: 8, 10, 12 and 14.
    constexpr int32_t kIndex = 5;
    ASSERT_EQ(GetActivityMedalLevel(34 + kIndex), 0) << "a rampage no test has medalled";
    cProgressRecord::SetRampageResult(kIndex, 0);
    cRampage* run = Launch(kIndex);
    ASSERT_NE(run, nullptr);
    run->score.score = run->definition.gold;
    // The score is at gold from the start, yet the level rises by one a frame: 1, 2, 3. A run that
    // awarded gold in one step would fail on the first pass of the loop.
    for (int32_t level = 1; level <= 3; ++level) {
        sRunner->RunFrames(1);
        EXPECT_EQ(GetActivityMedalLevel(34 + kIndex), level);
    }
    EXPECT_EQ(run->score.rewardCash, 500);
    EXPECT_EQ(run->score.medalWon, 1);
    EXPECT_EQ(cProgressRecord::GetRampageResult(kIndex), run->definition.gold) << "written as it was beaten";
    EXPECT_EQ(run->score.newBest, 1);
    EXPECT_EQ(run->score.beating, 1);
    // A quit afterwards keeps the best. The rampage's own report is the one
    // the director takes; a quit prompt's (0, 1, 0) after it would be
    // dropped.
    const size_t reports = ScriptProbe().MissionEnds().size();
    const size_t dropped = ScriptProbe().DroppedMissionEnds().size();
    EXPECT_EQ(QuitAndReport(), (sKitReport{true, 1, 0}));
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), reports + 1);
    // Starts at the number of dropped reports noted before the quit, so reports from earlier tests
    // are not looked at. None has to be there, but one that is must be the quit prompt's.
    for (size_t i = dropped; i < ScriptProbe().DroppedMissionEnds().size(); ++i) {
        const sProbeMissionEnd& later = ScriptProbe().DroppedMissionEnds()[i];
        EXPECT_EQ((sKitReport{later.passed, later.kind, later.textId}), (sKitReport{false, 1, 0}));
    }
    // The gold score as a plain number: the run has ended, so its definition is no longer read.
    EXPECT_EQ(cProgressRecord::GetRampageResult(kIndex), 3000);
    EXPECT_EQ(GetActivityMedalLevel(34 + kIndex), 3);
}

TEST_F(RampageTest, PopupsShowOnScreenKillsTwelveAtATime) {
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    sRunner->RunFrames(2);
    // Far behind the player and the camera: no pop-up, the slot stays free.
    const Ped behind = GangPed(7, 0, -150);
    KillByPlayer(behind, 5);
    EXPECT_EQ(run->score.score, 3);
    // The lookup gives the lowest free slot. 0 therefore means that the kill behind the player
    // took none, although it scored.
    EXPECT_EQ(run->hud.FreePopupSlot(), 0);
    const Ped near = GangPed(7, 0, 5);
    // No frame runs between these kills, so no pop-up runs out in the meantime and the twelve fill
    // the slots. -1 means that none is free.
    for (int32_t i = 0; i < 12; ++i) KillByPlayer(near, 5);
    EXPECT_EQ(run->hud.FreePopupSlot(), -1) << "twelve pop-ups live";
    KillByPlayer(near, 5);
    // One kill behind, twelve with pop-ups and one without: 14 x 3 = 42. No bonus is in it,
    // because no frame has passed since the first of them.
    EXPECT_EQ(run->score.score, 3 * 14) << "a thirteenth still scores";
    // Each goes after 30 frames.
    sRunner->RunFrames(32);
    EXPECT_EQ(run->hud.FreePopupSlot(), 0);
}

TEST_F(RampageTest, AChainEndReplacesASlidingTitleAndKeepsABusyScoreText) {
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    rampage::cRampageHUDChainText& chain = run->hud.chainText;
    // Called directly, with a chain length and its points, so that the second title can be timed
    // to arrive while the first is still sliding in.
    chain.ShowChainEnd(3, 40);
    sRunner->RunFrames(2);
    ASSERT_EQ(chain.state, rampage::cRampageHUDChainText::kSlidingIn);
    ASSERT_EQ(chain.scoreTexts[0].busy, 1);
    // The title has one place and the points have several. The new chain takes over the title at
    // once, while its 90 goes to the next free score text because the first still shows 40.
    chain.ShowChainEnd(14, 90);
    EXPECT_EQ(chain.state, rampage::cRampageHUDChainText::kSlidingIn);
    EXPECT_EQ(chain.text.textId, 1349);
    EXPECT_EQ(chain.chainLength, 14);
    EXPECT_EQ(chain.scoreTexts[0].value, 40) << "the busy one goes on";
    EXPECT_EQ(chain.scoreTexts[1].value, 90);
    // In, held, out, and gone.
    sRunner->RunFrames(200);
    EXPECT_EQ(chain.state, rampage::cRampageHUDChainText::kIdle);
    EXPECT_EQ(chain.scoreTexts[0].busy, 0);
    EXPECT_EQ(chain.scoreTexts[1].busy, 0);
}

// ---- the clock and the completed run ----

TEST_F(RampageTest, TheClockRunsOutAfter2700FramesOnceAndTheRunReportsAfterTheResult) {
    cProgressRecord::SetRampageResult(3, 0);
    for (const bool won : {false, true}) {
        SCOPED_TRACE(won ? "a new best" : "nothing won");
        cRampage* run = Launch(3);
        ASSERT_NE(run, nullptr);
        if (won) run->score.score = 20;
        // Registered after the launch, so autosaves from before the run are not counted. The
        // counter is declared before its registration and is therefore destroyed after it; in the
        // other order the registration would outlast the object it refers to.
        cCountedRequests requests(MissionRequests());
        const cSeamRegistration<iMissionRequests> counting(requests);
        // Stops 10 frames short of the full clock and then allows 20 for the rest. This pins the
        // end to a narrow span around frame 2700 and still leaves room for the frame in which
        // Launch returned.
        sRunner->RunFrames(rampage::kRunFrames - 10);
        EXPECT_EQ(StateEntries(*run, kTimeOverState), 0u);
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *run, kTimeOverState, 20));
        sRunner->RunFrames(30);
        EXPECT_EQ(StateEntries(*run, kTimeOverState), 1u) << "fired once";
        EXPECT_EQ(AwaitEndReport(*sRunner, kEndFrames), (sKitReport{false, 4, 0}));
        // The 20 points are enough for the won case, as they beat a stored best of 0. An autosave
        // thus goes with a new best and not with a medal or a passed mission.
        EXPECT_EQ(requests.autosaves, won ? 1 : 0);
        // The second case needs a best of 0 to beat, and later tests expect none.
        cProgressRecord::SetRampageResult(3, 0);
        Neutral();
    }
}

// ---- the health pickups ----

TEST_F(RampageTest, AHurtPlayerWithoutArmourGetsOnePickupAhead) {
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    rampage::cRampageHPGen& generator = run->healthGenerator;
    cPlayer* player = PlayerTable().Get(0);
    // A blow that takes one point of health: the health it leaves.
    const auto hurt = [&](int32_t health, int32_t armour) {
        Player().SetHealth(health + 1);
        Player().SetArmour(armour);
        player->OnDamaged({.amount = 4, .damageKind = kDamageFists});
        sRunner->RunFrames(2);
        return Player().GetHealth();
    };
    hurt(60, 40);
    EXPECT_FALSE(generator.pickup.IsValid()) << "armour left";
    ASSERT_EQ(hurt(91, 0), 91);
    EXPECT_FALSE(generator.pickup.IsValid()) << "health 91";
    ASSERT_EQ(hurt(90, 0), 90);
    ASSERT_TRUE(generator.pickup.IsValid());
    EXPECT_TRUE(generator.marker.IsValid());
    EXPECT_EQ(StateEntries(generator, "rampage::cRampageHPGen::State_GeneratePickup"), 1u);

    // Left 100 units behind, it goes; the next hurt brings one at once.
    const sFixedVector at = generator.pickup.GetPosition();
    // One unit beyond the 100 at which the pickup is given up, so that the test does not hang on
    // the rounding at the edge.
    Player().SetPosition({at.x + 101 * kFixedOne, at.y, at.z});
    sRunner->RunFrames(3);
    EXPECT_FALSE(generator.pickup.IsValid());
    Player().SetPosition(sSpot);
    sRunner->RunFrames(2);
    hurt(80, 0);
    ASSERT_TRUE(generator.pickup.IsValid());

    // Collected: nothing for 60 frames.
    Player().SetPosition(generator.pickup.GetPosition());
    for (int32_t i = 0; i < 30 && generator.pickup.IsValid(); ++i) sRunner->RunFrames(1);
    ASSERT_FALSE(generator.pickup.IsValid()) << "collected";
    // The player is hurt in the same way as the times that brought a pickup, so its absence is due
    // to the pause after a collected one. After the 60 frames he has to be hurt again: the blow
    // during the pause is not made up for.
    hurt(80, 0);
    EXPECT_FALSE(generator.pickup.IsValid()) << "in the pause";
    sRunner->RunFrames(60);
    hurt(80, 0);
    EXPECT_TRUE(generator.pickup.IsValid()) << "after the pause";
}

TEST_F(RampageTest, SevenInTenPickupsAreHealth) {
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    rampage::cRampageHPGen& generator = run->healthGenerator;
    // The place is given and the state entered directly, so the draw can be repeated without
    // hurting the player and searching for a spot each time. Cleanup takes the pickup away, and a
    // frame passes before the next try.
    generator.spawn = Player().GetOffsetPosition({0, 15 * kFixedOne, 0});
    std::map<int32_t, int32_t> kinds;
    constexpr int32_t kTries = 200;
    for (int32_t i = 0; i < kTries; ++i) {
        generator.SetState(MVK_SCRIPT_FN(rampage::cRampageHPGen::State_GeneratePickup));
        ASSERT_TRUE(generator.pickup.IsValid());
        ++kinds[generator.pickup.GetPickup()->GetKind()];
        generator.Cleanup();
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(kinds.size(), 2u);
    // The larger of the two counts is taken as the seven in ten, so the test needs no kind number.
    // About 140 of 200 are expected; the limits of 120 and 160 are some three standard deviations
    // off.
    int32_t most = 0;
    for (const auto& [kind, count] : kinds) most = std::max(most, count);
    EXPECT_GT(most, kTries * 60 / 100);
    EXPECT_LT(most, kTries * 80 / 100);
}

// ---- the buddies ----

TEST_F(RampageTest, BuddiesComeOutOfViewFollowAreBroughtBackAndStayAfterTheEnd) {
    cProgressRecord::SetRampageResult(0, 0);
    // On a street of the district: the buddies come from its roads.
    RestPlayerAt(*sRunner, sStreet, kNeutralFrames, true);
    cRampage* run = Launch(0);
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->definition.buddies, 2);
    rampage::cRampageBuddyHandler& handler = run->buddyHandler;
    std::array<bool, 2> seen{};
    // Each buddy is checked in the first frame in which he exists. Later he has started to walk
    // and the player's view may reach him, so his position would no longer tell where he was made.
    for (int32_t i = 0; i < 600 && handler.created < 2; ++i) {
        sRunner->RunFrames(1);
        for (size_t n = 0; n < 2; ++n) {
            const Ped& ped = handler.buddies[n].ped;
            if (seen[n] || !ped.IsValid()) continue;
            seen[n] = true;
            SCOPED_TRACE(n);
            const sFixedVector at = ped.GetPosition();
            EXPECT_FALSE(IsPointVisible(at, 3 * kFixedOne, 0)) << "made in view";
            EXPECT_LT(Distance(at, Player().GetPosition()), 80.0);
            EXPECT_FALSE(IsPointInWater(at)) << at.x / 4096.0 << " " << at.y / 4096.0 << " " << at.z / 4096.0;
        }
    }
    ASSERT_EQ(handler.created, 2) << "buddies made";
    EXPECT_GT(StateEntries(handler, "rampage::cRampageBuddyHandler::State_CreateOnFoot"), 0u);
    EXPECT_EQ(StateEntries(handler, "rampage::cRampageBuddyHandler::State_CombatMode"), 1u);
    for (const rampage::cRampageBuddy& buddy : handler.buddies) {
        ASSERT_TRUE(buddy.IsActive());
        EXPECT_EQ(buddy.ped.GetPedType(), 14);
        EXPECT_TRUE(buddy.marker.IsValid());
        EXPECT_EQ(buddy.released, 0);
        EXPECT_GT(StateEntries(buddy, "rampage::cRampageBuddy::State_Follow"), 0u);
    }

    // A buddy's kill counts for the run.
    const int32_t score = run->score.score;
    // The kill is 30 units away and made with weapon 8, which is not the run's weapon 6, so it
    // brings the same 3 points as one by the player.
    Kill(GangPed(7, 0, 30), handler.buddies[0].ped, 8);
    EXPECT_EQ(run->score.score, score + 3);

    // A full car: the buddies walk up to it and go back to following.
    {
        const Vehicle car = GangVehicle(18, 4, 0);
        ASSERT_TRUE(car.IsValid());
        // Riders fill seats 1 to 3 and the player takes seat 0, which leaves no free seat. The
        // check on the free seats below is needed because a rider who could not be made would
        // leave one open and change the buddy's choice.
        for (int32_t seat = 1; seat < 4; ++seat) {
            const Ped rider = creation::CreatePedInVehicle(1, car, seat, 0, 0);
            if (rider.IsValid()) mPeds.push_back(rider);
        }
        ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
        // Told of it as the end of a walk-in tells him.
        PlayerTable().Get(0)->OnEnterVehicle(*static_cast<cVehicle*>(car.GetEntity()));
        ASSERT_EQ(car.CountFreeSeats(), 0);
        const rampage::cRampageBuddy& buddy = handler.buddies[0];
        buddy.ped.SetPosition(car.GetOffsetPosition({Units(-3), Units(-3), 0}));
        // The buddy has entered this state before, so the return to following shows as a rise in
        // the count and not as a count above 0.
        const uint32_t follows = StateEntries(buddy, "rampage::cRampageBuddy::State_Follow");
        sRunner->RunFrames(60);
        EXPECT_GT(StateEntries(buddy, "rampage::cRampageBuddy::State_PlayerEnterVehicle"), 0u);
        EXPECT_EQ(StateEntries(buddy, "rampage::cRampageBuddy::State_EnterPlayerVehicle"), 0u);
        EXPECT_GT(StateEntries(buddy, "rampage::cRampageBuddy::State_Follow"), follows) << "back to following";
        Player().WarpOutOfVehicleTo(car.GetOffsetPosition({Units(-4), 0, 0}), 1, 1);
        sRunner->RunFrames(5);
    }

    // Left 80 units behind: brought back within 80 of the player.
    const sFixedVector far = Player().GetOffsetPosition({0, 120 * kFixedOne, 0});
    Player().SetPosition(far);
    bool back = false;
    for (int32_t i = 0; i < 300 && !back; ++i) {
        sRunner->RunFrames(1);
        const rampage::cRampageBuddy& buddy = handler.buddies[0];
        // Three things together: the respot has begun, the buddy is active again, and he has gone
        // back to following. His first start already counted one entry of that state, hence more
        // than 1.
        back = StateEntries(buddy, "rampage::cRampageBuddy::State_Respot") > 0 &&
               buddy.IsActive() && StateEntries(buddy, "rampage::cRampageBuddy::State_Follow") > 1;
    }
    ASSERT_TRUE(back) << "respotted\n" << ScriptProbe().Report();
    EXPECT_LT(Distance(handler.buddies[0].ped.GetPosition(), Player().GetPosition()), 80.0);

    // After the end the buddies stay in the world, let go.
    std::array<Ped, 2> kept;
    // The handles are copied before the quit, because the handler belongs to the run and must not
    // be read once that has gone.
    for (size_t n = 0; n < 2; ++n) kept[n] = handler.buddies[n].ped;
    QuitAndReport();
    for (const Ped& ped : kept) {
        EXPECT_TRUE(ped.IsValid());
        EXPECT_TRUE(ped.IsAlive());
    }
    // The run has let the buddies go and nothing else here deletes them, so they are handed to
    // TearDown.
    for (Ped& ped : kept) mPeds.push_back(ped);
}

// The spot search draws its offsets from the stream, so seeded alike it
// looks at the same road spot again: asked again with a ped set beside that
// spot, it refuses within 2.0 and takes the spot once he stands farther.
TEST_F(RampageTest, ABuddyIsNeverMadeWithinTwoOfAPed) {
    RestPlayerAt(*sRunner, sStreet, kNeutralFrames, true);
    sFixedVector spot{};
    // Seeds from 1 upwards are tried until the search finds a spot. The seed that worked is kept,
    // because replaying it is what makes the search look at that spot again in each case.
    uint32_t seed = 1;
    while (seed < 200 && !(SeedRandomStreams(seed), rampage::FindRampageSpawnPoint(spot))) ++seed;
    ASSERT_LT(seed, 200u) << "no spot on the street";

    struct sCase {
        double apart;
        bool found;
    };
    for (const sCase& c : {sCase{0.5, false}, sCase{1.9, false}, sCase{2.5, true}}) {
        SCOPED_TRACE(c.apart);
        Ped ped = creation::CreatePed(1, 0, 0);
        ASSERT_TRUE(ped.IsValid());
        // Moved along x alone, so the distance to the spot is the number in the case: 0.5 and 1.9
        // lie inside the 2.0, 2.5 outside.
        ped.SetPosition({spot.x + Units(c.apart), spot.y, spot.z});
        // Seeded after the ped is made and right before the search, so that no draw made in
        // between shifts the offsets.
        SeedRandomStreams(seed);
        sFixedVector again{};
        EXPECT_EQ(rampage::FindRampageSpawnPoint(again), c.found);
        if (c.found) {
            EXPECT_EQ(again.x, spot.x);
            EXPECT_EQ(again.y, spot.y);
        }
        ped.Delete(0);
        // A deleted ped leaves the world at the next frame.
        sRunner->RunFrames(1);
    }
}

// ---- the rampage spots ----

TEST_F(RampageTest, AWholeRunFromASpot) {
    constexpr int32_t kSpot = 14;
    cRampageManager& manager = gScriptMain.Rampages();
    // The pickup's kind tells the medal level of the spot: 13 with none won and 37 with gold. The
    // icon checks before and after the run expect the same two numbers.
    ASSERT_EQ(cRampageManager::PickupKindForLevel(0), 13);
    ASSERT_EQ(cRampageManager::PickupKindForLevel(3), 37);
    const sFixedVector spot = cRampageManager::SpotPosition(kSpot);
    // The player first rests 120 units away, so that the manager sees him away from the spot, and
    // is then set down at the distance asked for. The wait ends early once a pickup stands.
    const auto approach = [&](int32_t units) {
        RestPlayerAt(*sRunner, {spot.x + 120 * kFixedOne, spot.y, spot.z}, kNeutralFrames, true);
        Player().SetPosition({spot.x + units * kFixedOne, spot.y, spot.z});
        for (int32_t i = 0; i < 60 && !manager.pickup.IsValid(); ++i) sRunner->RunFrames(1);
    };
    // Standing on the spot places nothing; leaving and coming back does.
    approach(0);
    EXPECT_FALSE(manager.pickup.IsValid());
    approach(30);
    ASSERT_TRUE(manager.pickup.IsValid());
    EXPECT_EQ(manager.currentSpot, kSpot);
    EXPECT_EQ(manager.pickup.GetPickup()->GetIconIndex(), 13);

    // Collected: the player turned to the spot's heading, the spot's byte,
    // the launch word, and the rampage of the spot.
    Player().SetPosition(manager.pickupPosition);
    for (int32_t i = 0; i < 60 && !manager.IsRampageStarting(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(manager.IsRampageStarting());
    EXPECT_TRUE(IsWeaponSelectBlocked());
    EXPECT_EQ(cProgressRecord::GetTurretSiteState(kSpot), 1);
    EXPECT_EQ(GetLaunchParam(), kSpot);
    for (int32_t i = 0; i < 60 && TheRun() == nullptr; ++i) sRunner->RunFrames(1);
    ASSERT_NE(TheRun(), nullptr);
    EXPECT_EQ(TheRun()->rampageIndex, kSpot);
    // Cleared once the rampage has taken its index. This launch did not go through Launch, which
    // would have done it.
    SetLaunchParam(0);
    const int32_t money = Player().GetMoney();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *TheRun(), kRunState, kLaunchFrames));
    TheRun()->score.score = TheRun()->definition.gold;
    // The score is at gold, but the run still plays its whole clock and then the result, so the
    // wait is the run's 2700 frames and 2000 more.
    EXPECT_EQ(AwaitEndReport(*sRunner, rampage::kRunFrames + 2000), (sKitReport{false, 4, 0}));
    EXPECT_EQ(Player().GetMoney() - money, 500);
    EXPECT_TRUE(manager.IsRampageStarting()) << "until the manager sees the end";
    for (int32_t i = 0; i < 40 && manager.IsRampageStarting(); ++i) sRunner->RunFrames(1);
    EXPECT_FALSE(manager.IsRampageStarting());
    EXPECT_FALSE(IsWeaponSelectBlocked());
    // Counted after the rampage is over, so that the rise below must come from a search begun
    // since then.
    const uint32_t searches = StateEntries(manager, "cRampageManager::Search");
    sRunner->RunFrames(95);
    EXPECT_GT(StateEntries(manager, "cRampageManager::Search"), searches) << "the search resumes";

    // With gold won the spot's pickup shows it.
    approach(30);
    ASSERT_TRUE(manager.pickup.IsValid());
    EXPECT_EQ(manager.pickup.GetPickup()->GetIconIndex(), 37);
    RestPlayerAt(*sRunner, sSpot, kNeutralFrames, true);
}

// Arrested or dying, the player is walked and moved by his sequence: the
// spots he passes meanwhile offer nothing, and the search goes on after
// his respawn.
TEST_F(RampageTest, NoSpotPickupForAPlayerBeingArrestedOrDying) {
    constexpr int32_t kSpot = 17;
    cRampageManager& manager = gScriptMain.Rampages();
    const sFixedVector spot = cRampageManager::SpotPosition(kSpot);
    for (const bool arrest : {true, false}) {
        SCOPED_TRACE(arrest ? "arrest" : "death");
        RestPlayerAt(*sRunner, {spot.x + 120 * kFixedOne, spot.y, spot.z}, kNeutralFrames, true);
        ASSERT_FALSE(manager.pickup.IsValid());
        cPlayer* player = PlayerTable().Get(0);
        if (arrest) {
            player->Bust();
        } else {
            player->SetHealth(0);
            player->Kill();
        }
        sRunner->RunFrames(2);
        ASSERT_TRUE(Player().IsWastedOrBusted());
        // 30 units is the distance at which the spot does offer its pickup to a free player, as
        // the end of this test confirms. It would prove nothing to stay farther off.
        Player().SetPosition({spot.x + 30 * kFixedOne, spot.y, spot.z});
        for (int32_t i = 0; i < 60 && Player().IsWastedOrBusted(); ++i) {
            sRunner->RunFrames(1);
            EXPECT_FALSE(manager.pickup.IsValid()) << "frame " << i;
        }
        // The first loop checks frame by frame while the sequence lasts, up to 60 frames. This one
        // then waits for the respawn without checks, so that the next pass starts with a free
        // player.
        for (int32_t i = 0; i < 1200 && Player().IsWastedOrBusted(); ++i) sRunner->RunFrames(1);
        ASSERT_FALSE(Player().IsWastedOrBusted()) << "respawned";
        EXPECT_EQ(StateEntries(manager, "cRampageManager::StartRampage"), 0u);
    }
    RestPlayerAt(*sRunner, {spot.x + 120 * kFixedOne, spot.y, spot.z}, kNeutralFrames, true);
    Player().SetPosition({spot.x + 30 * kFixedOne, spot.y, spot.z});
    for (int32_t i = 0; i < 60 && !manager.pickup.IsValid(); ++i) sRunner->RunFrames(1);
    EXPECT_TRUE(manager.pickup.IsValid()) << "the search goes on after the respawn";
    RestPlayerAt(*sRunner, sSpot, kNeutralFrames, true);
}

TEST_F(RampageTest, NoSpotPickupWhileAMissionRuns) {
    constexpr int32_t kSpot = 17;
    cRampageManager& manager = gScriptMain.Rampages();
    const sFixedVector spot = cRampageManager::SpotPosition(kSpot);
    cRampage* run = Launch(2);
    ASSERT_NE(run, nullptr);
    Player().SetPosition({spot.x + 30 * kFixedOne, spot.y, spot.z});
    // The player stands where a pickup would come up, so its absence is due to the running
    // mission. The count of the waiting state shows that the manager noticed the mission and did
    // not just fail to see him.
    sRunner->RunFrames(30);
    EXPECT_FALSE(manager.pickup.IsValid());
    EXPECT_GT(StateEntries(manager, "cRampageManager::WaitMissionEnd"), 0u);
    QuitAndReport();
    RestPlayerAt(*sRunner, {spot.x + 120 * kFixedOne, spot.y, spot.z}, kNeutralFrames, true);
    Player().SetPosition({spot.x + 30 * kFixedOne, spot.y, spot.z});
    for (int32_t i = 0; i < 60 && !manager.pickup.IsValid(); ++i) sRunner->RunFrames(1);
    EXPECT_TRUE(manager.pickup.IsValid()) << "the search goes on after the mission";
    EXPECT_EQ(manager.currentSpot, kSpot);
    RestPlayerAt(*sRunner, sSpot, kNeutralFrames, true);
}

// ---- the intro and the outro ----

TEST_F(RampageTest, TheIntroHoldsItsSceneByTheBuddiesAndSkipsFromFrameNinetyWhenNotFading) {
    // The scene's length depends on the buddies: 645 frames with one and 435 with none, 210 apart.
    // The frame counts are compared exactly, so a change to the length of a line in the intro has
    // to be followed here.
    struct sCase {
        int32_t index;
        int32_t frames;
        bool oneBuddy;
    } const cases[] = {{7, 645, true}, {2, 435, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rampage " << c.index);
        cProgressRecord::SetRampageResult(static_cast<uint32_t>(c.index), 0);
        // The message list is emptied first. Lines logged by an earlier intro would otherwise
        // satisfy the checks below.
        ClearBrief();
        // Requested by hand, because Launch returns after the intro is already over.
        SetLaunchParam(c.index);
        sRunner->RequestMission(rampage::kMissionId);
        int32_t frames = 0;
        while ((TheRun() == nullptr || StateEntries(TheRun()->intro, "rampage::cRampageIntro::State_Scene1") == 0) &&
               frames < 200) {
            sRunner->RunFrames(1);
            ++frames;
        }
        SetLaunchParam(0);
        ASSERT_NE(TheRun(), nullptr);
        const cScriptProcessBase& intro = TheRun()->intro;
        ASSERT_EQ(StateEntries(intro, "rampage::cRampageIntro::State_Scene1"), 1u);
        // Its lines are the run's objectives: the pause screen lists them.
        const rampage::cRampageIntro& scene = TheRun()->intro;
        EXPECT_TRUE(IsLoggedWith(1328, {scene.definition->bronze})) << "the bronze score";
        const std::array<sTextArgument, 1> weapon{
            sTextArgument::Text(GetText(static_cast<uint16_t>(scene.weaponNameText)))};
        EXPECT_TRUE(IsLogged(FormatTextWithArguments(1329, weapon))) << "the named weapon";
        EXPECT_EQ(IsLogged(ScriptTextById(1330)), c.oneBuddy) << "one buddy";
        frames = 0;
        while (StateEntries(intro, "rampage::cRampageIntro::State_SceneFade") == 0 && frames < 1000) {
            sRunner->RunFrames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        ASSERT_NE(TheRun(), nullptr);
        EXPECT_TRUE(AwaitStateEntries(*sRunner, *TheRun(), kRunState, 60));
        QuitAndReport();
        Neutral();
    }

    // A tap before frame 90 is not heard; one after it skips the scene.
    SetLaunchParam(2);
    sRunner->RequestMission(rampage::kMissionId);
    for (int32_t i = 0; i < 200 && (TheRun() == nullptr || StateEntries(TheRun()->intro,
                                                                          "rampage::cRampageIntro::State_Scene1") == 0);
         ++i) {
        sRunner->RunFrames(1);
    }
    SetLaunchParam(0);
    ASSERT_NE(TheRun(), nullptr);
    const cScriptProcessBase& intro = TheRun()->intro;
    // The taps fall at about frames 5, 65 and 110 of the scene. The first two come before frame 90
    // and must leave no trace: the check at frame 70 would also catch a tap that was remembered.
    // The third is heard.
    sRunner->RunFrames(5);
    TapSkip();
    sRunner->RunFrames(60);
    TapSkip();
    sRunner->RunFrames(5);
    EXPECT_EQ(StateEntries(intro, "rampage::cRampageIntro::State_SceneFade"), 0u);
    sRunner->RunFrames(40);
    TapSkip();
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(intro, "rampage::cRampageIntro::State_SceneFade"), 1u) << "skipped at frame 110";
    EXPECT_TRUE(AwaitStateEntries(*sRunner, *TheRun(), kRunState, 60));
}

TEST_F(RampageTest, TheOutroShowsTheResultAndTheNextMedalAndPaysOnce) {
    // The indices are rampages without a medal in which no other test wins gold, since the 500 is
    // expected for a rise from none. The three gold cases need one each, because a medal won in
    // one stays for the next.
    struct sCase {
        const char* name;
        int32_t index;
        bool gold;
        bool skip;
        bool die;
    } const cases[] = {
        {"below bronze, no medal yet", 6, false, false, false},
        {"gold from no medal", 8, true, false, false},
        {"gold, the outro skipped", 10, true, true, false},
        {"gold, the player killed in the outro", 12, true, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(GetActivityMedalLevel(static_cast<uint32_t>(34 + c.index)), 0);
        cProgressRecord::SetRampageResult(static_cast<uint32_t>(c.index), 0);
        cRampage* run = Launch(c.index);
        ASSERT_NE(run, nullptr);
        const int32_t money = Player().GetMoney();
        if (c.gold) {
            run->score.score = run->definition.gold;
            // Three frames for the three medal levels, which are awarded one a frame. With fewer
            // the reward would not yet be complete when the clock is cut short.
            sRunner->RunFrames(3);
            ASSERT_EQ(run->score.rewardCash, 500);
        }
        run->hud.timer.SetValue(30);
        const cScriptProcessBase& outro = run->outro;
        ASSERT_TRUE(AwaitStateEntries(*sRunner, outro, "rampage::cRampageOutro::State_Scene1", 300));
        sRunner->RunFrames(1);
        EXPECT_EQ(run->outro.lines[0].TextId(), c.gold ? 1353 : 1352);
        if (c.die) {
            cPlayer* player = PlayerTable().Get(0);
            player->SetHealth(0);
            player->Kill();
            // A death during the outro reports a pass, since the score is at gold, while the same
            // run played to its end reports none. The money must be there all the same, although
            // the outro did not finish.
            EXPECT_EQ(AwaitEndReport(*sRunner, kEndFrames), (sKitReport{true, 4, 0}));
            EXPECT_EQ(Player().GetMoney() - money, 500) << "paid once";
            Neutral();
            continue;
        }
        if (c.skip) {
            sRunner->RunFrames(5);
            TapSkip();
            sRunner->RunFrames(3);
            EXPECT_EQ(StateEntries(outro, "rampage::cRampageOutro::State_FinalScene"), 1u);
            // The skip goes straight to the final scene. The scene with the reward line is passed
            // over, and the payment checked below must not depend on it.
            EXPECT_EQ(StateEntries(outro, "rampage::cRampageOutro::Start_Scene3"), 0u);
        } else {
            ASSERT_TRUE(AwaitStateEntries(*sRunner, outro, "rampage::cRampageOutro::Start_Scene3", 400));
            sRunner->RunFrames(1);
            if (c.gold) {
                // Two separate things are checked: the objective on the screen and the entry in
                // the pause screen's list. With gold the line names the cash won; below bronze it
                // names the bronze score still to reach.
                EXPECT_TRUE(IsObjectiveShownWith(1369, {500}));
                EXPECT_TRUE(IsLoggedWith(1369, {500}));
            } else {
                EXPECT_TRUE(IsObjectiveShownWith(1372, {run->definition.bronze}));
                EXPECT_TRUE(IsLoggedWith(1372, {run->definition.bronze}));
            }
        }
        ASSERT_TRUE(AwaitStateEntries(*sRunner, outro, "rampage::cRampageOutro::State_FinalScene", 400));
        EXPECT_EQ(AwaitEndReport(*sRunner, kEndFrames), (sKitReport{false, 4, 0}));
        EXPECT_EQ(Player().GetMoney() - money, c.gold ? 500 : 0);
        // More frames after the report, so that a second payment made late would show in the
        // amount.
        sRunner->RunFrames(kNeutralFrames);
        EXPECT_EQ(Player().GetMoney() - money, c.gold ? 500 : 0) << "once";
        Neutral();
    }
}

}  // namespace
