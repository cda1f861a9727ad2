/*
 * Runs the food delivery job as a chain of states. STARTROUND picks a district, places two or
 * three customers and sets the clock; READY sends the player to a bell; CUSTOMER waits at the
 * door; GETINVAN reports the outcome and pays. From there control returns to READY while a
 * customer still waits, or to STARTROUND with the next round. Customers and rivals are processes
 * of their own, joined to the job by events, by activeCustomer and by rivals.mode. Lost time, a
 * respray, a destroyed vehicle, the player's death or arrest, or a quit ends it, and each of these
 * ends puts the population percents back.
 */
#include "missions/odd_jobs/ChineseDelivery.h"

#include <algorithm>

#include "engine/core/EventDispatcher.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MapQueries.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/StatisticsCommands.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/WaitKindWalks.h"
#include "script/runtime/ZoneCommands.h"

namespace chinese {

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kPlayer = 0;

// Waits and text times are in frames, and the job counts 30 of them to a second (see the delays in
// RoundAllowance), so 210 frames are 7 seconds.
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kOrderFrames = 300;
constexpr int32_t kStartWaitFrames = 180;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kWarningFrames = 150;
constexpr int32_t kPromptFrames = 90;
constexpr int32_t kGetInWaitFrames = 60;
constexpr int32_t kClockWarningFrames = 450;

// Radii are in 4.12 world units, the form SetCentreRadius is given throughout this job.
constexpr int32_t kNearBellRadius = 20 * kUnit;
constexpr int32_t kWhistleRivalRadius = 30 * kUnit;
constexpr int32_t kWhistleCopRadius = 30 * kUnit;
constexpr int32_t kStartClearRadius = 50 * kUnit;

constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 0;
constexpr int32_t kEndTitleFont = 3;
constexpr int32_t kEndTitleY = 85;
constexpr int32_t kScreenWidth = 1024;

constexpr int32_t kMarkerOnEntity = 4;
constexpr int32_t kVanBlipStyle = 9;

constexpr int32_t kDeliveredSound = 567;
constexpr int32_t kNoDeliverySound = 568;
constexpr int32_t kWhistleSounds[3] = {857, 858, 859};
constexpr int32_t kWhistleVolume = 70;
// The Part gives the whistle no range: the bell's is taken.
constexpr int32_t kWhistleRange = 50;

constexpr int32_t kNormalTuning = 100;
constexpr int32_t kRoundTuning = 60;
constexpr int32_t kIsland0Tuning = 50;
constexpr int32_t kIsland0Percent = 25;
constexpr int32_t kOtherPercent = 70;

constexpr int32_t kVanDamagePercent = 15;
constexpr int32_t kVanMode = 2;

constexpr int32_t kGangCarIsland0 = 25;
constexpr int32_t kGangCarOther = 9;

// The start points of the islands, where a vehicle is made for a start on
// foot.
constexpr sFixedVector kStartIsland0{1217167, -474398, 0};
constexpr int32_t kStartHeadingIsland0 = 95;
constexpr sFixedVector kStartOther{-5537792, -4198400, 0};
constexpr int32_t kStartHeadingOther = 275;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// OnEnterState arms no callback unless this holds, so a dead player is never hooked a second time
// on the way to an end.
bool IsPlayerInPlay() { return Player().IsValid() && Player().IsAlive(); }

// The two population percents the job sets (100 is their normal value):
// the player's vehicle density and police share.
void SetTuningA(int32_t value) { SetPlayerByteF(kPlayer, static_cast<uint8_t>(value)); }
void SetTuningB(int32_t value) { SetPlayerByteG(kPlayer, static_cast<uint8_t>(value)); }

void Show(uint16_t id, int32_t frames = kObjectiveFrames) { PrintObjective(id, frames, true, true); }

void ShowNumbers(uint16_t id, std::initializer_list<int32_t> values, int32_t frames = kObjectiveFrames) {
    PrintObjectiveFormatted(id, std::span<const int32_t>(values.begin(), values.size()),
                            PackObjective(frames, true, true));
}

void PlayJobSound(int32_t id) { PlaySound(id, 127, 3, false, 0, 63); }

// The square root of a squared 4.12 distance is again 4.12, and the shift leaves whole units,
// rounded down: 3.5 units are 14336, which gives 3.
int32_t DistanceUnits(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(a, b))) >> 12);
}

