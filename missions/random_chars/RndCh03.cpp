/*
 * Runs a two-encounter mission as a chain of states, with a cutscene object at either end. Init
 * picks the encounter, finds or makes Tommy and loads the car model; then DelayedStart plays the
 * intro, whose done handle leads to DoMission and the chosen encounter. Encounter 0 goes from
 * hijack to drop-off, outro and pass, while encounter 1 passes once a wanted level has stayed at 0
 * long enough. The scenes keep handles of their own and return control by firing done. Passed and
 * Failed both end in Cleanup, which resets the handles, so anything read from them must be read
 * before it.
 */
#include "missions/random_chars/RndCh03.h"

#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace rndch03 {

namespace {

// Positions, distances and scales are fixed point, 4096 to one unit: kNearWalkPoint is 2 * 4096 =
// 8192, two units.
constexpr int32_t kUnit = 4096;
constexpr uint8_t kIntroLoadMode = 1;
constexpr uint8_t kOutroLoadMode = 70;
constexpr int32_t kTitleFrames = 210;
constexpr int32_t kWantedTextFrames = 300;
constexpr int32_t kRampageDelay = 60;
constexpr int32_t kTestFireFrames = 30;
// 409600 / 4096 = 100 units around the player, used by both scenes when they clear the ground.
constexpr int32_t kClearRadius = 409600;
constexpr int32_t kNearWalkPoint = 2 * kUnit;
constexpr int32_t kIntroFadeInFrames = 30;
constexpr int32_t kOutroFadeFrames = 15;
constexpr uint8_t kLevelInScene = 200;
constexpr uint8_t kLevelAfter = 100;

constexpr int32_t kTommyWeapon = 8;
constexpr int32_t kUnlimitedAmmo = -1;
constexpr int32_t kBystanderType = 1;
constexpr int32_t kBystanderDamage = 200;
constexpr int32_t kSecondBystanderHeading = 210;
constexpr int32_t kIntroCarHealth = 100;
constexpr int32_t kOutroCarHealth = 255;
constexpr int32_t kRampageFlagA = 1;
constexpr int32_t kRampageFlagB = 10;
constexpr uint32_t kRunFlags = 0x20000000;
constexpr uint32_t kToPlayerFlags = 0xC3040000;

constexpr int32_t kSound = 712;
constexpr int32_t kSoundVolume = 100;
constexpr int32_t kSoundRange = 8000;

constexpr int32_t kHandlingProfile = 57;
constexpr int32_t kDriveOffCruise = 120;
constexpr uint32_t kDriveOffStyle = 0x20000000;
constexpr uint32_t kLeftCarStyle = 33;
constexpr int32_t kAnySeat = -2;
constexpr int32_t kDriverSeat = 0;

constexpr int32_t kBookendLimit = 300;
constexpr int32_t kBookendWalkSpeed = 30;

constexpr int32_t kPulsingOnEntity = 4;
constexpr int32_t kFarBlip = 9;
constexpr int32_t kBlipOnly = 2;
// 2048 / 4096 = 0.5 in fixed point.
constexpr int32_t kHalfScale = 2048;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// A handle can be valid while its entity is dead, so both are tested, validity first. Failed
// depends on that difference to tell a destroyed car from one never made.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Does nothing unless both sides can turn. Each turns towards where the other stands at the time
// of the call, so a later move of either one calls for another call.
void FaceEachOther(const Ped& other) {
    if (!Up(other) || !Player().IsValid()) return;
    Player().TurnToFaceEntity(other);
    other.TurnToFaceEntity(Player());
}

// The first six proofs, or the first seven.
void MakeProof(const Ped& ped, bool on, bool seventh) {
    // With on false all nine values are false whatever seventh says, so one call with (false,
    // false) undoes either form.
    ped.SetProofs(on, on, on, on, on, on, on && seventh, false, false);
}

// Strictly above the threshold: a fade level equal to kVisibleAbove still counts as dark.
bool ScreenLit() { return GetFadeLevel(GetPlayer(0)) > FadeOutAndFadeIn::kVisibleAbove; }

}  // namespace

