/*
 * Plays the mission's scenes: the intro, the finding of Rocco, and the one in which he bolts from
 * the shop. In each, Begin takes control from the player, loads a sequence, ties its events to
 * methods and enters the state that starts playback. Played out or skipped, a scene goes through
 * SequenceEnd to End, which leads to the player getting control back and then to the report. The
 * bolting scene also tests the getaway car and may set the foot-escape flag that steers the chase
 * afterwards.
 */
#include "missions/jao/JaoB07Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob07 {

namespace {

constexpr int32_t kFirstEvent = 0;
constexpr int32_t kSecondEvent = 1;
// Both end events are tied to the same callback in every scene, so a skipped scene undoes its
// changes along the same path as one that played out.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kSceneStyle = 7;
constexpr uint16_t kIntroCaption = 1327;
constexpr uint16_t kMidtroCaption = 1328;
constexpr uint16_t kFoundRoccoCaption = 1339;
constexpr int32_t kIntroAudio = 28;
constexpr int32_t kMidtroAudio = 30;
constexpr int32_t kFadeFrames = 15;
constexpr uint32_t kIntroWalkFlags = 0xC00000;
constexpr uint32_t kRunOutFlags = 0x20C00000;
constexpr int32_t kRoccoFleeFrames = 23;
constexpr int32_t kPlayerRunOutFrames = 22;
constexpr int32_t kTurnFrames = 35;
constexpr int32_t kDoorOpenSound = 639;
constexpr int32_t kDoorCloseSound = 393;
constexpr int32_t kSoundVolume = 60;
constexpr int32_t kSoundPriority = 13;
constexpr int32_t kSoundPan = 63;
constexpr int32_t kDoorWidth = Fx(2.5);
constexpr int32_t kDoorHeight = Fx(4.0);
constexpr int32_t kCarTestRadius = Fx(10.0);
constexpr int32_t kCarTestTolerance = Fx(1.0);
constexpr int32_t kUsableHealth = 190;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void AllProofs(const Entity& entity, bool on) { entity.SetProofs(on, on, on, on, on, on, on, on, on); }

void PlayDoorSound(int32_t sound) { PlaySound(sound, kSoundVolume, kSoundPriority, false, 0, kSoundPan); }

}  // namespace

// A null footScene means SceneFile uses the one scene whatever the car's condition. The zero
// roccoFurtherLeg means Rocco gets no second running order in PlayerRunOut.
const sMidtroValues kMidtro1Values{
    .scene = kMidtro1Scene,
    .footScene = nullptr,
    .playerSpot = At(-1545.0, 1191.73),
    .playerHeading = 90,
    .door = At(-1540.0, 1191.73),
    .doorHeading = 90,
    .roccoRunOut = At(-1537.5, 1191.73),
    .roccoRunOn = At(-1522.5, 1163.75),
    .roccoRunOnFlags = 0x20C00000,
    .roccoFurtherLeg = {},
    .playerRunOut = At(-1535.0, 1191.73),
    .carCentre = At(-1540.0, 1178.75),
    .headingFrom = 85,
    .headingTo = 105,
};

// Here the car's condition picks between two scene files, and a Rocco on foot gets a further leg.
// The player's heading of 270 and the door's -90 are the same direction.
const sMidtroValues kMidtro2Values{
    .scene = kMidtro2Scene,
    .footScene = kMidtro2BScene,
    .playerSpot = At(-1770.0, 1222.75),
    .playerHeading = 270,
    .door = At(-1775.0, 1222.75),
    .doorHeading = -90,
    .roccoRunOut = At(-1777.5, 1222.75),
    .roccoRunOn = At(-1790.0, 1215.0),
    .roccoRunOnFlags = 0x20000000,
    .roccoFurtherLeg = At(-1785.0, 1198.75),
    .playerRunOut = At(-1780.0, 1222.75),
    .carCentre = At(-1778.75, 1247.5),
    .headingFrom = 335,
    .headingTo = 355,
};

// Brings any heading into 0 to 359 first, since % keeps the sign: -10 becomes 350, which lies
// within 335 to 355, and 725 becomes 5. Both ends count. from must not exceed to, so a window
// across 0 can't be expressed.
bool HeadingInWindow(int32_t heading, int32_t from, int32_t to) {
    int32_t h = heading % 360;
    if (h < 0) h += 360;
    return h >= from && h <= to;
}

