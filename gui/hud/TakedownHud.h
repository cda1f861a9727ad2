#pragma once
// The takedown display: under the wanted stars, one slot per takedown that
// the player still needs to lose the current star. What exists so far is
// its state and the test that the star display and the audio read.

#include <cstdint>

namespace Gui {

class cTakedownHud {
public:
    static constexpr int32_t kDead = 0;
    static constexpr int32_t kHidden = 1;
    static constexpr int32_t kShown = 2;
    static constexpr int32_t kFlyingIn = 3;  // an icon flies into the next slot
    static constexpr int32_t kAllLit = 4;

    int32_t State() const { return mState; }
    // Slots still to be lit in the current tally.
    uint8_t Remaining() const { return mRemaining; }
    // Set by the display's own steps once they exist; until then by the
    // code that plays a tally.
    void SetState(int32_t state, uint8_t remaining) {
        mState = state;
        mRemaining = remaining;
    }

    // The display counts as one more wanted star while every slot is lit,
    // and already while the icon that lights the last one flies in.
    bool AddsStar() const { return mState == kAllLit || (mState == kFlyingIn && mRemaining < 2); }

private:
    int32_t mState = kHidden;
    uint8_t mRemaining = 0;
};

}  // namespace Gui