// --- the intro -------------------------------------------------------------------------------

cIntro::~cIntro() { delete mFade; }

// Loads the sequence and wires its cues, then starts it by one of two ways. Encounter 1 needs the
// player moved and actors made, so SceneIn_Setup runs within a fade and SceneIn_Finished starts
// the sequence; otherwise SceneIn_Setup is called at once and starts it itself.
void cIntro::Play(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber,
                  const ModelRequest& carRequest) {
    rndchar::HoldPlayerForScene();
    done = doneHandle;
    tommy.Reset();
    tommy.Assign(who);
    encounter = encounterNumber;
    // Keeps the address, not a copy: the request must outlive the scene's setup. The mission
    // passes its own carModel member, which lives as long as this scene does.
    model = &carRequest;
    slot = LoadSequence(rndchar::SceneName(kModule, encounter, "INTRO"), kIntroLoadMode);
    subtitle = encounter == 1 ? kIntroSubtitle2 : kIntroSubtitle1;
    // These cues belong to the second encounter's sequence alone. They act on the bystanders and
    // the shooting target, which are created just for that encounter.
    if (encounter == 1) {
        SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::PlaySound)));
        SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SetTommyOnRampage)));
        SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Flee)));
        SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::TestFire)));
        SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DudeOneWalkIn)));
        SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DudesWalkIn)));
    }
    // Played to the end or skipped, the scene leaves by the same state, so the cleanup and the
    // done handle do not depend on which it was.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SetStateToEndOfCutscene));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    if (encounter != 1) {
        SceneIn_Setup();
        return;
    }
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cIntro::SceneIn_Setup)), sCallbackHandle{}, 0, 1,
                          FadeOutAndFadeIn::kFadeFrames);
    SetFadeOutAndFadeInDoneHandle(mFade, MakeCallback(MVK_SCRIPT_FN(cIntro::SceneIn_Finished)));
}

// Takes control from the player and prepares Tommy, in both encounters. The first then starts its
// sequence where everyone stands; the second goes on to place the player, the car, four bystanders
// and the shooting target, and leaves the start to SceneIn_Finished.
void cIntro::SceneIn_Setup() {
    TakePlayerControl(1, 0);
    SetPlayerByteE(0, kLevelInScene);
    if (tommy.IsValid()) {
        if (encounter == 1) tommy.GiveWeapon(kTommyWeapon, kUnlimitedAmmo, false);
        tommy.SetPalettes(kTommyPalette, kTommyPalette);
        MakeProof(tommy, true, false);
        tommy.SetDamagedBy(1);
        FaceEachOther(tommy);
    }
    if (encounter != 1) {
        PlaySequence(slot, subtitle, rndchar::kSceneHeadingStyle, true, false, true, true);
        // No fade-out was started on this path, but the screen may already be dark on arrival;
        // only then is a fade-in wanted.
        if (!ScreenLit()) FadeIn(GetPlayer(0), kIntroFadeInFrames, sCallbackHandle{}, false, true);
        return;
    }
    const ScriptPlayer& player = Player();
    // The order matters: the player moves first, so that the cleared circle is centred on his new
    // spot, and the actors come after the clearing, which could otherwise take them too. The car's
    // spot lies about 32 units from the player's, well inside the 100 unit radius.
    player.SetPosition(kIntroPlayerSpot, 1);
    Area around;
    around.SetCentreRadius(player.GetPosition(), kClearRadius);
    around.Clear(true, true, false, false, false);
    car.Reset();
    if (model != nullptr) car.Assign(creation::CreateVehicle(*model, 0, -1, 0));
    if (car.IsValid()) {
        car.SetPosition(kIntroCarSpot, 0, 1);
        car.SetHeading(kIntroCarHeading);
        car.SetHealth(kIntroCarHealth);
    }
    for (size_t i = 0; i < kBystanders; ++i) {
        Ped& bystander = actors[i];
        bystander.Reset();
        bystander.Assign(creation::CreatePedDefault(kBystanderType, 0));
        // A bystander that could not be created leaves an empty slot. The cues test each actor
        // before use, so the scene goes on with the others.
        if (!bystander.IsValid()) continue;
        bystander.SetPosition(kBystanderSpots[i], 1);
        bystander.SetHeading(i == 1 ? kSecondBystanderHeading : 0);
        bystander.SetDamageMultiplier(kBystanderDamage);
        bystander.SetCashDrop(0);
    }
    // The target is the fifth element of actors, beyond the loop above, and so gets neither the
    // damage multiplier nor a heading.
    Ped& target = ShootingTarget();
    target.Reset();
    target.Assign(creation::CreatePedDefault(kBystanderType, 0));
    if (target.IsValid()) {
        target.SetPosition(kShootingTargetSpot, 1);
        target.SetFlagC(false);
        target.SetCashDrop(0);
    }
}

