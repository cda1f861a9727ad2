/*
 * Runs the taxi odd job as a chain of script states: seek a fare, let the fare board, drive to a
 * chosen destination, pay, and seek again. SetMissionState is the hub that fares which do not end
 * the job come back to, and Failed is the one state that ends the mission. Free functions above
 * the process do the fixed-point arithmetic for distance, time, tip and medals without touching
 * job state. Events record why a fare ended in endKind and then enter a state; FareTerminated
 * reads endKind to choose the text and whether the job goes on. OnEnterState registers the shared
 * event hooks again at state entry, so its guards decide which events can still interrupt.
 */
#include "missions/odd_jobs/TaxiJob.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MissionDirector.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MapQueries.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/StatisticsCommands.h"

namespace taxi {

// Each row is an x, y pair in fixed point with 4096 to the unit, so row 0 lies at about (-7.45,
// 1823.15). The row number is also the offset from kTextFirstDestinationName and the index into
// destinationIslands, so reordering rows without reordering the texts would announce the wrong
// names.
const std::array<std::array<int32_t, 2>, kDestinationCount> kDestinations{{
    {-30515, 7467622},    {-533872, -4731985},  {1582080, -3417907},  {-1985454, 5780152},  {-7432847, -69017},
    {-5365555, -4936294}, {-5055774, -3912089}, {4403281, 1142456},   {-6308372, -4360519}, {-7988592, 5346058},
    {-6829793, 4975656},  {-5220679, 123617},   {-4730757, 2968657},  {1700208, -6031400},  {6617251, 50913},
    {-79257, -5305098},   {-5279907, -2490122}, {1534935, 980992},    {4404715, -635330},   {-7201669, 2718883},
    {-3604807, -4833730}, {1911480, -225689},   {-228065, 2930278},   {154132, -3663953},   {2002616, -1780776},
    {-6275891, -838656},  {-6080552, -3688652}, {-6080430, -1949450}, {-6359367, -513269},  {-7432192, 1319772},
    {-8161361, 4977459},  {-2805841, 5257830},  {41902, 6562447},     {-6523330, 450150},   {674529, -2020556},
    {2345410, -592609},   {784916, -2521374},   {-6285762, 4472299},  {-7923220, 1246248},  {-7309434, -1296998},
    {-3749806, -3666493}, {1071349, -1196687},  {-6093373, -185917},  {-6123970, -3002654}, {1332961, -225484},
    {2248826, -2438799},  {-4567162, -247275},  {-8256471, -1804574}, {-5714698, 2184355},  {-6968524, -841031},
    {-6247260, 1087201},  {90603, 1003601},     {-8243568, 3076546},  {1162444, 6568550},   {18841, -3250216},
    {-1546731, 5388206},  {1739530, 6790635},   {790568, 6616064},    {-964444, 6035742},   {-4730224, 813916},
    {-4732149, 1181900},  {916807, 1761607},    {1456128, 1343078},   {-6783795, -1493852}, {-6527303, -1926307},
    {-5591203, -3976437}, {-5713428, -2178252}, {-5771755, -7074078}, {-5710970, -5871001}, {-922050, -2596495},
    {-4608204, -1870929}, {2897469, 174653},    {-879820, 812933},    {3951943, 2356715},   {-840744, -5312348},
    {-307609, -470876},   {915537, -3421470},   {-7312138, 5694545},  {767016, 2933350},
}};

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;

// The island rectangles: centre and half-extents, 4.12.
struct sIslandRect {
    sFixedVector centre;
    sFixedVector half;
    int32_t island;
};
// Order matters because the first matching rectangle wins. The first two overlap in y from 4037754
// to 4367564, and a point in that strip within both x ranges counts as island 0.
constexpr std::array<sIslandRect, 3> kIslandRects{{
    {{-433337, 6608711, 0}, {3804425, 2570957, 0}, 0},
    {{3983626, -1441792, 0}, {6323916, 5809356, 0}, 1},
    {{-2343874, 2184867, 0}, {1263759, 1779527, 0}, 1},
}};
// Given to a position that lies in none of the rectangles, so every position has an island number.
constexpr int32_t kOtherIsland = 2;

// The frame counts below run at 30 to the second, as kSecondFrames says: 210 frames are 7 seconds
// and 600 are 20.
constexpr int32_t kInitialWaitFrames = 10;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kLongObjectiveFrames = 300;
constexpr int32_t kAnnounceFrames = 150;
constexpr int32_t kPaidFrames = 90;
// Longer than the 30 frames between two countdown steps, so one number stays up until the next
// replaces it.
constexpr int32_t kCountdownFrames = 35;
constexpr int32_t kRepeatFrames = 600;
constexpr int32_t kResprayWaitFrames = 60;
constexpr int32_t kFindFareWaitFrames = 60;
constexpr int32_t kHailFrames = 600;
constexpr int32_t kBoardFrames = 150;
constexpr int32_t kTipUpdateFrames = 5;
constexpr int32_t kPassedWaitFrames = 30;
constexpr int32_t kResultFrames = 90;
constexpr int32_t kTimeHelpFrames = 240;
constexpr int32_t kMedalTextDelay = 15;
constexpr int32_t kAfterMedalFrames = 180;
constexpr int32_t kAfterBonusFrames = 150;
constexpr int32_t kSecondFrames = 30;
constexpr int32_t kGetInSeconds = 10;

// The fare starts to board within 12 units, and boarding is abandoned only beyond 15. The gap
// keeps a taxi standing at the edge from flipping between HailTaxi and EnterTaxi.
constexpr int32_t kHailRadius = 12 * kUnit;
constexpr int32_t kFareFarAway = 50 * kUnit;
constexpr int32_t kFareLeftBehind = 15 * kUnit;
constexpr int32_t kDestinationRadius = 5 * kUnit;
constexpr int32_t kStoppedSpeed = 2 * kUnit;
constexpr int32_t kLongTrip = 1000 * kUnit;

// Full tip in points, not money: the bar's range, and the value that TipPaid later turns into
// money.
constexpr int32_t kTipMax = 128;
constexpr int32_t kTipBarColour = 15;
constexpr int32_t kTipBarStyle = 14;
constexpr int32_t kTimerStyle = 2;
constexpr int32_t kMarkerOnFare = 4;
constexpr int32_t kMarkerAtDestination = 1;
constexpr int32_t kFareBlipType = 9;
constexpr int32_t kDestinationBlipType = 7;
constexpr int32_t kBothDisplays = 0;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kHailSound = 810;
constexpr int32_t kHailVolume = 70;
constexpr int32_t kHailRange = 400;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 0;

// The job's own share of what the player takes from damage, and the
// tuning values it sets while a fare is sought.
constexpr int32_t kTaxiDamagePercent = 75;
constexpr int32_t kFullDamagePercent = 100;
constexpr int32_t kJobPercentParam = 25;
constexpr int32_t kSeekParamA = 200;
constexpr int32_t kSeekParamB = 25;
constexpr int32_t kNormalParam = 100;
constexpr int32_t kTaxiMedalActivity = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

bool IsPlayerInPlay() { return Player().IsValid() && Player().IsAlive(); }
// The player's wasted-or-busted sequence runs.
bool IsSequenceRunning() { return Player().IsWastedOrBusted(); }

void Show(uint16_t id, int32_t frames, bool clear, bool log = true) { PrintObjective(id, frames, clear, log); }

// The span points into the initializer list's own array, which lives only as long as the caller's
// full expression, so the values must be used during this call.
void ShowNumbers(uint16_t id, std::initializer_list<int32_t> values, int32_t frames, bool clear, bool log = true) {
    PrintObjectiveFormatted(id, std::span<const int32_t>(values.begin(), values.size()),
                            PackObjective(frames, clear, log));
}

// A mission text with text arguments (destination and zone names).
void ShowWithTexts(uint16_t id, std::initializer_list<const uint16_t*> texts, int32_t frames, bool clear) {
    // Static, so the pointer stored in an argument stays valid after this function returns.
    static constexpr uint16_t kEmpty[] = {0};
    std::array<sTextArgument, cTextTable::kMaxFormatArguments> args{};
    size_t count = 0;
    for (const uint16_t* text : texts) {
        // Texts beyond the format limit are dropped rather than written past the end of the array.
        if (count == args.size()) break;
        args[count++] = sTextArgument::Text(text != nullptr ? text : kEmpty);
    }
    PrintObjectiveWithTexts(id, std::span<const sTextArgument>(args.data(), count), frames, clear, true);
}

// The two population percents the job sets while a fare is sought (100 is
// their normal value): the player's ped density and vehicle density.
void SetSeekParamA(int32_t value) { SetPlayerByteE(kPlayer, static_cast<uint8_t>(value)); }
// The value is narrowed to a byte, so it must stay within 0 to 255; the job passes 25 and 100
// here.
void SetSeekParamB(int32_t value) { SetPlayerByteF(kPlayer, static_cast<uint8_t>(value)); }

// The player's control-state flags: on lets the world treat him as usual.
void SetStateFlags(bool off) { Player().SetControlState(off, off); }

// The rectangle is widened by one unit on every side, so a point just over the edge still counts.
// The differences are taken in 64 bits because two far-apart 32-bit coordinates could overflow.
bool InsideRect(const sIslandRect& rect, const sFixedVector& p) {
    return std::abs(static_cast<int64_t>(p.x) - rect.centre.x) <= static_cast<int64_t>(rect.half.x) + kUnit &&
           std::abs(static_cast<int64_t>(p.y) - rect.centre.y) <= static_cast<int64_t>(rect.half.y) + kUnit;
}

}  // namespace

