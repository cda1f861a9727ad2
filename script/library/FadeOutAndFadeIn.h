#pragma once
// The shared fade: the screen fades to black, the owner does something
// unseen, the screen stays black a while, fades back in, and the owner
// carries on. One process does it for the whole game; scripts start it
// through StartFadeOutAndFadeIn and hear of it through up to three
// callbacks: the screen is black, the fade back is about to start, it is
// over.
//
//   StartFadeOutAndFadeIn(holder, MakeCallback(...Black),
//                         MakeCallback(...Back), false, false, 15);
//   SetFadeOutAndFadeInDoneHandle(holder, MakeCallback(...Over));
//
// The holder keeps the one fade for as long as it runs, and every script
// reaches the fade through it and the main script's launchers.

#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"

class FadeOutAndFadeIn : public cScriptProcess<FadeOutAndFadeIn, 10> {
public:
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kPauseFrames = 15;
    // GetFadeLevel's black and fully visible screens.
    static constexpr int32_t kBlackLevel = 0;
    static constexpr int32_t kVisibleAbove = 15;

    FadeOutAndFadeIn() = default;
    FadeOutAndFadeIn(const FadeOutAndFadeIn&) = delete;
    FadeOutAndFadeIn& operator=(const FadeOutAndFadeIn&) = delete;

    // Fired at the very end; kept across runs until replaced.
    cHeldCallbackHandle finished{*this};
    // Fired while the screen is black.
    cHeldCallbackHandle fadedOut{*this};
    // Fired when the hold is over, before the fade back in.
    cHeldCallbackHandle fadingBack{*this};
    // The fade in brings the second fader back too.
    uint8_t secondFader = 0;
    // 15 more frames between the fading-back callback and the fade in.
    uint8_t pause = 0;
    // Frames the screen stays black after the faded-out callback.
    int32_t holdFrames = 0;

    // --- states ---
    void Start();
    void DoneFadeOut();
    void Wait();
    void DoneWaiting();
    void FadeBackIn();
    void Waited();
    void WaitedFadeBackIn();
    void DoneFadeingIn();
    void Finished();
};

// The shared fade's launcher: the fade is made into an empty holder (which
// keeps it from then on), takes the two callbacks and the three values (the
// finished callback stays) and starts from its first state. A start while a
// fade runs starts it over: the earlier run's remaining callbacks never
// fire.
void StartFadeOutAndFadeIn(FadeOutAndFadeIn*& holder, const sCallbackHandle& fadedOut,
                           const sCallbackHandle& fadingBack, uint8_t secondFader, uint8_t pause,
                           int32_t holdFrames);
// The finished callback of the held fade; an empty holder takes none.
void SetFadeOutAndFadeInDoneHandle(FadeOutAndFadeIn* holder, const sCallbackHandle& handle);
