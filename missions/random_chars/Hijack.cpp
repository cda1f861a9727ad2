/*
 * Creates a car with an armed driver and follows the player's attempt to take it, from a calm
 * drive through alarm and damage to the driver bailing out. Two things run side by side: the
 * process state, which covers driving, reversing and attacking, and phase, which only moves
 * forward as hits come in. OnEnterState holds the watches that the states share. The player
 * entering the target passes; its destruction or sinking, too great a distance, and the player's
 * death or arrest fail. Finish tells the owner first and cleans up afterwards.
 */
#include "missions/random_chars/Hijack.h"

#include <cmath>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kObjectiveFrames = 210;

constexpr int32_t kScriptModeTarget = 5;
constexpr int32_t kScriptModeReleased = 1;
constexpr int32_t kDriverType = 1;
constexpr int32_t kDriverSeat = -1;
constexpr int32_t kDriverWeapon = 10;
constexpr int32_t kUnlimitedAmmo = -1;
constexpr int32_t kDriverBurst = 10;
constexpr int32_t kDriverAccuracy = 50;
constexpr int32_t kDriverDamage = 40;
constexpr int32_t kDriverAimSpread = 1820;

constexpr uint32_t kCalmStyle = 33;
constexpr uint32_t kAlarmedStyle = 0x20006021;
constexpr int32_t kCalmCruise = 6;
constexpr int32_t kAlarmedCruise = 15;
constexpr int32_t kFastCruise = 120;

constexpr int32_t kReverseFrames = 60;
constexpr int32_t kBailOutFrames = 10;
constexpr uint32_t kAttackFlags = 0x43000000;
constexpr uint32_t kLeftAttackFlags = 0x40000000;

constexpr int32_t kPulsingOnEntity = 4;
constexpr int32_t kFarBlip = 9;
constexpr int32_t kShownWithPointer = 0;

// The target priority the driver and his car are given once he bails out:
// he is the one to aim at, the empty car an ordinary vehicle.
constexpr int32_t kFirstChoice = 0;
constexpr int32_t kOrdinary = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ShowObjective(uint32_t text) {
    if (text != cHijack::kNoText) PrintObjective(static_cast<uint16_t>(text), kObjectiveFrames, true, true);
}

// The handle as it stood: the hijack's own proxy moves on when it clears.
void Tell(const sCallbackHandle& owner) {
    if (auto* receiver = owner.receiver.Get<cEventHandler>()) receiver->HandleEvent(owner.Index());
}

// The whole units of the 3D distance, in 4.12.
int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    // Doubles are needed because the squares do not fit 32 bits: 100 units are 409600 in 4.12, and
    // the square is about 1.7e11. Differences of 3 and 4 units, 12288 and 16384, give 20480, which
    // is 5 units.
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

}  // namespace

cHijack::cHijack() { ClearTexts(); }

void cHijack::ClearTexts() { chaseText = bailOutText = tooFarText = kNoText; }

bool cHijack::TargetUp() const { return Up(target); }

bool cHijack::PlayerInTarget() const {
    const Vehicle seated = Player().GetVehicle();
    return target.IsValid() && seated.IsValid() && seated.Equals(target);
}

void cHijack::Start(int32_t model, const sFixedVector& position, const sCallbackHandle& onPassedHandle,
                    const sCallbackHandle& onFailedHandle, const sCallbackHandle& onCreatedHandle) {
    onPassed = onPassedHandle;
    onFailed = onFailedHandle;
    onCreated = onCreatedHandle;
    startPosition = position;
    lost = 0;
    warned = 0;
    tooFarTimer = kTimerOff;
    targetModel.Request(model);
    // Nothing exists until the model has loaded; the car and its driver are made in the callback.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_CreateTarget)));
}

void cHijack::OnEnterState() {
    // Each group is armed only for an entity that is still alive, so the same code serves before
    // and after the driver's death.
    if (TargetUp()) {
        target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_Failed)));
        target.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_TargetDamaged)));
        target.OnInWater(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_Failed)));
    }
    if (Up(driver)) {
        // The driver's death leads to the attack state as well. That state does nothing for a dead
        // driver, and the hijack stays open until the player gets in or fails.
        driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_AttackPlayer)));
        driver.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_AttackPlayer)));
    }
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_EmergencyFail)));
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_EmergencyFail)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_EntersVehicle)));
}

