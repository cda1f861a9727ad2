// The taxi job in the headless game on the sample city, launched through
// the mission director with the player in a taxi at the plan's taxi rank:
// a fare's pay, time and tips, the run's bonuses, medals and best run, the
// ends of a fare and of the job with their reports, the wanted and repair
// stops, and the taxi given back. The test drives the job's states where
// the game would take long to get there (a fare found, a trip begun), and
// reads what the job, the HUD, the record and the director show.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/AreaPrimitive.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "missions/main/AmbientMissions.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/TaxiJob.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/missions/odd_jobs/TaxiJobTestWorld.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using taxi::cTaxi;

constexpr int32_t U(double units) { return static_cast<int32_t>(std::lround(units * 4096.0)); }

constexpr uint32_t kRepairMission = 954;
constexpr uint32_t kDone = 3;

uint32_t StatsWord(uint32_t offset) { return ReadLittleEndian32(GetSaveStatsData() + offset); }
constexpr uint32_t kEarningsWord = 64;
constexpr uint32_t kTaxiWord = 68;

class TaxiJobGameTest : public cTaxiJobTestWorld {
public:
    using cTaxiJobTestWorld::BustPlayer;
    using cTaxiJobTestWorld::KillPlayer;
    using cTaxiJobTestWorld::LeaveTaxi;
    using cTaxiJobTestWorld::Quit;
    using cTaxiJobTestWorld::SinkTaxi;
};

// The first fare of a run, 600 units: 30 paid, 2016 frames allowed; the
// speed tip at half its time pays 16. The careful tip loses 32 a hit on
// the next one. Money, the earnings word and the taxi word move by what is
// paid; the best run rises with the run.
TEST_F(TaxiJobGameTest, AFareOfSixHundredUnitsPaysThirtyAllowsItsFramesAndTipsByTimeOrCare) {
    cProgressRecord::SetTaxiValue(0);
    ASSERT_TRUE(Launch());
    cTaxi& job = Job();
    EXPECT_TRUE(job.taxi.Equals(Player().GetVehicle())) << "the taxi taken over";
    EXPECT_TRUE(Taxi().IsSirenOn()) << "the free light on while a fare is sought";

    // Fare one: the speed tip.
    const int32_t money = Player().GetMoney();
    const uint32_t earnings = StatsWord(kEarningsWord);
    const uint32_t taxiWord = StatsWord(kTaxiWord);
    BeginTripNorthOfRow7();
    EXPECT_EQ(job.destinationIndex, 7);
    EXPECT_NEAR(job.tripDistance, U(600), U(0.05)) << "from where the fare stands";
    EXPECT_EQ(job.fareMoney, 60);
    EXPECT_EQ(job.timeAllowed, 2016);
    EXPECT_EQ(job.tipTime, 1814);
    EXPECT_TRUE(job.tripTimer.Exists());
    EXPECT_EQ(job.tripTimer.GetFrames(), 2016);
    EXPECT_TRUE(job.tipBar.IsValid());
    EXPECT_FALSE(Taxi().IsSirenOn()) << "taken";
    job.tipKind = 0;
    job.tripStartFrame = static_cast<int32_t>(FrameCounter()) - job.tipTime / 2;
    mRunner.RunFrames(6);
    EXPECT_EQ(job.tip, 64);
    ArriveAndWaitForPassed();
    EXPECT_EQ(Player().GetMoney() - money, 30 + 16);
    EXPECT_EQ(StatsWord(kEarningsWord) - earnings, 30u + 16u);
    EXPECT_EQ(StatsWord(kTaxiWord) - taxiWord, 16u);
    EXPECT_EQ(job.faresInRun, 1);
    EXPECT_EQ(cProgressRecord::GetTaxiValue(), 1) << "the best run";
    ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::DisplayFindFareText", 120, false));

    // Fare two from the same place: row 7 is recent, so the job goes
    // elsewhere; the careful tip then loses 32 for each hit.
    const int32_t money2 = Player().GetMoney();
    BeginTripNorthOfRow7();
    EXPECT_NE(job.destinationIndex, 7);
    job.tipKind = 1;
    job.tip = 128;
    job.tipLost = 0;
    const int32_t hitBy = job.tripDistance > U(1000) ? 16 : 32;
    mRunner.RunFrames(6);
    EXPECT_EQ(job.tip, 128);
    Taxi().SetHealth(Taxi().GetHealth() - 10);
    mRunner.RunFrames(6);
    EXPECT_EQ(job.tip, 128 - hitBy);
    Taxi().SetHealth(Taxi().GetHealth() - 10);
    mRunner.RunFrames(6);
    EXPECT_EQ(job.tip, 128 - 2 * hitBy);
    const int32_t fare = job.fareMoney / 2;
    ArriveAndWaitForPassed();
    EXPECT_EQ(Player().GetMoney() - money2, fare + taxi::TipPaid(128 - 2 * hitBy));
    EXPECT_EQ(cProgressRecord::GetTaxiValue(), 2);
    // A shorter run leaves the best as it is.
    job.faresInRun = 0;
    job.SetState(MVK_SCRIPT_FN(cTaxi::Passed));
    EXPECT_EQ(cProgressRecord::GetTaxiValue(), 2);
    EXPECT_FALSE(job.progressChanged);
    EndJob();
}