// --- arithmetic ---

sFixedVector DestinationPosition(int32_t row) {
    // A row outside the table gives the origin instead of reading past the array.
    if (row < 0 || row >= kDestinationCount) return {};
    const auto& xy = kDestinations[static_cast<size_t>(row)];
    return {xy[0], xy[1], 0};
}

// Row 0 of the destinations is 402822 from the first centre in x and 858911 in y, both within that
// rectangle's half-extents, so it is on island 0.
int32_t IslandOf(const sFixedVector& position) {
    for (const sIslandRect& rect : kIslandRects) {
        if (InsideRect(rect, position)) return rect.island;
    }
    return kOtherIsland;
}

// Shortest trip wanted, in fixed point: 400 units for the first fare, 10 more per completed fare,
// capped at 600 from the 20th on.
int32_t LowerTripBound(int32_t faresInRun) { return std::min(faresInRun * 40960 + 1638400, 2457600); }
// Longest trip wanted: 800 units plus 50 per completed fare, capped at 2000 from the 24th on. It
// grows faster than the lower bound, so the range widens as the run goes on.
int32_t UpperTripBound(int32_t faresInRun) { return std::min(faresInRun * 204800 + 3276800, 8192000); }

// Turns a fixed-point distance into money and frames. For 1000 units on a first fare, fareMoney is
// 100 and distanceIn125s is 8; w goes 58, 5800, 1740, 1600, which allows 3200 frames and gives a
// tip time of 2880.
sTripNumbers TripNumbers(int32_t distance, int32_t faresInRun) {
    sTripNumbers numbers;
    numbers.fareMoney = (distance / 10) >> 12;
    numbers.distanceIn125s = (distance / 125) >> 12;
    const int32_t units = distance >> 12;
    // The integer divisions truncate at each step, so changing their order changes the results.
    // The 64-bit type leaves room for the products.
    int64_t w = units / 17;
    // Each completed fare in the run takes one percent off the time, and each 125 units of
    // distance takes another percent below.
    w = w * (100 - faresInRun);
    w = w * 30 / 100;
    w = w * (100 - numbers.distanceIn125s) / 100;
    numbers.timeAllowed = static_cast<int32_t>(2 * w);
    numbers.tipTime = static_cast<int32_t>(w * 180 / 100);
    return numbers;
}

// Points fall in a straight line from 128 to 0 over tipTime. With a tipTime of 2880, 720 elapsed
// frames lose 32 points and leave 96.
sTipPoints SpeedTip(int32_t elapsed, int32_t tipTime) {
    // A tip time of zero counts as nothing lost, which avoids the division and leaves the full
    // tip. The product is widened before dividing so that a long wait cannot overflow it.
    const int32_t lost = tipTime == 0 ? 0 : static_cast<int32_t>(int64_t{elapsed} * kTipMax / tipTime);
    int32_t points = kTipMax - lost;
    if (points < 0) points = 0;
    // A negative loss comes from a negative elapsed time and pays no more than the full tip.
    if (lost < 0) points = kTipMax;
    return {points, lost};
}

