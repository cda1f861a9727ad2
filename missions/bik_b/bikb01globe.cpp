/*
 * Plays the bombing of the monument as two loaded sequences, with a small bounce simulation for
 * the rolling globe. Setup ties events of both sequences to callbacks, which switch the cutscene's
 * state; the State_ methods then do the work. Part one shows the gathering. Its end or a skip
 * leads through a fade to part two, with the blast, the roll, the statue's fall and the impact.
 * The globe runs as a process of its own, so it is started and stopped apart from the cutscene.
 * Cleanup ends both parts, deletes what was created and fires the caller's end handle.
 */
#include "missions/bik_b/bikb01globe.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace bikb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kSceneLoad = 70;
constexpr int32_t kPlayStyle = 3;
constexpr int32_t kNoText = -1;
// A sequence reports a full play and a skip as two separate events. Both are bound to the same
// handler, so a skip takes the same way out as a full play.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kSceneFade = 5;
constexpr int32_t kImpactFade = 10;
constexpr int32_t kCarnageFade = 30;
constexpr int32_t kEndFade = 15;
constexpr int32_t kBombProp = 1;
constexpr int32_t kCastType = 5;
constexpr int32_t kCastPalette = 53;
constexpr int32_t kBikerColour = 23;
constexpr int32_t kArrivalMph = 20;
constexpr uint32_t kArrivalFlags = 33;
constexpr int32_t kDriveRange = 40 * kFixedOne;
constexpr int32_t kBlastSize = kFixedOne;
constexpr int32_t kBombBlast = 6;
constexpr int32_t kStatueBlast = 8;
constexpr int32_t kShakeAmplitude = 10 * kFixedOne;
constexpr int32_t kShakeDecay = 2867;  // 0.7
constexpr int32_t kSoundVolume = 100;
constexpr int32_t kSoundRange = 10000;
constexpr int32_t kImpactSound = 521;
constexpr int32_t kCarnageSound = 520;
constexpr int32_t kLeaderAnimA = 274;
constexpr int32_t kLeaderAnimB = 246;
// Both waits serve two scenes: the blasts after the statue's fall and those after the impact.
// Changing one shifts a blast in each.
constexpr int32_t kSplishWait = 3;
constexpr int32_t kSploshWait = 6;
constexpr int32_t kSfxWait = 5;
// Also the heading of the player in part two, and of the bike.
constexpr int32_t kPartOneHeading = 0;

constexpr sFixedVector kBombOnGlobe = Point(670.00, 77.00, -1.50);
constexpr int32_t kBombOnGlobeHeading = 355;
constexpr sFixedVector kWalker1 = Point(648.62, 170.58, 0.00);
constexpr sFixedVector kWalker1To = Point(668.05, 177.91, 0.00);
constexpr sFixedVector kWalker2 = Point(642.46, 170.78, 0.00);
constexpr sFixedVector kWalker2To = Point(663.73, 180.24, 0.00);
constexpr int32_t kWalkerHeading = 70;
constexpr sFixedVector kLeader = Point(670.56, 185.19, 0.00);
constexpr int32_t kLeaderHeading = 180;
constexpr sFixedVector kArriving = Point(707.33, 162.48, 0.00);
constexpr int32_t kArrivingHeading = 300;
constexpr sFixedVector kArrivingTo = Point(674.72, 179.59, 0.00);
struct sPlaced {
    sFixedVector point;
    int32_t heading;
};
constexpr std::array<sPlaced, 3> kParkedBikes{{{Point(662.66, 189.44, 0.00), 185},
                                               {Point(659.60, 192.03, 0.00), 190},
                                               {Point(678.59, 190.96, 0.00), 250}}};
// This table and the next three are read with one index: entry i is the same piece's prop, its
// place on the statue, its fallen place and its turns. Reorder them together.
constexpr std::array<int32_t, cCutscene_Globe::kStatuePieces> kPieceProps{23, 24, 25, 26, 27};
// The pieces start stacked between 7.64 and 16.51 high; the fallen places below are at 0 or 1.
constexpr std::array<sFixedVector, cCutscene_Globe::kStatuePieces> kPiecesOnStatue{
    Point(671.45, 160.46, 7.64), Point(674.18, 161.40, 10.93), Point(674.40, 160.49, 13.42),
    Point(675.33, 160.22, 15.11), Point(675.09, 161.30, 16.51)};
