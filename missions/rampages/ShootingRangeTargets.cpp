// The shooting range's targets (the robots and the pop-up boards), the
// points rising from a destroyed one, and the sniper level's time bonus.

#include <array>

#include "engine/core/RandomInt.h"
#include "engine/renderer/Fonts.h"
#include "missions/rampages/ShootingRange.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/StatisticsCommands.h"
#include "script/runtime/WorldProbes.h"

namespace shootingrange {

namespace {

// Replaces the target's own height, so the number starts equally high over a robot and over a
// board.
constexpr int32_t kTextHeight = 12288;
constexpr int32_t kBoardPropClass = 8;
constexpr int32_t kMarkerSize = 2048;
constexpr int32_t kQuietVolume = 16;
constexpr int32_t kTickSound = 696;
constexpr int32_t kBonusSound = 568;
constexpr int32_t kNoBonusSound = 567;
constexpr int32_t kLineSound = 783;
constexpr int32_t kRiseSound = 641;
constexpr int32_t kSinkSound = 642;
constexpr int32_t kSoundRange = 200;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The -1 for an unknown type is what State_PopUp tests before it creates a board.
int32_t BoardClass(int32_t type) {
    switch (type) {
        case kFriendly: return 39;
        case kEnemy: return 38;
        case kBonus: return 40;
        default: return -1;
    }
}

int32_t MarkerVariant(int32_t type) {
    switch (type) {
        case kFriendly: return 9;
        case kBonus: return 7;
        default: return 5;
    }
}

// The colour of the splinters a hit knocks off the board.
int32_t DebrisColour(int32_t type) {
    switch (type) {
        case kFriendly: return 0x2000;
        case kEnemy: return 0x0008;
        case kBonus: return 0x0108;
        default: return 0x7FFF;
    }
}

void ShowSound(int32_t sound, int32_t volume) { PlaySound(sound, volume, 3, false, 0, 63); }

// Switches the first six proofs together and leaves the last three off. Both target classes turn
// them on while a board rises or sinks, so that shots count only while it stands.
void SetAllProofs(const Entity& entity, bool on) { entity.SetProofs(on, on, on, on, on, on, false, false, false); }

// The range's four report handles into the target's own, or none for a
// target nobody hears.
void TakeReports(cShootingRange* range, cHeldCallbackHandle& friendly, cHeldCallbackHandle& enemy,
                 cHeldCallbackHandle& bonus, cHeldCallbackHandle& poppedDown) {
    // Empty handles replace those of an earlier use, so a target armed without a range does not
    // report to the one it served before.
    if (range == nullptr) {
        friendly = sCallbackHandle{};
        enemy = sCallbackHandle{};
        bonus = sCallbackHandle{};
        poppedDown = sCallbackHandle{};
        return;
    }
    friendly = range->MakeCallback(MVK_SCRIPT_FN(cShootingRange::Callback_FriendlyDestroyed));
    enemy = range->MakeCallback(MVK_SCRIPT_FN(cShootingRange::Callback_EnemyDestroyed));
    bonus = range->MakeCallback(MVK_SCRIPT_FN(cShootingRange::Callback_BonusDestroyed));
    poppedDown = range->MakeCallback(MVK_SCRIPT_FN(cShootingRange::Callback_EnemyPopDown));
}

}  // namespace

// --- the shared text steps --------------------------------------------------------------------

void UpdateAnimatedTextNumber(cAnimatedText& slot, int32_t number, bool recentre) {
    // Changes the number of a line that has already arrived at its place. A line still moving, or
    // without a text, is left alone, so a caller that counts every frame may see some steps not
    // drawn; the next call shows the newest value.
    if (slot.Phase() != cAnimatedText::kPhaseInPlace || slot.TextId() == 0) return;
    // The scale has to be set before the width is measured, or the line would be centred for
    // another text size. It goes back to 1.0 at the end because the setting is shared with other
    // text.
    SetTextScaleByDevice(1.5f, 1.5f);
    int32_t x = slot.X();
    if (recentre) {
        const auto id = static_cast<uint16_t>(slot.TextId());
        const std::array<int32_t, 1> values{number};
        // A line without a number is measured as it stands, one with a number after the number is
        // put in, since more digits make it wider. A width of 61 moves the start 30 to the left of
        // kCentreX, as the division drops the half.
        const int32_t width = number == cAnimatedText::kPlainText ? GetTextWidth(slot.Font(), id)
                                                                  : GetFormattedTextWidth(slot.Font(), id, values);
        x = cAnimatedText::kCentreX - width / 2;
    }
    slot.ShowInPlace(number, x);
    SetTextScaleByDevice(1.0f, 1.0f);
}

// --- the points over a destroyed target --------------------------------------------------------

void cShootingRangeScoreText::Start(const sFixedVector& position, int32_t type, bool robotValues) {
    world = position;
    // A number of this target still rising keeps the screen to itself.
    if (text.IsAlive()) return;
    framesLeft = kFrames;
    // Enemies and unknown types keep this text; friendly and bonus targets replace it below.
    uint16_t id = Text(48);
    switch (type) {
        case kFriendly:
            id = Text(49);
            // Robots and boards have separate values, 2000 against 200 for a friendly one. They
            // are only shown here: this class adds them to no score, so a change here alters the
            // text alone.
            points = robotValues ? 2000 : 200;
            break;
        case kEnemy: points = robotValues ? 500 : 100; break;
        case kBonus:
            id = Text(50);
            points = robotValues ? 2000 : 1000;
            break;
        default: points = 500; break;
    }
    SetPhoneTextScale(1.5f);
    const std::array<int32_t, 1> values{points};
    text = ShowScriptText(FormatText(id, values), -20, 0, 0, cAnimatedText::kVirtualWidth);
    SetTextScale(1.0f);
    // Called directly, not after a wait, so that the text is moved over the target at once and
    // does not stay where it was created.
    Callback_DoText();
}

// Runs once a frame: projects the world point, moves the text there and lifts the point by kRise
// for the next frame. Projecting anew each time keeps the number over its spot while the camera
// moves. It ends when the frames run out or the point leaves the screen at the top or bottom; x is
// not tested.
void cShootingRangeScoreText::Callback_DoText() {
    if (!text.IsAlive()) return;
    WorldToScreen(world, screenX, screenY);
    if (screenY >= 0 && screenY <= cAnimatedText::kVirtualHeight - 1) {
        text.SetPosition(screenX, screenY);
        world.z += kRise;
        --framesLeft;
        // Zero still waits for one more call. With 2 frames left at the start, the calls count
        // down to 1, 0 and -1, and the third removes the text.
        if (framesLeft >= 0) {
            WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRangeScoreText::Callback_DoText)));
            return;
        }
    }
    ClearCallbacks();
    RemoveScriptText(text);
}

