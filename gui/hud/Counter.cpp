/*
 * Runs a HUD count or clock one frame at a time: an update reads the bound script word, steps the
 * frame count for clocks, builds the text in a local buffer and remakes the sprite only if that
 * text differs from the one shown. Clock values stay in frames, 30 to the second, and are split
 * into minutes, seconds and hundredths only for display. SetValue and SetDisplayMode use the same
 * build and compare path, so their changes show without waiting for an update.
 */
#include "gui/hud/Counter.h"

#include <cstdio>

#include "engine/audio/SoundEffects.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/EventHandler.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/world/EntityPools.h"

namespace Gui {

namespace {

constexpr int32_t kFramesPerSecond = 30;
// Hundredths per frame, 100/30, in 20-bit fixed point. It is rounded up from 3495253.3 so that
// whole results are not cut one short: 3 frames give 10, where 3495253 would give 9.
constexpr int64_t kHundredthsFactor = 3495300;
constexpr int32_t kHundredthsShift = 20;
constexpr float kTextScale = 1.5f;
constexpr int32_t kDrawType = 0;
constexpr int32_t kPaletteRow = 16;
constexpr int32_t kWidthLimit = 1012;
constexpr uint64_t kWholeText = uint64_t{0xFFFF} << 48;
// The widened view of the app projection, applied per sprite.
constexpr uint32_t kProjectionFlags = 8;
constexpr int32_t kTickVolume = 64;
constexpr int32_t kTickPriority = 4;
constexpr int32_t kTickLoop = 2;
// The warning starts this much before the given length, so the second the
// length names ticks in full.
constexpr int32_t kWarningLead = 29;

struct sCounterRegistration {
    sCounterRegistration() { RegisterProcessClass(cCounter::kTypeId, kNoEntityPool, 0, "cCounter"); }
};
const sCounterRegistration gRegistration;

int32_t Hundredths(int32_t frames) {
    return static_cast<int32_t>(int64_t{frames % kFramesPerSecond} * kHundredthsFactor >> kHundredthsShift);
}

// Both texts must end in 0. Units after the terminator are not compared, so leftovers there do not
// count as a change.
bool SameText(const uint16_t* a, const uint16_t* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return false;
        if (*a == 0) return true;
    }
}

}  // namespace

void SplitCounterTime(int32_t frames, int32_t& minutes, int32_t& seconds, int32_t* hundredths) {
    SplitCounterMinutesSeconds(frames, minutes, seconds);
    if (hundredths != nullptr) *hundredths = Hundredths(frames);
}

// A count starts at 0 and takes its bound word at the first update. A countdown copies its start
// value here; later updates only test that pointer for null.
cCounter::cCounter(int32_t x, int32_t y, int32_t style, const uint16_t* label, const int32_t* valueSource,
                   const int32_t* maximumSource, bool rightAligned, int32_t warningFrames)
    : mStyle(style),
      mX(static_cast<int16_t>(x)),
      mY(static_cast<int16_t>(y)),
      mValueSource(valueSource),
      mMaximumSource(maximumSource),
      mWarningLength(warningFrames != 0 ? warningFrames + kWarningLead : 0),
      mRightAligned(rightAligned ? 1 : 0) {
    if (label != nullptr) {
        for (int32_t i = 0; i < kLabelLimit && label[i] != 0; ++i) mLabel[i] = label[i];
    }
    if ((style == kStyleCountDown || style == kStyleCountDownHundredths) && valueSource != nullptr) {
        mValue = *valueSource;
    }
    BuildText(mText);
    MakeTextSprite(mRightAligned != 0);
    ProcessLists().AddToProcessList(2, *this);
}

cCounter::~cCounter() {
    SpriteManager().DestroySprite(mTextSprite, true);
    mTextSprite = nullptr;
    if (IsListed()) ProcessLists().RemoveFromProcessList(*this);
}

// Unit 0 is the colour code, then comes the label, then the number, with a space between them when
// there is a label. The longest result is 1 + 31 + 15 units and the terminator. After a label,
// 1234567890/1234567890 is cut to 1234567890/123.
void cCounter::BuildText(uint16_t (&out)[kTextLength]) const {
    const char* space = mLabel[0] != 0 ? " " : "";
    // Formatted whole, then cut to what the number's 16-character buffer
    // holds: a number part has no wider room on the HUD, and the cut keeps
    // the text inside its 64 characters.
    char number[64];
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t hundredths = 0;
    SplitCounterTime(mValue, minutes, seconds, &hundredths);
    switch (mStyle) {
        case kStyleCount:
            if (mMaximumSource != nullptr) {
                std::snprintf(number, sizeof number, "%s%d/%d", space, mValue, mLastMaximum);
            } else {
                std::snprintf(number, sizeof number, "%s%d", space, mValue);
            }
            break;
        case kStyleCountUp:
        case kStyleCountDown:
            std::snprintf(number, sizeof number, "%s%2d:%02d", space, minutes, seconds);
            break;
        case kStyleCountUpHundredths:
        case kStyleCountDownHundredths:
            std::snprintf(number, sizeof number, "%s%2d:%02d:%02d", space, minutes, seconds, hundredths);
            break;
        default:
            number[0] = 0;
            break;
    }
    WriteColourCode(mColour, out, false);
    int32_t at = 1;
    for (int32_t i = 0; mLabel[i] != 0; ++i) out[at++] = mLabel[i];
    for (int32_t i = 0; i < kNumberBuffer - 1 && number[i] != 0 && at < kTextLength - 1; ++i) {
        out[at++] = static_cast<uint8_t>(number[i]);
    }
    out[at] = 0;
}