void cIntro::SceneIn_Finished() { PlaySequence(slot, subtitle, rndchar::kSceneHeadingStyle, true, false, true, true); }

void cIntro::PlaySound() { PlaySoundAtPosition(kSound, kSoundVolume, kSoundRange, Player().GetPosition(), false); }

// Lifts the forced walk before forcing the run, then picks one of the bystanders at random. If the
// one picked is dead or missing no other is tried, but the two AI flags are still set.
void cIntro::SetTommyOnRampage() {
    if (!Up(tommy)) return;
    tommy.SetForceWalk(false);
    tommy.SetForceRun(true);
    const Ped& victim = actors[static_cast<size_t>(RandomInt(0, static_cast<int32_t>(kBystanders)))];
    if (Up(victim)) tommy.KillTarget(victim, 0);
    tommy.SetAIFlag(kRampageFlagA);
    tommy.SetAIFlag(kRampageFlagB);
}

// Sends the bystanders still alive to the same far point. The shooting target is left out, as the
// loop stops at kBystanders.
void cIntro::Flee() {
    for (size_t i = 0; i < kBystanders; ++i) {
        if (Up(actors[i])) actors[i].GoToOnFoot(kFlightPoint, kRunFlags);
    }
}

// Tommy fires at the target for 30 frames, after which StopTestFire ends it. The wait is started
// even when there is no target, so he still turns back to the player.
void cIntro::TestFire() {
    if (!Up(tommy)) return;
    if (ShootingTarget().IsValid()) tommy.KillTarget(ShootingTarget(), 0);
    WaitFrames(kTestFireFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::StopTestFire)));
}

// Tommy may have died during the wait, so he is tested again. Idle comes before the turn, to end
// the attack order first.
void cIntro::StopTestFire() {
    if (!Up(tommy)) return;
    tommy.SetIdle(0, true);
    tommy.TurnToFaceEntity(Player());
}

void cIntro::DudeOneWalkIn() {
    if (Up(actors[0])) actors[0].GoToOnFoot(kBystanderOneWalkTo, 0);
}

// The third and fourth bystanders walk to spots about 4.4 units apart. Each has its own arrival
// handler with a radius of two units, so either may get there first.
void cIntro::DudesWalkIn() {
    if (Up(actors[2])) {
        actors[2].GoToOnFoot(kBystanderThreeWalkTo, 0);
        actors[2].OnNearPoint(kBystanderThreeWalkTo, kNearWalkPoint, MakeCallback(MVK_SCRIPT_FN(cIntro::DudeThreeDone)));
    }
    if (Up(actors[3])) {
        actors[3].GoToOnFoot(kBystanderFourWalkTo, 0);
        actors[3].OnNearPoint(kBystanderFourWalkTo, kNearWalkPoint, MakeCallback(MVK_SCRIPT_FN(cIntro::DudeFourDone)));
    }
}

void cIntro::DudeThreeDone() {
    if (!Up(actors[2])) return;
    actors[2].SetIdle(0, true);
    // Turns to the other one's fixed destination, not to the other ped, so the heading comes out
    // right even if he is still on his way or dead.
    actors[2].TurnToFacePoint(kBystanderFourWalkTo);
}

void cIntro::DudeFourDone() {
    if (!Up(actors[3])) return;
    actors[3].SetIdle(0, true);
    actors[3].TurnToFacePoint(kBystanderThreeWalkTo);
}

