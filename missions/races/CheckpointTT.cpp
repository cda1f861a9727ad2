/*
 * Runs a timed checkpoint course from the title to the results, as a chain of states joined by
 * waits, fades and events. The set-up puts the player into the course vehicle behind a faded
 * screen, the count-in creates the clock, and the drive then alternates between updating the blips
 * and counting down while he is on foot. Blips report back as they are collected, and the last one
 * finishes the course. Passes and failures compete for one latch, so the first end wins; each
 * cleans up and then fires the handle given to Start. The results run later, when the owner asks
 * for them.
 */
#include "missions/races/CheckpointTT.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/ProgressRecord.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/DeviceIdiom.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/StatisticsCommands.h"

namespace races {

namespace {

constexpr int32_t kFadeFrames = 15;
constexpr int32_t kTitleFrames = 90;
constexpr int32_t kSetupFrames = 10;
constexpr int32_t kCountFrames = 30;
constexpr int32_t kSecondFrames = 30;
// The lock and the skip wait add up to 60 + 150 = 210 frames, the same as kResultFrames, so the
// result texts last until the results end by themselves. Change one and the others have to follow.
constexpr int32_t kResultLockFrames = 60;
constexpr int32_t kResultSkipFrames = 150;

constexpr uint16_t kCourseTitleText = 1327;
constexpr uint16_t kBackInText = 1332;
constexpr uint16_t kBackInNowText = 1333;
constexpr uint16_t kTargetCounterText = 1335;
constexpr uint16_t kCheckpointsText = 1336;
constexpr uint16_t kTargetBestText = 1337;
constexpr uint16_t kTargetGoldText = 1338;
constexpr uint16_t kTargetSilverText = 1339;
constexpr uint16_t kTargetBronzeText = 1340;
constexpr uint16_t kMedalTitleText = 1341;
constexpr uint16_t kMedalLineText = 1342;
constexpr uint16_t kNoMedalTitleText = 1343;
constexpr uint16_t kNoMedalLineText = 1344;
constexpr uint16_t kGoText = 134;
constexpr uint16_t kClockText = 264;
constexpr std::array<uint16_t, 3> kCountTexts{274, 275, 276};
// The third count is shown for 25 of its 30 frames, which leaves a gap of five frames before the
// go text.
constexpr std::array<int32_t, 3> kCountShowFrames{30, 30, 25};

constexpr int32_t kCountSound = 700;
constexpr int32_t kGoSound = 701;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kCountFont = 5;
constexpr int32_t kCountY = 334;
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kCentreX = 512;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredFrames = 210;
// Three counts of 30 frames: the objective with the time to beat stays up for the whole count-in.
constexpr int32_t kObjectiveFrames = 90;

constexpr int32_t kTitleFont = 3;
constexpr int32_t kLineFont = 2;
constexpr int32_t kTitleY = 90;
constexpr int32_t kLineGap = 95;
constexpr int32_t kResultFrames = 210;
constexpr float kResultScale = 1.5f;
constexpr int32_t kPromptLayout = 2;
constexpr int32_t kPromptIcon = 88;
constexpr int32_t kConfirmButton = 42;

constexpr int32_t kStartRadius = 60 * kFixedOne;
constexpr int32_t kWarpHeight = 20 * kFixedOne;
constexpr sFixedVector kOldVehiclePlace{100 * kFixedOne, 0, 50 * kFixedOne};
constexpr int32_t kCourseTuning = 65;
constexpr int32_t kUsualTuning = 100;
constexpr int32_t kCoursePercent = 50;
constexpr int32_t kUsualPercent = 100;
constexpr uint8_t kCourseLevelA = 50;
constexpr uint8_t kCourseLevelB = 50;
constexpr uint8_t kCourseLevelC = 0;
constexpr uint8_t kUsualLevel = 100;
constexpr int32_t kVehicleBlipKind = 4;
constexpr int32_t kVehicleBlipType = 9;

// The course whose last stretch runs through a gate, and that gate's closed
// position.
constexpr int32_t kGatedActivity = 75;
// Rounds to the nearest 4.12 step with the half away from zero, as the cast alone would cut
// negative coordinates towards zero.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0 + (units < 0 ? -0.5 : 0.5)); }
constexpr sFixedVector kCourseGate{U(-669.96), U(1139.35), 0};

// Totals by medal level, not steps: someone who already has bronze (100) and now earns gold (500)
// is paid the 400 between them.
constexpr std::array<int32_t, 4> kRewards{0, 100, 250, 500};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

void ShowCentred(uint16_t text, int32_t frames) {
    // Centres by measured width: a text 300 wide starts at 512 - 150 = 362. The width must be
    // measured in the font that is drawn.
    ShowCountdownText(text, kCentreX - GetTextWidth(kCountFont, text) / 2, kCountY, kCountFont, kScreenWidth, frames);
}

// Works in double because the squares do not fit 32 bits: 500 units are 2048000 in 4.12, and the
// square of that is about 4.2e12. The result is again 4.12.
int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

}  // namespace

// The clamp keeps the index inside the table, so a level below 0 pays nothing and one above 3 pays
// as gold.
int32_t CourseReward(int32_t level) { return kRewards[static_cast<size_t>(std::clamp(level, 0, 3))]; }

// Limits are in frames and inclusive. With gold at 65 seconds, 1950 frames still earn gold and
// 1951 earn silver. A time below one frame counts as no time and earns nothing.
int32_t CourseMedal(int32_t frames, int32_t gold, int32_t silver, int32_t bronze) {
    if (frames < 1) return 0;
    if (frames <= gold) return 3;
    if (frames <= silver) return 2;
    if (frames <= bronze) return 1;
    return 0;
}

int32_t GetCourseBestTime(int32_t slot) {
    return cProgressRecord::GetSingleValue(kCourseBestEntry + static_cast<uint32_t>(slot));
}

void SetCourseBestTime(int32_t slot, int32_t frames) {
    // The record takes 16 bits, hence the upper clamp at 65535 frames, a little over 36 minutes.
    // The lower clamp keeps a stored time at 1 or more, because Finished reads a value below 1 as
    // no best time yet.
    cProgressRecord::SetSingleValue(kCourseBestEntry + static_cast<uint32_t>(slot),
                                    static_cast<uint16_t>(std::clamp(frames, 1, 0xffff)));
}

std::array<int32_t, 5> cCheckpointTT::Digits(int32_t frames) {
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t hundredths = 0;
    FramesToTime(std::max(frames, 0), minutes, seconds, &hundredths);
    // Only the last digit of the minutes is kept, so twelve minutes show as 2. The order of the
    // five digits is what the formatted texts and the target clock in ClockIn_Go rely on.
    return {minutes % 10, seconds / 10, seconds % 10, hundredths / 10, hundredths % 10};
}

// Picks the next thing to beat: a player without a medal is shown the bronze limit, one with
// silver the gold limit. From gold on, the target is his own best time.
cCheckpointTT::sTarget cCheckpointTT::TargetByMedal(int32_t level) const {
    switch (level) {
        case 0: return {kTargetBronzeText, bronzeTime};
        case 1: return {kTargetSilverText, silverTime};
        case 2: return {kTargetGoldText, goldTime};
        default: return {kTargetBestText, GetCourseBestTime(courseSlot)};
    }
}

// --- start and clean-up ------------------------------------------------------------------------

void cCheckpointTT::Start(int32_t activityId, int32_t model, std::span<const sFixedVector> list,
                          const sFixedVector* start, int32_t heading, const sCallbackHandle& finished,
                          int32_t goldSeconds, int32_t silverSeconds, int32_t bronzeSeconds) {
    // Hidden until SetupTT shows him again behind the fade; Cleanup does the same for a course
    // that ends earlier.
    Player().SetVisible(false);
    courseStarted = 0;
    activity = activityId;
    courseSlot = activityId - kFirstCourseActivity;
    LoadMissionText(kCourseTextTable);
    SwitchAmbient(false);
    SetPlayerByteG(0, kCourseLevelC);
    SetPlayerByteE(0, kCourseLevelA);
    SetPlayerByteF(0, kCourseLevelB);
    // Only the pointer is kept, not a copy, so the list and the start point must outlive the
    // course. A list longer than kMaxCheckpoints is cut to that length, which keeps every index
    // inside the blips array.
    checkpoints = list.data();
    checkpointCount = static_cast<int32_t>(std::min<size_t>(list.size(), kMaxCheckpoints));
    finishedHandle = finished;
    startPoint = start;
    startHeading = heading;
    // Seconds become frames at 30 to the second, 65 giving 1950, so that they compare directly
    // with the clock's value in Finished.
    goldTime = goldSeconds * 30;
    silverTime = silverSeconds * 30;
    bronzeTime = bronzeSeconds * 30;
    // Requested this early so that the model can load during the title; SetupTT waits for it
    // before the vehicle is created.
    vehicleModel.Request(model);
    // The course's ends, whichever state the player is lost in.
    NameEndPaths(MVK_SCRIPT_FN(cCheckpointTT::Fail_PlayerDeadOrBusted), MVK_SCRIPT_FN(cCheckpointTT::MissionFailed),
                 MVK_SCRIPT_FN(cCheckpointTT::Finished), MVK_SCRIPT_FN(cCheckpointTT::Results),
                 MVK_SCRIPT_FN(cCheckpointTT::Results_CanSkip), MVK_SCRIPT_FN(cCheckpointTT::Results_CheckMedal),
                 MVK_SCRIPT_FN(cCheckpointTT::EndTheMissionregardless));
    TakePlayerControl(1, 0);
    if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
    WaitFrames(kTitleFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Start_WaitForTitle)));
}

