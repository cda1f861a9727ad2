// The shooting range between its rounds: the front end with its level
// select and demonstrations, and the camera that films the robot levels
// from above.

#include <array>
#include <cstdlib>

#include "engine/core/ProgressRecord.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MissionDirector.h"
#include "missions/rampages/ShootingRange.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/StatisticsCommands.h"

namespace shootingrange {

namespace {

constexpr int32_t kFadeFrames = 15;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kSelectButton = 42;
constexpr int32_t kCancelButton = 43;
constexpr int32_t kLeftButton = 40;
constexpr int32_t kRightButton = 41;
constexpr int32_t kCancelKey = 0;
constexpr int32_t kPageSound = 783;
constexpr int32_t kSelectSound = 325;
constexpr int32_t kCancelSound = 326;
constexpr int32_t kLockedSound = 461;
constexpr int32_t kSideSlideFrames = 60;
// The wait before a demonstration ends by itself, and also the duration handed to each
// demonstration target's Setup, so targets and wait are given the same length.
constexpr int32_t kDemonstrationFrames = 420;
constexpr int32_t kDemonstrationFrame = 118;
constexpr int32_t kDemonstrationSpriteX = 248;
constexpr int32_t kDemonstrationSpriteY = 184;
constexpr int32_t kCoverPropClass = 91;
// Indexed in step with buriedProps, one class for each slot, so the order and length here must
// match that array.
constexpr std::array<int32_t, cFrontEnd::kDemoTargets> kBuriedClasses{38, 39, 40};
constexpr sFixedVector kBuriedSpot{4854579, -1308917, -24576};
constexpr uint16_t kRangeTitle = 833;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Plus(const sFixedVector& a, const sFixedVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// --- the level select's cameras ---

struct sCameraShot {
    sFixedVector at{};
    sFixedVector looksAt{};
};
// The two shots share x for camera and look-at point, so moving between them is a slide along y:
// -1228800 to -1433600 is 204800 units, with the camera coming down by 4096.
constexpr sCameraShot kRobotArenaShot{{4943872, -1228800, 106496}, {4874240, -1228800, 0}};
constexpr sCameraShot kBoardsShot{{4943872, -1433600, 102400}, {4874240, -1433600, 0}};

// Levels 0 to 2 are played against robots and give side 1; higher levels are played against boards
// and give side 0. PlaceCamera turns the side into a shot, and Flip compares sides to see whether
// a slide is needed.
int32_t CameraSide(int32_t level) { return level <= 2 ? 1 : 0; }

// --- the front end's cover layouts and demonstrations ---

constexpr std::array<sPlacedProp, 8> kCover0{{
    {{4896727, -1299619, 0}, 0},
    {{4828856, -1285242, 0}, 0},
    {{4827996, -1162854, 0}, 180},
    {{4899799, -1152245, 0}, 0},
    {{4801536, -1237565, 0}, 0},
    {{4802764, -1208934, 0}, 0},
    {{4873871, -1254604, 0}, 90},
    {{4863139, -1194557, 0}, 90},
}};
constexpr std::array<sPlacedProp, 6> kCover1{{
    {{4878663, -1318707, 0}, 90},
    {{4849336, -1219010, 0}, 0},
    {{4811243, -1256120, 0}, 90},
    {{4779786, -1193779, 0}, 90},
    {{4828692, -1161461, 0}, 0},
    {{4758241, -1176903, 0}, 0},
}};
constexpr std::array<sPlacedProp, 7> kCover2{{
    {{4810424, -1316823, 0}, 90},
    {{4899061, -1300357, 0}, 0},
    {{4844584, -1253048, 0}, 90},
    {{4791623, -1252966, 0}, 90},
    {{4814233, -1188167, 0}, 90},
    {{4844257, -1133322, 0}, 90},
    {{4885626, -1191280, 0}, 90},
}};

// The spans point at tables with static lifetime, so the front end may keep one in coverLayout
// across rounds. Any level other than 1 or 2 gets the layout of level 0, board levels included, so
// callers ask only for a robot level when they want to leave the standing cover alone.
std::span<const sPlacedProp> CoverLayout(int32_t level) {
    switch (level) {
        case 1: return kCover1;
        case 2: return kCover2;
        default: return kCover0;
    }
}

// One demonstration target: a robot's A, B, heading, cover and attack
// frames; a board's place in a.
struct sDemoTarget {
    sFixedVector a{};
    sFixedVector b{};
    int32_t heading = 0;
    int32_t cover = 0;
    int32_t attack = 0;
    int32_t delay = 0;
    bool inCover = false;
};
// Enemy, friendly, bonus by level.
using tDemo = std::array<sDemoTarget, cFrontEnd::kDemoTargets>;
// The row is the level and the column the target, in the order of kDemoTypes. Robot rows fill
// every field; board rows leave b, cover and attack at zero because only a, heading and delay are
// read for them. The delays 30, 45 and 60 in each row stagger the three targets.
constexpr std::array<tDemo, kLevels> kDemonstrations{{
    {{{{4884480, -1317888, 0}, {4826972, -1317601, 0}, 90, 60, 45, 30, false},
      {{4845199, -1255505, 0}, {4781465, -1256202, 0}, 270, 45, 30, 45, true},
      {{4796129, -1187266, 0}, {4833280, -1188331, 0}, 90, 90, 60, 60, true}}},
    {{{{4827832, -1333248, 0}, {4825620, -1306009, 0}, 0, 60, 45, 30, false},
      {{4852613, -1254604, 0}, {4891770, -1254400, 0}, 90, 45, 30, 45, true},
      {{4897423, -1193738, 0}, {4861173, -1192140, 0}, 0, 90, 60, 60, true}}},
    {{{{4826480, -1311866, 0}, {4882759, -1314816, 0}, 90, 60, 45, 30, false},
      {{4806574, -1253908, 0}, {4802150, -1194926, 0}, 0, 45, 30, 45, true},
      {{4820459, -1131110, 0}, {4829716, -1183457, 0}, 270, 90, 60, 60, true}}},
    {{{{4869775, -1446338, cPopupTarget::kBaseZ}, {}, 90, 0, 0, 30, false},
      {{4884193, -1433313, cPopupTarget::kBaseZ}, {}, 90, 0, 0, 45, false},
      {{4868997, -1415700, cPopupTarget::kBaseZ}, {}, 90, 0, 0, 60, false}}},
    {{{{4815749, -1468579, cPopupTarget::kBaseZ}, {}, 90, 0, 0, 30, false},
      {{4829184, -1433600, cPopupTarget::kBaseZ}, {}, 90, 0, 0, 45, false},
      {{4815421, -1390755, cPopupTarget::kBaseZ}, {}, 90, 0, 0, 60, false}}},
}};
constexpr std::array<int32_t, cFrontEnd::kDemoTargets> kDemoTypes{kEnemy, kFriendly, kBonus};
constexpr int32_t kDemoLevelArgumentRobots = 0;
constexpr int32_t kDemoLevelArgumentBoards = 3;

// Camera and look-at point move by the same amount, 77824 units along y from -1286144 to -1208320,
// so the viewing direction is the same at both ends of the slide.
constexpr sFixedVector kDemoCameraStart{4943872, -1286144, 102400};
constexpr sFixedVector kDemoLookStart{4874240, -1286144, 0};
constexpr sFixedVector kDemoCameraEnd{4943872, -1208320, 102400};
constexpr sFixedVector kDemoLookEnd{4874240, -1208320, 0};
// Longer than the 420 frames of the demonstration, so the camera has not reached its end point
// when the wait runs out.
constexpr int32_t kDemoCameraFrames = 510;
constexpr sFixedVector kRobotRoundCamera{20480, 0, 102400};

}  // namespace

// --- the walkthrough camera ------------------------------------------------------------------

void cWalkthroughCamera::SetOffset(int32_t heading) {
    switch (heading) {
        case 0: cameraOffset = {0, -kSide, kHeight}; break;
        case 90: cameraOffset = {-kSide, 0, kHeight}; break;
        case 180: cameraOffset = {0, kSide, kHeight}; break;
        case 270: cameraOffset = {kSide, 0, kHeight}; break;
        default: cameraOffset.z = kHeight; break;
    }
    // A zero offset makes the camera look at the player's own position.
    lookAtOffset = {0, 0, 0};
}

// Changes the offset without moving the camera; Callback_DoCamera picks the new offset up on its
// next frame. An index outside the table is ignored, which keeps the current view.
void cWalkthroughCamera::FaceArea(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= areaTable.size()) return;
    SetOffset(areaTable[static_cast<size_t>(index)].heading);
}

// Cuts the camera to the player, then hands over to State_DoCameras, which keeps it following
// until Stop. A level outside 0 to 2 leaves areaTable as it was, and with an empty table the
// player's heading and the offset stay unchanged.
void cWalkthroughCamera::Start(int32_t level) {
    const ScriptPlayer& player = Player();
    // The player may not switch camera while the script drives it; Stop gives the switch back.
    player.SetCameraSwitchEnabled(false);
    if (level >= 0 && level <= 2) areaTable = WalkthroughAreas(level);
    if (!areaTable.empty()) {
        player.SetHeading(areaTable.front().heading);
        SetOffset(areaTable.front().heading);
    }
    const sFixedVector at = player.GetPosition();
    SetStaticCamera(GetPlayer(0), Plus(at, cameraOffset), Plus(at, lookAtOffset), 0, 0);
    SetState(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::State_DoCameras));
}

