/*
 * Runs a time-trial module as a loop of scripted states: the vehicle model is loaded, the player
 * picks a course while its checkpoints are flown over, the race runs, and the selection opens
 * again until he quits or dies. The module owns the preview's course list, the props and the race,
 * and is told of progress through callback handles given to the selection and the race. Both sides
 * read the shared course table, which has to be loaded before the selection starts. Timers drive
 * the flight and the menu, so each part clears its own callbacks before control moves on.
 */
#include "missions/time_trials/TimeTrialModule.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "engine/core/ProgressRecord.h"
#include "engine/renderer/TextTable.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/SpawnPoints.h"

namespace timetrial {

namespace {

constexpr int32_t kPlayer = 0;
constexpr uint32_t kFailKindDead = 0;
constexpr uint32_t kFailKindLeft = 1;
constexpr int32_t kSelectFadeFrames = 10;
constexpr int32_t kFirstFadeInFrames = 30;
// Frames the flight runs behind the black screen before the view is faded in.
constexpr int32_t kPreviewSettle = 10;
// Five units, at the 4096 steps to a unit that the course margin below also uses.
constexpr int32_t kParkingRadius = 20480;
constexpr int32_t kPromptIcon = 89;
// The selection's help lines: select, step, cancel.
constexpr uint32_t kHelpSelect = 371;
constexpr uint32_t kHelpStep = 374;
constexpr uint32_t kHelpCancel = 373;
constexpr uint16_t kTextLocked = 1333;
constexpr uint16_t kTextCourseNumber = 1334;
constexpr uint16_t kTextBestLap = 1336;
constexpr uint16_t kTextBronzeTime = 1337;
constexpr uint16_t kTextBestTime = 1338;
// The course box the race warns at, grown by 70 units on every side.
constexpr int32_t kCourseMargin = 0x46000;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

bool IsPlayerUp() {
    const ScriptPlayer& player = Player();
    return player.IsValid() && player.IsAlive();
}

// The box round the course's checkpoints grown by the race's warning
// margin on every side.
void CourseBox(std::span<const sFixedVector> points, sFixedVector& centre, sFixedVector& halfSize) {
    // Starts from the first checkpoint, so the span must not be empty; LoadPreview_OnFadedOut
    // checks that before calling.
    int32_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const sFixedVector& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Half the extent is added to the lower edge. For x from 40960 to 122880 the centre is 81920
    // and the half size 40960 + 286720 = 327680. Height is taken from the first checkpoint alone.
    centre = {minX + (maxX - minX) / 2, minY + (maxY - minY) / 2, points[0].z};
    halfSize = {(maxX - minX) / 2 + kCourseMargin, (maxY - minY) / 2 + kCourseMargin, 0};
}

}  // namespace

// ---- the course preview ----

void cTTCoursePreview::ComputeLeg(int32_t from, int32_t to) {
    // Works out direction, length and number of frames for the flight between two checkpoints.
    // Start and Update call it whenever current and next change, and Update relies on all three
    // results.
    const sFixedVector& a = checkpoints[from];
    const sFixedVector& b = checkpoints[to];
    const sFixedVector delta{b.x - a.x, b.y - a.y, b.z - a.z};
    // Widened to 64 bits before multiplying, because the square of a fixed-point distance soon
    // exceeds 32 bits.
    const auto square = [](int32_t v) { return static_cast<uint64_t>(static_cast<int64_t>(v) * v); };
    const auto length =
        static_cast<uint64_t>(std::sqrt(static_cast<double>(square(delta.x) + square(delta.y) + square(delta.z))));
    // Capped so that the cast to a signed 32-bit length cannot overflow.
    legLength = static_cast<int32_t>(std::min<uint64_t>(length, INT32_MAX));
    // Whole frames in the leg, rounded down: a length of 10000 at a speed of 3000 gives 3. The
    // shifts up and down cancel out, and the length is below 2^31, so the shifted value fits in 64
    // bits.
    legSteps =
        speed > 0
            ? static_cast<int32_t>(((static_cast<uint64_t>(legLength) << 32) / static_cast<uint64_t>(speed)) >> 32)
            : 0;
    // Two equal checkpoints make a leg of no length: it has no direction to
    // normalise and is left at once.
    if (legLength == 0) {
        direction = sFixedVector{};
        legSteps = 0;
        return;
    }
    NormaliseVector(direction, delta);
}

// Puts the hidden player on the first checkpoint, hangs the camera on him and begins the flight.
// The table is kept by pointer, so it must outlive the flight. With no table, no points or no
// speed it only stops an earlier flight.
void cTTCoursePreview::Start(const sFixedVector* table, int32_t points, int32_t perFrame) {
    ClearCallbacks();
    checkpoints = table;
    count = points;
    speed = perFrame;
    if (checkpoints == nullptr || count < 1 || speed < 1) return;
    current = 0;
    // A single checkpoint is its own successor, which gives a leg of no length that starts over
    // every frame.
    next = count > 1 ? 1 : 0;
    const ScriptPlayer& player = Player();
    // A seated player has to be taken out of his vehicle to be placed; otherwise his position is
    // set directly.
    if (player.GetVehicle().IsValid()) {
        player.WarpOutOfVehicleTo(checkpoints[0], 1, 0);
    } else {
        player.SetPosition(checkpoints[0], 1);
    }
    player.TurnToFacePoint(checkpoints[next]);
    // From here on the player only carries the camera: locked, unseen and moved by Update. The
    // selection's cleanup has to undo this before he can play again.
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
    player.SetVisible(false);
    player.SetIntSetting(0);
    stepsDone = 0;
    travelled = 0;
    position = checkpoints[0];
    // Must come before the first Update, which reads the leg's direction and step count.
    ComputeLeg(current, next);
    const sFixedVector camera{checkpoints[0].x, checkpoints[0].y, kCameraHeight};
    SetStaticCameraOnEntity(GetPlayer(kPlayer), camera, player, 0, 0);
    SetCameraTypeOnEntity(GetPlayer(kPlayer), 4, player, 0);
    Update();
}

// Moves the flight on by one frame and asks to be called again for the next. It has no end of its
// own and stops when the selection clears the preview's callbacks.
void cTTCoursePreview::Update() {
    const sFixedVector& from = checkpoints[current];
    const auto along = [&](int32_t unit) {
        // Multiplied in 64 bits, then scaled back by kFixedOne: 8192 travelled along a component
        // of half kFixedOne gives 4096.
        return static_cast<int32_t>(static_cast<int64_t>(travelled) * unit / kFixedOne);
    };
    // Reckoned from the leg's start each time and not from the last position, so rounding does not
    // build up. travelled is advanced afterwards, which puts the first frame on the checkpoint
    // itself.
    position = sFixedVector{from.x + along(direction.x), from.y + along(direction.y), from.z + along(direction.z)};
    travelled += speed;
    stepsDone += 1;
    const ScriptPlayer& player = Player();
    // With legSteps at 3, two calls place the player along the leg and the third moves him on to
    // the next checkpoint. A leg of 0 steps is left on its first call.
    if (stepsDone < legSteps) {
        player.SetPosition(sFixedVector{position.x, position.y, position.z + kRaise}, 0);
    } else {
        // Both indexes wrap, so the flight circles the course: with four checkpoints, 3 is
        // followed by 0 and next becomes 1.
        current = current + 1 >= count ? 0 : current + 1;
        next = current + 1 >= count ? 0 : current + 1;
        ComputeLeg(current, next);
        position = checkpoints[current];
        travelled = 0;
        stepsDone = 0;
        player.SetPosition(sFixedVector{position.x, position.y, position.z + kRaise}, 0);
        player.TurnToFacePoint(checkpoints[next]);
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCoursePreview::Update)));
}