// --- the intro -------------------------------------------------------------------

// A mission that ends while the player walks out of the door must not
// leave him walking without his collisions.
cIntro::~cIntro() { doorHandler.Stop(); }

// Event 0 starts the player's walk out of the door. The callbacks are tied to the slot before the
// next state plays the sequence, so no event comes too early.
void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, kFirstEvent, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetState(MVK_SCRIPT_FN(cIntro::IntroFinished));
}

// In spite of its name, this state starts the scene. It also places the player for the walk and
// sets collision mode 1, which IntroEndFinished takes back.
void cIntro::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kIntroCaption, kSceneStyle, true, false, true, true);
    SetSequenceAudio(slot, kIntroAudio);
    Player().SetCollisionMode(1);
    Player().SetPosition(kIntroPlayerSpot, 1);
    Player().SetHeading(kIntroPlayerHeading);
    FadeInNow(GetPlayer(0), kFadeFrames, false, true);
}

void cIntro::WalkOut() {
    Player().AbortTasks();
    Player().GoToOnFoot(kIntroWalkTo, kIntroWalkFlags);
    doorHandler.ped.Assign(Player());
    // With finished cleared, the door handler reports its walk to nobody; the scene's own end
    // events decide when the intro is over.
    doorHandler.finished.Clear();
    doorHandler.Create(kIntroDoor, kIntroDoorHeading);
    doorHandler.StartWalkThrough(cDoorHandler::kLeave, true);
}

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() { SetState(MVK_SCRIPT_FN(cIntro::IntroEndFinished)); }

// A scene skipped while the player still walks out of the door ends the
// walk with it: the search starts with the player in his own hands.
void cIntro::IntroEndFinished() {
    doorHandler.Stop();
    Player().SetCollisionMode(0);
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntro::Finish));
}

// The report goes out last, when control is already back and no callback of this scene is pending,
// so the receiver can start the next step at once.
void cIntro::Finish() {
    ClearCallbacks();
    report.Fire();
}

// --- the found-Rocco scene ---------------------------------------------------------

void cFoundRocco::Begin() {
    TakePlayerControl(1, 0);
    // The variant decides only which file is loaded; everything after that is the same for both.
    slot = LoadSequence(variant == kAtShop2 ? kFoundRocco1Scene : kFoundRocco2Scene, kLoadMode);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cFoundRocco::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetState(MVK_SCRIPT_FN(cFoundRocco::IntroSetup));
}

void cFoundRocco::IntroSetup() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kFoundRoccoCaption, kSceneStyle, true, false, true, true);
}

void cFoundRocco::SequenceEnd() { SetState(MVK_SCRIPT_FN(cFoundRocco::End)); }

void cFoundRocco::End() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cFoundRocco::Finish));
}

void cFoundRocco::Finish() {
    ClearCallbacks();
    report.Fire();
}

// --- the mid-mission scenes ----------------------------------------------------------

cMidtro::~cMidtro() = default;

// Tests the car against a temporary area that is released before returning, so it can be called
// repeatedly. Every condition must hold for the car to count as usable: a health of 190 fails and
// 191 passes. A missing car is unusable, and the validity test comes first so that the others
// aren't asked of an empty handle.
bool cMidtro::IsCarUnusable() {
    carTestArea.SetCentreRadius(mValues.carCentre, kCarTestRadius);
    const bool usable = car.IsValid() && carTestArea.ContainsEntity(car.GetEntity(), kCarTestTolerance) &&
                        !car.IsAlarmSounding() && car.GetHealth() > kUsableHealth && car.IsDrivable() &&
                        HeadingInWindow(car.GetHeading(), mValues.headingFrom, mValues.headingTo);
    carTestArea.Release();
    return !usable;
}

const char* cMidtro::SceneFile() {
    // The car is tested only if there is another scene to choose.
    if (mValues.footScene != nullptr && IsCarUnusable()) return mValues.footScene;
    return mValues.scene;
}

// The scene file is chosen once, here. RoccoFlee and PlayerRunOut test the car again at their own
// moments.
void cMidtro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(SceneFile(), kLoadMode);
    SetSequenceCallback(slot, kFirstEvent, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::CreateDoor)));
    SetSequenceCallback(slot, kSecondEvent, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::RoccoRunOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetState(MVK_SCRIPT_FN(cMidtro::IntroSetup));
}

