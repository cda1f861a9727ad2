// The food delivery job in the headless game on the sample city, launched
// through the mission director with the player on a delivery vehicle at a
// start point (or on foot there): the first round's customers, allowance
// and deadline, the clock at a new round, ringing on foot, the customer at
// the door and the hand-over, scaring him off, the pause of the others,
// the whistle chance, the tips, bests and medals, and every end with its
// report. The test drives the job's states where the game would take long
// to get there, and reads what the job, the HUD, the record and the
// director show.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/core/WorldReports.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/AmbientMissions.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/ChineseDelivery.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MapQueries.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/ZoneCommands.h"
#include "tests/missions/odd_jobs/ChineseDeliveryTestWorld.h"

namespace {

using chinese::cChineseDelivery;
using chinese::cSamCustomer;

constexpr const char* kReady = "chinese::cChineseDelivery::READY";
constexpr const char* kCustomer = "chinese::cChineseDelivery::CUSTOMER";
constexpr const char* kGetInVan = "chinese::cChineseDelivery::GETINVAN";
constexpr const char* kTimeUp = "chinese::cChineseDelivery::TIMEUP";
constexpr const char* kVanDead = "chinese::cChineseDelivery::VANDEAD";
constexpr const char* kAvailable = "chinese::cSamCustomer::AVAILABLE";
constexpr const char* kLeave = "chinese::cSamCustomer::LEAVE";

uint32_t EarningsWord() { return ReadLittleEndian32(GetSaveStatsData() + 64); }

class ChineseDeliveryGameTest : public cChineseDeliveryTestWorld {
protected:
    const cPlayer::sScriptSettings& Tuning() const { return PlayerTable().Get(0)->ScriptSettings(); }
    const sPopulationSpawner& Spawner() const { return PlayerTable().Get(0)->Spawner(); }
    void ExpectTuningRestored() const {
        EXPECT_EQ(Spawner().vehicleDensityPercent, 100);
        EXPECT_EQ(Spawner().policePercent, 100);
        EXPECT_EQ(Tuning().percent, 100);
    }
    // The player rings the customer's bell from foot and the job takes him
    // as its active customer.
    void Ring(cSamCustomer& customer) {
        StepOnto(customer);
        ASSERT_TRUE(RunUntilEntered(kCustomer, 10));
        ASSERT_EQ(Job().activeCustomer, &customer);
        ASSERT_EQ(customer.state, chinese::kCustomerBellRung);
    }
    // The newest objective holds the place's name and the deadline as
    // hour:minute (two digits).
    static bool OrderShown(const uint16_t* name, int32_t hour, int32_t minute) {
        const MessageLog::sNode* head = HUDText::Log().Head();
        if (head == nullptr || head->Text() == nullptr || head->Text()->GetString() == nullptr) return false;
        const std::u16string shown(reinterpret_cast<const char16_t*>(head->Text()->GetString()));
        const std::u16string place(reinterpret_cast<const char16_t*>(name));
        std::string clock = std::to_string(hour) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute);
        const std::u16string time(clock.begin(), clock.end());
        return shown.find(place) != std::u16string::npos && shown.find(time) != std::u16string::npos;
    }
    static std::string LogHead() {
        const MessageLog::sNode* head = HUDText::Log().Head();
        if (head == nullptr || head->Text() == nullptr || head->Text()->GetString() == nullptr) return "(none)";
        std::string out;
        for (const uint16_t* c = head->Text()->GetString(); *c != 0; ++c) out += *c < 128 ? static_cast<char>(*c) : '?';
        return out;
    }
    static sFixedVector East(const sFixedVector& p, double units) { return {p.x + Fixed(units), p.y, p.z}; }
};

