#pragma once
// A queued HUD text shown one entry at a time inside a box that grows to
// the entry's height, holds the text for its time and shrinks again; the
// HUD text layout drives it every frame. Two entries of the same height
// and modes follow each other without the box closing.

#include <cstdint>
#include <memory>

#include "gui/hud/DynamicHudElement.h"
#include "gui/hud/HelpTextParams.h"
#include "gui/hud/HudTextQueue.h"

struct cSprite;

namespace Gui {

template <typename T>
class cTextWithBox : public cEasyClearAndRemoveTextQueue<T>, public cDynamicHudElement {
public:
    using tEntry = HudTextEntry<T>;

    enum : int32_t {
        kShut = 0,
        kGrowing = 1,
        kShrinking = 2,
        kOpeningText = 3,
        kShowing = 4,
        kClosingText = 5,
        kClosingForClear = 6,
        kShutting = 7,
    };

    cTextWithBox(int32_t defaultX, int32_t wrapWidth, int32_t boxWidth, float speed);
    ~cTextWithBox() override;

    // The queue with the current entry.
    void ClearAll() override;
    void Keep(const uint16_t* text) override;
    bool Contains(const uint16_t* text) const override;
    tEntry* Find(const uint16_t* text) override;
    tEntry* PeekNext() override;
    std::unique_ptr<tEntry> PopNext() override;
    void Remove(const uint16_t* text) override;
    void RemoveNext() override;
    const uint16_t* GetNextText() const override;
    // The first queued text, the one shown left out.
    const uint16_t* PeekQueuedText() const { return cEasyClearAndRemoveTextQueue<T>::GetNextText(); }
    void FlagCurrentForRemoval() override;

    // The layout's side.
    void CreateSprites() override {}
    void Process(int32_t& outWidth, int32_t& outHeight, int32_t layoutHorizontalMode, bool paused) override;
    void Place(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void Suspend() override;
    bool IsIdle() const override { return mState == kShut; }
    void Resume() override { mSuspended = 0; }
    int32_t GetHorizontalMode() const override { return mShownHorizontalMode; }
    int32_t GetVerticalMode() const override { return mShownVerticalMode; }
    int32_t GetDefaultX() const override { return mDefaultX; }
    bool IsShowing() const override { return false; }
    void Dismiss() override {}

    // Drops every entry and the box's sprites at once, the box shut: the
    // game's shutdown, after which the sprite pool is made again.
    virtual void Reset();

    // A new entry of the text measured in this element's wrap width.
    std::unique_ptr<tEntry> MakeEntry(const uint16_t* text, int32_t font, int32_t duration) const;

    int32_t State() const { return mState; }
    const tEntry* Current() const { return mCurrent.get(); }
    tEntry* Current() { return mCurrent.get(); }
    float BoxHeight() const { return mBoxHeight; }
    float TargetHeight() const { return mTargetHeight; }
    bool IsSuspended() const { return mSuspended != 0; }
    const cSprite* TextSprite() const { return mTextSprite; }

protected:
    virtual int32_t GetBoxHeight(const tEntry& entry) const = 0;
    virtual void ShowText(const T& params) = 0;
    // True when the opening or closing animation is done.
    virtual bool GrowStep() = 0;
    virtual void OnShown() = 0;
    virtual void HideText() = 0;
    virtual bool ShrinkStep() = 0;
    virtual void OnHidden() = 0;
    virtual void PlaceText(const T& params, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // 0 left, 0x4000 centred, 0x8000 right.
    virtual int32_t GetAlignment(int32_t layoutHorizontalMode) const = 0;

    void CreateTextSprite(bool visible);

    cSprite* mTextSprite = nullptr;

private:
    void DestroyTextSprite();
    // The entry the box opens for: the current one, else the first queued,
    // not popped; a current entry flagged to finish is deleted first.
    tEntry* Candidate();
    tEntry* PopCurrentOrNext();
    // The candidate becomes the current entry and its text goes up.
    void OpenText();
    void StepShowing(bool paused);

    int32_t mWrapWidth;
    uint8_t mSuspended = 0;
    std::unique_ptr<tEntry> mCurrent;
    int32_t mState = kShut;
    int32_t mDefaultX;
    int32_t mBoxWidth;
    float mBoxHeight = 0.0f;
    float mTargetHeight = 0.0f;
    float mSpeed;
    int32_t mShownHorizontalMode = 0;
    int32_t mShownVerticalMode = 0;
    uint8_t mClearRequested = 0;
    int32_t mLayoutHorizontalMode = 0;
};

extern template class cTextWithBox<uint32_t>;
extern template class cTextWithBox<HELP_TEXT_PARAMS>;

}  // namespace Gui
