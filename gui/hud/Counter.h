#pragma once
// An on-screen counter or timer that mission scripts put on the HUD: a
// label followed by a number (3/5) or a clock (1:25). A process of the
// general list: once a frame it reads the script variables it is bound to,
// formats its text and remakes its sprite only when the text changed, ticks
// in the last seconds of a countdown, and calls its owner back for as long
// as the end of the count or time holds.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/HudCounters.h"
#include "engine/core/Process.h"
#include "engine/foundation/EventWord.h"

struct cSprite;

namespace Gui {

class cCounter final : public cProcess, public iHudCounter {
public:
    static constexpr int32_t kTypeId = 1;

    static constexpr int32_t kStyleCount = 0;
    static constexpr int32_t kStyleCountUp = 1;
    static constexpr int32_t kStyleCountDown = 2;
    static constexpr int32_t kStyleCountUpHundredths = iHudCounter::kStyleCountUpHundredths;
    static constexpr int32_t kStyleCountDownHundredths = 4;

    static constexpr int32_t kTextLength = 64;
    static constexpr int32_t kLabelLimit = 31;
    // The number part with its leading space and its terminator.
    static constexpr int32_t kNumberBuffer = 16;
    static constexpr int32_t kTickSound = 820;

    // label null for none; at most kLabelLimit characters are taken. The
    // value source is the count (style 0), the end value of a count-up
    // clock or the start value of a countdown (read here once). The maximum
    // source is for counts only and may be null. warningFrames 0 never
    // ticks.
    cCounter(int32_t x, int32_t y, int32_t style, const uint16_t* label, const int32_t* valueSource,
             const int32_t* maximumSource, bool rightAligned, int32_t warningFrames);
    ~cCounter() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Remove() override {}
    void Process() override { Update(); }

    void Update();

    // Frames for the clocks.
    int32_t GetValue() const override { return mValue; }
    int32_t GetSeconds() const override { return mValue / 30; }
    void SetSeconds(int32_t seconds) override { mValue = seconds * 30; }
    // The count (frames for the clocks) and the text at once. A count's
    // bound word is read again next frame.
    void SetValue(int32_t value) override;
    // Another kind after creation; the text follows at once.
    void SetDisplayMode(int32_t style) override;
    void SetVisible(bool on) override;
    // The callback's receiver is held weakly; an empty handle unsubscribes.
    void SetExpiryCallback(const sCallbackHandle& handle) override;
    void Pause() override { mPaused = 1; }
    void Resume() override { mPaused = 0; }
    // Remakes the text sprite from the shown text; measure also takes the
    // right alignment's offset again.
    void MakeTextSprite(bool measure) override;

    // SetVisible on every counter of the process lists.
    static void SetAllVisible(bool on);

    int32_t Style() const { return mStyle; }
    void SetStyle(int32_t style) override { mStyle = style; }
    int32_t Font() const { return mFont; }
    void SetFont(int32_t font) override { mFont = font; }
    float Opacity() const override { return mOpacity; }
    void SetOpacity(float opacity) override { mOpacity = opacity; }
    bool IsVisible() const { return mVisible != 0; }
    bool IsPaused() const { return mPaused != 0; }
    bool IsExpired() const override { return mExpired != 0; }
    // The expiry handle as stored (the receiver weakly).
    const sCallbackHandle* ExpiryHandle() const override { return &mExpiryCallback; }
    uint32_t ExpiryCallbackIndex() const override { return mCallbackArgument & sCallbackHandle::kIndexMask; }
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    const int32_t* ValueSource() const { return mValueSource; }
    // The text shown, its colour code first.
    const uint16_t* Text() const { return mText; }
    const cSprite* TextSprite() const { return mTextSprite; }

private:
    // A count with no word to read shows nothing at all.
    bool ShowsNothing() const { return mStyle == kStyleCount && mValueSource == nullptr; }
    // Formats the text for the current value into out.
    void BuildText(uint16_t (&out)[kTextLength]) const;
    // Shows out when it differs from the text shown.
    void ShowText(const uint16_t (&out)[kTextLength]);
    // True when a subscribed receiver was called.
    bool RunCallback();

    int32_t mStyle;
    uint16_t mLabel[kTextLength] = {};
    uint16_t mText[kTextLength] = {};
    cSprite* mTextSprite = nullptr;
    int16_t mX;
    int16_t mY;
    const int32_t* mValueSource;
    const int32_t* mMaximumSource;
    int32_t mWarningLength;
    int32_t mValue = 0;
    int32_t mLastMaximum = 0;
    int32_t mLastTickSecond = -1;
    sCallbackHandle mExpiryCallback;
    uint32_t mCallbackArgument = 0;
    uint8_t mVisible = 1;
    uint8_t mPaused = 0;
    uint8_t mExpired = 0;
    int32_t mFont = 0;
    uint8_t mAlignmentOffset = 0;
    uint8_t mRightAligned;
    int32_t mColour = 0;
    float mOpacity = 1.0f;
};

// The clocks the game asks for.
class cHudCounterAnswers final : public iHudCounters {
public:
    std::unique_ptr<iHudCounter> MakeClock(int32_t x, int32_t y, int32_t style, const int32_t* end) override {
        return std::make_unique<cCounter>(x, y, style, nullptr, end, nullptr, false, 0);
    }
    std::unique_ptr<iHudCounter> MakeCounter(int32_t x, int32_t y, int32_t style, const uint16_t* label,
                                             const int32_t* value, const int32_t* limit,
                                             int32_t warningFrames) override {
        return std::make_unique<cCounter>(x, y, style, label, value, limit, false, warningFrames);
    }
    void SetAllVisible(bool on) override { cCounter::SetAllVisible(on); }
    const iHudCounter* CounterOf(const cProcess& process) const override {
        return process.GetTypeId() == cCounter::kTypeId ? static_cast<const cCounter*>(&process) : nullptr;
    }
};

// A time in frames as minutes, seconds and (when asked) hundredths.
void SplitCounterTime(int32_t frames, int32_t& minutes, int32_t& seconds, int32_t* hundredths = nullptr);

}  // namespace Gui
