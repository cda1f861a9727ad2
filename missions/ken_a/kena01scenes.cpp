/*
 * Runs KEN_A01's cutscenes: the flight, the landing, the shooting at the airport, the drive under
 * the credits, the car leaving the quay and the way out of the water, with the swimming help after
 * the splash. A scene is a chain of callbacks and states: sequence cues move the props, cars and
 * peds, and the end or a skip leads to a clean-up that fires a handle back to the owner. The three
 * airport-side scenes keep a skipped flag that picks the done or the skip handle, and a skip in
 * the first two also logs the texts of the scenes that will no longer play. Sequences share a
 * single slot, so one has to be unloaded before the next is loaded.
 */
#include "missions/ken_a/kena01scenes.h"

#include <cstdio>

#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "platform/base/EnginePlatform.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldStateCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ShellMovie.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/VehicleHandle.h"

namespace kena01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kShotMode = 70;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kKeepScreenApp = 58;
constexpr int32_t kLeaveScreenApp = 89;
constexpr int32_t kPlaneClass = 8;
constexpr int32_t kShadowClass = 141;
// 49152 is 12 * 4096, twelve in the same fixed point the positions use.
constexpr int32_t kNoon = 49152;
constexpr int32_t kFlightMusic = 22;
constexpr int32_t kLandingMusic = 21;
constexpr int32_t kLandingBank = 19;
constexpr int32_t kPlaneSoundId = 0;
// Two units up (8192 / 4096). The landing shadow takes only x and y from the plane and keeps this
// height while the plane sinks towards it.
constexpr int32_t kShadowZ = 8192;
constexpr int32_t kLandingHeading = 225;
constexpr int32_t kDriveEndStyle = 3;

// Shared by the flight and the airport scene, so the player already stands beside the airport
// plane's spot while the flight plays far away. The z of 8192, two units, is the first of three
// heights down the stairs.
constexpr sFixedVector kFlightPlayer{7218995, -272506, 8192};
constexpr sFixedVector kFlightPlane{5782405, 2837299, 40960};
constexpr sFixedVector kClouds{5782405, 2837299, 40960};
constexpr sFixedVector kCloudWind{0, -2048, 0};
// Both pairs are laid out around kFlightPlane and have to move with it. The contrails sit 6144
// (1.5 units) to each side, 10 units towards lower y and 3.5 units higher; the streams below sit
// 39321 to each side. All directions point to lower y.
constexpr std::array<sFixedVector, 2> kContrails{{{5788549, 2796339, 55296}, {5776261, 2796339, 55296}}};
constexpr sFixedVector kContrailDirection{0, -4096, 0};
constexpr std::array<sFixedVector, 2> kStreams{{{5821726, 2820915, 49152}, {5743084, 2820915, 49152}}};
constexpr sFixedVector kStreamDirection{0, -16384, 0};
constexpr sFixedVector kLandingStart{8540487, -293437, 327680};
constexpr sFixedVector kLandingPlayer{7176888, 86261, 0};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool FirstFadedOut() { return IsFadedOut(GetPlayer(kFirstPlayer), true, false); }

}  // namespace

// A straight line from kLandingStart, in fixed point with 4096 to the unit. Frame 0 is the start
// itself; frame 180 gives x 7474887, y -1362277 and z 80, almost zero. Frame 181 already has z at
// -1740, so a longer landing needs a smaller z step. The x and y steps are nearly equal, the
// diagonal that kLandingHeading's 225 degrees shows.
sFixedVector LandingPlanePoint(int32_t frame) {
    return {kLandingStart.x - 5920 * frame, kLandingStart.y - 5938 * frame, kLandingStart.z - 1820 * frame};
}

// Climbs by one a call and then stays at kPanHeld; a value already past the limit is pulled back
// to it.
int32_t NextPan(int32_t pan) { return pan >= kPanHeld - 1 ? kPanHeld : pan + 1; }

// --- cCloud ------------------------------------------------------------------

void cCloud::End() {
    // Callbacks go first, so none is left to run on a cloud that is deleted. A process that never
    // received a cloud holds no valid handle and skips the delete.
    ClearCallbacks();
    if (cloud.IsValid()) cloud.Delete(0);
}

// --- cPreIntro ---------------------------------------------------------------

void cPreIntro::Start(const sCallbackHandle& done, const sCallbackHandle& skip) {
    doneHandle = done;
    skipHandle = skip;
    skipped = false;
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cPreIntro::ResourcesLoaded)));
}

void cPreIntro::ResourcesLoaded() { SetState(MVK_SCRIPT_FN(cPreIntro::Begin)); }

// Builds the whole shot before anything is shown. No code in this class moves the plane
// afterwards: it hangs at kFlightPlane with heading 0, and the wind, contrails and streams around
// it all run towards lower y.
void cPreIntro::Begin() {
    TakePlayerControl(1, 0);
    int32_t noon = kNoon;
    SetTimeOfDay(noon);
    if (Player().IsValid()) Player().SetPosition(kFlightPlayer);
    slot = LoadSequence(kFlightScene, kShotMode);
    SetSequenceFlags(slot, false, false);
    SetSequenceReturnApp(slot, kKeepScreenApp);
    plane = creation::CreateDynamicProp(kPlaneClass, kFirstPlayer);
    plane.SetPosition(kFlightPlane);
    plane.SetHeading(0);
    plane.SetCollisionMode(0);
    // The clouds stay in the world; only their handle is let go.
    (void)creation::CreateClouds(kClouds, kCloudWind);
    for (size_t i = 0; i < contrails.size(); ++i) contrails[i] = creation::CreateContrail(kContrails[i], kContrailDirection);
    for (size_t i = 0; i < streams.size(); ++i) streams[i] = creation::CreateFountainStream(kStreams[i], kStreamDirection);
    // Three ways to end, two outcomes: playing through and kSkippedWithB both leave skipped false
    // and so count as done, while kSkippedOtherwise alone sets the flag and leads to the skip
    // handle.
    SetSequenceCallback(slot, kPlayedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cPreIntro::SequenceEnd)));
    SetSequenceCallback(slot, kSkippedWithB, SeqMakeCallback(MVK_SCRIPT_FN(cPreIntro::SequenceEndSkippedWithB)));
    SetSequenceCallback(slot, kSkippedOtherwise, SeqMakeCallback(MVK_SCRIPT_FN(cPreIntro::SequenceEndSkipped)));
    // The opening is staggered: 45 frames to the music, 15 more to the sequence, 5 more to the
    // fade-in, about 65 in all. The sequence is therefore already running when the picture
    // appears.
    WaitFrames(45, MakeCallback(MVK_SCRIPT_FN(cPreIntro::PreSlightDelay)));
}

