/*
 * Runs one of two encounters with the same character, chosen by the launch parameter, as a chain
 * of states and callbacks. Init finds or creates her, the intro plays, and DoMission branches. The
 * first encounter hands the walk to the escort, whose callbacks lead to the outro or to Failed0;
 * the second polls the follower every frame until she dies or is lost, and both of those count as
 * a pass. The text cursors and nextChatter are shared by the polls and the vehicle handlers, so
 * that one spoken line holds back the next.
 */
#include "missions/random_chars/RndCh01.h"

#include "engine/core/FrameCounters.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "missions/main/MainScript.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace rndch01 {

namespace {

constexpr uint8_t kIntroLoadMode = 1;
constexpr uint8_t kOutroLoadMode = 70;
constexpr int32_t kStartDelay = 5;
constexpr int32_t kTitleFrames = 210;
// Radii are fixed point with 4096 to the unit: 409600 is 100 units, and the start area below is 60
// with a tolerance of 1.
constexpr int32_t kClearRadius = 409600;
constexpr int32_t kStartAreaRadius = 245760;
constexpr int32_t kAreaTolerance = 4096;
constexpr int32_t kMaxGait = 3;
constexpr int32_t kVehicleLineFrames = 120;

// The buddy's settings for the follower of the second encounter.
constexpr uint32_t kFollowerCleared = cSuperAIBuddy::kDefendLeader | 0x800000u | cSuperAIBuddy::kSelfPreservation;
constexpr int32_t kFollowerBlip = 5;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Validity is tested first, so an empty handle is not asked whether it is alive.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The first five proofs switch together and the sixth separately: the intro's end leaves the sixth
// on, the outro's end clears it too.
void MakeProof(const Ped& ped, bool on, bool sixth) { ped.SetProofs(on, on, on, on, on, sixth, false, false, false); }

void FaceEachOther(const Ped& character) {
    if (!Up(character) || !Player().IsValid()) return;
    Player().TurnToFaceEntity(character);
    character.TurnToFaceEntity(Player());
}

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

}  // namespace

// --- the intro -------------------------------------------------------------------------------

void cIntro::Play(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber) {
    rndchar::HoldPlayerForScene();
    done = doneHandle;
    character.Reset();
    character.Assign(who);
    encounter = encounterNumber;
    subtitle = rndchar::kNoSubtitle;
    // The callbacks, the flags and the play call below all address the sequence through this slot,
    // so it has to be loaded first.
    slot = LoadSequence(rndchar::SceneName(kModule, encounter, "INTRO"), kIntroLoadMode);
    if (encounter == 0) subtitle = kIntroSubtitle1;
    if (encounter == 1) {
        subtitle = kIntroSubtitle2;
        // Only the second encounter's scene sends the player walking, through sequence callback 0.
        SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::PlayerWalkOff)));
    }
    // A played and a skipped scene share one end, so the mission goes on either way.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SetStateToEndOfCutscene));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    TakePlayerControl(1, 0);
    if (character.IsValid()) {
        MakeProof(character, true, true);
        FaceEachOther(character);
    }
    PlaySequence(slot, subtitle, rndchar::kSceneHeadingStyle, true, false, true, true);
}

void cIntro::PlayerWalkOff() {
    if (Up(Player())) Player().GoToOnFoot(kWalkOffPoint, 0);
}

// The sequence callback just changes state; the tidying up is left to EndOfCutscene.
void cIntro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cIntro::EndOfCutscene)); }

void cIntro::EndOfCutscene() {
    ClearCallbacks();
    if (character.IsValid()) {
        MakeProof(character, false, true);
        character.SetTargetable(true);
        // Empties the intro's own handle; the mission keeps its character member for the
        // encounter.
        character.Reset();
    }
    RestorePlayerControl(0, 0);
    // Fired last, when control is back with the player, because it leads straight into DoMission.
    done.Fire();
}

// --- the outro -------------------------------------------------------------------------------

cOutro::~cOutro() { delete mFade; }