constexpr std::array<sPlaced, cCutscene_Globe::kStatuePieces> kPiecesFallen{{{Point(673.74, 162.58, 0.00), 180},
                                                                             {Point(668.74, 158.49, 1.00), 0},
                                                                             {Point(670.07, 162.17, 1.00), 0},
                                                                             {Point(665.54, 164.40, 1.00), 0},
                                                                             {Point(666.20, 154.67, 1.00), 0}}};
constexpr std::array<std::array<int32_t, 3>, cCutscene_Globe::kStatuePieces> kPieceTurns{
    {{90, 45, 0}, {90, 30, 0}, {90, 0, 0}, {90, 0, 0}, {90, 130, 0}}};
constexpr sFixedVector kPartOnePlayer = Point(670.00, 227.50, 0.00);
constexpr sFixedVector kPartOneBike = Point(670.72, 47.68, 0.00);
constexpr sFixedVector kPartTwoPlayer = Point(670.00, 45.00, 0.00);
constexpr sFixedVector kStatueBlastPoint = Point(670.98, 156.84, -2.00);
constexpr sFixedVector kSplishPoint = Point(673.37, 159.50, -2.00);
constexpr sFixedVector kSploshPoint = Point(668.14, 160.86, -2.00);
constexpr sFixedVector kBangPoint = Point(674.92, 193.54, 13.34);
constexpr sFixedVector kBoshPoint = Point(666.37, 192.34, 13.34);
constexpr sFixedVector kFleeWalker1 = Point(585.55, 142.24, 0.00);
constexpr sFixedVector kFleeWalker2 = Point(583.95, 192.22, 0.00);
constexpr sFixedVector kFleeRider = Point(731.46, 161.14, 0.00);
constexpr std::array<sFixedVector, cCutscene_Globe::kFires> kFirePoints{
    Point(664.19, 193.11, 3.00), Point(666.44, 191.78, 3.00), Point(669.35, 190.77, 3.00),
    Point(673.71, 192.18, 3.00), Point(675.01, 193.55, 3.00), Point(668.05, 193.71, 3.00),
    Point(671.39, 192.36, 3.00)};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so IsAlive is not asked of an empty handle.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
bool IsFaded() { return IsFadedOut(GetPlayer(kFirstPlayer), true, false); }

void Blast(const sFixedVector& point, int32_t kind) { creation::TriggerExplosion(point, kind, kBlastSize, false, 0); }
void Shake() { ShakeCamera(GetPlayer(kFirstPlayer), kShakeAmplitude, kShakeDecay); }
// The position is read from the camera at the moment of the call, so the sound starts at the
// viewer and not at the globe or the blast.
void SoundAtCamera(int32_t sound) {
    PlaySoundAtPosition(sound, kSoundVolume, kSoundRange, GetCameraPosition(GetPlayer(kFirstPlayer)), false);
}

// Lets Cleanup run over handles that were never filled, because a creation failed or a part was
// skipped, or that were already deleted.
template <class E>
void DeleteIfValid(E& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

// Undoes the forced walk that PlaceCast gave the walkers before asking for a run. A ped that was
// not created or has died is left alone.
void Flee(const Ped& ped, const sFixedVector& to) {
    if (!IsUp(ped)) return;
    ped.SetForceWalk(false);
    ped.SetForceRun(true);
    ped.GoToOnFoot(to, 0);
}

// 4.12 times 122/4096, rounded down also when negative.
int32_t OneFrameOf(int32_t speed) { return static_cast<int32_t>((static_cast<int64_t>(speed) * cGlobe::kFrameStep) >> 12); }

}  // namespace

void SetMonumentGroup(uint32_t group, uint32_t state) { gScriptMain.SwapManager().SetObjectGroupState(group, state); }

// --- cGlobe -------------------------------------------------------------------

