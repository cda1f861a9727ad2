#pragma once
// The aim state that the player's sniper aiming task publishes each frame
// and the sniper camera reads: how fast the aim point moves and whether the
// scope is zoomed in.

#include <cstdint>

class cPlayerAsSniper {
public:
    // World units per frame, 4.12.
    static int32_t AimSpeed() { return sAimSpeed; }
    static bool IsZoomed() { return sZoomed != 0; }
    static void SetAimState(int32_t aimSpeed, uint8_t zoomed) {
        sAimSpeed = aimSpeed;
        sZoomed = zoomed;
    }

private:
    static inline int32_t sAimSpeed = 0;
    static inline uint8_t sZoomed = 0;
};