void cOutro::Play(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber) {
    rndchar::HoldPlayerForScene();
    done = doneHandle;
    character.Reset();
    character.Assign(who);
    encounter = encounterNumber;
    // The sequence is loaded and wired up here but not started; SceneIn_Finished plays it when the
    // fade reports that it is done.
    slot = LoadSequence(rndchar::SceneName(kModule, encounter, "OUTRO"), kOutroLoadMode);
    subtitle = kOutroSubtitle;
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SelmaWalkOff)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SetStateToEndOfCutscene));
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::SceneIn_Setup)), sCallbackHandle{}, 0, 1,
                          FadeOutAndFadeIn::kFadeFrames);
    // Set after the start call, since mFade is null before the first fade.
    SetFadeOutAndFadeInDoneHandle(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::SceneIn_Finished)));
}

void cOutro::SelmaWalkOff() {
    if (!Up(character)) return;
    // EndOfCutscene gives the same walk order again, so she leaves even if the scene ends before
    // this callback.
    character.SetCollisionMode(1);
    character.GoToOnFoot(kExitPoint, 0);
}

void cOutro::SceneIn_Setup() {
    TakePlayerControl(1, 0);
    const ScriptPlayer& player = Player();
    // The centre is the player's position before he is moved, so this clears 100 units round the
    // place where the walk ended. EndOfCutscene releases the area.
    area.SetCentreRadius(player.GetPosition(), kClearRadius);
    area.Clear(true, true, false, false, false);
    const Vehicle vehicle = player.GetVehicle();
    if (vehicle.IsValid()) {
        // The car is moved before the player is warped out of it; a player on foot is simply
        // placed.
        vehicle.SetPosition(kOutroVehicleSpot, 0, 1);
        vehicle.SetHeading(kOutroVehicleHeading);
        player.WarpOutOfVehicleTo(kOutroPlayerSpot, 1, 0);
    } else {
        player.SetPosition(kOutroPlayerSpot, 1);
    }
    if (Up(character)) {
        // She is asked for her own vehicle, since she may be seated when the player is not, or the
        // reverse.
        if (character.GetVehicle().IsValid()) {
            character.WarpOutOfVehicleTo(kOutroCharacterSpot, 1, 0);
        } else {
            character.SetPosition(kOutroCharacterSpot, 1);
        }
        MakeProof(character, true, true);
    }
    // Comes after both have been placed; turning them earlier would aim them at their old
    // positions.
    FaceEachOther(character);
}

void cOutro::SceneIn_Finished() { PlaySequence(slot, subtitle, rndchar::kSceneHeadingStyle, true, false, true, true); }

void cOutro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cOutro::EndOfCutscene)); }

void cOutro::EndOfCutscene() {
    ClearCallbacks();
    area.Release();
    if (Up(character)) {
        // Unlike the intro's end, this drops all the proofs, the sixth included, before she walks
        // away.
        MakeProof(character, false, false);
        character.GoToOnFoot(kExitPoint, 0);
    }
    character.Reset();
    SetState(MVK_SCRIPT_FN(cOutro::SceneOut_Finished));
}

void cOutro::SceneOut_Finished() {
    RestorePlayerControl(0, 1);
    done.Fire();
}

// --- the main process ------------------------------------------------------------------------

void cRND_CH01::Init() {
    // Read before anything else, because the start point, the scenes and the branch in DoMission
    // depend on it.
    encounter = GetLaunchParam();
    LoadMissionText(kModule.textTable);
    NameEndPaths(MVK_SCRIPT_FN(cRND_CH01::Failed), MVK_SCRIPT_FN(cRND_CH01::Failed),
                 MVK_SCRIPT_FN(cRND_CH01::WhenPlayerDead), MVK_SCRIPT_FN(cRND_CH01::WhenPlayerBusted),
                 MVK_SCRIPT_FN(cRND_CH01::Passed));
    // A character already standing at the start is taken over, and a new one is made only when
    // none is found, which avoids a second copy of her.
    character = rndchar::AdoptCharacter(kModule, encounter);
    if (!character.IsValid()) CreateCharacter();
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH01::DelayedStart)));
}

void cRND_CH01::CreateCharacter() {
    character.Reset();
    character.Assign(creation::CreatePed(kModule.pedType, kVariant, 0));
    // A failed creation leaves the handle empty. The mission still goes on, and the scenes skip
    // the steps that need her.
    if (!character.IsValid()) return;
    character.SetPosition(rndchar::EncounterStart(kModule, encounter), 1);
    character.SetHeading(rndchar::EncounterHeading(kModule, encounter));
}