void cPreIntro::PreSlightDelay() {
    ClearCallbacks();
    PlayMusic(kFlightMusic, 0);
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cPreIntro::SlightDelay)));
}

void cPreIntro::SlightDelay() {
    // The brief text is an id of the mission's own table, shown before
    // KEN_A01 loads its table: it reads whatever table is loaded, or none.
    PlaySequence(slot, kBriefText, kSceneStyle, true, false, true, true);
    SetState(MVK_SCRIPT_FN(cPreIntro::WaitBeforeFade));
}

void cPreIntro::WaitBeforeFade() { WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cPreIntro::Waited))); }
void cPreIntro::Waited() { SetState(MVK_SCRIPT_FN(cPreIntro::DoFadeIn)); }

void cPreIntro::DoFadeIn() {
    // Fades in only from a dark screen, so a flight that starts on a visible picture keeps it as
    // it is.
    if (FirstFadedOut()) FadeIn(GetPlayer(kFirstPlayer), 30, {}, false, true);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPreIntro::StartIntroMusic)));
}

void cPreIntro::StartIntroMusic() {}
void cPreIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cPreIntro::FadeBeforeEnd)); }
void cPreIntro::SequenceEndSkippedWithB() { SetState(MVK_SCRIPT_FN(cPreIntro::FadeBeforeEnd)); }

void cPreIntro::SequenceEndSkipped() {
    skipped = true;
    SetState(MVK_SCRIPT_FN(cPreIntro::SequenceEnd));
}

// A screen that is already dark goes straight on by calling the fade's callback itself; otherwise
// End has to wait for the fade, because it deletes the plane and the trails in view. The landing
// and the splash end in the same way.
void cPreIntro::FadeBeforeEnd() {
    if (FirstFadedOut()) {
        FadedBeforeEnd();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cPreIntro::FadedBeforeEnd)), true, true);
}

void cPreIntro::FadedBeforeEnd() { SetState(MVK_SCRIPT_FN(cPreIntro::End)); }

// The stage is cleared on both paths, and the handle is fired last, so the owner's next scene
// starts without this one's props and music.
void cPreIntro::End() {
    for (Entity& contrail : contrails) contrail.Delete(0);
    for (::Object& stream : streams) stream.Delete(0);
    plane.Delete(0);
    for (cCloud& cloud : clouds) cloud.End();
    StopMusic();
    if (!skipped) {
        doneHandle.Fire();
        return;
    }
    // The flight's own slot may still hold its sequence when a skip comes
    // before the player has freed it: it is let go first, so the two end
    // states below always find the single slot free.
    UnloadSequence(slot);
    // A skip here leaves out the landing and the airport scene too, so each is loaded only to have
    // its texts logged, then unloaded before the next needs the slot. The slot is set to -1
    // afterwards, as it holds nothing any more.
    for (const char* scene : {kLandingScene, kAirportScene}) {
        slot = LoadSequence(scene, kShotMode);
        LogTextsAndUnload(slot, -1, kSceneStyle);
    }
    slot = -1;
    skipHandle.Fire();
}

// --- cPlaneLand --------------------------------------------------------------

cPlaneLand::~cPlaneLand() { delete fade; }

void cPlaneLand::Start(const sCallbackHandle& done, const sCallbackHandle& skip) {
    doneHandle = done;
    skipHandle = skip;
    skipped = false;
    // All progress is reset here, not only at construction, so the scene can be started again on
    // the same object. For planeSound, -1 means that no sound is running.
    ending = false;
    frame = 0;
    stopped = false;
    planeSound = -1;
    pan = 0;
    SetState(MVK_SCRIPT_FN(cPlaneLand::Begin));
}

void cPlaneLand::Begin() {
    // A bank that cannot load is logged by the loader; the landing plays on.
    (void)LoadSoundBankBlocking(kLandingBank);
    TakePlayerControl(0, 0);
    slot = LoadSequence(kLandingScene, kShotMode);
    // Cue 0 sets the plane moving, cue 1 starts its sound and cue 15 ends the scene. The callbacks
    // are attached before the fade starts, and the sequence is not played until IntroFinished, so
    // no cue can come before its function is in place.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cPlaneLand::StartPlane)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cPlaneLand::PlaneSound)));
    SetSequenceCallback(slot, 15, SeqMakeCallback(MVK_SCRIPT_FN(cPlaneLand::SequenceEnd)));
    SetSequenceCallback(slot, kSkippedWithB, SeqMakeCallback(MVK_SCRIPT_FN(cPlaneLand::SequenceEndSkippedWithB)));
    SetSequenceCallback(slot, kSkippedOtherwise, SeqMakeCallback(MVK_SCRIPT_FN(cPlaneLand::SequenceEndSkipped)));
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cPlaneLand::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cPlaneLand::IntroFinished)), 1, 1, kFadeFrames);
}

void cPlaneLand::IntroSetup() {
    plane = creation::CreateDynamicProp(kPlaneClass, kFirstPlayer);
    plane.SetPosition(kLandingStart);
    plane.SetHeading(kLandingHeading);
    shadow = creation::CreateDynamicProp(kShadowClass, kFirstPlayer);
    // The shadow starts at the plane's own height and drops to kShadowZ only when MovePlane first
    // runs, one frame after cue 0.
    shadow.SetPosition(kLandingStart);
    shadow.SetHeading(kLandingHeading);
    if (Player().IsValid()) Player().SetPosition(kLandingPlayer);
    TakePlayerControl(1, 0);
}