// --- the sniper level's time bonus ---------------------------------------------------------------

void cShootingRangeAssembleBonus::Start(int32_t bonusSeconds, const sCallbackHandle& done) {
    // Shows the title and then takes one of two ways, both ending in the done handle. With seconds
    // left they are counted down into the bonus; without any, another text takes the bonus line's
    // place at 130 and only a wait follows. The texts left at the end stay until ClearTexts.
    seconds = bonusSeconds;
    bonus = 0;
    step = 0;
    doneHandle = done;
    title.Show(1, Text(55), 105, cAnimatedText::kPlainText, 0, kLineSound, 3);
    if (seconds >= 1) {
        bonusLine.Show(10, Text(47), 130, 0, 0, kLineSound, 3);
        secondsLine.Show(10, Text(22), 170, seconds, 0, kLineSound, 3);
        // The 30 frames give the lines time to arrive, since UpdateAnimatedTextNumber ignores a
        // line that is not in place yet.
        WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRangeAssembleBonus::Callback_CountUpScore)));
    } else {
        secondsLine.Show(10, Text(23), 130, cAnimatedText::kPlainText, 0, kLineSound, 3);
        WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRangeAssembleBonus::Callback_Done)));
    }
}

// Turns one second into 100 points per frame. Starting with 3 seconds, three calls leave 2, 1 and
// 0 seconds and 100, 200 and 300 points; the fourth finds no second left, plays the closing sound,
// removes the seconds line and fires the done handle.
void cShootingRangeAssembleBonus::Callback_CountUpScore() {
    ClearCallbacks();
    if (seconds < 1) {
        if (bonus > 0) {
            ShowSound(kBonusSound, kQuietVolume);
            secondsLine.CleanupText();
        } else {
            ShowSound(kNoBonusSound, kQuietVolume);
        }
        doneHandle.Fire();
        return;
    }
    --seconds;
    bonus += 100;
    UpdateAnimatedTextNumber(secondsLine, seconds, true);
    UpdateAnimatedTextNumber(bonusLine, bonus, true);
    if (step == 0) ShowSound(kTickSound, kQuietVolume);
    // Runs through 0, 1, 2 and back, so the tick is heard on every third frame only.
    step = step == 2 ? 0 : step + 1;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRangeAssembleBonus::Callback_CountUpScore)));
}

