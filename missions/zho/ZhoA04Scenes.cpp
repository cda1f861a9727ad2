/*
 * Plays the mission's opening and closing scenes as loaded sequences whose numbered callbacks
 * drive the action. Each Play locks the player, stores the caller's handle, loads the sequence and
 * registers its callbacks before anything is played; a fade may come first. Played and skipped
 * endings share one handler, which must tidy up whatever point the scene had reached. The caller's
 * handle is fired last, once control has been given back.
 */
#include "missions/zho/ZhoA04Scenes.h"

#include "engine/core/Entity.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"
#include "missions/zho/ZhoA04Parts.h"

namespace zhoa04 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint16_t kIntroHeading = 1328;
constexpr uint16_t kOutroHeading = 1329;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kSceneAudio = 31;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kFirstMusic = 32;
constexpr int32_t kSecondMusic = 31;
constexpr int32_t kLastRoll = 2764;

// The rocking's shape: the ambulance settles from its first lean, swings
// to its furthest lean one way and the other and comes to rest. The rows
// between two of these points lie on the line between them.
struct sRollPoint {
    int32_t row;
    int32_t value;
};
constexpr std::array<sRollPoint, 16> kRollPoints{{
    {0, 2736},
    {1, 2732},
    {2, 2711},
    {3, 2646},
    {4, 2523},
    {40, -3580},
    {80, 6120},
    {120, -8410},
    {160, 9870},
    {195, 13053},
    {234, -20008},
    {262, 4105},
    {276, 2731},
    {277, 2744},
    {278, 2764},
    {279, 2764},
}};

// Works at compile time. Multiplying before dividing keeps the slope's fraction: from row 4 (2523)
// to row 40 (-3580), row 22 is 2523 + -6103 * 18 / 36, which truncates to -528. Rows must strictly
// increase, or the division is by zero. The last point writes row 279, so kRollRows has to be at
// least 281 for this to compile.
constexpr std::array<int32_t, kRollRows - 1> MakeRollData() {
    std::array<int32_t, kRollRows - 1> data{};
    for (size_t p = 0; p + 1 < kRollPoints.size(); ++p) {
        const sRollPoint a = kRollPoints[p];
        const sRollPoint b = kRollPoints[p + 1];
        // Both ends are included, so a shared point is written twice with the same value.
        for (int32_t row = a.row; row <= b.row; ++row) {
            data[static_cast<size_t>(row)] = a.value + (b.value - a.value) * (row - a.row) / (b.row - a.row);
        }
    }
    return data;
}
constexpr std::array<int32_t, kRollRows - 1> kRollData = MakeRollData();

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void LockPlayerForScene() {
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaInputAllowed(false);
}

}  // namespace

void FillRollTable(RollTable& table) {
    for (size_t i = 0; i < kRollData.size(); ++i) table[i] = kRollData[i];
    // The generated data is one row shorter than the table; this fills the last row with the value
    // the curve ends on.
    table[kRollRows - 1] = kLastRoll;
}

// Values are 4096ths of a degree and the result has 65536 to a full turn, with the sign reversed.
// A value of 2764, about 0.67 degrees, gives -503170 and then -123, since the shift rounds down.
// The 64-bit product leaves room for values of 32768 and more, which would overflow 32 bits.
int16_t RollAngle(int32_t value) {
    const int64_t scaled = (-static_cast<int64_t>(value) * 65536) / 360;
    return static_cast<int16_t>(scaled >> 12);
}

// --- the intro -------------------------------------------------------------------

void cIntroCutscene::Play(const sCallbackHandle& endHandle) {
    LockPlayerForScene();
    end = endHandle;
    slot = LoadSequence(kIntroScene, 1);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::WalkOut)));
    const sCallbackHandle finished = SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::EndOfCutscene));
    // One handler serves both endings, so it cannot assume that WalkOut has run.
    SetSequenceCallback(slot, kPlayedEnd, finished);
    SetSequenceCallback(slot, kSkippedEnd, finished);
    SetSequenceFlags(slot, false, false);
    Begin();
}

void cIntroCutscene::Begin() {
    Player().SetPosition(kIntroPlayerStart, 1);
    Player().SetHeading(kIntroPlayerHeading);
    TakePlayerControl(1, 0);
    ClearAllObjectives();
    SetSequenceAudio(slot, kSceneAudio);
    // A fade level above 15 starts the sequence at once. Otherwise the picture is faded in over 15
    // frames first, and SceneIn_Finished starts it with the same arguments.
    if (GetFadeLevel(GetPlayer(0)) > kFadeFrames) {
        PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
    } else {
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::SceneIn_Finished)), false, true);
    }
}

void cIntroCutscene::SceneIn_Finished() { PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true); }

void cIntroCutscene::WalkOut() {
    // Ends any walk the door helper still has under way before giving it a new one.
    door.Stop();
    door.doorOption = 0;
    door.WalkOut(Player(), kIntroDoor, kIntroDoorHeading);
}

