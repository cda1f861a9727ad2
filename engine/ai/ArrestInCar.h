#pragma once
// A police vehicle pursuing a wanted ped: it drives after the target, faster
// against a faster target, and once it has reached it orders its officers
// out, each with a cArrestOnFoot.

#include <array>
#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/core/Entity.h"
#include "engine/peds/AITarget.h"

class cVehicle;

class cArrestInCar : public iAITask {
public:
    // The number beside the type is our own choice: look-ups by tag compare
    // the tag's address.
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 32};

    enum ePhase : uint32_t {
        kPhasePursue = 0,
        kPhaseOrderOut = 1,
    };

    static constexpr uint32_t kOptions = 1051;
    static constexpr uint32_t kPursuitOptions = 0x60000439;
    static constexpr uint32_t kOptionStrictArrival = 1u << 12;
    static constexpr uint32_t kOptionStyle4 = 1u << 27;
    // How far the pursuit keeps from a target in a vehicle and on foot.
    static constexpr int32_t kStandOffInVehicle = 15 * 4096;
    static constexpr int32_t kStandOffOnFoot = 10 * 4096;
    // 10.0 and 1.0, squared.
    static constexpr int64_t kReachSquared = 0x64000000;
    static constexpr int64_t kStillSpeedSquared = 0x1000000;
    static constexpr int32_t kCrippledHealth = 19;
    // The police model whose seats lock while it is healthy.
    static constexpr int32_t kArmouredModel = 7;
    static constexpr int32_t kArmouredHealth = 150;
    // The pursuit factors of wanted levels 0 to 6 (4.12).
    static constexpr std::array<int32_t, 7> kPursuitFactors = {4096, 6799, 6799, 6799, 8192, 9543, 10895};

    cArrestInCar(const sAITarget& target, uint8_t orderOutWhenReached);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override { mPhase = kPhasePursue; }
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsTargeting(const cEntity& entity) const override { return mTarget.entity.Get<cEntity>() == &entity; }

    // The speed factor (4.12, 1.0 to 4.0) of a pursuer whose rated top
    // speed is own against a target's of target, at the pursuit level
    // (taken within 0-6).
    static int32_t PursuitSpeedFactor(int32_t target, int32_t own, int32_t level);

    uint32_t Phase() const { return mPhase; }
    const sAITarget& Target() const { return mTarget; }
    bool OrdersOut() const { return mOrderOut != 0; }

private:
    void SetStandOff(const cEntity& target);
    bool IsReached(const cVehicle& vehicle, cEntity& target);
    void OrderOfficersOut(cVehicle& vehicle);

    uint32_t mPhase = kPhasePursue;
    sAITarget mTarget;
    uint8_t mOrderOut;
};
static_assert(sizeof(cArrestInCar) <= iAITask::kMaxTaskBytes);