// One recorded drop in health costs 32 points, or 16 on trips over 1000 units. A full tip is gone
// after four drops on a short trip and after eight on a long one.
sTipPoints CarefulTipAfterDamage(int32_t points, int32_t distance) {
    points -= distance > kLongTrip ? 16 : 32;
    points = std::clamp(points, 0, kTipMax);
    return {points, kTipMax - points};
}

// Converts points to money: 1 to 19 points still pay 5, larger tips pay a quarter of the points,
// and the limit of 20 is reached at 80 points. So 60 points pay 15, and 96 pay 20 rather than 24.
int32_t TipPaid(int32_t points) {
    if (points == 0) return 0;
    if (points < 20) return 5;
    return std::min(points / 4, 20);
}

// Picks the rear seat from the fare's bearing relative to the taxi's heading, so that the fare
// boards on the near side.
int32_t BoardingSeat(int32_t taxiHeading, const sFixedVector& taxi, const sFixedVector& fare) {
    // Turns the heading the other way round to match the sense of the angle below: 350 becomes 10,
    // while 0 stays 0 rather than becoming 360.
    const int32_t h = taxiHeading > 0 ? 360 - taxiHeading : taxiHeading;
    const int32_t y = taxi.x - fare.x;
    const int32_t x = fare.y - taxi.y;
    // The cast to 16 bits folds a negative angle into the upper half of the turn.
    const auto angle = static_cast<uint16_t>(FixedAtan2(y, x));
    // Scales a 16-bit turn to whole degrees in integers: 16384 gives 90 and 49152 gives 270.
    const int32_t a = static_cast<int32_t>((((angle >> 1) & 0x7FFF) * 11523u) >> 20);
    // A difference below zero is wrapped by one turn before the halves are compared. With heading
    // 0 and an angle of 270, r goes from -270 to 90, which gives seat 3.
    int32_t r = h - a;
    if (r < 0) r += 360;
    return r > 179 ? 2 : 3;
}

// Both the level held and the run must match exactly, so medals come one step at a time. Five
// fares with no medal give 1, while five fares with medal 1 already held give 0 and leave only the
// bonus.
int32_t RunMedal(int32_t medalLevel, int32_t faresInRun) {
    if (medalLevel == 0 && faresInRun == 5) return 1;
    if (medalLevel == 1 && faresInRun == 10) return 2;
    if (medalLevel == 2 && faresInRun == 15) return 3;
    return 0;
}

int32_t TripTimerY(bool phone) { return phone ? 248 : 208; }
int32_t TipBarY(bool phone) { return phone ? 200 : 160; }

// --- the process ---

void cTaxi::Begin() {
    LoadMissionText("TAXI");
    // The handle dies with the first state's entry; the hook points the
    // watcher at the quit again at every entry.
    quitWatcher.Setup(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::MissionCancelledByPlayer)));
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::ShortInitialWait));
}

// Registers again the hooks that must work in every state, since a state change drops the handles
// of the state before. A hook that belongs to one state is set in that state's own method.
void cTaxi::OnEnterState() {
    if (IsPlayerInPlay()) {
        const ScriptPlayer& player = Player();
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::PlayerDeadOrBusted)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::PlayerDeadOrBusted)));
        // Once the player has quit, the watcher is not armed again, so the quit is handled once.
        if (!cancelled) {
            quitWatcher.SetHandle(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::MissionCancelledByPlayer)));
            // After an end reason is recorded, these hooks are left out, so a later event during
            // the wind-down cannot replace the first reason.
            if (endKind == kEndNone) {
                player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::ExitedVehicle)));
                if (fare.IsValid() && fare.IsAlive()) {
                    fare.OnDeath(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::PassengerDead)));
                    fare.OnDamaged(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::PassengerHurt)));
                }
                if (taxi.IsValid() && taxi.IsAlive()) taxi.OnInWater(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::TaxiSunk)));
            }
            // The checker is active only from SetMissionState until the fare is aboard; its
            // callback needs a new handle in each state in between.
            if (stateChecker.active) {
                stateChecker.ownerCallback = MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToSetMissionState));
            }
        }
        return;
    }
    // The player gone or dead without his sequence: the fare ends a frame
    // later, once. Entered from here, the end would meet the same player
    // at its own entry; the deferred end is carried through the states
    // entered until it runs.
    if (IsSequenceRunning()) return;
    // The deferred end has arrived, so nothing is left to carry. fareEndDeferred stays set, which
    // keeps a later entry from scheduling a second end.
    if (IsEntering(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated))) {
        fareEndDue = false;
        return;
    }
    if (!fareEndDeferred) {
        fareEndDeferred = true;
        fareEndDue = true;
    }
    // A state entered before the frame has passed would drop the pending wait, so it is set again
    // here while the end is still due.
    if (fareEndDue) WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToFareTerminated)));
}

// Validity is tested first because the later tests ask the vehicle itself. A taxi that is wrecked
// or in water does not count as usable.
bool cTaxi::InUsableTaxi() const {
    const Vehicle vehicle = Player().GetVehicle();
    return vehicle.IsValid() && vehicle.GetModelIndex() == kTaxiModel && vehicle.IsDrivable() &&
           !vehicle.IsInWater();
}

// Does nothing unless the player sits in a usable taxi, so the held handle may still be empty or
// refer to an earlier one. RestoreTaxi undoes the settings made here.
void cTaxi::TakeOverTaxi() {
    if (!InUsableTaxi()) return;
    taxi.Reset();
    taxi = Player().GetVehicle();
    taxi.SetDamagePercent(kTaxiDamagePercent);
    taxi.SetMode(0);
    taxi.SetSelfRighting(true);
}

// The settings are touched only on a living vehicle, but the handle is released either way.
void cTaxi::RestoreTaxi() {
    if (taxi.IsValid() && taxi.IsAlive()) {
        taxi.SetSiren(false);
        taxi.SetDoorsLocked(false);
        taxi.SetDamagePercent(kFullDamagePercent);
        taxi.SetMode(1);
        taxi.SetSelfRighting(false);
    }
    taxi.Reset();
}