void cGlobe::Setup() {
    // The prop may fail to appear. The motion values below are set regardless, so Step can run
    // without it and the timing of the landings stays the same.
    prop = creation::CreateDynamicProp(kGlobeProp, kFirstPlayer);
    if (prop.IsValid()) {
        prop.SetPosition(kGlobeStart);
        prop.SetHeading(0);
        prop.SetMoverBit0Inverse(0);
    }
    // Every value that Step changes is set again here, so a replay does not start from the last
    // roll's leftover speed or turn.
    position = kGlobeStart;
    rotation = {0, 0, 0};
    startX = kGlobeStart.x;
    travelY = kGlobeStart.y;
    height = kGround;
    forwardSpeed = kStartSpeed;
    spinStep = kStartSpin;
    verticalSpeed = kStartLift;
    bounceFactor = kFixedOne;
}

// Moves the globe by one frame and tells whether it is still rolling. Height follows gravity, y
// follows the forward speed and x stays at its start. Only landings take forward speed away, so
// the number of bounces decides how long the roll lasts.
bool cGlobe::Step() {
    // Once stopped, further calls change nothing.
    if (forwardSpeed <= 0) return false;
    // Gravity comes off before the height is moved, so the new speed already counts in this frame.
    // A speed of 4096, one unit, moves 122/4096 of a unit per call, about 0.03.
    verticalSpeed -= kGravity;
    travelY += OneFrameOf(forwardSpeed);
    height += OneFrameOf(verticalSpeed);
    // In whole fixed-point steps this means at or below the ground, so touching it exactly also
    // counts as a landing.
    if (height < kGround + 1) {
        SoundAtCamera(kLandingSound);
        height = kGround;
        // The factor starts at 4096 and loses its share before it is used, so even the first
        // bounce is weaker than the full lift. At 3072 the lift would be three quarters of
        // kBounceLift.
        bounceFactor -= kBounceLoss;
        forwardSpeed -= kSpeedLoss;
        // The turn is taken from the reduced forward speed, so spin and travel slow down together.
        // The product needs 64 bits: from a speed of 128 units, 524288, times 4096 it no longer
        // fits in 32.
        spinStep = static_cast<int32_t>(static_cast<int64_t>(forwardSpeed) * kFixedOne / kSpinDivisor);
        verticalSpeed = static_cast<int32_t>(static_cast<int64_t>(bounceFactor) * kBounceLift / kFixedOne);
    }
    position = {startX, travelY, height};
    // The angle is summed in fixed point and cut to whole numbers only when it is handed to the
    // prop, so fractions are not lost. A step of 1.5 gives 1, 3, 4, 6.
    rotation[0] += spinStep;
    if (prop.IsValid()) {
        prop.SetPosition(position);
        prop.SetRotation(rotation[0] / kFixedOne, rotation[1] / kFixedOne, rotation[2] / kFixedOne);
    }
    // The landing that uses up the speed still places the prop before this ends the roll.
    return forwardSpeed > 0;
}

// Queues itself again each frame until Step reports the end. Clearing the globe's callbacks breaks
// this chain, which is how the cutscene stops it early.
void cGlobe::State_Monitor() {
    if (!Step()) return;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cGlobe::State_Monitor)));
}

// --- cCutscene_Globe ----------------------------------------------------------

void cCutscene_Globe::Setup(const sCallbackHandle& end) {
    running = 1;
    TakePlayerControl(0, 0);
    endHandle = end;
    firstSlot = LoadSequence(kFirstScene, kSceneLoad);
    secondSlot = LoadSequence(kSecondScene, kSceneLoad);
    SetSequenceCallback(firstSlot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_Meeting)));
    const sCallbackHandle detonate = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_Detonate));
    SetSequenceCallback(firstSlot, kPlayedEnd, detonate);
    SetSequenceCallback(firstSlot, kSkippedEnd, detonate);
    // Events 0 to 5 of the second sequence drive part two: bomb, globe, flight, statue, impact,
    // carnage. Their timing lies in the sequence, not here.
    SetSequenceCallback(secondSlot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_ExplodeBomb)));
    SetSequenceCallback(secondSlot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_MoveGlobe)));
    SetSequenceCallback(secondSlot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_Flee)));
    SetSequenceCallback(secondSlot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_StatueSmash)));
    SetSequenceCallback(secondSlot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_Impact)));
    SetSequenceCallback(secondSlot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_Carnage)));
    const sCallbackHandle ending = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_EndCutscene));
    SetSequenceCallback(secondSlot, kPlayedEnd, ending);
    SetSequenceCallback(secondSlot, kSkippedEnd, ending);
    SetSequenceFlags(firstSlot, false, false);
    SetSequenceFlags(secondSlot, false, false);
    // With the screen already black there is nothing to fade, so the next step is called directly
    // instead of from the fade's callback.
    if (IsFaded()) {
        FadeOutOne();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kSceneFade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::FadeOutOne)), true, true);
}

