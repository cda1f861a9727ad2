/*
 * Turns the player's distance to one scrambler into a bar, radar interference, ring messages and
 * cancelled GPS routes. Setup places the rings, starts the meter and enters Start, which sets the
 * watches; a crossing runs AreaChange, and MovingScrambler then leads back to Start with fresh
 * rings and watches. The meter loops by itself each frame, reading the reference point and maximum
 * distance that cScrambler writes into it. The scrambler's death ends the loop through WhenDead,
 * which cleans up before it tells the owner.
 */
#include "missions/hes/hesb01scrambler.h"

#include <cmath>

#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kRingTolerance = kFixedOne;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBlipShown = 2;
constexpr int32_t kBlipInnermost = 0;
constexpr int32_t kSmallBlipRange = 6144;
constexpr int32_t kCentreMarkerKind = 1;
constexpr int32_t kCentreMarkerPulse = 1;
constexpr int32_t kCentreColour = 7;
constexpr int32_t kCentreDisplay = 1;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kInterferencePerStep = 10;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void Objective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }

// A target exactly at the origin counts as no route.
bool IsNoRoute(const sFixedVector& point) { return point.x == 0 && point.y == 0 && point.z == 0; }

}  // namespace

int32_t WholeDistance(const sFixedVector& a, const sFixedVector& b) {
    // Doubles, because the squares do not fit 32 bits: 1000 units are 4096000 in 4.12, and the
    // square of that is about 1.7e13.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    const auto raw = static_cast<uint32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
    return static_cast<int32_t>(raw >> kFixedShift);
}

std::array<int32_t, kRingCount> RingRadii(int32_t range, int32_t margin) {
    // A range of 180 with a margin of 20 gives radii 200, 100, 50, 28 and 20.
    const int32_t r = range + margin;
    std::array<int32_t, kRingCount> radii{};
    for (size_t i = 0; i < radii.size(); ++i) radii[i] = r / kRingDivisors[i];
    return radii;
}

int32_t MeterValue(int32_t distance, int32_t maximum) {
    // Multiplied before dividing, or whole-number division would give 0 for every distance below
    // the maximum. At 50 of 320 percent is 15 and the meter 85. A maximum of 0 skips the division,
    // leaves percent at 0 and so gives 100.
    const int32_t percent = maximum != 0 ? distance * kMeterFull / maximum : 0;
    if (percent >= kMeterFull) return 0;
    return std::min(kMeterFull - percent, kMeterFull);
}

int32_t InterferenceLevel(int32_t meter) {
    // Values 1 to 9 would divide to 0 and leave the radar clear while the bar already shows
    // something. 57 gives 5, and 100 gives 10.
    if (meter >= 1 && meter < kInterferencePerStep) return 1;
    return meter / kInterferencePerStep;
}


// --- cGPSChecker ------------------------------------------------------------

void cGPSChecker::Schedule() {
    // The meter calls this every frame while a route stands; the flag keeps it to one wait of 60
    // frames.
    if (pending != 0) return;
    WaitFrames(kGpsCancelFrames, MakeCallback(MVK_SCRIPT_FN(cGPSChecker::SetupClearGPS)));
    pending = 1;
}

void cGPSChecker::SetupClearGPS() { SetState(MVK_SCRIPT_FN(cGPSChecker::ClearGPS)); }

void cGPSChecker::ClearGPS() {
    const sFixedVector destination = GetGpsTarget();
    SetGpsRouteToLocationDefault(destination, false);
    ClearGpsRouteNow();
    ClearGpsRoute(true);
    PrintObjective(kCancelledText, kObjectiveFrames, false, false);
    // Lowered again so that the player's next route can be scheduled too.
    pending = 0;
}

// The state change has cancelled a scheduled cancelling; the flag goes
// with it, or no later route would ever be scheduled.
void cGPSChecker::GPSStopped() { pending = 0; }

// --- cScrambleMeter ---------------------------------------------------------

void cScrambleMeter::SetScrambleMeter() {
    const int32_t distance = WholeDistance(Player().GetPosition(), reference);
    const int32_t value = MeterValue(distance, maximumDistance);
    lastMeter = value;
    bar.SetValue(value, false);
    if (value >= 1) {
        // The route has gone before its 60 frames were up, so the pending cancelling is dropped
        // with it.
        if (IsNoRoute(GetGpsTarget())) {
            gps.SetState(MVK_SCRIPT_FN(cGPSChecker::GPSStopped));
        } else {
            gps.Schedule();
        }
    }
    SetRadarScramble(InterferenceLevel(value));
    // The loop lives in this one-frame wait and ends when a state change or ClearCallbacks removes
    // it.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cScrambleMeter::SetScrambleMeter)));
}

