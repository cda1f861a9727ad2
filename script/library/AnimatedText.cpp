/*
 * Slides a line of text into place with a callback that runs once a frame. Show and StartFormatted
 * measure the text, place it off-screen and schedule the first Callback_UpdateText, which moves
 * the phase from waiting to sliding to in place. The text id doubles as the on switch: CleanupText
 * sets it to 0, after which neither the callback nor ShowInPlace does anything.
 */
#include "script/library/AnimatedText.h"

#include <algorithm>
#include <array>

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/Fonts.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HUDText.h"

namespace {

constexpr float kCreationScale = 1.5f;
constexpr float kNormalScale = 1.0f;
// The wrap width the line is created with: the whole virtual screen, so a
// result line never breaks.
constexpr int32_t kLineWidth = 0x400;
constexpr int32_t kSoundVolume = 127;
constexpr int32_t kSoundPriority = 3;
constexpr int32_t kSoundMode = 0;
constexpr int32_t kSoundPan = 63;

}  // namespace

cAnimatedText::~cAnimatedText() { RemoveScriptText(mText); }

int32_t cAnimatedText::StartX(int32_t width, uint32_t screenWidth, uint32_t screenHeight) {
    const int32_t margin = (VirtualWidthOf(screenWidth, screenHeight) - kVirtualWidth) / 2;
    return -kStartMargin - (width + margin);
}

void cAnimatedText::Show(int32_t delay, int32_t textId, int32_t y, int32_t number, int32_t style, int32_t sound,
                         int32_t font) {
    // The scale is shared by the text layer, so it is set before measuring and creating the line
    // and put back to normal before returning.
    SetTextScaleByDevice(kCreationScale, kCreationScale);
    ClearCallbacks();
    if (mText.IsAlive()) RemoveScriptText(mText);
    mTextId = textId;
    mY = y;
    mNumber = number;
    mStyle = style;
    mSound = sound;
    mFont = font;
    mScale = kShownScale;

    const auto id = static_cast<uint16_t>(textId);
    const std::array<int32_t, 1> values{number};
    // kPlainText is -1, so -1 itself cannot be shown as a number.
    const int32_t width = number == kPlainText ? GetTextWidth(font, id) : GetFormattedTextWidth(font, id, values);
    mTargetX = kCentreX - width / 2;
    mPhase = kPhaseWaiting;
    mX = StartX(width, GetScreenWidth(), GetScreenHeight());

    if (number == kPlainText) {
        mText = ShowCountdownText(id, mX, mY, font, kLineWidth);
    } else {
        mText = ShowScriptText(FormatText(id, values), mX, mY, font, kLineWidth);
    }
    SetTextScaleByDevice(kNormalScale, kNormalScale);
    WaitFrames(delay, MakeCallback(MVK_SCRIPT_FN(cAnimatedText::Callback_UpdateText)));
}

void cAnimatedText::StartFormatted(int32_t delay, int32_t textId, int32_t y, std::span<const int32_t> values,
                                   int32_t colour, int32_t font) {
    SetTextScaleByDevice(kCreationScale, kCreationScale);
    ClearCallbacks();
    if (mText.IsAlive()) RemoveScriptText(mText);
    mTextId = textId;
    mY = y;
    mNumber = kPlainText;
    mStyle = 0;
    mSound = colour;
    mFont = font;
    mScale = kShownScale;
    // Clearing first keeps digits of an earlier text from showing through when fewer values are
    // given; values past the fifth are dropped.
    mValues = {};
    const size_t given = std::min(values.size(), mValues.size());
    std::copy_n(values.begin(), given, mValues.begin());

    const auto id = static_cast<uint16_t>(textId);
    // Always five arguments: the ones not given show as 0.
    const std::span<const int32_t> used(mValues);
    const int32_t width = GetFormattedTextWidth(font, id, used);
    mTargetX = kCentreX - width / 2;
    mPhase = kPhaseWaiting;
    mX = StartX(width, GetScreenWidth(), GetScreenHeight());
    mText = ShowScriptText(FormatText(id, used), mX, mY, font, kLineWidth);
    SetTextScaleByDevice(kNormalScale, kNormalScale);
    WaitFrames(delay, MakeCallback(MVK_SCRIPT_FN(cAnimatedText::Callback_UpdateText)));
}

void cAnimatedText::CleanupText() {
    RemoveScriptText(mText);
    mTextId = 0;
    ClearCallbacks();
}

// Neither the target nor the phase is worked out again: a line that is still sliding goes on from
// x towards the target of the text it was started with.
void cAnimatedText::ShowInPlace(int32_t number, int32_t x) {
    if (mTextId == 0) return;
    RemoveScriptText(mText);
    mNumber = number;
    mX = x;
    const auto id = static_cast<uint16_t>(mTextId);
    const std::array<int32_t, 1> values{number};
    mText = number == kPlainText ? ShowCountdownText(id, mX, mY, mFont, kLineWidth)
                                 : ShowScriptText(FormatText(id, values), mX, mY, mFont, kLineWidth);
}

void cAnimatedText::Callback_UpdateText() {
    if (mTextId == 0) return;
    switch (mPhase) {
        // The first update only plays the sound; movement begins one frame later.
        case kPhaseWaiting:
            ScriptPlaySound(mSound, kSoundVolume, kSoundPriority, false, kSoundMode, kSoundPan);
            mPhase = kPhaseSliding;
            mText.SetPosition(mX, mY);
            break;
        case kPhaseSliding:
            if (mX > mTargetX) {
                // The line stays where its last step put it.
                mX = mTargetX;
                mPhase = kPhaseInPlace;
            } else {
                // Each step covers a third of the gap plus 2, so the line slows down but cannot
                // stall when the third rounds to 0. From -290 to 412 the first step is 702 / 3 + 2
                // = 236. The last step lands 1 or 2 past the target, which is what ends the slide.
                mX += (mTargetX - mX) / 3 + 2;
                mText.SetPosition(mX, mY);
            }
            break;
        default:
            break;
    }
    // The callback keeps running with the line in place, until the text id is 0.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cAnimatedText::Callback_UpdateText)));
}
