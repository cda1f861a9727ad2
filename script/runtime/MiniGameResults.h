#pragma once
// What the script commands read of the touch mini-games, whose screens live
// above them. Each reading is that game's while its screen is the app
// shown, 0 otherwise, and 0 always until the games are wired.

#include <cstdint>

#include "engine/foundation/Seam.h"

class iMiniGameResults {
public:
    // The games' app ids.
    static constexpr int32_t kBombDisposalApp = 64;
    static constexpr int32_t kTattooingApp = 72;
    static constexpr int32_t kSmashElectronicLockApp = 76;
    static constexpr int32_t kWinchingApp = 77;
    static constexpr int32_t kSafeCrackingApp = 79;
    static constexpr int32_t kBombPlantingApp = 80;

    virtual ~iMiniGameResults() = default;

    virtual uint8_t BombDisposalDone() const { return 0; }
    virtual int32_t TattooResult() const { return 0; }
    virtual uint8_t LockSmashDone() const { return 0; }
    virtual int32_t WinchProgress() const { return 0; }
    virtual int32_t SafeCrackingState() const { return 0; }
    virtual int32_t BombPlantingState() const { return 0; }
};

inline iMiniGameResults& MiniGameResults() { return cSeam<iMiniGameResults>::Get(); }
