/*
 * Runs one encounter from the chosen offer to its end: it creates the criminals, on foot at once
 * or in cars when the model has loaded, and starts a hidden give-up countdown. Once the player
 * reaches the scene the criminals wander, or attack straight away if the offer is hostile.
 * Attacks, kills and escapes come back as callbacks, and the encounter finishes when kills and
 * escapes together reach the number of criminals. Handles given to criminals, cars and the
 * countdown are renewed on each state entry, so a new kind of handle needs the same treatment.
 */
#include "missions/odd_jobs/VigilanteEncounter.h"

#include <algorithm>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace vigilante {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kCounterX = -100;
constexpr int32_t kCounterY = 180;
constexpr int32_t kCounterKind = 2;
constexpr int32_t kObjectiveFrames = 210;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

}  // namespace

// --- the give-up countdown ---

void cGiveUpTimer::MakeCounter() {
    // The counter is given the address of frames, so frames has to hold its start value before
    // this call and the timer has to outlive the counter.
    counter.Create(kCounterX, kCounterY, kCounterKind, kTextGiveUpCounter, &frames, nullptr, 0);
    counter.SetVisible(false);
}

void cGiveUpTimer::Start(const sFixedVector& scene, int32_t count, bool vehicles, const sCallbackHandle& expire) {
    // One countdown per encounter: a second call changes neither the time nor the handle.
    if (started != 0) return;
    expireHandle = expire;
    const sFixedVector ground{scene.x, scene.y, 0};
    // The root is in 4.12, and the division leaves whole units: 614400 becomes 150.
    const auto distance = static_cast<int32_t>(
        IntegerSqrt(static_cast<uint64_t>(DistanceSquared(Player().GetPosition(), ground))) / kUnit);
    frames = GiveUpFrames(distance, count, vehicles);
    MakeCounter();
    counter.OnExpired(MakeCallback(MVK_SCRIPT_FN(vigilante::cGiveUpTimer::DisplayWarning)));
    started = 1;
}

// The first countdown ended without any sign to the player. This shows the warning and starts a
// second hidden countdown of kWarningFrames; only when that runs out may the criminals leave.
void cGiveUpTimer::DisplayWarning() {
    counter.Destroy();
    PrintObjective(kTextGiveUpWarning, kObjectiveFrames, true, true);
    frames = kWarningFrames;
    MakeCounter();
    counter.OnExpired(MakeCallback(MVK_SCRIPT_FN(vigilante::cGiveUpTimer::Finished)));
}

void cGiveUpTimer::Finished() {
    ClearCallbacks();
    expireHandle.Fire();
    counter.Destroy();
}

// --- the encounter ---

cEncounter::~cEncounter() = default;

// The clamp bounds the index of each loop over the criminals, whatever number the packed offer
// holds.
int32_t cEncounter::Count() const { return std::clamp(CriminalCount(offer.packed), 0, kMaxCriminals); }

void cEncounter::Setup(const sVigOffer& chosen, const sCallbackHandle& finished, const sCallbackHandle& kill) {
    finishedHandle = finished;
    killHandle = kill;
    offer = chosen;
    if (!group.IsValid()) group.Create();
    const int32_t weapons = WeaponClass(offer);
    // Criminals on foot are created here and the encounter begins at once. With vehicles nothing
    // is created until the model has loaded, and VehicleLoaded does the rest.
    if (!HasVehicles()) {
        for (int32_t i = 0; i < Count(); ++i) {
            cVigPed& criminal = criminals[static_cast<size_t>(i)];
            criminal.SetupOnFoot(Scene(), offer.heading, i, weapons,
                                 MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::GuyKilled)),
                                 MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::GuyEscaped)), offer.hostile != 0);
            group.AddMember(criminal.GetPed());
        }
        SetState(MVK_SCRIPT_FN(vigilante::cEncounter::Begin));
        return;
    }
    vehicleModel.Request(static_cast<int32_t>(offer.vehicleModel));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::Set_VehicleLoaded)));
}