// The middle district's doors: each of its rows lies on a street, a lane
// of the car network within 5 units of it; the taxi stopped at the door
// stands on the road there, and the fare gets out and is paid.
TEST_F(TaxiJobGameTest, AFareToEachOfTheMiddleDistrictsDoorsIsDeliveredOnItsStreet) {
    ASSERT_TRUE(Launch());
    cTaxi& job = Job();
    for (const int32_t row : {17, 21, 35, 44, 62}) {
        SCOPED_TRACE(row);
        const sFixedVector door = taxi::DestinationPosition(row);
        sFixedVector lane{};
        int32_t heading = 0;
        ASSERT_TRUE(FindVehicleSpawnPoint(door, 0, lane, heading, 0, 0)) << "no lane within 5 units of the door";
        BeginTripNorthOfRow7();
        // The trip's draw made to land on the row: its marker's area moved to
        // the door, as the job would have made it there.
        job.destinationIndex = row;
        job.destinationPosition = door;
        auto* area = static_cast<sAreaPrimitive*>(job.destinationArea.GetPrimitive());
        ASSERT_NE(area, nullptr);
        area->centre = door;
        PlaceTaxi(door);
        Taxi().SetHeading(heading);
        Mark();
        mRunner.RunFrames(2);
        EXPECT_LT(Taxi().GetPosition().z, kFixedOne) << "on the road, not on a building";
        ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::Passed", 240, false));
        // The fifth fare, the last, pays the run's bonus first.
        if (row != 62) {
            ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::DisplayFindFareText", 120, false));
        }
    }
    EndJob();
}

// Fares 5, 10 and 15 of a run pay 50, 100 and 150 and raise the taxi's
// medal from 0, 1 and 2; a twentieth pays its bonus without a medal.
TEST_F(TaxiJobGameTest, EveryFifthFarePaysItsBonusAndTheFifthTenthAndFifteenthRaiseTheMedal) {
    ASSERT_EQ(GetActivityMedalLevel(0), 0);
    ASSERT_TRUE(Launch());
    cTaxi& job = Job();
    struct sCase {
        int32_t fares;
        int32_t medalBefore;
        int32_t medalAfter;
        int32_t bonus;
    };
    for (const sCase c : {sCase{5, 0, 1, 50}, sCase{10, 1, 2, 100}, sCase{15, 2, 3, 150}, sCase{20, 3, 3, 200}}) {
        SCOPED_TRACE(c.fares);
        ASSERT_EQ(GetActivityMedalLevel(0), c.medalBefore);
        const int32_t money = Player().GetMoney();
        const uint32_t earnings = StatsWord(kEarningsWord);
        job.faresInRun = c.fares - 1;
        job.SetState(MVK_SCRIPT_FN(cTaxi::Passed));
        EXPECT_EQ(job.faresInRun, c.fares);
        EXPECT_EQ(job.medalLevel, c.medalBefore);
        // 30 frames after the fare: the medal, and 15 frames later with an
        // award (at once without) the bonus.
        mRunner.RunFrames(29);
        EXPECT_EQ(GetActivityMedalLevel(0), c.medalBefore);
        mRunner.RunFrames(2);
        EXPECT_EQ(GetActivityMedalLevel(0), c.medalAfter);
        mRunner.RunFrames(16);
        EXPECT_EQ(Player().GetMoney() - money, c.bonus);
        EXPECT_EQ(StatsWord(kEarningsWord) - earnings, static_cast<uint32_t>(c.bonus));
        EXPECT_TRUE(IsObjectiveFormatted(taxi::kTextRunBonus, {c.fares, c.bonus, c.fares + 5}));
        ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::SetMissionState", 200));
        EXPECT_FALSE(job.progressChanged) << "asked for its autosave and cleared";
    }
    EndJob();
}