void cRND_CH01::OnEnterState() {
    const ScriptPlayer& player = Player();
    // A dead or absent player gets no handlers. For a living one, death and arrest both end in
    // Failed.
    if (!Up(player)) return;
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH01::WhenPlayerDead)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cRND_CH01::WhenPlayerBusted)));
}

void cRND_CH01::WhenPlayerDead() { SetState(MVK_SCRIPT_FN(cRND_CH01::Failed)); }
void cRND_CH01::WhenPlayerBusted() { SetState(MVK_SCRIPT_FN(cRND_CH01::Failed)); }

void cRND_CH01::DelayedStart() {
    ClearCallbacks();
    // The intro calls DoMission when it ends, so the encounter does not start before the player
    // has control again.
    intro.Play(MakeCallback(MVK_SCRIPT_FN(cRND_CH01::DoMission)), character, encounter);
}

// An encounter the character lacks has nothing to play: it ends as a plain
// failure, the progress byte kept, instead of holding the mission slot.
void cRND_CH01::DoMission() {
    switch (encounter) {
        case 0: SetState(MVK_SCRIPT_FN(cRND_CH01::Start_Mission_0)); break;
        case 1: SetState(MVK_SCRIPT_FN(cRND_CH01::Start_Mission_1)); break;
        default: SetState(MVK_SCRIPT_FN(cRND_CH01::Failed)); break;
    }
}

// Her lines are speech in the objective box, not objectives: the pause
// screen's message list keeps only what the player is asked to do.
void cRND_CH01::Say(int32_t text, int32_t frames) { PrintObjective(static_cast<uint16_t>(text), frames, false); }

// Sets the enter and leave handlers for the running encounter. Each handler calls this again at
// its end, so the pair is renewed after every event, even when no lines are left to say.
void cRND_CH01::WatchCharacterVehicle(bool firstEncounter) {
    if (!Up(character)) return;
    if (firstEncounter) {
        character.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH01::Mission_0_ExitsVehicle)));
        character.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH01::Mission_0_EntersVehicle)));
    } else {
        character.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH01::Mission_1_ExitsVehicle)));
        character.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cRND_CH01::Mission_1_EntersVehicle)));
    }
}

// --- encounter 1: the walk ---------------------------------------------------------------------

void cRND_CH01::Start_Mission_0() {
    PrintCentredText(kTitle1, 0, kTitleFrames, 1);
    // The texts are filled in before Start, so the escort has them from its first step.
    escort.takeText = kTakeText;
    escort.leftBehindText = kLeftBehindText;
    escort.routeText = kRouteText;
    // Arrival leads to the outro, and a failed escort leads to Failed0, which reads the reason
    // from the escort.
    escort.Start(character, kDestination, MakeCallback(MVK_SCRIPT_FN(cRND_CH01::DoOutro_Mission_0)),
                 MakeCallback(MVK_SCRIPT_FN(cRND_CH01::Failed0)), Vehicle(), -1);
    cursorA = kTogetherFirst;
    cursorB = kLeavesVehicleFirst;
    cursorC = kEntersVehicleFirst;
    // The talk waits 210 frames, as long as the title stays up.
    nextChatter = Now() + kLineFrames;
    WatchCharacterVehicle(true);
    Mission_0_Update();
}

// Two empty vehicle handles compare equal: both on foot counts as sharing.
void cRND_CH01::Mission_0_Update() {
    const ScriptPlayer& player = Player();
    if (Up(player) && Up(character) && Now() >= nextChatter && cursorA <= kTogetherLast &&
        (DistanceSquared(player.GetPosition(), character.GetPosition()) >> 12) < kChatterDistance &&
        player.GetVehicle().Equals(character.GetVehicle())) {
        const int32_t text = cursorA++;
        // A text of 130 characters is held for 210 frames, one of 131 for 300.
        const int32_t frames = GetTextLength(static_cast<uint16_t>(text)) > kLongLine ? kLongLineFrames : kLineFrames;
        Say(text, frames);
        // Leaves a gap of 60 frames: a short line said at frame 1000 lets the next one come at
        // 1270.
        nextChatter = Now() + frames + 60;
    }
    // Renewed whether or not a line was said, since the conditions may be met on a later frame.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRND_CH01::Mission_0_Update)));
}

