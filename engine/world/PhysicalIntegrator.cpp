#include "engine/world/PhysicalIntegrator.h"

#include <memory>

namespace {

std::unique_ptr<cPhysicalIntegrator> gIntegrator;

}  // namespace

void cPhysicalIntegrator::Init() {
    // The step count is the integrator's life, not the level's: it survives.
    mLastStepValue = 0;
    ++mInits;
}

void cPhysicalIntegrator::Step(int32_t value) {
    mLastStepValue = value;
    ++mSteps;
}

void CreatePhysicalIntegrator() {
    if (!gIntegrator) gIntegrator = std::make_unique<cPhysicalIntegrator>();
}

cPhysicalIntegrator* PhysicalIntegrator() { return gIntegrator.get(); }