// Undoes the lock that StopTaxi sets. FarePassed and FareTerminated both call it, whether or not
// the controls were locked.
void cTaxi::GiveControlsBack() {
    Player().SetControlLock(1, 1);
    SetStateFlags(false);
}

// Leaves pedFinder.previousCandidate alone, because ClearPassengerSeats still compares against it;
// ResetFareSearch and Failed release it.
void cTaxi::StopSearchers() {
    pedMaker.ClearCallbacks();
    pedMaker.createdPed.Reset();
    pedFinder.ClearCallbacks();
    pedFinder.candidate.Reset();
    stateChecker.ClearCallbacks();
    // Without this, OnEnterState would go on handing the checker a fresh callback.
    stateChecker.active = false;
}

// Used when SetMissionState turns away from seeking, so that no ped found earlier can start a
// pickup while the player is on foot, wanted or at a garage.
void cTaxi::ResetFareSearch() {
    if (taxi.IsValid() && taxi.IsAlive()) taxi.SetSiren(false);
    StopSearchers();
    pedFinder.previousCandidate.Reset();
    fareBlip.Clear();
    fare.Reset();
}

// Also wipes the objective texts, so a result text has to be shown after this call, as
// ReachedDestination and FareTerminated do.
void cTaxi::RemoveTripTimerAndTip() {
    ClearAllObjectives();
    ClearObjective();
    tripTimerValue = 0;
    tripTimer.Destroy();
    tipBar.SetVisible(false);
    tipBar.Destroy();
}

void cTaxi::RemoveTripHud() {
    destinationBlip.Clear();
    ClearGpsRoute(true);
    RemoveTripTimerAndTip();
}

// Runs after successful and failed fares alike. The route is cleared only when a destination
// marker exists, and the fare handle is left to LetFareGo.
void cTaxi::FullCleanUp() {
    RemoveGpsRouteTarget(repairPoint);
    ResetGarageMarkers(0, 0, 0);
    fareBlip.Clear();
    if (destinationBlip.IsValid()) {
        destinationBlip.Clear();
        ClearGpsRoute(true);
    }
    RemoveTripTimerAndTip();
    StopSearchers();
}

void cTaxi::LetFareGo() {
    // After a sinking the handle is kept here, and Failed releases it.
    if (endKind == kEndTaxiSunk || !fare.IsValid()) return;
    // A fare still in a vehicle stays held.
    if (fare.IsAlive() && !fare.GetVehicle().IsValid()) {
        // The ped must be told to walk off before the handle is released, because the order goes
        // through that handle.
        fare.Wander(0);
        fare.Reset();
    } else if (!fare.IsAlive()) {
        fare.Reset();
    }
}

// --- between fares ---

void cTaxi::ShortInitialWait() {
    firstFare = true;
    timeHelpShown = false;
    faresInRun = 0;
    cancelled = false;
    Player().SetPercentParam(kJobPercentParam);
    lastDestination = kNoDestination;
    destinationBefore = kNoDestination;
    // Pairs the three rectangles with the three area members by index; a fourth rectangle would
    // overwrite islandC.
    for (size_t i = 0; i < kIslandRects.size(); ++i) {
        Area& area = i == 0 ? islandA : i == 1 ? islandB : islandC;
        area.SetCentreSize(kIslandRects[i].centre, kIslandRects[i].half);
    }
    // Sorts all destinations into islands once, so that ChooseDestination can hand over the
    // finished table for each fare.
    for (int32_t row = 0; row < kDestinationCount; ++row) {
        destinationIslands[static_cast<size_t>(row)] = IslandOf(DestinationPosition(row));
    }
    TakeOverTaxi();
    WaitFrames(kInitialWaitFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::ShortInitialWaitOver)));
}

void cTaxi::ShortInitialWaitOver() {
    PrintCentredText(kTextTitle, kCentredFont, kObjectiveFrames, kCentredColour);
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::SetMissionState));
}

// Clears the last fare's results and picks the next state. The checks run in order of urgency: a
// usable taxi, then the wanted level, then repair, and only then the search. faresInRun is left
// alone, so a run carries on through here.
void cTaxi::SetMissionState() {
    endKind = kEndNone;
    resultText = 0;
    fareMoney = 0;
    tip = 0;
    fareAboard = false;
    arrived = false;
    RemoveGpsRouteTarget(repairPoint);
    if (!InUsableTaxi()) {
        ResetFareSearch();
        getInSeconds = kGetInSeconds;
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::GetInTaxi));
        return;
    }
    // The player may have come back in another taxi, which then becomes the job's taxi.
    if (!Player().GetVehicle().Equals(taxi)) TakeOverTaxi();
    if (Player().GetWantedLevel() > 0) {
        ResetFareSearch();
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::LoseWantedRating));
        return;
    }
    // A missing or wrecked taxi counts as not sound, and so does one whose health is exactly
    // kRepairHealth.
    const bool sound = taxi.IsValid() && taxi.IsAlive() && taxi.GetHealth() > kRepairHealth;
    // Repair is asked for only when the player has finished kRepairMission and can pay. Otherwise
    // the search goes on with the damaged taxi.
    if (IsMissionComplete(kRepairMission) && Player().GetMoney() >= kRepairMoney && !sound) {
        ResetFareSearch();
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::RepairTaxi));
        return;
    }
    // Must be set before the SetState below, because OnEnterState gives the checker its callback
    // only while it is active.
    stateChecker.active = true;
    stateChecker.StartCheckStates();
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::DisplayFindFareText));
}

// A change of the wanted level in either direction goes back to SetMissionState, which returns
// here if the player is still wanted.
void cTaxi::LoseWantedRating() {
    Show(kTextLoseCops, kLongObjectiveFrames, true);
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToSetMissionState)));
    WaitFrames(kRepeatFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::KeepDisplayingLoseCopsGodText)));
}

// Runs as a plain callback and sets itself again without a state change, so the wanted-level hook
// from LoseWantedRating stays registered.
void cTaxi::KeepDisplayingLoseCopsGodText() {
    Show(kTextLoseCops, kObjectiveFrames, false);
    WaitFrames(kRepeatFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::KeepDisplayingLoseCopsGodText)));
}

