#pragma once
// The script handle of a dynamic prop. Its commands do nothing (and answer
// 0) on an empty handle or on a handle whose entity is not a dynamic prop;
// the door commands do nothing on a prop that is not a door.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"

class cDynamicProp;

class DynamicProp : public Physical {
public:
    using Physical::Physical;

    int32_t GetHealth() const;
    // health 0..127 (clamped); 0 kills a prop that dies at no health.
    void SetHealth(int32_t health);
    // Class 0..63 with its initial health; other classes are refused.
    void SetPropClass(int32_t classIndex);
    // A 10-step fade, unless one runs.
    void FadeOut();
    // A push of the prop's own kind at a world point.
    void ApplyImpulse(const sFixedVector& point, const sFixedVector& impulse);
    // Keeps the prop updated and in the world's collision list (once).
    void KeepActive();
    // Rigid-body simulation on, or off with all motion stopped.
    void SetAwake(bool flag);
    // Mass 4.12; 0 makes the prop immovable and stops it.
    void SetMass(int32_t mass);
    // Moors a buoy at the point; other props ignore it.
    void SetAnchorPoint(const sFixedVector& point);
    // Doors only. autoClose: the door closes by itself and then goes.
    void OpenDoor(bool autoClose);
    void CloseDoor(bool autoClose = false);
    void SetDoorSpeed(int32_t speed);
    // A checkpoint marker is collected: it vanishes and then goes (with its
    // last handle, when a script still holds it then). Any other prop is no
    // longer the world's and this handle is emptied: the prop goes with its
    // last handle (at once when this was the last), so that other handles
    // never point at a destroyed prop.
    void Collect();
    // The top bit of the prop's flag word (whether it can still be smashed).
    void SetStateTopFlag(bool flag);

private:
    // Null for an empty handle or another kind of entity.
    cDynamicProp* GetProp() const;
};
