// The turret rampage in the game on the sample city, launched through the
// director with the player on foot at rampage 0's start point: the vehicle
// and the gunner made ready, a whole run to its report with the weapon and
// the vehicle's settings given back, the manager's scoring and medals, and
// the fail rows with their texts.

#include "missions/rampages/TurretRampage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/HudRequests.h"
#include "engine/core/ProgressRecord.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/SequenceScreen.h"
#include "script/runtime/WorldProbes.h"
#include "script/runtime/StatisticsCommands.h"

#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/PakSources.h"
#include "tools/worldcheck/FixedPointList.h"

namespace {

using turret::cTurretRampage;

constexpr uint32_t kSeed = 53;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1200;
constexpr int32_t kEndFrames = 1500;
constexpr const char* kRunState = "turret::cTurretRampage::TurretRampage";

int32_t Units(double v) { return static_cast<int32_t>(v * kFixedOne + (v < 0 ? -0.5 : 0.5)); }

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

cTurretRampage* TheRun() {
    cScriptProcessBase* root = turret::TurretRampageModule().MainProcess();
    return root != nullptr ? static_cast<cTurretRampage*>(root) : nullptr;
}

int64_t UnitsBetween(const sFixedVector& a, const sFixedVector& b) {
    const sFixedVector d{a.x - b.x, a.y - b.y, a.z - b.z};
    return static_cast<int64_t>(IntegerSqrt(UnsignedLengthSquared(d)) >> kFixedShift);
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// Whether an attacker's slot still holds the vehicle it was given.
struct cMissionAdditionalVehicleView {
    const turret::cMissionAdditionalVehicle& target;
    bool Holds(const Vehicle& vehicle) const { return target.vehicle.IsValid() && target.vehicle.Equals(vehicle); }
};

class TurretRampageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        std::string text;
        std::string error;
        ASSERT_TRUE(ReadTextFile(MVK_FIXED_POINTS, text, &error)) << error;
        std::vector<sFixedEntry> entries;
        ASSERT_TRUE(ParseFixedPointList(text, entries, &error)) << error;
        for (const sFixedEntry& entry : entries) {
            if (entry.group == "Turret rampage" && sSpot.x == 0 && !entry.points.empty()) {
                const sFixedPoint& p = entry.points.front();
                sSpot = {Units(p.x), Units(p.y), Units(p.z)};
            }
        }
        ASSERT_NE(sSpot.x, 0) << "no start point of turret rampage 0";
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    void SetUp() override {
        cProgressRecord::SetTurretRampageResult(0, 0);
        Neutral();
    }
    void TearDown() override {
        if (TheRun() != nullptr) {
            TheRun()->MissionCancelledByPlayer();
            AwaitEndReport(*sRunner, kEndFrames);
        }
        cProgressRecord::SetTurretRampageResult(0, 0);
        sRunner->RunFrames(kNeutralFrames);
    }

    static void Neutral() {
        MissionRestarter().Cancel();
        const Vehicle vehicle = Player().GetVehicle();
        if (vehicle.IsValid()) Player().WarpOutOfVehicleTo(sSpot, 1, 0);
        RestPlayerAt(*sRunner, sSpot, kNeutralFrames, true);
    }

    // The run launched on foot and under way; null when it did not begin.
    static cTurretRampage* Launch() {
        SetLaunchParam(0);
        sRunner->RequestMission(turret::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cTurretRampage* run = TheRun();
            if (run != nullptr && StateEntries(*run, kRunState) > 0) return run;
        }
        ADD_FAILURE() << "the turret rampage did not begin\n" << ScriptProbe().Report();
        return nullptr;
    }

    // What a fail handler called now reports: at once, within the call, or
    // in the frames after it.
    static std::optional<sKitReport> ReportOf(cTurretRampage& run, void (cTurretRampage::*handler)()) {
        const size_t before = ScriptProbe().MissionEnds().size();
        (run.*handler)();
        if (ScriptProbe().MissionEnds().size() == before) return AwaitEndReport(*sRunner, kEndFrames);
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
        sRunner->RunFrames(2);
        return sKitReport{end.passed, end.kind, end.textId};
    }

    // The run launched with the vehicle along the street through the start
    // point, as it starts there: the earlier runs may have turned the
    // vehicle parked at the point.
    static cTurretRampage* LaunchAlongTheStreet() {
        cTurretRampage* run = Launch();
        if (run != nullptr && run->turretVehicle.IsValid()) {
            run->turretVehicle.SetHeading(turret::TurretRecords()[0].heading);
        }
        return run;
    }

    // The critical target once it is on the road, with whether its spawn
    // point was out of the player's view as it came; an invalid vehicle
    // when none came in time.
    static Vehicle AwaitCritical(cTurretRampage& run, const Vehicle& other, bool* unseen = nullptr) {
        turret::cMissionCriticalVehicle& critical = run.manager.critical;
        for (int32_t i = 0; i < 600; ++i) {
            sRunner->RunFrames(1);
            if (critical.HasLiveVehicle() && !critical.vehicle.Equals(other)) {
                if (unseen != nullptr) *unseen = !IsPointVisible(critical.spawn, 5 * kFixedOne, 0);
                return critical.vehicle;
            }
        }
        return Vehicle{};
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sFixedVector sSpot;
};

std::unique_ptr<cHeadlessScriptRunner> TurretRampageTest::sRunner;
sFixedVector TurretRampageTest::sSpot{};

TEST_F(TurretRampageTest, AWholeRunEndsWithOneReportAndGivesTheWeaponAndTheVehicleBack) {
    // score, expected end kind, whether the done message shows
    struct sCase {
        int32_t score;
        uint32_t kind;
        bool doneMessage;
    } const cases[] = {{0, 2, false}, {490, 4, true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score);
        Player().GiveWeapon(9, 40, false);
        const int32_t weaponBefore = Player().GetWeaponInSlot(4);
        cTurretRampage* run = Launch();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->rampageNumber, 0);
        EXPECT_EQ(run->medalActivity, 64u);
        const Vehicle vehicle = run->turretVehicle;
        ASSERT_TRUE(vehicle.IsValid());
        EXPECT_TRUE(Player().GetVehicle().Equals(vehicle));
        EXPECT_TRUE(run->manager.buddy.IsValid());
        EXPECT_TRUE(run->manager.buddy.IsAttached());
        EXPECT_EQ(run->manager.targets.next, 400);
        EXPECT_TRUE(run->runTimer.Exists());
        EXPECT_TRUE(run->weaponStored);

        run->manager.score = c.score;
        const size_t endsBefore = ScriptProbe().MissionEnds().size();
        run->runTimer.SetValue(30);
        const std::optional<sKitReport> report = AwaitEndReport(*sRunner, kEndFrames);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, c.kind, 0}));
        sRunner->RunFrames(kNeutralFrames);
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), endsBefore + 1);
        EXPECT_EQ(LastBigMessage().textId == 93, c.doneMessage);
        EXPECT_EQ(Player().GetWeaponInSlot(4), weaponBefore);
        EXPECT_EQ(cProgressRecord::GetTurretRampageResult(0), c.score);
        if (vehicle.IsValid()) {
            EXPECT_EQ(vehicle.GetHealth(), 255);
        }
        Neutral();
    }
}

