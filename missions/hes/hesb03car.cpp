/*
 * Prepares the car, keeps a damage bar in step with its health and turns the engine's vehicle
 * callbacks into notifications for the owner of this process. Create ends by entering State_Null,
 * and OnEnterState arms the callbacks on the way. State_Null then polls every two frames to hide
 * or show the bar. Destruction and drowning stop all this, notify, and leave the clean-up to a
 * delayed call.
 */
#include "missions/hes/hesb03car.h"

#include "missions/hes/hesb03team.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kNullFrames = 2;
constexpr int32_t kGoneFrames = 30;
constexpr int32_t kClearRadius = 60;
constexpr int32_t kRespraidDamage = 100;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool IsBarBlocked() {
    return IsGarageControllingPlayer() || IsResprayRunning() || IsPlayerInputLocked(GetPlayer(kFirstPlayer));
}

}  // namespace

void cVedezoCar::Create(const ModelRequest& request, const sFixedVector& position, int32_t heading) {
    car.Assign(creation::CreateVehicle(request, 0, 1, 0));
    car.SetHealth(kFullHealth);
    car.SetPosition(position, 1, 0);
    car.SetHeading(heading);
    car.SetColour(kColour);
    car.SetDriveSpeed(15);
    car.SetDamagePercent(45);
    car.SetAvoidanceMargin(20);
    car.SetSelfRighting(true);
    car.SetScriptByte(2);
    CreateBar();
    bar.SetValue(0, false);
    bar.SetVisible(true);
    // A fresh car may send its low health notification again.
    lowHealthSent = 0;
    barShown = 1;
    UpdateBar();
    // Comes last because OnEnterState arms nothing unless the car already exists and is alive.
    SetState(MVK_SCRIPT_FN(cVedezoCar::State_Null));
}

void cVedezoCar::CreateBar() {
    bar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kBarMaximum, kBarLabel);
    bar.SetValue(0, false);
    bar.SetVisible(true);
}

// The bar counts damage, not health: 255 gives 128 - 128 = 0, 89 gives 128 - 44 = 84 (integer
// division), and 0 gives 128. A missing or undrivable car also reads as 128, whatever its health.
int32_t cVedezoCar::BarValue() const {
    if (!car.IsValid() || !car.IsDrivable()) return kBarMaximum;
    return kBarMaximum - car.GetHealth() * kBarMaximum / kFullHealth;
}

// Makes the bar again if it has gone. It also shows a bar that was hidden; if a garage or an input
// lock still applies, State_Null hides it on its next pass.
void cVedezoCar::UpdateBar() {
    if (!bar.IsValid()) CreateBar();
    if (!bar.IsValid()) return;
    bar.SetValue(BarValue(), false);
    bar.SetVisible(true);
    barShown = 1;
}

void cVedezoCar::ShowBar(bool on) {
    if (!bar.IsValid()) return;
    bar.SetVisible(on);
    barShown = on ? 1 : 0;
}

void cVedezoCar::OnEnterState() {
    if (!IsCarUp()) return;
    car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cVedezoCar::Event_VehicleDamaged)));
    car.OnInWater(MakeCallback(MVK_SCRIPT_FN(cVedezoCar::Event_VehicleDrowned)));
    car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cVedezoCar::Event_VehicleDead)));
    car.OnResprayed(MakeCallback(MVK_SCRIPT_FN(cVedezoCar::Event_VehicleResprayed)));
}

// Visibility is changed only when it differs from barShown. The wait re-arms itself, so the poll
// runs until ClearCallbacks ends it.
void cVedezoCar::State_Null() {
    if (bar.IsValid()) {
        const bool blocked = IsBarBlocked();
        if (blocked && barShown != 0) ShowBar(false);
        if (!blocked && barShown == 0) ShowBar(true);
    }
    WaitFrames(kNullFrames, MakeCallback(MVK_SCRIPT_FN(cVedezoCar::State_Null)));
}

// Low health is reported once, and only while the player sits in this car: a hit that leaves 90
// sends nothing, one that leaves 89 does, and later hits stay quiet until a respray resets the
// flag. The car is checked after damaged fires, since the listener runs in between.
void cVedezoCar::Event_VehicleDamaged() {
    damaged.Fire();
    UpdateBar();
    if (car.IsValid() && Player().GetVehicle().Equals(car) && car.GetHealth() <= kLowHealth && lowHealthSent == 0) {
        lowHealthSent = 1;
        lowHealth.Fire();
    }
}

void cVedezoCar::Event_VehicleResprayed() {
    lowHealthSent = 0;
    resprayed.Fire();
    if (!car.IsValid()) return;
    // The mission's colour is put back whatever the garage applied.
    car.SetColour(kColour);
    car.SetDamagePercent(kRespraidDamage);
    car.SetMode(1);
    Area around;
    around.SetCentreRadius(car.GetPosition(), kClearRadius * kFixedOne);
    around.Clear(true, true, false, false, false);
    UpdateBar();
}

void cVedezoCar::Event_VehicleDead() {
    // Clearing first means a car that both drowns and is destroyed reports only one of the two.
    // The wait must be armed after the clear, or it would be dropped with the other callbacks.
    ClearCallbacks();
    dead.Fire();
    WaitFrames(kGoneFrames, MakeCallback(MVK_SCRIPT_FN(cVedezoCar::Cleanup)));
}

void cVedezoCar::Event_VehicleDrowned() {
    ClearCallbacks();
    drowned.Fire();
    WaitFrames(kGoneFrames, MakeCallback(MVK_SCRIPT_FN(cVedezoCar::Cleanup)));
}

void cVedezoCar::Release(bool warpPlayer) {
    ClearCallbacks();
    if (car.IsValid()) {
        if (warpPlayer) {
            if (Player().GetVehicle().Equals(car)) Player().WarpOutOfVehicleTo(car.GetPosition(), 1, 1);
            car.Delete(0);
        } else {
            car.BringToStop(true);
            car.Reset();
        }
    }
    // Outside the car check, so the bar is taken down even when the car is already gone.
    if (bar.IsValid()) {
        bar.SetVisible(false);
        barShown = 0;
        bar.Destroy();
    }
}

}  // namespace hesb03
