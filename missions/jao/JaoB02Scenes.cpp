/*
 * Plays three scripted scenes as state machines: each takes the player's control, loads a
 * sequence, ties its cues to callbacks and fires its done handle when the sequence is played out
 * or skipped. The intro's first cue starts the walk through the door, and the alley scene reacts
 * to nothing but its end. In the outro, three cues send the gang out, board it one by one and lift
 * the helicopter off, with boardingIndex carried from callback to callback. A skip can come before
 * any cue, so the closing state relies on none of them having run.
 */
#include "missions/jao/JaoB02Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob02 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kNoCaption = -1;
constexpr uint16_t kIntroCaption = 1329;
constexpr uint16_t kMidtroCaption = 1353;
constexpr int32_t kIntroAudio = 28;
constexpr int32_t kFadeFrames = 15;
// The player starts three units out of the door, on its street side.
constexpr sFixedVector kIntroStartOffset{0, -3 * kFixedOne, 0};

// About 22.4 units (91757 / 4096). The parked car point lies some 58 units from the helicopter, so
// a car moved there is well outside the cleared circle.
constexpr int32_t kLandingRadius = 91757;
constexpr sFixedVector kParkedCarPoint{-3751772, -6525051, 0};
constexpr int32_t kParkedCarHeading = 35;
constexpr int32_t kHelicopterHeading = 85;
constexpr sFixedVector kGangMeetPoint{-3471073, -6525460, 0};
constexpr int32_t kSetOffFrames = 5;
constexpr int32_t kBoardFrames = 5;

// One row per gang member, in GangPed's order: goon1, goon2, accountant. The first walk is about
// 8.3 units long and ends some 3.3 units from the helicopter.
struct sBoardingWalk {
    sFixedVector start;
    sFixedVector end;
};
constexpr sBoardingWalk kBoardingWalks[cOutro::kGangSize] = {
    {{-3543818, -6554542, 0}, {-3521823, -6580552, 0}},
    {{-3565978, -6532669, 0}, {-3518669, -6564782, 0}},
    {{-3602063, -6549463, 0}, {-3540787, -6570189, 0}},
};

// The take-off, in 1/4096: a slow lift to 2.0, a faster one to 6.0, then
// the climb away; the turn starts above 2.0 and quickens above 3.0.
constexpr int32_t kSlowLiftTop = 8192;
constexpr int32_t kFastTurnFrom = 12288;
constexpr int32_t kMidLiftTop = 24576;
constexpr int32_t kSlowLift = 409;
constexpr int32_t kMidLift = 614;
constexpr int32_t kClimb = 1105;
constexpr int32_t kNoseDrop = 409;
constexpr int32_t kSlowTurn = 2048;
constexpr int32_t kFastTurn = 2457;
constexpr int32_t kWobble = 81;
constexpr int32_t kEngineUnitsPerDegree = 182;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsAlive(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

void ClearWithCircle(const sFixedVector& centre, int32_t radius, const sFixedVector& carPoint, int32_t carHeading) {
    Area circle;
    circle.SetCentreRadius(centre, radius);
    circle.Clear(true, true, false, false, false);
    MovePreservedCarIfInArea(circle, carPoint, carHeading);
}

}  // namespace

// Advances the take-off by one frame. From rest the first step gives rise 409 and pitch -409, then
// the wobble takes 81 off the rise and leaves 328. Pitch falls by 409 in both branches and has no
// floor here; the heading stays put until the rise passes 2.0.
void StepTakeOff(sTakeOff& t) {
    bool turned = false;
    if (t.rise < kSlowLiftTop) {
        t.rise += kSlowLift;
        t.pitch -= kNoseDrop;
    } else {
        // The lift is picked by the rise before this step, the turn below by the rise after it.
        t.rise += t.rise < kMidLiftTop ? kMidLift : kClimb;
        t.pitch -= kNoseDrop;
        if (t.rise > kFastTurnFrom) {
            t.heading += kFastTurn;
            turned = true;
        }
    }
    // This also catches the frame in which the slow lift crosses 2.0: from 8000 the rise becomes
    // 8409 and the turn starts at once. The turned flag keeps the two turn rates from adding up in
    // one frame.
    if (!turned && t.rise > kSlowLiftTop) t.heading += kSlowTurn;
    // The whole units of the rise, modulo 3, give -81, 0 or +81: a slow lift of 409 thus nets 328
    // in unit 0, 409 in unit 1 and would net 490 in a unit of remainder 2.
    t.rise += ((t.rise >> kFixedShift) % 3 - 1) * kWobble;
}