// The job's and its customers' own event words, and the explosion handle
// a customer at the door holds, as the probe lists what waits.
class cDeliveryEventKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "food delivery event"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    // Lists each subscriber of the job's four events and of the three events of each customer. The
    // number passed with an event becomes the row's word, so it has to differ among the events of
    // one owner. Without a running job there is nothing to list.
    void ListWaits(cScriptWaitList& list) const override {
        const cChineseDelivery* job = RunningJob();
        if (job == nullptr) return;
        Add(list, *job, job->onPlayerNearBell, 0, "a customer: the player near the bell");
        Add(list, *job, job->onBellRung, 1, "a customer: the bell rung");
        Add(list, *job, job->onWhistleChance, 2, "a customer: a whistle chance");
        Add(list, *job, job->onCustomerCleared, 3, "the active customer let go");
        for (const cSamCustomer& customer : job->customers) {
            const std::string name = "customer " + std::to_string(customer.slot);
            Add(list, customer, customer.onAvailable, 0, name + ": at the door");
            Add(list, customer, customer.onLeaves, 1, name + ": leaves");
            Add(list, customer, customer.onReleased, 2, name + ": slot free");
            // This is a single held handle and not an event with subscribers, so its row is filled
            // here instead of through Add, and only while the handle is live.
            if (!customer.explosionHandle.IsLive()) continue;
            if (sScriptWait* row = list.Add(customer.explosionHandle.receiver.Proxy(), customer.explosionHandle.Index())) {
                row->holder = &customer;
                row->outlook = eWaitOutlook::kCanFire;
                row->subject = name + ": an explosion near him";
                row->when = "when an explosion goes off within 15 units";
            }
        }
    }

private:
    // Gives one row to each process waiting on the event. The owner is the process that holds the
    // event, not the one that waits on it.
    static void Add(cScriptWaitList& list, const cScriptProcessBase& owner, const sEvent& event, uint8_t word,
                    const std::string& subject) {
        wait_kind_walks::AddSubscribers(list, event, [&](sScriptWait& row) {
            row.subject = subject;
            row.when = "when the job or its customer posts it";
            row.ownerProcess = ScriptProbe().IdOf(owner);
            row.word = word;
        });
    }

    static constexpr std::array<std::string_view, 2> kHolders = {"cChineseDelivery", "cSamCustomer"};
};

constinit cDeliveryEventKind gDeliveryEvents;

}  // namespace

const iScriptWaitKind& DeliveryEventWaitKind() { return gDeliveryEvents; }

// --- arithmetic ---

sDistanceWindow DistanceWindow(int32_t round) {
    // The window moves outwards for the first three rounds and then stays: round 2 and round 9
    // both get 800 to 1300.
    if (round <= 0) return {200, 650};
    if (round == 1) return {500, 1000};
    return {800, 1300};
}

// Whole units from the point to the district's edge, not to its centre. The radius is 4.12, hence
// the shift: a centre 500 units away with a radius of 80 gives 420. Inside the district the result
// is negative.
int32_t DistrictGap(const sFixedVector& from, const sDeliveryDistrict& district) {
    return DistanceUnits(from, district.centre) - (district.radius >> 12);
}

// Seconds, both ends included; STARTROUND adds 1 to the high end for its draw and multiplies by 30
// to get frames. On an island other than 0, round 1 therefore gives 120 to 300 frames.
sDelayBounds AnswerDelayBounds(int32_t round, int32_t island) {
    if (round <= 0) return {3, 3};
    if (round <= 2) return island == 0 ? sDelayBounds{4, 5} : sDelayBounds{4, 10};
    return island == 0 ? sDelayBounds{6, 8} : sDelayBounds{8, 13};
}

// Seconds for a round: a base by island, the customers' answer delays (given in frames), less 3
// per round already played, plus a second for each 20 units of way. For island 0, round 1, three
// delays of 120 frames and a gap of 600: 50 + 4 + 4 + 14 - 3 = 69, plus 30 gives 99.
int32_t RoundAllowance(int32_t distanceGap, int32_t onIsland, int32_t roundIndex,
                       std::span<const int32_t> placedDelays, int32_t secondsLeft) {
    int32_t base = onIsland == 0 ? 50 : 60;
    for (size_t i = 0; i < placedDelays.size() && i < 2; ++i) base += placedDelays[i] / 30;
    // A third customer is worth 10 seconds beyond his own delay, for the additional stop.
    if (placedDelays.size() >= 3) base += placedDelays[2] / 30 + 10;
    base -= 3 * roundIndex;
    // The floor of 30 holds for the base alone, before the way is added, so late rounds can't eat
    // up the riding time.
    const int32_t seconds = distanceGap / 20 + std::max(base, 30);
    // Time left from the last round is never taken away: with 110 seconds on the clock, a round
    // worth 99 still gets 110.
    return std::max(seconds, secondsLeft);
}

// The time of day is in 4.12 hours: 13.5 hours are 55296, which gives 810 minutes. The product is
// formed in 64 bits before the shift.
int32_t MinutesOfDay(int32_t timeOfDay) { return static_cast<int32_t>((int64_t{timeOfDay} * 60) >> 12); }

// One second on the clock stands for one minute of the game's day. The deadline is moved up to the
// next multiple of five, even from an exact one, so the countdown is 1 to 5 seconds longer than
// the allowance. From 810 with 76 seconds: 886 becomes 890, shown as 14:50, with 80 seconds to go.
sDeadline Deadline(int32_t nowMinutes, int32_t allowanceSeconds) {
    const int32_t t = nowMinutes + allowanceSeconds;
    const int32_t deadline = t - t % 5 + 5;
    // Only the shown hour wraps at midnight. The countdown uses the unwrapped deadline and so
    // stays positive: 1450 minutes show as 0:10.
    return {(deadline / 60) % 24, deadline % 60, deadline - nowMinutes};
}