TEST_F(TurretRampageTest, ACriticalKillPastBronzeAwardsTheMedalAndMovesTheTarget) {
    cTurretRampage* run = Launch();
    ASSERT_NE(run, nullptr);
    const int32_t medalBefore = GetActivityMedalLevel(64);
    // As for a player without the medal: the record's levels only rise.
    run->medalAtStart = 0;
    run->manager.score = 390;
    run->manager.medalLevel = 0;
    run->manager.AddKillScore(100, 25);
    EXPECT_EQ(run->manager.score, 490);
    EXPECT_EQ(run->manager.medalLevel, 1);
    EXPECT_EQ(GetActivityMedalLevel(64), std::max(medalBefore, 1));
    EXPECT_EQ(run->manager.targets.next, 750);
    EXPECT_EQ(run->manager.targetValue, 750);
    // The quit stores the score beyond the best once the medal changed.
    EXPECT_EQ(ReportOf(*run, &cTurretRampage::MissionCancelledByPlayer), (sKitReport{false, 1, 0}));
    EXPECT_EQ(cProgressRecord::GetTurretRampageResult(0), 490);
}

TEST_F(TurretRampageTest, OnlyTheFirstFailCountsAndShowsItsText) {
    struct sCase {
        void (cTurretRampage::*first)();
        uint16_t text;
    } const cases[] = {
        {&cTurretRampage::VehicleResprayed, 1344},
        {&cTurretRampage::VehicleSunk, 1345},
        {&cTurretRampage::DidntReturnToVehicle, 1343},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << c.text);
        cTurretRampage* run = Launch();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(ReportOf(*run, c.first), (sKitReport{false, 4, 0}));
        // A later fail changes nothing: the run is gone with its report.
        EXPECT_EQ(TheRun(), nullptr);
        EXPECT_EQ(LastBigMessage().textId, 92);
        EXPECT_EQ(LastBigMessage().secondId, c.text);
        Neutral();
    }
}