// The ends of a fare: each kind's text and what follows, by a table.
TEST_F(TaxiJobGameTest, EachEndKindShowsItsTextAndGoesOnOrEndsTheJob) {
    struct sCase {
        int32_t kind;
        uint16_t text;     // 0: none
        bool shown;        // shown, not only stored
        int32_t faresAfter;
        bool fails;
    };
    const sCase cases[] = {
        {taxi::kEndNone, 0, false, 3, false},
        {taxi::kEndFareKilled, taxi::kTextFareKilled, true, 3, false},
        {taxi::kEndOutOfTime, taxi::kTextOutOfTime, true, 0, false},
        {taxi::kEndFareHurt, taxi::kTextFareHurt, true, 3, false},
        {taxi::kEndLeftWithFare, taxi::kTextLeftWithFare, true, 0, false},
        {taxi::kEndOutOfTaxi, taxi::kTextOutOfTaxiTooLong, false, 3, true},
        {taxi::kEndTaxiSunk, taxi::kTextTaxiSunk, false, 3, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.kind);
        if (!IsJobRunning()) {
            ASSERT_TRUE(Launch());
        }
        cTaxi& job = Job();
        job.faresInRun = 3;
        job.endKind = c.kind;
        const size_t reports = ScriptProbe().MissionEnds().size();
        const uint32_t helps = HelpTextCount();
        Mark();
        job.SetState(MVK_SCRIPT_FN(cTaxi::FareTerminated));
        if (c.fails) {
            ASSERT_EQ(ScriptProbe().MissionEnds().size(), reports + 1);
            const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
            EXPECT_FALSE(end.passed);
            EXPECT_EQ(end.kind, 2u);
            EXPECT_EQ(end.textId, c.text);
            SettleAfterEnd();
            continue;
        }
        EXPECT_EQ(job.resultText, c.text);
        EXPECT_EQ(job.faresInRun, c.faresAfter);
        if (c.shown) {
            EXPECT_TRUE(IsObjective(c.text));
        }
        if (c.kind == taxi::kEndOutOfTime) {
            EXPECT_EQ(HelpTextCount(), helps + 1);
            EXPECT_EQ(LastHelpText().textId, taxi::kTextTimeHelp);
            EXPECT_TRUE(job.timeHelpShown);
        }
        if (c.text == 0) {
            EXPECT_TRUE(Entered("taxi::cTaxi::SetMissionState")) << "the next fare at once";
        } else {
            EXPECT_FALSE(Entered("taxi::cTaxi::SetMissionState"));
            mRunner.RunFrames(88);
            EXPECT_FALSE(Entered("taxi::cTaxi::SetMissionState"));
            EXPECT_TRUE(RunUntilEntered("taxi::cTaxi::SetMissionState", 4, false)) << "the next fare after 90 frames";
        }
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), reports);
        ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::DisplayFindFareText", 10, false));
    }
    // The out-of-time help comes once in a job.
    ASSERT_TRUE(Launch());
    Job().endKind = taxi::kEndOutOfTime;
    Job().SetState(MVK_SCRIPT_FN(cTaxi::FareTerminated));
    ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::DisplayFindFareText", 100));
    const uint32_t helps = HelpTextCount();
    Job().endKind = taxi::kEndOutOfTime;
    Job().SetState(MVK_SCRIPT_FN(cTaxi::FareTerminated));
    EXPECT_EQ(HelpTextCount(), helps);
    EndJob();
}