void cCheckpointTT::SwitchAmbient(bool on) {
    SetAmbientAccidentsEnabled(on);
    SetAmbientTrucksEnabled(on);
    SetAmbientCriminalsEnabled(on);
    SetAmbientTaxisEnabled(on, on, on, on);
}

void cCheckpointTT::Cleanup() {
    // Callbacks go first, so that no wait or event of the course can arrive while its objects are
    // being taken down. The steps below test their handles because a course may end before the
    // set-up has created anything.
    ClearCallbacks();
    ClearCentredText();
    ClearObjective();
    RemoveResultTexts();
    Player().SetPercentParam(kUsualPercent);
    SetPlayerByteE(0, kUsualLevel);
    SetPlayerByteF(0, kUsualLevel);
    SetPlayerByteG(0, kUsualLevel);
    // The prompt's whole watch goes, not only its callbacks: the HUD's quit
    // button would otherwise reach a course that is over.
    quitPrompt.Stop();
    clock.Destroy();
    target.Destroy();
    counter.Destroy();
    if (startArea.IsValid()) startArea.SetCarGensOff(false);
    startArea.Clear();
    for (cCheckpointBlips& blip : blips) blip.Clear();
    vehicleMarker.Clear();
    if (vehicle.IsValid()) {
        vehicle.SetDamagePercent(kUsualTuning);
        vehicle.Reset();
    }
    // The kept car was stowed at the set-up: without this it would be gone
    // after every course. Taking the course vehicle made that the kept one,
    // so the player's own car is put back where he left it and kept again.
    ParkPreservedCar(false);
    // If the player's own car is still the kept one, as when the course ended before he sat in the
    // course vehicle, it is not moved. A car that was destroyed in the meantime is not put back
    // either.
    if (keptCar.IsValid() && keptCar.IsAlive() && !PreservedCar().Equals(keptCar)) {
        keptCar.SetPosition(keptCarAt, 0, 1);
        keptCar.SetHeading(keptCarHeading);
        keptCar.SetImmovable(false);
        PreserveCar(keptCar);
    }
    keptCar.Reset();
    SwitchAmbient(true);
    // A course ended before its set-up leaves the player hidden.
    Player().SetVisible(true);
}