void cPlaneLand::IntroFinished() {
    PlayMusic(kLandingMusic, 0);
    SetSequenceReturnApp(slot, kKeepScreenApp);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, -1, kSceneStyle, true, false, true, true);
}

void cPlaneLand::StartPlane() {
    roll = 0;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPlaneLand::MovePlane)));
}

void cPlaneLand::PlaneSound() { planeSound = PlaySound(kPlaneSoundId, 127, 2, false, 1, 63); }

// One step of the landing, which arms itself again for the next frame. End also calls it directly
// with stopped set, to repeat the last step without arming another.
void cPlaneLand::MovePlane() {
    if (plane.IsValid()) {
        const sFixedVector point = LandingPlanePoint(frame);
        plane.SetPosition(point);
        if (shadow.IsValid()) shadow.SetPosition({point.x, point.y, kShadowZ});
    }
    ++frame;
    // The count was raised just above, so this is true right after the point for kLandingFrames
    // was placed: points 0 to kLandingFrames are shown, kLandingFrames + 1 in all. The plane is
    // then deleted, but the shadow stays until IntroEndFinished.
    if (frame == kLandingFrames + 1) {
        if (plane.IsValid()) plane.Delete(0);
        stopped = true;
    } else if (!stopped) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPlaneLand::MovePlane)));
    }
    // The pan moves only while a sound is running, so it still starts from 0 if cue 1 comes well
    // after the plane has set off.
    if (planeSound != -1) {
        SetSoundSourceValue(planeSound, pan);
        pan = NextPan(pan);
    }
    // The bank starts at roll 0 and grows by one degree step on every second call, since only odd
    // counts lower it: 0, 0, -1, -1, -2 when kBankFromFrame is even. The plane is tested again
    // because the block above may just have deleted it.
    if (frame >= kBankFromFrame && plane.IsValid()) {
        plane.RotateAboutForwardAxis(roll);
        if (frame % 2 != 0) --roll;
    }
}

// The landing ends on its cue 15 while its sequence plays on: a skip after
// that cue finds the scene already ending and changes nothing.
void cPlaneLand::SequenceEnd() {
    if (!ending) SetState(MVK_SCRIPT_FN(cPlaneLand::End));
}

void cPlaneLand::SequenceEndSkippedWithB() {
    if (!ending) SetState(MVK_SCRIPT_FN(cPlaneLand::End));
}

void cPlaneLand::SequenceEndSkipped() {
    if (ending) return;
    skipped = true;
    SetState(MVK_SCRIPT_FN(cPlaneLand::SequenceEnd));
}

void cPlaneLand::End() {
    // Set before anything else, so that a cue or skip arriving during the fade-out finds the scene
    // ending and leaves it alone.
    ending = true;
    // Run once more with the count it had: a plane gone after its last
    // frame is not placed again.
    --frame;
    // With stopped forced on, MovePlane places the plane but arms no further frame. The old value
    // is put back afterwards because MovePlane may also have set it. With frame at 50, for
    // example, the count drops to 49, point 49 is placed again and the count returns to 50.
    const bool wasStopped = stopped;
    stopped = true;
    MovePlane();
    stopped = wasStopped;
    if (FirstFadedOut()) {
        IntroEndFinished();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cPlaneLand::IntroEndFinished)), true,
            true);
}

void cPlaneLand::IntroEndFinished() {
    // MovePlane may have deleted the plane long before, and a skip can come before either prop
    // exists, so both handles are tested.
    if (plane.IsValid()) plane.Delete(0);
    if (shadow.IsValid()) shadow.Delete(0);
    if (planeSound != -1) StopSound(planeSound);
    planeSound = -1;
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    SetState(MVK_SCRIPT_FN(cPlaneLand::Finish));
}

void cPlaneLand::Finish() {
    // The airport scene is the only one still to come, so a skip logs just its texts. The slot has
    // to be freed of the landing first, and the skip handle fires only once it is free again.
    if (!skipped) {
        doneHandle.Fire();
        return;
    }
    UnloadSequence(slot);
    slot = LoadSequence(kAirportScene, kShotMode);
    LogTextsAndUnload(slot, -1, kSceneStyle);
    slot = -1;
    skipHandle.Fire();
}

// --- cKenA01Intro ------------------------------------------------------------

namespace {

constexpr int32_t kGangModel = 21;
constexpr int32_t kEscortModel = 67;
constexpr int32_t kBodyguardModel = 19;
constexpr int32_t kGunmanModel = 1;
constexpr int32_t kAirportPlaneClass = 108;
constexpr int32_t kAirportHeading = 165;
constexpr int32_t kCarColour = 10;
constexpr int32_t kWeapon = 5;
constexpr int32_t kRounds = 9999;
constexpr uint32_t kDriveFlags = 33;
constexpr int32_t kDriveSpeed = 163840;
constexpr int32_t kDriveValue = 4096;
constexpr uint32_t kAttackFlags = 0x10C00000;
constexpr uint32_t kWalkFlags = 0;
constexpr std::array<int32_t, 4> kGunmanAccuracy{40, 85, 45, 90};

// The drive order carries the same kDriveSpeed for every caller; the speed that differs from cue
// to cue, such as 16 in EscortStart and 5 in EscortTurn3, goes through SetDriveSpeed after it.
void DriveTo(const Vehicle& car, const sFixedVector& point, int32_t speed) {
    car.DriveToPosition(point, false, false, kDriveFlags, kDriveSpeed, kDriveValue);
    car.SetDriveSpeed(speed);
}

// Gives a car speed at once instead of letting it accelerate from rest. The velocity follows the
// way the car faces now, so a car that is being moved has to be placed and turned first. The
// product is made in 32 bits: a component of 4096 times 50 is 204800, more than a short holds.
void PushForward(const Vehicle& car, int32_t times) {
    const sShortVector forward = car.GetForwardVector();
    car.SetVelocity({forward.x * times, forward.y * times, forward.z * times});
}

void Place(const SimpleMover& entity, const sFixedVector& point, int32_t heading) {
    entity.SetPosition(point);
    entity.SetHeading(heading);
}

}  // namespace