// A fail while the intro's scene screen is still on its way in, before the
// scene plays: the scene goes with the run, and its screen does not come
// up afterwards to hide the HUD overlay for good.
TEST_F(TurretRampageTest, AFailBeforeTheIntroPlaysLeavesTheHudShown) {
    const iCurrentScreen& screen = CurrentScreen();
    SetLaunchParam(0);
    sRunner->RequestMission(turret::kMissionId);
    cTurretRampage* run = nullptr;
    for (int32_t i = 0; i < kLaunchFrames && run == nullptr; ++i) {
        sRunner->RunFrames(1);
        cTurretRampage* candidate = TheRun();
        if (candidate != nullptr && screen.RequestedAppId() == iSequenceScreen::kAppId) run = candidate;
    }
    ASSERT_NE(run, nullptr) << "the intro's scene screen was never asked for";
    ASSERT_NE(screen.GetCurrentAppId(), iSequenceScreen::kAppId);
    EXPECT_EQ(ReportOf(*run, &cTurretRampage::VehicleResprayed), (sKitReport{false, 4, 0}));
    sRunner->RunFrames(kNeutralFrames);
    EXPECT_FALSE(IsPlayerControlTaken());
    EXPECT_TRUE(HudOverlayRequests().IsVisible());
    EXPECT_NE(screen.GetCurrentAppId(), iSequenceScreen::kAppId);
    EXPECT_NE(screen.GetNextAppId(), iSequenceScreen::kAppId);
}

TEST_F(TurretRampageTest, LeftOutsideTheVehicleForTenSecondsTheRunFails) {
    cTurretRampage* run = Launch();
    ASSERT_NE(run, nullptr);
    const sFixedVector beside = run->turretVehicle.GetOffsetPosition({Units(4), 0, 0});
    Player().WarpOutOfVehicleTo(beside, 1, 0);
    sRunner->RunFrames(40);
    EXPECT_GE(run->outOfVehicle.secondsLeft, 8);
    EXPECT_LE(run->outOfVehicle.secondsLeft, 9);
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 400);
    EXPECT_EQ(report, (sKitReport{false, 4, 0}));
    EXPECT_EQ(LastBigMessage().secondId, 1343);
}

