/*
 * Runs a box that opens for one queued text at a time, as a state machine that Process advances by
 * one step per call. While the box grows or shrinks, the entry to open for is looked up anew on
 * each call, and it becomes mCurrent only when the box has reached its height. From then on
 * mCurrent owns the entry and the text sprite is built from it, while the derived class animates
 * the text through ShowText, GrowStep, HideText and ShrinkStep. The queue operations are
 * overridden so that callers see mCurrent as the head of the queue. Since the text may be on
 * screen, most of them flag mCurrent to finish instead of deleting it.
 */
#include "gui/hud/TextWithBox.h"

#include <climits>

#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"

namespace Gui {

namespace {

constexpr float kTextScale = 1.5f;
constexpr int32_t kDrawType = 0;
constexpr uint64_t kWholeText = uint64_t{0xFFFF} << 48;
constexpr uint32_t kProjectionFlags = 8;
constexpr uint32_t kAlignCentred = 0x4000;
constexpr uint32_t kAlignRight = 0x8000;

// The text sprite's layout word from an alignment of GetAlignment.
uint64_t LayoutWord(int32_t alignment) {
    // Left alignment adds no bit. Right alignment, 0x8000, gives 0xFFFF000000000002.
    uint64_t word = kWholeText;
    if (static_cast<uint32_t>(alignment) == kAlignCentred) word |= 1;
    if (static_cast<uint32_t>(alignment) == kAlignRight) word |= 2;
    return word;
}

}  // namespace

// The result is a buffer even for null, which becomes an empty text of one terminator, so entries
// can be measured and compared without a null test.
std::unique_ptr<uint16_t[]> CopyHudText(const uint16_t* text) {
    size_t length = 0;
    if (text != nullptr) {
        while (text[length] != 0) ++length;
    }
    auto copy = std::make_unique<uint16_t[]>(length + 1);
    for (size_t i = 0; i < length; ++i) copy[i] = text[i];
    copy[length] = 0;
    return copy;
}

// Null equals only null, not an empty text. The difference is tested before the end, so neither
// text is read past its terminator.
bool SameHudText(const uint16_t* a, const uint16_t* b) {
    if (a == nullptr || b == nullptr) return a == b;
    for (;; ++a, ++b) {
        if (*a != *b) return false;
        if (*a == 0) return true;
    }
}

template <typename T>
cTextWithBox<T>::cTextWithBox(int32_t defaultX, int32_t wrapWidth, int32_t boxWidth, float speed)
    : mWrapWidth(wrapWidth), mDefaultX(defaultX), mBoxWidth(boxWidth), mSpeed(speed) {}

template <typename T>
cTextWithBox<T>::~cTextWithBox() {
    DestroyTextSprite();
}

// A current entry marked by Keep survives this call but loses the mark, so the next ClearAll ends
// it.
template <typename T>
void cTextWithBox<T>::ClearAll() {
    cEasyClearAndRemoveTextQueue<T>::ClearAll();
    if (!mCurrent) return;
    if (mCurrent->keep == 0) FlagCurrentForRemoval();
    mCurrent->keep = 0;
}

template <typename T>
void cTextWithBox<T>::Keep(const uint16_t* text) {
    cEasyClearAndRemoveTextQueue<T>::Keep(text);
    if (mCurrent && SameHudText(mCurrent->text.get(), text)) mCurrent->keep = 1;
}

template <typename T>
bool cTextWithBox<T>::Contains(const uint16_t* text) const {
    if (mCurrent && SameHudText(mCurrent->text.get(), text)) return true;
    return cEasyClearAndRemoveTextQueue<T>::Contains(text);
}

template <typename T>
typename cTextWithBox<T>::tEntry* cTextWithBox<T>::Find(const uint16_t* text) {
    if (mCurrent && SameHudText(mCurrent->text.get(), text)) return mCurrent.get();
    return cEasyClearAndRemoveTextQueue<T>::Find(text);
}

// Suspension hides the queue from callers here and in PopNext, but the entries stay in it and come
// back with Resume.
template <typename T>
typename cTextWithBox<T>::tEntry* cTextWithBox<T>::PeekNext() {
    if (mSuspended != 0) return nullptr;
    return cEasyClearAndRemoveTextQueue<T>::PeekNext();
}

template <typename T>
std::unique_ptr<typename cTextWithBox<T>::tEntry> cTextWithBox<T>::PopNext() {
    if (mSuspended != 0) return nullptr;
    return cEasyClearAndRemoveTextQueue<T>::PopNext();
}

template <typename T>
void cTextWithBox<T>::Remove(const uint16_t* text) {
    if (mCurrent && SameHudText(mCurrent->text.get(), text)) {
        FlagCurrentForRemoval();
        return;
    }
    cEasyClearAndRemoveTextQueue<T>::Remove(text);
}

template <typename T>
void cTextWithBox<T>::RemoveNext() {
    if (mCurrent) {
        FlagCurrentForRemoval();
        return;
    }
    cEasyClearAndRemoveTextQueue<T>::RemoveNext();
}

template <typename T>
const uint16_t* cTextWithBox<T>::GetNextText() const {
    if (mCurrent) return mCurrent->text.get();
    return cEasyClearAndRemoveTextQueue<T>::GetNextText();
}

// The entry is not deleted here because its sprite may still be up. StepShowing closes the text on
// seeing the mark, and Candidate drops the entry if the text is not open.
template <typename T>
void cTextWithBox<T>::FlagCurrentForRemoval() {
    if (mCurrent) mCurrent->timer = tEntry::kFinishNow;
}

template <typename T>
std::unique_ptr<typename cTextWithBox<T>::tEntry> cTextWithBox<T>::MakeEntry(const uint16_t* text, int32_t font,
                                                                             int32_t duration) const {
    auto entry = std::make_unique<tEntry>();
    entry->text = CopyHudText(text);
    entry->font = font;
    entry->timer = duration;
    entry->duration = duration;
    // Measured at the same scale and wrap width that CreateTextSprite uses, or the box would not
    // fit the text. The height lies above the low 16 bits: a result of 0x002A00C8 gives 42. The
    // former scale is put back because it is shared with other text.
    const float oldScale = SetTextScale(kTextScale);
    entry->height = static_cast<int32_t>(
        MeasureText(entry->text.get(), static_cast<uint32_t>(mWrapWidth), font, 0, INT_MAX) >> 16);
    SetTextScale(oldScale);
    return entry;
}

// Unlike ClearAll this ignores keep marks and runs no closing animation; HideText and OnHidden are
// not called.
template <typename T>
void cTextWithBox<T>::Reset() {
    DestroyTextSprite();
    this->mQueue.clear();
    mCurrent.reset();
    mState = kShut;
    mBoxHeight = 0.0f;
    mTargetHeight = 0.0f;
    mSuspended = 0;
    mClearRequested = 0;
    mShownHorizontalMode = 0;
    mShownVerticalMode = 0;
}

// Only requests the closing. Process carries it out over the following calls, and mCurrent is kept
// with its remaining time so that it can open again after Resume.
template <typename T>
void cTextWithBox<T>::Suspend() {
    mSuspended = 1;
    mClearRequested = 1;
}

// mCurrent can exist here with no text on screen, after a suspension. It then goes before the
// queue.
template <typename T>
typename cTextWithBox<T>::tEntry* cTextWithBox<T>::Candidate() {
    if (mSuspended != 0) return nullptr;
    if (mCurrent && mCurrent->timer == tEntry::kFinishNow) mCurrent.reset();
    if (mCurrent) return mCurrent.get();
    return PeekNext();
}

template <typename T>
typename cTextWithBox<T>::tEntry* cTextWithBox<T>::PopCurrentOrNext() {
    if (mSuspended != 0) return nullptr;
    if (!mCurrent) mCurrent = PopNext();
    return mCurrent.get();
}

template <typename T>
void cTextWithBox<T>::CreateTextSprite(bool visible) {
    DestroyTextSprite();
    if (!mCurrent) return;
    const float oldScale = SetTextScale(kTextScale);
    mTextSprite = SpriteManager().CreateTextSprite(mCurrent->text.get(), mCurrent->font, 0, 0, kDrawType,
                                                   kSpriteStyleNormal, mWrapWidth,
                                                   LayoutWord(GetAlignment(mLayoutHorizontalMode)), nullptr,
                                                   nullptr, kProjectionFlags);
    SetTextScale(oldScale);
    if (mTextSprite == nullptr) return;
    mTextSprite->SetFollowsLayerAlpha(mCurrent->noGlobalAlpha == 0);
    mTextSprite->SetVisible(visible);
}

template <typename T>
void cTextWithBox<T>::DestroyTextSprite() {
    SpriteManager().DestroySprite(mTextSprite, true);
    mTextSprite = nullptr;
}

template <typename T>
void cTextWithBox<T>::OpenText() {
    // Steps of mSpeed can overshoot: with speed 4 and target 30 the box goes from 28 to 32 and is
    // set to 30 here. StepShowing compares this height for equality and relies on it being exact.
    mBoxHeight = mTargetHeight;
    tEntry* entry = PopCurrentOrNext();
    if (entry == nullptr) return;
    // Only the horizontal mode is taken again, as the entry may have changed since the box began
    // to move. Both callers have just checked the vertical mode.
    mShownHorizontalMode = entry->horizontalMode;
    CreateTextSprite(false);
    ShowText(entry->params);
    mState = kOpeningText;
}

template <typename T>
void cTextWithBox<T>::StepShowing(bool paused) {
    if (!mCurrent) {
        HideText();
        mState = kClosingText;
        return;
    }
    // The countdown stops at 1 and leaves a timer of 0 or less alone. A pause stops it, but not an
    // entry already flagged to finish or a requested clear.
    if (!paused && mCurrent->timer > 1) --mCurrent->timer;
    if (mCurrent->timer != tEntry::kFinishNow && mClearRequested == 0) return;
    if (mClearRequested != 0) {
        HideText();
        mState = kClosingForClear;
        return;
    }
    if (mSuspended == 0) {
        const tEntry* next = cEasyClearAndRemoveTextQueue<T>::PeekNext();
        if (next != nullptr && static_cast<float>(GetBoxHeight(*next)) == mBoxHeight &&
            next->verticalMode == mShownVerticalMode && next->horizontalMode == mShownHorizontalMode) {
            // In place: the box stays as it is and the new text comes up at
            // once, without the opening's sound.
            DestroyTextSprite();
            mCurrent = PopNext();
            CreateTextSprite(true);
            return;
        }
    }
    HideText();
    mState = kClosingText;
}

template <typename T>
void cTextWithBox<T>::Process(int32_t& outWidth, int32_t& outHeight, int32_t layoutHorizontalMode, bool paused) {
    // Stored before the step, since a text sprite created in this same call takes its alignment
    // from it.
    mLayoutHorizontalMode = layoutHorizontalMode;
    switch (mState) {
        case kShut:
            if (tEntry* candidate = Candidate()) {
                mTargetHeight = static_cast<float>(GetBoxHeight(*candidate));
                mShownVerticalMode = candidate->verticalMode;
                mShownHorizontalMode = candidate->horizontalMode;
                mState = kGrowing;
            }
            break;
        case kGrowing: {
            if (mClearRequested != 0) {
                mState = kShutting;
                break;
            }
            tEntry* candidate = Candidate();
            // A box cannot change its vertical mode while open. It shrinks to nothing first, and
            // kShut then takes the mode of the new candidate.
            if (candidate == nullptr || candidate->verticalMode != mShownVerticalMode) {
                mTargetHeight = 0.0f;
                mState = kShrinking;
                break;
            }
            const auto height = static_cast<float>(GetBoxHeight(*candidate));
            // The box may still be below the lowered target. With height 20 and a target going
            // from 60 to 30, kShrinking finds 20 < 30 on the next call and turns back to kGrowing.
            if (mTargetHeight > height) {
                mTargetHeight = height;
                mState = kShrinking;
            } else if (mTargetHeight < height) {
                mTargetHeight = height;
            } else {
                mBoxHeight += mSpeed;
                if (mBoxHeight >= mTargetHeight) OpenText();
            }
            break;
        }
        case kShrinking: {
            if (mClearRequested != 0) {
                mState = kShutting;
                break;
            }
            tEntry* candidate = Candidate();
            // An entry that fits the box's vertical mode stops the shrinking at its own height, so
            // the box goes from 60 to 40 without shutting in between.
            if (candidate != nullptr && candidate->verticalMode == mShownVerticalMode) {
                mTargetHeight = static_cast<float>(GetBoxHeight(*candidate));
                if (mBoxHeight < mTargetHeight) {
                    mState = kGrowing;
                } else {
                    mBoxHeight -= mSpeed;
                    if (mBoxHeight <= mTargetHeight) OpenText();
                }
            } else {
                mTargetHeight = 0.0f;
                mBoxHeight -= mSpeed;
                if (mBoxHeight <= 0.0f) {
                    mBoxHeight = 0.0f;
                    mState = kShut;
                }
            }
            break;
        }
        case kOpeningText:
            if (GrowStep()) {
                OnShown();
                mState = kShowing;
            }
            break;
        case kShowing:
            StepShowing(paused);
            break;
        case kClosingText:
            if (ShrinkStep()) {
                OnHidden();
                DestroyTextSprite();
                // The entry is finished, and kShrinking then looks to the queue for the next one.
                mCurrent.reset();
                mTargetHeight = 0.0f;
                mState = kShrinking;
            }
            break;
        case kClosingForClear:
            if (ShrinkStep()) {
                OnHidden();
                // Here mCurrent stays, unlike in kClosingText, so the interrupted entry is the
                // first candidate after Resume.
                DestroyTextSprite();
                mState = kShutting;
            }
            break;
        // Shuts fully without looking at the queue. The clear request is dropped only at height 0,
        // which completes what Suspend asked for.
        case kShutting:
            mTargetHeight = 0.0f;
            mBoxHeight -= mSpeed;
            if (mBoxHeight <= 0.0f) {
                mBoxHeight = 0.0f;
                mClearRequested = 0;
                mState = kShut;
            }
            break;
        default:
            break;
    }
    outWidth = mBoxWidth;
    outHeight = static_cast<int32_t>(mBoxHeight);
}

template <typename T>
void cTextWithBox<T>::Place(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Relies on the order of the enum: kOpeningText to kClosingForClear are the states with a text
    // up.
    if (mState < kOpeningText || mState > kClosingForClear || !mCurrent) return;
    PlaceText(mCurrent->params, x, y, width, height);
}

// The member bodies exist only in this file, so another entry type needs a line here and an extern
// line in the header.
template class cTextWithBox<uint32_t>;
template class cTextWithBox<HELP_TEXT_PARAMS>;

}  // namespace Gui
