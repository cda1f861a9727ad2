#pragma once
// What the script commands ask of the HUD screen's panels, which live above
// them: the dynamic layout, and the additional element the HUD hosts beside
// the world (the sonar ping's ring, the dragon dance's panel). Until the HUD
// is wired no element is up, the dance reads a full meter and the layout
// has no mode to drop.

#include <cstdint>

#include "engine/foundation/Seam.h"

class iHudPanels {
public:
    // The screen layer's HUD element modes, each also the kind of the
    // element it builds.
    static constexpr int32_t kWeaponSelect = 0;
    static constexpr int32_t kParamedic = 1;
    static constexpr int32_t kSonarPing = 2;
    static constexpr int32_t kDragonDance = 3;
    static constexpr int32_t kNoElement = -1;
    // A full meter, 4.12.
    static constexpr int32_t kFullDanceMeter = 4096;

    virtual ~iHudPanels() = default;

    // The dynamic layout goes back to its plain mode.
    virtual void ResetLayoutMode() {}
    // The kind of the element the HUD hosts; kNoElement while none.
    virtual int32_t ShownElementKind() const { return kNoElement; }
    // The element is the sonar ping's own ring, not merely of its kind.
    virtual bool IsSonarPingShown() const { return false; }
    // The ring's radius, while it is the element.
    virtual void SetSonarPingRadius(int32_t /*radius*/) {}

    // The dance panel, while the dragon dance is the element; without it
    // nothing changes and the meter reads full.
    virtual void ClearDanceScore() {}
    virtual int32_t DanceRating() const { return kFullDanceMeter; }
    virtual bool IsDanceMoveDone() const { return false; }
    // The move is finished at once; the drum bar's scale, 4.12.
    virtual int32_t FinishDanceMove() { return kFullDanceMeter; }
    virtual int32_t DanceHitTimer() const { return 0; }
};

inline iHudPanels& HudPanels() { return cSeam<iHudPanels>::Get(); }
