/*
 * Plays the outro by letting a sequence file's numbered cues drive small handlers, one action
 * each. Play readies the street, loads the sequence and hands over to the bookend, whose callback
 * CarryOnOutro creates the cars and officers, binds the cues and starts playback. A played scene
 * ends in SequenceEnd, which cleans up itself; a skip goes through SequenceSkip, whose fade is
 * given OutroCleanup and SequenceEnd as its callbacks. The handlers share the actor, car and roof
 * prop handles and test them before use, so an entity that could not be created just misses its
 * part.
 */
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/jao/JaoA04Scenes.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoa04 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeldEnd = 29;
constexpr uint8_t kSceneMode = 1;
constexpr uint16_t kOutroHeading = 1330;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kSceneAudio = 27;
constexpr uint8_t kSkippedEndMode = 70;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kFadeInFrames = 30;
constexpr int32_t kBookendLimit = 300;

constexpr sFixedVector kStreetCentre{-8028160, 4956160, 0};
constexpr sFixedVector kStreetHalf{225280, 20480, 0};
constexpr sFixedVector kSideCentre{-8222720, 5120000, 0};
constexpr sFixedVector kSideHalf{30720, 184320, 0};

constexpr sFixedVector kBookendCarSpot{-8078868, 4979589, 0};
constexpr int32_t kBookendCarHeading = 270;
constexpr sFixedVector kClearCentre{-8089600, 4986880, 0};
constexpr sFixedVector kClearHalf{81920, 30720, 0};
constexpr sFixedVector kPlayerMark{-8024104, 4986716, 0};
constexpr int32_t kPlayerMarkHeading = 315;
constexpr sFixedVector kBaoMark{-8036352, 4999045, 0};
constexpr int32_t kBaoMarkHeading = 135;
constexpr std::array<sFixedVector, 2> kGuardWalks{{{-8003665, 4989624, 0}, {-7996375, 4986552, 0}}};

constexpr int32_t kCarColour = 3;
constexpr int32_t kRoofPropClass = 143;
constexpr int32_t kRoofHeight = 8192;
constexpr int32_t kAttachMode = 2;
constexpr int32_t kOfficerPed = 14;
constexpr int32_t kVedezoPed = 6;
constexpr int32_t kVedezoVariant = 4;
constexpr int32_t kDriverType = 1;

// One index serves cars, roofProps and kCarStarts alike, so the three orders have to stay the
// same: index 2 is Vedezo's car, its roof prop and its start at heading 155.
constexpr size_t kFirstCop = 0;
constexpr size_t kSecondCop = 1;
constexpr size_t kVedezoCar = 2;
struct sCarStart {
    sFixedVector at;
    int32_t heading;
};
constexpr std::array<sCarStart, 3> kCarStarts{{
    {{-7935508, 4971069, 0}, 270},
    {{-7957667, 4930109, 0}, 290},
    {{-8216371, 5050408, 0}, 155},
}};

constexpr uint32_t kDriveFlags = 0x20000000;
constexpr int32_t kDriveArrival = 163840;
constexpr int32_t kDriveSecond = 4096;
constexpr int32_t kLaunchCruise = 120;
constexpr int32_t kLaunchPush = 40;
constexpr uint32_t kReverseFrames = 5;
constexpr uint32_t kRunFlags = 0x20c00000;
constexpr uint32_t kVedezoWalkFlags = 0xc00000;
constexpr uint32_t kWanderMode = 33;
constexpr int32_t kWanderSpeed = 4096;
constexpr int32_t kDrawAnimSet = 1;
constexpr int32_t kDrawAnim = 234;

constexpr sFixedVector kFirstCopStop{-8105574, 4979097, 0};
constexpr sFixedVector kPlayerRunOff{-8138997, 4994007, 0};
constexpr sFixedVector kBaoRunOff{-8019517, 5112791, 0};
constexpr sFixedVector kVedezoStop{-8189870, 4996669, 0};
constexpr sFixedVector kPlayerNearlyOff{-8138424, 4986920, 0};
constexpr sFixedVector kVedezoToPlayer{-8147927, 4987658, 0};
constexpr sFixedVector kCopPost{-8098119, 4964311, 0};
constexpr sFixedVector kGuardsRunOff{-7927603, 4987617, 0};
constexpr sFixedVector kPlayerIntoGame{-8120975, 4984791, 0};
constexpr int32_t kPlayerIntoGameHeading = 90;
constexpr sFixedVector kSecondCopAway{-8228249, 4965703, 0};
constexpr sFixedVector kSecondCopStop{-8109793, 4959232, 0};
constexpr int32_t kTurnToHeading = 220;
constexpr int32_t kTurnAwayHeading = 160;

