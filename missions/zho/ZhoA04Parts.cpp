/*
 * Turns game events into calls on stored callback handles, which report back to whoever supplied
 * them. Scene setup gives every monitor a handle to one shared reaction, so damage, movement,
 * approach or a wanted player all end in EventTriggered, which a flag lets run once. The timers
 * and the street watcher move through chains of steps, where old callbacks are cleared before new
 * ones are registered. Firing a timer's handle may end the timer itself, so its own counters are
 * updated first and the result is checked before it carries on.
 */
#include "missions/zho/ZhoA04Parts.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Process.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoa04 {

namespace {

constexpr int32_t kGuardModel = 10;
constexpr int32_t kBystanderModel = 1;
constexpr int32_t kBystanderOptions = 4;
constexpr int32_t kGuardLine = 1;
constexpr int32_t kGuardVolume = 70;
constexpr int32_t kGuardRange = 800;
constexpr int32_t kTextFrames = 240;

struct sPlace {
    sFixedVector position;
    int32_t heading;
};

constexpr std::array<sPlace, cAirportSceneMonitor::kGuards> kGuardPlaces{{
    {{6686146, 1357660, 0}, 260},
    {{6679142, 1341153, 0}, 340},
    {{6621224, 1340006, 0}, 180},
    {{6617866, 1322680, 0}, 5},
}};
constexpr std::array<sPlace, cAirportSceneMonitor::kBystanders> kBystanderPlaces{{
    {{6660382, 1347297, 0}, 80},
    {{6663331, 1362124, 0}, 100},
}};
struct sParked {
    sPlace place;
    bool siren;
};
constexpr std::array<sParked, cAirportSceneMonitor::kParked> kParkedPlaces{{
    {{{6696386, 1378140, 0}, 130}, true},
    {{{6601564, 1338777, 0}, 210}, false},
    {{{6690078, 1317969, 0}, 30}, true},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// What the scene's own entities share: no one else's damage counts, the
// script marks them, and the world leaves them where they stand.
void MarkSceneEntity(const Entity& entity, int32_t scriptByte) {
    // An entity that could not be created is passed over, leaving a gap in the scene while the
    // rest is still set up.
    if (!entity.IsValid()) return;
    entity.SetDamagedBy(1);
    entity.SetScriptByte(scriptByte);
    entity.SetMoverBit0Inverse(1);
}

}  // namespace

// --- one watched entity -------------------------------------------------------------

void cAirportInteractionMonitor::Watch(const Entity& watched, const sCallbackHandle& handle) {
    // The handle is stored before the validity test. An invalid entity registers no callbacks, and
    // the scene's later sweeps skip its monitor by the same test.
    entity.Assign(watched);
    trigger = handle;
    if (!entity.IsValid()) return;
    entity.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAirportInteractionMonitor::DoTrigger)));
    // The area is centred on where the entity stands now, so it must be placed before Watch is
    // called.
    movedArea.SetCentreRadius(entity.GetPosition(), kMovedRadius);
    entity.OnLeaveArea(movedArea, MakeCallback(MVK_SCRIPT_FN(cAirportInteractionMonitor::DoTrigger)));
    // Peds are touchier than vehicles: the player coming within 16384 counts, four times the 4096
    // the entity itself may move, and so does the ped becoming visible while the player is wanted.
    if (IsPedTypeId(entity.GetEntity()->GetTypeId())) {
        isPed = 1;
        approachArea.SetCentreRadius(entity.GetPosition(), kApproachRadius);
        Player().OnEnterArea(approachArea, MakeCallback(MVK_SCRIPT_FN(cAirportInteractionMonitor::DoTrigger)));
        entity.OnVisible(MakeCallback(MVK_SCRIPT_FN(cAirportInteractionMonitor::CheckWantedRating)));
    } else {
        isPed = 0;
    }
}

void cAirportInteractionMonitor::DoTrigger() { trigger.Fire(); }

void cAirportInteractionMonitor::CheckWantedRating() {
    if (Player().GetWantedLevel() != 0) trigger.Fire();
}

// --- the scene ----------------------------------------------------------------------

sCallbackHandle cAirportSceneMonitor::TriggerHandle() {
    return MakeCallback(MVK_SCRIPT_FN(cAirportSceneMonitor::EventTriggered));
}