void cCheckpointTT::RemoveResultTexts() {
    RemoveScriptText(mTitle);
    RemoveScriptText(mLine);
}

// True for the first caller alone. Both FailWith and Finished must pass through here before they
// change anything, so a clock that expires just after the last checkpoint cannot turn a pass into
// a failure.
bool cCheckpointTT::TakeLatch() {
    if (finishedLatch != 0) return false;
    finishedLatch = 1;
    return true;
}

bool cCheckpointTT::IsCourseVehicle(const Vehicle& other) const {
    // Both handles are tested before the entities are compared, so that two empty handles do not
    // count as a match.
    return other.IsValid() && vehicle.IsValid() && other.GetEntity() == vehicle.GetEntity();
}

void cCheckpointTT::OnEnterState() {
    // Once an end has taken the latch, no failure is watched any more: the states that follow, the
    // results among them, must not lead back into one.
    if (finishedLatch != 0) return;
    if (courseStarted != 0) quitPrompt.SetHandle(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Cleanup)));
    if (vehicle.IsValid() && vehicle.IsAlive()) {
        vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Fail_VehicleDestroyed)));
        vehicle.OnInWater(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Fail_VehicleDestroyed)));
    }
    // The clock exists only from ClockIn_Go on, so its expiry is first watched by the state
    // entered after that.
    if (clock.Exists()) clock.OnExpired(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Fail_TookTooLong)));
    if (IsPlayerUp()) {
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Fail_PlayerDeadOrBusted)));
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Fail_PlayerDeadOrBusted)));
    }
}