void cKenA01Intro::Start(const sCallbackHandle& done, const sCallbackHandle& skip) {
    doneHandle = done;
    skipHandle = skip;
    skipped = false;
    ended = false;
    gangModel.Request(kGangModel);
    escortModel.Request(kEscortModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKenA01Intro::ResourcesLoaded)));
}

void cKenA01Intro::ResourcesLoaded() { SetState(MVK_SCRIPT_FN(cKenA01Intro::Begin)); }

// Sets the stage in a fixed order: the area, then the cars and peds, then the sequence with its
// cues, and only then the start. What it switches off (car generators, nodes, taxis, the world
// byte switch, player collision) is put back in End, so a new switch here needs its counterpart
// there.
void cKenA01Intro::Begin() {
    TakePlayerControl(1, 0);
    RestoreClockSpeed();
    // The area has to be given its bounds first: the generator and node switches below and the
    // later Clear all work on it.
    airport.SetCentreSize(kAirportCentre, kAirportHalfSizes);
    SetAmbientTaxisEnabled(false, false, false, false);
    airport.SetCarGensOff(true);
    airport.SetNodesOff(true);
    const ScriptPlayer& player = Player();
    Place(player, kFlightPlayer, 90);

    for (Ped* guard : {&bodyguard1, &bodyguard2}) {
        *guard = creation::CreatePedDefault(kBodyguardModel, kFirstPlayer);
        guard->SetAltAnimations(true);
        guard->SetPalettes(28, 28);
    }
    gangCar1 = creation::CreateVehicle(gangModel, kFirstPlayer, 0, 0);
    gangCar2 = creation::CreateVehicle(gangModel, kFirstPlayer, 0, 0);
    SetWorldByteSwitch(0);
    Place(gangCar1, {7121797, 102932, 0}, 135);
    Place(gangCar2, {7104225, 142172, 0}, 135);
    for (const Vehicle* car : {&gangCar1, &gangCar2}) {
        car->SetFlagB(true);
        car->SetColour(kCarColour);
    }
    escortCar = creation::CreateVehicle(escortModel, kFirstPlayer, 0, 0);
    Place(escortCar, {7229521, -601169, 0}, 0);
    escortCar.SetFlagB(true);
    bodyguard1.WarpIntoVehicle(escortCar, 0, 0);
    bodyguard2.WarpIntoVehicle(escortCar, 1, 0);
    escortCar.SetLightPart(false);

    // Read the two arrays by the gunman's index: 0 and 2 ride in gangCar1 on seats 0 and 2, 1 and
    // 3 in gangCar2 on seats 0 and 1. The later cues rely on this pairing, and gunman 2 gets no
    // order to leave his car.
    const std::array<const Vehicle*, kGunmen> cars{&gangCar1, &gangCar2, &gangCar1, &gangCar2};
    constexpr std::array<int32_t, kGunmen> seats{0, 0, 2, 1};
    for (size_t i = 0; i < gunmen.size(); ++i) {
        gunmen[i] = creation::CreatePedDefault(kGunmanModel, kFirstPlayer);
        gunmen[i].WarpIntoVehicle(*cars[i], seats[i], 0);
        gunmen[i].SetAltAnimations(true);
        gunmen[i].SetPalettes(3, 3);
    }
    for (size_t i = 0; i < gunmen.size(); ++i) {
        gunmen[i].GiveWeapon(kWeapon, kRounds, false);
        gunmen[i].SetProofs(true, false, false, false, false, true, false, false, false);
        gunmen[i].SetAccuracy(kGunmanAccuracy[i]);
    }
    for (const Ped* guard : {&bodyguard1, &bodyguard2}) {
        guard->GiveWeapon(kWeapon, kRounds, false);
        guard->SetProofs(true, false, false, false, false, true, false, false, false);
    }
    bodyguard1.SetAccuracy(45);
    bodyguard2.SetAccuracy(90);

    slot = LoadSequence(kAirportScene, kShotMode);
    SetSequenceFlags(slot, false, false);
    SetSequenceReturnApp(slot, kKeepScreenApp);
    // One handle serves both endings, so a skip with B is treated as a scene played to its end.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedWithB, end);

    plane = creation::CreateDynamicProp(kAirportPlaneClass, kFirstPlayer);
    plane.SetCollisionMode(1);
    Place(plane, {7214981, -256122, 0}, kAirportHeading);
    plane.SetCollisionMode(0);
    shadow = creation::CreateDynamicProp(kShadowClass, kFirstPlayer);
    Place(shadow, {7214981, -256122, 4096}, kAirportHeading);
    shadow.SetCollisionMode(1);
    player.SetCollisionMode(1);

    // The position in this array is the cue number. The empty handle at 15 keeps VivirHit on 16
    // and ShotSound on 17, and the loop below attaches nothing for it. Inserting or removing an
    // entry would shift every later function onto the wrong cue.
    const std::array<sCallbackHandle, 18> cues{
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::PlayerMiddleOfStairs)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::PlayerBottomOfStairs)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::EscortStart)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::EscortTurn1)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::EscortTurn2)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::EscortTurn3)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::FirstBodyguardOut)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::SecondBodyguardOut)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::SetCarsOff)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::AndSetOff)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::HandbrakeTurn1)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::AllStop1)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::AllStop2)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::EverybodyOut)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::RepositionCars)),
        sCallbackHandle{},
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::VivirHit)),
        SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::ShotSound)),
    };
    for (size_t cue = 0; cue < cues.size(); ++cue) {
        if (cues[cue].IsLive()) SetSequenceCallback(slot, static_cast<int32_t>(cue), cues[cue]);
    }
    SetSequenceCallback(slot, kSkippedOtherwise, SeqMakeCallback(MVK_SCRIPT_FN(cKenA01Intro::SequenceEndSkipped)));

    // The mission frame's player setting 1007, read as the ped density
    // percent that missions lower at their start and the refresh puts back.
    SetPlayerByteE(kFirstPlayer, 0);
    PlaySequence(slot, -1, kSceneStyle, true, false, true, true);
    airport.Clear(true, true, false, false, false);
    // The sequence is already running by now; the picture comes 40 frames later, and only if the
    // screen is still dark.
    WaitFrames(40, MakeCallback(MVK_SCRIPT_FN(cKenA01Intro::WaitForFadeInAirport)));
}

