/*
 * Moves the dragon: the player carries the head prop, and a line of peds behind him carries the
 * body, each walking to where the one ahead was. cDragon builds, starts, idles and releases that
 * line. cDragonPlayer steers from the pad, turns away when stuck and performs what StartMove gives
 * it, then reports through doneHandle and walks on. sBob and sDragonTurns hold the height and
 * heading arithmetic and touch no entity.
 */
#include "missions/zho/ZhoB01Dragon.h"

#include <cstdlib>

#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob01 {

namespace {

constexpr int32_t kFullTurn = 360;
constexpr int32_t kHalfTurn = 180;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void SetSixProofs(const Entity& entity) {
    if (entity.IsValid()) entity.SetProofs(true, true, true, true, true, true, false, false, false);
}

// The stuck test compares whole 4.12 steps: the exact rounded-down length.
int32_t TruncatedDistance(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>(IntegerSqrt(UnsignedLengthSquared(Sub(a, b))));
}

sFixedVector Raised(const sFixedVector& at, int32_t offset) { return {at.x, at.y, at.z + offset}; }

sFixedVector Ahead(const SimpleMover& mover, int32_t lengths) {
    const sShortVector f = mover.GetForwardVector();
    const sFixedVector at = mover.GetPosition();
    return {at.x + lengths * f.x, at.y + lengths * f.y, at.z + lengths * f.z};
}

// The prop rides on its carrier at the bob's height: it is let go, placed
// and attached again so the new offset takes.
void PlaceOnCarrier(const DynamicProp& prop, const SimpleMover& carrier, int32_t offset, int32_t mode) {
    if (!prop.IsValid() || !carrier.IsValid()) return;
    prop.Detach();
    prop.SetPosition(Raised(carrier.GetPosition(), offset));
    prop.SetHeading(carrier.GetHeading());
    prop.AttachTo(carrier, {0, 0, offset}, mode);
}

DynamicProp MakeCostumeProp(int32_t propClass, const SimpleMover& carrier, int32_t offset, int32_t mode) {
    DynamicProp prop;
    prop.Assign(creation::CreateDynamicProp(propClass, 0));
    // A prop that could not be made comes back invalid; PlaceOnCarrier and DeleteIfValid skip it,
    // so the dance goes on without it. The carrier has to be valid, as its position is read here.
    if (!prop.IsValid()) return prop;
    prop.SetPosition(Raised(carrier.GetPosition(), offset));
    prop.SetHeading(carrier.GetHeading());
    SetSixProofs(prop);
    prop.SetCollisionMode(1);
    prop.AttachTo(carrier, {0, 0, offset}, mode);
    return prop;
}

void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

}  // namespace

// --- bobbing and turning rules -----------------------------------------------------

void sBob::Step() {
    // The step comes before the test, so the call that reaches kTop still raises the offset and
    // the next one lowers it; the bottom works the same way in reverse.
    if (rising) {
        offset += kStep;
        if (offset > kTop - 1) rising = false;
    } else {
        offset -= kStep;
        if (offset <= kBottom) rising = true;
    }
}

int32_t sDragonTurns::Steer(int32_t heading, bool left, bool right) {
    // Left wins when both buttons are down. The wrap is tested before the step, so a heading can
    // end a little outside 0 to 359: left from 0 gives -kSteer and the next left 360 - kSteer,
    // while right from 360 gives 0.
    if (left) return heading < 0 ? kFullTurn - kSteer : heading - kSteer;
    if (right) return heading >= kFullTurn ? 0 : heading + kSteer;
    return heading;
}

bool sDragonTurns::TurnsRight(int32_t heading) {
    // Adding 90 keeps the remainder from being negative. Heading 100 is 10 past a quarter and
    // turns right; 80 turns left, and so does exactly 90.
    const int32_t inQuarter = ((heading % 90) + 90) % 90;
    return heading >= 0 && heading < kFullTurn && inQuarter >= 1 && inQuarter <= 44;
}

int32_t sDragonTurns::AutoTurnRight(int32_t heading) { return heading > kFullTurn - 1 ? 0 : heading + kAutoTurn; }

int32_t sDragonTurns::AutoTurnLeft(int32_t heading) { return heading < 0 ? kFullTurn - kAutoTurn : heading - kAutoTurn; }