// The job's reports to the director: a quit is kind 1; ten seconds out of
// a taxi kind 2 with 1430; the taxi sunk kind 2 with 1332; death and
// arrest kind 0. After each the taxi is given back as the world's.
TEST_F(TaxiJobGameTest, TheJobReportsAQuitAsKindOneItsOwnFailuresAsKindTwoAndDeathAndArrestAsKindZero) {
    struct sCase {
        const char* name;
        void (TaxiJobGameTest::*act)();
        uint32_t kind;
        uint32_t text;
        int32_t limit;
    };
    const sCase cases[] = {
        {"quit", &TaxiJobGameTest::Quit, 1, 0, 120},
        {"out of the taxi", &TaxiJobGameTest::LeaveTaxi, 2, taxi::kTextOutOfTaxiTooLong, 420},
        {"sunk", &TaxiJobGameTest::SinkTaxi, 2, taxi::kTextTaxiSunk, 400},
        {"death", &TaxiJobGameTest::KillPlayer, 0, 0, 120},
        {"arrest", &TaxiJobGameTest::BustPlayer, 0, 0, 120},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Launch());
        Vehicle taxi = Job().taxi;
        ASSERT_TRUE(taxi.IsValid());
        const uint32_t refsInJob = taxi.GetEntity()->ScriptRefs();
        const size_t reports = ScriptProbe().MissionEnds().size();
        (this->*c.act)();
        for (int32_t i = 0; i < c.limit && ScriptProbe().MissionEnds().size() == reports; ++i) mRunner.RunFrames(1);
        ASSERT_EQ(ScriptProbe().MissionEnds().size(), reports + 1)
            << "taxi at " << Taxi().GetPosition().x / 4096.0 << ", " << Taxi().GetPosition().y / 4096.0 << ", "
            << Taxi().GetPosition().z / 4096.0 << " in water " << Taxi().IsInWater() << "\n" << Listing();
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
        EXPECT_FALSE(end.passed);
        EXPECT_EQ(end.kind, c.kind);
        EXPECT_EQ(end.textId, c.text);
        ExpectTaxiGivenBack(taxi);
        if (taxi.IsValid()) {
            EXPECT_LT(taxi.GetEntity()->ScriptRefs(), refsInJob) << "the job's reference let go";
        }
        taxi.Reset();
        SettleAfterEnd();
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), reports + 1) << "one report";
    }
}

// Out of a taxi the countdown shows the seconds left; getting back into a
// taxi in time goes on with the job.
TEST_F(TaxiJobGameTest, OutOfATaxiTheSecondsCountDownAndATaxiInTimeGoesOn) {
    ASSERT_TRUE(Launch());
    Mark();
    LeaveTaxi();
    ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::GetInTaxi", 10, false));
    EXPECT_EQ(Job().getInSeconds, 9) << "10 shown";
    mRunner.RunFrames(31);
    EXPECT_EQ(Job().getInSeconds, 8);
    Mark();
    EnterTaxiAgain();
    EXPECT_TRUE(RunUntilEntered("taxi::cTaxi::SetMissionState", 2, false)) << "the entry heard";
    EXPECT_TRUE(RunUntilEntered("taxi::cTaxi::DisplayFindFareText", 10, false));
    EndJob();
}