// --- the intro -------------------------------------------------------------------

// A mission that ends while the player walks out of the door must not
// leave him walking without his collisions.
cIntro::~cIntro() { doorHandler.Stop(); }

// The callbacks go on the slot before the sequence is played, so that its first cue finds them.
// The player is moved to the rotated start offset before the fade-in, which keeps the jump out of
// view.
void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceWalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kIntroAudio);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kIntroCaption, kHeadingStyle, true, false, true, true);
    Player().AbortTasks();
    sFixedVector offset{};
    RotatePointAroundZ(kIntroStartOffset, kIntroDoorHeading * kFixedOne, offset);
    Player().SetPosition({kIntroDoor.x + offset.x, kIntroDoor.y + offset.y, kIntroDoor.z + offset.z}, 1);
    FadeInNow(GetPlayer(0), kFadeFrames, false, true);
}

void cIntro::SequenceWalkOut() {
    doorHandler.ped = Player();
    doorHandler.Create(kIntroDoor, kIntroDoorHeading);
    doorHandler.StartWalkThrough(cDoorHandler::kLeave, true);
}

// Reached from both endings. The door walk is not stopped here; the destructor does that. Control
// is back with the player before the flow hears of the end.
void cIntro::SequenceEnd() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- the alley scene -------------------------------------------------------------

void cMidtro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kMidtroScene, kLoadMode);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtroCaption, kHeadingStyle, true, false, true, true);
}

void cMidtro::SequenceEnd() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cMidtro::Finish));
}

void cMidtro::Finish() { done.Fire(); }

// --- the outro -------------------------------------------------------------------

void cOutro::Setup(const ModelRequest& helicopterModel, const Ped& goon1Ped, const Ped& goon2Ped,
                   const Ped& accountantPed, const sCallbackHandle& doneHandle) {
    // The spot is cleared before the helicopter is made, since the new helicopter stands at the
    // very centre of the circle.
    ClearWithCircle(kHelicopterSpot, kLandingRadius, kParkedCarPoint, kParkedCarHeading);
    helicopter.Assign(creation::CreateVehicle(helicopterModel, 0, 1, 0));
    if (helicopter.IsValid()) {
        helicopter.SetPosition(kHelicopterSpot, 0, 0);
        helicopter.SetHeading(kHelicopterHeading);
        helicopter.SetRotorRunning(false);
    }
    goon1.Assign(goon1Ped);
    goon2.Assign(goon2Ped);
    accountant.Assign(accountantPed);
    done = doneHandle;
    wantedCleared = 0;
    SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

// Returns the member itself, so that callers work on the kept handle. Any index other than 0 and 1
// gives the accountant; callers stay below kGangSize.
Ped& cOutro::GangPed(int32_t index) {
    if (index == 0) return goon1;
    if (index == 1) return goon2;
    return accountant;
}

void cOutro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kOutroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceExitCar)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEnterHeli)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceTakeOff)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kNoCaption, kHeadingStyle, true, false, true, true);
}

void cOutro::ClearWanted() {
    Player().SetWantedLevel(0, false, true, true);
    wantedCleared = 1;
}

void cOutro::SequenceExitCar() {
    ClearWanted();
    SetState(MVK_SCRIPT_FN(cOutro::EXITCAR));
}

void cOutro::EXITCAR() {
    boardingIndex = 0;
    EXITCAR_PedStart();
}

// Sends one ped off and calls itself again five frames later: the three leave at frames 0, 5 and
// 10. A dead or invalid ped is passed over but still takes up his five frames.
void cOutro::EXITCAR_PedStart() {
    if (Ped& ped = GangPed(boardingIndex); IsAlive(ped)) ped.GoToOnFoot(kGangMeetPoint, 0);
    ++boardingIndex;
    if (boardingIndex < kGangSize) WaitFrames(kSetOffFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::EXITCAR_PedStart)));
}

void cOutro::SequenceEnterHeli() { SetState(MVK_SCRIPT_FN(cOutro::ENTERHELI)); }