TEST_F(TurretRampageTest, TheCriticalTargetComesUnseenAndOneThatEscapesIsReplacedWithoutPoints) {
    cTurretRampage* run = LaunchAlongTheStreet();
    ASSERT_NE(run, nullptr);
    turret::cTurretRampageManager& manager = run->manager;
    bool unseen = false;
    const Vehicle target = AwaitCritical(*run, Vehicle{}, &unseen);
    ASSERT_TRUE(target.IsValid()) << "the critical target never came";
    EXPECT_TRUE(unseen);
    EXPECT_LT(UnitsBetween(target.GetPosition(), Player().GetPosition()), 250);
    EXPECT_FALSE(target.Equals(run->turretVehicle));

    // Driven off past 250 units it goes unscored and another one comes.
    const int32_t scoreBefore = manager.score;
    target.SetPosition(run->turretVehicle.GetOffsetPosition({0, Units(-260), 0}));
    const Vehicle next = AwaitCritical(*run, target);
    ASSERT_TRUE(next.IsValid()) << "no critical target came after the escape";
    EXPECT_EQ(manager.score, scoreBefore);
    EXPECT_LT(UnitsBetween(next.GetPosition(), Player().GetPosition()), 250);
}

// A destroyed critical target scores 100 either way; its floating points
// show them only to a player in the vehicle the kill is credited to.
TEST_F(TurretRampageTest, ADestroyedCriticalTargetScoresAHundredAndShowsThemOnlyFromTheVehicle) {
    struct sCase {
        bool onFoot;
        int32_t shown;
    } const cases[] = {{false, 100}, {true, 0}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.onFoot ? "on foot" : "in the vehicle"));
        cTurretRampage* run = LaunchAlongTheStreet();
        ASSERT_NE(run, nullptr);
        turret::cTurretRampageManager& manager = run->manager;
        const Vehicle target = AwaitCritical(*run, Vehicle{});
        ASSERT_TRUE(target.IsValid()) << "the critical target never came";
        if (c.onFoot) {
            Player().WarpOutOfVehicleTo(run->turretVehicle.GetOffsetPosition({Units(4), 0, 0}), 1, 0);
            sRunner->RunFrames(2);
            ASSERT_FALSE(Player().GetVehicle().IsValid());
        }
        // In front of the player, where its points can be seen.
        target.SetPosition(Player().GetOffsetPosition({0, Units(30), 0}));
        sRunner->RunFrames(1);
        ASSERT_TRUE(IsPointVisible(target.GetPosition(), 5 * kFixedOne, 0));
        const int32_t scoreBefore = manager.score;
        target.Explode();
        for (int32_t i = 0; i < 60 && manager.score == scoreBefore; ++i) sRunner->RunFrames(1);
        EXPECT_EQ(manager.score, scoreBefore + 100);
        EXPECT_TRUE(manager.critical.killScore.text.IsAlive());
        EXPECT_EQ(manager.critical.killScore.pointsShown, c.shown);
        EXPECT_EQ(ReportOf(*run, &cTurretRampage::MissionCancelledByPlayer), (sKitReport{false, 1, 0}));
        Neutral();
    }
}

// Out on the airport's runways no road is within reach: placements fail
// every 15 frames, and past the eighth the warning shows, once.
TEST_F(TurretRampageTest, AfterMoreThanEightFailedPlacementsTheWarningShowsOnce) {
    cTurretRampage* run = LaunchAlongTheStreet();
    ASSERT_NE(run, nullptr);
    turret::cMissionCriticalVehicle& critical = run->manager.critical;
    const Vehicle vehicle = run->turretVehicle;
    const sFixedVector start = vehicle.GetPosition();
    vehicle.SetPosition({Units(1950), Units(200), Units(0.5)});
    sRunner->RunFrames(1);
    ASSERT_TRUE(Player().GetVehicle().Equals(vehicle));
    int32_t warnings = 0;
    bool shownBefore = false;
    int32_t retriesAtWarning = -1;
    for (int32_t i = 0; i < 450; ++i) {
        sRunner->RunFrames(1);
        if (critical.warned && retriesAtWarning < 0) retriesAtWarning = critical.retries;
        // It may wait behind an objective still on screen.
        const bool shown = IsObjectiveShown(1346);
        if (shown && !shownBefore) ++warnings;
        shownBefore = shown;
    }
    EXPECT_FALSE(critical.HasLiveVehicle());
    EXPECT_EQ(warnings, 1);
    EXPECT_NE(FindBriefEntry(ScriptTextById(1346)), nullptr) << "logged for the pause screen";
    EXPECT_EQ(retriesAtWarning, 9);
    EXPECT_GT(critical.retries, 20);
    // The next run takes this vehicle from the start point.
    EXPECT_EQ(ReportOf(*run, &cTurretRampage::MissionCancelledByPlayer), (sKitReport{false, 1, 0}));
    vehicle.SetPosition(start);
    vehicle.SetHeading(turret::TurretRecords()[0].heading);
}