void cCheckpointTT::CheckpointCollected() {
    ++collectedCount;
    // The count is compared with the length of the list, so the order of collection does not
    // matter: with 29 checkpoints the 29th call finishes the course.
    if (collectedCount >= checkpointCount && finishedLatch == 0) SetState(MVK_SCRIPT_FN(cCheckpointTT::Finished));
}

// --- the set-up --------------------------------------------------------------------------------

void cCheckpointTT::Start_WaitForTitle() {
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::SetupTT));
    // On a screen that is already dark there is nothing to fade, so the set-up is entered
    // directly.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        SetState(MVK_SCRIPT_FN(cCheckpointTT::SetupTT));
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, next, true, true);
}

void cCheckpointTT::SetupTT() {
    Player().SetVisible(true);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_SetupTT_Part2)));
}

// The Set_ methods are the callback side of a state change: a wait, fade or event ends in one of
// them, and its SetState makes the next step the current state.
void cCheckpointTT::Set_SetupTT_Part2() { SetState(MVK_SCRIPT_FN(cCheckpointTT::SetupTT_Part2)); }

void cCheckpointTT::SetupTT_Part2() {
    const ScriptPlayer& player = Player();
    player.SetWantedLevel(0, false, false, true);
    player.SetPercentParam(kCoursePercent);
    TakePlayerControl(1, 0);
    ClearObjective();
    PrintCentredText(kCourseTitleText, kCentredFont, kCentredFrames, 1);
    const sFixedVector start = startPoint != nullptr ? *startPoint : sFixedVector{};
    startArea.SetCentreRadius(start, kStartRadius);
    startArea.SetCarGensOff(true);

    // The kept car as the player left it: the course vehicle becomes the
    // kept one once he is put into it.
    keptCar = PreservedCar();
    if (keptCar.IsValid()) {
        keptCarAt = keptCar.GetPosition();
        keptCarHeading = keptCar.GetHeading();
    }
    Vehicle old = player.GetVehicle();
    const sFixedVector raised{start.x, start.y, kWarpHeight};
    // He leaves the old vehicle before it is moved away, or he would go along with it. The raised
    // point holds him above the start until the course vehicle stands there.
    if (old.IsValid()) {
        player.WarpOutOfVehicleTo(raised, 1, 0);
    } else {
        player.SetPosition(raised, 1);
    }
    // Stowed before the old vehicle is moved away: when that is the kept
    // car, it comes back where the player left it, not up out of reach.
    ParkPreservedCar(true);
    if (old.IsValid()) {
        old.SetPosition(kOldVehiclePlace, 0, 1);
        old.SetImmovable(true);
    }
    startArea.Clear(true, true, true, true, false);

    vehicle = creation::CreateVehicle(vehicleModel, 0, -1, 0);
    // Without a vehicle the set-up still runs on. The player is then on foot at the start of the
    // drive, and OutOfCar fails the course because the vehicle is not valid.
    if (vehicle.IsValid()) {
        vehicle.SetPosition(start, 0, 1);
        vehicle.SetHeading(startHeading);
        // The old vehicle's colour is carried over, which is why its handle is released only
        // further down.
        if (old.IsValid()) vehicle.SetColour(old.GetColour());
        player.WarpIntoVehicle(vehicle, 0, 0);
        vehicle.SetDamagePercent(kCourseTuning);
    }
    old.Reset();

    for (int32_t k = 0; k < checkpointCount; ++k) {
        blips[static_cast<size_t>(k)].Assign(&checkpoints[k], this, Distance(checkpoints[k], start));
    }
    distanceOrderLength = checkpointCount;
    // Slots past the list hold -1, which readers must skip. The sort then puts the nearest
    // checkpoint first; for CMXB_07 the order begins 0, 2, 5, 7, 1, at about 23, 56, 58, 70 and 72
    // units from the start. Being stable, it keeps equal distances in list order.
    for (int32_t k = 0; k < kMaxCheckpoints; ++k) distanceOrder[static_cast<size_t>(k)] = k < checkpointCount ? k : -1;
    std::stable_sort(distanceOrder.begin(), distanceOrder.begin() + distanceOrderLength, [this](int32_t a, int32_t b) {
        return blips[static_cast<size_t>(a)].distance < blips[static_cast<size_t>(b)].distance;
    });

    storedLevel = GetActivityMedalLevel(static_cast<uint32_t>(activity));
    // Fixed before the drive, so the objective and the target on the HUD show the same time
    // throughout.
    const sTarget line = TargetByMedal(storedLevel);
    targetText = line.text;
    targetDigits = Digits(line.frames);

    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    // Control is handed back above but held here for the count-in. ClockIn_Go reverses the
    // cutscene mode, the control lock, the control state and the PDA input, so a change to one
    // side needs its counterpart there.
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
    player.SetPlayerFlagA(true);
    if (activity == kGatedActivity && gScriptMain.HasGateManager()) {
        gScriptMain.GateManager().SetGateModeAt(kCourseGate, cGate::kHeldOpen);
    }
    WaitFrames(kSetupFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_AllSetup)));
}

