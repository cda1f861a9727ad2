/*
 * Runs four separate helpers on callbacks and frame waits: a watch on the car to steal, a staged
 * chase of one getaway car by two police cars, and two sets of help texts. ClearCallbacks drops a
 * helper's pending triggers and waits, so a trigger that must survive a change of state has to be
 * armed again after it. The chase goes from model loading through its trigger area to the cars'
 * creation, the turn and the run east. CleanUp ends it by letting the cars go and switching the
 * nodes back on.
 */
#include "missions/ken_a/kena01chase.h"

#include "gui/controls/TouchLayer.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kTolerance = kFixedOne;
constexpr int32_t kDriveSpeed = 163840;
constexpr int32_t kDriveValue = kFixedOne;
constexpr uint32_t kChaseFlags = 0x20000021;
constexpr uint32_t kWanderMode = 33;
constexpr int32_t kChaseHeading = 180;
constexpr int32_t kFullSpeed = 120;
constexpr int32_t kSlowSpeed = 6;
constexpr int32_t kTurnSpeed = 15;
constexpr int32_t kSecondCopTurnSpeed = 45;
constexpr int32_t kPushTimes = 60;
constexpr int32_t kAvoidance = 3;
constexpr int32_t kChaseMode = 6;
constexpr int32_t kWanderPointNear = 40960;
constexpr float kControlFlashSeconds = 7.0f;

constexpr sFixedVector kNodeArea1{-288440, -414207, 0};
constexpr sFixedVector kNodeArea1Half{31457, 394465, 0};
constexpr sFixedVector kNodeArea2{189296, -794255, 0};
constexpr sFixedVector kNodeArea2Half{490679, 27197, 0};
constexpr sFixedVector kTrigger{-492175, -530861, 0};
constexpr sFixedVector kTriggerHalf{25887, 59207, 0};
constexpr sFixedVector kTurnCentre{-273408, -811274, 0};
constexpr sFixedVector kTurnHalf{102277, 82637, 0};
constexpr sFixedVector kRoadSouth{-289546, -1140285, 0};
constexpr sFixedVector kRoadEast{3220561, -855695, 0};

// All three head for lower y, so the getaway car starts in front: the first police car is 76759
// behind it (396410 - 319651) and the second 246251.
constexpr std::array<sFixedVector, cPoliceChase::kCars> kCarStarts{
    {{-297943, -396410, 0}, {-277913, -319651, 0}, {-295526, -150159, 0}}};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsInVehicle() { return Player().IsValid() && Player().GetVehicle().IsValid(); }

bool ShowHelp(uint16_t text, int32_t duration) { return ContextHelp().ShowHelp(text, true, duration, true); }

void Wander(const Vehicle& car) {
    if (car.IsValid()) car.DriveWander(true, kWanderMode, kFixedOne);
}

}  // namespace

// --- cCarToSteal -------------------------------------------------------------

void cCarToSteal::Setup(const Vehicle& vehicle) {
    alarmQuiet = true;
    carPresent = true;
    car = vehicle;
    if (!car.IsValid()) return;
    car.OnAlarm(MakeCallback(MVK_SCRIPT_FN(cCarToSteal::AlarmGoneOff)));
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cCarToSteal::Cleanup));
    car.OnDeath(lost);
    car.OnInWater(lost);
}

bool cCarToSteal::IsPlayerNear() {
    if (!carPresent || !car.IsValid() || !Player().IsValid()) return false;
    area.SetCentreRadius(car.GetPosition(), kNearRadius);
    return area.ContainsEntity(Player().GetEntity(), kTolerance);
}

void cCarToSteal::AlarmGoneOff() { alarmQuiet = false; }

// Serves both death and water. carPresent stays false until the next Setup, so IsPlayerNear
// answers no from here on, while alarmQuiet keeps its last value.
void cCarToSteal::Cleanup() {
    ClearCallbacks();
    carPresent = false;
    if (car.IsValid()) car.Reset();
}

// --- cPoliceChase ------------------------------------------------------------

void cPoliceChase::Start() {
    policeModel.Request(kPoliceModel);
    getawayModel.Request(kGetawayModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cPoliceChase::WaitForTrigger)));
}