void cWalkthroughCamera::State_DoCameras() {
    const ScriptPlayer& player = Player();
    // Entry n belongs to row n of areaTable, so the order matters. Rows beyond the eleventh would
    // get no area and no callback.
    const std::array<sCallbackHandle, 11> entered{
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera0)),
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera1)),
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera2)),
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera3)),
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera4)),
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera5)),
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera6)),
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera7)),
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera8)),
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera9)),
        MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_Camera10)),
    };
    for (size_t n = 0; n < areaTable.size() && n < entered.size(); ++n) {
        const sCameraArea& box = areaTable[n];
        // The corners a and b may come in either order. With a.x = 100 and b.x = 40 the centre is
        // 100 + (-60) / 2 = 70, and the absolute value below makes the half size 30 rather than
        // -30.
        const sFixedVector centre{box.a.x + (box.b.x - box.a.x) / 2, box.a.y + (box.b.y - box.a.y) / 2,
                                  box.a.z + (box.b.z - box.a.z) / 2};
        const sFixedVector half{std::abs(box.b.x - box.a.x) / 2, std::abs(box.b.y - box.a.y) / 2,
                                std::abs(box.b.z - box.a.z) / 2};
        areas[n].SetCentreSize(centre, half);
        player.OnEnterArea(areas[n], entered[n]);
    }
    // The view starts from the first area's heading.
    if (!areaTable.empty()) SetOffset(areaTable.front().heading);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_DoCamera)));
}