// Matches the targets exactly instead of with "at least", so a medal comes up only on the delivery
// that reaches its target and not on those after it.
int32_t DeliveryMedal(int32_t count) {
    if (count == kGoldTarget) return 3;
    if (count == kSilverTarget) return 2;
    if (count == kBronzeTarget) return 1;
    return 0;
}

// A target of 0 means that no medal is left to aim for; ShowEndScreen then prints the count alone,
// as that text takes one number.
sShiftResult ShiftResult(int32_t count) {
    if (count >= kGoldTarget) return {kTextAllMedals, count, 0};
    if (count >= kSilverTarget) return {kTextNextGold, count, kGoldTarget};
    if (count >= kBronzeTarget) return {kTextNextSilver, count, kSilverTarget};
    return {kTextNextBronze, count, kBronzeTarget};
}

// The two heights are chosen as a pair: on either screen layout the clock sits 24 below the
// delivery counter.
int32_t DeliveryCounterY(bool phone) { return phone ? 200 : 160; }
int32_t ClockCounterY(bool phone) { return phone ? 224 : 184; }

// --- the process ---

cChineseDelivery::cChineseDelivery() {
    // The probe has to know the wait kind, and the events have to be set up, before any customer
    // or state can subscribe.
    ScriptProbe().RegisterWaitKind(gDeliveryEvents);
    InitEvent(onPlayerNearBell);
    InitEvent(onBellRung);
    InitEvent(onWhistleChance);
    InitEvent(onCustomerCleared);
}

cChineseDelivery::~cChineseDelivery() {
    DestroyEvent(onPlayerNearBell);
    DestroyEvent(onBellRung);
    DestroyEvent(onWhistleChance);
    DestroyEvent(onCustomerCleared);
    // Both counters were created with addresses of this object's fields, so they must be gone
    // before the fields are. ShiftCleanUp may have destroyed them earlier; after Failed they are
    // still here.
    deliveryCounter.Destroy();
    clockCounter.Destroy();
    quitWatcher.Stop();
    vanMarker.Clear();
    van.Reset();
}

void cChineseDelivery::Begin() {
    // Prepares the island's districts and the shift's figures, then starts in one of two ways. A
    // player in a vehicle keeps it and waits out a fade; a player on foot first gets one from
    // Init_CreateVan. Both ways meet in Init_Done.
    LoadMissionText("DELIVER");
    TakePlayerControl(1, 0);
    NameEndPaths(MVK_SCRIPT_FN(chinese::cChineseDelivery::Failed), MVK_SCRIPT_FN(chinese::cChineseDelivery::Failed),
                 MVK_SCRIPT_FN(chinese::cChineseDelivery::NoDistricts));
    island = GetIslandZoneValueAt(Player().GetPosition());
    const std::span<const sDistrictRow> rows = DistrictRows(island);
    districtCount = static_cast<int32_t>(rows.size());
    // Only the first districtCount entries are filled, so every later draw of a district has to
    // stay below that count.
    for (size_t i = 0; i < rows.size(); ++i) districts[i] = FillDistrict(rows[i]);
    // The launcher takes the job's restart point from the start point in
    // use.
    SetLaunchParam(island == 2 ? 1 : 0);
    if (districtCount == 0) {
        SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::NoDistricts));
        return;
    }
    bronzeTarget = kBronzeTarget;
    silverTarget = kSilverTarget;
    goldTarget = kGoldTarget;
    district = RandomInt(0, districtCount);
    clockStart = 0;
    activeCustomer = nullptr;
    round = 0;
    deliveries = 0;
    recordChanged = 0;
    const int32_t wanted = Player().GetWantedLevel();
    // The wanted level is capped at 2 for the job, but an existing higher level isn't cut: a start
    // at level 4 makes the cap 4, one at level 1 makes it 2.
    Player().SetMaxWantedLevel(wanted >= 3 ? wanted : 2);
    SetTuningA(kRoundTuning);
    if (Player().GetVehicle().IsValid()) {
        FadeOut(GetPlayer(kPlayer), kFadeFrames, sCallbackHandle(), false, true);
        QueuePlayerCameraMode(GetPlayer(kPlayer), 1);
        WaitFrames(kStartWaitFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::Init_Done)));
        return;
    }
    vanModel.Request(kVanModel);
    // The vehicle can be created only once its model is loaded, so this way goes on from the
    // callback.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::Init_CreateVan)));
}