void cShootingRangeAssembleBonus::Callback_Done() { doneHandle.Fire(); }

void cShootingRangeAssembleBonus::ClearTexts() {
    title.CleanupText();
    secondsLine.CleanupText();
    bonusLine.CleanupText();
}

// --- the robots ----------------------------------------------------------------------------

void cRobotTarget::Remove() {
    // Taking the target away reports nothing. The callbacks go first, so that no waiting step or
    // death handler runs on entities deleted below. The validity checks allow a call in any state,
    // also before the first Setup.
    ClearCallbacks();
    active = false;
    if (marker.IsValid()) marker.Clear();
    if (board.IsValid()) board.Delete(0);
    if (robot.IsValid()) robot.Delete(0);
}

void cRobotTarget::Setup(int32_t targetType, const sFixedVector& a, const sFixedVector& b, int32_t facing,
                         int32_t cover, int32_t attack, const sTargetReports& handles, bool inCover,
                         int32_t delayFrames, int32_t lifetimeFrames, int32_t levelIndex) {
    // A robot armed again while its earlier ped or board still stands lets
    // go of them first: nothing would hold them any more.
    Remove();
    type = targetType;
    positionA = a;
    positionB = b;
    heading = facing;
    coverFrames = cover;
    attackFrames = attack;
    TakeReports(handles.range, friendlyHandle, enemyHandle, bonusHandle, poppedDownHandle);
    startInCover = inCover;
    lifetime = lifetimeFrames;
    level = levelIndex;
    // The board starts this far from its final place on the robot, and Callback_MoveUp brings the
    // offset to 0.
    boardOffset = kBoardDepth;
    active = true;
    boardHealth = level == 1 ? 127 : level == 2 ? 20 : 70;
    weaponValue = level == 1 ? 910 : 3641;
    // Without a delay the robot is created within this call, so every field has to be set before
    // this point.
    if (delayFrames < 1) {
        Callback_Start();
    } else {
        WaitFrames(delayFrames, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_Start)));
    }
}

// Creates an invisible robot that only walks and shoots, and a board attached to it that takes the
// hits. The robot itself is proof and cannot be targeted; the board's health decides when the
// target falls.
void cRobotTarget::Callback_Start() {
    ClearCallbacks();
    robot = creation::CreatePedDefault(kPedType, 0);
    const sFixedVector& at = startInCover ? positionA : positionB;
    robot.SetAltAnimations(true);
    robot.SetPosition(at);
    robot.SetHeading(heading);
    robot.SetVisible(false);
    robot.SetTargetable(false);
    robot.ClearEnemies();
    robot.SetCashDrop(0);
    robot.SetProofs(true, true, true, true, true, true, false, false, false);

    board = creation::CreateDynamicProp(BoardClass(type), 0);
    if (type == kEnemy) {
        // Weapon and burst come from the level's row, and a level outside 0 to 2 uses row 0.
        // Friendly and bonus robots skip this block and stay unarmed.
        const sLevel& row = Levels()[static_cast<size_t>(level >= 0 && level <= 2 ? level : 0)];
        robot.GiveWeapon(row.robotWeapon, -1, true);
        robot.SetBurstLength(row.burst);
        robot.SetAccuracy(80);
        robot.SetDropsWeapon(false);
        robot.SetWeaponSkill(weaponValue);
        robot.SetTargetable(false);
        robot.SetScriptByte(0);
    }
    board.SetPosition(robot.GetPosition());
    board.SetHeading(heading);
    board.AttachTo(robot, {0, 0, boardOffset}, 2);
    SetAllProofs(board, true);
    board.SetCollisionMode(1);
    board.SetTargetable(false);
    board.SetPropClass(kBoardPropClass);
    board.SetHealth(boardHealth);
    board.SetDamagedBy(1);
    board.SetSecondFlagA(true);
    if (board.IsValid()) {
        marker = CreateMarkerOnEntity(board, 4, 1);
        ConfigureMarker(marker, MarkerVariant(type), 1, kMarkerSize, 0);
    }
    SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_MoveUp));
}