// The two start points lie in the island zones 0 and 2 of the built world.
TEST_F(ChineseDeliveryGameTest, TheStartPointsLieOnIslandsZeroAndTwo) {
    EXPECT_EQ(GetIslandZoneValueAt(PlanPoint("deliver-start-0")), 0);
    EXPECT_EQ(GetIslandZoneValueAt({Fixed(297), Fixed(-116), 0}), 0);
    EXPECT_EQ(GetIslandZoneValueAt(PlanPoint("deliver-start-1")), 2);
    EXPECT_EQ(GetIslandZoneValueAt(PlanPoint("taxi-rank-0")), 0) << "the middle round the eastern start is island 0";
}

// The vehicle starter offers the job on the scooter at either start point.
TEST_F(ChineseDeliveryGameTest, TheVehicleStarterOffersTheJobOnTheScooterAtTheStartPoints) {
    cAmbientCarMission& starter = MissionDirector().AmbientCar();
    mVan = creation::CreateVehicle(mModel, 0, -1, 0);
    ASSERT_TRUE(mVan.IsValid());
    for (const char* start : {"deliver-start-0", "deliver-start-1"}) {
        SCOPED_TRACE(start);
        mVan.SetPosition(PlanPoint(start), 0, 1);
        ASSERT_TRUE(Player().WarpIntoVehicle(mVan, 0, 0));
        starter.OnEnterCar();
        EXPECT_EQ(starter.MatchedMission(), chinese::kMissionId);
        Player().WarpOutOfVehicleTo(East(mVan.GetPosition(), 3), 1, 1);
        mRunner.RunFrames(2);
    }
}

// Round 0 at 10:00: two customers 3 seconds slow in a district 200 to 650
// units off; the allowance from the gap and their delays, the deadline on
// the game clock and the countdown to it; then a round with time to spare
// keeps it, and a round whose slots 0 and 1 still hold the last round's
// customers counts the delays of those it placed.
TEST_F(ChineseDeliveryGameTest, RoundZeroPlacesTwoSlowCustomersAndSetsTheDeadline) {
    ASSERT_TRUE(Launch(0));
    cChineseDelivery& job = Job();
    EXPECT_EQ(job.island, 0);
    EXPECT_EQ(job.districtCount, 10);
    EXPECT_EQ(GetLaunchParam(), 0) << "the restart point of start 0";
    EXPECT_TRUE(IsPlayerControlTaken()) << "behind the fade";
    int32_t ten = 10 * 4096;
    SetTimeOfDay(ten);
    ASSERT_TRUE(FireWait(job, "chinese::cChineseDelivery::Init_Done"));
    ASSERT_TRUE(Entered(job, kReady));
    EXPECT_FALSE(IsPlayerControlTaken());
    EXPECT_TRUE(job.van.Equals(mVan)) << "the vehicle he sat on";
    EXPECT_EQ(Spawner().vehicleDensityPercent, 60);
    EXPECT_EQ(Spawner().policePercent, 50);
    EXPECT_EQ(Tuning().percent, 25);

    EXPECT_EQ(job.round, 0);
    EXPECT_EQ(job.placedCount, 2);
    EXPECT_EQ(job.customers[0].state, chinese::kCustomerWaiting);
    EXPECT_EQ(job.customers[1].state, chinese::kCustomerWaiting);
    EXPECT_EQ(job.customers[2].state, chinese::kCustomerFree);
    EXPECT_EQ(job.customers[0].answerDelay, 90);
    EXPECT_EQ(job.customers[1].answerDelay, 90);
    EXPECT_NE(job.customers[0].door, job.customers[1].door);
    EXPECT_GE(job.gap, 200);
    EXPECT_LE(job.gap, 650);
    EXPECT_EQ(job.rivals.rivalCount, 0);
    EXPECT_EQ(job.rivals.mode, chinese::kRivalsRamming);
    const std::array<int32_t, 2> delays{90, 90};
    EXPECT_EQ(job.allowance, chinese::RoundAllowance(job.gap, 0, 0, delays, 0));
    // The clock read as the round began (a few game minutes after 10:00 as
    // the start's frames ran) gives the deadline and the countdown.
    const int32_t now = job.deadlineHour * 60 + job.deadlineMinute - job.clockCounter.GetSeconds();
    EXPECT_GE(now, 600);
    EXPECT_LE(now, 615);
    const chinese::sDeadline deadline = chinese::Deadline(now, job.allowance);
    EXPECT_EQ(job.deadlineHour, deadline.hour);
    EXPECT_EQ(job.deadlineMinute, deadline.minute);
    EXPECT_EQ(job.clockCounter.GetSeconds(), deadline.countdownSeconds);
    const uint16_t* name = GetText(static_cast<uint16_t>(GetNavigationZone(job.districts[job.district].centre)));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(OrderShown(name, job.deadlineHour, job.deadlineMinute)) << LogHead();

    // Time to spare stands; the last round's customers keep their houses.
    const sFixedVector firstStep = job.customers[0].Doorstep();
    job.clockCounter.SetSeconds(2000);
    job.round = 1;
    job.SetState(MVK_SCRIPT_FN(cChineseDelivery::STARTROUND));
    EXPECT_EQ(job.placedCount, 3);
    EXPECT_EQ(job.placedSlots[0], 2) << "slots 0 and 1 still wait";
    EXPECT_EQ(job.allowance, 2000);
    EXPECT_GE(job.clockCounter.GetSeconds(), 2000);
    EXPECT_EQ(job.rivals.rivalCount, 2);
    EXPECT_EQ(job.rivals.rivalKind, 0);
    EXPECT_EQ(job.customers[0].Doorstep().x, firstStep.x);
    EXPECT_EQ(job.customers[0].Doorstep().y, firstStep.y);

    // The time base from the three placed now, not from slots 0 and 1.
    for (int32_t slot = 2; slot < 5; ++slot) job.customers[static_cast<size_t>(slot)].Release();
    job.clockCounter.SetSeconds(1);
    job.SetState(MVK_SCRIPT_FN(cChineseDelivery::STARTROUND));
    ASSERT_EQ(job.placedCount, 3);
    std::array<int32_t, 3> placed{};
    for (size_t i = 0; i < 3; ++i) {
        placed[i] = job.customers[static_cast<size_t>(job.placedSlots[i])].answerDelay;
        EXPECT_GE(placed[i], 120);
        EXPECT_LE(placed[i], 150);
    }
    EXPECT_EQ(job.allowance, chinese::RoundAllowance(job.gap, 0, 1, placed, 1));
    const std::array<int32_t, 3> oldSlots{90, 90, placed[0]};
    EXPECT_NE(job.allowance, chinese::RoundAllowance(job.gap, 0, 1, oldSlots, 1));
}

