#pragma once
// The objective text: a mission's current task, printed at the top of the
// HUD in a box as wide as the design area.

#include <cstdint>

#include "gui/hud/TextWithBox.h"

namespace Gui {

class cObjectiveText : public cTextWithBox<uint32_t> {
public:
    static constexpr int32_t kDefaultX = 213;
    static constexpr int32_t kWrapWidth = 599;
    static constexpr int32_t kBoxWidth = 811;
    static constexpr float kSpeed = 5.0f;
    static constexpr int32_t kMargin = 11;

    cObjectiveText() : cTextWithBox(kDefaultX, kWrapWidth, kBoxWidth, kSpeed) {}

    int32_t GetMargin() const override { return kMargin; }

protected:
    int32_t GetBoxHeight(const tEntry& entry) const override { return entry.height + 6; }
    void ShowText(const uint32_t& params) override;
    bool GrowStep() override { return true; }
    void OnShown() override {}
    void HideText() override;
    bool ShrinkStep() override { return true; }
    void OnHidden() override {}
    void PlaceText(const uint32_t& params, int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t GetAlignment(int32_t layoutHorizontalMode) const override;
};

}  // namespace Gui
