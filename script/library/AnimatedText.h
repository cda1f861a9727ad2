#pragma once
// One line of text that slides in from the left edge of the screen to its
// centre, with a sound as it starts to move. The result screens of the
// rampages, the shooting range and the time trials build their lists from
// several of these, each started with a larger delay so that the lines
// arrive one after another.

#include <array>
#include <cstdint>
#include <span>

#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"

class cAnimatedText : public cScriptProcess<cAnimatedText, 10> {
public:
    enum ePhase : int32_t { kPhaseInPlace = 1, kPhaseSliding = 4, kPhaseWaiting = 6 };
    // The number of a line without one.
    static constexpr int32_t kPlainText = -1;
    static constexpr int32_t kShownScale = 0x40000;
    // Screen coordinates are those of the 1024-wide virtual screen.
    static constexpr int32_t kVirtualWidth = 1024;
    static constexpr int32_t kVirtualHeight = 768;
    static constexpr int32_t kCentreX = 512;
    // How far left of the view's edge a line starts.
    static constexpr int32_t kStartMargin = 90;

    cAnimatedText() = default;
    // The line leaves the screen with its process: it has no time limit, so
    // a line whose owner is gone would stay until the text lists are
    // cleared, with nothing left that could remove it.
    ~cAnimatedText() override;

    // Replaces the line shown before (if any) with textId at height y,
    // formatted with number unless it is kPlainText, placed off-screen to the
    // left; the slide starts delay frames later with the sound.
    void Show(int32_t delay, int32_t textId, int32_t y, int32_t number, int32_t style, int32_t sound, int32_t font);
    // The same for a text of five numbers (a race time's digits), those not
    // given 0; colour is what Show takes as its sound.
    void StartFormatted(int32_t delay, int32_t textId, int32_t y, std::span<const int32_t> values, int32_t colour,
                        int32_t font);
    // Removes the line and stops the animation.
    void CleanupText();
    // Shows the line's text formatted with number (or plain for kPlainText)
    // again at x, at its height in its font; its slide state is kept.
    void ShowInPlace(int32_t number, int32_t x);

    // Every frame from the slide's start; stops for good once the text id
    // is 0.
    void Callback_UpdateText();

    int32_t TextId() const { return mTextId; }
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    int32_t Phase() const { return mPhase; }
    int32_t TargetX() const { return mTargetX; }
    int32_t Style() const { return mStyle; }
    int32_t Font() const { return mFont; }
    int32_t Number() const { return mNumber; }
    const ScriptTextRef& Text() const { return mText; }

    // Where a line of the width starts: off the left edge of the view,
    // which is wider than the virtual screen on a screen wider than 4:3.
    static int32_t StartX(int32_t width, uint32_t screenWidth, uint32_t screenHeight);

private:
    int32_t mTextId = 0;
    int32_t mY = 0;
    int32_t mX = 0;
    int32_t mPhase = kPhaseWaiting;
    int32_t mTargetX = 0;
    // Kept for the line's owner; the slide does not read it.
    int32_t mScale = 0;
    int32_t mSound = 0;
    int32_t mFont = 0;
    int32_t mNumber = kPlainText;
    std::array<int32_t, 5> mValues{};
    ScriptTextRef mText;
    // The text layer has no per-text style: kept as it was given.
    int32_t mStyle = 0;
};
