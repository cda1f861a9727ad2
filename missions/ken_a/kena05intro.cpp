/*
 * Loads the paid or the refusal scene, walks the player and one extra to their marks, plays the
 * scene, walks the extra back and then fires done. The steps follow one another through callbacks:
 * Begin loads the scene and hooks its cues, the end of the first walk starts the playing, and a
 * late cue or the scene's end starts the walk back. The same slot ties the cues, both walks and
 * the playing to one loaded scene.
 */
#include "missions/ken_a/kena05intro.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kUnfadedLevel = 15;
constexpr int32_t kSceneAudio = 29;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kBookendDelay = -1;
constexpr int32_t kUpright = 1;
constexpr int32_t kWalkCollision = 1;
constexpr int32_t kPayAnimSet = 1;
constexpr int32_t kPayAnim = 266;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

void cNewIntro::Begin() {
    mFadeCheckBegun = false;
    TakePlayerControl(1, 0);
    slot = LoadSequence(SceneName(), 0);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    SetSequenceCallback(slot, kMoneyCue, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::GiveMoneyToVevar)));
    SetSequenceCallback(slot, kFadeCheckCue, SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::DoFadeCheck)));
    // The scene ends itself by its cue 26; one whose file is missing raises
    // only its end, which would otherwise leave the opening waiting for
    // ever.
    const sCallbackHandle ended = SeqMakeCallback(MVK_SCRIPT_FN(cNewIntro::SceneEnded));
    SetSequenceCallback(slot, kPlayedEnd, ended);
    SetSequenceCallback(slot, kSkippedEnd, ended);
    // Above level 15 the placing and the fade are skipped and the next step runs at once.
    // Otherwise FadeIn's callback runs it, so either way it is started by one path.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > kUnfadedLevel) {
        ReadyToPlaySequence();
        return;
    }
    if (IsUp(Player())) {
        Player().SetPosition(kPlayerStart, kUpright);
        Player().SetHeading(kPlayerStartHeading);
        QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    }
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cNewIntro::ReadyToPlaySequence)), false,
           true);
}

void cNewIntro::ReadyToPlaySequence() {
    extra = creation::CreatePed(kExtraType, kExtraVariant, kFirstPlayer);
    extra.SetCollisionMode(kWalkCollision);
    extra.SetPosition(kExtraStart, kUpright);
    extra.SetHeading(kExtraHeading);
    extra.SetForceWalk(true);
    cCutsceneBookend& bookend = CutsceneBookend();
    // DoFadeCheck takes the bookend again for the walk back; FadeCheckDone or Abandon gives it up.
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kCarPoint, kCarHeading);
    bookend.AddRecord(Player(), kPlayerMark, kPlayerMarkHeading, false);
    bookend.AddDoorRecord(extra, kExtraMark, kExtraHeading, false, kDoor, kDoorHeading, cDoorHandler::kLeave);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cNewIntro::PlaySequenceNow)), kBookendLimit, true, kBookendDelay, false,
                  false, true);
}

void cNewIntro::PlaySequenceNow() {
    PlaySequence(slot, kHeading, kHeadingStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
}

void cNewIntro::GiveMoneyToVevar() {
    if (IsUp(Player())) Player().PlayAnimation(kPayAnimSet, kPayAnim, 0);
}

void cNewIntro::DoFadeCheck() {
    // Cue 26 and both end cues lead here. When a played scene raises 26 and then 27, the second
    // call returns, so the extra gets one door record and one walk back.
    if (mFadeCheckBegun) return;
    mFadeCheckBegun = true;
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.AddDoorRecord(extra, kExtraStart, kExtraHeading, false, kDoor, kDoorHeading, cDoorHandler::kEnter);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cNewIntro::FadeCheckDone)), kBookendLimit, false, kBookendDelay, false,
                  false, true);
}

void cNewIntro::SceneEnded() { DoFadeCheck(); }

void cNewIntro::FadeCheckDone() {
    mBookend.Give();
    SetState(MVK_SCRIPT_FN(cNewIntro::End));
}

void cNewIntro::End() {
    ClearCallbacks();
    if (IsUp(Player())) Player().ClearTasks();
    if (extra.IsValid()) extra.Delete(0);
    RestorePlayerControl(0, 0);
    // Fired last, when the extra is gone and the player has control again.
    done.Fire();
}

// Unlike End, this neither fires done nor restores control. It gives up the bookend itself because
// FadeCheckDone may not have run.
void cNewIntro::Abandon() {
    ClearCallbacks();
    mBookend.Give();
    if (extra.IsValid()) extra.Delete(0);
}