void cIntro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cIntro::EndOfCutscene)); }

// The player's level goes back to its usual 100 with the scene.
void cIntro::EndOfCutscene() {
    // Callbacks go first, so that a pending walk or test-fire handler cannot run on actors about
    // to be released.
    ClearCallbacks();
    if (tommy.IsValid()) MakeProof(tommy, false, false);
    tommy.Reset();
    if (encounter == 1) {
        car.Reset();
        for (size_t i = 0; i < kBystanders; ++i) {
            Ped& bystander = actors[i];
            // Survivors lose their tasks and are then killed by setting health to 0; the dead are
            // left as they are. Each handle is reset either way.
            if (Up(bystander)) {
                bystander.AbortTasks();
                bystander.SetHealth(0);
            }
            bystander.Reset();
        }
        if (ShootingTarget().IsValid()) ShootingTarget().Delete(0);
        ShootingTarget().Reset();
    }
    SetPlayerByteE(0, kLevelAfter);
    RestorePlayerControl(0, 0);
    // Must stay last: it hands control to the mission's DoMission, which changes state and expects
    // the player to have his controls back.
    done.Fire();
}

// --- the outro -------------------------------------------------------------------------------

cOutro::~cOutro() {
    ReleaseHold();
    delete mFade;
    delete mEndFade;
}

void cOutro::ReleaseHold() { mBookend.Give(); }

// Decides whether the scene can start where everyone stands or needs a fade to place them. Tommy
// must be alive and near his spot and the car must point roughly along its outro heading; the
// car's position is not tested.
bool cOutro::InPlace() const {
    if (!Up(tommy) || !car.IsValid()) return false;
    // Compares squares, which spares a square root. The limit is 32768 * 32768 = 1073741824,
    // worked out in 64 bits.
    if (DistanceSquared(tommy.GetPosition(), kOutroTommySpot) > int64_t{kInPlaceDistance} * kInPlaceDistance) return false;
    // Brings any heading into 0 to 359, since % keeps the sign in C++. For -90: -90 % 360 = -90,
    // plus 360 is 270, which is within 245 to 285.
    const int32_t heading = ((car.GetHeading() % 360) + 360) % 360;
    return heading >= kInPlaceHeadingMin && heading <= kInPlaceHeadingMax;
}

// Wires the two cues and the shared ending, then chooses the way in. With the scene in place the
// player gets out on foot and the bookend walks him to his mark; otherwise a fade hides the
// placing of car, player and Tommy.
void cOutro::Play(const sCallbackHandle& doneHandle, const Vehicle& stolen, const Ped& who) {
    rndchar::HoldPlayerForScene();
    done = doneHandle;
    car.Reset();
    car.Assign(stolen);
    tommy.Reset();
    tommy.Assign(who);
    if (car.IsValid()) car.SetHealth(kOutroCarHealth);
    slot = LoadSequence(rndchar::SceneName(kModule, 0, "OUTRO"), kOutroLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::TommyGetInCar)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::TommyDriveOff)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SetStateToEndOfCutscene));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    if (InPlace()) {
        TakePlayerControl(1, 0);
        if (Player().GetVehicle().IsValid()) {
            // The handler is set before the order to get out, so that it is already waiting when
            // the player leaves the vehicle.
            Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cOutro::ReadyToPlaySequence)));
            Player().ExitVehicle(false, false, 0);
            return;
        }
        ReadyToPlaySequence();
        return;
    }
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::SceneIn_Setup)), sCallbackHandle{}, 0, 1,
                          FadeOutAndFadeIn::kFadeFrames);
    SetFadeOutAndFadeInDoneHandle(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::SceneIn_Finished)));
}

// Used only on the path without a fade. The hold on the shared bookend is taken before any record
// is added, and is given back in EndOfCutscene or the destructor. Tommy gets a record only if he
// is alive.
void cOutro::ReadyToPlaySequence() {
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.AddRecord(Player(), kOutroPlayerSpot, 0, false);
    if (Up(tommy)) bookend.AddRecord(tommy, kOutroTommySpot, kOutroTommyHeading, false, kBookendWalkSpeed);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::SceneIn_Finished)), kBookendLimit, true, -1, false, false, true);
}