void cRND_CH01::Mission_0_ExitsVehicle() {
    if (cursorB <= kLeavesVehicleLast) {
        Say(cursorB++, kLineFrames);
        // Pushes the walking talk back so that it does not replace this line at once.
        nextChatter = Now() + kLineFrames;
    }
    WatchCharacterVehicle(true);
}

void cRND_CH01::Mission_0_EntersVehicle() {
    if (cursorC <= kEntersVehicleLast) {
        Say(cursorC++, kLineFrames);
        nextChatter = Now() + kLineFrames;
    }
    WatchCharacterVehicle(true);
}

void cRND_CH01::DoOutro_Mission_0() {
    ClearGpsRouteNow();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(true);
    // Ends the talk poll and the vehicle handlers before the scene, whose done callback is made
    // afterwards.
    ClearCallbacks();
    outro.Play(MakeCallback(MVK_SCRIPT_FN(cRND_CH01::PassedTimer)), character, encounter);
}

void cRND_CH01::Failed0() {
    ClearCallbacks();
    // With false in this encounter she is let go and stays in the world.
    ReleaseCharacter(false);
    switch (escort.failKind) {
        case cEscort::kBuddyLost: EndMission(false, 3, kLostText); break;
        case cEscort::kBuddyDied: EndMission(false, 3, kDiedText); break;
        default: EndMission(false, 0, 0); break;
    }
}

// --- encounter 2: the follower -----------------------------------------------------------------

void cRND_CH01::Start_Mission_1() {
    PrintCentredText(kTitle2, 0, kTitleFrames, 1);
    // Zero lies in the past, so her first line can come on the first poll.
    nextChatter = 0;
    // Each cursor walks its own range of texts: 1335 to 1346 on foot, 1348 to 1356 in a vehicle,
    // 1357 to 1359 leaving one and 1360 to 1362 entering one.
    cursorA = kOnFootFirst;
    cursorB = kInVehicleFirst;
    cursorC = kLeavesVehicleFirst2;
    cursorD = kEntersVehicleFirst2;
    buddy.SetPed(character);
    buddy.SetLeader(Player());
    buddy.SetBlip(1, 0, 1);
    buddy.flags |= cSuperAIBuddy::kKeepBlip;
    buddy.SetBlip(1, 0, 1);
    buddy.blipType = kFollowerBlip;
    buddy.blipScale = kFixedOne;
    ConfigureMarker(buddy.actor.blip, kFollowerBlip, 0, kFixedOne, 0);
    buddy.actor.blip.SetDisplayFlag(static_cast<uint8_t>(buddy.blipFlash));
    // The notice flag, her enemies, the enemy types and the target are all wiped, so the follower
    // starts with nobody to fight.
    buddy.flags &= ~cSuperAIBuddy::kAttackNoticed;
    character.ClearEnemies();
    buddy.actor.enemyTypeCount = 0;
    buddy.actor.target.Reset();
    buddy.flags &= ~kFollowerCleared;
    buddy.flags |= cSuperAIBuddy::kStayClose;
    // Her death ends the encounter as a pass, not as a failure.
    buddy.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cRND_CH01::SetStateToPassed));
    WatchCharacterVehicle(false);
    character.SetMaxGait(kMaxGait);
    // Passed and Failed take this hold off again for encounter 1, so a new way out of the
    // encounter must do so too.
    ContextHelp().SetHold(true);
    Update_Mission_1();
}

void cRND_CH01::Update_Mission_1() {
    const ScriptPlayer& player = Player();
    // With her dead or gone there is nothing to measure, so the poll idles until the death
    // callback changes the state.
    if (!Up(character)) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRND_CH01::Update_Mission_1)));
        return;
    }
    // The square needs 64 bits: 40 units are 163840, whose square is about 26.8 billion, and
    // shifted by 12 it becomes 6553600.
    const int64_t d2 = DistanceSquared(player.GetPosition(), character.GetPosition()) >> 12;
    if (Now() >= nextChatter) {
        int32_t* cursor = nullptr;
        // The limit is exclusive and is the number just after the range, so the vehicle lines stop
        // at 1357 and the walking lines at 1347.
        int32_t limit = 0;
        // Vehicle lines need no distance test and come before the walking ones, which need the
        // player on foot, more than 5 and less than 20 units away.
        if (character.GetVehicle().IsValid()) {
            cursor = &cursorB;
            limit = kLeavesVehicleFirst2;
        } else if (d2 >= kFollowNear && d2 < kChatterDistance && !player.IsParam855Clear() &&
                   !player.GetVehicle().IsValid()) {
            cursor = &cursorA;
            limit = kGotAwayText;
        }
        if (cursor != nullptr && *cursor < limit) {
            Say((*cursor)++, kLineFrames);
            nextChatter = Now() + kLineFrames;
        }
    }
    // Both conditions must hold: she is kept while still on screen, however far away, and while
    // off screen within 40 units.
    if (!character.IsOnScreen() && d2 > kLostDistance) {
        SetState(MVK_SCRIPT_FN(cRND_CH01::LOST));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cRND_CH01::Update_Mission_1)));
}

