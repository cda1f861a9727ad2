#pragma once
// The coloured hexagonal cone that scripts can show above a ped's head. The
// ped owns one and draws it from its render operation.

#include <cstdint>

#include "engine/foundation/FixedMatrix.h"

class cPedMarker {
public:
    static constexpr int32_t kKindCount = 10;
    // Asks SetKind for a random kind.
    static constexpr int32_t kRandomKind = 11;

    // Off, with a random kind.
    void Init();
    // kRandomKind draws a kind; anything else outside the colour table is
    // ignored.
    void SetKind(int32_t kind);
    void On() { mOn = 1; }
    void Off() { mOn = 0; }
    bool IsOn() const { return mOn != 0; }
    int32_t GetKind() const { return mKind; }

    // Draws the cone above the ped with the given matrix; nothing while off.
    // The model-view matrix is the same afterwards.
    void Draw(const sFixedMatrix& pedMatrix) const;

private:
    uint8_t mOn = 0;
    uint8_t mKind = 0;
};
