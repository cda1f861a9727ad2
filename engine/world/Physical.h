#pragma once
// A physical: a mover that the rigid-body integrator can simulate. What
// exists so far is the switch of full simulation, and the dummy physical
// that the game object keeps in the world for the length of a level.

#include <cstdint>

#include "engine/world/Contact.h"
#include "engine/world/SimpleMover.h"

class cPhysical : public cSimpleMover {
public:
    static constexpr int32_t kTypeId = 34;

    // Dummy physicals meet each other, as a unit box until the subclass
    // sets its own.
    cPhysical(uint8_t listIndex, uint8_t phaseCounter) : cSimpleMover(listIndex, phaseCounter) {
        AddCollisionGroups(collision::kDummyPhysicals);
        RemoveCollisionFlags(0xFFFF);
        AddCollisionFlags(collision::kDummyPhysicals);
        SetCollisionBox({kFixedOne, kFixedOne, kFixedOne});
    }

    int32_t GetTypeId() const override { return kTypeId; }
    bool IsPhysical() const override { return true; }

    // Full rigid-body simulation on or off.
    void SetAwake(bool awake) { mAwake = awake ? 1 : 0; }
    bool IsAwake() const { return mAwake != 0; }

private:
    uint8_t mAwake = 0;
};

// Lives in process list 3. No entity pool holds its class, so it comes from
// the heap; it goes when its holder drops the last script reference.
class cDummyPhysical : public cPhysical {
public:
    static constexpr uint8_t kDummyList = 3;

    static cDummyPhysical* Create();

    void Render(const cBaseCam&) override {}

private:
    cDummyPhysical() : cPhysical(kDummyList, 0) {}
};
