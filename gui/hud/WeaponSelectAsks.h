#pragma once
// What the HUD's weapon wheel asks of the games above it: the block the
// rampage and shop games raise while they run, and which activity button
// the mission flow shows beside the wheel. Once the game is wired the
// games answer; with none nothing blocks a pick and no button shows.

#include <cstdint>

#include "engine/foundation/Seam.h"

class iWeaponSelectAsks {
public:
    virtual ~iWeaponSelectAsks() = default;
    // While true the wheel takes no weapon pick.
    virtual bool IsWeaponSelectBlocked() const { return false; }
    // 0 none (or the quit button), 1 to 3 the activity buttons.
    virtual uint32_t HudButtonMode() const { return 0; }
    virtual bool QuitButton() const { return false; }
};

inline iWeaponSelectAsks& WeaponSelectAsks() { return cSeam<iWeaponSelectAsks>::Get(); }