int32_t sDragonTurns::TurnToward(int32_t heading, int32_t target) {
    bool up = false;
    // Here up means a growing heading, picked as the shorter way round. For target 90, heading 200
    // goes down, while 300 goes up through 360 and 0. A target other than the four quarter
    // headings leaves the heading as it is, and State_MoveSetup sets it once the budget is spent.
    switch (target) {
        case 0: up = heading > 179; break;
        case 90: up = !(heading >= 91 && heading <= 269); break;
        case 180: up = !(heading >= 181 && heading <= 359); break;
        case 270: up = heading >= 91 && heading <= 269; break;
        default: return heading;
    }
    return up ? Steer(heading, false, true) : Steer(heading, true, false);
}

int32_t sDragonTurns::SwayDelta(int32_t frame) {
    // Frames 0 to 14 turn back 15 steps, 15 to 45 forward 31 and 46 to 74 back 29, which leaves
    // the heading 13 steps behind its start; later frames turn forward again.
    const bool back = (frame >= 0 && frame <= 14) || (frame >= 46 && frame <= 74);
    return back ? -kSwayStep : kSwayStep;
}

// --- the player part -----------------------------------------------------------------

void cDragonPlayer::Setup(const sFixedVector& position, int32_t facing) {
    const ScriptPlayer& player = Player();
    player.SetPosition(position, 1);
    player.SetHeading(facing);
    SetSixProofs(player);
    player.SetSpeedClass(1);
    player.SetForceRun(false);
    player.SetForceWalk(true);
    player.SetControlLock(0, 1);
    heading = player.GetHeading();
    targetHeading = 0;
    turnBudget = 0;
    // Zero stands for no remembered place. The dance is far from the world origin, so the first
    // stuck check sees a large distance.
    remembered = {};
    move = kMoveNone;
    progress = 0;
    swayFrame = 0;
    bob = {kHeadBob, true};
    head = MakeCostumeProp(kHeadClass, player, bob.offset, kAttachMode);
    // Stored before they are removed, or Release would have nothing to give back. A second Setup
    // without a Release between would store the emptied set.
    StorePlayerWeapons(weapons);
    player.RemoveAllWeapons();
    player.SetWeaponSelectionLocked(true);
    player.SetPlayerFlagB(true);
    // An unseen ped attached to the player, which PerformStep makes fire on the beat during a
    // sway. The dance goes on if it cannot be made.
    partner.Assign(creation::CreatePedDefault(kPartnerModel, 0));
    if (partner.IsValid()) {
        partner.SetAltAnimations(true);
        partner.SetHeading(heading);
        partner.AttachTo(player, kPartnerOffset, kAttachMode);
        partner.GiveWeapon(kPartnerWeapon, -1, true);
        partner.SelectWeaponSlot(kPartnerSlot);
        partner.SetVisible(false);
    }
    QueuePlayerCameraMode(GetPlayer(0), 0);
}

void cDragonPlayer::Release() {
    const ScriptPlayer& player = Player();
    ClearCallbacks();
    DeleteIfValid(head);
    player.SetControlLock(1, 1);
    player.SetProofs(false, false, false, false, false, true, false, false, false);
    player.SetWeaponSelectionLocked(false);
    player.SetPlayerFlagB(false);
    RestorePlayerWeapons(weapons, false);
    DeleteIfValid(partner);
}

void cDragonPlayer::StartMove(int32_t dance, int32_t target, const sCallbackHandle& done) {
    move = dance;
    targetHeading = target;
    progress = 0;
    // The plain difference, not the shorter way round: from 300 to 0 it is 300 although the turn
    // is 60. It limits how long State_MoveSetup may keep turning.
    turnBudget = std::abs(target - heading);
    SetState(MVK_SCRIPT_FN(cDragonPlayer::State_MoveSetup));
    doneHandle = done;
}

void cDragonPlayer::Bobbing() {
    bob.Step();
    PlaceOnCarrier(head, Player(), bob.offset, kAttachMode);
}

void cDragonPlayer::WalkAhead(int32_t lengths) const { Player().GoToOnFoot(Ahead(Player(), lengths), 0); }

void cDragonPlayer::State_Walk() {
    const PadIndexHandle pad = GetPad(0);
    heading = sDragonTurns::Steer(heading, IsPadButtonDown(pad, sDragonTurns::kLeftButton),
                                  IsPadButtonDown(pad, sDragonTurns::kRightButton));
    Player().SetHeading(heading);
    Bobbing();
    // The walk target lies two lengths ahead and is renewed every frame, so he keeps walking
    // without reaching it.
    WalkAhead(2);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDragonPlayer::State_Walk)));
    WaitFrames(kStuckCheckFrames, MakeCallback(MVK_SCRIPT_FN(cDragonPlayer::CheckCollision)));
}