// The placing done within the fade. The ground is cleared around where the player is now, before
// he is moved to his outro spot.
void cOutro::SceneIn_Setup() {
    TakePlayerControl(1, 0);
    const ScriptPlayer& player = Player();
    Area around;
    around.SetCentreRadius(player.GetPosition(), kClearRadius);
    around.Clear(true, true, false, false, false);
    if (Up(car)) {
        car.SetPosition(kOutroCarSpot, 0, 1);
        car.SetHeading(kOutroCarHeading);
    }
    // Someone seated has to be warped out of the vehicle; a plain SetPosition is kept for a player
    // on foot. Tommy is handled the same way below.
    if (player.GetVehicle().IsValid()) {
        player.WarpOutOfVehicleTo(kOutroPlayerSpot, 1, 0);
    } else {
        player.SetPosition(kOutroPlayerSpot, 1);
    }
    // The scene cannot do without Tommy, so a dead or missing one is replaced. The new ped is held
    // in this scene's handle only, not in the mission's.
    if (!Up(tommy)) {
        tommy.Reset();
        tommy.Assign(creation::CreatePed(kModule.pedType, kVariant, 0));
        if (tommy.IsValid()) tommy.SetPalettes(kTommyPalette, kTommyPalette);
    }
    if (tommy.IsValid()) {
        if (tommy.GetVehicle().IsValid()) {
            tommy.WarpOutOfVehicleTo(kOutroTommySpot, 1, 0);
        } else {
            tommy.SetPosition(kOutroTommySpot, 1);
        }
        tommy.SetHeading(kOutroTommyHeading);
        MakeProof(tommy, true, true);
        tommy.SetDamagedBy(1);
        tommy.SetCollisionMode(1);
    }
    // Comes after both have been placed, as the turn depends on their final positions.
    FaceEachOther(tommy);
}

// Both ways in meet here, the bookend's and the fade's. The fade-in is skipped if the bookend has
// faded or the screen is already lit.
void cOutro::SceneIn_Finished() {
    PlaySequence(slot, kOutroSubtitle, rndchar::kSceneHeadingStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded() && !ScreenLit()) {
        FadeIn(GetPlayer(0), kOutroFadeFrames, sCallbackHandle{}, false, true);
    }
    FaceEachOther(tommy);
}

void cOutro::TommyGetInCar() {
    if (!Up(tommy) || !Up(car)) return;
    tommy.SetCollisionMode(1);
    tommy.EnterVehicle(car, kAnySeat, false, false, 0, 0);
}

void cOutro::TommyDriveOff() {
    if (!Up(tommy) || !Up(car)) return;
    // If Tommy has not reached the seat by this cue he is warped in, as the drive orders below
    // need a driver.
    if (!tommy.GetVehicle().Equals(car)) tommy.WarpIntoVehicle(car, kDriverSeat, 0);
    car.SetDoorsLocked(true);
    car.SetHandling(kHandlingProfile);
    car.SetCruiseSpeed(kDriveOffCruise);
    car.DriveToPosition(kDriveTarget, false, true, kDriveOffStyle, 40 * kUnit, kFixedOne);
}

void cOutro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cOutro::EndOfCutscene)); }

// Gives the bookend back before anything else can use it. A car still in view is dealt with under
// a fade; with no car or an unseen one, the same two steps run at once, setup first.
void cOutro::EndOfCutscene() {
    ClearCallbacks();
    CutsceneBookend().Reset();
    ReleaseHold();
    if (car.IsValid() && car.IsOnScreen()) {
        StartFadeOutAndFadeIn(mEndFade, MakeCallback(MVK_SCRIPT_FN(cOutro::SceneOut_Setup)),
                              MakeCallback(MVK_SCRIPT_FN(cOutro::SceneOut_Finished)), 1, 1, kOutroFadeFrames);
        return;
    }
    SceneOut_Setup();
    SceneOut_Finished();
}