// Driving onto the step rings nothing; getting off on it rings. The other
// customer pauses while this one is active; the door opens after the
// delay, he comes out and takes the food on foot from 15 frames after his
// creation; the tip goes to the money and the best count rises. Back on
// the vehicle with a customer still waiting, the job waits again.
TEST_F(ChineseDeliveryGameTest, RingingOnFootAndAHandOverPayTheTip) {
    cProgressRecord::SetFoodDeliveryValue(0, 0);
    ASSERT_TRUE(LaunchToReady(0));
    cChineseDelivery& job = Job();
    cSamCustomer& first = job.customers[0];
    cSamCustomer& second = job.customers[1];

    mVan.SetPosition(first.Doorstep(), 0, 1);
    mRunner.RunFrames(10);
    EXPECT_EQ(first.state, chinese::kCustomerWaiting) << "the vehicle on the step rings nothing";

    const int32_t money = Player().GetMoney();
    const uint32_t earnings = EarningsWord();
    Ring(first);
    EXPECT_TRUE(IsObjective(chinese::kTextWaitFirstRound));
    EXPECT_EQ(second.paused, 1);
    EXPECT_EQ(second.state, chinese::kCustomerWaiting);
    EXPECT_EQ(CountWaits(first, "chinese::cSamCustomer::BELL_Whistle"), 1) << "a 90-frame delay has one chance";

    ASSERT_TRUE(RunUntilEnteredBy(&first, kAvailable, 90 + 30 + 5));
    ASSERT_TRUE(first.ped.IsValid());
    const DynamicProp door = first.doorProp;
    const Ped customer = first.ped;
    // The player beside him as he comes out: no hand-over before 15
    // frames; then he walks to the doorstep, where the player waits.
    Player().SetPosition(customer.GetPosition(), 1);
    mRunner.RunFrames(13);
    EXPECT_EQ(first.state, chinese::kCustomerAtDoor) << "not before 15 frames";
    Player().SetPosition(first.Doorstep(), 1);
    ASSERT_TRUE(RunUntilEnteredBy(&first, kLeave, 280));
    EXPECT_EQ(first.outcome, chinese::kOutcomeDelivered);
    ASSERT_TRUE(RunUntilEntered(kGetInVan, 5, false));
    EXPECT_EQ(job.deliveries, 1);
    const int32_t tip = Player().GetMoney() - money;
    EXPECT_TRUE(tip == 5 || tip == 10) << tip;
    EXPECT_EQ(EarningsWord() - earnings, static_cast<uint32_t>(tip)) << "the odd jobs' earnings";
    EXPECT_TRUE(IsObjectiveFormatted(chinese::kTextDelivered, {tip}));
    EXPECT_EQ(cProgressRecord::GetFoodDeliveryValue(0), 1);
    EXPECT_EQ(job.activeCustomer, nullptr);

    // He goes back in; the door stays in the world.
    for (int32_t i = 0; i < 200 && first.state != chinese::kCustomerFree; ++i) mRunner.RunFrames(1);
    EXPECT_EQ(first.state, chinese::kCustomerFree);
    EXPECT_TRUE(door.IsValid() && door.IsAlive()) << "a prop of the world";

    Player().WarpIntoVehicle(mVan, 0, 0);
    job.GETINVAN_PlayerEntersVehicle();
    EXPECT_TRUE(Entered(job, kReady));
    EXPECT_EQ(job.round, 0) << "a customer still waits";
    EXPECT_EQ(second.paused, 0);
    EXPECT_TRUE(IsObjective(chinese::kTextGoToCustomers) || IsObjective(chinese::kTextRingBell));
}