// Where Bao and the guards are taken out of the way.
constexpr sFixedVector kFarAway{-6019235, 4091985, 0};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// IsValid comes first so that an empty handle is never asked whether it is alive.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// A missing or dead car is passed over here, which lets the cue handlers call this without a test
// of their own.
void DriveTo(const Vehicle& car, const sFixedVector& point) {
    if (Up(car)) car.DriveToPosition(point, false, false, kDriveFlags, kDriveArrival, kDriveSecond);
}

// The driver is idled before the stop, so that the order from DriveTo is dropped first. The first
// police car and Vedezo's car reverse with manoeuvre 1, the second police car with 2.
void StopCar(const Vehicle& car, uint32_t manoeuvre) {
    if (!Up(car)) return;
    car.SetDriverIdle();
    car.BringToStop(false);
    car.Reverse(manoeuvre, kReverseFrames);
}

// The pace depends on the flags and on any forced walk or run set earlier: Bao, the guards and the
// player come with kRunFlags, Vedezo first with his walk flags, and the officer with 0.
void RunTo(const Ped& ped, const sFixedVector& point, uint32_t flags) {
    if (Up(ped)) ped.GoToOnFoot(point, flags);
}

// The ped is moved, not deleted, and the move must come before Reset, since afterwards the handle
// no longer leads to him.
void MoveAwayAndRelease(Ped& ped) {
    if (!ped.IsValid()) return;
    ped.SetPosition(kFarAway, 1);
    ped.Reset();
}

}  // namespace

// The header only forward-declares FadeOutAndFadeIn, and delete needs the complete type, so the
// destructor has to stay in this file. Without a skip mFade is still null, which delete accepts.
cCutscene_Outro::~cCutscene_Outro() { delete mFade; }

// The actors must have been handed over before this call: Bao's bookend record and the guards'
// walks are set up here, and an empty handle is left out without notice.
void cCutscene_Outro::Play(const ModelRequest& request, const sCallbackHandle& done) {
    TakePlayerControl(1, 0);
    // Both per-run flags start afresh, so a second Play can be skipped and cleaned up again.
    // mStarted is not set back afterwards, and mCleanups keeps counting across runs.
    skipped = 0;
    mStarted = 1;
    mCleaned = 0;
    model.Request(request.GetIndex());
    streetArea.SetCentreSize(kStreetCentre, kStreetHalf);
    sideArea.SetCentreSize(kSideCentre, kSideHalf);
    // Spawning and nodes stay off in both areas for the length of the scene; OutroCleanup turns
    // them on again.
    for (Area* area : {&streetArea, &sideArea}) {
        area->Clear(true, true, false, false, false);
        area->SetSpawningOff(true);
        area->SetNodesOff(true);
    }
    doneReport = done;
    slot = LoadSequence(kOutroScene, kSceneMode);
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, slot);
    bookend.SetCarPoint(kBookendCarSpot, kBookendCarHeading);
    bookend.AddBoxArea(kClearCentre, kClearHalf);
    if (Player().IsValid()) bookend.AddRecord(Player(), kPlayerMark, kPlayerMarkHeading, false);
    if (actors[0].IsValid()) bookend.AddRecord(actors[0], kBaoMark, kBaoMarkHeading, false);
    // Bao is actors[0], hence the i + 1: walk 0 belongs to actors[1] and walk 1 to actors[2]. The
    // guards get no bookend record, they simply walk while the bookend runs.
    for (size_t i = 0; i < kGuardWalks.size(); ++i) {
        const Ped& guard = actors[i + 1];
        if (!guard.IsValid()) continue;
        guard.SetForceWalk(true);
        guard.GoToOnFoot(kGuardWalks[i], 0);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::CarryOnOutro)), kBookendLimit, true, -1, false, false,
                  true);
}