// ---- the course selection ----

void cTTCourseSelect::SetPlaces(const sFixedVector& parkingPoint, const sFixedVector& returnAt, int32_t heading) {
    parking = parkingPoint;
    returnPoint = returnAt;
    returnHeading = heading;
}

// A course without a record counts as locked, which also covers an index outside the table.
bool cTTCourseSelect::IsLocked(int32_t course) const {
    const sTTCourseRecord* record = CourseTable().Record(course);
    return record == nullptr || record->unlocked == 0;
}

void cTTCourseSelect::StartFade(const sCallbackHandle& then) {
    FadeOut(GetPlayer(kPlayer), kSelectFadeFrames, then, true, true);
}

// Opens the selection on the newest open course. It keeps the three handles for later: opened
// fires once the screen is black, then either chosen or quit at the end.
void cTTCourseSelect::Start(const ModelRequest& requested, const sCallbackHandle& opened, const sCallbackHandle& chosen,
                            const sCallbackHandle& quit) {
    ClearCallbacks();
    // The model is exchanged only when its index differs. A negative index or 0xFFFF is not
    // requested, so the selection then holds none.
    if (model.GetIndex() != requested.GetIndex()) {
        model.Release();
        if (requested.GetIndex() >= 0 && requested.GetIndex() != 0xFFFF) model.Request(requested.GetIndex());
    }
    openedHandle = opened;
    chosenHandle = chosen;
    quitHandle = quit;
    selected = 0;
    // Searches from the last course down and stops at the first that is open: with courses 0 to 2
    // of four unlocked it picks 2. If all are locked, 0 stays selected.
    for (int32_t c = CourseTable().courseCount - 1; c >= 0; --c) {
        if (!IsLocked(c)) {
            selected = c;
            break;
        }
    }
    // Set before the fade, so that a Stop during it knows there is something to undo.
    InCourseSelection() = true;
    Player().SetControlLock(0, 1);
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
        Start_OnFadedOut();
    } else {
        StartFade(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Start_OnFadedOut)));
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::UpdatePoop)));
}