// Follows the player by arming itself again each frame. Each call asks for a 10 frame move to the
// newest position, so the camera glides after the player instead of jumping. The chain runs until
// ClearCallbacks in Stop breaks it.
void cWalkthroughCamera::Callback_DoCamera() {
    const sFixedVector at = Player().GetPosition();
    SetStaticCamera(GetPlayer(0), Plus(at, cameraOffset), Plus(at, lookAtOffset), 10, 0);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cWalkthroughCamera::Callback_DoCamera)));
}

void cWalkthroughCamera::Stop() {
    // Comes first, so that no pending Callback_DoCamera can take the camera back after it has been
    // returned to the player.
    ClearCallbacks();
    Player().SetCameraSwitchEnabled(true);
    EndScriptCameraShot(GetPlayer(0), 1, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    for (Area& area : areas) {
        // Areas that State_DoCameras never set up have nothing to release.
        if (area.IsValid()) area.Release();
    }
}

// --- the level select ------------------------------------------------------------------------

void cLevelSelect::Start(const sCallbackHandle& select, const sCallbackHandle& cancel, int32_t startLevel,
                         bool everyOpen) {
    selectHandle = select;
    cancelHandle = cancel;
    level = startLevel >= 0 && startLevel < kLevels ? startLevel : 0;
    allOpen = everyOpen;
    ComputeLevelStates();
    TakePlayerControl(1, 0);
    cameraSide = -1;
    // Zero frames makes this a cut; later changes of side slide.
    PlaceCamera(CameraSide(level), 0);
    menu.Reset();
    menu.ShowHelpLine(0, 371);
    menu.ShowHelpLine(1, 375);
    menu.ShowHelpLine(2, 373);
    menu.Update();
    SetState(MVK_SCRIPT_FN(shootingrange::cLevelSelect::State_CheckInput));
}

void cLevelSelect::PlaceCamera(int32_t side, int32_t frames) {
    const sCameraShot& shot = side == 1 ? kRobotArenaShot : kBoardsShot;
    SetStaticCamera(GetPlayer(0), shot.at, shot.looksAt, frames, 0);
    cameraSide = side;
}

// Works out name and state for each level once per Start, so a medal or mission gained later shows
// at the next opening. The lock is tested first: a level whose unlock mission is not complete
// stays kLocked even with a medal, unless allOpen is set.
void cLevelSelect::ComputeLevelStates() {
    for (int32_t n = 0; n < kLevels; ++n) {
        const auto index = static_cast<size_t>(n);
        levelNames[index] = Text(1 + n);
        if (!allOpen && !IsMissionComplete(kUnlockMissions[index])) {
            levelStates[index] = kLocked;
        } else {
            levelStates[index] = GetActivityMedalLevel(kFirstActivity + static_cast<uint32_t>(n)) != 0 ? kMedal : kOpen;
        }
    }
}

// Entered anew for each page: it fills the page for the current level and sets the button watches.
// Whoever re-enters it must clear the old callbacks first, as Flip does, or the watches would be
// set twice.
void cLevelSelect::State_CheckInput() {
    const auto index = static_cast<size_t>(level);
    FillInfoPage(levelNames[index], levelStates[index], level);
    const PadIndexHandle pad = GetPad(0);
    OnPadButton(pad, kRightButton, MakeCallback(MVK_SCRIPT_FN(shootingrange::cLevelSelect::Callback_OnMenuRight)));
    OnPadButton(pad, kLeftButton, MakeCallback(MVK_SCRIPT_FN(shootingrange::cLevelSelect::Callback_OnMenuLeft)));
    OnPadButton(pad, kSelectButton, MakeCallback(MVK_SCRIPT_FN(shootingrange::cLevelSelect::Callback_OnSelect)));
    OnPadButton(pad, kCancelButton, MakeCallback(MVK_SCRIPT_FN(shootingrange::cLevelSelect::Callback_OnCancel)));
    // The keyboard's cancel is watched again on every page: a page change
    // clears the callbacks, and the key would be dead after the first.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cLevelSelect::UpdatePoop)));
}

void cLevelSelect::FillInfoPage(uint32_t name, int32_t state, int32_t shownLevel) {
    menu.AddItem(eScrollMenuItemKind::kText, name, 4, 5, 0);
    const int32_t stateText = state == kLocked ? 25 : state == kMedal ? 26 : 24;
    menu.AddItem(eScrollMenuItemKind::kText, Text(stateText), 42, 0, 0);
    const uint32_t activity = kFirstActivity + static_cast<uint32_t>(shownLevel);
    const int32_t medal = GetActivityMedalLevel(activity);
    // Stands before the lock test below, so a medal is shown on a locked level too, while the
    // scores are held back.
    if (medal != 0) menu.AddItem(eScrollMenuItemKind::kMedal, 0, 82, 0, medal);
    if (state == kLocked) return;
    // The best score is kept in hundreds and never below none: a level
    // never played shows its 0.
    const uint32_t best = cProgressRecord::GetShootingRangeScore(static_cast<uint32_t>(shownLevel));
    menu.AddItem(eScrollMenuItemKind::kNumber, Text(40), 128, 0, best);
    menu.AddItem(eScrollMenuItemKind::kNumber, Text(44), 105, 0, kBronzeScores[static_cast<size_t>(shownLevel)]);
}

// Moves one page and one level together, wrapping at both ends: right from the last level gives 0,
// left from 0 gives the last. If the menu refuses the flip, sound, level and callbacks stay as
// they are.
void cLevelSelect::Flip(cScrollMenu::eDirection direction) {
    if (!menu.FlipPage(direction)) return;
    PlaySound(kPageSound, 127, 3, false, 0, 63);
    ClearCallbacks();
    if (direction == cScrollMenu::eDirection::kRight) {
        level = level == kLevels - 1 ? 0 : level + 1;
    } else {
        level = level == 0 ? kLevels - 1 : level - 1;
    }
    // Right from level 0 to 1 stays on side 1 and leaves the camera alone; right from 2 to 3
    // changes to side 0 and slides over to the boards.
    if (CameraSide(level) != cameraSide) PlaceCamera(CameraSide(level), kSideSlideFrames);
    SetState(MVK_SCRIPT_FN(shootingrange::cLevelSelect::State_CheckInput));
}

void cLevelSelect::Callback_OnMenuRight() { Flip(cScrollMenu::eDirection::kRight); }

void cLevelSelect::Callback_OnMenuLeft() { Flip(cScrollMenu::eDirection::kLeft); }

// A press during a page slide is ignored. A locked level only plays its sound, and since the
// callbacks are not cleared the menu stays in use. Otherwise the menu is shut down before the
// handle fires, because the receiver takes over from there and reads the choice from level.
void cLevelSelect::Callback_OnSelect() {
    if (menu.IsSliding()) return;
    if (levelStates[static_cast<size_t>(level)] == kLocked) {
        PlaySound(kLockedSound, 127, 3, false, 0, 63);
        return;
    }
    PlaySound(kSelectSound, 127, 3, false, 0, 63);
    ClearCallbacks();
    menu.Close();
    selectHandle.Fire();
}

void cLevelSelect::Callback_OnCancel() {
    if (menu.IsSliding()) return;
    ClearCallbacks();
    menu.Close();
    PlaySound(kCancelSound, 127, 3, false, 0, 63);
    cancelHandle.Fire();
}

// Polls the keyboard's cancel once a frame and shares the pad's cancel path. After cancelling it
// must return without arming again, or the poll would go on behind a closed menu.
void cLevelSelect::UpdatePoop() {
    if (GetKeyState(kCancelKey) == kKeyStateJustPressed && !menu.IsSliding()) {
        Callback_OnCancel();
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cLevelSelect::UpdatePoop)));
}