void cChineseDelivery::OnEnterState() {
    // Arms the GLOBAL_ callbacks on each state entry, which is why the states themselves arm only
    // what is special to them.
    if (!IsPlayerInPlay()) return;
    const ScriptPlayer& player = Player();
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GLOBAL_PlayerDead)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GLOBAL_PlayerBusted)));
    // No clock exists before Init_Done has created it, yet states are entered before that.
    if (clockCounter.Exists()) {
        clockCounter.OnExpired(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GLOBAL_OutOfTime)));
    }
    quitWatcher.SetHandle(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GLOBAL_Quit)));
    // The same goes for the vehicle, which is first known in Init_Done. One already destroyed is
    // not watched again, so the end screen that follows isn't entered twice.
    if (van.IsValid() && van.IsAlive()) van.OnDeath(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GLOBAL_VanDead)));
}

// False while the job holds no vehicle, whatever the player sits in.
bool cChineseDelivery::PlayerOnVan() const { return van.IsValid() && Player().GetVehicle().Equals(van); }

// A start on an island without districts would draw from an empty table:
// the job gives control back and ends as one of its own failures.
void cChineseDelivery::NoDistricts() {
    // Begin comes here before it has touched the wanted level or the percents, so the control it
    // took is what has to be given back.
    RestorePlayerControl(1, 1);
    EndMission(false, 2, 0);
}

// --- the start ---

void cChineseDelivery::Init_CreateVan() {
    Vehicle made = creation::CreateVehicle(vanModel, kPlayer, -1, 0);
    // The player is put in first and the vehicle moved afterwards, so both arrive at the start
    // point together. If creation fails he stays on foot where he is, and the start still goes on.
    if (made.IsValid()) Player().WarpIntoVehicle(made, 0, 0);
    const bool first = island == 0;
    const sFixedVector at = first ? kStartIsland0 : kStartOther;
    Area start;
    start.SetCentreRadius(at, kStartClearRadius);
    // The start point is cleared before the vehicle is set down, so that it doesn't land among
    // traffic standing there.
    start.Clear(true, true, false, false, false);
    if (made.IsValid()) {
        made.SetPosition(at, 0, 1);
        made.SetHeading(first ? kStartHeadingIsland0 : kStartHeadingOther);
    }
    // Only the local handle is let go. Init_Done finds the vehicle again through the player
    // sitting in it.
    made.Reset();
    QueuePlayerCameraMode(GetPlayer(kPlayer), 0);
    FadeInNow(GetPlayer(kPlayer), kFadeFrames, false, true);
    WaitFrames(kStartWaitFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::Init_Done)));
}

void cChineseDelivery::Init_Done() {
    PrintCentredText(kTextTitle, kCentredFont, kObjectiveFrames, kCentredColour);
    const bool phone = IsPhoneIdiom() != 0;
    const int32_t x = MissionHudLeftX();
    // The counters are handed the addresses of deliveries and clockStart, so those fields must
    // stay in place as long as the counters exist.
    deliveryCounter.Create(x, DeliveryCounterY(phone), 0, kTextDeliveryCounter, &deliveries, nullptr, 0);
    clockCounter.Create(x, ClockCounterY(phone), 2, kTextClockCounter, &clockStart, nullptr, kClockWarningFrames);
    // Island 0 gets a lower vehicle density than the others, and it alone has its police share
    // changed here.
    if (island == 0) {
        SetTuningB(kIsland0Tuning);
        Player().SetPercentParam(kIsland0Percent);
    } else {
        Player().SetPercentParam(kOtherPercent);
    }
    van.Reset();
    // Whatever the player sits in now is the job's vehicle for the whole shift, be it his own or
    // the one just made. The handle can be empty if he got out during the wait.
    van = Player().GetVehicle();
    if (van.IsValid()) {
        van.SetDamagePercent(kVanDamagePercent);
        van.SetMode(kVanMode);
        van.SetSelfRighting(true);
    }
    rivals.gang.Create();
    rivals.gang.SetIssuesTasks(false);
    rivals.vehicleModel.Request(island == 0 ? kGangCarIsland0 : kGangCarOther);
    // The rivals start idle with a count of 0. On islands other than 0 that count stays in force
    // through round 0, as STARTROUND doesn't set it there.
    rivals.createMissing = 1;
    rivals.firstDoorstep = 0;
    rivals.mode = kRivalsIdle;
    rivals.rivalKind = 0;
    rivals.rivalCount = 0;
    quitWatcher.Setup(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GLOBAL_Quit)));
    RestorePlayerControl(1, 1);
    FadeInNow(GetPlayer(kPlayer), kFadeFrames, true, true);
    SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::STARTROUND));
}

// --- a round ---

