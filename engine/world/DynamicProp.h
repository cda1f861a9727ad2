#pragma once
// A dynamic prop: a movable world object built from a prop definition, held
// in the "DynProp" entity pool. What exists so far is what area clearing,
// garages and the set pieces read and set: whether the prop must be kept,
// its prop type and whether it blocks movement.

#include <cstdint>

#include "engine/world/EntityPools.h"
#include "engine/world/SimpleMover.h"

class cDynamicProp : public cSimpleMover, public tPooledEntity<kDynPropPool> {
public:
    static constexpr uint8_t kPropList = 1;
    // Props of this definition kind are never cleared away.
    static constexpr int32_t kKeptDefinitionKind = 37;
    static constexpr int32_t kNoDefinition = -1;
    static constexpr uint8_t kFullStrength = 127;

    using tPooledEntity<kDynPropPool>::operator new;
    using tPooledEntity<kDynPropPool>::operator delete;

    // typeId: 35 to 39, the prop's class.
    explicit cDynamicProp(int32_t typeId, uint8_t phaseCounter = 0)
        : cSimpleMover(kPropList, phaseCounter), mTypeId(typeId) {}

    int32_t GetTypeId() const override { return mTypeId; }
    void Render(const cBaseCam&) override {}

    // True when area clearing must leave the prop alone.
    bool IsKept() const {
        return mKeep != 0 || mDefinitionKind == kKeptDefinitionKind || mDefinitionIndex == kNoDefinition;
    }

    void SetKeep(bool keep) { mKeep = keep ? 1 : 0; }
    void SetDefinition(int32_t index, int32_t kind) {
        mDefinitionIndex = index;
        mDefinitionKind = kind;
    }

    // The prop type (the row of the prop definitions) it was made from.
    uint16_t GetPropType() const { return mPropType; }
    void SetPropType(uint16_t type) { mPropType = type; }

    // Whether the prop stops whatever moves into it (a closed garage door).
    void SetBlocking(bool blocking) { mBlocking = blocking ? 1 : 0; }
    bool IsBlocking() const { return mBlocking != 0; }

    // The strength byte (what damage has left of the prop), and the flag of
    // props that no damage breaks. Kept here until prop damage comes.
    uint8_t GetStrength() const { return mStrength; }
    void SetStrength(uint8_t strength) { mStrength = strength; }
    bool IsUnbreakable() const { return mUnbreakable != 0; }
    void SetUnbreakable(bool unbreakable) { mUnbreakable = unbreakable ? 1 : 0; }
    // The size its prop definition gives (4.12), set with the definition's
    // data by the prop manager.
    int32_t GetDefinitionSize() const { return mDefinitionSize; }
    void SetDefinitionSize(int32_t size) { mDefinitionSize = size; }

private:
    int32_t mTypeId;
    uint8_t mKeep = 0;
    uint8_t mBlocking = 1;
    uint16_t mPropType = 0;
    int32_t mDefinitionIndex = kNoDefinition;
    int32_t mDefinitionKind = 0;
    uint8_t mStrength = kFullStrength;
    uint8_t mUnbreakable = 0;
    int32_t mDefinitionSize = 0;
};
static_assert(sizeof(cDynamicProp) <= kEntityPoolUnits[kDynPropPool]);