void cHijack::Event_CreateTarget() {
    ClearCallbacks();
    target.Reset();
    target.Assign(creation::CreateVehicle(targetModel, 0, 1, 0));
    if (target.IsValid()) {
        target.SetPosition(startPosition);
        target.SetMode(kScriptModeTarget);
        driver.Reset();
        driver.Assign(creation::CreatePedInVehicle(kDriverType, target, kDriverSeat, 0, 0));
    }
    if (driver.IsValid()) {
        driver.SetAltAnimations(true);
        driver.RemoveAllWeapons();
        driver.GiveWeapon(kDriverWeapon, kUnlimitedAmmo, false);
        driver.SetBurstLength(kDriverBurst);
        driver.SetAccuracy(kDriverAccuracy);
        driver.SetCashDrop(0);
        driver.SetDamageMultiplier(kDriverDamage);
        driver.SetWeaponSkill(kDriverAimSpread);
        // The car does the driving; without this his routine would take
        // him out whenever it stands (a light, a reversal, a player who
        // blocks it) and the chase would be over before the player got in.
        driver.SetStaysSeated(true);
    }
    if (target.IsValid()) {
        // The doors stay locked until State_DriverFlee opens them.
        target.SetDoorsLocked(true);
        target.DriveWander(true, kCalmStyle, kFixedOne);
        target.SetCruiseSpeed(kCalmCruise);
        target.SetTargetable(true);
        target.SetScriptByte(0);
        target.SetDamagedBy(1);
        targetBlip = CreateMarkerOnEntity(target, kPulsingOnEntity, 1);
    }
    // The default is set before onCreated fires, so the owner can put his own fleeHealth in that
    // handler; a value written earlier is overwritten here.
    fleeHealth = kFleeHealth;
    phase = kUnalerted;
    alerted = 0;
    targetModel.Release();
    // The car, driver and phase are complete when the owner hears of them. On a false result no
    // member is touched any more. Otherwise chaseText is read only now, so the handler may still
    // set it.
    if (!onCreated.FireAndCheckHolder()) return;
    ShowObjective(chaseText);
    SetState(MVK_SCRIPT_FN(cHijack::State_TargetOnMove));
}

void cHijack::State_TargetOnMove() {
    // The stuck watch belongs to this state, and each return from a reversal arms it again.
    if (TargetUp() && !PlayerInTarget()) target.OnStuck(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_DrivingStuck)));
    UpdateTooFarTimer();
}

void cHijack::UpdateTooFarTimer() {
    // Distance does not matter until the first hit has alerted the driver; up to then the function
    // only queues itself for the next frame.
    if (TargetUp() && alerted != 0) {
        const int32_t d = Distance(Player().GetPosition(), target.GetPosition());
        // Coming back within range cancels the whole countdown, and the chase text returns only if
        // the warning had replaced it.
        if (d < kTooFarDistance) {
            tooFarTimer = kTimerOff;
            if (warned != 0) {
                ShowObjective(chaseText);
                warned = 0;
            }
        } else if (tooFarTimer == kTimerOff) {
            // The first far frame only starts the countdown. Counting down, the warning and the
            // test for a lost target begin with the next one. The value is a member, so a reversal
            // does not reset it.
            tooFarTimer = kTooFarFrames;
        } else {
            --tooFarTimer;
            if (warned == 0 && tooFarTimer <= kWarnAtOrBelow) {
                ShowObjective(tooFarText);
                warned = 1;
            }
            if (tooFarTimer <= 0) {
                // Running out of time leaves lost at 0. Only the greater distance below sets it,
                // which lets the owner tell the two failures apart.
                tooFarTimer = 0;
                SetState(MVK_SCRIPT_FN(cHijack::State_Failed));
                return;
            }
            if (d > kLostAbove) {
                lost = 1;
                SetState(MVK_SCRIPT_FN(cHijack::State_Failed));
                return;
            }
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHijack::UpdateTooFarTimer)));
}

// The player at the wheel got it stuck himself: nothing to reverse.
void cHijack::Event_DrivingStuck() {
    if (PlayerInTarget()) return;
    SetState(MVK_SCRIPT_FN(cHijack::State_Reverse));
}

void cHijack::State_Reverse() {
    target.SetDriverIdle();
    target.SetCruiseSpeed(kCalmCruise);
    const int32_t r = RandomInt(0, 5);
    // A draw of 1 selects 9 and a draw of 2 selects 10; everything else gives 8.
    const uint32_t manoeuvre = r == 2 ? 10u : r == 1 ? 9u : 8u;
    target.Reverse(manoeuvre, static_cast<uint32_t>(kReverseFrames));
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cHijack::Event_ReverseEnd)));
}

// From phase 2 on the car drives on as before the reversal: phase 1's
// wander with the speed the damage gave it.
void cHijack::Event_ReverseEnd() {
    if (phase == kUnalerted) {
        target.DriveWander(true, kCalmStyle, kFixedOne);
        target.SetCruiseSpeed(kCalmCruise);
    } else if (phase != kBailedOut) {
        target.DriveWander(true, kAlarmedStyle, kFixedOne);
        target.SetCruiseSpeed(kFastCruise);
    }
    // Entering the driving state again restarts the stuck watch and the distance check. A car
    // whose driver has bailed out got no new driving order above.
    SetState(MVK_SCRIPT_FN(cHijack::State_TargetOnMove));
}