void cMidtro::IntroSetup() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtroCaption, kSceneStyle, true, false, true, true);
    SetSequenceAudio(slot, kMidtroAudio);
    // Rocco is protected and put in collision mode 1 for the scene. RoccoFlee sets the mode back,
    // and End undoes both in case a skip came first.
    if (rocco.IsValid()) {
        AllProofs(rocco, true);
        rocco.SetCollisionMode(1);
    }
    Player().SetCollisionMode(1);
    Player().SetPosition(mValues.playerSpot, 1);
    Player().SetHeading(mValues.playerHeading);
    // The walk in through the door faded the screen out: the scene, and the
    // chase after it, are seen.
    FadeInNow(GetPlayer(0), kFadeFrames, true, true);
}

void cMidtro::CreateDoor() {
    PlayDoorSound(kDoorOpenSound);
    door.Assign(creation::CreateDoor(0, true, kDoorWidth, kDoorHeight, 0));
    if (!door.IsValid()) return;
    door.SetPosition(mValues.door, 0, 0);
    door.SetHeading(mValues.doorHeading);
}

// Starts a timed chain: Rocco flees after 23 frames, the player follows 22 later and turns to him
// after another 35, 80 frames in all. Without a valid Rocco the chain doesn't start, and the scene
// ends through its end events.
void cMidtro::RoccoRunOut() {
    if (!rocco.IsValid()) return;
    rocco.GoToOnFoot(mValues.roccoRunOut, kRunOutFlags);
    WaitFrames(kRoccoFleeFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro::RoccoFlee)));
}

void cMidtro::RoccoFlee() {
    ClearCallbacks();
    if (rocco.IsValid()) {
        rocco.AbortTasks();
        rocco.SetCollisionMode(0);
        // With no car at all he gets no order and footEscape is left as it was. cRocco checks its
        // own car when the chase starts.
        if (car.IsValid()) {
            if (IsCarUnusable()) {
                // The chase reads this flag in CheckFleePlayer, so a Rocco who ran in the scene
                // isn't sent back to his car.
                if (footEscape != nullptr) *footEscape = 1;
                rocco.GoToOnFoot(mValues.roccoRunOn, mValues.roccoRunOnFlags);
            } else {
                rocco.EnterVehicle(car, 0, true, false, 1, 1);
            }
        }
    }
    WaitFrames(kPlayerRunOutFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro::PlayerRunOut)));
}

void cMidtro::PlayerRunOut() {
    ClearCallbacks();
    // A leg of zero x and y stands for none, so the world's origin can't be used as one.
    const bool furtherLeg = mValues.roccoFurtherLeg.x != 0 || mValues.roccoFurtherLeg.y != 0;
    // The leg is for a Rocco on foot only. It replaces the order from RoccoFlee 22 frames after it
    // was given; one told to board the car is left to it.
    if (furtherLeg && rocco.IsValid() && car.IsValid() && IsCarUnusable()) {
        rocco.GoToOnFoot(mValues.roccoFurtherLeg, mValues.roccoRunOnFlags);
    }
    Player().GoToOnFoot(mValues.playerRunOut, kRunOutFlags);
    WaitFrames(kTurnFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro::PlayerTurnToRocco)));
}

void cMidtro::PlayerTurnToRocco() {
    ClearCallbacks();
    PlayDoorSound(kDoorCloseSound);
    Player().AbortTasks();
    if (rocco.IsValid()) Player().TurnToFaceEntity(rocco);
}

void cMidtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro::End)); }

// Can come at any point of the chain, so each handle is checked before use. Rocco's proofs and
// collision mode are put back before his handle is released, as he couldn't be reached through it
// afterwards.
void cMidtro::End() {
    Player().SetCollisionMode(0);
    if (rocco.IsValid()) {
        AllProofs(rocco, false);
        rocco.SetTargetable(true);
        rocco.SetCollisionMode(0);
        rocco.Reset();
    }
    if (car.IsValid()) car.Reset();
    if (door.IsValid()) door.Reset();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cMidtro::Finish));
}

void cMidtro::Finish() {
    // After a skip, a wait from the running chain may still be pending; dropping it keeps the
    // player from being ordered about once he has control again.
    ClearCallbacks();
    report.Fire();
}

}  // namespace jaob07
