#pragma once
// A fire burning in the world. What exists so far is what water streams
// need of it: whether it burns and may be put out, and the damage that
// dousing has done.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/world/Object.h"

// An object of the "Object" pool like its base; it sits in list 8 with the
// fountain streams, so the douse scan selects one list.
class cFire : public cObject {
public:
    static constexpr int32_t kTypeId = 23;
    static constexpr uint8_t kFireList = 8;
    // Health is ours to pick until the fire's own behaviour arrives.
    static constexpr int32_t kFullHealth = 100;

    // Fires reach peds, props and world geometry, as a sphere of 2.0 units.
    static constexpr uint16_t kCollisionGroups = 0x20;
    static constexpr uint16_t kCollisionFlags = 0xF06;
    static constexpr int32_t kCollisionRadius = 2 * kFixedOne;

    explicit cFire(const sFixedVector& position = {}) : cObject(kFireList, position) {
        AddCollisionGroups(kCollisionGroups);
        RemoveCollisionFlags(0xFFFF);
        AddCollisionFlags(kCollisionFlags);
        SetCollisionSphere(kCollisionRadius);
    }

    int32_t GetTypeId() const override { return kTypeId; }

    // Water damage (strength 1 or 2) to an active, unprotected fire; any
    // other fire is left as it is.
    void Douse(int32_t strength);

    bool IsActive() const { return mActive != 0; }
    void SetActive(bool active) { mActive = active ? 1 : 0; }
    bool IsProtected() const { return mProtected != 0; }
    void SetProtected(bool isProtected) { mProtected = isProtected ? 1 : 0; }
    int32_t Health() const { return mHealth; }
    void SetHealth(int32_t health) { mHealth = health; }
    uint32_t DouseCount() const { return mDouseCount; }
    int32_t LastDouseStrength() const { return mLastStrength; }
    // Who started the fire, passed on to what it sets alight; the fire
    // itself when nobody did.
    cEntity* GetIgniter() { return mIgniter.Target() != nullptr ? mIgniter.Get<cEntity>() : this; }
    void SetIgniter(cEntity* igniter) { mIgniter.Assign(igniter); }

private:
    cWeakRef mIgniter;
    uint8_t mActive = 1;
    uint8_t mProtected = 0;
    int32_t mHealth = kFullHealth;
    uint32_t mDouseCount = 0;
    int32_t mLastStrength = 0;
};
