/*
 * Plays four scenes in which a sequence file runs while the script fades the screen and, in three
 * of them, walks the player through doors. Start stores the handles and enters Begin; control is
 * taken from the player, the sequence is loaded into slot, its events are bound and only then is
 * it played. Played through or skipped, a sequence reaches the same end handler, which leads to
 * control being given back and done being fired. Cues in the middle start or switch the door
 * walks, so the end handlers also deal with a cue that never came.
 */
#include "missions/jao/JaoB05Scenes.h"

#include <array>

#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Location.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob05 {

namespace {

constexpr int32_t kWalkOutEvent = 0;
constexpr int32_t kWarpEvent = 1;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kLoadMode = 1;
constexpr uint8_t kBriefLoadMode = 30;
constexpr uint16_t kIntroCaption = 1327;
constexpr int32_t kNoCaption = -1;
constexpr int32_t kIntroStyle = 7;
constexpr int32_t kSceneStyle = 3;
constexpr int32_t kIntroAudio = 28;
constexpr uint8_t kIntroEndMode = 70;
constexpr int32_t kFadeFrames = 15;
// Two world units in 4.12, which is 8192.
constexpr int32_t kStandOffset = 2 * kFixedOne;
constexpr std::array<int32_t, 2> kStreetDoorSize{Fx(2.5), Fx(4.5)};
constexpr std::array<int32_t, 2> kBalconyDoorSize{Fx(2.3), Fx(4.75)};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The handler is filled in before Create and StartWalkThrough use it. Its finished handle is
// cleared because the scenes do not wait for the walk: they end on the sequence's own events.
void WalkThrough(cDoorHandler& handler, const sFixedVector& door, int32_t heading,
                 const std::array<int32_t, 2>& size, int32_t direction) {
    handler.doorSize = size;
    handler.doorOption = 0;
    handler.ped.Assign(Player());
    handler.finished.Clear();
    handler.Create(door, heading);
    handler.StartWalkThrough(direction, true);
}

// A scene whose cue never came (skipped past it, or no scene file) leaves
// the player where its cue would have put him.
void PlaceAfterWalk(const sFixedVector& point, int32_t heading) {
    Player().SetPosition(point, 1);
    Player().SetHeading(heading);
    Player().SetCollisionMode(0);
    Player().SetIdle(0, true);
}

}  // namespace

// The offset points 2.0 units along negative y and is then turned by the heading. Headings are
// whole numbers while the rotation takes 4.12, hence the multiply: 90 goes in as 368640. The turn
// is about z, so the door's height is kept.
sFixedVector OutsideOf(const sFixedVector& door, int32_t heading) {
    sFixedVector offset{};
    RotatePointAroundZ({0, -kStandOffset, 0}, heading * kFixedOne, offset);
    return {door.x + offset.x, door.y + offset.y, door.z + offset.z};
}

// --- the intro ---------------------------------------------------------------------

// A mission that ends while the player walks out of a door must not leave
// him walking without his collisions.
cIntro::~cIntro() { doorHandler.Stop(); }

// Both handles are stored before the state changes, so they are in place however soon Begin and
// the cues run.
void cIntro::Start(const sCallbackHandle& walkOutHandle, const sCallbackHandle& doneHandle) {
    walkOut = walkOutHandle;
    done = doneHandle;
    SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cIntro::Begin() {
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaInputAllowed(false);
    slot = LoadSequence(kIntroScene, kLoadMode);
    // Events are bound between loading and playing: they need the slot, and a cue early in the
    // scene must already find its handler.
    SetSequenceCallback(slot, kWalkOutEvent, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::NewWalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::EndOfCutscene));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    // The spot is 0.83 units from the contact's door in x, and the heading of 270 is opposite to
    // the 90 used for the door.
    Player().SetPosition(kIntroPlayerSpot, 1);
    Player().SetHeading(kIntroPlayerHeading);
    TakePlayerControl(1, 0);
    SetSequenceAudio(slot, kIntroAudio);
    FadeInNow(GetPlayer(0), kFadeFrames, false, true);
    PlaySequence(slot, kIntroCaption, kIntroStyle, true, false, true, true);
}

void cIntro::NewWalkOut() {
    walkOut.Fire();
    WalkThrough(doorHandler, kContactDoor, kContactDoorHeading,
                {cDoorHandler::kDefaultDoorWidth, cDoorHandler::kDefaultDoorHeight}, cDoorHandler::kLeave);
}

// Fires walkOut as NewWalkOut does, so a scene skipped before its cue still tells the caller to go
// on. The slot must still be the one Begin loaded, since the end mode is set on it.
void cIntro::EndOfCutscene() {
    walkOut.Fire();
    SetSequenceEndMode(slot, kIntroEndMode);
    SetState(MVK_SCRIPT_FN(cIntro::ContinueAfterFade));
}

void cIntro::ContinueAfterFade() { SetState(MVK_SCRIPT_FN(cIntro::SceneOut_Finished)); }

// Callbacks are dropped and control is back before done fires, so the receiver takes over a player
// who is free to move. The fade-in is asked for only if the screen is still dark.
void cIntro::SceneOut_Finished() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    Player().SetCollisionMode(0);
    if (IsFadedOut(GetPlayer(0), true, false)) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
    done.Fire();
}

// --- into the hotel and onto the balcony -------------------------------------------

cMidtroA::~cMidtroA() { doorHandler.Stop(); }

void cMidtroA::Start(const sCallbackHandle& doneHandle) {
    done = doneHandle;
    // Cleared on every start, because EndOfCutscene reads it to tell whether the balcony cue came.
    warped = 0;
    SetState(MVK_SCRIPT_FN(cMidtroA::Begin));
}