void cCheckpointTT::Set_AllSetup() { SetState(MVK_SCRIPT_FN(cCheckpointTT::AllSetup)); }

void cCheckpointTT::AllSetup() {
    if (!IsFadedOut(GetPlayer(0), true, false)) {
        SetState(MVK_SCRIPT_FN(cCheckpointTT::ReadyToBegin));
        return;
    }
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_ReadyToBegin)), true, true);
}

void cCheckpointTT::Set_ReadyToBegin() { SetState(MVK_SCRIPT_FN(cCheckpointTT::ReadyToBegin)); }

void cCheckpointTT::ReadyToBegin() {
    SetState(MVK_SCRIPT_FN(cCheckpointTT::ClockIn_3));
    // Digits go in with the text: a player holding bronze on a course with silver at 70 seconds
    // sees 1, 1, 0, 0, 0 filled in.
    PrintObjectiveFormatted(targetText, targetDigits, PackObjective(kObjectiveFrames, true, false));
}

// --- the count-in -------------------------------------------------------------------------------

void cCheckpointTT::ClockIn_3() {
    ShowCentred(kCountTexts[0], kCountShowFrames[0]);
    PlaySound(kCountSound, kSoundVolume, 13, false, 0, 63);
    WaitFrames(kCountFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_ClockIn_2)));
}

void cCheckpointTT::Set_ClockIn_2() { SetState(MVK_SCRIPT_FN(cCheckpointTT::ClockIn_2)); }

void cCheckpointTT::ClockIn_2() {
    ShowCentred(kCountTexts[1], kCountShowFrames[1]);
    PlaySound(kCountSound, kSoundVolume, 13, false, 0, 63);
    const sFixedVector at = Player().GetPosition();
    for (int32_t k = 0; k < checkpointCount; ++k) {
        cCheckpointBlips& blip = blips[static_cast<size_t>(k)];
        // Update creates the markers, which are then hidden and shown again from the nearest
        // outwards. It can do more than that: with the player at the start of CMXB_07 the first
        // checkpoint is 15.96 and 16.64 units away in x and y, inside the close square, so its
        // prop appears and its circle is armed during the count-in.
        blip.Update(at);
        blip.ShowMarker(false);
    }
    for (int32_t i = 0; i < distanceOrderLength; ++i) {
        const int32_t k = distanceOrder[static_cast<size_t>(i)];
        if (k >= 0) blips[static_cast<size_t>(k)].ShowMarker(true);
    }
    WaitFrames(kCountFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_ClockIn_1)));
}

