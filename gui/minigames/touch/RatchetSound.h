#pragma once
// The ratchet of a wheel the finger turns: a looping click whose volume
// follows how far the wheel moved in the frame, easing towards it a step a
// frame, and which stops once the wheel rests and the volume has reached 0.
// Game thread only; the owner stops it when its screen goes.

#include <cstdint>

namespace Gui {

class cRatchetSound {
public:
    static constexpr int32_t kSound = 865;
    static constexpr int32_t kMaxVolume = 60;
    static constexpr int32_t kVolumeStep = 6;
    static constexpr uint8_t kNoVoice = 255;

    cRatchetSound() = default;
    cRatchetSound(const cRatchetSound&) = delete;
    cRatchetSound& operator=(const cRatchetSound&) = delete;

    // Once a frame with the wheel's angle before and after the frame's turn.
    void Update(int16_t oldAngle, int16_t newAngle);
    void Stop();

    int32_t Volume() const { return mVolume; }
    uint8_t Voice() const { return mVoice; }

private:
    uint8_t mVoice = kNoVoice;
    int32_t mVolume = 0;
};

}  // namespace Gui