// One running index pairs entities with monitors across the loops: guards take 0 to 3, bystanders
// 4 and 5, parked vehicles 6 to 8 and the ambulance 9. A change to any count must keep this in
// step with kWatched.
void cAirportSceneMonitor::Setup(const ModelRequest& model, const Vehicle& ambulance) {
    size_t watched = 0;
    for (size_t i = 0; i < kGuardPlaces.size(); ++i, ++watched) {
        Ped& guard = peds[i];
        guard.Assign(creation::CreatePedDefault(kGuardModel, 0));
        if (guard.IsValid()) {
            guard.SetPosition(kGuardPlaces[i].position, 1);
            guard.SetHeading(kGuardPlaces[i].heading);
            // Guards are marked here rather than through MarkSceneEntity because they also get
            // alternative animations. Their script byte is 1, while bystanders and parked vehicles
            // get 2.
            guard.SetDamagedBy(1);
            guard.SetAltAnimations(true);
            guard.SetScriptByte(1);
            guard.SetMoverBit0Inverse(1);
        }
        monitors[watched].Watch(guard, TriggerHandle());
    }
    for (size_t i = 0; i < kBystanderPlaces.size(); ++i, ++watched) {
        Ped& bystander = peds[kGuards + i];
        bystander.Assign(creation::CreatePed(kBystanderModel, kBystanderOptions, 0));
        if (bystander.IsValid()) {
            bystander.SetPosition(kBystanderPlaces[i].position, 1);
            bystander.SetHeading(kBystanderPlaces[i].heading);
            MarkSceneEntity(bystander, 2);
        }
        monitors[watched].Watch(bystander, TriggerHandle());
    }
    for (size_t i = 0; i < kParkedPlaces.size(); ++i, ++watched) {
        Vehicle& parked = vehicles[i];
        parked.Assign(creation::CreateVehicle(model, 0, 1, 0));
        if (parked.IsValid()) {
            parked.SetPosition(kParkedPlaces[i].place.position, 0, 0);
            parked.SetHeading(kParkedPlaces[i].place.heading);
            MarkSceneEntity(parked, 2);
            if (kParkedPlaces[i].siren) parked.SetSiren(true);
        }
        monitors[watched].Watch(parked, TriggerHandle());
    }
    // The ambulance is the caller's, so it is neither placed nor marked here. It takes the last
    // vehicle slot, where Ambulance() and ReleaseAll look for it.
    vehicles[kParked].Assign(ambulance);
    monitors[watched].Watch(vehicles[kParked], TriggerHandle());
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cAirportSceneMonitor::CheckOnScreenWanted)));
}

void cAirportSceneMonitor::CheckPlayerVehicle() {
    const Vehicle vehicle = Player().GetVehicle();
    if (!vehicle.IsValid()) return;
    for (cAirportInteractionMonitor& monitor : monitors) {
        // After the scene has reacted the monitors' entities are reset, so no vehicle matches and
        // a late call does nothing.
        if (monitor.isPed == 0 && monitor.entity.IsValid() && vehicle.Equals(monitor.entity)) monitor.trigger.Fire();
    }
}

// Stops the watching without provoking a reaction. Guards, bystanders and the three parked
// vehicles keep their handles here; EventTriggered resets those of the peds itself.
void cAirportSceneMonitor::ReleaseAll() {
    ClearCallbacks();
    for (cAirportInteractionMonitor& monitor : monitors) {
        monitor.ClearCallbacks();
        if (monitor.entity.IsValid()) monitor.entity.Reset();
    }
    if (vehicles[kParked].IsValid()) vehicles[kParked].Reset();
}

void cAirportSceneMonitor::EventTriggered() {
    if (triggered != 0) return;
    // Set before anything else, because the attack orders and the wanted level below can raise
    // further events that lead back here.
    triggered = 1;
    for (cAirportInteractionMonitor& monitor : monitors) {
        monitor.ClearCallbacks();
        if (monitor.entity.IsValid()) monitor.entity.Reset();
    }
    for (size_t i = 0; i < kGuards; ++i) {
        Ped& guard = peds[i];
        if (!guard.IsValid()) continue;
        if (guard.IsAlive()) {
            guard.KillTarget(Player(), 0);
            guard.Say(kGuardLine, kGuardVolume, kGuardRange);
        }
        guard.Reset();
    }
    for (size_t i = kGuards; i < peds.size(); ++i) {
        Ped& bystander = peds[i];
        if (!bystander.IsValid()) continue;
        if (bystander.IsAlive()) bystander.FleeFrom(Player(), 0);
        bystander.Reset();
    }
    // A level the player already has is kept; only a clean player is raised to 1. The monitors'
    // entities are already reset, so CheckOnScreenWanted finds nothing to fire if this change
    // calls it.
    if (Player().GetWantedLevel() <= 0) Player().SetWantedLevel(1, false, true, true);
    ReleaseAll();
}

// Covers what CheckWantedRating cannot: a player who becomes wanted while a watched entity is
// already on screen. A level falling to 0 is ignored.
void cAirportSceneMonitor::CheckOnScreenWanted() {
    if (Player().GetWantedLevel() == 0) return;
    for (size_t i = 0; i < monitors.size(); ++i) {
        // The monitor's own handle: once the scene has reacted the rest are
        // ignored.
        if (monitors[i].entity.IsValid() && monitors[i].entity.IsOnScreen()) monitors[i].trigger.Fire();
    }
}