// --- the front end ---------------------------------------------------------------------------

void cFrontEnd::FadeOutInto(const sCallbackHandle& next) {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        // A receiver that no longer resolves is skipped, and the chain ends there.
        if (auto* receiver = next.receiver.Get<cEventHandler>()) receiver->HandleEvent(next.Index());
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, next, true, false);
}

// Begins a chain of callbacks: Callback_FadedOut1 sets the scene and opens the level select, whose
// answer leads through an optional demonstration, or straight on after a cancel, to
// Callback_FadedOut2. That last step fires exactly one of the two handles stored here.
void cFrontEnd::Start(const sCallbackHandle& done, const sCallbackHandle& cancelledCallback, int32_t level,
                      bool everyOpen) {
    doneHandle = done;
    cancelledHandle = cancelledCallback;
    selectedLevel = level;
    allOpen = everyOpen;
    cancelled = false;
    // Level 0's cover stands at the visit's first front end; later ones
    // keep the cover of the last robot level, which a board level plays
    // among.
    if (coverLayout.empty()) coverLayout = CoverLayout(0);
    ClearAllObjectives();
    ClearBigMessageLines();
    PrintCentredText(kRangeTitle, 0, 210, 0);
    PrintCentredText(Text(57), 0, 210, 0);
    // One board of each kind kept loaded under the ground while the choice
    // runs.
    for (size_t n = 0; n < buriedProps.size(); ++n) {
        // A prop left over from an earlier Start is kept rather than created twice.
        if (buriedProps[n].IsValid()) continue;
        buriedProps[n] = creation::CreateDynamicProp(kBuriedClasses[n], 0);
        buriedProps[n].SetPosition(kBuriedSpot);
        buriedProps[n].SetCollisionMode(1);
    }
    ClearCallbacks();
    FadeOutInto(MakeCallback(MVK_SCRIPT_FN(shootingrange::cFrontEnd::Callback_FadedOut1)));
}

