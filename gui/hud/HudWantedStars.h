#pragma once
// The HUD's wanted stars: the number of stars the wanted record shows. A
// redraw makes the stars flash again; the flashing itself is counted down by
// the wanted record, so the redraw restarts the record's countdown.

#include <cstdint>

class cHudWantedStars {
public:
    // The frames the stars flash after a redraw.
    static constexpr uint8_t kFlashFrames = 90;

    // Draws stars (negative draws none) and restarts flashCountdown, the
    // wanted record's flash countdown.
    void Redraw(int32_t stars, uint8_t& flashCountdown);
    // At least one star is drawn.
    bool IsShowing() const { return mStars > 0; }
    int32_t Stars() const { return mStars; }

private:
    int32_t mStars = 0;
};

// The HUD's one row of wanted stars.
cHudWantedStars& HudWantedStars();