// Entering this state ends the frame loop, since no new wait is set, and any scheduled route
// cancelling stops as well.
void cScrambleMeter::HaltMeter() { gps.SetState(MVK_SCRIPT_FN(cGPSChecker::GPSStopped)); }

// --- cMovingScramblerHelp ---------------------------------------------------

void cMovingScramblerHelp::SetupMovingScramblerHelp() {
    SetState(MVK_SCRIPT_FN(cMovingScramblerHelp::DisplayScramblerHelp));
}

void cMovingScramblerHelp::DisplayScramblerHelp() { Objective(kHelpText); }

// --- cScrambler -------------------------------------------------------------

void cScrambler::Setup(const Entity& scrambler, int32_t rangeUnits, int32_t marginUnits, bool smallBlip, bool moves,
                       const sCallbackHandle& onDeath) {
    entity.Assign(scrambler);
    smallBlipFlag = smallBlip ? 1 : 0;
    movingFlag = moves ? 1 : 0;
    range = rangeUnits;
    margin = marginUnits;
    // Needs the entity, range and margin set above, and must come before GetRing, which tests the
    // placed rings.
    PlaceRings();
    if (movingFlag != 0) {
        radii = RingRadii(range, margin);
        // The callback is made by the help process, so the state changes of this one do not cancel
        // it; help.ClearCallbacks does.
        WaitFrames(kHelpFrames, help.MakeCallback(MVK_SCRIPT_FN(cMovingScramblerHelp::SetupMovingScramblerHelp)));
        helpArmed = 1;
    }
    currentRing = GetRing(Player());
    if (currentRing == 0) RouteToCentre();
    // The process is reused, so the blip of an earlier scrambler may still be there.
    if (blip.IsValid()) blip.Clear();
    blip = CreateMarkerOnEntity(entity, kBlipKind, kBlipPulse);
    ConfigureMarker(blip, kBlipColour, kBlipShown, kFixedOne, 0);
    if (smallBlipFlag != 0) blip.SetRange(kSmallBlipRange);
    // Taken before the meter starts, because its first pass already reads both values.
    TakeMeterReference();
    meter.SetState(MVK_SCRIPT_FN(cScrambleMeter::SetScrambleMeter));
    // Stored before Start, which can report the death at once when the scrambler is already gone.
    deathCallback = onDeath;
    SetState(MVK_SCRIPT_FN(cScrambler::Start));
}

void cScrambler::TakeMeterReference() {
    if (!entity.IsValid()) return;
    meter.reference = entity.GetPosition();
    // With the scrambler 300 units from the centre point and a margin of 20 the maximum is 320, so
    // a player 160 units away reads 50.
    meter.maximumDistance = margin + WholeDistance(meter.reference, kCentrePoint);
}

void cScrambler::RouteToCentre() {
    // The marker must exist first, as the route call is handed it.
    ShowCentreMarker();
    SetGpsRouteToLocation(kCentrePoint, false, kCentreRouteText, kRouteColour, centreMarker);
}

void cScrambler::PlaceRings() {
    // For a dead or missing scrambler the rings stay where they last were.
    if (!IsUp(entity)) return;
    const sFixedVector at = entity.GetPosition();
    const std::array<int32_t, kRingCount> placed = RingRadii(range, margin);
    for (size_t i = 0; i < rings.size(); ++i) rings[i].SetCentreRadius(at, placed[i] * kFixedOne);
}

int32_t cScrambler::GetRing(const Entity& who) const {
    // Tested from the smallest ring outward. The rings share a centre, so the first hit is the
    // deepest: inside ring 4 the answer is 5.
    for (int32_t ring = kRingCount - 1; ring >= 1; --ring) {
        if (rings[static_cast<size_t>(ring)].ContainsEntity(who.GetEntity(), kRingTolerance)) return ring + 1;
    }
    return rings[0].ContainsEntity(who.GetEntity(), kRingTolerance) ? 1 : 0;
}

void cScrambler::ShowCentreMarker() {
    if (centreMarker.IsValid()) return;
    centreMarker = CreateMarkerAtPosition(kCentrePoint, kCentreMarkerKind, kCentreMarkerPulse);
    ConfigureMarker(centreMarker, kCentreColour, kCentreDisplay, kFixedOne, 0);
}