void cCounter::MakeTextSprite(bool measure) {
    cSpriteManager& sprites = SpriteManager();
    sprites.DestroySprite(mTextSprite, true);
    mTextSprite = nullptr;
    if (ShowsNothing()) return;
    // The text scale is set outside the sprite, so the previous one is put back as soon as the
    // sprite is made.
    const float oldScale = SetTextScale(kTextScale);
    mTextSprite = sprites.CreateTextSprite(mText, mFont, mX - mAlignmentOffset, mY, kDrawType, kPaletteRow,
                                           kWidthLimit, kWholeText, nullptr, nullptr, kProjectionFlags);
    SetTextScale(oldScale);
    if (mTextSprite == nullptr) return;
    mTextSprite->SetVisible(mVisible != 0);
    // Measured first, then moved: at x 470 a text 80 wide gets offset 80 and starts at 390.
    // Remakes without measuring keep that offset, so the left edge stays put while the digits
    // change.
    if (measure && mRightAligned != 0) {
        mAlignmentOffset = static_cast<uint8_t>(mTextSprite->GetWidth());
        mTextSprite->SetPosition(mX - mAlignmentOffset, mY);
    }
}

void cCounter::ShowText(const uint16_t (&out)[kTextLength]) {
    if (SameText(out, mText)) return;
    for (int32_t i = 0; i < kTextLength; ++i) mText[i] = out[i];
    MakeTextSprite(false);
}

void cCounter::SetValue(int32_t value) {
    mValue = value;
    uint16_t text[kTextLength];
    BuildText(text);
    ShowText(text);
}

void cCounter::SetDisplayMode(int32_t style) {
    mStyle = style;
    uint16_t text[kTextLength];
    BuildText(text);
    ShowText(text);
}

void cCounter::SetVisible(bool on) {
    mVisible = on ? 1 : 0;
    if (mTextSprite != nullptr) mTextSprite->SetVisible(on);
}

void cCounter::SetExpiryCallback(const sCallbackHandle& handle) {
    mExpiryCallback.receiver.AssignProxy(handle.receiver.Proxy());
    mCallbackArgument = handle.bits;
}

// Neither this method nor Update touches a member once HandleEvent has returned, so a handler that
// destroys the counter leaves no stale access here. False means there is no live receiver, and the
// update goes on.
bool cCounter::RunCallback() {
    auto* receiver = mExpiryCallback.receiver.Get<cEventHandler>();
    if (receiver == nullptr) return false;
    receiver->HandleEvent(mCallbackArgument & sCallbackHandle::kIndexMask);
    return true;
}

void cCounter::Update() {
    uint16_t text[kTextLength];
    switch (mStyle) {
        case kStyleCount: {
            if (mValueSource == nullptr) return;
            bool changed = false;
            if (*mValueSource != mValue) {
                mValue = *mValueSource;
                changed = true;
            }
            if (mMaximumSource != nullptr && *mMaximumSource != mLastMaximum) {
                mLastMaximum = *mMaximumSource;
                changed = true;
            }
            // Only equality ends a count: 3/3 does, 4/3 does not.
            if (mMaximumSource != nullptr && mValue == mLastMaximum) {
                mExpired = 1;
                if (RunCallback()) return;
            }
            if (changed) {
                BuildText(text);
                ShowText(text);
            }
            break;
        }
        case kStyleCountUp:
        case kStyleCountUpHundredths:
            if (mValueSource == nullptr) return;
            // The end value is read again at each update, so moving it shifts the end. With 90 the
            // clock shows frames 0 to 89, then ends on the next update. Pausing stops only the
            // stepping; the end is still tested.
            if (mValue >= *mValueSource) {
                mExpired = 1;
                if (RunCallback()) return;
                BuildText(text);
                ShowText(text);
            } else {
                BuildText(text);
                ShowText(text);
                if (mPaused == 0) ++mValue;
            }
            break;
        case kStyleCountDown:
        case kStyleCountDownHundredths:
            if (mValueSource == nullptr) return;
            if (mValue < 1) {
                mExpired = 1;
                if (RunCallback()) return;
            } else {
                const int32_t second = mValue / kFramesPerSecond;
                // One tick per second: a warning of 90 frames is kept as 119, so a longer
                // countdown ticks at 119, 89, 59 and 29. A paused clock stays within its second
                // and does not repeat the tick. A length of 0 never ticks, as the value is at
                // least 1 here.
                if (mWarningLength >= mValue && second != mLastTickSecond) {
                    PlaySoundEffectScaled(kTickSound, kTickVolume, kTickPriority, kTickLoop, 0, 0);
                    mLastTickSecond = second;
                }
                BuildText(text);
                ShowText(text);
                if (mPaused == 0) --mValue;
            }
            break;
        default:
            break;
    }
    if (mTextSprite != nullptr) mTextSprite->SetAlpha(mOpacity);
}

// Changes only the counters that are listed now; one created later starts visible. The type id is
// tested before the cast, which is valid for counters alone.
void cCounter::SetAllVisible(bool on) {
    cProcessLists::tLink& list = ProcessLists().OtherList();
    for (cProcessLists::tLink* link = list.mNext; link != &list;) {
        cProcess* process = link->Object();
        link = link->mNext;
        if (process->GetTypeId() == kTypeId) static_cast<cCounter*>(process)->SetVisible(on);
    }
}

}  // namespace Gui