void cEncounter::OnEnterState() {
    for (int32_t i = 0; i < vehicleCount; ++i) {
        cVigVehicle& car = vehicles[static_cast<size_t>(i)];
        if (car.IsVehicleAlive()) car.attackedHandle = MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::BeenAttackedInCar));
    }
    // Every criminal not yet counted gets the new handles, a missing ped's
    // too: it counts as killed when it is next addressed, and that count
    // must reach the encounter.
    for (int32_t i = 0; i < Count(); ++i) {
        cVigPed& criminal = criminals[static_cast<size_t>(i)];
        if (criminal.dead != 0 || criminal.escaped != 0) continue;
        criminal.SetHandles(MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::GuyKilled)),
                            MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::GuyEscaped)));
    }
    // Before the start there is nothing to renew, since Start stores the handle it is given.
    if (giveUpTimer.started != 0) giveUpTimer.expireHandle = MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::CanEscape));
}

void cEncounter::Set_VehicleLoaded() { SetState(MVK_SCRIPT_FN(vigilante::cEncounter::VehicleLoaded)); }

void cEncounter::VehicleLoaded() {
    // Used as a divisor below, so it has to be at least 1.
    seats = SeatsPerVehicle(vehicleModel.GetSeatCount(), offer.kind);
    vehicleCount = std::min(VehicleCount(Count(), seats), kMaxCriminals);
    // The vehicles come first because each criminal is created inside one.
    for (int32_t i = 0; i < vehicleCount; ++i) {
        vehicles[static_cast<size_t>(i)].Create(vehicleModel, Scene(), offer.heading, i);
    }
    const int32_t weapons = WeaponClass(offer);
    for (int32_t j = 0; j < Count(); ++j) {
        cVigPed& criminal = criminals[static_cast<size_t>(j)];
        // Fills the cars in order: with 2 seats, criminals 0 and 1 go into car 0, and 2 and 3 into
        // car 1.
        const int32_t car = std::min(j / seats, kMaxCriminals - 1);
        criminal.SetupInVehicle(vehicles[static_cast<size_t>(car)].vehicle, weapons,
                                MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::GuyKilled)),
                                MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::GuyEscaped)));
        group.AddMember(criminal.GetPed());
    }
    SetState(MVK_SCRIPT_FN(vigilante::cEncounter::Begin));
}

void cEncounter::Begin() {
    const sFixedVector scene = Scene();
    if (offer.victim != 0) {
        victim.Reset();
        victim = creation::CreatePedDefault(kVictimPedType, kPlayer);
        if (victim.IsValid()) {
            victim.SetPosition(scene);
            victim.SetHeading(RandomInt(0, 360));
            // The victim is a body: created as a ped, then left with no health.
            victim.SetHealth(0);
        }
    }
    begun = 1;
    sceneArea.SetCentreRadius(scene, kSceneRadius);
    const sCallbackHandle canEscape = MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::CanEscape));
    // Started before the player arrives, so criminals can get away from a player who never reaches
    // the scene. The time depends on the number of cars in a convoy, otherwise on the number of
    // criminals.
    if (HasVehicles()) {
        giveUpTimer.Start(scene, vehicleCount, true, canEscape);
    } else {
        giveUpTimer.Start(scene, Count(), false, canEscape);
    }
    // A player who is already at the scene gets the decision now; otherwise it waits until he
    // enters the area.
    if (sceneArea.ContainsEntity(Player().GetEntity(), kUnit)) {
        MakeDecision();
        return;
    }
    Player().OnEnterArea(sceneArea, MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::MakeDecision)));
}

void cEncounter::MakeDecision() {
    if (offer.hostile != 0) {
        SetState(MVK_SCRIPT_FN(vigilante::cEncounter::BeenAttackedonFoot));
    } else {
        SetState(MVK_SCRIPT_FN(vigilante::cEncounter::MakeWander));
    }
}