// Hooks damage and death of the board for the state being entered, so hits are heard in whichever
// state the robot is. A missing or dead board gets no handlers.
void cRobotTarget::OnEnterState() {
    if (!board.IsValid() || !board.IsAlive()) return;
    board.OnDamaged(MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_Attacked)));
    board.OnDeath(MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_Destroyed)));
}

void cRobotTarget::State_MoveUp() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_MoveUp)));
}

void cRobotTarget::Callback_MoveUp() {
    // Stops the offset at 0 exactly: with a step of 300, an offset of -500 becomes -200 and then
    // 0, not 100.
    boardOffset = boardOffset + kStep > 0 ? 0 : boardOffset + kStep;
    // The offset is given when attaching, so each step has to detach the board and attach it
    // again.
    board.Detach();
    board.AttachTo(robot, {0, 0, boardOffset}, 1);
    if (boardOffset < 0) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_MoveUp)));
        return;
    }
    // Up: only now can it be shot.
    board.SetProofs(false, false, false, false, false, true, false, false, false);
    board.SetCollisionMode(0);
    // Friendly boards stay untargetable; they can still be hit, as their proofs are off like the
    // others.
    if (type == kEnemy || type == kBonus) board.SetTargetable(true);
    // Has to agree with the start position chosen in Callback_Start: a robot placed at positionA
    // begins in cover, one at positionB with its attack.
    if (startInCover) {
        SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_InCover));
    } else {
        SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_Attack));
    }
}

// Each of the four walking and waiting states calls this, so the lifetime keeps counting across
// states, from the end of the rise on. A lifetime of 0 or less means no limit. A lifetime of 3
// sends the robot down on the third tick.
void cRobotTarget::StartLifetime() {
    if (lifetime > 0) WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_Timer)));
}

void cRobotTarget::Callback_Timer() {
    --lifetime;
    if (lifetime <= 0) {
        SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_MoveDown));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_Timer)));
}

void cRobotTarget::State_InCover() {
    // Leaves before StartLifetime, so the timer is started by the next state and not here as well.
    // The states go round in a circle: cover, out, attack, in, and cover again.
    if (coverFrames < 1) {
        SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_MoveOut));
        return;
    }
    StartLifetime();
    robot.LookAround(coverFrames, 0, 0);
    WaitFrames(coverFrames, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_InCover_Done)));
}

void cRobotTarget::Callback_InCover_Done() { SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_MoveOut)); }

void cRobotTarget::State_MoveOut() {
    StartLifetime();
    robot.GoToOnFoot(positionB, 0);
    // No time limit is set for the walk; it ends on coming within kNear of the point, or when the
    // lifetime runs out or the board is destroyed.
    robot.OnNearPoint(positionB, kNear, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_MoveOut_Done)));
}

void cRobotTarget::Callback_MoveOut_Done() { SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_Attack)); }

void cRobotTarget::State_Attack() {
    if (attackFrames < 1) {
        SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_MoveIn));
        return;
    }
    StartLifetime();
    // Only enemies shoot at the player; the others look around for the same time.
    if (type == kEnemy) {
        robot.KillTarget(Player(), 0x10000000u);
    } else {
        robot.LookAround(attackFrames, 0, 0);
    }
    WaitFrames(attackFrames, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_Attack_Done)));
}

void cRobotTarget::Callback_Attack_Done() { SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_MoveIn)); }

void cRobotTarget::State_MoveIn() {
    StartLifetime();
    robot.GoToOnFoot(positionA, 0);
    robot.OnNearPoint(positionA, kNear, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_MoveIn_Done)));
}

void cRobotTarget::Callback_MoveIn_Done() { SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_InCover)); }