void cCheckpointTT::Set_ClockIn_1() { SetState(MVK_SCRIPT_FN(cCheckpointTT::ClockIn_1)); }

void cCheckpointTT::ClockIn_1() {
    ShowCentred(kCountTexts[2], kCountShowFrames[2]);
    PlaySound(kCountSound, kSoundVolume, 13, false, 0, 63);
    WaitFrames(kCountFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_ClockIn_Go)));
}

void cCheckpointTT::Set_ClockIn_Go() { SetState(MVK_SCRIPT_FN(cCheckpointTT::ClockIn_Go)); }

void cCheckpointTT::ClockIn_Go() {
    RemoveObjectiveText(nullptr);
    ShowCentred(kGoText, kCountFrames);
    PlaySound(kGoSound, kSoundVolume, 13, false, 0, 63);
    // The clock and the counter are given addresses, not values, so clockLimit, collectedCount and
    // checkpointCount have to be members that live as long as the HUD elements do.
    clockLimit = kClockLimit;
    const int32_t x = MissionHudLeftX();
    const bool phone = IsPhoneDevice();
    // A clock counting up reads its word as the value it expires at.
    clock.Create(x - 15, phone ? 200 : 160, 3, kClockText, &clockLimit, nullptr, 0);
    clock.SetDisplayMode(3);
    targetValue = kClockLimit;
    target.Create(x, phone ? 236 : 196, 3, kTargetCounterText, &targetValue, nullptr, 0);
    // The whole seconds are put together again from the digits, 1, 1, 5 giving 75; hundredths are
    // dropped. The pause keeps the target standing still beside the running clock.
    target.SetSeconds(targetDigits[0] * 60 + targetDigits[1] * 10 + targetDigits[2]);
    target.Pause();
    counter.Create(x, phone ? 260 : 220, 0, kCheckpointsText, &collectedCount, &checkpointCount, 0);
    SetWidescreen(GetPlayer(0), false, 0);
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(false);
    player.SetControlLock(1, 1);
    player.SetControlState(false, false);
    SetPdaInputAllowed(true);
    // Comes after the clock is created: OnEnterState subscribes to the expiry only when a clock
    // exists.
    BeginRace();
}

void cCheckpointTT::BeginRace() { SetState(MVK_SCRIPT_FN(cCheckpointTT::StartState)); }

// --- the course ---------------------------------------------------------------------------------

void cCheckpointTT::StartState() {
    quitPrompt.Setup(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Cleanup)));
    courseStarted = 1;
    // Entered at the go and again after each return to the course vehicle. In a vehicle, the exit
    // is watched and the update loop starts; on foot, the countdown begins with its full length.
    if (Player().GetVehicle().IsValid()) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_BeginOutOfCar)));
        UpdateRace();
        return;
    }
    outOfCarCountdown = kOutOfCarSeconds;
    SetState(MVK_SCRIPT_FN(cCheckpointTT::OutOfCar));
}

void cCheckpointTT::UpdateRace() {
    const sFixedVector at = Player().GetPosition();
    for (int32_t k = 0; k < checkpointCount; ++k) {
        // A collection may end the course in the middle of the walk.
        if (finishedLatch != 0) return;
        blips[static_cast<size_t>(k)].Update(at);
    }
    if (finishedLatch != 0) return;
    // The loop keeps itself alive by this wait, so a state that replaces StartState has to start
    // it again, as the way back through BackInCar does.
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::UpdateRace)));
}

void cCheckpointTT::Set_BeginOutOfCar() {
    // A new exit gets the full countdown, while Set_OutOfCar goes on with what is left of it.
    outOfCarCountdown = kOutOfCarSeconds;
    SetState(MVK_SCRIPT_FN(cCheckpointTT::OutOfCar));
}

void cCheckpointTT::Set_OutOfCar() { SetState(MVK_SCRIPT_FN(cCheckpointTT::OutOfCar)); }

