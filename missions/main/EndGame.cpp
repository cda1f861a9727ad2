/*
 * Runs the end credits over a ride through traffic, then gives the game back to the player. The
 * overlay script creates one main process that walks a chain of timed steps: fade to black, move
 * the player, start the camera and the credits, poll until the credits finish, then undo the
 * setup. Two helper processes run beside it. One puts the player on one newly spawned vehicle
 * after another; the other loads a text table and flies its lines in and out screen by screen.
 */
#include "missions/main/EndGame.h"

#include "engine/core/RandomInt.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/SpawnPoints.h"

// CEndGame, with a capital C, is the overlay's script object; cEndGame is the process it creates
// on each start.
CEndGame gEndGame;

void RegisterEndGameModule() { RegisterOverlayModule(kEndGameDescriptor, gEndGame); }

namespace {

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Moves value towards target by at most step; exactly onto it at the end.
int32_t Towards(int32_t value, int32_t target, int32_t step) {
    // The last step is cut short: from 10 towards 14 by 5 gives 14, not 15. MoveIn relies on this
    // to test for arrival with ==.
    if (value < target) return value + step < target ? value + step : target;
    if (value > target) return value - step > target ? value - step : target;
    return value;
}

// Squared distance, so limits must be squared too. The 64-bit widening matters: at 4096 per unit,
// a gap of 12 units is 49152, whose square already exceeds int32_t.
int64_t Distance2(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    const int64_t dz = static_cast<int64_t>(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// --- cTextHandler -----------------------------------------------------------

cTextHandler::~cTextHandler() { RemoveScriptText(text); }

// An empty line counts as done, not as waiting to be shown, so FlyOff can pass over lines that a
// screen does not use.
void cTextHandler::Clear() {
    ClearCallbacks();
    textId = 0;
    active = 0;
    done = 1;
    waiting = 0;
    RemoveScriptText(text);
    SetTextScale(1.0f);
}

void cTextHandler::Show(int32_t id, bool titleLine, int32_t startX, int32_t startY, int32_t toX, int32_t toY,
                        bool moving) {
    RemoveScriptText(text);
    textId = id;
    title = titleLine ? 1 : 0;
    x = startX;
    y = startY;
    targetX = toX;
    targetY = toY;
    active = moving ? 1 : 0;
    done = 0;
    // The scale is shared by all text drawing, so it is changed only around the creation of this
    // line and then put back.
    const float old = SetTextScale(kScale);
    text = ShowCountdownText(static_cast<uint16_t>(id), x, y, kFont, cCreditHandler::kScreenWidth);
    SetTextScale(old);
    Place();
}

void cTextHandler::Place() { text.SetPosition(x, y); }

// Returns true while the line still has way to go. Both axes advance by the full step, so the
// shorter one arrives first and the line then runs straight; the call that lands it already
// returns false.
bool cTextHandler::MoveIn(int32_t step) {
    if (active == 0) return false;
    x = Towards(x, targetX, step);
    y = Towards(y, targetY, step);
    Place();
    if (x == targetX && y == targetY) active = 0;
    return active != 0;
}

void cTextHandler::MoveOut(bool horizontal, int32_t step) {
    if (done != 0) return;
    if (horizontal) {
        x += step;
    } else {
        y += step;
    }
    Place();
    // Only the right and bottom edges are tested, so step must be positive; a line pushed left or
    // up would never become done and FlyOff would not end.
    if (x >= cCreditHandler::kScreenWidth || y >= cCreditHandler::kScreenHeight) {
        done = 1;
        RemoveScriptText(text);
    }
}

// --- cCreditHandler ---------------------------------------------------------

void cCreditHandler::SetTables(std::span<const int32_t> pairs, std::span<const int32_t> headings) {
    // Only the pointers are kept, so the arrays must outlive the handler.
    pairTable = pairs.data();
    pairCount = static_cast<int32_t>(pairs.size());
    headingTable = headings.data();
    headingCount = static_cast<int32_t>(headings.size());
}

void cCreditHandler::ClearLines() {
    for (cTextHandler& line : lines) line.Clear();
}

void cCreditHandler::Start(std::string_view table, int32_t first, int32_t last, uint8_t startOption,
                           uint8_t startInstant) {
    LoadMissionText(table);
    firstScreen = 1;
    option = startOption;
    instant = startInstant;
    firstId = first;
    lastId = last;
    ClearLines();
    // With the lines just cleared, the first Update finds nothing moving, waits its pause and goes
    // to FlyOff, which sees every line done and sets up the first screen.
    if (instant == 0) {
        SetState(MVK_SCRIPT_FN(cCreditHandler::Update));
    } else {
        WaitFrames(kInstantDelay, MakeCallback(MVK_SCRIPT_FN(cCreditHandler::SetupNewTitle)));
    }
}

bool cCreditHandler::InTable(const int32_t* table, int32_t count, int32_t id) const {
    for (int32_t i = 0; i < count; ++i) {
        if (table[i] == id) return true;
    }
    return false;
}

void cCreditHandler::PlaceLine(cTextHandler& line, int32_t id, bool titleLine, eKind kind, int32_t yShift) {
    // Picks where a line starts and where it comes to rest. yShift moves both ends, which is how
    // the second pair of a four-line screen lands lower.
    const int32_t toY = (titleLine ? kTitleY : kNameY) + yShift;
    int32_t startX = kStartX;
    int32_t startY = yShift;
    switch (kind) {
        case kTop:
            break;
        case kBottom: {
            startY = kScreenHeight + GetTextHeight(cTextHandler::kFont, static_cast<uint16_t>(id)) * kLineHeight +
                     yShift;
            break;
        }
        case kLeft: {
            const float old = SetTextScale(cTextHandler::kScale);
            startX = -GetTextWidth(cTextHandler::kFont, static_cast<uint16_t>(id));
            SetTextScale(old);
            startY = toY;
            break;
        }
        case kRight:
            startX = kScreenWidth;
            startY = toY;
            break;
        case kCentre:
            // Headings stand still in the centre from the start, so yShift and instant play no
            // part here.
            line.Show(id, titleLine, kCentreX, kCentreY, kCentreX, kCentreY, false);
            return;
    }
    if (instant != 0) {
        line.Show(id, titleLine, kTargetX, toY, kTargetX, toY, false);
    } else {
        line.Show(id, titleLine, startX, startY, kTargetX, toY, true);
    }
}

void cCreditHandler::SetupNewTitle() {
    ClearLines();
    if (firstScreen != 0) {
        firstScreen = 0;
    } else {
        // Steps past the ids of the screen just shown: two, or four after a pair screen. A pair at
        // index 10 is followed by index 14. A heading shows one id but still uses up two.
        index += 2 + extraLines;
        ++screens;
    }
    started = 1;
    const int32_t id = firstId + index;
    // Past the last id the process leaves itself no callback and stays idle; cEndGame::Update
    // notices the end by polling.
    if (id > lastId) {
        finished = 1;
        UnloadMissionText();
        ClearCallbacks();
        return;
    }
    extraLines = 0;
    cTextHandler& lineA = lines[kLineA];
    cTextHandler& lineB = lines[kLineB];
    if (InTable(headingTable, headingCount, id)) {
        PlaceLine(lineB, id, false, kCentre, 0);
        horizontal = 1;
    } else if (InTable(pairTable, pairCount, id)) {
        // Four ids in a row: title, name, title, name. Titles enter from one side and names from
        // the other, and all of them later leave downwards.
        horizontal = 0;
        extraLines = 2;
        const bool titlesLeft = RandomInt(0, 2) == 0;
        const eKind titleKind = titlesLeft ? kLeft : kRight;
        const eKind nameKind = titlesLeft ? kRight : kLeft;
        const int32_t secondShift = kNameY + kSecondPairGap;
        PlaceLine(lineB, id + 1, false, nameKind, 0);
        PlaceLine(lineA, id, true, titleKind, 0);
        PlaceLine(lines[kLineD], id + 3, false, nameKind, secondShift);
        PlaceLine(lines[kLineC], id + 2, true, titleKind, secondShift);
    } else {
        horizontal = 1;
        const int32_t height = GetTextHeight(cTextHandler::kFont, static_cast<uint16_t>(id + 1));
        eKind titleKind = kTop;
        eKind nameKind = kBottom;
        // A tall name comes in from a side instead of from below, and its title from the top or
        // from the side opposite the name.
        if (height * kLineHeight + 148 > kTallName) {
            const bool fromTop = RandomInt(0, 2) == 0;
            titleKind = fromTop ? kTop : kLeft;
            nameKind = fromTop ? kLeft : kRight;
        }
        PlaceLine(lineB, id + 1, false, nameKind, 0);
        PlaceLine(lineA, id, true, titleKind, 0);
    }
    // A title sits 48 above its name.
    const auto lift = [](cTextHandler& titleLine, const cTextHandler& name) {
        // Lines unused on this screen are done after ClearLines, so headings and the second pair
        // of a two-line screen are skipped.
        if (titleLine.done != 0 || name.done != 0) return;
        const int32_t to = name.targetY - kTitleAboveName;
        // A title already at its final height, as when it enters from a side, is moved at once so
        // that it does not drift vertically; one coming from the top keeps its start and only gets
        // a new target.
        if (titleLine.y == titleLine.targetY) titleLine.y = to;
        titleLine.targetY = to;
        if (titleLine.active == 0) titleLine.x = titleLine.targetX;
        titleLine.text.SetPosition(titleLine.x, titleLine.y);
    };
    lift(lineA, lineB);
    lift(lines[kLineC], lines[kLineD]);
    SetState(MVK_SCRIPT_FN(cCreditHandler::Update));
}

void cCreditHandler::ReadSkip() {
    // Read again on each frame of movement, so lines speed up only while the button or touch is
    // held.
    skipping = IsPadButtonDown(GetPad(0), kSkipButtons) || IsTouchActive() ? 1 : 0;
}

void cCreditHandler::Update() {
    ReadSkip();
    const int32_t step = skipping != 0 ? kSkipStep : kMoveStep;
    bool moving = false;
    // MoveIn must stand before the ||; the other way round, the first moving line would keep the
    // later ones from being moved.
    for (cTextHandler& line : lines) moving = line.MoveIn(step) || moving;
    if (moving) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCreditHandler::Update)));
        return;
    }
    WaitFrames(skipping != 0 ? kSkipPause : kPause, MakeCallback(MVK_SCRIPT_FN(cCreditHandler::FlyOff)));
}