void cTTCourseSelect::Start_OnFadedOut() {
    ClearBigMessageLines();
    const ScriptPlayer& player = Player();
    sFixedVector spot = player.GetPosition();
    FindNavPositionNear(player.GetPosition(), spot, kPlayer);
    const Vehicle seated = player.GetVehicle();
    if (seated.IsValid()) {
        // Read while the player is still seated; after the warp the car can no longer be reached
        // through him.
        RememberedVehicleColour() = seated.GetColour();
        player.WarpOutOfVehicleTo(spot, 1, 0);
    } else {
        player.SetPosition(spot, 1);
    }
    TakePlayerControl(1, 0);
    menu.Reset();
    menu.ShowHelpLine(0, kHelpSelect);
    menu.ShowHelpLine(1, kHelpStep);
    menu.ShowHelpLine(2, kHelpCancel);
    menu.Update();
    // The module clears leftover props in this handler, before the first preview sets up its own.
    // A false result ends the opening here.
    if (!openedHandle.FireAndCheckHolder()) return;
    TouchControlLayer::EnterScriptMode(0, kPromptIcon);
    SetState(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::LoadPreview));
}

// Polls the cancel key one frame at a time and renews its own timer, so the chain ends once a
// press leads to the exit. Menu starts it again on each entry.
void cTTCourseSelect::UpdatePoop() {
    if (GetKeyState(kCancelKey) == kKeyStateJustPressed) {
        cancelled = true;
        SetState(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::State_FadeOutAndExit));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::UpdatePoop)));
}

// The player and the camera are about to jump to another course, so the screen has to be black
// before the loading goes on.
void cTTCourseSelect::LoadPreview() {
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
        LoadPreview_OnFadedOut();
        return;
    }
    StartFade(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::LoadPreview_OnFadedOut)));
}

