#pragma once
// A race checkpoint marker: a prop without a model drawn as three pulsing
// sprites over its spot. Collected, it fades and goes after 30 due frames.

#include <array>
#include <cstdint>

#include "engine/world/DynamicProp.h"

class cDynRaceMarkerProp final : public cDynamicProp {
public:
    static constexpr int32_t kTypeId = 39;
    static constexpr int8_t kStartHealth = 127;
    static constexpr uint8_t kStartSettleDelay = 254;
    static constexpr uint8_t kVanishFrames = 30;
    static constexpr uint32_t kPulseFrames = 24;
    static constexpr int32_t kSpriteCount = 3;

    // One sprite to draw: the sprite kind (frame), colour 0xAABBGGRR, its
    // centre and its half size.
    struct sSprite {
        int32_t frame = 0;
        uint32_t colour = 0;
        sFixedVector centre{};
        int32_t halfSize = 0;
    };

    explicit cDynRaceMarkerProp(uint8_t playerIndex);

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void RenderEffects() override;
    // now: gone at once; otherwise collected, and the vanish starts.
    void RemoveQuietly(bool now) override;

    bool IsCollected() const { return mCollected != 0; }

    // The sprites of the frame counter's pulse; keeps the frozen pulse
    // phase of a collected marker.
    std::array<sSprite, kSpriteCount> Sprites(uint32_t frameCounter);
    // The sprites' alpha bits (bits 24-30).
    uint32_t Alpha() const;

private:
    uint8_t mCollected = 0;
    uint8_t mFrozenPhase = 0;
    uint8_t mVanishCounter = 0;
};
