#pragma once
// The default task of an armed passenger (and of an armed ped that does
// not drive): it aims from its seat and shoots at what its cone picks, for
// as long as it sits in a vehicle with a weapon it can use from there.

#include "engine/ai/AITask.h"

class cAIDriveBy : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 35};

    cAIDriveBy() : iAITask(kTaskOptionsCommon) {}

    // Ends, successfully, once the ped is out of the vehicle, unarmed for
    // it or no longer allowed to shoot from it.
    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
};
static_assert(sizeof(cAIDriveBy) <= iAITask::kMaxTaskBytes);