// The respray hook goes on the job's taxi, not on the player, so respraying another car does not
// end this state.
void cTaxi::RepairTaxi() {
    if (taxi.IsValid() && taxi.IsAlive()) taxi.OnResprayed(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::TaxiResprayed)));
    Show(kTextRepairTaxi, kLongObjectiveFrames, true);
    ResetGarageMarkers(0, 1, 0);
    // Without a served respray shop the point stays where it was and no
    // route is set: the world's origin is no garage.
    sFixedVector garage{};
    if (FindNearestGarage(Player().GetPosition(), true, false, garage)) {
        repairPoint = garage;
        SetGpsRouteToPoint(repairPoint, false, kTextRouteToRepair, kRouteColour);
    }
    WaitFrames(kRepeatFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::KeepDisplayingRepairTaxiGodText)));
}

void cTaxi::KeepDisplayingRepairTaxiGodText() {
    Show(kTextRepairTaxi, kObjectiveFrames, false);
    WaitFrames(kRepeatFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::KeepDisplayingRepairTaxiGodText)));
}

// Waits two seconds, then lets SetMissionState judge the taxi's health afresh.
void cTaxi::TaxiResprayed() {
    ClearAllObjectives();
    ClearObjective();
    WaitFrames(kResprayWaitFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToSetMissionState)));
}

// Counts down by calling itself every 30 frames. From 10 it shows 10 to 1, and the call that finds
// 0 ends the job, 300 frames after the first.
void cTaxi::GetInTaxi() {
    if (getInSeconds >= 1) {
        const uint16_t text = getInSeconds == 1 ? kTextGetBackInOneSecond : kTextGetBackIn;
        ShowNumbers(text, {getInSeconds}, kCountdownFrames, true, false);
        if (IsPlayerInPlay()) Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::PlayerEnteredVehicle)));
        --getInSeconds;
        WaitFrames(kSecondFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::GetInTaxi)));
        return;
    }
    RemoveTripHud();
    // A running wasted-or-busted sequence or an already recorded reason takes precedence over the
    // lapsed countdown.
    if (IsSequenceRunning() || endKind != kEndNone) return;
    endKind = kEndOutOfTaxi;
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated));
}

// Getting into any other vehicle is ignored and the countdown goes on.
void cTaxi::PlayerEnteredVehicle() {
    if (InUsableTaxi()) SetState(MVK_SCRIPT_FN(taxi::cTaxi::SetMissionState));
}

// Frees the seats for the next fare by deleting living passengers, sparing the peds the job still
// holds: the fare and the finder's current and previous candidates.
void cTaxi::ClearPassengerSeats() {
    if (!taxi.IsValid()) return;
    for (const int32_t seat : {2, 3, 1}) {
        Ped occupant = taxi.GetPassenger(seat, false);
        if (!occupant.IsValid() || !occupant.IsAlive()) continue;
        if (occupant.Equals(fare) || occupant.Equals(pedFinder.candidate) ||
            occupant.Equals(pedFinder.previousCandidate)) {
            continue;
        }
        occupant.Delete(0);
    }
}

void cTaxi::DisplayFindFareText() {
    ClearPassengerSeats();
    if (taxi.IsValid() && taxi.IsAlive()) taxi.SetSiren(true);
    // A reported crime returns to SetMissionState, where the wanted level decides whether the
    // search stops.
    Player().OnCrimeReported(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToSetMissionState)));
    Show(firstFare ? kTextFindFirstFare : kTextFindFare, kLongObjectiveFrames, true);
    WaitFrames(kFindFareWaitFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToFindRandomPed)));
}

// The two seek values set at the end stay in force until ReachDestination or Failed puts them back
// to 100.
void cTaxi::FindRandomPed() {
    ResetGarageMarkers(0, 0, 0);
    Player().OnCrimeReported(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToSetMissionState)));
    pedMaker.StartCreatingPeds();
    // Set before the attempt, so that a ped found straight away has a callback to report to.
    pedFinder.foundCallback = MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::FoundRandomPed));
    pedFinder.AttemptGetRandomPed();
    SetSeekParamA(kSeekParamA);
    SetSeekParamB(kSeekParamB);
}

void cTaxi::FoundRandomPed() {
    pedMaker.ClearCallbacks();
    pedMaker.createdPed.Reset();
    fare.Reset();
    // The candidate is copied before the finder is cleared, since the reset below empties the
    // finder's own handle.
    fare = pedFinder.candidate;
    pedFinder.ClearCallbacks();
    pedFinder.candidate.Reset();
    // Cleared only once a ped is found, so an interrupted first search shows the first-fare text
    // again.
    firstFare = false;
    fareBlip = CreateMarkerOnEntity(fare, kMarkerOnFare, 1);
    ConfigureMarker(fareBlip, kFareBlipType, kBothDisplays, kUnit, 0);
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::HailTaxi));
}

void cTaxi::HailTaxi() {
    const sFixedVector at = Player().GetPosition();
    PlaySoundAtPosition(kHailSound, kHailVolume, kHailRange, at, false);
    hailArea.SetCentreRadius(at, kHailRadius);
    // A fare already within 12 units boards at once, without the pick-up text or the wait for a
    // proximity event.
    if (fare.IsValid() && hailArea.ContainsEntity(fare.GetEntity(), kUnit)) {
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::EnterTaxi));
        return;
    }
    Show(kTextPickUpFare, kObjectiveFrames, true);
    Player().OnNearEntity(fare, kHailRadius, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToEnterTaxi)));
    // Driving 50 units away and waiting 600 frames share this end. No end reason is set, so
    // FareTerminated shows no text and the search starts again with the run kept.
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToFareTerminated));
    Player().OnFarFromEntity(fare, kFareFarAway, lost);
    WaitFrames(kHailFrames, lost);
}

// The fare has 150 frames, five seconds, to get in before the attempt is dropped. Being left more
// than 15 units behind goes back to hailing instead.
void cTaxi::EnterTaxi() {
    Show(kTextFareGettingIn, kObjectiveFrames, true);
    if (taxi.IsValid() && fare.IsValid()) {
        const int32_t seat = BoardingSeat(taxi.GetHeading(), taxi.GetPosition(), fare.GetPosition());
        fare.EnterVehicle(taxi, seat, false, true, 0, 1);
        fare.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::PassengerEnteredTaxi)));
        Player().OnFarFromEntity(fare, kFareLeftBehind, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::PlayerLeftFareBehind)));
    }
    WaitFrames(kBoardFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToFareTerminated)));
}