void cCutscene_Globe::PlaySlot(int32_t slot) { PlaySequence(slot, kNoText, kPlayStyle, true, false, true, true); }

// Runs behind the black screen, so the cast, props and player are in place before the first
// picture. The fade in is queued for one frame after the sequence starts.
void cCutscene_Globe::FadeOutOne() {
    ClearCallbacks();
    ResetScene();
    ClearCallbacks();
    TakePlayerControl(1, 0);
    PlaySlot(firstSlot);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::FadeInOne)));
}

void cCutscene_Globe::FadeInOne() {
    ClearCallbacks();
    // No callback is passed: from here the sequence's own events carry the scene on.
    if (IsFaded()) FadeIn(GetPlayer(kFirstPlayer), kSceneFade, sCallbackHandle(), false, true);
}

void cCutscene_Globe::FadeInTwo() { FadeInOne(); }

// Builds the set for part one. The handles are overwritten without deleting what they held, so an
// earlier run must have gone through Cleanup first.
void cCutscene_Globe::ResetScene() {
    bomb = creation::CreateDynamicProp(kBombProp, kFirstPlayer);
    if (bomb.IsValid()) {
        bomb.SetPosition(kBombOnGlobe);
        bomb.SetHeading(kBombOnGlobeHeading);
    }
    PlaceCast();
    PlaceDebris();
    globe.Setup();
    if (IsUp(Player())) {
        Player().SetIdle(0, false);
        Player().SetPosition(kPartOnePlayer, 1);
        Player().SetHeading(kPartOneHeading);
    }
    if (bike.IsValid()) {
        bike.SetPosition(kPartOneBike);
        bike.SetHeading(kPartOneHeading);
    }
    SetMonumentGroup(kGlobeGroup, 1);
    SetMonumentGroup(kPlinthGroup, 1);
}

void cCutscene_Globe::PlaceCast() {
    // A row points at the member handle it fills, so the new ped lands in the field that later
    // states and Cleanup use. A null walkTo means the ped stays where it is placed.
    struct sCast {
        Ped* ped;
        sFixedVector point;
        int32_t heading;
        const sFixedVector* walkTo;
    };
    const std::array<sCast, 3> cast{{{&walker1, kWalker1, kWalkerHeading, &kWalker1To},
                                     {&walker2, kWalker2, kWalkerHeading, &kWalker2To},
                                     {&leader, kLeader, kLeaderHeading, nullptr}}};
    for (const sCast& member : cast) {
        Ped& ped = *member.ped;
        ped = creation::CreatePedDefault(kCastType, kFirstPlayer);
        if (!ped.IsValid()) continue;
        ped.SetPosition(member.point, 1);
        ped.SetHeading(member.heading);
        ped.SetAltAnimations(true);
        ped.SetPalettes(kCastPalette, kCastPalette);
        ped.SetCashDrop(0);
        if (member.walkTo == nullptr) continue;
        ped.SetForceWalk(true);
        ped.SetForceRun(false);
        ped.GoToOnFoot(*member.walkTo, 0);
    }
    // The biker model must be ready by now. Without this bike no rider is created either, and
    // State_Flee then skips him.
    arrivingBike = creation::CreateVehicle(bikerModel, kFirstPlayer, 0, 0);
    if (arrivingBike.IsValid()) {
        arrivingBike.SetColour(kBikerColour);
        arrivingBike.SetPosition(kArriving);
        arrivingBike.SetHeading(kArrivingHeading);
        arrivingBike.SetDriveSpeed(MphToSpeed(kArrivalMph));
        rider = creation::CreatePedInVehicle(kCastType, arrivingBike, 0, kFirstPlayer, 0);
        if (rider.IsValid()) {
            rider.SetAltAnimations(true);
            rider.SetPalettes(kCastPalette, kCastPalette);
        }
        arrivingBike.DriveToPosition(kArrivingTo, false, true, kArrivalFlags, kDriveRange, kFixedOne);
    }
    for (size_t i = 0; i < parkedBikes.size(); ++i) {
        Vehicle& parked = parkedBikes[i];
        parked = creation::CreateVehicle(bikerModel, kFirstPlayer, 0, 0);
        if (!parked.IsValid()) continue;
        parked.SetColour(kBikerColour);
        parked.SetPosition(kParkedBikes[i].point);
        parked.SetHeading(kParkedBikes[i].heading);
    }
}

