#pragma once
// The jet ski: a boat ridden astride, open to the air and fired from.

#include <cstdint>

#include "engine/vehicles/Boat.h"

class cJetSki : public cBoat {
public:
    static constexpr int32_t kTypeId = 42;
    // Null for a model without an information record or a full pool.
    static cJetSki* Create(int32_t model) { return CanBuild(model) ? new cJetSki(model) : nullptr; }

private:
    explicit cJetSki(int32_t model) : cBoat(model, kTypeId) {
        SetDriveBy(true);
        SetOpenTop(true);
    }
};