// Seen driving off, Tommy roams on; behind the fade the car is parked
// out of the way.
void cOutro::SceneOut_Setup() {
    // Covers a scene that ended before Tommy was in his seat, as a skip can do.
    if (Up(tommy) && Up(car) && !tommy.GetVehicle().Equals(car)) tommy.WarpIntoVehicle(car, kDriverSeat, 0);
    if (Up(car)) {
        if (car.IsOnScreen() && ScreenLit()) {
            car.SetDoorsLocked(true);
            car.SetHandling(kHandlingProfile);
            car.SetCruiseSpeed(kDriveOffCruise);
            car.DriveWander(true, kDriveOffStyle, kFixedOne);
        } else {
            car.SetPosition(kParkingPoint, 0, 1);
        }
    }
    car.Reset();
    // Collision mode 1 was set for the scene; 0 is put back while the handle still points at
    // Tommy.
    if (Up(tommy)) tommy.SetCollisionMode(0);
    tommy.Reset();
}

void cOutro::SceneOut_Finished() {
    RestorePlayerControl(0, 0);
    // Last, after the controls are back: this runs the mission's PassedTimer.
    done.Fire();
}

// --- the main process ------------------------------------------------------------------------

void cRND_CH03::Init() {
    encounter = GetLaunchParam();
    failureReason = kNoReason;
    LoadMissionText(kModule.textTable);
    NameEndPaths(MVK_SCRIPT_FN(cRND_CH03::Failed), MVK_SCRIPT_FN(cRND_CH03::Failed));
    tommy = rndchar::AdoptCharacter(kModule, encounter);
    if (!tommy.IsValid()) CreateCharacter();
    carModel.Request(kCarModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cRND_CH03::SetStateToDelayedStart)));
}

void cRND_CH03::CreateCharacter() {
    tommy.Reset();
    tommy.Assign(creation::CreatePed(kModule.pedType, kVariant, 0));
    // With no ped created, the handle stays empty and the setup below is skipped.
    if (!tommy.IsValid()) return;
    tommy.SetAltAnimations(true);
    tommy.SetPalettes(kTommyPalette, kTommyPalette);
    tommy.SetPosition(rndchar::EncounterStart(kModule, encounter), 1);
    tommy.SetHeading(rndchar::EncounterHeading(kModule, encounter));
    tommy.SetDamagedBy(1);
}

// While the player is wasted or busted the mission frame's death path has
// his loss in hand: the hook fails only a player gone otherwise.
void cRND_CH03::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (Up(player)) {
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH03::SetStateToFailed)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cRND_CH03::SetStateToFailed)));
        if (encounter == 0 && Up(tommy)) tommy.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH03::SetStateToFailed)));
        return;
    }
    if (!player.IsWastedOrBusted() && !IsEntering(MVK_SCRIPT_FN(cRND_CH03::Failed))) {
        SetState(MVK_SCRIPT_FN(cRND_CH03::Failed));
    }
}

// Entered as a state, so that the player's death or arrest during the
// intro fails the encounter as it does later.
void cRND_CH03::DelayedStart() {
    intro.Play(MakeCallback(MVK_SCRIPT_FN(cRND_CH03::DoMission)), tommy, encounter, carModel);
}

// An encounter Tommy lacks has nothing to play: a plain failure, his
// progress kept.
void cRND_CH03::DoMission() {
    switch (encounter) {
        case 0: SetState(MVK_SCRIPT_FN(cRND_CH03::Start_Mission_0)); break;
        case 1:
            // Printed here and not in Start_Mission_1, because that state is entered again
            // whenever the wanted level comes back, and the title should show once.
            PrintCentredText(kTitle2, 0, kTitleFrames, 1);
            SetState(MVK_SCRIPT_FN(cRND_CH03::Start_Mission_1));
            break;
        default: SetState(MVK_SCRIPT_FN(cRND_CH03::Failed)); break;
    }
}

// --- encounter 1: the car ------------------------------------------------------------------