void cCutscene_Globe::PlaceDebris() {
    pieceCounter = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i] = creation::CreateDynamicProp(kPieceProps[i], kFirstPlayer);
        if (!pieces[i].IsValid()) continue;
        pieces[i].SetPosition(kPiecesOnStatue[i]);
        pieces[i].SetHeading(0);
    }
}

void cCutscene_Globe::Callback_Meeting() { SetState(MVK_SCRIPT_FN(cCutscene_Globe::State_Meeting)); }

void cCutscene_Globe::State_Meeting() {
    if (IsUp(leader)) leader.PlayAnimation(kLeaderAnimA, kLeaderAnimB, 0);
}

void cCutscene_Globe::Callback_Detonate() { SetState(MVK_SCRIPT_FN(cCutscene_Globe::State_Detonate)); }

void cCutscene_Globe::State_Detonate() {
    if (IsFaded()) {
        FadeOutTwo();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kSceneFade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::FadeOutTwo)), true, true);
}

// Part two is set at the globe, so the player is moved from y 227.50 to y 45.00 while the screen
// is black, before the second sequence plays.
void cCutscene_Globe::FadeOutTwo() {
    ClearCallbacks();
    if (IsUp(Player())) {
        Player().SetPosition(kPartTwoPlayer, 1);
        Player().SetHeading(kPartOneHeading);
    }
    ClearCallbacks();
    PlaySlot(secondSlot);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::FadeInTwo)));
}

void cCutscene_Globe::Callback_ExplodeBomb() { SetState(MVK_SCRIPT_FN(cCutscene_Globe::State_ExplodeBomb)); }

void cCutscene_Globe::State_ExplodeBomb() {
    Blast(kBombOnGlobe, kBombBlast);
    Shake();
    // If part two is skipped before this event, the bomb prop is still there and Cleanup removes
    // it.
    DeleteIfValid(bomb);
}

void cCutscene_Globe::Callback_MoveGlobe() { SetState(MVK_SCRIPT_FN(cCutscene_Globe::State_MoveGlobe)); }

void cCutscene_Globe::State_MoveGlobe() {
    Blast(kBombOnGlobe, kBombBlast);
    // The state is set on the globe's own process. Later ClearCallbacks calls on the cutscene do
    // not stop the roll.
    globe.SetState(MVK_SCRIPT_FN(cGlobe::State_Monitor));
}

void cCutscene_Globe::Callback_Flee() { SetState(MVK_SCRIPT_FN(cCutscene_Globe::State_Flee)); }

void cCutscene_Globe::State_Flee() {
    Flee(walker1, kFleeWalker1);
    Flee(walker2, kFleeWalker2);
    Flee(rider, kFleeRider);
}

void cCutscene_Globe::Callback_StatueSmash() { SetState(MVK_SCRIPT_FN(cCutscene_Globe::State_StatueSmash)); }

void cCutscene_Globe::State_StatueSmash() {
    Blast(kStatueBlastPoint, kStatueBlast);
    Shake();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].IsValid()) continue;
        pieces[i].SetPosition(kPiecesFallen[i].point);
        pieces[i].SetHeading(kPiecesFallen[i].heading);
        pieces[i].SetRotation(kPieceTurns[i][0], kPieceTurns[i][1], kPieceTurns[i][2]);
    }
    // Both waits count from now, so the blasts follow 3 and 6 frames after the first one.
    WaitFrames(kSplishWait, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_Splish)));
    WaitFrames(kSploshWait, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_Splosh)));
}