// The whole gang is set on its boarding walks before the first one boards. The abort ends the walk
// given by EXITCAR, which would compete with the new one.
void cOutro::ENTERHELI() {
    for (int32_t i = 0; i < kGangSize; ++i) {
        Ped& ped = GangPed(i);
        if (!IsAlive(ped)) continue;
        ped.AbortTasks();
        ped.WarpOutOfVehicleTo(kBoardingWalks[i].start, 1, 1);
        ped.GoToOnFoot(kBoardingWalks[i].end, 0);
    }
    // EXITCAR used the same index and leaves it at 3 when it has run through.
    boardingIndex = 0;
    BoardNextPed();
}

// Boards the ped at boardingIndex. A dead one will never report entering the vehicle, so he goes
// straight to ENTERHELI_PedInside and the queue moves on to the next.
void cOutro::BoardNextPed() {
    ClearCallbacks();
    Ped& ped = GangPed(boardingIndex);
    if (!IsAlive(ped)) {
        ENTERHELI_PedInside();
        return;
    }
    ped.EnterVehicle(helicopter, 0, true, false, 1, 1);
    ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cOutro::ENTERHELI_PedInside)));
}

// Aboard, the ped is put out of sight at once: the helicopter lifts off
// without passengers.
void cOutro::ENTERHELI_PedInside() {
    if (Ped& ped = GangPed(boardingIndex); ped.IsValid()) {
        ped.WarpOutOfVehicleTo(kBoardedPoint, 1, 1);
        ped.AbortTasks();
    }
    WaitFrames(kBoardFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::ENTERHELI_Wait)));
}

void cOutro::ENTERHELI_Wait() {
    ++boardingIndex;
    if (boardingIndex < kGangSize) BoardNextPed();
}

void cOutro::SequenceTakeOff() { SetState(MVK_SCRIPT_FN(cOutro::TAKEOFF)); }

// The cue can come while somebody is still walking or boarding, so the whole gang is put out of
// sight here as well. Without a living helicopter nothing is lifted, and the scene still ends
// through FINISH.
void cOutro::TAKEOFF() {
    for (int32_t i = 0; i < kGangSize; ++i) {
        Ped& ped = GangPed(i);
        if (!ped.IsValid()) continue;
        ped.WarpOutOfVehicleTo(kBoardedPoint, 1, 1);
        ped.AbortTasks();
    }
    if (!helicopter.IsValid() || !helicopter.IsAlive()) return;
    basePosition = helicopter.GetPosition();
    takeOff = sTakeOff{0, 0, helicopter.GetHeading() * kFixedOne};
    // Levelled on its spot, so that the pitch turns below set it outright.
    helicopter.SetPosition(basePosition, 0, 1);
    appliedPitch = 0;
    TAKEOFF_MoveHeli();
}

// Repeats itself each frame. The height is set from basePosition plus the total rise, so rounding
// or an outside nudge does not build up.
void cOutro::TAKEOFF_MoveHeli() {
    if (!helicopter.IsValid()) return;
    StepTakeOff(takeOff);
    helicopter.SetPosition({basePosition.x, basePosition.y, basePosition.z + takeOff.rise}, 0, 0);
    // The side-axis turn is relative: the difference to the pitch already
    // applied gives the helicopter the whole degrees of the pitch.
    const int32_t pitch = takeOff.pitch >> kFixedShift;
    // The shift rounds down, so the first pitch of -409 already counts as -1 degree and turns the
    // helicopter by -182. The next nine frames turn it by 0, and at -4499 in the eleventh it goes
    // to -2.
    helicopter.RotateAboutSideAxis((pitch - appliedPitch) * kEngineUnitsPerDegree);
    appliedPitch = pitch;
    helicopter.SetHeading(takeOff.heading >> kFixedShift);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cOutro::TAKEOFF_MoveHeli)));
}

void cOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutro::FINISH)); }

// A scene skipped before its first cue has not cleared the wanted level:
// the gang's escape must not leave the player wanted.
void cOutro::FINISH() {
    // The gang's handles are only let go here, while the helicopter is deleted. It may never have
    // been made, hence the check.
    goon1.Reset();
    goon2.Reset();
    accountant.Reset();
    if (helicopter.IsValid()) helicopter.Delete(0);
    if (wantedCleared == 0) ClearWanted();
    RestorePlayerControl(0, 0);
    done.Fire();
}

}  // namespace jaob02