void cRobotTarget::State_MoveDown() {
    // Cleared before the board has sunk, so the robot counts as free during the descent. A Setup
    // in that time is handled by its own Remove, which deletes the sinking board.
    active = false;
    if (robot.IsValid()) robot.Delete(0);
    if (!board.IsValid()) return;
    if (board.IsAttached()) board.Detach();
    if (marker.IsValid()) marker.Clear();
    SetAllProofs(board, true);
    board.SetCollisionMode(1);
    board.SetTargetable(false);
    // With the robot gone the board is moved by itself, so the descent works on a world position
    // instead of an offset.
    sinkPosition = board.GetPosition();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_MoveDown)));
}

void cRobotTarget::Callback_MoveDown() {
    if (!board.IsValid()) {
        ClearCallbacks();
        return;
    }
    sinkPosition.z -= kStep;
    board.SetPosition(sinkPosition);
    // Sinks until the height is below -16383: at -16383 another step follows, at -16384 the board
    // is deleted. Only an enemy reports going down; friendly and bonus boards vanish silently.
    if (sinkPosition.z >= -16383) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRobotTarget::Callback_MoveDown)));
        return;
    }
    ClearCallbacks();
    board.Delete(0);
    // Last: the report may arm this robot again.
    if (type == kEnemy) poppedDownHandle.Fire();
}

void cRobotTarget::SpawnHitDebris() {
    sFixedVector at = robot.IsValid() ? robot.GetPosition() : board.GetPosition();
    int32_t low = 6144;
    int32_t high = 10240;
    // The splinters start at a random height between these limits, not at the robot's own position
    // height.
    at.z = RandomIntSorted(low, high);
    for (int32_t burst = 0; burst < 2; ++burst) {
        int32_t from = -1638;
        int32_t to = 1638;
        const int32_t side = RandomIntSorted(from, to);
        // Set again before the second draw, so it does not depend on what RandomIntSorted leaves
        // in the variables.
        from = -1638;
        to = 1638;
        const int32_t up = RandomIntSorted(from, to);
        creation::CreateShrapnel(at, {0, side, up}, DebrisColour(type), 2);
    }
}

// Counts every damage event, so a robot that takes several shots adds several hits. A pop-up board
// is counted once, on its destruction, and only on the sniper level.
void cRobotTarget::Callback_Attacked() {
    CountTargetHit();
    SpawnHitDebris();
}

void cRobotTarget::Callback_Destroyed() {
    ClearCallbacks();
    active = false;
    if (board.IsValid()) board.Delete(0);
    if (robot.IsValid() && robot.IsAlive()) {
        const sFixedVector at = robot.GetPosition();
        scoreText.Start({at.x, at.y, kTextHeight}, type, true);
        // The robot is proof against damage, so its health is set directly to let it die along
        // with its board.
        robot.SetHealth(0);
    }
    // Lets go of the dead robot without deleting it, so a later Remove does not take the body
    // away.
    if (robot.IsValid()) robot.Reset();
    if (marker.IsValid()) marker.Clear();
    // Last: the report may arm this robot again.
    switch (type) {
        case kFriendly: friendlyHandle.Fire(); break;
        case kEnemy: enemyHandle.Fire(); break;
        case kBonus: bonusHandle.Fire(); break;
        default: break;
    }
}

// --- the pop-up boards -----------------------------------------------------------------------

void cPopupTarget::Remove() {
    ClearCallbacks();
    active = false;
    if (marker.IsValid()) marker.Clear();
    if (board.IsValid()) board.Delete(0);
}

void cPopupTarget::Setup(int32_t slotIndex, int32_t targetType, int32_t delayFrames, int32_t up,
                         const sTargetReports& handles, int32_t levelIndex) {
    // Taken before the early return, so a board still up from the last wave reports through the
    // new handles.
    TakeReports(handles.range, friendlyHandle, enemyHandle, bonusHandle, poppedDownHandle);
    // A sniper board gets collision mode 0 while it stands and counts as a hit when destroyed.
    if (levelIndex == 4) sniperBoard = true;
    // A board still up from the wave before keeps its type and time.
    if (active) return;
    slot = slotIndex;
    upFrames = up;
    type = targetType;
    active = true;
    // The extra frame keeps the wait at 1 or more: a delay of 0 waits 1 frame, a delay of 5 waits
    // 6.
    WaitFrames(delayFrames + 1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cPopupTarget::Callback_Start)));
}

void cPopupTarget::Callback_Start() { SetState(MVK_SCRIPT_FN(shootingrange::cPopupTarget::State_PopUp)); }