void cCheckpointTT::OutOfCar() {
    // Each pass shows the count, lowers it and waits one second. From 3 the player sees 3, then 2,
    // then the last-second text, and the pass after that fails him.
    if (outOfCarCountdown < 1) {
        FailWith(kFailOnFoot);
        return;
    }
    // A course vehicle gone from the world fails as a destroyed one does:
    // finishing here would pay and store a time with checkpoints left.
    if (!vehicle.IsValid()) {
        FailWith(kFailVehicle);
        return;
    }
    // The reduced damage setting holds only while he drives; BackInCar sets it again.
    vehicle.SetDamagePercent(kUsualTuning);
    if (!vehicle.IsDrivable()) return;
    if (outOfCarCountdown <= 1) {
        // One frame longer than the wait, so the line does not vanish between two passes.
        PrintObjective(kBackInNowText, kSecondFrames + 1, true, false);
    } else {
        const std::array<int32_t, 1> values{outOfCarCountdown};
        PrintObjectiveFormatted(kBackInText, values, PackObjective(kSecondFrames + 1, true, false));
    }
    // Nothing can be collected on foot. Clear leaves the collected flags alone, so after his
    // return Update rebuilds just the blips that are still open.
    for (int32_t k = 0; k < checkpointCount; ++k) blips[static_cast<size_t>(k)].Clear();
    // The countdown passes here every second, and the test keeps it from making a second marker.
    if (!vehicleMarker.IsValid()) {
        vehicleMarker = CreateMarkerOnEntity(vehicle, kVehicleBlipKind, 1);
        ConfigureMarker(vehicleMarker, kVehicleBlipType, 0, kFixedOne, 0);
    }
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_BackInCar)));
    --outOfCarCountdown;
    WaitFrames(kSecondFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_OutOfCar)));
}

void cCheckpointTT::Set_BackInCar() { SetState(MVK_SCRIPT_FN(cCheckpointTT::BackInCar)); }

void cCheckpointTT::BackInCar() {
    ClearObjective();
    if (IsCourseVehicle(Player().GetVehicle())) {
        vehicleMarker.Clear();
        vehicle.SetDamagePercent(kCourseTuning);
        SetState(MVK_SCRIPT_FN(cCheckpointTT::StartState));
        return;
    }
    // Another vehicle is still no course vehicle: the count on foot goes on.
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_BackInCar)));
    WaitFrames(kSecondFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_OutOfCar)));
}

// --- the ends -----------------------------------------------------------------------------------

void cCheckpointTT::FailWith(uint16_t text) {
    // A later failure must not replace the text of the first, so the latch is taken before
    // anything is stored.
    if (!TakeLatch()) return;
    failText = text;
    SetState(MVK_SCRIPT_FN(cCheckpointTT::MissionFailed));
}

void cCheckpointTT::Fail_VehicleDestroyed() { FailWith(kFailVehicle); }
void cCheckpointTT::Fail_TookTooLong() { FailWith(kFailTime); }
// Zero stands for no text; the module then sends its report without one.
void cCheckpointTT::Fail_PlayerDeadOrBusted() { FailWith(0); }

void cCheckpointTT::MissionFailed() {
    ClearCallbacks();
    // The receiver of the handle ends the mission, so the clean-up and the passed flag have to be
    // complete before it fires.
    Cleanup();
    passed = 0;
    finishedHandle.Fire();
}

void cCheckpointTT::Finished() {
    if (!TakeLatch()) return;
    resultText = 0;
    // Read before Cleanup destroys the clock. The digits and the medal flag are kept in members
    // because the results are drawn long after it has gone.
    const int32_t t = clock.GetValue();
    timeDigits = Digits(t);
    const int32_t medal = CourseMedal(t, goldTime, silverTime, bronzeTime);
    gotMedal = medal >= 1 ? 1 : 0;
    const int32_t best = GetCourseBestTime(courseSlot);
    const int32_t level = GetActivityMedalLevel(static_cast<uint32_t>(activity));
    paid = 0;
    // Money and medal depend on a new best time, and equalling the old one counts. A first run in
    // bronze time pays 100 and stores level 1; a later gold run pays 500 - 100 = 400. A first run
    // without a medal stores its time but pays nothing, since level 0 is unchanged.
    if (best < 1 || t <= best) {
        SetCourseBestTime(courseSlot, t);
        resultText = kNewBestText;
        if (medal != level) {
            medalChanged = 1;
            if (level != 3) {
                const int32_t money = CourseReward(medal) - CourseReward(level);
                if (money > 0) {
                    Player().AddMoney(money);
                    AddActivityEarnings(money);
                    paid = money;
                }
                AwardActivityMedal(static_cast<uint32_t>(activity), medal);
                if (medal >= 1) RequestAutosave();
            }
        }
    }
    ClearCallbacks();
    Cleanup();
    passed = 1;
    finishedHandle.Fire();
}

