/*
 * Runs a black-screen interlude as a chain of small states: fade out, report black, hold, report
 * the coming return, optionally pause, fade in, report the end. A state hands on to the next
 * through SetState or a callback, and the two reports on the way stop the chain when their check
 * fails. StartFadeOutAndFadeIn loads the settings and enters the chain, while the closing callback
 * is set on its own.
 */
#include "script/library/FadeOutAndFadeIn.h"

#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PlayerIndexHandle.h"

namespace {

constexpr int32_t kFirstPlayer = 0;

}  // namespace

void FadeOutAndFadeIn::Start() {
    // A screen that is black already needs no fade out, but Wait still runs, so the faded-out
    // callback and the hold are the same on both paths.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) == kBlackLevel) {
        SetState(MVK_SCRIPT_FN(FadeOutAndFadeIn::Wait));
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(FadeOutAndFadeIn::DoneFadeOut)), true,
            true);
}

void FadeOutAndFadeIn::DoneFadeOut() { SetState(MVK_SCRIPT_FN(FadeOutAndFadeIn::Wait)); }

void FadeOutAndFadeIn::Wait() {
    ClearAllObjectives();
    ClearScriptTexts();
    // A callback that let go of the fade or started it over decides.
    if (!fadedOut.FireAndCheckHolder()) return;
    WaitFrames(holdFrames, MakeCallback(MVK_SCRIPT_FN(FadeOutAndFadeIn::DoneWaiting)));
}

void FadeOutAndFadeIn::DoneWaiting() { SetState(MVK_SCRIPT_FN(FadeOutAndFadeIn::FadeBackIn)); }

void FadeOutAndFadeIn::FadeBackIn() {
    if (!fadingBack.FireAndCheckHolder()) return;
    if (pause != 0) {
        // With holdFrames at 15, the pause doubles the black time to 30 frames.
        WaitFrames(kPauseFrames, MakeCallback(MVK_SCRIPT_FN(FadeOutAndFadeIn::Waited)));
        return;
    }
    SetState(MVK_SCRIPT_FN(FadeOutAndFadeIn::WaitedFadeBackIn));
}

void FadeOutAndFadeIn::Waited() { SetState(MVK_SCRIPT_FN(FadeOutAndFadeIn::WaitedFadeBackIn)); }

void FadeOutAndFadeIn::WaitedFadeBackIn() {
    // Something else may have brought the screen back meanwhile.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > kVisibleAbove) {
        // A level of 16 or more ends the run here; 15 or less still fades in.
        SetState(MVK_SCRIPT_FN(FadeOutAndFadeIn::Finished));
        return;
    }
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(FadeOutAndFadeIn::DoneFadeingIn)),
           secondFader != 0, true);
}

void FadeOutAndFadeIn::DoneFadeingIn() { SetState(MVK_SCRIPT_FN(FadeOutAndFadeIn::Finished)); }

void FadeOutAndFadeIn::Finished() { finished.Fire(); }

void StartFadeOutAndFadeIn(FadeOutAndFadeIn*& holder, const sCallbackHandle& fadedOut,
                           const sCallbackHandle& fadingBack, uint8_t secondFader, uint8_t pause,
                           int32_t holdFrames) {
    if (holder == nullptr) holder = new FadeOutAndFadeIn();
    FadeOutAndFadeIn& fade = *holder;
    fade.fadedOut = fadedOut;
    fade.fadingBack = fadingBack;
    fade.secondFader = secondFader;
    fade.pause = pause;
    fade.holdFrames = holdFrames;
    // Entered last, so that the states find the new callbacks and values in place.
    fade.SetState(MVK_SCRIPT_FN(FadeOutAndFadeIn::Start));
}

void SetFadeOutAndFadeInDoneHandle(FadeOutAndFadeIn* holder, const sCallbackHandle& handle) {
    if (holder != nullptr) holder->finished = handle;
}