void cKenA01Intro::WaitForFadeInAirport() {
    if (FirstFadedOut()) FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, {}, true, true);
}

// The player is set down the stairs in jumps instead of walking: z goes from 8192 at the top to
// 5734 here and to 0 at the next cue, where he starts to walk.
void cKenA01Intro::PlayerMiddleOfStairs() { Place(Player(), {7220551, -272343, 5734}, 90); }

void cKenA01Intro::PlayerBottomOfStairs() {
    Place(Player(), {7223173, -272056, 0}, 90);
    Player().GoToOnFoot({7278510, -261079, 0}, kWalkFlags);
    Player().SetForceWalk(true);
}

void cKenA01Intro::EscortStart() { DriveTo(escortCar, {7250862, -389570, 0}, 16); }
void cKenA01Intro::EscortTurn1() { DriveTo(escortCar, {7225016, -354508, 0}, 10); }
void cKenA01Intro::EscortTurn2() { DriveTo(escortCar, {7310622, -293232, 0}, 11); }
void cKenA01Intro::EscortTurn3() { DriveTo(escortCar, {7304273, -251699, 0}, 5); }

void cKenA01Intro::FirstBodyguardOut() {
    bodyguard1.ExitVehicle(true, false, 1);
    bodyguard1.GoToOnFoot({7290347, -254402, 0}, kWalkFlags);
    bodyguard1.SetForceWalk(true);
}

// Unlike the first guard he gets no place to walk to, so he has no further order until BodyShoot1.
void cKenA01Intro::SecondBodyguardOut() { bodyguard2.ExitVehicle(true, false, 1); }

void cKenA01Intro::SetCarsOff() {
    DriveTo(gangCar1, {7449804, -239861, 0}, 120);
    DriveTo(gangCar2, {7551549, -293437, 0}, 120);
    PushForward(gangCar1, 50);
    PushForward(gangCar2, 65);
}

// Moves both cars to a new starting place for their second run and gives them new targets.
// PushForward has to come after Place, as it reads the forward vector that heading 180 has just
// set.
void cKenA01Intro::AndSetOff() {
    Place(gangCar1, {7268720, 55459, 0}, 180);
    Place(gangCar2, {7288258, 10854, 0}, 180);
    DriveTo(gangCar1, {7274332, -320512, 0}, 120);
    DriveTo(gangCar2, {7306158, -323010, 0}, 120);
    PushForward(gangCar1, 50);
    PushForward(gangCar2, 50);
    SetSoundManagerFlagC(1);
}

void cKenA01Intro::HandbrakeTurn1() {
    PlaySound(756, 40, 2, false, 0, 63);
    gangCar2.Reverse(4, 120);
}

void cKenA01Intro::AllStop1() {
    // Only gangCar2 is stopped at this cue. gangCar1 goes into its own Reverse at the next one and
    // is brought to a stop in Out2.
    gangCar2.SetDriverIdle();
    gangCar2.BringToStop(false);
}

void cKenA01Intro::AllStop2() { gangCar1.Reverse(12, 120); }

void cKenA01Intro::EverybodyOut() {
    gunmen[1].ExitVehicle(true, false, 1);
    gunmen[1].GoToOnFoot({7349493, -184238, 0}, kWalkFlags);
    // The three waits run side by side, all counted from this cue and not from one another. Shoot1
    // turns the gunman who is walking now into an attacker, while Out2 and Out4 bring out gunmen 0
    // and 3.
    WaitFrames(kShoot1Frames, MakeCallback(MVK_SCRIPT_FN(cKenA01Intro::Shoot1)));
    WaitFrames(kOut2Frames, MakeCallback(MVK_SCRIPT_FN(cKenA01Intro::Out2)));
    WaitFrames(kOut4Frames, MakeCallback(MVK_SCRIPT_FN(cKenA01Intro::Out4)));
}

void cKenA01Intro::RepositionCars() {
    // Stopping, zeroing the velocity and idling the driver come before the move, so the cars do
    // not carry their old motion or orders to the new places.
    for (const Vehicle* car : {&gangCar1, &gangCar2}) {
        car->BringToStop(true);
        car->SetVelocity({0, 0, 0});
        car->SetDriverIdle();
    }
    gangCar1.SetPosition({7289815, 148275, 0});
    gangCar2.SetPosition({7385907, 127016, 0});
    gangCar1.SetFlagB(false);
    gangCar2.SetFlagB(false);
}

void cKenA01Intro::VivirHit() {
    Player().PlayAnimation(43, 42, 1);
    PlaySound(659, 127, 2, false, 0, 63);
}

void cKenA01Intro::ShotSound() { PlaySound(659, 64, 2, false, 0, 63); }

void cKenA01Intro::SequenceEndSkipped() {
    skipped = true;
    SetState(MVK_SCRIPT_FN(cKenA01Intro::SequenceEnd));
}

// Pairs gunman 0 with the first bodyguard, each ordered to attack the other. The second bodyguard
// is the target of gunmen 1 and 3 but is sent only against gunman 1.
void cKenA01Intro::Out2() {
    gangCar1.BringToStop(true);
    gunmen[0].ExitVehicle(true, false, 1);
    gunmen[0].KillTarget(bodyguard1, kAttackFlags);
    bodyguard1.KillTarget(gunmen[0], kAttackFlags);
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cKenA01Intro::BodyRun)));
    WaitFrames(20, MakeCallback(MVK_SCRIPT_FN(cKenA01Intro::PlayerRoll)));
}