void cCheckpointTT::WatchResultsEnd() {
    // OnEnterState no longer subscribes anything after the end, so the results watch for death and
    // arrest themselves. Either one just closes the results: time, medal and money are already
    // settled.
    if (!IsPlayerUp()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_EndTheMission)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_EndTheMission)));
}

void cCheckpointTT::Results() {
    TakePlayerControl(0, 0);
    TouchControlLayer::EnterScriptMode(kPromptLayout, kPromptIcon);
    // Set before the widths and the height are measured, since they must match the scale that is
    // drawn, and put back to 1 afterwards so that other texts keep their size.
    SetTextScaleByDevice(kResultScale, kResultScale);
    ClearCentredText();
    RemoveResultTexts();
    const uint16_t title = gotMedal != 0 ? kMedalTitleText : kNoMedalTitleText;
    mTitle = ShowCountdownText(title, kCentreX - GetTextWidth(kTitleFont, title) / 2, kTitleY, kTitleFont,
                               kScreenWidth, kResultFrames);
    const uint16_t lineText = gotMedal != 0 ? kMedalLineText : kNoMedalLineText;
    // The second line is placed from the title's measured height: a title 40 high puts it at 95 +
    // 40 = 135.
    const int32_t y = kLineGap + GetTextHeight(kTitleFont, title);
    mLine = ShowScriptText(FormatText(lineText, timeDigits),
                           kCentreX - GetFormattedTextWidth(kLineFont, lineText, timeDigits) / 2, y, kLineFont,
                           kScreenWidth, kResultFrames);
    SetTextScaleByDevice(1.0f, 1.0f);
    if (resultText != 0) PrintObjectiveFormatted(resultText, timeDigits, PackObjective(kResultFrames, true, false));
    WatchResultsEnd();
    // The confirm button is not watched during these 60 frames, so a press left over from the
    // drive cannot close the results unseen.
    WaitFrames(kResultLockFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_ResultsCanSkip)));
}

void cCheckpointTT::Set_ResultsCanSkip() { SetState(MVK_SCRIPT_FN(cCheckpointTT::Results_CanSkip)); }

void cCheckpointTT::Results_CanSkip() {
    // Subscribed again because a new state has been entered since Results.
    WatchResultsEnd();
    OnPadButton(GetPad(0), kConfirmButton, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_EndTheMission)));
    if (medalChanged != 0) {
        // A new medal's message ends the results once it has gone.
        Results_CheckMedal();
        return;
    }
    WaitFrames(kResultSkipFrames, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Set_EndTheMission)));
}

void cCheckpointTT::Results_CheckMedal() {
    // Looks again each frame until no help text is up. The confirm button stays watched meanwhile,
    // so the player can leave earlier.
    if (GetCurrentHelpText() != kNoHelpText) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCheckpointTT::Results_CheckMedal)));
        return;
    }
    Set_EndTheMission();
}

void cCheckpointTT::Set_EndTheMission() { SetState(MVK_SCRIPT_FN(cCheckpointTT::EndTheMissionregardless)); }

void cCheckpointTT::EndTheMissionregardless() {
    ClearCallbacks();
    ClearCentredText();
    ClearObjective();
    RemoveResultTexts();
    // The counterpart of the control and touch-layer calls in Results. All of it comes before the
    // handle fires, as the module's Passed then ends the mission.
    RestorePlayerControl(0, 1);
    TouchControlLayer::LeaveScriptMode();
    resultsDone.Fire();
}

}  // namespace races