// Runs in the dark, so the player's move to the entrance and the rebuilding of the cover are not
// seen. The level select is started before the fade in, which brings the screen up on its camera.
void cFrontEnd::Callback_FadedOut1() {
    ClearCallbacks();
    TakePlayerControl(1, 0);
    TouchControlLayer::EnterScriptMode(0, 88);
    const ScriptPlayer& player = Player();
    // The player is detached from whatever holds them before being placed.
    if (player.IsAttached()) player.Detach();
    player.SetPosition(kEntrance);
    player.SetHeading(270);
    BuildCoverProps();
    levelSelect.Start(MakeCallback(MVK_SCRIPT_FN(shootingrange::cFrontEnd::Callback_LevelSelected)),
                      MakeCallback(MVK_SCRIPT_FN(shootingrange::cFrontEnd::Callback_SelectionCancelled)),
                      selectedLevel, allOpen);
    if (IsFadedOut(GetPlayer(0), true, false)) FadeInNow(GetPlayer(0), kFadeFrames, true, false);
}

// Copies the choice and decides whether its demonstration is due. Each level's demonstration plays
// once for as long as demonstrationsSeen keeps its mark; after that the choice goes straight to
// Callback_FadedOut2.
void cFrontEnd::Callback_LevelSelected() {
    ClearCallbacks();
    selectedLevel = levelSelect.level;
    const auto index = static_cast<size_t>(selectedLevel);
    robotLevel = selectedLevel <= 2;
    // Only the layout changes here. The props are rebuilt later, behind the fade, by
    // Callback_WalkthroughLevelCutscene or Callback_FadedOut2.
    if (robotLevel) coverLayout = CoverLayout(selectedLevel);
    if (demonstrationsSeen[index]) {
        FadeOutInto(MakeCallback(MVK_SCRIPT_FN(shootingrange::cFrontEnd::Callback_FadedOut2)));
        return;
    }
    demonstrationsSeen[index] = true;
    const tDemo& demo = kDemonstrations[index];
    const sTargetReports none{};
    if (robotLevel) {
        for (size_t n = 0; n < demoRobots.size(); ++n) {
            const sDemoTarget& target = demo[n];
            demoRobots[n].Setup(kDemoTypes[n], target.a, target.b, target.heading, target.cover, target.attack, none,
                                target.inCover, target.delay, kDemonstrationFrames, kDemoLevelArgumentRobots);
        }
        FadeOutInto(MakeCallback(MVK_SCRIPT_FN(shootingrange::cFrontEnd::Callback_WalkthroughLevelCutscene)));
        return;
    }
    for (size_t n = 0; n < demoBoards.size(); ++n) {
        // Place and heading are not among the arguments of a board's Setup, so they are stored
        // first.
        demoBoards[n].base = demo[n].a;
        demoBoards[n].heading = demo[n].heading;
        demoBoards[n].Setup(0, kDemoTypes[n], demo[n].delay, kDemonstrationFrames, none, kDemoLevelArgumentBoards);
    }
    PrintObjective(Text(selectedLevel == 3 ? 30 : 32), 210, false, true);
    PrintObjective(Text(31), 210, false, true);
    demonstrationSprite = CreateSpriteFromSet(kDemonstrationFrame, kDemonstrationSpriteX, kDemonstrationSpriteY, 0);
    // The level select's camera already looks at the boards.
    StartDemoWait();
}

