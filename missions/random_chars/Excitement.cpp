/*
 * Turns driving events into points, one event per round. CheckForStunts arms the watches and an
 * idle timer, the handler that fires records its kind, and UpdateExcitementMeter scores it,
 * updates the bar and rests before the next round. The speed monitor is a second process that is
 * armed and cleared along with each round. Its car must be set by the owner, since most scores
 * depend on the player sitting in that car.
 */
#include "missions/random_chars/Excitement.h"

#include <algorithm>

#include "script/runtime/AudioCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/ScriptPlayer.h"

namespace rndch07 {

namespace {

constexpr int32_t kUnit = 4096;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kMilestoneFrames = 120;
constexpr int32_t kJumpRest = 60;
constexpr int32_t kRest = 10;
constexpr int32_t kMaxStep = 10;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

bool PlayerIn(const Vehicle& car) {
    const Vehicle seated = Player().GetVehicle();
    return Up(seated) && car.IsValid() && seated.Equals(car);
}

}  // namespace

// --- the speed monitor ---------------------------------------------------------------------

void cMissionVehicleSpeed::Watch(const sCallbackHandle& handle, int32_t delay) {
    ClearCallbacks();
    fastEnough = handle;
    WaitFrames(delay, MakeCallback(MVK_SCRIPT_FN(cMissionVehicleSpeed::SetStateToCheckSpeed)));
}

void cMissionVehicleSpeed::SetStateToCheckSpeed() { SetState(MVK_SCRIPT_FN(cMissionVehicleSpeed::CheckSpeed)); }

void cMissionVehicleSpeed::CheckSpeed() {
    // Leaving the car ends the checks, as no new wait is set; they resume with the next Watch.
    if (!PlayerIn(car)) return;
    // The next check is queued before the handle fires. The receiver may clear this monitor in
    // response, as UpdateExcitementMeter does, and a wait set afterwards would escape that.
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionVehicleSpeed::SetStateToCheckSpeed)));
    if (car.GetSpeed() >= kFastEnough) fastEnough.Fire();
}

// --- the meter -----------------------------------------------------------------------------

void cExcitement::Zero() {
    total = 0;
    points = 0;
    milestone = 0;
    reminderShown = false;
    eventSeen = false;
}

void cExcitement::Show() {
    total = std::clamp(total, 0, kFull);
    // The bar is created once and reused after Hide; only DestroyBar makes a new one necessary.
    if (!bar.IsValid()) bar.Create(MissionHudLeftX(), kBarY, kBarColour, kBarStyle, kFull, kLabel);
    bar.SetVisible(true);
    bar.SetValue(total, false);
}

void cExcitement::Start(const sCallbackHandle& fullHandle) {
    full = fullHandle;
    SetState(MVK_SCRIPT_FN(cExcitement::CheckForStunts));
}

void cExcitement::Stop() {
    ClearCallbacks();
    // The monitor is a process of its own, so clearing the meter's callbacks does not reach it.
    speedMonitor.ClearCallbacks();
}

void cExcitement::Hide() { bar.SetVisible(false); }

void cExcitement::DestroyBar() { bar.Destroy(); }

// Both divisions drop the remainder: 57 units give step 5, 9 units give 0 and are raised to 1, and
// 250 units are held at 10.
int32_t cExcitement::SpeedStep(int32_t speed) { return std::clamp(speed / kUnit / 10, 1, kMaxStep); }

// The multiplier m is 2 while the player is wanted and 1 otherwise. At step 5 and wanted, a near
// miss gives 10 points, a jump 40 and another stunt 24. Idling costs one point whatever the
// multiplier.
int32_t cExcitement::Score(int32_t kind, bool inCar, int32_t speedStep, int32_t m) {
    switch (kind) {
        case kNoStunt: return -1;
        case kNearMiss: return inCar ? speedStep * m : 0;
        case kBurnout: return 4 * m;
        case kJump: return inCar ? 4 * speedStep * m : 0;
        case kOtherStunt: return inCar && speedStep >= 3 ? 12 * m : 8 * m;
        case kFastEnough: return inCar && speedStep >= 5 ? 2 * m : m;
        default: return 0;
    }
}