void cTTCourseSelect::LoadPreview_OnFadedOut() {
    menu.ReplacePage();
    // selected indexes the arrays of the course list, so it is checked against the number listed.
    // Outside it the preview gets no table and does not fly.
    const bool listed = selected >= 0 && selected < courses.listed;
    const sFixedVector* table = listed ? courses.tables[static_cast<size_t>(selected)] : nullptr;
    const int32_t points = listed ? courses.counts[static_cast<size_t>(selected)] : 0;
    if (table != nullptr && points > 0) {
        sFixedVector centre{};
        sFixedVector halfSize{};
        CourseBox(std::span<const sFixedVector>(table, static_cast<size_t>(points)), centre, halfSize);
        Area course;
        course.SetCentreSize(centre, halfSize);
        course.Clear(true, true, true, false, false);
    }
    preview.Start(table, points, kPreviewSpeed);
    // Tells Menu that this course is the one on show, so it does not ask for the same preview
    // again.
    previewed = selected;
    // Leads to the module's Event_PropSetup, which reads selected, so the props belong to the
    // course now being flown.
    if (!propSetup.FireAndCheckHolder()) return;
    WaitFrames(kPreviewSettle, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::LoadPreview_OnDone)));
}

void cTTCourseSelect::LoadPreview_OnDone() {
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
        // The opening fade takes 30 frames and later ones 10; Menu clears firstPreview after the
        // first pass.
        FadeIn(GetPlayer(kPlayer), firstPreview ? kFirstFadeInFrames : kSelectFadeFrames, sCallbackHandle{}, true,
               true);
    }
    SetState(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Menu));
}

// Fills the menu page for the selected course and returns false if it is locked, in which case
// only the number and the locked line appear. Courses count from 0 inside and from 1 on screen.
bool cTTCourseSelect::BuildInfoPanel() {
    menu.AddItem(eScrollMenuItemKind::kNumber, kTextCourseNumber, 4, 5, selected + 1);
    const sTTCourseRecord* record = CourseTable().Record(selected);
    if (record == nullptr || record->unlocked == 0) {
        menu.AddItem(eScrollMenuItemKind::kNumber, kTextLocked, 52, 0, selected + 1);
        return false;
    }
    const int32_t level = GetActivityMedalLevel(static_cast<uint32_t>(CourseTable().activityBase + selected));
    if (level >= 1 && level <= 3) menu.AddItem(eScrollMenuItemKind::kMedal, 0, 52, 0, level);
    // Follows the same idea as the results screen: the stored best is shown if it beats bronze,
    // otherwise the bronze time stands as the target.
    if (BestBeatsBronze(record->bestTotal, record->bronze)) {
        menu.AddItem(eScrollMenuItemKind::kTime, kTextBestTime, 72, 0, record->bestTotal);
    } else {
        menu.AddItem(eScrollMenuItemKind::kTime, kTextBronzeTime, 72, 0, record->bronze);
    }
    if (record->bestLap >= 1 && record->bestLap <= kTimeLimit - 1) {
        menu.AddItem(eScrollMenuItemKind::kTime, kTextBestLap, 88, 0, record->bestLap);
    }
    return true;
}

// Entered after each preview and after each flipped page. It fills the panel and sets the buttons
// and timers anew.
void cTTCourseSelect::Menu() {
    BuildInfoPanel();
    firstPreview = false;
    const PadIndexHandle pad = GetPad(kPlayer);
    OnPadButton(pad, kLeftButton, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Menu_OnLeft)));
    OnPadButton(pad, kRightButton, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Menu_OnRight)));
    OnPadButton(pad, kCancelButton, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Menu_OnCancel)));
    OnPadButton(pad, kSelectButton, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Menu_OnSelect)));
    // After a flip the new course is loaded only when the delay has run out. On return from
    // LoadPreview both values are equal, so no further load is asked for and the two states do not
    // chase each other.
    if (selected != previewed) {
        if (IsLocked(selected)) {
            WaitFrames(kLockedSoundDelay,
                       MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Menu_CourseLockedSfx)));
        }
        WaitFrames(kPreviewDelay, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Menu_OnLoadPreview)));
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::UpdatePoop)));
}

void cTTCourseSelect::Menu_OnLeft() {
    // A refused flip leaves the selection as it is, so page and course stay in step.
    if (!menu.FlipPage(cScrollMenu::eDirection::kLeft)) return;
    const int32_t n = std::max(courses.listed, 1);
    // Wraps round: with five courses, left from 0 goes to 4. n is at least 1, so an empty list
    // stays at 0.
    selected = selected <= 0 ? n - 1 : selected - 1;
    SetState(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Menu));
}