void cDragonPlayer::CheckCollision() {
    const ScriptPlayer& player = Player();
    const sFixedVector at = player.GetPosition();
    // So little movement since the last check means he is walking against something. The walk loop
    // is cleared and he turns on the spot for kAutoTurnFrames frames before Activate sets him
    // walking again.
    if (TruncatedDistance(remembered, at) <= kStuckDistance) {
        ClearCallbacks();
        player.AbortTasks();
        player.SetIdle(0, false);
        if (sDragonTurns::TurnsRight(heading)) {
            AutoTurnRight();
        } else {
            AutoTurnLeft();
        }
        WaitFrames(kAutoTurnFrames, MakeCallback(MVK_SCRIPT_FN(cDragonPlayer::Activate)));
    }
    remembered = at;
}

void cDragonPlayer::AutoTurnRight() {
    heading = sDragonTurns::AutoTurnRight(heading);
    Player().SetHeading(heading);
    Bobbing();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDragonPlayer::AutoTurnRight)));
}

void cDragonPlayer::AutoTurnLeft() {
    heading = sDragonTurns::AutoTurnLeft(heading);
    Player().SetHeading(heading);
    Bobbing();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDragonPlayer::AutoTurnLeft)));
}

void cDragonPlayer::Activate() {
    // He hardly moved while turning, so a check against the old place would find him stuck again.
    remembered = {};
    SetState(MVK_SCRIPT_FN(cDragonPlayer::State_Walk));
}

void cDragonPlayer::State_MoveSetup() {
    if (heading == targetHeading) {
        progress = 0;
        SetState(MVK_SCRIPT_FN(cDragonPlayer::State_Perform));
        return;
    }
    const int32_t turned = sDragonTurns::TurnToward(heading, targetHeading);
    if (turned != heading) {
        heading = turned;
        Player().SetHeading(heading);
    }
    progress += sDragonTurns::kSteer;
    // Steps of kSteer can miss the target and swing about it, so once the budget is spent the
    // heading is set outright. From 2 to 0 the budget is 2, and a first step larger than that
    // already ends the turn.
    if (progress > turnBudget) heading = targetHeading;
    Bobbing();
    WalkAhead(1);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDragonPlayer::State_MoveSetup)));
}

bool cDragonPlayer::PerformStep() {
    switch (move) {
        case kMoveHalfSpinRight:
        case kMoveFullSpinRight:
        case kMoveHalfSpinLeft:
        case kMoveFullSpinLeft: {
            const bool right = move == kMoveHalfSpinRight || move == kMoveFullSpinRight;
            heading = sDragonTurns::Steer(heading, !right, right);
            Player().SetHeading(heading);
            // Progress adds up the steps because the heading wraps and could not tell a finished
            // full spin from one not yet begun.
            progress += sDragonTurns::kSteer;
            const bool half = move == kMoveHalfSpinRight || move == kMoveHalfSpinLeft;
            return progress >= (half ? kHalfTurn : kFullTurn);
        }
        case kMoveSway:
            if (swayFrame <= sDragonTurns::kSwayFrames - 1) {
                const int32_t delta = sDragonTurns::SwayDelta(swayFrame);
                if (delta < 0) {
                    heading = heading + delta < 0 ? kFullTurn + delta : heading + delta;
                } else {
                    heading = heading > kFullTurn - 1 ? 0 : heading + delta;
                }
                Player().SetHeading(heading);
                if (partner.IsValid() && IsDanceBeatActive()) partner.FireWeapon(kFireMode);
                ++swayFrame;
                return false;
            }
            // Reached on the call after the last sway frame; without the reset the next sway would
            // end at once.
            swayFrame = 0;
            FinishDanceMove();
            ClearDanceMove();
            return true;
        // With kMoveNone or an unknown value the move counts as done at once, so doneHandle still
        // fires and the walk resumes.
        default:
            return true;
    }
}

void cDragonPlayer::State_Perform() {
    ClearCallbacks();
    if (PerformStep()) {
        progress = 0;
        doneHandle.Fire();
        remembered = {};
        SetState(MVK_SCRIPT_FN(cDragonPlayer::State_Walk));
        return;
    }
    Bobbing();
    WalkAhead(1);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDragonPlayer::State_Perform)));
}

