#pragma once
// A dynamic prop: a movable world object built from a prop definition. What
// exists so far is what area clearing reads: whether the prop must be kept.

#include <cstdint>

#include "engine/world/SimpleMover.h"

class cDynamicProp : public cSimpleMover {
public:
    static constexpr uint8_t kPropList = 1;
    // Props of this definition kind are never cleared away.
    static constexpr int32_t kKeptDefinitionKind = 37;
    static constexpr int32_t kNoDefinition = -1;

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

private:
    int32_t mTypeId;
    uint8_t mKeep = 0;
    int32_t mDefinitionIndex = kNoDefinition;
    int32_t mDefinitionKind = 0;
};
