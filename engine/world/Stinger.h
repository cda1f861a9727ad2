#pragma once
// A spike strip laid across a road: it bursts the tyres of every wheeled
// vehicle that drives over it. Laid by scripts and the police response,
// and lives until its creator removes it.

#include <cstdint>
#include <memory>

#include "engine/foundation/FixedMath.h"
#include "engine/world/Object.h"

class cModelInstance;

class cStinger : public cObject {
public:
    static constexpr int32_t kTypeId = 22;
    static constexpr uint8_t kProcessList = 10;
    // The sample data has no spike-strip model of its own; the strip draws
    // the harbour kiosk's until the city data brings one.
    static constexpr uint32_t kModelId = 6;

    // owner: whose player index it takes (may be null). forward: along the
    // strip's short side, the way traffic is expected to come.
    cStinger(cEntity* owner, const sFixedVector& position, const sShortVector& forward);
    ~cStinger() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void SetPosition(const sFixedVector& position) override;
    // Keeps the model where the strip is.
    void OnTransformChanged() override;
    void OnContact(const sContact& contact) override;

    const cModelInstance& ModelInstance() const { return *mInstance; }

private:
    void LinkModel();

    std::unique_ptr<cModelInstance> mInstance;
};