void cPoliceChase::WaitForTrigger() {
    ClearCallbacks();
    nodeArea1.SetCentreSize(kNodeArea1, kNodeArea1Half);
    nodeArea2.SetCentreSize(kNodeArea2, kNodeArea2Half);
    // The nodes stay off from here, before the player has reached the trigger, until CleanUp, so
    // every way out of the chase has to pass through it.
    nodeArea1.SetNodesOff(true);
    nodeArea2.SetNodesOff(true);
    triggerArea.SetCentreSize(kTrigger, kTriggerHalf);
    Player().OnEnterLocationDeep(triggerArea, MakeCallback(MVK_SCRIPT_FN(cPoliceChase::CreateStuff)));
}

// Slot order matters: car 1 is sent after the getaway car, which has to exist by then. A car that
// could not be made leaves an invalid handle, which the later loops skip.
void cPoliceChase::CreateCar(int32_t index) {
    const bool police = index != kGetaway;
    const ModelRequest& model = police ? policeModel : getawayModel;
    // The request holds the model's reference while the car is made.
    Vehicle& car = cars[static_cast<size_t>(index)];
    car = creation::CreateVehicle(model, kFirstPlayer, 0, 0);
    if (!car.IsValid()) return;
    car.SetPosition(kCarStarts[static_cast<size_t>(index)]);
    car.SetHeading(kChaseHeading);
    car.SetDamagedBy(1);
    drivers[static_cast<size_t>(index)] =
        creation::CreatePedInVehicle(police ? kPoliceDriver : kGetawayDriver, car, 0, kFirstPlayer, 0);
    car.SetDoorsLocked(true);
    car.SetMoverBit0Inverse(0);
    car.SetAvoidanceMargin(kAvoidance);
    car.SetMode(kChaseMode);
    const Vehicle& getaway = cars[kGetaway];
    if (index == 0) {
        car.DriveToPosition(kRoadSouth, true, false, 0, kDriveSpeed, kDriveValue);
    } else if (index == 1) {
        if (getaway.IsValid()) car.DriveToEntity(getaway, true, false, kChaseFlags, kDriveSpeed, kDriveValue);
        car.SetByteSetting(1);
    } else {
        car.DriveToPosition(kRoadSouth, true, true, kChaseFlags, kDriveSpeed, kDriveValue);
        car.SetByteSetting(1);
    }
    car.SetDriveSpeed(kFullSpeed);
    // Read after SetHeading, because the push of sixty times this vector has to point the way the
    // car now faces.
    const sShortVector forward = car.GetForwardVector();
    car.SetVelocity({forward.x * kPushTimes, forward.y * kPushTimes, forward.z * kPushTimes});
}

void cPoliceChase::CreateStuff() {
    ClearCallbacks();
    turned = false;
    for (int32_t i = 0; i < kCars; ++i) CreateCar(i);
    turnArea.SetCentreSize(kTurnCentre, kTurnHalf);
    ArmTriggers();
    if (cars[kGetaway].IsValid()) cars[kGetaway].OnEnterArea(turnArea, MakeCallback(MVK_SCRIPT_FN(cPoliceChase::Turn)));
}

// Arms the two ways a car can drop out. The getaway car's death or distance, or a police car's
// death, ends the whole chase, while a police car that merely gets far from the player is released
// alone. The callers run ClearCallbacks first, so triggers do not pile up, and the turned flag
// picks the distances.
void cPoliceChase::ArmTriggers() {
    const auto& far = turned ? kFarAfterTurn : kFarBeforeTurn;
    const std::array<sCallbackHandle, kCars> onDeath{MakeCallback(MVK_SCRIPT_FN(cPoliceChase::ChaseCarDead)),
                                                     MakeCallback(MVK_SCRIPT_FN(cPoliceChase::CleanUp)),
                                                     MakeCallback(MVK_SCRIPT_FN(cPoliceChase::CleanUp))};
    const std::array<sCallbackHandle, kCars> onFar{MakeCallback(MVK_SCRIPT_FN(cPoliceChase::ChaseCarDead)),
                                                   MakeCallback(MVK_SCRIPT_FN(cPoliceChase::CopOneLeft)),
                                                   MakeCallback(MVK_SCRIPT_FN(cPoliceChase::CopTwoLeft))};
    for (size_t i = 0; i < cars.size(); ++i) {
        if (!cars[i].IsValid()) continue;
        cars[i].OnDeath(onDeath[i]);
        cars[i].OnFarFromEntity(Player(), far[i], onFar[i]);
    }
}