void cTaxi::PlayerLeftFareBehind() {
    fare.SetIdle(0, true);
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::HailTaxi));
}

void cTaxi::PassengerEnteredTaxi() {
    // During the trip the checker must not send the job back to SetMissionState, so it is stopped
    // before the next state entry could arm it again.
    stateChecker.ClearCallbacks();
    stateChecker.active = false;
    fareBlip.Clear();
    if (taxi.IsValid()) taxi.SetSiren(false);
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::ReachDestination));
}

// --- the trip ---

void cTaxi::ChooseDestination() {
    playerIsland = IslandOf(Player().GetPosition());
    // If the fare is gone, the pickup position of the trip before stays in use.
    if (fare.IsValid() && fare.IsAlive()) pickupPosition = fare.GetPosition();
    const sDestinationChoice choice =
        taxi::ChooseDestination(pickupPosition, playerIsland, destinationIslands, faresInRun, lastDestination,
                                destinationBefore, [] { return RandomInt(0, kDestinationCount); });
    destinationIndex = choice.row;
    destinationPosition = DestinationPosition(choice.row);
    lastDestination = choice.last;
    destinationBefore = choice.before;
}

// Needs ChooseDestination to have run first, since the distance is the straight line from pickup
// to destination and money, time and tip all follow from it.
void cTaxi::StartTripNumbers() {
    tripDistance = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(
        DistanceSquared(pickupPosition, destinationPosition))));
    const sTripNumbers numbers = TripNumbers(tripDistance, faresInRun);
    fareMoney = numbers.fareMoney;
    distanceIn125s = numbers.distanceIn125s;
    timeAllowed = numbers.timeAllowed;
    tipTime = numbers.tipTime;
    tripStartFrame = static_cast<int32_t>(FrameCounter());
    const Vehicle vehicle = Player().GetVehicle();
    // Baseline for the careful tip, so damage taken before this trip costs nothing.
    if (vehicle.IsValid()) lastTaxiHealth = vehicle.GetHealth();
}

void cTaxi::ShowDestination() {
    const uint16_t* name = GetText(static_cast<uint16_t>(kTextFirstDestinationName + destinationIndex));
    // This row has no zone name to show, so it uses a text with one argument, and destinationZone
    // keeps its old value.
    if (destinationIndex == kZonelessRow) {
        ShowWithTexts(kTextDestinationNoZone, {name}, kAnnounceFrames, true);
        return;
    }
    destinationZone = GetNavigationZone(destinationPosition);
    ShowWithTexts(kTextDestination, {name, GetText(static_cast<uint16_t>(destinationZone))}, kAnnounceFrames,
                  true);
}

void cTaxi::StartTip() {
    // Kind 1 rewards careful driving and starts at the full 128 points. The other kind rewards
    // speed and gets its points from the first UpdateTipObjective call.
    tipKind = RandomInt(0, 2);
    const uint16_t* name = GetText(static_cast<uint16_t>(kTextFirstDestinationName + destinationIndex));
    if (tipKind == 1) {
        tip = kTipMax;
        ShowWithTexts(kTextCarefulTip, {name}, kObjectiveFrames, false);
    } else {
        ShowWithTexts(kTextSpeedTip, {name}, kObjectiveFrames, false);
    }
    const bool phone = IsPhoneIdiom() != 0;
    tipBar.Create(MissionHudLeftX(), TipBarY(phone), kTipBarColour, kTipBarStyle, kTipMax, kTextTipBar);
}

// The order counts: the destination gives the distance, the distance gives the time, and timer,
// tip bar and arrival area are built from those.
void cTaxi::ReachDestination() {
    // From here on, leaving the taxi counts as abandoning the fare.
    fareAboard = true;
    SetSeekParamA(kNormalParam);
    SetSeekParamB(kNormalParam);
    ChooseDestination();
    StartTripNumbers();
    destinationBlip = CreateMarkerAtPosition(destinationPosition, kMarkerAtDestination, 1);
    ConfigureMarker(destinationBlip, kDestinationBlipType, kBothDisplays, kUnit, 0);
    SetGpsRouteToLocation(destinationPosition, false, kTextRouteToDestination, kRouteColour, destinationBlip);
    ShowDestination();
    const bool phone = IsPhoneIdiom() != 0;
    // The timer is given the address of this member, so it must hold the allowed time before
    // Create, and the object must outlive the timer.
    tripTimerValue = timeAllowed;
    tripTimer.Create(MissionHudLeftX(), TripTimerY(phone), kTimerStyle, kTextTripTimer, &tripTimerValue, nullptr, 0);
    StartTip();
    destinationArea.SetCentreRadius(destinationPosition, kDestinationRadius);
    // The hook is on the fare, so the player reaching the spot alone does not complete the trip.
    if (fare.IsValid()) fare.OnEnterArea(destinationArea, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::ReachedDestination)));
    const sCallbackHandle outOfTime = MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::OutOfTime));
    tripTimer.OnExpired(outOfTime);
    // A respray during the trip shares the timer's callback, so it ends the fare in the same way
    // and clears the run.
    Player().OnResprayed(outOfTime);
    UpdateTipObjective();
}

// Sets itself again every five frames while tip points remain. It stops once the bar is gone,
// which is how RemoveTripHud ends it.
void cTaxi::UpdateTipObjective() {
    if (!tipBar.IsValid()) return;
    if (tipKind == 0) {
        const sTipPoints now = SpeedTip(static_cast<int32_t>(FrameCounter()) - tripStartFrame, tipTime);
        tip = now.points;
        tipLost = now.lost;
    } else {
        const Vehicle vehicle = Player().GetVehicle();
        // Compares the health with the last value seen, so several knocks between two updates cost
        // one deduction, and a gain in health costs nothing.
        if (vehicle.IsValid() && vehicle.GetHealth() < lastTaxiHealth) {
            const sTipPoints now = CarefulTipAfterDamage(tip, tripDistance);
            tip = now.points;
            tipLost = now.lost;
            lastTaxiHealth = vehicle.GetHealth();
        }
    }
    if (tip >= 1) {
        tipBar.SetValue(kTipMax - tipLost, false);
        WaitFrames(kTipUpdateFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::UpdateTipObjective)));
        return;
    }
    // At zero the bar goes and no further update is set, so the tip stays lost for this trip.
    tipBar.SetVisible(false);
    tipBar.Destroy();
}