void cRND_CH03::Start_Mission_0() {
    PrintCentredText(kTitle1, 0, kTitleFrames, 1);
    hijack.chaseText = kChaseText;
    hijack.bailOutText = kBailOutText;
    hijack.tooFarText = kTooFarText;
    tommyBlip = CreateMarkerOnEntity(tommy, kPulsingOnEntity, 1);
    ConfigureMarker(tommyBlip, kFarBlip, kBlipOnly, kHalfScale, 0);
    hijack.Start(kCarModel, kHijackStart, MakeCallback(MVK_SCRIPT_FN(cRND_CH03::SetStateToStart_Mission_0A)),
                 MakeCallback(MVK_SCRIPT_FN(cRND_CH03::SetStateToFailed)),
                 MakeCallback(MVK_SCRIPT_FN(cRND_CH03::Event_GetHijackVehicle)));
}

// Takes the helper's target into the mission's own handle, which the drop-off, outro and failure
// reason rely on, and makes its destruction a failure. Without a living car there is nothing to
// steal, so the mission fails.
void cRND_CH03::Event_GetHijackVehicle() {
    car.Reset();
    car.Assign(hijack.target);
    if (Up(car)) {
        car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH03::SetStateToFailed)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cRND_CH03::Failed));
}

void cRND_CH03::Start_Mission_0A() {
    if (!Up(car)) {
        SetState(MVK_SCRIPT_FN(cRND_CH03::Failed));
        return;
    }
    // If the player is not in the car at this point, whoever is inside is told to leave.
    if (!Player().GetVehicle().Equals(car)) car.OrderOccupantsOut(false, false);
    dropOff.routeText = kRouteText;
    dropOff.driveText = kDriveText;
    dropOff.getInText = kGetBackInText;
    dropOff.Start(car, kDropOff, MakeCallback(MVK_SCRIPT_FN(cRND_CH03::SetStateToPlayOutro)),
                  MakeCallback(MVK_SCRIPT_FN(cRND_CH03::SetStateToFailed)));
}

// Route, vehicle and blip are settled before the scene takes over. The pass is not immediate: done
// leads to PassedTimer, which waits kPassWait frames before entering Passed.
void cRND_CH03::PlayOutro() {
    ClearGpsRouteNow();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(true);
    tommyBlip.Clear();
    outro.Play(MakeCallback(MVK_SCRIPT_FN(cRND_CH03::PassedTimer)), car, tommy);
}

void cRND_CH03::PassedTimer() { WaitFrames(rndchar::kPassWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH03::SetStateToPassed))); }

// --- encounter 2: the wanted level -----------------------------------------------------------

void cRND_CH03::Start_Mission_1() {
    PrintObjective(kWantedText, kWantedTextFrames, true, true);
    ClearGpsRouteNow();
    Player().SetWantedLevel(kWantedLevel, false, false, true);
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cRND_CH03::Event_WantedChange)));
    WaitFrames(kRampageDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH03::Event_TommyRampageGo)));
}

void cRND_CH03::Event_TommyRampageGo() {
    if (!Up(tommy)) return;
    tommy.ClearEnemies();
    tommy.AbortTasks();
    // The same two flag values as the intro's rampage. Enemies and tasks are cleared first, so
    // that old orders do not compete with following the player.
    tommy.SetAIFlag(10);
    tommy.SetAIFlag(1);
    tommy.GoToEntity(Player(), kToPlayerFlags);
}

void cRND_CH03::Event_WantedChange() {
    if (Player().GetWantedLevel() == 0) {
        SetState(MVK_SCRIPT_FN(cRND_CH03::State_WaitTillScreenIsUnfaded));
        return;
    }
    // Armed again because a drop from 2 to 1 does not end the state; only 0 does.
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cRND_CH03::Event_WantedChange)));
}

// Polls once a frame by calling itself, without a state change, and starts the count from 0 when
// the screen is lit.
void cRND_CH03::State_WaitTillScreenIsUnfaded() {
    if (!ScreenLit()) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRND_CH03::State_WaitTillScreenIsUnfaded)));
        return;
    }
    clearFrames = 0;
    SetState(MVK_SCRIPT_FN(cRND_CH03::State_WaitSomeTime));
}