void cDragonPlayer::State_Idle() {
    ClearCallbacks();
    Player().SetIdle(0, false);
    Player().SetControlLock(0, 1);
    // State_Walk no longer drives the bob, so standing still needs this loop of its own.
    UpdateBob();
}

void cDragonPlayer::UpdateBob() {
    Bobbing();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDragonPlayer::UpdateBob)));
}

void cDragonPlayer::State_Bail() {
    Player().AbortTasks();
    Player().SetControlLock(1, 1);
}

// --- the dancers ---------------------------------------------------------------------

void cDragonBuddy::Setup(const sFixedVector& position, int32_t facing, int32_t propClass, int32_t bobStart,
                         const Ped& ahead) {
    dancer.Assign(creation::CreatePedDefault(kDancerModel, 0));
    if (dancer.IsValid()) {
        dancer.SetPosition(position, 1);
        dancer.SetHeading(facing);
        dancer.SetSpeedClass(1);
        dancer.SetForceRun(false);
        dancer.SetForceWalk(true);
        SetSixProofs(dancer);
        dancer.SetScriptByte(1);
        dancer.SetTargetable(false);
        bob = {bobStart, true};
        body = MakeCostumeProp(propClass, dancer, bob.offset, cDragonPlayer::kAttachMode);
    }
    // Assigned even when no dancer could be made; State_Active tests both handles before it walks.
    leader.Assign(ahead);
}

void cDragonBuddy::Release() {
    ClearCallbacks();
    DeleteIfValid(body);
    DeleteIfValid(dancer);
}

void cDragonBuddy::State_Active() {
    // The state runs again whenever the leader has moved on, so the old bob loop has to go first
    // or the prop would bob twice a frame.
    ClearCallbacks();
    if (dancer.IsValid()) PropBobbing();
    if (leader.IsValid() && dancer.IsValid()) {
        const sFixedVector at = leader.GetPosition();
        dancer.GoToOnFoot(at, 0);
        // The dancer heads for where the leader stands now. Once the leader is farther than
        // kFollowDistance from that point, the state runs again with a new one, so the line
        // follows his path in short legs.
        leader.OnFarFromPoint(at, kFollowDistance, MakeCallback(MVK_SCRIPT_FN(cDragonBuddy::State_Active)));
    }
}

void cDragonBuddy::PropBobbing() {
    bob.Step();
    PlaceOnCarrier(body, dancer, bob.offset, cDragonPlayer::kAttachMode);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDragonBuddy::PropBobbing)));
}

void cDragonBuddy::State_Idle() {
    // This also drops the watch on the leader, so the dancer is not sent on; a walk already given
    // is not aborted here.
    ClearCallbacks();
    if (dancer.IsValid()) PropBobbing();
}

void cDragonBuddy::State_Bail() {
    if (dancer.IsValid()) dancer.FleeFrom(Player(), kFleeFlags);
}

// --- the whole dragon ----------------------------------------------------------------

void cDragon::Setup(const sFixedVector& position, int32_t facing) {
    player.Setup(position, facing);
    // Each dancer is placed by an offset from the one ahead, so the player has to be in position
    // first and the line is built from front to back.
    const Ped* ahead = &Player();
    for (size_t i = 0; i < dancers.size(); ++i) {
        const sFixedVector offset = i == 0 ? kFirstOffset : kNextOffset;
        const sFixedVector at = ahead->GetOffsetPosition(offset);
        dancers[i].Setup(at, facing, kPropClasses[i], kBobStarts[i], *ahead);
        ahead = &dancers[i].dancer;
    }
}

void cDragon::Release() {
    player.Release();
    for (cDragonBuddy& dancer : dancers) {
        // All links are dropped before the first dancer is deleted, so none is left pointing at a
        // deleted ped. They are reset, not deleted, because each leader is the player or a dancer
        // that another entry deletes.
        if (dancer.leader.IsValid()) dancer.leader.Reset();
    }
    for (cDragonBuddy& dancer : dancers) dancer.Release();
}

void cDragon::Walk() {
    player.remembered = {};
    player.SetState(MVK_SCRIPT_FN(cDragonPlayer::State_Walk));
    for (cDragonBuddy& dancer : dancers) dancer.SetState(MVK_SCRIPT_FN(cDragonBuddy::State_Active));
}

void cDragon::Idle() {
    player.SetState(MVK_SCRIPT_FN(cDragonPlayer::State_Idle));
    for (cDragonBuddy& dancer : dancers) dancer.SetState(MVK_SCRIPT_FN(cDragonBuddy::State_Idle));
}

}  // namespace zhob01