void cExcitement::CheckForStunts() {
    // The watches go on whatever vehicle the player is in; whether it is the given car is settled
    // at scoring. With no vehicle nothing is armed, not even the idle timer, so scoring rests
    // until this state is entered again.
    const Vehicle vehicle = Player().GetVehicle();
    if (!vehicle.IsValid()) return;
    vehicle.OnNearMissA(MakeCallback(MVK_SCRIPT_FN(cExcitement::DoneNearMiss)));
    vehicle.OnNearMissB(MakeCallback(MVK_SCRIPT_FN(cExcitement::DoneNearMiss)));
    vehicle.OnJumpA(MakeCallback(MVK_SCRIPT_FN(cExcitement::DoneJump)));
    vehicle.OnJumpB(MakeCallback(MVK_SCRIPT_FN(cExcitement::DoneJump)));
    vehicle.OnStuntA(MakeCallback(MVK_SCRIPT_FN(cExcitement::DoneOther)));
    vehicle.OnStuntB(MakeCallback(MVK_SCRIPT_FN(cExcitement::DoneOther)));
    vehicle.OnStuntC(MakeCallback(MVK_SCRIPT_FN(cExcitement::DoneOther)));
    vehicle.OnStuntD(MakeCallback(MVK_SCRIPT_FN(cExcitement::DoneOther)));
    vehicle.OnBurnout(MakeCallback(MVK_SCRIPT_FN(cExcitement::DoneBurnout)));
    speedMonitor.Watch(MakeCallback(MVK_SCRIPT_FN(cExcitement::DoneGoingFastEnough)), cMissionVehicleSpeed::kCheckFrames);
    // The first round allows 300 frames without a stunt, later ones 180. An idle round also sets
    // eventSeen.
    WaitFrames(eventSeen ? kLaterWait : kFirstWait, MakeCallback(MVK_SCRIPT_FN(cExcitement::NotDoneStunt)));
}

void cExcitement::SetStateToCheckForStunts() { SetState(MVK_SCRIPT_FN(cExcitement::CheckForStunts)); }

void cExcitement::Record(int32_t kind) {
    eventKind = kind;
    SetState(MVK_SCRIPT_FN(cExcitement::UpdateExcitementMeter));
}

void cExcitement::DoneNearMiss() { Record(kNearMiss); }
void cExcitement::DoneBurnout() { Record(kBurnout); }
void cExcitement::DoneJump() { Record(kJump); }
void cExcitement::DoneOther() { Record(kOtherStunt); }
void cExcitement::DoneGoingFastEnough() { Record(kFastEnough); }
void cExcitement::NotDoneStunt() { Record(kNoStunt); }

void cExcitement::UpdateExcitementMeter() {
    // Keeps the monitor from reporting during the rest; CheckForStunts starts it again.
    speedMonitor.ClearCallbacks();
    const ScriptPlayer& player = Player();
    multiplier = player.GetWantedLevel() >= 1 ? 2 : 1;
    const bool inCar = PlayerIn(speedMonitor.car);
    const int32_t step = SpeedStep(player.GetVehicle().GetSpeed());
    points = Score(eventKind, inCar, step, multiplier);
    if (eventKind == kNoStunt && !reminderShown) {
        PrintObjective(kReminder, kObjectiveFrames, true, true);
        reminderShown = true;
    }
    eventSeen = true;
    total += points;
    // At most one milestone is announced per event: a jump from 5 to 45 shows the one for 6, and
    // the one for 25 has to wait for the next event. The index does not go back when points are
    // lost, so none is repeated.
    if (milestone < kMilestoneCount && total >= kMilestones[static_cast<size_t>(milestone)].total) {
        const sMilestone& reached = kMilestones[static_cast<size_t>(milestone)];
        PrintObjective(reached.text, kMilestoneFrames, false, true);
        milestoneSound = PlaySound(reached.sound, 127, 13, false, 0, 63);
        ++milestone;
    }
    // The idle penalty cannot take the total below 0, nor a big stunt above 128, which the exact
    // test for a full bar relies on.
    total = std::clamp(total, 0, kFull);
    bar.SetValue(total, false);
    if (total == kFull) {
        // A full bar queues no further round; the owner decides what comes next.
        full.Fire();
        return;
    }
    WaitFrames(eventKind == kJump ? kJumpRest : kRest,
               MakeCallback(MVK_SCRIPT_FN(cExcitement::SetStateToCheckForStunts)));
}

}  // namespace rndch07