// Runs once on entry and then once a frame. The first run makes the count 1, and 151 > 150 passes,
// so 150 one-frame waits lie between entry and pass. A level of 1 at count 100 goes back to
// Start_Mission_1, and the count later restarts from 0.
void cRND_CH03::State_WaitSomeTime() {
    ++clearFrames;
    if (clearFrames > kClearFrames) {
        SetState(MVK_SCRIPT_FN(cRND_CH03::Passed));
        return;
    }
    if (Player().GetWantedLevel() > 0) {
        SetState(MVK_SCRIPT_FN(cRND_CH03::Start_Mission_1));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRND_CH03::State_WaitSomeTime)));
}

// --- the ends ----------------------------------------------------------------------------------

// Entered while the player is wasted or busted, the mission frame sends
// this down the death path instead: no pass, no progress.
void cRND_CH03::Passed() {
    ClearCallbacks();
    Cleanup();
    rndchar::ReportPass(kModule);
}

// A car not made yet (a fail during the intro) was not destroyed; a
// player wasted or busted ends it as a death or an arrest does.
void cRND_CH03::Failed() {
    if (encounter == 0) {
        // The order sets the priority: Tommy's death outranks a lost car, and that outranks a
        // destroyed one. A valid handle to a dead car gives kCarDestroyed and text 1342.
        if (!Up(tommy)) {
            failureReason = kTommyDead;
        } else if (hijack.lost != 0) {
            failureReason = kCarLost;
        } else if (!car.IsValid() || car.IsAlive()) {
            failureReason = kNoReason;
        } else {
            failureReason = kCarDestroyed;
        }
    } else {
        failureReason = kNoReason;
    }
    // Has to follow the choice of reason: Cleanup resets Tommy and the car, so run earlier it
    // would make Tommy look dead in each encounter 0 failure.
    Cleanup();
    if (cMissionFrame::IsPlayerInPlay()) {
        switch (failureReason) {
            case kTommyDead: EndMission(false, 3, kTommyDeadText); return;
            case kCarLost: EndMission(false, 3, kCarLostText); return;
            case kCarDestroyed: EndMission(false, 3, kCarDestroyedText); return;
            default: break;
        }
    }
    EndMission(false, 0, 0);
}

// Shared by pass and failure. Callbacks are cleared before the handles go, and a living car the
// player is not in is sent wandering while its handle is still held.
void cRND_CH03::Cleanup() {
    ClearCallbacks();
    if (Up(car) && !Player().GetVehicle().Equals(car)) car.DriveWander(true, kLeftCarStyle, kFixedOne);
    car.Reset();
    hijack.Cleanup();
    dropOff.Cleanup();
    tommyBlip.Clear();
    tommy.Reset();
}

// These wrappers let a callback cause a state change. Calling the target directly would run its
// code without entering it as a state, and so without OnEnterState arming the death and arrest
// handlers.
void cRND_CH03::SetStateToDelayedStart() { SetState(MVK_SCRIPT_FN(cRND_CH03::DelayedStart)); }
void cRND_CH03::SetStateToStart_Mission_0A() { SetState(MVK_SCRIPT_FN(cRND_CH03::Start_Mission_0A)); }
void cRND_CH03::SetStateToPlayOutro() { SetState(MVK_SCRIPT_FN(cRND_CH03::PlayOutro)); }
void cRND_CH03::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cRND_CH03::Passed)); }
void cRND_CH03::SetStateToFailed() { SetState(MVK_SCRIPT_FN(cRND_CH03::Failed)); }

// --- the module ------------------------------------------------------------------------------

namespace {

// Static storage, since the registration below passes this object itself and it must stay alive
// afterwards.
cScriptModule<cRND_CH03, &cRND_CH03::Init> gModule(kModule.name);

}  // namespace

// The cast is unchecked and relies on the descriptor belonging to this process type; a null stays
// null.
cRND_CH03* RunningMission() { return static_cast<cRND_CH03*>(RunningMissionProcess(kModule.descriptor)); }

void RegisterRndCh03Module() { RegisterOverlayModule(kModule.descriptor, gModule); }

}  // namespace rndch03