// Entering WAIT on foot on the step rings at once; a short delay gives no
// whistle chance.
TEST_F(ChineseDeliveryGameTest, EnteringWaitOnTheStepRingsAndAShortDelayNeverWhistles) {
    ASSERT_TRUE(LaunchToReady(0));
    cSamCustomer& first = Job().customers[0];
    first.Pause();
    StepOnto(first);
    mRunner.RunFrames(3);
    EXPECT_EQ(first.state, chinese::kCustomerWaiting) << "paused";
    first.answerDelay = 75;
    first.paused = 0;
    first.SetState(MVK_SCRIPT_FN(cSamCustomer::WAIT));
    EXPECT_EQ(first.state, chinese::kCustomerBellRung);
    EXPECT_EQ(CountWaits(first, "chinese::cSamCustomer::BELL_Whistle"), 0);
    ASSERT_TRUE(RunUntilEntered(kCustomer, 5));
}

// An explosion of kind 4 leaves him; another kind within 15 units scares
// him off: he runs and is let go behind the closed door, not deleted. A
// hurt customer below 60 runs too.
TEST_F(ChineseDeliveryGameTest, ExplosionsAndHurtScareTheCustomerOff) {
    ASSERT_TRUE(LaunchToReady(0));
    cChineseDelivery& job = Job();
    cSamCustomer& first = job.customers[0];
    Ring(first);
    // Away from the door, so that he is not served.
    Player().SetPosition(East(first.Doorstep(), 12), 1);
    ASSERT_TRUE(RunUntilEnteredBy(&first, kAvailable, 130));
    const Ped ped = first.ped;
    first.OnExplosion(sExplosionReport{ped.GetPosition(), chinese::kHarmlessExplosionKind});
    mRunner.RunFrames(2);
    EXPECT_EQ(first.outcome, chinese::kOutcomeNone);
    first.OnExplosion(sExplosionReport{East(ped.GetPosition(), 30), 0});
    mRunner.RunFrames(2);
    EXPECT_EQ(first.outcome, chinese::kOutcomeNone) << "30 units off";
    first.OnExplosion(sExplosionReport{East(ped.GetPosition(), 10), 0});
    ASSERT_TRUE(RunUntilEnteredBy(&first, "chinese::cSamCustomer::FLEE", 3));
    EXPECT_EQ(first.outcome, chinese::kOutcomeScared);
    ASSERT_TRUE(RunUntilEntered(kGetInVan, 40));
    EXPECT_TRUE(IsObjective(chinese::kTextScaredOff));
    for (int32_t i = 0; i < 60 && first.state != chinese::kCustomerFree; ++i) mRunner.RunFrames(1);
    EXPECT_EQ(first.state, chinese::kCustomerFree);
    EXPECT_TRUE(ped.IsValid() && ped.IsAlive()) << "let go, still running";

    // The second, hurt at the door.
    Player().WarpIntoVehicle(mVan, 0, 0);
    job.GETINVAN_PlayerEntersVehicle();
    cSamCustomer& second = job.customers[1];
    Ring(second);
    Player().SetPosition(East(second.Doorstep(), 12), 1);
    ASSERT_TRUE(RunUntilEnteredBy(&second, kAvailable, 130));
    second.ped.SetHealth(80);
    second.AVAILABLE_Damaged();
    EXPECT_EQ(second.outcome, chinese::kOutcomeNone);
    second.ped.SetHealth(59);
    second.AVAILABLE_Damaged();
    EXPECT_EQ(second.outcome, chinese::kOutcomeScared);
}