void cFrontEnd::Callback_WalkthroughLevelCutscene() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    player.SetPosition(kRobotLevelStart);
    player.SetHeading(kRobotLevelHeading);
    BuildCoverProps();
    PrintObjective(Text(28), 210, false, true);
    PrintObjective(Text(29), 210, false, true);
    demonstrationSprite = CreateSpriteFromSet(kDemonstrationFrame, kDemonstrationSpriteX, kDemonstrationSpriteY, 0);
    RestoreGameCamera(GetPlayer(0), 1, 0, 0, 1);
    cameraPoint = kDemoCameraStart;
    SetStaticCamera(GetPlayer(0), cameraPoint, kDemoLookStart, 0, 0);
    // The slide is ordered one frame after the cut above, so that the start point takes hold
    // before the second camera order replaces it.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cFrontEnd::Callback_CameraInterp)));
    StartDemoWait();
    if (IsFadedOut(GetPlayer(0), true, false)) FadeInNow(GetPlayer(0), kFadeFrames, true, false);
}

void cFrontEnd::Callback_CameraInterp() {
    cameraPoint = kDemoCameraEnd;
    SetStaticCamera(GetPlayer(0), cameraPoint, kDemoLookEnd, kDemoCameraFrames, 0);
}

// Three ways lead to the same end: the time running out, select or cancel. It must not clear the
// callbacks, because the robot cutscene still has Callback_CameraInterp pending when it calls
// this.
void cFrontEnd::StartDemoWait() {
    TouchControlLayer::EnterScriptMode(2, 88);
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(shootingrange::cFrontEnd::Callback_CutsceneDone));
    WaitFrames(kDemonstrationFrames, done);
    OnPadButton(GetPad(0), kSelectButton, done);
    OnPadButton(GetPad(0), kCancelButton, done);
}

