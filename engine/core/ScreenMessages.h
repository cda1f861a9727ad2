#pragma once
// The texts the world puts on the screen through the scripts' text layer:
// the marker text (the zone the player entered) and a big message line
// (wasted, busted). Without that layer nothing shows.

#include <cstdint>

#include "engine/foundation/Seam.h"

// The messages of the local player's death and arrest.
inline constexpr uint16_t kWastedMessage = 98;
inline constexpr uint16_t kBustedMessage = 99;

class iScreenMessages {
public:
    virtual ~iScreenMessages() = default;
    virtual void ShowMarkerText(uint16_t /*textId*/) {}
    virtual void ShowBigMessageLine(uint16_t /*textId*/, int32_t /*font*/, int32_t /*duration*/, bool /*showNow*/,
                                    bool /*clearObjectives*/) {}
};

inline iScreenMessages& ScreenMessages() { return cSeam<iScreenMessages>::Get(); }
