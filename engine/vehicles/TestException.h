#pragma once
// The filter that keeps a vehicle out of its own clearance tests: every
// other entity takes part as it would in any collision test.

#include "engine/world/Contact.h"

class cEntity;

class cTestException : public cCollisionTestPredicate {
public:
    explicit cTestException(const cEntity* vehicle) : mVehicle(vehicle) {}
    ~cTestException() override = default;

    bool Accept(cEntity& entity) override;

    const cEntity* Vehicle() const { return mVehicle; }

private:
    const cEntity* mVehicle;
};