void cChineseDelivery::STARTROUND() {
    const sFixedVector at = Player().GetPosition();
    // The draw is handed over as a function, so that ChooseDistrict can draw with the shift's own
    // district count.
    district = ChooseDistrict(at, std::span<const sDeliveryDistrict>(districts.data(), static_cast<size_t>(districtCount)),
                              round, [this] { return RandomInt(0, districtCount); });
    gap = DistrictGap(at, districts[static_cast<size_t>(district)]);
    // Round 0 has no rivals on any island. From round 1 on, island 0 gets two, of kind 0 in rounds
    // 1 and 2 and of kind 1 later; the others get three of kind 2.
    if (island == 0) {
        if (round == 0) {
            rivals.rivalCount = 0;
        } else {
            rivals.rivalCount = 2;
            rivals.rivalKind = round <= 2 ? 0 : 1;
        }
        rivals.firstDoorstep = 1;
        // Once the gold target is reached, the streets of island 0 go back to their normal density
        // from the next round on.
        if (deliveries >= goldTarget) {
            Player().SetPercentParam(kNormalTuning);
            SetTuningB(kNormalTuning);
        }
    } else if (round >= 1) {
        rivals.rivalCount = 3;
        rivals.rivalKind = 2;
        rivals.firstDoorstep = 1;
    }
    const std::array<int32_t, kDoorsPerDistrict> order = DoorOrder([] { return RandomInt(0, 4); });
    const int32_t wanted = round == 0 ? 2 : 3;
    const sDelayBounds bounds = AnswerDelayBounds(round, island);
    std::array<int32_t, 3> delays{};
    placedCount = 0;
    // Customers go to free slots only, each to a different entry of the drawn door order. When no
    // slot is free the round goes on with fewer, so placedCount, not wanted, tells how many there
    // are.
    for (int32_t n = 0; n < wanted; ++n) {
        int32_t slot = 0;
        while (slot < kCustomerSlots && customers[static_cast<size_t>(slot)].state != kCustomerFree) ++slot;
        if (slot == kCustomerSlots) break;
        // The high bound is included by adding 1, as the draw leaves out its upper end: bounds of
        // 4 and 5 seconds give 120 or 150 frames.
        const int32_t delay = RandomInt(bounds.low, bounds.high + 1) * 30;
        customers[static_cast<size_t>(slot)].Setup(slot, order[static_cast<size_t>(n)], delay);
        placedSlots[static_cast<size_t>(placedCount)] = slot;
        delays[static_cast<size_t>(placedCount)] = delay;
        ++placedCount;
    }
    // The customers this round placed give the time base: slots 0 and 1
    // may still hold the last round's, walking back in.
    allowance = RoundAllowance(gap, island, round, std::span<const int32_t>(delays.data(), static_cast<size_t>(placedCount)),
                               clockCounter.GetSeconds());
    // Order counts here: the allowance must be known before the deadline, and the deadline before
    // the clock is set, because rounding lengthens the countdown. The text and the clock thus
    // agree.
    const sDeadline deadline = Deadline(MinutesOfDay(GetTimeOfDay()), allowance);
    deadlineHour = deadline.hour;
    deadlineMinute = deadline.minute;
    clockCounter.SetSeconds(deadline.countdownSeconds);
    // Tells READY to announce the order once. A later return to READY in the same round finds 0
    // and shows where to go instead.
    newRound = 1;
    SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::READY));
}

void cChineseDelivery::READY() {
    // Entered in two ways: from STARTROUND with a fresh order, or from GETINVAN with customers of
    // the same round still waiting.
    if (newRound != 0) {
        const auto hour = static_cast<uint16_t>(deadlineHour);
        const auto minute = static_cast<uint16_t>(deadlineMinute);
        // A zone without a text would give a null name, so an empty, terminated string takes its
        // place.
        static constexpr uint16_t kEmpty[] = {0};
        const uint16_t* name = GetText(static_cast<uint16_t>(GetNavigationZone(districts[static_cast<size_t>(district)].centre)));
        const std::array<sTextArgument, 3> args{sTextArgument::Text(name != nullptr ? name : kEmpty),
                                                sTextArgument::Number(&hour), sTextArgument::Number(&minute)};
        // Numbers print without a leading zero, so minutes below 10 need their own text. As
        // deadlines are multiples of five, those are the minutes 0 and 5.
        PrintObjectiveWithTexts(deadlineMinute < 10 ? kTextOrderEarlyMinute : kTextOrder, args, kOrderFrames, true,
                                true);
        newRound = 0;
        // The mode is compared first so that a rival manager already in this state isn't started
        // over.
        if (rivals.mode != kRivalsRamming) {
            rivals.mode = kRivalsRamming;
            rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::RAMWAIT));
        }
        // Round 1 is the first with rivals, so the warning is given in that round alone, 5 seconds
        // after the order.
        if (round == 1) {
            WaitFrames(kWarningFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::READY_WarnAboutGang)));
        }
    } else {
        if (rivals.mode != kRivalsIdle) {
            rivals.mode = kRivalsIdle;
            rivals.ClearCallbacks();
        }
        bool nearBell = false;
        // Only customers still waiting count: a door already served must not ask the player to
        // ring again. One bell within 20 units is enough to change the text.
        for (cSamCustomer& customer : customers) {
            if (customer.state != kCustomerWaiting) continue;
            Area around;
            around.SetCentreRadius(customer.Doorstep(), kNearBellRadius);
            if (around.ContainsEntity(Player().GetEntity(), kUnit)) nearBell = true;
        }
        Show(nearBell ? kTextRingBell : kTextGoToCustomers);
    }
    // Wakes the customers that CUSTOMER paused while another door was being served. Without this
    // their doors would stay dead for the rest of the round.
    for (cSamCustomer& customer : customers) {
        if (customer.state == kCustomerFree || customer.paused == 0) continue;
        customer.paused = 0;
        customer.SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::WAIT));
    }
    SubscribeEvent(onPlayerNearBell, MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::READY_PlayerNearBell)));
    SubscribeEvent(onBellRung, MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::READY_PlayerRingsBell)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::READY_Respray)));
}