void cTTCourseSelect::Menu_OnRight() {
    if (!menu.FlipPage(cScrollMenu::eDirection::kRight)) return;
    const int32_t n = std::max(courses.listed, 1);
    selected = selected + 1 >= n ? 0 : selected + 1;
    SetState(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Menu));
}

void cTTCourseSelect::Menu_OnCancel() {
    cancelled = true;
    SetState(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::State_FadeOutAndExit));
}

void cTTCourseSelect::Menu_OnSelect() {
    // A locked course gives its sound and leaves the menu running; the way to the race opens only
    // for an unlocked one.
    if (IsLocked(selected)) {
        Menu_CourseLockedSfx();
        return;
    }
    PlaySound(kSelectSound, 127, 3, false, 0, 63);
    // Both ways out share one exit state, and this flag decides in Event_Cleanup which handle
    // fires and where the player is put.
    cancelled = false;
    SetState(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::State_FadeOutAndExit));
}

void cTTCourseSelect::Menu_CourseLockedSfx() { PlaySound(kLockedSound, 127, 3, false, 0, 63); }

void cTTCourseSelect::Menu_OnLoadPreview() { SetState(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::LoadPreview)); }

void cTTCourseSelect::State_FadeOutAndExit() {
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
        Event_Cleanup();
        return;
    }
    StartFade(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Event_Cleanup)));
}

// Runs behind the black screen. It ends the preview, puts the player back in the world and then
// takes the path for a cancelled or a chosen course.
void cTTCourseSelect::Event_Cleanup() {
    ClearCallbacks();
    SetPlayerByteF(kPlayer, 100);
    // The preview has timers of its own, and its next Update would move the player off the place
    // he is given below.
    preview.ClearCallbacks();
    menu.Close();
    Area parked;
    parked.SetCentreRadius(parking, kParkingRadius);
    // The player's own car counts though a script may hold it (the one he
    // drove up in is kept for him).
    const Vehicle found = search::FindVehicleInLocation(parked, false, true);
    const ScriptPlayer& player = Player();
    // After a cancel the player goes back to the car at the parking point if one is there. A
    // chosen course, or an empty parking point, takes him to the return point instead.
    if (cancelled && found.IsValid()) {
        // Four units along the car's own x axis, so he is put next to it before he is warped in.
        const sFixedVector beside = found.GetOffsetPosition(sFixedVector{-16384, 0, 0});
        if (player.GetVehicle().IsValid()) {
            player.WarpOutOfVehicleTo(beside, 1, 0);
        } else {
            player.SetPosition(beside, 1);
        }
        player.WarpIntoVehicle(found, -1, 0);
    } else {
        if (player.GetVehicle().IsValid()) {
            player.WarpOutOfVehicleTo(returnPoint, 1, 0);
        } else {
            player.SetPosition(returnPoint, 1);
        }
        player.SetHeading(returnHeading);
    }
    QueuePlayerCameraMode(GetPlayer(kPlayer), 0);
    player.SetVisible(true);
    RestorePlayerControl(0, 1);
    player.SetIntSetting(0);
    // Tells Stop that the selection has already been closed, so its restoring steps are not
    // repeated when the module ends.
    InCourseSelection() = false;
    if (cancelled) {
        // The flight froze the player: leaving the module gives him back
        // to the world behind the game camera.
        player.SetCutsceneMode(false);
        player.SetControlLock(1, 1);
        player.SetControlState(false, false);
        SetPdaInputAllowed(true);
        RestoreGameCamera(GetPlayer(kPlayer), 0, 0, 0, 0);
        if (player.GetVehicle().IsValid()) player.ExitVehicle(true, false, 1);
    }
    TouchControlLayer::LeaveScriptMode();
    if (cancelled) {
        // The quit handle waits for the fade-in, so the module ends once the world can be seen
        // again. If the screen is already clear it fires at once.
        if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
            FadeIn(GetPlayer(kPlayer), kSelectFadeFrames,
                   MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Event_Quit)), true, true);
            return;
        }
        Event_Quit();
        return;
    }
    // The chosen path does no fade-in here and passes control on two frames later.
    WaitFrames(2, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Event_CallFinished)));
}