void cKenA01Intro::Out4() {
    gunmen[3].ExitVehicle(true, false, 1);
    gunmen[3].KillTarget(bodyguard2, kAttackFlags);
}

// The gunman gets a head start: the guard's answer in BodyShoot1 is ordered only kBodyShootFrames
// later.
void cKenA01Intro::Shoot1() {
    gunmen[1].KillTarget(bodyguard2, kAttackFlags);
    WaitFrames(kBodyShootFrames, MakeCallback(MVK_SCRIPT_FN(cKenA01Intro::BodyShoot1)));
}

void cKenA01Intro::BodyShoot1() { bodyguard2.KillTarget(gunmen[1], kAttackFlags); }
void cKenA01Intro::BodyRun() {}
void cKenA01Intro::PlayerRoll() { Player().TurnToFaceEntity(gangCar1); }

void cKenA01Intro::SequenceEnd() {
    // The scene's 27 may follow a 29 that has already ended it.
    if (!ended) SetState(MVK_SCRIPT_FN(cKenA01Intro::DoFadeOutBeforeEnd));
}

void cKenA01Intro::DoFadeOutBeforeEnd() { SetState(MVK_SCRIPT_FN(cKenA01Intro::FadedOutBeforeEnd)); }

void cKenA01Intro::FadedOutBeforeEnd() {
    // A fade of zero frames without a callback, so End follows directly and does not wait for it.
    if (!FirstFadedOut()) FadeOut(GetPlayer(kFirstPlayer), 0, {}, true, true);
    SetState(MVK_SCRIPT_FN(cKenA01Intro::End));
}

// The flag goes up first, so a later end cue finds the scene over. World switches and player
// control are put back whether or not the scene was skipped, and the sound flag is cleared even if
// AndSetOff never set it.
void cKenA01Intro::End() {
    ended = true;
    SetWorldByteSwitch(1);
    for (Ped& gunman : gunmen) gunman.Delete(0);
    bodyguard1.Delete(0);
    bodyguard2.Delete(0);
    gangCar1.Delete(0);
    gangCar2.Delete(0);
    escortCar.Delete(0);
    plane.Delete(0);
    shadow.Delete(0);
    airport.SetCarGensOff(false);
    airport.SetNodesOff(false);
    SetAmbientTaxisEnabled(true, true, true, true);
    Player().SetCollisionMode(2);
    Player().ClearTasks();
    RestorePlayerControl(0, 1);
    SetSoundManagerFlagC(0);
    // The last of the three airport-side scenes, so a skip leaves no later texts to log and only
    // the choice of handle differs.
    if (skipped) {
        skipHandle.Fire();
    } else {
        doneHandle.Fire();
    }
}

// --- cIntroDrive -------------------------------------------------------------

void cIntroDrive::StartMovie() {
    // The screen as the window shows it now, in pixels: the movie fills its
    // width above the credit band.
    const auto width = static_cast<int32_t>(GetScreenWidth());
    const auto height = static_cast<int32_t>(GetScreenHeight());
    ShellMovie().PlayMovie(kIntroMovie, 0, 0, width, height - kMovieHeightLess, false, false, 1.0f);
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cIntroDrive::StartSequence)));
}

void cIntroDrive::StartSequence() {
    ClearCallbacks();
    // Registered before the first alarm is set, so an end reported before any credit line has
    // played is handled as well.
    SetShellCallback(MakeCallback(MVK_SCRIPT_FN(cIntroDrive::EndedSequence)));
    lineTimes = kCreditLineFrames;
    lineIndex = 0;
    lineStarted = false;
    StartRealTimer();
    SetRealTimer(CreditLineAlarm(0), MakeCallback(MVK_SCRIPT_FN(cIntroDrive::PlayNextLine)));
}

void cIntroDrive::PlayNextLine() {
    lineStarted = true;
    // The line before has to give up the slot before this one can load, even if it is still
    // playing.
    UnloadSequence(currentSlot);
    char name[48];
    std::snprintf(name, sizeof name, kLineFormat, lineIndex);
    currentSlot = LoadSequence(name, kShotMode);
    // A line that did not load is not played; the alarms go on.
    if (currentSlot >= 0) {
        SetSequenceReturnApp(currentSlot, kLeaveScreenApp);
        SetSequenceFlags(currentSlot, false, false);
        PlaySequence(currentSlot, -1, kSceneStyle, false, false, true, false);
    }
    // Raised after the name was built, so lineIndex now stands for the next line. After line
    // kCreditLines - 1 it equals kCreditLines, and the timer is cancelled instead of being set for
    // a line that does not exist.
    ++lineIndex;
    if (lineIndex >= kCreditLines) {
        CancelRealTimer();
    } else {
        SetRealTimer(CreditLineAlarm(lineIndex), MakeCallback(MVK_SCRIPT_FN(cIntroDrive::PlayNextLine)));
    }
    SetShellCallback(MakeCallback(MVK_SCRIPT_FN(cIntroDrive::EndedSequence)));
}

// Leaves the credits for the closing steps wherever they stand, as it does not look at lineIndex.
// Pending callbacks are dropped before the 30-frame wait is armed; clearing them afterwards would
// lose that wait.
void cIntroDrive::EndedSequence() {
    ClearCallbacks();
    if (!FirstFadedOut()) FadeOut(GetPlayer(kFirstPlayer), 0, {}, true, true);
    PauseMusicStream(false);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cIntroDrive::LoadTheFakeSequence)));
}

void cIntroDrive::LoadTheFakeSequence() {
    UnloadSequence(currentSlot);
    currentSlot = -1;
    // This scene is loaded but never played: DoEnd takes its texts for the log and unloads it
    // again.
    fakeDriveSlot = LoadSequence(kFakeDriveScene, kShotMode);
    SetState(MVK_SCRIPT_FN(cIntroDrive::DoEnd));
}

