#pragma once
// The rolling money figure's change text: the player's shown money rolls
// toward the real amount with an accelerating count and a tick, and the
// signed amount still to come is shown beside the figure. The HUD and two
// mini-game screens embed one and drive it once per update.

#include <cstdint>

struct cSprite;
class cPlayer;

namespace Gui {

class MoneyChangeDisplay {
public:
    static constexpr int16_t kTickSound = 403;
    static constexpr int32_t kTickVolume = 20;
    static constexpr uint32_t kMoneyText = 256;
    static constexpr uint32_t kGainText = 239;
    static constexpr uint32_t kLossText = 240;
    // Mode 1: the change text ends 8 units left of where the money figure
    // ends at x; mode 2: it starts 8 units right of x.
    static constexpr int32_t kModeLeftOfFigure = 1;
    static constexpr int32_t kModeRightOfFigure = 2;
    static constexpr int32_t kGap = 8;
    static constexpr int32_t kFigureFont = 5;
    static constexpr int32_t kChangeLayer = 1;

    MoneyChangeDisplay() = default;
    ~MoneyChangeDisplay() { Release(); }
    MoneyChangeDisplay(const MoneyChangeDisplay&) = delete;
    MoneyChangeDisplay& operator=(const MoneyChangeDisplay&) = delete;

    void Init(int32_t font, int32_t x, int32_t y, int32_t mode);
    // draw builds the change text; advance moves the player's shown money.
    // Nothing while there is no current player.
    void Update(bool draw, bool advance);
    void Release();

    void SetX(int32_t x) { mX = x; }
    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    int32_t Target() const { return mTarget; }
    int32_t Start() const { return mStart; }
    // The rolling speed in 1/4096 of a unit per update. Kept in 64 bits so
    // that a count of any size keeps its speed to the end and stops exactly
    // at the real amount.
    int64_t Progress() const { return mProgress; }
    const cSprite* ChangeText() const { return mChangeText; }

private:
    void BuildChangeText(const cPlayer& player, int32_t real, int32_t next, bool rising);

    cSprite* mChangeText = nullptr;
    int32_t mTarget = 0;
    int32_t mStart = 0;
    int64_t mProgress = 0;
    int32_t mFont = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mMode = kModeRightOfFigure;
};

// "%d" of the amount as a 16-bit text into out (terminated); answers out.
const uint16_t* FormatMoneyNumber(int64_t amount, uint16_t (&out)[24]);
// The money figure: the main table's text 256 with the amount, or the
// amount alone when the table lacks it. digits holds the number; the
// answer may point into the table's shared format buffer.
const uint16_t* MoneyFigureText(int64_t amount, uint16_t (&digits)[24]);

}  // namespace Gui