// A medal only on the delivery that reaches exactly 6, 10 or 12 while
// beating the island's best; a delivery under the best adds the tip alone.
TEST_F(ChineseDeliveryGameTest, MedalsComeOnTheDeliveryThatBeatsTheBestAtTheTargets) {
    ASSERT_TRUE(LaunchToReady(0));
    cChineseDelivery& job = Job();
    ASSERT_EQ(GetActivityMedalLevel(24), 0);
    struct sCase {
        uint8_t best;
        int32_t before;
        uint8_t bestAfter;
        int32_t medal;
    };
    const std::vector<sCase> cases{
        {0, 4, 5, 0}, {5, 5, 6, 1}, {6, 5, 6, 1}, {9, 9, 10, 2}, {12, 11, 12, 2}, {11, 11, 12, 3}, {12, 12, 13, 3},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + "/" + std::to_string(c.before));
        cProgressRecord::SetFoodDeliveryValue(0, c.best);
        job.deliveries = c.before;
        cSamCustomer& served = job.customers[4];
        served.ped.Reset();
        served.ped = creation::CreatePedDefault(1, 0);
        ASSERT_TRUE(served.ped.IsValid());
        served.ped.SetPosition(East(Player().GetPosition(), 3), 1);
        served.outcome = chinese::kOutcomeDelivered;
        job.activeCustomer = &served;
        const int32_t money = Player().GetMoney();
        const int32_t medalBefore = GetActivityMedalLevel(24);
        job.SetState(MVK_SCRIPT_FN(cChineseDelivery::GETINVAN));
        EXPECT_EQ(job.deliveries, c.before + 1);
        EXPECT_EQ(cProgressRecord::GetFoodDeliveryValue(0), c.bestAfter);
        EXPECT_EQ(GetActivityMedalLevel(24), c.medal);
        if (c.medal != medalBefore) {
            EXPECT_EQ(job.recordChanged, 0) << "the medal's progress check ran";
        } else if (c.bestAfter != c.best) {
            EXPECT_EQ(job.recordChanged, 1) << "left for the shift's end";
        }
        const int32_t tip = Player().GetMoney() - money;
        EXPECT_TRUE(tip == 5 || tip == 10) << tip;
        EXPECT_TRUE(IsObjectiveFormatted(chinese::kTextDeliveredOnVehicle, {tip})) << "paid on the vehicle";
        served.ped.Delete(0);
        served.ped.Reset();
    }
    EXPECT_EQ(GetActivityMedalLevel(25), 0) << "island 2's medal untouched";
}