void cCreditHandler::FlyOff() {
    // Checked before moving, so the next screen is set up one frame after the last line has gone.
    bool allDone = true;
    for (const cTextHandler& line : lines) allDone = allDone && line.done != 0;
    if (allDone) {
        SetupNewTitle();
        return;
    }
    ReadSkip();
    const int32_t step = skipping != 0 ? kSkipStep : kFlyStep;
    for (cTextHandler& line : lines) line.MoveOut(horizontal != 0, step);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCreditHandler::FlyOff)));
}

// --- cCameraProcess ---------------------------------------------------------

void cCameraProcess::Update() {
    const ScriptPlayer& player = Player();
    sFixedVector point{};
    int32_t heading = 0;
    const bool found = FindVehicleSpawnPoint(player.GetPosition(), 0, point, heading, 0, 0);
    const int64_t far = static_cast<int64_t>(kFarFromCar) * kFarFromCar;
    // Without a current car any spawn point will do. Later ones must lie within kFarFromCar of the
    // car being ridden, or the search is repeated after kSwitchFrames.
    if (!found || (currentCar.IsValid() && Distance2(point, currentCar.GetPosition()) > far)) {
        WaitFrames(kSwitchFrames, MakeCallback(MVK_SCRIPT_FN(cCameraProcess::Update)));
        return;
    }
    ClearCallbacks();
    nextCar = creation::SpawnVehicleForPlayer(1, 0, Vehicle());
    if (!nextCar.IsValid()) {
        // No room in the pools: the player rides on and it is tried again.
        WaitFrames(kSwitchFrames, MakeCallback(MVK_SCRIPT_FN(cCameraProcess::Update)));
        return;
    }
    nextCar.SetPosition(point);
    nextCar.SetHeading(heading);
    nextCar.SetFlagB(true);
    nextDriver = creation::CreatePedInVehicle(1, nextCar, 0, 0, 0);
    nextCar.DriveWander(true, 0x21, 4096);
    nextCar.SetDriveSpeed(kDriveSpeed);
    // The new car is already driving during this delay; the player joins it only in DoSwitch.
    WaitFrames(kSpawnDelay, MakeCallback(MVK_SCRIPT_FN(cCameraProcess::DoSwitch)));
}

