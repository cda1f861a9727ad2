#pragma once
// The police boat's patrol: chasing its target across the water and firing
// at it when close, for as long as the target stays wanted.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AITarget.h"

class cVehicle;

class cBoatEnforcerWanderRoads : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 22};

    enum eState : uint8_t {
        kStateChase = 0,
        kStateAttack = 1,
        kStateFinished = 2,
    };

    // Kept from the target this far.
    static constexpr int32_t kStandOff = 20 * 4096;
    static constexpr uint32_t kChaseOptions = 1083;
    // The height a spawned boat is put at (-7.5).
    static constexpr int32_t kSpawnHeight = -30720;

    cBoatEnforcerWanderRoads(cEntity* target, uint32_t options);
    // Spawned on the link from nodeA to nodeB at fraction (4.12), heading
    // for node A, its seats locked.
    cBoatEnforcerWanderRoads(cEntity* target, cVehicle* boat, AINodeRef nodeA, AINodeRef nodeB, int32_t fraction);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsTargeting(const cEntity& entity) const override { return mTarget.entity.Get<cEntity>() == &entity; }

    const sAITarget& Target() const { return mTarget; }
    uint8_t State() const { return mState; }

private:
    uint8_t mState = kStateChase;
    sAITarget mTarget;
};
static_assert(sizeof(cBoatEnforcerWanderRoads) <= iAITask::kMaxTaskBytes);