void cChineseDelivery::READY_WarnAboutGang() { Show(kTextGangWarning); }
void cChineseDelivery::READY_PlayerNearBell() { Show(kTextRingBell); }
// The event doesn't say whose bell it was; CUSTOMER takes that from activeCustomer.
void cChineseDelivery::READY_PlayerRingsBell() { SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::CUSTOMER)); }
void cChineseDelivery::READY_Respray() { SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::TIMEUP)); }

// --- at a door ---

void cChineseDelivery::CUSTOMER() {
    Show(round == 0 ? kTextWaitFirstRound : kTextWait);
    ClearGpsRoute(true);
    // The other waiting customers are held until READY wakes them, so only one door is served at a
    // time. Those already paused are passed over.
    for (cSamCustomer& customer : customers) {
        if (customer.state != kCustomerWaiting || customer.paused != 0) continue;
        customer.Pause();
    }
    // The state lives on these three events: without an active customer, neither a hand-over nor a
    // departure is reported here.
    if (activeCustomer != nullptr) {
        SubscribeEvent(activeCustomer->onAvailable,
                       MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::CUSTOMER_CustomerAvailable)));
        SubscribeEvent(activeCustomer->onLeaves,
                       MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::CUSTOMER_CustomerLeaves)));
        SubscribeEvent(activeCustomer->onReleased,
                       MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::CUSTOMER_CustomerReleased)));
    }
    if (rivals.mode != kRivalsDoorstep) {
        rivals.mode = kRivalsDoorstep;
        rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::DOORSTEP));
    }
    SubscribeEvent(onWhistleChance, MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::CUSTOMER_CanWhistle)));
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::CUSTOMER_Respray)));
}

void cChineseDelivery::CUSTOMER_CustomerAvailable() {
    if (activeCustomer == nullptr) return;
    // From round 1 on, a player within 20 units is prompted 3 seconds late. In round 0, or from
    // farther away, the prompt comes at once.
    if (round >= 1) {
        Area around;
        around.SetCentreRadius(activeCustomer->Doorstep(), kNearBellRadius);
        if (around.ContainsEntity(Player().GetEntity(), kUnit)) {
            WaitFrames(kPromptFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::CUSTOMER_AvailablePrompt)));
            return;
        }
    }
    if (activeCustomer->state == kCustomerAtDoor) Show(kTextHandOver);
}

void cChineseDelivery::CUSTOMER_AvailablePrompt() {
    // The customer may have been served, scared or released during the delay, so his state is
    // checked again before the prompt.
    if (activeCustomer != nullptr && activeCustomer->state == kCustomerAtDoor) Show(kTextHandOver);
}

void cChineseDelivery::CUSTOMER_CustomerLeaves() { SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::GETINVAN)); }

void cChineseDelivery::CUSTOMER_CustomerReleased() {
    // Cleared before the change of state, so that GETINVAN finds no customer and reports that
    // instead of an outcome from a freed slot.
    ClearActiveCustomer();
    SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::GETINVAN));
}

void cChineseDelivery::CUSTOMER_CanWhistle() {
    // Draws 0 to 7 pass, which is 8 chances in 100. Then no rival may be within 30 units, nor a
    // cop while the player is wanted.
    if (RandomInt(0, 100) > 7) return;
    if (rivals.IsRivalNear(kWhistleRivalRadius, false)) return;
    Area around;
    around.SetCentreRadius(Player().GetPosition(), kWhistleCopRadius);
    const Ped cop = search::FindCopInLocation(around, false, false, true, false);
    if (cop.IsValid() && Player().GetWantedLevel() > 0) return;
    const int32_t draw = RandomInt(0, 100);
    // Splits the 100 draws almost evenly: 33 for the first sound, 33 for the second, 34 for the
    // third.
    const int32_t sound = draw <= 32 ? kWhistleSounds[0] : draw <= 65 ? kWhistleSounds[1] : kWhistleSounds[2];
    PlaySoundAtPosition(sound, kWhistleVolume, kWhistleRange, Player().GetPosition(), false);
}

void cChineseDelivery::CUSTOMER_Respray() { SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::TIMEUP)); }

// --- back to the vehicle ---

