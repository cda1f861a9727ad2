#pragma once
// The handheld's settings that the engine and the scripts switch and read:
// its input, the player's control byte it keeps, its mode, the automatic
// hot-wiring game and the tutorial in force. Until the handheld is wired,
// switches go nowhere and every setting reads as off.

#include <cstdint>

#include "engine/foundation/Seam.h"

class iPdaSettings {
public:
    virtual ~iPdaSettings() = default;

    // While off, the handheld's screens take no touch or pad input.
    virtual void SetInputEnabled(bool /*on*/) {}
    // The player's control byte, given back when the way to the HUD ends.
    virtual void SetControlsEnabled(bool /*on*/) {}
    // While set, a vehicle that needs hot-wiring opens its game on its own.
    virtual bool IsAutoMiniGame() const { return false; }
    // 6 keeps the pause logic from returning to the HUD screen; 4 and above
    // hold lightning back while the player is busy.
    virtual int32_t Mode() const { return 0; }
    virtual void SetMode(int32_t /*mode*/) {}
    // The tutorial in force; 0: none.
    virtual int32_t TutorialId() const { return 0; }
    virtual void StartTutorial(int32_t /*id*/) {}
    // The map screen's tutorial word.
    virtual int32_t MapHintState() const { return 0; }
    virtual void SetMapHintState(int32_t /*state*/) {}
};

inline iPdaSettings& PdaSettings() { return cSeam<iPdaSettings>::Get(); }