// Runs when the getaway car enters the turn area: it slows to 15 and is sent east, while the first
// police car drops to 6 and the second to 45. turned stays false until TurnOver, so the distances
// from before the turn still apply.
void cPoliceChase::Turn() {
    ClearCallbacks();
    ArmTriggers();
    const Vehicle& getaway = cars[kGetaway];
    if (getaway.IsValid()) {
        getaway.SetDriveSpeed(kTurnSpeed);
        getaway.DriveToPosition(kRoadEast, true, false, 0, kDriveSpeed, kDriveValue);
        getaway.OnLeaveArea(turnArea, MakeCallback(MVK_SCRIPT_FN(cPoliceChase::TurnOver)));
    }
    if (cars[1].IsValid()) cars[1].SetDriveSpeed(kSlowSpeed);
    if (cars[2].IsValid()) {
        // The getaway car is inside the turn area already: whether this
        // fires at once is the area trigger's own rule.
        if (getaway.IsValid()) {
            getaway.OnEnterArea(turnArea, MakeCallback(MVK_SCRIPT_FN(cPoliceChase::SlowDownSecondCop)));
        }
        cars[2].SetDriveSpeed(kSecondCopTurnSpeed);
    }
}

void cPoliceChase::SlowDownSecondCop() {
    const Vehicle& cop = cars[2];
    if (!cop.IsValid()) return;
    cop.SetDriveSpeed(kSlowSpeed);
    if (cars[kGetaway].IsValid()) cop.DriveToEntity(cars[kGetaway], true, false, kChaseFlags, kDriveSpeed, kDriveValue);
}

void cPoliceChase::TurnOver() {
    ClearCallbacks();
    // Set before ArmTriggers, so that the distances for after the turn are used from here on.
    turned = true;
    ArmTriggers();
    const Vehicle& getaway = cars[kGetaway];
    if (getaway.IsValid()) {
        getaway.DriveToPosition(kRoadEast, true, true, kChaseFlags, kDriveSpeed, kDriveValue);
        getaway.SetDriveSpeed(kFullSpeed);
        getaway.OnNearPoint(kRoadEast, kWanderPointNear, MakeCallback(MVK_SCRIPT_FN(cPoliceChase::ChaseCarWander)));
    }
    for (size_t i = 1; i < cars.size(); ++i) {
        if (!cars[i].IsValid()) continue;
        if (getaway.IsValid()) cars[i].DriveToEntity(getaway, true, false, kChaseFlags, kDriveSpeed, kDriveValue);
        cars[i].SetDriveSpeed(kFullSpeed);
    }
}

void cPoliceChase::ChaseCarWander() {
    ClearCallbacks();
    Wander(cars[kGetaway]);
    // ClearCallbacks also dropped the death and distance triggers; without arming them again,
    // losing the getaway car would no longer end the chase.
    ArmTriggers();
}

void cPoliceChase::ChaseCarDead() {
    ClearCallbacks();
    for (size_t i = 1; i < cars.size(); ++i) {
        if (!cars[i].IsValid()) continue;
        cars[i].SetByteSetting(0);
        cars[i].SetDriveSpeed(kSlowSpeed);
        Wander(cars[i]);
    }
    CleanUp();
}

// Lets one police car go. With CopLeft(1, 2) the chase goes on while car 2 is valid; if car 2 was
// released earlier, its handle is invalid and CleanUp ends everything. Wander comes before Reset
// because it does nothing on an invalid handle.
void cPoliceChase::CopLeft(int32_t index, int32_t other) {
    Vehicle& cop = cars[static_cast<size_t>(index)];
    Wander(cop);
    if (drivers[static_cast<size_t>(index)].IsValid()) drivers[static_cast<size_t>(index)].Reset();
    if (cop.IsValid()) cop.Reset();
    if (!cars[static_cast<size_t>(other)].IsValid()) CleanUp();
}

void cPoliceChase::CopOneLeft() { CopLeft(1, 2); }

void cPoliceChase::CopTwoLeft() { CopLeft(2, 1); }