void cChineseDelivery::ClearActiveCustomer() {
    if (activeCustomer == nullptr) return;
    // Set to null before the event goes out, so that whoever answers it sees no active customer. A
    // second call finds null and posts nothing.
    activeCustomer = nullptr;
    PostEvent(onCustomerCleared);
}

void cChineseDelivery::CheckProgress() {
    // Awards and autosave are asked for only after a new record, and the flag is cleared so that
    // one record leads to one save, however many ends pass through here.
    if (recordChanged == 0) return;
    CheckAwards();
    RequestAutosave();
    recordChanged = 0;
}

void cChineseDelivery::RecordDelivery() {
    // A tip of 5 or 10, each equally likely.
    const int32_t tip = RandomInt(0, 2) == 0 ? 5 : 10;
    ++deliveries;
    ShowNumbers(playerInVan != 0 ? kTextDeliveredOnVehicle : kTextDelivered, {tip});
    const uint32_t slot = island == 0 ? 0 : 1;
    // Records are kept apart for island 0 and for the other islands. The stored value changes only
    // when this shift beats it.
    if (cProgressRecord::GetFoodDeliveryValue(slot) < deliveries) {
        // The record is one byte, so the count is held at 255; a plain cast would turn 256 into 0.
        cProgressRecord::SetFoodDeliveryValue(slot, static_cast<uint8_t>(std::min(deliveries, 255)));
        recordChanged = 1;
        // Looked at only for a new record, so a target reached in an earlier shift brings no
        // second medal. With a medal the save is made at once; otherwise it waits for the end of
        // the shift.
        const int32_t medal = DeliveryMedal(deliveries);
        if (medal != 0) {
            AwardActivityMedal(island == 0 ? 24 : 25, medal);
            CheckProgress();
        }
    }
    Player().AddMoney(tip);
    AddActivityEarnings(tip);
    PlayJobSound(kDeliveredSound);
}

void cChineseDelivery::GETINVAN() {
    // The marker helps only a player who is off the vehicle. The clean-up handle is set together
    // with it, so it is there exactly when there is something to clear.
    if (van.IsValid() && !PlayerOnVan()) {
        vanMarker.Clear();
        vanMarker = CreateMarkerOnEntity(van, kMarkerOnEntity, 1);
        ConfigureMarker(vanMarker, kVanBlipStyle, 0, kUnit, 0);
        SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GETINVAN_CleanUp)));
    }
    // Has to be set before the outcome is reported: RecordDelivery and the texts below choose
    // their wording by it, and the exit and time-out callbacks read it later.
    playerInVan = PlayerOnVan() ? 1 : 0;
    const bool onVan = playerInVan != 0;
    // A customer who is gone or dead has no outcome worth reading, so this test comes before the
    // switch.
    if (activeCustomer == nullptr || !activeCustomer->ped.IsValid() || !activeCustomer->ped.IsAlive()) {
        Show(onVan ? kTextNoCustomerOnVehicle : kTextNoCustomer);
        PlayJobSound(kNoDeliverySound);
    } else {
        switch (activeCustomer->outcome) {
            case kOutcomeDelivered: RecordDelivery(); break;
            case kOutcomeScared:
                Show(onVan ? kTextScaredOffOnVehicle : kTextScaredOff);
                PlayJobSound(kNoDeliverySound);
                break;
            case kOutcomeRivalDelivered:
                Show(onVan ? kTextRivalDeliveredOnVehicle : kTextRivalDelivered);
                PlayJobSound(kNoDeliverySound);
                break;
            default:
                Show(onVan ? kTextGaveUpOnVehicle : kTextGaveUp);
                PlayJobSound(kNoDeliverySound);
                break;
        }
    }
    // Let go only now, since the outcome above was read from him.
    ClearActiveCustomer();
    const ScriptPlayer& player = Player();
    player.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GETINVAN_PlayerEntersVehicle)));
    player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GETINVAN_PlayerExitsVehicle)));
    player.OnResprayed(MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GETINVAN_Respray)));
    // A player already on the vehicle raises no enter event, so after 2 seconds the time-out moves
    // him on.
    WaitFrames(kGetInWaitFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cChineseDelivery::GETINVAN_TimeOut)));
}

void cChineseDelivery::GETINVAN_CleanUp() { vanMarker.Clear(); }

void cChineseDelivery::GETINVAN_PlayerEntersVehicle() {
    // Any other vehicle is ignored; the job continues only on its own.
    if (!PlayerOnVan()) return;
    // One waiting customer keeps the round open. Those walking back in don't count, so the next
    // round can begin while their slots are still taken.
    for (const cSamCustomer& customer : customers) {
        if (customer.state == kCustomerWaiting) {
            SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::READY));
            return;
        }
    }
    ++round;
    SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::STARTROUND));
}

void cChineseDelivery::GETINVAN_PlayerExitsVehicle() {
    // Only for a player who was on the vehicle when this state began. One who was off it has
    // already been shown the other wording.
    if (playerInVan != 0) Show(kTextGetBackOn);
}

