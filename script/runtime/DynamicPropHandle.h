#pragma once
// The script handle of a dynamic prop. Its commands do nothing and answer
// false (GetHealth 0) on an empty handle or on a handle whose entity is not
// a dynamic prop; the door commands do the same on a prop that is not a
// door.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"

class cDynamicProp;

class DynamicProp : public Physical {
public:
    using Physical::Physical;

    int32_t GetHealth() const;
    // health 0..127 (clamped); 0 kills a prop that dies at no health.
    bool SetHealth(int32_t health) const;
    // Class 0..63 with its initial health; other classes are refused.
    bool SetPropClass(int32_t classIndex) const;
    // A 10-step fade, unless one runs.
    bool FadeOut() const;
    // A push of the prop's own kind at a world point.
    bool ApplyImpulse(const sFixedVector& point, const sFixedVector& impulse) const;
    // Keeps the prop updated and in the world's collision list (once).
    bool KeepActive() const;
    // Rigid-body simulation on, or off with all motion stopped.
    bool SetAwake(bool flag) const;
    // Mass 4.12; 0 makes the prop immovable and stops it.
    bool SetMass(int32_t mass) const;
    // Moors a buoy at the point; other props ignore it.
    bool SetAnchorPoint(const sFixedVector& point) const;
    // Doors only. autoClose: the door closes by itself and then goes.
    bool OpenDoor(bool autoClose) const;
    bool CloseDoor(bool autoClose = false) const;
    bool SetDoorSpeed(int32_t speed) const;
    // A checkpoint marker is collected: it vanishes and then goes (with its
    // last handle, when a script still holds it then). Any other prop is no
    // longer the world's and this handle is emptied: the prop goes with its
    // last handle (at once when this was the last), so that other handles
    // never point at a destroyed prop.
    bool Collect();
    // The top bit of the prop's flag word (whether it can still be smashed).
    bool SetStateTopFlag(bool flag) const;

private:
    // Null for an empty handle or another kind of entity.
    cDynamicProp* GetProp() const;
};