void cCameraProcess::DoSwitch() {
    const ScriptPlayer& player = Player();
    // The old car is let go only once the player is off it: released while
    // he rides it, it could be removed from under him.
    Vehicle previous = currentCar;
    currentCar = nextCar;
    nextCar.Reset();
    if (riding != 0) player.Detach();
    if (currentCar.IsValid()) {
        player.SetHeading(currentCar.GetHeading());
        player.AttachTo(currentCar, {0, 0, 0}, 2);
        riding = 1;
        if (currentCar.GetModelIndex() == kBikeModel) currentCar.SetBikeRiderFallsOff(false);
    }
    if (RandomInt(0, 3) == 0) SetCameraTypeOnEntity(GetPlayer(0), 4, player, 0);
    nextDriver.Reset();
    previous.Reset();
    WaitFrames(kSwitchFrames, MakeCallback(MVK_SCRIPT_FN(cCameraProcess::Update)));
}

// --- cEndGame ---------------------------------------------------------------

void cEndGame::Start() {
    if (!IsFadedOut(GetPlayer(0), true, false)) FadeOutNow(GetPlayer(0), 1, true, true);
    TakePlayerControl(1, 0);
    // Saved before InitDelay moves the player and the camera carries him off; FinishDelayed puts
    // him back here.
    playerPosition = Player().GetPosition();
    SetMissionBusy(true);
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cEndGame::InitDelay)));
}