void cTTCourseSelect::Event_Quit() {
    ClearCallbacks();
    quitHandle.Fire();
}

void cTTCourseSelect::Event_CallFinished() {
    ClearCallbacks();
    chosenHandle.Fire();
}

// Closes the selection from outside, without a fade and without firing a handle. The flag keeps
// the restoring steps to a selection that is still open, so calling this after Event_Cleanup does
// no harm to the player's state.
void cTTCourseSelect::Stop() {
    ClearCallbacks();
    preview.ClearCallbacks();
    if (InCourseSelection()) {
        InCourseSelection() = false;
        Player().SetVisible(true);
        TouchControlLayer::LeaveScriptMode();
    }
    menu.Close();
}

// ---- the module ----

void cTimeTrialModule::RememberColour() {
    const Vehicle seated = Player().GetVehicle();
    if (seated.IsValid()) RememberedVehicleColour() = seated.GetColour();
}

// Keeps a pointer to the definition, which must live as long as the module: its checkpoint tables
// are later passed on by address too.
void cTimeTrialModule::Begin(const sTTModuleDef& definition) {
    def = &definition;
    NameEndPaths(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::MissionFailed),
                 MVK_SCRIPT_FN(timetrial::cTimeTrialModule::MissionCancelled));
    LoadMissionText(kTextTable);
    RememberColour();
    TakePlayerControl(1, 0);
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
        FadeIn(GetPlayer(kPlayer), kFadeInFrames, sCallbackHandle{}, true, true);
    }
    model.Request(def->vehicleModel);
    // The selection is reached from this callback, so it opens once the requested vehicle model is
    // in.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::DoneLoadResources)));
}

void cTimeTrialModule::OnEnterState() {
    // Without a living player there is nobody to attach the handlers to.
    if (!IsPlayerUp()) return;
    const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_RaceFailed));
    // Death and arrest share the race's failure path; MissionFailed works out from the player's
    // state whether the module goes on.
    Player().OnDeath(out);
    Player().OnBusted(out);
}

void cTimeTrialModule::DoneLoadResources() {
    ClearCallbacks();
    WaitFrames(kTitleWait, MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::WaitForTitle)));
}

void cTimeTrialModule::WaitForTitle() { SetState(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::State_CourseSelect)); }

// Entered at the beginning and again after each race. It reloads the course table, completes the
// list of checkpoint tables and starts the selection.
void cTimeTrialModule::State_CourseSelect() {
    std::array<sTTMedalTimes, kMaxCourses> medals{};
    // Limited to the size of the fixed array; any further courses in the definition are left out.
    const size_t count = std::min(def->courses.size(), static_cast<size_t>(kMaxCourses));
    for (size_t c = 0; c < count; ++c) medals[c] = def->courses[c].medals;
    // Has to come before the list is filled, because courseCount bounds that loop.
    TTCourseTable::Load(def->activityBase, def->moduleIndex, static_cast<int32_t>(count),
                        std::span<const sTTMedalTimes>(medals.data(), count));
    RememberColour();
    courseSelect.SetPropSetupHandle(MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_PropSetup)));
    courseSelect.SetPlaces(def->parking, def->returnPoint, def->returnHeading);
    sTTCourseList& list = courseSelect.courses;
    // listed keeps its value between visits, so courses are not added twice: with four courses the
    // first visit counts from 0 to 4 and a later one adds nothing.
    while (list.listed < CourseTable().courseCount) {
        const sTTCourse& course = def->courses[static_cast<size_t>(list.listed)];
        list.tables[static_cast<size_t>(list.listed)] = course.checkpoints.data();
        list.counts[static_cast<size_t>(list.listed)] = static_cast<int32_t>(course.checkpoints.size());
        ++list.listed;
    }
    courseSelect.Start(model, MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_CourseSelectSetup)),
                       MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_SetupRace)),
                       MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_CourseSelectQuit)));
}

