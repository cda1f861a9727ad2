#pragma once
// What the game and its position primitives ask of the radar, which lives
// above them with the HUD and the map screen.

#include <cstdint>

#include "engine/foundation/Seam.h"

struct cSprite;
struct sFixedVector;
struct sSpriteFrame;

// The radar a pass of the position primitives places its blips on. Without
// a radar every icon is missing and nothing is placed.
class iBlipRadar {
public:
    static constexpr uint32_t kPlaced = 1;

    virtual ~iBlipRadar() = default;

    // Frame of the radar icon set; null outside 0..128.
    virtual const sSpriteFrame* GetIconFrame(int32_t /*icon*/) const { return nullptr; }
    // Shows the sprite at the point's radar position; kPlaced when it is
    // shown. force places it even with the radar switched off.
    virtual uint32_t PlaceIcon(cSprite* /*sprite*/, const sFixedVector& /*point*/, bool /*clamp*/, bool /*force*/) {
        return 0;
    }
    // The arrow at the screen edge toward the point.
    virtual void PlaceEdgeArrow(cSprite* /*sprite*/, const sFixedVector& /*point*/, bool /*flag*/) {}
};

// The one radar's life cycle as the game runs it, and the GPS route it
// holds.
class iGameRadar {
public:
    virtual ~iGameRadar() = default;

    // Game start, and the tear-down's steps.
    virtual void Init() {}
    virtual void Reset() {}
    virtual void ClearMapState() {}
    virtual void ClearRoute() {}
    virtual void DeleteDestinationBlip() {}

    // The route is drawn over the world only while the radar runs.
    virtual bool IsStarted() { return false; }
    virtual void RenderRoute() {}
};

inline iGameRadar& GameRadar() { return cSeam<iGameRadar>::Get(); }
