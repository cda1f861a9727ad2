#pragma once
// Light beams: shafts of light between two points, each for an owner (the
// statue of a lucky lion shines one down on itself). An owner asks for its
// beam in the frames it shows it, from its effect drawing; the beam is
// drawn there and then, facing the camera, and the last one asked of each
// owner is kept.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;

class cLightBeams {
public:
    static constexpr int32_t kBeams = 4;
    // Half the shaft's width, 4.12.
    static constexpr int32_t kHalfWidth = 4096 * 3 / 4;
    // A pale warm light, 0xAABBGGRR; the effect pass blends it over.
    static constexpr uint32_t kColour = 0x60A0E0F0u;

    struct sBeam {
        cWeakRef owner;
        sFixedVector from{};
        sFixedVector to{};
        // The frame counter when it was last asked for.
        uint32_t frame = 0;
    };

    // Draws the beam now and keeps it as the owner's; when every record is
    // held by another live owner it is drawn and not kept.
    void Set(cEntity& owner, const sFixedVector& from, const sFixedVector& to);
    // The owner's last beam; null when it asked for none since the reset.
    const sBeam* Find(const cEntity& owner) const;
    // Beams asked for since the reset.
    uint32_t Requests() const { return mRequests; }
    // The beam switch: the owners shine their beams only while it is on
    // (it is, unless something turns it off).
    bool IsSwitchedOn() const { return mSwitchedOn != 0; }
    void SetSwitchedOn(bool on) { mSwitchedOn = on ? 1 : 0; }
    // Game shutdown: nothing kept, the switch on.
    void ResetAll();

private:
    static void Draw(const sFixedVector& from, const sFixedVector& to);

    std::array<sBeam, kBeams> mBeams{};
    uint32_t mRequests = 0;
    uint8_t mSwitchedOn = 1;
};

cLightBeams& LightBeams();

// A beam drawn between two points for an owner.
inline void SetLightBeam(cEntity& owner, const sFixedVector& from, const sFixedVector& to) {
    LightBeams().Set(owner, from, to);
}
