/*
 * Takes one player through a race as a set of states: the grid, in a vehicle or on foot, then
 * finished. Join ties the player to the race's tracker, and the race's start event brings up the
 * clock and lap counter. After that, entering or leaving a live vehicle switches between the two
 * driving states, and the tracker follows progress only for the vehicle one.
 */
#include "missions/races/PlayerRacer.h"

#include "engine/core/EventDispatcher.h"
#include "gui/pda/DeviceIdiom.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptPlayer.h"

namespace races {

namespace {

constexpr int32_t kClockKind = 3;
// Racing tuning of the player's car, and its usual values.
constexpr int32_t kRacingDamage = 70;
constexpr int32_t kUsualDamage = 100;
constexpr int32_t kRacingMode = 0;
constexpr int32_t kUsualMode = 1;

const ScriptPlayer& Player(int32_t number) { return GetScriptPlayer(number); }

bool IsLiveVehicle(const Vehicle& vehicle) { return vehicle.IsValid() && vehicle.IsAlive(); }

}  // namespace

// When the tracker refuses the player, nothing here has changed yet: number, state and the race's
// reference racer stay as they were.
bool cPlayerRacer::Join(sRace& race, bool human, int32_t number) {
    if (!racer.Join(race, Player(number))) return false;
    racer.announcePlaces = 1;
    playerNumber = number;
    inVehicle = 0;
    if (human) race.referenceRacerIndex = racer.index;
    SetState(MVK_SCRIPT_FN(cPlayerRacer::GRID));
    return true;
}

void cPlayerRacer::Reset() {
    ClearCallbacks();
    racer.ShowPlace(false);
    racer.Reset();
    playerNumber = 0;
    vehicle.Reset();
    inVehicle = 0;
    DestroyHud();
}

// Unlike Reset, this keeps the tracker's place in the race, the player number and the vehicle
// handle.
void cPlayerRacer::Stop() {
    ClearCallbacks();
    racer.ShowPlace(false);
    DestroyHud();
}

void cPlayerRacer::DestroyHud() {
    clock.Destroy();
    if (racer.lapCounter.Exists()) racer.lapCounter.Destroy();
}

void cPlayerRacer::OnEnterState() {
    SubscribeEvent(racer.onFinished, MakeCallback(MVK_SCRIPT_FN(cPlayerRacer::GLOBAL_Finishes)));
    SubscribeEvent(racer.onRetired, MakeCallback(MVK_SCRIPT_FN(cPlayerRacer::GLOBAL_Retires)));
}

void cPlayerRacer::ShowPosition() { racer.ShowPlace(true); }

void cPlayerRacer::GRID() {
    if (racer.race == nullptr) return;
    SubscribeEvent(racer.race->onRaceStart, MakeCallback(MVK_SCRIPT_FN(cPlayerRacer::GRID_RaceStarts)));
}

void cPlayerRacer::GRID_RaceStarts() {
    // The clock receives this member's address, so the value is set first and must live as long as
    // the clock.
    clockLimit = kClockLimit;
    const bool phone = IsPhoneDevice();
    const int32_t x = cRacer::HudX(GetScreenWidth(), GetScreenHeight());
    // A clock counting up runs from 0 to its value word: the limit.
    clock.Create(x, ClockY(phone), kClockKind, kClockText, &clockLimit, nullptr, 0);
    // The lap counter is the tracker's own, at the same left column.
    racer.CreateLapCounter();
    ShowPosition();
    SetState(MVK_SCRIPT_FN(cPlayerRacer::INVEHICLE));
}

void cPlayerRacer::INVEHICLE() {
    vehicle.Assign(Player(playerNumber).GetVehicle());
    // Without a live vehicle the state hands over before any tuning is applied. ONFOOT uses the
    // same test, so the two cannot bounce one vehicle back and forth.
    if (!IsLiveVehicle(vehicle)) {
        SetState(MVK_SCRIPT_FN(cPlayerRacer::ONFOOT));
        return;
    }
    inVehicle = 1;
    vehicle.SetDamagePercent(kRacingDamage);
    vehicle.SetMode(kRacingMode);
    Player(playerNumber).OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cPlayerRacer::INVEHICLE_ExitsVehicle)));
    SubscribeEvent(racer.onChangedPlaces, MakeCallback(MVK_SCRIPT_FN(cPlayerRacer::INVEHICLE_ChangesPlaces)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cPlayerRacer::INVEHICLE_CleanUp)));
    racer.Track(true, true);
}

void cPlayerRacer::INVEHICLE_ExitsVehicle() { SetState(MVK_SCRIPT_FN(cPlayerRacer::ONFOOT)); }

void cPlayerRacer::INVEHICLE_ChangesPlaces() { ShowPosition(); }

void cPlayerRacer::INVEHICLE_CleanUp() {
    // Only validity is tested, so a wreck that still exists also gets its usual values back.
    if (vehicle.IsValid()) {
        vehicle.SetDamagePercent(kUsualDamage);
        vehicle.SetMode(kUsualMode);
    }
    inVehicle = 0;
    // Progress stops with the tracker's callbacks; its markers go too.
    racer.Track(false, false);
}

void cPlayerRacer::ONFOOT() {
    const Vehicle now = Player(playerNumber).GetVehicle();
    if (IsLiveVehicle(now)) {
        SetState(MVK_SCRIPT_FN(cPlayerRacer::INVEHICLE));
        return;
    }
    Player(playerNumber).OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cPlayerRacer::ONFOOT_EntersVehicle)));
    ONFOOT_Update();
}

void cPlayerRacer::ONFOOT_EntersVehicle() {
    if (IsLiveVehicle(Player(playerNumber).GetVehicle())) SetState(MVK_SCRIPT_FN(cPlayerRacer::INVEHICLE));
}

// Place changes are subscribed to only in INVEHICLE, so on foot the place is refreshed every frame
// by rearming this wait.
void cPlayerRacer::ONFOOT_Update() {
    ShowPosition();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPlayerRacer::ONFOOT_Update)));
}

void cPlayerRacer::GLOBAL_Finishes() { SetState(MVK_SCRIPT_FN(cPlayerRacer::FINISHED)); }

void cPlayerRacer::FINISHED() {
    // Pausing keeps the final time until Stop or Reset destroys the clock.
    if (clock.Exists()) clock.Pause();
}

// No new state is set, and the HUD stays until Stop or Reset.
void cPlayerRacer::GLOBAL_Retires() { ClearCallbacks(); }

}  // namespace races