// Builds a car and then its roof prop. If the car fails there is no prop either, and if only the
// prop fails the car still plays its part.
void cCutscene_Outro::CreateCar(size_t which, const sFixedVector& at, int32_t heading) {
    Vehicle& car = cars[which];
    car.Assign(creation::CreateVehicle(model, 0, kDriverType, 0));
    if (!car.IsValid()) return;
    car.SetPosition(at, 1, 0);
    car.SetHeading(heading);
    car.SetColour(kCarColour);
    car.SetCollisionMode(1);
    car.SetParkedFlag(false);
    DynamicProp& prop = roofProps[which];
    prop = creation::CreateDynamicProp(kRoofPropClass, 0);
    if (!prop.IsValid()) return;
    prop.SetCollisionMode(1);
    // The prop is put at its place above the car before it is attached with the same offset. For
    // the first police car that is {-7935508, 4971069, 8192}; at.z plays no part, and it is 0 in
    // all three starts.
    prop.SetPosition({at.x, at.y, kRoofHeight});
    prop.AttachTo(car, {0, 0, kRoofHeight}, kAttachMode);
    prop.SetMoverBit12(false);
}

void cCutscene_Outro::CarryOnOutro() {
    // The cars come first because the officers and Vedezo are created inside them.
    for (size_t i = 0; i < cars.size(); ++i) CreateCar(i, kCarStarts[i].at, kCarStarts[i].heading);
    // Pointers are paired so that the loop fills the members themselves and not copies. An officer
    // whose car is missing stays empty, and his handlers then do nothing.
    for (auto [officer, car] : {std::pair{&firstOfficer, &cars[kFirstCop]}, std::pair{&secondOfficer, &cars[kSecondCop]}}) {
        if (!car->IsValid()) continue;
        officer->Assign(creation::CreatePedInVehicle(kOfficerPed, *car, 0, 0, 0));
        if (!officer->IsValid()) continue;
        officer->SetSpriteSet(3, 0);
        officer->SetAltAnimations(true);
    }
    if (cars[kVedezoCar].IsValid()) {
        vedezo.Assign(creation::CreatePedInVehicle(kVedezoPed, cars[kVedezoCar], 0, 0, kVedezoVariant));
        if (vedezo.IsValid()) vedezo.SetAltAnimations(true);
        cars[kVedezoCar].SetLightPart(false);
    }
    // The cues run from 0 to 14 and from 16 to 19, which makes the 19 rows; 21 is bound on its own
    // below. Keep the size equal to the rows: with a row too few the last pair would be
    // value-initialised to cue 0 and an empty handle, and the loop would set that after StartCop1.
    const std::array<std::pair<int32_t, sCallbackHandle>, 19> events{{
        {0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::StartCop1))},
        {1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::VivirRunAway))},
        {2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::StopCop1))},
        {3, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::BaoRunAway))},
        {4, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::StartVedezo))},
        {5, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::StopVedezo))},
        {6, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::VedezoExitCar))},
        {7, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::VivirNearlyRunOff))},
        {8, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::VedezoWalkToVivir))},
        {9, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::CopExitVehicle))},
        {10, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::CopRunToPos))},
        {11, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::CopDrawWeapon))},
        {12, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::Guard1Run))},
        {13, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::Guard2Run))},
        {14, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::VivirWalkIntoGame))},
        {16, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::StartCop2))},
        {17, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::StopCop2))},
        {18, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::PlayerTurnTo))},
        {19, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::PlayerTurnAway))},
    }};
    for (const auto& [event, handle] : events) SetSequenceCallback(slot, event, handle);
    SetSequenceCallback(slot, 21, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::StartSiren)));
    // 27 and 28 share one handle and 29 takes the skip: the sequence player
    // sends a tap, a hold and a file without the cues down the skip.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceSkip)));
    SetSequenceFlags(slot, false, false);
    // Playback starts only after all cues are bound, so that an early one such as cue 0 already
    // finds its handler.
    PlaySequence(slot, kOutroHeading, kSceneStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kFadeInFrames, false, true);
}

// Gives a car that already has its drive order a flying start, so it enters the picture at speed.
// Callers use DriveTo first. The cruise value goes in as it stands, while the intro converts its
// speeds from mph.
void cCutscene_Outro::Launch(const Vehicle& car) const {
    if (!Up(car)) return;
    car.SetDriveSpeed(kLaunchCruise);
    const sShortVector forward = car.GetForwardVector();
    // Each component is scaled as an int32_t: a forward component of 4096 becomes 4096 * 40 =
    // 163840, and one of 0 stays 0, so the push follows the car's heading.
    car.SetVelocity({forward.x * kLaunchPush, forward.y * kLaunchPush, forward.z * kLaunchPush});
    car.SetLightPart(false);
}