void cEndGame::InitDelay() {
    if (!IsFadedOut(GetPlayer(0), true, false)) FadeOutNow(GetPlayer(0), 5, true, true);
    const ScriptPlayer& player = Player();
    TakePlayerControl(0, 0);
    SetCameraTypeOnEntity(GetPlayer(0), 4, player, 0);
    player.SetDeathSound(false);
    player.SetPosition(player.GetOffsetPosition(kCameraStart));
    // No car and not riding: the first search then accepts any distance, and the first switch does
    // not detach a player who was never attached.
    camera.currentCar.Reset();
    camera.riding = 0;
    // Started behind the black screen, 75 frames before the fade-in begins, so that the ride has
    // time to get going.
    camera.SetState(MVK_SCRIPT_FN(cCameraProcess::Update));
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cEndGame::Begin)));
}

void cEndGame::Begin() {
    credits.SetTables(kPairEntries, kHeadingEntries);
    credits.Start("CREDLE", kFirstCredit, kLastCredit, 1, 0);
    PlayMusicCue(true, kMusicCue, 1, -1);
    // Stays on through the credits; FinishDelayed must release it again.
    ContextHelp().SetHold(true);
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cEndGame::BeginDelay)));
}

void cEndGame::BeginDelay() { FadeIn(GetPlayer(0), 30, MakeCallback(MVK_SCRIPT_FN(cEndGame::Update)), false, true); }

void cEndGame::Update() {
    if (!credits.IsFinished()) {
        WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cEndGame::Update)));
        return;
    }
    // If the screen is already black, this fade is skipped; Finished requests its own in either
    // case and goes on from that one's callback.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        Finished();
        return;
    }
    FadeOut(GetPlayer(0), 15, MakeCallback(MVK_SCRIPT_FN(cEndGame::Finished)), true, true);
}

void cEndGame::Finished() {
    FadeOut(GetPlayer(0), 15, MakeCallback(MVK_SCRIPT_FN(cEndGame::FinishDelayed)), true, true);
}

void cEndGame::FinishDelayed() {
    const ScriptPlayer& player = Player();
    // The camera has to stop first: a pending DoSwitch would attach the player to a car again
    // after he is detached and put back.
    camera.ClearCallbacks();
    if (camera.riding != 0) player.Detach();
    RestorePlayerControl(0, 1);
    EndPdaMiniGame();
    player.SetDeathSound(true);
    ContextHelp().SetHold(false);
    player.SetPosition(playerPosition);
    player.AbortTasks();
    WaitFrames(50, MakeCallback(MVK_SCRIPT_FN(cEndGame::EndTheBars)));
}

void cEndGame::EndTheBars() {
    RestorePlayerControl(0, 1);
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cEndGame::FinishFadeInDelay)));
}

void cEndGame::FinishFadeInDelay() {
    StopMusic();
    PauseMusicStream(false);
    // Fades in only if the screen is still black, before the result message is shown.
    if (IsFadedOut(GetPlayer(0), true, false)) FadeInNow(GetPlayer(0), 15, true, true);
    ShowBigMessageLine(kResultMessage, 3, 50, true, true);
    EndMission(true, 0, 0);
    // Pairs with the SetMissionBusy(true) in Start.
    SetMissionBusy(false);
    StartEndGame(false);
    LoadMissionText("HES_C01");
}

// --- CEndGame ---------------------------------------------------------------

bool CEndGame::Start() {
    // The process is handed over before its first step runs.
    mEndGame = new cEndGame();
    AdoptMainProcess(mEndGame);
    mEndGame->Start();
    return true;
}

bool CEndGame::Stop() {
    // Only the pointer is dropped, with no delete, since the process was handed to
    // AdoptMainProcess in Start.
    mEndGame = nullptr;
    return Script::Stop();
}