// Replaces fareMoney with its half and the tip points with money, so it must run once per fare. A
// 1000-unit trip with 96 tip points pays 50 plus 20.
void cTaxi::Pay() {
    const ScriptPlayer& player = Player();
    fareMoney /= 2;
    player.AddMoney(fareMoney);
    AddActivityEarnings(fareMoney);
    tip = TipPaid(tip);
    if (tip != 0) {
        player.AddMoney(tip);
        AddActivityEarnings(tip);
        AddTaxiFareStatistic(tip);
        ShowNumbers(kTextFareAndTipPaid, {fareMoney, tip}, kPaidFrames, true);
    } else {
        ShowNumbers(kTextFarePaid, {fareMoney}, kPaidFrames, true);
    }
}

void cTaxi::ReachedDestination() {
    // Set first, so that leaving the taxi or a hurt fare no longer fails a trip that is already
    // complete.
    arrived = true;
    // Comes before Pay because it clears the objective texts, and the payment message would go
    // with them.
    RemoveTripHud();
    Pay();
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::WaitUntilTaxiStopped));
}

// Only decides and does not wait: a living fare still in a vehicle needs the taxi stopped to get
// out, and otherwise the fare ends at once.
void cTaxi::WaitUntilTaxiStopped() {
    if (fare.IsValid() && fare.IsAlive() && fare.GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::StopTaxi));
        return;
    }
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated));
}

// Locks the player's controls. The ways out through FarePassed and FareTerminated hand them back.
void cTaxi::StopTaxi() {
    if (Player().GetVehicle().IsValid()) {
        SetStateFlags(true);
        Player().SetControlLock(0, 1);
    }
    if (taxi.IsValid() && taxi.IsAlive()) taxi.BringToStop(false);
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::CheckTaxiHasStopped));
}

// Polls once a frame, as a plain callback, until the speed is below 2 units.
void cTaxi::CheckTaxiHasStopped() {
    if (!taxi.IsValid() || !taxi.IsAlive()) {
        // Nothing else would give the locked controls back: the fare ends
        // here, and its end gives them back.
        GiveControlsBack();
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated));
        return;
    }
    if (taxi.GetSpeed() < kStoppedSpeed) {
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::TaxiNowStopped));
        return;
    }
    // After a quit, the lock and the stop order are given again on every poll until the taxi is
    // slow enough.
    if (cancelled) {
        SetStateFlags(true);
        Player().SetControlLock(0, 1);
        taxi.BringToStop(false);
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::CheckTaxiHasStopped)));
}

void cTaxi::TaxiNowStopped() {
    if (!fare.IsValid() || !fare.IsAlive()) {
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated));
        return;
    }
    if (!fare.GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::FarePassed));
        return;
    }
    fare.ExitVehicle(true, false, 1);
    // The same exit serves a completed trip and a failed one; arrived decides which of the two
    // ends follows.
    if (arrived) {
        fare.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToFarePassed)));
    } else {
        fare.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::SetStateToFareTerminated)));
    }
}

void cTaxi::FarePassed() {
    GiveControlsBack();
    LetFareGo();
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::Passed));
}

// Counts the fare only now, so time and distance for the trip just finished used the number of
// fares before it.
void cTaxi::Passed() {
    FullCleanUp();
    ++faresInRun;
    if (faresInRun > cProgressRecord::GetTaxiValue()) {
        // The record is one byte wide, so longer runs are stored as 255.
        cProgressRecord::SetTaxiValue(static_cast<uint8_t>(std::min(faresInRun, 255)));
        progressChanged = true;
    } else {
        progressChanged = false;
    }
    // Read before any award, so that RunMedal compares with the level held until now.
    medalLevel = GetActivityMedalLevel(kTaxiMedalActivity);
    if (faresInRun % 5 == 0) {
        WaitFrames(kPassedWaitFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::TaxiFareRunIsMultipleOf5)));
    } else {
        WaitFrames(kPassedWaitFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::FareCompleted)));
    }
}

void cTaxi::TaxiFareRunIsMultipleOf5() {
    const int32_t award = RunMedal(medalLevel, faresInRun);
    if (award != 0) {
        AwardActivityMedal(kTaxiMedalActivity, award);
        // Both waits run side by side: the bonus text comes after 15 frames and the next fare
        // after 180, counted from the same moment.
        WaitFrames(kMedalTextDelay, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::DisplayMedalGodText)));
        WaitFrames(kAfterMedalFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::FareCompleted)));
        return;
    }
    PayRunBonus();
    WaitFrames(kAfterBonusFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::FareCompleted)));
}

// Pays 10 per fare in the run and names the next goal: after 5 fares the text gets 5, 50 and 10.
void cTaxi::PayRunBonus() {
    const int32_t bonus = faresInRun * 10;
    ShowNumbers(kTextRunBonus, {faresInRun, bonus, faresInRun + 5}, kAnnounceFrames, true);
    Player().AddMoney(bonus);
    AddActivityEarnings(bonus);
}

void cTaxi::DisplayMedalGodText() {
    PayRunBonus();
    CheckAwards();
    // Makes FareCompleted save the medal even when the run itself set no new record.
    progressChanged = true;
}

// Clears the flag after asking for the save, so the next fare does not save again without new
// progress.
void cTaxi::FareCompleted() {
    if (progressChanged) RequestAutosave();
    progressChanged = false;
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::SetMissionState));
}

