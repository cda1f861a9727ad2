#pragma once
// The one rigid-body integrator of the world. What exists so far is its life
// (made once at start-up, cleared on every reset) and the step the render
// step gives it each frame with the result of the mover collision pass; the
// integration itself comes with the physics.

#include <cstdint>

class cPhysicalIntegrator {
public:
    virtual ~cPhysicalIntegrator() = default;

    // Clears the state of the last level.
    void Init();
    // Advances the physics once; value is what the collision pass returned.
    virtual void Step(int32_t value);

    uint32_t Steps() const { return mSteps; }
    int32_t LastStepValue() const { return mLastStepValue; }
    uint32_t Inits() const { return mInits; }

private:
    uint32_t mSteps = 0;
    int32_t mLastStepValue = 0;
    uint32_t mInits = 0;
};

// Makes the integrator; a second call keeps the one there is.
void CreatePhysicalIntegrator();
// Null until created.
cPhysicalIntegrator* PhysicalIntegrator();