void cPoliceChase::CleanUp() {
    for (size_t i = 0; i < cars.size(); ++i) {
        Wander(cars[i]);
        if (drivers[i].IsValid()) drivers[i].Reset();
        if (cars[i].IsValid()) cars[i].Reset();
    }
    if (nodeArea1.IsValid()) nodeArea1.SetNodesOff(false);
    if (nodeArea2.IsValid()) nodeArea2.SetNodesOff(false);
    // Also drops a trigger still waiting for the player, so no chase starts after the end.
    ClearCallbacks();
}

// --- cFindCarHelpText --------------------------------------------------------

void cFindCarHelpText::Start() {
    step = 0;
    ClearCallbacks();
    WaitFrames(kFirstDelay, MakeCallback(MVK_SCRIPT_FN(cFindCarHelpText::ProcessHelp)));
}

void cFindCarHelpText::ProcessHelp() {
    if (IsInVehicle() || step >= 1) {
        SetState(MVK_SCRIPT_FN(cFindCarHelpText::CleanUp));
        return;
    }
    // A refused text leaves step at 0 and is tried again after kRetryFrames; if the player has got
    // into a vehicle by then, that try goes to CleanUp instead.
    if (!ShowHelp(kFindCarHelp, 0)) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cFindCarHelpText::ProcessHelp)));
        return;
    }
    TouchControlLayer::StartControlTimer(5, kControlFlashSeconds);
    step = 1;
}

void cFindCarHelpText::CleanUp() {
    ClearCallbacks();
    ClearAllHelp();
}

// --- cSecondHelpText ---------------------------------------------------------

void cSecondHelpText::Start(int32_t delay) {
    // Serves the first start and the retries alike, so step is left alone and the drive texts go
    // on where they stopped.
    ClearCallbacks();
    WaitFrames(delay, MakeCallback(MVK_SCRIPT_FN(cSecondHelpText::ProcessHelp)));
    if (!chevronShown) {
        Player().OnNearPoint(kChevronPoint, kChevronNear, MakeCallback(MVK_SCRIPT_FN(cSecondHelpText::GiveChevronHelp)));
    }
}

void cSecondHelpText::ProcessHelp() {
    ClearCallbacks();
    text = 0;
    // One chevron trigger is armed: for leaving the point while its help is up, otherwise for
    // reaching it. This comes before the step test, so the chevron help goes on working after the
    // drive texts have run out.
    if (chevronShown) {
        Player().OnFarFromPoint(kChevronPoint, kChevronFar, MakeCallback(MVK_SCRIPT_FN(cSecondHelpText::LeftChevronArea)));
    } else {
        Player().OnNearPoint(kChevronPoint, kChevronNear, MakeCallback(MVK_SCRIPT_FN(cSecondHelpText::GiveChevronHelp)));
    }
    if (step > 3) return;
    if (!IsInVehicle()) {
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cSecondHelpText::DefaultPause)));
        return;
    }
    // step is 0 to 3 here. Once the text at index 3 has been shown it becomes 4, and the next pass
    // returns above.
    text = kDriveHelps[static_cast<size_t>(step)];
    if (!ShowHelp(static_cast<uint16_t>(text), kShownFrames)) {
        Start(kRetryFrames);
        return;
    }
    if (step == 0) TouchControlLayer::StartControlTimer(2, kControlFlashSeconds);
    if (step == 1) TouchControlLayer::StartControlTimer(1, kControlFlashSeconds);
    ++step;
    Start(kNextDelay);
}

void cSecondHelpText::GiveChevronHelp() {
    // Drops a drive text still waiting its turn. The wait starts again when the player leaves the
    // point or, if he was in a vehicle, when he gets out.
    ClearCallbacks();
    chevronShown = true;
    if (IsInVehicle()) {
        ShowHelp(kChevronInCarHelp, 0);
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cSecondHelpText::DefaultPause)));
    } else {
        ShowHelp(kChevronOnFootHelp, 0);
    }
    Player().OnFarFromPoint(kChevronPoint, kChevronFar, MakeCallback(MVK_SCRIPT_FN(cSecondHelpText::LeftChevronArea)));
}

void cSecondHelpText::LeftChevronArea() {
    ClearCallbacks();
    // Has to be false before Start, which then arms the near trigger again.
    chevronShown = false;
    ContextHelp().DismissHelp();
    Start(kRetryFrames);
}

void cSecondHelpText::DefaultPause() { Start(kRetryFrames); }

}  // namespace kena01