void cEncounter::MakeWander() {
    sceneArea.Clear();
    const sCallbackHandle onFootAttacked = MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::BeenAttackedonFoot));
    if (!HasVehicles()) {
        bool led = false;
        for (int32_t i = 0; i < Count(); ++i) {
            cVigPed& criminal = criminals[static_cast<size_t>(i)];
            // Comes before the leader check so that every criminal is watched, not just those up
            // to the leader. A missing ped is counted as killed here.
            criminal.WatchOnFoot(onFootAttacked);
            // The first living criminal leads and is the only one told to wander; the others are
            // left to the group.
            if (led || !group.IsValid() || !criminal.IsPedAlive()) continue;
            group.SetLeader(criminal.GetPed());
            group.Regroup();
            criminal.Wander();
            led = true;
        }
        return;
    }
    const sCallbackHandle carAttacked = MakeCallback(MVK_SCRIPT_FN(vigilante::cEncounter::BeenAttackedInCar));
    cVigVehicle* ahead = nullptr;
    for (int32_t i = 0; i < vehicleCount; ++i) {
        cVigVehicle& car = vehicles[static_cast<size_t>(i)];
        if (!car.IsVehicleAlive()) continue;
        if (ahead == nullptr) {
            car.Wander(carAttacked);
        } else {
            car.leader.Reset();
            car.leader.Assign(ahead->vehicle);
            car.attackedHandle = carAttacked;
            if (car.escaping == 0) car.SetState(MVK_SCRIPT_FN(vigilante::cVigVehicle::FollowTheLeader));
        }
        // Each car follows the nearest living one before it, not the head of the convoy. With car
        // 1 of three wrecked, car 2 follows car 0.
        ahead = &car;
    }
    // Damage to a car makes the convoy flee, while a criminal leaving his car or dying turns the
    // criminals to attack.
    for (int32_t i = 0; i < Count(); ++i) criminals[static_cast<size_t>(i)].WatchInVehicle(onFootAttacked);
}

void cEncounter::BeenAttackedonFoot() {
    // The group is broken up first, so that no one is held to a leader while fighting.
    if (group.IsValid()) group.ClearLeader();
    for (int32_t i = 0; i < Count(); ++i) {
        cVigPed& criminal = criminals[static_cast<size_t>(i)];
        if (criminal.escaping != 0 || criminal.attacking != 0) continue;
        criminal.SetState(MVK_SCRIPT_FN(vigilante::cVigPed::Attack));
    }
}

void cEncounter::BeenAttackedInCar() {
    for (int32_t i = 0; i < vehicleCount; ++i) {
        cVigVehicle& car = vehicles[static_cast<size_t>(i)];
        if (car.IsVehicleAlive() && car.escaping == 0) car.SetState(MVK_SCRIPT_FN(vigilante::cVigVehicle::Flee));
    }
}

void cEncounter::GuyKilled() {
    ++kills;
    // Told before the total is checked, so the last kill is reported ahead of the finish.
    killHandle.Fire();
    // With 4 criminals, 3 kills and 1 escape end the encounter just as 4 kills do.
    if (kills + escapes >= Count()) SetState(MVK_SCRIPT_FN(vigilante::cEncounter::Finished));
}

void cEncounter::GuyEscaped() {
    ++escapes;
    if (kills + escapes >= Count()) SetState(MVK_SCRIPT_FN(vigilante::cEncounter::Finished));
}

void cEncounter::CanEscape() {
    if (HasVehicles()) {
        // Cars go before their occupants. A car already out of the player's range is abandoned at
        // once, while in other cases the criminals inside wait for the exit event. Cars need no
        // escaping check here because their Escape makes it.
        for (int32_t i = 0; i < vehicleCount; ++i) {
            cVigVehicle& car = vehicles[static_cast<size_t>(i)];
            if (car.IsVehicleAlive()) car.SetState(MVK_SCRIPT_FN(vigilante::cVigVehicle::Escape));
        }
    }
    for (int32_t i = 0; i < Count(); ++i) {
        cVigPed& criminal = criminals[static_cast<size_t>(i)];
        if (criminal.escaping == 0) criminal.SetState(MVK_SCRIPT_FN(vigilante::cVigPed::Escape));
    }
    giveUpTimer.RemoveCounter();
}

void cEncounter::Finished() {
    ClearCallbacks();
    giveUpTimer.RemoveCounter();
    // Comes last, so nothing here runs after the owner has been told.
    finishedHandle.Fire();
}

}  // namespace vigilante