void cChineseDelivery::GETINVAN_Respray() { SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::TIMEUP)); }

void cChineseDelivery::GETINVAN_TimeOut() {
    // Goes through the same check as a real entry: a player who got off during the 2 seconds isn't
    // moved on and has to get back on, which raises the event.
    if (playerInVan != 0) GETINVAN_PlayerEntersVehicle();
}

// --- the ends ---

void cChineseDelivery::RestoreTuning() {
    // All three percents are reset whatever the island, so no end has to know which of them the
    // start changed.
    SetTuningA(kNormalTuning);
    SetTuningB(kNormalTuning);
    Player().SetPercentParam(kNormalTuning);
}

void cChineseDelivery::ShiftCleanUp() {
    // Shared by the end screens and ABORT. Free slots and rivals without a ped are passed over, as
    // they have nothing to release.
    for (cSamCustomer& customer : customers) {
        if (customer.state != kCustomerFree) customer.Release();
    }
    rivals.ClearCallbacks();
    rivals.mode = kRivalsIdle;
    for (cRival& rival : rivals.rivals) {
        if (rival.ped.IsValid()) rival.Dismiss();
    }
    deliveryCounter.Destroy();
    clockCounter.Destroy();
    RestoreTuning();
    // Saves a record that brought no medal and so hasn't been saved yet.
    CheckProgress();
}

void cChineseDelivery::ShowEndScreen(uint16_t title, const sScriptFn<cChineseDelivery>& timeOut) {
    ClearCentredText();
    // Centres the title on a width of 1024: a text 400 wide starts at 312.
    const int32_t x = (kScreenWidth - GetTextWidth(kEndTitleFont, title)) / 2;
    ShowCountdownText(title, x, kEndTitleY, kEndTitleFont, kScreenWidth, kEndScreenFrames);
    const sShiftResult result = ShiftResult(deliveries);
    if (result.target == 0) {
        ShowNumbers(result.text, {result.deliveries});
    } else {
        ShowNumbers(result.text, {result.deliveries, result.target});
    }
    // The clean-up runs while the title is still up, so customers, rivals and counters are gone
    // during the wait and not after it. The delivery count isn't touched by it.
    WaitFrames(kEndScreenFrames, MakeCallback(timeOut));
    ShiftCleanUp();
}

void cChineseDelivery::TIMEUP() {
    ShowEndScreen(kTextTimeUp, MVK_SCRIPT_FN(chinese::cChineseDelivery::TIMEUP_TimeOut));
}

void cChineseDelivery::TIMEUP_TimeOut() {
    // The ending proper, held back until the end screen has had its time. VANDEAD_TimeOut uses it
    // too.
    SetAmbientTaxisEnabled(true, true, true, true);
    EndMission(false, 2, 0);
}

void cChineseDelivery::VANDEAD() {
    ShowEndScreen(kTextVehicleDestroyed, MVK_SCRIPT_FN(chinese::cChineseDelivery::VANDEAD_TimeOut));
}

void cChineseDelivery::VANDEAD_TimeOut() { TIMEUP_TimeOut(); }

void cChineseDelivery::Failed() {
    // The end for a dead or arrested player: no end screen and no wait. The counters and the
    // vehicle marker are left to the destructor.
    ClearCentredText();
    CheckProgress();
    RestoreTuning();
    SetAmbientTaxisEnabled(true, true, true, true);
    EndMission(false, 0, 0);
}

void cChineseDelivery::ABORT() {
    // Does the clean-up of an end screen at once, without title or wait, and takes down the texts
    // still showing.
    ShiftCleanUp();
    ClearAllObjectives();
    ClearCentredText();
    SetAmbientTaxisEnabled(true, true, true, true);
}

void cChineseDelivery::GLOBAL_PlayerDead() { SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::Failed)); }
void cChineseDelivery::GLOBAL_PlayerBusted() { SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::Failed)); }
void cChineseDelivery::GLOBAL_OutOfTime() { SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::TIMEUP)); }
void cChineseDelivery::GLOBAL_VanDead() { SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::VANDEAD)); }

void cChineseDelivery::GLOBAL_Quit() {
    quitWatcher.Stop();
    SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::ABORT));
}

namespace {

// Stop clears the descriptor's stop request and deletes the root, which
// kills every handle of the job at once.
cScriptModule<cChineseDelivery, &cChineseDelivery::Begin> gChineseDelivery("CChineseDelivery");

}  // namespace

// The module's root process is a cChineseDelivery, which makes the downcast valid. Callers have to
// expect null when no job runs, as ListWaits does.
cChineseDelivery* RunningJob() { return static_cast<cChineseDelivery*>(gChineseDelivery.MainProcess()); }

Script& ChineseDeliveryModule() { return gChineseDelivery; }

}  // namespace chinese

void RegisterChineseDeliveryModule() {
    RegisterOverlayModule(chinese::kDescriptor, chinese::ChineseDeliveryModule());
}
