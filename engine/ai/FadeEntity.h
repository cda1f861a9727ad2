#pragma once
// Fades its owner out over a short time and then removes it from the world
// (deferred to the frame's deletion pass). It is the one task a holder
// takes while it takes no other, so dead peds can still be faded away.

#include <cstdint>

#include "engine/ai/AITask.h"

class cFadeEntity : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 25};
    static constexpr uint8_t kStartLevel = 30;

    cFadeEntity() : iAITask(kTaskOptionsCommon) {}

    // Every second step the level falls by the owner's frames per update;
    // a ped's animation channels take the level as their alpha. At level 0
    // the owner is asked to go and the task ends.
    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    uint8_t Level() const { return mLevel; }

private:
    uint8_t mLevel = kStartLevel;
    uint8_t mToggle = 0;
};
static_assert(sizeof(cFadeEntity) <= iAITask::kMaxTaskBytes);