void cFrontEnd::Callback_CutsceneDone() {
    // Drops the two other ways in, so the demonstration ends once, and also a camera slide still
    // pending after a very early skip.
    ClearCallbacks();
    ClearAllObjectives();
    DeleteSprite(demonstrationSprite);
    for (cRobotTarget& robot : demoRobots) {
        if (robot.active) robot.SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_MoveDown));
    }
    for (cPopupTarget& board : demoBoards) {
        if (board.active) {
            board.SetState(MVK_SCRIPT_FN(shootingrange::cPopupTarget::State_PopDown));
        } else {
            // A board that is not up may still be waiting out its delay; clearing its callbacks
            // keeps it from popping up later.
            board.ClearCallbacks();
        }
    }
    FadeOutInto(MakeCallback(MVK_SCRIPT_FN(shootingrange::cFrontEnd::Callback_FadedOut2)));
}

void cFrontEnd::Callback_SelectionCancelled() {
    // Must be set before the fade, since Callback_FadedOut2 may run within the call and chooses
    // its ending by this flag.
    cancelled = true;
    FadeOutInto(MakeCallback(MVK_SCRIPT_FN(shootingrange::cFrontEnd::Callback_FadedOut2)));
}

// The common end of choice and cancel. It gives control back, refills health and armour, and
// places player and camera for what follows. Nothing here fades back in, so the receiver of the
// handle takes over a dark screen.
void cFrontEnd::Callback_FadedOut2() {
    ClearCallbacks();
    RestorePlayerControl(0, 1);
    TouchControlLayer::LeaveScriptMode();
    const ScriptPlayer& player = Player();
    player.SetArmour(kFullHealth);
    player.SetHealth(kFullHealth);
    for (DynamicProp& prop : buriedProps) {
        if (prop.IsValid()) prop.Delete(0);
    }
    // Tested before robotLevel, which after a cancel still holds the answer of an earlier choice.
    if (cancelled) {
        player.SetPosition(kExit);
        player.SetHeading(0);
        QueuePlayerCameraMode(GetPlayer(0), 0);
    } else if (robotLevel) {
        player.SetPosition(kRobotLevelStart);
        player.SetHeading(kRobotLevelHeading);
        BuildCoverProps();
        const sFixedVector at = player.GetPosition();
        // The camera hangs 102400 above the player and 20480 along x, looking back down at them.
        SetStaticCamera(GetPlayer(0), Plus(at, kRobotRoundCamera), at, 0, 0);
    } else {
        cameraPoint = kCameraAt;
        SetStaticCamera(GetPlayer(0), cameraPoint, kCameraLooksAt, 0, 0);
    }
    ClearCallbacks();
    if (cancelled) {
        // Firing comes last, when callbacks are cleared and the scene is set, because the receiver
        // may go on at once.
        cancelledHandle.Fire();
    } else {
        doneHandle.Fire();
    }
}

// Clears the old cover first, so it can be called repeatedly: a first choice of a robot level
// builds it at the entrance, for the demonstration and again for the round. The layouts hold 8, 6
// and 7 pieces, so some slots may stay unused, and a prop that could not be created is passed
// over.
void cFrontEnd::BuildCoverProps() {
    DeleteProps();
    for (size_t n = 0; n < coverLayout.size() && n < coverProps.size(); ++n) {
        DynamicProp prop = creation::CreateDynamicProp(kCoverPropClass, 0);
        if (!prop.IsValid()) continue;
        prop.SetPosition(coverLayout[n].position);
        prop.SetHeading(coverLayout[n].heading);
        prop.SetProofs(true, true, true, true, true, true, false, false, false);
        prop.SetFlagB(true);
        coverProps[n] = prop;
    }
}

void cFrontEnd::DeleteProps() {
    for (DynamicProp& prop : coverProps) {
        if (prop.IsValid()) prop.Delete(0);
    }
}

// Ends the front end at whatever stage it has reached, without firing either handle. The level
// select keeps callbacks of its own, so it has to be cleared separately or its key poll would
// carry on.
void cFrontEnd::Remove() {
    ClearCallbacks();
    levelSelect.ClearCallbacks();
    levelSelect.menu.Close();
    DeleteSprite(demonstrationSprite);
    for (cRobotTarget& robot : demoRobots) robot.Remove();
    for (cPopupTarget& board : demoBoards) board.Remove();
    for (DynamicProp& prop : buriedProps) {
        if (prop.IsValid()) prop.Delete(0);
    }
    DeleteProps();
}

}  // namespace shootingrange