// Wanted, the job stops at LoseWantedRating until the level changes; a
// repair is asked for only after mission 954, with 200 money and the taxi
// at 190 or below.
TEST_F(TaxiJobGameTest, TheJobStopsForTheWantedLevelAndForARepairOnlyWhenOneIsDue) {
    ASSERT_TRUE(Launch());
    cTaxi& job = Job();
    Mark();
    Player().SetWantedLevel(1, false, false, true);
    ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::LoseWantedRating", 40, false));
    EXPECT_TRUE(IsObjective(taxi::kTextLoseCops));
    EXPECT_FALSE(job.stateChecker.active);
    Mark();
    Player().SetWantedLevel(0, false, false, true);
    ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::DisplayFindFareText", 10, false));
    // The radar turning blue and back is no quit.
    mRunner.RunFrames(30);
    EXPECT_TRUE(IsJobRunning());
    EXPECT_TRUE(job.quitWatcher.IsWatching());

    cMissionDirector& director = MissionDirector();
    struct sCase {
        const char* name;
        bool missionDone;
        int32_t money;
        int32_t health;
        bool repair;
    };
    const sCase cases[] = {
        {"due", true, 200, 190, true},
        {"before the mission", false, 500, 100, false},
        {"without the money", true, 199, 100, false},
        {"a sound taxi", true, 500, 191, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        director.SetMissionStatus(kRepairMission, c.missionDone ? kDone : 0);
        Player().AddMoney(c.money - Player().GetMoney());
        Taxi().SetHealth(c.health);
        Mark();
        job.SetState(MVK_SCRIPT_FN(cTaxi::SetMissionState));
        EXPECT_EQ(Entered("taxi::cTaxi::RepairTaxi"), c.repair);
        if (c.repair) {
            EXPECT_TRUE(IsObjective(taxi::kTextRepairTaxi));
        }
        Taxi().SetHealth(250);
        director.SetMissionStatus(kRepairMission, 0);
        job.SetState(MVK_SCRIPT_FN(cTaxi::SetMissionState));
    }
    EndJob();
}

// A fare found within 12 units is hailed and sent to the taxi at once; one
// who has not boarded in 150 frames is given up (no result, the next fare
// at once); one who boards starts the trip.
TEST_F(TaxiJobGameTest, AFareFoundIsHailedBoardsAndIsGivenUpAfterHisFramesIfHeDoesNot) {
    ASSERT_TRUE(Launch());
    cTaxi& job = Job();
    ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::FindRandomPed", 70));
    const auto offer = [&](bool boards) {
        // On the taxi's left: the rear left seat.
        Ped walker = WalkerBesideTaxi(U(-4.0));
        EXPECT_EQ(taxi::BoardingSeat(Taxi().GetHeading(), Taxi().GetPosition(), walker.GetPosition()), 2);
        job.pedFinder.candidate = walker;
        Mark();
        job.FoundRandomPed();
        EXPECT_FALSE(job.firstFare);
        EXPECT_TRUE(job.fareBlip.IsValid());
        EXPECT_TRUE(Entered("taxi::cTaxi::HailTaxi"));
        EXPECT_TRUE(Entered("taxi::cTaxi::EnterTaxi")) << "within 12 units at once";
        EXPECT_TRUE(IsObjective(taxi::kTextFareGettingIn));
        if (boards) {
            walker.WarpIntoVehicle(Taxi(), 2, 0);
            EXPECT_TRUE(FireWait(Job(), "taxi::cTaxi::PassengerEnteredTaxi"));
            EXPECT_TRUE(Entered("taxi::cTaxi::ReachDestination"));
            EXPECT_FALSE(job.fareBlip.IsValid());
            EXPECT_TRUE(job.destinationBlip.IsValid());
            EXPECT_TRUE(job.fareAboard);
        } else {
            // Stood idle where he is, he never reaches the door (left to
            // walk, a fare this close is in within 50 frames).
            walker.SetIdle(0, true);
            mRunner.RunFrames(148);
            EXPECT_FALSE(Entered("taxi::cTaxi::FareTerminated"));
            EXPECT_TRUE(RunUntilEntered("taxi::cTaxi::FareTerminated", 4, false));
            EXPECT_TRUE(Entered("taxi::cTaxi::SetMissionState")) << "the next fare at once";
            EXPECT_EQ(job.resultText, 0);
        }
        walker.Reset();
    };
    offer(false);
    ASSERT_TRUE(RunUntilEntered("taxi::cTaxi::FindRandomPed", 70));
    offer(true);
    EndJob();
}

}  // namespace
