#pragma once
// A traffic light of the street furniture: a prop whose lamps show the one
// traffic signal phase of the city for the road axis it faces, drawn as
// flat coloured quads above the post. A light that was knocked over, is
// moving or was smashed shows nothing.

#include <array>
#include <cstdint>
#include <span>

#include "engine/world/DynamicProp.h"

// One lamp to draw: the quad's corner (it extends 2.0 units along world x
// and y from there) and its colour 0xAABBGGRR.
struct sTrafficLamp {
    sFixedVector corner{};
    uint32_t colour = 0;
};

class cTrafficLight final : public cDynamicProp {
public:
    static constexpr int32_t kTypeId = 37;
    // Definitions 75 to 78 are the lights of orientations 0 to 3.
    static constexpr int32_t kFirstDefinition = 75;
    static constexpr int32_t kLastDefinition = 78;
    static constexpr int32_t kMaxLamps = 6;
    static constexpr int32_t kLampSize = 2 * kFixedOne;
    static constexpr uint32_t kLampAlpha = 180;

    cTrafficLight(int32_t definitionIndex, uint16_t brokenModel, int32_t modelId, int32_t soundKind,
                  uint8_t playerIndex);

    int32_t GetTypeId() const override { return kTypeId; }
    void RenderEffects() override;

    // The lamps the light shows now; 0 while it shows none.
    int32_t GetLamps(std::span<sTrafficLamp, kMaxLamps> out) const;
};