void cTimeTrialModule::ClearProps() {
    for (cTTPropHandler& handler : propHandlers) handler.Reset();
    objectHandler.Reset();
}

// A module without items (the second) leaves its props alone as the
// selection opens.
void cTimeTrialModule::Event_CourseSelectSetup() {
    if (HasItems()) ClearProps();
}

// True as soon as one course has items, whichever course is selected.
bool cTimeTrialModule::HasItems() const {
    return std::any_of(def->courses.begin(), def->courses.end(), [](const sTTCourse& c) { return !c.items.empty(); });
}

// Sets out the items of the selected course, for the preview as well as for the race. It clears
// the earlier ones first, so going from one to the other leaves no doubles.
void cTimeTrialModule::Event_PropSetup() {
    ClearProps();
    const int32_t course = courseSelect.selected;
    if (course < 0 || static_cast<size_t>(course) >= def->courses.size()) return;
    size_t nextProp = 0;
    objectHandler.zOffset = def->objectZOffset;
    for (const sTTItems& items : def->courses[static_cast<size_t>(course)].items) {
        const auto n = static_cast<int32_t>(items.positions.size());
        if (items.kind == eTTItemKind::kObject) {
            objectHandler.Setup(items.model, items.positions.data(), items.facing, n, items.maximum);
            continue;
        }
        // Passes over a prop that has no handler left but keeps looping, because an object later
        // in the list is still to be set up by the object handler.
        if (nextProp >= propHandlers.size()) continue;
        cTTPropHandler& handler = propHandlers[nextProp++];
        if (items.kind == eTTItemKind::kPropHeadings) {
            handler.Setup(items.model, items.positions.data(), items.headings, n, items.maximum);
        } else {
            handler.zOffset = 0;
            handler.SetupFacing(items.model, items.positions.data(), items.facing, n, items.maximum);
        }
    }
}

// Takes the course from the selection and gives the race its checkpoints, laps and radius before
// starting it. An index outside the list gives a null table with a count of 0.
void cTimeTrialModule::Event_SetupRace() {
    const int32_t course = courseSelect.selected;
    const sTTCourseList& list = courseSelect.courses;
    const bool listed = course >= 0 && course < list.listed;
    race.Setup(course, model, listed ? list.tables[static_cast<size_t>(course)] : nullptr,
               listed ? list.counts[static_cast<size_t>(course)] : 0, def->laps, def->checkpointRadius);
    race.Start(MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_CourseSelect)),
               MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_RaceFailed)),
               MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_PropSetup)));
}

void cTimeTrialModule::Event_CourseSelect() {
    SetState(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::State_CourseSelect));
}

void cTimeTrialModule::Event_RaceFailed() { SetState(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::MissionFailed)); }

// Decides between another try and the end. If the player is alive and in play, and the reason lies
// between leaving the area and losing the vehicle, the selection opens again; otherwise the module
// ends.
void cTimeTrialModule::MissionFailed() {
    ClearCallbacks();
    race.Cleanup();
    // Read after the race's cleanup, so that cleanup has to leave failReason as it was.
    const int32_t reason = race.failReason;
    if (IsPlayerUp() && cMissionFrame::IsPlayerInPlay() && reason >= kFailLeftArea && reason <= kFailVehicleDestroyed) {
        SetState(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::State_CourseSelect));
        return;
    }
    End(kFailKindDead);
}

void cTimeTrialModule::Event_CourseSelectQuit() {
    SetState(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::MissionCancelled));
}

void cTimeTrialModule::MissionCancelled() {
    ClearCallbacks();
    End(kFailKindLeft);
}

// The shared last step of failure and cancel. The clearing comes before the check on ended and so
// runs on every call, even right after MissionFailed has cleaned up the race; these steps must
// therefore bear repeating.
void cTimeTrialModule::End(uint32_t failKind) {
    ClearProps();
    race.Cleanup();
    courseSelect.Stop();
    // The race's own report of a death and the frame's death path can both
    // lead here: the module reports once.
    if (ended) return;
    ended = true;
    EndMission(false, failKind, 0);
}

}  // namespace timetrial