// The damage watch is armed again for the next hit; the running state and
// its timer go on untouched.
void cHijack::Event_TargetDamaged() {
    // Armed before the phases are looked at, so that hits which change nothing still leave a watch
    // for the next one.
    if (TargetUp()) target.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_TargetDamaged)));
    if (PlayerInTarget() || !TargetUp()) return;
    // One hit moves the phase by one step at most, however much health it takes. The driver
    // therefore bails out on the third hit at the earliest: the first alerts him, one at or below
    // kSpeedUpHealth speeds him up, and one below fleeHealth makes him leave.
    switch (phase) {
        case kUnalerted:
            alerted = 1;
            target.DriveWander(true, kAlarmedStyle, kFixedOne);
            target.SetCruiseSpeed(kAlarmedCruise);
            phase = kAlerted;
            break;
        case kAlerted:
            if (target.GetHealth() <= kSpeedUpHealth) {
                target.SetCruiseSpeed(kFastCruise);
                phase = kDamaged;
            }
            break;
        case kDamaged:
            if (target.GetHealth() < fleeHealth) SetState(MVK_SCRIPT_FN(cHijack::State_DriverFlee));
            break;
        default: break;
    }
}

void cHijack::State_DriverFlee() {
    // Set first, so that further hits fall through to the default case of Event_TargetDamaged.
    phase = kBailedOut;
    target.SetDoorsLocked(false);
    target.SetDriverIdle();
    target.BringToStop(false);
    target.SetTargetPriority(kOrdinary);
    target.SetTargetable(false);
    if (Up(driver)) {
        driver.SetTargetPriority(kFirstChoice);
        driver.SetTargetable(true);
        // The order to stay seated, given at creation, is lifted before he is told to get out.
        driver.SetStaysSeated(false);
        driver.ExitVehicle(false, false, 0);
    }
    ShowObjective(bailOutText);
    ConfigureMarker(targetBlip, kFarBlip, kShownWithPointer, kFixedOne, 0);
    // The exit watch from OnEnterState leads to the same handler, so the attack begins with
    // whichever comes first.
    WaitFrames(kBailOutFrames, MakeCallback(MVK_SCRIPT_FN(cHijack::Event_AttackPlayer)));
}

void cHijack::Event_AttackPlayer() { SetState(MVK_SCRIPT_FN(cHijack::State_AttackPlayer)); }

void cHijack::State_AttackPlayer() {
    if (!Up(driver)) return;
    driver.KillTarget(Player(), kAttackFlags);
    driver.SetTargetPriority(kFirstChoice);
    driver.SetTargetable(true);
}

// Another vehicle entered: the watch is armed again, the state goes on.
void cHijack::Event_EntersVehicle() {
    if (TargetUp() && PlayerInTarget()) {
        SetState(MVK_SCRIPT_FN(cHijack::State_Passed));
        return;
    }
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHijack::Event_EntersVehicle)));
}

void cHijack::Event_EmergencyFail() { SetState(MVK_SCRIPT_FN(cHijack::State_Failed)); }
void cHijack::Event_Failed() { SetState(MVK_SCRIPT_FN(cHijack::State_Failed)); }

void cHijack::State_Passed() { Finish(onPassed); }
void cHijack::State_Failed() { Finish(onFailed); }

// The owner is told while the target, the driver and the texts are still in place, and may use
// them in his handler. Cleanup follows at once, so a new Start or new texts made inside that
// handler would be undone, and this object has to outlive the call.
void cHijack::Finish(const cHeldCallbackHandle& owner) {
    ClearCallbacks();
    const sCallbackHandle handle = owner.Handle();
    Tell(handle);
    Cleanup();
}

void cHijack::Cleanup() {
    ClearCallbacks();
    ClearTexts();
    targetBlip.Clear();
    // Also covers a hijack that ends before the model has loaded; after a normal creation the
    // model was released already.
    targetModel.Release();
    // A living driver keeps a grudge: he is let go with an attack order on the player, given while
    // the handle still refers to him.
    if (Up(driver)) driver.KillTarget(Player(), kLeftAttackFlags);
    // Let go, he sits and gets out as any other ped.
    if (driver.IsValid()) driver.SetStaysSeated(false);
    driver.Reset();
    // The mode set at creation is taken back before the handle is dropped; a wreck is left as it
    // is.
    if (TargetUp()) target.SetMode(kScriptModeReleased);
    target.Reset();
}