// What the visit's end shows, on foot and on the vehicle: a rival's
// delivery, a customer who gave up, one dead or gone; none of them pays.
TEST_F(ChineseDeliveryGameTest, AVisitThatDeliversNothingShowsItsText) {
    ASSERT_TRUE(LaunchToReady(0));
    cChineseDelivery& job = Job();
    struct sCase {
        int32_t outcome;
        bool dead;
        bool onVan;
        uint16_t text;
    };
    const std::vector<sCase> cases{
        {chinese::kOutcomeRivalDelivered, false, false, chinese::kTextRivalDelivered},
        {chinese::kOutcomeRivalDelivered, false, true, chinese::kTextRivalDeliveredOnVehicle},
        {chinese::kOutcomeGaveUp, false, false, chinese::kTextGaveUp},
        {chinese::kOutcomeGaveUp, false, true, chinese::kTextGaveUpOnVehicle},
        {chinese::kOutcomeScared, false, true, chinese::kTextScaredOffOnVehicle},
        {chinese::kOutcomeDelivered, true, false, chinese::kTextNoCustomer},
        {chinese::kOutcomeDelivered, true, true, chinese::kTextNoCustomerOnVehicle},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.text));
        if (c.onVan && !Player().GetVehicle().IsValid()) Player().WarpIntoVehicle(mVan, 0, 0);
        if (!c.onVan && Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(East(mVan.GetPosition(), 3), 1, 1);
        cSamCustomer& visited = job.customers[4];
        visited.ped.Reset();
        visited.ped = creation::CreatePedDefault(1, 0);
        ASSERT_TRUE(visited.ped.IsValid());
        visited.ped.SetPosition(East(Player().GetPosition(), 4), 1);
        if (c.dead) visited.ped.SetHealth(0);
        visited.outcome = c.outcome;
        job.activeCustomer = &visited;
        const int32_t money = Player().GetMoney();
        const int32_t deliveries = job.deliveries;
        job.SetState(MVK_SCRIPT_FN(cChineseDelivery::GETINVAN));
        EXPECT_TRUE(IsObjective(c.text));
        EXPECT_EQ(job.playerInVan, c.onVan ? 1 : 0);
        EXPECT_EQ(Player().GetMoney(), money);
        EXPECT_EQ(job.deliveries, deliveries);
        EXPECT_EQ(job.activeCustomer, nullptr);
        visited.ped.Delete(0);
        visited.ped.Reset();
    }
}

