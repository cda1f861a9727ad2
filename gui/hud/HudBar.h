#pragma once
// A HUD bar: a frame with a coloured fill whose length shows a value
// against a maximum, and an optional label above it. The HUD overlay owns
// the health and armour bars; scripts make their own for meters such as a
// vehicle's damage. A process of the general list: the process lists step
// it every frame, whatever screen is current. A new bar may pop in: hidden
// for a while, then shrinking from a little larger to its size.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Process.h"
#include "script/runtime/HudBars.h"

struct cSprite;
struct sSpriteFrame;

namespace Gui {

class cHudBar final : public cProcess, public iHudBar {
public:
    static constexpr int32_t kTypeId = 2;
    // The frame of the task bar's always-loaded set drawn round the fill
    // when the caller gives none.
    static constexpr int32_t kDefaultFrame = 41;
    static constexpr uint8_t kBlinkPeriod = 10;
    // A shown value above its target drops by this much a frame.
    static constexpr int32_t kDropPerFrame = 4;
    static constexpr uint8_t kLabelHold = 32;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // labelTextId -1 for none; frame null for the default frame. The second
    // colour value is kept but has no use.
    cHudBar(int32_t colourIndex, int32_t secondColour, int32_t x, int32_t y, int32_t maximum, int32_t labelTextId,
            int32_t length, int32_t height, const sSpriteFrame* frame, int32_t framePaletteRow,
            int32_t fillPaletteRow);
    ~cHudBar() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Remove() override {}
    void Process() override { Update(); }

    // The target becomes value; unless deferred the bar shows it at once.
    void SetValue(int32_t value, bool deferred) override;
    // The hidden override keeps the bar hidden whatever is asked; hiding
    // also stops the blinking.
    void SetVisible(bool on) override;
    void SetBlinking(bool on);
    // Takes effect at the next SetVisible.
    void SetHiddenOverride(bool on) override { mHiddenOverride = on ? 1 : 0; }
    // Hidden for countdown - length frames, then popping in over length.
    void StartPopIn(uint8_t countdown, uint8_t length) override;
    void Update();

    // SetVisible on every HUD bar of the process lists.
    static void SetAllVisible(bool on);

    bool IsVisible() const { return mVisible != 0; }
    bool IsBlinking() const { return mBlinking != 0; }
    int32_t ShownValue() const { return mShownValue; }
    int32_t TargetValue() const { return mTargetValue; }
    int32_t Maximum() const { return mMaximum; }
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    const cSprite* FrameSprite() const { return mFrame; }
    const cSprite* FillSprite() const { return mFill; }
    const cSprite* LabelSprite() const { return mLabel; }
    // The fill's length for the shown value.
    int32_t FillLength() const;

private:
    // The fill colour of a colour index: bytes R, G, B, A from the lowest.
    static uint32_t FillColour(int32_t colourIndex);
    void RedrawFill();
    // The frame at scale, the fill at scale across and fillScaleY down.
    void ScaleSprites(int32_t scale, int32_t fillScaleY);

    sSpriteFrame* mFillFrame = nullptr;
    cSprite* mFill = nullptr;
    cSprite* mFrame = nullptr;
    cSprite* mLabel = nullptr;
    int32_t mMaximum;
    int32_t mShownValue;
    int32_t mTargetValue;
    int32_t mHeight;
    int32_t mLength;
    uint8_t mPopCountdown = 0;
    uint8_t mPopLength = 0;
    uint8_t mVisible = 1;
    uint8_t mBlinking = 0;
    uint8_t mHiddenOverride = 0;
    uint8_t mColourIndex;
    int32_t mSecondColour;
    int32_t mX;
    int32_t mY;
};

// The bars the scripts ask for.
class cHudBarAnswers final : public iHudBars {
public:
    std::unique_ptr<iHudBar> MakeBar(int32_t colourIndex, int32_t secondColour, int32_t x, int32_t y, int32_t maximum,
                                     int32_t labelTextId, int32_t length, int32_t height, int32_t framePaletteRow,
                                     int32_t fillPaletteRow) override {
        return std::unique_ptr<iHudBar>(new cHudBar(colourIndex, secondColour, x, y, maximum, labelTextId, length,
                                                    height, nullptr, framePaletteRow, fillPaletteRow));
    }
    void SetAllVisible(bool on) override { cHudBar::SetAllVisible(on); }
};

}  // namespace Gui
