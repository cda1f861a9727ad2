#pragma once
// The dynamic help text: hints and tutorial notes in a framed box with an
// icon, which opens and closes vertically and which the player dismisses
// with a tap (or calls the script back that gave the text).

#include <array>
#include <cstdint>

#include "gui/hud/HelpTextParams.h"
#include "gui/hud/TextWithBox.h"

struct cSprite;

namespace Gui {

class cHelpText_DynamicHudElement : public cTextWithBox<HELP_TEXT_PARAMS> {
public:
    static constexpr int32_t kDefaultX = 213;
    static constexpr int32_t kWrapWidth = 539;
    static constexpr int32_t kBoxWidth = 599;
    static constexpr float kSpeed = 5.0f;
    static constexpr int32_t kMargin = 8;
    static constexpr int32_t kMiddlePieces = 15;
    static constexpr int32_t kLineHeight = 16;
    static constexpr int32_t kOneLineBox = 48;
    static constexpr int32_t kOpenSound = 486;
    static constexpr int32_t kOpenVolume = 127;
    static constexpr float kSmallestScale = 0.05f;

    cHelpText_DynamicHudElement() : cTextWithBox(kDefaultX, kWrapWidth, kBoxWidth, kSpeed) {}
    ~cHelpText_DynamicHudElement() override;

    int32_t GetMargin() const override { return kMargin; }
    void CreateSprites() override;
    bool IsShowing() const override { return State() == kShowing; }
    // A callback the entry has is called (and the box stays); without one
    // the box counts as dismissed and its entry finishes.
    void Dismiss() override;
    void Process(int32_t& outWidth, int32_t& outHeight, int32_t layoutHorizontalMode, bool paused) override;

    void Reset() override;

    bool WasDismissed() const { return mDismissed != 0; }

    // A help text as scripts give it: a new entry, or the one with the
    // same text (current or queued) refreshed. toFront shows it next,
    // taking over from the current one; replace clears the others first.
    void AddHelp(const uint16_t* text, int32_t duration, bool toFront, bool replace, const HELP_TEXT_PARAMS& params);

    int32_t MiddlePiecesInUse() const { return mMiddleInUse; }
    float BoxScale() const { return mBoxScale; }
    const cSprite* Cap() const { return mCap; }
    const cSprite* EndPiece() const { return mPieces[kEndPiece]; }
    const cSprite* MiddlePiece(int32_t i) const { return mPieces[static_cast<size_t>(i)]; }
    const cSprite* Icon() const { return mPieces[kIcon]; }

protected:
    int32_t GetBoxHeight(const tEntry& entry) const override;
    void ShowText(const HELP_TEXT_PARAMS& params) override;
    bool GrowStep() override;
    void OnShown() override;
    void HideText() override;
    bool ShrinkStep() override;
    void OnHidden() override;
    void PlaceText(const HELP_TEXT_PARAMS& params, int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t GetAlignment(int32_t) const override { return 0x4000; }

private:
    void SetBoxVisible(bool visible, bool useGlobalAlpha);
    static constexpr size_t kEndPiece = kMiddlePieces;
    static constexpr size_t kIcon = kMiddlePieces + 1;

    void DestroySprites();
    // Lines of a text height, at least one.
    static int32_t Lines(int32_t height);

    cSprite* mCap = nullptr;
    // The middle pieces, the end piece and the icon.
    std::array<cSprite*, kMiddlePieces + 2> mPieces{};
    int32_t mMiddleInUse = 0;
    float mBoxScale = kSmallestScale;
    uint8_t mDismissed = 0;
};

}  // namespace Gui