void cMidtroA::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kMidtroInScene, kLoadMode);
    SetSequenceCallback(slot, kWarpEvent, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroA::SeqWarpToBalcony)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtroA::EndOfCutscene));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kNoCaption, kSceneStyle, true, false, true, true);
    WalkThrough(doorHandler, kStreetDoor, kStreetDoorHeading, kStreetDoorSize, cDoorHandler::kEnter);
    // Darkens the screen over 15 frames while the player walks in at the street door;
    // EndOfCutscene brings the picture back.
    FadeOutNow(GetPlayer(0), kFadeFrames, true, false);
}

// The one door handler serves both doors, so the street walk is stopped before the balcony walk is
// set up. The stop lies 2.75 units from the balcony door and counts as reached within 1.3, so a
// straight walk ends about 1.45 units out.
void cMidtroA::SeqWarpToBalcony() {
    warped = 1;
    doorHandler.Stop();
    WalkThrough(doorHandler, kBalconyDoor, kBalconyDoorHeading, kBalconyDoorSize, cDoorHandler::kLeave);
    Player().OnNearPoint(kBalconyStop, kBalconyStopRadius, MakeCallback(MVK_SCRIPT_FN(cMidtroA::Event_StopWalking)));
}

void cMidtroA::Event_StopWalking() {
    Player().SetCollisionMode(0);
    Player().SetIdle(0, true);
}

void cMidtroA::EndOfCutscene() {
    // This also drops the wait for the balcony stop, so what Event_StopWalking would have done to
    // the collision mode is repeated below.
    ClearCallbacks();
    if (warped == 0) {
        // With the cue missed, the street walk may still be running. It is stopped first, or it
        // would go on steering the player after he is placed on the balcony.
        doorHandler.Stop();
        PlaceAfterWalk(kBalconyStop, kBalconyDoorHeading);
    }
    Player().SetCollisionMode(0);
    FadeInNow(GetPlayer(0), kFadeFrames, true, true);
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- the sniper briefing --------------------------------------------------------------

cSniperIntro::~cSniperIntro() { delete fade; }

void cSniperIntro::Start(const sCallbackHandle& doneHandle) {
    done = doneHandle;
    SetState(MVK_SCRIPT_FN(cSniperIntro::Begin));
}

// Loading and playing are split over the fade's two callbacks: the first fills slot, the second
// leads to State_Scene1, which needs it. The fade object is kept in the member and deleted by the
// destructor.
void cSniperIntro::Begin() {
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cSniperIntro::Event_SceneSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cSniperIntro::Event_Scene1)), 0, 1, kFadeFrames);
}

void cSniperIntro::Event_SceneSetup() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kSniperBriefScene, kBriefLoadMode);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cSniperIntro::EndOfCutscene));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
}

void cSniperIntro::Event_Scene1() { SetState(MVK_SCRIPT_FN(cSniperIntro::State_Scene1)); }

void cSniperIntro::State_Scene1() { PlaySequence(slot, kNoCaption, kSceneStyle, true, false, true, true); }

void cSniperIntro::EndOfCutscene() { SetState(MVK_SCRIPT_FN(cSniperIntro::State_SceneFade)); }

// A screen that is already dark goes straight on; otherwise the fade-out's callback leads to the
// same Event_End.
void cSniperIntro::State_SceneFade() {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        Event_End();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cSniperIntro::Event_End)), false, true);
}

void cSniperIntro::Event_End() { SetState(MVK_SCRIPT_FN(cSniperIntro::State_End)); }

// Holds for another 15 frames after the fade. Nothing in this scene lights the screen again
// afterwards, so that falls to whatever follows done.
void cSniperIntro::State_End() { WaitFrames(kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cSniperIntro::Event_EndComplete))); }

void cSniperIntro::Event_EndComplete() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    // Objectives are wiped before done fires, so a text the receiver prints in answer is not wiped
    // with them.
    ClearObjective();
    ClearAllObjectives();
    done.Fire();
}

// --- from the balcony down to the street ------------------------------------------------

cMidtroB::~cMidtroB() { doorHandler.Stop(); }

void cMidtroB::Start(const sCallbackHandle& doneHandle) {
    done = doneHandle;
    warped = 0;
    SetState(MVK_SCRIPT_FN(cMidtroB::Begin));
}

// Runs the way of cMidtroA backwards: in at the balcony door, then out at the street door once the
// cue comes.
void cMidtroB::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kMidtroOutScene, kLoadMode);
    SetSequenceCallback(slot, kWarpEvent, SeqMakeCallback(MVK_SCRIPT_FN(cMidtroB::SeqWarpToGround)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtroB::EndOfCutscene));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kNoCaption, kSceneStyle, true, false, true, true);
    WalkThrough(doorHandler, kBalconyDoor, kBalconyDoorHeading, kBalconyDoorSize, cDoorHandler::kEnter);
    FadeOutNow(GetPlayer(0), kFadeFrames, true, false);
}

// Unlike the balcony walk, this one gets no stopping point and is left to the door handler to
// finish.
void cMidtroB::SeqWarpToGround() {
    warped = 1;
    doorHandler.Stop();
    WalkThrough(doorHandler, kStreetDoor, kStreetDoorHeading, kStreetDoorSize, cDoorHandler::kLeave);
}

void cMidtroB::EndOfCutscene() {
    ClearCallbacks();
    // Without the cue the player is still up at the balcony door, so he is put 2.0 units from the
    // street door, where the walk out would have ended.
    if (warped == 0) {
        doorHandler.Stop();
        PlaceAfterWalk(OutsideOf(kStreetDoor, kStreetDoorHeading), kStreetDoorHeading);
    }
    RestorePlayerControl(0, 0);
    FadeInNow(GetPlayer(0), kFadeFrames, true, true);
    done.Fire();
}

}  // namespace jaob05