void cIntroDrive::DoEnd() {
    ClearCallbacks();
    LogTextsAndUnload(fakeDriveSlot, -1, kDriveEndStyle);
    fakeDriveSlot = -1;
    SetState(MVK_SCRIPT_FN(cIntroDrive::Finish));
}

void cIntroDrive::Finish() { doneHandle.Fire(); }

// --- cCarInWater -------------------------------------------------------------

namespace {

constexpr int32_t kPlungeCarModel = 21;
constexpr int32_t kPlungePedModel = 1;
constexpr sFixedVector kQuay{-773980, 71516, 0};
constexpr sFixedVector kOffTheQuay{-1332183, 84746, 0};
constexpr sFixedVector kDiveOffset{0, 0, 4096};
constexpr uint32_t kDiveFlags = 0x20000000;
constexpr sFixedVector kSeat1Walk{-1265172, 183746, 0};
constexpr sFixedVector kSeat2Walk{-1240227, -96870, 0};
constexpr sFixedVector kBlast{-1396858, 79339, 0};
constexpr int32_t kBlastKind = 8;
constexpr int32_t kSplashSound = 787;

}  // namespace

cCarInWater::~cCarInWater() { delete fade; }

// There is only a done handle: a skipped splash reports in the same way as a played one, and the
// skipped flag merely decides whether IntroEndFinished fades in.
void cCarInWater::Start(const sCallbackHandle& done) {
    doneHandle = done;
    carModel.Request(kPlungeCarModel);
    skipped = false;
    ending = false;
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cCarInWater::ResourcesLoaded)));
}

void cCarInWater::ResourcesLoaded() { SetState(MVK_SCRIPT_FN(cCarInWater::Begin)); }

void cCarInWater::Begin() {
    TakePlayerControl(0, 0);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cCarInWater::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cCarInWater::IntroFinished)), 1, 1, kFadeFrames);
}

// Stages the plunge: the cues are attached, the car is filled from seat 0 upwards and then sent
// off. The peds have to be seated before the drive order, which needs someone at the wheel.
void cCarInWater::IntroSetup() {
    slot = LoadSequence(kSplashScene, kShotMode);
    SetSequenceReturnApp(slot, kKeepScreenApp);
    SetSequenceCallback(slot, kPlayedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cCarInWater::SequenceEnd)));
    SetSequenceCallback(slot, kSkippedWithB, SeqMakeCallback(MVK_SCRIPT_FN(cCarInWater::Skipped)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cCarInWater::HandbrakeTurn)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cCarInWater::JumpOutOfVehicle)));
    SetSequenceCallback(slot, 6, SeqMakeCallback(MVK_SCRIPT_FN(cCarInWater::JumpOutOfVehicle2)));
    SetSequenceCallback(slot, 7, SeqMakeCallback(MVK_SCRIPT_FN(cCarInWater::RemoveVehicles)));
    SetSequenceCallback(slot, 8, SeqMakeCallback(MVK_SCRIPT_FN(cCarInWater::RemoveCollision)));
    SetSequenceCallback(slot, 9, SeqMakeCallback(MVK_SCRIPT_FN(cCarInWater::SlowDown)));
    TakePlayerControl(1, 0);
    car = creation::CreateVehicle(carModel, kFirstPlayer, 0, 0);
    car.SetColour(kCarColour);
    for (Ped& ped : occupants) {
        ped = creation::CreatePedDefault(kPlungePedModel, kFirstPlayer);
        ped.SetAltAnimations(true);
        ped.SetPalettes(3, 3);
    }
    // Heading 270 faces lower x, straight at kOffTheQuay: x runs from -773980 to -1332183, about
    // 136 units.
    Place(car, kQuay, 270);
    car.SetColour(kCarColour);
    for (size_t seat = 0; seat < occupants.size(); ++seat) {
        occupants[seat].WarpIntoVehicle(car, static_cast<int32_t>(seat), 0);
    }
    car.SetDriveSpeed(25);
    car.DriveToPosition(kOffTheQuay, false, false, 0, 163840, 4096);
}

void cCarInWater::IntroFinished() {
    SetSoundManagerFlagB(1);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, -1, kSceneStyle, true, false, true, true);
    ShowMissionTitle(static_cast<int32_t>(kMission), static_cast<uint16_t>(kMission));
}

void cCarInWater::HandbrakeTurn() {}
void cCarInWater::SlowDown() {}

void cCarInWater::JumpOutOfVehicle() {
    // Seats 1 and 2 jump at their own cues, each diving first and then walking off to opposite
    // sides of the car's path (y 183746 and -96870). The ped in seat 0 gets no such order and
    // stays with the car.
    occupants[1].Dive(kDiveOffset, kDiveFlags, Entity{});
    occupants[1].GoToOnFoot(kSeat1Walk, 0);
}

void cCarInWater::JumpOutOfVehicle2() {
    occupants[2].Dive(kDiveOffset, kDiveFlags, Entity{});
    occupants[2].GoToOnFoot(kSeat2Walk, 0);
}

// Deletes nothing, whatever its name says: it sets off the blast and the splash sound, and the car
// remains until RemoveScene.
void cCarInWater::RemoveVehicles() {
    // The blast comes whether the car is still there or not.
    creation::TriggerExplosion(kBlast, kBlastKind, 4096, false, 0);
    if (car.IsValid()) PlaySoundAtPosition(kSplashSound, 127, 900, car.GetPosition(), false);
}

void cCarInWater::RemoveCollision() {
    if (car.IsValid()) car.SetCollisionMode(1);
}

void cCarInWater::SequenceEnd() {
    if (!ending) SetState(MVK_SCRIPT_FN(cCarInWater::End));
}