void cIntroCutscene::EndOfCutscene() {
    // Drops what this process still waits for, so no late callback acts once the scene is over.
    ClearCallbacks();
    // A scene skipped before the player was through the door would leave
    // him walking to it, and out of the first car he gets into to do so.
    if (door.ped.IsValid()) {
        door.Stop();
        Player().ClearTasks();
    }
    RestorePlayerControl(0, 0);
    end.Fire();
}

// --- the outro -------------------------------------------------------------------

cOutroCutscene::~cOutroCutscene() { delete mFade; }

void cOutroCutscene::Play(const sCallbackHandle& endHandle) {
    SetPedVoicesEnabled(false);
    LockPlayerForScene();
    end = endHandle;
    slot = LoadSequence(kOutroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::RollAmbulance)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::StartMusicAndAnimation)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::RestartMusic)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::OpenGarage)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::RespotPlayer)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::WalkPlayerOut)));
    const sCallbackHandle finished = SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::EndOfCutscene));
    SetSequenceCallback(slot, kPlayedEnd, finished);
    SetSequenceCallback(slot, kSkippedEnd, finished);
    SetSequenceFlags(slot, false, false);
    // Setup is passed as the fade's first callback and the start of the sequence as its second, so
    // the props are in place and the player hidden before the scene runs.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::SceneIn_Setup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::SceneIn_Finished)), 0, 1, kFadeFrames);
}

void cOutroCutscene::SceneIn_Setup() {
    TakePlayerControl(1, 0);
    {
        // Only for the clearing: the street's non-script traffic and peds
        // would stand in the shot.
        Area street;
        street.SetCentreSize(kStreetCentre, kStreetHalfSizes);
        street.Clear(true, true, false, false, false);
    }
    SetClockSpeed(0, true);
    Player().SetWantedLevel(0, false, true, true);
    prop1.Assign(creation::CreateDynamicProp(kAmbulanceClass, 0));
    prop2.Assign(creation::CreateDynamicProp(kGarageClass, 0));
    // Both props share one position and heading. A prop that failed to be created is skipped here,
    // and the rolling and the clean-up test for it again.
    for (const DynamicProp* prop : {&prop1, &prop2}) {
        if (!prop->IsValid()) continue;
        prop->SetPosition(kOutroProps, 0, 0);
        prop->SetHeading(0);
    }
    for (const DynamicProp* prop : {&prop2, &prop1}) {
        if (!prop->IsValid()) continue;
        prop->SetProofs(true, false, true, true, false, true, false, false, false);
        prop->SetCollisionMode(1);
    }
    Player().SetVisible(false);
    SetSoundManagerByteA(1);
    SetSequenceAudio(slot, kSceneAudio);
}

void cOutroCutscene::SceneIn_Finished() {
    // The index and table must be ready before the sequence starts, because its callback 0 reads
    // them straight away.
    rollIndex = 0;
    FillRollTable(rolls);
    PlaySequence(slot, kOutroHeading, kHeadingStyle, true, false, true, true);
}

// The sequence calls this once, then it books itself for each following frame until kRollRows rows
// have been used. The last row cancels the audio stream and books nothing more.
void cOutroCutscene::RollAmbulance() {
    // The handle's roll is in whole degrees; a step is a fraction of one,
    // so the engine's angle is given as it stands.
    if (prop1.IsValid()) prop1.GetEntity()->Roll(RollAngle(rolls[static_cast<size_t>(rollIndex)]));
    ++rollIndex;
    if (rollIndex > static_cast<int32_t>(kRollRows - 1)) {
        CancelAudioStream();
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::RollAmbulance)));
}

void cOutroCutscene::StartMusicAndAnimation() { PlayMusic(kFirstMusic, 0); }

void cOutroCutscene::RestartMusic() { PlayMusic(kSecondMusic, 0); }

void cOutroCutscene::OpenGarage() { SetGarageDoorNear(kGaragePoint, true); }

void cOutroCutscene::RespotPlayer() {
    Player().SetPosition(kOutroPlayerRespot, 1);
    Player().SetHeading(kOutroPlayerRespotHeading);
}

void cOutroCutscene::WalkPlayerOut() {
    // Ends the hiding begun in SceneIn_Setup, after RespotPlayer has had its turn to move him.
    Player().SetVisible(true);
    Player().GoToOnFoot(kOutroWalkOutTarget, 0);
    Player().SetForceWalk(true);
}

void cOutroCutscene::EndOfCutscene() {
    // Stops the frame-by-frame rolling before its prop is deleted, which matters when the scene is
    // skipped halfway.
    ClearCallbacks();
    if (prop1.IsValid()) prop1.Delete(0);
    if (prop2.IsValid()) prop2.Delete(0);
    SetState(MVK_SCRIPT_FN(cOutroCutscene::SceneOut_Finished));
}

void cOutroCutscene::SceneOut_Finished() {
    ResetLuckyCharmState();
    SetGarageDoorNear(kGaragePoint, false);
    RestorePlayerControl(0, 0);
    SetPedVoicesEnabled(true);
    SetSoundManagerByteA(0);
    CancelAudioStream();
    // A skipped scene may never reach WalkPlayerOut, so the player is made visible here as well.
    Player().SetVisible(true);
    // Comes last, so the receiver finds the garage door, sound and control already put back.
    end.Fire();
}

}  // namespace zhoa04