// --- the go-to-airport timer ------------------------------------------------------

void cGoToAirportTimer::Schedule(int32_t warningFrames) {
    ClearCallbacks();
    WaitFrames(warningFrames, MakeCallback(MVK_SCRIPT_FN(cGoToAirportTimer::DoWarning)));
}

void cGoToAirportTimer::DoWarning() {
    ClearCallbacks();
    PrintObjective(kTextWarning, kTextFrames, false, true);
    // The fail delay is read now, not when scheduled, so a change made before the warning still
    // counts. With the default 900, Schedule(600) warns at frame 600 and fails at frame 1500.
    WaitFrames(failDelay, MakeCallback(MVK_SCRIPT_FN(cGoToAirportTimer::DoFail)));
}

void cGoToAirportTimer::DoFail() {
    // The main process may end this one when told; nothing of it is
    // touched after.
    if (!expiry.FireAndCheckHolder()) return;
    ClearCallbacks();
}

// --- the flatline timer ----------------------------------------------------------

void cFlatlineTimer::Restart() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cFlatlineTimer::StartTimer));
}

// Relies on Restart or RestartTimer having cleared the old callbacks, or two countdowns could run
// together.
void cFlatlineTimer::StartTimer() {
    if (suspended == 0) WaitFrames(delay, MakeCallback(MVK_SCRIPT_FN(cFlatlineTimer::DoFlatline)));
    // A flatline started by anyone pauses the countdown.
    OnPatientFlatlined(MakeCallback(MVK_SCRIPT_FN(cFlatlineTimer::PauseTimer)));
}

void cFlatlineTimer::DoFlatline() {
    ClearCallbacks();
    // The shorter delay applies from the next countdown: 1050, 1020, 1990 less 1000 and so on
    // would never pass below 750, which is reached after ten steps. A flatline started elsewhere
    // skips this and costs no time.
    if (shorten != 0) delay = std::max(delay - kShortenStep, kShortestDelay);
    PauseTimer();
}

void cFlatlineTimer::PauseTimer() {
    // Drops the watch for a flatline before the handle is fired, so a flatline which that call
    // starts does not come back here and count twice.
    ClearCallbacks();
    if (count == 0) {
        // The first time, the objective has the screen for 60 frames before the help follows.
        // Later flatlines show the help at once.
        WaitFrames(kFirstHelpFrames, MakeCallback(MVK_SCRIPT_FN(cFlatlineTimer::DisplayRestartHelp)));
        PrintObjective(kTextFirstFlatline, kFirstHelpFrames, true, true);
    } else {
        ContextHelp().ShowHelp(kTextHelp, true, 0, true);
    }
    ++count;
    if (!flatline.FireAndCheckHolder()) return;
    OnPatientRevived(MakeCallback(MVK_SCRIPT_FN(cFlatlineTimer::RestartTimer)));
}

void cFlatlineTimer::DisplayRestartHelp() { ContextHelp().ShowHelp(kTextHelp, true, 0, true); }

void cFlatlineTimer::RestartTimer() {
    // Also cancels first-time help still waiting, so a patient revived within those 60 frames does
    // not bring it up afterwards.
    ClearCallbacks();
    ClearAllHelp();
    ClearAllObjectives();
    if (!revived.FireAndCheckHolder()) return;
    SetState(MVK_SCRIPT_FN(cFlatlineTimer::StartTimer));
}

// --- the street monitor ------------------------------------------------------------

void cNearZengsMonitor::Start() {
    if (areaSet == 0) {
        street.SetCentreSize(kStreetCentre, kStreetHalfSizes);
        areaSet = 1;
    }
    // The player's present position picks the first step, so the matching enter or leave callback
    // is registered. From then on the two steps hand over to each other.
    if (street.ContainsEntity(Player().GetEntity(), kInsideTolerance)) {
        PlayerInDadaStreet();
    } else {
        PlayerNotInDadaStreet();
    }
}

void cNearZengsMonitor::PlayerInDadaStreet() {
    ClearCallbacks();
    Player().SetControlState(false, true);
    Player().OnLeaveArea(street, MakeCallback(MVK_SCRIPT_FN(cNearZengsMonitor::PlayerNotInDadaStreet)));
}

void cNearZengsMonitor::PlayerNotInDadaStreet() {
    ClearCallbacks();
    Player().SetControlState(false, false);
    Player().OnEnterArea(street, MakeCallback(MVK_SCRIPT_FN(cNearZengsMonitor::PlayerInDadaStreet)));
}

}  // namespace zhoa04