void cPopupTarget::State_PopUp() {
    current = base;
    const int32_t propClass = BoardClass(type);
    if (propClass < 0) return;
    board = creation::CreateDynamicProp(propClass, 0);
    board.SetPosition(current);
    board.SetHeading(heading);
    board.SetCollisionMode(0);
    board.SetPropClass(kBoardPropClass);
    SetAllProofs(board, true);
    board.SetCollisionRadius(kHitRadius);
    board.SetCollisionMode(1);
    if (board.IsValid()) {
        marker = CreateMarkerOnEntity(board, 4, 1);
        ConfigureMarker(marker, MarkerVariant(type), 1, kMarkerSize, 0);
    }
    PlaySoundAtPosition(kRiseSound, 127, kSoundRange, base, false);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cPopupTarget::Callback_PopUp)));
}

void cPopupTarget::Callback_PopUp() {
    current.z += kStep;
    // In whole numbers this means kUpZ reached or passed; the height is then set to kUpZ exactly,
    // whatever the step size.
    if (current.z > kUpZ - 1) {
        current.z = kUpZ;
        board.SetPosition(current);
        SetState(MVK_SCRIPT_FN(shootingrange::cPopupTarget::State_Wait));
        return;
    }
    board.SetPosition(current);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cPopupTarget::Callback_PopUp)));
}

// Only now do the proofs come off and the death handler go on, so a rising board cannot be
// destroyed. No board here is targetable, not even an enemy's, unlike the robots' boards. The up
// time starts here, after the rise.
void cPopupTarget::State_Wait() {
    if (sniperBoard) board.SetCollisionMode(0);
    board.SetTargetable(false);
    SetAllProofs(board, false);
    board.OnDeath(MakeCallback(MVK_SCRIPT_FN(shootingrange::cPopupTarget::Callback_Destroyed)));
    WaitFrames(upFrames, MakeCallback(MVK_SCRIPT_FN(shootingrange::cPopupTarget::Callback_Wait_Done)));
}

void cPopupTarget::Callback_Wait_Done() {
    if (marker.IsValid()) marker.Clear();
    SetState(MVK_SCRIPT_FN(shootingrange::cPopupTarget::State_PopDown));
}

void cPopupTarget::State_PopDown() {
    // A board that is gone or dead has nothing to sink: the target is freed without sound or
    // report.
    if (!board.IsValid() || !board.IsAlive()) {
        ClearCallbacks();
        board.Reset();
        if (marker.IsValid()) marker.Clear();
        active = false;
        return;
    }
    PlaySoundAtPosition(kSinkSound, 127, kSoundRange, current, false);
    SetAllProofs(board, true);
    board.SetCollisionMode(1);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cPopupTarget::Callback_PopDown)));
}

void cPopupTarget::Callback_PopDown() {
    current.z -= kStep;
    // Holds while the board is above kBaseZ; the last step is cut off so that it ends on kBaseZ
    // exactly.
    if (current.z >= kBaseZ + 1) {
        board.SetPosition(current);
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cPopupTarget::Callback_PopDown)));
        return;
    }
    current.z = kBaseZ;
    board.SetPosition(current);
    active = false;
    ClearCallbacks();
    if (marker.IsValid()) marker.Clear();
    if (board.IsValid()) board.Delete(0);
    // Last: the report may arm this board again.
    if (type == kEnemy) poppedDownHandle.Fire();
}

void cPopupTarget::Callback_Destroyed() {
    ClearCallbacks();
    // The number runs on callbacks of scoreText itself, so it goes on rising after this target is
    // cleared or armed again. With false it shows the board values, 100 for an enemy.
    scoreText.Start({base.x, base.y, kTextHeight}, type, false);
    if (sniperBoard) CountTargetHit();
    active = false;
    if (marker.IsValid()) marker.Clear();
    if (board.IsValid()) board.Delete(0);
    // The report comes after the target is inactive and its board deleted: a handler may call
    // Setup at once, and Setup ignores a target that is still active.
    switch (type) {
        case kFriendly: friendlyHandle.Fire(); break;
        case kEnemy: enemyHandle.Fire(); break;
        case kBonus: bonusHandle.Fire(); break;
        default: break;
    }
}

}  // namespace shootingrange