void cCutscene_Outro::StartCop1() {
    DriveTo(cars[kFirstCop], kFirstCopStop);
    Launch(cars[kFirstCop]);
}

void cCutscene_Outro::VivirRunAway() {
    const ScriptPlayer& player = Player();
    if (!Up(player)) return;
    player.SetForceRun(true);
    player.SetForceWalk(false);
    player.GoToOnFoot(kPlayerRunOff, kRunFlags);
}

void cCutscene_Outro::StopCop1() { StopCar(cars[kFirstCop], 1); }

void cCutscene_Outro::BaoRunAway() { RunTo(actors[0], kBaoRunOff, kRunFlags); }

void cCutscene_Outro::StartVedezo() {
    const Vehicle& car = cars[kVedezoCar];
    if (!Up(car)) return;
    DriveTo(car, kVedezoStop);
    Launch(car);
}

void cCutscene_Outro::StopVedezo() { StopCar(cars[kVedezoCar], 1); }

// The first two steps do not depend on Vedezo: the first police car's roof prop is switched off
// and the audio set even if he is missing. The forced walk given here still holds when
// VedezoWalkToVivir sends him on.
void cCutscene_Outro::VedezoExitCar() {
    if (roofProps[kFirstCop].IsValid()) roofProps[kFirstCop].SetMoverBit12(false);
    SetSequenceAudio(slot, kSceneAudio);
    if (!Up(vedezo)) return;
    vedezo.SetForceWalk(true);
    vedezo.ExitVehicle(false, false, 0);
}

void cCutscene_Outro::VivirNearlyRunOff() { RunTo(Player(), kPlayerNearlyOff, kRunFlags); }

void cCutscene_Outro::VedezoWalkToVivir() { RunTo(vedezo, kVedezoToPlayer, kVedezoWalkFlags); }

// The first officer's part runs over three cues: out of the car, to his post, weapon drawn. The
// second officer gets no such cue and stays in his car.
void cCutscene_Outro::CopExitVehicle() {
    if (Up(firstOfficer)) firstOfficer.ExitVehicle(false, false, 0);
}

void cCutscene_Outro::CopRunToPos() { RunTo(firstOfficer, kCopPost, 0); }

void cCutscene_Outro::CopDrawWeapon() {
    if (!Up(firstOfficer)) return;
    // Ends the run from CopRunToPos, which could otherwise compete with the animation.
    firstOfficer.AbortTasks();
    firstOfficer.PlayAnimation(kDrawAnimSet, kDrawAnim, 1);
}

void cCutscene_Outro::Guard1Run() { RunTo(actors[1], kGuardsRunOff, kRunFlags); }
void cCutscene_Outro::Guard2Run() { RunTo(actors[2], kGuardsRunOff, kRunFlags); }

// Winds the scene up. The player walks to the same point at which a skipped scene puts him down,
// so both endings continue from one place.
void cCutscene_Outro::VivirWalkIntoGame() {
    const ScriptPlayer& player = Player();
    if (Up(player)) {
        player.GoToOnFoot(kPlayerIntoGame, 0);
        player.SetForceWalk(true);
    }
    RunTo(vedezo, kVedezoStop, 0);
    // He has to be back in his car because a played scene does not delete the two: OutroCleanup
    // sends the car off into traffic and lets go of both.
    if (Up(firstOfficer)) {
        firstOfficer.AbortTasks();
        if (cars[kFirstCop].IsValid()) firstOfficer.EnterVehicle(cars[kFirstCop], -1, true, false, 1, 1);
    }
    // As in StopCar the driver is idled first, then he gets the new target. The speed is set after
    // the order, and there is no push as in Launch.
    const Vehicle& second = cars[kSecondCop];
    if (Up(second)) {
        second.SetDriverIdle();
        DriveTo(second, kSecondCopAway);
        second.SetDriveSpeed(kLaunchCruise);
    }
    if (cars[kFirstCop].IsValid()) cars[kFirstCop].SetCollisionMode(2);
}

void cCutscene_Outro::StartCop2() {
    DriveTo(cars[kSecondCop], kSecondCopStop);
    Launch(cars[kSecondCop]);
}

void cCutscene_Outro::StopCop2() { StopCar(cars[kSecondCop], 2); }

void cCutscene_Outro::PlayerTurnTo() {
    if (Up(Player())) Player().SetHeading(kTurnToHeading);
}

