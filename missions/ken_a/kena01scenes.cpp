#include "missions/ken_a/kena01scenes.h"

#include <cstdio>

#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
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
constexpr int32_t kNoon = 49152;
constexpr int32_t kFlightMusic = 22;
constexpr int32_t kLandingMusic = 21;
constexpr int32_t kLandingBank = 19;
constexpr int32_t kPlaneSoundId = 0;
constexpr int32_t kShadowZ = 8192;
constexpr int32_t kLandingHeading = 225;
constexpr int32_t kScreenWidth = 480;
constexpr int32_t kScreenHeight = 320;
constexpr int32_t kDriveEndStyle = 3;

constexpr sFixedVector kFlightPlayer{7218995, -272506, 8192};
constexpr sFixedVector kFlightPlane{5782405, 2837299, 40960};
constexpr sFixedVector kClouds{5782405, 2837299, 40960};
constexpr sFixedVector kCloudWind{0, -2048, 0};
constexpr std::array<sFixedVector, 2> kContrails{{{5788549, 2796339, 55296}, {5776261, 2796339, 55296}}};
constexpr sFixedVector kContrailDirection{0, -4096, 0};
constexpr std::array<sFixedVector, 2> kStreams{{{5821726, 2820915, 49152}, {5743084, 2820915, 49152}}};
constexpr sFixedVector kStreamDirection{0, -16384, 0};
constexpr sFixedVector kLandingStart{8540487, -293437, 327680};
constexpr sFixedVector kLandingPlayer{7176888, 86261, 0};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool FirstFadedOut() { return IsFadedOut(GetPlayer(kFirstPlayer), true, false); }

}  // namespace

sFixedVector LandingPlanePoint(int32_t frame) {
    return {kLandingStart.x - 5920 * frame, kLandingStart.y - 5938 * frame, kLandingStart.z - 1820 * frame};
}

int32_t NextPan(int32_t pan) { return pan >= kPanHeld - 1 ? kPanHeld : pan + 1; }

// --- cCloud ------------------------------------------------------------------

void cCloud::End() {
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
    SetSequenceCallback(slot, kPlayedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cPreIntro::SequenceEnd)));
    SetSequenceCallback(slot, kSkippedWithB, SeqMakeCallback(MVK_SCRIPT_FN(cPreIntro::SequenceEndSkippedWithB)));
    SetSequenceCallback(slot, kSkippedOtherwise, SeqMakeCallback(MVK_SCRIPT_FN(cPreIntro::SequenceEndSkipped)));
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

void cPreIntro::FadeBeforeEnd() {
    if (FirstFadedOut()) {
        FadedBeforeEnd();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cPreIntro::FadedBeforeEnd)), true, true);
}

void cPreIntro::FadedBeforeEnd() { SetState(MVK_SCRIPT_FN(cPreIntro::End)); }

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

void cPlaneLand::MovePlane() {
    if (plane.IsValid()) {
        const sFixedVector point = LandingPlanePoint(frame);
        plane.SetPosition(point);
        if (shadow.IsValid()) shadow.SetPosition({point.x, point.y, kShadowZ});
    }
    ++frame;
    if (frame == kLandingFrames + 1) {
        if (plane.IsValid()) plane.Delete(0);
        stopped = true;
    } else if (!stopped) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPlaneLand::MovePlane)));
    }
    if (planeSound != -1) {
        SetSoundSourceValue(planeSound, pan);
        pan = NextPan(pan);
    }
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
    ending = true;
    // Run once more with the count it had: a plane gone after its last
    // frame is not placed again.
    --frame;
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
    if (plane.IsValid()) plane.Delete(0);
    if (shadow.IsValid()) shadow.Delete(0);
    if (planeSound != -1) StopSound(planeSound);
    planeSound = -1;
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    SetState(MVK_SCRIPT_FN(cPlaneLand::Finish));
}

void cPlaneLand::Finish() {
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

// --- cIntroDrive -------------------------------------------------------------

void cIntroDrive::StartMovie() {
    ShellMovie().PlayMovie(kIntroMovie, 0, 0, kScreenWidth, kScreenHeight - kMovieHeightLess, false, false, 1.0f);
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cIntroDrive::StartSequence)));
}

void cIntroDrive::StartSequence() {
    ClearCallbacks();
    SetShellCallback(MakeCallback(MVK_SCRIPT_FN(cIntroDrive::EndedSequence)));
    lineTimes = kCreditLineFrames;
    lineIndex = 0;
    lineStarted = false;
    StartRealTimer();
    SetRealTimer(CreditLineAlarm(0), MakeCallback(MVK_SCRIPT_FN(cIntroDrive::PlayNextLine)));
}

void cIntroDrive::PlayNextLine() {
    lineStarted = true;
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
    ++lineIndex;
    if (lineIndex >= kCreditLines) {
        CancelRealTimer();
    } else {
        SetRealTimer(CreditLineAlarm(lineIndex), MakeCallback(MVK_SCRIPT_FN(cIntroDrive::PlayNextLine)));
    }
    SetShellCallback(MakeCallback(MVK_SCRIPT_FN(cIntroDrive::EndedSequence)));
}

void cIntroDrive::EndedSequence() {
    ClearCallbacks();
    if (!FirstFadedOut()) FadeOut(GetPlayer(kFirstPlayer), 0, {}, true, true);
    PauseMusicStream(false);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cIntroDrive::LoadTheFakeSequence)));
}

void cIntroDrive::LoadTheFakeSequence() {
    UnloadSequence(currentSlot);
    currentSlot = -1;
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

// --- cLeaveWater -------------------------------------------------------------

void cLeaveWater::Begin() {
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
    step = 0;
    ClearCallbacks();
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cInWaterHelpText::ProcessHelp)));
}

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
    if (!ContextHelp().ShowHelp(text, true, kShownFrames, true)) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cInWaterHelpText::ProcessHelp)));
        return;
    }
    if (step == 0) TouchControlLayer::StartControlTimer(0, 7.0f);
    ++step;
    ClearCallbacks();
    WaitFrames(kShownFrames, MakeCallback(MVK_SCRIPT_FN(cInWaterHelpText::ProcessHelp)));
}

void cInWaterHelpText::CleanUp() {
    ClearCallbacks();
    ClearAllHelp();
}

}  // namespace kena01