// The ends: the clock out or a respray and the vehicle destroyed show
// their screen and report fail kind 2 150 frames later; death and arrest
// kind 0; the quit kind 1 once; a death during the end screen drops its
// report. Every end leaves the tuning at 100; the shift's ends fade the
// customers out.
TEST_F(ChineseDeliveryGameTest, EveryEndReportsItsKind) {
    enum class eCause { kClock, kRespray, kVanDestroyed, kDeath, kArrest, kQuit, kDeathOnEndScreen };
    struct sCase {
        eCause cause;
        const char* name;
        uint32_t kind;
        int32_t reportAfter;
    };
    const std::vector<sCase> cases{
        {eCause::kClock, "clock", 2, chinese::kEndScreenFrames},
        {eCause::kRespray, "respray", 2, chinese::kEndScreenFrames},
        {eCause::kVanDestroyed, "vehicle destroyed", 2, chinese::kEndScreenFrames},
        {eCause::kDeath, "death", 0, 0},
        {eCause::kArrest, "arrest", 0, 0},
        {eCause::kQuit, "quit", 1, 0},
        {eCause::kDeathOnEndScreen, "death on the end screen", 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptProbe().ClearMissionEnds();
        ASSERT_TRUE(LaunchToReady(0));
        cChineseDelivery& job = Job();
        const Ped waiting = job.customers[0].ped;
        switch (c.cause) {
            case eCause::kClock:
            case eCause::kDeathOnEndScreen: job.clockCounter.SetSeconds(1); break;
            case eCause::kRespray: job.READY_Respray(); break;
            case eCause::kVanDestroyed:
                // Off it first: the blast would take him too.
                Player().WarpOutOfVehicleTo(East(mVan.GetPosition(), 40), 1, 1);
                mRunner.RunFrames(1);
                mVan.Explode();
                break;
            case eCause::kDeath: KillPlayer(); break;
            case eCause::kArrest: BustPlayer(); break;
            case eCause::kQuit: Quit(); break;
        }
        if (c.kind == 2 || c.cause == eCause::kDeathOnEndScreen) {
            const char* screen = c.cause == eCause::kVanDestroyed ? kVanDead : kTimeUp;
            ASSERT_TRUE(RunUntilEntered(screen, 45, false));
            EXPECT_TRUE(IsObjectiveFormatted(chinese::kTextNextBronze, {0, 6}));
            for (const cSamCustomer& customer : job.customers) EXPECT_EQ(customer.state, chinese::kCustomerFree);
            EXPECT_FALSE(job.clockCounter.Exists());
            ExpectTuningRestored();
            mRunner.RunFrames(c.reportAfter > 0 ? c.reportAfter - 5 : 20);
            EXPECT_EQ(ReportCount(), 0u) << "the end screen runs";
        }
        if (c.cause == eCause::kDeathOnEndScreen) KillPlayer();
        mRunner.RunUntilMissionEnd(300);
        ASSERT_GE(ReportCount(), 1u);
        EXPECT_EQ(ReportCount(), 1u);
        EXPECT_EQ(LastReport().kind, c.kind);
        EXPECT_FALSE(LastReport().passed);
        EXPECT_EQ(LastReport().text, 0u);
        if (c.cause != eCause::kDeath && c.cause != eCause::kArrest && c.cause != eCause::kDeathOnEndScreen) {
            ExpectTuningRestored();
        }
        (void)waiting;
        SettleAfterEnd();
    }
}

// Off the two islands there is no district: control comes back and the job
// ends at once with fail kind 2. The north fire station's yard lies on
// island 1.
TEST_F(ChineseDeliveryGameTest, AStartOnAnotherIslandEndsAtOnce) {
    const sFixedVector north = PlanPoint("fire-station-other-1");
    ASSERT_EQ(GetIslandZoneValueAt(north), 1);
    if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(north, 1, 1);
    Player().SetPosition(north, 1);
    mRunner.RequestMission(chinese::kMissionId);
    mRunner.RunUntilMissionEnd(60);
    ASSERT_EQ(ReportCount(), 1u);
    EXPECT_EQ(LastReport().kind, 2u);
    EXPECT_FALSE(IsPlayerControlTaken());
    SettleAfterEnd();
}

// On foot at the western start the job makes the vehicle at the island's
// start point and seats the player; the restart point is start 1's.
TEST_F(ChineseDeliveryGameTest, OnFootTheVehicleIsMadeAtTheStartPoint) {
    ASSERT_TRUE(LaunchToReady(1, true));
    cChineseDelivery& job = Job();
    EXPECT_EQ(job.island, 2);
    EXPECT_EQ(GetLaunchParam(), 1);
    EXPECT_STREQ(job.districts[0].name, "CHINA");
    const Vehicle on = Player().GetVehicle();
    ASSERT_TRUE(on.IsValid());
    EXPECT_EQ(on.GetModelIndex(), chinese::kVanModel);
    EXPECT_TRUE(job.van.Equals(on));
    const sFixedVector at = on.GetPosition();
    const sFixedVector start = PlanPoint("deliver-start-1");
    EXPECT_LT(std::abs(at.x - start.x), Fixed(2));
    EXPECT_LT(std::abs(at.y - start.y), Fixed(2));
    EXPECT_EQ(Tuning().percent, 70);
    mVan = on;
}

}  // namespace