// The attackers come on the street through the start point, ahead of or
// behind the player; one destroyed scores 25 and repairs 5 at the next
// pass, one driven 100 units off is taken away without points.
TEST_F(TurretRampageTest, TheAttackersScoreWhenDestroyedAndGoWithoutPointsWhenFar) {
    cTurretRampage* run = Launch();
    ASSERT_NE(run, nullptr);
    turret::cTurretRampageManager& manager = run->manager;
    const auto awaitAttacker = [&]() -> int32_t {
        for (int32_t i = 0; i < 600; ++i) {
            sRunner->RunFrames(1);
            for (int32_t slot = 0; slot < 2; ++slot) {
                if (manager.active[static_cast<size_t>(slot)]) return slot;
            }
        }
        return -1;
    };
    int32_t slot = awaitAttacker();
    ASSERT_GE(slot, 0);
    Vehicle attacker = manager.additional[static_cast<size_t>(slot)].vehicle;
    ASSERT_TRUE(attacker.IsValid());
    EXPECT_EQ(attacker.GetModelIndex(), 84);
    const Vehicle turretVehicle = run->turretVehicle;
    // The critical target comes on the same street, and one that stands by
    // the attacker dies in its blast and scores too (its replacement may come
    // on the wreck and die in the fire). Parked on the player's far side from
    // the attacker, out of the blast's and the gunner's reach and short of
    // escaping, it leaves the score to this one kill.
    const Vehicle critical = AwaitCritical(*run, Vehicle{});
    ASSERT_TRUE(critical.IsValid()) << "the critical target never came";
    const sFixedVector ahead = turretVehicle.GetOffsetPosition({0, Units(150), 0});
    const sFixedVector behind = turretVehicle.GetOffsetPosition({0, Units(-150), 0});
    const bool aheadIsFar =
        UnitsBetween(ahead, attacker.GetPosition()) > UnitsBetween(behind, attacker.GetPosition());
    critical.SetPosition(aheadIsFar ? ahead : behind);
    turretVehicle.SetHealth(252);
    const int32_t scoreBefore = manager.score;
    attacker.Explode();
    for (int32_t i = 0; i < 70 && manager.active[static_cast<size_t>(slot)]; ++i) sRunner->RunFrames(1);
    EXPECT_FALSE(manager.active[static_cast<size_t>(slot)]);
    EXPECT_EQ(manager.score, scoreBefore + 25);
    EXPECT_EQ(turretVehicle.GetHealth(), 255);

    slot = awaitAttacker();
    ASSERT_GE(slot, 0);
    attacker = manager.additional[static_cast<size_t>(slot)].vehicle;
    ASSERT_TRUE(attacker.IsValid());
    attacker.SetPosition(turretVehicle.GetOffsetPosition({Units(150), 0, 0}));
    const int32_t scoreFar = manager.score;
    cMissionAdditionalVehicleView far{manager.additional[static_cast<size_t>(slot)]};
    for (int32_t i = 0; i < 130 && far.Holds(attacker); ++i) sRunner->RunFrames(1);
    EXPECT_FALSE(far.Holds(attacker)) << (attacker.GetPosition().x - Player().GetPosition().x) / 4096 << " "
                                      << (attacker.GetPosition().y - Player().GetPosition().y) / 4096 << " "
                                      << manager.active[static_cast<size_t>(slot)];
    EXPECT_EQ(manager.score, scoreFar);
}

}  // namespace