void cCutscene_Outro::PlayerTurnAway() {
    if (Up(Player())) Player().SetHeading(kTurnAwayHeading);
}

// The siren is the roof prop's mover bit, which CreateCar leaves off. It is turned on for the
// first police car alone, and VedezoExitCar or the clean-up of a played scene turns it off.
void cCutscene_Outro::StartSiren() {
    if (roofProps[kFirstCop].IsValid()) roofProps[kFirstCop].SetMoverBit12(true);
}

// Reached from the end cues and from the skip's fade. The callbacks are cleared first so that a
// later cue cannot start anything on actors that are going away.
void cCutscene_Outro::SequenceEnd() {
    ClearCallbacks();
    if (Up(Player())) Player().AbortTasks();
    if (IsPlayerControlTaken()) RestorePlayerControl(0, 0);
    // After a skip the clean-up is left to the fade's own callback, so only the camera is dealt
    // with here. A played scene has no fade and cleans up on the spot.
    if (skipped != 0) {
        QueuePlayerCameraMode(GetPlayer(0), 0);
    } else {
        OutroCleanup();
    }
    // Lifts the walk forced in VivirWalkIntoGame, which would otherwise stay with the player in
    // the game.
    if (Up(Player())) Player().SetForceWalk(false);
    doneReport.Fire();
}

void cCutscene_Outro::SequenceSkip() {
    // Set before the fade starts, because OutroCleanup and SequenceEnd both choose their branch by
    // it.
    skipped = 1;
    SetSequenceEndMode(slot, kSkippedEndMode);
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutroCleanup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceEnd)), 1, 0, kFadeFrames);
}

// Bao and the guards came from the flow and are released, not deleted. Vedezo, the second officer
// and the last two cars are always deleted. The first officer, his car and its prop depend on the
// ending: released after a played scene, deleted after a skip.
void cCutscene_Outro::OutroCleanup() {
    // Makes repeated calls harmless: if SequenceEnd has cleaned up and Abandon follows, the second
    // call returns here and CleanupCount stays at 1.
    if (mCleaned != 0) return;
    mCleaned = 1;
    ++mCleanups;
    bookendHold.Give();
    // An Abandon without a skip counts as played here, so the first police car drives off and the
    // player is not moved.
    const bool wasSkipped = skipped != 0;
    MoveAwayAndRelease(actors[0]);
    vedezo.Delete(0);
    if (wasSkipped) {
        firstOfficer.Delete(0);
    } else {
        firstOfficer.Reset();
    }
    MoveAwayAndRelease(actors[1]);
    secondOfficer.Delete(0);
    MoveAwayAndRelease(actors[2]);
    DynamicProp& siren = roofProps[kFirstCop];
    Vehicle& firstCop = cars[kFirstCop];
    if (wasSkipped) {
        siren.Delete(0);
        firstCop.Delete(0);
    } else {
        // The last orders to the prop and the car must come before Reset, which gives up the
        // scene's hold on them.
        if (siren.IsValid()) siren.SetMoverBit12(false);
        siren.Reset();
        if (firstCop.IsValid()) {
            firstCop.SetDoorsLocked(true);
            firstCop.DriveWander(true, kWanderMode, kWanderSpeed);
        }
        firstCop.Reset();
    }
    // Each prop goes before the car it is attached to.
    roofProps[kSecondCop].Delete(0);
    cars[kSecondCop].Delete(0);
    roofProps[kVedezoCar].Delete(0);
    cars[kVedezoCar].Delete(0);
    for (Area* area : {&streetArea, &sideArea}) {
        if (!area->IsValid()) continue;
        area->SetSpawningOff(false);
        area->SetNodesOff(false);
        area->Clear();
    }
    // A skip can catch the player anywhere on his run, so he is put where VivirWalkIntoGame would
    // have led him.
    if (wasSkipped && Player().IsValid()) {
        // A walk the scene gave him would carry him off the point.
        Player().AbortTasks();
        Player().SetPosition(kPlayerIntoGame, 1);
        Player().SetHeading(kPlayerIntoGameHeading);
    }
}

// Before the first Play there is nothing to undo. After a finished scene mCleaned stops the
// clean-up. doneReport is not fired on this way out.
void cCutscene_Outro::Abandon() {
    if (mStarted == 0) return;
    ClearCallbacks();
    OutroCleanup();
}

}  // namespace jaoa04