void cScrambler::CreateMeterBar() {
    meter.bar.Create(MissionHudLeftX(), cScrambleMeter::kBarY, cScrambleMeter::kBarColour, cScrambleMeter::kBarStyle,
                     kMeterFull, cScrambleMeter::kBarLabel);
    meter.bar.SetValue(0, false);
}

void cScrambler::CleanUp() {
    if (blip.IsValid()) blip.Clear();
    if (entity.IsValid()) entity.Reset();
    // A scrambler that stands still is finished here, and its meter and bar are left in place.
    // Only the moving one also takes down the help, the bar and the interference.
    if (movingFlag == 0) return;
    help.ClearCallbacks();
    helpArmed = 0;
    meter.ClearCallbacks();
    if (!meter.bar.IsValid()) return;
    SetRadarScramble(0);
    meter.bar.SetVisible(false);
    meter.bar.Destroy();
}

void cScrambler::Start() {
    // A scrambler gone or dead before its watch was set counts as
    // destroyed: its death is posted, or the hunt would have no next step.
    OnDeathOrDone(entity, MakeCallback(MVK_SCRIPT_FN(cScrambler::WhenDead)));
    if (!IsUp(entity)) return;
    const sCallbackHandle change = MakeCallback(MVK_SCRIPT_FN(cScrambler::SetupAreaChange));
    if (movingFlag == 0) {
        // Each ring is watched in both directions with one callback, because AreaChange works out
        // the direction itself.
        for (const Area& ring : rings) {
            Player().OnEnterArea(ring, change);
            Player().OnLeaveArea(ring, change);
        }
        return;
    }
    // The distances are measured from where the scrambler is at this moment, not from the entity,
    // so they are renewed on each pass through this state.
    const sFixedVector at = entity.GetPosition();
    for (const int32_t radius : radii) {
        Player().OnNearPoint(at, radius * kFixedOne, change);
        Player().OnFarFromPoint(at, radius * kFixedOne, change);
    }
    // The meter's reference is a fixed point too and must be renewed as the scrambler moves.
    TakeMeterReference();
    meter.SetState(MVK_SCRIPT_FN(cScrambleMeter::SetScrambleMeter));
}

void cScrambler::SetupAreaChange() { SetState(MVK_SCRIPT_FN(cScrambler::AreaChange)); }

void cScrambler::AreaChange() {
    const int32_t now = GetRing(Player());
    const int32_t before = currentRing;
    if (now < before) {
        if (now == 0) {
            meter.bar.SetVisible(false);
            // The meter is halted before the interference is cleared, or its next pass could write
            // a new level.
            meter.SetState(MVK_SCRIPT_FN(cScrambleMeter::HaltMeter));
            SetRadarScramble(0);
            RouteToCentre();
            Objective(kLeftRingsText);
        } else {
            // Restores the display that the innermost ring changed; for other outward steps, such
            // as 3 to 2, it repeats the same setting.
            ConfigureMarker(blip, kBlipColour, kBlipShown, kFixedOne, 0);
        }
    } else if (now > before) {
        if (now == kRingCount) {
            // The player has got there without the help text, so its wait is cancelled.
            if (helpArmed != 0) {
                help.ClearCallbacks();
                helpArmed = 0;
            }
            ConfigureMarker(blip, kBlipColour, kBlipInnermost, kFixedOne, 0);
            Objective(kInnermostText);
        } else if (now == 1) {
            ClearGpsRouteNow();
            ClearGpsRoute(true);
            RefreshGpsRouteDisplay(false);
            meter.bar.SetVisible(true);
            meter.SetState(MVK_SCRIPT_FN(cScrambleMeter::SetScrambleMeter));
            if (centreMarker.IsValid()) centreMarker.Clear();
            Objective(kInRingsText);
        }
    }
    currentRing = now;
    // Taken for still scramblers too: the state change dropped the ring watches, and this is the
    // way back to Start, which sets them again.
    SetState(MVK_SCRIPT_FN(cScrambler::MovingScrambler));
}

void cScrambler::MovingScrambler() {
    if (IsUp(entity)) entity.OnDeath(MakeCallback(MVK_SCRIPT_FN(cScrambler::WhenDead)));
    PlaceRings();
    SetState(MVK_SCRIPT_FN(cScrambler::Start));
}

void cScrambler::WhenDead() {
    // Pending ring crossings are dropped first, so none can restart the hunt.
    ClearCallbacks();
    CleanUp();
    // Fired last, because the owner may arm this process for the next scrambler, and a later
    // CleanUp would undo that.
    deathCallback.Fire();
}

}  // namespace hesb01