void cCarInWater::Skipped() {
    if (ending) return;
    // Raised at once, so the end cue that may still come from the sequence does not start a second
    // ending beside this one.
    ending = true;
    skipped = true;
    // A tap soon after the scene starts finds the opening fade still on
    // its way back in: it is stopped, so the screen stays black until the
    // end puts the player in the water and fades in itself.
    if (fade != nullptr) fade->ClearCallbacks();
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    if (FirstFadedOut()) {
        SkipFadedOut();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), 0, MakeCallback(MVK_SCRIPT_FN(cCarInWater::SkipFadedOut)), true, true);
}

void cCarInWater::SkipFadedOut() {
    // Every script text goes, the mission title with them: the title is
    // kept apart from the free texts, so it is cleared by its own name.
    ClearScriptTexts();
    ClearMissionTitle();
    // Joins the normal ending at the step after its fade, so both paths share the removal of the
    // scene, the 30-frame wait and the move under water.
    WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cCarInWater::WaitedBeforeDisplaySinkingCar)));
}

void cCarInWater::End() {
    ending = true;
    if (FirstFadedOut()) {
        FadedOutAfterImpact();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cCarInWater::FadedOutAfterImpact)),
            true, true);
}

void cCarInWater::FadedOutAfterImpact() { SetState(MVK_SCRIPT_FN(cCarInWater::WaitedBeforeDisplaySinkingCar)); }
void cCarInWater::WaitedBeforeDisplaySinkingCar() { SetState(MVK_SCRIPT_FN(cCarInWater::DisplaySinkingCar)); }

void cCarInWater::DisplaySinkingCar() {
    RemoveScene();
    SetState(MVK_SCRIPT_FN(cCarInWater::WaitBeforeIntroEndFinished));
}

void cCarInWater::WaitBeforeIntroEndFinished() {
    // Old callbacks are cleared before the new wait is armed; the other way round the wait itself
    // would be lost and the scene would never finish.
    ClearCallbacks();
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cCarInWater::IntroEndFinished)));
}

void cCarInWater::IntroEndFinished() {
    ClearCallbacks();
    StopMusic();
    const ScriptPlayer& player = Player();
    // Leaves the player under water, invisible and with three overlay parts switched off. Nothing
    // in this class undoes that, so whatever follows the done handle takes over in this state.
    Place(player, kUnderWater, 90);
    player.SetVisible(false);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    RestorePlayerControl(0, 1);
    for (int32_t part = 0; part < 3; ++part) SetHudOverlayPartVisible(part, 0);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    RemoveScene();
    // Only a skip fades in here. After a scene played to its end the screen is left as End's
    // fade-out made it.
    if (skipped && FirstFadedOut()) FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, {}, true, true);
    SetState(MVK_SCRIPT_FN(cCarInWater::Finish));
}

void cCarInWater::Finish() { doneHandle.Fire(); }

void cCarInWater::RemoveScene() {
    // Called twice, from DisplaySinkingCar and again from IntroEndFinished, so each handle is
    // tested before it is used.
    for (Ped& ped : occupants) {
        if (ped.IsValid()) ped.Delete(0);
    }
    if (car.IsValid()) {
        car.SetPosition(kQuay);
        car.Delete(0);
    }
}

// --- cLeaveWater -------------------------------------------------------------

void cLeaveWater::Begin() {
    // The scene must already be loaded into slot when this state runs: the class attaches cues and
    // plays it but does no loading here. Playing through and skipping with B share one ending.
    TakePlayerControl(1, 0);
    ClearAllObjectives();
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cLeaveWater::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedWithB, end);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cLeaveWater::StartBlueWidescreen)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cLeaveWater::BackToNormalWidescreen)));
    SetState(MVK_SCRIPT_FN(cLeaveWater::IntroFinished));
}

void cLeaveWater::IntroFinished() { PlaySequence(slot, -1, kSceneStyle, true, false, true, true); }
void cLeaveWater::StartBlueWidescreen() {}
void cLeaveWater::BackToNormalWidescreen() {}
void cLeaveWater::SequenceEnd() { SetState(MVK_SCRIPT_FN(cLeaveWater::IntroEndFinished)); }

void cLeaveWater::IntroEndFinished() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cLeaveWater::Finish));
}

void cLeaveWater::Finish() { doneHandle.Fire(); }

// --- cInWaterHelpText --------------------------------------------------------

void cInWaterHelpText::Start() {
    // The first text also waits kRetryFrames. Clearing callbacks before that wait lets a restart
    // drop a round still pending from before.
    step = 0;
    ClearCallbacks();
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cInWaterHelpText::ProcessHelp)));
}

// Each call tries to show one text and arms the next call. Step 0 gives kSwimText, step 1 gives
// kShoreText, and the call that finds step 2 cleans up, kShownFrames after the second text
// appeared. A player who is in a vehicle ends the help at any step.
void cInWaterHelpText::ProcessHelp() {
    if (Player().IsValid() && Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cInWaterHelpText::CleanUp));
        return;
    }
    if (step >= 2) {
        SetState(MVK_SCRIPT_FN(cInWaterHelpText::CleanUp));
        return;
    }
    const uint16_t text = step == 0 ? kSwimText : kShoreText;
    // If the text is refused, step stays as it is and the same text is tried again kRetryFrames
    // later, so none is left out.
    if (!ContextHelp().ShowHelp(text, true, kShownFrames, true)) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cInWaterHelpText::ProcessHelp)));
        return;
    }
    // Runs only once, together with the swimming text, because step leaves 0 as soon as that text
    // has been accepted.
    if (step == 0) TouchControlLayer::StartControlTimer(0, 7.0f);
    ++step;
    ClearCallbacks();
    WaitFrames(kShownFrames, MakeCallback(MVK_SCRIPT_FN(cInWaterHelpText::ProcessHelp)));
}

void cInWaterHelpText::CleanUp() {
    // Clearing the callbacks ends the chain for good; the help is then cleared as a whole, not
    // just this process's own text.
    ClearCallbacks();
    ClearAllHelp();
}

}  // namespace kena01