void cRND_CH01::Mission_1_ExitsVehicle() {
    if (cursorC < kEntersVehicleFirst2) {
        // The line shows for 120 frames, yet the next chatter waits 210, which leaves a pause
        // after it.
        Say(cursorC++, kVehicleLineFrames);
        nextChatter = Now() + kLineFrames;
    }
    WatchCharacterVehicle(false);
}

void cRND_CH01::Mission_1_EntersVehicle() {
    if (cursorD <= kEntersVehicleLast2) {
        Say(cursorD++, kVehicleLineFrames);
        nextChatter = Now() + kLineFrames;
    }
    WatchCharacterVehicle(false);
}

void cRND_CH01::LOST() {
    // Passes true where Say passes false, so this text does go to the message list.
    PrintObjective(kGotAwayText, kLineFrames, true);
    buddy.ClearCallbacks();
    buddy.onLeftBehind.Clear();
    buddy.onRejoined.Clear();
    buddy.actor.DeleteEntities();
    buddy.leader.Reset();
    if (buddy.group.IsValid()) buddy.group.Reset();
    buddy.actor.blip.Clear();
    // Tested again because the buddy's actor has just deleted its entities, which may include this
    // ped.
    if (character.IsValid()) character.Delete(0);
    character.Reset();
    // Losing her counts as a pass, reported after 150 frames.
    WaitFrames(kLostWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH01::SetStateToPassed)));
}

// --- the ends ----------------------------------------------------------------------------------

void cRND_CH01::PassedTimer() {
    // Reached through the outro, so this is the first encounter and the flag deletes her. Passed
    // empties the handle later.
    ReleaseCharacter(true);
    WaitFrames(rndchar::kPassWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH01::SetStateToPassed)));
}

void cRND_CH01::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cRND_CH01::Passed)); }

void cRND_CH01::Passed() {
    ClearCallbacks();
    // Only the second encounter set the hold, so only that one takes it off.
    if (encounter == 1) ContextHelp().SetHold(false);
    character.Reset();
    rndchar::ReportPass(kModule);
}

// The common failure end: player death, arrest and an encounter number outside 0 and 1 all arrive
// here, and no reason text is given.
void cRND_CH01::Failed() {
    ClearCallbacks();
    if (encounter == 1) ContextHelp().SetHold(false);
    ReleaseCharacter(false);
    EndMission(false, 0, 0);
}

// Decides between deleting her and letting her go. After the first encounter's outro she is
// deleted. When the second fails she is deleted if still within 60 units of her start, and let go
// if she has followed further, say to 100. In the remaining cases the handle is just emptied.
void cRND_CH01::ReleaseCharacter(bool flag) {
    if (!character.IsValid()) return;
    if (encounter == 1 && !flag) {
        Area start;
        start.SetCentreRadius(rndchar::EncounterStart(kModule, encounter), kStartAreaRadius);
        if (start.ContainsEntity(character.GetEntity(), kAreaTolerance)) {
            character.Delete(0);
            return;
        }
    } else if (encounter != 1 && flag) {
        character.Delete(0);
        return;
    }
    character.Reset();
}

// --- the module ------------------------------------------------------------------------------

namespace {

// Ties the module name to the process class and its Init; RegisterRndCh01Module files it under the
// descriptor.
cScriptModule<cRND_CH01, &cRND_CH01::Init> gModule(kModule.name);

}  // namespace

// The cast relies on the descriptor belonging to this module alone. A null result stays null.
cRND_CH01* RunningMission() { return static_cast<cRND_CH01*>(RunningMissionProcess(kModule.descriptor)); }

void RegisterRndCh01Module() { RegisterOverlayModule(kModule.descriptor, gModule); }

}  // namespace rndch01