// Common end for fares that were not completed. The texts are chosen after FullCleanUp, which
// would wipe them. Running out of time and leaving the fare clear the run, while a fare hurt or
// killed keeps it.
void cTaxi::FareTerminated() {
    GiveControlsBack();
    LetFareGo();
    FullCleanUp();
    switch (endKind) {
        case kEndFareKilled: resultText = kTextFareKilled; break;
        case kEndOutOfTime:
            resultText = kTextOutOfTime;
            // The help about time is shown once per job, since only ShortInitialWait clears the
            // flag.
            if (!timeHelpShown) {
                timeHelpShown = true;
                ContextHelp().ShowHelp(kTextTimeHelp, true, kTimeHelpFrames, false);
            }
            faresInRun = 0;
            break;
        case kEndFareHurt: resultText = kTextFareHurt; break;
        case kEndOutOfTaxi: resultText = kTextOutOfTaxiTooLong; break;
        case kEndTaxiSunk: resultText = kTextTaxiSunk; break;
        case kEndLeftWithFare:
            resultText = kTextLeftWithFare;
            faresInRun = 0;
            break;
        default: break;
    }
    // Kinds 4 and 5 only store their text: the end report carries it.
    if (resultText != 0 && endKind != kEndOutOfTaxi && endKind != kEndTaxiSunk) {
        Show(static_cast<uint16_t>(resultText), kObjectiveFrames, true);
    }
    // These cases end the whole job; the others go back to looking for a fare.
    if (IsSequenceRunning() || cancelled || Player().IsWastedOrBustedAndAlive() || endKind == kEndOutOfTaxi ||
        endKind == kEndTaxiSunk) {
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::Failed));
        return;
    }
    // A shown result gets three seconds before the next objective; without one, the job moves on
    // at once.
    if (resultText != 0) {
        WaitFrames(kResultFrames, MakeCallback(MVK_SCRIPT_FN(taxi::cTaxi::FareCompleted)));
        return;
    }
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareCompleted));
}

void cTaxi::Failed() {
    // Drops pending waits and hooks first, so none of them can start another state while the job
    // is being taken down.
    ClearCallbacks();
    quitWatcher.Stop();
    // The clean-up stops the searchers and lets go of the finder's latest
    // ped; the one it handed over last and the fare go too.
    FullCleanUp();
    pedFinder.previousCandidate.Reset();
    fare.Reset();
    RestoreTaxi();
    // The player's tuning values go back to normal, as every odd job leaves
    // them at its end (the job's own states set them only while it runs).
    Player().SetPercentParam(kNormalParam);
    SetSeekParamA(kNormalParam);
    SetSeekParamB(kNormalParam);
    // A quit takes precedence over the other reasons. A sunk taxi or a lapsed countdown passes its
    // text on to the end report, unless the wasted-or-busted sequence is running.
    if (cancelled) {
        EndMission(false, 1, 0);
    } else if (!IsSequenceRunning() && (resultText == kTextTaxiSunk || resultText == kTextOutOfTaxiTooLong)) {
        EndMission(false, 2, static_cast<uint32_t>(resultText));
    } else {
        EndMission(false, 0, 0);
    }
}

// --- events ---

void cTaxi::MissionCancelledByPlayer() {
    RemoveTripHud();
    if (IsSequenceRunning()) return;
    cancelled = true;
    // Goes through the stop states so that a fare aboard can get out first. With nobody aboard
    // this leads straight to FareTerminated, and cancelled then selects Failed.
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::WaitUntilTaxiStopped));
}

// Leaving without a fare sets no reason, so the path runs through FareTerminated and FareCompleted
// to SetMissionState, which starts the countdown to get back in.
void cTaxi::ExitedVehicle() {
    if (arrived) return;
    RemoveTripHud();
    if (IsSequenceRunning() || endKind != kEndNone) return;
    if (fareAboard || (fare.IsValid() && fare.GetVehicle().IsValid())) {
        endKind = kEndLeftWithFare;
        SetState(MVK_SCRIPT_FN(taxi::cTaxi::WaitUntilTaxiStopped));
        return;
    }
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated));
}

void cTaxi::PassengerDead() {
    if (IsSequenceRunning() || endKind != kEndNone) return;
    endKind = kEndFareKilled;
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated));
}

void cTaxi::PassengerHurt() {
    // A dead fare is left to PassengerDead, so the player is told of a death and not of an injury.
    // Damage after arrival is ignored.
    if (IsSequenceRunning() || endKind != kEndNone || arrived || !fare.IsValid() || !fare.IsAlive()) return;
    endKind = kEndFareHurt;
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated));
}

void cTaxi::TaxiSunk() {
    RemoveTripHud();
    if (IsSequenceRunning() || endKind != kEndNone) return;
    endKind = kEndTaxiSunk;
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated));
}

// Leads to the stop states rather than directly to FareTerminated, so the fare gets out of the
// taxi before the failure is reported.
void cTaxi::OutOfTime() {
    RemoveTripHud();
    if (IsSequenceRunning() || endKind != kEndNone) return;
    endKind = kEndOutOfTime;
    SetState(MVK_SCRIPT_FN(taxi::cTaxi::WaitUntilTaxiStopped));
}

// A callback runs the method it names without entering a state. These wrappers make the event
// enter the state, so that OnEnterState runs and the old state's waits and hooks are dropped.
void cTaxi::SetStateToSetMissionState() { SetState(MVK_SCRIPT_FN(taxi::cTaxi::SetMissionState)); }
void cTaxi::SetStateToFindRandomPed() { SetState(MVK_SCRIPT_FN(taxi::cTaxi::FindRandomPed)); }
void cTaxi::SetStateToEnterTaxi() { SetState(MVK_SCRIPT_FN(taxi::cTaxi::EnterTaxi)); }
void cTaxi::SetStateToFareTerminated() { SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated)); }
void cTaxi::SetStateToFarePassed() { SetState(MVK_SCRIPT_FN(taxi::cTaxi::FarePassed)); }
void cTaxi::SetStateToGetInTaxi() { SetState(MVK_SCRIPT_FN(taxi::cTaxi::GetInTaxi)); }
// Leaves endKind alone; FareTerminated sees from the player's own condition that the job must end.
void cTaxi::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(taxi::cTaxi::FareTerminated)); }

namespace {

// Stop clears the descriptor's stop request and deletes the root, which
// kills every handle of the job at once.
cScriptModule<cTaxi, &cTaxi::Begin> gTaxi("CTaxi");

}  // namespace

// Gives out the module as its base type, so the concrete object stays private to this translation
// unit.
Script& TaxiModule() { return gTaxi; }

}  // namespace taxi

// Links the job's descriptor with the module. The module is a namespace-scope object, so the
// reference stays valid for the life of the program.
void RegisterTaxiModule() { RegisterOverlayModule(taxi::kDescriptor, taxi::TaxiModule()); }