void cCutscene_Globe::Callback_Splish() { Blast(kSplishPoint, kStatueBlast); }

void cCutscene_Globe::Callback_Splosh() { Blast(kSploshPoint, kStatueBlast); }

void cCutscene_Globe::Callback_Impact() { SetState(MVK_SCRIPT_FN(cCutscene_Globe::State_Impact)); }

void cCutscene_Globe::State_Impact() {
    SoundAtCamera(kImpactSound);
    Shake();
    if (IsUp(leader)) leader.CrouchOrStand(true);
    WaitFrames(kSplishWait, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_Bang)));
    WaitFrames(kSploshWait, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_Bosh)));
    // The swap to the wrecked monument waits in this callback until the white covers the picture.
    FadeOutToWhite(GetPlayer(kFirstPlayer), kImpactFade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::FadeOut_Impact)),
                   false, true);
}

void cCutscene_Globe::Callback_Bang() { Blast(kBangPoint, kBombBlast); }

void cCutscene_Globe::Callback_Bosh() { Blast(kBoshPoint, kBombBlast); }

void cCutscene_Globe::FadeOut_Impact() {
    ClearCallbacks();
    SetMonumentGroup(kGlobeGroup, 2);
    if (IsUp(leader)) leader.SetHealth(0);
    for (size_t i = 0; i < fires.size(); ++i) fires[i] = creation::CreateFire(kFirePoints[i], 0);
    // The roll is stopped before the prop is put at its resting place; otherwise the next Step
    // would write its own position over it.
    globe.ClearCallbacks();
    if (globe.prop.IsValid()) globe.prop.SetPosition(kGlobeRest);
}

void cCutscene_Globe::Callback_Carnage() { SetState(MVK_SCRIPT_FN(cCutscene_Globe::State_Carnage)); }

void cCutscene_Globe::State_Carnage() {
    // Health is set to 0 on the parked bikes and the arriving one, which stay in the scene as
    // wrecks until Cleanup deletes them.
    for (const Vehicle& parked : parkedBikes) {
        if (parked.IsValid()) parked.SetHealth(0);
    }
    if (arrivingBike.IsValid()) arrivingBike.SetHealth(0);
    WaitFrames(kSfxWait, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Callback_SFX)));
    if (IsFaded()) FadeIn(GetPlayer(kFirstPlayer), kCarnageFade, sCallbackHandle(), false, true);
}

void cCutscene_Globe::Callback_SFX() { SoundAtCamera(kCarnageSound); }

void cCutscene_Globe::Callback_EndCutscene() { SetState(MVK_SCRIPT_FN(cCutscene_Globe::State_EndCutscene)); }

void cCutscene_Globe::State_EndCutscene() {
    // On either path Cleanup runs with the screen faded out, so the deletions are not seen and the
    // end handle's receiver finds the screen still dark.
    if (IsFaded()) {
        Cleanup();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kEndFade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Globe::Cleanup)), true, true);
}

void cCutscene_Globe::Cleanup() {
    // Makes a second call harmless: the end handle fires once for each Setup, and not at all if
    // the scene was never started.
    if (running == 0) return;
    running = 0;
    ClearCallbacks();
    // The mission bike is not deleted with the cast; only this scene's handle to it is reset.
    bike.Reset();
    DeleteIfValid(bomb);
    DeleteIfValid(sparePed);
    // The globe's chain is stopped before its prop is deleted, so no later frame moves it or plays
    // a landing sound.
    globe.ClearCallbacks();
    DeleteIfValid(globe.prop);
    for (DynamicProp& piece : pieces) DeleteIfValid(piece);
    for (Fire& fire : fires) DeleteIfValid(fire);
    DeleteIfValid(walker1);
    DeleteIfValid(walker2);
    DeleteIfValid(leader);
    for (Vehicle& parked : parkedBikes) DeleteIfValid(parked);
    DeleteIfValid(rider);
    DeleteIfValid(arrivingBike);
    // Comes last, so the receiver finds the set cleared and running at 0.
    endHandle.Fire();
}

}  // namespace bikb01
